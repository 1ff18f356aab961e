/*
 * Builds a monogram from a frame and a text template that the user picks and adjusts in two tabbed
 * panes. Both panes write into the dialog's one settings record, which GeneratePreview and
 * ApplyMonogram hand to a builder, for the preview or for the document. The record keeps frame
 * sizes in inches and percentages as factors; conversion happens at the boxes. A typed value goes
 * through OnControlNotify into the record and on to GeneratePreview, whereas a new template, font
 * or colour goes through UpdatePreview, which first reads the boxes of both panes. The panes have
 * to be created and loaded before ShowValues fills them.
 */
#include "fxdialogs/monogram/MonogramDialog.h"

#include "generators/monogram/MonogramLibraries.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"

#include <algorithm>
#include <cmath>

// Static, so both choices outlast the dialog and are found again when it is next opened. Frame and
// text keep separate flags.
bool MonogramKeepRatio::frame = false;
bool MonogramKeepRatio::text = false;

namespace {

// Slider positions are tenths of the thumbnail zoom: 4 to 9 means 0.4 to 0.9, and the start
// position 5 means 0.5.
constexpr int kSliderMin = 4, kSliderMax = 9, kSliderStart = 5;

// Infinity and NaN count as no number. On false, value may already hold such a number, so callers
// must leave it unused and keep what they had.
bool ReadNumber(const CQN_ControlEditBox& box, double& value)
{
    return box.TryGetDouble(value) && std::isfinite(value);
}

MeasureUnit UnitOf(int documentUnit)
{
    switch (documentUnit) {
    case 1: return MeasureUnit::Mm;
    case 2: return MeasureUnit::Cm;
    default: return MeasureUnit::Inch;
    }
}

/// The child of a folder titled exactly so, or null.
CQN_VeskFileEntry* ChildTitled(const CQN_VeskFileEntry* folder, const char16_t* title)
{
    // Null is accepted so that callers can pass a default folder without checking it first. Among
    // children with the same title the first one wins.
    if (folder == nullptr)
        return nullptr;
    for (const auto& child : folder->Children())
        if (child->title == CQN_WideString(title))
            return child.get();
    return nullptr;
}

} // namespace

// Gives the document units in one inch: a frame 2 inches wide shows as 50.8 with the factor 25.4.
// A unit without a case keeps the factor already in use, so the result never becomes zero through
// an unknown unit.
double MonogramUnitFactor(int documentUnit, double current)
{
    switch (documentUnit) {
    case 0: return 1.0;
    case 1: return 25.4;
    case 2: return 2.54;
    default: return current;
    }
}

// --- both panes --------------------------------------------------------------------------------

void CQN_VeskMonogramPane::BindThumbnails(int thumbs, int bar, int slider)
{
    Bind(thumbs_, thumbs);
    Bind(bar_, bar);
    Bind(zoom_, slider);
    // Kept because the shared OnHScroll has to recognise the slider, whose id comes from the
    // pane's own template.
    sliderId_ = slider;
    thumbs_.SetScrollBar(&bar_);
}

// Needs the controls bound by BindThumbnails. The zoom is set here directly as well, so the
// thumbnails match the slider's start position without waiting for it to be moved.
void CQN_VeskMonogramPane::InitThumbnails()
{
    zoom_.SetRange(kSliderMin, kSliderMax);
    zoom_.SetPos(kSliderStart);
    thumbs_.SetZoom(kSliderStart / 10.0);
    thumbs_.Relayout();
}

void CQN_VeskMonogramPane::OnZoomChanged()
{
    thumbs_.SetZoom(zoom_.GetPos() / 10.0);
    thumbs_.Relayout();
}

// The reported position is not used; OnZoomChanged asks the slider itself, so a scroll and a
// command from the slider give the same zoom. False tells the caller that the message came from
// another item.
bool CQN_VeskMonogramPane::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != sliderId_)
        return false;
    OnZoomChanged();
    return true;
}

// Brings the folder's content up to date before the thumbnails show it. Favourites are loaded
// through the library as a whole, the two kinds of bundle and the built-in library are shown as
// they stand, and other entries are refilled. Null skips all this and leaves the thumbnails
// without a folder.
void CQN_VeskMonogramPane::ShowFolder(CQN_VeskFileEntry* entry)
{
    shown_ = entry;
    if (entry != nullptr) {
        const bool bundle = entry->folderKind == FolderKind::MonogramFrameBundle ||
                            entry->folderKind == FolderKind::MonogramTextBundle ||
                            entry->folderKind == FolderKind::BuiltInLibrary;
        if (entry->IsFolder() && entry->folderKind == FolderKind::Favourites)
            Library().LoadFavorites();
        else if (!bundle)
            Library().RefillFolder(*entry);
    }
    thumbs_.SetFolder(entry);
}

