/*
 * Answers which shape stands for a design object in a job, from states keyed by object address.
 * CutShape tries the job version, the object's own crop result, the weld union and last the object
 * itself. Apart from job versions, what it picks goes through DashOrSelf, and Stamped refreshes
 * selection and drawing order on the way out. The clear functions drop one kind of result and keep
 * the states, so results of the other kinds survive.
 */
#include "cutjobs/jobs/CutVersionTable.h"

#include "cutjobs/jobs/CutJob.h"
#include "model/object/Object.h"

namespace {

CQN_VeskObject* Stamped(CQN_VeskObject* standIn, const CQN_VeskObject& source)
{
    // An object that stands for itself is left as it is, so a lookup writes to shapes of the table
    // but not to the design.
    if (standIn != nullptr && standIn != &source) {
        // A stand-in lies outside the page tree: it carries the selection
        // that its source has through a selected group or layer as well.
        standIn->selected = source.selected || source.IsInSelection();
        standIn->draw_order = source.draw_order;
    }
    return standIn;
}

} // namespace

const CQN_VeskCutVersionTable::State* CQN_VeskCutVersionTable::Find(const CQN_VeskObject* object) const
{
    const auto it = states_.find(object);
    return it != states_.end() ? &it->second : nullptr;
}

void CQN_VeskCutVersionTable::ClearWelds()
{
    for (auto& [object, state] : states_) {
        state.weldResult.reset();
        state.weldSelf = false;
    }
}

void CQN_VeskCutVersionTable::ClearCrops()
{
    for (auto& [object, state] : states_) {
        state.cropResult.reset();
        state.outside = false;
    }
}

void CQN_VeskCutVersionTable::ClearDashes()
{
    for (auto& [object, state] : states_)
        state.dashCopy.reset();
}

void CQN_VeskCutVersionTable::ForgetJob(const CQN_VeskCutJob* job)
{
    for (auto& [object, state] : states_)
        state.jobVersions.erase(job);
}

void CQN_VeskCutVersionTable::SetJobVersion(const CQN_VeskObject* object, const CQN_VeskCutJob* job,
                                            std::unique_ptr<CQN_VeskObject> shape)
{
    if (shape == nullptr) {
        // Looks up with `find`, since `Of` would make an empty state just to remove something from
        // it.
        if (auto it = states_.find(object); it != states_.end())
            it->second.jobVersions.erase(job);
        return;
    }
    Of(object).jobVersions[job] = std::move(shape);
}

CQN_VeskObject* CQN_VeskCutVersionTable::DashOrSelf(CQN_VeskObject* shape, const CQN_VeskObject& source) const
{
    // The dash copy is sought under the shape's own address, while the stamp comes from the
    // source.
    const State* state = Find(shape);
    CQN_VeskObject* chosen = state != nullptr && state->dashCopy ? state->dashCopy.get() : shape;
    return Stamped(chosen, source);
}

CQN_VeskObject* CQN_VeskCutVersionTable::CutShape(CQN_VeskObject* object, unsigned flags,
                                                  const CQN_VeskCutJob* job) const
{
    if (object == nullptr)
        return nullptr;
    const State* state = Find(object);
    if (state != nullptr && job != nullptr) {
        // The job's own version wins over the linked job's. The flags and the cut style are not
        // looked at for either.
        for (const CQN_VeskCutJob* key : {job, static_cast<const CQN_VeskCutJob*>(job->linkedJob)})
            if (key != nullptr)
                if (auto it = state->jobVersions.find(key); it != state->jobVersions.end())
                    return Stamped(it->second.get(), *object);
    }
    if (state != nullptr && state->outside && state->cropResult)
        return DashOrSelf(state->cropResult.get(), *object);
    if (object->GetWeld()) {
        if (state != nullptr && state->weldResult) {
            CQN_VeskObject* weld = state->weldResult.get();
            const State* weldState = Find(weld);
            if (weldState != nullptr && weldState->outside) {
                // A union wholly outside the area has no crop result.
                if (!weldState->cropResult)
                    return nullptr;
                weld = weldState->cropResult.get();
            }
            return DashOrSelf(weld, *object);
        }
        if (state == nullptr || !state->weldSelf)
            return nullptr;
    }
    // Style and flags count only for an object that would stand for itself: with CutShapeSkipDraw
    // a plain draw object gives null, yet its crop result has already been returned above.
    CutStyle style = CutStyle::Cut;
    (void)object->GetCutStyle(style);
    if (style == CutStyle::None || ((flags & CutShapeSkipPrintCutCut) && style == CutStyle::PrintCutCut) ||
        ((flags & CutShapeSkipPrintCutPrint) && style == CutStyle::PrintCutPrint) ||
        ((flags & CutShapeSkipDraw) && style == CutStyle::Draw))
        return nullptr;
    // Still outside at this point means that there is no crop result, so nothing of the object is
    // cut.
    if (state != nullptr && state->outside)
        return nullptr;
    return DashOrSelf(object, *object);
}
