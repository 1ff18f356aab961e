// The batch imports of designs and patterns into a library folder.
#include "libraryui/ImportDialogs.h"

#include "library/MyLibraryManager.h"
#include "libraryui/LibraryControls.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <cmath>

namespace {

// Lists the files the user picks, then on OK hands them to one import job together with the
// artist, category and price from the boxes. The base dialog does this for designs and pictures
// alike; its Kind and the two virtuals TakesFile and ChooserFilters supply the differences. Files
// reach the list through AddFilesToList, which keeps the rows and files_ in step, and SaveControls
// turns files_ into job items. Initial values have to be set before OnInitDialog runs, because
// that is where they are copied into the controls.
constexpr std::uint32_t kError = 133;

} // namespace

// The folder is copied but the library is held by reference, so the library has to outlive the
// dialog.
CQN_VeskLibraryImportDialog::CQN_VeskLibraryImportDialog(CQN_VeskMyLibraryManager& library,
                                                         const CQN_FilePath& folder, Kind kind)
    : library_(library), folder_(folder), kind_(kind)
{
}

// Static because the derived Template() functions are static and call it without a dialog. The
// withPrice given here has to agree with the one in Kind: OnInitDialog binds the price box and
// SaveControls reads it only when Kind says it exists.
Layout CQN_VeskLibraryImportDialog::ImportTemplate(const char* caption, bool withPrice)
{
    // Labels and children are parallel lists, so the price row adds one entry to each; adding to
    // one alone would pair captions with the wrong boxes.
    Layout fields = Form({{"Artist:", Edit(Artist).Chars(30)}, {"Category:", DropDown(Category)}});
    if (withPrice) {
        fields.labels.emplace_back("Price:");
        fields.children.push_back(Edit(Price).Chars(8).Tip("0 for a free design"));
    }
    return Window(caption, Column({
                               Label(Target, "").MinSize(360, 0),
                               ListView(Files).Columns({"File"}).MinSize(360, 180),
                               Row({Button(AddFiles, "Add Files..."), Stretch()}),
                               std::move(fields),
                               Label(Status, "").Wrap().MinSize(360, 0),
                               OkCancel(),
                           }));
}

bool CQN_VeskLibraryImportDialog::OnInitDialog()
{
    // The controls are bound before texts and rows are put into them.
    Bind(list_, Files);
    Bind(artist_, Artist);
    Bind(category_, Category);
    Bind(status_, Status);
    Bind(target_, Target);
    CQN_WideString into;
    (void)into.Format(u"Into the folder \"%s\"",
                      folderName_.IsEmpty() ? CQN_WideString::FromUtf8(folder_.GetFileName()) : folderName_);
    (void)target_.SetText(into);
    // The rows go in the order of LibraryCategories, so a row number is also an index into that
    // list; SaveControls depends on it. An initial category that is empty or not in the list
    // selects row 0.
    for (const CQN_WideString& text : LibraryCategories())
        (void)category_.AddString(text);
    (void)category_.SetCurSel(FindLibraryCategory(initialCategory_));
    (void)artist_.SetText(initialArtist_, false);
    if (kind_.withPrice) {
        Bind(price_, Price);
        (void)price_.SetText(CQN_WideString("0.00"), false);
    }
    return true;
}

// Answers the number of files really added, which can be less than the number passed in, down to
// 0.
int CQN_VeskLibraryImportDialog::AddFilesToList(const std::vector<CQN_FilePath>& paths)
{
    int added = 0;
    for (const CQN_FilePath& path : paths) {
        // The search of files_ also catches a path that occurs twice within the same call, since
        // the first occurrence has been appended by then.
        if (!path.IsRegularFile() || !TakesFile(path) ||
            std::find(files_.begin(), files_.end(), path) != files_.end())
            continue;
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text;
        // The new row takes the index the path is about to get in files_, so row and file numbers
        // stay equal.
        row.item = static_cast<int>(files_.size());
        row.text = CQN_WideString::FromUtf8(path.GetFileName());
        (void)list_.InsertItem(row);
        files_.push_back(path);
        ++added;
    }
    return added;
}

bool CQN_VeskLibraryImportDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != AddFiles)
        return false;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->title = CQN_WideString(kind_.chooserTitle);
    request->flags = FileRequestFlag::Filters | FileRequestFlag::MultipleFiles | FileRequestFlag::Title;
    request->filters = ChooserFilters();
    // A cancelled chooser answers an empty list, and nothing is added.
    const std::vector<CQN_FilePath> chosen = ChooseFilesToOpen(std::move(request), this);
    (void)AddFilesToList(chosen);
    return true;
}

