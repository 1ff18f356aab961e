#pragma once
/// The perspective mapping of the brands whose cameras find the marks: the
/// four laid-out mark positions are mapped exactly onto the four positions at
/// which the marks were found.

#include "regmarks/MarkSetBase.h"

/// Maps the device-step point (u, v). With no marks read (all laid-out
/// positions zero) the point stays. False when the marks give no transform
/// (three of them on one line), and the caller falls back.
bool MapThroughMarks(const MarkReadings& readings, double u, double v, double& outX, double& outY);
