// The mat canvas: input routing, guidelines from the rulers, the tool stack,
// cursors, context menus, nudging, the selection commands and the caret.
#include "canvas/ControlMatUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <cairo.h>
#include <fmt/format.h>

#include "canvas/CanvasHost.h"
#include "canvas/ToolCalls.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/draw/DrawingContext.h"
#include "model/guides/Guideline.h"
#include "model/guides/SnapGuides.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "ui/core/Keys.h"
#include "ui/core/Menu.h"

namespace {

// Conversion to int drops the fraction toward zero, so 12.9 becomes 12 and -0.5 becomes 0.
// OnCaretTimer uses it to put both ends of the caret on whole pixels.
int Trunc(double v) { return static_cast<int>(v); }

// Separates the three held keys from the other bits of an event's flags, such as the left button.
// OnButtonDown compares only these bits, and TakeModifiersOfKeyEvent replaces only these bits in
// keyFlags_.
constexpr unsigned kModifierKeyFlags = static_cast<unsigned>(KeyFlags::Shift) |
                                       static_cast<unsigned>(KeyFlags::Control) |
                                       static_cast<unsigned>(KeyFlags::Alt);

/// The cursor pictures by cursor type: the icon, its hot spot on the tip,
/// and the system shape that stands in when the picture is missing.
struct CursorRow
{
    int icon = 0; ///< 0: the system shape itself
    int hotX = 0, hotY = 0;
    CQN_ControlDrawn::SystemCursor system = CQN_ControlDrawn::SystemCursor::Arrow;
};

// Maps a cursor type to its row. An icon of 0 makes SetCursorType use the system shape directly;
// with any other icon the system shape is only passed along as the fallback. Types without a case
// of their own, 1 among them, end at the default row with icon 106.
CursorRow CursorOf(int type)
{
    using S = CQN_ControlDrawn::SystemCursor;
    switch (type) {
    case 0: return {0, 0, 0, S::Arrow};
    case 2: return {330, 1, 1, S::Arrow};
    case 3: return {331, 1, 1, S::Arrow};
    case 4: return {332, 1, 1, S::Arrow};
    case 5: return {0, 0, 0, S::Cross};
    case 6: return {333, 6, 1, S::Cross};
    case 7: return {334, 6, 1, S::Cross};
    case 8: return {337, 6, 1, S::Cross};
    case 9: return {335, 6, 1, S::Cross};
    case 10: return {336, 6, 1, S::Cross};
    case 11: return {338, 6, 1, S::Cross};
    case 12: return {290, 15, 15, S::OpenHand};
    case 13: return {378, 15, 15, S::ClosedHand};
    case 14: return {0, 0, 0, S::SizeAll};
    case 15: return {0, 0, 0, S::SizeVertical};
    case 16: return {0, 0, 0, S::SizeHorizontal};
    case 17: return {0, 0, 0, S::SizeDiagonalDown};
    case 18: return {0, 0, 0, S::SizeDiagonalUp};
    case 19: case 20: case 21: case 22: return {0, 0, 0, S::IBeam};
    case 23: return {339, 9, 10, S::Cross};
    case 24: return {342, 9, 10, S::Cross};
    case 25: return {291, 12, 12, S::Cross};
    case 26: return {292, 12, 12, S::Cross};
    case 27: return {496, 1, 30, S::Cross};
    case 28: return {830, 24, 24, S::SizeDiagonalDown};
    case 29: return {826, 15, 24, S::SizeVertical};
    case 30: return {831, 7, 24, S::SizeDiagonalUp};
    case 31: return {833, 8, 15, S::SizeHorizontal};
    case 32: return {829, 7, 7, S::SizeDiagonalDown};
    case 33: return {832, 15, 8, S::SizeVertical};
    case 34: return {828, 24, 7, S::SizeDiagonalUp};
    case 35: return {827, 24, 15, S::SizeHorizontal};
    default: return {106, 1, 1, S::Arrow};
    }
}

// A layer counts as its leaf children, but as at least one, so an empty layer still makes the
// selection non-empty. A group is not opened up and counts as one. One selected layer with three
// leaves therefore gives 3, which is enough to enable Group in ShowObjectMenu.
std::size_t CountSelected(const CQN_VeskSelection& selection)
{
    std::size_t count = 0;
    for (const CQN_VeskObject* object : selection.Objects())
        count += object->GetKind() == ObjectKind::Layer ? std::max(1, object->CountLeafChildren())
                                                        : static_cast<std::size_t>(1);
    return count;
}

/// The modifier word a tool sees for the keys of an event's flags.
unsigned ToolModifiersOf(unsigned flags)
{
    // The tools use their own bits, different constants from KeyFlags, so the flags of an event
    // must be translated here before they reach OnModifiersChanged. HandleKeyDown builds the same
    // word from the live key state instead.
    unsigned mask = 0;
    if ((flags & static_cast<unsigned>(KeyFlags::Shift)) != 0)
        mask |= ToolKeyShift;
    if ((flags & static_cast<unsigned>(KeyFlags::Control)) != 0)
        mask |= ToolKeyControl;
    if ((flags & static_cast<unsigned>(KeyFlags::Alt)) != 0)
        mask |= ToolModifierAlt;
    return mask;
}

} // namespace

// --- mouse ---------------------------------------------------------------------------------

bool CQN_VeskControlMatUI::OnMouseDown(int x, int y, unsigned keys) { return OnButtonDown(x, y, keys); }
bool CQN_VeskControlMatUI::OnMouseUp(int x, int y, unsigned keys) { return OnButtonUp(x, y, keys); }
bool CQN_VeskControlMatUI::OnMouseMove(int x, int y, unsigned keys) { return OnPointerMove(x, y, keys); }
bool CQN_VeskControlMatUI::OnDoubleClick(int x, int y, unsigned keys)
{
    if (keys & static_cast<unsigned>(KeyFlags::Alt))
        return OnDoubleClickAlt(x, y, keys);
    // A double click is a press too: the tools see press, release, double click.
    CQN_VeskPage* page = GetPage();
    // Positions left of or above the canvas are refused, as is a double click during the cut
    // preview; OnDoubleClickAlt applies the same tests.
    if (page == nullptr || x < 0 || y < 0 || tool_ == nullptr || cutPreview_)
        return false;
    return ToolCall::DoubleClick(tool_, x + hotSpotX_, y + hotSpotY_, keys);
}
bool CQN_VeskControlMatUI::OnRightMouseDown(int x, int y, unsigned keys) { return OnRightButtonDown(x, y, keys); }
bool CQN_VeskControlMatUI::OnRightMouseUp(int x, int y, unsigned keys) { return OnRightButtonUp(x, y, keys); }

