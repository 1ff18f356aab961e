/*
 * Builds and keeps the tree of folders and files that one kind of library shows: designs,
 * projects, patterns, mat templates or fonts. A base class does the shared loading, searching and
 * favourites work, while a class per kind decides which extensions count and which standard
 * folders make up the tree. Open rebuilds the tree from disk first and fills the favourites and
 * recent downloads afterwards, because these two lists share entries already in the tree. When a
 * folder is loaded, files are compared with their index rows by date and size, so that only new or
 * changed ones are parsed.
 */
#include "library/MyLibraryManager.h"

#include "foundation/log/DebugLog.h"
#include "library/ContentContext.h"
#include "library/DigiFile.h"
#include "model/font/FontSet.h"
#include "platform/system/ProgramPaths.h"
#include "project/VskfFront.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

CQN_FilePath Inside(const CQN_FilePath& folder, std::string_view name)
{
    CQN_FilePath path = folder;
    path.AppendComponent(name);
    return path;
}

// Only forms the path; a resource folder that does not exist is noticed later, when loading it
// fails and the shown folder stays empty.
CQN_FilePath ResourceSubfolder(std::string_view name) { return Inside(CQN_FilePath(vd::platform::ResourceFolder()), name); }

/// One item of a folder listing.
struct ListedItem
{
    // The folder's path with the item's name appended, used as it stands as a key of made_.
    std::string path;
    bool regularFile = false;
    bool folder = false; ///< a folder, or a link to one
    bool link = false;
};

