// Graphics-state, colour, matrix, path, painting, image, pattern, shading
// and font operators. Points enter the path in device space; the page output
// receives the path when it is painted or becomes a clip.

#include "formats/postscript/operators/OperatorSupport.h"

#include "formats/TilingCells.h"
#include "formats/postscript/PostscriptImages.h"
#include "formats/postscript/PostscriptStrokeOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace psops {

namespace {

constexpr double kDegrees = 0.017453292519943295;

void ReportColor(Ctx& c, const PostscriptRgb& rgb)
{
    // The cells of an uncoloured pattern paint in the colour given with it.
    const PostscriptRgb& painted = c.cellColour ? *c.cellColour : rgb;
    if (c.onSetColor)
        c.onSetColor(painted.r, painted.g, painted.b);
}

void ClearPath(Ctx& c)
{
    CQN_PostscriptVM_Object_GState& st = State(c);
    st.MutablePath().Clear(c.NextPathId());
    st.currentPoint.reset();
}

/// The page in device space, from the page device's size (US Letter unless
/// the program set another).
std::array<double, 4> PageBox(Ctx& c)
{
    double width = 612, height = 792;
    const Obj* size = c.dictStack.pagedevicedict.AsDict()->Get(c.Intern("PageSize"));
    if (size != nullptr && size->Is(T::Array) && size->AsArray()->Size() >= 2) {
        const double w = size->AsArray()->At(0).GetReal(), h = size->AsArray()->At(1).GetReal();
        if (std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0) {
            width = w;
            height = h;
        }
    }
    return {0, 0, width, height};
}

bool PopMatrixArray(Ctx& c, Obj& out)
{
    if (!PopType(c, T::Array, out))
        return false;
    return out.AsArray()->Size() >= 6 || c.Fail(E::RangeCheck);
}

CQN_Matrix MatrixOf(const Obj& array)
{
    CQN_Matrix m;
    (void)PostscriptArrayToMatrix(*array.AsArray(), m);
    return m;
}

/// translate, scale and rotate: prepend E to the CTM, or to a matrix operand.
template <typename Build> bool Prepend(Ctx& c, int numbers, Build build)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top != nullptr && top->Is(T::Array)) {
        Obj array;
        if (!PopMatrixArray(c, array))
            return false;
        double v[2] = {0, 0};
        for (int i = numbers - 1; i >= 0; --i)
            if (!PopAnyReal(c, v[i]))
                return false;
        PostscriptMatrixToArray(build(v) * MatrixOf(array), *array.AsArray());
        Push(c, std::move(array));
        return true;
    }
    double v[2] = {0, 0};
    for (int i = numbers - 1; i >= 0; --i)
        if (!PopAnyReal(c, v[i]))
            return false;
    return SetCtm(c, build(v) * State(c).ctm);
}

/// transform and its three siblings, with the CTM or a matrix operand.
bool TransformPoint(Ctx& c, bool inverse, bool distance)
{
    CQN_Matrix m = State(c).ctm;
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top != nullptr && top->Is(T::Array)) {
        Obj array;
        if (!PopMatrixArray(c, array))
            return false;
        m = MatrixOf(array);
    }
    double x = 0, y = 0;
    if (!PopAnyReal(c, y) || !PopAnyReal(c, x))
        return false;
    if (inverse) {
        CQN_Matrix inv;
        if (!InvertPostscriptMatrix(m, inv))
            return c.Fail(E::RangeCheck);
        m = inv;
    }
    if (distance) {
        m.m[2][0] = 0;
        m.m[2][1] = 0;
    }
    const CQN_Point p = m.Apply({x, y});
    return PushFinite(c, p.x) && PushFinite(c, p.y);
}

bool PopColorNumbers(Ctx& c, double* v, int count)
{
    for (int i = count - 1; i >= 0; --i)
        if (!PopReal(c, v[i]))
            return false;
    return true;
}

/// The arc of a circle as curves of at most 90 degrees, from angle a1 to a2
/// (degrees, already in drawing order); joins the path with a line or starts it.
/// The curves meet at the multiples of 90 degrees, so that no control point
/// lies outside the circle's box and a whole circle's box is its square.
/// Each curve past the first four counts as executed work, so the run's
/// budget and its cancel check see an arc of many turns; false when they end it.
bool AppendArc(Ctx& c, CQN_PostscriptVM_Object_GState& st, double x, double y, double r, double a1, double a2)
{
    const double sx = x + r * std::cos(a1 * kDegrees), sy = y + r * std::sin(a1 * kDegrees);
    if (st.currentPoint && st.Path().subpaths.size() > 0)
        st.LineTo(sx, sy);
    else
        st.MoveTo(sx, sy);
    if (a2 == a1)
        return true;
    const bool up = a2 > a1;
    // Each quadrant's end is taken from its own multiple of 90, so that
    // rounding does not add up over many turns.
    double quadrant = up ? std::floor(a1 / 90) + 1 : std::ceil(a1 / 90) - 1;
    constexpr double kSliver = 1e-9; // degrees: an end this close to a quadrant's is that end
    double from = a1;
    for (int i = 0;; ++i) {
        if (i >= 4 && !c.Tick())
            return false;
        const double next = quadrant * 90;
        const bool last = up ? next >= a2 - kSliver : next <= a2 + kSliver;
        const double to = last ? a2 : next;
        const double step = (to - from) * kDegrees;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        const double c0 = std::cos(from * kDegrees), s0 = std::sin(from * kDegrees);
        const double c1 = std::cos(to * kDegrees), s1 = std::sin(to * kDegrees);
        st.CurveTo(x + r * (c0 - k * s0), y + r * (s0 + k * c0), x + r * (c1 + k * s1), y + r * (s1 - k * c1),
                   x + r * c1, y + r * s1);
        if (last)
            return true;
        from = to;
        quadrant += up ? 1 : -1;
    }
}

/// The angles of arc (or arcn, clockwise) in drawing order. As in PostScript the
/// end is moved by whole turns until it follows the start in the arc's direction,
/// and an arc written past a full turn keeps its whole turns. The start is taken
/// below one turn and the turns are bounded, so every finite angle is drawn at
/// once; a turn past the bound would only retrace the circle.
std::pair<double, double> ArcAngles(double a1, double a2, bool clockwise)
{
    const double direction = clockwise ? -1 : 1;
    const double sweep = (a2 - a1) * direction;
    // The usual arc keeps its angles as written.
    if (sweep >= 0 && sweep <= 360 && std::fabs(a1) < 360)
        return {a1, a2};
    const double start = std::fmod(a1, 360.0);
    // The part of a turn from the start to the end, each angle reduced on its
    // own so that a small end is not lost beside a large start.
    double part = std::fmod((std::fmod(a2, 360.0) - start) * direction, 360.0);
    if (part < 0)
        part += 360;
    const double turns = sweep > 0 ? std::min(std::round((sweep - part) / 360),
                                              static_cast<double>(PostscriptLimits::kArcTurns))
                                   : 0.0;
    return {start, start + direction * (part + 360 * turns)};
}

