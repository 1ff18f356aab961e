// Whole project files: the fixture, saving and reopening, extensions and
// versions, merging, notes and help, previews, failures, page snapshots.

#include "project/OneStone.h"
#include "project/ObjectIds.h"
#include "project/ProjectPageCodec.h"
#include "project/ProjectStones.h"
#include "project/Vskf.h"
#include "project/VskfFront.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "document/DataList.h"
#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectCanvas.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/guides/Guideline.h"
#include "model/image/ImageFileCache.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/pattern/PatternFill.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "pathops/fill/LineFillBuilder.h"
#include "pathops/ops/LatticeBuilder.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include "foundation/codecs/TextCodecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The path ends in the four letters "vdn6". The tests that open the sibling fixtures cut exactly
// those four off and put another extension there, so the name must keep a four-character
// extension.
std::string Fixture()
{
    // getenv gives null when the variable is not set. The path then starts at the current
    // directory, so the tests find their data only when run from the root of the source tree.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/project/data/rectangle-and-ring.vdn6";
}

// Reads in binary mode, so carriage returns and other bytes arrive unchanged for the byte-for-byte
// comparisons. A file that cannot be opened gives an empty string rather than an error, which a
// search for expected text then reports as a failure.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is shared by the tests that call this and is not emptied between runs, so files of an
// earlier run may still lie there. A test that needs a name to be absent must choose one no other
// test writes, or remove it first.
fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "project-tests";
    // Making a folder that already exists is no error, so each call may repeat it. Only this
    // folder is made: a name with folder parts needs its parents made by the caller.
    fs::create_directories(folder);
    return folder / name;
}

void WriteText(const fs::path& path, const std::string& text)
{
    // The stream is a temporary that dies at the end of the statement, which flushes and closes
    // the file. A reader opened on the next line therefore sees the whole text. An existing file
    // is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the smallest project the tests open: notes, one data element and the given pages. The
// caller picks the data element because versions 4 and 5 name it differently. The mat is 24000 by
// 12000, unlike the fixture's 12000 by 12000, so a merge that wrongly took over the file's mat
// would show.
std::string MinimalFile(const std::string& dataElement, const std::string& pages)
{
    // The text begins with an ordinary element named xml, not with an XML declaration, and that
    // element is closed again at the end. The page list names page 0 as current, and one test
    // replaces that attribute in the text, so its spelling matters.
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesklund version_major=\"6\" version_minor=\"23\" "
           "product=\"vardeno6\">\n<project_notes title=\"File notes\" />\n<" +
           dataElement + " mat_wu=\"24000\" mat_hu=\"12000\" >\n<pages current=\"0\">\n" + pages +
           "</pages>\n</" + dataElement + ">\n</vesklund>\n</xml>\n";
}

// Gives one page with a single open line in it. The shape has id 5 on whatever page it stands, so
// a file made of several such pages repeats the object id, and the merge test relies on that to
// see fresh ids handed out.
std::string PageWithShape(int pageId, const char* name)
{
    return "<page id=\"" + std::to_string(pageId) + "\" name=\"" + name +
           "\" ><objects><shape  id=\"5\" name=\"S\" ><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
           "pts=\"Mp:0,0 Lp:97,0 ;\"/></path_list></shape></objects></page>\n";
}

/// Each line with the values of the keyed attributes removed.
std::vector<std::string> LinesWithoutKeys(const std::string& text)
{
    // The attributes emptied here are those whose values may change from one save to the next. The
    // attribute names stay in the line, so an attribute that was lost or added still makes two
    // files differ.
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Each key starts with a space and ends with the opening quote, so it matches a whole
        // attribute name. Without the space, the key for s would also match the end of pts.
        for (const char* key : {" emx=\"", " s=\"", " pts=\""}) {
            // The key itself stays in the line, so the search must go on one character further.
            // Starting again at the same place would find the same key for ever.
            for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
                const std::size_t start = at + std::strlen(key);
                // Removes what lies between the quotes and keeps both of them: s="41" becomes
                // s="". Were the closing quote missing, the count would be huge and erase would
                // simply cut to the end of the line.
                line.erase(start, line.find('"', start) - start);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Checks what the fixture holds, value by value. Many later tests load the same file and lean on
// these facts: one page, two layers, one shape in each, the rectangle first and the ring second.
TEST(ProjectFile, FixtureOpensWithItsPagesLayersAndShapes)
{
    CQN_VeskVskfReader reader;
    CQN_VeskDocument document;
    // An ASSERT, since the lines after it reach into pages and layers that a failed read would not
    // have made.
    ASSERT_TRUE(reader.Read(CQN_FilePath(Fixture()), document, 0));
    EXPECT_EQ(reader.GetFormat()->GetVersion(), 6);
    // The format object stays with the reader after the read, and its state tells what the root
    // element said. GetVersion above is the version picked for the file, here both are 6.
    EXPECT_EQ(reader.GetFormat()->State().fileMajor, 6);
    EXPECT_EQ(reader.GetFormat()->State().fileMinor, 23);
    EXPECT_EQ(document.notes.title.ToUtf8(), "Rectangle & ring");
    EXPECT_EQ(document.notes.help_kind, 0);
    CQN_ImagePng preview;
    // The fixture carries no preview picture, so asking for one fails. The save test further down
    // has to suppress the preview for the same reason.
    EXPECT_FALSE(CQN_VeskVskf().ReadPreviewImage(CQN_FilePath(Fixture()), preview));
    // Mat sizes are counted in thousandths of an inch, so 12000 is a mat of 12 inches. The
    // material has the same size here.
    EXPECT_EQ(document.mat_wu, 12000);
    EXPECT_EQ(document.mat_hu, 12000);
    EXPECT_EQ(document.material_wu, 12000);
    EXPECT_EQ(document.material_hu, 12000);
    EXPECT_EQ(document.orientation, MatOrientation::Vertical);
    EXPECT_EQ(document.units, DocumentUnit::Inch);

    ASSERT_EQ(document.PageCount(), 1u);
    CQN_VeskPage* page = document.GetCurrentPage();
    ASSERT_EQ(page, document.GetPage(0));
    EXPECT_EQ(page->GetId(), 1);
    EXPECT_EQ(page->name.ToUtf8(), "Page 1");
    EXPECT_EQ(page->color.ToColorRef(), 0x00FF00u);
    EXPECT_TRUE(page->tile_layout.tiles.empty());
    EXPECT_TRUE(page->GetSelection().IsEmpty());
    // A page without guides may have no set at all or an empty one, and both are accepted. The
    // null test must come first, because the rest follows the pointer.
    EXPECT_TRUE(!page->guidelines || (page->guidelines->Vertical().empty() && page->guidelines->Horizontal().empty()));

    CQN_VeskObjectRoot* root = page->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 2u);
    struct Layer
    {
        const char* name;
        int id;
        const char* shape;
        int shapeId;
        double x, y, w, h;
        std::uint32_t colour; ///< 0x00BBGGRR
    };
    // Places and sizes are in inches. The colours have red in the lowest byte, so the red layer
    // expects 0x0000FF and the blue one 0xFF0000. A mix-up of the byte order would swap the two.
    const Layer layers[] = {{"Red", 1, "Rectangle", 2, 1, 1, 2, 1, 0x0000FF},
                            {"Blue", 3, "Ring", 4, 4.5, 2.5, 3, 3, 0xFF0000}};
    for (int i = 0; i < 2; ++i) {
        CQN_VeskObject* layer = root->GetChild(i);
        EXPECT_EQ(layer->GetKind(), ObjectKind::Layer);
        EXPECT_EQ(layer->name.ToUtf8(), layers[i].name);
        EXPECT_EQ(layer->GetId(), layers[i].id);
        // Asserted before the child is fetched, as the checks on the shape would otherwise follow
        // a child that is not there.
        ASSERT_EQ(layer->GetChildCount(), 1u);
        CQN_VeskObject* shape = layer->GetChild(0);
        EXPECT_EQ(shape->name.ToUtf8(), layers[i].shape);
        EXPECT_EQ(shape->GetId(), layers[i].shapeId);
        EXPECT_TRUE(shape->IsVisible());
        EXPECT_EQ(shape->cutdraw_type, CutStyle::Cut);
        EXPECT_EQ(shape->fill_type, FillType::Color);
        EXPECT_EQ(shape->stroke_type, StrokeType::Color);
        EXPECT_EQ(CQN_Color(shape->fill_color).ToColorRef(), layers[i].colour) << layers[i].shape;
        EXPECT_EQ(CQN_Color(shape->stroke_color).ToColorRef(), layers[i].colour) << layers[i].shape;
        // GetPosition and GetSize answer through references. The zeros make sure that a call that
        // leaves them alone shows up as a wrong number instead of a random one.
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetPosition(x, y);
        shape->GetSize(w, h);
        EXPECT_NEAR(x, layers[i].x, 1e-9) << layers[i].shape;
        EXPECT_NEAR(y, layers[i].y, 1e-9) << layers[i].shape;
        EXPECT_NEAR(w, layers[i].w, 1e-9) << layers[i].shape;
        EXPECT_NEAR(h, layers[i].h, 1e-9) << layers[i].shape;
    }
    // The fixture's only page has id 1, so the next id to hand out must already lie above it, or a
    // new page would repeat the id.
    EXPECT_GT(document.next_page_id, 1);
}

// Reads the fixture and writes it straight back, then compares the two texts line by line with the
// keyed values blanked. An attribute, an element or a line break that moves in the writer makes
// this fail, even if the file would still open.
TEST(ProjectFile, FixtureSavesAsItWasReadButForItsKeys)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    // Pins the zoom before the save, so that the text written does not hang on the zoom the read
    // left in the document.
    document.zoom = 1;
    const fs::path out = Scratch("fixture-again.vdn6");
    CQN_VeskVskfWriter writer;
    // The fixture has no preview, so the writer is told to leave it out. With a preview the new
    // file would hold text that the fixture lacks.
    ASSERT_TRUE(writer.Write(CQN_FilePath(out.string()), document, VskfWritePagePreview | VskfWriteNoPreview));
    const std::vector<std::string> expected = LinesWithoutKeys(Slurp(Fixture()));
    const std::vector<std::string> written = LinesWithoutKeys(Slurp(out));
    EXPECT_EQ(written, expected);
}

// Saves the fixture in each of the three versions that have a writer and compares the reopened
// objects with those in memory, down to the single node. The file text is also searched, to show
// that the extension really chose the format.
TEST(ProjectFile, SaveAndReopenKeepEveryObjectInEachWritableVersion)
{
    for (const char* extension : {"vdn4", "vdn5", "vdn6"}) {
        CQN_VeskDocument original;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), original, 0));
        const fs::path path = Scratch(std::string("round.") + extension);
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), original, VskfWritePagePreview));
        const std::string text = Slurp(path);
        // Versions 5 and 6 share their element names, vesk5_data and pth. Only version 4 differs,
        // with vesk4_data and path, so one flag is enough to choose the expected text.
        const bool v4 = std::string(extension) == "vdn4";
        EXPECT_NE(text.find(v4 ? "<vesk4_data " : "<vesk5_data "), std::string::npos) << extension;
        EXPECT_NE(text.find(v4 ? "<path i=" : "<pth i="), std::string::npos) << extension;
        CQN_VeskDocument reopened;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), reopened, 0)) << extension;
        ASSERT_EQ(reopened.PageCount(), 1u);
        const CQN_VeskObject* a = original.GetPage(0)->GetRoot();
        const CQN_VeskObject* b = reopened.GetPage(0)->GetRoot();
        // The counts are asserted at each level before the loop below it indexes both sides with
        // the same number. A reopened file with fewer objects stops here and is not read past its
        // end.
        ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
        for (std::size_t i = 0; i < a->GetChildCount(); ++i) {
            const CQN_VeskObject& la = *a->Children()[i];
            const CQN_VeskObject& lb = *b->Children()[i];
            EXPECT_EQ(la.name.ToUtf8(), lb.name.ToUtf8());
            ASSERT_EQ(lb.GetChildCount(), 1u);
            // The first child can be taken without a check on the original's side, as the
            // fixture's layers are known to hold one shape each.
            const CQN_VeskObject& sa = *la.Children()[0];
            const CQN_VeskObject& sb = *lb.Children()[0];
            ASSERT_EQ(sa.path_list.GetCount(), sb.path_list.GetCount());
            for (std::size_t p = 0; p < sa.path_list.GetCount(); ++p) {
                ASSERT_EQ(sa.path_list.GetPath(p)->GetNodeCount(), sb.path_list.GetPath(p)->GetNodeCount());
                for (std::size_t n = 0; n < sa.path_list.GetPath(p)->GetNodeCount(); ++n) {
                    // Coordinates pass through text in the file, so they need not come back to the
                    // last bit. The limit is a thousandth of a unit, with 96 units to the inch.
                    EXPECT_NEAR(sa.path_list.GetPath(p)->GetNode(n)->x, sb.path_list.GetPath(p)->GetNode(n)->x, 1e-3);
                    EXPECT_NEAR(sa.path_list.GetPath(p)->GetNode(n)->y, sb.path_list.GetPath(p)->GetNode(n)->y, 1e-3);
                }
            }
        }
    }
}

