// The tool palette: its buttons and flyouts, the tools it reaches, and how
// it follows the tool chosen elsewhere.
#include <gtest/gtest.h>

#include <set>

#include "canvas/FakeCanvasHost.h"
#include "canvas/ToolsPalette.h"
#include "ui/core/Layout.h"

namespace {

struct PaletteTest : ::testing::Test
{
    FakeCanvasHost host;
    CQN_VeskToolsPanel palette{host};
};

TEST_F(PaletteTest, SeventeenButtonsAndFourFlyoutsReachTwentyNineTools)
{
    const Layout layout = CQN_VeskToolsUI::Template();
    std::vector<const Layout*> controls;
    CollectControls(layout, controls);
    int shown = 0;
    for (const Layout* control : controls)
        shown += control->kind == ControlKind::Canvas ? 1 : 0;
    EXPECT_EQ(shown, 17);
    std::multiset<std::size_t> flyouts;
    std::set<int> reached;
    for (const int group : CQN_VeskToolsUI::kGroups) {
        const CQN_VeskToolsButton* button = palette.GetButton(group);
        ASSERT_NE(button, nullptr) << group;
        if (!CQN_VeskToolsUI::IsShown(group))
            continue;
        if (button->HasFlyout())
            flyouts.insert(button->GetItems().size());
        for (const ToolButtonItem& item : button->GetItems())
            reached.insert(item.toolId);
    }
    EXPECT_EQ(flyouts, (std::multiset<std::size_t>{2, 2, 4, 8}));
    EXPECT_EQ(reached.size(), 29u);
    EXPECT_EQ(reached.count(7), 0u); // zoom out: Shift with the zoom tool
}

TEST_F(PaletteTest, HoldingTheTextButtonOpensItsFlyoutAndAnItemChoosesItsTool)
{
    CQN_VeskToolsButton& text = *palette.GetButton(2);
    int opened = 0;
    palette.runFlyout = [&](CQN_VeskToolsButton& button) {
        ++opened;
        EXPECT_EQ(&button, &text);
        return 3; // "Vertical Type Tool"
    };
    text.OnMouseDown(5, 5, 0);
    EXPECT_EQ(host.toolsSet.back(), 2);
    text.OnTimer(CQN_VeskToolsButton::kHoldTimer);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host.toolsSet.back(), 3);
    EXPECT_EQ(text.GetCurrentTool(), 3);
    EXPECT_EQ(palette.GetActiveButton(), &text);
    // Released before the hold time: no flyout.
    text.OnMouseDown(5, 5, 0);
    text.OnMouseUp(5, 5, 0);
    text.OnTimer(CQN_VeskToolsButton::kHoldTimer);
    EXPECT_EQ(opened, 1);
    // A right click on a single-tool button does nothing.
    palette.GetButton(8)->OnRightMouseUp(5, 5, 0);
    EXPECT_EQ(opened, 1);
}

TEST_F(PaletteTest, ThePaletteFollowsToolsChosenElsewhere)
{
    struct Case
    {
        int tool, group;
    };
    for (const auto& [tool, group] : std::initializer_list<Case>{
             {27, 21}, {26, 21}, {31, 13}, {29, 2}, {20, 11}, {1, 1}, {12, 0}, {5, 0}, {99, 0}}) {
        palette.SelectToolButton(tool);
        ASSERT_EQ(palette.GetActiveButton(), palette.GetButton(group)) << tool;
        EXPECT_TRUE(palette.GetButton(group)->IsActive()) << tool;
        if (palette.GetButton(group)->HasFlyout())
            EXPECT_EQ(palette.GetButton(group)->GetCurrentTool(), tool) << tool;
    }
    // Crop activates the knife button, which then shows the crop icon.
    palette.SelectToolButton(20);
    EXPECT_EQ(palette.GetButton(11)->GetCurrentItem()->iconId, 659);
    EXPECT_FALSE(palette.GetButton(20)->IsActive());
    int active = 0;
    for (const int group : CQN_VeskToolsUI::kGroups)
        active += palette.GetButton(group)->IsActive() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

} // namespace