bool ArcOperator(Ctx& c, bool clockwise)
{
    double x = 0, y = 0, r = 0, a1 = 0, a2 = 0;
    if (!PopAnyReal(c, a2) || !PopAnyReal(c, a1) || !PopAnyReal(c, r) || !PopAnyReal(c, y) ||
        !PopAnyReal(c, x))
        return false;
    if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(r))
        return c.Fail(E::RangeCheck);
    const auto [from, to] = ArcAngles(a1, a2, clockwise);
    return AppendArc(c, State(c), x, y, r, from, to);
}

/// arct and arcto: the arc of radius r tangent to the lines from the current
/// point to (x1, y1) and from there to (x2, y2). Answers the tangent points.
bool TangentArc(Ctx& c, bool pushTangents)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    if (!PopAnyReal(c, r) || !PopAnyReal(c, y2) || !PopAnyReal(c, x2) || !PopAnyReal(c, y1) ||
        !PopAnyReal(c, x1))
        return false;
    CQN_PostscriptVM_Object_GState& st = State(c);
    const CQN_Point p0 = st.currentPoint ? st.CurrentPointUser() : CQN_Point{x1, y1};
    if (!st.currentPoint)
        st.MoveTo(x1, y1);
    double ux = p0.x - x1, uy = p0.y - y1, vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    double t1x = x1, t1y = y1, t2x = x1, t2y = y1;
    const double cross = lu > 0 && lv > 0 ? (ux * vy - uy * vx) / (lu * lv) : 0;
    if (std::fabs(cross) < 1e-12 || r <= 0) {
        st.LineTo(x1, y1);
    } else {
        ux /= lu;
        uy /= lu;
        vx /= lv;
        vy /= lv;
        const double half = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0)) / 2;
        const double along = r / std::tan(half);
        t1x = x1 + ux * along;
        t1y = y1 + uy * along;
        t2x = x1 + vx * along;
        t2y = y1 + vy * along;
        const double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
        const double centre = r / std::sin(half);
        const double cx = x1 + bx / lb * centre, cy = y1 + by / lb * centre;
        const double a1 = std::atan2(t1y - cy, t1x - cx) / kDegrees;
        double a2 = std::atan2(t2y - cy, t2x - cx) / kDegrees;
        // The turn's side decides the direction; the arc is the short one.
        if (cross < 0) {
            while (a2 < a1)
                a2 += 360;
        } else {
            while (a2 > a1)
                a2 -= 360;
        }
        if (!AppendArc(c, st, cx, cy, r, a1, a2))
            return false;
    }
    if (pushTangents) {
        return PushFinite(c, t1x) && PushFinite(c, t1y) && PushFinite(c, t2x) && PushFinite(c, t2y);
    }
    return true;
}

} // namespace

// --- graphics states ---------------------------------------------------------------------

bool GState(Ctx& c, const Obj&)
{
    Push(c, c.MakeGState(State(c).Copy()));
    return true;
}

bool CurrentGState(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (!top->Is(T::GState))
        return c.Fail(E::TypeCheck);
    State(c).Duplicate(*top->AsGState());
    return true;
}

bool SetGState(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (!top->Is(T::GState))
        return c.Fail(E::TypeCheck);
    Obj state;
    (void)Pop(c, state);
    state.AsGState()->Duplicate(State(c));
    return true;
}

bool GSave(Ctx& c, const Obj&)
{
    c.gstateStack.Save();
    return true;
}

bool GRestore(Ctx& c, const Obj&)
{
    (void)c.gstateStack.Restore();
    return true;
}

bool GRestoreAll(Ctx& c, const Obj&)
{
    while (c.gstateStack.Restore()) {
    }
    return true;
}

bool InitGraphics(Ctx& c, const Obj&)
{
    State(c).Reset();
    return true;
}

bool SetLineWidth(Ctx& c, const Obj&)
{
    return PopReal(c, State(c).lineWidth);
}

bool CurrentLineWidth(Ctx& c, const Obj&)
{
    Push(c, Obj::Real(State(c).lineWidth));
    return true;
}

bool SetLineCap(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopNumber(c, n))
        return false;
    State(c).lineCap = n.GetInt();
    return true;
}

bool CurrentLineCap(Ctx& c, const Obj&)
{
    Push(c, Obj::Real(State(c).lineCap));
    return true;
}

bool SetLineJoin(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopNumber(c, n))
        return false;
    State(c).lineJoin = n.GetInt();
    return true;
}

bool CurrentLineJoin(Ctx& c, const Obj&)
{
    Push(c, Obj::Real(State(c).lineJoin));
    return true;
}

bool SetMiterLimit(Ctx& c, const Obj&)
{
    return PopReal(c, State(c).miterLimit);
}

bool CurrentMiterLimit(Ctx& c, const Obj&)
{
    Push(c, Obj::Real(State(c).miterLimit));
    return true;
}

bool SetDash(Ctx& c, const Obj&)
{
    Obj phase, array;
    return PopNumber(c, phase) && PopType(c, T::Array, array);
}

bool CurrentDash(Ctx& c, const Obj&)
{
    Push(c, c.MakeArray(0));
    Push(c, Obj::Int(0));
    return true;
}

bool SetFlat(Ctx& c, const Obj&)
{
    return PopReal(c, State(c).flatness);
}

bool CurrentFlat(Ctx& c, const Obj&)
{
    Push(c, Obj::Real(State(c).flatness));
    return true;
}

bool SetStrokeAdjust(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    State(c).strokeAdjust = o.GetInt() != 0;
    return true;
}

bool CurrentStrokeAdjust(Ctx& c, const Obj&)
{
    Push(c, Obj::Boolean(State(c).strokeAdjust));
    return true;
}

bool SetOverprint(Ctx& c, const Obj&)
{
    Obj b;
    return PopType(c, T::Boolean, b);
}

// --- colour ------------------------------------------------------------------------------

// The device-colour operators set their colour space too, so that
// currentcolor, setcolor and the samples of an image read in that space.

bool SetGray(Ctx& c, const Obj&)
{
    double g = 0;
    if (!PopReal(c, g))
        return false;
    State(c).SetBothColors({g, g, g});
    State(c).SetColorSpaceByName("DeviceGray", c);
    return true;
}

bool CurrentGray(Ctx& c, const Obj&)
{
    const PostscriptRgb& s = State(c).strokeColor;
    Push(c, Obj::Real((s.r + s.g + s.b) / 3));
    return true;
}

bool SetRgbColor(Ctx& c, const Obj&)
{
    double v[3];
    if (!PopColorNumbers(c, v, 3))
        return false;
    State(c).SetBothColors({v[0], v[1], v[2]});
    State(c).SetColorSpaceByName("DeviceRGB", c);
    return true;
}

bool CurrentRgbColor(Ctx& c, const Obj&)
{
    const PostscriptRgb& s = State(c).strokeColor;
    Push(c, Obj::Real(s.r));
    Push(c, Obj::Real(s.g));
    Push(c, Obj::Real(s.b));
    return true;
}

bool SetHsbColor(Ctx& c, const Obj&)
{
    double v[3];
    if (!PopColorNumbers(c, v, 3))
        return false;
    State(c).SetHsbColor(v[0], v[1], v[2]);
    State(c).SetColorSpaceByName("DeviceRGB", c);
    return true;
}

