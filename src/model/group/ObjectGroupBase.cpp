/*
 * Spreads appearance, shadow and matrix changes over the children of a group-like object and
 * condenses their answers into one. Getters go through AskChildren or a loop of the same shape and
 * report whether the children agree; setters call the same-named setter of each child, so nested
 * groups recurse through the virtual calls. A group holding a text on a path is a special case for
 * style and shadow type, found by PathTextMember. Matrix passes run through
 * ApplyMatrixToEachChild, which silences the children's parent updates and unites the bounds once
 * at the end.
 */
#include "model/group/ObjectGroupBase.h"
#include "model/gradient/Gradient.h"
#include "model/text/ObjectGroupText.h"

namespace {

/// Asks every child with `get` and compares with `same`.
template <class T, class Get, class Same>
int AskChildren(const std::vector<std::unique_ptr<CQN_VeskObject>>& children, T& out, Get get, Same same)
{
    // out is left untouched, so a caller must look at the status before it uses the value.
    if (children.empty())
        return int(CommonValue::Empty);
    int status = int(CommonValue::Equal);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Value-initialised because a child may answer without writing: a nested empty group does
        // just that.
        T value{};
        const int answer = get(*children[i], value);
        // The first child's value stays in out even when the answer is Mixed: widths 1, 1, 2 give
        // out = 1 with status Mixed. A nested group that is itself mixed makes the whole mixed,
        // even if its first value matches.
        if (i == 0) {
            out = value;
            if (answer == int(CommonValue::Mixed))
                status = int(CommonValue::Mixed);
        } else if (answer == int(CommonValue::Mixed) || !same(value, out)) {
            status = int(CommonValue::Mixed);
        }
    }
    return status;
}

// The mode decides which channels count: two CMYK colours are compared by their four inks, others
// by red, green and blue, and opacity counts in both cases. Colours of different modes differ even
// if they would look alike.
bool SameColor(const CQN_Color& a, const CQN_Color& b)
{
    if (a.mode != b.mode)
        return false;
    if (a.mode == ColorMode::Cmyk)
        return a.cyan == b.cyan && a.magenta == b.magenta && a.yellow == b.yellow && a.black == b.black &&
               a.opacity == b.opacity;
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.opacity == b.opacity;
}

// Exact comparison, for doubles as well: a width computed as 0.1 + 0.2 and one set to 0.3 make the
// group mixed.
template <class T>
bool Same(const T& a, const T& b)
{
    return a == b;
}

} // namespace

// Defines one getter that asks each child through the getter of the same name. The call is
// virtual, so a nested group answers for its own children first. A new property needs one line
// below and the matching declaration in the class.
#define VESK_GROUP_GETTER(Name, Type, Compare)                                                                      \
    int CQN_VeskObjectGroup_Base::Name(Type& out)                                                                  \
    {                                                                                                              \
        return AskChildren(children, out, [](CQN_VeskObject& c, Type& v) { return c.Name(v); }, Compare);          \
    }

VESK_GROUP_GETTER(GetFillColor, CQN_Color, SameColor)
VESK_GROUP_GETTER(GetFillType, FillType, Same<FillType>)
VESK_GROUP_GETTER(GetStrokeColor, CQN_Color, SameColor)
VESK_GROUP_GETTER(GetStrokeType, StrokeType, Same<StrokeType>)
VESK_GROUP_GETTER(GetStrokeWidth, double, Same<double>)
VESK_GROUP_GETTER(GetFillOpacity, double, Same<double>)
VESK_GROUP_GETTER(GetStrokeOpacity, double, Same<double>)
VESK_GROUP_GETTER(GetLineCap, StrokeCap, Same<StrokeCap>)
VESK_GROUP_GETTER(GetLineJoin, StrokeJoin, Same<StrokeJoin>)
VESK_GROUP_GETTER(GetMiterLimit, double, Same<double>)
VESK_GROUP_GETTER(GetCutStyle, CutStyle, Same<CutStyle>)

#undef VESK_GROUP_GETTER

int CQN_VeskObjectGroup_Base::GetGradient(CQN_VeskGradient*& out) const
{
    // Cleared first, so an empty group answers with a null gradient, where AskChildren would leave
    // out alone.
    out = nullptr;
    if (children.empty())
        return int(CommonValue::Empty);
    int status = int(CommonValue::Equal);
    for (std::size_t i = 0; i < children.size(); ++i) {
        CQN_VeskGradient* g = nullptr;
        const int answer = children[i]->GetGradient(g);
        // From the second child on, presence is compared before content. Equals is reached when
        // both have a gradient or neither has, and the null test on g then rules out the second
        // case, so *out is not read through a null pointer.
        if (i == 0) {
            out = g;
            if (answer == int(CommonValue::Mixed))
                status = int(CommonValue::Mixed);
        } else if (answer == int(CommonValue::Mixed) || (g == nullptr) != (out == nullptr) ||
                   (g != nullptr && !g->Equals(*out))) {
            status = int(CommonValue::Mixed);
        }
    }
    return status;
}

