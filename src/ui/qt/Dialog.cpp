// The dialog base over a QDialog.
#include "ui/core/Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <QImage>
#include <QPixmap>
#include <QGuiApplication>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/log/DebugLog.h"
#include "foundation/system/SystemInfo.h"
#include "imaging/Image.h"
#include "ui/core/Control.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Menu.h"
#include "ui/qt/QtSupport.h"

// --- the window ---------------------------------------------------------------

CQN_DialogWidget::CQN_DialogWidget(CQN_Dialog* owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), dialog(owner)
{
}

CQN_DialogWidget::~CQN_DialogWidget()
{
    dialog = nullptr;
    // Children that watch events and read this window must not outlive its
    // own part of the destruction.
    for (const QString& name :
         {QStringLiteral("vd_accelerators"), QStringLiteral("vd_taken_keys"), QStringLiteral("vd_focus_filter")})
        qDeleteAll(findChildren<QObject*>(name));
}

namespace {

/// Escape, the close box and a Cancel button all mean command 2, unless the
/// dialog shows a Cancel button that is disabled at the moment.
bool CancelAllowed(const CQN_DialogWidget& window)
{
    const auto it = window.items.find(kIdCancel);
    return it == window.items.end() || it->second == nullptr || it->second->isEnabled();
}

} // namespace

void CQN_DialogWidget::reject()
{
    if (dialog == nullptr) {
        QDialog::reject();
        return;
    }
    if (CancelAllowed(*this))
        dialog->DispatchCommand(kIdCancel, {CommandCode::Clicked, dialog->FindRegisteredControl(kIdCancel)});
}

void CQN_DialogWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (dialog == nullptr) {
        event->accept();
        return;
    }
    if (!dialog->IsRunningModally()) {
        dialog->OnClose();
        return;
    }
    reject();
}

void CQN_DialogWidget::keyPressEvent(QKeyEvent* event)
{
    if (dialog != nullptr && dialog->OnKeyDown({ToKeyCode(event->key()), ToKeyFlags(event->modifiers()),
                                                event->isAutoRepeat()}))
        return;
    // A pane holds no default button of its own: Return goes on to the
    // window around it, which presses its default button. Escape goes on
    // too unless the pane has a Cancel button of its own.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool isEscape = event->matches(QKeySequence::Cancel);
    const bool ownCancel = dialog != nullptr && dialog->FindRegisteredControl(kIdCancel) != nullptr;
    if (!isWindow() && (isReturn || (isEscape && !ownCancel))) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQN_DialogWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (dialog != nullptr && dialog->OnKeyUp({ToKeyCode(event->key()), ToKeyFlags(event->modifiers()),
                                              event->isAutoRepeat()}))
        return;
    QDialog::keyReleaseEvent(event);
}

void CQN_DialogWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (dialog != nullptr)
        dialog->OnSize(width(), height());
}

void CQN_DialogWidget::paintEvent(QPaintEvent* event)
{
    if (!framed) {
        QDialog::paintEvent(event);
        return;
    }
    // The edges are filled one-pixel rectangles rather than lines: a line is
    // centred on its coordinate and, on a scaled display, would straddle two
    // device rows, half of it outside the window.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), frameFill);
    painter.fillRect(0, 0, w, 1, frameLight);
    painter.fillRect(0, 0, 1, h, frameLight);
    painter.fillRect(0, h - 1, w, 1, frameDark);
    painter.fillRect(w - 1, 0, 1, h, frameDark);
}

void CQN_DialogWidget::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (dialog != nullptr)
        dialog->OnMove(x(), y());
}

void CQN_DialogWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (dialog != nullptr)
        dialog->OnShowWindow(true);
}

void CQN_DialogWidget::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (dialog != nullptr)
        dialog->OnShowWindow(false);
}

void CQN_DialogWidget::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (dialog != nullptr && event->type() == QEvent::ActivationChange)
        dialog->OnActivate(isActiveWindow());
}

void CQN_DialogWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const unsigned keys = ToKeyFlags(event->modifiers(), event->buttons());
    bool handled = false;
    if (dialog != nullptr)
        handled = event->button() == Qt::RightButton ? dialog->OnRButtonDown(p.x(), p.y(), keys)
                                                     : dialog->OnLButtonDown(p.x(), p.y(), keys);
    if (!handled)
        QDialog::mousePressEvent(event);
}

void CQN_DialogWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const unsigned keys = ToKeyFlags(event->modifiers(), event->buttons());
    bool handled = false;
    if (dialog != nullptr)
        handled = event->button() == Qt::RightButton ? dialog->OnRButtonUp(p.x(), p.y(), keys)
                                                     : dialog->OnLButtonUp(p.x(), p.y(), keys);
    if (!handled)
        QDialog::mouseReleaseEvent(event);
}

void CQN_DialogWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (dialog == nullptr || !dialog->OnLButtonDoubleClick(p.x(), p.y(), ToKeyFlags(event->modifiers(), event->buttons())))
        QDialog::mouseDoubleClickEvent(event);
}

void CQN_DialogWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (dialog == nullptr || !dialog->OnMouseMove(p.x(), p.y(), ToKeyFlags(event->modifiers(), event->buttons())))
        QDialog::mouseMoveEvent(event);
}

