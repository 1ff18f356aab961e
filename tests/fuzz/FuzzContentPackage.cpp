// The content package and bundle readers, fed any bytes as a package file of
// each kind and as a bundle, opened with the package key of the settings.
#include "FuzzSupport.h"

#include "foundation/files/FilePath.h"
#include "library/ContentContext.h"
#include "library/DigiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".vesk"));
    static const CQN_VeskContentContext context{LoadContentKey()};
    for (const char* extension : {"vesk", "vesk2", "veskfont", "veskpat", "veskmat"})
        if (std::unique_ptr<CQN_VeskDigiFile> package = NewDigiFileForExtension(extension))
            for (const DigiReadMode mode : {DigiReadMode::TagTable, DigiReadMode::Contents})
                (void)package->ReadFile(path, mode, &context);
    CQN_VeskDigiBundle bundle;
    (void)ReadDigiBundle(bundle, path, DigiReadMode::TagTable, &context);
    return 0;
}
