// The SVG importer, fed any bytes as a drawing.
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_VeskObjectImporterSvg importer;
    (void)importer.ImportFromMemory(reinterpret_cast<const char*>(data), size, 0);
    return 0;
}
