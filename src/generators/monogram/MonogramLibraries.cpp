/*
 * Loads monogram files from disk into a tree of library entries, with one base class doing the
 * work for frames and texts alike. A constant Kind record per library supplies names, extension
 * and flags; the subclasses add the user folder and the entry types to create. LoadLibrary builds
 * the top folders and runs ScanFolder over the scanned folders, and ScanFolder hands candidate
 * files to LoadFile, which reads and indexes them. RefillFolder later sends an emptied folder
 * through the same ScanFolder. Some refused bundles wait in refused_ until they are taken.
 */
#include "generators/monogram/MonogramLibraries.h"

#include "foundation/log/DebugLog.h"
#include "platform/system/ProgramPaths.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

CQN_FilePath Inside(const CQN_FilePath& folder, const char* name)
{
    CQN_FilePath path = folder;
    path.AppendComponent(name);
    return path;
}

// Two nested Inside calls give, for "Frames", the path Monogram/Frames below the resource folder.
CQN_FilePath ShippedFolder(const char* subfolder)
{
    return Inside(Inside(CQN_FilePath(vd::platform::ResourceFolder()), "Monogram"), subfolder);
}

// Does nothing without a debug log. The text is passed on even when the format has no place for
// it, as in "Load VESK Lib".
void Log(const char* format, const std::string& text = {})
{
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf(format, text);
}

// The temporary-folder records live until the process ends.
std::vector<CQN_VeskMonogramTempRecord>& FrameTempRecords()
{
    // Being local to the function, the list is built on the first call, so the Kind constants can
    // hold the function's address without depending on initialisation order.
    static std::vector<CQN_VeskMonogramTempRecord> records;
    return records;
}

std::vector<CQN_VeskMonogramTempRecord>& TextTempRecords()
{
    static std::vector<CQN_VeskMonogramTempRecord> records;
    return records;
}

// The values are matched to Kind's fields by position, so a field added or moved there must be
// added or moved in both constants.
const CQN_VeskMyLibraryManager_Monogram::Kind kFrames{LibraryIndexKind::MonogramFrames,
                                                      "MonogramFrame",
                                                      kMonogramFrameExtension,
                                                      "Frames",
                                                      "Classic",
                                                      17,
                                                      "veskmonogramframe",
                                                      &FrameTempRecords};
const CQN_VeskMyLibraryManager_Monogram::Kind kTexts{LibraryIndexKind::MonogramTexts,
                                                     "MonogramText",
                                                     kMonogramTextExtension,
                                                     "Text",
                                                     "Basic",
                                                     33,
                                                     "veskmonogramtext",
                                                     &TextTempRecords};

// The user's own monogram files; none without a program folder.
CQN_FilePath UserFramesFolder(const CQN_AppFolders& folders)
{
    // Stays empty without a program folder; ScanFolder accepts an empty path and adds nothing for
    // it.
    CQN_FilePath path;
    if (!folders.Get(AppFolder::Program).IsEmpty())
        folders.GetMonogramFramesFolder(path);
    return path;
}

CQN_FilePath UserTextFolder(const CQN_AppFolders& folders)
{
    CQN_FilePath path;
    if (!folders.Get(AppFolder::Program).IsEmpty())
        folders.GetMonogramTextFolder(path);
    return path;
}

} // namespace

// The strings of the Kind are copied into members, and both folder paths are worked out once, at
// construction.
CQN_VeskMyLibraryManager_Monogram::CQN_VeskMyLibraryManager_Monogram(const Kind& kind,
                                                                     const CQN_FilePath& userFolder,
                                                                     const CQN_AppFolders& folders,
                                                                     LibraryDatabaseList& indexes,
                                                                     const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::Monograms, kind.index, kind.favourites, folders, indexes,
                               content),
      favouritesName_(kind.favourites), tempName_(kind.tempName), tempRecords_(kind.tempRecords),
      extension_(kind.extension), defaultName_(kind.defaultName), bundleFlags_(kind.bundleFlags),
      shippedFolder_(ShippedFolder(kind.subfolder)), userFolder_(userFolder)
{
}

