// Effects > Object On Path: the copies OK adds, the objects it removes, and
// that OK adds what the preview showed.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/ObjectOnPathDialog.h"
#include "model/object/ObjectShape.h"
#include "ui/core/Keys.h"

namespace {

using D = CQN_VeskObjectOnPathDialog;

/// The leaves under an object.
void Leaves(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
        return;
    }
    for (std::size_t i = 0; i < object.GetChildCount(); ++i)
        Leaves(*object.GetChild(int(i)), out);
}

class ObjectOnPathDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        // A straight path 10 inches long at y = 3, drawn first, and a 1-inch square.
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->path_list.MoveTo(0, 3 * 96);
        line->path_list.LineTo(10 * 96, 3 * 96);
        (void)line->path_list.EndPath(0);
        line->UpdateVisualBounds();
        path = line.get();
        EXPECT_TRUE(Page().AddObject(std::move(line)));
        Page().GetSelection().Add(path);
        square = AddSelectedRect(20, 20, 1, 1);
        Page().NumberObjects();
    }
    /// The copies of the one group the page gained.
    std::vector<CQN_VeskObject*> Copies()
    {
        std::vector<CQN_VeskObject*> out;
        CQN_VeskObject* last = Page().root->GetChild(int(Page().root->GetChildCount()) - 1);
        if (last != path)
            Leaves(*last, out);
        return out;
    }
    CQN_VeskObject* path = nullptr;
    CQN_VeskObject* square = nullptr;
};

TEST_F(ObjectOnPathDialogTest, DefaultsPutOneCopyOnThePathsStartAndRemoveTheOriginal)
{
    D dialog(host, Page());
    ASSERT_EQ(RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Ok); }), kIdOk);
    ASSERT_EQ(Page().root->GetChildCount(), 2u) << "the path and the new group; the square is gone";
    EXPECT_EQ(Page().root->GetChild(0), path);
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    const CQN_VeskBounds b = InchBounds(*copies[0]);
    EXPECT_NEAR(b.x0, 0, 1e-3);
    EXPECT_NEAR(b.CenterY(), 3, 1e-3) << "centred across the path";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
    EXPECT_EQ(PreviewCount(), 0u);
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(Page().root->GetChildCount(), 2u);
    EXPECT_NE(Page().FindObjectById(square->id), nullptr) << "Undo brings the square back";
}

// The first object selected is the guide, whichever was drawn first, and
// opening the dialog leaves the selection in the order it was made.
struct ClickOrderCase
{
    const char* name;
    bool squareFirst;
    double width, height; // of the one copy, inches
};

class ObjectOnPathClickOrderTest : public ObjectOnPathDialogTest,
                                   public ::testing::WithParamInterface<ClickOrderCase>
{
};

TEST_P(ObjectOnPathClickOrderTest, TheFirstSelectedObjectIsTheGuide)
{
    const ClickOrderCase& c = GetParam();
    CQN_VeskObject* guide = c.squareFirst ? square : path;
    CQN_VeskObject* repeated = c.squareFirst ? path : square;
    Page().GetSelection().Clear();
    Page().GetSelection().Add(guide);
    Page().GetSelection().Add(repeated);
    D dialog(host, Page());
    std::vector<CQN_VeskObject*> opened;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        opened = Page().GetSelection().Objects();
        driver.Click(D::Ok);
    });
    EXPECT_EQ(opened, (std::vector<CQN_VeskObject*>{guide, repeated}));
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    const CQN_VeskBounds b = InchBounds(*copies[0]);
    EXPECT_NEAR(b.x1 - b.x0, c.width, 1e-3);
    EXPECT_NEAR(b.y1 - b.y0, c.height, 1e-3);
    EXPECT_NE(Page().FindObjectById(guide->id), nullptr) << "the guide stays";
    EXPECT_EQ(Page().FindObjectById(repeated->id), nullptr) << "Remove original object";
}

