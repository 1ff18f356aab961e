/*
 * Turns a PDF colour-space description into a PdfColorSpace and then turns colour operands into
 * the colour that space stands for. ParsePdfColorSpace sorts a description by kind and hands it to
 * one parser per kind, which may parse a base or alternate space through the same entry.
 * ReadColorComponents later picks the reader for the parsed family, takes numbers or a name from
 * the operand stack, stores the result in the space's colour, and the readers send it on through
 * ReportColor. The parsers and readers work on the PdfPageReader the space points to, which holds
 * the resources, the nesting count, the graphics state and the callbacks. A space must therefore
 * be parsed, with its reader set, before operands are read into it.
 */
#include "formats/svgpdf/pdfreader/PdfColorSpace.h"

#include "formats/svgpdf/pdfreader/PdfFunction.h"
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"
#include "imaging/codecs/ColorProfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace pdfread;

// The reader is only pointed to, so it must outlive the space. ReportColor puts up with a null
// reader, but parsing dereferences it at once.
PdfColorSpace::PdfColorSpace(PdfPageReader* owner, PdfColorRole colourRole) : role(colourRole), reader(owner)
{
}

PdfColorSpace::~PdfColorSpace() = default;

// Written out because the alternate is held by a unique pointer: the copy gets a clone of it, and
// so on down the chain, while the ICC transform and the tint transform are shared with the
// original. A new field has to be added here too, or copies silently get its default value.
PdfColorSpace::PdfColorSpace(const PdfColorSpace& other)
    : family(other.family), deviceKind(other.deviceKind), profileKind(other.profileKind),
      specialKind(other.specialKind),
      alternate(other.alternate ? std::make_unique<PdfColorSpace>(*other.alternate) : nullptr),
      colorants(other.colorants), color(other.color), processIndexes(other.processIndexes), name(other.name),
      table(other.table), iccComponents(other.iccComponents), icc(other.icc), role(other.role),
      reader(other.reader), separationName(other.separationName), tintC0(other.tintC0), tintC1(other.tintC1),
      tintN(other.tintN), tintTransform(other.tintTransform)
{
    // Plain arrays cannot be copied by name in the initializer list, so they follow here.
    std::copy(std::begin(other.whitePoint), std::end(other.whitePoint), whitePoint);
    std::copy(std::begin(other.blackPoint), std::end(other.blackPoint), blackPoint);
    std::copy(std::begin(other.range), std::end(other.range), range);
}