/// The items of a folder, sorted by path so that every showing lists them
/// alike.
std::vector<ListedItem> SortedEntries(const CQN_FilePath& folder)
{
    std::vector<ListedItem> items;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error halfway ends the walk with
    // the items found so far. Callers cannot tell either case from a folder with fewer items.
    for (fs::directory_iterator it(folder.GetPathUtf8(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        ListedItem item;
        item.path = it->path().string();
        // The link test comes first because the other two tests follow links. Without it a link to
        // a file could not be told from the file itself.
        item.link = it->is_symlink(ignored);
        item.regularFile = !item.link && it->is_regular_file(ignored);
        item.folder = !item.regularFile && it->is_directory(ignored); // follows a link
        // A link that is not to a folder may still be to a file, and then counts as a regular
        // file. A link whose target is gone ends with both flags false, so the loaders skip it.
        if (item.link && !item.folder)
            item.regularFile = it->is_regular_file(ignored);
        items.push_back(std::move(item));
    }
    // Paths are compared byte by byte, so "B.svg" comes before "a.svg".
    std::sort(items.begin(), items.end(), [](const ListedItem& a, const ListedItem& b) { return a.path < b.path; });
    return items;
}

/// A font of the font library: a font file or package shown as a row of the
/// font list (folder kind 14).
class FontFileEntry : public CQN_VeskFileEntryVesk
{
public:
    // The row is built as a folder entry although it stands for a single font file, and takes the
    // font folder kind that the font list shows.
    FontFileEntry() : CQN_VeskFileEntryVesk(EntryKind::Folder) { folderKind = FolderKind::FontFolder; }
    // Only a veskfont package goes through the base class's reading. Other font types answer true
    // without being opened here, so ReadAndIndex accepts them and adds them to the index.
    bool ReadFileMetadata() override { return type != "veskfont" || CQN_VeskFileEntryVesk::ReadFileMetadata(); }
};

/// The entries of a library's folders by path, made in one walk for many
/// look-ups: a file's entry is the one FindEntry answers (the first folder
/// of its walk that is the file's folder and lists it), a folder's the one
/// FindFolderByPath answers. Files added later are told with AddFile.
class LibraryPathIndex
{
public:
    // Takes a picture of the files as they are now. Folders or files that join the tree later are
    // unknown to it, so an index is made for one job and dropped, and the tree must outlive it.
    explicit LibraryPathIndex(CQN_VeskFileEntry& root) : root_(root)
    {
        // Taking from the back visits the last sibling first, as FindEntry does. The two walks
        // must stay alike, or a file listed in two places would give different entries depending
        // on who asks.
        std::vector<CQN_VeskFileEntry*> pending{&root}; // the walk and order of FindEntry
        while (!pending.empty()) {
            CQN_VeskFileEntry* folder = pending.back();
            pending.pop_back();
            // Containers list entries that belong to other folders, so their children are not
            // taken as files of the folder.
            if (!folder->IsContainer()) {
                const std::string folderPath = folder->path.GetPathUtf8();
                for (const auto& child : folder->Children()) {
                    CQN_FilePath parent;
                    // The parent check keeps out a child whose path lies elsewhere. try_emplace
                    // leaves an existing key alone, so the first folder that lists a file wins.
                    if (child->path.GetParentFolder(parent) && parent.GetPathUtf8() == folderPath)
                        (void)files_.try_emplace(child->path.GetPathUtf8(), child);
                }
            }
            for (const auto& child : folder->Children())
                if (child->IsFolder() && !child->IsContainer())
                    pending.push_back(child.get());
        }
    }

    // Null when no walked folder lists the path; the caller then decides whether to load the file
    // itself.
    [[nodiscard]] EntryPtr File(const CQN_FilePath& path) const
    {
        const auto found = files_.find(path.GetPathUtf8());
        return found != files_.end() ? found->second : nullptr;
    }

    [[nodiscard]] CQN_VeskFileEntry* Folder(const CQN_FilePath& path)
    {
        // The folder map is made on the first request, because FillContainer looks up files only
        // and would pay for a second walk without using it.
        if (!foldersMade_) {
            // depth first, each folder before its children, as FindFolderByPath walks
            std::vector<CQN_VeskFileEntry*> pending{&root_};
            while (!pending.empty()) {
                CQN_VeskFileEntry* folder = pending.back();
                pending.pop_back();
                if (folder->IsFolder())
                    (void)folders_.try_emplace(folder->path.GetPathUtf8(), folder);
                // Children are pushed in reverse so that the first child is popped first. With
                // children A and B the visits are A, everything under A, then B, which is a
                // different order from the walk for files in the constructor.
                const auto& children = folder->Children();
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                    if ((*child)->IsFolder() && !(*child)->IsContainer())
                        pending.push_back(child->get());
            }
            foldersMade_ = true;
        }
        const auto found = folders_.find(path.GetPathUtf8());
        return found != folders_.end() ? found->second : nullptr;
    }

    /// A file's entry that a folder of the walk took.
    void AddFile(const EntryPtr& entry) { (void)files_.try_emplace(entry->path.GetPathUtf8(), entry); }

private:
    CQN_VeskFileEntry& root_;
    // Shares ownership of the entries, while folders_ below holds plain pointers that are good
    // only as long as the tree keeps those folders.
    std::unordered_map<std::string, EntryPtr> files_;
    std::unordered_map<std::string, CQN_VeskFileEntry*> folders_;
    bool foldersMade_ = false;
};

} // namespace

// Nothing is read from disk here; the tree stays empty until Open. The root object is made once
// and rebuilds only replace its children, so a pointer to the root stays good across them.
CQN_VeskMyLibraryManager::CQN_VeskMyLibraryManager(LibraryKind kind, LibraryIndexKind indexKind,
                                                   std::string favouritesName, const CQN_AppFolders& folders,
                                                   LibraryDatabaseList& indexes, const CQN_VeskContentContext& content)
    : kind_(kind), indexKind_(indexKind), favouritesName_(std::move(favouritesName)), folders_(folders),
      indexes_(indexes), content_(content), root_(std::make_shared<CQN_VeskFileEntryFolder>())
{
}

CQN_VeskMyLibraryManager::~CQN_VeskMyLibraryManager() = default;

// May be called again: an open favourites store is kept, and the tree is rebuilt from disk. The
// first step that fails ends the call with false, and what was done before it stays done.
bool CQN_VeskMyLibraryManager::Open()
{
    if (!favourites_.IsOpen()) {
        CQN_FilePath data = folders_.Get(AppFolder::Data);
        if (data.IsEmpty())
            return false; // no data folder: nothing is written elsewhere
        std::error_code ignored;
        fs::create_directories(data.GetPathUtf8(), ignored);
        if (!favourites_.Open(data, favouritesName_))
            return false;
    }
    // The index is only checked here, not opened. It has to be ready before the rebuild, since
    // loading folders reads and writes its rows.
    if (!GetIndex().IsOpen())
        return false;
    // The rebuild must come before the two lists are filled. They look for their files in the
    // tree, and with an empty tree each file would be parsed again as a separate entry.
    const bool built = RebuildStandardFolders();
    return built && LoadFavorites() && LoadRecentDownloads();
}

// Leaves the root empty and makes new favourites and recent folders without attaching them. Each
// kind's RebuildStandardFolders adds them itself, so that it can choose their place among the
// standard folders.
void CQN_VeskMyLibraryManager::ResetRoot()
{
    root_->ClearChildren(EntryChildFlags::Both);
    favouritesFolder_ = std::make_shared<CQN_VeskFileEntryFolderFavorites>();
    recentFolder_ = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Recent Downloads"),
                                                              FolderKind::RecentDownloads);
    // The old testing folder left the tree with the other children, so the pointer is dropped too.
    // LoadTestingFolder has to be called again after a rebuild to show it.
    testingFolder_.reset();
}

// The folder is added even when its path is empty or cannot be read, so the standard folders keep
// their places in the list and are merely empty. The returned pointer lets the caller keep it or
// change its settings.
std::shared_ptr<CQN_VeskFileEntryFolder> CQN_VeskMyLibraryManager::AddStandardFolder(CQN_VeskFileEntry& parent,
                                                                                     const CQN_WideString& name,
                                                                                     const CQN_FilePath& folderPath,
                                                                                     FolderKind kind,
                                                                                     bool withSubfolders)
{
    auto folder = std::make_shared<CQN_VeskFileEntryFolder>(name, kind);
    folder->path = folderPath;
    if (!folderPath.IsEmpty()) {
        (void)LoadFolder(folderPath, *folder);
        if (withSubfolders)
            (void)LoadSubfolders(folderPath, *folder);
    }
    (void)parent.AddChild(folder);
    return folder;
}

