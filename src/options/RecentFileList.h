#pragma once
/// The projects that were opened or saved last, offered under File > Recent
/// Projects and on the welcome screen, and kept between runs in
/// "RecentProjects.dat" (the "Recent" folder of the per-user data folder).
///
/// Two lists exist at run time: the options record's, read from and written
/// to the file, which holds the newest entry last; and the recent menu's,
/// which the user sees and which holds the newest entry first. `Assign`
/// copies one into the other and so reverses the order. Paths compare
/// exactly: two files whose names differ only in case are two entries.
///
/// The file is the program's XML with its pseudo root:
///
///     <recent_projects>
///     <recent path="/home/ann/Documents/Holmvik/My Projects/cake.vskf" t="l" />
///     </recent_projects>
///
/// newest entry first, at most `limit` entries. The kinds are "l" (local),
/// "uidoc" (in memory), "db", "gd" and "sd" (cloud drives: "cp" names the
/// source, "id", "mt" and "rv" the cloud record). Cloud entries are read and
/// written; no cloud drive is contacted.

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <vector>

class CQN_RecentFileList
{
public:
    static constexpr std::int32_t kDefaultLimit = 10;

    /// Puts the entry at the front. An equal entry among the first `limit`
    /// is taken out first: for a local path the same path, for a cloud or
    /// in-memory entry one of the same kind with the same source path.
    bool Add(const CQN_FilePath& entry);
    /// Deletes every entry; the limit becomes 10.
    void Clear();
    /// The other list reversed, with its limit.
    void Assign(const CQN_RecentFileList& other);
    /// Deletes every entry whose path is empty or names nothing that exists.
    void RemoveMissing();
    /// False for an index outside the list.
    bool RemoveAt(std::size_t index);

    [[nodiscard]] const std::vector<CQN_FilePath>& Entries() const { return entries_; }
    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    /// The entries that the menu shows and the file keeps: min(limit, count).
    [[nodiscard]] std::size_t VisibleCount() const;

    /// How many entries are shown, searched for duplicates and written.
    /// The sequence itself is not trimmed to it.
    std::int32_t limit = kDefaultLimit;

    /// Takes what another process saved into this list (newest last): the
    /// entries this list put in front since it last read or wrote its file
    /// stay newest, then come the saved entries, less those that this list
    /// dropped since. A list that never read or wrote its file is kept as it
    /// is. Afterwards the merged list counts as the file's.
    void MergeWithSaved(const CQN_RecentFileList& saved);
    /// Records the entries as those of its file, after a read or a write.
    void MarkSaved();

private:
    std::vector<CQN_FilePath> entries_;
    /// The entries as the file held them when this list last read or wrote it.
    std::vector<CQN_FilePath> saved_;
    bool hasSaved_ = false;
};

/// Reads the file into the list, adding each entry at the front, so a file
/// that lists the newest entry first gives the newest entry last. False (the
/// list unchanged) for a missing or unreadable file.
[[nodiscard]] bool ReadRecentProjects(CQN_RecentFileList& list, const CQN_FilePath& file);
/// Writes the last min(limit, count) entries, the last one first, replacing
/// the file in one step. False when the file cannot be written. A list that
/// read or wrote the file before is first merged, under the settings store's
/// lock, with what another instance saved there since (`MergeWithSaved`),
/// and then holds the merged entries.
[[nodiscard]] bool WriteRecentProjects(CQN_RecentFileList& list, const CQN_FilePath& file);

/// The popup menu that shows a recent list: the interface layer implements
/// it over its menus.
class CQN_RecentMenuPopup
{
public:
    virtual ~CQN_RecentMenuPopup() = default;
    virtual void RemoveAllItems() = 0;
    virtual void AppendItem(std::uint32_t commandId, const CQN_WideString& text) = 0;
    virtual void RemoveItemAt(std::size_t position) = 0;
    [[nodiscard]] virtual std::size_t ItemCount() const = 0;
};

/// The main window's recent projects menu: its own list, newest entry first,
/// shown in a popup with the command ids 5000 and up.
class CQN_RecentFileMenu
{
public:
    static constexpr std::uint32_t kBaseCommand = 5000;

    /// Shows the list in the popup (borrowed; it outlives the menu). The
    /// interface layer hangs the popup under File > Recent Projects.
    bool Attach(CQN_RecentMenuPopup& popup);
    /// Refills the popup with the first min(limit, count) entries' paths.
    bool Rebuild();
    /// The entry of a command id, or null outside the menu's range.
    [[nodiscard]] const CQN_FilePath* EntryForCommand(std::uint32_t commandId) const;
    /// Removes the entry of a command id (a project that could not be
    /// opened), rebuilds the popup, and writes the list to the file (newest
    /// entry first) through the options record's list (newest last), which
    /// takes the menu's entries and merges what another instance saved.
    /// True when an entry was removed.
    bool RemoveForCommand(std::uint32_t commandId, CQN_RecentFileList& record, const CQN_FilePath& file);

    std::uint32_t baseCommand = kBaseCommand;
    CQN_RecentFileList list;

private:
    CQN_RecentMenuPopup* popup_ = nullptr;
};
