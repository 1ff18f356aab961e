// The Funtime design reader and importer, fed any bytes as a ".wpc" file.
#include "FuzzSupport.h"

#include "formats/wpc/ImporterWpc.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_VeskObjectImporterWpc importer;
    (void)importer.Import(CQN_FilePath(fuzz::WriteScratch(data, size, ".wpc")), 0);
    return 0;
}