// Decides by the lower-case extension alone and does not look at the disk. Null means that the
// file is not of this library's kind. The entry still has no path, so callers set it next.
EntryPtr CQN_VeskMyLibraryManager::NewEntry(const CQN_FilePath& filePath) const
{
    const std::string extension = LowerExtensionOf(filePath);
    if (!Accepts(extension))
        return nullptr;
    return NewEntryOfKind(EntryKindForExtension(extension));
}

// Makes an entry from the index alone, without opening the file or comparing dates. The caller
// checks that the file still exists, as SearchLibraryIndex does.
EntryPtr CQN_VeskMyLibraryManager::EntryFromRow(const CQN_FilePath& filePath, const LibraryIndexRow& row) const
{
    EntryPtr entry = NewEntry(filePath);
    if (entry == nullptr || !entry->SetPath(filePath, 0))
        return nullptr;
    ApplyRow(*entry, row);
    return entry;
}

// Copies the description a parse would otherwise have given. Path and name are left alone, so the
// entry must already have its path.
void CQN_VeskMyLibraryManager::ApplyRow(CQN_VeskFileEntry& entry, const LibraryIndexRow& row)
{
    entry.title = row.title;
    entry.artist = row.artist;
    entry.category = row.category;
    entry.description = row.description;
    entry.SetKeywordText(row.keywords);
    entry.fileId = row.fileId;
    // Only the package bit is taken from the flags; the other bits have no effect on the entry
    // here.
    entry.packageFlag = (row.flags & LibraryIndexFlags::Package) != 0;
    entry.modified = row.modified;
    entry.fileSize = row.size;
}

// The one place where files are parsed, for folder loading, single files and downloads alike.
// False means that the file could not be read, and then nothing is written to the index.
bool CQN_VeskMyLibraryManager::ReadAndIndex(CQN_VeskFileEntry& entry)
{
    // Counts attempts, so a file that fails to parse is counted as well.
    ++parses_;
    if (!entry.ReadFileMetadata())
        return false;
    const std::uint32_t flags = entry.type == "vesk2" ? LibraryIndexFlags::SecondVersion : 0;
    (void)GetIndex().AddEntry(entry, flags); // an index that cannot write still lists the file
    return true;
}

// Replaces the files of the folder and leaves its subfolders alone. It works in three passes: list
// the files, describe them from the index or by reading, then add them in name order. False means
// that the path is not a folder, and then the old children stay.
bool CQN_VeskMyLibraryManager::LoadFolder(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder)
{
    if (!folderPath.IsFolder())
        return false;
    folder.ClearChildren(EntryChildFlags::Files);
    // Entries in name order. An entry this library made of the same file,
    // unchanged since, is shown again as it is; the others take the index's
    // description when its row is of the same file, and are read (all in one
    // transaction) when it is not.
    enum class Source { Shown, Index, File };
    struct Listed
    {
        EntryPtr entry;
        Source source = Source::Shown;
    };
    std::vector<Listed> listed;
    bool askIndex = false;
    for (const ListedItem& item : SortedEntries(folderPath)) {
        if (!item.regularFile)
            continue;
        // stat follows links, so a linked file is judged by the date and size of its target. A
        // file that vanished since the listing is skipped.
        struct stat info {};
        if (::stat(item.path.c_str(), &info) != 0)
            continue;
        // made_ does not own its entries, so one can be reused only while something else still
        // holds it, such as the favourites. Reuse keeps a single object per file, and changes to
        // it show wherever it is listed.
        if (const auto made = made_.find(item.path); made != made_.end())
            if (EntryPtr entry = made->second.lock();
                entry != nullptr && entry->modified == static_cast<std::int64_t>(info.st_mtime) &&
                entry->fileSize == static_cast<std::int64_t>(info.st_size)) {
                listed.push_back({std::move(entry), Source::Shown});
                continue;
            }
        const CQN_FilePath filePath(item.path);
        EntryPtr entry = NewEntry(filePath);
        if (entry == nullptr || !entry->SetPath(filePath, 0))
            continue;
        // the file's date from the look above, not a second one
        entry->SetFileDate(static_cast<std::int64_t>(info.st_mtime), static_cast<std::int64_t>(info.st_size));
        listed.push_back({std::move(entry), Source::Index});
        // Stays false when each listed file was reused, and the index is then not asked at all.
        askIndex = true;
    }
    if (askIndex) {
        // One query fetches the rows of the whole folder, and the map then serves each file
        // without a query of its own.
        std::unordered_map<std::string, LibraryIndexRow> known;
        std::vector<LibraryIndexRow> rows;
        // If the query fails the map stays empty, so the files are read from disk instead and the
        // folder is still listed in full.
        if (GetIndex().RowsInFolder(folderPath.GetPathUtf8(), rows))
            for (auto& row : rows)
                known.emplace(row.path, std::move(row));
        bool anyFresh = false;
        for (Listed& item : listed) {
            if (item.source != Source::Index)
                continue;
            const auto row = known.find(item.entry->path.GetPathUtf8());
            // Both date and size must agree. A row with date 100 and size 50 serves a file with
            // 100 and 50, but a file now at 101 and 50 is read again.
            if (row != known.end() && row->second.modified == item.entry->modified &&
                row->second.size == item.entry->fileSize) {
                ApplyRow(*item.entry, row->second);
            } else {
                item.source = Source::File;
                anyFresh = true;
            }
        }
        if (anyFresh)
            (void)GetIndex().InTransaction([&] {
                // A file that cannot be read only loses its entry; its slot in the list stays, so
                // the loop and the order are undisturbed. The function returns true regardless, so
                // one bad file does not fail the transaction for the others.
                for (Listed& item : listed)
                    if (item.source == Source::File && !ReadAndIndex(*item.entry))
                        item.entry.reset(); // not a file of this library after all
                return true;
            });
    }
    for (const Listed& item : listed)
        if (item.entry != nullptr) {
            (void)folder.AddChild(item.entry);
            // Reused entries are already in the map. A new entry takes over the slot of an earlier
            // one for the same path.
            if (item.source != Source::Shown)
                made_[item.entry->path.GetPathUtf8()] = item.entry;
        }
    return true;
}

