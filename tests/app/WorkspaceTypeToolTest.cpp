// The type tool's caret and the first glyph typed at it.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "model/FontFixtures.h"
#include "model/font/GlyphAttributes.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

TEST_F(WorkspaceFixture, DISABLED_TheFirstGlyphTypedStandsOnTheCaretThePressShowed)
{
    ASSERT_TRUE(ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 1.0;
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    canvas.SelectTool(2, true);
    double dx = 0, dy = 0;
    canvas.MatToDevice(3.0, 3.0, dx, dy);
    (void)canvas.OnMouseDown(static_cast<int>(dx), static_cast<int>(dy), 0);
    (void)canvas.OnMouseUp(static_cast<int>(dx), static_cast<int>(dy), 0);
    // The caret runs from the press point up by the font size: the point is
    // where the line's baseline starts.
    const double pressY = Document().caret.y * 96;
    ASSERT_TRUE(window->AddGlyph(u'H', 2));
    CQN_VeskObjectGroupText* text = window->GetCurrentPage()->GetSelection().GetSingleText();
    ASSERT_NE(text, nullptr);
    const CQN_VeskBounds h = text->GlyphAt(0)->GetBounds();
    EXPECT_NEAR(h.y1, pressY, 0.05 * 96) << "the H stands on the caret's foot";
    EXPECT_LT(h.y0, pressY - 0.5 * 96) << "and rises along the caret";
}

TEST_F(WorkspaceFixture, UndoAndRedoWithTheTypeToolOnStepThroughATextEmptiedAndClearedAway)
{
    ASSERT_TRUE(ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 1.0;
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    window->SetTool(2, 0);
    const auto press = [&canvas](double x, double y) {
        double dx = 0, dy = 0;
        canvas.MatToDevice(x, y, dx, dy);
        (void)canvas.OnMouseDown(static_cast<int>(dx), static_cast<int>(dy), 0);
        (void)canvas.OnMouseUp(static_cast<int>(dx), static_cast<int>(dy), 0);
    };
    // Glyphs of the page's only text, or -1 without one.
    const auto glyphs = [this]() -> int {
        if (Page().IsEmpty())
            return -1;
        const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(Page().GetRoot()->children.front().get());
        return text != nullptr ? text->GlyphCount() : -2;
    };
    press(3.0, 3.0);
    ASSERT_TRUE(window->AddGlyph(u'q', 2));
    ASSERT_TRUE(canvas.OnBackspaceKey());
    press(6.0, 3.0); // beside: the emptied text goes as "Delete text"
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
