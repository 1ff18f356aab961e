// Painting an object on a drawing context: outline and fill with the flag
// word of the canvas, previews and printing, the cut-style colours, dashes,
// the node overlay and end markers, and drawing fitted into a rectangle.

#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/pattern/ObjectPattern.h"
#include "model/stroke/StrokeDash.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

// Turns an object's paths into one cairo path, fills and strokes it as a word of flag bits asks,
// then lays node and end marks on top. Draw is the centre: previews, thumbnails and fitted lists
// set up a scale and call it, and DrawMembers runs it over a container's children. The scale in
// the context must match the cairo transformation, because line widths and mark sizes are divided
// by it. Printing takes a separate road without cairo, mapping nodes to printer dots. The settings
// are one shared static, made on the first call, so a change through the reference affects later
// drawing and printing.
CQN_VeskDrawSettings& DrawSettings()
{
    static CQN_VeskDrawSettings settings;
    return settings;
}

namespace {

/// The stroke of a cut style in cut-style mode. Without `pixelWide` the
/// context's current width stays.
struct CutStyleStroke
{
    CutStyle style;
    std::uint32_t colorRef; ///< 0x00BBGGRR
    bool pixelWide;
};

constexpr CutStyleStroke kCutStyleStrokes[] = {
    {CutStyle::Cut, 0x0000FF, true},
    {CutStyle::PrintCutCut, 0x0000FF, true},
    {CutStyle::Draw, 0xFF0000, true},
    {CutStyle::Score, 0x00FF00, true},
    {CutStyle::Creasing, 0x00FF00, true},
    {CutStyle::PrintCutPrint, 0x000000, true},
    {CutStyle::FlexCut, 0x0000A0, true},
    {CutStyle::FlexCutDorsk, 0x0000A0, true},
    {CutStyle::ColorLayerKeyCut, 0xD20063, false},
};

// Looks the style up row by row. A style without a row gets a green stroke that leaves the line
// width alone, so a new style still draws before it has an entry in the table.
CutStyleStroke StrokeOfCutStyle(CutStyle style)
{
    for (const CutStyleStroke& row : kCutStyleStrokes)
        if (row.style == style)
            return row;
    return {style, 0x00FF00, false};
}

// The weights add up to 1, so colour parts between 0 and 1 give a result in the same range. That
// lets the callers use it directly as an alpha: white gives 1, black 0, pure red 0.2126.
double Luminance(const CQN_Color& c)
{
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

// Converts a length on the screen to drawing units. At scale 4 one pixel is 0.25 units, which
// cairo scales back to one pixel. With a scale of zero or less the number passes through
// unchanged, which avoids a division by zero.
double DevicePixels(const CQN_DrawingContext& context, double pixels)
{
    return context.scale > 0 ? pixels / context.scale : pixels;
}

// For these styles the paths marked as inner are left out. The mark is not kept up to date by
// itself here: Draw and BuildPrintCommands both call MarkInnerPaths before they read the
// containment.
bool SkipsInner(ObjectStyle style)
{
    return style == ObjectStyle::Blackout || style == ObjectStyle::ShadowBlackout;
}

/// Adds the path's current positions to the cairo path: leading control
/// points are skipped; a control point starts a cubic of three nodes.
void AddPath(CQN_DrawingContext& context, const CQN_VeskPath& path)
{
    const auto nodes = path.Nodes().first(path.DrawnNodeCount());
    CQN_VeskPathTracer tracer(context);
    std::size_t i = 0;
    while (i < nodes.size() && !nodes[i].IsAnchor())
        ++i;
    if (!tracer.IsReady() || i >= nodes.size())
        return;
    tracer.MoveTo(nodes[i].x, nodes[i].y);
    for (++i; i < nodes.size();) {
        if (nodes[i].IsControl()) {
            // A curve needs two control points and an end node. With fewer left, as in an anchor
            // followed by two control points, the rest is dropped, but the tracer is still
            // finished with what it has.
            if (i + 2 >= nodes.size())
                break;
            tracer.CurveTo(nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x, nodes[i + 2].y);
            i += 3;
        } else {
            tracer.LineTo(nodes[i].x, nodes[i].y);
            ++i;
        }
    }
    tracer.Finish();
}

// Copies the displayed points and matrix of the gradient into the plain form the context paints
// from. The stops keep their order.
CQN_DrawingGradient DrawingGradientOf(const CQN_VeskGradient& gradient)
{
    CQN_DrawingGradient fill;
    fill.type = gradient.GetType() == GradientType::Radial ? CQN_DrawingGradient::Type::Radial
                                                           : CQN_DrawingGradient::Type::Linear;
    const GradientPoints& points = gradient.Displayed();
    fill.start = points.start;
    fill.end = points.end;
    fill.startRadiusPoint = points.startRadius;
    fill.endRadiusPoint = points.endRadius;
    fill.space = gradient.GetDisplayedSecondMatrix();
    for (const auto& stop : gradient.GetStops())
        fill.stops.push_back({double(stop->offset), stop->color, double(stop->opacity)});
    return fill;
}

// The lowest byte is red, so 0x0000FF paints red and 0xFF0000 blue. Reading the number as a web
// colour would swap the two.
void SetRgb(cairo_t* cr, std::uint32_t ref, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, (ref & 0xFF) / 255.0, ((ref >> 8) & 0xFF) / 255.0, ((ref >> 16) & 0xFF) / 255.0,
                          alpha);
}

// Adds the square to the current path without painting it. The position is the centre, so a mark
// sits evenly around its node.
void Square(cairo_t* cr, double x, double y, double side)
{
    cairo_rectangle(cr, x - side / 2, y - side / 2, side, side);
}

}  // namespace

