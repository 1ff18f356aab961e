// The "New Project" dialog.
#include "app/dialogs/NewProjectDialog.h"

// Before the document headers: their MaterialLimits() would hide the
// edition's limits record of the same name.
#include "options/InstallConfig.h"

#include "app/WorkspaceUI.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "options/AppOptions.h"
#include "panels/sections/DocumentSection.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

/// The brand whose two models have mats of their own in the vendor edition.
constexpr std::uint32_t kBrandWithOwnMats = 71;

// These values serve both as positions in kMatPresets and as the codes compared with its entries,
// so the table's order and codes must agree with them.
enum PresetId : std::int32_t { Mat7x10 = 6, Mat8x10 = 7 };

/// Decimals of the size boxes, whether a size is shown, typed or stepped: a
/// mat is kept to the thousandth of an inch, and fewer would round a typed one.
constexpr int kSizeDecimals = 3;

// Decides which presets LoadControls lists and which ones UpdateControls may match.
bool IsVendorEdition()
{
    return GetInstallConfig().edition == Edition::Tavisk;
}

/// The model index of the current cutter of the brand with its own mats, or -1.
int OwnMatModel()
{
    // Having no cutter and having one of another brand give the same -1. Callers treat models 0
    // and 1 specially and everything else as "no mat of its own".
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr || cutter->GetBrandId() != kBrandWithOwnMats)
        return -1;
    return cutter->GetModelIndex();
}

// Shown units per inch, so shown = inches * factor. Any index other than 1 or 2 counts as inches.
double FactorOf(int unitIndex)
{
    return unitIndex == 1 ? 25.4 : unitIndex == 2 ? 2.54 : 1.0;
}

// Must follow the same index order as FactorOf: the box's unit and factor_ are set together in
// SetUnits.
MeasureUnit MeasureUnitOf(int unitIndex)
{
    return unitIndex == 1 ? MeasureUnit::Mm : unitIndex == 2 ? MeasureUnit::Cm : MeasureUnit::Inch;
}

// The entry's sizes are thousandths of an inch, and its unit only selects how the label reads. A
// centimetre entry with width 24000 and height 12000 gives w = 12 and h = 24, and so "(30.48 x
// 60.96 cm)" after its name.
CQN_WideString CustomEntryText(const CQN_VeskMatSizeEntry& entry)
{
    // W x H, as the boxes show the mat the entry makes.
    const double w = entry.height / 1000.0, h = entry.width / 1000.0;
    std::string text;
    switch (entry.unit) {
    case MatSizeUnit::Centimetre:
        text = fmt::format("{} ({:.2f} x {:.2f} cm)", entry.name.ToUtf8(), w * 2.54, h * 2.54);
        break;
    case MatSizeUnit::Millimetre:
        text = fmt::format("{} ({:.2f} x {:.2f} mm)", entry.name.ToUtf8(), w * 25.4, h * 25.4);
        break;
    default:
        text = fmt::format("{} ({:.2f} x {:.2f}\")", entry.name.ToUtf8(), w, h);
        break;
    }
    return CQN_WideString(text.c_str());
}

// Takes its arguments by value because it lowers both in place; the caller's strings stay as they
// are.
bool SameNameNoCase(CQN_WideString a, CQN_WideString b)
{
    a.ToLower();
    b.ToLower();
    return a == b;
}

/// The document's units as the units list numbers them (the same codes).
int UnitIndexOf(DocumentUnit unit)
{
    return static_cast<int>(unit);
}

} // namespace

// The document exists from the start, so the control handlers can read and write it before OK.
CQN_VeskNewProjectDialog::CQN_VeskNewProjectDialog(CQN_VeskWorkspaceUI& window)
    : window_(window), document_(std::make_unique<CQN_VeskDocument>())
{
}

// Defined here because the header only declares CQN_VeskDocument, and destroying the unique_ptr
// needs the complete type.
CQN_VeskNewProjectDialog::~CQN_VeskNewProjectDialog() = default;