std::vector<CQN_FilePath> CQN_VeskMyLibraryManager::SubfolderPaths(const CQN_FilePath& folderPath)
{
    std::vector<CQN_FilePath> paths;
    for (const ListedItem& item : SortedEntries(folderPath))
        if (item.folder) // only links to folders count
            paths.emplace_back(item.path);
    return paths;
}

// Makes the folder entry for one listed path and fills it, calling LoadSubfolders for the levels
// below. Null means that the path is no folder or its link cannot be resolved, and the caller
// leaves it out.
std::shared_ptr<CQN_VeskFileEntryFolder> CQN_VeskMyLibraryManager::LoadSubfolder(const CQN_FilePath& listedPath,
                                                                               const CQN_VeskFileEntry& parent)
{
    std::error_code ignored;
    const std::string listed = listedPath.GetPathUtf8();
    const bool link = fs::is_symlink(listed, ignored);
    // Follows links, so a link to a file or to nothing ends here.
    if (!fs::is_directory(listed, ignored))
        return nullptr;
    std::shared_ptr<CQN_VeskFileEntryFolder> child;
    CQN_FilePath childPath = listedPath;
    if (link) {
        auto shortcut = std::make_shared<CQN_VeskFileEntryFolderShortcut>();
        shortcut->shortcutPath = listedPath;
        CQN_FilePath target;
        if (!listedPath.ResolveShortcut(target))
            return nullptr;
        // From here on the entry stands for the target, so that its files get their real paths and
        // match the same files reached another way. The link's own path is kept in shortcutPath.
        childPath = target;
        child = shortcut;
    } else {
        // The account kind passes from parent to child, so subfolders at any depth below an
        // account library carry it.
        const bool account =
            parent.folderKind == FolderKind::AccountLibrary || parent.folderKind == FolderKind::AccountSubfolder;
        child = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString(),
                                                          account ? FolderKind::AccountSubfolder : FolderKind::Plain);
    }
    (void)child->SetPath(childPath, 0);
    // The name comes from the listed path, not from the target. A link "Shapes" to a folder "Art"
    // is shown as "Shapes".
    child->name = CQN_WideString::FromUtf8(fs::path(listed).filename().string());
    child->title = child->name;
    (void)LoadFolder(childPath, *child);
    if (!link) // a link's target is shown, not walked further (no loops)
        (void)LoadSubfolders(childPath, *child);
    return child;
}

// Replaces the subfolders only, as LoadFolder replaces the files only, so either can be run again
// without losing what the other loaded. A path that does not exist leaves the old subfolders in
// place.
bool CQN_VeskMyLibraryManager::LoadSubfolders(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder)
{
    if (!folderPath.Exists())
        return false;
    folder.ClearChildren(EntryChildFlags::Folders);
    for (const CQN_FilePath& listed : SubfolderPaths(folderPath))
        if (auto child = LoadSubfolder(listed, folder))
            (void)folder.AddChild(child);
    return true;
}

// Parses the file without asking the index for a row first, then writes the row. The entry belongs
// to no folder yet; the caller adds it where it should appear.
EntryPtr CQN_VeskMyLibraryManager::LoadFile(const CQN_FilePath& filePath)
{
    EntryPtr entry = NewEntry(filePath);
    if (entry == nullptr || !filePath.IsRegularFile() || !entry->SetPath(filePath, EntryPathFlags::WithDate) ||
        !ReadAndIndex(*entry))
        return nullptr;
    return entry;
}

