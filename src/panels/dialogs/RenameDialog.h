#pragma once
/// The one-line name dialog: a title, a label and a text box, whose OK
/// passes the typed name to the request's validator and closes only when
/// the validator accepts it. The gradient presets, pens and pen sets ask for
/// their names with it. The caller owns the request and the dialog.

#include <cstdint>
#include <functional>

#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

/// What the name dialog works on. The validator gets the typed name, the
/// request's mode and the dialog's window (as owner of its messages) and
/// answers whether the name is accepted; without one every name is.
struct RenameRequest
{
    std::function<bool(const CQN_WideString& name, int mode, CQN_Dialog* owner)> validator;
    std::uint32_t titleId = 0;
    const char* title = "";
    std::uint32_t labelId = 0;
    const char* label = "";
    CQN_WideString name;
    int mode = 0;
};

class CQN_VeskRenameDialog : public CQN_Dialog
{
public:
    enum Item : int { Label = 1429, Name = 1428 };
    static constexpr int kTemplate = 418;

    explicit CQN_VeskRenameDialog(RenameRequest& request) : request_(request) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;

    CQN_ControlEditBox nameBox;

private:
    RenameRequest& request_;
};

/// Runs the name dialog for the request over the owner; true when the user
/// gave an accepted name (it is then in request.name).
bool RunRenameDialog(RenameRequest& request, CQN_Dialog* owner);

/// Whether a name can be a file name: not empty, and none of \ / : * ? " < > |
/// nor a control character.
[[nodiscard]] bool IsValidFileName(const CQN_WideString& name);
