#pragma once
/// The batch imports into a library folder: files chosen by the user are
/// listed, given an artist and a category (and, for designs, a price) and on
/// OK brought into the folder and indexed by the library's import job.
/// "Import Shapes" (template 537) takes SVG designs into the design library
/// and is run by the design view; "Import Patterns" (template 535) takes
/// pictures and pattern packages into the pattern library and is run from
/// the "My Patterns" menu of the pattern dialog. Both are modal; the library
/// is borrowed.

#include "library/LibraryImportJob.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/files/FileFilters.h"

class CQN_VeskMyLibraryManager;

class CQN_VeskLibraryImportDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Files = 5371,
        AddFiles = 5372,
        Artist = 5373,
        Category = 5374,
        Price = 5375,
        Status = 5376,
        Target = 5377
    };

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// OK imports the listed files; it stays open when there are none. Files
    /// the import could not take are named in an error box.
    bool SaveControls() override;

    /// Adds the files of the dialog's kind to the list (others, and files
    /// listed already, are passed over); answers how many.
    int AddFilesToList(const std::vector<CQN_FilePath>& paths);
    /// The entries the import made.
    [[nodiscard]] int GetImported() const { return imported_; }
    [[nodiscard]] const CQN_FilePath& GetFolder() const { return folder_; }
    /// The folder's name as the library shows it ("My Library"); the
    /// directory's name when none is given.
    void SetFolderName(const CQN_WideString& name) { folderName_ = name; }

protected:
    /// What tells the two imports apart.
    struct Kind
    {
        const char16_t* chooserTitle;
        const char16_t* nothingListed;
        bool withPrice;
    };
    CQN_VeskLibraryImportDialog(CQN_VeskMyLibraryManager& library, const CQN_FilePath& folder, Kind kind);
    [[nodiscard]] static Layout ImportTemplate(const char* caption, bool withPrice);
    [[nodiscard]] virtual bool TakesFile(const CQN_FilePath& path) const = 0;
    [[nodiscard]] virtual CQN_FileFilterList ChooserFilters() const = 0;
    /// The boxes' first values: no artist and no category unless set.
    CQN_WideString initialArtist_, initialCategory_;
    CQN_VeskMyLibraryManager& library_;

private:
    CQN_FilePath folder_;
    CQN_WideString folderName_;
    Kind kind_;
    std::vector<CQN_FilePath> files_;
    CQN_ControlListView list_;
    CQN_ControlEditBox artist_, price_;
    CQN_ControlDropList category_;
    CQN_ControlStaticText status_, target_;
    int imported_ = 0;
};

class CQN_VeskImportShapesDialog : public CQN_VeskLibraryImportDialog
{
public:
    static constexpr int kTemplate = 537;
    static constexpr int kDialogId = 2932;

    CQN_VeskImportShapesDialog(CQN_VeskMyLibraryManager& library, const CQN_FilePath& folder);
    [[nodiscard]] static Layout Template();

private:
    [[nodiscard]] bool TakesFile(const CQN_FilePath& path) const override;
    [[nodiscard]] CQN_FileFilterList ChooserFilters() const override;
};

class CQN_VeskImportPatternsDialog : public CQN_VeskLibraryImportDialog
{
public:
    static constexpr int kTemplate = 535;
    static constexpr int kDialogId = 2927;

    /// The artist starts as the signed-in user's name (empty for none), the
    /// category as "Miscellaneous", as the folder tree's own import has them.
    CQN_VeskImportPatternsDialog(CQN_VeskMyLibraryManager& patterns, const CQN_FilePath& folder,
                                 const CQN_WideString& userName);
    [[nodiscard]] static Layout Template();

private:
    [[nodiscard]] bool TakesFile(const CQN_FilePath& path) const override;
    [[nodiscard]] CQN_FileFilterList ChooserFilters() const override;
};

/// The category the pattern library's imports give when none is chosen.
[[nodiscard]] CQN_WideString PatternImportCategory();
