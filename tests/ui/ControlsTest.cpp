// Lists, scroll bars and views, bars, tabs, steppers, labels, anchors, menus and message boxes.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidgetAction>

#include "UiTest.h"
#include "foundation/draw/DrawingContext.h"

#include <algorithm>
#include <cstdlib>
#include "ui/qt/QtSupport.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/core/Progress.h"

namespace {

// Drives dialog controls through an open window and checks what they store, report and paint. The
// fixture registers a template, creates a Panel from it and shows it before its tests run; Panel
// ties its control members to the numbered items and records the steps and selection changes it is
// told of. Input comes from direct calls on the controls, from CQN_DialogDriver, or from Qt mouse
// and key events sent to the widgets below. Where a test opens a real popup or message box, it
// queues its input first, because the opening call returns with the answer once the box or menu is
// closed.
enum Item : int { kList = 10, kView = 11, kTree = 12, kBar = 13, kPages = 14, kStep = 15, kLink = 16, kNote = 17, kLabel = 18, kContent = 19 };

// The window under test, which doubles as a recorder. The tests read its members directly, so a
// test can act on a control and then look here for what the dialog was told.
class Panel : public CQN_Dialog
{
public:
    static Layout Template()
    {
        // The ids given here are the ones OnInitDialog binds, so the two lists have to change
        // together. The tabs start without panes; the tab test adds its own.
        return Window("Panel", Column({
                                   DropDown(kList).Name("Choice"),
                                   ListView(kView).Columns({"Name", "Size"}),
                                   Tree(kTree),
                                   Row({Canvas(kContent, "content").MinSize(200, 100).Name("Content"), ScrollBar(kBar).Vertical()}),
                                   Tabs(kPages, {}),
                                   Stepper(kStep).Name("Step"),
                                   Link(kLink, "Help"),
                                   TextView(kNote),
                                   Label(kLabel, "x"),
                                   CloseButton(),
                               }));
    }
    // Ties the members to the items that the template created under the same ids. The canvas
    // kContent is left out, because the scroll tests attach their own Content object to it.
    bool OnInitDialog() override
    {
        Bind(drop, kList);
        Bind(view, kView);
        Bind(tree, kTree);
        Bind(bar, kBar);
        Bind(tabs, kPages);
        Bind(stepper, kStep);
        Bind(link, kLink);
        Bind(note, kNote);
        Bind(label, kLabel);
        return true;
    }
    // The answer decides where a step goes next: true keeps it in the dialog, false passes it on
    // to the stepper's own stepEvent.
    bool OnStepper(int itemId, int direction) override
    {
        steps.emplace_back(itemId, direction);
        return answerSteps;
    }
    // Notes selection changes by item id and lets other command codes go unrecorded. It answers
    // false in both cases, so recording a change does not claim it as handled.
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (info.code == CommandCode::SelectionChanged)
            selections.push_back(id);
        return false;
    }

    CQN_ControlDropList drop;
    CQN_ControlListView view;
    CQN_ControlTree tree;
    CQN_ControlScrollBar bar;
    CQN_ControlTab tabs;
    CQN_ControlStepper stepper;
    CQN_ControlStaticLink link;
    CQN_ControlTextViewBox note;
    CQN_ControlStaticText label;
    // Pairs of item id and direction in the order they arrived, such as {kStep, 1} for a step up
    // and {kStep, -1} for one down.
    std::vector<std::pair<int, int>> steps;
    std::vector<int> selections; ///< items that told of a selection change
    // What OnStepper answers. A test sets it to false to let steps through to stepEvent.
    bool answerSteps = true;
};

class ControlsTest : public UiTest
{
protected:
    // The template number has to be registered before a window can be created from it. A failed
    // ASSERT here makes GoogleTest skip the test body, so the tests may take an open panel for
    // granted.
    void SetUp() override
    {
        UiTest::SetUp();
        GetDialogTemplates().Register(990800, &Panel::Template);
        ASSERT_TRUE(panel.CreateModelessWindow(990800, nullptr, 0));
        panel.Show(true);
    }
    // GoogleTest builds a new fixture for each test, so the recorded steps and selections start
    // empty and no rows carry over from another test.
    Panel panel;
};

/// Content of a given size for scroll views.
class Content : public CQN_ControlScrollViewContent
{
public:
    // Hands back whatever the test has set. The unit is the view's choice: the height means rows
    // by default and pixels once pixelScroll is on.
    void GetContentSize(int& width, int& height) const override
    {
        width = contentWidth;
        height = contentHeight;
    }
    // Moves nothing and only notes the target, so the last entry is the position the content was
    // most recently told to show.
    void ScrollTo(int x, int y) override { scrolled.emplace_back(x, y); }
    int contentWidth = 0;
    int contentHeight = 0;
    std::vector<std::pair<int, int>> scrolled;
};

} // namespace

TEST_F(ControlsTest, DrawnDropListsPaintTheChosenRowAndKeepTheirTexts)
{
    CQN_ControlDropList& drop = panel.drop;
    drop.AddString(CQN_WideString(u"Solid"));
    drop.AddString(CQN_WideString(u"Dashed"));
    drop.SetCurSel(1);
    std::vector<int> painted;
    // The painter holds a reference to the painted list, which is why that list is declared first.
    // It fills the whole rectangle it is given and leaves the row's text undrawn.
    ASSERT_TRUE(drop.SetRowPainter(
        [&painted](CQN_DrawingContext& context, int index, const CQN_IntRect& rect, bool) {
            painted.push_back(index);
            context.FillRect({rect.left, rect.top, rect.right, rect.bottom}, 0x000000FF);
        },
        20));
    // TMPDIR is used where it is set, with /tmp as the fallback. The picture itself is not
    // examined: saving it makes the dialog paint, and that calls the painter.
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/drawn-list.png";
    ASSERT_TRUE(CQN_DialogDriver(panel).SavePicture(file));
    // The test looks for row 1 among the calls instead of comparing the whole list, so repeated
    // painting of the box does no harm.
    EXPECT_NE(std::find(painted.begin(), painted.end(), 1), painted.end()) << "the closed box shows the chosen row";
    CQN_WideString text;
    EXPECT_EQ(drop.GetCurSel(&text), 1);
    EXPECT_EQ(text.ToUtf8(), "Dashed") << "rows keep their texts";
    // Emptied so that an entry found after the second picture can only come from that picture.
    painted.clear();
    ASSERT_TRUE(drop.SetRowPainter({}, 0));
    ASSERT_TRUE(CQN_DialogDriver(panel).SavePicture(file));
    EXPECT_TRUE(painted.empty()) << "without a painter the texts show again";
}

TEST_F(ControlsTest, AFieldPainterDrawsTheClosedBoxAndTheRowPainterNotIt)
{
    CQN_ControlDropList& drop = panel.drop;
    drop.AddString(CQN_WideString(u"Solid"));
    drop.AddString(CQN_WideString(u"Dashed"));
    drop.SetCurSel(1);
    std::vector<int> rows, fields;
    // Makes a painter that appends the row index to the given list. The parameter is itself a
    // reference, so the returned lambda refers to the caller's vector and stays valid after this
    // helper returns.
    const auto recorder = [](std::vector<int>& into) {
        return [&into](CQN_DrawingContext&, int index, const CQN_IntRect&, bool) { into.push_back(index); };
    };
    // The third argument is a painter for the closed box. Given one, the box no longer falls to
    // the row painter as it does in the test above.
    ASSERT_TRUE(drop.SetRowPainter(recorder(rows), 20, recorder(fields)));
    const std::string file =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/drawn-field.png";
    ASSERT_TRUE(CQN_DialogDriver(panel).SavePicture(file));
    // This has to come before the count: with an empty list the next check would compare 0 with 0
    // and pass without a single call.
    ASSERT_FALSE(fields.empty()) << "the closed box is drawn by its own painter";
    EXPECT_EQ(std::count(fields.begin(), fields.end(), 1), std::ptrdiff_t(fields.size())) << "the chosen row";
    EXPECT_TRUE(rows.empty()) << "the list is closed: no row is drawn";
}

