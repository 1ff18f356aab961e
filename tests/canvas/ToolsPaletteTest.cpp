// The tool palette: its buttons and flyouts, the tools it reaches, and how
// it follows the tool chosen elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <cstdint>
#include <cstring>
#include <set>

#include "canvas/FakeCanvasHost.h"
#include "canvas/ToolsPalette.h"
#include "foundation/draw/DrawingContext.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/Layout.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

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

TEST_F(PaletteTest, MoreColumnsKeepTheButtonsInTheirReadingOrder)
{
    const auto idsOf = [](const Layout& layout) {
        std::vector<const Layout*> controls;
        CollectControls(layout, controls);
        std::vector<int> ids;
        for (const Layout* control : controls)
            if (control->kind == ControlKind::Canvas)
                ids.push_back(control->id);
        return ids;
    };
    const std::vector<int> single = idsOf(CQN_VeskToolsUI::Template(1));
    ASSERT_EQ(single.size(), 17u);
    for (int columns = 2; columns <= CQN_VeskToolsUI::kMaxColumns; ++columns) {
        const Layout layout = CQN_VeskToolsUI::Template(columns);
        EXPECT_EQ(idsOf(layout), single) << columns;
        std::size_t rows = 0;
        for (const Layout& row : layout.children) {
            if (row.type != Layout::Type::Row)
                continue;
            ++rows;
            EXPECT_LE(idsOf(row).size(), static_cast<std::size_t>(columns));
        }
        // Sections of 4, 5, 2 and 6 buttons, each in rows of that many.
        constexpr std::size_t kRows[] = {0, 17, 9, 7, 6, 5, 4};
        EXPECT_EQ(rows, kRows[columns]) << columns;
    }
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
        if (palette.GetButton(group)->HasFlyout()) {
            EXPECT_EQ(palette.GetButton(group)->GetCurrentTool(), tool) << tool;
        }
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

TEST_F(PaletteTest, DrawingAButtonChangesNoState)
{
    CQN_VeskToolsButton& knife = *palette.GetButton(11);
    palette.runFlyout = [](CQN_VeskToolsButton&) { return 0; };
    knife.OnMouseDown(5, 5, 0); // active and pressed
    CQN_DrawingContext first, second;
    ASSERT_TRUE(first.CreateSurface(28, 28, DrawingSurfaceKind::Image));
    ASSERT_TRUE(second.CreateSurface(28, 28, DrawingSurfaceKind::Image));
    knife.OnPaint(first, 28, 28);
    knife.OnPaint(second, 28, 28);
    EXPECT_TRUE(knife.IsActive());
    EXPECT_TRUE(knife.IsPressed());
    EXPECT_EQ(knife.GetCurrentTool(), 11);
    EXPECT_EQ(0, std::memcmp(first.GetData(), second.GetData(), std::size_t(first.GetStride()) * 28));
}

TEST_F(PaletteTest, TheFlyoutListChoosesTheToolOfTheRowUnderThePointer)
{
    CQN_VeskToolsButton& shapes = *palette.GetButton(21);
    CQN_VeskToolsExtrasList list(shapes);
    int closed = 0;
    list.close = [&] { ++closed; };
    // Rows of 28 pixels from the top, in the button's order: rectangle,
    // rounded rectangle, circle, triangle, polygon, star, arrow, spiral.
    struct Case
    {
        int x, y, tool; ///< tool -1: no row
    };
    for (const auto& [x, y, tool] : std::initializer_list<Case>{
             {10, 0, 21}, {10, 83, 22}, {199, 84, 25}, {10, 223, 30}, {10, 224, -1}, {10, -1, -1}, {200, 10, -1}}) {
        const ToolButtonItem* item = list.ItemAt(x, y);
        EXPECT_EQ(item != nullptr ? item->toolId : -1, tool) << x << ", " << y;
    }

    // The row under the pointer is hot, drawn grey; the current tool has its dot.
    list.OnMouseMove(50, 5 * 28 + 3, 0);
    EXPECT_EQ(list.GetHotTool(), 23);
    CQN_DrawingContext picture;
    ASSERT_TRUE(picture.CreateSurface(200, 224, DrawingSurfaceKind::Image));
    list.OnPaint(picture, 200, 224);
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = picture.GetData() + y * picture.GetStride() + 4 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(rgb(196, 5 * 28 + 2), (std::array<int, 3>{0x78, 0x78, 0x78}));
    EXPECT_NE(rgb(196, 4 * 28 + 2), (std::array<int, 3>{0x78, 0x78, 0x78}));
    EXPECT_EQ(rgb(3, 14), (std::array<int, 3>{0, 0, 0})) << "the rectangle is the current tool";
    EXPECT_NE(rgb(3, 5 * 28 + 14), (std::array<int, 3>{0, 0, 0}));

    // A release over the star chooses it and closes the list.
    list.OnMouseUp(50, 5 * 28 + 3, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(host.toolsSet.back(), 23);
    EXPECT_EQ(shapes.GetCurrentTool(), 23);
    EXPECT_EQ(palette.GetActiveButton(), &shapes);
    // Outside every row the list closes with nothing chosen.
    const std::size_t chosen = host.toolsSet.size();
    list.OnButton(-1000, -1000);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(host.toolsSet.size(), chosen);
}

/// Sends a left-button press or release to a widget at a point of its own.
void SendButton(QWidget& widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

Layout PaletteTemplate() { return CQN_VeskToolsUI::Template(); }

TEST_F(PaletteTest, TheOpenFlyoutClosesAtAPressOrReleaseOutsideIt)
{
    ASSERT_TRUE(EnsureInterface());
    GetDialogTemplates().Register(990610, &PaletteTemplate);
    ASSERT_TRUE(palette.CreateModelessWindow(990610, nullptr, 0));
    ASSERT_TRUE(palette.Show(true));
    CQN_VeskToolsButton& text = *palette.GetButton(2);
    ASSERT_TRUE(text.ShowFlyout(palette));
    CQN_VeskToolsExtrasDialog& flyout = *text.GetFlyout();
    QWidget& window = *DialogWidgetOf(flyout);
    QWidget& list = *WidgetOf(flyout.GetList());
    ASSERT_TRUE(window.isVisible());

    // The button held open the flyout; released beside the list (over the
    // button), the flyout closes and the tool stays.
    const std::size_t chosen = host.toolsSet.size();
    SendButton(window, QEvent::MouseButtonRelease, {-12, 10});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(host.toolsSet.size(), chosen);
    EXPECT_EQ(text.GetCurrentTool(), 2);

    // Below the last row too, for a press.
    ASSERT_TRUE(text.ShowFlyout(palette));
    SendButton(window, QEvent::MouseButtonPress, {50, 4 * 28 + 30});
    EXPECT_FALSE(window.isVisible());

    // A release over a row chooses its tool.
    ASSERT_TRUE(text.ShowFlyout(palette));
    SendButton(list, QEvent::MouseButtonRelease, {60, 28 + 10});
    EXPECT_FALSE(window.isVisible());
    ASSERT_GT(host.toolsSet.size(), chosen);
    EXPECT_EQ(host.toolsSet.back(), 3);
    EXPECT_EQ(text.GetCurrentTool(), 3);
    palette.Show(false);
    ProcessPendingEvents();
}

TEST_F(PaletteTest, AFlyoutClosedByEscapeOrARightPressOpensAgain)
{
    ASSERT_TRUE(EnsureInterface());
    GetDialogTemplates().Register(990612, &PaletteTemplate);
    ASSERT_TRUE(palette.CreateModelessWindow(990612, nullptr, 0));
    ASSERT_TRUE(palette.Show(true));
    CQN_VeskToolsButton& text = *palette.GetButton(2);
    const auto closeWith = [&](QEvent& event) {
        ASSERT_TRUE(text.ShowFlyout(palette));
        QWidget* window = DialogWidgetOf(*text.GetFlyout());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        QApplication::sendEvent(window, &event);
        ProcessPendingEvents();
        window = DialogWidgetOf(*text.GetFlyout());
        EXPECT_TRUE(window == nullptr || !window->isVisible());
    };
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    closeWith(escape);
    // A right press beside the list, over the button, as the toggle's second click.
    QWidget& shown = *DialogWidgetOf(palette);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(-20, 10), shown.mapToGlobal(QPointF(10, 10)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    closeWith(right);
    // Each time the button shows its flyout again, unchanged.
    ASSERT_TRUE(text.ShowFlyout(palette));
    QWidget* window = DialogWidgetOf(*text.GetFlyout());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(WidgetOf(text.GetFlyout()->GetList())->height(), 4 * CQN_VeskToolsExtrasList::kRowHeight);
    text.GetFlyout()->Dismiss();
    palette.Show(false);
    ProcessPendingEvents();
}

TEST_F(PaletteTest, AToolScaleGrowsTheButtonsAndThePalette)
{
    ASSERT_TRUE(EnsureInterface());
    GetDialogTemplates().Register(990610, &PaletteTemplate);
    ASSERT_TRUE(palette.CreateModelessWindow(990610, nullptr, 0));
    ASSERT_TRUE(palette.Show(true));
    ProcessPendingEvents();
    QWidget& window = *DialogWidgetOf(palette);
    QWidget& arrow = *WidgetOf(*palette.GetButton(0));
    QWidget& hand = *WidgetOf(*palette.GetButton(8));
    ASSERT_EQ(arrow.size(), QSize(28, 28));
    const int width = window.width();
    const int handTop = hand.mapTo(&window, QPoint(0, 0)).y();

    palette.SetScale(1.5);
    ProcessPendingEvents();
    for (const int group : CQN_VeskToolsUI::kGroups) {
        if (!CQN_VeskToolsUI::IsShown(group))
            continue;
        EXPECT_EQ(WidgetOf(*palette.GetButton(group))->size(), QSize(42, 42)) << group;
    }
    EXPECT_GE(window.width(), width + 14) << "the palette widens with its buttons";
    // Seventeen buttons, each 14 pixels taller: the last one lies lower by
    // the growth of the sixteen above it.
    EXPECT_GE(hand.mapTo(&window, QPoint(0, 0)).y(), handTop + 16 * 14);

    palette.Show(false);
    ProcessPendingEvents();
}

} // namespace
