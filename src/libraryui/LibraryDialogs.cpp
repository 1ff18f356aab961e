// The Mat Template, Add Folder and shortcut warning dialogs of the libraries.
#include "libraryui/LibraryDialogs.h"

#include "libraryui/ImportDialogs.h"

#include "document/page/Page.h"
#include "library/ContentContext.h"
#include "model/group/ObjectCanvas.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <filesystem>

namespace {

// Each of the three dialogs binds its controls in OnInitDialog and stores its outcome in
// SaveControls, where false refuses the input. The mat template dialog writes straight to its page
// and the shortcut warning straight to the options, while the add folder dialog only keeps checked
// values in its fields. CreateLibraryFolder reads those values and makes the folder on disk, so it
// has to run after that dialog accepted its input. The registration at the end also covers the
// import shapes dialog, declared in another header.
constexpr std::uint32_t kErrorCaption = 133;
constexpr std::uint32_t kCannotCreateFolder = 321;
constexpr std::uint32_t kFolderNameTaken = 325;
constexpr std::uint32_t kEnterFolderName = 326;
constexpr std::uint32_t kSelectFolder = 359;

} // namespace

// --- mat templates -----------------------------------------------------------------------------

CQN_VeskMyCanvasDialog::CQN_VeskMyCanvasDialog(CQN_VeskMyLibraryManager& templates,
                                               const CQN_VeskContentContext& content, CQN_VeskPage& page)
    : library_(templates), content_(content), page_(page)
{
}

Layout CQN_VeskMyCanvasDialog::Template()
{
    return Window("Mat Template", Column({
                                      ListView(List).Columns({"Template"}).MinSize(320, 240),
                                      CheckBox(Background, "Fill the template's background"),
                                      OkCancel(),
                                  }));
}

// Fills templates_ and the list in the same order, so that a row number is also an index into
// templates_. SelectTemplate and SaveControls both rely on that pairing.
bool CQN_VeskMyCanvasDialog::OnInitDialog()
{
    Bind(list_, List);
    Bind(background_, Background);
    templates_.clear();
    // Every template of the library's folders, folder by folder.
    std::vector<CQN_VeskFileEntry*> pending{&library_.GetRoot()};
    // The walk goes level by level: a folder is taken from the front and its subfolders join at
    // the back, so the root's own templates are listed before those of its subfolders.
    while (!pending.empty()) {
        CQN_VeskFileEntry* folder = pending.front();
        pending.erase(pending.begin());
        for (const EntryPtr& child : folder->Children()) {
            if (child->IsFolder()) {
                // A container counts as a folder but is not walked. Neither it nor its contents
                // get a row through this branch.
                if (!child->IsContainer())
                    pending.push_back(child.get());
            } else if (std::find(templates_.begin(), templates_.end(), child) == templates_.end()) {
                templates_.push_back(child);
            }
        }
    }
    const CQN_VeskObject* current = page_.GetCanvas();
    // The first row is the default. An empty list gives -1, which SelectTemplate refuses, so
    // nothing is selected then.
    int chosen = templates_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text;
        row.item = static_cast<int>(i);
        row.text = templates_[i]->title;
        (void)list_.InsertItem(row);
        // SaveControls names the canvas after its template, so opening the dialog again finds the
        // template in use. The loop does not stop at a match: if rows 1 and 4 both bear the name,
        // row 4 is chosen.
        if (current != nullptr && current->name == templates_[i]->title)
            chosen = static_cast<int>(i);
    }
    (void)SelectTemplate(chosen);
    background_.SetCheck(true);
    return true;
}

// Returns false for an index outside templates_, and leaves the selection as it was.
bool CQN_VeskMyCanvasDialog::SelectTemplate(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= templates_.size())
        return false;
    // Each other row is deselected explicitly, because SaveControls takes the first selected row
    // and an earlier one left selected would win.
    for (int row = 0; row < list_.GetItemCount(); ++row)
        (void)list_.SelectItem(row, row == index);
    return true;
}

