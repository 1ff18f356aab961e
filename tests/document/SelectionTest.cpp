// The page's selection: membership rules, bounds, moving, sizing, align and
// distribute, common values, and undo of a transform step.

#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/TextFixtures.h"
#include "document/datasource/DataSources.h"
#include "document/page/PageOperations.h"
#include "model/gradient/Gradient.h"
#include "model/object/DerivedSettings.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"

#include <gtest/gtest.h>

using documentfixtures::MakeRect;

namespace {

// The reference sel is the page's own selection, so page operations such as SelectAll show up in
// it directly. It is bound through page, which in turn needs doc, so the order of the members
// matters.
struct PageFixture : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskSelection& sel = page->GetSelection();

    // Positions and sizes are in inches. The pointer is taken before the move and stays usable
    // while the page keeps the object.
    CQN_VeskObject* Add(double x, double y, double w, double h)
    {
        auto r = MakeRect(x, y, w, h);
        CQN_VeskObject* p = r.get();
        EXPECT_TRUE(page->AddObject(std::move(r)));
        return p;
    }
    static double Left(CQN_VeskObject* o) { return o->GetLeft(); }
};

using Selection = PageFixture;

TEST_F(Selection, AddFollowsTheRulesOfTogglingLockingAndHiding)
{
    CQN_VeskObject* a = Add(0, 0, 1, 1);
    CQN_VeskObject* b = Add(2, 0, 1, 1);
    CQN_VeskObject* hidden = Add(4, 0, 1, 1);
    CQN_VeskObject* locked = Add(6, 0, 1, 1);
    hidden->visible = false;
    locked->locked = true;

    // Any value other than 5 would do here, so that the change to the centre can be seen once a
    // second object joins.
    sel.reference_choice = 1;
    sel.Add(a);
    sel.Add(a); // never twice
    EXPECT_EQ(sel.Count(), 1u);
    EXPECT_EQ(sel.reference_choice, 1) << "one object keeps the choice";
    sel.Add(b);
    EXPECT_EQ(sel.reference_choice, 5) << "two objects pivot on the centre";
    EXPECT_TRUE(b->IsSelected());

    // The second argument of Add toggles and the third forces. The plain add of the hidden object
    // and even the forced add of the locked one leave the count at 2; forcing the hidden one makes
    // it 3.
    sel.Add(hidden);
    sel.Add(locked, false, true);
    EXPECT_EQ(sel.Count(), 2u) << "hidden unless forced, locked always refused";
    sel.Add(hidden, false, true);
    EXPECT_EQ(sel.Count(), 3u);

    sel.Add(a, true);
    EXPECT_FALSE(a->IsSelected()) << "toggle takes a selected object out";
    EXPECT_FALSE(sel.Contains(a));
    // Clearing also resets the selected mark on the objects themselves, not only the list.
    sel.Clear();
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(sel.IsEmpty());
}

TEST_F(Selection, AGroupReplacesItsSelectedMembersAndContainsThem)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto inner = MakeRect(0, 0, 1, 1);
    CQN_VeskObject* member = inner.get();
    group->AddChild(std::move(inner));
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));

    // The member goes in first, so adding its group has to take it out again. Otherwise the same
    // rectangle would be in the selection twice, once alone and once through the group.
    sel.Add(member);
    sel.Add(g);
    ASSERT_EQ(sel.Count(), 1u);
    EXPECT_EQ(sel.GetObject(0), g);
    EXPECT_TRUE(sel.Contains(member)) << "an ancestor's selection counts";
}

