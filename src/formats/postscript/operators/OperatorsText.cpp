// Font and text operators. Fonts are dictionaries: findfont makes one for a
// name no program defined, drawn by the installed face that stands in for
// it; the text operators draw each shown code's glyph, named by the font's
// Encoding, as an outline filled in the current colour under the current
// matrix and the font's matrix, and move the current point by the glyphs'
// widths. Type 3 fonts draw their glyphs with their own procedures.

#include "formats/postscript/operators/OperatorSupport.h"

#include "formats/StandardFonts.h"
#include "formats/postscript/PostscriptFonts.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace psops {

namespace {

CQN_PostscriptVM_Object_GState& CurrentState(Ctx& c)
{
    return c.gstateStack.CurrentGState();
}

const Obj* EntryOf(Ctx& c, const CQN_PostscriptVM_Object_Dict& d, std::string_view key)
{
    return d.Get(c.Intern(key));
}

void PutEntry(Ctx& c, CQN_PostscriptVM_Object_Dict& d, std::string_view key, Obj value)
{
    d.Put(c.Intern(key), c.NameObject(key), std::move(value));
}

PostscriptFontCache& Fonts(Ctx& c)
{
    if (!c.fontCache)
        c.fontCache = std::make_unique<PostscriptFontCache>(c.memory);
    return *c.fontCache;
}

Obj EncodingArray(Ctx& c, std::string_view (*nameOf)(int))
{
    Obj& shared = Fonts(c).encodings[nameOf];
    if (shared.IsNull()) {
        PostscriptObjects names;
        names.reserve(256);
        for (int code = 0; code < 256; ++code)
            names.push_back(c.NameObject(nameOf(code)));
        shared = c.MakeArray(std::move(names));
        shared.SetAccess(PostscriptAccess::ReadOnly);
    }
    return shared;
}

/// A font as programs expect to find one: a dictionary with the keys they
/// read and copy when they re-encode it. Its glyphs come from the face that
/// stands in for its name, which OrigFontName keeps when a program renames
/// its copy; FontBBox and CharStrings (glyph names to the face's glyph
/// indices) tell that face's box and glyphs.
Obj MakeFont(Ctx& c, const Obj& name)
{
    Obj font = c.MakeDict();
    CQN_PostscriptVM_Object_Dict& d = *font.AsDict();
    const Obj fontName = name.Is(T::Name) ? Obj::Name(name.NameText(), false) : name;
    PutEntry(c, d, "FontName", fontName);
    PutEntry(c, d, "OrigFontName", fontName);
    PutEntry(c, d, "FontType", Obj::Int(1));
    PutEntry(c, d, "PaintType", Obj::Int(0));
    PutEntry(c, d, "FontMatrix",
             c.MakeArray({Obj::Real(0.001), Obj::Real(0), Obj::Real(0), Obj::Real(0.001), Obj::Real(0),
                          Obj::Real(0)}));
    const std::string text = name.GetText();
    std::string_view (*encoding)(int) = PostscriptStandardEncodingName;
    if (text == "Symbol")
        encoding = PostscriptSymbolEncodingName;
    else if (text == "ZapfDingbats" || text == "Dingbats")
        encoding = PostscriptDingbatsEncodingName;
    PutEntry(c, d, "Encoding", EncodingArray(c, encoding));
    PostscriptFontCache::SubstituteDescription face;
    if (Fonts(c).DescribeSubstitute(text.empty() ? std::string("Courier") : text, encoding, face)) {
        const double* b = face.box;
        PutEntry(c, d, "FontBBox",
                 c.MakeArray(
                     {Obj::Int(static_cast<std::int32_t>(b[0])), Obj::Int(static_cast<std::int32_t>(b[1])),
                      Obj::Int(static_cast<std::int32_t>(b[2])), Obj::Int(static_cast<std::int32_t>(b[3]))}));
        Obj glyphs = c.MakeDict();
        for (const auto& [glyph, index] : face.glyphs)
            PutEntry(c, *glyphs.AsDict(), glyph, Obj::Int(static_cast<std::int32_t>(index)));
        PutEntry(c, d, "CharStrings", std::move(glyphs));
    } else {
        // No face draws the font: a box of one em, and no glyphs.
        PutEntry(c, d, "FontBBox", c.MakeArray({Obj::Int(0), Obj::Int(0), Obj::Int(1000), Obj::Int(1000)}));
    }
    return font;
}

/// The font a program defined under the key (definefont, or a Font
/// resource), or null.
const Obj* DefinedFont(Ctx& c, const Obj& key)
{
    const PostscriptKey k = c.KeyOf(key);
    if (!k)
        return nullptr;
    if (CQN_PostscriptVM_Object_Dict* directory = c.dictStack.globalFontDirectory.AsDict())
        if (const Obj* known = directory->Get(k))
            return known;
    if (const CQN_PostscriptVM_Object_Dict* category = c.resourceCategories.FindCategory("Font"))
        if (const Obj* known = category->Get(k); known != nullptr && known->Is(T::Dict))
            return known;
    return nullptr;
}

Obj FindOrMakeFont(Ctx& c, const Obj& key)
{
    if (const Obj* known = DefinedFont(c, key))
        return *known;
    Obj font = MakeFont(c, key);
    if (CQN_PostscriptVM_Object_Dict* directory = c.dictStack.globalFontDirectory.AsDict())
        if (const PostscriptKey k = c.KeyOf(key))
            directory->Put(k, key, font);
    return font;
}

CQN_Matrix FontMatrixOf(Ctx& c, const CQN_PostscriptVM_Object_Dict& font)
{
    CQN_Matrix m(0.001, 0, 0, 0.001, 0, 0);
    if (const Obj* array = EntryOf(c, font, "FontMatrix"); array != nullptr && array->AsArray() != nullptr)
        (void)PostscriptArrayToMatrix(*array->AsArray(), m);
    return m;
}

/// A copy of the font with its matrix multiplied by the transform: the
/// entries are shared, as the font's are with every copy.
Obj TransformedFont(Ctx& c, const Obj& font, const CQN_Matrix& transform)
{
    const CQN_PostscriptVM_Object_Dict& source = *font.AsDict();
    if (!Work(c, source.Size()))
        return {};
    Obj copy = c.MakeDict();
    CQN_PostscriptVM_Object_Dict& d = *copy.AsDict();
    for (const auto& [key, entry] : source.entries)
        d.Put(key, entry.key, entry.value);
    const CQN_Matrix m = FontMatrixOf(c, source) * transform;
    Obj array = c.MakeArray(6);
    PostscriptMatrixToArray(m, *array.AsArray());
    PutEntry(c, d, "FontMatrix", std::move(array));
    return copy;
}

/// A width or displacement through the matrix, without its offset.
CQN_Point Linear(const CQN_Matrix& m, const CQN_Point& v)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0], v.x * m.m[0][1] + v.y * m.m[1][1]};
}

