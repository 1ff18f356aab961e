/*
 * Supplies the default behaviour of design file importers and the registry that makes them by file
 * extension. The default read methods yield nothing, so a format works by overriding them, and a
 * cancelled import is remembered and reported through the status. Shapes whose boxes nest can be
 * merged into compound shapes with the help of a grid index. That index points at the caller's box
 * and liveness vectors: both must outlive it, a shape marked dead is skipped at once, but a
 * changed box needs a new index.
 */
#include "formats/ObjectImporter.h"

#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const CQN_VeskBounds& a, const CQN_VeskBounds& b)
{
    // Shared edges count as inside, so two equal boxes hold each other.
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
}

/// Finds, for a box, the first later live box that holds it or lies in it.
/// A box lies in another exactly when its centre does and its corners do;
/// a grid of centres answers the boxes inside a box, a grid of covered cells
/// the boxes around a centre.
class BoundsIndex
{
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    BoundsIndex(const std::vector<CQN_VeskBounds>& boxes, const std::vector<bool>& alive)
        : boxes_(&boxes), alive_(&alive)
    {
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (alive[i]) {
                sum += (boxes[i].x1 - boxes[i].x0) + (boxes[i].y1 - boxes[i].y0);
                ++count;
            }
        // The cell side is the mean of the live boxes' widths and heights: a single box of 4 by 2
        // gives 6 / 2 = 3. With no live box, or with boxes of no size, it is 1, which keeps Cell
        // from dividing by zero.
        cell_ = count > 0 && sum > 0 ? sum / (2.0 * double(count)) : 1.0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!alive[i])
                continue;
            const CQN_VeskBounds& b = boxes[i];
            // The centre is filed before the size test, so a box too large for the cover grid is
            // still found by a query box that surrounds it.
            centres_[Key(Cell((b.x0 + b.x1) / 2), Cell((b.y0 + b.y1) / 2))].push_back(i);
            const std::int64_t cx0 = Cell(b.x0), cx1 = Cell(b.x1), cy0 = Cell(b.y0), cy1 = Cell(b.y1);
            if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCells) {
                large_.push_back(i);
                continue;
            }
            for (std::int64_t x = cx0; x <= cx1; ++x)
                for (std::int64_t y = cy0; y <= cy1; ++y)
                    covers_[Key(x, y)].push_back(i);
        }
    }

    /// The smallest live index after a whose box holds box a or lies in it.
    [[nodiscard]] std::size_t FirstPartner(std::size_t a) const
    {
        const CQN_VeskBounds& box = (*boxes_)[a];
        std::size_t best = kNone;
        const auto consider = [&](std::size_t b) {
            // Cells can list the same box more than once and in no useful order, so the smallest
            // index is kept here and the exact containment test decides; the grids merely narrow
            // the candidates.
            if (b > a && b < best && (*alive_)[b] &&
                (Contains(box, (*boxes_)[b]) || Contains((*boxes_)[b], box)))
                best = b;
        };
        const std::int64_t cx0 = Cell(box.x0), cx1 = Cell(box.x1), cy0 = Cell(box.y0), cy1 = Cell(box.y1);
        // A query box over more than 256 cells is compared with each later box instead, which
        // bounds the cell walk below.
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCells) {
            for (std::size_t b = a + 1; b < boxes_->size(); ++b)
                consider(b);
            return best;
        }
        for (std::int64_t x = cx0; x <= cx1; ++x)
            for (std::int64_t y = cy0; y <= cy1; ++y)
                if (const auto found = centres_.find(Key(x, y)); found != centres_.end())
                    for (const std::size_t b : found->second)
                        consider(b);
        if (const auto found = covers_.find(Key(Cell((box.x0 + box.x1) / 2), Cell((box.y0 + box.y1) / 2)));
            found != covers_.end())
            for (const std::size_t b : found->second)
                consider(b);
        for (const std::size_t b : large_)
            consider(b);
        return best;
    }

private:
    /// Boxes covering more cells than this are looked at for every query.
    static constexpr std::int64_t kMaxCells = 256;

    [[nodiscard]] std::int64_t Cell(double v) const
    {
        // The clamp keeps the cast within range and the cell counts multipliable: at most about
        // 2e9 cells a side, so their product of about 4e18 fits in 64 bits. A value that is not
        // finite goes to cell 0.
        const double c = std::floor(v / cell_);
        return std::isfinite(c) ? static_cast<std::int64_t>(std::clamp(c, -1e9, 1e9)) : 0;
    }
    // The factor exceeds the range of y, about 2e9 values, so different cells get different keys,
    // and the largest product, about 4e18, does not overflow.
    static std::int64_t Key(std::int64_t x, std::int64_t y) { return x * 4'000'000'007LL + y; }

    const std::vector<CQN_VeskBounds>* boxes_;
    const std::vector<bool>* alive_;
    double cell_ = 1.0;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> centres_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> covers_;
    std::vector<std::size_t> large_;
};

} // namespace

