/*
 * Checks that effects pass their settings on to the mapping when Apply runs, and that angle
 * setters bring angles into range. One 192-unit square serves three effects in turn, each with its
 * own SetSource, settings and Apply, and the bounds or nodes of the result are compared with
 * hand-worked values.
 */
#include "effects/PlainEffects.h"

#include "document/selection/Selection.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PlainEffects, ApplyCopiesTheSettingsAndMapsEverySource)
{
    CQN_VeskObjectRoot root;
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(0, 0, 192, 192);
    CQN_VeskObject* raw = square.get();
    root.AddChild(std::move(square));
    CQN_VeskSelection selection;
    selection.Add(raw);

    CQN_VeskFxPerspective perspective;
    ASSERT_TRUE(perspective.SetSource(&selection, 0));
    // Bounds are in inches at 96 units each, so 192 units give 2.
    EXPECT_NEAR(perspective.boundsInches.x1, 2, 1e-9);
    perspective.settings.angleX = 60;
    ASSERT_TRUE(perspective.Apply());
    const CQN_VeskBounds& squashed = perspective.entries[0].second->result->GetBounds();
    // The cosine of 60 degrees is 0.5, so the half height of 96 shrinks to 48 about the centre at
    // 96: 48 to 144. The width stays.
    EXPECT_NEAR(squashed.y0, 48, 1e-6);
    EXPECT_NEAR(squashed.y1, 144, 1e-6);
    EXPECT_NEAR(squashed.x1, 192, 1e-6);

    CQN_VeskFxWave wave;
    ASSERT_TRUE(wave.SetSource(&selection, 0));
    wave.settings.cycles = 0;
    ASSERT_TRUE(wave.Apply());
    EXPECT_NEAR(wave.entries[0].second->result->GetBounds().y1, 192, 1e-9);

    // The default title crawl keeps every coordinate finite, even for a
    // design that reaches below its horizon.
    CQN_VeskFxTitleCrawl crawl;
    // Added before SetSource so that the crawl's entry includes this second, taller path.
    raw->GetPathList().AddRect(0, 150, 192, 900);
    ASSERT_TRUE(crawl.SetSource(&selection, 0));
    ASSERT_TRUE(crawl.Apply());
    for (std::size_t i = 0; i < crawl.entries[0].second->result->GetCount(); ++i)
        for (const CQN_VeskPathNode& n : crawl.entries[0].second->result->GetPath(i)->Nodes())
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y));
}

TEST(PlainEffects, AngleSetters)
{
    // Whole turns are dropped and the sign is kept: -400 becomes -40 and 725 becomes 5. The
    // rotation keeps exactly 360 and -360, while the crawl turns both into 0.
    for (const auto& [in, kept] : std::initializer_list<std::pair<double, double>>{
             {-400, -40}, {725, 5}, {360, 360}, {-360, -360}})
        EXPECT_EQ(CQN_VeskFx3dRotateSettings::KeepAngle(in), kept) << in;
    for (const auto& [in, kept] : std::initializer_list<std::pair<double, double>>{
             {360, 0}, {-360, 0}, {-45, -45}, {725, 5}})
        EXPECT_EQ(CQN_VeskFxTitleCrawlSettings::KeepAngle(in), kept) << in;
}

} // namespace
