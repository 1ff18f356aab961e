#pragma once
/// The font lists behind the font menus, the text tools, the font dialogs and
/// the importers: every installed font (installed system fonts and the font
/// files of the program's font folders), the user's favourites, the recently
/// used fonts, and the fonts used by the glyphs of the open documents with a
/// use count per face name. Each list of open documents owns one set; the
/// application's is published through SetProcessFontSet once its installed
/// list is filled.
///
/// Face names compare exactly everywhere, except that sorting ignores the
/// case of A to Z and FindFontIndex asks FontRecord::IsSameFont.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "model/font/FontRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectGroupText;

using FontRecordList = std::vector<std::unique_ptr<FontRecord>>;

/// The lists FindFontIndex searches.
enum class FontList : int { Installed = 0, Favorites = 1, Document = 2, Recent = 3 };

/// One watcher of a font set's lists, told after a list changed. The watch
/// ends when the handle goes, whether the set is still there or not.
class FontListWatch
{
public:
    using Watcher = std::function<void(FontList)>;
    struct Watchers
    {
        std::vector<std::pair<int, Watcher>> entries;
        int lastToken = 0;
    };

    FontListWatch() = default;
    FontListWatch(std::weak_ptr<Watchers> watchers, int token) : watchers_(std::move(watchers)), token_(token)
    {
    }
    ~FontListWatch() { Stop(); }
    FontListWatch(FontListWatch&& other) noexcept { *this = std::move(other); }
    FontListWatch& operator=(FontListWatch&& other) noexcept;
    FontListWatch(const FontListWatch&) = delete;
    FontListWatch& operator=(const FontListWatch&) = delete;
    void Stop();

private:
    std::weak_ptr<Watchers> watchers_;
    int token_ = 0;
};

/// The style a PostScript name asks for, a bit each: Bold | Italic for both.
enum class PostScriptStyle : int { None = 0, Bold = 1, Italic = 2 };

class FontSet
{
public:
    static constexpr std::int32_t kDefaultRecentCapacity = 20;

    FontSet() = default;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    void DeleteAllFonts();
    void ClearDocumentFonts();

    int AddFavoriteFont(const FontRecord* record);
    int RemoveFavoriteFont(const FontRecord* record);
    /// Keeps at most capacity + 1 entries, newest first; answers count - 1.
    int AddRecentFont(const FontRecord* record);
    int AddDocumentFont(const FontRecord* record);
    int RemoveDocumentFont(const FontRecord* record);

    /// The fonts of a text's glyphs enter (or leave) the document fonts.
    void AddTextObjectFonts(const CQN_VeskObjectGroupText& text);
    void RemoveTextObjectFonts(const CQN_VeskObjectGroupText& text);
    /// Walks an object tree for texts, a text on a path counting once.
    void CollectDocumentFonts(const CQN_VeskObject& object);
    void ReleaseDocumentFonts(const CQN_VeskObject& object);

    /// The use count of a face name rises; a new name sets the changed flag.
    void AddFontUse(const CQN_WideString& faceName);
    /// The remaining count, or -1 when the name has none.
    int RemoveFontUse(const CQN_WideString& faceName);
    [[nodiscard]] int GetFontUse(const CQN_WideString& faceName) const;

    [[nodiscard]] FontRecord* FindFontByName(const CQN_WideString& faceName) const;
    /// "Arial", else "Helvetica", else a font with their metrics or a common
    /// sans face, else the first installed font; null for an empty list.
    [[nodiscard]] FontRecord* GetDefaultFont() const;
    [[nodiscard]] int FindFontIndex(const FontRecord& record, FontList list) const;
    [[nodiscard]] FontRecord* FindByPostScriptName(const CQN_WideString& name, PostScriptStyle& style) const;

    /// Adds the font files (".ttf", ".otf", ".opf") and font packages
    /// ("veskfont", through the reader when there is one) of a folder, then
    /// sorts the installed list and drops neighbours of equal face name.
    bool LoadFontFiles(const CQN_FilePath& folder, FontPackageReader* reader);
    void RemoveDuplicateFonts(const CQN_FilePathList& paths);
    /// Sorts by face name ignoring case and keeps one record per face name.
    bool SortFonts();

    /// Appends a record to the installed list (system enumeration, tests).
    void AddInstalledFont(std::unique_ptr<FontRecord> record);

    /// The watcher is called after a list gained, lost or reordered records,
    /// with that list; whoever keeps pointers into the lists reads them anew
    /// then, since records that left are freed.
    [[nodiscard]] FontListWatch WatchLists(FontListWatch::Watcher watcher);

    [[nodiscard]] const FontRecordList& Installed() const { return installed_; }
    [[nodiscard]] const FontRecordList& Favorites() const { return favorites_; }
    [[nodiscard]] const FontRecordList& Recent() const { return recent_; }
    [[nodiscard]] const FontRecordList& DocumentFonts() const { return documentFonts_; }
    [[nodiscard]] bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    void SetRecentCapacity(std::int32_t capacity) { recentCapacity_ = capacity; }

private:
    [[nodiscard]] const FontRecordList& ListFor(FontList list) const;
    void AddDocumentCopy(const FontRecord& record);
    void Changed(FontList list) const;

    FontRecordList installed_;
    FontRecordList favorites_;
    FontRecordList recent_;
    FontRecordList documentFonts_;
    std::map<CQN_WideString, std::int32_t> useCounts_;
    bool changed_ = false;
    std::int32_t recentCapacity_ = kDefaultRecentCapacity;
    std::shared_ptr<FontListWatch::Watchers> watchers_ = std::make_shared<FontListWatch::Watchers>();
};

/// Adds one record per installed scalable face that fontconfig knows, with
/// its PostScript name. False when the system lists no font at all.
/// The default scan names each record by its own face and leaves out the
/// vertical forms ("@" names); the full scan (the option "Use full font
/// scan") keeps every scalable face and names each by its family's regular
/// face, as the scan of older versions did.
bool EnumerateSystemFonts(FontSet& set);

/// The process-wide choice of font scanning for EnumerateSystemFonts.
void SetFullFontScan(bool full);
[[nodiscard]] bool FullFontScan();

/// The program's two installation font folders below its resources folder:
/// its single-line fonts and its outline fonts.
[[nodiscard]] CQN_FilePathList InstallationFontFolders(const CQN_FilePath& resources);

/// Fills the installed list the way the application does at start-up: the
/// installation folders, the installed system fonts, the user's "Fonts"
/// folder (skipped when empty), then SortFonts.
void LoadInstalledFonts(FontSet& set, const CQN_FilePathList& installationFolders,
                        const CQN_FilePath& userFontsFolder, FontPackageReader* reader);

/// The application's font set, or null before its fonts are loaded. A set
/// published with a filling step is filled on the first call here, once.
[[nodiscard]] FontSet* GetProcessFontSet();
void SetProcessFontSet(FontSet* set);
/// Publishes the set, to be filled by `fill` when it is first asked for: a
/// run that never lays out a text never reads the system's fonts.
void SetProcessFontSetFilledOnUse(FontSet* set, std::function<void(FontSet&)> fill);
/// The reader of the font packages that the application's font set lists
/// (it holds the package key), or null outside a run.
[[nodiscard]] FontPackageReader* GetProcessFontPackageReader();
void SetProcessFontPackageReader(FontPackageReader* reader);

/// Orders face names ignoring the case of A to Z, as the font lists sort.
[[nodiscard]] bool FaceNameLess(const CQN_WideString& a, const CQN_WideString& b);
