/*
 * Provides the option panels for the fill patterns, each moving its own part of the rhinestone
 * settings between the settings object and a few controls. A panel's Template lays out the
 * controls, AttachControls binds them, LoadControls sets input modes and spin ranges, and then
 * ShowSettings and ReadSettings carry values in and out. The angle, origin and fade blocks are
 * written once as helpers and combined by the panels that need them. SetUnits has to run before
 * lengths are shown or read, because settings hold inches and unitFactor_ converts them at the
 * boxes. An unreadable angle makes a read fail, whereas an unreadable origin or fade value leaves
 * the old setting in place.
 */
#include "fxdialogs/rhinestones/RhinestoneSections.h"

#include <algorithm>
#include <cmath>

namespace {

// The position is the stored origin value, 0 to 4. ReadOrigin clamps to that range, so a new entry
// needs a new upper limit there.
constexpr const char* kOrigins[] = {"Center", "Top, Left", "Top, Right", "Bottom, Left", "Bottom, Right"};

/// A fade length or gap: 0 or less becomes a tenth of an inch.
double PositiveLength(double inches)
{
    // The finite test is needed for NaN, which is not <= 0, and for infinity. Small positive
    // lengths pass unchanged: 0.001 stays 0.001.
    return inches <= 0 || !std::isfinite(inches) ? 0.1 : inches;
}

Layout AngleRow()
{
    // The angle, origin and fade rows use the same control ids in every panel that includes them,
    // which lets the shared bind helpers work for each.
    return Form({{"Angle:", Edit(CQN_VeskRhinestoneSectionUI::AngleBox).Chars(6).Name("Angle")}});
}

Layout OriginRows()
{
    using S = CQN_VeskRhinestoneSectionUI;
    return Column({Form({{"Origin:", DropDown(S::OriginList).Name("Origin")}}),
                   Row({Label("X:"), Measure(S::OriginX).Chars(8).Name("Origin X"), Label("Y:"),
                        Measure(S::OriginY).Chars(8).Name("Origin Y"), Stretch()})});
}

Layout FadeRows()
{
    using S = CQN_VeskRhinestoneSectionUI;
    return Form({{"Fade Length:", Measure(S::FadeLength).Chars(9).Name("Fade length")},
                 {"Start Gap:", Measure(S::StartGap).Chars(9).Name("Start gap")},
                 {"Fade Amount (1-100):", Edit(S::FadeAmount).Chars(6).Name("Fade amount")}});
}

} // namespace

// Maps any whole angle to 0 to 359, so a full turn becomes 0.
int WrapAngle(long long degrees)
{
    // The remainder of a negative number is negative or zero in C++, so 360 is added before the
    // second remainder. For -30 this gives -30, 330, 330; for 725 it gives 5, 365, 5.
    const long long wrapped = ((degrees % 360) + 360) % 360;
    return static_cast<int>(wrapped);
}

void CQN_VeskRhinestoneSectionUI::SetUnits(int unitCode)
{
    // Indexed by the unit code: 0 inches, 1 millimetres, 2 centimetres. The factor is the number
    // of units in one inch.
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    // Any other code changes nothing, so the previous unit and factor stay in force together.
    if (unitCode < 0 || unitCode > 2)
        return;
    unitFactor_ = kUnits[unitCode].second;
    std::vector<CQN_ControlEditBoxMeasure*> boxes;
    // Each panel names its own length boxes here. Angles and percentages must stay out of the
    // list, since they have no unit.
    UnitBoxes(boxes);
    for (CQN_ControlEditBoxMeasure* box : boxes)
        box->SetUnit(kUnits[unitCode].first, true);
}

// --- Contour and Inner Scatter ----------------------------------------------------------

Layout CQN_VeskRhinestoneSectionUI_Contour::Template() { return Column({Stretch()}).Resizable(); }

Layout CQN_VeskRhinestoneSectionUI_InnerScatter::Template()
{
    return Column({Form({{"Length:", Measure(ScatterLength).Chars(9).Name("Length")},
                         {"Start:", Measure(ScatterStart).Chars(9).Name("Start")},
                         {"Amount:", Edit(ScatterAmount).Chars(6).Name("Amount")}}),
                   Stretch()})
        .Resizable();
}

bool CQN_VeskRhinestoneSectionUI_InnerScatter::AttachControls()
{
    // Both measures and the amount use this panel's own ids, not those of the fade rows, although
    // the three boxes look alike.
    Bind(length_, ScatterLength);
    Bind(start_, ScatterStart);
    Bind(amount_, ScatterAmount);
    return true;
}

