// Files dropped on the main window: each extension reaches the operation the
// menus use, also on the empty window, and the others do nothing.
#include "app/WorkspaceFixture.h"
#include "app/dialogs/ImportPdfDialog.h"

#include "imaging/codecs/Png.h"
#include "model/object/ObjectTypes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string TempPath(const std::string& name)
{
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const char* kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="2in" viewBox="0 0 192 192">
<rect x="10" y="10" width="100" height="100" fill="#000"/></svg>)";

class DropTest : public WorkspaceFixture
{
protected:
    void Drop(const std::string& path) { window->OnDropFiles({CQN_FilePath(path)}, 10, 10); }
    /// Closes the project the fixture opened: the window shows its welcome screen.
    void CloseAll()
    {
        ASSERT_TRUE(window->CloseAllProjects());
        ASSERT_EQ(window->DocumentCount(), 0u);
    }
    std::size_t TopObjects()
    {
        return Page().GetRoot()->children.empty() ? 0 : CountLeaves(*Page().GetRoot());
    }
    static std::size_t CountLeaves(const CQN_VeskObject& object)
    {
        if (object.children.empty())
            return object.kind == ObjectKind::Layer ? 0 : 1;
        std::size_t n = 0;
        for (const auto& child : object.children)
            n += CountLeaves(*child);
        return n;
    }
    /// The last object placed on the page, looking through the layers.
    CQN_VeskObject* LastPlaced()
    {
        CQN_VeskObject* object = Page().GetRoot();
        while (object != nullptr && !object->children.empty() && object->kind != ObjectKind::Group &&
               object->GetClip() == ClipMode::None)
            object = object->children.back().get();
        return object;
    }
};

} // namespace

TEST_F(DropTest, AnSvgDroppedOnTheEmptyWindowMakesADocumentHoldingIt)
{
    CloseAll();
    Drop(WriteFile("square.SVG", kSquareSvg)); // the extension in any case
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DropTest, APngBecomesAPrintAndCutGroup)
{
    CloseAll();
    const int width = 20, height = 10;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
    const std::string png = TempPath("picture.png");
    ASSERT_TRUE(PngWriteToFile(width, height, 32, pixels.data(), png));
    Drop(png);
    ASSERT_EQ(window->DocumentCount(), 1u);
    CQN_VeskObject* group = LastPlaced();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->kind, ObjectKind::Group);
    ASSERT_EQ(group->children.size(), 2u);
    CutStyle print{}, cut{};
    group->children[0]->GetCutStyle(print);
    group->children[1]->GetCutStyle(cut);
    EXPECT_EQ(group->children[0]->name.ToUtf8String(), "Print");
    EXPECT_EQ(print, CutStyle::PrintCutPrint);
    EXPECT_EQ(group->children[1]->name.ToUtf8String(), "Cut");
    EXPECT_EQ(cut, CutStyle::PrintCutCut);
}

TEST_F(DropTest, ProjectsOpenAndUnhandledExtensionsDoNothing)
{
    // A saved project dropped on the empty window opens as that project.
    AddSquare(1, 1);
    const std::string project = TempPath("dropped.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    CloseAll();
    Drop(project);
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(Document().PageCount(), 1u);
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_EQ(Document().GetFilePath().GetPathUtf8(), project);
    EXPECT_FALSE(Document().IsModified());

    // Cutting and plot files, names without an extension and formats whose
    // reader this build lacks change nothing and tell nothing.
    for (const char* name : {"design.fcm", "design.plt", "noextension", "design.studio3"})
        Drop(WriteFile(name, "not a design"));
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_TRUE(boxes.empty());
    // A stitch file goes to its importer, which reads past the end as zero
    // bytes and so sews nothing: no design, so the page gains no layer, not
    // even an empty one, and the failure is told.
    const std::size_t layers = Page().GetRoot()->children.size();
    Drop(WriteFile("stitches.dst", "not a design"));
    EXPECT_EQ(Page().GetRoot()->children.size(), layers);
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
}

// A project dropped on the canvas opens as a project of its own once a
// modified current project has had its save question: No keeps that project
// open as it was, Yes saves it first, Cancel opens nothing. (File > Import
// reads a project into the current one instead.)
TEST_F(DropTest, AProjectDroppedOpensAsItsOwnAfterTheSaveQuestion)
{
    AddSquare(1, 1);
    Run(Command::AddPage);
    AddSquare(2, 2);
    const std::string project = TempPath("Two pages.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    for (const int answer : {kIdNo, kIdYes, kIdCancel}) {
        const std::string label = "answer " + std::to_string(answer);
        boxAnswer = kIdNo; // closing everything throws the last round away
        CloseAll();
        ASSERT_TRUE(window->NewProject());
        AddSquare(3, 3);
        CQN_VeskDocument* current = &Document();
        current->SetChanged(true); // as an edit leaves it
        const std::string saved = TempPath("Saved first.vdn6");
        std::remove(saved.c_str());
        fileAnswer = saved;
        boxes.clear();
        boxAnswer = answer;
        Drop(project);
        EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"}) << label;
        // The project asked about is still open, with its own page only.
        ASSERT_EQ(current->PageCount(), 1u) << label;
        EXPECT_EQ(CountLeaves(*current->GetPage(0)->GetRoot()), 1u) << label;
        EXPECT_EQ(CQN_FilePath(saved).Exists(), answer == kIdYes) << label;
        EXPECT_EQ(current->IsModified(), answer != kIdYes) << label;
        if (answer == kIdCancel) {
            EXPECT_EQ(window->DocumentCount(), 1u) << label;
            EXPECT_EQ(window->GetCurrentDocument(), current) << label;
            continue;
        }
        ASSERT_EQ(window->DocumentCount(), 2u) << label;
        CQN_VeskDocument& opened = Document();
        ASSERT_NE(&opened, current) << label;
        EXPECT_EQ(opened.GetFilePath().GetPathUtf8(), project) << label;
        ASSERT_EQ(opened.PageCount(), 2u) << label;
        EXPECT_EQ(CountLeaves(*opened.GetPage(0)->GetRoot()), 1u) << label;
        EXPECT_EQ(CountLeaves(*opened.GetPage(1)->GetRoot()), 1u) << label;
        EXPECT_FALSE(opened.IsModified()) << label;
    }
    // An unchanged current project is not asked about.
    boxAnswer = kIdNo;
    CloseAll();
    ASSERT_TRUE(window->NewProject());
    boxes.clear();
    Drop(project);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->DocumentCount(), 2u);
}

namespace {

/// A PDF of the given number of pages, each with one filled square.
std::string WritePdfPages(const std::string& name, int pages)
{
    std::vector<std::string> objects;
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    const std::string content = "10 10 72 72 re f";
    for (int i = 0; i < pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return WriteFile(name, pdf);
}

} // namespace

// A dropped PDF takes the road of File > Import: one page comes in at once,
// a longer file asks which page first.
TEST_F(DropTest, ADroppedPdfOfSeveralPagesAsksForThePage)
{
    ScriptDialogs();
    Drop(WritePdfPages("one.pdf", 1));
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_TRUE(shown.empty());
    scripts[CQN_VeskImportPdfDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.PressEscape()); });
    Drop(WritePdfPages("two.pdf", 2));
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskImportPdfDialog::kTemplate});
    EXPECT_EQ(TopObjects(), 1u); // closed without a choice: nothing more comes in
}
