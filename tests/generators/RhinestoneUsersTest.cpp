// What the users of rhinestone layouts make of them: SVG exports through the
// stone parts, and single stones through the project file's own element.

#include "generators/stones/StoneLibrary.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoItems.h"
#include "formats/ExportSettings.h"
#include "formats/svg/ExporterSvg.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Png.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "pathops/ops/LatticeBuilder.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "project/ProjectStones.h"
#include "project/Vskf.h"
#include "project/VskfFront.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Registers the stones and their placement for each test and takes both away again afterwards. The
// settings start with the library's default stone and no request for fill stones; a test that
// needs those sets `fill` before it calls StonedSquare.
struct StonesFixture : ::testing::Test
{
    void SetUp() override
    {
        RegisterStoneLibrary();
        RegisterRhinestonePlacement();
        library = RhinestoneShapeLibrary::GetMain();
        ASSERT_NE(library, nullptr);
        settings.stone = library->GetDefault();
    }
    void TearDown() override
    {
        // These hooks outlive the fixture object, so a later test would otherwise still find them
        // set.
        RhinestonePlacement() = {};
        SetProjectStones(nullptr);
    }

    /// A square of the given side with an outline row of stones.
    std::unique_ptr<CQN_VeskObjectShape> StonedSquare(double side)
    {
        auto square = std::make_unique<CQN_VeskObjectShape>();
        // Path coordinates run 96 to one unit of GetLeft, MoveTo and MoveBy. The square's corner
        // therefore stands at (1, 1) in those units, and a side of 192 is 2 long.
        square->GetPathList().AddRect(96, 96, 96 + side, 96 + side);
        // The path list was filled directly, so the bounds are brought up to date before stones
        // are laid on the shape.
        square->UpdateVisualBounds();
        EXPECT_TRUE(square->SetRhinestoneSettings(&settings, true));
        return square;
    }

    const RhinestoneShapeLibrary* library = nullptr;
    RhinestoneSettings settings;
};