TEST_F(ControlsTest, DropListsAnswerLikeTheirRows)
{
    CQN_ControlDropList& drop = panel.drop;
    EXPECT_TRUE(drop.DeleteLast()) << "an empty list has nothing to delete";
    // Filled beforehand to show that GetCurSel leaves the text alone when nothing is selected and
    // it answers -1.
    CQN_WideString text(u"kept");
    EXPECT_EQ(drop.GetCurSel(&text), -1);
    EXPECT_EQ(text.ToUtf8(), "kept");
    // Adding answers the new row's index. Inserting at 0 pushes the others down, so the order
    // becomes "First" at 0, "Sharp" at 1 and the long row at 2.
    EXPECT_EQ(drop.AddString(CQN_WideString(u"Sharp")), 0);
    EXPECT_EQ(drop.AddString(CQN_WideString(std::string(300, 'w'))), 1);
    EXPECT_EQ(drop.InsertString(CQN_WideString(u"First"), 0), 0);
    EXPECT_EQ(drop.FindStringExact(CQN_WideString(u"Sharp")), 1);
    // The search respects case, so "sharp" does not match "Sharp" and gives -1.
    EXPECT_EQ(drop.FindStringExact(CQN_WideString(u"sharp")), -1);
    drop.SetCurSel(2);
    EXPECT_EQ(drop.GetCurSel(&text), 2);
    EXPECT_EQ(text.Length(), 300u) << "a long row arrives whole";
    // Deleting answers the number of rows left, here 3 - 1 = 2. An index beyond the rows, such as
    // 7, gives -1.
    EXPECT_EQ(drop.DeleteString(0), 2);
    EXPECT_EQ(drop.DeleteString(7), -1);
}

TEST_F(ControlsTest, ListViewsKeepItemsAndSelections)
{
    CQN_ControlListView& view = panel.view;
    for (int i = 0; i < 4; ++i) {
        CQN_ListViewItem item;
        // The mask names the fields that count in this item. The check flag is part of it for all
        // four rows, though only row 2 is checked.
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param | CQN_ListViewItem::Check;
        item.item = i;
        item.text = CQN_WideString("row " + std::to_string(i));
        item.param = 1000 + i;
        item.checked = i == 2;
        ASSERT_EQ(view.InsertItem(item), i);
    }
    EXPECT_EQ(view.GetFirstSelectedIndex(), -1);
    EXPECT_EQ(view.GetSelectedIndices(nullptr), 0);
    // Selected in the order 3, 1, so that the result {1, 3} shows the indices come back in row
    // order and not in the order of choosing.
    view.SelectItem(3, true);
    view.SelectItem(1, true);
    EXPECT_EQ(view.GetSelectedIndices(nullptr), 2) << "a null array gives the count only";
    std::vector<int> indices;
    view.GetSelectedIndices(&indices);
    EXPECT_EQ(indices, (std::vector<int>{1, 3}));
    CQN_ListViewItem read;
    // For reading, the mask says which fields GetItem should fill, and the item number says which
    // row to read.
    read.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param | CQN_ListViewItem::Check;
    read.item = 2;
    ASSERT_TRUE(view.GetItem(read));
    EXPECT_EQ(read.text.ToUtf8(), "row 2");
    EXPECT_EQ(read.param, 1002);
    EXPECT_TRUE(read.checked);
    // Starts at -2, which is neither a row nor the usual -1 for none, so an event that did not
    // fire stands out.
    long deleted = -2;
    view.deleteKeyEvent.Connect([&](long index) { deleted = index; });
    CQN_DialogDriver(panel).PressKey(kView, kKeyDelete);
    // Rows 1 and 3 are selected when the key arrives; the event carries the first of them.
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(view.DeleteAllItems());
    EXPECT_EQ(view.GetItemCount(), 0);
}

TEST_F(ControlsTest, ARowTheUserClicksReachesTheDialogAsASelectionChange)
{
    CQN_ControlListView& view = panel.view;
    for (int i = 0; i < 3; ++i) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        item.item = i;
        item.text = CQN_WideString("row " + std::to_string(i));
        ASSERT_EQ(view.InsertItem(item), i);
    }
    std::vector<int> fired;
    // Connected before the program selects row 0. The later expectation of {2} instead of {0, 2}
    // therefore also shows that a selection made from code stays silent here.
    view.selectionEvent.Connect([&](int index) { fired.push_back(index); });
    view.SelectItem(0, true);
    EXPECT_TRUE(panel.selections.empty()) << "the program's own choice is no command";
    CQN_DialogDriver driver(panel);
    ASSERT_TRUE(driver.ClickRow(kView, 2));
    // The click takes the selection from row 0 and gives it to row 2, yet the dialog hears of one
    // change and not two.
    EXPECT_EQ(panel.selections, (std::vector<int>{kView}));
    EXPECT_EQ(view.GetFirstSelectedIndex(), 2) << "a plain click chooses that row alone";
    EXPECT_EQ(view.GetSelectedIndices(nullptr), 1);
    EXPECT_EQ(fired, (std::vector<int>{2}));
    ASSERT_TRUE(driver.ClickRow(kView, 2));
    EXPECT_EQ(panel.selections.size(), 1u) << "the same row again changes nothing";
    // The rows are 0 to 2, so 3 lies just past the end and the driver reports that it could not
    // click.
    EXPECT_FALSE(driver.ClickRow(kView, 3)) << "no such row";
}

TEST_F(ControlsTest, TreesSortByWholeParameters)
{
    // Orders siblings by their parameters. Compare answers by comparison and not by difference: a
    // difference of 2^40 squeezed into an int would lose the part that matters.
    class Sorted : public CQN_ControlTree
    {
    public:
        int Compare(std::intptr_t a, std::intptr_t b, int) override { return a < b ? -1 : (a > b ? 1 : 0); }
    };
    // A second object on the item that panel.tree is already bound to, needed so that its own
    // Compare does the sorting.
    Sorted tree;
    ASSERT_TRUE(tree.AttachToDialogItem(kTree, panel));
    // Parameters that differ only above 32 bits sort apart.
    const std::intptr_t high = std::intptr_t{1} << 40;
    auto* root = tree.InsertItem(nullptr, CQN_WideString(u"root"), 0);
    // The parameters are 2^40 + 1, 1 and 2^41. Cut to 32 bits they would be 1, 1 and 0, which puts
    // "c" first and leaves "a" and "b" tied; at full width the order is a, b, c.
    tree.InsertItem(root, CQN_WideString(u"b"), high + 1);
    tree.InsertItem(root, CQN_WideString(u"a"), 1);
    tree.InsertItem(root, CQN_WideString(u"c"), 2 * high);
    // A null item starts at the top of the tree, and the recursion then reaches the children of
    // root.
    ASSERT_TRUE(tree.SortChildrenRecursive(nullptr));
    EXPECT_EQ(tree.GetItemText(tree.GetChild(root, 0)).ToUtf8(), "a");
    EXPECT_EQ(tree.GetItemText(tree.GetChild(root, 1)).ToUtf8(), "b");
    EXPECT_EQ(tree.GetItemParam(tree.GetChild(root, 2)), 2 * high);
    // Removes what lies below root and keeps root itself, which the next line still asks for its
    // child count.
    EXPECT_TRUE(tree.DeleteChildren(root));
    EXPECT_EQ(tree.GetChildCount(root), 0);
}

