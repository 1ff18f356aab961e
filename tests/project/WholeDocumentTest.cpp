// One document that uses every object element, cut style and settings
// child of a version-6 file, with guides, tiles, a template and a selection,
// saved and opened twice after its font and source picture have gone.

#include "project/OneStone.h"
#include "project/ProjectStones.h"
#include "project/Vskf.h"
#include "project/VskfFront.h"
#include "project/VskfInternal.h"
#include "project/legacy/VskfLegacy.h"

#include "cutters/CutMaterialPreset.h"
#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectCanvas.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/guides/Guideline.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/pattern/PatternFill.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "foundation/xml/XmlReader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The folder is created on demand and nothing here empties it, so the tests share it and a second
// call with the same name gives the same file. The names passed in must differ wherever two files
// have to exist side by side, as the three saves of the version 3 test do.
fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "project-whole";
    fs::create_directories(folder);
    return folder / name;
}

// Read in binary mode so that the comparisons see the bytes as saved, with no line-end
// translation. A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The text with the values that change at every save emptied: the keys of
/// the path lists, and the names of the temporary picture files, which every
/// open makes afresh.
std::string WithoutFreshValues(const std::string& text)
{
    // Works line by line because the short names s, emx and pts are emptied on path lines only.
    // This relies on the writer starting a line with each path_list and pth element; one that
    // followed other text on its line would keep its keys.
    std::string result;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const bool pathLine = line.starts_with("<path_list ") || line.starts_with("<pth ");
        for (const char* key : {" emx=\"", " s=\"", " pts=\"", " img_src_tmp=\"", " thumb_src=\""}) {
            // key[1] is the letter after the leading space. The picture names start with i or t
            // and are emptied on any line; the other three start with e, s or p and are skipped
            // off path lines. A key added to the list is sorted by its first letter in the same
            // way.
            if (!pathLine && key[1] != 'i' && key[1] != 't')
                continue;
            for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
                const std::size_t start = at + std::strlen(key);
                // Erases from just after the opening quote up to the closing one, so the attribute
                // stays and its value goes: for s="12" the start is four characters past the match
                // and two characters are removed, leaving s="". A missing attribute therefore
                // still shows up as a difference.
                line.erase(start, line.find('"', start) - start);
            }
        }
        // getline drops the line end and this puts one back on each line, the last included, so
        // two texts that differ only in a final newline compare equal.
        result += line + "\n";
    }
    return result;
}

// Makes a shape from its top-left corner values and one side length. The rectangle goes straight
// into the path list, so the bounds are recomputed after it; ExpectSameBounds later reads bounds
// of shapes made here.
std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.AddRect(x, y, x + side, y + side);
    shape->RecomputeBoundsRecursive(false);
    return shape;
}

/// A glyph of a font that is not installed: its outline is all there is.
std::unique_ptr<CQN_VeskObjectGlyph> Glyph(char16_t code, double x)
{
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    glyph->glyph_id = code;
    glyph->em = 2048;
    // The font name is set in two places, on the glyph itself and on its font. The version 6 test
    // looks for the same name among the missing fonts and in the face name read back, so the
    // spellings must stay alike.
    glyph->name2.Edit().Assign(u"Gone Sans");
    glyph->EditFont().SetFaceName(CQN_WideString("Gone Sans"));
    glyph->path_list.AddRect(x, 0, x + 20, 30);
    return glyph;
}

// Takes over the text object, fills it and hands it back under its own type, so callers can go on
// to set members of that class. The letters must end in a null character. Glyph boxes are 20 wide
// and the step is 24: "Ab" gives boxes from 0 to 20 and from 24 to 44.
template <class Text> std::unique_ptr<Text> TextOf(std::unique_ptr<Text> text, const char16_t* letters)
{
    double x = 0;
    for (const char16_t* c = letters; *c; ++c, x += 24)
        text->InsertGlyph(Glyph(*c, x));
    return text;
}

/// A picture file of the user's, 3 x 2 pixels, that the image is made from.
CQN_FilePath SourcePicture()
{
    const fs::path path = Scratch("source.png");
    // Three columns, two rows and three bytes a pixel make 18 bytes, all 40 except the first,
    // which becomes 250. That one byte is the mark the tests look for after decoding the stored
    // picture.
    std::vector<std::uint8_t> pixels(3 * 2 * 3, 40);
    pixels[0] = 250;
    EXPECT_TRUE(PngWriteToFile(3, 2, 24, pixels.data(), path.string()));
    return CQN_FilePath(path.string());
}

// Carries the source path along with the document so that a test can delete the picture file once
// the document is built.
struct Everything
{
    std::unique_ptr<CQN_VeskDocument> document = std::make_unique<CQN_VeskDocument>();
    CQN_FilePath source;
};