void ReportFill(Ctx& c, PostscriptPath& path)
{
    if (path.subpaths.empty())
        return;
    if (c.onSetColor) {
        const PostscriptRgb& rgb = CurrentState(c).fillColor;
        c.onSetColor(rgb.r, rgb.g, rgb.b);
    }
    if (c.onFillPath) {
        c.PreparePainting(path);
        c.evenOddFill = false;
        c.onFillPath(path);
    }
    path.Clear(c.NextPathId());
}

/// How one text operator places its glyphs beyond their widths.
struct ShowRule
{
    double ax = 0, ay = 0; ///< ashow: added to every glyph's width, user space
    int wordCode = -1;     ///< widthshow: the code that gets cx, cy
    double cx = 0, cy = 0;
    const std::vector<CQN_Point>* displacements = nullptr; ///< xshow, yshow, xyshow: in place of the widths
    const Obj* kernProc = nullptr;                         ///< kshow: run between each two codes
    const Obj* charProc = nullptr;                         ///< cshow: run for each code instead of drawing
    bool outline = false; ///< charpath: the outlines go into the current path
    /// charpath's true: what a Type 3 glyph strokes goes in as the stroke's outline.
    bool strokeOutlines = false;
    bool measure = false; ///< stringwidth: nothing is drawn, the current point stays
};

/// The shown glyphs' advance in user space, for stringwidth.
struct ShowResult
{
    double dx = 0, dy = 0;
};