// --- frame pane --------------------------------------------------------------------------------

Layout CQN_VeskMonogramPane_Frame::Template()
{
    return Window("Frame",
                  Column({
                      Form({{"Frame:", DropDown(FrameList).Chars(18)}}),
                      Row({Canvas(Thumbs, "monogram-thumbnails").MinSize(300, 160).Name("Frames").Grow(1),
                           ScrollBar(ThumbBar).Vertical()})
                          .Grow(1),
                      Slider(Zoom).Name("Thumbnail size"),
                      Row({Form({{"W:", Measure(WidthBox).Chars(8)}, {"H:", Measure(HeightBox).Chars(8)}}),
                           Form({{"Thickness:", Measure(Thickness).Chars(8)}, {"Color:", ColorButton(ColorBox)}})}),
                      CheckBox(KeepRatio, "Keep ratio"),
                  }))
        .Resizable();
}

CQN_VeskMyLibraryManager_Monogram& CQN_VeskMonogramPane_Frame::Library() const
{
    return dialog_.FrameLibrary();
}

bool CQN_VeskMonogramPane_Frame::AttachControls()
{
    BindThumbnails(Thumbs, ThumbBar, Zoom);
    Bind(frames_, FrameList);
    Bind(width_, WidthBox);
    Bind(height_, HeightBox);
    Bind(keepRatio_, KeepRatio);
    Bind(thickness_, Thickness);
    Bind(color_, ColorBox);
    // The handler reads the entry's kind unchecked, so it expects a real entry. Entries of other
    // kinds, such as a folder, leave the current frame selected.
    thumbs_.chosen = [this](CQN_VeskFileEntry* entry) {
        if (entry->kind == EntryKind::MonogramFrame)
            SelectFrame(entry);
    };
    return true;
}

bool CQN_VeskMonogramPane_Frame::LoadControls()
{
    InitThumbnails();
    frames_.ResetContent();
    // "None" takes entry 0, so the library's child i stands at entry i + 1. ShowValues and
    // LoadSelectedFolder both count on this shift.
    frames_.AddString(CQN_WideString("None"));
    if (const CQN_VeskFileEntryFolder* library = dialog_.FrameLibrary().GetLibraryFolder())
        for (const auto& child : library->Children())
            frames_.AddString(child->title);
    frames_.SetCurSel(0);
    for (CQN_ControlEditBoxMeasure* box : {&width_, &height_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->precision = 2;
        box->AddSpinArrows(0.1, 99999, 1);
    }
    thickness_.SetUnit(MeasureUnit::Percent, false);
    thickness_.SetInputMode(EditInputMode::UnsignedDecimal);
    thickness_.precision = 2;
    thickness_.AddSpinArrows(0.1, 1000, 5);
    // A step of the arrows takes the same path as typed text: both pass the code 0, so the value
    // is used at once.
    for (CQN_ControlEditBoxMeasure* box : {&width_, &height_, &thickness_})
        box->valueEvent.Connect([this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(0, stepped); });
    return true;
}

// The factor and the unit of the boxes belong together: the numbers in the boxes are divided by
// unitFactor_ to get inches, so changing one without the other would misread every size.
void CQN_VeskMonogramPane_Frame::SetUnits(int documentUnit)
{
    unitFactor_ = MonogramUnitFactor(documentUnit, unitFactor_);
    width_.SetUnit(UnitOf(documentUnit), true);
    height_.SetUnit(UnitOf(documentUnit), true);
}

void CQN_VeskMonogramPane_Frame::ShowValues()
{
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    // The reference sizes give the proportions for Keep ratio. They start from the stored size and
    // are replaced when a selected frame has a usable size of its own.
    referenceWidth_ = s.frameWidth;
    referenceHeight_ = s.frameHeight;
    // The units come first, because the next lines multiply by the factor set here. The boxes in
    // turn are filled before a frame is selected, since that ends in UpdatePreview, which reads
    // them back into the record.
    SetUnits(dialog_.Host().GetDocumentUnits());
    width_.SetDouble(s.frameWidth * unitFactor_, 0, 2, true);
    height_.SetDouble(s.frameHeight * unitFactor_, 0, 2, true);
    thickness_.SetDouble(s.thickness * 100, 0, 2, true);
    color_.SetColor(s.frameColor, true);
    keepRatio_.SetCheck(MonogramKeepRatio::frame);

    CQN_VeskFileEntry* square = nullptr;
    // "None" stays selected when there is no default folder or when it is not among the library's
    // children.
    frames_.SetCurSel(0);
    const CQN_VeskFileEntryFolder* library = dialog_.FrameLibrary().GetLibraryFolder();
    if (CQN_VeskFileEntryFolder* bundle = dialog_.FrameLibrary().GetDefaultFolder(); bundle != nullptr && library) {
        const auto& children = library->Children();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == bundle) {
                // The shift makes room for "None": the child at index 2 is entry 3 of the list.
                frames_.SetCurSel(static_cast<int>(i) + 1);
                square = ChildTitled(bundle, u"Square");
            }
    }
    // Loading a folder picks no frame by itself, except that "None" clears it. The default frame
    // is therefore selected in a separate step, and only if the folder has a child titled
    // "Square".
    LoadSelectedFolder();
    if (square != nullptr)
        SelectFrame(square);
    thumbs_.Relayout();
}