Layout CQN_VeskNewProjectDialog::Template()
{
    return Window("New Project",
                  Column({
                      Form({{"Name:", Edit(Name).Chars(24).Name("Project name")},
                            {"Mat Size:", DropDown(MatSize).Chars(24).Name("Mat size")},
                            {"W:", Measure(Width).Chars(10).Name("Mat width")},
                            {"H:", Measure(Height).Chars(10).Name("Mat height")},
                            {"Orientation:", DropDown(Orientation).Chars(24).Name("Orientation")},
                            {"Units:", DropDown(Units).Chars(10).Name("Units")}}),
                      OkCancel(),
                  }));
}

bool CQN_VeskNewProjectDialog::AttachControls()
{
    Bind(nameBox_, Name);
    Bind(widthBox_, Width);
    Bind(heightBox_, Height);
    Bind(matSizes_, MatSize);
    Bind(orientations_, Orientation);
    Bind(units_, Units);
    return true;
}

// Fills the lists and sets the index bookkeeping (presetIds_, presetCount_, customCount_) that
// UpdateControls and SaveControls rely on. The values themselves are chosen in UpdateControls.
bool CQN_VeskNewProjectDialog::LoadControls()
{
    const CQN_VeskMaterialLimits& limits = MaterialLimits();
    // The casts give both boxes one common pointer type, which the braced list needs.
    for (CQN_ControlEditBox* box :
         {static_cast<CQN_ControlEditBox*>(&widthBox_), static_cast<CQN_ControlEditBox*>(&heightBox_)}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->precision = kSizeDecimals;
        box->valueEvent.Connect([this](CQN_ControlEditBox* changed) { (void)OnControlNotify(0, changed); });
    }
    // Ranges in inches for now; SetUnits sets them again for the chosen unit.
    widthBox_.AddSpinArrows(1.0, limits.max_width_in, 1.0);
    heightBox_.AddSpinArrows(1.0, limits.max_height_in, 1.0);

    (void)matSizes_.ResetContent();
    presetIds_.clear();
    std::vector<std::int32_t> ids{0, 1, 2, 3, 4, 5};
    if (IsVendorEdition()) {
        const int model = OwnMatModel();
        // A cutter with its own mat is offered just that one; with any other model, or no such
        // cutter, both are listed.
        ids = model == 0   ? std::vector<std::int32_t>{Mat8x10}
              : model == 1 ? std::vector<std::int32_t>{Mat7x10}
                           : std::vector<std::int32_t>{Mat7x10, Mat8x10};
    }
    for (const std::int32_t id : ids) {
        (void)matSizes_.AddString(CQN_WideString(kMatPresets[id].label));
        // Kept in step with AddString, so that a position in the list is also a position in
        // presetIds_.
        presetIds_.push_back(id);
    }
    (void)matSizes_.AddSeparator();
    // The extra one is the separator, which takes a list position too. With six presets it sits at
    // 6, presetCount_ is 7, and the custom entries start at 7. Two of them put "Custom Size..." at
    // 9.
    presetCount_ = static_cast<int>(presetIds_.size()) + 1;
    customCount_ = 0;
    FillCustomEntries();
    (void)matSizes_.SetCurSel(0);

    (void)orientations_.ResetContent();
    (void)orientations_.AddStringId(405);
    (void)orientations_.AddStringId(406);
    (void)orientations_.SetCurSel(0);
    (void)units_.ResetContent();
    // The order fixes the unit index: FactorOf, MeasureUnitOf and the casts to DocumentUnit depend
    // on it.
    for (const char* unit : {"Inches", "Mm", "Cm"})
        (void)units_.AddString(CQN_WideString(unit));
    return true;
}

