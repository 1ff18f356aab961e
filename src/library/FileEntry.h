#pragma once
/// The entries of the user's libraries: a file (an SVG design, a project, a
/// content package, a pattern picture) or a folder of entries. The library
/// managers build the trees and own their roots; entries are shared, since
/// the favourites, recent downloads and search results hold entries of
/// other folders, so children are held by `std::shared_ptr` and an entry's
/// parent is the folder that scanned it (borrowed). Interface thread only.
///
/// An entry's design is made when first asked (`GetDesign`) and kept by the
/// entry; callers clone it to place it.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class CQN_VeskObject;
class CQN_VeskDigiFile;
typedef struct _cairo_surface cairo_surface_t;
struct CQN_VeskContentContext;

/// What an entry is. Stored in the library index as its type.
enum class EntryKind : std::int32_t {
    None = 0,
    Folder = 2,
    SvgDesign = 3,
    Project = 4,
    DesignPackage = 5,
    RasterPattern = 10,
    PatternPackage = 11,
    MatPackage = 12,
    MonogramFrame = 13,
    MonogramText = 14,
};

/// What a folder is.
enum class FolderKind : std::int32_t {
    Plain = 0,
    BuiltInLibrary = 1,
    LibraryRoot = 2,      ///< "My Library"
    Favourites = 4,
    SearchResults = 5,
    AccountLibrary = 6,   ///< designs of the online account, as the account lists them
    AccountSubfolder = 7, ///< a folder below an account library
    RecentDownloads = 8,
    Shop = 9,
    Testing = 10,
    Shortcut = 11,
    DesignPackageFolder = 12,
    FontFolder = 14,
    MyPatterns = 15,
    MatTemplates = 17,
    DesignBundle = 19, ///< a bundle file shown as a folder of its packages
    MonogramFrameBundle = 20,
    MonogramTextBundle = 21,
};

/// Flags of `SetPath`.
namespace EntryPathFlags {
inline constexpr unsigned WithDate = 1; ///< also read the file's date and size
inline constexpr unsigned All = 255;
} // namespace EntryPathFlags

/// Flags of `AddChild`, `RemoveChild` and `ClearChildren`.
namespace EntryChildFlags {
inline constexpr unsigned Files = 1;
inline constexpr unsigned Folders = 2;
inline constexpr unsigned Both = 3;
/// `AddChild`: the child keeps the parent it has (a container's children).
inline constexpr unsigned KeepParent = 2;
/// `RemoveChild`: the child forgets this folder as its parent.
inline constexpr unsigned ForgetParent = 1;
} // namespace EntryChildFlags

class CQN_VeskFileEntry : public std::enable_shared_from_this<CQN_VeskFileEntry>
{
public:
    explicit CQN_VeskFileEntry(EntryKind entryKind);
    virtual ~CQN_VeskFileEntry();
    CQN_VeskFileEntry(const CQN_VeskFileEntry&) = delete;
    CQN_VeskFileEntry& operator=(const CQN_VeskFileEntry&) = delete;