// Creates the folder on disk if needed and shows it with all its contents. False can also mean
// that it is already listed under the chosen parent, in which case the folder on disk stays.
bool CQN_VeskMyLibraryManager::AddFolder(const CQN_FilePath& folderPath, unsigned flags)
{
    std::error_code error;
    fs::create_directories(folderPath.GetPathUtf8(), error);
    if (!folderPath.IsFolder())
        return false;
    CQN_FilePath parentPath;
    (void)folderPath.GetParentFolder(parentPath);
    CQN_VeskFileEntry* parent = nullptr;
    if ((flags & LibraryAddFolderFlags::UnderMyLibrary) != 0)
        parent = root_->FindFolderByPath(parentPath);
    // Without the flag, or when the parent folder is not in the tree, the new folder goes to the
    // top level.
    if (parent == nullptr)
        parent = root_.get();
    if (parent->FindChildByPath(folderPath) != nullptr)
        return false;
    auto folder = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)folder->SetPath(folderPath, 0);
    (void)LoadFolder(folderPath, *folder);
    (void)LoadSubfolders(folderPath, *folder);
    return parent->AddChild(folder);
}

// Takes the entry out of the tree, the favourites, the recent list and the index, but does not
// delete the file. The result tells only whether the index row was removed; the other removals
// stand either way.
bool CQN_VeskMyLibraryManager::RemoveEntry(CQN_VeskFileEntry& entry)
{
    const EntryPtr keep = entry.shared_from_this(); // the entry outlives its removal here
    const std::string filePath = entry.path.GetPathUtf8();
    if (favouritesFolder_ != nullptr) {
        // The lists are searched by path because they may hold another object for the same file,
        // one that LoadFile made.
        if (CQN_VeskFileEntry* favourite = favouritesFolder_->FindChildByPath(entry.path))
            (void)favouritesFolder_->RemoveChild(favourite, 0);
        (void)favourites_.RemoveFavorite(filePath);
    }
    if (recentFolder_ != nullptr)
        if (CQN_VeskFileEntry* recent = recentFolder_->FindChildByPath(entry.path))
            (void)recentFolder_->RemoveChild(recent, 0);
    // The parent is the folder that owns the entry, since the two lists add theirs with
    // KeepParent. An entry loaded from outside the library may have none.
    if (entry.parent != nullptr)
        (void)entry.parent->RemoveChild(&entry);
    return GetIndex().Remove(filePath);
}

// Looks only in folders whose path is the file's own folder, so most are passed over without
// searching their children. LibraryPathIndex repeats this walk, and a change of order here must be
// made there too.
EntryPtr CQN_VeskMyLibraryManager::FindEntry(const CQN_FilePath& filePath)
{
    CQN_FilePath folderPath;
    if (!filePath.GetParentFolder(folderPath))
        return nullptr;
    // Folders may be reached twice (a built-in folder and a link to it): the
    // first one found serves.
    std::vector<CQN_VeskFileEntry*> pending{root_.get()};
    while (!pending.empty()) {
        CQN_VeskFileEntry* folder = pending.back();
        pending.pop_back();
        // A folder with the right path that does not list the file does not end the search, as
        // another folder with the same path may list it.
        if (!folder->IsContainer() && folder->path.GetPathUtf8() == CQN_FilePath(folderPath).GetPathUtf8())
            if (CQN_VeskFileEntry* found = folder->FindChildByPath(filePath))
                return found->shared_from_this();
        for (const auto& child : folder->Children())
            if (child->IsFolder() && !child->IsContainer())
                pending.push_back(child.get());
    }
    return nullptr;
}

// Shows the paths in the order given. A path that is neither in the tree nor loadable is left out
// of the view, but its stored record is not touched.
void CQN_VeskMyLibraryManager::FillContainer(CQN_VeskFileEntry& container, const std::vector<std::string>& paths)
{
    container.ClearChildren(EntryChildFlags::Both);
    // One walk of the tree serves all the paths; calling FindEntry for each would walk it again
    // every time.
    const LibraryPathIndex library(*root_);
    for (const auto& path : paths) {
        const CQN_FilePath filePath(path);
        EntryPtr entry = library.File(filePath);
        if (entry == nullptr)
            entry = LoadFile(filePath); // a file outside the library's folders
        if (entry != nullptr)
            (void)container.AddChild(entry, EntryChildFlags::KeepParent);
    }
}

bool CQN_VeskMyLibraryManager::LoadFavorites()
{
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf("Load Lib Favortites"); // the line as support knows it
    std::vector<std::string> paths;
    // The list is read before the folder is emptied, so a failed read leaves the shown favourites
    // as they were.
    if (favouritesFolder_ == nullptr || !favourites_.ListFavorites(paths))
        return false;
    FillContainer(*favouritesFolder_, paths);
    return true;
}

bool CQN_VeskMyLibraryManager::LoadRecentDownloads()
{
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf("Load Lib Recent Downloads");
    std::vector<std::string> paths;
    if (recentFolder_ == nullptr || !favourites_.ListRecentDownloads(paths))
        return false;
    FillContainer(*recentFolder_, paths);
    return true;
}

// The store is written first, and the shown folder changes only if that succeeds, so the view
// never has a favourite that would be missing after the next load. Null and folder entries are
// refused.
bool CQN_VeskMyLibraryManager::AddFavorite(const EntryPtr& entry)
{
    if (entry == nullptr || entry->IsFolder() || !favourites_.AddFavorite(entry->path.GetPathUtf8()))
        return false;
    if (favouritesFolder_ != nullptr)
        (void)favouritesFolder_->AddChild(entry, EntryChildFlags::KeepParent);
    return true;
}

