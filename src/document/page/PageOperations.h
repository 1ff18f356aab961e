#pragma once
/// The path operations that pages and selections call, which live in the
/// path operations library above. The program fills the entries when it
/// registers its services; an empty entry means the operation cannot be done
/// here, and the page reports that nothing changed.

#include <functional>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_UndoAction_Vesk;

struct CQN_VeskPageOperations
{
    /// A new group holding the given objects (taken out of their parents);
    /// null when nothing could be grouped.
    std::function<std::unique_ptr<CQN_VeskObject>(const std::vector<CQN_VeskObject*>&)> groupObjects;
    /// Removes the eraser's area from the target; the keep-closed flag goes to
    /// the boolean operation. Answers a replacement for the target (null when
    /// the target is unchanged); an empty replacement means erased whole.
    std::function<bool(CQN_VeskObject& target, const CQN_VeskObject& eraser, bool keepClosed,
                       std::unique_ptr<CQN_VeskObject>& replacement)>
        erase;
    /// The union of the target and the shape, as a replacement of the target.
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject& target, const CQN_VeskObject& shape)> weldInto;
    /// Counts the stones of the objects' rhinestone layouts.
    std::function<void(const std::vector<CQN_VeskObject*>&, int& outlineStones, int& fillStones)> countStones;
};

/// The process's entries; filled once at start-up.
CQN_VeskPageOperations& PageOperations();