/// Builds the document: a page with a template, guides, tiles and a
/// selection, and in its layers ten shapes (one per cut style), each with
/// another settings child, a group, an image, a single stone, four texts
/// and a text on a path.
Everything MakeEverything(const OneStone& stones)
{
    Everything made;
    CQN_VeskDocument& document = *made.document;
    document.notes.title.Assign(u"Everything");
    // Only the third slot is filled, so finding the word there again shows that its position was
    // kept as well as its text.
    document.notes.keywords[2].Assign(u"third");
    document.notes.help_kind = 1;
    document.notes.help_text.Assign(u"Cut slowly.");

    auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
    source->name.Assign(u"Names");
    // The id is what links the source to a shape further down, where FindById(42) fetches it from
    // the document's list. The source must therefore be in the list before that shape is set up.
    source->id = 42;
    EXPECT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));

    CQN_VeskPage* page = document.AppendPage(std::make_unique<CQN_VeskPage>(&document));
    document.SetCurrentPage(page);
    page->name = CQN_WideString("All of it");

    // The guideline set is made here before anything is added to it. One line goes in for each
    // orientation, and the reading test adds both lists together and expects two.
    page->guidelines = MakeRecord<GuidelineSet>();
    for (const auto orientation : {GuideOrientation::Vertical, GuideOrientation::Horizontal}) {
        auto line = std::make_unique<CQN_VeskGuideline>();
        line->orientation = orientation;
        line->x = 2.5;
        line->y = 1.25;
        line->name = CQN_WideString("edge");
        EXPECT_TRUE(page->guidelines->Add(line));
    }
    for (int i = 0; i < 2; ++i) {
        auto tile = std::make_unique<CQN_VeskTile>();
        // The tiles lie side by side, from 0 to 100 and from 100 to 200. The first is enabled and
        // the second is not, so the tests can tell that the flag was read back for the second
        // tile.
        tile->x0 = 100 * i, tile->y0 = 0, tile->x1 = 100 * i + 100, tile->y1 = 80, tile->enabled = i == 0;
        page->tile_layout.tiles.push_back(std::move(tile));
    }

    // The canvas gets its child and placement while it is still owned here; SetCanvas then takes
    // it and the local pointer is empty.
    auto canvas = std::make_unique<CQN_VeskObjectCanvas>();
    EXPECT_TRUE(canvas->AddChild(Square(0, 0, 96)));
    CQN_VeskCanvasPlacement placement;
    placement.x = 1, placement.y = 1, placement.width = 4, placement.height = 3;
    placement.name = CQN_WideString("Mug");
    canvas->ApplySettings(placement);
    page->SetCanvas(std::move(canvas));

    auto shapes = std::make_unique<CQN_VeskObjectGroupFolder>();
    shapes->name.Assign(u"Shapes");
    // The order matters: the tests compare the numeric value of each style read back with the
    // index of its shape, so the entry at 6, FlexCut, must have the value 6. Reordering this list
    // or the enumeration breaks those checks.
    const CutStyle styles[10] = {CutStyle::Cut,         CutStyle::Draw,          CutStyle::Score,
                                 CutStyle::PrintCutCut, CutStyle::PrintCutPrint, CutStyle::ColorLayerKeyCut,
                                 CutStyle::FlexCut,     CutStyle::FlexCutDorsk,  CutStyle::Creasing,
                                 CutStyle::None};
    // These shapes take indexes 0 to 9 of the layer; the group, the image and the single stone
    // added below become 10, 11 and 12. The tests address them by these numbers, so a new child
    // belongs at the end. Each square is 16 wide at steps of 20, so shape 3 spans 60 to 76.
    for (int i = 0; i < 10; ++i) {
        auto shape = Square(20.0 * i, 200, 16);
        shape->name = CQN_WideString(fmt::format("Style {}", i));
        shape->cutdraw_type = styles[i];
        shapes->AddChild(std::move(shape));
    }
    CQN_VeskObject& rhinestone = *shapes->GetChild(0);
    // Used twice: for shape 0 here and for the layout that the single stone is taken from below.
    // The tests compare the stone read back with the one from the same OneStone object, so that
    // object must be the registered one.
    RhinestoneSettings stoneSettings;
    stoneSettings.stone = stones.Stone();
    stoneSettings.fill = true;
    stoneSettings.fillPattern = 5;
    stoneSettings.origin = 0;
    EXPECT_TRUE(rhinestone.SetRhinestoneSettings(&stoneSettings, false));

    CQN_VeskLatticeSettings lattice;
    lattice.direction = 2;
    lattice.width = 0.2;
    EXPECT_TRUE(shapes->GetChild(1)->SetLatticeSettings(&lattice, false));

    CQN_VeskLineFillSettings lineFill;
    lineFill.style = LineFillStyle::Ray;
    lineFill.origin = LineFillOrigin::Centre;
    lineFill.spacing = 0.125;
    lineFill.fadeAmount = 45;
    EXPECT_TRUE(shapes->GetChild(2)->SetLineFillSettings(&lineFill, false));

    CQN_VeskPierceSettings pierce;
    pierce.value = 0.25;
    EXPECT_TRUE(shapes->GetChild(3)->SetPierceSettings(&pierce, false));

    CQN_Image tile;
    EXPECT_TRUE(tile.Create(2, 1, 24));
    // StoreData is given both the encoded PNG and the decoded image. The pixel size set after it
    // repeats the 2 by 1 of the image created above, so the two have to change together.
    PatternFill pattern;
    EXPECT_TRUE(pattern.StoreData(PngEncodeToMemory(tile), 2, tile, false));
    pattern.pixel_width = 2, pattern.pixel_height = 1;
    pattern.width = 0.75;
    pattern.rotation = 30;
    EXPECT_TRUE(shapes->GetChild(4)->SetPatternFill(&pattern));
    // The fill type is set apart from the pattern, after the pattern is in place. The gradient
    // shape below follows the same two steps.
    shapes->GetChild(4)->SetFillType(FillType::Pattern);

    CQN_VeskGradient gradient;
    gradient.SetType(GradientType::Radial);
    gradient.BasePoints().end = {40, 50};
    // Clearing first means the gradient holds just the two stops added next, which is the number
    // the tests expect after reading.
    gradient.ClearStops();
    gradient.SetStop(0.25f, CQN_Color::FromRgb(1, 0, 0), 0.5f);
    gradient.SetStop(0.75f, CQN_Color::FromRgb(0, 0, 1), 1.0f);
    EXPECT_TRUE(shapes->GetChild(5)->SetGradient(&gradient));
    shapes->GetChild(5)->SetFillType(FillType::Gradient);

    // Looks up the source by the id given near the top. A failed lookup would leave the shape
    // without its template_dsrc element, which the version 6 test requires.
    EXPECT_TRUE(shapes->GetChild(6)->SetAttachedRecord(document.GetDataSources()->FindById(42)));

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->name.Assign(u"Pair");
    group->AddChild(Square(0, 300, 30));
    group->AddChild(Square(40, 300, 30));
    CQN_VeskCutMaterialPreset preset;
    // The ampersand is there on purpose of escaping: it has to be written as an entity in the XML
    // and come back as a single character.
    preset.name.Assign(u"Card & paper");
    preset.type = PresetType::Cut;
    group->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(preset);
    shapes->AddChild(std::move(group));

    // The picture file must exist before LoadFromFile reads it. Its path is kept in the result
    // because the file is still on disk when this function returns.
    made.source = SourcePicture();
    auto image = std::make_unique<CQN_VeskObjectImage>();
    EXPECT_TRUE(image->LoadFromFile(made.source));
    image->name.Assign(u"Photo");
    shapes->AddChild(std::move(image));

    // One stone broken out of a layout, on its own.
    CQN_VeskObjectRhinestone layout;
    // The layout exists only to supply the settings for the single stone and is not added to the
    // document. It and the path list must live until MakeSingleStoneFrom returns, as stonePath
    // points into that list.
    EXPECT_TRUE(layout.SetRhinestoneSettings(&stoneSettings, false));
    CQN_VeskPathList stonePaths;
    CQN_VeskPath* stonePath = stonePaths.AddCircle({300, 300, 312, 312});
    // Marks the circle as a fill stone; the version 6 test later expects a fill stone count of 1
    // on the object made from it.
    stonePath->fillStone = true;
    auto single = std::make_unique<CQN_VeskObjectRhinestone>();
    EXPECT_TRUE(single->MakeSingleStoneFrom(&layout, stonePath));
    single->SetSingle(true);
    shapes->AddChild(std::move(single));
    // Moves the finished layer to index 0 of the root. The local pointer is empty from here on, so
    // whatever needs GetChild on the layer has to be done above.
    page->GetRoot()->AddChild(std::move(shapes));

    // This layer becomes child 1 of the root, with the plain, vertical and arched texts at 0, 1
    // and 2. AddTextOnPath relies on that place and adds the fourth text at 3.
    auto texts = std::make_unique<CQN_VeskObjectGroupFolder>();
    texts->name.Assign(u"Texts");
    auto plain = TextOf(std::make_unique<CQN_VeskObjectGroupText>(), u"Ab");
    plain->justification = TextJustification::Full;
    CQN_VeskPierceSettings textPierce;
    textPierce.value = 0.125;
    EXPECT_TRUE(plain->SetPierceSettings(&textPierce, false));
    texts->AddChild(std::move(plain));
    texts->AddChild(TextOf(std::make_unique<CQN_VeskObjectGroupTextVertical>(), u"Up"));
    auto arch = TextOf(std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, ArchType::Inside), u"Arc");
    // Called once the three glyphs are in, since an arch layout has nothing to place before that.
    arch->LayoutArchIb();
    texts->AddChild(std::move(arch));
    page->GetRoot()->AddChild(std::move(texts));

    return made;
}

