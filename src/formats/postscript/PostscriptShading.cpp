// Patterns, shadings and their functions, read once from their
// dictionaries, and the gradients the importer receives from them.

#include "formats/postscript/PostscriptContext.h"

#include <algorithm>
#include <cmath>

namespace {

using Obj = CQN_PostscriptVM_Object;

const Obj* Entry(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& dict, std::string_view key)
{
    return dict.Get(context.Intern(key));
}

template <typename T>
bool ReadList(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& dict, std::string_view key,
              std::vector<T>& out)
{
    const Obj* o = Entry(context, dict, key);
    if (o == nullptr || o->AsArray() == nullptr)
        return false;
    const CQN_PostscriptVM_Object_Array& a = *o->AsArray();
    for (std::size_t i = 0; i < a.Size(); ++i) {
        if constexpr (std::is_same_v<T, double>)
            out.push_back(a.At(i).GetReal());
        else
            out.push_back(a.At(i).GetInt());
    }
    return true;
}

bool IsIntegerEntry(const Obj* o)
{
    return o != nullptr && o->Is(PostscriptType::Integer);
}

/// Whether the middle colour lies on the blend from the first to the last at
/// the offset, within half a step of a byte in each channel.
bool OnBlend(const PostscriptGradientStop& first, const PostscriptGradientStop& middle,
             const PostscriptGradientStop& last)
{
    const double span = last.offset - first.offset;
    const double t = span > 0 ? (middle.offset - first.offset) / span : 0;
    const auto near = [t](double a, double m, double b) {
        return std::abs(a + t * (b - a) - m) <= 0.5 / 255;
    };
    return near(first.color.red, middle.color.red, last.color.red) &&
           near(first.color.green, middle.color.green, last.color.green) &&
           near(first.color.blue, middle.color.blue, last.color.blue);
}

/// A function's value at one place of the gradient; no components where
/// the function is of no type that is read (it paints black there).
struct FunctionPoint
{
    double offset = 0;
    std::vector<double> components;
    /// The start or end of a piece: always a stop.
    bool end = true;
};

/// The ends a list holds at i and i + 1, or the fallback.
std::pair<double, double> PairAt(const std::vector<double>& list, std::size_t i, std::pair<double, double> fallback)
{
    return list.size() >= 2 * i + 2 ? std::pair{list[2 * i], list[2 * i + 1]} : fallback;
}

/// Where x lies from a to b mapped onto c to d; c when the first interval is empty.
double Interpolate(double x, double a, double b, double c, double d)
{
    return b != a ? c + (x - a) * (d - c) / (b - a) : c;
}

/// A sample of a sampled function, its components 0..1 as stored.
std::vector<double> ReadSample(const PostscriptFunctionRecord& f, int n, std::int64_t index)
{
    const std::int64_t bits = std::max(1, f.bitsPerSample);
    const double maximum = bits >= 32 ? 4294967295.0 : static_cast<double>((std::uint64_t{1} << bits) - 1);
    std::vector<double> c;
    for (int k = 0; k < n; ++k) {
        const std::int64_t first = (index * n + k) * bits;
        std::uint64_t v = 0;
        for (std::int64_t b = 0; b < bits; ++b) {
            const std::int64_t at = (first + b) / 8;
            if (at >= static_cast<std::int64_t>(f.samples.size()))
                break; // never past the samples
            const int bit =
                (static_cast<std::uint8_t>(f.samples[static_cast<std::size_t>(at)]) >> (7 - (first + b) % 8)) & 1;
            v = (v << 1) | static_cast<std::uint64_t>(bit);
        }
        c.push_back(static_cast<double>(v) / maximum);
    }
    return c;
}

/// A sampled function at x: the samples around its place in the table,
/// blended, then mapped through Decode (Range when there is none) and kept
/// within Range.
std::vector<double> SampledAt(const PostscriptFunctionRecord& f, int n, double x)
{
    const std::int64_t size = f.size[0];
    const auto [d0, d1] = PairAt(f.domain, 0, {0.0, 1.0});
    const auto [e0, e1] = PairAt(f.encode, 0, {0.0, static_cast<double>(size - 1)});
    const double e = std::clamp(Interpolate(std::clamp(x, std::min(d0, d1), std::max(d0, d1)), d0, d1, e0, e1), 0.0,
                                static_cast<double>(size - 1));
    const auto below = static_cast<std::int64_t>(std::floor(e));
    const std::int64_t above = std::min(below + 1, size - 1);
    const std::vector<double> a = ReadSample(f, n, below), b = ReadSample(f, n, above);
    std::vector<double> out;
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double v = a[i] + (e - static_cast<double>(below)) * (b[i] - a[i]);
        const auto range = PairAt(f.range, i, {0.0, 1.0});
        const auto [lo, hi] = PairAt(f.decode, i, range);
        out.push_back(std::clamp(lo + v * (hi - lo), std::min(range.first, range.second),
                                 std::max(range.first, range.second)));
    }
    return out;
}

