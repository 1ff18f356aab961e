// The status bar, the quick bar, the tab bars and the menu button.
#include <gtest/gtest.h>

#include "../ui/UiTest.h"
#include "document/page/Page.h"
#include "panels/FakePanelHost.h"
#include "panels/bars/MenuButton.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "ui/core/Menu.h"

namespace {

using panelfixtures::FakePanelHost;

class ZoomHost : public FakePanelHost
{
public:
    void ZoomAt(double factor, double x, double y) override
    {
        asked.push_back(factor);
        FakePanelHost::ZoomAt(factor, x, y);
    }
    std::vector<double> asked;
};

class BarsStripsTest : public UiTest
{
protected:
    ZoomHost host;
};

TEST_F(BarsStripsTest, StatusBarZoomIsTypedSteppedAndChosen)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    EXPECT_EQ(bar.presets.GetCount(), 10);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "100%");
    struct Case
    {
        const char* typed;
        double asked; // 0: nothing asked
    };
    for (const auto& [typed, asked] : std::initializer_list<Case>{{"5", 0.1}, {"20000", 100}, {"250", 2.5}, {"0", 0}}) {
        host.asked.clear();
        bar.zoomBox.SetText(CQN_WideString(typed), true);
        bar.OnControlNotify(kNotifyFocusLost, &bar.zoomBox);
        if (asked == 0)
            EXPECT_TRUE(host.asked.empty()) << typed;
        else
            EXPECT_EQ(host.asked, std::vector<double>{asked}) << typed;
    }
    host.GetCurrentDocument()->zoom = 99.95;
    host.asked.clear();
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, 1);
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, 0);
    host.GetCurrentDocument()->zoom = 0.15;
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, -1);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_DOUBLE_EQ(host.asked[0], 100);
    EXPECT_NEAR(host.asked[1], 0.1, 1e-12);
    // "Fit to window" runs the View menu's command; "100%" is factor 1.
    bar.presets.SetCurSel(0);
    bar.ApplyZoomPreset();
    EXPECT_EQ(host.commands.back(), 32879);
    bar.presets.SetCurSel(6);
    bar.ApplyZoomPreset();
    EXPECT_DOUBLE_EQ(host.asked.back(), 1.0);
    bar.SetZoomText(0.333);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "33%");
    bar.SetText(1, CQN_WideString("Ready"));
    bar.SetText(2, CQN_WideString("lost"));
    EXPECT_EQ(bar.message.GetFullText().ToUtf8String(), "Ready");
    bar.DestroyModeless();
}

TEST(StatusBarPresets, FactorsOfTheList)
{
    const double expected[] = {0, 5, 4, 3, 2, 1.5, 1, 0.75, 0.5, 0.25};
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(CQN_VeskStatusBarUI::PresetFactor(i), expected[i]) << i;
    EXPECT_DOUBLE_EQ(CQN_VeskStatusBarUI::PresetFactor(42), 1);
}

TEST_F(BarsStripsTest, QuickBarRunsItsCommandsAndKeepsNewAndOpen)
{
    CQN_VeskQuickbarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    int shown = 0;
    for (int row = 0; row < CQN_VeskQuickbarUI::kRowCount; ++row)
        shown += bar.GetButton(row).IsBound() ? 1 : 0;
    EXPECT_EQ(shown, 13);
    // A press and a release over the button run its command, as the menu would.
    CQN_VeskQuickbarButton& paste = bar.GetButton5();
    paste.OnMouseDown(10, 10, 0);
    paste.OnMouseUp(10, 10, 0);
    EXPECT_EQ(host.commands.back(), 57637);
    const std::size_t before = host.commands.size();
    paste.OnMouseDown(10, 10, 0);
    paste.OnMouseUp(-5, 10, 0); // released elsewhere
    EXPECT_EQ(host.commands.size(), before);

    bar.EnableButtons(false);
    EXPECT_TRUE(bar.GetButton(0).IsEnabled());
    EXPECT_TRUE(bar.GetButton(1).IsEnabled());
    EXPECT_FALSE(bar.GetButton2().IsEnabled());
    EXPECT_FALSE(bar.GetButton7().IsEnabled());
    // A disabled Undo shows its own disabled icon; Save has none and greys its own.
    EXPECT_EQ(bar.GetButton7().ShownIcon(), 851);
    EXPECT_EQ(bar.GetButton2().ShownIcon(), 799);
    paste.OnMouseMove(3, 3, 0);
    EXPECT_FALSE(paste.IsHot());
    bar.EnableButtons(true);
    paste.OnMouseMove(3, 3, 0);
    EXPECT_TRUE(paste.IsHot());
    paste.OnMouseLeave();
    EXPECT_FALSE(paste.IsHot());
    bar.DestroyModeless();
}

/// The page bar with two pages of known name widths.
class PageBarTest : public BarsStripsTest
{
protected:
    void SetUp() override
    {
        BarsStripsTest::SetUp();
        CQN_VeskDocument& document = *host.GetCurrentDocument();
        document.AddNewPage();
        bar.LayOut();
    }
    CQN_VeskControlPageBar bar{host};
};

