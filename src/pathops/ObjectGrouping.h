#pragma once
/// Rearranging the object tree for the Object menu: grouping a list of
/// objects, ungrouping groups and texts, turning a group into a clip path or
/// clip mask group and releasing it again. The routines take plain vectors
/// that the commands copy from the selection; they borrow the objects.

#include "model/group/ObjectGroup.h"

#include <vector>

/// Appends every non-null pointer of `source`, in order.
void AppendNonNullPointers(std::vector<CQN_VeskObject*>& target, const std::vector<CQN_VeskObject*>& source);
/// Takes the objects out of their parents into a new group "<group>" with
/// the layer colour of the last one. The order is reversed: the last listed
/// object becomes the first child. The caller places the group. Null for an
/// empty list.
std::unique_ptr<CQN_VeskObjectGroup> GroupObjects(const std::vector<CQN_VeskObject*>& objects);
/// Ungroups every group and text of the list in its parent (members go to
/// the end of the parent's list); texts on a path or an arc become paths,
/// other texts one text per letter. The ungrouped objects are deleted.
bool UngroupObjects(const std::vector<CQN_VeskObject*>& objects);
/// Ungroups one text as `UngroupObjects` does and answers, for each of its
/// children in their former order, the object that now stands for it on the
/// mat: the one-letter text that took the glyph over, or the glyph's shape
/// when the text became paths (null for a child that left nothing). The
/// text is deleted, and with a path or arch text its glyphs too, so the
/// caller keeps their pointers only as keys. Empty when nothing changed.
std::vector<CQN_VeskObject*> UngroupText(CQN_VeskObject* text);
/// Replaces a text by a layer "<Text Folder>" of one-letter texts in place.
bool SplitTextIntoLetters(CQN_VeskObject* text);
/// Converts the object to plain paths in its place.
bool ConvertTextInPlace(CQN_VeskObject* object);
/// One group of two or more children is marked; several objects are
/// gathered, lowest drawing order first, into a new group at the lowest
/// one's place. Null when nothing can be made.
CQN_VeskObject* SetClipPath(const std::vector<CQN_VeskObject*>& objects);
CQN_VeskObject* SetClipMask(const std::vector<CQN_VeskObject*>& objects);
/// Ends the clip mode of every clip group of the list; those still named
/// "<ClipPath>" or "<ClipMask>" become "<Group>". True when one was released.
bool ReleaseClip(const std::vector<CQN_VeskObject*>& objects);
