#pragma once
/// Effects > Puzzle Generator: a jigsaw cutting shape of columns and rows of
/// interlocking pieces, sized from the mat at opening. Every Update Preview
/// draws new random piece lines; OK adds exactly the puzzle shown to the
/// current page as the step "Add shape".
///
/// Borrows the host for its run; owns the previewed puzzle until OK.

#include "pathops/ops/PuzzleGenerator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPanelHost;

class CQN_VeskPuzzleGeneratorDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        VarianceBox = 1017,
        UpdateButton = 1947,
        RadiusBox = 1953,
        ColumnsBox = 1954,
        RowsBox = 1955,
        HeightBox = 1956,
        Preview = 1957,
        WidthBox = 1599,
    };
    static constexpr int kTemplate = 812;
    static constexpr int kDialogNumber = 2983;
    static Layout Template();

    /// Draws its pieces from a generator seeded from the clock.
    explicit CQN_VeskPuzzleGeneratorDialog(CQN_VeskPanelHost& host);
    /// The same from a fixed seed: equal seeds give equal puzzles.
    CQN_VeskPuzzleGeneratorDialog(CQN_VeskPanelHost& host, std::uint32_t seed);
    ~CQN_VeskPuzzleGeneratorDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: the previewed puzzle goes onto the page; false (the dialog stays
    /// open) when none can be made.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const PuzzleSettings& Settings() const { return settings_; }
    [[nodiscard]] const CQN_VeskObject* Shown() const;

private:
    bool ReadValues();
    void BuildPreview();

    CQN_VeskPanelHost& host_;
    PuzzleSettings settings_{.width = 1, .height = 1, .cornerRadius = 0, .rows = 2, .columns = 2};
    double unitFactor_ = 1.0;
    std::mt19937 random_;
    std::unique_ptr<CQN_VeskObject> puzzle_;
    std::vector<CQN_VeskObject*> shown_;

    CQN_ControlEditBoxMeasure width_, height_, radius_;
    CQN_ControlEditBox columns_, rows_, variance_;
    CQN_VeskControlObjectPreview preview_;
};
