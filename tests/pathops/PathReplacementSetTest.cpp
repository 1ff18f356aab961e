// Refitting the leaves of a selection in place through the path engine.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ClipperBridge.h"
#include "pathops/PathReplacementSet.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectPath.h"

#include <gtest/gtest.h>

namespace {

TEST(PathReplacementSet, RefitsEveryLeafInPlaceAndSkipsPathObjects)
{
    // A welded outline of two circles comes out of the boolean as a dense polygon.
    auto a = CircleShape(0, 0, 48);
    auto b = CircleShape(60, 0, 48);
    std::unique_ptr<CQN_VeskObject> dense = UnionShapes({a.get(), b.get()}, false);
    ASSERT_TRUE(dense);
    const std::size_t before = dense->GetPathList().CountNodes();
    const double area = EnclosedArea(*dense);
    auto second = dense->Clone();
    CQN_VeskObjectGroup group;
    CQN_VeskObject* first = dense.get();
    CQN_VeskObject* other = second.get();
    ASSERT_TRUE(group.AddChild(std::move(dense)));
    ASSERT_TRUE(group.AddChild(std::move(second)));
    auto guide = std::make_unique<CQN_VeskObjectPath>();
    guide->GetPathList().AddRect(0, 0, 96, 96);
    CQN_VeskObject* path = guide.get();
    const std::size_t pathNodes = path->GetPathList().CountNodes();
    ASSERT_TRUE(group.AddChild(std::move(guide)));

    PathReplacementSet set;
    EXPECT_EQ(set.Apply({&group}, 0.1, 0, nullptr), 2);
    ASSERT_EQ(set.Entries().size(), 2u);
    EXPECT_EQ(set.Entries()[0].object, first);
    for (CQN_VeskObject* leaf : {first, other}) {
        EXPECT_LT(leaf->GetPathList().CountNodes(), before);
        EXPECT_NEAR(EnclosedArea(*leaf), area, area * 0.01);
    }
    EXPECT_EQ(path->GetPathList().CountNodes(), pathNodes) << "a path object is left alone";
    EXPECT_EQ(set.Apply({}, 0.1, 0, nullptr), 0);
    EXPECT_TRUE(set.Entries().empty()) << "a new run forgets the copies of the last";
}

TEST(PathReplacementSet, NeverAddsNodes)
{
    // A circle of four curves cannot be told in fewer nodes: at the default
    // threshold (10, a tolerance of 0.1) it keeps its four.
    for (const double tolerance : {0.1, 0.01, 1.0}) {
        auto circle = CircleShape(0, 0, 48);
        ASSERT_EQ(circle->CountAnchorNodesOwn(), 4);
        PathReplacementSet set;
        (void)set.Apply({circle.get()}, tolerance, 0, nullptr);
        EXPECT_LE(circle->CountAnchorNodesOwn(), 4) << "tolerance " << tolerance;
    }
}

} // namespace
