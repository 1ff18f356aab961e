#pragma once
/// Keeps child controls anchored to the edges of a resizable window: each
/// item moves or grows with the window's change in width and height,
/// optionally scaled. Template layouts stretch by themselves; this serves
/// windows whose parts are placed from code (split panes, embedded views).
/// Owned by its dialog, which calls ApplyDelta from its OnSize. It does not
/// own the controls it is given, only the wrappers it makes for windows.

#include <memory>
#include <vector>

#include "ui/core/Control.h"

struct CQN_AnchorLayoutItem
{
    CQN_Control* control = nullptr;
    int x = 0, y = 0;          ///< position when added
    int width = 1, height = 1; ///< size when added
    bool moveX = false, moveY = false;
    bool growX = false, growY = false;
    bool scaled = false;
    double factorX = 1.0, factorY = 1.0;
    /// The wrapper AddWindow made for a window, deleted with the item; null
    /// for a control that its dialog owns.
    std::unique_ptr<CQN_Control> ownedControl;
    [[nodiscard]] bool OwnsControl() const { return ownedControl != nullptr; }
};

class CQN_AnchorLayout
{
public:
    void AddControl(CQN_Control& control, bool moveX, bool moveY, bool growX, bool growY);
    /// A scaled item never moves vertically.
    void AddControlScaled(CQN_Control& control, bool moveX, bool growX, bool growY, double factorX, double factorY);
    /// Anchors the window of an embedded pane through a plain control that
    /// the layout owns; the wrapper does not own the window, which outlives
    /// Clear. False when the pane has no window.
    bool AddWindow(CQN_Dialog& window, bool moveX, bool moveY, bool growX, bool growY);
    /// Places every item from its stored rectangle shifted by the change
    /// (dx, dy) since the items were added.
    void ApplyDelta(int dx, int dy);
    /// Moves every item from where it is by the change since the last size.
    void ResizeTo(int width, int height);
    /// Deletes every item and the wrappers the layout owns.
    void Clear() { items_.clear(); }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_AnchorLayoutItem>>& Items() const { return items_; }

    /// The rectangle ApplyDelta gives an item: a left edge that moves and a
    /// right edge that grows add up, so moveX with growX moves the right edge
    /// by twice the change. Scaled amounts are truncated.
    static CQN_IntRect PlaceItem(const CQN_AnchorLayoutItem& item, int dx, int dy);

private:
    std::vector<std::unique_ptr<CQN_AnchorLayoutItem>> items_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};
