#pragma once
// Font files the font and text tests use: the program's own single-line font
// from the resources folder, and the Liberation fonts the packaging installs.

#include "foundation/files/FilePath.h"

#include <string>

namespace fontfixtures {

/// The resources folder of the source tree (VARDENO_RESOURCES).
CQN_FilePath ResourcesFolder();
/// The program's single-line font.
CQN_FilePath SingleLineFont();
/// A face of the Liberation family by file stem, e.g. "LiberationSans-Regular".
CQN_FilePath LiberationFont(const std::string& stem);
/// Copies a file into the test's temporary folder under a new name.
CQN_FilePath CopyToTemp(const CQN_FilePath& source, const std::string& name);
/// A fresh, empty folder under the test's temporary folder.
CQN_FilePath MakeTempFolder(const std::string& name);

}  // namespace fontfixtures
