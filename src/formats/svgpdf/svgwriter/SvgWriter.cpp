/*
 * Serialises a tree of drawing objects as SVG 1.1 text, plain or, for the extension svgz,
 * gzip-packed. WriteSvgDocument opens the output, writes the prolog and the root tag and then lets
 * the document's elements write themselves; CloseSvgDocument adds the end tag and finishes the
 * file, so it must follow for the output to be whole. Each object writes through the document,
 * whose Out picks the open file, the in-memory buffer or a sink that discards. Containers recurse
 * into their children, while styles, clips, masks and gradients are tied to their users by ids in
 * the text.
 */
#include "formats/svgpdf/svgwriter/SvgWriter.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "foundation/files/OFStream.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <iterator>
#include <locale>

namespace svgwriter {

namespace {

// Clip path and mask ids stay unique over every document written in a run.
int32_t gClipCounter = 1;
int32_t gMaskCounter = 1;

// The lowest byte of the colour is red, the reverse of CSS order, so the bytes are swapped on the
// way out: 0x332211 becomes 112233.
std::string Hex(uint32_t colour)
{
    return fmt::format("{:02X}{:02X}{:02X}", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

CQN_SvgDocument::CQN_SvgDocument() = default;

// Closes a document that is still open, but the result is lost; a caller that must know whether
// the file was finished calls CloseSvgDocument itself.
CQN_SvgDocument::~CQN_SvgDocument()
{
    DestroySvgDocument(*this);
}

// The packed buffer comes first, then the file stream. With neither, a stream without a buffer
// takes the output and stays in a failed state, so writers need no check of their own and
// WriteSvgDocument's final test of the stream would report false.
std::ostream& CQN_SvgDocument::Out()
{
    static std::ostream closed(nullptr); // swallows output while no file is open
    if (packed_)
        return *packed_;
    return stream_ ? static_cast<std::ostream&>(*stream_) : closed;
}

// Converts to UTF-8 but escapes nothing, so the text must already be valid where it lands. Names
// and other free text go through WriteEscaped instead.
void CQN_SvgDocument::WriteText(std::u16string_view text)
{
    WideToUtf8(Out(), text);
}

void CQN_SvgDocument::WriteAscii(std::string_view text)
{
    Out().write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Each call records the id it returns, so it is to be called once per element written: a second
// call for the same element yields another id. Three elements named Layer come out as Layer,
// Layer_1 and Layer_2; a suffixed form that is already taken is passed over for the next number.
CQN_WideString CQN_SvgDocument::UniqueId(const CQN_WideString& id)
{
    CQN_WideString written = id;
    for (int n = 1; !usedIds_.insert(std::u16string(written.View())).second; ++n)
        written = CQN_WideString::FromUtf8(id.ToUtf8String() + "_" + std::to_string(n));
    return written;
}

// For example 0.5 gives 0.5, and 1234567 gives 1.23457e+06, so large coordinates lose their last
// digits.
void CQN_SvgDocument::WriteNumber(double value)
{
    // Six significant digits, the shorter of fixed and exponent forms, the same in every locale.
    WriteAscii(fmt::format("{:.6g}", value));
}

// Makes text fit for an attribute value or element content. The result is pure ASCII, since
// everything from 0x80 up becomes a numeric reference.
void CQN_SvgDocument::WriteEscaped(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The index then steps over the low half, which would otherwise be
            // read again as a lone one.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate half is no character
        }
        // Characters that XML 1.0 forbids, even as references, are left out.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            continue;
        switch (c) {
        // Line breaks go out as references because an XML reader turns a raw one inside an
        // attribute value into a space, and because raw newlines are subject to the file's
        // line-end conversion.
        case '\n': out += "&#x0a;"; break;
        case '\r': out += "&#x0d;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (c >= 0x80)
                out += fmt::format("&#x{:02x};", c);
            else
                out += static_cast<char>(c);
        }
    }
    WriteAscii(out);
}

// Writes one complete style attribute with a trailing space, so that the next attribute can follow
// directly. The rule is written in any case, as clip-rule for shapes inside a clip path and as
// fill-rule elsewhere; the other properties depend on their flags.
void CQN_SvgStyle::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii(clipRule_ ? "style=\"clip-rule:" : "style=\"fill-rule:");
    d.WriteAscii(nonZeroRule_ ? "nonzero;" : "evenodd;");
    // A flat colour wins over a gradient when both flags are set. Without either, none has to be
    // spelled out, because SVG fills with black by default. The gradient's number must have been
    // set by RegisterSvgGradient before this runs, or the reference would not match the id.
    if (flags_ & kSvgFill)
        d.WriteAscii("fill:#" + Hex(fill_) + ";");
    else if ((flags_ & kSvgFillGradient) && gradient_ != nullptr)
        d.WriteAscii(fmt::format("fill:url(#grad{});", gradient_->Number()));
    else
        d.WriteAscii("fill:none;");
    if (flags_ & kSvgFillOpacity) {
        d.WriteAscii("fill-opacity:");
        d.WriteNumber(fillOpacity_);
        d.WriteAscii(";");
    }
    d.WriteAscii((flags_ & kSvgStroke) ? "stroke:#" + Hex(stroke_) + ";" : std::string("stroke:none;"));
    if (flags_ & kSvgStrokeOpacity) {
        d.WriteAscii("stroke-opacity:");
        d.WriteNumber(strokeOpacity_);
        d.WriteAscii(";");
    }
    if (flags_ & kSvgStrokeWidth) {
        d.WriteAscii("stroke-width:");
        d.WriteNumber(strokeWidth_);
        d.WriteAscii(";");
    }
    if (flags_ & kSvgFontSize)
        d.WriteAscii(fmt::format("font-size:{};", fontSize_));
    if (flags_ & kSvgFontFamily) {
        d.WriteAscii("font-family:");
        d.WriteEscaped(fontFamily_.View());
        d.WriteAscii(";");
    }
    if (flags_ & kSvgDashArray) {
        d.WriteAscii("stroke-dasharray:");
        for (size_t i = 0; i < dashes_.size(); ++i) {
            if (i > 0)
                d.WriteAscii(",");
            d.WriteNumber(dashes_[i]);
        }
        d.WriteAscii(";");
    }
    d.WriteAscii("\" ");
}

// Stores the six numbers for row vectors, with the translation in the bottom row: (x, y) maps to
// (a x + c y + e, b x + d y + f). Write reads them back in the order a to f that SVG's matrix()
// expects.
void CQN_SvgTransform::SetMatrix(double a, double b, double c, double d, double e, double f)
{
    m_[0][0] = a, m_[0][1] = b, m_[0][2] = 0;
    m_[1][0] = c, m_[1][1] = d, m_[1][2] = 0;
    m_[2][0] = e, m_[2][1] = f, m_[2][2] = 1;
}

void CQN_SvgTransform::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("transform=\"matrix(");
    const double values[] = {m_[0][0], m_[0][1], m_[1][0], m_[1][1], m_[2][0], m_[2][1]};
    for (size_t i = 0; i < 6; ++i) {
        if (i > 0)
            d.WriteAscii(",");
        d.WriteNumber(values[i]);
    }
    d.WriteAscii(")\"");
}

// A gradient of neither kind writes nothing at all. Coordinates are in user space, not fractions
// of the painted shape's bounds.
void CQN_SvgGradient::Write(CQN_SvgDocument& d) const
{
    if (kind_ != static_cast<int32_t>(SvgGradientKind::Linear) && kind_ != static_cast<int32_t>(SvgGradientKind::Radial))
        return;
    const bool linear = kind_ == static_cast<int32_t>(SvgGradientKind::Linear);
    d.WriteAscii(linear ? "<linearGradient id=\"grad" : "<radialGradient id=\"grad");
    d.WriteAscii(std::to_string(number_));
    d.WriteAscii("\" gradientUnits=\"userSpaceOnUse");
    // Each name begins with the quote that closes the value before it, so a value is left open
    // until the next attribute or the final quote and bracket. Attributes can thus be left out
    // freely, but a new one must keep to this pattern.
    auto attribute = [&d](const char* name, double value) {
        d.WriteAscii(name);
        d.WriteNumber(value);
    };
    if (linear) {
        attribute("\" x1=\"", x1_);
        attribute("\" y1=\"", y1_);
        attribute("\" x2=\"", x2_);
        attribute("\" y2=\"", y2_);
    } else {
        attribute("\" cx=\"", cx_);
        attribute("\" cy=\"", cy_);
        attribute("\" r=\"", r_);
        // A focus off the centre is written; at the centre it is SVG's default.
        if (fx_ != cx_ || fy_ != cy_) {
            attribute("\" fx=\"", fx_);
            attribute("\" fy=\"", fy_);
        }
        if (fr_ != 0)
            attribute("\" fr=\"", fr_);
    }
    static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
    // The comparison is exact; a matrix that differs from identity only by rounding is still
    // written.
    if (!std::equal(std::begin(transform_), std::end(transform_), std::begin(kIdentity))) {
        d.WriteAscii("\" gradientTransform=\"matrix(");
        for (size_t i = 0; i < 6; ++i) {
            if (i > 0)
                d.WriteAscii(",");
            d.WriteNumber(transform_[i]);
        }
        d.WriteAscii(")");
    }
    d.WriteAscii("\">");
    for (const Stop& stop : stops_) {
        d.WriteAscii("<stop offset=\"");
        d.WriteNumber(stop.offset);
        d.WriteAscii("\" style=\"stop-color:");
        d.WriteAscii(fmt::format("rgb({},{},{})", stop.colour & 0xFF, (stop.colour >> 8) & 0xFF, (stop.colour >> 16) & 0xFF));
        d.WriteAscii(";stop-opacity:");
        d.WriteNumber(stop.opacity);
        d.WriteAscii("\" />");
    }
    d.WriteAscii(linear ? "</linearGradient>" : "</radialGradient>");
}

// Children go out in list order, which is also SVG's painting order: later ones cover earlier
// ones. Empty entries are skipped.
void CQN_SvgContainer::WriteChildren(CQN_SvgDocument& document) const
{
    for (const auto& child : children_)
        if (child)
            child->Write(document);
}

// The id is fixed at construction, so groups, paths and images can refer to the clip path whether
// or not it has been written yet. It is written as it is, not through UniqueId, since a changed id
// would break those references.
CQN_SvgClipPath::CQN_SvgClipPath() : id_(CQN_WideString::FromUtf8("CLIP" + std::to_string(gClipCounter++))) {}

void CQN_SvgClipPath::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("<clipPath id=\"");
    d.WriteEscaped(id_.View());
    d.WriteAscii("\">\n");
    WriteChildren(d);
    d.WriteAscii("</clipPath>\n");
}