// Handles a press in a fixed order: record pointer and flags, drop temporary tools whose keys are
// up, tell the tool about keys it has not heard of, then give the press to a ruler or to the tool.
// The earlier steps can replace tool_, so the press goes to whichever tool is current at the end.
bool CQN_VeskControlMatUI::OnButtonDown(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    keyFlags_ = flags;
    // A modifier key pressed while another control had the keyboard sent the
    // canvas no key event; the click that holds it tells the tools of it.
    const unsigned held = flags & kModifierKeyFlags;
    // True when the click holds a key that the last key event or click did not report. With
    // nothing known, a first Shift click gives true and stores Shift; a second Shift click then
    // gives false, so the tool is told once.
    const bool unseenKeys = (held & ~knownModifierKeys_) != 0;
    knownModifierKeys_ = held;
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    host_.SetStatusText({});
    // The canvas keeps the keyboard focus: a pending field edit of a panel
    // was committed when the focus came here.
    PopToolsOfReleasedKeys(flags);
    // Has to follow the pop above: a tool whose key was released is gone before the new mask can
    // call up another one. It is skipped during the cut preview.
    if (unseenKeys && !cutPreview_)
        (void)OnModifiersChanged(ToolModifiersOf(flags));
    // Set before the early return below, so a press that reaches no tool still counts as a held
    // button. OnPointerMove and OnGesture read this flag, and OnButtonUp clears it before any of
    // its own returns.
    leftButtonDown_ = true;
    if (tool_ == nullptr || cutPreview_)
        return false;
    const int px = x + hotSpotX_, py = y + hotSpotY_;
    const bool inLeft = rulersVisible_ && px >= leftRuler_.left && px <= leftRuler_.right && py >= leftRuler_.top &&
                        py <= leftRuler_.bottom;
    // A point lying in both ruler rectangles belongs to the left ruler, because the top test runs
    // only when the left one failed.
    const bool inTop = !inLeft && rulersVisible_ && px >= topRuler_.left && px <= topRuler_.right &&
                       py >= topRuler_.top && py <= topRuler_.bottom;
    if (inLeft || inTop) {
        // With guidelines hidden a press on a ruler is swallowed: no drag starts and the tool does
        // not see it either.
        if (!page->show_guidelines)
            return true;
        double xi = 0, yi = 0;
        DeviceToMat(x, y, xi, yi);
        if (!page->guidelines)
            page->guidelines = MakeRecord<GuidelineSet>();
        GuidelineSet& guides = *page->guidelines;
        // Distances are scaled by the zoom before they are compared with 2, so the grab range
        // stays the same on screen. In mat coordinates it is 2/96, about 0.021, at zoom 1 and
        // 2/384, about 0.005, at zoom 4.
        const double u = 96 * zoom_;
        draggedGuide_ = nullptr;
        // The left ruler picks horizontal guidelines by y, the top ruler vertical ones by x.
        for (const auto& g : inLeft ? guides.Horizontal() : guides.Vertical()) {
            const double d = inLeft ? std::abs(u * g->y - u * yi) : std::abs(u * g->x - u * xi);
            if (d < 2) {
                draggedGuide_ = g.get();
                break;
            }
        }
        // The ruler alone does not decide the orientation. On the left ruler a hit moves an
        // existing horizontal line, while a miss pulls out a new vertical one; the top ruler does
        // the reverse.
        const int kind = draggedGuide_ != nullptr ? (inLeft ? DragMoveHorizontalGuide : DragMoveVerticalGuide)
                                                  : (inLeft ? DragPullVerticalGuide : DragPullHorizontalGuide);
        StartRulerDrag(px, py, kind);
        return true;
    }
    return ToolCall::MouseDown(tool_, px, py, flags);
}

// Opens the drag with its kind and keeps the press point in device pixels, since GuidelineDragStep
// measures the pull distance there and not in mat coordinates. A band position of -1 means that no
// line has been drawn yet, so the first step has nothing to erase.
void CQN_VeskControlMatUI::StartRulerDrag(double x, double y, int kind)
{
    double xi = 0, yi = 0;
    DeviceToMat(x, y, xi, yi);
    BeginMatDragUndo(xi, yi, kind, nullptr);
    guideStartX_ = x;
    guideStartY_ = y;
    guideBandPos_ = -1;
}

bool CQN_VeskControlMatUI::OnPointerMove(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    keyFlags_ = flags;
    if (GetPage() == nullptr)
        return false;
    // Temporary tools are dropped only while no button is down and no drag runs; otherwise letting
    // go of a key in the middle of a drag would swap the tool that owns it.
    if (!leftButtonDown_ && Drag().kind == DragNone)
        PopToolsOfReleasedKeys(flags);
    double xi = 0, yi = 0;
    DeviceToMat(x, y, xi, yi);
    const double factor = GetUnitFactor();
    // The mat position is multiplied by the factor of the current unit and shown with two
    // decimals: 1.5 with a factor of 2.54 reads 3.81.
    host_.SetStatusPosition(CQN_WideString(fmt::format(" {:.2f}, {:.2f}", xi * factor, yi * factor)));
    if (tool_ != nullptr && !cutPreview_) {
        // While a guideline is dragged its moves do not reach the tool, so the tool cannot start
        // feedback of its own on the same surface.
        if (IsGuidelineDrag(Drag().kind))
            GuidelineDragStep(x, y);
        else
            ToolCall::MouseMove(tool_, x, y, flags);
    } else if (IsGuidelineDrag(Drag().kind) && !cutPreview_) {
        GuidelineDragStep(x, y);
    }
    ComposeRulers(true);
    return false;
}

// Runs a guideline drag in two stages. A pull waits until the pointer has left its start by more
// than 2 pixels, then creates the line and turns the drag into a move. From the next step on, the
// move only paints a dashed band; the position stored in the guideline is set by OnButtonUp.
void CQN_VeskControlMatUI::GuidelineDragStep(int x, int y)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    double xi = 0, yi = 0;
    DeviceToMat(x, y, xi, yi);
    const auto create = [&](GuideOrientation orientation) {
        if (!page->guidelines)
            page->guidelines = MakeRecord<GuidelineSet>();
        auto line = std::make_unique<CQN_VeskGuideline>();
        line->orientation = orientation;
        line->x = xi;
        line->y = yi;
        // The raw pointer is taken before the call because AddGuideline receives the owning
        // pointer by reference and may empty it. If the line is refused, draggedGuide_ stays null,
        // as it is during a pull, and OnButtonUp then has no guideline to place.
        CQN_VeskGuideline* raw = line.get();
        if (page->guidelines->AddGuideline(line))
            draggedGuide_ = raw;
    };
    if (Drag().kind == DragPullHorizontalGuide) {
        // Only movement toward larger y counts. Started at 10, a pointer at 12 gives 2 and still
        // waits, while 13 gives 3 and creates the line. Going back up gives a negative difference
        // and creates nothing.
        if (y - guideStartY_ > 2) {
            Drag().kind = DragMoveHorizontalGuide;
            create(GuideOrientation::Horizontal);
        }
        return;
    }
    if (Drag().kind == DragPullVerticalGuide) {
        if (x - guideStartX_ > 2) {
            Drag().kind = DragMoveVerticalGuide;
            create(GuideOrientation::Vertical);
        }
        return;
    }
    // Moving: the band of the previous line comes back from the document
    // surface, then the line is drawn at the pointer.
    const bool horizontal = Drag().kind == DragMoveHorizontalGuide;
    CQN_IntRect changed;
    // The old strip is restored before anything new is drawn, and it is remembered in changed so
    // that it is also presented below. Without that the previous line would stay visible once the
    // pointer has moved beyond the new band.
    if (guideBandPos_ >= 0) {
        const CQN_IntRect old = horizontal ? CQN_IntRect{0, guideBandPos_ - 10, clientWidth_, guideBandPos_ + 10}
                                           : CQN_IntRect{guideBandPos_ - 10, 0, guideBandPos_ + 10, clientHeight_};
        CopySurfaceRect(*documentSurface_, *windowSurface_, old);
        changed = old;
    }
    // The overlay is drawn after the strip was copied back, as the copy would otherwise cover the
    // part of it that lies inside.
    DrawSelectionOverlay(*windowSurface_);
    const int pos = horizontal ? y : x;
    // The save and restore pair keeps the dash, width and colour out of later drawing on this
    // surface. The half pixel added to the position centres the line of width 1 on one pixel row
    // or column; on a whole number cairo would spread it over two.
    cairo_t* cr = windowSurface_->GetCairo();
    cairo_save(cr);
    static const double kDash[] = {2, 2};
    cairo_set_dash(cr, kDash, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 1);
    if (horizontal) {
        cairo_move_to(cr, 0, pos + 0.5);
        cairo_line_to(cr, clientWidth_, pos + 0.5);
    } else {
        cairo_move_to(cr, pos + 0.5, 0);
        cairo_line_to(cr, pos + 0.5, clientHeight_);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    const CQN_IntRect band = horizontal ? CQN_IntRect{0, pos - 12, clientWidth_, pos + 12}
                                        : CQN_IntRect{pos - 12, 0, pos + 12, clientHeight_};
    // Stored only now, after the old value has served to erase the previous strip.
    guideBandPos_ = pos;
    BlitToCaptureDC(&band);
    if (!changed.IsEmpty())
        BlitToCaptureDC(&changed);
    Drag().currentX = xi;
    Drag().currentY = yi;
}

