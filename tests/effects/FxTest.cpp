/*
 * Drives a path effect from selection to committed document, with a mapper that adds 10 to x so
 * that expected positions are simple sums. The tests keep one order: SetSource turns the selection
 * into entries, Apply bends them, BuildResultGroup gives a preview and CommitToObjects puts the
 * results into the tree. Further cases cover repeated entry, resampling, an empty selection, text
 * and the removal of empty groups.
 */
#include "effects/Fx.h"
#include "effects/TranslateCurve.h"

#include "document/selection/Selection.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

namespace {

// Moves every point 10 units to the right.
class Shift : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& ox, double& oy) override
    {
        ox = x + 10;
        oy = y;
        return true;
    }
};

// Apply answers true whatever MapEntries did, so the bounds checked after the commit are what
// prove that the points moved.
class ShiftFx : public CQN_VeskFx
{
public:
    bool Apply() override
    {
        MapEntries(mapper);
        return true;
    }
    Shift mapper;
};

// A root holding a shape and a group of three shapes, the middle one hidden.
struct Tree
{
    CQN_VeskObjectRoot root;
    // These pointers own nothing: root holds the objects. After a commit the group's children are
    // new objects, so anything needed from members is read before it.
    CQN_VeskObject* group = nullptr;
    CQN_VeskObject* members[3] = {};
    Tree()
    {
        auto first = std::make_unique<CQN_VeskObjectShape>();
        first->GetPathList().AddRect(0, 0, 5, 5);
        root.AddChild(std::move(first));
        auto g = std::make_unique<CQN_VeskObjectGroup>();
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_unique<CQN_VeskObjectShape>();
            s->GetPathList().AddRect(20.0 * i, 0, 20.0 * i + 10, 10);
            // The pointer is taken before the move, which leaves s null. The boxes run 0 to 10, 20
            // to 30 and 40 to 50 across.
            members[i] = s.get();
            g->AddChild(std::move(s));
        }
        members[1]->visible = false;
        group = g.get();
        root.AddChild(std::move(g));
    }
};

TEST(ShapeFx, GroupMembersAreReplacedInPlace)
{
    Tree tree;
    CQN_VeskSelection selection;
    selection.Add(tree.group);
    ShiftFx fx;
    ASSERT_TRUE(fx.SetSource(&selection, 0));
    ASSERT_EQ(fx.entries.size(), 3u); // the members, not the group
    const int id = tree.members[0]->GetId();

    // Previews leave the document alone.
    for (int i = 0; i < 3; ++i) {
        // The rounds must not add up: the first member starts at 10 after the commit, not at 30,
        // so each Apply begins again from the source.
        ASSERT_TRUE(fx.Apply());
        std::unique_ptr<CQN_VeskObjectGroup> preview = fx.BuildResultGroup(0);
        EXPECT_EQ(preview->GetChildCount(), 3u);
    }
    ASSERT_EQ(tree.group->GetChildCount(), 3u);
    EXPECT_EQ(tree.group->Children()[0].get(), tree.members[0]);

    ASSERT_TRUE(fx.SmoothResults());
    ASSERT_TRUE(fx.CommitToObjects(nullptr));
    ASSERT_EQ(tree.root.IndexOfChild(tree.group), 1); // the group keeps its place
    ASSERT_EQ(tree.group->GetChildCount(), 3u);
    EXPECT_EQ(fx.created.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const CQN_VeskObject* now = tree.group->Children()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(now, fx.created[static_cast<std::size_t>(i)]);
        const CQN_VeskBounds& b = now->GetPathList().GetBounds();
        EXPECT_NEAR(b.x0, 20.0 * i + 10, 0.3) << i; // the hidden one is bent too
        EXPECT_NEAR(b.x1, 20.0 * i + 20, 0.3) << i;
    }
    EXPECT_FALSE(tree.group->Children()[1]->IsVisible());
    EXPECT_EQ(tree.group->Children()[0]->GetId(), id);
    // The boxes up the tree follow the bent members: 10 .. 60 across.
    EXPECT_NEAR(tree.group->GetBounds().x0, 10, 0.3);
    EXPECT_NEAR(tree.group->GetBounds().x1, 60, 0.3);
    // Only the right edge is checked for the root, since the untouched first shape still starts at
    // 0.
    EXPECT_NEAR(tree.root.GetBounds().x1, 60, 0.3);
}