// Tells which version each extension reads and writes. Version 7 can be read but has no writer,
// and versions 2 and 3 have neither, as do foreign extensions. The table mixes upper and lower
// case on purpose: "TQ4" must behave like "tq4".
TEST(ProjectFile, ExtensionsChooseTheirVersionInAnyCase)
{
    struct Case
    {
        const char* extension;
        int reads;
        int writes; ///< 0: no writer
    };
    for (const auto& [extension, reads, writes] : std::initializer_list<Case>{
             {"vskf4", 4, 4}, {"TQ4", 4, 4},   {"vdp4", 4, 4},   {"Vdn4", 4, 4},   {"vskf5", 5, 5},   {"tq5", 5, 5},
             {"vdp5", 5, 5},  {"vdn5", 5, 5},  {"OQT", 5, 5},    {"pyxa", 5, 5},   {"kyvrel", 5, 5},  {"rplo", 5, 5},
             {"zuvt5", 5, 5}, {"VSKF6", 6, 6}, {"tq6", 6, 6},    {"vdp6", 6, 6},   {"vdn6", 6, 6},    {"zuvt6", 6, 6},
             {"pyxa6", 6, 6}, {"vskf7", 7, 0}, {"tq7", 7, 0},    {"vdp7", 7, 0},   {"VDN7", 7, 0},    {"zuvt7", 7, 0},
             {"vskf3", 0, 0}, {"vskf2", 0, 0}, {"vskf", 0, 0},   {"svg", 0, 0}}) {
        // The name has a dot before the extension as well, so "a.b.tq5" shows that only the part
        // after the last dot counts.
        const CQN_FilePath path(std::string("a.b.") + extension);
        // The two makers answer differently when there is nothing for the extension. The reader
        // maker still gives an object, with version 0, so its result is used without a null check,
        // while the writer maker gives null.
        EXPECT_EQ(CreateProjectReader(path)->GetVersion(), reads) << extension;
        auto writer = CreateProjectWriter(path);
        EXPECT_EQ(writer ? writer->GetVersion() : 0, writes) << extension;
    }
    // This extension is written as version 5. What version it is read as depends on the contents,
    // which the next test shows, so it is missing from the table.
    EXPECT_EQ(CreateProjectWriter(CQN_FilePath("a.wyrnel"))->GetVersion(), 5);

    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    // Refused are a version that is read only, a foreign extension and a name without any
    // extension.
    for (const char* name : {"refused.vdn7", "refused.svg", "refused"}) {
        const fs::path path = Scratch(name);
        EXPECT_FALSE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview)) << name;
        // The refusal must come before the file is opened for writing, or an empty file would be
        // left behind.
        EXPECT_FALSE(fs::exists(path)) << name;
    }
}

// For this extension the name does not settle the version, so the reader has to look for the data
// element first. The same extension gives version 4 for vesk4_data and version 5 for vesk5_data.
TEST(ProjectFile, WyrnelIsReadByTheDataElementItHolds)
{
    for (const std::string data : {"vesk5_data", "vesk4_data"}) {
        const fs::path path = Scratch("held." + data + ".wyrnel");
        WriteText(path, MinimalFile(data, PageWithShape(1, "One")));
        CQN_VeskDocument document;
        CQN_VeskVskfReader reader;
        ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), document, 0)) << data;
        EXPECT_EQ(reader.GetFormat()->GetVersion(), data == "vesk4_data" ? 4 : 5);
        EXPECT_EQ(document.GetPage(0)->GetRoot()->GetChildCount(), 1u);
    }
}

// A failed read must leave the document as it was. Each case loads the fixture first and then
// reads a broken file into the same document, so a reader that cleared or half filled it before
// finding the fault would be caught by the title and the counts.
TEST(ProjectFile, UnreadableFilesFailAndLeaveTheDocument)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // A text that reads well when whole. It serves twice: cut in half it ends inside an element,
    // and under a version 4 name it is complete but holds the data element of version 5.
    const std::string whole = MinimalFile("vesk5_data", PageWithShape(1, "One"));
    // The vdn4 case fails although its text is well formed, because this extension fixes the
    // version and no vesk4_data is in the file. Reading by contents is kept for the extension
    // tested above. The last case declares an entity that points at a file, and the read as a
    // whole must fail.
    for (const auto& [name, text] : std::initializer_list<Case>{
             {"cut-off.vdn6", whole.substr(0, whole.size() / 2)},
             {"not-xml.vdn6", "this is no project"},
             {"other-version.vdn4", whole},
             {"declaration.vdn6", "<?xml version=\"1.0\"?><vesklund version_major=\"6\"/>"},
             {"entity.vdn6", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xml><vesklund>"
                             "<project_notes title=\"&e;\" /></vesklund></xml>"}}) {
        const fs::path path = Scratch(name);
        WriteText(path, text);
        CQN_VeskDocument document;
        // The document is new for each case, so what one broken file did cannot hide what the next
        // one does.
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
        CQN_VeskVskfReader reader;
        EXPECT_FALSE(reader.Read(CQN_FilePath(path.string()), document, 0)) << name;
        EXPECT_EQ(document.notes.title.ToUtf8(), "Rectangle & ring") << name;
        EXPECT_EQ(document.PageCount(), 1u) << name;
        EXPECT_EQ(document.GetPage(0)->GetRoot()->GetChildCount(), 2u) << name;
    }
}

// The notes met under a root stay with the document when the data comes in a
// later root; a root after the one holding the data is never read.
TEST(ProjectFile, NotesOfAnEarlierRootStayWhenALaterRootHoldsTheData)
{
    // The data element is kept apart from its notes, so that the cases below can put the two under
    // one root or under different ones.
    const std::string data = "<vesk5_data mat_wu=\"24000\" mat_hu=\"12000\" ><pages current=\"0\">" +
                             PageWithShape(1, "One") + "</pages></vesk5_data>";
    // Wraps the given children in a root element. Several roots then stand side by side under the
    // one outer xml element.
    const auto root = [](const std::string& children) { return "<vesklund>" + children + "</vesklund>"; };
    struct Case
    {
        const char* name;
        std::string roots;
        const char* title;
    };
    // The reader goes through the roots in order until one holds the data. In the second case both
    // notes are met on the way and the later title, "Second", replaces the first. In the third
    // case the data is in the first root, so "Late" is never reached.
    for (const auto& [name, roots, title] : std::initializer_list<Case>{
             {"notes-then-data", root("<project_notes title=\"First\" />") + root(data), "First"},
             {"notes-in-both",
              root("<project_notes title=\"First\" />") + root("<project_notes title=\"Second\" />" + data),
              "Second"},
             {"data-first",
              root("<project_notes title=\"First\" />" + data) +
                  root("<project_notes title=\"Late\" />" + data),
              "First"}}) {
        const fs::path path = Scratch(std::string(name) + ".vdn6");
        WriteText(path, "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + roots + "\n</xml>\n");
        CQN_VeskDocument document;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0)) << name;
        EXPECT_EQ(document.notes.title.ToUtf8(), title) << name;
        // In the case with data in both roots this also shows that the second root adds no pages:
        // the count stays 1, not 2.
        ASSERT_EQ(document.PageCount(), 1u) << name;
        EXPECT_EQ(document.GetPage(0)->GetRoot()->GetChildCount(), 1u) << name;
    }
}

// Damages one number at a time in the fixture's text and checks which objects survive. An object
// is dropped when its place comes out as not finite, the read still succeeds, and the format's
// state counts what was left out.
TEST(ProjectFile, AnObjectWithoutAFinitePlaceIsLeftOutAndTheRestReads)
{
    // The fixture's rectangle (a 194 x 96 outline) with one number damaged;
    // the ring on the other layer always stays.
    const std::string fixture = Slurp(Fixture());
    // The nine entries are a 3 by 3 matrix with the move in the last row: g and h are 96, one inch
    // each way. That is why c, f and i play no part in where a point lands.
    const std::string transform = R"(<transform a="1" b="0" c="0" d="0" e="1" f="0" g="96" h="96" i="1" />)";
    const std::string points = "pts=\"Mp:0,0 Lp:193,0 Lp:194,96";
    // Both texts must be present as spelled here. If the fixture changed, the later replace would
    // get a position past the end and throw, which is harder to read than these two failures.
    ASSERT_NE(fixture.find(transform), std::string::npos);
    ASSERT_NE(fixture.find(points), std::string::npos);
    struct Case
    {
        const char* what;
        std::string from, to;
        int dropped;
    };
    // Gives the transform with one entry changed: in("g", "nan") turns g="96" into g="nan" and
    // leaves the other eight alone. The key starts with a space, so an entry letter is matched
    // only as a whole attribute name.
    const auto in = [&](const std::string& entry, const char* value) {
        std::string damaged = transform;
        const std::string key = " " + entry + "=\"";
        const std::size_t at = damaged.find(key) + key.size();
        damaged.replace(at, damaged.find('"', at) - at, value);
        return damaged;
    };
    // The two shears differ in size only. 1e308 times a coordinate of 96 passes the largest
    // double, about 1.8e308, and becomes infinite, so the object goes. 1e300 times 96 is 9.6e301,
    // absurd but finite, so it stays. The rule thus looks at the resulting place and not just at
    // the entries.
    for (const auto& [what, from, to, dropped] : std::initializer_list<Case>{
             {"an unused column of nan", transform, in("c", "nan"), 1},
             {"a scale of inf", transform, in("a", "inf"), 1},
             {"a move of -infinity", transform, in("g", "-infinity"), 1},
             {"a shear whose products overflow", transform, in("d", "1e308"), 1},
             // Points text takes no words: the path goes as malformed, the object stays.
             {"a point of nan", points, "pts=\"Mp:0,0 Lp:nan,0 Lp:194,96", 0},
             {"a large but finite shear", transform, in("d", "1e300"), 0},
             {"a move beyond the range of a double, read as 0", transform, in("g", "1e400"), 0}}) {
        std::string text = fixture;
        text.replace(text.find(from), from.size(), to);
        const fs::path path = Scratch("damaged.vdn6");
        WriteText(path, text);
        CQN_VeskVskfReader reader;
        CQN_VeskDocument document;
        ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), document, 0)) << what;
        EXPECT_EQ(reader.GetFormat()->State().droppedObjects, dropped) << what;
        CQN_VeskObjectRoot* root = document.GetPage(0)->GetRoot();
        ASSERT_EQ(root->GetChildCount(), 2u) << what;
        // The layer itself remains when its only shape is dropped, now with no children. The root
        // therefore has two children in all cases.
        EXPECT_EQ(root->GetChild(0)->GetChildCount(), dropped == 0 ? 1u : 0u) << what;
        ASSERT_EQ(root->GetChild(1)->GetChildCount(), 1u) << what;
        EXPECT_EQ(root->GetChild(1)->GetChild(0)->name.ToUtf8(), "Ring") << what;
    }

    // A group placed by nan goes with its members, which a group keeps as
    // direct children too; its neighbour stays.
    const std::string group = "<group id=\"7\" name=\"G\" ><transform a=\"nan\" />"
                              "<shape id=\"8\" name=\"M\" ><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
                              "pts=\"Mp:0,0 Lp:97,0 ;\"/></path_list></shape></group>";
    std::string page = PageWithShape(1, "One");
    // The 9 is the length of "<objects>", so the group goes in right behind the opening tag and
    // becomes the first object, in front of the shape S.
    page.insert(page.find("<objects>") + 9, group);
    const fs::path path = Scratch("damaged-group.vdn6");
    WriteText(path, MinimalFile("vesk5_data", page));
    CQN_VeskVskfReader reader;
    CQN_VeskDocument document;
    ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), document, 0));
    // The group counts as one dropped object. Its member M is gone too but is not counted on its
    // own.
    EXPECT_EQ(reader.GetFormat()->State().droppedObjects, 1);
    CQN_VeskObjectRoot* root = document.GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    // The survivor is S, which stood after the damaged group. This shows that reading goes on
    // behind a dropped object, and that M was not left on the page as a stray.
    EXPECT_EQ(root->GetChild(0)->name.ToUtf8(), "S");
    // The message for the user depends on the count alone, and with a count of 0 it is empty.
    EXPECT_FALSE(DroppedObjectsMessage(1).IsEmpty());
    EXPECT_TRUE(DroppedObjectsMessage(0).IsEmpty()) << "a read that left nothing out tells nothing";
}

