#pragma once
/// How a point of the design (internal units, 1/96 inch) becomes a point of
/// the cut (device steps on the machine's axes): the brand converts it with
/// the current model's resolution and the measured registration-mark
/// correction, then maps it onto the machine's axes for the output
/// rotation. The cut flow fills one mapping per cut and passes it to the
/// sorter and the builders; nothing here is process-wide.

#include "cutters/Cutter.h"
#include "regmarks/MarkSetBase.h"

struct CQN_VeskCutPointMapping
{
    /// The brand of the cut, borrowed; null means no conversion is possible.
    CQN_VeskCutter* brand = nullptr;
    /// The mark readings of a print-and-cut job; the defaults map every point
    /// onto its plain conversion.
    MarkReadings readings;
    /// The cut rotation and media size that the axis mapping measures against.
    CQN_VeskCutRotation rotation;

    /// Internal units to machine device steps; needs a brand.
    void ToDevice(double x, double y, double& outX, double& outY) const;
};