// Ends a press along one of two paths. An ordinary release goes to the tool, then the base tool
// returns and the held keys are looked at again. A guideline release writes the final position or
// removes the line, and redraws the mat without calling the tool's release.
bool CQN_VeskControlMatUI::OnButtonUp(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    keyFlags_ = flags;
    leftButtonDown_ = false;
    if (cutPreview_)
        return false;
    if (!IsGuidelineDrag(Drag().kind)) {
        if (tool_ == nullptr)
            return false;
        // Read before the release is passed on, since the tool may end the drag in that call and
        // the kind would then no longer tell that there was one.
        const bool dragged = Drag().kind != DragNone;
        const bool handled = ToolCall::MouseUp(tool_, x, y, flags);
        // The release gives the base tool back; keys still held call their
        // tool up again, since the key sends no second press.
        const unsigned held = temporaryKeys_;
        RestoreBaseTool();
        if (held != 0 && (flags & held) == held)
            (void)OnModifiersChanged(ToolModifiersOf(flags));
        ComposeRulers(true); // the drag's extent leaves the rulers
        if (dragged)
            RequestOverlayRepaint(); // a rubber band or other drag feedback goes with the release
        return handled;
    }
    double xi = 0, yi = 0;
    DeviceToMat(x, y, xi, yi);
    CQN_VeskPage* page = GetPage();
    if (draggedGuide_ != nullptr && page != nullptr && static_cast<bool>(page->guidelines)) {
        // The moves before this painted a band only, so this is where the guideline takes its new
        // place. Both coordinates are written whatever the orientation.
        draggedGuide_->x = xi;
        draggedGuide_->y = yi;
        const bool horizontal = draggedGuide_->orientation == GuideOrientation::Horizontal;
        // Dropped back onto its own ruler, a guideline goes away.
        if ((horizontal && y < topRuler_.Height()) || (!horizontal && x < leftRuler_.Width()))
            (void)page->guidelines->RemoveGuideline(draggedGuide_);
    }
    // The pointer does not own the guideline, which may just have been removed, so it must not
    // outlive this release.
    draggedGuide_ = nullptr;
    EndDrag(true);
    RenderMatBackground();
    Redraw(0);
    RestoreBaseTool();
    return false;
}

bool CQN_VeskControlMatUI::OnDoubleClickAlt(int x, int y, unsigned flags)
{
    if (GetPage() == nullptr || x < 0 || y < 0 || tool_ == nullptr || cutPreview_)
        return false;
    return ToolCall::DoubleClick(tool_, x + hotSpotX_, y + hotSpotY_, flags);
}

bool CQN_VeskControlMatUI::OnRightButtonDown(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    if (GetPage() == nullptr || cutPreview_)
        return false;
    // The tool gets the same call for the press and for the release of the right button; only the
    // release can lead to a menu.
    return ToolCall::RightButton(tool_, x, y, flags);
}

bool CQN_VeskControlMatUI::OnRightButtonUp(int x, int y, unsigned flags)
{
    CQN_VeskPage* page = GetPage();
    // No context menu edits the objects the cut preview lists.
    if (page == nullptr || cutPreview_)
        return false;
    // A tool that answers true has used the click itself, and no menu opens over its work.
    if (ToolCall::RightButton(tool_, x, y, flags))
        return false;
    CQN_IntRect screen;
    // The popup wants screen coordinates: with the canvas starting at 300 on the screen, a click
    // at x 40 opens the menu at 340.
    GetScreenRect(screen);
    if (CountSelected(page->GetSelection()) > 0)
        ShowObjectMenu(screen.left + x, screen.top + y);
    else
        ShowDocumentMenu(screen.left + x, screen.top + y);
    return true;
}

// This wheel event brings no position, so the last one stored by a pointer event is used.
bool CQN_VeskControlMatUI::OnWheelTurned(int delta, unsigned keys) { return OnWheelAt(delta, keys, cursorX_, cursorY_); }

// Shift is tested first and swallows the turn even together with Ctrl. Without Ctrl or Alt the
// host scrolls. With either of them the host zooms one step by the sign of delta, and only Ctrl
// then scrolls to keep the mat point under the pointer in place.
bool CQN_VeskControlMatUI::OnWheelAt(int delta, unsigned keys, int x, int y)
{
    if (keys & static_cast<unsigned>(KeyFlags::Shift))
        return true; // swallowed
    const bool control = (keys & static_cast<unsigned>(KeyFlags::Control)) != 0;
    if (!control && (keys & static_cast<unsigned>(KeyFlags::Alt)) == 0)
        return host_.ScrollCanvasByWheel(delta, keys);
    // Many desktops keep Alt with the wheel for themselves, so Ctrl zooms
    // as well, as drawing programs on them do: about the pointer.
    cursorX_ = x;
    cursorY_ = y;
    double mx = 0, my = 0;
    DeviceToMat(x, y, mx, my);
    // Kept so that a zoom step which changed nothing, for instance at a limit, leaves the scroll
    // position alone.
    const double before = zoom_;
    if (delta > 0)
        host_.ZoomIn();
    else
        host_.ZoomOut();
    if (control && zoom_ != before) {
        double nx = 0, ny = 0;
        // Shows where the mat point that was under the pointer lies after the zoom. If the pointer
        // is at 200 and the point has moved to 350, the scroll position grows by 150, which brings
        // the point back to 200.
        MatToDevice(mx, my, nx, ny);
        SetScrollPosition(scrollX_ + static_cast<int>(std::lround(nx - x)), scrollY_ + static_cast<int>(std::lround(ny - y)));
    }
    return true;
}

// --- touch and gestures ---------------------------------------------------------------------

namespace {

// OnTouch adds this bit to the keys of a touch drag, so that the tools see it as a drag with the
// left button.
constexpr unsigned kLeftButton = static_cast<unsigned>(KeyFlags::LeftButton);

} // namespace

// A tap reaches the tool as one Click call, not as a press and a release, so leftButtonDown_ and
// the ruler handling of OnButtonDown are not involved.
bool CQN_VeskControlMatUI::OnTap(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    if (GetPage() == nullptr || cutPreview_)
        return false;
    return ToolCall::Click(tool_, x, y, flags);
}

bool CQN_VeskControlMatUI::OnSecondaryTap(int x, int y)
{
    cursorX_ = x;
    cursorY_ = y;
    if (GetPage() == nullptr || cutPreview_)
        return false;
    return ToolCall::SecondaryClick(tool_, x, y);
}

bool CQN_VeskControlMatUI::OnTouchDown(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    // The flags are stored in the document before the move and the press below, so code that reads
    // them there during either call finds those of this touch. The move comes first to bring the
    // tool to the new point before the press.
    if (CQN_VeskDocument* document = GetDocument())
        document->input_flags = static_cast<std::int32_t>(flags);
    (void)OnPointerMove(x, y, flags);
    (void)OnButtonDown(x, y, flags);
    return false;
}

bool CQN_VeskControlMatUI::OnTouchMove(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    if (CQN_VeskDocument* document = GetDocument())
        document->input_flags = static_cast<std::int32_t>(flags);
    (void)OnPointerMove(x, y, flags);
    return false;
}

bool CQN_VeskControlMatUI::OnTouchUp(int x, int y, unsigned flags)
{
    cursorX_ = x;
    cursorY_ = y;
    (void)OnButtonUp(x, y, flags);
    return false;
}

bool CQN_VeskControlMatUI::OnZoomGesture(int x, int y, double factor, int phase)
{
    cursorX_ = x;
    cursorY_ = y;
    (void)phase;
    return ToolCall::MagnifyBegin(tool_, x, y, factor);
}

bool CQN_VeskControlMatUI::OnZoomGestureEnd(int x, int y)
{
    cursorX_ = x;
    cursorY_ = y;
    (void)ToolCall::GestureEnd(tool_, x, y, 0);
    // BeginTemporaryZoom left the earlier tool here. The end is sent to the current tool first and
    // the earlier one is put back afterwards. If SelectTool ran during the pinch, it cleared
    // savedTool_ and the newly chosen tool stays.
    if (savedTool_ != nullptr) {
        tool_ = savedTool_;
        savedTool_ = nullptr;
    }
    return false;
}

