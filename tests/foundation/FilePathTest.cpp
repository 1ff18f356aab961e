/*
 * Checks CQN_FilePath both as text, for names, parts and relative paths, and on real files,
 * folders and links. Tests that change files use the FilePathFiles fixture, which gives each one a
 * fresh folder under HOME. The remaining tests work on text, on the run's temporary folder or on
 * folders named by the environment. HOME, TMPDIR, XDG_DATA_HOME and XDG_DOCUMENTS_DIR must
 * therefore be set.
 */
#include "foundation/files/FilePath.h"

#include "foundation/cloud/CloudDriveFileData.h"

#include "platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A fresh folder inside the test home, removed afterwards.
class FilePathFiles : public ::testing::Test
{
protected:
    // The folder is named after the running test. It is removed first, because a run that was
    // aborted may have left files that would upset the listings.
    void SetUp() override
    {
        root_ =
            fs::path(std::getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    // Gives the owner full rights on the folder again, so that it can be emptied whatever a test
    // did to it. The error code overloads keep a failed cleanup from throwing out of the fixture.
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    // An empty name gives the folder itself with a trailing slash.
    std::string At(const std::string& name) const { return (root_ / name).string(); }
    static void Put(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Get(const std::string& path)
    {
        // A missing file reads as an empty string, just like an empty one.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
};

} // namespace

TEST(FilePath, NamesAndParts)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* folderSlash;
        const char* name;
        const char* stem;
        const char* extension;
    };
    // The extension starts after the last dot, so "a.tar.gz" has "gz" and the stem "a.tar". A
    // leading dot is a special case: ".hidden" keeps its whole name as stem and still reports
    // "hidden". In "/a.svg" the folder is "/" in both forms, as the slash is not doubled, and "/"
    // alone has no parts at all.
    for (const Case& c :
         {Case{"/x/a.tar.gz", "/x", "/x/", "a.tar.gz", "a.tar", "gz"},
          Case{"/x/name.", "/x", "/x/", "name.", "name", ""},
          Case{"/x/plain", "/x", "/x/", "plain", "plain", ""}, Case{"/a.svg", "/", "/", "a.svg", "a", "svg"},
          Case{"/", "", "", "", "", ""}, Case{"/x/.hidden", "/x", "/x/", ".hidden", ".hidden", "hidden"}}) {
        const CQN_FilePath p(c.path);
        EXPECT_EQ(p.GetFolder(), c.folder) << c.path;
        EXPECT_EQ(p.GetFolder(PathFlags::TrailingSeparator), c.folderSlash) << c.path;
        EXPECT_EQ(p.GetFileName(), c.name) << c.path;
        EXPECT_EQ(p.GetFileName(PathFlags::NoExtension), c.stem) << c.path;
        EXPECT_EQ(p.GetExtension(), c.extension) << c.path;
    }
    CQN_WideString ext;
    EXPECT_FALSE(CQN_FilePath("/x/plain").GetExtensionText(ext));
    EXPECT_TRUE(ext.IsEmpty());

    // The dot before the new extension is optional and is not doubled.
    for (const char* extension : {"png", ".png"}) {
        CQN_FilePath p("/x/a.svg");
        p.SetExtension(extension);
        EXPECT_EQ(p.GetPathUtf8(), "/x/a.png");
    }
    // An empty path stays empty; it must not turn into a file called ".png".
    CQN_FilePath empty;
    empty.SetExtension("png");
    EXPECT_TRUE(empty.IsEmpty());
    // The dot in the folder name is no extension: the new one is appended to "file" and nothing is
    // cut at "/x.d".
    CQN_FilePath dotted("/x.d/file");
    dotted.SetExtension("txt");
    EXPECT_EQ(dotted.GetPathUtf8(), "/x.d/file.txt");
    dotted.SetFileName("other.svg");
    EXPECT_EQ(dotted.GetPathUtf8(), "/x.d/other.svg");

    EXPECT_TRUE(PathsEqual(CQN_FilePath("/Data/"), CQN_FilePath("/Data")));
    EXPECT_FALSE(PathsEqual(CQN_FilePath("/Data"), CQN_FilePath("/data"))); // paths compare with case
    // Only the names count here, without case. By bytes "Banana" would come first, since 'B' is
    // below 'a', and by whole path "/a" would come before "/z".
    EXPECT_TRUE(FileNameLess(CQN_FilePath("/z/apple"), CQN_FilePath("/a/Banana")));
}

TEST(FilePath, RelativePathsResolveWithEitherSeparator)
{
    // The base is a document, so its name is dropped first: from "/p/q" one step up gives "/p",
    // then "img/a.png" follows.
    EXPECT_EQ(ResolveRelativePath("..\\img\\a.png", CQN_FilePath("/p/q/doc.vskf")), "/p/img/a.png");
    EXPECT_EQ(ResolveRelativePath("../img/./a.png", CQN_FilePath("/p/q/doc.vskf")), "/p/img/a.png");
    // Steps up beyond the root are ignored: "/p" has one folder to leave, and the other two ".."
    // change nothing.
    EXPECT_EQ(ResolveRelativePath("../../../x", CQN_FilePath("/p/doc")), "/x");
    EXPECT_EQ(ResolveRelativePath("/abs/a.png", CQN_FilePath("/p/doc")), "/abs/a.png");
    EXPECT_EQ(ResolveRelativePath("", CQN_FilePath("/p/doc")), "");
}

TEST_F(FilePathFiles, MakesRelativePathsFromFoldersAndFiles)
{
    // The folders must exist, because the disk decides how the base is read: "p" is a folder and
    // serves as the base itself, while "doc.vskf" is not there and counts as a file inside "p".
    fs::create_directories(root_ / "p" / "img");
    const CQN_FilePath folder(At("p"));
    EXPECT_EQ(MakeRelativePath(folder, CQN_FilePath(At("p/img/a.png"))), "./img/a.png");
    EXPECT_EQ(MakeRelativePath(CQN_FilePath(At("p/doc.vskf")), CQN_FilePath(At("p/img/a.png"))),
              "./img/a.png");
    EXPECT_EQ(MakeRelativePath(CQN_FilePath(At("p/img")), CQN_FilePath(At("other/a.png"))),
              "../../other/a.png");
    // The round trip holds only if both functions read "p" as a folder; if one of them dropped it
    // as a file name, the result would be one level off.
    EXPECT_EQ(ResolveRelativePath(MakeRelativePath(folder, CQN_FilePath(At("q/b.png"))), folder),
              At("q/b.png"));
    // A target that is not absolute cannot be related to the base and comes back unchanged.
    EXPECT_EQ(MakeRelativePath(folder, CQN_FilePath("relative/a.png")), "relative/a.png");
}

TEST_F(FilePathFiles, WritesReadsAndRefusesToReplace)
{
    const CQN_FilePath file(At("a.bin"));
    EXPECT_FALSE(file.ReadData().has_value());
    // The last argument allows replacing: with false an existing file is refused and keeps its
    // content, for WriteData and CreateEmptyFile alike.
    EXPECT_TRUE(file.WriteData(std::string_view("hello"), false));
    EXPECT_FALSE(file.WriteData(std::string_view("other"), false));
    EXPECT_EQ(Get(At("a.bin")), "hello");
    EXPECT_FALSE(file.CreateEmptyFile(nullptr, false));
    EXPECT_EQ(Get(At("a.bin")), "hello");
    EXPECT_TRUE(file.CreateEmptyFile(nullptr, true));
    EXPECT_EQ(Get(At("a.bin")), "");
    EXPECT_FALSE(file.ReadData().has_value()); // an empty file reads as nothing

    // The length is given because the text holds a zero byte, at which a string_view made from the
    // bare literal would end.
    EXPECT_TRUE(file.WriteData(std::string_view("ab\0c", 4), true));
    const auto bytes = file.ReadData();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 4u);

