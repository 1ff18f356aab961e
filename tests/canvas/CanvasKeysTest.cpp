// Keys as the toolkit delivers them to the canvas window: the Execute key
// applies a tool's pending work, and punctuation is text, never the editing
// key that shares its character code.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <tuple>

#include "CanvasWindowFixture.h"
#include "canvas/FakeToolHost.h"
#include "canvas/tools/Tool.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"

namespace {

struct KeysTest : CanvasWindowFixture
{
    static QPoint At(double x, double y) { return {int(62 + 96 * x), int(62 + 96 * y)}; }
    void Choose(ToolId id)
    {
        document.tool_id = static_cast<int>(id);
        canvas.SelectTool(static_cast<int>(id), true);
    }
    /// A crop frame from (0.5, 0.5) to (2, 2) inches, dragged with the mouse.
    void DragCropFrame()
    {
        Choose(ToolId::Crop);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, At(0.5, 0.5));
        QTest::mouseMove(widget, At(1.2, 1.2));
        QTest::mouseMove(widget, At(2, 2));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, At(2, 2));
    }
    /// The only object's outline on the page, in inches.
    CQN_VeskBounds Outline()
    {
        const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOn(*page);
        EXPECT_EQ(shapes.size(), 1u);
        CQN_VeskBounds all{1e9, 1e9, -1e9, -1e9};
        for (CQN_VeskObject* object : shapes) {
            object->GetPathList().RecomputeBounds();
            for (std::size_t i = 0; i < object->GetPathList().GetCount(); ++i) {
                const CQN_VeskBounds b = object->GetPathList().GetPath(i)->GetBounds();
                all = {std::min(all.x0, b.x0 / 96), std::min(all.y0, b.y0 / 96), std::max(all.x1, b.x1 / 96),
                       std::max(all.y1, b.y1 / 96)};
            }
        }
        return all;
    }
    void Press(Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
};

TEST_F(KeysTest, OnlyTheExecuteKeyAppliesTheCropFrame)
{
    AddRect(1, 1, 3, 3);
    for (const auto& [key, text] :
         std::initializer_list<std::pair<Qt::Key, const char*>>{{Qt::Key_Equal, "="}, {Qt::Key_Plus, "+"}}) {
        DragCropFrame();
        Press(key, text);
        EXPECT_NEAR(Outline().Width(), 3, 1e-6) << text;
        Press(Qt::Key_Escape, QString()); // drops the frame
    }
    DragCropFrame();
    Press(Qt::Key_Execute, QString());
    EXPECT_NEAR(Outline().Width(), 1, 0.01); // cropped to 1..2
}

TEST_F(KeysTest, PunctuationNeitherDeletesNorNudgesTheSelection)
{
    // Their character codes are those of Delete, the arrows and the page keys.
    AddRect(1, 1, 2, 2, true);
    Choose(ToolId::Arrow);
    for (const char c : std::string_view(".%&'(!\"#$")) {
        Press(static_cast<Qt::Key>(c), QString(QChar(c)));
        ASSERT_EQ(canvasfixtures::ShapesOn(*page).size(), 1u) << c;
        EXPECT_NEAR(Outline().x0, 1, 1e-9) << c;
        EXPECT_NEAR(Outline().y0, 1, 1e-9) << c;
    }
}

