// The HPGL builder and its list: blade offset, swivel arcs, lead-ins,
// overcut, dropped segments, curve flattening and mirroring.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/commands/HpglCommandBuilder.h"
#include "cutters/CutterSettingsToolData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Points = std::vector<std::pair<long, long>>;

/// Output points rounded to whole steps, consecutive repeats dropped.
Points Rounded(const std::vector<CQN_VeskHpglPathPoint>& points)
{
    Points out;
    for (const auto& p : points) {
        const std::pair<long, long> q{std::lround(p.x), std::lround(p.y)};
        if (out.empty() || out.back() != q)
            out.push_back(q);
    }
    return out;
}

struct Hpgl
{
    explicit Hpgl(double bladeOffset, double overcut) : tool(*brand.model, 0, ToolKind::Blade)
    {
        tool.bl_off = bladeOffset;
        tool.bl_ov = overcut;
        EXPECT_TRUE(builder.Begin());
        builder.SetToolData(&tool);
    }
    /// Streams a polyline as the path streaming does.
    void Path(std::initializer_list<CQN_Point> points, bool closed)
    {
        const CQN_Point* previous = nullptr;
        for (const auto& p : points) {
            if (previous == nullptr)
                builder.MoveTo(p.x, p.y);
            else
                builder.LineTo(previous->x, previous->y, p.x, p.y);
            previous = &p;
        }
        builder.EndPath(closed);
    }
    std::vector<const CQN_VeskCommandBase*> OfType(CommandType type) const
    {
        std::vector<const CQN_VeskCommandBase*> out;
        for (const auto& r : builder.List().Records())
            if (r->GetType() == type)
                out.push_back(r.get());
        return out;
    }
    const CQN_VeskHpglCommandCutPath& LastPath() const
    {
        return CommandAs<CQN_VeskHpglCommandCutPath>(*OfType(CommandType::CutPath).back());
    }

    TestCutBrand brand;
    CQN_VeskCutterSettingsToolData tool;
    CQN_VeskHpglCommandBuilder builder{brand.model.get()};
};

TEST(HpglCommandList, BladeOffsetPushesPointsAndSwingsRoundCorners)
{
    Hpgl hpgl(20, 0);
    hpgl.Path({{0, 0}, {1000, 0}, {1000, 1000}}, false);
    EXPECT_EQ(Rounded(hpgl.LastPath().output), (Points{{20, 0}, {1020, 0}, {1019, 7}, {1014, 14}, {1008, 18},
                                                       {1001, 20}, {1000, 20}, {1000, 1020}}));
    // The first path after Begin is led in by a second move to its first
    // output point, and the move before it is aimed there too.
    const auto moves = hpgl.OfType(CommandType::Move);
    ASSERT_EQ(moves.size(), 2u);
    for (const auto* move : moves)
        EXPECT_EQ(CommandAs<CQN_VeskHpglCommandMove>(*move).x, 20);
    EXPECT_TRUE(hpgl.OfType(CommandType::CutLineStart).empty());
    // Short segments are pushed four steps further.
    hpgl.Path({{0, 500}, {100, 500}, {105, 500}, {110, 500}}, false);
    EXPECT_EQ(Rounded(hpgl.LastPath().output), (Points{{20, 500}, {120, 500}, {129, 500}, {134, 500}}));
}

