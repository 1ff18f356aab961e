// How a rhinestone layout and its parts behave as design objects: drawing,
// colour changes, transforms and the paths they give the cut.

#include "model/rhinestone/ObjectRhinestone.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>

namespace {

/// Colours of the cut-style view, 0x00BBGGRR.
constexpr std::uint32_t kCutColour = 0x0000FF;
// Blue, since red sits in the low byte: of the three colour bytes only the top one is set.
constexpr std::uint32_t kDrawColour = 0xFF0000;
// Green, used for every cut style other than Cut and Draw.
constexpr std::uint32_t kOtherColour = 0x00FF00;
/// Stones drawn as filled circles, without their templates.
constexpr std::uint32_t kDrawStonesFilled = 0x800;

bool SkipsInner(const CQN_VeskObject& o)
{
    // DrawStones acts on this twice, leaving inner paths out of the traced circles and out of the
    // template pass.
    return o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout;
}

/// Adds the path from its first anchor: lines to anchors, cubics through
/// each pair of control nodes; an unfinished cubic ends the path.
void TracePath(cairo_t* cr, const CQN_VeskPath& path)
{
    const auto nodes = path.Nodes();
    std::size_t i = 0;
    // Control nodes before the first anchor are passed over, because a path can only start at an
    // anchor. A path without one adds nothing.
    while (i < nodes.size() && !nodes[i].IsAnchor())
        ++i;
    if (i >= nodes.size())
        return;
    cairo_move_to(cr, nodes[i].x, nodes[i].y);
    for (++i; i < nodes.size();) {
        if (nodes[i].IsAnchor()) {
            cairo_line_to(cr, nodes[i].x, nodes[i].y);
            ++i;
            continue;
        }
        // A cubic needs the nodes i, i + 1 and i + 2. With an anchor and three more nodes, i is 1
        // and 3 < 4 lets the curve through; with one node fewer, 3 >= 3 ends the loop before
        // reading past the end.
        if (i + 2 >= nodes.size())
            break;
        cairo_curve_to(cr, nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x,
                       nodes[i + 2].y);
        i += 3;
    }
    if (path.closed)
        cairo_close_path(cr);
}

const CQN_VeskPathNode* FirstAnchor(const CQN_VeskPath& path)
{
    for (const CQN_VeskPathNode& n : path.Nodes())
        if (n.IsAnchor())
            return &n;
    // Null makes DrawStones leave out the template of that path.
    return nullptr;
}

/// Every byte of the colour's red, green and blue exceeds 204.
bool IsNearWhite(const CQN_Color& c)
{
    const std::uint32_t ref = CQN_Color(c).ToColorRef();
    // The limit is exclusive: 0xCDCDCD (205 in each byte) passes and 0xCCCCCC (204) does not. A
    // pure yellow fails on its blue byte.
    return (ref & 0xFF) > 204 && ((ref >> 8) & 0xFF) > 204 && ((ref >> 16) & 0xFF) > 204;
}

} // namespace

bool CQN_VeskObjectRhinestone::Draw(CQN_DrawingContext& context, std::uint32_t flags,
                                    const CQN_Color* fillArgument, const CQN_Color* strokeArgument)
{
    if (!visible && !(flags & DrawHidden))
        return true;
    // As soon as one part exists, the layout's own paths are no longer drawn here. The outline
    // part goes first, so the fill part lies on top where they overlap.
    if (outlinePart_ || fillPart_) {
        if (outlinePart_)
            outlinePart_->Draw(context, flags, fillArgument, strokeArgument);
        if (fillPart_)
            fillPart_->Draw(context, flags, fillArgument, strokeArgument);
        return true;
    }
    DrawStones(context, flags, fillArgument, strokeArgument);
    return true;
}

