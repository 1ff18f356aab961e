// Object to path, shape copies and stroke to path.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ObjectUtilsPath.h"
#include "pathops/ObjectUtilsShapeCopy.h"
#include "pathops/ObjectUtilsStrokePath.h"

#include "model/group/ObjectGroup.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "model/rhinestone/ObjectRhinestone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types the characters through the text fixture and hands the finished text to the caller, who
// owns it. Tests either move it into a page or group, or keep it alive beside the operation that
// reads it.
std::unique_ptr<CQN_VeskObjectGroupText> BoxText(const char* chars)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, chars, 0.5, 0.25);
    return text;
}

TEST(ObjectToPath, AGroupOfATextAndAShapeKeepsItsPlaceAndOrder)
{
    PageFixture page;
    // This rectangle is never added to the operation. It holds index 0 of the layer, so a
    // converted group that lost its place and went to the front would be noticed.
    page.Add(RectShape(500, 0, 510, 10));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(BoxText("ab"));
    group->AddChild(RectShape(0, 0, 10, 10));
    CQN_VeskObject* g = page.Add(std::move(group));

    CQN_VeskObjectUtilsPath op;
    op.AddObject(g);
    EXPECT_TRUE(op.ConvertToPaths());
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    // The result is read by position and not through g, so the check does not depend on whether
    // the conversion reuses or replaces the source object.
    CQN_VeskObject* converted = page.layer->GetChild(1);
    EXPECT_EQ(converted->GetKind(), ObjectKind::Group);
    ASSERT_EQ(converted->GetChildCount(), 2u);
    // The text turns into a group of its own with one shape per glyph, so the expected tree is a
    // group holding a group of two shapes, followed by the rectangle.
    EXPECT_EQ(converted->GetChild(0)->GetKind(), ObjectKind::Group);
    EXPECT_EQ(converted->GetChild(0)->GetChildCount(), 2u);
    EXPECT_EQ(converted->GetChild(0)->GetChild(0)->GetKind(), ObjectKind::Shape);
    EXPECT_EQ(converted->GetChild(1)->GetKind(), ObjectKind::Shape);
    // This check has to be fatal, because back() on an empty container is undefined. The outermost
    // converted object is expected last in the list.
    ASSERT_FALSE(op.Created().empty());
    EXPECT_EQ(op.Created().back(), converted);
}

// A space has no outline: converting "a b" gives the two letters only, not
// an invisible empty shape at the page origin.
TEST(ObjectToPath, ASpaceLeavesNoEmptyShapeInTheConvertedText)
{
    PageFixture page;
    CQN_VeskObject* text = page.Add(BoxText("a b"));
    CQN_VeskObjectUtilsPath op;
    op.AddObject(text);
    EXPECT_TRUE(op.ConvertToPaths());
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* converted = page.layer->GetChild(0);
    // Three characters were typed and one is a space, so two members remain. The loop below then
    // shows that neither of them is an empty path.
    EXPECT_EQ(converted->GetChildCount(), 2u);
    for (const auto& member : converted->Children())
        EXPECT_FALSE(member->GetPathList().IsEmpty());
}

TEST(ObjectToPath, ADashedRectangleBecomesItsDashPieces)
{
    PageFixture page;
    CQN_VeskObject* rect = page.Add(RectShape(0, 0, 20, 20));
    StrokeDash dash({4, 2});
    rect->SetStrokeDash(&dash, false);
    // Without this check the later test for a missing dash would also pass if the dash had never
    // been set.
    ASSERT_TRUE(rect->HasStrokeDash());
    CQN_VeskObjectUtilsPath op;
    op.AddObject(rect);
    op.ConvertToPaths();
    CQN_VeskObject* converted = page.layer->GetChild(0);
    EXPECT_FALSE(converted->HasStrokeDash());
    // The pieces are separate paths within one shape, not children of a group. Each must stay
    // open, since a closed piece would gain a side running back to its start.
    EXPECT_GT(converted->GetPathList().GetCount(), 10u);
    for (const auto& p : converted->GetPathList().Paths())
        EXPECT_FALSE(p->closed);
}

