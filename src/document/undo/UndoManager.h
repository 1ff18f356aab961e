#pragma once
/// The undo and redo stack of a document. Each user step is one action; the
/// manager keeps at most its limit of them (500 for every open document),
/// undoes and redoes them in order, and writes the document's autosave copy
/// on the first push and then after every 16 pushes.
///
/// Ownership: the document owns its manager; the manager owns its actions
/// and its undo folder (a folder under "ru" in the program's state folder,
/// made when the document joins the open-document list).

#include "document/DocumentTypes.h"

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQN_VeskDocument;
class CQN_UndoAction_Vesk;

/// Prefixes of the files in an undo folder.
inline constexpr const char* kUndoFilePrefix = "undo_";
inline constexpr const char* kRedoFilePrefix = "redo_";
inline constexpr const char* kCheckpointFilePrefix = "chk_";
inline constexpr const char* kAutosaveFolderPrefix = "_veskauto_";
/// The folder of every undo folder, inside the program's state folder.
inline constexpr const char* kUndoRootName = "ru";
/// The program's folder in the user's state folder.
inline constexpr const char* kStateFolderName = "Holmvik";

/// The limit of an open document's undo stack.
inline constexpr int kUndoLimit = 500;
/// Pushes between two autosave copies.
inline constexpr int kAutosaveEveryPushes = 16;

/// The folder that holds every document's undo folder, and so every
/// autosave copy: it survives a reboot, so that a copy is still there to be
/// recovered after a power cut. Empty when it cannot be made private.
[[nodiscard]] CQN_FilePath UndoRootFolder();
/// Where earlier versions kept the undo folders, in the private temporary
/// folder; the copies left there are still recovered.
[[nodiscard]] CQN_FilePath LegacyUndoRootFolder();
/// What the names of this run's undo folders begin with: the process id,
/// which tells a running instance's folders from a dead one's, then a mark
/// of this run, so that a later run with the same id (the id comes round
/// again; in a container every run has the same one) never takes the name
/// of a folder a dead run left.
[[nodiscard]] std::string ThisRunUndoFolderPrefix();
/// Deletes every undo folder of this run under the undo root; those that
/// dead runs left, of whatever process id, stay for recovery.
void DeleteAllUndoFolders();

class CQN_UndoManager
{
public:
    /// With no document and -1 the manager serves only the autosave search.
    CQN_UndoManager(CQN_VeskDocument* owner, int limit);
    virtual ~CQN_UndoManager();
    CQN_UndoManager(const CQN_UndoManager&) = delete;
    CQN_UndoManager& operator=(const CQN_UndoManager&) = delete;

    /// Ignores null. Drops the actions at and above the index, appends, drops
    /// the oldest past the limit, clears redo and puts the index at the end.
    virtual void Push(std::unique_ptr<CQN_UndoAction_Vesk> action);
    /// Steps back one action; false at the bottom or when restoring failed.
    bool Undo();
    /// Re-applies the action at the index; false at the top.
    bool Redo();
    [[nodiscard]] bool CanUndo() const { return index > 0; }
    [[nodiscard]] bool CanRedo() const { return redo_available && index < actions.size(); }
    /// Deletes all actions and the folder's temporary files; checkpoint
    /// numbering restarts at 1.
    void Clear();
    void SetLimit(int count);
    [[nodiscard]] int GetLimit() const { return limit; }
    [[nodiscard]] std::size_t GetIndex() const { return index; }
    [[nodiscard]] std::size_t Count() const { return actions.size(); }
    [[nodiscard]] CQN_UndoAction_Vesk* GetAction(std::size_t i) const
    {
        return i < actions.size() ? actions[i].get() : nullptr;
    }
    /// A number that moves with every push, undo and redo and returns to a
    /// value when the stack does; the document compares it with the saved one.
    [[nodiscard]] std::int64_t GetPosition() const;
    /// The position that the action at i leaves behind; it names that action
    /// for as long as the action is on the stack.
    [[nodiscard]] std::int64_t GetPositionAfter(std::size_t i) const
    {
        return i < positions_.size() ? positions_[i] : 0;
    }
    /// Forgets the actions from i on without replaying them: for steps whose
    /// change was taken back by other means, so that the document stands as
    /// it did below them. The index moves down to i when it was above.
    void Discard(std::size_t i);

    /// The undo folder; made on demand.
    [[nodiscard]] const CQN_FilePath& GetFolder() const { return folder; }
    void SetFolder(const CQN_FilePath& path);
    /// Counts the undo and redo files in the folder.
    [[nodiscard]] int ScanFolder() const;
    /// The flag of DeleteTempFiles that removes the folder as well.
    static constexpr unsigned kRemoveFolder = 1;
    /// Deletes the folder's undo, redo, autosave and checkpoint files.
    void DeleteTempFiles(unsigned flags);
    /// The next checkpoint number (from 1).
    int NextCheckpointNumber() { return next_checkpoint++; }
    /// The next file number of an action's snapshot files.
    std::uint64_t NextFileNumber() { return next_file++; }

    CQN_VeskDocument* document = nullptr;
    std::vector<std::unique_ptr<CQN_UndoAction_Vesk>> actions;
    std::size_t index = 0;
    bool redo_available = false;
    UndoMode mode = UndoMode::Idle;
    int limit = 50;
    CQN_FilePath folder;

protected:
    std::int64_t position_ = 0;
    std::int64_t base_position_ = 0;      ///< the position below the oldest action
    std::vector<std::int64_t> positions_; ///< the position after each action
    std::int64_t next_position_ = 1;
    int next_checkpoint = 1;
    std::uint64_t next_file = 1;
};

/// The design document's manager: the stack plus autosave after pushes.
class CQN_UndoManager_Vesk : public CQN_UndoManager
{
public:
    using CQN_UndoManager::CQN_UndoManager;
    /// The stack's push, then the autosave copy of the document's pages on
    /// the first action and after 16 pushes of this document that add no
    /// glyphs; the count restarts after each copy.
    void Push(std::unique_ptr<CQN_UndoAction_Vesk> action) override;
    [[nodiscard]] int PushesSinceAutosave() const { return pushes_since_autosave; }
    /// How many autosave copies the pushes have asked for.
    [[nodiscard]] int AutosaveCount() const { return autosave_count; }

private:
    int pushes_since_autosave = 0;
    int autosave_count = 0;
};
