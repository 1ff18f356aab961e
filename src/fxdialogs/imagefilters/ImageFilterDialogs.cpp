/*
 * Implements the Black & White, Brightness/Contrast, Grayscale and Halftone filter dialogs on a
 * common base dialog. In each, LoadControls installs the effect whose settings record the controls
 * edit, and UpdateControls shows that record. List choices arrive through OnCommand, typed numbers
 * through OnControlNotify and slider moves through OnHScroll; a preview is requested when a stored
 * value really changed. List positions are themselves the stored values, except for the matrix,
 * which is stored as its order. LoadControls must therefore run before anything that calls
 * Settings.
 */
#include "fxdialogs/imagefilters/ImageFilterDialogs.h"

#include "effects/ImageFx.h"

#include <algorithm>
#include <iterator>

namespace {

// An entry's position is looked up in kMatrixOrders, so both must keep the same order.
constexpr const char* kMatrixNames[] = {"2x2", "4x4", "8x8"};
constexpr const char* kPatternNames[] = {"Dot", "Bayer", "Corner", "45 Degree"};

// Empties the list before adding, so filling it a second time leaves no duplicates.
void Fill(CQN_ControlDropList& list, std::initializer_list<const char*> names)
{
    (void)list.ResetContent();
    for (const char* name : names)
        (void)list.AddString(CQN_WideString(name));
}

// The names are passed one by one, so a name added to either array above must be added here too.
void FillMatrixAndPattern(CQN_ControlDropList& matrix, CQN_ControlDropList& pattern)
{
    Fill(matrix, {kMatrixNames[0], kMatrixNames[1], kMatrixNames[2]});
    Fill(pattern, {kPatternNames[0], kPatternNames[1], kPatternNames[2], kPatternNames[3]});
}

/// The order of a matrix list entry, or 0 for no entry.
int MatrixOrderAt(int entry)
{
    // An entry outside the table, such as the negative one of a list without a choice, gives 0
    // instead of reading past the array.
    return entry >= 0 && entry < static_cast<int>(std::size(kMatrixOrders)) ? kMatrixOrders[entry] : 0;
}

/// Stores a list's new choice; true when it differs.
bool Store(int& field, int value)
{
    // A negative value stands for no choice and never overwrites the setting; 0 is a valid first
    // entry and is stored.
    if (value < 0 || field == value)
        return false;
    field = value;
    return true;
}

bool IsSelectionChange(const CQN_CommandInfo& info) { return info.code == CommandCode::SelectionChanged; }

Layout Labelled(int labelId, const char* label, Layout field)
{
    // A caption with an id can be bound and greyed out together with its field; callers pass -1
    // for one that stays as it is.
    Layout caption = labelId > 0 ? Label(labelId, label) : Label(label);
    return Row({std::move(caption).Chars(9), std::move(field).Grow(1)});
}

} // namespace

// The reverse of MatrixOrderAt: finds the list entry of a stored order, or -1 when the table does
// not hold it.
int MatrixOrderEntry(int order)
{
    for (int i = 0; i < static_cast<int>(std::size(kMatrixOrders)); ++i)
        if (kMatrixOrders[i] == order)
            return i;
    return -1;
}

// --- the value box -----------------------------------------------------------

CQN_VeskImageFxValueBox::CQN_VeskImageFxValueBox(int boxId, int sliderId, int minimum, int maximum, bool signedValues)
    : boxId_(boxId), sliderId_(sliderId), minimum_(minimum), maximum_(maximum), signed_(signedValues)
{
}

// The spin handler keeps a reference to the dialog, so the dialog must outlive the connection. It
// sends the box itself as sender, which lets the dialog's OnControlNotify tell which value was
// stepped.
void CQN_VeskImageFxValueBox::Bind(CQN_Dialog& dialog)
{
    (void)dialog.Bind(box_, boxId_);
    (void)dialog.Bind(slider_, sliderId_);
    // A step of the spin arrows is a change like a typed one.
    box_.valueEvent.Connect(
        [&dialog](CQN_ControlEditBox* changed) { (void)dialog.OnControlNotify(0, changed); });
}

// Gives box and slider the same limits. The dialogs call it after Bind and before the first Show.
void CQN_VeskImageFxValueBox::Load()
{
    box_.SetInputMode(signed_ ? EditInputMode::SignedInteger : EditInputMode::UnsignedInteger);
    box_.AddSpinArrows(minimum_, maximum_, 1);
    (void)slider_.SetRange(minimum_, maximum_);
}

