// Speed goals of the device dialogs: confirming the three marks of a manual
// print-and-cut against the same pointer moves called on the driver, and a
// corner-drag step of Scan2Cut on a 24-megapixel sheet (zoom view included)
// against one scaled paint of that sheet at the view's size.
#include "BenchSuite.h"

#include "devicedialogs/controls/ScanCutPreview.h"
#include "devicedialogs/steps/Print2CutSteps.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/hpgl/HpglDialect.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarks.h"

#include <cairo.h>
#include <fmt/format.h>

namespace {

/// A generic plotter of 1016 steps per inch on a simulated machine, with the
/// pauses of the system clock: a step that waited on a fixed pause would show.
struct MarkScene
{
    MarkScene()
    {
        brand.model->uid = brand.model->uix = brand.model->uiy = 1016;
        brand.marks = &marks;
        marks.SetLayoutType(static_cast<int>(MarkLayout::ThreeTop));
        marks.SetExpectedCorners({MarkPoint{762, 762}, MarkPoint{5334, 762}, MarkPoint{762, 4318},
                                  MarkPoint{5334, 4318}});
    }
    std::unique_ptr<CQN_VeskDeviceHpglDialect> Driver()
    {
        auto driver = std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(DriverKind::PlotterGeneric),
                                                                  brand, SystemClock(), machine);
        CQN_VeskCutContext context;
        context.orientation = 1;
        (void)driver->Connect(context, nullptr);
        driver->SendInit();
        return driver;
    }
    DriverTestBrand brand;
    CQN_VeskRegMarks marks;
    CQN_SimulatedHpglMachine machine;
};

double ThreeMarks()
{
    MarkScene scene;
    auto driver = scene.Driver();
    // The dialog opened once; each run goes from the first mark to the aligned cut.
    CQN_VeskCutFamilyScratch record;
    CQN_VeskPrint2CutSteps run(*driver, scene.brand, scene.marks, record, {});
    run.Open();
    const std::function<bool()> save = [] { return true; };
    int runs = 200;
    const auto walk = [&] {
        for (int i = 0; i < runs; ++i) {
            run.Begin();
            for (int mark = 0; mark < 3; ++mark)
                (void)run.Confirm(driver->posX, driver->posY, save);
        }
    };
    const auto moves = [&] {
        for (int i = 0; i < runs; ++i) {
            driver->MoveSensorTo(3556, 4572);
            driver->MoveSensorTo(3556, 0);
            driver->MoveSensorTo(0, 0);
        }
    };
    // With the simulated machine's record of what it received emptied before
    // each timing (its room kept), neither side pays for the record's growth.
    const auto timed = [&](const std::function<void()>& work) {
        scene.machine.received.clear();
        scene.machine.writes.clear();
        return BenchSuite::Seconds(work, 1);
    };
    // One confirmation takes a fraction of a microsecond: the runs are
    // repeated until the driver's moves alone take 20 ms, far above the
    // clock's resolution and a scheduler's tick, and both sides repeat as often.
    constexpr double kLeast = 0.02;
    while (timed(moves) < kLeast && runs < (1 << 24))
        runs *= 2;
    // The two in turns, each going first every other turn, the best of each:
    // neither pays alone for the first runs or for a busy moment.
    double steps = 1e300, direct = 1e300;
    for (int turn = 0; turn < 10; ++turn) {
        if (turn % 2 == 0)
            steps = std::min(steps, timed(walk));
        direct = std::min(direct, timed(moves));
        if (turn % 2 != 0)
            steps = std::min(steps, timed(walk));
    }
    const double ratio = BenchSuite::Ratio(steps, direct);
    BenchSuite::Note(BenchSuite::TakeNote() + fmt::format(", {} runs of three marks", runs));
    return ratio;
}

constexpr int kSheetWidth = 6000, kSheetHeight = 4000; // 24 megapixels
constexpr int kViewWidth = 1000, kViewHeight = 700;

double CornerDrag()
{
    CQN_Image sheet;
    if (!sheet.Create(kSheetWidth, kSheetHeight, 24))
        return 1e9;
    CQN_VeskScanCutPoints points;
    points.corners = {MarkPoint{1500, 1000}, MarkPoint{4500, 1000}, MarkPoint{1500, 3000}, MarkPoint{4500, 3000}};
    CQN_VeskControlScanCutZoomPreview zoom;
    CQN_VeskControlScanCutPreview preview(points, zoom);
    preview.SetImage(&sheet);
    (void)preview.OnResize(kViewWidth, kViewHeight);
    CQN_DrawingContext view, zoomSurface;
    (void)view.CreateSurface(kViewWidth, kViewHeight, DrawingSurfaceKind::Screen);
    (void)zoomSurface.CreateSurface(160, 96, DrawingSurfaceKind::Screen);
    double ox = 0, oy = 0;
    preview.Origin(kViewWidth, kViewHeight, ox, oy);
    const double zoomFactor = preview.GetZoom();
    const int x = static_cast<int>(ox + 1500 * zoomFactor), y = static_cast<int>(oy + 1000 * zoomFactor);
    (void)preview.OnMouseDown(x, y, 0);
    int step = 0;
    const double drag = BenchSuite::Seconds(
        [&] {
            ++step;
            (void)preview.OnMouseMove(x + 2 + step % 5, y + 2, 0);
            preview.OnPaint(view, kViewWidth, kViewHeight);
            zoom.OnPaint(zoomSurface, 160, 96);
        },
        5);
    // One scaled paint of the sheet at the view's size, from a surface of its own.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, kSheetHeight);
    const double paint = BenchSuite::Seconds(
        [&] {
            cairo_t* cr = view.GetCairo();
            cairo_save(cr);
            cairo_scale(cr, zoomFactor, zoomFactor);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_flush(view.GetSurface());
        },
        5);
    cairo_surface_destroy(picture);
    return BenchSuite::Ratio(drag, paint);
}

} // namespace

void RegisterBench_DeviceDialogs(BenchSuite& suite)
{
    suite.Add("print-and-cut: confirming three marks / the same driver moves", 1.5, ThreeMarks);
    suite.Add("scan-and-cut: a corner-drag step on a 24-megapixel sheet / one scaled paint", 1.5, CornerDrag);
}
