/*
 * Finds a hint page by resource folder, then language, and sends the viewer to it only when the
 * file exists.
 */
#include "fxdialogs/generators/HintPages.h"

#include "foundation/files/LocalizedHtmlPath.h"
#include "options/AppOptions.h"
#include "platform/system/ProgramPaths.h"
#include "ui/controls/WebBrowser.h"

#include <filesystem>

CQN_FilePath HintFolder(const char* topic)
{
    const std::string resources = vd::platform::ResourceFolder();
    // Without this test the path would start at "/fxdialogs", the root of the file system.
    if (resources.empty())
        return {};
    return CQN_FilePath(resources + "/fxdialogs/Hints/" + topic);
}

CQN_FilePath LocalizedHintPage(const CQN_FilePath& folder, const char* name)
{
    return GetLocalizedHtmlPath(name, folder, GetAppOptions().lang_code.ToUtf8String());
}

bool ShowHintPage(CQN_WebBrowserControl& viewer, const CQN_FilePath& folder, const char* name)
{
    if (folder.IsEmpty())
        return false;
    const CQN_FilePath page = LocalizedHintPage(folder, name);
    // With an error code a failed lookup counts as a missing page instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(page.GetPathUtf8(), error))
        return false;
    return viewer.NavigateToFile(page);
}