bool CurrentHsbColor(Ctx& c, const Obj&)
{
    const PostscriptRgb& s = State(c).strokeColor;
    const double hi = std::max({s.r, s.g, s.b}), lo = std::min({s.r, s.g, s.b}), d = hi - lo;
    double hue = 0;
    if (d != 0) {
        if (s.r == hi)
            hue = (s.g - s.b) / d;
        else if (s.g == hi)
            hue = (s.b - s.r) / d + 2;
        else
            hue = (s.r - s.g) / d + 4;
        hue *= 60;
        if (hue < 0)
            hue += 360;
    }
    Push(c, Obj::Real(hue / 360));
    Push(c, Obj::Real(hi != 0 ? d / hi : 0));
    Push(c, Obj::Real(hi));
    return true;
}

bool SetCmykColor(Ctx& c, const Obj&)
{
    double v[4];
    if (!PopColorNumbers(c, v, 4))
        return false;
    State(c).SetCmykColor(v[0], v[1], v[2], v[3], true);
    State(c).SetCmykColor(v[0], v[1], v[2], v[3], false);
    State(c).SetColorSpaceByName("DeviceCMYK", c);
    return true;
}

bool CurrentCmykColor(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState scratch;
    scratch.strokeColor = State(c).strokeColor;
    scratch.SetColorSpaceByName("DeviceCMYK", c);
    for (std::size_t i = 1; i < scratch.colorSpace.size(); ++i)
        Push(c, scratch.colorSpace[i]);
    return true;
}

bool SetColor(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState& st = State(c);
    int n = st.GetColorComponentCount();
    const std::string name = st.GetColorSpaceName();
    if (name == "Pattern") {
        // A coloured or shading pattern comes alone; an uncoloured one may
        // bring the components of its underlying space below it, which are
        // taken when the stack holds them. The pattern is painted as
        // setpattern installs it.
        Obj pattern;
        if (!Pop(c, pattern))
            return false;
        const CQN_PostscriptVM_Object_Dict* d = pattern.AsDict();
        if (d == nullptr || !d->pattern)
            return true;
        if (d->pattern->paintType == 2 && st.colorSpace.size() >= 2) {
            CQN_PostscriptVM_Object_GState underlying;
            underlying.colorSpace.assign(st.colorSpace.begin() + 1, st.colorSpace.end());
            const int components = underlying.GetColorComponentCount();
            bool present = true;
            for (int i = 0; i < components && present; ++i) {
                const Obj* o = c.operandStack.PeekFromTop(static_cast<std::size_t>(i));
                present = o != nullptr && o->IsNumber();
            }
            if (present) {
                PostscriptObjects values(static_cast<std::size_t>(components));
                for (int i = components - 1; i >= 0; --i)
                    (void)Pop(c, values[static_cast<std::size_t>(i)]);
                // The colour the pattern's cells are painted in.
                underlying.SetColorFromComponents(values);
                st.fillColor = st.strokeColor = underlying.fillColor;
            }
        }
        st.SetPattern(pattern);
        return true;
    }
    if (name == "Indexed")
        n = 1;
    PostscriptObjects components(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i)
        if (!Pop(c, components[static_cast<std::size_t>(i)]))
            return false;
    if (name == "Indexed") {
        // The index picks an entry of the lookup table; a procedure table
        // may change the state, which is looked up again after it.
        const std::int32_t index = components[0].GetInt();
        st.colorValues = {static_cast<double>(index)};
        const PostscriptObjects space = st.colorSpace;
        const std::optional<PostscriptRgb> rgb = PostscriptIndexedColour(c, space, index);
        if (c.Fatal())
            return false;
        if (rgb)
            State(c).SetBothColors(*rgb);
        return true;
    }
    if (name == "Separation" || name == "DeviceN") {
        // A spot colour paints as its tint transform gives it; the
        // transform may change the state, which is looked up again after it.
        std::vector<double> tints;
        for (const Obj& o : components)
            tints.push_back(std::clamp(o.GetReal(), 0.0, 1.0));
        st.colorValues = tints;
        const PostscriptObjects space = st.colorSpace;
        const std::optional<PostscriptRgb> rgb = PostscriptSpotColour(c, space, tints);
        if (c.Fatal())
            return false;
        if (rgb)
            State(c).SetBothColors(*rgb);
        return true;
    }
    st.SetColorFromComponents(components);
    return true;
}

bool CurrentColor(Ctx& c, const Obj&)
{
    for (Obj& o : State(c).GetColorComponents())
        Push(c, std::move(o));
    return true;
}

bool SetColorSpace(Ctx& c, const Obj&)
{
    Obj space;
    if (!Pop(c, space))
        return false;
    const CQN_PostscriptVM_Object_Array* a = space.AsArray();
    const std::string given =
        a != nullptr ? (a->Size() > 0 ? a->At(0).GetText() : std::string()) : space.GetText();
    // A device space starts at black: gray 0, RGB 0 0 0, CMYK 0 0 0 1. The
    // colour is set first, so that a space named alone records it.
    if (given == "DeviceGray" || given == "DeviceRGB" || given == "DeviceCMYK")
        State(c).SetBothColors({0, 0, 0});
    if (a != nullptr)
        State(c).SetColorSpaceFromArray(*a);
    else
        State(c).SetColorSpaceByName(space.GetText(), c);
    // A spot-colour space starts at its initial colour: a tint of 1.0 for
    // each colourant, as the tint transform gives it. The transform may
    // change the state, which is looked up again after it.
    CQN_PostscriptVM_Object_GState& st = State(c);
    const std::string name = st.GetColorSpaceName();
    if (name == "Separation" || name == "DeviceN") {
        const std::vector<double> tints(static_cast<std::size_t>(st.GetColorComponentCount()), 1.0);
        const PostscriptObjects spot = st.colorSpace;
        const std::optional<PostscriptRgb> rgb = PostscriptSpotColour(c, spot, tints);
        if (c.Fatal())
            return false;
        if (rgb)
            State(c).SetBothColors(*rgb);
    } else if (name == "Indexed") {
        // An Indexed space starts at index 0.
        const PostscriptObjects indexed = st.colorSpace;
        const std::optional<PostscriptRgb> rgb = PostscriptIndexedColour(c, indexed, 0);
        if (c.Fatal())
            return false;
        if (rgb)
            State(c).SetBothColors(*rgb);
    }
    return true;
}

bool CurrentColorSpace(Ctx& c, const Obj&)
{
    Push(c, c.MakeArray(State(c).colorSpace));
    return true;
}

bool SetTransfer(Ctx& c, const Obj&)
{
    Obj p;
    return PopProcedure(c, p);
}

bool CurrentTransfer(Ctx& c, const Obj&)
{
    Push(c, c.gstateStack.transfer[0]);
    return true;
}

bool SetColorTransfer(Ctx& c, const Obj&)
{
    for (int i = 0; i < 4; ++i) {
        Obj p;
        if (!PopProcedure(c, p))
            return false;
    }
    return true;
}

bool CurrentColorTransfer(Ctx& c, const Obj&)
{
    for (const Obj& p : c.gstateStack.transfer)
        Push(c, p);
    return true;
}

bool CurrentScreen(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(60));
    Push(c, Obj::Int(0));
    Push(c, Obj::Null());
    return true;
}

bool CurrentHalftone(Ctx& c, const Obj&)
{
    if (!c.halftoneCurrent.IsNull())
        Push(c, c.halftoneCurrent);
    return true;
}

bool CurrentBlackGeneration(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState& st = State(c);
    if (st.blackGeneration.IsNull())
        st.blackGeneration = c.MakeProcedure({});
    Push(c, st.blackGeneration);
    return true;
}

