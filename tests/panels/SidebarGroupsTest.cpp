// The side bar's groups: the seven entries, splitting, merging, floating,
// the Basic and Advanced layouts and the placement kept in workspaces.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "SidebarFixture.h"
#include "foundation/system/SystemInfo.h"
#include "options/WorkspaceLayout.h"
#include "panels/sections/TextSection.h"
#include "ui/qt/QtSupport.h"

using panelfixtures::SidebarFixture;

namespace {

std::vector<SideBarKind> KindsOf(const CQN_VeskPropSideBarGroup& group)
{
    std::vector<SideBarKind> kinds;
    for (const CQN_VeskPropSideBarUI_Entry* entry : group.entries)
        kinds.push_back(entry->Kind());
    return kinds;
}

void ExpectStacked(const CQN_VeskPropSideBarGroupList& list)
{
    int top = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Group(i)->top, top) << "group " << i;
        EXPECT_GE(list.Group(i)->height, list.Group(i)->minimum) << "group " << i;
        top += list.Group(i)->height;
    }
}

} // namespace

TEST(SidebarGroups, SevenEntriesOpenTheirSectionsUnderTheirTitles)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    ASSERT_EQ(docked.Count(), 1u);
    const std::vector<SideBarKind> all{SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance,
                                       SideBarKind::Style,    SideBarKind::Text,     SideBarKind::Layers,
                                       SideBarKind::Hints};
    EXPECT_EQ(KindsOf(*docked.Group(0)), all);
    // 30 for header and band, 42 for each icon row.
    EXPECT_EQ(docked.Group(0)->minimum, 30 + 7 * 42);
    EXPECT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Document));

    const std::vector<std::pair<SideBarKind, const char*>> titles{
        {SideBarKind::Document, "DOCUMENT"}, {SideBarKind::Position, "POSITION & SIZE"},
        {SideBarKind::Appearance, "FILL & STROKE"}, {SideBarKind::Style, "STYLE"}, {SideBarKind::Text, "TEXT"},
        {SideBarKind::Layers, "LAYERS"}, {SideBarKind::Hints, "HINTS"}};
    for (const auto& [kind, title] : titles) {
        EXPECT_EQ(SectionTitle(kind).ToUtf8String(), title);
        // Clicking the icon row shows the section in the group.
        CQN_VeskPropSideBarGroup& group = *docked.Group(0);
        const int row = static_cast<int>(std::find(group.entries.begin(), group.entries.end(),
                                                   &f.sideBar->Entry(kind)) - group.entries.begin());
        f.sideBar->OnMouseDown(10, group.top + 22 + row * 42 + 5, 0);
        EXPECT_EQ(group.current, &f.sideBar->Entry(kind)) << title;
        if (CQN_VeskPropertiesSectionUI4* section = f.sideBar->Entry(kind).Section()) {
            EXPECT_TRUE(section->IsVisible()) << title;
        }
    }
}

TEST(SidebarGroups, AdvancedSplitsFiveAndTwoAndAPlacementComesBack)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    f.sideBar->ApplyAdvancedLayout();
    ASSERT_EQ(docked.Count(), 2u);
    EXPECT_EQ(docked.Group(0)->entries.size(), 5u);
    EXPECT_EQ(KindsOf(*docked.Group(1)), (std::vector<SideBarKind>{SideBarKind::Layers, SideBarKind::Hints}));
    ExpectStacked(docked);
    EXPECT_EQ(docked.Group(1)->top + docked.Group(1)->height, f.sideBar->StripHeight());

    // Float Text, save, go Basic, restore.
    f.sideBar->Entry(SideBarKind::Text).SetState(1);
    CQN_VeskWorkspaceLayout layout;
    f.sideBar->SavePlacement(layout);
    EXPECT_EQ(layout.propSplitSections, (std::vector<std::int32_t>{2, 7}));
    EXPECT_TRUE(layout.poppedOut[static_cast<std::size_t>(PropSection::Text)]);
    const int firstHeight = docked.Group(0)->height;

    docked.DockAll();
    f.sideBar->ApplyBasicLayout();
    EXPECT_EQ(docked.Count(), 1u);
    EXPECT_EQ(f.sideBar->Entry(SideBarKind::Text).State(), 0);

    f.sideBar->RestorePlacement(&layout);
    ASSERT_EQ(docked.Count(), 2u);
    EXPECT_EQ(docked.Group(0)->height, firstHeight);
    EXPECT_EQ(f.sideBar->Entry(SideBarKind::Text).State(), 1);
    EXPECT_TRUE(f.sideBar->Entry(SideBarKind::Text).FloatingWindow()->IsVisible());
    ExpectStacked(docked);

    // A record whose lists disagree in length changes nothing.
    layout.propSplitHeights.push_back(100);
    docked.DockAll();
    f.sideBar->ApplyBasicLayout();
    f.sideBar->RestorePlacement(&layout);
    EXPECT_EQ(docked.Count(), 1u);
}