/// An exponential function at x: C0 + x^N (C1 - C0), one value for each entry of C0.
std::vector<double> ExponentialAt(const PostscriptFunctionRecord& f, double x)
{
    const auto [d0, d1] = PairAt(f.domain, 0, {0.0, 1.0});
    x = std::clamp(x, std::min(d0, d1), std::max(d0, d1));
    // Without C0 and C1 the function runs from 0 to 1.
    const std::vector<double> c0 = f.c0.empty() ? std::vector<double>{0.0} : f.c0;
    std::vector<double> c1 = f.c1.empty() ? std::vector<double>{1.0} : f.c1;
    c1.resize(c0.size(), c1.back());
    const double p = f.exponent == 1 ? x : std::pow(x, f.exponent);
    std::vector<double> out;
    for (std::size_t i = 0; i < c0.size(); ++i) {
        double v = std::isfinite(p) ? c0[i] + p * (c1[i] - c0[i]) : c0[i];
        if (f.range.size() >= 2 * i + 2)
            v = std::clamp(v, std::min(f.range[2 * i], f.range[2 * i + 1]),
                           std::max(f.range[2 * i], f.range[2 * i + 1]));
        out.push_back(v);
    }
    return out;
}

/// Adds the values of the function as its input runs from x0 to x1 while the
/// gradient runs from `from` to `to`: enough of them that a blend between
/// neighbours follows the function. A stitching function gives each of its
/// pieces the part of the input that falls in it, mapped through the piece's
/// Encode pair; where two pieces meet, both values stand at the same offset.
void AddFunctionPoints(const PostscriptFunctionRecord* f, int n, double x0, double x1, double from, double to,
                       int depth, std::vector<FunctionPoint>& out)
{
    const auto offsetOf = [&](double x) { return Interpolate(x, x0, x1, from, to); };
    const bool known = f != nullptr && depth < PostscriptLimits::kExecutionDepth &&
                       (f->functionType == 2 || f->functionType == 3 ||
                        (f->functionType == 0 && !f->size.empty() && f->size[0] >= 1 && n > 0));
    if (!known) {
        out.push_back({from, {}});
        out.push_back({to, {}});
        return;
    }
    if (x1 < x0) {
        // Run backwards: the points of the same stretch forwards, reversed.
        const std::size_t first = out.size();
        AddFunctionPoints(f, n, x1, x0, to, from, depth, out);
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        return;
    }
    const auto [d0, d1] = PairAt(f->domain, 0, {0.0, 1.0});
    const double lo = std::clamp(x0, std::min(d0, d1), std::max(d0, d1));
    const double hi = std::clamp(x1, std::min(d0, d1), std::max(d0, d1));
    const std::size_t first = out.size();
    if (f->functionType == 3) {
        // The pieces' intervals: the Domain cut at the Bounds.
        std::vector<double> edges{std::min(d0, d1)};
        for (const double b : f->bounds)
            edges.push_back(std::clamp(b, edges.back(), std::max(d0, d1)));
        edges.push_back(std::max(d0, d1));
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            const double a = std::max(lo, edges[i]), b = std::min(hi, edges[i + 1]);
            if (a > b || (a == b && hi > lo))
                continue;
            const auto [e0, e1] = PairAt(f->encode, i, {0.0, 1.0});
            const PostscriptFunctionRecord* piece = i < f->functions.size() ? f->functions[i].get() : nullptr;
            AddFunctionPoints(piece, n, Interpolate(a, edges[i], edges[i + 1], e0, e1),
                              Interpolate(b, edges[i], edges[i + 1], e0, e1), offsetOf(a), offsetOf(b), depth + 1,
                              out);
        }
    } else {
        // The places where the function bends: each sample a sampled
        // function passes, even steps of a curved exponential one.
        std::vector<double> places{lo};
        if (f->functionType == 0) {
            const std::int64_t size = f->size[0];
            const auto [e0, e1] = PairAt(f->encode, 0, {0.0, static_cast<double>(size - 1)});
            const double ea = Interpolate(lo, d0, d1, e0, e1), eb = Interpolate(hi, d0, d1, e0, e1);
            const double first_ = std::ceil(std::min(ea, eb)), last = std::floor(std::max(ea, eb));
            // No more places than a gradient can show: a longer table is
            // read at evenly spaced samples.
            constexpr double kMostPlaces = 1024;
            const double step = std::max(1.0, std::ceil((last - first_) / kMostPlaces));
            for (double k = std::max(first_, 0.0); k <= std::min(last, static_cast<double>(size - 1)); k += step)
                places.push_back(Interpolate(k, ea, eb, lo, hi));
        } else if (f->exponent != 1) {
            constexpr int kSteps = 64;
            for (int k = 1; k < kSteps; ++k)
                places.push_back(lo + (hi - lo) * k / kSteps);
        }
        places.push_back(hi);
        std::sort(places.begin(), places.end());
        for (const double x : places)
            out.push_back({offsetOf(x), f->functionType == 0 ? SampledAt(*f, n, x) : ExponentialAt(*f, x),
                           x == lo || x == hi});
    }
    if (out.size() == first)
        return;
    // Outside its Domain the function keeps the value at the nearer end.
    if (lo > x0)
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), {from, out[first].components});
    if (hi < x1)
        out.push_back({to, out.back().components});
}