TEST_F(ControlsTest, ScrollBarsStepWithinTheirRange)
{
    CQN_ControlScrollBar& bar = panel.bar;
    bar.SetRangeMax(100);
    ASSERT_TRUE(bar.SetPosition(95));
    // A position beyond the range is refused, not cut to 100. The bar stays at 95, which the count
    // of steps below depends on.
    EXPECT_FALSE(bar.SetPosition(101)) << "outside the range";
    int events = 0;
    bar.positionEvent.Connect([&](long) { ++events; });
    // From 95 five steps reach 100. The sixth finds the bar at its end, moves nothing and fires no
    // event, hence 5 events for 6 calls.
    for (int i = 0; i < 6; ++i)
        bar.OnScroll(ScrollCode::LineDown);
    EXPECT_EQ(bar.GetPosition(), 100);
    EXPECT_EQ(events, 5);
    bar.SetPosition(0);
    bar.SetSize(16, 250);
    // A page is the bar's length divided by this number: 250 / 2 = 125. From 0 that would pass the
    // maximum of 100, so paging stops there, although SetPosition would refuse such a value.
    bar.pageDivisor = 2;
    bar.OnScroll(ScrollCode::PageDown);
    EXPECT_EQ(bar.GetPosition(), 100) << "a page of 125 is cut at the end of the range";
    // With room up to 1000 the same page now arrives in full, at 125.
    bar.SetRangeMax(1000);
    bar.SetPosition(0);
    bar.OnScroll(ScrollCode::PageDown);
    EXPECT_EQ(bar.GetPosition(), 125);
    // For a tracked thumb the second argument is the position to take, not a distance to add to
    // the current 125.
    bar.OnScroll(ScrollCode::ThumbTrack, 400);
    EXPECT_EQ(bar.GetPosition(), 400);
}

TEST_F(ControlsTest, ScrollViewsCountRowsOrPixels)
{
    Content content;
    ASSERT_TRUE(content.AttachToDialogItem(kContent, panel));
    content.SetSize(200, 100);
    CQN_ControlScrollView view;
    // Links the content to the view that scrolls it. The bars come separately: none across and the
    // panel's bar down, so the view has to cope with a null bar.
    content.SetHost(&view);
    view.SetBars(nullptr, &panel.bar);
    view.rowHeight = 30;
    content.contentWidth = 150;
    content.contentHeight = 12;
    // Both start at -1, a value the checks do not accept, so a range left unwritten would show.
    int maxX = -1;
    int maxY = -1;
    view.GetScrollRange(maxX, maxY);
    // The content is 150 wide in a space of 200. The spare 50 pixels give a range of 0, not a
    // negative one.
    EXPECT_EQ(maxX, 0);
    EXPECT_EQ(maxY, 10) << "100 pixels show 2 whole rows of 30";
    // From here the content height counts as pixels and rowHeight plays no part: 400 - 100 visible
    // pixels leave 300 to scroll.
    view.pixelScroll = true;
    content.contentHeight = 400;
    view.GetScrollRange(maxX, maxY);
    EXPECT_EQ(maxY, 300);

    view.UpdateScrollBars(0, 999);
    int x = 0;
    int y = 0;
    view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 300) << "positions beyond the range are clamped";
    // Shrinks the bar's range behind the view's back, so that the bar has to refuse 250 while the
    // view is asked to go there.
    panel.bar.SetRangeMax(10);
    view.SetScrollPosition(0, 250);
    view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 250) << "the stored position wins although the bar refused it";
    // The range is restored before stepping, so that the bar has room to move. The step has to
    // travel from the bar through the view to the content's ScrollTo.
    panel.bar.SetRangeMax(300);
    panel.bar.OnScroll(ScrollCode::LineDown);
    ASSERT_FALSE(content.scrolled.empty());
    // Compared with the bar instead of a fixed number, since what matters is that the content and
    // the bar agree.
    EXPECT_EQ(content.scrolled.back().second, panel.bar.GetPosition());
}

// What the user does to the bar itself: a click in its trough, its keys and
// the items of its own menu each move the bar and the content it scrolls.
TEST_F(ControlsTest, TheBarsTroughKeysAndMenuScrollItsContent)
{
    Content content;
    ASSERT_TRUE(content.AttachToDialogItem(kContent, panel));
    // Fixed sizes, so that the dialog's layout cannot stretch or shrink the two. The sums below
    // rest on exactly 240 pixels.
    ASSERT_TRUE(content.SetFixedSize(200, 240));
    ASSERT_TRUE(panel.bar.SetFixedSize(16, 240));
    // Lets the layout apply the fixed sizes before the view works out how many rows fit.
    ProcessPendingEvents();
    CQN_ControlScrollView view;
    content.SetHost(&view);
    view.SetBars(nullptr, &panel.bar);
    view.rowHeight = 30;
    content.contentHeight = 40; // rows
    view.UpdateScrollBars(0, 0);
    // 240 / 30 = 8 rows are in view, and 40 - 8 = 32 is the last row that can stand at the top.
    ASSERT_EQ(panel.bar.GetRangeMax(), 32) << "240 pixels show 8 rows of 30";
    // Real mouse and key events need the Qt widget below the control, so the test fetches it and
    // stops if the item is of another kind.
    auto* bar = WidgetAs<QScrollBar>(panel.bar);
    ASSERT_NE(bar, nullptr);
    // The row the content was last told to show, or -1 while it has heard nothing. It is read
    // beside the bar's position to prove that both moved.
    const auto shown = [&] { return content.scrolled.empty() ? -1 : content.scrolled.back().second; };

    // Below the thumb and above the arrow at the bottom.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 200));
    // Released straight away, because Qt repeats the page step while the button is held in the
    // trough.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 200));
    EXPECT_EQ(panel.bar.GetPosition(), 8) << "a page is the 8 rows in view, not 240";
    EXPECT_EQ(shown(), 8);

    // End and Home go to the limits of the range, 32 and 0, wherever the bar stood before.
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(panel.bar.GetPosition(), 32);
    EXPECT_EQ(shown(), 32);
    QTest::keyClick(bar, Qt::Key_Home);
    EXPECT_EQ(panel.bar.GetPosition(), 0);
    EXPECT_EQ(shown(), 0);

    // Opens the bar's menu at y and clicks the item of that text.
    const auto choose = [&](const char* text, int y) {
        bool found = false;
        // Queued before the menu opens. The bar's context menu runs its own event loop inside
        // sendEvent, so code placed after that call would wait for the menu to close.
        PostToInterfaceThread([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromLatin1(text)) {
                    found = true;
                    // The click goes to the menu's window at the middle of the item, the same way
                    // a user's click would arrive, instead of triggering the action directly.
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      menu->actionGeometry(action).center());
                    break;
                }
            // Closes a menu that is still open, for instance when no item had the text. Otherwise
            // sendEvent would not return and the test would hang.
            if (QApplication::activePopupWidget() != nullptr)
                QApplication::activePopupWidget()->close();
        });
        // The event carries the point twice: within the bar, which "Scroll here" goes by, and on
        // the screen, where the menu opens.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(8, y), bar->mapToGlobal(QPoint(8, y)));
        QApplication::sendEvent(bar, &event);
        ProcessPendingEvents();
        EXPECT_TRUE(found) << text;
    };
    choose("Bottom", 120);
    EXPECT_EQ(panel.bar.GetPosition(), 32);
    EXPECT_EQ(shown(), 32);
    choose("Top", 120);
    EXPECT_EQ(panel.bar.GetPosition(), 0);
    EXPECT_EQ(shown(), 0);
    choose("Scroll here", 120);
    // Half-way down a bar of 240 is about 16 in a range of 32. The limits 8 and 24 leave room for
    // the arrows and the thumb, whose sizes depend on the style.
    EXPECT_GT(panel.bar.GetPosition(), 8) << "half-way down the bar";
    EXPECT_LT(panel.bar.GetPosition(), 24);
    EXPECT_EQ(shown(), panel.bar.GetPosition());
}

