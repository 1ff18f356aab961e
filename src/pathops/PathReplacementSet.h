#pragma once
/// Simplifies design objects in place: every leaf object under the given
/// ones gets its paths refitted with curves by the path engine within a
/// tolerance (the Simplify command, and the smoothing of booleans, offsets,
/// lattices and effects). The set keeps the engine copies of its last run
/// until its next run or its destruction; the objects belong to the caller.

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectEngine;
class CQN_UndoAction_Vesk;

class PathReplacementSet
{
public:
    PathReplacementSet();
    ~PathReplacementSet();
    PathReplacementSet(const PathReplacementSet&) = delete;
    PathReplacementSet& operator=(const PathReplacementSet&) = delete;

    /// Collects the leaves (a listed leaf itself; through groups, of a text
    /// on a path only its text; path objects, kind 10, are passed over),
    /// gives each the paths of its engine copy at the tolerance (internal
    /// units) and applies the identity through its top-level object so that
    /// bounds and derived shapes follow. With an action, the page is saved
    /// into it before and after. `flag` is passed as 0. Answers how many
    /// leaves took new paths.
    int Apply(const std::vector<CQN_VeskObject*>& objects, double tolerance, int flag, CQN_UndoAction_Vesk* action);

    struct Entry
    {
        CQN_VeskObject* object = nullptr; ///< borrowed
        std::unique_ptr<CQN_VeskObjectEngine> copy;
    };
    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
