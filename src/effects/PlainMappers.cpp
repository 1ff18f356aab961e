#include "effects/PlainMappers.h"

#include "effects/PlainEffects.h"

#include "foundation/geometry/Matrix.h"
#include "model/object/ObjectTypes.h"

#include <algorithm>
#include <cmath>

namespace {

// The projections divide by a depth that passes through zero at a finite
// place (the title crawl's horizon, the 3D view's eye plane). Points there
// have no image; they are held one unit away from it, on its side, so that
// no coordinate that is not finite reaches a design.
double ClampDenominator(double d)
{
    constexpr double kNearest = 1.0;
    if (std::fabs(d) >= kNearest)
        return d;
    return d < 0 ? -kNearest : kNearest;
}

// [x - cx, y - cy, 0, 1] times Rx Ry Rz, divided by the fourth coordinate.
void Rotate(double ax, double ay, double az, double dx, double dy, double& u, double& v, double& w)
{
    CQN_Matrix4x4 r;
    RotateMatrix4x4(r, ax, ay, az);
    u = dx * r.m[0][0] + dy * r.m[1][0] + r.m[3][0];
    v = dx * r.m[0][1] + dy * r.m[1][1] + r.m[3][1];
    w = dx * r.m[0][2] + dy * r.m[1][2] + r.m[3][2];
    const double s = dx * r.m[0][3] + dy * r.m[1][3] + r.m[3][3];
    if (s != 0 && s != 1) {
        u /= s;
        v /= s;
        w /= s;
    }
}

} // namespace

bool CQN_VeskTranslateCurve_3dRotate::MapPoint(double x, double y, double& outX, double& outY)
{
    double u = 0;
    double v = 0;
    double w = 0;
    Rotate(angleX, angleY, angleZ, x - centerX, y - centerY, u, v, w);
    if (perspective > 100)
        perspective = 100;
    if (perspective != 0) {
        const double size = std::max(rectangle.Width(), rectangle.Height()) * UnitsPerInch;
        const double f = (100 - perspective) / 100 * size + size / 2;
        const double depth = ClampDenominator(f + w);
        u = u * f / depth;
        v = v * f / depth;
    }
    outX = u + centerX;
    outY = v + centerY;
    return true;
}

bool CQN_VeskTranslateCurve_Perspective::MapPoint(double x, double y, double& outX, double& outY)
{
    double u = 0;
    double v = 0;
    double w = 0;
    Rotate(angleX, angleY, angleZ, x - centerX, y - centerY, u, v, w);
    outX = u + centerX;
    outY = v + centerY;
    return true;
}

bool CQN_VeskTranslateCurve_StarWars::MapPoint(double x, double y, double& outX, double& outY)
{
    const double k = std::tan(angle * M_PI / 180) * UnitsPerInch * height;
    const double dx = x - centerX;
    const double dy = y - centerY;
    const double depth = ClampDenominator(k + dy);
    outX = centerX + dx * k / depth;
    outY = centerY + k * dy / depth;
    return true;
}

bool CQN_VeskTranslateCurve_Wave::MapPoint(double x, double y, double& outX, double& outY)
{
    centerX = 0;
    centerY = 0;
    outX = x;
    outY = y + UnitsPerInch * amplitude * std::sin(2 * M_PI * cycles * x / UnitsPerInch);
    return true;
}

bool CQN_VeskTranslateCurve_BarrelDistortion::MapPoint(double x, double y, double& outX, double& outY)
{
    const double w = rectangle.Width() * UnitsPerInch;
    const double h = rectangle.Height() * UnitsPerInch;
    const double left = centerX - w / 2;
    const double top = centerY - h / 2;
    const double a = x - left;
    const double b = y - top;
    const double k = std::clamp((fx ? fx->settings.threshold : 0) / 100.0, -1.0, 1.0);
    const double n = std::trunc(h);
    const double v = n < 1 ? 0 : std::min(std::ceil(h / 2) + 1, n - 1);
    const double amount = (v - 2) * k;
    // An axis without extent (a single straight line) keeps its coordinate:
    // the bow along it would divide by zero.
    const double bx = w > 0 ? (w / 2 - a) / (w / 2) * amount : 0;
    const double by = h > 0 ? (h / 2 - b) / (h / 2) * amount : 0;
    const double sinB = h > 0 ? std::sin(M_PI * b / h) : 0;
    const double sinA = w > 0 ? std::sin(M_PI * a / w) : 0;
    const double ox = k < 0 ? -bx : 0;
    const double oy = k < 0 ? -by : 0;
    outX = left + a + ox + bx * sinB;
    outY = top + b + oy + by * sinA;
    return true;
}