// Cuts the list back to presets and separator before adding, so a repeated call does not duplicate
// entries. "Custom Size..." must be added last, because CustomSizeIndex computes its position from
// the two counts.
void CQN_VeskNewProjectDialog::FillCustomEntries()
{
    while (matSizes_.GetCount() > presetCount_)
        (void)matSizes_.DeleteLast();
    customCount_ = 0;
    if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet())
        for (const auto& entry : set->entries)
            if (entry != nullptr) {
                (void)matSizes_.AddString(CustomEntryText(*entry));
                ++customCount_;
            }
    (void)matSizes_.AddStringId(640);
}

// Chooses the starting mat from three sources in turn: the current cutter's own mat, then the
// current document, then the remembered options. It then looks for the list entry that describes
// the result.
void CQN_VeskNewProjectDialog::UpdateControls()
{
    CQN_VeskDocument& document = *document_;
    SetUnits(UnitIndexOf(document.units));
    CQN_WideString name;
    window_.GetDocumentList().NextUntitledName(name);
    nameBox_.SetText(name, false);

    const CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_VeskDocument* current = window_.GetCurrentDocument();
    std::int32_t width = 0, height = 0; // thousandths
    // The remembered flag is set for a horizontal mat.
    MatOrientation orientation =
        options.last_mat_orientation ? MatOrientation::Horizontal : MatOrientation::Vertical;
    DocumentUnit units = static_cast<DocumentUnit>(options.last_mat_units);
    // Outside the vendor edition the model is forced to -1, so the own-mat branch cannot be taken
    // there.
    const int model = IsVendorEdition() ? OwnMatModel() : -1;
    if (model == 0 || model == 1) {
        // Only the size comes from the own mat; orientation and units stay as remembered in the
        // options.
        const CQN_VeskMatPreset& own = kMatPresets[model == 1 ? Mat7x10 : Mat8x10];
        width = own.first;
        height = own.second;
    } else if (current != nullptr) {
        width = current->mat_wu;
        height = current->mat_hu;
        orientation = current->orientation;
        units = current->units;
    } else {
        // The options hold hundredths of an inch and the document thousandths: 1200 becomes 12000,
        // a 12 inch side.
        width = options.last_mat_xu * 10;
        height = options.last_mat_yu * 10;
    }
    (void)document.SetMatSize(width, height); // out of range: the size stays
    document.units = units;
    // The enum value is passed on as a list index here, which relies on Horizontal being 0, as
    // SetOrientation reads it.
    SetOrientation(static_cast<int>(orientation));
    document.UpdateCuttableArea();
    SetUnits(UnitIndexOf(document.units));

    // The entry that names the document's size.
    width = document.mat_wu;
    height = document.mat_hu;
    // "Custom Size..." is the fallback when no entry below matches.
    int select = CustomSizeIndex();
    std::int32_t preset = -1;
    for (const CQN_VeskMatPreset& p : kMatPresets) {
        const bool vendorOnly = p.code == Mat7x10 || p.code == Mat8x10;
        // Ordinary presets are skipped in the vendor edition and its own two mats elsewhere, so
        // the preset found is one of this edition's.
        if (vendorOnly == IsVendorEdition() && p.first == width && p.second == height)
            preset = p.code;
    }
    if (preset >= 0) {
        // A matching preset wins over a saved size with the same measures. If the preset is not in
        // the list, FindPresetIndex answers 0 and the first entry is selected.
        select = FindPresetIndex(preset);
    } else if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet()) {
        for (std::size_t i = 0; i < set->entries.size(); ++i) {
            const CQN_VeskMatSizeEntry* entry = set->entries[i].get();
            // Size alone is not enough: several saved sizes may measure the same, so the name last
            // used with OK must match as well.
            if (entry != nullptr && entry->width == width && entry->height == height &&
                SameNameNoCase(entry->name, options.last_mat_custom)) {
                select = FirstCustomIndex() + static_cast<int>(i);
                break;
            }
        }
    }
    (void)matSizes_.SetCurSel(select);
    ShowMat(document.mat_wu, document.mat_hu);
    (void)orientations_.SetCurSel(static_cast<int>(document.orientation));
    (void)units_.SetCurSel(UnitIndexOf(document.units));
}

