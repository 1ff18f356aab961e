#pragma once
/// The Fill and stroke section: fill type, colour and opacity; stroke type,
/// colour, opacity, width, line join, miter limit, line cap and line style
/// of the objects selected on the current page. Every change is one undo
/// step of the main window and also becomes the current style, which the
/// drawing tools give new objects; with nothing selected the section shows
/// and edits the current style alone.

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/color/Color.h"
#include "panels/bars/MenuButton.h"
#include "panels/dialogs/SwatchButtons.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Menu.h"

class CQN_DrawingContext;
class CQN_VeskSelection;
class CQN_UndoAction_Vesk;
class StrokeDash;
class CQN_UndoActionItem_Vesk_EditLineStyle;

/// The 51 basic colours of the fill and stroke menus, #RRGGBB.
extern const std::array<std::uint32_t, 51> kBasicColors;
/// Entry i of the basic colours as an opaque RGB colour.
[[nodiscard]] CQN_Color BasicColor(std::size_t index);

/// What a swatch shows.
enum class SwatchKind : int { None = 0, Color = 1, Pattern = 2, Gradient = 3, Pen = 4 };

class CQN_VeskPropertiesSectionUI4Appearance : public CQN_VeskPropertiesSectionUI4, public CQN_VeskSwatchHost
{
public:
    enum class Item : int {
        FillType = 1692,
        FillSwatch = 1204,
        FillMenu = 2502,
        FillSlider = 1805,
        FillOpacity = 1599,
        StrokeType = 1075,
        StrokeSwatch = 1206,
        StrokeMenu = 2503,
        StrokeSlider = 1806,
        StrokeOpacity = 1600,
        Width = 1914,
        JoinMiter = 1916,
        JoinRound = 1917,
        JoinBevel = 1918,
        Miter = 1915,
        CapButt = 1411,
        CapRound = 1412,
        CapSquare = 1413,
        LineStyle = 1189,
        EditLineStyle = 1143,
    };
    /// Menu commands of the fill and stroke menus.
    enum class MenuCommand : int { SwapFillStroke = 33645, SelectSameFill = 33646, SelectSameStroke = 33647 };
    static constexpr int kFirstBasicColor = 1000;
    static constexpr int kFirstCustomColor = 2000;
    static constexpr int kCustomColorCount = 16;
    /// Mixed entries: the fill list's fifth entry, the stroke list's fourth.
    static constexpr int kFillTypeMixed = 4;
    static constexpr int kStrokeTypeMixed = 3;

    explicit CQN_VeskPropertiesSectionUI4Appearance(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Appearance() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;

    void RefreshFill();
    void RefreshStroke();
    void OnFillTypeChosen();
    void OnStrokeTypeChosen();
    /// A command chosen in the fill or stroke menu.
    void OnFillMenuCommand(unsigned long command);
    void OnStrokeMenuCommand(unsigned long command);
    void OnFillOpacityChanged();
    void OnStrokeOpacityChanged();
    void OnWidthChanged();
    void OnMiterChanged();
    void OnJoinClicked(int join);
    void OnCapClicked(int cap);
    void ApplyFillSwatchColor();
    void ApplyStrokeSwatchColor();
    void RebuildLineStyleList();
    /// One row of the line-style list: the style's line on the row's colours.
    void DrawLineStyleItem(CQN_DrawingContext& context, int index, const CQN_IntRect& rect, bool selected);
    /// Applies the chosen style to the selection in one step; `replaced`
    /// holds the lengths the Line Style dialog's Replace changed in place.
    void OnLineStyleChosen(std::unique_ptr<CQN_UndoActionItem_Vesk_EditLineStyle> replaced = nullptr);
    void EditLineStyle();
    void EnableLineStyle(bool enable);
    void SetFillTypeMixed(bool mixed);
    void SetStrokeTypeMixed(bool mixed);
    /// The eyedropper: flags 2 refresh from the selection, 1 show and apply
    /// the source's fill (stroke), 0 only show it. False without a source.
    bool ShowOrApplyFillFrom(CQN_VeskObject* source, unsigned flags, CQN_UndoAction_Vesk* action);
    bool ShowOrApplyStrokeFrom(CQN_VeskObject* source, unsigned flags, CQN_UndoAction_Vesk* action);
    /// The pattern library was cancelled: the type list returns to its
    /// choice from before.
    void RestoreFillTypeChoice();
    bool ChoosePattern(std::unique_ptr<CQN_UndoAction_Vesk> action, bool restore);
    // What the swatch buttons ask for when the user clicks a pattern, a
    // gradient or a pen: the pattern library, the gradient dialog, the pens.
    void ChoosePattern() override;
    bool EditGradient() override;
    void ChoosePenColor() override;

    [[nodiscard]] SwatchKind FillSwatchKind() const { return fillKind_; }
    [[nodiscard]] SwatchKind StrokeSwatchKind() const { return strokeKind_; }
    [[nodiscard]] bool IsFillSwatchMixed() const { return fillMixed_; }
    [[nodiscard]] const CQN_VeskControlFillButton4& FillSwatch() const { return fillSwatch_; }
    [[nodiscard]] const CQN_VeskControlStrokeButton4& StrokeSwatch() const { return strokeSwatch_; }
    [[nodiscard]] bool IsStrokeSwatchMixed() const { return strokeMixed_; }

private:
    /// The apply step of one appearance change; the setter runs on each
    /// selected object. Answers whether anything changed.
    template <class Setter> bool ApplyStep(std::uint32_t nameId, const char* name, int part, Setter setter);
    void ShowFillSwatch(SwatchKind kind, const CQN_Color& color, bool mixed);
    void ShowStrokeSwatch(SwatchKind kind, const CQN_Color& color, bool mixed);
    void ShowOpacity(CQN_ControlEditBoxMeasure& box, CQN_ControlSlider& slider, double opacity);
    void BuildColorMenu(CQN_Menu& menu, const char* title, MenuCommand same);
    bool ColorOfMenuCommand(unsigned long command, CQN_Color& color) const;
    void CommittedRefresh();
    /// The main window's line style at the list's choice; null beyond its list.
    [[nodiscard]] StrokeDash* ChosenLineStyle();
    [[nodiscard]] bool HasSelection() const;

    CQN_ControlDropList fillType_, strokeType_, lineStyle_;
    CQN_VeskControlFillButton4 fillSwatch_{*this};
    CQN_VeskControlStrokeButton4 strokeSwatch_{*this};
    CQN_VeskMenuButton fillMenuButton_, strokeMenuButton_;
    CQN_ControlSlider fillSlider_, strokeSlider_;
    CQN_ControlEditBoxMeasure fillOpacity_, strokeOpacity_;
    CQN_ControlEditBox width_, miter_;
    CQN_ControlButtonSticky joinMiter_, joinRound_, joinBevel_, capButt_, capRound_, capSquare_;
    CQN_ControlButton editLineStyle_;
    CQN_Menu fillMenu_, strokeMenu_;

    SwatchKind fillKind_ = SwatchKind::Color;
    SwatchKind strokeKind_ = SwatchKind::Color;
    bool fillMixed_ = false;
    bool strokeMixed_ = false;
    // The choice the pattern library returns to when cancelled.
    bool restoreFlag_ = false;
    bool savedMixed_ = false;
    int savedFillType_ = 0;
};