TEST(ProjectFile, FailedSaveReportsAndKeepsTheOldFile)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    // Scratch makes only its own folder, so the parent of this path does not exist and the writer
    // cannot create the file.
    const fs::path missingFolder = Scratch("no-such-folder") / "x.vdn6";
    // The writer has a name here, unlike in most tests, because the reason for the failure is
    // asked of its format after Write has returned.
    CQN_VeskVskfWriter writer;
    EXPECT_FALSE(writer.Write(CQN_FilePath(missingFolder.string()), document, VskfWritePagePreview));
    EXPECT_EQ(writer.GetFormat()->GetLastError(), VskfError::CannotWrite);
}

// Shows how the mat and material sizes are worked out from a mix of attributes. The names ending
// in u count thousandths of an inch and the others give inches, so mat_w="12.5" becomes 12500.
TEST(ProjectFile, MatSizeRefusedKeepsTheDefaultMatAndTheMaterialRead)
{
    struct Case
    {
        std::string attributes;
        int matW, matH, materialW, materialH;
    };
    // A size in thousandths wins over one in inches: 9000 beats 12.5. A material size that is not
    // given follows the mat that was accepted. A mat of 500 is refused and the default of 12000
    // stays, yet the material width of 9000 beside it is still taken.
    for (const auto& [attributes, matW, matH, materialW, materialH] : std::initializer_list<Case>{
             {"mat_w=\"12.5\"", 12500, 12000, 12500, 12000},
             // Two decimals keep their last thousandth (8.03 * 1000 is 8029.999...).
             {"mat_w=\"8.03\" mat_h=\"16.13\"", 8030, 16130, 8030, 16130},
             {"mat_wu=\"9000\" mat_w=\"12.5\"", 9000, 12000, 9000, 12000},
             {"mat_wu=\"18000\" mat_hu=\"12000\" material_wu=\"9000\" material_hu=\"6000\"", 18000, 12000, 9000, 6000},
             {"mat_wu=\"500\" material_wu=\"9000\"", 12000, 12000, 9000, 12000},
             // Inches past any 32-bit count of thousandths are a mat too large.
             {"mat_w=\"1e30\" mat_h=\"nan\"", 12000, 12000, 12000, 12000}}) {
        const fs::path path = Scratch("mat.vdn6");
        // The data element has no pages at all, which is no error. The document gets one empty
        // page and that page is made current, so the code using it can count on there being one.
        WriteText(path, "<xml><vesklund><vesk5_data " + attributes + " mat_orientation=\"Vertical\" /></vesklund></xml>");
        CQN_VeskDocument document;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0)) << attributes;
        EXPECT_EQ(document.mat_wu, matW) << attributes;
        EXPECT_EQ(document.mat_hu, matH) << attributes;
        EXPECT_EQ(document.material_wu, materialW) << attributes;
        EXPECT_EQ(document.material_hu, materialH) << attributes;
        ASSERT_EQ(document.PageCount(), 1u) << "a data element without pages gives one empty page";
        EXPECT_EQ(document.GetCurrentPage(), document.GetPage(0));
    }
}

// Merges a file of three pages into the open fixture. The objects of the first page go into the
// current page as a new layer, the other two are added as pages of their own, and the notes and
// mat of the receiving document stay.
TEST(ProjectFile, MergingPlacesPagesAndKeepsTheDocumentsOwn)
{
    const fs::path path = Scratch("three.vdn6");
    WriteText(path, MinimalFile("vesk5_data", PageWithShape(1, "A") + PageWithShape(2, "B") + PageWithShape(3, "C")));

    CQN_VeskDocument into;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), into, 0));
    // The title of the receiving document becomes the name of the new layer, as checked below. It
    // is set here so that the name cannot be mistaken for one from either file.
    into.title.Assign(u"Receiving");
    const std::int32_t matBefore = into.mat_wu;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), into, VskfReadFlagMerge));
    EXPECT_EQ(into.notes.title.ToUtf8(), "Rectangle & ring") << "a merge keeps the notes";
    EXPECT_EQ(into.mat_wu, matBefore) << "and the mat";
    // One page of its own plus the second and third of the file make 3. The file's first page adds
    // no page.
    ASSERT_EQ(into.PageCount(), 3u);
    CQN_VeskObject* firstRoot = into.GetPage(0)->GetRoot();
    // The fixture's two layers and the new one behind them, at index 2.
    ASSERT_EQ(firstRoot->GetChildCount(), 3u);
    CQN_VeskObject* layer = firstRoot->GetChild(2);
    EXPECT_EQ(layer->name.ToUtf8(), "Receiving");
    EXPECT_EQ(layer->GetChildCount(), 1u);
    // The name in brackets is the file's name without its extension: three.vdn6 gives "(three)".
    EXPECT_EQ(into.GetPage(1)->name.ToUtf8(), "B (three)");
    EXPECT_EQ(into.GetPage(2)->name.ToUtf8(), "C (three)");
    // After a merge the last page brought in is the current one, not the page that was current
    // before.
    EXPECT_EQ(into.GetCurrentPage(), into.GetPage(2));
    // Both kinds of id clash in this merge unless new ones are given. Page id 1 is in the fixture
    // and in the file, and the file has a shape with id 5 on each of its three pages. The insert
    // tells by its second member whether the id was new.
    std::set<std::int32_t> pageIds, objectIds;
    for (const auto& page : into.Pages()) {
        EXPECT_TRUE(pageIds.insert(page->GetId()).second) << "merged pages take ids of their own";
        // Walks the object tree with a stack of its own instead of recursion. The page's root is
        // passed over in the id check, so only real objects are compared, across all pages
        // together.
        std::vector<CQN_VeskObject*> stack{page->GetRoot()};
        while (!stack.empty()) {
            CQN_VeskObject* object = stack.back();
            stack.pop_back();
            if (object != page->GetRoot()) {
                EXPECT_TRUE(objectIds.insert(object->GetId()).second) << object->GetId();
            }
            for (const auto& child : object->Children())
                stack.push_back(child.get());
        }
    }

    CQN_VeskDocument empty;
    // A new document has no page, so an empty one is added and made current. The merge goes into
    // the current page, and the second flag lets the first imported page take its place if it is
    // empty.
    empty.SetCurrentPage(empty.AppendPage(std::make_unique<CQN_VeskPage>(&empty)));
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), empty,
                                          VskfReadFlagMerge | VskfReadFlagReplaceEmptyPage));
    ASSERT_EQ(empty.PageCount(), 3u) << "the first page replaces the lone empty page";
    // With that flag the first page arrives as a page with its own name and the file's name added.
    // In the merge above, without the flag, the same page became a layer.
    EXPECT_EQ(empty.GetPage(0)->name.ToUtf8(), "A (three)");
    EXPECT_EQ(empty.GetCurrentPage(), empty.GetPage(2));
}

// Only the document's own empty page gives way to the first page imported:
// pages of the file that hold no objects yet (a cover with guides, a back
// with its template shown) are pages all the same and stay.
TEST(ProjectFile, ImportingIntoAnEmptyDocumentKeepsThePagesWithoutObjects)
{
    // The file's name shows up in the page names expected below, so x.vdn6 keeps them short.
    const fs::path path = Scratch("x.vdn6");
    WriteText(path, MinimalFile("vesk5_data",
                                "<page id=\"1\" name=\"Cover\" ><guides><guide d=\"v\" x=\"1\"/>"
                                "</guides><objects></objects></page>\n"
                                "<page id=\"2\" name=\"Back\" canvas=\"true\" ><objects></objects></page>\n" +
                                    PageWithShape(3, "Design")));
    CQN_VeskDocument document;
    document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document,
                                          VskfReadFlagMerge | VskfReadFlagReplaceEmptyPage));
    // The names are collected in page order and compared in one go, so a missing, doubled or
    // misplaced page shows in a single message.
    std::vector<std::string> names;
    for (const auto& page : document.Pages())
        names.push_back(page->name.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"Cover (x)", "Back (x)", "Design (x)"}));
    EXPECT_EQ(document.GetCurrentPage(), document.GetPage(2));
}

// A page the file gives no name is named by the page counter, and the import
// adds the file's name to it once.
TEST(ProjectFile, AnImportedPageWithoutANameTakesTheFileNameOnce)
{
    const fs::path path = Scratch("noname.vdn6");
    WriteText(path, MinimalFile("vesk5_data",
                                PageWithShape(1, "First") + "<page id=\"2\" ><objects></objects></page>\n"));
    CQN_VeskDocument document;
    document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
    // Merged without the flag that replaces an empty page, so the first page goes into the
    // document's own page and keeps that page's name. Only the second page of the file is added.
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, VskfReadFlagMerge));
    ASSERT_EQ(document.PageCount(), 2u);
    // "Page 1" is the document's own; the first page read took "Page 2" and
    // went into it, so the second is the counter's third.
    EXPECT_EQ(document.GetPage(1)->name.ToUtf8(), "Page 3 (noname)");
}

// A select id that names no object of the page selects nothing, even where
// an object of the page has no id in the file.
TEST(ProjectFile, ASelectIdOfNoObjectSelectsNothing)
{
    // This is only the inside and the end of the shape. The opening tag is written in the loop,
    // where the id attribute may be put in or left out.
    const std::string shape = "<path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:97,0 ;\"/>"
                              "</path_list></shape>";
    struct Case
    {
        std::string select, shapeId;
        std::size_t selected;
    };
    // The first four cases have a shape without an id, and nothing may be selected, not even by
    // "0" or by words that read as no number. In the last case the file itself says id="0", and
    // then 0 is a real id that selects the shape.
    for (const auto& [select, shapeId, selected] : std::initializer_list<Case>{{"junk", "", 0},
                                                                               {"0", "", 0},
                                                                               {"", "", 0},
                                                                               {"7", "", 0},
                                                                               {"7", " id=\"7\"", 1},
                                                                               {"0", " id=\"0\"", 1}}) {
        const fs::path path = Scratch("select.vdn6");
        WriteText(path, MinimalFile("vesk5_data", "<page id=\"1\" name=\"P\" ><selection><select id=\"" +
                                                      select + "\" /></selection><objects><shape name=\"S\"" +
                                                      shapeId + " >" + shape + "</objects></page>\n"));
        CQN_VeskDocument document;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0));
        EXPECT_EQ(document.GetPage(0)->GetSelection().Count(), selected) << select << "," << shapeId;
    }
}

// Page ids stay positive and distinct when the file holds the largest id
// there is (or one past it, which reads as the largest): for pages added
// after the open and for pages the same file brings in again.
TEST(ProjectFile, TheLargestPageIdLeavesRoomForNewPages)
{
    // The second number does not fit in 32 bits and reads as the largest value that does,
    // 2147483647. Both cases therefore start from the same state.
    for (const std::string id : {"2147483647", "99999999999"}) {
        const fs::path path = Scratch("largest.vdn6");
        WriteText(path, MinimalFile("vesk5_data", PageWithShape(1, "A") + "<page id=\"" + id +
                                                      "\" name=\"B\" ><objects></objects></page>\n"));
        CQN_VeskDocument document;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0));
        ASSERT_EQ(document.PageCount(), 2u);
        // From here, counting up from the highest id would overflow, so the pages added below need
        // ids found in some other way.
        ASSERT_EQ(document.GetPage(1)->GetId(), INT32_MAX) << id;
        (void)document.AddNewPage();
        (void)document.AddNewPage();
        // Reading the same file again brings in the largest id a second time while it is already
        // taken.
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, VskfReadFlagMerge));
        (void)document.AddNewPage();
        std::set<std::int32_t> ids;
        for (const auto& page : document.Pages()) {
            EXPECT_GT(page->GetId(), 0) << id;
            EXPECT_TRUE(ids.insert(page->GetId()).second) << id << ": " << page->GetId();
        }
        // Two pages from the first read, two added, one from the merge and one more added make 6.
        // As the set drops repeats, the number also proves that no two ids are the same.
        EXPECT_EQ(ids.size(), 6u) << id << ": the first page read merges into the current one";
    }
}