    // The mode asked for must arrive in full. Under a process mask such as 022, merely creating
    // the file with 0666 would leave 0644.
    const CQN_FileCreationOptions shared{0666};
    const CQN_FilePath open(At("shared.txt"));
    EXPECT_TRUE(open.CreateEmptyFile(&shared, false));
    struct stat st
    {
    };
    ASSERT_EQ(stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);

    EXPECT_FALSE(CQN_FilePath(At("")).CreateEmptyFile(nullptr, true)); // the folder itself
    // A missing parent folder is not created; the write fails.
    EXPECT_FALSE(CQN_FilePath(At("missing/a.txt")).WriteData(std::string_view("x"), true));
}

TEST_F(FilePathFiles, AFailedWriteKeepsTheOldFile)
{
    Put(At("keep.txt"), "old");
    {
        // The limit is smaller than the 11 bytes of new text, so the write breaks off. The block
        // ends before the checks, which then run without it.
        const FileSizeLimit full(2); // as on a full disk
        EXPECT_FALSE(CQN_FilePath(At("keep.txt")).WriteData(std::string_view("new content"), true));
    }
    EXPECT_NE(GetLastFileError(), 0);
    EXPECT_EQ(Get(At("keep.txt")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 1); // nothing left beside it
}

TEST_F(FilePathFiles, ListsMovesCopiesAndDeletes)
{
    fs::create_directories(root_ / "src" / "sub");
    fs::create_directories(root_ / "src" / ".git");
    Put(At("src/a.svg"), "a");
    Put(At("src/sub/inner.txt"), "i");

    // The list starts with an entry to show that ListFolder appends and does not clear. It leaves
    // out ".git" and does not go down into "sub".
    CQN_FilePathList list{CQN_FilePath("/kept")};
    EXPECT_TRUE(CQN_FilePath(At("src")).ListFolder(list));
    // A set, because the order in which a folder lists its entries is not defined.
    std::set<std::string> names;
    for (std::size_t i = 1; i < list.size(); ++i)
        names.insert(list[i].GetFileName());
    EXPECT_EQ(list[0].GetPathUtf8(), "/kept");
    EXPECT_EQ(names, (std::set<std::string>{"a.svg", "sub"}));
    EXPECT_FALSE(CQN_FilePath(At("none")).ListFolder(list));

    // Move into a folder that already holds the name.
    fs::create_directories(root_ / "dst");
    Put(At("dst/a.svg"), "old");
    CQN_FilePath moving(At("src/a.svg"));
    // The argument is the folder to move into, and the file keeps its name there. The object takes
    // on the new path only when the move succeeds, so after the refusal it still names the file in
    // "src".
    EXPECT_FALSE(moving.MoveTo(CQN_FilePath(At("dst")), false));
    EXPECT_EQ(moving.GetPathUtf8(), At("src/a.svg"));
    EXPECT_TRUE(moving.MoveTo(CQN_FilePath(At("dst")), true));
    EXPECT_EQ(moving.GetPathUtf8(), At("dst/a.svg"));
    EXPECT_EQ(Get(At("dst/a.svg")), "a");

    CQN_FilePath copy;
    // Unlike MoveTo, CopyTo leaves the object on its own file and reports the new path through the
    // last argument.
    EXPECT_TRUE(moving.CopyTo(CQN_FilePath(At("src")), "b.svg", false, &copy));
    EXPECT_EQ(copy.GetPathUtf8(), At("src/b.svg"));
    EXPECT_EQ(Get(At("src/b.svg")), "a");
    EXPECT_FALSE(moving.CopyTo(CQN_FilePath(At("src")), "b.svg", false));

    CQN_FilePath renamed(At("src/b.svg"));
    EXPECT_TRUE(renamed.Rename("c.svg"));
    EXPECT_EQ(renamed.GetPathUtf8(), At("src/c.svg"));
    // A name that another file or folder has is refused; both stay as they were.
    std::ofstream(At("src/d.svg")) << "d";
    for (const char* taken : {"d.svg", "sub"}) {
        EXPECT_FALSE(renamed.Rename(taken)) << taken;
        EXPECT_EQ(renamed.GetPathUtf8(), At("src/c.svg")) << taken;
        EXPECT_EQ(Get(At("src/c.svg")), "a") << taken;
    }
    EXPECT_EQ(Get(At("src/d.svg")), "d");
    EXPECT_TRUE(fs::exists(root_ / "src" / "sub" / "inner.txt"));

    // With false only the files directly in the folder go. With true the files in subfolders go as
    // well, but "sub" itself stays, empty.
    EXPECT_TRUE(CQN_FilePath(At("src")).DeleteFolderContents(false));
    EXPECT_FALSE(fs::exists(root_ / "src" / "c.svg"));
    EXPECT_TRUE(fs::exists(root_ / "src" / "sub" / "inner.txt"));
    EXPECT_TRUE(CQN_FilePath(At("src")).DeleteFolderContents(true));
    EXPECT_TRUE(fs::exists(root_ / "src" / "sub"));
    EXPECT_FALSE(fs::exists(root_ / "src" / "sub" / "inner.txt"));
    EXPECT_FALSE(CQN_FilePath(At("dst/a.svg")).DeleteFolderContents(true));

    // Deleting an empty path or a file that does not exist counts as success, since nothing is
    // left to remove.
    EXPECT_TRUE(CQN_FilePath().Delete());
    EXPECT_TRUE(CQN_FilePath(At("never")).Delete());
    EXPECT_TRUE(CQN_FilePath(At("dst/a.svg")).Delete());
    EXPECT_FALSE(fs::exists(root_ / "dst" / "a.svg"));
}

TEST_F(FilePathFiles, EmptyingAFolderNeverFollowsLinks)
{
    fs::create_directories(root_ / "outside");
    Put(At("outside/precious.txt"), "keep");
    fs::create_directories(root_ / "work");
    fs::create_directory_symlink(root_ / "outside", root_ / "work" / "link");
    fs::create_symlink(root_ / "outside" / "precious.txt", root_ / "work" / "filelink");
    // The links themselves are removed, but what they point to is not touched. Going through
    // "link" would have emptied "outside".
    EXPECT_TRUE(CQN_FilePath(At("work")).DeleteFolderContents(true));
    EXPECT_EQ(Get(At("outside/precious.txt")), "keep");
    // symlink_status looks at the link itself. Plain exists follows it and would also report false
    // for a link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "work" / "link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "work" / "filelink")));
}

TEST_F(FilePathFiles, ShortcutsAreSymbolicLinks)
{
    fs::create_directories(root_ / "target");
    Put(At("target/x.txt"), "x");
    const CQN_FilePath link(At("link"));
    // Called on the target; the argument is where the link is created.
    EXPECT_TRUE(CQN_FilePath(At("target")).CreateShortcut(link));
    EXPECT_TRUE(link.IsShortcut());
    CQN_FilePath resolved;
    EXPECT_TRUE(link.ResolveShortcut(resolved));
    EXPECT_EQ(resolved.GetPathUtf8(), At("target"));
    CQN_FilePathList list;
    // Listing through a link gives paths below the resolved target, not below the link.
    EXPECT_TRUE(link.ListFolder(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GetPathUtf8(), At("target/x.txt"));
}

TEST(FilePath, StorageKindsAndOptionalParts)
{
    CQN_FilePath p("/local/a.vskf");
    EXPECT_EQ(p.GetStorageKind(), StorageKind::Local);
    p.SetStorageKind(StorageKind::DropBox, "/Apps/a.vskf");
    EXPECT_EQ(p.GetStorageKind(), StorageKind::DropBox);
    // Changing the kind drops the data of the kind before it, and the source path is replaced by
    // the new one.
    p.SetStorageKind(StorageKind::GoogleDrive, "/Drive/a.vskf");
    EXPECT_EQ(p.GetStorageKind(), StorageKind::GoogleDrive);
    EXPECT_EQ(p.GetDropBoxData(), nullptr);
    ASSERT_NE(p.GetSource(), nullptr);
    EXPECT_EQ(p.GetSource()->GetPathUtf8(), "/Drive/a.vskf");
    // Going back to Local removes both the cloud data and the source.
    p.SetStorageKind(StorageKind::Local);
    EXPECT_EQ(p.GetCloudData(), nullptr);
    EXPECT_EQ(p.GetSource(), nullptr);

    CQN_FilePath memory("/tmp/cache123");
    // Attached data makes the path a Memory one. Its name then comes from the source, so
    // "picture.png" is shown and not the cache name.
    memory.SetData({1, 2, 3});
    memory.SetSource(CQN_FilePath("/docs/picture.png"));
    EXPECT_EQ(memory.GetStorageKind(), StorageKind::Memory);
    EXPECT_EQ(memory.GetFileName(), "picture.png");

    // Copies own their parts; Assign keeps parts the other lacks.
    CQN_FilePath copy(memory);
    memory.SetData({9});
    EXPECT_EQ(copy.GetData()->size(), 3u);
    // "/y" carries no auxiliary text, so Assign replaces the path and leaves the target's note in
    // place.
    CQN_FilePath target("/x");
    target.SetAuxText(CQN_WideString(u"note"));
    target.Assign(CQN_FilePath("/y"));
    EXPECT_EQ(target.GetPathUtf8(), "/y");
    ASSERT_NE(target.GetAuxText(), nullptr);
}

TEST(FilePath, RunTempFolderIsPrivate)
{
    ASSERT_TRUE(CreateRunTempFolder());
    const std::string folder = GetRunTempFolder();
    EXPECT_EQ(CQN_FilePath(folder).GetFileName(), "_vardeno6");
    struct stat st
    {
    };
    // The folder checked is the parent of "_vardeno6". lstat examines the entry itself, so a link
    // put in its place would not pass for its target. It must belong to the current user and give
    // group and others no rights.
    ASSERT_EQ(lstat(CQN_FilePath(folder).GetFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
    CQN_FilePath inside;
    // With true the name goes into this run's own folder; with false, as in the next test,
    // directly into TMPDIR.
    inside.SetInTempFolder("Assets", true);
    EXPECT_EQ(inside.GetPathUtf8(), folder + "/Assets");
}

TEST(FilePath, WellKnownFoldersFollowTheEnvironment)
{
    const std::string data = std::getenv("XDG_DATA_HOME");
    CQN_FilePath p;
    // With the user data mode even the common folder resolves to XDG_DATA_HOME, the place where
    // SetToMakerDataFolder also ends up below.
    p.SetInSpecialFolder("Holmvik", SpecialFolder::CommonAppData, kSpecialFolderUserDataMode);
    EXPECT_EQ(p.GetPathUtf8(), data + "/Holmvik");
    p.SetInSpecialFolder("a.txt", SpecialFolder::Documents);
    EXPECT_EQ(p.GetPathUtf8(), std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/a.txt");
    p.SetInSpecialFolder("b.png", SpecialFolder::Pictures);
    EXPECT_TRUE(CQN_FilePath(p.GetFolder()).IsFolder()); // made when missing
    p.SetToMakerDataFolder();
    EXPECT_EQ(p.GetPathUtf8(), data + "/Holmvik");
    p.SetInTempFolder("x", false);
    EXPECT_EQ(p.GetPathUtf8(), std::string(std::getenv("TMPDIR")) + "/x");
    p.SetOnDesktop("d"); // no desktop folder in the test home: the temporary folder
    EXPECT_EQ(p.GetPathUtf8(), std::string(std::getenv("TMPDIR")) + "/d");
    p.SetToProgramFolder();
    EXPECT_TRUE(p.IsFolder());
    p.SetToDriveRoot();
    EXPECT_EQ(p.GetPathUtf8(), "/");
}
