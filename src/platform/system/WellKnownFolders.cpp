/*
 * Works out the user's folders from environment variables first and from fallbacks after that.
 * HomeFolder is the base of most fallbacks, and ConfigHome locates the file in which UserDirsEntry
 * looks up the documents, desktop and pictures folders. The functions only name folders and create
 * none, and they keep no results, so a changed environment shows at the next call.
 */
#include "platform/system/WellKnownFolders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd::platform {
namespace {

std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // A relative or empty value is treated like an unset variable, so callers need to test only
    // for an empty string.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithoutTrailingSeparator(std::string path)
{
    // The length test leaves the root folder "/" as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// One entry of ~/.config/user-dirs.dirs: XDG_<NAME>_DIR="$HOME/Folder".
std::string UserDirsEntry(std::string_view name)
{
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    const std::string key = "XDG_" + std::string(name) + "_DIR=";
    for (std::string line; std::getline(in, line);) {
        // The key must open the line and ends with "=", so commented or indented lines do not
        // match.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Five characters, the length of "$HOME", are replaced: "$HOME/Music" becomes
        // "/home/user/Music" when the home folder is /home/user.
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        // A value that is still not absolute is passed over, and the search goes on to later
        // lines.
        if (!value.empty() && value.front() == '/')
            return WithoutTrailingSeparator(value);
    }
    return {};
}

/// A user folder: its variable, else its user folder file entry, else the
/// usual name below $HOME.
std::string UserFolder(const char* variable, std::string_view entryName, const char* usualName)
{
    if (std::string named = FromEnvironment(variable); !named.empty())
        return WithoutTrailingSeparator(named);
    if (std::string entry = UserDirsEntry(entryName); !entry.empty())
        return entry;
    return HomeFolder() + "/" + usualName;
}

} // namespace

std::string HomeFolder()
{
    if (std::string home = FromEnvironment("HOME"); !home.empty())
        return WithoutTrailingSeparator(home);
    // The password database answers when HOME is unset or not absolute.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return WithoutTrailingSeparator(pw->pw_dir);
    return "/";
}

std::string ConfigHome()
{
    const std::string named = FromEnvironment("XDG_CONFIG_HOME");
    return named.empty() ? HomeFolder() + "/.config" : WithoutTrailingSeparator(named);
}

std::string DataHome()
{
    const std::string named = FromEnvironment("XDG_DATA_HOME");
    return named.empty() ? HomeFolder() + "/.local/share" : WithoutTrailingSeparator(named);
}

std::string StateHome()
{
    const std::string named = FromEnvironment("XDG_STATE_HOME");
    return named.empty() ? HomeFolder() + "/.local/state" : WithoutTrailingSeparator(named);
}

std::string RuntimeFolder()
{
    const std::string named = WithoutTrailingSeparator(FromEnvironment("XDG_RUNTIME_DIR"));
    struct stat st
    {
    };
    // lstat refuses a symbolic link, and the mask refuses a folder that gives its group or others
    // any right: 0700 passes, 0750 leaves 050 and fails. No other folder is tried, so callers must
    // handle an empty result.
    if (named.empty() || lstat(named.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return named;
}

std::string DocumentsFolder()
{
    return UserFolder("XDG_DOCUMENTS_DIR", "DOCUMENTS", "Documents");
}

std::string DesktopFolder()
{
    return UserFolder("XDG_DESKTOP_DIR", "DESKTOP", "Desktop");
}

std::string PicturesFolder()
{
    return UserFolder("XDG_PICTURES_DIR", "PICTURES", "Pictures");
}

std::string TempFolder()
{
    const std::string named = WithoutTrailingSeparator(FromEnvironment("TMPDIR"));
    struct stat st
    {
    };
    // stat follows links here, so a TMPDIR that links to a folder is accepted; one that is missing
    // or no folder gives way to /tmp.
    if (!named.empty() && stat(named.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return named;
    return "/tmp";
}

} // namespace vd::platform
