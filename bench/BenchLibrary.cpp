// Speed goals of the design library: a folder of SVG designs shown the first
// time and again, ten times the files, a search of a large index against the
// sqlite3 shell, and font packages read at start-up.
#include "BenchPrograms.h"
#include "BenchSuite.h"

#include "library/ContentContext.h"
#include "library/FontPackages.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "model/font/FontSet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace libraryfixtures;

namespace {

/// A fresh folder of the bench's own, removed with the object.
struct BenchFolder
{
    // mkdtemp writes the final name over the X's of `pattern` in place. `path` is set only when
    // the folder was made, so an empty `path` means failure, and users of the object test for that
    // first.
    BenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vardeno-bench-library-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~BenchFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

void WriteDesigns(const CQN_FilePath& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        CQN_FilePath file = folder;
        file.AppendComponent("design" + std::to_string(i) + ".svg");
        // Designs 0, 10, 20 and so on get the keyword "star": 500 of 5,000.
        WriteText(file, SquareSvg("Design " + std::to_string(i), {"shape", i % 10 == 0 ? "star" : "plain"}));
    }
}

/// Seconds of showing a folder of `count` designs the first time (nothing
/// indexed) and again; the number of files read when shown again.
struct FolderTimes
{
    double first = 1e9, again = 1e9;
    // Stands until a count is taken. 1u << 30 is about a thousand million, far from the goal of 0.
    std::uint64_t parsesAgain = 1u << 30;
};

FolderTimes ShowFolderTwice(int count)
{
    FolderTimes times;
    // Declared before the indexes and the manager, so it is destroyed after them and the folder
    // goes last.
    BenchFolder root;
    if (root.path.empty())
        return times;
    CQN_AppFolders folders = MakeFolders(root.path + "/library");
    const CQN_FilePath designs = folders.Get(AppFolder::Designs);
    WriteDesigns(designs, count);
    LibraryDatabaseList indexes;
    if (!indexes.OpenAll(folders.Get(AppFolder::Data)))
        return times;
    CQN_VeskContentContext content{LoadContentKey()};
    CQN_VeskMyLibraryManager_MyLibrary manager(folders, indexes, content);
    CQN_VeskFileEntryFolder first, again;
    // One run only, because a second would find the designs indexed by the first.
    times.first = BenchSuite::Seconds([&] { (void)manager.LoadFolder(designs, first); }, 1);
    // ParseCount is a running total, so the reads of the first showing are subtracted. The
    // difference covers all three repeats and is 0 only if none of them read a file.
    const std::uint64_t parses = manager.ParseCount();
    times.again = BenchSuite::Seconds([&] { (void)manager.LoadFolder(designs, again); }, 3);
    times.parsesAgain = manager.ParseCount() - parses;
    return times;
}

double SearchAgainstShell()
{
    BenchFolder root;
    if (root.path.empty())
        return 1e9;
    CQN_LibraryIndex index;
    if (!index.Open(CQN_FilePath(root.path), "LibraryDesigns"))
        return 1e9;
    // One transaction holds all the rows, which spares a commit for each. The first row that fails
    // ends the filling, and nothing is then measured.
    const bool filled = index.InTransaction([&] {
        for (int i = 0; i < 50000; ++i) {
            LibraryIndexRow row;
            row.path = root.path + "/designs/design" + std::to_string(i) + ".svg";
            row.fname = CQN_WideString("design" + std::to_string(i) + ".svg");
            // "Star" is in 516 titles and "star" in 3,847 keyword lists, 40 rows having both, so
            // the search has 4,323 rows to find. LIKE ignores the case of ASCII letters, so the
            // shell matches "Star" too.
            row.title = CQN_WideString((i % 97 == 0 ? "Star " : "Shape ") + std::to_string(i));
            row.keywords = CQN_WideString(i % 13 == 0 ? "night, star" : "plain");
            row.type = 3;
            if (!index.AddRow(row))
                return false;
        }
        return true;
    });
    if (!filled)
        return 1e9;
    std::vector<LibraryIndexRow> rows;
    const double ours = BenchSuite::Seconds([&] {
        // Each run starts with an empty list; the rows of the last run stay for the check at the
        // end.
        rows.clear();
        (void)index.Search(CQN_WideString("star"), rows);
    });
    const std::string file = index.GetFilePath().GetPathUtf8();
    // The shell reads the same database file. The DESC term is 1 for a match in the title and 0
    // otherwise, so title matches come before those found by keyword alone.
    const std::string select =
        "SELECT fname, path, flags, file_id, title, category, keywords, type, artist, description, modified, size "
        "FROM files WHERE title LIKE '%star%' ESCAPE '\\' OR keywords LIKE '%star%' ESCAPE '\\' "
        "ORDER BY (title LIKE '%star%' ESCAPE '\\') DESC, title, path;";
    bool ran = true;
    // The time includes starting the sqlite3 process. `ran` stays true only if each run succeeded.
    const double shell = BenchSuite::Seconds([&] { ran = benchprograms::Run({"sqlite3", file, select}) && ran; });
    // A search that found nothing would be quick but prove nothing, so it counts as not measured.
    return ran && !rows.empty() ? BenchSuite::Ratio(ours, shell) : 1e9;
}

double FontPackagesScaling()
{
    BenchFolder root;
    if (root.path.empty())
        return 1e9;
    CQN_VeskContentContext content{LoadContentKey()};
    // A package with a font file of 64 KiB: its contents are not read at start-up.
    std::vector<std::uint8_t> font(64 * 1024, 0x5a);
    // Writes `count` packages with distinct names and numbers, before any timing starts.
    const auto make = [&](const std::string& folder, int count) {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            DigiPackageSpec spec = PackageSpec(DigiKind::Font, "Face " + std::to_string(i), 1000 + i);
            spec.contents = font;
            (void)WriteDigiFile(CQN_FilePath(folder + "/f" + std::to_string(i) + ".veskfont"), "FVESK", spec, content);
        }
    };
    make(root.path + "/small", 2000);
    make(root.path + "/large", 20000);
    CQN_VeskFontPackageReader reader(content);
    // Each scan fills a new FontSet, so no fonts are carried over from the run before; only the
    // reader is shared.
    const auto scan = [&](const std::string& folder) {
        FontSet fonts;
        (void)fonts.LoadFontFiles(CQN_FilePath(folder), &reader);
    };
    const double small = BenchSuite::Seconds([&] { scan(root.path + "/small"); });
    const double large = BenchSuite::Seconds([&] { scan(root.path + "/large"); });
    return BenchSuite::Ratio(large, small);
}

} // namespace

void RegisterBench_Library(BenchSuite& suite)
{
    suite.Add("library: 5,000 designs shown again / shown first", 0.1, [] {
        // Both times come from one call, so they belong to the same library.
        const FolderTimes times = ShowFolderTwice(5000);
        return BenchSuite::Ratio(times.again, times.first);
    });
    suite.Add("library: files read when 5,000 designs are shown again", 0, [] {
        return static_cast<double>(ShowFolderTwice(5000).parsesAgain);
    });
    // Work that grows evenly with the files gives about 10; the goal of 15 leaves room for noise
    // but not for quadratic growth, which would give about 100.
    suite.Add("library: 50,000 designs shown first / 5,000", 15, [] {
        const double small = ShowFolderTwice(5000).first;
        const double large = ShowFolderTwice(50000).first;
        return BenchSuite::Ratio(large, small);
    });
    suite.Add("library: search of 50,000 entries / the sqlite3 shell", 2, &SearchAgainstShell);
    suite.Add("library: 20,000 font packages at start-up / 2,000", 15, &FontPackagesScaling);
}
