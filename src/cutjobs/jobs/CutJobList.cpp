/*
 * Loads a page into pre-processed, grouped cut objects, then filters, orders and measures the jobs
 * held in `jobs`. Loading replaces everything derived from the previous page: the pre-processor
 * collects and processes, and its result fills both the colour and the material groups. Jobs lean
 * on the pre-processor's table for their cut shapes, so they are deleted before that table is
 * cleared. The filters edit the jobs in place, and the queries read them as they then stand. The
 * copies grid does not look at the jobs at all: it measures the enabled colour groups.
 */
#include "cutjobs/jobs/CutJobList.h"

#include "cutters/CutterSettingsToolData.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/log/DebugLog.h"
#include "model/object/FiniteGeometry.h"
#include "model/object/Object.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

/// Thousandths of an inch as inches.
double Inches(std::int32_t thousandths)
{
    // Remainder and quotient both keep the sign of the value, so negatives add up too: 12500 gives
    // 0.5 + 12 = 12.5, and -1500 gives -0.5 - 1 = -1.5.
    return (thousandths % 1000) / 1000.0 + thousandths / 1000;
}

} // namespace

CQN_VeskCutJobList::CQN_VeskCutJobList() = default;

CQN_VeskCutJobList::~CQN_VeskCutJobList()
{
    // Jobs forget their versions in the table, which must still be there.
    DeleteJobs();
}

void CQN_VeskCutJobList::Trace(const char* text) const
{
    if (log != nullptr)
        log->Printf("%s", text);
}

// The new job points back at this list but is not yet in `jobs`; until it is moved there the
// caller owns it.
std::unique_ptr<CQN_VeskCutJob> CQN_VeskCutJobList::NewJob(CutJobKind kind)
{
    auto job = std::make_unique<CQN_VeskCutJob>(kind);
    job->owner = this;
    return job;
}

void CQN_VeskCutJobList::Discard(std::unique_ptr<CQN_VeskCutJob> job)
{
    if (job == nullptr)
        return;
    // Links are bare pointers, so those held in `jobs` are cut before the job is freed. Entries
    // can be null here, because `RemoveEmptyJobs` moves jobs out of the list it walks.
    for (const auto& other : jobs)
        if (other && other->linkedJob == job.get())
            other->linkedJob = nullptr;
    job.reset();
}

// The cutter takes part in the material grouping, so `cutter` has to be set before loading.
// Without a page nothing changes; without a document the earlier material size and orientation
// stay in force.
bool CQN_VeskCutJobList::LoadFromPage(const CQN_VeskDocument* document, CQN_VeskPage* page,
                                      const CQN_VeskCutPreprocessOptions& options)
{
    if (page == nullptr)
        return false;
    page->NumberObjects();
    if (document != nullptr) {
        materialSizeY = Inches(document->mat_wu);
        materialSizeX = Inches(document->mat_hu);
        rotated = document->orientation == MatOrientation::Horizontal;
    }
    DeleteJobs();
    // Collecting merges into the sources already held, so objects of an earlier page would be cut
    // again without this.
    preprocessor.Clear();
    if (options.gatherPrintObjects)
        preprocessor.CollectFromPageWithExtras(page);
    else
        preprocessor.CollectFromPage(page);
    preprocessor.log = log;
    // Works on the sources collected above and rebuilds every result from them, which is why it
    // must follow the collecting and precede the reading of objects.
    preprocessor.Process(options);

    std::vector<CQN_VeskObject*> objects;
    if (options.gatherPrintObjects)
        preprocessor.GetCutObjects(objects);
    else
        preprocessor.GetObjectsFiltered(objects, CutFilterSkipImages | CutFilterSkipPrintCutPrint);

    colorGroups.Clear();
    colorGroups.allObjects = objects;
    for (CQN_VeskObject* object : objects)
        (void)colorGroups.AddObject(object, colorGroups.groupByStroke);
    colorGroups.AddKeyObjectsToAllGroups();

    materialGroups.Clear();
    for (CQN_VeskObject* object : objects)
        (void)materialGroups.AddObject(object, cutter);
    materialGroups.MoveDrawGroupsLast();
    materialGroups.AddKeyObjectsToAllGroups();
    return true;
}

