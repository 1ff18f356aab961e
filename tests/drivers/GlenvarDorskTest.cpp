// The Glenvar and DORSK drivers against a simulated machine and a test clock.
#include "cutters/CutterSettings.h"
#include "drivers/brands/DeviceDorsk.h"
#include "drivers/brands/DeviceGlenvar.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedMachineTest.h"
#include "foundation/files/FilePath.h"
#include "model/object/ObjectShape.h"
#include "regmarks/MarkSetBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

// Runs the Glenvar, DORSK and DORSK Orbel drivers on small jobs and compares the command text that
// reaches the simulated machine with the expected bytes. Model, marks and tool settings live in
// the shared brand object and must be set before the driver call that uses them, while the machine
// gathers what it receives until a test clears it. Coordinates are mostly machine steps, 1016 to
// the inch, so the fixture's job with 4064 and 3048 spans 4 by 3 inches. The two mark sets fill in
// the base class's fields directly, which spares the tests a sensor reading.
struct AreaMarks : CQN_VeskRegMarksBase
{
    explicit AreaMarks(MarkRect r) { area_ = r; }
};

/// Marks round an area (inches) of a 12-inch mat, 3 by 2 inches along and
/// across the unturned material, 5 mm in size, with rows of segment marks
/// along the set's x every `spacingMm`.
struct SegmentMarks : CQN_VeskRegMarksBase
{
    SegmentMarks(double spacingMm, int rows)
    {
        area_ = {.left = 1, .top = 1, .right = 4, .bottom = 3};
        size_ = 5;
        segmentsX_ = true;
        spacingX_ = spacingMm;
        // The corners in steps, along first and then across: 3 inches x 1016 = 3048 and 2 x 1016 =
        // 2032.
        expected_ = {MarkPoint{0, 0}, MarkPoint{3048, 0}, MarkPoint{0, 2032}, MarkPoint{3048, 2032}};
        // The shapes are left bare: their number gives the rows, and the spacing above gives the
        // distance between them.
        for (int i = 0; i < rows; ++i)
            segmentMarks_[0].push_back(std::make_unique<CQN_VeskObjectShape>());
    }
};

using BrandDrivers = SimulatedMachineTest;

TEST_F(BrandDrivers, GlenvarSendsEachPenUpMoveTwice)
{
    CQN_VeskDeviceGlenvar driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    // Moves with the pen up (U) appear twice, cutting lines (D) once.
    EXPECT_EQ(machine.received, ";:H A L0 EC1 U;U4064,0;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;U0,0; @;");

    brand.SetModelIndex(1);
    machine.received.clear();
    CQN_VeskDeviceGlenvar marksDriver(brand, clock, machine);
    marksDriver.SetPrintAndCutMode(true);
    EXPECT_TRUE(marksDriver.Cut(context, &progress));
    // With model 1 in print and cut mode the same job uses M for moves and K for lines; the move
    // is still doubled.
    EXPECT_NE(machine.received.find("M4064,0 M4064,0 K0,3048 "), std::string::npos) << machine.received;

    brand.SetModelIndex(CQN_VeskDeviceGlenvar::kHpglModel);
    machine.received.clear();
    CQN_VeskDeviceGlenvar hpgl(brand, clock, machine);
    EXPECT_TRUE(hpgl.Cut(context, &progress));
    EXPECT_EQ(machine.received, "IN;PA;PU4064,0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;PU0,0;PG;");
    EXPECT_EQ(hpgl.chunkSize, 1024);
    EXPECT_TRUE(hpgl.bufferMoves);
    // Reuses the driver that has already cut as the HPGL model. Its output still opens in HPGL
    // though the model index is back at 0; rfind from position 0 tests for that prefix.
    brand.SetModelIndex(0);
    machine.received.clear();
    EXPECT_TRUE(hpgl.Cut(context, &progress));
    EXPECT_EQ(machine.received.rfind("IN;PA;PU;", 0), 0u) << "the HPGL style stays with the driver";
}

