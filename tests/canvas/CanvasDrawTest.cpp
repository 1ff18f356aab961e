// The canvas's picture of the page's objects: clip and mask groups.
#include <cstdlib>
#include <memory>

#include "CanvasFixture.h"
#include "model/TextFixtures.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectCanvas.h"
#include "model/group/ObjectGroup.h"
#include "model/guides/Guideline.h"
#include "model/object/ObjectTypes.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGroupText.h"

namespace {

struct CanvasDrawTest : CanvasFixture
{
    /// A rectangle in inches, filled with a colour and not stroked.
    static std::unique_ptr<CQN_VeskObject> Filled(double x, double y, double w, double h, CQN_Color colour)
    {
        auto shape = documentfixtures::MakeRect(x, y, w, h);
        shape->SetFillType(FillType::Color);
        shape->fill_color = colour;
        shape->stroke_type = StrokeType::None;
        return shape;
    }
    /// A clip or mask group whose acting last child is a group holding a group
    /// holding `acting`, as clip paths and masks come in from files.
    void AddActingGroup(ClipMode mode, std::unique_ptr<CQN_VeskObject> content,
                        std::unique_ptr<CQN_VeskObject> acting)
    {
        auto inner = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(inner->AddChild(std::move(acting)));
        auto container = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(container->AddChild(std::move(inner)));
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->SetClip(mode);
        ASSERT_TRUE(group->AddChild(std::move(content)));
        ASSERT_TRUE(group->AddChild(std::move(container)));
        ASSERT_TRUE(page->AddObject(std::move(group)));
    }
    /// The window pixel at a mat position in inches.
    std::array<int, 3> ShownAt(double x, double y) { return Shown(int(62 + 96 * x), int(62 + 96 * y)); }
    static bool Reddish(const std::array<int, 3>& p) { return p[0] > 200 && p[0] - p[1] > 100 && p[0] - p[2] > 100; }
    /// Whether the caret's two pixels wide line darkens the window at a
    /// point of the mat (internal units).
    bool CaretAt(double x, double y)
    {
        double px = 0, py = 0;
        canvas.MatToDevice(x / 96, y / 96, px, py);
        for (const int dx : {-1, 0})
            if (Shown(int(px) + dx, int(py))[0] < 100)
                return true;
        return false;
    }
};

// While an effect previews in place of the selection (the page's middle
// pending list is not empty), the selected objects are not drawn: a selected
// leaf, and every member of a selected group; the rest of the page is.
TEST_F(CanvasDrawTest, APreviewInPlaceOfTheSelectionHidesSelectedLeavesAndGroups)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->AddChild(Filled(1, 1, 1, 1, red)));
    CQN_VeskObject* selectedGroup = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    auto leaf = Filled(3, 1, 1, 1, red);
    CQN_VeskObject* selectedLeaf = leaf.get();
    ASSERT_TRUE(page->AddObject(std::move(leaf)));
    ASSERT_TRUE(page->AddObject(Filled(5, 1, 1, 1, red)));
    page->GetSelection().Add(selectedGroup);
    page->GetSelection().Add(selectedLeaf);

    canvas.Redraw(RedrawMat | RedrawNoSelection);
    for (double x : {1.5, 3.5, 5.5})
        EXPECT_TRUE(Reddish(ShownAt(x, 1.5))) << "without a preview " << x;
    page->AddPendingObject(Filled(6, 3, 1, 1, red), 1);
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    EXPECT_FALSE(Reddish(ShownAt(1.5, 1.5))) << "the selected group's member";
    EXPECT_FALSE(Reddish(ShownAt(3.5, 1.5))) << "the selected leaf";
    EXPECT_TRUE(Reddish(ShownAt(5.5, 1.5))) << "the shape not selected";
    EXPECT_NE(ShownAt(6.5, 3.5), ShownAt(7.5, 3.5)) << "the preview, in its own colour, beside the bare mat";
}

