#pragma once
/// What the library browser's folder trees decide about folders and paths,
/// apart from any window: the chain of
/// folder entries down to a path, which of the tree's folder buttons a
/// folder allows, where a finished download belongs, and moving dropped
/// designs into a folder. The trees and views call these; entries belong to
/// their parents and managers.

#include "library/FileEntry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

/// The tree items a folder chain is shown with. An item is the tree's own
/// handle; `findItem` answers nothing for an entry without an item.
struct LibraryTreeItems
{
    std::function<std::optional<std::intptr_t>(const CQN_VeskFileEntry&)> findItem;
    std::function<std::intptr_t(CQN_VeskFileEntry&, std::intptr_t parentItem)> insertFolderItem;
};

/// The folder entry that holds the path (the path itself when it is a
/// directory), below the root folder: missing folder entries of the chain are
/// made, given to their parents and, below a folder that the tree shows,
/// inserted into the tree. Null for a path outside the root.
CQN_VeskFileEntry* LoadFolderEntries(const CQN_FilePath& path, CQN_VeskFileEntry& root,
                                     const LibraryTreeItems& tree);

/// Which tree pane asks.
enum class LibraryTreePane { Designs, Projects, Patterns };

/// The states of the add folder, delete folder and add files buttons.
struct FolderButtons
{
    bool addFolder = false, deleteFolder = false, addFiles = false;
    friend bool operator==(const FolderButtons&, const FolderButtons&) = default;
};

/// The buttons for the selected entry (null or a file: all off). None for
/// the kinds that leave the buttons as they were; those kinds allow none of
/// the three commands.
[[nodiscard]] std::optional<FolderButtons> FolderButtonsFor(const CQN_VeskFileEntry* selected,
                                                            LibraryTreePane pane);

/// False for a folder at or below a shipped library folder: the program's
/// own content takes none of the user's files.
[[nodiscard]] bool TakesUserFiles(const CQN_VeskFileEntry& folder);

/// The views a finished download may belong to.
enum class DownloadView { None, Designs, Projects };
/// By the saved file's extension, compared exactly.
[[nodiscard]] DownloadView DownloadViewFor(const CQN_FilePath& saved);

/// What dropping designs on a folder did.
enum class MoveResult { Moved, SomeNotMoved, NotHere };

/// Moves the dropped entries' files into a plain folder, a library root or
/// an account library, or makes them favourites when the folder is the
/// favourites (`addFavourite` with the rebuild flag for the last one). Only
/// SVG designs, projects and packages that do not belong to a package
/// folder move, never over an existing file; every entry moved leaves its
/// old folder and joins the new one.
[[nodiscard]] MoveResult
MoveEntriesToFolder(const std::vector<EntryPtr>& selection, CQN_VeskFileEntry& folder,
                    const std::function<bool(const EntryPtr&, bool rebuild)>& addFavourite);

/// What dragging a folder onto another did.
enum class FolderMoveResult { Moved, AlreadyThere, Refused };

/// Moves a plain folder's directory into a plain folder, a library root or
/// an account library, never over an existing one and never into itself or
/// a folder below it. Refused (and nothing changes) for any other pair or
/// when the move on disk fails; AlreadyThere when the target holds it now.
/// The entries are not changed: the target reads its folders again.
[[nodiscard]] FolderMoveResult MoveFolder(const CQN_VeskFileEntry& dragged, const CQN_VeskFileEntry& target);

/// Where a chooser of pattern pictures opens: the folder the last picture was
/// chosen from while it exists, else `patternFolder`.
[[nodiscard]] CQN_FilePath PictureChooserFolder(const CQN_FilePath& patternFolder);
/// Keeps the folder of a chosen picture for the next chooser.
void KeepPictureFolder(const CQN_FilePath& chosen);
