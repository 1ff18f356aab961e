// The window that shows a library project's help page.
#include "libraryui/browser/ProjectHelpDialog.h"

// Lays out a page view above a Close button and, once the view is bound, adds the project's title
// to the caption if there is one and loads the local page.
Layout CQN_VeskProjectHelpDialog::Template()
{
    return Window("Instructions", Column({
                                      WebView(Page).MinSize(480, 360).Grow(1).Name("Instructions"),
                                      Buttons({Button(kIdOk, "Close").Default()}),
                                  }));
}

bool CQN_VeskProjectHelpDialog::OnInitDialog()
{
    Bind(view_, Page);
    if (!title_.IsEmpty())
        (void)SetTitle(CQN_WideString::Formatted("Instructions: %s", title_));
    (void)view_.NavigateToFile(page_);
    return true;
}
