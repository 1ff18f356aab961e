// The "Pattern Fill" dialog and its "Load Image" view.
#include "libraryui/patterns/PatternFillDialog.h"

#include "document/selection/Selection.h"
#include "foundation/log/DebugLog.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"
#include "library/ContentContext.h"
#include "library/MyLibraryManager.h"
#include "libraryui/ImportDialogs.h"
#include "libraryui/browser/BrowserFolders.h"
#include "model/object/Object.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <algorithm>

namespace {

// The numbers are string ids: most go to LoadUiString, and the two image ones go together to
// ShowErrorBoxByIds.
enum Strings : std::uint32_t {
    kInvalidImage = 284,
    kImageNotSupported = 285,
    kChooseImage = 600,
    kRowOffset = 709,
    kColumnOffset = 708,
    kNone = 743,
};

constexpr int kMyPatternsDialog = 2926;
constexpr int kDecimals = 3;

struct UnitRow
{
    MeasureUnit unit;
    double factor, maximum, step;
};

/// The boxes' unit, factor from inches and spin range by the document's unit.
UnitRow UnitOf(int unitCode)
{
    // Code 1 gives millimetres and 2 centimetres; every other code, 0 included, falls to inches.
    switch (unitCode) {
    case 1:
        return {MeasureUnit::Mm, 25.4, 999, 1};
    case 2:
        return {MeasureUnit::Cm, 2.54, 999, 1};
    default:
        return {MeasureUnit::Inch, 1.0, 99, 0.1};
    }
}

/// A number typed into a plain box; false for an empty or unreadable text.
bool ReadNumber(const CQN_ControlEditBox& box, double& value)
{
    return box.TryGetDouble(value);
}

} // namespace

// Reads the picture behind a library entry and stores it in the fill as PNG data. The work is done
// on a copy that replaces `fill` only at the end, so a false answer leaves the caller's fill as it
// was. Entries that are neither a raster pattern nor a pattern package are refused.
bool SetPatternSource(PatternFill& fill, CQN_VeskFileEntry& entry, const CQN_VeskContentContext& content,
                      const MediaImportManager* pictures)
{
    // Compared by path alone, without opening the file. The data id must be set too: a fill that
    // names the file but holds no data yet still goes through the loading below.
    if (fill.data_id != 0 && !fill.source_file.IsEmpty() && fill.source_file == entry.path)
        return true; // the picture it shows already
    CQN_ImagePng picture;
    std::vector<std::uint8_t> png;
    PatternSource source = PatternSource::File;
    if (entry.kind == EntryKind::RasterPattern) {
        // Declared outside the null check because `pictures` may point to it until LoadPictureFile
        // has returned.
        MediaImportManager standard;
        if (pictures == nullptr) {
            RegisterStandardImporters(standard);
            pictures = &standard;
        }
        if (!LoadPictureFile(*pictures, entry.path.GetPathUtf8(), picture, 32))
            return false;
        // Whatever format the file has, it is encoded as PNG here, so both branches hand the same
        // kind of bytes to StoreData.
        png = PngEncodeToMemory(picture);
    } else if (entry.kind == EntryKind::PatternPackage) {
        // The cast is unchecked: it relies on entries of kind PatternPackage being
        // CQN_VeskFileEntryVesk objects.
        auto bytes = static_cast<CQN_VeskFileEntryVesk&>(entry).TakePngImage(content);
        // The package's bytes are stored as they are; decoding them shows that they are readable
        // and gives the size and resolution copied below.
        if (!bytes || !DecodePngFromMemory(picture, bytes->data(), bytes->size()))
            return false;
        // The bytes may be moved only after the decoding above has read them.
        png = std::move(*bytes);
        source = PatternSource::Package;
    } else {
        return false;
    }
    PatternFill next(fill);
    // The copy still carries the ids of `fill`, so it takes new ones before the new picture is
    // stored through it.
    next.NewDataIds();
    if (png.empty() || !next.StoreData(png, 2, picture, true))
        return false;
    next.source = source;
    next.source_file = entry.path;
    next.pixel_width = picture.Width();
    next.pixel_height = picture.Height();
    next.dpi_x = picture.DpiX();
    next.dpi_y = picture.DpiY();
    // The first change to the caller's fill, made when nothing can fail any more.
    fill = next;
    return true;
}

