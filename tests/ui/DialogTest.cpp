// The dialog base: modal runs, the closed event, commands, drops, placement.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidgetAction>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QWidget>

#include "UiTest.h"
#include "foundation/system/SystemInfo.h"
#include "imaging/Image.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/core/Menu.h"
#include "ui/core/MenuBar.h"
#include "ui/qt/QtSupport.h"

namespace {

// Runs dialogs built from small layout templates and checks what reaches their virtual handlers.
// In the modal tests a script drives the dialog through a CQN_DialogDriver while the run is going,
// and the Recorder keeps what its handlers were told for the checks during and after the run. A
// script has to finish with something that closes the dialog, such as OK, Cancel or Escape, for
// the run to return its result. The main window tests register templates, menus and accelerators
// under numeric ids before creating a window by those ids. Where the toolkit itself matters,
// events go straight to the Qt widgets and pending events are processed before the result is read.
enum Item : int { kCheck = 100, kSlider = 101, kBar = 102, kApply = 103 };

// Builds a new Layout on each call, so one test can open it several times or nest one run inside
// another. Apply has an id that is neither OK nor Cancel, which lets a test click a button without
// ending the run.
Layout SimpleTemplate()
{
    return Window(
        "Simple",
        Column({
            CheckBox(kCheck, "Auto Preview"),
            Slider(kSlider).Name("Amount"),
            ScrollBar(kBar),
            Buttons({Button(kApply, "Apply"), Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// Its members are public and outlive the run, so a test can read them after the modal call has
// returned. Subclasses bind their own controls first and then call this OnInitDialog, so inits
// still counts.
class Recorder : public CQN_Dialog
{
public:
    bool OnInitDialog() override
    {
        ++inits;
        // The answers of both Bind calls are dropped and init still returns true, because
        // subclasses and several tests use templates that have neither a check box nor a scroll
        // bar.
        Bind(check, kCheck);
        Bind(bar, kBar);
        return true;
    }
    // Counts refused saves as well as granted ones: one refused OK followed by one accepted OK
    // leaves saves at 2.
    bool SaveControls() override
    {
        ++saves;
        return saveAnswer;
    }
    // The false answer leaves the command to the dialog's own handling. OK and Cancel are recorded
    // here and still end the run afterwards.
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        commands.emplace_back(id, info.sender);
        return false;
    }
    bool OnHScroll(int itemId, int position) override
    {
        scrolls.emplace_back(itemId, position);
        return true;
    }
    // Keeps the bare file name, so the order of drops can be compared without the folders, and
    // stores one point for each file even though the files of one drop share it.
    void OnFileDropped(const CQN_FilePath& path, int x, int y) override
    {
        dropped.push_back(path.GetFileName());
        points.emplace_back(x, y);
    }

    CQN_ControlCheckBox check;
    CQN_ControlScrollBar bar;
    // Read at the moment OK is pressed, so a script may change it between two clicks in the same
    // run.
    bool saveAnswer = true;
    int inits = 0;
    int saves = 0;
    // Command id and sender in order of arrival. The sender is a pointer to the bound control,
    // which lets a test compare it with the address of a member.
    std::vector<std::pair<int, CQN_Control*>> commands;
    std::vector<std::pair<int, int>> scrolls;
    std::vector<std::string> dropped;
    std::vector<std::pair<int, int>> points;
};

} // namespace

using DialogTest = UiTest;

// Clicks OK twice in one run. The first save is refused, so the dialog must stay open with the
// closed callback silent; the second is granted. That gives two saves but one close and one init.
TEST_F(DialogTest, OkEndsTheRunOnlyWhenTheControlsSave)
{
    Recorder dialog;
    dialog.saveAnswer = false;
    int closed = 0;
    const int result = RunModal(
        dialog, SimpleTemplate(),
        [&](CQN_DialogDriver& driver) {
            driver.Click(kIdOk);
            EXPECT_FALSE(dialog.HasEnded()) << "a refused save keeps the dialog open";
            EXPECT_EQ(closed, 0);
            dialog.saveAnswer = true;
            driver.Click(kIdOk);
        },
        [&](CQN_Dialog* d) {
            // The callback gets the dialog that ran, which is still alive at this point because it
            // is a local of the test.
            EXPECT_EQ(d, &dialog);
            ++closed;
        });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(dialog.saves, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog.inits, 1);
}

// Tries Escape, the close box and the Cancel button in turn. The Recorder is made inside the loop,
// so the commands and the close count of one way cannot satisfy the checks of the next.
TEST_F(DialogTest, EscapeAndTheCloseBoxAreCancel)
{
    for (int way = 0; way < 3; ++way) {
        Recorder dialog;
        int closed = 0;
        const int result = RunModal(
            dialog, SimpleTemplate(),
            [&](CQN_DialogDriver& driver) {
                if (way == 0)
                    driver.PressEscape();
                else if (way == 1)
                    driver.CloseBox();
                else
                    driver.Click(kIdCancel);
            },
            [&](CQN_Dialog*) { ++closed; });
        EXPECT_EQ(result, kIdCancel) << way;
        EXPECT_EQ(closed, 1) << "the closed event fires for way " << way;
        // Must stop the test here when nothing was recorded, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(dialog.commands.empty());
        EXPECT_EQ(dialog.commands.back().first, kIdCancel);
    }
}

// The dialog is gone before DoModalLayout returns, so the run may not touch its members after the
// closed callback. The test likewise relies on the returned value and a local flag and does not
// use the pointer again.
TEST_F(DialogTest, AClosedHandlerMayDeleteTheDialog)
{
    auto* dialog = new Recorder; // deleted by its closed handler
    // Posted before the modal call, because that call blocks until the dialog ends and the click
    // has to run from within its event loop. The pointer is captured by value.
    PostToInterfaceThread([dialog] { CQN_DialogDriver(*dialog).Click(kIdOk); });
    bool deleted = false;
    const int result = dialog->DoModalLayout(SimpleTemplate(), nullptr, 7, [&](CQN_Dialog* d) {
        delete d;
        deleted = true;
    });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(result, kIdOk);
}

// A template id that is not registered ends the call with -1 before OnInitDialog, so a caller can
// tell it from a cancelled dialog by the result.
TEST_F(DialogTest, AnUnknownTemplateGivesMinusOne)
{
    Recorder dialog;
    EXPECT_EQ(dialog.DoModal(123456789, nullptr, 0), -1);
    EXPECT_EQ(dialog.inits, 0);
}

// Sets the check box from code, which must stay silent, then clicks it, which must report one
// command carrying the bound control as sender.
TEST_F(DialogTest, ValuesSetFromCodeDoNotNotify)
{
    Recorder dialog;
    RunModal(dialog, SimpleTemplate(), [&](CQN_DialogDriver& driver) {
        dialog.check.SetCheck(true);
        EXPECT_TRUE(dialog.commands.empty());
        EXPECT_TRUE(driver.IsChecked(kCheck));
        driver.Click(kCheck);
        // The box was set to true from code, so one click turns it back to false. A click that did
        // not reach the control would leave it checked.
        EXPECT_FALSE(dialog.check.IsChecked());
        // A count of one covers both halves: SetCheck added nothing and the click was not reported
        // twice. It also guards the indexing below.
        ASSERT_EQ(dialog.commands.size(), 1u);
        EXPECT_EQ(dialog.commands[0].first, kCheck);
        EXPECT_EQ(dialog.commands[0].second, &dialog.check);
        driver.Click(kApply);
        EXPECT_FALSE(dialog.HasEnded()) << "other buttons only report their command";
        driver.Click(kIdCancel);
    });
}

// Two routes for a scroll: a bound scroll bar raises the positionEvent of its own object and
// leaves OnHScroll alone, while the unbound slider reports to the dialog with its item id.
TEST_F(DialogTest, SlidersReachOnHScrollAndBoundScrollBarsTheirObject)
{
    Recorder dialog;
    RunModal(dialog, SimpleTemplate(), [&](CQN_DialogDriver& driver) {
        // Gives the bar room to move. From position 0 one LineDown then lands on 1, which is the
        // value the event must carry.
        dialog.bar.SetRangeMax(10);
        long moved = -1;
        dialog.bar.positionEvent.Connect([&](long position) { moved = position; });
        EXPECT_TRUE(dialog.bar.OnScroll(ScrollCode::LineDown));
        EXPECT_EQ(moved, 1);
        // Checked before the slider is touched, so the single entry expected later can come from
        // the slider alone.
        EXPECT_TRUE(dialog.scrolls.empty());
        driver.PressKey(kSlider, kKeyRight);
        ASSERT_EQ(dialog.scrolls.size(), 1u);
        EXPECT_EQ(dialog.scrolls[0].first, kSlider);
        driver.Click(kIdCancel);
    });
}

namespace {

/// Reads its slider while each move is reported, as the settings dialogs do;
/// it refuses positions above its limit by setting the slider back.
class SliderReader : public CQN_Dialog
{
public:
    // The range of 0 to 10 and the start at 3 fix the numbers of the test: one step right reads 4
    // and End reads 10. Setting the start must not be reported, or the first read list would hold
    // more than the 4.
    bool OnInitDialog() override
    {
        Bind(slider, kSlider);
        slider.SetRange(0, 10);
        slider.SetPos(3);
        return true;
    }
    bool OnHScroll(int itemId, int position) override
    {
        if (itemId != kSlider)
            return false;
        reported.push_back(position);
        // Taken before the limit is applied, so the list shows what the slider held when the
        // dialog was told, even if the position is then set back.
        read.push_back(slider.GetPos());
        // With limit 6, End brings position 10, which is recorded and then replaced by 6. This
        // SetPos must not notify again: a second report would append 6 and the check that the last
        // value read is 10 would fail.
        if (slider.GetPos() > limit)
            slider.SetPos(limit);
        return true;
    }

    CQN_ControlSlider slider;
    // Starts at the top of the range, so nothing is set back until a test lowers it.
    int limit = 10;
    std::vector<int> reported;
    std::vector<int> read;
};

// Delivers the event synchronously, so its effects can be read on return. The button is the one
// that changes and held is the state of the buttons: a press passes both, a move passes no button
// but keeps held, and a release passes the button with nothing held.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Checks by key, by drag and by a limit that the control is already up to date when OnHScroll
// runs, so a handler may read the slider instead of relying on the position argument.
TEST_F(DialogTest, ASliderHasTakenItsNewPositionWhenTheDialogHearsOfTheMove)
{
    SliderReader dialog;
    RunModal(dialog, SimpleTemplate(), [&](CQN_DialogDriver& driver) {
        // One key step is one step, read at once.
        driver.PressKey(kSlider, kKeyRight);
        EXPECT_EQ(dialog.read, std::vector<int>{4});
        EXPECT_EQ(dialog.slider.GetPos(), 4);

        // A drag: every move reads where the handle is.
        auto* widget = qobject_cast<QSlider*>(WidgetOf(dialog.slider));
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        // The button that puts the handle under the mouse and then drags it.
        const auto button = static_cast<Qt::MouseButton>(
            widget->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, widget));
        // Which button jumps the handle to the mouse depends on the style, so the style is asked.
        // With another button the press might only page towards the mouse, and the drag would not
        // follow the handle.
        ASSERT_NE(button, Qt::NoButton);
        const int y = widget->height() / 2;
        // Drops the entries of the key step, so that front() below belongs to the press and back()
        // to the end of the drag.
        dialog.read.clear();
        dialog.reported.clear();
        SendMouse(widget, QEvent::MouseButtonPress, QPoint(widget->width() / 4, y), button, button);
        SendMouse(widget, QEvent::MouseMove, QPoint(widget->width() * 3 / 4, y), Qt::NoButton, button);
        // Taken before the release, so comparing it with the last value read also shows that
        // letting go did not report a different position.
        const int dragged = dialog.slider.GetPos();
        SendMouse(widget, QEvent::MouseButtonRelease, QPoint(widget->width() * 3 / 4, y), button,
                  Qt::NoButton);
        // Guards front() and back() below and asks for a report of the move itself, not just of
        // the press.
        ASSERT_GE(dialog.read.size(), 2u) << "the press and the move are reported";
        EXPECT_EQ(dialog.read, dialog.reported);
        EXPECT_GT(dragged, dialog.read.front()) << "the drag went right";
        EXPECT_EQ(dialog.read.back(), dragged);

        // What the dialog sets while it hears of the move stays.
        dialog.limit = 6;
        driver.PressKey(kSlider, kKeyEnd);
        EXPECT_EQ(dialog.read.back(), 10);
        EXPECT_EQ(dialog.slider.GetPos(), 6);
        driver.Click(kIdCancel);
    });
}

// Calls OnDropFiles directly, with no window and no run. The folders are chosen to disagree with
// the names: sorted by full path c.pdf would come before b.svg, sorted by name it comes last.
TEST_F(DialogTest, DroppedFilesArriveSortedByName)
{
    Recorder dialog;
    dialog.OnDropFiles({CQN_FilePath("/d/x/b.svg"), CQN_FilePath("/a/A.png"), CQN_FilePath("/c/c.pdf")}, 5,
                       9);
    EXPECT_EQ(dialog.dropped, (std::vector<std::string>{"A.png", "b.svg", "c.pdf"}));
    for (const auto& point : dialog.points)
        EXPECT_EQ(point, std::make_pair(5, 9));
}

// Opens a second dialog and then a message box from within a running one, and checks after each
// that the outer dialog is again the active modal widget.
TEST_F(DialogTest, NestedRunsKeepTheOuterDialogBlocking)
{
    Recorder outer;
    QWidget* outerWidget = nullptr;
    int inner = 0;
    RunModal(outer, SimpleTemplate(), [&](CQN_DialogDriver& driver) {
        // Has to be read while the outer run is going and before the nested one starts, as it is
        // the reference for both later comparisons.
        outerWidget = QApplication::activeModalWidget();
        Recorder nested;
        // Queued ahead of the blocking call below. The capture by reference holds because nested
        // stays in scope until that call has returned.
        PostToInterfaceThread([&] { CQN_DialogDriver(nested).Click(kIdCancel); });
        inner = nested.DoModalLayout(SimpleTemplate(), &outer, 2);
        EXPECT_EQ(QApplication::activeModalWidget(), outerWidget)
            << "the outer run still blocks the other windows";
        // A message box inside the run changes nothing either.
        MessageBoxRequest request;
        InitMessageBoxRequest(request, &outer, MessageBoxStyle::IconInformation, {}, nullptr);
        ShowMessageBox(request, CQN_WideString("Note"), CQN_WideString("Done"));
        EXPECT_EQ(QApplication::activeModalWidget(), outerWidget);
        driver.Click(kIdCancel);
    });
    // Rules out an empty success: without an active modal widget, both comparisons in the script
    // would match null with null.
    EXPECT_NE(outerWidget, nullptr);
    EXPECT_EQ(inner, kIdCancel);
}

// The table is set before the run starts. The shortcut is pressed on the check box and must arrive
// as the first command, with the click on Cancel as the second.
TEST_F(DialogTest, AcceleratorsReachOnCommand)
{
    Recorder dialog;
    dialog.SetAccelerators({{'D', static_cast<unsigned>(KeyFlags::Control), 4242}});
    RunModal(dialog, SimpleTemplate(), [&](CQN_DialogDriver& driver) {
        driver.PressKey(kCheck, 'D', static_cast<unsigned>(KeyFlags::Control));
        driver.Click(kIdCancel);
    });
    ASSERT_GE(dialog.commands.size(), 2u);
    EXPECT_EQ(dialog.commands[0].first, 4242);
}

// In a text box only Ctrl keys other than A, C, V and X are offered to the
// window's shortcuts: the box keeps its own select all, copy, paste and cut,
// Shift+Insert, Shift+Delete, Alt keys and plain keys.
TEST_F(DialogTest, ATextBoxOffersOnlyItsCtrlKeysOtherThanACVAndXToTheShortcuts)
{
    constexpr unsigned kCtrl = static_cast<unsigned>(KeyFlags::Control);
    constexpr unsigned kShift = static_cast<unsigned>(KeyFlags::Shift);
    constexpr unsigned kAlt = static_cast<unsigned>(KeyFlags::Alt);
    struct Case
    {
        const char* name;
        int key;
        unsigned modifiers;
        // Applies to a press inside the edit box. Pressed on the check box, the same key must
        // reach the window in either case.
        bool reachesWindow;
    };
    const Case cases[] = {
        {"Ctrl+Z", 'Z', kCtrl, true},
        {"Ctrl+Shift+Z", 'Z', kCtrl | kShift, true},
        {"Ctrl+S", 'S', kCtrl, true},
        {"Ctrl+Insert", kKeyInsert, kCtrl, true},
        {"Ctrl+Alt+L", 'L', kCtrl | kAlt, true},
        {"Ctrl+Plus", kKeyPlus, kCtrl, true},
        {"Ctrl+A", 'A', kCtrl, false},
        {"Ctrl+C", 'C', kCtrl, false},
        {"Ctrl+V", 'V', kCtrl, false},
        {"Ctrl+X", 'X', kCtrl, false},
        {"Ctrl+Shift+C", 'C', kCtrl | kShift, false},
        {"Ctrl+Alt+Shift+V", 'V', kCtrl | kAlt | kShift, false},
        {"Shift+Insert", kKeyInsert, kShift, false},
        {"Shift+Delete", kKeyDelete, kShift, false},
        {"Alt+Backspace", kKeyBackspace, kAlt, false},
        {"Alt+U", 'U', kAlt, false},
        {"F1", kKeyF1, 0, false},
        {"F6", kKeyF6, 0, false},
        {"Shift+F6", kKeyF6, kShift, false},
    };
    Recorder dialog;
    std::vector<CQN_Accelerator> table;
    // Gives each case a command id of its own, 4300 plus its index, so that the results can be
    // counted case by case: Ctrl+Z is 4300 and Ctrl+A, the seventh, is 4306.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        table.push_back({cases[i].key, cases[i].modifiers, 4300 + static_cast<int>(i)});
    dialog.SetAccelerators(table);
    const Layout layout = Window("Name", Column({Edit(200), CheckBox(201, "Other"), OkCancel()}));
    RunModal(dialog, layout, [&](CQN_DialogDriver& driver) {
        for (const Case& c : cases) {
            // Typed again before each key, since keys such as Ctrl+X belong to the box and may
            // change its text.
            driver.Type(200, "Butterfly");
            driver.PressKey(200, c.key, c.modifiers);
        }
        // Outside a text box every key is the window's.
        for (const Case& c : cases)
            driver.PressKey(201, c.key, c.modifiers);
        driver.Click(kIdCancel);
    });
    std::vector<int> ids;
    for (const auto& command : dialog.commands)
        ids.push_back(command.first);
    // Each key is pressed twice, once in the box and once on the check box. Ctrl+Z must therefore
    // count 2, and Ctrl+A must count 1, from the check box alone. The command of Cancel is in the
    // list too but matches none of these ids.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 4300 + static_cast<int>(i)),
                  cases[i].reachesWindow ? 2 : 1)
            << cases[i].name;
}

// Presses the same two shortcuts in an owned window, in a window without owner and in a modal
// dialog, and looks at which dialog records the command. The main window's table serves the owned
// modeless window alone, after that window's own table.
TEST_F(DialogTest, TheMainWindowsShortcutsServeTheWindowsItOwnsButNotModalOnes)
{
    constexpr unsigned kCtrlShift = static_cast<unsigned>(KeyFlags::Control) | static_cast<unsigned>(KeyFlags::Shift);
    GetDialogTemplates().Register(990760, [] { return SimpleTemplate(); });
    Recorder main;
    ASSERT_TRUE(main.CreateMainWindow(990760, 760));
    main.SetAccelerators({{'I', kCtrlShift, 32831}, {'E', kCtrlShift, 33126}});
    main.Show(true);
    // They differ in the owner passed on creation: the first gets the main window, the second a
    // null owner.
    Recorder owned, stranger;
    ASSERT_TRUE(owned.CreateModelessWindow(990760, &main, 761));
    ASSERT_TRUE(stranger.CreateModelessWindow(990760, nullptr, 762));
    owned.SetAccelerators({{'E', kCtrlShift, 4250}}); // its own table comes first
    owned.Show(true);
    stranger.Show(true);
    // Empties both logs before sending the key, so each check sees the effect of one press and
    // needs no running count.
    const auto press = [&](CQN_Dialog& window, int key) {
        main.commands.clear();
        owned.commands.clear();
        CQN_DialogDriver(window).PressKey(kCheck, key, kCtrlShift);
    };
    const auto ids = [](const Recorder& r) {
        std::vector<int> out;
        for (const auto& command : r.commands)
            out.push_back(command.first);
        return out;
    };
    press(owned, 'I');
    EXPECT_EQ(ids(main), (std::vector<int>{32831})) << "Import from the owned window";
    // E stands in both tables, as 33126 for the main window and 4250 for the owned one. A match in
    // the window's own table must end the search, so the main window hears nothing.
    press(owned, 'E');
    EXPECT_TRUE(ids(main).empty());
    EXPECT_EQ(ids(owned), (std::vector<int>{4250}));
    press(stranger, 'I');
    EXPECT_TRUE(ids(main).empty()) << "a window the main window does not own";
    Recorder modal;
    main.commands.clear();
    // Queued before the modal call, which blocks. The Cancel click must follow the key, as it ends
    // the run.
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(modal);
        driver.PressKey(kCheck, 'I', kCtrlShift);
        driver.Click(kIdCancel);
    });
    // The main window is passed as owner here, so it is the modal run, not a missing owner, that
    // keeps the shortcut from it.
    EXPECT_EQ(modal.DoModalLayout(SimpleTemplate(), &main, 763), kIdCancel);
    EXPECT_TRUE(ids(main).empty()) << "a modal dialog the main window owns keeps its keys";
}

/// A white control with a black bar over its columns 10 to 29.
class BarControl : public CQN_ControlDrawn
{
public:
    // The white fill goes first because the bar is painted over it. The right edge of a rectangle
    // is not included, so 10 to 30 blackens 20 columns, the last of them 29.
    void OnPaint(CQN_DrawingContext& context, int width, int height) override
    {
        context.FillRect({0, 0, width, height}, 0xFFFFFF);
        context.FillRect({10, 0, 30, height}, 0x000000);
    }
};

// Its init answers with the result of Bind, so a template without item 1 would not pass unnoticed.
// The canvas asks for at least 200 by 40, the size the picture is measured against.
class BarWindow : public CQN_Dialog
{
public:
    static Layout Template() { return Window("Bar", Column({Canvas(1, "bar").MinSize(200, 40)})); }
    bool OnInitDialog() override { return Bind(bar, 1); }
    BarControl bar;
};

// A window that has not been shown is laid out for its picture: the item
// comes out at the size the layout gives it, not squeezed into the size it
// had before.
TEST_F(DialogTest, APictureOfAWindowNotShownYetKeepsTheItemsDrawnSize)
{
    GetDialogTemplates().Register(990840, &BarWindow::Template);
    BarWindow window;
    ASSERT_TRUE(window.CreateModelessWindow(990840, nullptr, 0));
    // States the precondition of the test: the picture below has to come from a window that was
    // created but not shown.
    ASSERT_FALSE(window.IsVisible());
    CQN_Image picture;
    ASSERT_TRUE(window.CapturePicture(picture, 1));
    EXPECT_GE(picture.Width(), 200);
    EXPECT_GE(picture.Height(), 40);
    std::vector<int> dark;
    // One row is enough since the bar runs the full height; the middle one stays clear of the
    // edges.
    const int y = picture.Height() / 2;
    // A pixel takes three bytes and a row RowBytes(), so column x of row y starts at y times
    // RowBytes() plus 3x. Reading one byte per pixel is sufficient for black on white, with 128 as
    // the dividing value.
    for (int x = 0; x < picture.Width(); ++x)
        if (picture.Pixels()[static_cast<std::size_t>(y) * picture.RowBytes() + 3 * x] < 128)
            dark.push_back(x);
    ASSERT_FALSE(dark.empty());
    EXPECT_EQ(dark.front(), 10);
    EXPECT_EQ(dark.back(), 29);
    // Together with the first and last column this proves an unbroken bar at its drawn scale, as
    // 29 - 10 + 1 is 20. A squeezed or shifted item would miss at least one of the three.
    EXPECT_EQ(dark.size(), 20u);
}

// Needs no fixture, since FitRectIntoWorkArea is called on plain rectangles without a window.
TEST(PlacementTest, RectanglesComeBackIntoTheWorkArea)
{
    const CQN_IntRect work{0, 0, 1920, 1040};
    struct Case
    {
        CQN_IntRect saved;
        CQN_IntRect expected;
    };
    // Rectangles are left, top, right, bottom. The first is 600 wide and ends 680 beyond 1920, so
    // it moves left from 2000 to 1320. The third is 2200 wide and is cut to 1920, while its height
    // of 400 fits, so it moves up by 260 to end at 1040.
    for (const auto& [saved, expected] : std::initializer_list<Case>{
             {{2000, 100, 2600, 500}, {1320, 100, 1920, 500}}, // right of the screen: moved back, size kept
             {{-3000, -50, -2400, 350}, {0, 0, 600, 400}},     // left and above
             {{-100, 900, 2100, 1300}, {0, 640, 1920, 1040}},  // too wide: cut; too low: moved up
             {{100, 100, 500, 400}, {100, 100, 500, 400}},     // inside: unchanged
         })
        EXPECT_EQ(FitRectIntoWorkArea(saved, work), expected);
}

// Types in the first box, tabs to the second and presses Enter there. No button is clicked, so the
// OK result can only come from the default button.
TEST_F(DialogTest, EnterPressesTheDefaultButtonAndTabFollowsTheTemplate)
{
    Recorder dialog;
    const Layout layout =
        Window("Name", Column({Form({{"Name:", Edit(200)}, {"Notes:", Edit(201)}}), OkCancel()}));
    int result = RunModal(dialog, layout, [&](CQN_DialogDriver& driver) {
        driver.Type(200, "Butterfly");
        // The label in the template is written with a colon, which must not be part of the name
        // given to screen readers.
        EXPECT_EQ(driver.AccessibleName(200).ToUtf8(), "Name") << "the form label names the box";
        driver.PressKey(200, kKeyTab);
        EXPECT_TRUE(driver.HasFocus(201)) << "Tab goes on in template order";
        driver.PressKey(201, kKeyReturn);
    });
    EXPECT_EQ(result, kIdOk) << "Enter in a plain box presses OK, the default button";
}

namespace {

/// A dialog whose first box asks to hear of Enter, as a search box does.
class EnterListener : public Recorder
{
public:
    // Binds before setting the Enter options, so they go to the control attached to item 200, and
    // ends in the base version so its count stays right.
    bool OnInitDialog() override
    {
        Bind(search, 200);
        search.enterHandler = true;
        // Set in addition to enterHandler. The number box in NumberBoxes sets enterHandler alone,
        // so the two tests cover both arrangements.
        search.keyFlags |= kEditEnterNotifies;
        return Recorder::OnInitDialog();
    }
    // Filters by sender and code, so other notifications are accepted without being recorded. The
    // text is read at the moment of the notification, which shows that the typed text is already
    // in the control.
    bool OnControlNotify(int code, CQN_Control* sender) override
    {
        if (sender == &search && code == 0)
            texts.push_back(search.GetFullText().ToUtf8());
        return true;
    }
    CQN_ControlEditBox search;
    std::vector<std::string> texts;
};

// Searches the recorded commands instead of the run's result, so it can be asked while the dialog
// is still open.
bool PressedOk(const Recorder& dialog)
{
    for (const auto& command : dialog.commands)
        if (command.first == kIdOk)
            return true;
    return false;
}

} // namespace

// The two boxes differ only in what the dialog asked for, so Enter must be kept in the first and
// end the run in the second.
TEST_F(DialogTest, EnterInAPlainBoxThatAsksNotifiesItsDialogAndLeavesTheDefaultButton)
{
    EnterListener dialog;
    const Layout layout =
        Window("Find", Column({Form({{"Find:", Edit(200)}, {"Notes:", Edit(201)}}), OkCancel()}));
    int result = RunModal(dialog, layout, [&](CQN_DialogDriver& driver) {
        driver.Type(200, "hearts");
        driver.PressKey(200, kKeyReturn);
        ProcessPendingEvents(); // the notification arrives queued
        EXPECT_EQ(dialog.texts, std::vector<std::string>{"hearts"})
            << "Enter reaches the dialog with the typed text";
        EXPECT_FALSE(PressedOk(dialog)) << "the box that notifies keeps Enter from the default button";
        driver.PressKey(201, kKeyReturn);
    });
    EXPECT_EQ(result, kIdOk) << "a box that does not ask still presses OK";
    // Still one entry after Enter in the second box, which must not be reported as a notification
    // of the first.
    EXPECT_EQ(dialog.texts.size(), 1U);
}

namespace {

/// Two number boxes: a count that leaves Enter alone, and a step whose
/// dialog asks Enter to move the focus on.
class NumberBoxes : public Recorder
{
public:
    // Both boxes take numbers, but enterHandler is set for step alone. Any difference in how they
    // treat Enter thus comes from that setting and not from number input as such.
    bool OnInitDialog() override
    {
        Bind(count, 200);
        count.SetInputMode(EditInputMode::UnsignedInteger);
        Bind(step, 201);
        step.SetInputMode(EditInputMode::UnsignedDecimal);
        step.enterHandler = true;
        return Recorder::OnInitDialog();
    }
    CQN_ControlEditBox count;
    CQN_ControlEditBox step;
};

} // namespace

// Tries the box that keeps Enter first, because Enter in the other one ends the run.
TEST_F(DialogTest, EnterInANumberBoxPressesTheDefaultButtonUnlessItsDialogAsks)
{
    NumberBoxes dialog;
    const Layout layout =
        Window("Options", Column({Form({{"Count:", Edit(200)}, {"Step:", Edit(201)}}), OkCancel()}));
    int result = RunModal(dialog, layout, [&](CQN_DialogDriver& driver) {
        driver.Type(201, "2.5");
        driver.PressKey(201, kKeyReturn);
        ProcessPendingEvents(); // the focus moves on queued
        EXPECT_FALSE(PressedOk(dialog)) << "the box whose dialog asks keeps Enter from the default button";
        driver.Type(200, "40");
        driver.PressKey(200, kKeyReturn);
    });
    EXPECT_EQ(result, kIdOk) << "Enter in a number box presses OK, the default button";
    // Read after the run has ended, so the bound member must still give the typed number once the
    // dialog is closed.
    EXPECT_EQ(dialog.count.GetInt(), 40);
}

// Takes the template, the menu and the accelerators from their registries by id, then reaches one
// command through a menu item and another through a key. Both must arrive at the same OnCommand.
TEST_F(DialogTest, TheMainWindowCarriesItsMenuBarAndShortcuts)
{
    GetDialogTemplates().Register(
        990750, [] { return Window("Vardeno", Column({Canvas(1, "mat").Name("Mat").MinSize(400, 300)})); });
    // The ampersand marks the mnemonic letter and the part after the tab is the shortcut text. The
    // accelerator table below names the same command 57601 for Ctrl+O as a separate entry, so the
    // two have to be kept in step.
    GetMenuTemplates().Register(990751, [] {
        return std::vector<CQN_MenuItemSpec>{SubMenu("&File", {MenuItem(57601, "&Open...\tCtrl+O"),
                                                               MenuSeparator(), MenuItem(57665, "E&xit")}),
                                             SubMenu("&Edit", {MenuItem(57634, "&Copy\tCtrl+C")})};
    });
    GetAcceleratorTables().Register(990752, [] {
        return std::vector<CQN_Accelerator>{{'O', static_cast<unsigned>(KeyFlags::Control), 57601}};
    });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990750, 750));
    CQN_Menu menu;
    ASSERT_TRUE(menu.LoadFromResource(990751));
    ASSERT_TRUE(window.SetMenuBar(menu));
    ASSERT_TRUE(window.LoadAccelerators(990752));
    // An unknown table id must be refused without dropping the table loaded just before: Ctrl+O is
    // pressed further down and still has to work.
    EXPECT_FALSE(window.LoadAccelerators(990753));
    window.Show(true);
    auto* bar = DialogWidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    // The last action of the File menu is Exit, so triggering it must report 57665, as choosing it
    // would.
    file->actions().back()->trigger();
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, 57665);
    CQN_DialogDriver(window).PressKey(1, 'O', static_cast<unsigned>(KeyFlags::Control));
    ASSERT_EQ(window.commands.size(), 2u);
    EXPECT_EQ(window.commands[1].first, 57601);
}

