// Speed goals of the library browser: a folder of indexed SVG designs shown
// in the design view a second time against the first, the files read then,
// and ten times the designs; the font view's filter changed against a
// repaint of its list; the folders a tree refresh builds anew.
#include "BenchSuite.h"

#include "library/ContentContext.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/browser/TagsDialog.h"
#include "libraryui/browser/TreeView.h"
#include "model/font/FontSet.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using namespace libraryfixtures;

namespace {

/// A fresh library in a temporary folder: `prepare` fills its My Library
/// folder, the manager opens it (without reading the designs yet), and
/// `work` runs with a browser over it made with `host`. The folder goes
/// afterwards. False when any of it could not be made.
bool WithBrowser(
    const CQN_VeskMyLibraryBrowserHost& host, const std::function<void(const CQN_FilePath&)>& prepare,
    const std::function<void(CQN_VeskMyLibraryManager_MyLibrary&, CQN_VeskMyLibraryDialog&)>& work)
{
    if (!EnsureInterface())
        return false;
    RegisterLibraryBrowserDialogTemplates();
    std::string pattern = (fs::temp_directory_path() / "vardeno-bench-browser-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    bool made = false;
    {
        CQN_AppFolders folders = MakeFolders(pattern + "/library");
        prepare(folders.Get(AppFolder::Designs));
        LibraryDatabaseList indexes;
        if (indexes.OpenAll(folders.Get(AppFolder::Data))) {
            CQN_VeskContentContext content{LoadContentKey()};
            CQN_VeskMyLibraryManager_MyLibrary manager(folders, indexes, content);
            (void)manager.Open();
            CQN_VeskMyLibraryDialog browser(&manager, nullptr, host);
            if (browser.CreateModeless(CQN_VeskMyLibraryDialog::kTemplate,
                                       CQN_VeskMyLibraryDialog::kDialogId)) {
                work(manager, browser);
                (void)browser.DestroyModeless();
                made = true;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return made;
}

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
    const auto write = [count](const CQN_FilePath& designs) {
        for (int i = 0; i < count; ++i) {
            CQN_FilePath file = designs;
            file.AppendComponent("design" + std::to_string(i) + ".svg");
            WriteText(file, SquareSvg("Design " + std::to_string(i), {"shape"}));
        }
    };
    (void)WithBrowser({}, write,
                      [&](CQN_VeskMyLibraryManager_MyLibrary& manager, CQN_VeskMyLibraryDialog& browser) {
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
                      });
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

struct FilterTimes
{
    double change = 1e9, repaint = 1e-9;
};

/// The font view of a browser over 2,000 installed fonts, 50 of them
/// favourites: "All" chosen after "Favorites", as the user does, against a
/// repaint of the font list.
FilterTimes ChangeFontFilter()
{
    FilterTimes times;
    FontSet fonts;
    constexpr int kFonts = 2000;
    for (int i = 0; i < kFonts; ++i) {
        auto font = std::make_unique<FontRecord>();
        (void)font->SetFaceName(CQN_WideString("Font " + std::to_string(10000 + i)));
        fonts.AddInstalledFont(std::move(font));
    }
    for (int i = 0; i < kFonts; i += kFonts / 50)
        (void)fonts.AddFavoriteFont(fonts.Installed()[static_cast<std::size_t>(i)].get());
    CQN_VeskMyLibraryBrowserHost host;
    host.fonts = &fonts;
    (void)WithBrowser(
        host, [](const CQN_FilePath&) {},
        [&](CQN_VeskMyLibraryManager_MyLibrary&, CQN_VeskMyLibraryDialog& browser) {
            (void)browser.ShowBrowser(true);
            (void)browser.SelectView(1);
            ProcessPendingEvents();
            using Fonts = CQN_VeskMyLibraryView_Fonts;
            CQN_DialogDriver driver(*browser.GetFontView());
            const int favourites = static_cast<int>(Fonts::FilterCode::Favourites);
            const int all = static_cast<int>(Fonts::FilterCode::All);
            // A change and a repaint each take a fraction of a millisecond: a
            // busy moment of the machine would decide a few runs, so each side
            // keeps its best of many, taken in turns so that both meet the same
            // moments.
            constexpr int kRuns = 60;
            double repaint = 1e9, best = 1e9;
            for (int run = 0; run < kRuns; ++run) {
                // each change lists the favourites first, untimed, then all fonts
                (void)driver.Choose(Fonts::Filter, favourites);
                best = std::min(best, BenchSuite::Seconds(
                                          [&] {
                                              (void)driver.Choose(Fonts::Filter, all);
                                              (void)driver.Repaint(Fonts::Fonts);
                                          },
                                          1));
                repaint =
                    std::min(repaint, BenchSuite::Seconds([&] { (void)driver.Repaint(Fonts::Fonts); }, 1));
            }
            times.repaint = repaint;
            // the change as the user sees it, less the repaint that follows it
            times.change = std::max(best - times.repaint, 0.0);
        });
    return times;
}

/// A library of 1,000 folders in My Library, one more made on disk, then
/// the tree's Refresh button: how many of the unchanged folders' items were
/// built anew (their entries let go of), once the new one is shown.
double FoldersRebuiltByRefresh()
{
    constexpr int kFolders = 1000;
    std::string designs;
    const auto make = [&designs](const CQN_FilePath& folder) {
        designs = folder.GetPathUtf8();
        for (int i = 0; i < kFolders; ++i)
            fs::create_directories(designs + "/folder" + std::to_string(i));
    };
    double rebuilt = 1e9;
    (void)WithBrowser(
        {}, make, [&](CQN_VeskMyLibraryManager_MyLibrary& manager, CQN_VeskMyLibraryDialog& browser) {
            std::vector<std::weak_ptr<CQN_VeskFileEntry>> before;
            for (const EntryPtr& child : manager.GetMyLibraryFolder()->Children())
                if (child->IsFolder())
                    before.push_back(child);
            fs::create_directories(designs + "/added");
            CQN_DialogDriver driver(browser.GetDesignView()->GetTreeView());
            (void)driver.Click(CQN_VeskMyLibraryTreeView::RefreshButton);
            // the new folder must be there, or nothing was refreshed
            const CQN_FilePath added(designs + "/added");
            if (before.size() == kFolders &&
                manager.GetMyLibraryFolder()->FindChildByPath(added) != nullptr &&
                browser.GetDesignView()->GetTreeView().FindItemByPath(added) != nullptr)
                rebuilt = static_cast<double>(
                    std::count_if(before.begin(), before.end(), [](const auto& e) { return e.expired(); }));
        });
    return rebuilt;
}

} // namespace

void RegisterBench_LibraryBrowser(BenchSuite& suite)
{
    suite.Add("library browser: 5,000 designs shown again / shown first", 0.1, [] {
        const ViewTimes& t = Measured(5000);
        return BenchSuite::Ratio(t.again, t.first);
    });
    suite.Add("library browser: files read when 5,000 designs are shown again", 0,
              [] { return static_cast<double>(Measured(5000).readsAgain); });
    suite.Add("library browser: 50,000 designs shown again / 5,000", 15,
              [] { return BenchSuite::Ratio(Measured(50000).again, Measured(5000).again); });
    suite.Add("library browser: font filter changed over 2,000 fonts / a repaint of the list", 1.2, [] {
        const FilterTimes t = ChangeFontFilter();
        return BenchSuite::Ratio(t.change, t.repaint);
    });
    suite.Add("library browser: unchanged folders of 1,000 rebuilt by a tree refresh", 0,
              [] { return FoldersRebuiltByRefresh(); });
}
