#pragma once
/// The drawn controls of the colour picker and its two tab panes: colour
/// boxes (the "Old" and "New" boxes, the 26 basic colours, the 16 custom
/// slots), the hue bar and the saturation/value map of the "General" tab,
/// and the palette list and grid of the "Palettes" tab. Every click on a
/// colour hands it to CQN_ColorPickerDialog::SetWorkingColor. Owned by the
/// picker and its panes.

#include <array>
#include <memory>

#include "ui/color/ColorPicker.h"
#include "ui/color/ColorStore.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

class CQN_ControlColorPickerColorBox : public CQN_ControlDrawn
{
public:
    void SetColor(const CQN_Color& color);
    [[nodiscard]] const CQN_Color& GetColor() const { return color_; }
    virtual bool OnClick(int x, int y, unsigned keys);
    bool OnMouseDown(int x, int y, unsigned keys) override { return OnClick(x, y, keys); }
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

    CQN_ColorPickerDialog* dialog = nullptr;

protected:
    CQN_Color color_;
};

class CQN_ControlColorPickerColorBoxCustom : public CQN_ControlColorPickerColorBox
{
public:
    bool OnClick(int x, int y, unsigned keys) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    void SetSelected(bool selected);
    [[nodiscard]] bool IsSelected() const { return selected_; }

    int slotNumber = 1; ///< 1..16

private:
    bool selected_ = false;
};

/// The hue bar: hues from 360 at the top to 0 at the bottom, a marker at the
/// picker's hue position.
class CQN_ControlColorPickerModelBar : public CQN_ControlDrawn
{
public:
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;

    CQN_ColorPickerDialog* dialog = nullptr;

private:
    void Place(int y);
    bool dragging_ = false;
};

/// The saturation/value map in the picker's hue: saturation grows to the
/// right, value to the top.
class CQN_ControlColorPickerModelMap : public CQN_ControlDrawn
{
public:
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;

    CQN_ColorPickerDialog* dialog = nullptr;

private:
    void Place(int x, int y);
    bool dragging_ = false;
};

/// The "General" tab: the map, the bar and the basic colours.
class CQN_ColorPickerModelsPane : public CQN_Dialog
{
public:
    enum Item : int { Map = 2257, Bar = 2258, FirstBasic = 2259 };
    static constexpr std::size_t kBasicCount = 26;
    static Layout Template();
    /// The item ids and colours of the basic colour boxes, in order.
    static const std::array<std::pair<int, std::uint32_t>, kBasicCount>& BasicColors();

    explicit CQN_ColorPickerModelsPane(CQN_ColorPickerDialog& picker) : picker_(picker) {}
    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;

    CQN_ControlColorPickerModelBar bar;
    CQN_ControlColorPickerModelMap map;
    std::array<CQN_ControlColorPickerColorBox, kBasicCount> basic;

private:
    CQN_ColorPickerDialog& picker_;
};

class CQN_ColorPickerSwatchPane;

/// A palette's colours as rows of 24 pixels: swatch and name.
class CQN_ControlColorPickerPaletteColorList : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRow = 24;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    bool OnWheel(int delta) override;

    const CQN_ColorPalette* palette = nullptr;
    const CQN_ColorPaletteColor* selectedColor = nullptr;
    CQN_ColorPickerDialog* dialog = nullptr;
};

/// A palette's colours as a grid of 24-pixel swatches.
class CQN_ControlColorPickerPaletteColors : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kCell = 24;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    bool OnWheel(int delta) override;
    /// The colour under a point, or null (also beside the last column).
    [[nodiscard]] const CQN_ColorPaletteColor* ColorAt(int x, int y) const;

    const CQN_ColorPalette* palette = nullptr;
    const CQN_ColorPaletteColor* selectedColor = nullptr;
    CQN_ColorPickerDialog* dialog = nullptr;
    CQN_ControlStaticText* hoverName = nullptr;
};

/// The "Palettes" tab.
class CQN_ColorPickerSwatchPane : public CQN_Dialog
{
public:
    enum Item : int { PaletteList = 1807, ListButton = 2383, GridButton = 2384, HoverName = 2285,
                      ListView = 1760, ListBar = 1059, GridView = 2286, GridBar = 2385 };
    static Layout Template();

    explicit CQN_ColorPickerSwatchPane(CQN_ColorPickerDialog& picker);
    bool OnInitDialog() override;
    bool AttachControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void ShowSelectedPalette();
    void ShowListView(bool list);

    CQN_ControlDropList palettes;
    CQN_ControlRadioButton listButton;
    CQN_ControlRadioButton gridButton;
    CQN_ControlStaticText hoverName;
    CQN_ControlScrollBar listBar;
    CQN_ControlScrollBar gridBar;
    CQN_ControlScrollView listHost;
    CQN_ControlScrollView gridHost;
    CQN_ControlColorPickerPaletteColorList list;
    CQN_ControlColorPickerPaletteColors grid;

private:
    CQN_ColorPickerDialog& picker_;
};
