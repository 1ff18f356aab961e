#pragma once
/// Keeps what a test may change for the whole process and puts it back when
/// it goes: the options record (the last mat, units, material and dialog
/// values among them), the data folders with their configuration switches,
/// and the user's settings file, byte for byte or as absent. A test that
/// starts the program or saves the options thus leaves the next test the
/// process as it found it, in any order.
///
/// The settings file is put back as a file, not by saving the kept record:
/// a save writes a value that equals its default only where the file holds
/// none, so it cannot undo a value that a test stored.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "foundation/files/AppFolders.h"
#include "options/AppOptions.h"
#include "platform/settings/SettingsStore.h"

class KeptSettings
{
public:
    KeptSettings() : options_(GetAppOptions()), folders_(GetAppFolders()), file_(Store().File())
    {
        if (std::ifstream in{file_, std::ios::binary}) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            stored_ = bytes.str();
        }
    }
    ~KeptSettings()
    {
        GetAppOptions() = options_;
        GetAppFolders() = folders_;
        // What the store holds in memory (values read, changes not saved,
        // defaults noted) belongs to the test: the next reader reads the file.
        Store().DiscardMemory();
        std::error_code ignored;
        if (!stored_) {
            std::filesystem::remove(file_, ignored);
            return;
        }
        std::filesystem::create_directories(file_.parent_path(), ignored);
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << *stored_;
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    static vd::platform::SettingsStore& Store()
    {
        return vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User);
    }

    CQN_VeskAppOptions options_;
    CQN_AppFolders folders_;
    std::filesystem::path file_;
    std::optional<std::string> stored_; ///< the file's bytes; nothing when there was none
};
