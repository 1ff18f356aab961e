// The graphics state: path construction in device space and the colour state.

#include "formats/postscript/PostscriptContext.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace {

using Obj = CQN_PostscriptVM_Object;

// Inverts the formula in SetCmykColor. The shared grey part of the three inks becomes k, and each
// ink is what remains, scaled by 1 - k. For example (0.5, 0.25, 0.25) has inks 0.5, 0.75, 0.75, so
// k is 0.5 and the result is (0, 0.5, 0.5, 0.5); SetCmykColor turns that back into the same RGB.
void RgbToCmyk(const PostscriptRgb& c, double out[4])
{
    // Black is settled first because its k is 1, and the divisions by 1 - k below would be 0 / 0.
    if (c.r == 0 && c.g == 0 && c.b == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = 1;
        return;
    }
    if (c.r == 1 && c.g == 1 && c.b == 1) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const double cc = 1 - c.r, mm = 1 - c.g, yy = 1 - c.b;
    const double k = std::min({cc, mm, yy});
    out[0] = (cc - k) / (1 - k);
    out[1] = (mm - k) / (1 - k);
    out[2] = (yy - k) / (1 - k);
    out[3] = k;
}

// Looks the name up in a short list, and an unknown or empty name counts as one value. The entry
// for DeviceN is the fallback for a space whose second element is no array; otherwise
// GetColorComponentCount counts the colourants itself.
int ColorSpaceValueCount(std::string_view name)
{
    static constexpr std::pair<std::string_view, int> kCounts[] = {
        {"DeviceGray", 1}, {"DeviceRGB", 3},   {"DeviceCMYK", 4},   {"CIEBasedABC", 3},
        {"CIEBasedA", 1},  {"Pattern", 1},     {"Indexed", 3},      {"Separation", 1},
        {"CIEBasedDEF", 3}, {"CIEBasedDEFG", 4}, {"DeviceN", 3},
    };
    for (const auto& [space, count] : kCounts)
        if (name == space)
            return count;
    return 1;
}

} // namespace

// The path is made here so that path_ is never null: Duplicate and MutablePath dereference it
// without a check.
CQN_PostscriptVM_Object_GState::CQN_PostscriptVM_Object_GState() : path_(std::make_shared<PostscriptPath>()) {}

std::shared_ptr<CQN_PostscriptVM_Object_GState> CQN_PostscriptVM_Object_GState::Copy() const
{
    auto copy = std::make_shared<CQN_PostscriptVM_Object_GState>();
    Duplicate(*copy);
    return copy;
}

// Overwrites the target with this state. The cached inverse matrix is not copied: the target's
// cache stays keyed by the matrix it was computed from, so CurrentPointUser notices when the new
// ctm differs.
void CQN_PostscriptVM_Object_GState::Duplicate(CQN_PostscriptVM_Object_GState& target) const
{
    // Without this test, a state duplicated onto itself while in a compound path would reach the
    // last branch and lose its compoundCount.
    if (&target == this)
        return;
    target.ctm = ctm;
    target.currentPoint = currentPoint;
    target.subpathStart = subpathStart;
    target.lineWidth = lineWidth;
    target.strokeColor = strokeColor;
    target.fillColor = fillColor;
    target.lineCap = lineCap;
    target.lineJoin = lineJoin;
    target.miterLimit = miterLimit;
    target.strokeAdjust = strokeAdjust;
    target.flatness = flatness;
    target.colorSpace = colorSpace;
    target.colorValues = colorValues;
    target.pattern = pattern;
    target.font = font;
    target.clipBox = clipBox;
    target.clipGroup = clipGroup;
    target.clipFolder = clipFolder;
    target.targetGroup = targetGroup;
    target.context = context;
    // The target carries its own charge for the state and its colour space values. Without a
    // context there is no memory to charge, and the target's earlier charge stays in place.
    if (context != nullptr)
        target.charge = PostscriptCharge(context->memory, static_cast<std::int64_t>(sizeof(*this)) +
                                                              static_cast<std::int64_t>(colorSpace.size()) *
                                                                  kPostscriptValueBytes);
    // The path is shared until one of the two states writes to it; a copy
    // does not take part in a compound path.
    if (path_->compoundCount == 0) {
        // No points are copied here; the clone is put off until MutablePath finds more than one
        // owner.
        target.path_ = path_;
    } else {
        // A compound path is cloned at once, since clearing compoundCount on a shared path would
        // also clear it for this state.
        target.path_ = std::make_shared<PostscriptPath>(*path_);
        target.path_->compoundCount = 0;
    }
}

