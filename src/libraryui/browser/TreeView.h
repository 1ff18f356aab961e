#pragma once
/// The folder tree pane of the design and project views: the library's
/// folders in a tree under four buttons (add folder, delete folder, add
/// files, refresh). Selecting a folder shows it in the view's thumbnails;
/// designs dropped on a folder move there or become favourites. The pane
/// borrows the entries it shows (their parents and managers own them) and
/// asks its view through `CQN_VeskMyLibraryTreeHost`.

#include "libraryui/browser/BrowserFolders.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/DragPicture.h"
#include "ui/files/FileFilters.h"

#include <optional>
#include <vector>

/// What a tree pane asks of its view.
class CQN_VeskMyLibraryTreeHost
{
public:
    virtual ~CQN_VeskMyLibraryTreeHost() = default;
    /// Shows the folder's entries (none for null).
    virtual void ShowFolder(CQN_VeskFileEntry* folder) = 0;
    /// Forgets the shown folder when it is this one, before it goes.
    virtual void ForgetFolder(const CQN_VeskFileEntry& folder) = 0;
    /// Reads the library again and rebuilds the tree.
    virtual bool Reload() = 0;
    /// Brings the tree up to date with the library's folders; the base
    /// rebuilds it.
    virtual bool Refresh() { return Reload(); }
    /// The sub-folders in the folder's directory now, in the library's
    /// order (a link by its own path); none when the view cannot tell.
    [[nodiscard]] virtual std::optional<std::vector<CQN_FilePath>>
    ListSubfolders(const CQN_VeskFileEntry& /*folder*/)
    {
        return std::nullopt;
    }
    /// A new entry of one listed sub-folder of the parent, with its files
    /// and sub-folders; null when it is no folder.
    [[nodiscard]] virtual EntryPtr LoadSubfolder(const CQN_FilePath& /*listed*/,
                                                 const CQN_VeskFileEntry& /*parent*/)
    {
        return nullptr;
    }
    /// The folder's files listed again; unchanged files keep their entries.
    virtual bool ReadFolderFiles(CQN_VeskFileEntry& /*folder*/) { return false; }
    /// Copies a chosen file into the folder and indexes it.
    virtual bool CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder) = 0;
    /// The folder that files the user adds to the chosen one go into: the
    /// folder itself unless it takes no user files; null when there is none.
    [[nodiscard]] virtual CQN_VeskFileEntry* FolderForUserFiles(CQN_VeskFileEntry& chosen) { return &chosen; }
    /// Brings chosen files into the folder as the library takes them in
    /// (each copied or written there and indexed); answers the files that
    /// could not be taken. The base copies them one by one.
    [[nodiscard]] virtual std::vector<CQN_FilePath> ImportFiles(const std::vector<CQN_FilePath>& paths,
                                                                CQN_VeskFileEntry& folder)
    {
        std::vector<CQN_FilePath> failed;
        for (const CQN_FilePath& path : paths)
            if (!path.IsEmpty() && !CopyFileIntoFolder(path, folder))
                failed.push_back(path);
        return failed;
    }
    virtual bool AddToFavorites(const EntryPtr& entry, bool rebuild) = 0;
    /// The entries the thumbnails have selected (what a drop carries).
    [[nodiscard]] virtual std::vector<EntryPtr> GetSelection() = 0;
    /// The folder shown when the selected one is gone; null for none.
    [[nodiscard]] virtual CQN_VeskFileEntry* GetDefaultFolder() { return nullptr; }
    /// The mat's tools end what they were doing before a file dialog opens.
    virtual void ResetTools() {}
    /// The folder's sub-folders read again from its directory, all the way
    /// down; false when it cannot be read.
    virtual bool LoadSubfolders(CQN_VeskFileEntry& /*folder*/) { return false; }
};

class CQN_VeskMyLibraryTreeView : public CQN_Dialog
{
public:
    enum Item : int {
        Tree = 1209,
        AddFolderButton = 1220,
        DeleteFolderButton = 1096,
        AddFilesButton = 1097,
        RefreshButton = 1098
    };
    static constexpr int kDesignTemplate = 453;
    static constexpr int kProjectTemplate = 472;
    using TreeItem = CQN_ControlTree::Item;

