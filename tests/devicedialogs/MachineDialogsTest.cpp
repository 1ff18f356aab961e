// The dialogs that drive a machine for one task, and the print-and-cut
// dialogs of the cutters that find the marks themselves: set origin,
// replace tool, firmware update, the automatic and the Silhouette
// print-and-cut, against simulated machines and fake drivers.
#include "DeviceDialogsFixture.h"
#include "DialogRun.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutui/WindowlessCut.h"
#include "devicedialogs/calibrate/CalibrateEditDialog.h"
#include "devicedialogs/machine/FirmwareUpdateDialog.h"
#include "devicedialogs/machine/OriginToolDialogs.h"
#include "devicedialogs/printcut/AutoPrint2CutDialog.h"
#include "devicedialogs/printcut/Print2CutDialog.h"
#include "devicedialogs/printcut/ScanMarksDialog.h"
#include "devicedialogs/silhouette/SilhouettePrint2CutDialog.h"
#include "drivers/SimulatedGpgl.h"
#include "drivers/SimulatedLineMachines.h"
#include "drivers/brands/DeviceVimmer.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "options/AppOptions.h"
#include "regmarks/MarkSetRegistry.h"
#include "ui/core/Keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>

namespace {

/// The generic plotter's driver, recording the machine operations that its
/// family leaves to the tool-changing and firmware-taking brands.
struct RecordingDriver : CQN_VeskDeviceHpglDialect
{
    using CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect;
    // Notes the flags before passing the call on, so the base class still ends the job as it would
    // without the recording.
    void SendEndOfJob(std::int32_t flags) override
    {
        endFlags.push_back(flags);
        CQN_VeskDeviceHpglDialect::SendEndOfJob(flags);
    }
    // This and the two tool overrides below only write text and send nothing on. They share one
    // list, so a test can check the order between them as well as the values, as in "holder 1"
    // before "up 2000,0".
    void SelectToolHolder(std::int32_t side) override { calls.push_back("holder " + std::to_string(side)); }
    void MoveToolUp(std::int32_t x, std::int32_t y) override
    {
        calls.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void LowerTool() override { calls.push_back("lower"); }
    // The ending of the path decides alone and no file is opened, so the tests can name files that
    // do not exist on disk.
    bool SendFileToMachine(const std::string& path) override { return path.ends_with(".bin"); }
    bool CheckMachineReady() override
    {
        // The firmware dialog changes the model's line settings for the transfer and puts them
        // back afterwards. A copy taken here, in the middle of the update, is how a test gets to
        // see the changed values.
        commDuringTransfer = Model()->comm;
        return transferWorks;
    }
    // One entry for each end of job, in order. Tests compare the whole list, so an extra end of
    // job fails them, and an empty list proves that none was sent.
    std::vector<std::int32_t> endFlags;
    std::vector<std::string> calls;
    // False at first, so an update fails until the test turns this on.
    bool transferWorks = false;
    CQN_CommSettings commDuringTransfer;
};

// Shares one dialog runner and one recording driver among the steps of a test. The driver is built
// on the fixture's own brand, so what a test sets on brand.model is what the driver and its
// dialogs work with.
class MachineDialogs : public DeviceDialogTest
{
protected:
    // The brand, clock and machine handed to the driver belong to the base class, which is
    // constructed before the members here.
    MachineDialogs() : recording(*FindHpglDialect(DriverKind::PlotterGeneric), brand, clock, machine) {}

    /// Answers the next modal window that opens with the button.
    static void AnswerNextWindow(int button)
    {
        // Call this before the click that opens the window: the click does not return while the
        // window is modal, so the answer has to be queued already and runs from the window's own
        // event loop. The button is captured by value because this function has returned by then.
        // With no modal window open at that moment, nothing is clicked.
        PostToInterfaceThread([button] {
            if (CQN_Dialog* window = GetActiveModalDialog())
                CQN_DialogDriver(*window).Click(button);
        });
    }

    /// A model of the shipped catalogue, with the mark sets the print-and-cut
    /// dialogs list registered; null when the catalogue has no such model.
    CQN_VeskCutter* CatalogueModel(const char* brandName, const char* modelName)
    {
        RegisterMarkSets();
        // The list is loaded on the first call and kept in the fixture, so a test that asks for
        // several models loads it once.
        if (!catalogue) {
            catalogue = std::make_unique<CQN_VeskCutterList>(kCatalogueList);
            catalogue->PopulateCatalogue(0);
        }
        return ChooseCatalogueModel(*catalogue, brandName, modelName);
    }

    /// Runs the Silhouette print-and-cut dialog for the model on a CAMEO 4
    /// driver, the machine answering as the plotter does; the button it
    /// ended with.
    int RunSilhouettePanel(
        CQN_VeskCutter& model,
        const std::function<void(CQN_VeskSilhouettePrint2CutSpDialog&, CQN_DialogDriver&)>& script)
    {
        // The simulated plotter and the driver are locals, which is enough because the dialog runs
        // to its end inside this call.
        SimulatedGpgl gpgl;
        AnswerAsGpgl(machine, gpgl);
        CQN_VeskDeviceSilhouette driver(*FindSilhouetteRow(DriverKind::SilhouetteCameo4), model, clock,
                                        machine);
        CQN_VeskDeviceDialogRequest request = Request("CQN_VeskSilhouettePrint2CutSpDialog", run, driver);
        // Dialog and driver have to speak of the same model, so the request gets the one the
        // driver was just built on.
        request.brand = &model;
        return run.Run<CQN_VeskSilhouettePrint2CutSpDialog>(
            request, CQN_VeskSilhouettePrint2CutSpDialog::kTemplate, script);
    }