// Strokes with whatever source, width and dash the context holds, and discards the current path.
// Draw relies on this for the open paths it kept out of the fill: they get the same pen as the
// rest of the outline.
void CQN_VeskObject::StrokePath(CQN_DrawingContext& context, const CQN_VeskPath& path)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    cairo_new_path(cr);
    AddPath(context, path);
    cairo_stroke(cr);
}

// Draws the children in list order. A clip child ends the clip of the one before it and starts its
// own, so clips follow one another and do not intersect. The saves made here are counted in
// saveDepth, and each must be matched by a restore and a decrement.
bool DrawMembers(CQN_VeskObject& container, CQN_DrawingContext& context, std::uint32_t flags,
                 const CQN_Color* fillArgument, const CQN_Color* strokeArgument)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return true;
    bool all = true;
    bool clipOpen = false;
    for (const auto& child : container.Children()) {
        if (child->GetKind() == ObjectKind::ClipChild) {
            if (clipOpen) {
                cairo_restore(cr);
                --context.saveDepth;
                clipOpen = false;
            }
            // The call stands to the left of the && so that a child is still drawn after an
            // earlier one has returned false. The result is true only if each child returned true.
            all = child->Draw(context, flags, fillArgument, strokeArgument) && all;
            // The clip child's outline clips the members after it.
            cairo_new_path(cr);
            child->Draw(context, flags | DrawPathOnly | DrawChildren | DrawHidden, fillArgument, strokeArgument);
            cairo_save(cr);
            ++context.saveDepth;
            // The clip comes after the save, so the matching restore removes it again. cairo_clip
            // also consumes the outline, which therefore does not leak into the next child's path.
            cairo_clip(cr);
            cairo_new_path(cr);
            clipOpen = true;
            continue;
        }
        all = child->Draw(context, flags, fillArgument, strokeArgument) && all;
    }
    if (clipOpen) {
        cairo_restore(cr);
        --context.saveDepth;
    }
    return all;
}