// Sets the factor, the unit of both boxes and their spin ranges together. factor_ has to be
// assigned first, since the upper limits are scaled with it.
void CQN_VeskNewProjectDialog::SetUnits(int index)
{
    if (index < 0 || index > 2)
        index = 0;
    factor_ = FactorOf(index);
    const CQN_VeskMaterialLimits& limits = MaterialLimits();
    widthBox_.SetUnit(MeasureUnitOf(index), true);
    heightBox_.SetUnit(MeasureUnitOf(index), true);
    // The arrows step by 1 in the shown unit, so the lower end is a whole number near an inch: 25
    // for mm and 2 for cm. SaveControls still insists on a full inch, so 2 cm is refused on OK.
    const double minimum = index == 0 ? 1.0 : index == 1 ? 25.0 : 2.0; // one inch, whole numbers
    widthBox_.AddSpinArrows(minimum, limits.max_width_in * factor_, 1.0);
    heightBox_.AddSpinArrows(minimum, limits.max_height_in * factor_, 1.0);
}

std::int32_t CQN_VeskNewProjectDialog::Thousandths(double shown) const
{
    // The nearest thousandth: 39.37 cm / 2.54 * 1000 falls just short of
    // 15500.
    return TypedSizeToThousandths(shown, factor_);
}

// Tries 0, 1 and 2 decimals and takes the first rounding that converts back to the same
// thousandth. For 12.5 inches in cm the value is 31.75: 32 gives 12598 and 31.8 gives 12520, both
// wrong, while 31.75 gives 12500 and is returned.
double CQN_VeskNewProjectDialog::ShownValue(double inches) const
{
    // A thousandth of an inch is 0.0254 mm: the fewest decimals that keep
    // the same thousandth, so that 500 mm, kept as 19685, reads 500.000.
    const std::int32_t kept = static_cast<std::int32_t>(std::lround(inches * 1000));
    const double value = inches * factor_;
    double scale = 1;
    for (int decimals = 0; decimals < kSizeDecimals; ++decimals, scale *= 10) {
        const double rounded = std::round(value * scale) / scale;
        if (Thousandths(rounded) == kept)
            return rounded;
    }
    // No shorter form kept the thousandth, so the full value goes back and the box shows it with
    // kSizeDecimals places.
    return value;
}

void CQN_VeskNewProjectDialog::ShowSize(double widthInches, double heightInches)
{
    (void)widthBox_.SetDouble(ShownValue(widthInches), 0, kSizeDecimals, true);
    (void)heightBox_.SetDouble(ShownValue(heightInches), 0, kSizeDecimals, true);
}

// Takes the document's order and swaps it for the boxes: x 24000 and y 12000 show as W 12 and H
// 24.
void CQN_VeskNewProjectDialog::ShowMat(std::int32_t x, std::int32_t y)
{
    // The mat's y extent is its width, x its height.
    ShowSize(y / 1000.0, x / 1000.0);
}

void CQN_VeskNewProjectDialog::SetOrientation(int index)
{
    // SetMatOrientation tells the mark set when the orientation changed.
    document_->SetMatOrientation(index == 0 ? MatOrientation::Horizontal : MatOrientation::Vertical, false);
}

// The bounds check also covers -1, the separator and the custom entries. Since 0 is a real preset
// id too, callers that must tell the cases apart check the index themselves first.
std::int32_t CQN_VeskNewProjectDialog::GetPresetId(int index) const
{
    if (index < 0 || index >= static_cast<int>(presetIds_.size()))
        return 0;
    return presetIds_[static_cast<std::size_t>(index)];
}

int CQN_VeskNewProjectDialog::FindPresetIndex(std::int32_t id) const
{
    for (std::size_t i = 0; i < presetIds_.size(); ++i)
        if (presetIds_[i] == id)
            return static_cast<int>(i);
    return 0;
}