TEST(ObjectToPath, ArchTextsByWordsAndStoneLayouts)
{
    PageFixture page;
    auto arch = std::make_unique<CQN_VeskObjectGroupTextArch>();
    textfixtures::TypeBoxText(*arch, "ab cd", 0.5, 0.25);
    CQN_VeskObject* text = page.Add(std::move(arch));
    CQN_VeskObjectUtilsPath op;
    // ConvertObject takes its object directly, so nothing is added to the operation first. "ab cd"
    // has two words, which gives a folder of two children, and the second child holds the two
    // glyphs of "cd".
    EXPECT_TRUE(op.ConvertObject(text, ConvertArchByWords));
    CQN_VeskObject* folder = page.layer->GetChild(0);
    EXPECT_EQ(folder->name, CQN_WideString("<Text Folder>"));
    ASSERT_EQ(folder->GetChildCount(), 2u);
    EXPECT_EQ(folder->GetChild(1)->GetChildCount(), 2u);

    // The converted text folder still occupies index 0 of the layer, so this rectangle lands at
    // index 1, and its result is read from there.
    CQN_VeskObject* stones = page.Add(RectShape(0, 0, 10, 10));
    stones->name = "stones";
    auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
    layout->AddStone(StoneOutline | StoneUnchecked, 2, 2);
    layout->AddStone(StoneFill | StoneUnchecked, 8, 2);
    // The stones are placed first, then each one gets its path, with false for outline stones and
    // true for fill stones. The two parts are built last, once all the paths are there.
    for (const auto& stone : layout->OutlineStones())
        layout->AddStonePath(stone, false);
    for (const auto& stone : layout->FillStones())
        layout->AddStonePath(stone, true);
    layout->BuildOutlinePart();
    layout->BuildFillPart();
    // The move hands the layout to the rectangle and leaves the local pointer null, so all work on
    // the layout must be finished before this line.
    stones->side.Edit().rhinestone_shape = std::move(layout);
    // White is the input that matters here. A black stroke would pass the colour check below
    // without any change of colour taking place.
    stones->SetStrokeColor(CQN_Color::FromRgb(1, 1, 1));
    EXPECT_TRUE(op.ConvertObject(stones, 0));
    CQN_VeskObject* layer = page.layer->GetChild(1);
    EXPECT_EQ(layer->name, CQN_WideString("stones"));
    ASSERT_EQ(layer->GetChildCount(), 2u);
    CQN_Color outline;
    // The first index picks the outline part and the second its first stone. The layer has two
    // children because one outline stone and one fill stone were laid out.
    layer->GetChild(0)->GetChild(0)->GetStrokeColor(outline);
    EXPECT_EQ(outline.ToColorRef(), 0u); // white stones get a black outline
}

TEST(ObjectToPath, ADashedGlyphKeepsItsOwnStrokeColourAsTextOrByWords)
{
    // Each glyph becomes a shape in the text's colours; a dashed one gives
    // its dash pieces in the glyph's own stroke colour, both ways.
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    for (const bool byWords : {false, true}) {
        PageFixture page;
        auto arch = std::make_unique<CQN_VeskObjectGroupTextArch>();
        textfixtures::TypeBoxText(*arch, "ab", 0.5, 0.25);
        // The text's colour is set before the glyph's own, so that a call reaching down to the
        // glyphs cannot overwrite the blue given to the second one.
        arch->SetStrokeColor(red);
        CQN_VeskObject* dashedGlyph = arch->GetChild(1);
        dashedGlyph->stroke_color = blue;
        StrokeDash dash({4, 2});
        dashedGlyph->SetStrokeDash(&dash, false);
        CQN_VeskObject* text = page.Add(std::move(arch));
        CQN_VeskObjectUtilsPath op;
        ASSERT_TRUE(op.ConvertObject(text, byWords ? static_cast<unsigned>(ConvertArchByWords) : 0u))
            << byWords;
        CQN_VeskObject* shapes = page.layer->GetChild(0);
        // Converting by words adds a level: the folder holds one group for the single word "ab",
        // and the glyph shapes are inside that group. Without it the shapes stand directly in the
        // first object of the layer.
        if (byWords)
            shapes = shapes->GetChild(0);
        ASSERT_EQ(shapes->GetChildCount(), 2u) << byWords;
        CQN_Color plain, dashed;
        shapes->GetChild(0)->GetStrokeColor(plain);
        shapes->GetChild(1)->GetStrokeColor(dashed);
        EXPECT_EQ(plain, red) << byWords;
        EXPECT_EQ(dashed, blue) << byWords;
        EXPECT_FALSE(shapes->GetChild(1)->HasStrokeDash()) << byWords;
        // A plain box outline has only a few paths, so a count above four shows that the dashes
        // were really cut into pieces and the dash setting was not merely dropped.
        EXPECT_GT(shapes->GetChild(1)->GetPathList().GetCount(), 4u) << "the dash pieces " << byWords;
    }
}

