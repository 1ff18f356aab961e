/*
 * Holds the font lists of a FontSet, fills the installed list from font folders and the system,
 * and publishes one set for the whole process. LoadInstalledFonts drives the filling: it empties
 * the list, appends folder fonts and system faces in a fixed order, then sorts and drops repeated
 * names, so the order of loading decides which record of a name stays. The lists own their
 * records, and Changed tells the watchers after a list has been altered. Document fonts pair a
 * list of records with use counts per face name. The process-wide set may carry a filling step
 * that runs under a lock on first request.
 */
#include "model/font/FontSet.h"

#include "foundation/log/DebugLog.h"
#include "platform/fonts/SystemFonts.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Not owned: nothing here deletes the set, so it has to stay alive until another set or null is
// published.
FontSet* g_processFontSet = nullptr;
std::function<void(FontSet&)> g_processFontSetFill;
// True from the publishing of a set with a filling step until that step has finished; it lets
// later calls of GetProcessFontSet skip the lock.
std::atomic<bool> g_processFontSetPending{false};
std::mutex g_processFontSetLock;
FontPackageReader* g_processFontPackageReader = nullptr;

// Font scanning logs to the debug log, while one is open.
template <class... Args>
void Log(const char* format, const Args&... args)
{
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf(format, args...);
}

char16_t FoldAsciiCase(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Each list owns its records through unique_ptr, so a font picked from one list enters another as
// a separate record. A favourite therefore stays when DeleteAllFonts frees the installed record it
// was made from.
std::unique_ptr<FontRecord> CopyOf(const FontRecord& record)
{
    auto copy = std::make_unique<FontRecord>();
    copy->CopyFrom(record);
    return copy;
}

// The sort has to be stable: records whose names tie keep their order of arrival, and the removal
// of duplicates relies on that to keep the one loaded first.
void SortByFaceName(FontRecordList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return FaceNameLess(a->GetFaceName(), b->GetFaceName());
    });
}

// Linear search with an exact, case-sensitive comparison, so "arial" does not find "Arial"
// although the two sort as equal. Answers -1 when no record has the name.
int IndexOfFace(const FontRecordList& list, const CQN_WideString& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->GetFaceName() == name)
            return int(i);
    return -1;
}

bool HasExtension(const CQN_FilePath& path, std::u16string_view ext)
{
    return CQN_WideString(path.GetExtension()).Equals(ext, false);
}

}  // namespace

// Compares UTF-16 units after folding A to Z, which gives the strict ordering std::stable_sort
// needs. Names that differ only in ASCII case are equal here. Other letters go by code value, so a
// name starting with "Ä" sorts after one starting with "z".
bool FaceNameLess(const CQN_WideString& a, const CQN_WideString& b)
{
    const auto& x = a.Str();
    const auto& y = b.Str();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t cx = FoldAsciiCase(x[i]);
        const char16_t cy = FoldAsciiCase(y[i]);
        if (cx != cy)
            return cx < cy;
    }
    // One name is the start of the other, and the shorter goes first: "Arial" against "arial
    // black" ties over 5 units, then 5 < 11 answers true.
    return x.size() < y.size();
}

FontSet* GetProcessFontSet()
{
    // This acquire pairs with the release store after the fill: a thread that reads false here
    // also sees the records the filling thread added.
    if (g_processFontSetPending.load(std::memory_order_acquire)) {
        // Importers may ask from a worker thread: one caller fills the set
        // while the others wait for it.
        const std::lock_guard<std::mutex> hold(g_processFontSetLock);
        // Checked again under the lock, since another caller may have finished the fill while this
        // one waited.
        if (g_processFontSetPending.load(std::memory_order_relaxed)) {
            // Moved out first, so that whatever the step captured is freed when this block ends.
            // It runs with the lock held and must work on the set it is handed: calling
            // GetProcessFontSet or a setter from inside it would wait on the same lock.
            const std::function<void(FontSet&)> fill = std::move(g_processFontSetFill);
            g_processFontSetFill = nullptr;
            if (g_processFontSet != nullptr && fill)
                fill(*g_processFontSet);
            // Lowered only after the fill, so callers arriving meanwhile still go to the lock and
            // wait instead of getting a half-filled set.
            g_processFontSetPending.store(false, std::memory_order_release);
        }
    }
    return g_processFontSet;
}

// Publishes a set that is ready as it stands. A filling step left from an earlier publication is
// dropped without being run.
void SetProcessFontSet(FontSet* set)
{
    const std::lock_guard<std::mutex> hold(g_processFontSetLock);
    g_processFontSetFill = nullptr;
    g_processFontSetPending.store(false, std::memory_order_release);
    g_processFontSet = set;
}

