#include "geometry/engine/SweepStructures.h"

#include "geometry/engine/Shape.h"

#include <algorithm>
#include <cmath>

// --- Event queue --------------------------------------------------------------

SweepEventQueue::SweepEventQueue(int cap) : capacity(std::max(cap, 0))
{
    // The records are reserved once, so they never move, but only touched as
    // the queue first grows to them.
    events.reserve(static_cast<std::size_t>(capacity));
    heap.reserve(static_cast<std::size_t>(capacity));
}

void SweepEventQueue::ChangePending(SweepNode* node, int delta)
{
    if (!node || !node->shape || node->edge < 0)
        return;
    Shape& s = *node->shape;
    const ShapeEdge& e = s.edges[static_cast<std::size_t>(node->edge)];
    const int later = std::max(e.start, e.end);
    if (later >= 0 && s.HasPointData())
        s.pointData[static_cast<std::size_t>(later)].pending += delta;
}

bool SweepEventQueue::Less(int a, int b) const
{
    const SweepEvent& ea = events[static_cast<std::size_t>(heap[static_cast<std::size_t>(a)])];
    const SweepEvent& eb = events[static_cast<std::size_t>(heap[static_cast<std::size_t>(b)])];
    return ea.y < eb.y || (ea.y == eb.y && ea.x < eb.x);
}

void SweepEventQueue::Place(int slot, int record)
{
    heap[static_cast<std::size_t>(slot)] = record;
    events[static_cast<std::size_t>(record)].heapSlot = slot;
}

void SweepEventQueue::SiftUp(int slot)
{
    while (slot > 0) {
        const int parent = (slot - 1) / 2;
        if (!Less(slot, parent))
            break;
        const int a = heap[static_cast<std::size_t>(slot)];
        const int b = heap[static_cast<std::size_t>(parent)];
        Place(slot, b);
        Place(parent, a);
        slot = parent;
    }
}

void SweepEventQueue::SiftDown(int slot)
{
    for (;;) {
        const int c1 = 2 * slot + 1;
        const int c2 = 2 * slot + 2;
        int best = -1;
        if (c1 < count && Less(c1, slot))
            best = c1;
        if (c2 < count && Less(c2, slot)) {
            // Of two smaller children the strictly smaller one goes up; the
            // second child wins a tie.
            if (best < 0 || !Less(c1, c2))
                best = c2;
        }
        if (best < 0)
            break;
        const int a = heap[static_cast<std::size_t>(slot)];
        const int b = heap[static_cast<std::size_t>(best)];
        Place(slot, b);
        Place(best, a);
        slot = best;
    }
}

SweepEvent* SweepEventQueue::Add(SweepNode* left, SweepNode* right, double x, double y, double tLeft,
                                 double tRight)
{
    if (count >= capacity)
        return nullptr;
    const int r = count;
    if (static_cast<std::size_t>(r) == events.size()) {
        events.emplace_back();
        heap.push_back(0);
    }
    SweepEvent& e = events[static_cast<std::size_t>(r)];
    e.leftNode = left;
    e.rightNode = right;
    e.x = x;
    e.y = y;
    e.tLeft = tLeft;
    e.tRight = tRight;
    e.heapSlot = -1;
    left->rightEvent = &e;
    right->leftEvent = &e;
    ChangePending(left, 1);
    ChangePending(right, 1);
    Place(count, r);
    ++count;
    SiftUp(count - 1);
    return &e;
}

void SweepEventQueue::Remove(SweepEvent* event)
{
    if (!event || count <= 0)
        return;
    const int slot = event->heapSlot;
    const int record = static_cast<int>(event - events.data());
    if (event->leftNode) {
        if (event->leftNode->rightEvent == event)
            event->leftNode->rightEvent = nullptr;
        ChangePending(event->leftNode, -1);
    }
    if (event->rightNode) {
        if (event->rightNode->leftEvent == event)
            event->rightNode->leftEvent = nullptr;
        ChangePending(event->rightNode, -1);
    }
    event->leftNode = event->rightNode = nullptr;
    --count;
    // Keep the records dense: the last record moves into the freed one.
    if (record != count) {
        SweepEvent& moved = events[static_cast<std::size_t>(count)];
        SweepEvent& into = events[static_cast<std::size_t>(record)];
        into = moved;
        if (into.leftNode)
            into.leftNode->rightEvent = &into;
        if (into.rightNode)
            into.rightNode->leftEvent = &into;
        heap[static_cast<std::size_t>(into.heapSlot)] = record;
        moved.leftNode = moved.rightNode = nullptr;
    }
    if (slot != count && slot >= 0) {
        Place(slot, heap[static_cast<std::size_t>(count)]);
        if (slot > 0 && Less(slot, (slot - 1) / 2))
            SiftUp(slot);
        else
            SiftDown(slot);
    }
}

