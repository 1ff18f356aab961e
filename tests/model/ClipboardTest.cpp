// The object clipboard: copies keep their place on the mat; pastes are
// numbered and step 0.25 inch when offset.

#include "model/clipboard/ObjectClipboard.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

/// A page root with one layer-like group standing in for the page.
class FakePage : public CQN_VeskPasteTarget
{
public:
    void ClearSelection() override { selected.clear(); }
    CQN_VeskObject* AddObject(std::unique_ptr<CQN_VeskObject> object) override
    {
        // The raw pointer is taken before the move, because the unique_ptr is empty once root owns
        // the object.
        CQN_VeskObject* raw = object.get();
        root.AddChild(std::move(object));
        return raw;
    }
    void Select(CQN_VeskObject* object) override { selected.push_back(object); }
    void RecordAdded(CQN_VeskObject* object) override { recorded.push_back(object); }

    CQN_VeskObjectRoot root;
    // These are plain pointers to objects that root owns, in the order the clipboard reported
    // them, so a test can compare them with the children of root.
    std::vector<CQN_VeskObject*> selected, recorded;
};

}  // namespace

// The shape sits two groups deep, and both groups are transformed. A pasted copy goes straight
// under the page root without those groups, so it can only land in the same place if the copy
// itself carries their combined transform.
TEST(ObjectClipboard, CopyKeepsTheMatPlaceAndOffsetPastesStepAndCount)
{
    CQN_VeskObjectRoot root;
    auto outerOwned = std::make_unique<CQN_VeskObjectGroup>();
    auto* outer = outerOwned.get();
    root.AddChild(std::move(outerOwned));
    auto innerOwned = std::make_unique<CQN_VeskObjectGroup>();
    auto* inner = innerOwned.get();
    outer->AddChild(std::move(innerOwned));
    auto shapeOwned = std::make_unique<CQN_VeskObjectShape>();
    // The mat uses 96 units to the inch, so this box is 1 by 0.5 inch with its corner at (1, 1)
    // inch.
    shapeOwned->GetPathList().AddRect(96, 96, 192, 144);
    shapeOwned->name = CQN_WideString("Box");
    auto* shape = shapeOwned.get();
    inner->AddChild(std::move(shapeOwned));
    // This is the middle of the box in inches: (96 + 192) / 2 = 144 units is 1.5, and (96 + 144) /
    // 2 = 120 units is 1.25. The inner group therefore turns about the centre of its shape.
    inner->SetReferencePoint(1.5, 1.25);
    inner->RotateSkew(90, 90, TransformStore);
    outer->Scale(2, 2, TransformStore);
    outer->Translate(1, 0, TransformStore);
    // The expected place is read only after both groups have been transformed, so it is the final
    // position on the mat and not the untransformed path.
    const CQN_VeskBounds before = shape->GetBounds();

    ObjectClipboard clipboard;
    const std::vector<CQN_VeskObject*> selection{shape};
    ASSERT_TRUE(clipboard.CopySelection(&selection, 0, 0, 1, 1));
    ASSERT_EQ(clipboard.Objects().size(), 1u);

    FakePage page;
    ASSERT_TRUE(clipboard.PasteInto(&page, false));
    CQN_VeskObject* first = page.root.GetChild(0);
    // The first paste already counts, so even a copy that is not offset gets a number.
    EXPECT_EQ(first->name, CQN_WideString("Box (1)"));
    const CQN_VeskBounds pasted = first->GetBounds();
    EXPECT_NEAR(pasted.x0, before.x0, 1e-6);
    EXPECT_NEAR(pasted.y0, before.y0, 1e-6);
    EXPECT_NEAR(pasted.x1, before.x1, 1e-6);
    EXPECT_NEAR(pasted.y1, before.y1, 1e-6);
    EXPECT_EQ(page.selected, std::vector<CQN_VeskObject*>{first});

    // The name number and the offset step run separately. The paste above used number 1 but no
    // step, so these two are numbered 2 and 3 while they move by one and two steps: 0.25 * 96 = 24
    // units, then 0.5 * 96 = 48.
    ASSERT_TRUE(clipboard.PasteInto(&page, true));
    ASSERT_TRUE(clipboard.PasteInto(&page, true));
    ASSERT_EQ(page.root.GetChildCount(), 3u);
    EXPECT_EQ(page.root.GetChild(1)->name, CQN_WideString("Box (2)"));
    EXPECT_EQ(page.root.GetChild(2)->name, CQN_WideString("Box (3)"));
    EXPECT_NEAR(page.root.GetChild(1)->GetBounds().x0 - before.x0, 0.25 * 96, 1e-6);
    EXPECT_NEAR(page.root.GetChild(2)->GetBounds().y0 - before.y0, 0.5 * 96, 1e-6);
    // Each of the three pastes, offset or not, reported its one new object through RecordAdded.
    EXPECT_EQ(page.recorded.size(), 3u);

    // A null selection and a null target are both refused with false.
    EXPECT_FALSE(clipboard.CopySelection(nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(clipboard.PasteInto(nullptr, false));
}

// An object that cannot be copied (a text-on-path group that lost its text)
// is left out; the rest of the selection is copied and pasted.
TEST(ObjectClipboard, AnObjectThatGivesNoCopyIsLeftOut)
{
    CQN_VeskObjectRoot root;
    auto broken = std::make_unique<CQN_VeskObjectGroupPath>();
    auto guide = std::make_unique<CQN_VeskObjectShape>();
    guide->GetPathList().AddRect(0, 0, 96, 96);
    broken->AddChild(std::move(guide));
    // Confirms the precondition of the test: the group holds a guide shape but no text, so its
    // clone is null.
    ASSERT_EQ(broken->Clone(CloneGeometry, AttrAll), nullptr);
    auto box = std::make_unique<CQN_VeskObjectShape>();
    box->GetPathList().AddRect(96, 96, 192, 192);
    box->name = CQN_WideString("Box");
    // The pointers are collected before the two moves below, after which the local owners are
    // empty. The objects stay alive in root.
    std::vector<CQN_VeskObject*> selection{broken.get(), box.get()};
    root.AddChild(std::move(broken));
    root.AddChild(std::move(box));

    ObjectClipboard clipboard;
    // One object that can be copied is enough for success. The failed clone leaves no null entry
    // behind, which is why the size below is 1 and not 2.
    ASSERT_TRUE(clipboard.CopySelection(&selection, 0, 0, 2, 2));
    ASSERT_EQ(clipboard.Objects().size(), 1u);
    EXPECT_EQ(clipboard.Objects()[0]->name.ToUtf8(), "Box");
    FakePage page;
    ASSERT_TRUE(clipboard.PasteInto(&page, false, nullptr));
    ASSERT_EQ(page.root.GetChildCount(), 1u);
    EXPECT_EQ(page.root.GetChild(0)->name.ToUtf8(), "Box (1)");
}

TEST(ObjectClipboard, AnUnnamedObjectIsPastedUnnamed)
{
    CQN_VeskObjectShape shape;
    shape.GetPathList().AddRect(0, 0, 96, 96);
    ObjectClipboard clipboard;
    // The shape is a local without a parent, so this also covers copying an object that is in no
    // group.
    const std::vector<CQN_VeskObject*> selection{&shape};
    ASSERT_TRUE(clipboard.CopySelection(&selection, 0, 0, 1, 1));
    FakePage page;
    ASSERT_TRUE(clipboard.PasteInto(&page, true));
    ASSERT_EQ(page.root.GetChildCount(), 1u);
    // An empty name stays empty; it does not become a bare number such as "(1)".
    EXPECT_TRUE(page.root.GetChild(0)->name.IsEmpty()) << page.root.GetChild(0)->name.ToUtf8String();
}

// A paste stacks the copies as their sources stacked, lowest first, whether
// the selection was made bottom first (Select All) or top first (an area).
TEST(ObjectClipboard, PasteKeepsTheStackingOrderOfTheCopiedObjects)
{
    for (const bool topFirst : {false, true}) {
        FakePage page;
        for (const char* name : {"Lower", "Upper"}) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            shape->GetPathList().AddRect(0, 0, 96, 96);
            shape->name = CQN_WideString(name);
            page.root.AddChild(std::move(shape));
        }
        // Child 0 is the lowest in the stack. The swap below reverses only the selection, never
        // the children, so the expected result is the same in both passes.
        std::vector<CQN_VeskObject*> selection{page.root.GetChild(0), page.root.GetChild(1)};
        if (topFirst)
            std::swap(selection[0], selection[1]);
        ObjectClipboard clipboard;
        ASSERT_TRUE(clipboard.CopySelection(&selection, 0, 0, 1, 1));
        ASSERT_TRUE(clipboard.PasteInto(&page, false));
        // The two sources keep places 0 and 1 and the copies follow at 2 and 3, the lower one
        // first.
        ASSERT_EQ(page.root.GetChildCount(), 4u);
        EXPECT_EQ(page.root.GetChild(2)->name, CQN_WideString("Lower (1)")) << topFirst;
        EXPECT_EQ(page.root.GetChild(3)->name, CQN_WideString("Upper (1)")) << topFirst;
    }
}

namespace {

/// Shadow outlines as the straight join makes them around a square: the
/// bounds grown by the distance on every side.
class SquareShadows : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = DerivedBuilders().offset;
        DerivedBuilders().offset = [](const CQN_VeskObject& source, const CQN_VeskOffsetRequest& r) {
            const CQN_VeskBounds b = const_cast<CQN_VeskObject&>(source).GetPathList().GetBounds();
            auto out = std::make_unique<CQN_VeskObjectShape>();
            out->GetPathList().AddRect(b.x0 - r.distance, b.y0 - r.distance, b.x1 + r.distance,
                                       b.y1 + r.distance);
            out->GetPathList().RecomputeBounds();
            // Converts to a pointer to the base class, so that the lambda returns the very type
            // the hook is declared with.
            return std::unique_ptr<CQN_VeskObject>(std::move(out));
        };
    }
    void TearDown() override { DerivedBuilders().offset = saved; }

    /// A 1 inch square at (1, 1) inch with a 0.5 inch straight shadow.
    static std::unique_ptr<CQN_VeskObjectShape> ShadowedSquare()
    {
        auto square = std::make_unique<CQN_VeskObjectShape>();
        square->GetPathList().AddRect(96, 96, 192, 192);
        square->name = CQN_WideString("Square");
        square->shadow_type = ShadowType::Straight;
        square->shadow_size = 0.5;
        square->SetStyle(ObjectStyle::Shadow, true);
        return square;
    }

    // Checks the bounds of the cut in inches. Exactly one path is expected, so an object that cut
    // both its square and its shadow would fail. A failed ASSERT here leaves only this helper, not
    // the calling test; the label tells which call failed.
    static void ExpectCutInches(CQN_VeskObject& object, double x0, double y0, double x1, double y1,
                                const char* what)
    {
        CQN_VeskPathList cut;
        object.CollectCutPaths(cut);
        ASSERT_EQ(cut.GetCount(), 1u) << what;
        cut.RecomputeBounds();
        const CQN_VeskBounds b = cut.GetBounds();
        EXPECT_NEAR(b.x0 / 96, x0, 1e-6) << what;
        EXPECT_NEAR(b.y0 / 96, y0, 1e-6) << what;
        EXPECT_NEAR(b.x1 / 96, x1, 1e-6) << what;
        EXPECT_NEAR(b.y1 / 96, y1, 1e-6) << what;
    }

    std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject&, const CQN_VeskOffsetRequest&)> saved;
};

} // namespace

