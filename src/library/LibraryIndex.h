#pragma once
/// The library's SQLite databases: one index per kind of library item (a
/// `files` table of the indexed entries, in "<name>.dat" in the data folder)
/// and one favourites database per library ("<name>.fav", tables
/// `favorites` and `recent_downloads`). Every value reaches SQL as a bound
/// parameter. Each database belongs to the thread that opened it (the
/// interface thread); the download manager posts its records there.
///
/// `LibraryDatabaseList` is the process-wide list of the seven indexes,
/// created at start-up (`CreateLibraryDatabaseList`) and found by
/// `GetLibraryDatabaseList`.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class CQN_VeskFileEntry;

/// The row of an indexed entry.
struct LibraryIndexRow
{
    CQN_WideString fname;
    std::string path;
    std::uint32_t flags = 0;
    std::uint32_t fileId = 0;
    CQN_WideString title, category, keywords, artist, description;
    std::int32_t type = 0; ///< the entry kind
    std::int64_t modified = 0;
    std::int64_t size = 0;
};

/// Bits of a row's flags.
namespace LibraryIndexFlags {
inline constexpr std::uint32_t Package = 1;        ///< the entry's package flag
inline constexpr std::uint32_t SecondVersion = 2;  ///< a design package of the second version
} // namespace LibraryIndexFlags

/// The index kinds of the library database list, in list order.
enum class LibraryIndexKind : int {
    Designs = 0,
    Fonts = 1,
    Projects = 2,
    Patterns = 3,
    MatTemplates = 4,
    MonogramFrames = 5,
    MonogramTexts = 6,
};
inline constexpr int kLibraryIndexCount = 7;

class CQN_LibraryIndex
{
public:
    CQN_LibraryIndex() = default;
    ~CQN_LibraryIndex();
    CQN_LibraryIndex(const CQN_LibraryIndex&) = delete;
    CQN_LibraryIndex& operator=(const CQN_LibraryIndex&) = delete;

    /// Opens or creates "<name>.dat" in the folder (WAL journal) and its
    /// files table. False when the database cannot be opened or made.
    [[nodiscard]] bool Open(const CQN_FilePath& folder, const std::string& name);
    void Close();
    [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }
    [[nodiscard]] const CQN_FilePath& GetFilePath() const { return file_; }

    /// Inserts or replaces the entry's row. Rows are keyed by path and file
    /// id: each package of a bundle file has its own, a file has one.
    [[nodiscard]] bool AddEntry(const CQN_VeskFileEntry& entry, std::uint32_t flags);
    /// A bundle part's row joins the other parts' rows of its file; any
    /// other row replaces those of its path.
    [[nodiscard]] bool AddRow(const LibraryIndexRow& row, bool bundlePart = false);
    /// Writes the entry's title, category and keywords into its row; false
    /// when there is no row of that path and file id.
    [[nodiscard]] bool UpdateEntry(const CQN_VeskFileEntry& entry);
    [[nodiscard]] std::optional<LibraryIndexRow> Find(const std::string& path) const;
    /// The rows of the files directly inside a folder, by path.
    [[nodiscard]] bool RowsInFolder(const std::string& folder, std::vector<LibraryIndexRow>& rows) const;
    /// Rows whose title or keywords contain the text (ignoring ASCII case),
    /// title matches first, each group by title.
    [[nodiscard]] bool Search(const CQN_WideString& text, std::vector<LibraryIndexRow>& rows) const;
    /// Appends the file ids (non-zero) of the rows of the entry kinds given
    /// (all kinds when empty), and of one package version when asked.
    [[nodiscard]] bool ListFileIds(std::vector<std::uint32_t>& ids, const std::vector<std::int32_t>& types = {},
                                   std::optional<bool> secondVersion = std::nullopt) const;
    /// Removes the rows whose file is gone.
    [[nodiscard]] bool Prune();
    [[nodiscard]] bool Remove(const std::string& path);
    /// Empties the files table.
    [[nodiscard]] bool Clear();
    [[nodiscard]] int Count() const;

    /// Runs the work in one transaction (nested calls join the outer one).
    [[nodiscard]] bool InTransaction(const std::function<bool()>& work);

private:
    /// The number of columns of the files table's key.
    [[nodiscard]] int KeyColumns() const;

    sqlite3* db_ = nullptr;
    CQN_FilePath file_;
    int transactionDepth_ = 0;
};

/// One library's favourites and recent downloads.
class LibraryFavoritesDb
{
public:
    LibraryFavoritesDb() = default;
    ~LibraryFavoritesDb();
    LibraryFavoritesDb(const LibraryFavoritesDb&) = delete;
    LibraryFavoritesDb& operator=(const LibraryFavoritesDb&) = delete;

