#pragma once
/// The cut preview of the main window and its "Preview Options" tool
/// window: while the preview shows, the window chooses what the mat shows
/// (cut, draw, score and printable lines, the pens' colours, the marks, the
/// print margins and the nodes). Each change applies at once; "Done" ends
/// the preview. The window remembers where it was left.

#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/core/Dialog.h"

class CQN_VeskWorkspaceUI;
class CQN_VeskPreviewOptionsDialog4;
template <class Dialog>
struct OptionCheck;

class CQN_VeskPreviewOptionsDialog4 : public CQN_Dialog
{
public:
    enum Item : int { CutSwatch = 2024, ShowCut = 2020, DrawSwatch = 1079, ShowDraw = 2021, PenColors = 1507,
                      ScoreSwatch = 1080, ShowScore = 2022, PrintSwatch = 1081, ShowPrint = 2023, RegMarks = 1169,
                      PrintMargins = 1505, Nodes = 1506 };
    static constexpr int kTemplate = 857;
    static constexpr int kDialogNumber = 2991;

    explicit CQN_VeskPreviewOptionsDialog4(CQN_VeskWorkspaceUI& window) : window_(window) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnClose() override;
    bool SaveControls() override;

private:
    /// Keeps where the window was left for the next preview.
    void StorePosition();

    CQN_VeskWorkspaceUI& window_;
    CQN_ControlColorButton cutSwatch_, drawSwatch_, scoreSwatch_, printSwatch_;
    CQN_ControlCheckBox cut_, draw_, penColors_, score_, print_, marks_, margins_, nodes_;
    /// Which box shows which option.
    static const OptionCheck<CQN_VeskPreviewOptionsDialog4> kChecks[8];
};

/// The preview flags word of the canvas from the preview options and
/// whether a mark set exists: 4 cut lines, 8 draw lines (12 both), 16 score,
/// 32 printable, 64 print margins, 2 marks, 1 nodes.
[[nodiscard]] unsigned ComputePreviewFlags(bool markSetExists);

void RegisterPreviewOptionsDialog();