bool CQN_VeskRhinestoneSectionUI_InnerScatter::LoadControls()
{
    for (CQN_ControlEditBoxMeasure* box : {&length_, &start_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0.001, 99, 0.1);
        box->precision = 3; // a step keeps the three decimals (and the smallest length)
    }
    amount_.SetInputMode(EditInputMode::UnsignedInteger);
    // A spin step on the amount stays between 1 and 100 and moves by whole numbers.
    amount_.AddSpinArrows(1, 100, 1);
    return true;
}

// --- the angle ------------------------------------------------------------------------

void CQN_VeskRhinestoneSectionUI_Angled::InitAngle()
{
    angle_.SetInputMode(EditInputMode::UnsignedInteger);
    // The arrows reach 360, but reading wraps the value, so 360 is stored as 0.
    angle_.AddSpinArrows(0, 360, 5);
}

void CQN_VeskRhinestoneSectionUI_Angled::ShowAngle(int degrees) { (void)angle_.SetInt(degrees, true); }

bool CQN_VeskRhinestoneSectionUI_Angled::ReadAngle(int& degrees) const
{
    // On failure degrees is left untouched, so a caller can pass a settings field directly and
    // keep its old value.
    double value = 0;
    // The size limit keeps llround within the range of long long; beyond that range its result is
    // not defined. Infinity and NaN are refused for the same reason.
    if (!angle_.TryGetDouble(value) || !std::isfinite(value) || std::fabs(value) > 1e15)
        return false;
    // Rounded first and wrapped afterwards: 359.6 becomes 360 and then 0.
    degrees = WrapAngle(std::llround(value));
    return true;
}

bool CQN_VeskRhinestoneSectionUI_Angled::OnControlNotify(int code, CQN_Control* sender)
{
    // False for other senders and events lets the caller go on looking for a handler. The derived
    // panels end their own handlers with this one.
    if (sender != &angle_ || code != kNotifyFocusLost)
        return false;
    // Shows the angle as it will be stored, so 450 turns into 90 when the focus leaves. Unreadable
    // text stays, but the event still counts as handled.
    if (int degrees = 0; ReadAngle(degrees))
        ShowAngle(degrees);
    return true;
}

// --- Grid and Linear ---------------------------------------------------------------------

Layout CQN_VeskRhinestoneSectionUI_Grid::Template()
{
    return Column({CheckBox(Stagger, "Stagger"), AngleRow(), Stretch()}).Resizable();
}

bool CQN_VeskRhinestoneSectionUI_Grid::AttachControls()
{
    Bind(stagger_, Stagger);
    Bind(angle_, AngleBox);
    return true;
}

bool CQN_VeskRhinestoneSectionUI_Grid::LoadControls()
{
    InitAngle();
    return true;
}

void CQN_VeskRhinestoneSectionUI_Grid::ShowSettings(const RhinestoneSettings& settings)
{
    ShowAngle(settings.fillAngle);
    stagger_.SetCheck(settings.stagger);
}

bool CQN_VeskRhinestoneSectionUI_Grid::ReadSettings(RhinestoneSettings& settings)
{
    // Stored before the angle is read, so the stagger flag is updated even when the angle makes
    // this return false.
    settings.stagger = stagger_.IsChecked();
    return ReadAngle(settings.fillAngle);
}

void CQN_VeskRhinestoneSectionUI_Grid::EnableControls(bool on)
{
    angle_.Enable(on);
    stagger_.Enable(on);
}

Layout CQN_VeskRhinestoneSectionUI_Linear::Template() { return Column({AngleRow(), Stretch()}).Resizable(); }

bool CQN_VeskRhinestoneSectionUI_Linear::AttachControls()
{
    Bind(angle_, AngleBox);
    return true;
}

bool CQN_VeskRhinestoneSectionUI_Linear::LoadControls()
{
    InitAngle();
    return true;
}

void CQN_VeskRhinestoneSectionUI_Linear::ShowSettings(const RhinestoneSettings& settings) { ShowAngle(settings.fillAngle); }

bool CQN_VeskRhinestoneSectionUI_Linear::ReadSettings(RhinestoneSettings& settings)
{
    return ReadAngle(settings.fillAngle);
}

void CQN_VeskRhinestoneSectionUI_Linear::EnableControls(bool on) { angle_.Enable(on); }

// --- the origin ----------------------------------------------------------------------------

void CQN_VeskRhinestoneSectionUI_Origin::BindOrigin()
{
    Bind(origin_, OriginList);
    Bind(originX_, OriginX);
    Bind(originY_, OriginY);
}

