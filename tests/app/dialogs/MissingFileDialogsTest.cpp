// Opening a project whose pictures or data files moved: the questions and the relinking.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/MissingFileDialogs.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSources.h"
#include "imaging/codecs/Png.h"
#include "model/image/ObjectImage.h"
#include "project/VskfFront.h"
#include "project/VskfState.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;
using M = CQN_VeskMissingFileDialog;

// Builds projects whose files are gone from disk and opens them with scripted dialogs. The helpers
// write real files, save a project that names them and then delete them; the base fixture records
// the dialogs shown and the message boxes, and supplies the answers to file choosers.
class MissingFilesTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        ScriptDialogs();
        folder = fs::path(std::getenv("TMPDIR")) / "moved";
        // An existing folder is accepted, so tests that run one after another can share the path.
        fs::create_directories(folder);
    }

    std::string Png(const std::string& name, int side)
    {
        // Three bytes for each pixel, matching the 24 bits passed below: a side of 2 needs 2 * 2 *
        // 3 = 12 bytes, all of them 128.
        const std::vector<std::uint8_t> grey(static_cast<std::size_t>(side * side * 3), 128);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(PngWriteToFile(side, side, 24, grey.data(), path));
        return path;
    }

    /// A project with one picture of each name that names the files, which
    /// are then deleted.
    std::string ProjectWithMissingPictures(const std::vector<std::string>& names)
    {
        // The pictures must exist on disk while they are loaded, so the deletion waits until the
        // project has been written.
        for (const std::string& name : names) {
            auto image = std::make_unique<CQN_VeskObjectImage>();
            // Each original is 2 pixels wide. The relinking test tells its 4 pixel replacement
            // apart by that.
            EXPECT_TRUE(image->LoadFromFile(CQN_FilePath(Png(name, 2))));
            EXPECT_TRUE(Page().AddObject(std::move(image), 0, nullptr));
        }
        const std::string path = (folder / "pictures.vdn6").string();
        CQN_VeskVskfWriter writer;
        EXPECT_TRUE(writer.Write(CQN_FilePath(path), Document(), 0));
        for (const std::string& name : names)
            fs::remove(folder / name);
        // As a project that only names its pictures: no bytes, no temporary copies.
        std::ifstream in(path);
        // The extra parentheses around the first iterator are needed: without them this line would
        // declare a function instead of a string.
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file is read to the end and closed before the same path is opened for writing, which
        // truncates it.
        in.close();
        // Removes four attributes with their values, so the picture cannot be restored from the
        // project itself and its file really counts as missing. The leading space makes the
        // pattern match whole attribute names only. The attribute holding the path is not listed
        // and survives, which lets the question name the file.
        xml = std::regex_replace(xml, std::regex(R"( (img_src_tmp|thumb_src|img_data_sz|img_data)="[^"]*")"), "");
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the caller opens the project.
        std::ofstream(path) << xml;
        return path;
    }

    std::vector<CQN_VeskObjectImage*> Pictures()
    {
        // Looks at two levels, the root's children and their children; a picture nested deeper
        // would not be found. The pointers stay owned by the page and are good only as long as it
        // keeps the objects.
        std::vector<CQN_VeskObjectImage*> found;
        for (const auto& layer : Page().GetRoot()->Children()) {
            // The child of the root may itself be a picture, so it is tested before its own
            // children are.
            if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(layer.get()))
                found.push_back(image);
            for (const auto& object : layer->Children())
                if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get()))
                    found.push_back(image);
        }
        return found;
    }

    fs::path folder;
};

} // namespace

TEST_F(MissingFilesTest, IgnoreAllAtTheFirstPictureAsksNothingMore)
{
    const std::string project = ProjectWithMissingPictures({"a.png", "b.png", "c.png"});
    // One script is queued although three pictures are missing, because Ignore All at a.png has to
    // settle b.png and c.png as well.
    scripts[CQN_VeskImageMissingDialog::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(M::Path).ToUtf8String(), (folder / "a.png").string());
        driver.Click(M::IgnoreAll);
    });
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project)));
    // A single entry proves that no second question came up.
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskImageMissingDialog::kTemplate});
    // Ignoring leaves the references as they were, so there is nothing new to save.
    EXPECT_FALSE(Document().IsModified());
}