TEST_F(PageBarTest, TabsSelectDeleteAndAdd)
{
    const std::vector<int>& edges = bar.TabEdges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_GT(edges[1], edges[0]);
    // A click inside the second tab selects it; its close icon deletes it.
    bar.OnMouseDown(edges[0] + 5, 5, 0);
    bar.OnMouseUp(edges[0] + 5, 5, 0);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    bar.OnMouseDown(edges[1] - 5, 5, 0);
    EXPECT_EQ(host.commands.back(), 32864);
    bar.OnMouseUp(edges[1] - 5, 5, 0);
    bar.OnMouseDown(edges[1] + 3, 5, 0);
    EXPECT_EQ(host.commands.back(), 32863);
    bar.OnMouseUp(edges[1] + 3, 5, 0);
}

TEST_F(PageBarTest, InsertionSnapsToTheNearerEdge)
{
    const std::vector<int>& edges = bar.TabEdges();
    int index = -1, marker = -1;
    const int half = edges[0] / 2;
    EXPECT_TRUE(bar.HitTestBoundary(edges[0] - half, index, marker));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(marker, 0);
    EXPECT_TRUE(bar.HitTestBoundary(edges[0] - 2, index, marker));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(marker, edges[0]);
    EXPECT_FALSE(bar.HitTestBoundary(edges[1] + 40, index, marker));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(marker, edges[1]);
    // Dragging the first tab past the second moves it there.
    bar.OnMouseDown(5, 5, 0);
    bar.OnMouseMove(edges[1] - 3, 5, 0);
    EXPECT_TRUE(bar.IsDragging());
    bar.OnMouseUp(edges[1] - 3, 5, 0);
    EXPECT_EQ(host.GetCurrentDocument()->GetPage(1)->name.ToUtf8String(), "Page 1");
}

TEST_F(PageBarTest, ThePagesMenuListsEachPageAndRunsTheChoice)
{
    CQN_Menu menu;
    ASSERT_TRUE(menu.CreateSampleMenu());
    bar.RebuildPagesMenu(menu);
    ASSERT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.GetItem(0)->command, 32863);
    EXPECT_EQ(menu.GetItem(1)->command, 32864);
    EXPECT_TRUE(menu.GetItem(2)->separator);
    EXPECT_EQ(menu.GetItem(3)->text.ToUtf8String(), "Page 1");
    EXPECT_EQ(menu.GetItem(4)->command, 6501);

    // The user picks the second page from the shown menu.
    SetPopupMenuResponder([](const CQN_Menu& shown) { return shown.GetItem(4)->command; });
    EXPECT_EQ(bar.ShowPagesMenu(), 6501u);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(bar.RunPagesMenuCommand(6502)) << "no third page";
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(bar.RunPagesMenuCommand(32863));
    EXPECT_EQ(host.commands.back(), 32863);

    // A right click on the bar opens the same menu.
    int shown = 0;
    SetPopupMenuResponder([&shown](const CQN_Menu& menu) {
        ++shown;
        return menu.GetItem(3)->command;
    });
    EXPECT_TRUE(bar.OnRightMouseDown(bar.TabEdges()[1] - 30, 5, 0));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 0);
    SetPopupMenuResponder({});
}

TEST_F(BarsStripsTest, PageBarWithoutDocumentOffersOnlyNewPage)
{
    host.CloseAll();
    CQN_VeskControlPageBar bar(host);
    bar.LayOut();
    EXPECT_TRUE(bar.TabEdges().empty());
    bar.OnMouseDown(3, 5, 0);
    EXPECT_EQ(host.commands, std::vector<int>{32863});
}

TEST_F(BarsStripsTest, ProjectBarSelectsClosesAndStartsProjects)
{
    host.AddDocument();
    CQN_VeskControlProjectBar bar(host);
    bar.LayOut();
    ASSERT_EQ(bar.TabEdges().size(), 2u);
    bar.OnMouseDown(5, 5, 0);
    EXPECT_EQ(host.current, 0u);
    bar.OnMouseDown(bar.TabEdges()[1] - 3, 5, 0);
    EXPECT_EQ(host.current, 1u);
    EXPECT_EQ(host.commands.back(), 57602);
    bar.OnMouseDown(bar.LastEdge() + 4, 5, 0);
    EXPECT_EQ(host.commands.back(), 57600);
}

TEST_F(BarsStripsTest, MenuButtonReportsTheChosenCommandOrTheClick)
{
    CQN_VeskMenuButton button;
    std::vector<unsigned long> commands;
    int clicks = 0;
    button.commandEvent.Connect([&](unsigned long c) { commands.push_back(c); });
    button.clickEvent.Connect([&](CQN_VeskMenuButton*) { ++clicks; });
    button.OpenMenu();
    EXPECT_EQ(clicks, 1);
    CQN_Menu menu;
    GetMenuTemplates().Register(990259, [] {
        return std::vector<CQN_MenuItemSpec>{SubMenu("Pop", {MenuItem(41, "Forty-one")})};
    });
    ASSERT_TRUE(menu.LoadFromResource(990259));
    button.menu = &menu;
    button.useFirstSubmenu = true;
    SetPopupMenuResponder([](const CQN_Menu& shown) { return shown.GetItemCount() == 1 ? 41UL : 0UL; });
    button.OpenMenu();
    SetPopupMenuResponder([](const CQN_Menu&) { return 0UL; });
    button.OpenMenu();
    EXPECT_EQ(commands, (std::vector<unsigned long>{41, 0}));
    // A hook that answers true keeps both the menu and the click.
    button.preOpenHook = [](CQN_VeskMenuButton*, void*) { return true; };
    button.OpenMenu();
    button.menu = nullptr;
    button.OpenMenu();
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(clicks, 1);
}

} // namespace