namespace {

// Operands and function results reach this as they come from the file, so each ink is held to 0 to
// 1: 1.2 becomes 1 and -0.1 becomes 0.
CQN_Color CmykColor(double c, double m, double y, double k)
{
    CQN_Color colour;
    colour.mode = ColorMode::Cmyk;
    colour.SetCmyk(std::clamp(c, 0.0, 1.0), std::clamp(m, 0.0, 1.0), std::clamp(y, 0.0, 1.0),
                   std::clamp(k, 0.0, 1.0));
    return colour;
}

// Builds the transform from a profile to RGB, or gives null when it cannot be made. The colour
// readers test for null and then use the component values directly. Any count other than 1 or 4,
// also 0, is set up as RGB input.
std::shared_ptr<IccColorTransform> MakeIcc(const std::vector<uint8_t>& profile, int components)
{
    auto icc = std::make_shared<IccColorTransform>();
    // The result is dropped on purpose of the next test: creating the transform below decides
    // whether there is a usable one.
    if (!profile.empty())
        (void)icc->SetInputProfile(profile.data(), profile.size());
    const IccInputSpace space = components == 1   ? IccInputSpace::Gray
                                : components == 4 ? IccInputSpace::Cmyk
                                                  : IccInputSpace::Rgb;
    if (!icc->CreateIccTransformToRgb(space))
        return nullptr;
    return icc;
}

// Reads the profile stream of [/ICCBased stream]. The space counts as understood even without a
// usable transform or alternate; only a missing or undecodable stream fails it.
bool ParseIccBasedColorSpace(PdfColorSpace& space, const PdfArray& array)
{
    if (array.size() < 2)
        return false;
    const PdfObject* stream = Resolve(*space.reader, &array[1]);
    if (stream == nullptr || !stream->IsDictionary())
        return false;
    std::vector<uint8_t> profile;
    if (!DecodeStream(*stream, profile))
        return false;
    // Without N the count is 0, which ReadIccColorComponents and AlternateColor both refuse.
    space.iccComponents = static_cast<int32_t>(NumberOf(*space.reader, stream, "N").value_or(0));
    space.icc = MakeIcc(profile, space.iccComponents);
    if (const PdfObject* alternate = Get(*space.reader, stream, "Alternate")) {
        // The alternate takes the same role, so that a colour read through it is reported as fill
        // or stroke like its parent's.
        space.alternate = std::make_unique<PdfColorSpace>(space.reader, space.role);
        if (!ParsePdfColorSpace(*space.alternate, alternate))
            space.alternate.reset();
    }
    return true;
}

// Flattens [/Indexed base hival lookup] into a table of packed RGB values, so that later lookups
// need neither the base space nor the lookup data. The base lives only for this call; its
// component count and ICC transform are what is carried over.
bool ParseIndexedColorSpace(PdfColorSpace& space, const PdfArray& array)
{
    if (array.size() != 4)
        return false;
    PdfPageReader& reader = *space.reader;
    // The base space decides how table entries read.
    PdfColorSpace base(&reader, space.role);
    if (!ParsePdfColorSpace(base, &array[1]))
        return false;
    // Stays 0 for a Lab or special base, which the check below then refuses, since only entries of
    // 1, 3 or 4 bytes can be read.
    int components = 0;
    if (base.family == PdfColorFamily::Device)
        components = base.deviceKind == PdfDeviceKind::Gray   ? 1
                     : base.deviceKind == PdfDeviceKind::Cmyk ? 4
                                                              : 3;
    else if (base.family == PdfColorFamily::IccBased)
        components = base.iccComponents;
    if (components != 1 && components != 3 && components != 4)
        return false;
    if (base.family == PdfColorFamily::IccBased)
        space.profileKind = kPdfProfileIcc;
    // Both ICC fields must be in place before the table is filled, because CmykBytesToRgb looks
    // for the transform in this space and not in the base.
    space.iccComponents = base.iccComponents;
    space.icc = base.icc;
    const double hival = Number(Resolve(reader, &array[2])).value_or(0);
    // hival is the highest index, not the count: 15 gives 16 entries. Clamping keeps the table
    // between 1 and 256 entries whatever number the file holds, and a missing one gives a single
    // entry.
    const int entries = static_cast<int>(std::clamp(std::trunc(hival), 0.0, 255.0)) + 1;
    std::string bytes;
    const PdfObject* lookup = Resolve(reader, &array[3]);
    // The lookup data may be written as a string or kept in a stream. If it is neither, or does
    // not decode, the bytes stay empty and the table is all black.
    if (lookup != nullptr && (lookup->IsString() || lookup->IsHexString())) {
        const PdfString& s = lookup->GetString();
        bytes.assign(s.GetString(), static_cast<size_t>(s.GetLength()));
    } else if (lookup != nullptr && lookup->HasStream()) {
        std::vector<uint8_t> decoded;
        if (DecodeStream(*lookup, decoded))
            bytes.assign(decoded.begin(), decoded.end());
    }
    // Entries that the lookup data does not reach keep this 0, which is black.
    space.table.assign(static_cast<size_t>(entries), 0);
    space.deviceKind = components == 1   ? PdfDeviceKind::Gray
                       : components == 4 ? PdfDeviceKind::Cmyk
                                         : PdfDeviceKind::Rgb;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Takes whole entries only. With 3 components, 4 entries and 10 bytes, entries 0 to 2 use 9
    // bytes and entry 3 stays black.
    for (int i = 0; i < entries && static_cast<size_t>(i + 1) * components <= bytes.size(); ++i) {
        const uint8_t* entry = data + static_cast<size_t>(i) * components;
        if (components == 4) {
            uint8_t rgb[3];
            CmykBytesToRgb(space, entry, rgb);
            // Red goes in the low byte and blue in the third, the order SetFromColorRef takes in
            // PdfIndexedColor. Red 255, green 128, blue 0 is packed as 0x0080FF.
            space.table[i] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
        } else if (components == 3) {
            space.table[i] = entry[0] | (entry[1] << 8) | (entry[2] << 16);
        } else {
            // Repeats the gray byte in all three places: 0x80 becomes 0x808080.
            space.table[i] = entry[0] * 0x010101u;
        }
    }
    return true;
}

/// The white point, black point and range of a Lab space's dictionary.
void ReadLabDictionary(PdfColorSpace& space, const PdfObject* dictionary)
{
    PdfPageReader& reader = *space.reader;
    const std::vector<double> white = NumbersOf(reader, dictionary, "WhitePoint");
    if (white.size() == 3)
        std::copy(white.begin(), white.end(), space.whitePoint);
    const std::vector<double> black = NumbersOf(reader, dictionary, "BlackPoint");
    if (black.size() == 3)
        std::copy(black.begin(), black.end(), space.blackPoint);
    const std::vector<double> range = NumbersOf(reader, dictionary, "Range");
    if (range.size() == 4)
        std::copy(range.begin(), range.end(), space.range);
}

/// Lab to sRGB through the white point, then the sRGB curve.
CQN_Color LabToRgb(const PdfColorSpace& space, double L, double a, double b)
{
    // The usual Lab decoding: L 100 with a and b 0 gives 1 for all three, which is the white point
    // itself, and L 0 gives 16/116, which the function below turns into 0, black.
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    // The cube holds above the threshold; below it the straight part of the curve takes over, so
    // dark colours do not go through the cube.
    auto f = [](double v) { return v * v * v > 0.008856 ? v * v * v : (v - 16.0 / 116) / 7.787; };
    const double X = f(fx) * space.whitePoint[0], Y = f(fy) * space.whitePoint[1],
                 Z = f(fz) * space.whitePoint[2];
    // Colours outside the sRGB range come out below 0 or above 1 here and are not held back.
    // LabColor clamps them afterwards.
    double rgb[3] = {3.240479 * X - 1.53715 * Y - 0.498535 * Z, -0.969256 * X + 1.875992 * Y + 0.041556 * Z,
                     0.055648 * X - 0.204043 * Y + 1.057311 * Z};
    // Negative values take the linear branch, so pow is not given a negative base, for which a
    // fractional power has no real result.
    for (double& v : rgb)
        v = v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
    CQN_Color colour;
    colour.SetRgb(rgb[0], rgb[1], rgb[2]);
    return colour;
}

// Reads [/Separation name alternate tintTransform]. The alternate is not parsed into a space of
// its own: only DeviceCMYK and Lab are told apart, and for the rest the count of values from the
// tint transform decides how they are read. The colour at full tint is kept as the space's colour.
bool ParseSeparationColorSpace(PdfColorSpace& space, const PdfArray& array)
{
    if (array.size() < 4)
        return false;
    PdfPageReader& reader = *space.reader;
    if (array[1].IsName())
        space.separationName = array[1].GetName().GetName();
    bool cmykAlternate = false;
    bool labAlternate = false;
    const PdfObject* alternate = Resolve(reader, &array[2]);
    if (alternate != nullptr && alternate->IsName()) {
        cmykAlternate = alternate->GetName().GetName() == "DeviceCMYK";
        if (cmykAlternate)
            space.deviceKind = PdfDeviceKind::Cmyk;
    } else if (alternate != nullptr && alternate->IsArray() && !alternate->GetArray().empty() &&
               alternate->GetArray()[0].IsName() && alternate->GetArray()[0].GetName().GetName() == "Lab") {
        labAlternate = true;
        // TintedSeparation goes by this mark to read the transform's results as L, a and b.
        space.profileKind = kPdfProfileLab;
        ReadLabDictionary(space, alternate->GetArray().size() > 1 ? Resolve(reader, &alternate->GetArray()[1])
                                                                  : nullptr);
    }
    // The full-tint colour comes from the tint transform.
    std::vector<double> full;
    const PdfObject* tint = Resolve(reader, &array[3]);
    if (tint != nullptr && tint->IsDictionary()) {
        try {
            // The transform is evaluated before it is kept. If that throws, the space has no
            // transform and TintedSeparation scales the full-tint colour instead.
            if (std::unique_ptr<CQN_PDFParser_Function> function = CreatePdfFunction(tint, &reader)) {
                const double one = 1.0;
                function->Evaluate(&one, full);
                // Each tint takes the transform's own result in the alternate space.
                space.tintTransform = std::move(function);
            }
        } catch (const PdfError&) {
            full.clear(); // an unreadable function leaves the colour black
        }
        // These are read from the function's dictionary whether or not the function itself could
        // be built.
        space.tintC0 = NumbersOf(reader, tint, "C0");
        space.tintC1 = NumbersOf(reader, tint, "C1");
        space.tintN = NumberOf(reader, tint, "N").value_or(1);
    }
    // A result whose length does not suit the alternate leaves the colour as it was. With
    // DeviceCMYK and a result of 0 1 1 0 the ink is kept as CMYK magenta plus yellow; with another
    // alternate, a single 0.4 becomes an even gray.
    if (cmykAlternate && full.size() == 4)
        space.color = CmykColor(full[0], full[1], full[2], full[3]);
    else if (labAlternate && full.size() >= 3)
        space.color = LabToRgb(space, full[0], full[1], full[2]);
    else if (!cmykAlternate && !labAlternate && full.size() == 3) // RGB, calibrated or ICC-based RGB
        space.color = CQN_Color::FromRgb(full[0], full[1], full[2]);
    else if (!cmykAlternate && !labAlternate && full.size() == 1) // gray
        space.color = CQN_Color::FromRgb(full[0], full[0], full[0]);
    else if (!cmykAlternate && !labAlternate && full.size() == 4) // ICC-based CMYK
        space.color = CmykColor(full[0], full[1], full[2], full[3]);
    return true;
}

// Records for each ink, in operand order, which process ink it is: 0 to 3 for cyan, magenta,
// yellow and black, 4 for a spot ink. Names Cyan, Gold, Black give 0, 4, 3 and one colorant entry
// at position 1. A space without a list of names still answers true, but with no inks, so
// ReadDeviceNColor refuses it.
bool ParseDeviceN(PdfColorSpace& space, const PdfArray& array)
{
    if (array.size() < 2)
        return false;
    const PdfObject* names = Resolve(*space.reader, &array[1]);
    if (names == nullptr || !names->IsArray())
        return true;
    for (const PdfObject& element : names->GetArray()) {
        // An element that is not a name still takes a place as a spot ink with an empty name, so
        // the positions stay in step with the operands.
        const std::string colourant = element.IsName() ? element.GetName().GetName() : std::string();
        static const char* const kProcess[] = {"Cyan", "Magenta", "Yellow", "Black"};
        int index = 4;
        for (int k = 0; k < 4; ++k)
            if (colourant == kProcess[k])
                index = k;
        const int position = static_cast<int>(space.processIndexes.size());
        space.processIndexes.push_back(index);
        if (index == 4) {
            PdfSpotColorant spot;
            ParseColorantName(spot, colourant);
            space.colorants[position] = spot;
        }
    }
    // The alternate space and the tint transform give the colour of the inks.
    if (array.size() >= 4) {
        // Special spaces are not taken as the alternate, because AlternateColor can only read
        // device, ICC-based and Lab values.
        auto alternate = std::make_unique<PdfColorSpace>(space.reader, space.role);
        if (ParsePdfColorSpace(*alternate, &array[2]) && alternate->family != PdfColorFamily::Special)
            space.alternate = std::move(alternate);
        try {
            space.tintTransform = CreatePdfFunction(&array[3], space.reader);
        } catch (const PdfError&) {
            space.tintTransform.reset(); // an unreadable transform leaves the colour as it was
        }
    }
    return true;
}

} // namespace