std::string Temp(const char* name)
{
    // The names are fixed, so a later run writes over the files of an earlier one.
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

/// What `write` puts into a project file, without a header.
std::string ProjectXml(const std::function<void(CQN_XmlWriter&)>& write)
{
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    // ReadFirstObject wraps this text in an element of its own, and an XML declaration is not
    // allowed inside an element.
    options.header = false;
    EXPECT_TRUE(writer.OpenMemory(options));
    write(writer);
    writer.Close();
    // Copied into a string while the local writer still exists, and taken only after Close.
    return std::string(writer.Text());
}

/// The first object of a list of project elements, read back.
std::unique_ptr<CQN_VeskObject> ReadFirstObject(CQN_VeskVskf& format, const std::string& elements)
{
    CQN_XmlReader reader;
    // The wrapper gives the fragment the single root that XML demands. Text that is not
    // well-formed gives null, which callers check before using the object.
    if (!reader.LoadFromMemory("<objects>" + elements + "</objects>"))
        return nullptr;
    // Only the first element is turned into an object; others after it are ignored.
    CQN_XmlNode element = reader.GetRoot().FirstElementChild();
    return format.CreateObject(element.Name(), element);
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count as well:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(StonesFixture, AnSvgExportWritesOneCircleAPerStone)
{
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto square = StonedSquare(192);
    // Read before the square is moved into the page, since `square` is null after that.
    const int stones = RhinestoneLayoutOf(*square)->GetStoneCount();
    ASSERT_GT(stones, 10);
    ASSERT_TRUE(page->AddObject(std::move(square)));
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterSvg exporter;
    const std::string path = Temp("stones.svg");
    ASSERT_TRUE(exporter.Export(&document, page, CQN_FilePath(path), options));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The stones stand for the square: one closed path of four curves each.
    const std::string svg = text.str();
    ASSERT_EQ(Count(svg, "<path"), 1) << "the outline part's stones in one path element";
    const std::size_t d = svg.find(" d=\"", svg.find("<path"));
    ASSERT_NE(d, std::string::npos);
    // The 4 skips the blank, the d, the equals sign and the opening quote. The length runs from
    // there up to the closing quote.
    const std::string data = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
    // One M starts each stone and one C stands for each curve. This counts on absolute commands
    // with the letter repeated for every curve; ten stones would give 10 M and 40 C.
    EXPECT_EQ(Count(data, "M"), stones);
    EXPECT_EQ(Count(data, "C"), 4 * stones);

    // Programs we did not write read the file: it is well-formed, and drawn
    // as written (72 per inch) each stone of 3.2 mm with its 0.75 outline
    // covers pi (r + 0.375)^2 pixels in the stones' grey #888888.
    if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
        // The path is in single quotes for the shell, so a temporary directory with blanks in its
        // name still works. xmllint exits with 0 when the file is well-formed.
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    }
    // Skipping ends the test here, but the checks on the path data above have already run.
    if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed";
    // The ink sum below is scaled to this grey, so another fill colour would make it meaningless.
    ASSERT_NE(svg.find("fill:#888888"), std::string::npos);
    const std::string png = Temp("stones.png");
    // The white background gives uncovered pixels the full value in every channel, which counts as
    // no ink.
    ASSERT_EQ(std::system(("rsvg-convert -b white '" + path + "' -o '" + png + "'").c_str()), 0);
    const auto bytes = imaging_files::ReadAll(png, std::uint64_t{1} << 26);
    ASSERT_TRUE(bytes.has_value());
    CQN_ImagePng image;
    image.requestedDepth = 32;
    ASSERT_TRUE(DecodePngFromMemory(image, bytes->data(), bytes->size()));
    double ink = 0; // in pixels of full coverage, antialiased edges in part
    // 1 - 136 / 255 is about 0.467, the darkness of a fully covered pixel. Dividing by it makes
    // white count 0, full grey 1 and a half covered edge pixel about 0.5.
    const double grey = 1 - 0x88 / 255.0;
    const std::size_t step = static_cast<std::size_t>(image.BytesPerPixel());
    for (std::size_t i = 0; i < static_cast<std::size_t>(image.Width()) * image.Height(); ++i) {
        // Pixels are addressed as one unbroken run, with no padding between rows. The three colour
        // bytes are only added up, so their order does not matter.
        const std::uint8_t* p = image.Pixels() + i * step;
        ink += (1.0 - (p[0] + p[1] + p[2]) / (3 * 255.0)) / grey;
    }
    // 1.6 / 25.4 * 72 is about 4.54, and with half the outline width r is about 4.91. Each stone
    // then covers about 75.8 pixels.
    const double r = 1.6 / 25.4 * 72 + 0.375;
    const double expected = stones * 3.14159265358979 * r * r;
    // The margin of 3 % is for antialiasing. Overlapping stones would cover their common pixels
    // only once and bring the sum below the expected value.
    EXPECT_NEAR(ink, expected, 0.03 * expected);
}

namespace {

/// The colour drawn at the middle of the first stone of a part, with the
/// stoned shape drawn as on the mat.
std::array<int, 3> StoneColour(CQN_VeskObject& shape, const CQN_VeskObject& part)
{
    // Nothing scales the context, so path coordinates are pixels here. The 400 by 400 surface
    // holds the square these tests draw, which runs from 96 to 288.
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(400, 400, DrawingSurfaceKind::Image));
    context.Clear(0xFFFFFF);
    shape.Draw(context, DrawFill | DrawStroke);
    // The part must hold at least one stone, as its first path is taken without a check.
    const CQN_VeskBounds stone = part.GetPathList().GetPath(0)->GetBounds();
    // A third of the way in from the left keeps clear of the highlight.
    const int x = static_cast<int>(stone.x0 + (stone.x1 - stone.x0) / 3);
    const int y = static_cast<int>((stone.y0 + stone.y1) / 2);
    // Rows are found through the stride, which may be larger than the width times four.
    const std::uint8_t* p = context.GetData() + y * context.GetStride() + x * 4;
    // The surface keeps blue first, so the bytes are turned round to return red, green, blue.
    return {p[2], p[1], p[0]};
}

} // namespace

