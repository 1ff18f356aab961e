#pragma once
/// The two structures that carry a sweep's state: the ordered set of source
/// edges that the sweep line crosses (`SweepTreeList`, a threaded AVL tree over
/// a fixed pool of `SweepNode` records) and the queue of crossings found
/// between neighbouring edges (`SweepEventQueue`, a binary min-heap on (y, x)).
///
/// A sweep creates both with one record per source edge and deletes them when
/// it ends. Records are never allocated one by one: a freed record is filled
/// by moving the last one down, and every link to the moved record is
/// repointed, so both pools stay dense. Coordinates are the snapped ones.

#include <vector>

class Shape;
struct SweepEvent;
class SweepTreeList;
class SweepEventQueue;

struct SweepNode
{
    SweepNode* leftNeighbour = nullptr;
    SweepNode* rightNeighbour = nullptr;
    SweepNode* leftChild = nullptr;
    SweepNode* rightChild = nullptr;
    SweepNode* parent = nullptr;
    int balance = 0; ///< height of the right subtree minus that of the left
    int height = 1;
    SweepEvent* leftEvent = nullptr;
    SweepEvent* rightEvent = nullptr;
    Shape* shape = nullptr;
    int edge = -1;
    bool goesDown = false; ///< start index below end index: the edge runs in sweep order
    int startPoint = -1;   ///< result point where the edge entered the tree

    /// Where a point lies among the nodes of the tree.
    enum FindResult : int { Exact = 1, Leftmost = 2, Rightmost = 3, Between = 4 };

    /// Places the node at the position of a result point's coordinates.
    void Insert(SweepTreeList& tree, SweepEventQueue& queue, Shape& result, int resultPoint);
    /// Places the node beside another whose edge starts at the same source point.
    void InsertBeside(SweepTreeList& tree, SweepEventQueue& queue, Shape& result, SweepNode* beside,
                      int sourcePoint);
    /// Removes the node's events, unlinks it and frees its pool record.
    void Remove(SweepTreeList& tree, SweepEventQueue& queue);
    void RemoveEvents(SweepEventQueue& queue);
    /// The leftmost (side 0) or rightmost (side 1) descendant.
    [[nodiscard]] SweepNode* Extreme(int side);
    /// Direction of the node's edge in sweep order, snapped.
    void SweepDirection(double& x, double& y) const;
    void RawSweepDirection(double& x, double& y) const;
};

class SweepTreeList
{
public:
    explicit SweepTreeList(int capacity);
    /// A fresh node for the edge, or null when the pool is full.
    SweepNode* Add(Shape* shape, int edge, int startPoint);
    [[nodiscard]] int Count() const { return count; }

    int count = 0;
    int capacity = 0;
    std::vector<SweepNode> nodes;
    SweepNode* root = nullptr;

    /// Finds where a point goes; sets left and right to the future neighbours.
    int Find(double px, double py, const SweepNode* newNode, SweepNode*& left, SweepNode*& right) const;
    /// Links a node between two in-order neighbours (either may be null).
    void Link(SweepNode* node, SweepNode* left, SweepNode* right);
    void Unlink(SweepNode* node);
    /// Moves the node record `from` into the free record `to`.
    void Relocate(SweepNode* from, SweepNode* to);

private:
    void Rebalance(SweepNode* from);
    SweepNode* RotateLeft(SweepNode* n);
    SweepNode* RotateRight(SweepNode* n);
    void ReplaceInParent(SweepNode* node, SweepNode* by);
};

struct SweepEvent
{
    SweepNode* leftNode = nullptr;
    SweepNode* rightNode = nullptr;
    double x = 0; ///< crossing position, not yet snapped
    double y = 0;
    double tLeft = 0;
    double tRight = 0;
    int heapSlot = -1;
};

class SweepEventQueue
{
public:
    explicit SweepEventQueue(int capacity);
    SweepEvent* Add(SweepNode* left, SweepNode* right, double x, double y, double tLeft, double tRight);
    void Remove(SweepEvent* event);
    [[nodiscard]] SweepEvent* Top() { return count > 0 ? &events[static_cast<std::size_t>(heap[0])] : nullptr; }
    [[nodiscard]] bool Full() const { return count >= capacity; }

    int count = 0;
    int capacity = 0;
    std::vector<SweepEvent> events;
    std::vector<int> heap;

private:
    [[nodiscard]] bool Less(int a, int b) const; ///< heap entries a before b
    void SiftUp(int slot);
    void SiftDown(int slot);
    void Place(int slot, int record);
    static void ChangePending(SweepNode* node, int delta);
};
