// Job building: how many jobs a cut has (per holder, material group, colour
// group, or colour and material pair), which tool data each carries, how draw
// objects become pen jobs, how a second holder's jobs merge into the first
// holder's, the order of the jobs, and the tile jobs.

#include "cutjobs/jobs/CutJobList.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/page/TileLayout.h"
#include "foundation/log/DebugLog.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "pathops/ObjectUtilsCrop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The styles that DropUnsuitedObjects takes from a holder without a blade and that MergeCutObjects
// gathers into one job. Draw, None and PrintCutPrint are among those that fall to false.
bool IsCutLike(CutStyle style)
{
    switch (style) {
    case CutStyle::Cut:
    case CutStyle::Score:
    case CutStyle::PrintCutCut:
    case CutStyle::ColorLayerKeyCut:
    case CutStyle::FlexCut:
    case CutStyle::FlexCutDorsk: return true;
    default: return false;
    }
}

// A null shape reads as Cut. An object whose cut shape is null therefore counts as cut-like in the
// steps below: it stays with a blade and is taken from a pen.
CutStyle StyleOf(const CQN_VeskObject* shape)
{
    CutStyle style = CutStyle::Cut;
    if (shape != nullptr)
        (void)const_cast<CQN_VeskObject*>(shape)->GetCutStyle(style);
    return style;
}

// The low byte of the reference is printed first: 0x000080FF gives " Color #FF8000". The leading
// space is part of the name.
CQN_WideString ColorName(CQN_Color color)
{
    const std::uint32_t ref = color.ToColorRef();
    return CQN_WideString::Formatted(" Color #%02X%02X%02X", static_cast<int>(ref & 0xFF),
                                     static_cast<int>((ref >> 8) & 0xFF), static_cast<int>((ref >> 16) & 0xFF));
}

CQN_WideString PresetName(const CQN_VeskCutMaterialGroup& group)
{
    return group.name.IsEmpty() ? CQN_WideString("< Default >") : group.name;
}

constexpr int kDorskBrandId = 36;
constexpr int kDorskPenModel = 27;

} // namespace

/// The values one run of BuildJobs works with.
struct CQN_VeskCutJobList::Build
{
    CQN_VeskCutJobList& list;
    const CQN_VeskCutJobOptions& options;
    CQN_VeskCutterSettings& settings;
    // At least 1, as BuildJobs clamps the count of the settings.
    int holders;

    /// The holder an object belongs to: its tool number on a model with
    /// several holders (holder 0 for a number the model does not have),
    /// holder 0 on a one-holder model.
    [[nodiscard]] int HolderOf(const CQN_VeskObject* object) const
    {
        if (holders <= 1)
            return 0;
        const int tool = object->GetTool();
        return tool >= 0 && tool < holders ? tool : 0;
    }
    [[nodiscard]] CQN_VeskCutterSettingsToolData* ToolData(int holder) const
    {
        return settings.ToolData().GetToolData(holder);
    }
    // There are two job vectors however many holders the model has: holder 1 uses vector 1, every
    // other holder vector 0.
    static std::size_t VectorOf(int holder) { return holder == 1 ? 1 : 0; }

    // A job for one holder, whose kind follows the tool in it: Draw for a pen, else Cut, also when
    // the holder has no tool data. Cut and draw tool data both start from the same holder; Merge
    // later replaces the draw side when two holders share a job.
    std::unique_ptr<CQN_VeskCutJob> HolderJob(int holder, std::int32_t flags)
    {
        CQN_VeskCutterSettingsToolData* td = ToolData(holder);
        const CutJobKind kind = td != nullptr && td->GetToolKind() == ToolKind::Pen ? CutJobKind::Draw : CutJobKind::Cut;
        auto job = list.NewJob(kind);
        job->flags = flags;
        job->holder = holder;
        job->SetCutToolData(td);
        job->SetDrawToolData(td);
        return job;
    }