TEST(ShapeCopy, SingleCopiesComeAloneAndCurvesResampleToPolygons)
{
    auto rect = RectShape(0, 0, 10, 10);
    CQN_VeskObjectUtilsShapeCopy op;
    // The operation gets a raw pointer while the test keeps ownership, so the rectangle stays
    // alive for both copy calls below.
    op.AddObject(rect.get());
    auto lone = op.CopyAsShapes({});
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->GetKind(), ObjectKind::Shape);
    ShapeCopyOptions keep;
    keep.keepSingleGroup = true;
    // The same operation runs a second time, so its list of sources has to survive the first call.
    // Only the option differs, and it wraps the single copy in a group.
    EXPECT_EQ(op.CopyAsShapes(keep)->GetKind(), ObjectKind::Group);

    ShapeCopyOptions fine;
    fine.resample = true;
    fine.resampleStep = 0.03;
    fine.resampleScale = 100;
    auto circle = CircleShape(10, 10, 5);
    CQN_VeskObjectUtilsShapeCopy circles;
    circles.AddObject(circle.get());
    auto polygon = circles.CopyAsShapes(fine);
    // The circle's right edge is at 10 + 5 = 15, and the scale of 100 takes it to 1500. The
    // tolerance leaves room for the polygon falling slightly short of the true curve.
    EXPECT_NEAR(polygon->GetBounds().x1, 1500, 1.0);
    // A node that is not an anchor would be a curve control, so this shows that only straight
    // sides are left after resampling.
    for (const CQN_VeskPathNode& n : polygon->GetPathList().GetPath(0)->Nodes())
        EXPECT_TRUE(n.IsAnchor());
}

// A text's glyphs are copied one by one like any members, each with its
// own colour and name, into a layer of their own when groups become
// layers, so that a letter coloured apart keeps its colour when the text
// is repeated along a path.
TEST(ShapeCopy, TextGlyphsAreCopiedAsMembersWithTheirOwnLook)
{
    auto text = BoxText("ab");
    // Colouring the whole text comes first and the single glyph second. In the reverse order the
    // text's blue could cover the red.
    text->SetFillColor(kBlue);
    text->GetChild(1)->SetFillColor(kRed);
    text->GetChild(1)->name = CQN_WideString("b");

    CQN_VeskObjectUtilsShapeCopy asLayers;
    asLayers.AddObject(text.get());
    ShapeCopyOptions layers;
    layers.groupsAsLayers = true;
    auto layered = asLayers.CopyAsShapes(layers);
    ASSERT_TRUE(layered);
    EXPECT_EQ(layered->GetKind(), ObjectKind::Group);
    // The result group has one member, the layer made for the text, and the two glyph copies are
    // inside that layer.
    EXPECT_EQ(layered->GetChildCount(), 1u);
    // The count above is a non-fatal check, so this condition keeps the test from reaching into a
    // child that may not exist.
    if (layered->GetChildCount() == 1) {
        EXPECT_EQ(layered->GetChild(0)->GetKind(), ObjectKind::Layer);
        EXPECT_EQ(layered->GetChild(0)->GetChildCount(), 2u);
    }
    EXPECT_EQ(text->GetChildCount(), 2u) << "the text keeps its glyphs";

    CQN_VeskObjectUtilsShapeCopy flat;
    flat.AddObject(text.get());
    auto copy = flat.CopyAsShapes({});
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetChildCount(), 2u);
    // Both sides go through ToColorRef, so the colours are compared in one packed form and not by
    // their stored components.
    EXPECT_EQ(copy->GetChild(0)->fill_color.ToColorRef(), CQN_Color(kBlue).ToColorRef());
    EXPECT_EQ(copy->GetChild(1)->fill_color.ToColorRef(), CQN_Color(kRed).ToColorRef());
    EXPECT_EQ(copy->GetChild(1)->name, CQN_WideString("b"));

    // Kept in the result group, the glyph shapes stand in it directly.
    CQN_VeskObjectUtilsShapeCopy kept;
    kept.AddObject(text.get());
    ShapeCopyOptions keep;
    keep.keepSingleGroup = true;
    auto group = kept.CopyAsShapes(keep);
    ASSERT_TRUE(group);
    // The option must not add a second wrapper around the glyphs: a count of 1 here would mean
    // that the text had become a nested group.
    EXPECT_EQ(group->GetChildCount(), 2u);
}

