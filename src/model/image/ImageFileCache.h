#pragma once
/// Counts the users of the temporary files that image objects and pattern
/// fills store their pictures in. Clones, pasted copies and images read back
/// from a project or an undo record share one stored file; the last user to
/// let go deletes the file and its thumbnail.
///
/// Records are keyed by the stored file's full path, so two files of the same
/// name in different folders never share a count. Only files inside the
/// program's asset folders are ever deleted: a stored path that points
/// elsewhere (a user's own picture) is counted but left on disk.
///
/// Images and patterns keep separate tables. Used on the interface thread
/// only; nothing is locked.

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TempFileRecord
{
    CQN_FilePath file;
    CQN_FilePath thumbnail_file;
    std::int32_t ref_count = 1;
};

class ImageFileRefs
{
public:
    /// Counts one more user of `file`; a missing file is not counted.
    void AddRef(const CQN_FilePath& file, const CQN_FilePath& thumbnail);
    /// One user less; at 0 both files go (inside the asset folders) and the record too.
    void Release(const CQN_FilePath& file);
    /// The count of a stored file; 0 when it is not counted.
    [[nodiscard]] std::int32_t GetCount(const CQN_FilePath& file) const;
    [[nodiscard]] std::size_t GetRecordCount() const { return records_.size(); }

    /// The folders whose files the cache may delete. Empty means the
    /// process's asset folder of the application folder table.
    void SetAssetFolders(std::vector<CQN_FilePath> folders) { assetFolders_ = std::move(folders); }
    [[nodiscard]] bool IsInsideAssetFolders(const CQN_FilePath& file) const;

private:
    std::map<std::string, TempFileRecord> records_;
    std::vector<CQN_FilePath> assetFolders_;
};

/// The table of image objects' stored files.
ImageFileRefs& ImageFileCache();
/// The table of pattern fills' stored files.
ImageFileRefs& PatternFileCache();
