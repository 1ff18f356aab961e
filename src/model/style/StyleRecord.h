#pragma once
/// One set of fill and stroke settings apart from any object. `DefaultStyle`
/// is the style the drawing tools give new shapes and the properties panel
/// edits while nothing is selected; short-lived records carry one object's
/// appearance to another. The record owns its gradient and pen copies.

#include "model/gradient/Gradient.h"
#include "model/object/ObjectTypes.h"
#include "model/pen/Pen.h"

#include "foundation/color/Color.h"

#include <memory>

class CQN_VeskObject;
class PatternFill;

class StyleRecord
{
public:
    StyleRecord();
    ~StyleRecord();
    StyleRecord(const StyleRecord&) = delete;
    StyleRecord& operator=(const StyleRecord&) = delete;

    /// Black fill and stroke, opacities 1, width 1, butt caps, miter joins,
    /// miter limit 10, a black-to-white gradient and no pen.
    void Reset();
    void ApplyFillTo(CQN_VeskObject& object) const;
    void ApplyStrokeTo(CQN_VeskObject& object) const;
    void CaptureFill(CQN_VeskObject& object);
    void CaptureStroke(CQN_VeskObject& object);
    void SetFillColor(const CQN_Color& color) { fill_color = color; }
    void SetStrokeColor(const CQN_Color& color) { stroke_color = color; }
    /// Keeps a copy of the pen; null removes it.
    void SetPen(const Pen* pen);
    /// Keeps a copy of the pattern fill that new pattern fills take; null
    /// removes it.
    void SetPatternFill(const PatternFill* fill);

    FillType fill_type = FillType::Color;
    CQN_Color fill_color;
    double fill_alpha = 1.0;
    std::unique_ptr<CQN_VeskGradient> gradient;
    std::unique_ptr<PatternFill> pattern;
    StrokeType stroke_type = StrokeType::Color;
    CQN_Color stroke_color;
    double stroke_alpha = 1.0;
    std::unique_ptr<Pen> stroke_pen;
    double stroke_width = 1.0;
    StrokeCap stroke_cap = StrokeCap::Butt;
    StrokeJoin stroke_join = StrokeJoin::Miter;
    double stroke_miter = 10.0;
};

/// The process's default style, made on first use.
StyleRecord& DefaultStyle();

/// Flags of `ApplyStyleRecord` and `CaptureStyle`.
enum StyleFlag : unsigned { StyleFill = 1, StyleStroke = 2 };

/// Fill type and colour (flag 1) and stroke type and colour (flag 2), with
/// the gradient fitted to the object's bounds and the pen; opacities and
/// line geometry stay.
void ApplyStyleRecord(CQN_VeskObject& object, const StyleRecord& record, unsigned flags);
void CaptureStyle(CQN_VeskObject& object, StyleRecord& record, unsigned flags);
