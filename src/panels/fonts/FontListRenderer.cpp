// Drawing fonts as their name and a sample.
#include "panels/fonts/FontListRenderer.h"

#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "imaging/import/MediaImporter.h"
#include "model/font/FontRecord.h"
#include "model/font/FreeTypeFace.h"
#include "panels/PanelPalette.h"

namespace {

constexpr double kListFontPixels = 12.0;

/// A glyph outline as a cairo path, scaled to pixels and flipped upright.
class CairoOutline : public OutlineSink
{
public:
    CairoOutline(cairo_t* cr, double x, double baseline, double scale)
        : cr_(cr), x_(x), y_(baseline), s_(scale)
    {
    }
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
SampleDrawn DrawSampleFromFace(cairo_t* cr, FontRecord& font, FontPackageReader* reader, double x,
                               double baseline, double pixels, bool singleLine, const char16_t* sample)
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

void ClearFontListRendererItems(FontListRenderer& renderer)
{
    renderer.items.clear();
}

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

namespace {

/// Where an item's name and sample go, in the list font.
struct ItemLayout
{
    double baseline = 0;
    double x = 0;       ///< of the name
    double sampleX = 0; ///< of the sample or picture
};

/// Fills the item as the list does (highlight when selected), sets the text
/// colour and the list font, and draws the name. The blank entry draws its
/// dashes and answers false: nothing follows it.
bool DrawItemName(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect,
                  unsigned flags, ItemLayout& layout)
{
    cairo_t* cr = context.GetCairo();
    const bool selected = (flags & FontItemSelected) != 0;
    // Lists and menus of the theme: its view colours, and its selection.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.FillRect({rect.left, rect.top, rect.right, rect.bottom},
                     selected ? palette.highlight : palette.base);
    if ((flags & FontItemFocus) != 0)
        context.StrokeRect({rect.left, rect.top, rect.right, rect.bottom},
                           MixColors(palette.base, palette.text, 0.5));
    const std::uint32_t ink = selected ? palette.highlightText : palette.text;
    cairo_set_source_rgb(cr, (ink & 0xFF) / 255.0, ((ink >> 8) & 0xFF) / 255.0, ((ink >> 16) & 0xFF) / 255.0);
    SetListFont(cr);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    layout.baseline = rect.top + (rect.Height() + extents.ascent - extents.descent) / 2.0;
    layout.x = rect.left + 4;
    if (item == nullptr || item->font == nullptr) {
        cairo_move_to(cr, layout.x, layout.baseline);
        cairo_show_text(cr, CQN_WideString(kBlankFontEntry).ToUtf8String().c_str());
        return false;
    }
    const std::string name = item->font->GetFaceName().ToUtf8String();
    cairo_move_to(cr, layout.x, layout.baseline);
    cairo_show_text(cr, name.c_str());
    cairo_text_extents_t nameExtents;
    cairo_text_extents(cr, name.c_str(), &nameExtents);
    const int nameWidth = static_cast<int>(nameExtents.x_advance + 0.5);
    const int widest = item->renderer != nullptr ? item->renderer->widestName : nameWidth;
    layout.sampleX = (flags & FontItemComboEdit) != 0 ? layout.x + nameWidth + 16
                                                      : layout.x + std::max(widest, nameWidth) + 8;
    return true;
}

/// The package's preview picture decoded at 24 bits; false when it has none
/// or it does not decode.
bool LoadPackagePicture(FontPackageReader& reader, const CQN_FilePath& path, CQN_Image& picture)
{
    std::vector<unsigned char> bytes;
    if (!reader.ReadFontPackagePreview(path, bytes) || bytes.size() < 4)
        return false;
    static constexpr unsigned char kPngSignature[4] = {0x89, 'P', 'N', 'G'};
    if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        CQN_MediaImporterPng png;
        return png.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())) &&
               png.RenderToImage(picture, nullptr, 24);
    }
    return picture.LoadJpegFromMemory(bytes.data(), bytes.size()) && picture.BitsPerPixel() == 24;
}