// Reads the boxes into the record. Text that is no number is skipped and the stored value stays,
// but a width or height of zero or less returns false, which keeps UpdatePreview from building.
// The width is stored before the height is looked at, so a refused height does not take back a new
// width.
bool CQN_VeskMonogramPane_Frame::ReadValues()
{
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    double value = 0;
    if (ReadNumber(width_, value)) {
        if (value / unitFactor_ <= 0)
            return false;
        // With millimetres, 50.8 in the box divided by 25.4 stores 2 inches.
        s.frameWidth = value / unitFactor_;
    }
    if (ReadNumber(height_, value)) {
        if (value / unitFactor_ <= 0)
            return false;
        s.frameHeight = value / unitFactor_;
    }
    if (ReadNumber(thickness_, value)) {
        const double clamped = std::clamp(value, 0.1, 1000.0);
        if (clamped != value)
            thickness_.SetDouble(clamped, 0, 2, true);
        // The box holds percent and the record a factor: 150 is stored as 1.5.
        s.thickness = clamped / 100;
    }
    return true;
}

bool CQN_VeskMonogramPane_Frame::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    // The flag alone changes no size and builds no preview; it counts from the next edit of the
    // width or height.
    case KeepRatio: MonogramKeepRatio::frame = keepRatio_.IsChecked(); return true;
    case Zoom: OnZoomChanged(); return true;
    case FrameList:
        if (info.code == CommandCode::SelectionChanged)
            LoadSelectedFolder();
        return true;
    case ColorBox:
        dialog_.Settings().frameColor = color_.GetColor();
        dialog_.UpdatePreview();
        return true;
    case WidthBox:
    case HeightBox:
    case Thickness:
        if (info.code == CommandCode::TextChanged)
            return OnControlNotify(0, info.sender);
        return false;
    default: return false;
    }
}

// Takes one box into the record and rebuilds the preview from it. The result tells whether the
// sender was one of this pane's three number boxes, not whether its value was accepted.
bool CQN_VeskMonogramPane_Frame::OnControlNotify(int code, CQN_Control* sender)
{
    // A value counts as it is typed, so Enter and OK take it; the box itself
    // is corrected only once the typing ends.
    const bool typing = code != kNotifyFocusLost;
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    double value = 0;
    if (sender == &width_ || sender == &height_) {
        const bool isWidth = sender == &width_;
        auto& box = isWidth ? width_ : height_;
        auto& other = isWidth ? height_ : width_;
        double& size = isWidth ? s.frameWidth : s.frameHeight;
        double& otherSize = isWidth ? s.frameHeight : s.frameWidth;
        // Half-typed text, such as an emptied box, is no error: the message counts as handled and
        // the last good size stays in use.
        if (!ReadNumber(box, value))
            return true;
        const double inches = value / unitFactor_;
        // A zero is left standing while the user types, because it may be the start of 0.5. Once
        // the focus leaves, the box goes back to the stored size.
        if (inches <= 0) {
            if (!typing)
                box.SetDouble(size * unitFactor_, 0, 2, true);
            return true;
        }
        // Leaving a box whose value was taken as it was typed builds nothing new.
        if (!typing && inches == size)
            return true;
        size = inches;
        if (MonogramKeepRatio::frame) {
            // The other side follows the reference proportions. With a reference of 4 by 2, a
            // typed width of 6 gives a height of 6 * 2 / 4 = 3.
            const double linked = isWidth ? inches * referenceHeight_ / referenceWidth_
                                          : inches * referenceWidth_ / referenceHeight_;
            // A reference side of zero would make the quotient infinite or NaN. The other side
            // then keeps its size, and its box is just written again.
            if (linked > 0 && std::isfinite(linked))
                otherSize = linked;
            other.SetDouble(otherSize * unitFactor_, 0, 2, true);
        }
        // Without a frame the typed sizes become the new proportions, so Keep ratio, when switched
        // on later, continues from what is shown. With a frame the reference stays as it was.
        if (s.frameEntry == nullptr) {
            referenceWidth_ = s.frameWidth;
            referenceHeight_ = s.frameHeight;
        }
        dialog_.GeneratePreview();
        return true;
    }
    if (sender == &thickness_) {
        if (!ReadNumber(thickness_, value))
            return true;
        const double clamped = std::clamp(value, 0.1, 200.0);
        // While typing, only the record takes the limited number and the box keeps its text;
        // rewriting a leading 0 at once would make it impossible to go on to 0.5.
        if (clamped != value && !typing)
            thickness_.SetDouble(clamped, 0, 2, true);
        if (!typing && clamped / 100 == s.thickness)
            return true;
        s.thickness = clamped / 100;
        // UpdatePreview would be wrong here: it runs ReadValues, which rewrites an out-of-range
        // number in this box while it is still being typed.
        dialog_.GeneratePreview();
        return true;
    }
    return false;
}