// Pages are found by their ids (the page tabs, undo): a file that repeats a
// page id keeps it for the first of those pages and gives the later ones
// ids of their own.
TEST(ProjectFile, ARepeatedPageIdGivesTheLaterPageAnIdOfItsOwn)
{
    // A negative id is tried as well. It is kept for the first page that has it, while an id the
    // document makes up itself is positive.
    for (const int id : {4, -5}) {
        const fs::path path = Scratch("repeated-page-id.vdn6");
        std::string text =
            MinimalFile("vesk5_data", PageWithShape(id, "First") + "<page id=\"" + std::to_string(id) +
                                          "\" name=\"Second\" ><objects></objects></page>\n");
        // The 11 is the length of current="0". The page list gives the current page by its
        // position, so with two equal ids in the file the second page can still be named without
        // doubt.
        text.replace(text.find("current=\"0\""), 11, "current=\"1\"");
        WriteText(path, text);
        CQN_VeskDocument document;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0));
        ASSERT_EQ(document.PageCount(), 2u);
        CQN_VeskPage* first = document.GetPage(0);
        CQN_VeskPage* second = document.GetPage(1);
        EXPECT_EQ(first->GetId(), id);
        EXPECT_NE(second->GetId(), id);
        EXPECT_GT(second->GetId(), 0);
        // Looking up each id must lead back to its own page. With the id left doubled, the second
        // lookup would have found the first page.
        EXPECT_EQ(document.FindPageById(first->GetId()), first);
        EXPECT_EQ(document.FindPageById(second->GetId()), second);
        EXPECT_EQ(document.GetCurrentPage(), second);
        // The position is asked for as well as the page, since the two could disagree if the index
        // were looked up by a repeated id.
        EXPECT_EQ(document.GetCurrentPageIndex(), 1);
        // Pages added later take ids of their own as well.
        CQN_VeskPage* added = document.AddNewPage();
        EXPECT_NE(added->GetId(), first->GetId());
        EXPECT_NE(added->GetId(), second->GetId());
    }
}

TEST(ProjectFile, AnAttachmentCutShortAtTheEndOfTheBlockKeepsTheBytesThatAreThere)
{
    // One record "index.html" whose length says 86 bytes while only 36 follow.
    std::vector<std::uint8_t> block = {0x01, 0x00, 0x33, 0x00, 0x00, 0x00, 0x0A, 'i',  'n',  'd', 'e',
                                       'x',  '.',  'h',  't',  'm',  'l',  0x56, 0x00, 0x00, 0x00};
    // The 36 bytes run through the alphabet and begin it again, so a cut at the wrong end or a
    // shift would change the text.
    std::string data;
    for (int i = 0; i < 36; ++i)
        data.push_back(static_cast<char>('A' + i % 26));
    // The numbers are stored with the low byte first. The block's own length, 0x33 or 51, is
    // right: 1 for the name length, 10 for the name, 4 for the data length and 36 for the data.
    // Only the record's data length, 0x56 or 86, asks for more than the block has left.
    block.insert(block.end(), data.begin(), data.end());
    const fs::path out = Scratch("help-short");
    fs::create_directories(out);
    CQN_VeskProjectNotes extracted;
    // A short record is no failure: the call still gives true, the file is listed in the notes,
    // and it is written with the bytes there were.
    EXPECT_TRUE(ReadAttachments(extracted, block, CQN_FilePath(out.string())));
    ASSERT_EQ(extracted.help_files.size(), 1u);
    EXPECT_EQ(extracted.help_files[0].GetFileName(), "index.html");
    std::ifstream in(out / "index.html", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), data);
}

// Follows an attached help file through its whole way: packed into a block, unpacked into a
// folder, carried by a project through two saves, and finally taken out of the second file alone.
TEST(ProjectFile, HelpAttachmentsSurviveOpenAndSave)
{
    const fs::path source = Scratch("help-source");
    fs::create_directories(source);
    // The text is given with its length, so the bytes are taken as they are and not as a word that
    // ends at a zero.
    WriteText(source / "a.png", std::string("\x01\x02\x03", 3));
    CQN_VeskProjectNotes notes;
    notes.help_files.emplace_back((source / "a.png").string());
    const std::vector<std::uint8_t> block = WriteAttachments(notes);
    // The layout is a count in two bytes, the length of the rest in four, then for each file the
    // name length, the name, the data length in four bytes and the data. Here the rest is 1 + 5 +
    // 4 + 3 = 13, or 0x0D. Only the last part of the path, "a.png", is stored.
    const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x05, 0x61, 0x2E, 0x70,
                                                0x6E, 0x67, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(block, expected);
    // With no files the block is still there: a count of 0 in two bytes and a length of 0 in four.
    EXPECT_EQ(WriteAttachments(CQN_VeskProjectNotes()), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));

    // A name with folder parts lands in the folder under its last part.
    std::vector<std::uint8_t> hostile = {0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x04, '.', '.', '/', 'x',
                                         0x03, 0x00, 0x00, 0x00, 0x07, 0x08, 0x09};
    const fs::path out = Scratch("help-out");
    fs::create_directories(out);
    CQN_VeskProjectNotes extracted;
    EXPECT_TRUE(ReadAttachments(extracted, hostile, CQN_FilePath(out.string())));
    EXPECT_TRUE(fs::exists(out / "x"));
    // The parent folder is looked at too. Had the name "../x" been joined to the folder as it
    // stands, the file would have turned up there.
    EXPECT_FALSE(fs::exists(out.parent_path() / "x"));

    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    // The kind is set together with the list, and both are expected back after the read.
    document.notes.help_kind = 2;
    document.notes.help_files = notes.help_files;
    const fs::path first = Scratch("with-help.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(first.string()), document, VskfWritePagePreview));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(first.string()), reopened, 0));
    EXPECT_EQ(reopened.notes.help_kind, 2);
    ASSERT_EQ(reopened.notes.help_files.size(), 1u);
    // Saves the reopened document, not the first one. Its help files were unpacked by the reader,
    // so the second save works only if those copies are still there to be packed again.
    const fs::path second = Scratch("with-help-again.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(second.string()), reopened, VskfWritePagePreview));
    const fs::path folder = Scratch("help-extracted");
    fs::create_directories(folder);
    CQN_VeskProjectNotes help;
    // Reads just the help of the file into a folder the caller names, with no document involved.
    // The folder has to exist already.
    ASSERT_TRUE(CQN_VeskVskf().ReadProjectHelpFromFile(CQN_FilePath(second.string()), CQN_FilePath(folder.string()),
                                                       help));
    EXPECT_EQ(Slurp(folder / "a.png"), std::string("\x01\x02\x03", 3));
}

// Help given as plain text is turned into an index.html in the folder. The title comes from the
// notes the caller hands in, since this file holds none.
TEST(ProjectFile, TextHelpMakesAnIndexPage)
{
    const fs::path path = Scratch("text-help.vdn6");
    // The XML reader turns the codes in the attribute into a real line feed and a real "<". The
    // page maker then has to turn them back into markup: the line feed into a break and the "<"
    // into its escaped form.
    WriteText(path, "<xml><vesklund><project_help type=\"text\" txt=\"one&#x0a;two &lt;3\" /></vesklund></xml>");
    const fs::path folder = Scratch("text-help");
    fs::create_directories(folder);
    CQN_VeskProjectNotes notes;
    notes.title.Assign(u"A<B");
    ASSERT_TRUE(CQN_VeskVskf().ReadProjectHelpFromFile(CQN_FilePath(path.string()), CQN_FilePath(folder.string()),
                                                       notes));
    const std::string page = Slurp(folder / "index.html");
    EXPECT_NE(page.find("A&lt;B"), std::string::npos) << page;
    EXPECT_NE(page.find("one<br>two &lt;3"), std::string::npos) << page;
}

// Help text saved with Windows line ends (carriage return and line feed), or
// with a lone carriage return, breaks each line once on the help page.
TEST(ProjectFile, WindowsLineEndsInTextHelpBreakTheLineOnce)
{
    const fs::path path = Scratch("crlf-help.vdn6");
    // The line ends are written as character codes. An XML reader turns line ends typed directly
    // into an attribute into spaces, and the carriage returns would never reach the code under
    // test.
    WriteText(path, "<xml><vesklund><project_help type=\"text\" txt=\"one&#13;&#10;two&#13;three\" /></vesklund></xml>");
    const fs::path folder = Scratch("crlf-help");
    fs::create_directories(folder);
    CQN_VeskProjectNotes notes;
    ASSERT_TRUE(CQN_VeskVskf().ReadProjectHelpFromFile(CQN_FilePath(path.string()), CQN_FilePath(folder.string()),
                                                       notes));
    const std::string page = Slurp(folder / "index.html");
    // Two breaks are expected from three characters: carriage return with line feed counts once,
    // the lone carriage return once. The closing tag in the searched text shows that no further
    // break follows the last word.
    EXPECT_NE(page.find("one<br>two<br>three</body>"), std::string::npos) << page;
}

// Saves with three sets of flags and looks at the picture in the file: a card of the page, none at
// all, and the whole mat.
TEST(ProjectFile, NormalSaveCarriesTheCardPreview)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    const fs::path path = Scratch("preview.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
    CQN_ImagePng preview;
    CQN_VeskVskfReader reader;
    ASSERT_TRUE(reader.ReadPreview(CQN_FilePath(path.string()), preview));
    EXPECT_EQ(preview.Width(), 240);
    EXPECT_EQ(preview.Height(), 240);
    std::uint32_t border = 0;
    // The point in the middle of the top edge, 3 pixels down, lies on the card's border and not on
    // the drawing, so the shapes do not affect its colour.
    ASSERT_TRUE(preview.GetPixel(120, 3, border));
    // The mask takes off the highest byte, which is not part of the colour. The rest is 195 or
    // 0xC3 in the lowest byte, then 218 or 0xDA, then 234 or 0xEA.
    EXPECT_EQ(border & 0xFFFFFF, 0xEADAC3u) << "195, 218, 234 as 0x00BBGGRR";
    const fs::path none = Scratch("no-preview.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(none.string()), document,
                                           VskfWritePagePreview | VskfWriteNoPreview));
    EXPECT_FALSE(reader.ReadPreview(CQN_FilePath(none.string()), preview));

    // Without the page flag the picture is the whole mat, fitted into 240 on
    // its longer side like every preview.
    const fs::path mat = Scratch("mat-preview.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(mat.string()), document, 0));
    ASSERT_TRUE(reader.ReadPreview(CQN_FilePath(mat.string()), preview));
    // Only the longer side is fixed, so the larger of the two is compared. The test would hold for
    // a mat that is not square as well.
    EXPECT_EQ(std::max(preview.Width(), preview.Height()), 240);
}

// A page snapshot is the text form of one page, used by Undo. It must give back more than a saved
// file does: the same ids, the selection and the link to files already on disk. The test changes
// one thing on the page at a time and takes a new snapshot after each change.
TEST(ProjectFile, SnapshotsKeepIdsAndSelection)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    CQN_VeskPage* page = document.GetPage(0);
    CQN_VeskObject* rectangle = page->GetRoot()->GetChild(0)->GetChild(0);
    CQN_VeskObject* ring = page->GetRoot()->GetChild(1)->GetChild(0);
    page->GetSelection().Add(rectangle);
    page->GetSelection().Add(ring);
    // These page settings are given values a new page would not have, so a field the codec forgets
    // comes back different.
    page->regmark = MarkPlacement::Relative;
    page->rreg_l = 0.5;
    auto tile = std::make_unique<CQN_VeskTile>();
    tile->x0 = -10, tile->y0 = 2, tile->x1 = 300, tile->y1 = 400, tile->enabled = false;
    page->tile_layout.tiles.push_back(std::move(tile));

    CQN_VeskProjectPageCodec codec;
    std::string bytes;
    ASSERT_TRUE(codec.WritePage(*page, bytes));
    // The page read back belongs to the caller and is not put into the document. It may therefore
    // share its id with the live page, which the next check asks for.
    auto back = codec.ReadPage(document, bytes, {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetId(), page->GetId());
    EXPECT_EQ(back->regmark, MarkPlacement::Relative);
    EXPECT_DOUBLE_EQ(back->rreg_l, 0.5);
    ASSERT_EQ(back->tile_layout.tiles.size(), 1u);
    EXPECT_EQ(back->tile_layout.tiles[0]->x0, -10);
    EXPECT_FALSE(back->tile_layout.tiles[0]->enabled);
    ASSERT_EQ(back->GetSelection().Count(), 2u);
    // The order of the selection is kept as well: the rectangle was added first and comes back
    // first. Ids are compared because the objects themselves are new ones.
    EXPECT_EQ(back->GetSelection().Objects()[0]->GetId(), rectangle->GetId());
    EXPECT_EQ(back->GetSelection().reference_choice, 5);
    EXPECT_EQ(back->GetRoot()->GetChild(1)->GetChild(0)->GetId(), ring->GetId());

    // This must be tested before the page is given a guide set. It shows that an absent set stays
    // absent and is not turned into an empty one.
    EXPECT_FALSE(back->guidelines) << "no guides, no set";

    // Guides come back to a page that had no set of its own.
    page->guidelines = MakeRecord<GuidelineSet>();
    for (double at : {1.5, 3.0}) {
        auto line = std::make_unique<CQN_VeskGuideline>();
        line->orientation = GuideOrientation::Vertical;
        line->x = at;
        line->name = CQN_WideString("edge");
        ASSERT_TRUE(page->guidelines->Add(line));
    }
    ASSERT_TRUE(codec.WritePage(*page, bytes));
    back = codec.ReadPage(document, bytes, {});
    ASSERT_TRUE(back && back->guidelines);
    ASSERT_EQ(back->guidelines->Vertical().size(), 2u);
    // The guide at 3.0 comes second, as it was added, which also shows that two guides with the
    // same name are not taken for one.
    EXPECT_DOUBLE_EQ(back->guidelines->Vertical()[1]->x, 3.0);
    EXPECT_EQ(back->guidelines->Vertical()[0]->name.ToUtf8(), "edge");
    // The guides have done their part, and without them the snapshots below hold only what their
    // own checks are about.
    page->guidelines.reset();

    // A snapshot names the pattern's temporary files and shares them again.
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(2, 2, 24));
    PatternFill pattern;
    // Stores the picture as a temporary file that the pattern record refers to. That record stays
    // alive until the end of the test and counts as one holder of the file.
    ASSERT_TRUE(pattern.StoreData(PngEncodeToMemory(picture), 2, picture, false));
    ASSERT_TRUE(rectangle->SetPatternFill(&pattern));
    ASSERT_TRUE(codec.WritePage(*page, bytes));
    // The snapshot must not hold the picture itself, only the name of its file. This keeps the
    // snapshots small, but it also means they are of use only as long as that file exists.
    EXPECT_EQ(bytes.find("img_data_type"), std::string::npos);
    back = codec.ReadPage(document, bytes, {});
    ASSERT_TRUE(back);
    const PatternFill* shared = back->GetRoot()->GetChild(0)->GetChild(0)->side.Get().pattern_fill.get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->stored_file.GetPathUtf8(), pattern.stored_file.GetPathUtf8());
    EXPECT_EQ(PatternFileCache().GetCount(pattern.stored_file), 3) << "the record, the shape and the snapshot's shape";
    // Dropping the page gives up its share at once, so the count falls from 3 to 2. The pointer to
    // its pattern taken above is dead from here on.
    back.reset();
    EXPECT_EQ(PatternFileCache().GetCount(pattern.stored_file), 2);
    (void)rectangle->SetPatternFill(nullptr);

    // Locked and hidden objects are not selected again.
    ring->locked = true;
    ASSERT_TRUE(codec.WritePage(*page, bytes));
    back = codec.ReadPage(document, bytes, {});
    ASSERT_TRUE(back);
    // The ring is still selected on the live page, but it is locked now. Of the two selected
    // objects only the rectangle is selected on the page read back.
    EXPECT_EQ(back->GetSelection().Count(), 1u);

    std::string settings;
    // The mat is changed from the fixture's 12000, so the value found in the other document can
    // only have come through the settings text.
    document.mat_wu = 24000;
    // The document's own data goes by a separate pair of calls, without any pages. It carries the
    // mat and the notes, as the checks below show.
    ASSERT_TRUE(codec.WriteDocumentData(document, settings));
    CQN_VeskDocument other;
    ASSERT_TRUE(codec.ReadDocumentData(other, settings));
    EXPECT_EQ(other.mat_wu, 24000);
    EXPECT_EQ(other.notes.title.ToUtf8(), "Rectangle & ring");
}