/// Runs a Type 3 font's procedure for the code: the glyph is drawn in its
/// space, placed at the current point. The width it sets is answered.
bool BuildType3Glyph(Ctx& c, const Obj& font, int code, std::string_view name, CQN_Point& width, bool paint,
                     PostscriptPath* outline = nullptr, bool strokeOutlines = false)
{
    const CQN_PostscriptVM_Object_Dict& d = *font.AsDict();
    const Obj* buildGlyph = EntryOf(c, d, "BuildGlyph");
    const Obj* buildChar = EntryOf(c, d, "BuildChar");
    const Obj* procedure = buildGlyph != nullptr && buildGlyph->IsProcedure() ? buildGlyph : buildChar;
    width = {0, 0};
    if (procedure == nullptr || !procedure->IsProcedure())
        return true;
    const Obj run = *procedure;
    const CQN_Matrix fontMatrix = FontMatrixOf(c, d);
    const std::size_t depth = c.gstateStack.Size();
    c.gstateStack.Save();
    {
        CQN_PostscriptVM_Object_GState& st = CurrentState(c);
        const CQN_Point origin = st.currentPoint.value_or(st.ToDevice(0, 0));
        CQN_Matrix linear = st.ctm;
        linear.m[2][0] = linear.m[2][1] = 0;
        CQN_Matrix glyphSpace = fontMatrix * linear;
        glyphSpace.m[2][0] += origin.x;
        glyphSpace.m[2][1] += origin.y;
        st.ctm = glyphSpace;
        st.MutablePath().Clear(c.NextPathId());
        st.currentPoint.reset();
    }
    // Measuring draws nothing: the painting callbacks rest while it runs.
    auto fill = std::move(c.onFillPath);
    auto stroke = std::move(c.onStrokePath);
    auto clip = std::move(c.onClipPath);
    auto image = std::move(c.onImage);
    auto shading = std::move(c.onShadingFill);
    auto gradient = std::move(c.onFillGradient);
    if (paint) {
        c.onFillPath = fill, c.onStrokePath = stroke, c.onClipPath = clip;
        c.onImage = image, c.onShadingFill = shading, c.onFillGradient = gradient;
    } else {
        c.onFillPath = nullptr, c.onStrokePath = nullptr, c.onClipPath = nullptr;
        c.onImage = nullptr, c.onShadingFill = nullptr, c.onFillGradient = nullptr;
    }
    if (outline != nullptr) {
        // charpath: what the procedure fills or strokes is the glyph's
        // outline, kept (in device space) instead of painted.
        auto keep = [outline](PostscriptPath& path) {
            std::int64_t points = 0;
            for (const PostscriptSubpath& sub : path.subpaths) {
                points += static_cast<std::int64_t>(sub.points.size());
                outline->subpaths.push_back(sub);
            }
            outline->charge.Add(static_cast<std::int64_t>(path.subpaths.size() * sizeof(PostscriptSubpath)) +
                                points * static_cast<std::int64_t>(sizeof(PostscriptPathPoint)));
        };
        c.onFillPath = keep;
        c.onStrokePath = keep;
        if (strokeOutlines)
            c.onStrokePath = [&c, keep](PostscriptPath& path) {
                PostscriptPath area;
                area.subpaths = PostscriptStrokeOutline(path, CurrentPen(c));
                keep(area);
            };
    }
    const std::optional<CQN_Point> outerWidth = c.glyphWidth;
    const bool outerBuilding = c.buildingGlyph;
    c.glyphWidth.reset();
    c.buildingGlyph = true;
    const std::size_t operands = c.operandStack.Size();
    Push(c, font);
    if (procedure == buildGlyph)
        Push(c, c.NameObject(name));
    else
        Push(c, Obj::Int(code));
    const bool ok = ExecuteObject(c, run);
    // What the procedure leaves on the stack goes with its glyph.
    while (c.operandStack.Size() > operands)
        (void)c.operandStack.Pop();
    width = c.glyphWidth.value_or(CQN_Point{0, 0});
    c.glyphWidth = outerWidth;
    c.buildingGlyph = outerBuilding;
    c.onFillPath = std::move(fill), c.onStrokePath = std::move(stroke), c.onClipPath = std::move(clip);
    c.onImage = std::move(image), c.onShadingFill = std::move(shading),
    c.onFillGradient = std::move(gradient);
    while (c.gstateStack.Size() > depth)
        (void)c.gstateStack.Restore();
    return ok;
}

/// Appends a glyph's outline to the current path; the outline takes the
/// place of the lone moveto that led to it.
void AppendGlyphOutline(PostscriptPath& path, PostscriptPath& outline)
{
    if (path.Current() != nullptr && path.Current()->points.size() == 1)
        path.subpaths.pop_back();
    std::int64_t points = 0;
    for (PostscriptSubpath& sub : outline.subpaths) {
        points += static_cast<std::int64_t>(sub.points.size());
        path.subpaths.push_back(std::move(sub));
    }
    path.charge.Add(static_cast<std::int64_t>(outline.subpaths.size() * sizeof(PostscriptSubpath)) +
                    points * static_cast<std::int64_t>(sizeof(PostscriptPathPoint)));
    outline.subpaths.clear();
}

