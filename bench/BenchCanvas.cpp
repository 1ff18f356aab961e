// Speed goals of the mat canvas on a page of 5,000 curved paths in a 1920 x
// 1080 view: a full repaint against bare cairo drawing the same paths, a
// step of dragging one object and a hover move against a full repaint, and
// a repaint at zoom 50 (only what is in view) against one of the whole mat.
#include "BenchSuite.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"

namespace {

constexpr int kPaths = 5000;
constexpr int kWidth = 1920, kHeight = 1080;

/// The curves of path i: a closed wavy outline of four cubics, about a
/// fifth of an inch across, on a grid over the 12 x 12 inch mat (units).
struct Outline
{
    double x0, y0;
    std::array<std::array<double, 6>, 4> curves;
};

Outline OutlineOf(int i)
{
    const double cell = 12.0 * 96 / 100;
    const double cx = (i % 100 + 0.5) * cell, cy = (i / 100 + 0.5) * cell * 2;
    const double r = 0.4 * cell, k = 0.75 * r;
    return {cx + r, cy,
            {{{cx + r, cy + k, cx + k, cy + r, cx, cy + r},
              {cx - k, cy + r * 1.3, cx - r, cy + k, cx - r, cy},
              {cx - r, cy - k, cx - k, cy - r, cx, cy - r},
              {cx + k, cy - r * 1.3, cx + r, cy - k, cx + r, cy}}}};
}

/// The canvas on a page of the paths, at the zoom that shows the whole mat.
struct Scene
{
    Scene()
    {
        document.SetMatSize(12000, 12000);
        document.orientation = MatOrientation::Horizontal;
        page = document.AddNewPage();
        for (int i = 0; i < kPaths; ++i) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            const Outline o = OutlineOf(i);
            auto path = std::make_unique<CQN_VeskPath>();
            path->MoveTo(o.x0, o.y0);
            for (const auto& c : o.curves)
                path->CurveTo(c[0], c[1], c[2], c[3], c[4], c[5]);
            path->Close();
            shape->path_list.AddPath(std::move(path));
            shape->UpdateVisualBounds();
            objects.push_back(shape.get());
            (void)page->AddObject(std::move(shape));
        }
        host.document = &document;
        host.canvas = &canvas;
        canvas.SetClientSize(kWidth, kHeight, 1.0);
        canvas.SetMatSize(12, 12, MatLandscape);
        canvas.SetMaterialSize(12, 12, MatLandscape);
        document.tool_id = 0;
        canvas.SelectTool(0, true);
        ShowWholeMat();
    }
    void ShowWholeMat()
    {
        const double z = canvas.GetFitZoom(1);
        canvas.ZoomAt(z, 6, 6);
    }
    double FullRepaint()
    {
        return BenchSuite::Seconds([this] { canvas.Redraw(RedrawMat); }, 5);
    }

    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    std::vector<CQN_VeskObject*> objects;
    FakeCanvasHost host;
    CQN_VeskControlMat canvas{host};
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

/// Bare cairo: the same outlines, filled and stroked, into a surface of the view.
class BareCairo
{
public:
    BareCairo()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)), cr_(cairo_create(surface_))
    {
    }
    ~BareCairo()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    BareCairo(const BareCairo&) = delete;
    BareCairo& operator=(const BareCairo&) = delete;

    void Draw(const CQN_VeskControlMatUI& view)
    {
        cairo_identity_matrix(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        double ox = 0, oy = 0;
        view.MatToDevice(0, 0, ox, oy);
        cairo_translate(cr_, ox, oy);
        cairo_scale(cr_, view.GetZoom(), view.GetZoom());
        cairo_set_line_width(cr_, 1 / view.GetZoom());
        for (int i = 0; i < kPaths; ++i) {
            const Outline o = OutlineOf(i);
            cairo_new_path(cr_);
            cairo_move_to(cr_, o.x0, o.y0);
            for (const auto& c : o.curves)
                cairo_curve_to(cr_, c[0], c[1], c[2], c[3], c[4], c[5]);
            cairo_close_path(cr_);
            cairo_set_source_rgba(cr_, 0.5, 0.5, 0.5, 0.8);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_stroke(cr_);
        }
        cairo_surface_flush(surface_);
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

/// The best times of two pieces of work run in turns, so that a busy spell
/// of the machine weighs on both alike: the first's over the second's.
double BestRatioInTurns(const std::function<void()>& first, const std::function<void()>& second, int rounds)
{
    double a = 1e300, b = 1e300;
    for (int i = 0; i < rounds; ++i) {
        a = std::min(a, BenchSuite::Seconds(first, 1));
        b = std::min(b, BenchSuite::Seconds(second, 1));
    }
    return BenchSuite::Ratio(a, b);
}

double DragStep()
{
    Scene& scene = TheScene();
    scene.ShowWholeMat();
    CQN_VeskSelection& selection = scene.page->GetSelection();
    selection.Clear();
    selection.Add(scene.objects[kPaths / 2]);
    selection.BeginTransform();
    scene.canvas.Redraw(0);
    double x = 0, y = 0;
    selection.GetPosition(x, y);
    constexpr int kSteps = 50;
    const double step = BenchSuite::Seconds(
                            [&] {
                                for (int i = 0; i < kSteps; ++i)
                                    scene.canvas.DragMoveSelection(x + 0.01 * i, y + 0.005 * i, MoveX | MoveY);
                            },
                            3) /
                        kSteps;
    selection.RestoreTransform();
    selection.Clear();
    return BenchSuite::Ratio(step, scene.FullRepaint());
}

double HoverMove()
{
    Scene& scene = TheScene();
    scene.ShowWholeMat();
    scene.page->GetSelection().Clear();
    scene.canvas.Redraw(0);
    constexpr int kMoves = 50;
    const double move = BenchSuite::Seconds(
                            [&] {
                                for (int i = 0; i < kMoves; ++i)
                                    scene.canvas.OnPointerMove(400 + 7 * i, 300 + 3 * i, 0);
                            },
                            3) /
                        kMoves;
    return BenchSuite::Ratio(move, scene.FullRepaint());
}

double ZoomFifty()
{
    Scene& scene = TheScene();
    scene.ShowWholeMat();
    const double whole = scene.FullRepaint();
    scene.canvas.ZoomAt(50, 6.03, 6.03);
    const double zoomed = scene.FullRepaint();
    scene.ShowWholeMat();
    return BenchSuite::Ratio(zoomed, whole);
}

} // namespace

void RegisterBench_Canvas(BenchSuite& suite)
{
    suite.Add("canvas: full repaint of 5,000 curved paths / bare cairo", 1.5, [] {
        Scene& scene = TheScene();
        scene.ShowWholeMat();
        BareCairo bare;
        return BestRatioInTurns([&] { scene.canvas.Redraw(RedrawMat); }, [&] { bare.Draw(scene.canvas); }, 9);
    });
    suite.Add("canvas: step of dragging one object / full repaint", 1.0 / 20, DragStep);
    suite.Add("canvas: hover move / full repaint", 1.0 / 20, HoverMove);
    suite.Add("canvas: repaint at zoom 50 / full repaint", 1.0 / 5, ZoomFifty);
}
