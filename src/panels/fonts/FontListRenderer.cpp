// Drawing fonts as their name and a sample.
#include "panels/fonts/FontListRenderer.h"

#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"
#include "model/font/FontRecord.h"
#include "model/font/FreeTypeFace.h"
#include "panels/PanelPalette.h"

namespace {

constexpr double kListFontPixels = 12.0;

/// A glyph outline as a cairo path, scaled to pixels and flipped upright.
class CairoOutline : public OutlineSink
{
public:
    CairoOutline(cairo_t* cr, double x, double baseline, double scale) : cr_(cr), x_(x), y_(baseline), s_(scale) {}
    void MoveTo(double x, double y) override
    {
        cairo_move_to(cr_, X(x), Y(y));
        lastX_ = x;
        lastY_ = y;
    }
    void LineTo(double x, double y) override
    {
        cairo_line_to(cr_, X(x), Y(y));
        lastX_ = x;
        lastY_ = y;
    }
    void ConicTo(double cx, double cy, double x, double y) override
    {
        // The quadratic segment as the equal cubic.
        const double c1x = lastX_ + 2.0 / 3.0 * (cx - lastX_), c1y = lastY_ + 2.0 / 3.0 * (cy - lastY_);
        const double c2x = x + 2.0 / 3.0 * (cx - x), c2y = y + 2.0 / 3.0 * (cy - y);
        CubicTo(c1x, c1y, c2x, c2y, x, y);
    }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override
    {
        cairo_curve_to(cr_, X(c1x), Y(c1y), X(c2x), Y(c2y), X(x), Y(y));
        lastX_ = x;
        lastY_ = y;
    }
    void Advance(double units) { x_ += units * s_; }

private:
    [[nodiscard]] double X(double x) const { return x_ + x * s_; }
    [[nodiscard]] double Y(double y) const { return y_ - y * s_; }
    cairo_t* cr_;
    double x_, y_, s_;
    double lastX_ = 0, lastY_ = 0;
};

void SetListFont(cairo_t* cr)
{
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kListFontPixels);
}

enum class SampleDrawn { Drawn, NoFace, NoLetters };

/// The sample in a font file's own outlines. Letters the face lacks are left
/// out rather than drawn as its missing-glyph box.
SampleDrawn DrawSampleFromFace(cairo_t* cr, FontRecord& font, FontPackageReader* reader, double x, double baseline,
                               double pixels, bool singleLine, const char16_t* sample)
{
    FontFaceHandle face = font.GetFreeTypeFace(reader);
    if (face == nullptr)
        return SampleDrawn::NoFace;
    const FontFaceInfo info = DescribeFace(face);
    if (info.unitsPerEm <= 0)
        return SampleDrawn::NoFace;
    CairoOutline outline(cr, x, baseline, pixels / info.unitsPerEm);
    cairo_new_path(cr);
    int drawn = 0;
    for (const char16_t* c = sample; *c != 0; ++c) {
        GlyphHorizontalMetrics metrics;
        const unsigned index = FaceCharIndex(face, *c);
        if (index == 0 || ReadGlyphOutline(face, index, singleLine, outline, metrics) != OutlineStatus::Ok)
            continue;
        outline.Advance(metrics.advance);
        ++drawn;
    }
    if (drawn == 0) {
        cairo_new_path(cr);
        return SampleDrawn::NoLetters;
    }
    if (singleLine) {
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    return SampleDrawn::Drawn;
}

} // namespace

int MeasureListText(const CQN_WideString& text)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    SetListFont(cr);
    cairo_text_extents_t extents;
    const std::string utf8 = text.ToUtf8String();
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return static_cast<int>(extents.x_advance + 0.5);
}

void InitFontListRenderer(FontListRenderer& renderer)
{
    renderer.items.clear();
    renderer.widestName = 0;
}

bool BuildFontListRendererItems(FontListRenderer& renderer, const std::vector<const FontRecord*>& fonts)
{
    ClearFontListRendererItems(renderer);
    renderer.items.reserve(fonts.size());
    int widest = 0;
    for (const FontRecord* font : fonts) {
        auto item = std::make_unique<FontListItem>();
        item->font = font;
        item->renderer = &renderer;
        if (font != nullptr)
            widest = std::max(widest, MeasureListText(font->GetFaceName()));
        renderer.items.push_back(std::move(item));
    }
    renderer.widestName = widest;
    return true;
}

void ClearFontListRendererItems(FontListRenderer& renderer) { renderer.items.clear(); }