bool CQN_VeskMyLibraryManager::RemoveFavorite(const CQN_VeskFileEntry& entry)
{
    if (!favourites_.RemoveFavorite(entry.path.GetPathUtf8()))
        return false;
    // The entry passed in may be a different object from the one shown, so the one to remove is
    // found by path.
    if (favouritesFolder_ != nullptr)
        if (CQN_VeskFileEntry* held = favouritesFolder_->FindChildByPath(entry.path))
            (void)favouritesFolder_->RemoveChild(held, 0);
    return true;
}

// Called for a file already on disk. It brings the entry up to date, stores the download, then
// shows it in the recent list.
bool CQN_VeskMyLibraryManager::RecordDownload(const CQN_FilePath& filePath)
{
    EntryPtr entry = FindEntry(filePath);
    if (entry == nullptr) {
        entry = LoadFile(filePath);
        if (entry == nullptr)
            return false;
        CQN_FilePath folderPath;
        (void)filePath.GetParentFolder(folderPath);
        // When the tree has no folder for the file, the entry is held by the recent list alone.
        if (CQN_VeskFileEntry* folder = root_->FindFolderByPath(folderPath))
            (void)folder->AddChild(entry);
    } else {
        (void)ReadAndIndex(*entry);
    }
    // The entry is read before this step, so the stored file id comes from the current file. For
    // an entry already in the tree a failed read is ignored and the download is still recorded.
    if (!favourites_.AddRecentDownload(filePath.GetPathUtf8(), entry->GetFileId()))
        return false;
    // A file downloaded a second time keeps its one row in the shown list.
    if (recentFolder_ != nullptr && recentFolder_->FindChildByPath(filePath) == nullptr)
        (void)recentFolder_->AddChild(entry, EntryChildFlags::KeepParent);
    return true;
}

bool CQN_VeskMyLibraryManager::UpdateIndexEntry(const CQN_VeskFileEntry& entry) { return GetIndex().UpdateEntry(entry); }

// If pruning the favourites fails, the index is not pruned and the lists are not refilled. Only
// the two lists are filled again; the standard folders are not read anew from disk.
bool CQN_VeskMyLibraryManager::Prune()
{
    const bool ok = favourites_.Prune() && GetIndex().Prune();
    return ok && LoadFavorites() && LoadRecentDownloads();
}

// The result is never null: a failed search gives an empty folder, and searchFolder_ then keeps
// the earlier result. Results follow the order of the index rows and are not added to the root.
std::shared_ptr<CQN_VeskFileEntryFolder> CQN_VeskMyLibraryManager::SearchLibraryIndex(const CQN_WideString& text)
{
    auto results = std::make_shared<CQN_VeskFileEntryFolder>(text, FolderKind::SearchResults);
    std::vector<LibraryIndexRow> rows;
    if (!GetIndex().Search(text, rows))
        return results;
    LibraryPathIndex library(*root_);
    for (const auto& row : rows) {
        const CQN_FilePath filePath(row.path);
        EntryPtr entry = library.File(filePath);
        if (entry == nullptr) {
            CQN_FilePath folderPath;
            (void)filePath.GetParentFolder(folderPath);
            // The disk is asked only for rows that the tree does not know, and the row of a
            // missing file stays in the index.
            if (!filePath.IsRegularFile())
                continue; // a row left by a file that is gone
            entry = EntryFromRow(filePath, row);
            if (entry == nullptr)
                continue;
            // A file that appeared since its folder was loaded joins that folder too. Telling the
            // path index about it lets a later row with the same path find this entry instead of
            // making a second one.
            if (CQN_VeskFileEntry* folder = library.Folder(folderPath))
                if (folder->AddChild(entry) && !folder->IsContainer())
                    library.AddFile(entry);
        }
        (void)results->AddChild(entry, EntryChildFlags::KeepParent);
    }
    searchFolder_ = results;
    return results;
}

// Can be called repeatedly to refresh the folder: the earlier one is removed before the new one is
// added. If the test folder is missing the call returns false and leaves the earlier one shown.
// Subfolders are not walked.
bool CQN_VeskMyLibraryManager::LoadTestingFolder()
{
    const CQN_FilePath test = folders_.Get(AppFolder::Test);
    if (test.IsEmpty() || !test.IsFolder())
        return false;
    if (testingFolder_ != nullptr)
        (void)root_->RemoveChild(testingFolder_.get());
    // the pattern library marks its testing folder apart from the pattern folders around it
    const CQN_WideString name(kind_ == LibraryKind::Patterns ? "** Testing **" : "Testing");
    testingFolder_ = AddStandardFolder(*root_, name, test, FolderKind::Testing, false);
    return true;
}

// --- designs -----------------------------------------------------------------------------------

CQN_VeskMyLibraryManager_MyLibrary::CQN_VeskMyLibraryManager_MyLibrary(const CQN_AppFolders& folders,
                                                                       LibraryDatabaseList& indexes,
                                                                       const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::Designs, LibraryIndexKind::Designs, "LibraryDesigns", folders, indexes,
                               content)
{
}