// The two rectangles span x from 1 to 5 and y from 1 to 3 inches. Bounds come in units of 1/96
// inch, while MoveTo, GetPosition and GetSize work in inches.
TEST_F(Selection, BoundsSkipEmptyObjectsAndMovesLandTheCorner)
{
    Add(1, 2, 2, 1);
    Add(4, 1, 1, 1);
    auto empty = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* e = empty.get();
    page->AddObject(std::move(empty));
    page->SelectAll(true);
    // The empty group is forced in, so that it is certainly selected when the bounds are taken.
    sel.Add(e, false, true);

    CQN_VeskBounds b;
    ASSERT_TRUE(sel.GetBounds(b));
    EXPECT_DOUBLE_EQ(b.x0, 96);
    EXPECT_DOUBLE_EQ(b.y0, 96);
    EXPECT_DOUBLE_EQ(b.x1, 5 * 96);
    EXPECT_DOUBLE_EQ(b.y1, 3 * 96);

    sel.MoveTo(10, 20);
    double x = 0, y = 0, w = 0, h = 0;
    sel.GetPosition(x, y);
    sel.GetSize(w, h);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_DOUBLE_EQ(w, 4);
    EXPECT_DOUBLE_EQ(h, 2);
    // The left edge went to 10 and the width is 4, so the right edge is at 14 inches. The root's
    // box must have been brought up to date by the move, as nothing else here refreshes it.
    CQN_VeskBounds root = page->GetRoot()->GetBounds();
    EXPECT_DOUBLE_EQ(root.x1, 14 * 96) << "the root follows the moved objects";
}

TEST_F(Selection, AGroupsMovePushedDownReachesEveryMemberAndEveryBoxAbove)
{
    // A layer holding a group of two rectangles and a group inside it with a
    // third; the outer group has been moved by (1, 0.5) inch without its
    // members taking the move into their own transforms yet.
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto inner = std::make_unique<CQN_VeskObjectGroup>();
    std::vector<CQN_VeskObject*> members;
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{2.0, 0.0}}) {
        auto r = MakeRect(x, y, 1, 1);
        members.push_back(r.get());
        group->AddChild(std::move(r));
    }
    auto deep = MakeRect(0, 2, 1, 1);
    members.push_back(deep.get());
    inner->AddChild(std::move(deep));
    // Raw pointers are taken at each level before the move into the parent, because the unique
    // pointers are empty afterwards.
    CQN_VeskObject* innerGroup = inner.get();
    group->AddChild(std::move(inner));
    CQN_VeskObject* g = group.get();
    layer->AddChild(std::move(group));
    CQN_VeskObject* l = layer.get();
    ASSERT_TRUE(page->AddObject(std::move(layer)));
    CQN_VeskObject* root = page->GetRoot();
    // The translation is in units of 1/96 inch, so 96 and 48 are 1 and 0.5 inch.
    g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 96, 48), TransformStore);

    sel.ReplaceWith(g);
    sel.PushDownGroupTransforms();
    EXPECT_TRUE(g->transform.IsIdentity());
    EXPECT_TRUE(innerGroup->transform.IsIdentity());
    // Units of 1/96 inch: each rectangle one inch square, moved by (96, 48).
    const CQN_VeskBounds expected[] = {{96, 48, 192, 144}, {288, 48, 384, 144}, {96, 240, 192, 336}};
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The boxes alone could be right while the move still sat in a group. Mapping the origin
        // shows that it has reached the member's own transform, and just once.
        EXPECT_EQ(members[i]->transform.Apply(CQN_Point(0, 0)).x, 96) << i;
        const CQN_VeskBounds b = members[i]->visual_bounds;
        EXPECT_DOUBLE_EQ(b.x0, expected[i].x0) << i;
        EXPECT_DOUBLE_EQ(b.y0, expected[i].y0) << i;
        EXPECT_DOUBLE_EQ(b.x1, expected[i].x1) << i;
        EXPECT_DOUBLE_EQ(b.y1, expected[i].y1) << i;
    }
    for (CQN_VeskObject* box : {innerGroup, g, l, root}) {
        const CQN_VeskBounds b = box->visual_bounds;
        // The inner group holds only the third rectangle and shares its box. The outer group, the
        // layer and the root all enclose the union of the three.
        const CQN_VeskBounds want = box == innerGroup ? expected[2] : CQN_VeskBounds{96, 48, 384, 336};
        EXPECT_DOUBLE_EQ(b.x0, want.x0);
        EXPECT_DOUBLE_EQ(b.y0, want.y0);
        EXPECT_DOUBLE_EQ(b.x1, want.x1);
        EXPECT_DOUBLE_EQ(b.y1, want.y1);
    }

    // A drag of the whole layer, as an import is selected, given up: every
    // member and every box above is back where the drag began.
    sel.ReplaceWith(l);
    // BeginTransform has to come before the move, because RestoreTransform goes back to the state
    // at that point.
    sel.BeginTransform();
    ASSERT_TRUE(sel.MoveBy(2, 1));
    // Two inches are 192 units, added to the left edge at 96.
    EXPECT_DOUBLE_EQ(l->visual_bounds.x0, 96 + 192);
    sel.RestoreTransform();
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_DOUBLE_EQ(members[i]->visual_bounds.x0, expected[i].x0) << i;
    for (CQN_VeskObject* box : {g, l, root}) {
        EXPECT_DOUBLE_EQ(box->visual_bounds.x0, 96);
        EXPECT_DOUBLE_EQ(box->visual_bounds.y1, 336);
    }
}

