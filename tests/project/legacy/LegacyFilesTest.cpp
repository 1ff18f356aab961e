// Project files of versions 2 and 3: hand-written files of each data layout,
// the document and page options, and whole documents saved and opened again.

#include "project/ObjectIds.h"
#include "project/ObjectXml.h"
#include "project/legacy/VskfLegacy.h"

#include "project/VskfFront.h"
#include "project/VskfIo.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "model/TextFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "imaging/codecs/Png.h"
#include "model/pattern/PatternFill.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// One folder under the system's temp directory serves the whole suite. Creating it again does no
// harm, and nothing here empties it, so files of an earlier run stay until a test writes the same
// name. Loops that pass one name for several cases therefore work on the same file, one case after
// the other.
fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "legacy-tests";
    fs::create_directories(folder);
    return folder / name;
}

// Binary mode keeps each "\n" as one byte, so what is read back can be compared literally, and
// lets the image tests pass raw PNG bytes in a std::string, zero bytes included. The stream is a
// temporary: it is flushed and closed at the end of the statement, before a caller opens the path.
// An existing file is truncated.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A path that cannot be opened gives an empty string and no failure, so a caller that depends on
// the content has to check for that, as the JPEG test does with its ASSERT_FALSE on an empty
// result.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A file of the legacy frame around one data element.
std::string Frame(const std::string& data, const char* versionMajor = "2")
{
    // The version attribute defaults to "2" whatever extension the caller gives the file. Several
    // tests put this default frame into a .vskf3 file with a vesk3_data element and expect it to
    // load, while the same element in a .vskf2 file is expected to fail. So in these tests the
    // extension, and not this attribute, tells the two formats apart.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<vesklund version_major=\"") +
           versionMajor + "\" version_minor=\"0\">\n" + data + "</vesklund>\n</xml>\n";
}

/// A version-3 file of one page holding the objects in the data layout
/// named: "vesk3_data" keeps them as the page's objects, "vesk2_data" in a
/// layer.
std::string Version3Page(const std::string& data, const std::string& objects)
{
    // The choice hangs on the exact name "vesk3_data"; another name gets the layer form. The same
    // name then makes the opening and closing tag below, so it must be usable as an XML element
    // name.
    const std::string page = data == "vesk3_data"
                                 ? "<objects>" + objects + "</objects>"
                                 : "<layers><layer><objects>" + objects + "</objects></layer></layers>";
    return Frame("<" + data + "><pages><page id=\"1\">" + page + "</page></pages></" + data + ">", "3");
}

// Registration is repeated on each call so that a test can run alone or in a different order. The
// error belongs to the format the reader chose, so it can be asked for only after Read and while
// the reader is alive; it is copied out here because the reader ends with this function.
bool Open(const fs::path& path, CQN_VeskDocument& document, unsigned flags = 0, VskfError* error = nullptr)
{
    RegisterLegacyProjectFormats23();
    CQN_VeskVskfReader reader;
    const bool ok = reader.Read(CQN_FilePath(path.string()), document, flags);
    if (error)
        *error = reader.GetFormat()->GetLastError();
    return ok;
}

// Previews are left out unless the caller passes its own flags, which keeps the saved text to the
// parts the tests search. Passing flags replaces the default instead of adding to it: the frame
// test has to repeat VskfWriteNoPreview beside the notes flag, and the mat preview test passes 0
// to get its picture.
bool Save(const fs::path& path, CQN_VeskDocument& document, unsigned flags = VskfWriteNoPreview)
{
    RegisterLegacyProjectFormats23();
    return CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, flags);
}

/// A square of `side` units at (x, y), closed by returning to its start.
std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side)
{
    // The outline ends up with five nodes, the fifth on top of the first, and that meeting of the
    // ends is what the close flag given to EndPath looks for. The bounds are updated last, once
    // the path is complete, since they are worked out from it.
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->path_list;
    list.MoveTo(x, y);
    list.LineTo(x + side, y);
    list.LineTo(x + side, y + side);
    list.LineTo(x, y + side);
    list.LineTo(x, y);
    list.EndPath(PathEndCloseIfEndsMeet);
    shape->UpdateVisualBounds();
    return shape;
}

// Compares the visual bounds, which take in the object's transform: the 96-unit square of the
// first test, moved by (96, 48), is expected at 96, 48 to 192, 144 and not at its outline's own 0
// to 96. The tolerance of a thousandth of a unit allows for numbers that went through text.
void ExpectBounds(const CQN_VeskObject& object, double x0, double y0, double x1, double y1)
{
    const CQN_VeskBounds& b = object.GetVisualBounds();
    EXPECT_NEAR(b.x0, x0, 1e-3);
    EXPECT_NEAR(b.y0, y0, 1e-3);
    EXPECT_NEAR(b.x1, x1, 1e-3);
    EXPECT_NEAR(b.y1, y1, 1e-3);
}

// A square of 96 units in the older point list. Neither the outlines element nor the path carries
// offset keys, so the coordinates are taken as written. The fifth point repeats the first, and
// from that the reader is expected to make a closed path.
const std::string kSquareOutlines = "<outlines emw=\"1\" emh=\"1\">\n<path i=\"1\" t=\"u\">\n"
                                    "<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"2\" x=\"96\" y=\"0\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"3\" x=\"96\" y=\"96\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"4\" x=\"0\" y=\"96\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"5\" x=\"0\" y=\"0\" t=\"l\" a=\"p\" />\n</path>\n</outlines>\n";

/// The user dash set, made to hold at least two patterns.
StrokeDashSet& UserDashesOfTwo()
{
    // The set belongs to the process and not to a document, so patterns added here stay for the
    // tests that run later. That is why the function tops the set up to two instead of adding two:
    // a second call finds the count reached and changes nothing.
    StrokeDashSet* dashes = GetUserStrokeDashSet();
    if (!dashes)
        dashes = CreateUserStrokeDashSet();
    while (dashes->GetCount() < 2) {
        auto dash = std::make_unique<StrokeDash>();
        dash->custom = true;
        // The first length depends on the count, so patterns made here differ: starting from an
        // empty set they begin with 3 and with 4. A test that expects the dash at index 1 would
        // otherwise be unable to tell it from index 0 by its lengths.
        dash->lengths[0] = 3 + double(dashes->GetCount());
        dash->lengths[1] = 1;
        dash->Normalize();
        dashes->AddDash(std::move(dash));
    }
    return *dashes;
}

/// Opens a file of one page holding one object and hands that object out.
void OpenTheOneObject(const fs::path& path, CQN_VeskDocument& document, const CQN_VeskObject*& object)
{
    // The object goes out through a reference because the ASSERT macros return without a value and
    // so need a void function. They leave this helper and not the test, so a caller sets its
    // pointer to null first and then checks it, or wraps the call in ASSERT_NO_FATAL_FAILURE. The
    // object belongs to the document, which has to outlive the pointer.
    ASSERT_TRUE(Open(path, document));
    ASSERT_EQ(document.PageCount(), 1u);
    CQN_VeskObject* root = document.GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    object = root->GetChild(0);
}

} // namespace

// Follows one shape of a version-2 layer from the file to the object: the name comes from the
// layer, the place from the transform, the colour and shadow from their attributes, and the score
// style turns into a cut with a dash.
TEST(LegacyFiles, Version2LayerGivesItsObjectsNameColourAndPlace)
{
    // The dashes have to exist before the file is opened, because the score line is matched with
    // the second user dash while it is read.
    StrokeDashSet* dashes = &UserDashesOfTwo();
    const fs::path path = Scratch("layer.vskf2");
    WriteText(
        path,
        Frame("<vesk2_data mat_wu=\"12000\" mat_hu=\"12000\">\n<pages current=\"0\">\n"
              "<page id=\"1\" name=\"Page 1\">\n<layers current=\"0\">\n"
              "<layer name=\"L\" color=\"255\" visible=\"true\">\n<objects>\n"
              "<shape id=\"7\" name=\"own\" fill_type=\"color\" fill_color=\"65280\" "
              "cutdraw_type=\"score\" shadow_size=\"72\">\n"
              "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"96\" h=\"48\" i=\"1\" />\n" +
              kSquareOutlines +
              "</shape>\n</objects>\n</layer>\n</layers>\n</page>\n</pages>\n"
              "</vesk2_data>\n"));
    CQN_VeskDocument document;
    const CQN_VeskObject* one = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheOneObject(path, document, one));
    const CQN_VeskObject& shape = *one;
    EXPECT_EQ(shape.GetKind(), ObjectKind::Shape);
    EXPECT_EQ(shape.name.ToUtf8(), "L") << "the layer's name wins";
    ASSERT_EQ(shape.path_list.GetCount(), 1u);
    EXPECT_TRUE(shape.path_list.GetPath(0)->closed);
    // The outline runs from 0 to 96 both ways and the transform moves it by g = 96 and h = 48,
    // which gives 96 to 192 across and 48 to 144 down.
    ExpectBounds(shape, 96, 48, 192, 144);
    // The fill colour 65280 is 0x00FF00, full in the middle byte only, hence pure green with
    // components from 0 to 1. The low byte is red: another test reads the page colour 255 as red
    // 1.
    EXPECT_DOUBLE_EQ(shape.fill_color.red, 0);
    EXPECT_DOUBLE_EQ(shape.fill_color.green, 1);
    EXPECT_DOUBLE_EQ(shape.fill_color.blue, 0);
    // The file holds 72 and the object 1.0, so the stored number is divided by 72 on reading.
    EXPECT_DOUBLE_EQ(shape.shadow_size, 1.0);
    EXPECT_EQ(shape.cutdraw_type, CutStyle::Cut);
    EXPECT_EQ(shape.GetStrokeDash(), dashes->GetDash(1)) << "a score line is the second user dash";
}

// The same score attribute is read twice: first through a whole file with the state a normal open
// sets up, then by a format object made here with the conversion turned off. Together they show
// that the change from score to cut hangs on the flag and not on the attribute reader alone.
TEST(LegacyFiles, Version3ScoreLinesBecomeCutsWithTheSecondUserDashWhileTheFlagIsSet)
{
    StrokeDashSet& dashes = UserDashesOfTwo();
    const fs::path path = Scratch("score.vskf3");
    WriteText(path, Frame("<vesk2_data mat_wu=\"12000\" mat_hu=\"12000\">\n<pages current=\"0\">\n"
                          "<page id=\"1\" name=\"Page 1\">\n<layers current=\"0\">\n"
                          "<layer name=\"L\" color=\"255\" visible=\"true\">\n<objects>\n"
                          "<shape id=\"7\" cutdraw_type=\"score\">\n"
                          "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" "
                          "h=\"0\" i=\"1\" />\n" +
                              kSquareOutlines +
                              "</shape>\n</objects>\n</layer>\n</layers>\n</page>\n</pages>\n"
                              "</vesk2_data>\n",
                          "3"));
    CQN_VeskDocument document;
    const CQN_VeskObject* one = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheOneObject(path, document, one));
    const CQN_VeskObject& shape = *one;
    EXPECT_EQ(shape.cutdraw_type, CutStyle::Cut);
    EXPECT_EQ(shape.GetStrokeDash(), dashes.GetDash(1)) << "a score line is the second user dash";

    // With the flag cleared the attribute reader keeps the score line as it stands.
    CQN_VeskVskfV3 format;
    // The flag sits in the format's state and is consulted while attributes are read, so it has to
    // be cleared before ReadObjectAttributes. No document or file takes part in this half.
    format.State().convertScore = false;
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory("<shape id=\"8\" cutdraw_type=\"score\" />"));
    CQN_VeskObjectShape kept;
    EXPECT_TRUE(format.ReadObjectAttributes(kept, reader.GetRoot()));
    EXPECT_EQ(kept.cutdraw_type, CutStyle::Score);
    // A kept score line gets no dash at all: the second user dash is assigned by the conversion,
    // not by the style itself.
    EXPECT_EQ(kept.GetStrokeDash(), nullptr);
}

// Each row gives one data element and the mat and tool expected from it, covering the element
// names vesk_data and vesk2_data in a .vskf2 file and vesk2_data and vesk3_data in a .vskf3 file.
// Sizes are expected in thousandths of an inch, so mat_size "24x12" becomes 24000 by 12000.
TEST(LegacyFiles, DataElementsSetTheMatToolAndPagesOfEachLayout)
{
    struct Case
    {
        const char* extension;
        std::string data;
        int matW, matH;
        int tool;
    };
    const std::string page = "<pages><page id=\"4\" name=\"P\" /></pages>";
    // Rows worth tracing: mat_w "30" overrides the width of "12x12"; "9x9" ends as 12000 by 6000;
    // "012000" is read as octal because of its leading zero, 4096 + 1024 = 5120; "11.9999" gives
    // 11999, so the fraction is dropped and not rounded; and a width of 900 is refused, leaving
    // 12000. The words "shape_rect" and "Arrow_node" match no tool, the second by its capital
    // letter alone, and give 0.
    for (const auto& [extension, data, matW, matH, tool] : std::initializer_list<Case>{
             {"vskf2", "<vesk_data mat_size=\"24x12\" tool_type=\"zoom\">" + page + "</vesk_data>", 24000,
              12000, 6},
             {"vskf2",
              "<vesk_data mat_size=\"12x12\" mat_w=\"30\" tool_type=\"text_circle\">" + page + "</vesk_data>",
              30000, 12000, 5},
             {"vskf2", "<vesk_data mat_size=\"9x9\">" + page + "</vesk_data>", 12000, 6000, 0},
             {"vskf2", "<vesk_data mat_size=\"12x12\" mat_w=\"8.03\">" + page + "</vesk_data>", 8030, 12000,
              0},
             {"vskf2", "<vesk2_data mat_wu=\"012000\" tool_type=\"draw_bezier\">" + page + "</vesk2_data>",
              5120, 12000, 9},
             {"vskf3",
              "<vesk2_data mat_w=\"11.9999\" mat_hu=\"24000\" tool_type=\"hand\">" + page + "</vesk2_data>",
              11999, 24000, 8},
             {"vskf3",
              "<vesk3_data mat_wu=\"24000\" mat_hu=\"12000\" material_wu=\"9000\" tool_type=\"shape_rect\">" +
                  page + "</vesk3_data>",
              24000, 12000, 0},
             {"vskf3",
              "<vesk3_data mat_wu=\"900\" mat_hu=\"12000\" tool_type=\"Arrow_node\">" + page +
                  "</vesk3_data>",
              12000, 12000, 0},
         }) {
        const fs::path path = Scratch(std::string("data.") + extension);
        WriteText(path, Frame(data));
        CQN_VeskDocument document;
        // The document starts with tool 3, which no row expects. A result of 0 for a missing or
        // unknown word therefore shows that opening resets the tool, and not that the old value
        // happened to be right.
        document.tool_id = 3;
        ASSERT_TRUE(Open(path, document)) << data;
        EXPECT_EQ(document.mat_wu, matW) << data;
        EXPECT_EQ(document.mat_hu, matH) << data;
        // One row states material_wu "9000" beside a mat of 24000 and still expects 24000 here, so
        // the mat's width wins over the material's own attribute.
        EXPECT_EQ(document.material_wu, matW) << "an accepted mat is the material too: " << data;
        EXPECT_EQ(document.tool_id, tool) << data;
        ASSERT_EQ(document.PageCount(), 1u) << data;
        EXPECT_EQ(document.GetPage(0)->GetId(), 4) << data;
        EXPECT_EQ(document.GetPage(0)->name.ToUtf8(), "P") << data;
        // The id counter of the document has to move past the ids the file brought in. Were it
        // still at 4 or below, a page added later could take the id of the page just read.
        EXPECT_GT(document.next_page_id, 4) << data;
    }
}

