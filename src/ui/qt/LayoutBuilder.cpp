// Turns template layouts into Qt widgets and layouts.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/core/Dialog.h"
#include "ui/core/Keys.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

int ToKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Shift:
        return kKeyShift;
    case Qt::Key_Control:
        return kKeyControl;
    case Qt::Key_Alt:
        return kKeyAlt;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPageUp;
    case Qt::Key_PageDown:
        return kKeyPageDown;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Execute:
        return kKeyExecute;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_Plus:
        return kKeyPlus;
    case Qt::Key_Minus:
        return kKeyMinus;
    default:
        break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return kKeyF1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt's codes of letters and digits are their ASCII capitals
    // The other characters below the digits share their codes with the named
    // keys ("." with Delete, "%" with Left): they have no key code, and their
    // character reaches the window as text.
    if (qtKey > Qt::Key_Space && qtKey < Qt::Key_0)
        return 0;
    return qtKey & 0xFFFF;
}

unsigned ToKeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= static_cast<unsigned>(KeyFlags::Shift);
    if (modifiers & Qt::ControlModifier)
        flags |= static_cast<unsigned>(KeyFlags::Control);
    if (modifiers & Qt::AltModifier)
        flags |= static_cast<unsigned>(KeyFlags::Alt);
    if (buttons & Qt::LeftButton)
        flags |= static_cast<unsigned>(KeyFlags::LeftButton);
    if (buttons & Qt::RightButton)
        flags |= static_cast<unsigned>(KeyFlags::RightButton);
    return flags;
}

namespace {

/// The room of a Scroll node: as wide as its body, and the upright bar while
/// the body is higher than the room, so that the bar never covers the body,
/// also when a pane embedded later widens the body; only the height scrolls.
class BodyScrollArea : public QScrollArea
{
public:
    explicit BodyScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
        // Squeezed narrower than its body, the body stays at the left edge:
        // bringing a control at its right end into view (the Tab key does)
        // would cut every label at its left.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (value != 0)
                horizontalScrollBar()->setValue(0);
        });
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return WithBodyWidth(QScrollArea::minimumSizeHint());
    }
    [[nodiscard]] QSize sizeHint() const override { return WithBodyWidth(QScrollArea::sizeHint()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry(); // the body's width may have changed
        return QScrollArea::eventFilter(watched, event);
    }

private:
    [[nodiscard]] QSize WithBodyWidth(QSize size) const
    {
        if (const QWidget* body = widget()) {
            const bool scrolls = verticalScrollBar()->maximum() > 0;
            size.setWidth(body->minimumSizeHint().width() + 2 * frameWidth() +
                          (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
        }
        return size;
    }
};

/// Pixel sizes in the templates are drawn for the default font of 9 points;
/// a larger font grows them with its height, a smaller one keeps them.
int ScaledToFont(int pixels, const QFont& font)
{
    QFont reference = font;
    reference.setPointSizeF(9.0);
    const int height = QFontMetrics(font).height();
    const int referenceHeight = QFontMetrics(reference).height();
    if (pixels <= 0 || referenceHeight <= 0 || height <= referenceHeight)
        return pixels;
    return (pixels * height + referenceHeight / 2) / referenceHeight;
}

/// The room of a placeholder, into which a dialog puts its panes or builds
/// more of its layout. It is as wide as the widest pane it holds, shown or
/// hidden, so that no pane is squeezed below its contents and switching panes
/// keeps the window's width; the shown pane's height counts through the
/// layout (a working area stacks tall panes it never shows together). The
/// template's size is a floor beneath that, never a limit on it.
class PaneArea : public QWidget
{
public:
    using QWidget::QWidget;

    QSize floor;

    [[nodiscard]] QSize minimumSizeHint() const override
    {
        QSize size = QWidget::minimumSizeHint().expandedTo(floor);
        for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<const CQN_DialogWidget*>(child) != nullptr && !child->isWindow())
                size.setWidth(std::max(size.width(), child->minimumSizeHint().width()));
        return size;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return QWidget::sizeHint().expandedTo(minimumSizeHint());
    }
};

/// The margins of a flush pane, logical pixels: along its length and at its ends.
constexpr int kFlushEdges = 2;
constexpr int kFlushEnds = 6;

/// Kinds whose widget takes spare room unless the template says otherwise.
bool GrowsByNature(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextView:
    case ControlKind::TextEdit:
    case ControlKind::ListView:
    case ControlKind::Tree:
    case ControlKind::Canvas:
    case ControlKind::Image:
    case ControlKind::WebView:
    case ControlKind::Placeholder:
        return true;
    default:
        return false;
    }
}

