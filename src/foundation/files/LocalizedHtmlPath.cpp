#include "foundation/files/LocalizedHtmlPath.h"

CQN_FilePath GetLocalizedHtmlPath(const std::string& name, const CQN_FilePath& folder,
                                  const std::string& languageCode)
{
    const bool localized = !languageCode.empty() && languageCode != "EN";
    CQN_FilePath path = folder;
    path.AppendComponent(localized ? name + "_" + languageCode + ".html" : name + ".html");
    if (!localized || path.IsRegularFile())
        return path;
    path = folder;
    path.AppendComponent(name + ".html");
    return path;
}
