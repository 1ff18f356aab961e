#pragma once
// The fixture of interface tests: the toolkit runs offscreen, message boxes
// and pop-up menus are answered by the test (by default Cancel and nothing),
// so no test waits for a person.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info);
            return boxAnswer;
        });
        SetPopupMenuResponder([](const CQN_Menu&) { return 0UL; });
        SetExternalOpener([this](const char* address) {
            opened.emplace_back(address);
            return true;
        });
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        SetMessageBoxResponder({});
        SetPopupMenuResponder({});
        SetExternalOpener({});
    }

    /// Runs the dialog modally; the script runs once the run has started.
    int RunModal(CQN_Dialog& dialog, const Layout& layout, std::function<void(CQN_DialogDriver&)> script,
                 CQN_Dialog::ClosedHandler closed = {})
    {
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(driver);
        });
        return dialog.DoModalLayout(layout, nullptr, 1, std::move(closed));
    }

    std::vector<MessageBoxInfo> boxes;
    int boxAnswer = 2;
    std::vector<std::string> opened;
};