/// A drop list that sizes itself by its entries: it does not shrink below
/// the width its longest entry needs, so that the chosen one shows whole
/// wherever a layout squeezes it (the toolkit's minimum holds only a count of
/// characters once one is given).
class EntryListBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    [[nodiscard]] QSize minimumSizeHint() const override
    {
        QSize size = QComboBox::minimumSizeHint();
        if (sizeAdjustPolicy() == QComboBox::AdjustToContents && count() > 0)
            size.setWidth(std::max(size.width(), sizeHint().width()));
        return size;
    }
};

/// A plain-text label whose lines break anywhere once no space is left on
/// them, so that a long name without spaces shows whole at the width given.
class WrapAnywhereLabel : public QLabel
{
public:
    using QLabel::QLabel;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        return TextBox(width - margins.left() - margins.right()).height() + margins.top() + margins.bottom();
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QSize line = TextBox(QWIDGETSIZE_MAX).size();
        const int width = std::min(line.width(), fontMetrics().averageCharWidth() * 40);
        const QMargins margins = contentsMargins();
        return {width + margins.left() + margins.right(),
                heightForWidth(width + margins.left() + margins.right())};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // As narrow as one character; the height follows the width given.
        const QMargins margins = contentsMargins();
        return {fontMetrics().maxWidth() + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        painter.drawText(contentsRect(), Flags(), text());
    }

private:
    [[nodiscard]] int Flags() const { return static_cast<int>(alignment()) | Qt::TextWrapAnywhere; }
    [[nodiscard]] QRect TextBox(int width) const
    {
        if (text().isEmpty())
            return {0, 0, 0, fontMetrics().height()};
        return fontMetrics().boundingRect(QRect(0, 0, std::max(1, width), QWIDGETSIZE_MAX), Flags(), text());
    }
};

/// A check box whose clicks go from cleared to checked, from checked to
/// indeterminate and from indeterminate to cleared.
class ThreeStateCheckBox : public QCheckBox
{
public:
    ThreeStateCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) { setTristate(true); }

protected:
    void nextCheckState() override
    {
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }
};

/// Tells the dialog that a text box lost the keyboard focus: first its
/// OnControlNotify with the box's control object, then the box's command.
class FocusOutFilter : public QObject
{
public:
    FocusOutFilter(CQN_DialogWidget* window, int id, QObject* parent)
        : QObject(parent), window_(window), id_(id)
    {
        setObjectName(QStringLiteral("vd_focus_filter"));
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && window_->dialog != nullptr) {
            CQN_Dialog* dialog = window_->dialog;
            if (CQN_Control* control = dialog->FindRegisteredControl(id_))
                dialog->OnControlNotify(kNotifyFocusLost, control);
            if (window_->dialog != nullptr)
                window_->dialog->DispatchCommand(
                    id_, {CommandCode::KillFocus, window_->dialog->FindRegisteredControl(id_)});
        }
        return false;
    }

private:
    CQN_DialogWidget* window_;
    int id_;
};

/// Hands a command of an item to the window's dialog, if it still has one.
void Command(CQN_DialogWidget* window, int id, CommandCode code)
{
    if (window->dialog == nullptr)
        return;
    window->dialog->DispatchCommand(id, {code, window->dialog->FindRegisteredControl(id)});
}

