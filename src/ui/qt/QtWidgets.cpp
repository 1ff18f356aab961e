#include "ui/qt/QtWidgets.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "ui/qt/QtSupport.h"

CQN_CanvasWidget::CQN_CanvasWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CQN_CanvasWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!paint) {
        painter.fillRect(rect(), palette().base());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QImage image(QSize(std::max(1, int(width() * ratio + 0.5)), std::max(1, int(height() * ratio + 0.5))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().base().color());
    paint(image, width(), height());
    painter.drawImage(QPoint(0, 0), image);
}

void CQN_CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (mouseDown)
        mouseDown(int(event->position().x()), int(event->position().y()),
                  ToKeyFlags(event->modifiers(), event->buttons()), event->button() == Qt::RightButton ? 2 : 1);
}

void CQN_CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (mouseUp)
        mouseUp(int(event->position().x()), int(event->position().y()),
                ToKeyFlags(event->modifiers(), event->buttons()), event->button() == Qt::RightButton ? 2 : 1);
}

void CQN_CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (mouseMove)
        mouseMove(int(event->position().x()), int(event->position().y()), ToKeyFlags(event->modifiers(), event->buttons()));
}

void CQN_CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (doubleClick)
        doubleClick(int(event->position().x()), int(event->position().y()), ToKeyFlags(event->modifiers(), event->buttons()));
}

void CQN_CanvasWidget::wheelEvent(QWheelEvent* event)
{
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
    if (resized)
        resized(width(), height());
}

void CQN_CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    if (keyDown && keyDown(ToKeyCode(event->key()), ToKeyFlags(event->modifiers())))
        return;
    QWidget::keyPressEvent(event);
}

void CQN_CanvasWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (focusLost)
        focusLost();
}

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

QSize CQN_SwatchButton::sizeHint() const
{
    const int h = QPushButton::sizeHint().height();
    return {h * 2, h};
}

void CQN_SwatchButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(isEnabled() ? color_ : palette().color(QPalette::Disabled, QPalette::Button));
    painter.drawRect(face.adjusted(0, 0, -1, -1));
}