/// A text on a path is bound to its guide by the group that holds both, so
/// it is made the way the reader makes it.
void AddTextOnPath(CQN_VeskDocument& document)
{
    // Feeds a small hand-written XML tree to the version 6 object reader, with no file involved.
    // The function returns void because the ASSERT macros need it, and a failed one leaves this
    // function but not the test that called it.
    CQN_VeskVskfV6 format;
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(
        "<objects><group_path name=\"On a path\"><objects>"
        "<shape><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,400 Lp:289,401 Lp:290,498 ;\"/>"
        "</path_list></shape>"
        "<group_text_path><glyph glyph_id=\"80\" library=\"Gone Sans\"><path_list emx=\"0\"><pth i=\"1\" "
        "t=\"e\" "
        "s=\"0\" pts=\"Mp:0,0 Lp:11,0 Lp:12,20 ;\"/></path_list></glyph></group_text_path>"
        "</objects></group_path></objects>"));
    // Child 1 of the root is the layer of texts, so MakeEverything must have filled the page
    // first. The group read here is appended to that layer.
    CQN_VeskObject* texts = document.GetPage(0)->GetRoot()->GetChild(1);
    ASSERT_TRUE(format.ReadObjects(*texts, reader.GetRoot()));
    // Objects without an id get theirs once their page is read.
    vskf::AssignWaitingIds(*texts);
}

