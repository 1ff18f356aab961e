// The cutting machine's FCM reader and importer, fed any bytes as a ".fcm" file.
#include "FuzzSupport.h"

#include "formats/fcm/ImporterFcm.h"
#include "model/object/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_VeskObjectImporterFcm importer;
    (void)importer.Import(CQN_FilePath(fuzz::WriteScratch(data, size, ".fcm")), 0);
    return 0;
}
