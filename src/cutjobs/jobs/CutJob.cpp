/*
 * Builds, copies and measures the jobs of a cut, and gives their shapes tool data. With an owner,
 * a job asks the list for the cut shape of each object; the list's version table files those
 * shapes under the job, so ClearCutVersions, which the destructor also runs, has to tell it.
 * CollectCutShapes with its tool data flag fills the map that ShapeToolData reads, and the
 * pointers in it last until ClearCutVersions. Chaining is decided between neighbours in the list's
 * order.
 */
#include "cutjobs/jobs/CutJob.h"

#include "cutjobs/jobs/CutGroups.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettingsToolData.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"

#include <algorithm>

// Empty boxes are not recognised here: uniting 10..20 with an all-zero box gives 0..20, so
// GetBounds filters them out first.
void UniteBounds(CQN_VeskBounds& box, const CQN_VeskBounds& other)
{
    box.x0 = std::min(box.x0, other.x0);
    box.y0 = std::min(box.y0, other.y0);
    box.x1 = std::max(box.x1, other.x1);
    box.y1 = std::max(box.y1, other.y1);
}

CQN_VeskCutJob::CQN_VeskCutJob(CutJobKind jobKind) : kind(jobKind) {}

CQN_VeskCutJob::~CQN_VeskCutJob()
{
    // Reads owner, so the list and its version table must still be alive when a job with an owner
    // is destroyed.
    ClearCutVersions();
}

std::unique_ptr<CQN_VeskCutJob> CQN_VeskCutJob::Clone() const
{
    auto copy = std::make_unique<CQN_VeskCutJob>(kind);
    copy->flags = flags;
    copy->holder = holder;
    std::copy(std::begin(tileRect), std::end(tileRect), std::begin(copy->tileRect));
    copy->isTile = isTile;
    // The holder has to be copied before this, because SetPen stamps the pen with the holder of
    // the job it is called on.
    copy->SetPen(pen.get());
    copy->SetMaterialPreset(materialPreset.get());
    copy->name = name;
    copy->colorKey = colorKey;
    // Only pointers are copied: both jobs borrow the same design objects.
    copy->objects = objects;
    return copy;
}

void CQN_VeskCutJob::CopyValuesFrom(const CQN_VeskCutJob& other, unsigned mask)
{
    if (mask & CutJobValueKind)
        kind = other.kind;
    if (mask & CutJobValueFlags)
        flags = other.flags;
    if (mask & CutJobValueHolder)
        holder = other.holder;
    if (mask & CutJobValueColor)
        colorKey = other.colorKey;
    if (mask & CutJobValuePreset)
        SetMaterialPreset(other.materialPreset.get());
    if (mask & CutJobValueToolData) {
        SetCutToolData(other.cutToolData.get());
        SetDrawToolData(other.drawToolData.get());
    }
    // Comes after the holder, so with both bits set the new pen carries the copied holder; with
    // the pen bit alone it gets this job's present one.
    if (mask & CutJobValuePen)
        SetPen(other.pen.get());
    if (mask & CutJobValueName)
        name = other.name;
}

void CQN_VeskCutJob::SetPen(const Pen* source)
{
    if (source == nullptr) {
        pen.reset();
        return;
    }
    pen = std::make_unique<Pen>(*source);
    pen->holder = holder;
}

void CQN_VeskCutJob::SetMaterialPreset(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr) {
        materialPreset.reset();
        return;
    }
    // An existing preset is overwritten in place, so pointers to it stay valid; only null deletes
    // it.
    if (materialPreset == nullptr)
        materialPreset = std::make_unique<CQN_VeskCutMaterialPreset>();
    materialPreset->CopyFrom(*preset);
}

void CQN_VeskCutJob::SetCutToolData(const CQN_VeskCutterSettingsToolData* toolData)
{
    cutToolData = toolData != nullptr ? CQN_VeskCutterSettingsToolData::Clone(*toolData) : nullptr;
}

void CQN_VeskCutJob::SetDrawToolData(const CQN_VeskCutterSettingsToolData* toolData)
{
    drawToolData = toolData != nullptr ? CQN_VeskCutterSettingsToolData::Clone(*toolData) : nullptr;
}

bool CQN_VeskCutJob::GetBounds(CQN_VeskBounds& box) const
{
    bool any = false;
    box = {};
    for (CQN_VeskObject* object : objects) {
        const CQN_VeskBounds b = object->GetBounds();
        // Only a box without width and height is skipped; a level line from x 0 to 50 at y 10
        // still counts.
        if (IsEmptyBox(b))
            continue;
        // The first box replaces the start value; uniting with zeros would stretch a lone box of
        // 10..20 to 0..20.
        if (!any)
            box = b;
        else
            UniteBounds(box, b);
        any = true;
    }
    return any;
}

