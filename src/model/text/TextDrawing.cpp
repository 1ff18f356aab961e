// Drawing a text with its selection, and the style values a text answers for its glyphs.

#include "foundation/draw/DrawingContext.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"

#include <cairo.h>

namespace {

/// The opacity the workspace fills selection highlights with.
constexpr double kWorkspaceFillOpacity = 0.8;

}  // namespace

// Picks a highlight that stands out from the glyph's fill: one channel below 171 is enough for the
// pale blue, and only a fill light in all three gets the stronger one. White gives (50, 134, 255),
// while yellow (255, 255, 0) gives (181, 213, 255).
CQN_Color CQN_VeskObjectGlyph::HighlightColor() const
{
    CQN_Color fill = fill_color;
    const std::uint32_t ref = fill.ToColorRef();
    const int r = int(ref & 0xFF);
    const int g = int((ref >> 8) & 0xFF);
    const int b = int((ref >> 16) & 0xFF);
    if (r < 171 || g < 171 || b < 171)
        return CQN_Color::FromRgb(181 / 255.0, 213 / 255.0, 255 / 255.0);
    return CQN_Color::FromRgb(50 / 255.0, 134 / 255.0, 255 / 255.0);
}

void CQN_VeskObjectGlyph::DrawHighlight(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || hiliteBox_.path_list.IsEmpty())
        return;
    const CQN_VeskPath& path = *hiliteBox_.path_list.GetPath(0);
    if (path.GetNodeCount() < 4)
        return;
    cairo_save(cr);
    // cairo_save does not keep the current path apart, so one left by earlier drawing must be
    // dropped or it would be filled too.
    cairo_new_path(cr);
    cairo_move_to(cr, path.GetNode(0)->x, path.GetNode(0)->y);
    for (std::size_t i = 1; i < path.GetNodeCount(); ++i)
        cairo_line_to(cr, path.GetNode(i)->x, path.GetNode(i)->y);
    cairo_close_path(cr);
    const CQN_Color c = HighlightColor();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, kWorkspaceFillOpacity);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CQN_VeskObjectGroupText::DrawSelection(CQN_DrawingContext& context)
{
    if (!selection_visible)
        return;
    int first = 0;
    int end = 0;
    GetSelectionRange(first, end);
    // A bare cursor gives first equal to end, so nothing is highlighted.
    for (CQN_VeskObjectGlyph* g : Glyphs(first, end))
        g->DrawHighlight(context);
}

bool CQN_VeskObjectGroupText::Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument,
                                   const CQN_Color* strokeArgument)
{
    if (!(flags & DrawChildren) || (!visible && !(flags & DrawHidden)))
        return true;
    // Painted before the glyphs so that they stay on top.
    DrawSelection(context);
    // DrawNodes alone does not reach the glyphs; they get it only when DrawGlyphNodes is set.
    std::uint32_t glyphFlags = flags & ~std::uint32_t(DrawNodes);
    if (flags & DrawGlyphNodes)
        glyphFlags |= DrawNodes;
    return DrawMembers(*this, context, glyphFlags, fillArgument, strokeArgument);
}

void CQN_VeskObjectGroupText::SetStyle(ObjectStyle value, bool rebuild)
{
    // Only a change marks the text modified, but the glyphs take the value regardless, since their
    // own styles may differ from the text's.
    if (style != value)
        MarkModified();
    style = value;
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->SetStyle(value, rebuild);
    ApplyIdentity(0);
}

// Answers from the first glyph rather than the text's own style, so mixed styles report the first.
// Returns 1 with Normal for an empty text, otherwise 0.
int CQN_VeskObjectGroupText::GetStyle(ObjectStyle& out) const
{
    if (GlyphCount() == 0) {
        out = ObjectStyle::Normal;
        return 1;
    }
    out = GlyphAt(0)->style;
    return 0;
}

// Follows the same convention as GetStyle, with Straight for an empty text.
int CQN_VeskObjectGroupText::GetShadowType(ShadowType& out) const
{
    if (GlyphCount() == 0) {
        out = ShadowType::Straight;
        return 1;
    }
    out = GlyphAt(0)->shadow_type;
    return 0;
}