TEST_F(ControlsTest, TabsShowTheChosenPane)
{
    CQN_Dialog pages[3];
    // The pages get their windows before they are added, since the tab control shows and hides
    // those windows.
    for (CQN_Dialog& page : pages)
        ASSERT_TRUE(page.CreateModeless(kPleaseWaitTemplate, 0));
    int events = 0;
    panel.tabs.tabEvent.Connect([&](CQN_ControlTab&) { ++events; });
    panel.tabs.AddTab(pages[0], CQN_WideString(u"One"));
    panel.tabs.AddTab(pages[1], CQN_WideString(u"Two"));
    panel.tabs.AddTab(pages[2], CQN_WideString(u"Three"));
    EXPECT_EQ(panel.tabs.GetCurSel(), 0) << "adding selects the first tab";
    EXPECT_TRUE(pages[0].IsVisible());
    EXPECT_FALSE(pages[1].IsVisible());
    // Adding tabs may already have fired the event, so the check counts from here and not from
    // zero.
    const int before = events;
    panel.tabs.SelectTab(0);
    EXPECT_EQ(events, before + 1) << "the event fires also for the current tab";
    // When the caption's string id has no text, the call answers -1 in place of a tab index.
    EXPECT_EQ(panel.tabs.AddDialogTabFromStringId(pages[0], 987654321), -1);
    panel.tabs.SelectTab(2);
    EXPECT_TRUE(pages[2].IsVisible());
    EXPECT_FALSE(pages[0].IsVisible());

    // A click on a tab takes the focus, so the keys go on from there: an
    // arrow to the next tab, Ctrl+Tab to the one after it.
    auto* tabs = WidgetAs<QTabWidget>(panel.tabs);
    ASSERT_NE(tabs, nullptr);
    QWidget* window = tabs->window();
    // The window is shown before the click so that its tab bar can take the keyboard focus.
    window->show();
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(panel.tabs.GetCurSel(), 0);
    // The keys below go to whichever widget has the focus, so the test stops here if the click did
    // not give it to the tab bar.
    ASSERT_EQ(window->focusWidget(), bar);
    QTest::keyClick(window->focusWidget(), Qt::Key_Right);
    EXPECT_EQ(panel.tabs.GetCurSel(), 1);
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(panel.tabs.GetCurSel(), 2);
    EXPECT_TRUE(pages[2].IsVisible());
}

TEST_F(ControlsTest, SteppersReportUpAndDown)
{
    panel.stepper.Step(+1);
    panel.stepper.Step(-1);
    // While the dialog answers true, both steps are recorded with the item's id and their sign.
    EXPECT_EQ(panel.steps, (std::vector<std::pair<int, int>>{{kStep, 1}, {kStep, -1}}));
    panel.answerSteps = false;
    int events = 0;
    panel.stepper.stepEvent.Connect([&](CQN_ControlStepper* s) {
        ++events;
        // Read inside the handler: the direction has to be stored before the event fires.
        EXPECT_EQ(s->GetLastDirection(), -1);
    });
    panel.stepper.Step(-1);
    EXPECT_EQ(events, 1) << "a step the dialog leaves reaches the event";
}

TEST_F(ControlsTest, SplitBarsShowTheirCursorAndDrag)
{
    // Records the x of each drag call, so the test can tell a drag from mere movement over the
    // bar.
    class Bar : public CQN_ControlSplitBar
    {
    public:
        void OnDrag(int x, int, unsigned) override { drags.push_back(x); }
        std::vector<int> drags;
    };
    Bar first;
    Bar second;
    ASSERT_TRUE(first.CreateBar({0, 0, 6, 100}, panel));
    ASSERT_TRUE(second.CreateBar({10, 0, 16, 100}, panel));
    // Bars made from code get consecutive ids above 10000, well away from the template's items 10
    // to 19.
    EXPECT_EQ(second.GetItemId(), first.GetItemId() + 1);
    EXPECT_GT(first.GetItemId(), 10000);
    // Movement without a press changes the cursor but is no drag, so the 2 does not appear in the
    // list checked at the end.
    first.OnMouseMove(2, 2, 0);
    EXPECT_TRUE(first.ShowsSizingCursor());
    first.OnMouseLeave();
    EXPECT_FALSE(first.ShowsSizingCursor());
    // A drag lasts from press to release. The move to 20 falls inside it and is recorded; the move
    // to 30 comes after the release and is not.
    first.OnPress(3, 40);
    first.OnMouseMove(20, 40, 0);
    first.OnRelease();
    first.OnMouseMove(30, 40, 0);
    EXPECT_EQ(first.drags, std::vector<int>{20});
}

// A split bar stands raised: on a light theme light grey and white lines on
// its near edge, dark and mid grey on its far one; a dark theme gives the
// same relief in its own shades.
TEST_F(ControlsTest, SplitBarsAreDrawnRaised)
{
    // The argument sets the direction: 1 makes a bar that is dragged left and right, 0 one dragged
    // up and down. Their rectangles are 6 pixels thick along that direction.
    CQN_ControlSplitBar across(1), stacked(0);
    ASSERT_TRUE(across.CreateBar({0, 0, 6, 40}, panel));
    ASSERT_TRUE(stacked.CreateBar({0, 50, 40, 56}, panel));
    // Reads the six pixels across the bar's thickness at 20, half-way along its length of 40. The
    // mask drops the alpha byte, so the values compare as plain RGB.
    const auto columnColours = [](CQN_ControlSplitBar& bar, bool alongX) {
        const QImage image = WidgetOf(bar)->grab().toImage();
        std::vector<QRgb> colours;
        for (int i = 0; i < 6; ++i)
            colours.push_back(image.pixel(alongX ? i : 20, alongX ? 20 : i) & 0xFFFFFF);
        return colours;
    };
    // Sets the palette on the two bars alone, so the application's palette and the other widgets
    // keep their colours.
    const auto theme = [&across, &stacked](const QPalette& palette) {
        WidgetOf(across)->setPalette(palette);
        WidgetOf(stacked)->setPalette(palette);
    };
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    theme(light);
    // Listed from the near edge to the far one. The two pixels in the middle are the window colour
    // itself.
    const std::vector<QRgb> relief{0xE3E3E3, 0xFFFFFF, 0xF0F0F0, 0xF0F0F0, 0xA0A0A0, 0x696969};
    EXPECT_EQ(columnColours(across, true), relief) << "left to right";
    EXPECT_EQ(columnColours(stacked, false), relief) << "top to bottom";

    // On a dark window (0x30) the near lines lie 12 and 25 per cent of the
    // way to white, the far ones 60 and 35 per cent of the way to black.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    theme(dark);
    // Worked from 0x30 = 48: 48 + 0.12 * 207 is about 73 (0x49) and 48 + 0.25 * 207 about 100
    // (0x64). On the far side 48 * 0.65 is about 31 (0x1F), then 48 * 0.40 about 19 (0x13) at the
    // outer edge.
    EXPECT_EQ(columnColours(across, true),
              (std::vector<QRgb>{0x494949, 0x646464, 0x303030, 0x303030, 0x1F1F1F, 0x131313}));
}

