#pragma once
/// The ids of an object tree, for the tests that check that a read gives
/// every object an id of its own.

#include "model/object/Object.h"

#include <cstdint>
#include <set>

/// Adds the id of `top` and of every object below it.
inline void CollectObjectIds(const CQN_VeskObject& top, std::multiset<std::int32_t>& ids)
{
    ids.insert(top.GetId());
    for (const auto& child : top.Children())
        CollectObjectIds(*child, ids);
}
