// The library's warning before a shortcut folder is added.
#include "app/dialogs/ShortcutWarningDialog.h"

#include "options/AppOptions.h"

Layout CQN_VeskShortcutWarningDialog::Template()
{
    // The message is fixed text in the template, so OnInitDialog binds only the check box.
    return Window("Shortcut Warning",
                  Column({
                      Label(Message, "A shortcut folder shows the designs of a folder on this computer without "
                                     "copying them. When that folder is moved, renamed or deleted, its designs "
                                     "are gone from the library too.")
                          .Wrap()
                          .MinSize(360, 0),
                      CheckBox(DoNotShowAgain, "Do not show again"),
                      Buttons({Button(kIdOk, "OK").Default()}),
                  }));
}

bool CQN_VeskShortcutWarningDialog::OnInitDialog()
{
    Bind(doNotShowAgain_, DoNotShowAgain);
    // Starts unchecked whatever the option holds, so warnings stop only if the user asks for it
    // this time.
    doNotShowAgain_.SetCheck(false);
    return true;
}

bool CQN_VeskShortcutWarningDialog::SaveControls()
{
    // The box and the option have opposite senses: checked stores false, unchecked stores true.
    options_.shortcut_warn = !doNotShowAgain_.IsChecked();
    return true;
}
