#pragma once
/// The crop tool (tool id 20): the user drags a crop rectangle, adjusts it
/// with eight handles or moves it, and applies it with Enter: the selected
/// objects ("Crop Selection Only") or all objects of the page are cut to the
/// rectangle as one undo step "Crop". Until then nothing in the document
/// changes; Esc or another tool drops the rectangle.

#include "canvas/tools/Tool.h"

class CQN_VeskToolUI_Crop : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    void Finish() override { shown_ = false; }
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnExecuteKey() override;
    bool OnEnter() override { return OnExecuteKey(); }
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

    /// The crop rectangle, inches, normalised; meaningful while shown.
    struct Rect
    {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    [[nodiscard]] bool IsShown() const { return shown_; }
    [[nodiscard]] const Rect& GetRect() const { return rect_; }

private:
    /// 0 none, 1 top-left ... 8 left, in the order of the selection grips.
    [[nodiscard]] int HitHandle(const CQN_CanvasPoint& point) const;

    static constexpr int kHandleSize = 8; ///< pixels
    Rect rect_;
    bool shown_ = false;
    int hoveredHandle_ = 0;
};