bool CQN_VeskObjectImporter::ImportCancelled()
{
    // After the callback has once returned true it is not asked again; an empty callback means the
    // import cannot be cancelled this way.
    if (!cancelSeen_ && cancelled && cancelled())
        cancelSeen_ = true;
    if (cancelSeen_)
        importStatus = kImportCancelled;
    return cancelSeen_;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporter::Import(const CQN_FilePath&, uint32_t)
{
    return nullptr;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporter::ImportPage(const CQN_FilePath&, int, uint32_t)
{
    return nullptr;
}

bool CQN_VeskObjectImporter::TestFile(const CQN_FilePath&)
{
    return false;
}

// Returns false for a null group alone; a group in which nothing nests still gives true and has
// its bounds refreshed.
bool CQN_VeskObjectImporter::MergeCompoundShapes(CQN_VeskObject* group)
{
    if (group == nullptr)
        return false;
    // Each child in turn takes its first later partner (one holding it or
    // held by it) until it has none or is taken itself: the merges and their
    // order of a scan that starts again after every merge, since a merge
    // leaves the container's bounds as they were.
    std::vector<CQN_VeskObject*> objects;
    std::vector<CQN_VeskBounds> boxes;
    std::vector<bool> alive;
    for (const auto& child : group->Children()) {
        objects.push_back(child.get());
        boxes.push_back(child->GetBounds());
        // Images keep their slot so that the three vectors stay aligned, but start as dead and so
        // neither take nor give paths.
        alive.push_back(child->kind != ObjectKind::Image);
    }
    BoundsIndex index(boxes, alive);
    std::vector<CQN_VeskObject*> doomed;
    for (std::size_t a = 0; a < objects.size(); ++a) {
        while (alive[a]) {
            const std::size_t b = index.FirstPartner(a);
            if (b == BoundsIndex::kNone)
                break;
            // Of two equal boxes the earlier child is kept. When the later box is the outer one,
            // the current child is the one absorbed, which ends its loop; the later child carries
            // on in its own turn with the added paths.
            const bool outerHolds = Contains(boxes[a], boxes[b]);
            const std::size_t into = outerHolds ? a : b, from = outerHolds ? b : a;
            CQN_VeskPathList& list = objects[into]->GetPathList();
            for (const auto& entry : objects[from]->GetPathList().Paths())
                list.AddPath(entry.get()->Clone(PathCloneBaseFromCurrent));
            // The group's bounds follow once, after the last merge.
            objects[into]->visual_bounds = list.GetNodeBounds();
            objects[into]->bounds = list.GetBounds();
            alive[from] = false;
            doomed.push_back(objects[from]);
            // The cells were worked out from the old box, so a changed one means rebuilding the
            // index, or later queries could miss partners.
            const CQN_VeskBounds grown = objects[into]->GetBounds();
            if (grown.x0 != boxes[into].x0 || grown.y0 != boxes[into].y0 || grown.x1 != boxes[into].x1 ||
                grown.y1 != boxes[into].y1) {
                boxes[into] = grown;
                index = BoundsIndex(boxes, alive);
            }
        }
    }
    // Removal waits until the loop is over, because the vectors still refer to children by
    // position and pointer while merging.
    if (!doomed.empty())
        (void)group->RemoveChildren(doomed, true);
    group->UpdateBoundsFromChildren();
    return true;
}

void CQN_ImporterRegistry::Register(const std::vector<std::string>& extensions, Factory factory)
{
    // Each extension gets its own copy of the factory, and registering an extension again replaces
    // the earlier one.
    for (const std::string& extension : extensions)
        factories_[Lower(extension)] = factory;
}

std::unique_ptr<CQN_VeskObjectImporter> CQN_ImporterRegistry::Create(const std::string& extension) const
{
    const auto found = factories_.find(Lower(extension));
    // The factory is called unchecked, so what was registered must be callable.
    return found == factories_.end() ? nullptr : found->second();
}

bool CQN_ImporterRegistry::Knows(const std::string& extension) const
{
    return factories_.count(Lower(extension)) != 0;
}

void LeaveFillUncut(CQN_VeskObject& fill)
{
    // Cut is the value that stands if the getter leaves the variable unset, and it leads to the
    // print-only style below.
    CutStyle style = CutStyle::Cut;
    (void)fill.GetCutStyle(style);
    if (style == CutStyle::PrintCutCut)
        fill.SetCutStyle(CutStyle::None);
    else if (style != CutStyle::None)
        fill.SetCutStyle(CutStyle::PrintCutPrint);
}
