#include "cutui/flow/CutMessages.h"

#include "cutui/CutHost.h"
#include "ui/core/MessageBox.h"

CQN_WideString CutErrorText(int code)
{
    switch (code) {
    case 1:
    case 5:
    case 12:
        return CQN_WideString("An error occurred while trying to cut");
    case 2:
        return CQN_WideString("The cutter did not answer.");
    case 3:
        return CQN_WideString("Please load the mat into the Cutting machine");
    case 7:
        return CQN_WideString("The cutter refused the data.");
    case 8:
        return CQN_WideString("The cut could not be prepared.");
    case 9:
        return CQN_WideString("The cutter reported an error.");
    case 10:
        return CQN_WideString("Could not communicate to the cutter.");
    case 11:
        return CQN_WideString(
            "Failed to load the USB driver. Please see the Help file for installing the USB driver");
    case 13:
        return CQN_WideString("Communication error occurred.");
    case 14:
        return CQN_WideString("Paper is jammed");
    case 15:
        return CQN_WideString("There is no paper in the tray");
    case 16:
        return CQN_WideString("Paper is used up");
    case 17:
        return CQN_WideString("Trolley hit the left wall");
    case 20:
        return CQN_WideString("Failed to detect Registration Marks");
    case 22:
        return CQN_WideString("There are no shapes to Cut");
    case 23:
        return CQN_WideString("There are no shapes to Draw");
    case 24:
        return CQN_WideString("There are no shapes to Cut or Draw");
    case 25:
        return CQN_WideString("Too large size for current material. Decrease size or change material size.");
    case 26:
        return CQN_WideString("The driver for the eCraft is not installed");
    case 30:
        return CQN_WideString("Failed to start cut");
    case 0:
    case 6:
    case 18:
    case 19:
        return {};
    default:
        return CQN_WideString("Failed to cut (Error: 1100)");
    }
}

void ShowCutResultCode(CQN_VeskCutHost& host, int driverType, int code, CQN_Dialog* owner)
{
    switch (code) {
    case 0:
        return;
    case 6: {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, owner, MessageBoxStyle::IconInformation, {}, nullptr);
        ShowMessageBox(request, CQN_WideString("Cut Session"),
                       CQN_WideString("Cutting session was cancelled"));
        return;
    }
    case 18:
        host.ShowDeviceNotFound(owner);
        return;
    case 19:
        host.ShowCutterNotFound(driverType, owner);
        return;
    default:
        ShowErrorBoxFormatted(owner, CQN_WideString("Error"), CutErrorText(code));
        return;
    }
}
