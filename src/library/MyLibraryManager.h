#pragma once
/// The library managers: one per kind of library item (designs, fonts,
/// projects, patterns, mat templates; the monogram libraries build on the
/// same base). A manager owns its tree of folder entries below a root, its
/// favourites database, and uses the kind's index of the library database
/// list to know files it has already read: a folder shown again reads the
/// description of no file whose date and size are unchanged.
///
/// Managers take the program's folders, the index list and the content
/// context; the main window owns them and opens them at start-up. Interface
/// thread only.

#include "foundation/files/AppFolders.h"
#include "library/FileEntry.h"
#include "library/LibraryIndex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CQN_VeskContentContext;
class FontSet;

/// The kind a manager answers through `GetKind`.
enum class LibraryKind : std::int32_t {
    Designs = 0,
    Fonts = 1,
    Projects = 2,
    Patterns = 3,
    MatTemplates = 4,
    Monograms = 5,
};

/// Flags of `AddFolder`.
namespace LibraryAddFolderFlags {
inline constexpr unsigned UnderMyLibrary = 1; ///< a top folder of the user's own library
} // namespace LibraryAddFolderFlags

class CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager(LibraryKind kind, LibraryIndexKind indexKind, std::string favouritesName,
                             const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                             const CQN_VeskContentContext& content);
    virtual ~CQN_VeskMyLibraryManager();
    CQN_VeskMyLibraryManager(const CQN_VeskMyLibraryManager&) = delete;
    CQN_VeskMyLibraryManager& operator=(const CQN_VeskMyLibraryManager&) = delete;

    /// Opens the favourites database and builds the standard folders with
    /// their favourites and recent downloads. False when a database fails.
    [[nodiscard]] virtual bool Open();
    [[nodiscard]] LibraryKind GetKind() const { return kind_; }
    [[nodiscard]] CQN_VeskFileEntryFolder& GetRoot() { return *root_; }
    [[nodiscard]] CQN_LibraryIndex& GetIndex() { return indexes_.Get(indexKind_); }
    [[nodiscard]] LibraryFavoritesDb& GetFavoritesDb() { return favourites_; }
    [[nodiscard]] const CQN_VeskContentContext& GetContentContext() const { return content_; }
    [[nodiscard]] const CQN_AppFolders& GetFolders() const { return folders_; }

    /// Builds the kind's standard folders under the root, anew.
    virtual bool RebuildStandardFolders() = 0;
    bool LoadStandardFolders() { return RebuildStandardFolders(); }

    /// The entries of the files directly in the folder at path, added to the
    /// folder (its files cleared first). Descriptions come from the index
    /// where the file's date and size match; the others are read and indexed
    /// in one transaction. False when the path is not a folder.
    bool LoadFolder(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder);
    bool LoadFolderFiles(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder)
    {
        return LoadFolder(folderPath, folder);
    }
    bool ScanFolderIntoEntries(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder)
    {
        return LoadFolder(folderPath, folder);
    }
    /// A folder entry per sub-folder and per link to an existing folder, in
    /// name order, each filled in turn; false when the path does not exist.
    bool LoadSubfolders(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder);
    /// The sub-folders and links to folders in the folder at path, as
    /// LoadSubfolders lists them (a link by its own path), in that order.
    [[nodiscard]] static std::vector<CQN_FilePath> SubfolderPaths(const CQN_FilePath& folderPath);
    /// The entry of one listed sub-folder of the parent, filled as
    /// LoadSubfolders fills it; null when it is no folder (any more).
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryFolder> LoadSubfolder(const CQN_FilePath& listedPath,
                                                                        const CQN_VeskFileEntry& parent);
    /// A new entry for one library file, read and indexed; null when the
    /// file is not of this library or cannot be read.
    [[nodiscard]] EntryPtr LoadFile(const CQN_FilePath& filePath);
    /// Adds a folder (made when missing) to the library and shows its files.
    bool AddFolder(const CQN_FilePath& folderPath, unsigned flags);
    /// Takes the entry off its folder, the favourites and the index; the
    /// file stays.
    bool RemoveEntry(CQN_VeskFileEntry& entry);

    bool LoadFavorites();
    bool LoadRecentDownloads();
    bool AddFavorite(const EntryPtr& entry);
    bool RemoveFavorite(const CQN_VeskFileEntry& entry);
    /// Records a file saved into the library by a download: recent
    /// downloads, its download folder's entries and the index.
    bool RecordDownload(const CQN_FilePath& filePath);
    /// Writes the entry's description into its index row.
    bool UpdateIndexEntry(const CQN_VeskFileEntry& entry);
    /// Removes favourites and recent downloads and index rows of files that
    /// are gone.
    bool Prune();

    /// A new result folder of the indexed entries whose title or keywords
    /// hold the text, title matches first. Each hit is the entry of the
    /// library's folders for its path, made there when no folder shows it.
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryFolder> SearchLibraryIndex(const CQN_WideString& text);
    [[nodiscard]] CQN_VeskFileEntryFolder* GetFavoritesFolder() const { return favouritesFolder_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetRecentDownloadsFolder() const { return recentFolder_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetTestingFolder() const { return testingFolder_.get(); }
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryFolder> GetSearchFolder() const { return searchFolder_; }
    /// The entry of the library with that path, or null.
    [[nodiscard]] EntryPtr FindEntry(const CQN_FilePath& filePath);

    /// Whether the library takes files with this lower-case extension.
    [[nodiscard]] virtual bool Accepts(const std::string& extension) const = 0;
    /// The folder that downloads of this kind go to.
    [[nodiscard]] virtual CQN_FilePath DownloadFolder() const = 0;
    /// Builds the folder of kind Testing over "dtest" in the run's temporary
    /// area, when it holds files: "Testing", in the pattern library
    /// "** Testing **".
    bool LoadTestingFolder();
    bool BuildTestingFolder() { return LoadTestingFolder(); }

    /// How many files had their description read from the file (not the
    /// index) since the manager was made.
    [[nodiscard]] std::uint64_t ParseCount() const { return parses_; }

protected:
    /// A folder entry made, filled and added under the parent.
    std::shared_ptr<CQN_VeskFileEntryFolder> AddStandardFolder(CQN_VeskFileEntry& parent, const CQN_WideString& name,
                                                               const CQN_FilePath& folderPath, FolderKind kind,
                                                               bool withSubfolders);
    void ResetRoot();
    /// The entry for a file of this library, not yet read.
    [[nodiscard]] virtual EntryPtr NewEntry(const CQN_FilePath& filePath) const;

    std::shared_ptr<CQN_VeskFileEntryFolder> favouritesFolder_;
    std::shared_ptr<CQN_VeskFileEntryFolder> recentFolder_;
    std::shared_ptr<CQN_VeskFileEntryFolder> testingFolder_;
    std::shared_ptr<CQN_VeskFileEntryFolder> searchFolder_;

private:
    EntryPtr EntryFromRow(const CQN_FilePath& filePath, const LibraryIndexRow& row) const;
    /// The description an index row keeps, given to the entry.
    static void ApplyRow(CQN_VeskFileEntry& entry, const LibraryIndexRow& row);
    bool ReadAndIndex(CQN_VeskFileEntry& entry);
    /// The entries of the paths, shared with their folders, in the container.
    void FillContainer(CQN_VeskFileEntry& container, const std::vector<std::string>& paths);

    LibraryKind kind_;
    LibraryIndexKind indexKind_;
    std::string favouritesName_;
    const CQN_AppFolders& folders_;
    LibraryDatabaseList& indexes_;
    const CQN_VeskContentContext& content_;
    LibraryFavoritesDb favourites_;
    std::shared_ptr<CQN_VeskFileEntryFolder> root_;
    /// The file entries this library has shown, by path: a folder shown
    /// again takes the unchanged ones as they are.
    std::unordered_map<std::string, std::weak_ptr<CQN_VeskFileEntry>> made_;
    std::uint64_t parses_ = 0;
};

/// Designs: favourites, the built-in "Library" with its "Basic Shapes",
/// "My Library" over My Designs, the two shop folders, recent downloads.
class CQN_VeskMyLibraryManager_MyLibrary : public CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager_MyLibrary(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                       const CQN_VeskContentContext& content);
    bool RebuildStandardFolders() override;
    [[nodiscard]] bool Accepts(const std::string& extension) const override;
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return GetFolders().Get(AppFolder::DesignDownloads); }

    [[nodiscard]] CQN_VeskFileEntryFolder* GetDefaultFolder() const { return defaultFolder_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetBuiltInFolder() const { return builtIn_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetMyLibraryFolder() const { return myLibrary_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetShopFolder(int which) const { return shops_[which == 0 ? 0 : 1].get(); }

private:
    std::shared_ptr<CQN_VeskFileEntryFolder> defaultFolder_, builtIn_, myLibrary_, shops_[2];
};

/// Projects: favourites, My Projects, the shapes projects, recent downloads.
class CQN_VeskMyLibraryManager_Projects : public CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager_Projects(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                      const CQN_VeskContentContext& content);
    bool RebuildStandardFolders() override;
    [[nodiscard]] bool Accepts(const std::string& extension) const override;
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return GetFolders().Get(AppFolder::ProjectDownloads); }
    bool ScanProjectFolder(const CQN_FilePath& folderPath, CQN_VeskFileEntry& folder)
    {
        return LoadFolder(folderPath, folder);
    }
};

