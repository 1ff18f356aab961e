// The shared state queries of the panel host.
#include "panels/FakePanelHost.h"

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
