// The machine operations of the dialect rows and the AmCoZa driver: the
// calibration crosses, print-and-cut origins and mark reading, transfer
// sizes by port, and the speeds the initialisation sends.
#include "cutters/CutterSettingsToolData.h"
#include "drivers/dialect/DeviceAmCoZa.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedMachineTest.h"
#include "regmarks/MarkSetBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A mark set whose area and marks the test places.
struct PlacedMarks : CQN_VeskRegMarksBase
{
    // The rectangle goes straight into the base's area. An empty one, as some tests pass, stands
    // for a mark set that exists but has no extent.
    explicit PlacedMarks(MarkRect r) { area_ = r; }
    void Expect(std::array<MarkPoint, 4> corners) { expected_ = corners; }
};

class DialectMachine : public SimulatedMachineTest
{
protected:
    // AmCoZa has a class of its own and is made directly; the other kinds share one class and
    // differ by their row. The row is dereferenced at once, so the kind must be in the dialect
    // table.
    std::unique_ptr<CQN_VeskDeviceHpglDialect> Driver(DriverKind kind)
    {
        if (kind == DriverKind::AmCoZa)
            return std::make_unique<CQN_VeskDeviceAmCoZa>(brand, clock, machine);
        return std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(kind), brand, clock, machine);
    }
};

TEST_F(DialectMachine, CalibrationCrossFormsAndWhatFollowsThem)
{
    struct Case
    {
        DriverKind kind;
        int model;
        const char* bytes;
        std::int64_t waitMs;
    };
    // The head at (1016, 0) at speed 100: one inch is 25.4 mm, 254 ms at 100 mm/s.
    for (const auto& [kind, model, bytes, waitMs] : std::initializer_list<Case>{
             {DriverKind::AnaGraph, 0, "PU816,0;PD1216,0;PU1016,0;PD1016,200;PU1016,0;PU0,0;PG;", 0},
             {DriverKind::Asc365, 0, "U816,0 D1216,0 U1016,0 D1016,200 U1016,0  U F @ ", 2254},
             {DriverKind::GerCutter, 0, "PU816,0;PD1216,0;PU1016,0;PD1016,200;PU1016,0;PU0,0;!PG;", 2254},
             {DriverKind::Helo, 0, "U816,0 D1216,0 U1016,0 D1016,200 U1016,0 U0,0;!PG;;:H A L0 ECN U ", 2254},
             {DriverKind::BlackCatHpgl, 0,
              "U1316,500;D1716,500;U1516,300;D1516,700;U1016,0;U0,0;!PG;;:H A L0 ECN U PA;", 4000 + 399},
             {DriverKind::PlotterGeneric, 1, " U816,0 D1216,0 U1016,0 D1016,200 U1016,0 U0,0 U F @ ", 0},
             {DriverKind::PixMax, 0, "U1316,500 D1716,500 U1516,300 D1516,700 U1516,500 ", 0},
             {DriverKind::PixMax, 9,
              ";:H A L0 ECN U U1316,500 D1716,500 U1516,300 D1516,700 U1016,0 !PG;", 0},
             {DriverKind::Redsail, 0, "PU1316,500;PD1716,500;PU1516,300;PD1516,700;PU1016,0;", 0},
         }) {
        // The model is chosen before the driver is made, since a row such as PixMax sends quite
        // different bytes for model 0 and model 9.
        brand.SetModelIndex(model);
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->Connect(context, &progress)) << driver->Row().className;
        // The position is set after Connect because the family's Connect puts the head back at the
        // origin. From x = 1016 the arms reach 200 steps to either side, 816 and 1216.
        driver->posX = 1016, driver->posY = 0;
        driver->speed = 100;
        // This drops what Connect sent, so the comparison begins at the cross itself.
        machine.received.clear();
        // The clock runs on through all rows, so each wait is measured as a difference: 254 ms of
        // travel and 2000 ms more make 2254. The 399 ms of Black Cat fit the 1596 steps from its
        // cross centre (1516, 500) to the origin, 39.9 mm at 100 mm/s.
        const auto before = clock.Elapsed();
        EXPECT_TRUE(driver->CutCalibrationCross());
        EXPECT_EQ(machine.received, bytes) << driver->Row().className << " model " << model;
        EXPECT_EQ((clock.Elapsed() - before).count(), waitMs) << driver->Row().className;
    }
}

TEST_F(DialectMachine, ATravelSpeedOfNothingStillEndsTheWait)
{
    // 1016 steps at the slowest speed, 1 mm/s, and the brand's 2000 ms more.
    auto driver = Driver(DriverKind::GerCutter);
    ASSERT_TRUE(driver->Connect(context, &progress));
    driver->posX = 1016, driver->posY = 0;
    // The wait is a distance divided by a speed, so zero must be raised before the division; it
    // counts as 1 mm/s, which turns 25.4 mm into 25400 ms.
    driver->speed = 0;
    const auto before = clock.Elapsed();
    EXPECT_TRUE(driver->CutCalibrationCross());
    EXPECT_NEAR((clock.Elapsed() - before).count(), 25400 + 2000, 1);
}

