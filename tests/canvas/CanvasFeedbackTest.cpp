// Live transform feedback of the canvas: moves with snapping, resizes,
// rotations with their status texts, and drags as undo steps.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "CanvasFixture.h"
#include "CanvasWindowFixture.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/guides/Guideline.h"
#include "model/guides/SnapGuides.h"
#include "model/object/ObjectTypes.h"
#include "ui/core/Keys.h"

namespace {

struct FeedbackTest : CanvasFixture
{
    /// A selected rectangle, its transform saved as a drag's start.
    CQN_VeskObject* Selected(double x, double y, double w, double h)
    {
        CQN_VeskObject* rect = AddRect(x, y, w, h, true);
        page->GetSelection().BeginTransform();
        canvas.Drag().startWidth = w;
        canvas.Drag().startHeight = h;
        return rect;
    }
    void Bounds(double& x, double& y, double& w, double& h)
    {
        page->GetSelection().GetPosition(x, y);
        page->GetSelection().GetSize(w, h);
    }
};

TEST_F(FeedbackTest, MoveShowsPositionAndSizeInTheDocumentUnit)
{
    document.units = DocumentUnit::Millimetre;
    Selected(0, 0, 3, 4);
    canvas.DragMoveSelection(1, 2, MoveX | MoveY);
    EXPECT_EQ(host.statusTool, "25.40,50.80 (76.20 x 101.60)");
}

TEST_F(FeedbackTest, GridSnapTakesTheNearestLineOfTheShownGridWithinTheTolerance)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.snap_grid = true;
    o.user_grid_hdistance = 2.0;
    o.user_grid_hsubdivisions = 2; // the mat shows a line every inch
    ApplySnapOptions(o);
    Selected(0, 0, 0.5, 0.5);
    struct Case
    {
        double to, tolerance, expected;
    } cases[] = {
        {1 + 5.0 / 96, 10, 1.0},           // 5 units right of a line
        {1 - 5.0 / 96, 10, 1.0},           // 5 units left of it
        {1 + 15.0 / 96, 10, 1 + 15.0 / 96}, // out of reach
        {1 + 15.0 / 96, 20, 1.0},          // within a wider tolerance
        {1.3, 10, 1.3},                    // neither edge is near a line
    };
    for (const Case& c : cases) {
        SnapSettings().tolerance = static_cast<std::int32_t>(c.tolerance);
        canvas.DragMoveSelection(c.to, 2.25, MoveX | MoveY);
        double x = 0, y = 0, w = 0, h = 0;
        Bounds(x, y, w, h);
        EXPECT_NEAR(x, c.expected, 1e-9) << "moved to " << c.to << " with tolerance " << c.tolerance;
        EXPECT_NEAR(y, 2.25, 1e-9);
    }
    o.user_grid_hdistance = 0; // a grid of step 0 does not snap
    ApplySnapOptions(o);
    SnapSettings().tolerance = 10;
    canvas.DragMoveSelection(1 + 5.0 / 96, 2.25, MoveX | MoveY);
    double x = 0, y = 0, w = 0, h = 0;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, 1 + 5.0 / 96, 1e-9);
}

TEST_F(FeedbackTest, AnObjectLineIsDrawnOverTheMatchedObjectAndTheSelection)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.snap_obj = true;
    ApplySnapOptions(o);
    AddRect(2, 3, 1, 0.5); // the object matched, below the selection
    Selected(5, 1, 1, 0.5);
    page->snap_guides = MakeRecord<SnapGuides>();
    page->snap_guides->Refill(page->GetRoot(), true, page->guidelines.get());
    // The left edge comes 4 units right of the object's left edge, x = 2.
    canvas.DragMoveSelection(2 + 4.0 / 96, 1, MoveX | MoveY);
    double x = 0, y = 0, w = 0, h = 0;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, 2, 1e-9);
    const auto blueAt = [&](double inchX, double inchY) {
        const int column = 62 + int(std::lround(96 * inchX));
        const int row = 62 + int(std::lround(96 * inchY));
        for (const int px : {column - 1, column}) {
            const auto [r, g, b] = Shown(px, row);
            if (b - r > 80 && b - g > 80) // snap lines are blue
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blueAt(2, 2.2)) << "between the selection and the object";
    EXPECT_TRUE(blueAt(3, 2.2)) << "the right edges meet too";
    EXPECT_FALSE(blueAt(2, 0.5)) << "above both: the line starts at the selection";
    EXPECT_FALSE(blueAt(2, 3.8)) << "below both: the line ends at the object";
}