// The gate for writing to the path: it clones a shared path first, so that a change does not show
// in the other states holding it. Take the reference anew for each change; after a Duplicate, a
// reference kept from before could still point to the path the other state now holds.
PostscriptPath& CQN_PostscriptVM_Object_GState::MutablePath()
{
    if (path_.use_count() > 1) {
        // Read before path_ is replaced and put back afterwards, because this state goes on with
        // its compound path, unlike the target of Duplicate.
        const std::int32_t compound = path_->compoundCount;
        path_ = std::make_shared<PostscriptPath>(*path_);
        path_->compoundCount = compound;
    }
    // Each change of a path adds at most one curve: charged before it is made.
    if (context != nullptr) {
        // The charge needs a memory to count against before anything is added. The amount is the
        // three points of a curve even when the caller adds a single point, so it is an upper
        // estimate for lines.
        path_->charge.AttachIfNone(context->memory);
        path_->charge.Add(3 * static_cast<std::int64_t>(sizeof(PostscriptPathPoint)));
    }
    return *path_;
}

// Puts the matrix, current point, line settings and colours back to their defaults. The path, the
// clip and the font are left as they are.
void CQN_PostscriptVM_Object_GState::Reset()
{
    ctm = CQN_Matrix();
    currentPoint.reset();
    subpathStart = {0, 0};
    lineWidth = 1.0;
    // The colours are reset before the colour space, because SetColorSpaceByName copies the
    // components of strokeColor into the space. Without a context the old space stays, as names
    // are made by the context.
    strokeColor = fillColor = {};
    lineCap = lineJoin = 0;
    miterLimit = 10.0;
    strokeAdjust = false;
    flatness = 1.0;
    if (context != nullptr)
        SetColorSpaceByName("DeviceGray", *context);
}

// Maps the device-space current point back through the inverse of ctm. With no current point it
// maps the device origin, so callers that must tell the two apart have to test currentPoint
// themselves.
CQN_Point CQN_PostscriptVM_Object_GState::CurrentPointUser() const
{
    const CQN_Point device = currentPoint.value_or(CQN_Point{0, 0});
    // The inverse is a function of the matrix's bits: the same bits need no
    // new one. Compared word by word, in line: a relative line asks for
    // every step.
    const auto sameBits = [](const CQN_Matrix& a, const CQN_Matrix& b) {
        // Comparing bits rather than values lets a matrix holding NaN match itself, where == would
        // force a new inversion on each call.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (std::bit_cast<std::uint64_t>(a.m[i][j]) != std::bit_cast<std::uint64_t>(b.m[i][j]))
                    return false;
        return true;
    };
    if (!inverseKnown_ || !sameBits(ctm, inverseOf_)) {
        // A failed inversion is remembered too, so a singular matrix is not tried again until ctm
        // changes.
        inverseOk_ = InvertPostscriptMatrix(ctm, inverse_);
        inverseOf_ = ctm;
        inverseKnown_ = true;
    }
    // A singular matrix has no user space to go back to, so the device coordinates are returned
    // unchanged.
    if (!inverseOk_)
        return device;
    return inverse_.Apply(device);
}

// Gives the subpath that the next segment extends, or null when the path has none. The drawing
// methods then add nothing, though they have already moved currentPoint.
PostscriptSubpath* CQN_PostscriptVM_Object_GState::OpenSubpath()
{
    PostscriptPath& path = MutablePath();
    PostscriptSubpath* sub = path.Current();
    // A segment after closepath begins a new subpath at the closed one's
    // start, so the closed shape keeps its outline.
    if (sub != nullptr && sub->closed) {
        // This is the path's own MoveTo, which takes device coordinates. subpathStart is already
        // in device space and must not pass through ctm a second time.
        path.MoveTo(subpathStart.x, subpathStart.y);
        sub = path.Current();
    }
    return sub;
}

