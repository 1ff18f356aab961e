// The material preset of design objects, one object, a selection and a document.

#include "cutjobs/jobs/ObjectMaterialPreset.h"

#include "cutters/CutMaterialPreset.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"

namespace {

// The visitor runs while the parent's child list is being walked, so it must not add or remove
// children. It is passed by reference, so the whole tree shares one visitor.
template <class Visit>
void VisitTree(CQN_VeskObject& object, Visit& visit)
{
    for (const auto& child : object.Children())
        VisitTree(*child, visit);
    visit(object);
}

} // namespace

bool SetMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr) {
        if (object.cmpreset) {
            object.cmpreset.reset();
            object.MarkModified();
        }
        return true;
    }
    if (!object.cmpreset)
        object.cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>();
    // Compared before the copy below, after which the two would no longer differ.
    if (!object.cmpreset->Equals(*preset))
        object.MarkModified();
    if (preset->type == PresetType::Cut)
        object.SetCutIfDraw();
    else if (preset->type == PresetType::Draw)
        object.SetDrawIfNotDraw();
    // The object keeps its own copy, so a later edit of the given preset reaches it only through
    // UpdateMaterialPreset or another call of this method.
    object.cmpreset->CopyFrom(*preset);
    return true;
}

void SetMaterialPreset(CQN_VeskSelection& selection, const CQN_VeskCutMaterialPreset* preset)
{
    for (CQN_VeskObject* object : selection.objects)
        (void)SetMaterialPreset(*object, preset);
}

int CopyMaterialPresetTo(const CQN_VeskObject& object, CQN_VeskCutMaterialPreset& record)
{
    if (const CQN_VeskCutMaterialPreset* preset = object.GetMaterialPreset()) {
        record.CopyFrom(*preset);
        return 0;
    }
    // Only the name is cleared; the other values of the record stay as the caller left them.
    record.name = CQN_WideString();
    return 1;
}

void UpdateMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset& preset)
{
    // Equal presets already share type and name, so only the remaining values change here; the
    // object is not marked modified.
    auto visit = [&](CQN_VeskObject& o) {
        if (o.cmpreset && o.cmpreset->Equals(preset))
            o.cmpreset->CopyFrom(preset);
    };
    VisitTree(object, visit);
}

void ReplaceMaterialPreset(CQN_VeskObject& object, const CQN_VeskCutMaterialPreset& former,
                           const CQN_VeskCutMaterialPreset& replacement)
{
    if (former.Equals(replacement)) {
        UpdateMaterialPreset(object, replacement);
        return;
    }
    // `former` must not be a record inside this tree: SetMaterialPreset overwrites the record it
    // matches, and later objects would be compared with the new values.
    auto visit = [&](CQN_VeskObject& o) {
        if (o.cmpreset && o.cmpreset->Equals(former))
            (void)SetMaterialPreset(o, &replacement);
    };
    VisitTree(object, visit);
}

int GetCommonMaterialPreset(const CQN_VeskSelection& selection, const CQN_VeskCutMaterialPreset*& out)
{
    out = nullptr;
    const auto& objects = selection.objects;
    if (objects.empty())
        return 1;
    const CQN_VeskCutMaterialPreset* first = objects.front()->cmpreset.get();
    for (const CQN_VeskObject* o : objects) {
        const CQN_VeskCutMaterialPreset* own = o->cmpreset.get();
        // The first test settles null against non-null, so `first` can be dereferenced once `own`
        // is set. When no object has a preset the loop passes, giving 0 with a null `out`.
        if ((own == nullptr) != (first == nullptr) || (own && !own->Equals(*first)))
            return 2;
    }
    out = first;
    return 0;
}