    DialogRun run;
    RecordingDriver recording;
    // Stays null until CatalogueModel is first called; tests on the plain brand do without it.
    std::unique_ptr<CQN_VeskCutterList> catalogue;
};

using Origin = CQN_VeskHpglSetOriginDialog;
using Tool = CQN_VeskHpglReplaceToolDialog;

// OK moves the head by the pointer's offset and ends the job with flags that depend on the brand
// number. With an offset of 100 and 40, a head left at 1016, 2032 ends at 916, 2072: the offset is
// subtracted in x but added in y.
TEST_F(MachineDialogs, SetOriginEndsTheJobByTypeAfterTheLaserPointersOffset)
{
    brand.model->origin_by_laser = true;
    brand.model->lx = 100;
    brand.model->ly = 40;
    struct Case
    {
        std::uint32_t type;
        std::int32_t flags;
    };
    // Brand numbers 60 and 62 end the job with 0, while 50 ends it with 512.
    for (const auto& [type, flags] : std::initializer_list<Case>{{60, 0}, {62, 0}, {50, 512}}) {
        brand.SetBrandNumber(type);
        // The same driver serves the three cases. Without this the second one would compare {0, 0}
        // with {0}.
        recording.endFlags.clear();
        const int result = run.Run<Origin>(Request("CQN_VeskHpglSetOriginDialog", run, recording),
                                           Origin::kTemplate, [this](Origin&, CQN_DialogDriver& d) {
                                               // Places the head directly, in place of a user
                                               // jogging it there. The offset is applied only after
                                               // this, by the click on OK.
                                               recording.MoveHeadTo(1016, 2032);
                                               d.Click(kIdOk);
                                           });
        EXPECT_EQ(result, kIdOk) << type;
        EXPECT_EQ(recording.posX, 1016 - 100) << "the blade goes where the pointer was";
        EXPECT_EQ(recording.posY, 2032 + 40);
        EXPECT_EQ(recording.endFlags, std::vector<std::int32_t>{flags}) << type;
        // Unlike the print-and-cut dialogs, which may hand the open connection on to the cut, this
        // one leaves the driver disconnected.
        EXPECT_FALSE(recording.connected);
    }
}

// The readout converts steps at 1016 to the inch, which is 40 to the millimetre. The x of 1016
// therefore reads 1.00 inch, 25.40 mm or 2.54 cm, with two decimals in each unit.
TEST_F(MachineDialogs, SetOriginReadsThePositionInTheDocumentsUnit)
{
    struct Case
    {
        DocumentUnit unit;
        const char* text;
    };
    for (const auto& [unit, text] : std::initializer_list<Case>{{DocumentUnit::Inch, "1.00 inch"},
                                                                {DocumentUnit::Millimetre, "25.40 mm"},
                                                                {DocumentUnit::Centimetre, "2.54 cm"}}) {
        // The unit is set before the dialog is opened, so each case gets a new dialog that starts
        // out in its own unit.
        run.document.units = unit;
        (void)run.Run<Origin>(Request("CQN_VeskHpglSetOriginDialog", run, recording), Origin::kTemplate,
                              [text](Origin& dialog, CQN_DialogDriver& d) {
                                  // Reports a position to the dialog straight away, so no jog has
                                  // to run on the machine. The y of 2032 is twice the x, so a
                                  // readout that mixed up the axes would show the wrong number.
                                  dialog.OnJogPosition(1016, 2032, kJogRight);
                                  EXPECT_EQ(d.Text(Origin::ReadoutX).ToUtf8(), text);
                                  d.Click(kIdCancel);
                              });
    }
}

TEST_F(MachineDialogs, WithoutAMachineReturnDoesNotSetTheOrigin)
{
    machine.present = false;
    const int result = run.Run<Origin>(Request("CQN_VeskHpglSetOriginDialog", run, recording),
                                       Origin::kTemplate, [this](Origin& dialog, CQN_DialogDriver& d) {
                                           // The missing machine has been reported by the time the
                                           // script starts, and just once.
                                           EXPECT_EQ(run.host.notFound, 1);
                                           EXPECT_FALSE(d.IsEnabled(kIdOk));
                                           // The key goes to the dialog itself and not through the
                                           // OK button, so the disabled button alone does not stop
                                           // it: the key handler has to refuse as well.
                                           dialog.OnKeyDown({kKeyReturn, 0, false});
                                           // Ending a dialog may take effect only when events are
                                           // handled. Running them first makes the check below see
                                           // an ending that the key might have queued.
                                           ProcessPendingEvents();
                                           EXPECT_TRUE(dialog.IsRunningModally()) << "Return is ignored";
                                           d.Click(kIdCancel);
                                       });
    EXPECT_EQ(result, kIdCancel);
    // With no end of job sent, the origin was left alone.
    EXPECT_TRUE(recording.endFlags.empty());
}

// The dialog works in two steps on one button. Opening it selects the holder and lifts the tool,
// the first click lowers the new tool and the second click closes the dialog.
TEST_F(MachineDialogs, ReplaceToolLiftsTheModelsHolderThenLowersTheNewTool)
{
    brand.model->current_tool_holder = 1;
    const int result =
        run.Run<Tool>(Request("CQN_VeskHpglReplaceToolDialog", run, recording), Tool::kTemplate,
                      [this](Tool& dialog, CQN_DialogDriver& d) {
                          // Both calls were made while the dialog opened, before any click. The
                          // holder comes first, taken from current_tool_holder, so the lift that
                          // follows applies to that holder.
                          EXPECT_EQ(recording.calls, (std::vector<std::string>{"holder 1", "up 2000,0"}));
                          EXPECT_EQ(d.Text(kIdOk).ToUtf8(), "Next");
                          d.Click(kIdOk);
                          // The first click changes the step and the button's text but leaves the
                          // dialog open.
                          EXPECT_EQ(dialog.GetStep(), Tool::Insert);
                          EXPECT_EQ(recording.calls.back(), "lower");
                          EXPECT_EQ(d.Text(kIdOk).ToUtf8(), "OK");
                          d.Click(kIdOk);
                      });
    EXPECT_EQ(result, kIdOk);
    // The job ends once, with flag 1, and only when the dialog is confirmed.
    EXPECT_EQ(recording.endFlags, std::vector<std::int32_t>{1});
    EXPECT_FALSE(recording.connected);
}

TEST_F(MachineDialogs, AFailedFirmwareUpdateKeepsTheFileAndRestoresTheLine)
{
    using F = CQN_VeskHpglFirmwareUpdateDialog;
    // Both values differ from those the transfer uses, so the test can tell a change from a
    // restore: the timeout goes from 500 to 10 and back, the handshake from 0x5 to 0x1 and back.
    brand.model->comm.readTotalTimeout = 500;
    brand.model->comm.handshake = 0x4 | 0x1;
    const int result = run.Run<F>(Request("CQN_VeskHpglFirmwareUpdateDialog", run, recording), F::kTemplate,
                                  [this](F& dialog, CQN_DialogDriver& d) {
                                      // The driver turns down a path that does not end in ".bin".
                                      // A refused file leaves the name empty and Update disabled,
                                      // as if nothing had been chosen.
                                      EXPECT_FALSE(dialog.TakeFile(CQN_FilePath("/firmware/update.txt")));
                                      EXPECT_FALSE(d.IsEnabled(F::Update));
                                      EXPECT_EQ(d.Text(F::FileName).ToUtf8(), "");
                                      ASSERT_TRUE(dialog.TakeFile(CQN_FilePath("/firmware/update.bin")));
                                      // The folder is dropped and only the file's own name is
                                      // shown.
                                      EXPECT_EQ(d.Text(F::FileName).ToUtf8(), "update.bin");
                                      // transferWorks is still false here, so this try fails with
                                      // a message box and the dialog stays open.
                                      d.Click(F::Update);
                                      EXPECT_EQ(run.boxes.back(), "Error: Update has failed");
                                      EXPECT_TRUE(d.IsEnabled(F::Update)) << "the file stays for another try";
                                      // The second try needs no new TakeFile, as the dialog still
                                      // holds the file. Its success ends the dialog without a
                                      // further click.
                                      recording.transferWorks = true;
                                      d.Click(F::Update);
                                  });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(run.boxes.back(), "OK: Update is complete");
    // The driver takes a new copy at each try, so these are the settings of the last, successful
    // one.
    EXPECT_EQ(recording.commDuringTransfer.readTotalTimeout, 10u);
    // Of the two bits set before, 0x4 is dropped for the transfer and 0x1 stays.
    EXPECT_EQ(recording.commDuringTransfer.handshake, 0x1u);
    EXPECT_EQ(brand.model->comm.readTotalTimeout, 500u);
    EXPECT_EQ(brand.model->comm.handshake, 0x5u);
}

// A long firmware name shows whole, version and extension included, inside
// the dialog as the user sees it: nothing of it is cut off at the edge.
TEST_F(MachineDialogs, ALongFirmwareFileNameShowsWholeInTheDialog)
{
    using F = CQN_VeskHpglFirmwareUpdateDialog;
    // The name has no space where a line could break, which makes it harder to fit than a long
    // text of several words.
    const std::string name =
        "a_very_long_firmware_file_name_for_the_skycut_cutter_version_2_0_17_release_candidate.bin";
    (void)run.Run<F>(Request("CQN_VeskHpglFirmwareUpdateDialog", run, recording), F::kTemplate,
                     [&](F& dialog, CQN_DialogDriver& d) {
                         ASSERT_TRUE(dialog.TakeFile(CQN_FilePath("/firmware/" + name)));
                         EXPECT_EQ(d.Text(F::FileName).ToUtf8(), name);
                         // The layout is checked after the file is taken, since the name field is
                         // empty until then. An empty list means that no control was found out of
                         // place.
                         EXPECT_EQ(d.CheckLayoutAsItStands(), std::vector<std::string>{});
                         EXPECT_EQ(d.CheckFitsWorkArea(), std::vector<std::string>{});
                         d.Click(kIdCancel);
                     });
}

TEST_F(MachineDialogs, AVimmerScanIsRetriedUntilTheMachineFindsTheMarks)
{
    using A = CQN_VeskHpglAutoPrint2CutDialog;
    // The test keeps its own share of the simulated machine after handing it over, so it can
    // change the reply between two scans while the dialog stays open.
    auto vimmer = std::make_shared<SimulatedVimmer>();
    vimmer->seekReply = "Error\n";
    AnswerAsVimmer(machine, vimmer);
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    marks.SetScanFlag(0, false); // the machine scans on its own
    CQN_VeskDeviceDialogRequest request = Request("CQN_VeskHpglAutoPrint2CutDialog", run, driver);
    const int result = run.Run<A>(request, 864, [&](A& dialog, CQN_DialogDriver& d) {
        EXPECT_EQ(dialog.GetPage(), A::Scan) << "the machine scans on its own: no intro";
        EXPECT_EQ(d.Text(A::Next).ToUtf8(), "Start Scan");
        // Queued before the click, because the click opens the scan window and comes back only
        // when that window has closed.
        AnswerNextWindow(CQN_VeskProgressScanMarksDialog::Ok);
        d.Click(A::Next);
        EXPECT_EQ(run.boxes,
                  std::vector<std::string>{"Error: Scan Failure. Registration Marks could not be detected."});
        // A failed scan leaves the dialog on the same page, where the same button starts another
        // scan.
        EXPECT_EQ(dialog.GetPage(), A::Scan);
        // The number after the leading 0 is the one the test follows: 1.5 has to arrive as shiftX
        // in the driver's measured correction.
        vimmer->seekReply = "SEEK:0,1.5,-2.0,0.25,1.001,0.999\n";
        AnswerNextWindow(CQN_VeskProgressScanMarksDialog::Ok);
        d.Click(A::Next);
        EXPECT_TRUE(dialog.MarksRead());
        EXPECT_EQ(dialog.GetPage(), A::Done);
        EXPECT_EQ(d.Text(A::Next).ToUtf8(), "Cut");
        d.Click(A::Next);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_DOUBLE_EQ(driver.measured.correction.shiftX, 1.5);
    // The only box is the one from the first scan; the successful one raised none.
    EXPECT_EQ(run.boxes.size(), 1u);
}

// A model whose automatic-start setting is above 1 skips the intro: the
// dialog connects and starts the scan as it opens. Here the machine finds
// the marks and the model wants no confirmation, so the dialog ends with
// the reading before the user has pressed anything.
TEST_F(MachineDialogs, AnAutomaticStartModelConnectsAndScansAsTheDialogOpens)
{
    using A = CQN_VeskHpglAutoPrint2CutDialog;
    struct Case
    {
        std::int32_t autoStart;
        int page;
        int result;
    };
    // The two values pin the limit from both sides. With 1 the dialog waits on the intro and the
    // script has to cancel it; with 2 it scans at once and ends with OK by itself.
    for (const auto& [autoStart, page, result] :
         std::initializer_list<Case>{{1, A::Intro, kIdCancel}, {2, A::Scan, kIdOk}}) {
        // The simulated machine and the driver are new for each case, so a correction measured in
        // one cannot show up in the other.
        auto vimmer = std::make_shared<SimulatedVimmer>();
        vimmer->seekReply = "SEEK:0,1.5,-2.0,0.25,1.001,0.999\n";
        AnswerAsVimmer(machine, vimmer);
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        marks.SetScanFlag(0, true);       // the program moves the sensor: the dialog has an intro
        brand.model->mark_read_flags = 1; // no confirmation window
        brand.model->auto_start = autoStart;
        bool marksRead = false;
        const int ended = run.Run<A>(Request("CQN_VeskHpglAutoPrint2CutDialog", run, driver), 864,
                                     [&](A& dialog, CQN_DialogDriver&) {
                                         EXPECT_EQ(dialog.GetPage(), page) << autoStart;
                                         // Copied out while the dialog still exists, as the check
                                         // comes after the run.
                                         marksRead = dialog.MarksRead();
                                         // In the automatic case the dialog has already ended with
                                         // OK when the script gets here. Ending it again could
                                         // replace that result, so only a dialog still running is
                                         // cancelled.
                                         if (dialog.IsRunningModally())
                                             dialog.EndModal(kIdCancel);
                                     });
        EXPECT_EQ(ended, result) << autoStart;
        EXPECT_EQ(marksRead, autoStart > 1);
        EXPECT_DOUBLE_EQ(driver.measured.correction.shiftX, autoStart > 1 ? 1.5 : 0) << autoStart;
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    }
}

// The scan page's hint names how the machine finds the first mark: from
// the bottom-left mark ("_bl", mark sensor kind 2), by itself ("_mach", the
// program moves nothing) and the Vimmer machines' own words ("_vimmer").
TEST_F(MachineDialogs, TheScanPageHintFollowsTheSensorTheScanAndTheBrand)
{
    using A = CQN_VeskHpglAutoPrint2CutDialog;
    struct Case
    {
        int sensorKind;
        bool programDriven;
        std::uint32_t brandNumber;
        const char* page;
    };
    // The name is put together from independent parts, in a fixed order: "scan", then "_bl" for
    // sensor kind 2, "_mach" when the program does not drive the scan, and "_vimmer" for brand
    // number 65. Kind 2, not driven, brand 65 gives all three: scan_bl_mach_vimmer.html.
    for (const auto& [sensorKind, programDriven, brandNumber, page] : std::initializer_list<Case>{
             {2, false, 50, "scan_bl_mach.html"},
             {2, true, 50, "scan_bl.html"},
             {2, false, 65, "scan_bl_mach_vimmer.html"},
             {3, false, 50, "scan_mach.html"},
             {0, true, 65, "scan_vimmer.html"},
         }) {
        brand.markSensorKind = sensorKind;
        brand.SetBrandNumber(brandNumber);
        marks.SetScanFlag(0, programDriven);
        std::string shown;
        (void)run.Run<A>(Request("CQN_VeskHpglAutoPrint2CutDialog", run, recording), 864,
                         [&](A& dialog, CQN_DialogDriver& d) {
                             // The cases driven by the program open on the intro and need one
                             // click to reach the scan page. The others are on it from the start,
                             // where a click would begin a scan.
                             if (dialog.GetPage() == A::Intro)
                                 d.Click(A::Next);
                             EXPECT_EQ(dialog.GetPage(), A::Scan);
                             shown = dialog.HintPages().Shown().GetPathUtf8();
                             dialog.EndModal(kIdCancel);
                         });
        // Only the end of the path is compared, so the place of the resource folder does not
        // matter. The folder in front of the page name makes the match cover the whole name.
        EXPECT_TRUE(shown.ends_with(std::string("hpgl/PrintCutAuto/") + page)) << shown;
    }
}

// "Calibrate Laser..." is offered only where the model's second feature
// word asks for it (0x40): a sensor-read machine without a laser would
// otherwise open the laser calibration.
TEST_F(MachineDialogs, TheAutomaticDialogOffersCalibrationOnlyWhereTheModelAsks)
{
    using A = CQN_VeskHpglAutoPrint2CutDialog;
    marks.SetScanFlag(0, false);
    for (const bool asked : {false, true}) {
        brand.model->feature_flags_b = asked ? FeaturesB(FeatureB::LaserCalibration) : FeaturesB();
        // Starts as the opposite of what is expected, so the check below also fails if the script
        // did not run.
        bool shown = !asked;
        (void)run.Run<A>(Request("CQN_VeskHpglAutoPrint2CutDialog", run, recording), 864,
                         [&](A& dialog, CQN_DialogDriver& d) {
                             shown = d.IsShown(A::Calibrate);
                             dialog.EndModal(kIdCancel);
                         });
        EXPECT_EQ(shown, asked) << "the model asks: " << asked;
    }
}

TEST_F(MachineDialogs, TheMarkScanWindowWaitsForTheUser)
{
    // The window is used on its own here, without the dialog that normally opens it, and lives
    // until DoModal has returned, so the queued function may hold a reference to it.
    CQN_VeskProgressScanMarksDialog window(recording, marks);
    PostToInterfaceThread([&window] {
        // Twenty rounds of event handling give the window ample chance to close on an event of its
        // own before the check.
        for (int i = 0; i < 20; ++i)
            ProcessPendingEvents();
        EXPECT_TRUE(window.IsRunningModally()) << "the window never ends by itself";
        CQN_DialogDriver(window).Click(CQN_VeskProgressScanMarksDialog::Cancel);
    });
    EXPECT_EQ(window.DoModal(CQN_VeskProgressScanMarksDialog::kTemplate, nullptr, 0), kIdCancel);
}

// The request names the DORSK class, but the dialog is handled through the automatic dialog's type
// and has the same pages and buttons. Here the scan page's button confirms the dialog at once: no
// scan window is answered and no marks are read by the program.
TEST_F(MachineDialogs, ADorskPrintAndCutConfirmedOnTheScanPageLetsTheMachineReadTheMarks)
{
    using A = CQN_VeskHpglAutoPrint2CutDialog;
    const int result = run.Run<A>(Request("CQN_VeskDorskAutoPrint2CutDialog", run, recording), 864,
                                  [](A& dialog, CQN_DialogDriver& d) {
                                      EXPECT_FALSE(d.IsShown(A::Calibrate));
                                      d.Click(A::Next);
                                      EXPECT_EQ(dialog.GetPage(), A::Scan);
                                      EXPECT_EQ(d.Text(A::Next).ToUtf8(), "Scan+Cut");
                                      d.Click(A::Next);
                                  });
    // This ending has its own value, distinct from kIdOk, by which the caller can tell it from a
    // dialog that has read the marks itself.
    EXPECT_EQ(result, 1451);
    EXPECT_TRUE(recording.endFlags.empty()) << "the connection stays for the cut";
}

// The dialog picks the search mode from what happened before: the first search uses kModeFirst, a
// repeat with the head unmoved kModeAgain, and a search after a jog kModeAfterJog.
TEST_F(MachineDialogs, SilhouetteSearchesFollowTheUsersJogs)
{
    using S = CQN_VeskSilhouettePrint2CutSpDialog;
    SimulatedGpgl gpgl;
    // The search fails until this is turned on, which keeps the dialog open for the repeats.
    gpgl.marksFound = false;
    AnswerAsGpgl(machine, gpgl);
    CQN_VeskDeviceSilhouette driver(*FindSilhouetteRow(DriverKind::Silhouette), brand, clock, machine);
    const int result =
        run.Run<S>(Request("CQN_VeskSilhouettePrint2CutSpDialog", run, driver), S::kTemplate,
                   [&](S& dialog, CQN_DialogDriver& d) {
                       d.Click(S::Detect);
                       EXPECT_EQ(dialog.LastMode(), S::kModeFirst);
                       EXPECT_EQ(d.Text(S::Status).ToUtf8(), "Marks not detected");
                       EXPECT_EQ(run.boxes.back(), "Error: Failed to detect Registration Marks");
                       d.Click(S::Detect);
                       EXPECT_EQ(dialog.LastMode(), S::kModeAgain);
                       // A jog from the keys: one continuous move, stopped by the release.
                       dialog.OnKeyDown({kKeyLeft, 0, false});
                       // The last value marks a key repeat. A held key sends many of these, and
                       // none may start another jog, so the count below stays at 1.
                       dialog.OnKeyDown({kKeyLeft, 0, true});
                       dialog.OnKeyUp({kKeyLeft, 0, false});
                       EXPECT_EQ(driver.JogCount(), 1);
                       gpgl.marksFound = true;
                       d.Click(S::Detect);
                       EXPECT_EQ(dialog.LastMode(), S::kModeAfterJog);
                       EXPECT_TRUE(dialog.MarksFound());
                       // Once the marks are found the same button starts the cut, so a separate
                       // button appears for searching again.
                       EXPECT_EQ(d.Text(S::Detect).ToUtf8(), "Cut");
                       EXPECT_TRUE(d.IsShown(S::DetectAgain));
                       d.Click(S::Detect);
                   });
    EXPECT_EQ(result, kIdOk);
}

// The material panel of the print-and-cut dialogs shows the groups the
// model's feature word names. A DORSK Corvane II (0x17ee717b) chooses its
// blade, quality, blade offset and overcut from lists; a Black Cat Cougar
// (0x160ebd7f) types blade offset and overcut. The holder's blade is shown
// but fixed; the lists hold the model's entries (quality family F5: five,
// blade offsets eight, overcuts thirteen).
TEST_F(MachineDialogs, ThePrintAndCutPanelShowsTheGroupsOfTheModel)
{
    using M = MaterialItem;
    // The driver finds controls by number, and the material items are an enum class, so they need
    // an explicit conversion.
    const auto id = [](M item) { return static_cast<int>(item); };
    struct Case
    {
        const char* brand;
        const char* model;
        const char* className;
        bool lists;
    };
    for (const auto& [brandName, modelName, className, lists] : std::initializer_list<Case>{
             {"DORSK", "Corvane II", "CQN_VeskPlotterGenericPrint2CutDialog", true},
             {"DORSK", "Corvane II", "CQN_VeskHpglAutoPrint2CutDialog", true},
             {"blackcat", "Cougar", "CQN_VeskPlotterGenericPrint2CutDialog", false},
         }) {
        CQN_VeskCutter* model = CatalogueModel(brandName, modelName);
        ASSERT_NE(model, nullptr) << modelName;
        // The fixture's recording driver is bound to the plain test brand, so the catalogue model
        // gets a driver of its own.
        CQN_VeskDeviceHpglDialect device(*FindHpglDialect(DriverKind::PlotterGeneric), *model, clock,
                                         machine);
        CQN_VeskDeviceDialogRequest request = Request(className, run, device);
        request.brand = model;
        const std::string where = std::string(modelName) + " " + className;
        (void)run.Run<CQN_Dialog>(request, 864, [&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
            for (const M shown :
                 {M::HolderLabel, M::HolderList, M::MultiCutList, M::SpeedLabel, M::SpeedSlider,
                  M::ForceLabel, M::ForceSlider, M::BladeOffsetLabel, M::OvercutLabel})
                EXPECT_TRUE(d.IsShown(id(shown))) << where << " " << id(shown);
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{}) << where;
            // Shown but disabled: the holder cannot be changed from this panel, though the blade
            // in it is still named.
            EXPECT_FALSE(d.IsEnabled(id(M::HolderList))) << where;
            EXPECT_FALSE(d.Text(id(M::HolderList)).IsEmpty()) << where << ": the holder's blade is named";
            // From here on the lists and the edit fields exclude each other: a model shows either
            // the list or the field for blade offset and overcut, and quality only as a list.
            EXPECT_EQ(d.IsShown(id(M::QualityList)), lists) << where;
            EXPECT_EQ(d.IsShown(id(M::BladeOffsetList)), lists) << where;
            EXPECT_EQ(d.IsShown(id(M::OvercutList)), lists) << where;
            EXPECT_EQ(d.IsShown(id(M::BladeOffsetEdit)), !lists) << where;
            EXPECT_EQ(d.IsShown(id(M::OvercutEdit)), !lists) << where;
            if (lists) {
                for (const auto& [list, last] :
                     {std::pair{M::QualityList, 4}, std::pair{M::BladeOffsetList, 7},
                      std::pair{M::OvercutList, 12}}) {
                    // Choosing the last index succeeds and the one after it fails, which fixes the
                    // length of the list: index 4 works and 5 does not, so there are five
                    // qualities.
                    EXPECT_TRUE(d.Choose(id(list), last)) << id(list);
                    EXPECT_FALSE(d.Choose(id(list), last + 1)) << id(list);
                }
                // The loop above left the last entry of each list selected, so these three texts
                // are those last entries.
                EXPECT_EQ(d.Text(id(M::QualityList)).ToUtf8(), "Draft");
                EXPECT_EQ(d.Text(id(M::BladeOffsetList)).ToUtf8(), "1.0");
                EXPECT_EQ(d.Text(id(M::OvercutList)).ToUtf8(), "3.0");
            }
            dialog.EndModal(kIdCancel);
        });
    }
}

// The Silhouette dialog sets its panel up as the HPGL one does, with the
// blade depth besides: the CAMEO 4 (0x561a297b, B 0x1340) passes, overcut as
// a length and the blade depth, as its cut settings show them.
TEST_F(MachineDialogs, TheSilhouettePrintAndCutPanelShowsBladeDepthPassesAndOvercut)
{
    using M = MaterialItem;
    using S = CQN_VeskSilhouettePrint2CutSpDialog;
    const auto id = [](M item) { return static_cast<int>(item); };
    CQN_VeskCutter* cameo = CatalogueModel("Silhouette CAMEO 4", "CAMEO 4");
    ASSERT_NE(cameo, nullptr);
    // The script ends with Cancel, so the run gives back kIdCancel.
    const int result = RunSilhouettePanel(*cameo, [&](S&, CQN_DialogDriver& d) {
        for (const M shown : {M::BladeDepthLabel, M::BladeDepthList, M::MultiCutLabel, M::MultiCutList,
                              M::OvercutLabel, M::OvercutEdit})
            EXPECT_TRUE(d.IsShown(id(shown))) << id(shown);
        EXPECT_FALSE(d.IsShown(id(M::QualityList)));
        EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{});
        EXPECT_EQ(d.Text(id(M::MultiCutList)).ToUtf8(), "Off");
        // The first entry of the depth list reads "1", so index and depth differ by one there.
        EXPECT_TRUE(d.Choose(id(M::BladeDepthList), 0));
        EXPECT_EQ(d.Text(id(M::BladeDepthList)).ToUtf8(), "1");
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

// Dialog 556 carries the panel's preset buttons (1370, 1138), the blade
// preset buttons (1372, 1139), the other-lines list (1362) and "Prompt for
// pen color change" (2221). With the holder group (A 0x10, the CAMEO 4) the
// holder and the other-lines list are shown but fixed, the list holding the
// three choices of a cut line; the pen prompt belongs to pen lines only, and
// the blade preset buttons to models that keep the user's own presets. A
// model without the group (the plain test brand) shows only the preset buttons.
TEST_F(MachineDialogs, TheSilhouettePrintAndCutPanelHasThePresetButtonsAndTheHoldersFixedLineChoice)
{
    using M = MaterialItem;
    using S = CQN_VeskSilhouettePrint2CutSpDialog;
    const auto id = [](M item) { return static_cast<int>(item); };
    CQN_VeskCutter* cameo = CatalogueModel("Silhouette CAMEO 4", "CAMEO 4");
    ASSERT_NE(cameo, nullptr);
    (void)cameo->LoadPresets(std::string(), false); // the built-in presets, as the cut loads them
    // The same script runs for a model with the holder group and one without. The flag beside the
    // model says which set of controls to expect.
    for (const auto& [model, holder] : {std::pair<CQN_VeskCutter*, bool>{cameo, true}, {&brand, false}}) {
        const std::string where = holder ? "CAMEO 4" : "test brand";
        const int result = RunSilhouettePanel(*model, [&](S&, CQN_DialogDriver& d) {
            EXPECT_TRUE(d.IsShown(id(M::AddPreset))) << where;
            EXPECT_TRUE(d.IsEnabled(id(M::AddPreset))) << where;
            // With the material section (A 0x40) Delete is for the user's own
            // presets: the CAMEO 4 starts on a built-in one.
            EXPECT_EQ(d.IsShown(id(M::DeletePreset)), !holder) << where;
            for (const M fixed : {M::HolderList, M::LineActionList}) {
                EXPECT_EQ(d.IsShown(id(fixed)), holder) << where << " " << id(fixed);
                // The enabled state counts only for the model with the group; without it the
                // controls are hidden and this check passes whatever their state.
                EXPECT_FALSE(holder && d.IsEnabled(id(fixed))) << where << " " << id(fixed);
            }
            // Neither model keeps blade presets of the user's own.
            EXPECT_FALSE(d.IsShown(id(M::AddBladePreset))) << where;
            EXPECT_FALSE(d.IsShown(id(M::DeleteBladePreset))) << where;
            EXPECT_FALSE(d.IsShown(id(M::PromptPenColor))) << where;
            if (holder) {
                EXPECT_EQ(d.Text(id(M::LineActionList)).ToUtf8(), "Cut cut lines");
            }
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{}) << where;
            d.Click(kIdCancel);
        });
        EXPECT_EQ(result, kIdCancel) << where;
    }
}

TEST_F(MachineDialogs, CancellingTheSilhouetteMarkDialogParksACameo4)
{
    // Cancel parks the head: a move to 0,0 and the CAMEO 4 trailer.
    using S = CQN_VeskSilhouettePrint2CutSpDialog;
    SimulatedGpgl gpgl;
    AnswerAsGpgl(machine, gpgl);
    CQN_VeskDeviceSilhouette driver(*FindSilhouetteRow(DriverKind::SilhouetteCameo4), brand, clock, machine);
    const int result = run.Run<S>(Request("CQN_VeskSilhouettePrint2CutSpDialog", run, driver), S::kTemplate,
                                  [&](S&, CQN_DialogDriver& d) {
                                      // Drops what was sent while the dialog opened, so the
                                      // commands found below come from the Cancel.
                                      machine.received.clear();
                                      d.Click(kIdCancel);
                                  });
    EXPECT_EQ(result, kIdCancel);
    // The byte 0x03 ends each command. The literal is split before "FN0" because a hex escape
    // takes in every hex digit that follows: "\x03FN0" would be read as the escape \x03F and an N.
    EXPECT_NE(machine.received.find(std::string("L0\x03M0,0\x03\x03J0\x03"
                                                "FN0\x03TB50,0\x03")),
              std::string::npos)
        << ShownBytes(machine.received);
}

TEST(DeviceHintPages, TellTheStepsTheModifierKeysGive)
{
    // The pad and the arrow keys move 50 steps plain, 300 with Shift, 10
    // with Ctrl and 2 with Ctrl+Shift: every page that names a modifier
    // says so.
    namespace fs = std::filesystem;
    // The keys are exactly the three names the pattern below can capture, so looking one up with
    // at() cannot throw.
    const std::map<std::string, std::string> told{
        {"Shift", "larger"}, {"Ctrl", "smaller"}, {"Ctrl+Shift", "smallest"}};
    // The first group is the key, the second the word after "for" or "for the". "Ctrl+Shift for
    // the smallest" is taken as one match from its start, so its "Shift" is not checked a second
    // time as the plain Shift key.
    const std::regex pairing(R"((Ctrl\+Shift|Shift|Ctrl) for (?:the )?(\w+))");
    int pairings = 0;
    // The environment has to name the resource folder before the test starts. Subfolders are
    // searched as well.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(
             fs::path(std::getenv("VARDENO_RESOURCES")) / "devicedialogs/Hints")) {
        if (entry.path().extension() != ".html")
            continue;
        std::ifstream in(entry.path());
        // The page is read into a named string because the regex iterators point into it. The
        // extra parentheses around the first argument keep the line from being parsed as a
        // function declaration.
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(page.begin(), page.end(), pairing); it != std::sregex_iterator();
             ++it) {
            ++pairings;
            EXPECT_EQ((*it)[2].str(), told.at((*it)[1].str())) << entry.path() << ": " << it->str();
        }
    }
    // If the pages were reworded so that the pattern matched nothing, the loop would compare
    // nothing and pass; this check catches that.
    EXPECT_GT(pairings, 0) << "no page names the modifier keys";
}

TEST_F(MachineDialogs, SilhouetteDialogsShowTheirHintPageByItsOwnNameInEveryLanguage)
{
    // Both pages of every folder exist; the user's language is German.
    namespace fs = std::filesystem;
    const fs::path resources = fs::path(std::getenv("TMPDIR")) / "hint-resources";
    // The pages go into a temporary resource folder, written by the test itself, so the result
    // does not depend on which translations the real resources hold.
    for (const char* folder : {"silhouette/PrintCut", "silhouette/CalibrateEdit", "hpgl/CalibrateEdit"}) {
        const fs::path dir = resources / "devicedialogs/Hints" / folder;
        fs::create_directories(dir);
        for (const char* page : {"intro.html", "intro_DE.html"})
            std::ofstream(dir / page) << "<p>" << page << "</p>";
    }
    // Copied into a string, since the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string previousResources = std::getenv("VARDENO_RESOURCES");
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
    // The options are shared by the whole process, as the environment is, so both old values are
    // kept here and put back at the end for the tests that follow.
    const CQN_WideString previousLanguage = GetAppOptions().lang_code;
    GetAppOptions().lang_code = CQN_WideString("DE");

    SimulatedGpgl gpgl;
    AnswerAsGpgl(machine, gpgl);
    CQN_VeskDeviceSilhouette silhouette(*FindSilhouetteRow(DriverKind::Silhouette), brand, clock, machine);
    using S = CQN_VeskSilhouettePrint2CutSpDialog;
    using E = CQN_VeskHpglCalibrateEditDialog;
    struct Case
    {
        const char* className;
        int templateNumber;
        CQN_VeskDevice* device;
        const char* shown; ///< below the hint folders
    };
    // The class name in the request decides, not the driver or the dialog's type. The last two
    // cases share the recording driver and the same dialog type, yet the Silhouette name shows
    // intro.html and the HPGL name intro_DE.html.
    for (const auto& [className, templateNumber, device, shown] : std::initializer_list<Case>{
             {"CQN_VeskSilhouettePrint2CutSpDialog", S::kTemplate, &silhouette,
              "silhouette/PrintCut/intro.html"},
             {"CQN_VeskSilhouetteCalibrateEditDialog", E::kTemplate, &recording,
              "silhouette/CalibrateEdit/intro.html"},
             {"CQN_VeskHpglCalibrateEditDialog", E::kTemplate, &recording,
              "hpgl/CalibrateEdit/intro_DE.html"},
         }) {
        std::string page;
        (void)run.Run<CQN_Dialog>(Request(className, run, *device), templateNumber,
                                  [&](CQN_Dialog& dialog, CQN_DialogDriver&) {
                                      // The two dialog types each have their own HintPages, so the
                                      // script has to find out which one it was given. If it were
                                      // neither, the page would stay empty and the comparison
                                      // would fail.
                                      if (const auto* print = dynamic_cast<S*>(&dialog))
                                          page = print->HintPages().Shown().GetPathUtf8();
                                      else if (const auto* editor = dynamic_cast<E*>(&dialog))
                                          page = editor->HintPages().Shown().GetPathUtf8();
                                      dialog.EndModal(kIdCancel);
                                  });
        EXPECT_EQ(page, (resources / "devicedialogs/Hints" / shown).string()) << className;
    }
    GetAppOptions().lang_code = previousLanguage;
    ASSERT_EQ(setenv("VARDENO_RESOURCES", previousResources.c_str(), 1), 0);
}

TEST_F(MachineDialogs, TheSoftwareSpeedAndForceBoxTurnsTheSpeedAndForceControlsOnAndOff)
{
    const int box = CQN_VeskHpglPrint2CutDialog::SoftwareSpeedForce;
    const int speed = static_cast<int>(MaterialItem::SpeedSlider),
              force = static_cast<int>(MaterialItem::ForceSlider);
    for (const char* className :
         {"CQN_VeskPlotterGenericPrint2CutDialog", "CQN_VeskHpglAutoPrint2CutDialog"}) {
        // Both rounds use the same model, and the box takes its first state from this setting, so
        // it is reset before each dialog.
        brand.model->use_softsp = false;
        CQN_VeskDeviceDialogRequest request = Request(className, run, recording);
        // The bits are added to those the request already carries: one for the material controls,
        // one for the box that governs them.
        request.choice.optionBits |= Print2CutBit::MaterialControls | Print2CutBit::SoftwareSpeedForce;
        std::vector<bool> states; // box, speed, force after opening, then after each click
        (void)run.Run<CQN_Dialog>(
            request, CQN_VeskHpglPrint2CutDialog::kTemplate, [&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
                // Round 0 reads the state as opened; rounds 1 and 2 click first and then read.
                for (int click = 0; click < 3; ++click) {
                    if (click > 0)
                        d.Click(box);
                    states.insert(states.end(), {d.IsChecked(box), d.IsEnabled(speed), d.IsEnabled(force)});
                }
                dialog.EndModal(kIdCancel);
            });
        // Read in threes: all off when opened, all on after the first click, all off again after
        // the second. The sliders follow the box both ways.
        EXPECT_EQ(states, (std::vector<bool>{false, false, false, true, true, true, false, false, false}))
            << className;
    }
}

} // namespace
