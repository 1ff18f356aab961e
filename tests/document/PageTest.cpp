// Page edits: layers, deleting with empty containers, inserting below a
// reference, moving a selection into a layer, picking neighbours; the node
// selection and the segment bend.

#include "document/ShapeCodec.h"
#include "model/TextFixtures.h"

#include "document/Document.h"
#include "document/mat/MatPreview.h"
#include "document/undo/UndoAction.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/text/ObjectGroupTextArch.h"

#include <gtest/gtest.h>

#include <cmath>

using documentfixtures::MakeRect;

namespace {

// Google Test builds a new fixture for each test, so each one starts with its own document and a
// single new page. The members initialise in the order they are declared: page needs doc and root
// needs page, so the order must stay.
struct PageEdits : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskObject* root = page->GetRoot();

    // The raw pointer is taken before the move, because o is empty afterwards. It stays usable
    // while the page keeps the object. A failed add is reported with EXPECT, since the ASSERT
    // macros cannot be used in a function that returns a value.
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> o, unsigned flags = 0)
    {
        CQN_VeskObject* p = o.get();
        EXPECT_TRUE(page->AddObject(std::move(o), flags));
        return p;
    }
};

TEST_F(PageEdits, AddingIntoTheSelectedLayerAndDeletingEmptiedContainers)
{
    CQN_VeskObject* layer = Add(std::make_unique<CQN_VeskObjectGroupFolder>());
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* g = group.get();
    layer->AddChild(std::move(group));
    auto inner = MakeRect(0, 0, 1, 1);
    CQN_VeskObject* member = inner.get();
    g->AddChild(std::move(inner));

    // The selected member sits two levels down, in a group inside the layer, so the layer has to
    // be found by going up past the group.
    page->GetSelection().Add(member);
    CQN_VeskObject* into = Add(MakeRect(2, 2, 1, 1), AddIntoSelectedLayer | AddNextLayerColor);
    EXPECT_EQ(into->GetParent(), layer) << "the layer of the last selected object";
    EXPECT_TRUE(layer->expanded);

    // Before this the layer holds the group and the new rectangle. Deleting the member empties the
    // group, which goes too, so the count falls from 2 to 1. Neither member nor g may be used from
    // here on.
    ASSERT_TRUE(page->DeleteObject(member));
    EXPECT_EQ(layer->GetChildCount(), 1u) << "the emptied group went with its member";
    EXPECT_TRUE(page->GetSelection().IsEmpty()) << "the deleted member left the selection";
    // This was the layer's last child, so the removal passes up one more level. It stops at the
    // root, which stays with no children.
    ASSERT_TRUE(page->DeleteObject(into));
    EXPECT_EQ(root->GetChildCount(), 0u) << "and the emptied layer too";
}

TEST_F(PageEdits, InsertBeforeTakesTheReferencesOwnIndex)
{
    CQN_VeskObject* a = Add(MakeRect(0, 0, 1, 1));
    CQN_VeskObject* b = Add(MakeRect(2, 0, 1, 1));
    auto c = MakeRect(4, 0, 1, 1);
    CQN_VeskObject* inserted = c.get();
    // With a at 0 and b at 1, the new rectangle takes index 1 and b moves up to 2.
    ASSERT_TRUE(page->InsertBeforeObject(std::move(c), b));
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), inserted) << "just below the reference";
    EXPECT_EQ(root->GetChild(2), b);
    EXPECT_FALSE(page->InsertBeforeObject(MakeRect(0, 0, 1, 1), nullptr));
}