class Builder
{
public:
    explicit Builder(CQN_DialogWidget& window) : window_(window) {}

    QLayout* BuildLayout(const Layout& node, QWidget* parent);
    QWidget* BuildControl(const Layout& node, QWidget* parent);
    bool growing = false;

private:
    void Record(const Layout& node, QWidget* widget);
    void AddTo(QLayout* layout, const Layout& child, QWidget* parent);
    QWidget* BuildButtons(const Layout& node, QWidget* parent);

    CQN_DialogWidget& window_;
};

void Builder::Record(const Layout& node, QWidget* widget)
{
    if (!node.tooltip.IsEmpty())
        widget->setToolTip(ToQString(node.tooltip));
    if (!node.accessibleName.IsEmpty())
        widget->setAccessibleName(ToQString(node.accessibleName));
    else if (!node.text.IsEmpty())
        widget->setAccessibleName(ToQString(node.text).remove(QLatin1Char('&')));
    if (node.Has(Layout::kDisabled))
        widget->setEnabled(false);
    if (node.Has(Layout::kHidden))
        widget->setVisible(false);
    if (node.minWidth > 0 || node.minHeight > 0) {
        // A template's size is a floor that grows with the font; it never
        // cuts what the control shows.
        const bool pixels = node.Has(Layout::kSizeInPixels);
        const QSize floor(pixels ? node.minWidth : ScaledToFont(node.minWidth, widget->font()),
                          pixels ? node.minHeight : ScaledToFont(node.minHeight, widget->font()));
        if (auto* area = dynamic_cast<PaneArea*>(widget)) {
            area->floor = area->floor.expandedTo(floor);
        } else {
            const QSize needed = widget->minimumSizeHint();
            widget->setMinimumSize(
                node.minWidth > 0 ? std::max({floor.width(), needed.width(), widget->minimumWidth()})
                                  : widget->minimumWidth(),
                node.minHeight > 0 ? std::max({floor.height(), needed.height(), widget->minimumHeight()})
                                   : widget->minimumHeight());
        }
    }
    const QFontMetrics metrics(widget->font());
    // A list's width in characters is its contents length, which also makes
    // room for its arrow and frame; a smaller fixed minimum would let a
    // narrow window squeeze it below that.
    if (node.chars > 0 && qobject_cast<QComboBox*>(widget) == nullptr) {
        const int width = metrics.averageCharWidth() * node.chars + 2 * metrics.height() / 2 + 8;
        widget->setMinimumWidth(width);
        // A fixed control measured in characters is that wide, not as wide
        // as its own size hint (a line edit's holds some seventeen).
        if (node.Has(Layout::kFixed))
            widget->setMaximumWidth(width);
    }
    if (node.lines > 0)
        widget->setMinimumHeight(metrics.lineSpacing() * node.lines + 2 * metrics.height() / 3 + 4);
    if (node.Has(Layout::kFixed))
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    else if (node.Has(Layout::kFixedWidth))
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else if (node.grow > 0 || (node.grow == 0 && GrowsByNature(node.kind)))
        growing = true;
    if (node.id != 0) {
        widget->setObjectName(QStringLiteral("item_%1").arg(node.id));
        widget->setProperty("vd_item", node.id);
        if (!window_.items.contains(node.id)) {
            window_.items[node.id] = widget;
            window_.kinds[node.id] = node.kind;
        } else {
            QStringList duplicates = window_.property("vd_duplicates").toStringList();
            duplicates << QString::number(node.id);
            window_.setProperty("vd_duplicates", duplicates);
        }
    }
}

