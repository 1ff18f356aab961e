/*
 * Turns the Qt events of a drawing surface into calls of optional callbacks, and adds a two-arrow
 * stepper and a button that shows a colour. Canvas handlers test whether their callback is set and
 * convert keys, modifiers and buttons through ToKeyCode and ToKeyFlags. Where a callback reports
 * whether it used the event, a refusal lets Qt's usual handling go on. Some callbacks shadow
 * others: keyDown is asked just when keyPress is unset, and wheel just when wheelKeys is unset.
 * Timers run under the caller's own ids, which a map ties to Qt's.
 */
#include "ui/qt/QtWidgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QTouchEvent>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "ui/qt/QtSupport.h"

CQN_CanvasWidget::CQN_CanvasWidget(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with no button held as well.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Setting the touch callback is not enough: without this attribute Qt sends the widget no touch
// events and offers them as mouse events.
void CQN_CanvasWidget::acceptTouch() { setAttribute(Qt::WA_AcceptTouchEvents); }

namespace {

/// The callback's phase of a touch event, or -1 for other events.
int TouchPhaseOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::TouchBegin: return 0;
    case QEvent::TouchUpdate: return 1;
    case QEvent::TouchEnd: return 2;
    case QEvent::TouchCancel: return 3;
    default: return -1;
    }
}

/// The callback's kind of a touchpad gesture, or -1 for those it leaves alone.
int GestureKindOf(Qt::NativeGestureType type)
{
    switch (type) {
    case Qt::BeginNativeGesture: return 0;
    case Qt::ZoomNativeGesture: return 1;
    case Qt::RotateNativeGesture: return 2;
    case Qt::EndNativeGesture: return 3;
    default: return -1;
    }
}

} // namespace

// Touch and native gestures have no handler of their own in QWidget, so they are caught here.
// Everything else must reach QWidget::event, which calls the specific handlers below.
bool CQN_CanvasWidget::event(QEvent* event)
{
    if (const int phase = TouchPhaseOf(event->type()); phase >= 0 && touch) {
        auto* touchEvent = static_cast<QTouchEvent*>(event);
        // A touchpad's fingers have no place on the screen: they stay the
        // mouse and gestures that the desktop makes of them.
        const QInputDevice* device = touchEvent->device();
        if (device == nullptr || device->type() != QInputDevice::DeviceType::TouchScreen ||
            touchEvent->points().isEmpty())
            return QWidget::event(event);
        if (phase == 0 && (focusPolicy() & Qt::ClickFocus) != 0)
            setFocus(Qt::MouseFocusReason);
        // Counts the fingers still down: when one of two is lifted the callback gets 1, and at the
        // end of the touch 0.
        int fingers = 0;
        for (const QEventPoint& point : touchEvent->points())
            fingers += point.state() != QEventPoint::State::Released ? 1 : 0;
        // With several fingers down, the position is that of the first point in the event. The
        // check above guarantees that there is one.
        const QPointF at = touchEvent->points().front().position();
        touch(phase, int(at.x()), int(at.y()), fingers, ToKeyFlags(touchEvent->modifiers()));
        // Qt sends the updates and the end of a touch just to a widget that accepted its begin.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::NativeGesture && gesture) {
        auto* native = static_cast<QNativeGestureEvent*>(event);
        const int kind = GestureKindOf(native->gestureType());
        if (kind >= 0 && gesture(kind, native->position().x(), native->position().y(), native->value())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Tries paintDirect on the widget's own painter first, then paint through an off-screen image, and
// fills with the base colour when there is neither. A paintDirect that returns false has its area
// painted over by what follows.
void CQN_CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (paintDirect && paintDirect(painter, event->rect()))
        return;
    if (!paint) {
        painter.fillRect(rect(), palette().base());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels, rounded: a width of 101 at ratio 1.5 gives 152. The
    // minimum of 1 avoids a null image, which cannot be painted on, when the widget has no width
    // or height.
    QImage image(QSize(std::max(1, int(width() * ratio + 0.5)), std::max(1, int(height() * ratio + 0.5))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().base().color());
    // The callback gets the logical size. As the image carries the ratio, a QPainter on it works
    // in logical units too.
    paint(image, width(), height());
    painter.drawImage(QPoint(0, 0), image);
}

void CQN_CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    // The policy can be changed after construction, so a canvas without click focus leaves the
    // focus where it is.
    if ((focusPolicy() & Qt::ClickFocus) != 0)
        setFocus(Qt::MouseFocusReason);
    // The last argument is 2 for the right button and 1 for any other, the middle one included.
    if (mouseDown)
        mouseDown(int(event->position().x()), int(event->position().y()),
                  ToKeyFlags(event->modifiers(), event->buttons()), event->button() == Qt::RightButton ? 2 : 1);
}

void CQN_CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // On release, buttons() no longer holds the button let go, so the flags show just those still
    // down; the last argument tells which one it was.
    if (mouseUp)
        mouseUp(int(event->position().x()), int(event->position().y()),
                ToKeyFlags(event->modifiers(), event->buttons()), event->button() == Qt::RightButton ? 2 : 1);
}

void CQN_CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (mouseMove)
        mouseMove(int(event->position().x()), int(event->position().y()), ToKeyFlags(event->modifiers(), event->buttons()));
}

// Qt sends this in place of the second press, and the base class is not called, so a double click
// gives one mouseDown but two mouseUp calls.
void CQN_CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (doubleClick)
        doubleClick(int(event->position().x()), int(event->position().y()), ToKeyFlags(event->modifiers(), event->buttons()));
}

