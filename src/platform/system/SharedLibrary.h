#pragma once
/// Shared libraries that the program opens when it first needs them rather
/// than at its start. Every library linked to the program is loaded and
/// bound before `main` runs, whatever the run does; those that only a few
/// features use (the network client, the print system) cost every start
/// their loading when they are linked, and are reached through here instead.

namespace vd::platform {

/// The address of `symbol` in the library of that file name ("libcurl.so.4"),
/// which is opened on the first call that names it; null when the library
/// cannot be opened or has no such symbol. Safe from any thread.
[[nodiscard]] void* LibrarySymbol(const char* library, const char* symbol);

} // namespace vd::platform
