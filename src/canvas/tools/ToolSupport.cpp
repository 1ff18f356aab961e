/*
 * Gives the canvas tools their common groundwork: localized texts, conversion between canvas
 * pixels and mat inches, angle snapping, recognition of texts, undo steps, feedback strokes and
 * the search for the object under a point. The free functions keep no state of their own. An undo
 * step does: it saves the design when built, relies on the shared change counter while the tool
 * edits, and hands its action to the host on commit.
 */
#include "canvas/tools/ToolSupport.h"

#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "model/text/ObjectGroupText.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

CQN_WideString ToolText(std::uint32_t id, const char* english)
{
    CQN_WideString text;
    if (text.LoadResourceString(id) && !text.IsEmpty())
        return text;
    return CQN_WideString(english);
}

CQN_MatPoint ToMat(const CQN_VeskToolHost& host, const CQN_CanvasPoint& point)
{
    CQN_MatPoint mat;
    host.DeviceToMat(point.x, point.y, mat.x, mat.y);
    return mat;
}

CQN_CanvasPoint ToCanvas(const CQN_VeskToolHost& host, const CQN_MatPoint& point)
{
    CQN_CanvasPoint canvas;
    host.MatToDevice(point.x, point.y, canvas.x, canvas.y);
    return canvas;
}

CQN_MatPoint SnapLineTo45(const CQN_MatPoint& start, const CQN_MatPoint& end)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    // Rounded to a billionth of a degree first, so that a line drawn at a
    // whole angle counts as that angle.
    const double angle = std::round(std::atan2(dy, dx) * 180.0 / std::numbers::pi * 1e9) / 1e9;
    // Division and remainder both cut toward zero, so negative angles mirror positive ones. 70.9
    // degrees gives base 45 and rest 25, which snaps to 90; 67.9 gives rest 22 and stays at 45;
    // -70 gives base -45 and rest -25, which snaps to -90.
    const int base = static_cast<int>(angle / 45.0) * 45;
    const int rest = static_cast<int>(angle) % 45; // has the sign of the angle
    int snapped = base;
    if (rest >= 23)
        snapped = base + 45;
    else if (rest < -22)
        snapped = base - 45;
    const double radians = snapped * std::numbers::pi / 180.0;
    return {start.x + length * std::cos(radians), start.y + length * std::sin(radians)};
}

bool IsTextOnPathGroup(const CQN_VeskObject* object)
{
    if (object == nullptr || object->children.size() != 2)
        return false;
    // The kind is tested before the cast, since only an object of kind Text may be read as a text.
    // The order of the two children does not matter.
    for (const auto& child : object->children)
        if (child->kind == ObjectKind::Text &&
            static_cast<const CQN_VeskObjectGroupText*>(child.get())->GetTextKind() == TextKind::OnPath)
            return true;
    return false;
}

CQN_VeskObjectGroupText* TextOf(CQN_VeskObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->kind == ObjectKind::Text)
        return static_cast<CQN_VeskObjectGroupText*>(object);
    if (IsTextOnPathGroup(object))
        for (const auto& child : object->children)
            if (child->kind == ObjectKind::Text)
                return static_cast<CQN_VeskObjectGroupText*>(child.get());
    return nullptr;
}

// `KindOfTool` in the text tools is the reverse mapping. A layout without a case here falls back
// to the plain text tool.
ToolId TextToolOf(const CQN_VeskObjectGroupText& text)
{
    switch (text.GetTextKind()) {
    case TextKind::Vertical:
        return ToolId::TextVert;
    case TextKind::OnPath:
        return ToolId::TextPath;
    case TextKind::Arched:
        return ToolId::TextArch;
    default:
        return ToolId::Text;
    }
}

CQN_ToolUndoStep::CQN_ToolUndoStep(CQN_VeskToolHost& host, const CQN_WideString& name, int snapshot)
    : host_(host), action_(host.CreateUndoAction(name)), snapshot_(snapshot)
{
    // `ChangeCounter` is shared, not a member: opening another step before this one commits
    // restarts the count that `Commit` reads.
    ChangeCounter = 0;
    if (action_)
        (void)action_->SaveUndoState(snapshot_);
}