TEST(HpglCommandList, LeadInArcOnlyBeyondThirtyDegrees)
{
    for (const auto& [degrees, arcs] : std::initializer_list<std::pair<double, std::size_t>>{{31, 1}, {29.5, 0}}) {
        Hpgl hpgl(20, 0);
        hpgl.Path({{0, 0}, {1000, 0}}, false); // the knife now points along x
        const double a = degrees * std::numbers::pi / 180;
        hpgl.Path({{0, 100}, {1000 * std::cos(a), 100 + 1000 * std::sin(a)}}, false);
        const auto leadIns = hpgl.OfType(CommandType::CutLineStart);
        ASSERT_EQ(leadIns.size(), arcs) << degrees;
        if (arcs == 0)
            continue;
        const auto& arc = CommandAs<CQN_VeskHpglCommandCutLineStart>(*leadIns[0]);
        const auto& w = hpgl.LastPath().output[0];
        EXPECT_EQ(arc.radius, 20);
        EXPECT_NEAR(std::hypot(arc.start.x - arc.centre.x, arc.start.y - arc.centre.y), 20, 1e-9);
        EXPECT_NEAR(arc.points.back().x, w.x, 1e-9);
        EXPECT_GT(arc.points.size(), 1u);
        // The lead-in comes between the move and the path.
        const auto& records = hpgl.builder.List().Records();
        ASSERT_GE(records.size(), 3u);
        EXPECT_EQ(records[records.size() - 3]->GetType(), CommandType::Move);
        EXPECT_EQ(records[records.size() - 2]->GetType(), CommandType::CutLineStart);
    }
}

