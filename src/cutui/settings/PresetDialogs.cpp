/*
 * Runs two modal dialogs that name a prepared preset and store it with the preset manager. Each
 * fills its controls from the owned preset_, and SaveControls checks the name, then either copies
 * the values into an existing user preset or moves preset_ into the manager. Either way preset_
 * ends up null and result_ points to the manager's object. The material dialog also reduces the
 * preset to the ticked values and writes the preset file, with replaced_ keeping OnCommand from
 * writing it twice. RegisterPresetDialogTemplates must run before either dialog is opened by its
 * template number.
 */
#include "cutui/settings/PresetDialogs.h"

#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/Object.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

namespace {

constexpr const char* kEmptyName = "Please enter a valid name for the preset.";
constexpr const char* kReplaceText = "A preset called \"%s\" already exists. Would you like to overwrite the old preset?";

void ShowError(CQN_Dialog* owner, const CQN_WideString& text)
{
    ShowErrorBoxFormatted(owner, "Error", text);
}

/// The Replace Preset question; true for Yes.
bool AskReplace(CQN_Dialog* owner, const CQN_WideString& name)
{
    // Starts as No, so a box that closes without storing an answer does not overwrite anything.
    // The request holds the address of this local, so the box has to be shown before the function
    // returns.
    int answer = kIdNo;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, owner, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {}, &answer);
    ShowMessageBoxFormatted(request, "Replace Preset", kReplaceText, name);
    return answer == kIdYes;
}

// Converts steps with the model's resolution, or 1016 when there is no model or its value is not
// positive. At 1016, 40 steps give 1.00 mm and 10 steps give 0.25 mm. The resolution is a double,
// so the division keeps its fraction.
double StepsToMm(const CQN_VeskCutterSettings* model, int steps)
{
    const double resolution = model != nullptr && model->uix > 0 ? model->uix : 1016.0;
    return steps / resolution * 25.4;
}

// Trims the typed name, so one made of blanks alone comes out empty and both SaveControls methods
// reject it.
CQN_WideString NameFrom(const CQN_ControlEditBox& box)
{
    return CQN_WideString(TrimWhiteSpace(box.GetFullText().View()));
}

} // namespace

// --- Add Blade Preset ----------------------------------------------------------------

Layout CQN_VeskCutAddBladePreset4Dialog::Template()
{
    // The type is shown as text while its drop-down stays hidden. The list still matters, because
    // SaveControls reads the type from its selection.
    return Window("Add Blade Preset",
                  Column({
                      Form({
                          {"Preset Name:", Edit(Name).Chars(28)},
                          {"Preset Type:", Label(TypeText, "Draw")},
                          {"Blade Offset:", Label(OffsetText, "0.00 mm"), OffsetLabel},
                          {"Overcut:", Label(OvercutText, "0.00 mm"), OvercutLabel},
                      }),
                      DropDown(TypeList).Hidden().Name("Preset type"),
                      OkCancel(),
                  }));
}

CQN_VeskCutAddBladePreset4Dialog::CQN_VeskCutAddBladePreset4Dialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                                                   CQN_VeskBladePresetManager& manager,
                                                                   std::unique_ptr<CQN_VeskBladePreset> preset)
    : document_(document), brand_(brand), manager_(manager), preset_(std::move(preset))
{
}

CQN_VeskCutAddBladePreset4Dialog::~CQN_VeskCutAddBladePreset4Dialog() = default;

bool CQN_VeskCutAddBladePreset4Dialog::AttachControls()
{
    Bind(name_, Name);
    Bind(typeText_, TypeText);
    Bind(offsetLabel_, OffsetLabel);
    Bind(offsetText_, OffsetText);
    Bind(overcutLabel_, OvercutLabel);
    Bind(overcutText_, OvercutText);
    Bind(typeList_, TypeList);
    return true;
}

bool CQN_VeskCutAddBladePreset4Dialog::LoadControls()
{
    // The order is relied on elsewhere: UpdateControls and SaveControls take index 0 as Cut and
    // index 1 as Draw.
    typeList_.AddString("Cut");
    typeList_.AddString("Draw");
    return true;
}