namespace {

/// The strip in a window of its own, as the main window shows it beside the view.
class StripWindow : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 7501;
    static constexpr int kStrip = 1903;
    static Layout Template() { return Column({Canvas(kStrip, "side-bar").MinSize(40, 700).Fixed()}); }
};

/// The strip shown in its window, split after its third entry into two groups.
bool ShowInTwoGroups(StripWindow& strip, SidebarFixture& f)
{
    GetDialogTemplates().Register(StripWindow::kTemplate, &StripWindow::Template);
    if (!strip.CreateModelessWindow(StripWindow::kTemplate, nullptr, 0) ||
        !strip.Bind(*f.sideBar, StripWindow::kStrip))
        return false;
    strip.Show(true);
    ProcessPendingEvents();
    f.sideBar->OnDoubleClick(10, f.sideBar->Docked().Group(0)->top + 22 + 3 * 42 + 5, 0);
    return f.sideBar->Docked().Count() == 2;
}

/// The pointer at (20, y), as the desktop reports it: a move without a
/// button, or the left button going down or up there.
void MouseAt(QWidget* widget, int y, QEvent::Type type = QEvent::MouseMove)
{
    const QPointF at(20, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(SidebarGroups, TheResizeCursorShowsOverABandOnly)
{
    SidebarFixture f;
    StripWindow strip;
    ASSERT_TRUE(ShowInTwoGroups(strip, f));
    const CQN_VeskPropSideBarGroup& first = *f.sideBar->Docked().Group(0);
    QWidget* widget = WidgetOf(*f.sideBar);
    ASSERT_NE(widget, nullptr);
    for (const auto& [y, shape] : std::initializer_list<std::pair<int, Qt::CursorShape>>{
             {first.top + first.height - 4, Qt::SizeVerCursor}, // the first group's band
             {first.top + 22 + 5, Qt::ArrowCursor},            // its first entry
             {first.top + first.height - 1, Qt::SizeVerCursor},
             {first.top + first.height + 22 + 5, Qt::ArrowCursor}}) { // the second group's first entry
        MouseAt(widget, y);
        EXPECT_EQ(widget->cursor().shape(), shape) << y;
    }
    MouseAt(widget, first.top + first.height - 4);
    f.sideBar->OnMouseLeave();
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor) << "leaving the strip";
    strip.Show(false);
}

// The button coming up ends the band's hover: the pointer then shows what
// lies under it, whether the band followed it or stopped at a group's least
// height.
TEST(SidebarGroups, ABandDragLeavesTheResizeCursorOnlyOverABand)
{
    SidebarFixture f;
    StripWindow strip;
    ASSERT_TRUE(ShowInTwoGroups(strip, f));
    const CQN_VeskPropSideBarGroup& first = *f.sideBar->Docked().Group(0);
    QWidget* widget = WidgetOf(*f.sideBar);
    ASSERT_NE(widget, nullptr);
    const int firstRow = first.top + 22 + 5;
    struct Case
    {
        int by; // the drag, in pixels down
        Qt::CursorShape released;
        const char* what;
    };
    for (const Case& c : {Case{10, Qt::SizeVerCursor, "the band follows the pointer"},
                          Case{firstRow - (first.top + first.height - 4), Qt::ArrowCursor,
                               "the group stops at its least height below the pointer"}}) {
        const int band = first.top + first.height - 4;
        MouseAt(widget, band);
        ASSERT_EQ(widget->cursor().shape(), Qt::SizeVerCursor) << c.what;
        MouseAt(widget, band, QEvent::MouseButtonPress);
        MouseAt(widget, band + c.by);
        MouseAt(widget, band + c.by, QEvent::MouseButtonRelease);
        ASSERT_FALSE(f.sideBar->IsDragging()) << c.what;
        EXPECT_EQ(widget->cursor().shape(), c.released) << c.what;
        // Afterwards the pointer moves as over a strip it has just entered.
        MouseAt(widget, first.top + first.height - 4);
        EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor) << c.what;
        MouseAt(widget, firstRow);
        EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor) << c.what;
    }
    strip.Show(false);
}

