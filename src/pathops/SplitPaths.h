#pragma once
/// "Split path": cuts a shape at its two selected anchors, or, when no path
/// has two selected anchors, into one shape per segment. The pieces take the
/// shape's appearance, its name with " (Split n)" and its z-ids; the caller
/// owns them and replaces the shape by them. The split reads the shape's own
/// outline, and a lattice, line fill, rhinestones or pierce of the shape is
/// built again on each piece.
///
/// A closed path whose closing side is not stored as a final node on its
/// start gets that side as a segment of its own, so that no side is lost.

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskPathNode;

/// What a split made; every shape belongs to the caller.
struct SplitResult
{
    SplitResult();
    ~SplitResult();
    SplitResult(SplitResult&&) noexcept;
    SplitResult& operator=(SplitResult&&) noexcept;

    std::vector<std::unique_ptr<CQN_VeskObjectShape>> segments; ///< from `SplitIntoSegments`
    std::unique_ptr<CQN_VeskObjectShape> headAndTail; ///< the runs outside the two selected anchors
    std::unique_ptr<CQN_VeskObjectShape> middle;      ///< the run between them
    std::unique_ptr<CQN_VeskObjectShape> rest;        ///< paths without a selected anchor; may be null

    /// Every piece, in the order above.
    [[nodiscard]] std::vector<std::unique_ptr<CQN_VeskObject>> TakePieces();
};

/// Status codes of `SplitAtSelectedNodes` and `SplitObjectAtNodes`.
enum class SplitStatus : int {
    Done = 0,
    CubicCutShort = 1,         ///< a cubic at a path's end lacks nodes
    TooManySelected = 2,       ///< a path has more than two distinct selected anchors
    UnsuitableSelection = 3,   ///< nodes are selected, but no path has two
    TooFewAnchors = 4,         ///< a piece would have fewer than two anchors: cannot be split
};

/// Cuts at the two selected anchors of the object's paths; without a path
/// that has two, splits into segments (and answers `Done`).
[[nodiscard]] SplitStatus SplitAtSelectedNodes(SplitResult& result, CQN_VeskObject& object);
/// True when some path of at least two nodes has a selected anchor followed
/// later by another (a cubic's end anchor counts); false as soon as a cubic
/// lacks nodes.
[[nodiscard]] bool HasTwoSelectedAnchors(CQN_VeskObject& object);
/// One shape per line or cubic segment.
SplitStatus SplitIntoSegments(SplitResult& result, CQN_VeskObject& object);
/// Ends the shape's path under construction, then builds a new one from the
/// nodes (leading control points skipped) when at least two are left.
void BuildPathFromNodes(const std::vector<CQN_VeskPathNode>& nodes, CQN_VeskObjectShape& shape);

/// The Path menu's split of one object: its pieces, or a status that says
/// why not. An object with selected anchors of which no path has two is an
/// unsuitable selection; an object without selected anchors is split into
/// segments.
[[nodiscard]] SplitStatus SplitObjectAtNodes(CQN_VeskObject& object,
                                             std::vector<std::unique_ptr<CQN_VeskObject>>& pieces);