QWidget* Builder::BuildControl(const Layout& node, QWidget* parent)
{
    const QString text = ToQString(node.text);
    const int id = node.id;
    QWidget* widget = nullptr;
    switch (node.kind) {
    case ControlKind::Label: {
        auto* label =
            node.Has(Layout::kWrapAnywhere) ? new WrapAnywhereLabel(text, parent) : new QLabel(text, parent);
        // Labels carry names of files, layers and fonts: shown as written,
        // never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(node.Has(Layout::kWrap));
        if (node.Has(Layout::kWrapAnywhere))
            label->setProperty(kWrapAnywhereProperty, true);
        label->setTextInteractionFlags(node.Has(Layout::kWrap) ? Qt::TextSelectableByMouse
                                                               : Qt::NoTextInteraction);
        widget = label;
        break;
    }
    case ControlKind::Link: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        label->setCursor(Qt::PointingHandCursor);
        label->setProperty("vd_link_text", text);
        widget = label;
        break;
    }
    case ControlKind::Edit:
    case ControlKind::Measure: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(node.Has(Layout::kReadOnly));
        if (node.Has(Layout::kPassword))
            edit->setEchoMode(QLineEdit::Password);
        const QFontMetrics metrics(edit->font());
        const int chars = node.kind == ControlKind::Measure ? 10 : 18;
        edit->setMinimumWidth(metrics.averageCharWidth() * chars + 16);
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [w = &window_, id] { Command(w, id, CommandCode::TextChanged); });
        if (id != 0)
            edit->installEventFilter(new FocusOutFilter(&window_, id, edit)); // owned by the box
        widget = edit;
        break;
    }
    case ControlKind::TextView:
    case ControlKind::TextEdit: {
        auto* view = new QPlainTextEdit(parent);
        view->setReadOnly(node.kind == ControlKind::TextView || node.Has(Layout::kReadOnly));
        view->setTabChangesFocus(true);
        if (node.lines == 0)
            view->setMinimumHeight(QFontMetrics(view->font()).lineSpacing() * 4 + 12);
        widget = view;
        break;
    }
    case ControlKind::CheckBox: {
        QCheckBox* box = node.Has(Layout::kThreeState) ? new ThreeStateCheckBox(text, parent) : new QCheckBox(text, parent);
        box->setChecked(node.Has(Layout::kChecked));
        QObject::connect(box, &QCheckBox::clicked, box,
                         [w = &window_, id] { Command(w, id, CommandCode::Clicked); });
        widget = box;
        break;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        radio->setChecked(node.Has(Layout::kChecked));
        QObject::connect(radio, &QRadioButton::clicked, radio,
                         [w = &window_, id] { Command(w, id, CommandCode::Clicked); });
        widget = radio;
        break;
    }
    case ControlKind::Button:
    case ControlKind::Toggle:
    case ControlKind::MenuButton: {
        // A menu button shows the arrow of a drop-down beside its caption.
        auto* button = new QPushButton(
            node.kind == ControlKind::MenuButton ? text + QStringLiteral("  \u25BE") : text, parent);
        button->setCheckable(node.kind == ControlKind::Toggle);
        button->setChecked(node.Has(Layout::kChecked));
        button->setAutoDefault(false);
        button->setDefault(node.Has(Layout::kDefault));
        if (node.kind != ControlKind::MenuButton)
            QObject::connect(button, &QPushButton::clicked, button,
                             [w = &window_, id] { Command(w, id, CommandCode::Clicked); });
        widget = button;
        break;
    }
    case ControlKind::ColorButton: {
        auto* button = new CQN_SwatchButton(parent);
        button->setAutoDefault(false);
        button->setAccessibleName(text.isEmpty() ? QObject::tr("Colour") : text);
        widget = button;
        break;
    }
    case ControlKind::DropDown:
    case ControlKind::ComboEdit: {
        auto* combo = new EntryListBox(parent);
        combo->setEditable(node.kind == ControlKind::ComboEdit);
        // A list without a width of its own is as wide as its longest entry,
        // also for entries added after it was first shown, so that the
        // chosen one shows whole; it takes 12 characters at least.
        combo->setSizeAdjustPolicy(node.chars > 0 || node.kind == ControlKind::ComboEdit
                                       ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                       : QComboBox::AdjustToContents);
        combo->setMinimumContentsLength(node.chars > 0 ? node.chars : 12);
        QObject::connect(combo, &QComboBox::activated, combo,
                         [w = &window_, id] { Command(w, id, CommandCode::SelectionChanged); });
        // A typed entry ends, as in a text box, when the focus leaves it.
        if (combo->isEditable() && id != 0)
            combo->installEventFilter(new FocusOutFilter(&window_, id, combo)); // owned by the list
        widget = combo;
        break;
    }
    case ControlKind::ListView:
    case ControlKind::Tree: {
        auto* tree = new QTreeWidget(parent);
        if (node.kind == ControlKind::ListView) {
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
            tree->setAllColumnsShowFocus(true);
            QStringList headers;
            for (const UiText& column : node.columns)
                headers << ToQString(column);
            if (headers.isEmpty())
                tree->setHeaderHidden(true);
            else
                tree->setHeaderLabels(headers);
            tree->setColumnCount(std::max<int>(1, static_cast<int>(headers.size())));
        } else {
            tree->setHeaderHidden(true);
        }
        if (node.lines == 0)
            tree->setMinimumHeight(QFontMetrics(tree->font()).lineSpacing() * 6 + 12);
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                         [w = &window_, id] { Command(w, id, CommandCode::DoubleClicked); });
        // A list tells its dialog when the user chooses other rows; rows the
        // program selects (SelectItem, filling) stay quiet.
        if (node.kind == ControlKind::ListView)
            QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree,
                             [w = &window_, id] { Command(w, id, CommandCode::SelectionChanged); });
        widget = tree;
        break;
    }
    case ControlKind::ScrollBar: {
        auto* bar = new QScrollBar(node.Has(Layout::kVertical) ? Qt::Vertical : Qt::Horizontal, parent);
        widget = bar;
        break;
    }
    case ControlKind::Slider: {
        auto* slider = new QSlider(node.Has(Layout::kVertical) ? Qt::Vertical : Qt::Horizontal, parent);
        slider->setMinimumWidth(ScaledToFont(120, slider->font()));
        // Qt announces a key step or a drag before the slider's value follows
        // the new position; the slider takes it first, so that a dialog reads
        // where it moved to. What the dialog sets in its handler stays.
        QObject::connect(slider, &QSlider::actionTriggered, slider, [w = &window_, slider, id](int) {
            slider->setValue(slider->sliderPosition());
            if (w->dialog != nullptr)
                w->dialog->OnHScroll(id, slider->value());
        });
        widget = slider;
        break;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setMinimumWidth(ScaledToFont(200, bar->font()));
        widget = bar;
        break;
    }
    case ControlKind::Stepper: {
        auto* stepper = new CQN_StepperWidget(parent);
        widget = stepper;
        break;
    }
    case ControlKind::Image:
    case ControlKind::Canvas: {
        auto* canvas = new CQN_CanvasWidget(parent);
        canvas->setProperty("vd_class", QString::fromStdString(node.className));
        if (node.minWidth == 0 && node.minHeight == 0)
            canvas->setMinimumSize(ScaledToFont(120, canvas->font()), ScaledToFont(90, canvas->font()));
        widget = canvas;
        break;
    }
    case ControlKind::Placeholder: {
        widget = new PaneArea(parent);
        auto* box = new QVBoxLayout(widget); // owned by widget
        box->setContentsMargins(0, 0, 0, 0);
        break;
    }
    case ControlKind::WebView: {
        auto* browser = new QTextBrowser(parent);
        browser->setOpenLinks(false);
        browser->setMinimumSize(ScaledToFont(240, browser->font()), ScaledToFont(160, browser->font()));
        widget = browser;
        break;
    }
    case ControlKind::Separator: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        widget = line;
        break;
    }
    }
    Record(node, widget);
    return widget;
}

