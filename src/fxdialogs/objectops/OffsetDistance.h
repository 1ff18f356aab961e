#pragma once
/// The distance controls that the path offset and shadow layer dialogs
/// share: a track bar in 1/96 inch steps (0 to 3 inches) beside a measure
/// box in the document's unit. The dialog owns the two controls and binds
/// them; this helper keeps them in step and converts between the box's
/// unit and inches.

#include "pathops/ObjectUtilsOffset.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Scrolling.h"

/// A length box's unit for a document unit (0 inches, 1 millimetres,
/// 2 centimetres; any other code inches): the display factor and the spin
/// arrows' maximum and step in that unit. The offset distance and the
/// justification width use it.
struct LengthBoxUnit
{
    MeasureUnit unit;
    double factor, maximum, step;
};
[[nodiscard]] const LengthBoxUnit& LengthBoxUnitOf(int documentUnit);

class CQN_VeskOffsetDistanceControls
{
public:
    CQN_VeskOffsetDistanceControls(CQN_ControlSlider& slider, CQN_ControlEditBoxMeasure& box)
        : slider_(slider), box_(box)
    {
    }

    /// Input kinds and the track bar's range before the unit is known.
    void Init();
    /// Document unit 0 inches, 1 millimetres, 2 centimetres: the unit
    /// factor, the box's unit and its spin limits; the track bar then spans
    /// 0 to 3 inches.
    void SetUnits(int documentUnit);
    /// Both controls show the distance (inches).
    void Show(double inches);
    /// The track bar's position as inches.
    [[nodiscard]] double SliderInches() const;
    /// The box's number as inches; false when it holds none.
    [[nodiscard]] bool ReadBox(double& inches) const;
    [[nodiscard]] double UnitFactor() const { return unitFactor_; }

private:
    CQN_ControlSlider& slider_;
    CQN_ControlEditBoxMeasure& box_;
    double unitFactor_ = 1.0;
};

/// The offset settings both dialogs hand over: the corner entry (0 mitred,
/// 1 rounded, 2 squared), the distance in inches made negative for an inset,
/// a miter limit of at least 0, and only visible, unlocked leaves; with
/// `final` the outlines are refitted into curves.
[[nodiscard]] OffsetSettings DialogOffsetSettings(int cornerEntry, double inches, bool inset, double miter,
                                                  bool final, bool blackout);