// --- Tree --------------------------------------------------------------------

SweepTreeList::SweepTreeList(int cap) : capacity(std::max(cap, 0))
{
    nodes.reserve(static_cast<std::size_t>(capacity));
}

SweepNode* SweepTreeList::Add(Shape* shape, int edge, int startPoint)
{
    if (count >= capacity)
        return nullptr;
    if (static_cast<std::size_t>(count) == nodes.size())
        nodes.emplace_back();
    SweepNode& n = nodes[static_cast<std::size_t>(count++)];
    n = SweepNode{};
    n.shape = shape;
    n.edge = edge;
    n.startPoint = startPoint;
    const ShapeEdge& e = shape->edges[static_cast<std::size_t>(edge)];
    n.goesDown = e.start < e.end;
    return &n;
}

void SweepNode::SweepDirection(double& x, double& y) const
{
    const ShapeEdgeData& d = shape->edgeData[static_cast<std::size_t>(edge)];
    const ShapeEdge& e = shape->edges[static_cast<std::size_t>(edge)];
    x = d.sdx;
    y = d.sdy;
    if (e.start > e.end) {
        x = -x;
        y = -y;
    }
}

void SweepNode::RawSweepDirection(double& x, double& y) const
{
    const ShapeEdge& e = shape->edges[static_cast<std::size_t>(edge)];
    x = e.dx;
    y = e.dy;
    if (e.start > e.end) {
        x = -x;
        y = -y;
    }
}

SweepNode* SweepNode::Extreme(int side)
{
    SweepNode* n = this;
    if (side == 0)
        while (n->leftChild)
            n = n->leftChild;
    else
        while (n->rightChild)
            n = n->rightChild;
    return n;
}

int SweepTreeList::Find(double px, double py, const SweepNode* newNode, SweepNode*& left,
                        SweepNode*& right) const
{
    left = right = nullptr;
    SweepNode* n = root;
    double nx = 0;
    double ny = 0;
    newNode->SweepDirection(nx, ny);
    while (n) {
        double rx = 0;
        double ry = 0;
        n->SweepDirection(rx, ry);
        const ShapeEdge& e = n->shape->edges[static_cast<std::size_t>(n->edge)];
        const ShapePointData& s = n->shape->pointData[static_cast<std::size_t>(e.start)];
        double d = (px - s.snappedX) * ry - (py - s.snappedY) * rx;
        if (std::fabs(d) < 1e-6) {
            const double c = rx * ny - ry * nx;
            if (c != 0) {
                d = c;
            } else {
                d = rx * nx + ry * ny;
                if (d == 0) {
                    left = n;
                    right = n->rightNeighbour;
                    return SweepNode::Exact;
                }
            }
        }
        if (d < 0) {
            if (!n->leftChild) {
                right = n;
                left = n->leftNeighbour;
                return left ? SweepNode::Between : SweepNode::Leftmost;
            }
            n = n->leftChild;
        } else {
            if (!n->rightChild) {
                left = n;
                right = n->rightNeighbour;
                return right ? SweepNode::Between : SweepNode::Rightmost;
            }
            n = n->rightChild;
        }
    }
    return SweepNode::Leftmost;
}

namespace {
int HeightOf(const SweepNode* n) { return n ? n->height : 0; }
void Update(SweepNode* n)
{
    n->height = 1 + std::max(HeightOf(n->leftChild), HeightOf(n->rightChild));
    n->balance = HeightOf(n->rightChild) - HeightOf(n->leftChild);
}
} // namespace

void SweepTreeList::ReplaceInParent(SweepNode* node, SweepNode* by)
{
    SweepNode* p = node->parent;
    if (!p)
        root = by;
    else if (p->leftChild == node)
        p->leftChild = by;
    else
        p->rightChild = by;
    if (by)
        by->parent = p;
}

