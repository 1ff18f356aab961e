// The design object core: defaults and ids, change counting, the tree,
// bounds and hit tests, transforms, copies, groups, layers and the page root.

#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"
#include "model/object/SelectionSink.h"
#include "model/path/Path.h"
#include "model/pen/Pen.h"
#include "model/weed/ObjectWeedBox.h"

#include "foundation/draw/DrawingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// A shape holding one rectangle given in inches.
std::unique_ptr<CQN_VeskObjectShape> Box(double x, double y, double w, double h)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddRect(x * 96, y * 96, (x + w) * 96, (y + h) * 96);
    return s;
}

template <class T>
T* Add(CQN_VeskObject& parent, std::unique_ptr<T> child)
{
    T* raw = child.get();
    parent.AddChild(std::move(child));
    return raw;
}

void ExpectBoundsInches(CQN_VeskObject& o, double x0, double y0, double x1, double y1, const char* what)
{
    const CQN_VeskBounds b = o.GetBounds();
    EXPECT_NEAR(b.x0 / 96, x0, 1e-9) << what;
    EXPECT_NEAR(b.y0 / 96, y0, 1e-9) << what;
    EXPECT_NEAR(b.x1 / 96, x1, 1e-9) << what;
    EXPECT_NEAR(b.y1 / 96, y1, 1e-9) << what;
}

/// A selection of no page, recording what the visits hand it.
class RecordingSelection : public CQN_VeskSelectionSink
{
public:
    void Add(CQN_VeskObject* o, bool toggle, bool) override
    {
        auto it = std::find(list.begin(), list.end(), o);
        if (it != list.end()) {
            if (toggle)
                list.erase(it);
            return;
        }
        if (!o->IsLocked())
            list.push_back(o);
    }
    bool Contains(const CQN_VeskObject* o) const override
    {
        return std::find(list.begin(), list.end(), o) != list.end();
    }
    void Append(CQN_VeskObject* o) override { list.push_back(o); }
    void RemoveDescendants(const CQN_VeskObject* o) override
    {
        std::erase_if(list, [&](CQN_VeskObject* c) { return o->HasDescendant(c); });
    }
    bool HasPage() const override { return false; }
    std::size_t Count() const override { return list.size(); }
    void SetReferenceChoice(int c) override { choice = c; }

    std::vector<CQN_VeskObject*> list;
    int choice = 0;
};

} // namespace

TEST(Object, NewShapeDefaultsAndIds)
{
    CQN_VeskObjectShape a;
    CQN_VeskObjectShape b;
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(a.kind, ObjectKind::Shape);
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(a.selected);
    EXPECT_FALSE(a.locked);
    EXPECT_EQ(a.fill_type, FillType::Color);
    EXPECT_EQ(a.stroke_type, StrokeType::Color);
    EXPECT_DOUBLE_EQ(a.fill_color.red, 136.0 / 255);
    EXPECT_DOUBLE_EQ(a.stroke_color.blue, 136.0 / 255);
    EXPECT_EQ(a.fill_color.mode, ColorMode::Rgb);
    EXPECT_DOUBLE_EQ(a.stroke_width, 1.0);
    EXPECT_DOUBLE_EQ(a.stroke_miter, 10.0);
    EXPECT_EQ(a.shadow_type, ShadowType::Rounded);
    EXPECT_DOUBLE_EQ(a.side.Get().template_width, 3.0);
    EXPECT_TRUE(a.transform.IsIdentity());
    EXPECT_EQ(&a.GetPathList(), &a.path_list);
    EXPECT_EQ(a.GetPathList().GetOwner(), &a);
}

TEST(Object, IdsReadFromFilesAreNeverRepeated)
{
    CQN_VeskObjectShape read;
    const std::int32_t stored = ObjectIdCounter + 1000;
    read.SetIdFromFile(stored);
    CQN_VeskObjectShape made;
    EXPECT_GT(made.id, stored);
    // A lower stored id leaves the counter where it is.
    CQN_VeskObjectShape old;
    old.SetIdFromFile(1);
    CQN_VeskObjectShape next;
    EXPECT_EQ(next.id, made.id + 2);
}

TEST(Object, ModifyingThreeLevelsBelowTheRootCountsFour)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* group = Add(*layer, std::make_unique<CQN_VeskObjectGroup>());
    auto* shape = Add(*group, Box(0, 0, 1, 1));
    for (CQN_VeskObject* o : {static_cast<CQN_VeskObject*>(&root), static_cast<CQN_VeskObject*>(layer),
                              static_cast<CQN_VeskObject*>(group), static_cast<CQN_VeskObject*>(shape)})
        o->thumbnail_stale = false;
    ChangeCounter = 0;
    shape->MarkModified();
    EXPECT_EQ(ChangeCounter, 4u);
    EXPECT_TRUE(root.thumbnail_stale && layer->thumbnail_stale && group->thumbnail_stale);

    ChangeCounter = 0;
    shape->SetVisible(true);
    shape->SetCutStyle(CutStyle::Cut);
    EXPECT_EQ(ChangeCounter, 0u);
    shape->SetCutStyle(CutStyle::Score);
    EXPECT_EQ(ChangeCounter, 1u);
}

TEST(Object, InsertingAndOrderingChildren)
{
    CQN_VeskObjectGroup g;
    auto* a = Add(g, Box(0, 0, 1, 1));
    auto* b = Add(g, Box(1, 0, 1, 1));
    auto* c = Add(g, Box(2, 0, 1, 1));
    auto d = Box(3, 0, 1, 1);
    auto* dRaw = d.get();
    g.InsertChild(std::move(d), 7);
    EXPECT_EQ(g.GetChild(3), dRaw);
    auto e = Box(4, 0, 1, 1);
    auto* eRaw = e.get();
    g.InsertChild(std::move(e), -3);
    EXPECT_EQ(g.GetChild(0), eRaw);
    EXPECT_EQ(g.GetChildCount(), 5u);
    ExpectBoundsInches(g, 0, 0, 5, 1, "union of the children");

    ChangeCounter = 0;
    dRaw->BringForward(); // already last
    eRaw->SendBackward(); // already first
    EXPECT_EQ(ChangeCounter, 0u);
    c->SendToBack();
    EXPECT_EQ(g.GetChild(0), c);
    EXPECT_EQ(ChangeCounter, 1u);
    a->BringToFront();
    EXPECT_EQ(g.GetChild(4), a);
    EXPECT_EQ(b->GetPreviousSibling(), eRaw);
    EXPECT_EQ(g.FindChildById(b->id), b);
    EXPECT_EQ(g.GetChild(9), nullptr);
}

