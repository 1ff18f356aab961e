// The project file reader, fed any bytes as a saved ".vdn6" project.
#include "FuzzSupport.h"

#include "document/Document.h"
#include "foundation/files/FilePath.h"
#include "project/VskfFront.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::WriteScratch(data, size, ".vdn6");
    CQN_VeskDocument document;
    (void)CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0);
    return 0;
}
