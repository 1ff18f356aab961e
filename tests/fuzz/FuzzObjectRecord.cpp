// The binary object record (clipboard and undo copies of objects): the first
// byte names the stored kind, the rest is the record.
#include "foundation/bits/BitReader.h"
#include "model/object/Object.h"
#include "model/object/ObjectRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    CQN_BitReaderLittleEndian in;
    if (!in.OpenMemory(data + 1, static_cast<std::uint32_t>(size - 1), 0))
        return 0;
    (void)ReadBinaryObject(in, static_cast<ObjectKind>(data[0]));
    return 0;
}
