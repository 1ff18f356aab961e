// Operations that replace or remove many children of one parent: the
// results stand where their sources stood, in order, and every rectangle up
// the tree is the union of what is left.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "pathops/ObjectUtilsPath.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

namespace {

// The two squares leave a gap of 10 between them, so one shape holds two separate outlines to
// break apart. With x = 60 they span 60 to 70 and 80 to 90.
std::unique_ptr<CQN_VeskObjectShape> TwoSquares(double x, const char* name)
{
    auto s = RectShape(x, 0, x + 10, 10);
    s->GetPathList().AddRect(x + 20, 0, x + 30, 10);
    s->name = name;
    // The second square went straight into the path list, so the box is refreshed here, before a
    // parent takes the shape and its union is checked.
    s->UpdateVisualBounds();
    return s;
}

// The sides are compared without a tolerance, which suits the small whole coordinates used here.
// EXPECT rather than ASSERT lets one wrong box report all of its sides.
void ExpectBox(CQN_VeskObject& o, double x0, double y0, double x1, double y1)
{
    const CQN_VeskBounds b = o.GetBounds();
    EXPECT_DOUBLE_EQ(b.x0, x0);
    EXPECT_DOUBLE_EQ(b.y0, y0);
    EXPECT_DOUBLE_EQ(b.x1, x1);
    EXPECT_DOUBLE_EQ(b.y1, y1);
}

TEST(ReplaceMany, BreakingApartInPlaceKeepsOrderAndRefreshesEveryBox)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(TwoSquares(0, "a"));
    CQN_VeskObject* single = page.Add(RectShape(40, 0, 50, 10));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(TwoSquares(60, "b"));
    CQN_VeskObject* g = page.Add(std::move(group));
    CQN_VeskObject* b = g->GetChild(0);

    CQN_VeskObjectUtilsBreakApart op;
    op.AddObjects({a, single, b, g}); // b is met again inside g: broken once
    ASSERT_TRUE(op.BreakApartInPlace());

    ASSERT_EQ(page.layer->GetChildCount(), 3u);
    CQN_VeskObject* first = page.layer->GetChild(0);
    // The container takes the source's name with a suffix, and the pieces inside it are numbered
    // from 1.
    EXPECT_EQ(first->name, CQN_WideString("a <break>"));
    ASSERT_EQ(first->GetChildCount(), 2u);
    EXPECT_EQ(first->GetChild(0)->name, CQN_WideString("a (1)"));
    ExpectBox(*first, 0, 0, 30, 10);
    // A shape with a single outline has nothing to break, so the very same object must still stand
    // between the two containers.
    EXPECT_EQ(page.layer->GetChild(1), single);
    EXPECT_EQ(page.layer->GetChild(2), g);
    ASSERT_EQ(g->GetChildCount(), 1u);
    EXPECT_EQ(g->GetChild(0)->name, CQN_WideString("b <break>"));
    EXPECT_EQ(g->GetChild(0)->GetChildCount(), 2u);
    // The group's box comes from b's pieces, 60 to 60 + 30, and the layer's then runs from a's
    // left side at 0 to 90.
    ExpectBox(*g, 60, 0, 90, 10);
    ExpectBox(*page.layer, 0, 0, 90, 10);
}