TEST_F(DialectMachine, CrossAtThreeHundredMillimetresPerSecond)
{
    auto driver = Driver(DriverKind::Parvel);
    ASSERT_TRUE(driver->Connect(context, &progress));
    // A speed other than 300 is set first, so the value found afterwards must come from the cross.
    driver->speed = 5;
    EXPECT_TRUE(driver->CutCalibrationCross());
    EXPECT_EQ(driver->speed, 300) << "the brand's value of 300 mm/s";

    // The speed command belongs to the software speed option. The driver is not connected here:
    // the extra initialisation only adds to the text, which is read directly.
    brand.model->use_softsp = true;
    auto silver = Driver(DriverKind::SilverBullet);
    silver->context = context;
    silver->SendInitExtra();
    EXPECT_EQ(silver->text, "US300;");
    EXPECT_EQ(silver->speed, 300);
    EXPECT_EQ(silver->upSpeed, 300);
}

TEST_F(DialectMachine, ThroughTheSpoolerACutIsOnePrintJob)
{
    // The machine can be found at the spooler and nowhere else, so both drivers below must end up
    // there.
    machine.onlyAt = TransportPlace::Spooler;
    brand.model->comm.documentPerWrite = true;
    auto fresh = Driver(DriverKind::AmCoZa);
    ASSERT_TRUE(fresh->Cut(context, &progress));
    EXPECT_FALSE(machine.openedWith.documentPerWrite) << "the cut opens the spooler for one job";

    // A machine operation opened the connection a print job for each write;
    // the cut that follows hands it the settings of one job.
    auto connected = Driver(DriverKind::AmCoZa);
    ASSERT_TRUE(connected->Connect(context, &progress));
    EXPECT_TRUE(machine.openedWith.documentPerWrite);
    // The connection is already open when the second cut starts, so it receives new settings
    // instead of another open. With the earlier entries cleared, exactly one set must arrive, and
    // it must no longer split the writes into print jobs.
    machine.applied.clear();
    ASSERT_TRUE(connected->Cut(context, &progress));
    ASSERT_EQ(machine.applied.size(), 1u);
    EXPECT_FALSE(machine.applied[0].documentPerWrite);
    machine.onlyAt.reset();
}

TEST_F(DialectMachine, TransferSizesFollowTheOpenPort)
{
    struct Case
    {
        std::optional<TransportPlace> place;
        std::int32_t chunk;
    };
    for (const auto& [place, chunk] : std::initializer_list<Case>{
             {TransportPlace::Spooler, 480}, {TransportPlace::UsbPrinter, 96}, {TransportPlace::ComPort, 32}}) {
        // The simulated machine answers at one place at a time, so Connect decides the port and
        // ConfigureTransfer, called after it, takes the chunk size from the port that is open.
        machine.onlyAt = place;
        auto driver = Driver(DriverKind::AmCoZa);
        ASSERT_TRUE(driver->Connect(context, &progress)) << static_cast<int>(*place);
        driver->ConfigureTransfer();
        EXPECT_EQ(driver->chunkSize, chunk) << static_cast<int>(*place);
        EXPECT_EQ(driver->chunkDelay, 20);
    }
    machine.onlyAt.reset();
    brand.SetModelIndex(2);
    auto bulk = Driver(DriverKind::PowerCut);
    // This driver is configured without a connection: its sizes come from the model, here 1024
    // bytes with no pause and buffered moves.
    bulk->ConfigureTransfer();
    EXPECT_EQ(bulk->chunkSize, 1024);
    EXPECT_EQ(bulk->chunkDelay, 0);
    EXPECT_TRUE(bulk->bufferMoves);
    // The same driver on another model writes 64-byte pieces 20 ms apart
    // again, each move as it comes.
    brand.SetModelIndex(0);
    // The same object is configured a second time, so every setting changed for the other model
    // has to be written back, the buffering flag included.
    bulk->ConfigureTransfer();
    EXPECT_EQ(bulk->chunkSize, 64);
    EXPECT_EQ(bulk->chunkDelay, 20);
    EXPECT_FALSE(bulk->bufferMoves);
}

