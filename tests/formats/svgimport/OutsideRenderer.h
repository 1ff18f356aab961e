#pragma once
// Checks an imported SVG against a renderer we did not write: the source is
// imported at 96 units to the inch with its coordinates kept, exported, and
// both files are drawn by rsvg-convert; what counts is where ink lies.

#include "formats/svg/ExporterSvg.h"
#include "formats/svg/ImporterSvg.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Png.h"
#include "model/object/Object.h"

#include "model/font/FontSet.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace outside {

inline bool HaveRsvgConvert()
{
    return std::system("rsvg-convert --version >/dev/null 2>&1") == 0;
}

/// Which pixels of a drawing on white carry ink, row by row.
struct InkMask
{
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    std::vector<uint32_t> rgb;

    bool At(int x, int y) const { return x < width && y < height && ink[static_cast<size_t>(y * width + x)] != 0; }
};

inline std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

/// Where a PNG drawing on white carries ink.
inline std::optional<InkMask> ReadInk(const std::string& png)
{
    const auto bytes = imaging_files::ReadAll(png, uint64_t{1} << 28);
    if (!bytes)
        return std::nullopt;
    CQN_ImagePng image;
    image.requestedDepth = 32;
    if (!DecodePngFromMemory(image, bytes->data(), bytes->size()) || image.BytesPerPixel() < 3)
        return std::nullopt;
    InkMask mask;
    mask.width = image.Width();
    mask.height = image.Height();
    mask.ink.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    mask.rgb.resize(mask.ink.size());
    const size_t step = static_cast<size_t>(image.BytesPerPixel());
    for (size_t i = 0; i < mask.ink.size(); ++i) {
        const uint8_t* p = image.Pixels() + i * step;
        // Half-covered edge pixels count as ink; faint antialiasing does not.
        mask.ink[i] = (p[0] + p[1] + p[2]) < 3 * 200 ? 1 : 0;
        mask.rgb[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return mask;
}

/// Draws an SVG file with rsvg-convert on white at 96 per inch.
inline std::optional<InkMask> Draw(const std::string& svgPath, const std::string& pngName)
{
    const std::string png = TempPath(pngName);
    // The program's user language is English; the renderer is told so for systemLanguage.
    const std::string command = "LANGUAGE=en rsvg-convert -b white '" + svgPath + "' -o '" + png + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    return ReadInk(png);
}

struct Comparison
{
    std::optional<InkMask> source, exported;
    /// Ink of both over ink of either, over the source's canvas.
    double overlap = 0;
    std::unique_ptr<CQN_VeskObject> design;
    std::string exportedText;
};

/// Imports the text, exports the design and draws both; the export is read
/// over the source's canvas, since both keep the document's origin.
inline Comparison ImportExportAndDraw(const std::string& text, const std::string& name, FontSet* fonts = nullptr)
{
    Comparison result;
    CQN_VeskObjectImporterSvg importer(96);
    if (fonts != nullptr)
        importer.SetFontSet(fonts);
    result.design = importer.ImportFromMemory(text.data(), text.size(), ImportKeepCoordinates | ImportSvgAt96);
    if (!result.design)
        return result;
    const std::string sourcePath = TempPath(name + "-source.svg");
    const std::string exportPath = TempPath(name + "-export.svg");
    std::ofstream(sourcePath) << text;
    CQN_VeskExportOptions options;
    options.dpi = 96;
    CQN_VeskObjectExporterSvg exporter;
    if (!exporter.ExportSelection(nullptr, nullptr, result.design.get(), CQN_FilePath(exportPath), options))
        return result;
    {
        std::ifstream in(exportPath);
        result.exportedText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    result.source = Draw(sourcePath, name + "-source.png");
    result.exported = Draw(exportPath, name + "-export.png");
    if (!result.source || !result.exported)
        return result;
    long both = 0, either = 0;
    for (int y = 0; y < result.source->height; ++y)
        for (int x = 0; x < result.source->width; ++x) {
            const bool a = result.source->At(x, y), b = result.exported->At(x, y);
            both += (a && b) ? 1 : 0;
            either += (a || b) ? 1 : 0;
        }
    result.overlap = either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
    return result;
}

} // namespace outside
