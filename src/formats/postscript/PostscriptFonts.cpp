#include "formats/postscript/PostscriptFonts.h"

#include "formats/StandardFonts.h"
#include "formats/postscript/PostscriptContext.h"
#include "formats/svgpdf/pdfreader/GlyphNames.h"
#include "model/font/FreeTypeFace.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace {

constexpr const char* kStandardEncoding[256] = {
#include "formats/postscript/StandardEncoding.inc"
};

constexpr const char* kIsoLatin1Encoding[256] = {
#include "formats/postscript/IsoLatin1Encoding.inc"
};

constexpr const char* kSymbolEncoding[256] = {
#include "formats/postscript/SymbolEncoding.inc"
};

constexpr const char* kDingbatsEncoding[256] = {
#include "formats/postscript/DingbatsEncoding.inc"
};

/// The start key of an encrypted charstring.
constexpr std::uint16_t kCharStringKey = 4330;

void Encrypt(std::string_view plain, std::uint16_t key, std::string& out)
{
    std::uint16_t r = key;
    for (const char ch : plain) {
        const auto cipher = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (r >> 8));
        r = NextType1CipherKey(cipher, r);
        out.push_back(static_cast<char>(cipher));
    }
}

bool IsHex(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

/// A name as the clear text of a font file can hold it.
std::string FileName(std::string_view name)
{
    std::string out;
    for (const char ch : name)
        if (ch > ' ' && ch < 127 && std::string_view("()<>[]{}/%").find(ch) == std::string_view::npos)
            out.push_back(ch);
    return out.empty() ? std::string("Font") : out;
}

const CQN_PostscriptVM_Object* Entry(CQN_PostscriptVM_Context& c, const CQN_PostscriptVM_Object_Dict& d,
                                     std::string_view key)
{
    return d.Get(c.Intern(key));
}

std::string Number(double v)
{
    return FormatPostscriptReal(v);
}

/// Takes the outline of one glyph into subpaths of character space; the
/// contours of a font are closed.
class GlyphSink final : public OutlineSink
{
public:
    GlyphSink(PostscriptGlyph& glyph, double scale) : glyph_(glyph), scale_(scale) {}
    void MoveTo(double x, double y) override
    {
        glyph_.subpaths.emplace_back();
        glyph_.subpaths.back().closed = true;
        glyph_.subpaths.back().AddPoint(x * scale_, y * scale_);
        x_ = x, y_ = y;
    }
    void LineTo(double x, double y) override
    {
        if (glyph_.subpaths.empty())
            return;
        glyph_.subpaths.back().AddPoint(x * scale_, y * scale_);
        x_ = x, y_ = y;
    }
    void ConicTo(double cx, double cy, double x, double y) override
    {
        // The quadratic as the cubic that draws it.
        CubicTo(x_ + (cx - x_) * 2 / 3, y_ + (cy - y_) * 2 / 3, x + (cx - x) * 2 / 3, y + (cy - y) * 2 / 3, x,
                y);
    }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override
    {
        if (glyph_.subpaths.empty())
            return;
        glyph_.subpaths.back().AddCurve(c1x * scale_, c1y * scale_, c2x * scale_, c2y * scale_, x * scale_,
                                        y * scale_);
        x_ = x, y_ = y;
    }

private:
    PostscriptGlyph& glyph_;
    double scale_;
    double x_ = 0, y_ = 0;
};

std::uint32_t ReadU32(std::string_view b, std::size_t at)
{
    if (at + 4 > b.size())
        return 0;
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

/// Whether the program's table directory points at a font header: its
/// magic number stands 12 bytes into the "head" table.
bool HeadTableFound(std::string_view b)
{
    if (b.size() < 12)
        return false;
    const std::size_t tables = (std::size_t(std::uint8_t(b[4])) << 8) | std::uint8_t(b[5]);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (entry + 16 > b.size())
            return false;
        if (b.substr(entry, 4) == "head")
            return ReadU32(b, ReadU32(b, entry + 8) + 12) == 0x5F0F3CF5;
    }
    return false;
}

/// The TrueType program of a Type 42 font: its sfnts strings one after the
/// other. Some writers end a string of odd length with a byte that pads it,
/// others keep every byte and count on it; the table directory tells which.
std::string Type42Program(const CQN_PostscriptVM_Object_Array& sfnts)
{
    std::string whole, padded;
    for (std::size_t i = 0; i < sfnts.Size(); ++i)
        if (const CQN_PostscriptVM_Object_String* s = sfnts.At(i).AsString()) {
            whole.append(s->Bytes());
            padded.append(s->Bytes().substr(0, s->length & ~std::size_t{1}));
        }
    if (!HeadTableFound(whole) && HeadTableFound(padded))
        return padded;
    return whole;
}

} // namespace

