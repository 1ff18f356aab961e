#pragma once
/// The records through which the file dialogs and the main window reach the
/// cloud-drive services, and the functions that clear their events and find
/// the service responsible for a path. No cloud-drive service is part of this
/// build: the records stay empty until one is registered.

#include "foundation/events/Event.h"

#include <array>

class CQN_FilePath;

/// A cloud-drive service's notices to its users (listing done, transfer
/// progress and the like), seven events in member order.
class CQN_CloudDriveService
{
public:
    virtual ~CQN_CloudDriveService() = default;

    std::array<TQN_Event<void*>, 7> events;
};

/// One registry entry: the services a window uses. Borrowed, each may be null.
struct CQN_CloudDriveRegistryEntry
{
    bool inUse = false;
    CQN_CloudDriveService* sourceService = nullptr; ///< paths that carry a source reference
    CQN_CloudDriveService* dropBox = nullptr;
    CQN_CloudDriveService* googleDrive = nullptr;
    CQN_CloudDriveService* skyDrive = nullptr;
};

/// Deletes every handler of the service's events, in member order.
void ClearCloudDriveEvents(CQN_CloudDriveService& service);
/// Clears the events of each service of the entry: DropBox, Google Drive,
/// SkyDrive, then the source-reference service.
void ClearAllCloudDriveEvents(CQN_CloudDriveRegistryEntry& entry);
/// The service responsible for a path: the source-reference service for a
/// path with a source, else the service whose file record the path carries;
/// null for a plain local path.
[[nodiscard]] CQN_CloudDriveService* GetCloudDriveForPath(const CQN_CloudDriveRegistryEntry& entry,
                                                          const CQN_FilePath* path);