CQN_SvgMask::CQN_SvgMask() : id_(CQN_WideString::FromUtf8("MASK" + std::to_string(gMaskCounter++))) {}

void CQN_SvgMask::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("<mask id=\"");
    d.WriteEscaped(id_.View());
    d.WriteAscii("\">\n");
    WriteChildren(d);
    d.WriteAscii("</mask>\n");
}

void CQN_SvgDefs::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("<defs>\n");
    WriteChildren(d);
    d.WriteAscii("</defs>\n");
}

namespace {

// Writes a reference to a clip path or mask, or nothing for a null target. The caller supplies the
// text on both sides, because groups need the space before the attribute and paths and images need
// it after.
void WriteReference(CQN_SvgDocument& d, const char* attribute, const CQN_SvgObj* target, const char* after)
{
    if (target == nullptr)
        return;
    d.WriteAscii(attribute);
    if (const CQN_WideString* id = target->ReferenceId())
        d.WriteEscaped(id->View());
    d.WriteAscii(after);
}

} // namespace

void CQN_SvgGroup::Write(CQN_SvgDocument& d) const
{
    // A group without a name (a clip or mask wrapper among them) has no id.
    d.WriteAscii("<g");
    if (!id_.IsEmpty()) {
        d.WriteAscii(" id=\"");
        d.WriteEscaped(d.UniqueId(id_).View());
        d.WriteAscii("\"");
    }
    WriteReference(d, " clip-path=\"url(#", clipPath_, ")\"");
    WriteReference(d, " mask=\"url(#", mask_, ")\"");
    d.WriteAscii(">\n");
    WriteChildren(d);
    d.WriteAscii("</g>\n");
}

