#pragma once
/// Designs that several goals share: SVG files of curved paths, and those
/// files imported the way the Import command brings them onto a page.

#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace benchdesigns {

/// An SVG of `count` filled paths of two cubics each, at random over a
/// 1000-pixel square: large shapes that cross one another.
inline std::string RandomCurvesSvg(int count)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0, 1000);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "<path fill=\"#%06x\" d=\"M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f S%.1f %.1f %.1f %.1f Z\"/>",
                      static_cast<unsigned>(random() & 0xFFFFFF), at(random), at(random), at(random), at(random),
                      at(random), at(random), at(random), at(random), at(random), at(random), at(random), at(random));
        text += buffer;
    }
    return text + "</svg>";
}

/// An SVG of `count` small closed outlines of four cubics each on a grid over
/// a 1000-pixel square, the way a traced or converted design looks.
inline std::string CurveGridSvg(int count)
{
    const int perRow = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    const double cell = 1000.0 / perRow, r = 0.4 * cell, k = 0.75 * r;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
    text.reserve(std::size_t(count) * 180 + 200);
    char buffer[320];
    for (int i = 0; i < count; ++i) {
        const double cx = (i % perRow + 0.5) * cell, cy = (i / perRow + 0.5) * cell;
        std::snprintf(buffer, sizeof buffer,
                      "<path fill=\"#%06x\" d=\"M%.3f %.3f C%.3f %.3f %.3f %.3f %.3f %.3f C%.3f %.3f %.3f %.3f %.3f %.3f "
                      "C%.3f %.3f %.3f %.3f %.3f %.3f C%.3f %.3f %.3f %.3f %.3f %.3fZ\"/>",
                      unsigned(i * 2654435761u) & 0xFFFFFFu, cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r,
                      cx - k, cy + r * 1.3, cx - r, cy + k, cx - r, cy, cx - r, cy - k, cx - k, cy - r, cx, cy - r,
                      cx + k, cy - r * 1.3, cx + r, cy - k, cx + r, cy);
        text += buffer;
    }
    return text + "</svg>";
}

/// `CurveGridSvg` imported as the Import command reads an SVG file (96
/// pixels to the inch): one object that holds every path. Null when the
/// import fails.
inline std::unique_ptr<CQN_VeskObject> ImportedCurves(int count)
{
    const std::string text = CurveGridSvg(count);
    CQN_VeskObjectImporterSvg importer(96);
    return importer.ImportFromMemory(text.data(), text.size(), 0);
}

} // namespace benchdesigns