void CQN_VeskMonogramPane_Frame::LoadSelectedFolder()
{
    const int index = frames_.GetCurSel();
    if (index > 0) {
        const CQN_VeskFileEntryFolder* library = dialog_.FrameLibrary().GetLibraryFolder();
        const auto count = library != nullptr ? library->Children().size() : 0;
        // Undoes the shift made by "None": entry 3 shows the child at index 2. An entry beyond the
        // library's children, or a missing library, shows no folder.
        ShowFolder(static_cast<std::size_t>(index - 1) < count ? library->Children()[index - 1].get() : nullptr);
        return;
    }
    // "None" empties the thumbnails and also clears the selected frame, which rebuilds the preview
    // without one. Choosing a folder above only changes what is on offer.
    ShowFolder(nullptr);
    SelectFrame(nullptr);
}

void CQN_VeskMonogramPane_Frame::SelectFrame(CQN_VeskFileEntry* entry)
{
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    // A null entry, or one of another type, becomes null here and means that no frame is used.
    s.frameEntry = dynamic_cast<CQN_VeskFileEntryVeskMonogramFrame*>(entry);
    if (s.frameEntry != nullptr)
        if (CQN_VeskObject* design = s.frameEntry->GetDesign(&dialog_.Content())) {
            double w = 0, h = 0;
            design->GetSize(w, h);
            // Both sides have to be positive, since the reference sizes serve as divisors for Keep
            // ratio. Otherwise the boxes and the reference keep their former sizes.
            if (w > 0 && h > 0) {
                referenceWidth_ = w;
                referenceHeight_ = h;
                // Picking a frame resets the size to that of its design. Only the boxes are
                // written; the UpdatePreview below carries the numbers into the record. A design 3
                // inches wide shows as 76.2 in millimetres and is read back as 3.
                width_.SetDouble(w * unitFactor_, 0, 2, true);
                height_.SetDouble(h * unitFactor_, 0, 2, true);
            }
        }
    dialog_.UpdatePreview();
}

// --- text pane ---------------------------------------------------------------------------------

Layout CQN_VeskMonogramPane_Text::Template()
{
    return Window("Text",
                  Column({
                      Row({Canvas(Thumbs, "monogram-thumbnails").MinSize(300, 120).Name("Text templates").Grow(1),
                           ScrollBar(ThumbBar).Vertical()})
                          .Grow(1),
                      Slider(Zoom).Name("Thumbnail size"),
                      Row({Label(InitialsLabel, "Initials:"), Edit(Letter1).Chars(2).Name("Letter 1"),
                           Edit(Letter2).Chars(2).Name("Letter 2"), Edit(Letter3).Chars(2).Name("Letter 3"),
                           Edit(Letter4).Chars(2).Name("Letter 4"), Stretch()}),
                      Row({Label(NameLabel, "Name:"), Edit(NameBox).Chars(18).Grow(1)}),
                      Form({{"Font:", DropDown(FontList).Chars(22)}}),
                      Row({Form({{"Text W:", Measure(TextWidth).Chars(8)},
                                 {"H:", Measure(TextHeight).Chars(8)},
                                 {"Color:", ColorButton(ColorBox)}}),
                           Form({{"Tracking:", Measure(Tracking).Chars(8)},
                                 {"Letter W:", Measure(LetterWidth).Chars(8)},
                                 {"H:", Measure(LetterHeight).Chars(8)}})}),
                      Row({CheckBox(KeepRatio, "Keep ratio"), Stretch(), Label(CenterLabel, "Center Scale:").Hidden(),
                           Measure(CenterScale).Chars(8).Hidden()}),
                  }))
        .Resizable();
}