/// The element names of the file's objects and their counts.
std::map<std::string, int> ElementCounts(const std::string& text)
{
    // A name that does not occur gets no entry at all, not a zero, so callers ask count() before
    // at().
    std::map<std::string, int> counts;
    for (const char* name :
         {"shape",           "group",    "glyph",        "group_text", "group_text_vert", "group_text_arch",
          "group_text_path", "image",    "group_folder", "group_path", "group_canvas",    "shape_rhinestone",
          "rhinestone",      "lattice",  "linefill",     "pierce",     "pattern_fill",    "gradient_fill",
          "template_dsrc",   "cmpreset", "guides",       "tiles",      "selection"}) {
        // The character after the name keeps longer names out: "shape" followed by a space or a
        // closing bracket does not match shape_rhinestone, nor does "group" match group_text.
        // Closing tags do not match either, as a slash follows their opening bracket.
        for (const char* end : {" ", ">"}) {
            const std::string head = std::string("<") + name + end;
            for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
                ++counts[name];
        }
    }
    return counts;
}

/// The number of attributes in the head of the first element of that name.
int AttributeCount(const std::string& text, const std::string& name)
{
    // The space after the name means that only an element with attributes is found, and keeps out
    // longer names. No match gives -1, which no real count can equal. The count is the number of
    // ="  pairs before the first closing bracket, so b="1" c="2" gives 2; a value holding a bare
    // closing bracket would end it early.
    const std::size_t head = text.find("<" + name + " ");
    if (head == std::string::npos)
        return -1;
    const std::string line = text.substr(head, text.find('>', head) - head);
    int count = 0;
    for (std::size_t at = line.find("=\""); at != std::string::npos; at = line.find("=\"", at + 1))
        ++count;
    return count;
}

} // namespace

