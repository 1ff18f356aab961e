// The control base over a QWidget.
#include "ui/core/Control.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSizePolicy>
#include <QWidget>

#include "imaging/Image.h"
#include "ui/core/Dialog.h"
#include "ui/core/Interface.h"
#include "ui/qt/QtSupport.h"

// Binds a control object to a QWidget and forwards geometry, state, text and paint calls to it.
// The Attach methods look up an existing widget, wrap it unowned and pass it to BindWidget, which
// runs Subclass last. The accessors fetch the widget through WidgetOf on each call and answer
// false, zero or empty without one. Dropping widget_ runs the deleter below, which hides and
// deletes the widget only if the reference owns it. NotifyParent goes the other way and posts a
// code to the parent dialog through the event loop.
void CQN_WidgetRefDelete::operator()(CQN_WidgetRef* ref) const
{
    if (ref == nullptr)
        return;
    // The context goes first, while the widget is still intact.
    ref->context.reset();
    if (ref->owned && ref->widget != nullptr) {
        ref->widget->hide();
        // Deletion waits for the event loop, so a control can let go of its widget inside one of
        // that widget's own signals.
        ref->widget->deleteLater();
    }
    std::default_delete<CQN_WidgetRef>()(ref);
}

// Weak copies of life_ expire with the control, which is how the queued call in NotifyParent
// learns that it is gone.
CQN_Control::CQN_Control() : life_(std::make_shared<CQN_Control*>(this)) {}

CQN_Control::~CQN_Control()
{
    widget_.reset();
}

bool CQN_Control::IsWidgetAlive() const { return widget_ != nullptr && widget_->widget != nullptr; }

// An empty reference is refused before anything changes. The fields are set ahead of Subclass so
// that it can already read them; if it refuses, the widget is let go again.
bool CQN_Control::BindWidget(CQN_WidgetRefPtr widget, CQN_Dialog* parent, int itemId, bool owns)
{
    if (widget == nullptr || widget->widget == nullptr)
        return false;
    widget_ = std::move(widget);
    parent_ = parent;
    itemId_ = itemId;
    dialogId_ = parent != nullptr ? parent->GetDialogId() : 0;
    ownsWindow_ = owns;
    if (!Subclass()) {
        widget_.reset();
        ownsWindow_ = false;
        return false;
    }
    return true;
}

bool CQN_Control::AttachToDialogItem(int itemId, CQN_Dialog& dialog)
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return false;
    const auto it = window->items.find(itemId);
    if (it == window->items.end() || it->second == nullptr)
        return false;
    // Only a successful lookup gives up the old binding. It goes before the new reference is made,
    // so attaching again to the same item does not leave two references to one widget.
    widget_.reset();
    return BindWidget(MakeWidgetRef(it->second.data(), false), &dialog, itemId, false);
}

// The parent is the window's owner, not the window itself, so notices go to the owner. Without an
// owner, dialogId_ is 0 and NotifyParent sends nothing.
bool CQN_Control::AttachToWindow(CQN_Dialog& window)
{
    CQN_DialogWidget* widget = DialogWidgetOf(window);
    if (widget == nullptr)
        return false;
    widget_.reset();
    return BindWidget(MakeWidgetRef(widget, false), window.GetOwner(), 0, false);
}

// Makes no widget here: the arguments are unused, and the answer only tells whether the control is
// still unbound.
bool CQN_Control::Create(CQN_Dialog& /*parent*/, int /*childId*/, const CQN_IntRect& /*rect*/,
                         const CQN_WideString& /*caption*/)
{
    return !IsBound();
}

bool CQN_Control::CreateWithStringId(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, std::uint32_t stringId)
{
    CQN_WideString caption;
    // A string that can't be loaded gives an empty caption; the control is created all the same.
    if (!caption.LoadResourceString(stringId))
        caption.Clear();
    return Create(parent, childId, rect, caption);
}

