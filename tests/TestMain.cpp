// Test entry point: every test executable runs with its own empty home, so no
// test reads or writes the user's configuration, data or temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// fontconfig leaves a few hundred bytes unreachable once it has loaded its
// configuration, however it is shut down; the leak checker of the sanitizer
// build is told so, and nothing else is excused.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vardeno-test-XXXXXX").string();
    const char* root = mkdtemp(pattern.data());
    if (root == nullptr)
        return 2;
    const fs::path home(root);
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp", "Documents"})
        fs::create_directories(home / sub);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    setenv("HOME", root, 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 0);
    // Tests find the source tree and shipped resources here, and run Qt without a display.
    setenv("VARDENO_SOURCE_DIR", VARDENO_TEST_SOURCE_DIR, 0);
    setenv("VARDENO_RESOURCES", VARDENO_TEST_SOURCE_DIR "/resources", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (std::getenv("VARDENO_KEEP_TEST_HOME") == nullptr)
        fs::remove_all(home, ignored);
    return result;
}
