/*
 * Checks when TQN_Event calls its handlers and how a cloud drive service is found for a path. A
 * lone handler is called even if the event is disabled or already firing; from two handlers on, a
 * disabled event stays silent and a nested Fire returns at once. The last test looks services up
 * by storage kind and clears the events of the registered ones.
 */
#include "foundation/events/CloudDriveEvents.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

namespace {

struct Counter
{
    int calls = 0;
    void OnNotice(int) { ++calls; }
};

} // namespace

TEST(Event, ALoneHandlerIgnoresTheFlags)
{
    TQN_Event<int> event;
    int seen = 0;
    event.AddHandler([&](int value) { seen += value; });
    event.SetEnabled(false);
    event.Fire(3);
    EXPECT_EQ(seen, 3);

    Counter counter;
    // The second handler is what makes the disabled state set above take effect.
    event.AddHandler(&counter, &Counter::OnNotice);
    event.Fire(1);
    EXPECT_EQ(seen, 3); // disabled, with two handlers
    event.SetEnabled(true);
    event.Fire(1);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(counter.calls, 1);

    // Clearing twice shows that an event without handlers can be cleared and fired.
    event.DeleteAllHandlers();
    event.DeleteAllHandlers();
    event.Fire(5);
    EXPECT_EQ(seen, 4);
}

TEST(Event, ReentryOnlyWithALoneHandler)
{
    TQN_Event<int> event;
    int depth = 0;
    event.AddHandler([&](int level) {
        ++depth;
        // Levels 1, 2 and 3 each run the handler once, and this limit ends the recursion.
        if (level < 3)
            event.Fire(level + 1);
    });
    event.Fire(1);
    EXPECT_EQ(depth, 3); // called recursively

    depth = 0;
    int second = 0;
    event.AddHandler([&](int) { ++second; });
    event.Fire(1);
    EXPECT_EQ(depth, 1); // the inner Fire returned at once
    EXPECT_EQ(second, 1);

    TQN_Event<void*> clearing;
    // This clears the list while Fire is walking it. Only the empty list is checked afterwards,
    // not whether the second handler still ran.
    clearing.AddHandler([&](void*) { clearing.DeleteAllHandlers(); });
    clearing.AddHandler([&](void*) { ++second; });
    clearing.Fire(nullptr); // a handler may clear the event under itself
    EXPECT_EQ(clearing.HandlerCount(), 0u);
}

TEST(Event, CloudDriveLookupAndClearing)
{
    CQN_CloudDriveService source, dropBox, google;
    CQN_CloudDriveRegistryEntry entry;
    entry.sourceService = &source;
    entry.dropBox = &dropBox;
    entry.googleDrive = &google;

    CQN_FilePath both("/cloud/a.svg");
    // The second argument records a source path; such a path goes to the source service, although
    // a Dropbox service is registered too.
    both.SetStorageKind(StorageKind::DropBox, "/src/a.svg");
    EXPECT_EQ(GetCloudDriveForPath(entry, &both), &source);
    CQN_FilePath drive("/cloud/b.svg");
    drive.SetStorageKind(StorageKind::GoogleDrive);
    EXPECT_EQ(GetCloudDriveForPath(entry, &drive), &google);
    CQN_FilePath sky("/cloud/c.svg");
    sky.SetStorageKind(StorageKind::SkyDrive);
    EXPECT_EQ(GetCloudDriveForPath(entry, &sky), nullptr); // no such service registered
    const CQN_FilePath local("/home/a.svg");
    EXPECT_EQ(GetCloudDriveForPath(entry, &local), nullptr);
    EXPECT_EQ(GetCloudDriveForPath(entry, nullptr), nullptr);

    for (auto& event : dropBox.events)
        event.AddHandler([](void*) {});
    source.events[6].AddHandler([](void*) {});
    ClearAllCloudDriveEvents(entry);
    for (auto& event : dropBox.events)
        EXPECT_EQ(event.HandlerCount(), 0u);
    EXPECT_EQ(source.events[6].HandlerCount(), 0u);
}