TEST(Object, ReleasedOrRemovedMembersKeepTheirMatPosition)
{
    // A shape in a rotated group inside a moved, scaled group.
    CQN_VeskObjectRoot root;
    auto* outer = Add(root, std::make_unique<CQN_VeskObjectGroup>());
    auto* inner = Add(*outer, std::make_unique<CQN_VeskObjectGroup>());
    auto* shape = Add(*inner, Box(1, 1, 1, 0.5));
    inner->SetReferencePoint(1.5, 1.25);
    inner->RotateSkew(90, 90, TransformStore);
    outer->Scale(2, 2, TransformStore);
    outer->Translate(1, 0, TransformStore);
    const CQN_VeskBounds before = shape->GetBounds();

    std::unique_ptr<CQN_VeskObject> released;
    ASSERT_TRUE(inner->ReleaseChild(shape, &released));
    EXPECT_EQ(shape->GetParent(), nullptr);
    // Deriving the current positions again from the stored transform keeps them.
    shape->ApplyIdentity(0);
    const CQN_VeskBounds after = shape->GetBounds();
    EXPECT_NEAR(after.x0, before.x0, 1e-6);
    EXPECT_NEAR(after.y0, before.y0, 1e-6);
    EXPECT_NEAR(after.x1, before.x1, 1e-6);
    EXPECT_NEAR(after.y1, before.y1, 1e-6);
    // Turned a quarter: 0.5 wide and 1 high, doubled.
    EXPECT_NEAR(after.Width(), 96, 1e-6);
    EXPECT_NEAR(after.Height(), 192, 1e-6);

    CQN_VeskObjectGroup other;
    EXPECT_FALSE(other.ReleaseChild(released.get(), nullptr));

    // Removing a kept child does the same.
    CQN_VeskObjectGroup moved;
    auto* member = Add(moved, Box(0, 0, 1, 1));
    moved.Scale(3, 1, TransformStore);
    moved.Translate(2, 0, TransformStore);
    const CQN_VeskBounds placed = member->GetBounds();
    std::unique_ptr<CQN_VeskObject> kept;
    ASSERT_TRUE(moved.RemoveChild(member, false, nullptr, &kept));
    kept->ApplyIdentity(0);
    EXPECT_NEAR(kept->GetBounds().x0, placed.x0, 1e-6);
    EXPECT_NEAR(kept->GetBounds().x1, placed.x1, 1e-6);
    EXPECT_NEAR(placed.x1 - placed.x0, 3 * 96, 1e-6);
    EXPECT_TRUE(moved.GetBounds().IsZero());
}

TEST(Object, PreviewTransformsMoveOnceStoredOnesAccumulate)
{
    auto preview = Box(0, 0, 1, 1);
    CQN_Matrix t(1, 0, 0, 1, 96, 0);
    preview->ApplyMatrix(t, 0);
    preview->ApplyMatrix(t, 0);
    ExpectBoundsInches(*preview, 1, 0, 2, 1, "preview");

    auto stored = Box(0, 0, 1, 1);
    stored->ApplyMatrix(t, TransformStore);
    stored->ApplyMatrix(t, TransformStore);
    ExpectBoundsInches(*stored, 2, 0, 3, 1, "stored");

    // The identity counts no change but re-derives the positions.
    ChangeCounter = 0;
    stored->ApplyIdentity(0);
    EXPECT_EQ(ChangeCounter, 0u);
    ExpectBoundsInches(*stored, 2, 0, 3, 1, "re-derived");

    // Baking keeps the positions and resets every matrix.
    stored->ConcatMatrix(CQN_Matrix(), TransformBake);
    EXPECT_TRUE(stored->transform.IsIdentity());
    EXPECT_EQ(stored->GetPathList().GetPath(0)->GetNode(0)->bx, 192);
}

TEST(Object, RestoringTheSavedStateUndoesTheMovesAfterIt)
{
    // Saved at the identity and at a move: either comes back after further moves.
    for (const double savedAt : {0.0, 1.0}) {
        auto box = Box(0, 0, 1, 1);
        if (savedAt != 0)
            box->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 96 * savedAt, 0), TransformStore);
        box->SaveMatrix();
        box->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 192, 0), TransformStore);
        ExpectBoundsInches(*box, savedAt + 2, 0, savedAt + 3, 1, "moved");
        box->RestoreState(0);
        ExpectBoundsInches(*box, savedAt, 0, savedAt + 1, 1, "restored");
    }
}

TEST(Object, ScaleIsAboutTheOriginAndFlipMirrorsAboutALine)
{
    CQN_VeskObjectShape s;
    s.GetPathList().AddRect(10, 10, 20, 20);
    s.UpdateVisualBounds();
    s.Scale(2, 2, TransformStore);
    EXPECT_EQ(s.GetBounds(), (CQN_VeskBounds{20, 20, 40, 40}));

    auto f = Box(1, 0, 2, 1);
    f->FlipHorizontal(true, 5, 0);
    EXPECT_NEAR(f->GetLeft(), 7, 1e-9);
    EXPECT_NEAR(f->GetWidth(), 2, 1e-9);
    // Mirrored: the node that was on the left edge is now on the right.
    EXPECT_NEAR(f->GetPathList().GetPath(0)->GetNode(0)->x, 9 * 96, 1e-9);
}

TEST(Object, ResizeMirrorsKeepsAspectAndLeavesEmptyAxes)
{
    auto free = Box(0, 0, 1, 1);
    free->Resize(-2, 3);
    EXPECT_NEAR(free->GetWidth(), 2, 1e-9);
    EXPECT_NEAR(free->GetHeight(), 3, 1e-9);
    EXPECT_LT(free->transform.m[0][0], 0);

    auto kept = Box(0, 0, 1, 1);
    kept->SetKeepAspectRatio(true);
    kept->Resize(2, 3);
    EXPECT_NEAR(kept->GetHeight(), 2, 1e-9);
    kept->Resize(0, 3);
    EXPECT_NEAR(kept->GetWidth(), 2, 1e-9);

    // A group of zero width scales its height and leaves the width alone.
    CQN_VeskObjectGroup g;
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(96, 0);
    line->GetPathList().LineTo(96, 96);
    line->GetPathList().EndPath();
    Add(g, std::move(line));
    ASSERT_NEAR(g.GetWidth(), 0, 1e-12);
    g.Resize(5, 2);
    EXPECT_NEAR(g.GetHeight(), 2, 1e-9);
    EXPECT_NEAR(g.GetLeft(), 1, 1e-9);
    EXPECT_TRUE(std::isfinite(g.transform.m[0][0]));
}

TEST(Object, MoveToAndSetLeft)
{
    auto s = Box(1, 2, 1, 1);
    s->SetLeft(1.5);
    EXPECT_NEAR(s->GetBounds().x0, 144, 1e-9);
    EXPECT_NEAR(s->GetTop(), 2, 1e-9);
    s->MoveTo(0, 0);
    ExpectBoundsInches(*s, 0, 0, 1, 1, "moved");
}