bool CurrentUnderColorRemoval(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState& st = State(c);
    if (st.underColorRemoval.IsNull())
        st.underColorRemoval = c.MakeProcedure({});
    Push(c, st.underColorRemoval);
    return true;
}

// --- matrices ----------------------------------------------------------------------------

bool Matrix(Ctx& c, const Obj&)
{
    Push(c,
         c.MakeArray({Obj::Real(1), Obj::Real(0), Obj::Real(0), Obj::Real(1), Obj::Real(0), Obj::Real(0)}));
    return true;
}

bool InitMatrix(Ctx& c, const Obj&)
{
    State(c).ctm = CQN_Matrix();
    return true;
}

bool IdentMatrix(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopMatrixArray(c, array))
        return false;
    PostscriptMatrixToArray(CQN_Matrix(), *array.AsArray());
    Push(c, std::move(array));
    return true;
}

bool DefaultMatrix(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopMatrixArray(c, array))
        return false;
    Push(c, std::move(array));
    return true;
}

bool CurrentMatrix(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopMatrixArray(c, array))
        return false;
    PostscriptMatrixToArray(State(c).ctm, *array.AsArray());
    Push(c, std::move(array));
    return true;
}

bool SetMatrix(Ctx& c, const Obj&)
{
    for (;;) {
        Obj o;
        if (!Pop(c, o))
            return c.Fail(E::TypeCheck);
        if (o.Is(T::Array)) {
            if (o.AsArray()->Size() < 6)
                return c.Fail(E::RangeCheck);
            return SetCtm(c, MatrixOf(o));
        }
    }
}

bool Translate(Ctx& c, const Obj&)
{
    return Prepend(c, 2, [](const double* v) { return CQN_Matrix(1, 0, 0, 1, v[0], v[1]); });
}

bool Scale(Ctx& c, const Obj&)
{
    return Prepend(c, 2, [](const double* v) { return CQN_Matrix(v[0], 0, 0, v[1], 0, 0); });
}

bool Rotate(Ctx& c, const Obj&)
{
    return Prepend(c, 1, [](const double* v) {
        const double a = v[0] * kDegrees;
        return CQN_Matrix(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0);
    });
}

bool Concat(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopMatrixArray(c, array))
        return false;
    return SetCtm(c, MatrixOf(array) * State(c).ctm);
}

bool ConcatMatrix(Ctx& c, const Obj&)
{
    Obj m3, m2, m1;
    if (!PopMatrixArray(c, m3) || !PopMatrixArray(c, m2) || !PopMatrixArray(c, m1))
        return false;
    PostscriptMatrixToArray(MatrixOf(m1) * MatrixOf(m2), *m3.AsArray());
    Push(c, std::move(m3));
    return true;
}

bool Transform(Ctx& c, const Obj&)
{
    return TransformPoint(c, false, false);
}

bool DTransform(Ctx& c, const Obj&)
{
    return TransformPoint(c, false, true);
}

bool ITransform(Ctx& c, const Obj&)
{
    return TransformPoint(c, true, false);
}

bool IdTransform(Ctx& c, const Obj&)
{
    return TransformPoint(c, true, true);
}

bool InvertMatrix(Ctx& c, const Obj&)
{
    Obj m2, m1;
    if (!PopMatrixArray(c, m2) || !PopMatrixArray(c, m1))
        return false;
    CQN_Matrix inverse;
    if (!InvertPostscriptMatrix(MatrixOf(m1), inverse))
        return c.Fail(E::RangeCheck);
    PostscriptMatrixToArray(inverse, *m2.AsArray());
    Push(c, std::move(m2));
    return true;
}

// --- paths -------------------------------------------------------------------------------

bool NewPath(Ctx& c, const Obj&)
{
    ClearPath(c);
    return true;
}

bool MoveTo(Ctx& c, const Obj&)
{
    double x = 0, y = 0;
    if (!PopAnyReal(c, y) || !PopAnyReal(c, x))
        return false;
    State(c).MoveTo(x, y);
    return true;
}

bool RMoveTo(Ctx& c, const Obj&)
{
    double dx = 0, dy = 0;
    if (!PopAnyReal(c, dy) || !PopAnyReal(c, dx))
        return false;
    CQN_PostscriptVM_Object_GState& st = State(c);
    const CQN_Point p = st.CurrentPointUser();
    st.MoveTo(p.x + dx, p.y + dy);
    return true;
}

bool LineTo(Ctx& c, const Obj&)
{
    double x = 0, y = 0;
    if (!PopAnyReal(c, y) || !PopAnyReal(c, x))
        return false;
    State(c).LineTo(x, y);
    return true;
}

bool RLineTo(Ctx& c, const Obj&)
{
    double dx = 0, dy = 0;
    if (!PopAnyReal(c, dy) || !PopAnyReal(c, dx))
        return false;
    CQN_PostscriptVM_Object_GState& st = State(c);
    const CQN_Point p = st.CurrentPointUser();
    st.LineTo(p.x + dx, p.y + dy);
    return true;
}