// Settings survive a reset: material size, copies grid, mirroring, cutter and log keep their
// values.
void CQN_VeskCutJobList::Reset()
{
    DeleteJobs();
    preprocessor.Clear();
    colorGroups.Clear();
    colorGroups.allObjects.clear();
    materialGroups.Clear();
    ClearToolData();
    filePath.reset();
}

void CQN_VeskCutJobList::DeleteJobs()
{
    for (auto& job : jobs)
        job.reset();
    jobs.clear();
    for (auto& holder : holderJobs)
        holder.clear();
    for (auto& staging : holderStaging)
        staging.clear();
}

void CQN_VeskCutJobList::ClearToolData()
{
    // These are bare pointers, so they go before the vectors that own tool data.
    allToolData.clear();
    cutToolData.clear();
    drawToolData.clear();
}

void CQN_VeskCutJobList::SetFilePath(const CQN_FilePath* path)
{
    if (path == nullptr) {
        filePath.reset();
        return;
    }
    // The path is copied into the existing object when there is one, so a pointer from
    // `GetFilePath` stays valid across changes, until a null path or `Reset` frees it.
    if (filePath == nullptr)
        filePath = std::make_unique<CQN_FilePath>();
    *filePath = *path;
}

void CQN_VeskCutJobList::RemoveEmptyJobs(CutJobs& list)
{
    CutJobs kept;
    for (auto& job : list) {
        if (job == nullptr)
            continue;
        std::vector<CQN_VeskObject*> shapes;
        job->CollectCutShapes(shapes, 0);
        if (shapes.empty())
            Discard(std::move(job));
        else
            kept.push_back(std::move(job));
    }
    list = std::move(kept);
}

// The selection is read from the shape that is cut, not from the design object. An object without
// a shape is kept, and a job left with no objects stays in the list.
void CQN_VeskCutJobList::KeepSelectedOnly()
{
    for (const auto& job : jobs)
        std::erase_if(job->objects, [&](CQN_VeskObject* object) {
            const CQN_VeskObject* shape = CutShapeOf(object, 0, job.get());
            return shape != nullptr && !shape->IsInSelection();
        });
}

void CQN_VeskCutJobList::DropZIdObjects()
{
    for (const auto& job : jobs)
        std::erase_if(job->objects, [](const CQN_VeskObject* object) { return object->HasZIds(); });
}

void CQN_VeskCutJobList::SortJobObjects()
{
    // Drawing order, not memory order: the same design always gives the same
    // jobs. Each object's place is read once and packed with its position in
    // the job into one key, so that the sort runs over plain numbers and keeps
    // the job's order among objects of one place.
    std::vector<std::uint64_t> keys;
    std::vector<CQN_VeskObject*> listed;
    std::unordered_set<const CQN_VeskObject*> seen;
    for (const auto& job : jobs) {
        auto& objects = job->objects;
        keys.clear();
        keys.reserve(objects.size());
        for (std::size_t k = 0; k < objects.size(); ++k) {
            // Flipping the top bit makes signed places sort correctly as unsigned numbers: -1
            // becomes 0x7FFFFFFF and 0 becomes 0x80000000, so -1 still comes first.
            const auto place = static_cast<std::uint32_t>(objects[k]->draw_order) ^ 0x80000000u;
            // Place in the high half, position in the low half: objects A, B, A at places 3, 1, 3
            // sort as B, A (position 0), A (position 2), and the second A is then dropped.
            keys.push_back(std::uint64_t{place} << 32 | static_cast<std::uint32_t>(k));
        }
        std::sort(keys.begin(), keys.end());
        // Swapping hands the old order to `listed` and lets the job refill a used buffer, so
        // neither has to be copied.
        listed.swap(objects);
        objects.clear();
        // A repeat shares the place of its first entry, so it can only stand
        // in the run of keys of that place. Runs are short, but a design that
        // was never numbered shares one place throughout.
        for (std::size_t first = 0; first < keys.size();) {
            std::size_t end = first + 1;
            while (end < keys.size() && keys[end] >> 32 == keys[first] >> 32)
                ++end;
            const auto start = static_cast<std::ptrdiff_t>(objects.size());
            // Up to eight entries are searched directly in what this run has already put out;
            // longer runs use the set, which avoids a quadratic search.
            const bool shortRun = end - first <= 8;
            seen.clear();
            for (std::size_t k = first; k < end; ++k) {
                // The cast drops the place and leaves the position in the old order.
                CQN_VeskObject* object = listed[static_cast<std::uint32_t>(keys[k])];
                const bool repeat =
                    shortRun ? std::find(objects.begin() + start, objects.end(), object) != objects.end()
                             : !seen.insert(object).second;
                if (!repeat)
                    objects.push_back(object);
            }
            first = end;
        }
    }
}

