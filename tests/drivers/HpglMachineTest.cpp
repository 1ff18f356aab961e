// The HPGL family's machine operations, against a simulated machine and a
// test clock: connection and area tests, jogs, the calibration cross, reply
// parsing, material presets and the base mark reading.
#include "cutters/CutMaterialPreset.h"
#include "document/Progress.h"
#include "drivers/brands/DeviceRoland.h"
#include "drivers/DriverFixtures.h"
#include "drivers/hpgl/HpglDialect.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedMachineTest.h"
#include "platform/time/Clock.h"
#include "regmarks/MarkSetBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HpglMachine : public SimulatedMachineTest
{
protected:
    /// The test brand keeps its own 96 steps per inch.
    HpglMachine() : SimulatedMachineTest(96) {}

    std::unique_ptr<CQN_VeskDeviceHpglDialect> Driver(DriverKind kind = DriverKind::Redsail)
    {
        // The lookup result is dereferenced unchecked, so the kind must be one that
        // FindHpglDialect knows. Each call builds a fresh driver with its own position and state.
        return std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(kind), brand, clock, machine);
    }
};

TEST_F(HpglMachine, JogsMoveByTheModelsStepsAfterTheInitialisation)
{
    brand.model->jog_n = 100;
    auto driver = Driver();
    ASSERT_TRUE(driver->Connect(context, &progress));
    driver->posX = 500, driver->posY = 300;
    // The move goes to 100,0 and not 600,300: the initialisation sent by this first jog discards
    // the position set above, so the step counts from 0,0. The position is therefore set again
    // before the next jog.
    driver->JogUp(2);
    EXPECT_EQ(machine.received, "IN;PA;PU;PU100,0;") << "the first jog sends the initialisation";
    machine.received.clear();
    driver->posX = 500, driver->posY = 300;
    driver->JogUp(2);
    EXPECT_EQ(machine.received, "PU600,300;");
    driver->JogLeft(2);
    EXPECT_EQ(machine.received, "PU600,300;PU600,400;");
    // Up has raised X and Left has raised Y, leaving the head at 600,400. Right takes its step off
    // Y and Down takes its step off X, and index 3 selects jog_f for both.
    driver->JogRight(3);
    driver->JogDown(3);
    EXPECT_EQ(driver->posX, 600 - brand.model->jog_f);
    EXPECT_EQ(driver->posY, 400 - brand.model->jog_f);
    // Index 2 gives the 100 set in jog_n above. Indexes outside the table, here 7 and -1, fall
    // back to a step of 1 rather than failing.
    for (const auto& [index, step] : std::initializer_list<std::pair<int, std::int32_t>>{
             {0, brand.model->jogA}, {1, brand.model->jogB}, {2, 100}, {4, brand.model->jogC}, {7, 1}, {-1, 1}})
        EXPECT_EQ(driver->GetJogStep(index), step) << index;
}

TEST_F(HpglMachine, ConnectFailsWithoutAMachineAndIsKeptForTheCut)
{
    machine.present = false;
    auto driver = Driver();
    EXPECT_FALSE(driver->Connect(context, &progress));
    EXPECT_EQ(driver->error, DriverError::NoMachine);
    machine.present = true;
    ASSERT_TRUE(driver->Connect(context, &progress));
    // The failed attempt does not count as an open, so the total is 1 after the successful one.
    EXPECT_EQ(machine.opens, 1);
    EXPECT_TRUE(driver->Cut(context, &progress));
    EXPECT_EQ(machine.opens, 1) << "a cut after Connect uses the open connection";
}

TEST_F(HpglMachine, FindingTheMachineStartsTheSendBookkeepingAfresh)
{
    auto driver = Driver();
    // Every field starts at a value that differs from its reset value, so a field left untouched
    // would show up below. No pen is -1, because 0 would not be distinguishable from a pen number.
    driver->lastPen = 2, driver->bytesWritten = 80, driver->downCount = 3;
    driver->posX = 1200, driver->posY = 900, driver->sentX = 1200, driver->sentY = 900;
    ASSERT_TRUE(driver->FindDevice());
    EXPECT_EQ(driver->lastPen, -1);
    EXPECT_EQ(driver->bytesWritten, 0);
    EXPECT_EQ(driver->downCount, 0);
    EXPECT_EQ(std::vector<std::int32_t>({driver->posX, driver->posY, driver->sentX, driver->sentY}),
              std::vector<std::int32_t>({0, 0, 0, 0}));
}