TEST(Object, BoundsUnionsOfChildren)
{
    // A full recompute unites every child from the first; an empty member
    // (all zeros) counts as a box at the origin.
    CQN_VeskObjectGroup g;
    auto* a = Add(g, Box(2, 2, 1, 1));
    Add(g, std::make_unique<CQN_VeskObjectShape>());
    g.RecomputeBoundsRecursive(true);
    ExpectBoundsInches(g, 0, 0, 3, 3, "recursive");
    CQN_VeskObjectGroup trailing;
    Add(trailing, std::make_unique<CQN_VeskObjectShape>());
    Add(trailing, Box(2, 2, 1, 1));
    trailing.RecomputeBoundsRecursive(false);
    ExpectBoundsInches(trailing, 0, 0, 3, 3, "empty first child");

    // The upkeep after one child changed skips members without geometry.
    a->ApplyIdentity(0);
    ExpectBoundsInches(g, 2, 2, 3, 3, "after a child's transform");

    // The only child going empty empties its group and the walk goes on.
    CQN_VeskObjectGroup outer;
    auto* inner = Add(outer, std::make_unique<CQN_VeskObjectGroup>());
    auto* only = Add(*inner, Box(1, 1, 1, 1));
    only->ClearGeometry();
    only->UpdateParentBounds();
    EXPECT_TRUE(inner->GetBounds().IsZero());
    EXPECT_TRUE(outer.GetBounds().IsZero());

    CQN_VeskBounds box;
    std::vector<CQN_VeskObject*> list{a, only};
    EXPECT_TRUE(GetObjectsBoundsInches(list, box));
    EXPECT_EQ(box, (CQN_VeskBounds{2, 2, 3, 3}));
    EXPECT_FALSE(GetObjectsBoundsInches({}, box));
}

TEST(Object, PensAndGradientsCountTheirChanges)
{
    CQN_VeskObjectGroup group;
    auto* shape = Add(group, Box(0, 0, 1, 1));
    Pen pen;
    pen.id = 5;
    pen.color = CQN_Color::FromRgb(1, 0, 0);

    // The first pen is a change like any other; the same pen again is none.
    shape->thumbnail_stale = false;
    ChangeCounter = 0;
    shape->SetStrokePen(&pen);
    EXPECT_EQ(ChangeCounter, 2u) << "the shape and its group";
    EXPECT_TRUE(shape->thumbnail_stale);
    ChangeCounter = 0;
    shape->SetStrokePen(&pen);
    EXPECT_EQ(ChangeCounter, 0u);

    // Removing a gradient answers false.
    CQN_VeskGradient gradient;
    gradient.SetType(GradientType::Linear);
    EXPECT_TRUE(shape->SetGradient(&gradient));
    EXPECT_FALSE(shape->SetGradient(nullptr));
    EXPECT_FALSE(shape->side.Get().gradient_fill);
    EXPECT_FALSE(shape->SetGradient(nullptr));

    // A gradient line given to the group reaches the member once, in units,
    // and marks it modified.
    ASSERT_TRUE(shape->SetGradient(&gradient));
    shape->thumbnail_stale = false;
    ChangeCounter = 0;
    group.AdjustGradient(0, 0.5, 1, 0.5);
    EXPECT_EQ(shape->side.Get().gradient_fill->Displayed().start, (CQN_Point{0, 48}));
    EXPECT_EQ(shape->side.Get().gradient_fill->Displayed().end, (CQN_Point{96, 48}));
    EXPECT_EQ(ChangeCounter, 2u);
    EXPECT_TRUE(shape->thumbnail_stale);
}

// The Fill & Stroke panel and the gradient dialog give the gradient to each
// selected object; a group (a library shape) holds no paths of its own, so
// its members must take it, or they draw in their plain colour.
TEST(Object, AGradientGivenToAGroupReachesItsMembers)
{
    CQN_VeskObjectGroup outer;
    auto* group = Add(outer, std::make_unique<CQN_VeskObjectGroup>());
    auto* left = Add(*group, Box(0, 0, 1, 1));
    auto* right = Add(*group, Box(2, 0, 1, 1));
    CQN_VeskGradient gradient;
    gradient.SetType(GradientType::Linear);
    const CQN_VeskBounds box = group->GetBounds();
    group->SetFillType(FillType::Gradient);
    ASSERT_TRUE(group->SetGradient(&gradient, &box));

    // One gradient across the whole three-inch group, not one per member:
    // through its middle, from its left edge to its right edge.
    for (CQN_VeskObjectShape* member : {left, right}) {
        FillType type{};
        member->GetFillType(type);
        EXPECT_EQ(type, FillType::Gradient);
        ASSERT_TRUE(member->side.Get().gradient_fill) << "the member draws a gradient fill with no gradient";
        EXPECT_EQ(member->side.Get().gradient_fill->Displayed().start, (CQN_Point{0, 48}));
        EXPECT_EQ(member->side.Get().gradient_fill->Displayed().end, (CQN_Point{288, 48}));
    }

    // The group, and the group holding it, answer the members' gradient, so
    // the panel shows it and copying the outer group's look carries it.
    CQN_VeskGradient* answered = nullptr;
    EXPECT_EQ(outer.GetGradient(answered), int(CommonValue::Equal));
    ASSERT_NE(answered, nullptr);
    EXPECT_TRUE(answered->Equals(*left->side.Get().gradient_fill));
    CQN_VeskObjectShape copy;
    outer.CopyAttributesTo(copy, AttrFill);
    ASSERT_TRUE(copy.side.Get().gradient_fill);
    EXPECT_TRUE(copy.side.Get().gradient_fill->Equals(*left->side.Get().gradient_fill));

    // A member without the gradient makes it mixed.
    Add(*group, Box(4, 0, 1, 1));
    EXPECT_EQ(group->GetGradient(answered), int(CommonValue::Mixed));

    // No gradient takes it from every member.
    EXPECT_FALSE(group->SetGradient(nullptr));
    EXPECT_FALSE(left->side.Get().gradient_fill);
    EXPECT_FALSE(right->side.Get().gradient_fill);
}

// Swap Fill & Stroke works on the selected top-level objects, mostly groups
// and texts, whose own colour fields are never shown: each member swaps its own.
TEST(Object, SwappingFillAndStrokeOfAGroupSwapsItsMembers)
{
    CQN_VeskObjectGroup group;
    auto* filled = Add(group, Box(0, 0, 1, 1));
    filled->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    filled->SetStrokeType(StrokeType::None);
    auto* outlined = Add(group, Box(2, 0, 1, 1));
    outlined->SetFillType(FillType::None);
    outlined->SetStrokeColor(CQN_Color::FromRgb(1, 0, 0));

    group.SwapFillAndStroke();

    struct Case
    {
        CQN_VeskObjectShape* member;
        FillType fill;
        StrokeType stroke;
        CQN_Color colour; // of whichever of the two is on
    };
    for (const Case& c : {Case{filled, FillType::None, StrokeType::Color, CQN_Color::FromRgb(0, 0, 1)},
                          Case{outlined, FillType::Color, StrokeType::None, CQN_Color::FromRgb(1, 0, 0)}}) {
        FillType fill{};
        StrokeType stroke{};
        CQN_Color colour;
        c.member->GetFillType(fill);
        c.member->GetStrokeType(stroke);
        if (stroke == StrokeType::Color)
            c.member->GetStrokeColor(colour);
        else
            c.member->GetFillColor(colour);
        EXPECT_EQ(fill, c.fill);
        EXPECT_EQ(stroke, c.stroke);
        EXPECT_DOUBLE_EQ(colour.red, c.colour.red);
        EXPECT_DOUBLE_EQ(colour.green, c.colour.green);
        EXPECT_DOUBLE_EQ(colour.blue, c.colour.blue);
    }
}