void CQN_VeskObjectRhinestone::DrawStones(CQN_DrawingContext& context, std::uint32_t flags,
                                          const CQN_Color* fillArgument, const CQN_Color* strokeArgument)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    CutStyle cut = CutStyle::Cut;
    GetCutStyle(cut);
    const bool isSelected = IsInSelection();
    // The two selection flags exclude each other: with both set, either state of the selection
    // returns here and nothing is drawn.
    if (((flags & DrawIfSelected) && !isSelected) || ((flags & DrawIfNotSelected) && isSelected) ||
        ((flags & DrawSkipScore) && cut == CutStyle::Score))
        return;
    // Without any template even the plain circles are left out.
    if (!outlineTemplate_ && !fillTemplate_)
        return;
    if (!(flags & (DrawCutStyleColors | DrawFill | DrawStroke)))
        return;
    // Line widths are divided by the scale, so they stay constant on the output when the context's
    // matrix carries the same scale: at 4, a width of 1 becomes 0.25. Zero or a negative scale
    // counts as 1.
    const double scale = context.scale > 0 ? context.scale : 1.0;

    // saveDepth goes up and down together with cairo's save and restore. All early returns above
    // come before this pair, so a new one below must undo both.
    cairo_save(cr);
    ++context.saveDepth;
    // An argument colour counts only when its flag is set and its pointer is not null; otherwise
    // the object's own colour is used.
    const CQN_Color fill = ((flags & DrawFillArgument) && fillArgument) ? *fillArgument : fill_color;
    CQN_Color stroke = ((flags & DrawStrokeArgument) && strokeArgument) ? *strokeArgument : stroke_color;
    double opacity = 1.0;
    double lineWidth = 1.0 / scale;
    if (flags & DrawWorkspaceOpacity) {
        // This fades only the fill of the circles; their edge is stroked at full opacity below.
        opacity = DrawSettings().workspaceFillOpacity;
        lineWidth = 0.5 / scale;
    }
    // White stones keep a visible edge, faded or not: the cut preview draws
    // them faded on a white mat.
    if ((flags & DrawGreyWhenUnstroked) && IsNearWhite(fill))
        stroke = CQN_Color();
    const bool skipInner = SkipsInner(*this);
    // The marks must be up to date before either loop below reads an entry's containment.
    if (skipInner)
        path_list.MarkInnerPaths();
    // Cairo's save does not cover the current path, so anything left in it would otherwise be
    // stroked along with the stones.
    cairo_new_path(cr);
    for (const auto& entry : path_list.Paths())
        if (!(skipInner && entry->containment == PathContainment::Inner))
            TracePath(cr, *entry);

    // Cut-style colours take precedence: with this flag set, the fill and stroke colours chosen
    // above go unused.
    if (flags & DrawCutStyleColors) {
        cairo_set_line_width(cr, lineWidth);
        if (cut == CutStyle::Cut) {
            context.SetColor(kCutColour);
        } else if (cut == CutStyle::Draw) {
            if (!(flags & DrawNoUnderlay)) {
                CQN_Color pen;
                GetStrokeColor(pen);
                cairo_set_miter_limit(cr, 5);
                cairo_set_line_width(cr, 5 / scale);
                context.SetColorAlpha(pen.ToColorRef(), 0.6);
                // The path is kept for the thin line that follows, which then runs along the
                // middle of this wide, translucent band.
                cairo_stroke_preserve(cr);
            }
            // Undoes the miter limit and width of the underlay before the thin line is stroked.
            cairo_set_miter_limit(cr, 10);
            cairo_set_line_width(cr, lineWidth);
            context.SetColor(kDrawColour);
        } else {
            context.SetColor(kOtherColour);
        }
    } else {
        cairo_set_line_width(cr, lineWidth);
        if (flags & kDrawStonesFilled) {
            context.SetColorAlpha(CQN_Color(fill).ToColorRef(), opacity);
            cairo_fill_preserve(cr);
        }
        context.SetColorAlpha(stroke.ToColorRef(), 1.0);
    }
    // Every branch above has left the path in place. This call strokes and clears it, so the
    // templates start with an empty path.
    cairo_stroke(cr);
    cairo_restore(cr);
    --context.saveDepth;

    if (flags & (DrawOverRhinestones | kDrawStonesFilled | DrawGreyWhenUnstroked))
        return;
    // Each template is placed by its top left, so that it lands centred on the stone.
    for (const auto& entry : path_list.Paths()) {
        if (skipInner && entry->containment == PathContainment::Inner)
            continue;
        // Each path picks its own template, so one layout can mix fill and outline stones; a path
        // whose kind has no template is skipped.
        CQN_VeskObject* stoneTemplate = entry->fillStone ? fillTemplate_.get() : outlineTemplate_.get();
        const CQN_VeskPathNode* anchor = FirstAnchor(*entry);
        if (!stoneTemplate || !anchor)
            continue;
        const double offsetX = entry->fillStone ? fillTemplateOffsetX : outlineTemplateOffsetX;
        const double offsetY = entry->fillStone ? fillTemplateOffsetY : outlineTemplateOffsetY;
        const CQN_VeskBounds box = stoneTemplate->GetBounds();
        // Offsets are in inches, and box.x0 is taken off because the template draws at its own
        // position. With 96 units to the inch, an anchor at 200, an offset of -0.1 and a box
        // starting at 30, dx is 200 - 9.6 - 30 = 160.4, which puts the left edge at 190.4.
        const double dx = anchor->x + offsetX * UnitsPerInch - box.x0;
        const double dy = anchor->y + offsetY * UnitsPerInch - box.y0;
        cairo_save(cr);
        ++context.saveDepth;
        cairo_translate(cr, dx, dy);
        // The caller's flags and argument colours are not passed on.
        stoneTemplate->Draw(context, DrawFill | DrawChildren);
        cairo_restore(cr);
        --context.saveDepth;
    }
}

// --- Colours ----------------------------------------------------------------------------

