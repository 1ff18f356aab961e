/*
 * Builds a PDF in memory with PoDoFo and turns drawing requests into page resources and content
 * operators. OpenPdfWriter comes first, then BeginPdfPage for each page, then ClosePdfWriter; the
 * context carries the document, the current page and the pending content text between them. The
 * Add functions create objects, register them on the current page and hand back a name or number,
 * and content text puts them to use by that name. The text reaches its page when FlushPage runs,
 * at the next page or at closing. Object pointers kept in the context belong to the document and
 * end with it.
 */
#include "formats/svgpdf/pdfwriter/PdfWriter.h"

#include "foundation/files/AtomicFileWriter.h"
#include "imaging/Image.h"

#include <fmt/format.h>
#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>

using PoDoFo::PdfArray;
using PoDoFo::PdfDictionary;
using PoDoFo::PdfError;
using PoDoFo::PdfName;
using PoDoFo::PdfObject;
using PoDoFo::PdfReference;
using PoDoFo::PdfVariant;

// Both are defined here because the header merely declares PdfMemDocument, and the unique_ptr to
// it needs the complete type to destroy it.
PdfWriterContext::PdfWriterContext() = default;
PdfWriterContext::~PdfWriterContext() = default;

std::string PdfNumber(double value)
{
    // Infinity and NaN have no PDF spelling. The threshold also keeps tiny negatives from becoming
    // "-0": -0.00004 would format as "-0.0000" and be trimmed to that.
    if (!std::isfinite(value) || std::fabs(value) < 0.00005)
        return "0";
    // With four decimals there is a point in the text, so trimming zeros stops there and cannot
    // eat into the whole part: 100 gives "100.0000", then "100.", then "100".
    std::string text = fmt::format("{:.4f}", value);
    // "12.5000" is written "12.5" and "3.0000" is written "3".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

namespace {

PdfArray Numbers(std::initializer_list<double> values)
{
    PdfArray array;
    for (double v : values)
        array.push_back(PdfVariant(v));
    return array;
}

/// Puts the current page's content into its stream.
void FlushPage(PdfWriterContext& writer)
{
    if (writer.page == nullptr)
        return;
    // The page's resources are copied into the mask forms this late because a mask's content may
    // name resources that were added to the page after the mask was made.
    if (PdfObject* resources = writer.page->GetResources())
        for (PdfObject* form : writer.maskForms)
            form->GetDictionary().AddKey("Resources", *resources);
    // The forms must be forgotten here, or the next flush would overwrite their resources with
    // those of a different page.
    writer.maskForms.clear();
    PdfObject* contents = writer.page->GetContentsForAppending();
    contents->GetStream()->Set(writer.content.data(), static_cast<PoDoFo::pdf_long>(writer.content.size()));
    writer.content.clear();
}

PdfObject* NewDictionary(PdfWriterContext& writer)
{
    return writer.document->GetObjects().CreateObject();
}

} // namespace

bool OpenPdfWriter(PdfWriterContext& writer, const CQN_FilePath& path)
{
    // These two switches are static in PoDoFo, so they act on the whole process and not just on
    // this document.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    try {
        writer.document = std::make_unique<PoDoFo::PdfMemDocument>();
        writer.document->SetPdfVersion(PoDoFo::ePdfVersion_1_3);
    } catch (const PdfError&) {
        writer.document.reset();
        return false;
    }
    writer.path = path;
    // The per-page counters and the opacity states are left alone here; BeginPdfPage resets them
    // before a page can use them.
    writer.page = nullptr;
    writer.content.clear();
    writer.shadingCount = 0;
    writer.opacityShadings.clear();
    writer.maskForms.clear();
    return true;
}

