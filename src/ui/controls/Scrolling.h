#pragma once
/// Scroll bars, sliders and scroll views.
///
/// CQN_ControlScrollBar keeps a line step and a page divisor (or a page step
/// in its own units, for bars that count rows), moves on the
/// user's scroll actions and reports the new position through positionEvent.
/// CQN_ControlSlider moves in steps and reaches the dialog's OnHScroll.
/// CQN_ControlScrollView couples a drawn content (CQN_ControlScrollViewContent,
/// the base of the scrolling lists, palettes and previews) with a horizontal
/// and a vertical bar: it computes the ranges from the content's size, keeps
/// the bars in step and tells the content where to scroll. The host dialog
/// owns the view, the content and the bars and connects them.

#include "ui/controls/DrawnControl.h"
#include "ui/core/Control.h"
#include "ui/core/Event.h"

/// What the user did to a scroll bar. Stored codes of the scroll actions.
enum class ScrollCode : int {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7
};

class CQN_ControlScrollBar : public CQN_Control
{
public:
    bool Subclass() override;
    /// A bar of its own in the dialog; vertical when asked.
    bool CreateBar(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, bool vertical);
    bool SetRangeMax(int maximum);
    [[nodiscard]] int GetRangeMax() const;
    [[nodiscard]] int GetPosition() const;
    /// False for a position outside the range.
    bool SetPosition(int position);
    /// Moves by delta, clamped to the range; answers the distance moved.
    int MoveBy(int delta);
    /// One user action; trackPosition is where the thumb was dragged. Fires
    /// positionEvent when the bar moved. True when it was a scroll action.
    bool OnScroll(ScrollCode code, int trackPosition = 0);

    int lineStep = 1;
    /// One page is the bar's length in pixels divided by this, unless
    /// pageStep is set: a bar counting rows divides by the row height.
    int pageDivisor = 1;
    /// One page in the bar's own units (rows of a list), 0 for none.
    int pageStep = 0;
    TQN_UiEvent<long> positionEvent;

private:
    bool applyingAction_ = false;
};

/// A scroll bar whose position setter says whether the bar repaints at once.
class CQN_ControlScrollBar2 : public CQN_ControlScrollBar
{
public:
    bool SetPosition(int position, bool redraw);
    using CQN_ControlScrollBar::SetPosition;
};

class CQN_ControlSlider : public CQN_Control
{
public:
    bool SetRange(int minimum, int maximum);
    bool SetPos(int position);
    [[nodiscard]] int GetPos() const;
    /// Moves by delta within the range.
    void StepBy(int delta);
    bool Invalidate() override { return true; }
};

class CQN_ControlScrollView;

/// The drawn content of a scroll view: it reports its full size and draws
/// the part that the host's position shows.
class CQN_ControlScrollViewContent : public CQN_ControlDrawn
{
public:
    virtual void SetHost(CQN_ControlScrollView* view);
    [[nodiscard]] CQN_ControlScrollView* GetHost() const { return host_; }
    /// The visible part at the origin: (0, 0, width, height).
    virtual void GetVisibleRect(CQN_IntRect& rect) const;
    virtual void GetHostScrollPosition(int& x, int& y) const;
    /// Repaints after a change of data or position.
    virtual void Redraw(bool /*flag*/) { Invalidate(); }
    virtual void ContentHook(long /*a*/, long /*b*/, long /*c*/) {}

protected:
    /// The wheel scrolls the host up and down, sideways with Shift; true
    /// with a host, so that the dialog around does not scroll instead.
    bool ScrollHostByWheel(int delta, unsigned keys);

private:
    CQN_ControlScrollView* host_ = nullptr;
};

class CQN_ControlScrollView : public CQN_Control
{
public:
    bool Show(bool show) override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;

    virtual void SetContent(CQN_ControlScrollViewContent* content) { content_ = content; }
    /// The bars follow their user and move the content.
    void SetBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical);
    virtual void GetContentClientBounds(CQN_IntRect& rect) const;
    /// The largest positions: in pixels across, and down in rows of
    /// rowHeight unless pixelScroll is set.
    virtual void GetScrollRange(int& maximumX, int& maximumY) const;
    /// Clamps and keeps the position, reported until the next
    /// UpdateScrollBars even when a bar refused it.
    virtual void SetScrollPosition(int x, int y);
    virtual void OnBarsScrolled();
    virtual void GetScrollPosition(int& x, int& y) const;
    virtual void ForwardToContent(long a, long b, long c);
    /// New ranges from the content, the position clamped, the content
    /// redrawn. A vertical bar counting rows pages by the rows in view.
    virtual void UpdateScrollBars(int x, int y);
    /// The wheel over the content: a notch (120) moves the vertical bar, or
    /// the horizontal one when sideways, by kWheelLines of its line steps
    /// (finer wheels in proportion) and scrolls the content with it. False
    /// when nothing moved.
    bool ScrollByWheel(int delta, bool sideways);

    CQN_ControlScrollViewContent* content() const { return content_; }
    [[nodiscard]] CQN_ControlScrollBar* HorizontalBar() const { return horizontalBar_; }
    [[nodiscard]] CQN_ControlScrollBar* VerticalBar() const { return verticalBar_; }

    /// Line steps one wheel notch scrolls, as desktops scroll three lines.
    static constexpr int kWheelLines = 3;
    static constexpr int kWheelNotch = 120;

    int rowHeight = 1;
    bool pixelScroll = false;

private:
    CQN_ControlScrollViewContent* content_ = nullptr;
    CQN_ControlScrollBar* horizontalBar_ = nullptr;
    CQN_ControlScrollBar* verticalBar_ = nullptr;
    int scrollX_ = 0;
    int scrollY_ = 0;
    bool positionPinned_ = false;
};