TEST_F(FeedbackTest, ASnappedMoveShowsEveryLineThePlacedSelectionTouches)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.snap_grid = true;
    o.user_grid_hdistance = 1.0;
    o.user_grid_hsubdivisions = 1;
    ApplySnapOptions(o);
    Selected(0, 0, 2, 0.5);
    // The left edge snaps onto x = 1; the right edge then lies on x = 3 too.
    canvas.DragMoveSelection(1 + 5.0 / 96, 2.3, MoveX | MoveY);
    const auto lineAt = [&](double inchX) {
        // A line one pixel wide on a pixel border shades the two pixels beside it.
        const int column = 62 + int(std::lround(96 * inchX));
        for (const int x : {column - 1, column}) {
            const auto [r, g, b] = Shown(x, 62 + 96);
            if (b - r > 80 && b - g > 80) // snap lines are blue
                return true;
        }
        return false;
    };
    EXPECT_TRUE(lineAt(1)) << "the line that placed the selection";
    EXPECT_TRUE(lineAt(3)) << "the line the right edge touches";
    EXPECT_FALSE(lineAt(2));

    // Placed by no line, nothing is shown.
    canvas.DragMoveSelection(1.5, 2.3, MoveX | MoveY);
    EXPECT_FALSE(lineAt(1));
    EXPECT_FALSE(lineAt(3));
}

TEST_F(FeedbackTest, ShiftMovesAlongFortyFiveDegreeSteps)
{
    struct Case
    {
        double degrees, expected;
    };
    for (const auto& [degrees, expected] : std::initializer_list<Case>{{30, 45}, {22.9, 0}, {-23, -45}}) {
        page->GetSelection().Clear();
        Selected(4, 4, 2, 2);
        const double r = 2, a = degrees * M_PI / 180;
        canvas.DragMoveSelection(4 + r * std::cos(a), 4 + r * std::sin(a), MoveX | MoveY | MoveConstrain45);
        double x = 0, y = 0, w = 0, h = 0;
        Bounds(x, y, w, h);
        EXPECT_NEAR(std::atan2(y - 4, x - 4) * 180 / M_PI, expected, 1e-6) << degrees;
        (void)page->DeleteSelection();
    }
}

TEST_F(FeedbackTest, KeptOnTheMatTheSelectionStillTouchesIt)
{
    GetAppOptions().keep_drag_objects_on_mat = true;
    struct Case
    {
        double fromX, fromY, toX, toY;
        unsigned flags;
        double x, y;
    };
    for (const auto& [fromX, fromY, toX, toY, flags, expectedX, expectedY] : std::initializer_list<Case>{
             {1, 1, -5, 1, MoveX | MoveY, -2, 1},
             // Shift first turns the move to -180 degrees (its y back to 0),
             // then the mat keeps it: x = -W, not the -2.022 of a constraint
             // applied to the clamped place.
             {0, 0, -10, -0.3, MoveX | MoveY | MoveConstrain45, -2, 0},
         }) {
        page->GetSelection().Clear();
        Selected(fromX, fromY, 2, 1);
        canvas.DragMoveSelection(toX, toY, flags);
        double x = 0, y = 0, w = 0, h = 0;
        Bounds(x, y, w, h);
        EXPECT_NEAR(x, expectedX, 1e-9) << flags;
        EXPECT_NEAR(y, expectedY, 1e-9) << flags;
        (void)page->DeleteSelection();
    }
}

