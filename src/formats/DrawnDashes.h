#pragma once
/// The dash arrays of imported drawings as a stroke draws them. The PDF and
/// SVG importers share these steps, so that one drawing cuts alike whichever
/// of the two formats it comes in. A cycle is an even number of lengths,
/// dash first, none negative.

#include "model/object/ObjectTypes.h"

#include <span>
#include <vector>

/// The cycle with each gap of zero closed: nothing lies between the dashes
/// on either side of it, which then run on as one (the last dash into the
/// first, as the pattern repeats). Empty when no gap is left: the line is
/// solid. A dash of zero stays, since round or square caps draw it as a dot.
[[nodiscard]] std::vector<double> JoinZeroGaps(const std::vector<double>& cycle);

/// The cycle as a stroke with the given cap draws it: with butt caps a dash
/// of zero draws nothing, and the gaps on either side of it run on as one.
/// Empty when no dash is left to draw.
[[nodiscard]] std::vector<double> DrawnDashes(const std::vector<double>& cycle, StrokeCap cap);

/// The cycle in at most `capacity` lengths (an even number), so that a
/// pattern can hold it. A longer cycle keeps its first lengths as they are
/// and its last gap runs on to the end of the cycle: the pattern keeps the
/// drawing's period, and each period starts in step with it, though the
/// dashes that fall in that last gap are not cut.
[[nodiscard]] std::vector<double> FitDashCycle(std::vector<double> cycle, size_t capacity);

/// Raises each length below one internal unit to one, the shortest that a
/// pattern holds (a dash of zero becomes a dot). What a length gains comes
/// off the other length of its dash and gap where that stays a unit or
/// more, so that the period stays and the dashes keep in step with the
/// drawing along the whole line.
void RaiseShortDashLengths(std::span<double> lengths);