bool RemoveFontListRendererItem(FontListRenderer& renderer, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= renderer.items.size())
        return false;
    renderer.items.erase(renderer.items.begin() + index);
    return true;
}

void FreeFontListRenderer(FontListRenderer& renderer)
{
    ClearFontListRendererItems(renderer);
    renderer.items.shrink_to_fit();
    renderer.widestName = 0;
}

bool DrawFontListItem(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect, unsigned flags,
                      FontPackageReader* reader, const char16_t* sample)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return true;
    const bool selected = (flags & FontItemSelected) != 0;
    // Lists and menus of the theme: its view colours, and its selection.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.FillRect({rect.left, rect.top, rect.right, rect.bottom}, selected ? palette.highlight : palette.base);
    if ((flags & FontItemFocus) != 0)
        context.StrokeRect({rect.left, rect.top, rect.right, rect.bottom}, MixColors(palette.base, palette.text, 0.5));
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    const std::uint32_t ink = selected ? palette.highlightText : palette.text;
    cairo_set_source_rgb(cr, (ink & 0xFF) / 255.0, ((ink >> 8) & 0xFF) / 255.0, ((ink >> 16) & 0xFF) / 255.0);
    SetListFont(cr);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const double baseline = rect.top + (rect.Height() + extents.ascent - extents.descent) / 2.0;
    const double x = rect.left + 4;
    if (item == nullptr || item->font == nullptr) {
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, CQN_WideString(kBlankFontEntry).ToUtf8String().c_str());
        cairo_restore(cr);
        return true;
    }
    const std::string name = item->font->GetFaceName().ToUtf8String();
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, name.c_str());
    cairo_text_extents_t nameExtents;
    cairo_text_extents(cr, name.c_str(), &nameExtents);
    const int nameWidth = static_cast<int>(nameExtents.x_advance + 0.5);
    const int widest = item->renderer != nullptr ? item->renderer->widestName : nameWidth;
    const double sampleX = (flags & FontItemComboEdit) != 0 ? x + nameWidth + 16 : x + std::max(widest, nameWidth) + 8;
    auto* font = const_cast<FontRecord*>(item->font); // the face cache fills on demand
    const double pixels = std::max(8.0, rect.Height() - 6.0);
    const bool singleLine = font->GetSourceKind() == FontSourceKind::File &&
                            font->GetFilePath().GetPathText().View().find(u"single-line") != std::u16string_view::npos;
    const SampleDrawn drawn = DrawSampleFromFace(cr, *font, reader, sampleX, baseline, pixels, singleLine, sample);
    if (drawn == SampleDrawn::NoLetters) {
        // A face without the sample's letters (symbols, other scripts) is
        // named by its label alone.
    } else if (drawn == SampleDrawn::NoFace) {
        // An installed font: the desktop's text machinery draws it by name.
        cairo_select_font_face(cr, name.c_str(), font->IsItalic() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               font->IsBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, pixels);
        cairo_move_to(cr, sampleX, baseline);
        cairo_show_text(cr, CQN_WideString(sample).ToUtf8String().c_str());
    }
    cairo_restore(cr);
    return true;
}

// --- the font menu --------------------------------------------------------------------

namespace {

class FontMenuItem : public CQN_Menu::MENU_ITEM_DRAW
{
public:
    explicit FontMenuItem(const FontListItem* item)
        : MENU_ITEM_DRAW(item != nullptr && item->font != nullptr ? item->font->GetFaceName() : CQN_WideString()),
          item_(item)
    {
    }
    void Measure(int& width, int& height) override
    {
        width = 300;
        height = 20;
    }
    void Draw(CQN_DrawingContext& context, const CQN_IntRect& rect, bool selected, bool /*disabled*/) override
    {
        DrawFontListItem(item_, context, rect, selected ? static_cast<unsigned>(FontItemSelected) : 0u);
    }

private:
    const FontListItem* item_;
};

} // namespace

CQN_VeskFontMenu::CQN_VeskFontMenu() { InitFontListRenderer(renderer_); }

CQN_VeskFontMenu::~CQN_VeskFontMenu() { FreeFontListRenderer(renderer_); }

void CQN_VeskFontMenu::Populate(const std::vector<const FontRecord*>& fonts)
{
    if (!HasMenu())
        CreateSampleMenu();
    RemoveAllItems();
    CreateSampleMenu();
    BuildFontListRendererItems(renderer_, fonts);
    for (std::size_t i = 0; i < renderer_.items.size(); ++i)
        AppendDrawnItem(kFirstCommand + static_cast<int>(i), std::make_unique<FontMenuItem>(renderer_.items[i].get()));
}