void CQN_DialogWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (dialog == nullptr || !dialog->OnMouseWheel(event->angleDelta().y(), p.x(), p.y()))
        QDialog::wheelEvent(event);
}

void CQN_DialogWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (fileDrop && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QDialog::dragEnterEvent(event);
}

void CQN_DialogWidget::dropEvent(QDropEvent* event)
{
    if (!fileDrop || dialog == nullptr || !event->mimeData()->hasUrls()) {
        QDialog::dropEvent(event);
        return;
    }
    std::vector<CQN_FilePath> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    const QPoint p = event->position().toPoint();
    dialog->OnDropFiles(std::move(paths), p.x(), p.y());
}

void CQN_DialogWindowDelete::operator()(CQN_DialogWindow* window) const
{
    if (window == nullptr)
        return;
    if (window->widget != nullptr) {
        window->widget->dialog = nullptr;
        if (window->owned) {
            window->widget->hide();
            window->widget->deleteLater();
        }
    }
    std::default_delete<CQN_DialogWindow>()(window);
}

CQN_DialogWidget* DialogWidgetOf(const CQN_Dialog& dialog)
{
    const CQN_DialogWindow* window = dialog.GetWindow();
    return window != nullptr ? window->widget.data() : nullptr;
}

// --- the dialog ---------------------------------------------------------------

