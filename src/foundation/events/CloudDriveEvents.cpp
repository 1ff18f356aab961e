/*
 * Empties the handler lists of cloud-drive services and picks the service for a path; the services
 * are borrowed through the registry entry, so nothing here creates or frees one.
 */
#include "foundation/events/CloudDriveEvents.h"

#include "foundation/files/FilePath.h"

void ClearCloudDriveEvents(CQN_CloudDriveService& service)
{
    for (auto& event : service.events)
        event.DeleteAllHandlers();
}

void ClearAllCloudDriveEvents(CQN_CloudDriveRegistryEntry& entry)
{
    for (CQN_CloudDriveService* service :
         {entry.dropBox, entry.googleDrive, entry.skyDrive, entry.sourceService})
        if (service != nullptr)
            ClearCloudDriveEvents(*service);
}

CQN_CloudDriveService* GetCloudDriveForPath(const CQN_CloudDriveRegistryEntry& entry,
                                            const CQN_FilePath* path)
{
    if (path == nullptr)
        return nullptr;
    // A source reference wins over a file record the path also carries; the result is null when
    // the entry has no such service.
    if (path->GetSource() != nullptr)
        return entry.sourceService;
    if (path->GetDropBoxData() != nullptr)
        return entry.dropBox;
    if (path->GetGoogleDriveData() != nullptr)
        return entry.googleDrive;
    if (path->GetSkyDriveData() != nullptr)
        return entry.skyDrive;
    return nullptr;
}