bool CQN_VeskObjectGroup_Base::SetGradient(const CQN_VeskGradient* gradient, const CQN_VeskBounds* rect)
{
    bool any = false;
    // The call stands before the ||, so every child is reached; the other way round, the first
    // success would stop the rest from getting the gradient.
    for (auto& c : children)
        any = c->SetGradient(gradient, rect) || any;
    return any;
}

void CQN_VeskObjectGroup_Base::SetFillColor(const CQN_Color& color)
{
    for (auto& c : children)
        c->SetFillColor(color);
}

void CQN_VeskObjectGroup_Base::SetFillType(FillType type)
{
    for (auto& c : children)
        c->SetFillType(type);
}

void CQN_VeskObjectGroup_Base::SetStrokeColor(const CQN_Color& color)
{
    for (auto& c : children)
        c->SetStrokeColor(color);
}

bool CQN_VeskObjectGroup_Base::SetStrokeWidth(double width)
{
    // Written as a negation so that NaN is refused along with zero and negative widths, before any
    // child is touched.
    if (!(width > 0))
        return false;
    // The children's answers are dropped: true means that the width was acceptable, also for a
    // group without children.
    for (auto& c : children)
        c->SetStrokeWidth(width);
    return true;
}

bool CQN_VeskObjectGroup_Base::SetFillOpacity(double opacity)
{
    bool ok = true;
    // The call comes before && so that one refusal does not keep the remaining children from being
    // set.
    for (auto& c : children)
        ok = c->SetFillOpacity(opacity) && ok;
    // A negative opacity still goes down to the children, but the answer is false whatever they
    // return, also for an empty group.
    return ok && !(opacity < 0);
}

bool CQN_VeskObjectGroup_Base::SetStrokeOpacity(double opacity)
{
    bool ok = true;
    for (auto& c : children)
        ok = c->SetStrokeOpacity(opacity) && ok;
    return ok && !(opacity < 0);
}

void CQN_VeskObjectGroup_Base::SetLineCap(StrokeCap cap)
{
    for (auto& c : children)
        c->SetLineCap(cap);
}

void CQN_VeskObjectGroup_Base::SetLineJoin(StrokeJoin join)
{
    for (auto& c : children)
        c->SetLineJoin(join);
}

bool CQN_VeskObjectGroup_Base::SetMiterLimit(double limit)
{
    // Refused before the loop, so the children keep their old limit; zero passes.
    if (limit < 0)
        return false;
    for (auto& c : children)
        c->SetMiterLimit(limit);
    return true;
}

void CQN_VeskObjectGroup_Base::SetCutStyle(CutStyle style)
{
    for (auto& c : children)
        c->SetCutStyle(style);
}

void CQN_VeskObjectGroup_Base::SetOptionFlag(std::uint8_t value)
{
    for (auto& c : children)
        c->SetOptionFlag(value);
}

bool CQN_VeskObjectGroup_Base::SetRhinestoneSettings(const RhinestoneSettings* settings, bool build)
{
    bool any = false;
    // One success is enough and an empty group answers false. The lattice and line fill setters
    // below need every child to succeed and answer true when there are none.
    for (auto& c : children)
        any = c->SetRhinestoneSettings(settings, build) || any;
    return any;
}

bool CQN_VeskObjectGroup_Base::SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build)
{
    bool all = true;
    for (auto& c : children)
        all = c->SetLatticeSettings(settings, build) && all;
    return all;
}

bool CQN_VeskObjectGroup_Base::SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                                                   CQN_VeskObject* reference)
{
    bool all = true;
    for (auto& c : children)
        all = c->SetLineFillSettings(settings, build, reference) && all;
    return all;
}

int CQN_VeskObjectGroup_Base::CountAnchorNodesOwn()
{
    int count = 0;
    for (auto& c : children)
        count += c->CountAnchorNodesOwn();
    return count;
}

bool CQN_VeskObjectGroup_Base::HitTestPrecise(double x, double y, unsigned flags)
{
    // Stops at the first child in list order that reports a hit.
    for (auto& c : children)
        if (c->HitTestPrecise(x, y, flags))
            return true;
    return false;
}