TEST(SidebarGroups, DoubleClicksSplitAtAnEntryAndMergeAtABand)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    CQN_VeskPropSideBarGroup& only = *docked.Group(0);
    const int rowOfStyle = only.top + 22 + 3 * 42 + 5;
    // The first entry of a group does not split.
    f.sideBar->OnDoubleClick(10, only.top + 22 + 5, 0);
    EXPECT_EQ(docked.Count(), 1u);
    f.sideBar->OnDoubleClick(10, rowOfStyle, 0);
    ASSERT_EQ(docked.Count(), 2u);
    EXPECT_EQ(docked.Group(1)->entries.front()->Kind(), SideBarKind::Style);
    EXPECT_EQ(docked.Group(1)->current, &f.sideBar->Entry(SideBarKind::Style));
    ExpectStacked(docked);
    EXPECT_EQ(f.host.Count("RefreshLayers"), 2); // after each double click

    // The band of the last group does nothing; the band of the first merges.
    CQN_VeskPropSideBarGroup& last = *docked.Group(1);
    f.sideBar->OnDoubleClick(10, last.top + last.height - 2, 0);
    EXPECT_EQ(docked.Count(), 2u);
    const int sum = docked.Group(0)->height + docked.Group(1)->height;
    f.sideBar->OnDoubleClick(10, docked.Group(0)->top + docked.Group(0)->height - 2, 0);
    ASSERT_EQ(docked.Count(), 1u);
    EXPECT_EQ(docked.Group(0)->height, sum);
    EXPECT_EQ(docked.Group(0)->entries.size(), 7u);
}

// Splitting and merging leave every docked group showing a docked section,
// never the empty pane of a floated one.
TEST(SidebarGroups, SplitAndMergedGroupsShowTheirFirstDockedEntry)
{
    using K = SideBarKind;
    struct Case
    {
        K floated, splitAt;
        std::optional<K> upper, lower, merged; // nullopt: no section
    };
    for (const Case& c : {Case{K::Document, K::Style, K::Position, K::Style, K::Position},
                          Case{K::Style, K::Style, K::Document, K::Text, K::Document},
                          Case{K::Document, K::Position, std::nullopt, K::Position, K::Position}}) {
        SidebarFixture f;
        CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
        const auto kindOf = [](const CQN_VeskPropSideBarGroup& g) {
            return g.current == nullptr ? std::nullopt : std::optional<K>(g.current->Kind());
        };
        f.sideBar->Entry(c.floated).SetState(1);
        ASSERT_TRUE(docked.SplitAt(&f.sideBar->Entry(c.splitAt)));
        ASSERT_EQ(docked.Count(), 2u);
        EXPECT_EQ(kindOf(*docked.Group(0)), c.upper) << SectionTitle(c.splitAt).ToUtf8String();
        EXPECT_EQ(kindOf(*docked.Group(1)), c.lower) << SectionTitle(c.splitAt).ToUtf8String();
        ASSERT_TRUE(docked.MergeWithNext(&docked.Group(0)->Band()));
        EXPECT_EQ(kindOf(*docked.Group(0)), c.merged) << SectionTitle(c.splitAt).ToUtf8String();
        EXPECT_EQ(f.sideBar->Entry(c.floated).State(), 1);
    }
}

