/*
 * Asks fontconfig for installed faces in two ways: a listing of them, sorted so that a family's
 * regular face comes first, and a best match for a family, weight and slant. Both set up
 * fontconfig first and turn its patterns into SystemFontFace through one shared conversion. That
 * conversion copies the texts, so results stay valid after the fontconfig objects are freed. When
 * fontconfig cannot start or gives nothing, the listing is empty and the match is nullopt.
 */
#include "platform/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>

namespace platform {
namespace {

struct PatternDeleter { void operator()(FcPattern* p) const { FcPatternDestroy(p); } };
struct FontSetDeleter { void operator()(FcFontSet* s) const { FcFontSetDestroy(s); } };
struct ObjectSetDeleter { void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); } };
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Copies the first value of a property. The pattern owns the text that fontconfig hands out, so
// the raw pointer must not outlive it. A missing property gives an empty string.
std::string GetString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value != nullptr)
        return reinterpret_cast<const char*>(value);
    return {};
}

// fontconfig lists a face's family names, in each language, from the widest
// family to the face's own name: "DejaVu Sans,DejaVu Sans Condensed". The last
// in the language of the first is the face name the font gives for its four
// basic styles.
std::string GetFaceName(FcPattern* pattern)
{
    std::string name = GetString(pattern, FC_FAMILY);
    FcChar8* firstLang = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILYLANG, 0, &firstLang) != FcResultMatch || firstLang == nullptr)
        return name;
    FcChar8* value = nullptr;
    FcChar8* lang = nullptr;
    // Name i and language i belong together. With languages en, ja, en the third name wins; with
    // en, ja the first one stays.
    for (int i = 1; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch && value != nullptr;
         ++i)
        if (FcPatternGetString(pattern, FC_FAMILYLANG, i, &lang) == FcResultMatch && lang != nullptr &&
            FcStrCmp(lang, firstLang) == 0)
            name = reinterpret_cast<const char*>(value);
    return name;
}

SystemFontFace FaceFromPattern(FcPattern* pattern)
{
    SystemFontFace face;
    face.family = GetString(pattern, FC_FAMILY);
    face.faceName = GetFaceName(pattern);
    face.style = GetString(pattern, FC_STYLE);
    face.fullName = GetString(pattern, FC_FULLNAME);
    face.postScriptName = GetString(pattern, FC_POSTSCRIPT_NAME);
    face.file = GetString(pattern, FC_FILE);
    int value = 0;
    // Here and below, a property that is missing or not a plain number keeps the default of
    // SystemFontFace, such as weight 400.
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &value) == FcResultMatch)
        face.index = value;
    // fontconfig has its own weight scale, where regular is 80; the conversion turns that into
    // 400.
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &value) == FcResultMatch)
        face.weight = FcWeightToOpenType(value);
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &value) == FcResultMatch)
        face.italic = value != FC_SLANT_ROMAN;
    if (FcPatternGetInteger(pattern, FC_WIDTH, 0, &value) == FcResultMatch)
        face.width = value;
    FcBool scalable = FcTrue;
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch)
        face.scalable = scalable != FcFalse;
    // Family "Foo" with style "Bold" gives "Foo Bold".
    if (face.fullName.empty())
        face.fullName = face.style.empty() ? face.family : face.family + " " + face.style;
    return face;
}

bool EnsureInitialised()
{
    return FcInit() != FcFalse;
}

}  // namespace

std::vector<SystemFontFace> EnumerateSystemFontFaces()
{
    std::vector<SystemFontFace> faces;
    if (!EnsureInitialised())
        return faces;
    PatternPtr pattern(FcPatternCreate());
    // Names each property that FaceFromPattern reads; one left out here would come back as missing
    // for every face. The null ends the argument list.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE,
                         FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SCALABLE, nullptr));
    if (!pattern || !objects)
        return faces;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return faces;
    for (int i = 0; i < set->nfont; ++i) {
        SystemFontFace face = FaceFromPattern(set->fonts[i]);
        if (!face.family.empty() && !face.file.empty())
            faces.push_back(std::move(face));
    }
    // fontconfig lists in no useful order: sort by family, then upright,
    // normal-width, normal-weight faces first, then by file so the order is
    // reproducible.
    std::stable_sort(faces.begin(), faces.end(), [](const SystemFontFace& a, const SystemFontFace& b) {
        if (a.family != b.family)
            return a.family < b.family;
        // Lower comes first: a regular face scores 0, one of width 75 scores 250, a bold 300 and a
        // regular italic 10000. Slant outweighs the rest, since width 200 with weight 1000 adds up
        // to just 1600.
        const auto rank = [](const SystemFontFace& f) {
            return (f.italic ? 10000 : 0) + 10 * std::abs(f.width - 100) + std::abs(f.weight - 400);
        };
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    return faces;
}

std::optional<SystemFontFace> MatchSystemFont(const std::string& family, int weight, bool italic)
{
    if (!EnsureInitialised())
        return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    // Without a family, fontconfig's own defaults decide.
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch needs both substitutions first: the configured rules with their aliases, then
    // defaults for properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // This is the nearest face, not an exact one. Its family, weight or slant can differ from the
    // request, so a caller who cares must compare them.
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return std::nullopt;
    SystemFontFace face = FaceFromPattern(match.get());
    if (face.file.empty())
        return std::nullopt;
    return face;
}

}  // namespace platform