TEST_F(BrandDrivers, GlenvarEndsJobsAndWritesTheSensorOffset)
{
    CQN_VeskDeviceGlenvar driver(brand, clock, machine);
    // Connected and marked as initialised by hand, so that the end of a job can be sent without
    // cutting one first.
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.initialised = true;
    driver.panelShiftX = 7;
    // The silent flag keeps the bytes back, yet the panel shift is still cleared.
    driver.SendEndOfJob(CQN_VeskDeviceGlenvar::kEndJobSilent | kEndJobHome);
    EXPECT_EQ(machine.received, "");
    EXPECT_EQ(driver.panelShiftX, 0);
    driver.SendEndOfJob(kEndJobHome);
    EXPECT_EQ(machine.received, "U0,0 @");
    // The elapsed time covers both calls, the silent one included.
    EXPECT_EQ(clock.Elapsed().count(), 2000);

    machine.received.clear();
    EXPECT_TRUE(driver.SetMarkSensorOffset(1016, 508));
    // Steps become millimetres: 1016 / 1016 x 25.4 = 25.40 with its sign turned for $A, and 508
    // gives 12.70 with its sign kept for $B.
    EXPECT_EQ(machine.received, "$A,-25.40;$B,12.70;$$");
}

TEST_F(BrandDrivers, GlenvarTellsTheMachineTheMarkArea)
{
    brand.ReadMarksBySensor();
    AreaMarks marks({.left = 1, .top = 1, .right = 9, .bottom = 11});
    brand.marks = &marks;
    brand.SetModelIndex(1);
    CQN_VeskDeviceGlenvar driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_NE(machine.received.find("U U0,0, D0,0,0,80 I6400,8000 GP; "), std::string::npos) << machine.received;
}

TEST_F(BrandDrivers, DorskBracketsTheModelsThatNeedIt)
{
    // The job text is the same for all three models; 14 and 27 wrap it in an opening and a closing
    // escape command.
    for (const auto& [model, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {0, "IN;PA;AB;SP0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;"},
             {14, "\x1b.H1:IN;PA;AB;SP0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;\x1b.H0:"},
             // Model 27 selects its pen by number instead ("SP0;" of holder 0).
             {27, "\x1b.H1:IN;PA;AB;SP0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;\x1b.H0:"},
         }) {
        brand.SetModelIndex(model);
        machine.received.clear();
        CQN_VeskDeviceDorsk driver(brand, clock, machine);
        EXPECT_TRUE(driver.Cut(context, &progress)) << model;
        EXPECT_EQ(machine.received, bytes) << model;
    }
}

TEST_F(BrandDrivers, DorskEndsTheJobByTheAfterCutChoice)
{
    for (const auto& [after, tail] : std::initializer_list<std::pair<AfterCut, const char*>>{
             {AfterCut::Nothing, "PD4064,0;PU;PG;"},
             {AfterCut::Advance, "PD4064,0;PU5080,0;"},
             {AfterCut::AdvanceCutoff, "PD4064,0;PU5080,0;ZT;"},
             {AfterCut::AdvanceRewind, "PD4064,0;PU0,0;PG;"},
         }) {
        brand.model->aftercut = static_cast<std::int32_t>(after);
        // One inch past the job's far edge: 4064 + 1016 = 5080, the target of the two advancing
        // choices. Each expected tail starts at the last cut, so nothing can slip in between.
        brand.model->aftercut_adv = 1.0;
        machine.received.clear();
        CQN_VeskDeviceDorsk driver(brand, clock, machine);
        EXPECT_TRUE(driver.Cut(context, &progress));
        EXPECT_TRUE(machine.received.ends_with(tail)) << machine.received;
    }
}

