// Speed goals of large imported designs: an SVG import arrives as one group of
// curved paths, and grabbing or nudging that group costs about a repaint of it
// at any size.
#include "BenchSuite.h"
#include "BenchDesigns.h"

#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/ObjectTypes.h"
#include "ui/core/Keys.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

/// The canvas on a page that holds one imported group of `count` curved
/// paths, the group selected, at the zoom that shows the whole mat.
struct GroupScene
{
    explicit GroupScene(int count)
    {
        document.SetMatSize(12000, 12000);
        document.orientation = MatOrientation::Horizontal;
        page = document.AddNewPage();
        auto design = benchdesigns::ImportedCurves(count);
        group = design.get();
        if (group != nullptr)
            (void)page->AddObject(std::move(design));
        host.document = &document;
        host.canvas = &canvas;
        canvas.SetClientSize(kWidth, kHeight, 1.0);
        canvas.SetMatSize(12, 12, MatLandscape);
        canvas.SetMaterialSize(12, 12, MatLandscape);
        document.tool_id = 0;
        canvas.SelectTool(0, true);
        canvas.ZoomAt(canvas.GetFitZoom(1), 6, 6);
        if (group != nullptr)
            page->GetSelection().ReplaceWith(group);
        canvas.Redraw(RedrawMat);
    }
    [[nodiscard]] bool Ready() const { return group != nullptr && page->GetSelection().Count() == 1; }

    double FullRepaint()
    {
        return BenchSuite::Seconds([this] { canvas.Redraw(RedrawMat); }, 3);
    }
    /// One press of the right arrow key, as the window hands it on.
    double Nudge()
    {
        return BenchSuite::Seconds([this] { (void)canvas.OnKeyPressed(kKeyRight, 0, false); }, 3);
    }
    /// A press of the left button inside the group's box and its release on
    /// the spot; the press alone is timed.
    double Press()
    {
        CQN_VeskBounds box;
        (void)page->GetSelection().GetBounds(box);
        double x = 0, y = 0;
        canvas.MatToDevice((box.x0 + box.x1) / 2 / UnitsPerInch, (box.y0 + box.y1) / 2 / UnitsPerInch, x, y);
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
            best = std::min(best, BenchSuite::Seconds([&] { (void)canvas.OnMouseDown(int(x), int(y), 1); }, 1));
            (void)canvas.OnMouseUp(int(x), int(y), 0);
        }
        return best;
    }

    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* group = nullptr;
    FakeCanvasHost host;
    CQN_VeskControlMat canvas{host};
};

double NudgeAgainstRepaint(int count)
{
    GroupScene scene(count);
    if (!scene.Ready())
        return 1e9;
    return BenchSuite::Ratio(scene.Nudge(), scene.FullRepaint());
}

double PressAgainstRepaint(int count)
{
    GroupScene scene(count);
    if (!scene.Ready())
        return 1e9;
    return BenchSuite::Ratio(scene.Press(), scene.FullRepaint());
}

double NudgeScaling(int small, int large)
{
    double a = 0, b = 0;
    {
        GroupScene scene(small);
        if (!scene.Ready())
            return 1e9;
        a = scene.Nudge();
    }
    {
        GroupScene scene(large);
        if (!scene.Ready())
            return 1e9;
        b = scene.Nudge();
    }
    return BenchSuite::Ratio(b, a);
}

} // namespace

void RegisterBench_Groups(BenchSuite& suite)
{
    suite.Add("group: arrow-key nudge of an imported group of 20,000 curved paths / full repaint", 2.0,
              [] { return NudgeAgainstRepaint(20000); });
    suite.Add("group: arrow-key nudge of an imported group, 200,000 curved paths vs 20,000", 15.0,
              [] { return NudgeScaling(20000, 200000); });
    suite.Add("group: a press on an imported group of 20,000 curved paths / full repaint", 1.0,
              [] { return PressAgainstRepaint(20000); });
}
