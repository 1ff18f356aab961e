/*
 * Before mapping, `Apply` copies the dialog's settings into the effect's mapper, so a changed
 * setting shows after the next `Apply`. Barrel distortion copies nothing, because its mapper reads
 * the threshold through a pointer back to the effect. Its preview and its commit both centre the
 * gathered group on the selection, so the two agree in position.
 */
#include "effects/PlainEffects.h"

#include "model/group/ObjectGroup.h"

#include <cmath>

// Angles already in range pass unchanged, 360 and -360 included; 450 gives 90 and -450 gives -90.
// NaN and infinities become 0.
double CQN_VeskFx3dRotateSettings::KeepAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // A whole turn beyond the range lands on the range's end: 720 gives 360.
    if (degrees > 360) {
        const double rest = std::fmod(degrees, 360.0);
        return rest == 0 ? 360.0 : rest;
    }
    if (degrees < -360) {
        const double rest = std::fmod(degrees, 360.0);
        return rest == 0 ? -360.0 : rest;
    }
    return degrees;
}

double CQN_VeskFxTitleCrawlSettings::KeepAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // A remainder rather than a loop: a huge typed angle folds at once.
    const double rest = std::fmod(degrees, 360.0);
    // `fmod` keeps the sign of its first argument, so -360 leaves -0.0, which this test turns into
    // plain 0.
    return rest == 0 ? 0.0 : rest;
}

bool CQN_VeskFx3dRotate::Apply()
{
    mapper.angleX = settings.angleX;
    mapper.angleY = settings.angleY;
    mapper.angleZ = settings.angleZ;
    mapper.perspective = settings.perspective;
    MapEntries(mapper);
    return true;
}

bool CQN_VeskFxPerspective::Apply()
{
    mapper.angleX = settings.angleX;
    mapper.angleY = settings.angleY;
    mapper.angleZ = settings.angleZ;
    MapEntries(mapper);
    return true;
}

bool CQN_VeskFxTitleCrawl::Apply()
{
    mapper.angle = settings.angle;
    mapper.height = settings.height;
    MapEntries(mapper);
    return true;
}

bool CQN_VeskFxWave::Apply()
{
    mapper.cycles = settings.cycles;
    mapper.amplitude = settings.amplitude;
    MapEntries(mapper);
    return true;
}

bool CQN_VeskFxBarrelDistortion::Apply()
{
    MapEntries(mapper);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxBarrelDistortion::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    CentreOnSelection(*group);
    return group;
}

bool CQN_VeskFxBarrelDistortion::CommitToObjects(CQN_UndoAction_Vesk*)
{
    if (entries.empty())
        return true;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* root = nullptr;
    std::unique_ptr<CQN_VeskObjectGroup> group = GatherResultsIntoGroup(true, page, root);
    group->name = CQN_WideString("<barreldistort>");
    CentreOnSelection(*group);
    // The move gives the group away, so naming and centring have to come first.
    AppendOnTop(std::move(group), page, root);
    return true;
}