TEST_F(FeedbackTest, ResizeKeepsTheStartAspectAndCentredGrowsBothSides)
{
    Selected(1, 1, 2, 1);
    double x = 0, y = 0, w = 0, h = 0;
    canvas.DragResizeSelection(0, 0, 1, 0, true, HandleRight);
    Bounds(x, y, w, h);
    EXPECT_NEAR(w, 3, 1e-9);
    EXPECT_NEAR(h, 1.5, 1e-9);
    canvas.DragResizeSelection(0, 0, 0.5, 0, false, HandleRight | HandleSymmetric);
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, 0.5, 1e-9);
    EXPECT_NEAR(w, 3, 1e-9);
    canvas.DragResizeSelection(0, 0, -5, 0, false, HandleRight); // never below 0.005 inch
    Bounds(x, y, w, h);
    EXPECT_NEAR(w, 0.005, 1e-6);
}

// The basic grips of a 1 inch square at (2, 2), window pixels 254 to 350,
// are 32-pixel buttons wholly outside its frame. Whatever the drag's first
// step, every grip the moved selection does not cover is gone from the window.
TEST_F(FeedbackTest, TheFirstStepOfADragErasesTheGripsAtTheOldPlace)
{
    GetAppOptions().grip_mode = GripMode::Basic;
    document.tool_id = 0;
    canvas.SelectTool(0, true);
    /// Window pixels of a grip button's square that differ from the page's
    /// picture; its edge rows, where the moved frame may run, left out.
    const auto gripPixels = [&](int left, int top) {
        int count = 0;
        for (int y = top + 1; y < top + 31; ++y)
            for (int x = left + 1; x < left + 31; ++x)
                count += Shown(x, y) != Pixel(canvas.GetDocumentSurface(), x, y);
        return count;
    };
    struct Grip
    {
        const char* name;
        int left, top;
    };
    const Grip topLeft{"top-left", 222, 222}, top{"top", 286, 222}, topRight{"top-right", 350, 222},
        left{"left", 222, 286}, bottomLeft{"bottom-left", 222, 350}, bottom{"bottom", 286, 350},
        bottomRight{"bottom-right", 350, 350};
    struct Case
    {
        const char* drag;
        std::function<void()> step;
        std::vector<Grip> uncovered;
    };
    const Case cases[] = {
        {"move by (1, 0.5)",
         [&] { canvas.DragMoveSelection(3, 2.5, MoveX | MoveY); },
         {topLeft, top, topRight, left, bottomLeft, bottom}},
        {"right grip out by 1",
         [&] { canvas.DragResizeSelection(0, 0, 1, 0, false, HandleRight); },
         {topLeft, top, topRight, left, bottomLeft, bottom, bottomRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        (void)page->DeleteSelection();
        Selected(2, 2, 1, 1);
        canvas.Redraw(0u);
        ASSERT_GT(gripPixels(topLeft.left, topLeft.top), 0) << "the grips show before the drag";
        c.step();
        for (const Grip& grip : c.uncovered)
            EXPECT_EQ(gripPixels(grip.left, grip.top), 0) << grip.name;
    }
}

TEST_F(FeedbackTest, ResizedEdgesSnapToObjectLinesAndTheAspectFollows)
{
    GetAppOptions().snap_obj = true;
    ApplySnapOptions(GetAppOptions());
    page->snap_guides = MakeRecord<SnapGuides>();
    page->snap_guides->InsertVerticalLine({336, 0, 2000, nullptr}); // x = 3.5 inches
    Selected(1, 1, 2, 1);
    double x = 0, y = 0, w = 0, h = 0;
    canvas.DragResizeSelection(0, 0, 0.45, 0, false, HandleRight); // right edge 3.45: 4.8 units off
    Bounds(x, y, w, h);
    EXPECT_NEAR(w, 2.5, 1e-9);
    EXPECT_NEAR(h, 1, 1e-9);
    canvas.DragResizeSelection(0, 0, 0.45, 0, true, HandleBottomRight);
    Bounds(x, y, w, h);
    EXPECT_NEAR(w, 2.5, 1e-9);
    EXPECT_NEAR(h, 1.25, 1e-9);
    canvas.DragResizeSelection(0, 0, 0.3, 0, false, HandleRight); // 3.3 is out of reach
    Bounds(x, y, w, h);
    EXPECT_NEAR(w, 2.3, 1e-9);
}

TEST_F(FeedbackTest, AResizeSnapsToTheGridAndGuidesOnlyWithObjectBoundsOn)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.user_grid_hdistance = 1.0;
    o.user_grid_hsubdivisions = 1;
    if (!page->guidelines)
        page->guidelines = MakeRecord<GuidelineSet>();
    auto guide = std::make_unique<CQN_VeskGuideline>();
    guide->orientation = GuideOrientation::Vertical;
    guide->x = 5.5;
    ASSERT_TRUE(page->guidelines->Add(guide));
    struct Case
    {
        bool grid, guides, bounds;
        double growBy, width;
    };
    // The right edge of a 2 inch wide selection at x = 1 goes 4.8 units short
    // of the grid line at 4 or of the guide at 5.5.
    for (const auto& [grid, guides, bounds, growBy, width] : std::initializer_list<Case>{
             {true, false, false, 0.95, 2.95},
             {true, false, true, 0.95, 3},
             {false, true, false, 2.45, 4.45},
             {false, true, true, 2.45, 4.5},
         }) {
        o.snap_grid = grid;
        o.snap_guide = guides;
        o.snap_obj = bounds;
        ApplySnapOptions(o);
        page->GetSelection().Clear();
        Selected(1, 1, 2, 1);
        canvas.DragResizeSelection(0, 0, growBy, 0, false, HandleRight);
        double x = 0, y = 0, w = 0, h = 0;
        Bounds(x, y, w, h);
        EXPECT_NEAR(w, width, 1e-9) << "grid " << grid << " guides " << guides << " bounds " << bounds;
        (void)page->DeleteSelection();
    }
}

TEST_F(FeedbackTest, ShiftRotationUsesTheRealStepAndShowsTheAngle)
{
    Selected(2, 2, 2, 1);
    GetAppOptions().angle_constrain = 15;
    canvas.Drag().startAngle = 44.9;
    canvas.OnPointerMove(300, 300, static_cast<unsigned>(KeyFlags::Shift));
    canvas.DragRotateSelection(1, 0, RotateTurn);
    EXPECT_DOUBLE_EQ(canvas.GetRotationAngle(), 30);
    EXPECT_EQ(host.statusText, "Rotate (330.00)");
    GetAppOptions().angle_constrain = 7.5; // a step below a whole degree works as it is
    canvas.DragRotateSelection(1, 0, RotateTurn);
    EXPECT_DOUBLE_EQ(canvas.GetRotationAngle(), 37.5);
    GetAppOptions().angle_constrain = 0; // and a step of 0 does not constrain
    canvas.DragRotateSelection(1, 0, RotateTurn);
    EXPECT_DOUBLE_EQ(canvas.GetRotationAngle(), 44.9);
}

TEST_F(FeedbackTest, MoveByAddsTheOffsetToThePositionWithGridSnapOn)
{
    GetAppOptions().snap_grid = true;
    GetAppOptions().snap_step = 1;
    Selected(1.25, 2.5, 1, 1);
    canvas.MoveSelectionBy(48, 0);
    double x = 0, y = 0, w = 0, h = 0;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, 1.75, 1e-9);
    EXPECT_NEAR(y, 2.5, 1e-9);
}