void CQN_VeskRhinestoneSectionUI_Origin::InitOrigin()
{
    for (const char* origin : kOrigins)
        (void)origin_.AddString(CQN_WideString(origin));
    // The coordinates take unsigned decimals, and the arrows move them by 1 between 1 and 99 in
    // the unit shown.
    for (CQN_ControlEditBoxMeasure* box : {&originX_, &originY_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(1, 99, 1);
    }
}

void CQN_VeskRhinestoneSectionUI_Origin::ShowOrigin(const RhinestoneSettings& settings)
{
    (void)origin_.SetCurSel(settings.origin);
    (void)originX_.SetDouble(settings.originX * unitFactor_, 0, 2, true);
    (void)originY_.SetDouble(settings.originY * unitFactor_, 0, 2, true);
}

// Cannot fail: each of the three values either is usable or leaves a valid setting behind.
void CQN_VeskRhinestoneSectionUI_Origin::ReadOrigin(RhinestoneSettings& settings) const
{
    // A negative position, meaning no selection, becomes 0, the centre.
    settings.origin = std::clamp(origin_.GetCurSel(nullptr), 0, 4);
    // Each coordinate is handled by itself, so one bad box does not hold back the other. In a
    // centimetre document 5.08 is stored as 2 inches.
    for (auto [box, field] : {std::pair{&originX_, &settings.originX}, std::pair{&originY_, &settings.originY}})
        if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
            *field = value / unitFactor_;
}

void CQN_VeskRhinestoneSectionUI_Origin::EnableOrigin(bool on)
{
    origin_.Enable(on);
    originX_.Enable(on);
    originY_.Enable(on);
}

bool CQN_VeskRhinestoneSectionUI_Origin::OnControlNotify(int code, CQN_Control* sender)
{
    if ((sender == &originX_ || sender == &originY_) && code == kNotifyFocusLost) {
        // The cast relies on the test above, which admits only the two measure boxes.
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        // Rewrites the number as ShowOrigin would, without converting it, since it is already in
        // the shown unit.
        if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
            (void)box->SetDouble(value, 0, 2, true);
        return true;
    }
    // The angle box is handled by the base. In a panel without an angle row the sender never
    // matches, and the result is false.
    return CQN_VeskRhinestoneSectionUI_Angled::OnControlNotify(code, sender);
}

// --- Ray ----------------------------------------------------------------------------------

Layout CQN_VeskRhinestoneSectionUI_Ray::Template() { return Column({AngleRow(), OriginRows(), Stretch()}).Resizable(); }

bool CQN_VeskRhinestoneSectionUI_Ray::AttachControls()
{
    Bind(angle_, AngleBox);
    BindOrigin();
    return true;
}

bool CQN_VeskRhinestoneSectionUI_Ray::LoadControls()
{
    InitAngle();
    InitOrigin();
    return true;
}

void CQN_VeskRhinestoneSectionUI_Ray::ShowSettings(const RhinestoneSettings& settings)
{
    // Rays need a step: no angle shows the usual 15 degrees.
    ShowAngle(settings.fillAngle == 0 ? 15 : settings.fillAngle);
    ShowOrigin(settings);
}

bool CQN_VeskRhinestoneSectionUI_Ray::ReadSettings(RhinestoneSettings& settings)
{
    // Only the angle can fail. It is read first, so a false return leaves the origin settings
    // unchanged.
    if (!ReadAngle(settings.fillAngle))
        return false;
    ReadOrigin(settings);
    return true;
}

void CQN_VeskRhinestoneSectionUI_Ray::EnableControls(bool on)
{
    angle_.Enable(on);
    EnableOrigin(on);
}

void CQN_VeskRhinestoneSectionUI_Ray::UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes)
{
    // Replaces the list instead of adding to it. The angle is left out because it has no unit.
    boxes = {&originX_, &originY_};
}

// --- the fades --------------------------------------------------------------------------------