TEST(ShapeFx, AnObjectEnteredAgainKeepsOneEntryInItsFirstPlace)
{
    Tree tree;
    CQN_VeskSelection selection;
    selection.Add(tree.group);
    ShiftFx fx;
    ASSERT_TRUE(fx.SetSource(&selection, 0));
    // This member already has an entry through its group; neither this call nor the second
    // SetSource may append another or change the order.
    fx.AddSourceObject(tree.members[2], 0);
    ASSERT_TRUE(fx.SetSource(&selection, 0));
    ASSERT_EQ(fx.entries.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fx.entries[static_cast<std::size_t>(i)].first, tree.members[i]);
}

TEST(ShapeFx, ResampledSourcesAndEmptySelections)
{
    CQN_VeskObjectShape circle;
    circle.GetPathList().AddCircle({0, 0, 96, 96});
    CQN_VeskSelection selection;
    selection.Add(&circle);
    ShiftFx fx;
    ASSERT_TRUE(fx.SetSource(&selection, FxSourceResample));
    ASSERT_EQ(fx.entries.size(), 1u);
    ASSERT_NE(fx.entries[0].second->copy, nullptr);
    // The entry's source is now the resampled outline, with anchors only, while the circle keeps
    // its 13 nodes: one start plus three for each of four cubics.
    const CQN_VeskPath& polyline = *fx.entries[0].second->source->GetPath(0);
    EXPECT_GT(polyline.GetNodeCount(), 100u);
    for (const CQN_VeskPathNode& n : polyline.Nodes())
        EXPECT_TRUE(n.IsAnchor());
    EXPECT_EQ(circle.GetPathList().GetPath(0)->GetNodeCount(), 13u); // the source is not changed

    CQN_VeskSelection none;
    ShiftFx empty;
    // Nothing selected counts as success: the steps answer true and the preview is an empty group,
    // not null.
    ASSERT_TRUE(empty.SetSource(&none, 1));
    EXPECT_TRUE(empty.Apply());
    EXPECT_EQ(empty.BuildResultGroup(0)->GetChildCount(), 0u);
    EXPECT_TRUE(empty.CommitToObjects(nullptr));
}

TEST(ShapeFx, EmptyContainersLeaveUpTheTree)
{
    CQN_VeskObjectRoot root;
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    auto inner = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* innerRaw = inner.get();
    outer->AddChild(std::move(inner));
    root.AddChild(std::move(outer));
    ShiftFx fx;
    // The climb starts at the innermost group: once inner is gone, outer has no children either
    // and goes too. innerRaw is not used after this call.
    fx.UngroupEmptyParents(innerRaw);
    EXPECT_EQ(root.GetChildCount(), 0u); // both groups went; the root stays
}

} // namespace

#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

namespace {

TEST(ShapeFx, BentTextBecomesAGroupInItsPlace)
{
    CQN_VeskObjectRoot root;
    auto before = std::make_unique<CQN_VeskObjectShape>();
    root.AddChild(std::move(before));
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    for (int i = 0; i < 5; ++i) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->GetPathList().AddRect(10.0 * i, 0, 10.0 * i + 8, 12);
        text->AddChild(std::move(glyph));
    }
    text->name = CQN_WideString("Hello");
    text->visible = false;
    CQN_VeskObject* textRaw = text.get();
    // Read before the commit, because the group that replaces the text must carry the same id.
    const int id = text->GetId();
    root.AddChild(std::move(text));

    CQN_VeskSelection selection;
    selection.Add(textRaw, false, true);
    ShiftFx fx;
    ASSERT_TRUE(fx.SetSource(&selection, 0));
    ASSERT_EQ(fx.entries.size(), 5u);
    ASSERT_TRUE(fx.Apply());
    ASSERT_TRUE(fx.CommitToObjects(nullptr));

    ASSERT_EQ(root.GetChildCount(), 2u);
    // Index 1 is where the text stood, behind the empty shape. The glyph that started at 20 must
    // now start at 30.
    const CQN_VeskObject* group = root.Children()[1].get();
    EXPECT_EQ(group->GetKind(), ObjectKind::Group);
    ASSERT_EQ(group->GetChildCount(), 5u);
    EXPECT_EQ(group->name, CQN_WideString("Hello"));
    EXPECT_FALSE(group->IsVisible());
    EXPECT_EQ(group->GetId(), id);
    for (std::size_t i = 0; i < 5; ++i) // glyph order kept
        EXPECT_NEAR(group->Children()[i]->GetPathList().GetBounds().x0, 10.0 * static_cast<double>(i) + 10, 1e-9);
}

} // namespace
