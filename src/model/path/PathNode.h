#pragma once
/// One node of a path: an anchor the outline passes through, a Bezier control
/// point, or a split marker left by the knife and the mirror.
///
/// A node lives inside its path's node vector; the path owns it. Readers and
/// tools build nodes as values and hand them to the path, which copies them in
/// and sets the owning link. A pointer to a node stays valid until nodes are
/// added to or removed from its path.
///
/// Positions are internal units (1/96 inch). `x`, `y` is the current position,
/// the one under the owning object's transform; `bx`, `by` is the base
/// position that files store and transforms start from. A new node sets both
/// pairs to the same point.

#include <cstdint>

class CQN_VeskPath;

/// What a node is. Compare the value; the codes are stored in files.
enum class PathNodeKind : std::uint8_t {
    Anchor = 0,
    Control = 2,      ///< a Bezier control point; a cubic is control, control, anchor
    SplitMarker = 15, ///< marks where the knife or the mirror split an outline
};

/// How an anchor joins its two segments.
enum class PathNodeType : std::uint8_t {
    Cusp = 0,      ///< the two handles move independently
    Corner = 1,    ///< handles lie on the anchor
    Smooth = 2,    ///< handles point in opposite directions, each keeps its length
    Symmetric = 3, ///< handles point in opposite directions with one length
};

/// Bits of `CQN_VeskPathNode::flags`.
enum PathNodeFlag : std::uint8_t {
    NodeFlagCurrent = 0x01, ///< the anchor the pen tool is extending from
    NodeFlagMarked = 0x02,  ///< a node operation asks for this node to be selected again
};

class CQN_VeskPathNode
{
public:
    CQN_VeskPathNode() = default;
    CQN_VeskPathNode(double px, double py, PathNodeKind k = PathNodeKind::Anchor,
                     PathNodeType t = PathNodeType::Cusp)
        : x(px), y(py), bx(px), by(py), kind(k), nodeType(t)
    {
    }

    [[nodiscard]] bool IsAnchor() const { return kind == PathNodeKind::Anchor; }
    [[nodiscard]] bool IsControl() const { return kind == PathNodeKind::Control; }

    /// Neighbours within the owning path; null at either end and for a node
    /// that belongs to no path.
    [[nodiscard]] CQN_VeskPathNode* Prev() const;
    [[nodiscard]] CQN_VeskPathNode* Next() const;
    [[nodiscard]] CQN_VeskPath* GetPath() const { return path; }

    /// Moves the current position and makes it the base position too.
    void SetBoth(double px, double py)
    {
        x = bx = px;
        y = by = py;
    }

    double x = 0;
    double y = 0;
    double z = 0; ///< a third value that nodes carry for their readers; 0 when made here
    double bx = 0;
    double by = 0;
    PathNodeKind kind = PathNodeKind::Anchor;
    PathNodeType nodeType = PathNodeType::Cusp;
    std::uint8_t selected = 0;
    std::uint8_t handlesDrawn = 0; ///< set by the node drawing for control points it shows
    std::uint8_t flags = 0;        ///< PathNodeFlag bits

private:
    friend class CQN_VeskPath;
    CQN_VeskPath* path = nullptr;
};
