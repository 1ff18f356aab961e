// Scroll bars over QScrollBar and sliders over QSlider.
#include "ui/controls/Scrolling.h"

#include <QScrollBar>
#include <QSlider>

#include <optional>
#include <utility>

#include "ui/qt/QtSupport.h"

namespace {

/// The scroll code a user action on the toolkit's bar stands for; none for
/// the actions the bar takes no step for.
std::optional<ScrollCode> ScrollCodeOfAction(int action)
{
    static constexpr std::pair<int, ScrollCode> kCodes[] = {
        {QAbstractSlider::SliderSingleStepSub, ScrollCode::LineUp},
        {QAbstractSlider::SliderSingleStepAdd, ScrollCode::LineDown},
        {QAbstractSlider::SliderPageStepSub, ScrollCode::PageUp},
        {QAbstractSlider::SliderPageStepAdd, ScrollCode::PageDown},
        {QAbstractSlider::SliderMove, ScrollCode::ThumbTrack},
        {QAbstractSlider::SliderToMinimum, ScrollCode::Top},
        {QAbstractSlider::SliderToMaximum, ScrollCode::Bottom},
    };
    // An action missing from the table, such as SliderNoAction, gives no code and so causes no
    // move.
    for (const auto& [known, code] : kCodes)
        if (known == action)
            return code;
    return std::nullopt;
}

} // namespace

bool CQN_ControlScrollBar::Subclass()
{
    auto* bar = WidgetAs<QScrollBar>(*this);
    if (bar == nullptr)
        return false;
    // The bar moves by our own steps: each user action is redone as OnScroll.
    QObject::connect(bar, &QScrollBar::actionTriggered, ContextOf(*this), [this, bar](int action) {
        // Set while OnScroll moves the bar, so that a move of our own is not taken for another
        // user action.
        if (applyingAction_)
            return;
        const int before = bar->value();
        const int track = bar->sliderPosition();
        // When the signal arrives, sliderPosition already holds the toolkit's proposal and value
        // still the old position. The proposal is kept in track and then undone, because OnScroll
        // measures from GetPosition. With the value at 40 and the thumb dragged to 55, the slider
        // goes back to 40 and OnScroll gets 55, a move of 15; without the reset the distance would
        // come out as 0.
        bar->setSliderPosition(before);
        const std::optional<ScrollCode> code = ScrollCodeOfAction(action);
        if (!code)
            return;
        OnScroll(*code, track);
    });
    // "Scroll Here" of the bar's menu sets the value without an action; our
    // own moves block the signal or come through the action above.
    QObject::connect(bar, &QScrollBar::valueChanged, ContextOf(*this), [this](int value) {
        if (!applyingAction_)
            positionEvent.Fire(value);
    });
    return true;
}

bool CQN_ControlScrollBar::CreateBar(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, bool vertical)
{
    // A control that is already bound makes no widget at all, so the failed call leaves no stray
    // bar in the parent.
    auto* bar = IsBound()
                    ? nullptr
                    : NewChildWidget<QScrollBar>(parent, rect, vertical ? Qt::Vertical : Qt::Horizontal);
    return bar != nullptr && BindWidget(MakeWidgetRef(bar, true), &parent, childId, true);
}

bool CQN_ControlScrollBar::SetRangeMax(int maximum)
{
    auto* bar = WidgetAs<QScrollBar>(*this);
    if (bar == nullptr)
        return false;
    // A smaller range can pull the value down with it; the blocker keeps that change from firing
    // positionEvent.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(0, maximum));
    return true;
}

int CQN_ControlScrollBar::GetRangeMax() const
{
    const auto* bar = WidgetAs<QScrollBar>(*this);
    return bar != nullptr ? bar->maximum() : 0;
}

int CQN_ControlScrollBar::GetPosition() const
{
    const auto* bar = WidgetAs<QScrollBar>(*this);
    // Reads the slider position rather than the value, which lets the action handler put it back
    // before OnScroll measures. An unbound control also answers 0.
    return bar != nullptr ? bar->sliderPosition() : 0;
}

