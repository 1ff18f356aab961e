#pragma once
/// The point mappings of the plain distorting effects: 3D rotate,
/// perspective, title crawl and wave. Each is embedded in its effect, which
/// copies its settings into the public fields before every mapping run.
/// Coordinates are internal units; the centre is that of the reference
/// rectangle (see `CQN_VeskTranslateCurve`).

#include "effects/TranslateCurve.h"

/// Turns the design about its centre in space, optionally seen in perspective.
class CQN_VeskTranslateCurve_3dRotate : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    double angleX = 0; ///< degrees
    double angleY = 0;
    double angleZ = 0;
    double perspective = 0; ///< 0..100; above 100 is clamped
};

/// The orthographic view of the design turned in space.
class CQN_VeskTranslateCurve_Perspective : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    double angleX = 0; ///< degrees
    double angleY = 0;
    double angleZ = 0;
};

/// The design receding towards the top, as a title crawling into the distance.
class CQN_VeskTranslateCurve_StarWars : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    double angle = -40.0; ///< degrees
    double height = 3.0;  ///< inches
};

/// A sine wave along x whose phase counts from the page origin.
class CQN_VeskTranslateCurve_Wave : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    double cycles = 0.1;    ///< per inch
    double amplitude = 0.2; ///< inches
};

class CQN_VeskFxBarrelDistortion;

/// Bows the design's edges in (positive threshold) or its corners out
/// (negative). Reads the threshold from its effect at every point.
class CQN_VeskTranslateCurve_BarrelDistortion : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_BarrelDistortion(const CQN_VeskFxBarrelDistortion* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    const CQN_VeskFxBarrelDistortion* fx;
};