TEST(Object, HitTests)
{
    // A vertical line 0.5 units wide.
    CQN_VeskObjectShape line;
    line.GetPathList().MoveTo(96, 0);
    line.GetPathList().LineTo(96.5, 96);
    line.GetPathList().EndPath();
    line.UpdateVisualBounds();
    EXPECT_TRUE(line.HitTest((96.5 + 0.9) / 96, 0.5, 0, 0));
    EXPECT_FALSE(line.HitTest((96.5 + 1.1) / 96, 0.5, 0, 0));

    auto box = Box(1, 1, 1, 1);
    EXPECT_TRUE(box->HitTestRect(2.5, 2.5, -2, -2, true));
    EXPECT_FALSE(box->HitTestRect(1.5, 1.5, 2, 2, true));
    EXPECT_TRUE(box->HitTestRect(1.5, 1.5, 2, 2, false));

    auto ring = std::make_unique<CQN_VeskObjectShape>();
    ring->GetPathList().AddCircle({0, 0, 192, 192});
    ring->GetPathList().AddCircle({48, 48, 144, 144});
    ring->UpdateVisualBounds();
    EXPECT_FALSE(ring->HitTestPrecise(1, 1));
    ring->style = ObjectStyle::Blackout; // holes are not there
    EXPECT_TRUE(ring->HitTestPrecise(1, 1));

    auto small = Box(0.75, 0.75, 0.25, 0.25);
    auto big = Box(0, 0, 3, 3);
    EXPECT_TRUE(big->ContainsObject(small.get()));
    EXPECT_FALSE(small->ContainsObject(big.get()));
    EXPECT_TRUE(big->IntersectsBounds(small.get()));
    EXPECT_TRUE(big->OverlapsPolygon(*small->GetPathList().GetPath(0)));
    EXPECT_TRUE(small->HitTestArea(*big->GetPathList().GetPath(0), true));
}

TEST(Object, FindingAndSelecting)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* low = Add(*layer, Box(0, 0, 2, 2));
    auto* high = Add(*layer, Box(1, 1, 2, 2));
    RecordingSelection sel;
    EXPECT_EQ(root.FindObjectAtPoint(1.5, 1.5, &sel, 0, 0), high);
    ASSERT_EQ(sel.list.size(), 1u);
    high->SetLocked(true);
    EXPECT_EQ(root.FindObjectAtPoint(1.5, 1.5, nullptr, 0, 0), low);
    high->SetLocked(false);

    RecordingSelection inRect;
    EXPECT_EQ(root.SelectInRect(-1, -1, 3.5, 3.5, &inRect), 1);
    EXPECT_EQ(root.SelectInRect(-1, -1, 3.5, 3.5, nullptr, 0x100), 2);
    EXPECT_EQ(root.SelectCrossedBySegment(2.5, -1, 2.5, 5, nullptr), 1);
}

TEST(Object, CloneFlags)
{
    auto s = Box(1, 1, 1, 1);
    s->name = CQN_WideString("Star");
    s->SetVisible(false);
    s->SetLocked(true);
    s->shadow_miter = 4;
    s->SetWeld(true);

    auto sameId = s->Clone(CloneKeepId, 0);
    EXPECT_EQ(sameId->id, s->id);
    EXPECT_TRUE(sameId->GetPathList().IsEmpty());
    EXPECT_TRUE(sameId->GetBounds().IsZero());
    EXPECT_TRUE(sameId->weld);         // always copied
    EXPECT_TRUE(sameId->visible);      // not without 0x100
    EXPECT_TRUE(sameId->name.empty()); // not without 0x10

    auto full = s->Clone(CloneGeometry, AttrAll);
    EXPECT_NE(full->id, s->id);
    EXPECT_EQ(full->GetBounds(), s->GetBounds());
    EXPECT_EQ(full->GetPathList().CountNodes(), 5);
    EXPECT_EQ(full->name, s->name);
    EXPECT_FALSE(full->visible);
    EXPECT_TRUE(full->locked);
    EXPECT_DOUBLE_EQ(full->shadow_miter, 4);
    EXPECT_EQ(full->kind, ObjectKind::Shape);

    // A duplicated group keeps its hidden and locked members hidden and locked.
    CQN_VeskObjectGroup g;
    Add(g, std::move(s));
    Add(g, Box(3, 3, 1, 1));
    auto copy = g.Clone(CloneGeometry, AttrAll);
    ASSERT_EQ(copy->GetChildCount(), 2u);
    EXPECT_FALSE(copy->GetChild(0)->visible);
    EXPECT_TRUE(copy->GetChild(0)->locked);
    EXPECT_TRUE(copy->GetChild(1)->visible);
    EXPECT_EQ(copy->GetBounds(), g.GetBounds());
}

TEST(Object, RarelySetMembersAreCopiedAndClonedAndLeavePlainRecordsBare)
{
    struct Case
    {
        const char* what;
        void (*set)(CQN_VeskObject&);
        bool (*holds)(const CQN_VeskObject&);
    };
    for (const Case& c : std::initializer_list<Case>{
             {"face name", [](CQN_VeskObject& o) { o.name2 = CQN_WideString("Serif Bold"); },
              [](const CQN_VeskObject& o) { return o.name2 == CQN_WideString("Serif Bold"); }},
             {"source file", [](CQN_VeskObject& o) { o.quorvi_file = CQN_FilePath("/designs/a.svg"); },
              [](const CQN_VeskObject& o) { return o.quorvi_file == CQN_FilePath("/designs/a.svg"); }},
             {"template width", [](CQN_VeskObject& o) { EXPECT_TRUE(o.SetSizeValueX(2.5)); },
              [](const CQN_VeskObject& o) { return o.side.Get().template_width == 2.5; }},
         }) {
        auto box = Box(0, 0, 1, 1);
        c.set(*box);
        EXPECT_TRUE(c.holds(*box)) << c.what;

        // A clone and an attribute copy take the value; each keeps its own.
        auto clone = box->Clone(CloneGeometry, AttrAll);
        CQN_VeskObjectShape copy;
        box->CopyAttributesTo(copy, AttrAll);
        EXPECT_TRUE(c.holds(*clone)) << c.what;
        EXPECT_TRUE(c.holds(copy)) << c.what;
        clone->name2 = CQN_WideString();
        clone->quorvi_file = CQN_FilePath();
        EXPECT_TRUE(clone->SetSizeValueX(3.0));
        EXPECT_FALSE(c.holds(*clone)) << c.what;
        EXPECT_TRUE(c.holds(*box)) << c.what;

        // Copying a plain object over one that has the value clears it.
        Box(2, 2, 1, 1)->CopyAttributesTo(copy, AttrAll);
        EXPECT_FALSE(c.holds(copy)) << c.what;
    }

    // Plain shapes, their clones and copies, values set back to the default
    // and clearing what they never had keep no record.
    auto plain = Box(0, 0, 1, 1);
    auto plainClone = plain->Clone(CloneGeometry, AttrAll);
    auto plainCopy = Box(2, 2, 1, 1);
    plain->CopyAttributesTo(*plainCopy, AttrAll);
    plain->name2 = CQN_WideString("Sans");
    plain->name2 = CQN_WideString();
    plainClone->ClearDerived(DerivedContent::All);
    plainCopy->ClearContent();
    for (const CQN_VeskObject* o : {static_cast<CQN_VeskObject*>(plain.get()), plainClone.get(),
                                    static_cast<CQN_VeskObject*>(plainCopy.get())}) {
        EXPECT_FALSE(o->name2.IsSet());
        EXPECT_FALSE(o->quorvi_file.IsSet());
        EXPECT_FALSE(o->side.IsSet());
    }
}