    /// Sets path, name, lower-case extension and title (the name without its
    /// extension); with `WithDate` also the file's date text, time and size.
    /// False for an empty path.
    virtual bool SetPath(const CQN_FilePath& path, unsigned flags);
    /// The file's time (seconds since 1970) and size as `WithDate` reads them.
    void SetFileDate(std::int64_t modifiedTime, std::int64_t size);
    /// Reads the entry's own description from its file (title, artist,
    /// category, description, keywords); false when the file is not one of
    /// its kind. Files without a description of their own (pictures,
    /// projects) keep the title of their name.
    virtual bool ReadFileMetadata() { return true; }
    /// Writes the entry's description into a copy of its file at target;
    /// the base answers false. (The name is the library's: for SVG entries
    /// it writes.)
    virtual bool ReadMetadata(const CQN_FilePath& target);
    /// The fields (not the children, parent or design) of another entry.
    virtual void CopyFrom(const CQN_VeskFileEntry& other);
    [[nodiscard]] virtual bool IsLoaded() const { return design_ != nullptr; }
    /// Makes the design; true when one is held afterwards.
    virtual bool Load(const CQN_VeskContentContext* context);
    virtual bool Unload();
    /// Folders whose children belong to other folders.
    [[nodiscard]] virtual bool IsContainer() const;
    [[nodiscard]] virtual std::uint32_t GetFileId() const { return fileId; }
    /// The design, made on the first call with a context; null when it
    /// cannot be made. The entry keeps it.
    CQN_VeskObject* GetDesign(const CQN_VeskContentContext* context);
    /// A package inside a bundle file: it shares the file's path with the
    /// bundle's other packages.
    [[nodiscard]] virtual bool IsBundlePart() const { return false; }
    /// The project file of a project entry; empty for other entries.
    [[nodiscard]] virtual CQN_FilePath GetProjectPath() const { return {}; }
    /// The bytes of the entry's thumbnail picture (PNG or JPEG) where the
    /// file carries one; nothing otherwise.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> ReadThumbnailBytes() const
    {
        return std::nullopt;
    }
    /// The entry's thumbnail fitted into an edge x edge square, its aspect
    /// kept and centred: the picture its file carries, else its design drawn
    /// as the file previews draw it (a design made only for this is let go
    /// again). A new surface the caller destroys; null when there is neither.
    [[nodiscard]] virtual cairo_surface_t* CreateThumbnailBitmap(const CQN_VeskContentContext* context,
                                                                 int edge);

    // --- children ----------------------------------------------------------------------------
    /// Appends the child; false for null, the entry itself, or a path already
    /// among the children. The child takes this folder as parent unless
    /// `KeepParent` is given.
    bool AddChild(const std::shared_ptr<CQN_VeskFileEntry>& child, unsigned flags = 0);
    /// False when it is not a child.
    bool RemoveChild(const CQN_VeskFileEntry* child, unsigned flags = EntryChildFlags::ForgetParent);
    /// Removes the files (1), the folders (2) or both (3).
    void ClearChildren(unsigned flags);
    [[nodiscard]] const std::vector<std::shared_ptr<CQN_VeskFileEntry>>& Children() const { return children_; }
    [[nodiscard]] CQN_VeskFileEntry* FindChildByPath(const CQN_FilePath& path) const;
    /// The folder among the children (and theirs, depth first) with that path.
    [[nodiscard]] CQN_VeskFileEntry* FindFolderByPath(const CQN_FilePath& path);
    /// The topmost folder above this entry (the entry itself without a parent).
    [[nodiscard]] CQN_VeskFileEntry* GetRoot();
    /// Files among the children, and those of sub-folders when recursive.
    [[nodiscard]] int CountFiles(bool recursive) const;
    /// Folders of entries; a font row (folder kind 14) stands for one file.
    [[nodiscard]] bool IsFolder() const
    {
        return kind == EntryKind::Folder && folderKind != FolderKind::FontFolder;
    }

    void ClearKeywords() { keywords.clear(); }
    /// Empty texts are not added.
    void AddKeyword(const CQN_WideString& keyword);
    /// The keywords as the index keeps them: joined by ", ".
    [[nodiscard]] CQN_WideString KeywordText() const;
    void SetKeywordText(const CQN_WideString& text);

    EntryKind kind;
    FolderKind folderKind = FolderKind::Plain;
    CQN_FilePath path;
    CQN_WideString name;
    std::string type; ///< the lower-case extension
    CQN_WideString title, artist, category, description;
    std::vector<CQN_WideString> keywords;
    CQN_WideString dateText;
    std::int64_t modified = 0; ///< seconds since 1970
    std::int64_t fileSize = 0;
    std::uint32_t fileId = 0;
    bool packageFlag = false;
    bool canDelete = true;
    bool hasSize = false;
    double width = 0, height = 0; ///< inches, with hasSize
    std::int32_t priceHundredths = 0;
    CQN_VeskFileEntry* parent = nullptr;

protected:
    /// Makes the design of the entry; the base makes none.
    virtual std::unique_ptr<CQN_VeskObject> MakeDesign(const CQN_VeskContentContext* context);

