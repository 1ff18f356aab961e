#pragma once
/// The stone picker of the rhinestone dialogs: a grid of 40 x 40 cells, one
/// per stone of the active stone set, each stone drawn by itself, the
/// current stone outlined in the theme's highlight. A click makes the stone
/// under the pointer current. The stones come through CQN_StoneCellSource,
/// which the rhinestone stone library fills; without a source the grid is
/// empty and clicks do nothing. Member of its dialog.

#include "ui/controls/Scrolling.h"

/// The active stone set as the picker sees it.
class CQN_StoneCellSource
{
public:
    virtual ~CQN_StoneCellSource() = default;
    [[nodiscard]] virtual int StoneCount() const = 0;
    /// The entry of stone i; null entries are not chosen.
    [[nodiscard]] virtual const void* StoneAt(int index) const = 0;
    /// Draws stone i into the cell of the context.
    virtual void DrawStone(int index, CQN_DrawingContext& context, const CQN_IntRect& cell) const = 0;
};

class CQN_VeskControlRhinestoneStones : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kCell = 40;

    void SetSource(const CQN_StoneCellSource* source) { source_ = source; }
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnResize(int width, int height) override;
    void GetContentSize(int& width, int& height) const override;

    /// Null makes the first stone of the set current (none for an empty set).
    void SetCurrentStone(const void* stone);
    [[nodiscard]] const void* GetCurrentStone() const { return current_; }
    /// A click at (x, y): the stone under it becomes current; none beside
    /// the last column or below the last stone.
    void OnCellHit(int x, int y);

    /// Columns of a client width: at least one.
    [[nodiscard]] static int ColumnsFor(int width) { return std::max(1, width / kCell); }
    /// The height of the rows that the count fills in the columns.
    [[nodiscard]] static int GridHeight(int count, int columns);
    /// The stone index of a point, or -1.
    [[nodiscard]] static int IndexAt(int x, int y, int columns, int count);

    TQN_UiEvent<CQN_VeskControlRhinestoneStones*> stoneEvent;

private:
    const CQN_StoneCellSource* source_ = nullptr;
    const void* current_ = nullptr;
};