// Converts through the space's own profile when it is a CMYK one, otherwise by the general CMYK
// formula. Reads 4 bytes and writes 3.
void CmykBytesToRgb(const PdfColorSpace& space, const uint8_t* cmyk, uint8_t* rgb)
{
    if (space.icc && space.iccComponents == 4) {
        space.icc->Convert(cmyk, rgb);
        return;
    }
    double r = 1, g = 1, b = 1;
    (void)CmykToRgb(cmyk[0] / 255.0, cmyk[1] / 255.0, cmyk[2] / 255.0, cmyk[3] / 255.0, r, g, b);
    // Adding a half rounds to the nearest byte: 0.5 gives 128.
    auto byte = [](double v) {
        return static_cast<uint8_t>(std::min(255.0, std::clamp(v, 0.0, 1.0) * 255 + 0.5));
    };
    rgb[0] = byte(r);
    rgb[1] = byte(g);
    rgb[2] = byte(b);
}

namespace {

/// Counts one colour-space description being parsed for as long as it lives.
class ColorSpaceNesting
{
public:
    // The count sits in the reader because each nested space is a separate object but they all
    // share one reader. The destructor takes it back on every early return of the parser.
    explicit ColorSpaceNesting(PdfPageReader& reader) : reader_(reader) { ++reader_.colorSpaceDepth; }
    ~ColorSpaceNesting() { --reader_.colorSpaceDepth; }
    // A copy would lower the count twice for one raise.
    ColorSpaceNesting(const ColorSpaceNesting&) = delete;
    ColorSpaceNesting& operator=(const ColorSpaceNesting&) = delete;
    // The guard has already counted itself, so descriptions nested exactly to the limit are still
    // parsed and the next level is refused.
    [[nodiscard]] bool TooDeep() const
    {
        return reader_.colorSpaceDepth > PdfReaderLimits::kMaxColorSpaceDepth;
    }

private:
    PdfPageReader& reader_;
};

} // namespace

