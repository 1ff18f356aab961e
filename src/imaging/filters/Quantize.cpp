// Quantize: smooth, build a colour octree, prune it to the wanted number of
// colours and map every pixel to the nearest palette colour.
#include "imaging/filters/ImageFilter.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace {

/// A node of the path-compressed colour octree. Internal nodes carry the
/// totals of every pixel below them.
struct ColorNode
{
    ColorNode* children[8] = {};
    int childCount = 0;
    int level = 0;     ///< 0 for a leaf made from a colour
    uint32_t key = 0;  ///< the channels shifted right by the level, in their byte positions
    uint64_t pixels = 0;
    uint64_t sum[3] = {};
    int leaves = 1;
    uint64_t weight = 0; ///< pruning weight of a leaf, 0 until computed
    uint64_t minWeight = 0;
    bool minKnown = false;

    bool IsLeaf() const { return childCount == 0; }
};

/// Nodes come from blocks and go back to a free list; the pool is dropped whole.
class NodePool
{
public:
    ColorNode* Make()
    {
        if (!free_.empty()) {
            ColorNode* node = free_.back();
            free_.pop_back();
            *node = ColorNode{};
            return node;
        }
        nodes_.emplace_back();
        return &nodes_.back();
    }
    void Free(ColorNode* node) { free_.push_back(node); }

private:
    std::deque<ColorNode> nodes_;
    std::vector<ColorNode*> free_;
};


int ChildIndex(uint32_t key, int /*belowLevel*/)
{
    // key holds the channels shifted by belowLevel; its lowest bits choose the child.
    return static_cast<int>(4 * (key & 1) + 2 * ((key >> 8) & 1) + ((key >> 16) & 1));
}

class Octree
{
public:
    ColorNode* root = nullptr;
    NodePool pool;
    int64_t pending = 0;

    void Insert(uint32_t colour)
    {
        ColorNode* leaf = pool.Make();
        leaf->key = colour;
        leaf->pixels = 1;
        leaf->sum[0] = colour & 0xFF;
        leaf->sum[1] = (colour >> 8) & 0xFF;
        leaf->sum[2] = (colour >> 16) & 0xFF;
        root = root ? Merge(root, leaf) : leaf;
    }

    /// Merges two trees into one, keeping totals and leaf counts.
    ColorNode* Merge(ColorNode* a, ColorNode* b)
    {
        if (a->level < b->level)
            std::swap(a, b);
        if (a->level > b->level && ShiftKeyOf(b, a->level) == a->key) {
            Absorb(a, b);
            const int index = ChildIndex(ShiftKeyOf(b, a->level - 1), a->level - 1);
            if (a->children[index] == nullptr) {
                a->children[index] = b;
                ++a->childCount;
            } else {
                a->children[index] = Merge(a->children[index], b);
            }
            Recount(a);
            return a;
        }
        if (a->level == b->level && a->key == b->key) {
            Absorb(a, b);
            if (a->IsLeaf() && b->IsLeaf()) {
                pool.Free(b);
                return a;
            }
            for (int i = 0; i < 8; ++i) {
                if (b->children[i] == nullptr)
                    continue;
                if (a->children[i] == nullptr) {
                    a->children[i] = b->children[i];
                    ++a->childCount;
                } else {
                    a->children[i] = Merge(a->children[i], b->children[i]);
                }
            }
            pool.Free(b);
            Recount(a);
            return a;
        }
        // A new node at the lowest level where both keys agree.
        int level = a->level + 1;
        while (ShiftKeyOf(a, level) != ShiftKeyOf(b, level))
            ++level;
        ColorNode* node = pool.Make();
        node->level = level;
        node->key = ShiftKeyOf(a, level);
        Absorb(node, a);
        Absorb(node, b);
        node->children[ChildIndex(ShiftKeyOf(a, level - 1), level - 1)] = a;
        node->children[ChildIndex(ShiftKeyOf(b, level - 1), level - 1)] = b;
        node->childCount = 2;
        Recount(node);
        return node;
    }

    /// A node's key seen from a higher level.
    static uint32_t ShiftKeyOf(const ColorNode* node, int level)
    {
        const int by = level - node->level;
        const uint32_t k = node->key;
        const uint32_t c0 = (k & 0xFF) >> by, c1 = ((k >> 8) & 0xFF) >> by, c2 = ((k >> 16) & 0xFF) >> by;
        return c0 | (c1 << 8) | (c2 << 16);
    }