// The position of a word in the array is its tool id, so the order of the list is part of what is
// tested. Each word goes in through a hand-written file and out through a save to the same path,
// so the text searched at the end is the writer's own. The data element has no pages, and the file
// still has to open.
TEST(LegacyFiles, TheTenToolNamesAreReadAndWritten)
{
    const char* names[] = {"arrow",       "arrow_node", "text",     "text_vert", "text_path",
                           "text_circle", "zoom",       "zoom_out", "hand",      "draw_bezier"};
    for (int tool = 0; tool < 10; ++tool) {
        const fs::path path = Scratch("tool.vskf3");
        WriteText(path, Frame(std::string("<vesk3_data tool_type=\"") + names[tool] + "\" />"));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << names[tool];
        EXPECT_EQ(document.tool_id, tool) << names[tool];
        ASSERT_TRUE(Save(path, document));
        EXPECT_NE(Slurp(path).find(std::string("tool_type=\"") + names[tool] + "\""), std::string::npos);
    }
}

// Pairs each extension with content its format should refuse, and checks that a refused file
// changes nothing in the document it was to be read into. A reader that cleared the document or
// took over the notes before it found the data element would fail here.
TEST(LegacyFiles, FilesWithoutTheirDataElementFailAndLeaveTheDocument)
{
    struct Case
    {
        const char* extension;
        std::string text;
        bool read;
    };
    // vesk3_data is refused in a .vskf2 file and vesk_data in a .vskf3 file, though each is known
    // to the other extension. The fifth text breaks off inside a tag. The last row is expected to
    // load although it has no vesklund element and the data element follows an unrelated sibling.
    for (const auto& [extension, text, read] : std::initializer_list<Case>{
             {"vskf2", Frame("<project_notes title=\"Lost\" />"), false},
             {"vskf2", Frame("<vesk3_data><pages><page /></pages></vesk3_data>"), false},
             {"vskf3", Frame("<vesk_data><pages><page /></pages></vesk_data>"), false},
             {"vskf3", "<xml><other /></xml>", false},
             {"vskf3", "<xml><vesklund><vesk2_data", false},
             {"vskf3", "<xml><vesk_undo page_index=\"3\" /><vesk2_data /></xml>", true},
         }) {
        const fs::path path = Scratch(std::string("nodata.") + extension);
        WriteText(path, text);
        CQN_VeskDocument document;
        // A title, a page and a square give the document something to lose. The first row carries
        // notes titled "Lost", so finding "Mine" afterwards shows that the notes of a refused file
        // are not taken over.
        document.notes.title.Assign(u"Mine");
        document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
        document.GetPage(0)->GetRoot()->AddChild(Square(0, 0, 10));
        // Starts as None, so that the NotLoadable expected below has to come from the reader.
        VskfError error = VskfError::None;
        EXPECT_EQ(Open(path, document, 0, &error), read) << text;
        // A file that loads replaces this content, so the checks for an untouched document do not
        // apply to it.
        if (read)
            continue;
        EXPECT_EQ(error, VskfError::NotLoadable) << text;
        EXPECT_EQ(document.notes.title.ToUtf8(), "Mine") << text;
        ASSERT_EQ(document.PageCount(), 1u) << text;
        EXPECT_EQ(document.GetPage(0)->GetRoot()->GetChildCount(), 1u) << text;
    }
}

// Pins the text of a new document's file: the order and defaults of the data element's attributes,
// the closing lines and well-formed XML. It then goes on to two edge cases, a tool that has no
// word and a target path that cannot be written.
TEST(LegacyFiles, ANewDocumentSavedAsVersion3HasTheFrameOfTheFormat)
{
    CQN_VeskDocument document;
    // Fixes the zoom so that the attribute searched for below reads mat_zoom="1" whatever a new
    // document starts with.
    document.zoom = 1;
    document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
    const fs::path path = Scratch("new.vskf3");
    ASSERT_TRUE(Save(path, document, VskfWriteNoPreview | VskfWriteNoNotesFlag));
    const std::string text = Slurp(path);
    // The whole start tag is compared as one string, so a changed order, a different default or
    // even a missing blank before ">" makes the search fail. The default mat and material are
    // 12000 each way, that is 12 by 12 inches.
    EXPECT_NE(
        text.find("<vesk3_data mat_wu=\"12000\" mat_hu=\"12000\" material_wu=\"12000\" material_hu=\"12000\" "
                  "mat_orientation=\"vertical\" mat_units=\"in\" mat_zoom=\"1\" tool_type=\"arrow\" >"),
        std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("</vesklund>\n\n</xml>\n")) << text;
    EXPECT_EQ(text.find("project_notes"), std::string::npos);
    // Hands the file to xmllint, an outside check that does not share the project's own XML
    // reader. The command has to be on the path: std::system gives 0 when the shell could run it
    // and it accepted the file.
    EXPECT_EQ(std::system(("xmllint --noout " + path.string()).c_str()), 0) << text;

    // A tool without a word is written empty and leaves the reader's tool.
    document.tool_id = 21;
    ASSERT_TRUE(Save(path, document));
    EXPECT_NE(Slurp(path).find("tool_type=\"\""), std::string::npos);
    CQN_VeskDocument back;
    // Starting from 2 separates the two possible outcomes. The result 0 shows that opening resets
    // the tool and that the empty word then sets none; had the document's own tool been left
    // alone, it would still be 2.
    back.tool_id = 2;
    ASSERT_TRUE(Open(path, back));
    EXPECT_EQ(back.tool_id, 0) << "the reset's arrow";

    // A save that cannot be written reports it and keeps the old file.
    const fs::path blocked = Scratch("blocked-folder");
    // Making a folder with the target's name is a portable way to block the save: no file can be
    // put in its place. The folder has to be there afterwards, so a save that fails must not have
    // removed what stood at the path.
    fs::create_directories(blocked / "kept.vskf3");
    EXPECT_FALSE(Save(blocked / "kept.vskf3", document));
    EXPECT_TRUE(fs::is_directory(blocked / "kept.vskf3"));
}

// Runs the same two-page file through the read options, a plain merge and a page update, with
// documents that differ in what they already hold. What to watch is which pages give way, which
// ids and names the new pages get, and that the open document's notes and mat stay its own.
TEST(LegacyFiles, PagesJoinReplaceOrUpdateTheDocumentByTheReadOptions)
{
    // The file's name matters here: a merge adds its stem to the page names, so "Front" is
    // expected as "Front (Sample Cards)". The blank in the name checks that it is carried over
    // whole.
    const fs::path path = Scratch("Sample Cards.vskf3");
    // Makes a page that is not empty: page n holds one shape with the id 100 + n. That matters
    // because empty pages are treated differently in a merge.
    auto shapePage = [](int id, const char* name) {
        return "<page id=\"" + std::to_string(id) + "\" name=\"" + name + "\" ><objects><shape id=\"" +
               std::to_string(100 + id) +
               "\"><path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/>"
               "</path_list></shape></objects></page>";
    };
    WriteText(path,
              Frame("<project_notes title=\"Cards\" /><vesk3_data mat_wu=\"24000\"><pages current=\"0\">" +
                    shapePage(1, "Front") + shapePage(2, "Back") + "</pages></vesk3_data>"));

    // Added to a document whose one page is empty: that page is replaced.
    CQN_VeskDocument empty;
    empty.notes.title.Assign(u"Mine");
    empty.SetCurrentPage(empty.AppendPage(std::make_unique<CQN_VeskPage>(&empty)));
    ASSERT_TRUE(Open(path, empty, VskfReadFlagMerge));
    ASSERT_EQ(empty.PageCount(), 2u);
    EXPECT_EQ(empty.GetPage(0)->name.ToUtf8(), "Front (Sample Cards)");
    EXPECT_EQ(empty.GetPage(1)->name.ToUtf8(), "Back (Sample Cards)");
    // The file says current="0", yet the last page read is the current one after the merge, index
    // 1 of two here and index 2 of three in the document with a design below.
    EXPECT_EQ(empty.GetCurrentPageIndex(), 1);
    EXPECT_EQ(empty.notes.title.ToUtf8(), "Mine") << "the open document keeps its notes";
    // The file states mat_wu 24000. A merge must not resize the mat under the design that is
    // already open.
    EXPECT_EQ(empty.mat_wu, 12000) << "and its mat";
    EXPECT_NE(empty.GetPage(0)->GetId(), empty.GetPage(1)->GetId());
    // The suffix is kept on the document just for the time of the read. Left behind, it could end
    // up on the names of pages read later.
    EXPECT_TRUE(empty.page_name_suffix.IsEmpty());

    // Only the document's empty page gives way: the file's own empty pages join it.
    const fs::path gaps = Scratch("Gaps.vskf3");
    WriteText(gaps, Frame("<vesk3_data><pages><page id=\"1\" name=\"A\" />" + shapePage(2, "B") +
                          "<page id=\"3\" name=\"C\" /></pages></vesk3_data>"));
    CQN_VeskDocument spaced;
    spaced.SetCurrentPage(spaced.AppendPage(std::make_unique<CQN_VeskPage>(&spaced)));
    ASSERT_TRUE(Open(gaps, spaced, VskfReadFlagMerge));
    // Pages A and C are as empty as the document's first page was. Three pages afterwards mean
    // that the check for an empty page is made on the document's own page and not repeated on the
    // pages that arrive.
    ASSERT_EQ(spaced.PageCount(), 3u);
    EXPECT_EQ(spaced.GetPage(0)->name.ToUtf8(), "A (Gaps)");
    EXPECT_EQ(spaced.GetPage(1)->name.ToUtf8(), "B (Gaps)");
    EXPECT_EQ(spaced.GetPage(2)->name.ToUtf8(), "C (Gaps)");

    // Added to a document with a design: both pages are appended, with ids of their own.
    CQN_VeskDocument full;
    full.SetCurrentPage(full.AppendPage(std::make_unique<CQN_VeskPage>(&full)));
    full.GetPage(0)->GetRoot()->AddChild(Square(0, 0, 5));
    // The id is noted before the merge, because the file has a page with the id 1 that may be the
    // same. The page that was there first keeps its id and the newcomers have to give way.
    const std::int32_t firstId = full.GetPage(0)->GetId();
    ASSERT_TRUE(Open(path, full, VskfReadFlagMerge));
    ASSERT_EQ(full.PageCount(), 3u);
    // A set drops repeated values, so three pages leave three entries only if their ids all
    // differ.
    std::set<std::int32_t> ids;
    for (const auto& page : full.Pages())
        ids.insert(page->GetId());
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(full.GetPage(0)->GetId(), firstId);
    EXPECT_EQ(full.GetCurrentPageIndex(), 2);

    // Page update: the page of the same id is replaced; a page of no id there is dropped.
    CQN_VeskDocument updated;
    updated.SetCurrentPage(updated.AppendPage(std::make_unique<CQN_VeskPage>(&updated)));
    // The one page gets the id 2 to match "Back" in the file. The update then replaces this page
    // and drops "Front", whose id 1 has no partner here. The name comes out without the file's
    // suffix, unlike in a merge.
    updated.GetPage(0)->id = 2;
    ASSERT_TRUE(Open(path, updated, VskfReadFlagUpdatePages));
    ASSERT_EQ(updated.PageCount(), 1u);
    EXPECT_EQ(updated.GetPage(0)->name.ToUtf8(), "Back");
    EXPECT_EQ(updated.GetPage(0)->GetRoot()->GetChildCount(), 1u);

    // Repeated ids in one file still give pages of their own ids.
    const fs::path twins = Scratch("twins.vskf3");
    WriteText(twins,
              Frame("<vesk3_data><pages>" + shapePage(1, "A") + shapePage(1, "B") + "</pages></vesk3_data>"));
    CQN_VeskDocument twin;
    ASSERT_TRUE(Open(twins, twin));
    ASSERT_EQ(twin.PageCount(), 2u);
    EXPECT_NE(twin.GetPage(0)->GetId(), twin.GetPage(1)->GetId());
    // Both pages claim the id 1, so one of them had to be given another. The counter has to lie
    // above the larger of the two, or the next new page would repeat an id.
    EXPECT_GT(twin.next_page_id, std::max(twin.GetPage(0)->GetId(), twin.GetPage(1)->GetId()));
}

