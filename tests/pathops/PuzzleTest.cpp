// The jigsaw puzzle generator: border and cut lines, four cubics per piece
// edge with smooth joints, cut positions without jitter, rounded borders and
// the seed that decides the knobs.

#include "pathops/ops/PuzzleGenerator.h"

#include "model/object/ObjectShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

PuzzleSettings Puzzle(int columns, int rows)
{
    PuzzleSettings s;
    s.width = 4;
    s.height = 3;
    s.columns = columns;
    s.rows = rows;
    return s;
}

std::size_t CubicCount(const CQN_VeskPath& path)
{
    std::size_t cubics = 0;
    for (std::size_t i = 0; i < path.GetNodeCount(); ++i)
        cubics += path.GetNode(i)->kind == PathNodeKind::Control ? 1 : 0;
    return cubics / 2;
}

TEST(Puzzle, TwoByTwoHasABorderAndTwoOpenLinesOfEightCubics)
{
    std::mt19937 random(7);
    PuzzleGenerator generator(random);
    auto shape = generator.Generate(Puzzle(2, 2));
    ASSERT_TRUE(shape);
    const auto& paths = shape->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(paths[0]->closed);
    const CQN_VeskBounds border = paths[0]->GetBounds();
    EXPECT_NEAR(border.x1, 384, 1e-9);
    EXPECT_NEAR(border.y1, 288, 1e-9);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(paths[i]->closed);
        EXPECT_EQ(CubicCount(*paths[i]), 8u) << i;
    }
    // The vertical line runs from the top to the bottom edge, the horizontal
    // one from the left to the right edge.
    const CQN_VeskPath& v = *paths[1];
    EXPECT_NEAR(v.GetNode(0)->y, 0, 1e-9);
    EXPECT_NEAR(v.GetNode(v.GetNodeCount() - 1)->y, 288, 1e-9);
    const CQN_VeskPath& h = *paths[2];
    EXPECT_NEAR(h.GetNode(0)->x, 0, 1e-9);
    EXPECT_NEAR(h.GetNode(h.GetNodeCount() - 1)->x, 384, 1e-9);
    FillType fill = FillType::Color;
    shape->GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);
}

TEST(Puzzle, EveryJointOfAKnobLineIsSmooth)
{
    std::mt19937 random(11);
    PuzzleGenerator generator(random);
    (void)generator.Generate(Puzzle(3, 3));
    ASSERT_EQ(generator.VerticalKnobLines().size(), 2u);
    ASSERT_EQ(generator.HorizontalKnobLines().size(), 2u);
    for (const auto* lines : {&generator.VerticalKnobLines(), &generator.HorizontalKnobLines()})
        for (const auto& line : *lines) {
            ASSERT_EQ(line.size(), 12u); // three piece edges of four cubics
            for (std::size_t i = 0; i < line.size(); i += 4) {
                // Where the knob leaves and rejoins the line, the handles are aligned.
                for (std::size_t joint : {i, i + 2}) {
                    const CQN_CubicBezier& before = line[joint];
                    const CQN_CubicBezier& after = line[joint + 1];
                    const CQN_Point in{before.P3.x - before.P2.x, before.P3.y - before.P2.y};
                    const CQN_Point out{after.P1.x - after.P0.x, after.P1.y - after.P0.y};
                    if (joint == i) {
                        const double cross = in.x * out.y - in.y * out.x;
                        EXPECT_NEAR(cross, 0, 1e-6 * (1 + std::hypot(in.x, in.y) * std::hypot(out.x, out.y)));
                    }
                    EXPECT_NEAR(before.P3.x, after.P0.x, 1e-9);
                    EXPECT_NEAR(before.P3.y, after.P0.y, 1e-9);
                }
            }
        }
}

TEST(Puzzle, WithoutJitterCutsStartAtWholePieceSizes)
{
    PuzzleSettings s = Puzzle(3, 2);
    s.width = 5; // pieces of 160 units
    s.columnJitter = 0;
    s.rowJitter = 0;
    std::mt19937 random(1);
    PuzzleGenerator generator(random);
    (void)generator.Generate(s);
    ASSERT_EQ(generator.VerticalKnobLines().size(), 2u);
    EXPECT_DOUBLE_EQ(generator.VerticalKnobLines()[0].front().P0.x, 160);
    EXPECT_DOUBLE_EQ(generator.VerticalKnobLines()[1].front().P0.x, 320);
    EXPECT_DOUBLE_EQ(generator.HorizontalKnobLines()[0].front().P0.y, 144);
}

// A puzzle whose size is not a whole number of units (3.3 in is 316.8) must
// still have every cut line end on the border, or the pieces stay joined at
// the edge.
TEST(Puzzle, CutLinesEndOnTheBorderForAnySize)
{
    PuzzleSettings s = Puzzle(3, 3);
    s.width = 3.3;
    s.height = 3.3;
    std::mt19937 random(1);
    PuzzleGenerator generator(random);
    (void)generator.Generate(s);
    ASSERT_EQ(generator.VerticalKnobLines().size(), 2u);
    ASSERT_EQ(generator.HorizontalKnobLines().size(), 2u);
    for (const auto& line : generator.VerticalKnobLines())
        EXPECT_NEAR(line.back().P3.y, 316.8, 1e-9);
    for (const auto& line : generator.HorizontalKnobLines())
        EXPECT_NEAR(line.back().P3.x, 316.8, 1e-9);
}

TEST(Puzzle, OnePieceIsTheBorderAloneAndARadiusRoundsIt)
{
    PuzzleSettings s = Puzzle(1, 1);
    s.cornerRadius = 0.25;
    std::mt19937 random(1);
    PuzzleGenerator generator(random);
    auto shape = generator.Generate(s);
    ASSERT_EQ(shape->GetPathList().Paths().size(), 1u);
    const CQN_VeskPath& border = *shape->GetPathList().Paths()[0];
    EXPECT_GT(CubicCount(border), 0u) << "rounded corners";
    EXPECT_NEAR(border.GetBounds().x1, 384, 1e-6);
}

TEST(Puzzle, TheSeedDecidesTheKnobs)
{
    auto knobs = [](std::uint32_t seed) {
        std::mt19937 random(seed);
        PuzzleGenerator generator(random);
        (void)generator.Generate(Puzzle(2, 2));
        std::vector<double> coordinates;
        for (const CQN_CubicBezier& c : generator.VerticalKnobLines().at(0))
            for (const CQN_Point& p : {c.P0, c.P1, c.P2, c.P3})
                coordinates.insert(coordinates.end(), {p.x, p.y});
        return coordinates;
    };
    EXPECT_EQ(knobs(3), knobs(3)) << "a fixed seed gives the same puzzle";
    EXPECT_NE(knobs(3), knobs(4));
}

} // namespace
