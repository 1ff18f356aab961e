#pragma once
/// "Instructions" (template 4625): the help page a project of the library
/// carries, shown in the program's page viewer once the project entry has
/// unpacked it into a folder of the library's own. A link to a web page
/// opens in the desktop's browser. Built on the caller's stack.

#include "foundation/files/FilePath.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Dialog.h"

class CQN_VeskProjectHelpDialog : public CQN_Dialog
{
public:
    enum Item : int { Page = 4626 };
    static constexpr int kTemplate = 4625;
    static constexpr int kDialogId = 4625;

    /// The project's title names the window; the page is a local file.
    CQN_VeskProjectHelpDialog(const CQN_WideString& projectTitle, const CQN_FilePath& page)
        : title_(projectTitle), page_(page)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;

private:
    CQN_WideString title_;
    CQN_FilePath page_;
    CQN_WebBrowserControl view_;
};
