#pragma once
/// Small builders of the mark shapes that every family draws: black open
/// strokes, filled discs and filled polygons, in internal units (1/96 inch).

#include <initializer_list>
#include <memory>

#include "regmarks/MarkSetBase.h"

class CQN_VeskObjectGroupText;
class CQN_VeskObjectShape;
class FontSet;

namespace regmarks {

constexpr double kUnitsPerInch = 96.0;
/// Millimetres to internal units.
[[nodiscard]] constexpr double MmToUnits(double mm) { return mm / 25.4 * kUnitsPerInch; }

/// A new mark shape with black fill and stroke of the width (units) and the
/// fill type 0: what every stroked mark starts as.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> NewStrokedMark(double strokeWidth);
/// A new black filled shape without stroke.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> NewFilledMark();
/// An open polyline through the points.
void AddPolyline(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points);
/// A closed polygon through the points.
void AddPolygon(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points);
/// Brings the shape's rectangles up to date once its paths are complete.
void FinishMark(CQN_VeskObjectShape& shape);

/// A black text of the characters at the size (inches), in the first font
/// of the set (its default first) that has every one of them; null when
/// there is no such font.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectGroupText> NewMarkText(std::u16string_view text, double sizeInches,
                                                                   FontSet* fonts);

} // namespace regmarks
