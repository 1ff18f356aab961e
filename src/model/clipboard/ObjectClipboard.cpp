// Copying and pasting design objects inside the program.

#include "model/clipboard/ObjectClipboard.h"

#include "model/font/FontSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
// The object's place in its tree: the index of each ancestor in its parent,
// from the root down. Comparing two of these orders objects as they stack.
std::vector<int> StackingPlace(const CQN_VeskObject* object)
{
    std::vector<int> place;
    for (const CQN_VeskObject* at = object; at->GetParent() != nullptr; at = at->GetParent())
        place.push_back(at->GetParent()->IndexOfChild(at));
    std::reverse(place.begin(), place.end());
    return place;
}
} // namespace

bool ObjectClipboard::CopySelection(const std::vector<CQN_VeskObject*>* selection, double left, double top,
                                    double width, double height)
{
    paste_offset_x = paste_offset_y = 0;
    if (selection == nullptr)
        return false;
    DeleteOwnedObjects(objects);
    // The copies keep the stacking order of their sources, lowest first, so
    // that a paste stacks (and cuts) them as the sources were, however the
    // selection was made. Objects outside any tree keep the selection's
    // order, last first, ahead of the others.
    std::vector<std::pair<std::vector<int>, const CQN_VeskObject*>> sources;
    sources.reserve(selection->size());
    for (auto it = selection->rbegin(); it != selection->rend(); ++it)
        if (*it != nullptr)
            sources.emplace_back(StackingPlace(*it), *it);
    std::stable_sort(sources.begin(), sources.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, object] : sources) {
        auto clone = object->Clone(CloneGeometry, AttrAll);
        if (!clone)
            continue; // an object that cannot be copied (a malformed group) is left out
        if (object->GetParent() != nullptr) {
            // Where the object lies on the mat: its parent's transform first,
            // then each further ancestor's.
            clone->ApplyMatrix(object->GetParentMatrix(), TransformStore);
        }
        objects.push_back(std::move(clone));
    }
    selection_width = width;
    selection_height = height;
    selection_left = left;
    selection_top = top;
    paste_count = 1;
    return true;
}

bool ObjectClipboard::PasteInto(CQN_VeskPasteTarget* target, bool offset, FontSet* fonts)
{
    if (target == nullptr)
        return false;
    if (offset) {
        paste_offset_x += 0.25;
        paste_offset_y += 0.25;
    }
    if (!objects.empty()) {
        target->ClearSelection();
        for (const auto& object : objects) {
            auto clone = object->Clone(CloneGeometry, AttrAll);
            if (!clone)
                continue;
            clone->ApplyIdentity(0);
            clone->RebuildDerived(0);
            // The paste joins the selection to be moved into place: a copy of a
            // hidden or locked object is shown and unlocked, the source keeps
            // its state.
            if (!clone->IsVisible())
                clone->SetVisible(true);
            if (clone->locked)
                clone->SetLocked(false);
            // An unnamed object stays unnamed, so that its row goes on showing
            // its text or its kind rather than a bare number.
            if (!clone->name.IsEmpty())
                clone->name = CQN_WideString(clone->name.Str() +
                                             CQN_WideString(fmt::format(" ({})", paste_count)).Str());
            CQN_VeskObject* added = target->AddObject(std::move(clone));
            if (added == nullptr)
                continue;
            if (offset) {
                added->SaveMatrix();
                added->Translate(paste_offset_x, paste_offset_y, TransformStore | TransformNoParentBounds);
                added->UpdateAfterTransform();
                added->SetMarkRecursive(1);
                added->RebuildDerived(1);
                added->SetMarkRecursive(0);
            }
            if (fonts)
                fonts->CollectDocumentFonts(*added);
            target->Select(added);
            target->RecordAdded(added);
        }
    }
    ++paste_count;
    return true;
}