// A tooltip object gives controls their texts and takes back exactly those
// it gave: a text the control had of its own comes back.
TEST_F(ControlsTest, ATooltipGivesTextsAndItsDestroyTakesThemBack)
{
    const auto tipOf = [this](int item) { return CQN_DialogDriver(panel).Tooltip(item).ToUtf8(); };
    CQN_ToolTip tips;
    EXPECT_FALSE(tips.AddTool(panel.label, CQN_WideString(u"early"))) << "nothing before Create";
    CQN_Dialog windowless;
    // A dialog without a window cannot carry tooltips, so Create refuses and the object stays
    // unused until the next call succeeds.
    EXPECT_FALSE(tips.Create(windowless));
    ASSERT_TRUE(tips.Create(panel));
    // The link and the stepper have texts of their own before the tooltip object touches them; the
    // label has none. Destroy has to restore both situations.
    ASSERT_TRUE(panel.link.SetTooltip(CQN_WideString(u"Opens the help")));
    ASSERT_TRUE(panel.stepper.SetTooltip(CQN_WideString(u"Steps")));
    ASSERT_TRUE(tips.AddTool(panel.label, CQN_WideString(u"One")));
    // The object must still remember the state before "One". If it took "One" for the label's own
    // text, Destroy would bring that back instead of the empty text.
    ASSERT_TRUE(tips.AddTool(panel.label, CQN_WideString(u"Two")));
    ASSERT_TRUE(tips.AddTool(panel.link, CQN_WideString(u"Three")));
    ASSERT_TRUE(tips.AddToolFromStringId(panel.stepper, 987654321));
    EXPECT_EQ(tipOf(kLabel), "Two") << "a second text replaces the first";
    EXPECT_EQ(tipOf(kLink), "Three");
    EXPECT_EQ(tipOf(kStep), "") << "an id without text gives an empty text";
    tips.Destroy();
    EXPECT_EQ(tipOf(kLabel), "");
    EXPECT_EQ(tipOf(kLink), "Opens the help") << "the control's own text comes back";
    EXPECT_EQ(tipOf(kStep), "Steps");
    // After Destroy the object is as it was before Create: it takes no tools and leaves the label
    // alone.
    EXPECT_FALSE(tips.AddTool(panel.label, CQN_WideString(u"late")));
    EXPECT_EQ(tipOf(kLabel), "");
}

TEST_F(ControlsTest, LinksAndLabels)
{
    int clicks = 0;
    panel.link.linkEvent.Connect([&](CQN_ControlStaticLink*) { ++clicks; });
    panel.link.OnClick();
    // The event fires even without a target, so a link can serve as a plain button.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.empty()) << "a link without a target opens nothing";
    panel.link.SetTarget(CQN_WideString(u"https://example.invalid/help"));
    panel.link.OnClick();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/help"});
    CQN_WideString text;
    ASSERT_TRUE(panel.label.GetTextString(text));
    EXPECT_EQ(text.ToUtf8(), "x");
    panel.label.SetNumber(-42);
    EXPECT_EQ(CQN_DialogDriver(panel).Text(kLabel).ToUtf8(), "-42");
    // Written with exactly three decimals, padded with zeros: 2.5 becomes "2.500".
    panel.label.SetDecimal3(2.5);
    EXPECT_EQ(CQN_DialogDriver(panel).Text(kLabel).ToUtf8(), "2.500");
    const std::string notes(5000, 'n');
    panel.note.SetTextView(CQN_WideString(notes));
    panel.note.GetTextView(text);
    EXPECT_EQ(text.Length(), 5000u) << "notes arrive whole";
}

namespace {

/// The width in pixels of what a label shows: the columns that differ from
/// its background (its top right pixel).
int InkWidth(QWidget* label)
{
    const QImage image = label->grab().toImage();
    // The corner is taken as background because the labels measured here have their text at the
    // left, so ink in the top right pixel would turn the measurement round.
    const QRgb background = image.pixel(image.width() - 1, 0);
    // The start values are crossed over on purpose. If no pixel differs, right stays below left
    // and the answer is 0.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Both end columns count, hence the 1: ink from column 3 to column 7 is 5 wide.
    return right < left ? 0 : right - left + 1;
}

// A window whose texts open a tag and leave it unclosed, in the three ways a template can set a
// label: a label item, a form caption and a link.
class NamesWindow : public CQN_Dialog
{
public:
    enum Item : int { kName = 20, kField = 21, kNameLink = 22 };
    static Layout Template()
    {
        return Window("Names", Column({
                                   Label(kName, "<b>x.svg"),
                                   Form({{"<i>Layer:", Edit(kField)}}),
                                   Link(kNameLink, "<b>Help"),
                               }));
    }
    bool OnInitDialog() override
    {
        Bind(name, kName);
        Bind(link, kNameLink);
        return true;
    }
    CQN_ControlStaticText name;
    CQN_ControlStaticLink link;
};

} // namespace

TEST_F(ControlsTest, LabelsShowTheirTextAsWritten)
{
    // Names of files, layers and fonts may hold markup; a label shows the
    // brackets rather than bold or italic text.
    GetDialogTemplates().Register(990803, &NamesWindow::Template);
    NamesWindow window;
    ASSERT_TRUE(window.CreateModelessWindow(990803, nullptr, 0));
    window.Show(true);
    CQN_ControlStaticText made;
    // A label made from code instead of from a template, the fourth way a text reaches the screen.
    ASSERT_TRUE(made.Create(window, 501, {10, 200, 210, 230}, CQN_WideString(u"<i>Cards")));
    ASSERT_TRUE(panel.label.SetText(CQN_WideString(u"<b>x.svg")));
    QLabel* formLabel = nullptr;
    // The form caption has no item id, so it can be found only by its text among the dialog's
    // labels.
    for (QLabel* label : DialogWidgetOf(window)->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("<i>Layer:"))
            formLabel = label;
    ASSERT_NE(formLabel, nullptr);
    // Lets the layout settle before the labels are grabbed and measured.
    QApplication::processEvents();

    struct Case
    {
        // Names the case in failure messages, since five different labels share the same checks.
        const char* road;
        QWidget* widget;
        QString shown;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"template label", WidgetOf(window.name), "<b>x.svg"},
             {"form caption", formLabel, "<i>Layer:"},
             {"created label", WidgetOf(made), "<i>Cards"},
             {"label given a text", WidgetOf(panel.label), "<b>x.svg"},
             {"link", WidgetOf(window.link), "<b>Help"},
         }) {
        ASSERT_NE(c.widget, nullptr) << c.road;
        // The width of the text with its brackets. Read as markup, "<b>x.svg" would show as
        // "x.svg" and come out narrower by the three characters of the tag.
        const int expected = QFontMetrics(c.widget->font()).boundingRect(c.shown).width();
        // A few pixels of tolerance, because soft glyph edges and side spacing can make the
        // painted width differ from the measured one.
        EXPECT_NEAR(InkWidth(c.widget), expected, 3) << c.road;
    }
    CQN_WideString text;
    ASSERT_TRUE(panel.label.GetTextString(text));
    EXPECT_EQ(text.ToUtf8(), "<b>x.svg");
}