// Builds a complete canvas before handing it to the page. Both refusals, no valid row and no
// design, come before that, so the page keeps its present canvas in those cases.
bool CQN_VeskMyCanvasDialog::SaveControls()
{
    const int index = list_.GetFirstSelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= templates_.size())
        return false;
    const EntryPtr& entry = templates_[static_cast<std::size_t>(index)];
    CQN_VeskObject* design = entry->GetDesign(&content_);
    if (design == nullptr)
        return false;
    auto canvas = std::make_unique<CQN_VeskObjectCanvas>();
    // The canvas owns its children, so it gets a clone; the design itself stays with the entry,
    // which is unloaded at the end.
    std::unique_ptr<CQN_VeskObject> drawing = design->Clone(CloneGeometry, AttrAll);
    double width = 1, height = 1;
    // The size has to be read before AddChild, since the move leaves drawing empty.
    drawing->GetSize(width, height);
    (void)canvas->AddChild(std::move(drawing));
    canvas->name = entry->title;
    canvas->canvas_file = entry->path;
    CQN_VeskCanvasPlacement placement;
    // A side that is zero or negative becomes 1, so the placement has positive sides: a drawing of
    // 0 by 300 is placed as 1 by 300.
    placement.width = width > 0 ? width : 1;
    placement.height = height > 0 ? height : 1;
    placement.keepAspect = true;
    placement.background = background_.IsChecked();
    placement.name = entry->title;
    placement.file = entry->path.GetPathText();
    placement.id = static_cast<std::uint32_t>(entry->GetFileId());
    (void)canvas->ApplyCanvasSettings(placement);
    page_.SetCanvas(std::move(canvas));
    page_.show_template = true;
    // Unloading comes last, when design is no longer needed and the page holds its own clone.
    entry->Unload();
    return true;
}

// --- shortcut warning --------------------------------------------------------------------------

Layout CQN_VeskShortcutWarningDialog::Template()
{
    return Window("Shortcut Warning",
                  Column({
                      Label(Message, "A shortcut folder shows the designs of a folder on this computer without "
                                     "copying them. When that folder is moved, renamed or deleted, its designs "
                                     "are gone from the library too.")
                          .Wrap()
                          .MinSize(360, 0),
                      CheckBox(DoNotShowAgain, "Do not show again"),
                      Buttons({Button(kIdOk, "OK").Default()}),
                  }));
}

bool CQN_VeskShortcutWarningDialog::OnInitDialog()
{
    Bind(doNotShowAgain_, DoNotShowAgain);
    doNotShowAgain_.SetCheck(false);
    return true;
}

bool CQN_VeskShortcutWarningDialog::SaveControls()
{
    // The option is the reverse of the box: a ticked box stores false. The add folder dialog reads
    // this option before each warning.
    options_.shortcut_warn = !doNotShowAgain_.IsChecked();
    return true;
}

// --- add folder --------------------------------------------------------------------------------

Layout CQN_VeskMyLibraryAddFolderDialog::Template()
{
    return Window("Add Folder", Column({
                                    Form({{"Folder name:", Edit(Name).Chars(30)}}),
                                    CheckBox(Shortcut, "Shortcut to an existing folder on my computer"),
                                    Row({Button(ChooseFolder, "Choose Folder...").Disabled(),
                                         Label(Target, "").Chars(36).Name("Chosen folder")}),
                                    OkCancel(),
                                }));
}

bool CQN_VeskMyLibraryAddFolderDialog::OnInitDialog()
{
    Bind(name_, Name);
    Bind(shortcutBox_, Shortcut);
    Bind(choose_, ChooseFolder);
    Bind(targetText_, Target);
    shortcutBox_.SetCheck(false);
    (void)targetText_.SetText(CQN_WideString());
    // This must follow SetCheck, because the state of the button is derived from the box.
    ShowShortcutControls();
    return true;
}

