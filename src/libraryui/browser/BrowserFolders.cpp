// Folder decisions of the library browser's trees.
#include "libraryui/browser/BrowserFolders.h"

#include "options/RememberedFolders.h"

#include <algorithm>
#include <filesystem>

namespace {

// Finds or builds folder entries for the library trees, decides which folder actions are offered,
// and moves files and folders. Folder kind drives most decisions, and the chain of parent entries
// tells whether a folder lies in the built-in library. MoveEntriesToFolder changes the disk first
// and the entries after it, whereas MoveFolder changes only the disk, so its caller has to bring
// the entries in line. The last two functions remember where pictures were chosen.
std::string_view WithoutTrailingSlash(std::string_view path)
{
    // The size test keeps a lone "/" whole, while "/lib//" becomes "/lib".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

} // namespace

// Returns the entry of the folder at the path, making the missing entries on the way down from
// root. Null means that the folder does not exist, lies outside the root or could not be added.
CQN_VeskFileEntry* LoadFolderEntries(const CQN_FilePath& path, CQN_VeskFileEntry& root,
                                     const LibraryTreeItems& tree)
{
    // ".." steps are resolved first, so that the walk up the text is the
    // walk up the folders
    const CQN_FilePath normal(std::filesystem::path(path.GetPathUtf8()).lexically_normal().string());
    CQN_FilePath working = normal;
    // A path that is no folder is taken as a file, and its parent is used.
    if (!normal.IsFolder())
        (void)normal.GetParentFolder(working);
    if (PathsEqual(working, root.path))
        return &root;
    if (!working.IsFolder())
        return nullptr;

    // the folders from the working path up to, not including, the root
    const std::string_view rootText = WithoutTrailingSlash(root.path.GetPathUtf8());
    std::vector<CQN_FilePath> chain;
    // Collects from the deepest folder upwards. With the root /lib and the path /lib/a/b, the
    // chain is /lib/a/b, then /lib/a.
    for (CQN_FilePath step = working; !PathsEqual(step, root.path);) {
        const std::string_view text = WithoutTrailingSlash(step.GetPathUtf8());
        // A folder below the root has a longer text than the root. From /tmp/x with the root /lib,
        // the next step /tmp is no longer than /lib, so the climb ends there.
        if (text.size() <= rootText.size() || rootText.empty())
            return nullptr; // never met the root: outside it
        chain.push_back(step);
        CQN_FilePath parent;
        (void)step.GetParentFolder(parent);
        // At the top of the file system there is no further parent, and without this test the
        // climb would not end.
        if (parent.IsEmpty() || PathsEqual(parent, step))
            return nullptr;
        step = parent;
    }

    CQN_VeskFileEntry* folder = &root;
    std::optional<std::intptr_t> item = tree.findItem ? tree.findItem(root) : std::nullopt;
    // The chain is read backwards, so that each parent entry exists before its child is added.
    // folder and item move down together.
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        // An entry at this path that is not a folder is not reused; a folder entry is made
        // instead.
        if (CQN_VeskFileEntry* existing = folder->FindChildByPath(*step);
            existing != nullptr && existing->IsFolder()) {
            folder = existing;
            item = tree.findItem ? tree.findItem(*existing) : std::nullopt;
            continue;
        }
        auto made = std::make_shared<CQN_VeskFileEntryFolder>();
        (void)made->SetPath(*step, EntryPathFlags::All);
        if (!folder->AddChild(made))
            return nullptr;
        folder = made.get();
        // Without a tree item for the parent there is nowhere to insert, but the entries are still
        // made and the walk goes on.
        if (item && tree.insertFolderItem)
            item = tree.insertFolderItem(*made, *item);
        else
            item.reset(); // below a folder the tree does not show yet
    }
    return folder;
}

// The result without a value differs from an empty FolderButtons: the latter is a decision, the
// former says that none is made here for that kind of folder.
std::optional<FolderButtons> FolderButtonsFor(const CQN_VeskFileEntry* selected, LibraryTreePane pane)
{
    if (selected == nullptr || !selected->IsFolder())
        return FolderButtons{};
    if (pane == LibraryTreePane::Patterns) {
        // add folder, delete folder, import images
        switch (selected->folderKind) {
        case FolderKind::Plain:
        case FolderKind::Shortcut:
            return FolderButtons{true, true, true};
        case FolderKind::LibraryRoot:
        case FolderKind::MyPatterns:
            return FolderButtons{true, false, true};
        case FolderKind::SearchResults:
            return FolderButtons{false, true, false};
        default:
            return FolderButtons{};
        }
    }
    const bool projects = pane == LibraryTreePane::Projects;
    switch (selected->folderKind) {
    case FolderKind::Plain:
    case FolderKind::Shortcut:
        return FolderButtons{true, true, true};
    case FolderKind::LibraryRoot:
        return FolderButtons{true, false, true};
    case FolderKind::SearchResults:
        return FolderButtons{false, true, false};
    case FolderKind::AccountLibrary:
        return FolderButtons{projects, false, false};
    // Account folders can be changed only in the projects pane, and import is off for them in
    // either case.
    case FolderKind::AccountSubfolder:
        return FolderButtons{projects, projects, false};
    case FolderKind::BuiltInLibrary:
    case FolderKind::Favourites:
    case FolderKind::RecentDownloads:
        return FolderButtons{};
    case FolderKind::DesignPackageFolder:
        if (!projects)
            return FolderButtons{};
        return std::nullopt;
    default:
        return std::nullopt; // shops, testing folders and the kinds past packages
    }
}

