#pragma once
/// The plain distorting effects: 3D rotate, perspective, title crawl and
/// wave. Each differs only in its settings and its point mapping; the
/// dialogs write the settings, then ask for `Apply` (see `CQN_VeskFx`).

#include "effects/Fx.h"
#include "effects/PlainMappers.h"

#include <cstdint>

class CQN_VeskFx3dRotateSettings : public CQN_VeskFxSettings
{
public:
    /// Brings an angle into -360..360 as the dialog stores it.
    static double KeepAngle(double degrees);

    double angleX = 0; ///< degrees, -360..360
    double angleY = 0;
    double angleZ = 0;
    double perspective = 0; ///< 0..100
};

class CQN_VeskFx3dRotate : public CQN_VeskFx
{
public:
    bool Apply() override;
    CQN_VeskFx3dRotateSettings settings;
    CQN_VeskTranslateCurve_3dRotate mapper;
};

class CQN_VeskFxPerspectiveSettings : public CQN_VeskFxSettings
{
public:
    double angleX = 0; ///< degrees
    double angleY = 0;
    double angleZ = 0;
};

class CQN_VeskFxPerspective : public CQN_VeskFx
{
public:
    bool Apply() override;
    CQN_VeskFxPerspectiveSettings settings;
    CQN_VeskTranslateCurve_Perspective mapper;
};

class CQN_VeskFxTitleCrawlSettings : public CQN_VeskFxSettings
{
public:
    /// Brings an angle into -360..360, both ends excluded.
    static double KeepAngle(double degrees);

    double angle = -45.0; ///< degrees
    double height = 3.0;  ///< inches, above 0
};

class CQN_VeskFxTitleCrawl : public CQN_VeskFx
{
public:
    bool Apply() override;
    CQN_VeskFxTitleCrawlSettings settings;
    CQN_VeskTranslateCurve_StarWars mapper;
};

class CQN_VeskFxWaveSettings : public CQN_VeskFxSettings
{
public:
    double cycles = 0.1;    ///< per inch, 0 or more
    double amplitude = 0.2; ///< inches
};

class CQN_VeskFxWave : public CQN_VeskFx
{
public:
    bool Apply() override;
    CQN_VeskFxWaveSettings settings;
    CQN_VeskTranslateCurve_Wave mapper;
};

class CQN_VeskFxBarrelDistortionSettings : public CQN_VeskFxSettings
{
public:
    std::int32_t threshold = 10; ///< -100..100
};

/// Barrel distortion: the results are gathered into one new group
/// "<barreldistort>" on top of the page, centred where the selection was.
class CQN_VeskFxBarrelDistortion : public CQN_VeskFx
{
public:
    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;

    CQN_VeskFxBarrelDistortionSettings settings;
    CQN_VeskTranslateCurve_BarrelDistortion mapper{this};
};