// Works in a fixed order: tests whether the object is drawn at all, hands over to a replacement
// shape if there is one, settles colours, builds the path, fills, strokes, then adds the marks. An
// object that is left out returns true, just like a painted one. The flag word is changed on the
// way, so later steps see the adjusted bits and not those passed in.
bool CQN_VeskObject::Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument,
                          const CQN_Color* strokeArgument)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return true;
    // These tests come before any cairo state is saved, so the early return has nothing to undo.
    // In cut-style mode an object without a cut style is skipped, and a hidden object is drawn
    // only with DrawHidden.
    if (((flags & DrawIfSelected) && !IsInSelection()) || ((flags & DrawIfNotSelected) && IsInSelection()) ||
        ((flags & DrawSkipScore) && cutdraw_type == CutStyle::Score) ||
        ((flags & DrawCutStyleColors) && cutdraw_type == CutStyle::None) ||
        (!visible && !(flags & DrawHidden)))
        return true;
    const bool outlineMode = (flags & DrawOutline) != 0;
    const bool cutStyleMode = (flags & DrawCutStyleColors) != 0;
    // Outline mode wins over luminance, so an outline keeps its layer colour or the given stroke
    // colour instead of becoming a black mask.
    const bool luminance = (flags & DrawLuminance) && !outlineMode;
    const bool pathOnly = (flags & DrawPathOnly) && !outlineMode;

    // A dashed outline is a line, not the edge of an area: it is stroked and
    // never filled.
    if (HasStrokeDash())
        flags = (flags & ~DrawFill) | DrawStroke;

    if (!(flags & DrawOwnShapeOnly)) {
        // A shape drawn in the object's place shows its look, but the node
        // and end marks are those of the object's own outline: those are the
        // nodes the node tool picks and edits.
        const std::uint32_t marks = flags & (DrawNodes | DrawEndMarkers);
        const auto drawOwnMarks = [&] {
            // DrawOwnShapeOnly makes the nested call skip the replacement shapes; without it the
            // call would come back here endlessly. The selection filters are not passed on, as the
            // object has already met them, but DrawHidden must be, or a hidden object would lose
            // its marks.
            if (marks != 0)
                (void)Draw(context, marks | (flags & (DrawSmallNodes | DrawHidden)) | DrawOwnShapeOnly);
        };
        if (side.Get().rhinestone_shape) {
            // With DrawHidden the stones are not drawn; the object's own outline is stroked
            // without a fill. With DrawOverRhinestones alone the object goes on to its normal
            // painting, and otherwise the stones take its place, with the fill colour passed for
            // both fill and stroke.
            if (flags & DrawHidden) {
                flags = (flags & ~DrawFill) | DrawStroke;
            } else if (!(flags & DrawOverRhinestones)) {
                side.Get().rhinestone_shape->Draw(context, flags & ~marks, &fill_color, &fill_color);
                drawOwnMarks();
                return true;
            }
        }
        // The first shape present wins, in the order lattice, line fill, pierce, and the others
        // are not drawn. Outline mode passes over them and uses the object's own paths.
        if (!outlineMode)
            for (CQN_VeskObject* derived : {side.Get().lattice_shape.get(), side.Get().linefill_shape.get(),
                                            side.Get().pierce_shape.get()})
                if (derived) {
                    derived->Draw(context, flags & ~marks, fillArgument, strokeArgument);
                    drawOwnMarks();
                    return true;
                }
    }

    cairo_save(cr);
    ++context.saveDepth;
    // For blend mode 1 the operator already set on the context stays in force.
    if (blend_mode != 1)
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (fill_type == FillType::None)
        flags &= ~DrawFill;
    if (side.Get().path_object)
        flags = (flags & ~DrawFill) | DrawStroke;

    // Cut-style mode ignores the object's transparency, so a faint object still shows its cut line
    // at full strength.
    const double f = cutStyleMode ? 1.0 : fill_alpha;
    const double s = cutStyleMode ? 1.0 : stroke_alpha;
    const double w = cutStyleMode ? 1.0 : stroke_width;

    CQN_Color stroke;
    GetStrokeColor(stroke);
    StrokeType strokeType = stroke_type;
    if (outlineMode)
        stroke = layer_color;
    bool greyOutline = false;
    // The grey stands in only where nothing else would give a line. An object that has a stroke
    // type keeps its own stroke, although the same flag also switches the stroke pass on.
    if (strokeType == StrokeType::None && !cutStyleMode && !outlineMode && (flags & DrawGreyWhenUnstroked)) {
        stroke = CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);
        greyOutline = true;
    }

    // Fill source.
    {
        // The source is set before the path is built and serves the plain fill. Patterns and
        // gradients paint on their own, and the stroke pass sets another source later.
        CQN_Color color = fill_color;
        double opacity = f;
        const bool useArgument = (flags & DrawFillArgument) != 0;
        if (flags & DrawWorkspaceOpacity) {
            if (useArgument)
                color = fillArgument ? *fillArgument : CQN_Color::FromRgb(0, 0, 0);
            else if (luminance)
                color = CQN_Color::FromRgb(0, 0, 0);
            // In luminance mode the brightness of the fill replaces its alpha. A pure red fill at
            // a workspace opacity of 0.5 gives 0.5 * 0.2126 = 0.1063, while a half-transparent red
            // without luminance gives 0.5 * 0.5 = 0.25.
            opacity = DrawSettings().workspaceFillOpacity * (luminance ? Luminance(fill_color) : f);
        } else if (useArgument && fillArgument) {
            color = *fillArgument;
            if (flags & DrawSilhouette)
                opacity = 1.0;
        }
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, opacity);
    }

    const bool fill = (flags & DrawFill) != 0;
    // Decided before the fill, because the fill has to know whether to keep the path for the
    // stroke.
    const bool strokePass = ((flags & DrawStroke) && strokeType != StrokeType::None) ||
                            (flags & DrawGreyWhenUnstroked) || outlineMode || cutStyleMode;
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    const bool skipInner = SkipsInner(style);
    if (skipInner)
        list->MarkInnerPaths();
    std::vector<const CQN_VeskPath*> openPaths;
    if (fill || strokePass || pathOnly || luminance) {
        // Path-only drawing adds to the path the caller gathers (a clip of several members).
        if (!pathOnly)
            cairo_new_path(cr);
        for (const auto& entry : list->Paths()) {
            if (skipInner && entry->containment == PathContainment::Inner)
                continue;
            // An open path would be filled as if a straight line joined its ends. With this
            // setting it is put aside and stroked on its own later; when nothing is filled, it
            // joins the common path like the others.
            if (fill && !entry->closed && DrawSettings().leaveOpenPathsUnfilled) {
                openPaths.push_back(entry.get());
                continue;
            }
            // The paths go into one cairo path and are filled together, which lets the fill rule
            // cut holes where one lies inside another. Filling them one by one would cover the
            // holes.
            AddPath(context, *entry);
            if (entry->closed)
                cairo_close_path(cr);
        }
    }
    if (pathOnly) {
        // The outline stays as the current path, for the caller's clip.
        cairo_path_t* kept = cairo_copy_path(cr);
        cairo_restore(cr);
        --context.saveDepth;
        cairo_new_path(cr);
        cairo_append_path(cr, kept);
        cairo_path_destroy(kept);
        return true;
    }

    const bool doStroke = strokePass;
    if (fill) {
        // cairo uses the fill rule for clipping too, so a pattern fill keeps the same holes as a
        // plain one.
        if (fill_rule == FillRule::EvenOdd)
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        else if (fill_rule == FillRule::NonZero)
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // A fill colour given to draw with (a silhouette, a shadow) is one
        // solid colour, whatever paints the fill.
        const bool solid = (flags & DrawFillArgument) && fillArgument && !(flags & DrawWorkspaceOpacity);
        if (!solid && fill_type == FillType::Pattern && side.Get().pattern_fill) {
            // Tiles inside the outline; the outline stays for the stroke.
            cairo_save(cr);
            // Only the preserving form leaves a path to stroke. If no stroke follows, the clip may
            // use the path up.
            if (strokePass)
                cairo_clip_preserve(cr);
            else
                cairo_clip(cr);
            CQN_VeskObjectPattern::Paint(context, *side.Get().pattern_fill, bounds.x0, bounds.y0);
            cairo_restore(cr);
        } else if (!solid && fill_type == FillType::Gradient && side.Get().gradient_fill) {
            std::uint32_t gradientFlags = strokePass ? GradientFill::KeepPath : 0;
            if (luminance)
                gradientFlags |= GradientFill::Luminance;
            context.FillGradient(DrawingGradientOf(*side.Get().gradient_fill),
                                 DrawSettings().workspaceFillOpacity * f, gradientFlags);
        } else {
            if (strokePass)
                cairo_fill_preserve(cr);
            else
                cairo_fill(cr);
        }
    }

    if (doStroke) {
        // At a limit of 1 cairo bevels the corners of a mitred line, so thin cut and outline lines
        // grow no spikes at sharp angles. The ordinary stroke sets the object's own limit below.
        cairo_set_miter_limit(cr, 1);
        if (cutStyleMode) {
            if (flags & DrawStrokeArgument) {
                // A null argument falls back to the object's stroke colour. The table of cut
                // styles is not consulted on this branch.
                const CQN_Color c = strokeArgument ? *strokeArgument : stroke;
                cairo_set_source_rgba(cr, c.red, c.green, c.blue, 1);
                cairo_set_line_width(cr, DevicePixels(context, 1));
            } else {
                const CutStyleStroke row = StrokeOfCutStyle(cutdraw_type);
                if (cutdraw_type == CutStyle::Draw && !(flags & DrawNoUnderlay)) {
                    // The pen's own colour, wide, under the blue line.
                    const CQN_Color pen = stroke_color;
                    cairo_set_miter_limit(cr, 5);
                    cairo_set_line_width(cr, DevicePixels(context, 10));
                    cairo_set_source_rgba(cr, pen.red, pen.green, pen.blue, 0.6);
                    // The preserving stroke keeps the path, so the thin line can be drawn over the
                    // middle of the wide one.
                    cairo_stroke_preserve(cr);
                    cairo_set_miter_limit(cr, 10);
                }
                SetRgb(cr, row.colorRef);
                // Otherwise the width set by the caller counts. DrawPreview and DrawFittedExtent
                // set it to 1 / scale, one pixel, before they call Draw.
                if (row.pixelWide)
                    cairo_set_line_width(cr, DevicePixels(context, 1));
            }
        } else if (outlineMode) {
            if (!(flags & DrawHidden))
                cairo_set_line_width(cr, DevicePixels(context, 1));
            context.SetSourceColor((flags & DrawStrokeArgument) && strokeArgument ? *strokeArgument : stroke);
        } else {
            cairo_set_line_cap(cr, stroke_cap == StrokeCap::Round    ? CAIRO_LINE_CAP_ROUND
                                   : stroke_cap == StrokeCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, stroke_join == StrokeJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : stroke_join == StrokeJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                       : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, stroke_miter);
            cairo_set_line_width(cr, w);
            CQN_Color c = (flags & DrawStrokeArgument) && strokeArgument ? *strokeArgument : stroke;
            double alpha = greyOutline ? 1.0 : s;
            if ((flags & DrawSilhouette) && (flags & DrawStrokeArgument) && strokeArgument)
                alpha = 1.0;
            if (luminance) {
                // The brightness replaces the alpha worked out above, including the stroke's own
                // transparency, and the colour turns black. The brightness must be read first, or
                // it would be that of black.
                alpha = Luminance(c);
                c = CQN_Color::FromRgb(0, 0, 0);
            }
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha);
        }
        const bool dashed = HasStrokeDash();
        if (dashed)
            cairo_set_dash(cr, stroke_dash->lengths.data(), stroke_dash->count, 0);
        // Comes after the branches that set a width, so a hairline overrides each of them.
        if (flags & DrawHairline)
            cairo_set_line_width(cr, DevicePixels(context, 1));
        cairo_stroke(cr);
        // The common path is already used up here, so StrokePath may clear it. Each open path is
        // stroked with the pen and dash still set.
        for (const CQN_VeskPath* open : openPaths)
            StrokePath(context, *open);
        // The marks below inherit this state; with the dash left on, their borders and handle
        // lines would be broken up.
        if (dashed)
            cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Some flag combinations build a path that neither fill nor stroke uses up. Left in place, it
    // would be filled and stroked along with the first mark.
    cairo_new_path(cr);

    if (flags & DrawEndMarkers) {
        ClearHandleMarks();
        cairo_save(cr);
        cairo_set_line_width(cr, DevicePixels(context, 1));
        // Six pixels at scale 3 are 2 drawing units. This local hides the member of the same name
        // used further up.
        const double side = DevicePixels(context, (flags & DrawSmallNodes) ? 4 : 6);
        for (const auto& entry : list->Paths()) {
            if ((skipInner && entry->containment == PathContainment::Inner) || entry->IsEmpty())
                continue;
            CQN_VeskPathNode* last = entry->LastNode();
            Square(cr, last->x, last->y, side);
            SetRgb(cr, 0xFFFFFF);
            cairo_fill_preserve(cr);
            SetRgb(cr, 0);
            // The stroke also clears the path, so the next square starts from an empty one.
            cairo_stroke(cr);
            if (CQN_VeskPathNode* prev = last->Prev(); prev && prev->IsControl())
                DrawNodeHandles(context, *last);
        }
        cairo_restore(cr);
    }

    if ((flags & DrawNodes) && IsVectorKind()) {
        ClearHandleMarks();
        cairo_save(cr);
        cairo_set_line_width(cr, DevicePixels(context, 1));
        const double side = DevicePixels(context, (flags & DrawSmallNodes) ? 4 : 6);
        for (const auto& entry : list->Paths()) {
            if (skipInner && entry->containment == PathContainment::Inner)
                continue;
            auto nodes = entry->Nodes();
            std::size_t end = entry->DrawnNodeCount();
            // Leaves out the last three nodes, the length of one curve segment: of 7 drawn nodes 4
            // remain. With fewer than three nodes, none are marked.
            if (entry->trailingDuplicate)
                end = end >= 3 ? end - 3 : 0;
            CQN_VeskPathNode* markedLast = nullptr;
            std::size_t first = 0;
            if (entry->closed && end > 0) {
                // The first node repeats at the end; it is drawn there.
                CQN_VeskPathNode& start = nodes[0];
                CQN_VeskPathNode& last = nodes[end - 1];
                // A selection may sit on either of the two coinciding nodes, so both are asked.
                // The handles are drawn from the start, because DrawNodeHandles can step from
                // there to both sides of the seam.
                if (start.selected || last.selected)
                    DrawNodeHandles(context, start);
                if (start.selected && !last.selected)
                    markedLast = &last;
                first = 1;
            }
            for (std::size_t i = first; i < end; ++i) {
                CQN_VeskPathNode& n = nodes[i];
                // This node is painted after the loop, so that its selected look lies on top of
                // its neighbours.
                if (&n == markedLast)
                    continue;
                if (n.IsAnchor()) {
                    Square(cr, n.x, n.y, side);
                    if (n.selected)
                        cairo_set_source_rgb(cr, 1.0 / 3, 1.0 / 3, 1.0);
                    else
                        SetRgb(cr, 0xFFFFFF);
                    cairo_fill_preserve(cr);
                    SetRgb(cr, 0);
                    cairo_stroke(cr);
                    if (n.selected)
                        DrawNodeHandles(context, n);
                } else if (n.IsControl() && n.selected) {
                    // The handles of the anchor the control point belongs to.
                    CQN_VeskPathNode* anchor = n.Next();
                    if (anchor && !anchor->IsAnchor())
                        anchor = n.Prev();
                    if (anchor && anchor->IsAnchor())
                        DrawNodeHandles(context, *anchor);
                }
            }
            if (markedLast) {
                Square(cr, markedLast->x, markedLast->y, side);
                // Red and green are 0x55 = 85, and 85 / 255 is one third, so this is the same blue
                // as for a selected anchor above.
                SetRgb(cr, 0xFF5555);
                cairo_fill_preserve(cr);
                SetRgb(cr, 0);
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
    }

    cairo_restore(cr);
    --context.saveDepth;
    return true;
}

// Paints a single marker in a given colour, apart from the overlay that Draw makes. Control points
// become circles, other nodes squares; at scale 2 the normal square has a side of 8 / 2 = 4 units.
// Source, width and transformation are restored afterwards, but the current path is lost.
void CQN_VeskObject::DrawNodeMarker(const CQN_VeskPathNode& node, CQN_DrawingContext& context,
                                    std::uint32_t colorRef, std::uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || !IsVectorKind())
        return;
    const double scale = context.scale > 0 ? context.scale : 1.0;
    const bool small = (flags & DrawSmallNodes) != 0;
    cairo_save(cr);
    cairo_new_path(cr);
    SetRgb(cr, colorRef);
    // Sizes are device pixels, kept in exact units so that the marker stays
    // the same on the screen at every zoom.
    if (node.IsControl()) {
        cairo_arc(cr, node.x, node.y, (small ? 2 : 5) / scale, 0, 2 * M_PI);
    } else {
        const double side = (small ? 4 : 8) / scale;
        cairo_rectangle(cr, node.x - side / 2, node.y - side / 2, side, side);
    }
    cairo_fill_preserve(cr);
    SetRgb(cr, 0);
    cairo_set_line_width(cr, DevicePixels(context, 1));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws the controls on both sides of an anchor, and also the far control of each adjoining curve.
// For B in A, C1, C2, B that means C2 joined to B and C1 joined to A. Colour and line width are
// the caller's, so they must be set beforehand; only the circle size is fixed here, at a radius of
// three pixels.
void CQN_VeskObject::DrawNodeHandles(CQN_DrawingContext& context, CQN_VeskPathNode& node)
{
    cairo_t* cr = context.GetCairo();
    CQN_VeskPath* path = node.GetPath();
    if (cr == nullptr || path == nullptr)
        return;
    const double r = DevicePixels(context, 3);
    auto handle = [&](CQN_VeskPathNode& control, const CQN_VeskPathNode& anchor) {
        control.handlesDrawn = 1;
        cairo_new_path(cr);
        cairo_arc(cr, control.x, control.y, r, 0, 2 * M_PI);
        // Stroking the circle at once ends its path, so no extra line is drawn from the circle to
        // the start of the handle line.
        cairo_stroke(cr);
        cairo_move_to(cr, control.x, control.y);
        cairo_line_to(cr, anchor.x, anchor.y);
        cairo_stroke(cr);
    };
    CQN_VeskPathNode* prev = node.Prev();
    // In a closed path A, C1, C2, A the first node has nothing before it, so C2 is reached through
    // the last node. There is no such step forward from the last node, so callers get both sides
    // only by passing the first.
    if (prev == nullptr && path->closed && path->GetNodeCount() > 1) {
        // The last node repeats the first: its control point stands in.
        CQN_VeskPathNode* last = path->LastNode();
        prev = last ? last->Prev() : nullptr;
    }
    if (prev && prev->IsControl()) {
        handle(*prev, node);
        if (CQN_VeskPathNode* other = prev->Prev(); other && other->IsControl())
            if (CQN_VeskPathNode* anchor = other->Prev(); anchor && anchor->IsAnchor())
                handle(*other, *anchor);
    }
    CQN_VeskPathNode* next = node.Next();
    if (next && next->IsControl()) {
        handle(*next, node);
        if (CQN_VeskPathNode* other = next->Next(); other && other->IsControl())
            if (CQN_VeskPathNode* anchor = other->Next(); anchor && anchor->IsAnchor())
                handle(*other, *anchor);
    }
}

namespace {

/// The fit of a w x h inch extent at (x, y) into a device rectangle at 96
/// pixels per inch, centred, aspect kept.
struct Fit
{
    double sx = 1, sy = 1, tx = 0, ty = 0;
};

// Tries the full width first and falls back to the full height if the result is too tall. A 2 x 1
// inch extent in a 192 x 192 rectangle gets scale 1 and a gap of 48 pixels above and below. A zero
// size counts as one inch, so a straight line does not divide by zero.
Fit FitInto(double x, double y, double w, double h, const CQN_DrawRect& rect)
{
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    const double W = (rect.right - rect.left) / 96.0;
    const double H = (rect.bottom - rect.top) / 96.0;
    double t = h / w * W;
    double u = W;
    if (t > H) {
        t = H;
        u = w / h * H;
    }
    Fit fit;
    fit.sx = u / w;
    fit.sy = t / h;
    // The offsets are meant for a translation made after the scaling, which multiplies them again.
    // That is why the pixel amounts, the centring gap and the rectangle's edge, are divided by the
    // scale. Swapping the two cairo calls in the callers would misplace the drawing.
    fit.tx = -(96 * x - (W - u) * 0.5 * 96 / fit.sx) + rect.left / fit.sx;
    fit.ty = -(96 * y - (H - t) * 0.5 * 96 / fit.sy) + rect.top / fit.sy;
    return fit;
}

}  // namespace

void CQN_VeskObject::DrawPreview(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
                                 const CQN_Color* fillArgument, const CQN_Color* strokeArgument)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    double w = 0, h = 0, x = 0, y = 0;
    GetSize(w, h);
    GetPosition(x, y);
    // The fit keeps the aspect, so one scale serves both axes.
    const Fit fit = FitInto(x, y, w, h, rect);
    const double savedScale = context.scale;
    cairo_save(cr);
    cairo_scale(cr, fit.sx, fit.sx);
    cairo_translate(cr, fit.tx, fit.ty);
    cairo_set_line_width(cr, 1 / fit.sx);
    // Draw sizes its thin lines and marks by this value, so it has to follow the transformation.
    // cairo_restore does not cover it, hence the separate saving and putting back.
    context.scale = fit.sx;
    Draw(context, flags, fillArgument, strokeArgument);
    cairo_restore(cr);
    context.scale = savedScale;
}

