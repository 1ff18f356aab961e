#pragma once
/// What the tests of the drivers that cut the example triangle share: the
/// test brand, a simulated machine, a test clock, a progress and a cut
/// context whose one job, "Triangle", draws the triangle. The fixture owns
/// them all; a driver under test borrows the brand, the clock and the machine.
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/CutContext.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

class SimulatedMachineTest : public ::testing::Test
{
protected:
    /// The model gets `stepsPerInch` on both axes; the triangle is drawn in
    /// steps of a 1016 per inch model.
    explicit SimulatedMachineTest(std::uint32_t stepsPerInch = 1016)
    {
        brand.model->uid = brand.model->uix = brand.model->uiy = stepsPerInch;
        context.jobNames = {"Triangle"};
        context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Triangle(builder); };
    }

    DriverTestBrand brand;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
};
