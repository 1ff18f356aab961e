/*
 * Reads font dictionaries into PdfFont and uses them to turn the bytes of shown strings into text
 * and widths. ParsePdfFont picks a reader by Subtype, which collects widths, encoding,
 * Differences, descriptor and ToUnicode map. The decoding functions cut a string into codes with
 * ForEachCode and ask CodeText what each code means. The number of bytes per code follows from the
 * font's kind and its character map, so the font has to be parsed before strings are decoded.
 * ParseToUnicodeCMap serves both the maps embedded in a document and those read from the resource
 * folder.
 */
#include "formats/svgpdf/pdfreader/PdfText.h"

#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "foundation/strings/HexDigits.h"
#include "foundation/text/WideString.h"
#include "platform/system/ProgramPaths.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace pdfread;

// The descriptor and the character map are owned through unique pointers and are cloned here, so
// the copies can change independently. charProcs and glyphResources are plain pointers to document
// objects and are shared by both copies. Because the list is written by hand, a new member has to
// be added to it or copies will lose its value.
PdfFont::PdfFont(const PdfFont& other)
    : isFont(other.isFont), kind(other.kind), baseName(other.baseName), name(other.name),
      fullBaseFont(other.fullBaseFont), firstChar(other.firstChar), lastChar(other.lastChar),
      widths(other.widths),
      descriptor(other.descriptor ? std::make_unique<PdfFontDescriptor>(*other.descriptor) : nullptr),
      cmap(other.cmap ? std::make_unique<PdfCMap>(*other.cmap) : nullptr), encodingName(other.encodingName),
      differences(other.differences), ordering(other.ordering), registry(other.registry),
      supplement(other.supplement), hasToUnicode(other.hasToUnicode), cidWidths(other.cidWidths),
      defaultCidWidth(other.defaultCidWidth), missingWidth(other.missingWidth), cidToGid(other.cidToGid),
      charProcs(other.charProcs), fontMatrix(other.fontMatrix), glyphResources(other.glyphResources)
{
}

// Looks up the width for one code. Composite fonts use the code as the CID and fall back to the
// default width. Simple fonts return -1 when there is no Widths array at all, and missingWidth for
// a code outside the array.
double PdfFont::WidthOf(uint32_t code) const
{
    if (kind == PdfFontKind::Type0) {
        const auto found = cidWidths.find(code);
        return found != cidWidths.end() ? found->second : defaultCidWidth;
    }
    if (widths.empty())
        return -1;
    // The subtraction is signed and 64 bits wide, so a code below firstChar turns negative instead
    // of wrapping round. With firstChar 32, code 65 reads entry 33.
    const int64_t index = static_cast<int64_t>(code) - firstChar;
    // Entries past lastChar are ignored even when the array is longer.
    if (index >= 0 && index < static_cast<int64_t>(widths.size()) && code <= static_cast<uint32_t>(lastChar))
        return widths[static_cast<size_t>(index)];
    return missingWidth;
}

PdfTextObject::PdfTextObject() = default;
PdfTextObject::~PdfTextObject() = default;

namespace {

// One glyph name and its text, which may be several UTF-16 units. AppendComponent searches the
// table by halves, so the rows must stay sorted by name in byte order.
struct GlyphNameRow
{
    const char* name;
    const char16_t* text;
};

constexpr GlyphNameRow kGlyphNames[] = {
#include "formats/svgpdf/pdfreader/GlyphNames.inc"
};

// Drops everything up to the first plus sign, so ABCDEF+Serif becomes Serif; a name without one is
// returned unchanged.
std::string WithoutSubsetPrefix(const std::string& name)
{
    const size_t plus = name.find('+');
    return plus == std::string::npos ? name : name.substr(plus + 1);
}

// Accepts names and strings alike, because the callers read keys that may be written as either.
// Null or any other type gives an empty text.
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
    // For [65 /A /B 97 /a] this records A at 65, B at 66 and a at 97.
    int64_t code = 0;
    for (const PdfObject& element : differences->GetArray()) {
        if (std::optional<double> number = Number(&element)) {
            code = static_cast<int64_t>(*number);
        } else if (element.IsName()) {
            // Names outside 0..255 are not stored, since the map's key is a single byte, but they
            // still use up a code so that the following names keep their places.
            if (code >= 0 && code <= 255) {
                font.differences[static_cast<uint8_t>(code)] = element.GetName().GetName();
            }
            ++code;
        }
    }
}

