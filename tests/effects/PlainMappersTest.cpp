#include "effects/PlainMappers.h"

#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Maps one point with the selection (0,0)-(192,192), as the effects set the
// mapper up: the reference rectangle in inches and its centre.
template <class Mapper>
CQN_Point Map(Mapper& m, double x, double y)
{
    m.rectangle = {0, 0, 2, 2};
    m.SetCenterFromBounds();
    CQN_Point out;
    EXPECT_TRUE(m.MapPoint(x, y, out.x, out.y));
    return out;
}

void ExpectPoint(const CQN_Point& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(PlainMappers, KnownImages)
{
    CQN_VeskTranslateCurve_3dRotate rotate;
    ExpectPoint(Map(rotate, 30, 170), 30, 170); // all zero: unchanged
    rotate.angleZ = 90;
    ExpectPoint(Map(rotate, 192, 96), 96, 192); // right of the centre moves below it
    rotate.perspective = 150;
    (void)Map(rotate, 0, 0);
    EXPECT_EQ(rotate.perspective, 100);

    CQN_VeskTranslateCurve_Perspective perspective;
    perspective.angleX = 60;
    ExpectPoint(Map(perspective, 96, 0), 96, 48);
    ExpectPoint(Map(perspective, 0, 96), 0, 96); // width kept

    CQN_VeskTranslateCurve_StarWars crawl;
    crawl.angle = -45; // the effect's default
    crawl.height = 3;
    ExpectPoint(Map(crawl, 0, 0), 24, 24);

    CQN_VeskTranslateCurve_Wave wave;
    wave.cycles = 1;
    wave.amplitude = 0.2;
    ExpectPoint(Map(wave, 24, 0), 24, 19.2);
    wave.cycles = 0;
    ExpectPoint(Map(wave, 24, 7), 24, 7);
}

TEST(PlainMappers, HorizonAndEyePlaneGiveFiniteImages)
{
    CQN_VeskTranslateCurve_StarWars crawl;
    crawl.angle = -45;
    crawl.height = 3;
    // 3 inches below the centre the denominator is 0.
    const CQN_Point p = Map(crawl, 50, 96 + 288);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    CQN_VeskTranslateCurve_3dRotate rotate;
    rotate.angleX = 90;
    rotate.perspective = 100; // f = S / 2: the eye sits half the size away
    for (double y = -400; y <= 400; y += 0.5) {
        const CQN_Point q = Map(rotate, 96, y);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << y;
    }

    // Through a whole path list too.
    CQN_VeskPathList list;
    list.MoveTo(0, 96 + 280);
    list.LineTo(192, 96 + 296);
    list.EndPath(0);
    auto out = crawl.TranslatePathList(&list, {0, 0, 2, 2});
    for (const CQN_VeskPathNode& n : out->GetPath(0)->Nodes())
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y));
}

} // namespace