TEST(ReplaceMany, ObjectToPathConvertsMembersBeforeTheirGroup)
{
    PageFixture page;
    page.Add(RectShape(0, 0, 10, 10));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(20, 0, 30, 10));
    group->AddChild(RectShape(40, 0, 50, 20));
    CQN_VeskObject* g = page.Add(std::move(group));
    CQN_VeskObject* inner = g->GetChild(1);

    CQN_VeskObjectUtilsPath op;
    // The inner rectangle is listed by itself and again through its group, and ahead of the
    // layer's first child. The group must still end with two members, and the layer must keep its
    // own order.
    op.AddObjects({inner, page.layer->GetChild(0), g});
    ASSERT_TRUE(op.ConvertToPaths());

    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    // Results are fetched by position because conversion replaces objects, so pointers taken
    // before it can't be relied on.
    CQN_VeskObject* shape = page.layer->GetChild(0);
    CQN_VeskObject* rebuilt = page.layer->GetChild(1);
    EXPECT_EQ(shape->GetKind(), ObjectKind::Shape);
    ExpectBox(*shape, 0, 0, 10, 10);
    EXPECT_EQ(rebuilt->GetKind(), ObjectKind::Group);
    ASSERT_EQ(rebuilt->GetChildCount(), 2u);
    ExpectBox(*rebuilt->GetChild(0), 20, 0, 30, 10);
    ExpectBox(*rebuilt->GetChild(1), 40, 0, 50, 20);
    ExpectBox(*rebuilt, 20, 0, 50, 20);
    ExpectBox(*page.layer, 0, 0, 50, 20);
    // Every replacement in the design is reported, the rebuilt group last.
    ASSERT_FALSE(op.Created().empty());
    EXPECT_EQ(op.Created().back(), rebuilt);
    // A replacement that is no longer attached to the tree must not be listed, so each entry has
    // to reach a top-level ancestor.
    for (CQN_VeskObject* c : op.Created())
        EXPECT_NE(c->GetTopLevelAncestor(), nullptr);
}

TEST(ReplaceMany, UngroupingNestedGroupsInEitherOrderLeavesNoEmptyGroup)
{
    for (bool innerFirst : {false, true}) {
        SCOPED_TRACE(innerFirst ? "inner first" : "outer first");
        PageFixture page;
        CQN_VeskObject* before = page.Add(RectShape(0, 0, 10, 10));
        auto outer = std::make_unique<CQN_VeskObjectGroup>();
        outer->AddChild(RectShape(20, 0, 30, 10));
        auto inner = std::make_unique<CQN_VeskObjectGroup>();
        inner->AddChild(RectShape(40, 0, 50, 10));
        inner->AddChild(RectShape(60, 0, 70, 30));
        // The raw pointer is taken before the move, which leaves the unique_ptr null.
        CQN_VeskObject* in = inner.get();
        outer->AddChild(std::move(inner));
        CQN_VeskObject* out = page.Add(std::move(outer));
        // The members' addresses are noted while both groups still stand. Comparing them later
        // shows that ungrouping moves the members themselves and makes no copies.
        const CQN_VeskObject* m1 = out->GetChild(0);
        const CQN_VeskObject* m2 = in->GetChild(0);
        const CQN_VeskObject* m3 = in->GetChild(1);

        ASSERT_TRUE(UngroupObjects(innerFirst ? std::vector<CQN_VeskObject*>{in, out}
                                              : std::vector<CQN_VeskObject*>{out, in}));

        ASSERT_EQ(page.layer->GetChildCount(), 4u);
        EXPECT_EQ(page.layer->GetChild(0), before);
        EXPECT_EQ(page.layer->GetChild(1), m1);
        EXPECT_EQ(page.layer->GetChild(2), m2);
        EXPECT_EQ(page.layer->GetChild(3), m3);
        // The height of 30 comes from m3 alone, so the box is right only if the innermost member
        // is counted.
        ExpectBox(*page.layer, 0, 0, 70, 30);
        ExpectBox(page.root, 0, 0, 70, 30);
    }
}

