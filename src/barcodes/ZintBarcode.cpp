#include "barcodes/ZintBarcode.h"

#include "foundation/files/AtomicFileWriter.h"

#include <zint.h>

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

int Symbology(std::int32_t type)
{
    switch (static_cast<BarcodeType>(type)) {
    case BarcodeType::Code39: return BARCODE_CODE39;
    case BarcodeType::Code128: return BARCODE_CODE128;
    case BarcodeType::Ean: return BARCODE_EANX;
    case BarcodeType::Ean128: return BARCODE_GS1_128;
    case BarcodeType::Upc: return BARCODE_UPCA;
    case BarcodeType::UpcE: return BARCODE_UPCE;
    }
    return BARCODE_CODE128;
}

/// The set-up both operations share; null when no symbol can be made.
Symbol MakeSymbol(const CQN_ZintBarcodeParams& params)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        return symbol;
    symbol->symbology = Symbology(params.type);
    // The library only ever widens this while it lays out the bars, so it
    // acts as a minimum width in modules.
    const double modules = std::trunc(72.0 * params.width);
    symbol->width = std::isfinite(modules) && modules > 0 && modules < 1e6 ? static_cast<int>(modules) : 0;
    const double height = 72.0 * params.height;
    symbol->height = std::isfinite(height) && height > 0 && height < 1e6 ? static_cast<float>(height) : 0.0f;
    return symbol;
}

constexpr int kFirstError = 5;

bool IsSvgFile(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "svg";
}

} // namespace

bool CQN_ZintBarcode::WriteSymbolFile(const CQN_ZintBarcodeParams& params)
{
    const std::string& path = params.outputPath.GetPathUtf8();
    if (path.size() > kMaxOutputPathBytes) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::FileAccess);
        return false;
    }
    if (IsSvgFile(params.outputPath)) {
        // The picture the program reads back as shapes: bars without a
        // background, sized in inches, the text line under the bars.
        std::string svg;
        if (!MakeSymbolSvg(params, svg))
            return false;
        if (!WriteFileAtomically(path, svg)) {
            lastError_ = static_cast<std::int32_t>(BarcodeError::FileAccess);
            return false;
        }
        lastError_ = 0;
        return true;
    }
    Symbol symbol = MakeSymbol(params);
    if (!symbol) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::NoMemory);
        return false;
    }
    std::memcpy(symbol->outfile, path.c_str(), path.size() + 1);

    std::string data = params.text.ToUtf8String();
    zint_seg segment{};
    segment.source = reinterpret_cast<unsigned char*>(data.data());
    segment.length = static_cast<int>(data.size());
    segment.eci = symbol->eci;
    if (const int result = ZBarcode_Encode_Segs(symbol.get(), &segment, 1); result != 0) {
        lastError_ = result;
        return false;
    }
    if (const int result = ZBarcode_Print(symbol.get(), 0); result != 0) {
        lastError_ = result;
        return false;
    }
    lastError_ = 0;
    return true;
}

bool CQN_ZintBarcode::MakeRectangles(const CQN_ZintBarcodeParams& params, std::vector<BarcodeRect>& rectangles)
{
    Symbol symbol = MakeSymbol(params);
    if (!symbol) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::NoMemory);
        return false;
    }
    const std::string data = params.text.ToUtf8String();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()), 0);
    if (result >= kFirstError) {
        lastError_ = result;
        return false;
    }
    if (symbol->vector) {
        for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
            rectangles.push_back({r->x, r->y, double(r->x) + r->width, double(r->y) + r->height});
    }
    lastError_ = 0;
    return true;
}