CQN_VeskMonogramPane_Text::~CQN_VeskMonogramPane_Text()
{
    // Counterpart of InitFontListRenderer in LoadControls.
    FreeFontListRenderer(renderer_);
}

CQN_VeskMyLibraryManager_Monogram& CQN_VeskMonogramPane_Text::Library() const
{
    return dialog_.TextLibrary();
}

bool CQN_VeskMonogramPane_Text::AttachControls()
{
    BindThumbnails(Thumbs, ThumbBar, Zoom);
    Bind(textWidth_, TextWidth);
    Bind(textHeight_, TextHeight);
    Bind(keepRatio_, KeepRatio);
    Bind(initialsLabel_, InitialsLabel);
    Bind(letter1_, Letter1);
    Bind(letter2_, Letter2);
    Bind(letter3_, Letter3);
    Bind(letter4_, Letter4);
    Bind(nameLabel_, NameLabel);
    Bind(name_, NameBox);
    Bind(font_, FontList);
    Bind(tracking_, Tracking);
    Bind(letterWidth_, LetterWidth);
    Bind(letterHeight_, LetterHeight);
    Bind(centerLabel_, CenterLabel);
    Bind(centerScale_, CenterScale);
    Bind(color_, ColorBox);
    // The closed box sets the sample right after the name.
    font_.SetRowPainter(
        [this](CQN_DrawingContext& context, int index, const CQN_IntRect& rect, bool selected) {
            PaintFontRow(context, index, rect, selected ? FontItemSelected : 0u);
        },
        20,
        [this](CQN_DrawingContext& context, int index, const CQN_IntRect& rect, bool selected) {
            PaintFontRow(context, index, rect, FontItemComboEdit | (selected ? FontItemSelected : 0u));
        });
    thumbs_.chosen = [this](CQN_VeskFileEntry* entry) {
        if (entry->kind == EntryKind::MonogramText)
            SelectText(entry);
    };
    return true;
}

bool CQN_VeskMonogramPane_Text::LoadControls()
{
    InitThumbnails();
    // This pane has no list of folders, so the first child of the library is the one shown. An
    // empty library shows none.
    if (CQN_VeskFileEntryFolder* library = dialog_.TextLibrary().GetLibraryFolder();
        library != nullptr && !library->Children().empty())
        ShowFolder(library->Children().front().get());
    // The renderer has to be initialised before FillFontList builds its items in it.
    InitFontListRenderer(renderer_);
    FillFontList();
    for (CQN_ControlEditBoxMeasure* box :
         {&tracking_, &letterWidth_, &letterHeight_, &centerScale_, &textWidth_, &textHeight_}) {
        box->SetUnit(MeasureUnit::Percent, false);
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->precision = 2;
        box->AddSpinArrows(-99999, 99999, 5);
        box->valueEvent.Connect([this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(0, stepped); });
    }
    // Hidden, but not out of use: ShowValues still fills the box and ReadValues still reads it.
    centerLabel_.Show(false);
    centerScale_.Show(false);
    return true;
}

void CQN_VeskMonogramPane_Text::ShowValues()
{
    const CQN_VeskMonogramSettings& s = dialog_.Settings();
    unitFactor_ = MonogramUnitFactor(dialog_.Host().GetDocumentUnits(), unitFactor_);
    color_.SetColor(s.textColor, true);
    // Each box shows one UTF-16 unit of the record; reading takes the first unit back.
    for (int k = 0; k < 4; ++k)
        letters_[k]->SetText(CQN_WideString(std::u16string(1, s.letters[static_cast<std::size_t>(k)])), true);
    name_.SetText(s.name, true);
    const std::pair<CQN_ControlEditBoxMeasure*, double> percents[] = {
        {&tracking_, s.tracking},        {&letterWidth_, s.letterWidth}, {&letterHeight_, s.letterHeight},
        {&centerScale_, s.centerScale}, {&textWidth_, s.textWidth},     {&textHeight_, s.textHeight}};
    // Factors are shown as percent, so 0.8 appears as 80.
    for (const auto& [box, factor] : percents)
        box->SetDouble(factor * 100, 0, 2, true);
    keepRatio_.SetCheck(MonogramKeepRatio::text);
    // Comes last because SelectText ends in UpdatePreview, which reads the boxes back; they must
    // hold the record's values by then. If the default folder has no entry titled "HG3", null is
    // passed and no text template is selected.
    SelectText(ChildTitled(dialog_.TextLibrary().GetDefaultFolder(), u"HG3"));
}