// Fills the space from a name, an array or a dictionary wrapped around either. The family and kind
// are set before the parser for that kind runs, so they may be set although the answer is false. A
// Pattern space is such a case: it answers false even when it was recognised, which also keeps it
// from serving as the base or alternate of another space.
bool ParsePdfColorSpace(PdfColorSpace& space, const PdfObject* object)
{
    // A space that is its own base or alternate, directly or through
    // resource names, is not understood.
    const ColorSpaceNesting nesting(*space.reader);
    if (nesting.TooDeep())
        return false;
    // ParseDeviceN appends to these lists and takes positions from their length, so they have to
    // start empty when a space is parsed again.
    space.processIndexes.clear();
    space.colorants.clear();
    // Peels off dictionaries holding a single entry, keeping the key as the space's name and going
    // on with its value. The limit of 8 steps ends a chain that leads back to itself.
    for (int step = 0; step < 8; ++step) {
        object = Resolve(*space.reader, object);
        if (object == nullptr)
            return false;
        if (!object->IsDictionary())
            break;
        const auto& keys = object->GetDictionary().GetKeys();
        if (keys.size() != 1)
            return false;
        space.name = keys.begin()->first.GetName();
        object = keys.begin()->second;
    }
    // Null is possible here only when the eighth dictionary's value was null; leaving the loop by
    // its break means an object was found.
    if (object == nullptr)
        return false;
    // A bare name is looked up among the device names and the reader's resources only, since no
    // form is at hand here.
    if (object->IsName())
        return SetNamedColorSpace(space, object->GetName().GetName(), nullptr);
    if (!object->IsArray() || object->GetArray().empty() || !object->GetArray()[0].IsName())
        return false;
    const PdfArray& array = object->GetArray();
    const std::string kind = array[0].GetName().GetName();
    if (kind == "DeviceN") {
        space.family = PdfColorFamily::Special;
        space.specialKind = PdfSpecialKind::DeviceN;
        return ParseDeviceN(space, array);
    }
    if (kind == "ICCBased") {
        space.family = PdfColorFamily::IccBased;
        space.profileKind = kPdfProfileIcc;
        return ParseIccBasedColorSpace(space, array);
    }
    if (kind == "Indexed") {
        space.family = PdfColorFamily::Special;
        space.specialKind = PdfSpecialKind::Indexed;
        return ParseIndexedColorSpace(space, array);
    }
    if (kind == "Pattern") {
        space.family = PdfColorFamily::Special;
        space.specialKind = PdfSpecialKind::Pattern;
        space.deviceKind = PdfDeviceKind::Rgb;
        // The space that an uncoloured pattern's colour is given in.
        if (array.GetSize() > 1) {
            auto underlying = std::make_unique<PdfColorSpace>(space.reader, space.role);
            if (ParsePdfColorSpace(*underlying, &array[1]))
                space.alternate = std::move(underlying);
        }
        return false;
    }
    if (kind == "Separation") {
        space.family = PdfColorFamily::Special;
        space.specialKind = PdfSpecialKind::Separation;
        return ParseSeparationColorSpace(space, array);
    }
    // Lab needs no further parts: without a usable dictionary the space keeps the white point and
    // range it was given.
    if (kind == "Lab") {
        space.family = PdfColorFamily::Lab;
        ReadLabDictionary(space, array.size() > 1 ? Resolve(*space.reader, &array[1]) : nullptr);
        return true;
    }
    // The calibrated spaces are read as the plain device ones; the dictionary that follows their
    // name in the array is not used.
    if (kind == "DeviceGray" || kind == "DeviceRGB" || kind == "DeviceCMYK" || kind == "CalGray" ||
        kind == "CalRGB")
        return SetNamedColorSpace(space, kind, nullptr);
    return false;
}