SweepNode* SweepTreeList::RotateLeft(SweepNode* n)
{
    SweepNode* r = n->rightChild;
    ReplaceInParent(n, r);
    n->rightChild = r->leftChild;
    if (r->leftChild)
        r->leftChild->parent = n;
    r->leftChild = n;
    n->parent = r;
    Update(n);
    Update(r);
    return r;
}

SweepNode* SweepTreeList::RotateRight(SweepNode* n)
{
    SweepNode* l = n->leftChild;
    ReplaceInParent(n, l);
    n->leftChild = l->rightChild;
    if (l->rightChild)
        l->rightChild->parent = n;
    l->rightChild = n;
    n->parent = l;
    Update(n);
    Update(l);
    return l;
}

void SweepTreeList::Rebalance(SweepNode* n)
{
    while (n) {
        Update(n);
        if (n->balance > 1) {
            if (n->rightChild->balance < 0)
                RotateRight(n->rightChild);
            n = RotateLeft(n);
        } else if (n->balance < -1) {
            if (n->leftChild->balance > 0)
                RotateLeft(n->leftChild);
            n = RotateRight(n);
        }
        n = n->parent;
    }
}

void SweepTreeList::Link(SweepNode* node, SweepNode* left, SweepNode* right)
{
    node->leftChild = node->rightChild = node->parent = nullptr;
    node->height = 1;
    node->balance = 0;
    node->leftNeighbour = left;
    node->rightNeighbour = right;
    if (left)
        left->rightNeighbour = node;
    if (right)
        right->leftNeighbour = node;
    if (!root) {
        root = node;
        return;
    }
    if (right && !right->leftChild) {
        right->leftChild = node;
        node->parent = right;
    } else if (left && !left->rightChild) {
        left->rightChild = node;
        node->parent = left;
    } else if (right) {
        // The predecessor of right lacks a right child by construction; this
        // branch only guards against a left that is not right's predecessor.
        SweepNode* p = right->leftChild->Extreme(1);
        p->rightChild = node;
        node->parent = p;
    } else {
        SweepNode* p = left->Extreme(1);
        p->rightChild = node;
        node->parent = p;
    }
    Rebalance(node->parent);
}

void SweepTreeList::Unlink(SweepNode* x)
{
    if (x->leftNeighbour)
        x->leftNeighbour->rightNeighbour = x->rightNeighbour;
    if (x->rightNeighbour)
        x->rightNeighbour->leftNeighbour = x->leftNeighbour;
    x->leftNeighbour = x->rightNeighbour = nullptr;
    SweepNode* retrace = nullptr;
    if (x->leftChild && x->rightChild) {
        SweepNode* s = x->rightChild->Extreme(0);
        if (s->parent != x) {
            retrace = s->parent;
            s->parent->leftChild = s->rightChild;
            if (s->rightChild)
                s->rightChild->parent = s->parent;
            s->rightChild = x->rightChild;
            x->rightChild->parent = s;
        } else {
            retrace = s;
        }
        s->leftChild = x->leftChild;
        x->leftChild->parent = s;
        ReplaceInParent(x, s);
    } else {
        SweepNode* child = x->leftChild ? x->leftChild : x->rightChild;
        retrace = x->parent;
        ReplaceInParent(x, child);
    }
    x->leftChild = x->rightChild = x->parent = nullptr;
    Rebalance(retrace);
}

void SweepTreeList::Relocate(SweepNode* from, SweepNode* to)
{
    if (from == to)
        return;
    *to = *from;
    if (to->leftNeighbour)
        to->leftNeighbour->rightNeighbour = to;
    if (to->rightNeighbour)
        to->rightNeighbour->leftNeighbour = to;
    if (to->leftChild)
        to->leftChild->parent = to;
    if (to->rightChild)
        to->rightChild->parent = to;
    if (!to->parent)
        root = (root == from) ? to : root;
    else if (to->parent->leftChild == from)
        to->parent->leftChild = to;
    else if (to->parent->rightChild == from)
        to->parent->rightChild = to;
    if (root == from)
        root = to;
    if (to->shape && to->edge >= 0 && to->shape->HasSweepData()) {
        ShapeSweepRecord& r = to->shape->sweepData[static_cast<std::size_t>(to->edge)];
        if (r.node == from)
            r.node = to;
    }
    if (to->leftEvent)
        to->leftEvent->rightNode = to;
    if (to->rightEvent)
        to->rightEvent->leftNode = to;
    *from = SweepNode{};
}