void CQN_SvgPathCommandMoveTo::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii(absolute ? "M " : "m ");
    d.WriteNumber(x);
    d.WriteAscii(" ");
    d.WriteNumber(y);
    d.WriteAscii(" ");
}

void CQN_SvgPathCommandLineTo::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii(absolute ? "L " : "l ");
    d.WriteNumber(x);
    d.WriteAscii(" ");
    d.WriteNumber(y);
    d.WriteAscii(" ");
}

void CQN_SvgPathCommandCubicCurve::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii(absolute ? "C " : "c ");
    for (double v : {x1, y1, x2, y2, x, y}) {
        d.WriteNumber(v);
        d.WriteAscii(" ");
    }
}

void CQN_SvgPathCommandClosePath::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("z");
}

// Adds a command while dropping those that draw nothing, and takes ownership even of a command it
// drops. Only the last entry is looked at, so commands must arrive in drawing order.
void AppendSvgPathCommand(CQN_SvgPathCommandList& list, std::unique_ptr<CQN_SvgPathCommand> command)
{
    using Type = CQN_SvgPathCommand::Type;
    const CQN_SvgPathCommand* last = list.empty() ? nullptr : list.back().get();
    switch (command->GetType()) {
    case Type::MoveTo:
        // A move that directly follows a move replaces it, since nothing was drawn from the
        // earlier point.
        if (last != nullptr && last->GetType() == Type::MoveTo)
            list.pop_back();
        break;
    case Type::LineTo:
        // A line back to the point just moved to is dropped. The move then stays last in the list,
        // so that M 5 5, L 5 5, z ends up as an empty list once the close removes the move as
        // well.
        if (last != nullptr && last->GetType() == Type::MoveTo) {
            const auto* move = static_cast<const CQN_SvgPathCommandMoveTo*>(last);
            const auto* line = static_cast<const CQN_SvgPathCommandLineTo*>(command.get());
            if (move->x == line->x && move->y == line->y)
                return;
        }
        break;
    case Type::ClosePath:
        // A subpath closed where it was moved to has no length and draws
        // nothing: both go. A close left behind would stand without a move
        // at the start of the data, which voids the whole path, or close the
        // subpath before it, which may have been open.
        if (last != nullptr && last->GetType() == Type::MoveTo) {
            list.pop_back();
            return;
        }
        // The subpath is already closed, so a second close adds nothing.
        if (last != nullptr && last->GetType() == Type::ClosePath)
            return;
        break;
    default: break;
    }
    list.push_back(std::move(command));
}

