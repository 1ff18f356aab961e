#pragma once
/// Opening a file that the program reads as a whole (a project, a drawing, a
/// picture, a settings file). Only a regular file is opened: a pipe, a device
/// or a socket that bears a document's name would block the reader or never
/// end, so it fails to open like a missing file.

#include <cstdio>
#include <string>

/// A descriptor open for reading, or -1 (errno tells why; EINVAL for a
/// file that is not regular). Opening never blocks on a pipe or a device.
[[nodiscard]] int OpenRegularFile(const std::string& path);

/// The same as a buffered stream opened "rb", or null.
[[nodiscard]] std::FILE* OpenRegularFileStream(const std::string& path);

/// Whether an existing file is one its owner made read-only (its owner's
/// write bit cleared, as by mode 0444), or one this user may not write.
/// A save does not replace such a file, even where the folder would allow
/// it and even with every access right. False for a missing file.
[[nodiscard]] bool IsReadOnlyFile(const std::string& path);