// The zoom tool follows the keys held now, not those of the last click: after
// an Alt-click and Alt's release, a Shift-click on the same spot zooms out
// too (1.0 x 0.8 x 0.8).
TEST_F(KeysTest, AShiftClickAfterAnAltClickZoomsOutAsWell)
{
    Choose(ToolId::Zoom);
    ASSERT_EQ(document.zoom, 1.0);
    const QPoint spot = At(2, 2);
    const auto key = [this](bool press, Qt::Key key, Qt::KeyboardModifiers held) {
        QTest::simulateEvent(widget, press, key, held, QString(), false);
    };
    key(true, Qt::Key_Alt, Qt::AltModifier);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::AltModifier, spot);
    key(false, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(document.zoom, 0.8);
    key(true, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, spot);
    key(false, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(document.zoom, 0.64);
    EXPECT_EQ(canvas.GetCurrentToolId(), static_cast<int>(ToolId::Zoom));
}

// Shift and Ctrl are read from the keyboard too: with no move between the
// clicks, a Ctrl-click after a Shift-click is the arrow tool's (no zoom), and
// a Shift-click after it zooms out again (1.0 x 0.8, unchanged, x 0.8).
TEST_F(KeysTest, ShiftAndCtrlClicksFollowTheKeyHeldNowWithoutAMoveBetween)
{
    Choose(ToolId::Zoom);
    ASSERT_EQ(document.zoom, 1.0);
    const QPoint spot = At(2, 2);
    const auto click = [&](Qt::Key key, Qt::KeyboardModifier held) {
        QTest::simulateEvent(widget, true, key, held, QString(), false);
        QTest::mouseClick(widget, Qt::LeftButton, held, spot);
        QTest::simulateEvent(widget, false, key, Qt::NoModifier, QString(), false);
    };
    for (const auto& [key, held, zoom] :
         std::initializer_list<std::tuple<Qt::Key, Qt::KeyboardModifier, double>>{
             {Qt::Key_Shift, Qt::ShiftModifier, 0.8},
             {Qt::Key_Control, Qt::ControlModifier, 0.8},
             {Qt::Key_Shift, Qt::ShiftModifier, 0.64}}) {
        click(key, held);
        EXPECT_DOUBLE_EQ(document.zoom, zoom) << (key == Qt::Key_Shift ? "Shift" : "Ctrl");
        EXPECT_EQ(canvas.GetCurrentToolId(), static_cast<int>(ToolId::Zoom));
    }
}

// A held Shift keeps the zoom-out tool through any number of clicks: the
// key is pressed once (its repeats call nothing up), and each click's
// release gives the tool back only for as long as the key is let go
// (1.0 x 0.8 x 0.8 x 0.8).
TEST_F(KeysTest, ShiftHeldOverSeveralClicksZoomsOutAtEachOne)
{
    Choose(ToolId::Zoom);
    ASSERT_EQ(document.zoom, 1.0);
    const QPoint spot = At(2, 2);
    QTest::simulateEvent(widget, true, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
    for (const double zoom : {0.8, 0.64, 0.512}) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, spot);
        EXPECT_DOUBLE_EQ(document.zoom, zoom);
        EXPECT_EQ(canvas.GetCurrentToolId(), static_cast<int>(ToolId::ZoomOut));
    }
    QTest::simulateEvent(widget, false, Qt::Key_Shift, Qt::NoModifier, QString(), false);
    EXPECT_EQ(canvas.GetCurrentToolId(), static_cast<int>(ToolId::Zoom));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, spot);
    EXPECT_DOUBLE_EQ(document.zoom, 0.512 * 1.2);
}

// Shift, Ctrl and Alt pressed while another control had the keyboard reach
// the zoom tool with the click that holds them: Shift and Alt zoom out (x
// 0.8) and keep the zoom-out tool while held, a plain click zooms in again
// (x 1.2), and Ctrl gives the arrow tool the click (no zoom).
TEST_F(KeysTest, ModifiersHeldOnlyInTheClickChooseTheZoomToolsAsKeysDo)
{
    Choose(ToolId::Zoom);
    ASSERT_EQ(document.zoom, 1.0);
    const QPoint spot = At(2, 2);
    for (const auto& [held, zoom, tool] :
         std::initializer_list<std::tuple<Qt::KeyboardModifiers, double, ToolId>>{
             {Qt::ShiftModifier, 0.8, ToolId::ZoomOut},
             {Qt::ShiftModifier, 0.64, ToolId::ZoomOut},
             {Qt::NoModifier, 0.768, ToolId::Zoom},
             {Qt::AltModifier, 0.6144, ToolId::ZoomOut},
             {Qt::ControlModifier, 0.6144, ToolId::Arrow}}) {
        QTest::mouseClick(widget, Qt::LeftButton, held, spot);
        EXPECT_DOUBLE_EQ(document.zoom, zoom) << held.toInt();
        EXPECT_EQ(canvas.GetCurrentToolId(), static_cast<int>(tool)) << held.toInt();
    }
}

// Each click of a quick pair zooms: the second press arrives as a double
// click (1.2 x 1.2 in, 0.8 x 0.8 out).
TEST_F(KeysTest, BothClicksOfAQuickPairZoom)
{
    const QPoint spot = At(2, 2);
    for (const auto& [id, zoom] :
         std::initializer_list<std::pair<ToolId, double>>{{ToolId::Zoom, 1.44}, {ToolId::ZoomOut, 0.64}}) {
        document.zoom = 1.0;
        canvas.ZoomAt(1.0, 2, 2);
        Choose(id);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, spot);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, spot);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, spot);
        EXPECT_NEAR(document.zoom, zoom, 1e-12) << static_cast<int>(id);
    }
}

} // namespace
