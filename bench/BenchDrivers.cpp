// Speed goals of the cutter drivers: translating a long path into HPGL in a
// cut to file, against formatting the same numbers with fmt alone, and at
// ten times the size.
#include "BenchSuite.h"
#include "DriverBenchPaths.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/hpgl/HpglDialect.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"

namespace {

/// One cut to file of a path of `count` points; answers the bytes written.
std::size_t CutToFile(int count)
{
    TestCutBrand brand;
    brand.model->uid = brand.model->uix = brand.model->uiy = 1016;
    CQN_VeskCutterSettingsToolData* tool = brand.model->ToolData().GetCutEntry(0);
    tool->bl_off = tool->bl_ov = 0;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskDeviceHpglDialect driver(*FindHpglDialect(DriverKind::Redsail), brand, clock, machine);
    CQN_VeskProgress progress;
    return benchpaths::CutToFile(driver, benchpaths::Zigzag(count, tool), progress, "vardeno-bench-drivers.plt");
}

} // namespace

void RegisterBench_Drivers(BenchSuite& suite)
{
    suite.Add("HPGL cut to file of 500,000 points against fmt formatting them", 3.0, [] {
        const auto [cut, format] =
            BenchSuite::SecondsInTurns([] { (void)CutToFile(500000); },
                                       [] { (void)benchpaths::FormatOnly(500000, "PD{},{};", false); });
        return BenchSuite::Ratio(cut, format);
    });
    suite.Add("HPGL cut to file: ten times the points", 15.0,
              [] { return BenchSuite::Scaling([](int n) { (void)CutToFile(n); }, 50000, 500000); });
}