bool CQN_VeskControlMatUI::OnScaleGesture(double factor) { return ToolCall::Magnify(tool_, factor); }

bool CQN_VeskControlMatUI::OnScaleGestureEnd(int x, int y)
{
    cursorX_ = x;
    cursorY_ = y;
    return ToolCall::MagnifyEnd(tool_, x, y);
}

bool CQN_VeskControlMatUI::OnTransformGestureBegin() { return ToolCall::RotateBegin(tool_); }

bool CQN_VeskControlMatUI::OnTransformGestureEnd(int x, int y)
{
    cursorX_ = x;
    cursorY_ = y;
    return ToolCall::RotateEnd(tool_, x, y);
}

bool CQN_VeskControlMatUI::OnRotateGesture(double angle) { return ToolCall::Rotate(tool_, angle); }

bool CQN_VeskControlMatUI::OnRotateGestureEnd(int x, int y)
{
    cursorX_ = x;
    cursorY_ = y;
    return ToolCall::GestureFinish(tool_, x, y);
}

// Exchanges tool_ directly and leaves stack_, toolId_ and the cursor as they were, so the change
// lasts for this pinch only. The gesture is then started again on the zoom tool with the factor
// reached so far.
bool CQN_VeskControlMatUI::BeginTemporaryZoom(int x, int y, double factor, int phase)
{
    savedTool_ = tool_;
    tool_ = GetCanvasTool(ToInt(ToolId::Zoom));
    return OnZoomGesture(x, y, factor, phase);
}

// Sorts one touch into a drag, a tap or a secondary tap. Down only records the start; one finger
// moving beyond the slop begins a drag; lifting without a drag gives a tap, or a secondary tap if
// more than one finger was seen. Steps without a recorded Down are refused.
bool CQN_VeskControlMatUI::OnTouch(const CQN_TouchStep& step)
{
    using Phase = CQN_TouchStep::Phase;
    TouchTrack& t = touch_;
    if (step.phase == Phase::Down) {
        // What the touch is becomes clear when it moves or ends.
        t = {true, false, step.x, step.y, std::max(1, step.fingers)};
        return true;
    }
    if (!t.active)
        return false;
    // Keeps the highest finger count of the whole touch, so a two-finger tap is still recognised
    // when one finger lifts before the other.
    t.fingers = std::max(t.fingers, step.fingers);
    if (step.phase == Phase::Move) {
        if (!t.dragging) {
            const int dx = step.x - t.startX, dy = step.y - t.startY;
            // Squares are compared, which avoids the root. A touch that has had several fingers
            // stays out of dragging for good, because the count does not go down.
            if (t.fingers > 1 || dx * dx + dy * dy <= kTapSlop * kTapSlop)
                return true;
            // The press is sent at the point where the finger first landed, not where it crossed
            // the slop, so the drag does not lose its first few pixels. The move below then
            // catches up with the finger.
            t.dragging = true;
            (void)OnTouchDown(t.startX, t.startY, step.keys | kLeftButton);
        }
        (void)OnTouchMove(step.x, step.y, step.keys | kLeftButton);
        return true;
    }
    // The last finger left, or the desktop took the touch over: a drag ends
    // where it is; a touch that stayed in place is a tap.
    t.active = false;
    // A drag is closed for any ending phase, or the tool would be left in the middle of it.
    // Without a drag, only a real Up counts as a tap; a touch that was taken away does nothing.
    if (t.dragging)
        (void)OnTouchUp(step.x, step.y, step.keys);
    else if (step.phase == Phase::Up && t.fingers > 1)
        (void)OnSecondaryTap(t.startX, t.startY);
    else if (step.phase == Phase::Up)
        (void)OnTap(t.startX, t.startY, step.keys);
    return true;
}

// Gathers small steps until either the scale or the angle passes its threshold, then locks onto
// that kind until the gesture ends. The other kind is still summed up but no longer acted on, so a
// pinch with a slight twist does not rotate. A refused Begin leaves the track inactive, and later
// steps return false.
bool CQN_VeskControlMatUI::OnGesture(const CQN_GestureStep& step)
{
    using Kind = CQN_GestureStep::Kind;
    GestureTrack& g = gesture_;
    const int x = static_cast<int>(step.x), y = static_cast<int>(step.y);
    if (step.kind == Kind::Begin) {
        // Not while a button drags or the cut preview shows.
        g = {};
        g.active = GetPage() != nullptr && tool_ != nullptr && !cutPreview_ && !leftButtonDown_;
        return g.active;
    }
    if (!g.active)
        return false;
    switch (step.kind) {
    case Kind::Zoom:
        // Each step carries a relative change, so the steps multiply: two steps of 0.1 give 1.1
        // and then 1.21. The tool receives the total since the start, not the single step.
        g.scale *= 1 + step.value;
        if (g.lock == GestureLock::None && std::abs(g.scale - 1) >= kPinchThreshold) {
            g.lock = GestureLock::Zoom;
            (void)OnZoomGesture(x, y, g.scale, kGestureBegin);
        }
        // Runs in the step that sets the lock too, so the tool gets its first scale directly after
        // the begin call.
        if (g.lock == GestureLock::Zoom)
            (void)OnScaleGesture(g.scale);
        return true;
    case Kind::Rotate:
        g.degrees += step.value;
        if (g.lock == GestureLock::None && std::abs(g.degrees) >= kTwistThreshold) {
            g.lock = GestureLock::Rotate;
            (void)OnTransformGestureBegin();
        }
        // Steps are summed in degrees, while the tool gets radians: 90 becomes about 1.571.
        if (g.lock == GestureLock::Rotate)
            (void)OnRotateGesture(g.degrees * std::numbers::pi / 180);
        return true;
    case Kind::End:
        // The end calls mirror the lock, so a gesture that never passed a threshold ends without
        // any call to the tool. For a zoom the scale must end before OnZoomGestureEnd, which may
        // put another tool in place.
        if (g.lock == GestureLock::Zoom) {
            (void)OnScaleGestureEnd(x, y);
            (void)OnZoomGestureEnd(x, y);
        } else if (g.lock == GestureLock::Rotate) {
            (void)OnTransformGestureEnd(x, y);
            (void)OnRotateGestureEnd(x, y);
        }
        g = {};
        return true;
    case Kind::Begin:
        break;
    }
    return false;
}

// --- keys --------------------------------------------------------------------------------------

bool CQN_VeskControlMatUI::OnKeyPressed(int key, unsigned modifiers, bool autoRepeat)
{
    // Comes first because HandleKeyDown asks IsShiftDown and IsControlDown, and these also read
    // the flags refreshed here.
    TakeModifiersOfKeyEvent(modifiers);
    if (key == kKeySpace)
        spaceDown_ = true;
    // A held Space repeats its press; the hand tool stays until the release.
    if (autoRepeat && (key == kKeyShift || key == kKeyControl || key == kKeyAlt))
        return true;
    return HandleKeyDown(key);
}

bool CQN_VeskControlMatUI::OnKeyReleased(int key, unsigned modifiers, bool autoRepeat)
{
    TakeModifiersOfKeyEvent(modifiers);
    if (autoRepeat)
        return true; // a held key's repeated releases end nothing
    if (key == kKeySpace)
        spaceDown_ = false;
    // The release of any key ends a temporary tool, not just the key that called it up. With only
    // the base tool on the stack the call does nothing.
    RestoreBaseTool();
    return false;
}

void CQN_VeskControlMatUI::TakeModifiersOfKeyEvent(unsigned modifiers)
{
    // The keys held at this event replace those of the last mouse event; the
    // buttons stay as that event left them.
    keyFlags_ = (keyFlags_ & ~kModifierKeyFlags) | (modifiers & kModifierKeyFlags);
    knownModifierKeys_ = modifiers & kModifierKeyFlags;
}

