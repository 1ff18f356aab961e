#pragma once
/// Runs a device dialog of the registry modally with a script, as the cut
/// flow runs it, for the dialog tests: the script drives the dialog by item
/// id once it shows. Message boxes are answered OK and kept as
/// "caption: text".
#include "cutui/CutUiRegistration.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/RecordingCutHost.h"
#include "devicedialogs/DeviceDialogsRegistration.h"
#include "document/Document.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DialogRun
{
    DialogRun()
    {
        EnsureInterface();
        RegisterCutUi();
        RegisterDeviceDialogs();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.caption.ToUtf8() + ": " + info.text.ToUtf8());
            return kIdOk;
        });
        document.mat_wu = document.mat_hu = 12000;
        (void)document.AddNewPage();
        host.document = &document;
    }
    ~DialogRun()
    {
        ProcessPendingEvents();
        SetMessageBoxResponder({});
    }

    /// The end code of the dialog the request names, or -1 when the registry
    /// made none (or one of another class).
    template <class Dialog>
    int Run(const CQN_VeskDeviceDialogRequest& request, int templateNumber,
            const std::function<void(Dialog&, CQN_DialogDriver&)>& script)
    {
        std::unique_ptr<CQN_Dialog> made = GetDeviceDialogs().Create(request);
        auto* dialog = dynamic_cast<Dialog*>(made.get());
        EXPECT_NE(dialog, nullptr) << request.choice.className;
        if (dialog == nullptr)
            return -1;
        PostToInterfaceThread([&] {
            CQN_DialogDriver d(*dialog);
            script(*dialog, d);
        });
        const int result = dialog->DoModal(templateNumber, nullptr, templateNumber);
        // A dialog that ends as it opens meets its script only now, ended.
        ProcessPendingEvents();
        return result;
    }

    RecordingCutHost host;
    CQN_VeskDocument document;
    std::vector<std::string> boxes;
};
