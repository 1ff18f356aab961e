// Drives dialogs by item id with synthetic user events.
#include "ui/core/DialogDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <set>

#include "foundation/system/SystemInfo.h"
#include "ui/core/Dialog.h"
#include "ui/core/Keys.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

namespace {

// Finds the widget registered under an item id. Null stands both for a dialog without a window and
// for an unknown id, so callers need one test for both cases. The map is read with find, so asking
// for an unknown id adds no entry.
QWidget* ItemWidget(const CQN_Dialog& dialog, int itemId)
{
    const CQN_DialogWidget* window = DialogWidgetOf(dialog);
    if (window == nullptr)
        return nullptr;
    const auto it = window->items.find(itemId);
    return it == window->items.end() ? nullptr : it->second.data();
}

// Translates the program's key codes to Qt's. Codes without a case of their own pass through
// unchanged, which works for letters and digits because Qt numbers them by their upper-case
// character: 'A' is 65 and so is Qt::Key_A. A lower-case 'a' (97) would not match a letter key.
int ToQtKey(int key)
{
    switch (key) {
    case kKeyBackspace:
        return Qt::Key_Backspace;
    case kKeyTab:
        return Qt::Key_Tab;
    case kKeyReturn:
        return Qt::Key_Return;
    case kKeyEscape:
        return Qt::Key_Escape;
    case kKeyUp:
        return Qt::Key_Up;
    case kKeyDown:
        return Qt::Key_Down;
    case kKeyLeft:
        return Qt::Key_Left;
    case kKeyRight:
        return Qt::Key_Right;
    case kKeyDelete:
        return Qt::Key_Delete;
    case kKeyHome:
        return Qt::Key_Home;
    case kKeyEnd:
        return Qt::Key_End;
    case kKeyInsert:
        return Qt::Key_Insert;
    case kKeyExecute:
        return Qt::Key_Execute;
    case kKeyPlus:
        return Qt::Key_Plus;
    case kKeyMinus:
        return Qt::Key_Minus;
    default:
        // The offset works because Qt numbers its function keys in sequence: kKeyF1 + 4 becomes
        // Qt::Key_F5.
        if (key >= kKeyF1 && key <= kKeyF12)
            return Qt::Key_F1 + (key - kKeyF1);
        return key;
    }
}

// Sends one press and one release straight to the target. sendEvent runs the handlers before it
// returns and does not take ownership, so both events can live on the stack and the effect is
// there when the caller goes on.
void SendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Gives the widget the focus in a way its handlers notice even if the platform does not activate
// the window. The window is shown first, as a widget in a hidden window cannot hold the focus.
void Focus(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    // In an inactive window setFocus only marks the widget as the window's focus child and no
    // FocusIn arrives. The event is then sent by hand, so that code reacting to gained focus still
    // runs; a widget that did get the focus is not told twice.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    if (!widget->hasFocus())
        QApplication::sendEvent(widget, &in);
}

// Names a widget in the layout reports: by id and class if it carries an item id, else by class
// and text. A widget without a text property gets an empty pair of quotes, as in QWidget "".
QString Name(const QWidget* w)
{
    const QVariant item = w->property("vd_item");
    return item.isValid()
               ? QStringLiteral("item %1 (%2)")
                     .arg(item.toInt())
                     .arg(QString::fromLatin1(w->metaObject()->className()))
               : QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->property("text").toString());
}

} // namespace

// Refuses what a user could not click: a missing, disabled or hidden item. Visibility is asked
// relative to the window, so an item in a dialog that has not been shown yet can still be clicked.
// True means that the click was delivered, not that it changed something.
bool CQN_DialogDriver::Click(int itemId)
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr || !w->isEnabled() || !w->isVisibleTo(w->window()))
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // click() goes through the button's own press and release, so a checkable button toggles
        // and its signals fire without mouse events.
        button->click();
        return true;
    }
    // Besides buttons only canvas widgets take a click here. Rows of a list go through ClickRow
    // and entries of a drop list through Choose.
    if (qobject_cast<CQN_CanvasWidget*>(w) == nullptr)
        return false;
    // A drawn control: pressed and released in its middle, as a mouse does,
    // which also gives it the focus it takes on a click.
    if (w->focusPolicy() & Qt::ClickFocus)
        Focus(w);
    const QPointF middle(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The held buttons describe the state after the event: the release still names the left button
    // as its cause, but none is down any more.
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    return true;
}