/// The width a font's Metrics give the glyph, character space, if any.
bool MetricsWidth(Ctx& c, const CQN_PostscriptVM_Object_Dict& font, std::string_view name, CQN_Point& width)
{
    const Obj* metrics = EntryOf(c, font, "Metrics");
    if (metrics == nullptr || metrics->AsDict() == nullptr)
        return false;
    const Obj* entry = metrics->AsDict()->Get(c.Intern(name));
    if (entry == nullptr)
        return false;
    if (entry->IsNumber()) {
        width = {entry->GetReal(), 0};
        return true;
    }
    const CQN_PostscriptVM_Object_Array* array = entry->AsArray();
    if (array == nullptr)
        return false;
    if (array->Size() == 2) {
        width = {array->At(1).GetReal(), 0};
        return true;
    }
    if (array->Size() == 4) {
        width = {array->At(2).GetReal(), array->At(3).GetReal()};
        return true;
    }
    return false;
}

std::string_view GlyphName(Ctx& c, const CQN_PostscriptVM_Object_Dict& font, int code, std::string& holder)
{
    const Obj* encoding = EntryOf(c, font, "Encoding");
    const CQN_PostscriptVM_Object_Array* array = encoding != nullptr ? encoding->AsArray() : nullptr;
    if (array == nullptr)
        return PostscriptStandardEncodingName(code);
    if (code < 0 || static_cast<std::size_t>(code) >= array->Size())
        return ".notdef";
    const Obj& entry = array->At(static_cast<std::size_t>(code));
    if (const PostscriptName text = entry.NameText(); text != nullptr && entry.Is(T::Name))
        return *text;
    holder = entry.GetText();
    return holder;
}