void CQN_VeskObjectGroup_Base::ApplyMatrixToEachChild(const CQN_Matrix& m, unsigned flags)
{
    // The children of a long text lie far apart in memory, and a child whose
    // placement holds only confirms it: such a pass waits on memory more than
    // it computes. The child after next is asked for while this one works.
    constexpr std::size_t kAhead = 2, kLine = 64;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The last two children have no child two places ahead, so the test keeps the index in
        // range: with 5 children, i = 0, 1, 2 fetch 2, 3, 4.
        if (i + kAhead < children.size()) {
            const char* next = reinterpret_cast<const char*>(children[i + kAhead].get());
            // One request per 64-byte line: an object of 200 bytes would take four, at 0, 64, 128
            // and 192. sizeof covers the base class, not what a derived kind adds. A prefetch is a
            // hint and does not alter the result.
            for (std::size_t at = 0; at < sizeof(CQN_VeskObject); at += kLine)
                __builtin_prefetch(next + at);
        }
        // The flag is forced on for the children; otherwise each could make this group unite all
        // its children again, and the work would grow with the square of their number.
        children[i]->ApplyMatrix(m, flags | TransformNoParentBounds);
    }
    // Must precede UpdateParentBounds, as the parents build on this group's rectangle. The
    // caller's own flag, not the forced one, decides whether they are told.
    UniteChildrenBounds();
    if (!(flags & TransformNoParentBounds))
        UpdateParentBounds();
}

CQN_VeskObject* CQN_VeskObjectGroup_Base::PathTextMember() const
{
    // Exactly two members, in either order. The other member is not examined, so any pair with a
    // text on a path counts.
    if (children.size() != 2)
        return nullptr;
    for (const auto& c : children) {
        auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(c.get());
        if (text && text->GetTextKind() == TextKind::OnPath)
            return text;
    }
    return nullptr;
}

void CQN_VeskObjectGroup_Base::SetStyle(ObjectStyle value, bool rebuild)
{
    // The carrier keeps its style, since restyling it would change the line that the letters
    // follow.
    if (CQN_VeskObject* text = PathTextMember()) {
        text->SetStyle(value, rebuild);
        return;
    }
    for (auto& c : children)
        c->SetStyle(value, rebuild);
}

void CQN_VeskObjectGroup_Base::SetShadowType(ShadowType type, bool rebuild)
{
    if (CQN_VeskObject* text = PathTextMember()) {
        text->SetShadowType(type, rebuild);
    } else {
        for (auto& c : children)
            c->SetShadowType(type, rebuild);
    }
    // The members may have been rebuilt and need placing again. In CQN_VeskObjectGroup this hands
    // the transform down as it is; ApplyMatrix would multiply it with itself. Flag 0 stores
    // nothing and lets the parents update.
    SetMatrixFlags(transform, 0);
}

int CQN_VeskObjectGroup_Base::GetShadowType(ShadowType& out) const
{
    // A text on a path takes its corners on the letters alone, so the guide's
    // own corners are no part of the answer.
    if (const CQN_VeskObject* text = PathTextMember())
        return text->GetShadowType(out);
    return AskChildren(children, out, [](const CQN_VeskObject& c, ShadowType& v) { return c.GetShadowType(v); },
                       Same<ShadowType>);
}

bool CQN_VeskObjectGroup_Base::SetShadowSize(double inches)
{
    bool all = true;
    // Calls first and combines afterwards, so a child that refuses does not stop the others.
    for (auto& c : children)
        all = c->SetShadowSize(inches) && all;
    return all;
}

int CQN_VeskObjectGroup_Base::GetShadowSize(double& out) const
{
    return AskChildren(children, out, [](const CQN_VeskObject& c, double& v) { return c.GetShadowSize(v); },
                       Same<double>);
}

bool CQN_VeskObjectGroup_Base::SetShadowValue(double value)
{
    if (value < 0)
        return false;
    bool all = true;
    for (auto& c : children)
        all = c->SetShadowValue(value) && all;
    return all;
}

int CQN_VeskObjectGroup_Base::GetShadowValue(double& out) const
{
    return AskChildren(children, out, [](const CQN_VeskObject& c, double& v) { return c.GetShadowValue(v); },
                       Same<double>);
}

int CQN_VeskObjectGroup_Base::GetStyle(ObjectStyle& out) const
{
    if (children.empty()) {
        out = ObjectStyle::Normal;
        return int(CommonValue::Empty);
    }
    // Seeds the comparison. The loop asks the first child again on purpose: its status is ignored
    // here, and a nested group that is mixed has to be noticed.
    children.front()->GetStyle(out);
    for (const auto& c : children) {
        ObjectStyle each = ObjectStyle::Normal;
        if (c->GetStyle(each) == int(CommonValue::Mixed) || each != out) {
            // Unlike the other getters, this one replaces the first child's value by Mixed, so out
            // alone tells the difference, and it stops at the first mismatch.
            out = ObjectStyle::Mixed;
            return int(CommonValue::Mixed);
        }
    }
    return int(CommonValue::Equal);
}