TEST_F(Selection, SetSizeKeepsProportionsByTheChangedExtent)
{
    // The selection starts at 2 by 1. Asking for 4 by 1 doubles the width, so the height becomes 2
    // and the requested 1 is ignored. Asking for 2 by 3 leaves the width alone, so the height
    // triples and the width becomes 6. Without keeping proportions, 4 by 3 is taken as it stands.
    struct Case
    {
        double w, h;
        bool keep;
        double wantW, wantH;
    };
    for (const Case& c : {Case{4, 1, true, 4, 2}, Case{2, 3, true, 6, 3}, Case{4, 3, false, 4, 3}}) {
        // The selection is cleared before the children are removed, so it does not go on pointing
        // at objects that have left the page.
        sel.Clear();
        page->GetRoot()->RemoveAllChildren(true);
        Add(1, 1, 2, 1);
        Add(2, 1, 1, 1); // together 2 by 1 at (1, 1): an unchanged width lets the height decide
        page->SelectAll(true);
        ASSERT_TRUE(sel.SetSize(c.w, c.h, c.keep, false));
        double w = 0, h = 0;
        sel.GetSize(w, h);
        EXPECT_NEAR(w, c.wantW, 1e-9) << c.w << " x " << c.h;
        EXPECT_NEAR(h, c.wantH, 1e-9) << c.w << " x " << c.h;
    }
}

TEST_F(Selection, DistributeBySpaceAndOneUndoPutsThemBack)
{
    CQN_VeskObject* a = Add(0, 0, 1, 1);
    CQN_VeskObject* b = Add(1, 0, 1, 1);
    CQN_VeskObject* c = Add(5, 0, 1, 1);
    page->SelectAll(true);

    auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
    // The order is fixed: save the undo state, begin the transform, change, record the items, then
    // save the redo state. The items depend on what BeginTransform noted, and the redo state must
    // be taken after the change.
    ASSERT_TRUE(action->SaveUndoState(0));
    sel.BeginTransform();
    // Three widths of 1 in an extent of 6 leave 3 inches for two gaps of 1.5. So b starts at 1 +
    // 1.5 = 2.5, and c stays at 2.5 + 1 + 1.5 = 5.
    sel.DistributeHorizontalSpace({0, 0, 6, 1}, false);
    sel.AddTransformUndoItems(action.get());
    ASSERT_TRUE(action->SaveRedoState(0));
    EXPECT_DOUBLE_EQ(Left(a), 0);
    EXPECT_DOUBLE_EQ(Left(b), 2.5);
    EXPECT_DOUBLE_EQ(Left(c), 5);

    // The manager owns the action from here on, so it can no longer be used through this pointer.
    doc.GetUndoManager().Push(std::move(action));
    ASSERT_TRUE(doc.GetUndoManager().Undo());
    // The same pointers are read after undo and redo: a transform step changes the objects in
    // place and does not replace them.
    EXPECT_DOUBLE_EQ(Left(a), 0);
    EXPECT_DOUBLE_EQ(Left(b), 1);
    EXPECT_DOUBLE_EQ(Left(c), 5);
    ASSERT_TRUE(doc.GetUndoManager().Redo());
    EXPECT_DOUBLE_EQ(Left(b), 2.5);
}

