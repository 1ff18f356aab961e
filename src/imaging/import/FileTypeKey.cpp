/*
 * Stores extensions exactly as they were given and folds case only when two are compared. Shares
 * builds on Matches, which builds on SameIgnoringCase, so a lookup is a linear scan over both
 * lists.
 */
#include "imaging/import/FileTypeKey.h"

#include <algorithm>
#include <cctype>

#include "foundation/files/FilePath.h"

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has. The casts keep bytes above 127 from reaching tolower as negative values, which is
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

FileTypeKey::FileTypeKey(std::initializer_list<std::string_view> extensions)
{
    for (std::string_view extension : extensions)
        AddExtension(extension);
}

void FileTypeKey::AddExtension(std::string_view extension) { extensions_.emplace_back(extension); }

void FileTypeKey::SetFromPath(const CQN_FilePath& path)
{
    // Clearing first lets a key be reused: a path without an extension leaves it empty, not
    // holding the previous one.
    Clear();
    std::string extension = path.GetExtension();
    if (!extension.empty())
        extensions_.push_back(std::move(extension));
}

bool FileTypeKey::Matches(std::string_view extension) const
{
    return std::any_of(extensions_.begin(), extensions_.end(),
                       [extension](const std::string& own) { return SameIgnoringCase(own, extension); });
}

bool FileTypeKey::Shares(const FileTypeKey& other) const
{
    return std::any_of(other.extensions_.begin(), other.extensions_.end(),
                       [this](const std::string& extension) { return Matches(extension); });
}