void CQN_SvgPath::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("<path ");
    if (!id_.IsEmpty()) {
        d.WriteAscii("id=\"");
        d.WriteEscaped(d.UniqueId(id_).View());
        d.WriteAscii("\" ");
    }
    WriteReference(d, "clip-path=\"url(#", clipPath_, ")\" ");
    WriteReference(d, "mask=\"url(#", mask_, ")\" ");
    if (style_)
        style_->Write(d);
    d.WriteAscii("d=\"");
    for (const auto& command : commands_)
        command->Write(d);
    d.WriteAscii("\"/>\n");
}

// Keeps the picture as PNG bytes along with its pixel size, which becomes the width and height of
// the image element. False means the encoding gave nothing; Write then falls back to the link.
bool CQN_SvgImage::SetImage(const CQN_Image& image)
{
    png_.clear();
    width_ = image.Width();
    height_ = image.Height();
    png_ = PngEncodeToMemory(image);
    return !png_.empty();
}

void CQN_SvgImage::Write(CQN_SvgDocument& d) const
{
    d.WriteAscii("<image ");
    WriteReference(d, "clip-path=\"url(#", clipPath_, ")\" ");
    WriteReference(d, "mask=\"url(#", mask_, ")\" ");
    d.WriteAscii(" x=\"");
    d.WriteNumber(x_);
    d.WriteAscii("\" y=\"");
    d.WriteNumber(y_);
    d.WriteAscii("\" width=\"");
    d.WriteNumber(width_);
    d.WriteAscii("\" height=\"");
    d.WriteNumber(height_);
    // Makes the picture fill its rectangle exactly, each axis scaled on its own, instead of being
    // fitted inside with its proportions kept.
    d.WriteAscii("\" preserveAspectRatio=\"none\" ");
    if (opacity_ < 1.0) {
        d.WriteAscii("opacity=\"");
        d.WriteNumber(std::max(opacity_, 0.0));
        d.WriteAscii("\" ");
    }
    if (transform_)
        transform_->Write(d);
    // An encoded picture is embedded as a base64 data URI and takes precedence over the link,
    // which is used only when there are no PNG bytes.
    if (!png_.empty()) {
        std::vector<uint8_t> base64;
        (void)Base64Encode(base64, png_.data(), static_cast<uint32_t>(png_.size()));
        d.WriteAscii(" xlink:href=\"data:image/png;base64,");
        d.WriteAscii(std::string_view(reinterpret_cast<const char*>(base64.data()), base64.size()));
    } else {
        d.WriteAscii(" xlink:href=\"");
        d.WriteEscaped(link.View());
    }
    d.WriteAscii("\"/>\n");
}

