// The embroidery stitch readers and their importer, every format fed the
// same bytes: none of them tests a signature, so any file is read through.
#include "FuzzSupport.h"

#include "formats/embroidery/ImporterEmbroidery.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".dst"));
    for (const EmbroideryFormat& format : EmbroideryFormats()) {
        CQN_VeskObjectImporterEmbroidery importer(format);
        (void)importer.Import(path, 0);
    }
    return 0;
}
