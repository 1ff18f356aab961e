// The pen and gradient setters and swapping fill and stroke.

#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"

// Value 3 and an unchanged type are ignored. Switching to Pen also picks the library pen nearest
// to the current stroke colour, and SetStrokePen then replaces that colour with the pen's own.
void CQN_VeskObject::SetStrokeType(StrokeType type)
{
    if (std::int32_t(type) == 3 || type == stroke_type)
        return;
    StoreStrokeType(type);
    if (type == StrokeType::Pen)
        if (const PenLibrary* library = GetUserPenLibrary())
            SetStrokePen(library->FindNearestPen(stroke_color));
}

int CQN_VeskObject::GetStrokePen(Pen*& out) const
{
    out = stroke_pen.get();
    return 0;
}

void CQN_VeskObject::SetStrokePen(const Pen* pen)
{
    if (pen == nullptr) {
        stroke_pen.reset();
        PassLookToPierce();
        return;
    }
    if (!stroke_pen)
        stroke_pen = MakeRecord<Pen>();
    // The ids must be compared before the copy below overwrites the old one. Only a different id
    // marks the object modified here.
    if (stroke_pen->id != pen->id)
        MarkModified();
    *stroke_pen = *pen;
    stroke_color = pen->color;
    // The lattice, rhinestone and line fill shapes are objects with a stroke of their own, so the
    // pen is handed to each one that exists.
    for (CQN_VeskObject* s :
         {side.Get().lattice_shape.get(), side.Get().rhinestone_shape.get(), side.Get().linefill_shape.get()})
        if (s)
            s->SetStrokePen(pen);
    PassLookToPierce();
}

int CQN_VeskObject::GetGradient(CQN_VeskGradient*& out) const
{
    out = side.Get().gradient_fill.get();
    return 0;
}

// A null gradient removes the fill and returns false, so false here means "no gradient now".
// Otherwise the values are copied into this object's own record, and fitting to rect changes that
// record, not the caller's gradient.
bool CQN_VeskObject::SetGradient(const CQN_VeskGradient* gradient, const CQN_VeskBounds* rect)
{
    if (gradient == nullptr) {
        side.Set(&CQN_VeskObjectSide::gradient_fill, nullptr);
        PassLookToPierce();
        return false;
    }
    if (!side.Get().gradient_fill)
        side.Set(&CQN_VeskObjectSide::gradient_fill, MakeRecord<CQN_VeskGradient>(0));
    side.Get().gradient_fill->CopyFrom(*gradient);
    if (rect)
        side.Get().gradient_fill->FitToBounds(rect->x0, rect->y0, rect->x1, rect->y1);
    MarkModified();
    PassLookToPierce();
    return true;
}

void CQN_VeskObject::SwapFillAndStroke()
{
    const CQN_Color oldFill = fill_color;
    const CQN_Color oldStroke = stroke_color;
    // Both colours and the stroke state are saved first, because the fill branch below already
    // overwrites the stroke. A red fill without a stroke becomes a red stroke without a fill. Any
    // other fill or stroke type comes out as a plain colour, since only the colours are carried
    // across.
    const bool hadStroke = stroke_type != StrokeType::None;
    if (fill_type != FillType::None) {
        SetStrokeType(StrokeType::Color);
        SetStrokeColor(oldFill);
    } else {
        SetStrokeType(StrokeType::None);
    }
    if (hadStroke) {
        SetFillType(FillType::Color);
        SetFillColor(oldStroke);
    } else {
        SetFillType(FillType::None);
    }
}

void CQN_VeskObject::AdjustGradient(double a, double b, double c, double d)
{
    // A group passes the line on to its members; each gradient is set once.
    for (auto& child : children)
        child->AdjustGradient(a, b, c, d);
    if (side.Get().gradient_fill) {
        side.Get().gradient_fill->SetPoints(a, b, c, d);
        MarkModified();
        PassLookToPierce();
    }
}