TEST_F(Selection, DistributeEdgesAndAlign)
{
    CQN_VeskObject* a = Add(0, 0, 1, 1);
    CQN_VeskObject* b = Add(3, 0, 2, 1);
    CQN_VeskObject* c = Add(9, 0, 1, 1);
    page->SelectAll(true);
    // The last left edge is 10 - 1 = 9, and the middle object goes halfway between 0 and 9,
    // whatever its own width.
    sel.DistributeLefts({0, 0, 10, 1}, false);
    EXPECT_DOUBLE_EQ(Left(b), 4.5) << "lefts from 0 to 9 (the last ends at 10)";
    // Each call starts from where the one before left the objects. The centres run from 0.5 to
    // 9.5, so b's centre goes to 5 and, being 2 wide, its left edge to 4.
    sel.DistributeHorizontalCenters({0, 0, 10, 1}, false);
    EXPECT_DOUBLE_EQ(Left(b) + 1, 5) << "centres from 0.5 to 9.5";
    // Each object is aligned by its own width: 10 - 1 = 9 for a and c, which now overlap, and 10 -
    // 2 = 8 for b.
    sel.AlignRights({0, 0, 10, 1});
    EXPECT_DOUBLE_EQ(a->GetLeft(), 9);
    EXPECT_DOUBLE_EQ(b->GetLeft(), 8);
    EXPECT_DOUBLE_EQ(c->GetLeft(), 9);
}

TEST_F(Selection, CommonValuesAnswerEqualEmptyOrMixed)
{
    CQN_Color colour;
    // Nothing is selected yet, which gives an answer of its own, apart from equal and mixed.
    EXPECT_EQ(sel.GetCommonFillColor(colour), int(CommonValue::Empty));
    CQN_VeskObject* a = Add(0, 0, 1, 1);
    CQN_VeskObject* b = Add(2, 0, 1, 1);
    a->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    b->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    page->SelectAll(true);
    EXPECT_EQ(sel.GetCommonFillColor(colour), int(CommonValue::Equal));
    EXPECT_EQ(colour, CQN_Color::FromRgb(1, 0, 0));
    b->SetFillColor(CQN_Color::FromRgb(0, 1, 0));
    EXPECT_EQ(sel.GetCommonFillColor(colour), int(CommonValue::Mixed));
    EXPECT_TRUE(sel.mixed);

    // The first object keeps its ratio and the second does not, so an answer taken from the first
    // alone would be wrong.
    a->SetKeepAspectRatio(true);
    b->SetKeepAspectRatio(false);
    EXPECT_FALSE(sel.GetCommonKeepAspectRatio()) << "every object must keep it, not only the first";
    sel.SetKeepAspectRatio(true);
    EXPECT_TRUE(sel.GetCommonKeepAspectRatio());
}

TEST_F(Selection, SelectByFillColourTakesGroupsWholeOrLooksInside)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto red = MakeRect(0, 0, 1, 1);
    auto blue = MakeRect(2, 0, 1, 1);
    red->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    blue->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    CQN_VeskObject* r = red.get();
    group->AddChild(std::move(red));
    group->AddChild(std::move(blue));
    page->AddObject(std::move(group));
    CQN_VeskObject* loose = Add(4, 0, 1, 1);
    loose->SetFillColor(CQN_Color::FromRgb(1, 0, 0));

    // Only one of the two members matches, so the group is not taken as a whole: the red member is
    // selected inside it, and the blue one and the group stay out.
    sel.SelectByFillColor(CQN_Color::FromRgb(1, 0, 0), *page);
    ASSERT_EQ(sel.Count(), 2u);
    EXPECT_EQ(sel.GetObject(0), r);
    EXPECT_EQ(sel.GetObject(1), loose);
}