CQN_ToolUndoStep::~CQN_ToolUndoStep() = default;

void CQN_ToolUndoStep::Discard()
{
    action_.reset();
}

bool CQN_ToolUndoStep::Commit()
{
    if (!action_ || ChangeCounter == 0) {
        action_.reset();
        return false;
    }
    return CommitAlways();
}

bool CQN_ToolUndoStep::CommitAlways()
{
    if (!action_)
        return false;
    (void)action_->SaveRedoState(snapshot_);
    host_.CommitUndoAction(std::move(action_));
    return true;
}

namespace {

void SetFeedbackPen(cairo_t* cr, std::uint32_t colorRef, bool dashed)
{
    // The lowest byte is red: `kFeedbackBlue`, 0xFF0000, gives red 0, green 0 and blue 1.
    cairo_set_source_rgb(cr, (colorRef & 0xFF) / 255.0, ((colorRef >> 8) & 0xFF) / 255.0,
                         ((colorRef >> 16) & 0xFF) / 255.0);
    cairo_set_line_width(cr, 1.0);
    if (dashed) {
        const double dash[] = {2.0, 2.0};
        cairo_set_dash(cr, dash, 2, 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

} // namespace

void StrokeFeedbackLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b,
                        std::uint32_t colorRef, bool dashed)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // Save and restore keep the pen's colour, width and dash from reaching later drawing.
    cairo_save(cr);
    SetFeedbackPen(cr, colorRef, dashed);
    // Half-pixel positions keep one-pixel lines sharp.
    cairo_move_to(cr, std::floor(a.x) + 0.5, std::floor(a.y) + 0.5);
    cairo_line_to(cr, std::floor(b.x) + 0.5, std::floor(b.y) + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void StrokeFeedbackRect(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b,
                        std::uint32_t colorRef, bool dashed)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    cairo_save(cr);
    SetFeedbackPen(cr, colorRef, dashed);
    // The corners are sorted so that a drag in any direction gives a size that is not negative: x
    // values 10.7 and 4.2 give a left edge at 4.5 and a width of 6.
    const double x0 = std::floor(std::min(a.x, b.x)) + 0.5;
    const double y0 = std::floor(std::min(a.y, b.y)) + 0.5;
    const double x1 = std::floor(std::max(a.x, b.x)) + 0.5;
    const double y1 = std::floor(std::max(a.y, b.y)) + 0.5;
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

#include "document/page/Page.h"
#include "options/AppOptions.h"
#include "pathops/ObjectHitSearch.h"

CQN_VeskObject* FindObjectUnder(CQN_VeskPage& page, double x, double y, unsigned flags)
{
    // What is selected already wins over what lies above it, and is easier
    // to catch.
    CQN_VeskSelection& selection = page.GetSelection();
    for (CQN_VeskObject* object : selection.Objects())
        if (HitTestAtPoint(*object, x, y, flags | HitSearchWideStroke))
            return object;
    // The page's top-level objects from the topmost down, entering layers
    // but not groups.
    if (CQN_VeskObject* root = page.GetRoot())
        for (auto it = root->children.rbegin(); it != root->children.rend(); ++it)
            if (CQN_VeskObject* found = FindObjectAtPoint(x, y, it->get(), flags))
                return found;
    // Last resort: a point inside a selected object's bounds still catches it, but only when both
    // searches above found nothing. Bounds are internal units, hence the scaling.
    for (CQN_VeskObject* object : selection.Objects())
        if (object->GetBounds().Contains(x * UnitsPerInch, y * UnitsPerInch))
            return object;
    return nullptr;
}

// The direction is coded 0 for negative dx, 1 for positive dx, 2 for negative dy and 3 for the
// rest; dy counts only when dx is 0. The host's result is dropped, so the call returns true even
// when nothing moved.
bool NudgeSelection(CQN_VeskToolHost& host, int dx, int dy, const CQN_WideString& stepName)
{
    (void)host.NudgeSelection(dx < 0 ? 0 : dx > 0 ? 1 : dy < 0 ? 2 : 3, stepName);
    return true;
}