    /// Opens or creates "<name>.fav" in the folder.
    [[nodiscard]] bool Open(const CQN_FilePath& folder, const std::string& name);
    void Close();
    [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }

    [[nodiscard]] bool AddFavorite(const std::string& path);
    [[nodiscard]] bool RemoveFavorite(const std::string& path);
    [[nodiscard]] bool ListFavorites(std::vector<std::string>& paths) const;
    /// Records a download (newest first in the list).
    [[nodiscard]] bool AddRecentDownload(const std::string& path, std::uint32_t fileId);
    [[nodiscard]] bool ListRecentDownloads(std::vector<std::string>& paths) const;
    /// Removes the rows of both tables whose file is gone.
    [[nodiscard]] bool Prune();

private:
    sqlite3* db_ = nullptr;
    std::int64_t sequence_ = 0;
};

/// A connection held open on "<name>.dat" in a folder that nothing reads
/// through; the monogram libraries each keep one beside their index. The file
/// may be one that another connection of the program has open as well.
class LibraryHeldConnection
{
public:
    LibraryHeldConnection() = default;
    ~LibraryHeldConnection();
    LibraryHeldConnection(const LibraryHeldConnection&) = delete;
    LibraryHeldConnection& operator=(const LibraryHeldConnection&) = delete;

    /// Opens "<name>.dat" in the folder, creating it when missing, and
    /// switches a file that was there before to the WAL journal. Nothing
    /// when already open. True when open.
    bool Open(const CQN_FilePath& folder, const std::string& name);
    void Close();
    [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

class LibraryDatabaseList
{
public:
    /// Opens the seven indexes in the folder; true when all opened.
    [[nodiscard]] bool OpenAll(const CQN_FilePath& folder);
    void CloseAll();
    [[nodiscard]] CQN_LibraryIndex& Get(LibraryIndexKind kind) { return indexes_[static_cast<int>(kind)]; }
    /// The index file name (without ".dat") of a kind.
    [[nodiscard]] static std::string IndexName(LibraryIndexKind kind);

    /// Removes missing files' rows of the kinds named by the index bits
    /// (LibraryIndexBits), in the order 0x10, 1, 2, 4, 8; stops at the
    /// first failure.
    [[nodiscard]] bool Prune(std::uint32_t kinds);
    [[nodiscard]] bool PruneProjects() { return Get(LibraryIndexKind::Projects).Prune(); }
    /// Empties the list, then appends the file ids of each requested kind.
    [[nodiscard]] bool ListFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds);
    [[nodiscard]] bool ListProjectFileIds(std::vector<std::uint32_t>& ids);

private:
    CQN_LibraryIndex indexes_[kLibraryIndexCount];
};

/// The kinds word of index upkeep and of synchronising.
namespace LibraryIndexBits {
inline constexpr std::uint32_t Designs = 0x1;
inline constexpr std::uint32_t Fonts = 0x2;
inline constexpr std::uint32_t Patterns = 0x4;
inline constexpr std::uint32_t PatternsOther = 0x8; ///< kept in the pattern index; names no item type
inline constexpr std::uint32_t DesignsSecond = 0x10;
inline constexpr std::uint32_t Projects = 0x20;
} // namespace LibraryIndexBits

/// The process-wide list (id 0): created once, found afterwards.
LibraryDatabaseList* CreateLibraryDatabaseList();
LibraryDatabaseList* GetLibraryDatabaseList();
/// Forgets the process-wide list (tests, and the end of the program).
void DestroyLibraryDatabaseList();

// The index operations as the library views call them.
[[nodiscard]] bool OpenLibraryIndex(CQN_LibraryIndex& index, const CQN_FilePath& folder, const std::string& name);
[[nodiscard]] bool AddLibraryIndexEntry(CQN_LibraryIndex& index, const CQN_VeskFileEntry& entry, std::uint32_t flags);
[[nodiscard]] bool UpdateLibraryIndexEntry(CQN_LibraryIndex& index, const CQN_VeskFileEntry& entry);
[[nodiscard]] std::optional<LibraryIndexRow> FindLibraryIndexEntry(const CQN_LibraryIndex& index, const CQN_FilePath& path);
[[nodiscard]] bool ClearLibraryIndex(CQN_LibraryIndex& index);
/// Appends the ids of the indexed files of the kinds (1 designs, 2 fonts,
/// 4 patterns) from the process-wide list.
[[nodiscard]] bool ListLibraryFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds);
