// The custom mat size and custom material size dialogs.
#include "app/dialogs/MatSizeDialogs.h"
#include "app/WorkspaceUI.h"

#include "app/WorkspaceCut.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "drivers/CutContext.h"
#include "drivers/Device.h"
#include "options/AppOptions.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <fmt/format.h>

namespace {

// Runs the custom mat size and custom material size dialogs and applies their results to the
// current document. Sizes are stored in thousandths of an inch, while the boxes show decimals; the
// mat dialog converts them through factor_, which must change together with unitCode_. In both
// dialogs W is the y extent and H the x extent, so values swap places between boxes and document.
// The workspace commands at the end run a dialog and, after OK, pass the x extent first to the
// document setters. Changes to the saved mat sizes take effect at once and are written out even
// after Cancel.
double FactorOf(int unitCode)
{
    return unitCode == 1 ? 2.54 : unitCode == 2 ? 25.4 : 1.0;
}

const char* UnitName(int unitCode)
{
    // Uses the same codes as FactorOf: 1 is centimetres, 2 millimetres, and any other value
    // inches.
    return unitCode == 1 ? "cm" : unitCode == 2 ? "mm" : "inch";
}

} // namespace

// --- custom mat size ----------------------------------------------------------------------------

Layout CQN_VeskCustomMatSizeDialog::Template()
{
    return Window("Custom Mat Size",
                  Column({
                      Form({{"W:", Edit(Width).Chars(10).Name("Width")},
                            {"H:", Edit(Height).Chars(10).Name("Height")},
                            {"Units:", DropDown(Units).Chars(10).Name("Units")}}),
                      Button(PollSize, "Poll size").Hidden(),
                      CheckBox(SavePreset, "Save Preset"),
                      Form({{"Name:", Edit(Name).Chars(24).Name("Preset name")}}),
                      ListView(Sizes).Columns({Str(712)}).Lines(6).Chars(36).Name("Saved mat sizes"),
                      Row({Button(Remove, "Remove"), Button(RemoveAll, "Remove All"), Stretch()}),
                      OkCancel(),
                  }));
}

bool CQN_VeskCustomMatSizeDialog::OnInitDialog()
{
    Bind(widthBox_, Width);
    Bind(heightBox_, Height);
    Bind(units_, Units);
    Bind(poll_, PollSize);
    Bind(savePreset_, SavePreset);
    Bind(nameBox_, Name);
    Bind(sizes_, Sizes);
    Bind(remove_, Remove);
    Bind(removeAll_, RemoveAll);
    // The order matters: the index in this list is used directly as the unit code, so inches must
    // be 0, cm 1 and mm 2.
    for (const char* unit : {"inches", "cm", "mm"})
        units_.AddString(CQN_WideString(unit));
    widthBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    heightBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    // The name can be typed only while Save Preset is ticked; OnCommand switches the box along
    // with it.
    nameBox_.Enable(false);
    savePreset_.SetCheck(false);
    const CQN_VeskCutter* cutter = GetCurrentCutter();
    // Polling needs a document, a current cutter and a driver that can report the media size, so
    // the button stays hidden otherwise.
    poll_.Show(window_.GetCurrentDocument() != nullptr && cutter != nullptr && cutter->CanQueryMediaSize());
    FillList();
    const CQN_VeskDocument* document = window_.GetCurrentDocument();
    // Without a document the member defaults stand: inches and a mat of 12000 by 12000
    // thousandths.
    if (document != nullptr) {
        unitCode_ = document->units == DocumentUnit::Millimetre   ? 2
                    : document->units == DocumentUnit::Centimetre ? 1
                                                                  : 0;
        width_ = document->mat_wu;
        height_ = document->mat_hu;
    }
    // Must come before SetSpinLimits and ShowInches, as both multiply by factor_.
    factor_ = FactorOf(unitCode_);
    SetSpinLimits();
    units_.SetCurSel(unitCode_);
    // The mat's y extent is its width, x its height, as the new project
    // dialog and the canvas show it.
    ShowInches(height_ / 1000.0, width_ / 1000.0);
    remove_.Enable(false);
    return true;
}