void SetProcessFontSetFilledOnUse(FontSet* set, std::function<void(FontSet&)> fill)
{
    const std::lock_guard<std::mutex> hold(g_processFontSetLock);
    g_processFontSetFill = std::move(fill);
    g_processFontSet = set;
    // Raised last, when the set and its step are both in place.
    g_processFontSetPending.store(true, std::memory_order_release);
}
FontPackageReader* GetProcessFontPackageReader() { return g_processFontPackageReader; }
void SetProcessFontPackageReader(FontPackageReader* reader) { g_processFontPackageReader = reader; }

FontListWatch& FontListWatch::operator=(FontListWatch&& other) noexcept
{
    if (this != &other) {
        // The handle's own watch has to end before its token is overwritten; otherwise the old
        // entry would stay registered with no handle left to remove it. The move constructor also
        // comes through here, with nothing to stop yet.
        Stop();
        watchers_ = std::move(other.watchers_);
        // Token 0 marks a handle without a watch, so the destructor of the moved-from handle
        // removes nothing.
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void FontListWatch::Stop()
{
    // The lock gives null once the font set is gone, and then there is no entry to remove. Calling
    // Stop twice is harmless, as the second call finds an empty pointer.
    if (const std::shared_ptr<Watchers> watchers = watchers_.lock())
        std::erase_if(watchers->entries, [this](const auto& entry) { return entry.first == token_; });
    watchers_.reset();
    token_ = 0;
}

FontListWatch FontSet::WatchLists(FontListWatch::Watcher watcher)
{
    // Counts up before use, so the first token is 1 and 0 stays free for handles without a watch.
    // Tokens are not reused within a set.
    const int token = ++watchers_->lastToken;
    watchers_->entries.emplace_back(token, std::move(watcher));
    return FontListWatch(watchers_, token);
}

// Works from a snapshot of tokens and looks each one up again before the call, so a watch ended
// during the round is skipped and one added during it waits for the next change.
void FontSet::Changed(FontList list) const
{
    // A watcher may end its own watch or another one while it is told.
    std::vector<int> tokens;
    for (const auto& entry : watchers_->entries)
        tokens.push_back(entry.first);
    for (const int token : tokens) {
        const auto it = std::find_if(watchers_->entries.begin(), watchers_->entries.end(),
                                     [token](const auto& entry) { return entry.first == token; });
        if (it != watchers_->entries.end()) {
            // Called through a copy: the watcher may erase its own entry or add one that makes the
            // vector move, and either would destroy the function while it runs.
            const FontListWatch::Watcher watcher = it->second;
            watcher(list);
        }
    }
}

// Takes ownership and appends without sorting; the record must not be null, since sorting and
// lookups dereference it. Watchers are told per record, so adding 300 faces means 300 calls.
void FontSet::AddInstalledFont(std::unique_ptr<FontRecord> record)
{
    installed_.push_back(std::move(record));
    Changed(FontList::Installed);
}

void FontSet::DeleteAllFonts()
{
    if (installed_.empty())
        return;
    installed_.clear();
    Changed(FontList::Installed);
}

void FontSet::ClearDocumentFonts()
{
    const bool hadFonts = !documentFonts_.empty();
    documentFonts_.clear();
    // The flag follows the counts and the watchers follow the records. The two can differ, because
    // AddFontUse can count a name that has no record in the list.
    if (!useCounts_.empty())
        changed_ = true;
    useCounts_.clear();
    if (hadFonts)
        Changed(FontList::Document);
}

int FontSet::AddFavoriteFont(const FontRecord* record)
{
    if (record == nullptr || IndexOfFace(favorites_, record->GetFaceName()) >= 0)
        return -1;
    favorites_.push_back(CopyOf(*record));
    SortByFaceName(favorites_);
    // The sort may have moved the new record, so its place is looked up by name, which is unique
    // as checked above. Adding "Courier" to "Arial" and "Times" appends at 2 and answers 1.
    const int index = IndexOfFace(favorites_, record->GetFaceName());
    Changed(FontList::Favorites);
    return index;
}

int FontSet::RemoveFavoriteFont(const FontRecord* record)
{
    if (record == nullptr)
        return -1;
    // Matched by name, so the caller may pass a record from any list, even the favourite itself:
    // it is not read again after the erase. The answer is the place the record had before.
    const int index = IndexOfFace(favorites_, record->GetFaceName());
    if (index >= 0) {
        favorites_.erase(favorites_.begin() + index);
        Changed(FontList::Favorites);
    }
    return index;
}

int FontSet::AddRecentFont(const FontRecord* record)
{
    // A font already listed keeps its place; using it again does not bring it to the front.
    if (record == nullptr || IndexOfFace(recent_, record->GetFaceName()) >= 0)
        return -1;
    // Trims before inserting, which is where the extra entry comes from: with a capacity of 20, a
    // list of 20 grows to 21, and the next call cuts it back to 20 and makes it 21 again. A
    // lowered capacity takes effect here too.
    while (std::int32_t(recent_.size()) > recentCapacity_)
        recent_.pop_back();
    recent_.insert(recent_.begin(), CopyOf(*record));
    Changed(FontList::Recent);
    return int(recent_.size()) - 1;
}

void FontSet::AddFontUse(const CQN_WideString& faceName)
{
    // try_emplace leaves an existing count alone, and `inserted` tells a first use from a further
    // one. Repeated uses do not touch the changed flag.
    auto [it, inserted] = useCounts_.try_emplace(faceName, 0);
    ++it->second;
    if (inserted)
        changed_ = true;
}

int FontSet::RemoveFontUse(const CQN_WideString& faceName)
{
    const auto it = useCounts_.find(faceName);
    if (it == useCounts_.end())
        return -1;
    const int remaining = --it->second;
    // The entry goes with its last use, so a name in the map has a count of at least 1. From a
    // count of 2, the calls answer 1, then 0, then -1.
    if (remaining <= 0) {
        useCounts_.erase(it);
        changed_ = true;
    }
    return remaining;
}

int FontSet::GetFontUse(const CQN_WideString& faceName) const
{
    const auto it = useCounts_.find(faceName);
    return it == useCounts_.end() ? 0 : it->second;
}

void FontSet::AddDocumentCopy(const FontRecord& record)
{
    documentFonts_.push_back(CopyOf(record));
    SortByFaceName(documentFonts_);
    Changed(FontList::Document);
}

int FontSet::AddDocumentFont(const FontRecord* record)
{
    if (record == nullptr)
        return -1;
    // The use is counted before the list is searched, so -1 for a font already listed still means
    // one more use, which RemoveDocumentFont has to balance.
    AddFontUse(record->GetFaceName());
    if (IndexOfFace(documentFonts_, record->GetFaceName()) >= 0)
        return -1;
    AddDocumentCopy(*record);
    return IndexOfFace(documentFonts_, record->GetFaceName());
}

int FontSet::RemoveDocumentFont(const FontRecord* record)
{
    if (record == nullptr)
        return -1;
    const int index = IndexOfFace(documentFonts_, record->GetFaceName());
    if (index < 0)
        return -1;
    // Both 0 (last use gone) and -1 (never counted) drop the record. With uses left the record
    // stays, yet the index is answered either way, so callers cannot tell from it whether the list
    // shrank.
    if (RemoveFontUse(record->GetFaceName()) < 1) {
        documentFonts_.erase(documentFonts_.begin() + index);
        Changed(FontList::Document);
    }
    return index;
}

// The pointer belongs to the installed list and dangles once that record is removed, for instance
// by DeleteAllFonts or a duplicate check.
FontRecord* FontSet::FindFontByName(const CQN_WideString& faceName) const
{
    const int index = IndexOfFace(installed_, faceName);
    return index < 0 ? nullptr : installed_[std::size_t(index)].get();
}

FontRecord* FontSet::GetDefaultFont() const
{
    // Arial, else Helvetica; where neither is installed, the freely licensed
    // faces drawn to the same metrics, then a common sans face.
    for (const char* name : {"Arial", "Helvetica", "Liberation Sans", "Nimbus Sans", "DejaVu Sans"})
        if (FontRecord* found = FindFontByName(CQN_WideString(name)))
            return found;
    // In a sorted list this is the alphabetically first font.
    return installed_.empty() ? nullptr : installed_.front().get();
}

const FontRecordList& FontSet::ListFor(FontList list) const
{
    switch (list) {
    case FontList::Favorites: return favorites_;
    case FontList::Document: return documentFonts_;
    case FontList::Recent: return recent_;
    case FontList::Installed: break;
    }
    return installed_;
}

int FontSet::FindFontIndex(const FontRecord& record, FontList list) const
{
    const FontRecordList& fonts = ListFor(list);
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i]->IsSameFont(record))
            return int(i);
    return -1;
}

