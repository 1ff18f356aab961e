#include "model/object/FiniteGeometry.h"

#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <cmath>
#include <vector>

namespace {

bool OwnPointsFinite(const CQN_VeskObject& object)
{
    const CQN_VeskPathList& list = object.GetPathList();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (const CQN_VeskPath* path = list.GetPath(i))
            for (const CQN_VeskPathNode& node : path->Nodes())
                if (!std::isfinite(node.x) || !std::isfinite(node.y) || !std::isfinite(node.bx) ||
                    !std::isfinite(node.by))
                    return false;
    return true;
}

} // namespace

bool HasFinitePoints(const CQN_VeskObject& object, bool withChildren)
{
    if (!withChildren)
        return OwnPointsFinite(object); // no list to make for each shape of a large design
    // Members are visited from a list, not by recursion: nesting depth is
    // what a damaged file chooses.
    std::vector<const CQN_VeskObject*> pending{&object};
    while (!pending.empty()) {
        const CQN_VeskObject* next = pending.back();
        pending.pop_back();
        if (!OwnPointsFinite(*next))
            return false;
        if (withChildren)
            for (const auto& child : next->Children())
                pending.push_back(child.get());
    }
    return true;
}

bool HasFiniteGeometry(const CQN_VeskObject& object)
{
    for (const auto& row : object.transform.m)
        for (const double entry : row)
            if (!std::isfinite(entry))
                return false;
    return HasFinitePoints(object, false);
}
