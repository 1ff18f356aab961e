/*
 * Maps a command to its builder; an empty builder is erased instead of stored, so whatever Find
 * points to can be called.
 */
#include "ui/core/DialogLaunchers.h"

#include "ui/core/Dialog.h"

void CQN_DialogLaunchers::Register(int commandId, DialogBuilder builder)
{
    if (builder)
        builders_[commandId] = std::move(builder);
    else
        builders_.erase(commandId);
}

const DialogBuilder* CQN_DialogLaunchers::Find(int commandId) const
{
    const auto it = builders_.find(commandId);
    // A map does not move its entries, so the pointer holds until this one is erased.
    return it == builders_.end() ? nullptr : &it->second;
}

CQN_DialogLaunchers& GetDialogLaunchers()
{
    static CQN_DialogLaunchers launchers;
    return launchers;
}
