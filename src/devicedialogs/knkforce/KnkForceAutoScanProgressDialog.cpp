/*
 * Once the base window is set up, hides its three buttons, sizes the bar and sets the title.
 */
#include "devicedialogs/knkforce/KnkForceAutoScanProgressDialog.h"

#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"

bool CQN_VeskKnkForceAutoScanProgressDialog::OnInitDialog()
{
    if (!CQN_VeskProgressDialog::OnInitDialog())
        return false;
    for (const int id : {Item::Cancel, Item::Pause, Item::Done}) {
        CQN_ControlButton button;
        // An item that cannot be attached is passed over without failing the dialog.
        if (button.AttachToDialogItem(id, *this))
            button.Show(false);
    }
    CQN_ControlProgressBar bar;
    if (bar.AttachToDialogItem(Item::Bar, *this))
        (void)bar.SetRange(0, kMarksScanned);
    (void)SetTitle(CQN_WideString("Scanning"));
    return true;
}
