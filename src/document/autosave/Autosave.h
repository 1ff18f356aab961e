#pragma once
/// The autosave copy of a document and the recovery of copies that a killed
/// process left. The copy lies in the document's autosave folder
/// ("_veskauto_<pid>" in its undo folder): a manifest ("autosave.manifest") naming
/// the document's file (with that file's stamp), title and pages in order, the
/// document's own data,
/// one file per page, and copies of the pictures and patterns the pages use,
/// so that a recovered project keeps them after the process's assets are
/// gone.
///
/// Ownership: the document owns its autosave; the record search and the
/// recovery work on folders alone.

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CQN_VeskDocument;

inline constexpr const char* kAutosaveManifestName = "autosave.manifest";

class CQN_VeskAutosave
{
public:
    explicit CQN_VeskAutosave(CQN_VeskDocument* owner) : document(owner) {}

    /// Writes the manifest and the pages that changed since the last copy;
    /// with `all` every page. False when no page codec is registered or a
    /// file cannot be written (the previous copy then stays usable).
    bool WriteSnapshot(bool all = false);
    /// Deletes the copy.
    void Remove();

    /// Appends every autosave record left by processes that no longer run,
    /// removing their folders left empty. True when at least one was found.
    /// Folders of running instances stay, and so do those of runs over other
    /// data folders (another home of the same account), which only such a
    /// run recovers.
    static bool RemoveStaleFolders(std::vector<CQN_FilePath>& records);
    /// Reads the record into a new document and writes it as a project file
    /// into the folder (the Recovery folder by default), under a name from the
    /// local time made unique; then removes the record's folder and its
    /// parent. The written file goes to `written`, the file the recorded
    /// document was saved as (empty for one never saved) to `original`, and
    /// that file's stamp as it was when the record was written to
    /// `originalStamp`: when the file's stamp differs from it now, the file
    /// was saved after the record and holds newer work than it. On failure
    /// the record stays, and `unreadable` tells whether the record itself
    /// could not be read (rather than the project not written).
    static bool RestoreRecordAsProject(const CQN_FilePath& record, const CQN_FilePath& into = {},
                                       CQN_FilePath* written = nullptr, CQN_FilePath* original = nullptr,
                                       std::string* originalStamp = nullptr, bool* unreadable = nullptr);
    /// What tells one save of the file from another (every save replaces the
    /// file); empty when there is no such file.
    static std::string SavedFileStamp(const CQN_FilePath& file);
    /// Reads a record into a document (pages, data, pictures put back where
    /// the pages expect them). False when the record is damaged.
    static bool ReadRecord(const CQN_FilePath& record, CQN_VeskDocument& into);

    CQN_VeskDocument* document = nullptr;

private:
    std::map<std::int32_t, std::string> written_; ///< page id -> bytes of the last copy
};