TEST_F(CanvasDrawTest, ClipAndMaskGroupsShowTheirContentOnlyWhereTheirGroupOfGeometryActs)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), white = CQN_Color::FromRgb(1, 1, 1);
    // A red band three inches long, clipped to its first inch; another one
    // below, masked by a white square over its first inch.
    AddActingGroup(ClipMode::Parent, Filled(1, 1, 3, 1, red), Filled(1, 1, 1, 1, red));
    AddActingGroup(ClipMode::Mask, Filled(1, 3, 3, 1, red), Filled(1, 3, 1, 1, white));
    canvas.Redraw(RedrawMat | RedrawNoSelection);

    EXPECT_TRUE(Reddish(ShownAt(1.5, 1.5))) << "inside the clip";
    EXPECT_FALSE(Reddish(ShownAt(2.5, 1.5))) << "outside the clip";
    EXPECT_FALSE(Reddish(ShownAt(3.5, 1.5))) << "outside the clip";
    EXPECT_TRUE(Reddish(ShownAt(1.5, 3.5))) << "under the mask's white";
    EXPECT_FALSE(Reddish(ShownAt(2.5, 3.5))) << "outside the mask";
}

// A dashed outline is a line, not the edge of an area: the mat shows the
// dashes and no fill, whether the fill is a colour or a gradient.
TEST_F(CanvasDrawTest, ADashedOutlineIsDrawnWithoutTheShapesFill)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    StrokeDash dash({4, 2}, true);
    CQN_VeskGradient allRed;
    allRed.SetStop(0.0f, red, 1.0f);
    allRed.SetStop(1.0f, red, 1.0f);
    for (const auto& [fill, x] : std::initializer_list<std::pair<FillType, double>>{{FillType::Color, 1},
                                                                                 {FillType::Gradient, 3}}) {
        auto shape = Filled(x, 1, 1.5, 1.5, red);
        if (fill == FillType::Gradient) {
            ASSERT_TRUE(shape->SetGradient(&allRed));
            shape->SetFillType(FillType::Gradient);
        }
        shape->stroke_type = StrokeType::Color;
        shape->stroke_color = blue;
        shape->SetStrokeDash(&dash, true);
        ASSERT_TRUE(shape->HasStrokeDash());
        ASSERT_TRUE(page->AddObject(std::move(shape)));
    }
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    EXPECT_FALSE(Reddish(ShownAt(1.75, 1.75))) << "a colour fill";
    EXPECT_FALSE(Reddish(ShownAt(3.75, 1.75))) << "a gradient fill";
}

// The page's scanned sheet lies on the mat under the design, where its
// objects say: a red sheet from 1 to 3 inches with a blue shape of the page
// over its right half.
TEST_F(CanvasDrawTest, TheScannedSheetShowsUnderThePagesObjects)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    auto sheet = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(sheet->AddChild(Filled(1, 1, 2, 1, red)));
    page->scanned_sheet = std::move(sheet);
    ASSERT_TRUE(page->AddObject(Filled(2, 1, 1, 1, blue)));
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    EXPECT_TRUE(Reddish(ShownAt(1.5, 1.5))) << "the sheet";
    const std::array<int, 3> over = ShownAt(2.5, 1.5);
    EXPECT_TRUE(over[2] > 200 && over[0] < 60 && over[1] < 60) << "the design over the sheet";
    EXPECT_FALSE(Reddish(ShownAt(3.5, 1.5))) << "the bare mat beside it";
    page->scanned_sheet.reset();
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    EXPECT_FALSE(Reddish(ShownAt(1.5, 1.5))) << "a removed sheet";
}

