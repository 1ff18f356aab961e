/*
 * Keeps a document's undo steps in one list split by an index: actions below it can be undone,
 * those from it on redone. A parallel list holds the position number that each action leaves
 * behind, so both lists must be cut and extended together. Snapshot files live in folders under a
 * root that only this user can enter, and a prefix settled once per process tells this run's
 * folders from those of dead runs. The design document's variant lets the plain push finish first
 * and then decides from the resulting stack whether an autosave copy is due.
 */
#include "document/undo/UndoManager.h"

#include "document/Document.h"
#include "document/TreeUtil.h"
#include "document/autosave/Autosave.h"
#include "document/undo/UndoAction.h"

#include "platform/system/Processes.h"
#include "platform/system/WellKnownFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A string shorter than the prefix is no error: substr stops at its end, and the shorter piece
// then compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

namespace {

/// Makes the folder owner-only unless it exists; true when it is a folder of
/// this user's that no one else can enter (a link is never followed).
bool MakePrivateFolder(const std::string& folder)
{
    // An existing entry passes this step only to be judged below, because mkdir leaves its kind,
    // owner and mode as they were.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    // The mask picks the group and other bits: 0700 gives 0 and passes, while 0750 gives 050 and
    // is refused.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

CQN_FilePath UndoRootFolder()
{
    // Inside a folder only this user can enter: a shared one would let other
    // users' programs see and replace the snapshots that undo and recovery
    // read back. Without it there is no undo folder at all (undo keeps no
    // snapshots and recovery no records) rather than one in a shared place.
    const std::string state = vd::platform::StateHome();
    // mkdir makes a single level, so it fails when a parent is missing; the fallback makes the
    // whole chain. Its error is not read, since a folder that is still missing makes the checks
    // below fail.
    if (::mkdir(state.c_str(), 0700) != 0 && errno != EEXIST) {
        std::error_code error; // ~/.local may be missing as well
        std::filesystem::create_directories(state, error);
    }
    const std::string program = state + "/" + kStateFolderName;
    const std::string root = program + "/" + kUndoRootName;
    // The outer folder comes first, because the inner one cannot be made without it. Both must
    // pass, or the caller gets an empty path.
    if (!MakePrivateFolder(program) || !MakePrivateFolder(root))
        return {};
    return CQN_FilePath(root);
}

CQN_FilePath LegacyUndoRootFolder()
{
    CQN_FilePath root;
    // Without a temporary folder for this run the result is an empty path, not a relative one made
    // of the last component alone.
    const std::string run = GetRunTempFolder();
    if (run.empty())
        return root;
    root.SetPath(run);
    root.AppendComponent(kUndoRootName);
    return root;
}

std::string ThisRunUndoFolderPrefix()
{
    // The prefix is worked out on the first call and then reused, so all folders of one process
    // share it. The lock covers the whole computation, so two threads cannot settle on different
    // marks.
    static std::mutex guard;
    static int owner = 0;
    static std::string prefix;
    const std::lock_guard<std::mutex> lock(guard);
    const int pid = vd::platform::CurrentProcessId();
    if (owner == pid) // a forked child is a run of its own
        return prefix;
    // The start's time in microseconds marks the run; a name a dead run of
    // this id left with the same mark is passed over.
    const std::string id = std::to_string(pid) + "_";
    auto mark = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    CQN_FilePathList entries;
    (void)UndoRootFolder().ListFolder(entries);
    // The candidate ends in an underscore so that whole marks are compared: "812_100_" does not
    // match a folder that begins "812_1005_". If one begins "812_100_", the mark moves on to 101.
    const auto taken = [&](const std::string& candidate) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const CQN_FilePath& f) { return StartsWith(f.GetFileName(), candidate); });
    };
    while (taken(id + std::to_string(mark) + "_"))
        ++mark;
    owner = pid;
    prefix = id + std::to_string(mark) + "_";
    return prefix;
}

void DeleteAllUndoFolders()
{
    const CQN_FilePath root = UndoRootFolder();
    CQN_FilePathList folders;
    if (!root.ListFolder(folders))
        return;
    // Matching the full prefix rather than the process id alone spares the folders of a dead run
    // that had the same id.
    const std::string mine = ThisRunUndoFolderPrefix();
    for (const CQN_FilePath& f : folders)
        if (f.IsFolder() && StartsWith(f.GetFileName(), mine))
            (void)vd::document::RemoveFolderTree(f);
}

// ---------------------------------------------------------------------------
// The stack

CQN_UndoManager::CQN_UndoManager(CQN_VeskDocument* owner, int count) : document(owner), limit(count)
{
}

CQN_UndoManager::~CQN_UndoManager() = default;

void CQN_UndoManager::Push(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    if (!action)
        return;
    // A new step replaces the redo branch. With positions 1, 2, 3 and the index at 1, a push
    // leaves 1, 4; numbers are not reused, so a state saved at 2 is not mistaken for the new one.
    actions.erase(actions.begin() + std::ptrdiff_t(index), actions.end());
    positions_.erase(positions_.begin() + std::ptrdiff_t(index), positions_.end());
    action->FinishItems();
    actions.push_back(std::move(action));
    positions_.push_back(next_position_++);
    // A negative limit means no limit. The dropped action's position becomes the base, the value
    // reported once everything left is undone: with a limit of 2, positions 1, 2, 3 become 2, 3
    // above base 1.
    while (limit >= 0 && actions.size() > std::size_t(limit) && !actions.empty()) {
        base_position_ = positions_.front();
        actions.erase(actions.begin());
        positions_.erase(positions_.begin());
    }
    redo_available = false;
    index = actions.size();
    position_ = index > 0 ? positions_[index - 1] : base_position_;
}

