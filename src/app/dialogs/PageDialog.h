#pragma once
/// "Page Properties": a page's name and colour. Opened without a page it
/// adds one: OK appends a page of that name and colour to the current
/// document as one undoable step "Add Page". Opened for the current page,
/// OK applies the changed name and colour.

#include "foundation/color/Color.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

#include <memory>

class CQN_UndoAction_Vesk;
class CQN_VeskPage;
class CQN_VeskWorkspaceUI;

class CQN_VeskPageDialog : public CQN_Dialog
{
public:
    enum Item : int { Name = 1699, Color = 1113 };
    static constexpr int kTemplate = 263;

    /// Prepares the step of an added page before anything changes.
    CQN_VeskPageDialog(CQN_VeskWorkspaceUI& window, CQN_VeskPage* page);
    ~CQN_VeskPageDialog() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// Whether OK changed or added something.
    [[nodiscard]] bool Changed() const { return changed_; }

private:
    void Apply();

    CQN_VeskWorkspaceUI& window_;
    CQN_VeskPage* page_;
    CQN_WideString name_;
    CQN_Color colour_ = CQN_Color::FromRgb(0, 0, 0);
    CQN_ControlEditBox nameBox_;
    CQN_ControlColorButton colourButton_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    bool changed_ = false;
};

/// The page dialog as the main window's hook runs it.
bool RunPageDialog(CQN_VeskWorkspaceUI& window, CQN_VeskPage* page);
void RegisterPageDialog();
