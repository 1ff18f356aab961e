// Pierce objects: marks at a spacing fitted to each path's length, the
// closing side marked too, spacings that would never end, and the pierce
// object as the derived shape of its source.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ops/ObjectPierce.h"

#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CQN_VeskPierceSettings Spacing(double inches)
{
    CQN_VeskPierceSettings s;
    s.value = inches;
    return s;
}

/// The distances between consecutive nodes of a path, the closing side last
/// when the path is closed.
std::vector<double> Steps(const CQN_VeskPath& path)
{
    std::vector<double> steps;
    const std::size_t n = path.GetNodeCount();
    for (std::size_t i = 1; i < n; ++i)
        steps.push_back(std::hypot(path.GetNode(i)->x - path.GetNode(i - 1)->x,
                                   path.GetNode(i)->y - path.GetNode(i - 1)->y));
    if (path.closed && n > 1) {
        const double closing = std::hypot(path.GetNode(0)->x - path.GetNode(n - 1)->x,
                                          path.GetNode(0)->y - path.GetNode(n - 1)->y);
        if (closing > 1e-9)
            steps.push_back(closing);
    }
    return steps;
}

TEST(Pierce, MarksAreEvenlySpacedAtTheSpacingFittedToThePathLength)
{
    // The square's outline is 384 units: 0.05 inch (4.8) fits 80 times, and
    // 0.07 inch (6.72) rounds to 57 steps of 384 / 57.
    struct Case
    {
        double spacing;
        std::size_t steps;
    } cases[] = {{0.05, 80}, {0.07, 57}};
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    for (const Case& c : cases) {
        auto pierce = BuildPierceObject(Spacing(c.spacing), square.get());
        ASSERT_TRUE(pierce) << c.spacing;
        EXPECT_EQ(pierce->GetKind(), ObjectKind::Pierce);
        const auto& paths = pierce->GetPathList().Paths();
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_TRUE(paths[0]->pierce);
        EXPECT_TRUE(paths[0]->closed);
        const std::vector<double> steps = Steps(*paths[0]);
        ASSERT_EQ(steps.size(), c.steps) << c.spacing;
        // Marks on a corner cut it short; all others lie one step apart.
        int full = 0;
        for (double s : steps)
            full += std::fabs(s - 384.0 / c.steps) < 1e-6 ? 1 : 0;
        EXPECT_GE(full, static_cast<int>(c.steps) - 4) << c.spacing;
    }
}

TEST(Pierce, AnOpenLineKeepsBothEnds)
{
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(0, 0);
    line->GetPathList().LineTo(100, 0);
    line->GetPathList().EndPath();
    auto pierce = BuildPierceObject(Spacing(0.1), line.get());
    ASSERT_TRUE(pierce);
    const CQN_VeskPath& p = *pierce->GetPathList().Paths().at(0);
    ASSERT_EQ(p.GetNodeCount(), 11u); // 100 / 9.6 rounds to 10 steps
    EXPECT_NEAR(p.GetNode(1)->x, 10, 1e-9);
    EXPECT_NEAR(p.GetNode(10)->x, 100, 1e-9);
}

TEST(Pierce, NoObjectOrNoSpacingBuildsNothing)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    EXPECT_FALSE(BuildPierceObject(Spacing(0.05), nullptr));
    EXPECT_FALSE(BuildPierceObject(Spacing(0), square.get()));
    CQN_VeskObjectPierce pierce;
    EXPECT_FALSE(CQN_VeskObjectPierce::Build(pierce, square.get(), nullptr));
}

TEST(Pierce, AnObjectRebuildsItsPierceObjectThroughTheRegisteredBuilder)
{
    RegisterPierceBuilder();
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    const CQN_VeskPierceSettings s = Spacing(0.05);
    square->SetPierceSettings(&s, true);
    const CQN_VeskPathList* pierce = square->GetEffectivePathList(EffectivePaths::Pierce);
    ASSERT_TRUE(pierce);
    ASSERT_NE(pierce, &square->GetPathList());
    ASSERT_EQ(pierce->Paths().size(), 1u);
    EXPECT_TRUE(pierce->Paths()[0]->pierce);
}

} // namespace
