#include "cutters/PresetFolder.h"

#include <filesystem>
#include <system_error>

CQN_VeskPresetFolder::CQN_VeskPresetFolder(std::string path, Listing listing) : path_(std::move(path))
{
    // An empty path names files in the working folder, one at a time.
    if (listing == Listing::None || path_.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry(path_, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
            names_.emplace(); // no folder: no files
        return;
    }
    std::unordered_set<std::u16string> names;
    for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
        if (error)
            return;
        names.insert(CQN_WideString(entry->path().filename().string()).Str());
    }
    if (!error)
        names_ = std::move(names);
}

std::string CQN_VeskPresetFolder::FilePath(const CQN_WideString& name) const
{
    // A name with a folder in it lies outside the listing.
    if (names_ && name.View().find(u'/') == std::u16string_view::npos && !names_->contains(name.Str()))
        return {};
    return (std::filesystem::path(path_) / name.ToUtf8()).string();
}
