// The FCM batch conversion: what a drop lists, where the files go, and what
// the bar and status line show afterwards.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/BatchFcmDialog.h"
#include "formats/archive/ZipArchive.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="2in" viewBox="0 0 144 144">)"
    R"(<rect x="36" y="36" width="72" height="72" fill="none" stroke="black"/></svg>)";

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Every file below the folder, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found.insert(fs::relative(entry.path(), folder).generic_string());
    return found;
}

class BatchFcmDialogTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        root = fs::temp_directory_path() / ("batchfcm-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        fileAnswer = (root / "out").string();
        CQN_VeskBatchFcmDialog::includeSubfolders = false;
        CQN_VeskBatchFcmDialog::preserveStructure = false;
        GetDialogTemplates().Register(CQN_VeskBatchFcmDialog::kTemplate, &CQN_VeskBatchFcmDialog::Template);
    }
    void TearDown() override
    {
        fs::remove_all(root);
        WorkspaceFixture::TearDown();
    }

    /// Opens the dialog, ticks the boxes, drops each path in turn, then reads
    /// the status line and the bar before closing with Done.
    void DropAndClose(const std::vector<fs::path>& drops, bool include, bool preserve)
    {
        CQN_VeskBatchFcmDialog dialog(*window);
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            shownBefore = driver.IsShown(CQN_VeskBatchFcmDialog::ProgressBar);
            includeOnOpening = driver.IsChecked(CQN_VeskBatchFcmDialog::IncludeSubfolders);
            if (driver.IsChecked(CQN_VeskBatchFcmDialog::IncludeSubfolders) != include)
                driver.Click(CQN_VeskBatchFcmDialog::IncludeSubfolders);
            if (driver.IsChecked(CQN_VeskBatchFcmDialog::PreserveStructure) != preserve)
                driver.Click(CQN_VeskBatchFcmDialog::PreserveStructure);
            for (const fs::path& drop : drops)
                (void)dialog.OnDropFiles({CQN_FilePath(drop.string())}, 10, 10);
            status = driver.Text(CQN_VeskBatchFcmDialog::StatusText).ToUtf8String();
            barShown = driver.IsShown(CQN_VeskBatchFcmDialog::ProgressBar);
            position = dialog.ProgressPosition();
            listed = dialog.Files().size();
            if (const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES"))
                driver.SavePicture(std::string(pictures) + "/dialog-865-after-run.png");
            driver.Click(CQN_VeskBatchFcmDialog::Done);
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskBatchFcmDialog::kTemplate, nullptr, CQN_VeskBatchFcmDialog::kDialogId),
                  kIdCancel);
    }

    fs::path root;
    std::string status;
    bool includeOnOpening = false;
    bool shownBefore = true;
    bool barShown = false;
    int position = -1;
    std::size_t listed = 0;
};

} // namespace

TEST_F(BatchFcmDialogTest, DroppedFolderIsConvertedAsTheBoxesSay)
{
    struct Case
    {
        bool include, preserve;
        std::set<std::string> written;
    };
    const Case cases[] = {
        {true, true, {"x.fcm", "sub/y.fcm"}},
        {false, true, {"x.fcm"}},
        {true, false, {"x.fcm", "y.fcm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "include " << c.include << " preserve " << c.preserve);
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        WriteText(root / "in/x.svg", kSquare);
        WriteText(root / "in/sub/y.SVG", kSquare);
        WriteText(root / "in/c.pdf", "%PDF-1.4\n");
        DropAndClose({root / "in"}, c.include, c.preserve);
        EXPECT_EQ(FilesBelow(root / "out"), c.written);
        EXPECT_FALSE(shownBefore);
        EXPECT_TRUE(barShown);
        EXPECT_EQ(status, "Finished");
        EXPECT_EQ(position, static_cast<int>(c.written.size()));
    }
    // The written file is an FCM file.
    std::ifstream in(root / "out/x.fcm", std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "#FCM0100");
    // The boxes are remembered for the next opening.
    EXPECT_TRUE(CQN_VeskBatchFcmDialog::includeSubfolders);
    EXPECT_FALSE(CQN_VeskBatchFcmDialog::preserveStructure);
    DropAndClose({}, true, false);
    EXPECT_TRUE(includeOnOpening);
}

TEST_F(BatchFcmDialogTest, ThreeFilesEndTheBarAndSkippedFilesAreCounted)
{
    WriteText(root / "in/a.svg", kSquare);
    WriteText(root / "in/b.SVGZ", "not compressed at all");
    WriteText(root / "in/c.svg", kSquare);
    DropAndClose({root / "in"}, false, false);
    EXPECT_EQ(listed, 3U);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(status, "Finished (1 file could not be converted)");
    EXPECT_EQ(FilesBelow(root / "out"), (std::set<std::string>{"a.fcm", "c.fcm"}));

    // One file dropped alone goes straight into the output folder.
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    DropAndClose({root / "in/c.svg"}, true, true);
    EXPECT_EQ(FilesBelow(root / "out"), (std::set<std::string>{"c.fcm"}));
    EXPECT_EQ(status, "Finished");

    WriteText(root / "in/d.svgz", "not compressed either");
    DropAndClose({root / "in"}, false, false);
    EXPECT_EQ(status, "Finished (2 files could not be converted)");
}

TEST_F(BatchFcmDialogTest, WithoutAnOutputFolderNothingIsConverted)
{
    WriteText(root / "in/a.svg", kSquare);
    fileAnswer.clear(); // the folder chooser is cancelled
    DropAndClose({root / "in/a.svg"}, false, false);
    EXPECT_FALSE(barShown);
    EXPECT_EQ(FilesBelow(root / "out"), std::set<std::string>{});
}

TEST_F(BatchFcmDialogTest, ShopArchivesAreUnpackedEachIntoAFolderOfTheirOwn)
{
    WriteText(root / "pack/one.svg", kSquare);
    WriteText(root / "pack/two.svg", kSquare);
    for (const char* folder : {"a", "b", "c"})
        fs::create_directories(root / folder);
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath((root / "pack/one.svg").string())},
                                   CQN_FilePath((root / "a/shopdesign-kit.zip").string())));
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath((root / "pack/two.svg").string())},
                                   CQN_FilePath((root / "b/ShopDesign-kit.zip").string())));
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath((root / "pack/one.svg").string())},
                                   CQN_FilePath((root / "c/other.zip").string())));

    DropAndClose({root / "a/shopdesign-kit.zip", root / "b/ShopDesign-kit.zip"}, false, false);
    // The second archive of the same name lists only its own file.
    EXPECT_EQ(listed, 1U);
    EXPECT_EQ(FilesBelow(root / "out"), (std::set<std::string>{"one.fcm", "two.fcm"}));
    EXPECT_EQ(status, "Finished");

    // An archive without the marker word in its name or top folder is ignored.
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    DropAndClose({root / "c/other.zip"}, false, false);
    EXPECT_EQ(listed, 0U);
    EXPECT_EQ(FilesBelow(root / "out"), std::set<std::string>{});
}