    std::unique_ptr<CQN_VeskObject> design_;

private:
    /// A child about to take a new path (a renamed folder) is known by it
    /// from then on, and its old path is free for another child.
    void RekeyChild(const CQN_VeskFileEntry& child, const CQN_FilePath& newPath);

    std::vector<std::shared_ptr<CQN_VeskFileEntry>> children_;
    /// The paths of the children, for the check of AddChild.
    std::unordered_set<std::string> childPaths_;
};

using EntryPtr = std::shared_ptr<CQN_VeskFileEntry>;

class CQN_VeskFileEntryFolder : public CQN_VeskFileEntry
{
public:
    explicit CQN_VeskFileEntryFolder(const CQN_WideString& folderName = {}, FolderKind folder = FolderKind::Plain)
        : CQN_VeskFileEntry(EntryKind::Folder)
    {
        name = folderName;
        title = folderName;
        folderKind = folder;
    }
};

class CQN_VeskFileEntryFolderFavorites : public CQN_VeskFileEntryFolder
{
public:
    CQN_VeskFileEntryFolderFavorites() : CQN_VeskFileEntryFolder(CQN_WideString("Favorites"), FolderKind::Favourites) {}
};

/// The built-in library of shipped designs ("Library").
class CQN_VeskFileEntryFolderVeskLibrary : public CQN_VeskFileEntryFolder
{
public:
    CQN_VeskFileEntryFolderVeskLibrary()
        : CQN_VeskFileEntryFolder(CQN_WideString("Library"), FolderKind::BuiltInLibrary)
    {
        canDelete = false;
    }
};

/// A folder reached through a symbolic link in a library folder: `path` is
/// the target, `shortcutPath` the link.
class CQN_VeskFileEntryFolderShortcut : public CQN_VeskFileEntryFolder
{
public:
    CQN_VeskFileEntryFolderShortcut() : CQN_VeskFileEntryFolder({}, FolderKind::Shortcut) {}
    CQN_FilePath shortcutPath;
};

/// An SVG design; its description lives in the file's `vesk_meta` element.
class CQN_VeskFileEntrySvg : public CQN_VeskFileEntry
{
public:
    CQN_VeskFileEntrySvg() : CQN_VeskFileEntry(EntryKind::SvgDesign) {}
    bool ReadFileMetadata() override;
    /// Reads the entry's SVG file, replaces its `vesk_meta` element with the
    /// entry's description and writes the whole document to target, creating
    /// or replacing it; the drawing is unchanged. True on success.
    bool ReadMetadata(const CQN_FilePath& target) override;

protected:
    std::unique_ptr<CQN_VeskObject> MakeDesign(const CQN_VeskContentContext* context) override;
};

/// A project file. Its title is the one its notes give, else its name; its
/// help (a text or attached pages) stays in the file until it is shown.
class CQN_VeskFileEntryProject : public CQN_VeskFileEntry
{
public:
    CQN_VeskFileEntryProject() : CQN_VeskFileEntry(EntryKind::Project) {}
    /// False when the file is no project the program opens.
    bool ReadFileMetadata() override;
    [[nodiscard]] CQN_FilePath GetProjectPath() const override { return path; }
    /// The preview picture the project file carries, as PNG bytes.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadThumbnailBytes() const override;
    /// Whether the project's notes say it carries help; read from the file
    /// each time, since entries listed from the index were not read.
    [[nodiscard]] bool HasHelp() const;
    /// Unpacks the project's help into the folder, which is emptied first,
    /// and answers the page to show: the page made from a help text, headed
    /// by the entry's title, or the index page among the attached files
    /// (else the first page among them). Empty when there is no page.
    [[nodiscard]] CQN_FilePath ExtractHelp(const CQN_FilePath& folder) const;
};

