#pragma once
/// The stones of the default stone set, by the names that project files
/// store. The stone library answers through this interface, which the
/// program registers with its services; without one no stone is found, and
/// rhinestone settings are read without their stone.

#include "foundation/text/WideString.h"

class CQN_VeskStone;

class CQN_VeskProjectStones
{
public:
    virtual ~CQN_VeskProjectStones() = default;
    /// The first stone of the default set with exactly that name, or null.
    [[nodiscard]] virtual const CQN_VeskStone* FindStone(const CQN_WideString& name) const = 0;
    /// The first stone of the default set, or null when the set is empty.
    [[nodiscard]] virtual const CQN_VeskStone* FirstStone() const = 0;
    [[nodiscard]] virtual CQN_WideString StoneName(const CQN_VeskStone& stone) const = 0;
};

/// The registered stones, or null. Borrowed; the program keeps them alive.
[[nodiscard]] CQN_VeskProjectStones* GetProjectStones();
void SetProjectStones(CQN_VeskProjectStones* stones);