// A page template is saved with its placement settings. The test checks those settings, the box
// they lead to after reopening, a turned template, and the rules for reading single values of the
// element.
TEST(ProjectFile, APagesTemplateComesBackPlacedByItsSettings)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    CQN_VeskPage* page = document.GetPage(0);
    auto canvas = std::make_unique<CQN_VeskObjectCanvas>();
    auto outline = std::make_unique<CQN_VeskObjectShape>();
    // A square of 96 units, which is one inch. Its size differs from the 3 by 2 inches asked for
    // below, so the template is stretched and the box shows whether that happened.
    outline->path_list.AddRect(0, 0, 96, 96);
    // The bounds are worked out by hand after the path was added, because the placement that
    // follows has to scale from the size of the outline.
    outline->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(canvas->AddChild(std::move(outline)));
    CQN_VeskCanvasPlacement settings;
    settings.x = 1, settings.y = 2, settings.width = 3, settings.height = 2;
    settings.name = CQN_WideString("Mug & cup");
    settings.file = CQN_WideString("mug.svg");
    settings.source = 1;
    settings.flipHorizontal = true;
    settings.backgroundColor = CQN_Color::FromRgb(1, 0, 0);
    canvas->ApplySettings(settings);
    // The full path is set on its own, apart from the settings, which hold only the short name
    // "mug.svg". Both are checked after the reopening.
    canvas->canvas_file = CQN_FilePath("/library/mug.svg");
    page->SetCanvas(std::move(canvas));

    const fs::path path = fs::temp_directory_path() / "template.vdn6";
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), reopened, 0));
    auto* back = dynamic_cast<CQN_VeskObjectCanvas*>(reopened.GetPage(0)->GetCanvas());
    ASSERT_NE(back, nullptr);
    const CQN_VeskCanvasPlacement& read = back->canvas_settings;
    EXPECT_EQ(read.name.ToUtf8(), "Mug & cup");
    EXPECT_EQ(read.file.ToUtf8(), "mug.svg");
    EXPECT_EQ(read.source, 1);
    EXPECT_TRUE(read.flipHorizontal);
    EXPECT_EQ(read.backgroundColor, CQN_Color::FromRgb(1, 0, 0));
    EXPECT_EQ(back->canvas_file.GetPathUtf8(), "/library/mug.svg");
    ASSERT_EQ(back->GetChildCount(), 1u);
    // The settings say 1 and 2 inches for the corner and 3 by 2 for the size. At 96 units an inch
    // the box runs from 96 to (1 + 3) * 96 = 384 across and from 192 to (2 + 2) * 96 = 384 down.
    const CQN_VeskBounds box = back->GetBounds();
    EXPECT_NEAR(box.x0, 96, 1e-6);
    EXPECT_NEAR(box.y0, 192, 1e-6);
    EXPECT_NEAR(box.x1, 384, 1e-6);
    EXPECT_NEAR(box.y1, 384, 1e-6);
    EXPECT_EQ(back->fill_type, FillType::Color);

    // A turned template keeps its place and turn through a save and open.
    back->canvas_settings.angle = 30;
    // The settings go in as a copy, so the argument is not the very member that ApplySettings
    // works on.
    CQN_VeskCanvasPlacement turned = back->canvas_settings;
    back->ApplySettings(turned);
    // The box of the turned template is taken from the live object and not worked out here. The
    // reopened one only has to agree with it.
    const CQN_VeskBounds turnedBox = back->GetBounds();
    const fs::path again = fs::temp_directory_path() / "template-turned.vdn6";
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(again.string()), reopened, VskfWritePagePreview));
    CQN_VeskDocument third;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(again.string()), third, 0));
    auto* kept = dynamic_cast<CQN_VeskObjectCanvas*>(third.GetPage(0)->GetCanvas());
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->canvas_settings.angle, 30);
    const CQN_VeskBounds keptBox = kept->GetBounds();
    EXPECT_NEAR(keptBox.x0, turnedBox.x0, 1e-3);
    EXPECT_NEAR(keptBox.y0, turnedBox.y0, 1e-3);
    EXPECT_NEAR(keptBox.x1, turnedBox.x1, 1e-3);
    EXPECT_NEAR(keptBox.y1, turnedBox.y1, 1e-3);

    // The element's own rules: a width under 0.1 inch keeps the default, an
    // angle comes into [0, 360), and a first object that is no template
    // installs none; version 4 knows no template.
    CQN_VeskVskfV6 v6;
    CQN_XmlReader reader;
    // Two template elements stand side by side. The first has a width that is too small and a
    // negative angle, the second holds an ordinary group where a template should be.
    ASSERT_TRUE(reader.LoadFromMemory("<page><canvas w=\"0.05\" a=\"-30\"><objects><group_canvas><objects>"
                                      "<shape /></objects></group_canvas></objects></canvas>"
                                      "<canvas><objects><group /></objects></canvas></page>"));
    CQN_VeskPage target(&reopened);
    // The second element also reads without an error but installs nothing, so the template found
    // after the loop is still the one from the first.
    for (CQN_XmlNode child : vskf::Children(reader.GetRoot()))
        ASSERT_TRUE(v6.ReadCanvas(target, child));
    auto* made = dynamic_cast<CQN_VeskObjectCanvas*>(target.GetCanvas());
    ASSERT_NE(made, nullptr);
    // The width of 0.05 lies under the limit and the default of 1 stays. The angle of -30 becomes
    // 360 - 30 = 330.
    EXPECT_DOUBLE_EQ(made->canvas_settings.width, 1);
    EXPECT_DOUBLE_EQ(made->canvas_settings.angle, 330);
    // 7.2e5 is exactly 2000 full turns and has to end at 0, not at 360, which is outside the
    // range. Taking 360 away again and again would never end for 1e300, since a double of that
    // size does not change by it. Infinity has no remainder at all and must still give an angle in
    // the range.
    for (const char* angle : {"1e300", "-1e300", "7.2e5", "inf"}) {
        ASSERT_TRUE(reader.LoadFromMemory(std::string("<canvas a=\"") + angle +
                                          "\"><objects><group_canvas><objects><shape /></objects></group_canvas>"
                                          "</objects></canvas>"));
        ASSERT_TRUE(v6.ReadCanvas(target, reader.GetRoot())) << angle;
        // The template is fetched from the page again each time round, as each read installs a new
        // one in place of the last.
        auto* turned = dynamic_cast<CQN_VeskObjectCanvas*>(target.GetCanvas());
        ASSERT_NE(turned, nullptr) << angle;
        EXPECT_GE(turned->canvas_settings.angle, 0) << angle;
        EXPECT_LT(turned->canvas_settings.angle, 360) << angle;
    }
    const fs::path old = fs::temp_directory_path() / "template.vdn4";
    // The first document still has its template, so the absence of the element in this file comes
    // from the version alone.
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(old.string()), document, VskfWritePagePreview));
    std::ifstream in(old);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("<canvas"), std::string::npos);
}

// Looks at two ways of learning about a project without opening it: the version and product on its
// root element, and the short data meant for a spooler.
TEST(ProjectFile, SniffAndSpoolData)
{
    CQN_VeskVskf bare;
    EXPECT_TRUE(bare.SniffRoot(CQN_FilePath(Fixture())));
    EXPECT_EQ(bare.GetSniffedMajor(), 6);
    EXPECT_EQ(bare.GetSniffedMinor(), 23);
    const fs::path old = Scratch("old.vdn6");
    WriteText(old, "<xml><vesklund version_major=\"2\" product=\"vdenlt\"/></xml>");
    // The same object is used for a second file, so the values it found in the first must be
    // replaced. This root says nothing about a minor version, and only the product is checked.
    EXPECT_TRUE(bare.SniffRoot(CQN_FilePath(old.string())));
    EXPECT_EQ(bare.GetSniffedProduct(), 1944);

    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    document.spool_app.Assign(u"Spooler");
    document.direct_cut = true;
    const fs::path path = Scratch("spool.vdn6");
    // The spool data is written only because of the extra flag. The application's name and the
    // direct cut come from the document fields set just above.
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document,
                                           VskfWritePagePreview | VskfWriteSpool));
    CQN_VeskSpoolData spool;
    ASSERT_TRUE(CQN_VeskVskfReader().ReadSpoolData(CQN_FilePath(path.string()), spool));
    // The name is that of the page, not the title of the notes. The marks and the area were not
    // set up, so they come back as off.
    EXPECT_EQ(spool.name.ToUtf8(), "Page 1");
    EXPECT_EQ(spool.app.ToUtf8(), "Spooler");
    EXPECT_TRUE(spool.directCut);
    EXPECT_FALSE(spool.regMarks);
    EXPECT_FALSE(spool.areaValid);
}

