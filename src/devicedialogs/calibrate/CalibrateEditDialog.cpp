/*
 * Lets the user type a calibration offset in inches, millimetres or machine steps, and saves it.
 * Steps are the common currency: ShowValue turns them into text and remembers both, and ReadSteps
 * turns text back, using the remembered steps when the text is untouched. SaveControls checks both
 * axes before it writes to the model's settings, and for Glenvar it passes the pair on to the
 * machine too. Kaspel takes another path: its offset lives in the machine, so ReadMachineValues
 * must fetch the base values against which SaveKaspel forms its differences.
 */
#include "devicedialogs/calibrate/CalibrateEditDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "drivers/dialect/DeviceKaspelCraft.h"
#include "platform/time/Clock.h"
#include "ui/core/MessageBox.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

/// The Kaspel machine takes the second axis this long after the first.
constexpr Milliseconds kKaspelAxisPause{1500};
// Limits are in steps and apply to either sign. At 1016 steps per inch, which is 40 per
// millimetre, 20000 steps are 500 mm.
constexpr std::int32_t kLaserLimit = 20000;
// At the same resolution 4000 steps are 100 mm.
constexpr std::int32_t kSensorLimit = 4000;
constexpr std::uint32_t kVimmerBrand = 65;

/// Up to three decimals, without trailing zeros.
CQN_WideString Decimal(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s(text);
    // Zeros are trimmed only behind a decimal point; otherwise "100" would shrink to "1". "1.500"
    // becomes "1.5", and "2.000" first becomes "2." and then "2".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A tiny negative value such as -0.0004 prints as "-0.000" and is trimmed to "-0", which would
    // look odd in the box.
    if (s == "-0")
        s = "0";
    return CQN_WideString(s.c_str());
}

/// The box's text as one number, spaces around it allowed; false when the
/// text is empty or holds anything else ("abc", "-", "1.2.3", "5mm").
bool ReadNumber(const CQN_ControlEditBox& box, double& value)
{
    const std::string text = box.GetFullText().ToUtf8();
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars takes no leading plus, so it is skipped here. It stays in place for "+"
    // alone and for "+-5", and both are then refused.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double read = 0;
    const auto [stop, error] = std::from_chars(begin, end, read);
    // Parsing must use up the whole text: "5mm" stops after the 5 and fails. The finite test is
    // needed because from_chars also accepts "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(read))
        return false;
    // Written on success alone, so a caller's start value survives a failed read.
    value = read;
    return true;
}

} // namespace

// The calibration wizard searches this table for the first Laser row and keeps a reference to it
// while its editor is open, so the rows must stay put.
const std::vector<CQN_VeskCalibrateEditFamily>& CalibrateEditFamilies()
{
    using K = CalibrateEditKind;
    static const std::vector<CQN_VeskCalibrateEditFamily> families = {
        {"CQN_VeskHpglCalibrateEditDialog", K::Laser},
        {"CQN_VeskGlenvarAutoMarkCalibrateEditDialog", K::Glenvar},
        {"CQN_VeskYstromAutoMarkCalibrateEditDialog", K::Ystrom},
        {"CQN_VeskAutoMarkCalibrateEditDialogKaspel", K::Kaspel},
        {"CQN_VeskSilhouetteCalibrateEditDialog", K::Silhouette},
    };
    return families;
}

// Converts a typed value to whole steps. At 1016 steps per inch, 0.5 inch and 12.7 mm both give
// 508. A value already in steps is just rounded.
std::int32_t OffsetToSteps(double value, OffsetUnit unit, double stepsPerInch)
{
    switch (unit) {
    case OffsetUnit::Inch:
        return RoundToStep(value * stepsPerInch);
    case OffsetUnit::Mm:
        return RoundToStep(stepsPerInch * value / 25.4);
    case OffsetUnit::Steps:
        break;
    }
    return RoundToStep(value);
}

// The reverse of OffsetToSteps without any rounding: 508 steps at 1016 per inch give 0.5 inch or
// 12.7 mm. The resolution must not be zero.
double OffsetFromSteps(std::int32_t steps, OffsetUnit unit, double stepsPerInch)
{
    switch (unit) {
    case OffsetUnit::Inch:
        return steps / stepsPerInch;
    case OffsetUnit::Mm:
        return steps / stepsPerInch * 25.4;
    case OffsetUnit::Steps:
        break;
    }
    return steps;
}