// Sets the menu bar three times: the same items with other states, then a changed text. The first
// change must keep the menu object, the second must show the new text, and the bar widget stays
// one and the same.
TEST_F(DialogTest, TheSameMenuTableKeepsItsMenusAndTakesTheNewStates)
{
    GetDialogTemplates().Register(
        990770, [] { return Window("Vardeno", Column({Canvas(1, "mat").MinSize(400, 300)})); });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990770, 770));
    // Only the text of the second item varies, so two calls with the same argument give equal
    // tables and another argument gives a different one.
    const auto table = [](const char* last) {
        return std::vector<CQN_MenuItemSpec>{
            SubMenu("&File", {MenuItem(57600, "New"), MenuItem(57601, last)})};
    };
    // Writes the flag for each item it is given, true for the one command and false for the
    // others. Applying it anew therefore also enables an item that the previous call had disabled.
    const auto disabling = [](int command) {
        return [command](CQN_MenuItemSpec& item) { item.disabled = item.command == command; };
    };
    ASSERT_TRUE(SetDialogMenuBar(window, table("Open"), disabling(57600)));
    auto* bar = DialogWidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Pointing at the title gets its menu made, so there is a pointer to compare after the next
    // call.
    bar->actions()[0]->hover();
    const QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(SetDialogMenuBar(window, table("Open"), disabling(57601)));
    EXPECT_EQ(bar->actions()[0]->menu(), file) << "the same table is not built again";
    std::vector<CQN_MenuItemSpec> shown = GetDialogMenuBar(window);
    ASSERT_EQ(shown.at(0).submenu.size(), 2u);
    // The first call had disabled New and the second disables Open, so both flags must have turned
    // over although the menu was kept.
    EXPECT_FALSE(shown[0].submenu[0].disabled);
    EXPECT_TRUE(shown[0].submenu[1].disabled);

    ASSERT_TRUE(SetDialogMenuBar(window, table("Open..."), disabling(0)));
    EXPECT_EQ(DialogWidgetOf(window)->findChild<QMenuBar*>(), bar) << "one bar for the window's life";
    shown = GetDialogMenuBar(window);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].submenu.at(1).text.Resolve().ToUtf8String(), "Open...");
}