TEST_F(PageEdits, MovingASelectionIntoALayerReversesItAtOneIndex)
{
    CQN_VeskObject* layer = Add(std::make_unique<CQN_VeskObjectGroupFolder>());
    CQN_VeskObject* a = Add(MakeRect(0, 0, 1, 1));
    CQN_VeskObject* b = Add(MakeRect(2, 0, 1, 1));
    page->GetSelection().Add(a);
    page->GetSelection().Add(b);
    // Each object goes in at the same index of the empty layer: a lands at 0, then b lands at 0
    // and pushes a to 1.
    ASSERT_TRUE(page->MoveSelectionInto(layer, nullptr));
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0), b);
    EXPECT_EQ(layer->GetChild(1), a) << "the first selected ends up last";
    EXPECT_TRUE(page->GetSelection().IsEmpty());
    EXPECT_FALSE(page->MoveSelectionInto(nullptr, nullptr));
}

// The root holds a, g and c in that order. Each call also selects what it returns, so the next
// call starts from there and the order of these checks matters.
TEST_F(PageEdits, NeighboursWrapAndSingleChildrenDeferToTheirParent)
{
    CQN_VeskObject* a = Add(MakeRect(0, 0, 1, 1));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* g = group.get();
    auto only = MakeRect(2, 0, 1, 1);
    CQN_VeskObject* child = only.get();
    group->AddChild(std::move(only));
    Add(std::move(group));
    CQN_VeskObject* c = Add(MakeRect(4, 0, 1, 1));

    EXPECT_EQ(page->SelectNextObject(0), a) << "without a selection: through the root";
    EXPECT_EQ(page->SelectNextObject(0), g);
    EXPECT_EQ(page->SelectNextObject(0), c);
    EXPECT_EQ(page->SelectNextObject(0), a) << "wrapping";
    EXPECT_EQ(page->SelectNextObject(1), c) << "direction 1 goes back";
    // The rectangle has no siblings in its group, so the search starts from the group's place in
    // the root, and the next one after g is c.
    page->GetSelection().ReplaceWith(child);
    EXPECT_EQ(page->SelectNextObject(0), c) << "an only child searches in its parent's parent";
}

TEST_F(PageEdits, DuplicatesAndSelectAllSkipHiddenAndLocked)
{
    CQN_VeskObject* a = Add(MakeRect(0, 0, 1, 1));
    // The flags are set after the add, so both objects are ordinary children of the root and still
    // count there.
    Add(MakeRect(2, 0, 1, 1))->visible = false;
    Add(MakeRect(4, 0, 1, 1))->locked = true;
    page->SelectAll(true);
    EXPECT_EQ(page->GetSelection().Count(), 1u);
    // The action is never pushed to an undo manager; it only collects what the duplication
    // records.
    CQN_UndoAction_Vesk action(&doc);
    CQN_VeskObject* copy = page->DuplicateObject(a, &action);
    ASSERT_NE(copy, nullptr);
    // Three rectangles and the copy; the hidden and the locked one are counted as well.
    EXPECT_EQ(root->GetChildCount(), 4u);
    EXPECT_NE(copy->GetId(), a->GetId());
    EXPECT_DOUBLE_EQ(copy->GetLeft(), 0);
    ASSERT_EQ(action.Items().size(), 1u);
    EXPECT_EQ(action.Items()[0]->Kind(), UndoItemKind::AddLayer);
}

// Until the user chooses another, an arched text begun by typing is laid on
// an arch of 3 inches.
TEST_F(PageEdits, TheFirstTypedArchedTextLiesOnAThreeInchArch)
{
    // This reads a global, so a test that changes it must put it back, as the next one does.
    EXPECT_DOUBLE_EQ(LastArchRadius, 3.0);
    doc.text_kind = TextKind::Arched;
    page->GetSelection().Clear();
    // The glyph is added directly and not through Add, because the page wraps it: the root's last
    // child is then the new text, not the glyph passed in.
    ASSERT_TRUE(page->AddObject(textfixtures::MakeBoxGlyph(u'C', 0.5), 0));
    auto* typed = dynamic_cast<CQN_VeskObjectGroupTextArch*>(root->children.back().get());
    ASSERT_NE(typed, nullptr);
    EXPECT_DOUBLE_EQ(typed->GetArchRadius(), 3.0);
}