/// The picture in the item's colours at (x, top), over the rest of the row:
/// its first byte of each pixel is a grey level g. A selected item shows
/// only the dark pixels (g below 85), as 255 - g on the highlight; an
/// unselected item shows every pixel as g.
void PaintPackagePicture(cairo_t* cr, const CQN_Image& picture, const CQN_IntRect& rect, double x,
                         bool selected)
{
    const int width = std::min(picture.Width(), rect.right - static_cast<int>(x));
    const int height = std::min(picture.Height(), rect.Height());
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint8_t* source = picture.Pixels();
    const std::size_t rowBytes = picture.RowBytes();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* pixel = source + static_cast<std::size_t>(y) * rowBytes;
        for (int i = 0; i < width; ++i, pixel += 3) {
            const std::uint32_t g = pixel[0];
            if (selected) // inverted dark strokes; the rest stays the highlight
                row[i] = g < 85 ? 0xFF000000u | (255 - g) * 0x010101u : 0u;
            else
                row[i] = 0xFF000000u | g * 0x010101u;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, x, rect.top);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

/// The sample after the name, in the font's own face; a font without a face
/// of its own (an installed system font) is drawn by name.
void DrawSample(cairo_t* cr, const FontListItem& item, const ItemLayout& layout, FontPackageReader* reader,
                const char16_t* sample)
{
    auto* font = const_cast<FontRecord*>(item.font); // the face cache fills on demand
    // Set at the list font's height whatever the row's: a taller row or a
    // larger display scale must not push the sample out of its column.
    const double pixels = kListFontPixels;
    const bool singleLine =
        font->GetSourceKind() == FontSourceKind::File &&
        font->GetFilePath().GetPathText().View().find(u"single-line") != std::u16string_view::npos;
    const SampleDrawn drawn =
        DrawSampleFromFace(cr, *font, reader, layout.sampleX, layout.baseline, pixels, singleLine, sample);
    if (drawn == SampleDrawn::NoLetters) {
        // A face without the sample's letters (symbols, other scripts) is
        // named by its label alone.
    } else if (drawn == SampleDrawn::NoFace && font->GetSourceKind() != FontSourceKind::Package) {
        // An installed font: the desktop's text machinery draws it by name.
        const std::string name = font->GetFaceName().ToUtf8String();
        cairo_select_font_face(cr, name.c_str(),
                               font->IsItalic() ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               font->IsBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, pixels);
        cairo_move_to(cr, layout.sampleX, layout.baseline);
        cairo_show_text(cr, CQN_WideString(sample).ToUtf8String().c_str());
    }
}

} // namespace

bool DrawFontPackageListItem(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect,
                             unsigned flags, FontPackageReader* reader, const char16_t* sample)
{
    if (item == nullptr || item->font == nullptr || item->font->GetSourceKind() != FontSourceKind::Package)
        return false;
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return true;
    CQN_Image picture;
    const bool pictured = reader != nullptr && rect.Width() > 0 && rect.Height() > 0 &&
                          LoadPackagePicture(*reader, item->font->GetFilePath(), picture) &&
                          picture.Height() > 0;
    if (pictured && picture.Height() != rect.Height()) {
        const int width = std::max(
            1, static_cast<int>(static_cast<long long>(picture.Width()) * rect.Height() / picture.Height()));
        picture.Resize(width, rect.Height(), false);
    }
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    ItemLayout layout;
    if (DrawItemName(item, context, rect, flags, layout)) {
        if (pictured && picture.HasPixels() && picture.BitsPerPixel() == 24)
            PaintPackagePicture(cr, picture, rect, layout.sampleX, (flags & FontItemSelected) != 0);
        else
            DrawSample(cr, *item, layout, reader, sample);
    }
    cairo_restore(cr);
    return true;
}

bool DrawFontListItem(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect,
                      unsigned flags, FontPackageReader* reader, const char16_t* sample)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return true;
    if (DrawFontPackageListItem(item, context, rect, flags, reader, sample))
        return true;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    ItemLayout layout;
    if (DrawItemName(item, context, rect, flags, layout))
        DrawSample(cr, *item, layout, reader, sample);
    cairo_restore(cr);
    return true;
}

// --- the font menu --------------------------------------------------------------------

namespace {

class FontMenuItem : public CQN_Menu::MENU_ITEM_DRAW
{
public:
    FontMenuItem(const FontListItem* item, FontPackageReader* reader)
        : MENU_ITEM_DRAW(item != nullptr && item->font != nullptr ? item->font->GetFaceName()
                                                                  : CQN_WideString()),
          item_(item), reader_(reader)
    {
    }
    void Measure(int& width, int& height) override
    {
        width = 300;
        height = 20;
    }
    void Draw(CQN_DrawingContext& context, const CQN_IntRect& rect, bool selected, bool /*disabled*/) override
    {
        DrawFontListItem(item_, context, rect, selected ? static_cast<unsigned>(FontItemSelected) : 0u,
                         reader_);
    }

private:
    const FontListItem* item_;
    FontPackageReader* reader_;
};

} // namespace

CQN_VeskFontMenu::CQN_VeskFontMenu()
{
    InitFontListRenderer(renderer_);
}

CQN_VeskFontMenu::~CQN_VeskFontMenu()
{
    FreeFontListRenderer(renderer_);
}

void CQN_VeskFontMenu::Populate(const std::vector<const FontRecord*>& fonts, FontPackageReader* reader)
{
    reader_ = reader;
    if (!HasMenu())
        CreateSampleMenu();
    RemoveAllItems();
    CreateSampleMenu();
    BuildFontListRendererItems(renderer_, fonts);
    for (std::size_t i = 0; i < renderer_.items.size(); ++i)
        AppendDrawnItem(kFirstCommand + static_cast<int>(i),
                        std::make_unique<FontMenuItem>(renderer_.items[i].get(), reader_));
}