// Empties a field by the keyboard, Ctrl+A and then Delete, so the widget's own editing code and
// signals run as they would for a user. Setting the text directly would pass them by.
bool CQN_DialogDriver::ClearText(int itemId)
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr)
        return false;
    Focus(w);
    SendKey(w, Qt::Key_A, Qt::ControlModifier, QString());
    SendKey(w, Qt::Key_Delete, Qt::NoModifier, QString());
    return true;
}

// Types the text into the item one character at a time, adding to what is there at the cursor;
// call ClearText first to replace it. The string is decoded from UTF-8 and then sent as one key
// press and release per UTF-16 unit.
bool CQN_DialogDriver::Type(int itemId, const char* utf8)
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr || !w->isEnabled())
        return false;
    Focus(w);
    for (const QChar c : QString::fromUtf8(utf8)) {
        // Key codes for letters are upper case, while the text keeps the case typed: 'a' is sent
        // as key 65 with the text "a". No Shift is reported for a capital, as editors insert the
        // event's text and not its key.
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : c.unicode();
        SendKey(w, key, Qt::NoModifier, QString(c));
    }
    return true;
}

namespace {

// Sends a key given in the program's own codes and flags. The flag bits are tested one by one, so
// they combine: Shift and Control together set both Qt modifiers.
void SendKeyCode(QWidget* w, int key, unsigned modifiers)
{
    Qt::KeyboardModifiers mods;
    if ((modifiers & static_cast<unsigned>(KeyFlags::Shift)) != 0)
        mods |= Qt::ShiftModifier;
    if ((modifiers & static_cast<unsigned>(KeyFlags::Control)) != 0)
        mods |= Qt::ControlModifier;
    if ((modifiers & static_cast<unsigned>(KeyFlags::Alt)) != 0)
        mods |= Qt::AltModifier;
    // Return carries the "\r" that a real key press brings. Other keys carry no text, so a letter
    // sent this way can trigger a shortcut but inserts nothing into a field; Type is the way to
    // enter text.
    const QString text = key == kKeyReturn ? QStringLiteral("\r") : QString();
    SendKey(w, ToQtKey(key), mods, text);
}

} // namespace

// Sends a key to one item, or to the dialog window itself if the id is 0.
bool CQN_DialogDriver::PressKey(int itemId, int key, unsigned modifiers)
{
    QWidget* w = itemId != 0 ? ItemWidget(dialog_, itemId) : DialogWidgetOf(dialog_);
    if (w == nullptr)
        return false;
    // For the window itself the focus is left where it is, so a key meant for the dialog does not
    // take the focus from the current field.
    if (itemId != 0)
        Focus(w);
    SendKeyCode(w, key, modifiers);
    return true;
}

// Sends a key to the widget that has the focus now, without moving it, which suits checks of Tab
// order or arrow keys. The top-level window is asked for its focus child, which it remembers even
// while it is inactive. With no focus child nothing is sent.
bool CQN_DialogDriver::PressKeyWhereFocused(int key, unsigned modifiers)
{
    const CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    QWidget* w = window != nullptr ? window->window()->focusWidget() : nullptr;
    if (w == nullptr)
        return false;
    SendKeyCode(w, key, modifiers);
    return true;
}

