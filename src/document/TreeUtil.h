#pragma once
/// Small walks over the object tree that pages, selections and undo share.
/// Internal to the document library.

#include "model/object/Object.h"

#include "foundation/files/FilePath.h"

#include <memory>
#include <vector>

namespace vd::document {

/// Moves an object without refreshing its ancestors; callers refresh each
/// distinct ancestor once afterwards (RefreshAncestors), which keeps moving
/// many objects linear.
void TranslateQuietly(CQN_VeskObject& object, double dx, double dy);
void ApplyQuietly(CQN_VeskObject& object, const CQN_Matrix& m);
/// Every ancestor of the objects gets the union of its children's bounds
/// again, each tree walked once.
void RefreshAncestors(const std::vector<CQN_VeskObject*>& objects);
/// Takes an object out of its parent keeping its own transform (the tree's
/// removal would compose the ancestors' transforms into it). `index`
/// receives where it was. Null without a parent.
std::unique_ptr<CQN_VeskObject> TakeOutOfParent(CQN_VeskObject& object, int* index = nullptr);
/// Texts (kind 8) and text-on-path groups (kind 17).
bool IsTextLike(const CQN_VeskObject* object);
/// Deletes a folder with everything in it (links are removed, not
/// followed); true when it is gone.
bool RemoveFolderTree(const CQN_FilePath& folder);
/// Compares two texts without regard to case (negative, 0, positive).
int CompareNoCase(const CQN_WideString& a, const CQN_WideString& b);
/// The object's bounds in inches.
CQN_VeskBounds BoundsInches(CQN_VeskObject& object);
/// Calls f on the object and every descendant, parents first.
template <class F>
void Walk(CQN_VeskObject& object, F&& f)
{
    f(object);
    for (auto& c : object.children)
        Walk(*c, f);
}

} // namespace vd::document