TEST(SidebarGroups, FloatingTheCurrentEntryShowsTheFirstDockedOne)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    CQN_VeskPropSideBarUI_Entry& document = f.sideBar->Entry(SideBarKind::Document);
    document.SetState(1);
    EXPECT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Position));
    ASSERT_NE(document.FloatingWindow(), nullptr);
    EXPECT_TRUE(document.FloatingWindow()->IsVisible());
    EXPECT_TRUE(document.Section()->IsVisible());

    // Closing the window keeps the entry floating; its icon shows it again.
    document.FloatingWindow()->OnClose();
    EXPECT_FALSE(document.FloatingWindow()->IsVisible());
    EXPECT_EQ(document.State(), 1);
    docked.Group(0)->Select(&document, SelectUserClick);
    EXPECT_TRUE(document.FloatingWindow()->IsVisible());

    document.SetState(0);
    EXPECT_FALSE(document.FloatingWindow()->IsVisible());
    EXPECT_EQ(docked.Group(0)->current, &document);
}

// A floating window closed with its close box comes back from its icon in
// the strip at the very place it had, whether it stayed where it opened or
// was moved there on the desktop.
TEST(SidebarGroups, AClosedFloatingWindowComesBackWhereItWas)
{
    SidebarFixture f;
    CQN_VeskPropSideBarUI_Entry& document = f.sideBar->Entry(SideBarKind::Document);
    document.SetState(1);
    QApplication::processEvents();
    CQN_VeskPropertiesSectionWindow4* window = document.FloatingWindow();
    ASSERT_TRUE(window->IsVisible());
    QWidget* widget = DialogWidgetOf(*window);
    ASSERT_NE(widget, nullptr);
    const int documentRow = f.sideBar->Docked().Group(0)->top + 22 + 5; // the group's first icon
    for (const auto& [movedTo, what] : std::initializer_list<std::pair<QPoint, const char*>>{
             {QPoint(), "where it opened"}, {QPoint(130, 90), "moved on the desktop"}}) {
        if (!movedTo.isNull()) {
            // The desktop moves the window, as a drag at its title does.
            widget->windowHandle()->setPosition(movedTo);
            QApplication::processEvents();
        }
        CQN_IntRect before;
        ASSERT_TRUE(window->GetRestoredWindowRect(before));
        if (!movedTo.isNull()) {
            ASSERT_EQ(QPoint(before.left, before.top), movedTo);
        }
        widget->close();
        QApplication::processEvents();
        ASSERT_FALSE(window->IsVisible()) << what;
        f.sideBar->OnMouseDown(10, documentRow, 0);
        QApplication::processEvents();
        ASSERT_TRUE(window->IsVisible()) << what;
        CQN_IntRect after;
        ASSERT_TRUE(window->GetRestoredWindowRect(after));
        EXPECT_EQ((std::array{after.left, after.top, after.Width(), after.Height()}),
                  (std::array{before.left, before.top, before.Width(), before.Height()}))
            << what;
    }
}