// Covers the older layout in which a folder's own objects element comes before its layers and
// holds a group that names its members by id. The members turn up later in the file, so the group
// can be filled only when the layers below it have been read.
TEST(LegacyFiles, EarlyFoldersGatherTheirMembersAndListsGoOnPastWhatTheySkip)
{
    const fs::path path = Scratch("folders.vskf2");
    // Each shape is a single line from (x, 0) to (x + 10, 10). The outline only has to make the
    // shape readable; the checks go by id.
    auto shape = [](int id, int x) {
        return "<shape id=\"" + std::to_string(id) + "\"><outlines><path i=\"1\" t=\"u\"><pt x=\"" +
               std::to_string(x) + "\" y=\"0\" t=\"l\" /><pt x=\"" + std::to_string(x + 10) +
               "\" y=\"10\" t=\"l\" /></path></outlines></shape>";
    };
    // The group 50 lists 11 and 12 from layer "a", 14 from the inner folder, and itself. Between
    // the shapes stand an empty group_path and an empty group_text, which yield no object but must
    // not end the reading of the list. Shapes 13 and 15 are in no group.
    WriteText(path, Frame("<vesk_data mat_zoom=\"0\"><pages><page id=\"1\" name=\"E\"><layers>"
                          "<layer_folder name=\"F\"><objects>"
                          "<group id=\"50\"><obj id=\"11\" /><obj id=\"12\" /><obj id=\"50\" />"
                          "<obj id=\"14\" /></group>"
                          "</objects><layers>"
                          "<layer name=\"a\"><objects>" +
                          shape(11, 0) + "<group_path />" + shape(12, 20) + "<group_text />" + shape(13, 40) +
                          "</objects></layer>"
                          "<layer_folder name=\"G\"><objects>" +
                          shape(14, 60) + shape(15, 80) +
                          "</objects><layers /></layer_folder>"
                          "</layers></layer_folder>"
                          "</layers></page></pages></vesk_data>"));
    CQN_VeskDocument document;
    // A zoom of 2 set beforehand shows that mat_zoom "0" was passed over; a zoom of 0 would leave
    // the page with no size on screen.
    document.zoom = 2;
    ASSERT_TRUE(Open(path, document));
    EXPECT_DOUBLE_EQ(document.zoom, 2) << "a zoom that is no positive number is ignored";
    ASSERT_EQ(document.PageCount(), 1u);
    const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1u);
    const CQN_VeskObject& folder = *root.GetChild(0);
    EXPECT_EQ(folder.GetKind(), ObjectKind::Layer);
    EXPECT_EQ(folder.name.ToUtf8(), "F");
    ASSERT_EQ(folder.GetChildCount(), 3u) << "the group, the shape no group lists and the inner folder";
    const CQN_VeskObject& group = *folder.GetChild(0);
    EXPECT_EQ(group.GetKind(), ObjectKind::Group);
    EXPECT_EQ(group.GetId(), 50);
    // The list holds four ids and the group gets three children. Taking in 50 would make the group
    // its own child and the tree a ring.
    ASSERT_EQ(group.GetChildCount(), 3u) << "its members, and never the group itself";
    EXPECT_EQ(group.GetChild(0)->GetId(), 11);
    EXPECT_EQ(group.GetChild(1)->GetId(), 12);
    EXPECT_EQ(group.GetChild(2)->GetId(), 14) << "the first child of a folder";
    EXPECT_EQ(folder.GetChild(1)->GetId(), 13) << "objects after a group path and an unreadable text";
    EXPECT_EQ(folder.GetChild(1)->name.ToUtf8(), "a");
    const CQN_VeskObject& inner = *folder.GetChild(2);
    EXPECT_EQ(inner.name.ToUtf8(), "G");
    // Shape 14 was the first child of G and moved to the group while G was being gone through.
    // Losing the place in the list at that moment would skip or drop 15, which follows it.
    ASSERT_EQ(inner.GetChildCount(), 1u) << "a folder whose first child joins a group keeps the others";
    EXPECT_EQ(inner.GetChild(0)->GetId(), 15);
}

// A hidden or locked folder hides or locks everything it holds, down to
// the layers of a folder inside it, whatever their own layers say; below a
// shown, open folder the layers keep their own flags.
TEST(LegacyFiles, AHiddenOrLockedFolderHidesOrLocksAllItHolds)
{
    // A layer with one shape whose id the caller picks, so the result can be looked up by id
    // wherever the tree puts it. The flags are passed as attribute text, so a case can state one
    // flag and leave out the other.
    auto layer = [](int id, const std::string& flags) {
        return "<layer name=\"l\" " + flags + "><objects><shape id=\"" + std::to_string(id) +
               "\"><outlines><path i=\"1\" t=\"u\"><pt x=\"0\" y=\"0\" t=\"l\" /><pt x=\"10\" y=\"10\" "
               "t=\"l\" /></path></outlines></shape></objects></layer>";
    };
    // The objects element is empty here, and layers may be a layer, a nested folder or several of
    // them in a row, since the text is put in as it comes.
    auto folder = [](const std::string& flags, const std::string& layers) {
        return "<layer_folder name=\"F\" " + flags + "><objects /><layers>" + layers +
               "</layers></layer_folder>";
    };
    const std::string shown = "visible=\"true\" locked=\"false\"";
    for (const char* major : {"2", "3"}) {
        const fs::path path = Scratch(std::string("folder-flags.vskf") + major);
        // Three folders stand side by side. The hidden one holds layer 11 and a shown folder with
        // layer 12; the locked one holds layer 13; the shown one holds the hidden layer 14 and the
        // locked layer 15. Layers 11, 12 and 13 say themselves that they are shown and open.
        WriteText(path,
                  Frame("<vesk2_data><pages><page id=\"1\"><layers>" +
                            folder("visible=\"false\"", layer(11, shown) + folder(shown, layer(12, shown))) +
                            folder("locked=\"true\"", layer(13, shown)) +
                            folder(shown, layer(14, "visible=\"false\"") + layer(15, "locked=\"true\"")) +
                            "</layers></page></pages></vesk2_data>",
                        major));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << major;
        const CQN_VeskPage& page = *document.GetPage(0);
        const CQN_VeskObject& root = *page.GetRoot();
        struct Expected
        {
            int id;
            bool visible, locked;
        };
        // The two flags travel separately: 13 is locked by its folder but still visible, and 14 is
        // hidden by its own layer but not locked. 12 is the deep case, hidden by a folder two
        // levels up although its own folder and layer are shown.
        for (const auto& [id, visible, locked] : std::initializer_list<Expected>{{11, false, false},
                                                                                 {12, false, false},
                                                                                 {13, true, true},
                                                                                 {14, false, false},
                                                                                 {15, true, true}}) {
            const CQN_VeskObject* shape = page.FindObjectById(id);
            ASSERT_NE(shape, nullptr) << major << ": " << id;
            EXPECT_EQ(shape->IsVisible(), visible) << major << ": " << id;
            EXPECT_EQ(shape->IsLocked(), locked) << major << ": " << id;
        }
        ASSERT_EQ(root.GetChildCount(), 3u) << major;
        // The inner folder is child 1 because the plain layer before it makes no container of its
        // own: shape 11 sits directly in the hidden folder as child 0.
        EXPECT_FALSE(root.GetChild(0)->GetChild(1)->IsVisible())
            << major << ": the folder in the hidden folder";
        EXPECT_TRUE(root.GetChild(1)->IsLocked()) << major;
        EXPECT_TRUE(root.GetChild(2)->IsVisible()) << major;
        EXPECT_FALSE(root.GetChild(2)->IsLocked()) << major;
    }
}

// Here the groups stand after the layers, at the level of the page, and a group may draw members
// out of different layers. Its members leave their old place in the root, and the group itself
// comes after what remains.
TEST(LegacyFiles, GroupsOfAPageGatherTheirMembersById)
{
    const fs::path path = Scratch("groups.vskf2");
    auto layer = [](const std::string& objects) {
        return "<layer name=\"x\"><objects>" + objects + "</objects></layer>";
    };
    const std::string outline =
        "<outlines><path><pt x=\"0\" y=\"0\" /><pt x=\"5\" y=\"5\" /></path></outlines>";
    // Shapes 21 and 22 share a layer and 23 is in the next one. The group names 23, then 21, then
    // 99, which no object has.
    WriteText(
        path,
        Frame("<vesk2_data><pages><page id=\"1\"><layers>" +
              layer("<shape id=\"21\">" + outline + "</shape><shape id=\"22\">" + outline + "</shape>") +
              layer("<shape id=\"23\">" + outline + "</shape>") +
              "</layers><groups><group id=\"30\"><obj id=\"23\" /><obj id=\"21\" /><obj id=\"99\" />"
              "</group></groups></page></pages></vesk2_data>"));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
    // Shape 22 and the group are left: 21 and 23 moved out of the root, and the unknown id 99 adds
    // nothing and does not make the file fail. The group's children follow the order of its list,
    // 23 before 21, not the order in the file.
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0)->GetId(), 22);
    const CQN_VeskObject& group = *root.GetChild(1);
    EXPECT_EQ(group.GetKind(), ObjectKind::Group);
    ASSERT_EQ(group.GetChildCount(), 2u);
    EXPECT_EQ(group.GetChild(0)->GetId(), 23);
    EXPECT_EQ(group.GetChild(1)->GetId(), 21);
}

// A page's root is made before its objects, whose ids come from the file and
// may be the one the root took; objects are found by page and id.
TEST(LegacyFiles, APageHoldsNoObjectWithItsRootsId)
{
    // The live counter is read before the open, so the eight ids written into the file are the
    // very ones that objects made during the open would be given next, the page's root among them.
    // A fixed number would miss the clash as soon as earlier tests had moved the counter.
    const std::int32_t next = ObjectIdCounter;
    std::string objects;
    for (std::int32_t id = next; id < next + 8; ++id)
        objects +=
            "<shape id=\"" + std::to_string(id) +
            "\"><path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/>"
            "</path_list></shape>";
    const fs::path path = Scratch("root-id.vskf3");
    WriteText(path,
              Frame("<vesk3_data mat_wu=\"24000\"><pages current=\"0\"><page id=\"1\" name=\"P\" ><objects>" +
                    objects + "</objects></page></pages></vesk3_data>"));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
    // All eight shapes have to be there, so the clash may not be settled by dropping the shape
    // whose id the root took.
    ASSERT_EQ(root.GetChildCount(), 8u);
    for (const auto& child : root.Children())
        EXPECT_NE(child->GetId(), root.GetId());
}

namespace {

// The format is passed by reference and not made here, because the offset keys are drawn from its
// state: two calls with one format give two different texts for the same object, which the
// round-trip test relies on.
std::string WriteOutlines(CQN_VeskVskfV2& format, CQN_VeskObject& object)
{
    return WriteXmlInMemory([&](CQN_XmlWriter& writer) { format.WriteOutlines(object, writer); });
}

// The root of the given text has to be the outlines or path_list element itself, with no object
// element around it. Failing to parse ends this helper only; the test goes on and then fails on
// the missing paths.
void ReadOutlinesInto(CQN_VeskVskfV2& format, CQN_VeskObject& object, const std::string& xml)
{
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(xml));
    EXPECT_TRUE(format.ReadPathList(object, reader.GetRoot()));
}

// Takes the way a file's object takes, in two steps: the element's name decides which class is
// made, and ReadObject then fills it in. The wrapper element gives the object a parent to be the
// first child of. It uses EXPECT because the function returns a value, which the ASSERT macros do
// not allow.
std::unique_ptr<CQN_VeskObject> ReadElement(CQN_VeskVskf& format, const std::string& xml)
{
    CQN_XmlReader reader;
    EXPECT_TRUE(reader.LoadFromMemory("<objects>" + xml + "</objects>"));
    CQN_XmlNode element = reader.GetRoot().FirstElementChild();
    auto object = format.MakeObjectOfElement(element.Name());
    EXPECT_TRUE(format.ReadObject(*object, element));
    return object;
}

} // namespace

// Writes one shape twice and reads both texts back. The coordinates in the text are shifted by
// offsets drawn for each writing, so the texts differ while both have to give the same nodes.
TEST(LegacyOutlines, WrittenOffsetsComeOffAgainAndNumbersStayPlain)
{
    CQN_VeskObjectShape shape;
    CQN_VeskPathList& list = shape.path_list;
    list.MoveTo(10.5, 20.25);
    list.LineTo(300, 20.25);
    list.GetCurrentPath()->CurveTo(310, 40, 320, 80, 300, 120);
    list.GetCurrentPath()->GetNode(4)->nodeType = PathNodeType::Smooth;
    list.EndPath(0);
    // These values are chosen for their formatting: default stream output would write them as
    // -1e-05 and 1.23457e+06. The searches for "e-" and "e+" below would find such an exponent.
    list.MoveTo(-0.00001, 1234567.5);
    list.LineTo(50, 60);
    list.EndPath(0);
    list.GetPath(1)->containment = PathContainment::Inner;

    CQN_VeskVskfV2 format;
    // A fixed seed makes the run repeatable, so the two drawings of keys are the same two each
    // time and the test cannot fail by chance.
    format.SeedKeys(7);
    const std::string first = WriteOutlines(format, shape);
    const std::string second = WriteOutlines(format, shape);
    EXPECT_NE(first, second) << "each writing draws its keys";
    EXPECT_EQ(first.find("e-"), std::string::npos) << "no exponent in any coordinate: " << first;
    EXPECT_EQ(first.find("e+"), std::string::npos) << first;
    // Elsewhere in these tests emx="0" marks an outline with zero keys. Its absence shows that a
    // key other than zero was drawn and that the comparison below really tests taking an offset
    // off.
    EXPECT_EQ(first.find("emx=\"0\""), std::string::npos);
    EXPECT_NE(first.find("t=\"co\""), std::string::npos);
    // Both texts are read after both were written, by the same format object. The first one can
    // come out right only if the keys it needs are in the text and are not taken from what the
    // format drew last.
    for (const std::string& text : {first, second}) {
        CQN_VeskObjectShape back;
        ReadOutlinesInto(format, back, text);
        ASSERT_EQ(back.path_list.GetCount(), 2u);
        for (std::size_t p = 0; p < 2; ++p) {
            const CQN_VeskPath& made = *list.GetPath(p);
            const CQN_VeskPath& read = *back.path_list.GetPath(p);
            EXPECT_EQ(read.containment, made.containment);
            ASSERT_EQ(read.GetNodeCount(), made.GetNodeCount()) << p;
            for (std::size_t n = 0; n < made.GetNodeCount(); ++n) {
                EXPECT_NEAR(read.GetNode(n)->x, made.GetNode(n)->x, 1e-4) << p << "/" << n;
                EXPECT_NEAR(read.GetNode(n)->y, made.GetNode(n)->y, 1e-4) << p << "/" << n;
                EXPECT_EQ(read.GetNode(n)->kind, made.GetNode(n)->kind) << p << "/" << n;
            }
            EXPECT_EQ(read.GetNode(read.GetNodeCount() - 1)->nodeType,
                      made.GetNode(made.GetNodeCount() - 1)->nodeType);
        }
    }
}

