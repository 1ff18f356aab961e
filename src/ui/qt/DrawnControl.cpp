// The drawn control base: a canvas widget painted through the drawing context.
#include "ui/controls/DrawnControl.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "ui/core/Icons.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

namespace {

// Ties a canvas widget to a control's On... handlers and supplies theme colours, timers, cursors
// and icon drawing. Subclass installs the callbacks through which input and painting arrive, and
// the destructor takes them away again. Painting has two paths: paint renders through RenderTo and
// OnPaint into surface_ and hands over a copy, while paintDirect draws straight from the surface
// that PresentedSurface returns. Methods that need the canvas look it up on each call and do
// nothing, or return a fallback, when there is none.
std::uint32_t Packed(const QColor& c)
{
    // Red lies in the low byte and alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

} // namespace

CQN_ControlDrawn::CQN_ControlDrawn() : surface_(std::make_unique<CQN_DrawingContext>()) {}

CQN_ControlDrawn::~CQN_ControlDrawn()
{
    // The widget may outlive the control by a moment (deferred deletion):
    // its callbacks must not reach a control that has gone.
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this)) {
        // Each callback that Subclass sets captures this, so a callback added there must be
        // cleared here too.
        canvas->paint = nullptr;
        canvas->mouseDown = nullptr;
        canvas->mouseUp = nullptr;
        canvas->mouseMove = nullptr;
        canvas->doubleClick = nullptr;
        canvas->wheel = nullptr;
        canvas->mouseLeave = nullptr;
        canvas->resized = nullptr;
        canvas->keyDown = nullptr;
        canvas->keyPress = nullptr;
        canvas->keyRelease = nullptr;
        canvas->textInput = nullptr;
        canvas->wheelKeys = nullptr;
        canvas->paintDirect = nullptr;
        canvas->timer = nullptr;
        canvas->focusLost = nullptr;
        canvas->touch = nullptr;
        canvas->gesture = nullptr;
    }
}

unsigned CQN_ControlDrawn::ThemeBaseColor() { return Packed(QApplication::palette().color(QPalette::Base)); }
unsigned CQN_ControlDrawn::ThemeWindowColor() { return Packed(QApplication::palette().color(QPalette::Window)); }
unsigned CQN_ControlDrawn::ThemeFrameColor() { return Packed(QApplication::palette().color(QPalette::Mid)); }
unsigned CQN_ControlDrawn::ThemeTextColor() { return Packed(QApplication::palette().color(QPalette::Text)); }
unsigned CQN_ControlDrawn::ThemeHighlightColor() { return Packed(QApplication::palette().color(QPalette::Highlight)); }
std::string CQN_ControlDrawn::ThemeFontFace() { return QApplication::font().family().toStdString(); }
int CQN_ControlDrawn::ThemeFontPixels()
{
    const QFont font = QApplication::font();
    // pixelSize() is -1 for a font set in points, which is then converted at 96 dots per inch: 10
    // points give 13.33 and so 13 pixels.
    return font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
}

bool CQN_ControlDrawn::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& /*caption*/)
{
    // A control that is already bound gets no second widget: canvas stays null and the call
    // returns false.
    auto* canvas = IsBound() ? nullptr : NewChildWidget<CQN_CanvasWidget>(parent, rect);
    return canvas != nullptr && BindWidget(MakeWidgetRef(canvas, true), &parent, childId, true);
}

