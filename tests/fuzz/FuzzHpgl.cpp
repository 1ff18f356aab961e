// The plot file reader, fed any bytes as an HPGL ".plt" file and as a GP-GL
// command file.
#include "FuzzSupport.h"

#include "formats/plot/ImporterPlt.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".plt"));
    CQN_VeskObjectImporterPlt hpgl;
    (void)hpgl.Import(path, 0);
    CQN_VeskObjectImporterPlt gpgl;
    (void)gpgl.ImportGpgl(path);
    return 0;
}