TEST_F(FeedbackTest, ADragIsOneUndoStepAndAClickNone)
{
    const std::int64_t before = document.GetUndoManager().GetIndex();
    Selected(1, 1, 1, 1);
    canvas.BeginMatDragUndo(1, 1, 2, canvas.CreateUndoAction(CQN_WideString("Move object")));
    EXPECT_FALSE(canvas.CommitMatDragUndo()); // pressed and released without a move
    canvas.EndDrag();
    EXPECT_EQ(document.GetUndoManager().GetIndex(), before);
    canvas.BeginMatDragUndo(1, 1, 2, canvas.CreateUndoAction(CQN_WideString("Move object")));
    canvas.DragMoveSelection(3, 3, MoveX | MoveY);
    EXPECT_TRUE(canvas.CommitMatDragUndo());
    canvas.EndDrag();
    EXPECT_EQ(document.GetUndoManager().GetIndex(), before + 1);
}

TEST_F(FeedbackTest, DeletingNoNodesAddsNoUndoStep)
{
    Selected(1, 1, 1, 1);
    const std::int64_t before = document.GetUndoManager().GetIndex();
    EXPECT_FALSE(canvas.DeleteSelectedNodes());
    EXPECT_EQ(document.GetUndoManager().GetIndex(), before);
    EXPECT_EQ(host.commits, 0);
}