// Follows the counters through the life of a bar: nothing is made when it is set, one menu when
// its title is clicked, and the other when the bar is read back.
TEST_F(DialogTest, AMenuOfTheBarIsMadeWhenFirstPointedAtAndOpensFromAClick)
{
    GetDialogTemplates().Register(
        990780, [] { return Window("Vardeno", Column({Canvas(1, "mat").MinSize(400, 300)})); });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990780, 780));
    // Counts the calls for File and Edit. The callbacks hold it by reference, so it has to stay
    // alive as long as the bar may ask them.
    int made[2] = {0, 0};
    const auto bar = [&made](const char* last) {
        return std::vector<CQN_MenuBarMenu>{
            {"&File",
             [&made, last] {
                 // The comma expression counts the call first and then yields the items, so the
                 // number rises with each request, not with each menu shown.
                 return ++made[0], std::vector{MenuItem(57600, "New"), MenuItem(57601, last)};
             }},
            {"&Edit", [&made] { return ++made[1], std::vector{MenuItem(57634, "Copy")}; }}};
    };
    ASSERT_TRUE(SetDialogMenuBar(window, bar("Open"), {}));
    window.Show(true);
    ProcessPendingEvents();
    auto* shown = DialogWidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 2);
    EXPECT_EQ(shown->actions()[0]->text().toStdString(), "&File");
    EXPECT_EQ(shown->actions()[0]->menu(), nullptr);
    EXPECT_EQ(made[0] + made[1], 0) << "a new bar costs only its titles";
    ASSERT_TRUE(SetDialogMenuBar(window, bar("Open"), {}));
    EXPECT_EQ(made[0] + made[1], 0) << "a menu not made yet is not asked again";

    // A click on a title opens its menu, made at that moment.
    const QPoint at = shown->actionGeometry(shown->actions()[1]).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, shown->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Delivered synchronously, so the menu must exist and be visible on the very next lines.
    QApplication::sendEvent(shown, &press);
    QMenu* edit = shown->actions()[1]->menu();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_EQ(edit->actions()[0]->text().toStdString(), "Copy");
    edit->hide();
    EXPECT_EQ(made[1], 1);
    // Clicking Edit must not ask the callback of File as well.
    EXPECT_EQ(made[0], 0);

    // Set anew, a menu made is asked again and kept while its items stay.
    ASSERT_TRUE(SetDialogMenuBar(window, bar("Open"), {}));
    EXPECT_EQ(made[1], 2);
    EXPECT_EQ(shown->actions()[1]->menu(), edit);
    // Reading the bar needs the items of its menus, so it asks File for the first time. That is
    // why the zero count for File had to be checked before this call.
    const std::vector<CQN_MenuItemSpec> read = GetDialogMenuBar(window);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text.utf8, "&File");
    ASSERT_EQ(read[0].submenu.size(), 2u);
    EXPECT_EQ(read[0].submenu[1].text.Resolve().ToUtf8String(), "Open");
    EXPECT_EQ(made[0], 1);
}

