// The local-network command reader, fed the bytes a tablet sends. The input
// is cut into the blocks a connection would receive: each block's length is
// the byte before it, so the fuzzer also explores how messages are split.
#include "transports/LocalNetworkCommands.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQN_VeskLocalNetworkCommandReader reader;
    reader.commandCallback = [](std::unique_ptr<CQN_VeskLocalNetworkCommand> command, void*) {
        (void)command->kind;
    };
    std::size_t at = 0;
    while (at < size) {
        const std::size_t block = 1 + data[at] % 64;
        ++at;
        const std::size_t count = block < size - at ? block : size - at;
        reader.Feed(data + at, count);
        at += count;
    }
    // The payload parsers also take whole payloads directly.
    (void)reader.MakeCommand(data, size);
    return 0;
}