// Encoding is either a name or a dictionary with an optional BaseEncoding and Differences. With
// neither, encodingName stays as it was, and CodeText falls back to the code itself.
void ReadEncoding(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    const PdfObject* encoding = Get(reader, dictionary, "Encoding");
    if (encoding == nullptr)
        return;
    if (encoding->IsName())
        font.encodingName = encoding->GetName().GetName();
    else if (encoding->IsDictionary()) {
        // The codes the Differences leave alone keep their base encoding's meaning.
        if (const PdfObject* base = Get(reader, encoding, "BaseEncoding"); base != nullptr && base->IsName())
            font.encodingName = base->GetName().GetName();
        ReadDifferences(reader, font, encoding);
    }
}

// Copies the descriptor's fields and decodes the embedded font program. Missing numbers become 0
// and missing texts empty, so only an object that is not a dictionary gives false.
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
    // The file's order is left, bottom, right, top, while bbox holds bottom, right, top, left. A
    // box of [-10 -200 1000 900] is stored as -200, 1000, 900, -10. Any other count leaves bbox
    // untouched.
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
    // Font programs of every kind: FreeType reads them all.
    if (const PdfObject* type1 = Get(reader, object, "FontFile")) {
        descriptor.fontFileKind = 4;
        (void)DecodeStream(*type1, descriptor.fontData);
    } else if (const PdfObject* file = Get(reader, object, "FontFile2")) {
        descriptor.fontFileKind = 0;
        (void)DecodeStream(*file, descriptor.fontData);
    } else if (const PdfObject* file3 = Get(reader, object, "FontFile3")) {
        // FontFile3 covers several formats, told apart by the stream's Subtype; an unknown one
        // gets the same kind as FontFile2.
        const std::string subtype = NameOf(reader, file3, "Subtype");
        descriptor.fontFileKind = subtype == "Type1C"          ? 1
                                  : subtype == "CIDFontType0C" ? 2
                                  : subtype == "OpenType"      ? 3
                                                               : 0;
        (void)DecodeStream(*file3, descriptor.fontData);
    }
    return true;
}

void ReadDescriptor(PdfPageReader& reader, PdfFont& font, const PdfObject* dictionary)
{
    const PdfObject* object = Get(reader, dictionary, "FontDescriptor");
    if (object == nullptr)
        return;
    // Filled on the side and handed over only when complete, so an error thrown halfway does not
    // leave a partly read descriptor in the font.
    auto descriptor = std::make_unique<PdfFontDescriptor>();
    try {
        // Stored in the font itself because WidthOf needs it even when the rest of the descriptor
        // turns out to be unusable.
        font.missingWidth = NumberOf(reader, object, "MissingWidth").value_or(0);
        if (ParseFontDescriptor(reader, *descriptor, object))
            font.descriptor = std::move(descriptor);
    } catch (const PdfError&) {
        // A broken descriptor leaves the font without one.
    }
}