namespace {

/// A bar of four menus that count how often each is asked for its items.
struct CountingBar
{
    int asked[4] = {0, 0, 0, 0};
    // The callbacks hold the address of this object, so it must neither move nor go away while a
    // bar still uses them. Menu i offers the single command 57600 + i, by which a test can tell
    // whose items it sees.
    std::vector<CQN_MenuBarMenu> Menus()
    {
        std::vector<CQN_MenuBarMenu> menus;
        const char* titles[4] = {"&File", "&Edit", "&Object", "&Help"};
        for (int i = 0; i < 4; ++i)
            menus.push_back(
                {titles[i], [this, i] { return ++asked[i], std::vector{MenuItem(57600 + i, "Item")}; }});
        return menus;
    }
};

/// The index of the bar's one open menu, or -1 when none is open.
int OpenMenuOf(QMenuBar& bar)
{
    // A second open menu turns the result into -2, and a third leaves it there. A comparison with
    // an index or with -1 then fails, so two menus open at once cannot pass for one.
    int open = -1;
    for (int i = 0; i < bar.actions().size(); ++i)
        if (QMenu* menu = bar.actions()[i]->menu(); menu != nullptr && menu->isVisible())
            open = open == -1 ? i : -2;
    return open;
}

// Sent directly to the given widget and handled before the call returns. The receiver matters: an
// open popup takes the arrow keys itself, while the bar takes them when no menu is open.
void SendKey(QWidget& to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(&to, &event);
}

} // namespace