TEST(Object, ClonesShareAFaceNameAndAWriterChangesOnlyItsOwn)
{
    auto source = Box(0, 0, 1, 1);
    source->name2 = CQN_WideString("Serif Bold");
    auto edited = source->Clone(CloneGeometry, AttrAll);
    auto assigned = source->Clone(CloneGeometry, AttrAll);
    auto kept = source->Clone(CloneGeometry, AttrAll);

    edited->name2.Edit().Append(u" Italic");
    assigned->name2 = CQN_WideString("Sans");
    kept->name2 = CQN_WideString("Serif Bold");

    EXPECT_EQ(edited->name2.Get().ToUtf8(), "Serif Bold Italic");
    EXPECT_EQ(assigned->name2.Get().ToUtf8(), "Sans");
    EXPECT_EQ(kept->name2.Get().ToUtf8(), "Serif Bold");
    EXPECT_EQ(source->name2.Get().ToUtf8(), "Serif Bold");

    // A name set back to the default keeps no record, and the others keep theirs.
    assigned->name2 = CQN_WideString();
    EXPECT_FALSE(assigned->name2.IsSet());
    EXPECT_EQ(kept->name2.Get().ToUtf8(), "Serif Bold");
}

TEST(Object, AttributeCopyWithoutAPenStroke)
{
    auto from = Box(0, 0, 1, 1);
    from->SetStrokeWidth(3);
    from->SetFillType(FillType::None);
    from->SetCutStyle(CutStyle::Draw);
    CQN_VeskObjectShape to;
    from->CopyAttributesTo(to, AttrStroke | AttrFill);
    EXPECT_DOUBLE_EQ(to.stroke_width, 3);
    EXPECT_EQ(to.fill_type, FillType::None);
    EXPECT_EQ(to.cutdraw_type, CutStyle::Draw);
    EXPECT_FALSE(to.stroke_pen);

    // A group answers the common value of its children, or tells they differ.
    CQN_VeskObjectGroup g;
    double width = 0;
    EXPECT_EQ(g.GetStrokeWidth(width), int(CommonValue::Empty));
    Add(g, Box(0, 0, 1, 1));
    Add(g, Box(1, 0, 1, 1));
    EXPECT_EQ(g.GetStrokeWidth(width), int(CommonValue::Equal));
    g.GetChild(1)->SetStrokeWidth(2);
    EXPECT_EQ(g.GetStrokeWidth(width), int(CommonValue::Mixed));
    EXPECT_DOUBLE_EQ(width, 1);
    g.SetStrokeWidth(4);
    EXPECT_EQ(g.GetStrokeWidth(width), int(CommonValue::Equal));
    EXPECT_DOUBLE_EQ(width, 4);
}

// Split, crop, trace, pierce and line fill give their pieces the source's
// look: fill, stroke and its line geometry, opacities and the cut style. The
// weld, the tool and the clip mode say what the source is in the cut and
// stay the piece's own.
TEST(Object, AnAppearanceCopyGivesTheLookNotTheCutGrouping)
{
    auto leaf = Box(0, 0, 1, 1);
    CQN_VeskObjectGroup group;
    CQN_VeskObjectShape* member = Add(group, Box(0, 0, 1, 1));
    for (CQN_VeskObjectShape* source : {leaf.get(), member}) {
        source->SetFillColor(CQN_Color::FromRgb(0, 1, 0));
        (void)source->SetFillOpacity(0.5);
        source->SetLineCap(StrokeCap::Round);
        source->SetCutStyle(CutStyle::Draw);
    }
    leaf->SetWeld(true);
    leaf->SetTool(3);
    group.SetWeld(true);
    group.SetTool(3);
    for (CQN_VeskObject* source :
         {static_cast<CQN_VeskObject*>(leaf.get()), static_cast<CQN_VeskObject*>(&group)}) {
        CQN_VeskObjectShape piece;
        source->CopyAppearanceTo(piece);
        const char* what = source == &group ? "from a group" : "from a shape";
        EXPECT_DOUBLE_EQ(piece.fill_color.green, 1) << what;
        EXPECT_DOUBLE_EQ(piece.fill_alpha, 0.5) << what;
        EXPECT_EQ(piece.stroke_cap, StrokeCap::Round) << what;
        EXPECT_EQ(piece.cutdraw_type, CutStyle::Draw) << what;
        EXPECT_FALSE(piece.weld) << what;
        EXPECT_EQ(piece.tool, 0) << what;
    }
}

TEST(Object, FillingAnAreaWithCopies)
{
    auto one = Box(5, 5, 1, 1);
    auto layer = FillAreaWithCopies({one.get()}, {0, 12, 0, 12, 0.25});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, CQN_WideString("<Fill>"));
    EXPECT_EQ(layer->GetChildCount(), 81u);
    ExpectBoundsInches(*layer->GetChild(0), 0.25, 0.25, 1.25, 1.25, "first copy");
    ExpectBoundsInches(*layer->GetChild(80), 10.25, 10.25, 11.25, 11.25, "last copy");
    EXPECT_FALSE(FillAreaWithCopies({}, {0, 12, 0, 12, 0.25}));
}

// Sizes whose copies fit the area exactly, 0.1 in apart and 0.1 in from both
// edges, get their last row and column; a hair less room loses them.
TEST(Object, FillingAnAreaThatTheCopiesFitExactly)
{
    struct Case
    {
        double areaW, areaH, w, h;
        std::size_t copies; // columns x rows, worked out by hand
    };
    for (const auto& [areaW, areaH, w, h, copies] : std::initializer_list<Case>{
             {12, 12, 1.6, 1.6, 7 * 7},       // 11.9 / 1.7
             {12, 8.5, 1.09, 1.1, 10 * 7},    // 11.9 / 1.19, 8.4 / 1.2
             {11.5, 1, 0.2, 0.8, 38 * 1},     // 11.4 / 0.3, 0.9 / 0.9
             {11.99, 11.99, 1.6, 1.6, 6 * 6}, // 11.89 / 1.7 = 6.99
         }) {
        auto one = Box(3, 3, w, h);
        auto layer = FillAreaWithCopies({one.get()}, {0, areaW, 0, areaH, 0.1});
        ASSERT_TRUE(layer) << w;
        EXPECT_EQ(layer->GetChildCount(), copies) << areaW << " by " << areaH << " with " << w << " by " << h;
    }
}

