/*
 * Shows a window with a marquee bar and turns its two buttons into the modal results kIdOk and
 * kIdCancel; nothing here talks to the cutter.
 */
#include "devicedialogs/printcut/ScanMarksDialog.h"

Layout CQN_VeskProgressScanMarksDialog::Template()
{
    return Window("Detecting Registration Marks...",
                  Column({
                      Label("Please wait while the Cutter tries to detect the Registration Marks"),
                      Progress(Bar).Name("Detecting the marks"),
                      Label("After the cutter has finished, click OK"),
                      Buttons({Button(Ok, "OK").Default(), Button(Cancel, "Cancel")}),
                  }));
}

bool CQN_VeskProgressScanMarksDialog::OnInitDialog()
{
    Bind(ok_, Ok);
    Bind(cancel_, Cancel);
    Bind(bar_, Bar);
    // A marquee bar needs no position, since no progress figure arrives here.
    bar_.SetMarquee(true);
    return true;
}

// Ids not listed return false, which marks them as unhandled.
bool CQN_VeskProgressScanMarksDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Ok: EndModal(kIdOk); return true;
    case Cancel:
    case kIdCancel: EndModal(kIdCancel); return true;
    default: return false;
    }
}