// Fits like DrawPreview, but leaves the line width as it was and adds a fixed set of flag bits.
// The caller's flags can add to that set but not switch any of it off.
void CQN_VeskObject::DrawThumbnail(CQN_DrawingContext& context, const CQN_DrawRect& rect,
                                   const CQN_Color* fillArgument, const CQN_Color* strokeArgument,
                                   std::uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    double w = 0, h = 0, x = 0, y = 0;
    GetSize(w, h);
    GetPosition(x, y);
    const Fit fit = FitInto(x, y, w, h, rect);
    const double savedScale = context.scale;
    cairo_save(cr);
    cairo_scale(cr, fit.sx, fit.sy);
    cairo_translate(cr, fit.tx, fit.ty);
    context.scale = std::min(fit.sx, fit.sy);
    Draw(context, flags | 0x21007, fillArgument, strokeArgument);
    cairo_restore(cr);
    context.scale = savedScale;
}

// --- Print commands ----------------------------------------------------------------

void PrintDevicePoint(double x, double y, double& outX, double& outY)
{
    const CQN_VeskDrawSettings& s = DrawSettings();
    const double w = UnitsPerInch * s.matWidth, h = UnitsPerInch * s.matHeight;
    double rx = x, ry = y;
    // 180 has to be tested first, as it is positive too and would otherwise be taken for the
    // quarter turn below.
    if (s.matRotation == 180) {
        rx = w - x;
        ry = h - y;
    } else if (s.matRotation < 0) {
        rx = w - y;
        ry = x;
    } else if (s.matRotation > 0) {
        rx = y;
        ry = h - x;
    }
    outX = std::trunc(rx / UnitsPerInch * s.printResolutionX);
    outY = std::trunc(ry / UnitsPerInch * s.printResolutionY);
}