TEST_F(FeedbackTest, TheRightArrowKeyNudgesAsOneStepThatThePanelAndStatusBarFollow)
{
    canvas.SelectTool(0, true);
    EXPECT_TRUE(canvas.HandleKeyDown(kKeyRight)); // nothing selected
    EXPECT_EQ(host.commits, 0);
    Selected(1, 1, 1, 1);
    const int refreshes = host.propertyRefreshes;
    EXPECT_TRUE(canvas.HandleKeyDown(kKeyRight));
    EXPECT_EQ(host.commits, 1);
    const CQN_UndoManager& undo = document.GetUndoManager();
    EXPECT_EQ(undo.GetAction(undo.GetIndex() - 1)->name.ToUtf8String(), "Move object");
    double x = 0, y = 0, w = 0, h = 0;
    Bounds(x, y, w, h);
    EXPECT_NEAR(x, 1 + GetAppOptions().arrow_key_increment, 1e-9);
    EXPECT_GT(host.propertyRefreshes, refreshes) << "the position fields follow the nudge";
    EXPECT_EQ(host.statusTool, fmt::format("{:.2f},1.00 (1.00 x 1.00)", x)) << "the status bar follows the nudge";
}

TEST_F(FeedbackTest, AZoomShowsTheMatPointNowUnderThePointer)
{
    // The pointer rests at window pixel (300, 200) while the view zooms in.
    (void)canvas.OnPointerMove(300, 200, 0);
    const std::string before = host.statusPosition;
    canvas.SetZoom(canvas.GetZoom() * 2, 4.0, 4.0);
    double x = 0, y = 0;
    canvas.DeviceToMat(300, 200, x, y);
    EXPECT_EQ(host.statusPosition, fmt::format(" {:.2f}, {:.2f}", x, y));
    EXPECT_NE(host.statusPosition, before);
}

TEST_F(FeedbackTest, TheRubberBandGoesAwayOnRelease)
{
    document.tool_id = 0;
    canvas.SelectTool(0, true);
    canvas.RequestOverlayRepaint();
    const std::array<int, 3> before = Shown(350, 300);
    canvas.OnMouseMove(300, 300, 0);
    canvas.OnMouseDown(300, 300, 1);
    canvas.OnMouseMove(340, 340, 1);
    canvas.OnMouseMove(400, 400, 1);
    EXPECT_NE(Shown(350, 300), before) << "the band's top edge is drawn while dragging";
    canvas.OnMouseUp(400, 400, 0);
    EXPECT_EQ(Shown(350, 300), before) << "and gone once the button is released";
}

TEST_F(FeedbackTest, DraggingARotateGripShowsTheRotatePictures)
{
    GetAppOptions().grip_mode = GripMode::Advanced;
    AddRect(2, 2, 2, 1, true);
    // Above the top-left corner (2, 2), at window pixel (254, 254): the
    // advanced grip's square ends 3 pixels out, a rotate button's ring 7.
    const auto ringShown = [&] {
        canvas.RequestOverlayRepaint();
        int darkest = 255;
        for (int y = 245; y <= 248; ++y)
            darkest = std::min(darkest, Shown(254, y)[1]);
        return darkest < 180;
    };
    canvas.SetGripState(GripState::Advanced);
    EXPECT_FALSE(ringShown());
    canvas.SetGripState(GripState::Rotate);
    EXPECT_TRUE(ringShown());
    canvas.SetGripState(GripState::Advanced);
    EXPECT_FALSE(ringShown());

    // The rotation's feedback shows them too, around the turned selection.
    canvas.SetGripState(GripState::Rotate);
    page->GetSelection().BeginTransform();
    canvas.DragRotateSelection(0, 0, RotateTurn);
    int darkest = 255;
    for (int y = 245; y <= 248; ++y)
        darkest = std::min(darkest, Shown(254, y)[1]);
    EXPECT_LT(darkest, 180);
    page->GetSelection().RestoreTransform();

    // A drag in the rotate band beyond the corner turns the selection; once
    // released, the advanced grips show again.
    canvas.SetGripState(GripState::Advanced);
    document.tool_id = 0;
    canvas.SelectTool(0, true);
    canvas.OnMouseMove(248, 248, 0);
    canvas.OnMouseDown(248, 248, 1);
    canvas.OnMouseMove(240, 252, 1);
    EXPECT_EQ(canvas.GetGripState(), GripState::Rotate);
    canvas.OnMouseMove(248, 248, 1);
    canvas.OnMouseUp(248, 248, 0);
    EXPECT_EQ(canvas.GetGripState(), GripState::Advanced);
    darkest = 255;
    for (int y = 245; y <= 248; ++y)
        darkest = std::min(darkest, Shown(254, y)[1]);
    EXPECT_GE(darkest, 180) << "the window still shows the rotate pictures";
}