TEST_F(HpglMachine, CalibrationCrossAroundTheHeadReturnsToIt)
{
    auto driver = Driver(); // cross offset 500, 500
    ASSERT_TRUE(driver->Connect(context, &progress));
    driver->posX = 1000, driver->posY = 2000;
    EXPECT_TRUE(driver->CutCalibrationCross());
    // The centre is the head plus the offset: 1000 + 500 and 2000 + 500. Each arm reaches 200
    // steps either side, so X runs from 1300 to 1700 and Y from 2300 to 2700. The last pen-up move
    // restores the head position.
    EXPECT_EQ(machine.received, "PU1300,2500;PD1700,2500;PU1500,2300;PD1500,2700;PU1000,2000;");
    EXPECT_EQ(driver->crossCentreX, 1500);
    EXPECT_EQ(driver->crossCentreY, 2500);
}

TEST_F(HpglMachine, AreaTestTracesTheJobBoundsWithThePenUp)
{
    auto driver = Driver();
    EXPECT_TRUE(driver->AreaTest(context));
    EXPECT_EQ(machine.received, "IN;PA;PU;PU0,0;PU4064,0;PU4064,3048;PU0,3048;PU0,0;PU0,0;PG;");
    EXPECT_EQ(machine.closes, 1) << "the test releases the machine";

    brand.model->cutmode = static_cast<std::int32_t>(CutMode::Center);
    machine.received.clear();
    // A new driver is used, so nothing left from the first trace affects this one.
    EXPECT_TRUE(Driver()->AreaTest(context));
    // Half of 4064 by 3048 is 2032 by 1524. Taking that off the far corner leaves 2032,1524, the
    // point searched for here.
    EXPECT_NE(machine.received.find("PU2032,1524;"), std::string::npos)
        << "the centre mode moves the job's middle onto the origin: " << machine.received;

    machine.present = false;
    auto missing = Driver();
    EXPECT_FALSE(missing->AreaTest(context));
    EXPECT_EQ(missing->error, DriverError::NoMachine);
}

TEST_F(HpglMachine, ParseReplyPairReadsTwoNumbersAfterTheMark)
{
    struct Case
    {
        const char* reply;
        bool ok;
        std::int32_t a, b;
    };
    // The accepted form is an exclamation mark, one digit, a colon, then two numbers split by a
    // comma. Spaces around the numbers and a minus sign are allowed. A two-digit mark, a semicolon
    // in place of the comma, or a non-number is refused.
    for (const auto& [reply, ok, a, b] : std::initializer_list<Case>{
             {"!1: 12 , 34 ;", true, 12, 34},
             {"!2:-5,7;", true, -5, 7},
             {"!1:", false, -1, -1},
             {"?1:12,34;", false, -1, -1},
             {"!12:3,4;", false, -1, -1},
             {"!1:12;34", false, -1, -1},
             {"!1:x,3;", false, -1, -1},
         }) {
        // The -1 values reveal partial writes: "!1:12;34" has a readable first number, yet both
        // outputs must stay as they were.
        std::int32_t outA = -1, outB = -1;
        EXPECT_EQ(CQN_VeskDeviceHpgl::ParseReplyPair(reply, outA, outB), ok) << reply;
        EXPECT_EQ(outA, a) << reply;
        EXPECT_EQ(outB, b) << reply;
    }
}

TEST_F(HpglMachine, MaterialPresetsApplyOnlyWhenTheyChange)
{
    auto driver = Driver();
    CQN_VeskCutMaterialPreset felt(CQN_WideString("Felt"), 12, 40, PresetType::Cut);
    felt.upSpeed = 9;
    felt.secondPressure = 24;
    driver->ApplyMaterialPreset(&felt);
    EXPECT_EQ(driver->speed, 12);
    EXPECT_EQ(driver->force, 40);
    EXPECT_EQ(driver->upSpeed, 9);
    EXPECT_EQ(driver->secondForce, 24);

    const CQN_VeskCutMaterialPreset* current = driver->SelectMaterialPreset(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(driver->speed, current->speed);
    // No preset is expected to hold 999, so a second application would overwrite it and be
    // noticed.
    driver->speed = 999;
    EXPECT_EQ(driver->SelectMaterialPreset(nullptr), current);
    EXPECT_EQ(driver->speed, 999) << "the preset already applied is not applied again";
}

// A preset given to the driver (an object's own record, say) stands for the
// model's preset that matches it: that one, wherever it lies in the list, is
// applied and kept. A preset the model does not have leaves the values.
TEST_F(HpglMachine, AGivenPresetSelectsTheModelsMatchingPreset)
{
    CQN_VeskCutMaterialPresetManager& materials = brand.model->OwnMaterialPresets();
    for (const auto& [name, speed, force] : std::initializer_list<std::tuple<const char*, int, int>>{
             {"Paper", 4, 10}, {"Vinyl", 8, 20}, {"Felt", 12, 40}})
        ASSERT_TRUE(materials.AddMachinePreset(
            std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(name), speed, force, PresetType::Cut),
            false));
    materials.ReapplyTypeFilter();
    // Felt is third in the list, so the match below has to look past Paper and Vinyl. The pointer
    // is borrowed; the manager took ownership when the preset was added.
    CQN_VeskCutMaterialPreset* felt = materials.GetPresetAt(2);
    ASSERT_NE(felt, nullptr);
    felt->secondPressure = 33; // the record below would give 40 * 0.6 = 24

    auto driver = Driver();
    // The name differs from the model's "Felt" while speed 12, pressure 40 and the type agree, so
    // the match cannot depend on the name.
    const CQN_VeskCutMaterialPreset own(CQN_WideString("My felt"), 12, 40, PresetType::Cut);
    EXPECT_EQ(driver->SelectMaterialPreset(&own), felt);
    EXPECT_EQ(driver->currentPreset, felt);
    EXPECT_EQ(driver->speed, 12);
    EXPECT_EQ(driver->force, 40);
    EXPECT_EQ(driver->secondForce, 33);

    const CQN_VeskCutMaterialPreset unknown(CQN_WideString("Card"), 3, 90, PresetType::Cut);
    // Speed 3 with pressure 90 matches none of the three, so the result is null and the force
    // stays at Felt's 40.
    EXPECT_EQ(driver->SelectMaterialPreset(&unknown), nullptr);
    EXPECT_EQ(driver->force, 40);
}