// Reads what the simple fonts have in common; Type1, MMType1, TrueType and Type3 all come through
// here. WidthOf relies on FirstChar matching the first entry of Widths.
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
    // Set as soon as the entry exists, even if the stream then fails to decode, so it does not
    // promise that cmap is filled.
    font.hasToUnicode = 1;
    std::vector<uint8_t> bytes;
    if (!DecodeStream(*stream, bytes))
        return;
    auto map = std::make_unique<PdfCMap>();
    if (ParseToUnicodeCMap(*map, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        font.cmap = std::move(map);
}

/// DW and W of a descendant font: "c [w1 w2 ...]" and "c1 c2 w" entries.
void ReadCidWidths(PdfPageReader& reader, PdfFont& font, const PdfObject* descendant)
{
    // 1000 is the default the PDF format gives for DW, a full em in glyph space.
    font.defaultCidWidth = NumberOf(reader, descendant, "DW").value_or(1000);
    const PdfObject* widths = Get(reader, descendant, "W");
    if (widths == nullptr || !widths->IsArray())
        return;
    // References are resolved up front, because the loop has to look at the type of the next item
    // to tell the two forms of entry apart.
    std::vector<const PdfObject*> items;
    for (const PdfObject& element : widths->GetArray())
        items.push_back(Resolve(reader, &element));
    // Both entry forms store through here, which keeps CIDs within 16 bits and stops the map from
    // growing past its limit.
    auto add = [&font](int64_t cid, double width) {
        if (cid >= 0 && cid <= 0xFFFF &&
            static_cast<int64_t>(font.cidWidths.size()) < PdfReaderLimits::kMaxMapEntries)
            font.cidWidths[static_cast<uint32_t>(cid)] = width;
    };
    // For "1 [500 600] 10 12 700" the first entry gives CID 1 width 500 and CID 2 width 600, and
    // the second gives 700 to CIDs 10, 11 and 12.
    for (size_t k = 0; k + 1 < items.size();) {
        const std::optional<double> first = Number(items[k]);
        // An item that cannot start an entry is skipped alone, so reading can pick up again at the
        // next number.
        if (!first) {
            ++k;
            continue;
        }
        if (items[k + 1] != nullptr && items[k + 1]->IsArray()) {
            int64_t cid = static_cast<int64_t>(*first);
            for (const PdfObject& w : items[k + 1]->GetArray())
                if (const std::optional<double> width = Number(Resolve(reader, &w)))
                    add(cid++, *width);
            k += 2;
        } else if (k + 2 < items.size()) {
            const std::optional<double> last = Number(items[k + 1]), width = Number(items[k + 2]);
            if (last && width) {
                // The end is capped before the loop, so a huge last code costs at most 65536 steps
                // from a start of 0.
                const int64_t to = std::min<int64_t>(static_cast<int64_t>(*last), 0xFFFF);
                for (int64_t cid = static_cast<int64_t>(*first); cid <= to; ++cid)
                    add(cid, *width);
            }
            k += 3;
        } else {
            // Fewer than three items remain and the second is no array, so no complete entry can
            // follow.
            break;
        }
    }
}

// Reads a composite font: its own map and encoding first, then widths, glyph map, collection and
// descriptor from its descendants. The order matters for cmap, because a collection's map that
// LoadCidToUnicodeCMap manages to open takes the place of the embedded one.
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
            ReadCidWidths(reader, font, descendant);
            // A name here, such as Identity, carries no table, so cidToGid stays empty for it.
            if (const PdfObject* map = Get(reader, descendant, "CIDToGIDMap");
                map != nullptr && !map->IsName()) {
                std::vector<uint8_t> bytes;
                if (DecodeStream(*map, bytes))
                    for (size_t k = 0; k + 1 < bytes.size() && font.cidToGid.size() < 65536; k += 2)
                        font.cidToGid.push_back(static_cast<uint16_t>(bytes[k] << 8 | bytes[k + 1]));
            }
            if (const PdfObject* info = Get(reader, descendant, "CIDSystemInfo")) {
                // Ordering and registry must be set before LoadCidToUnicodeCMap, which chooses its
                // file by them.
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

// A character that is no hex digit counts as 0. Beyond eight digits the leading ones are shifted
// out, so the last eight decide the value.
uint32_t HexValue(std::string_view digits)
{
    uint32_t value = 0;
    for (const char c : digits) {
        const int v = HexDigitValue(c);
        value = (value << 4) | static_cast<uint32_t>(v < 0 ? 0 : v);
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

// Splits at spaces, tabs and line ends. The pieces are views into text, which therefore has to
// outlive them.
std::vector<std::string_view> SplitTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
        const size_t start = at;
        while (at < text.size() &&
               !(text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
        if (at > start)
            tokens.push_back(text.substr(start, at - start));
    }
    return tokens;
}

} // namespace

// Fills font from its dictionary. Returns false when the object is no dictionary or lacks Type or
// Subtype; later gaps, such as missing widths or a broken descriptor, still count as success.
bool ParsePdfFont(PdfFont& font, const PdfObject* object, PdfPageReader& reader)
{
    if (object == nullptr || !object->IsDictionary())
        return false;
    const PdfObject* type = Get(reader, object, "Type");
    const PdfObject* subtype = Get(reader, object, "Subtype");
    if (type == nullptr || subtype == nullptr)
        return false;
    font.isFont = TextOf(type) == "Font" ? 1 : 0;
    static const char* const kKinds[] = {"Type0",    "Type1",        "MMType1",     "Type3",
                                         "TrueType", "CIDFontType0", "CIDFontType2"};
    const std::string kind = TextOf(subtype);
    // The number is the table position plus one, so the order of kKinds has to match the enum's
    // values. An unknown Subtype leaves the kind unchanged.
    for (int k = 0; k < 7; ++k)
        if (kind == kKinds[k])
            font.kind = static_cast<PdfFontKind>(k + 1);
    switch (font.kind) {
    case PdfFontKind::Type0:
        ParseType0Font(reader, font, object);
        break;
    case PdfFontKind::Type1:
    case PdfFontKind::MMType1:
    case PdfFontKind::TrueType:
        ParseType1Font(reader, font, object);
        LoadToUnicodeStream(reader, font, object);
        break;
    case PdfFontKind::Type3: {
        // Widths and Encoding as a simple font's; the glyphs are content streams.
        ParseType1Font(reader, font, object);
        LoadToUnicodeStream(reader, font, object);
        // The font keeps only a pointer to the glyph procedures, so the document must stay loaded
        // while the font is in use. The same goes for the resources below.
        if (const PdfObject* procs = Get(reader, object, "CharProcs");
            procs != nullptr && procs->IsDictionary())
            font.charProcs = procs;
        const std::vector<double> m = NumbersOf(reader, object, "FontMatrix");
        // A matrix with a wrong count or a value that is not finite is ignored, and the font keeps
        // the one it had.
        if (m.size() == 6 && std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }))
            font.fontMatrix = CQN_Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        if (PdfObject* resources = GetMutable(reader, const_cast<PdfObject*>(object), "Resources");
            resources != nullptr && resources->IsDictionary())
            font.glyphResources = resources;
        break;
    }
    // A CID font reached directly, without its Type0 parent, gets only its kind and the isFont
    // flag.
    default:
        break;
    }
    return true;
}

// Walks through the tokens and remembers which begin...end section it is in; tokens outside the
// known sections are skipped. Malformed entries are passed over, so the result is true even for a
// text with no mappings.
bool ParseToUnicodeCMap(PdfCMap& map, std::string_view text)
{
    enum class Section { None, CodeSpace, Char, Range } section = Section::None;
    const std::vector<std::string_view> tokens = SplitTokens(text);
    std::vector<std::string_view> group;
    // A code that appears twice takes its later value, as long as the map is below its limit; from
    // then on nothing more is stored.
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
        // Clearing the group drops an unfinished entry, so its tokens cannot mix with those of the
        // next section.
        if (token == "endcodespacerange" || token == "endbfchar" || token == "endbfrange") {
            section = Section::None;
            group.clear();
            continue;
        }
        switch (section) {
        case Section::None:
            break;
        case Section::CodeSpace:
            if (const auto digits = HexToken(token)) {
                // The width is counted in hex digits, not bytes: <FFFF> gives 4, which CodeBytesOf
                // halves to 2. Each token overwrites the one before, so the last one in the
                // section counts.
                map.codeWidth = static_cast<int32_t>(digits->size());
                map.low = map.high = HexValue(*digits);
            }
            break;
        case Section::Char:
            group.push_back(token);
            // Source and destination come in pairs: <0003> <0041> maps code 3 to the letter A.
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
            // Splitting at spaces has cut a bracketed list into several tokens, so they are joined
            // again up to the one that ends in a bracket.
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
                // Moves the outer loop past the tokens used here. Without a closing bracket j is
                // the token count and the outer loop ends.
                i = j;
                std::string inner = joined;
                std::replace(inner.begin(), inner.end(), '[', ' ');
                std::replace(inner.begin(), inner.end(), ']', ' ');
                for (std::string_view part : SplitTokens(inner))
                    if (const auto digits = HexToken(part))
                        values.push_back(HexValue(*digits));
                if (low && high) {
                    const uint32_t from = HexValue(*low), to = HexValue(*high);
                    // Stops at the end of the range or of the list, whichever comes first; codes
                    // left without a destination get no entry.
                    for (size_t k = 0; k < values.size() && from + k <= to; ++k)
                        add(from + static_cast<uint32_t>(k), values[k]);
                }
            } else if (low && high) {
                const auto destination = HexToken(group[2]);
                const uint32_t from = HexValue(*low), to = HexValue(*high);
                // <0041> <0043> <0061> maps 0x41, 0x42 and 0x43 to 0x61, 0x62 and 0x63. A range
                // that runs backwards is skipped.
                if (destination && to >= from) {
                    // At most as many entries as the map may hold.
                    const uint64_t count =
                        std::min<uint64_t>(uint64_t(to) - from + 1, PdfReaderLimits::kMaxMapEntries);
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

// Replaces the font's map with the one for its character collection. False means the collection is
// not one of those listed here; true does not prove that a map was loaded, since a file that fails
// to open also returns true.
bool LoadCidToUnicodeCMap(PdfFont& font)
{
    if (font.registry != "Adobe")
        return false;
    static const char* const kOrderings[] = {"CNS1", "GB1", "Japan1", "Korea1", "KR"};
    // The ordering becomes part of the file name below, so only the names in this list get that
    // far.
    if (std::find(std::begin(kOrderings), std::end(kOrderings), font.ordering) == std::end(kOrderings))
        return false;
    std::ifstream file(vd::platform::ResourceFolder() + "/PDF/pdf2unicode/Adobe-" + font.ordering + "-UCS2",
                       std::ios::binary);
    if (!file)
        return true; // without the collection's file the font keeps its own ToUnicode map
    auto map = std::make_unique<PdfCMap>();
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    (void)ParseToUnicodeCMap(*map, text);
    font.cmap = std::move(map);
    return true;
}

namespace {

/// A map value: one UTF-16 unit, or two when the destination held two
/// (a ligature such as fi, or a surrogate pair).
void AppendMapped(std::u16string& out, uint32_t value)
{
    // A destination of <00660069> arrives as 0x00660069 and gives the two units f and i; 0x0041
    // gives the single unit A.
    if (value > 0xFFFF && (value >> 16) != 0)
        out.push_back(static_cast<char16_t>(value >> 16));
    out.push_back(static_cast<char16_t>(value & 0xFFFF));
}

/// The text of a Differences name; a name that no rule knows shows its own
/// characters, without underscores.
std::u16string NameText(const std::string& glyph)
{
    if (!glyph.empty() && glyph.front() == '.')
        return {}; // .notdef and its kind draw nothing
    // An empty result means that no part of the name was recognised, and only then are the name's
    // own characters used: my_glyph would show as myglyph.
    std::u16string text = GlyphNameToUnicode(glyph);
    if (!text.empty())
        return text;
    for (const char c : glyph)
        if (c != '_')
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

/// Bytes per code of the strings shown in the text object's font.
size_t CodeBytesOf(const PdfTextObject& text)
{
    // Simple fonts, and a text object that has no font yet, use one byte per code.
    if (!text.font || text.font->kind != PdfFontKind::Type0)
        return 1;
    const PdfCMap* map = text.font->cmap.get();
    // Without a usable map a composite font is taken to have four hex digits, that is two bytes,
    // per code.
    const int32_t width = map != nullptr && !map->map.empty() ? map->codeWidth : 4;
    // Widths of 2, 6 and 8 digits give 1, 3 and 4 bytes, and everything else gives 2. The result
    // is never 0, which ForEachCode needs to move forward and ShownCodeCount needs as a divisor.
    return width == 2 || width == 6 || width == 8 ? static_cast<size_t>(width / 2) : 2;
}

// MacRomanEncoding, codes 0x80 to 0xFF, as the PDF standard's table gives them.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

/// The character a one-byte code stands for in the font's named encoding, or
/// 0 where that encoding leaves the code as it is.
char16_t EncodedChar(const std::string& encoding, uint32_t code)
{
    // Codes below 0x80 get 0 and so stand for themselves in CodeText.
    if (code < 0x80 || code > 0xFF)
        return 0;
    // Only 0x80 to 0x9F need converting for this encoding. From 0xA0 up the codes equal their
    // Unicode values, so 0xE9 goes through unchanged as U+00E9.
    if (encoding == "WinAnsiEncoding" && code <= 0x9F) {
        const char byte = static_cast<char>(code);
        const std::u16string text = AnsiToUtf16(std::string_view(&byte, 1));
        return text.size() == 1 ? text[0] : 0;
    }
    // The range check at the top keeps this index within 0..127.
    if (encoding == "MacRomanEncoding")
        return kMacRomanHigh[code - 0x80];
    return 0;
}

/// What one code means: the ToUnicode map first, then the glyph name of the
/// Differences, then the font's named encoding, then the code itself.
std::u16string CodeText(const PdfFont* font, uint32_t code)
{
    std::u16string text;
    if (font != nullptr) {
        // An entry found here settles the matter, so Differences and the encoding are consulted
        // only for codes that the map lacks.
        if (font->cmap) {
            const auto found = font->cmap->map.find(code);
            if (found != font->cmap->map.end()) {
                AppendMapped(text, found->second);
                return text;
            }
        }
        // The limit protects the cast: without it code 0x141 would be looked up as 0x41.
        if (code <= 0xFF && !font->differences.empty()) {
            const auto found = font->differences.find(static_cast<uint8_t>(code));
            // The text may be empty, as for .notdef, and the code then shows nothing instead of
            // falling back to its number.
            if (found != font->differences.end())
                return NameText(found->second);
        }
        // The named encodings describe one-byte codes, so composite fonts skip them.
        if (font->kind != PdfFontKind::Type0)
            if (const char16_t c = EncodedChar(font->encodingName, code); c != 0)
                return std::u16string(1, c);
    }
    // An unmapped code 0 gives no text, which keeps null characters out of the result. Larger
    // codes keep their low 16 bits.
    if (code != 0)
        text.push_back(static_cast<char16_t>(code & 0xFFFF));
    return text;
}

template <typename Visit>
void ForEachCode(const PdfTextObject& text, const uint8_t* bytes, size_t length, Visit visit)
{
    // Calls visit with each code and its width in bytes, high byte first: 01 2C in a two-byte font
    // is code 300. Bytes at the end that do not fill a whole code are dropped.
    const size_t width = CodeBytesOf(text);
    for (size_t at = 0; at + width <= length; at += width) {
        uint32_t code = 0;
        for (size_t k = 0; k < width; ++k)
            code = code << 8 | bytes[at + k];
        visit(code, width);
    }
}

// A string without a buffer gets length 0, so callers can loop over the result without a null
// check. The pointer belongs to the string, which has to live as long as it is used.
std::pair<const uint8_t*, size_t> BytesOf(const PdfString& string)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(string.GetString());
    return {bytes, bytes != nullptr ? static_cast<size_t>(string.GetLength()) : 0};
}

// Unlike HexValue it stops at the first character that is no hex digit and reports how many it
// read, so the caller can reject a name that only begins like a number.
uint32_t HexRun(std::string_view digits, size_t& used)
{
    uint32_t value = 0;
    used = 0;
    while (used < digits.size() && HexDigitValue(digits[used]) >= 0) {
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(digits[used]));
        ++used;
    }
    return value;
}

void AppendCodePoint(std::u16string& out, uint32_t point)
{
    if (point > 0xFFFF) {
        // Splits a point above 0xFFFF into a surrogate pair: U+1F600 leaves 0xF600, whose upper
        // bits give D83D and lower ten bits DE00.
        point -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(point));
    }
}

/// One component of a glyph name (between underscores).
void AppendComponent(std::u16string& out, std::string_view part)
{
    // The comparison goes through string_view, so it compares characters and not pointers. The
    // search returns the first row not below the name, hence the equality check after it.
    const auto* row = std::lower_bound(std::begin(kGlyphNames), std::end(kGlyphNames), part,
                                       [](const GlyphNameRow& r, std::string_view n) { return r.name < n; });
    if (row != std::end(kGlyphNames) && row->name == part) {
        out += row->text;
        return;
    }
    size_t used = 0;
    // The uni form holds groups of four hex digits, one UTF-16 unit each: uni00660069 gives f and
    // i.
    if (part.size() >= 7 && part.substr(0, 3) == "uni" && (part.size() - 3) % 4 == 0) {
        std::u16string units;
        for (size_t at = 3; at < part.size(); at += 4) {
            const uint32_t unit = HexRun(part.substr(at, 4), used);
            // One bad group or surrogate rejects the whole component; the units are gathered
            // separately so that no half of it reaches out.
            if (used != 4 || (unit >= 0xD800 && unit <= 0xDFFF))
                return;
            units.push_back(static_cast<char16_t>(unit));
        }
        out += units;
        return;
    }
    // The u form holds a single code point of four to six digits, as in u1F600. The digits must
    // fill the rest of the name, so an ordinary name that starts with u adds nothing here.
    if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u') {
        const uint32_t point = HexRun(part.substr(1), used);
        if (used == part.size() - 1 && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF))
            AppendCodePoint(out, point);
    }
}

} // namespace