Layout CQN_VeskHpglCalibrateEditDialog::Template()
{
    return Window(
        "Calibrate Laser Values",
        Column({
            Group("Calibrate Values",
                  Row({
                      Column({
                          Row({Label(UnitsLabel, "Units:"), DropDown(Units).Chars(10).Name("Units")}),
                          Form({{"X:", Edit(X).Chars(10)}, {"Y:", Edit(Y).Chars(10)}}),
                          Stretch(),
                      }),
                      WebView(Hints).MinSize(280, 160).Grow(1).Name("Hint page"),
                  })),
            Buttons({Button(Defaults, "Set Defaults").Tip("Show the model's default values"),
                     Button(kIdOk, "Save").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

CQN_VeskHpglCalibrateEditDialog::CQN_VeskHpglCalibrateEditDialog(const CQN_VeskDeviceDialogRequest& request,
                                                                 const CQN_VeskCalibrateEditFamily& family)
    : request_(request), family_(family)
{
}

// Looks the settings up anew on each call. The result is null without a brand or without current
// settings, and callers have to test for it.
CQN_VeskCutterSettings* CQN_VeskHpglCalibrateEditDialog::Model() const
{
    return request_.brand != nullptr ? request_.brand->GetCurrentSettings() : nullptr;
}

double CQN_VeskHpglCalibrateEditDialog::ResolutionX() const
{
    const CQN_VeskCutterSettings* model = Model();
    // The fallback covers a missing model and a resolution of zero or less, so the conversions
    // never divide by zero.
    return model != nullptr && model->uix > 0 ? model->uix : 1016.0;
}

// Kept apart from the X axis because a model may have a different resolution on each.
double CQN_VeskHpglCalibrateEditDialog::ResolutionY() const
{
    const CQN_VeskCutterSettings* model = Model();
    return model != nullptr && model->uiy > 0 ? model->uiy : 1016.0;
}

// Applies to the pair in steps, whatever unit is on display. The other kinds share the smaller
// sensor limit.
std::int32_t CQN_VeskHpglCalibrateEditDialog::RangeLimit() const
{
    return family_.kind == CalibrateEditKind::Laser ? kLaserLimit : kSensorLimit;
}

// Silhouette keeps its pair in `box` and `boy`, the others in `lx` and `ly`. SaveControls makes
// the same choice, so the two must change together. Without a model the pair is zero.
void CQN_VeskHpglCalibrateEditDialog::ModelPair(std::int32_t& x, std::int32_t& y) const
{
    x = y = 0;
    if (const CQN_VeskCutterSettings* model = Model()) {
        const bool sensor = family_.kind == CalibrateEditKind::Silhouette;
        x = sensor ? model->box : model->lx;
        y = sensor ? model->boy : model->ly;
    }
}

bool CQN_VeskHpglCalibrateEditDialog::OnInitDialog()
{
    Bind(unitsLabel_, UnitsLabel);
    Bind(units_, Units);
    Bind(x_, X);
    Bind(y_, Y);
    Bind(defaults_, Defaults);
    Bind(hintView_, Hints);
    const bool silhouette = family_.kind == CalibrateEditKind::Silhouette;
    // The order of these names must follow the values of OffsetUnit, since the list index is cast
    // to the unit and back.
    for (const char* name : {"inch", "mm", silhouette ? "GP-GL" : "HP-GL"})
        units_.AddString(CQN_WideString(name));
    unit_ = OffsetUnit::Inch;
    const char* page = "intro";
    switch (family_.kind) {
    case CalibrateEditKind::Laser: {
        const CQN_VeskDocument* document = request_.document;
        // Laser values open in millimetres unless the document is in inches or there is no
        // document. Glenvar, Ystrom and Silhouette stay with inches.
        if (document != nullptr && document->units != DocumentUnit::Inch)
            unit_ = OffsetUnit::Mm;
        hints_.SetFolder("hpgl", "CalibrateEdit");
        const int type = DriverTypeOf(request_.brand);
        page = type == 35   ? "intro_gazelle"
               : type == 61 ? "intro_knkforce"
               : type == 62 ? "intro_knkorbit"
                            : "intro";
        break;
    }
    case CalibrateEditKind::Glenvar:
        hints_.SetFolder("hpgl", "AutoMarkCalibrateEdit");
        break;
    case CalibrateEditKind::Ystrom:
        hints_.SetFolder("hpgl", "AutoMarkCalibrateEdit");
        if (request_.brand != nullptr && request_.brand->GetBrandId() == kVimmerBrand)
            page = "intro_vimmer";
        break;
    case CalibrateEditKind::Kaspel:
        hints_.SetFolder("silhouette", "CalibrateEdit");
        break;
    // the Silhouette editor shows its page by its own name in every language
    case CalibrateEditKind::Silhouette:
        hints_.SetFolder("silhouette", "CalibrateEdit", false);
        break;
    }
    // Comes after the switch, which may have changed the unit; the list and `unit_` have to agree
    // before values are shown.
    units_.SetCurSel(static_cast<int>(unit_));
    if (family_.kind == CalibrateEditKind::Kaspel) {
        // The machine keeps this offset; the dialog shows what it reads, in millimetres.
        unitsLabel_.Show(false);
        units_.Show(false);
        defaults_.SetWindowText(CQN_WideString("Get Current Values"));
        unit_ = OffsetUnit::Mm;
        x_.SetText(Decimal(0, 1), false);
        y_.SetText(Decimal(0, 1), false);
    } else {
        std::int32_t x = 0, y = 0;
        ModelPair(x, y);
        ShowValues(x, y);
    }
    // A missing special page falls back to the general intro, so the hint view need not stay
    // empty.
    if (!hints_.Show(hintView_, page))
        (void)hints_.Show(hintView_, "intro");
    return true;
}

void CQN_VeskHpglCalibrateEditDialog::ShowValues(std::int32_t x, std::int32_t y)
{
    ShowValue(x_, shownX_, x, ResolutionX());
    ShowValue(y_, shownY_, y, ResolutionY());
}

void CQN_VeskHpglCalibrateEditDialog::ShowValue(CQN_ControlEditBox& box, ShownValue& shown,
                                                std::int32_t steps, double stepsPerInch)
{
    // Text and exact steps are remembered together, because the text is rounded to three decimals
    // and cannot always give the steps back.
    shown.text = unit_ == OffsetUnit::Steps ? CQN_WideString(std::to_string(steps).c_str())
                                            : Decimal(OffsetFromSteps(steps, unit_, stepsPerInch), 3);
    shown.steps = steps;
    shown.shown = true;
    box.SetText(shown.text, true);
}

bool CQN_VeskHpglCalibrateEditDialog::ReadSteps(const CQN_ControlEditBox& box, const ShownValue& shown,
                                                double stepsPerInch, std::int32_t& steps) const
{
    // Untouched text returns the steps it was made from. Without this, 32 steps at 1016 per inch
    // would show as "0.031" and read back as 31.496, so opening and saving could shift the offset.
    if (shown.shown && box.GetFullText() == shown.text) {
        steps = shown.steps;
        return true;
    }
    double value = 0;
    // For unreadable text the value stays 0 and the steps come from that 0, so they mean something
    // only when the result is true.
    const bool read = ReadNumber(box, value);
    steps = OffsetToSteps(value, unit_, stepsPerInch);
    return read;
}

// Re-expresses the pair in the newly chosen unit: "0.5" in inches is read as 508 steps and shown
// as "12.7" in millimetres.
void CQN_VeskHpglCalibrateEditDialog::OnUnitsChanged()
{
    std::int32_t sx = 0, sy = 0;
    // Must run before `unit_` changes, as the text on screen is still in the old unit.
    const bool readable =
        ReadSteps(x_, shownX_, ResolutionX(), sx) && ReadSteps(y_, shownY_, ResolutionY(), sy);
    const int chosen = units_.GetCurSel();
    if (chosen >= 0 && chosen <= 2)
        unit_ = static_cast<OffsetUnit>(chosen);
    // If either box cannot be read, both keep their text, so the user's typing is not lost.
    if (readable)
        ShowValues(sx, sy);
}

// Fills the boxes without storing anything; the model changes on Save. For Kaspel the same button
// reads the machine instead.
void CQN_VeskHpglCalibrateEditDialog::ShowDefaults()
{
    if (family_.kind == CalibrateEditKind::Kaspel) {
        ReadMachineValues();
        return;
    }
    if (const CQN_VeskCutterSettings* model = Model())
        ShowValues(model->laser_default_x, model->laser_default_y);
}

void CQN_VeskHpglCalibrateEditDialog::CommunicationError()
{
    ShowErrorBoxFormatted(
        this, CQN_WideString("Communication Error"),
        CQN_WideString("Unable to communicate with the Cutting Machine. Please check the cable "
                       "connection."));
}

void CQN_VeskHpglCalibrateEditDialog::ReadMachineValues()
{
    auto* kaspel = dynamic_cast<CQN_VeskDeviceKaspelCraft*>(request_.driver);
    double x = 0, y = 0;
    if (kaspel == nullptr || !kaspel->Connect(DocumentCutContext(request_.document), kaspel->progress) ||
        !kaspel->GetLaserOffset(x, y)) {
        // A failed read may leave part of the pair filled in, so both values are reset before they
        // are shown.
        x = y = 0;
        CommunicationError();
    }
    // These are the base for SaveKaspel, which sends the distance from them and not the typed
    // value.
    currentX_ = x;
    currentY_ = y;
    x_.SetText(Decimal(x, 1), true);
    y_.SetText(Decimal(y, 1), true);
}

bool CQN_VeskHpglCalibrateEditDialog::SaveKaspel()
{
    auto* kaspel = dynamic_cast<CQN_VeskDeviceKaspelCraft*>(request_.driver);
    double x = 0, y = 0;
    // The text is tested first, so the machine is not contacted when a box cannot be read.
    if (!ReadNumber(x_, x) || !ReadNumber(y_, y) || kaspel == nullptr ||
        !kaspel->Connect(DocumentCutContext(request_.document), kaspel->progress)) {
        CommunicationError();
        return false;
    }
    // The machine moves its offset by what it is sent: the differences, second axis first.
    kaspel->SetLaserOffsetY(y - currentY_);
    (void)kaspel->clock.SleepFor(kKaspelAxisPause);
    // With 1.5 read from the machine and 2 typed, 0.5 is sent.
    kaspel->SetLaserOffsetX(x - currentX_);
    (void)kaspel->Release();
    return true;
}

// Returns true when the values were taken. Reading and checking finish for both axes before the
// first write, so a bad Y does not leave a new X behind.
bool CQN_VeskHpglCalibrateEditDialog::SaveControls()
{
    // Kaspel leaves before the step conversion and the range check: its values are not kept in the
    // model.
    if (family_.kind == CalibrateEditKind::Kaspel)
        return SaveKaspel();
    std::int32_t sx = 0, sy = 0;
    const bool xRead = ReadSteps(x_, shownX_, ResolutionX(), sx);
    const bool yRead = ReadSteps(y_, shownY_, ResolutionY(), sy);
    const std::int32_t limit = RangeLimit();
    // X is checked before Y, and the first bad axis is reported alone. The limits are inclusive:
    // for Laser, 20000 passes and 20001 is refused.
    for (const auto& [read, steps, text] :
         {std::tuple{xRead, sx, "The X Value is not valid or out of range."},
          std::tuple{yRead, sy, "The Y Value is not valid or out of range."}})
        if (!read || steps < -limit || steps > limit) {
            ShowErrorBoxFormatted(this, CQN_WideString("Invalid Input"), CQN_WideString(text));
            return false;
        }
    CQN_VeskCutterSettings* model = Model();
    if (model == nullptr)
        return false;
    if (family_.kind == CalibrateEditKind::Silhouette) {
        model->box = sx;
        model->boy = sy;
        return true;
    }
    model->lx = sx;
    model->ly = sy;
    // The model already holds the new pair at this point, so a machine that cannot be reached does
    // not undo the save. Release follows a failed Connect as well.
    if (family_.kind == CalibrateEditKind::Glenvar && request_.driver != nullptr) {
        CQN_VeskDevice& driver = *request_.driver;
        if (driver.Connect(DocumentCutContext(request_.document), driver.progress))
            (void)driver.SetMarkSensorOffset(sx, sy);
        (void)driver.Release();
    }
    return true;
}

bool CQN_VeskHpglCalibrateEditDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Units:
        // Other notifications from the unit list are taken as handled without touching the boxes.
        if (info.code == CommandCode::SelectionChanged)
            OnUnitsChanged();
        return true;
    case Defaults:
        ShowDefaults();
        return true;
    default:
        return false; // Save and Cancel keep their standard meaning
    }
}
