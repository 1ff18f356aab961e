// The type tool: the first glyph typed at its caret, and Undo and Redo while it is on.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "model/FontFixtures.h"
#include "model/font/GlyphAttributes.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"

// Liberation Sans, from the font's tables: 2048 units to the em, a capital H
// 1409 high standing on the baseline, descender 434 below it.
constexpr double kCapHeight = 1409.0 / 2048.0;
constexpr double kDescent = 434.0 / 2048.0;

TEST_F(WorkspaceFixture, TheFirstGlyphTypedStandsOnTheCaretThePressShowed)
{
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 1.0; // inch: the em, and the caret's length
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    struct Case
    {
        int tool;
        const char* name;
        double x, y; // the press, each on empty mat
    };
    for (const auto& [tool, name, x, y] : std::initializer_list<Case>{{2, "type tool", 3.0, 3.0},
                                                                      {3, "vertical type tool", 3.0, 6.0},
                                                                      {29, "arch type tool", 6.0, 3.0}}) {
        SCOPED_TRACE(name);
        canvas.SelectTool(tool, true);
        double dx = 0, dy = 0;
        canvas.MatToDevice(x, y, dx, dy);
        (void)canvas.OnMouseDown(static_cast<int>(dx), static_cast<int>(dy), 0);
        (void)canvas.OnMouseUp(static_cast<int>(dx), static_cast<int>(dy), 0);
        const double pressX = Document().caret.x * 96;
        const double pressY = Document().caret.y * 96;
        ASSERT_TRUE(window->AddGlyph(u'H', tool));
        CQN_VeskObjectGroupText* text = window->GetCurrentPage()->GetSelection().GetSingleText();
        ASSERT_NE(text, nullptr);
        CQN_VeskObjectGlyph& glyph = *text->GlyphAt(0);
        const CQN_VeskBounds h = glyph.GetBounds();
        if (tool != 3) {
            // The caret rises from the press point: the line's box stands on
            // the point and starts there, so the caret keeps its foot; the H
            // stands on the baseline, no further above the foot than a
            // descent, and rises along the caret. A lone glyph stands upright
            // at the top of its arc, so an arched text starts the same way.
            const CQN_VeskObjectHiliteBox& box = glyph.HiliteBox();
            EXPECT_NEAR(box.BottomLeft().x, pressX, 0.01 * 96) << "the line starts at the caret";
            EXPECT_NEAR(box.BottomLeft().y, pressY, 0.01 * 96) << "and stands on its foot";
            EXPECT_LE(h.y1, pressY);
            EXPECT_GT(h.y1, pressY - kDescent * 96);
            EXPECT_NEAR(h.y1 - h.y0, kCapHeight * 96, 0.01 * 96);
        } else {
            // The caret crosses the column at the press point, centred on
            // it: the H hangs from it, centred under it.
            const CQN_VeskObjectHiliteBox& box = glyph.HiliteBox();
            EXPECT_NEAR((box.TopLeft().x + box.TopRight().x) / 2, pressX, 0.01 * 96);
            EXPECT_NEAR(box.TopLeft().y, pressY, 0.01 * 96) << "the column starts at the caret";
            EXPECT_NEAR((h.x0 + h.x1) / 2, pressX, 0.01 * 96) << "the symmetric H is centred under the caret";
            EXPECT_GT(h.y0, pressY);
        }
    }
}

TEST_F(WorkspaceFixture, UndoAndRedoWithTheTypeToolOnStepThroughATextEmptiedAndClearedAway)
{
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    // Glyphs of the page's only text, or -1 without one.
    const auto glyphs = [this]() -> int {
        if (Page().IsEmpty())
            return -1;
        const auto* text =
            dynamic_cast<const CQN_VeskObjectGroupText*>(Page().GetRoot()->children.front().get());
        return text != nullptr ? text->GlyphCount() : -2;
    };
    StartTypingAt(3.0, 3.0);
    ASSERT_TRUE(window->AddGlyph(u'q', 2));
    ASSERT_TRUE(canvas.OnBackspaceKey());
    ClickMat(6.0, 3.0); // beside: the emptied text goes as "Delete text"
    ASSERT_EQ(glyphs(), -1);
    const std::size_t steps = UndoCount();

    // Each Undo takes one step back, none is recorded on the way: the empty
    // text returns, then its "q".
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(glyphs(), 0) << UndoText();
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(glyphs(), 1) << UndoText();
    EXPECT_EQ(UndoText(), "Undo (Add text)");
    // Redo walks forward again: the Backspace, then the clearing.
    ASSERT_TRUE(window->Redo());
    EXPECT_EQ(glyphs(), 0);
    ASSERT_TRUE(window->Redo());
    EXPECT_EQ(glyphs(), -1);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_FALSE(window->GetCurrentDocument()->GetUndoManager().CanRedo());
}