TEST(AnchorLayoutRule, ItemsFollowTheWindowsChange)
{
    CQN_AnchorLayoutItem item;
    item.x = 10;
    item.y = 20;
    item.width = 100;
    item.height = 30;
    item.moveX = true;
    // The item starts at {10, 20, 110, 50}. Moving by 40 shifts both sides: 10 + 40 = 50 and 110 +
    // 40 = 150.
    EXPECT_EQ(CQN_AnchorLayout::PlaceItem(item, 40, 0), (CQN_IntRect{50, 20, 150, 50}));
    item.moveX = false;
    item.growX = true;
    // Growing keeps the left side at 10 and adds 40 to the width, so the right side is again 150.
    EXPECT_EQ(CQN_AnchorLayout::PlaceItem(item, 40, 0), (CQN_IntRect{10, 20, 150, 50}));
    item.moveX = true;
    item.scaled = true;
    item.factorX = 0.5;
    // The factor applies to the change: 40 * 0.5 = 20. The left side moves to 30 and the width
    // grows to 120, which puts the right side at 150.
    EXPECT_EQ(CQN_AnchorLayout::PlaceItem(item, 40, 0), (CQN_IntRect{30, 20, 150, 50})) << "scaled by 0.5, moved and grown";
    item.scaled = false;
    // Move and grow are still set. Placement is worked out from the stored start and not from the
    // last result, so a change of 0 gives the starting rectangle.
    EXPECT_EQ(CQN_AnchorLayout::PlaceItem(item, 0, 0), (CQN_IntRect{10, 20, 110, 50})) << "no change puts it back";
}

namespace {

/// A window whose parts are placed from code: its size change since the
/// parts were anchored reaches the layout, raised to 0 where it shrank.
class AnchoredWindow : public CQN_Dialog
{
public:
    static Layout Template() { return Window("Anchored", Column({Stretch()})).Resizable(); }
    bool OnSize(int width, int height) override
    {
        // A base of 0 means that nothing is anchored yet. Size messages from creating and first
        // showing the window then leave the layout alone.
        if (baseWidth > 0)
            layout.ApplyDelta(std::max(0, width - baseWidth), std::max(0, height - baseHeight));
        return false;
    }
    CQN_AnchorLayout layout;
    // The window's size when its parts were anchored. The test fills these in after placing the
    // parts.
    int baseWidth = 0, baseHeight = 0;
};

// A pane to sit inside another window: its template is a bare column with no Window around it.
class EmbeddedPane : public CQN_Dialog
{
public:
    static Layout Template() { return Column({Stretch()}).Resizable(); }
};

} // namespace

TEST_F(ControlsTest, AnchoredPartsFollowTheWindowAndEmbeddedPanesOutliveTheLayout)
{
    GetDialogTemplates().Register(990801, &AnchoredWindow::Template);
    GetDialogTemplates().Register(990802, &EmbeddedPane::Template);
    AnchoredWindow window;
    ASSERT_TRUE(window.CreateModelessWindow(990801, nullptr, 0));
    window.Show(true);
    QWidget* frame = DialogWidgetOf(window);
    frame->resize(300, 200);
    CQN_ControlStaticText label;
    ASSERT_TRUE(label.Create(window, 501, {10, 20, 110, 50}, CQN_WideString(u"Name")));
    EmbeddedPane pane;
    const CQN_IntRect paneAt{200, 10, 280, 90};
    // The pane needs its own window before it can be attached, and the && keeps that order.
    ASSERT_TRUE(pane.CreateModeless(990802, 0) && window.AttachChildWindow(pane, &paneAt));
    EmbeddedPane noWindow;

    // Taken after the resize to 300 by 200 and before anything is added, so later changes are
    // measured from the positions the parts have now.
    window.baseWidth = frame->width();
    window.baseHeight = frame->height();
    ASSERT_EQ(window.baseWidth, 300);
    // The four flags are move across, move down, grow across and grow down. The label only widens;
    // the pane moves both ways and keeps its size.
    window.layout.AddControl(label, false, false, true, false);
    ASSERT_TRUE(window.layout.AddWindow(pane, true, true, false, false));
    EXPECT_FALSE(window.layout.AddWindow(noWindow, true, true, false, false));
    ASSERT_EQ(window.layout.Items().size(), 2u);
    // A control that is added stays the caller's. For a whole window the layout makes a wrapper of
    // its own and owns that.
    EXPECT_FALSE(window.layout.Items()[0]->OwnsControl());
    EXPECT_TRUE(window.layout.Items()[1]->OwnsControl());

    const auto placed = [](CQN_Control& control) {
        CQN_IntRect r;
        control.GetRectInParent(r);
        return r;
    };
    const auto paneRect = [&pane] { return FromQRect(DialogWidgetOf(pane)->geometry()); };
    // 40 wider, 30 lower (counted as 0): the label widens by 40, the pane moves right by 40.
    frame->resize(340, 170);
    EXPECT_EQ(placed(label), (CQN_IntRect{10, 20, 150, 50}));
    EXPECT_EQ(paneRect(), (CQN_IntRect{240, 10, 320, 90}));
    // 60 wider and 30 taller than at the start.
    frame->resize(360, 230);
    EXPECT_EQ(placed(label), (CQN_IntRect{10, 20, 170, 50}));
    // Counted from the start and not from the last size: 200 + 60 = 260 and 10 + 30 = 40. Going by
    // the last step, from 340 by 170, would give different numbers.
    EXPECT_EQ(paneRect(), (CQN_IntRect{260, 40, 340, 120}));

    window.layout.Clear();
    // Qt may put off deleting objects. Running the pending events makes sure that a deletion which
    // took the pane's window along would show in the checks below.
    ProcessPendingEvents();
    EXPECT_TRUE(window.layout.Items().empty());
    ASSERT_NE(DialogWidgetOf(pane), nullptr) << "the pane's window outlives its wrapper";
    EXPECT_TRUE(pane.HasWindow());
    // OnSize still passes the change on, now 100 by 60, but the layout has no items left to place.
    frame->resize(400, 260);
    EXPECT_EQ(paneRect(), (CQN_IntRect{260, 40, 340, 120})) << "nothing anchors it any more";
    EXPECT_EQ(placed(label), (CQN_IntRect{10, 20, 170, 50}));
}