// Looks a name up in order: built-in names, the reader's resources, then the form's parsed spaces.
// A resource called DeviceRGB is thus not consulted. When a resource is found but cannot be
// parsed, the form is not tried.
bool SetNamedColorSpace(PdfColorSpace& space, const std::string& name, const PdfFormXObject* form)
{
    if (name == "DeviceGray" || name == "CalGray") {
        space.family = PdfColorFamily::Device;
        space.deviceKind = PdfDeviceKind::Gray;
        return true;
    }
    if (name == "DeviceRGB" || name == "CalRGB") {
        space.family = PdfColorFamily::Device;
        space.deviceKind = PdfDeviceKind::Rgb;
        return true;
    }
    if (name == "DeviceCMYK") {
        space.family = PdfColorFamily::Device;
        space.deviceKind = PdfDeviceKind::Cmyk;
        return true;
    }
    if (name == "Pattern") {
        space.family = PdfColorFamily::Special;
        space.specialKind = PdfSpecialKind::Pattern;
        space.deviceKind = PdfDeviceKind::Rgb;
        return false;
    }
    // A resource given as a reference or written directly.
    if (PdfObject* found = FindColorSpaceResource(*space.reader, name)) {
        // A resource whose value is its own name would only lead back here, so it is passed over
        // and the form's spaces get their turn. Longer loops are ended by the nesting limit.
        if (!(found->IsName() && found->GetName().GetName() == name))
            return ParsePdfColorSpace(space, found);
    }
    if (form != nullptr) {
        const auto entry = form->colorSpaces.find(name);
        if (entry != form->colorSpaces.end() && entry->second) {
            // The form's space may have been made for the other role. Copying takes over its role
            // too, so this one's is put back, or a stroke colour could be reported as a fill.
            const PdfColorRole role = space.role;
            space = PdfColorSpace(*entry->second);
            space.role = role;
            return true;
        }
    }
    return false;
}

// Hands the space's current colour to the caller's fill or stroke callback, whichever the role
// asks for. A fill is also kept in the graphics state, with or without a callback.
void ReportColor(PdfColorSpace& space)
{
    if (space.reader == nullptr)
        return;
    if (space.role == PdfColorRole::Fill) {
        double* rgb = CurrentGraphicsState(*space.reader).fillRgb;
        rgb[0] = space.color.red, rgb[1] = space.color.green, rgb[2] = space.color.blue;
    }
    auto* callback = space.role == PdfColorRole::Stroke ? space.reader->callbacks.SetStrokeRgb
                                                        : space.reader->callbacks.SetFillRgb;
    if (callback != nullptr)
        callback(space.color.red, space.color.green, space.color.blue, space.reader->userData);
}

namespace {

/// The top count operands as numbers in stream order; false when any is missing.
bool TopNumbers(const PdfOperandStack& stack, size_t count, double* out)
{
    if (stack.size() < count)
        return false;
    for (size_t k = 0; k < count; ++k) {
        const std::optional<double> value = stack[stack.size() - count + k]->Number();
        if (!value)
            return false;
        out[k] = *value;
    }
    return true;
}

void PopCount(PdfOperandStack& stack, size_t count)
{
    // The smaller of the two counts keeps the unsigned subtraction from wrapping round when fewer
    // operands are there.
    stack.resize(stack.size() - std::min(count, stack.size()));
}

} // namespace

// Reads as many operands as the device kind has components: 1, 3 or 4. With too few, the colour
// stays unchanged and nothing is reported. The stack is constant here, so the operands remain for
// the caller to remove.
bool ReadDeviceColorComponents(PdfColorSpace& space, const PdfOperandStack& stack)
{
    double c[4];
    switch (space.deviceKind) {
    case PdfDeviceKind::Gray:
        if (!TopNumbers(stack, 1, c))
            return false;
        space.color = CQN_Color::FromRgb(c[0], c[0], c[0]);
        break;
    case PdfDeviceKind::Rgb:
        if (!TopNumbers(stack, 3, c))
            return false;
        space.color = CQN_Color::FromRgb(c[0], c[1], c[2]);
        break;
    case PdfDeviceKind::Cmyk:
        if (!TopNumbers(stack, 4, c))
            return false;
        space.color = CmykColor(c[0], c[1], c[2], c[3]);
        break;
    default:
        return false;
    }
    ReportColor(space);
    return true;
}

// Reads the operands by the alternate space instead of the profile. The alternate reports the
// colour itself while reading, so this space only takes over the result and does not report it a
// second time.
bool ReadIccAlternateComponents(PdfColorSpace& space, const PdfOperandStack& stack)
{
    if (space.profileKind != kPdfProfileIcc || !space.alternate)
        return false;
    PdfColorSpace& alternate = *space.alternate;
    bool read = false;
    if (alternate.family == PdfColorFamily::Device) {
        read = ReadDeviceColorComponents(alternate, stack);
    } else if (alternate.family == PdfColorFamily::IccBased) {
        // Reading an ICC-based space removes its operands, so it works on a copy and the caller's
        // stack stays whole.
        PdfOperandStack copy = stack;
        read = ReadColorComponents(alternate, copy);
    }
    space.color = alternate.color;
    return read;
}