// --- Load Image --------------------------------------------------------------------------------

CQN_VeskMyPatternsView_Image::CQN_VeskMyPatternsView_Image(CQN_VeskFileEntry& loaded,
                                                           const CQN_VeskContentContext& content,
                                                           std::function<void(const EntryPtr&)> choose)
    : loaded_(loaded), choose_(std::move(choose)),
      thumbs_(std::make_unique<CQN_VeskMyLibraryThumbView>(*this, content, nullptr))
{
}

CQN_VeskMyPatternsView_Image::~CQN_VeskMyPatternsView_Image() = default;

Layout CQN_VeskMyPatternsView_Image::Template()
{
    // ThumbArea only reserves space: OnInitDialog creates the thumbnail pane in it. The pane takes
    // the spare width, while the button column keeps to the left.
    return Row({
        Column(
            {Button(LoadImageButton, "Load Image...").Tip("Load a picture from this computer"), Stretch()}),
        Placeholder(ThumbArea).MinSize(300, 320).Grow(1),
    });
}

bool CQN_VeskMyPatternsView_Image::OnInitDialog()
{
    // The pane has to exist before a folder can be shown in it; when it cannot be created, the
    // initialisation of the whole view fails.
    if (!thumbs_->CreatePane(CQN_VeskMyLibraryThumbView::kImageTemplate, *this, ThumbArea, kDialogId - 1))
        return false;
    thumbs_->ShowFolder(&loaded_);
    return true;
}

bool CQN_VeskMyPatternsView_Image::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != LoadImageButton)
        return false;
    LoadImage();
    return true;
}

// Called with the entry picked in the thumbnails. A double click is ignored, so it does not run
// the callback again; otherwise the name is shown and the entry is passed to `choose_`, which the
// dialog connects to its ChoosePattern.
void CQN_VeskMyPatternsView_Image::ChooseEntry(const EntryPtr& entry, bool doubleClick)
{
    if (entry == nullptr || doubleClick)
        return;
    thumbs_->ShowEntryName(entry.get());
    if (choose_)
        choose_(entry);
}