// Drags one tree row onto another, both named by the exact text of their first column at any
// depth. If several rows share a text, the first one found is used. Fails if either row is missing
// or has no visible place.
bool CQN_DialogDriver::DragTreeRow(int itemId, const CQN_WideString& from, const CQN_WideString& to)
{
    auto* tree = qobject_cast<QTreeWidget*>(ItemWidget(dialog_, itemId));
    if (tree == nullptr || !tree->isEnabled())
        return false;
    // Opens and scrolls to the row with this text and returns its centre in viewport coordinates,
    // or (-1, -1) if there is none. The row is looked up anew by text on each pass, because a
    // pointer kept across an expansion could refer to a row that has been rebuilt.
    const auto rowAt = [tree](const CQN_WideString& text) -> QPoint {
        const auto find = [tree, &text] {
            const QList<QTreeWidgetItem*> found =
                tree->findItems(ToQString(text), Qt::MatchExactly | Qt::MatchRecursive);
            return found.isEmpty() ? nullptr : found.front();
        };
        // the closed rows above it open, highest first, as the user opens
        // them; opening one may build the rows below it anew
        for (int depth = 0; depth < 64; ++depth) {
            QTreeWidgetItem* row = find();
            if (row == nullptr)
                return {-1, -1};
            // The walk goes on up to the root, so the last closed row it meets, the highest, wins.
            // With A and B closed in A > B > row, the first pass opens A, the second opens B and
            // the third finds nothing closed and leaves the loop.
            QTreeWidgetItem* closed = nullptr;
            for (QTreeWidgetItem* up = row->parent(); up != nullptr; up = up->parent())
                if (!up->isExpanded())
                    closed = up;
            if (closed == nullptr)
                break;
            closed->setExpanded(true);
        }
        QTreeWidgetItem* row = find();
        tree->scrollToItem(row);
        const QRect rect = tree->visualItemRect(row);
        return rect.isEmpty() ? QPoint(-1, -1) : rect.center();
    };
    (void)rowAt(from);
    (void)rowAt(to); // both are open now: their places stay
    const QPoint start = rowAt(from);
    const QPoint end = rowAt(to);
    // rowAt marks failure with a negative x, so one test per point is enough.
    if (start.x() < 0 || end.x() < 0)
        return false;
    // Item views take their mouse events through the viewport, and the row centres are in its
    // coordinates; events sent to the tree itself would miss the rows.
    QWidget* viewport = tree->viewport();
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                 Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // past the drag distance, then across to the target in steps
    const int steps = 8;
    // Moves name no button as their cause but report the left one as held. From y 20 to y 100 the
    // first step lands at 20 + 10 + 1 = 31, the second at 40 and the eighth at 100. The extra
    // pixel makes the first step a real move even if the start and end are close together.
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, start + (end - start) * i / steps + QPoint(0, i == 1 ? 1 : 0), Qt::NoButton,
             Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    return true;
}

// Clicks a row counted among the top-level rows only; child rows have no number here. topLevelItem
// gives null for a row out of range, negative ones included, so no separate bounds check is
// needed.
bool CQN_DialogDriver::ClickRow(int itemId, int row)
{
    auto* list = qobject_cast<QTreeWidget*>(ItemWidget(dialog_, itemId));
    if (list == nullptr || !list->isEnabled() || !list->isVisibleTo(list->window()))
        return false;
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (item == nullptr || item->isHidden())
        return false;
    // Scrolling comes before measuring, since the row's rectangle is relative to the viewport and
    // changes with the scroll position.
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    if (rect.isEmpty())
        return false;
    QWidget* viewport = list->viewport();
    const QPoint at = rect.center();
    const auto send = [viewport, at](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    return true;
}

// Picks an entry as a user would. An index outside the list is refused, including -1, which Qt
// reads as nothing chosen.
bool CQN_DialogDriver::Choose(int itemId, int index)
{
    auto* combo = qobject_cast<QComboBox*>(ItemWidget(dialog_, itemId));
    if (combo == nullptr || index < 0 || index >= combo->count() || !combo->isEnabled())
        return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex never emits activated, which Qt keeps for choices by the user, so handlers
    // tied to it need this by hand. It also fires if the index was current already, as when a user
    // picks the same entry again.
    emit combo->activated(index);
    return true;
}

// Takes the focus away from an item so that code which checks or stores a value on leaving the
// field runs.
bool CQN_DialogDriver::LeaveItem(int itemId)
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr)
        return false;
    w->clearFocus();
    // clearFocus brings a FocusOut only to a widget that really holds the focus, which an inactive
    // window does not grant. The event is therefore sent by hand, with the reason a Tab key would
    // give.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    return true;
}