// Limits the number to 0.1..200 percent and stores it as a factor: 250 becomes 200 and is stored
// as 2. With correct set, the box is rewritten to the limited number too. Text that is no number
// returns false and leaves the factor untouched.
bool CQN_VeskMonogramPane_Text::ReadPercent(CQN_ControlEditBoxMeasure& box, double& factor, bool correct)
{
    double value = 0;
    if (!ReadNumber(box, value))
        return false;
    const double clamped = std::clamp(value, 0.1, 200.0);
    if (clamped != value && correct)
        box.SetDouble(clamped, 0, 2, true);
    factor = clamped / 100;
    return true;
}

bool CQN_VeskMonogramPane_Text::ReadValues()
{
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    // Only the letters that the current template uses are read, so the others survive a switch to
    // a template with fewer letters. The test against 4 keeps a larger count inside the array, and
    // an emptied box keeps its former letter.
    for (int k = 0; k < letterCount_ && k < 4; ++k)
        if (const CQN_WideString text = letters_[k]->GetFullText(); !text.IsEmpty())
            s.letters[static_cast<std::size_t>(k)] = text[0];
    if (letterCount_ == 0)
        if (const CQN_WideString text = name_.GetFullText(); !text.IsEmpty())
            s.name = text;
    ReadPercent(tracking_, s.tracking);
    ReadPercent(letterWidth_, s.letterWidth);
    ReadPercent(letterHeight_, s.letterHeight);
    ReadPercent(centerScale_, s.centerScale);
    // The row number of the list is also the index into fonts_; no selection leaves the stored
    // font alone.
    const int index = font_.GetCurSel();
    if (index >= 0 && index < static_cast<int>(fonts_.size()))
        s.font = fonts_[static_cast<std::size_t>(index)];
    // This pane refuses nothing, because unusable input keeps the stored value; only the frame
    // pane can stop a preview.
    return true;
}

bool CQN_VeskMonogramPane_Text::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case KeepRatio: MonogramKeepRatio::text = keepRatio_.IsChecked(); return true;
    case Zoom: OnZoomChanged(); return true;
    case FontList:
        if (info.code == CommandCode::SelectionChanged)
            OnFontChanged();
        return true;
    case ColorBox:
        dialog_.Settings().textColor = color_.GetColor();
        dialog_.UpdatePreview();
        return true;
    case Letter1:
    case Letter2:
    case Letter3:
    case Letter4:
    case NameBox:
    case TextWidth:
    case TextHeight:
    case Tracking:
    case LetterWidth:
    case LetterHeight:
    case CenterScale:
        // Values show as they are typed.
        if (info.code == CommandCode::TextChanged)
            return OnControlNotify(0, info.sender);
        return false;
    default: return false;
    }
}

bool CQN_VeskMonogramPane_Text::OnControlNotify(int code, CQN_Control* sender)
{
    if (sender == nullptr)
        return false;
    // A percentage is corrected in its box only once the typing ends.
    const bool typing = code != kNotifyFocusLost;
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    for (int k = 0; k < 4; ++k)
        if (sender == letters_[k]) {
            // While typing, any text builds a preview. When the focus leaves, only a letter that
            // differs from the stored one does, so tabbing through the boxes costs no rebuild.
            if (const CQN_WideString text = letters_[k]->GetFullText();
                !text.IsEmpty() && (typing || s.letters[static_cast<std::size_t>(k)] != text[0])) {
                s.letters[static_cast<std::size_t>(k)] = text[0];
                dialog_.GeneratePreview();
            }
            return true;
        }
    if (sender == &name_) {
        if (const CQN_WideString text = name_.GetFullText(); !text.IsEmpty() && (typing || !(s.name == text))) {
            s.name = text;
            dialog_.GeneratePreview();
        }
        return true;
    }
    if (sender == &textWidth_ || sender == &textHeight_) {
        const bool isWidth = sender == &textWidth_;
        auto& box = isWidth ? textWidth_ : textHeight_;
        auto& other = isWidth ? textHeight_ : textWidth_;
        double factor = 0;
        if (ReadPercent(box, factor, !typing) && (typing || factor != (isWidth ? s.textWidth : s.textHeight))) {
            (isWidth ? s.textWidth : s.textHeight) = factor;
            // Keep ratio gives both sides the same percentage, with no reference size as in the
            // frame pane: 120 for the width also sets the height to 120.
            if (MonogramKeepRatio::text) {
                (isWidth ? s.textHeight : s.textWidth) = factor;
                other.SetDouble(factor * 100, 0, 2, true);
            }
            dialog_.GeneratePreview();
        }
        return true;
    }
    const std::pair<CQN_ControlEditBoxMeasure*, double*> factors[] = {
        {&tracking_, &s.tracking}, {&letterWidth_, &s.letterWidth}, {&letterHeight_, &s.letterHeight},
        {&centerScale_, &s.centerScale}};
    for (const auto& [box, field] : factors)
        if (sender == box) {
            // ReadPercent writes straight into the record, so the old factor has to be kept for
            // the comparison at the end of typing.
            const double before = *field;
            if (ReadPercent(*box, *field, !typing) && (typing || *field != before))
                dialog_.GeneratePreview();
            return true;
        }
    return false;
}