// Runs a chain of three saves and two opens, each open feeding the next save. The first text is
// searched for the expected elements, the three texts are compared with one another, and the
// document from the second open is then checked value by value.
TEST(ProjectWholeDocument, EveryElementSurvivesTwoSavesWithoutItsFontAndSourcePicture)
{
    OneStone stones;
    SetProjectStones(&stones);
    struct Unregister
    {
        // Runs on every way out, including the early return of a failed ASSERT. Locals are
        // destroyed in reverse order, so the registration ends while stones still exists, and
        // after the documents declared further down are gone.
        ~Unregister() { SetProjectStones(nullptr); }
    } unregister;
    Everything made = MakeEverything(stones);
    AddTextOnPath(*made.document);
    CQN_VeskPage* page = made.document->GetPage(0);
    CQN_VeskObject* shapes = page->GetRoot()->GetChild(0);
    // Selects the pierced shape and then the group. The order is part of the check, as the end of
    // the test expects them back at positions 0 and 1.
    page->GetSelection().Add(shapes->GetChild(3));
    page->GetSelection().Add(shapes->GetChild(10));

    // The user's picture goes once the image holds its pixels.
    ASSERT_TRUE(fs::remove(made.source.GetPathUtf8()));

    std::vector<std::string> saved;
    std::unique_ptr<CQN_VeskDocument> current = std::move(made.document);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const fs::path path = Scratch("everything-" + std::to_string(cycle) + ".vdn6");
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *current, VskfWritePagePreview))
            << cycle;
        saved.push_back(Slurp(path));
        // The third save is needed only for its text, so it is not opened; current stays the
        // document read from the second file.
        if (cycle == 2)
            break;
        auto reopened = std::make_unique<CQN_VeskDocument>();
        // Kept as a named object because the state of its format is examined after the read.
        CQN_VeskVskfReader reader;
        ASSERT_TRUE(reader.Read(CQN_FilePath(path.string()), *reopened, 0)) << cycle;
        // Holds only while no font of this name is installed on the machine that runs the test.
        EXPECT_EQ(reader.GetFormat()->State().missingFonts.count(u"Gone Sans"), 1u) << cycle;
        EXPECT_TRUE(reader.GetFormat()->State().missingImages.empty()) << "the picture is embedded";
        // Replacing current destroys the document it held. After the first cycle that is the one
        // built above, so page and shapes must not be used any more.
        current = std::move(reopened);
    }

    // Every object element, cut style and settings child is in the file.
    const std::map<std::string, int> counts = ElementCounts(saved[0]);
    for (const char* name :
         {"shape",           "group",    "glyph",        "group_text", "group_text_vert", "group_text_arch",
          "group_text_path", "image",    "group_folder", "group_path", "group_canvas",    "shape_rhinestone",
          "rhinestone",      "lattice",  "linefill",     "pierce",     "pattern_fill",    "gradient_fill",
          "template_dsrc",   "cmpreset", "guides",       "tiles",      "selection"})
        EXPECT_GE(counts.count(name) ? counts.at(name) : 0, 1) << name;
    for (const char* style : {"cut", "draw", "score", "printcut_cut", "printcut_print", "colorlayerkey_cut",
                              "flexcut", "flexcutdorsk", "creasing", "none"})
        EXPECT_NE(saved[0].find(std::string("cutdraw_type=\"") + style + "\""), std::string::npos) << style;
    // The counts pin down how many attributes the writer gives the first element of each name.
    // Adding or dropping an attribute in the writer means changing the number here.
    EXPECT_EQ(AttributeCount(saved[0], "rhinestone"), 26);
    EXPECT_EQ(AttributeCount(saved[0], "linefill"), 13);
    EXPECT_EQ(AttributeCount(saved[0], "gradient_fill"), 43);

    // Each save writes what the one before it wrote, but for fresh keys and
    // temporary file names.
    EXPECT_EQ(WithoutFreshValues(saved[1]), WithoutFreshValues(saved[0]));
    EXPECT_EQ(WithoutFreshValues(saved[2]), WithoutFreshValues(saved[1]));

    // The document read the second time holds what was made.
    CQN_VeskDocument& back = *current;
    EXPECT_EQ(back.notes.keywords[2].ToUtf8(), "third");
    EXPECT_EQ(back.notes.help_text.ToUtf8(), "Cut slowly.");
    ASSERT_EQ(back.PageCount(), 1u);
    CQN_VeskPage& readPage = *back.GetPage(0);
    ASSERT_TRUE(readPage.guidelines);
    // The two lists are added up, so this shows that both lines came back but not which
    // orientation each has.
    EXPECT_EQ(readPage.guidelines->Vertical().size() + readPage.guidelines->Horizontal().size(), 2u);
    ASSERT_EQ(readPage.tile_layout.tiles.size(), 2u);
    EXPECT_FALSE(readPage.tile_layout.tiles[1]->enabled);
    ASSERT_NE(dynamic_cast<CQN_VeskObjectCanvas*>(readPage.GetCanvas()), nullptr);
    EXPECT_EQ(readPage.GetCanvas()->GetChildCount(), 1u);
    ASSERT_EQ(readPage.GetRoot()->GetChildCount(), 2u);
    const CQN_VeskObject& readShapes = *readPage.GetRoot()->GetChild(0);
    // Ten shapes, the group, the image and the single stone. It is an ASSERT because the checks
    // below index children up to 12.
    ASSERT_EQ(readShapes.GetChildCount(), 13u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(readShapes.GetChild(i)->name.ToUtf8(), fmt::format("Style {}", i));
        EXPECT_EQ(int(readShapes.GetChild(i)->cutdraw_type), i) << "cut style codes run 0 to 9";
    }
    ASSERT_TRUE(readShapes.GetChild(0)->GetRhinestoneSettings());
    // The stone is looked up again during the read, so this passes only if the file led back to
    // the registered stone.
    EXPECT_EQ(readShapes.GetChild(0)->GetRhinestoneSettings()->stone, stones.Stone());
    EXPECT_EQ(readShapes.GetChild(0)->GetRhinestoneSettings()->fillPattern, 5);
    ASSERT_TRUE(readShapes.GetChild(1)->GetLatticeSettings());
    EXPECT_EQ(readShapes.GetChild(1)->GetLatticeSettings()->direction, 2);
    ASSERT_TRUE(readShapes.GetChild(2)->GetLineFillSettings());
    EXPECT_EQ(readShapes.GetChild(2)->GetLineFillSettings()->origin, LineFillOrigin::Centre);
    ASSERT_TRUE(readShapes.GetChild(3)->GetPierceSettings());
    EXPECT_DOUBLE_EQ(readShapes.GetChild(3)->GetPierceSettings()->value, 0.25);
    ASSERT_TRUE(readShapes.GetChild(4)->side.Get().pattern_fill);
    EXPECT_DOUBLE_EQ(readShapes.GetChild(4)->side.Get().pattern_fill->rotation, 30);
    ASSERT_TRUE(readShapes.GetChild(5)->side.Get().gradient_fill);
    EXPECT_EQ(readShapes.GetChild(5)->side.Get().gradient_fill->GetStops().size(), 2u);
    ASSERT_TRUE(readShapes.GetChild(6)->side.Get().template_dsrc);
    EXPECT_EQ(readShapes.GetChild(6)->side.Get().template_dsrc->name.ToUtf8(), "Names");
    const CQN_VeskObject& pair = *readShapes.GetChild(10);
    EXPECT_EQ(pair.GetKind(), ObjectKind::Group);
    ASSERT_TRUE(pair.cmpreset);
    EXPECT_EQ(pair.cmpreset->name.ToUtf8(), "Card & paper");
    EXPECT_EQ(pair.GetChildCount(), 2u);

    const auto* image = dynamic_cast<const CQN_VeskObjectImage*>(readShapes.GetChild(11));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel_width, 3);
    EXPECT_EQ(image->pixel_height, 2);
    CQN_Image pixels;
    ASSERT_TRUE(image->DecodeStoredImage(pixels));
    // The first byte is the single 250 among bytes of 40, so swapped rows or a reversed channel
    // order would read 40 here.
    EXPECT_EQ(pixels.Pixels()[0], 250) << "the pixels of the picture that is gone";

    const auto* stone = dynamic_cast<const CQN_VeskObjectRhinestone*>(readShapes.GetChild(12));
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->IsSingle());
    EXPECT_EQ(stone->GetFillStoneCount(), 1);

    const CQN_VeskObject& readTexts = *readPage.GetRoot()->GetChild(1);
    ASSERT_EQ(readTexts.GetChildCount(), 4u);
    const auto* plain = dynamic_cast<const CQN_VeskObjectGroupText*>(readTexts.GetChild(0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->justification, TextJustification::Full);
    ASSERT_TRUE(plain->GetPierceSettings());
    ASSERT_EQ(plain->GetChildCount(), 2u);
    const auto* glyph = static_cast<const CQN_VeskObjectGlyph*>(plain->GetChild(0));
    EXPECT_EQ(glyph->glyph_id, u'A');
    EXPECT_EQ(glyph->Font().GetFaceName().ToUtf8(), "Gone Sans");
    EXPECT_EQ(glyph->path_list.GetCount(), 1u) << "the outline stands in for the font";
    EXPECT_EQ(static_cast<const CQN_VeskObjectGroupText*>(readTexts.GetChild(1))->GetTextKind(),
              TextKind::Vertical);
    const auto* arch = dynamic_cast<const CQN_VeskObjectGroupTextArch*>(readTexts.GetChild(2));
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->arch_type, ArchType::Inside);
    EXPECT_DOUBLE_EQ(arch->arch_radius, 3);
    EXPECT_EQ(readTexts.GetChild(3)->GetKind(), ObjectKind::GroupPath);
    ASSERT_EQ(readTexts.GetChild(3)->GetChildCount(), 2u);

    // The selection must point to the very objects of the page just read, in the order they were
    // selected, not to copies of them.
    ASSERT_EQ(readPage.GetSelection().Count(), 2u);
    EXPECT_EQ(readPage.GetSelection().Objects()[0], readShapes.GetChild(3));
    EXPECT_EQ(readPage.GetSelection().Objects()[1], readShapes.GetChild(10));
}

