// Autosave records of project pages read back in a later run of the program:
// the pictures and patterns the pages hold come back from the record's own
// copies, once the run that made them and the user's files are gone, and so
// do the document's data sources with the links the pages hold to them and
// the project's help page.

#include "project/ProjectPageCodec.h"

#include "document/DataList.h"
#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/files/AppFolders.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"
#include "project/VskfFront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Emptied first, so files left by an earlier run cannot satisfy a check. Each caller needs a name
// of its own, since a second call with the same name deletes the first one's files.
fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "project-recovery-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// The process asset folder of another run for the life of the object.
class RunAssets
{
public:
    // The present folder is saved in the initializer, before the body replaces it, and the
    // destructor sets it again. Objects must therefore end in the reverse order of their creation,
    // as scopes ensure. The folder on disk is created here but not removed.
    explicit RunAssets(const fs::path& folder) : before_(GetAppFolders().Get(AppFolder::ProcessAssets))
    {
        fs::create_directories(folder);
        GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(folder.string()));
    }
    ~RunAssets() { GetAppFolders().Set(AppFolder::ProcessAssets, before_); }
    // A copy would restore the saved folder a second time, perhaps over one set in between.
    RunAssets(const RunAssets&) = delete;
    RunAssets& operator=(const RunAssets&) = delete;

private:
    CQN_FilePath before_;
};

// Makes a picture of one colour, filled as packed three-byte pixels: 3 by 2 gives 6 pixels and 18
// bytes. The callers pass different red values, 200 and 90, so that the user's picture and the
// pattern cannot be mistaken for each other.
CQN_Image Picture(int width, int height, std::uint8_t red)
{
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int i = 0; i < width * height; ++i) {
        picture.Pixels()[i * 3] = red;
        picture.Pixels()[i * 3 + 1] = 10;
        picture.Pixels()[i * 3 + 2] = 20;
    }
    return picture;
}

/// The record that the killed run `child` left behind, or empty.
CQN_FilePath RecordOfKilledRun(pid_t child)
{
    // The list can hold records of other runs too, so the child's is picked by the process id in
    // its path: for child 4711 the path must contain "_veskauto_4711". Both callers wait for the
    // child to end before asking.
    std::vector<CQN_FilePath> records;
    (void)CQN_VeskAutosave::RemoveStaleFolders(records);
    const std::string own = "_veskauto_" + std::to_string(child);
    for (const CQN_FilePath& r : records)
        if (r.GetPathUtf8().find(own) != std::string::npos)
            return r;
    // No match gives an empty path, which the callers check before they restore anything.
    return CQN_FilePath();
}

/// Draws a rectangle as the document's first undo step, which writes its record.
void DrawFirstStep(CQN_VeskDocument& doc, CQN_VeskPage& page)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.AddRect(0, 0, 96, 48);
    // The order of the steps matters: the undo state is taken before the page changes and the redo
    // state after it, so the action holds both sides of the change. Push comes last because it
    // takes the action over.
    auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
    (void)action->SaveUndoState(0);
    page.AddObject(std::move(shape), 0, action.get());
    (void)action->SaveRedoState(0);
    doc.GetUndoManager().Push(std::move(action));
}

// An unreadable file gives a marker text instead of an empty string, so that a failed comparison
// shows the difference between a lost file and an empty one.
std::string Slurp(const CQN_FilePath& file)
{
    const auto data = file.ReadData();
    return data ? std::string(data->begin(), data->end()) : std::string("(unreadable)");
}

} // namespace

