#include "cutjobs/jobs/CutObjectPreprocessor.h"

#include "document/page/Page.h"
#include "foundation/log/DebugLog.h"
#include "model/group/ObjectRoot.h"
#include "model/object/FiniteGeometry.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsCrop.h"
#include "pathops/OverlapClusters.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr double kUnitsPerInch = 96.0;

/// Puts `objects` in front of `list`; adjacent repeats go when the list held some.
/// The objects, then those of the list that they do not repeat, each once in
/// its first place: an object listed twice would be cropped twice, and the
/// first crop freed while the cut still names it.
void PrependUnique(std::vector<CQN_VeskObject*>& list, const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<CQN_VeskObject*> merged;
    merged.reserve(objects.size() + list.size());
    std::unordered_set<const CQN_VeskObject*> seen;
    const auto take = [&](const std::vector<CQN_VeskObject*>& part) {
        for (CQN_VeskObject* object : part)
            if (seen.insert(object).second)
                merged.push_back(object);
    };
    take(objects);
    take(list);
    list = std::move(merged);
}

CQN_VeskCutPreprocessOptions Defaults()
{
    return {};
}

} // namespace

void CQN_VeskCutObjectPreprocessor::CollectFromPage(const CQN_VeskPage* page)
{
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    std::vector<CQN_VeskObject*> cuttable;
    page->GetRoot()->CollectCuttable(cuttable);
    AppendUnique(cuttable);
}

void CQN_VeskCutObjectPreprocessor::CollectFromPageWithExtras(const CQN_VeskPage* page)
{
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    CollectFromPage(page);
    std::vector<CQN_VeskObject*> images;
    page->GetRoot()->CollectVisibleImages(images);
    PrependUnique(printObjects_, images);
}

void CQN_VeskCutObjectPreprocessor::AppendUnique(const std::vector<CQN_VeskObject*>& objects)
{
    PrependUnique(sources_, objects);
}

void CQN_VeskCutObjectPreprocessor::ClearFinalObjects()
{
    finalShapes_.clear();
    for (CQN_VeskObject* source : sources_)
        if (auto* state = const_cast<CQN_VeskCutVersionTable::State*>(table.Find(source)))
            state->jobVersions.clear();
}

void CQN_VeskCutObjectPreprocessor::Clear()
{
    table.Clear();
    sources_.clear();
    finalShapes_.clear();
    printObjects_.clear();
    weldResults_.clear();
    cropResults_.clear();
    options = Defaults();
}

void CQN_VeskCutObjectPreprocessor::Process(const CQN_VeskCutPreprocessOptions& processOptions)
{
    if (log != nullptr)
        log->Printf("process: %d", static_cast<int>(sources_.size()));
    // Every run starts from a table without results, so that nothing of an
    // earlier run (an object cropped for a cut, say) shows through.
    table.Clear();
    weldResults_.clear();
    cropResults_.clear();
    finalShapes_.clear();
    options = processOptions;
    if (options.weld)
        WeldStep();
    if (options.crop)
        CropStep();
    if (options.dashes)
        DashStep();
    if (log != nullptr)
        log->Printf("final %d", static_cast<int>(sources_.size()));
    for (CQN_VeskObject* source : sources_) {
        CQN_VeskObject* shape = table.CutShape(source, 0, nullptr);
        if (log != nullptr)
            log->Printf("final %p -> %p", static_cast<const void*>(source), static_cast<const void*>(shape));
        if (shape != nullptr)
            finalShapes_.push_back(shape);
    }
}

void CQN_VeskCutObjectPreprocessor::WeldStep()
{
    // An object with a point of no finite number takes no part in a union or
    // a crop, which would give it finite but meaningless points: it stays as
    // it is, for the cut to refuse.
    std::vector<CQN_VeskObject*> candidates;
    for (CQN_VeskObject* source : sources_)
        if (source->GetWeld() && HasFinitePoints(*source, true))
            candidates.push_back(source);
    if (candidates.empty())
        return;
    OverlapClusterList groups;
    GroupOverlappingObjects(groups, candidates);
    std::unordered_map<const CQN_VeskObject*, std::size_t> place;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        place.emplace(candidates[i], i);
    for (const auto& group : groups) {
        if (group->objects.empty())
            continue;
        // A group lists its objects in page order, so that the union always
        // stands for the same object.
        std::sort(group->objects.begin(), group->objects.end(),
                  [&](const CQN_VeskObject* a, const CQN_VeskObject* b) { return place[a] < place[b]; });
        if (group->objects.size() == 1) {
            table.Of(group->objects.front()).weldSelf = true;
            continue;
        }
        std::unique_ptr<CQN_VeskObjectShape> united = UnionShapes(group->objects, options.autoSimplify);
        if (united == nullptr)
            continue;
        united->SetWeld(false);
        weldResults_.push_back(united.get());
        table.Of(group->objects.front()).weldResult = std::move(united);
    }
}