// A workspace saved with one section floating keeps no place for the others:
// restored, a section floated later opens where it does on a new side bar,
// not at the screen's corner. A place saved at the very corner comes back
// with the title bar on the screen, where it can be dragged.
TEST(SidebarGroups, AWorkspaceGivesBackOnlyThePlacesItsWindowsHad)
{
    const auto placeOf = [](CQN_VeskPropSideBarUI_Entry& entry) {
        QApplication::processEvents();
        CQN_IntRect r;
        EXPECT_TRUE(entry.FloatingWindow()->GetRestoredWindowRect(r));
        return std::array{r.left, r.top, r.Width(), r.Height()};
    };
    std::array<int, 4> usual{};
    {
        SidebarFixture f;
        f.sideBar->Entry(SideBarKind::Position).SetState(1);
        usual = placeOf(f.sideBar->Entry(SideBarKind::Position));
    }
    ASSERT_NE((std::array{usual[0], usual[1]}), (std::array{0, 0})); // centred on its owner
    CQN_VeskWorkspaceLayout layout;
    std::array<int, 4> document{};
    {
        SidebarFixture f;
        CQN_VeskPropSideBarUI_Entry& entry = f.sideBar->Entry(SideBarKind::Document);
        entry.SetState(1);
        QApplication::processEvents();
        DialogWidgetOf(*entry.FloatingWindow())->windowHandle()->setPosition(QPoint(130, 90));
        document = placeOf(entry);
        ASSERT_EQ((std::array{document[0], document[1]}), (std::array{130, 90}));
        f.sideBar->SavePlacement(layout);
    }
    {
        SidebarFixture f;
        f.sideBar->RestorePlacement(&layout);
        EXPECT_EQ(placeOf(f.sideBar->Entry(SideBarKind::Document)), document);
        f.sideBar->Entry(SideBarKind::Position).SetState(1);
        EXPECT_EQ(placeOf(f.sideBar->Entry(SideBarKind::Position)), usual);
    }
    // A screen with a 40-pixel panel along its top.
    const CQN_ScreenRect work{0, 40, 800, 600};
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
        out = work;
        return true;
    });
    // A record that puts Position at the corner, docked (floated later) or
    // floating (shown while the workspace comes back, as at start-up).
    layout.poppedOutWindow[static_cast<std::size_t>(PropSection::Position)] = {0, 0, usual[2], usual[3]};
    for (const bool floating : {false, true}) {
        layout.poppedOut[static_cast<std::size_t>(PropSection::Position)] = floating;
        SidebarFixture f;
        f.sideBar->RestorePlacement(&layout);
        f.sideBar->Entry(SideBarKind::Position).SetState(1);
        const std::array<int, 4> corner = placeOf(f.sideBar->Entry(SideBarKind::Position));
        EXPECT_GE(corner[1], work.top + kWindowFrameTop) << floating; // room for the title bar above
        EXPECT_GE(corner[0], work.left + kWindowFrameSide) << floating;
        EXPECT_EQ((std::array{corner[2], corner[3]}), (std::array{usual[2], usual[3]})) << floating;
    }
    (void)SetMonitorWorkAreaSource(screen);
}

// A floated section opens wide enough for its labels and boxes to show whole.
TEST(SidebarGroups, AFloatingWindowIsAsWideAsItsSectionNeeds)
{
    SidebarFixture f;
    for (const SideBarKind kind :
         {SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance, SideBarKind::Style,
          SideBarKind::Text, SideBarKind::Layers, SideBarKind::Hints}) {
        CQN_VeskPropSideBarUI_Entry& entry = f.sideBar->Entry(kind);
        CQN_VeskPropertiesSectionUI4* section = entry.Section();
        if (section == nullptr)
            continue; // the fixture gives some entries no section
        entry.SetState(1);
        QApplication::processEvents();
        ASSERT_TRUE(entry.FloatingWindow()->IsVisible());
        int least = 0, leastHeight = 0, width = 0, height = 0;
        ASSERT_TRUE(section->GetMinimumContentSize(least, leastHeight));
        ASSERT_TRUE(section->GetClientSize(width, height));
        EXPECT_GE(width, least) << SectionTitle(kind).ToUtf8String();
        entry.SetState(0);
    }
}