namespace {

/// Window managers shorten a title that is wider than the frame leaves room
/// for beside its buttons; a dialog is at least as wide as its whole title.
void KeepTitleWhole(QWidget& window)
{
    const QString title = window.windowTitle();
    if (title.isEmpty())
        return;
    constexpr int kTitleBarButtons = 132; // close, maximise, minimise and the frame's margins
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtons;
    // A fixed-size dialog takes its layout's size, so the width goes into the
    // layout, above the content (the buttons stay the column's last items).
    if (auto* column = qobject_cast<QVBoxLayout*>(window.layout())) {
        const QMargins margins = column->contentsMargins();
        const int width = wanted - margins.left() - margins.right();
        column->insertSpacerItem(0, new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    } else if (window.minimumWidth() < wanted) {
        window.setMinimumWidth(wanted);
    }
}

} // namespace

CQN_Dialog::CQN_Dialog() : life_(std::make_shared<CQN_Dialog*>(this)) {}

CQN_Dialog::~CQN_Dialog()
{
    life_.reset();
    if (notOwned_ && window_ != nullptr)
        window_->owned = false;
    window_.reset();
    closedEvent.DeleteAllHandlers();
}

bool CQN_Dialog::Build(const Layout& layout, CQN_Dialog* owner, int dialogId, bool modal, bool topLevel,
                       CQN_Dialog* host)
{
    dialogId_ = dialogId;
    owner_ = owner;
    QWidget* parent = nullptr;
    if (owner != nullptr)
        parent = DialogWidgetOf(*owner);
    if (host != nullptr)
        parent = DialogWidgetOf(*host);
    const Qt::WindowFlags flags = topLevel ? Qt::Dialog : Qt::Widget;
    window_.reset(std::make_unique<CQN_DialogWindow>().release());
    window_->widget = new CQN_DialogWidget(this, parent, flags); // owned through window_ (deleteLater)
    if (modal)
        window_->widget->setWindowModality(Qt::ApplicationModal);
    BuildLayoutInto(*window_->widget, layout);
    if (CQN_DebugLog* log = GetDebugLog()) {
        const QRect r = window_->widget->geometry();
        log->Printf("InitDlg: %d, %d, %d, %d", r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    if (minTrackWidth_ > 0 || minTrackHeight_ > 0)
        window_->widget->setMinimumSize(std::max(minTrackWidth_, window_->widget->minimumWidth()),
                                        std::max(minTrackHeight_, window_->widget->minimumHeight()));
    if (topLevel)
        KeepTitleWhole(*window_->widget);
    SetAccelerators(accelerators_);
    TakeKeys(takenKeys_);
    OnInitDialog();
    return true;
}

namespace {

/// Moves the items of `from`, but the last `keep`, into `to`, which belongs
/// to another widget; their widgets become that widget's children.
void MoveLayoutItems(QBoxLayout& from, QBoxLayout& to, int keep)
{
    while (from.count() > keep) {
        const int stretch = from.stretch(0);
        QLayoutItem* item = from.takeAt(0);
        if (QWidget* widget = item->widget()) {
            const Qt::Alignment alignment = item->alignment();
            delete item;
            to.addWidget(widget, stretch, alignment);
        } else if (QLayout* inner = item->layout()) {
            to.addLayout(inner, stretch);
        } else {
            to.addItem(item); // spacing and stretch
        }
    }
}

} // namespace

void FitDialogIntoWorkArea(CQN_DialogWidget& window, const CQN_Dialog* owner)
{
    CQN_ScreenRect work;
    if (!GetMonitorWorkArea(work, owner) || work.Width() <= 0 || work.Height() <= 0)
        return;
    const QSize room(work.Width() - kWindowFrameWidth, work.Height() - kWindowFrameHeight);
    auto* top = qobject_cast<QBoxLayout*>(window.layout());
    if (top == nullptr || window.property("vd_scrolled").toBool())
        return;
    top->activate();
    // Rows that may wrap put their items under one another, the innermost
    // first (they move the least), until the window is no wider than the
    // room, with a scroll bar beside the content where it is taller: content
    // that only fits sideways would be out of reach at a glance.
    const int sideBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto tooWide = [&] {
        const bool tall = window.sizeHint().expandedTo(window.minimumSizeHint()).height() > room.height();
        return window.minimumSizeHint().width() + (tall ? sideBar : 0) > room.width();
    };
    std::vector<std::pair<int, QBoxLayout*>> rows; // by depth below the window
    for (QBoxLayout* row : window.findChildren<QBoxLayout*>()) {
        if (!row->property(kWrapRowProperty).toBool() || row->direction() != QBoxLayout::LeftToRight)
            continue;
        int depth = 0;
        for (const QObject* up = row->parent(); up != nullptr && up != &window; up = up->parent())
            ++depth;
        rows.emplace_back(depth, row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, row] : rows) {
        if (!tooWide())
            break;
        row->setDirection(QBoxLayout::TopToBottom);
        row->activate(); // the layout of the group around it, which then tells the window
        top->activate();
    }
    // The closing button row stays below the scrolling content, so that OK,
    // Cut and Cancel are always on the screen.
    int keep = 0;
    if (top->count() > 0 && qobject_cast<QDialogButtonBox*>(top->itemAt(top->count() - 1)->widget()) != nullptr)
        keep = 1;
    // A bar or pane without such a row is wide by nature: its host's width
    // decides, only its height is brought into the room.
    const QSize natural = window.sizeHint().expandedTo(window.minimumSizeHint());
    if ((natural.width() <= room.width() || keep == 0) && natural.height() <= room.height())
        return;
    const QSize buttons = keep != 0 ? top->itemAt(top->count() - 1)->sizeHint() : QSize(0, 0);
    auto* scroll = new QScrollArea(&window); // owned by the window
    scroll->setObjectName(QStringLiteral("vd_fit_scroll"));
    // The room follows the focus and the wheel; it is no Tab stop of its own,
    // which would show the user nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget; // owned by the scroll area
    auto* inner = new QBoxLayout(top->direction(), content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(top->spacing());
    MoveLayoutItems(*top, *inner, keep);
    scroll->setWidget(content);
    top->insertWidget(0, scroll, 1);
    const QSize contentSize = content->sizeHint().expandedTo(content->minimumSizeHint());
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = top->contentsMargins();
    const int spacing = keep != 0 ? std::max(top->spacing(), 0) : 0;
    const int roomWidth = room.width() - margins.left() - margins.right();
    const int roomHeight = room.height() - margins.top() - margins.bottom() - buttons.height() - spacing;
    const bool tall = contentSize.height() > roomHeight;
    const bool wide = contentSize.width() + (tall ? bar : 0) > roomWidth;
    const int width = std::min(contentSize.width() + (tall ? bar : 0), roomWidth);
    const int height = std::min(contentSize.height() + (wide ? bar : 0), roomHeight);
    scroll->setMinimumSize(std::max(width, 0), std::max(height, 0));
    // A window of a fixed size takes the scroll area's natural size, which
    // with a large font may exceed the room.
    scroll->setMaximumSize(std::max(roomWidth, 0), std::max(roomHeight, 0));
    window.setProperty("vd_scrolled", true);
    top->activate();
    window.resize(window.sizeHint().boundedTo(room));
}

int CQN_Dialog::RunModal(const Layout& layout, CQN_Dialog* owner, int dialogId, ClosedHandler closed)
{
    closedEvent.ConnectOnly(std::move(closed));
    ended_ = false;
    result_ = 0;
    controls_.clear();
    runningModally_ = true;
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf("Dlg: %d", dialogId);
    // The control that had the keys in the owner's window gets them back,
    // also when no window manager hands the focus back to that window.
    QPointer<QWidget> hadFocus;
    if (owner != nullptr && owner->window_ != nullptr && owner->window_->widget != nullptr)
        hadFocus = owner->window_->widget->window()->focusWidget();
    Build(layout, owner, dialogId, true, true, nullptr);
    const std::weak_ptr<CQN_Dialog*> guard(life_);
    QPointer<CQN_DialogWidget> widget = window_->widget;
    int result = -1;
    if (!ended_ && widget != nullptr)
        FitDialogIntoWorkArea(*widget, owner);
    if (!ended_ && widget != nullptr)
        result = widget->exec();
    if (CQN_DebugLog* log = GetDebugLog())
        log->Printf("DlgBox: %d, %d", result, 0);
    if (guard.expired())
        return result; // a closed handler deleted the dialog
    runningModally_ = false;
    if (ended_)
        result = result_;
    window_.reset();
    if (hadFocus != nullptr && QApplication::focusWidget() == nullptr && hadFocus->isVisible() &&
        hadFocus->isEnabled()) {
        hadFocus->window()->activateWindow();
        hadFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

int CQN_Dialog::DoModal(int templateNumber, CQN_Dialog* owner, int dialogId, ClosedHandler closed)
{
    dialogId_ = dialogId;
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr)
        return -1;
    return RunModal(fn(), owner, dialogId, std::move(closed));
}

int CQN_Dialog::DoModalLayout(const Layout& layout, CQN_Dialog* owner, int dialogId, ClosedHandler closed)
{
    return RunModal(layout, owner, dialogId, std::move(closed));
}

int CQN_Dialog::DoModalIndirect(const CQN_IntRect& rect, CQN_Dialog* owner, ClosedHandler closed)
{
    minTrackWidth_ = std::max(minTrackWidth_, rect.Width());
    minTrackHeight_ = std::max(minTrackHeight_, rect.Height());
    return RunModal(Column({}), owner, dialogId_, std::move(closed));
}

bool CQN_Dialog::CreateModelessWindow(int templateNumber, CQN_Dialog* owner, int dialogId)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr || window_ != nullptr)
        return false;
    Build(fn(), owner, dialogId, false, true, nullptr);
    if (window_ != nullptr && window_->widget != nullptr)
        FitDialogIntoWorkArea(*window_->widget, owner);
    return true;
}

bool CQN_Dialog::CreatePopupLayout(const Layout& layout, CQN_Dialog* owner, int dialogId)
{
    if (window_ != nullptr)
        return false;
    Build(layout, owner, dialogId, false, true, nullptr);
    window_->widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    window_->widget->setAttribute(Qt::WA_NoMouseReplay);
    if (window_->widget->layout() != nullptr)
        window_->widget->layout()->setContentsMargins(0, 0, 0, 0);
    return true;
}

bool CQN_Dialog::CreateSplashWindow(int templateNumber, int dialogId)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr || window_ != nullptr)
        return false;
    Build(fn(), nullptr, dialogId, false, true, nullptr);
    window_->widget->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (window_->widget->layout() != nullptr)
        window_->widget->layout()->setContentsMargins(0, 0, 0, 0);
    return true;
}

bool CQN_Dialog::WaitUntilOnScreen(int timeoutMs)
{
    QWidget* widget = window_ != nullptr ? window_->widget : nullptr;
    if (widget == nullptr || !widget->isVisible())
        return false;
    QWindow* handle = widget->windowHandle();
    if (handle == nullptr)
        return false;
    if (handle->isExposed())
        return true;
    // The window system tells the window when it is mapped; until then no
    // paint reaches the screen.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    struct ExposeWatch : QObject
    {
        QWindow* window;
        QEventLoop* loop;
        ExposeWatch(QWindow* w, QEventLoop* l) : window(w), loop(l) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == window && event->type() == QEvent::Expose)
                QTimer::singleShot(0, loop, &QEventLoop::quit); // after the window has painted
            return false;
        }
    } watch(handle, &loop);
    handle->installEventFilter(&watch);
    timeout.start(std::max(0, timeoutMs));
    while (!handle->isExposed() && timeout.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
    return handle->isExposed();
}