bool CurveTo(Ctx& c, const Obj&)
{
    double v[6];
    for (int i = 5; i >= 0; --i)
        if (!PopAnyReal(c, v[i]))
            return false;
    State(c).CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool RCurveTo(Ctx& c, const Obj&)
{
    double v[6];
    for (int i = 5; i >= 0; --i)
        if (!PopAnyReal(c, v[i]))
            return false;
    State(c).RelativeCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool ClosePath(Ctx& c, const Obj&)
{
    State(c).ClosePath();
    return true;
}

bool Arc(Ctx& c, const Obj& self)
{
    const std::string& name = *self.NameText();
    if (name == "arcn")
        return ArcOperator(c, true);
    if (name == "arct")
        return TangentArc(c, false);
    if (name == "arcto")
        return TangentArc(c, true);
    return ArcOperator(c, false);
}

bool CurrentPoint(Ctx& c, const Obj&)
{
    const CQN_Point p = State(c).CurrentPointUser();
    return PushFinite(c, p.x) && PushFinite(c, p.y);
}

bool PathBbox(Ctx& c, const Obj&)
{
    // The user-space box that encloses the path's box in device space: under
    // a rotation it holds the device box's four corners, not only the points.
    CQN_PostscriptVM_Object_GState& st = State(c);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    // A moveto that ends a path of other subpaths only sets the current
    // point: charpath and show leave one after the text they set.
    const std::vector<PostscriptSubpath>& subpaths = st.Path().subpaths;
    std::size_t measured = subpaths.size();
    if (measured > 1 && subpaths.back().points.size() == 1)
        --measured;
    const auto include = [&](double x, double y) {
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    for (std::size_t i = 0; i < measured; ++i)
        for (const PostscriptPathPoint& p : subpaths[i].points)
            include(p.x, p.y);
    CQN_Matrix inverse;
    if (any && InvertPostscriptMatrix(st.ctm, inverse)) {
        const CQN_Point corners[] = {inverse.Apply({x0, y0}), inverse.Apply({x1, y0}),
                                     inverse.Apply({x0, y1}), inverse.Apply({x1, y1})};
        any = false;
        for (const CQN_Point& u : corners)
            include(u.x, u.y);
    }
    for (const double v : {x0, y0, x1, y1})
        if (!PushFinite(c, v))
            return false;
    return true;
}

namespace {

/// The winding number of the closed, flattened path around a device point:
/// each edge that crosses the point's rightward ray counts +1 going up and -1
/// going down. Curves are followed as short chords.
int WindingAt(const PostscriptPath& path, CQN_Point at)
{
    int winding = 0;
    const auto edge = [&](CQN_Point a, CQN_Point b) {
        if ((a.y <= at.y) == (b.y <= at.y))
            return;
        const double x = a.x + (at.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x > at.x)
            winding += b.y > a.y ? 1 : -1;
    };
    constexpr int kCurveSteps = 32;
    for (const PostscriptSubpath& sub : path.subpaths) {
        const std::vector<PostscriptPathPoint>& pts = sub.points;
        if (pts.empty())
            continue;
        CQN_Point last{pts[0].x, pts[0].y};
        for (std::size_t i = 1; i < pts.size();) {
            if (pts[i].isControl && i + 2 < pts.size()) {
                const CQN_Point p0 = last, p1{pts[i].x, pts[i].y}, p2{pts[i + 1].x, pts[i + 1].y},
                                p3{pts[i + 2].x, pts[i + 2].y};
                for (int k = 1; k <= kCurveSteps; ++k) {
                    const double t = static_cast<double>(k) / kCurveSteps, u = 1 - t;
                    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
                    const CQN_Point next{a * p0.x + b * p1.x + d * p2.x + e * p3.x,
                                         a * p0.y + b * p1.y + d * p2.y + e * p3.y};
                    edge(last, next);
                    last = next;
                }
                i += 3;
                continue;
            }
            const CQN_Point next{pts[i].x, pts[i].y};
            edge(last, next);
            last = next;
            ++i;
        }
        edge(last, {pts[0].x, pts[0].y}); // a fill closes every subpath
    }
    return winding;
}

} // namespace

bool InFill(Ctx& c, const Obj& self)
{
    Obj top;
    if (!Pop(c, top))
        return false;
    if (!top.IsNumber()) {
        // A user path to test against: not followed, so nothing is inside it.
        Push(c, Obj::Boolean(false));
        return true;
    }
    Obj x;
    if (!Pop(c, x))
        return false;
    CQN_PostscriptVM_Object_GState& st = State(c);
    const int winding = WindingAt(st.Path(), st.ctm.Apply({x.GetReal(), top.GetReal()}));
    const bool evenOdd = *self.NameText() == "ineofill";
    Push(c, Obj::Boolean(evenOdd ? (winding % 2) != 0 : winding != 0));
    return true;
}

// --- painting ----------------------------------------------------------------------------

bool ShowPage(Ctx& c, const Obj&)
{
    if (!c.firstPageOnly)
        return true;
    // No error code: the run ends as one that reached its end.
    c.running = false;
    return c.FailFatal(E::None);
}

namespace {

/// A fill closes every open subpath of what it fills.
void CloseForFill(Ctx& c)
{
    for (PostscriptSubpath& sub : State(c).MutablePath().subpaths)
        sub.closed = true;
}

} // namespace

namespace {

/// Runs a tiling pattern's PaintProc with the pattern on the stack, in a
/// state of its own whose matrix is the cell's; what the procedure leaves on
/// the stacks of operands and states ends with it. False when it failed.
bool RunPatternCell(Ctx& c, const Obj& pattern, const Obj& paintProc, const CQN_Matrix& cellMatrix)
{
    const std::size_t states = c.gstateStack.Size(), operands = c.operandStack.Size();
    c.gstateStack.Save();
    CQN_PostscriptVM_Object_GState& cell = State(c);
    cell.RemovePattern();
    cell.ctm = cellMatrix;
    ClearPath(c);
    ++c.tilingDepth;
    Push(c, pattern);
    const bool ran = ExecuteObject(c, paintProc);
    --c.tilingDepth;
    while (c.operandStack.Size() > operands)
        (void)c.operandStack.Pop();
    while (c.gstateStack.Size() > states && c.gstateStack.Restore()) {
    }
    return ran && !c.Fatal();
}

/// The colour a tiling pattern paints when its cells are not laid one by
/// one: an uncoloured pattern's own colour, else the first colour its
/// PaintProc paints with (black when it paints none). False when the
/// procedure failed.
bool TilingPatternColour(Ctx& c, const Obj& pattern, const Obj& paintProc, PostscriptRgb& colour)
{
    const PostscriptPatternRecord& record = *pattern.AsDict()->pattern;
    colour = State(c).fillColor;
    if (record.paintType == 2 || c.tilingDepth > 2)
        return true;
    // The procedure runs once with its paintings held back.
    std::optional<PostscriptRgb> first;
    const auto onSetColor = std::move(c.onSetColor);
    const auto onFillPath = std::move(c.onFillPath);
    const auto onStrokePath = std::move(c.onStrokePath);
    const auto onClipPath = std::move(c.onClipPath);
    const auto onImage = std::move(c.onImage);
    const auto onFillGradient = std::move(c.onFillGradient);
    const auto onShadingFill = std::move(c.onShadingFill);
    c.onSetColor = [&first](double r, double g, double b) {
        if (!first)
            first = PostscriptRgb{r, g, b};
    };
    c.onFillPath = c.onStrokePath = c.onClipPath = nullptr;
    c.onImage = nullptr;
    c.onFillGradient = c.onShadingFill = nullptr;
    const bool ran = RunPatternCell(c, pattern, paintProc, record.matrix);
    c.onSetColor = onSetColor;
    c.onFillPath = onFillPath;
    c.onStrokePath = onStrokePath;
    c.onClipPath = onClipPath;
    c.onImage = onImage;
    c.onFillGradient = onFillGradient;
    c.onShadingFill = onShadingFill;
    colour = first.value_or(PostscriptRgb{});
    return ran;
}

/// Fills the current path with a tiling pattern: the path clips, and the
/// pattern's cell is painted once for each step of its grid that meets the
/// path's bounds. Where the cells cannot be laid (no cell box, a step too
/// small, too many cells, a cell inside a cell) the path is filled with the
/// pattern's colour. False when the PaintProc failed.
bool PaintTilingFill(Ctx& c, const Obj& pattern, const Obj& paintProc)
{
    const PostscriptPatternRecord& record = *pattern.AsDict()->pattern;
    const PostscriptPath& path = State(c).Path();
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const PostscriptSubpath& sub : path.subpaths)
        for (const PostscriptPathPoint& p : sub.points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    if (!(x0 <= x1) || !(y0 <= y1))
        return true;
    CQN_Matrix inverse;
    TilingCells cells;
    bool laid =
        record.bbox.size() == 4 && c.tilingDepth == 0 && InvertPostscriptMatrix(record.matrix, inverse);
    if (laid) {
        // The path's bounds in pattern space.
        const CQN_Point corners[4] = {inverse.Apply({x0, y0}), inverse.Apply({x1, y0}),
                                      inverse.Apply({x1, y1}), inverse.Apply({x0, y1})};
        double u0 = corners[0].x, v0 = corners[0].y, u1 = u0, v1 = v0;
        for (const CQN_Point& p : corners) {
            u0 = std::min(u0, p.x), v0 = std::min(v0, p.y);
            u1 = std::max(u1, p.x), v1 = std::max(v1, p.y);
        }
        const double box[4] = {static_cast<double>(record.bbox[0]), static_cast<double>(record.bbox[1]),
                               static_cast<double>(record.bbox[2]), static_cast<double>(record.bbox[3])};
        laid = FindTilingCells(box, record.xStep, record.yStep, u0, v0, u1, v1, cells) &&
               cells.Count() <= kMaxTilingCellsPerFill;
    }
    if (!laid) {
        PostscriptRgb colour;
        if (!TilingPatternColour(c, pattern, paintProc, colour))
            return false;
        ReportColor(c, colour);
        if (c.onFillPath) {
            c.PreparePainting(State(c).MutablePath());
            c.onFillPath(State(c).MutablePath());
        }
        return true;
    }
    const std::size_t states = c.gstateStack.Size();
    c.gstateStack.Save();
    if (c.onClipPath) {
        c.PreparePainting(State(c).MutablePath());
        c.onClipPath(State(c).MutablePath());
    }
    const double xs = std::fabs(record.xStep), ys = std::fabs(record.yStep);
    const std::optional<PostscriptRgb> outerColour = c.cellColour;
    if (record.paintType == 2)
        c.cellColour = State(c).fillColor;
    bool ran = true;
    for (double row = cells.firstRow; row <= cells.lastRow && ran; ++row)
        for (double column = cells.firstColumn; column <= cells.lastColumn && ran; ++column) {
            // A cell whose box lies wholly outside the path's bounds shows
            // nothing of itself and is left out.
            const double bx0 = record.bbox[0] + column * xs, by0 = record.bbox[1] + row * ys,
                         bx1 = record.bbox[2] + column * xs, by1 = record.bbox[3] + row * ys;
            const CQN_Point quad[4] = {record.matrix.Apply({bx0, by0}), record.matrix.Apply({bx1, by0}),
                                       record.matrix.Apply({bx1, by1}), record.matrix.Apply({bx0, by1})};
            if (!QuadMeetsRectangle(quad, x0, y0, x1, y1))
                continue;
            ran = RunPatternCell(c, pattern, paintProc,
                                 CQN_Matrix(1, 0, 0, 1, column * xs, row * ys) * record.matrix);
        }
    c.cellColour = outerColour;
    while (c.gstateStack.Size() > states && c.gstateStack.Restore()) {
    }
    return ran;
}

/// Both fill rules paint the installed pattern; the receiver is told which
/// rule paints the path.
bool PaintFill(Ctx& c, bool evenOdd)
{
    CloseForFill(c);
    CQN_PostscriptVM_Object_GState& st = State(c);
    const CQN_PostscriptVM_Object_Dict* pattern = st.pattern.AsDict();
    const Obj* paintProc = pattern != nullptr && pattern->pattern && pattern->pattern->patternType == 1
                               ? pattern->Get(c.Intern("PaintProc"))
                               : nullptr;
    if (paintProc != nullptr && paintProc->IsProcedure()) {
        // The pattern and its procedure stay while the cells may change the state.
        const Obj installed = st.pattern, procedure = *paintProc;
        c.evenOddFill = evenOdd;
        const bool painted = PaintTilingFill(c, installed, procedure);
        ClearPath(c);
        return painted;
    }
    if (pattern != nullptr && pattern->pattern) {
        auto gradient = std::make_unique<CQN_PostscriptParser_Gradient>();
        (void)FillFromPattern(*gradient, *pattern->pattern, c);
        if (c.onFillGradient)
            c.onFillGradient(std::move(gradient));
    } else {
        ReportColor(c, st.fillColor);
    }
    if (c.onFillPath) {
        c.PreparePainting(State(c).MutablePath());
        c.evenOddFill = evenOdd;
        c.onFillPath(State(c).MutablePath());
    }
    ClearPath(c);
    return true;
}

} // namespace

bool Fill(Ctx& c, const Obj&)
{
    return PaintFill(c, false);
}

bool EoFill(Ctx& c, const Obj&)
{
    return PaintFill(c, true);
}

bool Stroke(Ctx& c, const Obj&)
{
    // A design's line has one colour: under a pattern it is the colour the
    // pattern starts with, never the colour set before the pattern.
    CQN_PostscriptVM_Object_GState& st = State(c);
    const CQN_PostscriptVM_Object_Dict* pattern = st.pattern.AsDict();
    if (pattern != nullptr && pattern->pattern) {
        PostscriptRgb colour = st.strokeColor;
        const Obj* paintProc =
            pattern->pattern->patternType == 1 ? pattern->Get(c.Intern("PaintProc")) : nullptr;
        if (paintProc != nullptr && paintProc->IsProcedure()) {
            // The pattern and its procedure stay while the cell may change the state.
            const Obj installed = st.pattern, procedure = *paintProc;
            if (!TilingPatternColour(c, installed, procedure, colour)) {
                ClearPath(c);
                return false;
            }
        } else {
            CQN_PostscriptParser_Gradient gradient;
            (void)FillFromPattern(gradient, *pattern->pattern, c);
            if (!gradient.stops.empty()) {
                const CQN_Color& first = gradient.stops.front().color;
                colour = {first.red, first.green, first.blue};
            }
        }
        ReportColor(c, colour);
    } else {
        ReportColor(c, st.strokeColor);
    }
    if (c.onStrokePath) {
        c.PreparePainting(State(c).MutablePath());
        c.onStrokePath(State(c).MutablePath());
    }
    ClearPath(c);
    return true;
}

PostscriptPen CurrentPen(Ctx& c)
{
    // The width under the current matrix (by the mean of its two axes), the
    // caps, joins and miter limit in force.
    const CQN_PostscriptVM_Object_GState& st = State(c);
    PostscriptPen pen;
    pen.width = std::fabs(st.lineWidth) * std::sqrt(std::fabs(st.ctm.Determinant()));
    if (!(pen.width > 0) || !std::isfinite(pen.width))
        pen.width = 0.5; // the thinnest line, as a stroke draws it
    pen.cap = st.lineCap;
    pen.join = st.lineJoin;
    pen.miterLimit = st.miterLimit;
    return pen;
}

bool StrokePath(Ctx& c, const Obj&)
{
    // The path becomes the outline of the area a stroke of it would paint,
    // with the pen a stroke takes.
    CQN_PostscriptVM_Object_GState& st = State(c);
    std::vector<PostscriptSubpath> outline = PostscriptStrokeOutline(st.Path(), CurrentPen(c));
    PostscriptPath& path = st.MutablePath();
    path.Clear(c.NextPathId());
    st.currentPoint.reset();
    for (PostscriptSubpath& sub : outline) {
        path.MoveTo(sub.points.front().x, sub.points.front().y);
        path.charge.Add(static_cast<std::int64_t>(sub.points.size() * sizeof(PostscriptPathPoint)));
        path.subpaths.back() = std::move(sub);
        st.subpathStart = {path.subpaths.back().points.front().x, path.subpaths.back().points.front().y};
        st.currentPoint = st.subpathStart;
    }
    return true;
}

bool Clip(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState& st = State(c);
    if (c.onClipPath)
        c.PreparePainting(st.MutablePath());
    // The new clip lies within the old one and within the path's points; a
    // subpath that is not finite clips nothing, as it paints nothing.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const PostscriptSubpath& sub : st.Path().subpaths) {
        if (std::any_of(sub.points.begin(), sub.points.end(), [](const PostscriptPathPoint& p) {
                return !std::isfinite(p.x) || !std::isfinite(p.y);
            }))
            continue;
        for (const PostscriptPathPoint& p : sub.points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    const std::array<double, 4> box = st.clipBox.value_or(PageBox(c));
    st.clipBox = {std::max(box[0], x0), std::max(box[1], y0), std::min(box[2], x1), std::min(box[3], y1)};
    if (c.onClipPath)
        c.onClipPath(st.MutablePath());
    ClearPath(c);
    return true;
}

bool ClipPath(Ctx& c, const Obj&)
{
    ClearPath(c);
    CQN_PostscriptVM_Object_GState& st = State(c);
    const std::array<double, 4> box = st.clipBox.value_or(PageBox(c));
    // A clip to nothing leaves no path.
    if (box[0] > box[2] || box[1] > box[3])
        return true;
    // The box's outline, already in device space.
    PostscriptPath& path = st.MutablePath();
    path.MoveTo(box[0], box[1]);
    PostscriptSubpath& sub = *path.Current();
    sub.AddPoint(box[2], box[1]);
    sub.AddPoint(box[2], box[3]);
    sub.AddPoint(box[0], box[3]);
    sub.AddPoint(box[0], box[1]);
    sub.closed = true;
    st.subpathStart = {box[0], box[1]};
    st.currentPoint = st.subpathStart;
    return true;
}

bool InitClip(Ctx& c, const Obj&)
{
    State(c).clipBox.reset();
    return true;
}

namespace {

/// The numbers of an encoded number string: a header of 149, the
/// representation and a count, then the numbers as 32-bit or 16-bit fixed
/// point or as 32-bit reals, high byte first for a representation below 128.
/// The failure: TypeCheck for a string that is no such encoding, RangeCheck
/// for one shorter than its count.
std::optional<PostscriptError> DecodeNumberString(std::string_view s, std::vector<double>& out)
{
    if (s.size() < 4 || static_cast<std::uint8_t>(s[0]) != 149)
        return E::TypeCheck;
    const int representation = static_cast<std::uint8_t>(s[1]);
    const bool lowFirst = representation >= 128;
    const int kind = representation & 127;
    const auto bytes = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t b = static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
            v |= lowFirst ? b << (8 * i) : b << (8 * (n - 1 - i));
        }
        return v;
    };
    const std::size_t width = kind < 32 ? 4 : kind < 48 ? 2 : kind < 50 ? 4 : 0;
    const std::size_t count = bytes(2, 2);
    if (width == 0)
        return E::TypeCheck;
    if (s.size() < 4 + count * width)
        return E::RangeCheck;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + i * width;
        double v = 0;
        if (width == 2) {
            v = std::ldexp(static_cast<std::int16_t>(bytes(at, 2)), -(kind - 32));
        } else if (kind < 32) {
            v = std::ldexp(static_cast<std::int32_t>(bytes(at, 4)), -kind);
        } else {
            const std::uint32_t bits = bytes(at, 4);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            v = f;
        }
        if (!std::isfinite(v))
            return E::RangeCheck;
        out.push_back(v);
    }
    return std::nullopt;
}

/// The rectangles of rectfill, rectstroke and rectclip, four numbers each:
/// x y width height, an array of numbers or an encoded number string.
bool PopRectangles(Ctx& c, std::vector<double>& out)
{
    Obj top;
    if (!Pop(c, top))
        return false;
    if (top.IsNumber()) {
        out.assign(4, 0.0);
        out[3] = top.GetReal();
        for (int i = 2; i >= 0; --i)
            if (!PopReal(c, out[static_cast<std::size_t>(i)]))
                return false;
        return true;
    }
    if (const CQN_PostscriptVM_Object_Array* array = top.AsArray()) {
        for (std::size_t i = 0; i < array->Size(); ++i) {
            if (!array->At(i).IsNumber())
                return c.Fail(E::TypeCheck);
            out.push_back(array->At(i).GetReal());
        }
    } else if (const CQN_PostscriptVM_Object_String* string = top.AsString()) {
        if (const std::optional<PostscriptError> failure = DecodeNumberString(string->Bytes(), out))
            return c.Fail(*failure);
    } else {
        return c.Fail(E::TypeCheck);
    }
    return out.size() % 4 == 0 || c.Fail(E::TypeCheck);
}

/// Replaces the current path by the rectangles, each a closed subpath.
void RectanglePath(Ctx& c, const std::vector<double>& r)
{
    ClearPath(c);
    CQN_PostscriptVM_Object_GState& st = State(c);
    for (std::size_t i = 0; i + 3 < r.size(); i += 4) {
        const double x = r[i], y = r[i + 1], w = r[i + 2], h = r[i + 3];
        st.MoveTo(x, y);
        st.LineTo(x + w, y);
        st.LineTo(x + w, y + h);
        st.LineTo(x, y + h);
        st.ClosePath();
    }
}

/// Paints the rectangles and leaves the current path as it was.
bool PaintRectangles(Ctx& c, const std::vector<double>& r, bool (*paint)(Ctx&, const Obj&), const Obj& op)
{
    c.gstateStack.Save();
    RectanglePath(c, r);
    const bool ok = paint(c, op);
    (void)c.gstateStack.Restore();
    return ok;
}

} // namespace

bool RectFill(Ctx& c, const Obj& op)
{
    std::vector<double> r;
    return PopRectangles(c, r) && PaintRectangles(c, r, Fill, op);
}

bool RectStroke(Ctx& c, const Obj& op)
{
    // A matrix after the rectangles shapes the pen only: the rectangles are
    // laid out under the current matrix, and the stroke is drawn with the
    // matrix put before it, as concat would.
    std::optional<CQN_Matrix> pen;
    if (const Obj* top = c.operandStack.PeekFromTop(0); top != nullptr && c.operandStack.Size() >= 2 &&
                                                        top->AsArray() != nullptr &&
                                                        top->AsArray()->Size() == 6) {
        Obj matrix;
        (void)Pop(c, matrix);
        pen = MatrixOf(matrix);
    }
    std::vector<double> r;
    if (!PopRectangles(c, r))
        return false;
    if (!pen)
        return PaintRectangles(c, r, Stroke, op);
    c.gstateStack.Save();
    RectanglePath(c, r);
    const bool ok = SetCtm(c, *pen * State(c).ctm) && Stroke(c, op);
    (void)c.gstateStack.Restore();
    return ok;
}

bool RectClip(Ctx& c, const Obj& op)
{
    std::vector<double> r;
    if (!PopRectangles(c, r))
        return false;
    RectanglePath(c, r);
    return Clip(c, op);
}

// --- images, patterns and shadings -------------------------------------------------------

bool Image(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (!top->Is(T::Dict))
        return ReadImageOperands(PostscriptImageOperands::Gray, c);
    Obj dict;
    (void)Pop(c, dict);
    CQN_PostscriptParser_Image image;
    (void)ReadImageDictionary(image, *dict.AsDict(), c);
    return !c.Fatal();
}

bool ColorImage(Ctx& c, const Obj&)
{
    return ReadImageOperands(PostscriptImageOperands::Color, c);
}

bool ImageMask(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (!top->Is(T::Dict))
        return ReadImageOperands(PostscriptImageOperands::Mask, c);
    Obj dict;
    (void)Pop(c, dict);
    return ReadImageMaskDictionary(*dict.AsDict(), c);
}

bool MakePattern(Ctx& c, const Obj&)
{
    Obj matrix, dict;
    if (!PopMatrixArray(c, matrix) || !PopType(c, T::Dict, dict))
        return false;
    Obj pattern = c.MakeDict({}, PostscriptDictKind::Pattern);
    PostscriptPatternRecord& record = *pattern.AsDict()->pattern;
    record.matrix = MatrixOf(matrix) * State(c).ctm;
    (void)ReadPattern(record, *dict.AsDict(), c);
    // The pattern is a copy of the dictionary: its PaintProc, and whatever
    // the procedure looks up in the pattern it is given, stay at hand.
    CQN_PostscriptVM_Object_Dict& copy = *pattern.AsDict();
    for (const auto& [key, entry] : dict.AsDict()->entries)
        copy.Put(key, entry.key, entry.value);
    Push(c, std::move(pattern));
    return true;
}

bool SetPattern(Ctx& c, const Obj&)
{
    Obj pattern;
    if (!Pop(c, pattern))
        return false;
    if (const CQN_PostscriptVM_Object_Dict* d = pattern.AsDict(); d != nullptr && d->pattern)
        State(c).SetPattern(pattern);
    return true;
}

bool ShFill(Ctx& c, const Obj&)
{
    Obj dict;
    if (!PopType(c, T::Dict, dict))
        return false;
    PostscriptPatternRecord pattern;
    pattern.matrix = State(c).ctm;
    pattern.patternType = 2;
    pattern.shading = std::make_unique<PostscriptShadingRecord>();
    (void)ReadShading(*pattern.shading, *dict.AsDict(), c);
    if (c.onShadingFill) {
        auto gradient = std::make_unique<CQN_PostscriptParser_Gradient>();
        (void)FillFromPattern(*gradient, pattern, c);
        c.onShadingFill(std::move(gradient));
    }
    return true;
}

// --- font caches ------------------------------------------------------------------------

bool CacheStatus(Ctx& c, const Obj&)
{
    for (const std::int32_t v : {1000, 10000, 1101, 11001, 1202, 12002})
        Push(c, Obj::Int(v));
    Push(c, Obj::Int(c.cacheLimit));
    return true;
}

bool SetCacheLimit(Ctx& c, const Obj&)
{
    Obj n;
    if (!Pop(c, n))
        return false;
    c.cacheLimit = n.GetInt();
    return true;
}

bool FontMatrixKludge(Ctx& c, const Obj&)
{
    Push(c, c.MakeArray({Obj::Real(0.001), Obj::Real(0), Obj::Real(0), Obj::Real(0.001), Obj::Real(0),
                         Obj::Real(0)}));
    return true;
}

// --- Illustrator -------------------------------------------------------------------------

bool AiLayerBegin(Ctx& c, const Obj&)
{
    return Drop(c, 9);
}

bool AiLayerName(Ctx& c, const Obj&)
{
    Obj name;
    return PopType(c, T::String, name);
}

bool AiDropOne(Ctx& c, const Obj&)
{
    return Drop(c, 1);
}

bool AiImage(Ctx& c, const Obj&)
{
    if (!Drop(c, 12))
        return false;
    Obj matrix;
    return PopType(c, T::Array, matrix);
}

bool AiCurveInsert(Ctx& c, const Obj& self)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!PopAnyReal(c, y2) || !PopAnyReal(c, x2) || !PopAnyReal(c, y1) || !PopAnyReal(c, x1))
        return false;
    const std::string& name = *self.NameText();
    if (name == "y" || name == "Y")
        State(c).CurveToEndControl(x1, y1, x2,
                                   y2); // control point, then the end, which is also the second control
    else
        State(c).CurveToFromCurrentPoint(x1, y1, x2, y2);
    return true;
}