/// An entry made from a content package (design, pattern, mat template).
class CQN_VeskFileEntryVesk : public CQN_VeskFileEntry
{
public:
    explicit CQN_VeskFileEntryVesk(EntryKind kind = EntryKind::DesignPackage);
    ~CQN_VeskFileEntryVesk() override;
    bool ReadFileMetadata() override;
    void CopyFrom(const CQN_VeskFileEntry& other) override;
    [[nodiscard]] std::uint32_t GetFileId() const override;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadThumbnailBytes() const override;
    /// Takes a package that has been read: header texts, keywords, file id
    /// and package flag become the entry's. False without a header.
    bool AdoptPackage(std::unique_ptr<CQN_VeskDigiFile> package);
    /// As AdoptPackage for a package inside a bundle at `bundlePath`.
    bool SetFromPackage(std::unique_ptr<CQN_VeskDigiFile> package, const CQN_FilePath& bundlePath,
                        std::uint32_t offset, std::uint32_t length);
    [[nodiscard]] const CQN_VeskDigiFile* GetPackage() const { return package_.get(); }
    /// A pattern package's picture (PNG bytes) from its sealed contents;
    /// nothing when it does not open with the context.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> TakePngImage(const CQN_VeskContentContext& context);

protected:
    std::unique_ptr<CQN_VeskObject> MakeDesign(const CQN_VeskContentContext* context) override;

private:
    std::unique_ptr<CQN_VeskDigiFile> package_;
    bool bundlePart_ = false;
    std::uint32_t offset_ = 0, length_ = 0;
};

/// A raster picture used as a pattern fill.
class CQN_VeskFileEntryPattern : public CQN_VeskFileEntry
{
public:
    CQN_VeskFileEntryPattern() : CQN_VeskFileEntry(EntryKind::RasterPattern) {}
    /// Fails (false) when the file is not a readable picture.
    bool SetPath(const CQN_FilePath& path, unsigned flags) override;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadThumbnailBytes() const override;
    /// The picture file's bytes, for the pattern fill; nothing when unreadable.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> TakeImage() const { return ReadThumbnailBytes(); }
};

/// A pattern package entry.
using CQN_VeskFileEntryVeskPattern = CQN_VeskFileEntryVesk;

/// The current selection of a library view: ordered, no entry twice.
class CQN_VeskFileEntrySelection
{
public:
    int index = -1;
    void Add(const EntryPtr& entry);
    void Remove(const CQN_VeskFileEntry* entry);
    void Clear() { entries_.clear(); index = -1; }
    [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const std::vector<EntryPtr>& Entries() const { return entries_; }

private:
    std::vector<EntryPtr> entries_;
};

/// What the library browser hands the main window when entries are dropped
/// on the mat.
struct CQN_VeskLibraryDrop
{
    static constexpr int kEntries = 1;
    int kind = kEntries;
    std::vector<EntryPtr> entries;
};

/// A cairo image of a PNG, JPEG, BMP or GIF picture held in memory; null for
/// anything else. The caller destroys it.
[[nodiscard]] cairo_surface_t* DecodeThumbnailPicture(const std::vector<std::uint8_t>& bytes);

/// The entry kind a file's extension makes in a library, or None.
[[nodiscard]] EntryKind EntryKindForExtension(const std::string& lowerExtension);
/// A new entry of the class for that kind (not yet given a path).
[[nodiscard]] EntryPtr NewEntryOfKind(EntryKind kind);
/// The extension of a path in lower case, without the dot.
[[nodiscard]] std::string LowerExtensionOf(const CQN_FilePath& path);
