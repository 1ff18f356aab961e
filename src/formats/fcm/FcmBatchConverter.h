#pragma once
/// Converts SVG files into FCM cutting files one by one, without opening
/// them as documents: each file is read with the SVG importer and its design
/// written as one FCM file in the output folder, optionally below the same
/// subfolders it had below a root folder. The caller follows the run
/// through three callbacks.

#include "foundation/files/FilePath.h"

#include <cstddef>
#include <vector>

struct FcmBatchSettings
{
    void (*onBegin)(std::size_t count, void* userData) = nullptr;
    void (*onEnd)(void* userData) = nullptr;
    void (*onFile)(std::size_t index, const CQN_FilePath& file, void* userData) = nullptr;
    void* userData = nullptr;
    bool preserveStructure = false; ///< mirror the folders below the root folder
    CQN_FilePath rootFolder;
    /// Folders that archives were unpacked into: a file below one of them
    /// keeps its folders below that one instead of below the root folder.
    std::vector<CQN_FilePath> archiveFolders;
};

/// "svg" or "svgz", in any case.
[[nodiscard]] bool IsSvgFileName(const CQN_FilePath& path);

class FcmBatchConverter
{
public:
    FcmBatchConverter(FcmBatchSettings settings, CQN_FilePath outputFolder);

    /// True when the source is an SVG file the importer could read, whether
    /// its FCM file could be written or not.
    bool ConvertFileToFcm(const CQN_FilePath& source, std::size_t index);
    /// Where the source's FCM file goes below the output folder, keeping the
    /// source's folders below the root; its folders are made when missing.
    void MirrorOutputPath(const CQN_FilePath& root, const CQN_FilePath& source, CQN_FilePath& result) const;
    /// Runs begin, every file in order, end; answers how many files gave no
    /// FCM file (unreadable or not written).
    std::size_t ConvertAll(const std::vector<CQN_FilePath>& files);

    /// Files of the latest run whose FCM file could not be made.
    [[nodiscard]] std::size_t FailedCount() const { return failed_; }

private:
    /// The archive folder that holds the source, else the root folder.
    [[nodiscard]] const CQN_FilePath& RootOf(const CQN_FilePath& source) const;

    FcmBatchSettings settings_;
    CQN_FilePath outputFolder_;
    std::size_t failed_ = 0;
};