void CQN_VeskImageFxValueBox::Show(int value)
{
    // A value shown from outside ends the edit under way; the next typing takes this value as its
    // starting point.
    editStart_.reset();
    (void)box_.SetInt(value, true);
    (void)slider_.SetPos(value);
}

// Takes the number in the box after a change and answers whether the stored value moved. With
// limits 0 to 255 and a value of 100, typing 300 stores 3, then 30, and at 300 returns to 100.
// With limits 2 to 255 and a value of 64, typing 16 keeps 64 at the "1", which is below the
// minimum, and then stores 16.
bool CQN_VeskImageFxValueBox::OnTyped(int& value, bool ending)
{
    // Every number in range on the way is stored, so the preview follows the
    // typing; the start is kept for a number that ends out of range.
    if (!editStart_)
        editStart_ = value;
    bool changed = false;
    int typed = 0;
    if (!box_.TryGetInt(typed)) {
        // an empty box, or a sign alone, stores nothing
    } else if (typed < minimum_ || typed > maximum_) {
        // The value goes back to where the edit began. Signed boxes show it
        // again, box and slider; the others leave the typing as it stands and
        // move the slider to the end of its range nearest the number.
        const int start = *editStart_;
        // Compared before the value is overwritten, so going back from a stored 30 to 100 counts
        // as a change and is previewed.
        changed = value != start;
        value = start;
        if (signed_)
            (void)box_.SetInt(start, true);
        (void)slider_.SetPos(signed_ ? start : std::clamp(typed, minimum_, maximum_));
    } else {
        (void)slider_.SetPos(typed);
        // When editing ends on a number already stored, this is false and no second preview
        // follows.
        changed = typed != value;
        value = typed;
    }
    // Comes last because the out-of-range branch still reads the start when the edit ends.
    if (ending)
        editStart_.reset();
    return changed;
}

bool CQN_VeskImageFxValueBox::OnSlid(int position, int& value)
{
    // Moving the slider ends a typed edit, so a later number out of range returns to the slider's
    // value and not to an older one.
    editStart_.reset();
    (void)box_.SetInt(position, true);
    // The box is rewritten even so, which replaces a number out of range left standing in it.
    if (position == value)
        return false;
    value = position;
    return true;
}

// --- Black & White -----------------------------------------------------------