TEST_F(BrandDrivers, DorskSpeedsLimitsAndMarks)
{
    brand.model->use_softsp = true;
    CQN_VeskDeviceDorsk driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.SendSpeedForce(1, 5, 20, 6);
    // Speed 5 goes out as 15 and force 20 as 100, three and five times the setting; the test cut
    // further down shows the same factors with 4 and 10.
    EXPECT_EQ(machine.received, "VS15;FS100;");

    double x = 0, y = 0;
    // The third number is y and the fourth x, both in steps: 16000 / 1016 = 15.748 and 24000 /
    // 1016 = 23.622. A space after a comma and the line end do no harm, but three numbers are too
    // few.
    ASSERT_TRUE(CQN_VeskDeviceDorsk::ParseLimits("0, 0,16000,24000\r\n", x, y));
    EXPECT_NEAR(y, 15.748, 0.0005);
    EXPECT_NEAR(x, 23.622, 0.0005);
    EXPECT_FALSE(CQN_VeskDeviceDorsk::ParseLimits("0,0,16000", x, y));
    machine.respond = [](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (bytes == "OH;")
            m.Reply("0,0,16000,24000\r\n");
    };
    // Cleared so that the values checked next must come from the machine's reply and not from the
    // parse above.
    x = y = 0;
    EXPECT_TRUE(driver.ReadMachineLimits(x, y));
    EXPECT_NEAR(x, 23.622, 0.0005);

    AreaMarks marks({});
    ASSERT_TRUE(marks.SetSize(5.0));
    machine.received.clear();
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    // The mark size goes out in fortieths of a millimetre: 5 x 40 = 200.
    EXPECT_EQ(driver.text, "\x1b.D4;0;0;200:\x1b.D1;0;0:") << "the sequence waits for the job";
    driver.SetPrintAndCutMode(true);
    // In print and cut mode this call sends the stored sequence.
    EXPECT_TRUE(driver.GetInitString());
    EXPECT_EQ(machine.received, "\x1b.D4;0;0;200:\x1b.D1;0;0:");
}

TEST_F(BrandDrivers, DorskConnectionTestOpensTheMachineFirst)
{
    machine.present = false;
    CQN_VeskDeviceDorsk missing(brand, clock, machine);
    EXPECT_FALSE(missing.TestConnection());
    EXPECT_EQ(missing.error, DriverError::NoMachine);

    machine.present = true;
    CQN_VeskDeviceDorsk driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestConnection());
    EXPECT_EQ(machine.received, "IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;");

    CQN_FilePath custom;
    custom.SetOnDesktop("dorsktest.txt");
    // The desktop folder may not exist where the tests run, and the stream below would not create
    // it.
    std::filesystem::create_directories(std::filesystem::path(custom.c_str()).parent_path());
    std::ofstream(custom.c_str(), std::ios::binary) << "PU1,2;\x1bX";
    machine.received.clear();
    EXPECT_TRUE(CQN_VeskDeviceDorsk(brand, clock, machine).TestConnection());
    EXPECT_EQ(machine.received, "PU1,2;\x1bX") << "the desktop file goes out as it stands";
    // Removed so that a later connection test does not find the custom file.
    std::filesystem::remove(custom.c_str());

    machine.received.clear();
    EXPECT_TRUE(CQN_VeskDeviceDorskOrbel(brand, clock, machine).TestConnection());
    EXPECT_EQ(machine.received, "\x1b.R99:IN;PA;AB;SP0;PU0,500;PU0,0;PG;");
}

TEST_F(BrandDrivers, DorskTestCutAndOrbelCut)
{
    CQN_VeskCutterSettingsToolData* tool = brand.model->GetCutToolData(0);
    ASSERT_NE(tool, nullptr);
    // Speed 4 becomes VS12 and pressure 10 becomes FS50 in the text below.
    tool->spc = 4, tool->prs = 10;
    CQN_VeskDeviceDorsk driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestCut());
    // A cross centred on (200, 200), its arms reaching 114 steps each way from 86 to 314, followed
    // by the 400-step square around it.
    EXPECT_EQ(machine.received, "IN;PA;SP0;VS12;FS50;PU86,200;PD314,200;PU200,86;PD200,314;PU0,0;"
                                "PD0,400;PD400,400;PD400,0;PD0,0;PU;PG;");

    machine.received.clear();
    CQN_VeskDeviceDorskOrbel orbel(brand, clock, machine);
    EXPECT_TRUE(orbel.Cut(context, &progress));
    // Unlike the plain DORSK job, this one has no PU0,0 at its end.
    EXPECT_EQ(machine.received, "\x1b.R99:IN;PA;AB;SP0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PG;");
}