    static void Absorb(ColorNode* into, const ColorNode* from)
    {
        into->pixels += from->pixels;
        for (int i = 0; i < 3; ++i)
            into->sum[i] += from->sum[i];
    }

    static void Recount(ColorNode* node)
    {
        if (node->IsLeaf()) {
            node->leaves = 1;
            return;
        }
        node->leaves = 0;
        for (ColorNode* child : node->children)
            if (child)
                node->leaves += child->leaves;
    }

    static uint64_t Power4(int level) { return level >= 32 ? std::numeric_limits<uint64_t>::max() / 4 : uint64_t{1} << (2 * level); }

    void MakeLeaf(ColorNode* node)
    {
        for (ColorNode*& child : node->children)
            if (child) {
                Release(child);
                child = nullptr;
            }
        node->childCount = 0;
        node->leaves = 1;
        node->weight = 0;
    }

    void Release(ColorNode* node)
    {
        for (ColorNode* child : node->children)
            if (child)
                Release(child);
        pool.Free(node);
    }

    /// One pruning pass with threshold T below `node`.
    void Prune(ColorNode* node, uint64_t threshold)
    {
        uint64_t smallest = std::numeric_limits<uint64_t>::max();
        for (ColorNode*& child : node->children) {
            if (child == nullptr)
                continue;
            if (child->IsLeaf()) {
                if (child->weight == 0)
                    child->weight = std::max<uint64_t>(1, child->pixels * Power4(node->level));
                if (child->weight <= threshold) { // every leaf at the threshold, even past the count
                    pool.Free(child);
                    child = nullptr;
                    --node->childCount;
                    --pending;
                    continue;
                }
                smallest = std::min(smallest, child->weight);
                continue;
            }
            if (!(child->minKnown && child->minWeight > threshold))
                Prune(child, threshold);
            if (child->childCount == 0) {
                MakeLeaf(child);
                child->weight = std::max<uint64_t>(1, child->pixels * Power4(node->level));
                ++pending;
            } else if (child->childCount == 1) {
                ColorNode* only = nullptr;
                for (ColorNode* c : child->children)
                    if (c)
                        only = c;
                if (!only->IsLeaf()) {
                    for (ColorNode*& c : child->children)
                        c = nullptr;
                    pool.Free(child);
                    child = only;
                } else {
                    MakeLeaf(child);
                    child->weight = std::max<uint64_t>(1, child->pixels * Power4(node->level));
                }
            }
            smallest = std::min(smallest, child->IsLeaf() ? child->weight : child->minWeight);
        }
        Recount(node);
        node->minWeight = smallest;
        node->minKnown = smallest != std::numeric_limits<uint64_t>::max();
    }

    /// After a pass the top of the tree folds like any other node: with no
    /// children left it becomes a leaf, with one leaf child it becomes a leaf
    /// itself (the colour of all the pixels), and with one inner child that
    /// child takes its place.
    void FoldRoot()
    {
        if (root->childCount == 0) {
            MakeLeaf(root);
            ++pending;
        } else if (root->childCount == 1) {
            ColorNode* only = nullptr;
            for (ColorNode* c : root->children)
                if (c)
                    only = c;
            if (!only->IsLeaf()) {
                for (ColorNode*& c : root->children)
                    c = nullptr;
                pool.Free(root);
                root = only;
            } else {
                MakeLeaf(root);
            }
        }
        if (root->IsLeaf())
            root->weight = std::max<uint64_t>(1, root->pixels * Power4(root->level));
    }

    void CollectLeaves(const ColorNode* node, std::vector<uint32_t>& palette) const
    {
        if (node->IsLeaf()) {
            const uint64_t n = std::max<uint64_t>(node->pixels, 1);
            palette.push_back(static_cast<uint32_t>(node->sum[0] / n) | static_cast<uint32_t>(node->sum[1] / n) << 8 |
                              static_cast<uint32_t>(node->sum[2] / n) << 16);
            return;
        }
        for (const ColorNode* child : node->children)
            if (child)
                CollectLeaves(child, palette);
    }
};

} // namespace

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterQuantize2::Clone() const
{
    return std::make_unique<CQN_ImageFilterQuantize2>();
}