// Escape goes to the window and not to the focused widget, so a field that handles Escape itself
// does not get to see it.
bool CQN_DialogDriver::PressEscape()
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return false;
    SendKey(window, Qt::Key_Escape, Qt::NoModifier, QString());
    return true;
}

// Delivers the close event that the title bar's close button leads to. Unlike QWidget::close(),
// sending the event does not hide the window afterwards; what follows is up to the window's own
// handler. True means delivered, even if the handler refused to close.
bool CQN_DialogDriver::CloseBox()
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return false;
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
    return true;
}

// Tells whether the window is of a kind that gets a title bar and border. A dialog embedded in
// another widget is no window and has none, and neither do popups, tooltips and splash screens.
bool CQN_DialogDriver::HasWindowFrame() const
{
    const CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

// Returns the text a user would read in the item. Editors and drop lists are asked first because
// they do not offer it under the plain text property that labels, buttons and line edits share. A
// missing item gives an empty string, just as an empty field does.
CQN_WideString CQN_DialogDriver::Text(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr)
        return {};
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return FromQString(plain->toPlainText());
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) // a page viewer: the text it shows
        return FromQString(rich->toPlainText());
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return FromQString(combo->currentText());
    // A link text, if set, goes before the text property. The test is for validity, so even an
    // empty link text counts as set.
    const QVariant link = w->property("vd_link_text");
    if (link.isValid())
        return FromQString(link.toString());
    return FromQString(w->property("text").toString());
}

bool CQN_DialogDriver::IsEnabled(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    return w != nullptr && w->isEnabled();
}

// Check boxes are compared by state, because Qt's isChecked() is also true for a partly checked
// box. Here such a box counts as unchecked and is reported by IsIndeterminate instead.
bool CQN_DialogDriver::IsChecked(int itemId) const
{
    if (const auto* box = qobject_cast<const QCheckBox*>(ItemWidget(dialog_, itemId)))
        return box->checkState() == Qt::Checked;
    const auto* button = qobject_cast<const QAbstractButton*>(ItemWidget(dialog_, itemId));
    return button != nullptr && button->isChecked();
}

bool CQN_DialogDriver::IsIndeterminate(int itemId) const
{
    const auto* box = qobject_cast<const QCheckBox*>(ItemWidget(dialog_, itemId));
    return box != nullptr && box->checkState() == Qt::PartiallyChecked;
}

// True if neither the item nor a parent below the window is hidden. It does not require the window
// to be on screen, and an item scrolled out of view still counts as shown.
bool CQN_DialogDriver::IsShown(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    return w != nullptr && w->isVisibleTo(w->window());
}

// The item's left edge in coordinates of the top-level window, so items in different containers
// can be compared for alignment. A missing item gives -1.
int CQN_DialogDriver::Left(int itemId) const
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr)
        return -1;
    if (QLayout* layout = w->window()->layout())
        layout->activate(); // shown and hidden rows take their places first
    return w->mapTo(w->window(), QPoint(0, 0)).x();
}

bool CQN_DialogDriver::HasFocus(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    // The window's focus child: offscreen windows are not always active.
    return w != nullptr && (w->hasFocus() || w->window()->focusWidget() == w);
}

CQN_WideString CQN_DialogDriver::Tooltip(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    return w != nullptr ? FromQString(w->toolTip()) : CQN_WideString();
}

CQN_WideString CQN_DialogDriver::AccessibleName(int itemId) const
{
    const QWidget* w = ItemWidget(dialog_, itemId);
    return w != nullptr ? FromQString(w->accessibleName()) : CQN_WideString();
}

// Brings the window to its preferred size first, then runs the checks. To judge the size the
// window has now, call CheckLayoutAsItStands directly. An empty result means that no problem was
// found.
std::vector<std::string> CQN_DialogDriver::CheckLayout() const
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return {"no window"};
    window->adjustSize();
    if (window->layout() != nullptr)
        window->layout()->activate();
    return CheckLayoutAsItStands();
}