namespace {

/// Adds a path from its first node: anchors as lines, a control point with
/// the two nodes after it as a curve from the current point.
void AddPrintPath(CQN_VeskPrintOutput& out, const CQN_VeskPath& path, std::size_t first)
{
    const auto nodes = path.Nodes();
    double cx = 0, cy = 0;
    PrintDevicePoint(nodes[first].x, nodes[first].y, cx, cy);
    out.MoveTo(cx, cy);
    for (std::size_t i = first + 1; i < nodes.size();) {
        if (nodes[i].IsControl()) {
            // An incomplete curve at the end is dropped; the commands already added stay in the
            // output.
            if (i + 2 >= nodes.size())
                return;
            double x1, y1, x2, y2, x3, y3;
            PrintDevicePoint(nodes[i].x, nodes[i].y, x1, y1);
            PrintDevicePoint(nodes[i + 1].x, nodes[i + 1].y, x2, y2);
            PrintDevicePoint(nodes[i + 2].x, nodes[i + 2].y, x3, y3);
            out.CurveTo(cx, cy, x1, y1, x2, y2, x3, y3);
            cx = x3;
            cy = y3;
            i += 3;
        } else {
            PrintDevicePoint(nodes[i].x, nodes[i].y, cx, cy);
            out.LineTo(cx, cy);
            ++i;
        }
    }
}

}  // namespace