void CQN_VeskCutAddBladePreset4Dialog::UpdateControls()
{
    if (preset_ == nullptr)
        return;
    const CQN_VeskCutterSettings* model = brand_.GetCurrentSettings();
    const bool draw = preset_->type == PresetType::Draw;
    typeList_.SetCurSel(draw ? 1 : 0);
    typeText_.SetText(draw ? "Draw" : "Cut");
    // An offset may be held as steps or as a code, and the row shows for either. If both flags are
    // set, the steps are displayed. A code needs the model to turn it into millimeters. The
    // overcut below follows the same pattern.
    const bool offset = preset_->Has(BladeFlag::Offset) || preset_->Has(BladeFlag::OffsetCode);
    if (preset_->Has(BladeFlag::Offset))
        offsetText_.SetTextFormat(false, "%.2f mm", StepsToMm(model, preset_->bo));
    else if (preset_->Has(BladeFlag::OffsetCode) && model != nullptr)
        offsetText_.SetTextFormat(false, "%.2f mm", model->BladeOffsetCodeToMm(preset_->boi));
    offsetLabel_.Show(offset);
    offsetText_.Show(offset);
    const bool overcut = preset_->Has(BladeFlag::Overcut) || preset_->Has(BladeFlag::OvercutCode);
    if (preset_->Has(BladeFlag::Overcut))
        overcutText_.SetTextFormat(false, "%.2f mm", StepsToMm(model, preset_->ov));
    else if (preset_->Has(BladeFlag::OvercutCode) && model != nullptr)
        overcutText_.SetTextFormat(false, "%.2f mm", model->OvercutCodeToMm(preset_->ovi));
    overcutLabel_.Show(overcut);
    overcutText_.Show(overcut);
    name_.SetText(preset_->name, true);
}

bool CQN_VeskCutAddBladePreset4Dialog::SaveControls()
{
    // After a successful save preset_ is null, so another call reports that success instead of
    // saving twice.
    if (preset_ == nullptr)
        return result_ != nullptr;
    // Any selection other than index 1, including none, is stored as Cut.
    preset_->type = typeList_.GetCurSel() == 1 ? PresetType::Draw : PresetType::Cut;
    const CQN_WideString name = NameFrom(name_);
    if (name.IsEmpty()) {
        ShowError(this, kEmptyName);
        return false;
    }
    preset_->name = name;
    if (CQN_VeskBladePreset* existing = manager_.FindUserByName(name, nullptr)) {
        // Answering No returns false, which leaves the dialog open with the preset still owned, so
        // another name can be tried.
        if (!AskReplace(this, name))
            return false;
        // The existing preset takes the new values and the flag word that
        // says which of them it holds, so its offset is read the new way.
        existing->type = preset_->type;
        existing->flags = preset_->flags;
        existing->bo = preset_->bo;
        existing->boi = preset_->boi;
        existing->ov = preset_->ov;
        existing->ovi = preset_->ovi;
        // The existing object is updated in place, so pointers to it stay valid. Its name and
        // builtIn are left alone.
        manager_.SetCurrentPreset(existing);
        manager_.SetChanged(true);
        preset_.reset();
        result_ = existing;
        return true;
    }
    // The raw pointer is taken before the move, because preset_ is null afterwards and the manager
    // owns the object.
    CQN_VeskBladePreset* added = preset_.get();
    added->builtIn = false;
    if (!manager_.AddUserPreset(std::move(preset_)))
        return false;
    manager_.SetCurrentPreset(added);
    manager_.SetChanged(true);
    result_ = added;
    return true;
}

// --- Add Preset ------------------------------------------------------------------------

