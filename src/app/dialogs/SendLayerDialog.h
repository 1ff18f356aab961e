#pragma once
/// Layer > "Send Layer to Page...": the selected objects of the current page
/// go to another page of the document, moved or (with "Make a copy", which
/// the dialog keeps hidden) copied, as one undo step "Send layer to page".
/// The dialog owns that step from its construction until OK commits it; a
/// step that was not committed goes with the dialog.

#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <memory>
#include <vector>

class CQN_UndoAction_Vesk;
class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskWorkspaceUI;

class CQN_VeskSendLayerDialog : public CQN_Dialog
{
public:
    enum Item : int { LayerName = 1170, Pages = 1167, MakeCopy = 1169 };
    static constexpr int kTemplate = 303;
    static constexpr int kDialogId = 2114;

    /// Records the page before anything changes.
    CQN_VeskSendLayerDialog(CQN_VeskWorkspaceUI& window, CQN_VeskDocument& document, CQN_VeskPage& page);
    ~CQN_VeskSendLayerDialog() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// Sends to the chosen page and commits the step when something went.
    bool SaveControls() override;
    /// The pages offered, in page order: every page but the current one.
    [[nodiscard]] const std::vector<CQN_VeskPage*>& Targets() const { return targets_; }

private:
    CQN_VeskWorkspaceUI& window_;
    CQN_VeskPage& page_;
    std::vector<CQN_VeskPage*> targets_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    CQN_ControlStaticText layerName_;
    CQN_ControlDropList pages_;
    CQN_ControlCheckBox makeCopy_;
};
