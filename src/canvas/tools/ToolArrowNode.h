#pragma once
/// The node tool (tool id 1): selects objects and the anchor nodes of their
/// paths, drags nodes, bends a segment by dragging it, inserts a node with a
/// double click, selects nodes with a rubber band, nudges the selected nodes
/// with the arrow keys and deletes them with Delete or Backspace. Called up
/// above the pen while a path is drawn, it edits that path and pops itself
/// when the keys that called it up are released.

#include "canvas/tools/Tool.h"

#include "model/path/PathList.h"

struct CQN_MatPoint;
class CQN_VeskObject;

class CQN_VeskToolUI_ArrowNode : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    /// The node marks go with the tool.
    void Finish() override;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClickMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    bool OnDelete() override;
    bool OnArrowLeft() override { return NudgeNodes(-1, 0); }
    bool OnArrowRight() override { return NudgeNodes(1, 0); }
    bool OnArrowUp() override { return NudgeNodes(0, -1); }
    bool OnArrowDown() override { return NudgeNodes(0, 1); }
    void SelectAll() override;
    void LeaveTemporary() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

    /// What lies nearest a mat point: a node within the node tolerance, or
    /// else a segment within the segment tolerance, of the object searched.
    struct Pick
    {
        CQN_VeskObject* object = nullptr;
        CQN_VeskPathNode* node = nullptr;
        bool segment = false;
        CQN_VeskSegmentHit hit;
    };
    [[nodiscard]] Pick FindNearest(double x, double y) const;

private:
    bool NudgeNodes(int dx, int dy);
    void StartNodeBand(const CQN_MatPoint& point);
    [[nodiscard]] CQN_VeskObject* PenShape() const;

    /// The modifier word 0x1004 when Alt was down as a node drag started.
    unsigned altFlag_ = 0;
    bool segmentMoved_ = false;
    /// The node under the pointer by its place: object id, path and node index.
    struct HoveredNode
    {
        std::int32_t object = 0;
        int path = -1;
        int node = -1;
    } hovered_;
};