bool CQN_VeskCutObjectPreprocessor::IsOutsideArea(CQN_VeskObject& object) const
{
    return object.TestCutArea(options.areaLeft, options.areaRight, options.areaTop, options.areaBottom, true)
        .outside;
}

void CQN_VeskCutObjectPreprocessor::CropStep()
{
    std::vector<CQN_VeskObject*> tested = sources_;
    tested.insert(tested.end(), weldResults_.begin(), weldResults_.end());
    const CQN_VeskBounds area{options.areaLeft * kUnitsPerInch, options.areaTop * kUnitsPerInch,
                              options.areaRight * kUnitsPerInch, options.areaBottom * kUnitsPerInch};
    for (CQN_VeskObject* object : tested) {
        // A welded source is cut through its union, which takes the test
        // itself; one that welds with nothing is cut as itself and tested.
        const CQN_VeskCutVersionTable::State* found = table.Find(object);
        const bool weldsAlone = found != nullptr && found->weldSelf;
        if ((object->GetWeld() && !weldsAlone) || !HasFinitePoints(*object, true) || !IsOutsideArea(*object))
            continue;
        CQN_VeskCutVersionTable::State& state = table.Of(object);
        state.outside = true;
        // A clip that keeps no path leaves the object outside with no crop
        // result, so that it yields no cut shape: nothing of it lies in the
        // area, and an empty shape must not count as something to cut.
        CQN_VeskObjectUtilsCrop crop;
        std::unique_ptr<CQN_VeskObject> clipped = crop.CropToRect(object, area, 0);
        if (clipped != nullptr && !clipped->GetPathList().IsEmpty()) {
            cropResults_.push_back(clipped.get());
            state.cropResult = std::move(clipped);
        }
    }
}

void CQN_VeskCutObjectPreprocessor::DashStep()
{
    std::vector<CQN_VeskObject*> dashed;
    for (CQN_VeskObject* weld : weldResults_) {
        const auto* state = table.Find(weld);
        if (state == nullptr || !state->cropResult)
            dashed.push_back(weld);
    }
    dashed.insert(dashed.end(), cropResults_.begin(), cropResults_.end());
    dashed.insert(dashed.end(), sources_.begin(), sources_.end());
    for (CQN_VeskObject* object : dashed) {
        if (!object->HasStrokeDash())
            continue;
        std::vector<std::unique_ptr<CQN_VeskObject>> copies;
        if (object->CollectDashCopies(&copies) && !copies.empty())
            table.Of(object).dashCopy = std::move(copies.front());
    }
}

void CQN_VeskCutObjectPreprocessor::GetCutObjects(std::vector<CQN_VeskObject*>& out) const
{
    for (CQN_VeskObject* shape : finalShapes_) {
        CutStyle style = CutStyle::Cut;
        (void)shape->GetCutStyle(style);
        if (shape->IsVisible() && style != CutStyle::PrintCutPrint && style != CutStyle::None)
            out.push_back(shape);
    }
    for (CQN_VeskObject* object : printObjects_)
        if (object->IsVisible())
            out.push_back(object);
}

void CQN_VeskCutObjectPreprocessor::GetObjectsFiltered(std::vector<CQN_VeskObject*>& out, unsigned flags) const
{
    for (CQN_VeskObject* shape : finalShapes_) {
        if (!shape->IsVisible() || ((flags & CutFilterSelectedOnly) && !shape->IsInSelection()))
            continue;
        const ClipMode clip = shape->GetClip();
        if (clip == ClipMode::Parent || clip == ClipMode::Mask) {
            out.push_back(shape);
            continue;
        }
        CutStyle style = CutStyle::Cut;
        (void)shape->GetCutStyle(style);
        if (((flags & CutFilterSkipImages) && shape->GetKind() == ObjectKind::Image) ||
            ((flags & CutFilterSkipPrintCutPrint) && style == CutStyle::PrintCutPrint) ||
            ((flags & CutFilterSkipPrintCutCut) && style == CutStyle::PrintCutCut) || style == CutStyle::None)
            continue;
        out.push_back(shape);
    }
}
