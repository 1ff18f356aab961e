#pragma once
// Widgets of our own that the template builder makes for control kinds Qt
// has no exact widget for: the drawn canvas, the stepper and the colour
// swatch button. Included only by files of src/ui/qt/.

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>

/// An owner-drawn surface. Its owner paints through the callbacks in
/// logical pixels; the surface has the display's pixel density.
class CQN_CanvasWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CQN_CanvasWidget(QWidget* parent = nullptr);

    /// Paints the whole widget: (painter's device image, logical width, height).
    std::function<void(QImage& target, int width, int height)> paint;
    std::function<void(int x, int y, unsigned keys, int button)> mouseDown;
    std::function<void(int x, int y, unsigned keys, int button)> mouseUp;
    std::function<void(int x, int y, unsigned keys)> mouseMove;
    std::function<void(int x, int y, unsigned keys)> doubleClick;
    std::function<void(int delta)> wheel;
    std::function<void()> mouseLeave;
    std::function<void(int width, int height)> resized;
    std::function<bool(int key, unsigned modifiers)> keyDown;
    /// Key presses and releases with the auto-repeat mark; typed text (an
    /// input method's committed text too) without control codes.
    std::function<bool(int key, unsigned modifiers, bool autoRepeat)> keyPress;
    std::function<bool(int key, unsigned modifiers, bool autoRepeat)> keyRelease;
    std::function<bool(const QString& text)> textInput;
    /// Wheel with the key flags and the pointer; false passes the wheel on to the parent.
    std::function<bool(int delta, unsigned keys, int x, int y)> wheelKeys;
    /// Paints the exposed rectangle itself; false falls back to paint.
    std::function<bool(QPainter& painter, const QRect& exposed)> paintDirect;
    std::function<void(int timerId)> timer;
    std::function<void()> focusLost;
    /// The fingers on a touch screen (once acceptTouch is set): the phase
    /// (0 down, 1 move, 2 up, 3 cancelled), the first finger's position,
    /// the fingers touching now and the key flags. False lets the event go.
    std::function<bool(int phase, int x, int y, int fingers, unsigned keys)> touch;
    /// A touchpad gesture: the kind (0 begin, 1 zoom, 2 rotate, 3 end),
    /// the pointer and the step (zoom: the change of scale, so that the
    /// scale grows by the factor 1 + value; rotate: degrees, clockwise).
    std::function<bool(int kind, double x, double y, double value)> gesture;

    /// Tab and typed text of input methods reach the callbacks too.
    bool takesAllKeys = false;
    /// Touch screens reach the touch callback instead of moving the mouse.
    void acceptTouch();

    void startTimerId(int timerId, int milliseconds);
    void stopTimerId(int timerId);

    /// The smallest size the template gave, else a modest default.
    QSize sizeHint() const override
    {
        return minimumSize().isEmpty() ? QSize(120, 90) : minimumSize();
    }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::map<int, int> timers_; ///< our id to the toolkit's timer id
};

/// Up and down arrows that report single steps.
class CQN_StepperWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CQN_StepperWidget(QWidget* parent = nullptr);
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
signals:
    void stepped(int direction);
};

/// A push button that shows a colour swatch filling its face.
class CQN_SwatchButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CQN_SwatchButton(QWidget* parent = nullptr);
    void setSwatch(const QColor& color);
    [[nodiscard]] QColor swatch() const { return color_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::black;
};