// Black Cat's Connect keeps the second force the driver has, and finding its
// machine leaves the head where the last run left it; the family's row takes
// the tool's second force and starts from the origin.
TEST_F(DialectMachine, BlackCatConnectKeepsTheSecondForceAndTheHeadPosition)
{
    // The tool's second force is 77 and the driver's is set to 5 below, so the value left after
    // Connect tells which of the two was used.
    PlainTool(*brand.model)->prsc = 77;
    struct Case
    {
        DriverKind kind;
        std::int32_t secondForce;
        std::vector<std::int32_t> positions; // posX, posY, sentX, sentY
    };
    for (const auto& [kind, secondForce, positions] : std::initializer_list<Case>{
             {DriverKind::BlackCatHpgl, 5, {300, 400, 300, 400}},
             {DriverKind::Redsail, 77, {0, 0, 0, 0}},
         }) {
        auto driver = Driver(kind);
        // These values stand in for an earlier run. They differ from what a fresh start gives, so
        // both keeping them and resetting them can be seen.
        driver->secondForce = 5;
        driver->posX = driver->sentX = 300;
        driver->posY = driver->sentY = 400;
        ASSERT_TRUE(driver->Connect(context, &progress)) << driver->Row().className;
        EXPECT_EQ(driver->secondForce, secondForce) << driver->Row().className;
        EXPECT_EQ(std::vector<std::int32_t>({driver->posX, driver->posY, driver->sentX, driver->sentY}),
                  positions)
            << driver->Row().className;
        EXPECT_TRUE(driver->Release());
    }
}

TEST_F(DialectMachine, MarkCommandsWithTheRowAndTheSize)
{
    PlacedMarks marks({});
    ASSERT_TRUE(marks.SetSize(5.0));
    auto mutoh = Driver(DriverKind::Mutoh);
    // The command goes into the text without a connection, with the second coordinate first: the
    // point (300, 400) is sent as "400;300". The size is 5 / 25.4 x 1016 = 200 steps.
    mutoh->RegMarkCommand(&marks, 0, 0, 300, 400);
    EXPECT_EQ(mutoh->text, "\x1b" "D4;0;0;200:\x1b" "D1;400;300:") << "5 mm are 200 steps";

    auto myCut = Driver(DriverKind::MyCut);
    // The row index counts from 0 and the command from 1, so index 2 is sent as "CT3".
    myCut->segmentRow = 2;
    myCut->RegMarkCommand(&marks, 0, 0, 300, 400);
    EXPECT_EQ(myCut->text, "TB25,400,300;CT3;") << "the third segment row";

    // The command form depends on the model: 21 takes the short one and 3 the one with an extra 0
    // before the point.
    for (const auto& [model, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {21, "TB25,400,300;CT1;"}, {3, "TB26,0,400,300;CT1;"}}) {
        brand.SetModelIndex(model);
        auto amcoza = Driver(DriverKind::AmCoZa);
        amcoza->RegMarkCommand(&marks, 0, 0, 300, 400);
        EXPECT_EQ(amcoza->text, bytes) << model;
    }
}

// The language is read from the model. In HPGL, model 0 adds "@;@" after its end of page and model
// 21 does not; with Custom, the tool selection is all that goes out, and the cut still counts as
// done.
TEST_F(DialectMachine, AmCoZaSpeaksByTheModelsLanguage)
{
    struct Case
    {
        int model;
        CommandLanguage language;
        const char* bytes;
    };
    for (const auto& [model, language, bytes] : std::initializer_list<Case>{
             {0, CommandLanguage::Hpgl,
              "IN;PA;SP1;SP1;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;@;@"},
             {21, CommandLanguage::Hpgl, "IN;PA;SP1;SP1;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {0, CommandLanguage::Dmpl,
              ";:H A L0 ECN U SP1; U4064,0;D0,3048;D4064,3048;D4064,0; U0,0; U F @ "},
             {0, CommandLanguage::Custom, "SP1;"},
         }) {
        brand.SetModelIndex(model);
        brand.model->cmd_lang = static_cast<std::int32_t>(language);
        machine.received.clear();
        auto driver = Driver(DriverKind::AmCoZa);
        EXPECT_TRUE(driver->Cut(context, &progress)) << model;
        EXPECT_EQ(machine.received, bytes) << "model " << model << " language " << static_cast<int>(language);
    }
}

// For the mark area used here the origin is -(12 - 9) x 1016 = -3048 and -2 x 1016 = -2032. AmCoZa
// model 15 takes no origin from the marks, and Redsail takes the model's sensor offset with its
// sign turned.
TEST_F(DialectMachine, PrintAndCutOriginsByTheMarks)
{
    PlacedMarks marks({.left = 1, .top = 2, .right = 9, .bottom = 10});
    brand.marks = &marks;
    context.matWidth = 12;
    context.matHeight = 12;
    brand.model->lx = 30;
    brand.model->ly = 40;
    // The far corner (12 - 9, 2) inches in steps, negated.
    for (const auto& [kind, model, x, y] : std::initializer_list<std::tuple<DriverKind, int, int, int>>{
             {DriverKind::AmCoZa, 17, -3048, -2032},
             {DriverKind::AmCoZa, 15, 0, 0},
             {DriverKind::Parvel, 0, -3048, -2032},
             {DriverKind::Redsail, 0, -30, -40},
         }) {
        brand.SetModelIndex(model);
        auto driver = Driver(kind);
        // The context is given directly because nothing is connected; the calculation needs the
        // mat size from it.
        driver->context = context;
        driver->SetPrintAndCutMode(true);
        driver->ComputeOrigin();
        EXPECT_EQ(driver->originX, x) << driver->Row().className << " model " << model;
        EXPECT_EQ(driver->originY, y) << driver->Row().className << " model " << model;
    }
}