TEST_F(Selection, PatternFillsAndPensAreCommonBySameValueAndSelectTheirKind)
{
    PatternFill pattern;
    PatternFill other; // another picture
    CQN_VeskObject* a = Add(0, 0, 1, 1);
    CQN_VeskObject* b = Add(2, 0, 1, 1);
    CQN_VeskObject* c = Add(4, 0, 1, 1);
    for (CQN_VeskObject* o : {a, b}) {
        // The fill and the fill type are set separately, and both are needed before the object
        // counts as filled with a pattern.
        ASSERT_TRUE(o->SetPatternFill(&pattern)); // each holds its own copy
        o->SetFillType(FillType::Pattern);
    }
    ASSERT_TRUE(c->SetPatternFill(&other));
    c->SetFillType(FillType::Pattern);
    const PatternFill* common = nullptr;
    EXPECT_EQ(sel.GetCommonPatternFill(common), int(CommonValue::Empty));
    sel.SelectByPatternFill(pattern, *page);
    // The result follows the order of the objects on the page, and c is left out although it has a
    // pattern fill too.
    EXPECT_EQ(sel.objects, (std::vector<CQN_VeskObject*>{a, b}));
    EXPECT_EQ(sel.GetCommonPatternFill(common), int(CommonValue::Equal));
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->SamePatternPicture(pattern));
    sel.Add(c);
    EXPECT_EQ(sel.GetCommonPatternFill(common), int(CommonValue::Mixed));
    // A mixed answer also clears the pointer, so a result from an earlier call cannot be taken for
    // a common one.
    EXPECT_EQ(common, nullptr);

    // Pens count as one by colour, name and set name; a colour stroke has none.
    Pen pen5;
    pen5.color = CQN_Color::FromRgb(1, 0, 0);
    pen5.name = CQN_WideString("Red");
    pen5.setName = CQN_WideString("Markers");
    // Only the name differs. The colour and the set name are equal, so b is left out below for its
    // name alone.
    Pen renamed = pen5;
    renamed.name = CQN_WideString("Scarlet");
    a->SetStrokePen(&pen5);
    b->SetStrokePen(&renamed);
    c->SetStrokePen(&pen5);
    for (CQN_VeskObject* o : {a, b, c})
        o->SetStrokeType(StrokeType::Pen);
    // All three objects were selected before this call, so finding only a and c shows that it
    // replaces the selection and does not add to it.
    sel.SelectByStrokePen(pen5, *page);
    EXPECT_EQ(sel.objects, (std::vector<CQN_VeskObject*>{a, c}));
    const Pen* shared = nullptr;
    EXPECT_EQ(sel.GetCommonStrokePen(shared), int(CommonValue::Equal));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name, pen5.name);
    sel.Add(b);
    EXPECT_EQ(sel.GetCommonStrokePen(shared), int(CommonValue::Mixed));

    // A group draws with its members' pens: they answer for it.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObjectGroup* g = group.get();
    ASSERT_TRUE(group->AddChild(MakeRect(0, 0, 1, 1)));
    ASSERT_TRUE(group->AddChild(MakeRect(2, 0, 1, 1)));
    ASSERT_TRUE(page->AddObject(std::move(group)));
    // The pen set on the group has to reach both rectangles, because they are the ones asked for
    // it below.
    g->SetStrokePen(&pen5);
    g->SetStrokeType(StrokeType::Pen);
    sel.Clear();
    sel.Add(g);
    sel.Add(a);
    EXPECT_EQ(sel.GetCommonStrokePen(shared), int(CommonValue::Equal));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->name, pen5.name);
    // One member now has another pen, so even a selection of a single group can be mixed.
    g->children.back()->SetStrokePen(&renamed);
    sel.Clear();
    sel.Add(g);
    EXPECT_EQ(sel.GetCommonStrokePen(shared), int(CommonValue::Mixed));
    EXPECT_EQ(shared, nullptr);
}

