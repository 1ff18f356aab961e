#pragma once
/// The folders where file dialogs start: for each kind of file, the folder
/// the user last chose, kept in the user's settings across starts.

#include "foundation/files/FilePath.h"

enum class RememberedFolder { Projects, Import, Export, CutFile, Pictures };

/// The folder last kept for the kind; empty when none was kept or it is gone.
[[nodiscard]] CQN_FilePath LastUsedFolder(RememberedFolder kind);
/// Keeps the folder for the kind. An empty path keeps nothing.
void KeepUsedFolder(RememberedFolder kind, const CQN_FilePath& folder);
