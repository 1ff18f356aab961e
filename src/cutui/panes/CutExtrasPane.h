#pragma once
/// The "Extras" tab of the cut settings: cutting copies of the design in a
/// grid of columns and rows on a piece of material of a given width and
/// length. It edits the copies grid of the job list, shows the design's size,
/// the number of copies and the size of the whole grid, fits the grid to the
/// material on request and refuses a grid larger than the material.
///
/// The cut settings dialog builds the pane and, in this program, takes its
/// tab away again before it shows (see the dialog); the pane borrows the job
/// list and the document.

#include "cutui/dialogs/CutSettingsDialog.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/StaticText.h"

/// The first refusal of a copies grid on its material: 0 when it fits, else
/// the text of the width or the length that it exceeds.
[[nodiscard]] const char* CopiesGridRefusal(const CQN_VeskCutJobList& list);

class CQN_VeskCutSettings2Pane_Weed : public CQN_VeskCutSettingsPane
{
public:
    static constexpr int kTemplate = 491;
    enum Item : int { OriginalSize = 1859, TotalCopies = 1860, GridSize = 1861, CutCopies = 1862,
                      MatchWorkspace = 1867, AutoFit = 1868, Width = 1863, Length = 1864, Columns = 1865,
                      Rows = 1858, ColumnSpacing = 1866, RowSpacing = 1017 };

    explicit CQN_VeskCutSettings2Pane_Weed(CQN_VeskCutSettings2Dialog& owner);

    [[nodiscard]] static Layout Template();
    [[nodiscard]] CutSettingsPaneKind GetPaneKind() const override { return CutSettingsPaneKind::Extras; }
    [[nodiscard]] int GetPaneTemplate() const override { return kTemplate; }
    [[nodiscard]] int GetPaneDialogNumber() const override { return kTemplate; }
    void UpdatePane() override { UpdateControls(); }
    [[nodiscard]] bool SavePane() override { return SaveControls(); }
    void SetPaneUnits(int unit) override { SetUnits(unit); }

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void SetUnits(int unit);

private:
    void WriteTexts();
    void EnableControls();
    void ShowLength(CQN_ControlEditBoxMeasure& box, double inches);
    /// How a box's value reaches the pane: keystroke by keystroke, when the
    /// box is left (or stepped), or when the dialog saves.
    enum class Entry { Typing, Left, Saving };
    /// What became of a box's value.
    enum class Taken { Refused, Unchanged, Stored };
    /// One box's value checked and stored. A value below its limit is refused
    /// (message, box restored) only once it is finished: while it is typed it
    /// may still be the start of a valid one.
    Taken ApplyBox(CQN_Control* sender, Entry entry);
    bool Refuse(const char* text);
    [[nodiscard]] bool IsValueBox(const CQN_Control* control) const;

    double unitFactor_ = 1.0;
    /// A material width or length was taken as typed and the grid checks
    /// still owe their message, which comes when the box is left.
    bool checksOwed_ = false;
    /// A message box of the pane is open: the focus it takes is no edit.
    bool refusing_ = false;
    CQN_ControlStaticText originalSize_, totalCopies_, gridSize_;
    CQN_ControlCheckBox cutCopies_, matchWorkspace_, autoFit_;
    CQN_ControlEditBoxMeasure width_, length_, columnSpacing_, rowSpacing_;
    CQN_ControlEditBox columns_, rows_;
};
