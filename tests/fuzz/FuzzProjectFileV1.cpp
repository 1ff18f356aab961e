// The version-1 project reader, fed any bytes as a ".vskf" file: its designs
// are laid out, their shadows grown through the path engine and converted.
#include "FuzzSupport.h"

#include "document/Document.h"
#include "foundation/files/FilePath.h"
#include "project/VskfFront.h"
#include "project/legacy/v1/VskfV1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegisterLegacyProjectFormat(1, [] { return std::make_unique<CQN_VeskVskfV1>(); });
    const std::string& path = fuzz::WriteScratch(data, size, ".vskf");
    CQN_VeskDocument document;
    (void)CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0);
    return 0;
}
