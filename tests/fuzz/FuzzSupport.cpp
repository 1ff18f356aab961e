#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace fuzz {

namespace {

/// The run's private folder, made once and removed when the process ends.
const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardeno-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(made);
    }();
    return folder;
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