namespace {

/// The text with the values that differ between two saves of one design
/// emptied: the coordinate keys and the coordinates they hide, and the names
/// of the temporary picture files.
std::string WithoutKeysAndCoordinates(std::string text)
{
    // Goes through the whole text at once, not by line, so x and y are emptied on any element. The
    // leading space keeps out longer attribute names that end in the same letters. Since the
    // coordinates are gone from this comparison, ExpectSameBounds has to check the geometry.
    for (const char* key : {" emx=\"", " s=\"", " pts=\"", " x=\"", " y=\"", " img_src_tmp=\"", " thumb_src=\"",
                            " img_src2=\"", " img_srci=\""})
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const std::size_t start = at + std::strlen(key);
            text.erase(start, text.find('"', start) - start);
        }
    return text;
}

// No argument names a version: callers differ only in the extension of the path, and the tests
// look in the text for the element of the version they asked for. Failures are reported with
// EXPECT, as ASSERT cannot be used in a function that returns a value, so a document comes back
// even when the save or read failed.
std::unique_ptr<CQN_VeskDocument> SaveAndOpen(CQN_VeskDocument& document, const fs::path& path, std::string* text)
{
    // Runs before the write and the read of each call, so registering the older formats more than
    // once has to be harmless.
    RegisterLegacyProjectFormats23();
    EXPECT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, VskfWritePagePreview));
    if (text)
        *text = Slurp(path);
    auto back = std::make_unique<CQN_VeskDocument>();
    EXPECT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), *back, 0));
    return back;
}

// Compares the four sides one by one with an absolute tolerance of 0.001, so both a shift and a
// change of size are caught, while the rounding of coordinates written as text is let through.
void ExpectSameBounds(const CQN_VeskObject& made, const CQN_VeskObject& read, const std::string& what)
{
    EXPECT_NEAR(made.GetVisualBounds().x0, read.GetVisualBounds().x0, 1e-3) << what;
    EXPECT_NEAR(made.GetVisualBounds().y0, read.GetVisualBounds().y0, 1e-3) << what;
    EXPECT_NEAR(made.GetVisualBounds().x1, read.GetVisualBounds().x1, 1e-3) << what;
    EXPECT_NEAR(made.GetVisualBounds().y1, read.GetVisualBounds().y1, 1e-3) << what;
}

} // namespace

