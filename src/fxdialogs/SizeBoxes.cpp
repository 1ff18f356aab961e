/*
 * Fills two measure boxes with a size converted from inches and answers the factor, by which the
 * caller can divide entries to get inches again.
 */
#include "fxdialogs/SizeBoxes.h"

#include <utility>

double ShowSizeInDocumentUnit(int unitCode, CQN_ControlEditBoxMeasure& width, CQN_ControlEditBoxMeasure& height,
                              double widthInches, double heightInches)
{
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    // Clamping unknown codes to index 0 keeps the lookup inside the table. With code 1, a width of
    // 2 inches shows as 50.8.
    const auto& [unit, factor] = kUnits[unitCode >= 0 && unitCode <= 2 ? unitCode : 0];
    for (CQN_ControlEditBoxMeasure* box : {&width, &height}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->SetUnit(unit, false);
        box->AddSpinArrows(0.1, 99999, 1);
        box->precision = 3;
    }
    width.SetDouble(widthInches * factor, 0, 3, true);
    height.SetDouble(heightInches * factor, 0, 3, true);
    return factor;
}
