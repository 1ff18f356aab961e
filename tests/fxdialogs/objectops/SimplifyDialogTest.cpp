// Path > Simplify: the threshold's limit, and OK fitting every leaf of the
// selection as one step while the previews work on copies.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/SimplifyDialog.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"

#include <algorithm>
#include <cmath>

namespace {

using D = CQN_VeskSimplifyDialog;

/// A circle of radius 1 inch drawn as a closed polygon of 64 corners.
std::unique_ptr<CQN_VeskObject> PolygonCircle(double cx, double cy)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    constexpr int kCorners = 64;
    for (int i = 0; i < kCorners; ++i) {
        const double a = 2 * M_PI * i / kCorners;
        const double x = (cx + std::cos(a)) * 96, y = (cy + std::sin(a)) * 96;
        if (i == 0)
            shape->path_list.MoveTo(x, y);
        else
            shape->path_list.LineTo(x, y);
    }
    (void)shape->path_list.EndPath(PathEndClose);
    shape->UpdateVisualBounds();
    return shape;
}

class SimplifyDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        saved_ = GetAppOptions().simplify_thresh;
        GetAppOptions().simplify_thresh = 10;
    }
    void TearDown() override
    {
        GetAppOptions().simplify_thresh = saved_;
        ObjectOpsTest::TearDown();
    }
    int saved_ = 10;
};

TEST_F(SimplifyDialogTest, AGroupIsSimplifiedLeafByLeafInOneStep)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* first = PolygonCircle(2, 2).release();
    CQN_VeskObject* second = PolygonCircle(5, 2).release();
    group->AddChild(std::unique_ptr<CQN_VeskObject>(first));
    group->AddChild(std::unique_ptr<CQN_VeskObject>(second));
    group->RecomputeBoundsRecursive(false);
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(Page().AddObject(std::move(group)));
    Page().GetSelection().Add(g);
    ASSERT_EQ(D::CountNodes({g}), 128);

    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::InputCount).ToUtf8String(), "128");
        driver.ClearText(D::ThresholdBox);
        driver.Type(D::ThresholdBox, "100");
        driver.Click(D::PreviewButton);
        EXPECT_LT(std::stoi(driver.Text(D::OutputCount).ToUtf8String()), 128);
        driver.Click(D::Ok);
    });
    // Each leaf took fewer nodes and keeps its circle.
    for (CQN_VeskObject* leaf : {first, second}) {
        EXPECT_LT(leaf->CountAnchorNodesOwn(), 64);
        EXPECT_NEAR(InchBounds(*leaf).Width(), 2, 0.05);
    }
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Simplify"});
}

TEST_F(SimplifyDialogTest, AThresholdAbove100KeepsTheDialogOpenAndChangesNothing)
{
    CQN_VeskObject* circle = PolygonCircle(2, 2).release();
    ASSERT_TRUE(Page().AddObject(std::unique_ptr<CQN_VeskObject>(circle)));
    Page().GetSelection().Add(circle);
    D dialog(host, Page());
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.ClearText(D::ThresholdBox);
        driver.Type(D::ThresholdBox, "101");
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::ThresholdBox);
        driver.Click(D::Cancel);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToUtf8String(), "Please enter a valid threshold");
    EXPECT_EQ(circle->CountAnchorNodesOwn(), 64);
    EXPECT_TRUE(host.UndoNames().empty());
    EXPECT_EQ(GetAppOptions().simplify_thresh, 10);
}

} // namespace

namespace {

/// The left edge, in inches, of the nodes a glyph draws with.
double DrawnLeft(const CQN_VeskObject& glyph)
{
    double left = 1e9;
    for (const auto& entry : glyph.GetPathList().Paths())
        for (const CQN_VeskPathNode& node : entry->Nodes())
            left = std::min(left, node.x / 96);
    return left;
}

} // namespace

// Each glyph of a text is refitted where it stands: none is drawn over
// another at the text's origin.
TEST_F(SimplifyDialogTest, ATextKeepsEachGlyphWhereItWas)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "ABC", 0.5, 0.25);
    CQN_VeskObjectGroupText* t = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text)));
    Page().GetSelection().Add(t);
    ASSERT_EQ(t->Children().size(), 3u);
    std::vector<double> before;
    for (const auto& glyph : t->Children())
        before.push_back(DrawnLeft(*glyph));
    // Box glyphs half an inch apart.
    ASSERT_NEAR(before[1] - before[0], 0.5, 1e-6);
    ASSERT_NEAR(before[2] - before[1], 0.5, 1e-6);

    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Ok); });
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(DrawnLeft(*t->Children()[i]), before[i], 0.01) << "glyph " << i;
}