    CQN_VeskMyLibraryTreeView(CQN_VeskMyLibraryTreeHost& host, LibraryTreePane pane);
    ~CQN_VeskMyLibraryTreeView() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Shows the entry under the parent item (the tree's top for null), at
    /// the index among its children (appended for -1).
    TreeItem InsertFolderItem(CQN_VeskFileEntry& entry, TreeItem parent, int index = -1);
    /// Items for the folder's sub-folders under its item, all the way down
    /// (not below a shipped library folder).
    void InsertFolderItems(CQN_VeskFileEntry& folder, TreeItem item);
    /// The texts of the folder's item and of every item below it show their
    /// names and numbers of files anew.
    void RefreshItemTexts(const CQN_VeskFileEntry& root);
    /// Brings the folders of the tree up to date with their directories:
    /// a folder gone from disk leaves the tree and its parent, a new one is
    /// read and shown in its place, and the files of each folder are listed
    /// again. Folders that stay keep their entries and items, so the tree
    /// keeps what is open and what is selected.
    void UpdateFolderItems();
    [[nodiscard]] TreeItem FindItemByEntry(const CQN_VeskFileEntry& entry) const;
    [[nodiscard]] TreeItem FindItemByPath(const CQN_FilePath& path) const;
    [[nodiscard]] CQN_VeskFileEntry* GetSelectedFolder() const;
    [[nodiscard]] CQN_ControlTree& GetTreeControl();
    /// Deletes every item.
    void ClearTree();
    /// The items LoadFolderEntries extends.
    [[nodiscard]] LibraryTreeItems TreeItems();

    /// Selects the item and shows its folder, as a click does.
    void SelectFolderItem(TreeItem item);
    /// Shows the folder in the view and sets the three folder buttons.
    void OnFolderSelected(CQN_VeskFileEntry* folder);
    /// The folder commands; null takes the selected folder, and with none
    /// selected "Please select a folder" appears.
    void AddFolder(CQN_VeskFileEntry* folder);
    void RenameFolder(CQN_VeskFileEntry* folder);
    void DeleteFolder(CQN_VeskFileEntry* folder);
    void AddFile(CQN_VeskFileEntry* folder);
    /// The folder menu ("SVG Tree") of the folder at the screen point.
    void ShowFolderMenu(CQN_VeskFileEntry* folder, int x, int y);
    /// A command of the folder menu for the folder.
    void OnFolderMenu(int command, CQN_VeskFileEntry* folder);
    /// Reads the library again and selects the same folder where it stays.
    void RefreshTree();
    /// Designs of the view's selection dropped on the folder.
    void DropOnFolder(CQN_VeskFileEntry& folder);
    /// Thumbnails dragged over the screen point: the folder item under it
    /// is highlighted (none when there is none).
    bool HighlightDropTarget(int screenX, int screenY);
    /// Thumbnails let go at the screen point: dropped on the folder of the
    /// item under it (DropOnFolder); false when there is no item there.
    bool DropOnItem(int screenX, int screenY);
    void ClearDropHighlight();
    /// A folder item opens or closes: a plain folder, a library root or an
    /// account folder (and in the design tree a shop folder) reads its
    /// sub-folders again and shows them; the view first forgets the folder
    /// it shows.
    void OnFolderExpanding(CQN_VeskFileEntry* folder);

    /// A folder dragged inside the tree: the drag starts on an item, the
    /// item under the pointer shows where it would go, and at the release
    /// the folder moves onto the item's folder ("The folder cannot be moved
    /// to this location." where it may not) and that item is selected.
    void BeginDrag(TreeItem item);
    void DragMove(TreeItem item);
    void EndDrag(TreeItem item);

    /// The picture that follows the pointer while a folder is dragged.
    [[nodiscard]] const CQN_DragPicture& GetDragPicture() const { return dragPicture_; }

    /// The chosen files' filters of this pane.
    [[nodiscard]] CQN_FileFilterList AddFileFilters() const;

private:
    class FolderTree;
    CQN_VeskFileEntry* FolderOrSelection(CQN_VeskFileEntry* folder);
    /// A folder just made joins its parent and the tree, which is sorted again.
    void ShowAddedFolder(CQN_VeskFileEntry& parent, const EntryPtr& made);
    void CopyChosenFiles(const std::vector<CQN_FilePath>& paths, CQN_VeskFileEntry& folder);
    /// Reads the folder's sub-folders again and shows them under its item.
    void ReadFolderItems(CQN_VeskFileEntry& folder, TreeItem item);
    /// The view lets go of the folder it shows when it lies below this one;
    /// the folder's own files stay shown.
    void ForgetFoldersBelow(const CQN_VeskFileEntry& folder);
    void MoveFolderItem(TreeItem draggedItem, TreeItem targetItem);
    void ShowDragPicture(const CQN_VeskFileEntry& folder);
    void UpdateFolderItem(CQN_VeskFileEntry& folder, TreeItem item);

    CQN_VeskMyLibraryTreeHost& host_;
    LibraryTreePane pane_;
    std::unique_ptr<FolderTree> tree_;
    CQN_ControlButton addFolder_, deleteFolder_, addFiles_, refresh_;
    bool clearing_ = false;
    bool expanding_ = false;
    TreeItem dragItem_ = nullptr;
    CQN_DragPicture dragPicture_;
};

void RegisterLibraryTreeTemplates();