// Points are transformed by ctm as they arrive and stored in device space, so a later change of
// ctm does not move what is already in the path.
void CQN_PostscriptVM_Object_GState::MoveTo(double x, double y)
{
    const CQN_Point p = ToDevice(x, y);
    currentPoint = p;
    subpathStart = p;
    PostscriptPath& path = MutablePath();
    // A moveto right after a moveto moves the point it left: a subpath of
    // one point paints nothing and would only widen what is drawn.
    PostscriptSubpath* sub = path.Current();
    // For example, movetos to (10, 10) and then (20, 20) leave a single subpath starting at (20,
    // 20). A closed subpath is finished and is not reused.
    if (sub != nullptr && !sub->closed && sub->points.size() == 1) {
        sub->points.front().x = p.x;
        sub->points.front().y = p.y;
        return;
    }
    path.MoveTo(p.x, p.y);
}

void CQN_PostscriptVM_Object_GState::LineTo(double x, double y)
{
    const CQN_Point p = ToDevice(x, y);
    currentPoint = p;
    if (PostscriptSubpath* sub = OpenSubpath())
        sub->AddPoint(p.x, p.y);
}

void CQN_PostscriptVM_Object_GState::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const CQN_Point a = ToDevice(x1, y1), b = ToDevice(x2, y2), c = ToDevice(x3, y3);
    currentPoint = c;
    if (PostscriptSubpath* sub = OpenSubpath())
        sub->AddCurve(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Builds a curve whose first control point is the point it starts from, so the caller gives just
// the second control point and the end.
void CQN_PostscriptVM_Object_GState::CurveToFromCurrentPoint(double x2, double y2, double x3, double y3)
{
    const CQN_Point b = ToDevice(x2, y2), c = ToDevice(x3, y3);
    currentPoint = c;
    if (PostscriptSubpath* sub = OpenSubpath()) {
        // The start is read from the subpath and not from currentPoint, which already holds the
        // new end. It is read after OpenSubpath, so after a closepath it is the start of the
        // reopened subpath.
        const CQN_Point a = sub->points.empty() ? b : CQN_Point{sub->points.back().x, sub->points.back().y};
        sub->AddCurve(a.x, a.y, b.x, b.y, c.x, c.y);
    }
}

// Builds a curve whose second control point coincides with its end, which is why c is passed
// twice.
void CQN_PostscriptVM_Object_GState::CurveToEndControl(double x1, double y1, double x3, double y3)
{
    const CQN_Point a = ToDevice(x1, y1), c = ToDevice(x3, y3);
    currentPoint = c;
    if (PostscriptSubpath* sub = OpenSubpath())
        sub->AddCurve(a.x, a.y, c.x, c.y, c.x, c.y);
}

void CQN_PostscriptVM_Object_GState::RelativeCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3,
                                                     double dy3)
{
    // The start is saved before currentPoint moves, since the three offsets are measured from this
    // one point and not from each other. With a start of (100, 100) and device offsets (10, 0),
    // (20, 0) and (30, 0), the curve's points are 110, 120 and 130 in x.
    const CQN_Point o = currentPoint.value_or(CQN_Point{0, 0});
    const CQN_Point d1 = ToDeviceDistance(dx1, dy1), d2 = ToDeviceDistance(dx2, dy2), d3 = ToDeviceDistance(dx3, dy3);
    currentPoint = CQN_Point{o.x + d3.x, o.y + d3.y};
    if (PostscriptSubpath* sub = OpenSubpath())
        sub->AddCurve(o.x + d1.x, o.y + d1.y, o.x + d2.x, o.y + d2.y, o.x + d3.x, o.y + d3.y);
}

void CQN_PostscriptVM_Object_GState::ClosePath()
{
    PostscriptSubpath* sub = MutablePath().Current();
    // Closing an already closed subpath changes nothing, so a repeated closepath adds no second
    // closing point.
    if (sub == nullptr || sub->closed)
        return;
    // The closing edge is stored as a real point at the start, in addition to the closed flag that
    // makes OpenSubpath begin a new subpath.
    sub->AddPoint(subpathStart.x, subpathStart.y);
    sub->closed = true;
    // Closing returns the current point to the start of the subpath.
    currentPoint = subpathStart;
}

