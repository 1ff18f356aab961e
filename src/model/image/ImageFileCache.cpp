// Counting the users of stored image and pattern files.

#include "model/image/ImageFileCache.h"

#include "foundation/files/AppFolders.h"

#include <filesystem>

namespace {

/// The path made absolute and free of "." and ".." parts, for comparing.
std::filesystem::path Normal(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // If no absolute path can be formed, the path is used as given. Normalising works on the text
    // alone, so symbolic links are not resolved.
    if (ec)
        p = path;
    return p.lexically_normal();
}

bool IsWithin(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    auto f = file.begin();
    // Compares whole path parts, not characters, so /a/bc is not taken to lie inside /a/b.
    for (auto it = folder.begin(); it != folder.end(); ++it, ++f) {
        if (it->empty() && std::next(it) == folder.end())
            break;  // a trailing separator
        if (f == file.end() || *f != *it)
            return false;
    }
    // Something must remain after the folder's parts: the folder itself does not count as within
    // it.
    return f != file.end();
}

void DeleteIfPresent(const CQN_FilePath& file)
{
    if (!file.IsEmpty() && file.Exists())
        (void)file.Delete();
}

}  // namespace

bool ImageFileRefs::IsInsideAssetFolders(const CQN_FilePath& file) const
{
    const std::filesystem::path target = Normal(file.GetPathUtf8());
    if (assetFolders_.empty()) {
        const CQN_FilePath& assets = GetAppFolders().Get(AppFolder::ProcessAssets);
        // With no asset folder known, nothing counts as inside, so Release deletes no files.
        return !assets.IsEmpty() && IsWithin(target, Normal(assets.GetPathUtf8()));
    }
    for (const CQN_FilePath& folder : assetFolders_)
        if (IsWithin(target, Normal(folder.GetPathUtf8())))
            return true;
    return false;
}

void ImageFileRefs::AddRef(const CQN_FilePath& file, const CQN_FilePath& thumbnail)
{
    if (file.IsEmpty() || !file.Exists())
        return;
    const std::string key = Normal(file.GetPathUtf8()).string();
    // The thumbnail given with the first reference stays; one passed for a file already counted is
    // ignored.
    if (auto it = records_.find(key); it != records_.end()) {
        ++it->second.ref_count;
        return;
    }
    records_.emplace(key, TempFileRecord{file, thumbnail, 1});
}

void ImageFileRefs::Release(const CQN_FilePath& file)
{
    if (file.IsEmpty())
        return;
    // Unlike AddRef, this does not ask whether the file exists, so a record can still be released
    // after its file has gone from disk.
    const auto it = records_.find(Normal(file.GetPathUtf8()).string());
    if (it == records_.end())
        return;
    TempFileRecord& record = it->second;
    if (--record.ref_count > 0)
        return;
    // File and thumbnail are tested separately, so a thumbnail in an asset folder goes even when
    // the picture lies elsewhere and stays.
    if (IsInsideAssetFolders(record.file))
        DeleteIfPresent(record.file);
    if (IsInsideAssetFolders(record.thumbnail_file))
        DeleteIfPresent(record.thumbnail_file);
    // Erased last, because record refers into this map entry.
    records_.erase(it);
}

std::int32_t ImageFileRefs::GetCount(const CQN_FilePath& file) const
{
    const auto it = records_.find(Normal(file.GetPathUtf8()).string());
    return it == records_.end() ? 0 : it->second.ref_count;
}

ImageFileRefs& ImageFileCache()
{
    static ImageFileRefs refs;
    return refs;
}

ImageFileRefs& PatternFileCache()
{
    static ImageFileRefs refs;
    return refs;
}
