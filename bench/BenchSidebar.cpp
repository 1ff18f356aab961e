// Speed goal of the property sections: bringing every section up to date
// after Select All grows with the page no faster than it.
#include "BenchSuite.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "model/object/Object.h"
#include "panels/FakePanelHost.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "panels/sidebar/PropertiesView.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

namespace {

/// Writes through more memory than the last-level cache holds, so that both
/// sizes start cold: otherwise the small page stays in the cache between
/// runs while the large one cannot, and the ratio measures the cache.
void EvictCaches()
{
    static std::vector<unsigned char> buffer(std::size_t(128) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
}

class BenchWindow : public CQN_Dialog
{
public:
    static Layout Template() { return Window("Side bar", Row({Placeholder(1902).MinSize(350, 700).Grow(1)})).Resizable(); }
};

/// Seconds that the sections take to show a page of `count` selected
/// rectangles; building the page and the window is not timed.
double RefreshSeconds(int count)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    BenchWindow window;
    GetDialogTemplates().Register(7501, &BenchWindow::Template);
    (void)window.CreateModelessWindow(7501, nullptr, 0);
    host.window = &window;
    auto properties = std::make_unique<CQN_VeskPropertiesUI4>(host);
    auto sideBar = std::make_unique<CQN_VeskPropSideBarUI>(host);
    properties->CreateSectionWindows(window, *sideBar);
    auto view = std::make_unique<CQN_VeskPropertiesParentView>(*sideBar, sideBar->Docked());
    view->CreateIn(window, 1902, 0);
    sideBar->Build(view.get());
    CQN_VeskPage& page = *host.GetCurrentPage();
    for (int i = 0; i < count; ++i)
        page.GetRoot()->AddChild(documentfixtures::MakeRect(i % 100 * 0.1, i / 100 * 0.1, 0.08, 0.08));
    page.SelectAll(true);
    double seconds = 1e300;
    for (int run = 0; run < 5; ++run) {
        EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        properties->UpdateSections();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        seconds = std::min(seconds, spent.count());
    }
    sideBar.reset();
    view.reset();
    properties.reset();
    return seconds;
}

} // namespace

void RegisterBench_Sidebar(BenchSuite& suite)
{
    suite.Add("sidebar: every section after Select All, 10,000 shapes vs 1,000", 15.0, [] {
        if (!EnsureInterface())
            return 1e9;
        return BenchSuite::Ratio(RefreshSeconds(10000), RefreshSeconds(1000));
    });
}