TEST(HpglCommandList, OvercutRecutsTheStartOfAClosedPath)
{
    Hpgl hpgl(0, 30);
    hpgl.Path({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, true);
    // The knife starts pointing up, so the path starts on its upward side.
    EXPECT_EQ(Rounded(hpgl.LastPath().output),
              (Points{{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 30}}));
    // Open paths keep their length under the default style.
    hpgl.Path({{0, 500}, {100, 500}}, false);
    EXPECT_EQ(Rounded(hpgl.LastPath().output), (Points{{0, 500}, {100, 500}}));
    // Style 1 extends both ends.
    hpgl.builder.List().overcutStyle = 1;
    hpgl.Path({{0, 500}, {100, 500}}, false);
    EXPECT_EQ(Rounded(hpgl.LastPath().output), (Points{{-30, 500}, {0, 500}, {100, 500}, {130, 500}}));
}

TEST(HpglCommandList, ModelsThatCompensateThemselvesGetPlainPaths)
{
    Hpgl hpgl(20, 30);
    hpgl.brand.model->model_option_a = true;
    hpgl.builder.SetToolData(&hpgl.tool);
    EXPECT_EQ(hpgl.builder.List().BladeOffset(), 0);
    EXPECT_EQ(hpgl.builder.List().Overcut(), 0);
    hpgl.Path({{0, 0}, {100, 0}, {100, 100}}, false);
    EXPECT_EQ(Rounded(hpgl.LastPath().output), (Points{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(hpgl.OfType(CommandType::Move).size(), 1u);
}

TEST(HpglCommandList, MirrorTruncatesAndReflects)
{
    Hpgl hpgl(0, 0);
    hpgl.builder.MoveTo(100.7, 20.5);
    hpgl.builder.MirrorAbout(false, true, 500, 0);
    const auto& move = CommandAs<CQN_VeskHpglCommandMove>(*hpgl.builder.List().Last());
    EXPECT_EQ(move.x, 900);
    EXPECT_EQ(move.y, 20);
    hpgl.builder.MoveTo(3.3, 4.4);
    hpgl.builder.Mirror(false, false);
    EXPECT_EQ(CommandAs<CQN_VeskHpglCommandMove>(*hpgl.builder.List().Last()).x, 3.3);
}

TEST(HpglCommandBuilder, DropsSegmentsUnderAStepButKeepsTheBounds)
{
    Hpgl hpgl(0, 0);
    hpgl.builder.MoveTo(0, 0);
    hpgl.builder.LineTo(0, 0, 0.5, 0.9);
    EXPECT_EQ(hpgl.builder.CurrentPath(), nullptr);
    EXPECT_EQ(hpgl.builder.GetBounds().maxY, 0.9);

    hpgl.builder.LineTo(0, 0, 1, 0); // 1 is not over 1: only the start is kept
    ASSERT_NE(hpgl.builder.CurrentPath(), nullptr);
    EXPECT_EQ(hpgl.builder.CurrentPath()->input.size(), 1u);
    const std::size_t before = hpgl.builder.List().Count();
    hpgl.builder.EndPath(false);
    EXPECT_EQ(hpgl.builder.List().Count(), before);
    EXPECT_EQ(hpgl.builder.CurrentPath(), nullptr);

    // A long run of tiny segments still moves the knife.
    hpgl.builder.MoveTo(0, 0);
    for (int i = 0; i < 10; ++i)
        hpgl.builder.LineTo(0.6 * i, 0, 0.6 * (i + 1), 0);
    hpgl.builder.EndPath(false);
    ASSERT_FALSE(hpgl.OfType(CommandType::CutPath).empty());
    EXPECT_NEAR(hpgl.LastPath().input.back().x, 6.0, 1e-9);
    EXPECT_EQ(hpgl.LastPath().input.size(), 6u);
}

TEST(HpglCommandBuilder, CurveFlatteningStep)
{
    for (const auto& [quality, fromQuality, length, points] :
         std::initializer_list<std::tuple<CurveResolution, bool, double, std::size_t>>{
             {CurveResolution::Low, true, 285, 9},    // under 300 the step is at most 30
             {CurveResolution::High, true, 285, 14},  // step 20
             {CurveResolution::Low, true, 40, 3},     // never fewer than 3
             {CurveResolution::High, true, 79.9, 3},  // just under four steps of 20
             {CurveResolution::High, true, 80.2, 4},  // just over them
             {CurveResolution::Low, true, 120.5, 4},  // just over four steps of 30
             {CurveResolution::Low, true, 610, 12},   // step 50
             {CurveResolution::High, false, 610, 28}, // 1016 / 96 x 2 steps
             // Whole multiples of the step give the whole count, though the
             // measured length falls a hair short of them.
             {CurveResolution::Low, true, 280, 9},
             {CurveResolution::High, true, 280, 14},
             {CurveResolution::Low, true, 600, 12},
             {CurveResolution::Normal, true, 600, 15},
             // Exactly 300 is not under 300: the quality's own step.
             {CurveResolution::Low, true, 300, 6},
             {CurveResolution::Normal, true, 300, 7},
             {CurveResolution::Low, true, 299, 9}}) {
        Hpgl hpgl(0, 0);
        hpgl.brand.model->crv_res = static_cast<std::int32_t>(quality);
        hpgl.brand.model->uix = 1016;
        hpgl.builder.curveStepFromQuality = fromQuality;
        hpgl.builder.MoveTo(0, 0);
        hpgl.builder.CurveTo(0, 0, length / 3, 0, 2 * length / 3, 0, length, 0);
        ASSERT_NE(hpgl.builder.CurrentPath(), nullptr);
        EXPECT_EQ(hpgl.builder.CurrentPath()->input.size(), points + 1) << length;
    }
    Hpgl hpgl(0, 0);
    hpgl.brand.model->uix = 1016;
    hpgl.builder.curveStepFromQuality = false;
    EXPECT_NEAR(hpgl.builder.CurveStep(100), 21.1666666, 1e-6);

    // Controls on the end points make a line.
    hpgl.builder.MoveTo(0, 0);
    hpgl.builder.CurveTo(0, 0, 0.01, 0.02, 99.98, 0, 100, 0);
    EXPECT_EQ(hpgl.builder.CurrentPath()->input.size(), 2u);
}

TEST(HpglCommandBuilder, PassStartsMarkTheFirstPointOfAPass)
{
    Hpgl hpgl(0, 0);
    EXPECT_FALSE(hpgl.builder.MarkPassStart(1));
    hpgl.builder.MoveTo(0, 0);
    hpgl.builder.LineTo(0, 0, 50, 0);
    EXPECT_TRUE(hpgl.builder.MarkPassStart(1));
    hpgl.builder.LineTo(50, 0, 50, 50);
    hpgl.builder.LineTo(50, 50, 0, 0);
    hpgl.builder.LineTo(0, 0, 50, 0);
    EXPECT_TRUE(hpgl.builder.MarkPassStart(2));
    hpgl.builder.EndPath(true);
    const auto& input = hpgl.LastPath().input;
    ASSERT_EQ(input.size(), 5u);
    EXPECT_EQ(input[0].flags, kHpglPointPassStart);
    EXPECT_EQ(input[0].pass, 1);
    EXPECT_EQ(input[4].pass, 2);
    EXPECT_EQ(input[1].flags, 0);
}

} // namespace

TEST(HpglCommandBuilder, AMeasuredJobStreamsEachRecordOnceItIsFinal)
{
    // Two paths, blade offset 20: the second turns the knife by 90 degrees
    // and is led in. The mirror across x is armed by the measuring pass and
    // placed about the middle of the measured bounds (x 0 to 1000). The
    // records are seen in place, or handed over to keep; a path record
    // handed back serves the next path.
    for (const bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "handed over" : "seen in place");
        Hpgl hpgl(20, 0);
        const auto feed = [&] {
            hpgl.builder.SetToolData(&hpgl.tool);
            hpgl.Path({{0, 0}, {1000, 0}}, false);
            hpgl.Path({{0, 100}, {0, 1100}}, false);
        };
        ASSERT_TRUE(hpgl.builder.BeginMeasure());
        feed();
        hpgl.builder.Mirror(false, true);
        EXPECT_EQ(hpgl.builder.List().Count(), 0u) << "measuring keeps no record";
        EXPECT_EQ(hpgl.builder.MeasuredCount(), 5u); // tool, two moves, two paths
        const CQN_VeskCommandBounds measured = hpgl.builder.GetBounds();
        EXPECT_EQ(measured.minX, 0);
        EXPECT_EQ(measured.maxX, 1000);
        EXPECT_EQ(measured.maxY, 1100);

        struct Seen
        {
            CommandType type;
            Points points;
            std::size_t held;
            const CQN_VeskCommandBase* record;
        };
        std::vector<Seen> seen;
        const auto see = [&](const CQN_VeskCommandBase& record) {
            Points points;
            if (record.GetType() == CommandType::Move) {
                const auto& move = CommandAs<CQN_VeskHpglCommandMove>(record);
                points.emplace_back(std::lround(move.x), std::lround(move.y));
            } else if (record.GetType() == CommandType::CutPath) {
                points = Rounded(CommandAs<CQN_VeskHpglCommandCutPath>(record).output);
            }
            seen.push_back({record.GetType(), points, hpgl.builder.List().Count(), &record});
        };
        std::vector<std::unique_ptr<CQN_VeskCommandBase>> kept;
        if (handOver) {
            ASSERT_TRUE(hpgl.builder.BeginHandOver([&](std::unique_ptr<CQN_VeskCommandBase> record) {
                see(*record);
                if (record->GetType() == CommandType::CutPath)
                    hpgl.builder.List().KeepSpare(std::unique_ptr<CQN_VeskHpglCommandCutPath>(
                        static_cast<CQN_VeskHpglCommandCutPath*>(record.release())));
                else
                    kept.push_back(std::move(record));
            }));
        } else {
            ASSERT_TRUE(hpgl.builder.BeginStream(see));
        }
        feed();
        hpgl.builder.EndStream();

        // x' = 2 * 500 - x; each move aims at its path's first output point.
        const std::vector<std::pair<CommandType, Points>> expected = {
            {CommandType::CutToolData, {}},
            {CommandType::Move, {{980, 0}}},
            {CommandType::Move, {{980, 0}}},
            {CommandType::CutPath, {{980, 0}, {-20, 0}}},
            {CommandType::Move, {{1000, 120}}},
            {CommandType::CutLineStart, {}},
            {CommandType::CutPath, {{1000, 120}, {1000, 1120}}},
        };
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].type, expected[i].first) << i;
            EXPECT_EQ(seen[i].points, expected[i].second) << i;
            EXPECT_LE(seen[i].held, 4u) << "the list holds one path's records at a time";
        }
        EXPECT_EQ(seen[3].record, seen[6].record) << "the path record done with makes the next path";
        EXPECT_EQ(hpgl.builder.List().Count(), 0u);
        EXPECT_EQ(hpgl.builder.GetBounds().maxY, measured.maxY);
    }
}
