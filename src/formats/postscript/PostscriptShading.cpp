// Patterns, shadings and their functions, read once from their
// dictionaries, and the gradients the importer receives from them.

#include "formats/postscript/PostscriptContext.h"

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

/// Sets the scratch state's colour from the components and answers it as RGB.
CQN_Color ComponentColor(CQN_PostscriptVM_Object_GState& scratch, const std::vector<double>& components)
{
    PostscriptObjects values;
    for (const double v : components)
        values.push_back(Obj::Real(v));
    scratch.SetColorFromComponents(values);
    return CQN_Color::FromRgb(scratch.strokeColor.r, scratch.strokeColor.g, scratch.strokeColor.b);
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

/// The stops of a sampled function over the gradient from `from` to `to`:
/// one for each sample, evenly spaced, leaving out those that lie on the
/// blend of the stops around them (a ramp of any size gives its two ends).
/// A single sample gives two stops of its colour.
void StopsFromSampled(const PostscriptFunctionRecord& f, CQN_PostscriptVM_Object_GState& scratch, int n,
                      double from, double to, std::vector<PostscriptGradientStop>& stops)
{
    if (f.size.empty() || f.size[0] < 1 || n <= 0)
        return;
    const std::int64_t bits = std::max(1, f.bitsPerSample);
    const auto readSample = [&](std::int64_t index) {
        std::vector<double> c;
        for (int k = 0; k < n; ++k) {
            const std::int64_t first = (index * n + k) * bits;
            std::uint64_t v = 0;
            for (std::int64_t b = 0; b < bits; ++b) {
                const std::int64_t at = (first + b) / 8;
                if (at >= static_cast<std::int64_t>(f.samples.size()))
                    break; // never past the samples
                const int bit = (static_cast<std::uint8_t>(f.samples[static_cast<std::size_t>(at)]) >>
                                 (7 - (first + b) % 8)) & 1;
                v = (v << 1) | static_cast<std::uint64_t>(bit);
            }
            const double maximum = bits >= 32 ? 4294967295.0 : static_cast<double>((std::uint64_t{1} << bits) - 1);
            c.push_back(static_cast<double>(v) / maximum);
        }
        return c;
    };
    const std::int64_t size = f.size[0];
    if (size == 1) {
        const CQN_Color colour = ComponentColor(scratch, readSample(0));
        stops.push_back({from, colour});
        stops.push_back({to, colour});
        return;
    }
    // No more stops than a gradient can show: a longer table is read at
    // evenly spaced samples, its first and last among them.
    constexpr std::int64_t kMostStops = 1024;
    const std::int64_t count = std::min(size, kMostStops);
    std::vector<PostscriptGradientStop> all;
    all.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t index = count == size ? i : i * (size - 1) / (count - 1);
        const double at = from + (to - from) * static_cast<double>(index) / static_cast<double>(size - 1);
        all.push_back({at, ComponentColor(scratch, readSample(index))});
    }
    // Each stop kept when a blend from the last one kept over it to the next
    // misses a sample between them.
    stops.push_back(all.front());
    std::size_t kept = 0;
    for (std::size_t next = 2; next < all.size(); ++next) {
        bool straight = true;
        for (std::size_t j = kept + 1; j < next && straight; ++j)
            straight = OnBlend(all[kept], all[j], all[next]);
        if (!straight) {
            kept = next - 1;
            stops.push_back(all[kept]);
        }
    }
    stops.push_back(all.back());
}

/// The stops of one function over the gradient from `from` to `to`: its
/// colours at both ends, and a sampled function's between them.
void StopsFromFunction(const PostscriptFunctionRecord* f, CQN_PostscriptVM_Object_GState& scratch, int n,
                       double from, double to, std::vector<PostscriptGradientStop>& stops)
{
    if (f != nullptr && f->functionType == 0) {
        const std::size_t before = stops.size();
        StopsFromSampled(*f, scratch, n, from, to, stops);
        if (stops.size() > before)
            return;
    }
    PostscriptGradientStop start{from}, end{to};
    if (f != nullptr && f->functionType == 2) {
        // Without C0 and C1 the function runs from 0 to 1.
        std::vector<double> c0 = f->c0.empty() ? std::vector<double>{0.0} : f->c0;
        std::vector<double> c1 = f->c1.empty() ? std::vector<double>{1.0} : f->c1;
        c1.resize(c0.size(), c1.empty() ? 1.0 : c1.back());
        start.color = ComponentColor(scratch, c0);
        end.color = ComponentColor(scratch, c1);
    }
    stops.push_back(start);
    stops.push_back(end);
}

void BuildStops(CQN_PostscriptParser_Gradient& g, const PostscriptShadingRecord& shading,
                CQN_PostscriptVM_Object_GState& scratch)
{
    const int n = scratch.GetColorComponentCount();
    const PostscriptFunctionRecord* f = shading.function.get();
    if (f == nullptr)
        return;
    if (f->functionType == 3) {
        const std::size_t parts = f->functions.size();
        std::vector<double> edges{0.0};
        for (const double b : f->bounds)
            edges.push_back(b);
        edges.push_back(1.0);
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            StopsFromFunction(i < parts ? f->functions[i].get() : nullptr, scratch, n, edges[i], edges[i + 1],
                              g.stops);
    } else if (f->functionType == 0 || f->functionType == 2) {
        // A single function gives the colours from end to end.
        StopsFromFunction(f, scratch, n, 0.0, 1.0, g.stops);
    }
}

} // namespace

bool ReadFunction(PostscriptFunctionRecord& r, const CQN_PostscriptVM_Object_Dict& dict,
                  CQN_PostscriptVM_Context& context)
{
    const Obj* type = Entry(context, dict, "FunctionType");
    if (!IsIntegerEntry(type))
        return false;
    r.functionType = type->GetInt();
    std::vector<std::int32_t> domain;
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
        const CQN_Point a = m.Apply({s.coords[0], s.coords[1]}), b = m.Apply({s.coords[3], s.coords[4]});
        g.cx0 = a.x;
        g.cy0 = a.y;
        g.r0 = s.coords[2] * m.m[0][0];
        g.cx1 = b.x;
        g.cy1 = b.y;
        g.r1 = s.coords[5] * m.m[0][0];
    }
    if (s.domain.size() == 2) {
        g.t0 = s.domain[0];
        g.t1 = s.domain[1];
    }
    BuildStops(g, s, scratch);
    return true;
}