// Checks the input before the job is made, so a false return leaves nothing half done. Files that
// fail do not keep the dialog open: they are reported and the result is still true.
bool CQN_VeskLibraryImportDialog::SaveControls()
{
    if (files_.empty()) {
        (void)status_.SetText(CQN_WideString(kind_.nothingListed));
        return false;
    }
    // Stays 0 for a kind without a price box, so pictures are passed to the job with a price of 0.
    double price = 0;
    // The upper limit also keeps the conversion below in range: 1,000,000 becomes 100,000,000
    // hundredths, which fits 32 bits.
    if (kind_.withPrice && (!price_.TryGetDouble(price) || price < 0 || price > 1e6)) {
        (void)status_.SetText(CQN_WideString("The price is not a number."));
        return false;
    }
    std::unique_ptr<LibraryImportJob> job = InitLibraryImportJob(library_);
    CQN_WideString artist;
    artist_.GetText(artist);
    job->SetArtist(artist);
    const int category = category_.GetCurSel();
    if (category > 0) // the first row is no category
        job->SetCategory(LibraryCategories()[static_cast<std::size_t>(category)]);
    // Rounded, not cut off: 0.29 * 100 is 28.999... in binary floating point and would otherwise
    // become 28 instead of 29.
    const auto hundredths = static_cast<std::int32_t>(std::lround(price * 100));
    for (const CQN_FilePath& file : files_)
        (void)job->GetItems().AddFile(file, hundredths);
    imported_ = RunLibraryImportJob(*job, folder_, 0);
    // The failures are read from the job, so this loop has to come before the job is destroyed.
    for (const CQN_FilePath& failed : job->Failures())
        ShowErrorBoxFormatted(this, LoadUiString(kError), CQN_WideString(u"Unable to import \"%s\"."),
                              CQN_WideString::FromUtf8(failed.GetFileName()));
    DestroyLibraryImportJob(job);
    return true;
}

// --- designs -----------------------------------------------------------------------------------

CQN_VeskImportShapesDialog::CQN_VeskImportShapesDialog(CQN_VeskMyLibraryManager& library,
                                                       const CQN_FilePath& folder)
    : CQN_VeskLibraryImportDialog(library, folder,
                                  {u"Choose designs", u"Add the designs to import first.", true})
{
}

Layout CQN_VeskImportShapesDialog::Template()
{
    return ImportTemplate("Import Shapes", true);
}

bool CQN_VeskImportShapesDialog::TakesFile(const CQN_FilePath& path) const
{
    // Compared in lower case and without the dot, so "Drawing.SVG" is taken too.
    return LowerExtensionOf(path) == "svg";
}

CQN_FileFilterList CQN_VeskImportShapesDialog::ChooserFilters() const
{
    CQN_FileFilterList filters;
    (void)AddFileFilterByPattern(filters, CQN_WideString("*.svg"));
    return filters;
}

// --- patterns ----------------------------------------------------------------------------------

CQN_WideString PatternImportCategory()
{
    // This text has to be one of LibraryCategories, or the dialog would start on the row that
    // stands for no category.
    return CQN_WideString("Miscellaneous");
}

CQN_VeskImportPatternsDialog::CQN_VeskImportPatternsDialog(CQN_VeskMyLibraryManager& patterns,
                                                           const CQN_FilePath& folder,
                                                           const CQN_WideString& userName)
    : CQN_VeskLibraryImportDialog(patterns, folder,
                                  {u"Choose an image", u"Add the pictures to import first.", false})
{
    // Set in the constructor body, after the base is built and before OnInitDialog copies both
    // values into the boxes.
    initialArtist_ = userName;
    initialCategory_ = PatternImportCategory();
}

Layout CQN_VeskImportPatternsDialog::Template()
{
    return ImportTemplate("Import Patterns", false);
}

bool CQN_VeskImportPatternsDialog::TakesFile(const CQN_FilePath& path) const
{
    // The library decides, not the chooser's filters: those include an entry for all files, so the
    // user can pick files that are passed over here.
    return library_.Accepts(LowerExtensionOf(path));
}

CQN_FileFilterList CQN_VeskImportPatternsDialog::ChooserFilters() const
{
    CQN_FileFilterList filters;
    (void)BeginFileFilterGroup(filters, u"All Images (*.bmp,*.gif,*.jpg,*.png)");
    for (const char16_t* pattern : {u"*.bmp", u"*.gif", u"*.jpg", u"*.jpeg", u"*.png"})
        (void)AddPendingFilterPattern(filters, pattern);
    (void)AddPendingFilterPattern(filters, nullptr);
    (void)AddFileFilterByPattern(filters, CQN_WideString("*.veskpat"));
    (void)AddAllFilesFilter(filters);
    return filters;
}