// Each row is a run of points for one path and the nodes it should leave, including runs that do
// not form complete segments. The points are wrapped in a path with a key but no key on the
// outlines element.
TEST(LegacyOutlines, HandWrittenPointsMakeTheirPaths)
{
    struct Case
    {
        std::string points;
        std::vector<std::pair<double, double>> nodes; ///< anchors and controls in order
        bool closed;
    };
    // In the second row a lone control point (5, 0) is followed by an ordinary point; both are
    // dropped and the path goes on to (20, 0). In the third, two controls and an end make a curve,
    // and the last point (0.2, 0.2) is close enough to the start to be set to (0, 0) and to close
    // the path. No points make no path.
    for (const auto& [points, nodes, closed] : std::initializer_list<Case>{
             {"<pt x=\"1\" y=\"2\" t=\"c\" /><pt x=\"3\" y=\"4\" t=\"l\" />", {{1, 2}, {3, 4}}, false},
             {"<pt x=\"0\" y=\"0\" /><pt x=\"5\" y=\"0\" t=\"co\" /><pt x=\"9\" y=\"9\" />"
              "<pt x=\"20\" y=\"0\" />",
              {{0, 0}, {20, 0}},
              false},
             {"<pt x=\"0\" y=\"0\" /><pt x=\"0\" y=\"5\" t=\"co\" /><pt x=\"5\" y=\"5\" t=\"co\" />"
              "<pt x=\"5\" y=\"0\" /><pt x=\"0.2\" y=\"0.2\" />",
              {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}},
              true},
             {"", {}, false},
         }) {
        CQN_VeskVskfV2 format;
        CQN_VeskObjectShape shape;
        // Keys on the path but none on the element: plain coordinates.
        ReadOutlinesInto(format, shape,
                         "<outlines emw=\"2\"><path i=\"1\" s=\"40\" t=\"e\">" + points +
                             "</path>"
                             "<other /></outlines>");
        // emw="2" is kept on the object as its horizontal scale, while the nodes below are
        // expected with the numbers of the file: the scale is remembered, not applied to the
        // coordinates here.
        EXPECT_DOUBLE_EQ(shape.stored_scale_x, 2);
        if (nodes.empty()) {
            EXPECT_EQ(shape.path_list.GetCount(), 0u) << "a path without points adds no path";
            continue;
        }
        ASSERT_EQ(shape.path_list.GetCount(), 1u) << points;
        const CQN_VeskPath& path = *shape.path_list.GetPath(0);
        // The letter t="e" on the path stands for the containment Only, as "u" and "i"-style
        // letters are kept per path and not per point.
        EXPECT_EQ(path.containment, PathContainment::Only);
        EXPECT_EQ(path.closed, closed) << points;
        ASSERT_EQ(path.GetNodeCount(), nodes.size()) << points;
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            EXPECT_DOUBLE_EQ(path.GetNode(n)->x, nodes[n].first) << points << " " << n;
            EXPECT_DOUBLE_EQ(path.GetNode(n)->y, nodes[n].second) << points << " " << n;
        }
    }
}

TEST(LegacyOutlines, Version3PointsCloseOnlyWhereTheEndsMeetAndAPairMayLackItsLastNumber)
{
    using Nodes = std::vector<std::pair<double, double>>;
    // The points of one path with the offsets that even zero keys give.
    const vskf::PathOffsets base = vskf::PathBaseOffsets(kVskfLegacyKeys, 0, 0, 1);
    // The shift of a point is the path's base plus a part that depends on the point's index. The
    // base is worked out once and serves both paths of a row, since the path elements below carry
    // the same i and s.
    auto offset = [&](std::uint32_t index) {
        const vskf::PathOffsets node = vskf::PathNodeOffsets(kVskfLegacyKeys, 0, 0, index);
        return std::pair<double, double>{double(base.x + node.x), double(base.y + node.y)};
    };
    // Adds the shift the reader will take off again, so the tables below can be written in plain
    // coordinates. fmt prints a double with as many digits as it needs to be read back unchanged,
    // which lets the comparison ask for 1e-9.
    auto written = [&](std::uint32_t index, double x, double y) {
        return fmt::format("{},{}", x + offset(index).first, y + offset(index).second);
    };
    // The index starts again at 0 for each path, and it has to match the place of the point in the
    // path or the wrong shift comes off. The text has no closing mark: the callers add " Z;" or "
    // ;", or leave it out on purpose.
    auto points = [&](const Nodes& nodes) {
        std::string text;
        for (std::uint32_t i = 0; i < nodes.size(); ++i)
            text += (i == 0 ? "Mp:" : " Lp:") + written(i, nodes[i].first, nodes[i].second);
        return text;
    };
    // The second point of a path broken off after its comma: x is there, shifted as usual, and the
    // number for y is missing.
    const std::string cutAfterComma = fmt::format(" Lp:{},", 60 + offset(1).first);
    // A missing y is read as 0, and the shift of point 1 is still taken off it, which leaves minus
    // that shift as the node's y.
    const double missingY = -offset(1).second;
    struct Case
    {
        std::vector<std::string> texts; ///< one `path` element each
        std::vector<std::pair<Nodes, bool>> paths;
    };
    // The first row ends in "Z" with its ends 50 units apart and stays open, so the letter alone
    // closes nothing. The second ends at (0.3, 0.2), near its start at (0, 0): the last node is
    // moved onto the start and the path is closed. The last two rows check that a broken path does
    // not harm the one after it.
    for (const auto& [texts, paths] : std::initializer_list<Case>{
             {{points({{10, 20}, {60, 20}}) + " Z;"}, {{{{10, 20}, {60, 20}}, false}}},
             {{points({{0, 0}, {10, 0}, {10, 10}, {0.3, 0.2}}) + " Z;"},
              {{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true}}},
             // Cut off after the comma: y is 0 and the path waits for the next "M".
             {{points({{10, 20}}) + cutAfterComma, points({{0, 0}, {5, 5}}) + " ;"},
              {{{{10, 20}, {60, missingY}}, false}, {{{0, 0}, {5, 5}}, false}}},
             // Cut off after a digit: malformed, and the line is lost.
             {{points({{10, 20}, {60, 20}}), points({{0, 0}, {5, 5}}) + " ;"},
              {{{{10, 20}}, false}, {{{0, 0}, {5, 5}}, false}}},
         }) {
        // The keys emx and s are 0, the same zeros the shifts above were worked out with. Other
        // numbers here would need the helper lambdas changed to match.
        std::string xml = "<shape><path_list emx=\"0\">";
        for (const std::string& text : texts)
            xml += "<path i=\"1\" t=\"u\" s=\"0\" pts=\"" + text + "\"/>";
        CQN_VeskVskfV3 format;
        const auto object = ReadElement(format, xml + "</path_list></shape>");
        const CQN_VeskPathList& list = object->path_list;
        ASSERT_EQ(list.GetCount(), paths.size()) << texts[0];
        for (std::size_t p = 0; p < paths.size(); ++p) {
            const CQN_VeskPath& path = *list.GetPath(p);
            EXPECT_EQ(path.closed, paths[p].second) << texts[0] << " " << p;
            ASSERT_EQ(path.GetNodeCount(), paths[p].first.size()) << texts[0] << " " << p;
            for (std::size_t n = 0; n < path.GetNodeCount(); ++n) {
                EXPECT_NEAR(path.GetNode(n)->x, paths[p].first[n].first, 1e-9) << texts[0] << " " << n;
                EXPECT_NEAR(path.GetNode(n)->y, paths[p].first[n].second, 1e-9) << texts[0] << " " << n;
            }
        }
    }
}

// The version-3 reader meets a vesk2_data element whose outlines were written by the version-2
// format with keys of its own. The shape must land in the right place, so both formats have to
// agree on how the offsets are derived.
TEST(LegacyOutlines, Version3ReadsTheOlderLayoutOfItsVesk2Data)
{
    // Written by our older-layout writer, so the keys are ours and come off.
    CQN_VeskVskfV2 writer;
    auto square = Square(0, 0, 96);
    const std::string outlines = WriteOutlines(writer, *square);
    const fs::path path = Scratch("older.vskf3");
    WriteText(
        path,
        Frame("<vesk2_data><pages><page id=\"1\" color=\"255\"><layers><layer name=\"Q\" locked=\"true\">"
              "<objects><shape><transform g=\"10\" h=\"20\" />" +
              outlines +
              "</shape></objects></layer></layers><selection><select id=\"1\" /></selection>"
              "</page></pages></vesk2_data>"));
    // Beyond the outline, this open checks what the layer layout hands on: the name "Q" and the
    // lock go from the layer to its shape, and the page colour 255 is read as red.
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    const CQN_VeskPage& page = *document.GetPage(0);
    EXPECT_DOUBLE_EQ(page.color.red, 1);
    EXPECT_EQ(page.GetSelection().Count(), 0u) << "this layout selects nothing";
    ASSERT_EQ(page.GetRoot()->GetChildCount(), 1u);
    const CQN_VeskObject& shape = *page.GetRoot()->GetChild(0);
    EXPECT_EQ(shape.name.ToUtf8(), "Q");
    EXPECT_TRUE(shape.IsLocked());
    // The transform states g and h alone, so the entries left out count as those of the identity:
    // the square keeps its 96 units and moves to (10, 20), ending at (106, 116).
    ExpectBounds(shape, 10, 20, 106, 116);
}

// Rows with embedded pixel data or a named working file are read as an image element, and each has
// to end in a picture that can be decoded, even when the data is short, the size absurd or the
// file not one of the run's own.
TEST(LegacyImages, OlderPixelRowsAndStrayFileNamesGiveAPictureOrThePlaceholder)
{
    struct Case
    {
        std::string attributes;
        int width, height, bits;
    };
    const std::string twelve = "AQIDBAUGBwgJCgsM"; // 12 bytes
    const std::string eleven = "AQIDBAUGBwgJCgs="; // 11 bytes
    const fs::path stray = Scratch("stray.png");
    WriteText(stray, "not a picture of this run");
    // Two by two pixels of 24 bits need 12 bytes. With 12 the rows are used; with 11 the size is
    // kept but the picture is zeroed, in 32 bits. A size of 2000000000 each way, whose product
    // does not fit 32 bits, falls back to one pixel, and so does an element that offers nothing
    // but the stray file.
    for (const auto& [attributes, width, height, bits] : std::initializer_list<Case>{
             {"img_src=\"\" img_w=\"2\" img_h=\"2\" img_d=\"24\" img_data=\"" + twelve + "\"", 2, 2, 24},
             {"img_src=\"\" img_w=\"2\" img_h=\"2\" img_d=\"24\" img_data=\"" + eleven + "\"", 2, 2, 32},
             {"img_src=\"\" img_w=\"2000000000\" img_h=\"2000000000\" img_d=\"32\" img_data=\"" + twelve +
                  "\"",
              1, 1, 32},
             {"img_src2=\"\" img_w=\"5\" img_h=\"5\" img_src_tmp=\"" + stray.string() + "\"", 1, 1, 32},
         }) {
        CQN_VeskVskfV2 format;
        auto object = ReadElement(format, "<image " + attributes + " />");
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
        ASSERT_NE(image, nullptr);
        // The last row names the stray file as its stored copy. Adopting it would make a file of
        // the user's part of the run's working files, so the path has to be a different one.
        EXPECT_NE(image->stored_file.GetPathUtf8(), stray.string())
            << "a file outside the run's assets is never adopted";
        CQN_Image pixels;
        ASSERT_TRUE(image->DecodeStoredImage(pixels)) << attributes;
        EXPECT_EQ(pixels.Width(), width) << attributes;
        EXPECT_EQ(pixels.Height(), height) << attributes;
        const std::uint8_t* bytes = pixels.Pixels();
        const std::size_t size = std::size_t(pixels.Width()) * pixels.Height() * 4;
        // Looks at each fourth byte, the alpha of a 32-bit pixel. The rows that were read make an
        // opaque picture and the zeroed ones a transparent one, so the column of bits tells which
        // is expected: 24 only where the data was used.
        bool clear = true; // a zeroed picture is wholly transparent
        for (std::size_t i = 3; i < size; i += 4)
            clear = clear && bytes[i] == 0;
        EXPECT_EQ(clear, bits != 24) << "the rows read, or a zeroed picture: " << attributes;
    }
    // The image objects have been destroyed by now. The file they were pointed at is still there,
    // so their clean-up did not delete it.
    EXPECT_TRUE(fs::exists(stray));

    // Without embedded bytes the picture comes from its source file.
    const fs::path source = Scratch("source.png");
    CQN_Image made;
    // Four by three differs from the one-pixel placeholder, so the size alone shows below that the
    // source file was really decoded.
    ASSERT_TRUE(made.Create(4, 3, 24));
    const std::vector<std::uint8_t> png = PngEncodeToMemory(made);
    WriteText(source, std::string(png.begin(), png.end()));
    CQN_VeskVskfV3 format;
    auto object = ReadElement(format, "<image img_src2=\"" + source.string() + "\" img_w=\"4\" img_h=\"3\" />");
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
    ASSERT_NE(image, nullptr);
    CQN_Image pixels;
    ASSERT_TRUE(image->DecodeStoredImage(pixels));
    EXPECT_EQ(pixels.Width(), 4);
    EXPECT_EQ(pixels.Height(), 3);
    EXPECT_EQ(image->source_file.GetPathUtf8(), source.string()) << "a picture loaded from its file keeps it";
}

// The older form without pixel rows still gives the frame its stated size:
// 4 x 2 pixels under a scale of 24 make 96 x 48 units, moved to where the
// outline's left-top lies under the transform, (48 + 2 x 24, 96 + 1 x 24).
TEST(LegacyImages, AnOlderFormWithoutRowsKeepsItsFrame)
{
    // The outline reaches from (2, 1) to (10, 5), which the scale of 24 would make 192 by 96
    // units. The frame expected is 96 by 48, so the outline gives just the corner and the pixel
    // count gives the size.
    const std::string element =
        "<image img_src=\"\" img_w=\"4\" img_h=\"2\" img_d=\"24\">"
        "<transform a=\"24\" b=\"0\" c=\"0\" d=\"0\" e=\"24\" f=\"0\" g=\"48\" h=\"96\" i=\"1\" />"
        "<outlines emw=\"1\" emh=\"1\"><path i=\"1\" t=\"u\"><pt i=\"1\" x=\"2\" y=\"1\" t=\"l\" a=\"p\" />"
        "<pt i=\"2\" x=\"10\" y=\"1\" t=\"l\" a=\"p\" /><pt i=\"3\" x=\"10\" y=\"5\" t=\"l\" a=\"p\" />"
        "<pt i=\"4\" x=\"2\" y=\"5\" t=\"l\" a=\"p\" /><pt i=\"5\" x=\"2\" y=\"1\" t=\"l\" a=\"p\" />"
        "</path></outlines></image>";
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v2, &v3}) {
        auto object = ReadElement(*format, element);
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
        ASSERT_NE(image, nullptr);
        const int version = format->GetVersion();
        EXPECT_EQ(image->pixel_width, 4) << "version " << version;
        EXPECT_EQ(image->pixel_height, 2) << "version " << version;
        // The corner is at (96, 120) and the size 96 by 48 is added to it: 192 and 168. Both
        // formats have to agree, since they read the same older element.
        ExpectBounds(*image, 96, 120, 192, 168);
    }
}

