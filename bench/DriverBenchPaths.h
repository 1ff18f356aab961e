#pragma once
// The long path of the drivers' speed goals, and the floor they are measured
// against: the same numbers formatted by fmt alone.
#include "cutjobs/commands/CommandBase.h"
#include "drivers/CutContext.h"
#include "drivers/Device.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

class CQN_VeskProgress;

namespace benchpaths {

/// The n-th point of a zigzag whose segments are all longer than a step.
inline std::pair<double, double> Point(int i)
{
    return {static_cast<double>(i % 1000) * 3.0, (i / 1000) * 5.0 + (i % 2) * 2.0};
}

/// A cut context that streams one open path of `count` zigzag points.
inline CQN_VeskCutContext Zigzag(int count, CQN_VeskCutterSettingsToolData* tool)
{
    CQN_VeskCutContext context;
    context.jobNames = {"bench"};
    context.buildJob = [count, tool](std::size_t, CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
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
    return context;
}

/// Cuts the context to a file in the temporary folder; the bytes written.
inline std::size_t CutToFile(CQN_VeskDevice& driver, const CQN_VeskCutContext& context, CQN_VeskProgress& progress,
                             std::string_view name)
{
    const std::string path = (std::filesystem::temp_directory_path() / std::string(name)).string();
    driver.SetOutputPath(&path);
    (void)driver.Cut(context, &progress);
    const std::size_t size = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    return size;
}

/// The zigzag's numbers formatted point by point into one text, y first when
/// asked; the floor of the work.
inline std::size_t FormatOnly(int count, fmt::string_view point, bool yFirst)
{
    fmt::memory_buffer text;
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = Point(i);
        const int a = static_cast<int>(yFirst ? y : x), b = static_cast<int>(yFirst ? x : y);
        fmt::vformat_to(std::back_inserter(text), point, fmt::make_format_args(a, b));
    }
    return text.size();
}

} // namespace benchpaths