    /// The catalogue preset matching a group's, or null.
    [[nodiscard]] CQN_VeskCutMaterialPreset* CataloguePreset(const CQN_VeskCutMaterialGroup& group) const
    {
        const int index = list.cutter->FindMaterialPresetIndex(&group);
        return index >= 0 ? list.cutter->GetMaterialPresetAt(index) : nullptr;
    }

    // Here the group's preset type, not the tool in the holder, decides between Draw and Cut, and
    // the holder index comes from the tool data found for the group's key (0 when there is none).
    std::unique_ptr<CQN_VeskCutJob> MaterialJob(const CQN_VeskCutMaterialGroup& group, std::int32_t flags)
    {
        const bool draw = group.type == PresetType::Draw;
        CQN_VeskCutterSettingsToolData* td =
            draw ? settings.GetDrawToolData(group.holderKey) : settings.GetCutToolData(group.holderKey);
        auto job = list.NewJob(draw ? CutJobKind::Draw : CutJobKind::Cut);
        job->flags = flags;
        job->holder = td != nullptr ? td->holderIndex : 0;
        job->SetCutToolData(td);
        job->SetDrawToolData(td);
        // The preset goes in after both tool data are set, because it is written to the data the
        // job holds. A group that the catalogue does not know sets null there.
        CQN_VeskCutMaterialPreset* preset = CataloguePreset(group);
        for (auto* data : {job->cutToolData.get(), job->drawToolData.get()})
            if (data != nullptr)
                data->SetMaterialPreset(preset);
        return job;
    }

    // Takes over the job. One without objects goes to Discard, so the builders can make a job for
    // each combination first and fill it afterwards.
    void Place(std::unique_ptr<CQN_VeskCutJob> job, int holder, std::array<CutJobs, 2>& vectors)
    {
        if (job->objects.empty())
            list.Discard(std::move(job));
        else
            vectors[VectorOf(holder)].push_back(std::move(job));
    }

    // One job per holder, with neither colour nor material flag. The jobs are placed while still
    // empty because the objects are dealt out afterwards; those that get none are removed at the
    // end of DropUnsuitedObjects.
    void BuildStandardJobs()
    {
        list.Trace("Standard");
        for (int h = 0; h < holders; ++h) {
            auto job = HolderJob(h, 0);
            if (list.log != nullptr)
                list.log->Printf("job type: %d, %d", h, static_cast<int>(job->kind));
            list.holderJobs[VectorOf(h)].push_back(std::move(job));
        }
        std::vector<CQN_VeskObject*> objects;
        list.colorGroups.CollectEnabledObjects(objects);
        for (CQN_VeskObject* object : objects) {
            CutJobs& vector = list.holderJobs[VectorOf(HolderOf(object))];
            if (!vector.empty())
                vector.front()->objects.push_back(object);
        }
    }

    // One job per enabled colour group and holder. With two holders, a colour that has three
    // objects on tool 0 and one on tool 1 gives a job of three in vector 0 and a job of one in
    // vector 1; both carry the same colorKey, by which MergeHolderJobs pairs them again.
    void BuildColorJobs()
    {
        list.Trace("colors");
        for (const auto& group : list.colorGroups.groups) {
            if (!group->enabled)
                continue;
            std::vector<std::unique_ptr<CQN_VeskCutJob>> perHolder;
            for (int h = 0; h < holders; ++h) {
                auto job = HolderJob(h, CutJobColor);
                job->colorSource = list.colorGroups.groupByStroke ? 1 : 0;
                job->name = ColorName(group->color);
                job->colorKey = group->color;
                perHolder.push_back(std::move(job));
            }
            // HolderOf stays below `holders`, so the index is within `perHolder`, which has one
            // job for each holder.
            for (CQN_VeskObject* object : group->objects)
                perHolder[static_cast<std::size_t>(HolderOf(object))]->objects.push_back(object);
            for (int h = 0; h < holders; ++h)
                Place(std::move(perHolder[static_cast<std::size_t>(h)]), h, list.holderJobs);
        }
    }