// Finishes any document still open on this object, then starts the new one and leaves it open: the
// end tag comes from CloseSvgDocument. False means an unusable path, a file that could not be
// opened or a stream in a failed state. The header may be changed, as its view box fields are
// filled in.
bool WriteSvgDocument(CQN_SvgDocument& document, const CQN_FilePath& path, CQN_SvgHeader& header)
{
    (void)CloseSvgDocument(document);
    document.gradientCounter_ = 1;
    if (path.IsEmpty() || path.IsFolder())
        return false;
    std::string extension = path.GetExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A packed document is gathered in memory and reaches the disk only in CloseSvgDocument, so
    // for svgz a true result here says nothing yet about the file.
    if (extension == "svgz") {
        document.packed_ = std::make_unique<std::ostringstream>();
        document.packed_->imbue(std::locale::classic());
        document.packedPath_ = path.GetPathUtf8();
    } else {
        auto stream = std::make_unique<CQN_OFStream>(kCodePageUtf8);
        if (!stream->Open(path, OpenMode::Text, kCodePageUtf8))
            return false;
        stream->imbue(std::locale::classic());
        // Handed over only once it is open, so a failed open leaves the document without a stream.
        document.stream_ = std::move(stream);
    }
    CQN_SvgDocument& d = document;
    d.WriteAscii("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    if (!d.comment.IsEmpty()) {
        d.WriteAscii("<!-- ");
        d.WriteText(d.comment.View());
        d.WriteAscii(" -->\n");
    }
    d.WriteAscii("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n");
    d.WriteAscii("<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    for (const CQN_WideString* extra : {&d.extraAttribute1, &d.extraAttribute2})
        if (!extra->IsEmpty()) {
            d.WriteAscii(" ");
            d.WriteText(extra->View());
        }
    static constexpr const char* kUnits[] = {"px", "in", "cm", "mm"};
    const bool pixels = header.unit == static_cast<int32_t>(SvgUnit::Pixels);
    const char* unitText = (header.unit >= 0 && header.unit <= 3) ? kUnits[header.unit] : "px";
    int written = 0;
    // Like the gradient's attributes, each value stays open until the next one or the quote after
    // the last call closes it; the counter tells whether there is one to close. A width or height
    // of zero is left out, while x and y may be zero.
    auto size = [&](uint32_t flag, const char* name, double value, bool needsValue) {
        if (!(header.flags & flag) || (needsValue && value == 0))
            return;
        if (written++ > 0)
            d.WriteAscii("\"");
        d.WriteAscii(name);
        // Pixel sizes are rounded to whole numbers, halves upwards: 10.5 gives 11px. Other units
        // keep their fraction.
        if (pixels)
            d.WriteAscii(std::to_string(static_cast<long long>(std::floor(value + 0.5))));
        else
            d.WriteNumber(value);
        d.WriteAscii(unitText);
    };
    size(kSvgHeaderX, " x=\"", header.x, false);
    size(kSvgHeaderY, " y=\"", header.y, false);
    size(kSvgHeaderWidth, " width=\"", header.width, true);
    size(kSvgHeaderHeight, " height=\"", header.height, true);
    // The scale turns the header's unit into user units: 8.5 by 11 inches at a scale of 72 gives a
    // view box of 612 by 792.
    const double w = header.width * header.scale;
    const double h = header.height * header.scale;
    // Reports the view box back to the caller in whole units, cut off rather than rounded. The
    // file itself gets the uncut values, so 595.28 is written as such while the header receives
    // 595.
    if ((header.flags & kSvgHeaderViewBox) && w != 0 && h != 0) {
        header.viewBoxX = 0;
        header.viewBoxY = 0;
        header.viewBoxWidth = std::trunc(w);
        header.viewBoxHeight = std::trunc(h);
    }
    if (written > 0)
        d.WriteAscii("\"");
    d.WriteAscii(" viewBox=\"0 0 ");
    d.WriteNumber(w);
    d.WriteAscii(" ");
    d.WriteNumber(h);
    d.WriteAscii("\" xml:space=\"preserve\">\n");
    for (const auto& element : document.elements_)
        element->Write(d);
    return static_cast<bool>(d.Out());
}

// Numbers the gradient and hands it to the document, which writes it among its elements. The
// returned pointer is for styles to refer to; it dangles once DestroySvgDocument clears the
// elements.
CQN_SvgGradient* RegisterSvgGradient(CQN_SvgDocument& document, std::unique_ptr<CQN_SvgGradient> gradient)
{
    gradient->SetNumber(document.gradientCounter_++);
    CQN_SvgGradient* raw = gradient.get();
    document.elements_.push_back(std::move(gradient));
    return raw;
}

namespace {

/// The text as a gzip file (RFC 1952), its lines ended as the plain file's
/// are; empty when zlib fails.
std::string Gzip(const std::string& text)
{
    std::string crlf;
    // Room for the added carriage returns if lines average sixteen characters or more; shorter
    // lines only cost a reallocation.
    crlf.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // Stopping at half the range also leaves room for the output bound below, which is somewhat
    // larger than the input and must fit the same 32-bit count.
    if (crlf.size() > UINT_MAX / 2)
        return {}; // beyond what one deflate call takes
    z_stream z{};
    // 15 + 16: the largest window, with a gzip header and trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The bound covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream; any status but Z_STREAM_END counts as failure.
    std::string packed(deflateBound(&z, static_cast<uLong>(crlf.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(crlf.data());
    z.avail_in = static_cast<uInt>(crlf.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? packed : std::string();
}

} // namespace

// Writes the end tag and finishes the output. With nothing open it returns true, so calling it
// again after a close does no harm.
bool CloseSvgDocument(CQN_SvgDocument& document)
{
    if (document.packed_) {
        document.WriteAscii("\n</svg>");
        // The buffer's state is checked before packing, so that text cut short by a failed write
        // is not saved as a complete file.
        const bool written = static_cast<bool>(*document.packed_);
        const std::string packed = written ? Gzip(document.packed_->str()) : std::string();
        // The buffer goes before the file is written, so the document counts as closed even if
        // that write fails.
        document.packed_.reset();
        // Empty means failure here, as even a gzip of no data has a header and trailer. The path
        // is then not touched, and a file already there stays as it was.
        return !packed.empty() && WriteFileAtomically(document.packedPath_, std::string_view(packed));
    }
    if (!document.stream_ || !document.stream_->IsOpen())
        return true;
    document.WriteAscii("\n</svg>");
    const bool ok = document.stream_->Close();
    document.stream_.reset();
    return ok;
}

void DestroySvgDocument(CQN_SvgDocument& document)
{
    // The elements can go first because closing writes only the end tag and reads none of them.
    document.elements_.clear();
    (void)CloseSvgDocument(document);
    document.usedIds_.clear();
}

} // namespace svgwriter
