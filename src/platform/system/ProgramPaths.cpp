/*
 * Derives the program's folders from the /proc/self/exe link: ResourceFolder builds on
 * ProgramFolder, which builds on ProgramFile. A link that cannot be read passes through them as an
 * empty string.
 */
#include "platform/system/ProgramPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vd::platform {

std::string ProgramFile()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ProgramFolder()
{
    const std::string file = ProgramFile();
    if (file.empty())
        return {};
    return std::filesystem::path(file).parent_path().string();
}

std::string ResourceFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A variable that names no existing folder gives an empty result without trying the usual
    // places; an empty variable counts as unset.
    if (const char* named = std::getenv("VARDENO_RESOURCES"); named != nullptr && *named != 0)
        return fs::is_directory(named, ec) ? std::string(named) : std::string();
    const std::string program = ProgramFolder();
    if (program.empty())
        return {};
    // Installed: <prefix>/bin/vardeno and <prefix>/share/vardeno. Build tree:
    // <source>/build*/bin/vardeno and <source>/resources.
    for (const fs::path& candidate :
         {fs::path(program) / ".." / "share" / "vardeno", fs::path(program) / ".." / ".." / "resources"}) {
        // Canonical form removes the ".." parts: /usr/bin/../share/vardeno becomes
        // /usr/share/vardeno.
        if (fs::is_directory(candidate, ec))
            return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

} // namespace vd::platform
