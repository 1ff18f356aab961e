// The Graphtec drawing reader and importer, fed any bytes as a ".gsd" file.
#include "FuzzSupport.h"

#include "formats/gsd/ImporterGsd.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_VeskObjectImporterGsd importer;
    (void)importer.Import(CQN_FilePath(fuzz::WriteScratch(data, size, ".gsd")), 0);
    return 0;
}