INSTANTIATE_TEST_SUITE_P(ClickOrder, ObjectOnPathClickOrderTest,
                         ::testing::Values(ClickOrderCase{"LineThenSquare", false, 1, 1},
                                           ClickOrderCase{"SquareThenLine", true, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectOnPathDialogTest, OkAddsThePreviewItselfWhenNothingChangedSinceIt)
{
    D dialog(host, Page());
    const CQN_VeskObject* previewed = nullptr;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Retype(D::CountBox, "4");
        driver.Click(D::PreviewButton);
        if (PreviewCount() == 2u)
            previewed = Page().pending[2].back().get();
        driver.Click(D::RemovePathCheck); // only matters on OK: the result stays as shown
        driver.Click(D::Ok);
    });
    ASSERT_NE(previewed, nullptr) << "a copy of the path and the result";
    EXPECT_EQ(Page().root->GetChild(int(Page().root->GetChildCount()) - 1), previewed);
    EXPECT_EQ(Copies().size(), 5u) << "count 4 gives five copies";
    EXPECT_EQ(Page().FindObjectById(path->id), nullptr) << "Remove path";
    EXPECT_EQ(PreviewCount(), 0u);
}

// A count typed after the last preview is the count OK places: the result
// is built again rather than the older preview added, whether OK is
// clicked or Enter is pressed in the box (which keeps the focus, so Auto
// Preview has not yet rebuilt it).
struct RetypedCase
{
    const char* name;
    bool autoPreview;
    bool enter;
};

class ObjectOnPathRetypedTest : public ObjectOnPathDialogTest,
                                public ::testing::WithParamInterface<RetypedCase>
{
};

TEST_P(ObjectOnPathRetypedTest, OkPlacesTheCountTheBoxHoldsAfterAPreview)
{
    const RetypedCase& c = GetParam();
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Retype(D::CountBox, "2");
        driver.Click(c.autoPreview ? D::AutoPreviewCheck : D::PreviewButton);
        driver.Retype(D::CountBox, "4");
        if (c.enter)
            driver.PressKey(D::CountBox, kKeyReturn);
        else
            driver.Click(D::Ok);
    });
    EXPECT_EQ(Copies().size(), 5u) << "count 4 gives five copies";
    EXPECT_EQ(PreviewCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Retyped, ObjectOnPathRetypedTest,
                         ::testing::Values(RetypedCase{"PreviewThenOk", false, false},
                                           RetypedCase{"PreviewThenEnter", false, true},
                                           RetypedCase{"AutoPreviewThenEnter", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A length typed into a box is shown again with three decimals and the
// box's unit once the box loses the focus.
TEST_F(ObjectOnPathDialogTest, ATypedLengthIsShownWithThreeDecimalsWhenTheBoxIsLeft)
{
    struct Case
    {
        int box;
        const char* typed;
        const char* shown;
    };
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        for (const Case& c :
             {Case{D::StartOffsetBox, "1", "1.000 in"}, Case{D::SpacingBox, "2.54 cm", "1.000 in"},
              Case{D::OffsetBox, "-0.25", "-0.250 in"}}) {
            driver.Retype(c.box, c.typed);
            driver.LeaveItem(c.box);
            EXPECT_EQ(driver.Text(c.box).ToUtf8String(), c.shown) << c.typed;
        }
        driver.Click(D::Cancel);
    });
}

TEST_F(ObjectOnPathDialogTest, OneObjectAloneKeepsTheDialogOpenAndCancelLeavesNothing)
{
    Page().GetSelection().Clear();
    Page().GetSelection().Add(square);
    D dialog(host, Page());
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Click(D::AutoPreviewCheck);
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::CountBox);
        driver.Click(D::Cancel);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Page().root->GetChildCount(), 2u);
    EXPECT_EQ(PreviewCount(), 0u);
    EXPECT_TRUE(host.UndoNames().empty());
}

} // namespace
