// The current document as the window shows it: saving it, the zoom and view
// each open project keeps, the tool it starts with and the fonts of the
// Text section's document list.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "imaging/codecs/Png.h"
#include "model/FontFixtures.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/image/ObjectImage.h"
#include "options/AppOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Drives a workspace window through saving, project switching, typing, undo and closing, then
// reads the result back from the current document, the app options or the saved file. The helpers
// supply scratch folders, whole-file reads and the window's font list as plain strings. Options
// and glyph attributes are reached through global accessors rather than the window, so a test sets
// them before the call that depends on them. Commands act on the project being shown, so the order
// of new, switch and close steps decides which document Document() returns.
class DocumentsTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called here,
        // before the window is used.
        WorkspaceFixture::SetUp();
        window->SetWidth(1400);
        window->SetHeight(1040);
    }

    static fs::path Scratch(const std::string& name)
    {
        const fs::path folder = fs::path(std::getenv("TMPDIR")) / name;
        // A folder that already exists is accepted, so a test can ask for the same name
        // repeatedly, as the material test does for each case.
        fs::create_directories(folder);
        return folder;
    }
    static std::string Slurp(const fs::path& path)
    {
        // Binary mode keeps line-end translation out of the text. A file that cannot be opened
        // gives an empty string, which fails one of the embed checks in either pass.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> DocumentFontNames() const
    {
        std::vector<std::string> names;
        for (const auto& record : window->WorkspaceFontSet()->DocumentFonts())
            names.push_back(record->GetFaceName().ToUtf8String());
        return names;
    }
    CQN_VeskControlMatUI& Canvas() { return *window->GetMatCanvas(); }
};

} // namespace

TEST_F(DocumentsTest, EmbedImagesDecidesBetweenThePicturesBytesAndALink)
{
    const fs::path folder = Scratch("embed");
    const fs::path picture = folder / "photo.png";
    // Four pixels of three bytes each, matching the 2, 2 and 24 bits per pixel passed to the
    // writer.
    const std::uint8_t pixels[2 * 2 * 3] = {200, 0, 0, 0, 200, 0, 0, 0, 200, 9, 9, 9};
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, pixels, picture.string()));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(picture.string())));
    ASSERT_TRUE(Page().AddObject(std::move(image), 0, nullptr));

    for (const bool embed : {true, false}) {
        GetAppOptions().embed_image_vskf = embed;
        // Both documents are saved beside the picture, which is why the expected link is the
        // relative ./photo.png.
        const fs::path path = folder / (embed ? "embedded.vdn6" : "linked.vdn6");
        ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path.string())));
        const std::string text = Slurp(path);
        // Comparing with the flag tests presence in one pass and absence in the other, so a file
        // holding both forms, or neither, fails.
        EXPECT_EQ(text.find("img_data=\"") != std::string::npos, embed) << "embed " << embed;
        EXPECT_EQ(text.find("rel=\"./photo.png\"") != std::string::npos, !embed) << "embed " << embed;
    }
}

TEST_F(DocumentsTest, AProjectShownAgainKeepsItsZoomAndViewAndStartsWithTheArrow)
{
    CQN_VeskDocument& first = Document();
    Canvas().SetZoom(0.435, 6, 6);
    double x0 = 0, y0 = 0;
    Canvas().GetViewCentrePoint(x0, y0);
    // A tool other than Arrow is chosen so that the Arrow checks below cannot pass just because
    // the tool never changed.
    window->SetTool(static_cast<int>(ToolId::ArrowNode), 0);

    ASSERT_TRUE(window->NewProject());
    const double fitted = Document().zoom;
    // If the new project happened to open at 0.435, the zoom check after switching back would
    // prove nothing.
    ASSERT_NE(fitted, 0.435);
    Run(static_cast<Command>(kFirstDocumentCommand)); // Window menu: the first project
    ASSERT_EQ(&Document(), &first);
    EXPECT_DOUBLE_EQ(first.zoom, 0.435);
    double x = 0, y = 0;
    Canvas().GetViewCentrePoint(x, y);
    EXPECT_NEAR(x, x0, 0.05);
    EXPECT_NEAR(y, y0, 0.05);
    EXPECT_EQ(Canvas().GetCurrentToolId(), static_cast<int>(ToolId::Arrow));
    EXPECT_EQ(first.tool_id, static_cast<int>(ToolId::Arrow));

    // The offset from kFirstDocumentCommand is the project's index: 0 brought back the first, 1
    // brings the second, whose own zoom must be untouched.
    Run(static_cast<Command>(kFirstDocumentCommand + 1));
    EXPECT_DOUBLE_EQ(Document().zoom, fitted);
}

TEST_F(DocumentsTest, TheDocumentFontsAreThoseOfTheProjectShown)
{
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 1.0;
    // Two glyphs in one font must still give a single entry in the list.
    for (const char16_t c : std::u16string(u"Hi"))
        ASSERT_TRUE(window->AddGlyph(c, 2));
    ASSERT_EQ(DocumentFontNames(), std::vector<std::string>{"Liberation Sans Regular"});

    ASSERT_TRUE(window->NewProject());
    EXPECT_TRUE(DocumentFontNames().empty()) << "the other project's fonts leave the list";
    Run(static_cast<Command>(kFirstDocumentCommand));
    EXPECT_EQ(DocumentFontNames(), std::vector<std::string>{"Liberation Sans Regular"})
        << "and come back with it";
    Run(Command::CloseAllProjects);
    boxAnswer = kIdNo;
    Run(Command::CloseAllProjects);
    ASSERT_EQ(window->DocumentCount(), 0u);
    // The font set is still read with no project open, so it has to outlive the documents.
    EXPECT_TRUE(DocumentFontNames().empty());
}