bool BeginPdfPage(PdfWriterContext& writer, double width, double height)
{
    if (!writer.document)
        return false;
    try {
        // Flushing has to come before CreatePage replaces writer.page, since the pending text and
        // mask forms belong to the page that is ending.
        FlushPage(writer);
        writer.page = writer.document->CreatePage(PoDoFo::PdfRect(0, 0, width, height));
        // Resource names are looked up per page, so numbering restarts and each page can have its
        // own CS1, Fm1, GS1 and SM1. The cached opacity states must go too, because their names
        // are registered on the earlier page. The shading count runs on: opacityShadings is keyed
        // by shading name for the whole document.
        writer.colorSpaceCount = 0;
        writer.formCount = 0;
        writer.opacityStates.clear();
        writer.softMaskCount = 0;
        return writer.page != nullptr;
    } catch (const PdfError&) {
        return false;
    }
}

bool ClosePdfWriter(PdfWriterContext& writer)
{
    if (!writer.document)
        return false;
    bool ok = false;
    try {
        FlushPage(writer);
        // The whole file in memory first: the library answers success on a full disk.
        PoDoFo::PdfRefCountedBuffer buffer;
        PoDoFo::PdfOutputDevice device(&buffer);
        writer.document->Write(&device);
        // The target is opened once the document has been serialised without an error, and Commit
        // runs after a complete write. The short-circuit means that a failed step leaves the rest
        // undone and the result false.
        CQN_AtomicFileWriter file;
        ok = file.Open(writer.path.GetPathUtf8()) &&
             file.Write(buffer.GetBuffer(), static_cast<size_t>(device.GetLength())) && file.Commit();
    } catch (const PdfError&) {
        ok = false;
    }
    // The maps hold plain pointers into the document, so they are emptied before it is destroyed.
    // This happens after a failure as well: a second close returns false, and a null page makes
    // the Add functions return early.
    writer.opacityShadings.clear();
    writer.maskForms.clear();
    writer.document.reset();
    writer.page = nullptr;
    return ok;
}

void AddSeparationColorSpace(PdfWriterContext& writer, const PdfSpotColor& spot)
{
    if (spot.kind != kPdfSpotSeparation || writer.page == nullptr)
        return;
    // The tint transform is an exponential function with N = 1, which is a straight line from no
    // ink at tint 0 to the full colour at tint 1. With cyan 0.8, a tint of 0.5 gives cyan 0.4.
    // Range has four pairs, one for each CMYK output.
    PdfDictionary tint;
    tint.AddKey("C0", Numbers({0, 0, 0, 0}));
    if (spot.alternate == kPdfAlternateCmyk)
        tint.AddKey("C1", Numbers({spot.cyan, spot.magenta, spot.yellow, spot.black}));
    else
        tint.AddKey("C1", PdfArray());
    tint.AddKey("Domain", Numbers({0, 1}));
    tint.AddKey("FunctionType", static_cast<PoDoFo::pdf_int64>(2));
    tint.AddKey("N", static_cast<PoDoFo::pdf_int64>(1));
    tint.AddKey("Range", Numbers({0, 1, 0, 1, 0, 1, 0, 1}));
    PdfArray space;
    space.push_back(PdfName("Separation"));
    space.push_back(PdfName(spot.name));
    if (spot.alternate == kPdfAlternateCmyk)
        space.push_back(PdfName("DeviceCMYK"));
    space.push_back(tint);
    PdfObject* object = writer.document->GetObjects().CreateObject(space);
    // The first colour space added to a page becomes CS1, the name SelectCutContourStroke writes.
    writer.page->AddResource(PdfName(fmt::format("CS{}", ++writer.colorSpaceCount)), object->Reference(),
                             PdfName("ColorSpace"));
}