// Only fills the size boxes; the document's mat is set from the list in SaveControls.
void CQN_VeskNewProjectDialog::OnMatSizeChanged()
{
    const int index = matSizes_.GetCurSel();
    if (index >= 0 && index < static_cast<int>(presetIds_.size())) {
        const CQN_VeskMatPreset& preset = kMatPresets[GetPresetId(index)];
        ShowMat(preset.first, preset.second);
        return;
    }
    // The separator gives -1 and "Custom Size..." gives customCount_, so both fail the range test
    // and leave the boxes as they are.
    const int custom = index - FirstCustomIndex();
    const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    if (set != nullptr && custom >= 0 && custom < customCount_ &&
        custom < static_cast<int>(set->entries.size())) {
        const CQN_VeskMatSizeEntry& entry = *set->entries[static_cast<std::size_t>(custom)];
        // A saved size holds the mat in its stored order, as the Mat Size
        // menu and the custom mat size dialog read and write it.
        ShowMat(entry.width, entry.height);
    }
}

// Changes the unit at once in the document and the boxes, but the document's mat size, held in
// thousandths of an inch, is not touched.
void CQN_VeskNewProjectDialog::OnUnitsChanged()
{
    const int index = units_.GetCurSel();
    if (index < 0)
        return;
    document_->units = static_cast<DocumentUnit>(index);
    SetUnits(index);
}

// Reached through the valueEvent connected in LoadControls. It rewrites a readable value in the
// box's standard form; text that is not a number stays for the user to correct.
bool CQN_VeskNewProjectDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    CQN_ControlEditBoxMeasure* box = sender == &widthBox_    ? &widthBox_
                                     : sender == &heightBox_ ? &heightBox_
                                                             : nullptr;
    if (box == nullptr)
        return false;
    double value = 0;
    const bool readable = box->TryGetDouble(value);
    if (readable) {
        (void)box->SetDouble(value, 0, kSizeDecimals, true);
        SelectCustomWhenChanged(*box, value);
    }
    // Lets the next edit record the list entry selected at its own start.
    typedFrom_ = -1; // the edit is over
    return true;
}

void CQN_VeskNewProjectDialog::SelectCustomWhenChanged(const CQN_ControlEditBoxMeasure& box, double value)
{
    // Compared as OK keeps it, to the thousandth.
    const std::int32_t current = &box == &widthBox_ ? document_->mat_hu : document_->mat_wu;
    if (Thousandths(value) != current)
        (void)matSizes_.SetCurSel(CustomSizeIndex());
    else if (typedFrom_ >= 0)
        (void)matSizes_.SetCurSel(typedFrom_); // typed back to the size it had
}

bool CQN_VeskNewProjectDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case kIdOk:
        // When SaveControls fails the dialog stays open, with the command still counted as
        // handled.
        if (SaveControls())
            EndModal(kIdOk);
        return true;
    case kIdCancel:
        document_.reset(); // it never joined the list: no undo folder yet
        EndModal(kIdCancel);
        return true;
    case MatSize:
        if (info.code == CommandCode::SelectionChanged) {
            // Picking an entry ends any typing in progress, so the old selection is not brought
            // back over the new one.
            typedFrom_ = -1;
            OnMatSizeChanged();
        }
        return true;
    case Units:
        if (info.code == CommandCode::SelectionChanged)
            OnUnitsChanged();
        return true;
    case Width:
    case Height: {
        // Each keystroke counts, so that Return (OK) takes the size as typed;
        // the box is rewritten only when the focus leaves it.
        double value = 0;
        CQN_ControlEditBoxMeasure& box = id == Width ? widthBox_ : heightBox_;
        // Other notifications of the size boxes are passed on as not handled.
        if (info.code != CommandCode::TextChanged)
            return false;
        // Recorded at the first keystroke only, because SelectCustomWhenChanged may already have
        // moved the selection by the second.
        if (typedFrom_ < 0)
            typedFrom_ = matSizes_.GetCurSel();
        if (box.TryGetDouble(value))
            SelectCustomWhenChanged(box, value);
        return true;
    }
    default:
        return false;
    }
}

