// Every device dialog lays out without clipped text or overlapping controls,
// as its own class fills it; VARDENO_DIALOG_PICTURES names a folder that
// receives a picture of each.
#include "DeviceDialogsFixture.h"
#include "DialogRun.h"
#include "devicedialogs/scan/IScanDialog.h"
#include "devicedialogs/scan/ScanCutDialog.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "panels/FakePanelHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using DialogLayouts = DeviceDialogTest;

// Each row is created through the registry by its class name, so a class that is not registered,
// or is not a CQN_Dialog, fails inside Run before its script is posted.
TEST_F(DialogLayouts, EveryDialogClassLaysOutCleanlyUnderItsCaption)
{
    DialogRun run;
    const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES");
    // Declared outside the loop because the requests keep only a pointer to the device.
    CQN_VeskDeviceKnkForce knkForce(brand, clock, machine);
    struct Case
    {
        const char* className;
        int templateNumber;
        const char* caption;              // null where none is given
        CQN_VeskDevice* device = nullptr; // the generic plotter's when none
    };
    // Only the last row names a device; the others leave the member at its null default and get
    // the fixture's driver below.
    for (const auto& [className, templateNumber, caption, device] : std::initializer_list<Case>{
             {"CQN_VeskPlotterGenericPrint2CutDialog", 864, "Print and Cut"},
             {"CQN_VeskHpglAutoPrint2CutDialog", 864, "Print and Cut"},
             {"CQN_VeskPazzlesAutoPrint2CutDialog", 860, "Print and Cut (Pazzles Auto Scan)"},
             {"CQN_VeskBlackCatCalibrateDialog", 455, "Calibrate Laser"},
             {"CQN_VeskHpglCalibrateEditDialog", 461, "Calibrate Laser Values"},
             {"CQN_VeskAutoMarkCalibrateEditDialogKaspel", 461, "Calibrate Laser Values"},
             {"CQN_VeskHpglSetOriginDialog", 886, "Set Origin"},
             {"CQN_VeskHpglReplaceToolDialog", 911, "Replace Tool"},
             {"CQN_VeskHpglFirmwareUpdateDialog", 949, nullptr},
             {"CQN_VeskKnkForcePrint2CutDialog", 928, "Print and Cut", &knkForce},
         }) {
        const CQN_VeskDeviceDialogRequest request =
            Request(className, run, device != nullptr ? *device : *driver);
        // Run posts this script and then blocks in DoModal, so the checks see the dialog while it
        // is open.
        const std::string name = className;
        (void)run.Run<CQN_Dialog>(request, templateNumber, [&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
            // Comparing with an empty list prints the findings on failure. EXPECT rather than
            // ASSERT matters here: an early return would skip EndModal and leave DoModal waiting.
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{}) << name;
            if (caption != nullptr) {
                EXPECT_EQ(dialog.GetTitle().ToUtf8String(), caption) << name;
            }
            // The variable may be unset, and a std::string must not be built from null.
            if (pictures != nullptr)
                d.SavePicture(std::string(pictures) + "/" + name + ".png");
            dialog.EndModal(kIdCancel);
        });
    }
}

TEST_F(DialogLayouts, TheScanDialogsLayOutCleanly)
{
    // Only its set-up is used here: the constructor readies the interface before the dialogs are
    // built and answers message boxes.
    DialogRun run;
    panelfixtures::FakePanelHost host;
    const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES");
    CQN_VeskScanCutDialog scanCut(host);
    CQN_VeskDorskIScanDialog iScan(host);
    // The first row spells out the tuple type so that the list's element type can be deduced; the
    // second row converts to it.
    for (const auto& [dialog, number, name] :
         {std::tuple<CQN_Dialog*, int, const char*>{&scanCut, 869, "ScanCut"}, {&iScan, 996, "IScan"}}) {
        // Posted before DoModal, which does not return until the script ends the dialog.
        PostToInterfaceThread([&, dialog = dialog, name = name] {
            CQN_DialogDriver d(*dialog);
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{}) << name;
            if (pictures != nullptr)
                d.SavePicture(std::string(pictures) + "/" + name + ".png");
            dialog->EndModal(kIdCancel);
        });
        (void)dialog->DoModal(number, nullptr, number);
    }
}

} // namespace
