/*
 * Remembers one folder per kind of file as a text setting under the application's options key.
 * Reading and writing both take the setting's name from `SettingOf`, so they cannot drift apart.
 */
#include "options/RememberedFolders.h"

#include "foundation/prefs/PrefsManager.h"
#include "foundation/text/WideString.h"
#include "options/AppOptions.h"

namespace {

// Renaming a setting here loses the folder users have stored under the old name.
const char16_t* SettingOf(RememberedFolder kind)
{
    switch (kind) {
    case RememberedFolder::Import: return u"last_import_folder";
    case RememberedFolder::Export: return u"last_export_folder";
    case RememberedFolder::CutFile: return u"last_cut_file_folder";
    case RememberedFolder::Pictures: return u"last_picture_folder";
    case RememberedFolder::Projects: break;
    }
    return u"last_project_folder";
}

} // namespace

CQN_FilePath LastUsedFolder(RememberedFolder kind)
{
    CQN_PrefsManager prefs;
    CQN_WideString saved;
    if (!prefs.Open(CQN_WideString(CQN_VeskAppOptions::kKey), PrefsRoot::CurrentUser, PrefsAccess::Read) ||
        !prefs.ReadString(CQN_WideString(SettingOf(kind)), saved) || saved.IsEmpty())
        return {};
    CQN_FilePath folder(saved.ToUtf8());
    // A folder that is gone yields an empty path, but its setting stays, so it is offered again
    // once the folder is back.
    return folder.IsFolder() ? folder : CQN_FilePath();
}

void KeepUsedFolder(RememberedFolder kind, const CQN_FilePath& folder)
{
    if (folder.IsEmpty())
        return;
    CQN_PrefsManager prefs;
    // A failed open or write is ignored; the folder is then simply not remembered.
    if (prefs.Open(CQN_WideString(CQN_VeskAppOptions::kKey), PrefsRoot::CurrentUser, PrefsAccess::Write))
        (void)prefs.WriteString(CQN_WideString(SettingOf(kind)), CQN_WideString(folder.GetPathUtf8()));
    (void)prefs.Close();
}