// Returns false in every case, so that SaveControls can report the error and fail in one
// statement.
bool CQN_VeskNewProjectDialog::RefuseSize(double maxInches)
{
    // One inch in the shown unit, the same bound as the 1000 thousandths tested in SaveControls:
    // 25.4 in mm, 2.54 in cm.
    const double minimum = factor_;
    (void)ShowErrorBoxFormatted(this, LoadUiString(180), LoadUiString(481), minimum, maxInches * factor_);
    return false;
}

// The selected list entry decides where the size comes from: a saved size, the typed boxes, or a
// preset. The boxes are read only for "Custom Size..." or no selection, so an edit has to move the
// selection there to count.
bool CQN_VeskNewProjectDialog::SaveControls()
{
    CQN_VeskDocument& document = *document_;
    CQN_WideString name;
    nameBox_.GetText(name);
    // An empty name refuses OK without a message, before anything is written to the document.
    if (name.IsEmpty())
        return false;
    document.title = name;
    SetOrientation(std::max(0, orientations_.GetCurSel()));
    // With nothing selected GetCurSel is negative, and the first unit, inches, is used.
    const int unit = std::max(0, units_.GetCurSel());
    document.units = static_cast<DocumentUnit>(unit);
    GetAppOptions().last_mat_units = static_cast<MatUnits>(unit);

    const CQN_VeskMaterialLimits& limits = MaterialLimits();
    const int index = matSizes_.GetCurSel();
    const int custom = index - FirstCustomIndex();
    const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    if (set != nullptr && custom >= 0 && custom < customCount_ &&
        custom < static_cast<int>(set->entries.size())) {
        const CQN_VeskMatSizeEntry& entry = *set->entries[static_cast<std::size_t>(custom)];
        (void)document.SetMatSize(entry.width, entry.height);
        // Remembered so that UpdateControls can pick this entry again among saved sizes with equal
        // measures.
        GetAppOptions().last_mat_custom = entry.name;
    } else if (index == CustomSizeIndex() || index < 0) {
        double w = 0, h = 0;
        if (!widthBox_.TryGetDouble(w))
            return RefuseSize(limits.max_width_in);
        if (!heightBox_.TryGetDouble(h))
            return RefuseSize(limits.max_height_in);
        const std::int32_t tw = Thousandths(w), th = Thousandths(h);
        (void)document.SetMatSizeSwappedInt(tw, th); // width is the mat's y extent
        // Checked in whole thousandths, as the size is stored, so rounding in the shown unit
        // cannot refuse an exact inch: 25.4 mm gives 1000 and passes.
        if (tw < 1000 || tw > limits.max_width_thou)
            return RefuseSize(limits.max_width_in);
        if (th < 1000 || th > limits.max_height_thou)
            return RefuseSize(limits.max_height_in);
    } else if (index < static_cast<int>(presetIds_.size())) {
        const CQN_VeskMatPreset& preset = kMatPresets[GetPresetId(index)];
        (void)document.SetMatSize(preset.first, preset.second); // too large: the size stays
    }
    // Comes after both orientation and size are set, so that the area is worked out from their
    // final values.
    document.UpdateCuttableArea();
    return true;
}

// Hands over ownership and leaves document_ null, so it can deliver the document only once and the
// other methods must not be used afterwards. A document without pages gets its first one here.
std::unique_ptr<CQN_VeskDocument> CQN_VeskNewProjectDialog::TakeDocument()
{
    if (document_ != nullptr && document_->PageCount() == 0)
        document_->AddNewPage();
    return std::move(document_);
}

// The template is built by a static method, so registering needs no dialog object.
void RegisterNewProjectDialog()
{
    GetDialogTemplates().Register(CQN_VeskNewProjectDialog::kTemplate, &CQN_VeskNewProjectDialog::Template);
}