// Expects a lower-case extension without the dot, as NewEntry passes it; "SVG" would not match.
bool CQN_VeskMyLibraryManager_MyLibrary::Accepts(const std::string& e) const
{
    return e == "svg" || e == "vesk" || e == "vesk2";
}

bool CQN_VeskMyLibraryManager_MyLibrary::RebuildStandardFolders()
{
    ResetRoot();
    const CQN_AppFolders& f = GetFolders();
    // These folders are made before they are loaded, so a new user's library has them on disk from
    // the start. A slot without a path is skipped.
    for (AppFolder slot : {AppFolder::Designs, AppFolder::DesignDownloads, AppFolder::FirstDesignShop,
                           AppFolder::SecondDesignShop}) {
        std::error_code ignored;
        if (!f.Get(slot).IsEmpty())
            fs::create_directories(f.Get(slot).GetPathUtf8(), ignored);
    }
    CQN_VeskFileEntryFolder& root = GetRoot();
    (void)root.AddChild(favouritesFolder_);
    // Only the subfolders of the shipped library are loaded, so files lying directly in its top
    // folder are not shown.
    builtIn_ = std::make_shared<CQN_VeskFileEntryFolderVeskLibrary>();
    builtIn_->path = ResourceSubfolder("Library");
    (void)LoadSubfolders(builtIn_->path, *builtIn_);
    (void)root.AddChild(builtIn_);
    // Cleared first, so that a missing "Basic Shapes" leaves no default folder rather than one
    // from the old tree. The cast below holds because LoadSubfolders adds only entries of the
    // folder class or classes derived from it.
    defaultFolder_.reset();
    for (const auto& child : builtIn_->Children())
        if (child->name == CQN_WideString("Basic Shapes"))
            defaultFolder_ = std::static_pointer_cast<CQN_VeskFileEntryFolder>(child);
    myLibrary_ = AddStandardFolder(root, CQN_WideString("My Library"), f.Get(AppFolder::Designs),
                                   FolderKind::LibraryRoot, true);
    shops_[0] = AddStandardFolder(root, CQN_WideString(kFirstDesignShopFolder), f.Get(AppFolder::FirstDesignShop),
                                  FolderKind::Shop, true);
    shops_[1] = AddStandardFolder(root, CQN_WideString(kSecondDesignShopFolder), f.Get(AppFolder::SecondDesignShop),
                                  FolderKind::Shop, true);
    // Downloads are shown through the recent downloads; their folder is
    // read so that each download is an entry of the library.
    auto downloads = AddStandardFolder(root, CQN_WideString("Design Downloads"), f.Get(AppFolder::DesignDownloads),
                                       FolderKind::Plain, false);
    (void)downloads;
    (void)root.AddChild(recentFolder_);
    return true;
}

// --- projects ----------------------------------------------------------------------------------

CQN_VeskMyLibraryManager_Projects::CQN_VeskMyLibraryManager_Projects(const CQN_AppFolders& folders,
                                                                     LibraryDatabaseList& indexes,
                                                                     const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::Projects, LibraryIndexKind::Projects, "LibraryProjects", folders, indexes,
                               content)
{
}

bool CQN_VeskMyLibraryManager_Projects::Accepts(const std::string& e) const
{
    return IsProjectFileExtension(e);
}

// Unlike the design library, this makes no folders on disk. A project folder that does not exist
// yet is shown empty.
bool CQN_VeskMyLibraryManager_Projects::RebuildStandardFolders()
{
    ResetRoot();
    const CQN_AppFolders& f = GetFolders();
    CQN_VeskFileEntryFolder& root = GetRoot();
    (void)root.AddChild(favouritesFolder_);
    (void)AddStandardFolder(root, CQN_WideString("My Projects"), f.Get(AppFolder::Projects), FolderKind::LibraryRoot,
                            true);
    (void)AddStandardFolder(root, CQN_WideString("KWD Projects"), f.Get(AppFolder::ShapeProjects), FolderKind::Plain,
                            true);
    (void)AddStandardFolder(root, CQN_WideString("Project Downloads"), f.Get(AppFolder::ProjectDownloads),
                            FolderKind::Plain, false);
    (void)root.AddChild(recentFolder_);
    return true;
}

// --- patterns ----------------------------------------------------------------------------------

CQN_VeskMyLibraryManager_Patterns::CQN_VeskMyLibraryManager_Patterns(const CQN_AppFolders& folders,
                                                                     LibraryDatabaseList& indexes,
                                                                     const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::Patterns, LibraryIndexKind::Patterns, "LibraryPatterns", folders, indexes,
                               content)
{
}

bool CQN_VeskMyLibraryManager_Patterns::Accepts(const std::string& e) const
{
    return e == "png" || e == "jpg" || e == "jpeg" || e == "bmp" || e == "gif" || e == "veskpat";
}

