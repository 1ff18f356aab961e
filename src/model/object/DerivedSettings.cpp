// The line-fill record's defaults and the process's last-used values.

#include "model/object/DerivedSettings.h"

namespace {

/// The values new line fills start from; the line fill dialog and the
/// saved options change them.
struct LineFillLastUsed
{
    double angle = 0;
    double spacing = 0.05;
    std::int32_t crossHatch = 0;
    bool keepOriginal = false;
    bool alternate = true;
};

// The static is built on the first call, so a record constructed while other static objects are
// being initialised still finds these values set.
LineFillLastUsed& LastUsed()
{
    static LineFillLastUsed values;
    return values;
}

} // namespace

void CQN_VeskLineFillSettings::Construct()
{
    const LineFillLastUsed& last = LastUsed();
    style = LineFillStyle::Linear;
    angle = last.angle;
    spacing = last.spacing;
    crossHatch = last.crossHatch;
    rayAngle = 15;
    startGap = 0.05;
    fadeAmount = 30;
    fadeLength = 0;
    alternate = last.alternate;
    keepOriginal = last.keepOriginal;
    fitMode = LineFillFitMode::GrowOrShrink;
    fitSpacing = false;
    fitTolerance = 50;
    origin = LineFillOrigin::TopLeft;
    originX = 0;
    originY = 0;
    applyIndividually = false;
    reverse = false;
    centred = true;
}

bool CQN_VeskLineFillSettings::Differs(const CQN_VeskLineFillSettings& o) const
{
    return style != o.style || angle != o.angle || spacing != o.spacing || crossHatch != o.crossHatch ||
           alternate != o.alternate || keepOriginal != o.keepOriginal || rayAngle != o.rayAngle ||
           startGap != o.startGap || fadeAmount != o.fadeAmount || fadeLength != o.fadeLength ||
           origin != o.origin || originX != o.originX || originY != o.originY;
}

void CQN_VeskLineFillSettings::UpdateLastUsed() const
{
    LineFillLastUsed& last = LastUsed();
    last.angle = angle;
    last.keepOriginal = keepOriginal;
    last.alternate = alternate;
    // A value outside the range leaves the earlier one standing: with 0.05 remembered, a record
    // whose spacing is 0 still lets new records start from 0.05. A cross hatch of 0 is valid and
    // is remembered.
    if (spacing > 0)
        last.spacing = spacing;
    if (crossHatch >= 0)
        last.crossHatch = crossHatch;
}
