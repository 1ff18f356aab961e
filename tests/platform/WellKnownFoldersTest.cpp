/*
 * Checks that the folder lookups follow the environment, then what they answer when a variable is
 * unset, relative or names an unfit folder. The tests expect HOME, TMPDIR and the XDG variables to
 * be set beforehand. ScopedEnv changes a variable for the rest of a test and puts it back on
 * leaving, also after a failed check.
 */
#include "platform/system/WellKnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

/// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Empty when the variable was unset, which is distinct from set to an empty string.
    std::optional<std::string> old_;
};

} // namespace

TEST(WellKnownFolders, EnvironmentRedirectsEveryFolder)
{
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(vd::platform::HomeFolder(), home);
    EXPECT_EQ(vd::platform::ConfigHome(), std::string(std::getenv("XDG_CONFIG_HOME")));
    EXPECT_EQ(vd::platform::DataHome(), std::string(std::getenv("XDG_DATA_HOME")));
    EXPECT_EQ(vd::platform::DocumentsFolder(), std::string(std::getenv("XDG_DOCUMENTS_DIR")));
    EXPECT_EQ(vd::platform::TempFolder(), std::string(std::getenv("TMPDIR")));
    EXPECT_EQ(vd::platform::RuntimeFolder(), std::string(std::getenv("XDG_RUNTIME_DIR")));
}

TEST(WellKnownFolders, FallsBackToTheUserFolderFileAndHome)
{
    const std::string home = std::getenv("HOME");
    const ScopedEnv noDocuments("XDG_DOCUMENTS_DIR", nullptr);
    const ScopedEnv noDesktop("XDG_DESKTOP_DIR", nullptr);
    const ScopedEnv noData("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(vd::platform::DataHome(), home + "/.local/share");
    EXPECT_EQ(vd::platform::DesktopFolder(), home + "/Desktop");

    const std::string dirs = vd::platform::ConfigHome() + "/user-dirs.dirs";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // lookup reads it.
    std::ofstream(dirs) << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(vd::platform::DocumentsFolder(), home + "/Dokumente");
    std::filesystem::remove(dirs);
    // The answer changes once the file is gone, so an earlier result must not be kept.
    EXPECT_EQ(vd::platform::DocumentsFolder(), home + "/Documents");

    // A runtime folder that others may enter is not private.
    const std::string open = home + "/open-runtime";
    std::filesystem::create_directories(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", open.c_str());
    EXPECT_EQ(vd::platform::RuntimeFolder(), "");
    const ScopedEnv noTmp("TMPDIR", "/no/such/folder");
    EXPECT_EQ(vd::platform::TempFolder(), "/tmp");
}
