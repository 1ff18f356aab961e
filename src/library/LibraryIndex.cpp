/*
 * Keeps records of library files in SQLite databases: one index per kind of item, and a store of
 * favourites and recent downloads. Queries that take values or give results go through Statement;
 * schema and transaction commands go through Exec. Open must come first: on a closed database a
 * Statement holds no handle and its steps report an error, so the methods built on it fail.
 * LibraryDatabaseList owns the indexes and turns a word of kind bits into calls on them, and the
 * free functions at the end forward to an index or to the single process-wide list.
 */
#include "library/LibraryIndex.h"

#include "library/FileEntry.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace {

/// A prepared statement that finalises itself.
class Statement
{
public:
    // Takes a null database too, which leaves stmt_ null just as a failed prepare does. Bind then
    // does nothing and Step gives SQLITE_ERROR, so callers need to check only the final result.
    Statement(sqlite3* db, const char* sql)
    {
        if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    // Finalising null does nothing, so a failed prepare needs no special case. The database cannot
    // be closed while a statement is alive, which is why the methods below keep theirs local.
    ~Statement() { sqlite3_finalize(stmt_); }
    // Two copies would finalise the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool Ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. The wide-string overload passes a
        // temporary that is gone before Step runs, so a pointer to it must not be kept. An empty
        // string is stored as empty text, not as NULL.
        if (stmt_ != nullptr)
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, const CQN_WideString& text) { return Bind(index, text.ToUtf8String()); }
    Statement& Bind(int index, std::int64_t value)
    {
        if (stmt_ != nullptr)
            sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    /// One step: SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return stmt_ != nullptr ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // True only when the first step finishes the statement, so it suits INSERT, UPDATE and DELETE;
    // a SELECT that yields a row gives false. A DELETE that matches nothing still counts as
    // success.
    [[nodiscard]] bool Run() { return Step() == SQLITE_DONE; }
    void Reset()
    {
        // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise a
        // parameter left unbound in the next run would reuse the old value.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    [[nodiscard]] std::string Text(int column) const
    {
        // The text is fetched before its length is asked for, because sqlite3_column_bytes then
        // reports the size of the UTF-8 form just produced. A NULL column becomes an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                               : std::string();
    }
    [[nodiscard]] std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs all the statements in the text, which Statement cannot do: a prepare compiles just the
// first one. The index schema relies on this for its CREATE TABLE and CREATE INDEX.
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3* OpenDatabase(const CQN_FilePath& file, const char* schema)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed to
        // free it.
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first commands, since the journal switch and the schema can already meet
    // another connection's lock. They then retry for up to 2000 ms before failing.
    sqlite3_busy_timeout(db, 2000);
    // The schema runs at each opening, so its statements must leave existing tables alone, hence
    // their IF NOT EXISTS.
    if (!Exec(db, "PRAGMA journal_mode=WAL;") || !Exec(db, schema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// ReadRow fetches these by position, counting from 0: fname is 0, modified is 10, size is 11. A
// change of order or a new column here must be matched there.
constexpr const char* kRowColumns =
    "fname, path, flags, file_id, title, category, keywords, type, artist, description, modified, size";

LibraryIndexRow ReadRow(const Statement& s)
{
    LibraryIndexRow row;
    row.fname = CQN_WideString::FromUtf8(s.Text(0));
    row.path = s.Text(1);
    // Flags and ids are stored as 64-bit integers, so an unsigned value above the signed 32-bit
    // range, such as 4000000000, stays positive in the table and comes back unchanged through this
    // cast.
    row.flags = static_cast<std::uint32_t>(s.Int(2));
    row.fileId = static_cast<std::uint32_t>(s.Int(3));
    row.title = CQN_WideString::FromUtf8(s.Text(4));
    row.category = CQN_WideString::FromUtf8(s.Text(5));
    row.keywords = CQN_WideString::FromUtf8(s.Text(6));
    row.type = static_cast<std::int32_t>(s.Int(7));
    row.artist = CQN_WideString::FromUtf8(s.Text(8));
    row.description = CQN_WideString::FromUtf8(s.Text(9));
    row.modified = s.Int(10);
    row.size = s.Int(11);
    return row;
}

bool FileExists(const std::string& path)
{
    // The error_code overload reports a failed check as "does not exist" instead of throwing.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(path), ignored);
}

/// A LIKE pattern that matches the text literally anywhere.
std::string ContainsPattern(const std::string& text)
{
    std::string pattern = "%";
    for (char c : text) {
        // The wildcards and the escape character itself get a backslash, so the text 50%_a becomes
        // %50\%\_a%. This works only with the ESCAPE '\' clause in the query. Empty text gives %%,
        // which matches any title.
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

// --- index -------------------------------------------------------------------------------------

CQN_LibraryIndex::~CQN_LibraryIndex() { Close(); }

bool CQN_LibraryIndex::Open(const CQN_FilePath& folder, const std::string& name)
{
    // Reopening is allowed: the former connection is dropped first, which also resets the
    // transaction depth.
    Close();
    CQN_FilePath file = folder;
    file.AppendComponent(name + ".dat");
    // A row is a file, or one package of a bundle file: the packages of a
    // bundle share its path and differ by their file ids.
    constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS files ("
        "path TEXT NOT NULL, fname TEXT, flags INTEGER, file_id INTEGER NOT NULL,"
        " title TEXT, category TEXT, keywords TEXT, type INTEGER, artist TEXT,"
        " description TEXT, modified INTEGER, size INTEGER, PRIMARY KEY (path, file_id));"
        "CREATE INDEX IF NOT EXISTS files_title ON files(title);";
    db_ = OpenDatabase(file, kSchema);
    // KeyColumns gives 2 for the schema above and 1 for a table keyed by path alone, which could
    // not hold two packages of one bundle. A result of 0, from a failed query, leaves the table as
    // it is. Dropping the table also drops files_title, so the whole schema is run again.
    if (db_ != nullptr && KeyColumns() == 1) {
        // an index keyed by path alone, as earlier versions made it: its rows
        // are descriptions read from the files, so it is made anew
        if (!Exec(db_, "DROP TABLE files;") || !Exec(db_, kSchema))
            Close();
    }
    // Set only on success, and Close does not clear it, so GetFilePath goes on naming the last
    // database opened.
    if (db_ != nullptr)
        file_ = file;
    return db_ != nullptr;
}

void CQN_LibraryIndex::Close()
{
    if (db_ != nullptr)
        sqlite3_close(db_);
    db_ = nullptr;
    transactionDepth_ = 0;
}

bool CQN_LibraryIndex::AddEntry(const CQN_VeskFileEntry& entry, std::uint32_t flags)
{
    LibraryIndexRow row;
    row.fname = entry.name;
    row.path = entry.path.GetPathUtf8();
    // The package bit comes from the entry and is added to the caller's flags: flags 2 on an entry
    // with its package flag set is stored as 3. ListFileIds later tests the SecondVersion bit of
    // this value.
    row.flags = flags | (entry.packageFlag ? LibraryIndexFlags::Package : 0);
    row.fileId = entry.GetFileId();
    row.title = entry.title;
    row.category = entry.category;
    row.keywords = entry.KeywordText();
    row.type = static_cast<std::int32_t>(entry.kind);
    row.artist = entry.artist;
    row.description = entry.description;
    row.modified = entry.modified;
    row.size = entry.fileSize;
    return AddRow(row, entry.IsBundlePart());
}

int CQN_LibraryIndex::KeyColumns() const
{
    Statement s(db_, "SELECT COUNT(*) FROM pragma_table_info('files') WHERE pk > 0");
    return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

bool CQN_LibraryIndex::AddRow(const LibraryIndexRow& row, bool bundlePart)
{
    // The key is path and file id together, so INSERT OR REPLACE alone would keep an old row whose
    // id differs. If a plain file is stored under id 5 and now has id 9, row 5 is deleted here
    // before 9 is inserted. For a bundle part both rows stay, as they are different packages of
    // one file.
    if (!bundlePart) {
        // a file has one row: the row of an earlier file id goes
        Statement gone(db_, "DELETE FROM files WHERE path = ?1 AND file_id <> ?2");
        gone.Bind(1, row.path).Bind(2, std::int64_t(row.fileId));
        if (!gone.Run())
            return false;
    }
    Statement s(db_, "INSERT OR REPLACE INTO files (fname, path, flags, file_id, title, category, keywords, type,"
                     " artist, description, modified, size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    s.Bind(1, row.fname).Bind(2, row.path).Bind(3, std::int64_t(row.flags)).Bind(4, std::int64_t(row.fileId));
    s.Bind(5, row.title).Bind(6, row.category).Bind(7, row.keywords).Bind(8, std::int64_t(row.type));
    s.Bind(9, row.artist).Bind(10, row.description).Bind(11, row.modified).Bind(12, row.size);
    return s.Run();
}

bool CQN_LibraryIndex::UpdateEntry(const CQN_VeskFileEntry& entry)
{
    // Leaves the name, flags, type, time and size as they were; a change in those needs AddEntry.
    Statement s(db_,
                "UPDATE files SET title = ?1, category = ?2, keywords = ?3, artist = ?4, description = ?5"
                " WHERE path = ?6 AND file_id = ?7");
    s.Bind(1, entry.title).Bind(2, entry.category).Bind(3, entry.KeywordText()).Bind(4, entry.artist);
    s.Bind(5, entry.description).Bind(6, entry.path.GetPathUtf8()).Bind(7, std::int64_t(entry.GetFileId()));
    // An UPDATE that matches no row still finishes normally, so the change count is what shows
    // whether the row exists. SQLite counts matched rows even when the new values equal the old
    // ones.
    return s.Run() && sqlite3_changes(db_) > 0;
}

std::optional<LibraryIndexRow> CQN_LibraryIndex::Find(const std::string& path) const
{
    // The joined SQL string is a temporary, which is enough because the constructor compiles it
    // before it is destroyed. A bundle has several rows under one path; one of them is returned,
    // with no order asked for.
    Statement s(db_, (std::string("SELECT ") + kRowColumns + " FROM files WHERE path = ?1").c_str());
    s.Bind(1, path);
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadRow(s);
}

bool CQN_LibraryIndex::RowsInFolder(const std::string& folder, std::vector<LibraryIndexRow>& rows) const
{
    std::string prefix = folder;
    // The closing slash keeps sibling folders out: for /lib/a the range runs from /lib/a/ to
    // /lib/a0, which takes in /lib/a/x.svg but not /lib/ab/x.svg.
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    // The paths from "folder/" up to (not including) "folder0", '0' being
    // the character after '/'; rows of sub-folders are passed over below.
    std::string end = prefix;
    end.back() = '0';
    Statement s(db_, (std::string("SELECT ") + kRowColumns + " FROM files WHERE path >= ?1 AND path < ?2").c_str());
    if (!s.Ok())
        return false;
    s.Bind(1, prefix).Bind(2, end);
    int step;
    while ((step = s.Step()) == SQLITE_ROW) {
        LibraryIndexRow row = ReadRow(s);
        // Another slash after the prefix means the file lies in a sub-folder: with prefix /lib/a/,
        // the row /lib/a/b/x.svg is skipped.
        if (row.path.find('/', prefix.size()) == std::string::npos)
            rows.push_back(std::move(row));
    }
    // Tells a finished listing from one cut short by an error. Rows read before the error stay in
    // the caller's vector, which is appended to and not cleared.
    return step == SQLITE_DONE;
}

bool CQN_LibraryIndex::Search(const CQN_WideString& text, std::vector<LibraryIndexRow>& rows) const
{
    // The one bound pattern serves all three places. The first sort term is 1 for a title match
    // and 0 for a keyword-only match, so descending order puts title matches first.
    Statement s(db_, (std::string("SELECT ") + kRowColumns +
                      " FROM files WHERE title LIKE ?1 ESCAPE '\\' OR keywords LIKE ?1 ESCAPE '\\'"
                      " ORDER BY (title LIKE ?1 ESCAPE '\\') DESC, title, path")
                         .c_str());
    if (!s.Ok())
        return false;
    s.Bind(1, ContainsPattern(text.ToUtf8String()));
    int step;
    while ((step = s.Step()) == SQLITE_ROW)
        rows.push_back(ReadRow(s));
    return step == SQLITE_DONE;
}

bool CQN_LibraryIndex::ListFileIds(std::vector<std::uint32_t>& ids, const std::vector<std::int32_t>& types,
                                   std::optional<bool> secondVersion) const
{
    Statement s(db_, "SELECT file_id, type, flags FROM files WHERE file_id <> 0 ORDER BY path");
    if (!s.Ok())
        return false;
    int step;
    while ((step = s.Step()) == SQLITE_ROW) {
        const auto type = static_cast<std::int32_t>(s.Int(1));
        const bool second = (s.Int(2) & LibraryIndexFlags::SecondVersion) != 0;
        // An empty type list accepts any type, and an unset secondVersion accepts both versions;
        // otherwise the row must pass both tests.
        if ((types.empty() || std::find(types.begin(), types.end(), type) != types.end()) &&
            (!secondVersion || *secondVersion == second))
            ids.push_back(static_cast<std::uint32_t>(s.Int(0)));
    }
    return step == SQLITE_DONE;
}

bool CQN_LibraryIndex::Prune()
{
    // Paths are collected first and the statement is finalised at the end of its block, so the
    // deletions do not run while the table is still being read.
    std::vector<std::string> gone;
    {
        Statement s(db_, "SELECT path FROM files");
        if (!s.Ok())
            return false;
        int step;
        while ((step = s.Step()) == SQLITE_ROW)
            if (std::string path = s.Text(0); !FileExists(path))
                gone.push_back(std::move(path));
        if (step != SQLITE_DONE)
            return false;
    }
    return InTransaction([&] {
        // A missing bundle appears once per package. The first Remove deletes all its rows, and
        // the later ones match nothing and still succeed. A real failure undoes the whole pruning.
        for (const auto& path : gone)
            if (!Remove(path))
                return false;
        return true;
    });
}

bool CQN_LibraryIndex::Remove(const std::string& path)
{
    Statement s(db_, "DELETE FROM files WHERE path = ?1");
    s.Bind(1, path);
    return s.Run();
}

bool CQN_LibraryIndex::Clear() { return db_ != nullptr && Exec(db_, "DELETE FROM files;"); }

int CQN_LibraryIndex::Count() const
{
    Statement s(db_, "SELECT COUNT(*) FROM files");
    // Gives -1 when the count cannot be read, a closed index included, so that 0 means an empty
    // table.
    return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : -1;
}

bool CQN_LibraryIndex::InTransaction(const std::function<bool()>& work)
{
    if (db_ == nullptr)
        return false;
    // SQLite does not nest BEGIN, so an inner call just runs its work inside the open transaction.
    // Its failure is only returned; nothing is rolled back unless the outer work returns false as
    // well.
    if (transactionDepth_ > 0)
        return work();
    if (!Exec(db_, "BEGIN;"))
        return false;
    ++transactionDepth_;
    const bool ok = work();
    --transactionDepth_;
    // A failed COMMIT can leave the transaction open, so it falls through to the rollback just as
    // failed work does.
    if (ok && Exec(db_, "COMMIT;"))
        return true;
    Exec(db_, "ROLLBACK;");
    return false;
}

// --- held connection ---------------------------------------------------------------------------

LibraryHeldConnection::~LibraryHeldConnection()
{
    Close();
}

bool LibraryHeldConnection::Open(const CQN_FilePath& folder, const std::string& name)
{
    if (db_ != nullptr)
        return true;
    if (folder.IsEmpty() || sqlite3_initialize() != SQLITE_OK)
        return false;
    CQN_FilePath file = folder;
    file.AppendComponent(name + ".dat");
    // Must be asked before opening, since the open may create the file. A new file is left without
    // the journal switch.
    const bool existed = FileExists(file.GetPathUtf8());
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Close();
        return false;
    }
    // The switch waits out a lock of another connection, as the indexes' own
    // connections wait, instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    // The result is dropped on purpose: the connection counts as open even if the switch fails.
    if (existed)
        (void)Exec(db_, "PRAGMA journal_mode = WAL");
    return true;
}

void LibraryHeldConnection::Close()
{
    // sqlite3_close also frees a handle whose open failed
    if (db_ != nullptr)
        sqlite3_close(db_);
    db_ = nullptr;
}

// --- favourites --------------------------------------------------------------------------------

LibraryFavoritesDb::~LibraryFavoritesDb() { Close(); }

bool LibraryFavoritesDb::Open(const CQN_FilePath& folder, const std::string& name)
{
    Close();
    CQN_FilePath file = folder;
    file.AppendComponent(name + ".fav");
    db_ = OpenDatabase(file, "CREATE TABLE IF NOT EXISTS favorites (path TEXT PRIMARY KEY, added INTEGER);"
                             "CREATE TABLE IF NOT EXISTS recent_downloads (path TEXT PRIMARY KEY,"
                             " file_id INTEGER, sequence INTEGER);");
    if (db_ == nullptr)
        return false;
    Statement s(db_, "SELECT MAX(sequence) FROM recent_downloads");
    // MAX over an empty table still yields one row, holding NULL, which reads as 0. This also
    // replaces a number left over from a database opened earlier, as Close does not reset it.
    if (s.Step() == SQLITE_ROW)
        sequence_ = s.Int(0);
    return true;
}

void LibraryFavoritesDb::Close()
{
    if (db_ != nullptr)
        sqlite3_close(db_);
    db_ = nullptr;
}

bool LibraryFavoritesDb::AddFavorite(const std::string& path)
{
    // Adding a path again replaces its row, which gets a new rowid and so moves to the end of
    // ListFavorites: with rows 1, 2 and 3, adding the first path again makes it row 4.
    Statement s(db_, "INSERT OR REPLACE INTO favorites (path, added) VALUES (?1, strftime('%s','now'))");
    s.Bind(1, path);
    return s.Run();
}

bool LibraryFavoritesDb::RemoveFavorite(const std::string& path)
{
    Statement s(db_, "DELETE FROM favorites WHERE path = ?1");
    s.Bind(1, path);
    return s.Run();
}

bool LibraryFavoritesDb::ListFavorites(std::vector<std::string>& paths) const
{
    Statement s(db_, "SELECT path FROM favorites ORDER BY rowid");
    if (!s.Ok())
        return false;
    int step;
    while ((step = s.Step()) == SQLITE_ROW)
        paths.push_back(s.Text(0));
    return step == SQLITE_DONE;
}

bool LibraryFavoritesDb::AddRecentDownload(const std::string& path, std::uint32_t fileId)
{
    Statement s(db_, "INSERT OR REPLACE INTO recent_downloads (path, file_id, sequence) VALUES (?1, ?2, ?3)");
    // The counter moves only after the row is written. From 7, a download is stored as 8; if that
    // fails, the next attempt uses 8 again. A path downloaded again replaces its row and becomes
    // the newest.
    s.Bind(1, path).Bind(2, std::int64_t(fileId)).Bind(3, sequence_ + 1);
    if (!s.Run())
        return false;
    ++sequence_;
    return true;
}

bool LibraryFavoritesDb::ListRecentDownloads(std::vector<std::string>& paths) const
{
    Statement s(db_, "SELECT path FROM recent_downloads ORDER BY sequence DESC");
    if (!s.Ok())
        return false;
    int step;
    while ((step = s.Step()) == SQLITE_ROW)
        paths.push_back(s.Text(0));
    return step == SQLITE_DONE;
}

bool LibraryFavoritesDb::Prune()
{
    if (db_ == nullptr)
        return false;
    std::vector<std::string> favourites, downloads;
    if (!ListFavorites(favourites) || !ListRecentDownloads(downloads))
        return false;
    // From here ok carries the outcome: after a failure the loops delete nothing more and control
    // reaches ROLLBACK. If BEGIN itself failed, that ROLLBACK merely returns an error, which is
    // ignored.
    bool ok = Exec(db_, "BEGIN;");
    for (const auto& path : favourites)
        if (ok && !FileExists(path))
            ok = RemoveFavorite(path);
    for (const auto& path : downloads)
        if (ok && !FileExists(path)) {
            Statement s(db_, "DELETE FROM recent_downloads WHERE path = ?1");
            s.Bind(1, path);
            ok = s.Run();
        }
    if (ok && Exec(db_, "COMMIT;"))
        return true;
    Exec(db_, "ROLLBACK;");
    return false;
}

// --- the list ----------------------------------------------------------------------------------

std::string LibraryDatabaseList::IndexName(LibraryIndexKind kind)
{
    // These names are the database file names on disk, so changing one makes OpenAll start a new,
    // empty index. A value outside the enum gives an empty name.
    switch (kind) {
    case LibraryIndexKind::Designs: return "LibraryDesigns";
    case LibraryIndexKind::Fonts: return "LibraryFonts";
    case LibraryIndexKind::Projects: return "LibraryProjects";
    case LibraryIndexKind::Patterns: return "LibraryPatterns";
    case LibraryIndexKind::MatTemplates: return "LibraryMats";
    case LibraryIndexKind::MonogramFrames: return "MonogramFrames";
    case LibraryIndexKind::MonogramTexts: return "MonogramText";
    }
    return {};
}

bool LibraryDatabaseList::OpenAll(const CQN_FilePath& folder)
{
    // Earlier versions kept the monogram indexes under other names; nothing
    // reads those again and the indexes are rebuilt from the files, so the
    // old databases go with their journals.
    for (const char* former : {"LibraryMonogramFrames.dat", "LibraryMonogramTexts.dat"})
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            // An absent file or a failed removal is passed over and does not affect the result of
            // OpenAll.
            std::filesystem::remove(
                std::filesystem::path(folder.GetPathUtf8()) / (std::string(former) + suffix), ignored);
        }
    bool all = true;
    // Open stands before "&& all" so that it runs for each index even after one has failed. The
    // loop number serves as both array place and LibraryIndexKind, so the enum values must stay 0
    // to 6 without gaps.
    for (int i = 0; i < kLibraryIndexCount; ++i)
        all = indexes_[i].Open(folder, IndexName(static_cast<LibraryIndexKind>(i))) && all;
    return all;
}

void LibraryDatabaseList::CloseAll()
{
    for (auto& index : indexes_)
        index.Close();
}

bool LibraryDatabaseList::Prune(std::uint32_t kinds)
{
    using B = std::uint32_t;
    // Two bits can lead to one index: kinds 0x11 prunes the designs twice, the second pass
    // normally finding nothing. The Projects bit is not in this table and has no effect here;
    // PruneProjects does that work.
    for (const auto& [bit, kind] : {std::pair<B, LibraryIndexKind>{LibraryIndexBits::DesignsSecond, LibraryIndexKind::Designs},
                                    {LibraryIndexBits::Designs, LibraryIndexKind::Designs},
                                    {LibraryIndexBits::Fonts, LibraryIndexKind::Fonts},
                                    {LibraryIndexBits::Patterns, LibraryIndexKind::Patterns},
                                    {LibraryIndexBits::PatternsOther, LibraryIndexKind::Patterns}})
        if ((kinds & bit) != 0 && !Get(kind).Prune())
            return false;
    return true;
}

bool LibraryDatabaseList::ListFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds)
{
    ids.clear();
    const auto type = [](EntryKind kind) { return static_cast<std::int32_t>(kind); };
    // Both versions of design packages live in the design index; the row's
    // flag tells them apart.
    const std::vector<std::int32_t> packages{type(EntryKind::DesignPackage)};
    // With kinds 0x11 the second-version ids come first, then the others, because each call
    // appends. Stopping at a failure leaves the ids gathered so far in the list.
    if ((kinds & LibraryIndexBits::DesignsSecond) != 0 && !Get(LibraryIndexKind::Designs).ListFileIds(ids, packages, true))
        return false;
    if ((kinds & LibraryIndexBits::Designs) != 0 && !Get(LibraryIndexKind::Designs).ListFileIds(ids, packages, false))
        return false;
    if ((kinds & LibraryIndexBits::Fonts) != 0 && !Get(LibraryIndexKind::Fonts).ListFileIds(ids))
        return false;
    if ((kinds & LibraryIndexBits::Patterns) != 0 &&
        !Get(LibraryIndexKind::Patterns).ListFileIds(ids, {type(EntryKind::PatternPackage)}))
        return false;
    if ((kinds & LibraryIndexBits::PatternsOther) != 0)
        return false; // no item type is kept under this bit
    return true;
}

bool LibraryDatabaseList::ListProjectFileIds(std::vector<std::uint32_t>& ids)
{
    ids.clear();
    return Get(LibraryIndexKind::Projects).ListFileIds(ids);
}

namespace {
// The one place that holds the list, shared by the create, get and destroy functions below. It is
// empty until CreateLibraryDatabaseList runs, so GetLibraryDatabaseList can return null.
std::unique_ptr<LibraryDatabaseList>& ProcessList()
{
    static std::unique_ptr<LibraryDatabaseList> list;
    return list;
}
} // namespace

LibraryDatabaseList* CreateLibraryDatabaseList()
{
    if (ProcessList() == nullptr)
        ProcessList() = std::make_unique<LibraryDatabaseList>();
    return ProcessList().get();
}

LibraryDatabaseList* GetLibraryDatabaseList() { return ProcessList().get(); }

// Destroying the list closes its indexes through their destructors. Pointers handed out earlier
// become invalid, and a later create makes a new list that must be opened again.
void DestroyLibraryDatabaseList() { ProcessList().reset(); }

bool OpenLibraryIndex(CQN_LibraryIndex& index, const CQN_FilePath& folder, const std::string& name)
{
    return index.Open(folder, name);
}

bool AddLibraryIndexEntry(CQN_LibraryIndex& index, const CQN_VeskFileEntry& entry, std::uint32_t flags)
{
    return index.AddEntry(entry, flags);
}

bool UpdateLibraryIndexEntry(CQN_LibraryIndex& index, const CQN_VeskFileEntry& entry) { return index.UpdateEntry(entry); }

std::optional<LibraryIndexRow> FindLibraryIndexEntry(const CQN_LibraryIndex& index, const CQN_FilePath& path)
{
    // Converts to the same UTF-8 form that AddEntry stores, since the lookup compares the text
    // exactly.
    return index.Find(path.GetPathUtf8());
}

bool ClearLibraryIndex(CQN_LibraryIndex& index) { return index.Clear(); }

bool ListLibraryFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds)
{
    LibraryDatabaseList* list = GetLibraryDatabaseList();
    if (list == nullptr)
        return false;
    // Collected apart because the list's own method clears its argument and may fail halfway. The
    // caller's ids are kept, and get additions only when all the requested kinds were read.
    std::vector<std::uint32_t> found;
    if (!list->ListFileIds(found, kinds))
        return false;
    ids.insert(ids.end(), found.begin(), found.end());
    return true;
}