void CQN_VeskObjectRhinestone::SetFillColor(const CQN_Color& color)
{
    CQN_VeskObject::SetFillColor(color);
    if (fillPart_) {
        fillPart_->SetFillColor(color);
        fillPart_->stroke_color = color; // a part draws its circles in its kind's colour
    }
    // The argument true goes with StoneFill here, as false goes with StoneOutline in
    // SetStrokeColor; each pair must stay matched, or one colour change would disturb the other
    // kind of stone.
    RemoveStonePaths(true);
    BuildStoneTemplates(StoneFill);
    if (fillPart_)
        RemoveStonePaths(true); // the part holds the fill stones' paths
    ApplyIdentity(0);
}

void CQN_VeskObjectRhinestone::SetStrokeColor(const CQN_Color& color)
{
    CQN_VeskObject::SetStrokeColor(color);
    if (outlinePart_) {
        outlinePart_->SetStrokeColor(color);
        // Both colours of the part are kept equal, as in SetFillColor.
        outlinePart_->fill_color = color;
    }
    RemoveStonePaths(false);
    BuildStoneTemplates(StoneOutline);
    if (outlinePart_)
        RemoveStonePaths(false);
    ApplyIdentity(0);
}

// --- Transforms -----------------------------------------------------------------------------

void CQN_VeskObjectRhinestone::Scale(double sx, double sy, unsigned flags)
{
    // Stones stay round: the factor that changes more wins for both axes.
    const double s = std::fabs(sx - 1) > std::fabs(sy - 1) ? sx : sy;
    // Factors of 1.1 and 0.5 differ from 1 by 0.1 and 0.5, so both axes get 0.5. On a tie, sy
    // wins.
    CQN_VeskObject::Scale(s, s, flags);
    if (!single_)
        return;
    double w = 0, h = 0;
    // Read after the base class has scaled, so that the templates are fitted to the new size.
    GetSize(w, h);
    if (outlineTemplate_) {
        outlineTemplate_->Resize(w, h);
        outlineTemplateOffsetY = -w / 2;
    }
    if (fillTemplate_) {
        fillTemplate_->Resize(w, h);
        fillTemplateOffsetY = -w / 2;
    }
}

void CQN_VeskObjectRhinestone::ApplyMatrix(const CQN_Matrix& m, unsigned flags)
{
    // The parts hold paths of their own, and Draw shows them in place of the layout's. Each
    // transform step therefore has to reach them too, or they would stay behind.
    CQN_VeskObject::ApplyMatrix(m, flags);
    if (outlinePart_)
        outlinePart_->ApplyMatrix(m, flags);
    if (fillPart_)
        fillPart_->ApplyMatrix(m, flags);
}

void CQN_VeskObjectRhinestone::SaveMatrix()
{
    // Saved for the layout and both parts together, matching RestoreState, which restores all
    // three.
    CQN_VeskObject::SaveMatrix();
    if (outlinePart_)
        outlinePart_->SaveMatrix();
    if (fillPart_)
        fillPart_->SaveMatrix();
}

void CQN_VeskObjectRhinestone::RestoreState(unsigned flags)
{
    CQN_VeskObject::RestoreState(flags);
    if (outlinePart_)
        outlinePart_->RestoreState(flags);
    if (fillPart_)
        fillPart_->RestoreState(flags);
}

// --- The cut ------------------------------------------------------------------------------------

bool CQN_VeskObjectRhinestone::IsCuttable() const
{
    if (!visible || cutdraw_type == CutStyle::PrintCutPrint || cutdraw_type == CutStyle::None)
        return false;
    // One part with a multi-node path is enough. With no such part, only a single_ layout can be
    // cut.
    for (const CQN_VeskObjectRhinestonePart* part : {outlinePart_.get(), fillPart_.get()})
        if (part && part->GetPathList().HasMultiNodePath())
            return true;
    return single_;
}

void CQN_VeskObjectRhinestone::CollectCutPaths(CQN_VeskPathList& destination)
{
    // Cleared before the test, so an object that cannot be cut leaves an empty list and not the
    // caller's old paths.
    destination.Clear();
    if (IsCuttable())
        path_list.CollectPathsInto(destination);
}

void CQN_VeskObjectRhinestone::CopyStonePathsInto(CQN_VeskPathList& destination) const
{
    // Appends without clearing, unlike CollectCutPaths, and takes no account of visibility or cut
    // style.
    destination.AppendCopiesOf(&path_list);
    for (const CQN_VeskObjectRhinestonePart* part : {outlinePart_.get(), fillPart_.get()})
        if (part != nullptr)
            destination.AppendCopiesOf(&part->GetPathList());
}

bool CQN_VeskObjectRhinestonePart::IsCuttable() const
{
    // Starts from the part's own type, which stands if GetCutStyle leaves its argument unchanged.
    CutStyle cut = cutdraw_type;
    const_cast<CQN_VeskObjectRhinestonePart*>(this)->GetCutStyle(cut);
    return visible && cut != CutStyle::PrintCutPrint && cut != CutStyle::None;
}

void CQN_VeskObjectRhinestonePart::CollectCutPaths(CQN_VeskPathList& destination)
{
    destination.Clear();
    if (IsCuttable())
        path_list.CollectPathsInto(destination);
}