void CQN_VeskRhinestoneSectionUI_FadeLinear::BindFade()
{
    Bind(length_, FadeLength);
    Bind(gap_, StartGap);
    Bind(amount_, FadeAmount);
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::InitFade()
{
    for (CQN_ControlEditBoxMeasure* box : {&length_, &gap_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        // The smallest step value, 0.001, needs three decimals; with fewer it would be shown as 0,
        // which is then read as a tenth of an inch.
        box->AddSpinArrows(0.001, 99, 0.1);
        box->precision = 3; // a step keeps the three decimals (and the smallest length)
    }
    amount_.SetInputMode(EditInputMode::UnsignedInteger);
    amount_.AddSpinArrows(1, 100, 1);
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::ShowFade(const RhinestoneSettings& settings, int decimals)
{
    (void)length_.SetDouble(settings.fadeLength * unitFactor_, 0, decimals, true);
    (void)gap_.SetDouble(settings.fadeFirstGap * unitFactor_, 0, decimals, true);
    (void)amount_.SetInt(settings.fadeAmount, true);
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::ReadFade(RhinestoneSettings& settings) const
{
    // The value is turned into inches before PositiveLength looks at it, so the replacement is 0.1
    // inch in every unit. No finite test is needed here because PositiveLength makes it.
    for (auto [box, field] : {std::pair{&length_, &settings.fadeLength}, std::pair{&gap_, &settings.fadeFirstGap}})
        if (double value = 0; box->TryGetDouble(value))
            *field = PositiveLength(value / unitFactor_);
    // The amount is kept between 1 and 100: 0.4 rounds to 0 and becomes 1, and 250 becomes 100.
    // Text that is not a number keeps the old amount.
    if (double amount = 0; amount_.TryGetDouble(amount) && std::isfinite(amount))
        settings.fadeAmount = static_cast<std::int32_t>(std::clamp(std::round(amount), 1.0, 100.0));
}

bool CQN_VeskRhinestoneSectionUI_FadeLinear::OnControlNotify(int code, CQN_Control* sender)
{
    // Boxes are tidied only when the focus leaves, so typing is not disturbed.
    if (code != kNotifyFocusLost)
        return false;
    if (sender == &length_ || sender == &gap_) {
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        // Converted to inches and back so that the box shows what ReadFade will store. A 0 typed
        // in a millimetre document becomes 0.1 inch and shows as 2.54.
        if (double value = 0; box->TryGetDouble(value))
            (void)box->SetDouble(PositiveLength(value / unitFactor_) * unitFactor_, 0, 3, true);
        return true;
    }
    if (sender == &amount_) {
        // Same rounding and limits as in ReadFade, so the number on screen and the stored one
        // agree.
        if (double amount = 0; amount_.TryGetDouble(amount) && std::isfinite(amount))
            (void)amount_.SetInt(static_cast<int>(std::clamp(std::round(amount), 1.0, 100.0)), true);
        return true;
    }
    // Passes on to the origin handler and through it to the angle handler, so one chain serves
    // panels with different rows.
    return CQN_VeskRhinestoneSectionUI_Origin::OnControlNotify(code, sender);
}

Layout CQN_VeskRhinestoneSectionUI_FadeLinear::Template()
{
    return Column({AngleRow(), FadeRows(), Stretch()}).Resizable();
}

bool CQN_VeskRhinestoneSectionUI_FadeLinear::AttachControls()
{
    // The angle is bound separately because BindFade covers only the fade rows, and the radial
    // panel uses those without an angle.
    Bind(angle_, AngleBox);
    BindFade();
    return true;
}

bool CQN_VeskRhinestoneSectionUI_FadeLinear::LoadControls()
{
    InitAngle();
    InitFade();
    return true;
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::ShowSettings(const RhinestoneSettings& settings)
{
    ShowAngle(settings.fillAngle);
    ShowFade(settings, 3);
}

bool CQN_VeskRhinestoneSectionUI_FadeLinear::ReadSettings(RhinestoneSettings& settings)
{
    // The angle decides success and comes first, so a false return leaves the fade settings as
    // they were.
    if (!ReadAngle(settings.fillAngle))
        return false;
    ReadFade(settings);
    return true;
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::EnableControls(bool on)
{
    angle_.Enable(on);
    length_.Enable(on);
    gap_.Enable(on);
    amount_.Enable(on);
}

void CQN_VeskRhinestoneSectionUI_FadeLinear::UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes)
{
    // Only the two lengths carry a unit; the fade amount is a plain number from 1 to 100.
    boxes = {&length_, &gap_};
}

Layout CQN_VeskRhinestoneSectionUI_FadeRadial::Template()
{
    return Column({OriginRows(), FadeRows(), Stretch()}).Resizable();
}

bool CQN_VeskRhinestoneSectionUI_FadeRadial::AttachControls()
{
    // The centre of a radial fade takes the place of the angle, so the origin rows are bound and
    // the angle box is not.
    BindOrigin();
    BindFade();
    return true;
}

bool CQN_VeskRhinestoneSectionUI_FadeRadial::LoadControls()
{
    InitOrigin();
    InitFade();
    return true;
}

void CQN_VeskRhinestoneSectionUI_FadeRadial::ShowSettings(const RhinestoneSettings& settings)
{
    ShowFade(settings, 2);
    ShowOrigin(settings);
}

bool CQN_VeskRhinestoneSectionUI_FadeRadial::ReadSettings(RhinestoneSettings& settings)
{
    // Neither helper reports failure, so this always returns true; values that cannot be read keep
    // their earlier settings.
    ReadFade(settings);
    ReadOrigin(settings);
    return true;
}

void CQN_VeskRhinestoneSectionUI_FadeRadial::EnableControls(bool on)
{
    length_.Enable(on);
    gap_.Enable(on);
    amount_.Enable(on);
    // The origin rows are switched together with the fade boxes, so the whole panel changes state
    // at once.
    EnableOrigin(on);
}

void CQN_VeskRhinestoneSectionUI_FadeRadial::UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes)
{
    // All four boxes hold lengths. One left out would keep its old unit label while its value is
    // scaled by the new factor.
    boxes = {&length_, &gap_, &originX_, &originY_};
}
