#include "barcodes/ZintBarcode.h"

#include <zint.h>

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

} // namespace

bool CQN_ZintBarcode::WriteSymbolFile(const CQN_ZintBarcodeParams& params)
{
    const std::string& path = params.outputPath.GetPathUtf8();
    if (path.size() > kMaxOutputPathBytes) {
        lastError_ = static_cast<std::int32_t>(BarcodeError::FileAccess);
        return false;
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