/// The values of a list of functions, one for each colour component, at the
/// union of their places.
std::vector<FunctionPoint> ComponentFunctionPoints(const PostscriptShadingRecord& shading, double t0, double t1)
{
    std::vector<std::vector<FunctionPoint>> each;
    std::vector<double> offsets;
    for (const auto& f : shading.functions) {
        each.emplace_back();
        AddFunctionPoints(f.get(), 1, t0, t1, 0.0, 1.0, 0, each.back());
        for (const FunctionPoint& p : each.back())
            offsets.push_back(p.offset);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<FunctionPoint> out;
    for (const double at : offsets) {
        FunctionPoint p{at, {}, false};
        for (const std::vector<FunctionPoint>& points : each) {
            const auto valueOf = [](const FunctionPoint& q) { return q.components.empty() ? 0 : q.components[0]; };
            const auto after = std::find_if(points.begin(), points.end(),
                                            [at](const FunctionPoint& q) { return q.offset >= at; });
            double v = valueOf(points.back());
            if (after == points.begin())
                v = valueOf(points.front());
            else if (after != points.end())
                v = Interpolate(at, (after - 1)->offset, after->offset, valueOf(*(after - 1)), valueOf(*after));
            p.components.push_back(v);
        }
        out.push_back(std::move(p));
    }
    return out;
}

/// The colour of components in the shading's colour space, a spot colour
/// through its tint transform; black when they give none.
CQN_Color ComponentColor(CQN_PostscriptVM_Object_GState& scratch, CQN_PostscriptVM_Context& context,
                         const std::vector<double>& components)
{
    if (components.empty())
        return CQN_Color::FromRgb(0, 0, 0);
    const std::string space = scratch.GetColorSpaceName();
    if (space == "Separation" || space == "DeviceN") {
        const std::optional<PostscriptRgb> rgb = PostscriptSpotColour(context, scratch.colorSpace, components);
        return rgb ? CQN_Color::FromRgb(rgb->r, rgb->g, rgb->b) : CQN_Color::FromRgb(0, 0, 0);
    }
    PostscriptObjects values;
    for (const double v : components)
        values.push_back(Obj::Real(v));
    scratch.SetColorFromComponents(values);
    return CQN_Color::FromRgb(scratch.strokeColor.r, scratch.strokeColor.g, scratch.strokeColor.b);
}

/// The stops of the shading's function (or its functions, one for each
/// component) as the gradient runs over the shading's Domain t0 to t1: its
/// values where it bends or breaks, leaving out those that lie on the blend
/// of the stops around them.
void BuildStops(CQN_PostscriptParser_Gradient& g, const PostscriptShadingRecord& shading,
                CQN_PostscriptVM_Object_GState& scratch, CQN_PostscriptVM_Context& context, double t0, double t1)
{
    const int n = scratch.GetColorComponentCount();
    std::vector<FunctionPoint> points;
    if (shading.function)
        AddFunctionPoints(shading.function.get(), n, t0, t1, 0.0, 1.0, 0, points);
    else if (!shading.functions.empty())
        points = ComponentFunctionPoints(shading, t0, t1);
    if (points.empty())
        return;
    std::vector<PostscriptGradientStop> all;
    std::vector<bool> ends;
    all.reserve(points.size());
    for (const FunctionPoint& p : points) {
        if (context.Fatal())
            return;
        all.push_back({std::clamp(p.offset, 0.0, 1.0), ComponentColor(scratch, context, p.components)});
        ends.push_back(p.end);
    }
    // Each stop kept when it ends a piece, or when a blend from the last one
    // kept over it to the next misses a value between them.
    g.stops.push_back(all.front());
    std::size_t kept = 0;
    for (std::size_t next = 2; next < all.size(); ++next) {
        if (ends[next - 1]) {
            kept = next - 1;
            g.stops.push_back(all[kept]);
            continue;
        }
        bool straight = true;
        for (std::size_t j = kept + 1; j < next && straight; ++j)
            straight = OnBlend(all[kept], all[j], all[next]);
        if (!straight) {
            kept = next - 1;
            g.stops.push_back(all[kept]);
        }
    }
    if (all.size() > 1)
        g.stops.push_back(all.back());
}

} // namespace