// Starts at the first anchor. A path that is empty or holds no anchor adds nothing, which also
// keeps the index within bounds for AddPrintPath.
void CQN_VeskObject::CollectPrintPoints(CQN_VeskPrintOutput& output, const CQN_VeskPath& path)
{
    std::size_t first = 0;
    while (first < path.GetNodeCount() && !path.GetNode(first)->IsAnchor())
        ++first;
    if (first < path.GetNodeCount())
        AddPrintPath(output, path, first);
}

// Writes the closed paths as one list and the open ones as a second, told apart by the last
// argument of BeginList. An object that is not cuttable adds nothing and still returns true.
bool CQN_VeskObject::BuildPrintCommands(CQN_VeskPrintOutput& output)
{
    if (!IsCuttable())
        return true;
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::All);
    const bool skipInner = SkipsInner(style);
    if (skipInner)
        list->MarkInnerPaths();
    std::vector<const CQN_VeskPath*> open;
    std::size_t nodes = 0;
    // Counts the nodes of closed and open paths together. Both lists are begun with this total, so
    // for either of them it may be more than is added.
    for (const auto& entry : list->Paths())
        if (!(skipInner && entry->containment == PathContainment::Inner))
            nodes += entry->GetNodeCount();
    output.BeginList(nodes, fill_color, true);
    for (const auto& entry : list->Paths()) {
        if ((skipInner && entry->containment == PathContainment::Inner) || entry->IsEmpty())
            continue;
        if (!entry->closed) {
            open.push_back(entry.get());
            continue;
        }
        AddPrintPath(output, *entry, 0);
    }
    // The second list is begun only if there is something to put in it, while the first is begun
    // even when no path is closed.
    if (!open.empty()) {
        output.BeginList(nodes, fill_color, false);
        for (const CQN_VeskPath* path : open)
            CollectPrintPoints(output, *path);
    }
    return true;
}

