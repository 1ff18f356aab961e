// The readers of version-2 and version-3 project files, fed any bytes as a
// ".vskf2" and as a ".vskf3" project.
#include "FuzzSupport.h"

#include "document/Document.h"
#include "foundation/files/FilePath.h"
#include "project/VskfFront.h"
#include "project/legacy/VskfLegacy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegisterLegacyProjectFormats23();
    for (const char* extension : {".vskf2", ".vskf3"}) {
        const std::string& path = fuzz::WriteScratch(data, size, extension);
        CQN_VeskDocument document;
        (void)CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0);
    }
    return 0;
}