bool CQN_VeskControlMatUI::OnTextInput(const CQN_WideString& text)
{
    bool handled = false;
    const std::u16string_view units = text.View();
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A pair is joined into one character: D83D and DE00 give 10000 + (3D << 10) + 200 = 1F600
        // in hexadecimal. A lone half is passed on unchanged.
        char32_t c = units[i];
        // A character outside the basic plane arrives as two units.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        // The call stands left of the or, so later characters are still delivered after one has
        // been handled.
        handled = OnCharInput(c) || handled;
    }
    return handled;
}

bool CQN_VeskControlMatUI::HandleKeyDown(int key)
{
    // While the cut preview shows, no key edits the objects it lists.
    const bool editing = !cutPreview_;
    // In the cases ending in a comma and true, the key counts as handled whatever the tool
    // answered, and also when the cut preview suppressed it. Tab returns the tool's own answer, so
    // an unused Tab is left to the caller. Escape and the modifier keys have no editing test and
    // work during the preview.
    switch (key) {
    case kKeyBackspace: return editing && OnBackspaceKey(), true;
    case kKeyTab: return editing && OnTabKey();
    case kKeyReturn: return editing && OnEnterKey(), true;
    case kKeyShift: case kKeyControl: case kKeyAlt: {
        unsigned mask = 0;
        if (IsShiftDown())
            mask |= ToolKeyShift;
        if (IsControlDown())
            mask |= ToolKeyControl;
        if (IsAltDown())
            mask |= ToolModifierAlt;
        OnModifiersChanged(mask);
        return true;
    }
    case kKeyEscape: return OnEscapeKey(), true;
    case kKeySpace: return OnSpaceKey();
    case kKeyLeft: return editing && OnArrowLeft(), true;
    case kKeyUp: return editing && OnArrowUp(), true;
    case kKeyRight: return editing && OnArrowRight(), true;
    case kKeyDown: return editing && OnArrowDown(), true;
    case kKeyExecute: return editing && OnExecuteKey(), true;
    case kKeyDelete: return editing && OnDeleteKey(), true;
    default: return false;
    }
}

// Passes the mask to the tool and notices from a grown stack that the tool called up a temporary
// one. The keys behind it are stored as KeyFlags bits, not as mask bits, because
// PopToolsOfReleasedKeys and OnButtonUp compare them with the flags of an event.
bool CQN_VeskControlMatUI::OnModifiersChanged(unsigned mask)
{
    modifierMask_ = mask;
    const std::size_t before = stack_.Size();
    ToolCall::ModifierKeys(tool_, mask);
    if (stack_.Size() > before) {
        // The keys held now keep the tool they called up. Alt sends the
        // Shift bit along, so with Alt held Shift is not counted.
        const bool alt = (mask & 0x1000) != 0;
        temporaryKeys_ = 0;
        if (alt)
            temporaryKeys_ |= static_cast<unsigned>(KeyFlags::Alt);
        if ((mask & ToolKeyControl) != 0)
            temporaryKeys_ |= static_cast<unsigned>(KeyFlags::Control);
        if ((mask & ToolKeyShift) != 0 && !alt)
            temporaryKeys_ |= static_cast<unsigned>(KeyFlags::Shift);
    }
    return false;
}

void CQN_VeskControlMatUI::PopToolsOfReleasedKeys(unsigned flags)
{
    // One missing key is enough to leave the tool: if Ctrl and Alt called it up, letting go of
    // either ends it. SelectHandTool records no keys, so a hand tool called by Space is not ended
    // here but by the key's release.
    if (stack_.Size() < 2 || temporaryKeys_ == 0 || (flags & temporaryKeys_) == temporaryKeys_)
        return;
    RestoreBaseTool();
}

bool CQN_VeskControlMatUI::OnArrowLeft() { return ToolCall::ArrowLeft(tool_); }
bool CQN_VeskControlMatUI::OnArrowRight() { return ToolCall::ArrowRight(tool_); }
bool CQN_VeskControlMatUI::OnArrowUp() { return ToolCall::ArrowUp(tool_); }
bool CQN_VeskControlMatUI::OnArrowDown() { return ToolCall::ArrowDown(tool_); }
bool CQN_VeskControlMatUI::OnDeleteKey() { return ToolCall::Delete(tool_); }
bool CQN_VeskControlMatUI::OnBackspaceKey() { return ToolCall::Backspace(tool_); }
bool CQN_VeskControlMatUI::OnExecuteKey() { return ToolCall::ExecuteKey(tool_); }
bool CQN_VeskControlMatUI::OnEnterKey() { return ToolCall::Enter(tool_); }
bool CQN_VeskControlMatUI::OnTabKey() { return ToolCall::Tab(tool_, IsShiftDown()); }
bool CQN_VeskControlMatUI::OnEscapeKey() { return ToolCall::Cancel(tool_); }

bool CQN_VeskControlMatUI::OnSpaceKey()
{
    const CQN_VeskDocument* document = GetDocument();
    if (document == nullptr)
        return false;
    // Only these four tools lend Space to the hand. For the others the key is reported as
    // unhandled, so that it can still be used as something else, such as a typed character.
    const int id = document->tool_id;
    if (id != 0 && id != 1 && id != 6 && id != 7)
        return false;
    // While the zoom tool drags its band, Space held moves the band; the hand
    // would take the drag from it.
    if (Drag().kind == DragZoom)
        return true;
    // A repeated Space does not stack a second hand, because SelectHandTool refuses as soon as a
    // temporary tool is up.
    SelectHandTool();
    return true;
}

bool CQN_VeskControlMatUI::OnCharInput(char32_t character)
{
    // The tool has the first claim on a character; the letter shortcuts come into play only when
    // it declines. They are lower case only, and text tools and the cut preview turn them off.
    if (ToolCall::Char(tool_, character))
        return true;
    const CQN_VeskDocument* document = GetDocument();
    if (document == nullptr || IsTextTool(document->tool_id) || cutPreview_)
        return false;
    int id = -1;
    switch (character) {
    case U'a': id = 1; break;
    case U'h': id = 8; break;
    case U'p': id = 9; break;
    case U't': id = 2; break;
    case U'v': id = 0; break;
    case U'z': id = 6; break;
    default: return false;
    }
    host_.SetTool(id, 0);
    return false;
}

// Shift and Ctrl count when the keyboard holds them or the latest event
// did: an event sent to the canvas alone (a test, a replayed gesture)
// carries them without the keyboard. Key events keep those flags current
// too, so a key released since the last click is not counted.
bool CQN_VeskControlMatUI::IsShiftDown() const
{
    return (CurrentModifierKeys() & static_cast<unsigned>(KeyFlags::Shift)) != 0 ||
           (keyFlags_ & static_cast<unsigned>(KeyFlags::Shift)) != 0;
}

bool CQN_VeskControlMatUI::IsControlDown() const
{
    return (CurrentModifierKeys() & static_cast<unsigned>(KeyFlags::Control)) != 0 ||
           (keyFlags_ & static_cast<unsigned>(KeyFlags::Control)) != 0;
}

// Alt is read from the keyboard alone: the flags of the last mouse event
// still hold an Alt released since, which would tie the next Shift's
// temporary tool to a key no longer down. A click passes its own flags.
bool CQN_VeskControlMatUI::IsAltDown() const
{
    return (CurrentModifierKeys() & static_cast<unsigned>(KeyFlags::Alt)) != 0;
}

// --- the tool stack ---------------------------------------------------------------------------