    static std::set<const CQN_VeskObject*> EnabledObjects(const CQN_VeskCutMaterialGroup& group)
    {
        std::set<const CQN_VeskObject*> objects;
        for (const auto& child : group.children)
            if (child->enabled && child->object != nullptr)
                objects.insert(child->object);
        return objects;
    }

    // One job per enabled material group. The holder comes from the group's tool data, not from
    // the tool number of the objects.
    void BuildMaterialJobs()
    {
        list.Trace("materials");
        for (const auto& group : list.materialGroups.groups) {
            if (!group->enabled)
                continue;
            auto job = MaterialJob(*group, CutJobMaterial);
            job->name = PresetName(*group);
            for (const auto& child : group->children)
                if (child->enabled && child->object != nullptr)
                    job->objects.push_back(child->object);
            const int holder = job->cutToolData != nullptr ? job->cutToolData->holderIndex : 0;
            Place(std::move(job), holder, list.holderJobs);
        }
    }

    // Tries every enabled colour with every enabled preset and every holder: two colours, three
    // presets and two holders make twelve candidate jobs, of which Place keeps those with objects.
    // An object gets in only if it belongs to the colour group and is also an enabled child of the
    // material group.
    void BuildColorMaterialJobs()
    {
        list.Trace("color and material");
        for (const auto& color : list.colorGroups.groups) {
            if (!color->enabled)
                continue;
            // Staging holds the jobs of one colour at a time and has to be empty before the next
            // colour starts.
            for (auto& staging : list.holderStaging)
                staging.clear();
            for (const auto& group : list.materialGroups.groups) {
                if (!group->enabled)
                    continue;
                const std::set<const CQN_VeskObject*> members = EnabledObjects(*group);
                for (int b = 0; b < holders; ++b) {
                    auto job = MaterialJob(*group, CutJobColor | CutJobMaterial);
                    job->colorSource = list.colorGroups.groupByStroke ? 1 : 0;
                    job->name = ColorName(color->color);
                    job->colorKey = color->color;
                    job->name.Append(u"_");
                    job->name.AppendString(PresetName(*group));
                    const int tdHolder = job->cutToolData != nullptr ? job->cutToolData->holderIndex : 0;
                    // Walks the colour group and uses the material group only as a filter, so the
                    // objects keep the colour group's order.
                    for (CQN_VeskObject* object : color->objects) {
                        // With several holders the object's own tool decides, whatever holder the
                        // preset's tool data names.
                        const int holder = holders > 1 ? HolderOf(object) : tdHolder;
                        if (holder == b && members.count(object) != 0)
                            job->objects.push_back(object);
                    }
                    Place(std::move(job), b, list.holderStaging);
                }
            }
            // Appending after each colour keeps its jobs together in both vectors, ordered by
            // preset within the colour.
            for (std::size_t v = 0; v < 2; ++v) {
                for (auto& job : list.holderStaging[v])
                    list.holderJobs[v].push_back(std::move(job));
                list.holderStaging[v].clear();
            }
        }
    }

    void RemoveEmptyFromHolders()
    {
        for (auto& vector : list.holderJobs)
            list.RemoveEmptyJobs(vector);
    }

