// The tags dialog of the design and pattern libraries.
#include "libraryui/browser/TagsDialog.h"

#include "libraryui/LibraryControls.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/browser/NameDialogs.h"
#include "libraryui/browser/ProjectHelpDialog.h"
#include "libraryui/browser/ThumbView.h"
#include "libraryui/browser/TreeView.h"
#include "libraryui/patterns/PatternFillDialog.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

namespace {

// Shows the tags of one library entry and stores the edited values. OnInitDialog binds the
// controls and fills the category list, then UpdateControls copies the entry into them. On OK,
// OnCommand calls TagsWriteFile, which keeps the old values, lets SaveControls check and store the
// new ones, and then updates the file or the index according to the entry's kind. The dialog
// closes only if that succeeds. The last function registers the templates of the browser's
// dialogs.
enum Strings : std::uint32_t {
    kError = 133,
    kInvalidInput = 180,
    kCannotSave = 471,
    kInvalidEntry = 472,
    kSelectCategory = 473,
    kEnterTitle = 474,
    kEnterArtist = 475,
    kDescriptionTooLong = 534,
};

// Well above kFieldLimit, so cutting never makes an overlong title acceptable: 600 units are read
// as 512 and still refused against 64.
constexpr std::size_t kReadLimit = 512;

CQN_WideString ReadBox(const CQN_ControlEditBox& box)
{
    CQN_WideString text;
    (void)box.GetText(text);
    if (text.Length() > kReadLimit)
        text = CQN_WideString(text.Str().substr(0, kReadLimit));
    return text;
}

// The limit is inclusive and counts UTF-16 units: with 64, a text of 64 units passes, while 65 or
// an empty one fails.
bool FitsField(const CQN_WideString& text, std::size_t limit)
{
    return !text.IsEmpty() && text.Length() <= limit;
}

} // namespace

Layout CQN_VeskMyLibraryTagsDialog::Template()
{
    return Window("Tags", Column({
                              Form({
                                  {"Source:", Label(Source, "").Chars(50)},
                                  {"Title:", Edit(Title).Chars(40)},
                                  {"Artist:", Edit(Artist).Chars(40)},
                                  {"Category:", DropDown(Category)},
                                  {"Keywords:", Row({Edit(Keyword1).Chars(12).Name("Keyword 1"),
                                                     Edit(Keyword2).Chars(12).Name("Keyword 2"),
                                                     Edit(Keyword3).Chars(12).Name("Keyword 3"),
                                                     Edit(Keyword4).Chars(12).Name("Keyword 4")})},
                                  {"Description:", Edit(Description).Chars(50)},
                              }),
                              OkCancel(),
                          }));
}

bool CQN_VeskMyLibraryTagsDialog::OnInitDialog()
{
    // Bound under the same !patterns_ condition that UpdateControls tests before disabling it;
    // keep the two in step.
    if (!patterns_)
        Bind(ok_, kIdOk);
    Bind(source_, Source);
    (void)source_.SetText(CQN_WideString());
    Bind(category_, Category);
    (void)category_.ResetContent();
    // The list must be filled before UpdateControls runs, because that selects the entry's
    // category by its index.
    for (const CQN_WideString& text : LibraryCategories())
        (void)category_.AddString(text);
    (void)category_.SetCurSel(0);
    Bind(artist_, Artist);
    Bind(title_, Title);
    // Listed in the order of keywords_, and needs at least as many ids as that array has boxes,
    // since the loop below runs to the array's size.
    const int keywordItems[] = {Keyword1, Keyword2, Keyword3, Keyword4};
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        Bind(keywords_[i], keywordItems[i]);
    Bind(description_, Description);
    UpdateControls();
    return true;
}

void CQN_VeskMyLibraryTagsDialog::UpdateControls()
{
    // Without an entry the boxes stay as OnInitDialog left them, and OK is refused later with a
    // message.
    if (entry_ == nullptr)
        return;
    (void)source_.SetText(patterns_ ? entry_->name : entry_->path.GetPathText());
    (void)title_.SetText(entry_->title, false);
    (void)artist_.SetText(entry_->artist, false);
    const int category = FindLibraryCategory(entry_->category);
    (void)category_.SetCurSel(category);
    // An entry with fewer than four keywords leaves the remaining boxes blank; the index test
    // avoids reading past its list.
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        (void)keywords_[i].SetText(i < entry_->keywords.size() ? entry_->keywords[i] : CQN_WideString(),
                                   false);
    (void)description_.SetText(entry_->description, false);

    if (!patterns_ && entry_->kind == EntryKind::DesignPackage) {
        // a package's description is its publisher's: shown, not edited
        for (CQN_Control* control : {static_cast<CQN_Control*>(&title_), static_cast<CQN_Control*>(&artist_),
                                     static_cast<CQN_Control*>(&description_),
                                     static_cast<CQN_Control*>(&category_), static_cast<CQN_Control*>(&ok_)})
            (void)control->Enable(false);
        for (CQN_ControlEditBox& box : keywords_)
            (void)box.Enable(false);
    }
}