// The letters of a text on a path keep their own colours, as those of a
// plain text do, and the guide is not copied.
TEST(ShapeCopy, TextOnAPathKeepsEachLettersOwnColour)
{
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(0, 100);
    line->GetPathList().LineTo(300, 100);
    line->GetPathList().EndPath();
    line->UpdateVisualBounds();
    ASSERT_TRUE(group->AddChild(std::move(line)));
    // The glyphs wait in pending_glyphs and are expected as children only after AttachTextToPath
    // has run. That is why the colours are set after the attachment and not here.
    auto onPath = std::make_unique<CQN_VeskObjectGroupTextPath>();
    for (const char c : std::string("ab"))
        onPath->pending_glyphs.push_back(textfixtures::MakeBoxGlyph(char16_t(c), 0.5));
    // The raw pointer is taken before the move. It stays usable because moving the unique_ptr
    // passes on ownership without moving the object itself.
    CQN_VeskObject* text = onPath.get();
    ASSERT_TRUE(group->AddChild(std::move(onPath)));
    ASSERT_TRUE(group->AttachTextToPath(0));
    ASSERT_EQ(text->GetChildCount(), 2u);
    text->SetFillColor(kBlue);
    text->GetChild(1)->SetFillColor(kRed);

    CQN_VeskObjectUtilsShapeCopy op;
    op.AddObject(group.get());
    auto copy = op.CopyAsShapes({});
    ASSERT_TRUE(copy);
    // The group holds the guide line and the text. Two copies, not three, show that only the
    // letters came through.
    ASSERT_EQ(copy->GetChildCount(), 2u);
    EXPECT_EQ(copy->GetChild(0)->fill_color.ToColorRef(), CQN_Color(kBlue).ToColorRef());
    EXPECT_EQ(copy->GetChild(1)->fill_color.ToColorRef(), CQN_Color(kRed).ToColorRef());
}

TEST(StrokeToPath, ASquareBecomesARingAndALineABand)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(0, 0, 96, 96));
    // Half the stroke lies on each side of the outline, so the ring runs from an outer square of
    // 105.6 to an inner one of 86.4: 11151.36 - 7464.96 = 3686.4.
    square->SetStrokeWidth(9.6);
    square->SetStrokeColor(kRed);
    square->name = "box";
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(200, 0);
    line->GetPathList().LineTo(300, 0);
    line->GetPathList().EndPath();
    line->SetStrokeWidth(10);
    page.Add(std::move(line));

    CQN_VeskObjectUtilsStrokePath op;
    // The layer itself is passed, and the shapes in it are replaced at their own indexes, so the
    // ring is read at 0 and the band at 1.
    EXPECT_TRUE(op.StrokeObject(page.layer));
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    CQN_VeskObject* ring = page.layer->GetChild(0);
    EXPECT_EQ(ring->name, CQN_WideString("box (stroke)"));
    EXPECT_NEAR(EnclosedArea(*ring), 3686.4, 1.0);
    CQN_Color fill;
    ring->GetFillColor(fill);
    EXPECT_EQ(fill.ToColorRef(), CQN_Color(kRed).ToColorRef());
    StrokeType stroke;
    ring->GetStrokeType(stroke);
    // The old stroke colour has become the fill. A stroke left on the ring would paint beyond the
    // area that was just outlined.
    EXPECT_EQ(stroke, StrokeType::None);
    CQN_VeskObject* band = page.layer->GetChild(1);
    // The line was never given a name, so the suffix stands alone, with its leading space.
    EXPECT_EQ(band->name, CQN_WideString(" (stroke)"));
    // The line is 100 long and its stroke 10 wide, which makes 1000. Butt ends add nothing to the
    // length.
    EXPECT_NEAR(EnclosedArea(*band), 1000, 1.0);

    auto text = BoxText("a");
    EXPECT_FALSE(op.StrokeObject(text.get()));
}

