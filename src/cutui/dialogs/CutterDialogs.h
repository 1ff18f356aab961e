#pragma once
/// Two small dialogs around the cut: "Manage My Cutters", the user's own
/// list of cutters built from the catalogue, and the dialog that tells the
/// user the cutting machine could not be reached, with tips for the kind of
/// connection.
///
/// The main window runs both modally and deletes them. The cutter manager
/// edits the user's cutter list (id 0) of the catalogue; its Done answers
/// through the host, which saves the list with the options.

#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskCutHost;
class CQN_VeskCutter;
class CQN_VeskCutterList;

/// The text of a brand in the user's list: company and current model.
[[nodiscard]] CQN_WideString CutterDisplayName(CQN_VeskCutter& brand);

class CQN_VeskCutterManagerDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Done = 1,
        List = 1600,
        Add = 1758,
        Remove = 1409,
        RemoveAll = 1410,
        Company = 1781,
        Model = 1782
    };
    static constexpr int kTemplate = 571;
    static constexpr int kDialogNumber = 2912;
    [[nodiscard]] static Layout Template();

    /// The host, the catalogue and the user's list are borrowed.
    CQN_VeskCutterManagerDialog(CQN_VeskCutHost& host, CQN_VeskCutterList& catalogue,
                                CQN_VeskCutterList& mine);

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] bool IsChanged() const { return changed_; }

private:
    void OnCompanyChosen();
    void AddCutter();
    void RemoveCutter();
    void RemoveAllCutters();
    void FillList();
    void Finish();

    CQN_VeskCutHost& host_;
    CQN_VeskCutterList& catalogue_;
    CQN_VeskCutterList& mine_;
    CQN_ControlListView list_;
    CQN_ControlButton add_, remove_, removeAll_;
    CQN_ControlDropList company_, model_;
    CQN_VeskCutter* addedLast_ = nullptr;
    bool changed_ = false;
};

class CQN_VeskCutterNotFoundDialog : public CQN_Dialog
{
public:
    enum Item : int { Text = 1440, Tips = 1441 };
    /// The templates by what the user should check.
    static constexpr int kUsbTemplate = 423;
    static constexpr int kSilhouetteTemplate = 449;
    static constexpr int kNetworkTemplate = 912;
    /// The two forms above for a machine reached over Bluetooth: their tips
    /// speak of the Bluetooth link, not of a cable.
    static constexpr int kBluetoothTemplate = 913;
    static constexpr int kSilhouetteBluetoothTemplate = 914;
    static constexpr int kDialogNumber = 2163;
    [[nodiscard]] static Layout UsbTemplate();
    [[nodiscard]] static Layout SilhouetteTemplate();
    [[nodiscard]] static Layout NetworkTemplate();
    [[nodiscard]] static Layout BluetoothTemplate();
    [[nodiscard]] static Layout SilhouetteBluetoothTemplate();
    static void RegisterTemplates();

    explicit CQN_VeskCutterNotFoundDialog(int code) : code_(code) { RegisterTemplates(); }

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    [[nodiscard]] int GetCode() const { return code_; }
    /// The message the dialog shows for its code.
    [[nodiscard]] CQN_WideString Message() const;

private:
    CQN_ControlStaticText text_;
    int code_;
};
