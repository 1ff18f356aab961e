// Speed goals of the layers panel and the tool option bar: scrolling the
// layer list paints the rows in view whatever the size of the page, and
// refreshing the layers and the option bar after Select All grows with the
// page no faster than it.
#include "BenchSuite.h"

#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "panels/FakePanelHost.h"
#include "panels/layers/LayersList.h"
#include "panels/layers/LayersUI.h"
#include "panels/options/FooterUI.h"
#include "ui/core/Interface.h"

namespace {

/// The list with the painting that its window does, on an image.
class BenchList : public CQN_VeskControlLayersUI
{
public:
    using CQN_VeskControlLayersUI::CQN_VeskControlLayersUI;
    void Paint(CQN_DrawingContext& context, int width, int height) { PaintRows(context, width, height); }
};

class BenchLayers : public CQN_VeskLayersUI
{
public:
    explicit BenchLayers(CQN_VeskPanelHost& host) : CQN_VeskLayersUI(host), list(host, *this) {}
    CQN_VeskControlLayersUI* GetLayerList() override { return &list; }
    int GetScrollPosition() const override { return scroll; }
    void SetScrollPosition(int row) override { scroll = row; }
    BenchList list;
    int scroll = 0;
};

/// A page of that many rectangles, every one a row.
void Fill(panelfixtures::FakePanelHost& host, int count)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    for (int i = 0; i < count; ++i)
        page.GetRoot()->AddChild(documentfixtures::MakeRect(i % 100 * 0.1, i / 100 * 0.1, 0.08, 0.08));
}

constexpr int kViewWidth = 300, kViewHeight = 640; // twenty rows in view

/// Scrolls the list row by row through its first 70 rows, painting each view.
double ScrollSeconds(int objects)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    Fill(host, objects);
    BenchLayers layers(host);
    layers.list.InvalidateRows();
    (void)layers.list.GetRowCount();
    CQN_DrawingContext context;
    (void)context.CreateSurface(kViewWidth, kViewHeight, DrawingSurfaceKind::Image);
    return BenchSuite::Seconds([&] {
        for (int row = 0; row < 70; ++row) {
            layers.scroll = row;
            layers.list.Paint(context, kViewWidth, kViewHeight);
        }
    });
}

/// Select All, then the layers and the option bar follow the selection:
/// the seconds of that refresh alone, on a page built beforehand.
double RefreshSeconds(int objects)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    Fill(host, objects);
    BenchLayers layers(host);
    CQN_VeskFooterUI4 bar(host);
    (void)bar.CreateStandalone();
    bar.ShowSectionForKind(static_cast<int>(FooterKind::TextArch));
    CQN_DrawingContext context;
    (void)context.CreateSurface(kViewWidth, kViewHeight, DrawingSurfaceKind::Image);
    CQN_VeskPage& page = *host.GetCurrentPage();
    const double seconds = BenchSuite::Seconds([&] {
        page.SelectAll(true);
        layers.Refresh();
        layers.list.Paint(context, kViewWidth, kViewHeight);
        bar.RefreshFromSelection(page.GetSelection().Objects());
        layers.UpdateMenu();
    });
    bar.DestroyModeless();
    return seconds;
}

} // namespace

void RegisterBench_Panels(BenchSuite& suite)
{
    suite.Add("layers list: scrolling 10,000 objects against 100", 1.5, [] {
        if (!EnsureInterface())
            return 1e9;
        const double small = ScrollSeconds(100);
        const double large = ScrollSeconds(10'000);
        return BenchSuite::Ratio(large, small);
    });
    suite.Add("layers and option bar after Select All: 10,000 objects against 1,000", 15, [] {
        if (!EnsureInterface())
            return 1e9;
        return BenchSuite::Ratio(RefreshSeconds(10'000), RefreshSeconds(1'000));
    });
}
