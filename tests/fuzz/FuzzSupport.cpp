#include "FuzzSupport.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace fuzz {

namespace {

/// The run's private folder. Its name lives in a plain array, which static
/// destruction leaves alone, so that the removal at exit still has it.
char g_scratchFolder[PATH_MAX] = {};

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_scratchFolder, ignored);
}

/// Makes the folder on first use and has it removed when the process ends.
std::filesystem::path ScratchFolder()
{
    static const bool made = [] {
        const std::string pattern = (std::filesystem::temp_directory_path() / "vardeno-fuzz-XXXXXX").string();
        if (pattern.size() >= sizeof g_scratchFolder)
            std::abort();
        pattern.copy(g_scratchFolder, pattern.size());
        if (mkdtemp(g_scratchFolder) == nullptr)
            std::abort();
        std::atexit(RemoveScratchFolder);
        return true;
    }();
    (void)made;
    return g_scratchFolder;
}

} // namespace

const std::string& WriteScratch(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static std::map<std::string, std::string> paths;
    std::string& path = paths[extension];
    if (path.empty())
        path = (ScratchFolder() / (std::string("input") + extension)).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

} // namespace fuzz