using GripPictureTest = CanvasWindowFixture;

TEST_F(GripPictureTest, TheCanvasDrawsItsThreeSetsOfGripPicturesInItsWindow)
{
    for (const GripState set : {GripState::Basic, GripState::Advanced, GripState::Rotate})
        for (int grip = 0; grip < CQN_VeskControlMatUI::kGripCount; ++grip)
            EXPECT_TRUE(canvas.HasGripPicture(set, grip)) << static_cast<int>(set) << " " << grip;

    // The advanced top-left grip of a selection at (2, 2), window pixel
    // (254, 254): its picture adds the rotate mark outside the square.
    GetAppOptions().grip_mode = GripMode::Advanced;
    AddRect(2, 2, 2, 1, true);
    canvas.SetGripState(GripState::Advanced);
    canvas.RequestOverlayRepaint();
    EXPECT_LT(Shown(249, 251)[1], 160);
    EXPECT_EQ(Shown(254, 254), (std::array<int, 3>{255, 255, 255})) << "the square is white inside";

    // Reloading keeps the pictures and applies the 12 x 6 inch mat.
    canvas.LoadHandleIcons();
    EXPECT_EQ(canvas.GetMatA(), 12);
    EXPECT_EQ(canvas.GetMatB(), 6);
    EXPECT_TRUE(canvas.HasGripPicture(GripState::Basic, 0));
}

} // namespace

// Every tool that writes the pointer's position hands the canvas a mat point,
// which the canvas shows once in the document's unit: window pixel 300 is
// (300 - 62) / 96 inch into the mat, 62.97 mm or 6.30 cm.
TEST_F(FeedbackTest, ToolsShowThePointerInTheDocumentUnitOnce)
{
    struct Case
    {
        int tool;
        DocumentUnit unit;
        bool afterRelease; // else while dragging: the zoom tool's release zooms in
        const char* shown;
    };
    for (const auto& [tool, unit, afterRelease, shown] : std::initializer_list<Case>{
             {10, DocumentUnit::Millimetre, false, " 62.97, 62.97"}, // distort, on the empty mat
             {21, DocumentUnit::Millimetre, true, " 62.97, 62.97"},  // rectangle
             {21, DocumentUnit::Centimetre, true, " 6.30, 6.30"},
             {21, DocumentUnit::Inch, true, " 2.48, 2.48"},
             {14, DocumentUnit::Millimetre, true, " 62.97, 62.97"}, // freehand
             {6, DocumentUnit::Millimetre, false, " 62.97, 62.97"}, // zoom, last: it zooms in
         }) {
        document.units = unit;
        document.tool_id = tool;
        canvas.SelectTool(tool, true);
        canvas.OnMouseMove(200, 200, 0);
        canvas.OnMouseDown(200, 200, 1);
        canvas.OnMouseMove(250, 250, 1);
        canvas.OnMouseMove(300, 300, 1);
        if (!afterRelease) {
            EXPECT_EQ(host.statusPosition, shown) << "tool " << tool << " while dragging";
        }
        canvas.OnMouseUp(300, 300, 0);
        if (afterRelease) {
            EXPECT_EQ(host.statusPosition, shown) << "tool " << tool << " after the release";
        }
    }
}
