#pragma once
/// The symmetrical mirror run of the mirror dialog, kept apart from it
/// because the preview and the mirror operation each name a mirror mode type.

#include "foundation/geometry/Point.h"

#include <vector>

class CQN_VeskObject;

/// Mirrors the objects about the axis from p to q (inches) in the mode
/// (0 "Left to Right", 1 "Right to Left", 2 "Top to Bottom", 3 "Bottom to
/// Top"), each top-level object's transform settled first; answers how many
/// paths the axis cut.
int MirrorObjectsAbout(const std::vector<CQN_VeskObject*>& objects, const CQN_Point& p, const CQN_Point& q,
                       int mode, bool centreLine);