// Climbs from the folder itself to the top, so a plain folder nested anywhere in the built-in
// library is refused too.
bool TakesUserFiles(const CQN_VeskFileEntry& folder)
{
    for (const CQN_VeskFileEntry* step = &folder; step != nullptr; step = step->parent)
        if (step->folderKind == FolderKind::BuiltInLibrary)
            return false;
    return true;
}

// Extensions are compared exactly and without a dot: "vesk2" gives Designs, "vskf4" gives
// Projects, and an unlisted one gives None.
DownloadView DownloadViewFor(const CQN_FilePath& saved)
{
    const std::string extension = saved.GetExtension();
    for (const char* design : {"vesk", "vesk2"})
        if (extension == design)
            return DownloadView::Designs;
    for (const char* project : {"vskf3", "vskf4", "vskf5", "vskf6"})
        if (extension == project)
            return DownloadView::Projects;
    return DownloadView::None;
}

MoveResult MoveEntriesToFolder(const std::vector<EntryPtr>& selection, CQN_VeskFileEntry& folder,
                               const std::function<bool(const EntryPtr&, bool rebuild)>& addFavourite)
{
    if (!folder.IsFolder())
        return MoveResult::NotHere;
    if (folder.folderKind == FolderKind::Favourites) {
        if (selection.empty() || !addFavourite)
            return MoveResult::NotHere;
        // Favourites leave the files where they are. Only the last entry asks for a rebuild: three
        // entries pass false, false, true.
        for (std::size_t i = 0; i < selection.size(); ++i)
            (void)addFavourite(selection[i], i + 1 == selection.size());
        return MoveResult::Moved;
    }
    if (folder.folderKind != FolderKind::Plain && folder.folderKind != FolderKind::LibraryRoot &&
        folder.folderKind != FolderKind::AccountLibrary)
        return MoveResult::NotHere;
    // the shipped library is the program's own content: nothing moves into it
    if (!TakesUserFiles(folder))
        return MoveResult::NotHere;

    // One failure does not stop the rest, so after SomeNotMoved some entries may already lie in
    // the new folder.
    int failures = 0;
    for (const EntryPtr& entry : selection) {
        const bool inPackageFolder =
            entry->parent != nullptr && entry->parent->folderKind == FolderKind::DesignPackageFolder;
        // ... and nothing moves out of it
        const bool shipped = entry->parent != nullptr && !TakesUserFiles(*entry->parent);
        const bool movable =
            !shipped && (entry->kind == EntryKind::SvgDesign || entry->kind == EntryKind::Project ||
                         (entry->kind == EntryKind::DesignPackage && !inPackageFolder));
        CQN_FilePath moved = entry->path;
        // movable is tested first, so the file of a refused entry is not touched. The move works
        // on a copy of the path, and the entry keeps its old one until SetPath below.
        if (!movable || !moved.MoveTo(folder.path, false)) {
            ++failures;
            continue;
        }
        const EntryPtr keep = entry; // the old folder may hold the last reference
        if (entry->parent != nullptr && entry->parent != &folder)
            (void)entry->parent->RemoveChild(entry.get());
        (void)keep->SetPath(moved, EntryPathFlags::All);
        (void)folder.AddChild(keep);
    }
    return failures == 0 ? MoveResult::Moved : MoveResult::SomeNotMoved;
}

namespace {

/// True when the path is the folder or lies below it.
bool IsAtOrBelow(CQN_FilePath path, const CQN_FilePath& folder)
{
    // Whole folders are compared at each step, not the beginnings of texts, so /lib/ab does not
    // count as below /lib/a.
    for (CQN_FilePath up; !path.IsEmpty(); path = up) {
        if (PathsEqual(path, folder))
            return true;
        if (!path.GetParentFolder(up) || PathsEqual(up, path))
            return false;
    }
    return false;
}

} // namespace

FolderMoveResult MoveFolder(const CQN_VeskFileEntry& dragged, const CQN_VeskFileEntry& target)
{
    if (!dragged.IsFolder() || dragged.folderKind != FolderKind::Plain || !target.IsFolder())
        return FolderMoveResult::Refused;
    if (target.folderKind != FolderKind::Plain && target.folderKind != FolderKind::LibraryRoot &&
        target.folderKind != FolderKind::AccountLibrary)
        return FolderMoveResult::Refused;
    // A folder cannot go into itself: /lib/a dropped on /lib/a or /lib/a/b is refused.
    if (dragged.path.IsEmpty() || target.path.IsEmpty() || IsAtOrBelow(target.path, dragged.path))
        return FolderMoveResult::Refused;
    CQN_FilePath parent;
    // Dropping /lib/a on /lib changes nothing, which is reported apart from a refusal.
    if (dragged.path.GetParentFolder(parent) && PathsEqual(parent, target.path))
        return FolderMoveResult::AlreadyThere;
    if (!target.path.IsFolder()) // a move onto a missing folder would rename onto its path
        return FolderMoveResult::Refused;
    CQN_FilePath moved = dragged.path;
    return moved.MoveTo(target.path, false) ? FolderMoveResult::Moved : FolderMoveResult::Refused;
}

CQN_FilePath PictureChooserFolder(const CQN_FilePath& patternFolder)
{
    const CQN_FilePath last = LastUsedFolder(RememberedFolder::Pictures);
    // Until a picture folder has been remembered, the chooser starts in the pattern folder.
    return last.IsEmpty() ? patternFolder : last;
}

void KeepPictureFolder(const CQN_FilePath& chosen)
{
    CQN_FilePath folder;
    // What is kept is the folder around the chosen path. An empty choice leaves the remembered one
    // alone.
    if (!chosen.IsEmpty() && chosen.GetParentFolder(folder))
        KeepUsedFolder(RememberedFolder::Pictures, folder);
}