QWidget* Builder::BuildButtons(const Layout& node, QWidget* parent)
{
    auto* box = new QDialogButtonBox(parent);
    for (const Layout& child : node.children) {
        auto* button = qobject_cast<QPushButton*>(BuildControl(child, box));
        if (button == nullptr)
            continue;
        QDialogButtonBox::ButtonRole role = QDialogButtonBox::ActionRole;
        switch (child.id) {
        case kIdOk:
            role = QDialogButtonBox::AcceptRole;
            break;
        case kIdCancel:
            role = QDialogButtonBox::RejectRole;
            break;
        case kIdYes:
            role = QDialogButtonBox::YesRole;
            break;
        case kIdNo:
            role = QDialogButtonBox::NoRole;
            break;
        case static_cast<int>(StandardCommand::Help):
            role = QDialogButtonBox::HelpRole;
            break;
        case static_cast<int>(StandardCommand::Abort):
            role = QDialogButtonBox::DestructiveRole;
            break;
        default:
            break;
        }
        box->addButton(button, role);
    }
    // The row hands the focus to its first button; when that button is
    // hidden (one the model does not have), Tab into the row would be lost.
    // Each shown button is a stop of its own instead.
    box->setFocusProxy(nullptr);
    return box;
}

void Builder::AddTo(QLayout* layout, const Layout& child, QWidget* parent)
{
    auto* box = qobject_cast<QBoxLayout*>(layout);
    switch (child.type) {
    case Layout::Type::Stretch:
        if (box != nullptr)
            box->addStretch(1);
        return;
    case Layout::Type::Spacing:
        if (box != nullptr)
            box->addSpacing(child.spacing);
        return;
    case Layout::Type::Column:
    case Layout::Type::Row:
    case Layout::Type::Form: {
        QLayout* inner = BuildLayout(child, parent);
        if (box != nullptr)
            box->addLayout(inner, child.grow);
        else
            layout->addItem(inner);
        return;
    }
    default:
        break;
    }
    QWidget* widget = nullptr;
    if (child.type == Layout::Type::Control) {
        widget = BuildControl(child, parent);
    } else if (child.type == Layout::Type::Buttons) {
        widget = BuildButtons(child, parent);
    } else if (child.type == Layout::Type::Group) {
        auto* group = new QGroupBox(ToQString(child.text), parent);
        if (!child.children.empty())
            group->setLayout(BuildLayout(child.children.front(), group));
        widget = group;
        if (child.id != 0)
            Record(child, group);
    } else if (child.type == Layout::Type::Scroll) {
        auto* scroll = new BodyScrollArea(parent);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget; // owned by the scroll area
        if (!child.children.empty()) {
            QLayout* inner = BuildLayout(child.children.front(), content);
            inner->setContentsMargins(0, 0, 0, 0);
            content->setLayout(inner);
        }
        scroll->setWidget(content);
        if (child.Has(Layout::kFixedWidth))
            scroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        widget = scroll;
    } else if (child.type == Layout::Type::Tabs) {
        auto* tabs = new QTabWidget(parent);
        for (std::size_t i = 0; i < child.children.size(); ++i) {
            auto* page = new QWidget(tabs);
            page->setLayout(BuildLayout(child.children[i], page));
            tabs->addTab(page, ToQString(child.labels[i]));
        }
        Layout record = child;
        record.kind = ControlKind::Placeholder;
        record.text = {};
        Record(record, tabs);
        widget = tabs;
    }
    if (widget == nullptr)
        return;
    if (box != nullptr) {
        const bool grows =
            child.grow > 0 || (child.grow == 0 && GrowsByNature(child.kind) &&
                               child.type == Layout::Type::Control && !child.Has(Layout::kFixed));
        box->addWidget(widget, child.grow > 0 ? child.grow : (grows ? 1 : 0));
    } else {
        layout->addWidget(widget);
    }
}

