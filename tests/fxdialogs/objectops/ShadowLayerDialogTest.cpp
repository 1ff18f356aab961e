// Effects > Shadow Layer: the layers it builds, their colours and order,
// where OK puts the result, and print and cut within the one step.
#include "ObjectOpsTest.h"

#include <array>
#include <cmath>

#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/ShadowLayerDialog.h"
#include "options/AppOptions.h"

namespace {

using D = CQN_VeskShadowLayerDialog;

class ShadowLayerDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        saved_ = GetAppOptions().default_shadow_size;
        GetAppOptions().default_shadow_size = 0.1;
    }
    void TearDown() override
    {
        GetAppOptions().default_shadow_size = saved_;
        ObjectOpsTest::TearDown();
    }
    static void Retype(CQN_DialogDriver& driver, int item, const char* text)
    {
        driver.ClearText(item);
        driver.Type(item, text);
    }
    static std::array<int, 3> Rgb255(const CQN_Color& c)
    {
        return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
                int(std::lround(c.blue * 255))};
    }
    double saved_ = 0;
};

TEST_F(ShadowLayerDialogTest, ThreeLayersGrowFromEachOtherOutermostFirstBelowTheSelection)
{
    AddSelectedRect(5, 5, 0.5, 0.5); // the lower object, below the square
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    Page().GetSelection().Clear();
    Page().GetSelection().Add(square);
    D dialog(host, Page());
    ASSERT_EQ(RunModal(dialog, D::Template(),
                       [](CQN_DialogDriver& driver) {
                           Retype(driver, D::LayerCountBox, "3");
                           EXPECT_TRUE(driver.IsEnabled(D::VarianceBox));
                           driver.Click(D::Ok);
                       }),
              kIdOk);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Shadow layer"});
    EXPECT_EQ(PreviewCount(), 0u);
    // The result sits right below the square, above the other rectangle.
    ASSERT_EQ(Page().root->GetChildCount(), 3u);
    CQN_VeskObject* group = Page().root->GetChild(1);
    EXPECT_EQ(Page().root->GetChild(2), square);
    EXPECT_EQ(group->name.ToUtf8String(), "Shadow Layer");
    ASSERT_EQ(group->GetChildCount(), 3u);
    // Square corners: each layer is 0.1 in further out, the outermost first.
    for (int i = 0; i < 3; ++i) {
        const double out = 0.1 * (3 - i);
        const CQN_VeskBounds b = InchBounds(*group->GetChild(i));
        EXPECT_NEAR(b.x0, 1 - out, 0.01) << i;
        EXPECT_NEAR(b.Width(), 1 + 2 * out, 0.01) << i;
    }
    // Colours from the fill: start, then a third and two thirds towards the end.
    CQN_Color top, middle;
    group->GetChild(2)->GetFillColor(top);
    group->GetChild(1)->GetFillColor(middle);
    const CQN_Color& s = dialog.GetStartColor();
    const CQN_Color& e = dialog.GetEndColor();
    EXPECT_NEAR(top.red, s.red, 1e-9);
    EXPECT_NEAR(middle.red, s.red + (e.red - s.red) / 3, 1e-9);

    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(Page().root->GetChildCount(), 2u);
}

TEST_F(ShadowLayerDialogTest, ColoursFollowTheSelectionsFill)
{
    struct Case
    {
        CQN_Color fill;
        std::array<int, 3> start, end;
    };
    for (const auto& [fill, start, end] : std::initializer_list<Case>{
             {CQN_Color::FromRgb(1, 0, 0), {191, 0, 0}, {25, 0, 0}},
             {CQN_Color::FromRgb(0, 0, 0), {96, 96, 96}, {12, 12, 12}},
         }) {
        Page().GetSelection().Clear();
        CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
        square->SetFillColor(fill);
        D dialog(host, Page());
        RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Cancel); });
        EXPECT_EQ(Rgb255(dialog.GetStartColor()), start);
        EXPECT_EQ(Rgb255(dialog.GetEndColor()), end);
    }
    EXPECT_TRUE(host.UndoNames().empty()) << "Cancel keeps no step";
    EXPECT_EQ(PreviewCount(), 0u);
}

TEST_F(ShadowLayerDialogTest, VarianceIsClampedAndInsetGoesOnTop)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_FALSE(driver.IsEnabled(D::VarianceBox)) << "one layer has no variance";
        Retype(driver, D::LayerCountBox, "2");
        Retype(driver, D::VarianceBox, "5");
        driver.Click(D::InsetCheck);
        EXPECT_EQ(driver.Text(D::SizeBox).ToUtf8String(), "0.050 in");
        driver.Click(D::Ok);
    });
    EXPECT_DOUBLE_EQ(dialog.GetVariance(), 3.0);
    ASSERT_EQ(Page().root->GetChildCount(), 2u);
    EXPECT_EQ(Page().root->GetChild(0), square);
    CQN_VeskObject* group = Page().root->GetChild(1);
    ASSERT_EQ(group->GetChildCount(), 2u);
    // Inset: the first layer 0.05 in inside, then 0.15 in further in; the
    // first layer, the larger, comes first.
    EXPECT_NEAR(InchBounds(*group->GetChild(0)).Width(), 0.9, 0.01);
    EXPECT_NEAR(InchBounds(*group->GetChild(1)).Width(), 0.6, 0.01);
}

TEST_F(ShadowLayerDialogTest, PrintAndCutChangesTheDesignInTheStepAndNothingToPlaceKeepsTheDialogOpen)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    {
        D dialog(host, Page());
        RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
            driver.Click(D::PrintCutCheck);
            driver.Click(D::Ok);
        });
    }
    CutStyle style = CutStyle::Cut;
    square->GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::PrintCutPrint);
    Page().root->GetChild(0)->GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::PrintCutCut);
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    square->GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::Cut) << "Undo takes back the design's cut style too";
    EXPECT_EQ(Page().root->GetChildCount(), 1u);

    // An inset wider than the shape yields nothing: an error, and the dialog stays.
    Page().GetSelection().Clear();
    Page().GetSelection().Add(square);
    D dialog(host, Page());
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Click(D::InsetCheck);
        Retype(driver, D::SizeBox, "0.6");
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::SizeBox);
        driver.Click(D::Cancel);
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(Page().root->GetChildCount(), 1u);
}

// While previewing, an outward shadow lies where OK will put it: below the
// design, which stays in sight over it. The preview looks as the page does
// after OK. A green square (1, 1)-(2, 2) in with its 0.1 in shadow.
TEST_F(ShadowLayerDialogTest, AnOutwardShadowIsPreviewedBelowTheDesign)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    (void)square->SetFillType(FillType::Color);
    square->SetFillColor(CQN_Color::FromRgb(0, 1, 0));
    square->stroke_type = StrokeType::None;
    FakeMatWindow window(*host.GetCurrentDocument());
    auto rgb = [&](double x, double y) { return window.RgbAt(x, y); };
    const std::array<int, 3> mat = rgb(1.5, 0.95);

    std::array<int, 3> design{}, band{};
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        design = rgb(1.5, 1.5);
        band = rgb(1.5, 0.95);
        driver.Click(D::Ok);
    });
    ASSERT_EQ(Page().root->GetChildCount(), 2u);
    ASSERT_EQ(Page().root->GetChild(1), square) << "the shadow went below the square";
    EXPECT_EQ(design, rgb(1.5, 1.5)) << "the design shows over its shadow";
    EXPECT_EQ(band, rgb(1.5, 0.95));
    EXPECT_NE(band, mat) << "the shadow shows around the design";
}

} // namespace
