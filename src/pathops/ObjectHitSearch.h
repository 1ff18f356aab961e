#pragma once
/// What lies under the pointer, for the editing tools: the topmost visible,
/// unlocked object at a point (by its box or by its paths), and, for node
/// editing, the node or segment point nearest to the pointer among the
/// selected objects. Points are inches; distances internal units.

#include "model/object/Object.h"

#include <optional>

class CQN_VeskPage;

/// Flags of `FindObjectAtPoint`; other bits are ignored.
enum HitSearchFlag : unsigned {
    HitSearchPrecise = 0x4,           ///< test the paths after the box
    HitSearchToolBits = 0x60,         ///< set by the editing tools beside the others; no meaning here
    HitSearchWideStroke = 0x80,       ///< open paths hit within 5 instead of 4
    HitSearchOutlineUnfilled = 0x200, ///< unfilled closed paths hit on their outline only
};

/// What the editing tools ask for: the paths decide, and an object without
/// fill counts only near its outline (612).
inline constexpr unsigned HitSearchToolsByOutline =
    HitSearchToolBits | HitSearchPrecise | HitSearchOutlineUnfilled;
/// The paths decide, and the inside of a closed path counts whether or not it
/// is filled (100).
inline constexpr unsigned HitSearchToolsByInside = HitSearchToolBits | HitSearchPrecise;

struct NearestPointResult
{
    double distance = 0;
    CQN_VeskPathNode* node = nullptr;            ///< the hit when it is a node
    const CQN_VeskSegmentHit* segment = nullptr; ///< points at `segmentHit` when the hit is on a segment
    CQN_VeskObject* object = nullptr;            ///< null when nothing was found
    std::optional<CQN_VeskSegmentHit> segmentHit;
};

/// The object, or for a layer its topmost visible, unlocked member hit, or
/// null. A layer is searched from its top child down; any other object needs
/// its box grown by one unit to hold the point or, with `HitSearchPrecise`,
/// grown by the stroke tolerance (4 units, 5 wide) and the exact test below.
/// Groups and texts answer as one object.
CQN_VeskObject* FindObjectAtPoint(double x, double y, CQN_VeskObject* object, unsigned flags);
/// The exact test of the search, by the flags' tolerance and fill rule: a
/// group is hit where one of its shown members is, each member by its own
/// fill, and a clip group only where its clip (its last member) lets that
/// member show; a print-and-cut group and a picture count by their inside
/// whatever their fill; a text is hit inside its glyphs' boxes as well as on
/// its letters.
[[nodiscard]] bool HitTestAtPoint(CQN_VeskObject& object, double x, double y, unsigned flags);
/// The nearest node or segment point among the page's selected objects,
/// else on the object under the point. False when nothing was found.
bool FindNearestPathPoint(double x, double y, CQN_VeskPage& page, NearestPointResult& result);
bool FindNearestPointOnObject(double x, double y, CQN_VeskObject* object, NearestPointResult& result);
void FreeNearestPointResult(NearestPointResult& result);
