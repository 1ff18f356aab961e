/*
 * Keeps recent projects in order without repeats, reconciles them with what another instance
 * saved, and shows them in a popup menu. Additions go through `Add`, which takes out an equal
 * entry and inserts at the front; `Assign` is built on it and so turns the order round. Beside its
 * entries a list holds a snapshot that `MarkSaved` takes, and `MergeWithSaved` compares the two to
 * tell what changed since. The menu turns command ids into positions in its own list, so the popup
 * has to be rebuilt after that list changes.
 */
#include "options/RecentFileList.h"

#include <algorithm>

namespace {

bool IsCloudOrMemory(const CQN_FilePath& path)
{
    return path.GetStorageKind() != StorageKind::Local;
}

// Entries without a source share one fallback text, so two of them with the same kind count as the
// same project.
const std::string& SourcePath(const CQN_FilePath& path)
{
    static const std::string none;
    return path.GetSource() != nullptr ? path.GetSource()->GetPathUtf8() : none;
}

/// Whether an entry stands for the same project as the one being added.
bool SameProject(const CQN_FilePath& listed, const CQN_FilePath& added)
{
    // The added entry's kind picks the rule. A local file and a cloud entry never match, even with
    // equal path texts.
    if (IsCloudOrMemory(added))
        return listed.GetStorageKind() == added.GetStorageKind() && SourcePath(listed) == SourcePath(added);
    return !IsCloudOrMemory(listed) && listed.GetPathUtf8() == added.GetPathUtf8();
}

} // namespace

std::size_t CQN_RecentFileList::VisibleCount() const
{
    // A negative limit counts as 0; cast directly it would become a huge unsigned number and show
    // everything. With 12 entries, limit 10 gives 10 and limit -1 gives 0.
    return std::min(entries_.size(), std::size_t(std::max(limit, 0)));
}

bool CQN_RecentFileList::Add(const CQN_FilePath& entry)
{
    CQN_FilePath copy(entry); // the entry may be one of ours
    const std::size_t searched = VisibleCount();
    for (std::size_t i = 0; i < searched; ++i)
        if (SameProject(entries_[i], copy)) {
            // `searched` was counted before this erase and may now reach past the end, so the loop
            // has to stop here. At most one equal entry is removed.
            entries_.erase(entries_.begin() + std::ptrdiff_t(i));
            break;
        }
    entries_.insert(entries_.begin(), std::move(copy));
    return true;
}

void CQN_RecentFileList::Clear()
{
    // The snapshot stays. `RemoveForCommand` relies on this: after `record.Assign(list)` the
    // record can still tell which entries were dropped since its last read or write.
    entries_.clear();
    limit = kDefaultLimit;
}

void CQN_RecentFileList::Assign(const CQN_RecentFileList& other)
{
    // Going on would clear the very entries that are to be copied, so the list is turned round in
    // place.
    if (&other == this) {
        std::reverse(entries_.begin(), entries_.end());
        return;
    }
    Clear();
    // Set before the first `Add`, whose search for duplicates is bounded by it. Adding A, B, C in
    // turn yields C, B, A.
    limit = other.limit;
    for (const auto& entry : other.entries_)
        Add(entry);
}

void CQN_RecentFileList::RemoveMissing()
{
    std::erase_if(entries_, [](const CQN_FilePath& entry) { return entry.IsEmpty() || !entry.Exists(); });
}

bool CQN_RecentFileList::RemoveAt(std::size_t index)
{
    if (index >= entries_.size())
        return false;
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    return true;
}

void CQN_RecentFileList::MarkSaved()
{
    saved_ = entries_;
    hasSaved_ = true;
}