bool AiCompoundPathGroup(Ctx& c, const Obj&)
{
    State(c).MutablePath().compoundCount = 1;
    return true;
}

bool AiCompoundPathUngroup(Ctx& c, const Obj&)
{
    State(c).MutablePath().compoundCount = 0;
    return true;
}

bool AiPaintClosePathNoFillNoStroke(Ctx& c, const Obj&)
{
    State(c).ClosePath();
    ClearPath(c);
    return true;
}

bool AiPaintClosePathFill(Ctx& c, const Obj& self)
{
    State(c).ClosePath();
    return Fill(c, self);
}

bool AiPaintClosePathStroke(Ctx& c, const Obj& self)
{
    State(c).ClosePath();
    return Stroke(c, self);
}

bool AiPaintFillStroke(Ctx& c, const Obj&)
{
    // Both callbacks see the same path; it is emptied after the stroke. The
    // fill closes the open subpaths, as fill does; the stroke leaves them open.
    ReportColor(c, State(c).fillColor);
    if (c.onFillPath) {
        PostscriptPath& path = State(c).MutablePath();
        c.PreparePainting(path);
        std::vector<bool> wasOpen;
        wasOpen.reserve(path.subpaths.size());
        for (PostscriptSubpath& sub : path.subpaths) {
            wasOpen.push_back(!sub.closed);
            sub.closed = true;
        }
        c.evenOddFill = false;
        c.onFillPath(path);
        PostscriptPath& after = State(c).MutablePath();
        for (std::size_t i = 0; i < after.subpaths.size() && i < wasOpen.size(); ++i)
            if (wasOpen[i])
                after.subpaths[i].closed = false;
    }
    ReportColor(c, State(c).strokeColor);
    if (c.onStrokePath) {
        c.PreparePainting(State(c).MutablePath());
        c.onStrokePath(State(c).MutablePath());
    }
    ClearPath(c);
    return true;
}