// Dropping an owned widget also hides and deletes it. The answer is true even when nothing was
// bound.
bool CQN_Control::Detach()
{
    widget_.reset();
    ownsWindow_ = false;
    return true;
}

bool CQN_Control::GetPosition(int& x, int& y) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    x = w->x();
    y = w->y();
    return true;
}

bool CQN_Control::SetPosition(int x, int y)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->move(x, y);
    return true;
}

int CQN_Control::GetX() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr ? w->x() : 0;
}

// Reads the other coordinate and writes both: at (10, 20), SetX(50) moves the widget to (50, 20).
bool CQN_Control::SetX(int x) { return SetPosition(x, GetY()); }

int CQN_Control::GetY() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr ? w->y() : 0;
}

bool CQN_Control::SetY(int y) { return SetPosition(GetX(), y); }

bool CQN_Control::GetSize(int& width, int& height) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    width = w->width();
    height = w->height();
    return true;
}

bool CQN_Control::SetSize(int width, int height)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    // Qt keeps the size within the widget's limits: after SetFixedWidth(120), a width of 200 still
    // comes out as 120.
    w->resize(width, height);
    return true;
}

int CQN_Control::GetWidth() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr ? w->width() : 0;
}

bool CQN_Control::SetWidth(int width) { return SetSize(width, GetHeight()); }

int CQN_Control::GetHeight() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr ? w->height() : 0;
}

bool CQN_Control::SetHeight(int height) { return SetSize(GetWidth(), height); }

// Null removes the background and answers true. A picture without pixels, or of a depth other than
// 24 or 32 bits, removes it too but answers false.
bool CQN_Control::SetBackgroundPicture(const CQN_Image* picture)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    if (picture == nullptr || !picture->HasPixels() || (picture->BitsPerPixel() != 24 && picture->BitsPerPixel() != 32)) {
        w->setAutoFillBackground(false);
        w->setAttribute(Qt::WA_SetPalette, false); // the palette of the window again
        w->update();
        return picture == nullptr;
    }
    // The image reads the picture's pixels in place. The row length is passed because Qt would
    // otherwise assume rows padded to four bytes: 5 pixels of 24 bits are 15 bytes, taken as 16.
    const QImage image(picture->Pixels(), picture->Width(), picture->Height(), static_cast<qsizetype>(picture->RowBytes()),
                       picture->BitsPerPixel() == 24 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    QPalette palette = w->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(image))); // a deep copy: the picture may go
    w->setPalette(palette);
    // A child widget paints its Window brush by itself only with this set.
    w->setAutoFillBackground(true);
    w->update();
    return true;
}

bool CQN_Control::SetFixedWidth(int width)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    if (width > 0) {
        w->setFixedWidth(width);
    } else {
        // Zero or less frees the width again, which also drops a limit set by SetMinimumWidth.
        w->setMinimumWidth(0);
        w->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    return true;
}

bool CQN_Control::SetFixedSize(int width, int height)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr || width <= 0 || height <= 0)
        return false;
    w->setFixedSize(width, height);
    return true;
}

bool CQN_Control::SetMinimumWidth(int width)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setMinimumWidth(std::max(width, 0));
    return true;
}

bool CQN_Control::GetScreenRect(CQN_IntRect& rect) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    rect = FromQRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    return true;
}

bool CQN_Control::GetClientBounds(CQN_IntRect& rect) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    rect = {0, 0, w->width(), w->height()};
    return true;
}

bool CQN_Control::GetRectInParent(CQN_IntRect& rect) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr) {
        // The rectangle is cleared on failure, where the other rectangle getters leave the
        // caller's value alone.
        rect = {};
        return false;
    }
    rect = FromQRect(w->geometry());
    return true;
}

bool CQN_Control::MoveTo(const CQN_IntRect& rect)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setGeometry(ToQRect(rect));
    w->update();
    return true;
}

bool CQN_Control::GetCursorPosition(int& x, int& y) const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    // The result may lie outside the widget: with its corner at (300, 200) on the screen and the
    // cursor at (290, 210), it is (-10, 10).
    const QPoint p = w->mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    return true;
}