// The page's template lies on the mat behind the design while the page shows
// it. The template is the envelope of the template library: a rectangle filled
// #eef3f8 and stroked #66788a, placed at 1, 1 inch and 4 x 2 inches large.
// Filling its background paints it in the placement's colour, grey 0.9;
// without that fill only its outline shows.
TEST_F(CanvasDrawTest, TheTemplateShowsBehindTheDesignWhileThePageShowsIt)
{
    const auto near = [](const std::array<int, 3>& p, const std::array<int, 3>& q) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - q[i]) > 1)
                return false;
        return true;
    };
    const double inside = 1.3, across = 2.3, edge = 1.0; // inches: clear of the grid lines
    const double opacity = DrawSettings().workspaceFillOpacity;
    DrawSettings().workspaceFillOpacity = 0.8;
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    const std::array<int, 3> bareInside = ShownAt(inside, across), bareEdge = ShownAt(edge, across);

    auto envelope = Filled(0, 0, 9, 6, CQN_Color::FromRgb(0xee / 255.0, 0xf3 / 255.0, 0xf8 / 255.0));
    envelope->stroke_type = StrokeType::Color;
    envelope->stroke_color = CQN_Color::FromRgb(0x66 / 255.0, 0x78 / 255.0, 0x8a / 255.0);
    envelope->stroke_width = 4; // four pixels at this zoom, two each side of the edge
    auto canvasObject = std::make_unique<CQN_VeskObjectCanvas>();
    ASSERT_TRUE(canvasObject->AddChild(std::move(envelope)));
    CQN_VeskObjectCanvas* held = canvasObject.get();
    page->SetCanvas(std::move(canvasObject));
    ASSERT_TRUE(page->AddObject(Filled(2, 1.5, 1, 1, CQN_Color::FromRgb(1, 0, 0))));
    // Grey 0.9 at the workspace's fill opacity of 0.8 on the white mat:
    // 255 - 0.8 x 0.1 x 255 = 234.6.
    const std::array<int, 3> stroke{0x66, 0x78, 0x8a}, grey{235, 235, 235};

    for (const bool background : {true, false}) {
        CQN_VeskCanvasPlacement placement;
        placement.x = placement.y = 1;
        placement.width = 4;
        placement.height = 2;
        placement.background = background;
        ASSERT_TRUE(held->ApplyCanvasSettings(placement));
        page->show_template = true;
        canvas.Redraw(RedrawMat | RedrawNoSelection);
        EXPECT_TRUE(near(ShownAt(inside, across), background ? grey : bareInside))
            << "background " << background;
        EXPECT_TRUE(near(ShownAt(edge, across), stroke)) << "the outline, background " << background;
        EXPECT_TRUE(Reddish(ShownAt(2.5, 2))) << "the design over the template";

        page->show_template = false;
        canvas.Redraw(RedrawMat | RedrawNoSelection);
        EXPECT_EQ(ShownAt(inside, across), bareInside) << "hidden, background " << background;
        EXPECT_EQ(ShownAt(edge, across), bareEdge) << "hidden, background " << background;
    }
    DrawSettings().workspaceFillOpacity = opacity;
}

// A guideline runs across the whole pasteboard, on the near side of the mat
// as on the far side: with the view scrolled so that the mat's face lies at
// window pixel (462, 362), a line at 1 inch shows 360 pixels before the mat
// as well as just before it.
TEST_F(CanvasDrawTest, GuidelinesCrossThePasteboardBeforeTheMat)
{
    page->guidelines = MakeRecord<GuidelineSet>();
    for (const GuideOrientation orientation : {GuideOrientation::Horizontal, GuideOrientation::Vertical}) {
        auto guide = std::make_unique<CQN_VeskGuideline>();
        guide->orientation = orientation;
        guide->x = guide->y = 1;
        ASSERT_TRUE(page->guidelines->Add(guide));
    }
    page->show_guidelines = true;
    host.ScrollCanvasTo(1926 - 400, 1926 - 300);
    canvas.Redraw(RedrawMat | RedrawNoSelection);
    // The dashes are blue: some pixel near the point is much bluer than red.
    const auto blueNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::array<int, 3> p = Shown(x + dx, y + dy);
                if (p[2] - p[0] > 80)
                    return true;
            }
        return false;
    };
    const int line = 362 + 96, column = 462 + 96;
    for (const int x : {100, 400})
        EXPECT_TRUE(blueNear(x, line)) << "the horizontal guideline at window x " << x;
    for (const int y : {100, 300})
        EXPECT_TRUE(blueNear(column, y)) << "the vertical guideline at window y " << y;
}

} // namespace

