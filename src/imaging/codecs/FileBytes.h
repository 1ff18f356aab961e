#pragma once
/// Whole-file reading and writing for the codecs. Reading refuses files over
/// a size limit; writing goes through the atomic file writer, so a failed
/// save leaves the old file whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imaging_files {

/// The file's bytes, or nothing when it cannot be opened or is over maxBytes.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, uint64_t maxBytes = uint64_t{1} << 31);
/// At most the first `count` bytes of the file.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadPrefix(const std::string& path, size_t count);
/// Writes the bytes to the path; false when any step fails.
[[nodiscard]] bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace imaging_files
