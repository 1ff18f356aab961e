/*
 * Walks the src and tools trees below the folder named by VARDENO_SOURCE_DIR and hands the visitor
 * each regular file's path together with its bytes, read whole and unaltered.
 */
#include "foundation/SourceTree.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

void ForEachSourceFile(const std::function<void(const std::filesystem::path&, const std::string&)>& visit)
{
    const std::filesystem::path source = std::getenv("VARDENO_SOURCE_DIR");
    for (const char* folder : {"src", "tools"})
        for (const auto& item : std::filesystem::recursive_directory_iterator(source / folder)) {
            if (!item.is_regular_file())
                continue;
            std::ifstream in(item.path(), std::ios::binary);
            visit(item.path(), std::string{std::istreambuf_iterator<char>(in), {}});
        }
}
