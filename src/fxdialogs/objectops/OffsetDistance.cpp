/*
 * Converts one distance between inches, track bar steps and the document's unit, and packs it with
 * the other choices into the settings of the offset operation. Inches are the common form, so
 * SetUnits has to run before Show or ReadBox for the box to use the right factor.
 */
#include "fxdialogs/objectops/OffsetDistance.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kStepsPerInch = 96;
constexpr int kSliderMaximum = 3 * kStepsPerInch;
} // namespace

void CQN_VeskOffsetDistanceControls::Init()
{
    box_.SetInputMode(EditInputMode::UnsignedDecimal);
    slider_.SetRange(0, 20);
}

const LengthBoxUnit& LengthBoxUnitOf(int documentUnit)
{
    static constexpr LengthBoxUnit kUnits[] = {
        {MeasureUnit::Inch, 1.0, 10, 0.1}, {MeasureUnit::Mm, 25.4, 200, 5}, {MeasureUnit::Cm, 2.54, 20, 0.2}};
    return kUnits[documentUnit >= 0 && documentUnit <= 2 ? documentUnit : 0];
}

void CQN_VeskOffsetDistanceControls::SetUnits(int documentUnit)
{
    const LengthBoxUnit& row = LengthBoxUnitOf(documentUnit);
    unitFactor_ = row.factor;
    box_.SetUnit(row.unit, true);
    box_.AddSpinArrows(0.001, row.maximum, row.step);
    box_.precision = 3;
    slider_.SetRange(0, kSliderMaximum);
}

void CQN_VeskOffsetDistanceControls::Show(double inches)
{
    // The position is cut down to a whole step: 0.1 inch is 9.6 steps and shows as 9, so reading
    // the track bar back can give slightly less than the box.
    slider_.SetPos(static_cast<int>(std::trunc(inches * kStepsPerInch)));
    box_.SetDouble(inches * unitFactor_, 0, 3, true);
}

double CQN_VeskOffsetDistanceControls::SliderInches() const
{
    return static_cast<double>(slider_.GetPos()) / kStepsPerInch;
}

bool CQN_VeskOffsetDistanceControls::ReadBox(double& inches) const
{
    double value = 0;
    if (!box_.TryGetDouble(value) || !std::isfinite(value))
        return false;
    inches = value / unitFactor_;
    return true;
}

OffsetSettings DialogOffsetSettings(int cornerEntry, double inches, bool inset, double miter, bool final,
                                    bool blackout)
{
    OffsetSettings settings;
    // The list runs opposite to the enum: entries 0, 1 and 2 become 2, 1 and 0, and an entry
    // outside that range is clamped first.
    settings.join = static_cast<OffsetCorner>(2 - std::clamp(cornerEntry, 0, 2));
    // An inset of 0.05 inch becomes -4.8 units.
    settings.distance = inches * kStepsPerInch * (inset ? -1 : 1);
    settings.miterLimit = std::max(miter, 0.0);
    settings.tolerance = 0.1;
    settings.smooth = final;
    settings.blackout = blackout;
    settings.traceImages = false;
    settings.onlyVisible = true;
    settings.onlyUnlocked = true;
    return settings;
}