QLayout* Builder::BuildLayout(const Layout& node, QWidget* parent)
{
    if (node.type == Layout::Type::Form) {
        auto* form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const Layout& field = node.children[i];
            QWidget* fieldWidget = nullptr;
            QLayout* fieldLayout = nullptr;
            if (field.type == Layout::Type::Control)
                fieldWidget = BuildControl(field, parent);
            else if (field.type == Layout::Type::Row || field.type == Layout::Type::Column)
                fieldLayout = BuildLayout(field, parent);
            const QString label = ToQString(node.labels[i]);
            const int labelId = i < node.labelIds.size() ? node.labelIds[i] : 0;
            if (label.isEmpty() && labelId == 0) {
                if (fieldWidget != nullptr)
                    form->addRow(fieldWidget);
                else if (fieldLayout != nullptr)
                    form->addRow(fieldLayout);
                continue;
            }
            // A label with an id is an item of its own, which the dialog binds.
            auto* labelWidget =
                labelId != 0 ? qobject_cast<QLabel*>(BuildControl(Label(labelId, node.labels[i]), parent))
                             : new QLabel(label, parent);
            labelWidget->setTextFormat(Qt::PlainText);
            if (fieldWidget != nullptr) {
                labelWidget->setBuddy(fieldWidget);
                if (fieldWidget->accessibleName().isEmpty())
                    fieldWidget->setAccessibleName(
                        QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
                form->addRow(labelWidget, fieldWidget);
            } else if (fieldLayout != nullptr) {
                form->addRow(labelWidget, fieldLayout);
            }
        }
        return form;
    }
    QBoxLayout* box = node.type == Layout::Type::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                     : static_cast<QBoxLayout*>(new QVBoxLayout);
    if (node.type == Layout::Type::Row && node.Has(Layout::kWrap))
        box->setProperty(kWrapRowProperty, true);
    if (node.type == Layout::Type::Control || node.type == Layout::Type::Group ||
        node.type == Layout::Type::Tabs || node.type == Layout::Type::Buttons) {
        AddTo(box, node, parent);
        return box;
    }
    const Layout* previous = nullptr;
    for (const Layout& child : node.children) {
        AddTo(box, child, parent);
        // In a row, a label just before a field names it, as a form's label does.
        const bool labelled = node.type == Layout::Type::Row && previous != nullptr &&
                              previous->type == Layout::Type::Control &&
                              previous->kind == ControlKind::Label && child.type == Layout::Type::Control &&
                              child.kind != ControlKind::Label;
        if (labelled && box->count() >= 2) {
            auto* label = qobject_cast<QLabel*>(box->itemAt(box->count() - 2)->widget());
            QWidget* field = box->itemAt(box->count() - 1)->widget();
            if (label != nullptr && field != nullptr && field->accessibleName().isEmpty()) {
                label->setBuddy(field);
                field->setAccessibleName(
                    label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
            }
        }
        previous = &child;
    }
    return box;
}

} // namespace