// An open path without length (two nodes on one spot) paints nothing with
// its butt-ended stroke, so Stroke to Path leaves it as it is.
TEST(StrokeToPath, AnOpenPathWithoutLengthStaysAsItIs)
{
    PageFixture page;
    auto dot = std::make_unique<CQN_VeskObjectShape>();
    dot->GetPathList().MoveTo(200, 200);
    dot->GetPathList().LineTo(200, 200);
    dot->GetPathList().EndPath();
    dot->SetStrokeWidth(4);
    CQN_VeskObject* kept = page.Add(std::move(dot));
    CQN_VeskObjectUtilsStrokePath op;
    // The call answers true even though the only shape in the layer is left untouched, so true
    // does not mean that something was replaced.
    EXPECT_TRUE(op.StrokeObject(page.layer));
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    // Comparing pointers shows that the very same object stayed in the layer, not an equal copy of
    // it.
    EXPECT_EQ(page.layer->GetChild(0), kept);
    EXPECT_NEAR(EnclosedArea(*page.layer->GetChild(0)), 0, 1e-9);
}

TEST(StrokeToPath, ManySourcesKeepTheirPlacesAndAMemberAddedAgainIsConvertedOnce)
{
    // A row of named squares, a group of two more, and the group's second
    // member added as a source of its own after the group.
    PageFixture page;
    std::vector<CQN_VeskObject*> sources;
    for (int i = 0; i < 300; ++i) {
        // The squares are 10 wide and start 20 apart, so bands that reach 1 beyond each side never
        // touch their neighbours.
        CQN_VeskObject* s = page.Add(RectShape(i * 20.0, 0, i * 20.0 + 10, 10));
        s->SetStrokeWidth(2);
        s->name = CQN_WideString(std::to_string(i));
        sources.push_back(s);
    }
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (const double y : {40.0, 60.0}) {
        auto s = RectShape(0, y, 10, y + 10);
        s->SetStrokeWidth(2);
        s->name = "member";
        group->AddChild(std::move(s));
    }
    CQN_VeskObject* g = page.Add(std::move(group));
    sources.push_back(g);
    // This member is now reached twice, through its group and by itself. Converting it twice would
    // outline a band again and spoil both its name and its area.
    sources.push_back(g->GetChild(1));

    CQN_VeskObjectUtilsStrokePath op;
    op.AddObjects(sources);
    EXPECT_TRUE(op.StrokeObjects());

    // The 300 squares and the group make 301. The group stays as the same object at the end, and
    // only its members are replaced.
    ASSERT_EQ(page.layer->GetChildCount(), 301u);
    for (int i = 0; i < 300; ++i) {
        CQN_VeskObject* band = page.layer->GetChild(i);
        EXPECT_EQ(band->name, CQN_WideString(std::to_string(i) + " (stroke)")) << i;
        // A ring 2 wide round a 10 square: 12 x 12 less 8 x 8.
        EXPECT_NEAR(EnclosedArea(*band), 144 - 64, 0.5) << i;
    }
    EXPECT_EQ(page.layer->GetChild(300), g);
    ASSERT_EQ(g->GetChildCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g->GetChild(i)->name, CQN_WideString("member (stroke)"));
        EXPECT_NEAR(EnclosedArea(*g->GetChild(i)), 144 - 64, 0.5);
    }
    // Every box up the tree covers the bands, which reach 1 past each square.
    EXPECT_NEAR(page.layer->GetBounds().x1, 299 * 20.0 + 11, 1e-6);
    // The lower member ends at y = 70, and its band adds 1.
    EXPECT_NEAR(g->GetBounds().y1, 71, 1e-6);
}

} // namespace