TEST(Object, EmptyGroupsGoOneLevelPerCall)
{
    CQN_VeskObjectGroup top;
    auto* g = Add(top, std::make_unique<CQN_VeskObjectGroup>());
    Add(*g, std::make_unique<CQN_VeskObjectGroup>());
    top.RemoveEmptyGroups(true);
    EXPECT_EQ(top.GetChildCount(), 1u);
    EXPECT_EQ(g->GetChildCount(), 0u);
    top.RemoveEmptyGroups(true);
    EXPECT_EQ(top.GetChildCount(), 0u);
}

// A shadow corner or size chosen for a group reaches its members, whose
// shadows are built per member (in the window: group two shapes, pick
// "Shadow (Rounded)" in the Style section, and a member with straight
// shadow corners takes rounded ones). The group answers its members' values.
TEST(Object, AShadowTypeGivenToAGroupReachesItsMembers)
{
    CQN_VeskObjectGroup group;
    auto* a = Add(group, Box(0, 0, 1, 1));
    auto* b = Add(group, Box(2, 0, 1, 1));
    b->SetShadowType(ShadowType::Straight, false);
    ShadowType common = ShadowType::Rounded;
    EXPECT_EQ(group.GetShadowType(common), int(CommonValue::Mixed));
    group.SetShadowType(ShadowType::Pointed, false);
    EXPECT_EQ(a->shadow_type, ShadowType::Pointed);
    EXPECT_EQ(b->shadow_type, ShadowType::Pointed);
    EXPECT_EQ(group.GetShadowType(common), int(CommonValue::Equal));
    EXPECT_EQ(common, ShadowType::Pointed);
}

TEST(Object, AShadowSizeOrMiterGivenToAGroupReachesItsMembers)
{
    struct Case
    {
        const char* what;
        bool (CQN_VeskObject::*set)(double);
        int (CQN_VeskObject::*get)(double&) const;
        double CQN_VeskObject::*field;
    };
    for (const Case& c : {Case{"size", &CQN_VeskObject::SetShadowSize, &CQN_VeskObject::GetShadowSize,
                               &CQN_VeskObject::shadow_size},
                          Case{"miter", &CQN_VeskObject::SetShadowValue, &CQN_VeskObject::GetShadowValue,
                               &CQN_VeskObject::shadow_miter}}) {
        CQN_VeskObjectGroup group;
        auto* a = Add(group, Box(0, 0, 1, 1));
        auto* inner = Add(group, std::make_unique<CQN_VeskObjectGroup>());
        auto* b = Add(*inner, Box(2, 0, 1, 1));
        ASSERT_TRUE((b->*c.set)(0.3)) << c.what;
        double value = 0;
        EXPECT_EQ((group.*c.get)(value), int(CommonValue::Mixed)) << c.what;
        EXPECT_TRUE((group.*c.set)(0.5)) << c.what;
        EXPECT_DOUBLE_EQ(a->*c.field, 0.5) << c.what;
        EXPECT_DOUBLE_EQ(b->*c.field, 0.5) << c.what;
        EXPECT_EQ((group.*c.get)(value), int(CommonValue::Equal)) << c.what;
        EXPECT_DOUBLE_EQ(value, 0.5) << c.what;
        CQN_VeskObjectGroup empty;
        EXPECT_EQ((empty.*c.get)(value), int(CommonValue::Empty)) << c.what;
    }
    // A negative miter is refused for the whole group.
    CQN_VeskObjectGroup group;
    auto* a = Add(group, Box(0, 0, 1, 1));
    EXPECT_FALSE(group.SetShadowValue(-1));
    EXPECT_DOUBLE_EQ(a->shadow_miter, 1.0);
}

TEST(Object, LayersFlattenAndPassTransformsOn)
{
    CQN_VeskObjectGroupFolder layer;
    auto* a = Add(layer, Box(0, 0, 1, 1));
    auto* f1 = Add(layer, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* b = Add(*f1, Box(1, 0, 1, 1));
    auto* f2 = Add(*f1, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* c = Add(*f2, Box(2, 0, 1, 1));
    Add(*f2, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* d = Add(layer, Box(3, 0, 1, 1));
    layer.Flatten();
    ASSERT_EQ(layer.GetChildCount(), 4u);
    EXPECT_EQ(layer.GetChild(0), a);
    EXPECT_EQ(layer.GetChild(1), b);
    EXPECT_EQ(layer.GetChild(2), c);
    EXPECT_EQ(layer.GetChild(3), d);

    layer.ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 96, 0), TransformStore);
    EXPECT_TRUE(layer.transform.IsIdentity());
    ExpectBoundsInches(*a, 1, 0, 2, 1, "member moved");
    ExpectBoundsInches(layer, 1, 0, 5, 1, "layer follows");

    auto group = layer.ConvertToGroup();
    EXPECT_EQ(layer.GetChildCount(), 0u);
    auto back = group->ConvertToLayer();
    ASSERT_EQ(back->GetChildCount(), 4u);
    EXPECT_EQ(back->GetChild(0), a);

    CQN_VeskObjectRoot root;
    auto* l1 = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* l2 = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    for (int i = 0; i < 3; ++i)
        Add(*l1, Box(i, 0, 1, 1));
    Add(*l2, Box(0, 2, 1, 1));
    Add(*l2, Box(1, 2, 1, 1));
    CQN_VeskObject* last = nullptr;
    EXPECT_EQ(root.CountLeafChildren(&last), 5);
    EXPECT_EQ(last, nullptr);
}

TEST(Object, VisibilityAndLockFollowTheTree)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* shown = Add(*layer, Box(0, 0, 1, 1));
    auto* hidden = Add(*layer, Box(1, 0, 1, 1));
    hidden->SetVisible(false);

    // Toggling the layer hides it and its shown member; the hidden member's
    // own flag turns to shown, but inside the hidden layer it stays off the
    // mat and out of the cut.
    layer->ToggleVisible();
    EXPECT_FALSE(layer->visible);
    EXPECT_FALSE(shown->visible);
    EXPECT_TRUE(hidden->visible);
    EXPECT_FALSE(hidden->CanShow());

    root.SetVisible(false);
    EXPECT_TRUE(root.visible);
    EXPECT_FALSE(hidden->visible);
    ChangeCounter = 0;
    shown->SetVisible(true); // its layer is hidden
    EXPECT_FALSE(shown->visible);
    EXPECT_EQ(ChangeCounter, 0u);

    root.SetLocked(true);
    EXPECT_FALSE(root.locked);
    EXPECT_TRUE(shown->locked);
    shown->SetTool(-3);
    EXPECT_EQ(shown->tool, 0);
}

// Hiding and showing all layers again (the layers panel's toggle of every
// layer) leaves a member the user had hidden hidden, so it is not cut: a
// toggle inverts every member's own flag, and toggled twice each flag is
// back where it was.
TEST(Object, ToggledTwiceEveryMemberKeepsItsOwnVisibility)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* shown = Add(*layer, Box(0, 0, 1, 1));
    auto* hidden = Add(*layer, Box(1, 0, 1, 1));
    hidden->SetVisible(false);

    root.ToggleVisible();
    EXPECT_FALSE(layer->visible);
    EXPECT_FALSE(shown->visible);
    EXPECT_TRUE(hidden->visible) << "it differed from its layer and keeps differing";
    EXPECT_FALSE(hidden->CanShow());

    root.ToggleVisible();
    EXPECT_TRUE(layer->visible);
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(hidden->visible);
}

