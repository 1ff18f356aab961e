#pragma once
/// The nodes the node tool has picked on a page, and the segment it grabbed.
/// Each entry names the owning object, the path and the node; every listed
/// node carries its `selected` mark. Owned by the page's selection; the nodes
/// and objects are borrowed, so callers clear the node selection before they
/// add or remove nodes by other means.
///
/// Units: offsets taken are inches; node positions are internal units.

#include "model/path/PathList.h"

#include <cstdint>
#include <optional>
#include <vector>

class CQN_VeskObject;

/// Flags of `CQN_VeskNodeSelection::AddNode`.
enum NodeSelectFlag : unsigned {
    NodeSelectToggle = 0x1,       ///< a selected node is taken out instead
    NodeSelectSkipControls = 0x2, ///< control points are not added
};

struct CQN_VeskNodeSelectionEntry
{
    CQN_VeskObject* object = nullptr;
    CQN_VeskPathNode* node = nullptr;
    CQN_VeskPath* path = nullptr;
};

/// Bending one picked segment by dragging a point on it. The segment's two
/// control points move by the pointer's offset from the grab point, weighted
/// by where on the curve it was grabbed.
class SegmentBend
{
public:
    /// Takes the picked segment and the grab point (inches). False when the
    /// segment is not a cubic of an object's path.
    bool Set(CQN_VeskObject* object, const CQN_VeskSegmentHit& hit, double grabX, double grabY);
    /// Moves the control points for the pointer at (x, y) inches, from their
    /// positions at the grab; the owner's geometry is refreshed.
    bool BendTo(double x, double y);
    [[nodiscard]] bool IsSet() const { return control1_ != nullptr; }
    /// The weights of the first and second control point for a grab at t:
    /// d * first and d * second are their offsets for a pointer offset d.
    static void Weights(double t, double& first, double& second);

private:
    CQN_VeskObject* object_ = nullptr;
    CQN_VeskPathNode* control1_ = nullptr;
    CQN_VeskPathNode* control2_ = nullptr;
    double t_ = 0.5;
    double grabX_ = 0, grabY_ = 0; ///< internal units
    double c1x_ = 0, c1y_ = 0, c2x_ = 0, c2y_ = 0;
};

class CQN_VeskNodeSelection
{
public:
    /// Unmarks every listed node and empties the list.
    void Clear();
    /// Adds one node of an object's path (NodeSelectFlag). Answers whether
    /// the node is selected afterwards.
    bool AddNode(CQN_VeskObject* object, CQN_VeskPathNode* node, CQN_VeskPath* path, unsigned flags = 0);
    [[nodiscard]] bool Contains(const CQN_VeskPathNode* node) const;
    [[nodiscard]] std::size_t Count() const { return entries.size(); }
    [[nodiscard]] bool IsEmpty() const { return entries.empty(); }
    [[nodiscard]] const std::vector<CQN_VeskNodeSelectionEntry>& Entries() const { return entries; }

    /// Moves the selected nodes, and the handles of selected anchors, by
    /// (dx, dy) inches; base positions move with them. Refreshes the owners.
    void MoveBy(double dx, double dy);
    /// `CQN_VeskPath::ConvertNode` on every selected anchor; how many changed.
    int ApplyNodeOperation(PathNodeType type);
    /// Every selected anchor becomes a cusp; how many changed.
    int MakeCusp() { return ApplyNodeOperation(PathNodeType::Cusp); }
    /// Deletes the selected anchors from their paths (with their handles) and
    /// marks the neighbours to select again. Objects left without paths and
    /// the touched paths are reported. The selection ends empty.
    int DeleteNodes(std::vector<CQN_VeskObject*>* emptied, std::vector<CQN_VeskPath*>* touched);
    /// The objects that own the selected nodes, each once, in entry order.
    [[nodiscard]] std::vector<CQN_VeskObject*> OwnerObjects() const;
    /// Tells each distinct owning object that its geometry changed.
    void RefreshOwners();
    /// Keeps a copy of a picked segment record (or none).
    void SetSegment(const CQN_VeskSegmentHit* hit);
    [[nodiscard]] const std::optional<CQN_VeskSegmentHit>& GetSegment() const { return segment; }

    std::vector<CQN_VeskNodeSelectionEntry> entries;
    std::optional<CQN_VeskSegmentHit> segment;
    SegmentBend bend;
};