void CQN_VeskControlMatUI::SelectTool(int id, bool push)
{
    if (push) {
        stack_.ClearCanvasToolStack();
        stack_.PushCanvasTool(id);
        temporaryKeys_ = 0;
    }
    if (cutPreview_)
        EndCutPreview();
    // Must run before toolId_ and tool_ change, since it finishes the edit of the outgoing tool.
    // Choosing the same tool again leaves its edit open.
    if (id != toolId_)
        FinishToolEdit();
    toolId_ = id;
    savedTool_ = nullptr; // a pinch handed to the zoom tool returns to the tool chosen now
    const ToolRow row = ToolRowOf(id);
    // This id has no tool object fetched for it: the previous one stays in tool_, while mode and
    // cursor still follow the new row.
    if (id != ToInt(ToolId::Reserved12))
        tool_ = GetToolObject(id);
    toolMode_ = row.mode;
    if (row.cursorType >= 0)
        SetCursorType(row.cursorType, false);
    // The snap guides are collected anew from the page's objects and guidelines when this tool is
    // chosen, so it does not start with those of an earlier state.
    if (id == ToInt(ToolId::DrawBezier)) {
        if (CQN_VeskPage* page = GetPage()) {
            if (!page->snap_guides)
                page->snap_guides = MakeRecord<SnapGuides>();
            page->snap_guides->Refill(page->GetRoot(), false, page->guidelines.get());
        }
    }
    RenderDocument(*documentSurface_, 255);
    ComposeWindow();
    // This copy is the picture without a caret, from which OnCaretTimer restores the window when
    // the caret blinks off. It has to be taken after the document was rendered above.
    CopySurfaceRect(*documentSurface_, *nodeSurface_, {0, 0, clientWidth_, clientHeight_});
    feedbackRect_ = {};
    PresentToWindow();
}

void CQN_VeskControlMatUI::FinishToolEdit()
{
    if (savedTool_ != nullptr)
        ToolCall::Finish(savedTool_);
    // The comparison keeps a tool held in both fields from being finished twice.
    if (tool_ != nullptr && tool_ != savedTool_)
        ToolCall::Finish(tool_);
}

const CQN_UndoAction_Vesk* CQN_VeskControlMatUI::GetOpenToolStep() const
{
    // The tool set aside by a pinch is asked first, because its edit may still be open while the
    // zoom tool is current.
    for (const CQN_VeskToolUI* tool : {savedTool_, tool_})
        if (tool != nullptr)
            if (const CQN_UndoAction_Vesk* step = tool->GetOpenStep())
                return step;
    return nullptr;
}

// Returns from any depth of temporary tools to the bottom of the stack in one go: arrow, hand,
// zoom becomes arrow alone. The leaving tool is told while tool_ still points to it, and Resume
// goes to the base tool after SelectTool has put it back.
void CQN_VeskControlMatUI::RestoreBaseTool()
{
    if (stack_.Size() < 2)
        return;
    temporaryKeys_ = 0;
    ToolCall::LeaveTemporary(tool_);
    // Has to be read before the stack is cleared. SelectTool with push false leaves the stack
    // empty, so the base is pushed again afterwards.
    const int base = stack_.Bottom();
    stack_.ClearCanvasToolStack();
    if (CQN_VeskDocument* document = GetDocument())
        document->tool_id = base;
    SelectTool(base, false);
    stack_.PushCanvasTool(base);
    ToolCall::Resume(tool_);
}

void CQN_VeskControlMatUI::SetCurrentTool(ToolId id) { host_.SetTool(ToInt(id), 0); }

// For a tool that receives a pinch it does not want: the rest of the gesture goes to the zoom tool
// until OnZoomGestureEnd brings the first tool back.
void CQN_VeskControlMatUI::HandOverToZoomTool(const CQN_CanvasPoint& point, double value)
{
    (void)BeginTemporaryZoom(static_cast<int>(point.x), static_cast<int>(point.y), value, kGestureBegin);
}

bool CQN_VeskControlMatUI::SelectHandTool()
{
    // The hand is called up only from the base tool. While another temporary tool is active the
    // request is refused and nothing changes.
    if (stack_.Size() >= 2)
        return false;
    if (!stack_.PushCanvasTool(ToInt(ToolId::Hand)))
        return false;
    if (CQN_VeskDocument* document = GetDocument())
        document->tool_id = ToInt(ToolId::Hand);
    SelectTool(ToInt(ToolId::Hand), false);
    return true;
}

namespace {

// Puts a temporary tool on top even when one is already there, unlike SelectHandTool. A push that
// the stack refuses leaves the document and the current tool untouched.
bool PushAndSelect(CQN_VeskControlMatUI& canvas, int id)
{
    if (!canvas.PushCanvasTool(id))
        return false;
    if (CQN_VeskDocument* document = canvas.GetDocument())
        document->tool_id = id;
    canvas.SelectTool(id, false);
    return true;
}

} // namespace

bool CQN_VeskControlMatUI::SelectArrowTool() { return PushAndSelect(*this, ToInt(ToolId::Arrow)); }
bool CQN_VeskControlMatUI::SelectArrowNodeTool() { return PushAndSelect(*this, ToInt(ToolId::ArrowNode)); }
bool CQN_VeskControlMatUI::SelectZoomTool() { return PushAndSelect(*this, ToInt(ToolId::Zoom)); }
bool CQN_VeskControlMatUI::SelectZoomOutTool() { return PushAndSelect(*this, ToInt(ToolId::ZoomOut)); }

void CQN_VeskControlMatUI::SwitchToAlternateTool()
{
    const CQN_VeskDocument* document = GetDocument();
    if (document == nullptr)
        return;
    const int id = document->tool_id;
    // A hand held temporarily turns into the zoom tool, but a hand chosen as the base tool has a
    // stack of one and stays. The other tools listed below go to the arrow at any depth.
    if (id == ToInt(ToolId::Hand) && stack_.Size() >= 2)
        SelectZoomTool();
    else if (IsTextTool(id) || id == ToInt(ToolId::Zoom) || id == ToInt(ToolId::ZoomOut) ||
             id == ToInt(ToolId::EyeDropper))
        SelectArrowTool();
}

void CQN_VeskControlMatUI::SwitchZoomToZoomOut()
{
    const CQN_VeskDocument* document = GetDocument();
    // The depth test limits this to a zoom tool called up temporarily; one chosen as the base tool
    // is not replaced.
    if (document != nullptr && document->tool_id == ToInt(ToolId::Zoom) && stack_.Size() >= 2)
        SelectZoomOutTool();
}

void CQN_VeskControlMatUI::SetCursorType(int type, bool force)
{
    if (type == cursorType_ && !force)
        return;
    cursorType_ = type;
    // Each picture carries its hot spot on its tip, so presses, moves and
    // releases all act where the pointer points: no offset is added.
    hotSpotX_ = 0;
    hotSpotY_ = 0;
    const CursorRow row = CursorOf(type);
    if (row.icon == 0)
        SetSystemCursor(row.system);
    else
        SetCursorPicture(row.icon, row.hotX, row.hotY, row.system);
}

// --- nudge and the selection commands --------------------------------------------------------

bool CQN_VeskControlMatUI::NudgeSelection(int direction, const CQN_WideString& stepName)
{
    // The inherited method does the move; if it reports nothing done, the position display is left
    // alone.
    if (!CQN_VeskToolHost::NudgeSelection(direction, stepName))
        return false;
    if (CountSelected(GetPage()->GetSelection()) > 0)
        ShowPositionStatus(); // as a drag shows it
    return true;
}

void CQN_VeskControlMatUI::SelectAll()
{
    // A tool may apply the command to its own content; when it answers true, the selection of
    // objects on the page is not changed.
    if (ToolCall::SelectAll(tool_))
        return;
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    page->SelectAll(true);
    Redraw(0);
    host_.OnSelectionChanged(false);
}

bool CQN_VeskControlMatUI::CopyInTool()
{
    return ToolCall::Copy(tool_);
}

