#pragma once
/// What lies under the pointer, for the editing tools: the topmost visible,
/// unlocked object at a point (by its box or by its paths), and, for node
/// editing, the node or segment point nearest to the pointer among the
/// selected objects. Points are inches; distances internal units.

#include "model/object/Object.h"

#include <functional>
#include <optional>

class CQN_VeskPage;

/// Flags of `FindObjectAtPoint`.
enum HitSearchFlag : unsigned {
    HitSearchPrecise = 0x4,           ///< test the paths after the box
    HitSearchWideStroke = 0x80,       ///< open paths hit within 5 instead of 4
    HitSearchOutlineUnfilled = 0x200, ///< unfilled closed paths hit on their outline only
};

struct NearestPointResult
{
    double distance = 0;
    CQN_VeskPathNode* node = nullptr;            ///< the hit when it is a node
    const CQN_VeskSegmentHit* segment = nullptr; ///< points at `segmentHit` when the hit is on a segment
    CQN_VeskObject* object = nullptr;            ///< null when nothing was found
    std::optional<CQN_VeskSegmentHit> segmentHit;
};

/// The object, or for a layer its topmost hit member, or null.
CQN_VeskObject* FindObjectAtPoint(double x, double y, CQN_VeskObject* object, unsigned flags);
/// The same walk with the caller's exact test in place of the flags': it is
/// asked for each object whose box (grown by one unit) holds the point.
CQN_VeskObject* FindObjectAtPoint(double x, double y, CQN_VeskObject* object,
                                  const std::function<bool(CQN_VeskObject&)>& exactTest);
/// The nearest node or segment point among the page's selected objects,
/// else on the object under the point. False when nothing was found.
bool FindNearestPathPoint(double x, double y, CQN_VeskPage& page, NearestPointResult& result);
bool FindNearestPointOnObject(double x, double y, CQN_VeskObject* object, NearestPointResult& result);
void FreeNearestPointResult(NearestPointResult& result);
