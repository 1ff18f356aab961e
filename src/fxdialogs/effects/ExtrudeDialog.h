#pragma once
/// The 3D extrude dialog: one new shape, the extruded sides of the selected
/// objects, goes directly below the lowest of them as the step "3D Extrude".
/// It has an Auto Preview box of its own, ticked when it opens whatever the
/// other effect dialogs' shared flag says. Previews live in the page's
/// pending list 1, which owns them.

#include "effects/Extrude.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_UndoAction_Vesk;
class CQN_VeskPage;
class CQN_VeskPanelHost;

using CQN_VeskFxExtrudeSettings = ExtrudeSettings;

class CQN_VeskFxExtrudeDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 497;
    enum Item {
        OffsetX = 1510, OffsetY = 1509, Depth = 1511, Third = 1512, UsePerspective = 1169, AutoPreview = 1516,
        RemoveForeground = 2076, Color = 2404, OutlineOnly = 2313, UpdatePreview = 1515,
    };
    static constexpr int kPreviewList = 1;
    static Layout Template();

    /// Ends the tool's edit, opens the step and numbers the page's objects.
    CQN_VeskFxExtrudeDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskFxExtrudeDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    virtual void SetUnits(int unit);
    /// The four boxes into the settings; false, with nothing stored, when
    /// one of them holds no number. With reshow the lengths are shown again.
    bool ReadSettings(bool reshow);
    void ShowExtrudePreview();
    /// OK: false keeps the dialog open.
    bool ApplyExtrude();
    void EndWithResult(int result);

    [[nodiscard]] const CQN_VeskFxExtrudeSettings& GetSettings() const { return settings_; }

private:
    void ClearPreview();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    CQN_ControlEditBoxMeasure offsetX_, offsetY_, depth_;
    CQN_ControlEditBox third_;
    CQN_ControlCheckBox usePerspective_, autoPreview_, removeForeground_, outlineOnly_;
    CQN_ControlColorButton color_;
    CQN_VeskFxExtrudeSettings settings_;
    std::unique_ptr<CQN_UndoAction_Vesk> undo_;
    bool autoPreviewOn_ = true;
    double unitFactor_ = 1.0;
};