bool CQN_ControlDrawn::Subclass()
{
    auto* canvas = WidgetAs<CQN_CanvasWidget>(*this);
    if (canvas == nullptr)
        return false;
    canvas->paint = [this](QImage& target, int width, int height) {
        const qreal ratio = target.devicePixelRatio();
        // On failure the target is left as the canvas passed it.
        if (!RenderTo(*surface_, width, height, ratio))
            return;
        const QImage drawn(surface_->GetData(), surface_->GetWidth(), surface_->GetHeight(), surface_->GetStride(),
                           QImage::Format_ARGB32_Premultiplied);
        // drawn only borrows the pixels of surface_, which the next render overwrites or replaces,
        // so the target needs its own copy.
        target = drawn.copy();
        target.setDevicePixelRatio(ratio);
    };
    canvas->mouseDown = [this](int x, int y, unsigned keys, int button) {
        // Button 2 goes to the right-button handlers; any other value, a middle button included,
        // goes to the plain ones. mouseUp must split the same way, so that a press and its release
        // reach the same pair.
        if (button == 2)
            OnRightMouseDown(x, y, keys);
        else
            OnMouseDown(x, y, keys);
    };
    canvas->mouseUp = [this](int x, int y, unsigned keys, int button) {
        if (button == 2)
            OnRightMouseUp(x, y, keys);
        else
            OnMouseUp(x, y, keys);
    };
    canvas->mouseMove = [this](int x, int y, unsigned keys) { OnMouseMove(x, y, keys); };
    canvas->doubleClick = [this](int x, int y, unsigned keys) { OnDoubleClick(x, y, keys); };
    // The handler's result goes back to the canvas, as it does for keys, text, touch and gestures.
    canvas->wheelKeys = [this](int delta, unsigned keys, int x, int y) { return OnWheelAt(delta, keys, x, y); };
    canvas->mouseLeave = [this] { OnMouseLeave(); };
    canvas->resized = [this](int width, int height) { OnResize(width, height); };
    canvas->keyPress = [this](int key, unsigned modifiers, bool autoRepeat) {
        return OnKeyPressed(key, modifiers, autoRepeat);
    };
    canvas->keyRelease = [this](int key, unsigned modifiers, bool autoRepeat) {
        return OnKeyReleased(key, modifiers, autoRepeat);
    };
    canvas->textInput = [this](const QString& text) { return OnTextInput(FromQString(text)); };
    canvas->timer = [this](int timerId) { OnTimer(timerId); };
    canvas->focusLost = [this] { OnFocusLost(); };
    canvas->touch = [this](int phase, int x, int y, int fingers, unsigned keys) {
        // The phase arrives as a plain number and is cast unchecked, so the canvas's numbers must
        // match the order of the enum. The same holds for the gesture kind below.
        return OnTouch({static_cast<CQN_TouchStep::Phase>(phase), x, y, fingers, keys});
    };
    canvas->gesture = [this](int kind, double x, double y, double value) {
        return OnGesture({static_cast<CQN_GestureStep::Kind>(kind), x, y, value});
    };
    canvas->paintDirect = [this, canvas](QPainter& painter, const QRect& exposed) {
        const CQN_DrawingContext* presented = PresentedSurface();
        // False tells the canvas that nothing was drawn by this path.
        if (presented == nullptr || presented->GetSurface() == nullptr)
            return false;
        // The cast serves the accessors only; the pixels are read here, not written.
        auto& surface = const_cast<CQN_DrawingContext&>(*presented);
        // No copy is made: the image lives only for this call, and the drawing is done before it
        // returns.
        const QImage image(surface.GetData(), surface.GetWidth(), surface.GetHeight(), surface.GetStride(),
                           QImage::Format_ARGB32_Premultiplied);
        const qreal ratio = canvas->devicePixelRatioF();
        // The exposed rectangle is logical, while the surface is taken to be in device pixels: at
        // ratio 1.5, x 10 and width 20 become x 15 and width 30. Only that part is drawn.
        const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                            exposed.height() * ratio);
        painter.drawImage(QRectF(exposed), image, source);
        return true;
    };
    return true;
}

void CQN_ControlDrawn::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, ThemeBaseColor());
}

// Paints the control at a given scale into any context, making its surface anew only when the
// device size has changed. A surface that is kept still holds the previous picture and is not
// cleared here, so OnPaint has to cover the whole area, as the default fill does.
bool CQN_ControlDrawn::RenderTo(CQN_DrawingContext& context, int width, int height, double scale)
{
    // Rounded to the nearest pixel: 101 at scale 1.25 gives 126.25 and so 126. The lower bound of
    // 1 keeps a control of zero size from asking for an empty surface.
    const int deviceWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    const int deviceHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    if (context.GetSurface() == nullptr || context.GetWidth() != deviceWidth || context.GetHeight() != deviceHeight)
        if (!context.CreateSurface(deviceWidth, deviceHeight, DrawingSurfaceKind::Image))
            return false;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // Any transform left in a reused context is dropped first; otherwise the scale would multiply
    // with it. OnPaint then works in logical units.
    cairo_identity_matrix(cr);
    cairo_scale(cr, scale, scale);
    OnPaint(context, width, height);
    cairo_restore(cr);
    // Callers read the pixel memory directly, so cairo must finish its pending drawing first.
    cairo_surface_flush(context.GetSurface());
    return true;
}

