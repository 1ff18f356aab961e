#pragma once
/// "Import Shapes" (template 537): SVG designs chosen by the user are written
/// into a folder of the design library with an artist, a category and a
/// price, and indexed (the library's import job). Run modally by the design
/// view, which names the folder.

#include "library/LibraryImportJob.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskMyLibraryManager;

class CQN_VeskImportShapesDialog : public CQN_Dialog
{
public:
    enum Item : int { Files = 5371, AddFiles = 5372, Artist = 5373, Category = 5374, Price = 5375, Status = 5376 };
    static constexpr int kTemplate = 537;
    static constexpr int kDialogId = 2932;

    CQN_VeskImportShapesDialog(CQN_VeskMyLibraryManager& library, const CQN_FilePath& folder)
        : library_(library), folder_(folder)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// OK imports the listed files; it stays open when there are none.
    bool SaveControls() override;

    /// Adds SVG files to the list (others are passed over); answers how many.
    int AddFilesToList(const std::vector<CQN_FilePath>& paths);
    /// The entries the import made.
    [[nodiscard]] int GetImported() const { return imported_; }

private:
    CQN_VeskMyLibraryManager& library_;
    CQN_FilePath folder_;
    std::vector<CQN_FilePath> files_;
    CQN_ControlListView list_;
    CQN_ControlEditBox artist_, price_;
    CQN_ControlDropList category_;
    CQN_ControlStaticText status_;
    int imported_ = 0;
};
