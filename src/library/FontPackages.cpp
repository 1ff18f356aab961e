/*
 * Opens a font package through `CQN_VeskDigiFont` and turns it into plain values for the font
 * code. Each call reads the file afresh with the borrowed context, and the reader keeps nothing
 * between calls. Listing and preview use the scan mode; only a request for the font bytes reads
 * the contents.
 */
#include "library/FontPackages.h"

#include "library/ContentContext.h"
#include "library/DigiFile.h"

bool CQN_VeskFontPackageReader::ReadFontPackage(const CQN_FilePath& path, bool withBytes,
                                                FontPackageContents& contents)
{
    CQN_VeskDigiFont package;
    if (!package.ReadFile(path, withBytes ? DigiReadMode::Contents : DigiReadMode::FontScan, &context_) ||
        package.GetKind() != DigiKind::Font)
        return false;
    const CQN_VeskDigiFile_TagHeader* header = package.GetHeaderTag();
    contents.packageId = static_cast<std::int32_t>(package.GetFileId());
    contents.faceName = header->title;
    contents.text1 = header->artist;
    contents.text2 = header->category;
    // Emptied even for a header-only read, so a reused `contents` never shows the bytes of an
    // earlier package.
    contents.bytes.clear();
    if (withBytes) {
        // Failing here leaves the header fields above already filled, so the return value decides
        // whether `contents` counts.
        CQN_VeskDigiFile_TagContents* tag = package.GetContentsTag();
        if (tag == nullptr || tag->plain.empty())
            return false;
        contents.bytes.assign(tag->plain.begin(), tag->plain.end()); // the caller takes them over
    }
    return true;
}

bool CQN_VeskFontPackageReader::ReadFontPackagePreview(const CQN_FilePath& path, std::vector<unsigned char>& picture)
{
    CQN_VeskDigiFont package;
    if (!package.ReadFile(path, DigiReadMode::FontScan, &context_) || package.GetKind() != DigiKind::Font ||
        package.GetContentsTag() == nullptr)
        return false;
    std::optional<std::vector<std::uint8_t>> bytes = package.GetContentsTag()->ReadImage(path);
    if (!bytes || bytes->empty())
        return false;
    // Assigned only on success; after a failure the caller's picture is unchanged.
    picture.assign(bytes->begin(), bytes->end());
    return true;
}

bool ReadFontPackageRecord(const CQN_FilePath& path, const CQN_VeskContentContext& context, FontRecord& record)
{
    CQN_VeskFontPackageReader reader(context);
    FontPackageContents contents;
    return reader.ReadFontPackage(path, false, contents) && record.SetPackageFont(path, contents);
}
