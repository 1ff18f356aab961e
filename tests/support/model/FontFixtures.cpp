/*
 * Locates the font files for the tests and prepares scratch files and folders for them. Lookups go
 * by environment variable or known install path first and fall back from there.
 */
#include "model/FontFixtures.h"

#include "platform/fonts/SystemFonts.h"

#include <cstdlib>
#include <filesystem>

namespace fontfixtures {
namespace fs = std::filesystem;

CQN_FilePath ResourcesFolder()
{
    // Without the variable the path is relative, so it then depends on the working directory.
    const char* env = std::getenv("VARDENO_RESOURCES");
    return CQN_FilePath(std::string(env != nullptr ? env : "resources"));
}

CQN_FilePath SingleLineFont()
{
    CQN_FilePath path = ResourcesFolder();
    path.AppendComponent("fonts/single-line/VardenoSingleLine.opf");
    return path;
}

CQN_FilePath LiberationFont(const std::string& stem)
{
    const std::string packaged = "/usr/share/fonts/truetype/liberation/" + stem + ".ttf";
    if (fs::exists(packaged))
        return CQN_FilePath(packaged);
    // Elsewhere the package may install to another folder; ask fontconfig.
    std::string family = stem.substr(0, stem.find('-'));
    // Puts the space of the family name after the ten letters of "Liberation": the stem
    // "LiberationSans-Regular" is cut to "LiberationSans" and becomes "Liberation Sans".
    if (const std::size_t at = family.find("Liberation"); at != std::string::npos)
        family.insert(at + 10, 1, ' ');
    if (const auto match = platform::MatchSystemFont(family, 400, false))
        return CQN_FilePath(match->file);
    // With no match the result is still the usual path, though no file is there.
    return CQN_FilePath(packaged);
}

static fs::path TempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp != nullptr ? tmp : "/tmp");
}

CQN_FilePath CopyToTemp(const CQN_FilePath& source, const std::string& name)
{
    const fs::path target = TempRoot() / name;
    // The name may hold subfolders, which must exist before the copy.
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(source.GetPathUtf8()), target, fs::copy_options::overwrite_existing);
    return CQN_FilePath(target.string());
}

CQN_FilePath MakeTempFolder(const std::string& name)
{
    const fs::path folder = TempRoot() / name;
    // Clearing first keeps files of an earlier run from showing up in this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return CQN_FilePath(folder.string());
}

} // namespace fontfixtures
