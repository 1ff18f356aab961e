// Refitting the leaves of a selection in place through the path engine.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ClipperBridge.h"
#include "pathops/PathReplacementSet.h"
#include "pathops/fill/LineFillBuilder.h"
#include "pathops/ops/LatticeBuilder.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/Stone.h"
#include "model/text/ObjectGroupText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// A lattice, a line fill or stones stand for the object on the mat, but its
// node count is the outline's: a 2 x 2 inch square has four anchors, the
// repeated end counted once; a shadow style counts its shadow outline.
TEST(PathReplacementSet, TheNodeCountIsTheOutlinesNotTheDerivedShapes)
{
    RegisterLatticeBuilder();
    RegisterLineFillBuilder();
    RegisterRhinestonePlacement();
    CQN_VeskStone stone(RectShape(0, 0, 10, 10));
    PageFixture page;
    const std::function<void(CQN_VeskObject&)> derive[] = {
        [](CQN_VeskObject& o) {
            const CQN_VeskLatticeSettings s;
            ASSERT_TRUE(o.SetLatticeSettings(&s, true));
        },
        [](CQN_VeskObject& o) {
            CQN_VeskLineFillSettings s;
            s.style = LineFillStyle::Linear;
            s.spacing = 0.25;
            ASSERT_TRUE(o.SetLineFillSettings(&s, true, nullptr));
        },
        [&stone](CQN_VeskObject& o) {
            RhinestoneSettings s;
            s.stone = &stone;
            ASSERT_TRUE(o.SetRhinestoneSettings(&s, true));
        },
        [](CQN_VeskObject& o) {
            o.style = ObjectStyle::Shadow;
            auto shadow = std::make_unique<CQN_VeskObjectShape>();
            shadow->GetPathList().AddRect(-10, -10, 202, 202);
            shadow->GetPathList().AddRect(300, 0, 400, 100);
            o.side.Edit().shadow_shape = std::move(shadow);
        },
    };
    const int expected[] = {4, 4, 4, 8};
    for (std::size_t i = 0; i < std::size(derive); ++i) {
        CQN_VeskObject* square = page.Add(RectShape(0, 0, 192, 192));
        derive[i](*square);
        const CQN_VeskPathList* shown = square->GetEffectivePathList(EffectivePaths::All);
        if (i < 3) {
            ASSERT_NE(shown, &square->GetPathList()) << i;
            ASSERT_NE(shown->CountAnchorNodes(), 4) << i;
        }
        EXPECT_EQ(square->CountAnchorNodesOwn(), expected[i]) << i;
    }
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = {};
}

/// The left edge, in inches, of the nodes an object draws with.
double DrawnLeft(const CQN_VeskObject& object)
{
    double left = 1e9;
    for (const auto& entry : object.GetPathList().Paths())
        for (const CQN_VeskPathNode& node : entry->Nodes())
            left = std::min(left, node.x / 96);
    return left;
}

TEST(PathReplacementSet, EveryGlyphOfATextKeepsItsPlace)
{
    // Box glyphs half an inch apart, the text moved an inch to the right:
    // the glyphs start at 1, 1.5 and 2 inches, whatever refits them.
    struct Case
    {
        const char* what;
        // Answers the object whose children are the glyphs after the command.
        std::function<CQN_VeskObject*(CQN_VeskObjectGroupText&, std::unique_ptr<CQN_VeskObject>&)> run;
    } cases[] = {
        {"refit in place",
         [](CQN_VeskObjectGroupText& text, std::unique_ptr<CQN_VeskObject>&) -> CQN_VeskObject* {
             PathReplacementSet set;
             EXPECT_EQ(set.Apply({&text}, 0.1, 0, nullptr), 3);
             return &text;
         }},
        {"refit of a copy, as the preview does",
         [](CQN_VeskObjectGroupText& text, std::unique_ptr<CQN_VeskObject>& keep) -> CQN_VeskObject* {
             keep = text.Clone(CloneGeometry);
             keep->ApplyIdentity(0);
             PathReplacementSet set;
             EXPECT_EQ(set.Apply({keep.get()}, 0.1, 0, nullptr), 3);
             return keep.get();
         }},
    };
    for (const Case& c : cases) {
        CQN_VeskObjectGroupText text;
        textfixtures::TypeBoxText(text, "ABC", 0.5, 0.25);
        text.Translate(1, 0, TransformStore);
        ASSERT_EQ(text.Children().size(), 3u);
        ASSERT_NEAR(DrawnLeft(*text.Children()[0]), 1.0, 1e-6);
        std::unique_ptr<CQN_VeskObject> keep;
        CQN_VeskObject* result = c.run(text, keep);
        ASSERT_EQ(result->Children().size(), 3u) << c.what;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(DrawnLeft(*result->Children()[i]), 1.0 + 0.5 * static_cast<double>(i), 0.01)
                << c.what << ", glyph " << i;
    }
}

} // namespace