    // Takes from each holder the objects its tool cannot do: a blade loses draw objects, any other
    // tool loses cut-like ones. A score line assigned to a pen holder, for example, leaves its job
    // and is not moved to another. A holder without tool data or with `force_cd` set keeps
    // everything.
    void DropUnsuitedObjects()
    {
        for (auto& vector : list.holderJobs)
            for (const auto& job : vector) {
                // Jobs with the material flag are exempt; MaterialJob chose their kind and tool
                // data by the preset type.
                if (job->Has(CutJobMaterial))
                    continue;
                for (int i = 0; i < holders; ++i) {
                    const CQN_VeskCutterSettingsToolData* td = ToolData(i);
                    if (td == nullptr || td->force_cd)
                        continue;
                    const bool blade = td->GetToolKind() == ToolKind::Blade;
                    std::erase_if(job->objects, [&](CQN_VeskObject* object) {
                        // A job is checked against every holder in turn, so each pass may judge
                        // only the objects that belong to its holder.
                        if (HolderOf(object) != i)
                            return false;
                        // The style is read from the shape that will be cut, which can be a union
                        // or a clipped copy, not from the design object.
                        const CutStyle style = StyleOf(list.CutShapeOf(object, 0, job.get()));
                        return blade ? style == CutStyle::Draw : IsCutLike(style);
                    });
                }
            }
        RemoveEmptyFromHolders();
    }

    // Gathers the cut-like objects of each vector into the first job that had one. From A {cut1,
    // draw1} and B {cut2} come A {draw1, cut1, cut2} and an empty B, which is then removed. The
    // vectors are treated apart, so objects do not change holders here.
    void MergeCutObjects()
    {
        if (options.materialJobs == 1 || options.colorJobs == 1 || !settings.single_cut_job)
            return;
        for (auto& vector : list.holderJobs) {
            CQN_VeskCutJob* first = nullptr;
            std::vector<CQN_VeskObject*> taken;
            for (const auto& job : vector) {
                const std::size_t before = taken.size();
                // The predicate also records what it removes. `std::erase_if` applies it exactly
                // once per element, so no object is taken twice.
                std::erase_if(job->objects, [&](CQN_VeskObject* object) {
                    if (!IsCutLike(StyleOf(list.CutShapeOf(object, 0, job.get()))))
                        return false;
                    taken.push_back(object);
                    return true;
                });
                // A growth of `taken` shows that this job gave up an object. The objects go back
                // only after the loop, or a later pass over the same job could meet them again.
                if (first == nullptr && taken.size() > before)
                    first = job.get();
            }
            if (first != nullptr)
                first->objects.insert(first->objects.end(), taken.begin(), taken.end());
        }
        RemoveEmptyFromHolders();
    }

    /// Pen jobs from draw objects, one per pen number in ascending order.
    /// Objects for which no pen can be found stay in `unpenned`.
    CutJobs BuildPenJobs(const std::vector<CQN_VeskObject*>& objects, std::vector<CQN_VeskObject*>& unpenned)
    {
        // Groups by pen number in a `std::map`, whose key order gives the ascending order of the
        // jobs. An object's own pen comes first, then the library pen nearest to its stroke
        // colour.
        const PenLibrary* library = GetUserPenLibrary();
        std::map<std::int32_t, std::pair<Pen, std::vector<CQN_VeskObject*>>> byNumber;
        for (CQN_VeskObject* object : objects) {
            Pen* own = nullptr;
            (void)object->GetStrokePen(own);
            const Pen* pen = own;
            if (pen == nullptr && library != nullptr) {
                // The object takes the pen it is drawn with, so that the
                // design shows which pen drew it.
                CQN_Color color;
                (void)object->GetStrokeColor(color);
                pen = library->FindNearestPenOtherFirst(color);
                if (pen != nullptr)
                    object->SetStrokePen(pen);
            }
            if (pen == nullptr) {
                unpenned.push_back(object);
                continue;
            }
            // The first object with a number supplies the pen record of the job; later objects
            // with that number only join the list.
            auto [it, added] = byNumber.try_emplace(pen->number, *pen, std::vector<CQN_VeskObject*>{});
            it->second.second.push_back(object);
        }
        CutJobs penJobs;
        for (auto& [number, group] : byNumber) {
            auto job = list.NewJob(CutJobKind::Draw);
            job->objects = std::move(group.second);
            job->SetPen(&group.first);
            penJobs.push_back(std::move(job));
        }
        return penJobs;
    }