namespace {

/// Text of the symbol's human-readable line, escaped for XML.
std::string EscapedText(const unsigned char* text, int length)
{
    std::string out;
    for (int i = 0; i < length && text[i] != 0; ++i) {
        switch (const char c = static_cast<char>(text[i])) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/// `lines` are the human-readable strings to draw, laid out on the same
/// bars as `vector`.
void AppendVectorSvg(const zint_vector& vector, const zint_vector_string* lines, std::string& svg)
{
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The library draws a module two vector units wide, and the record's
    // sizes count 72 modules to the inch.
    constexpr double kUnitsPerInch = 144;
    svg += fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{2}in\" "
                       "height=\"{3}in\" viewBox=\"0 0 {0} {1}\">\n",
                       vector.width, vector.height, vector.width / kUnitsPerInch, vector.height / kUnitsPerInch);
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        svg += fmt::format("  <rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#000000\"/>\n", r->x, r->y, r->width, r->height);
    for (const zint_vector_hexagon* h = vector.hexagons; h; h = h->next) {
        // A hexagon of the given diameter between opposite corners; rotations
        // 0 and 180 stand on a corner, 90 and 270 on a side.
        const double radius = h->diameter / 2;
        const bool pointUp = h->rotation == 0 || h->rotation == 180;
        std::string points;
        for (int k = 0; k < 6; ++k) {
            const double angle = (pointUp ? 90.0 : 0.0) + 60.0 * k;
            const double a = angle * 3.14159265358979323846 / 180;
            points += fmt::format("{}{},{}", k ? " " : "", h->x + radius * std::cos(a), h->y - radius * std::sin(a));
        }
        svg += fmt::format("  <polygon points=\"{}\" fill=\"#000000\"/>\n", points);
    }
    for (const zint_vector_circle* c = vector.circles; c; c = c->next) {
        if (c->width > 0)
            svg += fmt::format("  <circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"none\" stroke=\"#000000\" "
                               "stroke-width=\"{}\"/>\n",
                               c->x, c->y, c->diameter / 2, c->width);
        else
            svg += fmt::format("  <circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"#000000\"/>\n", c->x, c->y, c->diameter / 2);
    }
    for (const zint_vector_string* t = lines; t; t = t->next) {
        const char* anchor = t->halign == 1 ? "start" : t->halign == 2 ? "end" : "middle";
        svg += fmt::format("  <text x=\"{}\" y=\"{}\" text-anchor=\"{}\" font-family=\"Helvetica, sans-serif\" "
                           "font-size=\"{}\" fill=\"#000000\">{}</text>\n",
                           t->x, t->y, anchor, t->fsize, EscapedText(t->text, t->length));
    }
    svg += "</svg>\n";
}

} // namespace

namespace {

/// Encodes the record's text into the symbol and lays it out as vectors;
/// 0 or the library's code.
int LayOutVectors(zint_symbol& symbol, const CQN_ZintBarcodeParams& params)
{
    std::string data = params.text.ToUtf8String();
    zint_seg segment{};
    segment.source = reinterpret_cast<unsigned char*>(data.data());
    segment.length = static_cast<int>(data.size());
    segment.eci = symbol.eci;
    if (const int result = ZBarcode_Encode_Segs(&symbol, &segment, 1); result != 0)
        return result;
    return ZBarcode_Buffer_Vector(&symbol, 0);
}

} // namespace

bool CQN_ZintBarcode::MakeSymbolSvg(const CQN_ZintBarcodeParams& params, std::string& svg)
{
    svg.clear();
    Symbol symbol = MakeSymbol(params);
    if (!symbol) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::NoMemory);
        return false;
    }
    const int minimum = symbol->width;
    if (const int result = LayOutVectors(*symbol, params); result != 0) {
        lastError_ = result;
        return false;
    }
    if (symbol->vector == nullptr) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::NoMemory);
        return false;
    }
    // A symbol narrower than the minimum width has blank modules at its
    // right end, and the library centres its human-readable line on bars
    // and blank together, off the bars. The line is taken from the same
    // symbol laid out at its own width, where it stands under the bars
    // (which lie where they lie in the wider layout); the picture keeps the
    // minimum width.
    Symbol natural;
    if (minimum > 0) {
        natural = MakeSymbol(params);
        if (natural) {
            natural->width = 0;
            if (LayOutVectors(*natural, params) != 0 || natural->vector == nullptr)
                natural.reset();
        }
    }
    const zint_vector_string* lines =
        natural && natural->width < symbol->width ? natural->vector->strings : symbol->vector->strings;
    AppendVectorSvg(*symbol->vector, lines, svg);
    lastError_ = 0;
    return true;
}
