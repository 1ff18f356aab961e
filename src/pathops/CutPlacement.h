#pragma once
/// Where a cut lands on the machine: the cut rotation, which turns the whole
/// job by 0 or 90 degrees about the centre of the media. The alignment
/// measured from print-and-cut registration marks is the other half of the
/// placement; it is held with the driver's mark readings, where the reading
/// fills it and the cutter's mark transform applies it.
///
/// A placement is a plain value. The cut settings prepare one for each cut
/// and hand it to the cut flow and the drivers, which place every point
/// through it; nothing here is process-wide.

#include "foundation/geometry/Point.h"

#include <array>
#include <cstdint>

/// A 3x3 matrix, row-major, for row vectors: (x, y, 1) times the matrix,
/// with the translation in the third row.
using CQN_Matrix3 = std::array<std::array<double, 3>, 3>;

/// out = left x right.
void MultiplyMatrix3(const CQN_Matrix3& left, const CQN_Matrix3& right, CQN_Matrix3& out);
[[nodiscard]] constexpr CQN_Matrix3 IdentityMatrix3()
{
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

/// The cut rotation. Media sizes are inches; the matrix works on internal units.
struct CQN_VeskCutRotation
{
    double mediaWidth = 0;
    double mediaHeight = 0;
    std::int32_t angle = 0; ///< degrees; 0 or 90 in practice
    CQN_Matrix3 matrix = IdentityMatrix3();

    [[nodiscard]] CQN_Point Apply(const CQN_Point& p) const;
};

/// What the cut settings place of one cut.
struct CQN_VeskCutPlacement
{
    CQN_VeskCutRotation rotation;
};

/// Stores the angle and media size (inches) and builds the matrix that turns
/// about the media's centre.
void SetCutRotation(CQN_VeskCutPlacement& placement, std::int32_t angle, double mediaWidth,
                    double mediaHeight);