namespace {

// Takes the operands as plain component values first, then lets the profile, if there is one, set
// the RGB values. Unlike the device, Lab and Indexed readers, it removes what it has read from the
// stack.
bool ReadIccColorComponents(PdfColorSpace& space, PdfOperandStack& stack)
{
    double c[4];
    uint8_t in[4] = {0, 0, 0, 0}, rgb[3] = {0, 0, 0};
    // Cuts off instead of rounding: 0.5 becomes 127.
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255); };
    switch (space.iccComponents) {
    case 4:
        if (!TopNumbers(stack, 4, c)) {
            space.color = CQN_Color::FromRgb(0, 1, 0);
            return false;
        }
        PopCount(stack, 4);
        space.color = CmykColor(c[0], c[1], c[2], c[3]);
        for (int k = 0; k < 4; ++k)
            in[k] = byte(c[k]);
        if (space.icc) {
            // The profile's RGB has to be written after the CMYK colour, because that assignment
            // replaces the whole colour.
            space.icc->Convert(in, rgb);
            space.color.SetRgb(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
        }
        break;
    case 3:
        if (!TopNumbers(stack, 3, c))
            return false;
        PopCount(stack, 3);
        space.color = CQN_Color::FromRgb(c[0], c[1], c[2]);
        if (space.icc) {
            for (int k = 0; k < 3; ++k)
                in[k] = byte(c[k]);
            space.icc->Convert(in, rgb);
            space.color.SetRgb(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
        }
        break;
    case 1:
        if (!TopNumbers(stack, 1, c))
            return false;
        PopCount(stack, 1);
        // Gray is taken as it stands, without the profile.
        space.color = CQN_Color::FromRgb(c[0], c[0], c[0]);
        break;
    default:
        return false;
    }
    ReportColor(space);
    return true;
}

// With a pattern name on top, finds and reads that pattern; a fill hands it to the callback, a
// stroke is reduced to one colour. Without a name, a fill's operands are read as a plain gray or
// RGB colour by the space's device kind.
bool ReadPatternColor(PdfColorSpace& space, PdfOperandStack& stack)
{
    PdfPageReader& reader = *space.reader;
    if (!stack.empty() && stack.back()->IsName()) {
        const std::string_view name = stack.back()->Name();
        const PdfObject* object = Resolve(reader, FindPatternResource(reader, name));
        if (object == nullptr)
            return false;
        auto pattern = std::make_unique<PdfTilingPattern>(&reader);
        // Pattern type 2 is a shading; whatever else is found is read as a tiling. Both are
        // carried in the same pattern type.
        const bool shading = object->IsDictionary() && NumberOf(reader, object, "PatternType") == 2.0;
        if (!(shading ? ReadShadingPattern(*pattern, *object) : ReadTilingPattern(*pattern, *object))) {
            stack.pop_back();
            return false;
        }
        if (space.alternate)
            pattern->color = space.alternate->color;
        if (space.role == PdfColorRole::Stroke) {
            // A stroke is drawn in one colour: the pattern's own.
            space.color = PatternStrokeColor(*pattern);
            ReportColor(space);
            return true;
        }
        // The callback becomes the owner of the pattern. Without a callback the pattern is
        // destroyed here, and the answer is still true.
        if (reader.callbacks.SetFillPattern != nullptr)
            reader.callbacks.SetFillPattern(std::move(pattern), reader.userData);
        return true;
    }
    if (space.role != PdfColorRole::Fill)
        return false;
    double c[3];
    if (space.deviceKind == PdfDeviceKind::Gray && TopNumbers(stack, 1, c)) {
        space.color = CQN_Color::FromRgb(c[0], c[0], c[0]);
    } else if (space.deviceKind == PdfDeviceKind::Rgb && TopNumbers(stack, 3, c)) {
        PopCount(stack, 3);
        space.color = CQN_Color::FromRgb(c[0], c[1], c[2]);
    } else {
        return false;
    }
    ReportColor(space);
    return true;
}

bool ReadIndexedColor(PdfColorSpace& space, const PdfOperandStack& stack)
{
    double index = 0;
    if (!TopNumbers(stack, 1, &index) || space.table.empty())
        return false;
    space.color = PdfIndexedColor(space, index);
    ReportColor(space);
    return true;
}

/// A Lab colour, its a and b held to the space's range.
CQN_Color LabColor(const PdfColorSpace& space, double L, double a, double b)
{
    // Clamps twice: the input to the space's limits, then the RGB result to 0 to 1, since a valid
    // Lab colour can still lie outside what sRGB can show.
    CQN_Color colour =
        LabToRgb(space, std::clamp(L, 0.0, 100.0), std::clamp(a, space.range[0], space.range[1]),
                 std::clamp(b, space.range[2], space.range[3]));
    colour.mode = ColorMode::Rgb;
    colour.SetRgb(std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
                  std::clamp(colour.blue, 0.0, 1.0));
    return colour;
}

bool ReadLabColor(PdfColorSpace& space, const PdfOperandStack& stack)
{
    double lab[3];
    if (!TopNumbers(stack, 3, lab))
        return false;
    space.color = LabColor(space, lab[0], lab[1], lab[2]);
    ReportColor(space);
    return true;
}

/// The colour of values in an alternate space: a device, ICC-based or Lab space.
std::optional<CQN_Color> AlternateColor(const PdfColorSpace& alternate, const std::vector<double>& values)
{
    int components = 0;
    if (alternate.family == PdfColorFamily::Device)
        components = alternate.deviceKind == PdfDeviceKind::Gray   ? 1
                     : alternate.deviceKind == PdfDeviceKind::Rgb  ? 3
                     : alternate.deviceKind == PdfDeviceKind::Cmyk ? 4
                                                                   : 0;
    else if (alternate.family == PdfColorFamily::IccBased)
        components = alternate.iccComponents;
    else if (alternate.family == PdfColorFamily::Lab && values.size() >= 3)
        return LabColor(alternate, values[0], values[1], values[2]);
    if (components == 0 || values.size() < static_cast<size_t>(components))
        return std::nullopt;
    if (components == 4)
        return CmykColor(values[0], values[1], values[2], values[3]);
    CQN_Color colour;
    colour.mode = ColorMode::Rgb;
    if (components == 1)
        colour.SetRgb(std::clamp(values[0], 0.0, 1.0), std::clamp(values[0], 0.0, 1.0),
                      std::clamp(values[0], 0.0, 1.0));
    else
        colour.SetRgb(std::clamp(values[0], 0.0, 1.0), std::clamp(values[1], 0.0, 1.0),
                      std::clamp(values[2], 0.0, 1.0));
    return colour;
}

/// DeviceN: the tints through the tint transform into the alternate space.
bool ReadDeviceNColor(PdfColorSpace& space, const PdfOperandStack& stack)
{
    // The ink count from parsing tells how many operands to expect, and 32 is the room in the
    // buffer below, so the check has to come before the read.
    const size_t count = space.processIndexes.size();
    if (count == 0 || count > 32 || !space.alternate || !space.tintTransform)
        return false;
    double tints[32];
    if (!TopNumbers(stack, count, tints))
        return false;
    const std::optional<CQN_Color> colour = DeviceNTintColor(space, tints, count);
    if (!colour)
        return false;
    space.color = *colour;
    ReportColor(space);
    return true;
}

} // namespace