namespace {

/// One shading of the stops, in colour or (`opacity`) in grey of the stops'
/// opacities: constant before the first stop and after the last, one piece
/// between each pair.
PdfObject* MakeShading(PdfWriterContext& writer, const std::vector<PdfWriterGradientStop>& used, bool radial,
                       const PdfWriterGradient& gradient, bool opacity)
{
    // Requires at least one stop, since the first and last are read unconditionally; AddShading
    // passes two or more. Calling this twice with the same stops, once for colour and once for
    // opacity, gives two shadings with identical geometry and bounds, so they line up when painted
    // under the same placement.
    const bool antiAlias = gradient.antiAlias;
    auto value = [opacity](const PdfWriterGradientStop& s) {
        return opacity ? Numbers({std::clamp(s.opacity, 0.0, 1.0)}) : Numbers({s.red, s.green, s.blue});
    };
    // With equal ends this gives a constant function, which is how the stretches outside the stops
    // are made.
    auto exponential = [&](const PdfWriterGradientStop& from, const PdfWriterGradientStop& to) {
        PdfObject* f = NewDictionary(writer);
        f->GetDictionary().AddKey("C0", value(from));
        f->GetDictionary().AddKey("C1", value(to));
        f->GetDictionary().AddKey("Domain", Numbers({0, 1}));
        f->GetDictionary().AddKey("FunctionType", static_cast<PoDoFo::pdf_int64>(2));
        f->GetDictionary().AddKey("N", static_cast<PoDoFo::pdf_int64>(1));
        return f->Reference();
    };
    const size_t n = used.size();
    PdfArray functions;
    functions.push_back(exponential(used[0], used[0]));
    for (size_t i = 1; i < n; ++i)
        functions.push_back(exponential(used[i - 1], used[i]));
    functions.push_back(exponential(used[n - 1], used[n - 1]));
    // A stitching function of k pieces needs k - 1 bounds and k encode pairs. Here n stops give n
    // + 1 functions, n bounds and n + 1 pairs. Stops at 0.2 and 0.7 give a constant up to 0.2, a
    // blend from 0.2 to 0.7 and a constant after it, with Bounds [0.2 0.7].
    PdfArray bounds, encode;
    float last = 0;
    for (const PdfWriterGradientStop& s : used) {
        // A stop placed before its predecessor is moved up to it: positions 0.5, 0.3, 0.9 become
        // 0.5, 0.5, 0.9. The empty piece between equal bounds acts as a hard colour change.
        last = std::clamp(std::max(s.position, last), 0.0f, 1.0f); // Bounds must not fall
        bounds.push_back(PdfVariant(static_cast<double>(last)));
    }
    // Each pair maps its piece's own interval onto 0..1, the domain of the functions above. In the
    // piece from 0.2 to 0.7, the input 0.45 becomes 0.5, halfway between the two colours.
    for (size_t i = 0; i <= n; ++i) {
        encode.push_back(PdfVariant(static_cast<PoDoFo::pdf_int64>(0)));
        encode.push_back(PdfVariant(static_cast<PoDoFo::pdf_int64>(1)));
    }
    PdfObject* stitching = NewDictionary(writer);
    stitching->GetDictionary().AddKey("Bounds", bounds);
    stitching->GetDictionary().AddKey("Domain", Numbers({0, 1}));
    stitching->GetDictionary().AddKey("Encode", encode);
    stitching->GetDictionary().AddKey("FunctionType", static_cast<PoDoFo::pdf_int64>(3));
    stitching->GetDictionary().AddKey("Functions", functions);

    PdfObject* shading = NewDictionary(writer);
    PdfDictionary& d = shading->GetDictionary();
    d.AddKey("ShadingType", static_cast<PoDoFo::pdf_int64>(radial ? 3 : 2));
    d.AddKey("AntiAlias", PdfVariant(antiAlias));
    d.AddKey("ColorSpace", PdfName(opacity ? "DeviceGray" : "DeviceRGB"));
    // The geometry is normalised: a linear gradient runs along x from 0 to 1, and a radial one
    // ends at the unit circle. Position, size and angle come from the placement matrix given to
    // PaintClippedShading.
    d.AddKey("Coords", radial ? Numbers({gradient.startX, gradient.startY, gradient.startRadius, 0, 0, 1})
                              : Numbers({0, 0, 1, 0}));
    d.AddKey("Domain", Numbers({0, 1}));
    PdfArray extend;
    // Extending both ends makes the end colours continue past the axis or circles, so a clip path
    // reaching further is still painted.
    extend.push_back(PdfVariant(true));
    extend.push_back(PdfVariant(true));
    d.AddKey("Extend", extend);
    d.AddKey("Function", stitching->Reference());
    return shading;
}

int32_t AddShading(PdfWriterContext& writer, const PdfWriterGradient& gradient, bool radial)
{
    // Numbers start at 1, so 0 tells the caller that there was no page to add to.
    if (writer.page == nullptr)
        return 0;
    // A gradient of one stop is that colour throughout; one without stops
    // is black.
    std::vector<PdfWriterGradientStop> used = gradient.stops;
    if (used.empty())
        used.push_back(PdfWriterGradientStop{});
    // Doubling the stop gives the blend two ends. The positions become 0 and 1, whatever the
    // single stop had.
    if (used.size() == 1) {
        used.push_back(used.front());
        used.front().position = 0;
        used.back().position = 1;
    }
    PdfObject* shading = MakeShading(writer, used, radial, gradient, false);
    const int32_t number = ++writer.shadingCount;
    const std::string name = fmt::format("SH{}", number);
    writer.page->AddResource(PdfName(name), shading->Reference(), PdfName("Shading"));
    // The opacity shading is stored under the colour shading's name and not put in the page's
    // resources; AddShadingSoftMask reaches it through the mask form's own resources. Without an
    // entry here, PaintClippedShading paints with no mask.
    const bool translucent =
        std::any_of(used.begin(), used.end(), [](const PdfWriterGradientStop& s) { return s.opacity < 1; });
    if (translucent)
        writer.opacityShadings[name] = MakeShading(writer, used, radial, gradient, true);
    return number;
}

/// The ExtGState whose soft mask is the luminosity of the form, a
/// transparency group over the whole page in the colour space; its resource name.
std::string AddLuminositySoftMask(PdfWriterContext& writer, const char* colorSpace, PdfDictionary* resources,
                                  const std::string& content)
{
    auto& objects = writer.document->GetObjects();
    const PoDoFo::PdfRect box = writer.page->GetMediaBox();
    PdfObject* form = objects.CreateObject("XObject");
    PdfDictionary& fd = form->GetDictionary();
    fd.AddKey("Subtype", PdfName("Form"));
    // The rectangle is given as corners, so width and height are added to the left and bottom
    // edges of the media box.
    fd.AddKey("BBox", Numbers({box.GetLeft(), box.GetBottom(), box.GetLeft() + box.GetWidth(),
                               box.GetBottom() + box.GetHeight()}));
    PdfDictionary group;
    group.AddKey("Type", PdfName("Group"));
    group.AddKey("S", PdfName("Transparency"));
    group.AddKey("CS", PdfName(colorSpace));
    fd.AddKey("Group", group);
    // A null dictionary means that the content uses the page's resources, which may still grow;
    // the form then waits in maskForms until FlushPage fills them in.
    if (resources != nullptr)
        fd.AddKey("Resources", *resources);
    else
        writer.maskForms.push_back(form);
    form->GetStream()->Set(content.data(), static_cast<PoDoFo::pdf_long>(content.size()));

    PdfDictionary mask;
    mask.AddKey("Type", PdfName("Mask"));
    mask.AddKey("S", PdfName("Luminosity"));
    mask.AddKey("G", form->Reference());
    PdfObject* state = objects.CreateObject("ExtGState");
    state->GetDictionary().AddKey("SMask", mask);
    const std::string name = fmt::format("SM{}", ++writer.softMaskCount);
    writer.page->AddResource(PdfName(name), state->Reference(), PdfName("ExtGState"));
    return name;
}

/// The ExtGState whose soft mask is the luminosity of the opacity shading
/// under the placement, over the whole page; its resource name.
std::string AddShadingSoftMask(PdfWriterContext& writer, PdfObject& opacity, const std::string& placement)
{
    // The mask form repeats the placement in its own content, so its shading covers the same area
    // as the coloured one. In DeviceGray the luminosity is the grey value itself: a stop of
    // opacity 0.5 is painted as grey 0.5 and lets half of the colour through.
    PdfDictionary shadings;
    shadings.AddKey("Sh0", opacity.Reference());
    PdfDictionary resources;
    resources.AddKey("Shading", shadings);
    return AddLuminositySoftMask(writer, "DeviceGray", &resources, placement + "/Sh0 sh\n");
}

/// What a JPEG file's header says of its samples.
struct JpegLayout
{
    int components = 0; ///< 1 grey, 3 colour, 4 CMYK (or YCCK)
    int bits = 0;       ///< per sample
    bool adobe = false; ///< an Adobe APP14 segment: CMYK is stored inverted
};

/// Reads the segments before the scan; nothing (0 components) when the bytes
/// are not a JPEG stream or end early.
JpegLayout ReadJpegLayout(const std::vector<uint8_t>& jpeg)
{
    JpegLayout layout;
    const size_t size = jpeg.size();
    // A JPEG stream starts with the marker FF D8; the walk through the segments begins right after
    // it.
    if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return layout;
    size_t at = 2;
    while (at + 4 <= size) {
        if (jpeg[at] != 0xFF)
            return JpegLayout{};
        const uint8_t marker = jpeg[at + 1];
        // Any number of FF bytes may precede a marker, so the walk advances by one and looks
        // again.
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field; reading one would take the following
        // bytes for a size.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The big-endian length counts its own two bytes but not the marker, so values below 2 are
        // invalid. The check against the size keeps the body within the buffer.
        const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > size)
            return JpegLayout{};
        const uint8_t* body = jpeg.data() + at + 4;
        const size_t bodySize = length - 2;
        if (marker == 0xEE && bodySize >= 5 && std::equal(body, body + 5, "Adobe"))
            layout.adobe = true;
        // Start of frame: every SOF but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC &&
            bodySize >= 6) {
            // A frame header holds the sample precision in one byte, height and width in two each,
            // then the component count, which is therefore at index 5. This is why at least six
            // bytes are required.
            layout.bits = body[0];
            layout.components = body[5];
        }
        // Entropy-coded data follows the start of scan and has no segment structure, so the walk
        // cannot go on past it.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // Skips the two marker bytes and the counted length: a segment of length 17 moves the
        // position by 19.
        at += 2 + length;
    }
    return layout;
}

} // namespace