bool CQN_Dialog::CreateMainWindow(int templateNumber, int dialogId)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr || window_ != nullptr)
        return false;
    Build(fn(), nullptr, dialogId, false, true, nullptr);
    window_->widget->setWindowFlags(Qt::Window);
    if (window_->widget->layout() != nullptr)
        window_->widget->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    return true;
}

namespace {

void FillMenu(QMenu& target, const CQN_Menu& source, CQN_DialogWidget* window)
{
    for (int i = 0; i < source.GetItemCount(); ++i) {
        const CQN_Menu::Item* item = source.GetItem(i);
        if (item->separator) {
            target.addSeparator();
        } else if (item->submenu != nullptr) {
            FillMenu(*target.addMenu(ToQString(item->text)), *item->submenu, window);
        } else {
            QAction* action = target.addAction(ToQString(item->text));
            action->setEnabled(item->enabled);
            action->setCheckable(item->checked);
            action->setChecked(item->checked);
            const int command = item->command;
            QObject::connect(action, &QAction::triggered, window, [window, command] {
                if (window->dialog != nullptr)
                    window->dialog->DispatchCommand(command, {CommandCode::Clicked, nullptr});
            });
        }
    }
}

} // namespace

bool CQN_Dialog::SetMenuBar(const CQN_Menu& menu)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr || !menu.HasMenu() || w->layout() == nullptr)
        return false;
    QMenuBar* bar = w->findChild<QMenuBar*>(QStringLiteral("vd_menubar"), Qt::FindDirectChildrenOnly);
    if (bar == nullptr) {
        bar = new QMenuBar(w); // owned by the window
        bar->setObjectName(QStringLiteral("vd_menubar"));
        w->layout()->setMenuBar(bar);
    }
    bar->clear();
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        const CQN_Menu::Item* item = menu.GetItem(i);
        if (item->submenu != nullptr)
            FillMenu(*bar->addMenu(ToQString(item->text)), *item->submenu, w);
    }
    return true;
}

CQN_AcceleratorTables& GetAcceleratorTables()
{
    static CQN_AcceleratorTables tables;
    return tables;
}

bool CQN_Dialog::LoadAccelerators(int tableNumber)
{
    const AcceleratorTableFn fn = GetAcceleratorTables().Find(tableNumber);
    if (fn == nullptr)
        return false;
    SetAccelerators(fn());
    return true;
}

bool CQN_Dialog::CreateModeless(int templateNumber, int dialogId)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr || window_ != nullptr)
        return false;
    Build(fn(), nullptr, dialogId, false, false, nullptr);
    createdModeless_ = true;
    return true;
}