CQN_VeskImageFxDialog_BlackWhite::CQN_VeskImageFxDialog_BlackWhite(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : CQN_VeskImageFxDialog(host, selection, FilterKind::BlackWhite),
      threshold_(static_cast<int>(Item::Threshold), static_cast<int>(Item::ThresholdSlider), 0, 255, false)
{
}

Layout CQN_VeskImageFxDialog_BlackWhite::Template()
{
    return Frame("Black & White", Column({
        Form({{"Threshold:", Edit(Item::Threshold).Chars(5)}}),
        Slider(Item::ThresholdSlider).Name("Threshold"),
    }));
}

// The cast is unchecked: it holds because LoadControls installs this effect type, and nothing may
// call Settings earlier. The reference leads into the effect itself, so a write takes part in the
// next preview.
CQN_VeskImageFxBlackWhiteSettings& CQN_VeskImageFxDialog_BlackWhite::Settings() const
{
    return static_cast<CQN_VeskImageFxBlackWhite*>(GetEffect())->settings;
}

bool CQN_VeskImageFxDialog_BlackWhite::AttachControls()
{
    CQN_VeskImageFxDialog::AttachControls();
    threshold_.Bind(*this);
    return true;
}

// Installs a new effect, so editing starts from that effect's own defaults.
bool CQN_VeskImageFxDialog_BlackWhite::LoadControls()
{
    CQN_VeskImageFxDialog::LoadControls();
    SetEffect(std::make_unique<CQN_VeskImageFxBlackWhite>());
    threshold_.Load();
    return true;
}

// Brings the box and slider in line with the record and then asks for a preview, so the picture
// matches what is shown.
void CQN_VeskImageFxDialog_BlackWhite::UpdateControls()
{
    CQN_VeskImageFxDialog::UpdateControls();
    threshold_.Show(Settings().threshold);
    PreviewIfAuto();
}

// The dialog has no command of its own; its one value arrives through the two handlers below.
bool CQN_VeskImageFxDialog_BlackWhite::OnCommand(int id, const CQN_CommandInfo& info)
{
    return CQN_VeskImageFxDialog::OnCommand(id, info);
}

// Boxes act on every change as typed, and once more when editing ends.
bool CQN_VeskImageFxDialog_BlackWhite::OnControlNotify(int code, CQN_Control* sender)
{
    if (!threshold_.IsBox(sender))
        return false;
    // The threshold is passed by reference, so OnTyped writes it straight into the effect.
    if (threshold_.OnTyped(Settings().threshold, code == kNotifyFocusLost))
        PreviewIfAuto();
    return true;
}

bool CQN_VeskImageFxDialog_BlackWhite::OnHScroll(int itemId, int position)
{
    // False leaves the scroll of a foreign slider unhandled.
    if (itemId != threshold_.SliderId())
        return false;
    if (threshold_.OnSlid(position, Settings().threshold))
        PreviewIfAuto();
    return true;
}

// --- Brightness/Contrast -------------------------------------------------------

CQN_VeskImageFxDialog_Brightness::CQN_VeskImageFxDialog_Brightness(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : CQN_VeskImageFxDialog(host, selection, FilterKind::Brightness),
      brightness_(static_cast<int>(Item::Brightness), static_cast<int>(Item::BrightnessSlider), -100, 100, true),
      contrast_(static_cast<int>(Item::Contrast), static_cast<int>(Item::ContrastSlider), -100, 100, true)
{
}

Layout CQN_VeskImageFxDialog_Brightness::Template()
{
    return Frame("Brightness/Contrast", Column({
        Form({{"Brightness:", Edit(Item::Brightness).Chars(5)}}),
        Slider(Item::BrightnessSlider).Name("Brightness"),
        Form({{"Contrast:", Edit(Item::Contrast).Chars(5)}}),
        Slider(Item::ContrastSlider).Name("Contrast"),
    }));
}

// Valid only once LoadControls has installed the brightness effect, as the cast is not checked.
CQN_VeskImageFxBrightnessSettings& CQN_VeskImageFxDialog_Brightness::Settings() const
{
    return static_cast<CQN_VeskImageFxBrightness*>(GetEffect())->settings;
}

bool CQN_VeskImageFxDialog_Brightness::AttachControls()
{
    CQN_VeskImageFxDialog::AttachControls();
    brightness_.Bind(*this);
    contrast_.Bind(*this);
    return true;
}

bool CQN_VeskImageFxDialog_Brightness::LoadControls()
{
    CQN_VeskImageFxDialog::LoadControls();
    SetEffect(std::make_unique<CQN_VeskImageFxBrightness>());
    brightness_.Load();
    contrast_.Load();
    return true;
}

// Both values are shown before the single preview request, so the preview is not made once per
// value.
void CQN_VeskImageFxDialog_Brightness::UpdateControls()
{
    CQN_VeskImageFxDialog::UpdateControls();
    brightness_.Show(Settings().brightness);
    contrast_.Show(Settings().contrast);
    PreviewIfAuto();
}

bool CQN_VeskImageFxDialog_Brightness::OnCommand(int id, const CQN_CommandInfo& info)
{
    return CQN_VeskImageFxDialog::OnCommand(id, info);
}

// Finds the box that sent the notice and lets it update its own setting. A known box counts as
// handled even when its text changed nothing; an unknown sender does not.
bool CQN_VeskImageFxDialog_Brightness::OnControlNotify(int code, CQN_Control* sender)
{
    const bool ending = code == kNotifyFocusLost;
    bool changed = false;
    if (brightness_.IsBox(sender))
        changed = brightness_.OnTyped(Settings().brightness, ending);
    else if (contrast_.IsBox(sender))
        changed = contrast_.OnTyped(Settings().contrast, ending);
    else
        return false;
    if (changed)
        PreviewIfAuto();
    return true;
}

// The two sliders share this handler, so the item id decides which setting takes the position.
bool CQN_VeskImageFxDialog_Brightness::OnHScroll(int itemId, int position)
{
    bool changed = false;
    if (itemId == brightness_.SliderId())
        changed = brightness_.OnSlid(position, Settings().brightness);
    else if (itemId == contrast_.SliderId())
        changed = contrast_.OnSlid(position, Settings().contrast);
    else
        return false;
    if (changed)
        PreviewIfAuto();
    return true;
}

// --- the dither part -----------------------------------------------------------

Layout CQN_VeskImageFxDialog_DitherBase::DitherRows()
{
    // The matrix and pattern captions have ids because EnableOrdered greys them with their lists;
    // the dither caption stays enabled and needs none.
    return Column({
        Labelled(-1, "Dither:", DropDown(Item::Dither)),
        Labelled(static_cast<int>(Item::MatrixLabel), "Matrix:", DropDown(Item::Matrix)),
        Labelled(static_cast<int>(Item::PatternLabel), "Pattern:", DropDown(Item::Pattern)),
    });
}

// This part gets the dialog as an argument and the settings as plain integers, so it does not
// depend on the effect whose record it edits.
void CQN_VeskImageFxDialog_DitherBase::BindDitherControls(CQN_Dialog& dialog)
{
    (void)dialog.Bind(dither_, Item::Dither);
    (void)dialog.Bind(matrix_, Item::Matrix);
    (void)dialog.Bind(pattern_, Item::Pattern);
    (void)dialog.Bind(matrixLabel_, Item::MatrixLabel);
    (void)dialog.Bind(patternLabel_, Item::PatternLabel);
}

void CQN_VeskImageFxDialog_DitherBase::FillDitherLists()
{
    // The position is the stored dither type. "Ordered" must stay at 1, the value EnableOrdered
    // tests.
    Fill(dither_, {"None", "Ordered", "Floyd", "Jarvis", "Stucki"});
    FillMatrixAndPattern(matrix_, pattern_);
}

// Matrix and pattern matter to ordered dithering alone: type 1 enables them, types 0 and 2 to 4
// disable them. A type outside the list, such as that of a list without a choice, leaves the
// controls as they are.
void CQN_VeskImageFxDialog_DitherBase::EnableOrdered(int type)
{
    if (type < 0 || type > 4)
        return;
    const bool ordered = type == 1;
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&matrixLabel_, &patternLabel_, &matrix_, &pattern_})
        (void)control->Enable(ordered);
}

