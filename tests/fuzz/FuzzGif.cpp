// The Gif reader, fed any bytes as a ".gif" file.
#include "RasterTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::DecodeRaster(data, size, ".gif");
}