bool CQN_VeskMyLibraryManager_Patterns::RebuildStandardFolders()
{
    ResetRoot();
    const CQN_AppFolders& f = GetFolders();
    CQN_VeskFileEntryFolder& root = GetRoot();
    (void)root.AddChild(favouritesFolder_);
    // The folder comes with the program's resources, so it is marked as one that cannot be
    // deleted, unlike the user's own patterns below.
    auto builtIn = AddStandardFolder(root, CQN_WideString("Patterns"), ResourceSubfolder("Patterns"),
                                     FolderKind::BuiltInLibrary, true);
    builtIn->canDelete = false;
    (void)AddStandardFolder(root, CQN_WideString("My Patterns"), f.Get(AppFolder::Patterns), FolderKind::MyPatterns,
                            true);
    (void)AddStandardFolder(root, CQN_WideString("Pattern Downloads"), f.Get(AppFolder::PatternDownloads),
                            FolderKind::Plain, false);
    (void)root.AddChild(recentFolder_);
    return true;
}

// --- mat templates -----------------------------------------------------------------------------

CQN_VeskMyLibraryManager_Canvas::CQN_VeskMyLibraryManager_Canvas(const CQN_AppFolders& folders,
                                                                 LibraryDatabaseList& indexes,
                                                                 const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::MatTemplates, LibraryIndexKind::MatTemplates, "LibraryMats", folders,
                               indexes, content)
{
}

// The design library accepts svg as well. Which library shows such a file depends on the folder it
// lies in, and each library has its own index kind.
bool CQN_VeskMyLibraryManager_Canvas::Accepts(const std::string& e) const { return e == "veskmat" || e == "svg"; }

bool CQN_VeskMyLibraryManager_Canvas::RebuildStandardFolders()
{
    ResetRoot();
    CQN_VeskFileEntryFolder& root = GetRoot();
    (void)root.AddChild(favouritesFolder_);
    auto shipped = AddStandardFolder(root, CQN_WideString("Mat Templates"), ResourceSubfolder("MatTemplates"),
                                     FolderKind::MatTemplates, true);
    shipped->canDelete = false;
    (void)AddStandardFolder(root, CQN_WideString("My Mats"), GetFolders().Get(AppFolder::Mats), FolderKind::MatTemplates,
                            true);
    (void)root.AddChild(recentFolder_);
    return true;
}

// --- fonts -------------------------------------------------------------------------------------

CQN_VeskMyLibraryManager_Fonts::CQN_VeskMyLibraryManager_Fonts(const CQN_AppFolders& folders,
                                                               LibraryDatabaseList& indexes,
                                                               const CQN_VeskContentContext& content)
    : CQN_VeskMyLibraryManager(LibraryKind::Fonts, LibraryIndexKind::Fonts, "LibraryFonts", folders, indexes, content)
{
}

bool CQN_VeskMyLibraryManager_Fonts::Accepts(const std::string& e) const
{
    return e == "veskfont" || e == "ttf" || e == "otf" || e == "opf";
}

bool CQN_VeskMyLibraryManager_Fonts::RebuildStandardFolders()
{
    ResetRoot();
    const CQN_AppFolders& f = GetFolders();
    CQN_VeskFileEntryFolder& root = GetRoot();
    (void)root.AddChild(favouritesFolder_);
    (void)AddStandardFolder(root, CQN_WideString("My Fonts"), f.Get(AppFolder::Fonts), FolderKind::Plain, false);
    (void)AddStandardFolder(root, CQN_WideString("Font Downloads"), f.Get(AppFolder::FontDownloads), FolderKind::Plain,
                            false);
    // Added empty, because installed fonts come from a FontSet and not from a folder.
    // LoadSystemFonts must run after each rebuild to fill it again.
    systemFonts_ = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("System Fonts"));
    (void)root.AddChild(systemFonts_);
    (void)root.AddChild(recentFolder_);
    return true;
}

// All accepted extensions give the same entry class, so packages and plain font files alike appear
// as rows of the font list.
EntryPtr CQN_VeskMyLibraryManager_Fonts::NewEntry(const CQN_FilePath& filePath) const
{
    return Accepts(LowerExtensionOf(filePath)) ? std::make_shared<FontFileEntry>() : nullptr;
}

// Replaces the shown system fonts and returns how many distinct names there are. Before the first
// rebuild there is no folder to fill, and the result is 0.
int CQN_VeskMyLibraryManager_Fonts::LoadSystemFonts(const FontSet& fonts)
{
    if (systemFonts_ == nullptr)
        return 0;
    systemFonts_->ClearChildren(EntryChildFlags::Both);
    std::vector<CQN_WideString> names;
    for (const auto& font : fonts.Installed())
        if (font->GetSourceKind() == FontSourceKind::System)
            names.push_back(font->GetFaceName());
    // unique removes only neighbours that are equal, so the names must be sorted first. "Serif",
    // "Sans", "Serif" becomes "Sans", "Serif", and the result is 2.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const CQN_WideString& name : names)
        (void)systemFonts_->AddChild(std::make_shared<CQN_VeskFileEntryFolder>(name, FolderKind::FontFolder));
    return static_cast<int>(names.size());
}
