// The shared state queries of the panel host.
#include "panels/FakePanelHost.h"
#include "panels/sidebar/PropertiesSplitBar.h"

#include "document/page/Page.h"

#include <gtest/gtest.h>

using panelfixtures::FakePanelHost;

TEST(PanelHost, AnswersPageSelectionAndUnitsOfTheCurrentDocument)
{
    FakePanelHost host;
    CQN_VeskDocument& second = host.AddDocument();
    second.units = DocumentUnit::Centimetre;
    ASSERT_NE(host.GetCurrentPage(), nullptr);
    EXPECT_EQ(host.GetCurrentPage(), second.GetCurrentPage());
    EXPECT_EQ(host.GetSelection(), &second.GetCurrentPage()->GetSelection());
    EXPECT_EQ(host.GetDocumentUnits(), 2);

    host.CloseAll();
    EXPECT_EQ(host.GetCurrentPage(), nullptr);
    EXPECT_EQ(host.GetSelection(), nullptr);
    EXPECT_EQ(host.GetDocumentUnits(), 0);
}

TEST(PanelHost, LaterDialogsStayUnregistered)
{
    FakePanelHost host;
    EXPECT_FALSE(host.Dialogs().choosePattern);
    EXPECT_FALSE(host.Dialogs().editMatTemplate);
    EXPECT_FALSE(host.Dialogs().editDataSources);
    EXPECT_FALSE(host.Dialogs().editJustification);
}

namespace {

/// A host that records the moves of the properties split bar.
class SplitHost : public panelfixtures::FakePanelHost
{
public:
    void MovePropertiesSplit(int delta) override { moves.push_back(delta); }
    bool GetPropertiesSplitRange(int& minimum, int& maximum) const override
    {
        minimum = -100;
        maximum = 50;
        return true;
    }
    std::vector<int> moves;
};

} // namespace

TEST(SidebarHost, ThePropertiesSplitBarMovesWithinTheWindowsRange)
{
    SplitHost host;
    CQN_VeskControlPropertiesSplitBar bar(host);
    EXPECT_EQ(bar.GetOrientation(), 1) << "between side-by-side panes";
    bar.OnPress(10, 5); // takes the range: left edge -100 to 50
    EXPECT_EQ(bar.GetMinimum(), -100);
    EXPECT_EQ(bar.GetMaximum(), 50);
    bar.OnDrag(-20, 5, 0);  // 30 pixels left: the view grows by 30
    bar.OnDrag(-500, 5, 0); // far left: held at the least left edge
    bar.OnDrag(500, 5, 0);  // far right: held at the greatest
    bar.OnDrag(10, 5, 0);   // back at the grab point: no move
    EXPECT_EQ(host.moves, (std::vector<int>{30, 100, -50}));
    bar.OnRelease();
    EXPECT_FALSE(bar.IsDragging());
}
