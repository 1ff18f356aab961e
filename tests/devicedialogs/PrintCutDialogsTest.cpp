// The print-and-cut dialogs as the user drives them, against a simulated
// generic HPGL cutter: the manual dialog's steps, its keys and its endings.
#include "DeviceDialogsFixture.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/RecordingCutHost.h"
#include "devicedialogs/DeviceDialogsRegistration.h"
#include "devicedialogs/printcut/Print2CutDialog.h"
#include "document/Document.h"
#include "drivers/SimulatedCamera.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "model/object/Object.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>

namespace {

using D = CQN_VeskHpglPrint2CutDialog;

/// A test clock that tells on which thread each pause runs. While a pause
/// off the interface thread lasts, the interface thread runs `duringWorkerPause`.
class ThreadTellingClock final : public CQN_Clock
{
public:
    [[nodiscard]] ClockTime Now() const override { return time.Now(); }
    [[nodiscard]] bool IsManual() const override { return true; }
    // Pauses may come from the worker and from the interface thread, so the list is filled under
    // the lock. The duration is recorded as asked for, before the manual clock deals with it and
    // whether or not a cancel cuts it short.
    bool SleepFor(Milliseconds duration, const CQN_CancelToken* cancel = nullptr) override
    {
        const bool onInterface = IsInterfaceThread();
        {
            // The lock ends with this inner block, before the wait below. Held any longer, a pause
            // on the interface thread would block on the mutex while the worker waits for that
            // same thread, and neither would go on.
            const std::lock_guard<std::mutex> lock(mutex_);
            pauses.push_back({duration, onInterface});
        }
        if (!onInterface && duringWorkerPause) {
            std::promise<void> looked;
            // The worker stays in this pause until the interface thread has run the hook, which
            // also keeps the captured locals alive. The wait ends only if the interface thread
            // goes on handling posted work, so a dialog that blocked it during the pause would
            // hang the test instead of passing it.
            PostToInterfaceThread([&] {
                duringWorkerPause();
                looked.set_value();
            });
            looked.get_future().wait();
        }
        return time.SleepFor(duration, cancel);
    }

    struct Pause
    {
        Milliseconds duration;
        bool onInterfaceThread;
    };
    std::vector<Pause> pauses;
    // Empty means no hook. It is read on the worker without the lock, so set or clear it only
    // while no worker is pausing.
    std::function<void()> duringWorkerPause;
    CQN_ManualClock time;

private:
    std::mutex mutex_;
};

// Each test hands Run a script of clicks and keys, then checks what the simulated machine, the
// driver and the record hold once the dialog has ended.
class PrintCutDialogs : public DeviceDialogTest
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        RegisterCutUi();
        RegisterDeviceDialogs();
        // Each message box is answered with OK at once, so none can hold up a script, and is kept
        // as "caption: text" for the tests to compare.
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.caption.ToUtf8() + ": " + info.text.ToUtf8());
            return kIdOk;
        });
        document.mat_wu = document.mat_hu = 12000;
        (void)document.AddNewPage();
        host.document = &document;
        brand.model->ToolData().BuildToolData();
    }
    void TearDown() override
    {
        // Work still queued runs while the fixture and its responder exist. The responder goes
        // only afterwards, and it must go, because it captures this fixture.
        ProcessPendingEvents();
        SetMessageBoxResponder({});
    }

    // The request holds plain pointers to the fixture's members, so a test that swaps the driver
    // must do so before it calls Run.
    CQN_VeskDeviceDialogRequest Request(const char* className)
    {
        CQN_VeskDeviceDialogRequest request;
        request.choice = ChoosePrintAndCutDialog(50);
        // Replaces the class name just chosen, so the test's argument alone decides which dialog
        // class is asked for.
        request.choice.className = className;
        request.host = &host;
        request.document = &document;
        request.driver = driver.get();
        request.brand = &brand;
        request.scratch = &record;
        return request;
    }

    /// Runs the dialog of the class modally with the script and answers its end code.
    int Run(const char* className, const std::function<void(D&, CQN_DialogDriver&)>& script,
            CQN_VeskCutJobList* jobs = nullptr, CQN_SimulatedCamera* camera = nullptr)
    {
        CQN_VeskDeviceDialogRequest request = Request(className);
        request.jobList = jobs;
        std::unique_ptr<CQN_Dialog> made = GetDeviceDialogs().Create(request);
        // The scripts need the print-and-cut interface. A class name that gives no dialog, or one
        // of another type, fails the test here and answers -1 without opening a window.
        auto* dialog = dynamic_cast<D*>(made.get());
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return -1;
        if (camera != nullptr)
            dialog->SetCameraDevices(camera->devices, *camera);
        // DoModal returns only when the dialog has ended, so the script is queued first and runs
        // from the modal loop. It has to end the dialog itself, with a click on Cancel or on the
        // last Next. The captured references hold because this function is still inside DoModal at
        // that time.
        PostToInterfaceThread([&] {
            CQN_DialogDriver d(*dialog);
            script(*dialog, d);
        });
        return dialog->DoModal(D::kTemplate, nullptr, D::kTemplate);
    }

    RecordingCutHost host;
    CQN_VeskDocument document;
    std::vector<std::string> boxes;
};

