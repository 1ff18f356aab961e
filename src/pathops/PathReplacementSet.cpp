// Refitting the paths of leaf objects through the path engine, in place.

#include "pathops/PathReplacementSet.h"

#include "pathops/EngineCopy.h"

#include "document/undo/UndoAction.h"
#include "geometry/engine/ObjectEngine.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <unordered_set>

namespace {

/// The leaves under an object, in tree order; a group of two children of
/// which one is a text on a path yields only what the text holds.
void CollectLeaves(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (object.kind == ObjectKind::Path)
        return;
    if (!object.HasChildren()) {
        out.push_back(&object);
        return;
    }
    const auto& children = object.Children();
    if (children.size() == 2)
        for (const auto& child : children)
            if (const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(child.get());
                text && text->GetTextKind() == TextKind::OnPath) {
                CollectLeaves(*child, out);
                return;
            }
    for (const auto& child : children)
        CollectLeaves(*child, out);
}

} // namespace

PathReplacementSet::PathReplacementSet() = default;
PathReplacementSet::~PathReplacementSet() = default;

int PathReplacementSet::Apply(const std::vector<CQN_VeskObject*>& objects, double tolerance, int /*flag*/,
                              CQN_UndoAction_Vesk* action)
{
    entries_.clear();
    std::vector<CQN_VeskObject*> leaves;
    for (CQN_VeskObject* object : objects)
        if (object != nullptr)
            CollectLeaves(*object, leaves);
    if (action != nullptr)
        (void)action->SaveUndoState(1);
    std::unordered_set<CQN_VeskObject*> tops;
    std::vector<CQN_VeskObject*> order;
    int replaced = 0;
    for (CQN_VeskObject* leaf : leaves) {
        std::unique_ptr<CQN_VeskObjectEngine> copy = MakeEngineCopy(leaf, tolerance);
        // Simplifying never adds nodes: a refit with more than the leaf has
        // (a circle of four curves) leaves the leaf as it is.
        if (!copy || copy->CountAnchorNodesOwn() > leaf->CountAnchorNodesOwn())
            continue;
        // The copy is fitted in the leaf's own frame; a glyph's layout lives
        // in its matrices, so its outline is placed anew under them.
        leaf->SetPathList(&copy->GetPathList(), PathCloneBaseFromCurrent);
        if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(leaf))
            glyph->InvalidatePlacement();
        ++replaced;
        CQN_VeskObject* top = leaf->GetTopLevelObject();
        if (tops.insert(top).second)
            order.push_back(top);
        entries_.push_back({leaf, std::move(copy)});
    }
    for (CQN_VeskObject* top : order)
        top->ApplyIdentity(0);
    if (action != nullptr)
        (void)action->SaveRedoState(1);
    return replaced;
}
