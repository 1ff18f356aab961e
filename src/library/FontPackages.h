#pragma once
/// Reads the program's font packages ("veskfont") for the font code: the
/// font folder scan takes the header only (face name, package id, two
/// texts), the font cache the font bytes from the sealed contents. The main
/// window owns one reader over its content context and hands it to the font
/// set; tests make their own.

#include "model/font/FontRecord.h"

struct CQN_VeskContentContext;

class CQN_VeskFontPackageReader : public FontPackageReader
{
public:
    /// Borrows the context, which carries the package key.
    explicit CQN_VeskFontPackageReader(const CQN_VeskContentContext& context) : context_(context) {}
    bool ReadFontPackage(const CQN_FilePath& path, bool withBytes, FontPackageContents& contents) override;
    bool ReadFontPackagePreview(const CQN_FilePath& path, std::vector<unsigned char>& picture) override;

private:
    const CQN_VeskContentContext& context_;
};

/// The font record a package gives in a folder scan: source kind package,
/// with the package id and its two texts. False without a readable package.
[[nodiscard]] bool ReadFontPackageRecord(const CQN_FilePath& path, const CQN_VeskContentContext& context,
                                         FontRecord& record);