void CQN_VeskMyLibraryAddFolderDialog::ShowShortcutControls()
{
    (void)choose_.Enable(shortcutBox_.IsChecked());
}

// Returns true for the two controls handled here and false for any other id.
bool CQN_VeskMyLibraryAddFolderDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == ChooseFolder) {
        ChooseTarget();
        return true;
    }
    if (id != Shortcut)
        return false;
    ShowShortcutControls();
    // The warning appears only when the box is being ticked, not when it is cleared. The test of
    // warn_ matters because calling an empty std::function throws.
    if (shortcutBox_.IsChecked() && options_.shortcut_warn && warn_) {
        // The warning works on the same options object, so "Do not show again" already counts the
        // next time the box is ticked. Its outcome is not read back: the box stays ticked.
        CQN_VeskShortcutWarningDialog warning(options_);
        warn_(warning);
    }
    return true;
}

void CQN_VeskMyLibraryAddFolderDialog::ChooseTarget()
{
    const CQN_FilePath picked = ::ChooseFolder(this, CQN_WideString("Choose Folder"));
    // An empty path means nothing was picked, and an earlier choice with its text stays in place.
    if (picked.IsEmpty())
        return;
    chosen_ = picked;
    (void)targetText_.SetText(CQN_WideString::FromUtf8(chosen_.GetPathUtf8()));
}

// Checks the name, then whether it is taken, then the shortcut's target. folder_ is written last,
// once everything has passed.
bool CQN_VeskMyLibraryAddFolderDialog::SaveControls()
{
    CQN_WideString text;
    name_.GetText(text);
    const std::string name = text.ToUtf8String();
    if (name.empty()) {
        (void)ShowErrorBoxByIds(this, kErrorCaption, kEnterFolderName);
        return false;
    }
    // The name stays a name: it cannot reach outside the parent folder.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        (void)ShowErrorBoxByIds(this, kErrorCaption, kCannotCreateFolder);
        return false;
    }
    CQN_FilePath folder = parent_;
    folder.AppendComponent(name);
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken. A plain exists on the path would follow it and report the name as free.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder.GetPathUtf8(), error))) {
        (void)ShowErrorBoxByIds(this, kErrorCaption, kFolderNameTaken);
        return false;
    }
    shortcut_ = shortcutBox_.IsChecked();
    if (shortcut_) {
        // The choice is tested again on OK, as the folder may have gone since it was picked.
        // Without a shortcut, chosen_ is ignored even when set.
        if (chosen_.IsEmpty() || !chosen_.IsFolder()) {
            (void)ShowErrorBoxByIds(this, kErrorCaption, kSelectFolder);
            return false;
        }
        target_ = chosen_;
    }
    folder_ = folder;
    return true;
}

bool CreateLibraryFolder(const CQN_VeskMyLibraryAddFolderDialog& dialog)
{
    const CQN_FilePath& folder = dialog.GetFolderPath();
    std::error_code error;
    // The name is tested again because something may have taken it since the dialog was accepted.
    if (folder.IsEmpty() || std::filesystem::exists(std::filesystem::symlink_status(folder.GetPathUtf8(), error)))
        return false;
    if (dialog.IsShortcut())
        return dialog.GetTarget().CreateShortcut(folder);
    // Makes one level only, so the parent has to exist. With the error argument, a failure gives
    // false instead of an exception.
    return std::filesystem::create_directory(folder.GetPathUtf8(), error);
}

void RegisterLibraryDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskMyCanvasDialog::kTemplate, &CQN_VeskMyCanvasDialog::Template);
    GetDialogTemplates().Register(CQN_VeskShortcutWarningDialog::kTemplate, &CQN_VeskShortcutWarningDialog::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryAddFolderDialog::kTemplate,
                                  &CQN_VeskMyLibraryAddFolderDialog::Template);
    GetDialogTemplates().Register(CQN_VeskImportShapesDialog::kTemplate, &CQN_VeskImportShapesDialog::Template);
}