bool ReadFunction(PostscriptFunctionRecord& r, const CQN_PostscriptVM_Object_Dict& dict,
                  CQN_PostscriptVM_Context& context)
{
    const Obj* type = Entry(context, dict, "FunctionType");
    if (!IsIntegerEntry(type))
        return false;
    r.functionType = type->GetInt();
    switch (r.functionType) {
    case 0: {
        if (!ReadList(context, dict, "Domain", r.domain))
            return false;
        const Obj* bits = Entry(context, dict, "BitsPerSample");
        if (bits == nullptr || !bits->IsNumber())
            return false;
        r.bitsPerSample = std::clamp(bits->GetInt(), 1, 32);
        if (!ReadList(context, dict, "Size", r.size))
            return false;
        const Obj* source = Entry(context, dict, "DataSource");
        if (source == nullptr)
            return false;
        if (const CQN_PostscriptVM_Object_String* s = source->AsString())
            r.samples = std::string(s->Bytes());
        if (const Obj* order = Entry(context, dict, "Order"); order != nullptr && order->IsNumber())
            r.order = order->GetInt();
        (void)ReadList(context, dict, "Range", r.range);
        (void)ReadList(context, dict, "Encode", r.encode);
        (void)ReadList(context, dict, "Decode", r.decode);
        return true;
    }
    case 2: {
        if (!ReadList(context, dict, "Domain", r.domain))
            return false;
        const Obj* exponent = Entry(context, dict, "N");
        if (exponent == nullptr || !exponent->IsNumber())
            return false;
        r.exponent = exponent->GetReal();
        (void)ReadList(context, dict, "Range", r.range);
        for (const auto& [key, list] : {std::pair{"C0", &r.c0}, std::pair{"C1", &r.c1}}) {
            const Obj* c = Entry(context, dict, key);
            if (c == nullptr)
                continue;
            if (c->AsArray() != nullptr)
                (void)ReadList(context, dict, key, *list);
            else
                list->push_back(c->GetReal());
        }
        return true;
    }
    case 3: {
        if (!ReadList(context, dict, "Domain", r.domain) || !ReadList(context, dict, "Bounds", r.bounds) ||
            !ReadList(context, dict, "Encode", r.encode))
            return false;
        const Obj* functions = Entry(context, dict, "Functions");
        if (functions == nullptr || functions->AsArray() == nullptr)
            return false;
        // Each function of the list is read once; a dictionary met again
        // inside itself is not followed.
        if (context.depth > PostscriptLimits::kExecutionDepth)
            return false;
        ++context.depth;
        for (std::size_t i = 0; i < functions->AsArray()->Size(); ++i)
            if (const CQN_PostscriptVM_Object_Dict* sub = functions->AsArray()->At(i).AsDict()) {
                auto record = std::make_unique<PostscriptFunctionRecord>();
                (void)ReadFunction(*record, *sub, context);
                r.functions.push_back(std::move(record));
            }
        --context.depth;
        (void)ReadList(context, dict, "Range", r.range);
        return true;
    }
    default:
        return false;
    }
}

