// The Layers section: its list, scroll bar, buttons and menu button in the
// side bar's container.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "../ui/UiTest.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "panels/FakePanelHost.h"
#include "panels/layers/LayersSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/qt/QtSupport.h"

namespace {

// Drives a Layers section built as a real window over a page of 30 rectangles, and checks its
// scrolling, width limit and buttons. SetUp fills the page, hands the section to the properties
// object and sizes, shows and refreshes it, so each test starts with more rows than fit. The tests
// feed mouse and key input to the section's controls, or straight to the Qt widget, and read the
// result from the scroll position, the host's selection, its undo names or the page's objects.
class LayersSectionTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // At most 300 / 32 = 9 whole rows fit in the section's height, so 30 objects always leave
        // rows to scroll to.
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
        // The window goes first, while the section, its owner and the test environment still
        // exist.
        section->DestroyModeless();
        UiTest::TearDown();
    }
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    // Holds a reference to host, so it must stay declared after it: members are destroyed in
    // reverse order.
    CQN_VeskPropertiesUI4 properties{host, false};
    // Not owned: properties holds the section through the unique_ptr passed in SetUp.
    CQN_VeskPropertiesSectionUI4Layers* section = nullptr;
};

TEST_F(LayersSectionTest, TheScrollBarCoversTheRowsThatDoNotFit)
{
    const int viewRows = section->list.GetHeight() / LayerRowGeometry::kRowHeight;
    ASSERT_GT(viewRows, 0);
    EXPECT_EQ(section->scrollBar.GetRangeMax(), section->list.GetScrollRange(section->list.GetHeight(), false));
    // The range must reach at least 30 - viewRows: with 8 rows in view the maximum has to be 22 or
    // more, or the last rows could not be shown.
    EXPECT_GT(section->scrollBar.GetRangeMax(), 30 - viewRows - 1);
    section->SetScrollPosition(3);
    EXPECT_EQ(section->GetScrollPosition(), 3);
    // A row of the list is the row below the scroll position.
    section->list.OnLButtonDown(LayerRowGeometry::kNameLeft + 4, 5, false);
    section->list.OnLButtonUp(LayerRowGeometry::kNameLeft + 4, 5, false);
    EXPECT_EQ(host.GetSelection()->GetObject(0), section->list.GetRowObject(3));
}

TEST_F(LayersSectionTest, AClickBelowTheThumbShowsTheNextRowsInView)
{
    auto* bar = WidgetAs<QScrollBar>(section->scrollBar);
    ASSERT_NE(bar, nullptr);
    const int page = bar->height() / LayerRowGeometry::kRowHeight; // whole rows of 32 pixels
    // With more than one row to a page, a page step can't be mistaken for a step of a single row.
    ASSERT_GT(page, 1);
    // Leaves room for a full page step, which would otherwise stop short at the end of the range.
    ASSERT_GT(section->scrollBar.GetRangeMax(), page);
    // The position is still 0, so the thumb is at the top and a point 20 pixels above the bottom
    // lies below it.
    const QPointF trough(bar->width() / 2, bar->height() - 20);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, trough, bar->mapToGlobal(trough), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so an event on the stack is enough and the
        // position can be read straight after the loop.
        QApplication::sendEvent(bar, &event);
    }
    EXPECT_EQ(section->GetScrollPosition(), page);
    // The top row of the list is now the first one of the next page.
    section->list.OnLButtonDown(LayerRowGeometry::kNameLeft + 4, 5, false);
    section->list.OnLButtonUp(LayerRowGeometry::kNameLeft + 4, 5, false);
    EXPECT_EQ(host.GetSelection()->GetObject(0), section->list.GetRowObject(page));
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(bar, &end);
    EXPECT_EQ(section->GetScrollPosition(), section->scrollBar.GetRangeMax()) << "End shows the last rows";
}

TEST_F(LayersSectionTest, TheSectionIsNeverWiderThan400Pixels)
{
    // 401 is the first width past the limit; 300 shows that smaller widths are kept as asked.
    for (const auto& [asked, expected] :
         std::initializer_list<std::pair<int, int>>{{600, 400}, {401, 400}, {300, 300}}) {
        section->SetWidth(asked);
        ProcessPendingEvents();
        int width = 0, height = 0;
        ASSERT_TRUE(section->GetClientSize(width, height));
        EXPECT_EQ(width, expected) << asked;
        EXPECT_LE(section->list.GetWidth(), expected) << asked;
    }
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
    // Still the one step from the first click.
    EXPECT_EQ(host.UndoNames().size(), 1u);
    std::vector<unsigned long> chosen;
    // Must be set before OpenMenu, which gets its choice from here; 0 is returned for a menu that
    // lacks the command.
    SetPopupMenuResponder([](const CQN_Menu& menu) {
        // The shown popup is "Layers" with its commands: choose Hide All.
        return menu.FindCommand(static_cast<int>(LayerCommand::HideAll)) != nullptr
                   ? static_cast<unsigned long>(LayerCommand::HideAll)
                   : 0UL;
    });
    section->menuButton.OpenMenu();
    // The command has already run when OpenMenu returns.
    EXPECT_FALSE(host.GetCurrentPage()->GetRoot()->Children().front()->IsVisible());
}

} // namespace