    // Moves the draw objects of one job into new pen jobs, which are appended to `out`. The job
    // keeps its other objects and may end up empty, which the callers clear away later.
    void SplitDrawObjectsByPen(std::int32_t tool, CQN_VeskCutJob& job, CutJobs& out)
    {
        std::vector<CQN_VeskObject*> drawn;
        job.TakeDrawObjects(tool, &drawn);
        if (drawn.empty())
            return;
        std::vector<CQN_VeskObject*> unpenned;
        CutJobs penJobs = BuildPenJobs(drawn, unpenned);
        // Draw objects without a pen return to the job they came from, so that they are not lost.
        job.objects.insert(job.objects.end(), unpenned.begin(), unpenned.end());
        for (auto& pen : penJobs) {
            // Copied first, so that SetPen gets a record apart from the one the job already holds.
            const Pen penRecord = *pen->pen;
            // The mask leaves out bit 0x40 and the pen bit: the new job takes the values of the
            // job it came from but keeps the pen it was grouped by.
            pen->CopyValuesFrom(job, 0xFFBF & ~static_cast<unsigned>(CutJobValuePen));
            pen->SetPen(&penRecord); // its holder becomes the job's
            pen->owner = &list;
            out.push_back(std::move(pen));
        }
    }

    // Puts pen jobs in front of the jobs they were taken from, so drawing precedes cutting within
    // a vector. If A has objects for pens 2 and 5 and B for pen 2, the vector becomes A's pen 2,
    // A's pen 5, B's pen 2, A, B.
    void SplitPenJobs()
    {
        if (!list.penJobs)
            return;
        const bool dorskPens = list.cutter->GetBrandId() == kDorskBrandId &&
                               list.cutter->GetCurrentModelIndex() == kDorskPenModel;
        // The one special model has only its first vector split, with tool 0 passed on; other
        // models have both split, with -1.
        for (std::size_t v = 0; v < (dorskPens ? 1u : 2u); ++v) {
            // Collected apart, because inserting into the vector while the loop walks it would
            // invalidate the loop's iterators.
            CutJobs produced;
            for (const auto& job : list.holderJobs[v])
                SplitDrawObjectsByPen(dorskPens ? 0 : -1, *job, produced);
            CutJobs& vector = list.holderJobs[v];
            vector.insert(vector.begin(), std::make_move_iterator(produced.begin()),
                          std::make_move_iterator(produced.end()));
        }
        // For the special model, jobs emptied by the split stay in the vector for now;
        // RemoveEmptyJobs in BuildJobs takes them at the latest.
        if (!dorskPens)
            RemoveEmptyFromHolders();
    }

    // Empties `b` into `a`, with the objects of `a` first. Afterwards `a` has cut tool data from
    // its own holder and draw tool data from the other, and ShapeToolDataSource relies on that
    // when it picks the data by the tool number of a shape.
    static void Merge(CQN_VeskCutJob& a, CQN_VeskCutJob& b)
    {
        for (auto& extra : b.extraObjects)
            a.extraObjects.push_back(std::move(extra));
        // Moving from the elements leaves them in the list, so it is cleared explicitly.
        b.extraObjects.clear();
        a.objects.insert(a.objects.end(), b.objects.begin(), b.objects.end());
        b.objects.clear();
        a.SetDrawToolData(b.drawToolData.get());
    }