struct PostscriptFontCache::Face
{
    std::string bytes; ///< the font program FreeType reads, alive while the face is open
    FontFaceHandle handle = nullptr;
    double unitsToCharSpace = 1;
    bool type42 = false; ///< glyphs by the indices CharStrings gives
    /// The entries of the CharStrings a Type 1 face was rebuilt from: a
    /// program that adds glyphs later has the face rebuilt with them.
    std::size_t charStringCount = 0;
    /// The body whose address keys the face, held so that no other takes its address.
    std::shared_ptr<PostscriptBody> keep;
    std::unordered_map<std::string, std::unique_ptr<PostscriptGlyph>> glyphs;
    PostscriptCharge charge;

    ~Face() { CloseFace(handle); }
};

/// The glyph name of a code in one of the built-in encodings; ".notdef"
/// for a code outside it or without a glyph.
static std::string_view NameInEncoding(const char* const (&encoding)[256], int code)
{
    const char* name = code >= 0 && code < 256 ? encoding[code] : nullptr;
    return name != nullptr ? name : ".notdef";
}

std::string_view PostscriptStandardEncodingName(int code)
{
    return NameInEncoding(kStandardEncoding, code);
}

std::string_view PostscriptIsoLatin1EncodingName(int code)
{
    return NameInEncoding(kIsoLatin1Encoding, code);
}

std::string_view PostscriptSymbolEncodingName(int code)
{
    return NameInEncoding(kSymbolEncoding, code);
}

std::string_view PostscriptDingbatsEncodingName(int code)
{
    return NameInEncoding(kDingbatsEncoding, code);
}