void CQN_CanvasWidget::wheelEvent(QWheelEvent* event)
{
    if (wheelKeys) {
        // Some desktops turn the wheel sideways while Alt is held.
        const QPoint delta = event->angleDelta();
        // A sideways turn is used when there is no vertical part: a delta of (120, 0) is passed as
        // 120. If the callback declines, the ignored event goes on to the parent.
        if (wheelKeys(delta.y() != 0 ? delta.y() : delta.x(), ToKeyFlags(event->modifiers(), event->buttons()),
                      int(event->position().x()), int(event->position().y())))
            event->accept();
        else
            event->ignore();
        return;
    }
    if (wheel)
        wheel(event->angleDelta().y());
    else
        QWidget::wheelEvent(event);
}

void CQN_CanvasWidget::leaveEvent(QEvent* event)
{
    if (mouseLeave)
        mouseLeave();
    QWidget::leaveEvent(event);
}

void CQN_CanvasWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt has already applied the new size when this event arrives, so width() and height() are
    // current.
    if (resized)
        resized(width(), height());
}

namespace {

/// The event's text without control codes: no glyph is made of them.
QString PrintableText(const QString& text)
{
    QString kept;
    // Drops 0x00 to 0x1F, 0x7F and 0x80 to 0x9F; 0xA0 and above stay. Both halves of a surrogate
    // pair lie far above these ranges, so characters outside the basic plane survive.
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0))
            kept.append(c);
    return kept;
}

} // namespace

void CQN_CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = ToKeyCode(event->key());
    const unsigned flags = ToKeyFlags(event->modifiers());
    if (keyPress) {
        // A key without a code of ours (0) skips keyPress but can still produce text. Text is the
        // second choice: an "a" that keyPress declines goes to textInput, unless Ctrl or Alt is
        // held.
        bool handled = key != 0 && keyPress(key, flags, event->isAutoRepeat());
        const QString text = PrintableText(event->text());
        if (!handled && textInput && !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            handled = textInput(text);
        if (handled)
            return;
    } else if (keyDown && keyDown(key, flags)) {
        return;
    }
    // The base class passes an unused key on to the parent, where a dialog can act on Enter or
    // Escape.
    QWidget::keyPressEvent(event);
}

void CQN_CanvasWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Unlike keyPress, this callback is also called for keys that have no code, with 0.
    if (keyRelease && keyRelease(ToKeyCode(event->key()), ToKeyFlags(event->modifiers()), event->isAutoRepeat()))
        return;
    QWidget::keyReleaseEvent(event);
}

void CQN_CanvasWidget::inputMethodEvent(QInputMethodEvent* event)
{
    // Just the committed string is used, so text still being composed is not reported until the
    // input method finishes it.
    const QString text = PrintableText(event->commitString());
    if (textInput && !text.isEmpty())
        textInput(text);
    event->accept();
}

QVariant CQN_CanvasWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods are offered while the canvas both takes all keys and has a receiver for text.
    if (query == Qt::ImEnabled)
        return takesAllKeys && static_cast<bool>(textInput);
    return QWidget::inputMethodQuery(query);
}

// False tells Qt that the focus did not move, and Tab then arrives in keyPressEvent like other
// keys.
bool CQN_CanvasWidget::focusNextPrevChild(bool next)
{
    // A canvas that takes key presses takes Tab too.
    return takesAllKeys ? false : QWidget::focusNextPrevChild(next);
}

void CQN_CanvasWidget::startTimerId(int timerId, int milliseconds)
{
    // Restarting an id must end its old Qt timer first; overwriting the entry would leave that
    // timer running with nothing to stop it by.
    stopTimerId(timerId);
    timers_[timerId] = startTimer(milliseconds);
}

// Stopping an id that is not running does nothing.
void CQN_CanvasWidget::stopTimerId(int timerId)
{
    const auto it = timers_.find(timerId);
    if (it == timers_.end())
        return;
    killTimer(it->second);
    timers_.erase(it);
}

void CQN_CanvasWidget::timerEvent(QTimerEvent* event)
{
    for (const auto& [ours, theirs] : timers_)
        if (theirs == event->timerId()) {
            if (timer)
                timer(ours);
            // The callback may stop or restart timers and so erase the entry the loop stands on,
            // which is why the loop is left right after it.
            return;
        }
    QWidget::timerEvent(event);
}

void CQN_CanvasWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (focusLost)
        focusLost();
}

// Stacks two fixed 20 by 13 buttons into a 20 by 26 widget and reports each click as stepped(+1)
// or stepped(-1).
CQN_StepperWidget::CQN_StepperWidget(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this); // owned by this widget
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setAccessibleName(tr("Up"));
    down->setAccessibleName(tr("Down"));
    // While an arrow is held down Qt repeats clicked, so stepped repeats as well.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    for (QToolButton* b : {up, down}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setFixedSize(20, 13);
        box->addWidget(b);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

CQN_SwatchButton::CQN_SwatchButton(QWidget* parent) : QPushButton(parent) {}

void CQN_SwatchButton::setSwatch(const QColor& color)
{
    color_ = color;
    update();
}

// Twice as wide as a normal button is high: a height of 24 gives 48 by 24.
QSize CQN_SwatchButton::sizeHint() const
{
    const int h = QPushButton::sizeHint().height();
    return {h * 2, h};
}

// The base class draws the button first, and the swatch then covers its contents area. A disabled
// button shows the palette's disabled button colour instead of its own.
void CQN_SwatchButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(isEnabled() ? color_ : palette().color(QPalette::Disabled, QPalette::Button));
    // A one-pixel outline makes drawRect cover one pixel more each way, so a 40 by 16 face is
    // drawn as 39 by 15 to fill it exactly.
    painter.drawRect(face.adjusted(0, 0, -1, -1));
}
