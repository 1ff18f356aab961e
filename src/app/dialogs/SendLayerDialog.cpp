// The "Send Layer To Page" dialog.
#include "app/dialogs/SendLayerDialog.h"

#include "app/WorkspaceUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "panels/layers/LayersList.h"

// Collects the pages to offer and takes the undo snapshot at once, while the page is still
// unchanged. If the snapshot fails, action_ is null and SaveControls sends nothing.
CQN_VeskSendLayerDialog::CQN_VeskSendLayerDialog(CQN_VeskWorkspaceUI& window, CQN_VeskDocument& document,
                                                 CQN_VeskPage& page)
    : window_(window), page_(page)
{
    for (std::size_t i = 0; i < document.PageCount(); ++i)
        if (CQN_VeskPage* other = document.GetPage(i); other != nullptr && other != &page)
            targets_.push_back(other);
    ChangeCounter = 0;
    action_ = window.CreateUndoAction(CQN_WideString("Send layer to page"));
    if (action_ != nullptr && !action_->SaveUndoState(0))
        action_.reset(); // without its way back nothing is sent
}

// Defaulted here and not in the header, where the undo action is only forward declared: unique_ptr
// needs the complete type to delete it.
CQN_VeskSendLayerDialog::~CQN_VeskSendLayerDialog() = default;

Layout CQN_VeskSendLayerDialog::Template()
{
    return Window("Send Layer To Page", Column({
                                            Form({{"Layer:", Label(LayerName)}, {"Send to page:", DropDown(Pages)}}),
                                            CheckBox(MakeCopy, "Make a copy").Hidden(),
                                            OkCancel(),
                                        }));
}

bool CQN_VeskSendLayerDialog::OnInitDialog()
{
    Bind(layerName_, LayerName);
    Bind(pages_, Pages);
    Bind(makeCopy_, MakeCopy);
    const CQN_VeskSelection& selection = page_.GetSelection();
    // A name is shown only for a single selected object; none or several give the dashes.
    const CQN_VeskObject* only = selection.Count() == 1 ? selection.GetObject(0) : nullptr;
    layerName_.SetWindowText(only != nullptr ? RowName(*only) : CQN_WideString("-----"));
    // Filled in the order of targets_, because SaveControls uses the chosen row as an index into
    // it.
    for (const CQN_VeskPage* target : targets_)
        (void)pages_.AddString(target->name);
    if (!targets_.empty())
        (void)pages_.SetCurSel(0);
    makeCopy_.SetCheck(false);
    return true;
}

bool CQN_VeskSendLayerDialog::SaveControls()
{
    const int chosen = pages_.GetCurSel();
    if (action_ == nullptr || chosen < 0 || static_cast<std::size_t>(chosen) >= targets_.size())
        return true; // nothing to send to: the dialog ends with nothing done
    CQN_VeskPage& target = *targets_[static_cast<std::size_t>(chosen)];
    // When nothing was sent, the action stays uncommitted and is destroyed with the dialog.
    if (!page_.GetSelection().SendToPage(target, makeCopy_.IsChecked(), action_.get()))
        return true;
    // The redo state is saved after the send, so it holds the result, and before the commit, which
    // gives the action away. A later call would find action_ null and do nothing.
    action_->FinishItems();
    (void)action_->SaveRedoState(0);
    window_.CommitUndoAction(std::move(action_));
    window_.RefreshCanvas();
    return true;
}
