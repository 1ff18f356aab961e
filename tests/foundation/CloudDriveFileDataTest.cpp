/*
 * Checks how records of cloud file data are copied and cleared, first on their own and then as
 * part of a file path. Text getters return null for a value that was not set, so absence is a
 * state that copying has to carry over.
 */
#include "foundation/cloud/CloudDriveFileData.h"
#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

TEST(CloudDriveFileData, DropBoxAssignCopiesAbsenceToo)
{
    CQN_DropBoxFileData source, target;
    source.SetId(u"id:1");
    source.SetNumber(5);
    target.SetRevision(u"old");
    target.SetSecondText(u"lw");
    // Assign is a full replacement, not a merge: the fields that the source never set become null
    // in the target.
    target.Assign(source);
    EXPECT_EQ(target.GetRevision(), nullptr);
    EXPECT_EQ(target.GetSecondText(), nullptr);
    ASSERT_NE(target.GetId(), nullptr);
    EXPECT_EQ(target.GetId()->Str(), u"id:1");
    EXPECT_EQ(target.GetNumber(), 5);
    target.Clear();
    EXPECT_EQ(target.GetNumber(), 0);
    EXPECT_EQ(target.GetId(), nullptr);
}

TEST(CloudDriveFileData, GoogleDriveKeepsItsOwnNumber)
{
    CQN_GoogleDriveFileData source, target;
    source.SetRevision(7);
    source.SetNumber(3);
    source.SetText(u"t");
    source.SetTextList({CQN_WideString(u"a"), CQN_WideString(u"b")});
    target.SetNumber(9);
    target.Assign(source);
    EXPECT_EQ(target.GetRevision(), 7);
    // The number belongs to the target record. Assign leaves the 9 in place although the source
    // has 3, and Clear below keeps it too.
    EXPECT_EQ(target.GetNumber(), 9);
    ASSERT_NE(target.GetTextList(), nullptr);
    EXPECT_EQ(target.GetTextList()->size(), 2u);
    target.Clear();
    EXPECT_EQ(target.GetRevision(), 0);
    EXPECT_EQ(target.GetNumber(), 9);
    EXPECT_EQ(target.GetText(), nullptr);
}

TEST(CloudDriveFileData, PathsCarryOneCloudRecord)
{
    CQN_FilePath path("/cache/a.vskf");
    path.SetStorageKind(StorageKind::DropBox, "/Apps/a.vskf");
    path.GetDropBoxData()->SetRevision(u"r1");
    CQN_FilePath other("/cache/b.vskf");
    other.SetStorageKind(StorageKind::SkyDrive, "/b.vskf");
    // Before this call the path holds a SkyDrive record; afterwards that one is gone and the
    // DropBox data, with its revision, has been copied.
    other.Assign(path); // a DropBox record replaces any other service's
    EXPECT_EQ(other.GetStorageKind(), StorageKind::DropBox);
    EXPECT_EQ(other.GetSkyDriveData(), nullptr);
    ASSERT_NE(other.GetDropBoxData()->GetRevision(), nullptr);
    EXPECT_EQ(other.GetDropBoxData()->GetRevision()->Str(), u"r1");
    EXPECT_EQ(other.GetFileName(PathFlags::FromSource), "a.vskf");

    CQN_FilePath parent;
    // Goes up one level in both the local path and the path at the service, and keeps the storage
    // kind, so the parent still describes a matching pair.
    path.GetParentFolder(parent);
    EXPECT_EQ(parent.GetPathUtf8(), "/cache");
    EXPECT_EQ(parent.GetStorageKind(), StorageKind::DropBox);
    EXPECT_EQ(parent.GetSource()->GetPathUtf8(), "/Apps");
}