// Shows the window and reports what a user would see as broken: clipped controls, cut texts,
// widgets outside their parent, missing accessible names and overlaps. The first pass looks at
// single widgets, the second at pairs. One widget can add several problems.
std::vector<std::string> CQN_DialogDriver::CheckLayoutAsItStands() const
{
    std::vector<std::string> problems;
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return {"no window"};
    window->show();
    // Pending layout and resize events are handled before anything is measured; otherwise the
    // sizes could be those from before the window was shown.
    QApplication::processEvents();
    auto report = [&](const QString& text) { problems.push_back(text.toStdString()); };
    for (const QString& duplicate : window->property("vd_duplicates").toStringList())
        report(QStringLiteral("duplicate item id %1").arg(duplicate));
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Windows owned by this one are found as children too, but have a geometry of their own on
        // the screen and are left out.
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const auto* tool = qobject_cast<QToolButton*>(w);
        if (tool != nullptr && tool->arrowType() != Qt::NoArrow)
            continue; // arrow buttons draw at any size
        const bool control = qobject_cast<QAbstractButton*>(w) != nullptr ||
                             qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
                             qobject_cast<QComboBox*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr;
        if (control) {
            const QSize need = w->minimumSizeHint();
            // A drop list with nothing chosen shows no text: it may be as narrow as its arrow
            // when its list opens wider than the box (a menu of choices).
            const auto* combo = qobject_cast<QComboBox*>(w);
            const bool menuList = combo != nullptr && !combo->isEditable() && combo->currentIndex() < 0 &&
                                  combo->view() != nullptr &&
                                  combo->view()->minimumWidth() > w->width();
            // One pixel of rounding is allowed: with 80 needed, a width of 79 passes and 78 is
            // reported. The exception for menu lists covers the width only; their height must
            // still suffice.
            if ((!menuList && w->width() + 1 < need.width()) || w->height() + 1 < need.height())
                report(QStringLiteral("%1 is clipped: %2x%3 shown, %4x%5 needed")
                           .arg(Name(w))
                           .arg(w->width())
                           .arg(w->height())
                           .arg(need.width())
                           .arg(need.height()));
            // A drop list's minimum holds a number of characters, not its
            // entries: the chosen one must still show whole. A list that draws
            // its rows shows a picture in place of the text.
            const bool drawn = combo != nullptr && combo->findChild<QObject*>(QStringLiteral("vd_drawnbox"),
                                                                              Qt::FindDirectChildrenOnly);
            if (combo != nullptr && !drawn && !combo->isEditable() && combo->currentIndex() >= 0) {
                // The style is asked for the part of the box left for text once the frame and
                // arrow are taken off, since the full width would hide a cut.
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = false;
                const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxEditField, combo);
                const QString shown = combo->currentText();
                int room = field.width();
                // An icon takes its width and a gap of 4 from the text. A field of 100 with a 16
                // pixel icon leaves 80, so a text 81 wide still passes and one of 82 is reported.
                if (!combo->itemIcon(combo->currentIndex()).isNull())
                    room -= combo->iconSize().width() + 4;
                const int wanted = combo->fontMetrics().horizontalAdvance(shown);
                if (!shown.isEmpty() && wanted > room + 1)
                    report(QStringLiteral("%1 cuts its text: %2 pixels shown of %3 (\"%4\")")
                               .arg(Name(w))
                               .arg(room)
                               .arg(wanted)
                               .arg(shown));
            }
            const auto* label = qobject_cast<QLabel*>(w);
            // Measuring the raw string as one line holds only for labels that do not wrap; for
            // rich text it would count the tags as well.
            if (label != nullptr && !label->wordWrap() && label->textFormat() != Qt::RichText &&
                label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width() + 1)
                report(QStringLiteral("%1 cuts its text").arg(Name(w)));
            // A wrapping label's lines, broken as it breaks them, must fit its height.
            if (label != nullptr && label->property(kWrapAnywhereProperty).toBool()) {
                // The text is laid out at the label's real width with practically unlimited
                // height, which yields the height its lines need. Three lines of 16 need 48: a
                // room of 47 passes, one of 46 is reported.
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(0, 0, room.width(), QWIDGETSIZE_MAX), Qt::TextWrapAnywhere, label->text());
                if (needed.height() > room.height() + 1 || needed.width() > room.width() + 1)
                    report(QStringLiteral("%1 cuts its text: %2x%3 shown, %4x%5 needed")
                               .arg(Name(w))
                               .arg(room.width())
                               .arg(room.height())
                               .arg(needed.width())
                               .arg(needed.height()));
            }
        }
        // Content in a scroll area may reach past its parent by design. That parent is either the
        // area itself or its viewport, hence the look at one level further up.
        QWidget* parent = w->parentWidget();
        const bool scrolled =
            parent != nullptr &&
            (parent->inherits("QAbstractScrollArea") ||
             (parent->parentWidget() != nullptr && parent->parentWidget()->inherits("QAbstractScrollArea")));
        // An empty widget (the bar of tabs without pages) covers nothing.
        if (parent != nullptr && !w->geometry().isEmpty() && !parent->rect().contains(w->geometry()) &&
            qobject_cast<QDialogButtonBox*>(parent) == nullptr && !scrolled && !w->inherits("QScrollBar") &&
            !w->inherits("QToolButton"))
            report(QStringLiteral("%1 lies outside its parent").arg(Name(w)));
        // Only items with an id are held to this. Fields, drop lists, canvases and swatches have
        // no caption of their own to be read out; a tooltip is accepted in place of a name.
        const QVariant item = w->property("vd_item");
        if (item.isValid() && w->accessibleName().isEmpty() && w->toolTip().isEmpty() &&
            (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
             w->inherits("CQN_CanvasWidget") || w->inherits("CQN_SwatchButton")))
            report(QStringLiteral("%1 has no accessible name").arg(Name(w)));
    }
    // Overlaps among visible siblings of the same layout.
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->inherits("QToolButton"))
            continue;
        for (QWidget* other : widgets) {
            // Comparing addresses skips the widget itself and visits each pair once, so an overlap
            // is not reported twice. Geometries are relative to the parent, so only widgets with
            // the same parent can be compared.
            if (other <= w || other->parentWidget() != w->parentWidget() || !other->isVisibleTo(window) ||
                other->isWindow() || other->inherits("QToolButton"))
                continue;
            if (w->parentWidget() != nullptr && w->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            // Widgets that merely touch do not count: columns 0 to 9 and 10 to 19 share no pixel.
            if (w->geometry().intersects(other->geometry()))
                report(QStringLiteral("%1 overlaps %2").arg(Name(w), Name(other)));
        }
    }
    return problems;
}

