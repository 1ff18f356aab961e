// The bar code encoder, fed any bytes as the text typed into the bar code
// dialog, for every kind of bar code.
#include "FuzzSupport.h"

#include "barcodes/ZintBarcode.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_ZintBarcodeParams params;
    params.text = CQN_WideString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const BarcodeType type : {BarcodeType::Code39, BarcodeType::Code128, BarcodeType::Ean,
                                   BarcodeType::Ean128, BarcodeType::Upc, BarcodeType::UpcE}) {
        params.type = static_cast<std::int32_t>(type);
        CQN_ZintBarcode barcode;
        std::vector<BarcodeRect> rectangles;
        (void)barcode.MakeRectangles(params, rectangles);
        std::string svg;
        (void)barcode.MakeSymbolSvg(params, svg);
    }
    return 0;
}