    // Joins jobs of the second vector into jobs of the first, by colour when colour jobs are on,
    // else by position. With three jobs against two, positions 0 and 1 are joined and the third
    // stays alone. Jobs of the second vector that find no partner remain there and follow after
    // the first vector's jobs.
    void MergeHolderJobs()
    {
        CutJobs& first = list.holderJobs[0];
        CutJobs& second = list.holderJobs[1];
        if (holders < 2 || first.empty() || second.empty())
            return;
        const std::size_t n = std::min(first.size(), second.size());
        for (std::size_t i = 0; i < n; ++i) {
            CQN_VeskCutJob& a = *first[i];
            std::unique_ptr<CQN_VeskCutJob>* b = nullptr;
            if (options.colorJobs == 1) {
                // A null slot belongs to a job that has already been merged, so no job is joined
                // twice.
                for (std::size_t j = 0; j < n && b == nullptr; ++j)
                    if (second[j] != nullptr && SameCutColor(second[j]->colorKey, a.colorKey))
                        b = &second[j];
                if (b == nullptr)
                    continue;
                a.flags = CutJobTwoHolder;
            } else {
                b = &second[i];
                a.flags |= (*b)->flags | CutJobTwoHolder;
                if ((*b)->pen != nullptr)
                    a.SetPen((*b)->pen.get());
            }
            Merge(a, **b);
            // The slot stays in place as null. Erasing it here would shift the positions that the
            // loop still uses.
            list.Discard(std::move(*b));
        }
        std::erase(second, nullptr);
        RemoveEmptyFromHolders();
    }

    // Puts the jobs in the order of the colour groups, keeping the present order among jobs of one
    // colour. With groups red, blue and jobs blue, red, red the result is red, red, blue.
    void OrderJobsByColorGroups()
    {
        if (options.colorJobs != 1)
            return;
        CutJobs remaining = std::move(list.jobs);
        list.jobs.clear();
        for (const auto& group : list.colorGroups.groups)
            for (auto& job : remaining)
                if (job != nullptr && SameCutColor(job->colorKey, group->color))
                    list.jobs.push_back(std::move(job));
        // A job whose colour no group has any more keeps its place at the end.
        for (auto& job : remaining)
            if (job != nullptr)
                list.jobs.push_back(std::move(job));
    }
};

// Makes the jobs for the settings of the given cutter and returns how many there are. With no
// enabled colour group or no settings it returns 0 before anything is deleted, so earlier jobs
// stay; `cutter` has been replaced by then all the same.
int CQN_VeskCutJobList::BuildJobs(const CQN_VeskCutJobOptions& options, CQN_VeskCutter* brand)
{
    const auto enabled = std::count_if(colorGroups.groups.begin(), colorGroups.groups.end(),
                                       [](const auto& g) { return g->enabled; });
    if (log != nullptr)
        log->Printf("BuildJobs: %d", static_cast<int>(enabled));
    cutter = brand;
    CQN_VeskCutterSettings* settings = brand != nullptr ? brand->GetCurrentSettings() : nullptr;
    if (enabled == 0 || settings == nullptr)
        return 0;
    DeleteJobs();
    ClearToolData();
    // The catalogue always gives a holder; a model reporting none has one.
    const int holders = std::max(1, static_cast<int>(settings->tool_holder_count));
    // Clones the cut and draw tool data of each holder, so that changes such as the removed preset
    // do not reach the settings.
    for (int j = 0; j < holders; ++j) {
        for (CQN_VeskCutterSettingsToolData* source : {settings->GetCutToolData(j), settings->GetDrawToolData(j)}) {
            if (source == nullptr)
                continue;
            auto copy = CQN_VeskCutterSettingsToolData::Clone(*source);
            if (!options.byMaterialPreset)
                copy->SetMaterialPreset(nullptr);
            // The raw pointer is noted before the move empties `copy`. `allToolData` thus lists
            // the clones in holder order without owning them; the owner is the cut or draw list,
            // chosen by the kind of tool.
            allToolData.push_back(copy.get());
            (source->GetToolKind() == ToolKind::Pen ? drawToolData : cutToolData).push_back(std::move(copy));
        }
    }
    byMaterial = options.byMaterialPreset;
    byColor = options.colorJobs == 1;

    Build build{*this, options, *settings, holders};
    // Only 0 and 1 build jobs; another value runs none of the four builders.
    if (options.colorJobs == 0) {
        if (options.byMaterialPreset)
            build.BuildMaterialJobs();
        else
            build.BuildStandardJobs();
    } else if (options.colorJobs == 1) {
        if (options.byMaterialPreset)
            build.BuildColorMaterialJobs();
        else
            build.BuildColorJobs();
    }
    // The order matters. Unsuited objects must go before cut objects are merged and pens are
    // looked up, and the holders are merged last because pairing by position has to see the pen
    // jobs already in front.
    build.DropUnsuitedObjects();
    build.MergeCutObjects();
    build.SplitPenJobs();
    build.MergeHolderJobs();

    for (std::size_t v = 0; v < (holders >= 2 ? 2u : 1u); ++v)
        for (auto& job : holderJobs[v])
            jobs.push_back(std::move(job));
    // The moves above left null pointers behind, which must not reach the next run.
    for (auto& vector : holderJobs)
        vector.clear();
    RemoveEmptyJobs(jobs);
    SortJobObjects();
    // Has to wait until the vectors are joined, as jobs of one colour can come from both.
    build.OrderJobsByColorGroups();
    return static_cast<int>(jobs.size());
}