// Before the pictures are asked about one by one, the user is told that the
// project needs files this computer lacks; either answer opens the project.
// A project whose pictures are all there asks nothing.
TEST_F(MissingFilesTest, MissingPicturesFirstAskAboutTheRequiredFilesAndEitherAnswerOpens)
{
    // This test has added no picture yet, so opening the saved project again must raise no message
    // box.
    const std::string whole = (folder / "whole.vdn6").string();
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(whole)));
    Run(Command::CloseProject);
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(whole)));
    EXPECT_TRUE(boxes.empty());
    Run(Command::CloseProject);

    const std::string question =
        "You do not have all files required for this project. Would you like to view the required files?";
    // The helper adds its picture to the current document, so a new project has to be open after
    // the close above.
    ASSERT_TRUE(window->NewDefaultProject());
    const std::string project = ProjectWithMissingPictures({"a.png"});
    boxAnswer = kIdNo; // not saved again
    Run(Command::CloseProject);
    for (const int answer : {kIdYes, kIdNo}) {
        // The records grow from one dialog to the next. Emptying them in each round lets the
        // checks below compare whole lists and drops what the previous close may have added.
        boxes.clear();
        boxIcons.clear();
        shown.clear();
        boxAnswer = answer;
        // Each round opens the project once and so queues one script for the one missing picture.
        scripts[CQN_VeskImageMissingDialog::kTemplate].push_back(
            [](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(M::Ignore); });
        ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project))) << answer;
        EXPECT_EQ(boxes, std::vector<std::string>{question}) << answer;
        EXPECT_EQ(boxIcons, std::vector<std::uint32_t>{MessageBoxStyle::IconWarning}) << answer;
        EXPECT_EQ(shown, std::vector<int>{CQN_VeskImageMissingDialog::kTemplate}) << "then the picture";
        EXPECT_EQ(Document().GetFilePath().GetPathUtf8(), project) << answer;
        // The ignored picture stays in the document as an object, even though its file is gone.
        EXPECT_EQ(Pictures().size(), 1u) << answer;
        Run(Command::CloseProject);
    }
}

TEST_F(MissingFilesTest, OnlyTheRelocatedPictureIsRelinkedAndACancelledChoiceKeepsAsking)
{
    const std::string project = ProjectWithMissingPictures({"a.png", "b.png"});
    // Created after the project was written, so nothing in the project refers to it until the user
    // picks it.
    const std::string replacement = Png("new.png", 4);
    // Scripts for one template are used in the order they were queued: this one answers for a.png,
    // the next one for b.png.
    scripts[CQN_VeskImageMissingDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(M::Ignore); });
    scripts[CQN_VeskImageMissingDialog::kTemplate].push_back(
        [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            EXPECT_EQ(driver.Text(M::Path).ToUtf8String(), (folder / "b.png").string());
            // An empty file answer stands for a cancelled chooser. Relocate must then leave the
            // dialog open, so that the script can try again in the same dialog.
            fileAnswer.clear(); // the chooser is cancelled: the question stays
            driver.Click(M::Relocate);
            EXPECT_FALSE(dialog.HasEnded());
            fileAnswer = replacement;
            driver.PressKey(0, kKeyReturn); // Enter is "Relocate..."
        });
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project)));
    EXPECT_EQ(shown.size(), 2u);
    const std::vector<CQN_VeskObjectImage*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    int relinked = 0;
    // Counts the pictures that now have the replacement's width of 4. The originals were 2 wide,
    // so the result is 1 if only b.png was relinked.
    for (const CQN_VeskObjectImage* picture : pictures)
        relinked += picture->pixel_width == 4 ? 1 : 0;
    EXPECT_EQ(relinked, 1);
    EXPECT_TRUE(Document().IsModified()) << "the project now names another file";
}

// The question names the path the project refers to, folder and all, and
// nothing else: not the name of the object that shows the picture.
TEST_F(MissingFilesTest, AMissingPictureIsNamedByThePathTheProjectGives)
{
    const std::string project = ProjectWithMissingPictures({"a.png"});
    {
        std::ifstream in(project);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Gives the image object a name unlike its file name, to tell the two apart in the
        // question. The first group keeps everything from the tag's start to the opening quote,
        // and [^>]* keeps the match inside one tag: name="x" becomes name="Logo".
        xml = std::regex_replace(xml, std::regex(R"((<image [^>]* name=")[^"]*")"), "$1Logo\"");
        std::ofstream(project) << xml;
    }
    // This answer serves twice: for the close below, and for the question about required files
    // when the project is opened again.
    boxAnswer = kIdNo;
    Run(Command::CloseProject);
    // Filled by the script and checked only after the project is open, once the renamed object has
    // been confirmed.
    std::string named;
    scripts[CQN_VeskImageMissingDialog::kTemplate].push_back([&named](CQN_Dialog&, CQN_DialogDriver& driver) {
        named = driver.Text(M::Path).ToUtf8String();
        driver.Click(M::Ignore);
    });
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project)));
    ASSERT_EQ(Pictures().size(), 1u);
    // Confirms that the rewriting above took effect. If the pattern had matched nothing, the check
    // of the path would prove little.
    ASSERT_EQ(Pictures().front()->name.ToUtf8String(), "Logo");
    EXPECT_EQ(named, (folder / "a.png").string());
}