// The root's version numbers are decimal: a leading zero is no octal mark.
TEST(ProjectFile, SniffReadsTheVersionsAsDecimal)
{
    const fs::path file = Scratch("zeros.vdn6");
    // With a leading zero taken as octal, "010" would read as 8, and "09" would stop at the 9 and
    // give 0. Both are chosen so that a wrong base cannot give the right answer by luck.
    WriteText(file, "<xml><vesklund version_major=\"010\" version_minor=\"09\"/></xml>");
    CQN_VeskVskf bare;
    ASSERT_TRUE(bare.SniffRoot(CQN_FilePath(file.string())));
    EXPECT_EQ(bare.GetSniffedMajor(), 10);
    EXPECT_EQ(bare.GetSniffedMinor(), 9);
}

// A file of the earlier product gets the version-1 pseudo root and root in
// place of its first two lines; the rest stays byte for byte. Any other file
// is left as it is.
TEST(ProjectFile, TheEarlierProductsHeaderIsRewritten)
{
    // This has to match the writer's text to the letter, including the line feed at the end, as
    // whole files are compared below.
    const std::string header = "<xml version=\"1.0\">\n<vesklund version_major=\"1\" version_minor=\"0\" "
                               "product=\"vden\">\n";
    struct Case
    {
        const char* what;
        std::string text;
        bool rewritten;
        std::string rest;
    };
    // A file counts as the earlier product's only if its second line has the marker with the
    // doubled closing quote. A single quote, the marker on the first line, or no second line at
    // all leaves the file alone. The first case keeps its carriage return, which shows that the
    // rest is copied as bytes.
    for (const auto& [what, text, rewritten, rest] : std::initializer_list<Case>{
             {"marked", "<?xml version=\"1.0\"?>\n<data app=\"vden\"\" v=\"3\">\n<page a=\"1\"/>\r\n</vesklund></xml>",
              true, "<page a=\"1\"/>\r\n</vesklund></xml>"},
             {"marked, nothing after", "first\n<data app=\"vden\"\">", true, ""},
             {"quoted once only", "first\n<data app=\"vden\">\n<page/>\n", false, ""},
             {"marker on the first line", "<data app=\"vden\"\">\nsecond\n", false, ""},
             {"one line", "<data app=\"vden\"\">", false, ""}}) {
        const fs::path file = Scratch("earlier.vdn");
        WriteText(file, text);
        CQN_VeskVskf bare;
        EXPECT_EQ(bare.RewriteOldHeader(CQN_FilePath(file.string())), rewritten) << what;
        EXPECT_EQ(Slurp(file), rewritten ? header + rest : text) << what;
        // Of the cases here only the first leaves a complete document behind. With nothing after
        // the header the new root is never closed, so there is nothing to open.
        if (!rest.empty()) {
            // The new root names version 1 and the earlier product.
            ASSERT_TRUE(bare.SniffRoot(CQN_FilePath(file.string()))) << what;
            EXPECT_EQ(bare.GetSniffedMajor(), 1) << what;
            EXPECT_EQ(bare.GetSniffedMinor(), 0) << what;
            EXPECT_EQ(bare.GetSniffedProduct(), 1848) << what;
        }
    }
    CQN_VeskVskf bare;
    // A file that does not exist and an empty path both give false.
    EXPECT_FALSE(bare.RewriteOldHeader(CQN_FilePath(Scratch("no-such-file.vdn").string())));
    EXPECT_FALSE(bare.RewriteOldHeader(CQN_FilePath()));
}

TEST(ProjectFile, EveryReadableVersionOpensItsOwnFile)
{
    for (const char* extension : {"vdn4", "vdn5", "vdn6", "vdn7"}) {
        std::string path = Fixture();
        // The fixtures of the other versions lie beside the first under the same name. Only the
        // last four characters are exchanged.
        path.replace(path.size() - 4, 4, extension);
        CQN_VeskVskfReader reader;
        CQN_VeskDocument document;
        ASSERT_TRUE(reader.Read(CQN_FilePath(path), document, 0)) << extension;
        // The last character of the extension is the version: '6' - '0' is 6.
        EXPECT_EQ(reader.GetFormat()->GetVersion(), extension[3] - '0');
        CQN_VeskObject* root = document.GetPage(0)->GetRoot();
        // The version 7 file has an arch text between the two layers. It therefore has three
        // objects, and the ring moves from index 1 to index 2.
        const bool v7 = std::string(extension) == "vdn7";
        ASSERT_EQ(root->GetChildCount(), v7 ? 3u : 2u) << extension;
        const CQN_VeskObject* rectangle = root->GetChild(0)->GetChild(0);
        ASSERT_EQ(rectangle->path_list.GetCount(), 1u) << extension;
        const CQN_VeskPath& outline = *rectangle->path_list.GetPath(0);
        ASSERT_EQ(outline.GetNodeCount(), 5u) << extension;
        // Node 2 is the corner opposite the start. The rectangle stands at 1, 1 and is 2 by 1
        // inches, so the corner lies at (1 + 2) * 96 = 288 and (1 + 1) * 96 = 192. All versions
        // have to agree on it exactly.
        EXPECT_DOUBLE_EQ(outline.GetNode(2)->x, 288) << extension;
        EXPECT_DOUBLE_EQ(outline.GetNode(2)->y, 192) << extension;
        CQN_Color fill = rectangle->fill_color;
        EXPECT_EQ(fill.ToColorRef(), 0x0000FFu) << extension;
        // A ring is two paths, the outer circle and the hole.
        EXPECT_EQ(root->GetChild(v7 ? 2 : 1)->GetChild(0)->path_list.GetCount(), 2u) << extension;
        if (v7) {
            auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(root->GetChild(1));
            ASSERT_TRUE(arch);
            EXPECT_EQ(arch->arch_type, ArchType::Other) << "only version 7 knows the third arch";
            EXPECT_DOUBLE_EQ(arch->arch_radius, 3);
            EXPECT_EQ(arch->cutdraw_type, CutStyle::None);
            ASSERT_EQ(arch->GetChildCount(), 1u);
            EXPECT_EQ(reader.GetFormat()->State().missingFonts.size(), 0u) << "no library name, nothing to miss";
        }
    }
}

// The third arch type of version 7 has no word in the files written, but Undo and autosave keep it: a page
// snapshot gives back the arch text as it was, not an outside arch laid out again.
TEST(ProjectFile, ThirdArchTypeSurvivesAPageSnapshot)
{
    std::string path = Fixture();
    path.replace(path.size() - 4, 4, "vdn7");
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0));
    const CQN_VeskPage& page = *document.GetPage(0);
    auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(page.GetRoot()->GetChild(1));
    ASSERT_TRUE(arch);
    // Checked before the snapshot is made. If the file had not given the third type, finding it
    // unchanged afterwards would prove nothing.
    ASSERT_EQ(arch->arch_type, ArchType::Other);
    ASSERT_EQ(arch->GetChildCount(), 1u);

    CQN_VeskProjectPageCodec codec;
    std::string bytes;
    ASSERT_TRUE(codec.WritePage(page, bytes));
    auto back = codec.ReadPage(document, bytes, {});
    ASSERT_TRUE(back);
    auto* archBack = dynamic_cast<CQN_VeskObjectGroupTextArch*>(back->GetRoot()->GetChild(1));
    ASSERT_TRUE(archBack);
    EXPECT_EQ(archBack->arch_type, ArchType::Other);
    ASSERT_EQ(archBack->GetChildCount(), 1u);
    // The glyph's matrix is compared entry by entry. Had the text been laid out again as another
    // kind of arch, the glyph would have been moved or turned.
    const CQN_Matrix& before = arch->GetChild(0)->transform;
    const CQN_Matrix& after = archBack->GetChild(0)->transform;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(after.m[r][c], before.m[r][c], 1e-9) << "the glyph stays where it was: " << r << c;

    // A saved file keeps the empty word that readers of its version expect.
    const fs::path saved = Scratch("third-arch.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(saved.string()), document, VskfWritePagePreview));
    EXPECT_NE(Slurp(saved).find("arch_tp=\"\""), std::string::npos);
}

namespace {

/// An arch of real glyphs, two lines with a space on the first, moved off
/// the page's corner.
std::unique_ptr<CQN_VeskObjectGroupTextArch> Arch(FontRecord& font, ArchType type)
{
    // The radius is 3 inches. The text makes 12 glyphs: 8 on the first line with the space, the
    // line break, and 3 on the second. The count is checked by the test that uses it.
    auto arch = std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, type);
    textfixtures::TypeText(*arch, font, "Hi there\nArc");
    arch->Translate(3, 5, TransformStore);
    return arch;
}

/// Each glyph's bounds in inches.
std::vector<CQN_VeskBounds> GlyphBounds(const CQN_VeskObject& text)
{
    std::vector<CQN_VeskBounds> out;
    for (const auto& glyph : text.children) {
        const CQN_VeskBounds b = glyph->GetBounds();
        // Bounds are held in units of 96 to the inch, so each side is divided by 96.
        out.push_back({b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96});
    }
    return out;
}

/// Equal to a hundred-thousandth of an inch: the file keeps six significant
/// digits of every metric, which moves a glyph on a 3 in arc by about 1e-6 in.
void ExpectSameBounds(const std::vector<CQN_VeskBounds>& got, const std::vector<CQN_VeskBounds>& want,
                      const char* what)
{
    // The loop takes its end from one list and indexes both, so unequal lengths must stop here.
    // The ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x0, want[i].x0, 1e-5) << what << " glyph " << i;
        EXPECT_NEAR(got[i].y0, want[i].y0, 1e-5) << what << " glyph " << i;
        EXPECT_NEAR(got[i].x1, want[i].x1, 1e-5) << what << " glyph " << i;
        EXPECT_NEAR(got[i].y1, want[i].y1, 1e-5) << what << " glyph " << i;
    }
}

} // namespace

