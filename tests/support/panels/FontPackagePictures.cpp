/*
 * Makes the two inputs of the font-list tests, a picture and a package font, by way of files in
 * TMPDIR, or /tmp when that is unset. Both report failure by an empty result, which the caller
 * should check.
 */
#include "panels/FontPackagePictures.h"

#include "imaging/codecs/Png.h"

#include <cstdint>
#include <iterator>

#include <cstdlib>
#include <fstream>

namespace fontfixtures {

std::vector<unsigned char> HalfBlackPng(int height)
{
    const int width = 40;
    // Three bytes per pixel, all white at first. The loops then blacken columns 0 to 19, so in row
    // 1 the last black pixel starts at byte (40 + 19) * 3 = 177 and white begins at 180.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[static_cast<std::size_t>((y * width + x) * 3 + c)] = 0;
    const char* temp = std::getenv("TMPDIR");
    const std::string path = std::string(temp != nullptr ? temp : "/tmp") + "/half-black.png";
    if (!PngWriteToFile(width, height, 24, pixels.data(), path))
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<FontRecord> MakePackageFont(const std::string& face)
{
    const char* temp = std::getenv("TMPDIR");
    const std::string path = std::string(temp != nullptr ? temp : "/tmp") + "/" + face + ".veskfont";
    // The temporary stream creates the file, or empties an old one, and closes it at the end of
    // this statement, so it exists before SetPackageFont gets its path.
    std::ofstream(path, std::ios::binary).flush();
    auto font = std::make_unique<FontRecord>();
    FontPackageContents contents;
    contents.faceName = CQN_WideString(face);
    if (!font->SetPackageFont(CQN_FilePath(path), contents))
        return nullptr;
    return font;
}

} // namespace fontfixtures