bool AiPaintClosePathFillStroke(Ctx& c, const Obj& self)
{
    State(c).ClosePath();
    return AiPaintFillStroke(c, self);
}

namespace {

/// The fill colour for the lower-case name, the stroke colour for the upper-case one.
PostscriptRgb* AiTarget(Ctx& c, const Obj& self, const char* fillName, const char* strokeName)
{
    const std::string& name = *self.NameText();
    if (name == fillName)
        return &State(c).fillColor;
    if (name == strokeName)
        return &State(c).strokeColor;
    return nullptr;
}

} // namespace

bool AiSetCmykColor(Ctx& c, const Obj& self)
{
    double v[4];
    if (!PopColorNumbers(c, v, 4))
        return false;
    const std::string& name = *self.NameText();
    if (name == "k" || name == "K")
        State(c).SetCmykColor(v[0], v[1], v[2], v[3], name == "k");
    return true;
}

bool AiSetGray(Ctx& c, const Obj& self)
{
    double g = 0;
    if (!PopReal(c, g))
        return false;
    if (PostscriptRgb* target = AiTarget(c, self, "g", "G")) {
        State(c).RemovePattern();
        *target = {g, g, g};
    }
    return true;
}

bool AiSetRgbColor(Ctx& c, const Obj& self)
{
    double v[3];
    if (!PopColorNumbers(c, v, 3))
        return false;
    if (PostscriptRgb* target = AiTarget(c, self, "Xa", "XA")) {
        State(c).RemovePattern();
        *target = {v[0], v[1], v[2]};
    }
    return true;
}

} // namespace psops