// --- colour ------------------------------------------------------------------------------

void CQN_PostscriptVM_Object_GState::SetColorSpaceByName(const std::string& name, CQN_PostscriptVM_Context& ctx)
{
    // The space is rebuilt as an array would give it: its name first, then its parameters or, for
    // a plain space, the components of the present stroke colour. strokeColor and fillColor
    // themselves do not change. Clearing colorValues drops tints or an index that belonged to the
    // former space.
    colorSpace.clear();
    colorValues.clear();
    colorSpace.push_back(ctx.NameObject(name));
    const PostscriptRgb& c = strokeColor;
    if (name == "DeviceGray" || name == "CIEBasedA") {
        // The red component serves as the grey level; SetColorFromComponents stores a grey as
        // three equal components, so any of them would do for such a colour.
        colorSpace.push_back(Obj::Real(c.r));
    } else if (name == "DeviceRGB" || name == "CIEBasedABC") {
        colorSpace.push_back(Obj::Real(c.r));
        colorSpace.push_back(Obj::Real(c.g));
        colorSpace.push_back(Obj::Real(c.b));
    } else if (name == "DeviceCMYK") {
        double cmyk[4];
        RgbToCmyk(c, cmyk);
        for (const double v : cmyk)
            colorSpace.push_back(Obj::Real(v));
    } else if (name == "Indexed") {
        // The values fill the positions that PostscriptIndexedColour reads: the base space, the
        // highest index and the lookup.
        colorSpace.push_back(Obj::Int(0));
        colorSpace.push_back(Obj::Int(255));
        colorSpace.push_back(Obj::Int(0));
    } else if (name == "Separation" || name == "DeviceN") {
        // The order is that of PostscriptSpotColour: colourant names, alternate space, tint
        // transform. The number in the last place is no procedure, so that function gives no
        // colour for a space set by name alone.
        colorSpace.push_back(ctx.NameObject(""));
        colorSpace.push_back(ctx.NameObject("DeviceGray"));
        colorSpace.push_back(Obj::Real(0.0));
    } else if (name == "CIEBasedDEF" || name == "CIEBasedDEFG") {
        for (int i = 0; i < (name == "CIEBasedDEF" ? 3 : 4); ++i)
            colorSpace.push_back(Obj::Real(c.r));
    }
}

void CQN_PostscriptVM_Object_GState::SetColorSpaceFromArray(const CQN_PostscriptVM_Object_Array& array)
{
    // An empty array has no name to head the space, so the former space is kept.
    if (array.Size() == 0)
        return;
    PostscriptObjects elements;
    for (std::size_t i = 0; i < array.Size(); ++i)
        elements.push_back(array.At(i));
    colorSpace = std::move(elements);
    // With no values stored, GetColorComponents reports the initial colour of an Indexed or spot
    // space until new values arrive. The stroke and fill colours are not touched here.
    colorValues.clear();
}

std::string CQN_PostscriptVM_Object_GState::GetColorSpaceName() const
{
    return colorSpace.empty() ? std::string() : colorSpace.front().GetText();
}

int CQN_PostscriptVM_Object_GState::GetColorComponentCount() const
{
    const std::string name = GetColorSpaceName();
    // A DeviceN space takes one tint for each colourant it names.
    if (name == "DeviceN" && colorSpace.size() >= 2 && colorSpace[1].AsArray() != nullptr)
        return static_cast<int>(std::clamp<std::size_t>(colorSpace[1].AsArray()->Size(), 1, 32));
    // Spaces other than a DeviceN with a names array have a fixed count. The clamp above gives a
    // DeviceN with an empty names array one component and one with 40 names 32.
    return name == "DeviceGray" ? 1 : ColorSpaceValueCount(name);
}