// Type and pattern are list positions already; the order has to be translated to its entry first.
void CQN_VeskImageFxDialog_DitherBase::ShowDitherValues(int type, int order, int pattern)
{
    (void)dither_.SetCurSel(type);
    (void)matrix_.SetCurSel(MatrixOrderEntry(order));
    (void)pattern_.SetCurSel(pattern);
    EnableOrdered(type);
}

// The result says whether the id belongs to this part, and `changed` whether a setting was
// altered. A dither list that sends something other than a new choice is thus handled without a
// preview.
bool CQN_VeskImageFxDialog_DitherBase::OnDitherCommand(int id, const CQN_CommandInfo& info, int& type, int& order,
                                                       int& pattern, bool& changed)
{
    changed = false;
    if (id == static_cast<int>(Item::Dither)) {
        if (IsSelectionChange(info)) {
            const int chosen = dither_.GetCurSel();
            changed = Store(type, chosen);
            // Follows the choice even when it equals the stored type, so the controls cannot drift
            // from the list.
            EnableOrdered(chosen);
        }
        return true;
    }
    if (id == static_cast<int>(Item::Matrix)) {
        // MatrixOrderAt answers 0 for no entry, which Store would accept; turning it into -1 makes
        // Store refuse it and keep the old order.
        if (IsSelectionChange(info))
            changed = Store(order, MatrixOrderAt(matrix_.GetCurSel()) > 0 ? MatrixOrderAt(matrix_.GetCurSel()) : -1);
        return true;
    }
    if (id == static_cast<int>(Item::Pattern)) {
        if (IsSelectionChange(info))
            changed = Store(pattern, pattern_.GetCurSel());
        return true;
    }
    return false;
}

// --- Grayscale -------------------------------------------------------------------