int32_t AddLinearGradientShading(PdfWriterContext& writer, const PdfWriterGradient& gradient)
{
    return AddShading(writer, gradient, false);
}

int32_t AddRadialGradientShading(PdfWriterContext& writer, const PdfWriterGradient& gradient)
{
    return AddShading(writer, gradient, true);
}

void SelectCutContourStroke(PdfWriterContext& writer)
{
    // Needs AddSeparationColorSpace to have run on the current page, since the name CS1 is looked
    // up in that page's resources.
    writer.content += "/CS1 CS 1 SCN\n";
}

void PaintClippedShading(PdfWriterContext& writer, const std::string& shadingName, const std::string& path,
                         const CQN_Matrix& m, bool evenOdd)
{
    // The six numbers are the first two columns of the matrix's three rows, in the order the cm
    // operator takes them, with the translation last.
    const std::string placement = PdfNumber(m.m[0][0]) + " " + PdfNumber(m.m[0][1]) + " " +
                                  PdfNumber(m.m[1][0]) + " " + PdfNumber(m.m[1][1]) + " " +
                                  PdfNumber(m.m[2][0]) + " " + PdfNumber(m.m[2][1]) + " cm\n";
    // The q here and the Q at the end enclose the clip, the soft mask and the placement, so none
    // of them affects later content.
    writer.content += "q\n" + path + (evenOdd ? "W* n\n" : "W n\n");
    const auto opacity = writer.opacityShadings.find(shadingName);
    if (opacity != writer.opacityShadings.end()) {
        try {
            // A soft mask is tied to the coordinate system in force at its gs. It must come before
            // the cm below, or the placement already inside the mask would be applied twice. The
            // name is made before anything is appended, so an exception leaves the content text as
            // it was.
            writer.content += "/" + AddShadingSoftMask(writer, *opacity->second, placement) + " gs\n";
        } catch (const PdfError&) {
            // Without its mask the gradient is painted opaque.
        }
    }
    writer.content += placement + "/" + shadingName + " sh\nQ\n";
}

