#pragma once
// What the tests of the drivers that talk back share: a brand with one model
// at 1016 steps per inch, its cut tool without blade offset, a simulated
// machine, a test clock and a cut context that streams a given drawing.
#include "drivers/DriverFixtures.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "drivers/CutContext.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedProtocols.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace replyfixture {

/// A mark set whose expected corners a test sets.
struct CornerMarks : CQN_VeskRegMarks
{
    void SetExpected(int corner, double x, double y) { expected_[static_cast<std::size_t>(corner)] = {x, y}; }
    void SetArea(const MarkRect& area) { area_ = area; }
};

/// Bytes as upper-case hexadecimal pairs separated by blanks.
inline std::string Hex(std::string_view bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class ReplyDriverTest : public ::testing::Test
{
protected:
    ReplyDriverTest()
    {
        brand.model->uid = brand.model->uix = brand.model->uiy = 1016;
        context.jobNames = {"Job"};
        context.buildJob = [this](std::size_t, CQN_VeskCommandBuilderBase& builder) {
            builder.ActionCut();
            builder.SetToolData(Tool());
            draw(builder);
        };
    }

    /// The model's first cut tool, without blade offset or overcut.
    CQN_VeskCutterSettingsToolData* Tool() { return PlainTool(*brand.model); }

    DriverTestBrand brand;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
    std::function<void(CQN_VeskCommandBuilderBase&)> draw = [](CQN_VeskCommandBuilderBase&) {};
};

} // namespace replyfixture