// Looks for the full name first, then for the family before the first mark. `style` reports what
// the name asks for, even when the record found is itself bold or italic, and is None when nothing
// is found.
FontRecord* FontSet::FindByPostScriptName(const CQN_WideString& name, PostScriptStyle& style) const
{
    style = PostScriptStyle::None;
    // The style after the family: "-Bold", "-BoldOblique", "-BoldMT", or the
    // ",BoldItalic" that TrueType fonts are named with in PDF files.
    const auto styleOf = [](std::u16string_view suffix) {
        // Matches parts of words in any case: "BoldMT" gives Bold, "SemiboldOblique" gives Bold |
        // Italic, that is 1 | 2 = 3.
        CQN_WideString lower(suffix);
        lower.ToLower();
        const std::u16string_view text = lower.View();
        int found = 0;
        if (text.find(u"bold") != std::u16string_view::npos)
            found |= static_cast<int>(PostScriptStyle::Bold);
        if (text.find(u"italic") != std::u16string_view::npos ||
            text.find(u"oblique") != std::u16string_view::npos)
            found |= static_cast<int>(PostScriptStyle::Italic);
        return static_cast<PostScriptStyle>(found);
    };
    const std::u16string_view text = name.View();
    for (const auto& record : installed_) {
        if (record->GetPostScriptName() == name) {
            const auto mark = text.find_last_of(u"-,");
            if (mark != std::u16string_view::npos)
                style = styleOf(text.substr(mark + 1));
            return record.get();
        }
    }
    // "Arial,BoldItalic" looks for the family "Arial". An exact "Arial" ends the search; without
    // one, the first name containing it, such as "ArialMT", is taken.
    const auto mark = text.find_first_of(u"-,");
    if (mark == std::u16string_view::npos)
        return nullptr;
    const std::u16string_view family = text.substr(0, mark);
    // The family's own name first, then any name that holds it.
    FontRecord* found = nullptr;
    for (const auto& record : installed_) {
        const std::u16string_view candidate = record->GetPostScriptName().View();
        if (candidate == family) {
            found = record.get();
            break;
        }
        if (found == nullptr && candidate.find(family) != std::u16string_view::npos)
            found = record.get();
    }
    if (found != nullptr)
        style = styleOf(text.substr(mark + 1));
    return found;
}