// An arched text that is pasted, duplicated or placed from a library keeps
// its own radius and type: only a text begun by typing takes the radius and
// position last chosen in the Text section.
TEST_F(PageEdits, AnAddedArchedTextKeepsItsRadiusAndType)
{
    // Both settings are global and outlive the test, so they are kept here and put back at the
    // end.
    const double keptRadius = LastArchRadius;
    const int keptPosition = LastArchTextPosition;
    // These differ from the radius 5 of the text added below, so taking over the last choice would
    // show.
    LastArchRadius = 2.0;
    LastArchTextPosition = 0;
    auto arch = std::make_unique<CQN_VeskObjectGroupTextArch>(5.0, ArchType::Inside);
    auto* added = static_cast<CQN_VeskObjectGroupTextArch*>(Add(std::move(arch)));
    EXPECT_DOUBLE_EQ(added->GetArchRadius(), 5.0);
    EXPECT_EQ(added->GetArchType(), ArchType::Inside);
    // A null action duplicates without recording anything for undo.
    auto* copy = static_cast<CQN_VeskObjectGroupTextArch*>(page->DuplicateObject(added, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->GetArchRadius(), 5.0);
    EXPECT_EQ(copy->GetArchType(), ArchType::Inside);

    // The first letter typed with the arch tool begins a text on the last arch.
    LastArchRadius = 3.5;
    // Position 1 corresponds to ArchType::Inside, which is checked on the typed text below.
    LastArchTextPosition = 1;
    doc.text_kind = TextKind::Arched;
    page->GetSelection().Clear();
    ASSERT_TRUE(page->AddObject(textfixtures::MakeBoxGlyph(u'C', 0.5), 0));
    auto* typed = dynamic_cast<CQN_VeskObjectGroupTextArch*>(root->children.back().get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GlyphCount(), 1);
    EXPECT_DOUBLE_EQ(typed->GetArchRadius(), 3.5);
    EXPECT_EQ(typed->GetArchType(), ArchType::Inside);
    LastArchRadius = keptRadius;
    LastArchTextPosition = keptPosition;
}

TEST(NodeSelection, MovesConvertsAndDeletesNodes)
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    auto r = MakeRect(0, 0, 1, 1);
    CQN_VeskObject* rect = r.get();
    page->AddObject(std::move(r));
    CQN_VeskSelection& sel = page->GetSelection();
    sel.Add(rect);
    // In inches this covers x from 0.5 to 1.5 and y from -0.5 to 0.5, which holds the corner (1,
    // 0) but not (1, 1).
    sel.SelectNodesInRect(0.5, -0.5, 1, 1); // the top-right corner only
    CQN_VeskNodeSelection& nodes = sel.GetNodeSelection();
    ASSERT_EQ(nodes.Count(), 1u);
    CQN_VeskPathNode* corner = nodes.Entries()[0].node;
    EXPECT_DOUBLE_EQ(corner->x, 96);
    // Moves are given in inches and nodes are kept in units of 1/96 inch: 96 + 0.5 * 96 = 144. The
    // node's bx has to move along with it. The left side stays at 0, so the width becomes 144 / 96
    // = 1.5.
    nodes.MoveBy(0.5, 0);
    EXPECT_DOUBLE_EQ(corner->x, 144);
    EXPECT_DOUBLE_EQ(corner->bx, 144);
    EXPECT_DOUBLE_EQ(rect->GetWidth(), 1.5);

    // The result is the number of nodes converted. From here the node is read from Entries again
    // and not through corner, as the conversion may put it elsewhere.
    EXPECT_EQ(nodes.ApplyNodeOperation(PathNodeType::Symmetric), 1);
    ASSERT_EQ(nodes.Count(), 1u) << "the node is still selected where it went";
    EXPECT_TRUE(nodes.Entries()[0].node->IsAnchor());

    std::vector<CQN_VeskObject*> emptied;
    std::vector<CQN_VeskPath*> touched;
    const int anchorsBefore = rect->path_list.GetPath(0)->CountAnchors();
    // Deleting empties the node selection but reports the paths it changed. Those are what
    // ReselectMarkedNodes needs afterwards to select a neighbour. No object is reported as
    // emptied, because the path still has anchors.
    EXPECT_EQ(nodes.DeleteNodes(&emptied, &touched), 1);
    EXPECT_TRUE(nodes.IsEmpty());
    EXPECT_EQ(rect->path_list.GetPath(0)->CountAnchors(), anchorsBefore - 1);
    EXPECT_TRUE(emptied.empty());
    sel.ReselectMarkedNodes(touched);
    EXPECT_EQ(nodes.Count(), 1u) << "the neighbour of the deleted anchor";
}

