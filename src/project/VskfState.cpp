#include "project/VskfState.h"

#include "model/object/Object.h"

#include <algorithm>

bool CQN_VeskVskfState::AddMissingFont(const CQN_WideString& name)
{
    if (name.IsEmpty())
        return false;
    return missingFonts.emplace(name.Str(), std::nullopt).second;
}

namespace {
bool AddUser(std::map<std::u16string, std::unique_ptr<MissingFileEntry>>& map, const CQN_WideString& name,
             void* user)
{
    auto& entry = map[name.Str()];
    if (!entry)
        entry = std::make_unique<MissingFileEntry>();
    entry->users.push_back(user);
    return true;
}
} // namespace

bool CQN_VeskVskfState::AddMissingImage(const CQN_WideString& fileName, const CQN_FilePath& path,
                                        void* imageObject)
{
    const bool added = AddUser(missingImages, fileName, imageObject);
    MissingFileEntry& entry = *missingImages[fileName.Str()];
    if (entry.named.IsEmpty())
        entry.named = path;
    return added;
}

std::vector<CQN_VeskImageRelink> CQN_VeskVskfState::ImageRelinks() const
{
    std::vector<CQN_VeskImageRelink> relinks;
    for (const auto& [name, entry] : missingImages) {
        if (!entry || entry->replacement.IsEmpty())
            continue;
        CQN_VeskImageRelink& relink = relinks.emplace_back();
        relink.replacement = entry->replacement;
        for (void* user : entry->users)
            relink.users.push_back(static_cast<CQN_VeskObjectImage*>(user));
    }
    return relinks;
}

bool CQN_VeskVskfState::AddMissingDataSource(const CQN_WideString& storedPath,
                                             CQN_VeskTemplateDataSource* source)
{
    return AddUser(missingDataSources, storedPath, source);
}

void CQN_VeskVskfState::AddPendingSelection(std::int32_t objectId)
{
    pendingSelection.push_back({objectId, nullptr});
    unresolvedSelection.push_back(objectId);
}

void CQN_VeskVskfState::ResolvePendingSelection(CQN_VeskObject* object)
{
    if (!object || unresolvedSelection.empty())
        return;
    const std::int32_t objectId = object->GetId();
    auto waiting = std::find(unresolvedSelection.begin(), unresolvedSelection.end(), objectId);
    if (waiting == unresolvedSelection.end())
        return;
    for (auto& entry : pendingSelection)
        if (entry.id == objectId) {
            entry.object = object;
            break;
        }
    unresolvedSelection.erase(waiting);
}

void CQN_VeskVskfState::Reset()
{
    *this = CQN_VeskVskfState();
}