// With `selectedOnly`, a job counts only if at least one of its cut shapes is selected.
bool CQN_VeskCutJobList::HasCutObjects() const
{
    for (const auto& job : jobs) {
        std::vector<CQN_VeskObject*> shapes;
        job->CollectCutShapes(shapes, 0);
        if (shapes.empty())
            continue;
        if (!selectedOnly)
            return true;
        if (std::any_of(shapes.begin(), shapes.end(),
                        [](const CQN_VeskObject* s) { return s->IsInSelection(); }))
            return true;
    }
    return false;
}

bool CQN_VeskCutJobList::HasOnlyFinitePoints()
{
    std::vector<CQN_VeskObject*> shapes;
    for (const auto& job : jobs) {
        // The design objects too: cropping to the cutter's area would turn
        // a point at infinity into a line to the edge of the mat.
        for (const CQN_VeskObject* object : job->objects)
            if (!HasFinitePoints(*object, true))
                return false;
        shapes.clear();
        job->CollectCutShapes(shapes, 0);
        for (const CQN_VeskObject* shape : shapes)
            if (!HasFinitePoints(*shape, true))
                return false;
        for (const auto& extra : job->extraObjects)
            if (!HasFinitePoints(*extra, true))
                return false;
    }
    return true;
}

bool CQN_VeskCutJobList::GetBounds(CQN_VeskBounds& box) const
{
    box = {};
    bool any = false;
    for (const auto& job : jobs) {
        CQN_VeskBounds b;
        if (!job->GetBounds(b))
            continue;
        // The first box is copied rather than united, so that the blank starting box does not
        // stretch the result.
        if (!any)
            box = b;
        else
            UniteBounds(box, b);
        any = true;
    }
    return any;
}

// Unites the tile rectangles, smallest corner first: (0, 0, 100, 50) and (100, 0, 200, 80) give
// (0, 0, 200, 80). A rectangle whose two corners coincide is skipped, and the answer is all zero
// when no other is found.
void CQN_VeskCutJobList::GetJobsRect(std::int32_t rect[4]) const
{
    bool any = false;
    std::fill(rect, rect + 4, 0);
    for (const auto& job : jobs) {
        const std::int32_t* r = job->tileRect;
        if (r[0] == r[2] && r[1] == r[3])
            continue;
        if (!any) {
            std::copy(r, r + 4, rect);
        } else {
            rect[0] = std::min(rect[0], r[0]);
            rect[1] = std::min(rect[1], r[1]);
            rect[2] = std::max(rect[2], r[2]);
            rect[3] = std::max(rect[3], r[3]);
        }
        any = true;
    }
}

int CQN_VeskCutJobList::IndexOf(const CQN_VeskCutJob* job) const
{
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].get() == job)
            return static_cast<int>(i);
    return -1;
}

