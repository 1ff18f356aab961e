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
    /// Cuts the eraser's area out of every part of each target the eraser
    /// changes, in place (the results take the targets' places; a target
    /// erased whole goes). The keep-closed flag goes to the boolean
    /// operation. Answers how many targets changed.
    std::function<int(const std::vector<CQN_VeskObject*>& targets, CQN_VeskObject& eraser, bool keepClosed)> erase;
    /// The union of the target and the shape, as a replacement of the target.
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject& target, const CQN_VeskObject& shape)> weldInto;
    /// Counts the stones of the objects' rhinestone layouts.
    std::function<void(const std::vector<CQN_VeskObject*>&, int& outlineStones, int& fillStones)> countStones;
};

/// The process's entries; filled once at start-up.
CQN_VeskPageOperations& PageOperations();
