#pragma once
/// ZIP archives of design bundles and uploads: pack a list of files, list an
/// archive's entries, and extract an archive into a folder with its folder
/// tree and file times. Extraction never writes outside the target folder
/// and never changes the process's working folder.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntryList
{
    int32_t count = 0;
    std::vector<CQN_WideString> names;
    void Clear()
    {
        names.clear();
        count = 0;
    }
};

/// Flags of UnzipArchive.
enum UnzipFlag : uint32_t { UnzipOverwrite = 1 };

/// Packs the files under their names (no folders); false when the archive
/// cannot be made or a file was left out.
[[nodiscard]] bool CreateZipFromFiles(const std::vector<CQN_FilePath>& files, const CQN_FilePath& archive);
[[nodiscard]] bool ListZipEntries(const CQN_FilePath& archive, ZipEntryList& list);
/// The part of the name before its first '/'; false without one.
[[nodiscard]] bool GetEntryTopFolder(const CQN_WideString& name, CQN_WideString& out);
/// True when every entry lies in one and the same top folder.
[[nodiscard]] bool HasSingleTopFolder(const ZipEntryList& list, CQN_WideString* out);
/// Extracts every entry below the target folder. An entry whose file cannot
/// be made (its folder is blocked, the name is refused) is skipped. False when
/// the archive cannot be read or an entry's data could not be read or written
/// whole; the extraction stops there and entries written before stay on disk.
[[nodiscard]] bool UnzipArchive(const CQN_FilePath& archive, const CQN_FilePath& target, uint32_t flags);