// A copy of a shadowed object draws and cuts the shadow outline, as its
// source does: pasted (0.25 inch on), duplicated with its page, or repeated
// over an area.
TEST_F(SquareShadows, CopiesCutTheShadowOutline)
{
    FakePage page;
    auto owned = ShadowedSquare();
    CQN_VeskObject* source = owned.get();
    page.root.AddChild(std::move(owned));
    // The square spans 1 to 2 inches, and the 0.5 inch shadow widens it on every side to 0.5 to
    // 2.5.
    ExpectCutInches(*source, 0.5, 0.5, 2.5, 2.5, "source");

    ObjectClipboard clipboard;
    const std::vector<CQN_VeskObject*> selection{source};
    ASSERT_TRUE(clipboard.CopySelection(&selection, 0.5, 0.5, 2, 2));
    ASSERT_TRUE(clipboard.PasteInto(&page, true));
    CQN_VeskObject* pasted = page.root.GetChild(1);
    ExpectCutInches(*pasted, 0.75, 0.75, 2.75, 2.75, "pasted");
    // The width includes the shadow: 1 + 2 * 0.5 = 2 inches, not the 1 inch of the bare square.
    EXPECT_NEAR(pasted->GetWidth(), 2, 1e-6);

    // 12 inches hold five 2 inch copies 0.25 inch apart: (12 - 0.25) / 2.25.
    auto layer = FillAreaWithCopies({source}, {0, 12, 0, 12, 0.25});
    ASSERT_TRUE(layer);
    // 11.75 / 2.25 is about 5.2, so five whole copies fit each way, and 5 * 5 = 25.
    ASSERT_EQ(layer->GetChildCount(), 25u);
    // The fill starts one gap in from the edge of the area, measured to the shadow outline and not
    // to the square.
    ExpectCutInches(*layer->GetChild(0), 0.25, 0.25, 2.25, 2.25, "first fill copy");
    // The fifth copy in a row starts at 0.25 + 4 * 2.25 = 9.25 and ends at 11.25, inside the 12
    // inches.
    ExpectCutInches(*layer->GetChild(24), 9.25, 9.25, 11.25, 11.25, "last fill copy");
}