// With an empty selection the search starts from the fill type and colour last remembered by the
// selection. Otherwise the common values of the selected objects overwrite these defaults.
// Gradients and patterns have no remembered value here, so with an empty selection they select
// nothing.
void CQN_VeskControlMatUI::SelectSameFill()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    FillType type = selection.last_fill_type;
    const bool empty = selection.IsEmpty();
    if (!empty)
        (void)selection.GetCommonFillType(type);
    switch (type) {
    case FillType::None: selection.SelectWithoutFill(*page); break;
    case FillType::Color: {
        CQN_Color colour = selection.last_fill_color;
        if (!empty)
            (void)selection.GetCommonFillColor(colour);
        selection.SelectByFillColor(colour, *page);
        break;
    }
    case FillType::Gradient: {
        const CQN_VeskGradient* gradient = nullptr;
        if (!empty && selection.GetCommonGradient(gradient) == 0 && gradient != nullptr)
            selection.SelectByGradient(*gradient, *page);
        break;
    }
    case FillType::Pattern: {
        const PatternFill* pattern = nullptr;
        if (!empty && selection.GetCommonPatternFill(pattern) == 0 && pattern != nullptr)
            selection.SelectByPatternFill(*pattern, *page);
        break;
    }
    default:
        break;
    }
    Redraw(0);
    host_.RefreshLayers(0);
    host_.OnSelectionChanged(false);
}

// Works like SelectSameFill, but for no stroke and for a plain colour it rebuilds the selection
// itself by offering each direct child of the root to it.
void CQN_VeskControlMatUI::SelectSameStroke()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    StrokeType type = selection.last_stroke_type;
    const bool empty = selection.IsEmpty();
    if (!empty)
        (void)selection.GetCommonStrokeType(type);
    if (type == StrokeType::None) {
        selection.Clear();
        for (const auto& child : page->GetRoot()->Children())
            selection.AddWithoutStroke(child.get());
    } else if (type == StrokeType::Color) {
        CQN_Color colour = selection.last_stroke_color;
        // The common colour is read before Clear, because the selection it comes from is empty
        // afterwards.
        if (!empty)
            (void)selection.GetCommonStrokeColor(colour);
        selection.Clear();
        for (const auto& child : page->GetRoot()->Children())
            selection.AddWithStrokeColor(colour, child.get());
    } else if (type == StrokeType::Pen) {
        const Pen* pen = nullptr;
        if (!empty && selection.GetCommonStrokePen(pen) == 0 && pen != nullptr)
            selection.SelectByStrokePen(*pen, *page);
    }
    Redraw(0);
    host_.RefreshLayers(0);
    host_.OnSelectionChanged(false);
}

void CQN_VeskControlMatUI::DeselectAll()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    page->GetSelection().Clear();
    Redraw(0);
    host_.OnSelectionChanged(false);
}

// Ownership passes to the page. Without a page the object is destroyed when this method returns,
// because the parameter still owns it.
void CQN_VeskControlMatUI::AddPendingObject(std::unique_ptr<CQN_VeskObject> object, int list)
{
    if (CQN_VeskPage* page = GetPage())
        page->AddPendingObject(std::move(object), list);
}

void CQN_VeskControlMatUI::ClearPendingObjects(bool destroy)
{
    if (CQN_VeskPage* page = GetPage())
        (void)page->ClearPendingObjects(destroy);
}

// --- context menus --------------------------------------------------------------------------

namespace {

// ShowDocumentMenu finds its entries in this table by number and by caption. A changed number
// loses its check mark or paste state, and a changed "Mat Size" or "Ruler Units" caption is no
// longer found, so the host does not update that submenu; none of this raises an error.
std::vector<CQN_MenuItemSpec> DocumentMenuTable()
{
    return {SubMenu("Document", {
        SubMenu("Mat Size", {MenuItem(32796, "12\"x12\""), MenuItem(32797, "12\"x24\""), MenuItem(33199, "8.5\"x11\""),
                             MenuItem(33444, "A3 (29.7x42 cm)"), MenuItem(33445, "A4 (21x29.7 cm)"),
                             MenuItem(33200, "Custom Size...")}),
        SubMenu("Mat Orientation", {MenuItem(33195, "Horizontal (Landscape)"), MenuItem(33196, "Vertical (Portrait)")}),
        MenuSeparator(), MenuItem(57637, "Paste"), MenuItem(32946, "Paste in Place"), MenuSeparator(),
        MenuItem(32828, "Select All"), MenuItem(32945, "Deselect All"), MenuSeparator(), MenuItem(32893, "Show All"),
        MenuItem(33620, "Hide All"), MenuSeparator(), MenuItem(33621, "Lock All"), MenuItem(32894, "Unlock All"),
        MenuSeparator(), MenuItem(32875, "Zoom In"), MenuItem(32876, "Zoom Out"), MenuItem(32879, "Fit To Window"),
        MenuSeparator(), MenuItem(32872, "Show Rulers"),
        SubMenu("Ruler Units", {MenuItem(33244, "Inches (inch)"), MenuItem(33245, "Centimeters (cm)"),
                                MenuItem(33246, "Millimeters (mm)")}),
    })};
}

// ShowObjectMenu depends on the caption "Path" and on the numbers of Group, Ungroup and the two
// paste items, in the same way as for the document menu.
std::vector<CQN_MenuItemSpec> ObjectMenuTable()
{
    return {SubMenu("Context Object", {
        SubMenu("Transform", {MenuItem(32964, "Move"), MenuItem(32966, "Scale"), MenuItem(32965, "Rotate"),
                              MenuSeparator(), MenuItem(33218, "Flip Horizontal (Mirror)"),
                              MenuItem(33219, "Flip Vertical")}),
        SubMenu("Arrange", {MenuItem(32969, "Bring to Front"), MenuItem(32973, "Bring Forward"),
                            MenuItem(32971, "Send Backward"), MenuItem(32972, "Send to Back")}),
        SubMenu("Appearance", {MenuItem(33209, "Add Shadow Layer..."), MenuItem(33152, "Lattice..."),
                               MenuItem(33131, "Rhinestones...")}),
        SubMenu("Path", {MenuItem(32985, "Union"), MenuItem(32986, "Intersection"), MenuItem(32994, "Exclude"),
                         MenuItem(32992, "Front Minus Back"), MenuItem(32993, "Back Minus Front"), MenuSeparator(),
                         MenuItem(32990, "Simplify..."), MenuSeparator(), MenuItem(33322, "Split Path"),
                         MenuItem(33014, "Reverse Path"), MenuItem(33325, "Object to Path"),
                         MenuItem(33365, "Close Path"), MenuSeparator(), MenuItem(33387, "Convert Node to Corner"),
                         MenuItem(33388, "Convert Node to Cusp"), MenuItem(33389, "Convert Node to Smooth"),
                         MenuItem(33390, "Convert Node to Symmetric"), MenuSeparator(),
                         MenuItem(33373, "Path Details...")}),
        MenuSeparator(), MenuItem(57635, "Cut"), MenuItem(57634, "Copy"), MenuItem(57637, "Paste"),
        MenuItem(32946, "Paste in Place"), MenuItem(33379, "Delete"), MenuSeparator(), MenuItem(32828, "Select All"),
        MenuItem(32945, "Deselect All"), MenuSeparator(), MenuItem(32885, "Group"), MenuItem(32886, "Ungroup"),
        MenuSeparator(), MenuItem(32967, "Break Apart"), MenuItem(33055, "Merge"), MenuSeparator(),
        MenuItem(32888, "Hide"), MenuItem(32893, "Show All"), MenuSeparator(), MenuItem(32891, "Lock"),
        MenuItem(32894, "Unlock All"),
    })};
}

/// Sets the check mark of an item anywhere in the menu's tree.
void CheckCommand(CQN_Menu& menu, int command, bool on)
{
    // Visits the whole tree without stopping at a match, so a command that appears twice is marked
    // in both places. The item is addressed by its position in its own menu.
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        const CQN_Menu::Item* item = menu.GetItem(i);
        if (item != nullptr && item->command == command)
            (void)menu.CheckItem(i, true, on);
        if (CQN_Menu* sub = menu.GetSubMenu(i))
            CheckCommand(*sub, command, on);
    }
}

/// Paste and Paste in Place are offered as the Edit menu offers them.
void EnablePasteItems(CQN_Menu& menu, const CanvasHost& host)
{
    for (const int command : {57637 /* Paste */, 32946 /* Paste in Place */})
        (void)menu.EnableItem(command, false, host.IsCommandEnabled(command));
}

