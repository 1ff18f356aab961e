// The pen colour list of the pen colour dialog.
#include <gtest/gtest.h>

#include "model/pen/Pen.h"
#include "panels/dialogs/PenColors.h"

namespace {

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
    list.OnMouseDown(10, 30, 0);
    ASSERT_NE(list.GetCurrentPen(), nullptr);
    EXPECT_EQ(list.GetCurrentPen()->name.ToUtf8(), "Pen 5");
    list.OnMouseDown(10, 300, 0); // below the last pen
    EXPECT_EQ(list.GetCurrentPen()->name.ToUtf8(), "Pen 5");
    EXPECT_TRUE(list.IsHighlighted(*set.GetPen(4)));
    EXPECT_FALSE(list.IsHighlighted(*set.GetPen(1))) << "another pen of the same number";
    EXPECT_FALSE(list.IsHighlighted(*set.GetPen(0)));
}