TEST_F(MissingFilesTest, ARelocatedDataFileReloadsEverySourceThatUsedIt)
{
    CQN_VeskTemplateDataSourceList* list = Document().GetDataSources();
    ASSERT_NE(list, nullptr);
    // This file is never created. Attaching it below is therefore allowed to fail, and the result
    // is discarded.
    const CQN_FilePath gone((folder / "people.csv").string());
    std::vector<CQN_VeskTemplateDataSourceCsv*> sources;
    for (int i = 0; i < 2; ++i) {
        auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
        (void)csv->AttachFile(gone);
        // The pointer is taken before the move, since the unique_ptr is empty afterwards. The list
        // then owns the source, and the pointer serves the checks at the end.
        sources.push_back(csv.get());
        // Both sources are built alike, so the list is told to rename on adding. The next data
        // file test gives its sources names of their own and passes 0 instead.
        ASSERT_TRUE(AddTemplateDataSource(*list, std::move(csv), kAddDataSourceRename));
    }
    const std::string found = (folder / "found.csv").string();
    std::ofstream(found) << "Zoe\n";

    // The record of missing files is filled by hand and given straight to the asking function,
    // with no project file involved. It lists the path once, although two sources use it.
    CQN_VeskProjectMissingFiles missing;
    missing.dataFiles.push_back({gone});
    scripts[CQN_VeskDataSourceCsvMissingDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(M::Path).ToUtf8String(), gone.GetPathUtf8());
        EXPECT_FALSE(driver.IsShown(M::IgnoreAll));
        fileAnswer = found;
        driver.Click(M::Relocate);
    });
    // A result above zero reports that something was relocated.
    EXPECT_GT(AskForMissingProjectFiles(*window, Document(), missing), 0);
    EXPECT_EQ(shown.size(), 1u) << "one question for the file both sources use";
    for (CQN_VeskTemplateDataSourceCsv* source : sources)
        EXPECT_EQ(source->CsvFile()->path.GetPathUtf8(), found);
}

namespace {

// Two data files of the same name in different folders are two files: each
// is asked about on its own, and relocating one leaves the other's source
// where it was.
TEST_F(MissingFilesTest, DataFilesOfOneNameInTwoFoldersAreAskedAboutApart)
{
    CQN_VeskTemplateDataSourceList* list = Document().GetDataSources();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> stored;
    // The folder's name also serves as the source's name, so the two sources differ there as well
    // while their file names are equal.
    for (const char* sub : {"east", "west"}) {
        fs::create_directories(folder / sub);
        const std::string path = (folder / sub / "people.csv").string();
        std::ofstream(path) << "Ann\n";
        auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
        csv->name = CQN_WideString(sub);
        // Attaching must succeed here, so the file is written first and deleted only after the
        // project has been saved.
        ASSERT_TRUE(csv->AttachFile(CQN_FilePath(path)));
        ASSERT_TRUE(AddTemplateDataSource(*list, std::move(csv), 0));
        // East is stored before west, which is also the sorted order of the paths. The comparison
        // with the asked paths below relies on this.
        stored.push_back(path);
    }
    const std::string project = (folder / "two-files.vdn6").string();
    CQN_VeskVskfWriter writer;
    ASSERT_TRUE(writer.Write(CQN_FilePath(project), Document(), 0));
    for (const std::string& path : stored)
        fs::remove(path);
    const std::string found = (folder / "found.csv").string();
    std::ofstream(found) << "Zoe\n";

    std::vector<std::string> asked;
    // The first question, for the east file, is answered by relocating; the second, for the west
    // file, by ignoring it.
    scripts[CQN_VeskDataSourceCsvMissingDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        asked.push_back(driver.Text(M::Path).ToUtf8String());
        fileAnswer = found;
        driver.Click(M::Relocate);
    });
    scripts[CQN_VeskDataSourceCsvMissingDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        asked.push_back(driver.Text(M::Path).ToUtf8String());
        driver.Click(M::Ignore);
    });
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project)));
    EXPECT_EQ(asked, stored) << "one question per missing path, in path order";
    std::vector<std::string> now;
    // Sources of other kinds are passed over by the cast, so the list holds CSV paths only.
    for (const auto& source : Document().GetDataSources()->sources)
        if (auto* csv = dynamic_cast<CQN_VeskTemplateDataSourceCsv*>(source.get()))
            now.push_back(csv->CsvFile()->path.GetPathUtf8());
    // The east source now names found.csv, while the west one still names its deleted file.
    // Matching by file name alone would have moved both.
    EXPECT_EQ(now, (std::vector<std::string>{found, stored[1]})) << "only the relocated file's source moves";
}

} // namespace