// Lets the user pick a picture file and passes it to LoadImageEntry, which adds it to the list and
// chooses it.
void CQN_VeskMyPatternsView_Image::LoadImage()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::Title | FileRequestFlag::InitialFolder;
    request->title = LoadUiString(kChooseImage);
    request->initialFolder = PictureChooserFolder(patternFolder);
    (void)BeginFileFilterGroup(request->filters, u"All Images");
    // These four patterns are gathered under "All Images"; the second loop adds each of them again
    // as a filter of its own, and the filter for all files comes last.
    for (const char16_t* pattern : {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"})
        (void)AddPendingFilterPattern(request->filters, pattern);
    (void)AddPendingFilterPattern(request->filters, nullptr);
    for (const char16_t* pattern : {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"})
        (void)AddFileFilterByPattern(request->filters, CQN_WideString(pattern));
    (void)AddAllFilesFilter(request->filters);
    CQN_FileOpenDialog chooser;
    // Filled in by the callback below and read after Run. It stays empty when the dialog ends
    // without an ok result, and then nothing is loaded.
    CQN_FilePath picked;
    (void)chooser.Run(std::move(request), this, [&picked](CQN_FileDialog* dialog) {
        if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
            picked = dialog->GetResult()->path;
    });
    if (picked.IsEmpty())
        return;
    // Done before the loading, so it happens also for a file that LoadImageEntry then refuses.
    KeepPictureFolder(picked);
    (void)LoadImageEntry(picked);
}

// Chooses the picture at the path, adding it to the loaded images first when it is not there.
// Loading the same file twice gives one thumbnail, yet the second time still chooses it. A path
// the entry does not accept brings up an error box, and null is returned with the list and the
// choice unchanged.
EntryPtr CQN_VeskMyPatternsView_Image::LoadImageEntry(const CQN_FilePath& path)
{
    EntryPtr entry = FindEntry(path);
    if (entry == nullptr) {
        auto made = std::make_shared<CQN_VeskFileEntryPattern>();
        if (!made->SetPath(path, EntryPathFlags::All)) {
            (void)ShowErrorBoxByIds(this, kInvalidImage, kImageNotSupported);
            return nullptr;
        }
        entry = made;
        (void)loaded_.AddChild(entry, EntryChildFlags::KeepParent);
        // The folder is shown again so that the thumbnails include the entry just added.
        thumbs_->ShowFolder(&loaded_);
    }
    if (choose_)
        choose_(entry);
    return entry;
}

// Makes a loaded image from a fill that already has a picture, for a fill whose file is not in the
// list. The imported copy is preferred to the source file. Unlike LoadImageEntry it does not look
// for an existing entry, and it returns null without a message when there is no usable path.
EntryPtr CQN_VeskMyPatternsView_Image::CreateEntryFromFill(const PatternFill& fill)
{
    const CQN_FilePath& copy = fill.import_file.IsEmpty() ? fill.source_file : fill.import_file;
    auto entry = std::make_shared<CQN_VeskFileEntryPattern>();
    if (copy.IsEmpty() || !entry->SetPath(copy, EntryPathFlags::All))
        return nullptr;
    // the copy is named by data ids: the user knows the file it came from
    const std::string name = fill.source_file.GetFileName();
    // The limit counts UTF-8 bytes, not characters: a name of 40 two-byte letters is 80 bytes and
    // is not used. The entry then keeps the title it had after SetPath.
    if (!name.empty() && name.size() <= 64)
        entry->title = CQN_WideString::FromUtf8(name);
    (void)loaded_.AddChild(entry, EntryChildFlags::KeepParent);
    thumbs_->ShowFolder(&loaded_);
    if (choose_)
        choose_(entry);
    return entry;
}

// Searches the direct children of the loaded folder by exact path; null when none matches.
EntryPtr CQN_VeskMyPatternsView_Image::FindEntry(const CQN_FilePath& path) const
{
    for (const EntryPtr& child : loaded_.Children())
        if (child->path == path)
            return child;
    return nullptr;
}

// --- the dialog --------------------------------------------------------------------------------

CQN_VeskMyPatternsDialog::CQN_VeskMyPatternsDialog(CQN_VeskPatternFillHost host, CQN_VeskSelection* selection)
    : host_(std::move(host)), selection_(selection)
{
    // The callbacks are set before the library view is constructed with `browserHost_`. Both this
    // one and the one given to the "Load Image" view end in ChoosePattern, so the rest of the
    // dialog need not know which tab a pattern came from.
    browserHost_.choosePattern = [this](const EntryPtr& entry) { ChoosePattern(entry); };
    browserHost_.userName = host_.userName;
    // Each view is optional: without its data from the host it is not created, and OnInitDialog
    // then leaves out its tab. "Load Image" needs both the folder of loaded images and the content
    // context.
    if (host_.patterns != nullptr)
        myPatterns_ =
            std::make_unique<CQN_VeskMyLibraryViewUI>(LibrarySource::Patterns, *host_.patterns, browserHost_);
    if (host_.loadedImages != nullptr && host_.content != nullptr) {
        loadImage_ = std::make_unique<CQN_VeskMyPatternsView_Image>(
            *host_.loadedImages, *host_.content, [this](const EntryPtr& entry) { ChoosePattern(entry); });
        if (host_.patterns != nullptr)
            loadImage_->patternFolder = host_.patterns->GetFolders().Get(AppFolder::Patterns);
    }
}

CQN_VeskMyPatternsDialog::~CQN_VeskMyPatternsDialog()
{
    fill_.ReleaseFileRef();
}

Layout CQN_VeskMyPatternsDialog::Template()
{
    const auto length = [](int id, const char* name) { return Measure(id).Chars(10).Name(name); };
    return Window(
               "Pattern Fill",
               Column({
                   Row({Stretch(), Canvas(MenuButtonItem, "library-menu")
                                       .MinSize(22, 20)
                                       .Fixed()
                                       .Tip("Menu")
                                       .Name("Patterns menu")}),
                   Tabs(TabBar, {}).Grow(1),
                   // On a narrow screen the groups of a pair stand one under
                   // the other, and on a narrower one the pairs too.
                   Row({
                       Row({Group("Origin Offset", Form({{"X:", length(OriginX, "Origin X")},
                                                         {"Y:", length(OriginY, "Origin Y")}})),
                            Group("Size", Form({{"Width:", length(Width, "Tile width")},
                                                {"Height:", length(Height, "Tile height")}}))})
                           .Wrap(),
                       Row({Group("Rotate",
                                  Form({{"Rotate:", Row({Edit(Rotate).Chars(8).Name("Rotate"), Label("°")})},
                                        {"Skew:", Row({Edit(Skew).Chars(8).Name("Skew"), Label("°")})}})),
                            Group("Row or Column Offset",
                                  Form({{"Type:", DropDown(OffsetType)}, {"", length(Offset, "Offset")}}))})
                           .Wrap(),
                   })
                       .Wrap(),
                   Row({
                       Column({CheckBox(MirrorH, "Mirror Horizontal"), CheckBox(MirrorV, "Mirror Vertical")}),
                       Spacing(24),
                       Image(Picture).MinSize(64, 64).Fixed().Name("Chosen pattern"),
                       Column({Label(PatternName, "Choose a pattern").Chars(28),
                               Label(PatternNote, "").Chars(28)}),
                       Stretch(),
                   }),
                   Buttons({Button(Preview, "Preview"), Button(kIdOk, "OK").Default(),
                            Button(kIdCancel, "Cancel")}),
               }))
        .Resizable();
}

// Prepares the dialog in an order that matters: controls are bound before they are used, the unit
// factor is set before ShowFill needs it, and the views become tabs before a pattern is looked up
// in them. The last part finds the pattern of the current fill, so that pressing OK without a new
// choice can keep it.
bool CQN_VeskMyPatternsDialog::OnInitDialog()
{
    Bind(tabs_, TabBar);
    Bind(menuButton_, MenuButtonItem);
    Bind(originX_, OriginX);
    Bind(originY_, OriginY);
    Bind(width_, Width);
    Bind(height_, Height);
    Bind(offset_, Offset);
    Bind(rotate_, Rotate);
    Bind(skew_, Skew);
    Bind(offsetType_, OffsetType);
    Bind(mirrorH_, MirrorH);
    Bind(mirrorV_, MirrorV);
    Bind(picture_, Picture);
    Bind(name_, PatternName);
    Bind(note_, PatternNote);
    (void)note_.SetText(CQN_WideString());
    // Patterns show on white, also beside a picture narrower than the box.
    picture_.background = CQN_Color::FromRgb(1, 1, 1);
    (void)picture_.FillWithColor(picture_.background);

    const UnitRow unit = UnitOf(host_.unitCode);
    // Kept for the life of the dialog: ShowFill and SaveControls both convert with it, so it must
    // match the unit set on the boxes below.
    factor_ = unit.factor;
    for (CQN_ControlEditBoxMeasure* box : {&originX_, &originY_, &width_, &height_, &offset_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->SetUnit(unit.unit, false);
        box->precision = kDecimals;
        // The arrows start at 0.001, the smallest step that three decimals can show, so they do
        // not bring a length down to zero. In millimetres they go up to 999 in steps of 1, in
        // inches up to 99 in steps of 0.1.
        box->AddSpinArrows(0.001, unit.maximum, unit.step);
    }
    for (CQN_ControlEditBox* box : {&rotate_, &skew_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->precision = kDecimals;
        // Angles are in degrees and are not scaled by the unit factor.
        box->AddSpinArrows(0, 360, 5);
    }
    (void)offsetType_.ResetContent();
    // The order is fixed: the list index is cast to PatternOffset in SaveControls and set from it
    // in ShowFill, and index 0 stands for no offset in ShowOffsetBox.
    for (const std::uint32_t text : {kNone, kRowOffset, kColumnOffset})
        (void)offsetType_.AddString(LoadUiString(text));
    (void)offsetType_.SetCurSel(0);

    // A view enters `views_` only when it was created and got its tab, so an index in `views_` is
    // also the index of the tab. SelectView and the checks below depend on that.
    const auto add = [this](CQN_Dialog* view, int number, int dialogId, const CQN_WideString& title) {
        if (view != nullptr && view->CreateModeless(number, dialogId) && tabs_.AddTab(*view, title) >= 0)
            views_.push_back(view);
    };
    // Added first, so the library is tab 0 when it is there, and "Load Image" is the last tab.
    if (myPatterns_ != nullptr)
        add(myPatterns_.get(), CQN_VeskMyLibraryViewUI::kDesignTemplate, kMyPatternsDialog,
            myPatterns_->GetTitle());
    if (loadImage_ != nullptr)
        add(loadImage_.get(), CQN_VeskMyPatternsView_Image::kTemplate,
            CQN_VeskMyPatternsView_Image::kDialogId, loadImage_->GetTitle());
    patternsMenu_ = std::make_unique<CQN_Menu>();
    (void)patternsMenu_->CreateSampleMenu();
    (void)patternsMenu_->AppendTextItem(kImportPatternsCommand, CQN_WideString("Import Patterns..."));
    // True when the library's tab is the current one. Comparing `views_[0]` is needed because
    // "Load Image" takes index 0 when the library view is missing or could not be added.
    const auto onMyPatterns = [this] {
        return myPatterns_ != nullptr && !views_.empty() && views_[0] == myPatterns_.get() &&
               GetCurrentViewIndex() == 0;
    };
    // The menu is picked anew each time the button opens it: the patterns menu on the library's
    // tab, none elsewhere. The hook returns true when there is no menu to open.
    menuButton_.preOpenHook = [this, onMyPatterns](CQN_VeskMenuButton*, void*) {
        menuButton_.menu = onMyPatterns() ? patternsMenu_.get() : nullptr;
        return menuButton_.menu == nullptr;
    };
    menuButton_.commandEvent.Connect([this](unsigned long command) {
        if (command == kImportPatternsCommand)
            (void)ImportPatterns();
    });
    // Keeps the menu button in step with the tab. It is also set once directly after the first tab
    // is selected, so the starting state does not depend on this event.
    tabs_.tabEvent.Connect(
        [this, onMyPatterns](CQN_ControlTab&) { (void)menuButton_.Enable(onMyPatterns()); });
    (void)SelectView(0);
    (void)menuButton_.Enable(onMyPatterns());

    // the selection's fill, and its pattern found in the views
    const PatternFill* common = nullptr;
    // GetCommonPatternFill answers 0 on success; with no selection or no common fill, `fill_`
    // keeps its initial values and ShowFill displays those.
    if (selection_ != nullptr && selection_->GetCommonPatternFill(common) == 0 && common != nullptr)
        fill_ = *common;
    ShowFill();
    if (fill_.source_file.IsEmpty())
        return true;
    // the fill's picture where it is: a picture loaded from disk (again) in
    // "Load Image"
    const auto showLoaded = [this](bool lookUp) {
        // Chooses the fill's picture in "Load Image" and brings that tab to the front. With
        // `lookUp` an entry already in the list is used if its path matches; otherwise, or when
        // none matches, a new entry is made from the fill. If that fails too, the tab and the
        // choice stay as they are.
        if (loadImage_ == nullptr)
            return;
        EntryPtr entry = lookUp ? loadImage_->FindEntry(fill_.source_file) : nullptr;
        if (entry == nullptr)
            entry = loadImage_->CreateEntryFromFill(fill_);
        if (entry != nullptr) {
            ChoosePattern(entry);
            (void)SelectView(static_cast<int>(views_.size()) - 1);
        }
    };
    // Without the library view, a package pattern is also shown through "Load Image", since there
    // is no tree to search.
    if (fill_.source == PatternSource::File || myPatterns_ == nullptr) {
        showLoaded(true);
        return true;
    }
    // a pattern of the library: its folder shown, the pattern chosen
    CQN_VeskMyLibraryTreeView& tree = myPatterns_->GetTreeView();
    CQN_FilePath folder;
    // The folder is selected first because the loop below sees only the entries the library view
    // lists at that moment. When the tree has no item for the folder, the search runs over
    // whatever is listed already.
    if (fill_.source_file.GetParentFolder(folder))
        if (CQN_VeskMyLibraryTreeView::TreeItem item = tree.FindItemByPath(folder))
            tree.SelectFolderItem(item);
    for (const EntryPtr& entry : myPatterns_->GetListedEntries())
        if (entry->path == fill_.source_file) {
            ChoosePattern(entry);
            return true;
        }
    // a package the library does not hold (any more)
    showLoaded(false);
    return true;
}

// Writes `fill_` into the controls. Lengths are turned from inches into the shown unit, so an
// origin of 0.5 inch reads 12.7 in millimetres; angles are written as they are.
void CQN_VeskMyPatternsDialog::ShowFill()
{
    originX_.SetDouble(fill_.origin_x * factor_, 0, kDecimals, true);
    originY_.SetDouble(fill_.origin_y * factor_, 0, kDecimals, true);
    width_.SetDouble(fill_.width * factor_, 0, kDecimals, true);
    height_.SetDouble(fill_.height * factor_, 0, kDecimals, true);
    offset_.SetDouble(fill_.offset * factor_, 0, kDecimals, true);
    rotate_.SetDouble(fill_.rotation, 0, kDecimals, true);
    skew_.SetDouble(fill_.skew, 0, kDecimals, true);
    (void)offsetType_.SetCurSel(static_cast<int>(fill_.offset_type));
    mirrorH_.SetCheck(fill_.mirror_h);
    mirrorV_.SetCheck(fill_.mirror_v);
    // Comes after the list selection is set, since it reads that selection to decide whether the
    // offset box shows.
    ShowOffsetBox();
}

void CQN_VeskMyPatternsDialog::ShowOffsetBox()
{
    (void)offset_.Show(offsetType_.GetCurSel() > 0);
}

// Handles the offset type, Preview and OK; other commands return false. Preview and OK both store
// the controls in `fill_` and apply it, but Preview redraws the canvas and leaves the dialog open.
bool CQN_VeskMyPatternsDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == OffsetType && info.code == CommandCode::SelectionChanged) {
        ShowOffsetBox();
        return true;
    }
    // The command counts as handled even when SaveControls fails; the selection and the canvas are
    // then left alone.
    if (id == Preview) {
        if (SaveControls()) {
            ApplyToSelection();
            if (host_.refreshCanvas)
                host_.refreshCanvas();
        }
        return true;
    }
    // OK is taken here only while the dialog runs modally, and only for a click or its accelerator
    // key.
    if (id == kIdOk && IsRunningModally() &&
        (info.code == CommandCode::Clicked || info.code == CommandCode::Accelerator)) {
        // When the controls cannot be saved, for instance because no pattern is chosen, the dialog
        // stays open.
        if (ApplyOk())
            EndModal(kIdOk);
        return true;
    }
    return false;
}

bool CQN_VeskMyPatternsDialog::ApplyOk()
{
    DebugTrace("GET DATA");
    if (!SaveControls())
        return false;
    DebugTrace("SET FILL");
    ApplyToSelection();
    return true;
}

bool CQN_VeskMyPatternsDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // A length left or confirmed in one of the measure boxes is shown again
    // in the box's own form; text that does not parse stays as typed.
    for (CQN_ControlEditBoxMeasure* box : {&originX_, &originY_, &width_, &height_}) {
        // The sender is matched by address, which tells which of the boxes it is without using its
        // id.
        if (sender != box)
            continue;
        double value = 0;
        if (ReadNumber(*box, value))
            box->SetDouble(value, 0, kDecimals, true);
        // Handled even if the text did not parse, in which case the box was not rewritten.
        return true;
    }
    return false;
}

// Builds a fresh entry from the remembered path and kind, so the choice does not depend on the
// views still holding the entry that was clicked. Null when nothing was chosen, or when the file's
// path or metadata cannot be read now.
EntryPtr CQN_VeskMyPatternsDialog::FindChosen() const
{
    if (chosenPath_.IsEmpty())
        return nullptr;
    EntryPtr entry = NewEntryOfKind(chosenKind_);
    if (entry == nullptr || !entry->SetPath(chosenPath_, EntryPathFlags::All))
        return nullptr;
    if (!entry->ReadFileMetadata())
        return nullptr;
    return entry;
}

// Reads the controls into a copy of `fill_` and takes it over only when the picture was stored
// too, so after a false answer `fill_` is unchanged. A box whose text does not parse keeps the
// value the fill had, rather than stopping the save.
bool CQN_VeskMyPatternsDialog::SaveControls()
{
    EntryPtr chosen = FindChosen();
    if (chosen == nullptr || host_.content == nullptr)
        return false;
    PatternFill next(fill_);
    double value = 0;
    if (ReadNumber(originX_, value))
        next.origin_x = value / factor_;
    if (ReadNumber(originY_, value))
        next.origin_y = value / factor_;
    // A tile needs a size above zero: for 0 typed as the width the earlier width stays, whereas an
    // origin of 0 is accepted.
    if (ReadNumber(width_, value) && value > 0)
        next.width = value / factor_;
    if (ReadNumber(height_, value) && value > 0)
        next.height = value / factor_;
    if (ReadNumber(rotate_, value))
        next.rotation = value;
    if (ReadNumber(skew_, value))
        next.skew = value;
    const int type = offsetType_.GetCurSel();
    // The range check keeps -1, the answer for no selection, from being cast to PatternOffset.
    if (type >= 0 && type <= 2)
        next.offset_type = static_cast<PatternOffset>(type);
    // With type 0 the offset box is hidden, so its text is not read and the fill keeps its earlier
    // offset.
    if (type > 0 && ReadNumber(offset_, value))
        next.offset = value / factor_;
    next.mirror_h = mirrorH_.IsChecked();
    next.mirror_v = mirrorV_.IsChecked();
    // `next` still has the source of the current fill, so if the same pattern stays chosen this
    // returns at once and only the numbers change.
    if (!SetPatternSource(next, *chosen, *host_.content, host_.pictures))
        return false;
    fill_ = next;
    return true;
}

void CQN_VeskMyPatternsDialog::ApplyToSelection()
{
    if (selection_ == nullptr)
        return; // a picker leaves the objects alone
    // a group and every part of it take the fill, as the fill type reaches them
    const std::function<void(CQN_VeskObject&)> fill = [this, &fill](CQN_VeskObject& object) {
        (void)object.SetPatternFill(&fill_);
        for (const auto& child : object.Children())
            fill(*child);
    };
    // The pattern is set before the fill type switches to it. The type is set on the selected
    // objects themselves, while the pattern is passed down to their children one by one.
    for (CQN_VeskObject* object : selection_->Objects()) {
        fill(*object);
        object->SetFillType(FillType::Pattern);
    }
}

// Every choice ends here, from a click in either view, a loaded file or the fill shown at the
// start. Only the path and kind are kept, and FindChosen makes an entry from them again at Preview
// or OK. A null entry leaves the earlier choice in place.
void CQN_VeskMyPatternsDialog::ChoosePattern(const EntryPtr& entry)
{
    if (entry == nullptr)
        return;
    chosenPath_ = entry->path;
    chosenKind_ = entry->kind;
    ShowChosen(*entry);
}

// Shows the name and picture of the chosen entry without touching `fill_`. The title goes before
// the file name when there is one. If the picture cannot be read, the box turns white and the
// choice still stands.
void CQN_VeskMyPatternsDialog::ShowChosen(const CQN_VeskFileEntry& entry)
{
    (void)name_.SetText(entry.title.IsEmpty() ? entry.name : entry.title);
    (void)note_.SetText(CQN_WideString());
    std::optional<std::vector<std::uint8_t>> bytes;
    // TakePngImage is called on a non-const entry, hence the const_cast. A package without a
    // content context gives no bytes and ends at the white box.
    if (entry.kind == EntryKind::PatternPackage && host_.content != nullptr)
        bytes = const_cast<CQN_VeskFileEntryVesk&>(static_cast<const CQN_VeskFileEntryVesk&>(entry))
                    .TakePngImage(*host_.content);
    CQN_Image shown;
    bool ready = false;
    if (bytes) {
        CQN_ImagePng png;
        ready = DecodePngFromMemory(png, bytes->data(), bytes->size());
        if (ready)
            shown = png;
    } else if (entry.kind == EntryKind::RasterPattern) {
        // Lives in this block because `pictures` may point to it during the load.
        MediaImportManager standard;
        const MediaImportManager* pictures = host_.pictures;
        if (pictures == nullptr) {
            RegisterStandardImporters(standard);
            pictures = &standard;
        }
        ready = LoadPictureFile(*pictures, entry.path.GetPathUtf8(), shown, 32);
    }
    if (ready)
        (void)picture_.SetImage(shown, 2);
    else
        (void)picture_.FillWithColor(CQN_Color::FromRgb(1, 1, 1));
}

bool CQN_VeskMyPatternsDialog::SelectView(int index)
{
    // Also catches the -1 that OnInitDialog's `views_.size() - 1` gives when no view was added.
    if (index < 0 || index >= static_cast<int>(views_.size()))
        return false;
    return tabs_.SelectTab(index);
}

int CQN_VeskMyPatternsDialog::GetCurrentViewIndex() const
{
    return tabs_.GetCurSel();
}

// Runs the import dialog for the folder the library view names as its import target. False without
// a library view or such a folder; otherwise the answer is that of RunImportDialog.
bool CQN_VeskMyPatternsDialog::ImportPatterns()
{
    if (myPatterns_ == nullptr || host_.patterns == nullptr)
        return false;
    const CQN_VeskFileEntry* folder = myPatterns_->GetImportFolder();
    if (folder == nullptr)
        return false;
    // The user name callback is optional; without it the dialog gets an empty name.
    CQN_VeskImportPatternsDialog dialog(*host_.patterns, folder->path,
                                        host_.userName ? host_.userName() : CQN_WideString());
    return myPatterns_->RunImportDialog(dialog, *folder, CQN_VeskImportPatternsDialog::kTemplate,
                                        CQN_VeskImportPatternsDialog::kDialogId);
}

// Ties each template number to the function that builds its layout. The import dialog's template
// is registered here as well, because ImportPatterns opens it by that number.
void RegisterPatternFillTemplates()
{
    GetDialogTemplates().Register(CQN_VeskMyPatternsDialog::kTemplate, &CQN_VeskMyPatternsDialog::Template);
    GetDialogTemplates().Register(CQN_VeskMyPatternsView_Image::kTemplate,
                                  &CQN_VeskMyPatternsView_Image::Template);
    GetDialogTemplates().Register(CQN_VeskImportPatternsDialog::kTemplate,
                                  &CQN_VeskImportPatternsDialog::Template);
}
