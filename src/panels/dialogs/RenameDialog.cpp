/*
 * Runs a modal dialog that edits one name held by the caller's RenameRequest. RunRenameDialog
 * registers the template and opens the dialog over the request; OnInitDialog fills the controls
 * from it, and SaveControls writes the typed name back once the validator accepts it.
 * IsValidFileName stands apart as a plain check on a name.
 */
#include "panels/dialogs/RenameDialog.h"

#include "panels/bars/BarsText.h"
#include "ui/controls/StaticText.h"
#include "ui/core/DialogTemplates.h"

Layout CQN_VeskRenameDialog::Template()
{
    return Window("Name", Column({::Label(Item::Label, "Name:"), Edit(Item::Name).Chars(32), OkCancel()}));
}

bool CQN_VeskRenameDialog::OnInitDialog()
{
    CQN_ControlStaticText label;
    // With neither an id nor a text in the request, the template's own "Name" title stays.
    if (request_.titleId != 0 || *request_.title != 0)
        SetTitle(BarsText(request_.titleId, request_.title));
    if (label.AttachToDialogItem(Label, *this) && (request_.labelId != 0 || *request_.label != 0))
        label.SetText(BarsText(request_.labelId, request_.label));
    label.Detach();
    if (Bind(nameBox, Name)) {
        nameBox.SetText(request_.name, true);
        nameBox.SelectAll();
        nameBox.SetFocus();
    }
    return true;
}

bool CQN_VeskRenameDialog::SaveControls()
{
    const CQN_WideString typed = nameBox.GetFullText();
    if (request_.validator && !request_.validator(typed, request_.mode, this)) {
        // Back to the refused name, ready to be typed over: the click on OK
        // took the focus.
        nameBox.SetFocus();
        nameBox.SelectAll();
        return false;
    }
    // Reached after acceptance, so a refused name leaves request_.name as it was.
    request_.name = typed;
    return true;
}

bool RunRenameDialog(RenameRequest& request, CQN_Dialog* owner)
{
    GetDialogTemplates().Register(CQN_VeskRenameDialog::kTemplate, &CQN_VeskRenameDialog::Template);
    CQN_VeskRenameDialog dialog(request);
    return dialog.DoModal(CQN_VeskRenameDialog::kTemplate, owner, 0) == kIdOk;
}

bool IsValidFileName(const CQN_WideString& name)
{
    if (name.IsEmpty())
        return false;
    // Space is 0x20 and passes, so a name of spaces alone is accepted.
    for (char16_t c : name.View())
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            return false;
    return true;
}