TEST_F(BrandDrivers, OrbelMarksOriginIsTheFirstMarkLessThePensOffset)
{
    // The first mark lies 1 inch along and 2 across (1016 steps per inch);
    // the second tool sits 100 and 50 steps from the first.
    brand.ReadMarksBySensor();
    AreaMarks marks({});
    marks.SetExpectedCorners(
        {MarkPoint{1016, 2032}, MarkPoint{3048, 2032}, MarkPoint{1016, 4064}, MarkPoint{}});
    brand.marks = &marks;
    brand.model->rtox = 100, brand.model->rtoy = 50;
    CQN_VeskCutterSettingsToolData* pen = brand.model->GetDrawToolData(0);
    ASSERT_NE(pen, nullptr);
    for (const auto& [flag, x, y] : std::initializer_list<std::tuple<bool, std::int32_t, std::int32_t>>{
             {false, -1016, -2032}, {true, -1116, -2082}}) {
        pen->optionByte = flag;
        CQN_VeskDeviceDorskOrbel driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        // An all-zero rectangle, so the expected origin follows from the marks and the tool offset
        // alone.
        const double rect[4] = {};
        driver.ComputeMarksOrigin(rect);
        EXPECT_EQ(std::make_pair(driver.originX, driver.originY), std::make_pair(x, y)) << flag;
    }
    // The marks are local to this test, so the shared brand must not keep pointing at them.
    brand.marks = nullptr;
}

TEST_F(BrandDrivers, DorskCutsSegmentedMarksAsASegmentedFile)
{
    // On the machine the marks' area runs from 8128 to 11176 steps along and
    // 1016 to 3048 across; the origin lies at its near corner. A line along
    // it crosses the three one-inch segments that two rows of segment marks
    // make.
    brand.ReadMarksBySensor();
    brand.model->mark_read_flags = 1;
    // Rows 25.4 mm apart are 1016 steps apart. The area's 1 to 4 inches are turned on the 12-inch
    // mat: 12 - 4 = 8 inches gives 8128 and 12 - 1 = 11 gives 11176.
    SegmentMarks marks(25.4, 2);
    brand.marks = &marks;
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        // Relative to the area's corner the line runs from 8228 - 8128 = 100 to 11076 - 8128 =
        // 2948, at 1116 - 1016 = 100 across.
        builder.MoveTo(8228, 1116);
        builder.LineTo(8228, 1116, 11076, 1116);
        builder.EndPath(false);
    };
    CountingProgress counting;
    CQN_VeskDeviceDorsk driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    ASSERT_TRUE(driver.Cut(context, &counting));
    EXPECT_TRUE(driver.segmentedFile);
    // Each piece runs 30 steps past an inner segment border so that neighbours overlap: the first
    // ends at 1016 + 30 = 1046 and the second starts at 1016 - 30 = 986. The line's own ends at
    // 100 and 2948 stay put. Escape bytes show as ~.
    EXPECT_EQ(ShownBytes(machine.received),
              // the file's mark commands: origin and size, then the segments
              // (distances, 1016 and 2032 in 1/40 mm, three of them)
              "~.S0;0:~.D17;0:~.D4;0;0;200:~.D10;3048;2032;1016;2032;3;0;1;0:\n"
              "IN;PA;AB;"
              "\n@SEGMENTEDFILESTART3;\n"
              "\n@SEGMENTSTART1;\nAL5,1,0,0,0,0,1016,2032;\n"
              "SP0;PU100,100;PD1046,100;"
              "\nPU;SP0;\nAL5,2;\n@SEGMENTEND1;\n"
              "\n@SEGMENTSTART2;\nAL5,2,0,0,1016,0,2032,2032;\n"
              "PU986,100;PD2062,100;"
              "\nPU;SP0;\nAL5,2;\n@SEGMENTEND2;\n"
              "\n@SEGMENTSTART3;\nAL5,3,0,1,2032,0,3048,2032;\n"
              "PU2002,100;PD2948,100;"
              "\nPU;SP0;\nAL5,2;\n@SEGMENTEND3;\n"
              "\n@SEGMENTEDFILEEND;\n"
              "PU0,0;");
    // The progress range is set once for the whole file, not once per segment.
    EXPECT_EQ(counting.ranges, 1);
    EXPECT_EQ(counting.position, counting.range) << "every segment steps through the one range";
    brand.marks = nullptr;
}