TEST_F(StonesFixture, UndoAndRedoOfAColourChangeRetintTheStones)
{
    // With fill on, the one square has both parts, and each case can look at its own.
    settings.fill = true;
    struct Case
    {
        int part; // the appearance item's part: fill or stroke
        bool fillStones;
    };
    // 1 goes with the fill colour and the fill stones, 2 with the stroke colour and the outline
    // stones. The `set` function below has to change the same side as the item records.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.fillStones ? "fill" : "outline");
        CQN_VeskDocument document;
        CQN_VeskPage* page = document.AddNewPage();
        auto owned = StonedSquare(192);
        CQN_VeskObject* square = owned.get();
        ASSERT_TRUE(page->AddObject(std::move(owned)));
        CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(*square);
        ASSERT_NE(layout, nullptr);
        // This pointer is used again after every colour change below, so retinting must keep the
        // layout and its parts rather than lay new ones.
        const CQN_VeskObject* part = c.fillStones ? static_cast<const CQN_VeskObject*>(layout->GetFillPart())
                                                  : layout->GetOutlinePart();
        ASSERT_NE(part, nullptr);
        const auto set = [&](const CQN_Color& colour) {
            if (c.fillStones)
                square->SetFillColor(colour);
            else
                square->SetStrokeColor(colour);
        };
        set(CQN_Color::FromRgb(0, 0, 1));
        // Made while the square is still blue, so blue is the state Undo goes back to. Red is set
        // only afterwards, yet Redo has to bring it back.
        CQN_UndoActionItem_Vesk_EditObjectAppearance item(*square, c.part);
        set(CQN_Color::FromRgb(1, 0, 0));
        // A stone tinted red draws about (210, 84, 84); blue the other way round.
        const auto tinted = [&](int strong, int weak) {
            // The arguments are indexes into red, green, blue. tinted(0, 2) asks for strong red
            // and weak blue: 210 > 150 and 84 < 120 pass, while a blue stone fails both.
            const auto rgb = StoneColour(*square, *part);
            return rgb[strong] > 150 && rgb[weak] < 120;
        };
        ASSERT_TRUE(tinted(0, 2));

        CQN_UndoContext context(document);
        ASSERT_TRUE(item.Undo(context));
        EXPECT_TRUE(tinted(2, 0)) << "the stones are blue again after Undo";
        ASSERT_TRUE(item.Redo(context));
        EXPECT_TRUE(tinted(0, 2)) << "the stones are red again after Redo";
    }
}

TEST_F(StonesFixture, ASingleStoneComesBackFromItsElementWhereItWas)
{
    auto square = StonedSquare(192);
    const CQN_VeskObjectRhinestone& layout = *RhinestoneLayoutOf(*square);
    // The third stone, not the first, so that a stone always copied from the start of the list
    // would not do.
    const CQN_VeskPath& third = *layout.GetOutlinePart()->GetPathList().GetPath(2);
    CQN_VeskObjectRhinestone single;
    ASSERT_TRUE(single.MakeSingleStoneFrom(&layout, &third));
    single.SetSingle(true);
    // Moved after it was made, so the position read back has to be the stone's own and not the one
    // it had in the square.
    single.MoveTo(3, 2);

    CQN_VeskVskfV6 format;
    const std::string xml = ProjectXml([&](CQN_XmlWriter& w) { format.WriteObject(single, w); });
    // The blank after the name keeps a longer element name with the same beginning from matching.
    ASSERT_NE(xml.find("<shape_rhinestone "), std::string::npos) << xml;
    EXPECT_NE(xml.find("single=\"true\""), std::string::npos);
    EXPECT_EQ(xml.find("stone_path_fill"), std::string::npos) << "an outline stone";

    auto back = ReadFirstObject(format, xml);
    ASSERT_TRUE(back);
    auto* stone = dynamic_cast<CQN_VeskObjectRhinestone*>(back.get());
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->IsSingle());
    EXPECT_EQ(stone->GetOutlineStoneCount(), 1);
    EXPECT_EQ(stone->GetFillStoneCount(), 0);
    EXPECT_EQ(stone->GetRhinestoneSettings()->stone, settings.stone);
    // Positions pass through decimal text in the file, hence a tolerance instead of equality.
    EXPECT_NEAR(stone->GetLeft(), 3, 1e-3);
    EXPECT_NEAR(stone->GetTop(), 2, 1e-3);
    EXPECT_NEAR(stone->GetWidth(), single.GetWidth(), 1e-3);
}

