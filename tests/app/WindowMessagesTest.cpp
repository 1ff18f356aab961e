// Other programs' messages to the running window, sent as such a program
// sends them: through the message port's socket, one line each.
#include "app/WorkspaceFixture.h"

#include "app/WindowMessages.h"
#include "document/DataList.h"
#include "document/undo/PageCodec.h"
#include "document/autosave/Autosave.h"
#include "foundation/files/FilePath.h"
#include "options/AppOptions.h"
#include "project/ProjectPageCodec.h"
#include "support/platform/MessageClient.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

std::string TempPath(const std::string& name)
{
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

/// A square of the side (pixels of 1/96 inch) two inches from the left and
/// three from the top.
std::string WriteSquareSvg(const std::string& path, int side = 96)
{
    std::ofstream(path)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="12in" height="12in" viewBox="0 0 1152 1152">)"
        << R"(<rect x="192" y="288" width=")" << side << R"(" height=")" << side << R"("/></svg>)";
    return path;
}

class WindowMessagesTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        messages = std::make_unique<CQN_VeskWindowMessages>(*window);
        ASSERT_FALSE(WindowMessagePortPath().empty());
        ASSERT_TRUE(messages->Listen(WindowMessagePortPath()));
    }
    void TearDown() override
    {
        messages.reset();
        WorkspaceFixture::TearDown();
    }

    void Send(const std::string& lines) { ASSERT_TRUE(SendToMessagePort(WindowMessagePortPath(), lines)); }
    /// Runs the interface thread's events until the condition holds.
    template <class Condition> bool Until(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ProcessPendingEvents();
            std::this_thread::yield();
        }
        return true;
    }
    std::size_t OnPage() { return window->GetCurrentPage()->GetRoot()->children.size(); }

    std::unique_ptr<CQN_VeskWindowMessages> messages;
};

