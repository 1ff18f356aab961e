// Speed goals of the Graphtec driver: translating a long path into GP-GL in a
// cut to file, against formatting the same numbers with fmt alone, and at
// ten times the size.
#include "BenchSuite.h"

#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/DeviceGraphtec.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarksCorner.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

/// The n-th point of a zigzag whose segments are all longer than a step.
std::pair<double, double> Point(int i)
{
    return {static_cast<double>(i % 1000) * 3.0, (i / 1000) * 5.0 + (i % 2) * 2.0};
}

/// One cut to file of a path of `count` points in GP-GL with status, the
/// Graphtec models' own language; answers the bytes written.
std::size_t CutToFile(int count)
{
    DriverTestBrand brand;
    CQN_VeskRegMarks_Graphtec marks;
    brand.marks = &marks;
    brand.model->uid = brand.model->uix = brand.model->uiy = 254;
    brand.model->cmd_lang = static_cast<std::int32_t>(CommandLanguage::Gpgl);
    CQN_VeskCutterSettingsToolData* tool = PlainTool(*brand.model);
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    CQN_VeskCutContext context;
    context.jobNames = {"bench"};
    context.buildJob = [&](std::size_t, CQN_VeskCommandBuilderBase& builder) {
        builder.SetToolData(tool);
        auto [x, y] = Point(0);
        builder.MoveTo(x, y);
        for (int i = 1; i < count; ++i) {
            const auto [nx, ny] = Point(i);
            builder.LineTo(x, y, nx, ny);
            x = nx, y = ny;
        }
        builder.EndPath(false);
    };
    const std::string path = (std::filesystem::temp_directory_path() / "vardeno-bench-graphtec.plt").string();
    driver.SetOutputPath(&path);
    CQN_VeskProgress progress;
    (void)driver.Cut(context, &progress);
    const std::size_t size = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    return size;
}

/// The same numbers formatted by fmt into one text, as the floor of the work.
std::size_t FormatOnly(int count)
{
    fmt::memory_buffer text;
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = Point(i);
        fmt::format_to(std::back_inserter(text), "D{},{}\x03", static_cast<int>(y), static_cast<int>(x));
    }
    return text.size();
}

} // namespace

void RegisterBench_DriversGraphtec(BenchSuite& suite)
{
    suite.Add("GP-GL cut to file of 500,000 points against fmt formatting them", 3.0, [] {
        const double cut = BenchSuite::Seconds([] { (void)CutToFile(500000); });
        const double format = BenchSuite::Seconds([] { (void)FormatOnly(500000); });
        return cut / std::max(format, 1e-9);
    });
    suite.Add("GP-GL cut to file: ten times the points", 15.0,
              [] { return BenchSuite::Scaling([](int n) { (void)CutToFile(n); }, 50000, 500000); });
}
