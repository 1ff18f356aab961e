#pragma once
/// The eight shape tools: rectangle (21), circle (22), star (23), arrow
/// (24), triangle (25), rounded rectangle (26), polygon (27) and spiral (30).
/// A press makes one new shape that follows the pointer as a preview; the
/// release adds it to the current page as one undo step "Add shape". The
/// star, polygon, rounded-rectangle, arrow and spiral tools keep the shape
/// they added last: while the tool stays current, a change in its option bar
/// section rebuilds that shape.
///
/// Shapes are built in internal units directly where they lie on the mat;
/// drag points are mat inches.

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The arrow tool's options: the width, the head length and the shaft
/// width, each in inches or in percent of the dragged extent. The options
/// record holds them while the program runs (`ArrowOptions` reads them).
struct ArrowShapeOptions
{
    bool fixedWidth = false;
    double width = 1.0; ///< inches, with `fixedWidth`
    bool headInPercent = true;
    double headInches = 1.0;
    double headPercent = 30.0; ///< of the arrow's length, 0.01..100
    bool shaftInPercent = true;
    double shaftInches = 0.5;
    double shaftPercent = 50.0; ///< of the arrow's width, 0.01..100
};
/// The spiral tool's options, read from the options record (`SpiralOptions`).
struct SpiralShapeOptions
{
    double turns = 3;       ///< > 0
    double growth = 1;      ///< > 0; 1 spaces the turns evenly
    double innerRadius = 0; ///< inches, >= 0
    bool reversed = true;
};
/// The arrow and spiral options as the option bar has set them.
[[nodiscard]] ArrowShapeOptions ArrowOptions();
[[nodiscard]] SpiralShapeOptions SpiralOptions();

/// What every shape tool shares: the press, the drag and its end, Esc, the
/// kept shape and the preview.
class CQN_VeskShapeToolBase : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskShapeToolBase() override;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;
    /// The shape added last stays editable until another tool becomes current.
    void Finish() override;
    /// Rebuilds the kept shape when it is still on the page.
    void OnOptionsChanged() override;

    /// The shape being drawn, or kept after it was added; null when none.
    [[nodiscard]] CQN_VeskObject* GetPendingShape() const;

protected:
    /// Fills the shape's outline for the drag from `start` to `end` (keys
    /// of the latest event); the shape is empty.
    virtual void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& start, const CQN_MatPoint& end,
                            unsigned keys) = 0;
    /// The outline right after the press, before any move.
    virtual void BuildAtPress(CQN_VeskObjectShape& shape, const CQN_MatPoint& point);
    /// Whether the tool keeps its shape for option changes.
    [[nodiscard]] virtual bool KeepsShape() const { return false; }
    /// Whether a click without a drag adds nothing.
    [[nodiscard]] virtual bool ClickAddsNothing() const { return false; }
    /// The default fill and stroke; the spiral takes the stroke only, the
    /// arrow keeps the style of a new shape.
    virtual void ApplyStyle(CQN_VeskObjectShape& shape);
    void Rebuild(CQN_VeskObjectShape& shape, unsigned keys);

private:
    void FinishShape(unsigned keys);
    /// Whether the current options give the kept shape an outline.
    [[nodiscard]] bool BuildsOutline();

    /// The shape from the press until it is added; the page owns it afterwards.
    std::unique_ptr<CQN_VeskObjectShape> drawing_;
    /// The kept shape on the page, found again by id (it may have left the page).
    std::int32_t keptId_ = 0;
    CQN_MatPoint start_, end_;
    unsigned keys_ = 0;
    bool dragged_ = false;
};

class CQN_VeskToolUI_ShapeRect : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
};

class CQN_VeskToolUI_ShapeCircle : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
};

class CQN_VeskToolUI_ShapeTriangle : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
};

class CQN_VeskToolUI_ShapeRectRounded : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
    bool KeepsShape() const override { return true; }
    bool ClickAddsNothing() const override { return true; }
};

class CQN_VeskToolUI_ShapePolygon : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
    bool KeepsShape() const override { return true; }
    bool ClickAddsNothing() const override { return true; }
};

class CQN_VeskToolUI_ShapeStar : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
    bool KeepsShape() const override { return true; }
    bool ClickAddsNothing() const override { return true; }
};

class CQN_VeskToolUI_ShapeArrow : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
    void BuildAtPress(CQN_VeskObjectShape& shape, const CQN_MatPoint& point) override;
    bool KeepsShape() const override { return true; }
    void ApplyStyle(CQN_VeskObjectShape&) override {}
};

class CQN_VeskToolUI_ShapeSpiral : public CQN_VeskShapeToolBase
{
public:
    using CQN_VeskShapeToolBase::CQN_VeskShapeToolBase;

protected:
    void BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s, const CQN_MatPoint& e,
                    unsigned keys) override;
    void BuildAtPress(CQN_VeskObjectShape&, const CQN_MatPoint&) override {}
    bool KeepsShape() const override { return true; }
    bool ClickAddsNothing() const override { return true; }
    void ApplyStyle(CQN_VeskObjectShape& shape) override;
};

/// The outline of an arrow in the rectangle from (x0, y0) (its tip) to
/// (x1, y1), internal units, as the arrow options shape it.
void BuildArrowPath(CQN_VeskObjectShape& shape, double x0, double y0, double x1, double y1,
                    const ArrowShapeOptions& options);
/// The points of a spiral from the centre to the pointer (inches), internal units.
std::vector<CQN_Point> SpiralPoints(const CQN_MatPoint& centre, const CQN_MatPoint& pointer,
                                    const SpiralShapeOptions& options);