void SweepNode::RemoveEvents(SweepEventQueue& queue)
{
    if (leftEvent)
        queue.Remove(leftEvent);
    if (rightEvent)
        queue.Remove(rightEvent);
    leftEvent = rightEvent = nullptr;
}

void SweepNode::Remove(SweepTreeList& tree, SweepEventQueue& queue)
{
    RemoveEvents(queue);
    if (tree.count <= 1) {
        tree.count = 0;
        tree.root = nullptr;
        *this = SweepNode{};
        return;
    }
    tree.Unlink(this);
    SweepNode* last = &tree.nodes[static_cast<std::size_t>(tree.count - 1)];
    --tree.count;
    if (last != this)
        tree.Relocate(last, this);
    else
        *this = SweepNode{};
}

void SweepNode::Insert(SweepTreeList& tree, SweepEventQueue& queue, Shape& result, int resultPoint)
{
    if (!tree.root) {
        tree.Link(this, nullptr, nullptr);
        return;
    }
    const ShapePoint& p = result.points[static_cast<std::size_t>(resultPoint)];
    SweepNode* left = nullptr;
    SweepNode* right = nullptr;
    tree.Find(p.x, p.y, this, left, right);
    if (right && right->leftEvent)
        queue.Remove(right->leftEvent);
    if (left && left->rightEvent)
        queue.Remove(left->rightEvent);
    tree.Link(this, left, right);
}

namespace {

// True when the node's edge passes through the source point of `shape`.
bool PassesThrough(const SweepNode* n, const Shape& shape, int point)
{
    const ShapeEdge& e = n->shape->edges[static_cast<std::size_t>(n->edge)];
    if (n->shape == &shape)
        return e.start == point || e.end == point;
    const ShapePointData& p = shape.pointData[static_cast<std::size_t>(point)];
    const ShapePointData& s = n->shape->pointData[static_cast<std::size_t>(e.start)];
    const ShapePointData& t = n->shape->pointData[static_cast<std::size_t>(e.end)];
    return (s.snappedX == p.snappedX && s.snappedY == p.snappedY) ||
           (t.snappedX == p.snappedX && t.snappedY == p.snappedY);
}

} // namespace

void SweepNode::InsertBeside(SweepTreeList& tree, SweepEventQueue& queue, Shape& /*result*/, SweepNode* beside,
                             int sourcePoint)
{
    if (!beside || !tree.root) {
        tree.Link(this, nullptr, nullptr);
        return;
    }
    double bx = 0;
    double by = 0;
    double nx = 0;
    double ny = 0;
    beside->RawSweepDirection(bx, by);
    RawSweepDirection(nx, ny);
    const double c = bx * ny - by * nx;
    const Shape& src = *shape;
    SweepNode* left = nullptr;
    SweepNode* right = nullptr;
    if (c == 0) {
        left = beside;
        right = beside->rightNeighbour;
    } else if (c > 0) {
        SweepNode* last = beside;
        for (SweepNode* m = beside->leftNeighbour; m && PassesThrough(m, src, sourcePoint); m = m->leftNeighbour) {
            double mx = 0;
            double my = 0;
            m->RawSweepDirection(mx, my);
            if (!(mx * ny - my * nx > 0))
                break;
            last = m;
        }
        right = last;
        left = last->leftNeighbour;
    } else {
        SweepNode* last = beside;
        for (SweepNode* m = beside->rightNeighbour; m && PassesThrough(m, src, sourcePoint); m = m->rightNeighbour) {
            double mx = 0;
            double my = 0;
            m->RawSweepDirection(mx, my);
            if (!(mx * ny - my * nx <= 0))
                break;
            last = m;
        }
        left = last;
        right = last->rightNeighbour;
    }
    if (left && right) {
        if (right->leftEvent)
            queue.Remove(right->leftEvent);
        if (left->rightEvent)
            queue.Remove(left->rightEvent);
    }
    tree.Link(this, left, right);
}
