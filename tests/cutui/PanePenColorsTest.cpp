// The pen colour list and the colour swatch picture.
#include <gtest/gtest.h>

#include "cutui/panes/ColorSwatch.h"
#include "cutui/panes/PenColors.h"
#include "model/pen/Pen.h"

namespace {

// Builds a set whose pen at index 4 has the same number as the pen at index 1, so a test can tell
// matching by number from matching by position.
PenSet FivePens()
{
    PenSet set("Test");
    for (int i = 1; i <= 5; ++i) {
        auto pen = std::make_unique<Pen>();
        pen->number = i == 5 ? 2 : i; // the fifth pen shares the second's number
        pen->name = CQN_WideString::Formatted("Pen %d", i);
        set.AddPen(std::move(pen));
    }
    return set;
}

} // namespace

TEST(PenColors, ClicksPickRowsFromTheFirstVisibleOne)
{
    PenSet set = FivePens();
    CQN_VeskControlPenColors list;
    int width = 0, rows = 0;
    list.GetContentSize(width, rows);
    EXPECT_EQ(rows, 0); // no set: nothing to scroll
    list.SetPenSet(&set);
    list.GetContentSize(width, rows);
    EXPECT_EQ(rows, 5);
    list.ScrollTo(0, 3);
    // The vertical scroll position counts rows, not pixels: with row 3 at the top, y 30 falls in
    // the second visible row, which is row 4, "Pen 5".
    list.OnMouseDown(10, 30, 0);
    ASSERT_NE(list.GetCurrentPen(), nullptr);
    EXPECT_EQ(list.GetCurrentPen()->name.ToUtf8(), "Pen 5");
    list.OnMouseDown(10, 300, 0); // below the last pen
    EXPECT_EQ(list.GetCurrentPen()->name.ToUtf8(), "Pen 5");
    // Highlighting goes by pen number: the current "Pen 5" carries number 2, so index 1 (number 2)
    // lights up and index 0 (number 1) does not.
    EXPECT_TRUE(list.IsHighlighted(*set.GetPen(1)));
    EXPECT_FALSE(list.IsHighlighted(*set.GetPen(0)));
}

TEST(ColorSwatch, IsSolidInTheColourAndIgnoresTheHighByte)
{
    // The low byte is red, so 0x0000FF gives 255, 0, 0 in the three bytes of each pixel; rows
    // follow each other without padding.
    const CQN_DrawingPixels swatch = MakeColorSwatchBitmap(0xAB0000FF);
    ASSERT_EQ(swatch.width, 16);
    ASSERT_EQ(swatch.pixels.size(), 16u * 16u * 3u);
    for (std::size_t i = 0; i < swatch.pixels.size(); i += 3) {
        EXPECT_EQ(swatch.pixels[i], 255);
        EXPECT_EQ(swatch.pixels[i + 1], 0);
        EXPECT_EQ(swatch.pixels[i + 2], 0);
    }
}
