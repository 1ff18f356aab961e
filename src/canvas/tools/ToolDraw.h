#pragma once
/// The pen (tool id 9): draws a path node by node on the current page. A
/// press places an anchor, a press and drag pulls out symmetric handles, and
/// between presses a floating segment follows the pointer. It continues an
/// open path from an end node, closes a path on its first node, and on the
/// path being drawn converts, removes and inserts nodes. The path in
/// progress lives in the current document (`penObject`, `penNodeCount`), so
/// that the node tool and undo see it too; the tool keeps only the state of
/// one press. Each placing press and its release is one undo step "Draw path".

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskPath;

/// The distance below which the pen and the node tool take a node under the
/// pointer, internal units.
inline constexpr double kNodeHitDistance = 1.9;

class CQN_VeskToolUI_Draw : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskToolUI_Draw() override;

    void Finish() override { FinishPath(false); }
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClickMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnModifierKeys(unsigned modifiers) override;
    bool OnExecuteKey() override;
    bool OnEnter() override { return OnExecuteKey(); }
    bool Cancel() override;
    bool OnDelete() override { return Cancel(); }
    bool OnArrowLeft() override { return MoveLastNode(-Step(), 0); }
    bool OnArrowRight() override { return MoveLastNode(Step(), 0); }
    bool OnArrowUp() override { return MoveLastNode(0, -Step()); }
    bool OnArrowDown() override { return MoveLastNode(0, Step()); }
    void Suspend() override;
    void Resume() override;
    void OnLastDeactivate() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

    /// Ends the path in progress; `close` closes it with a line back to its
    /// first anchor. A path left with fewer than two anchors is removed.
    void FinishPath(bool close);
    /// Moves the last placed node by internal units, without an undo step.
    bool MoveLastNode(double dx, double dy);
    /// The shape being drawn (the document's `penObject`), or null.
    [[nodiscard]] CQN_VeskObject* GetPenObject() const;
    /// The shape of the path in progress while another tool runs above the pen.
    /// Null when there is none, or it has left the page meanwhile.
    [[nodiscard]] CQN_VeskObject* GetSuspendedObject() const;

private:
    /// The suspended pen path: its object and the floating segment's points.
    struct SuspendRecord
    {
        std::int32_t objectId = 0;          ///< found again by id: it may leave the page meanwhile
        int pathIndex = 0;                  ///< the pen path in the object's path list
        CQN_Point handle1, handle2, anchor; ///< internal units
        CQN_Point start;                    ///< the anchor the segment leaves
        bool hasSegment = false;
    };

    [[nodiscard]] double Step() const;
    /// The pointer with the snap step, snapping and (while drawing) the
    /// 45-degree constraint applied, inches.
    [[nodiscard]] CQN_MatPoint PenPoint(const CQN_CanvasPoint& point, bool constrain) const;
    [[nodiscard]] CQN_VeskPath* PenPath() const;
    void Hover(const CQN_CanvasPoint& point);
    bool PressIdle(const CQN_CanvasPoint& point, unsigned keys);
    bool PressDrawing(const CQN_CanvasPoint& point);
    void PlacingPress(const CQN_MatPoint& point, bool newObject);
    void TrackHandleDrag(const CQN_CanvasPoint& point);
    void ClearPenState();
    /// A "Draw path" step around a change of the path in progress.
    template <class Change> void EditPenPath(Change&& change);
    /// Pushes a step of the path in progress; a step of a path this pen
    /// started is remembered, so that removing the path takes it along.
    void CommitPenStep(std::unique_ptr<CQN_UndoAction_Vesk> action);

    bool closingPress_ = false;
    bool overLastNode_ = false;
    bool continuingPath_ = false;
    bool dragBegun_ = false;
    double closeOffsetX_ = 0, closeOffsetY_ = 0; ///< canvas pixels
    std::unique_ptr<SuspendRecord> suspendRecord_;
    std::unique_ptr<CQN_UndoAction_Vesk> pendingAction_;
    std::int32_t newPathId_ = 0;             ///< the shape this pen started, 0 when none
    std::vector<std::int64_t> newPathSteps_; ///< its steps, by the stack positions they leave
};
