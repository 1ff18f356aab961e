#pragma once
/// Shared by the fuzz targets: readers that only open files get the input
/// through a scratch file that lives for the whole run.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Writes the input to this run's scratch file with the extension given
/// (".png", ".vdn6") and answers its path. The file is rewritten each call.
const std::string& WriteScratch(const std::uint8_t* data, std::size_t size, const char* extension);

} // namespace fuzz
