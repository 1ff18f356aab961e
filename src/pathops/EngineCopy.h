#pragma once
/// The simplifying copy of a design object through the path engine: each
/// path replaced by a smoother one with fewer nodes, within a tolerance.
/// The booleans and offsets refit their polygon results this way.

#include "geometry/engine/ObjectEngine.h"

#include <memory>

/// A new engine object holding the simplified paths of the object, read
/// from the nodes' base positions, with its z-ids and the identity
/// transform; null for a null object. The caller owns it.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectEngine> MakeEngineCopy(CQN_VeskObject* object, double tolerance);