bool CQN_Dialog::CreateModelessInHost(int templateNumber, const CQN_IntRect* rect, CQN_Dialog& host, int dialogId,
                                      bool keepParent)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    if (fn == nullptr || window_ != nullptr || !host.HasWindow())
        return false;
    Build(fn(), nullptr, dialogId, false, false, &host);
    createdModeless_ = true;
    if (rect != nullptr)
        window_->widget->setGeometry(ToQRect(*rect));
    if (!keepParent)
        window_->widget->setParent(nullptr, Qt::Widget);
    else
        window_->widget->show();
    return true;
}

bool CQN_Dialog::CreateModelessInControl(int templateNumber, const CQN_IntRect* rect, CQN_Dialog& host, int dialogId)
{
    return CreateModelessInHost(templateNumber, rect, host, dialogId, true);
}

bool CQN_Dialog::CreatePaneLayout(const Layout& layout, CQN_Dialog& host, ItemId placeholder, int dialogId)
{
    if (window_ != nullptr || !host.HasWindow())
        return false;
    Build(layout, nullptr, dialogId, false, false, &host);
    createdModeless_ = true;
    CQN_DialogWidget* hostWidget = DialogWidgetOf(host);
    QWidget* target = hostWidget;
    const auto it = hostWidget->items.find(placeholder.value);
    if (it != hostWidget->items.end() && it->second != nullptr)
        target = it->second.data();
    if (target->layout() == nullptr) {
        auto* box = new QVBoxLayout(target); // owned by target
        box->setContentsMargins(0, 0, 0, 0);
    }
    window_->widget->setParent(target, Qt::Widget);
    target->layout()->addWidget(window_->widget);
    window_->widget->show();
    target->updateGeometry(); // the room takes the size of its largest pane
    return true;
}

bool CQN_Dialog::BuildIntoItem(ItemId placeholder, const Layout& layout)
{
    CQN_DialogWidget* window = DialogWidgetOf(*this);
    if (window == nullptr)
        return false;
    const auto it = window->items.find(placeholder.value);
    if (it == window->items.end() || it->second == nullptr)
        return false;
    BuildLayoutIntoWidget(*window, *it->second, layout); // a placeholder's own box has no margins
    return true;
}

bool CQN_Dialog::CreatePane(int templateNumber, CQN_Dialog& host, ItemId placeholder, int dialogId)
{
    const DialogTemplateFn fn = GetDialogTemplates().Find(templateNumber);
    return fn != nullptr && CreatePaneLayout(fn(), host, placeholder, dialogId);
}

bool CQN_Dialog::AttachChildWindow(CQN_Dialog& other, const CQN_IntRect* rect)
{
    CQN_DialogWidget* self = DialogWidgetOf(*this);
    CQN_DialogWidget* child = DialogWidgetOf(other);
    if (self == nullptr || child == nullptr)
        return false;
    child->setParent(self, Qt::Widget);
    if (rect != nullptr) {
        child->setGeometry(ToQRect(*rect));
    } else {
        // Filling this dialog: a window built on its own keeps the size its
        // layout gives it, which here would leave the rest of this dialog bare.
        if (QLayout* own = child->layout())
            own->setSizeConstraint(QLayout::SetDefaultConstraint);
        child->setMinimumSize(0, 0);
        child->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (self->layout() == nullptr)
            new QVBoxLayout(self); // owned by self
        self->layout()->setContentsMargins(0, 0, 0, 0);
        self->layout()->addWidget(child);
    }
    child->show();
    return true;
}

bool CQN_Dialog::DetachWindow()
{
    CQN_DialogWidget* self = DialogWidgetOf(*this);
    if (self == nullptr)
        return false;
    self->hide();
    if (self->parentWidget() != nullptr && self->parentWidget()->layout() != nullptr)
        self->parentWidget()->layout()->removeWidget(self);
    self->setParent(nullptr, Qt::Widget);
    return true;
}

void CQN_Dialog::DisownWindow() { notOwned_ = true; }

bool CQN_Dialog::InitControls()
{
    const bool attached = AttachControls();
    const bool loaded = LoadControls();
    UpdateControls();
    return attached && loaded;
}

void CQN_Dialog::RegisterControl(CQN_Control& control) { controls_.push_back(&control); }

bool CQN_Dialog::Bind(CQN_Control& control, ItemId item)
{
    if (!control.AttachToDialogItem(item.value, *this))
        return false;
    RegisterControl(control);
    return true;
}

CQN_Control* CQN_Dialog::FindRegisteredControl(int itemId) const
{
    for (CQN_Control* control : controls_)
        if (control->GetItemId() == itemId && control->IsBound())
            return control;
    return nullptr;
}

bool CQN_Dialog::HasItem(int itemId) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    return w != nullptr && w->items.contains(itemId);
}

std::vector<int> CQN_Dialog::GetItemIds() const
{
    std::vector<int> ids;
    if (const CQN_DialogWidget* w = DialogWidgetOf(*this))
        for (const auto& [id, widget] : w->items)
            ids.push_back(id);
    return ids;
}

