#pragma once
/// The desktop's trash (the freedesktop.org trash folder of the user's data
/// home): a file or folder moved there can be restored by the file manager.

#include <string>

namespace vd::platform {

/// Moves an absolute path into the trash, writing its ".trashinfo" record
/// first. False when the path does not exist, lies on another file system
/// than the trash, or anything fails; the item then stays where it was.
[[nodiscard]] bool MoveToTrash(const std::string& path);

/// The trash folder in use ($XDG_DATA_HOME/Trash).
std::string TrashFolder();

} // namespace vd::platform
