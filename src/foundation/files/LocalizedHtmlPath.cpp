/*
 * Builds the path of an HTML page for a language and falls back to the plain page when the folder
 * holds no regular file for that language.
 */
#include "foundation/files/LocalizedHtmlPath.h"

std::string LocalizedHtmlFileName(const std::string& name, const std::string& languageCode)
{
    const bool localized = !languageCode.empty() && languageCode != "EN";
    return localized ? name + "_" + languageCode + ".html" : name + ".html";
}

CQN_FilePath GetLocalizedHtmlPath(const std::string& name, const CQN_FilePath& folder,
                                  const std::string& languageCode)
{
    CQN_FilePath path = folder;
    path.AppendComponent(LocalizedHtmlFileName(name, languageCode));
    if (path.IsRegularFile())
        return path;
    // Starts again from the folder, since path already carries the localized name. The plain page
    // is returned without a check that it exists.
    path = folder;
    path.AppendComponent(LocalizedHtmlFileName(name, {}));
    return path;
}