bool FontSet::LoadFontFiles(const CQN_FilePath& folder, FontPackageReader* reader)
{
    Log("GetFonts: %s", folder.GetPathUtf8());
    CQN_FilePathList entries;
    // A folder that cannot be listed counts as empty; the sorting and the notice to the watchers
    // still take place.
    if (!folder.ListFolder(entries))
        entries.clear();
    CQN_FilePathList fontFiles;
    for (const CQN_FilePath& entry : entries) {
        if (!entry.IsRegularFile())
            continue;
        if (HasExtension(entry, u"ttf") || HasExtension(entry, u"otf") || HasExtension(entry, u"opf")) {
            fontFiles.push_back(entry);
        } else if (HasExtension(entry, u"veskfont") && reader != nullptr) {
            FontPackageContents contents;
            if (!reader->ReadFontPackage(entry, false, contents))
                continue;
            auto record = std::make_unique<FontRecord>();
            // Added without telling the watchers, because RemoveDuplicateFonts does that once for
            // the whole folder. Packages enter ahead of the folder's font files, so on equal names
            // the package stays.
            if (record->SetPackageFont(entry, contents))
                installed_.push_back(std::move(record));
        }
    }
    RemoveDuplicateFonts(fontFiles);
    return true;
}

// Loads the files before it removes anything, skipping those that fail to load, then cleans up the
// whole installed list, including records from earlier folders.
void FontSet::RemoveDuplicateFonts(const CQN_FilePathList& paths)
{
    for (const CQN_FilePath& path : paths) {
        Log("Found: %s", path.GetPathUtf8());
        auto record = std::make_unique<FontRecord>();
        if (record->LoadFromFile(path))
            installed_.push_back(std::move(record));
    }
    SortByFaceName(installed_);
    // Goes from the end, so an erase leaves the places still to be compared untouched. For A, B,
    // B, B it compares 3 with 2 and erases 3, then 2 with 1 and erases 2, which leaves A and the
    // first B.
    for (std::size_t i = installed_.size(); i > 1; --i) {
        Log("Font: %s", installed_[i - 2]->GetFaceName());
        if (installed_[i - 1]->GetFaceName() == installed_[i - 2]->GetFaceName()) {
            Log("Dup remove: %s", installed_[i - 1]->GetFaceName());
            installed_.erase(installed_.begin() + std::ptrdiff_t(i - 1));
        }
    }
    Changed(FontList::Installed);
}

