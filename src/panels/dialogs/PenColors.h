#pragma once
/// The list of pens inside the pen colour dialog: one row of 24 pixels per
/// pen of the chosen pen set, each with a swatch of the pen's colour and its
/// name, the current pen highlighted; a click makes a pen current, a double
/// click also confirms the dialog. It is the content of a scroll view and
/// scrolls by whole rows.
///
/// The dialog owns the list and gives it the pen set and the current pen,
/// both borrowed.

#include "ui/controls/Scrolling.h"

class Pen;
class PenSet;

class CQN_VeskControlPenColors : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRowHeight = 24;

    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;

    void SetPenSet(PenSet* pens) { pens_ = pens; }
    [[nodiscard]] PenSet* GetPenSet() const { return pens_; }
    void SetCurrentPen(Pen* pen) { current_ = pen; }
    [[nodiscard]] Pen* GetCurrentPen() const { return current_; }
    void Repaint() { Invalidate(); }
    /// Whether a row shows the current pen itself. Pens of one set may share
    /// a number, so the number cannot tell them apart.
    [[nodiscard]] bool IsHighlighted(const Pen& pen) const;
    [[nodiscard]] int FirstVisibleRow() const { return firstRow_; }

private:
    /// The pen of the row at y (client pixels) becomes current; false below
    /// the last pen.
    bool PickRow(int y);

    PenSet* pens_ = nullptr;
    Pen* current_ = nullptr;
    int firstRow_ = 0;
    int contentWidth_ = 200;
};
