#pragma once
/// Cuts the collected objects to a rectangle in place, as the crop tool does
/// when the user confirms its frame: objects wholly outside are deleted,
/// every other object keeps only its part inside (refitted into curves);
/// texts become groups of the glyph pieces inside.

#include "pathops/ObjectUtilsBase.h"

class CQN_VeskObjectUtilsChop : public CQN_VeskObjectUtilsBase
{
public:
    /// The rectangle is inches. Answers how many objects reach into it.
    std::int32_t ChopToRect(const CQN_VeskBounds& rectInches);
    /// True when some collected object reaches into the rectangle (inches),
    /// that is when `ChopToRect` would keep anything. Changes nothing.
    [[nodiscard]] bool AnyReaches(const CQN_VeskBounds& rectInches) const;
    /// Texts and childless objects in order; other containers are descended.
    static void CollectChopObjects(const std::vector<CQN_VeskObject*>& objects,
                                   std::vector<CQN_VeskObject*>& out);
};