TEST_F(DialectMachine, AMarkScanThatFailsStopsTheCutWithCode28)
{
    // The option asks for the marks before each cut; the model has no mark
    // set, so none can be read.
    brand.model->mark_read_flags = 1;
    for (const DriverKind kind : {DriverKind::Parvel, DriverKind::AmCoZa}) {
        machine.received.clear();
        auto driver = Driver(kind);
        driver->SetPrintAndCutMode(true);
        EXPECT_FALSE(driver->Cut(context, &progress)) << driver->Row().className;
        EXPECT_EQ(driver->error, DriverError::MarksNotRead) << driver->Row().className;
    }
    PlacedMarks marks({});
    brand.marks = &marks;
    auto driver = Driver(DriverKind::Parvel);
    driver->SetPrintAndCutMode(true);
    EXPECT_TRUE(driver->Cut(context, &progress));
    // A search backwards from position 0 finds the text only at the very start, so this says that
    // the mark command is the first thing sent.
    EXPECT_EQ(machine.received.rfind("TB26,0,0,0;CT1;", 0), 0u) << machine.received;

    // Without the option, marks that the machine scans itself are read too.
    brand.model->mark_read_flags = 0;
    // With the option off, the kind of scan decides: kind 0 reads nothing, while marks the machine
    // scans itself are read before the job.
    for (const auto& [kind, reads] : std::initializer_list<std::pair<int, bool>>{{0, false}, {kScanKindByMachine, true}}) {
        marks.SetScanKind(kind);
        machine.received.clear();
        // The assignment destroys the driver of the previous pass, so each scan kind is tried with
        // a new one.
        driver = Driver(DriverKind::Parvel);
        driver->SetPrintAndCutMode(true);
        EXPECT_TRUE(driver->Cut(context, &progress));
        EXPECT_EQ(machine.received.rfind("TB26,", 0) == 0, reads) << "scan kind " << kind;
    }
}

// The job ends at (4064, 0). Rewind goes to the origin, Nothing lifts the pen where it stands, and
// Advance goes one inch on, 4064 + 1016 = 5080. The end of page is the same for the three.
TEST_F(DialectMachine, AmCoZaFinishesByTheAfterCutChoice)
{
    brand.model->cmd_lang = static_cast<std::int32_t>(CommandLanguage::Hpgl);
    for (const auto& [after, tail] : std::initializer_list<std::pair<AfterCut, const char*>>{
             {AfterCut::Rewind, "PD4064,0;PU0,0;!PG;@;@"},
             {AfterCut::Nothing, "PD4064,0;PU4064,0;!PG;@;@"},
             {AfterCut::Advance, "PD4064,0;PU5080,0;!PG;@;@"},
         }) {
        brand.model->aftercut = static_cast<std::int32_t>(after);
        brand.model->aftercut_adv = 1.0;
        machine.received.clear();
        EXPECT_TRUE(Driver(DriverKind::AmCoZa)->Cut(context, &progress));
        EXPECT_TRUE(machine.received.ends_with(tail)) << machine.received;
    }
}

TEST_F(DialectMachine, AJobEndingOnAPenUpMoveHasNoPenDownPointToReturnTo)
{
    // After "nothing" the head stays where the last pen-down point was; a
    // job that ended on a pen-up move has none, and no move goes out to the
    // marker of a missing point.
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Nothing);
    for (const auto& [kind, bytes] : std::initializer_list<std::pair<DriverKind, const char*>>{
             {DriverKind::Redsail, "PU0,0;PG;"}, // the base ends at the origin shifts
             {DriverKind::Kaspel, " U @;"},
         }) {
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->Connect(context, &progress));
        // With negative coordinates allowed, a marker below zero would go out as it is instead of
        // being held at 0, so a wrong move would show in the bytes.
        driver->allowNegative = true;
        driver->MoveTo(100, 100);
        // The pen-up move is sent and cleared away first, which leaves just what FinishJob adds to
        // be compared.
        driver->FlushAll();
        machine.received.clear();
        driver->FinishJob();
        EXPECT_EQ(machine.received, bytes) << driver->Row().className;
    }
}

} // namespace
