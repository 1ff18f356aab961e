#pragma once
/// Where the running program and its shipped resources are. Resources are
/// found relative to the program file, both in the build tree and installed;
/// VARDENO_RESOURCES names the folder outright (tests and developers use it).
/// All paths are UTF-8 byte strings as the file system keeps them.

#include <string>

namespace vd::platform {

/// The program file ("/usr/bin/vardeno"); empty when the system cannot say.
std::string ProgramFile();
/// The folder holding the program file, without a trailing separator.
std::string ProgramFolder();
/// The shipped resources folder: $VARDENO_RESOURCES when set, else
/// <program folder>/../share/vardeno when installed, else the source tree's
/// resources/ beside the build folder. Empty when none exists.
std::string ResourceFolder();

} // namespace vd::platform