// Opens Edit with a click and then walks from 1 to 0, 3, 0, 1 and 2, which covers the step round
// either end, the return to menus already made and, last, a menu not yet asked for.
TEST_F(DialogTest, TheArrowKeysMoveAcrossTheBarFromTheFirstMenuOpened)
{
    GetDialogTemplates().Register(
        990790, [] { return Window("Vardeno", Column({Canvas(1, "mat").MinSize(400, 300)})); });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990790, 790));
    CountingBar counting;
    ASSERT_TRUE(SetDialogMenuBar(window, counting.Menus(), {}));
    window.Show(true);
    ProcessPendingEvents();
    auto* bar = DialogWidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 4);
    for (QAction* title : bar->actions())
        EXPECT_EQ(title->menu(), nullptr) << "a new bar costs only its titles";

    const QPoint at = bar->actionGeometry(bar->actions()[1]).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    ASSERT_EQ(OpenMenuOf(*bar), 1);
    EXPECT_EQ(bar->activeAction(), bar->actions()[1]);

    struct Step
    {
        Qt::Key key;
        int open; // the menu open after the key, as the bar's order counts
    };
    for (const auto& [key, open] :
         std::initializer_list<Step>{{Qt::Key_Left, 0},
                                     {Qt::Key_Left, 3},  // from the first to the last
                                     {Qt::Key_Right, 0}, // and back
                                     {Qt::Key_Right, 1},
                                     {Qt::Key_Right, 2}}) {
        // Looked up afresh on each pass, because the key closes one menu and opens another, and
        // the next key has to go to the new one.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "before " << open;
        if (open == 2) {
            EXPECT_EQ(counting.asked[2], 0) << "a menu not opened yet is not asked for its items";
        }
        SendKey(*popup, QEvent::KeyPress, key);
        ProcessPendingEvents();
        ASSERT_EQ(OpenMenuOf(*bar), open);
        EXPECT_EQ(bar->activeAction(), bar->actions()[open]);
        QMenu* menu = bar->actions()[open]->menu();
        ASSERT_EQ(menu->actions().size(), 1);
        // The action carries its command in this property. Comparing it with 57600 + open shows
        // that the visible menu has the items of its own title.
        EXPECT_EQ(menu->actions()[0]->property("vd_command").toInt(), 57600 + open);
    }
    bar->actions()[2]->menu()->hide();
    // File and Edit were both opened twice on the way and still count 1, so coming back to a menu
    // uses the one already made.
    EXPECT_EQ(std::vector(counting.asked, counting.asked + 4), (std::vector{1, 1, 1, 1}))
        << "asked once, as each first opens";
}