TEST_F(StonesFixture, TextsAndGroupsLayStonesOnEveryMember)
{
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    // A square of the same size, laid on its own, supplies the count that each letter and member
    // must reach.
    const auto alone = StonedSquare(192);
    ASSERT_NE(RhinestoneLayoutOf(*alone), nullptr);
    const int perSquare = RhinestoneLayoutOf(*alone)->GetStoneCount();
    ASSERT_GT(perSquare, 10);

    // A text's letters hold its outlines, a space holds none; a group's
    // members hold theirs.
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    for (double x : {96.0, 400.0}) {
        auto letter = std::make_unique<CQN_VeskObjectGlyph>();
        letter->GetPathList().AddRect(x, 96, x + 192, 96 + 192);
        letter->UpdateVisualBounds();
        text->AddChild(std::move(letter));
    }
    // A glyph without paths stands for the space. It is the text's third child, at index 2.
    text->AddChild(std::make_unique<CQN_VeskObjectGlyph>());
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto member = std::make_unique<CQN_VeskObjectShape>();
    member->GetPathList().AddRect(96, 400, 96 + 192, 400 + 192);
    member->UpdateVisualBounds();
    group->AddChild(std::move(member));
    // Plain pointers are taken before the page takes over ownership, because the unique pointers
    // are null afterwards.
    CQN_VeskObject* t = text.get();
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(page->AddObject(std::move(text)));
    ASSERT_TRUE(page->AddObject(std::move(group)));
    page->GetSelection().Add(t);
    page->GetSelection().Add(g);

    // The fill count starts at -1, so the 0 expected below shows that the call wrote it.
    int outline = 0, fill = -1;
    ASSERT_TRUE(page->GetSelection().ApplyRhinestoneSettings(settings, &outline, &fill));
    EXPECT_EQ(outline, 3 * perSquare) << "two letters and one member, each a square of its own";
    EXPECT_EQ(fill, 0);
    for (CQN_VeskObject* o : {t->GetChild(0), t->GetChild(1), g->GetChild(0)}) {
        ASSERT_NE(RhinestoneLayoutOf(*o), nullptr);
        EXPECT_EQ(RhinestoneLayoutOf(*o)->GetStoneCount(), perSquare);
    }
    EXPECT_EQ(RhinestoneLayoutOf(*t->GetChild(2)), nullptr) << "a space has nothing to lay stones on";
    ASSERT_NE(t->GetRhinestoneSettings(), nullptr) << "the text keeps them for the letters typed later";
    EXPECT_EQ(RhinestoneLayoutOf(*t), nullptr) << "the stones are the letters', never the text's too";

    // The dialog reads the group's settings back through its member.
    RhinestoneSettings read;
    // Starts as true, so false can only come from the call.
    bool mixed = true;
    page->GetSelection().GetCommonRhinestoneSettings(read, mixed);
    EXPECT_FALSE(mixed);
    EXPECT_EQ(read.stone, settings.stone);

    // Moved, the letters' stones go with them, dragged or nudged.
    const auto stonesLeft = [](const CQN_VeskObject* o) {
        return RhinestoneLayoutOf(*o)->GetOutlinePart()->GetPathList().GetBounds().x0 / 96;
    };
    const double before = stonesLeft(t->GetChild(0));
    // The letter's left edge is at 96 / 96 = 1, and the bound leaves 0.1 for stones that reach
    // over it.
    ASSERT_GT(before, 0.9);
    page->GetSelection().Clear();
    page->GetSelection().Add(t);
    // The steps of a drag: begin, move, then bring the decorations along. The nudge below needs
    // neither the first nor the last.
    page->GetSelection().BeginTransform();
    ASSERT_TRUE(page->GetSelection().MoveBy(1, 0));
    page->GetSelection().RegenerateDecorations(1);
    EXPECT_NEAR(stonesLeft(t->GetChild(0)), before + 1, 1e-6);
    // The nudge adds to the drag, so the stones now stand 1 + 0.5 from where they began.
    ASSERT_TRUE(page->GetSelection().NudgeRight(0.5));
    EXPECT_NEAR(stonesLeft(t->GetChild(0)), before + 1.5, 1e-6);
    // Both letters moved by the same amount, so the gap between them stays at 304 / 96, about
    // 3.17.
    EXPECT_NEAR(stonesLeft(t->GetChild(1)) - stonesLeft(t->GetChild(0)), (400.0 - 96) / 96, 1e-6);
    EXPECT_EQ(RhinestoneLayoutOf(*t->GetChild(0))->GetStoneCount(), perSquare);
    // Only the text was selected for the moves. The group joins again so that clearing the
    // settings at the end reaches its member too.
    page->GetSelection().Add(g);

    // A project file keeps the letters' stones.
    CQN_VeskVskfV6 format;
    auto back = ReadFirstObject(format, ProjectXml([&](CQN_XmlWriter& w) { format.WriteObject(*t, w); }));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetChildCount(), 3u);
    ASSERT_NE(RhinestoneLayoutOf(*back->GetChild(1)), nullptr);
    EXPECT_EQ(RhinestoneLayoutOf(*back->GetChild(1))->GetStoneCount(), perSquare);
    // Compares how far the stones start from their letter's left edge, so the check does not
    // depend on where the letter itself stands after reading.
    EXPECT_NEAR(stonesLeft(back->GetChild(1)) - back->GetChild(1)->GetLeft(),
                stonesLeft(t->GetChild(1)) - t->GetChild(1)->GetLeft(), 1e-3)
        << "laid on the letter as read";

    // Settings without a stone take every member's stones away.
    ASSERT_TRUE(page->GetSelection().ApplyRhinestoneSettings(RhinestoneSettings{}, &outline, &fill));
    EXPECT_EQ(outline, 0);
    // The text is in this list as well, because the settings it kept for later letters have to go
    // too.
    for (CQN_VeskObject* o : {t, t->GetChild(0), t->GetChild(1), g->GetChild(0)}) {
        EXPECT_EQ(RhinestoneLayoutOf(*o), nullptr);
        EXPECT_EQ(o->GetRhinestoneSettings(), nullptr);
    }
}