void CQN_Dialog::DispatchCommand(int id, const CQN_CommandInfo& info)
{
    const std::weak_ptr<CQN_Dialog*> guard(life_);
    if (OnCommand(id, info) || guard.expired())
        return;
    if (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator)
        return;
    if (runningModally_ && !ended_) {
        if (id == kIdOk) {
            if (SaveControls())
                EndModal(kIdOk);
        } else if (id == kIdCancel) {
            EndModal(kIdCancel);
        }
    } else if (!runningModally_ && id == kIdCancel && window_ != nullptr && window_->widget != nullptr &&
               window_->widget->isWindow()) {
        OnClose();
    }
}

bool CQN_Dialog::OnClose()
{
    if (!runningModally_)
        HideIfModeless();
    DestroyModeless();
    return true;
}

void CQN_Dialog::EndModal(int result)
{
    for (CQN_Control* control : std::vector<CQN_Control*>(controls_))
        control->OnDialogEnd();
    ended_ = true;
    result_ = result;
    TQN_UiEvent<CQN_Dialog*> closing;
    closedEvent.MoveHandlersTo(closing);
    if (window_ != nullptr && window_->widget != nullptr) {
        CQN_DialogWidget* widget = window_->widget;
        widget->dialog = nullptr; // no further event of the ending window reaches the object
        widget->done(result);
    }
    closing.Fire(this);
}

bool CQN_Dialog::DestroyModeless()
{
    if (window_ == nullptr)
        return true;
    window_.reset();
    controls_.clear();
    return true;
}

bool CQN_Dialog::HideIfModeless()
{
    if (runningModally_)
        return true;
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->hide();
    return true;
}

bool CQN_Dialog::OnDropFiles(std::vector<CQN_FilePath> paths, int x, int y)
{
    auto folded = [](const CQN_FilePath& path) {
        QString name = QString::fromStdString(path.GetFileName());
        return name.toCaseFolded();
    };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const CQN_FilePath& a, const CQN_FilePath& b) { return folded(a) < folded(b); });
    for (const CQN_FilePath& path : paths)
        OnFileDropped(path, x, y);
    return false;
}

bool CQN_Dialog::SetTitle(const CQN_WideString& title)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setWindowTitle(ToQString(title));
    return true;
}

CQN_WideString CQN_Dialog::GetTitle() const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    return w != nullptr ? FromQString(w->windowTitle()) : CQN_WideString();
}

bool CQN_Dialog::SetTitleFromStringId(std::uint32_t stringId)
{
    CQN_WideString title;
    if (!title.LoadResourceString(stringId))
        title.Clear();
    return SetTitle(title);
}

bool CQN_Dialog::EnableFileDrop()
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->fileDrop = true;
    w->setAcceptDrops(true);
    return true;
}