void CQN_VeskCustomMatSizeDialog::SetSpinLimits()
{
    const CQN_VeskMaterialLimits& limits = MaterialLimits();
    // One inch is 2.54 cm or 25.4 mm, so the arrows start from the whole number below it. The
    // exact lower limit is checked in SaveControls.
    const double minimum = unitCode_ == 1 ? 2.0 : unitCode_ == 2 ? 25.0 : 1.0; // one inch, whole numbers
    // The W box holds the mat's y extent and therefore takes the height limit; the H box takes the
    // width limit.
    widthBox_.AddSpinArrows(minimum, limits.max_height_in * factor_, 1.0);
    heightBox_.AddSpinArrows(minimum, limits.max_width_in * factor_, 1.0);
}

void CQN_VeskCustomMatSizeDialog::ShowInches(double widthInches, double heightInches)
{
    // Takes inches whatever unit is shown: 12 inches appears as 12.00, 30.48 or 304.80 for inches,
    // cm and mm.
    widthBox_.SetText(CQN_WideString(fmt::format("{:.2f}", widthInches * factor_).c_str()), true);
    heightBox_.SetText(CQN_WideString(fmt::format("{:.2f}", heightInches * factor_).c_str()), true);
}

bool CQN_VeskCustomMatSizeDialog::ReadInches(double& widthInches, double& heightInches) const
{
    double w = 0, h = 0;
    // Both boxes must parse before either output is written, so on false the caller's values are
    // unchanged.
    if (!widthBox_.TryGetDouble(w) || !heightBox_.TryGetDouble(h))
        return false;
    widthInches = w / factor_;
    heightInches = h / factor_;
    return true;
}

void CQN_VeskCustomMatSizeDialog::FillList()
{
    // Rebuilds the list from the set in entry order. The Remove command relies on this, as it uses
    // the row number as the index into entries.
    sizes_.DeleteAllItems();
    const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    if (set == nullptr)
        return;
    int row = 0;
    for (const auto& entry : set->entries) {
        // Each row is shown in the unit its entry was saved with, not in the unit currently chosen
        // in the dialog.
        const int code = static_cast<int>(entry->unit);
        const double f = FactorOf(code);
        // W x H, as the boxes read the size; it is stored x (H) first.
        std::string text = fmt::format("{} ({:.2f} x {:.2f} {})", entry->name.ToUtf8(),
                                       entry->height / 1000.0 * f, entry->width / 1000.0 * f, UnitName(code));
        if (text.size() > 127)
            text.resize(127);
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        item.item = row++;
        item.text = CQN_WideString(text.c_str());
        // A plain pointer that does not own the entry, so the list has to be refilled once entries
        // are removed.
        item.param = reinterpret_cast<std::intptr_t>(entry.get());
        (void)sizes_.InsertItem(item);
    }
}

bool CQN_VeskCustomMatSizeDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    switch (id) {
    case SavePreset:
        nameBox_.Enable(savePreset_.IsChecked());
        return true;
    case Units: {
        if (info.code != CommandCode::SelectionChanged)
            return false;
        double w = 0, h = 0;
        // The boxes must be read while factor_ still belongs to the old unit. With 12.00 inches
        // shown, this reads 12, the factor becomes 2.54 and ShowInches writes 30.48. Text that
        // does not parse is left as it is.
        const bool read = ReadInches(w, h);
        // No selection gives a negative index, which is treated as inches.
        unitCode_ = std::max(0, units_.GetCurSel());
        factor_ = FactorOf(unitCode_);
        SetSpinLimits();
        if (read)
            ShowInches(w, h);
        return true;
    }
    case Sizes:
        remove_.Enable(sizes_.GetFirstSelectedIndex() >= 0);
        return true;
    case Remove: {
        const int row = sizes_.GetFirstSelectedIndex();
        // Covers a missing set, no selected row and a row beyond the entries.
        if (set == nullptr || row < 0 || row >= static_cast<int>(set->entries.size()))
            return true;
        (void)RemoveMatSize(*set, set->entries[static_cast<std::size_t>(row)].get());
        // Marks the removal for ShowCustomMatSize, which saves the settings and rebuilds the menu
        // even if the dialog is then cancelled.
        setChanged_ = true;
        FillList();
        // The refilled list has no selected row, so there is nothing to remove until one is
        // picked.
        remove_.Enable(false);
        return true;
    }
    case PollSize:
        PollMediaSize();
        return true;
    case RemoveAll:
        if (set != nullptr)
            ClearMatSizeSet(*set);
        setChanged_ = true;
        FillList();
        remove_.Enable(false);
        return true;
    default:
        return false;
    }
}