// Saves and opens twice in version 3, then applies the same checks to both documents, so a value
// that survives the first round but is lost in the second is caught too. The document that was
// built stays alive to the end, as its bounds are the reference.
TEST(ProjectWholeDocument, Version3KeepsEveryObjectItHasWordsForAcrossTwoSaves)
{
    OneStone stones;
    SetProjectStones(&stones);
    struct Unregister
    {
        ~Unregister() { SetProjectStones(nullptr); }
    } unregister;
    Everything made = MakeEverything(stones);
    AddTextOnPath(*made.document);
    CQN_VeskDocument& document = *made.document;
    CQN_VeskPage* first = document.GetPage(0);
    CQN_VeskObject* shapes = first->GetRoot()->GetChild(0);
    shapes->GetChild(7)->shadow_size = 0.5;
    // Shape 7 has no settings child from MakeEverything, so the shadow can be tested on it alone.
    shapes->GetChild(7)->style = ObjectStyle::Shadow;
    first->GetSelection().Add(shapes->GetChild(3));
    first->GetSelection().Add(shapes->GetChild(10));
    CQN_VeskPage* second = document.AppendPage(std::make_unique<CQN_VeskPage>(&document));
    second->name = CQN_WideString("Second");
    second->GetRoot()->AddChild(Square(10, 10, 50));
    // Makes the second page current, so that the page index of 1 read back differs from the index
    // of the first page.
    document.SetCurrentPage(second);

    std::string saved[3];
    // Both opened documents are kept for the loop below; the third save is made for its text
    // alone.
    auto once = SaveAndOpen(document, Scratch("everything.vskf3"), &saved[0]);
    auto twice = SaveAndOpen(*once, Scratch("everything-again.vskf3"), &saved[1]);
    (void)SaveAndOpen(*twice, Scratch("everything-third.vskf3"), &saved[2]);
    // Shows that the raw texts do differ, so the next comparison has to empty the keys first.
    EXPECT_NE(saved[1], saved[2]) << "fresh keys at every save";
    // The first save writes the cut styles version 3 has no word for empty.
    EXPECT_EQ(WithoutKeysAndCoordinates(saved[1]), WithoutKeysAndCoordinates(saved[2]));
    EXPECT_NE(saved[0].find("<vesk3_data "), std::string::npos);
    EXPECT_NE(saved[0].find("<preview data=\""), std::string::npos);
    // Has an outside program confirm that the file is well-formed XML. xmllint must be installed:
    // a shell that cannot find it returns a nonzero status and the check fails.
    EXPECT_EQ(std::system(("xmllint --noout " + Scratch("everything.vskf3").string()).c_str()), 0);

    for (const CQN_VeskDocument* back : {once.get(), twice.get()}) {
        ASSERT_EQ(back->PageCount(), 2u);
        EXPECT_EQ(back->GetCurrentPageIndex(), 1);
        EXPECT_EQ(back->GetPage(1)->name.ToUtf8(), "Second");
        EXPECT_EQ(back->notes.keywords[2].ToUtf8(), "third");
        EXPECT_EQ(back->notes.help_text.ToUtf8(), "Cut slowly.") << "the help survives open and save";
        ExpectSameBounds(*second->GetRoot()->GetChild(0), *back->GetPage(1)->GetRoot()->GetChild(0), "page 2");
        const CQN_VeskPage& page = *back->GetPage(0);
        ASSERT_EQ(page.tile_layout.tiles.size(), 2u);
        EXPECT_FALSE(page.tile_layout.tiles[1]->enabled);
        ASSERT_EQ(page.GetRoot()->GetChildCount(), 2u);
        const CQN_VeskObject& readShapes = *page.GetRoot()->GetChild(0);
        EXPECT_EQ(readShapes.GetKind(), ObjectKind::Layer);
        EXPECT_EQ(readShapes.name.ToUtf8(), "Shapes");
        ASSERT_EQ(readShapes.GetChildCount(), 13u);
        for (int i = 0; i < 10; ++i) {
            // Version 3 has words for the first six cut styles only, and a
            // score line opens as a cut.
            EXPECT_EQ(int(readShapes.GetChild(i)->cutdraw_type), i < 6 && i != 2 ? i : 0) << i;
            // The bounds must hold for all ten shapes, including those whose cut style was changed
            // on the way.
            ExpectSameBounds(*shapes->GetChild(i), *readShapes.GetChild(i), fmt::format("shape {}", i));
        }
        EXPECT_DOUBLE_EQ(readShapes.GetChild(7)->shadow_size, 0.5);
        EXPECT_EQ(readShapes.GetChild(7)->style, ObjectStyle::Shadow);
        ASSERT_TRUE(readShapes.GetChild(0)->GetRhinestoneSettings());
        EXPECT_EQ(readShapes.GetChild(0)->GetRhinestoneSettings()->stone, stones.Stone());
        ASSERT_TRUE(readShapes.GetChild(1)->GetLatticeSettings());
        EXPECT_EQ(readShapes.GetChild(1)->GetLatticeSettings()->direction, 2);
        ASSERT_TRUE(readShapes.GetChild(4)->side.Get().pattern_fill);
        EXPECT_DOUBLE_EQ(readShapes.GetChild(4)->side.Get().pattern_fill->rotation, 30);
        ASSERT_TRUE(readShapes.GetChild(5)->side.Get().gradient_fill);
        EXPECT_EQ(readShapes.GetChild(5)->side.Get().gradient_fill->GetStops().size(), 2u);
        EXPECT_EQ(readShapes.GetChild(10)->GetKind(), ObjectKind::Group);
        EXPECT_EQ(readShapes.GetChild(10)->GetChildCount(), 2u);
        const auto* image = dynamic_cast<const CQN_VeskObjectImage*>(readShapes.GetChild(11));
        ASSERT_NE(image, nullptr);
        CQN_Image pixels;
        ASSERT_TRUE(image->DecodeStoredImage(pixels));
        EXPECT_EQ(pixels.Width(), 3u);
        EXPECT_EQ(pixels.Pixels()[0], 250);
        // Version 3 has no element of a stone standing alone: its generic object keeps the stone.
        ASSERT_TRUE(readShapes.GetChild(12)->GetRhinestoneSettings());
        ExpectSameBounds(*shapes->GetChild(12), *readShapes.GetChild(12), "stone");
        const CQN_VeskObject& readTexts = *page.GetRoot()->GetChild(1);
        // The three texts of MakeEverything and the text on a path that AddTextOnPath put last.
        ASSERT_EQ(readTexts.GetChildCount(), 4u);
        EXPECT_EQ(static_cast<const CQN_VeskObjectGroupText*>(readTexts.GetChild(0))->GetChildCount(), 2u);
        EXPECT_EQ(static_cast<const CQN_VeskObjectGroupText*>(readTexts.GetChild(1))->GetTextKind(),
                  TextKind::Vertical);
        EXPECT_EQ(readTexts.GetChild(3)->GetKind(), ObjectKind::GroupPath);
        EXPECT_EQ(readTexts.GetChild(3)->GetChildCount(), 2u);
        ASSERT_EQ(page.GetSelection().Count(), 2u);
        EXPECT_EQ(page.GetSelection().Objects()[0], readShapes.GetChild(3));
        EXPECT_EQ(page.GetSelection().Objects()[1], readShapes.GetChild(10));
    }
}