const std::array<AddPresetRow, 13>& AddPresetRows()
{
    using MF = MaterialFlag;
    // Row i belongs to checks_[i] and texts_[i], so order and count must match those arrays and
    // the list in Template. The check ids are repeated in ValueText, UpdateControls and
    // SaveControls and have to be changed there too. A row with two bits stands for a value that
    // can be held in two forms or for a pair of values.
    static const std::array<AddPresetRow, 13> rows{{
        {1169, 1372, Bit(MF::Speed), "Speed"},
        {2205, 2208, Bit(MF::UpSpeed), "Up Speed"},
        {1170, 1373, Bit(MF::Pressure), "Force"},
        {2476, 2477, Bit(MF::SecondPressure), "Score Force"},
        {1171, 1375, Bit(MF::Holder), "Holder"},
        {1172, 1376, Bit(MF::Offset) | Bit(MF::OffsetCode), "Blade Offset"},
        {1173, 1377, Bit(MF::Overcut) | Bit(MF::OvercutCode), "Overcut"},
        {1174, 1378, Bit(MF::Passes), "Multi-Cut"},
        {1175, 1379, Bit(MF::Quality), "Quality"},
        {2209, 2210, Bit(MF::StartDepth) | Bit(MF::EndDepth), "Cutting Depth"},
        {2206, 2211, Bit(MF::PlungeSpeed), "Plunge Speed"},
        {2207, 2212, Bit(MF::LiftSpeed), "Lift Speed"},
        {2313, 2447, Bit(MF::BladeDepth), "Blade Depth"},
    }};
    return rows;
}

Layout CQN_VeskCutAddPreset4Dialog::Template()
{
    const auto& r = AddPresetRows();
    // Every row is laid out with a sample text; UpdateControls later hides those whose value the
    // preset does not hold.
    auto row = [](const AddPresetRow& entry) {
        return Row({CheckBox(entry.check, entry.caption), Stretch(), Label(entry.text, "0000, 0000 mm")});
    };
    return Window("Add Preset", Column({
                                    Form({{"Preset Name:", Edit(Name).Chars(28)}, {"Preset Type:", Label(TypeText, "Draw")}}),
                                    Group("Keep these values",
                                          Column({row(r[0]), row(r[1]), row(r[2]), row(r[3]), row(r[4]), row(r[5]),
                                                  row(r[6]), row(r[7]), row(r[8]), row(r[9]), row(r[10]), row(r[11]),
                                                  row(r[12])})),
                                    OkCancel(),
                                }));
}

CQN_VeskCutAddPreset4Dialog::CQN_VeskCutAddPreset4Dialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                                         CQN_VeskCutMaterialPresetManager& manager,
                                                         std::unique_ptr<CQN_VeskCutMaterialPreset> preset,
                                                         std::string presetFolder)
    : document_(document), brand_(brand), manager_(manager), preset_(std::move(preset)),
      presetFolder_(std::move(presetFolder))
{
}

CQN_VeskCutAddPreset4Dialog::~CQN_VeskCutAddPreset4Dialog() = default;

// Tells which values are available, as opposed to which are to be kept. A null preset holds
// nothing, so no row would count as held.
std::uint32_t CQN_VeskCutAddPreset4Dialog::Holds() const
{
    if (preset_ == nullptr)
        return 0;
    return preset_->flags2 != 0 ? preset_->flags2 : preset_->flags;
}

bool CQN_VeskCutAddPreset4Dialog::AttachControls()
{
    Bind(name_, Name);
    Bind(typeText_, TypeText);
    const auto& rows = AddPresetRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Bind(checks_[i], rows[i].check);
        Bind(texts_[i], rows[i].text);
    }
    return true;
}

