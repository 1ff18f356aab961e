#pragma once
/// The folder that holds the models' blade and material preset files. Loading
/// the presets of the whole catalogue would ask the system about two files of
/// every model, and most of them are absent: a listed folder reads its names
/// once and answers from them. An unlisted folder names every file and leaves
/// the question to the reader. Plain value; the listing is as old as the folder.

#include "foundation/text/WideString.h"

#include <optional>
#include <string>
#include <unordered_set>

class CQN_VeskPresetFolder
{
public:
    enum class Listing { None, Once };

    /// With Listing::Once the folder's file names are read now; a folder that
    /// cannot be listed (other than a missing one) is left unlisted.
    CQN_VeskPresetFolder(std::string path, Listing listing);

    /// The path of a preset file in the folder, or empty when the listing
    /// shows that there is no such file.
    [[nodiscard]] std::string FilePath(const CQN_WideString& name) const;
    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::optional<std::unordered_set<std::u16string>> names_;
};