PostscriptObjects CQN_PostscriptVM_Object_GState::GetColorComponents() const
{
    const std::string name = GetColorSpaceName();
    // An Indexed colour is its one index, a spot colour its tints, as
    // setcolor took them; a space just set gives its initial colour.
    if (name == "Indexed")
        return {Obj::Int(colorValues.empty() ? 0 : static_cast<std::int32_t>(colorValues.front()))};
    if (name == "Separation" || name == "DeviceN") {
        const std::size_t count = static_cast<std::size_t>(GetColorComponentCount());
        PostscriptObjects tints;
        // Stored values count only when there is exactly one for each colourant. Otherwise each
        // tint is 1.0, so a DeviceN of two names with nothing stored yields 1.0 and 1.0.
        for (std::size_t i = 0; i < count; ++i)
            tints.push_back(Obj::Real(colorValues.size() == count ? colorValues[i] : 1.0));
        return tints;
    }
    // Sized before the branches run; a space that none of them handles returns this many
    // default-made objects.
    PostscriptObjects out(static_cast<std::size_t>(GetColorComponentCount()));
    const PostscriptRgb& c = strokeColor;
    if ((name == "DeviceGray" || name == "CIEBasedA") && !out.empty()) {
        out[0] = Obj::Real(c.r);
    } else if ((name == "DeviceRGB" || name == "CIEBasedABC") && out.size() >= 3) {
        out[0] = Obj::Real(c.r);
        out[1] = Obj::Real(c.g);
        out[2] = Obj::Real(c.b);
    } else if (name == "DeviceCMYK" && out.size() >= 4) {
        // The inks are derived anew from RGB, so they need not be those that were set. Inks (0.5,
        // 0.5, 0.5, 0) become RGB 0.5 grey and are reported as (0, 0, 0, 0.5).
        double cmyk[4];
        RgbToCmyk(c, cmyk);
        for (int i = 0; i < 4; ++i)
            out[static_cast<std::size_t>(i)] = Obj::Real(cmyk[i]);
    }
    return out;
}

void CQN_PostscriptVM_Object_GState::SetColorFromComponents(const PostscriptObjects& components)
{
    // Components that are missing count as 0, so a short list is accepted. Values are not clamped
    // here.
    const auto at = [&components](std::size_t i) { return i < components.size() ? components[i].GetReal() : 0.0; };
    const std::string name = GetColorSpaceName();
    if (name == "DeviceGray") {
        SetBothColors({at(0), at(0), at(0)});
    } else if (name == "DeviceRGB") {
        SetBothColors({at(0), at(1), at(2)});
    } else if (name == "DeviceCMYK") {
        // SetCmykColor writes one colour at a time, so it runs once for the stroke and once for
        // the fill. A space that is not one of the three device spaces leaves both colours
        // unchanged.
        SetCmykColor(at(0), at(1), at(2), at(3), true);
        SetCmykColor(at(0), at(1), at(2), at(3), false);
    }
}

namespace {

/// The device space a colour space names (a name or an array headed by
/// one) and its component count; 0 for any other space.
std::size_t DeviceSpace(const Obj& entry, std::string& name)
{
    // An array is judged by its first element, and an empty array gives an empty name. Callers
    // take the count 0 as the sign to give up.
    const CQN_PostscriptVM_Object_Array* array = entry.AsArray();
    name = array != nullptr ? (array->Size() > 0 ? array->At(0).GetText() : std::string()) : entry.GetText();
    return name == "DeviceGray" ? 1 : name == "DeviceRGB" ? 3 : name == "DeviceCMYK" ? 4 : 0;
}

/// The colour of components 0..1 in a device space.
PostscriptRgb DeviceColour(CQN_PostscriptVM_Context& context, const std::string& space,
                           const PostscriptObjects& components)
{
    // A scratch state does the conversion, so the current state keeps its colours. The space has
    // to be set first, because SetColorFromComponents chooses its formula by the space's name.
    CQN_PostscriptVM_Object_GState device;
    device.SetColorSpaceByName(space, context);
    device.SetColorFromComponents(components);
    return device.fillColor;
}

/// Runs a colour procedure on the inputs and takes the count numbers it
/// leaves, clamped to 0..1; nothing when it fails or leaves too little. The
/// stack is left as it was.
std::optional<PostscriptObjects> RunColourProcedure(CQN_PostscriptVM_Context& context, const Obj& procedure,
                                                    const PostscriptObjects& inputs, std::size_t count)
{
    // The depth before the inputs are pushed marks what belongs to the caller; results are counted
    // and cleaned up against it.
    const std::size_t depth = context.operandStack.Size();
    for (const Obj& input : inputs)
        context.operandStack.Push(input);
    const bool ok = ExecuteObject(context, procedure);
    PostscriptObjects components;
    if (ok && !context.Fatal() && context.operandStack.Size() >= depth + count)
        for (std::size_t i = 0; i < count; ++i) {
            // Reads from the deepest result to the top, so the components keep the order in which
            // they were pushed: for three results the offsets from the top are 2, 1 and 0. A value
            // that is no number ends the loop, and the short list then makes the call return
            // nothing.
            const Obj* v = context.operandStack.PeekFromTop(count - 1 - i);
            if (v == nullptr || !v->IsNumber())
                break;
            components.push_back(Obj::Real(std::clamp(v->GetReal(), 0.0, 1.0)));
        }
    // Runs on failure as well, removing the results together with anything extra the procedure
    // left above the caller's operands.
    while (context.operandStack.Size() > depth)
        (void)context.operandStack.Pop();
    if (components.size() != count)
        return std::nullopt;
    return components;
}

} // namespace