TEST_F(StonesFixture, ALetterTypedIntoAStonedOrLatticedTextTakesItsDecoration)
{
    RegisterLatticeBuilder();
    CQN_VeskLatticeSettings lattice;
    lattice.width = 0.1;
    lattice.spacing = 0.15;
    lattice.direction = 2;
    // What a letter laid with the text's decoration shows instead of its outline.
    const auto decoration = [](CQN_VeskObject& letter) -> const CQN_VeskPathList* {
        if (const CQN_VeskObjectRhinestone* stones = RhinestoneLayoutOf(letter))
            return stones->GetStoneCount() > 0 ? &stones->GetOutlinePart()->GetPathList() : nullptr;
        const CQN_VeskPathList* bars = letter.GetEffectivePathList(EffectivePaths::Lattice);
        return bars != &letter.GetPathList() ? bars : nullptr;
    };
    // Laid on the letter where it stands: within its box, grown by a stone.
    const auto expectOnLetter = [&](CQN_VeskObject& letter, const std::string& what) {
        // A failed ASSERT here leaves only this function, so the loop goes on to the other
        // letters. `what` tells which letter and stage failed.
        const CQN_VeskPathList* laid = decoration(letter);
        ASSERT_NE(laid, nullptr) << what;
        const CQN_VeskBounds on = laid->GetBounds(), box = letter.GetBounds();
        // 19.2 in path coordinates. A stone of 3.2 mm is about 12.1 across, so one that overhangs
        // the box still passes, while a decoration left at another letter's place should not.
        const double slack = 0.2 * 96;
        EXPECT_GT(on.x0, box.x0 - slack) << what;
        EXPECT_LT(on.x1, box.x1 + slack) << what;
        EXPECT_GT(on.y0, box.y0 - slack) << what;
        EXPECT_LT(on.y1, box.y1 + slack) << what;
    };
    for (const bool stones : {true, false}) {
        const std::string kind = stones ? "stones" : "lattice";
        CQN_VeskObjectGroupText text;
        textfixtures::TypeBoxText(text, "AB", 1.5, 0.5);
        if (stones)
            ASSERT_TRUE(text.SetRhinestoneSettings(&settings, true));
        else
            ASSERT_TRUE(text.SetLatticeSettings(&lattice, true));
        // The letters present when the settings are applied must be decorated first, or the checks
        // on typed ones would prove little.
        ASSERT_NE(decoration(*text.GlyphAt(0)), nullptr) << kind;

        // Typed alone and typed as a run, after the letters and between them.
        ASSERT_TRUE(text.TypeGlyph(textfixtures::MakeBoxGlyph(u'C', 1.5), nullptr));
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> run;
        run.push_back(textfixtures::MakeBoxGlyph(u'D', 1.5));
        run.push_back(textfixtures::MakeBoxGlyph(u'E', 1.5));
        // An empty selection is a caret, here after the first letter. The run goes in there, which
        // turns A B C into A D E B C.
        text.SetSelection(1, 1);
        ASSERT_TRUE(text.TypeText(std::move(run), 0, nullptr));
        ASSERT_EQ(text.GlyphCount(), 5);
        for (int i = 0; i < text.GlyphCount(); ++i)
            expectOnLetter(*text.GlyphAt(i), kind + " letter " + std::to_string(i));
        // Deleting a letter, selected or by backspace, moves the later ones
        // with their decorations.
        text.SetSelection(0, 1);
        // Takes away the A, which leaves D E B C.
        ASSERT_EQ(text.DeleteText(0, nullptr), 1);
        // With the caret behind the D, backspace removes the letter before it and leaves E B C.
        text.SetSelection(1, 1);
        ASSERT_EQ(text.DeleteText(TextDeleteFlags::Backspace, nullptr), 1);
        ASSERT_EQ(text.GlyphCount(), 3);
        for (int i = 0; i < text.GlyphCount(); ++i)
            expectOnLetter(*text.GlyphAt(i), kind + " after deleting, letter " + std::to_string(i));
        // Two more letters bring the count back to five, the number expected after reading the
        // file.
        ASSERT_TRUE(text.TypeGlyph(textfixtures::MakeBoxGlyph(u'D', 1.5), nullptr));
        ASSERT_TRUE(text.TypeGlyph(textfixtures::MakeBoxGlyph(u'E', 1.5), nullptr));
        EXPECT_EQ(RhinestoneLayoutOf(text), nullptr) << kind;
        // The same address means that the text has no lattice of its own; the bars belong to its
        // letters alone.
        EXPECT_EQ(text.GetEffectivePathList(EffectivePaths::Lattice), &text.GetPathList()) << kind;

        // Saved and read back, the text still gives a new letter its decoration.
        CQN_VeskVskfV6 format;
        auto back =
            ReadFirstObject(format, ProjectXml([&](CQN_XmlWriter& w) { format.WriteObject(text, w); }));
        auto* read = dynamic_cast<CQN_VeskObjectGroupText*>(back.get());
        ASSERT_NE(read, nullptr) << kind;
        ASSERT_EQ(read->GlyphCount(), 5) << kind;
        // Derived shapes are rebuilt before anything is typed, so the new letter joins a text
        // whose letters are already complete.
        read->RebuildDerived(0);
        // The caret goes behind the fifth letter, so F becomes the sixth and the loop below covers
        // it along with those read.
        read->SetSelection(5, 5);
        ASSERT_TRUE(read->TypeGlyph(textfixtures::MakeBoxGlyph(u'F', 1.5), nullptr));
        for (int i = 0; i < read->GlyphCount(); ++i)
            expectOnLetter(*read->GlyphAt(i), kind + " read letter " + std::to_string(i));
    }
}

