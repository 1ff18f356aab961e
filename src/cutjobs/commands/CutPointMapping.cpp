/*
 * Converts a design point through the brand: mark correction first, axes second.
 */
#include "cutjobs/commands/CutPointMapping.h"

void CQN_VeskCutPointMapping::ToDevice(double x, double y, double& outX, double& outY) const
{
    brand->TransformMarkPoint(x, y, readings, outX, outY);
    brand->FlipPoint(outX, outY, rotation);
}
