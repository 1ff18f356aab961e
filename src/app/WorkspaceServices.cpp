// Services of the main window: loading a font file by hand, reloading the
// fonts, and the user's data folder.
#include "app/WorkspaceUI.h"

#include "app/Application.h"
#include "foundation/files/AppFolders.h"

#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "platform/system/WellKnownFolders.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <algorithm>

bool CQN_VeskWorkspaceUI::LoadFontFileFromPath(const CQN_FilePath& path)
{
    auto record = std::make_unique<FontRecord>();
    if (!record->LoadFromFile(path)) {
        ShowErrorBoxByIds(this, 133, 297);
        return false;
    }
    const CQN_WideString face = record->GetFaceName();
    // The program's own font files are remembered by path, once each; any
    // other font file stays a font of this run, read again by a reload.
    const bool own = LowerExtension(path) == "opf";
    std::vector<CQN_FilePath>& kept = own ? loadedFontFiles_ : privateFontFiles_;
    if (std::none_of(kept.begin(), kept.end(),
                     [&path](const CQN_FilePath& p) { return PathsEqual(p, path); }))
        kept.push_back(path);
    if (FontSet* fonts = GetProcessFontSet()) {
        fonts->AddInstalledFont(std::move(record)); // the font of this run, until the program ends
        (void)fonts->SortFonts();
    }
    (void)RebuildFontMenu(); // its items point into the list just sorted
    UpdateWorkspacePanels(); // the Text section lists it
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this,
                          MessageBoxStyle::IconInformation | (own ? MessageBoxStyle::SetForeground : 0u), {},
                          nullptr);
    (void)ShowMessageBoxByIds(request, 301, 542, face);
    return true;
}

bool CQN_VeskWorkspaceUI::LoadFontFile()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::Title;
    request->title = LoadUiString(301);
    AddFileFilterGroup(request->filters, CQN_WideString("Font Files (*.ttf, *.otf, *.opf)"),
                       {CQN_WideString("*.ttf"), CQN_WideString("*.otf"), CQN_WideString("*.opf")});
    for (const char* pattern : {"*.ttf", "*.otf"})
        AddFileFilterByPattern(request->filters, CQN_WideString(pattern));
    AddAllFilesFilter(request->filters);
    const CQN_FilePath chosen = ChooseFile(std::move(request), false);
    return !chosen.IsEmpty() && LoadFontFileFromPath(chosen);
}

bool CQN_VeskWorkspaceUI::ReloadFonts()
{
    FontSet* fonts = WorkspaceFontSet();
    if (fonts == nullptr)
        return false;
    // The installed list is read again as at start-up, so that font files put
    // into "Font Downloads" or "My Fonts" since then are offered; texts,
    // favourites and the current text font keep copies of their records.
    LoadStartupFonts(*fonts, GetAppFolders(), GetProcessFontPackageReader());
    bool added = false;
    for (const std::vector<CQN_FilePath>* files : {&loadedFontFiles_, &privateFontFiles_})
        for (const CQN_FilePath& path : *files) {
            auto record = std::make_unique<FontRecord>();
            if (!record->LoadFromFile(path))
                continue; // moved or deleted since it was loaded
            fonts->AddInstalledFont(std::move(record));
            added = true;
        }
    if (added)
        (void)fonts->SortFonts();
    (void)RebuildFontMenu();
    UpdateWorkspacePanels();
    return true;
}

bool CQN_VeskWorkspaceUI::GetUserDataFolder(CQN_FilePath& path) const
{
    path.SetPath(vd::platform::DocumentsFolder());
    path.AppendComponent("Holmvik");
    return path.Exists() || path.CreateFolder(); // a failure is kept as the last file error
}
