// The "Page Properties" dialog, which also adds pages.
#include "app/dialogs/PageDialog.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

// Lets the user name and colour a page, then either edits the given page or adds a new one as an
// undoable step. The constructor records the undo state before the dialog shows, because the state
// must predate the new page. OK runs SaveControls, which checks and copies the input, and then
// Apply, which changes the document and refreshes the views. Changed() tells the caller whether
// anything really differed, so OK alone is not proof of a change.
CQN_VeskPageDialog::CQN_VeskPageDialog(CQN_VeskWorkspaceUI& window, CQN_VeskPage* page)
    : window_(window), page_(page)
{
    // A path or text being made ends before the page is recorded.
    if (CQN_VeskControlMat* canvas = window_.GetMatCanvas())
        canvas->FinishToolEdit();
    ChangeCounter = 0;
    action_ = window_.CreateUndoAction(CQN_WideString("Add Page"), 1);
    if (action_ != nullptr)
        (void)action_->SaveUndoState(0);
}

// Defined here because the header only declares the undo action's class, and the unique_ptr needs
// the full type to delete it.
CQN_VeskPageDialog::~CQN_VeskPageDialog() = default;

Layout CQN_VeskPageDialog::Template()
{
    return Window("Page Properties", Column({
                                         Form({{"Name:", Edit(Name).Chars(24).Name("Page name")},
                                               {"Color:", ColorButton(Color).Name("Page color")}}),
                                         OkCancel(),
                                     }));
}

bool CQN_VeskPageDialog::OnInitDialog()
{
    Bind(nameBox_, Name);
    Bind(colourButton_, Color);
    if (page_ != nullptr) {
        nameBox_.SetText(page_->name, false);
        colourButton_.SetColor(page_->color, false);
    } else {
        // A new page starts with a name made by the document, or an empty one without a document,
        // and in white.
        CQN_WideString next;
        if (const CQN_VeskDocument* document = window_.GetCurrentDocument())
            document->MakePageName(next);
        nameBox_.SetText(next, false);
        colourButton_.SetColor(CQN_Color::FromRgb(1, 1, 1), false);
    }
    return true;
}

// Copies the input into members and rejects an empty name with an error box.
bool CQN_VeskPageDialog::SaveControls()
{
    nameBox_.GetText(name_);
    if (name_.IsEmpty()) {
        (void)ShowErrorBoxByIds(this, 133, 604);
        return false;
    }
    colour_ = colourButton_.GetColor();
    return true;
}

bool CQN_VeskPageDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != kIdOk)
        return false;
    // A rejected name skips EndModal, so the dialog stays open for correction. The command still
    // counts as handled.
    if (SaveControls()) {
        Apply();
        EndModal(kIdOk);
    }
    return true;
}

void CQN_VeskPageDialog::Apply()
{
    CQN_VeskDocument* document = window_.GetCurrentDocument();
    if (document == nullptr)
        return;
    if (page_ != nullptr) {
        // Only what differs counts as a change; the prepared step is not used.
        const std::uint32_t before = ChangeCounter;
        if (page_->name != name_)
            page_->SetName(name_);
        if (!(page_->color == colour_))
            page_->SetColor(colour_);
        // Relies on the setters raising ChangeCounter; with the same name and colour neither is
        // called and the result stays false.
        changed_ = ChangeCounter != before;
        window_.RefreshCanvas(1);
        window_.UpdateWorkspacePanels();
        if (CQN_VeskWorkspaceBars* bars = window_.GetBars())
            bars->Refresh(); // the page bar shows the name
        window_.UpdatePageMenu();
        return;
    }
    CQN_VeskPage* added = document->AddNewPage(action_.get());
    if (added == nullptr || action_ == nullptr)
        return;
    if (added->name != name_)
        added->SetName(name_);
    added->SetColor(colour_);
    ++ChangeCounter;
    // The redo state must be taken after name and colour are set, or redo would bring back a page
    // without them. The commit comes last because it moves action_ away and leaves it null.
    action_->FinishItems();
    (void)action_->SaveRedoState(0);
    window_.CommitUndoAction(std::move(action_));
    if (CQN_VeskAutosave* autosave = document->GetAutosave())
        (void)autosave->WriteSnapshot(); // the copy holds the new page at once
    changed_ = true;
    window_.RefreshCanvas(1);
    window_.RefreshLayers();
    window_.UpdateWorkspacePanels();
    if (CQN_VeskWorkspaceBars* bars = window_.GetBars())
        bars->Refresh();
    window_.UpdatePageMenu();
}

bool RunPageDialog(CQN_VeskWorkspaceUI& window, CQN_VeskPage* page)
{
    CQN_VeskPageDialog dialog(window, page);
    // OK on an unchanged page returns false, just as Cancel does.
    return window.RunDialog(dialog, CQN_VeskPageDialog::kTemplate, 0) == kIdOk && dialog.Changed();
}

void RegisterPageDialog()
{
    GetDialogTemplates().Register(CQN_VeskPageDialog::kTemplate, &CQN_VeskPageDialog::Template);
}