// The floating Layers window stops widening where its 400-pixel section does,
// so no blank band opens beside the section; it still narrows freely.
TEST(SidebarGroups, AFloatingLayersWindowIsNoWiderThanItsSection)
{
    SidebarFixture f(true);
    CQN_VeskPropSideBarUI_Entry& entry = f.sideBar->Entry(SideBarKind::Layers);
    CQN_VeskPropertiesSectionUI4* section = entry.Section();
    ASSERT_NE(section, nullptr);
    entry.SetState(1);
    QApplication::processEvents();
    CQN_VeskPropertiesSectionWindow4* window = entry.FloatingWindow();
    ASSERT_TRUE(window->IsVisible());
    int width = 0, height = 0, sectionWidth = 0, sectionHeight = 0;
    ASSERT_TRUE(window->GetClientSize(width, height));
    ASSERT_TRUE(section->GetClientSize(sectionWidth, sectionHeight));
    ASSERT_LT(sectionWidth, 400);
    const int frame = width - sectionWidth; // the window around the section as it opens
    for (const auto& [asked, expected] : std::initializer_list<std::pair<int, int>>{
             {700, 400 + frame}, {401 + frame, 400 + frame}, {360, 360}}) {
        ASSERT_TRUE(window->SetWidth(asked));
        QApplication::processEvents();
        ASSERT_TRUE(window->GetClientSize(width, height));
        ASSERT_TRUE(section->GetClientSize(sectionWidth, sectionHeight));
        EXPECT_EQ(width, expected) << asked;
        EXPECT_EQ(width - sectionWidth, frame) << asked << ": the section fills the window";
    }
    entry.SetState(0);
}

TEST(SidebarGroups, DoubleClickingAHeaderFloatsItsSection)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    f.sideBar->SelectEntryByKind(SideBarKind::Text);
    ASSERT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Text));
    f.view->OnHeaderPress(40, docked.Group(0)->top + 10, true);
    EXPECT_EQ(f.sideBar->Entry(SideBarKind::Text).State(), 1);
    EXPECT_TRUE(f.sideBar->Entry(SideBarKind::Text).FloatingWindow()->IsVisible());
    // The float button of a header whose section already floats changes nothing.
    EXPECT_NE(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Text));
}

TEST(SidebarGroups, AShortStripKeepsTheLayersGroupInSightAndScrollsTheGroupAbove)
{
    // On a laptop screen the strip is shorter than the Document section and
    // the layers together: the layers keep their whole height, or half the
    // strip, as far as the icon rows of the group above leave room; the
    // Document section scrolls.
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    const auto share = [&](int strip) {
        return std::min({docked.Group(1)->NaturalHeight(), strip / 2, strip - docked.Group(0)->minimum});
    };
    for (const int strip : {440, 540, 900}) {
        f.sideBar->OnStripResized(strip);
        f.sideBar->ApplyAdvancedLayout();
        ASSERT_EQ(docked.Count(), 2u);
        EXPECT_GE(docked.Group(1)->height, share(strip)) << strip;
        EXPECT_EQ(docked.Group(1)->top + docked.Group(1)->height, strip) << strip;
        ExpectStacked(docked);
        // A window made shorter afterwards keeps the layers in sight as well.
        f.sideBar->OnStripResized(strip - 60);
        EXPECT_GE(docked.Group(1)->height, share(strip - 60)) << strip;
        EXPECT_EQ(docked.Group(1)->top + docked.Group(1)->height, strip - 60) << strip;
        ExpectStacked(docked);
    }
}

TEST(SidebarGroups, SplittingTakesMissingHeightFromTheLastGroupsUpward)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    f.sideBar->ApplyAdvancedLayout();
    // Split the first group at Style; the tail needs 30 + 2 * 42.
    ASSERT_TRUE(docked.SplitAt(&f.sideBar->Entry(SideBarKind::Style)));
    ASSERT_EQ(docked.Count(), 3u);
    ExpectStacked(docked);
    EXPECT_EQ(KindsOf(*docked.Group(1)), (std::vector<SideBarKind>{SideBarKind::Style, SideBarKind::Text}));
    EXPECT_LE(docked.Last()->top + docked.Last()->height, f.sideBar->StripHeight());
}