namespace {

/// Whether the widget edits text of its own.
bool IsTextBox(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

/// Whether a key pressed in a text box goes to the window's shortcuts: only
/// with Ctrl held and for a key other than A, C, V and X. The box keeps its
/// own select all, copy, paste and cut, Shift+Insert, Shift+Delete, its Alt
/// keys and its plain keys, while Ctrl+Z, Ctrl+S and the other Ctrl
/// shortcuts still reach the window.
bool TextBoxOffersKey(const QKeyEvent& key)
{
    if (!key.modifiers().testFlag(Qt::ControlModifier))
        return false;
    const int code = ToKeyCode(key.key());
    return code != 'A' && code != 'C' && code != 'V' && code != 'X';
}

constexpr const char* kAcceleratorsName = "vd_accelerators";

/// Whether the window is one that `owner` owns, directly or through others.
bool IsOwnedBy(const QWidget* window, const QWidget* owner)
{
    for (const QWidget* up = window->parentWidget(); up != nullptr; up = up->parentWidget())
        if (up->window() == owner)
            return true;
    return false;
}

/// Matches key presses anywhere in one window against its accelerator table,
/// before the focused control sees them; a text box keeps its own keys.
/// The table also serves the windows the window owns (the library window
/// takes the main window's shortcuts) while no modal window runs; a table of
/// their own comes first, and menus and other popups keep their keys.
class AcceleratorFilter : public QObject
{
public:
    AcceleratorFilter(CQN_DialogWidget* window, std::vector<CQN_Accelerator> table)
        : QObject(window), window_(window), table_(std::move(table))
    {
        setObjectName(QString::fromLatin1(kAcceleratorsName));
    }

    /// The command of the key with the modifiers (KeyFlags), or null.
    [[nodiscard]] const CQN_Accelerator* Find(int code, unsigned mods) const
    {
        for (const CQN_Accelerator& entry : table_)
            if (entry.key == code && (entry.modifiers & kModifierMask) == mods)
                return &entry;
        return nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            keptKey_ = nullptr; // the press has been handled
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || window_->dialog == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsTextBox(widget) && !TextBoxOffersKey(*key)) {
            keptKey_ = event;
            keptBy_ = widget;
            return false;
        }
        // A key that the box leaves unused travels on to its parents, and
        // stays the box's there too.
        if (event == keptKey_ && keptBy_ != nullptr && widget->isAncestorOf(keptBy_))
            return false;
        keptKey_ = nullptr;
        const int code = ToKeyCode(key->key());
        const unsigned mods = ToKeyFlags(key->modifiers()) & kModifierMask;
        const QWidget* keyWindow = widget->window();
        if (keyWindow != window_) {
            if (keyWindow->windowType() == Qt::Popup || QApplication::activeModalWidget() != nullptr ||
                !IsOwnedBy(keyWindow, window_))
                return false;
            const auto* own = dynamic_cast<const AcceleratorFilter*>(keyWindow->findChild<QObject*>(
                QString::fromLatin1(kAcceleratorsName), Qt::FindDirectChildrenOnly));
            if (own != nullptr && own->Find(code, mods) != nullptr)
                return false;
        }
        const CQN_Accelerator* entry = Find(code, mods);
        if (entry == nullptr)
            return false;
        window_->dialog->DispatchCommand(entry->command, {CommandCode::Accelerator, nullptr});
        return true;
    }

private:
    static constexpr unsigned kModifierMask = static_cast<unsigned>(KeyFlags::Control) |
                                              static_cast<unsigned>(KeyFlags::Shift) |
                                              static_cast<unsigned>(KeyFlags::Alt);
    CQN_DialogWidget* window_;
    std::vector<CQN_Accelerator> table_;
    /// The press that a text box keeps while it travels on to the box's
    /// parents; it is compared, never read.
    const QEvent* keptKey_ = nullptr;
    QPointer<QWidget> keptBy_;
};

constexpr const char* kTakenKeysName = "vd_taken_keys";

/// Hands the presses and releases of some keys anywhere in one window to the
/// window's own key handlers before the focused control sees them.
class TakenKeysFilter : public QObject
{
public:
    TakenKeysFilter(CQN_DialogWidget* window, std::vector<int> keys)
        : QObject(window), window_(window), keys_(std::move(keys))
    {
        setObjectName(QString::fromLatin1(kTakenKeysName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && event->type() != QEvent::KeyRelease && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != window_ || window_->dialog == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = ToKeyCode(key->key());
        if (std::find(keys_.begin(), keys_.end(), code) == keys_.end())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // no shortcut of the focused control takes the key first
            return false;
        }
        const CQN_KeyEvent taken{code, ToKeyFlags(key->modifiers()), key->isAutoRepeat()};
        if (press)
            (void)window_->dialog->OnKeyDown(taken);
        else
            (void)window_->dialog->OnKeyUp(taken);
        return true;
    }

private:
    CQN_DialogWidget* window_;
    std::vector<int> keys_;
};

} // namespace

void CQN_Dialog::TakeKeys(std::vector<int> keys)
{
    takenKeys_ = std::move(keys);
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return;
    if (QObject* old = w->findChild<QObject*>(QString::fromLatin1(kTakenKeysName), Qt::FindDirectChildrenOnly))
        delete old;
    if (takenKeys_.empty())
        return;
    auto* filter = new TakenKeysFilter(w, takenKeys_); // owned by the window
    qApp->installEventFilter(filter);
}

bool CQN_Dialog::SetFocusOrder(std::initializer_list<int> itemIds)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    std::vector<QWidget*> widgets;
    for (const int id : itemIds) {
        const auto it = w->items.find(id);
        if (it == w->items.end() || it->second.isNull())
            return false;
        widgets.push_back(it->second.data());
    }
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    return true;
}

void CQN_Dialog::SetAccelerators(std::vector<CQN_Accelerator> table)
{
    accelerators_ = std::move(table);
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return;
    if (QObject* old =
            w->findChild<QObject*>(QString::fromLatin1(kAcceleratorsName), Qt::FindDirectChildrenOnly))
        delete old;
    if (accelerators_.empty())
        return;
    auto* filter = new AcceleratorFilter(w, accelerators_); // owned by the window
    qApp->installEventFilter(filter);
}

bool CQN_Dialog::CenterInWindow(CQN_Dialog* other)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    QRect area;
    if (other != nullptr && DialogWidgetOf(*other) != nullptr) {
        const QWidget* o = DialogWidgetOf(*other);
        area = QRect(o->mapToGlobal(QPoint(0, 0)), o->size());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->geometry();
    }
    w->move(area.left() + (area.width() >> 1) - (w->width() >> 1), area.top() + (area.height() >> 1) - (w->height() >> 1));
    return true;
}

CQN_IntRect FitRectIntoWorkArea(const CQN_IntRect& rect, const CQN_IntRect& work)
{
    CQN_IntRect r = rect;
    const int width = r.Width();
    const int height = r.Height();
    if (r.left < work.left) {
        r.left = work.left;
        r.right = std::min(r.left + width, work.right);
    } else if (r.right > work.right) {
        r.right = work.right;
        r.left = std::max(r.right - width, work.left);
    }
    if (r.top < work.top) {
        r.top = work.top;
        r.bottom = std::min(r.top + height, work.bottom);
    } else if (r.bottom > work.bottom) {
        r.bottom = work.bottom;
        r.top = std::max(r.bottom - height, work.top);
    }
    return r;
}

bool CQN_Dialog::MoveToRectOnScreen(CQN_IntRect& rect, unsigned flags)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    if ((flags & kMoveOntoScreen) != 0) {
        bool onScreen = false;
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->geometry().intersects(ToQRect(rect));
        if (!onScreen && QGuiApplication::primaryScreen() != nullptr)
            rect = FitRectIntoWorkArea(rect, FromQRect(QGuiApplication::primaryScreen()->availableGeometry()));
    }
    w->setGeometry(ToQRect(rect));
    return true;
}

