// Copying and pasting design objects inside the program.

#include "model/clipboard/ObjectClipboard.h"

#include "model/font/FontSet.h"

#include <fmt/format.h>

bool ObjectClipboard::CopySelection(const std::vector<CQN_VeskObject*>* selection, double left, double top,
                                    double width, double height)
{
    paste_offset_x = paste_offset_y = 0;
    if (selection == nullptr)
        return false;
    DeleteOwnedObjects(objects);
    for (auto it = selection->rbegin(); it != selection->rend(); ++it) {
        const CQN_VeskObject* object = *it;
        auto clone = object->Clone(CloneGeometry, AttrAll);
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
            clone->ApplyIdentity(0);
            clone->RebuildDerived(0);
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
