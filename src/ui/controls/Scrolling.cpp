/*
 * Couples a scrollable content with its view and two optional bars. A bar's position event reaches
 * OnBarsScrolled, which passes both bar positions to the content's ScrollTo. In the other
 * direction, UpdateScrollBars derives new ranges from the content's size, sets the bars and
 * redraws the content. The position has two sources: the stored pair while positionPinned_ is set,
 * otherwise the bars themselves.
 */
#include "ui/controls/Scrolling.h"

#include <algorithm>

// --- content ---------------------------------------------------------------------

void CQN_ControlScrollViewContent::SetHost(CQN_ControlScrollView* view)
{
    host_ = view;
    if (view != nullptr)
        view->SetContent(this);
}

void CQN_ControlScrollViewContent::GetVisibleRect(CQN_IntRect& rect) const
{
    if (host_ != nullptr) {
        host_->GetContentClientBounds(rect);
        rect = {0, 0, rect.Width(), rect.Height()};
        return;
    }
    GetClientBounds(rect);
}

void CQN_ControlScrollViewContent::GetHostScrollPosition(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (host_ != nullptr)
        host_->GetScrollPosition(x, y);
}

bool CQN_ControlScrollViewContent::ScrollHostByWheel(int delta, unsigned keys)
{
    if (host_ == nullptr)
        return false;
    (void)host_->ScrollByWheel(delta, (keys & static_cast<unsigned>(KeyFlags::Shift)) != 0);
    return true;
}

// --- view ------------------------------------------------------------------------

bool CQN_ControlScrollView::Show(bool show)
{
    if (content_ != nullptr)
        content_->Show(show);
    if (horizontalBar_ != nullptr)
        horizontalBar_->Show(show);
    if (verticalBar_ != nullptr)
        verticalBar_->Show(show);
    return true;
}

void CQN_ControlScrollView::GetContentSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (content_ != nullptr)
        content_->GetContentSize(width, height);
}

void CQN_ControlScrollView::ScrollTo(int x, int y)
{
    if (content_ != nullptr)
        content_->ScrollTo(x, y);
}

void CQN_ControlScrollView::SetBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical)
{
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
    // Either bar may be null. The handler captures this view, so the view must still exist
    // whenever a bar fires.
    for (CQN_ControlScrollBar* bar : {horizontal, vertical})
        if (bar != nullptr)
            bar->positionEvent.Connect([this](long) { OnBarsScrolled(); });
}

void CQN_ControlScrollView::GetContentClientBounds(CQN_IntRect& rect) const
{
    rect = {};
    if (content_ != nullptr)
        content_->GetClientBounds(rect);
}

void CQN_ControlScrollView::GetScrollRange(int& maximumX, int& maximumY) const
{
    maximumX = 0;
    maximumY = 0;
    if (content_ == nullptr)
        return;
    int width = 0;
    int height = 0;
    content_->GetContentSize(width, height);
    CQN_IntRect visible;
    content_->GetVisibleRect(visible);
    int visibleHeight = visible.Height();
    // Here the content height counts rows, so the visible pixels are turned into rows too, one
    // fewer when a partial row is left over. With rowHeight 20, 100 pixels give 5 rows but 110
    // give 4, so 30 rows then scroll to at most 26.
    if (!pixelScroll && rowHeight > 1) {
        const int rows = visibleHeight / rowHeight;
        visibleHeight = visibleHeight % rowHeight != 0 ? rows - 1 : rows;
    }
    maximumX = std::max(0, width - visible.Width());
    maximumY = std::max(0, height - visibleHeight);
}

void CQN_ControlScrollView::SetScrollPosition(int x, int y)
{
    int maxX = 0;
    int maxY = 0;
    GetScrollRange(maxX, maxY);
    scrollX_ = std::clamp(x, 0, maxX);
    scrollY_ = std::clamp(y, 0, maxY);
    // From here GetScrollPosition answers the clamped pair, whatever the bars hold.
    positionPinned_ = true;
    if (horizontalBar_ != nullptr)
        horizontalBar_->SetPosition(scrollX_);
    if (verticalBar_ != nullptr)
        verticalBar_->SetPosition(scrollY_);
}

void CQN_ControlScrollView::OnBarsScrolled()
{
    if (content_ == nullptr)
        return;
    // Unpinned before ScrollTo, so that a content asking for the position while it scrolls gets
    // the bars' new values and not an older stored pair.
    positionPinned_ = false;
    content_->ScrollTo(horizontalBar_ != nullptr ? horizontalBar_->GetPosition() : 0,
                       verticalBar_ != nullptr ? verticalBar_->GetPosition() : 0);
}

void CQN_ControlScrollView::GetScrollPosition(int& x, int& y) const
{
    if (positionPinned_) {
        x = scrollX_;
        y = scrollY_;
        return;
    }
    x = horizontalBar_ != nullptr ? horizontalBar_->GetPosition() : 0;
    y = verticalBar_ != nullptr ? verticalBar_->GetPosition() : 0;
}

void CQN_ControlScrollView::ForwardToContent(long a, long b, long c)
{
    if (content_ != nullptr)
        content_->ContentHook(a, b, c);
}

void CQN_ControlScrollView::UpdateScrollBars(int x, int y)
{
    int maxX = 0;
    int maxY = 0;
    GetScrollRange(maxX, maxY);
    // Pinned for the length of this call: the redraw below reads the clamped position even where a
    // bar is absent. Afterwards the bars answer again, and an absent bar counts as 0.
    positionPinned_ = true;
    scrollX_ = std::clamp(x, 0, maxX);
    scrollY_ = std::clamp(y, 0, maxY);
    if (horizontalBar_ != nullptr) {
        // The range goes first, because a bar refuses a position outside its current range.
        horizontalBar_->SetRangeMax(maxX);
        horizontalBar_->SetPosition(scrollX_);
    }
    if (verticalBar_ != nullptr) {
        // Counted in rows, a page is the rows that fit in the bar's length.
        if (!pixelScroll && rowHeight > 1)
            verticalBar_->pageDivisor = rowHeight;
        verticalBar_->SetRangeMax(maxY);
        verticalBar_->SetPosition(scrollY_);
    }
    if (content_ != nullptr)
        content_->Redraw(true);
    positionPinned_ = false;
}

// Multiplying before dividing keeps the share of finer wheels: with a lineStep of 20, a delta of
// 120 gives -60 and a delta of 40 gives -20. The 64-bit product cannot overflow, and the clamp
// makes it fit an int. A bar already at its end moves by 0, and the content is then left alone.
bool CQN_ControlScrollView::ScrollByWheel(int delta, bool sideways)
{
    CQN_ControlScrollBar* bar = sideways ? horizontalBar_ : verticalBar_;
    if (content_ == nullptr || bar == nullptr || delta == 0)
        return false;
    // Turning the wheel away from the user scrolls up (or left).
    const long long pixels = -static_cast<long long>(delta) * kWheelLines * bar->lineStep / kWheelNotch;
    if (bar->MoveBy(static_cast<int>(std::clamp<long long>(pixels, -(1LL << 30), 1LL << 30))) == 0)
        return false;
    OnBarsScrolled();
    return true;
}