CQN_VeskImageFxDialog_Grayscale::CQN_VeskImageFxDialog_Grayscale(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : CQN_VeskImageFxDialog(host, selection, FilterKind::Grayscale),
      shades_(static_cast<int>(Item::Shades), static_cast<int>(Item::ShadesSlider), 2, 255, false)
{
}

Layout CQN_VeskImageFxDialog_Grayscale::Template()
{
    return Frame("Grayscale", Column({
        Labelled(static_cast<int>(Item::ShadesLabel), "Shades:", Edit(Item::Shades).Chars(5)),
        Slider(Item::ShadesSlider).Name("Shades"),
        Labelled(-1, "Method:", DropDown(Item::Method)),
        DitherRows(),
    }));
}

// Relies on the effect installed by LoadControls being the grayscale one; the cast does not check
// it.
CQN_VeskImageFxGrayscaleSettings& CQN_VeskImageFxDialog_Grayscale::Settings() const
{
    return static_cast<CQN_VeskImageFxGrayscale*>(GetEffect())->settings;
}

bool CQN_VeskImageFxDialog_Grayscale::AttachControls()
{
    CQN_VeskImageFxDialog::AttachControls();
    BindDitherControls(*this);
    shades_.Bind(*this);
    Bind(method_, Item::Method);
    return true;
}

bool CQN_VeskImageFxDialog_Grayscale::LoadControls()
{
    CQN_VeskImageFxDialog::LoadControls();
    FillDitherLists();
    SetEffect(std::make_unique<CQN_VeskImageFxGrayscale>());
    // The position chosen here is stored as grayscaleMethod, so reordering the names would change
    // what a stored number selects.
    Fill(method_, {"Average", "Decomposition (Max)", "Decomposition (Min)", "Desaturation", "Luma",
                   "Single Color - Red Channel", "Single Color - Green Channel", "Single Color - Blue Channel"});
    shades_.Load();
    return true;
}

// The dither values go first through the shared part, which also sets the enabled state of the
// matrix and pattern lists.
void CQN_VeskImageFxDialog_Grayscale::UpdateControls()
{
    CQN_VeskImageFxDialog::UpdateControls();
    CQN_VeskImageFxGrayscaleSettings& s = Settings();
    ShowDitherValues(s.ditherMethod, s.matrixSize, s.pattern);
    shades_.Show(s.shades);
    (void)method_.SetCurSel(s.grayscaleMethod);
    PreviewIfAuto();
}

// Offers the command to the base dialog, then to the dither part, and only then tests its own
// method list; the first to recognise the id ends the search.
bool CQN_VeskImageFxDialog_Grayscale::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (CQN_VeskImageFxDialog::OnCommand(id, info))
        return true;
    CQN_VeskImageFxGrayscaleSettings& s = Settings();
    bool changed = false;
    if (OnDitherCommand(id, info, s.ditherMethod, s.matrixSize, s.pattern, changed)) {
        if (changed)
            PreviewIfAuto();
        return true;
    }
    if (id == static_cast<int>(Item::Method)) {
        // The order of the tests matters: Store writes the setting, so it must run for a new
        // choice only.
        if (IsSelectionChange(info) && Store(s.grayscaleMethod, method_.GetCurSel()))
            PreviewIfAuto();
        return true;
    }
    return false;
}

bool CQN_VeskImageFxDialog_Grayscale::OnControlNotify(int code, CQN_Control* sender)
{
    if (!shades_.IsBox(sender))
        return false;
    // The lower limit of 2 makes a lone "1" out of range; the setting then goes back to its start
    // until a second digit brings the number into range.
    if (shades_.OnTyped(Settings().shades, code == kNotifyFocusLost))
        PreviewIfAuto();
    return true;
}

bool CQN_VeskImageFxDialog_Grayscale::OnHScroll(int itemId, int position)
{
    if (itemId != shades_.SliderId())
        return false;
    if (shades_.OnSlid(position, Settings().shades))
        PreviewIfAuto();
    return true;
}

// --- Halftone --------------------------------------------------------------------