// An inside arch hangs its first line by the line's em height, which comes
// from the outline bounds each glyph had when it was built: a glyph read back
// must bring them along, or the text climbs by that height on every open.
TEST(ProjectFile, AnArchStaysPutThroughSaveOpenAndUndo)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    // Undo reads and writes pages through the registered codec, so without this the undo part of
    // the test could not work.
    RegisterProjectPageCodec();
    struct Unregister
    {
        // Runs when the test is left by any way, also by a failed ASSERT. The codec is registered
        // for the whole program and would otherwise stay in place for the tests that follow.
        ~Unregister() { RegisterPageCodec(nullptr); }
    } unregister;

    // A vertical offset lifts each glyph off its line along the glyph's own
    // up, which on the arc points away from the circle's centre.
    struct Case
    {
        ArchType type;
        double voffset;
    };
    for (const Case c : {Case{ArchType::Inside, 0}, Case{ArchType::Inside, 0.5}, Case{ArchType::Outside, 0.5},
                         Case{ArchType::Outside, -0.25}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " voffset " << c.voffset);
        // Builds the arch and checks the offset on the way. It is called twice for each case, once
        // for the saved document and once for the edited one. Both start from the same values, so
        // one list of bounds serves for both. Inside it only EXPECT can be used, as ASSERT returns
        // nothing and the lambda returns the arch.
        const auto made = [&] {
            std::unique_ptr<CQN_VeskObjectGroupTextArch> arch = Arch(font, c.type);
            const std::vector<CQN_VeskBounds> before = GlyphBounds(*arch);
            if (c.voffset != 0) {
                EXPECT_TRUE(arch->SetVerticalOffset(c.voffset, true));
            }
            const std::vector<CQN_VeskBounds> after = GlyphBounds(*arch);
            for (std::size_t i = 0; i < after.size(); ++i) {
                const auto* glyph = static_cast<const CQN_VeskObjectGlyph*>(arch->children[i].get());
                // A line break and a space have no outline and so no box to compare. The width is
                // taken before the offset was applied.
                if (glyph->IsNewline() || before[i].Width() == 0)
                    continue;
                // The glyph's up is turned by its angle, and y grows downwards. With an offset of
                // 0.5, an upright glyph at angle 0 moves by 0 and -0.5, straight up, and one
                // turned by 90 degrees moves by 0.5 and 0.
                const double phi = glyph->rotation_angle * std::numbers::pi / 180;
                const double dx = c.voffset * std::sin(phi);
                const double dy = -c.voffset * std::cos(phi);
                // The four sides must shift by the same amounts. That makes it a plain move: a
                // change of size or angle would move opposite sides differently.
                EXPECT_NEAR(after[i].x0 - before[i].x0, dx, 1e-5) << "glyph " << i;
                EXPECT_NEAR(after[i].y0 - before[i].y0, dy, 1e-5) << "glyph " << i;
                EXPECT_NEAR(after[i].x1 - before[i].x1, dx, 1e-5) << "glyph " << i;
                EXPECT_NEAR(after[i].y1 - before[i].y1, dy, 1e-5) << "glyph " << i;
            }
            return arch;
        };

        CQN_VeskDocument document;
        CQN_VeskPage* page = document.AddNewPage();
        ASSERT_TRUE(page->AddObject(made()));
        const CQN_VeskObject& live = *page->GetRoot()->children.back();
        ASSERT_EQ(live.GetChildCount(), 12u);
        // The placement as built is what both the reopened file and the undone move are measured
        // against.
        const std::vector<CQN_VeskBounds> placed = GlyphBounds(live);

        const fs::path path = Scratch("arch.vdn6");
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
        CQN_VeskDocument opened;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), opened, 0));
        const CQN_VeskObject& read = *opened.GetPage(0)->GetRoot()->children.back();
        ASSERT_NE(dynamic_cast<const CQN_VeskObjectGroupTextArch*>(&read), nullptr);
        ExpectSameBounds(GlyphBounds(read), placed, "opened");

        // Undo of a move puts the text back from a page snapshot.
        CQN_VeskDataList list{true};
        CQN_VeskDocument* edited = list.AddDocument(std::make_unique<CQN_VeskDocument>());
        CQN_VeskPage* editedPage = edited->AddNewPage();
        ASSERT_TRUE(editedPage->AddObject(made()));
        // The move works on the selection, so the text has to be selected first.
        editedPage->GetSelection().Add(editedPage->GetRoot()->children.back().get());
        auto move = std::make_unique<CQN_UndoAction_Vesk>(edited);
        // The order matters: the state before the move, then the move, then the state after it,
        // and only then the push. Undo puts back what the first call kept.
        ASSERT_TRUE(move->SaveUndoState(1));
        ASSERT_TRUE(editedPage->GetSelection().MoveBy(1, 0));
        ASSERT_TRUE(move->SaveRedoState(1));
        edited->GetUndoManager().Push(std::move(move));
        ASSERT_TRUE(edited->GetUndoManager().Undo());
        // The text is looked up again from the document. After Undo the page's contents come from
        // the snapshot, and pointers taken before it should not be used.
        ExpectSameBounds(GlyphBounds(*edited->GetPage(0)->GetRoot()->children.back()), placed, "after Undo");
    }
}

// An object can take its contents from a data source, and the file keeps that link by the source's
// id. The test saves two sources and one link and reads them into a document that already has a
// source of the same name.
TEST(ProjectFile, DataSourcesAndTheirLinksComeBack)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    ASSERT_TRUE(document.GetDataSources());
    for (const char* name : {"Labels", "Count"}) {
        auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
        source->name.Assign(CQN_WideString(name).View());
        // The first id has its highest bit set. It is written as a signed number: 0x80000005 is
        // 2147483653, and less 2 to the power of 32 that is -2147483643, as the text below shows.
        // The read has to turn it back.
        source->id = std::string(name) == "Labels" ? 0x80000005u : 7u;
        ASSERT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));
    }
    CQN_VeskObject* rectangle = document.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0);
    rectangle->SetAttachedRecord(document.GetDataSources()->FindById(0x80000005u));
    rectangle->SetSizeModeX(1);
    ASSERT_TRUE(rectangle->SetSizeValueX(2.5));
    const fs::path path = Scratch("sources.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("<template_dsrc i=\"-2147483643\" n=\"Labels\""), std::string::npos);
    // The size mode 1 is written as the letter k, with the value 2.5 beside it.
    EXPECT_NE(text.find("wt=\"k\" wi=\"2.5\""), std::string::npos);

    // Read into a document that has a "Labels" already: the file's source is
    // renamed, and the link still finds it by id.
    CQN_VeskDocument other;
    auto existing = std::make_unique<CQN_VeskTemplateDataSourceText>();
    existing->name.Assign(u"Labels");
    existing->id = 99;
    ASSERT_TRUE(AddTemplateDataSource(*other.GetDataSources(), std::move(existing), 0));
    // Opening keeps the open document's list and adds to it.
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), other, 0));
    CQN_VeskTemplateDataSource* read = other.GetDataSources()->FindById(0x80000005u);
    ASSERT_TRUE(read);
    EXPECT_NE(read->name.ToUtf8(), "Labels") << "the name was taken";
    CQN_VeskObject* linked = other.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0);
    // The link has to point at the source just read, and the pointers are compared. A link looked
    // up by name would have ended at the older "Labels" with id 99.
    EXPECT_EQ(linked->side.Get().template_dsrc, read);
    EXPECT_EQ(linked->side.Get().template_width_mode, 1);
    EXPECT_DOUBLE_EQ(linked->side.Get().template_width, 2.5);
}

TEST(ProjectFile, ATemplateTextKeepsItsWrapOptionAndAGroupPassesItOn)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
    source->name.Assign(u"Names");
    source->id = 11;
    ASSERT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "Ab", 0.5, 0.25);
    text->SetAttachedRecord(document.GetDataSources()->FindById(11));
    // The plain pointers to the text and the group are taken before their owners are moved away.
    // They stay good because the objects themselves do not move.
    CQN_VeskObject* typed = text.get();
    group->AddChild(std::move(text));
    CQN_VeskObject* grouped = group.get();
    ASSERT_TRUE(document.GetPage(0)->GetRoot()->GetChild(0)->AddChild(std::move(group)));
    // The properties panel ticks the box on whatever is selected: here the group.
    grouped->SetOptionFlag(1);
    std::uint8_t option = 0;
    // The call answers 0 when there is a value to give and puts the value into its argument. The
    // flag was set on the group, but it is asked of the text inside.
    EXPECT_EQ(typed->GetOptionFlag(option), 0);
    EXPECT_EQ(option, 1);

    const fs::path path = Scratch("wrap.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, 0));
    EXPECT_NE(Slurp(path).find("wrtx=\"true\""), std::string::npos);
    CQN_VeskDocument read;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), read, 0));
    CQN_VeskObject* layer = read.GetPage(0)->GetRoot()->GetChild(0);
    ASSERT_GT(layer->GetChildCount(), 0u);
    // The group was added last, so it is the layer's last child. The fixture's own rectangle comes
    // before it.
    CQN_VeskObject* back = layer->GetChild(int(layer->GetChildCount()) - 1);
    ASSERT_EQ(back->GetChildCount(), 1u);
    // Set back to 0, or the 1 left from the first call would pass the check even if nothing was
    // read.
    option = 0;
    EXPECT_EQ(back->GetChild(0)->GetOptionFlag(option), 0);
    EXPECT_EQ(option, 1);
}

// With the flag for linked pictures, the file names the user's picture instead of holding its
// bytes. It names it twice: by the path from the project's folder and by the full path.
TEST(ProjectFile, ALinkedSaveLinksTheUsersPictureAndOpensFromIt)
{
    const fs::path folder = Scratch("linked");
    fs::create_directories(folder / "pictures");
    const fs::path users = folder / "pictures" / "users.png";
    // Two rows of two pixels with three bytes each. The first byte is 200, and the last check of
    // the test looks for it in the picture decoded after the reopening.
    const std::uint8_t pixels[2 * 2 * 3] = {200, 0, 0, 0, 200, 0, 0, 0, 200, 9, 9, 9};
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, pixels, users.string()));

    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(users.string())));
    // As an import leaves it: the source is the program's own copy.
    image->source_file = image->stored_file;
    ASSERT_TRUE(document.GetPage(0)->GetRoot()->GetChild(0)->AddChild(std::move(image)));

    const fs::path path = folder / "linked.vdn6";
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document,
                                           VskfWritePagePreview | VskfWriteLinkImages));
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("rel=\"./pictures/users.png\""), std::string::npos) << text;
    // The link must lead to the picture the user chose. The image's source was set to the
    // program's own copy just before, and a link to that copy would fail here.
    EXPECT_NE(text.find("img_src2=\"" + users.string() + "\""), std::string::npos);
    EXPECT_EQ(text.find("img_data=\""), std::string::npos) << "linked, not embedded";

    CQN_VeskDocument reopened;
    CQN_VeskVskfReader reader;
    ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), reopened, 0));
    EXPECT_TRUE(reader.GetFormat()->State().missingImages.empty());
    const CQN_VeskObject* layer = reopened.GetPage(0)->GetRoot()->GetChild(0);
    // The image was added to a layer that already held the rectangle, so it is the child at index
    // 1.
    const auto* back = dynamic_cast<const CQN_VeskObjectImage*>(layer->GetChild(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixel_width, 2);
    CQN_Image decoded;
    ASSERT_TRUE(back->DecodeStoredImage(decoded));
    EXPECT_EQ(decoded.Pixels()[0], 200);
}

TEST(ProjectFile, RecoveryCopiesAreVersionSixFiles)
{
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(Fixture()), document, 0));
    // The fixture's shapes are set to be cut, so a None in the recovered file can only come from
    // this change.
    document.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0)->cutdraw_type = CutStyle::None;
    auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
    source->name.Assign(u"Labels");
    ASSERT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));

    const fs::path path = Scratch("recovered.vdn6");
    ASSERT_TRUE(CQN_VeskProjectPageCodec().WriteProject(document, CQN_FilePath(path.string())));
    CQN_VeskDocument recovered;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), recovered, 0));
    EXPECT_EQ(recovered.GetPage(0)->GetRoot()->GetChild(0)->GetChild(0)->cutdraw_type, CutStyle::None);
    ASSERT_TRUE(recovered.GetDataSources());
    // The source is found by its name, because the test gave it no id.
    EXPECT_NE(recovered.GetDataSources()->FindByName(CQN_WideString("Labels")), nullptr);
}

// A project refers to its data file by a stored path that may no longer exist. The reader then
// looks for the bare file name in the project's own folder, and what counts as the bare name
// depends on the separator.
TEST(ProjectFile, ADataFileMovedWithTheProjectIsFoundBesideIt)
{
    // The file name is the part after the last separator: "\" for a drive
    // path, else whichever of "\" and "/" the path holds more of.
    struct Case
    {
        const char* stored;
        bool found;
    };
    // In the third path "\" stands twice and "/" once, so the name is what follows the last "\":
    // "y/labels.csv", which is not in the folder. The fourth begins with a drive, so "\" is the
    // separator whatever the counts, and the name becomes "old/labels.csv".
    for (const auto& [stored, found] : std::initializer_list<Case>{{"C:\\old\\labels.csv", true},
                                                                   {"/gone/away/labels.csv", true},
                                                                   {"gone\\x\\y/labels.csv", false},
                                                                   {"C:\\old/labels.csv", false}}) {
        const fs::path folder = Scratch("moved-with-its-data");
        // The folder is emptied for each case, so that it holds only the one data file and the
        // project.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteText(folder / "labels.csv", "Ann,1\nBob,2\n");
        const fs::path path = folder / "moved.vdn6";
        std::string text = MinimalFile("vesk5_data", PageWithShape(1, "A"));
        // The list of sources goes in front of the data element, not inside it. The source has id
        // 3, by which it is fetched below.
        text.insert(text.find("<vesk5_data"), std::string("<template_dsrc_list><template_dsrc_csv i=\"3\" n=\"Names\" >"
                                                          "<template_dsrc_file i=\"1\" n=\"labels.csv\" p=\"") +
                                                  stored + "\" /></template_dsrc_csv></template_dsrc_list>\n");
        WriteText(path, text);

        CQN_VeskDocument document;
        CQN_VeskVskfReader reader;
        ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), document, 0)) << stored;
        auto* csv = dynamic_cast<CQN_VeskTemplateDataSourceCsv*>(document.GetDataSources()->FindById(3));
        ASSERT_NE(csv, nullptr) << stored;
        ASSERT_NE(csv->CsvFile(), nullptr) << stored;
        // The record of the file is there either way. Only its table tells whether the data was
        // loaded, and null means it was not found.
        EXPECT_EQ(csv->CsvFile()->table != nullptr, found) << stored;
        EXPECT_EQ(reader.GetFormat()->State().missingDataSources.empty(), found) << stored;
        if (found)
            EXPECT_EQ(csv->CsvFile()->path.GetPathUtf8(), (folder / "labels.csv").string()) << stored;
        else
            EXPECT_EQ(csv->CsvFile()->path.GetPathUtf8(), stored) << "the stored path waits for the user";
    }
}

