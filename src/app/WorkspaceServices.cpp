// Services of the main window: loading a font file by hand and the user's
// data folder.
#include "app/WorkspaceUI.h"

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
    // The program's own font files are remembered by path, once each.
    const bool own = LowerExtension(path) == "opf";
    if (own && std::none_of(loadedFontFiles_.begin(), loadedFontFiles_.end(),
                            [&path](const CQN_FilePath& p) { return PathsEqual(p, path); }))
        loadedFontFiles_.push_back(path);
    if (FontSet* fonts = GetProcessFontSet()) {
        fonts->AddInstalledFont(std::move(record)); // the font of this run, until the program ends
        (void)fonts->SortFonts();
    }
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

bool CQN_VeskWorkspaceUI::GetUserDataFolder(CQN_FilePath& path) const
{
    path.SetPath(vd::platform::DocumentsFolder());
    path.AppendComponent("Holmvik");
    return path.Exists() || path.CreateFolder(); // a failure is kept as the last file error
}