TEST_F(Selection, DerivedSettingsOfTheSelectionAndGradientsThroughGroups)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto inner = MakeRect(0, 0, 1, 1);
    CQN_VeskGradient gradient;
    gradient.SetType(GradientType::Linear);
    ASSERT_TRUE(inner->SetGradient(&gradient));
    inner->SetFillType(FillType::Gradient);
    RhinestoneSettings first;
    first.outlineSizeMm = 4;
    ASSERT_TRUE(inner->SetRhinestoneSettings(&first, false));
    CQN_VeskObject* member = inner.get();
    group->AddChild(std::move(inner));
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    CQN_VeskObject* plain = Add(2, 0, 1, 1);
    CQN_VeskObject* other = Add(4, 0, 1, 1);
    sel.Add(g);
    sel.Add(plain);

    // The member's settings are found inside the group; a plain object
    // without settings leaves them.
    RhinestoneSettings record;
    // Starts as true, so the false below must have been written by the call. The same is done with
    // found further down.
    bool mixedStones = true;
    sel.GetCommonRhinestoneSettings(record, mixedStones);
    EXPECT_FALSE(mixedStones);
    EXPECT_EQ(record.outlineSizeMm, 4);
    RhinestoneSettings second = first;
    second.outlineSizeMm = 5;
    ASSERT_TRUE(other->SetRhinestoneSettings(&second, false));
    sel.Add(other);
    // Of 4 and 5 mm the record keeps 4, from the group's member, because the group was selected
    // first.
    sel.GetCommonRhinestoneSettings(record, mixedStones);
    EXPECT_TRUE(mixedStones);
    EXPECT_EQ(record.outlineSizeMm, 4) << "the first object's settings";

    // Lattice settings come from the first selected object only.
    CQN_VeskLatticeSettings lattice;
    lattice.spacing = 0.7;
    ASSERT_TRUE(plain->SetLatticeSettings(&lattice, false));
    CQN_VeskLatticeSettings read;
    bool found = true;
    sel.GetCommonLatticeSettings(read, found);
    EXPECT_FALSE(found) << "the group comes first and has none";
    // Nothing was found, so the record still has its default spacing, although the plain rectangle
    // in the selection has 0.7.
    EXPECT_EQ(read.spacing, CQN_VeskLatticeSettings{}.spacing);
    sel.Clear();
    sel.Add(plain);
    sel.GetCommonLatticeSettings(read, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(read.spacing, 0.7);

    // A gradient drag reaches the member of a selected group, in units.
    sel.Clear();
    sel.Add(g);
    // The end points are given in inches and stored in units of 1/96 inch: half an inch becomes 48
    // and one inch 96.
    sel.AdjustGradients(0, 0.5, 1, 0.5);
    EXPECT_EQ(member->side.Get().gradient_fill->Displayed().start, (CQN_Point{0, 48}));
    EXPECT_EQ(member->side.Get().gradient_fill->Displayed().end, (CQN_Point{96, 48}));

    // Without stones the settings take the rhinestones away; the counter answers.
    PageOperations().countStones = [](const std::vector<CQN_VeskObject*>& objects, int& outline, int& fill) {
        outline = static_cast<int>(objects.size());
        fill = 7;
    };
    sel.Clear();
    sel.Add(other);
    int outline = -1, fill = -1;
    // Default settings have no stones, so the call removes what the object had. It still succeeds
    // and fills in both counts: outline is the one selected object, and fill is the counter's
    // fixed 7.
    EXPECT_TRUE(sel.ApplyRhinestoneSettings(RhinestoneSettings{}, &outline, &fill));
    EXPECT_EQ(other->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(outline, 1);
    EXPECT_EQ(fill, 7);
    // The counter is shared by the whole program, so it is taken out again for the tests that
    // follow.
    PageOperations().countStones = nullptr;
}

TEST_F(Selection, LineFillSettingsAreFoundThroughGroupsAndGivenToEveryObject)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto inner = MakeRect(0, 0, 1, 1);
    CQN_VeskLineFillSettings first;
    first.spacing = 0.125;
    // The settings go on the member before it joins the group, so the group itself has none and
    // the search must look inside it.
    ASSERT_TRUE(inner->SetLineFillSettings(&first, false));
    group->AddChild(std::move(inner));
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    CQN_VeskObject* plain = Add(2, 0, 1, 1);
    CQN_VeskObject* other = Add(4, 0, 1, 1);
    sel.Add(g);
    sel.Add(plain);

    CQN_VeskLineFillSettings record;
    record.angle = 77;
    bool mixed = true;
    sel.GetCommonLineFillSettings(record, mixed);
    EXPECT_FALSE(mixed);
    EXPECT_EQ(record.spacing, 0.125) << "the member's settings, found inside the group";

    // A value no file keeps does not make the selection mixed; one it keeps does.
    CQN_VeskLineFillSettings second = first;
    second.centred = false;
    ASSERT_TRUE(other->SetLineFillSettings(&second, false));
    sel.Add(other);
    sel.GetCommonLineFillSettings(record, mixed);
    EXPECT_FALSE(mixed);
    // The fade amount is a value that files keep, so now the two differ in a way that counts. The
    // record still shows the first object's amount, not 60.
    second.fadeAmount = 60;
    ASSERT_TRUE(other->SetLineFillSettings(&second, false));
    sel.GetCommonLineFillSettings(record, mixed);
    EXPECT_TRUE(mixed);
    EXPECT_EQ(record.fadeAmount, first.fadeAmount) << "the first object's settings";

    // Setting gives each selected object its own copy; a group has no
    // outline to fill, so its member takes the settings.
    CQN_VeskLineFillSettings chosen;
    chosen.style = LineFillStyle::Ray;
    sel.SetLineFillSettings(chosen);
    EXPECT_EQ(g->GetLineFillSettings(), nullptr);
    // The group's member is checked along with the two loose rectangles, so the settings have
    // passed through the group.
    for (CQN_VeskObject* o : {g->children.front().get(), plain, other}) {
        ASSERT_NE(o->GetLineFillSettings(), nullptr);
        EXPECT_EQ(o->GetLineFillSettings()->style, LineFillStyle::Ray);
    }
    // The addresses differ, so a later change to one object's settings cannot alter the other's.
    EXPECT_NE(plain->GetLineFillSettings(), other->GetLineFillSettings());
}