// Reads preset_ without a check, so the caller must have ruled out null, as UpdateControls does.
CQN_WideString CQN_VeskCutAddPreset4Dialog::ValueText(const AddPresetRow& row) const
{
    using MF = MaterialFlag;
    const CQN_VeskCutMaterialPreset& p = *preset_;
    const CQN_VeskCutterSettings* model = brand_.GetCurrentSettings();
    const std::uint32_t holds = Holds();
    // Speeds and forces read as the cut settings show them: the stored number
    // at its slider position, converted for display.
    switch (row.check) {
    case 1169:
        return brand_.FormatSpeed(brand_.SpeedToPosition(p.speed));
    case 2205:
        return brand_.FormatSpeed(brand_.SpeedToPosition(p.upSpeed));
    case 1170:
        return brand_.FormatForce(brand_.ForceToPosition(p.pressure));
    case 2476:
        return brand_.FormatForce(brand_.ForceToPosition(p.secondPressure));
    case 1171: return p.holderName;
    // Steps are preferred when their bit is held; otherwise the code is converted by the model, or
    // 0.00 mm is shown if there is none.
    case 1172:
        return CQN_WideString::Formatted("%.2f mm", (holds & Bit(MF::Offset)) != 0 ? StepsToMm(model, p.bo)
                                                     : model != nullptr ? model->BladeOffsetCodeToMm(p.boi) : 0.0);
    case 1173:
        return CQN_WideString::Formatted("%.2f mm", (holds & Bit(MF::Overcut)) != 0 ? StepsToMm(model, p.ov)
                                                     : model != nullptr ? model->OvercutCodeToMm(p.ovi) : 0.0);
    case 1174: return CQN_WideString::Formatted("%d", p.passes);
    case 1175: return model != nullptr ? model->FormatQualityValue(p.qi) : CQN_WideString::Formatted("%d", p.qi);
    case 2209:
        // With both depths held the text is a pair such as "2, 5". With one of them it is that
        // number alone.
        if ((holds & Bit(MF::StartDepth)) != 0 && (holds & Bit(MF::EndDepth)) != 0)
            return CQN_WideString::Formatted("%d, %d", p.startDepth, p.endDepth);
        return CQN_WideString::Formatted("%d", (holds & Bit(MF::StartDepth)) != 0 ? p.startDepth : p.endDepth);
    case 2206: return CQN_WideString::Formatted("%d", p.plungeSpeed);
    case 2207: return CQN_WideString::Formatted("%d", p.liftSpeed);
    // Stored from 0 but shown from 1, so a stored 0 reads as "1".
    case 2313: return CQN_WideString::Formatted("%d", p.bd + 1);
    default: return {};
    }
}

void CQN_VeskCutAddPreset4Dialog::UpdateControls()
{
    if (preset_ == nullptr)
        return;
    typeText_.SetText(preset_->type == PresetType::Draw ? "Draw" : "Cut");
    const std::uint32_t holds = Holds();
    const auto& rows = AddPresetRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One bit of a row is enough: a preset with just an end depth still shows the Cutting
        // Depth row.
        const bool held = (holds & rows[i].bits) != 0;
        checks_[i].Show(held);
        texts_[i].Show(held);
        if (!held)
            continue;
        texts_[i].SetText(ValueText(rows[i]));
        // The depth and head speed rows start ticked; the others as the
        // preset keeps them.
        const bool alwaysTicked = rows[i].check == 2209 || rows[i].check == 2205 || rows[i].check == 2206 ||
                                  rows[i].check == 2207 || rows[i].check == 2313;
        // The tick comes from flags, while visibility comes from Holds. If flags2 has speed and
        // force but flags has speed alone, both rows show and just Speed is ticked. If flags2 is
        // 0, the two agree and all shown rows are ticked.
        checks_[i].SetCheck(alwaysTicked || (preset_->flags & rows[i].bits) != 0);
    }
    name_.SetText(preset_->name, true);
    // With the whole name selected, typing replaces the suggestion at once.
    name_.SelectAll();
}

// Marks the manager as changed whether or not a file gets written. Without a model or a folder no
// save is attempted and the result is false. wroteFile_ keeps the outcome for WroteFile.
bool CQN_VeskCutAddPreset4Dialog::WriteFile()
{
    CQN_VeskCutterSettings* model = brand_.GetCurrentSettings();
    manager_.SetChanged(true);
    wroteFile_ = model != nullptr && !presetFolder_.empty() && model->SaveMaterialPresets(presetFolder_);
    return wroteFile_;
}

