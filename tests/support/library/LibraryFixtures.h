#pragma once
/// Small library fixtures shared by the library tests, the probe and the
/// benches: a fresh set of program folders below a temporary folder, SVG
/// designs written from a title and keywords, and packages written by our
/// own package writer.

#include "foundation/files/AppFolders.h"
#include "library/ContentContext.h"
#include "library/DigiFile.h"
#include "library/LibraryIndex.h"

#include <string>
#include <vector>

namespace libraryfixtures {

/// Program folders below `root` (made fresh): user data, data, downloads,
/// shops, fonts, patterns, mats, projects, the testing folder and the run's
/// asset folder.
CQN_AppFolders MakeFolders(const std::string& root);

/// A one-inch square design with an optional `vesk_meta` element.
std::string SquareSvg(const std::string& title = {}, const std::vector<std::string>& keywords = {});
void WriteText(const CQN_FilePath& path, const std::string& text);
[[nodiscard]] std::string ReadText(const CQN_FilePath& path);

/// A package spec of the kind with a title, an id, a small preview and
/// contents fitting the kind (the square for designs and mats).
DigiPackageSpec PackageSpec(DigiKind kind, const std::string& title, std::uint32_t id);
/// The magic of the kind's packages.
std::string_view MagicOf(DigiKind kind);

/// A PNG of 2 x 2 pixels.
std::vector<std::uint8_t> TinyPng();

} // namespace libraryfixtures