// 1012 with a drawing imports it where it was drawn, and with a project
// (its extension in capitals) reads the project into the current document;
// 1000 imports the named design of the Import folder. A path of no file, an
// empty one, a name that leaves the folder and code 1011 do nothing; each is
// sent before a message that does something, which arrives after it.
TEST_F(WindowMessagesTest, HandedOverFilesComeIntoTheCurrentDocument)
{
    const std::string svg = WriteSquareSvg(TempPath("handed.svg"));
    Send("1012 " + TempPath("missing.svg") + "\n1012 \n1011 " + svg + "\n1012 " + svg + "\n");
    ASSERT_TRUE(Until([&] { return OnPage() == 1; }));
    double x = 0, y = 0;
    window->GetCurrentPage()->GetRoot()->children.front()->GetPosition(x, y);
    EXPECT_NEAR(x, 2.0, 1e-6);
    EXPECT_NEAR(y, 3.0, 1e-6);

    const std::string project = TempPath("Handed.VDN6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    ASSERT_TRUE(window->NewProject());
    CQN_VeskDocument* current = window->GetCurrentDocument();
    Send("1012 " + project + "\n");
    ASSERT_TRUE(Until([&] { return OnPage() == 1; }));
    EXPECT_EQ(window->GetCurrentDocument(), current) << "read into the project open";
    EXPECT_EQ(window->DocumentCount(), 2u);
    EXPECT_EQ(window->GetCurrentPage()->GetRoot()->children.front()->children.size(), 1u)
        << "the file's layer";

    const std::string import = GetRunTempFolder() + "/Import";
    std::filesystem::create_directories(import);
    WriteSquareSvg(import + "/heart.svg");
    // A design of two inches outside the folder, which a name with ".."
    // would reach.
    WriteSquareSvg(import + "/../../outside.svg", 192);
    Send("1000 ../../outside\n1000 heart\n");
    ASSERT_TRUE(Until([&] { return OnPage() == 2; }));
    double w = 0, h = 0;
    window->GetCurrentPage()->GetRoot()->children.back()->GetSize(w, h);
    EXPECT_NEAR(w, 1.0, 1e-6) << "the named design of the folder, and it alone";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// 1002 opens a project as its own document, after the save question of a
// modified current one: Cancel leaves everything as it was, No opens it.
TEST_F(WindowMessagesTest, AProjectHandedOverOpensAfterTheSaveQuestion)
{
    const std::string project = TempPath("Opened.vdn6");
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(TempPath("Saved.vdn6"))));
    std::filesystem::copy_file(TempPath("Saved.vdn6"), project,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(window->NewProject());
    AddSquare(2, 2);
    Document().SetChanged(true);
    CQN_VeskDocument* modified = window->GetCurrentDocument();

    boxAnswer = kIdCancel;
    Send("1002 " + TempPath("missing.vdn6") + "\n1002 " + project + "\n");
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"})
        << "one question, for the project";
    EXPECT_EQ(window->DocumentCount(), 2u);
    EXPECT_EQ(window->GetCurrentDocument(), modified);
    EXPECT_TRUE(modified->IsModified());

    boxAnswer = kIdNo;
    Send("1002 " + project + "\n");
    ASSERT_TRUE(Until([&] { return window->DocumentCount() == 3; }));
    EXPECT_EQ(window->GetCurrentDocument()->GetFilePath().GetPathUtf8(), project);
    EXPECT_TRUE(modified->IsModified()) << "No keeps the other project as it is";
}

// 32823 quits at once: no question, the documents still open, and the
// current one's mat and unit kept for the next start; unsaved work stays
// as an autosave copy after the document is gone, for the next start to
// recover. A malformed quit line does not quit.
TEST_F(WindowMessagesTest, TheQuitMessageQuitsWithoutAQuestion)
{
    RegisterProjectPageCodec(); // the autosave copy's writer, as the program has it
    AddSquare(1, 1);
    Document().SetChanged(true);
    Document().units = DocumentUnit::Centimetre;
    GetAppOptions().last_mat_units = MatUnits::Inch;
    Send("32823 please\n32823x\n1012 " + WriteSquareSvg(TempPath("before.svg")) + "\n");
    ASSERT_TRUE(Until([&] { return OnPage() == 2; }));
    EXPECT_FALSE(window->HasQuit());

    Send("32823\n");
    ASSERT_TRUE(Until([&] { return window->HasQuit(); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(GetAppOptions().last_mat_units, MatUnits::Centimetre);
    EXPECT_FALSE(window->IsVisible());

    const std::filesystem::path copy = Document().autosave_folder.GetPathUtf8();
    ASSERT_FALSE(copy.empty());
    ASSERT_TRUE(window->GetDocumentList().CloseDocument(Document().serial));
    ASSERT_TRUE(std::filesystem::exists(copy / kAutosaveManifestName));
    CQN_VeskDocument recovered;
    ASSERT_TRUE(CQN_VeskAutosave::ReadRecord(CQN_FilePath(copy.string()), recovered));
    ASSERT_FALSE(recovered.pages.empty());
    EXPECT_EQ(recovered.pages[0]->GetRoot()->children.size(), 2u);
    std::filesystem::remove_all(copy.parent_path());
    RegisterPageCodec(nullptr);
}

// Lines that are no message, as the port hands them over.
TEST(WindowMessages, MalformedLinesAreNoMessage)
{
    using Kind = CQN_VeskWindowMessage::Kind;
    for (const std::string& line : std::initializer_list<std::string>{
             "", "1000", "999 x", "1001 name", "+1000 x", "1000x y", "32823 ", "quit",
             "reload-cutter-prefs 84", "reload-cutter-prefs 84 ", "reload-cutter-prefs -1 0",
             "reload-cutter-prefs 84 0 1", "reload-cutter-prefs 0x54 0", std::string("1000 a\0b", 8),
             "1000 \xff\xfe"})
        EXPECT_EQ(ParseWindowMessage(line).kind, Kind::None) << line;
    const CQN_VeskWindowMessage reload = ParseWindowMessage("reload-cutter-prefs 84 -1");
    EXPECT_EQ(reload.kind, Kind::ReloadCutterPrefs);
    EXPECT_EQ(reload.brandId, 84u);
    EXPECT_EQ(reload.modelIndex, -1);
    const CQN_VeskWindowMessage spaced = ParseWindowMessage("1002 /a b/c d.vdn6");
    EXPECT_EQ(spaced.kind, Kind::CopyData);
    EXPECT_EQ(spaced.code, CopyDataCode::OpenProjectAfterQuestion);
    EXPECT_EQ(spaced.text, "/a b/c d.vdn6");
}

} // namespace