// Searches depth first and returns the first submenu whose caption is exactly equal, or null when
// there is none. A submenu is compared before its own children are searched.
CQN_Menu* FindSubmenu(CQN_Menu& menu, const char* caption)
{
    const CQN_WideString wanted(caption);
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        CQN_WideString text;
        CQN_Menu* sub = menu.GetSubMenu(i);
        if (sub != nullptr && menu.GetItemText(text, i) && text == wanted)
            return sub;
        if (sub != nullptr)
            if (CQN_Menu* found = FindSubmenu(*sub, caption))
                return found;
    }
    return nullptr;
}

} // namespace

void CQN_VeskControlMatUI::ShowDocumentMenu(int screenX, int screenY)
{
    const CQN_VeskDocument* document = GetDocument();
    if (document == nullptr || GetPage() == nullptr)
        return;
    GetMenuTemplates().Register(kDocumentMenu, &DocumentMenuTable);
    // A fresh menu is built for each click, so check marks and enabled states are set from the
    // current document and no earlier state remains.
    documentMenu_ = std::make_unique<CQN_Menu>();
    if (!documentMenu_->LoadFromResource(kDocumentMenu))
        return;
    CheckCommand(*documentMenu_, 32872, GetAppOptions().show_rulers);
    CheckCommand(*documentMenu_, 33195, document->orientation == MatOrientation::Horizontal);
    CheckCommand(*documentMenu_, 33196, document->orientation == MatOrientation::Vertical);
    if (CQN_Menu* sizes = FindSubmenu(*documentMenu_, "Mat Size"))
        host_.UpdateMatSizeMenu(*sizes);
    if (CQN_Menu* units = FindSubmenu(*documentMenu_, "Ruler Units"))
        host_.UpdateUnitsMenu(*units);
    EnablePasteItems(*documentMenu_, host_);
    const unsigned long command = documentMenu_->TrackPopup(screenX, screenY, GetParentDialog());
    ForwardCommand(static_cast<int>(command));
}

void CQN_VeskControlMatUI::ShowObjectMenu(int screenX, int screenY)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    GetMenuTemplates().Register(kObjectMenu, &ObjectMenuTable);
    objectMenu_ = std::make_unique<CQN_Menu>();
    if (!objectMenu_->LoadFromResource(kObjectMenu))
        return;
    const CQN_VeskSelection& selection = page->GetSelection();
    // Sets the state of each item with this command in the whole tree; passing false for off
    // enables it. The walk is a std::function because it has to call itself for the submenus.
    const auto disable = [&](int command, bool off) {
        std::function<void(CQN_Menu&)> walk = [&](CQN_Menu& menu) {
            for (int i = 0; i < menu.GetItemCount(); ++i) {
                const CQN_Menu::Item* item = menu.GetItem(i);
                if (item != nullptr && item->command == command)
                    const_cast<CQN_Menu::Item*>(item)->enabled = !off;
                if (CQN_Menu* sub = menu.GetSubMenu(i))
                    walk(*sub);
            }
        };
        walk(*objectMenu_);
    };
    disable(32885, CountSelected(selection) < 2);
    disable(32886, !selection.CanUngroup());
    EnablePasteItems(*objectMenu_, host_);
    if (CQN_Menu* path = FindSubmenu(*objectMenu_, "Path"))
        host_.UpdatePathMenu(*path);
    const unsigned long command = objectMenu_->TrackPopup(screenX, screenY, GetParentDialog());
    ForwardCommand(static_cast<int>(command));
}

void CQN_VeskControlMatUI::ForwardCommand(int commandId)
{
    // A popup result of 0 carries no command and is dropped here.
    if (commandId != 0)
        host_.ForwardCommand(commandId);
}

// --- the text caret -------------------------------------------------------------------------------

void CQN_VeskControlMatUI::ShowTextCaret(bool show)
{
    if (CQN_VeskPage* page = GetPage())
        page->text_caret_shown = show;
    // Repeated calls with the same value neither restart nor stop the timer. The phase tells what
    // the next OnCaretTimer will do: true draws, false erases. Showing starts with a draw at the
    // first tick; hiding sets false and calls OnCaretTimer at once, so no caret is left on the
    // window.
    if (show && !caretShown_) {
        caretShown_ = true;
        caretPhase_ = true;
        StartTimer(kCaretTimer, 400);
    } else if (!show && caretShown_) {
        caretShown_ = false;
        caretPhase_ = false;
        StopTimer(kCaretTimer);
        OnCaretTimer();
    }
}

void CQN_VeskControlMatUI::SetCaretLine(double x0, double y0, double x1, double y1)
{
    // A caret drawn where the line was is taken off the window first and
    // drawn again at the new line, so that one caret shows, where it now is.
    const bool drawn = caretShown_ && !caretPhase_ && windowSurface_ != nullptr && nodeSurface_ != nullptr;
    // Must come before the fields change, because the erase works out its rectangle from the old
    // line. The second call below finds the phase flipped and draws at the new line, leaving the
    // blink state as it was.
    if (drawn)
        (void)OnCaretTimer();
    caretX0_ = x0;
    caretY0_ = y0;
    caretX1_ = x1;
    caretY1_ = y1;
    CQN_IntRect r;
    PixelRectToDevice({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, r);
    // The margin of 8 pixels covers the pen of width 2 and the rounding of the ends. It also gives
    // a vertical caret, whose own rectangle has hardly any width, an area to copy: 100 to 101
    // becomes 92 to 109.
    caretRect_ = {r.left - 8, r.top - 8, r.right + 8, r.bottom + 8};
    if (drawn)
        (void)OnCaretTimer();
}

void CQN_VeskControlMatUI::OnTimer(int timerId)
{
    if (timerId == kCaretTimer)
        (void)ToggleCaret();
}

bool CQN_VeskControlMatUI::OnCaretTimer()
{
    // The caret is drawn on the window surface and erased from the document's
    // picture underneath; the paint event shows either.
    CQN_IntRect r;
    PixelRectToDevice({std::min(caretX0_, caretX1_), std::min(caretY0_, caretY1_), std::max(caretX0_, caretX1_),
                       std::max(caretY0_, caretY1_)},
                      r);
    // Worked out again at each tick from the caret's line, so the rectangle follows the present
    // mapping to the device and not the one in force when the line was set.
    caretRect_ = {r.left - 8, r.top - 8, r.right + 8, r.bottom + 8};
    if (caretPhase_) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        // The line is stored in finer units than MatToDevice takes, hence the division at both
        // ends.
        MatToDevice(caretX0_ / UnitsPerInch, caretY0_ / UnitsPerInch, ax, ay);
        MatToDevice(caretX1_ / UnitsPerInch, caretY1_ / UnitsPerInch, bx, by);
        cairo_t* cr = windowSurface_->GetCairo();
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, Trunc(ax), Trunc(ay));
        cairo_line_to(cr, Trunc(bx), Trunc(by));
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        // Restoring the picture also wipes the part of the selection overlay inside the rectangle,
        // so the overlay is drawn again after the copy.
        CopySurfaceRect(*nodeSurface_, *windowSurface_, caretRect_);
        DrawSelectionOverlay(*windowSurface_);
    }
    BlitToCaptureDC(&caretRect_);
    // The result is the phase of the next call: false after a draw, true after an erase.
    caretPhase_ = !caretPhase_;
    return caretPhase_;
}

bool CQN_VeskControlMatUI::ToggleCaret()
{
    // Taken before the call, which flips the phase. caretDrawn_ thus records what this tick did:
    // true when it drew the caret, false when it erased it.
    const bool drawing = caretPhase_;
    const bool phase = OnCaretTimer();
    caretDrawn_ = drawing;
    return phase;
}

void CQN_VeskControlMatUI::BeginTextEditing()
{
    // Only the plain text mode moves on to editing, so a second call changes neither mode nor
    // cursor. The caret is updated from the text in either case.
    if (toolMode_ == ToolMode::Text) {
        toolMode_ = ToolMode::TextEditing;
        SetCursorType(19, false);
    }
    UpdateCaretFromText();
}
