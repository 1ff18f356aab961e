#pragma once
// Small helpers of the catalogue tests: a scratch folder, reading a file back,
// and a plain test brand built from rows.

#include "cutters/CatalogueRows.h"
#include "cutters/CutterRow.h"
#include "cutters/catalogue/Models.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cuttest {

/// A fresh folder below the test run's temporary folder.
inline std::filesystem::path ScratchFolder(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("cutters-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace cuttest
