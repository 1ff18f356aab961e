#include "model/font/SystemFontFaces.h"

#include "platform/fonts/SystemFonts.h"

#include <cmath>
#include <fstream>
#include <list>
#include <string>

namespace {

// Each entry keeps the bytes that its face reads from.
struct SystemFace
{
    std::string key;
    std::vector<unsigned char> bytes;
    FontFaceHandle face = nullptr;
};

constexpr std::size_t kKeptFaces = 8;

// The kept faces; each holds a use of the FreeType instance, so closing them
// at exit is always safe.
struct KeptFaces
{
    std::list<SystemFace> faces;
    ~KeptFaces()
    {
        for (auto& entry : faces)
            CloseFace(entry.face);
    }
};

std::list<SystemFace>& Faces()
{
    static KeptFaces kept;
    return kept.faces;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    // A font file is read in one piece: the face reads glyphs from these bytes.
    const std::streamoff size = in.tellg();
    if (size <= 0 || !in.seekg(0))
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !bytes.empty();
}

std::string MatchKey(const SystemFontSpec& spec)
{
    return spec.faceName.ToUtf8String() + '\n' + std::to_string(spec.weight) + (spec.italic ? "i" : "r");
}

}  // namespace

FontFaceHandle FindSystemFace(const SystemFontSpec& spec)
{
    auto& faces = Faces();
    const std::string key = MatchKey(spec);
    for (auto it = faces.begin(); it != faces.end(); ++it) {
        if (it->key == key) {
            faces.splice(faces.begin(), faces, it);
            return faces.front().face;
        }
    }
    const int weight = spec.weight == 0 ? kFontWeightNormal : spec.weight;
    const auto match = platform::MatchSystemFont(spec.faceName.ToUtf8String(), weight, spec.italic);
    if (!match)
        return nullptr;
    SystemFace entry;
    entry.key = key;
    if (!ReadFile(match->file, entry.bytes))
        return nullptr;
    entry.face = OpenMemoryFace(entry.bytes.data(), entry.bytes.size(), match->index);
    if (entry.face == nullptr)
        return nullptr;
    faces.push_front(std::move(entry));
    while (faces.size() > kKeptFaces) {
        CloseFace(faces.back().face);
        faces.pop_back();
    }
    return faces.front().face;
}

double SystemFontPixelEm(const SystemFontSpec& spec, FontFaceHandle face)
{
    if (spec.height < 0)
        return -double(spec.height);
    if (spec.height == 0)
        return 16.0;  // the default size of screen text: 12 points at 96 per inch
    const FontFaceInfo info = DescribeFace(face);
    const ScreenTextMetrics cell = MeasureScreenMetrics(face, int(info.unitsPerEm));
    const double cellUnits = double(cell.ascent + cell.descent);
    return cellUnits > 0 ? spec.height * info.unitsPerEm / cellUnits : double(spec.height);
}
