#pragma once
// The toolkit layer's own view of controls and dialogs: what CQN_WidgetRef and
// CQN_DialogWindow hold, and conversions between our value types and Qt's.
// Included only by files of src/ui/qt/.

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

#include "foundation/text/WideString.h"
#include "ui/core/Control.h"
#include "ui/core/Geometry.h"
#include "ui/core/Layout.h"

class CQN_Dialog;
class CQN_Control;

inline QString ToQString(const CQN_WideString& text)
{
    return QString::fromUtf16(text.View().data(), static_cast<qsizetype>(text.Length()));
}
inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline CQN_WideString FromQString(const QString& text)
{
    return CQN_WideString(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}
inline QString ToQString(const UiText& text) { return ToQString(text.Resolve()); }
inline QRect ToQRect(const CQN_IntRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CQN_IntRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

/// The widget of a control and the context object of its connections:
/// deleting the context disconnects everything the control connected.
struct CQN_WidgetRef
{
    QPointer<QWidget> widget;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    bool owned = false;

    [[nodiscard]] QWidget* Get() const { return widget.data(); }
    template <class W>
    [[nodiscard]] W* As() const
    {
        return qobject_cast<W*>(widget.data());
    }
};

CQN_WidgetRefPtr MakeWidgetRef(QWidget* widget, bool owned);

/// A widget of a control's own, made in the dialog's window at the rectangle
/// and shown; null when the dialog has no window. The constructor arguments
/// come first, the parent last.
template <class W, class... Args>
W* NewChildWidget(const CQN_Dialog& parent, const CQN_IntRect& rect, Args&&... args);

/// The widget of a control, or null while unbound.
QWidget* WidgetOf(const CQN_Control& control);
template <class W>
W* WidgetAs(const CQN_Control& control)
{
    return qobject_cast<W*>(WidgetOf(control));
}
/// The context object for the control's connections (null while unbound).
QObject* ContextOf(const CQN_Control& control);

/// The dialog window: a QDialog that forwards what happens in it to its
/// CQN_Dialog. Its back pointer is cleared when the dialog lets go of it, so
/// later events reach no object.
class CQN_DialogWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CQN_DialogWidget(CQN_Dialog* dialog, QWidget* parent, Qt::WindowFlags flags);
    /// Removes the event filters that read this window before its children go.
    ~CQN_DialogWidget() override;

    CQN_Dialog* dialog = nullptr;
    std::map<int, QPointer<QWidget>> items;
    std::map<int, ControlKind> kinds;
    bool fileDrop = false;
    /// A flat background inside a one-pixel frame, painted below the
    /// children while `framed` is set.
    bool framed = false;
    QColor frameFill, frameLight, frameDark;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

struct CQN_DialogWindow
{
    QPointer<CQN_DialogWidget> widget;
    bool owned = true;
};

/// The dialog widget of a dialog, or null.
CQN_DialogWidget* DialogWidgetOf(const CQN_Dialog& dialog);

/// A dialog larger than the work area of its owner's screen (the primary
/// screen without an owner) takes its content into a scrolling area as
/// large as the room allows, its closing button row kept below it.
void FitDialogIntoWorkArea(CQN_DialogWidget& window, const CQN_Dialog* owner);

/// The icon of a picture file, read once per file: an SVG is parsed the first
/// time and its renderings are kept by size. A drawing in `currentColor`
/// takes the theme's ink (ui/core/Icons.h) and is kept once per ink.
/// Interface thread only.
const QIcon& IconFromFile(const std::string& file);

template <class W, class... Args>
W* NewChildWidget(const CQN_Dialog& parent, const CQN_IntRect& rect, Args&&... args)
{
    CQN_DialogWidget* window = DialogWidgetOf(parent);
    if (window == nullptr)
        return nullptr;
    auto* widget = new W(std::forward<Args>(args)..., window); // owned by the control through its reference
    widget->setGeometry(ToQRect(rect));
    widget->show();
    return widget;
}

/// Builds the widgets of a layout into the dialog widget, recording each
/// item by id.
void BuildLayoutInto(CQN_DialogWidget& window, const Layout& layout);
/// The same into any widget (panes, placeholders), recording items in window.
void BuildLayoutIntoWidget(CQN_DialogWidget& window, QWidget& target, const Layout& layout);
/// The property that marks the box layout of a row that may wrap: a window
/// brought into a narrow screen puts its items under one another.
inline constexpr char kWrapRowProperty[] = "vd_wrap_row";
/// A label whose text breaks inside words where it must.
inline constexpr char kWrapAnywhereProperty[] = "vd_wrap_anywhere";

/// Appends the items of a run-time menu (drawn items as widgets) and notes
/// each action's command.
class QAction;
class QMenu;
class CQN_Menu;
void AddMenuItemsTo(QMenu& menu, const CQN_Menu& source, std::map<QAction*, unsigned long>& commands);

/// Toolkit key to our key code, and modifiers to KeyFlags bits.
int ToKeyCode(int qtKey);
unsigned ToKeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

/// A shot of a widget as a 24-bit picture of the widget's size in logical
/// pixels (a display's own scale is undone); false for an empty shot.
class QImage;
class QSize;
class CQN_Image;
bool ToWidgetPicture(QImage shot, const QSize& size, CQN_Image& picture);