// Picks the tool data for a shape without copying it. The result belongs to the job or the
// settings, so it must not be kept beyond them. `catalogue` is set only in a material job whose
// preset the cutter knows, and is null otherwise.
const CQN_VeskCutterSettingsToolData*
CQN_VeskCutJobList::ShapeToolDataSource(CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset,
                                        const CQN_VeskCutJob& job,
                                        const CQN_VeskCutMaterialPreset*& catalogue) const
{
    catalogue = nullptr;
    CQN_VeskCutterSettings* settings = cutter != nullptr ? cutter->GetCurrentSettings() : nullptr;
    // Tool 1 on a model with two or more holders reads the draw tool data, where Merge puts the
    // second holder's.
    const bool second = settings != nullptr && settings->tool_holder_count >= 2 && shape != nullptr &&
                        shape->GetTool() == 1;
    const CQN_VeskCutterSettingsToolData* source = second ? job.drawToolData.get() : job.cutToolData.get();
    // A job without the wanted data falls back to the cut tool data of holder 0.
    if (source == nullptr && settings != nullptr)
        source = settings->GetCutToolData(0);
    if (source == nullptr)
        return nullptr;
    if (job.Has(CutJobMaterial) && preset != nullptr && cutter != nullptr) {
        const int index = cutter->FindMaterialPresetIndex(preset);
        catalogue = index >= 0 ? cutter->GetMaterialPresetAt(index) : nullptr;
    }
    return source;
}

std::unique_ptr<CQN_VeskCutterSettingsToolData>
CQN_VeskCutJobList::MakeShapeToolData(CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset,
                                      const CQN_VeskCutJob& job) const
{
    const CQN_VeskCutMaterialPreset* catalogue = nullptr;
    const CQN_VeskCutterSettingsToolData* source = ShapeToolDataSource(shape, preset, job, catalogue);
    if (source == nullptr)
        return nullptr;
    // Works on a clone, because the preset of one shape must not change the data shared by the
    // whole job.
    auto data = CQN_VeskCutterSettingsToolData::Clone(*source);
    if (catalogue != nullptr)
        data->ApplyMaterialPreset(catalogue);
    return data;
}

