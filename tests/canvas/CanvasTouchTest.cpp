// Touch and touchpad input of the canvas: taps and drags of a finger, the
// two-finger tap, and pinches that scale or turn the selection or zoom the
// view; first through the canvas's own entries, then as the toolkit's events
// reaching the window.
#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>

#include <cmath>
#include <vector>

#include "CanvasWindowFixture.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/object/Object.h"

namespace {

using Phase = CQN_TouchStep::Phase;
using Kind = CQN_GestureStep::Kind;

/// Fingers and pinches in mat inches (inch 0 lies at window pixel 62).
template <typename Base>
struct Touching : Base
{
    Touching()
    {
        this->document.tool_id = 0;
        this->canvas.SelectTool(0, true);
    }
    /// The undo steps, oldest first.
    std::vector<std::string> UndoNames() const
    {
        std::vector<std::string> names;
        const CQN_UndoManager_Vesk& manager = this->document.GetUndoManager();
        for (std::size_t i = 0; i < manager.GetIndex(); ++i)
            names.push_back(manager.GetAction(i)->name.ToUtf8());
        return names;
    }
    static int At(double inches) { return static_cast<int>(62 + 96 * inches); }
    void Touch(Phase phase, double x, double y, int fingers = 1)
    {
        (void)this->canvas.OnTouch({phase, At(x), At(y), fingers, 0});
    }
    void Gesture(Kind kind, double value = 0, double x = 2, double y = 2)
    {
        (void)this->canvas.OnGesture({kind, double(At(x)), double(At(y)), value});
    }
    /// Zoom steps whose scales multiply to the total, after one below the threshold.
    void Pinch(double total)
    {
        Gesture(Kind::Begin);
        Gesture(Kind::Zoom, 0.02);
        Gesture(Kind::Zoom, total / 1.02 - 1);
        Gesture(Kind::Rotate, 20); // the pinch is a zoom now: a twist does not count
        Gesture(Kind::End);
    }
};

using TouchTest = Touching<CanvasFixture>;

TEST_F(TouchTest, AFingerTapsAndDragsAsTheToolClicksAndDrags)
{
    CQN_VeskObject* rect = AddRect(1, 1, 2, 1);
    // A tap on the rectangle selects it; a finger may wander a little.
    Touch(Phase::Down, 2, 1.5);
    Touch(Phase::Move, 2 + 5 / 96.0, 1.5);
    Touch(Phase::Up, 2 + 5 / 96.0, 1.5);
    EXPECT_TRUE(rect->IsSelected());
    EXPECT_NEAR(rect->GetLeft(), 1, 1e-9);
    EXPECT_TRUE(UndoNames().empty());

    // A drag moves it from where the finger went down, as one undo step.
    Touch(Phase::Down, 2, 1.5);
    Touch(Phase::Move, 3, 1.5);
    Touch(Phase::Move, 4, 2.5);
    Touch(Phase::Up, 4, 2.5);
    EXPECT_NEAR(rect->GetLeft(), 3, 0.02);
    EXPECT_NEAR(rect->GetTop(), 2, 0.02);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Move object"});
    EXPECT_EQ(document.input_flags & static_cast<int>(KeyFlags::LeftButton), static_cast<int>(KeyFlags::LeftButton));
    EXPECT_FALSE(canvas.IsLeftButtonDown());

    // Two fingers tapping the empty mat are the second kind of click, which
    // the selection tool leaves alone; one finger there clears the selection.
    Touch(Phase::Down, 8, 8);
    Touch(Phase::Move, 8, 8, 2);
    Touch(Phase::Up, 8, 8, 0);
    EXPECT_TRUE(rect->IsSelected());
    Touch(Phase::Down, 8, 8);
    Touch(Phase::Up, 8, 8, 0);
    EXPECT_FALSE(rect->IsSelected());

    // In the cut preview a finger changes nothing.
    canvas.ShowCutPreview({rect}, {}, 0);
    Touch(Phase::Down, 4, 2.5);
    Touch(Phase::Move, 6, 4);
    Touch(Phase::Up, 6, 4);
    EXPECT_NEAR(rect->GetLeft(), 3, 0.02);
}

TEST_F(TouchTest, APinchScalesTheSelectionAboutItsCentreAndATwistTurnsIt)
{
    CQN_VeskObject* square = AddRect(1, 1, 2, 2, true);
    Pinch(1.5);
    EXPECT_NEAR(square->GetWidth(), 3, 0.01);
    EXPECT_NEAR(square->GetLeft(), 0.5, 0.01);
    EXPECT_NEAR(square->GetTop(), 0.5, 0.01);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Scale object"});

    page->GetSelection().Clear();
    CQN_VeskObject* bar = AddRect(5, 1, 2, 1, true);
    Gesture(Kind::Begin);
    Gesture(Kind::Rotate, 4);
    Gesture(Kind::Zoom, 0.02);
    Gesture(Kind::Rotate, 4); // 8 degrees: the pinch is a twist now
    Gesture(Kind::Zoom, 0.5);
    Gesture(Kind::Rotate, 82);
    Gesture(Kind::End);
    EXPECT_NEAR(bar->GetWidth(), 1, 0.01);
    EXPECT_NEAR(bar->GetHeight(), 2, 0.01);
    EXPECT_NEAR(bar->GetLeft(), 5.5, 0.01);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Scale object", "Rotate object"}));

    // Fingers that neither spread nor turn far enough change nothing.
    Gesture(Kind::Begin);
    Gesture(Kind::Zoom, 0.03);
    Gesture(Kind::Rotate, 5);
    Gesture(Kind::End);
    EXPECT_NEAR(bar->GetHeight(), 2, 0.01);
    EXPECT_EQ(UndoNames().size(), 2u);
}

TEST_F(TouchTest, APinchWithoutSelectionZoomsTheViewAboutTheFingers)
{
    for (const int tool : {ToInt(ToolId::Arrow), ToInt(ToolId::Text)}) {
        document.tool_id = tool;
        canvas.SelectTool(tool, true);
        canvas.SetZoom(1.0, 6, 6);
        double x = 0, y = 0;
        canvas.DeviceToMat(300, 250, x, y);
        Gesture(Kind::Begin, 0, (300 - 62) / 96.0, (250 - 62) / 96.0);
        for (int i = 0; i < 10; ++i)
            Gesture(Kind::Zoom, 0.1, (300 - 62) / 96.0, (250 - 62) / 96.0);
        EXPECT_NEAR(canvas.GetZoom(), std::pow(1.1, 10), 1e-6) << tool;
        EXPECT_NEAR(document.zoom, canvas.GetZoom(), 1e-9) << tool;
        double px = 0, py = 0;
        canvas.MatToDevice(x, y, px, py);
        EXPECT_NEAR(px, 300, 1.5) << tool;
        EXPECT_NEAR(py, 250, 1.5) << tool;
        Gesture(Kind::End);
        // The zoom tool had the pinch for a moment; the chosen tool is back.
        EXPECT_EQ(canvas.GetCurrentTool(), canvas.GetCanvasTool(tool)) << tool;
        EXPECT_EQ(canvas.GetCurrentToolId(), tool);
    }
    EXPECT_TRUE(UndoNames().empty());
}

// --- through the window -------------------------------------------------------------------

/// A touch screen and a touchpad, made once the toolkit runs; it keeps
/// them for the rest of the run.
QPointingDevice* TouchDevice(QInputDevice::DeviceType type)
{
    static QPointingDevice* screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    static QPointingDevice* pad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    return type == QInputDevice::DeviceType::TouchScreen ? screen : pad;
}

struct WindowTouchTest : Touching<CanvasWindowFixture>
{
    /// A finger as the desktop reports it to the window, which finds the widget under it.
    void SendTouch(QEventPoint::State state, double x, double y)
    {
        auto touch = QTest::touchEvent(widget, TouchDevice(QInputDevice::DeviceType::TouchScreen));
        const QPoint at(At(x), At(y));
        if (state == QEventPoint::State::Pressed)
            touch.press(0, at, widget);
        else if (state == QEventPoint::State::Released)
            touch.release(0, at, widget);
        else
            touch.move(0, at, widget);
    }
    void SendGesture(Qt::NativeGestureType type, double value)
    {
        const QPointF at(At(2), At(2));
        QNativeGestureEvent event(type, TouchDevice(QInputDevice::DeviceType::TouchPad), 2, at, at,
                                  widget->mapToGlobal(at), value, {});
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(WindowTouchTest, TheToolkitsTouchAndPinchEventsReachTheTools)
{
    ASSERT_NE(widget, nullptr);
    CQN_VeskObject* square = AddRect(1, 1, 2, 2);
    SendTouch(QEventPoint::State::Pressed, 2, 2);
    SendTouch(QEventPoint::State::Updated, 3, 2);
    SendTouch(QEventPoint::State::Updated, 4, 3);
    SendTouch(QEventPoint::State::Released, 4, 3);
    EXPECT_NEAR(square->GetLeft(), 3, 0.02);
    EXPECT_NEAR(square->GetTop(), 2, 0.02);

    SendGesture(Qt::BeginNativeGesture, 0);
    SendGesture(Qt::ZoomNativeGesture, 0.25);
    SendGesture(Qt::ZoomNativeGesture, 0.2);
    SendGesture(Qt::EndNativeGesture, 0);
    EXPECT_NEAR(square->GetWidth(), 3, 0.01);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Move object", "Scale object"}));
}

} // namespace
