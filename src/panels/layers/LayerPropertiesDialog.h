#pragma once
/// The Layer Properties dialog: the name, layer colour, shown and locked
/// state of one object, or the colour and states of every selected object
/// at once, applied as one undo step. With several objects the controls show
/// what they share; a state they do not share starts unticked and is applied
/// only when the user changes it, as is the colour, so an untouched OK
/// changes nothing. The main window runs it modally for a double-clicked row
/// of the layer list or for the selection.

#include "foundation/color/Color.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

class CQN_VeskObject;
class CQN_VeskPanelHost;

class CQN_VeskLayerPropertiesDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1, Cancel = 2, Name = 1154, Color = 1157, Show = 1155, Lock = 1156 };
    static constexpr int kTemplate = 298;
    static constexpr int kDialogId = 2110;

    /// For the object, or with null for the current page's selection.
    CQN_VeskLayerPropertiesDialog(CQN_VeskPanelHost& host, CQN_VeskObject* object);
    [[nodiscard]] static Layout Template();

    bool AttachControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlEditBox name;
    CQN_ControlColorButton color;
    CQN_ControlCheckBox show;
    CQN_ControlCheckBox lock;

    /// What the controls started with, and whether the selection disagreed.
    struct Shown
    {
        CQN_Color color = CQN_Color::FromRgb(0, 0, 0);
        bool visible = true, locked = false;
        bool mixedColor = false, mixedVisible = false, mixedLocked = false;
    };
    [[nodiscard]] const Shown& GetShown() const { return shown_; }

private:
    CQN_VeskPanelHost& host_;
    CQN_VeskObject* object_;
    Shown shown_;
    bool colorPicked_ = false;
    /// The user clicked the box: its state then reaches every selected
    /// object, even where it is the state a mixed selection showed.
    bool showTouched_ = false, lockTouched_ = false;
};

/// Runs the dialog for the object (null: the selection) over the host's
/// window; nothing without an object and without a selection.
void ShowLayerPropertiesDialog(CQN_VeskPanelHost& host, CQN_VeskObject* object);
