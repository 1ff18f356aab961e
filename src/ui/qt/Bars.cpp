// Split bars, tabs, steppers, progress bars and tooltips.
#include "ui/controls/Bars.h"

#include <QPointer>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <vector>
#include "ui/core/Dialog.h"
#include "ui/qt/QtSupport.h"
#include "ui/qt/QtWidgets.h"

namespace {

/// The number of pages the tab control has added, kept on its widget.
constexpr const char* kTabCountProperty = "vd_tab_count";

int g_lastSplitBarId = 10000;

/// Keeps a tab control at least as large as its largest page needs, above
/// the size its template asks for: a pane that shows more rows after it
/// was added (a model with more settings) makes the tabs grow instead of
/// squashing its rows. The width only grows: turning to a page that needs
/// less moves nothing that lies beside the tabs.
class TabFitter final : public QObject
{
public:
    explicit TabFitter(QTabWidget* tabs) : QObject(tabs), tabs_(tabs), templateMin_(tabs->minimumSize())
    {
        setObjectName(kName);
    }
    static constexpr const char* kName = "vd_tabfitter";

    void Watch(QWidget* page) { page->installEventFilter(this); }

    void Fit()
    {
        tabs_->setMinimumSize(0, 0);
        const QSize needed = tabs_->sizeHint(); // the pages at their natural size
        heldWidth_ = std::max({heldWidth_, needed.width(), templateMin_.width()});
        tabs_->setMinimumSize(heldWidth_, std::max(needed.height(), templateMin_.height()));
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            Fit();
        return false;
    }

private:
    QTabWidget* tabs_;
    QSize templateMin_;
    int heldWidth_ = 0;
};

TabFitter* FitterOf(QTabWidget* tabs)
{
    // The fitter has no meta-object of its own: it is found by its name.
    for (QObject* child : tabs->children())
        if (child->objectName() == QLatin1String(TabFitter::kName))
            return static_cast<TabFitter*>(child);
    return new TabFitter(tabs); // owned by the tab widget
}

} // namespace

bool CQN_ControlSplitBar::CreateBar(const CQN_IntRect& rect, CQN_Dialog& parent)
{
    auto* canvas = IsBound() ? nullptr : NewChildWidget<CQN_CanvasWidget>(parent, rect);
    if (canvas == nullptr)
        return false;
    canvas->setFocusPolicy(Qt::ClickFocus);
    return BindWidget(MakeWidgetRef(canvas, true), &parent, ++g_lastSplitBarId, true);
}

bool CQN_ControlSplitBar::Subclass()
{
    auto* canvas = WidgetAs<CQN_CanvasWidget>(*this);
    if (canvas == nullptr)
        return false;
    const int orientation = orientation_;
    canvas->paint = [canvas, orientation](QImage& target, int width, int height) {
        QPainter painter(&target);
        const QPalette& palette = canvas->palette();
        const QColor window = palette.color(QPalette::Window);
        painter.fillRect(QRect(0, 0, width, height), window);
        // A raised relief: two light lines on the near edge, two shadow lines
        // on the far one. A dark theme gets the same build in shades of its
        // own window colour, where the fixed light greys would glare.
        struct Line
        {
            int offset; ///< from the near edge; negative: from the far one
            QColor colour;
        };
        const auto towards = [&window](int target, double t) {
            const auto mix = [target, t](int channel) { return int(channel + (target - channel) * t + 0.5); };
            return QColor(mix(window.red()), mix(window.green()), mix(window.blue()));
        };
        const bool dark = window.lightness() < 128;
        const Line lines[] = {
            {0, dark ? towards(255, 0.12) : QColor(0xE3, 0xE3, 0xE3)},
            {1, dark ? towards(255, 0.25) : QColor(0xFF, 0xFF, 0xFF)},
            {-1, dark ? towards(0, 0.60) : QColor(0x69, 0x69, 0x69)},
            {-2, dark ? towards(0, 0.35) : QColor(0xA0, 0xA0, 0xA0)},
        };
        const int across = orientation == 1 ? width : height;
        for (const Line& line : lines) {
            const int at = line.offset >= 0 ? line.offset : across + line.offset;
            painter.fillRect(orientation == 1 ? QRect(at, 0, 1, height) : QRect(0, at, width, 1),
                             line.colour);
        }
    };
    canvas->mouseDown = [this](int x, int y, unsigned, int) { OnPress(x, y); };
    canvas->mouseUp = [this](int, int, unsigned, int) { OnRelease(); };
    canvas->mouseMove = [this](int x, int y, unsigned keys) { OnMouseMove(x, y, keys); };
    canvas->mouseLeave = [this] { OnMouseLeave(); };
    return true;
}