TEST_F(HpglMachine, BaseMarkReadingAsksTheMachineAndWaits)
{
    CQN_VeskRegMarksBase marks;
    auto driver = Driver();
    context.matHeight = 11.0;
    ASSERT_TRUE(driver->Connect(context, &progress));
    driver->measured.correction.scaleX = 2;
    const auto before = clock.Elapsed();
    EXPECT_TRUE(driver->ReadRegMarks(marks));
    // No corners were set on the marks, so both distances in the request are 0.
    EXPECT_EQ(machine.received, "TB25,0,0;CT1;\n");
    EXPECT_EQ(driver->measured.correction.scaleX, 1) << "the reading starts from no correction";
    // The wait runs on the test clock, which is read before and after the call to measure it.
    EXPECT_EQ((clock.Elapsed() - before).count(), 2500);
    EXPECT_FALSE(driver->ConfirmMarksRead()) << "not in print-and-cut mode";
    driver->SetPrintAndCutMode(true);
    // Confirmation needs both conditions: print-and-cut mode switched on and a model whose marks
    // are read by sensor.
    EXPECT_EQ(driver->ConfirmMarksRead(), brand.model->GetRegMarkKind() == MarkReading::BySensor);
}

TEST_F(HpglMachine, BaseMarkReadingUsesTheSegmentWindowAndDropsTheShifts)
{
    // On a turned mat the distances are m1.x - m0.x across and, with mark
    // segments, the segment window's height along (1400 - 1000), not the
    // corners' 900 - 200. The reading clears the model's origin shifts.
    CQN_VeskRegMarksBase marks;
    // The corners are 1000 apart in X and 700 in Y, and the window is 400 high, so a request built
    // from the wrong pair would differ from the expected text.
    marks.SetExpectedCorners({MarkPoint{100, 200}, MarkPoint{1100, 200}, MarkPoint{100, 900}, MarkPoint{1100, 900}});
    context.orientation = 1;
    // The shifts start away from 0 so that the clearing is visible afterwards.
    brand.model->originShiftX = 7;
    brand.model->originShiftY = 9;
    auto driver = Driver();
    ASSERT_TRUE(driver->Connect(context, &progress));
    driver->markSegments = true;
    driver->markWindowY0 = 1000;
    driver->markWindowY1 = 1400;
    EXPECT_TRUE(driver->ReadRegMarks(marks));
    EXPECT_EQ(machine.received, "TB25,400,1000;CT1;\n");
    EXPECT_EQ(brand.model->originShiftX, 0);
    EXPECT_EQ(brand.model->originShiftY, 0);
}

} // namespace

namespace {

TEST(RolandJogs, MoveAlongTheOtherAxesWithoutTheInitialisation)
{
    DriverTestBrand brand;
    brand.model->jog_n = 100;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
    // The brand, clock and machine are declared before the driver, so they are destroyed after it.
    CQN_VeskDeviceRoland driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.posX = 500, driver.posY = 300;
    driver.JogLeft(2);
    driver.JogUp(2);
    driver.JogRight(2);
    driver.JogDown(2);
    // Here Left and Right change X while Up and Down change Y, the reverse of the fixture's
    // driver. The first move starts from the assigned 500,300, and the four equal steps trace a
    // square back to it.
    EXPECT_EQ(machine.received, "PU400,300;PU400,400;PU500,400;PU500,300;");
}

} // namespace