// Makes a single save and open, without a text on a path or a selection, and checks what is
// compared here by value, not by saving again.
TEST(ProjectWholeDocument, Version2KeepsItsPagesObjectsAndLayers)
{
    OneStone stones;
    SetProjectStones(&stones);
    struct Unregister
    {
        ~Unregister() { SetProjectStones(nullptr); }
    } unregister;
    Everything made = MakeEverything(stones);
    CQN_VeskDocument& document = *made.document;
    CQN_VeskObject* shapes = document.GetPage(0)->GetRoot()->GetChild(0);
    // Moves shape 8 before the save. The offsets of 0.5 and 0.25 are far above the tolerance of
    // 0.001, so losing the move would fail the bounds check in the loop.
    shapes->GetChild(8)->Translate(0.5, 0.25, TransformStore);
    // A hidden shape still has to be written: the child count of 13 and the visibility check below
    // both depend on it.
    shapes->GetChild(8)->SetVisible(false);
    shapes->GetChild(9)->shadow_size = 0.25;
    std::string text;
    auto back = SaveAndOpen(document, Scratch("everything.vskf2"), &text);
    EXPECT_NE(text.find("<vesk2_data "), std::string::npos);
    EXPECT_EQ(text.find("<project_help"), std::string::npos) << "version 2 has no help";
    EXPECT_EQ(std::system(("xmllint --noout " + Scratch("everything.vskf2").string()).c_str()), 0);
    ASSERT_EQ(back->PageCount(), 1u);
    const CQN_VeskObject& root = *back->GetPage(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2u);
    const CQN_VeskObject& readShapes = *root.GetChild(0);
    EXPECT_EQ(readShapes.GetKind(), ObjectKind::Layer);
    EXPECT_EQ(readShapes.name.ToUtf8(), "Shapes");
    ASSERT_EQ(readShapes.GetChildCount(), 13u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(readShapes.GetChild(i)->name.ToUtf8(), fmt::format("Style {}", i)) << i;
        ExpectSameBounds(*shapes->GetChild(i), *readShapes.GetChild(i), fmt::format("shape {}", i));
        // Makes sure there is a path before GetPath(0) is used. The closed flag is checked
        // separately because an open outline could have the same bounds.
        ASSERT_EQ(readShapes.GetChild(i)->path_list.GetCount(), 1u);
        EXPECT_TRUE(readShapes.GetChild(i)->path_list.GetPath(0)->closed) << i;
    }
    EXPECT_FALSE(readShapes.GetChild(8)->IsVisible());
    EXPECT_DOUBLE_EQ(readShapes.GetChild(9)->shadow_size, 0.25);
    EXPECT_EQ(readShapes.GetChild(10)->GetKind(), ObjectKind::Group);
    EXPECT_EQ(readShapes.GetChild(10)->GetChildCount(), 2u);
    EXPECT_EQ(readShapes.GetChild(11)->GetKind(), ObjectKind::Image);
    EXPECT_NEAR(readShapes.GetChild(11)->transform.m[0][0], shapes->GetChild(11)->transform.m[0][0], 1e-4)
        << "a picture keeps the transform that places its pixels";
    ExpectSameBounds(*shapes->GetChild(11), *readShapes.GetChild(11), "picture");
    const CQN_VeskObject& readTexts = *root.GetChild(1);
    // Three and not four, as AddTextOnPath is not called in this test.
    ASSERT_EQ(readTexts.GetChildCount(), 3u);
    EXPECT_EQ(readTexts.GetChild(0)->GetChildCount(), 2u) << "the glyphs";
}