// A paste lands visible, unlocked and selected, whatever its source was.
TEST(ObjectClipboard, APasteOfAHiddenLockedObjectIsShownUnlockedAndSelected)
{
    FakePage page;
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(0, 0, 96, 96);
    CQN_VeskObject* source = square.get();
    page.root.AddChild(std::move(square));
    source->SetLocked(true);
    source->SetVisible(false);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto member = std::make_unique<CQN_VeskObjectShape>();
    member->GetPathList().AddRect(0, 0, 96, 96);
    group->AddChild(std::move(member));
    CQN_VeskObject* locked = group.get();
    page.root.AddChild(std::move(group));
    locked->SetLocked(true);

    ObjectClipboard clipboard;
    const std::vector<CQN_VeskObject*> selection{source, locked};
    ASSERT_TRUE(clipboard.CopySelection(&selection, 0, 0, 1, 1));
    ASSERT_TRUE(clipboard.PasteInto(&page, false));
    ASSERT_EQ(page.root.GetChildCount(), 4u);
    // Children 0 and 1 are the sources, 2 and 3 their copies. The inner loop matters for the
    // group, whose members must be unlocked too; the plain square has no children to visit.
    for (std::size_t i : {2u, 3u}) {
        CQN_VeskObject* pasted = page.root.GetChild(i);
        EXPECT_TRUE(pasted->IsVisible()) << i;
        EXPECT_FALSE(pasted->locked) << i;
        for (std::size_t c = 0; c < pasted->GetChildCount(); ++c)
            EXPECT_FALSE(pasted->GetChild(c)->locked) << i;
    }
    // Only the copies are selected, in the order they were pasted.
    EXPECT_EQ(page.selected, (std::vector<CQN_VeskObject*>{page.root.GetChild(2), page.root.GetChild(3)}));
    // The sources keep their state.
    EXPECT_FALSE(source->IsVisible());
    EXPECT_TRUE(source->locked);
    EXPECT_TRUE(locked->locked);
}

