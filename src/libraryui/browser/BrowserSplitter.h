#pragma once
/// The split between a library view's folder tree and its thumbnails: the
/// tree starts 200 pixels wide, a 4-pixel gap follows, the thumbnails take
/// the rest. A press in the gap starts a drag that moves the gap; neither
/// pane becomes narrower than 10 pixels. Logical pixels of the view.

#include <algorithm>

class LibrarySplitter
{
public:
    static constexpr int kInitialTreeWidth = 200;
    static constexpr int kGap = 4;
    static constexpr int kMinPane = 10;

    [[nodiscard]] int TreeWidth() const { return treeWidth_; }
    [[nodiscard]] int ThumbnailsLeft() const { return treeWidth_ + kGap; }
    [[nodiscard]] int ThumbnailsWidth(int viewWidth) const
    {
        return std::max(kMinPane, viewWidth - treeWidth_ - kGap);
    }
    [[nodiscard]] bool InGap(int x) const { return x >= treeWidth_ && x < treeWidth_ + kGap; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    /// A press: starts a drag in the gap, ends any drag elsewhere. True
    /// when a drag starts.
    bool Press(int x)
    {
        dragging_ = InGap(x);
        if (dragging_) {
            startX_ = x;
            startWidth_ = treeWidth_;
        }
        return dragging_;
    }
    /// The pointer at x while dragging: the gap follows it. True when the
    /// panes change.
    bool Drag(int x, int viewWidth)
    {
        if (!dragging_)
            return false;
        const int widest = std::max(kMinPane, viewWidth - kGap - kMinPane);
        const int width = std::clamp(startWidth_ + x - startX_, kMinPane, widest);
        const bool changed = width != treeWidth_;
        treeWidth_ = width;
        return changed;
    }
    /// The release: true when it ended a drag.
    bool Release()
    {
        const bool was = dragging_;
        dragging_ = false;
        return was;
    }

private:
    int treeWidth_ = kInitialTreeWidth;
    int startX_ = 0, startWidth_ = 0;
    bool dragging_ = false;
};
