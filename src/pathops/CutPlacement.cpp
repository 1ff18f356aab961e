/*
 * Builds the turn about the media's centre as one matrix and applies it to points. SetCutRotation
 * chains its three steps through MultiplyMatrix3 and stores the product; Apply reads only that
 * matrix, so a new angle or media size takes effect only through SetCutRotation.
 */
#include "pathops/CutPlacement.h"

#include "model/object/ObjectTypes.h"

#include <cmath>
#include <numbers>

// The product is built in a local, so `out` may be the same matrix as `left` or `right`.
void MultiplyMatrix3(const CQN_Matrix3& left, const CQN_Matrix3& right, CQN_Matrix3& out)
{
    CQN_Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += left[i][k] * right[k][j];
    out = r;
}

CQN_Point CQN_VeskCutRotation::Apply(const CQN_Point& p) const
{
    return {p.x * matrix[0][0] + p.y * matrix[1][0] + matrix[2][0],
            p.x * matrix[0][1] + p.y * matrix[1][1] + matrix[2][1]};
}

void SetCutRotation(CQN_VeskCutPlacement& placement, std::int32_t angle, double mediaWidth,
                    double mediaHeight)
{
    CQN_VeskCutRotation& r = placement.rotation;
    r.mediaWidth = mediaWidth;
    r.mediaHeight = mediaHeight;
    r.angle = angle;
    // No trigonometry here, so an unturned job keeps its coordinates free of rounding.
    if (angle == 0) {
        r.matrix = IdentityMatrix3();
        return;
    }
    const double a = angle * std::numbers::pi / 180.0;
    const double cx = UnitsPerInch * mediaWidth / 2;
    const double cy = UnitsPerInch * mediaHeight / 2;
    CQN_Matrix3 toOrigin = IdentityMatrix3();
    toOrigin[2] = {-cx, -cy, 1};
    // With row vectors, 90 degrees takes the offset (1, 0) from the centre to (0, -1), and (0, 1)
    // to (1, 0).
    const CQN_Matrix3 turn{{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
    CQN_Matrix3 back = IdentityMatrix3();
    back[2] = {cx, cy, 1};
    CQN_Matrix3 step;
    MultiplyMatrix3(toOrigin, turn, step);
    MultiplyMatrix3(step, back, r.matrix);
}
