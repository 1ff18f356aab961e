#pragma once
/// The perspective mapping of the brands whose cameras find the marks: the
/// four laid-out mark positions are mapped exactly onto the four positions at
/// which the marks were found.

#include "regmarks/MarkSetBase.h"

#include <array>

/// Maps the device-step point (u, v). With no marks read (all laid-out
/// positions zero) the point stays. False when the marks give no transform
/// (three of them on one line), and the caller falls back.
bool MapThroughMarks(const MarkReadings& readings, double u, double v, double& outX, double& outY);

/// Maps the device-step point (u, v) through the transform that takes the
/// four points `from` exactly onto the four points `to` (inches, both scaled
/// at 1016 steps per inch). With `from` all zero the point stays. False when
/// the points give no transform.
bool MapThroughPoints(const std::array<MarkPoint, 4>& from, const std::array<MarkPoint, 4>& to, double u, double v,
                      double& outX, double& outY);