void CQN_ControlSplitBar::SetSizingCursor(bool sizing)
{
    sizingCursor_ = sizing;
    if (QWidget* w = WidgetOf(*this)) {
        if (sizing)
            w->setCursor(orientation_ == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            w->unsetCursor();
    }
}

bool CQN_ControlSplitBar::OnPress(int x, int y)
{
    dragStartX_ = x;
    dragStartY_ = y;
    dragging_ = true;
    return true;
}

bool CQN_ControlSplitBar::OnMouseMove(int x, int y, unsigned keys)
{
    if (dragging_)
        OnDrag(x, y, keys);
    else
        SetSizingCursor(true);
    return false;
}

bool CQN_ControlSplitBar::OnMouseLeave()
{
    if (!dragging_)
        SetSizingCursor(false);
    return false;
}

bool CQN_ControlSplitBar::OnRelease()
{
    dragging_ = false;
    return false;
}

bool CQN_ControlTab::Subclass()
{
    auto* tabs = WidgetAs<QTabWidget>(*this);
    if (tabs == nullptr)
        return false;
    // A click on a tab takes the focus, so that the arrows and Ctrl+Tab go on
    // from the tab chosen.
    tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(tabs, &QTabWidget::tabBarClicked, ContextOf(*this), [this](int index) {
        if (index >= 0)
            SelectTab(index);
    });
    // A change by keyboard (arrows on the tab bar, Ctrl+Tab) reports as a
    // click does; one that comes of a page added or going away does not.
    QObject::connect(tabs, &QTabWidget::currentChanged, ContextOf(*this), [this, tabs](int index) {
        if (index >= 0 && tabs->count() == tabs->property(kTabCountProperty).toInt())
            SelectTab(index);
    });
    return true;
}

int CQN_ControlTab::AddTab(CQN_Dialog& page, const CQN_WideString& caption)
{
    auto* tabs = WidgetAs<QTabWidget>(*this);
    CQN_DialogWidget* pageWidget = DialogWidgetOf(page);
    if (tabs == nullptr || pageWidget == nullptr)
        return -1;
    pageWidget->setParent(nullptr, Qt::Widget);
    const int index = tabs->addTab(pageWidget, ToQString(caption));
    tabs->setProperty(kTabCountProperty, tabs->count());
    TabFitter* fitter = FitterOf(tabs);
    fitter->Watch(pageWidget);
    fitter->Fit();
    SelectTab(0);
    return index;
}

int CQN_ControlTab::AddDialogTabFromStringId(CQN_Dialog& page, std::uint32_t stringId)
{
    CQN_WideString caption;
    if (!caption.LoadResourceString(stringId))
        return -1;
    return AddTab(page, caption);
}

bool CQN_ControlTab::SelectTab(int index)
{
    auto* tabs = WidgetAs<QTabWidget>(*this);
    if (tabs == nullptr)
        return false;
    if (tabs->currentIndex() != index) {
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
    tabEvent.Fire(*this);
    return true;
}

int CQN_ControlTab::GetCurSel() const
{
    const auto* tabs = WidgetAs<QTabWidget>(*this);
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

int CQN_ControlTab::GetCount() const
{
    const auto* tabs = WidgetAs<QTabWidget>(*this);
    return tabs != nullptr ? tabs->count() : 0;
}

bool CQN_ControlTab::SetCornerControl(CQN_Control& control)
{
    auto* tabs = WidgetAs<QTabWidget>(*this);
    QWidget* corner = WidgetOf(control);
    if (tabs == nullptr || corner == nullptr)
        return false;
    tabs->setCornerWidget(corner, Qt::TopRightCorner); // the tab widget takes it from its layout
    corner->show();
    return true;
}

bool CQN_ControlStepper::Subclass()
{
    auto* stepper = WidgetAs<CQN_StepperWidget>(*this);
    if (stepper == nullptr)
        return false;
    QObject::connect(stepper, &CQN_StepperWidget::stepped, ContextOf(*this), [this](int direction) { Step(direction); });
    return true;
}

bool CQN_ControlStepper::Step(int direction)
{
    lastDirection_ = direction;
    CQN_Dialog* dialog = GetParentDialog();
    if (dialog != nullptr && dialog->OnStepper(GetItemId(), direction))
        return true;
    stepEvent.Fire(this);
    return false;
}

bool CQN_ControlProgressBar::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect,
                                    const CQN_WideString& /*caption*/)
{
    auto* bar = IsBound() ? nullptr : NewChildWidget<QProgressBar>(parent, rect);
    if (bar == nullptr)
        return false;
    bar->setTextVisible(false);
    return BindWidget(MakeWidgetRef(bar, true), &parent, childId, true);
}

bool CQN_ControlProgressBar::SetMarquee(bool on)
{
    auto* bar = WidgetAs<QProgressBar>(*this);
    if (bar == nullptr)
        return false;
    marquee_ = on;
    if (on)
        bar->setRange(0, 0);
    else
        bar->setRange(minimum_, maximum_);
    return true;
}

bool CQN_ControlProgressBar::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    auto* bar = WidgetAs<QProgressBar>(*this);
    if (bar == nullptr)
        return false;
    if (!marquee_)
        bar->setRange(minimum, maximum);
    return true;
}

bool CQN_ControlProgressBar::SetPos(int position)
{
    auto* bar = WidgetAs<QProgressBar>(*this);
    if (bar == nullptr)
        return false;
    bar->setValue(position);
    return true;
}

int CQN_ControlProgressBar::GetPos() const
{
    const auto* bar = WidgetAs<QProgressBar>(*this);
    return bar != nullptr ? bar->value() : 0;
}

/// One control's text: what it showed before and what this object gave it.
struct CQN_ToolTip::Tools
{
    struct Tool
    {
        QPointer<QWidget> widget;
        QString before;
        QString given;
    };
    std::vector<Tool> tools;
};

CQN_ToolTip::CQN_ToolTip() : tools_(std::make_unique<Tools>())
{
}

CQN_ToolTip::~CQN_ToolTip()
{
    Destroy();
}

bool CQN_ToolTip::Create(CQN_Dialog& owner)
{
    Destroy();
    if (!owner.HasWindow())
        return false;
    owner_ = &owner;
    return true;
}

bool CQN_ToolTip::AddToolFromStringId(CQN_Control& control, std::uint32_t stringId)
{
    CQN_WideString text;
    if (!text.LoadResourceString(stringId))
        text.Clear();
    return AddTool(control, text);
}

bool CQN_ToolTip::AddTool(CQN_Control& control, const CQN_WideString& text)
{
    QWidget* widget = WidgetOf(control);
    if (owner_ == nullptr || widget == nullptr)
        return false;
    const QString given = ToQString(text);
    const auto known = std::find_if(tools_->tools.begin(), tools_->tools.end(),
                                    [widget](const Tools::Tool& tool) { return tool.widget == widget; });
    if (known != tools_->tools.end())
        known->given = given;
    else
        tools_->tools.push_back({widget, widget->toolTip(), given});
    widget->setToolTip(given);
    return true;
}

void CQN_ToolTip::Destroy()
{
    for (const Tools::Tool& tool : tools_->tools) {
        if (tool.widget == nullptr || tool.widget->toolTip() != tool.given)
            continue; // gone, or someone else's text by now
        if (QToolTip::isVisible() && QToolTip::text() == tool.given && !tool.given.isEmpty())
            QToolTip::hideText();
        tool.widget->setToolTip(tool.before);
    }
    tools_->tools.clear();
    owner_ = nullptr;
}