// Converts a glyph name to text, component by component. Parts that are not recognised add
// nothing, so the result is empty when none is; NameText relies on this for its fallback.
std::u16string GlyphNameToUnicode(std::string_view name)
{
    // A suffix after the first dot names a variant of the glyph and does not change its text:
    // a.alt reads as a. A name that begins with a dot becomes empty.
    name = name.substr(0, name.find('.'));
    std::u16string out;
    while (!name.empty()) {
        // Underscores join the parts of a ligature, so f_i is looked up as f and then i.
        const size_t bar = name.find('_');
        AppendComponent(out, name.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        name.remove_prefix(bar + 1);
    }
    return out;
}

// Decodes a string given as hex digits, by the same rules as DecodeShownString. A single digit
// left at the end is dropped.
std::u16string DecodeCidHexString(const PdfTextObject& text, std::string_view digits)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < digits.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(HexValue(digits.substr(at, 2))));
    std::u16string units;
    ForEachCode(text, bytes.data(), bytes.size(),
                [&](uint32_t code, size_t) { units += CodeText(text.font.get(), code); });
    return units;
}

std::u16string DecodeShownString(const PdfTextObject& text, const PdfString& string)
{
    const auto [bytes, length] = BytesOf(string);
    std::u16string units;
    // One unit per byte is a first guess at the size; a ligature can still make the text longer.
    units.reserve(length);
    ForEachCode(text, bytes, length,
                [&](uint32_t code, size_t) { units += CodeText(text.font.get(), code); });
    return units;
}