// The caret blinks where the edited text has it: a text laid out anew, as
// when the Text section changes its leading, takes its caret along.
TEST_F(CanvasDrawTest, TheCaretFollowsItsTextWhenTheTextIsLaidOutAgain)
{
    auto typed = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*typed, "A\n B", 0.5, 0.5);
    CQN_VeskObjectGroupText* text = typed.get();
    ASSERT_TRUE(page->AddObject(std::move(typed)));
    page->GetSelection().Add(text);
    text->SetSelection(2, 2); // the start of the second line, before its space
    canvas.Redraw(0);
    canvas.ShowTextCaret(true);
    canvas.UpdateCaretFromText();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    text->GetCaretLine(x0, y0, x1, y1);
    ASSERT_DOUBLE_EQ(x0, x1) << "an upright caret";
    const double middle = (y0 + y1) / 2;
    (void)canvas.ToggleCaret();
    ASSERT_TRUE(CaretAt(x0, middle));

    // An inch more between the lines moves the second line an inch down.
    ASSERT_EQ(page->GetSelection().SetTextLeading(text->GetLineSpacing() + 1, false, nullptr), 1);
    canvas.Redraw(0);
    (void)canvas.ToggleCaret(); // a blink off
    (void)canvas.ToggleCaret(); // and on again
    EXPECT_TRUE(CaretAt(x0, middle + 96)) << "on the moved line";
    EXPECT_FALSE(CaretAt(x0, middle)) << "not where the line was";
}

// A caret key moves the caret while it is drawn: one caret shows, at its
// new place, and none is left where it stood.
TEST_F(CanvasDrawTest, ACaretKeyLeavesOneCaretWhereTheCaretWent)
{
    auto typed = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*typed, "AB", 0.5, 0.5);
    CQN_VeskObjectGroupText* text = typed.get();
    ASSERT_TRUE(page->AddObject(std::move(typed)));
    page->GetSelection().Add(text);
    text->SetCursor(2); // after "B"
    canvas.Redraw(0);
    canvas.SelectTool(ToInt(ToolId::Text), true);
    canvas.ShowTextCaret(true);
    canvas.UpdateCaretFromText();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    text->GetCaretLine(x0, y0, x1, y1);
    const double middle = (y0 + y1) / 2;
    if (!canvas.IsCaretDrawn())
        (void)canvas.ToggleCaret();
    ASSERT_TRUE(CaretAt(x0, middle));

    ASSERT_TRUE(canvas.OnArrowLeft());
    ASSERT_EQ(text->GetCursor(), 1);
    EXPECT_FALSE(CaretAt(x0, middle)) << "none after B";
    EXPECT_TRUE(CaretAt(x0 - 48, middle)) << "one between A and B";
}

// The path tool turns the clicked side of a square into the path of a new,
// empty text: the caret stands on the clicked point and runs up by the
// default size (one inch here), also once the window has drawn the page
// anew for the new group in the selection.
TEST_F(CanvasDrawTest, TheCaretOfANewTextOnAPathStandsWhereThePathWasClicked)
{
    AddRect(1, 2, 2, 2);
    canvas.Redraw(RedrawMat);
    canvas.SelectTool(ToInt(ToolId::TextPath), true);
    double px = 0, py = 0;
    canvas.MatToDevice(2, 2, px, py); // the middle of the top side
    canvas.OnMouseDown(int(px), int(py), 1);
    canvas.OnMouseUp(int(px), int(py), 0);
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1u);
    ASSERT_EQ(page->GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);
    canvas.Redraw(0);
    if (!canvas.IsCaretDrawn())
        (void)canvas.ToggleCaret();
    ASSERT_TRUE(canvas.IsCaretDrawn());
    EXPECT_TRUE(CaretAt(192, 180));
    EXPECT_TRUE(CaretAt(192, 144));
    EXPECT_TRUE(CaretAt(192, 106));
    EXPECT_FALSE(CaretAt(192, 80)) << "an inch tall";
    EXPECT_FALSE(CaretAt(220, 144)) << "upright at the clicked point";
}