CQN_VeskMyLibraryManager_Monogram::~CQN_VeskMyLibraryManager_Monogram() = default;

bool CQN_VeskMyLibraryManager_Monogram::Open()
{
    const bool opened = CQN_VeskMyLibraryManager::Open();
    // The held connection comes once the index is open and the library is
    // filled: the text library's index is that very file, and its writes of
    // the first load then never meet a second connection. Nothing is read
    // through it, so a failure changes nothing else.
    if (!held_.IsOpen()) {
        const CQN_FilePath& data = GetFolders().Get(AppFolder::Data);
        // Receives the outcome of creating the folder, which is not looked at: if that fails, the
        // library's own result still stands.
        std::error_code ignored;
        if (!data.IsEmpty())
            fs::create_directories(data.GetPathUtf8(), ignored);
        (void)held_.Open(data, favouritesName_);
    }
    return opened;
}

void CQN_VeskMonogramTempRecord::Create(std::vector<CQN_VeskMonogramTempRecord>& records,
                                        std::string_view name)
{
    CQN_VeskMonogramTempRecord record;
    record.path.SetInTempFolder(name, true);
    // Appending can move the records in memory, so a reference or pointer to a single record must
    // not be kept across this call.
    records.push_back(std::move(record));
}

// Const for the manager, yet it can grow the list shared by the whole process. An empty list gets
// one record; a list with one taken record gets a second; a list with a free one stays as it is.
void CQN_VeskMyLibraryManager_Monogram::EnsureFreeTempRecord() const
{
    std::vector<CQN_VeskMonogramTempRecord>& records = TempRecords();
    if (std::none_of(records.begin(), records.end(),
                     [](const CQN_VeskMonogramTempRecord& record) { return !record.inUse; }))
        CQN_VeskMonogramTempRecord::Create(records, tempName_);
}

