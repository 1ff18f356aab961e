// The design store window.
#include "libraryui/StoreDialog.h"

#include "ui/core/DialogTemplates.h"

// Shows a notice and opens the store through the browser control, using the home address kept in
// the dialog. SetHomeAddress and OnInitDialog both have to come before OpenHome, which the Open
// Store button calls again.
Layout CQN_VeskStoreDialog::Template()
{
    return Window("Design Store",
                  Column({
                      Label(Message, "The design store opens in your web browser. Designs you buy there come "
                                     "into your library through Sync Purchases.")
                          .Wrap()
                          .MinSize(380, 0),
                      WebView(Browser).Hidden(), // pages open in the desktop's browser
                      Stretch(),                 // the message stays at the top of the window
                      Buttons({Button(OpenAgain, "Open Store"), Button(kIdCancel, "Close")}),
                  }));
}

bool CQN_VeskStoreDialog::OnInitDialog()
{
    Bind(browser_, Browser);
    return true;
}

bool CQN_VeskStoreDialog::OpenHome()
{
    // Without an address the control is not called and the result is false.
    return !home_.empty() && browser_.Navigate(home_.c_str());
}

bool CQN_VeskStoreDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == OpenAgain) {
        (void)OpenHome();
        // The command counts as handled even when opening failed.
        return true;
    }
    return false;
}