bool CQN_ImageFilterQuantize2::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    if (!source.HasPixels() || source.BytesPerPixel() < 3)
        return false;
    const int width = source.Width(), height = source.Height();
    const int in = source.BytesPerPixel();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // 1. The grid of packed colours with alpha; 2. a 5 x 5 Gaussian away from the border.
    std::vector<uint32_t> grid(count);
    bool anyTransparent = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = source.Pixels() + i * static_cast<size_t>(in);
        const uint32_t alpha = in == 4 ? p[3] : 255;
        anyTransparent = anyTransparent || alpha != 255;
        grid[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (alpha << 24);
    }
    static constexpr int kWeights[5][5] = {
        {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
    // The smoothing weighs each neighbour by its opacity, and every pixel keeps
    // its own alpha: transparent pixels lend no colour to the opaque ones and
    // spread no transparency, so a colour beside a transparent area keeps its
    // whole size and its own shade. An opaque picture smooths as it always has.
    std::vector<uint32_t> smooth = grid;
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x) {
            uint32_t channels[3] = {};
            uint32_t weight = 0;
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i) {
                    const uint32_t v = grid[static_cast<size_t>(y + j) * static_cast<size_t>(width) + static_cast<size_t>(x + i)];
                    const uint32_t w = static_cast<uint32_t>(kWeights[j + 2][i + 2]) * (v >> 24);
                    weight += w;
                    for (int c = 0; c < 3; ++c)
                        channels[c] += ((v >> (8 * c)) & 0xFF) * w;
                }
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (weight == 0) // every neighbour is fully transparent: the pixel keeps its colour
                continue;
            uint32_t packed = grid[at] & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                packed |= (channels[c] / weight) << (8 * c);
            smooth[at] = packed;
        }
    // 3. The octree of all smoothed colours; 4. pruning to the colour count.
    Octree tree;
    for (uint32_t v : smooth)
        tree.Insert(v & 0xFFFFFF);
    const int wanted = std::clamp(colorCount, 1, 256);
    tree.pending = tree.root->leaves - wanted;
    uint64_t threshold = 0;
    int guard = 0;
    while (tree.pending > 0 && !tree.root->IsLeaf() && guard++ < 4096) {
        tree.Prune(tree.root, threshold);
        tree.FoldRoot();
        threshold = tree.root->minWeight;
    }
    // 5. The palette from the leaves, dark to light.
    std::vector<uint32_t> palette;
    tree.CollectLeaves(tree.root, palette);
    std::stable_sort(palette.begin(), palette.end(), [](uint32_t a, uint32_t b) {
        return (a & 0xFF) + ((a >> 8) & 0xFF) + ((a >> 16) & 0xFF) < (b & 0xFF) + ((b >> 8) & 0xFF) + ((b >> 16) & 0xFF);
    });
    if (palette.empty())
        return false;
    // 7. The key colour: per channel the smallest value no palette colour uses.
    uint32_t key = 0;
    for (int c = 0; c < 3; ++c) {
        bool used[256] = {};
        for (uint32_t p : palette)
            used[(p >> (8 * c)) & 0xFF] = true;
        int value = 0;
        while (value < 255 && used[value])
            ++value;
        key |= static_cast<uint32_t>(value == 255 ? 0 : value) << (8 * c);
    }
    destination.Release();
    if (!destination.Create(width, height, 24))
        return false;
    auto table = std::make_unique<CQN_ColorTable>();
    for (uint32_t p : palette)
        AppendColorTableEntry(*table, static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16));
    destination.SetColorTable(std::move(table));
    // 6. Indices: the key for a pixel that is not opaque in the picture, else the
    // nearest palette colour, the first of equal distances.
    std::unordered_map<uint32_t, uint32_t> nearest;
    uint8_t* out = destination.Pixels();
    for (size_t i = 0; i < count; ++i, out += 3) {
        const uint32_t v = smooth[i];
        uint32_t colour = key;
        if ((v >> 24) == 255) {
            const uint32_t rgb = v & 0xFFFFFF;
            if (const auto found = nearest.find(rgb); found != nearest.end()) {
                colour = found->second;
            } else {
                int64_t best = std::numeric_limits<int64_t>::max();
                for (uint32_t p : palette) {
                    int64_t distance = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int64_t d = static_cast<int64_t>((rgb >> (8 * c)) & 0xFF) - ((p >> (8 * c)) & 0xFF);
                        distance += d * d;
                    }
                    if (distance < best) {
                        best = distance;
                        colour = p;
                    }
                }
                nearest[rgb] = colour;
            }
        }
        out[0] = static_cast<uint8_t>(colour);
        out[1] = static_cast<uint8_t>(colour >> 8);
        out[2] = static_cast<uint8_t>(colour >> 16);
    }
    destination.SetTag(anyTransparent ? 1 : 0);
    return true;
}
