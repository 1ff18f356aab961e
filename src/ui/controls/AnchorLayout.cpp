/*
 * Records each control's rectangle when it is added and later repositions it by the window's
 * change in size. ApplyDelta works from the recorded rectangles and so needs the total change
 * since adding, whereas ResizeTo shifts the current rectangles by the change since its own last
 * call.
 */
#include "ui/controls/AnchorLayout.h"

void CQN_AnchorLayout::AddControl(CQN_Control& control, bool moveX, bool moveY, bool growX, bool growY)
{
    auto item = std::make_unique<CQN_AnchorLayoutItem>();
    item->control = &control;
    // The rectangle read here is the base for every later ApplyDelta, so the control must already
    // be in its initial place.
    control.GetPosition(item->x, item->y);
    control.GetSize(item->width, item->height);
    item->moveX = moveX;
    item->moveY = moveY;
    item->growX = growX;
    item->growY = growY;
    items_.push_back(std::move(item));
}

void CQN_AnchorLayout::AddControlScaled(CQN_Control& control, bool moveX, bool growX, bool growY, double factorX,
                                        double factorY)
{
    AddControl(control, moveX, false, growX, growY);
    items_.back()->scaled = true;
    items_.back()->factorX = factorX;
    items_.back()->factorY = factorY;
}

bool CQN_AnchorLayout::AddWindow(CQN_Dialog& window, bool moveX, bool moveY, bool growX, bool growY)
{
    auto wrapper = std::make_unique<CQN_Control>();
    // Attaching comes first because AddControl reads position and size through the wrapper.
    if (!wrapper->AttachToWindow(window))
        return false;
    AddControl(*wrapper, moveX, moveY, growX, growY);
    // Moving the pointer leaves the wrapper at its address, so the item's plain control pointer
    // stays valid.
    items_.back()->ownedControl = std::move(wrapper);
    return true;
}

CQN_IntRect CQN_AnchorLayout::PlaceItem(const CQN_AnchorLayoutItem& item, int dx, int dy)
{
    // The cast rounds toward zero: a factor of 0.5 turns 5 into 2 and -5 into -2.
    const int sx = item.scaled ? static_cast<int>(dx * item.factorX) : dx;
    const int sy = item.scaled ? static_cast<int>(dy * item.factorY) : dy;
    CQN_IntRect r{item.x, item.y, item.x + item.width, item.y + item.height};
    if (item.moveX) {
        r.left += sx;
        r.right = r.left + item.width;
    }
    if (item.moveY) {
        r.top += sy;
        r.bottom = r.top + item.height;
    }
    // Runs after the move: x 10, width 50 and a change of 20 give 30 to 80 when moved, and 30 to
    // 100 when also grown.
    if (item.growX)
        r.right += sx;
    if (item.growY)
        r.bottom += sy;
    return r;
}

void CQN_AnchorLayout::ApplyDelta(int dx, int dy)
{
    for (const auto& item : items_) {
        item->control->MoveTo(PlaceItem(*item, dx, dy));
        item->control->Update();
    }
}

void CQN_AnchorLayout::ResizeTo(int width, int height)
{
    // The last size starts at 0 x 0, so the first call shifts by the full width and height. Scale
    // factors play no part here.
    const int dx = width - lastWidth_;
    const int dy = height - lastHeight_;
    for (const auto& item : items_) {
        CQN_IntRect r;
        item->control->GetRectInParent(r);
        if (item->moveX) {
            r.left += dx;
            r.right += dx;
        }
        if (item->moveY) {
            r.top += dy;
            r.bottom += dy;
        }
        if (item->growX)
            r.right += dx;
        if (item->growY)
            r.bottom += dy;
        item->control->MoveTo(r);
    }
    lastWidth_ = width;
    lastHeight_ = height;
}