std::optional<PostscriptRgb> PostscriptSpotColour(CQN_PostscriptVM_Context& context, const PostscriptObjects& space,
                                                 const std::vector<double>& tints)
{
    // The size is tested first because elements 2 and 3 are read below without another check.
    if (space.size() < 4 || (space[0].GetText() != "Separation" && space[0].GetText() != "DeviceN"))
        return std::nullopt;
    // The transform may change the state the space came from: both are
    // copied before it runs.
    const Obj transform = space[3];
    std::string alternate;
    // The alternate space must be one of the three device spaces, since its count says how many
    // numbers the transform has to leave. Any other alternate gives no colour.
    const std::size_t count = DeviceSpace(space[2], alternate);
    if (count == 0 || !transform.IsProcedure())
        return std::nullopt;
    PostscriptObjects inputs;
    for (const double t : tints)
        inputs.push_back(Obj::Real(t));
    const std::optional<PostscriptObjects> components = RunColourProcedure(context, transform, inputs, count);
    if (!components)
        return std::nullopt;
    return DeviceColour(context, alternate, *components);
}

std::optional<PostscriptRgb> PostscriptIndexedColour(CQN_PostscriptVM_Context& context,
                                                     const PostscriptObjects& space, std::int32_t index)
{
    if (space.size() < 4 || space[0].GetText() != "Indexed")
        return std::nullopt;
    std::string base;
    const std::size_t count = DeviceSpace(space[1], base);
    if (count == 0)
        return std::nullopt;
    // Brings the index into 0 to the highest index: with 255 as the highest, 300 becomes 255 and
    // -1 becomes 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    const std::int32_t at = std::clamp(index, 0, std::max(space[2].GetInt(), 0));
    if (const CQN_PostscriptVM_Object_String* table = space[3].AsString()) {
        // count bytes an entry, each byte / 255 a component of the base space
        const std::string_view bytes = table->Bytes();
        // With a DeviceRGB base, entry 2 starts at byte 6 and takes bytes 6, 7 and 8.
        const std::size_t first = static_cast<std::size_t>(at) * count;
        // A table too short for the entry gives no colour instead of a read past its end.
        if (first + count > bytes.size())
            return std::nullopt;
        PostscriptObjects components;
        // The cast comes before the division because char may be signed, and a byte such as 0xFF
        // would then count as -1 rather than 255.
        for (std::size_t i = 0; i < count; ++i)
            components.push_back(Obj::Real(static_cast<std::uint8_t>(bytes[first + i]) / 255.0));
        return DeviceColour(context, base, components);
    }
    // The lookup may change the state the space came from: it is copied
    // before it runs.
    const Obj lookup = space[3];
    if (!lookup.IsProcedure())
        return std::nullopt;
    // The procedure gets the clamped index and must leave one number for each component of the
    // base space.
    const std::optional<PostscriptObjects> components =
        RunColourProcedure(context, lookup, {Obj::Int(at)}, count);
    if (!components)
        return std::nullopt;
    return DeviceColour(context, base, *components);
}