/// Shows codes (or, with glyph names given, those glyphs) in the current
/// font by the rule.
bool ShowText(Ctx& c, std::string_view codes, const std::vector<std::string>* names, const ShowRule& rule,
              ShowResult* result = nullptr)
{
    const Obj font = CurrentState(c).font;
    if (font.AsDict() == nullptr) {
        // No font set: nothing is shown, and nothing moves.
        return true;
    }
    const std::size_t count = names != nullptr ? names->size() : codes.size();
    if (!Work(c, count * 16))
        return false;
    const CQN_PostscriptVM_Object_Dict& dict = *font.AsDict();
    const Obj* typeEntry = EntryOf(c, dict, "FontType");
    if (typeEntry != nullptr && typeEntry->GetInt() == 0)
        return true; // a composite font: its descendants are not read, and nothing is shown
    const bool type3 = typeEntry != nullptr && typeEntry->GetInt() == 3;
    const CQN_Matrix fontMatrix = FontMatrixOf(c, dict);
    PostscriptPath glyphs;
    glyphs.charge = PostscriptCharge(c.memory, 0);
    glyphs.id = c.NextPathId();
    double userX = 0, userY = 0; // the advance so far, for stringwidth
    for (std::size_t i = 0; i < count; ++i) {
        if (c.Fatal())
            return false;
        const int code = names != nullptr ? 0 : static_cast<std::uint8_t>(codes[i]);
        std::string holder;
        const std::string_view name =
            names != nullptr ? std::string_view((*names)[i]) : GlyphName(c, dict, code, holder);
        CQN_PostscriptVM_Object_GState& st = CurrentState(c);
        CQN_Point width{0, 0}; // character space
        if (rule.charProc != nullptr) {
            // cshow: the procedure gets the code and its width, and draws.
            if (type3) {
                if (!BuildType3Glyph(c, font, code, name, width, false))
                    return false;
            } else if (const PostscriptGlyph* glyph = Fonts(c).Glyph(c, dict, name)) {
                width = {glyph->advanceX, glyph->advanceY};
            }
            (void)MetricsWidth(c, dict, name, width);
            const CQN_Point user = Linear(fontMatrix, width);
            Push(c, Obj::Int(code));
            if (!PushFinite(c, user.x) || !PushFinite(c, user.y) || !ExecuteObject(c, *rule.charProc))
                return false;
            continue;
        }
        const CQN_Point origin = st.currentPoint.value_or(st.ToDevice(0, 0));
        if (type3) {
            if (!rule.measure && !rule.outline)
                ReportFill(c, glyphs);
            PostscriptPath outline;
            outline.charge = PostscriptCharge(c.memory, 0);
            if (!BuildType3Glyph(c, font, code, name, width, !rule.measure && !rule.outline,
                                 rule.outline && !rule.measure ? &outline : nullptr, rule.strokeOutlines))
                return false;
            if (!outline.subpaths.empty())
                AppendGlyphOutline(CurrentState(c).MutablePath(), outline);
        } else if (const PostscriptGlyph* glyph = Fonts(c).Glyph(c, dict, name)) {
            width = {glyph->advanceX, glyph->advanceY};
            if (!rule.measure) {
                // Character space to device space: the font matrix, the
                // current matrix without its offset, then the current point.
                CQN_PostscriptVM_Object_GState& now = CurrentState(c);
                CQN_Matrix linear = now.ctm;
                linear.m[2][0] = linear.m[2][1] = 0;
                CQN_Matrix place = fontMatrix * linear;
                place.m[2][0] += origin.x;
                place.m[2][1] += origin.y;
                PostscriptPath& into = rule.outline ? now.MutablePath() : glyphs;
                // The outline takes the place of the lone moveto that led to it.
                if (rule.outline && !glyph->subpaths.empty() && into.Current() != nullptr &&
                    into.Current()->points.size() == 1)
                    into.subpaths.pop_back();
                std::int64_t points = 0;
                for (const PostscriptSubpath& sub : glyph->subpaths) {
                    PostscriptSubpath placed;
                    placed.closed = sub.closed;
                    placed.points.reserve(sub.points.size());
                    for (const PostscriptPathPoint& p : sub.points) {
                        const CQN_Point d = place.Apply({p.x, p.y});
                        placed.points.push_back({d.x, d.y, p.isControl});
                    }
                    points += static_cast<std::int64_t>(placed.points.size());
                    into.subpaths.push_back(std::move(placed));
                }
                into.charge.Add(
                    static_cast<std::int64_t>(glyph->subpaths.size() * sizeof(PostscriptSubpath)) +
                    points * static_cast<std::int64_t>(sizeof(PostscriptPathPoint)));
            }
        }
        (void)MetricsWidth(c, dict, name, width);
        // The advance in user space: the glyph's width through the font
        // matrix, or the displacement the operator gives, and the spacing.
        CQN_Point advance = Linear(fontMatrix, width);
        if (rule.displacements != nullptr)
            advance = i < rule.displacements->size() ? (*rule.displacements)[i] : CQN_Point{0, 0};
        advance.x += rule.ax;
        advance.y += rule.ay;
        if (names == nullptr && code == rule.wordCode) {
            advance.x += rule.cx;
            advance.y += rule.cy;
        }
        userX += advance.x;
        userY += advance.y;
        if (!rule.measure) {
            CQN_PostscriptVM_Object_GState& now = CurrentState(c);
            const CQN_Point d = now.ToDeviceDistance(advance.x, advance.y);
            const CQN_Point next{origin.x + d.x, origin.y + d.y};
            if (!std::isfinite(next.x) || !std::isfinite(next.y))
                return c.Fail(E::RangeCheck);
            now.currentPoint = next;
            if (rule.kernProc != nullptr && i + 1 < count) {
                ReportFill(c, glyphs);
                Push(c, Obj::Int(code));
                Push(c, Obj::Int(static_cast<std::uint8_t>(codes[i + 1])));
                if (!ExecuteObject(c, *rule.kernProc))
                    return false;
            }
        }
    }
    if (!rule.measure && rule.charProc == nullptr) {
        ReportFill(c, glyphs);
        // The path ends at the new current point, as a moveto there leaves it.
        CQN_PostscriptVM_Object_GState& st = CurrentState(c);
        if (st.currentPoint) {
            PostscriptPath& path = st.MutablePath();
            PostscriptSubpath* last = path.Current();
            if (last != nullptr && last->points.size() == 1 && !rule.outline) {
                last->points.front().x = st.currentPoint->x;
                last->points.front().y = st.currentPoint->y;
            } else {
                path.MoveTo(st.currentPoint->x, st.currentPoint->y);
            }
            st.subpathStart = *st.currentPoint;
        }
    }
    if (result != nullptr) {
        result->dx = userX;
        result->dy = userY;
    }
    return true;
}

