// The MTC project reader and importer, fed any bytes as an ".mtc" file: the
// page count, then the first two pages.
#include "FuzzSupport.h"

#include "formats/mtc/ImporterMtc.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".mtc"));
    CQN_VeskObjectImporterMtc importer;
    (void)importer.GetPageCount(path);
    for (const int page : {0, 1})
        (void)importer.ImportPage(path, page, 0);
    return 0;
}