// Finds controls whose left or right side is clipped by a parent. Unlike CheckLayout it neither
// shows nor resizes the window, so it judges the present state, for instance after a resize by the
// caller.
std::vector<std::string> CQN_DialogDriver::CheckCutSideways() const
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return {"no window"};
    QApplication::processEvents();
    std::vector<std::string> problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue; // the windows it owns stand on their own
        // Only widgets that show something themselves are checked; a plain container cut at the
        // side matters through the controls in it.
        const bool shown = qobject_cast<QAbstractButton*>(w) != nullptr ||
                           qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
                           qobject_cast<QComboBox*>(w) != nullptr ||
                           qobject_cast<QAbstractSpinBox*>(w) != nullptr || w->inherits("CQN_CanvasWidget");
        if (!shown)
            continue;
        // The widget's columns in the window, narrowed by every parent on the way up.
        const int left = w->mapTo(window, QPoint(0, 0)).x();
        const int right = left + w->width();
        int seenLeft = left, seenRight = right;
        // Each parent can only narrow the visible span. A control from 10 to 110 in a parent
        // ending at 90 is seen from 10 to 90, so 20 pixels are missing on the right.
        for (QWidget* parent = w->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
            const int parentLeft = parent == window ? 0 : parent->mapTo(window, QPoint(0, 0)).x();
            seenLeft = std::max(seenLeft, parentLeft);
            seenRight = std::min(seenRight, parentLeft + parent->width());
            if (parent == window)
                break;
        }
        // A control from 200 to 250 in a parent ending at 180 gives a span from 200 to 180, which
        // is empty. This is tested first, as the cut amounts mean nothing for a control that is
        // not seen at all.
        if (seenLeft >= seenRight)
            problems.push_back(QStringLiteral("%1 lies out of sight").arg(Name(w)).toStdString());
        else if (seenLeft > left || seenRight < right)
            problems.push_back(QStringLiteral("%1 is cut sideways: %2 px on the left, %3 px on the right")
                                   .arg(Name(w))
                                   .arg(seenLeft - left)
                                   .arg(right - seenRight)
                                   .toStdString());
    }
    return problems;
}