// JPEG bytes that a file labels "png" or "JPG" are still the picture: the
// other decoder takes them, and the next save carries them as a JPEG. The
// picture is ImageMagick's 40 x 20 red | blue, read back by it as (254, 0, 0)
// at (5, 10) and (0, 0, 254) at (34, 10).
TEST(LegacyImages, JpegBytesUnderAnotherTypeStayThePicture)
{
    // The picture is a file of the source tree. The environment variable tells where that tree is;
    // without it the current folder is taken, so the test then has to be started from the top of
    // the tree.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const std::string jpeg =
        Slurp(std::string(source ? source : ".") + "/tests/project/data/red-blue-40x20.jpg");
    // An unreadable file comes back as an empty string, so this stops the test here with a clear
    // reason instead of at a decoding failure further on.
    ASSERT_FALSE(jpeg.empty());
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                             static_cast<std::uint32_t>(jpeg.size())));
    const std::string text(base64.begin(), base64.end());
    // The name of the case goes into each message, as the lambda serves images and patterns of
    // both formats. An ASSERT inside leaves just the lambda, and the test carries on with its next
    // check.
    const auto expectRedBlue = [](const CQN_Image& picture, const std::string& what) {
        ASSERT_EQ(picture.Width(), 40) << what;
        ASSERT_EQ(picture.Height(), 20) << what;
        const int channels = picture.BitsPerPixel() / 8;
        ASSERT_GE(channels, 3) << what;
        // Row 10, column 5 of a picture 40 pixels wide is pixel 10 * 40 + 5 = 405, times the bytes
        // of a pixel; the rows are taken to follow each other without padding. Red is the first
        // byte. A tolerance of 2 leaves room for decoders that round differently.
        const std::uint8_t* left = picture.Pixels() + (10 * 40 + 5) * channels;
        const std::uint8_t* right = picture.Pixels() + (10 * 40 + 34) * channels;
        EXPECT_NEAR(left[0], 254, 2) << what;
        EXPECT_NEAR(left[1], 0, 2) << what;
        EXPECT_NEAR(left[2], 0, 2) << what;
        EXPECT_NEAR(right[0], 0, 2) << what;
        EXPECT_NEAR(right[2], 254, 2) << what;
    };
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v2, &v3}) {
        // "png" names the wrong decoder and "JPG" the right one in capitals, so the test covers
        // both a label that misleads and one that merely is not in the form the writer uses.
        for (const std::string type : {"png", "JPG"}) {
            const std::string what = "version " + std::to_string(format->GetVersion()) + ", " + type;
            auto object =
                ReadElement(*format, "<image img_src2=\"\" img_w=\"40\" img_h=\"20\" img_data_type=\"" +
                                         type + "\" img_data=\"" + text + "\" />");
            auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
            ASSERT_NE(image, nullptr);
            CQN_Image picture;
            ASSERT_TRUE(image->DecodeStoredImage(picture)) << what;
            expectRedBlue(picture, "image, " + what);
            // The saved text has to hold the very base64 string that went in. Decoding the picture
            // and compressing it again would still look right but lose quality with each save, and
            // the text would no longer match.
            const std::string saved = WriteObjectXml(*format, *image);
            EXPECT_NE(saved.find("img_data_type=\"jpg\""), std::string::npos) << what;
            EXPECT_NE(saved.find("img_data=\"" + text + "\""), std::string::npos)
                << "the file's own bytes, " << what;

            CQN_XmlReader reader;
            ASSERT_TRUE(reader.LoadFromMemory("<pattern_fill img_src2=\"\" img_data_type=\"" + type +
                                              "\" img_data=\"" + text + "\" />"));
            PatternFill pattern;
            ASSERT_TRUE(format->ReadPatternFill(pattern, reader.GetRoot()));
            CQN_Image tile;
            ASSERT_TRUE(pattern.DecodeImage(tile)) << what;
            expectRedBlue(tile, "pattern, " + what);
            CQN_VeskObjectShape shape;
            ASSERT_TRUE(shape.SetPatternFill(&pattern));
            // The local pattern gives up its file reference before anything is written, so what
            // WritePatternFill puts out has to come from the shape.
            pattern.ReleaseFileRef();
            const std::string written =
                WriteXmlInMemory([&](CQN_XmlWriter& writer) { format->WritePatternFill(shape, writer); });
            EXPECT_NE(written.find("img_data_type=\"jpg\""), std::string::npos) << what;
            EXPECT_NE(written.find("img_data=\"" + text + "\""), std::string::npos) << what;
        }
    }
}

// Both package ids are read; only version 2 writes the fourth.
TEST(LegacyPatterns, ThePackageIdsAreReadAndVersion2WritesTheFourth)
{
    // The element is parsed once and read by both formats. It names a package and its ids but
    // holds no picture data, so the ids have to be read without a picture to go with them.
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory("<pattern_fill img_src2=\"\" src_type=\"veskpat\" img_data_id=\"5\" "
                                      "img_data_id2=\"6\" img_data_id3=\"41\" img_data_id4=\"42\" />"));
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v2, &v3}) {
        PatternFill pattern;
        ASSERT_TRUE(format->ReadPatternFill(pattern, reader.GetRoot()));
        EXPECT_EQ(pattern.data_id3, 41u) << format->GetVersion();
        EXPECT_EQ(pattern.data_id4, 42u) << format->GetVersion();
        CQN_VeskObjectShape shape;
        ASSERT_TRUE(shape.SetPatternFill(&pattern));
        pattern.ReleaseFileRef();
        CQN_XmlWriterMemory writer;
        CQN_XmlWriterOptions options;
        options.header = false;
        ASSERT_TRUE(writer.OpenMemory(options));
        format->WritePatternFill(shape, writer);
        // The writer is closed before its text is taken, so that the element is finished. The
        // header was turned off above to leave nothing but the element in the text.
        writer.Close();
        const std::string text(writer.Text());
        EXPECT_NE(text.find("img_data_id2=\"6\" img_data_id3=\"41\""), std::string::npos) << text;
        // Compares two truths instead of branching: the id is found exactly when the version is 2.
        // The search string runs on into img_th_w, which pins the place of the attribute as well
        // as its presence.
        EXPECT_EQ(text.find("img_data_id4=\"42\" img_th_w=") != std::string::npos, format->GetVersion() == 2)
            << text;
    }
}

// The older element form names the stored file and thumbnail of this run as
// the current form does: without pixel rows of its own it keeps that picture.
TEST(LegacyPatterns, TheOlderFormKeepsTheStoredFileOfThisRun)
{
    // Three by two pixels is the size the second half looks for, to prove that the picture came
    // from the file stored in the first half.
    CQN_Image made;
    ASSERT_TRUE(made.Create(3, 2, 24));
    const std::vector<std::uint8_t> png = PngEncodeToMemory(made);
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, png.data(), static_cast<std::uint32_t>(png.size())));
    CQN_VeskVskfV2 format;
    CQN_XmlReader first;
    ASSERT_TRUE(first.LoadFromMemory("<pattern_fill img_src2=\"\" img_data_id=\"91\" img_data_id2=\"92\" "
                                     "img_data_type=\"png\" img_data=\"" +
                                     std::string(base64.begin(), base64.end()) + "\" />"));
    // This fill owns the files the older element is going to name, and it stays in scope to the
    // end of the test, past the loop that uses its paths.
    PatternFill kept;
    ASSERT_TRUE(format.ReadPatternFill(kept, first.GetRoot()));
    ASSERT_TRUE(kept.stored_file.IsRegularFile());
    ASSERT_FALSE(kept.thumbnail_file.IsEmpty());

    // The second case does have row data, but four base64 characters give 3 bytes, where 3 by 2
    // pixels of 24 bits need 18. Rows that are too short must count as none, so that the stored
    // file is kept instead of a zeroed picture.
    for (const std::string rows : {"", " img_d=\"24\" img_data=\"AQID\""}) {
        CQN_XmlReader older;
        ASSERT_TRUE(older.LoadFromMemory("<pattern_fill img_src=\"\" img_w=\"3\" img_h=\"2\" thumb_src=\"" +
                                         kept.thumbnail_file.GetPathUtf8() + "\" img_src_tmp=\"" +
                                         kept.stored_file.GetPathUtf8() + "\"" + rows + " width=\"2\" />"));
        PatternFill pattern;
        ASSERT_TRUE(format.ReadPatternFill(pattern, older.GetRoot())) << rows;
        EXPECT_EQ(pattern.stored_file.GetPathUtf8(), kept.stored_file.GetPathUtf8()) << rows;
        EXPECT_EQ(pattern.thumbnail_file.GetPathUtf8(), kept.thumbnail_file.GetPathUtf8()) << rows;
        CQN_Image picture;
        ASSERT_TRUE(pattern.DecodeImage(picture)) << rows;
        EXPECT_EQ(picture.Width(), 3) << rows;
        EXPECT_EQ(picture.Height(), 2) << rows;
        EXPECT_DOUBLE_EQ(pattern.width, 2) << "the tiling is read too";
    }
}

// A version-2 file opened and saved again keeps the fourth package id of its
// pattern fills, which ties the pattern to its package.
TEST(LegacyPatterns, Version2KeepsTheFourthPackageIdThroughOpenAndSave)
{
    // Two different names, so that the text searched at the end is what the writer produced and
    // not the hand-written input, which holds the same attributes.
    const fs::path path = Scratch("package.vskf2"), saved = Scratch("package-saved.vskf2");
    WriteText(path, Frame("<vesk2_data>\n<pages current=\"0\">\n<page id=\"1\">\n<layers current=\"0\">\n"
                          "<layer name=\"L\">\n<objects>\n<shape id=\"7\" fill_type=\"pattern\">\n" +
                          kSquareOutlines +
                          "<pattern_fill img_src2=\"\" src_type=\"veskpat\" img_data_id=\"5\" "
                          "img_data_id2=\"6\" img_data_id3=\"41\" img_data_id4=\"42\" />\n"
                          "</shape>\n</objects>\n</layer>\n</layers>\n</page>\n</pages>\n</vesk2_data>\n"));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    ASSERT_EQ(document.GetPage(0)->GetRoot()->GetChildCount(), 1u);
    // The fill is held in the shape's optional side data, as a pointer that is empty when the
    // shape has no pattern. It is checked before use for that reason, and it stays valid as long
    // as the document does.
    const auto& pattern = document.GetPage(0)->GetRoot()->GetChild(0)->side.Get().pattern_fill;
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->data_id4, 42u);
    ASSERT_TRUE(Save(saved, document));
    const std::string text = Slurp(saved);
    EXPECT_NE(text.find("img_data_id3=\"41\" img_data_id4=\"42\""), std::string::npos) << text;
}

// A version-3 gradient carries the start and end radius points as rx1, ry1,
// rx2, ry2 alone, with no applied or drawn copies of them.
TEST(LegacyPatterns, Version3GradientWritesTheAttributesOfItsFormatInOrder)
{
    // Reads a gradient with a handful of attributes and looks at the whole list the writer gives
    // back. The matrices and the applied and drawn points were not in the input, so the writer has
    // to supply them from the object.
    CQN_VeskVskfV3 v3;
    const auto object = ReadElement(v3, "<shape><gradient_fill type=\"r\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" "
                                        "rx1=\"5\" ry1=\"6\" rx2=\"7\" ry2=\"8\"><stop o=\"0\" c=\"255\" />"
                                        "</gradient_fill></shape>");
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    options.header = false;
    ASSERT_TRUE(writer.OpenMemory(options));
    v3.WriteGradientFill(*object, writer);
    writer.Close();
    const std::string text(writer.Text());
    // Cuts the text at the first ">", which leaves the start tag of the gradient and keeps the
    // attributes of the stop inside it out of the list.
    const std::string tag = text.substr(0, text.find('>'));
    std::vector<std::string> names;
    // Each blank may begin an attribute, whose name is what stands before the next "=". The test
    // on the quote sorts out blanks within a value: for such a blank the closing quote comes
    // before the next "=". A blank with no "=" after it, as at the end of the tag, is passed over
    // too.
    for (std::size_t at = tag.find(' '); at != std::string::npos; at = tag.find(' ', at + 1)) {
        const std::size_t equals = tag.find('=', at);
        if (equals != std::string::npos && tag.find('"', at) > equals)
            names.push_back(tag.substr(at + 1, equals - at - 1));
    }
    const std::vector<std::string> expected = {
        "type", "x1", "y1", "x1a", "y1a", "x1d", "y1d", "x2", "y2", "x2a", "y2a", "x2d", "y2d",
        "rx1",  "ry1", "rx2", "ry2", "a",  "b",  "c",   "d",  "e",  "f",  "g",  "h",  "i",
        "ga",   "gb",  "gc",  "gd",  "ge", "gf", "gg",  "gh", "gi"};
    // Comparing the lists whole pins the order and also rules out extra names, such as applied or
    // drawn copies of the rx and ry points.
    EXPECT_EQ(names, expected) << text;
    EXPECT_NE(text.find("rx1=\"5\" ry1=\"6\" rx2=\"7\" ry2=\"8\" a="), std::string::npos) << text;
}

// Version 3 keeps a radial gradient's radius points as fitted only: the
// circles drawn are those points under the gradient's transform, here a move
// by (384, 96) of a centre at (96, 96) with radius points (96, 96) and
// (192, 96), so radii 0 and 96 around (480, 192).
TEST(LegacyPatterns, AVersion3RadialGradientKeepsItsCirclesThroughOpenAndSave)
{
    const fs::path path = Scratch("radial.vskf3");
    WriteText(path,
              Frame("<vesk3_data><pages><page id=\"1\"><objects><shape id=\"1\" fill_type=\"gradient\">"
                    "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"384\" h=\"96\" i=\"1\" />"
                    "<path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" "
                    "pts=\"Mp:0,0 Lp:192,0 Lp:192,192 Lp:0,192 Z;\"/></path_list>"
                    "<gradient_fill type=\"r\" x1=\"96\" y1=\"96\" x1a=\"480\" y1a=\"192\" x1d=\"480\" "
                    "y1d=\"192\" x2=\"96\" y2=\"96\" x2a=\"480\" y2a=\"192\" x2d=\"480\" y2d=\"192\" "
                    "rx1=\"96\" ry1=\"96\" rx2=\"192\" ry2=\"96\" a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" "
                    "f=\"0\" g=\"384\" h=\"96\" i=\"1\"><stop o=\"0\" c=\"0\" /><stop o=\"1\" "
                    "c=\"16777215\" /></gradient_fill></shape></objects></page></pages></vesk3_data>",
                    "3"));
    const fs::path saved = Scratch("radial-saved.vskf3");
    // The order is essential: the first pass reads the hand-written file and writes the second
    // one, which the next pass then reads under the same checks. A loss in the writer shows up in
    // the second pass, and the file name in the message tells the two apart.
    for (const fs::path& file : {path, saved}) {
        CQN_VeskDocument document;
        const CQN_VeskObject* shape = nullptr;
        OpenTheOneObject(file, document, shape);
        // A failed check inside the helper does not end this test, so the pointer is checked here
        // before it is used.
        ASSERT_NE(shape, nullptr);
        const CQN_VeskGradient* gradient = shape->side.Get().gradient_fill.get();
        ASSERT_NE(gradient, nullptr) << file;
        EXPECT_NEAR(gradient->GetStartRadius(), 0, 1e-9) << file;
        EXPECT_NEAR(gradient->GetEndRadius(), 96, 1e-9) << file;
        // The fitted point (192, 96) moved by (384, 96) gives (576, 192), which lies 96 to the
        // right of the centre at (480, 192). That distance is the end radius checked just above.
        EXPECT_NEAR(gradient->Displayed().endRadius.x, 576, 1e-9) << file;
        EXPECT_NEAR(gradient->Displayed().endRadius.y, 192, 1e-9) << file;
        if (file == path) {
            ASSERT_TRUE(Save(saved, document));
        }
    }
    // The file has to hold the points without the move. Saving the moved ones would apply the
    // transform a second time on the next open.
    EXPECT_NE(Slurp(saved).find("rx1=\"96\" ry1=\"96\" rx2=\"192\" ry2=\"96\""), std::string::npos)
        << "the points are saved as fitted";
}