void CQN_Control::GetContentSize(int& width, int& height) const
{
    width = 0;
    height = 0;
}

bool CQN_Control::Update()
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    // Only schedules a paint, and Qt merges several requests into one; PaintNow paints before it
    // returns.
    w->update();
    return true;
}

bool CQN_Control::Invalidate() { return Update(); }

bool CQN_Control::PaintNow()
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr || !w->isVisible())
        return false;
    w->repaint();
    return true;
}

bool CQN_Control::Enable(bool enable)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setEnabled(enable);
    return true;
}

bool CQN_Control::IsEnabled() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr && w->isEnabled();
}

bool CQN_Control::Show(bool show)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    // The answer is the earlier state, not success. It is the widget's own flag, so a control
    // shown inside a hidden dialog counts as shown.
    const bool was = !w->isHidden();
    w->setVisible(show);
    return was;
}

bool CQN_Control::KeepRoomWhenHidden(bool keep)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    QSizePolicy policy = w->sizePolicy();
    if (policy.retainSizeWhenHidden() != keep) {
        policy.setRetainSizeWhenHidden(keep);
        w->setSizePolicy(policy);
    }
    return true;
}

bool CQN_Control::IsVisible() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr && w->isVisible();
}

// Unlike IsVisible, this ignores the ancestors: before its dialog is first shown, a control that
// is not hidden itself answers true here and false there.
bool CQN_Control::HasVisibleStyle() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr && !w->isHidden();
}

bool CQN_Control::IsUnderCursor() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr && w->underMouse();
}

bool CQN_Control::SetFocus()
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CQN_Control::HasFocus() const
{
    const QWidget* w = WidgetOf(*this);
    return w != nullptr && w->hasFocus();
}

bool CQN_Control::SetTooltip(const CQN_WideString& text)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setToolTip(ToQString(text));
    return true;
}

bool CQN_Control::SetAccessibleName(const CQN_WideString& text)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setAccessibleName(ToQString(text));
    return true;
}

std::size_t CQN_Control::GetText(CQN_WideString& text) const
{
    text = GetFullText();
    return text.Length();
}

CQN_WideString CQN_Control::GetFullText() const
{
    const QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return {};
    // A widget class without a text property gives an invalid value, and the window title stands
    // in.
    const QVariant value = w->property("text");
    return value.isValid() ? FromQString(value.toString()) : FromQString(w->windowTitle());
}

bool CQN_Control::SetWindowText(const CQN_WideString& text)
{
    QWidget* w = WidgetOf(*this);
    if (w == nullptr)
        return false;
    // Text set from code must not set off the change handlers that react to the user's typing.
    const QSignalBlocker quiet(w);
    // Setting an undeclared property would only attach a dynamic one that the widget never shows,
    // and GetFullText would then read that instead of the title.
    if (w->metaObject()->indexOfProperty("text") >= 0)
        return w->setProperty("text", ToQString(text));
    w->setWindowTitle(ToQString(text));
    return true;
}

// The notice is queued, so the dialog's handler runs after the current event and may delete the
// control. The result is false even when a notice was posted.
bool CQN_Control::NotifyParent(int code)
{
    CQN_Dialog* dialog = parent_;
    if (dialog == nullptr)
        return false;
    CQN_DialogWidget* window = DialogWidgetOf(*dialog);
    if (window == nullptr)
        return false;
    QPointer<CQN_DialogWidget> target(window);
    std::weak_ptr<CQN_Control*> self(life_);
    QMetaObject::invokeMethod(
        window,
        [target, self, code] {
            const auto control = self.lock();
            // Either side may have gone while the call waited; EndModal, for one, clears the
            // window's dialog pointer.
            if (control == nullptr || target == nullptr || target->dialog == nullptr)
                return;
            target->dialog->OnControlNotify(code, *control);
        },
        Qt::QueuedConnection);
    return false;
}