// A text of an "A" one inch tall and a "B" two inches tall. The caret keys
// take the size of the glyph before the caret into the Text section and
// the defaults, so that the next character typed there matches its
// neighbour, not the 2 inches of the "B" typed last.
TEST_F(WorkspaceFixture, TheCaretKeysShowTheSizeOfTheGlyphBeforeTheCaret)
{
    StartTypingAt(3.0, 4.0);
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    ASSERT_TRUE(window->AddGlyph(u'A', 2));
    ProcessGlyphAttributes().size = 2.0;
    ASSERT_TRUE(window->AddGlyph(u'B', 2));
    CQN_VeskObjectGroupText* text = window->GetCurrentPage()->GetSelection().GetSingleText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GlyphCount(), 2);
    ASSERT_NEAR(text->GlyphAt(1)->font_size, 2.0, 1e-9);

    ASSERT_TRUE(canvas.OnArrowLeft()); // the caret between "A" and "B"
    EXPECT_NEAR(ProcessGlyphAttributes().size, 1.0, 1e-9);
}

// Ctrl+Shift+Z with the path type tool on: Ctrl and Shift call up the Arrow
// tool before the Z arrives. An empty text on a path that Redo brought back
// stays, with its path, and the Redo list stays for the next Redo.
TEST_F(WorkspaceFixture, CtrlAndShiftWithThePathTypeToolOnKeepTheRedoList)
{
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 0.5;
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    AddSquare(2.0, 2.0, 2.0);
    const std::size_t before = UndoCount();
    window->SetTool(4, 0);
    ClickMat(3.0, 3.0);
    ASSERT_TRUE(window->AddGlyph(u'A', 4));
    ASSERT_TRUE(window->AddGlyph(u'B', 4));
    const std::size_t steps = UndoCount();
    ASSERT_GT(steps, before);
    for (std::size_t i = before; i < steps; ++i)
        ASSERT_TRUE(window->Undo()) << i;
    ASSERT_TRUE(window->Redo()); // the empty text on the square

    (void)canvas.OnModifiersChanged(ToolKeyControl | ToolKeyShift);
    while (window->GetCurrentDocument()->GetUndoManager().CanRedo())
        ASSERT_TRUE(window->Redo());
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(UndoText(), "Undo (Add text)");
    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* group = Page().GetRoot()->GetChild(0);
    ASSERT_EQ(group->GetKind(), ObjectKind::GroupPath);
    int glyphs = -1;
    for (const auto& child : group->Children())
        if (auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(child.get()))
            glyphs = text->GlyphCount();
    EXPECT_EQ(glyphs, 2);
}

// The path type tool pressed on a square, then Ctrl and Shift calling up the
// Arrow tool, leave an empty text on the square. A press of the Type tool on
// empty mat gives the square back as the plain shape it was, filled and cut,
// and Copy of it copies it.
TEST_F(WorkspaceFixture, AnEmptyTextOnAPathClearedAwayLeavesASquareThatCopies)
{
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    AddSquare(2.0, 2.0, 2.0);
    Selection().Clear();
    window->SetTool(4, 0);
    ClickMat(3.0, 3.0);
    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 1u);
    ASSERT_EQ(Page().GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);
    (void)canvas.OnModifiersChanged(ToolKeyControl | ToolKeyShift);
    (void)canvas.OnModifiersChanged(0);
    window->SetTool(0, 0);
    window->SetTool(2, 0);
    ClickMat(8.0, 8.0);
    EXPECT_EQ(UndoText(), "Undo (Delete text)");
    (void)canvas.OnEscapeKey();

    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* square = Page().GetRoot()->GetChild(0);
    EXPECT_EQ(square->GetKind(), ObjectKind::Shape);
    EXPECT_TRUE(square->HasFill());
    EXPECT_TRUE(square->IsCuttable());
    Selection().Clear();
    Selection().Add(square);
    ASSERT_TRUE(window->Copy());
    EXPECT_EQ(window->GetObjectClipboard().Objects().size(), 1u);
}