// Reaches the menus without the mouse: Alt makes a title current, the arrows move between titles,
// Down opens one, and from then on the arrows move between open menus.
TEST_F(DialogTest, AltThenTheArrowKeysMoveAcrossTheBarAtFirstUse)
{
    GetDialogTemplates().Register(
        990791, [] { return Window("Vardeno", Column({Canvas(1, "mat").MinSize(400, 300)})); });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990791, 791));
    CountingBar counting;
    ASSERT_TRUE(SetDialogMenuBar(window, counting.Menus(), {}));
    window.Show(true);
    ProcessPendingEvents();
    QWidget* shown = DialogWidgetOf(window);
    auto* bar = shown->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);

    // Alt pressed and let go: the first title is current, no menu open.
    SendKey(*shown, QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    // The press is preceded by the shortcut override event, the order in which Qt delivers a key.
    // The three go to the window, not to the bar, and the release carries no modifier since Alt is
    // then up.
    SendKey(*shown, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    SendKey(*shown, QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), bar->actions()[0]);
    EXPECT_EQ(OpenMenuOf(*bar), -1);
    SendKey(*bar, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), bar->actions()[3]) << "from the first title to the last";
    SendKey(*bar, QEvent::KeyPress, Qt::Key_Right);
    // From Help, the last title, the first Right wraps to File and the second goes on to Edit.
    SendKey(*bar, QEvent::KeyPress, Qt::Key_Right);
    ASSERT_EQ(bar->activeAction(), bar->actions()[1]);
    SendKey(*bar, QEvent::KeyPress, Qt::Key_Down);
    ProcessPendingEvents();
    ASSERT_EQ(OpenMenuOf(*bar), 1);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    SendKey(*QApplication::activePopupWidget(), QEvent::KeyPress, Qt::Key_Right);
    ProcessPendingEvents();
    EXPECT_EQ(OpenMenuOf(*bar), 2);
    bar->actions()[2]->menu()->hide();
    // File and Help were current titles but their menus did not open, so they must not have been
    // asked for items.
    EXPECT_EQ(std::vector(counting.asked, counting.asked + 4), (std::vector{0, 1, 1, 0}));
}