bool FontSet::SortFonts()
{
    Log("start sort");
    SortByFaceName(installed_);
    Log("remove");
    FontRecordList kept;
    kept.reserve(installed_.size());
    for (auto& record : installed_) {
        // Compares with the last record kept, not with the previous element, whose pointer may
        // have been moved out. The records skipped here are freed when `kept` replaces the list.
        if (!kept.empty() && kept.back()->GetFaceName() == record->GetFaceName()) {
            Log("Remove: %s", record->GetFaceName());
            continue;
        }
        kept.push_back(std::move(record));
    }
    installed_ = std::move(kept);
    Changed(FontList::Installed);
    Log("done");
    return true;
}

namespace {

// Starts as false, so the default scan applies until SetFullFontScan is called. A change affects
// the next enumeration and does not rescan a set already filled.
bool& FullFontScanChoice()
{
    static bool full = false;
    return full;
}

/// One installed face in the set, under the PostScript name given.
void AddInstalledFace(FontSet& set, const platform::SystemFontFace& face, const std::string& postScriptName)
{
    SystemFontSpec spec;
    // The height is the same for each record; weight, slant and name come from the face.
    spec.height = 16;
    spec.weight = face.weight;
    spec.italic = face.italic;
    spec.faceName = CQN_WideString::FromUtf8(face.faceName);
    auto record = std::make_unique<FontRecord>();
    record->SetLogFont(spec);
    record->SetPostScriptName(CQN_WideString::FromUtf8(postScriptName));
    set.AddInstalledFont(std::move(record));
}

/// The full scan: every scalable face, under the PostScript name of the
/// face its family name finds.
void AddEveryScalableFace(FontSet& set, const std::vector<platform::SystemFontFace>& faces)
{
    std::map<std::string, std::string> byFamily;
    for (const platform::SystemFontFace& face : faces) {
        if (!face.scalable) {
            Log("RASTER FONT: %s", face.faceName);
            continue;
        }
        Log("TRUETYPE FONT: %s", face.faceName);
        // The system is asked once per family name, and further faces of that family reuse the
        // answer. If it finds no match, the first face's own PostScript name serves for the whole
        // family.
        auto found = byFamily.find(face.faceName);
        if (found == byFamily.end()) {
            const auto match = platform::MatchSystemFont(face.faceName, 400, false);
            found =
                byFamily.emplace(face.faceName, match ? match->postScriptName : face.postScriptName).first;
        }
        AddInstalledFace(set, face, found->second);
    }
}

} // namespace

void SetFullFontScan(bool full)
{
    FullFontScanChoice() = full;
}

bool FullFontScan()
{
    return FullFontScanChoice();
}

bool EnumerateSystemFonts(FontSet& set)
{
    const std::vector<platform::SystemFontFace> faces = platform::EnumerateSystemFontFaces();
    // False means that the system listed nothing. A list whose faces are all skipped below still
    // answers true.
    if (faces.empty())
        return false;
    if (FullFontScan()) {
        AddEveryScalableFace(set, faces);
        return true;
    }
    for (const platform::SystemFontFace& face : faces) {
        // Bitmap-only fonts cannot be outlined; names starting with '@' are
        // the vertical forms of another face.
        if (!face.scalable) {
            Log("RASTER FONT: %s -> %s", face.faceName, face.fullName);
            continue;
        }
        // The test for an empty name has to come first, as front() on an empty string is
        // undefined.
        if (face.faceName.empty() || face.faceName.front() == '@')
            continue;
        Log("TT FONT: %s -> %s", face.faceName, face.fullName);
        Log("PS: %s", face.postScriptName);
        AddInstalledFace(set, face, face.postScriptName);
    }
    return true;
}

CQN_FilePathList InstallationFontFolders(const CQN_FilePath& resources)
{
    CQN_FilePathList folders;
    // The order matters to LoadInstalledFonts: a single-line font loads first and so wins over an
    // outline font of the same face name.
    for (const char* sub : {"fonts/single-line", "fonts/outline"}) {
        CQN_FilePath folder(resources);
        folder.AppendComponent(sub);
        folders.push_back(folder);
    }
    return folders;
}

void LoadInstalledFonts(FontSet& set, const CQN_FilePathList& installationFolders,
                        const CQN_FilePath& userFontsFolder, FontPackageReader* reader)
{
    // On equal face names the earlier source stays: installation folders, then system fonts, then
    // the user's folder. Clearing the list first frees the old records, so pointers into it must
    // not be kept across this call.
    set.DeleteAllFonts();
    for (const CQN_FilePath& folder : installationFolders)
        set.LoadFontFiles(folder, reader);
    EnumerateSystemFonts(set);
    if (!userFontsFolder.IsEmpty())
        set.LoadFontFiles(userFontsFolder, reader);
    // System faces are appended unsorted, and without a user folder nothing has sorted them or
    // dropped their duplicates yet.
    set.SortFonts();
}
