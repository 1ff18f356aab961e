// The Layers section: its list, scroll bar, buttons and menu button in the
// side bar's container.
#include <gtest/gtest.h>

#include "../ui/UiTest.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "panels/FakePanelHost.h"
#include "panels/layers/LayersSection.h"
#include "panels/sidebar/PropertiesSection.h"

namespace {

class LayersSectionTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (int i = 0; i < 30; ++i)
            host.GetCurrentPage()->GetRoot()->AddChild(documentfixtures::MakeRect(i * 0.1, 0, 0.1, 0.1));
        properties.SetLayersSection(std::make_unique<CQN_VeskPropertiesSectionUI4Layers>(properties));
        section = static_cast<CQN_VeskPropertiesSectionUI4Layers*>(properties.Layers());
        ASSERT_TRUE(section->CreateModelessWindow(kLayersSectionInfo.templateNumber, nullptr, 0));
        section->SetWidth(260);
        section->SetHeight(300);
        section->Show(true);
        ProcessPendingEvents();
        section->Refresh();
    }
    void TearDown() override
    {
        section->DestroyModeless();
        UiTest::TearDown();
    }
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    CQN_VeskPropertiesUI4 properties{host, false};
    CQN_VeskPropertiesSectionUI4Layers* section = nullptr;
};

TEST_F(LayersSectionTest, TheScrollBarCoversTheRowsThatDoNotFit)
{
    const int viewRows = section->list.GetHeight() / LayerRowGeometry::kRowHeight;
    ASSERT_GT(viewRows, 0);
    EXPECT_EQ(section->scrollBar.GetRangeMax(), section->list.GetScrollRange(section->list.GetHeight(), false));
    EXPECT_GT(section->scrollBar.GetRangeMax(), 30 - viewRows - 1);
    section->SetScrollPosition(3);
    EXPECT_EQ(section->GetScrollPosition(), 3);
    // A row of the list is the row below the scroll position.
    section->list.OnLButtonDown(LayerRowGeometry::kNameLeft + 4, 5, false);
    section->list.OnLButtonUp(LayerRowGeometry::kNameLeft + 4, 5, false);
    EXPECT_EQ(host.GetSelection()->GetObject(0), section->list.GetRowObject(3));
}

TEST_F(LayersSectionTest, ButtonsAndMenuRunTheLayerCommands)
{
    // The add-folder button acts on the release over it, as a push button does.
    section->addFolder.OnMouseDown(5, 5, 0);
    EXPECT_TRUE(host.UndoNames().empty());
    section->addFolder.OnMouseUp(5, 5, 0);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add layer folder"});
    section->addFolder.OnMouseDown(5, 5, 0);
    section->addFolder.OnMouseUp(-30, 5, 0); // slid off before the release
    EXPECT_EQ(host.UndoNames().size(), 1u);
    std::vector<unsigned long> chosen;
    SetPopupMenuResponder([](const CQN_Menu& menu) {
        // The shown popup is "Layers" with its commands: choose Hide All.
        return menu.FindCommand(static_cast<int>(LayerCommand::HideAll)) != nullptr
                   ? static_cast<unsigned long>(LayerCommand::HideAll)
                   : 0UL;
    });
    section->menuButton.OpenMenu();
    EXPECT_FALSE(host.GetCurrentPage()->GetRoot()->Children().front()->IsVisible());
}

} // namespace