TEST(ProjectRecovery, PicturesAndPatternsComeBackFromTheRecordInALaterRun)
{
    RegisterProjectPageCodec();
    const fs::path root = Scratch("later-run");
    const fs::path users = root / "users.png";
    const CQN_Image userPicture = Picture(3, 2, 200);
    ASSERT_TRUE(PngWriteToFile(3, 2, 24, userPicture.Pixels(), users.string()));

    // The record lies beside the "Assets" folder, not in it, so it survives when the dead run's
    // assets are deleted below.
    CQN_FilePath record(root.string() + "/record");
    // The document of the run that dies is never closed: its record stays.
    CQN_VeskDocument document;
    {
        // That run's pictures live in its own asset folder.
        RunAssets dying(root / "Assets" / "100");
        CQN_VeskPage* page = document.AddNewPage();
        auto image = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(users.string())));
        ASSERT_TRUE(page->GetRoot()->AddChild(std::move(image)));

        const CQN_Image patternPicture = Picture(2, 1, 90);
        PatternFill pattern;
        ASSERT_TRUE(pattern.StoreData(PngEncodeToMemory(patternPicture), 2, patternPicture, false));
        pattern.pixel_width = 2;
        pattern.pixel_height = 1;
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->path_list.AddRect(0, 0, 96, 96);
        ASSERT_TRUE(shape->SetPatternFill(&pattern));
        // The fill type is set separately from the pattern itself.
        shape->SetFillType(FillType::Pattern);
        ASSERT_TRUE(page->GetRoot()->AddChild(std::move(shape)));

        // Sends the snapshot to the folder chosen above, where ReadRecord looks for it later.
        document.autosave_folder = record;
        CQN_VeskAutosave autosave(&document);
        ASSERT_TRUE(autosave.WriteSnapshot(true));
    }
    // The next start removes the dead run's folder; the user's file is gone too.
    fs::remove_all(root / "Assets" / "100");
    fs::remove(users);

    // Set before the record is read, so that the restored pictures are stored under "200". It is
    // declared before the recovered document and so outlives it.
    RunAssets next(root / "Assets" / "200");
    CQN_VeskDocument recovered;
    const bool read = CQN_VeskAutosave::ReadRecord(record, recovered);
    // The result is kept in a variable so that this line runs before any check can leave the test.
    // The first document then no longer points at the record when it is destroyed.
    document.autosave_folder = CQN_FilePath();
    ASSERT_TRUE(read);
    ASSERT_EQ(recovered.PageCount(), 1u);
    const CQN_VeskObject* pageRoot = recovered.GetPage(0)->GetRoot();
    // The children keep the order in which they were added, picture first and patterned shape
    // second, and the index lookups below rely on it.
    ASSERT_EQ(pageRoot->GetChildCount(), 2u);

    const auto* image = dynamic_cast<const CQN_VeskObjectImage*>(pageRoot->GetChild(0));
    ASSERT_NE(image, nullptr);
    CQN_Image decoded;
    // The user's file and the first run's copy are both deleted by now, so these pixels can only
    // stem from the record. Size 3 by 2 and first byte 200 identify the user's picture.
    ASSERT_TRUE(image->DecodeStoredImage(decoded));
    ASSERT_EQ(decoded.Width(), 3);
    ASSERT_EQ(decoded.Height(), 2);
    EXPECT_EQ(decoded.Pixels()[0], 200);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the new run's folder.
    EXPECT_TRUE(fs::path(image->GetStoredFile().GetPathUtf8())
                    .string()
                    .rfind((root / "Assets" / "200").string(), 0) == 0)
        << "the picture is a file of this run: " << image->GetStoredFile().GetPathUtf8();

    const CQN_VeskObject* shape = pageRoot->GetChild(1);
    ASSERT_TRUE(shape->side.Get().pattern_fill);
    CQN_Image tile;
    ASSERT_TRUE(shape->side.Get().pattern_fill->DecodeImage(tile));
    ASSERT_EQ(tile.Width(), 2);
    EXPECT_EQ(tile.Pixels()[0], 90);
    EXPECT_TRUE(shape->side.Get().pattern_fill->stored_file.GetPathUtf8().rfind(
                    (root / "Assets" / "200").string(), 0) == 0)
        << shape->side.Get().pattern_fill->stored_file.GetPathUtf8();
}

TEST(ProjectRecovery, DataSourcesAddedBeforeALaterStepComeBackLinkedAfterAKill)
{
    // Registered before the fork, so the child that writes the record and the parent that reads it
    // both have the codec.
    RegisterProjectPageCodec();
    // The child works on its own copy of memory, so whatever it builds is lost when it dies. The
    // parent can learn of the document only from what reached the disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The run that dies: two sources are added (no undo step of their
        // own), then a rectangle that uses one is drawn as the first step,
        // which writes the record.
        CQN_VeskDataList list(true);
        CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
        CQN_VeskPage* page = doc->AddNewPage();
        auto labels = std::make_unique<CQN_VeskTemplateDataSourceText>();
        labels->name.Assign(u"Labels");
        labels->text = CQN_WideString("Box {Serial}");
        auto serial = std::make_unique<CQN_VeskTemplateDataSourceCode>();
        serial->name.Assign(u"Serial");
        serial->code = CQN_WideString("A-0041");
        // Failures in the child end it with _exit, not with an ASSERT, which would return into the
        // test runner and run the remaining tests twice. The parent sees a normal exit and fails
        // its WIFSIGNALED check.
        if (!AddTemplateDataSource(*doc->GetDataSources(), std::move(labels), 0) ||
            !AddTemplateDataSource(*doc->GetDataSources(), std::move(serial), 0))
            _exit(2);
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->path_list.AddRect(0, 0, 96, 48);
        (void)shape->SetAttachedRecord(doc->GetDataSources()->FindByName(CQN_WideString("Labels")));
        auto action = std::make_unique<CQN_UndoAction_Vesk>(doc);
        (void)action->SaveUndoState(0);
        page->AddObject(std::move(shape), 0, action.get());
        (void)action->SaveRedoState(0);
        doc->GetUndoManager().Push(std::move(action));
        // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up the record,
        // as in a real crash.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waiting also reaps the child, so its process id no longer belongs to a running process when
    // the records are searched.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die, not finish";

    const CQN_FilePath record = RecordOfKilledRun(child);
    ASSERT_FALSE(record.IsEmpty()) << "the killed run left its record";

    const fs::path recovery = Scratch("data-sources");
    CQN_FilePath file;
    // The record is first turned into a project file in the scratch folder, whose path comes back
    // in the last argument. The ordinary project reader then opens it, so both steps must keep the
    // sources and the link.
    ASSERT_TRUE(CQN_VeskAutosave::RestoreRecordAsProject(record, CQN_FilePath(recovery.string()), &file));
    CQN_VeskDocument back;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(file, back, 0));
    ASSERT_NE(back.GetDataSources(), nullptr);
    std::vector<std::string> names;
    for (const auto& source : back.GetDataSources()->sources)
        names.push_back(source->name.ToUtf8());
    // Comparing whole lists checks the order as well: "Labels" was added before "Serial".
    EXPECT_EQ(names, (std::vector<std::string>{"Labels", "Serial"}));
    // The cast gives null both when the source is missing and when it came back as another kind.
    const auto* serial = dynamic_cast<const CQN_VeskTemplateDataSourceCode*>(
        back.GetDataSources()->FindByName(CQN_WideString("Serial")));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->code.ToUtf8(), "A-0041");

    ASSERT_EQ(back.PageCount(), 1u);
    const CQN_VeskObject* root = back.GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    // The link is a pointer into the restored document, so it is compared by the name of its
    // source and not with anything from the child.
    const CQN_VeskTemplateDataSource* linked = root->GetChild(0)->side.Get().template_dsrc;
    ASSERT_NE(linked, nullptr) << "the rectangle keeps its link";
    EXPECT_EQ(linked->name.ToUtf8(), "Labels");
}