/// Patterns: favourites, the built-in "Patterns", "My Patterns" with its
/// sub-folders, recent downloads.
class CQN_VeskMyLibraryManager_Patterns : public CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager_Patterns(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                      const CQN_VeskContentContext& content);
    bool RebuildStandardFolders() override;
    [[nodiscard]] bool Accepts(const std::string& extension) const override;
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return GetFolders().Get(AppFolder::PatternDownloads); }
};

/// Mat templates: the shipped templates and My Mats.
class CQN_VeskMyLibraryManager_Canvas : public CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager_Canvas(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                    const CQN_VeskContentContext& content);
    bool RebuildStandardFolders() override;
    [[nodiscard]] bool Accepts(const std::string& extension) const override;
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return GetFolders().Get(AppFolder::Mats); }
};

/// Fonts: the font packages and files of My Fonts and Font Downloads, and a
/// "System Fonts" folder that the font views fill from the installed fonts.
class CQN_VeskMyLibraryManager_Fonts : public CQN_VeskMyLibraryManager
{
public:
    CQN_VeskMyLibraryManager_Fonts(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                   const CQN_VeskContentContext& content);
    bool RebuildStandardFolders() override;
    [[nodiscard]] bool Accepts(const std::string& extension) const override;
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return GetFolders().Get(AppFolder::FontDownloads); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetSystemFontsFolder() const { return systemFonts_.get(); }
    /// Fills "System Fonts" with a font row (folder kind 14) per installed
    /// system font of the set, by name; answers their number.
    int LoadSystemFonts(const FontSet& fonts);

protected:
    [[nodiscard]] EntryPtr NewEntry(const CQN_FilePath& filePath) const override;

private:
    std::shared_ptr<CQN_VeskFileEntryFolder> systemFonts_;
};
