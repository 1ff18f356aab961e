#pragma once
/// The Guidelines dialog (View > Guidelines > Edit Guidelines...): the guide
/// lines of the current page in two lists, horizontal and vertical, and the
/// fields to add, change and remove them by position, colour, lock and
/// visibility. Every change is made on the page's guide lines at once and
/// the canvas repainted; Cancel does not take them back. The page keeps no
/// undo step for them, but the project counts as changed.
///
/// Constructed by the main window for its current page and run modally;
/// borrows the host and the page.

#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"

class CQN_VeskPage;
class CQN_VeskGuideline;
class GuidelineSet;

class CQN_VeskGuidelinesDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 950;
    enum class Item : int {
        Horizontal = 2334, Vertical = 1601, Type = 2336, X = 2333, Y = 2017, Color = 2338, Lock = 1169,
        Visible = 2335, Remove = 2337, Modify = 1897, Add = 2330, RemoveAllHorizontal = 2331,
        RemoveAllVertical = 2332,
    };

    CQN_VeskGuidelinesDialog(CQN_VeskPanelHost& host, CQN_VeskPage* page);
    ~CQN_VeskGuidelinesDialog() override;

    [[nodiscard]] static Layout Template();
    /// Runs the dialog over the host's window; answers 1 for OK, 2 for Cancel.
    int Run();

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    void SetUnits(int unitCode);
    void FillHorizontalList();
    void FillVerticalList();
    void OnListClick(bool horizontal);
    void AddGuideline();
    void RemoveGuideline();
    void ModifyGuideline();
    void RemoveAll(bool horizontal);

    [[nodiscard]] const CQN_VeskGuideline* CurrentLine() const { return current_; }
    [[nodiscard]] double UnitFactor() const { return unitFactor_; }

private:
    [[nodiscard]] GuidelineSet* Lines(bool create);
    void FillList(CQN_ControlListView& list, bool horizontal);
    void EnableLineButtons();
    void Changed();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage* page_;
    const CQN_VeskGuideline* current_ = nullptr;
    double unitFactor_ = 1.0;
    CQN_ControlListView horizontal_, vertical_;
    CQN_ControlDropList type_;
    CQN_ControlEditBoxMeasure x_, y_;
    CQN_ControlColorButton color_;
    CQN_ControlCheckBox lock_, visible_;
    CQN_ControlButton remove_, modify_, add_, removeAllHorizontal_, removeAllVertical_;
};
