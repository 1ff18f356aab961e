#pragma once
/// Integer rectangles and sizes of the interface, in logical pixels (device
/// independent: one logical pixel is one pixel at a display scale of 1).

struct CQN_IntRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    [[nodiscard]] bool Intersects(const CQN_IntRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    friend bool operator==(const CQN_IntRect&, const CQN_IntRect&) = default;
};

struct CQN_IntSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const CQN_IntSize&, const CQN_IntSize&) = default;
};
