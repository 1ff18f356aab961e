#pragma once
/// "Join Paths": merges open paths whose ends touch into longer paths,
/// across objects, so that pieces drawn or imported separately cut as one
/// continuous line. Ends touch when they lie less than 0.8 internal units
/// apart on both axes. Objects left without paths are deleted.

#include "pathops/ObjectUtilsBase.h"

class CQN_VeskNodeSelection;

class CQN_VeskObjectUtilsPathSegmentJoin : public CQN_VeskObjectUtilsBase
{
public:
    /// Joins everything it can among the sources' leaves; answers 0.
    int JoinAll();
    /// One pass over the objects' open paths; answers the number of joins.
    /// Objects it deletes leave the vector.
    int JoinPass(std::vector<CQN_VeskObject*>& objects);
    /// The ends of the sources joined, as `JoinAll`.
    int JoinOpenEnds() { return JoinAll(); }
    /// Joins the two paths of the two selected nodes, each an end of its
    /// path, by a line between them: the second path's nodes go into the
    /// first path, and the second path (and its object, when left without
    /// paths) goes. The node selection is cleared. Answers the first node's
    /// object, or null when nothing was joined (not two nodes, one path, or
    /// a node that is no end).
    CQN_VeskObject* JoinSelectedNodes(CQN_VeskNodeSelection& nodes);
};

/// The unjoin command does its own work; the class only marks its operations.
class CQN_VeskObjectUtilsPathSegmentUnjoin : public CQN_VeskObjectUtilsBase
{
};