#include "model/group/ObjectCanvas.h"

TEST(ObjectCanvas, SettingsTurnBackTheOldAngleAndSetTheBackground)
{
    CQN_VeskObjectCanvas canvas;
    auto mat = std::make_unique<CQN_VeskObjectShape>();
    mat->GetPathList().AddRect(0, 0, 96, 96);
    canvas.AddChild(std::move(mat));
    canvas.UpdateVisualBounds();

    CQN_VeskCanvasPlacement turned;
    turned.width = 2;
    turned.height = 2;
    turned.angle = 30;
    ASSERT_TRUE(canvas.ApplyCanvasSettings(turned));
    EXPECT_EQ(canvas.applied_angle, 30);

    // The angle is left at its default, which the check below shows to be 0, so applying this must
    // first undo the 30 degrees.
    CQN_VeskCanvasPlacement plain;
    plain.x = 1;
    plain.y = 0.5;
    plain.width = 2;
    plain.height = 3;
    plain.background = false;
    ASSERT_TRUE(canvas.ApplyCanvasSettings(plain));
    EXPECT_EQ(canvas.applied_angle, 0);
    // A 2 by 3 inch box still turned by 30 degrees would measure about 3.23 by 3.60 inches, so
    // these sizes show that the old turn is gone.
    EXPECT_NEAR(canvas.GetWidth(), 2, 1e-6);
    EXPECT_NEAR(canvas.GetHeight(), 3, 1e-6);
    EXPECT_NEAR(canvas.GetLeft(), 1, 1e-6);
    // Starts from a value other than the expected one, so the check passes only if the canvas
    // really writes None.
    FillType fill = FillType::Color;
    canvas.GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);
}