// Checks the window at its present size against the work area of its screen, then whether its
// content and closing buttons can be reached. The window is shown if needed but not resized.
std::vector<std::string> CQN_DialogDriver::CheckFitsWorkArea() const
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return {"no window"};
    CQN_ScreenRect work;
    if (!GetMonitorWorkArea(work, &dialog_))
        return {"no screen"};
    if (!window->isVisible())
        window->show();
    QApplication::processEvents();
    std::vector<std::string> problems;
    const QSize size = window->size();
    // A bar or pane without a closing row takes the width its host gives it.
    const auto rows = window->findChildren<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    // The window's size leaves out its title bar and border, so an allowance for the frame is
    // added before comparing. The height is checked in any case, the width only if a button box
    // sits directly in the window.
    if ((!rows.isEmpty() && size.width() + kWindowFrameWidth > work.Width()) ||
        size.height() + kWindowFrameHeight > work.Height())
        problems.push_back(QStringLiteral("the window is %1x%2 on a work area of %3x%4")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(work.Width())
                               .arg(work.Height())
                               .toStdString());
    // A window brought into the screen's room may scroll its content up and
    // down, but content cut off at the side is out of reach at a glance.
    if (const auto* fit = window->findChild<QAbstractScrollArea*>(QStringLiteral("vd_fit_scroll")))
        if (fit->horizontalScrollBar()->maximum() > 0)
            problems.push_back(QStringLiteral("the content is %1 pixels wider than the window")
                                   .arg(fit->horizontalScrollBar()->maximum())
                                   .toStdString());
    for (auto* row : rows)
        for (QAbstractButton* button : row->buttons()) {
            if (!button->isVisibleTo(window))
                continue;
            // A button's own geometry is relative to its row, so it is mapped to the window first.
            // It must lie inside completely; a button partly cut off is reported too.
            const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
            if (!window->rect().contains(shown))
                problems.push_back(QStringLiteral("button \"%1\" lies outside the window")
                                       .arg(button->text())
                                       .toStdString());
        }
    return problems;
}

// Paints the item at once instead of queueing an update, so its paint code has run on return. Qt
// ignores repaint() on a hidden widget, hence the check for real visibility.
bool CQN_DialogDriver::Repaint(int itemId)
{
    QWidget* w = ItemWidget(dialog_, itemId);
    if (w == nullptr || !w->isVisible())
        return false;
    // A scroll area draws its content on the viewport, a widget of its own, so repainting the
    // outer widget alone is not enough.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->repaint();
    w->repaint();
    return true;
}

// Takes the picture from the screen, so it holds what is displayed there, whereas SavePicture has
// the widgets draw themselves. The window must therefore be visible already; it is not shown here.
bool CQN_DialogDriver::ShownPicture(CQN_Image& picture) const
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr || !window->isVisible() || window->screen() == nullptr)
        return false;
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    // The window's size is passed along because on a scaled display the shot can have more pixels:
    // at 200 % a 400x300 window yields 800x600.
    return ToWidgetPicture(shot.toImage(), window->size(), picture);
}

// Writes the window as a PNG file, whatever the suffix of the path. The widgets are rendered anew
// by grab(), so other windows in front do not appear in it. False if there is no window or the
// file could not be saved.
bool CQN_DialogDriver::SavePicture(const std::string& path) const
{
    CQN_DialogWidget* window = DialogWidgetOf(dialog_);
    if (window == nullptr)
        return false;
    // Only a window not yet visible is brought to its preferred size; one on screen keeps the size
    // the user or caller gave it.
    if (!window->isVisible()) {
        window->adjustSize();
        window->show();
    }
    QApplication::processEvents();
    return window->grab().save(QString::fromStdString(path), "PNG");
}