// Hangs a menu built at run time under an entry of the bar, and checks that it is filled when it
// opens, keeps its names and reports its commands.
TEST_F(DialogTest, AMenuBarSubmenuShowsARunTimeMenuWithItsDrawnItems)
{
    GetDialogTemplates().Register(
        990760, [] { return Window("Vardeno", Column({Canvas(1, "mat").Name("Mat").MinSize(400, 300)})); });
    Recorder window;
    ASSERT_TRUE(window.CreateMainWindow(990760, 760));
    CQN_Menu fonts;
    ASSERT_TRUE(fonts.CreateSampleMenu());
    ASSERT_TRUE(
        fonts.AppendDrawnItem(7000, std::make_unique<CQN_Menu::MENU_ITEM_DRAW>(CQN_WideString("Sans"))));
    ASSERT_TRUE(
        fonts.AppendDrawnItem(7001, std::make_unique<CQN_Menu::MENU_ITEM_DRAW>(CQN_WideString("Serif"))));
    CQN_MenuItemSpec font = MenuItem(0, "Font");
    // Passes the address of the local menu, which has to outlive its use by the bar. The item
    // itself gets command 0 and serves as the title of the submenu.
    font.items = &fonts;
    ASSERT_TRUE(SetDialogMenuBar(window, {SubMenu("&Text", {font})}, {}));
    auto* bar = DialogWidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    bar->actions()[0]->hover();
    QMenu* text = bar->actions()[0]->menu();
    ASSERT_NE(text, nullptr);
    emit text->aboutToShow(); // a menu of the bar gets its items as it first opens
    QMenu* sub = text->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    emit sub->aboutToShow(); // filled as it opens
    ASSERT_EQ(sub->actions().size(), 2);
    emit sub->aboutToShow(); // and again, not twice over
    // Opening again must replace or keep the two entries; appending them would give four.
    ASSERT_EQ(sub->actions().size(), 2);
    // A drawn item is still named, to screen readers too.
    EXPECT_EQ(sub->actions()[1]->text().toStdString(), "Serif");
    auto* drawn = qobject_cast<QWidgetAction*>(sub->actions()[1]);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->defaultWidget()->accessibleName().toStdString(), "Serif");
    sub->actions()[1]->trigger();
    ProcessPendingEvents();
    // The trigger is followed by processing the pending events, after which the window must have
    // heard the second item's command once.
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, 7001);
}

// The body is a single OK button, much narrower than the title, so it is the title that has to set
// the width.
TEST_F(DialogTest, ADialogIsWideEnoughForItsWholeTitle)
{
    const QString title = "Test Connection of the Cutter on its Port";
    Recorder dialog;
    int width = 0;
    RunModal(dialog, Window("Test Connection of the Cutter on its Port", Column({Button(kIdOk, "OK")})),
             [&](CQN_DialogDriver& driver) {
                 // Read inside the run, while the dialog's widget is known to be there.
                 width = DialogWidgetOf(dialog)->width();
                 driver.Click(kIdOk);
             });
    // Measured in the font of title bars, which may differ from the dialog's own. The 100 pixels
    // on top leave space for the frame's buttons.
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    EXPECT_GT(width, titleWidth + 100) << "room for the title beside the frame's buttons";
}