TEST(ReplaceMany, SubtractingFromEachReplacesAndRemovesInPlace)
{
    PageFixture page;
    CQN_VeskObject* kept = page.Add(RectShape(0, 0, 10, 10));
    page.Add(RectShape(20, 0, 40, 10));
    page.Add(RectShape(50, 0, 60, 10)); // wholly under the front: removed
    page.Add(RectShape(70, 0, 80, 30));
    // The front shape covers the right half of the second square and all of the third.
    CQN_VeskObject* front = page.Add(RectShape(30, -5, 65, 15));

    CQN_VeskObjectUtilsBoolOp op;
    // The front shape is listed first but stands last in the layer. Taking the last entry of the
    // list as the cutter would give other boxes.
    op.AddObjects({front, kept, page.layer->GetChild(1), page.layer->GetChild(2), page.layer->GetChild(3)});
    op.SubtractFrontFromEach(BoolOpReplace);

    ASSERT_EQ(page.layer->GetChildCount(), 4u);
    ExpectBox(*page.layer->GetChild(0), 0, 0, 10, 10);
    // The front starts at x = 30, so 20 to 40 is cut back to 20 to 30. The square at 70 lies
    // beyond its right side at 65 and keeps its box.
    ExpectBox(*page.layer->GetChild(1), 20, 0, 30, 10);
    ExpectBox(*page.layer->GetChild(2), 70, 0, 80, 30);
    EXPECT_EQ(page.layer->GetChild(3), front);
    // The bottom of -5 comes from the front shape, which stays in the layer, and the top of 30
    // from the last square.
    ExpectBox(*page.layer, 0, -5, 80, 30);
}

} // namespace

// Swaps and removals under groups at several depths of one layer: every box
// up the tree is the union of what stands there afterwards, also where a
// waiting parent leaves with the container it lies in.
TEST(ReplaceMany, PendingSwapsUnderNestedGroupsRefreshEveryBox)
{
    PageFixture page;
    auto makeGroup = [](double x) {
        auto g = std::make_unique<CQN_VeskObjectGroup>();
        g->AddChild(RectShape(x, 0, x + 10, 10));
        return g;
    };
    CQN_VeskObject* g1 = page.Add(makeGroup(0));
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    outer->AddChild(makeGroup(20));
    outer->AddChild(RectShape(40, 0, 50, 10));
    CQN_VeskObject* g2 = page.Add(std::move(outer));
    // The inner groups are held by pointer so that swaps can be queued below them and, for this
    // one, its box checked afterwards.
    CQN_VeskObject* g2inner = g2->GetChild(0);
    auto doomed = std::make_unique<CQN_VeskObjectGroup>();
    doomed->AddChild(makeGroup(100));
    CQN_VeskObject* g3 = page.Add(std::move(doomed));
    CQN_VeskObject* g3inner = g3->GetChild(0);
    CQN_VeskObject* g4 = page.Add(makeGroup(60));
    // All boxes are brought up to date first, so a wrong one at the end comes from the swaps.
    page.layer->RecomputeBoundsRecursive(false);

    CQN_VeskPendingSwaps pending;
    pending.Add(g1->GetChild(0), RectShape(0, -5, 10, 10));        // grows down
    pending.Add(g2inner->GetChild(0), RectShape(20, 0, 30, 30));   // two levels down
    pending.Add(g3inner->GetChild(0), RectShape(100, 0, 200, 10)); // leaves with g3
    pending.Remove(g2->GetChild(1));                               // the shape at 40
    // This swap is queued after one that lies inside g3, so ApplyAll has to cope with a parent
    // that goes away along with its own waiting change.
    pending.Add(g3, RectShape(70, 0, 80, 10));                     // g3 and all in it
    pending.Remove(g4->GetChild(0));                               // g4 left empty
    pending.ApplyAll();

    ASSERT_EQ(page.layer->GetChildCount(), 4u);
    ExpectBox(*g1, 0, -5, 10, 10);
    ExpectBox(*g2inner, 20, 0, 30, 30);
    ExpectBox(*g2, 20, 0, 30, 30);
    ExpectBox(*page.layer->GetChild(2), 70, 0, 80, 10);
    EXPECT_EQ(g4->GetChildCount(), 0u);
    // An emptied group stays in the layer with a box of zeros instead of keeping its old 60 to 70.
    ExpectBox(*g4, 0, 0, 0, 0);
    // The sides come from different depths: -5 from g1's new child, 30 from the one in g2inner, 80
    // from the shape in g3's place. A right side of 200 would mean that the swap inside g3 was
    // still counted.
    ExpectBox(*page.layer, 0, -5, 80, 30);
}
