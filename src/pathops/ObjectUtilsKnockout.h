#pragma once
/// A layered knockout of overlapping objects: the topmost source is cut out
/// of every source below it, with an optional gap, and the part of the top
/// object that covers the others becomes a separate front piece. The
/// sources stay as they are; the result is a new layer "<Knockout>" that
/// the caller places, holding one group "Back" per lower source with paths
/// and one group "Front".

#include "pathops/ObjectUtilsBase.h"

struct KnockoutSettings
{
    double gap = 0; ///< inches: positive widens the cut-out, negative shrinks the front piece
};

class CQN_VeskObjectUtilsKnockout : public CQN_VeskObjectUtilsBase
{
public:
    /// Null with fewer than two sources. Orders the sources by drawing order.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Knockout(const KnockoutSettings& settings);
};