TEST_F(BrandDrivers, DorskCutsEachSegmentInTheDocumentsShorterPanels)
{
    brand.ReadMarksBySensor();
    brand.model->mark_read_flags = 1;
    SegmentMarks marks(25.4, 1);
    brand.marks = &marks;
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(8228, 1116);
        // Ends at 9960 - 8128 = 1832 from the corner, inside the second segment, so the first is
        // crossed to its far border.
        builder.LineTo(8228, 1116, 9960, 1116);
        builder.EndPath(false);
    };
    context.panelFlagA = context.panelFlagB = true;
    // 1016 / 406.4 = 2.5, rounded up to three.
    context.panelLength = 0.4; // 406.4 steps: three panels to a 1016-step segment
    CountingProgress counting;
    CQN_VeskDeviceDorsk driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    ASSERT_TRUE(driver.Cut(context, &counting));
    EXPECT_TRUE(driver.panelsTwoWay);
    EXPECT_EQ(driver.secondPanelCount, 3);
    const std::string& bytes = machine.received;
    // The trailing 0 matters: each segment closes with "AL5,2;", and a search for "AL5,2" alone
    // would stop at the first segment's end instead of the second's opening.
    const std::size_t first = bytes.find("AL5,1,"), second = bytes.find("AL5,2,0");
    ASSERT_NE(second, std::string::npos) << ShownBytes(bytes);
    // Panels overlap by 30 steps to each side and the results are truncated: the border at 406.4
    // gives 436 and 376, the one at 812.8 gives 842 and 782. The last panel ends at 1046, the
    // overlap of the segment itself.
    EXPECT_EQ(ShownBytes(bytes.substr(first, second - first)),
              "AL5,1,0,0,0,0,1016,2032;\n"
              "SP0;PU100,100;PD436,100;PU376,100;PD842,100;PU782,100;PD1046,100;"
              "\nPU;SP0;\nAL5,2;\n@SEGMENTEND1;\n\n@SEGMENTSTART2;\n");
    EXPECT_EQ(counting.position, counting.range);
    brand.marks = nullptr;
}

TEST_F(BrandDrivers, ADriverDroppedWhileConnectedClosesItsMachine)
{
    using Make = std::unique_ptr<CQN_VeskDevice> (*)(CQN_VeskCutter&, CQN_Clock&, CQN_TransportFactory&);
    // The lambdas capture nothing, so they convert to plain function pointers. Their stated return
    // type is needed for that: without it each would return a pointer to its own driver class and
    // not match Make.
    for (const Make make : std::initializer_list<Make>{
             [](CQN_VeskCutter& b, CQN_Clock& c, CQN_TransportFactory& t) -> std::unique_ptr<CQN_VeskDevice> {
                 return std::make_unique<CQN_VeskDeviceDorsk>(b, c, t);
             },
             [](CQN_VeskCutter& b, CQN_Clock& c, CQN_TransportFactory& t) -> std::unique_ptr<CQN_VeskDevice> {
                 return std::make_unique<CQN_VeskDeviceDorskOrbel>(b, c, t);
             },
             [](CQN_VeskCutter& b, CQN_Clock& c, CQN_TransportFactory& t) -> std::unique_ptr<CQN_VeskDevice> {
                 return std::make_unique<CQN_VeskDeviceGlenvar>(b, c, t);
             },
         }) {
        // The machine is shared by the three rounds, so its counts start afresh in each.
        machine.opens = machine.closes = 0;
        std::unique_ptr<CQN_VeskDevice> driver = make(brand, clock, machine);
        ASSERT_TRUE(driver->Connect(context, &progress));
        // Still open at this point, which leaves the destruction in the next statement as the
        // cause of the close counted below.
        EXPECT_EQ(machine.closes, 0);
        driver.reset();
        EXPECT_EQ(machine.opens, 1);
        EXPECT_EQ(machine.closes, 1) << "the connection closes with the driver";
    }
}

} // namespace