TEST_F(Selection, TextSettersRecordOneEditPerTextAndUndoThem)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "AB", 0.5, 0.25);
    CQN_VeskObjectGroupText* t = text.get();
    page->AddObject(std::move(text));
    CQN_VeskObject* shape = Add(5, 5, 1, 1);
    page->SelectAll(true);
    ASSERT_TRUE(sel.AllTexts() == false) << "a shape is selected too";
    const double before = t->GetWidth();

    auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
    ASSERT_TRUE(action->SaveUndoState(0));
    // The result counts the texts that were changed. The rectangle is selected too but passed
    // over, so there is one change and one undo item.
    EXPECT_EQ(sel.SetTextTracking(2.0, true, action.get()), 1);
    ASSERT_EQ(action->Items().size(), 1u);
    ASSERT_TRUE(action->SaveRedoState(0));
    // The width is read through the text's place on the page and not through t, so the check holds
    // even if undo or redo puts another object there.
    const double after = page->GetRoot()->GetChild(0)->GetWidth();
    EXPECT_GT(after, before);
    doc.GetUndoManager().Push(std::move(action));
    ASSERT_TRUE(doc.GetUndoManager().Undo());
    EXPECT_DOUBLE_EQ(page->GetRoot()->GetChild(0)->GetWidth(), before);
    ASSERT_TRUE(doc.GetUndoManager().Redo());
    EXPECT_DOUBLE_EQ(page->GetRoot()->GetChild(0)->GetWidth(), after);

    CQN_VeskTemplateDataSourceCode code;
    // One unsuitable object is enough for a refusal, and the rectangle is left without a source.
    EXPECT_FALSE(sel.SetDataSource(&code)) << "a code serves texts, not the shape";
    EXPECT_EQ(shape->side.Get().template_dsrc, nullptr);
    // With the rectangle out, only the text is selected and the same call succeeds.
    sel.Remove(shape);
    EXPECT_TRUE(sel.SetDataSource(&code));
    CQN_VeskTemplateDataSource* common = nullptr;
    EXPECT_EQ(sel.GetCommonDataSource(common), int(CommonValue::Equal));
    // The selection gives back the very object that was set, not a copy, so whoever sets a source
    // must keep it alive for as long as the texts use it.
    EXPECT_EQ(common, &code);
    // The source is a local that ends with this test body, while the document lives on until the
    // fixture is destroyed. Taking it off here keeps the text from pointing at something that is
    // gone.
    EXPECT_TRUE(sel.SetDataSource(nullptr));
}

} // namespace