// Subfolders are followed through links, but a link back to the dropped
// folder, relative ("here" -> ".") or absolute, is not walked again: the run
// lists and writes x.fcm once instead of going round until the path grows
// too long or the stack runs out.
TEST_F(BatchFcmDialogTest, AFolderLinkedToItselfIsWalkedOnce)
{
    WriteText(root / "in/x.svg", kSquare);
    fs::create_directory_symlink(".", root / "in/here");
    DropAndClose({root / "in"}, true, true);
    EXPECT_EQ(listed, 1U);
    EXPECT_EQ(status, "Finished");
    EXPECT_EQ(FilesBelow(root / "out"), (std::set<std::string>{"x.fcm"}));

    fs::remove(root / "in/here");
    fs::create_directory_symlink(root / "in", root / "in/back");
    DropAndClose({root / "in"}, true, false);
    EXPECT_EQ(listed, 1U);

    // A link to a folder elsewhere is still followed.
    WriteText(root / "other/z.svg", kSquare);
    fs::create_directory_symlink(root / "other", root / "in/more");
    DropAndClose({root / "in"}, true, false);
    EXPECT_EQ(listed, 2U);
}

// A shop archive among the dropped folder's files keeps its files below the
// folder it is unpacked into, and the other files keep their folders below
// the dropped one.
TEST_F(BatchFcmDialogTest, AnArchiveInTheDroppedFolderLeavesTheOtherFilesInTheirFolders)
{
    WriteText(root / "pack/q.svg", kSquare);
    WriteText(root / "in/sub/y.svg", kSquare);
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath((root / "pack/q.svg").string())},
                                   CQN_FilePath((root / "in/myshopdesign.zip").string())));
    DropAndClose({root / "in"}, true, true);
    EXPECT_EQ(listed, 2U);
    EXPECT_EQ(status, "Finished");
    EXPECT_EQ(FilesBelow(root / "out"), (std::set<std::string>{"q.fcm", "sub/y.fcm"}));
}

// The output folder chooser asks with its title alone: a folder chosen
// before must not become the root that a later choice cannot leave.
TEST_F(BatchFcmDialogTest, ALaterOutputFolderChoiceIsNotBoundToTheFormerOne)
{
    std::vector<std::uint32_t> flags;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        flags.push_back(request.flags);
        CQN_FileChoice choice;
        choice.accepted = true;
        choice.paths.push_back(CQN_FilePath(fileAnswer));
        return choice;
    });
    fs::create_directories(root / "other");
    CQN_VeskBatchFcmDialog dialog(*window);
    std::string shown;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        driver.Click(CQN_VeskBatchFcmDialog::ChooseOutput);
        fileAnswer = (root / "other").string();
        driver.Click(CQN_VeskBatchFcmDialog::ChooseOutput);
        shown = driver.Text(CQN_VeskBatchFcmDialog::OutputFolderText).ToUtf8String();
        driver.Click(CQN_VeskBatchFcmDialog::Done);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskBatchFcmDialog::kTemplate, nullptr, CQN_VeskBatchFcmDialog::kDialogId),
              kIdCancel);
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{FileRequestFlag::Title, FileRequestFlag::Title}));
    EXPECT_EQ(shown, (root / "other").string());
}