void CQN_VeskMonogramPane_Text::SelectText(CQN_VeskFileEntry* entry)
{
    CQN_VeskMonogramSettings& s = dialog_.Settings();
    s.textEntry = dynamic_cast<CQN_VeskFileEntryVeskMonogramText*>(entry);
    // Zero stands for no letters, so a null entry or one of another type ends up with the name
    // box.
    letterCount_ = 0;
    if (s.textEntry != nullptr) {
        (void)s.textEntry->GetDesign(&dialog_.Content());
        letterCount_ = s.textEntry->GetLetterCount();
    }
    // One to four letters show that many letter boxes; other counts show the name box. A count of
    // 3 shows letters 1 to 3 and hides the fourth and the name.
    const bool initials = letterCount_ >= 1 && letterCount_ <= 4;
    initialsLabel_.Show(initials);
    for (int k = 0; k < 4; ++k)
        letters_[k]->Show(initials && k < letterCount_);
    nameLabel_.Show(!initials);
    name_.Show(!initials);
    // Must follow the new letter count, because ReadValues decides by it which letters, or the
    // name, to read.
    dialog_.UpdatePreview();
}

void CQN_VeskMonogramPane_Text::PaintFontRow(CQN_DrawingContext& context, int index, const CQN_IntRect& rect,
                                             unsigned flags)
{
    // An index outside the items, such as -1 for no selection, is passed on as a null item.
    const FontListItem* item = index >= 0 && index < static_cast<int>(renderer_.items.size())
                                   ? renderer_.items[static_cast<std::size_t>(index)].get()
                                   : nullptr;
    // Package fonts show their own pictures, read as the Text section reads them.
    DrawFontListItem(item, context, rect, flags, dialog_.Host().GetFontPackageReader());
}

void CQN_VeskMonogramPane_Text::FillFontList()
{
    // The list rows, fonts_ and the renderer's items are rebuilt together in one order, because
    // the row number serves as index into the other two. fonts_ only borrows the records, which
    // the host's font set owns.
    font_.ResetContent();
    fonts_.clear();
    if (const FontSet* set = dialog_.Host().GetFonts())
        for (const auto& record : set->Installed())
            fonts_.push_back(record.get());
    const std::vector<const FontRecord*> listed(fonts_.begin(), fonts_.end());
    BuildFontListRendererItems(renderer_, listed);
    for (const FontRecord* record : fonts_)
        font_.AddString(record->GetFaceName());
    const FontSet* set = dialog_.Host().GetFonts();
    SelectFont(set != nullptr ? set->GetDefaultFont() : nullptr);
}

// A null font, or one not in the list, falls back to the first entry. With no fonts at all, the
// stored font stays as it is. Unlike OnFontChanged, this builds no preview.
void CQN_VeskMonogramPane_Text::SelectFont(const FontRecord* font)
{
    int index = 0;
    if (font != nullptr) {
        const auto it = std::find(fonts_.begin(), fonts_.end(), font);
        index = it != fonts_.end() ? static_cast<int>(it - fonts_.begin()) : 0;
    }
    if (!fonts_.empty()) {
        font_.SetCurSel(index);
        dialog_.Settings().font = fonts_[static_cast<std::size_t>(index)];
    }
}

void CQN_VeskMonogramPane_Text::OnFontChanged()
{
    const int index = font_.GetCurSel();
    if (index < 0 || index >= static_cast<int>(fonts_.size()))
        return;
    dialog_.Settings().font = fonts_[static_cast<std::size_t>(index)];
    dialog_.UpdatePreview();
}

