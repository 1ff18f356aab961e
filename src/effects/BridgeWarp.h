#pragma once
/// The bridge warp: bends the top and the bottom edge of the design into
/// circular arcs (or, in straight mode, two straight arms meeting in a peak)
/// and stretches every vertical line of the design between the two curves.
/// It can also give the design a new width and height. Results are
/// committed with the base form, in place of the sources.

#include "effects/Fx.h"
#include "effects/TranslateCurve.h"
#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

class CQN_VeskFxBridgeWarp;

class CQN_VeskFxBridgeWarpSettings : public CQN_VeskFxSettings
{
public:
    double topOffset = 0;      ///< inches; positive raises the middle of the top edge
    double bottomOffset = 0.1; ///< inches; positive raises the middle of the bottom edge
    double scaleWidth = 1.0;   ///< inches, above 0: the width the design gets
    double scaleHeight = 1.0;  ///< inches, above 0: the height the design gets
    bool straightWarp = false; ///< arms meeting in a peak instead of arcs
    bool syncOffsets = false;  ///< the dialog derives one offset from the other
};

class CQN_VeskTranslateCurve_BridgeWarp : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_BridgeWarp(CQN_VeskFxBridgeWarp* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    CQN_VeskFxBridgeWarp* fx;
};

/// The points where the line through a and b meets the circle: two when the
/// centre lies nearer the line than the radius, the foot point when exactly
/// at a radius that is not 0, none otherwise.
std::vector<CQN_Point> IntersectCircleLine(const CQN_Point& centre, double radius, const CQN_Point& a,
                                           const CQN_Point& b);

class CQN_VeskFxBridgeWarp : public CQN_VeskFx
{
public:
    CQN_VeskFxBridgeWarp();
    ~CQN_VeskFxBridgeWarp() override;

    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;

    /// The two curves and the guide from the settings and the selection.
    void BuildGuide();
    /// (x, y) page units onto the band between the two curves.
    void MapBetweenCurves(double x, double y, double& outX, double& outY) const;
    /// The bottom offset that makes the bottom arc concentric with the top one.
    void SyncBottomOffset();
    /// The top offset that makes the top arc concentric with the bottom one.
    void SyncTopOffset();

    /// One of the two curves: a circle (centre and radius) and the arms of
    /// the straight mode (left end, peak, right end).
    struct Curve
    {
        CQN_Point centre;
        double radius = 0;
        CQN_Point arms[3];
    };

    CQN_VeskFxBridgeWarpSettings settings;
    CQN_VeskTranslateCurve_BridgeWarp mapper{this};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< selection, units
    double halfHeight = 0, halfWidth = 0, centreX = 0, centreY = 0;
    std::unique_ptr<CQN_VeskPathList> guide;
    Curve topCurve, bottomCurve;
    double widthFactor = 1;

private:
    void StoreCorners();
    /// Builds one curve through (g, edge), (mid, peak), (h, edge) into the guide.
    void BuildCurve(Curve& curve, double edge, double peak);
};