/// The text operand; any other object shows nothing, as before fonts were drawn.
bool PopString(Ctx& c, Obj& out)
{
    return Pop(c, out);
}

std::string_view BytesOf(const Obj& string)
{
    const CQN_PostscriptVM_Object_String* s = string.AsString();
    return s != nullptr ? s->Bytes() : std::string_view();
}

} // namespace

Obj FontResource(Ctx& c, const Obj& key, int& status)
{
    if (const Obj* known = DefinedFont(c, key)) {
        status = 0;
        return *known;
    }
    if (!key.Is(T::Name) && !key.Is(T::String))
        return Obj::Null();
    // A font findfont draws in its own face (a standard font's look-alike,
    // or an installed face of that very name) is a resource; a name only a
    // family guess would answer is not.
    if (!MatchInstalledFont(key.GetText()))
        return Obj::Null();
    status = 2;
    return FindOrMakeFont(c, key);
}

bool FindFont(Ctx& c, const Obj&)
{
    Obj key;
    if (!Pop(c, key))
        return false;
    Push(c, FindOrMakeFont(c, key));
    return true;
}

bool DefineFont(Ctx& c, const Obj&)
{
    Obj font, key;
    if (!Pop(c, font) || !Pop(c, key))
        return false;
    if (CQN_PostscriptVM_Object_Dict* directory = c.dictStack.globalFontDirectory.AsDict())
        if (const PostscriptKey k = c.KeyOf(key); k && font.Is(T::Dict))
            directory->Put(k, key, font);
    Push(c, std::move(font));
    return true;
}

bool ScaleFont(Ctx& c, const Obj& self)
{
    // scalefont and makefont: a copy of the font whose matrix is scaled or
    // transformed; anything else than a font gives a null.
    Obj transform, font;
    if (!Pop(c, transform) || !Pop(c, font))
        return false;
    if (!font.Is(T::Dict)) {
        Push(c, Obj::Null());
        return true;
    }
    CQN_Matrix m;
    if (*self.NameText() == "makefont") {
        if (transform.AsArray() == nullptr || !PostscriptArrayToMatrix(*transform.AsArray(), m)) {
            Push(c, std::move(font));
            return true;
        }
    } else {
        const double s = transform.GetReal();
        m = CQN_Matrix(s, 0, 0, s, 0, 0);
    }
    Obj copy = TransformedFont(c, font, m);
    if (copy.IsNull())
        return false;
    Push(c, std::move(copy));
    return true;
}

bool SetFont(Ctx& c, const Obj&)
{
    Obj font;
    if (!Pop(c, font))
        return false;
    CurrentState(c).font = std::move(font);
    return true;
}

bool CurrentFont(Ctx& c, const Obj&)
{
    CQN_PostscriptVM_Object_GState& st = CurrentState(c);
    if (st.font.IsNull())
        st.font = FindOrMakeFont(c, c.NameObject("Courier"));
    Push(c, st.font);
    return true;
}

bool SelectFont(Ctx& c, const Obj&)
{
    // key scale-or-matrix selectfont: findfont, scalefont or makefont, setfont.
    Obj transform, key;
    if (!Pop(c, transform) || !Pop(c, key))
        return false;
    Obj font = FindOrMakeFont(c, key);
    CQN_Matrix m;
    if (transform.AsArray() != nullptr) {
        if (!PostscriptArrayToMatrix(*transform.AsArray(), m))
            return c.Fail(E::RangeCheck);
    } else if (transform.IsNumber()) {
        m = CQN_Matrix(transform.GetReal(), 0, 0, transform.GetReal(), 0, 0);
    } else {
        return c.Fail(E::TypeCheck);
    }
    if (font.Is(T::Dict)) {
        font = TransformedFont(c, font, m);
        if (font.IsNull())
            return false;
    }
    CurrentState(c).font = std::move(font);
    return true;
}

bool StandardEncoding(Ctx& c, const Obj&)
{
    Push(c, EncodingArray(c, PostscriptStandardEncodingName));
    return true;
}

bool IsoLatin1Encoding(Ctx& c, const Obj&)
{
    Push(c, EncodingArray(c, PostscriptIsoLatin1EncodingName));
    return true;
}