CQN_VeskImageFxDialog_Halftone::CQN_VeskImageFxDialog_Halftone(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : CQN_VeskImageFxDialog(host, selection, FilterKind::Halftone)
{
}

Layout CQN_VeskImageFxDialog_Halftone::Template()
{
    return Frame("Halftone", Column({
        Labelled(-1, "Halftone:", DropDown(Item::Mode)),
        Labelled(static_cast<int>(Item::DiffusionLabel), "Diffusion:", DropDown(Item::Diffusion)),
        Labelled(static_cast<int>(Item::MatrixLabel), "Matrix:", DropDown(Item::Matrix)),
        Labelled(static_cast<int>(Item::PatternLabel), "Pattern:", DropDown(Item::Pattern)),
    }));
}

// As in the other dialogs, the cast depends on LoadControls having installed the matching effect.
CQN_VeskImageFxHalftoneSettings& CQN_VeskImageFxDialog_Halftone::Settings() const
{
    return static_cast<CQN_VeskImageFxHalftone*>(GetEffect())->settings;
}

bool CQN_VeskImageFxDialog_Halftone::AttachControls()
{
    CQN_VeskImageFxDialog::AttachControls();
    Bind(mode_, Item::Mode);
    Bind(diffusion_, Item::Diffusion);
    Bind(matrix_, Item::Matrix);
    Bind(pattern_, Item::Pattern);
    Bind(diffusionLabel_, Item::DiffusionLabel);
    Bind(matrixLabel_, Item::MatrixLabel);
    Bind(patternLabel_, Item::PatternLabel);
    return true;
}

bool CQN_VeskImageFxDialog_Halftone::LoadControls()
{
    CQN_VeskImageFxDialog::LoadControls();
    SetEffect(std::make_unique<CQN_VeskImageFxHalftone>());
    // "Dithering" must stay at position 0 and "Error Diffusion" at 1, because EnableForMode tests
    // these numbers.
    Fill(mode_, {"Dithering", "Error Diffusion"});
    // Not the order of the grayscale dialog's dither list: "Stucki" is 1 here and 4 there,
    // "Jarvis" 2 here and 3 there, so stored numbers cannot be exchanged between the two.
    Fill(diffusion_, {"Floyd", "Stucki", "Jarvis"});
    FillMatrixAndPattern(matrix_, pattern_);
    return true;
}

// Leaves one group usable: matrix and pattern for mode 0, the diffusion list for mode 1. Another
// number, such as that of an empty choice, changes nothing.
void CQN_VeskImageFxDialog_Halftone::EnableForMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const bool dithering = mode == 0;
    (void)diffusionLabel_.Enable(!dithering);
    (void)diffusion_.Enable(!dithering);
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&matrixLabel_, &patternLabel_, &matrix_, &pattern_})
        (void)control->Enable(dithering);
}

// Sets the enabled state from the stored method after filling in the lists, so the dialog opens
// with the group that fits the mode.
void CQN_VeskImageFxDialog_Halftone::UpdateControls()
{
    CQN_VeskImageFxDialog::UpdateControls();
    CQN_VeskImageFxHalftoneSettings& s = Settings();
    (void)mode_.SetCurSel(s.halftoneMethod);
    (void)diffusion_.SetCurSel(s.kernel);
    (void)matrix_.SetCurSel(MatrixOrderEntry(s.matrixSize));
    (void)pattern_.SetCurSel(s.pattern);
    EnableForMode(s.halftoneMethod);
    PreviewIfAuto();
}

// Runs after the base dialog has declined the command. An id of one of the four lists is handled
// whether or not a setting changed; another id is passed back as unhandled.
bool CQN_VeskImageFxDialog_Halftone::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (CQN_VeskImageFxDialog::OnCommand(id, info))
        return true;
    CQN_VeskImageFxHalftoneSettings& s = Settings();
    bool changed = false;
    switch (static_cast<Item>(id)) {
    case Item::Mode:
        if (IsSelectionChange(info)) {
            // Done before storing and regardless of its result, so the groups match the list even
            // when the same mode is chosen again.
            EnableForMode(mode_.GetCurSel());
            changed = Store(s.halftoneMethod, mode_.GetCurSel());
        }
        break;
    // The && keeps Store from running on notices other than a new choice.
    case Item::Diffusion: changed = IsSelectionChange(info) && Store(s.kernel, diffusion_.GetCurSel()); break;
    case Item::Matrix: {
        const int order = MatrixOrderAt(matrix_.GetCurSel());
        // An order of 0 means no entry; -1 makes Store keep the previous matrix size.
        changed = IsSelectionChange(info) && Store(s.matrixSize, order > 0 ? order : -1);
        break;
    }
    case Item::Pattern: changed = IsSelectionChange(info) && Store(s.pattern, pattern_.GetCurSel()); break;
    default: return false;
    }
    if (changed)
        PreviewIfAuto();
    return true;
}