TEST(SidebarGroups, ShowingTextWaitsWhileItSharesTheLayersGroup)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    f.properties->ShowTextSection(true);
    EXPECT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Document));
    f.sideBar->ApplyAdvancedLayout();
    f.properties->ShowTextSection(false);
    EXPECT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Document));
    f.properties->ShowTextSection(true);
    EXPECT_EQ(docked.Group(0)->current, &f.sideBar->Entry(SideBarKind::Text));
}

TEST(SidebarGroups, OnlyAClickOnAFloatingSectionsIconActivatesItsWindow)
{
    SidebarFixture f;
    CQN_VeskPropSideBarUI_Entry& style = f.sideBar->Entry(SideBarKind::Style);
    CQN_VeskPropSideBarUI_Entry& position = f.sideBar->Entry(SideBarKind::Position);
    style.SetState(1);
    position.SetState(1);
    ASSERT_TRUE(position.FloatingWindow()->BringToTop());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), DialogWidgetOf(*position.FloatingWindow()));
    // A change of the selection that brings Position forward leaves the
    // keys with the window in use.
    f.sideBar->Docked().Group(0)->Select(&position, SelectBringForward);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), DialogWidgetOf(*position.FloatingWindow())) << "selection";
    ASSERT_TRUE(style.FloatingWindow()->BringToTop());
    QApplication::processEvents();
    f.sideBar->Docked().Group(0)->Select(&position, SelectBringForward);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), DialogWidgetOf(*style.FloatingWindow())) << "selection";
    // The user's click on the icon activates the window.
    f.sideBar->Docked().Group(0)->Select(&position, SelectUserClick);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), DialogWidgetOf(*position.FloatingWindow())) << "click";
    // A floating window holds one section: its split bar does nothing.
    EXPECT_FALSE(f.sideBar->Floating(SideBarKind::Style).Group(0)->SplitBar().IsEnabled());
}

TEST(SidebarGroups, ADoubleClickOnTheFloatButtonFloatsOneSection)
{
    SidebarFixture f;
    const CQN_VeskPropSideBarGroup& group = *f.sideBar->Docked().Group(0);
    const int button = f.view->ClientRect().right - 20;
    f.view->OnHeaderPress(button, group.top + 10, false);
    f.view->OnHeaderPress(button, group.top + 10, true);
    int floating = 0;
    for (const SideBarKind kind :
         {SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance, SideBarKind::Style,
          SideBarKind::Text, SideBarKind::Layers, SideBarKind::Hints})
        floating += f.sideBar->Entry(kind).State() == 1 ? 1 : 0;
    EXPECT_EQ(floating, 1);
    EXPECT_EQ(f.sideBar->Entry(SideBarKind::Document).State(), 1);
}

TEST(SidebarGroups, AGroupSplitBarDragEndsWhenTheButtonComesUp)
{
    SidebarFixture f;
    CQN_VeskPropSideBarGroupList& docked = f.sideBar->Docked();
    f.sideBar->OnDoubleClick(10, docked.Group(0)->top + 22 + 3 * 42 + 5, 0); // two groups
    ASSERT_EQ(docked.Count(), 2u);
    CQN_VeskPropSideBarGroup& first = *docked.Group(0);
    const int before = first.height;
    ASSERT_GE(docked.Group(1)->height - 10, docked.Group(1)->minimum);
    CQN_VeskControlPropertiesGroupSplitBar& bar = first.SplitBar();
    bar.OnPress(0, 2);
    bar.OnDrag(0, 2 + 10, 0);
    bar.OnRelease();
    EXPECT_FALSE(f.sideBar->IsDragging());
    ASSERT_EQ(first.height, before + 10);
    const int second = docked.Group(1)->height;
    // Plain pointer moves over the strip, no button held, at two heights.
    for (const int y : {first.top + 40, first.top + 120}) {
        f.sideBar->OnMouseMove(10, y, 0);
        EXPECT_EQ(first.height, before + 10) << y;
        EXPECT_EQ(docked.Group(1)->height, second) << y;
    }
}
