#include "cutters/MarkPerspective.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

/// Solves the 8 x 8 system of the four-point perspective transform with the
/// last matrix element 1. False for a singular system.
bool SolvePerspective(const std::array<MarkPoint, 4>& src, const std::array<MarkPoint, 4>& dst,
                      std::array<double, 9>& m)
{
    double a[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        const double x = src[i].x, y = src[i].y, X = dst[i].x, Y = dst[i].y;
        double* r1 = a[i];
        double* r2 = a[i + 4];
        r1[0] = x, r1[1] = y, r1[2] = 1, r1[6] = -x * X, r1[7] = -y * X, r1[8] = X;
        r2[3] = x, r2[4] = y, r2[5] = 1, r2[6] = -x * Y, r2[7] = -y * Y, r2[8] = Y;
    }
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 8; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        if (std::fabs(a[pivot][col]) < 1e-12)
            return false;
        if (pivot != col)
            for (int k = 0; k < 9; ++k)
                std::swap(a[col][k], a[pivot][k]);
        for (int row = 0; row < 8; ++row) {
            if (row == col)
                continue;
            const double f = a[row][col] / a[col][col];
            for (int k = col; k < 9; ++k)
                a[row][k] -= f * a[col][k];
        }
    }
    for (int i = 0; i < 8; ++i)
        m[static_cast<std::size_t>(i)] = a[i][8] / a[i][i];
    m[8] = 1.0;
    return true;
}

} // namespace

bool MapThroughMarks(const MarkReadings& readings, double u, double v, double& outX, double& outY)
{
    return MapThroughPoints(readings.laidOut, readings.found, u, v, outX, outY);
}

bool MapThroughPoints(const std::array<MarkPoint, 4>& from, const std::array<MarkPoint, 4>& to, double u, double v,
                      double& outX, double& outY)
{
    bool anyLaidOut = false;
    for (const MarkPoint& p : from)
        anyLaidOut = anyLaidOut || p.x != 0 || p.y != 0;
    if (!anyLaidOut) {
        outX = u;
        outY = v;
        return true;
    }
    // Both sides in device steps at 1016 per inch, rounded to single precision
    // as the camera readings are.
    std::array<MarkPoint, 4> src{}, dst{};
    for (std::size_t i = 0; i < 4; ++i) {
        src[i] = {static_cast<float>(from[i].x * 1016), static_cast<float>(from[i].y * 1016)};
        dst[i] = {static_cast<float>(to[i].x * 1016), static_cast<float>(to[i].y * 1016)};
    }
    std::array<double, 9> m{};
    if (!SolvePerspective(src, dst, m))
        return false;
    const float fu = static_cast<float>(u);
    const float fv = static_cast<float>(v);
    const float X = static_cast<float>(m[0] * fu + m[1] * fv + m[2]);
    const float Y = static_cast<float>(m[3] * fu + m[4] * fv + m[5]);
    const float W = static_cast<float>(m[6] * fu + m[7] * fv + m[8]);
    if (std::fabs(W) <= std::numeric_limits<float>::epsilon()) {
        outX = 0;
        outY = 0;
    } else {
        outX = static_cast<double>(X / W);
        outY = static_cast<double>(Y / W);
    }
    return true;
}