bool StringWidth(Ctx& c, const Obj&)
{
    Obj string;
    if (!PopString(c, string))
        return false;
    ShowRule rule;
    rule.measure = true;
    ShowResult result;
    if (!ShowText(c, BytesOf(string), nullptr, rule, &result))
        return false;
    return PushFinite(c, result.dx) && PushFinite(c, result.dy);
}

bool Show(Ctx& c, const Obj&)
{
    Obj string;
    if (!PopString(c, string))
        return false;
    return ShowText(c, BytesOf(string), nullptr, ShowRule{});
}

bool AShow(Ctx& c, const Obj&)
{
    Obj string;
    ShowRule rule;
    if (!PopString(c, string) || !PopAnyReal(c, rule.ay) || !PopAnyReal(c, rule.ax))
        return false;
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool WidthShow(Ctx& c, const Obj&)
{
    Obj string;
    ShowRule rule;
    double code = 0;
    if (!PopString(c, string) || !PopAnyReal(c, code) || !PopAnyReal(c, rule.cy) || !PopAnyReal(c, rule.cx))
        return false;
    rule.wordCode = static_cast<int>(code);
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool AWidthShow(Ctx& c, const Obj&)
{
    Obj string;
    ShowRule rule;
    double code = 0;
    if (!PopString(c, string) || !PopAnyReal(c, rule.ay) || !PopAnyReal(c, rule.ax) || !PopAnyReal(c, code) ||
        !PopAnyReal(c, rule.cy) || !PopAnyReal(c, rule.cx))
        return false;
    rule.wordCode = static_cast<int>(code);
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool KShow(Ctx& c, const Obj&)
{
    Obj string, procedure;
    if (!PopString(c, string) || !Pop(c, procedure))
        return false;
    ShowRule rule;
    if (procedure.IsProcedure())
        rule.kernProc = &procedure;
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool CShow(Ctx& c, const Obj&)
{
    Obj string, procedure;
    if (!PopString(c, string) || !Pop(c, procedure))
        return false;
    if (!procedure.IsProcedure())
        return true;
    ShowRule rule;
    rule.charProc = &procedure;
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool XShow(Ctx& c, const Obj& self)
{
    // string numbers xshow (dx each), yshow (dy each), xyshow (dx dy each).
    Obj numbers, string;
    if (!Pop(c, numbers) || !PopString(c, string))
        return false;
    const CQN_PostscriptVM_Object_Array* array = numbers.AsArray();
    if (array == nullptr) // numbers encoded in a string: the glyphs keep their widths
        return ShowText(c, BytesOf(string), nullptr, ShowRule{});
    const std::string& name = *self.NameText();
    std::vector<CQN_Point> displacements;
    const std::size_t n = array->Size();
    if (!Work(c, n))
        return false;
    if (name == "xyshow") {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            displacements.push_back({array->At(i).GetReal(), array->At(i + 1).GetReal()});
    } else {
        for (std::size_t i = 0; i < n; ++i)
            displacements.push_back(name == "yshow" ? CQN_Point{0, array->At(i).GetReal()}
                                                    : CQN_Point{array->At(i).GetReal(), 0});
    }
    ShowRule rule;
    rule.displacements = &displacements;
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool GlyphShow(Ctx& c, const Obj&)
{
    Obj name;
    if (!Pop(c, name))
        return false;
    const std::vector<std::string> names{name.GetText()};
    return ShowText(c, {}, &names, ShowRule{});
}

bool CharPath(Ctx& c, const Obj&)
{
    Obj stroke, string;
    if (!Pop(c, stroke) || !PopString(c, string))
        return false;
    ShowRule rule;
    rule.outline = true;
    rule.strokeOutlines = stroke.GetBool();
    return ShowText(c, BytesOf(string), nullptr, rule);
}

bool SetCacheDevice(Ctx& c, const Obj& self)
{
    // wx wy llx lly urx ury setcachedevice; setcachedevice2 has four more.
    const int count = *self.NameText() == "setcachedevice2" ? 10 : 6;
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i)
        if (!PopAnyReal(c, v[static_cast<std::size_t>(i)]))
            return false;
    if (c.buildingGlyph)
        c.glyphWidth = CQN_Point{v[0], v[1]};
    return true;
}

bool SetCharWidth(Ctx& c, const Obj&)
{
    double wx = 0, wy = 0;
    if (!PopAnyReal(c, wy) || !PopAnyReal(c, wx))
        return false;
    if (c.buildingGlyph)
        c.glyphWidth = CQN_Point{wx, wy};
    return true;
}

} // namespace psops