// Counts the codes without decoding them. The division rounds down, just as ForEachCode drops an
// incomplete code at the end, so the two agree.
size_t ShownCodeCount(const PdfTextObject& text, const PdfString& string)
{
    return BytesOf(string).second / CodeBytesOf(text);
}

// Adds one entry per code to the text object, with its text, width and spacing. The adjustment
// belongs in front of the whole string, so only the first code carries it.
void AppendShownCodes(PdfTextObject& text, const PdfString& string, double adjustmentBefore)
{
    const auto [bytes, length] = BytesOf(string);
    const PdfFont* font = text.font.get();
    ForEachCode(text, bytes, length, [&](uint32_t code, size_t width) {
        PdfShownCode shown;
        shown.code = code;
        shown.text = CodeText(font, code);
        // Without a font the width is -1, the same value WidthOf gives when a simple font has no
        // widths.
        shown.width = font != nullptr ? font->WidthOf(code) : -1;
        // PDF applies word spacing to the one-byte code 32 only, so a two-byte code of 32 does not
        // count, whatever its text is.
        shown.wordSpace = width == 1 && code == 32;
        shown.adjustmentBefore = adjustmentBefore;
        // The lambda captures the parameter by reference, so clearing it here makes the following
        // codes record 0.
        adjustmentBefore = 0;
        text.codes.push_back(std::move(shown));
    });
}

void AppendShownText(PdfTextObject& text, std::u16string units)
{
    text.pieces.push_back(std::move(units));
}

// Copies unit by unit, so surrogate pairs remain two entries and the length stays the same.
std::vector<uint16_t> PieceToCodeUnits(const std::u16string& piece)
{
    return std::vector<uint16_t>(piece.begin(), piece.end());
}
