#pragma once
/// The option section of the Replace Color tool. The tool only picks an
/// object on the canvas and hands it over (ShowPickedFill); the section
/// shows that object's fill as the one to look for, lets the user choose
/// the new fill's kind and value, and replaces the one by the other in every
/// object of the page (or of the selection) as one undo step. Owned by the
/// tool option bar.

#include <memory>

#include "model/path/Bounds.h"
#include "panels/dialogs/SwatchButtons.h"
#include "panels/options/FooterUI.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"

class CQN_VeskGradient;
class PatternFill;

/// The new fill the section remembers while the program runs.
struct ReplaceColorState
{
    std::int32_t ReplaceNewFillKind = 1; ///< FillType code: 0 none, 1 colour, 2 pattern, 3 gradient
    CQN_Color ReplaceNewColor = CQN_Color::FromRgb(0, 0, 0);
    std::unique_ptr<CQN_VeskGradient> ReplaceNewGradient; ///< made empty on first use
    std::unique_ptr<PatternFill> ReplaceNewPattern;
};
ReplaceColorState& GetReplaceColorState();

class CQN_VeskFooterSectionUI_ToolReplaceColor : public CQN_VeskFooterSectionUI, public CQN_VeskSwatchHost
{
public:
    enum Item : int { Replace = 2494, SelectionOnly = 2495, NewKind = 2496, OldSwatch = 2497, NewSwatch = 2498 };
    static constexpr int kTemplate = 1365;

    explicit CQN_VeskFooterSectionUI_ToolReplaceColor(CQN_VeskFooterUI& bar);
    ~CQN_VeskFooterSectionUI_ToolReplaceColor() override;
    [[nodiscard]] static Layout Template();

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    // The New swatch's editors.
    void ChoosePattern() override;
    bool EditGradient() override;
    /// The pattern dialog answered: 1 puts the New swatch into pattern mode.
    void OnPatternResult(int result);
    /// A cancelled pattern choice: the kind list goes back to the kind before.
    void RestoreNewFillKind();

    void OnNewFillKindChanged();
    /// Gives every matching object the new fill as one step "Fill".
    void ReplaceFill();
    /// The tool picked an object (or nothing): its fill is the old fill.
    void ShowPickedFill(CQN_VeskObject* object);

    CQN_VeskControlFillButton4 oldSwatch;
    CQN_ControlDropList newKind;
    CQN_VeskControlFillButton4 newSwatch;
    CQN_ControlCheckBox selectionOnly;
    CQN_ControlButton replace;

private:
    std::int32_t previousKind_ = 1;
    /// Copies of the picked object's pattern or gradient: the page finds the
    /// objects whose fill equals it, also after an undo has given the object
    /// a record of its own.
    std::unique_ptr<PatternFill> pickedPattern_;
    std::unique_ptr<CQN_VeskGradient> pickedGradient_;
    CQN_VeskBounds pickedGradientBox_; ///< the box of the object it was picked from
};