void CQN_VeskCutJob::CollectCutShapes(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    // GiveToolData dereferences owner without a test, so a job without one makes no tool data.
    const bool giveToolData = (flags & kCollectGiveToolData) != 0 && owner != nullptr;
    for (CQN_VeskObject* object : objects) {
        CQN_VeskObject* shape = owner != nullptr ? owner->CutShapeOf(object, flags, this)
                                                 : GetCuttableVersion(object, flags & ~kCollectGiveToolData);
        if (shape == nullptr)
            continue;
        // The preset comes from the design object, not from its shape, and only in material jobs.
        if (giveToolData)
            GiveToolData(shape, Has(CutJobMaterial) ? object->GetMaterialPreset() : nullptr);
        out.push_back(shape);
    }
    // Extra objects get tool data but are not added to out; the caller reads them from
    // extraObjects.
    if (giveToolData)
        for (const auto& extra : extraObjects)
            GiveToolData(extra.get(), nullptr);
}

void CQN_VeskCutJob::GiveToolData(CQN_VeskObject* shape, const CQN_VeskCutMaterialPreset* preset)
{
    // Stays null when no catalogue preset applies, and is then part of the key as null. Five
    // hundred shapes with one source and two presets end up with two copies.
    const CQN_VeskCutMaterialPreset* catalogue = nullptr;
    const CQN_VeskCutterSettingsToolData* source =
        owner->ShapeToolDataSource(shape, preset, *this, catalogue);
    if (source == nullptr)
        return;
    // The copies are equal for equal sources and presets, and the cut only
    // reads them, so the shapes share one.
    auto same = std::find_if(sharedToolData.begin(), sharedToolData.end(), [&](const SharedToolData& s) {
        return s.source == source && s.catalogue == catalogue;
    });
    if (same == sharedToolData.end()) {
        auto data = CQN_VeskCutterSettingsToolData::Clone(*source);
        if (catalogue != nullptr)
            data->ApplyMaterialPreset(catalogue);
        sharedToolData.push_back({source, catalogue, std::move(data)});
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        same = sharedToolData.end() - 1;
    }
    // The map holds the address of the data itself, which stays put when sharedToolData grows.
    shapeToolData[shape] = same->data.get();
}

void CQN_VeskCutJob::TakeDrawObjects(std::int32_t tool, std::vector<CQN_VeskObject*>* out)
{
    std::vector<CQN_VeskObject*> kept;
    for (CQN_VeskObject* object : objects) {
        CQN_VeskObject* shape = owner != nullptr ? owner->CutShapeOf(object, 0, this) : object;
        // Stays Cut if GetCutStyle sets nothing, which keeps the object in the job.
        CutStyle style = CutStyle::Cut;
        if (shape != nullptr)
            (void)shape->GetCutStyle(style);
        // The style is read from the cut shape but the tool number from the design object. Objects
        // without a shape stay, and both lists keep their order.
        if (shape != nullptr && style == CutStyle::Draw && (tool == -1 || object->GetTool() == tool)) {
            if (out != nullptr)
                out->push_back(object);
        } else {
            kept.push_back(object);
        }
    }
    objects = std::move(kept);
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutJob::ShapeToolData(const CQN_VeskObject* shape) const
{
    const auto it = shapeToolData.find(shape);
    return it != shapeToolData.end() ? it->second : nullptr;
}

void CQN_VeskCutJob::ClearCutVersions()
{
    // The map is emptied first, since its values point into sharedToolData and its keys can be
    // extra objects.
    shapeToolData.clear();
    sharedToolData.clear();
    extraObjects.clear();
    if (owner != nullptr)
        owner->preprocessor.table.ForgetJob(this);
}

bool CQN_VeskCutJob::ContinuesIntoNext() const
{
    if (owner == nullptr)
        return false;
    const CQN_VeskCutJob* next = owner->GetNextJob(this);
    if (next == nullptr || next->kind != kind)
        return false;
    // Colours are compared only when both are colour jobs; a colour job beside one without that
    // flag passes this test.
    if (Has(CutJobColor) && next->Has(CutJobColor) && !SameCutColor(colorKey, next->colorKey))
        return false;
    return Has(CutJobChained) && next->Has(CutJobChained);
}

int CQN_VeskCutJob::CountChainedJobs() const
{
    if (!Has(CutJobChained) || owner == nullptr)
        return 0;
    int count = 0;
    // Each step tests one neighbouring pair. With A, B and C chained and alike and D unchained, A
    // gives 2, B gives 1 and C gives 0.
    for (const CQN_VeskCutJob* job = this; job != nullptr && job->ContinuesIntoNext(); job = owner->GetNextJob(job))
        ++count;
    return count;
}

void CQN_VeskCutJob::CountObjectsByMaterialPreset(std::map<CQN_VeskCutMaterialPreset*, int>& counts,
                                                  CQN_VeskCutter& cutter) const
{
    // Makes the null entry exist even for an empty job, without resetting a count from an earlier
    // call.
    counts[nullptr] += 0;
    for (CQN_VeskObject* object : objects) {
        const CQN_VeskCutMaterialPreset* own = object->GetMaterialPreset();
        if (own == nullptr) {
            ++counts[nullptr];
            continue;
        }
        // Counts go under the cutter's own preset pointer, not the object's. Two objects with a
        // listed preset, one with an unlisted one and one with none give 2 for the preset and 2
        // for null.
        const int index = cutter.FindMaterialPresetIndex(own);
        // A preset the cutter does not list (another model's, or one since deleted) is no preset here.
        CQN_VeskCutMaterialPreset* preset = index >= 0 ? cutter.GetMaterialPresetAt(index) : nullptr;
        ++counts[preset];
    }
}