// The page's root is made before its objects are read, so it takes the next
// free id, and a file's objects may carry that id too. Objects are found by
// page and id (the undo records do so), so after a read no object of a page
// may share the root's id.
TEST(ProjectFile, APageReadFromAFileHoldsNoObjectWithItsRootsId)
{
    // Ids from the next free one on, a few past it for objects made while
    // the document is set up.
    const std::int32_t next = ObjectIdCounter;
    std::string objects;
    // Eight ids in a row, starting with the next one free. One of them is then bound to be the id
    // the page's root was given.
    for (std::int32_t id = next; id < next + 8; ++id)
        objects += "<shape  id=\"" + std::to_string(id) +
                   "\" name=\"S\" ><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
                   "pts=\"Mp:0,0 Lp:97,0 ;\"/></path_list></shape>";
    const fs::path path = Scratch("root-id.vdn6");
    WriteText(path, MinimalFile("vesk5_data",
                                "<page id=\"1\" name=\"P\" ><objects>" + objects + "</objects></page>\n"));
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0));
    ASSERT_EQ(document.PageCount(), 1u);
    const CQN_VeskObject* root = document.GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 8u);
    for (const auto& child : root->Children())
        EXPECT_NE(child->GetId(), root->GetId());
    // The highest id in the file is next + 7, so the counter must stand at next + 8 or more.
    EXPECT_GE(ObjectIdCounter, next + 8) << "ids handed out later start above the file's";
}

// An object the file gives no id takes a fresh one once its page is read:
// the id it was made with may be the id of an object further on in the file.
// The same holds for the outline shape a group with members is given, for
// a glyph's box and for a page template's members.
TEST(ProjectFile, ObjectsWithoutAnIdTakeNoIdOfTheFile)
{
    const std::string line =
        "<path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:97,0 ;\"/></path_list>";
    const std::int32_t next = ObjectIdCounter;
    // One object of each kind that can lack an id: a shape, the member of a group, a text with its
    // glyph, and the glyph's box. Only the group has an id, far above the others. Its own outline
    // is a path in the file and becomes a shape that needs an id as well.
    std::string objects = "<shape name=\"first\" >" + line + "</shape><object_group id=\"" +
                          std::to_string(next + 1000) + "\">" + line + "<object>" + line +
                          "</object></object_group><group_text><glyph glyph_id=\"65\">" + line +
                          "<hilite_box>" + line + "</hilite_box></glyph></group_text>";
    // The shapes with the next free ids come after the objects without any. An id handed out while
    // reading the first ones would be met again here.
    for (std::int32_t id = next; id < next + 8; ++id)
        objects += "<shape  id=\"" + std::to_string(id) + "\" name=\"S\" >" + line + "</shape>";
    const std::string canvas = "<canvas><objects><group_canvas><objects><shape>" + line +
                               "</shape></objects></group_canvas></objects></canvas>";
    const fs::path path = Scratch("without-ids.vdn6");
    WriteText(path, MinimalFile("vesk5_data", "<page id=\"1\" name=\"P\" ><objects>" + objects +
                                                  "</objects>" + canvas + "</page>\n"));
    CQN_VeskDocument document;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0));
    const CQN_VeskPage& page = *document.GetPage(0);
    // A multiset keeps repeats, so count can tell how often an id occurs. A plain set would hide
    // the very fault this looks for.
    std::multiset<std::int32_t> ids;
    CollectObjectIds(*page.GetRoot(), ids);
    const CQN_VeskObject& root = *page.GetRoot();
    // The shape, the group and the text, then the eight shapes with ids, make 11.
    ASSERT_EQ(root.GetChildCount(), 11u);
    ASSERT_EQ(root.GetChild(2)->GetChildCount(), 1u);
    const auto* glyph = dynamic_cast<const CQN_VeskObjectGlyph*>(root.GetChild(2)->GetChild(0));
    ASSERT_NE(glyph, nullptr);
    // The glyph's box is no child of the glyph, so the walk through the tree does not meet it and
    // its id is added by hand. The same goes for the page's template further down.
    ids.insert(glyph->HiliteBox().GetId());
    ASSERT_NE(page.GetCanvas(), nullptr);
    ASSERT_EQ(page.GetCanvas()->GetChildCount(), 1u);
    CollectObjectIds(*page.GetCanvas(), ids);
    // An id of 0 would mean that an object never got one.
    EXPECT_EQ(ids.count(0), 0u);
    for (const std::int32_t id : ids)
        EXPECT_EQ(ids.count(id), 1u) << "id " << id;
    EXPECT_EQ(root.GetChild(1)->GetId(), next + 1000);
    ASSERT_EQ(root.GetChild(1)->GetChildCount(), 2u) << "the group's outline and its member";
    for (std::int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(root.GetChild(std::size_t(i) + 3)->GetId(), next + i) << "the file's own ids are kept";
}

// A page read back lays its texts out before their decorations are built on
// the letters: a lattice or line fill built on the letters' unplaced outlines
// would stand at the mat's corner, and the cut would follow it there.
TEST(ProjectFile, ATextsDecorationsStayOnItsLettersThroughASnapshotAndASave)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    // The three builders are registered first. The decorations are made by them, both when the
    // settings are applied and when a page is read back.
    RegisterLatticeBuilder();
    RegisterLineFillBuilder();
    RegisterRhinestonePlacement();
    OneStone stones; // one round stone of 0.125 in, known to files by its name
    SetProjectStones(&stones);
    struct Forget
    {
        ~Forget()
        {
            // Takes back what was set for the whole program. This object is declared after the
            // stones and so destroyed before them, which means the pointer is cleared while the
            // stones still exist.
            SetProjectStones(nullptr);
            RhinestonePlacement() = {};
        }
    } forget;

    enum class Kind { Lattice, LineFill, Stones };
    struct Case
    {
        const char* name;
        Kind kind;
        double reach; // how far beyond the letter's box the decoration may lie (units)
    };
    // A stone sits with its centre on the letter's outline and reaches half its width beyond it:
    // 0.125 inch is 12 units, half of that is 6, and 0.5 is left for rounding. The other two kinds
    // stay inside the letter and get only the 0.5.
    for (const Case c : {Case{"lattice", Kind::Lattice, 0.5}, Case{"line fill", Kind::LineFill, 0.5},
                         Case{"stones", Kind::Stones, 6.5}}) {
        SCOPED_TRACE(c.name);
        CQN_VeskDocument document;
        CQN_VeskPage* page = document.AddNewPage();
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeText(*text, font, "Ab");
        // The text is moved well away from the corner. A decoration built on letters that were not
        // placed yet would then lie far outside its letter.
        text->Translate(0.737, 2.982, TransformStore);
        if (c.kind == Kind::Lattice) {
            const CQN_VeskLatticeSettings lattice; // 0.1 in bars, 0.3 in gaps, 30 degrees, both ways
            ASSERT_TRUE(text->SetLatticeSettings(&lattice, true));
        } else if (c.kind == Kind::LineFill) {
            CQN_VeskLineFillSettings fill;
            fill.spacing = 0.05;
            ASSERT_TRUE(text->SetLineFillSettings(&fill, true, nullptr));
        } else {
            RhinestoneSettings outline;
            outline.stone = stones.Stone();
            ASSERT_TRUE(text->SetRhinestoneSettings(&outline, true));
        }
        layer->AddChild(std::move(text));
        ASSERT_TRUE(page->GetRoot()->AddChild(std::move(layer)));

        // The text lies in a layer on the page, so it is the first child of the first child of the
        // root. The pages read back are entered by the same path.
        const CQN_VeskObject& built = *page->GetRoot()->GetChild(0)->GetChild(0);
        const std::vector<CQN_VeskBounds> placed = GlyphBounds(built);
        ASSERT_EQ(placed.size(), 2u);
        ASSERT_GT(placed[0].x0, 0.7) << "the text stands where it was put";
        ASSERT_GT(placed[0].y1, 2.9);
        // Gives the outline of a letter's decoration, or null if the letter has none. Stones are
        // found through their layout, the other two through the letter's effective paths.
        const auto decoration = [&](CQN_VeskObject& letter) -> const CQN_VeskPathList* {
            if (c.kind == Kind::Stones) {
                const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(letter);
                return layout && layout->GetStoneCount() > 0 ? &layout->GetOutlinePart()->GetPathList()
                                                             : nullptr;
            }
            const CQN_VeskPathList* laid = letter.GetEffectivePathList(
                c.kind == Kind::Lattice ? EffectivePaths::Lattice : EffectivePaths::LineFill);
            // Where no decoration was laid, the call gives the letter's own paths. Comparing the
            // addresses tells this case apart, and it counts as none.
            return laid != &letter.GetPathList() ? laid : nullptr;
        };
        std::vector<CQN_VeskBounds> shown;
        for (const auto& letter : built.Children()) {
            ASSERT_TRUE(decoration(*letter));
            // The decorations' boxes are noted as built, in units, so the pages read back can be
            // compared with them and not only with the letters.
            shown.push_back(decoration(*letter)->GetBounds());
        }

        // Read back, the text stands where it stood, and each letter's
        // decoration lies within the letter, as it was shown before.
        const auto expectOnLetters = [&](const CQN_VeskPage& read, const char* how) {
            const CQN_VeskObject& letters = *read.GetRoot()->GetChild(0)->GetChild(0);
            ExpectSameBounds(GlyphBounds(letters), placed, how);
            for (std::size_t i = 0; i < letters.GetChildCount(); ++i) {
                CQN_VeskObject& letter = *letters.GetChild(i);
                const CQN_VeskPathList* laid = decoration(letter);
                ASSERT_TRUE(laid) << how << " letter " << i;
                // Both boxes come from the page under test. The check against the letter catches a
                // decoration that stayed behind, and the one against the earlier box catches one
                // that moved or changed size on its own letter.
                const CQN_VeskBounds on = laid->GetBounds(), box = letter.GetBounds();
                EXPECT_GE(on.x0, box.x0 - c.reach) << how << " letter " << i;
                EXPECT_LE(on.x1, box.x1 + c.reach) << how << " letter " << i;
                EXPECT_GE(on.y0, box.y0 - c.reach) << how << " letter " << i;
                EXPECT_LE(on.y1, box.y1 + c.reach) << how << " letter " << i;
                // The file keeps six significant digits of each position.
                EXPECT_NEAR(on.x0, shown[i].x0, 0.01) << how << " letter " << i;
                EXPECT_NEAR(on.y0, shown[i].y0, 0.01) << how << " letter " << i;
                EXPECT_NEAR(on.x1, shown[i].x1, 0.01) << how << " letter " << i;
                EXPECT_NEAR(on.y1, shown[i].y1, 0.01) << how << " letter " << i;
            }
        };
        // Run on the live page first. If this fails, the decoration was wrong before anything was
        // written, and the failures after it say nothing about reading.
        expectOnLetters(*page, "as built");

        // Undo and Redo of a step on the whole page read the page's snapshot.
        CQN_VeskProjectPageCodec codec;
        std::string bytes;
        ASSERT_TRUE(codec.WritePage(*page, bytes));
        const auto back = codec.ReadPage(document, bytes, {});
        ASSERT_TRUE(back);
        expectOnLetters(*back, "from a snapshot");

        const fs::path path = Scratch("decorated-text.vdn6");
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
        CQN_VeskDocument opened;
        ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), opened, 0));
        // The saved file goes through the same checks as the snapshot. The two are read by
        // different calls, so each needs its own pass.
        expectOnLetters(*opened.GetPage(0), "opened");
    }
}
