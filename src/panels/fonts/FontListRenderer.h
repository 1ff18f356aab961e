#pragma once
/// The picture of a font in lists and menus: the font's name followed by
/// the sample "abcdeABCDE" set in that font. One renderer serves the font
/// menu, the Text section and the Missing Font dialog: it is built for a
/// list of fonts, measures the widest name once, and draws one item at a
/// time; nothing of a font is kept between drawings, so a list of
/// thousands of fonts holds no faces.
///
/// The renderer borrows the fonts of the list it was built for; rebuild it
/// when the list changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/WideString.h"
#include "ui/core/Geometry.h"
#include "ui/core/Menu.h"

class CQN_DrawingContext;
class FontRecord;
class FontPackageReader;
struct FontListRenderer;

/// The sample every font shows after its name.
inline constexpr const char16_t* kFontSample = u"abcdeABCDE";
/// What an item without a font (mixed fonts) shows.
inline constexpr const char16_t* kBlankFontEntry = u"----------------";

struct FontListItem
{
    const FontRecord* font = nullptr; ///< not owned; null for the blank entry
    FontListRenderer* renderer = nullptr;
};

/// Flags of DrawFontListItem.
enum FontItemFlag : unsigned {
    FontItemSelected = 0x1,
    FontItemFocus = 0x2,
    FontItemComboEdit = 0x4, ///< the selection field of a drop-down
};

struct FontListRenderer
{
    std::vector<std::unique_ptr<FontListItem>> items;
    int widestName = 0; ///< pixels in the list font
};

void InitFontListRenderer(FontListRenderer& renderer);
/// Rebuilds the items for the fonts, measuring their names in the list font.
bool BuildFontListRendererItems(FontListRenderer& renderer, const std::vector<const FontRecord*>& fonts);
void ClearFontListRendererItems(FontListRenderer& renderer);
/// False for an index outside the items.
bool RemoveFontListRendererItem(FontListRenderer& renderer, int index);
void FreeFontListRenderer(FontListRenderer& renderer);
/// Draws one item into the rectangle: name, then the sample in the font.
/// The sample is "abcdeABCDE" unless another text is given.
bool DrawFontListItem(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect, unsigned flags,
                      FontPackageReader* reader = nullptr, const char16_t* sample = kFontSample);
/// The picture of a font package: the name, then the package's preview
/// picture in the item's colours (dark strokes on the highlight for a
/// selected item). False when the item's font is not a package font;
/// without a readable picture the name and the sample in the package's face
/// are drawn instead.
bool DrawFontPackageListItem(const FontListItem* item, CQN_DrawingContext& context, const CQN_IntRect& rect,
                             unsigned flags, FontPackageReader* reader, const char16_t* sample = kFontSample);
/// The width of a text in the list font (12 pixels).
[[nodiscard]] int MeasureListText(const CQN_WideString& text);

/// The Text > Font menu: one item per installed font, drawn by the
/// renderer, with command 7000 + the font's index.
class CQN_VeskFontMenu : public CQN_Menu
{
public:
    static constexpr int kFirstCommand = 7000;
    CQN_VeskFontMenu();
    ~CQN_VeskFontMenu() override;
    /// Builds the renderer for the fonts and appends their drawn items; the
    /// reader opens package fonts.
    void Populate(const std::vector<const FontRecord*>& fonts, FontPackageReader* reader = nullptr);
    [[nodiscard]] FontListRenderer& Renderer() { return renderer_; }

private:
    FontListRenderer renderer_;
    FontPackageReader* reader_ = nullptr;
};