CQN_Color PdfLabColor(const PdfColorSpace& space, double L, double a, double b)
{
    return LabColor(space, L, a, b);
}

// Gives the table entry for an index without touching the space. An empty table gives the space's
// own colour.
CQN_Color PdfIndexedColor(const PdfColorSpace& space, double index)
{
    CQN_Color colour = space.color;
    if (space.table.empty())
        return colour;
    // A fractional index (a shading's blend) takes the nearest entry, as renderers do.
    const size_t at =
        static_cast<size_t>(std::clamp(std::floor(index + 0.5), 0.0, double(space.table.size() - 1)));
    colour.SetFromColorRef(space.table[at]);
    colour.mode = ColorMode::Rgb;
    return colour;
}

// Gives a spot colour at a tint from 0 to 1. The tint transform is asked first; if there is none,
// or its result has a length that does not fit, the full-tint colour is turned into inks and
// thinned by the tint.
CQN_Color TintedSeparation(const PdfColorSpace& space, double tint)
{
    if (space.tintTransform) {
        std::vector<double> out;
        const double t = std::clamp(tint, 0.0, 1.0);
        space.tintTransform->Evaluate(&t, out);
        // Reads a missing value as 0 and holds the others to 0 to 1.
        auto at = [&out](size_t i) { return std::clamp(i < out.size() ? out[i] : 0.0, 0.0, 1.0); };
        if (space.profileKind == kPdfProfileLab) {
            if (out.size() >= 3)
                return LabToRgb(space, out[0], out[1], out[2]);
        } else if (out.size() == 4) { // DeviceCMYK or an ICC-based CMYK
            return CmykColor(out[0], out[1], out[2], out[3]);
        } else if (out.size() == 1) {
            return CQN_Color::FromRgb(at(0), at(0), at(0));
        } else if (out.size() == 3) {
            return CQN_Color::FromRgb(at(0), at(1), at(2));
        }
    }
    CQN_Color colour = space.color;
    if (tint >= 1)
        return colour;
    double c = colour.cyan, m = colour.magenta, y = colour.yellow, k = colour.black;
    // An RGB colour is split into inks with as much black as possible. Red 1 0 0 gives k 0 and c m
    // y 0 1 1, so half a tint is 0 0.5 0.5 0. Gray 0.4 gives k 0.6 and no other ink, so half a
    // tint is k 0.3.
    if (colour.mode != ColorMode::Cmyk) {
        k = std::min({1 - colour.red, 1 - colour.green, 1 - colour.blue});
        // Pure black has k 1, and the formula below would divide by zero.
        if (k >= 1) {
            c = m = y = 0;
        } else {
            c = (1 - colour.red - k) / (1 - k);
            m = (1 - colour.green - k) / (1 - k);
            y = (1 - colour.blue - k) / (1 - k);
        }
    }
    // A negative tint counts as 0, which is no ink at all.
    tint = std::max(tint, 0.0);
    CQN_Color result = CQN_Color::FromCmyk(c * tint, m * tint, y * tint, k * tint);
    return result;
}