TEST_F(ControlsTest, MenusAnswerByIdAndPosition)
{
    CQN_Menu menu;
    EXPECT_FALSE(menu.AppendTextItem(1, CQN_WideString(u"x"))) << "no menu yet";
    GetMenuTemplates().Register(990900, [] {
        return std::vector<CQN_MenuItemSpec>{SubMenu("Edit", {MenuItem(57634, "Copy\tCtrl+C"), MenuSeparator(), MenuItem(57637, "Paste")})};
    });
    ASSERT_TRUE(menu.LoadFromResource(990900));
    CQN_Menu* edit = menu.GetSubMenu(0);
    ASSERT_NE(edit, nullptr);
    // Filled beforehand, so that an empty text proves the call wrote to it.
    CQN_WideString text(u"x");
    ASSERT_TRUE(edit->GetItemText(text, 1));
    EXPECT_TRUE(text.IsEmpty()) << "a separator has no text";
    EXPECT_FALSE(edit->GetItemText(text, 5));
    // Called on the outer menu, yet the item sits in its submenu: a search by id goes down into
    // submenus. The false says the number is an id and not a position.
    EXPECT_TRUE(menu.CheckItem(57637, false, true));
    EXPECT_TRUE(edit->GetItem(2)->checked);
    EXPECT_FALSE(menu.CheckItem(1, false, true));

    std::vector<unsigned long> fired;
    // Stands in for the user. It answers 0 only for a menu of three items, counting the separator,
    // so the 0 below also proves that the Edit submenu was shown and not the outer menu with its
    // single entry.
    SetPopupMenuResponder([](const CQN_Menu& shown) { return shown.GetItemCount() == 3 ? 0UL : 99UL; });
    EXPECT_EQ(menu.TrackPopup(10, 10, &panel, [&](unsigned long command) { fired.push_back(command); }), 0UL);
    EXPECT_EQ(fired, std::vector<unsigned long>{0}) << "dismissed: the event fires with 0";
    SetPopupMenuResponder([](const CQN_Menu&) { return 57634UL; });
    EXPECT_EQ(menu.TrackPopup(10, 10, &panel), 57634UL);

    CQN_IntRect label;
    CQN_IntRect shortcut;
    // In an item 300 wide the label starts 40 in from the left, and the shortcut ends 10 before
    // the right edge.
    CQN_Menu::MENU_ITEM_DRAW::LayoutText({0, 0, 300, 24}, label, shortcut);
    EXPECT_EQ(label.left, 40);
    EXPECT_EQ(shortcut.right, 290);
}

namespace {

/// A drawn item that notes whether it was last drawn highlighted.
class NotedItem : public CQN_Menu::MENU_ITEM_DRAW
{
public:
    NotedItem(std::vector<int>& drawnSelected, int index)
        : MENU_ITEM_DRAW(CQN_WideString(u"Swatch")), drawnSelected_(drawnSelected), index_(index)
    {
    }
    void Draw(CQN_DrawingContext& context, const CQN_IntRect& item, bool selected, bool disabled) override
    {
        // Notes the state first and then leaves the painting to the base class, so the item looks
        // as it would without the recording.
        drawnSelected_[index_] = selected ? 1 : 0;
        MENU_ITEM_DRAW::Draw(context, item, selected, disabled);
    }

private:
    // Shared by the items of one menu, each writing to its own index. The vector therefore has to
    // outlive them and be large enough for the highest index.
    std::vector<int>& drawnSelected_;
    int index_;
};

/// Draws every drawn item of the menu now and answers which were highlighted.
std::vector<int> Highlighted(QMenu& menu, std::vector<int>& drawnSelected)
{
    // Set to -1 first, so that an item that was not drawn differs from one drawn plain, which
    // gives 0.
    std::fill(drawnSelected.begin(), drawnSelected.end(), -1);
    for (QAction* action : menu.actions())
        if (auto* drawn = qobject_cast<QWidgetAction*>(action))
            (void)drawn->defaultWidget()->grab();
    return drawnSelected;
}

} // namespace

// Drawn items (the colour swatches of the fill and stroke menus) sit in a
// submenu as the side bar builds them; the pointer and the keys reach them
// through the open menu itself.
TEST_F(ControlsTest, DrawnMenuItemsAreHighlightedWhenCurrentAndChosenByAClick)
{
    // Declared before the menu, so it is destroyed after the items that hold a reference to it.
    std::vector<int> drawnSelected(3, -1);
    CQN_Menu menu;
    ASSERT_TRUE(menu.CreateSampleMenu());
    CQN_Menu* shown = menu.AppendSubmenu(CQN_WideString(u"Fill"));
    ASSERT_NE(shown, nullptr);
    CQN_Menu* colours = shown->AppendSubmenu(CQN_WideString(u"Basic Colors"));
    ASSERT_NE(colours, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(colours->AppendDrawnItem(1000 + i, std::make_unique<NotedItem>(drawnSelected, i)));

    SetPopupMenuResponder({});
    std::vector<std::vector<int>> seen;
    bool openAfterClick = true;
    PostToInterfaceThread([&] {
        QWidget* top = QApplication::activePopupWidget();
        ASSERT_NE(top, nullptr);
        // With no widget named, QTest sends the key to the open popup. Down makes the submenu's
        // entry current, and Right opens it.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Right);
        auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If Right opened nothing, the active popup is still the top one. The block is then
        // skipped, and the checks on seen and openAfterClick fail in place of a crash.
        if (sub != nullptr && sub != top) {
            seen.push_back(Highlighted(*sub, drawnSelected)); // the keys opened it on the first swatch
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
            seen.push_back(Highlighted(*sub, drawnSelected));
            const QPoint third = sub->actionGeometry(sub->actions().at(2)).center();
            // Moving the pointer without a click has to take the highlight over from the row the
            // keys had reached.
            QTest::mouseMove(sub->windowHandle(), third);
            seen.push_back(Highlighted(*sub, drawnSelected));
            QTest::mouseClick(sub->windowHandle(), Qt::LeftButton, Qt::NoModifier, third);
            openAfterClick = QApplication::activePopupWidget() != nullptr;
        }
        // TrackPopupAt returns once the menus are closed, so leftovers are closed here. The limit
        // of 5 keeps a popup that will not close from holding the loop for ever.
        for (int guard = 0; guard < 5 && QApplication::activePopupWidget() != nullptr; ++guard)
            QApplication::activePopupWidget()->close();
    });
    EXPECT_EQ(menu.TrackPopupAt(10, 10, true, &panel), 1002UL) << "the clicked swatch is chosen";
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}))
        << "one highlighted item, the current one";
    EXPECT_FALSE(openAfterClick) << "the click closes the menus";
}

TEST_F(ControlsTest, MessageBoxesDeliverTheAnswer)
{
    boxAnswer = 7;
    MessageBoxRequest request;
    int target = 0;
    void* fired = nullptr;
    InitMessageBoxRequest(request, &panel, MessageBoxStyle::IconWarning | MessageBoxStyle::YesNo,
                          [&](void* value) { fired = value; }, &target);
    request.customNo = true;
    request.noCaption = CQN_WideString(u"Keep");
    const std::string longText(600, 'L');
    ASSERT_TRUE(ShowMessageBoxFormatted(request, CQN_WideString(u"Vardeno"), CQN_WideString(u"%s!"), longText));
    ASSERT_EQ(boxes.size(), 1u);
    // The 600 letters and the exclamation mark from the format make 601.
    EXPECT_EQ(boxes[0].text.Length(), 601u) << "a long message is shown whole";
    EXPECT_EQ(boxes[0].noCaption.ToUtf8(), "Keep");
    EXPECT_EQ(target, 7);
    // The handler receives a pointer to the target, so it can read the answer there.
    EXPECT_EQ(fired, &target) << "with a target the event gets its address";
    EXPECT_TRUE(ShowErrorBoxFormatted(&panel, CQN_WideString(u"Error"), CQN_WideString(u"Code %d"), 12));
    EXPECT_EQ(boxes.back().text.ToUtf8(), "Code 12");
    // The mask takes the icon out of the style, so the check does not depend on the other flags.
    EXPECT_EQ(boxes.back().style & MessageBoxStyle::IconMask, MessageBoxStyle::IconError);
}