bool ReadShading(PostscriptShadingRecord& r, const CQN_PostscriptVM_Object_Dict& dict,
                 CQN_PostscriptVM_Context& context)
{
    const Obj* type = Entry(context, dict, "ShadingType");
    if (!IsIntegerEntry(type))
        return false;
    r.shadingType = type->GetInt();
    if (r.shadingType == 1)
        return true;
    if (r.shadingType != 2 && r.shadingType != 3)
        return false;
    const Obj* space = Entry(context, dict, "ColorSpace");
    if (space == nullptr)
        return false;
    r.colorSpace = *space;
    const Obj* coords = Entry(context, dict, "Coords");
    const std::size_t wanted = r.shadingType == 2 ? 4 : 6;
    if (coords == nullptr || coords->AsArray() == nullptr || coords->AsArray()->Size() != wanted)
        return false;
    (void)ReadList(context, dict, "Coords", r.coords);
    const Obj* function = Entry(context, dict, "Function");
    if (function == nullptr)
        return false;
    if (const CQN_PostscriptVM_Object_Dict* f = function->AsDict()) {
        r.function = std::make_unique<PostscriptFunctionRecord>();
        (void)ReadFunction(*r.function, *f, context);
    } else if (const CQN_PostscriptVM_Object_Array* list = function->AsArray()) {
        for (std::size_t i = 0; i < list->Size(); ++i)
            if (const CQN_PostscriptVM_Object_Dict* f = list->At(i).AsDict()) {
                auto record = std::make_unique<PostscriptFunctionRecord>();
                (void)ReadFunction(*record, *f, context);
                r.functions.push_back(std::move(record));
            }
    } else {
        return false;
    }
    (void)ReadList(context, dict, "Background", r.background);
    (void)ReadList(context, dict, "BBox", r.bbox);
    if (const Obj* aa = Entry(context, dict, "AntiAlias"); aa != nullptr && aa->Is(PostscriptType::Boolean))
        r.antiAlias = aa->GetBool();
    (void)ReadList(context, dict, "Domain", r.domain);
    std::vector<std::int32_t> extend;
    if (ReadList(context, dict, "Extend", extend))
        for (const std::int32_t e : extend)
            r.extend.push_back(e != 0);
    return true;
}

