#pragma once

#include "foundation/files/FilePath.h"

#include <string>

/// The file name of an HTML page in a language: "name_CODE.html", or
/// "name.html" when the language code is empty or exactly "EN".
[[nodiscard]] std::string LocalizedHtmlFileName(const std::string& name, const std::string& languageCode);

/// The language's version of an HTML page in the folder: "name_CODE.html"
/// when the language code is set, is not "EN" and that file exists, else
/// "name.html".
[[nodiscard]] CQN_FilePath GetLocalizedHtmlPath(const std::string& name, const CQN_FilePath& folder,
                                                const std::string& languageCode);