// In each pair, t is the place on the cubic curve where it is grabbed and w is the second control
// point's share of the drag; the first takes 1 - w. Dividing by the Bernstein factors 3t(1-t)² and
// 3t²(1-t) makes the grabbed point itself follow the drag exactly. The values of t stay strictly
// between 0 and 1, where neither divisor is zero.
TEST(SegmentBend, WeightsFollowTheGrabPoint)
{
    for (auto [t, w] : std::initializer_list<std::pair<double, double>>{
             {0.1, 0.0}, {1.0 / 3, 0.0625}, {0.5, 0.5}, {2.0 / 3, 0.9375}, {0.9, 1.0}}) {
        double first = 0, second = 0;
        SegmentBend::Weights(t, first, second);
        EXPECT_NEAR(first, (1 - w) / (3 * t * (1 - t) * (1 - t)), 1e-12) << t;
        EXPECT_NEAR(second, w / (3 * t * t * (1 - t)), 1e-12) << t;
    }
    // Grabbed in the middle, a drag of d moves the curve's middle point by d.
    double a = 0, b = 0;
    SegmentBend::Weights(0.5, a, b);
    // Both factors are 0.375 and both weights are 0.5 / 0.375 = 4/3, so the sum is 0.5 + 0.5 = 1.
    EXPECT_NEAR(3 * 0.25 * 0.5 * a + 3 * 0.5 * 0.25 * b, 1.0, 1e-12);
}

TEST(MatPreview, TheSurfaceFitsTheMatAtTheScale)
{
    CQN_VeskDocument doc;
    CQN_VeskMatPreviewContext preview;
    // Half of 96 units per inch gives 48 pixels per inch. The horizontal surface is then 12 * 48 +
    // 18 + 6 = 600 wide and 24 * 48 + 20 + 5 = 1177 high.
    preview.scale = 0.5;
    ASSERT_TRUE(SetUpMatPreviewSurface(preview, 12, 24, true, doc));
    EXPECT_DOUBLE_EQ(preview.margin_left, 18);
    EXPECT_DOUBLE_EQ(preview.margin_top, 20);
    CQN_DrawingPixels pixels = preview.context.CreateImage();
    EXPECT_EQ(pixels.width, 12 * 48 + 18 + 6);
    EXPECT_EQ(pixels.height, 24 * 48 + 20 + 5);

    preview.draw_mat = true;
    int drawn = 0;
    // The drawing function is shared by the whole program and this one captures a local by
    // reference, so it must be taken out again before the test returns.
    MatPictureDrawing() = [&](CQN_VeskMatPreviewContext&, const CQN_VeskDocument&) { ++drawn; };
    ASSERT_TRUE(SetUpMatPreviewSurface(preview, 12, 24, false, doc));
    pixels = preview.context.CreateImage();
    EXPECT_EQ(pixels.width, 24 * 48) << "not horizontal: the sizes exchange, no margins";
    EXPECT_EQ(drawn, 1);
    MatPictureDrawing() = nullptr;
}

} // namespace