std::string RebuildType1Program(const CQN_PostscriptVM_Object_Dict& font, CQN_PostscriptVM_Context& c)
{
    const CQN_PostscriptVM_Object* charStrings = Entry(c, font, "CharStrings");
    const CQN_PostscriptVM_Object* privateDict = Entry(c, font, "Private");
    if (charStrings == nullptr || charStrings->AsDict() == nullptr || privateDict == nullptr ||
        privateDict->AsDict() == nullptr)
        return {};
    const CQN_PostscriptVM_Object_Dict& glyphs = *charStrings->AsDict();
    const CQN_PostscriptVM_Object_Dict& priv = *privateDict->AsDict();
    int lenIV = 4;
    if (const CQN_PostscriptVM_Object* v = Entry(c, priv, "lenIV"); v != nullptr && v->IsNumber())
        lenIV = v->GetInt();
    if (lenIV < -1 || lenIV > 64)
        return {}; // no charstrings are encrypted so: the program is not one to read

    const CQN_PostscriptVM_Object* fontName = Entry(c, font, "FontName");
    const std::string name = FileName(fontName != nullptr ? fontName->GetText() : std::string());
    std::string box = "0 0 1000 1000";
    if (const CQN_PostscriptVM_Object* b = Entry(c, font, "FontBBox");
        b != nullptr && b->AsArray() != nullptr && b->AsArray()->Size() == 4) {
        box.clear();
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0)
                box.push_back(' ');
            box += Number(b->AsArray()->At(i).GetReal());
        }
    }
    // The charstrings keep their own coordinates: the font's matrix is
    // applied to the outlines afterwards, whatever the program gave.
    std::string program =
        "%!PS-AdobeFont-1.0: " + name + "\n12 dict begin\n/FontName /" + name +
        " def\n/FontType 1 def\n/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly "
        "def\n/FontBBox {" +
        box + "} readonly def\n/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n";

    std::string priv_text =
        "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly "
        "def\n/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n";
    priv_text += "/lenIV " + std::to_string(lenIV) + " def\n";
    if (const CQN_PostscriptVM_Object* subrs = Entry(c, priv, "Subrs");
        subrs != nullptr && subrs->AsArray()) {
        const CQN_PostscriptVM_Object_Array& array = *subrs->AsArray();
        priv_text += "/Subrs " + std::to_string(array.Size()) + " array\n";
        for (std::size_t i = 0; i < array.Size(); ++i)
            if (const CQN_PostscriptVM_Object_String* s = array.At(i).AsString()) {
                priv_text += "dup " + std::to_string(i) + " " + std::to_string(s->length) + " RD ";
                priv_text.append(s->Bytes());
                priv_text += " NP\n";
            }
        priv_text += "ND\n";
    }
    std::size_t count = 0;
    bool notdef = false;
    for (const auto& [key, entry] : glyphs.entries)
        if (entry.value.AsString() != nullptr) {
            ++count;
            notdef = notdef || entry.key.GetText() == ".notdef";
        }
    if (count == 0)
        return {};
    priv_text += "2 index /CharStrings " + std::to_string(count + (notdef ? 0 : 1)) + " dict dup begin\n";
    if (!notdef) {
        // An empty glyph: 0 0 hsbw endchar.
        std::string empty;
        if (lenIV >= 0) {
            Encrypt(std::string(static_cast<std::size_t>(lenIV), '\0') + "\x8b\x8b\x0d\x0e", kCharStringKey,
                    empty);
        } else {
            empty = "\x8b\x8b\x0d\x0e";
        }
        priv_text += "/.notdef " + std::to_string(empty.size()) + " RD " + empty + " ND\n";
    }
    for (const auto& [key, entry] : glyphs.entries)
        if (const CQN_PostscriptVM_Object_String* s = entry.value.AsString()) {
            priv_text += '/';
            priv_text += FileName(entry.key.GetText());
            priv_text += ' ';
            priv_text += std::to_string(s->length);
            priv_text += " RD ";
            priv_text.append(s->Bytes());
            priv_text += " ND\n";
        }
    priv_text +=
        "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile "
        "closefile\n";

    // Four leading bytes, chosen so that the cipher text does not start
    // like hexadecimal text, which a reader would take it for.
    for (int lead = 0; lead < 256; ++lead) {
        std::string cipher;
        Encrypt(std::string(1, static_cast<char>(lead)) + "\0\0\0", kPostscriptEexecKey, cipher);
        if (!IsHex(cipher[0])) {
            Encrypt(std::string(1, static_cast<char>(lead)) + std::string(3, '\0') + priv_text, kPostscriptEexecKey,
                    program);
            break;
        }
    }
    return program;
}

PostscriptFontCache::PostscriptFontCache(std::shared_ptr<PostscriptMemory> memory)
    : memory_(std::move(memory))
{
}

PostscriptFontCache::~PostscriptFontCache() = default;