// A version-3 gradient keeps its anchors before the object's transform and
// its drawn points after it: a move by (192, 192) of a line from (0, 48) to
// (96, 48) is drawn from (192, 240) to (288, 240). Files that wrote the
// anchors with the transform in them (equal to the drawn points) show the
// same place, before and after a save.
TEST(LegacyPatterns, AVersion3GradientIsDrawnAtItsDrawnPointsThroughOpenAndSave)
{
    struct Case
    {
        const char* what;
        const char* anchors; // x1a y1a x2a y2a
        const char* drawn;   // x1d y1d x2d y2d
    };
    // Both rows share the drawn points and differ in the anchors: (0, 48) to (96, 48) in the
    // first, and the same line already moved by 192 both ways in the second. The expected picture
    // is one and the same.
    for (const auto& [what, anchors, drawn] : std::initializer_list<Case>{
             {"anchors before the transform", "x1a=\"0\" y1a=\"48\" x2a=\"96\" y2a=\"48\"",
              "x1d=\"192\" y1d=\"240\" x2d=\"288\" y2d=\"240\""},
             {"anchors with the transform in them", "x1a=\"192\" y1a=\"240\" x2a=\"288\" y2a=\"240\"",
              "x1d=\"192\" y1d=\"240\" x2d=\"288\" y2d=\"240\""},
         }) {
        const fs::path path = Scratch("moved-gradient.vskf3");
        // The two pairs of braces take the anchors and the drawn points. The string is an fmt
        // format, so a literal brace added to it would have to be doubled.
        WriteText(path,
                  Frame(fmt::format("<vesk3_data><pages><page id=\"1\"><objects><shape id=\"1\" "
                                    "fill_type=\"gradient\"><transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" "
                                    "e=\"1\" f=\"0\" g=\"192\" h=\"192\" i=\"1\" /><path_list emx=\"0\">"
                                    "<path i=\"1\" t=\"u\" s=\"0\" pts=\"Mp:0,0 Lp:96,0 Lp:96,96 Lp:0,96 "
                                    "Z;\"/></path_list><gradient_fill type=\"l\" x1=\"0\" y1=\"48\" {} "
                                    "x2=\"96\" y2=\"48\" {}><stop o=\"0\" c=\"255\" /><stop o=\"1\" "
                                    "c=\"16711680\" /></gradient_fill></shape></objects></page></pages>"
                                    "</vesk3_data>",
                                    anchors, drawn),
                        "3"));
        const fs::path saved = Scratch("moved-gradient-saved.vskf3");
        for (const fs::path& file : {path, saved}) {
            CQN_VeskDocument document;
            const CQN_VeskObject* shape = nullptr;
            OpenTheOneObject(file, document, shape);
            ASSERT_NE(shape, nullptr) << what;
            const CQN_VeskGradient* gradient = shape->side.Get().gradient_fill.get();
            ASSERT_NE(gradient, nullptr) << what;
            // Start and end are checked in both passes: the points must not move by a further 192
            // when the anchors have the transform in them, nor when the saved file is read again.
            EXPECT_NEAR(gradient->Displayed().start.x, 192, 1e-9) << what << " " << file;
            EXPECT_NEAR(gradient->Displayed().start.y, 240, 1e-9) << what << " " << file;
            EXPECT_NEAR(gradient->Displayed().end.x, 288, 1e-9) << what << " " << file;
            EXPECT_NEAR(gradient->Displayed().end.y, 240, 1e-9) << what << " " << file;
            if (file == path) {
                ASSERT_TRUE(Save(saved, document));
            }
        }
        const std::string text = Slurp(saved);
        // Whichever form came in, the saved file holds the anchors before the transform: 192 - 192
        // = 0 and 240 - 192 = 48. So a file of the second kind comes out in the form of the first.
        EXPECT_NE(text.find("x1a=\"0\" y1a=\"48\" x1d=\"192\" y1d=\"240\""), std::string::npos)
            << what << text;
        EXPECT_NE(text.find("x2a=\"96\" y2a=\"48\" x2d=\"288\" y2d=\"240\""), std::string::npos)
            << what << text;
    }
}

// One page gathers cases that depend on objects standing together: three patterned shapes that
// claim the same picture ids, a glyph with an em of 0, and a group with an outline of its own and
// members of several kinds.
TEST(LegacyFiles, ObjectsOfEveryLayoutKeepTheirMembersPicturesAndScale)
{
    // Two pictures a file names by the same ids keep their own bytes.
    auto pngText = [](int width) {
        // The width is the mark by which a picture is recognised later. Equal widths give equal
        // bytes, since the pictures are otherwise made alike, and that is what the check for a
        // shared file needs.
        CQN_Image picture;
        EXPECT_TRUE(picture.Create(width, 1, 24));
        const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
        std::vector<std::uint8_t> text;
        EXPECT_TRUE(Base64Encode(text, png.data(), std::uint32_t(png.size())));
        return std::string(text.begin(), text.end());
    };
    // The ids 5 and 6 are the same for each shape made here while the data differs. A reader that
    // looked pictures up by id alone would show the first picture on all three shapes.
    auto patterned = [](const std::string& data) {
        return "<shape fill_type=\"pattern\"><path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" "
               "pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/></path_list><pattern_fill img_data_id=\"5\" "
               "img_data_id2=\"6\" img_data_type=\"png\" img_data=\"" +
               data + "\" /></shape>";
    };
    const fs::path path = Scratch("members.vskf3");
    WriteText(path,
              Frame("<vesk3_data><pages><page id=\"1\"><objects>" + patterned(pngText(1)) +
                    patterned(pngText(3)) + patterned(pngText(1)) +
                    "<glyph em=\"0\" glyph_id=\"65\"><path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" "
                    "pts=\"Mp:0,0 Lp:100,0 ;\"/></path_list></glyph>"
                    "<object_group id=\"9\"><path_list emx=\"0\"><path i=\"1\" t=\"u\" s=\"0\" "
                    "pts=\"Mp:0,0 Lp:5,5 ;\"/></path_list>"
                    "<shape id=\"10\"/><group_text><glyph glyph_id=\"66\" /></group_text></object_group>"
                    "</objects></page></pages></vesk3_data>"));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 5u);
    int widths[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(root.GetChild(i)->side.Get().pattern_fill) << i;
        CQN_Image picture;
        ASSERT_TRUE(root.GetChild(i)->side.Get().pattern_fill->DecodeImage(picture)) << i;
        widths[i] = picture.Width();
    }
    EXPECT_EQ(widths[0], 1);
    EXPECT_EQ(widths[1], 3);
    EXPECT_EQ(widths[2], 1);
    // The first and third shape have the same one-pixel picture. They have to point to one stored
    // file, although a different picture under the same ids was read between them.
    EXPECT_EQ(root.GetChild(0)->side.Get().pattern_fill->stored_file.GetPathUtf8(),
              root.GetChild(2)->side.Get().pattern_fill->stored_file.GetPathUtf8())
        << "equal bytes share their file";
    // The scale of a glyph is found by dividing by its em. With em="0" that would give infinite or
    // undefined bounds, which would then spread to whatever is worked out from them.
    const CQN_VeskBounds& glyph = root.GetChild(3)->GetVisualBounds();
    EXPECT_TRUE(std::isfinite(glyph.x0) && std::isfinite(glyph.x1))
        << "an em of 0 scales nothing to infinity";
    const CQN_VeskObject& members = *root.GetChild(4);
    EXPECT_EQ(members.GetKind(), ObjectKind::Group);
    EXPECT_EQ(members.GetId(), 9);
    // The group's own outline becomes a shape and is put first, before the shape 10 and the text:
    // one path made into a child plus two members makes three.
    ASSERT_EQ(members.GetChildCount(), 3u) << "the outline the writer put in a path list, and members of every kind";
    EXPECT_EQ(members.GetChild(0)->GetKind(), ObjectKind::Shape);
    EXPECT_EQ(members.GetChild(0)->path_list.GetCount(), 1u);
    EXPECT_EQ(members.GetChild(1)->GetId(), 10);
    EXPECT_EQ(members.GetChild(2)->GetKind(), ObjectKind::Text);
}

// A picture element without embedded bytes whose stored copy of this run
// still exists takes that copy before the source file it names: a project
// saved and reopened in the same run keeps the picture as the program held it.
TEST(LegacyImages, AStoredCopyOfThisRunComesBeforeTheSourceFile)
{
    // The two pictures differ in size, 4 by 4 against 5 by 3, so the size decoded at the end tells
    // which file was used. The element itself says 4 by 4, which is why the pixels are looked at
    // and not the stated size.
    CQN_Image stored, outside;
    ASSERT_TRUE(stored.Create(4, 4, 24));
    ASSERT_TRUE(outside.Create(5, 3, 24));
    const std::vector<std::uint8_t> storedPng = PngEncodeToMemory(stored);
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, storedPng.data(), static_cast<std::uint32_t>(storedPng.size())));
    const fs::path source = Scratch("outside-source.png");
    const std::vector<std::uint8_t> outsidePng = PngEncodeToMemory(outside);
    WriteText(source, std::string(outsidePng.begin(), outsidePng.end()));

    // Both formats run the same steps, each with a format object made fresh for its pass, so
    // nothing is carried over from one to the other.
    for (const bool v3 : {false, true}) {
        std::unique_ptr<CQN_VeskVskf> format;
        if (v3)
            format = std::make_unique<CQN_VeskVskfV3>();
        else
            format = std::make_unique<CQN_VeskVskfV2>();
        // The first element puts its bytes into the run's working files.
        auto first =
            ReadElement(*format, "<image img_src2=\"\" img_w=\"4\" img_h=\"4\" img_data_type=\"png\" "
                                 "img_data=\"" +
                                     std::string(base64.begin(), base64.end()) + "\" />");
        auto* kept = dynamic_cast<CQN_VeskObjectImage*>(first.get());
        ASSERT_NE(kept, nullptr);
        // The path is used in the next element, so it has to be a real file first. The object that
        // owns it stays alive through the second read. The stray-file test is the counterpart: a
        // path outside the run's working files is not taken up.
        ASSERT_TRUE(kept->stored_file.IsRegularFile());
        auto second = ReadElement(*format, "<image img_src2=\"" + source.string() +
                                               "\" img_w=\"4\" img_h=\"4\" img_src_tmp=\"" +
                                               kept->stored_file.GetPathUtf8() + "\" />");
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(second.get());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->stored_file.GetPathUtf8(), kept->stored_file.GetPathUtf8())
            << "version " << (v3 ? 3 : 2);
        CQN_Image pixels;
        ASSERT_TRUE(image->DecodeStoredImage(pixels));
        EXPECT_EQ(pixels.Width(), 4) << "the stored copy, not the 5 x 3 source";
        EXPECT_EQ(pixels.Height(), 4);
    }
}

// An embedded picture is drawn from an import copy of its bytes in the run's
// working files, named by the image's ids, which becomes the source path in
// place of the one the file named.
TEST(LegacyImages, AnEmbeddedPictureGetsAnImportCopyAsItsSource)
{
    CQN_Image made;
    ASSERT_TRUE(made.Create(3, 2, 24));
    const std::vector<std::uint8_t> png = PngEncodeToMemory(made);
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, png.data(), static_cast<std::uint32_t>(png.size())));
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v2, &v3}) {
        // The source path leads nowhere, so the picture can come from the embedded bytes alone,
        // and a source path that points to a file afterwards must have been set by the reader.
        auto object = ReadElement(*format, "<image img_src2=\"/nowhere/drawn.png\" img_w=\"3\" img_h=\"2\" "
                                           "img_data_type=\"png\" img_data=\"" +
                                               std::string(base64.begin(), base64.end()) + "\" />");
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
        ASSERT_NE(image, nullptr);
        const int version = format->GetVersion();
        const fs::path stored = image->stored_file.GetPathUtf8(), copy = image->source_file.GetPathUtf8();
        // The name is put together from the two ids the image has after reading; the element gave
        // none, so they were assigned on the way. The stored file lies in the same folder under
        // another name, with the same bytes.
        EXPECT_EQ(copy.filename().string(), "img_import_" + std::to_string(image->data_id) + "_" +
                                                std::to_string(image->data_id2) + ".png")
            << "version " << version;
        EXPECT_EQ(copy.parent_path(), stored.parent_path()) << "version " << version;
        EXPECT_NE(copy, stored);
        EXPECT_EQ(Slurp(copy), Slurp(stored)) << "version " << version;
    }
}

// A glyph's font that names a face the computer does not have keeps that
// face and the source kind the file gave, with no stand-in font, so a text
// re-saved afterwards still says which font it had.
TEST(LegacyFiles, AGlyphFontThatIsNotInstalledKeepsItsFaceAndKind)
{
    // The test brings its own list of installed fonts, two faces of the system kind, so the result
    // does not depend on the machine. "Nowhere" is missing from it and "Zed Sans" is in it, one
    // for each glyph of the text.
    FontSet fonts;
    for (const char16_t* face : {u"Arial", u"Zed Sans"}) {
        auto record = std::make_unique<FontRecord>();
        (void)record->SetFaceName(CQN_WideString(face));
        record->SetSourceKind(FontSourceKind::System);
        fonts.AddInstalledFont(std::move(record));
    }
    // The process-wide setting is given the address of a local, so it has to be taken back to null
    // before fonts goes out of scope; the last line of the test does so.
    SetProcessFontSet(&fonts);
    for (const char* extension : {"vskf2", "vskf3"}) {
        const fs::path path = Scratch(std::string("font.") + extension);
        WriteText(
            path,
            Frame("<vesk2_data><pages><page id=\"1\"><layers><layer><objects><group_text id=\"1\">"
                  "<glyph id=\"2\" glyph_id=\"65\"><font src=\"digi\" name=\"Nowhere\" bold=\"TRUE\" />"
                  "<outlines><path i=\"1\"><pt x=\"0\" y=\"0\" /><pt x=\"9\" y=\"0\" /></path></outlines>"
                  "</glyph><glyph id=\"3\" glyph_id=\"66\"><font src=\"file\" name=\"Zed Sans\" />"
                  "</glyph></group_text></objects></layer></layers></page></pages></vesk2_data>"));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << extension;
        const CQN_VeskObject* text = document.GetPage(0)->GetRoot()->GetChild(0);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetChildCount(), 2u);
        const auto& missing = static_cast<const CQN_VeskObjectGlyph&>(*text->GetChild(0)).Font();
        EXPECT_EQ(missing.GetFaceName().ToUtf8(), "Nowhere") << extension << ": the face the file named";
        EXPECT_EQ(missing.GetSourceKind(), FontSourceKind::Package)
            << extension << ": the kind that src gave";
        EXPECT_TRUE(missing.IsBold()) << extension;
        // An installed face is taken over whole, its kind included.
        const auto& found = static_cast<const CQN_VeskObjectGlyph&>(*text->GetChild(1)).Font();
        EXPECT_EQ(found.GetFaceName().ToUtf8(), "Zed Sans") << extension;
        // The file says src="file" for this glyph, and the result is System: with a face that is
        // installed, the installed record replaces what the file said about it.
        EXPECT_EQ(found.GetSourceKind(), FontSourceKind::System) << extension;
    }
    SetProcessFontSet(nullptr);
}

