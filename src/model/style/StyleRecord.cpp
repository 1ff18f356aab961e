// The style record and the default style.

#include "model/style/StyleRecord.h"

#include "model/image/ImageFileCache.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"

// The gradient is made before the body runs because Reset calls through the pointer without
// testing it.
StyleRecord::StyleRecord() : gradient(std::make_unique<CQN_VeskGradient>(0))
{
    Reset();
}

StyleRecord::~StyleRecord() = default;

// Works on a used record as well as a new one. The pattern and pen copies are dropped, while the
// gradient object itself stays and only has its stops replaced.
void StyleRecord::Reset()
{
    fill_type = FillType::Color;
    fill_color = CQN_Color::FromRgb(0, 0, 0);
    fill_alpha = 1.0;
    pattern.reset();
    // The old stops go first, so that none from an earlier gradient is left between the two ends
    // set below.
    gradient->ClearStops();
    gradient->SetStop(0.0f, CQN_Color::FromRgb(0, 0, 0), 1.0f);
    gradient->SetStop(1.0f, CQN_Color::FromRgb(1, 1, 1), 1.0f);
    stroke_type = StrokeType::Color;
    stroke_color = CQN_Color::FromRgb(0, 0, 0);
    stroke_alpha = 1.0;
    stroke_pen.reset();
    stroke_width = 1.0;
    stroke_cap = StrokeCap::Butt;
    stroke_join = StrokeJoin::Miter;
    stroke_miter = 10.0;
}

void StyleRecord::SetPen(const Pen* pen)
{
    // The copy is made before the old pen is released, so passing the record's own pen is fine.
    stroke_pen = pen ? std::make_unique<Pen>(*pen) : nullptr;
}

void StyleRecord::ApplyFillTo(CQN_VeskObject& object) const
{
    object.SetFillColor(fill_color);
    object.SetFillType(fill_type);
    (void)object.SetFillOpacity(fill_alpha);
    // The choice follows the record's own type here, whereas ApplyStyleRecord asks the object
    // which type it took.
    if (fill_type == FillType::Gradient && gradient) {
        const CQN_VeskBounds b = object.GetBounds();
        object.SetGradient(gradient.get(), &b);
    }
    if (fill_type == FillType::Pattern && pattern)
        (void)object.SetPatternFill(pattern.get());
}

void StyleRecord::SetPatternFill(const PatternFill* fill)
{
    // A pattern is kept only while its picture file is there to tile.
    pattern.reset();
    if (fill != nullptr && !fill->stored_file.IsEmpty() && fill->stored_file.Exists())
        pattern = std::make_unique<PatternFill>(*fill);
}

void StyleRecord::ApplyStrokeTo(CQN_VeskObject& object) const
{
    object.SetStrokeColor(stroke_color);
    object.SetStrokeType(stroke_type);
    (void)object.SetStrokeOpacity(stroke_alpha);
    (void)object.SetStrokeWidth(stroke_width);
    object.SetLineCap(stroke_cap);
    object.SetLineJoin(stroke_join);
    (void)object.SetMiterLimit(stroke_miter);
    if (stroke_type == StrokeType::Pen && stroke_pen)
        object.SetStrokePen(stroke_pen.get());
}

void StyleRecord::CaptureFill(CQN_VeskObject& object)
{
    object.GetFillType(fill_type);
    object.GetFillColor(fill_color);
    object.GetFillOpacity(fill_alpha);
    // The pattern is read only for a pattern fill; with another type the record keeps the pattern
    // it had. If the object hands back no pattern, SetPatternFill gets null and clears the
    // record's copy.
    if (fill_type == FillType::Pattern) {
        PatternFill* p = nullptr;
        (void)object.GetPatternFillData(&p);
        SetPatternFill(p);
    }
    CQN_VeskGradient* g = nullptr;
    object.GetGradient(g);
    // Stops are copied into the record's existing gradient, and a fill of another type leaves that
    // gradient as it was.
    if (fill_type == FillType::Gradient && g)
        gradient->CopyFrom(*g);
}

void StyleRecord::CaptureStroke(CQN_VeskObject& object)
{
    object.GetStrokeType(stroke_type);
    object.GetStrokeColor(stroke_color);
    object.GetStrokeOpacity(stroke_alpha);
    object.GetStrokeWidth(stroke_width);
    object.GetLineCap(stroke_cap);
    object.GetLineJoin(stroke_join);
    object.GetMiterLimit(stroke_miter);
    // As with the pattern, a stroke that is not a pen stroke leaves the earlier pen copy in the
    // record.
    if (stroke_type == StrokeType::Pen) {
        Pen* pen = nullptr;
        object.GetStrokePen(pen);
        SetPen(pen);
    }
}

StyleRecord& DefaultStyle()
{
    // The pattern file cache is made before the style, so it is torn down
    // after it: the style's pattern fill gives its file back at the end.
    (void)PatternFileCache();
    static StyleRecord style;
    return style;
}

void ApplyStyleRecord(CQN_VeskObject& object, const StyleRecord& record, unsigned flags)
{
    if (flags & StyleFill) {
        object.SetFillType(record.fill_type);
        object.SetFillColor(record.fill_color);
        // The type is read back because an object may refuse it: a single-line glyph turns each
        // fill type into None, and must then get neither pattern nor gradient.
        FillType now = FillType::None;
        object.GetFillType(now);
        if (now == FillType::Pattern)
            (void)object.SetPatternFill(record.pattern.get());
        if (now == FillType::Gradient && record.gradient) {
            const CQN_VeskBounds b = object.GetBounds();
            object.SetGradient(record.gradient.get(), &b);
        }
    }
    if (flags & StyleStroke) {
        object.SetStrokeType(record.stroke_type);
        object.SetStrokeColor(record.stroke_color);
        StrokeType now = StrokeType::None;
        object.GetStrokeType(now);
        if (now == StrokeType::Pen)
            object.SetStrokePen(record.stroke_pen.get());
    }
}

// Takes more than ApplyStyleRecord gives back, since opacities and line geometry are captured too.
// Flags 3 capture both halves; a half whose flag is missing keeps its old values in the record.
void CaptureStyle(CQN_VeskObject& object, StyleRecord& record, unsigned flags)
{
    if (flags & StyleFill)
        record.CaptureFill(object);
    if (flags & StyleStroke)
        record.CaptureStroke(object);
}