CQN_WindowFrame CQN_Dialog::GetWindowFrame() const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr || !w->isVisible() || w->windowHandle() == nullptr)
        return {};
    const QMargins margins = w->windowHandle()->frameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

bool CQN_Dialog::GetRestoredWindowRect(CQN_IntRect& rect) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    rect = FromQRect(w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry());
    return true;
}

bool CQN_Dialog::GetRestoredSize(int& width, int& height) const
{
    CQN_IntRect rect;
    if (!GetRestoredWindowRect(rect))
        return false;
    width = rect.Width();
    height = rect.Height();
    return true;
}

bool CQN_Dialog::GetRectInParent(CQN_IntRect& rect) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    rect = FromQRect(w->geometry());
    return true;
}

bool CQN_Dialog::GetClientSize(int& width, int& height) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    width = w->width();
    height = w->height();
    return true;
}

bool CQN_Dialog::GetNaturalSize(int& width, int& height) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
    width = hint.width();
    height = hint.height();
    return true;
}

bool CQN_Dialog::GetMinimumContentSize(int& width, int& height) const
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    // A pane shown or hidden just now has only asked for a new layout; the
    // layouts inside take it first, each before the one around it, so that
    // the answer counts what shows now rather than what showed before.
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    for (auto child = inside.crbegin(); child != inside.crend(); ++child)
        if (QLayout* layout = (*child)->layout();
            layout != nullptr && !(*child)->isWindow() && (*child)->isVisibleTo(w))
            (void)layout->activate();
    if (QLayout* layout = w->layout(); layout != nullptr)
        (void)layout->activate();
    const QSize hint = w->minimumSizeHint();
    width = hint.width();
    height = hint.height();
    return true;
}

bool CQN_Dialog::SetLeft(int x)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->move(x, w->y());
    return true;
}

bool CQN_Dialog::SetWidth(int width)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->resize(width, w->height());
    return true;
}

bool CQN_Dialog::SetHeight(int height)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->resize(w->width(), height);
    return true;
}

void CQN_Dialog::SetMinimumTrackSize(int width, int height)
{
    minTrackWidth_ = width;
    minTrackHeight_ = height;
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return;
    w->setMinimumSize(std::max(width, 0), std::max(height, 0));
    // The size stays the window's own even where it equals the least size
    // its layout gave it just now, which the toolkit would otherwise take
    // as the layout's and replace when the contents change.
    if (width > 0)
        w->setMinimumWidth(width);
    if (height > 0)
        w->setMinimumHeight(height);
}

bool CQN_Dialog::SetMaximumTrackWidth(int width)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    return true;
}

bool CQN_Dialog::GetCursorClientPos(int& x, int& y) const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    const QPoint p = w->mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    return true;
}

bool CQN_Dialog::Show(bool show)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setVisible(show);
    return true;
}

bool CQN_Dialog::BringToTop()
{
    if (!Raise())
        return false;
    DialogWidgetOf(*this)->activateWindow();
    return true;
}

bool CQN_Dialog::Raise()
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    return true;
}

bool CQN_Dialog::SetFramedBackground(unsigned fill, unsigned lightEdge, unsigned darkEdge)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    const auto colour = [](unsigned bgr) {
        return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    };
    w->framed = true;
    w->frameFill = colour(fill);
    w->frameLight = colour(lightEdge);
    w->frameDark = colour(darkEdge);
    // Greyed text stays readable on the strip's fixed grey, whatever the
    // theme: it takes the frame's mid grey, the system's grey text.
    QPalette palette = w->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, w->frameLight);
    w->setPalette(palette);
    w->update();
    return true;
}

bool CQN_Dialog::CapturePicture(CQN_Image& picture, int itemId) const
{
    CQN_DialogWidget* window = DialogWidgetOf(*this);
    QWidget* w = window;
    if (window != nullptr && itemId != 0) {
        const auto it = window->items.find(itemId);
        w = it != window->items.end() ? it->second.data() : nullptr;
    }
    if (w == nullptr || w->width() <= 0 || w->height() <= 0)
        return false;
    // A window not shown yet is laid out for the shot, so the item may come
    // out at another size than it had before: the shot's own logical size
    // is the item's, and only a display's scale is undone.
    const QPixmap shot = w->grab();
    return ToWidgetPicture(shot.toImage(), shot.deviceIndependentSize().toSize(), picture);
}

bool CQN_Dialog::IsVisible() const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    return w != nullptr && w->isVisible();
}

bool CQN_Dialog::SetEnabled(bool enable)
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr)
        return false;
    w->setEnabled(enable);
    return true;
}

bool CQN_Dialog::IsEnabled() const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    return w != nullptr && w->isEnabled();
}

CQN_Dialog* GetActiveModalDialog()
{
    auto* w = qobject_cast<CQN_DialogWidget*>(QApplication::activeModalWidget());
    return w != nullptr ? w->dialog : nullptr;
}

bool CQN_Dialog::ShowMaximized()
{
    CQN_DialogWidget* w = DialogWidgetOf(*this);
    if (w == nullptr || !w->isWindow())
        return false;
    w->showMaximized();
    return true;
}

bool CQN_Dialog::IsMaximized() const
{
    const CQN_DialogWidget* w = DialogWidgetOf(*this);
    return w != nullptr && w->isMaximized();
}
