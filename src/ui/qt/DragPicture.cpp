// The floating drag picture over a frameless tool tip window.
#include "ui/core/DragPicture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"

// Paints a picture once through a drawing context and shows it in a borderless label that takes no
// input or focus and sits at the cursor. Begin builds the label, Follow moves it to the cursor's
// current place and End destroys it. A null window_ is the state for no picture, so Follow does
// nothing then and GetScreenRect returns false.
struct CQN_DragPicture::Window
{
    QLabel label;
};

CQN_DragPicture::CQN_DragPicture() = default;

CQN_DragPicture::~CQN_DragPicture() = default;

bool CQN_DragPicture::Begin(int width, int height, const std::function<void(CQN_DrawingContext&)>& paint)
{
    // The old picture goes before the arguments are checked, so a failed call also leaves nothing
    // shown.
    End();
    if (width <= 0 || height <= 0 || !paint)
        return false;
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    CQN_DrawingContext context;
    // The surface is counted in device pixels, rounded to the nearest: a width of 33 at ratio 1.5
    // gives 49.5 and so 50.
    if (!context.CreateSurface(std::max(1, static_cast<int>(width * ratio + 0.5)),
                               std::max(1, static_cast<int>(height * ratio + 0.5)),
                               DrawingSurfaceKind::Image))
        return false;
    context.ClearTransparent();
    cairo_scale(context.GetCairo(), ratio, ratio);
    paint(context);
    cairo_surface_flush(context.GetSurface());
    // The inner QImage only borrows the pixels of the local context; copy() gives the picture its
    // own before the context goes.
    QImage picture = QImage(context.GetData(), context.GetWidth(), context.GetHeight(), context.GetStride(),
                            QImage::Format_ARGB32_Premultiplied)
                         .copy();
    // Without the ratio the label would take the device pixels as logical ones and show the
    // picture too large on scaled displays.
    picture.setDevicePixelRatio(ratio);
    window_ = std::make_unique<Window>();
    QLabel& label = window_->label;
    label.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus);
    label.setAttribute(Qt::WA_ShowWithoutActivating);
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    label.setPixmap(QPixmap::fromImage(picture));
    label.setFixedSize(width, height);
    label.move(QCursor::pos());
    label.show();
    label.raise();
    return true;
}

void CQN_DragPicture::Follow()
{
    if (window_ != nullptr)
        window_->label.move(QCursor::pos());
}

void CQN_DragPicture::End()
{
    window_.reset();
}

bool CQN_DragPicture::IsShown() const
{
    return window_ != nullptr && window_->label.isVisible();
}

bool CQN_DragPicture::GetScreenRect(int& x, int& y, int& width, int& height) const
{
    if (!IsShown())
        return false;
    const QRect frame = window_->label.geometry();
    x = frame.x();
    y = frame.y();
    width = frame.width();
    height = frame.height();
    return true;
}