TEST_F(ControlsTest, TheRealBoxMakesItsSecondButtonTheDefault)
{
    // Without a responder the request opens a real QMessageBox, and the answer has to come from a
    // click.
    SetMessageBoxResponder({});
    QString defaultText;
    PostToInterfaceThread([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->defaultButton(), nullptr);
        defaultText = box->defaultButton()->text();
        // Clicking closes the box, which lets ShowMessageBox return. The caption is read first,
        // while the box still exists.
        box->defaultButton()->click();
    });
    MessageBoxRequest request;
    int answer = 0;
    InitMessageBoxRequest(request, &panel, MessageBoxStyle::IconWarning | MessageBoxStyle::YesNo, {}, &answer);
    request.customNo = true;
    request.noCaption = CQN_WideString(u"Keep");
    ASSERT_TRUE(ShowMessageBox(request, CQN_WideString(u"Vardeno"), CQN_WideString(u"Replace the file?")));
    EXPECT_EQ(defaultText, QStringLiteral("Keep"));
    // The custom caption changes what the button says, not what it answers: "Keep" still gives 7
    // for No.
    EXPECT_EQ(answer, 7);
}

TEST_F(ControlsTest, TheRealBoxShowsAUsersNameAsItIsTyped)
{
    // A page named with markup in it: Qt would take the text for rich text
    // and show "<b>" as bold instead of the name.
    SetMessageBoxResponder({});
    const QString expected = QStringLiteral("Delete the page \"A \"q\" & <b> \u00e9\"?");
    QString shown;
    // Starts at a value other than PlainText, so the last check cannot pass if the label was not
    // reached.
    Qt::TextFormat format = Qt::AutoText;
    PostToInterfaceThread([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The name that Qt itself gives to the label holding a message box's text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        box->defaultButton()->click();
    });
    MessageBoxRequest request;
    int answer = 0;
    InitMessageBoxRequest(request, &panel, MessageBoxStyle::IconWarning | MessageBoxStyle::YesNo, {},
                          &answer);
    ASSERT_TRUE(ShowMessageBox(request, CQN_WideString(u"Delete Page"),
                               CQN_WideString(u"Delete the page \"A \"q\" & <b> \u00e9\"?")));
    EXPECT_EQ(shown, expected);
    // Needed beside the text check: a QLabel returns its text as it was set in either format, so
    // the text alone would not reveal that it was drawn as markup.
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(ControlsTest, EnterGivesTheNamedDefaultAndEscapeCancels)
{
    SetMessageBoxResponder({});
    struct Case
    {
        std::uint32_t style;
        int key;
        int expected;
    };
    using namespace MessageBoxStyle;
    // The answers are 1 for OK, 2 for Cancel, 6 for Yes and 7 for No. Escape takes Cancel where
    // there is one; with Yes and No alone it gives No, and with a single OK it gives OK.
    for (const auto& [style, key, expected] : std::initializer_list<Case>{
             {YesNoCancel, Qt::Key_Return, 7},                  // the framework's default: the second
             {YesNoCancel | DefaultButton1, Qt::Key_Return, 6}, // a question that keeps the work
             {YesNoCancel | DefaultButton1, Qt::Key_Escape, 2},
             {YesNoCancel | DefaultButton3, Qt::Key_Return, 2},
             {YesNo | DefaultButton1, Qt::Key_Escape, 7},
             {Ok, Qt::Key_Escape, 1},
         }) {
        // The key is copied into the lambda under its own name, because a structured binding
        // cannot be captured directly before C++20.
        PostToInterfaceThread([key = key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // A key press goes to the widget with the focus, usually a button, and to the box
            // itself when nothing has the focus.
            QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &press);
        });
        MessageBoxRequest request;
        int answer = 0;
        InitMessageBoxRequest(request, &panel, style | IconWarning, {}, &answer);
        ASSERT_TRUE(ShowMessageBox(request, CQN_WideString(u"Save Changes"), CQN_WideString(u"Save changes?")));
        EXPECT_EQ(answer, expected) << std::hex << style << " key " << key;
    }
}

TEST_F(ControlsTest, ControlsLetGoOfBoundItemsAndDestroyTheirOwn)
{
    {
        CQN_ControlStaticText bound;
        // A second object on an item that panel.label already holds. Its scope ends just below,
        // which is what puts the item's survival to the test.
        ASSERT_TRUE(bound.AttachToDialogItem(kLabel, panel));
        EXPECT_FALSE(bound.OwnsWindow());
        EXPECT_FALSE(bound.Create(panel, 50, {0, 0, 40, 20}, CQN_WideString(u"x"))) << "it has a window already";
    }
    EXPECT_EQ(CQN_DialogDriver(panel).Text(kLabel).ToUtf8(), "x") << "the item outlives its control";
    // A QPointer turns null when its widget is deleted, so the test can look at it after the
    // control has gone.
    QPointer<QWidget> made;
    {
        CQN_ControlStaticText own;
        ASSERT_TRUE(own.Create(panel, 51, {0, 0, 80, 20}, CQN_WideString(u"Made")));
        EXPECT_TRUE(own.OwnsWindow());
        made = WidgetOf(own);
        // Without this check a widget that was never made would pass for one that was deleted.
        ASSERT_NE(made, nullptr);
    }
    // Gives a postponed deletion the chance to happen before the pointer is checked.
    ProcessPendingEvents();
    EXPECT_EQ(made, nullptr) << "a control's own widget goes with it";
    CQN_ControlStaticText unbound;
    // No item has this number, so attaching fails and the control stays unbound for the calls that
    // follow.
    EXPECT_FALSE(unbound.AttachToDialogItem(4711, panel));
    EXPECT_FALSE(unbound.SetText(CQN_WideString(u"nothing"))) << "an unbound control does nothing";
    EXPECT_FALSE(unbound.Enable(true));
    EXPECT_FALSE(unbound.IsVisible());
}

TEST_F(ControlsTest, TheProgressWindowShowsItsPosition)
{
    CQN_PleaseWaitDialog wait;
    // The mode and the range are given before the window exists, the position afterwards. 50 lies
    // inside the range of 0 to 100 and reads back unchanged.
    wait.SetMarquee(false);
    wait.SetRange(0, 100);
    ASSERT_TRUE(wait.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    wait.SetPos(50);
    EXPECT_EQ(wait.GetPos(), 50);
    CQN_DialogDriver driver(wait);
    EXPECT_FALSE(driver.IsEnabled(CQN_PleaseWaitDialog::Cancel)) << "Cancel waits for the job to allow it";
    wait.EnableCancel(true);
    EXPECT_TRUE(driver.IsEnabled(CQN_PleaseWaitDialog::Cancel));
}