PostscriptFontCache::Face* PostscriptFontCache::OpenFace(std::string bytes, int index,
                                                         double unitsToCharSpace)
{
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    face->charge = PostscriptCharge(memory_, static_cast<std::int64_t>(face->bytes.size()) + 4096);
    face->handle =
        OpenMemoryFace(reinterpret_cast<const unsigned char*>(face->bytes.data()), face->bytes.size(), index);
    if (face->handle == nullptr)
        return nullptr;
    const FontFaceInfo info = DescribeFace(face->handle);
    face->unitsToCharSpace = unitsToCharSpace;
    if (unitsToCharSpace <= 0)
        face->unitsToCharSpace = info.unitsPerEm > 0 ? -unitsToCharSpace / info.unitsPerEm : 1;
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

PostscriptFontCache::Face* PostscriptFontCache::SubstituteFace(const std::string& fontName, bool inEms)
{
    // A name cannot hold a line end, so the key of the face in ems is apart.
    const std::string key = inEms ? fontName + "\n" : fontName;
    const auto known = substituteFaces_.find(key);
    if (known != substituteFaces_.end())
        return known->second;
    Face* face = nullptr;
    if (const std::optional<StandardFontMatch> match = MatchPostScriptFont(fontName)) {
        std::ifstream file(match->face.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The face's units as the thousandths of the em (or the ems) that the font matrix takes.
        if (!bytes.empty())
            face = OpenFace(std::move(bytes), match->face.index, inEms ? -1 : -1000);
    }
    substituteFaces_[key] = face;
    return face;
}

bool PostscriptFontCache::DescribeSubstitute(const std::string& fontName, std::string_view (*encoding)(int),
                                             SubstituteDescription& out)
{
    const Face* face = SubstituteFace(fontName, false);
    if (face == nullptr)
        return false;
    const FontFaceInfo info = DescribeFace(face->handle);
    // Outwards to whole thousandths: the box still holds every glyph.
    const double k = face->unitsToCharSpace;
    out.box[0] = std::floor(info.xMin * k);
    out.box[1] = std::floor(info.yMin * k);
    out.box[2] = std::ceil(info.xMax * k);
    out.box[3] = std::ceil(info.yMax * k);
    out.glyphs.clear();
    const unsigned count = FaceGlyphCount(face->handle);
    for (unsigned index = 0; index < count; ++index) {
        std::string name = FaceGlyphName(face->handle, index);
        if (!name.empty())
            out.glyphs.emplace_back(std::move(name), index);
    }
    if (out.glyphs.empty()) {
        out.glyphs.emplace_back(".notdef", 0);
        for (int code = 0; code < 256; ++code) {
            const std::string_view name = encoding(code);
            const std::u16string text = GlyphNameToUnicode(name);
            if (name != ".notdef" && text.size() == 1)
                if (const unsigned index = FaceCharIndex(face->handle, text[0]); index != 0)
                    out.glyphs.emplace_back(std::string(name), index);
        }
    }
    return true;
}

PostscriptFontCache::Face* PostscriptFontCache::FaceOf(CQN_PostscriptVM_Context& c,
                                                       const CQN_PostscriptVM_Object_Dict& font)
{
    const CQN_PostscriptVM_Object* type = Entry(c, font, "FontType");
    const int fontType = type != nullptr ? type->GetInt() : 1;
    const CQN_PostscriptVM_Object* sfnts = Entry(c, font, "sfnts");
    const CQN_PostscriptVM_Object* charStrings = Entry(c, font, "CharStrings");
    if (fontType == 42 && sfnts != nullptr && sfnts->AsArray() != nullptr) {
        const auto& body = sfnts->Body();
        // A program that cannot be read is remembered as such, and the font
        // is drawn by the stand-in on every call.
        const auto known = programFaces_.find(body.get());
        if (known != programFaces_.end() && known->second != nullptr)
            return known->second;
        if (known == programFaces_.end()) {
            std::string bytes = Type42Program(*sfnts->AsArray());
            Face* face = bytes.empty() ? nullptr : OpenFace(std::move(bytes), 0, -1);
            if (face != nullptr) {
                face->keep = body;
                face->type42 = true;
            }
            programFaces_[body.get()] = face;
            if (face != nullptr)
                return face;
        }
    } else if (fontType == 1 && charStrings != nullptr && charStrings->AsDict() != nullptr &&
               Entry(c, font, "Private") != nullptr) {
        const auto& body = charStrings->Body();
        const std::size_t glyphCount = charStrings->AsDict()->Size();
        const auto known = programFaces_.find(body.get());
        if (known != programFaces_.end() && known->second != nullptr &&
            known->second->charStringCount == glyphCount)
            return known->second;
        if (known == programFaces_.end() || known->second != nullptr) {
            // The face of fewer glyphs goes, with the outlines read from it.
            if (known != programFaces_.end())
                std::erase_if(faces_, [old = known->second](const std::unique_ptr<Face>& f) { return f.get() == old; });
            std::string program = RebuildType1Program(font, c);
            Face* face = program.empty() ? nullptr : OpenFace(std::move(program), 0, 1);
            if (face != nullptr) {
                face->keep = body;
                face->charStringCount = glyphCount;
            }
            programFaces_[body.get()] = face;
            if (face != nullptr)
                return face;
        }
    }
    // Drawn by an installed face: under the name the font was found by, which
    // a program's copy keeps when it renames the font.
    const CQN_PostscriptVM_Object* name = Entry(c, font, "OrigFontName");
    if (name == nullptr || name->GetText().empty())
        name = Entry(c, font, "FontName");
    const std::string text = name != nullptr ? name->GetText() : std::string();
    return SubstituteFace(text.empty() ? std::string("Courier") : text, fontType == 42);
}

const PostscriptGlyph* PostscriptFontCache::Glyph(CQN_PostscriptVM_Context& c,
                                                  const CQN_PostscriptVM_Object_Dict& font,
                                                  std::string_view name)
{
    Face* face = FaceOf(c, font);
    if (face == nullptr)
        return nullptr;
    unsigned index = 0;
    // A Type 42 font names its glyphs' indices in CharStrings; its outlines
    // are kept by index, so that a name the program adds later is found.
    if (const CQN_PostscriptVM_Object* charStrings = Entry(c, font, "CharStrings");
        face->type42 && charStrings != nullptr && charStrings->AsDict() != nullptr)
        if (const CQN_PostscriptVM_Object* v = charStrings->AsDict()->Get(c.Intern(name));
            v != nullptr && v->IsNumber())
            index = static_cast<unsigned>(std::max(0, v->GetInt()));
    // A name cannot hold a zero byte: the keys of indices are apart.
    const std::string key = index != 0 ? std::string(1, '\0') + std::to_string(index) : std::string(name);
    const auto known = face->glyphs.find(key);
    if (known != face->glyphs.end())
        return known->second.get();
    if (index == 0)
        index = FaceNamedIndex(face->handle, std::string(name).c_str());
    if (index == 0 && name != ".notdef") {
        const std::u16string text = GlyphNameToUnicode(name);
        if (text.size() == 1)
            index = FaceCharIndex(face->handle, text[0]);
    }
    if (index >= FaceGlyphCount(face->handle))
        index = 0;
    auto glyph = std::make_unique<PostscriptGlyph>();
    GlyphSink sink(*glyph, face->unitsToCharSpace);
    GlyphHorizontalMetrics metrics;
    if (ReadGlyphOutline(face->handle, index, false, sink, metrics) != OutlineStatus::Ok)
        glyph->subpaths.clear();
    glyph->advanceX = metrics.advance * face->unitsToCharSpace;
    std::int64_t points = 0;
    for (const PostscriptSubpath& sub : glyph->subpaths)
        points += static_cast<std::int64_t>(sub.points.size());
    face->charge.Add(static_cast<std::int64_t>(sizeof(PostscriptGlyph) + key.size() + 64) +
                     points * static_cast<std::int64_t>(sizeof(PostscriptPathPoint)));
    return face->glyphs.emplace(key, std::move(glyph)).first->second.get();
}
