// The laser calibration wizard and the offset editors, against a simulated
// generic HPGL cutter of 1016 steps per inch.
#include "DeviceDialogsFixture.h"
#include "DialogRun.h"
#include "cutters/CutterSettings.h"
#include "devicedialogs/calibrate/CalibrateDialog.h"
#include "devicedialogs/calibrate/CalibrateEditDialog.h"
#include "drivers/dialect/DeviceKaspelCraft.h"

#include <gtest/gtest.h>

namespace {

using W = CQN_VeskHpglCalibrateDialog;
using E = CQN_VeskHpglCalibrateEditDialog;

class CalibrationDialogs : public DeviceDialogTest
{
protected:
    CQN_VeskDeviceDialogRequest Request(const char* className, CQN_VeskDevice* device = nullptr)
    {
        CQN_VeskDeviceDialogRequest request;
        request.choice.className = className;
        request.host = &run.host;
        request.document = &run.document;
        request.driver = device != nullptr ? device : driver.get();
        request.brand = &brand;
        return request;
    }
    DialogRun run;
};

/// A machine that reports the mat missing when asked to cut the cross.
struct NoMatDriver : CQN_VeskDeviceHpglDialect
{
    using CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect;
    bool CutCalibrationCross() override
    {
        error = static_cast<DriverError>(3);
        return false;
    }
};

TEST_F(CalibrationDialogs, TheWizardStoresThePointersDistanceFromTheCross)
{
    const int result = run.Run<W>(Request("CQN_VeskBlackCatCalibrateDialog"), W::kTemplate,
                                  [this](W& dialog, CQN_DialogDriver& d) {
                                      d.Click(W::Next); // connects: the blade step
                                      EXPECT_EQ(dialog.GetStep(), W::Blade);
                                      driver->MoveHeadTo(1000, 1000); // the user puts the blade there
                                      d.Click(W::Next);               // the cross is cut
                                      EXPECT_EQ(dialog.GetStep(), W::Laser);
                                      EXPECT_EQ(driver->posX, 1000) << "the laser step starts over the cross";
                                      EXPECT_EQ(driver->posY, 1000);
                                      EXPECT_EQ(d.Text(W::Next).ToUtf8(), "Finished");
                                      driver->MoveHeadTo(1300, 950); // the pointer over the cross
                                      d.Click(W::Next);
                                  });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(brand.model->lx, 300);
    EXPECT_EQ(brand.model->ly, 50);
    EXPECT_EQ(machine.closes, 1);
    EXPECT_TRUE(run.boxes.empty());
}

TEST_F(CalibrationDialogs, AFailedCrossIsReportedAndTheBladeStepStays)
{
    NoMatDriver refusing(*FindHpglDialect(DriverKind::PlotterGeneric), brand, clock, machine);
    brand.model->lx = 7;
    const int result = run.Run<W>(
        Request("CQN_VeskBlackCatCalibrateDialog", &refusing), W::kTemplate,
        [this](W& dialog, CQN_DialogDriver& d) {
            d.Click(W::Next);
            d.Click(W::Next);
            EXPECT_EQ(run.boxes, std::vector<std::string>{"Mat Not Found: Please load the mat into the "
                                                          "Cutting Machine"});
            EXPECT_EQ(dialog.GetStep(), W::Blade);
            d.Click(W::Next); // Finished is never reached without a cross
            EXPECT_EQ(dialog.GetStep(), W::Blade);
            d.Click(W::EditValues);
        });
    EXPECT_EQ(result, kEditCalibrationValues);
    EXPECT_EQ(brand.model->lx, 7) << "no offset is stored";
}

TEST_F(CalibrationDialogs, TheGazelleOpensTheValueEditorAtEveryStepItShows)
{
    brand.model->lx = 7;
    std::vector<int> shownAt; // the wizard's step under each editor
    W* wizard = nullptr;
    // Answers the editor that the next step opens: Save with X typed in
    // steps, or Cancel without a value.
    const auto answerEditor = [&](const char* stepsX) {
        PostToInterfaceThread([&, stepsX] {
            auto* editor = dynamic_cast<E*>(GetActiveModalDialog());
            ASSERT_NE(editor, nullptr) << "no value editor is open";
            shownAt.push_back(wizard != nullptr ? wizard->GetStep() : W::Intro);
            CQN_DialogDriver e(*editor);
            if (stepsX == nullptr) {
                e.Click(kIdCancel);
                return;
            }
            e.Choose(E::Units, 2);
            e.ClearText(E::X);
            e.Type(E::X, stepsX);
            e.Click(kIdOk);
        });
    };
    answerEditor(nullptr); // the intro, shown as the wizard opens
    const int result = run.Run<W>(Request("CQN_VeskGazelleCalibrateDialog"), W::kTemplate,
                                  [&](W& dialog, CQN_DialogDriver& d) {
                                      wizard = &dialog;
                                      answerEditor("250");
                                      d.Click(W::Next); // the blade step
                                      EXPECT_EQ(brand.model->lx, 250) << "the typed offset is the model's";
                                      answerEditor(nullptr);
                                      d.Click(W::Next); // the cross is cut: the laser step
                                      EXPECT_EQ(dialog.GetStep(), W::Laser);
                                      d.Click(W::EditValues); // ends without showing the intro again
                                  });
    EXPECT_EQ(result, kEditCalibrationValues);
    EXPECT_EQ(shownAt, (std::vector<int>{W::Intro, W::Blade, W::Laser}));
    EXPECT_EQ(brand.model->lx, 250);
}

/// A machine that keeps the order of the wizard's starts, head moves and
/// ends of job. Its start keeps the head's coordinates, where the driver's
/// own start counts them afresh from where the head stands: the cross
/// position a laser step reads is then the blade's spot whether or not the
/// job was started again, and each family's formula tells from the others.
struct LoggingDriver : CQN_VeskDeviceHpglDialect
{
    using CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect;
    void SendInit() override
    {
        log.emplace_back("init");
        const std::int32_t x = posX, y = posY;
        CQN_VeskDeviceHpglDialect::SendInit();
        posX = x, posY = y;
    }
    void SendEndOfJob(std::int32_t flags) override
    {
        log.push_back("end " + std::to_string(flags));
        CQN_VeskDeviceHpglDialect::SendEndOfJob(flags);
    }
    void MoveHeadTo(std::int32_t x, std::int32_t y) override
    {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        CQN_VeskDeviceHpglDialect::MoveHeadTo(x, y);
    }
    std::vector<std::string> log;
};

// The families whose pointer is not brought back over the cross: the cross
// position is where the head stands as the laser step opens (the blade's
// spot, 1000, 1000), and each family turns the head position h, the driver's
// origin offset o and that cross position c into the offset its own way.
// The Brondel machines differ by model; every other one adds h - o - c to
// the offset it had.
TEST_F(CalibrationDialogs, TheJanomeRheinsternAndBrondelWizardsStoreTheirOwnOffsets)
{
    struct Case
    {
        const char* className;
        int model;
        std::int32_t x, y; ///< the offset stored
        const char* intro; ///< the hint page of the first step
        bool endsAtBlade;  ///< leaving the blade step ends the machine's job
    };
    // h = (1300, 950), o = (40, 20), c = (1000, 1000), the offset before (7, 5).
    for (const auto& [className, model, x, y, intro, endsAtBlade] : std::initializer_list<Case>{
             {"CQN_VeskJanomeCalibrateDialog", 0, 300, -50, "intro", true},      // h - c
             {"CQN_VeskRheinsternCalibrateDialog", 0, 1300, 950, "intro", true}, // h
             {"CQN_VeskBrondelCalibrateDialog", 1, 1300, 950, "intro", true},    // h
             {"CQN_VeskBrondelCalibrateDialog", 2, 260, -70, "intro", true},     // h - o - c
             {"CQN_VeskBrondelCalibrateDialog", 6, 260, -70, "intro", true},
             {"CQN_VeskBrondelCalibrateDialog", 9, 1260, 930, "intro_brondeltc", true}, // h - o
             {"CQN_VeskBrondelCalibrateDialog", 10, 300, -50, "intro", false},          // h - c
             {"CQN_VeskBrondelCalibrateDialog", 11, 300, -50, "intro", false},
             {"CQN_VeskBrondelCalibrateDialog", 5, 267, -65, "intro", true}, // (7, 5) + h - o - c
             {"CQN_VeskBrondelCalibrateDialog", 8, 267, -65, "intro", false},
         }) {
        const std::string what = std::string(className) + " model " + std::to_string(model);
        brand.SetModelIndex(model);
        brand.model->lx = 7;
        brand.model->ly = 5;
        LoggingDriver logging(*FindHpglDialect(DriverKind::PlotterGeneric), brand, clock, machine);
        std::string shownFirst;
        std::vector<std::string> atBlade; // what leaving the blade step sent
        Milliseconds waitedAtBlade{0};
        const int result =
            run.Run<W>(Request(className, &logging), W::kTemplate, [&](W& dialog, CQN_DialogDriver& d) {
                shownFirst = dialog.HintPages().Shown().GetPathUtf8();
                d.Click(W::Next);
                logging.MoveHeadTo(1000, 1000); // the user puts the blade there
                logging.log.clear();
                const Milliseconds before = clock.Elapsed();
                d.Click(W::Next); // the cross is cut
                atBlade = logging.log;
                waitedAtBlade = clock.Elapsed() - before;
                ASSERT_EQ(dialog.GetStep(), W::Laser) << what;
                EXPECT_EQ(logging.posX, 1000) << what << ": the pointer is not moved";
                EXPECT_EQ(logging.posY, 1000) << what;
                logging.MoveHeadTo(1300, 950); // the pointer over the cross
                logging.originX = 40;
                logging.originY = 20;
                d.Click(W::Next);
            });
        EXPECT_EQ(result, kIdOk) << what;
        EXPECT_EQ(brand.model->lx, x) << what;
        EXPECT_EQ(brand.model->ly, y) << what;
        EXPECT_TRUE(shownFirst.ends_with(std::string("hpgl/Calibrate/") + intro + ".html"))
            << what << shownFirst;
        // The machine's job ends after the cross (Janome, which then waits a
        // second) or as the blade step is left, and starts afresh for the
        // laser step; the Brondel models 8 and 10 to 13 keep it open.
        const std::vector<std::string> restarted{"end 0", "init"};
        EXPECT_EQ(atBlade, endsAtBlade ? restarted : std::vector<std::string>()) << what;
        const bool janome = std::string(className) == "CQN_VeskJanomeCalibrateDialog";
        EXPECT_EQ(waitedAtBlade >= Milliseconds(1000), janome)
            << what << ": " << waitedAtBlade.count() << " ms";
        // Finished: Janome takes the head back by the blade spots it added up
        // and ends without going home; the others end going home.
        ASSERT_GE(logging.log.size(), 2u) << what;
        const std::vector<std::string> last(logging.log.end() - 2, logging.log.end());
        EXPECT_EQ(last, janome ? (std::vector<std::string>{"move -1000,-1000", "end 0"})
                               : (std::vector<std::string>{"move 1300,950", "end 1"}))
            << what;
    }
    brand.SetModelIndex(0);
}

TEST_F(CalibrationDialogs, TheEditorShowsStepsInEachUnitAndRefusesValuesOutOfRange)
{
    brand.model->lx = 1016;
    brand.model->ly = -508;
    run.document.units = DocumentUnit::Millimetre;
    const int result =
        run.Run<E>(Request("CQN_VeskHpglCalibrateEditDialog"), E::kTemplate, [this](E&, CQN_DialogDriver& d) {
            EXPECT_EQ(d.Text(E::X).ToUtf8(), "25.4");
            EXPECT_EQ(d.Text(E::Y).ToUtf8(), "-12.7");
            d.Choose(E::Units, 0);
            EXPECT_EQ(d.Text(E::X).ToUtf8(), "1");
            d.Choose(E::Units, 2);
            EXPECT_EQ(d.Text(E::X).ToUtf8(), "1016");
            EXPECT_EQ(d.Text(E::Y).ToUtf8(), "-508");
            d.ClearText(E::X);
            d.Type(E::X, "20001");
            d.Click(kIdOk);
            EXPECT_EQ(run.boxes, std::vector<std::string>{"Invalid Input: The X Value is not valid or out of "
                                                          "range."});
            d.ClearText(E::X);
            d.Type(E::X, "20000");
            d.Click(kIdOk);
        });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(brand.model->lx, 20000);
    EXPECT_EQ(brand.model->ly, -508);
}

// In inches the editor shows three decimals, and that text alone is a step
// off for some offsets at 1016 steps per inch (32 steps show as 0.031 in,
// which is 31.5 steps; 95 as 0.094 in, 95.5 steps). A value the user has not
// touched keeps its steps through unit changes and Save; a typed one is
// read as typed.
TEST_F(CalibrationDialogs, AnOffsetOpenedInInchesAndSavedUnchangedKeepsItsSteps)
{
    for (const bool typeY : {false, true}) {
        brand.model->lx = 32;
        brand.model->ly = 95;
        run.document.units = DocumentUnit::Inch;
        const int result = run.Run<E>(Request("CQN_VeskHpglCalibrateEditDialog"), E::kTemplate,
                                      [typeY](E&, CQN_DialogDriver& d) {
                                          EXPECT_EQ(d.Text(E::X).ToUtf8(), "0.031");
                                          EXPECT_EQ(d.Text(E::Y).ToUtf8(), "0.094");
                                          d.Choose(E::Units, 2);
                                          EXPECT_EQ(d.Text(E::X).ToUtf8(), "32");
                                          EXPECT_EQ(d.Text(E::Y).ToUtf8(), "95");
                                          d.Choose(E::Units, 0);
                                          if (typeY) {
                                              // 0.031 in typed is 31.496 steps.
                                              d.ClearText(E::Y);
                                              d.Type(E::Y, "0.031");
                                          }
                                          d.Click(kIdOk);
                                      });
        EXPECT_EQ(result, kIdOk);
        EXPECT_EQ(brand.model->lx, 32);
        EXPECT_EQ(brand.model->ly, typeY ? 31 : 95);
    }
}

TEST_F(CalibrationDialogs, TheSensorEditorKeepsItsNarrowerRange)
{
    const int result = run.Run<E>(
        Request("CQN_VeskSilhouetteCalibrateEditDialog"), E::kTemplate, [this](E&, CQN_DialogDriver& d) {
            d.Choose(E::Units, 2);
            d.ClearText(E::Y);
            d.Type(E::Y, "4001");
            d.Click(kIdOk);
            EXPECT_EQ(run.boxes, std::vector<std::string>{"Invalid Input: The Y Value is not valid or out of "
                                                          "range."});
            d.ClearText(E::Y);
            d.Type(E::Y, "-4000");
            d.Click(kIdOk);
        });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(brand.model->boy, -4000);
}

TEST_F(CalibrationDialogs, TheKaspelEditorSendsTheMachineTheChangeSecondAxisFirst)
{
    CQN_VeskDeviceKaspelCraft kaspel(brand, clock, machine);
    const int result = run.Run<E>(Request("CQN_VeskAutoMarkCalibrateEditDialogKaspel", &kaspel), E::kTemplate,
                                  [](E&, CQN_DialogDriver& d) {
                                      EXPECT_FALSE(d.IsShown(E::Units))
                                          << "the machine's values are millimetres";
                                      EXPECT_EQ(d.Text(E::Defaults).ToUtf8(), "Get Current Values");
                                      d.ClearText(E::X);
                                      d.Type(E::X, "2.5");
                                      d.ClearText(E::Y);
                                      d.Type(E::Y, "-1.5");
                                      d.Click(kIdOk);
                                  });
    EXPECT_EQ(result, kIdOk);
    const std::size_t y = machine.received.find("SETLASY:-1.5;"), x = machine.received.find("SETLASX:2.5;");
    ASSERT_NE(y, std::string::npos) << machine.received;
    ASSERT_NE(x, std::string::npos) << machine.received;
    EXPECT_LT(y, x) << "Y goes first";
}

TEST_F(CalibrationDialogs, AnEntryThatIsNoNumberIsRefusedAndNothingIsStoredOrSent)
{
    for (const char* typed : {"abc", "", "-", "1.2.3", "5mm"}) {
        brand.model->lx = 350;
        brand.model->ly = 600;
        run.boxes.clear();
        bool stayedOpen = false;
        const int result = run.Run<E>(Request("CQN_VeskHpglCalibrateEditDialog"), E::kTemplate,
                                      [&](E& dialog, CQN_DialogDriver& d) {
                                          d.Choose(E::Units, 2);
                                          d.Retype(E::X, "100");
                                          d.ClearText(E::Y);
                                          d.Type(E::Y, typed);
                                          d.Click(kIdOk);
                                          stayedOpen = !dialog.HasEnded();
                                          d.Click(kIdCancel);
                                      });
        EXPECT_EQ(result, kIdCancel) << typed;
        EXPECT_TRUE(stayedOpen) << typed;
        EXPECT_EQ(run.boxes,
                  std::vector<std::string>{"Invalid Input: The Y Value is not valid or out of range."})
            << typed;
        EXPECT_EQ(brand.model->lx, 350) << typed;
        EXPECT_EQ(brand.model->ly, 600) << typed;
    }

    // The machine's own offset editor sends nothing for such an entry.
    CQN_VeskDeviceKaspelCraft kaspel(brand, clock, machine);
    run.boxes.clear();
    machine.received.clear();
    (void)run.Run<E>(Request("CQN_VeskAutoMarkCalibrateEditDialogKaspel", &kaspel), E::kTemplate,
                     [](E&, CQN_DialogDriver& d) {
                         d.Retype(E::X, "2.5");
                         d.Retype(E::Y, "abc");
                         d.Click(kIdOk);
                         d.Click(kIdCancel);
                     });
    EXPECT_EQ(machine.received.find("SETLAS"), std::string::npos) << machine.received;
    EXPECT_EQ(run.boxes,
              std::vector<std::string>{"Communication Error: Unable to communicate with the Cutting "
                                       "Machine. Please check the cable connection."});
}

TEST(CalibrationUnits, StepsRoundHalfAwayFromZero)
{
    EXPECT_EQ(OffsetToSteps(1, OffsetUnit::Inch, 1016), 1016);
    EXPECT_EQ(OffsetToSteps(25.4, OffsetUnit::Mm, 1016), 1016);
    EXPECT_EQ(OffsetToSteps(-0.0005, OffsetUnit::Inch, 1000), -1) << "-0.5 steps";
    EXPECT_EQ(OffsetToSteps(12.5, OffsetUnit::Steps, 1016), 13);
    EXPECT_DOUBLE_EQ(OffsetFromSteps(1016, OffsetUnit::Mm, 1016), 25.4);
}

} // namespace