// --- Lists of objects fitted into a rectangle -------------------------------------

namespace {

constexpr std::uint32_t kListDrawFlags = DrawStroke | DrawFill | DrawChildren | 0x800 | DrawHidden;

// Takes the extent in inches and draws the objects under one common transformation, so their
// places relative to each other are kept. Later objects paint over earlier ones, and null entries
// are skipped.
void DrawFittedExtent(CQN_DrawingContext& context, const CQN_DrawRect& rect, double x, double y, double w,
                      double h, const std::vector<CQN_VeskObject*>& objects, bool clip)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    const Fit fit = FitInto(x, y, w == 0 ? 1 : w, h == 0 ? 1 : h, rect);
    const double savedScale = context.scale;
    cairo_save(cr);
    if (clip) {
        // The fitted rectangle, its offsets truncated to whole pixels.
        const double W = (rect.right - rect.left), H = (rect.bottom - rect.top);
        // The fitted size in pixels. Zero sizes become 1 as in the fit itself, or the clip would
        // be empty for a straight line.
        const double u = (w == 0 ? 1 : w) * fit.sx * 96, t = (h == 0 ? 1 : h) * fit.sy * 96;
        cairo_rectangle(cr, rect.left + std::trunc((W - u) / 2), rect.top + std::trunc((H - t) / 2), u, t);
        // The clip rectangle is in pixels, so it must be set before the scaling and translation
        // below.
        cairo_clip(cr);
    }
    cairo_scale(cr, fit.sx, fit.sy);
    cairo_translate(cr, fit.tx, fit.ty);
    cairo_set_line_width(cr, 1 / fit.sx);
    context.scale = fit.sx;
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0);
    for (CQN_VeskObject* o : objects)
        if (o)
            o->Draw(context, kListDrawFlags, &red, &red);
    cairo_restore(cr);
    context.scale = savedScale;
}

}  // namespace