// The mat picture a save without the page preview stores stands as the mat
// does: a portrait mat gives a portrait picture.
TEST(LegacyFiles, TheMatPreviewOfAPortraitMatStandsUpright)
{
    // Both rows use the same mat of 24000 by 12000 and differ in the orientation alone, so the
    // swap of width and height has to come from it.
    struct Case
    {
        MatOrientation orientation;
        std::uint32_t width, height; ///< the preview's pixels: 24 x 12 inches scaled to fit 240
    };
    for (const auto& [orientation, width, height] : std::initializer_list<Case>{
             {MatOrientation::Horizontal, 240, 120}, {MatOrientation::Vertical, 120, 240}}) {
        CQN_VeskDocument document;
        document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
        ASSERT_TRUE(document.SetMatSize(24000, 12000));
        document.orientation = orientation;
        const fs::path path = Scratch("mat-preview.vskf3");
        // Flags of 0 replace the helper's default, which would have left the preview out, and so
        // there is a picture to look at.
        ASSERT_TRUE(Save(path, document, 0));
        const std::string text = Slurp(path);
        const std::size_t start = text.find("<preview data=\"");
        ASSERT_NE(start, std::string::npos);
        // The search string is 15 characters long, so begin is the first character of the base64
        // text, and end is the quote that closes the attribute.
        const std::size_t begin = start + 15, end = text.find('"', begin);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(Base64Decode(png, text.data() + begin, static_cast<std::uint32_t>(end - begin)));
        // A PNG file starts with 8 bytes of signature, then 4 of chunk length and 4 of chunk type.
        // The width follows at byte 16 and the height at byte 20, so 24 bytes have to be there
        // before the two are read.
        ASSERT_GE(png.size(), 24u);
        const auto be32 = [&](std::size_t at) {
            // PNG stores its numbers with the highest byte first. Each byte that is shifted is
            // made unsigned 32-bit before the shift, because a plain byte would become a signed
            // int and 24 places could reach its sign bit.
            return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                   std::uint32_t(png[at + 2]) << 8 | png[at + 3];
        };
        EXPECT_EQ(be32(16), width) << int(orientation);
        EXPECT_EQ(be32(20), height) << int(orientation);
    }
}

// === Texts ==========================================================================

namespace {

/// A glyph element of the given character and line, with a 48-unit square
/// outline in the element of the layout (`path_list` or `outlines`).
std::string GlyphElement(int code, int line, bool pathList, const std::string& type = "v")
{
    // A line feed, code 10, gets no outline, since it draws nothing. The other glyphs get the same
    // square in either layout; the point list repeats its first point to close, where the path
    // text uses "Z".
    const std::string outline =
        code == 10 ? std::string()
        : pathList
            ? "<path_list emx=\"0\"><path i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:48,0 Lp:48,48 Lp:0,48 "
              "Z;\"/>"
              "</path_list>"
            : "<outlines><path i=\"1\" t=\"e\"><pt x=\"0\" y=\"0\" /><pt x=\"48\" y=\"0\" /><pt x=\"48\" "
              "y=\"48\" /><pt x=\"0\" y=\"48\" /><pt x=\"0\" y=\"0\" /></path></outlines>";
    // A font size of 0.5 at 96 units to the inch makes 48 units, the same as the square's side and
    // the em_xmax. The layout tests use this 48 as the step from one column to the next.
    return "<glyph glyph_id=\"" + std::to_string(code) + "\" line=\"" + std::to_string(line) +
           "\" advance_width=\"0.5\" font_size=\"0.5\" em=\"96\" em_xmax=\"48\" em_ymax=\"48\" "
           "ascent=\"0.5\" "
           "glyph_type=\"" +
           type + "\">" + outline + "</glyph>";
}

// Children that are not glyphs are passed over, so the result has one number for each glyph, in
// the order of the children, and can be shorter than the child list.
std::vector<int> GlyphLines(const CQN_VeskObject& text)
{
    std::vector<int> lines;
    for (const auto& child : text.Children())
        if (const auto* glyph = dynamic_cast<const CQN_VeskObjectGlyph*>(child.get()))
            lines.push_back(glyph->line);
    return lines;
}

} // namespace

// "A", a line feed and "B" in a vertical text are two columns: A stands
// alone in the first and B at the head of the second, in every version.
TEST(LegacyTexts, AVerticalTextKeepsItsColumns)
{
    struct Case
    {
        const char* extension;
        const char* major;
        const char* data;
        bool pathList;
    };
    for (const Case& c : std::initializer_list<Case>{{"vskf3", "3", "vesk3_data", true},
                                                     {"vskf3", "3", "vesk2_data", false},
                                                     {"vskf2", "2", "vesk2_data", false}}) {
        const std::string glyphs = GlyphElement(65, 1, c.pathList) + GlyphElement(10, 1, c.pathList) +
                                   GlyphElement(66, 2, c.pathList);
        const std::string text = "<group_text_vert id=\"30\">" + glyphs + "</group_text_vert>";
        const bool objects = std::string(c.data) == "vesk3_data";
        const fs::path path = Scratch(std::string("vertical-") + c.data + "." + c.extension);
        WriteText(path,
                  Frame(std::string("<") + c.data + "><pages><page id=\"1\">" +
                            (objects ? "<objects>" + text + "</objects>"
                                     : "<layers><layer><objects>" + text + "</objects></layer></layers>") +
                            "</page></pages></" + c.data + ">",
                        c.major));
        CQN_VeskDocument document;
        const CQN_VeskObject* read = nullptr;
        OpenTheOneObject(path, document, read);
        ASSERT_NE(read, nullptr) << path;
        // The helper hands the object out as const, but the document it belongs to is not, so
        // taking the const off and laying the text out is allowed. The cast gives null for a text
        // of another class, which the next check catches.
        auto* vertical = const_cast<CQN_VeskObjectGroupTextVertical*>(
            dynamic_cast<const CQN_VeskObjectGroupTextVertical*>(read));
        ASSERT_NE(vertical, nullptr) << path;
        // The numbers are checked before the layout runs, as they came from the file, so a wrong
        // column below can be put down to the layout and not to the reading.
        EXPECT_EQ(GlyphLines(*vertical), (std::vector<int>{1, 1, 2})) << path;
        vertical->LayoutColumns();
        // Child 1 is the line feed, so "B" is child 2. The distance between the columns is
        // measured instead of their absolute place, which leaves the origin of the text out of the
        // test.
        const CQN_VeskBounds& a = vertical->GetChild(0)->GetVisualBounds();
        const CQN_VeskBounds& b = vertical->GetChild(2)->GetVisualBounds();
        EXPECT_NEAR(b.x0 - a.x0, 48, 1e-6) << path << ": B stands in the next column, one font size on";
        EXPECT_NEAR(b.y0, a.y0, 1e-6) << path << ": at the head of it";
    }
}

// Version 3 reads the glyph's line as written; the later versions take the
// line numbers from the line feeds.
TEST(LegacyTexts, GlyphLinesOfAVerticalTextAsEachVersionKeepsThem)
{
    const std::string glyphs = GlyphElement(65, 1, true) + GlyphElement(10, 1, true) +
                               GlyphElement(66, 2, true) + GlyphElement(67, 7, true);
    const std::string xml = "<group_text_vert id=\"30\">" + glyphs + "</group_text_vert>";
    CQN_VeskVskfV3 v3;
    CQN_VeskVskfV6 v6;
    for (const auto& [format, expected] : std::initializer_list<std::pair<CQN_VeskVskf*, std::vector<int>>>{
             {&v3, {1, 1, 2, 7}}, {&v6, {1, 1, 2, 2}}}) {
        auto text = ReadObjectXml(*format, xml);
        ASSERT_TRUE(text) << format->GetVersion();
        EXPECT_EQ(GlyphLines(*text), expected) << "version " << format->GetVersion();
    }
}

// A glyph of type "p" in the older layout stands where its outline matrix
// puts it; in the version-3 layout its own transform stays in force.
TEST(LegacyTexts, AnOnPathGlyphOfTheOlderLayoutTakesItsOutlineMatrix)
{
    // The two matrices disagree on purpose, scale 2 at (10, 20) against scale 1 at (500, 500), so
    // the result shows which was used. Entries that are left out, such as c and f, take their
    // identity values.
    const std::string matrices =
        "<transform_glypho a=\"2\" b=\"0\" d=\"0\" e=\"2\" g=\"10\" h=\"20\" i=\"1\" />"
        "<transform a=\"1\" e=\"1\" i=\"1\" g=\"500\" h=\"500\" />";
    struct Case
    {
        const char* data;
        std::string outline;
        double a, g, h; // expected transform entries
    };
    for (const Case& c : std::initializer_list<Case>{
             {"vesk2_data",
              "<outlines><path i=\"1\" t=\"e\"><pt x=\"0\" y=\"0\" /><pt x=\"50\" y=\"0\" "
              "/></path></outlines>",
              2, 10, 20},
             {"vesk3_data",
              "<path_list emx=\"0\"><path i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:50,0 ;\"/></path_list>", 1,
              500, 500}}) {
        const std::string text =
            "<group_text id=\"10\"><glyph id=\"12\" glyph_id=\"66\" glyph_type=\"p\" em=\"96\">" + matrices +
            c.outline + "</glyph></group_text>";
        const fs::path path = Scratch(std::string("onpath-") + c.data + ".vskf3");
        WriteText(path, Version3Page(c.data, text));
        CQN_VeskDocument document;
        const CQN_VeskObject* read = nullptr;
        OpenTheOneObject(path, document, read);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetChildCount(), 1u) << c.data;
        const CQN_VeskObject& glyph = *read->GetChild(0);
        // The entries a and e are the scale on the diagonal, and g and h the move in the third
        // row. The same expected number serves a and e, since both matrices scale alike in either
        // direction.
        EXPECT_DOUBLE_EQ(glyph.transform.m[0][0], c.a) << c.data;
        EXPECT_DOUBLE_EQ(glyph.transform.m[1][1], c.a) << c.data;
        EXPECT_DOUBLE_EQ(glyph.transform.m[2][0], c.g) << c.data;
        EXPECT_DOUBLE_EQ(glyph.transform.m[2][1], c.h) << c.data;
        // The first point of the outline is (0, 0), so under the transform it lands exactly on the
        // move. The node has to stand there itself: the matrix is applied to the path and not just
        // stored beside it.
        const CQN_VeskPathNode& first = *glyph.path_list.GetPath(0)->GetNode(0);
        EXPECT_NEAR(first.x, c.g, 1e-6) << c.data;
        EXPECT_NEAR(first.y, c.h, 1e-6) << c.data;
    }
}

// A version-3 file of the older layout has no gradients on its shapes and
// glyphs, and its glyph fonts are read as they stand; the version-3 layout
// reads both gradients and names a glyph's font after its library first.
TEST(LegacyTexts, Version3LayoutsDifferInGlyphGradientsAndFonts)
{
    const std::string gradient = "<gradient_fill type=\"r\"><stop o=\"0\" c=\"255\" /></gradient_fill>";
    struct Case
    {
        const char* data;
        std::string outline;
        bool gradients;
        const char* face;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"vesk2_data",
              "<outlines><path i=\"1\" t=\"e\"><pt x=\"0\" y=\"0\" /><pt x=\"50\" y=\"0\" "
              "/></path></outlines>",
              false, ""},
             {"vesk3_data",
              "<path_list emx=\"0\"><path i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:50,0 ;\"/></path_list>",
              true, "Lib Face"}}) {
        // The font element has no name, so the face can come only from the library attribute, "Lib
        // Face", or stay empty. The same gradient is put on the glyph and on the shape, to check
        // both kinds of object in one file.
        const std::string objects =
            "<group_text id=\"10\"><glyph id=\"12\" library=\"Lib Face\" glyph_id=\"66\" em=\"96\">"
            "<font src=\"file\" />" +
            c.outline + gradient + "</glyph></group_text><shape id=\"20\">" + c.outline + gradient +
            "</shape>";
        const fs::path path = Scratch(std::string("gradients-") + c.data + ".vskf3");
        WriteText(path, Version3Page(c.data, objects));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << c.data;
        const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
        ASSERT_EQ(root.GetChildCount(), 2u) << c.data;
        ASSERT_EQ(root.GetChild(0)->GetChildCount(), 1u) << c.data;
        const auto& glyph = static_cast<const CQN_VeskObjectGlyph&>(*root.GetChild(0)->GetChild(0));
        // Compares the presence of the gradient with the row's flag, so the older layout fails if
        // a gradient turns up as well as the newer one if it is missing.
        EXPECT_EQ(glyph.side.Get().gradient_fill.get() != nullptr, c.gradients) << c.data << ": glyph";
        EXPECT_EQ(root.GetChild(1)->side.Get().gradient_fill.get() != nullptr, c.gradients)
            << c.data << ": shape";
        EXPECT_EQ(glyph.Font().GetFaceName().ToUtf8(), c.face) << c.data;
    }
}