bool CQN_VeskCutAddPreset4Dialog::SaveControls()
{
    if (preset_ == nullptr)
        return result_ != nullptr;
    using MF = MaterialFlag;
    const CQN_WideString name = NameFrom(name_);
    if (name.IsEmpty()) {
        ShowError(this, kEmptyName);
        return false;
    }
    preset_->name = name;
    // Taken before flags is overwritten below, because Holds falls back to flags when flags2 is 0.
    const std::uint32_t holds = Holds();
    std::uint32_t keeps = 0;
    const auto& rows = AddPresetRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!checks_[i].IsChecked() || (holds & rows[i].bits) == 0)
            continue;
        // Narrows the row to what is really held. If the depth row is ticked but the preset has
        // just a start depth, the end depth bit is not added.
        std::uint32_t bits = holds & rows[i].bits;
        // Of an offset held both ways, the steps are kept.
        if (rows[i].check == 1172 && (bits & Bit(MF::Offset)) != 0)
            bits = Bit(MF::Offset);
        if (rows[i].check == 1173 && (bits & Bit(MF::Overcut)) != 0)
            bits = Bit(MF::Overcut);
        keeps |= bits;
    }
    // flags2 is not touched, so after a refused name a new attempt still starts from the full set
    // of values whenever flags2 is in use.
    preset_->flags = keeps;
    // Standard presets cannot be replaced, so a clash ends in an error rather than a question. The
    // extra Equals test means that a looser match by the lookup does not block the name.
    CQN_VeskCutMaterialPreset* standard = manager_.FindMachineOrCustomByName(name, nullptr);
    if (standard != nullptr && standard->name.Equals(name, true)) {
        ShowErrorBoxFormatted(this, "Error",
                              "A standard preset called \"%s\" already exists. Please choose a different name.", name);
        return false;
    }
    // Material preset names compare with regard to case.
    CQN_VeskCutMaterialPreset* existing = nullptr;
    for (int i = 0; i < manager_.ShownUserCount() && existing == nullptr; ++i)
        if (CQN_VeskCutMaterialPreset* user = manager_.GetUserPresetAt(i); user != nullptr && user->name.Equals(name, true))
            existing = user;
    if (existing != nullptr) {
        if (!AskReplace(this, name))
            return false;
        // The objects that carry the old preset cut with the new one, also
        // when the new one is of the other type.
        if (document_ != nullptr)
            for (const auto& page : document_->Pages())
                if (CQN_VeskObject* root = page->GetRoot())
                    ReplaceMaterialPreset(*root, *existing, *preset_);
        // Saved around CopyFrom so that the existing preset keeps its own builtIn whatever the
        // copy brings. The objects were updated above, while the existing preset still held its
        // old values.
        const bool builtIn = existing->builtIn;
        existing->CopyFrom(*preset_);
        existing->builtIn = builtIn;
        manager_.SetCurrentPreset(existing);
        preset_.reset();
        result_ = existing;
        // Tells OnCommand that the file is already dealt with. WriteFile has to follow CopyFrom,
        // or the file would get the old values.
        replaced_ = true;
        WriteFile();
        return true;
    }
    // The pointer is kept because the move empties preset_. This path does not write the file
    // itself; OnCommand does so after SaveControls succeeds.
    CQN_VeskCutMaterialPreset* added = preset_.get();
    added->builtIn = false;
    if (!manager_.AddUserPreset(std::move(preset_), 0x1 | 0x2))
        return false;
    manager_.ReapplyTypeFilter();
    manager_.SetCurrentPreset(added);
    result_ = added;
    return true;
}

// Commands other than OK are returned as unhandled. A failed save still returns true and leaves
// the dialog open. A failed file write does not stop it from closing, so callers learn of that
// through WroteFile.
bool CQN_VeskCutAddPreset4Dialog::OnCommand(int id, const CQN_CommandInfo&)
{
    if (id != kIdOk)
        return false;
    if (SaveControls()) {
        if (!replaced_)
            WriteFile();
        EndModal(kIdOk);
    }
    return true;
}

void RegisterPresetDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskCutAddBladePreset4Dialog::kTemplate, &CQN_VeskCutAddBladePreset4Dialog::Template);
    GetDialogTemplates().Register(CQN_VeskCutAddPreset4Dialog::kTemplate, &CQN_VeskCutAddPreset4Dialog::Template);
}
