// The batch import of SVG designs into the design library.
#include "libraryui/ImportShapesDialog.h"

#include "libraryui/LibraryControls.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <cmath>

// Shows a form for SVG designs and, on OK, imports the listed files into the library folder with
// one shared artist, category and price. OnInitDialog binds the controls this layout creates, so
// the item ids have to match between the two. OnCommand runs the file chooser and passes its
// result to AddFilesToList, which fills the list and files_ together. SaveControls checks the
// input first, then builds, runs and destroys the import job.
Layout CQN_VeskImportShapesDialog::Template()
{
    return Window("Import Shapes",
                  Column({
                      ListView(Files).Columns({"File"}).MinSize(360, 180),
                      Row({Button(AddFiles, "Add Files..."), Stretch()}),
                      Form({{"Artist:", Edit(Artist).Chars(30)},
                            {"Category:", DropDown(Category)},
                            {"Price:", Edit(Price).Chars(8).Tip("0 for a free design")}}),
                      Label(Status, "").Wrap().MinSize(360, 0),
                      OkCancel(),
                  }));
}

bool CQN_VeskImportShapesDialog::OnInitDialog()
{
    Bind(list_, Files);
    Bind(artist_, Artist);
    Bind(category_, Category);
    Bind(price_, Price);
    Bind(status_, Status);
    // Rows are added in the order of LibraryCategories, so SaveControls can use the selected row
    // as an index into it.
    for (const CQN_WideString& text : LibraryCategories())
        (void)category_.AddString(text);
    (void)category_.SetCurSel(0);
    (void)price_.SetText(CQN_WideString("0.00"), false);
    return true;
}

int CQN_VeskImportShapesDialog::AddFilesToList(const std::vector<CQN_FilePath>& paths)
{
    int added = 0;
    for (const CQN_FilePath& path : paths) {
        // Directories and missing paths fail the regular file test, even when their name ends in
        // .svg.
        if (LowerExtensionOf(path) != "svg" || !path.IsRegularFile())
            continue;
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text;
        // Read before the path is appended, so the row number equals the file's index in files_.
        row.item = static_cast<int>(files_.size());
        row.text = CQN_WideString::FromUtf8(path.GetFileName());
        (void)list_.InsertItem(row);
        files_.push_back(path);
        ++added;
    }
    return added;
}

bool CQN_VeskImportShapesDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != AddFiles)
        return false;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->title = CQN_WideString("Choose designs");
    request->flags = FileRequestFlag::MultipleFiles;
    (void)AddFileFilterByPattern(request->filters, CQN_WideString("*.svg"));
    CQN_FileOpenDialog chooser;
    std::vector<CQN_FilePath> chosen;
    (void)chooser.Run(std::move(request), this, [&chosen](CQN_FileDialog* dialog) {
        const CQN_FileDialogResult* result = dialog->GetResult();
        // On cancel the list stays empty, and the call after the chooser adds nothing.
        if (result == nullptr || !result->ok)
            return;
        // The first file comes in path and the others in morePaths; both are needed for the full
        // selection.
        chosen.push_back(result->path);
        chosen.insert(chosen.end(), result->morePaths.begin(), result->morePaths.end());
    });
    chooser.Finish();
    (void)AddFilesToList(chosen);
    return true;
}

bool CQN_VeskImportShapesDialog::SaveControls()
{
    if (files_.empty()) {
        (void)status_.SetText(CQN_WideString("Add the designs to import first."));
        return false;
    }
    double price = 0;
    // Text that is no number, a negative price and one above 1,000,000 are refused alike, before a
    // job exists.
    if (!price_.TryGetDouble(price) || price < 0 || price > 1e6) {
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
    // Rounds to whole hundredths: 0.29 * 100 is slightly below 29 and would be cut to 28. The
    // limit above keeps the result within 32 bits.
    const auto hundredths = static_cast<std::int32_t>(std::lround(price * 100));
    for (const CQN_FilePath& file : files_)
        (void)job->GetItems().AddFile(file, hundredths);
    // The count is kept in the dialog because the job is destroyed next, while GetImported can be
    // asked later.
    imported_ = RunLibraryImportJob(*job, folder_, 0);
    DestroyLibraryImportJob(job);
    return true;
}