// Worked example, newest first: the file held A, B, C; this list then opened B and D and holds D,
// B, A, C; another instance saved E, A, B, C. The front part is D, B, because the rest A, C keeps
// the file's order. The result is D, B, E, A, C, stored reversed.
void CQN_RecentFileList::MergeWithSaved(const CQN_RecentFileList& saved)
{
    if (!hasSaved_)
        return;
    const auto contains = [](const std::vector<CQN_FilePath>& list, const CQN_FilePath& entry) {
        return std::any_of(list.begin(), list.end(), [&](const CQN_FilePath& e) { return SameProject(e, entry); });
    };
    // Newest first, as the user sees them.
    const std::vector<CQN_FilePath> ours(entries_.rbegin(), entries_.rend());
    const std::vector<CQN_FilePath> before(saved_.rbegin(), saved_.rend());
    // What this list did since: every entry it added or opened again went to
    // the front, so they are the shortest front part after which the rest
    // keeps the order the file had.
    std::size_t touched = ours.size();
    // Ends with a match at the latest when k is the full size, since both sides are then empty.
    for (std::size_t k = 0; k <= ours.size(); ++k) {
        const std::vector<CQN_FilePath> front(ours.begin(), ours.begin() + std::ptrdiff_t(k));
        std::vector<CQN_FilePath> kept;
        for (const auto& entry : before)
            if (contains(ours, entry) && !contains(front, entry))
                kept.push_back(entry);
        if (std::equal(ours.begin() + std::ptrdiff_t(k), ours.end(), kept.begin(), kept.end(),
                       [](const CQN_FilePath& a, const CQN_FilePath& b) { return SameProject(a, b); })) {
            touched = k;
            break;
        }
    }
    std::vector<CQN_FilePath> merged(ours.begin(), ours.begin() + std::ptrdiff_t(touched));
    // Entries behind the front part survive only if the saved list still has them, so a removal by
    // another instance takes effect here too.
    for (auto it = saved.entries_.rbegin(); it != saved.entries_.rend(); ++it) {
        // Held by the snapshot but gone from this list means removed here; without this test the
        // saved copy would bring it back.
        const bool dropped = contains(before, *it) && !contains(ours, *it);
        if (!dropped && !contains(merged, *it))
            merged.push_back(*it);
    }
    entries_.assign(merged.rbegin(), merged.rend());
}

bool CQN_RecentFileMenu::Attach(CQN_RecentMenuPopup& popup)
{
    baseCommand = kBaseCommand;
    popup_ = &popup;
    return true;
}

bool CQN_RecentFileMenu::Rebuild()
{
    if (popup_ == nullptr)
        return true;
    popup_->RemoveAllItems();
    const std::size_t shown = list.VisibleCount();
    for (std::size_t i = 0; i < shown; ++i)
        popup_->AppendItem(baseCommand + std::uint32_t(i), list.Entries()[i].GetPathText());
    return true;
}

const CQN_FilePath* CQN_RecentFileMenu::EntryForCommand(std::uint32_t commandId) const
{
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller ids.
    // With base 5000, id 5002 is index 2.
    if (popup_ == nullptr || commandId < baseCommand || commandId - baseCommand >= popup_->ItemCount())
        return nullptr;
    const std::size_t index = commandId - baseCommand;
    // The popup may still show more items than the list now holds. The pointer refers into the
    // list and is valid only until the list changes.
    return index < list.Count() ? &list.Entries()[index] : nullptr;
}

bool CQN_RecentFileMenu::RemoveForCommand(std::uint32_t commandId, CQN_RecentFileList& record,
                                          const CQN_FilePath& file)
{
    if (popup_ == nullptr || commandId < baseCommand || commandId - baseCommand >= popup_->ItemCount())
        return false;
    const std::size_t index = commandId - baseCommand;
    if (!list.RemoveAt(index))
        return false;
    popup_->RemoveItemAt(index);
    // The menu's list is newest first; the file is written from the record,
    // which holds the newest entry last.
    record.Assign(list);
    // Only a successful write brings the merged record back, reversed to newest first; otherwise
    // the menu keeps its list, already without the entry.
    if (!file.IsEmpty() && WriteRecentProjects(record, file))
        list.Assign(record); // with what another instance opened meanwhile
    Rebuild();
    return true;
}