bool CQN_ControlScrollBar::SetPosition(int position)
{
    auto* bar = WidgetAs<QScrollBar>(*this);
    // A position out of range is refused, not clamped; MoveBy clamps before it calls this.
    if (bar == nullptr || position < bar->minimum() || position > bar->maximum())
        return false;
    const QSignalBlocker quiet(bar);
    bar->setValue(position);
    bar->setSliderPosition(position);
    return true;
}

bool CQN_ControlScrollBar2::SetPosition(int position, bool redraw)
{
    if (!CQN_ControlScrollBar::SetPosition(position))
        return false;
    // repaint draws at once instead of waiting for the event loop.
    if (redraw)
        if (QWidget* bar = WidgetOf(*this))
            bar->repaint();
    return true;
}

int CQN_ControlScrollBar::MoveBy(int delta)
{
    const auto* bar = WidgetAs<QScrollBar>(*this);
    if (bar == nullptr)
        return 0;
    const int before = GetPosition();
    // Added in 64 bits, so a huge delta cannot overflow before it is clamped to the range.
    const long long wanted = static_cast<long long>(before) + delta;
    const int target = static_cast<int>(std::clamp<long long>(wanted, bar->minimum(), bar->maximum()));
    SetPosition(target);
    // The distance really moved: at 95 of 100, a delta of 10 returns 5. OnScroll fires its event
    // by this result.
    return target - before;
}

bool CQN_ControlScrollBar::OnScroll(ScrollCode code, int trackPosition)
{
    const auto* bar = WidgetAs<QScrollBar>(*this);
    if (bar == nullptr)
        return false;
    const int length = bar->orientation() == Qt::Vertical ? bar->height() : bar->width();
    // A positive pageStep wins; otherwise the page is a part of the bar's length in pixels. A
    // length of 300 with a pageDivisor of 3 pages by 100, and a divisor of 0 pages by the whole
    // 300.
    const int page = pageStep > 0 ? pageStep : pageDivisor != 0 ? length / pageDivisor : length;
    int delta = 0;
    switch (code) {
    case ScrollCode::LineUp:
        delta = -lineStep;
        break;
    case ScrollCode::LineDown:
        delta = lineStep;
        break;
    case ScrollCode::PageUp:
        delta = -page;
        break;
    case ScrollCode::PageDown:
        delta = page;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        // MoveBy takes distances, so the absolute thumb position is turned into one; Top and
        // Bottom do the same.
        delta = trackPosition - GetPosition();
        break;
    case ScrollCode::Top:
        delta = bar->minimum() - GetPosition();
        break;
    case ScrollCode::Bottom:
        delta = bar->maximum() - GetPosition();
        break;
    }
    if (delta != 0) {
        applyingAction_ = true;
        const int moved = MoveBy(delta);
        // Cleared before the event fires, so handlers of positionEvent run with user actions heard
        // again. A bar already at its end moves by 0 and fires nothing.
        applyingAction_ = false;
        if (moved != 0)
            positionEvent.Fire(GetPosition());
    }
    return true;
}

bool CQN_ControlSlider::SetRange(int minimum, int maximum)
{
    auto* slider = WidgetAs<QSlider>(*this);
    if (slider == nullptr)
        return false;
    // The range can shift the value; changes made by the program stay silent here and in SetPos.
    const QSignalBlocker quiet(slider);
    slider->setRange(minimum, maximum);
    return true;
}

bool CQN_ControlSlider::SetPos(int position)
{
    auto* slider = WidgetAs<QSlider>(*this);
    if (slider == nullptr)
        return false;
    const QSignalBlocker quiet(slider);
    // QSlider clamps the value to its range, so unlike the scroll bar an outside position is
    // accepted and moved to the nearest end.
    slider->setValue(position);
    return true;
}

int CQN_ControlSlider::GetPos() const
{
    const auto* slider = WidgetAs<QSlider>(*this);
    return slider != nullptr ? slider->value() : 0;
}

void CQN_ControlSlider::StepBy(int delta)
{
    // Leans on that clamp: at 98 in a range of 0 to 100, a step of 5 ends at 100.
    SetPos(GetPos() + delta);
}