void DrawObjectListFitted(CQN_DrawingContext& context, const CQN_DrawRect& rect,
                          const std::vector<CQN_VeskObject*>& objects)
{
    const auto count =
        std::count_if(objects.begin(), objects.end(), [](const CQN_VeskObject* o) { return o; });
    if (count == 0)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    // A single object brings its own size and position. For several, the size comes from the union
    // of their bounds and the corner from the smallest position.
    if (count == 1) {
        CQN_VeskObject* only =
            *std::find_if(objects.begin(), objects.end(), [](const CQN_VeskObject* o) { return o; });
        only->GetSize(w, h);
        only->GetPosition(x, y);
    } else {
        // Starts inside out, so the first object's bounds replace all four values.
        CQN_VeskBounds extent{9999999, 9999999, -9999999, -9999999};
        x = y = 9999999;
        for (CQN_VeskObject* o : objects) {
            if (o == nullptr)
                continue;
            const CQN_VeskBounds b = o->GetBounds();
            extent = {std::min(extent.x0, b.x0), std::min(extent.y0, b.y0), std::max(extent.x1, b.x1),
                      std::max(extent.y1, b.y1)};
            double ox = 0, oy = 0;
            o->GetPosition(ox, oy);
            x = std::min(x, ox);
            y = std::min(y, oy);
        }
        // Bounds are in drawing units and the fit expects inches. The positions need no division,
        // since GetPosition values go into the fit as they are.
        w = extent.Width() / UnitsPerInch;
        h = extent.Height() / UnitsPerInch;
    }
    DrawFittedExtent(context, rect, x, y, w, h, objects, false);
}

// Shows a given area instead of the extent of the objects. The margins are in inches and apply on
// both sides: a 10 inch wide area with a margin of 0.5 is fitted as 11 inches. Objects are not
// sorted out by place, so the clip is what hides the parts outside the area.
void DrawObjectListInArea(const CQN_VeskBounds& area, double marginX, double marginY, CQN_DrawingContext& context,
                          const CQN_DrawRect& rect, const std::vector<CQN_VeskObject*>& objects)
{
    const CQN_VeskBounds a = {area.x0 - UnitsPerInch * marginX, area.y0 - UnitsPerInch * marginY,
                              area.x1 + UnitsPerInch * marginX, area.y1 + UnitsPerInch * marginY};
    DrawFittedExtent(context, rect, a.x0 / UnitsPerInch, a.y0 / UnitsPerInch, a.Width() / UnitsPerInch,
                     a.Height() / UnitsPerInch, objects, true);
}