void BuildLayoutIntoWidget(CQN_DialogWidget& window, QWidget& target, const Layout& layout)
{
    Builder builder(window);
    const Layout* body = &layout;
    if (layout.type == Layout::Type::Window) {
        if (&target == &window)
            window.setWindowTitle(ToQString(layout.text));
        static const Layout empty = Column({});
        body = layout.children.empty() ? &empty : &layout.children.front();
    }
    QLayout* built = builder.BuildLayout(*body, &target);
    if (layout.Has(Layout::kFlush) || body->Has(Layout::kFlush))
        built->setContentsMargins(kFlushEnds, kFlushEdges, kFlushEnds, kFlushEdges);
    else if (layout.Has(Layout::kBorderless))
        built->setContentsMargins(0, 0, 0, 0);
    if (target.layout() != nullptr) {
        auto* outer = qobject_cast<QBoxLayout*>(target.layout());
        if (outer != nullptr)
            outer->addLayout(built);
    } else {
        target.setLayout(built);
    }
    const bool resizable = builder.growing || layout.Has(Layout::kResizable);
    if (&target == &window && window.isWindow()) {
        built->setSizeConstraint(resizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
        window.setSizeGripEnabled(false);
    }
}

void BuildLayoutInto(CQN_DialogWidget& window, const Layout& layout)
{
    BuildLayoutIntoWidget(window, window, layout);
}