// One toggle of every layer hides them all and turns on the own flag of a
// member the user had hidden. The mat shows nothing of a hidden container, so
// neither the cut nor the print may take such a member; toggled back, the
// members that were shown are cut again and the hidden ones still are not.
TEST(Object, AfterToggleAllNoMemberOfAHiddenContainerIsCut)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* layerShown = Add(*layer, Box(0, 0, 1, 1));
    Add(*layer, Box(1, 0, 1, 1))->SetVisible(false);
    auto* group = Add(root, std::make_unique<CQN_VeskObjectGroup>());
    auto* groupShown = Add(*group, Box(3, 0, 1, 1));
    Add(*group, Box(4, 0, 1, 1))->SetVisible(false);

    using Collector = void (CQN_VeskObject::*)(std::vector<CQN_VeskObject*>&);
    const std::initializer_list<std::pair<const char*, Collector>> collectors{
        {"cuttable", &CQN_VeskObject::CollectCuttable},
        {"plain cut", &CQN_VeskObject::CollectPlainCut},
        {"stroked", &CQN_VeskObject::CollectStroked},
        {"filled", &CQN_VeskObject::CollectFilled}};

    root.ToggleVisible();
    ASSERT_FALSE(layer->visible);
    ASSERT_FALSE(group->visible);
    for (const auto& [what, collect] : collectors) {
        std::vector<CQN_VeskObject*> out;
        (root.*collect)(out);
        EXPECT_TRUE(out.empty()) << what << ": " << out.size() << " objects of hidden containers";
    }

    root.ToggleVisible();
    for (const auto& [what, collect] : collectors) {
        std::vector<CQN_VeskObject*> out;
        (root.*collect)(out);
        EXPECT_EQ(out, (std::vector<CQN_VeskObject*>{layerShown, groupShown})) << what;
    }
}

// A hidden layer whose members' own flags say shown (as a toggle or a stored
// project leaves them): its clip group is not handed to the cut as one entry,
// and its images are not printed.
TEST(Object, HiddenLayerKeepsClipGroupsAndImagesOutOfTheCut)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* clipped = Add(*layer, std::make_unique<CQN_VeskObjectGroup>());
    Add(*clipped, Box(0, 0, 1, 1));
    clipped->SetClip(ClipMode::Parent);
    auto* image = Add(*layer, std::make_unique<CQN_VeskObjectImage>());

    std::vector<CQN_VeskObject*> plain, images;
    root.CollectPlainCut(plain);
    root.CollectVisibleImages(images);
    ASSERT_EQ(plain, (std::vector<CQN_VeskObject*>{clipped, image}));
    ASSERT_EQ(images, std::vector<CQN_VeskObject*>{image});

    layer->visible = false;
    plain.clear();
    images.clear();
    root.CollectPlainCut(plain);
    root.CollectVisibleImages(images);
    EXPECT_TRUE(plain.empty()) << plain.size();
    EXPECT_TRUE(images.empty()) << images.size();
}

TEST(Object, AttachedPathFollowsASinglePath)
{
    CQN_VeskObjectShape line;
    line.GetPathList().MoveTo(0, 0);
    line.GetPathList().LineTo(192, 0);
    line.GetPathList().EndPath();
    ASSERT_TRUE(line.CreateAttachedPath(false));
    const CQN_VeskObjectPath* guide = line.side.Get().path_object.get();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->kind, ObjectKind::Path);
    EXPECT_NEAR(guide->GetLength(), 192, 1e-9);
    CQN_Point p, t;
    ASSERT_TRUE(guide->GetPointAndTangent(96, p, t));
    EXPECT_NEAR(p.x, 96, 1e-9);
    EXPECT_NEAR(t.x, 1, 1e-9);
    double along = 0;
    ASSERT_TRUE(guide->GetNearestDistance(50, 10, along));
    EXPECT_NEAR(along, 50, 1e-9);
    // Without the replace flag the existing guide stays.
    EXPECT_TRUE(line.CreateAttachedPath(false));
    EXPECT_EQ(line.side.Get().path_object.get(), guide);

    auto two = Box(0, 0, 1, 1);
    two->GetPathList().AddRect(10, 10, 20, 20);
    EXPECT_FALSE(two->CreateAttachedPath(false));
    EXPECT_FALSE(two->side.Get().path_object);
}

TEST(Object, CuttableTests)
{
    auto s = Box(0, 0, 1, 1);
    EXPECT_TRUE(s->IsCuttable());
    s->SetCutStyle(CutStyle::PrintCutPrint);
    EXPECT_FALSE(s->IsCuttable());
    EXPECT_TRUE(s->IsPlainCut());
    s->SetCutStyle(CutStyle::PrintCutCut);
    EXPECT_FALSE(s->IsPlainCut());
    s->SetCutStyle(CutStyle(10)); // never stored
    EXPECT_EQ(s->cutdraw_type, CutStyle::PrintCutCut);

    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    Add(*layer, Box(0, 0, 1, 1));
    Add(*layer, std::move(s));
    std::vector<CQN_VeskObject*> cuts;
    root.CollectCuttable(cuts);
    EXPECT_EQ(cuts.size(), 2u);
}

TEST(Object, ThumbnailsDrawOncePerChange)
{
    int draws = 0;
    std::vector<CQN_VeskObject*> drawn;
    CQN_VeskPreviewDrawing& preview = PreviewDrawing();
    const CQN_VeskPreviewDrawing saved = preview;
    preview.collect = [](CQN_VeskObject& o, unsigned, std::vector<CQN_VeskObject*>& out) {
        for (const auto& c : o.Children())
            out.push_back(c.get());
    };
    preview.draw = [&](const std::vector<CQN_VeskObject*>& list, CQN_DrawingContext&, const CQN_DrawRect& r,
                       unsigned flags, const CQN_Color*) {
        ++draws;
        drawn = list;
        EXPECT_EQ(r.left, 2);
        EXPECT_EQ(r.right, 24);
        EXPECT_EQ(flags, 0x11027u)
            << "stroke, fill, members, workspace opacity, hidden too, one-pixel outlines";
    };

    CQN_VeskObjectGroupFolder layer;
    auto* member = Add(layer, Box(0, 0, 1, 1));
    ASSERT_TRUE(layer.GetThumbnail());
    ASSERT_TRUE(layer.GetThumbnail());
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], member);
    member->MarkModified();
    layer.GetThumbnail();
    EXPECT_EQ(draws, 2);

    CQN_VeskObjectGroup clipped;
    Add(clipped, Box(0, 0, 1, 1));
    clipped.SetClip(ClipMode::Parent);
    clipped.GetThumbnail();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], &clipped);
    preview = saved;
}