void CQN_ControlDrawn::StartTimer(int timerId, int milliseconds)
{
    // The id given here comes back through the timer callback to OnTimer; before a canvas is
    // bound, no timer starts.
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->startTimerId(timerId, milliseconds);
}

void CQN_ControlDrawn::StopTimer(int timerId)
{
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->stopTimerId(timerId);
}

namespace {

Qt::CursorShape ToCursorShape(CQN_ControlDrawn::SystemCursor shape)
{
    using S = CQN_ControlDrawn::SystemCursor;
    switch (shape) {
    case S::Cross: return Qt::CrossCursor;
    case S::IBeam: return Qt::IBeamCursor;
    case S::SizeAll: return Qt::SizeAllCursor;
    case S::SizeVertical: return Qt::SizeVerCursor;
    case S::SizeHorizontal: return Qt::SizeHorCursor;
    // Down and up are read from left to right: this shape runs from top left to bottom right, the
    // next from bottom left to top right.
    case S::SizeDiagonalDown: return Qt::SizeFDiagCursor;
    case S::SizeDiagonalUp: return Qt::SizeBDiagCursor;
    case S::OpenHand: return Qt::OpenHandCursor;
    case S::ClosedHand: return Qt::ClosedHandCursor;
    // Arrow, and any value outside the enum, falls to the return below.
    case S::Arrow: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

// The fallback shape is used in two cases: no file is found for the id, or the file yields no
// pixmap. The hot spot applies to the picture only.
void CQN_ControlDrawn::SetCursorPicture(int iconId, int hotX, int hotY, SystemCursor fallback)
{
    auto* canvas = WidgetAs<CQN_CanvasWidget>(*this);
    if (canvas == nullptr)
        return;
    const std::string file = FindIconFile(iconId);
    if (file.empty()) {
        canvas->setCursor(ToCursorShape(fallback));
        return;
    }
    // 32 is a logical size; the ratio makes the pixmap sharp on scaled displays.
    const QPixmap picture = IconFromFile(file).pixmap(QSize(32, 32), canvas->devicePixelRatioF());
    canvas->setCursor(picture.isNull() ? QCursor(ToCursorShape(fallback)) : QCursor(picture, hotX, hotY));
}

void CQN_ControlDrawn::SetSystemCursor(SystemCursor shape)
{
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->setCursor(ToCursorShape(shape));
}

double CQN_ControlDrawn::GetDevicePixelRatio() const
{
    const auto* canvas = WidgetAs<CQN_CanvasWidget>(*this);
    // Without a canvas the ratio is 1, so sizes computed from it equal the logical ones.
    return canvas != nullptr ? canvas->devicePixelRatioF() : 1.0;
}

// Keeps a caller's surface at the control's device size between paints. When remade comes back
// true the old contents are gone and the caller has to draw everything again; when it is false
// after success, the earlier pixels are still there. No scale is set on the context, so that is
// left to the caller.
bool CQN_ControlDrawn::FitKeptSurface(std::unique_ptr<CQN_DrawingContext>& surface, int& width, int& height,
                                      bool& remade)
{
    // Set before any early return, so that it is defined on failure too.
    remade = false;
    if (!IsBound() || !GetSize(width, height) || width <= 0 || height <= 0)
        return false;
    const double ratio = GetDevicePixelRatio();
    // The rounding must stay the same as in RenderTo and be repeatable, since a size that differs
    // by one pixel makes the surface anew.
    const int w = std::max(1, static_cast<int>(width * ratio + 0.5));
    const int h = std::max(1, static_cast<int>(height * ratio + 0.5));
    if (!surface)
        surface = std::make_unique<CQN_DrawingContext>();
    if (surface->GetWidth() != w || surface->GetHeight() != h) {
        if (!surface->CreateSurface(w, h, DrawingSurfaceKind::Image))
            return false;
        remade = true;
    }
    return true;
}

void CQN_ControlDrawn::InvalidateRect(const CQN_IntRect& rect)
{
    // update() only queues a repaint, and Qt merges several requests, so the painting happens
    // later from the event loop. The rectangle is in the widget's logical coordinates.
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->update(ToQRect(rect));
}

unsigned CQN_ControlDrawn::CurrentModifierKeys()
{
    // Asks the system for the keys held now, not for the state at the last event Qt delivered,
    // which may be out of date.
    return ToKeyFlags(QGuiApplication::queryKeyboardModifiers());
}

void CQN_ControlDrawn::TakeAllKeys()
{
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this)) {
        canvas->takesAllKeys = true;
        // Qt sends composed text, such as accents from dead keys, only to widgets with this
        // attribute.
        canvas->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
}

void CQN_ControlDrawn::AcceptTouch()
{
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->acceptTouch();
}

void CQN_ControlDrawn::LeaveFocusOnClick()
{
    // NoFocus also takes the canvas out of the Tab order, not just out of focus by click.
    if (auto* canvas = WidgetAs<CQN_CanvasWidget>(*this))
        canvas->setFocusPolicy(Qt::NoFocus);
}

bool CQN_ControlDrawn::GetPictureSize(int pictureId, int& width, int& height)
{
    const std::string file = FindIconFile(pictureId);
    if (file.empty())
        return false;
    const QSize size = QImageReader(QString::fromStdString(file)).size(); // an SVG's own width and height
    // For a file that can't be read the size is -1 by -1; the outputs receive it and the result is
    // false, so they count only after true.
    width = size.width();
    height = size.height();
    return width > 0 && height > 0;
}

bool CQN_ControlDrawn::DrawPicture(CQN_DrawingContext& context, int pictureId, double x, double y, double width,
                                   double height)
{
    cairo_t* cr = context.GetCairo();
    const std::string file = FindIconFile(pictureId);
    if (cr == nullptr || file.empty() || width <= 0 || height <= 0)
        return false;
    double sx = width, sy = height;
    // Finds how many device pixels the picture will cover: 40 by 30 under a scale of 2 gives 80 by
    // 60. The absolute values below allow for a mirrored context, where a distance is negative.
    cairo_user_to_device_distance(cr, &sx, &sy);
    const QSize pixels(std::max(1, static_cast<int>(std::abs(sx) + 0.5)), std::max(1, static_cast<int>(std::abs(sy) + 0.5)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before cairo reads the image.
        QPainter painter(&image);
        IconFromFile(file).paint(&painter, QRect(QPoint(0, 0), pixels), Qt::AlignCenter);
    }
    // Cairo borrows the image's memory, so image must outlive this surface. Both sides use the
    // same layout, 32-bit premultiplied ARGB, so nothing is converted.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine()));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Brings the device-sized image back to user units: 80 pixels for a width of 40 gives 0.5,
    // which cancels the context's scale of 2, so one image pixel lands on one device pixel.
    cairo_scale(cr, width / image.width(), height / image.height());
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    return true;
}

bool CQN_ControlDrawn::DrawIcon(CQN_DrawingContext& context, int iconId, double x, double y, double size,
                                bool disabled)
{
    cairo_t* cr = context.GetCairo();
    const std::string file = FindIconFile(iconId);
    // The pictures are rendered by the toolkit, which needs its application.
    if (cr == nullptr || file.empty() || size <= 0 || qGuiApp == nullptr)
        return false;
    // Rendered at the device size that the context's transform gives, so
    // that the picture stays sharp on scaled displays.
    double sx = size, sy = 0;
    // The length of a transformed horizontal edge is measured, so rotation doesn't shrink the
    // result: size 16 at scale 1.5 gives 24, and turned by 45 degrees at scale 1 it still gives
    // 16.
    cairo_user_to_device_distance(cr, &sx, &sy);
    const int pixels = std::max(1, static_cast<int>(std::hypot(sx, sy) + 0.5));
    const QIcon& icon = IconFromFile(file);
    QImage image =
        icon.pixmap(QSize(pixels, pixels), disabled ? QIcon::Disabled : QIcon::Normal).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine()));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Divides by the size actually received, as QIcon may return a smaller pixmap than was asked
    // for. The picture is stretched to the full square either way.
    cairo_scale(cr, size / image.width(), size / image.height());
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // A disabled icon is faded on top of the toolkit's own disabled look.
    cairo_paint_with_alpha(cr, disabled ? 0.45 : 1.0);
    cairo_restore(cr);
    // Released while image still exists, since the surface points into its pixels.
    cairo_surface_destroy(picture);
    return true;
}
