#pragma once
// Package fonts for the font-list tests: a reader that answers with a
// picture of its own, such a picture, and a font record of a package.

#include "model/font/FontRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace fontfixtures {

/// A package reader that answers with a picture of its own and no face.
class PictureOnlyPackages : public FontPackageReader
{
public:
    explicit PictureOnlyPackages(std::vector<unsigned char> png) : png_(std::move(png)) {}
    bool ReadFontPackage(const CQN_FilePath&, bool, FontPackageContents&) override { return false; }
    bool ReadFontPackagePreview(const CQN_FilePath&, std::vector<unsigned char>& picture) override
    {
        ++reads;
        picture = png_;
        return !png_.empty();
    }
    int reads = 0;

private:
    std::vector<unsigned char> png_;
};

/// A 40 x height PNG: black on the left half, white on the right.
std::vector<unsigned char> HalfBlackPng(int height);
/// A font of a package of that face; its (empty) package file lies in the
/// test's temporary folder, as the record needs it to exist.
std::unique_ptr<FontRecord> MakePackageFont(const std::string& face);

} // namespace fontfixtures