// Replaces the jobs by one job for each pair of enabled tile and job that has something to cut
// there. If no pair gives anything, the present jobs stay, and the result is true in either case.
bool CQN_VeskCutJobList::BuildTileJobs(const CQN_VeskTileLayout& layout)
{
    CutJobs tiles;
    for (std::size_t i = 0; i < layout.tiles.size(); ++i) {
        const CQN_VeskTile& tile = *layout.tiles[i];
        if (!tile.enabled)
            continue;
        for (const auto& job : jobs) {
            CQN_VeskBounds b;
            if (!job->GetBounds(b))
                continue;
            // The widened tile is held within 32 bits however large the
            // overlap a project gives; the job's bounds compare as truncated
            // doubles, which no design can overflow.
            std::int32_t x0 = tile.x0, y0 = tile.y0, x1 = tile.x1, y1 = tile.y1;
            if (layout.overlapXOn) {
                // The overlap is added on both sides: 0.25 gives 24 units, so a tile from 0 to 960
                // becomes -24 to 984 and shares a strip of 48 with a neighbour that starts at 960.
                const std::int32_t o = ClampToTileUnits(layout.overlapX * 96);
                x0 = ClampToTileUnits(double(x0) - o);
                x1 = ClampToTileUnits(double(x1) + o);
            }
            if (layout.overlapYOn) {
                const std::int32_t o = ClampToTileUnits(layout.overlapY * 96);
                y0 = ClampToTileUnits(double(y0) - o);
                y1 = ClampToTileUnits(double(y1) + o);
            }
            const double bx0 = std::trunc(b.x0), by0 = std::trunc(b.y0);
            const double bx1 = std::trunc(b.x1), by1 = std::trunc(b.y1);
            // A cheap test before any clipping. Touching counts as overlap: a tile ending at 100
            // keeps a job starting at 100.9, since that truncates to 100.
            if (x1 < bx0 || bx1 < x0 || y1 < by0 || by1 < y0)
                continue;
            auto t = NewJob(job->kind);
            // The pen is left out of the copied values and set on its own in the next step.
            t->CopyValuesFrom(*job, 0xFF & ~static_cast<unsigned>(CutJobValuePen));
            t->SetPen(job->pen.get());
            t->holder = job->holder;
            t->tileRect[0] = x0;
            t->tileRect[1] = y0;
            t->tileRect[2] = x1;
            t->tileRect[3] = y1;
            t->isTile = true;
            // Numbered by place in the layout, disabled tiles included: if the second of three is
            // off, the names end in 1 and 3.
            t->name.AppendString(CQN_WideString::Formatted(" Tile %d", static_cast<int>(i + 1)));
            const CQN_VeskBounds rect{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                                      static_cast<double>(y1)};
            for (CQN_VeskObject* object : job->objects) {
                // The tile cuts what the job would cut: the object's weld
                // union or clipped shape, cropped to the tile.
                CQN_VeskObject* shape = CutShapeOf(object, 0, job.get());
                if (shape == nullptr)
                    continue;
                CQN_VeskObjectUtilsCrop crop;
                std::unique_ptr<CQN_VeskObject> piece = crop.CropToRect(shape, rect, CropBoolean);
                // An object wholly outside the tile has no part in it.
                if (piece == nullptr || (piece->GetPathList().IsEmpty() && !piece->HasChildren()))
                    continue;
                // The cut shape may be a union or a clipped copy, so the piece gets tool and
                // preset from the design object; the tool number decides which tool data a shape
                // uses.
                piece->SetTool(object->GetTool());
                const CQN_VeskCutMaterialPreset* preset = object->GetMaterialPreset();
                piece->cmpreset = preset ? MakeRecord<CQN_VeskCutMaterialPreset>(*preset)
                                         : CQN_OwnedRecord<CQN_VeskCutMaterialPreset>();
                // The tile job lists the design object, and the piece is registered for that
                // object and job. CutShape then returns the piece for this tile, while other tiles
                // can hold different pieces of the same object.
                preprocessor.table.SetJobVersion(object, t.get(), std::move(piece));
                t->objects.push_back(object);
            }
            if (t->objects.empty())
                Discard(std::move(t));
            else
                tiles.push_back(std::move(t));
        }
    }
    if (!tiles.empty()) {
        // The old jobs go only now, because the loop reads their objects, pens and cut shapes for
        // every tile.
        DeleteJobs();
        jobs = std::move(tiles);
    }
    return true;
}