TEST_F(PrintCutDialogs, ThreeMarksConfirmedWithNextEndWithTheConnectionOpen)
{
    const int result = Run("CQN_VeskPlotterGenericPrint2CutDialog", [this](D& dialog, CQN_DialogDriver& d) {
        EXPECT_EQ(d.Text(D::ReadoutFirst).ToUtf8(), "N/A");
        EXPECT_FALSE(d.IsEnabled(D::Prev));
        d.Click(D::Next); // connects; the pointer goes to the top-left mark
        // Plotter axes are turned against the page's: X is 12192 less the page's y, and Y is 12192
        // less the page's x. The top-left mark at 7.50, 8.50 in is 7620, 8636 in steps of 1016 to
        // the inch, which gives 12192 - 8636 = 3556 and 12192 - 7620 = 4572.
        EXPECT_EQ(LastMove(), "3556,4572");
        d.Click(D::Next);
        EXPECT_EQ(d.Text(D::ReadoutFirst).ToUtf8(), "7.50, 8.50");
        EXPECT_EQ(LastMove(), "3556,0");
        d.Click(D::Next);
        // The third stop is the bottom-right mark at 12192, 12192, which becomes 0,0. The
        // bottom-left mark is never visited.
        EXPECT_EQ(LastMove(), "0,0");
        EXPECT_EQ(d.Text(D::Next).ToUtf8(), "Cut");
        EXPECT_EQ(dialog.Pad().centreMode, JogCentreMode::Cut);
        d.Click(D::Next);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_TRUE(driver->connected) << "the cut goes on through the open connection";
    EXPECT_EQ(machine.closes, 0);
    // This flag makes a later dialog open at the last mark, as
    // AStoredAlignmentReopensAtTheLastMark shows.
    EXPECT_TRUE(record.printAndCutRepeat);
    EXPECT_NEAR(driver->measured.correction.shiftX, 6.75, 1e-9);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintCutDialogs, AModelWithACameraShowsItsPicturesUntilTheDialogEnds)
{
    // The camera is found by a part of its name, the first such device wins;
    // its pictures fill the view, fitted and centred.
    CQN_SimulatedCamera camera;
    camera.AddDevice("/dev/video0", "Integrated Webcam");
    // The webcam listed first lacks the wanted name and is passed over. This device contains it in
    // the middle of its own name and wins over the exact match that follows.
    camera.AddDevice("/dev/video2", "USB ENDOSCOPE HDCAM 2.0");
    camera.AddDevice("/dev/video4", "ENDOSCOPE HDCAM");
    brand.GiveCamera("ENDOSCOPE HDCAM");
    const int result = Run(
        "CQN_VeskPlotterGenericPrint2CutDialog",
        [&camera](D& dialog, CQN_DialogDriver& d) {
            ASSERT_NE(dialog.CameraView(), nullptr);
            EXPECT_TRUE(d.IsShown(D::Camera));
            EXPECT_EQ(camera.opened, std::vector<std::string>{"/dev/video2"});
            EXPECT_TRUE(dialog.CameraView()->IsRunning());
            EXPECT_FALSE(dialog.CameraView()->TakeFrame()) << "no picture waits yet";
            camera.QueueFrame(8, 6, 200, 30, 10);
            ASSERT_TRUE(dialog.CameraView()->TakeFrame());
            CQN_DrawingContext context;
            // An 8 x 6 picture on 100 x 60 is scaled by the smaller of 12.5 and 10, so it becomes
            // 80 x 60 with 10 pixels free on the left and right. Column 15 is therefore picture
            // and column 5 is background.
            ASSERT_TRUE(context.CreateSurface(100, 60, DrawingSurfaceKind::Image));
            ASSERT_TRUE(dialog.CameraView()->RenderTo(context, 100, 60, 1.0));
            const CQN_DrawingPixels shown = context.CreateImage();
            const auto rgb = [&shown](int x, int y) {
                // Four bytes a pixel with red first; the fourth byte is left out of the
                // comparison.
                const std::uint8_t* p = &shown.pixels[(static_cast<std::size_t>(y) * shown.width + x) * 4];
                return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            };
            // The queued colour 200, 30, 10 in hexadecimal.
            EXPECT_EQ(rgb(50, 30), 0xC81E0Au) << "the picture, ten times enlarged";
            EXPECT_EQ(rgb(15, 30), 0xC81E0Au);
            EXPECT_EQ(rgb(5, 30), 0xFFFFFFu) << "white beside the fitted picture";
            d.Click(kIdCancel);
        },
        nullptr, &camera);
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(camera.stops, 1) << "the camera stops with the dialog";
}

TEST_F(PrintCutDialogs, TheCameraViewStaysHiddenWithoutACameraOrWhenSwitchedOff)
{
    CQN_SimulatedCamera camera;
    camera.AddDevice("/dev/video0", "ENDOSCOPE HDCAM");
    const auto noView = [](D& dialog, CQN_DialogDriver& d) {
        EXPECT_EQ(dialog.CameraView(), nullptr);
        EXPECT_FALSE(d.IsShown(D::Camera));
        d.Click(kIdCancel);
    };
    (void)Run("CQN_VeskPlotterGenericPrint2CutDialog", noView, nullptr, &camera);
    // The attached device has a matching name, so only the model's lack of a camera keeps it
    // closed.
    EXPECT_TRUE(camera.opened.empty()) << "a model without a camera opens none";

    // From here on the model does have a camera, which leaves the disable file as the only reason
    // for a hidden view.
    brand.GiveCamera("ENDOSCOPE HDCAM");
    // A reference into the program-wide folders: the assignment below changes them for the whole
    // process, so the old path is put back before the temporary folder is deleted.
    CQN_FilePath& data = GetAppFolders().Get(AppFolder::Data);
    const CQN_FilePath kept = data;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vardeno-camera-switch";
    std::filesystem::create_directories(folder);
    // The file is empty; its presence is enough.
    std::ofstream(folder / D::kCameraDisableFile) << "";
    data = CQN_FilePath(folder.string());
    (void)Run("CQN_VeskPlotterGenericPrint2CutDialog", noView, nullptr, &camera);
    data = kept;
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(camera.opened.empty()) << "the disable file in the data folder switches the camera off";
}

TEST_F(PrintCutDialogs, NothingToCutKeepsTheLastMarkOpenAndCancelSendsTheHeadHome)
{
    // An empty list is not the same as none: the other tests pass a null list and get past the
    // intro.
    CQN_VeskCutJobList empty; // a page without shapes
    const int result = Run(
        "CQN_VeskPlotterGenericPrint2CutDialog",
        [this](D& dialog, CQN_DialogDriver& d) {
            // The intro's preparation checks the jobs first: nothing to cut stops it there.
            d.Click(D::Next);
            EXPECT_EQ(boxes, std::vector<std::string>{"Error: There are no shapes to Cut"});
            EXPECT_TRUE(dialog.Steps().OnIntro());
            d.Click(kIdCancel);
        },
        &empty);
    EXPECT_EQ(result, kIdCancel);
    // The check for shapes comes before the connection is opened, so there is no head to send
    // home.
    EXPECT_FALSE(driver->connected);
}

TEST_F(PrintCutDialogs, ACancelAfterTheFirstMarkReturnsTheHeadAndCloses)
{
    const int result = Run("CQN_VeskPlotterGenericPrint2CutDialog", [](D&, CQN_DialogDriver& d) {
        d.Click(D::Next);
        // The second Next confirms the first mark, so the cancel comes with the connection open
        // and the alignment half done.
        d.Click(D::Next);
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
    // The generic plotter's end of job with the head home.
    EXPECT_TRUE(machine.received.ends_with("U0,0;!PG; ")) << machine.received;
    EXPECT_EQ(machine.closes, 1);
    // A cancelled alignment is not offered for repeating.
    EXPECT_FALSE(record.printAndCutRepeat);
}

TEST_F(PrintCutDialogs, ArrowKeysJogByPressOrRepeatAndTheCentreTakesNoMark)
{
    brand.model->jog_n = 50; // plain arrows
    brand.model->jogB = 10;  // Ctrl arrows
    const int result = Run("CQN_VeskPlotterGenericPrint2CutDialog", [this](D& dialog, CQN_DialogDriver& d) {
        d.Click(D::Next);
        // The position after travelling to the mark is the base for the moves measured below.
        const std::int32_t y0 = driver->posY;
        const unsigned ctrl = static_cast<unsigned>(KeyFlags::Control);
        struct Case
        {
            unsigned modifiers;
            int repeats; // key repeats after the press
            std::int32_t moved;
        };
        std::int32_t y = y0;
        // A plain arrow moves on the press and again on each repeat: one press and two repeats
        // make 3 x 50 = 150 steps. With Ctrl the repeats are ignored, so the same keys move 10
        // steps once.
        for (const auto& [modifiers, repeats, moved] :
             std::initializer_list<Case>{{0, 2, 3 * 50}, {ctrl, 2, 10}, {0, 0, 50}}) {
            dialog.OnKeyDown({kKeyRight, modifiers, false});
            for (int i = 0; i < repeats; ++i)
                dialog.OnKeyDown({kKeyRight, modifiers, true});
            dialog.OnKeyUp({kKeyRight, modifiers, false});
            EXPECT_FALSE(dialog.IsKeyJogRunning());
            // Right lowers the plotter's Y, hence old minus new.
            EXPECT_EQ(y - driver->posY, moved) << modifiers;
            y = driver->posY;
        }
        d.Click(D::JogPad); // the centre of the pad
        EXPECT_EQ(d.Text(D::ReadoutFirst).ToUtf8(), "N/A") << "the centre takes no mark";
        EXPECT_STREQ(dialog.Steps().GetView().hintPage, "regmarkTL");
        // Next does take the mark, which shows that the unchanged hint before it came from the
        // pad's centre and not from a stuck dialog.
        d.Click(D::Next);
        EXPECT_STREQ(dialog.Steps().GetView().hintPage, "regmarkTR");
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(PrintCutDialogs, ArrowKeysMoveTheHeadWhicheverControlHasTheKeyboard)
{
    // The arrows are the window's keys: with the keyboard on Next or on the
    // preset list they still move the head, by the step of their modifiers.
    brand.model->jog_n = 50;
    brand.model->jogB = 10;
    brand.model->jog_f = 300;
    const int result = Run("CQN_VeskPlotterGenericPrint2CutDialog", [this](D& dialog, CQN_DialogDriver& d) {
        d.Click(D::Next); // the top-left mark
        const unsigned shift = static_cast<unsigned>(KeyFlags::Shift);
        const unsigned ctrl = static_cast<unsigned>(KeyFlags::Control);
        struct Case
        {
            int item;
            int key;
            unsigned modifiers;
            std::int32_t dx, dy; // the head's move in steps
        };
        // Right and Left change the plotter's Y, Up and Down its X. Plain, Shift and Ctrl arrows
        // use jog_f, jog_n and jogB by their modifier: 300 with Shift, 50 plain, 10 with Ctrl.
        for (const auto& [item, key, modifiers, dx, dy] : std::initializer_list<Case>{
                 {D::Next, kKeyRight, 0, 0, -50},
                 {D::Next, kKeyUp, shift, 300, 0},
                 {D::Prev, kKeyLeft, ctrl, 0, 10},
                 {static_cast<int>(MaterialItem::PresetList), kKeyDown, 0, -50, 0},
             }) {
            const std::int32_t x0 = driver->posX, y0 = driver->posY;
            EXPECT_TRUE(d.PressKey(item, key, modifiers));
            // The arrow must not shift the focus to a neighbouring control or be used up by the
            // list.
            EXPECT_TRUE(d.HasFocus(item)) << item;
            EXPECT_EQ(driver->posX - x0, dx) << item << " " << key;
            EXPECT_EQ(driver->posY - y0, dy) << item << " " << key;
        }
        EXPECT_STREQ(dialog.Steps().GetView().hintPage, "regmarkTL") << "an arrow takes no mark";
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(PrintCutDialogs, AStoredAlignmentReopensAtTheLastMark)
{
    record.printAndCutRepeat = true;
    // Order is top-left, top-right, bottom-left, bottom-right, in steps of 1016 to the inch: 7620
    // / 1016 = 7.50 and 8636 / 1016 = 8.50. The three readouts show the first, second and fourth;
    // the bottom-left mark has none.
    record.measuredMarks = {MarkPoint{7620, 8636}, MarkPoint{12192, 8636}, MarkPoint{7620, 12192},
                            MarkPoint{12192, 12192}};
    const int result = Run("CQN_VeskPlotterGenericPrint2CutDialog", [](D& dialog, CQN_DialogDriver& d) {
        EXPECT_EQ(d.Text(D::ReadoutFirst).ToUtf8(), "7.50, 8.50");
        EXPECT_EQ(d.Text(D::ReadoutSecond).ToUtf8(), "12.00, 8.50");
        EXPECT_EQ(d.Text(D::ReadoutLast).ToUtf8(), "12.00, 12.00");
        EXPECT_EQ(d.Text(D::Next).ToUtf8(), "Cut");
        EXPECT_TRUE(d.IsEnabled(D::Prev));
        EXPECT_STREQ(dialog.Steps().GetView().hintPage, "regmarkBR");
        d.Click(D::Next);
    });
    EXPECT_EQ(result, kIdOk);
}

TEST_F(PrintCutDialogs, TheAmCoZaFirstMarkWaitsForTheHeadWhileTheWindowGoesOn)
{
    // The head goes to the first mark; for 2000 ms Prev, Next and the pad
    // stay off while the window keeps answering, then the pad takes over.
    ThreadTellingClock telling;
    // The dialog's pauses are seen only through the driver's clock, so the driver is rebuilt on
    // the telling one before Run puts it into the request.
    driver = std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(DriverKind::PlotterGeneric), brand,
                                                         telling, machine);
    // Both start empty, so if no worker pause ever ran the hook, the comparison at the end fails.
    std::vector<bool> whileTravelling, afterwards; // Prev, Next, pad
    const int result = Run("CQN_VeskAmCoZaPrint2CutDialog", [&](D& dialog, CQN_DialogDriver& d) {
        const auto state = [&] {
            return std::vector<bool>{d.IsEnabled(D::Prev), d.IsEnabled(D::Next), dialog.Pad().IsActive()};
        };
        telling.duringWorkerPause = [&] { whileTravelling = state(); };
        d.Click(D::Next);
        // Cleared before the cancel, so that a later worker pause cannot overwrite what was seen
        // during the travel.
        telling.duringWorkerPause = nullptr;
        afterwards = state();
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
    std::vector<ThreadTellingClock::Pause> travel;
    for (const ThreadTellingClock::Pause& pause : telling.pauses)
        if (pause.duration == Milliseconds(2000))
            travel.push_back(pause);
    // Other pauses are allowed, but just one of 2000 ms. The assertion also guards the call to
    // front() below.
    ASSERT_EQ(travel.size(), 1u);
    EXPECT_FALSE(travel.front().onInterfaceThread);
    EXPECT_EQ(whileTravelling, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(afterwards, (std::vector<bool>{true, true, true}));
}

TEST_F(PrintCutDialogs, FamiliesEndTheirConnectionTheirOwnWay)
{
    struct Case
    {
        const char* className;
        DriverKind driverKind;
        int modelIndex;
        const char* lastBytes; // after the final Next
        int closes;
    };
    // The first two rows share driver and model, so their different endings come from the dialog
    // class alone. The two Brondel rows differ only in the model index, which decides whether U0,0
    // is sent.
    for (const auto& [className, driverKind, modelIndex, lastBytes, closes] : std::initializer_list<Case>{
             {"CQN_VeskPlotterGenericPrint2CutDialog", DriverKind::PlotterGeneric, 0, "", 0},
             // The generic plotter's end of job, head home.
             {"CQN_VeskGazellePrint2CutDialog", DriverKind::PlotterGeneric, 0, "U0,0;!PG; ", 1},
             // A Brondel model 9 keeps its head at the last mark; the others send it home.
             {"CQN_VeskBrondelPrint2CutDialog", DriverKind::Helo, 9, " UF @ ", 1},
             {"CQN_VeskBrondelPrint2CutDialog", DriverKind::Helo, 3, "U0,0 UF @ ", 1},
         }) {
        driver =
            std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(driverKind), brand, clock, machine);
        machine.received.clear();
        machine.closes = 0;
        // Without a fresh record, the alignment stored by the case before could reopen the dialog
        // at the last mark, and the count of Next clicks below would be wrong.
        record = {};
        brand.SetModelIndex(modelIndex);
        const int result = Run(className, [this](D&, CQN_DialogDriver& d) {
            // The first click connects and the next two confirm marks, which leaves the dialog at
            // the last mark.
            for (int i = 0; i < 3; ++i)
                d.Click(D::Next);
            // Drops the bytes of the connection and the moves, so the comparison covers only what
            // the final Next sends. The count of closes is left alone and covers the whole run.
            machine.received.clear();
            d.Click(D::Next);
        });
        EXPECT_EQ(result, kIdOk) << className << " " << modelIndex;
        EXPECT_EQ(machine.received, lastBytes) << className << " " << modelIndex;
        EXPECT_EQ(machine.closes, closes) << className << " " << modelIndex;
    }
}

} // namespace