void CQN_VeskCustomMatSizeDialog::PollMediaSize()
{
    const CQN_VeskDocument* document = window_.GetCurrentDocument();
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (document == nullptr || cutter == nullptr)
        return;
    DevicePtr device = cutter->CreateDevice();
    CQN_VeskCutContext context;
    // The driver context takes inches, so a stored 12000 is passed as 12.0.
    context.matWidth = document->mat_wu / 1000.0;
    context.matHeight = document->mat_hu / 1000.0;
    context.orientation = static_cast<std::int32_t>(document->orientation);
    if (device == nullptr || !device->Connect(context, nullptr)) {
        window_.GetCut().ShowCutterNotFound(static_cast<int>(cutter->GetBrandId()), this);
        return; // the driver goes with its pointer
    }
    double width = 0, height = 0;
    // The polled size is in inches and only fills the boxes; it passes through the checks in
    // SaveControls like a typed one. The device is released whether or not the query succeeds.
    if (device->QueryMediaSize(width, height))
        ShowInches(width, height);
    else
        (void)ShowErrorBoxByIds(this, 133, 1331);
    (void)device->Release();
}

bool CQN_VeskCustomMatSizeDialog::SaveControls()
{
    // Returning false keeps the dialog open. The size is checked first, then the preset name, and
    // the saved set is changed only once both are accepted.
    double w = 0, h = 0;
    // The largest mat this edition's documents take.
    const CQN_VeskMaterialLimits& limits = MaterialLimits();
    // Shows the accepted range in the current unit: factor_ * 1.0 is one inch, so the lower bound
    // reads 2.54 in cm.
    const auto refuse = [this](double maxInches) {
        (void)ShowErrorBoxFormatted(this, LoadUiString(180), LoadUiString(481), factor_ * 1.0,
                                    maxInches * factor_);
        return false;
    };
    if (!ReadInches(w, h))
        return refuse(limits.max_height_in);
    // W is the mat's y extent, H its x extent: each box takes the limit the
    // document sets on that extent.
    const std::int32_t tw = TypedSizeToThousandths(w, 1.0), th = TypedSizeToThousandths(h, 1.0);
    if (tw < 1000 || tw > limits.max_height_thou)
        return refuse(limits.max_height_in);
    if (th < 1000 || th > limits.max_width_thou)
        return refuse(limits.max_width_in);
    // The swap from boxes to document order: W 12 and H 24 inches give width_ 24000 and height_
    // 12000.
    width_ = th;
    height_ = tw;
    // An empty name tells ShowCustomMatSize that the size was not saved as a preset, so a name
    // from before must not remain.
    savedName_.Clear();
    if (!savePreset_.IsChecked())
        return true;
    CQN_WideString name;
    nameBox_.GetText(name);
    if (name.IsEmpty()) {
        (void)ShowErrorBoxByIds(this, 180, 639);
        return false;
    }
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    if (set == nullptr)
        return false;
    const auto unit = static_cast<MatSizeUnit>(unitCode_);
    // Names identify entries, so a match is overwritten in place after a Yes instead of adding a
    // second entry with the same name.
    if (CQN_VeskMatSizeEntry* existing = FindMatSizeByName(set, name)) {
        // Starts as Cancel, so nothing is overwritten unless the completion reports Yes.
        int answer = kIdCancel;
        MessageBoxRequest request;
        InitMessageBoxRequest(request, this, MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning, {},
                              nullptr);
        // Captures a local by reference and is read right after the call, so the message box has
        // to finish before that call returns.
        request.completion = [&answer](int result) { answer = result; };
        (void)ShowMessageBoxFormatted(request, LoadUiString(180), LoadUiString(641), name);
        if (answer != kIdYes)
            return false; // another name can be typed
        existing->width = width_;
        existing->height = height_;
        existing->unit = unit;
        savedName_ = existing->name;
        setChanged_ = true;
        return true;
    }
    auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
    // Runs before the fields are set, so that initialisation cannot overwrite them.
    InitMatSizeEntry(*entry);
    entry->name = name;
    entry->width = width_;
    entry->height = height_;
    entry->unit = unit;
    savedName_ = name;
    // Ownership passes to the set here, so entry must be completely filled in before this call and
    // not used after it.
    AddMatSize(*set, std::move(entry));
    setChanged_ = true;
    return true;
}

