// The PDF importer with its page reader, fed any bytes as a ".pdf" file.
#include "FuzzSupport.h"

#include "formats/pdf/ImporterPdf.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".pdf"));
    CQN_VeskObjectImporterPdf importer;
    (void)importer.GetPageCount(path);
    auto group = importer.ImportPage(path, 0, ImportPreview);
    return 0;
}
