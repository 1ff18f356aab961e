#pragma once
/// The key under which the picture importers are filed: the file-name
/// extensions of one type, without dots ("jpg" and "jpeg"). A file's key is
/// the extension of its name. Extensions compare without regard to case.

#include <string>
#include <string_view>
#include <vector>

class CQN_FilePath;

class FileTypeKey
{
public:
    FileTypeKey() = default;
    FileTypeKey(std::initializer_list<std::string_view> extensions);

    void AddExtension(std::string_view extension);
    /// The path's extension alone; empty for a name without one.
    void SetFromPath(const CQN_FilePath& path);
    void CopyFrom(const FileTypeKey& other) { extensions_ = other.extensions_; }
    void Clear() { extensions_.clear(); }

    /// Whether one of the extensions is this one, ignoring case.
    [[nodiscard]] bool Matches(std::string_view extension) const;
    /// Whether the two keys share an extension, ignoring case.
    [[nodiscard]] bool Shares(const FileTypeKey& other) const;
    [[nodiscard]] bool IsEmpty() const { return extensions_.empty(); }
    [[nodiscard]] const std::vector<std::string>& Extensions() const { return extensions_; }

private:
    std::vector<std::string> extensions_;
};