bool AddImageXObject(PdfWriterContext& writer, const CQN_Image& picture, const std::vector<uint8_t>* jpeg, double dpiX,
                     double dpiY, std::string& name)
{
    if (writer.page == nullptr || picture.Width() <= 0 || picture.Height() <= 0)
        return false;
    const int w = picture.Width(), h = picture.Height();
    try {
        auto& objects = writer.document->GetObjects();
        PdfObject* image = objects.CreateObject("XObject");
        PdfDictionary& d = image->GetDictionary();
        d.AddKey("Subtype", PdfName("Image"));
        d.AddKey("Width", static_cast<PoDoFo::pdf_int64>(w));
        d.AddKey("Height", static_cast<PoDoFo::pdf_int64>(h));
        d.AddKey("BitsPerComponent", static_cast<PoDoFo::pdf_int64>(8));
        double formW = w, formH = h;
        const JpegLayout layout = jpeg != nullptr ? ReadJpegLayout(*jpeg) : JpegLayout{};
        // A file whose samples a reader cannot be told goes in as its pixels,
        // over the same size.
        const bool asFile =
            (layout.components == 1 || layout.components == 3 || layout.components == 4) && layout.bits == 8;
        // The form is measured in points, 72 to the inch: 600 pixels at 300 dpi become 144 points.
        // A dpi of zero or less counts as 72, which makes one pixel one point, the same as for
        // pictures without JPEG bytes.
        if (jpeg != nullptr && !jpeg->empty()) {
            formW = w * 72.0 / (dpiX > 0 ? dpiX : 72);
            formH = h * 72.0 / (dpiY > 0 ? dpiY : 72);
        }
        if (asFile) {
            // The file's bytes as they are, described by their own samples.
            d.AddKey("ColorSpace", PdfName(layout.components == 1   ? "DeviceGray"
                                           : layout.components == 3 ? "DeviceRGB"
                                                                    : "DeviceCMYK"));
            // Inverts each of the four channels, so that a stored 255 reads as no ink and a stored
            // 0 as full ink.
            if (layout.components == 4 && layout.adobe)
                d.AddKey("Decode", Numbers({1, 0, 1, 0, 1, 0, 1, 0}));
            d.AddKey("Filter", PdfName("DCTDecode"));
            PoDoFo::PdfMemoryInputStream in(reinterpret_cast<const char*>(jpeg->data()),
                                            static_cast<PoDoFo::pdf_long>(jpeg->size()));
            // SetRawData stores the bytes as they come, without encoding them again, which is why
            // the Filter entry is written by hand above.
            image->GetStream()->SetRawData(&in, static_cast<PoDoFo::pdf_long>(jpeg->size()));
        } else {
            // One byte per pixel is taken as grey and copied to all three channels, three as RGB,
            // and four as RGB with alpha. Other depths are refused.
            const int bytes = picture.BytesPerPixel();
            if (bytes != 3 && bytes != 4 && bytes != 1)
                return false;
            std::string rgb(static_cast<size_t>(w) * h * 3, '\0');
            std::string alpha;
            if (bytes == 4)
                alpha.resize(static_cast<size_t>(w) * h);
            const uint8_t* px = picture.Pixels();
            for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
                // Pixels are addressed as one continuous run, so this relies on rows that follow
                // each other without padding.
                const uint8_t* p = px + i * bytes;
                rgb[3 * i] = static_cast<char>(p[0]);
                rgb[3 * i + 1] = static_cast<char>(bytes == 1 ? p[0] : p[1]);
                rgb[3 * i + 2] = static_cast<char>(bytes == 1 ? p[0] : p[2]);
                if (bytes == 4)
                    alpha[i] = static_cast<char>(p[3]);
            }
            d.AddKey("ColorSpace", PdfName("DeviceRGB"));
            image->GetStream()->Set(rgb.data(), static_cast<PoDoFo::pdf_long>(rgb.size()));
            // Image colour space and alpha are separate objects in PDF; the alpha goes into a grey
            // image of the same dimensions, named by SMask.
            if (!alpha.empty()) {
                PdfObject* mask = objects.CreateObject("XObject");
                PdfDictionary& md = mask->GetDictionary();
                md.AddKey("Subtype", PdfName("Image"));
                md.AddKey("Width", static_cast<PoDoFo::pdf_int64>(w));
                md.AddKey("Height", static_cast<PoDoFo::pdf_int64>(h));
                md.AddKey("BitsPerComponent", static_cast<PoDoFo::pdf_int64>(8));
                md.AddKey("ColorSpace", PdfName("DeviceGray"));
                mask->GetStream()->Set(alpha.data(), static_cast<PoDoFo::pdf_long>(alpha.size()));
                d.AddKey("SMask", mask->Reference());
            }
        }
        // The form draws the picture over its own size.
        PdfObject* form = objects.CreateObject("XObject");
        PdfDictionary& fd = form->GetDictionary();
        fd.AddKey("Subtype", PdfName("Form"));
        fd.AddKey("BBox", Numbers({0, 0, formW, formH}));
        PdfDictionary xobjects;
        xobjects.AddKey("Im0", image->Reference());
        PdfDictionary resources;
        resources.AddKey("XObject", xobjects);
        fd.AddKey("Resources", resources);
        // An image fills the unit square, so the matrix stretches it to the form's size. The
        // caller's own transformation then places the form on the page.
        const std::string content = PdfNumber(formW) + " 0 0 " + PdfNumber(formH) + " 0 0 cm /Im0 Do\n";
        form->GetStream()->Set(content.data(), static_cast<PoDoFo::pdf_long>(content.size()));
        name = fmt::format("Fm{}", ++writer.formCount);
        writer.page->AddResource(PdfName(name), form->Reference(), PdfName("XObject"));
        return true;
    } catch (const PdfError&) {
        return false;
    }
}

