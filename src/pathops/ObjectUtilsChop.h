#pragma once
/// Cuts the collected objects to a rectangle in place, as the crop tool does
/// when the user confirms its frame: objects wholly outside are deleted,
/// every other object keeps only its part inside (refitted into curves);
/// texts become groups of the glyph pieces inside. An object whose box meets
/// the rectangle while none of it lies inside goes like those outside; a
/// group all of whose members go stays, empty.

#include "pathops/ObjectUtilsBase.h"

class CQN_VeskObjectUtilsChop : public CQN_VeskObjectUtilsBase
{
public:
    /// The rectangle is inches. Answers how many objects keep a piece; when
    /// none does, nothing is changed.
    std::int32_t ChopToRect(const CQN_VeskBounds& rectInches);
    /// True when some collected object reaches into the rectangle (inches),
    /// that is when `ChopToRect` would keep anything. Changes nothing.
    [[nodiscard]] bool AnyReaches(const CQN_VeskBounds& rectInches) const;
    /// Texts and childless objects in order; other containers are descended.
    static void CollectChopObjects(const std::vector<CQN_VeskObject*>& objects,
                                   std::vector<CQN_VeskObject*>& out);

private:
    /// A kept object with its pieces inside the rectangle: one shape, or
    /// for a text one for each glyph that reaches in.
    struct Piece
    {
        CQN_VeskObject* object;
        std::vector<std::unique_ptr<CQN_VeskObjectShape>> shapes;
    };
    struct Plan
    {
        std::vector<CQN_VeskObject*> outside;
        std::vector<Piece> kept;
    };
    /// Sorts the collected objects against the rectangle (units) and cuts
    /// the pieces, changing nothing yet.
    [[nodiscard]] Plan PlanChop(const CQN_VeskBounds& rect) const;
};