CQN_VeskMyLibraryManager_MonogramFrame::CQN_VeskMyLibraryManager_MonogramFrame(
    const CQN_AppFolders& folders, LibraryDatabaseList& indexes, const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager_Monogram(kFrames, UserFramesFolder(folders), folders, indexes, content)
{
}

CQN_VeskMyLibraryManager_MonogramText::CQN_VeskMyLibraryManager_MonogramText(
    const CQN_AppFolders& folders, LibraryDatabaseList& indexes, const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager_Monogram(kTexts, UserTextFolder(folders), folders, indexes, content)
{
}

bool CQN_VeskMyLibraryManager_Monogram::LoadLibrary()
{
    if (!loaded_) {
        // Set before the scan, so a call arriving while the library is still being filled does not
        // start a second one.
        loaded_ = true;
        defaultFolder_.reset();
        ResetRoot();
        CQN_VeskFileEntryFolder& root = GetRoot();
        (void)root.AddChild(favouritesFolder_);
        libraryFolder_ = std::make_shared<CQN_VeskFileEntryFolderVeskLibrary>();
        // The folder shows entries from both scanned folders but can carry only one path, the
        // user's. RefillFolder therefore recognises it by its address and not by its path.
        libraryFolder_->path = userFolder_;
        (void)root.AddChild(libraryFolder_);
        Log("Load VESK Lib");
        for (const CQN_FilePath& folder : ScannedFolders())
            ScanFolder(folder, *libraryFolder_, &defaultName_, &defaultFolder_);
        Log("Load VESK Lib Done");
    }
    // Counts the filling call too: three calls make one scan and a LoadCount of 3.
    ++loads_;
    return true;
}

bool CQN_VeskMyLibraryManager_Monogram::ScanFolder(const CQN_FilePath& folderPath, CQN_VeskFileEntry& target,
                                                   const CQN_WideString* defaultName,
                                                   std::shared_ptr<CQN_VeskFileEntryFolder>* defaultOut)
{
    std::error_code error;
    if (folderPath.IsEmpty() || !fs::is_directory(folderPath.GetPathUtf8(), error))
        return true;
    // Collected first and sorted below, because directory iteration has no fixed order. An error
    // during iteration ends the loop but keeps the items found so far. Names starting with a dot
    // are left out.
    std::vector<fs::directory_entry> items;
    for (fs::directory_iterator it(folderPath.GetPathUtf8(), error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename().string().rfind('.', 0) != 0)
            items.push_back(*it);
    std::sort(items.begin(), items.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& item : items) {
        Log("Found: %s", item.path().string());
        // The link test is needed besides the directory test, which follows links: a link to a
        // plain file would otherwise be loaded.
        if (item.is_symlink(error) || item.is_directory(error))
            continue;
        EntryPtr entry = LoadFile(CQN_FilePath(item.path().string()));
        if (entry == nullptr || !target.AddChild(entry, EntryChildFlags::KeepParent))
            continue;
        // AddChild may leave the parent unset under KeepParent; a parent that is already there is
        // not replaced.
        if (entry->parent == nullptr)
            entry->parent = &target;
        // Only bundle folders can become the default, so a single entry titled "Classic" is not
        // chosen. The IsFolder test also has to come first to justify the unchecked cast below.
        const bool bundle = entry->IsFolder() && (entry->folderKind == FolderKind::DesignPackageFolder ||
                                                  entry->folderKind == FolderKind::DesignBundle ||
                                                  entry->folderKind == FolderKind::MonogramFrameBundle ||
                                                  entry->folderKind == FolderKind::MonogramTextBundle);
        // A later match overwrites an earlier one: within a folder the last in path order wins,
        // and across folders the one scanned last.
        if (bundle && defaultName != nullptr && defaultOut != nullptr && entry->title == *defaultName)
            *defaultOut = std::static_pointer_cast<CQN_VeskFileEntryFolder>(entry);
    }
    return true;
}

// Tries the file as a bundle first and as a single package second, since both forms share one
// extension. The index is written here, before the caller adds the entry to its folder.
EntryPtr CQN_VeskMyLibraryManager_Monogram::LoadFile(const CQN_FilePath& filePath)
{
    if (LowerExtensionOf(filePath) != extension_)
        return nullptr;
    std::shared_ptr<CQN_VeskFileEntryFolderVeskBundleMonogram> bundle = NewBundleFolder();
    DigiBundleRefusal why = DigiBundleRefusal::None;
    if (bundle->ReadBundle(filePath, &GetContentContext(), &why)) {
        for (const EntryPtr& part : bundle->Children()) {
            (void)AddLibraryIndexEntry(GetIndex(), *part, bundleFlags_);
            // The unchecked cast relies on every child of a monogram bundle being a monogram
            // entry; a new kind of part would break it.
            static_cast<CQN_VeskFileEntryVeskMonogram&>(*part).CollectDesignNames();
        }
        return bundle;
    }
    // These two refusals are final: the file is recorded for TakeRefusedBundles and not tried as a
    // single package. Any other reason falls through to that second attempt.
    if (why == DigiBundleRefusal::Overlapping || why == DigiBundleRefusal::TooLarge) {
        refused_.push_back({filePath, why});
        return nullptr;
    }
    std::shared_ptr<CQN_VeskFileEntryVeskMonogram> single = NewSingleEntry();
    if (!single->ReadPackageFile(filePath, &GetContentContext()))
        return nullptr;
    single->CollectDesignNames();
    (void)AddLibraryIndexEntry(GetIndex(), *single, 0);
    return single;
}

bool CQN_VeskMyLibraryManager_Monogram::RefillFolder(CQN_VeskFileEntry& folder)
{
    // Emptied before scanning, as ScanFolder only adds and the old entries would otherwise stay
    // beside the new ones.
    folder.ClearChildren(EntryChildFlags::Both);
    if (&folder == libraryFolder_.get()) {
        // The null arguments switch off the search for the default bundle, so a refill leaves
        // defaultFolder_ untouched.
        for (const CQN_FilePath& path : ScannedFolders())
            ScanFolder(path, folder, nullptr, nullptr);
        return true;
    }
    // Any other folder is refilled from its own path alone; if that path is empty or missing, the
    // folder ends up empty and the result is still true.
    return ScanFolder(folder.path, folder, nullptr, nullptr);
}