// --- dialog ------------------------------------------------------------------------------------

Layout CQN_VeskMonogramDialog::Template()
{
    return Window("Monogram",
                  Column({
                      // On a narrow screen the preview goes below the settings.
                      Row({Tabs(TabsItem, {}).MinSize(340, 380),
                           Canvas(Preview, "preview").MinSize(320, 320).Name("Monogram preview").Grow(1)})
                          .Grow(1)
                          .Wrap(),
                      Buttons({Button(UpdateButton, "Update Preview"), Button(kIdOk, "OK").Default(),
                               Button(kIdCancel, "Cancel")}),
                  }))
        .Resizable();
}

CQN_VeskMonogramDialog::CQN_VeskMonogramDialog(CQN_VeskPanelHost& host, CQN_VeskMyLibraryManager_MonogramFrame& frames,
                                               CQN_VeskMyLibraryManager_MonogramText& texts,
                                               const CQN_VeskContentContext& content)
    : host_(host), frames_(frames), texts_(texts), content_(content),
      framePane_(std::make_unique<CQN_VeskMonogramPane_Frame>(*this)),
      textPane_(std::make_unique<CQN_VeskMonogramPane_Text>(*this))
{
    settings_.loadContext = &content_;
}

CQN_VeskMonogramDialog::~CQN_VeskMonogramDialog()
{
    // The list only borrows the object owned by monogram_, so it is emptied before the members are
    // destroyed.
    shown_.clear();
}

bool CQN_VeskMonogramDialog::AttachControls()
{
    Bind(tabs_, TabsItem);
    Bind(preview_, Preview);
    return true;
}

bool CQN_VeskMonogramDialog::LoadControls()
{
    const auto add = [this](CQN_VeskMonogramPane& pane, int templateNumber, const char* caption) {
        return pane.CreateModeless(templateNumber, templateNumber) && tabs_.AddTab(pane, CQN_WideString(caption)) >= 0;
    };
    // Both results are taken before they are combined, so a failure of the frame tab does not keep
    // the text tab from being added.
    const bool frame = add(*framePane_, CQN_VeskMonogramPane_Frame::kTemplate, "Frame");
    const bool text = add(*textPane_, CQN_VeskMonogramPane_Text::kTemplate, "Text");
    framePane_->LoadControls();
    textPane_->LoadControls();
    tabs_.SelectTab(0);
    ShowValues();
    return frame && text;
}

void CQN_VeskMonogramDialog::ShowValues()
{
    // Selecting a frame here can already build a preview, before the text pane has shown its
    // values. The text pane's ReadValues copes with that by skipping empty texts and boxes without
    // a number.
    framePane_->ShowValues();
    textPane_->ShowValues();
}

bool CQN_VeskMonogramDialog::ReadValues()
{
    // If the frame pane refuses its size, the text pane is not read at all.
    return framePane_->ReadValues() && textPane_->ReadValues();
}

// A refused size leaves the last preview standing instead of clearing it.
void CQN_VeskMonogramDialog::UpdatePreview()
{
    if (ReadValues())
        GeneratePreview();
}

void CQN_VeskMonogramDialog::GeneratePreview()
{
    // The list and the preview let go of the old monogram before it is destroyed; resetting
    // monogram_ first would leave them pointing at a dead object.
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    monogram_.reset();
    settings_.loadContext = &content_;
    settings_.previewSizing = true;
    CQN_VeskMonogramBuilder builder;
    monogram_ = builder.Build(settings_);
    // When the builder returns nothing, the preview stays empty.
    if (monogram_ != nullptr) {
        shown_.push_back(monogram_.get());
        (void)preview_.SetObjects(&shown_, 2);
    }
}

// Builds afresh instead of handing over the preview's monogram, because that one was made with
// previewSizing set. The new group passes into the host's ownership. The result is true even when
// the builder returned nothing and no object was added.
bool CQN_VeskMonogramDialog::ApplyMonogram()
{
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    monogram_.reset();
    settings_.loadContext = &content_;
    settings_.previewSizing = false;
    CQN_VeskMonogramBuilder builder;
    if (std::unique_ptr<CQN_VeskObjectGroup> monogram = builder.Build(settings_))
        (void)host_.AddObject(std::move(monogram), 0);
    return true;
}

bool CQN_VeskMonogramDialog::SaveControls()
{
    // The values last accepted are used: OK reads no box again.
    return ApplyMonogram();
}

bool CQN_VeskMonogramDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != UpdateButton)
        return false;
    // Unlike OK, this button reads the boxes of both panes again before building.
    UpdatePreview();
    return true;
}