TEST_F(StonesFixture, AnOlderFilesGroupSettingsGoToItsMembers)
{
    // Older files kept a group's settings in the generic element, before
    // its members.
    CQN_VeskVskfV6 format;
    // The group element is put together by hand, with the settings ahead of the two squares. The
    // squares carry no settings of their own, so any stones found on them later must come from the
    // group.
    const std::string file = ProjectXml([&](CQN_XmlWriter& w) {
        w.PutString("<object_group id=\"1\">\n");
        format.WriteRhinestone(settings, w);
        for (double x : {96.0, 400.0}) {
            CQN_VeskObjectShape square;
            square.GetPathList().AddRect(x, 96, x + 192, 96 + 192);
            square.UpdateVisualBounds();
            format.WriteObject(square, w);
        }
        w.PutString("</object_group>\n");
    });
    auto group = ReadFirstObject(format, file);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 2u);
    // The file holds settings but no laid stones, so the members' layouts are built here, before
    // they are counted.
    group->RebuildDerived(0);
    // The temporary square lives until the end of the whole expression, long enough to read its
    // count.
    const int perSquare = RhinestoneLayoutOf(*StonedSquare(192))->GetStoneCount();
    for (const auto& member : group->Children()) {
        ASSERT_NE(member->GetRhinestoneSettings(), nullptr);
        ASSERT_NE(RhinestoneLayoutOf(*member), nullptr);
        EXPECT_EQ(RhinestoneLayoutOf(*member)->GetStoneCount(), perSquare);
    }
}