// A step taken back or done again puts texts in or out of the page: the list
// and the use count are those of the texts now on it.
TEST_F(DocumentsTest, TheDocumentFontsFollowUndoAndRedo)
{
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ProcessGlyphAttributes().size = 1.0;
    const CQN_WideString face(u"Liberation Sans Regular");
    const std::vector<std::string> listed{"Liberation Sans Regular"};
    for (const char16_t c : std::u16string(u"Abc"))
        ASSERT_TRUE(window->AddGlyph(c, 2));
    ASSERT_EQ(DocumentFontNames(), listed);
    const FontSet& fonts = *window->WorkspaceFontSet();
    // The use count goes up per glyph, 3 for "Abc", while the list holds the face once.
    ASSERT_EQ(fonts.GetFontUse(face), 3);

    // Nothing is selected explicitly: the deletion relies on the typed text being the current
    // selection.
    ASSERT_TRUE(window->DeleteSelectedObjects());
    ASSERT_TRUE(DocumentFontNames().empty());
    Run(Command::Undo);
    ASSERT_NE(Selection().GetSingleText(), nullptr);
    EXPECT_EQ(DocumentFontNames(), listed) << "the text deleted is back";
    EXPECT_EQ(fonts.GetFontUse(face), 3);
    Run(Command::Redo);
    EXPECT_TRUE(DocumentFontNames().empty()) << "the text is gone again";
    EXPECT_EQ(fonts.GetFontUse(face), 0);

    ASSERT_TRUE(window->NewProject());
    ASSERT_TRUE(window->AddGlyph(u'Q', 2));
    ASSERT_EQ(DocumentFontNames(), listed);
    Run(Command::Undo);
    EXPECT_TRUE(DocumentFontNames().empty()) << "the typed glyph is taken back";
    Run(Command::Redo);
    EXPECT_EQ(DocumentFontNames(), listed);
    // One glyph typed, undone and redone must count once; 2 would mean that redo added a use which
    // undo had not removed.
    EXPECT_EQ(fonts.GetFontUse(face), 1);
}

TEST_F(DocumentsTest, TheNextProjectStartsOnTheMatOfTheLastOneClosed)
{
    Run(Command::MatSize12x24);
    Document().units = DocumentUnit::Millimetre;
    // Landscape puts the 24 inch side across, so the width is the larger number in both checks:
    // 2400 hundredths in the options, 24000 thousandths in the new document.
    Run(Command::MatOrientationLandscape);
    boxAnswer = kIdNo; // its changes are not saved
    Run(Command::CloseProject);
    ASSERT_EQ(window->DocumentCount(), 0u);
    EXPECT_EQ(GetAppOptions().last_mat_xu, 2400); // hundredths of an inch
    EXPECT_EQ(GetAppOptions().last_mat_yu, 1200);
    EXPECT_TRUE(GetAppOptions().last_mat_orientation);
    EXPECT_EQ(GetAppOptions().last_mat_units, MatUnits::Millimetre);

    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_wu, 24000);
    EXPECT_EQ(Document().mat_hu, 12000);
    EXPECT_EQ(Document().orientation, MatOrientation::Horizontal);
    EXPECT_EQ(Document().units, DocumentUnit::Millimetre);
}

// A project whose material is larger than its mat opens with the material cut
// down to the mat, unless that leaves less than an inch in either direction;
// a material that fits stays as saved.
TEST_F(DocumentsTest, AMaterialLargerThanTheMatShrinksToItWhenTheProjectOpens)
{
    struct Case
    {
        std::int32_t materialW, materialH, expectedW, expectedH; // thousandths of an inch
    };
    // On a 12000 mat, 15000 x 15000 is cut to 12000 x 12000. For 500 x 15000 the cut would leave a
    // width of 500, under the 1000 that make an inch, so the height stays 15000 too. 8500 x 11000
    // already fits.
    for (const Case& c :
         {Case{15000, 15000, 12000, 12000}, Case{500, 15000, 500, 15000}, Case{8500, 11000, 8500, 11000}}) {
        const std::string label = std::to_string(c.materialW) + " x " + std::to_string(c.materialH);
        ASSERT_TRUE(window->NewDefaultProject());
        Document().mat_wu = Document().mat_hu = 12000;
        Document().material_wu = c.materialW;
        Document().material_hu = c.materialH;
        // The file is named by width alone, so each case needs a different width to get its own
        // file.
        const fs::path path = Scratch("material") / (std::to_string(c.materialW) + ".vdn6");
        ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path.string())));
        // Closing first means the sizes checked below come from the file just opened, not from the
        // document edited above.
        Run(Command::CloseProject);
        ASSERT_TRUE(window->OpenPath(CQN_FilePath(path.string())));
        ASSERT_EQ(Document().GetFilePath().GetPathUtf8(), path.string()) << label;
        EXPECT_EQ(Document().material_wu, c.expectedW) << label;
        EXPECT_EQ(Document().material_hu, c.expectedH) << label;
        Run(Command::CloseProject);
    }
}
