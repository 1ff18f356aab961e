#pragma once
/// Small monogram designs and packages of our own for the monogram tests,
/// the probe and the benches: SVG documents of named rectangles (96 units
/// to the inch), sealed into monogram packages and bundles by the library's
/// package writer.

#include "library/ContentContext.h"
#include "library/DigiFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace monogramfixtures {

/// A rectangle of the design: its id and its box in inches.
struct Box
{
    std::string id;
    double x0, y0, x1, y1;
    bool strokeOnly = false; ///< drawn as an outline of 4 units instead of filled
};

/// An SVG document of the rectangles, in order.
std::string BoxesSvg(const std::vector<Box>& boxes);

/// The bytes of a frame (kind 6, contents 12) or text (kind 7, contents 13)
/// package of the SVG, with a title and a small preview.
std::vector<std::uint8_t> MonogramPackage(DigiKind kind, const std::string& title, const std::string& svg,
                                          const CQN_VeskContentContext& context,
                                          std::vector<std::uint8_t> preview = {});
/// Writes a single package or a bundle of packages; false on failure.
bool WriteBytes(const CQN_FilePath& path, const std::vector<std::uint8_t>& bytes);
bool WriteBundle(const CQN_FilePath& path, DigiKind kind, const std::vector<std::vector<std::uint8_t>>& packages);

} // namespace monogramfixtures
