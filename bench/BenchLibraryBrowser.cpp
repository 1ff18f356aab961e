// Speed goals of the library browser: a folder of indexed SVG designs shown
// in the design view a second time against the first, the files read then,
// and ten times the designs.
#include "BenchSuite.h"

#include "library/ContentContext.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/browser/TagsDialog.h"
#include "ui/core/Interface.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace libraryfixtures;

namespace {

struct ViewTimes
{
    double first = 1e9, again = 1e9;
    std::uint64_t readsAgain = 1u << 30;
};

/// The design view of a fresh library of `count` designs in My Library:
/// the folder shown the first time (nothing indexed), then again after
/// another folder was shown.
ViewTimes ShowInView(int count)
{
    ViewTimes times;
    if (!EnsureInterface())
        return times;
    RegisterLibraryBrowserDialogTemplates();
    std::string pattern = (fs::temp_directory_path() / "vardeno-bench-browser-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return times;
    {
        CQN_AppFolders folders = MakeFolders(pattern + "/library");
        const CQN_FilePath designs = folders.Get(AppFolder::Designs);
        for (int i = 0; i < count; ++i) {
            CQN_FilePath file = designs;
            file.AppendComponent("design" + std::to_string(i) + ".svg");
            WriteText(file, SquareSvg("Design " + std::to_string(i), {"shape"}));
        }
        LibraryDatabaseList indexes;
        if (indexes.OpenAll(folders.Get(AppFolder::Data))) {
            CQN_VeskContentContext content;
            CQN_VeskMyLibraryManager_MyLibrary manager(folders, indexes, content);
            // the folders without reading the designs yet: the view reads them
            (void)manager.Open();
            CQN_VeskMyLibraryBrowserHost host;
            CQN_VeskMyLibraryDialog browser(&manager, nullptr, host);
            if (browser.CreateModeless(CQN_VeskMyLibraryDialog::kTemplate,
                                       CQN_VeskMyLibraryDialog::kDialogId)) {
                CQN_VeskMyLibraryViewUI& view = *browser.GetDesignView();
                CQN_VeskFileEntry& mine = *manager.GetMyLibraryFolder();
                CQN_VeskFileEntry* other = nullptr; // showing nothing lets go of the entries
                view.ShowFolder(other);
                mine.ClearChildren(EntryChildFlags::Files);
                (void)manager.GetIndex().Clear(); // the first showing reads every file
                times.first = BenchSuite::Seconds([&] { view.ShowFolder(&mine); }, 1);
                const std::uint64_t reads = manager.ParseCount();
                times.again = BenchSuite::Seconds(
                    [&] {
                        view.ShowFolder(other);
                        view.ShowFolder(&mine);
                    },
                    3);
                times.readsAgain = manager.ParseCount() - reads;
                (void)browser.DestroyModeless();
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return times;
}

const ViewTimes& Measured(int count)
{
    static std::map<int, ViewTimes> measured;
    auto found = measured.find(count);
    if (found == measured.end())
        found = measured.emplace(count, ShowInView(count)).first;
    return found->second;
}

} // namespace

void RegisterBench_LibraryBrowser(BenchSuite& suite)
{
    suite.Add("library browser: 5,000 designs shown again / shown first", 0.1, [] {
        const ViewTimes& t = Measured(5000);
        return t.again / t.first;
    });
    suite.Add("library browser: files read when 5,000 designs are shown again", 0,
              [] { return static_cast<double>(Measured(5000).readsAgain); });
    suite.Add("library browser: 50,000 designs shown again / 5,000", 15,
              [] { return Measured(50000).again / Measured(5000).again; });
}
