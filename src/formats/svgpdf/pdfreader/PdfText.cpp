#include "formats/svgpdf/pdfreader/PdfText.h"

#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "platform/system/ProgramPaths.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace pdfread;

PdfFont::PdfFont(const PdfFont& other)
    : isFont(other.isFont), kind(other.kind), baseName(other.baseName), name(other.name),
      fullBaseFont(other.fullBaseFont), firstChar(other.firstChar), lastChar(other.lastChar), widths(other.widths),
      descriptor(other.descriptor ? std::make_unique<PdfFontDescriptor>(*other.descriptor) : nullptr),
      cmap(other.cmap ? std::make_unique<PdfCMap>(*other.cmap) : nullptr), encodingName(other.encodingName),
      differences(other.differences), ordering(other.ordering), registry(other.registry),
      supplement(other.supplement), hasToUnicode(other.hasToUnicode)
{
}

PdfTextObject::PdfTextObject() = default;
PdfTextObject::~PdfTextObject() = default;

namespace {

std::string WithoutSubsetPrefix(const std::string& name)
{
    const size_t plus = name.find('+');
    return plus == std::string::npos ? name : name.substr(plus + 1);
}

std::string TextOf(const PdfObject* object)
{
    if (object == nullptr)
        return {};
    if (object->IsName())
        return object->GetName().GetName();
    if (object->IsString() || object->IsHexString())
        return object->GetString().GetStringUtf8();
    return {};
}

/// Differences: a number sets the next code, each name takes one code.
void ReadDifferences(PdfPageReader& reader, PdfFont& font, const PdfObject* encoding)
{
    const PdfObject* differences = Get(reader, encoding, "Differences");
    if (differences == nullptr || !differences->IsArray())
        return;
    int64_t code = 0;
    for (const PdfObject& element : differences->GetArray()) {
        if (std::optional<double> number = Number(&element)) {
            code = static_cast<int64_t>(*number);
        } else if (element.IsName()) {
            if (code >= 0 && code <= 255) {
                std::string glyph = element.GetName().GetName();
                glyph.erase(std::remove(glyph.begin(), glyph.end(), '_'), glyph.end());
                font.differences[static_cast<uint8_t>(code)] = glyph;
            }
            ++code;
        }
    }
}

void ReadEncoding(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    const PdfObject* encoding = Get(reader, dictionary, "Encoding");
    if (encoding == nullptr)
        return;
    if (encoding->IsName())
        font.encodingName = encoding->GetName().GetName();
    else if (encoding->IsDictionary())
        ReadDifferences(reader, font, encoding);
}

bool ParseFontDescriptor(PdfPageReader& reader, PdfFontDescriptor& descriptor, const PdfObject* object)
{
    if (object == nullptr || !object->IsDictionary())
        return false;
    descriptor.fullFontName = TextOf(Get(reader, object, "FontName"));
    descriptor.fontName = WithoutSubsetPrefix(descriptor.fullFontName);
    descriptor.family = TextOf(Get(reader, object, "FontFamily"));
    descriptor.stretch = TextOf(Get(reader, object, "FontStretch"));
    descriptor.weight = NumberOf(reader, object, "FontWeight").value_or(0);
    descriptor.flags = static_cast<int64_t>(NumberOf(reader, object, "Flags").value_or(0));
    const std::vector<double> box = NumbersOf(reader, object, "FontBBox");
    if (box.size() == 4) {
        descriptor.bbox[0] = box[1];
        descriptor.bbox[1] = box[2];
        descriptor.bbox[2] = box[3];
        descriptor.bbox[3] = box[0];
    }
    descriptor.italicAngle = NumberOf(reader, object, "ItalicAngle").value_or(0);
    descriptor.ascent = NumberOf(reader, object, "Ascent").value_or(0);
    descriptor.descent = NumberOf(reader, object, "Descent").value_or(0);
    descriptor.leading = NumberOf(reader, object, "Leading").value_or(0);
    descriptor.capHeight = NumberOf(reader, object, "CapHeight").value_or(0);
    descriptor.xHeight = NumberOf(reader, object, "XHeight").value_or(0);
    descriptor.stemV = NumberOf(reader, object, "StemV").value_or(0);
    descriptor.stemH = NumberOf(reader, object, "StemH").value_or(0);
    if (const PdfObject* set = Get(reader, object, "CIDSet"))
        (void)DecodeStream(*set, descriptor.cidSet);
    // Font programs: TrueType and the compact formats; Type 1 programs are not read.
    if (const PdfObject* file = Get(reader, object, "FontFile2")) {
        descriptor.fontFileKind = 0;
        (void)DecodeStream(*file, descriptor.fontData);
    } else if (const PdfObject* file3 = Get(reader, object, "FontFile3")) {
        const std::string subtype = NameOf(reader, file3, "Subtype");
        descriptor.fontFileKind = subtype == "Type1C" ? 1 : subtype == "CIDFontType0C" ? 2 : subtype == "OpenType" ? 3 : 0;
        (void)DecodeStream(*file3, descriptor.fontData);
    }
    return true;
}

void ReadDescriptor(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    const PdfObject* object = Get(reader, dictionary, "FontDescriptor");
    if (object == nullptr)
        return;
    auto descriptor = std::make_unique<PdfFontDescriptor>();
    try {
        if (ParseFontDescriptor(reader, *descriptor, object))
            font.descriptor = std::move(descriptor);
    } catch (const PdfError&) {
        // A broken descriptor leaves the font without one.
    }
}

void ParseType1Font(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    font.name = TextOf(Get(reader, dictionary, "Name"));
    font.fullBaseFont = TextOf(Get(reader, dictionary, "BaseFont"));
    font.baseName = WithoutSubsetPrefix(font.fullBaseFont);
    font.firstChar = static_cast<int32_t>(NumberOf(reader, dictionary, "FirstChar").value_or(0));
    font.lastChar = static_cast<int32_t>(NumberOf(reader, dictionary, "LastChar").value_or(0));
    font.widths = NumbersOf(reader, dictionary, "Widths");
    ReadDescriptor(reader, font, dictionary);
    ReadEncoding(reader, font, dictionary);
}

void LoadToUnicodeStream(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    const PdfObject* stream = Get(reader, dictionary, "ToUnicode");
    if (stream == nullptr)
        return;
    font.hasToUnicode = 1;
    std::vector<uint8_t> bytes;
    if (!DecodeStream(*stream, bytes))
        return;
    auto map = std::make_unique<PdfCMap>();
    if (ParseToUnicodeCMap(*map, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        font.cmap = std::move(map);
}

void ParseType0Font(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    LoadToUnicodeStream(reader, font, dictionary);
    ReadEncoding(reader, font, dictionary);
    const PdfObject* descendants = Get(reader, dictionary, "DescendantFonts");
    if (descendants != nullptr && descendants->IsArray()) {
        for (const PdfObject& element : descendants->GetArray()) {
            const PdfObject* descendant = Resolve(reader, &element);
            if (descendant == nullptr || !descendant->IsDictionary())
                continue;
            if (const PdfObject* info = Get(reader, descendant, "CIDSystemInfo")) {
                font.ordering = TextOf(Get(reader, info, "Ordering"));
                font.registry = TextOf(Get(reader, info, "Registry"));
                font.supplement = static_cast<int32_t>(NumberOf(reader, info, "Supplement").value_or(0));
                (void)LoadCidToUnicodeCMap(font);
            }
            ReadDescriptor(reader, font, descendant);
        }
    }
    font.fullBaseFont = TextOf(Get(reader, dictionary, "BaseFont"));
    font.baseName = WithoutSubsetPrefix(font.fullBaseFont);
}

uint32_t HexValue(std::string_view digits)
{
    uint32_t value = 0;
    for (const char c : digits) {
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : 0;
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return value;
}

/// The digits inside <...>, or nullopt when the token is not one.
std::optional<std::string_view> HexToken(std::string_view token)
{
    if (token.size() < 2 || token.front() != '<' || token.back() != '>')
        return std::nullopt;
    return token.substr(1, token.size() - 2);
}

std::vector<std::string_view> SplitTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
        const size_t start = at;
        while (at < text.size() && !(text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
        if (at > start)
            tokens.push_back(text.substr(start, at - start));
    }
    return tokens;
}

} // namespace

bool ParsePdfFont(PdfFont& font, const PdfObject* object, PdfPageReader& reader)
{
    if (object == nullptr || !object->IsDictionary())
        return false;
    const PdfObject* type = Get(reader, object, "Type");
    const PdfObject* subtype = Get(reader, object, "Subtype");
    if (type == nullptr || subtype == nullptr)
        return false;
    font.isFont = TextOf(type) == "Font" ? 1 : 0;
    static const char* const kKinds[] = {"Type0", "Type1", "MMType1", "Type3", "TrueType", "CIDFontType0", "CIDFontType2"};
    const std::string kind = TextOf(subtype);
    for (int k = 0; k < 7; ++k)
        if (kind == kKinds[k])
            font.kind = static_cast<PdfFontKind>(k + 1);
    switch (font.kind) {
    case PdfFontKind::Type0: ParseType0Font(reader, font, object); break;
    case PdfFontKind::Type1:
    case PdfFontKind::MMType1:
    case PdfFontKind::TrueType:
        ParseType1Font(reader, font, object);
        LoadToUnicodeStream(reader, font, object);
        break;
    default: break;
    }
    return true;
}

bool ParseToUnicodeCMap(PdfCMap& map, std::string_view text)
{
    enum class Section { None, CodeSpace, Char, Range } section = Section::None;
    const std::vector<std::string_view> tokens = SplitTokens(text);
    std::vector<std::string_view> group;
    auto add = [&map](uint32_t code, uint32_t value) {
        if (static_cast<int64_t>(map.map.size()) < PdfReaderLimits::kMaxMapEntries)
            map.map[code] = value;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (token == "begincodespacerange") {
            section = Section::CodeSpace;
            group.clear();
            continue;
        }
        if (token == "beginbfchar") {
            section = Section::Char;
            group.clear();
            continue;
        }
        if (token == "beginbfrange") {
            section = Section::Range;
            group.clear();
            continue;
        }
        if (token == "endcodespacerange" || token == "endbfchar" || token == "endbfrange") {
            section = Section::None;
            group.clear();
            continue;
        }
        switch (section) {
        case Section::None: break;
        case Section::CodeSpace:
            if (const auto digits = HexToken(token)) {
                map.codeWidth = static_cast<int32_t>(digits->size());
                map.low = map.high = HexValue(*digits);
            }
            break;
        case Section::Char:
            group.push_back(token);
            if (group.size() == 2) {
                const auto source = HexToken(group[0]), destination = HexToken(group[1]);
                if (source && destination)
                    add(HexValue(*source), HexValue(*destination));
                group.clear();
            }
            break;
        case Section::Range: {
            group.push_back(token);
            if (group.size() < 3)
                break;
            const auto low = HexToken(group[0]), high = HexToken(group[1]);
            if (!group[2].empty() && group[2].front() == '[') {
                // A list of destinations, possibly spread over tokens.
                std::vector<uint32_t> values;
                size_t j = i;
                std::string joined;
                for (; j < tokens.size(); ++j) {
                    joined += tokens[j];
                    joined += ' ';
                    if (!tokens[j].empty() && tokens[j].back() == ']')
                        break;
                }
                i = j;
                std::string inner = joined;
                std::replace(inner.begin(), inner.end(), '[', ' ');
                std::replace(inner.begin(), inner.end(), ']', ' ');
                for (std::string_view part : SplitTokens(inner))
                    if (const auto digits = HexToken(part))
                        values.push_back(HexValue(*digits));
                if (low && high) {
                    const uint32_t from = HexValue(*low), to = HexValue(*high);
                    for (size_t k = 0; k < values.size() && from + k <= to; ++k)
                        add(from + static_cast<uint32_t>(k), values[k]);
                }
            } else if (low && high) {
                const auto destination = HexToken(group[2]);
                const uint32_t from = HexValue(*low), to = HexValue(*high);
                if (destination && to >= from) {
                    // At most as many entries as the map may hold.
                    const uint64_t count = std::min<uint64_t>(uint64_t(to) - from + 1, PdfReaderLimits::kMaxMapEntries);
                    const uint32_t base = HexValue(*destination);
                    for (uint64_t k = 0; k < count; ++k)
                        add(from + static_cast<uint32_t>(k), base + static_cast<uint32_t>(k));
                }
            }
            group.clear();
            break;
        }
        }
    }
    return true;
}

bool LoadCidToUnicodeCMap(PdfFont& font)
{
    if (font.registry != "Adobe")
        return false;
    static const char* const kOrderings[] = {"CNS1", "GB1", "Japan1", "Korea1", "KR"};
    if (std::find(std::begin(kOrderings), std::end(kOrderings), font.ordering) == std::end(kOrderings))
        return false;
    auto map = std::make_unique<PdfCMap>();
    std::ifstream file(vd::platform::ResourceFolder() + "/PDF/pdf2unicode/Adobe-" + font.ordering + "-UCS2", std::ios::binary);
    if (file) {
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        (void)ParseToUnicodeCMap(*map, text);
    }
    font.cmap = std::move(map);
    return true;
}

std::u16string DecodeCidHexString(const PdfTextObject& text, std::string_view digits)
{
    std::u16string units;
    const PdfCMap* map = text.font && text.font->cmap && !text.font->cmap->map.empty() ? text.font->cmap.get() : nullptr;
    const size_t width = map != nullptr && map->codeWidth > 0 ? static_cast<size_t>(map->codeWidth) : 2;
    if (width > 8)
        return units;
    for (size_t at = 0; at + width <= digits.size(); at += width) {
        uint32_t code = HexValue(digits.substr(at, width));
        if (code == 0)
            continue;
        if (map != nullptr) {
            const auto found = map->map.find(code);
            if (found != map->map.end())
                code = found->second;
        }
        units.push_back(static_cast<char16_t>(code & 0xFFFF));
    }
    return units;
}

std::u16string DecodeShownString(const PdfTextObject& text, const PdfString& string)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(string.GetString());
    const size_t length = bytes != nullptr ? static_cast<size_t>(string.GetLength()) : 0;
    const bool mapped = text.font && text.font->cmap && !text.font->cmap->map.empty();
    if (string.IsHex() || mapped) {
        // Codes through the font's map, whichever way the string is written.
        static const char kDigits[] = "0123456789ABCDEF";
        std::string digits;
        digits.reserve(length * 2);
        for (size_t k = 0; k < length; ++k) {
            digits += kDigits[bytes[k] >> 4];
            digits += kDigits[bytes[k] & 15];
        }
        return DecodeCidHexString(text, digits);
    }
    std::u16string units;
    units.reserve(length);
    for (size_t k = 0; k < length; ++k)
        units.push_back(static_cast<char16_t>(bytes[k]));
    return units;
}

void AppendShownText(PdfTextObject& text, std::u16string units)
{
    if (text.font && !text.font->differences.empty()) {
        std::u16string mapped;
        for (const char16_t unit : units) {
            const auto found = text.font->differences.find(static_cast<uint8_t>(unit & 0xFF));
            if (found == text.font->differences.end()) {
                mapped.push_back(unit);
                continue;
            }
            const std::string& glyph = found->second;
            if (glyph == "parenright.case") {
                mapped.push_back(u')');
            } else if (glyph == "parenleft.case") {
                mapped.push_back(u'(');
            } else if (glyph.size() > 3 && glyph.compare(0, 3, "uni") == 0) {
                size_t end = 3;
                while (end < glyph.size() && std::isxdigit(static_cast<unsigned char>(glyph[end])) && end < 7)
                    ++end;
                mapped.push_back(static_cast<char16_t>(HexValue(std::string_view(glyph).substr(3, end - 3))));
            } else {
                for (const char c : glyph)
                    mapped.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
            }
        }
        units = std::move(mapped);
    }
    text.pieces.push_back(std::move(units));
}

std::vector<uint16_t> PieceToCodeUnits(const std::u16string& piece)
{
    return std::vector<uint16_t>(piece.begin(), piece.end());
}
