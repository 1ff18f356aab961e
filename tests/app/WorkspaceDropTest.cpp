// Files dropped on the main window: each extension reaches the operation the
// menus use, also on the empty window, and the others do nothing.
#include "app/WorkspaceFixture.h"

#include "imaging/codecs/Png.h"
#include "model/object/ObjectTypes.h"

#include <cstdlib>
#include <fstream>

namespace {

std::string TempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const char* kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="2in" viewBox="0 0 192 192">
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
    std::size_t TopObjects() { return Page().GetRoot()->children.empty() ? 0 : CountLeaves(*Page().GetRoot()); }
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
    // A saved project dropped opens as a document of its own.
    AddSquare(1, 1);
    const std::string project = TempPath("dropped.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    CloseAll();
    Drop(project);
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(TopObjects(), 1u);

    // Cutting and plot files, names without an extension and formats whose
    // reader this build lacks change nothing and tell nothing.
    for (const char* name : {"design.fcm", "design.plt", "noextension", "design.studio3"})
        Drop(WriteFile(name, "not a design"));
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_TRUE(boxes.empty());
    // A stitch file goes to its importer, which finds no stitch in it: the import error.
    Drop(WriteFile("stitches.dst", "not a design"));
    EXPECT_EQ(TopObjects(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
}