// Only version 3 takes a glyph's library name for the font it was made with;
// in version 2 it names a library, and a font no glyph uses is not missing.
TEST(LegacyTexts, Version2GlyphLibrariesAreNoMissingFonts)
{
    // The font the glyph really uses, "Zed Sans", is installed here, so that the library name "X"
    // is the only name left that could be reported as missing.
    FontSet fonts;
    auto installed = std::make_unique<FontRecord>();
    (void)installed->SetFaceName(CQN_WideString(u"Zed Sans"));
    fonts.AddInstalledFont(std::move(installed));
    SetProcessFontSet(&fonts);
    const std::string xml =
        "<group_text id=\"10\"><glyph id=\"11\" library=\"X\" glyph_id=\"65\">"
        "<outlines><path i=\"1\"><pt x=\"0\" y=\"0\" /><pt x=\"9\" y=\"0\" /></path></outlines>"
        "<font src=\"file\" name=\"Zed Sans\" /></glyph></group_text>";
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    // Puts the version-3 format into the older layout by hand, because ReadText is called directly
    // and no data element is read that would choose it. It has to match the outlines element used
    // in the text above.
    v3.State().legacyLayout3 = 0;
    for (const auto& [format, missing] :
         std::initializer_list<std::pair<CQN_VeskVskf*, bool>>{{&v2, false}, {&v3, true}}) {
        CQN_XmlReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(xml));
        CQN_VeskObjectGroupText text;
        ASSERT_TRUE(format->ReadText(text, reader.GetRoot()));
        // Each format collects the missing faces in its own state, so the two do not mix. "X" has
        // no installed record in either case; version 2 simply does not take it for a font.
        EXPECT_EQ(format->State().missingFonts.count(u"X"), missing ? 1u : 0u)
            << "version " << format->GetVersion();
    }
    SetProcessFontSet(nullptr);
}

// An arch text in the files of versions 2 and 3 is a `group_text` element,
// which their readers and every other reader of them know.
TEST(LegacyTexts, AnArchTextIsWrittenAsAPlainText)
{
    // The text is given one glyph with a short open path, just enough to be written. The same
    // object is written by both formats in turn, so writing must not change it.
    CQN_VeskObjectGroupTextArch arch(2.0, ArchType::Outside);
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    glyph->glyph_id = u'A';
    glyph->path_list.MoveTo(0, 0);
    glyph->path_list.LineTo(5, 5);
    glyph->path_list.EndPath(0);
    arch.InsertGlyph(std::move(glyph));
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3;
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v2, &v3}) {
        const std::string xml = WriteObjectXml(*format, arch);
        // A search from the end limited to position 0 asks whether the text starts with this
        // string. The blank after the name matters: without it "<group_text_arch" would match too.
        EXPECT_EQ(xml.rfind("<group_text ", 0), 0u) << xml;
        EXPECT_EQ(xml.find("group_text_arch"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("arch_"), std::string::npos) << xml;
        auto back = ReadObjectXml(*format, xml);
        ASSERT_TRUE(back) << xml;
        auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(back.get());
        ASSERT_NE(text, nullptr);
        // What comes back is a plain text with its glyph: the arch is given up on saving in these
        // formats, while the characters stay.
        EXPECT_EQ(text->GetTextKind(), TextKind::Plain) << "version " << format->GetVersion();
        EXPECT_EQ(text->GetChildCount(), 1u);
    }
}

// Versions 2 and 3 know no arch glyph: "a" leaves a glyph horizontal, an
// arch glyph is written with an empty type, and its path matrix is neither
// written nor read outside the version-3 layout. Later versions keep both.
TEST(LegacyTexts, ArchGlyphTypeBelongsToTheLaterVersions)
{
    // The matrix has a = 2 where the identity has 1, so a value of 1 after reading means that the
    // element was passed over.
    const std::string xml = "<group_text id=\"10\"><glyph id=\"11\" glyph_id=\"66\" glyph_type=\"a\">"
                            "<transform_pathr a=\"2\" e=\"2\" i=\"1\" />"
                            "<outlines><path i=\"1\"><pt x=\"0\" y=\"0\" /><pt x=\"9\" y=\"0\" "
                            "/></path></outlines></glyph></group_text>";
    CQN_VeskVskfV2 v2;
    CQN_VeskVskfV3 v3old;
    v3old.State().legacyLayout3 = 0;
    CQN_VeskVskfV3 v3;
    CQN_VeskVskfV4 v4;
    struct Case
    {
        const char* name;
        CQN_VeskVskf* format;
        GlyphType type;
        double pathMatrixA;
    };
    // Type and matrix do not go together: version 3 in its own layout reads the matrix and still
    // leaves the glyph horizontal. The third row pins this mix, which a single switch for both
    // would break.
    for (const Case& c :
         {Case{"version 2", &v2, GlyphType::Horizontal, 1},
          Case{"version 3, older layout", &v3old, GlyphType::Horizontal, 1},
          Case{"version 3", &v3, GlyphType::Horizontal, 2}, Case{"version 4", &v4, GlyphType::OnArch, 2}}) {
        CQN_XmlReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(xml));
        CQN_VeskObjectGroupText text;
        ASSERT_TRUE(c.format->ReadText(text, reader.GetRoot())) << c.name;
        ASSERT_EQ(text.GetChildCount(), 1u) << c.name;
        const auto& glyph = static_cast<const CQN_VeskObjectGlyph&>(*text.GetChild(0));
        EXPECT_EQ(glyph.glyph_type, c.type) << c.name;
        EXPECT_DOUBLE_EQ(glyph.glyph_matrix.Get().m[0][0], c.pathMatrixA) << c.name;
    }

    // The second half turns to writing. The glyph is given the arch type and a matrix other than
    // the identity, so that leaving either out of the text is the doing of the format and not of
    // an empty value.
    CQN_VeskObjectGroupTextArch arch(2.0, ArchType::Outside);
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    glyph->glyph_id = u'A';
    glyph->glyph_type = GlyphType::OnArch;
    glyph->glyph_matrix.Edit().m[0][0] = 2;
    arch.InsertGlyph(std::move(glyph));
    // Both layouts of version 3 leave the matrix out on writing, although one of them reads it.
    // Version 4 writes the type "a" and the matrix.
    for (const auto& [format, type, pathr] :
         std::initializer_list<std::tuple<CQN_VeskVskf*, const char*, bool>>{
             {&v2, "glyph_type=\"\"", false},
             {&v3old, "glyph_type=\"\"", false},
             {&v3, "glyph_type=\"\"", false},
             {&v4, "glyph_type=\"a\"", true}}) {
        const std::string written = WriteObjectXml(*format, arch);
        EXPECT_NE(written.find(type), std::string::npos) << written;
        EXPECT_EQ(written.find("<transform_pathr") != std::string::npos, pathr) << written;
    }
}

// A text on a path saved in either version comes back on its path, with
// its glyphs, its place along the path and the name of its group.
TEST(LegacyTexts, ATextOnAPathSurvivesASaveInEitherVersion)
{
    for (const char* extension : {"vskf2", "vskf3"}) {
        CQN_VeskDocument document;
        document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
        // The fixture puts the two letters on a line with a start of 96 units. That number is
        // checked at the end as the left edge of the first glyph, so the place along the path has
        // to survive the save and not just the glyphs.
        auto group = textfixtures::MakeTextOnLine(u"Hi", 96);
        ASSERT_NE(group, nullptr) << extension;
        group->name.Assign(u"Hello");
        document.GetPage(0)->GetRoot()->AddChild(std::move(group));
        const fs::path path = Scratch(std::string("on-path.") + extension);
        ASSERT_TRUE(Save(path, document)) << extension;

        CQN_VeskDocument back;
        const CQN_VeskObject* read = nullptr;
        OpenTheOneObject(path, back, read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetKind(), ObjectKind::GroupPath) << extension;
        EXPECT_EQ(read->name.ToUtf8(), "Hello") << extension;
        const auto* groupPath = dynamic_cast<const CQN_VeskObjectGroupPath*>(read);
        ASSERT_NE(groupPath, nullptr) << extension;
        // The text is a part of the group path and is reached through it. A save that lost the tie
        // between the two would show here as a null text or as one without glyphs.
        const CQN_VeskObjectGroupTextPath* onPath = groupPath->GetPathText();
        ASSERT_NE(onPath, nullptr) << extension;
        ASSERT_EQ(onPath->GetChildCount(), 2u) << extension << ": the glyphs are on the path";
        EXPECT_EQ(static_cast<const CQN_VeskObjectGlyph*>(onPath->GetChild(0))->glyph_id, u'H');
        EXPECT_EQ(static_cast<const CQN_VeskObjectGlyph*>(onPath->GetChild(1))->glyph_id, u'i');
        EXPECT_NEAR(onPath->GetChild(0)->GetVisualBounds().x0, 96, 1e-3) << extension << ": one inch along";
    }
}

// A version-3 folder whose group path holds its text lays the text out from
// the start length the group path gives.
TEST(LegacyFiles, AFolderGroupPathLaysItsTextOutFromItsStartLength)
{
    const char* major = "3";
    // With a start of 0 the glyph lies where its own outline puts it, so that case alone would
    // pass without any layout. The 200 shows that the start length is really used.
    for (const double start : {0.0, 200.0}) {
        const fs::path path = Scratch(std::string("folder-path.vskf") + major);
        WriteText(
            path,
            Frame(fmt::format(
                      "<vesk2_data><pages><page id=\"1\"><layers><layer_folder name=\"TP\"><objects>"
                      "<group_path start_length=\"{}\"/></objects><layers><layer name=\"a\"><objects>"
                      "<shape id=\"20\"><outlines><path i=\"1\" t=\"u\"><pt x=\"0\" y=\"0\"/>"
                      "<pt x=\"1000\" y=\"0\"/></path></outlines></shape><group_text_path id=\"30\">{}"
                      "</group_text_path></objects></layer></layers></layer_folder></layers></page></pages>"
                      "</vesk2_data>",
                      start, GlyphElement(65, 1, false, "p")),
                  major));
        CQN_VeskDocument document;
        const CQN_VeskObject* read = nullptr;
        OpenTheOneObject(path, document, read);
        ASSERT_NE(read, nullptr);
        // The folder does not appear as a layer in the result: the page's one object is the group
        // path, which has taken in the line and the text.
        ASSERT_EQ(read->GetKind(), ObjectKind::GroupPath) << major;
        const CQN_VeskObjectGroupTextPath* text =
            static_cast<const CQN_VeskObjectGroupPath*>(read)->GetPathText();
        ASSERT_NE(text, nullptr) << major;
        ASSERT_EQ(text->GetChildCount(), 1u) << major;
        EXPECT_NEAR(text->GetChild(0)->GetVisualBounds().x0, start, 1e-3) << "version " << major;
    }
}

// The containers the layer tree makes take ids no object of the file has,
// so a group finds the object its id names, and every id names one object.
TEST(LegacyFiles, ContainersOfTheLayerTreeTakeNoIdOfTheFile)
{
    for (const char* major : {"3", "2"}) {
        // Read again in each pass, since opening the first file has moved the counter on and the
        // clash is wanted with the ids that come next.
        const std::int32_t next = ObjectIdCounter;
        std::string shapes;
        // Gives the four shapes the next four ids, which the folder and the group made during the
        // open would take if they were numbered without a look at the file.
        for (std::int32_t id = next; id < next + 4; ++id)
            shapes += "<layer name=\"s\"><objects><shape id=\"" + std::to_string(id) +
                      "\"><outlines><path i=\"1\"><pt x=\"0\" y=\"0\" /><pt x=\"5\" y=\"5\" /></path>"
                      "</outlines></shape></objects></layer>";
        const std::string folder = std::string("<layer_folder name=\"F\"><objects>") +
                                   (major == std::string("3") ? "<group />" : "") + "</objects><layers>" +
                                   shapes + "</layers></layer_folder>";
        const fs::path path = Scratch(std::string("container-ids.vskf") + major);
        WriteText(path,
                  Frame("<vesk2_data><pages><page id=\"1\"><layers>" + folder +
                            "</layers><groups><group id=\"" + std::to_string(next + 1000) + "\"><obj id=\"" +
                            std::to_string(next) + "\" /></group></groups></page></pages></vesk2_data>",
                        major));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << major;
        const CQN_VeskPage& page = *document.GetPage(0);
        // A multiset keeps repeated values and can count them; a plain set would hide the very
        // duplicates the test is after.
        std::multiset<std::int32_t> ids;
        CollectObjectIds(*page.GetRoot(), ids);
        for (const std::int32_t id : ids)
            EXPECT_EQ(ids.count(id), 1u) << "version " << major << ": id " << id;
        const CQN_VeskObject& root = *page.GetRoot();
        if (major == std::string("2")) {
            // In version 2 the named shape has left the folder for the group, so the root holds
            // the folder and the group. In version 3 the groups element has no such effect: the
            // folder stands alone and keeps its four shapes.
            ASSERT_EQ(root.GetChildCount(), 2u);
            const CQN_VeskObject& group = *root.GetChild(1);
            EXPECT_EQ(group.GetId(), next + 1000);
            ASSERT_EQ(group.GetChildCount(), 1u) << "the shape the group names";
            EXPECT_EQ(group.GetChild(0)->GetKind(), ObjectKind::Shape);
            EXPECT_EQ(group.GetChild(0)->GetId(), next);
        } else {
            ASSERT_EQ(root.GetChildCount(), 1u);
            EXPECT_EQ(root.GetChild(0)->GetChildCount(), 4u);
        }
    }
}

TEST(LegacyFiles, ObjectsWithoutAnIdTakeNoIdOfTheFile)
{
    // The shapes without an id come first; the ids that follow in the file
    // are the next ids the live counter would hand out.
    for (const char* major : {"3", "2"}) {
        // Taken afresh in each pass, as the open of the pass before has used up ids.
        const std::int32_t next = ObjectIdCounter;
        auto shape = [](const std::string& id) {
            return "<layer name=\"s\"><objects><shape" + id +
                   "><outlines><path i=\"1\"><pt x=\"0\" y=\"0\" /><pt x=\"5\" y=\"5\" /></path>"
                   "</outlines></shape></objects></layer>";
        };
        // The two shapes without an id come first, so a reader that numbers objects as it meets
        // them would hand them next and next + 1, which the file gives to shapes further on.
        std::string layers = shape("") + shape("");
        for (std::int32_t id = next; id < next + 6; ++id)
            layers += shape(" id=\"" + std::to_string(id) + "\"");
        const fs::path path = Scratch(std::string("no-ids.vskf") + major);
        WriteText(path, Frame("<vesk2_data><pages><page id=\"1\"><layers>" + layers +
                                  "</layers></page></pages></vesk2_data>",
                              major));
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(path, document)) << major;
        const CQN_VeskObject& root = *document.GetPage(0)->GetRoot();
        std::multiset<std::int32_t> ids;
        CollectObjectIds(root, ids);
        // The id 0 would mean that an object was left without a number.
        EXPECT_EQ(ids.count(0), 0u) << "version " << major;
        for (const std::int32_t id : ids)
            EXPECT_EQ(ids.count(id), 1u) << "version " << major << ": id " << id;
        // Two shapes without an id and six with one make eight, so a clash may not be solved by
        // dropping a shape.
        EXPECT_EQ(root.GetChildCount(), 8u) << major;
        // Uniqueness alone could also be reached by renumbering the file's own shapes. This loop
        // rules that out: the ids written in the file have to be kept, and the nameless shapes
        // have to move.
        for (std::int32_t id = next; id < next + 6; ++id)
            EXPECT_EQ(ids.count(id), 1u) << "version " << major << ": the file's id " << id << " stays";
    }
}