bool CQN_VeskMyLibraryTagsDialog::SaveControls()
{
    if (entry_ == nullptr) {
        ShowErrorBoxByIds(this, kInvalidInput, kInvalidEntry);
        return false;
    }
    CQN_WideString category;
    // Row 0 doesn't count as a choice, nor does a negative index, so a category must be picked
    // from row 1 on. The same call fetches the chosen text.
    if (category_.GetCurSel(&category) <= 0) {
        ShowErrorBoxByIds(this, kInvalidInput, kSelectCategory);
        return false;
    }
    const CQN_WideString title = ReadBox(title_);
    const CQN_WideString artist = ReadBox(artist_);
    CQN_WideString description;
    (void)description_.GetText(description);

    // The first field to fail decides the message, in the order title, category, artist,
    // description, so one attempt shows one box. Unlike the others, the description may be empty.
    std::uint32_t refusal = 0;
    if (!FitsField(title, kFieldLimit))
        refusal = kEnterTitle;
    else if (!FitsField(category, kFieldLimit))
        refusal = kSelectCategory;
    else if (!FitsField(artist, kFieldLimit))
        refusal = kEnterArtist;
    else if (description.Length() > kDescriptionLimit)
        refusal = kDescriptionTooLong;
    if (refusal != 0) {
        ShowErrorBoxByIds(this, kInvalidInput, refusal);
        return false;
    }

    // Reached only after every check has passed, so a refusal above leaves the entry untouched.
    entry_->title = title;
    entry_->category = category;
    entry_->artist = artist;
    entry_->description = description;
    // Cleared first, or the keywords from the boxes would be added to the old ones.
    entry_->ClearKeywords();
    for (const CQN_ControlEditBox& box : keywords_)
        entry_->AddKeyword(ReadBox(box));
    return true;
}

bool CQN_VeskMyLibraryTagsDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id != kIdOk || (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator))
        return false;
    // A refused save skips EndModal, so the dialog stays open with what was typed. The command is
    // answered with true either way.
    if (TagsWriteFile())
        EndModal(kIdOk);
    return true;
}

bool CQN_VeskMyLibraryTagsDialog::TagsWriteFile()
{
    if (entry_ == nullptr) {
        ShowErrorBoxByIds(this, kInvalidInput, kInvalidEntry);
        return false;
    }
    // kept, so that a refused write leaves the entry as its file still is
    const CQN_WideString title = entry_->title, artist = entry_->artist, category = entry_->category,
                         description = entry_->description;
    const std::vector<CQN_WideString> keywords = entry_->keywords;
    if (!SaveControls())
        return false;
    // Other kinds have no file to write here, so SaveControls has already done the work in memory.
    // Only the patterns dialog goes on to the index, and only for the two pattern kinds.
    if (entry_->kind != EntryKind::SvgDesign) {
        // a pattern's picture holds no description: the index keeps it
        const bool pattern =
            entry_->kind == EntryKind::RasterPattern || entry_->kind == EntryKind::PatternPackage;
        if (patterns_ && pattern && updateIndex_)
            (void)updateIndex_(*entry_);
        return true;
    }
    // the copy is written beside the file and renamed onto it, so the file
    // stays whole until the new one is complete
    if (!entry_->ReadMetadata(entry_->path)) {
        // SaveControls has already overwritten the entry, so each field it sets is put back by
        // hand. A field added there needs a saved copy above and a line here.
        entry_->title = title;
        entry_->artist = artist;
        entry_->category = category;
        entry_->description = description;
        entry_->keywords = keywords;
        ShowErrorBoxByIds(this, kError, kCannotSave);
        return false;
    }
    // Runs after the file is written, so a refused write never reaches the index. The test matters
    // because calling an empty std::function throws.
    if (updateIndex_)
        (void)updateIndex_(*entry_);
    return true;
}

// Registers static functions by template number, so no dialog object is needed. The patterns
// variant inherits kTemplate and Template, and the one tags entry serves both.
void RegisterLibraryBrowserDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskSvgAddFolderDialog::kTemplate,
                                  &CQN_VeskSvgAddFolderDialog::Template);
    GetDialogTemplates().Register(CQN_VeskSvgRenameFileDialog::kTemplate,
                                  &CQN_VeskSvgRenameFileDialog::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryTagsDialog::kTemplate,
                                  &CQN_VeskMyLibraryTagsDialog::Template);
    GetDialogTemplates().Register(CQN_VeskProjectHelpDialog::kTemplate, &CQN_VeskProjectHelpDialog::Template);
    RegisterLibraryTreeTemplates();
    RegisterThumbViewTemplates();
    RegisterPatternFillTemplates();
    RegisterLibraryBrowserTemplates();
}