TEST_F(DialogTest, AScrollNodeNeverScrollsSideways)
{
    // Squeezed narrower than its body, as a window narrower than its
    // working area squeezes the side bar: moving the focus to a box at the
    // body's right end must not shift the body left, cutting its labels.
    Recorder dialog;
    // Both start at a value the final checks refuse, so a script that stops early at one of its
    // assertions cannot look like a success.
    int bodyX = -1, cut = -1;
    RunModal(dialog,
             Window("Strip", Column({Scroll(Row({Label(100, "Grid Lines:"), Edit(101).Chars(12),
                                                 Button(102, "Set Template")}))
                                         .FixedWidth()})),
             [&](CQN_DialogDriver& driver) {
                 auto* area = DialogWidgetOf(dialog)->findChild<QScrollArea*>();
                 ASSERT_NE(area, nullptr);
                 // Takes 40 pixels from the width the layout gave it, so the body no longer fits.
                 // The events are then processed to let the layout follow.
                 area->setFixedWidth(area->width() - 40);
                 QApplication::processEvents();
                 ASSERT_TRUE(driver.PressKey(101, kKeyTab));
                 ASSERT_TRUE(driver.HasFocus(102));
                 // What the toolkit does when the focus moves by the Tab key.
                 area->ensureWidgetVisible(QApplication::focusWidget());
                 QApplication::processEvents();
                 bodyX = area->widget()->x();
                 cut = 0;
                 // The body is meant to be cut on its right here, and those reports say 0 px on
                 // the left. They are skipped, and what remains is counted as a shift to the left.
                 for (const std::string& problem : driver.CheckCutSideways())
                     if (problem.find(": 0 px on the left") == std::string::npos)
                         ++cut;
                 driver.PressEscape();
             });
    EXPECT_EQ(bodyX, 0);
    EXPECT_EQ(cut, 0) << "nothing is cut on its left";
}

TEST_F(DialogTest, AScrollNodeScrollsOnlyWhereTheRoomIsLowerThanItsBody)
{
    // A strip 400 pixels high in a window first 600, then 200 pixels high:
    // it fills the tall window without a bar, and keeps its height in the
    // low one with a bar beside it instead of over it.
    Recorder dialog;
    QWidget* strip = nullptr;
    QScrollArea* area = nullptr;
    struct Seen
    {
        // The defaults stand for an area that was not found; they fail the height checks below.
        int stripHeight = 0, areaWidth = 0;
        bool bar = false;
    };
    Seen tall, low;
    // Resizes the window, lets the layout settle and then looks the widgets up, so the figures
    // belong to the new height. The values are copied out, which allows comparing both sizes after
    // the second resize.
    const auto look = [&](int height) {
        QWidget* window = DialogWidgetOf(dialog);
        window->resize(300, height);
        QApplication::processEvents();
        area = window->findChild<QScrollArea*>();
        strip = area != nullptr ? area->widget() : nullptr;
        Seen seen;
        if (area != nullptr && strip != nullptr) {
            seen.stripHeight = strip->height();
            seen.areaWidth = area->width();
            seen.bar = area->verticalScrollBar()->isVisible();
        }
        return seen;
    };
    RunModal(dialog,
             Window("Strip",
                    Row({Stretch(), Scroll(Column({Canvas(100, "strip").MinSize(120, 400)})).FixedWidth()}))
                 .Resizable(),
             [&](CQN_DialogDriver& driver) {
                 tall = look(600);
                 low = look(200);
                 driver.PressEscape();
             });
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(tall.bar);
    // The window is 600 high; asking for 500 leaves up to 100 for margins while still being
    // clearly more than the strip's least height of 400.
    EXPECT_GE(tall.stripHeight, 500) << "the strip fills the room";
    EXPECT_TRUE(low.bar);
    EXPECT_EQ(low.stripHeight, 400) << "the strip keeps its least height and scrolls";
    // The area has to grow by the width of the bar, which depends on the style: with a bar of 16
    // pixels it must be at least 136 wide.
    EXPECT_GE(low.areaWidth, 120 + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent))
        << "the bar is beside it";
}

namespace {

/// Two groups about 420 pixels wide each, side by side.
Layout TwoGroups()
{
    // The canvases are fixed, so the groups cannot shrink to fit. Side by side they need more than
    // 800 pixels, which a screen of 1366 has and one of 600 has not.
    return Row({Group("First", Column({Canvas(100, "strip").MinSize(400, 60).Fixed().Name("One")})),
                Group("Second", Column({Canvas(101, "strip").MinSize(400, 60).Fixed().Name("Two")}))});
}

} // namespace

TEST_F(DialogTest, ARowThatMayWrapStacksItsItemsOnlyOnAScreenTooNarrowForThem)
{
    // Side by side on a laptop's screen, one under the other on a screen
    // 600 pixels wide, where the plain row stays as it is and is reported.
    struct Case
    {
        int screenWidth;
        // The first chooses the template, the second is the arrangement expected from it. Wrapping
        // alone does not mean stacking: at 1366 the wrapping row stays side by side.
        bool wraps, stacked;
    };
    GetDialogTemplates().Register(990770, [] { return Window("Wrap", Column({TwoGroups().Wrap(), OkCancel()})); });
    GetDialogTemplates().Register(990771, [] { return Window("Plain", Column({TwoGroups(), OkCancel()})); });
    for (const auto& [screenWidth, wraps, stacked] : std::initializer_list<Case>{
             {1366, true, false}, {600, true, true}, {600, false, false}}) {
        const std::string what = std::to_string(screenWidth) + (wraps ? " wrapping" : " plain");
        // Replaces the screen the layout sees before the dialog is created and keeps the former
        // source, which is put back at the end of each pass so that the made-up width does not
        // leak into later ones.
        const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([screenWidth](const void*, CQN_ScreenRect& out) {
            out = {0, 0, screenWidth, 700};
            return true;
        });
        CQN_Dialog dialog;
        ASSERT_TRUE(dialog.CreateModelessWindow(wraps ? 990770 : 990771, nullptr, 0)) << what;
        const CQN_DialogDriver driver(dialog);
        const std::vector<std::string> fits = driver.CheckFitsWorkArea();
        if (wraps) {
            EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{}) << what;
        }
        QRect first, second;
        // Picks the groups by title, so the order in which the toolkit lists them does not matter,
        // and maps both into the window's coordinates to make their positions comparable.
        for (const QGroupBox* group : DialogWidgetOf(dialog)->findChildren<QGroupBox*>())
            (group->title() == "First" ? first : second) =
                QRect(group->mapTo(DialogWidgetOf(dialog), QPoint()), group->size());
        if (stacked) {
            EXPECT_GE(second.top(), first.bottom()) << what;
            EXPECT_EQ(second.left(), first.left()) << what;
        } else {
            EXPECT_GE(second.left(), first.right()) << what;
            EXPECT_EQ(second.top(), first.top()) << what;
        }
        // An empty list means that the window fits. Both wrapping cases must fit, and the plain
        // row on 600 pixels must be reported, so the answer equals wraps in all three.
        EXPECT_EQ(fits.empty(), wraps) << what;
        dialog.DestroyModeless();
        (void)SetMonitorWorkAreaSource(screen);
    }
}