bool CQN_UndoManager::Undo()
{
    if (index == 0)
        return false;
    // The index moves first, so that it names the action being undone and is already right for a
    // redo. It stays moved even when the action reports failure.
    --index;
    mode = UndoMode::Undoing;
    const bool ok = actions[index]->Undo();
    redo_available = true;
    mode = UndoMode::Idle;
    position_ = index > 0 ? positions_[index - 1] : base_position_;
    return ok;
}

bool CQN_UndoManager::Redo()
{
    if (!CanRedo())
        return false;
    mode = UndoMode::Redoing;
    const bool ok = actions[index]->Redo();
    // Here the index moves after the call, since the action to redo is the one at the index.
    ++index;
    mode = UndoMode::Idle;
    position_ = positions_[index - 1];
    return ok;
}

void CQN_UndoManager::Clear()
{
    actions.clear();
    positions_.clear();
    // The document itself does not change when its history goes, so the current position becomes
    // the base and comparisons with the saved position keep their result.
    base_position_ = position_;
    index = 0;
    mode = UndoMode::Idle;
    redo_available = false;
    DeleteTempFiles(0);
    next_checkpoint = 1;
}

void CQN_UndoManager::SetLimit(int count)
{
    limit = count;
    while (limit >= 0 && actions.size() > std::size_t(limit) && !actions.empty()) {
        base_position_ = positions_.front();
        actions.erase(actions.begin());
        positions_.erase(positions_.begin());
        // Removing the front action shifts the others down by one. The index follows to keep its
        // place between the same two actions: 3 of 5 becomes 2 of 4.
        if (index > 0)
            --index;
    }
}

void CQN_UndoManager::Discard(std::size_t i)
{
    if (i >= actions.size())
        return;
    actions.erase(actions.begin() + std::ptrdiff_t(i), actions.end());
    positions_.erase(positions_.begin() + std::ptrdiff_t(i), positions_.end());
    // With five actions and the index at 2, Discard(4) keeps the index and the redo of actions 2
    // and 3; Discard(1) moves it to 1 and leaves nothing to redo.
    index = std::min(index, i);
    redo_available = redo_available && index < actions.size();
    position_ = index > 0 ? positions_[index - 1] : base_position_;
}

std::int64_t CQN_UndoManager::GetPosition() const
{
    return position_;
}

void CQN_UndoManager::SetFolder(const CQN_FilePath& path)
{
    folder = path;
}

int CQN_UndoManager::ScanFolder() const
{
    CQN_FilePathList files;
    // An unset folder and one that cannot be listed both count as holding no files.
    if (folder.IsEmpty() || !folder.ListFolder(files))
        return 0;
    int count = 0;
    for (const CQN_FilePath& f : files) {
        const std::string name = f.GetFileName();
        if (StartsWith(name, kUndoFilePrefix) || StartsWith(name, kRedoFilePrefix))
            ++count;
    }
    return count;
}

void CQN_UndoManager::DeleteTempFiles(unsigned flags)
{
    if (folder.IsEmpty())
        return;
    CQN_FilePathList files;
    if (folder.ListFolder(files))
        for (const CQN_FilePath& f : files) {
            const std::string name = f.GetFileName();
            // The autosave prefix counts only for folders, which need a recursive removal. Entries
            // with other names stay unless the flag below removes the whole folder.
            if (StartsWith(name, kAutosaveFolderPrefix) && f.IsFolder()) {
                (void)vd::document::RemoveFolderTree(f);
            } else if (StartsWith(name, kUndoFilePrefix) || StartsWith(name, kRedoFilePrefix) ||
                       StartsWith(name, kCheckpointFilePrefix)) {
                (void)f.Delete();
            }
        }
    if (flags & kRemoveFolder)
        (void)vd::document::RemoveFolderTree(folder);
}

// ---------------------------------------------------------------------------
// The design document's stack

void CQN_UndoManager_Vesk::Push(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    if (!action)
        return;
    // Asked before the move, because the pointer is empty afterwards.
    const bool addsGlyphs = action->AddsGlyphs();
    CQN_UndoManager::Push(std::move(action));
    if (!document)
        return;
    ++pushes_since_autosave;
    // The size is taken after the push, so a push made with everything undone also counts as
    // first. Otherwise the 16th push since the last copy is due; if it adds glyphs, the count
    // keeps rising and the next push that adds none writes the copy.
    if (actions.size() == 1 || (pushes_since_autosave >= kAutosaveEveryPushes && !addsGlyphs)) {
        pushes_since_autosave = 0;
        ++autosave_count;
        if (CQN_VeskAutosave* autosave = document->GetAutosave())
            (void)autosave->WriteSnapshot(false);
    }
}