std::string AddContentSoftMask(PdfWriterContext& writer, const std::string& content)
{
    if (writer.page == nullptr)
        return {};
    try {
        // The null resources defer them to FlushPage. The returned state has no effect until the
        // caller writes its name with gs into the page's content.
        return AddLuminositySoftMask(writer, "DeviceRGB", nullptr, content);
    } catch (const PdfError&) {
        return {};
    }
}

std::string AddOpacityState(PdfWriterContext& writer, bool stroke, double alpha)
{
    // Written as a negated comparison so that NaN also counts as opaque; as a map key it would
    // break the ordering. Negative values go on and are clamped to 0.
    if (writer.page == nullptr || !(alpha < 1))
        return {};
    alpha = std::clamp(alpha, 0.0, 1.0);
    // Stroke and fill are separate keys, so the same value used for both gives two states, one
    // with CA and one with ca.
    const auto key = std::make_pair(stroke, alpha);
    const auto found = writer.opacityStates.find(key);
    if (found != writer.opacityStates.end())
        return found->second;
    PdfObject* state = writer.document->GetObjects().CreateObject("ExtGState");
    state->GetDictionary().AddKey(stroke ? "CA" : "ca", PdfVariant(alpha));
    // The map's size serves as the counter: entries are not removed while a page is open, so the
    // names run GS1, GS2 and so on without repeating.
    const std::string name = fmt::format("GS{}", writer.opacityStates.size() + 1);
    writer.page->AddResource(PdfName(name), state->Reference(), PdfName("ExtGState"));
    writer.opacityStates[key] = name;
    return name;
}
