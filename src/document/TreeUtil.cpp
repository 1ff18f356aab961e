/*
 * Moves and detaches objects of the tree, and adds small file, text and unit helpers. The quiet
 * transforms refresh the object's own bounds but leave its ancestors' stale, so callers move
 * everything first and then pass the moved objects to RefreshAncestors.
 */
#include "document/TreeUtil.h"

#include <unordered_set>

namespace vd::document {

void TranslateQuietly(CQN_VeskObject& object, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    object.Translate(dx, dy, TransformStore | TransformNoParentBounds);
    object.UpdateBoundsFromChildren();
}

void ApplyQuietly(CQN_VeskObject& object, const CQN_Matrix& m)
{
    object.ApplyMatrix(m, TransformStore | TransformNoParentBounds);
    object.UpdateBoundsFromChildren();
}

void RefreshAncestors(const std::vector<CQN_VeskObject*>& objects)
{
    // Refreshing a tree's top refreshes every container below it in one walk;
    // each moved object only needs to find its top.
    std::unordered_set<CQN_VeskObject*> tops;
    for (CQN_VeskObject* o : objects) {
        if (!o || !o->parent)
            continue;
        CQN_VeskObject* top = o->parent;
        while (top->parent)
            top = top->parent;
        tops.insert(top);
    }
    for (CQN_VeskObject* top : tops) {
        // Without children there is no union to take, so both boxes are emptied instead of keeping
        // the old extent.
        if (top->HasChildren())
            top->UpdateBoundsFromChildren();
        else
            top->visual_bounds = top->bounds = {};
    }
}

std::unique_ptr<CQN_VeskObject> TakeOutOfParent(CQN_VeskObject& object, int* index)
{
    CQN_VeskObject* parent = object.parent;
    if (!parent)
        return nullptr;
    // Read before the removal, while the object still has its ancestors.
    const CQN_Matrix ancestors = object.GetParentMatrix();
    std::unique_ptr<CQN_VeskObject> kept;
    (void)parent->RemoveChild(&object, false, index, &kept);
    if (kept && !ancestors.IsIdentity()) {
        // With ancestors moving by 10 and the object by 5, the removal leaves 15 and the inverse
        // brings back 5. If the matrix has no inverse, the object keeps the composed transform.
        CQN_Matrix inverse = ancestors;
        if (inverse.Invert())
            kept->ApplyMatrix(inverse, TransformStore | TransformNoParentBounds);
    }
    return kept;
}

bool IsTextLike(const CQN_VeskObject* object)
{
    return object && (object->kind == ObjectKind::Text || object->kind == ObjectKind::GroupPath);
}

bool RemoveFolderTree(const CQN_FilePath& folder)
{
    // The second test keeps a link that does not count as existing from being reported as gone.
    if (!folder.Exists() && !folder.IsShortcut())
        return true;
    // Links must be caught before the walk below, which would otherwise empty the folder they
    // point to.
    if (folder.IsShortcut() || !folder.IsFolder())
        return folder.Delete();
    CQN_FilePathList entries;
    if (folder.ListFolder(entries))
        for (const CQN_FilePath& e : entries)
            (void)RemoveFolderTree(e);
    // Failures inside are not passed up; only this last removal decides the result.
    return folder.RemoveFolder();
}

int CompareNoCase(const CQN_WideString& a, const CQN_WideString& b)
{
    CQN_WideString x = a, y = b;
    x.ToLower();
    y.ToLower();
    return x < y ? -1 : (y < x ? 1 : 0);
}

CQN_VeskBounds BoundsInches(CQN_VeskObject& object)
{
    const CQN_VeskBounds b = object.GetBounds();
    return {b.x0 / UnitsPerInch, b.y0 / UnitsPerInch, b.x1 / UnitsPerInch, b.y1 / UnitsPerInch};
}

} // namespace vd::document