bool ReadPattern(PostscriptPatternRecord& r, const CQN_PostscriptVM_Object_Dict& dict,
                 CQN_PostscriptVM_Context& context)
{
    const Obj* type = Entry(context, dict, "PatternType");
    if (!IsIntegerEntry(type))
        return false;
    r.patternType = type->GetInt();
    if (r.patternType == 1) {
        (void)ReadList(context, dict, "BBox", r.bbox);
        r.hasPaintProc = Entry(context, dict, "PaintProc") != nullptr;
        if (const Obj* o = Entry(context, dict, "PaintType"))
            r.paintType = o->GetInt();
        if (const Obj* o = Entry(context, dict, "TilingType"))
            r.tilingType = o->GetInt();
        if (const Obj* o = Entry(context, dict, "XStep"))
            r.xStep = o->GetReal();
        if (const Obj* o = Entry(context, dict, "YStep"))
            r.yStep = o->GetReal();
        return true;
    }
    if (r.patternType != 2)
        return false;
    const Obj* shading = Entry(context, dict, "Shading");
    if (shading == nullptr || shading->AsDict() == nullptr)
        return false;
    r.shading = std::make_unique<PostscriptShadingRecord>();
    (void)ReadShading(*r.shading, *shading->AsDict(), context);
    return true;
}

bool FillFromPattern(CQN_PostscriptParser_Gradient& g, const PostscriptPatternRecord& pattern,
                     CQN_PostscriptVM_Context& context)
{
    g.matrix = pattern.matrix;
    if (pattern.patternType == 1)
        return pattern.hasPaintProc;
    if (pattern.patternType != 2)
        return true;
    if (!pattern.shading)
        return false;
    const PostscriptShadingRecord& s = *pattern.shading;
    if (s.shadingType != 2 && s.shadingType != 3)
        return true;
    g.kind = s.shadingType;
    if (s.colorSpace.IsNull())
        return false;
    CQN_PostscriptVM_Object_GState scratch;
    scratch.context = &context;
    if (const CQN_PostscriptVM_Object_Array* a = s.colorSpace.AsArray())
        scratch.SetColorSpaceFromArray(*a);
    else
        scratch.SetColorSpaceByName(s.colorSpace.GetText(), context);
    const std::size_t wanted = s.shadingType == 2 ? 4 : 6;
    if (s.coords.size() != wanted)
        return false;
    const CQN_Matrix& m = g.matrix;
    if (s.shadingType == 2) {
        const CQN_Point a = m.Apply({s.coords[0], s.coords[1]}), b = m.Apply({s.coords[2], s.coords[3]});
        g.x0 = a.x;
        g.y0 = a.y;
        g.x1 = b.x;
        g.y1 = b.y;
    } else {
        // A radius keeps its length under a rotation or a mirror: it scales
        // by the matrix's mean scale, as it does for a uniform scale.
        const CQN_Point a = m.Apply({s.coords[0], s.coords[1]}), b = m.Apply({s.coords[3], s.coords[4]});
        const double scale = std::sqrt(std::fabs(m.Determinant()));
        g.cx0 = a.x;
        g.cy0 = a.y;
        g.r0 = s.coords[2] * scale;
        g.cx1 = b.x;
        g.cy1 = b.y;
        g.r1 = s.coords[5] * scale;
    }
    for (std::size_t k = 0; k < 2 && k < s.extend.size(); ++k)
        g.extend[k] = s.extend[k];
    if (s.domain.size() == 2) {
        g.t0 = s.domain[0];
        g.t1 = s.domain[1];
    }
    BuildStops(g, s, scratch, context, g.t0, g.t1);
    return true;
}
