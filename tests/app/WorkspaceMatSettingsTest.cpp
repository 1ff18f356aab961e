// The Cutter menu's mat settings and the canvas scroll bars as the main
// window shows them.
#include "WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "document/CurrentCutter.h"
#include "generators/stones/StoneLibrary.h"
#include "model/FontFixtures.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/DerivedSettings.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Scrolling.h"

#include <cmath>

TEST_F(WorkspaceFixture, TheDocumentSectionShowsTheOrientationTheCutterMenuSets)
{
    using Item = CQN_VeskPropertiesSectionUI4Document::Item;
    CQN_DialogDriver section(window->GetPropertiesPanel()->Document());
    ASSERT_EQ(Document().orientation, MatOrientation::Vertical);
    // An empty page turns without a question; with objects on it the answer
    // completes the change, whether the objects turn along or not.
    const struct
    {
        bool withObject;
        int answer;
        Command command;
        MatOrientation orientation;
        const char* shown;
    } cases[] = {
        {false, kIdCancel, Command::MatOrientationLandscape, MatOrientation::Horizontal,
         "Horizontal (Landscape)"},
        {true, kIdYes, Command::MatOrientationPortrait, MatOrientation::Vertical, "Vertical (Portrait)"},
        {true, kIdNo, Command::MatOrientationLandscape, MatOrientation::Horizontal, "Horizontal (Landscape)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.withObject && Page().IsEmpty())
            AddSquare(1, 1);
        boxAnswer = c.answer;
        Run(c.command);
        ASSERT_EQ(Document().orientation, c.orientation);
        EXPECT_EQ(section.Text(static_cast<int>(Item::Orientation)).ToUtf8(), c.shown);
    }
}

TEST_F(WorkspaceFixture, AScrollPositionBeyondABarsRangeLeavesThatBar)
{
    window->SetCanvasScrollRange(100, 100);
    window->ScrollCanvasTo(40, 50);
    int x = 0, y = 0;
    window->GetCanvasScrollPos(x, y);
    ASSERT_EQ(x, 40);
    ASSERT_EQ(y, 50);
    window->ScrollCanvasTo(500, 60);
    window->GetCanvasScrollPos(x, y);
    EXPECT_EQ(x, 40) << "beyond the range: the bar keeps its place";
    EXPECT_EQ(y, 60);
    // The wheel still runs a bar to its end: a turn down from 95 ends at 100.
    window->ScrollCanvasTo(40, 95);
    ASSERT_TRUE(window->ScrollCanvasByWheel(-120, 0));
    window->GetCanvasScrollPos(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 100);
}

TEST_F(WorkspaceFixture, EachWheelTurnScrollsTheCanvasTenPixels)
{
    window->SetCanvasScrollRange(200, 200);
    // Up is a positive delta; its size and the keys held do not matter.
    struct Case
    {
        int delta;
        unsigned keys;
        int y;
    };
    for (const Case& c : {Case{120, 0, 40}, Case{-120, 0, 60}, Case{0, 0, 50}, Case{360, 0, 40}, Case{-15, 0, 60},
                          Case{-120, static_cast<unsigned>(KeyFlags::Control), 60}}) {
        window->ScrollCanvasTo(30, 50);
        ASSERT_TRUE(window->ScrollCanvasByWheel(c.delta, c.keys));
        int x = 0, y = 0;
        window->GetCanvasScrollPos(x, y);
        EXPECT_EQ(x, 30) << c.delta << " keys " << c.keys;
        EXPECT_EQ(y, c.y) << c.delta << " keys " << c.keys;
    }
    // At the top a turn up stays there.
    window->ScrollCanvasTo(30, 4);
    ASSERT_TRUE(window->ScrollCanvasByWheel(120, 0));
    int x = 0, y = 0;
    window->GetCanvasScrollPos(x, y);
    EXPECT_EQ(y, 0);
}

// A line of the canvas bars is 10 internal units and a page 96, one inch,
// whatever the bar's length.
TEST_F(WorkspaceFixture, TheCanvasBarsStepTenUnitsALineAndAnInchAPage)
{
    window->SetCanvasScrollRange(1000, 1000);
    for (const CQN_VeskWorkspaceUI::Item item :
         {CQN_VeskWorkspaceUI::Item::CanvasHScroll, CQN_VeskWorkspaceUI::Item::CanvasVScroll}) {
        auto* bar =
            dynamic_cast<CQN_ControlScrollBar*>(window->FindRegisteredControl(static_cast<int>(item)));
        ASSERT_NE(bar, nullptr);
        for (const auto& [code, expected] :
             std::initializer_list<std::pair<ScrollCode, int>>{{ScrollCode::LineDown, 510},
                                                               {ScrollCode::LineUp, 490},
                                                               {ScrollCode::PageDown, 596},
                                                               {ScrollCode::PageUp, 404}}) {
            window->ScrollCanvasTo(500, 500);
            (void)bar->OnScroll(code);
            EXPECT_EQ(bar->GetPosition(), expected)
                << static_cast<int>(item) << " code " << static_cast<int>(code);
        }
    }
}

TEST_F(WorkspaceFixture, ATextsRhinestonesTurnAndMoveWithItWhenTheMatTurns)
{
    StartTypingAt(2.0, 3.0);
    for (const char16_t c : std::u16string(u"Hello"))
        ASSERT_TRUE(window->AddGlyph(c, 2));
    window->SetTool(0, 0);
    CQN_VeskObjectGroupText* text = Selection().GetSingleText();
    ASSERT_NE(text, nullptr);
    const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
    ASSERT_NE(library, nullptr);
    RhinestoneSettings stones; // an outline of 3.2 mm stones
    stones.stone = library->GetDefault();
    ASSERT_NE(stones.stone, nullptr);
    ASSERT_TRUE(Selection().ApplyRhinestoneSettings(stones, nullptr, nullptr));

    // The stones of all glyphs, and the text's outline, in inches.
    const auto stoneBox = [text] {
        CQN_VeskBounds box;
        bool any = false;
        for (int i = 0; i < text->GlyphCount(); ++i)
            if (const auto* layout = dynamic_cast<const CQN_VeskObjectRhinestone*>(
                    text->GlyphAt(i)->side.Get().rhinestone_shape.get()))
                for (const RhinestoneStone& stone : layout->OutlineStones()) {
                    box = any ? CQN_VeskBounds{std::min(box.x0, stone.x0), std::min(box.y0, stone.y0),
                                               std::max(box.x1, stone.x1), std::max(box.y1, stone.y1)}
                              : CQN_VeskBounds{stone.x0, stone.y0, stone.x1, stone.y1};
                    any = true;
                }
        EXPECT_TRUE(any) << "the text carries stones";
        return CQN_VeskBounds{box.x0 / 96, box.y0 / 96, box.x1 / 96, box.y1 / 96};
    };
    const auto textBox = [text] {
        const CQN_VeskBounds b = text->GetBounds();
        return CQN_VeskBounds{b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96};
    };
    const CQN_VeskBounds stonesBefore = stoneBox();
    const CQN_VeskBounds textBefore = textBox();
    ASSERT_GT(textBefore.Width(), textBefore.Height()); // a word lies along its line

    boxAnswer = kIdYes; // the objects follow the mat round
    Run(Command::MatOrientationLandscape);
    ASSERT_EQ(Document().orientation, MatOrientation::Horizontal);
    const CQN_VeskBounds textAfter = textBox();
    ASSERT_GT(textAfter.Height(), textAfter.Width()) << "the text turned a quarter";
    ASSERT_GT(std::abs(textAfter.CenterX() - textBefore.CenterX()) +
                  std::abs(textAfter.CenterY() - textBefore.CenterY()),
              1.0)
        << "and moved";
    // A quarter turn about the text's centre: the stones' box keeps its
    // offset from that centre turned with it and its sides exchanged; stones
    // are laid anew, so allow a stone's size (3.2 mm) of difference.
    const CQN_VeskBounds stonesAfter = stoneBox();
    constexpr double kStone = 3.2 / 25.4;
    EXPECT_NEAR(stonesAfter.Width(), stonesBefore.Height(), kStone);
    EXPECT_NEAR(stonesAfter.Height(), stonesBefore.Width(), kStone);
    EXPECT_NEAR(
        std::hypot(stonesAfter.CenterX() - textAfter.CenterX(), stonesAfter.CenterY() - textAfter.CenterY()),
        std::hypot(stonesBefore.CenterX() - textBefore.CenterX(),
                   stonesBefore.CenterY() - textBefore.CenterY()),
        kStone);
    EXPECT_LT(stonesAfter.x0, textAfter.x1);
    EXPECT_GT(stonesAfter.x1, textAfter.x0);
    EXPECT_LT(stonesAfter.y0, textAfter.y1);
    EXPECT_GT(stonesAfter.y1, textAfter.y0);
}

namespace {

/// Counts what the document tells the cutter in use about its marks.
class MarkCountingCutter : public CQN_VeskCurrentCutter
{
public:
    bool GetMargins(double& l, double& r, double& t, double& b) const override
    {
        l = r = t = b = 0;
        return true;
    }
    int GetOriginCorner() const override { return 0; }
    void MarkRegMarksChanged() override { ++marksChanged; }
    int marksChanged = 0;
};

} // namespace

TEST_F(WorkspaceFixture, TheRememberedMatIsTakenOnlyWhenAskedAndTellsTheMarksOfARealTurn)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_VeskAppOptions saved = options;
    CQN_VeskCurrentCutter* const savedCutter = GetCurrentCutterSource();
    MarkCountingCutter cutter;
    SetCurrentCutterSource(&cutter);
    // The last run ended on a 24 x 12 inch mat (hundredths).
    options.last_mat_xu = 2400;
    options.last_mat_yu = 1200;
    struct Case
    {
        bool remember, horizontal;
        int widthThou;
        MatOrientation orientation;
        int marksChanged;
    };
    for (const Case& c : {Case{false, true, 12000, MatOrientation::Vertical, 0},
                          Case{true, true, 24000, MatOrientation::Horizontal, 1},
                          Case{true, false, 24000, MatOrientation::Vertical, 0}}) {
        // A 12 x 12 inch project, upright.
        ASSERT_TRUE(window->NewProject());
        ASSERT_TRUE(Document().SetMatSize(12000, 12000));
        Document().orientation = MatOrientation::Vertical;
        options.remember_last_mat_size = c.remember;
        options.last_mat_orientation = c.horizontal;
        cutter.marksChanged = 0;
        window->ApplyRememberedMat();
        EXPECT_EQ(Document().mat_wu, c.widthThou) << c.remember << c.horizontal;
        EXPECT_EQ(Document().mat_hu, 12000) << c.remember << c.horizontal;
        EXPECT_EQ(Document().orientation, c.orientation) << c.remember << c.horizontal;
        EXPECT_EQ(cutter.marksChanged, c.marksChanged) << c.remember << c.horizontal;
        boxAnswer = kIdNo;
    }
    SetCurrentCutterSource(savedCutter);
    // Preferences OK is no start: the mat stays as the user set it.
    ASSERT_TRUE(window->NewProject());
    ASSERT_TRUE(Document().SetMatSize(12000, 12000));
    window->ApplyOptions(false);
    EXPECT_EQ(Document().mat_wu, 12000);
    options = saved;
}