CQN_VeskCutJob* CQN_VeskCutJobList::GetPreviousJob(const CQN_VeskCutJob* job) const
{
    const int i = IndexOf(job);
    return i > 0 ? jobs[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

CQN_VeskCutJob* CQN_VeskCutJobList::GetNextJob(const CQN_VeskCutJob* job) const
{
    const int i = IndexOf(job);
    // The test for -1 must come first: converted to unsigned and raised by one, -1 wraps to 0 and
    // would answer the first job for one that is not in the list.
    return i >= 0 && static_cast<std::size_t>(i) + 1 < jobs.size() ? jobs[static_cast<std::size_t>(i + 1)].get()
                                                                   : nullptr;
}

// A run of one colour is one group, a tile colour job always starts its own, a run of chained jobs
// is one, and any other job stands alone. Red, red, blue, chained, chained, plain counts 1, 1, 2,
// 3, 3, 4.
int CQN_VeskCutJobList::CountJobGroups() const
{
    int groups = 0;
    bool haveColor = false;
    CQN_Color last;
    bool previousChained = false;
    for (const auto& job : jobs) {
        if (job->Has(CutJobColor)) {
            if (!haveColor || job->isTile || !SameCutColor(job->colorKey, last))
                ++groups;
            haveColor = true;
            last = job->colorKey;
            previousChained = false;
        } else if (!job->Has(CutJobChained)) {
            ++groups;
            previousChained = false;
        } else {
            if (!previousChained)
                ++groups;
            previousChained = true;
        }
    }
    return groups;
}

// Extents stay zero when no bounds are found. On a rotated mat the sides trade places: a design 4
// wide and 2 high takes 2 along the columns and 4 along the rows.
void CQN_VeskCutJobList::CopyExtents(double& alongColumns, double& alongRows) const
{
    std::vector<CQN_VeskObject*> objects;
    colorGroups.CollectEnabledObjects(objects);
    CQN_VeskBounds box;
    double w = 0, h = 0;
    if (GetObjectsBoundsInches(objects, box)) {
        w = box.Width();
        h = box.Height();
    }
    alongColumns = rotated ? h : w;
    alongRows = rotated ? w : h;
}

void CQN_VeskCutJobList::GetCopiesGridSize(double& width, double& height) const
{
    double columns = 0, rows = 0;
    CopyExtents(columns, rows);
    width = (columns + copySpacingX) * copyColumns;
    height = (rows + copySpacingY) * copyRows;
}

namespace {

// A quotient a hair under a whole number is that number: the copies fill the
// material exactly, and the extents in internal units rarely divide into
// inches without a rounding. The fit and the checks share this measure, so
// a fitted grid is never refused.
constexpr double kWholeTolerance = 1e-6;

/// Whether `count` copies `pitch` apart fit `material`.
bool CopiesFit(double material, double pitch, std::int32_t count)
{
    // This is the rounding of `FitCopiesToArea` multiplied through by the pitch, so the tolerance
    // must change in both together.
    return count * pitch <= material + kWholeTolerance * std::abs(pitch);
}

} // namespace

void CQN_VeskCutJobList::FitCopiesToArea()
{
    double columns = 0, rows = 0;
    CopyExtents(columns, rows);
    // An empty design with no spacing fits no whole number of copies; one
    // copy is always cut.
    const auto fit = [](double material, double pitch) {
        // Written as a negation so that a pitch that is not a number also ends here, before the
        // division.
        if (!(pitch > 0))
            return 1;
        const double n = std::floor(material / pitch + kWholeTolerance);
        // Clamping precedes the cast, so a tiny pitch cannot overflow the integer. Material 12 at
        // pitch 2.1 gives 5; material 5 at pitch 6 gives 0, raised to 1, and `CopiesFit` still
        // answers false for that single copy.
        return static_cast<std::int32_t>(std::clamp(n, 1.0, 100000.0));
    };
    copyColumns = fit(materialSizeX, columns + copySpacingX);
    copyRows = fit(materialSizeY, rows + copySpacingY);
}

bool CQN_VeskCutJobList::CopiesFitWidth() const
{
    double columns = 0, rows = 0;
    CopyExtents(columns, rows);
    return CopiesFit(materialSizeX, columns + copySpacingX, copyColumns);
}

bool CQN_VeskCutJobList::CopiesFitLength() const
{
    double columns = 0, rows = 0;
    CopyExtents(columns, rows);
    return CopiesFit(materialSizeY, rows + copySpacingY, copyRows);
}