TEST(Object, FinishedPathsRefreshTheOwnerUnlessHeld)
{
    CQN_VeskObjectGroup g;
    auto* s = Add(g, std::make_unique<CQN_VeskObjectShape>());
    auto& list = s->GetPathList();
    list.MoveTo(0, 0);
    list.LineTo(96, 96);
    list.EndPath();
    ExpectBoundsInches(*s, 0, 0, 1, 1, "owner");
    ExpectBoundsInches(g, 0, 0, 1, 1, "its group");

    list.SetHold(true);
    list.MoveTo(0, 0);
    list.LineTo(192, 192);
    list.EndPath();
    ExpectBoundsInches(*s, 0, 0, 1, 1, "held");
    list.SetHold(false);
    s->UpdateVisualBounds();
    ExpectBoundsInches(*s, 0, 0, 2, 2, "refreshed");
}

namespace {

std::unique_ptr<CQN_VeskObjectShape> WeedSquare(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->path_list.AddRect(x0, y0, x1, y1);
    s->RecomputeBoundsRecursive(false);
    return s;
}

/// The weed lines of a shape as (from, to) along their length, in units.
std::vector<std::pair<double, double>> Pieces(const CQN_VeskObject& shape, bool vertical, std::size_t skip)
{
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = skip; i < shape.path_list.GetCount(); ++i) {
        const CQN_VeskPath& p = *shape.path_list.GetPath(i);
        const auto a = *p.GetNode(0), b = *p.GetNode(p.GetNodeCount() - 1);
        out.emplace_back(vertical ? a.y : a.x, vertical ? b.y : b.x);
    }
    return out;
}

TEST(Object, ReplacingManyChildrenKeepsPlacesAndShrinksTheBoxOnce)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* group = Add(*layer, std::make_unique<CQN_VeskObjectGroup>());
    auto* a = Add(*group, Box(0, 0, 1, 1));
    auto* b = Add(*group, Box(2, 0, 1, 1));
    auto* c = Add(*group, Box(4, 0, 1, 3));
    group->Translate(1, 0, TransformStore);
    const CQN_VeskBounds cOnMat = c->GetBounds();
    ExpectBoundsInches(root, 1, 0, 6, 3, "before");

    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>> swaps;
    swaps.emplace_back(c, Box(4, 0, 1, 1));
    CQN_VeskObject* forC = swaps.back().second.get();
    swaps.emplace_back(a, Box(0, 0, 1, 1));
    CQN_VeskObject* forA = swaps.back().second.get();
    swaps.emplace_back(c, Box(9, 9, 1, 1)); // listed twice: the first counts
    CQN_VeskObjectGroup stranger;
    swaps.emplace_back(&stranger, Box(0, 0, 1, 1)); // not a child
    std::vector<std::unique_ptr<CQN_VeskObject>> olds = group->ReplaceChildren(std::move(swaps));

    ASSERT_EQ(olds.size(), 4u);
    EXPECT_EQ(olds[0].get(), c);
    EXPECT_EQ(olds[1].get(), a);
    EXPECT_EQ(olds[2], nullptr);
    EXPECT_EQ(olds[3], nullptr);
    ASSERT_EQ(group->GetChildCount(), 3u);
    EXPECT_EQ(group->GetChild(0), forA);
    EXPECT_EQ(group->GetChild(1), b);
    EXPECT_EQ(group->GetChild(2), forC);
    EXPECT_EQ(forC->GetParent(), group);
    EXPECT_EQ(c->GetParent(), nullptr);
    // The old child keeps its place on the mat; the tall one is gone, so the
    // boxes shrink all the way up.
    c->ApplyIdentity(0);
    EXPECT_NEAR(c->GetBounds().x0, cOnMat.x0, 1e-6);
    ExpectBoundsInches(*group, 0, 0, 5, 1, "group");
    ExpectBoundsInches(root, 0, 0, 5, 1, "root");
}

TEST(Object, ABoundsHoldRefreshesOnceWhenItEnds)
{
    CQN_VeskObjectRoot root;
    auto* layer = Add(root, std::make_unique<CQN_VeskObjectGroupFolder>());
    auto* left = Add(*layer, Box(0, 0, 1, 1));
    auto* group = Add(*layer, std::make_unique<CQN_VeskObjectGroup>());
    auto* right = Add(*group, Box(4, 0, 1, 2));
    Add(*group, Box(2, 0, 1, 1));
    {
        const CQN_VeskBoundsHold outer(*layer);
        {
            const CQN_VeskBoundsHold inner(*layer);
            ASSERT_TRUE(layer->RemoveChild(left, true));
            ASSERT_TRUE(group->RemoveChild(right, true));
            // The group follows its own children; above the hold nothing moves yet.
            ExpectBoundsInches(*group, 2, 0, 3, 1, "group");
            ExpectBoundsInches(root, 0, 0, 5, 2, "root, held");
        }
        ExpectBoundsInches(root, 0, 0, 5, 2, "root, still held");
        Add(*layer, Box(10, 0, 1, 1)); // an addition widens as always
        ExpectBoundsInches(*layer, 0, 0, 11, 2, "layer, widened");
    }
    ExpectBoundsInches(*layer, 2, 0, 11, 1, "layer");
    ExpectBoundsInches(root, 2, 0, 11, 1, "root");
}

} // namespace

TEST(ObjectWeedBox, LinesStopAtTheDesignOrKeepWhatLiesInside)
{
    // Two one-inch squares an inch apart, and a ring whose hole is free.
    auto left = WeedSquare(0, 0, 96, 96);
    auto right = WeedSquare(192, 0, 288, 96);
    auto ring = WeedSquare(0, 192, 96, 288);
    ring->path_list.AddRect(24, 216, 72, 264);
    CQN_VeskObjectWeedBox box;
    EXPECT_FALSE(box.AddVerticalLine(1)) << "no box yet";
    ASSERT_TRUE(box.BuildAround({left.get(), right.get(), ring.get()}, true, 0.25));
    EXPECT_EQ(box.Box().x0, -24);
    EXPECT_EQ(box.Box().y1, 312);
    ASSERT_EQ(box.path_list.GetCount(), 1u) << "the border";

    EXPECT_TRUE(box.AddVerticalLine(1.5)); // between the squares: across the whole box
    EXPECT_TRUE(box.AddVerticalLine(0.5)); // through a square and the ring with its hole
    EXPECT_FALSE(box.AddVerticalLine(4)) << "outside the box";
    using Runs = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Pieces(box, true, 1), (Runs{{-24, 312}, {-24, 0}, {96, 192}, {216, 264}, {288, 312}}));

    // Inside the design instead, as a centre line: only the square's and
    // the ring's parts, the hole left out.
    CQN_VeskObjectWeedBox centre;
    ASSERT_TRUE(centre.BuildAround({left.get(), ring.get()}, false));
    EXPECT_TRUE(centre.AddVerticalLine(0.5, WeedLineInside));
    EXPECT_EQ(Pieces(centre, true, 0), (Runs{{0, 96}, {192, 216}, {264, 288}}));
    EXPECT_TRUE(centre.AddHorizontalLine(0.5, WeedLineInside));
    auto shape = centre.MakeLineShape();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->fill_type, FillType::None);
    EXPECT_EQ(shape->stroke_width, 2);
    EXPECT_EQ(shape->path_list.GetCount(), 4u);
    CQN_VeskObjectWeedBox empty;
    EXPECT_FALSE(empty.BuildAround({}, false));
    EXPECT_EQ(empty.MakeLineShape(), nullptr);
}
