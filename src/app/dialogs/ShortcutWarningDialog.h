#pragma once
/// "Shortcut Warning": what a shortcut folder of the library means, shown
/// before one is added while the option `shortcut_warn` is set. OK stores
/// "Do not show again" in that option (checked: no more warnings).

#include "ui/controls/Buttons.h"
#include "ui/core/Dialog.h"

class CQN_VeskAppOptions;

class CQN_VeskShortcutWarningDialog : public CQN_Dialog
{
public:
    enum Item : int { Message = 1168, DoNotShowAgain = 1169 };
    static constexpr int kTemplate = 973;
    static constexpr int kDialogId = 973;

    explicit CQN_VeskShortcutWarningDialog(CQN_VeskAppOptions& options) : options_(options) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;

private:
    CQN_VeskAppOptions& options_;
    CQN_ControlCheckBox doNotShowAgain_;
};