// Runs the tints through the transform and reads the result in the alternate space. The limits are
// checked here as well as in ReadDeviceNColor, because this can be called on its own. The tints
// must hold at least count values.
std::optional<CQN_Color> DeviceNTintColor(const PdfColorSpace& space, const double* tints, size_t count)
{
    if (count == 0 || count > 32 || !space.alternate || !space.tintTransform)
        return std::nullopt;
    std::vector<double> values;
    // A PostScript calculator function is told how many tints there are and can report failure;
    // the other function types are simply evaluated.
    if (const auto* calculator =
            dynamic_cast<const CQN_PDFParser_FunctionPostscript*>(space.tintTransform.get())) {
        if (!calculator->RunFor(tints, static_cast<int32_t>(count), values))
            return std::nullopt;
    } else {
        space.tintTransform->Evaluate(tints, values);
    }
    return AlternateColor(*space.alternate, values);
}

// Sends the operands to the reader for the space's family and answers false when there is none or
// it fails. Some readers remove their operands and others leave them, so callers cannot count on
// the stack's length afterwards.
bool ReadColorComponents(PdfColorSpace& space, PdfOperandStack& stack)
{
    if (space.family == PdfColorFamily::Lab)
        return ReadLabColor(space, stack);
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::DeviceN)
        return ReadDeviceNColor(space, stack);
    if (space.family == PdfColorFamily::Device)
        return ReadDeviceColorComponents(space, stack);
    if (space.family == PdfColorFamily::IccBased && space.profileKind == kPdfProfileIcc)
        return ReadIccColorComponents(space, stack);
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Pattern)
        return ReadPatternColor(space, stack);
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Indexed)
        return ReadIndexedColor(space, stack);
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Separation) {
        ReportColor(space);
        return true;
    }
    return false;
}

// Changes one component and keeps the others, without reporting the colour. An index outside the
// space's components changes nothing, except that a gray space takes the value for any index from
// 0 up.
void SetColorComponent(PdfColorSpace& space, double value, int index)
{
    CQN_Color& c = space.color;
    // The colour is set as a whole, so the present values are read back and one of them is
    // replaced. RGB values are passed on as given, while the CMYK twin below holds the new one to
    // 0 to 1.
    auto setRgb = [&c](int i, double v) {
        double rgb[3] = {c.red, c.green, c.blue};
        rgb[i] = v;
        c.mode = ColorMode::Rgb;
        c.SetRgb(rgb[0], rgb[1], rgb[2]);
    };
    auto setCmyk = [&c](int i, double v) {
        double cmyk[4] = {c.cyan, c.magenta, c.yellow, c.black};
        cmyk[i] = std::clamp(v, 0.0, 1.0);
        c.mode = ColorMode::Cmyk;
        c.SetCmyk(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    };
    if (index < 0)
        return;
    const bool device = space.family == PdfColorFamily::Device;
    const bool icc = space.family == PdfColorFamily::IccBased;
    if ((device && space.deviceKind == PdfDeviceKind::Gray) || (icc && space.iccComponents == 1)) {
        c.mode = ColorMode::Rgb;
        c.SetRgb(value, value, value);
    } else if ((device && space.deviceKind == PdfDeviceKind::Rgb) || (icc && space.iccComponents == 3)) {
        if (index < 3)
            setRgb(index, value);
    } else if ((device && space.deviceKind == PdfDeviceKind::Cmyk) || (icc && space.iccComponents == 4)) {
        if (index < 4)
            setCmyk(index, value);
    } else if (space.specialKind == PdfSpecialKind::DeviceN) {
        // The index is an ink's place in the space, not a CMYK slot. For the inks Gold and Black
        // the list is 4, 3, so index 1 sets black and index 0, a spot ink, is skipped.
        if (index < static_cast<int>(space.processIndexes.size()) && space.processIndexes[index] < 4)
            setCmyk(space.processIndexes[index], value);
    }
}

// Finds a colour written into an ink's name as KEY=number words, keeping the whole text as the
// name. "Gold C=0 M=20 Y=60 K=20" gives the inks 0, 0.2, 0.6, 0.2. Words that do not fit are
// skipped, and without any usable word the colorant's colour is left alone.
void ParseColorantName(PdfSpotColorant& colorant, const std::string& text)
{
    colorant.name = text;
    double values[7] = {0, 0, 0, 0, 0, 0, 0}; // C M Y K R G B
    bool rgb = false, any = false;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        std::string key;
        // Keys are raised to capitals, so c=10 and C=10 mean the same.
        while (at < text.size() && text[at] != '=' && !std::isspace(static_cast<unsigned char>(text[at])))
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++])));
        // A word without an equals sign is no setting. This also means that blanks around the
        // sign, as in C = 10, keep it from being read.
        if (at >= text.size() || text[at] != '=') {
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            continue;
        }
        ++at;
        std::string number;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            number += text[at++];
        static const char kKeys[] = "CMYKRGB";
        const char* found = key.size() == 1 ? std::strchr(kKeys, key[0]) : nullptr;
        // strchr also finds the closing zero of the key list, which a zero character in the name
        // would match, so that hit is turned away too.
        if (found == nullptr || *found == 0)
            continue;
        const int slot = static_cast<int>(found - kKeys);
        // Inks are percentages; screen colours are written 0 to 255 (R=255 G=0 B=0).
        values[slot] = std::atoi(number.c_str()) / (slot >= 4 ? 255.0 : 100.0);
        // The last key that was understood decides whether the colour is RGB or CMYK. A key given
        // twice keeps its last value.
        rgb = slot >= 4;
        any = true;
    }
    if (!any)
        return;
    if (rgb)
        colorant.color = CQN_Color::FromRgb(values[4], values[5], values[6]);
    else
        colorant.color = CmykColor(values[0], values[1], values[2], values[3]);
}
