#pragma once
/// A fresh, empty home for one test or bench process: its own configuration,
/// data, cache, runtime, temporary and Documents folders, named through the
/// environment before anything reads them. Nothing the process does then
/// reaches the user's folders, and nothing another process left there (its
/// settings, its recovery records, its scratch files) reaches the process:
/// a start-up inside it never stops on a question about another run's work.
///
/// Ownership: the object owns the folder and removes it when it goes, unless
/// VARDENO_KEEP_TEST_HOME is set (to look at what a run left).
#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateHome
{
public:
    /// Makes the folder in the system's temporary folder under the prefix and
    /// points the environment at it; `ok()` tells whether that worked.
    explicit PrivateHome(const std::string& prefix)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
        if (error || mkdtemp(pattern.data()) == nullptr)
            return;
        root_ = pattern;
        for (const char* sub : {"config", "data", "state", "cache", "runtime", "tmp", "Documents"})
            fs::create_directories(root_ / sub, error);
        // The runtime folder is used only when no one else may enter it.
        fs::permissions(root_ / "runtime", fs::perms::owner_all, error);
        if (error)
            return;
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ok_ = true;
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        if (!root_.empty() && std::getenv("VARDENO_KEEP_TEST_HOME") == nullptr)
            std::filesystem::remove_all(root_, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    bool ok_ = false;
};
