// Speed goals of the Graphtec driver: translating a long path into GP-GL in a
// cut to file, against formatting the same numbers with fmt alone, and at
// ten times the size.
#include "BenchSuite.h"
#include "DriverBenchPaths.h"

#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/gpgl/DeviceGraphtec.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarksCorner.h"

namespace {

/// One cut to file of a path of `count` points in GP-GL with status, the
/// Graphtec models' own language; answers the bytes written.
std::size_t CutToFile(int count)
{
    DriverTestBrand brand;
    CQN_VeskRegMarks_Graphtec marks;
    brand.marks = &marks;
    brand.model->uid = brand.model->uix = brand.model->uiy = 254;
    brand.model->cmd_lang = static_cast<std::int32_t>(CommandLanguage::Gpgl);
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    CQN_VeskProgress progress;
    return benchpaths::CutToFile(driver, benchpaths::Zigzag(count, PlainTool(*brand.model)), progress,
                                 "vardeno-bench-graphtec.plt");
}

} // namespace

void RegisterBench_DriversGraphtec(BenchSuite& suite)
{
    suite.Add("GP-GL cut to file of 500,000 points against fmt formatting them", 3.0, [] {
        const auto [cut, format] =
            BenchSuite::SecondsInTurns([] { (void)CutToFile(500000); },
                                       [] { (void)benchpaths::FormatOnly(500000, "D{},{}\x03", true); });
        return BenchSuite::Ratio(cut, format);
    });
    suite.Add("GP-GL cut to file: ten times the points", 15.0,
              [] { return BenchSuite::Scaling([](int n) { (void)CutToFile(n); }, 50000, 500000); });
}