void CQN_PostscriptVM_Object_GState::SetBothColors(const PostscriptRgb& rgb)
{
    RemovePattern();
    strokeColor = fillColor = rgb;
}

// Sets either the fill or the stroke colour, so the two can differ afterwards; SetBothColors keeps
// them equal.
void CQN_PostscriptVM_Object_GState::SetCmykColor(double c, double m, double y, double k, bool fill)
{
    RemovePattern();
    // Black is added by covering what the ink leaves free, which keeps inks of 0 to 1 within RGB
    // of 0 to 1. With k at 1 the result is black whatever the other inks are.
    const PostscriptRgb rgb{1 - (c * (1 - k) + k), 1 - (m * (1 - k) + k), 1 - (y * (1 - k) + k)};
    (fill ? fillColor : strokeColor) = rgb;
}

void CQN_PostscriptVM_Object_GState::SetHsbColor(double h, double s, double v)
{
    // Without saturation the hue has no effect, so the brightness alone gives a grey.
    if (s == 0) {
        SetBothColors({v, v, v});
        return;
    }
    double hue = h * 360;
    // A full turn is the same hue as none. Left at 360 it would give sector 6 and fall to the
    // default case, which at full saturation makes magenta instead of red.
    if (hue == 360)
        hue = 0;
    hue /= 60;
    // The whole part picks one of six sectors of the colour circle and the fraction f the place
    // within it. For h = 0.25 with s and v at 1, hue is 1.5, so i is 1, f is 0.5, p is 0 and q is
    // 0.5: case 1 gives (0.5, 1, 0).
    const int i = static_cast<int>(std::trunc(hue));
    const double f = hue - i;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (i) {
    case 0: SetBothColors({v, t, p}); break;
    case 1: SetBothColors({q, v, p}); break;
    case 2: SetBothColors({p, v, t}); break;
    case 3: SetBothColors({p, q, v}); break;
    case 4: SetBothColors({t, p, v}); break;
    default: SetBothColors({v, p, q}); break;
    }
}

// --- matrices ----------------------------------------------------------------------------

bool PostscriptArrayToMatrix(const CQN_PostscriptVM_Object_Array& array, CQN_Matrix& out)
{
    // Elements past the sixth are ignored. A shorter array leaves out untouched, so the caller has
    // to test the result.
    if (array.Size() < 6)
        return false;
    out = CQN_Matrix(array.At(0).GetReal(), array.At(1).GetReal(), array.At(2).GetReal(), array.At(3).GetReal(),
                     array.At(4).GetReal(), array.At(5).GetReal());
    return true;
}

void PostscriptMatrixToArray(const CQN_Matrix& m, CQN_PostscriptVM_Object_Array& array)
{
    // Takes the first two columns row by row, with the translation last, in the order
    // PostscriptArrayToMatrix reads them. The third column is not stored.
    const double v[6] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]};
    // A shorter array is filled as far as it goes, without an error.
    for (std::size_t i = 0; i < 6 && i < array.Size(); ++i)
        array.At(i) = Obj::Real(v[i]);
}

bool InvertPostscriptMatrix(const CQN_Matrix& m, CQN_Matrix& out)
{
    const double det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    // A zero determinant has no inverse, and an infinite or NaN one would spread through the
    // result. In both cases out keeps its former value.
    if (det == 0 || !std::isfinite(det))
        return false;
    const double a = m.m[1][1] / det, b = -m.m[0][1] / det, c = -m.m[1][0] / det, d = m.m[0][0] / det;
    const double tx = m.m[2][0], ty = m.m[2][1];
    // The translation is negated and passed through the inverted linear part, because the inverse
    // must undo it before the scaling. For a scale of 2 with translation (10, 20), det is 4, a and
    // d are 0.5 and the new translation is (-5, -10), so (12, 24) maps back to (1, 2). The inputs
    // are read before out is assigned, so m and out may be the same matrix.
    out = CQN_Matrix(a, b, c, d, -(tx * a + ty * c), -(tx * b + ty * d));
    return true;
}