// --- custom material size ------------------------------------------------------------------------

Layout CQN_VeskCustomMaterialSizeDialog::Template()
{
    return Window("Custom Material Size",
                  Column({
                      Form({{"W:", Row({Edit(Width).Chars(8).Name("Width"), Label("inch")})},
                            {"H:", Row({Edit(Height).Chars(8).Name("Height"), Label("inch")})}}),
                      OkCancel(),
                  }));
}

bool CQN_VeskCustomMaterialSizeDialog::OnInitDialog()
{
    Bind(widthBox_, Width);
    Bind(heightBox_, Height);
    widthBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    heightBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    // The same 2 to 40 inch range that SaveControls enforces; the two must be changed together.
    widthBox_.AddSpinArrows(2, 40, 1);
    heightBox_.AddSpinArrows(2, 40, 1);
    // width_ and height_ refer to the caller's variables, which supply the starting values: 12000
    // is shown as 12.00.
    widthBox_.SetText(CQN_WideString(fmt::format("{:.2f}", width_ / 1000.0).c_str()), false);
    heightBox_.SetText(CQN_WideString(fmt::format("{:.2f}", height_ / 1000.0).c_str()), false);
    return true;
}

bool CQN_VeskCustomMaterialSizeDialog::SaveControls()
{
    double w = 0, h = 0;
    if (!widthBox_.TryGetDouble(w) || !heightBox_.TryGetDouble(h) || w < 2.0 || w > 40.0 || h < 2.0 ||
        h > 40.0)
        return false; // OK does nothing
    // The caller's variables are written only after both boxes have passed, so a refused OK or a
    // Cancel leaves them as they were. For example, 39.5 is stored as 39500.
    height_ = TypedSizeToThousandths(h, 1.0);
    width_ = TypedSizeToThousandths(w, 1.0);
    return true;
}

void RegisterMatSizeDialogs()
{
    // Each template is registered under the kTemplate number that the commands below pass to
    // RunDialog.
    GetDialogTemplates().Register(CQN_VeskCustomMatSizeDialog::kTemplate,
                                  &CQN_VeskCustomMatSizeDialog::Template);
    GetDialogTemplates().Register(CQN_VeskCustomMaterialSizeDialog::kTemplate,
                                  &CQN_VeskCustomMaterialSizeDialog::Template);
}

// --- the main window's size commands ---------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ShowCustomMatSize()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    CQN_VeskCustomMatSizeDialog dialog(*this);
    const bool ok = RunDialog(dialog, CQN_VeskCustomMatSizeDialog::kTemplate, 0) == kIdOk;
    // Checked before the OK test, since presets may have changed whichever way the dialog ended.
    if (dialog.SetChanged()) {
        // The saved sizes are the user's work: they reach the settings file
        // now, so that they outlive a run that does not end properly. A
        // failed write keeps the old file whole, and exit writes again.
        (void)GetAppOptions().SaveToRegistry();
        RebuildMenuBar(); // removals count even after Cancel
        if (CQN_VeskPropertiesUI4* properties = GetPropertiesPanel())
            properties->Document().RefreshSavedMats();
    }
    if (!ok)
        return false;
    // A mat saved under a name is that saved mat from now on, as when it is
    // chosen from the Mat Size menu.
    if (!dialog.GetSavedName().IsEmpty())
        GetAppOptions().last_mat_custom = dialog.GetSavedName();
    // The getters already return document order, x extent first, so no swap is needed here.
    return SetMatDimensions(dialog.GetWidth(), dialog.GetHeight());
}

bool CQN_VeskWorkspaceUI::ShowCustomMaterialSize()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    // W and H as Custom Mat Size shows the mat: W across the feed (the y
    // extent), H along it (the x extent, stored first).
    std::int32_t height = document->material_wu, width = document->material_hu;
    // The dialog edits these two locals by reference, so the document stays untouched unless OK is
    // accepted.
    CQN_VeskCustomMaterialSizeDialog dialog(height, width);
    if (RunDialog(dialog, CQN_VeskCustomMaterialSizeDialog::kTemplate, 0) != kIdOk)
        return false;
    // height holds the x extent, taken from material_wu, and is therefore passed first.
    return SetMaterialDimensions(height, width);
}