TEST(ProjectRecovery, TheHelpPageComesBackAfterAKill)
{
    RegisterProjectPageCodec();
    struct Case
    {
        const char* name;
        std::int32_t kind; // 1 text, 2 attached pages
    };
    for (const auto& [name, kind] : std::initializer_list<Case>{{"text", 1}, {"pages", 2}}) {
        // Each case gets its own scratch folder, named "help-text" or "help-pages", so neither can
        // find the other's files.
        const fs::path root = Scratch(std::string("help-") + name);
        // Worked out before the fork because both processes need it: the child stores its pages
        // there and the parent deletes them.
        const fs::path dying = root / "Assets" / "dying";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The run that dies keeps its attached pages in its own asset folder.
            RunAssets assets(dying);
            CQN_VeskDataList list(true);
            CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
            CQN_VeskPage* page = doc->AddNewPage();
            doc->notes.title.Assign(u"Gift box");
            // The kind tells which of the two fields below is filled: 1 goes with the text, 2 with
            // the list of files.
            doc->notes.help_kind = kind;
            if (kind == 1) {
                doc->notes.help_text = CQN_WideString("Fold on the dashed lines.\r\nGlue tab A.");
            } else {
                // The second page is no real picture, just six bytes, including 0x89, which is not
                // valid UTF-8 on its own, and two control characters. It comes back intact only if
                // attached files are kept as raw bytes. There is no zero byte among them, so
                // building a string from the literal keeps all six.
                for (const auto& [file, bytes] : {std::pair{"index.html", "<p>Fold & glue</p>"},
                                                  std::pair{"step1.png", "\x89PNG\x01\x02"}}) {
                    CQN_FilePath attached;
                    attached.SetInFolder(file, CQN_FilePath(dying.string()));
                    if (!attached.WriteData(std::string(bytes), true))
                        _exit(2);
                    doc->notes.help_files.push_back(attached);
                }
            }
            // The help page is filled in without an undo step, so it has to be complete before
            // this step causes the record to be written.
            DrawFirstStep(*doc, *page);
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << name << ": the child must die, not finish";
        fs::remove_all(dying); // the next start removes the dead run's folder

        const CQN_FilePath record = RecordOfKilledRun(child);
        ASSERT_FALSE(record.IsEmpty()) << name << ": the killed run left its record";
        // Takes effect before the restore and lasts to the end of this pass, also when the text
        // case leaves through continue.
        RunAssets next(root / "Assets" / "next");
        CQN_FilePath file;
        ASSERT_TRUE(
            CQN_VeskAutosave::RestoreRecordAsProject(record, CQN_FilePath((root / "out").string()), &file))
            << name;
        CQN_VeskDocument back;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(file, back, 0)) << name;
        EXPECT_EQ(back.notes.title.ToUtf8(), "Gift box") << name;
        EXPECT_EQ(back.notes.help_kind, kind) << name;
        if (kind == 1) {
            // The carriage return must survive too; a line break reduced to "\n" would fail here.
            EXPECT_EQ(back.notes.help_text.ToUtf8(), "Fold on the dashed lines.\r\nGlue tab A.");
            continue;
        }
        std::vector<std::pair<std::string, std::string>> pages;
        for (const CQN_FilePath& attached : back.notes.help_files)
            pages.emplace_back(attached.GetFileName(), Slurp(attached));
        // The folder part of each path differs from the child's, so names, contents and order are
        // compared instead of whole paths.
        EXPECT_EQ(pages, (std::vector<std::pair<std::string, std::string>>{
                             {"index.html", "<p>Fold & glue</p>"}, {"step1.png", "\x89PNG\x01\x02"}}));
    }
}
