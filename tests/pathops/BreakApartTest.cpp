// Breaking objects apart: pieces per subpath with their running names,
// holes of blackout shapes, groups flattened into one layer, texts broken
// glyph by glyph in their place.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ObjectUtilsBreakApart.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

namespace {

/// A shape with an outer square and a square hole.
std::unique_ptr<CQN_VeskObjectShape> Ring(double x, const char* name)
{
    auto s = RectShape(x, 0, x + 96, 96);
    // The second rectangle goes into the same path list, so one shape carries two subpaths, a 96
    // square and a 48 square inset by 24. The piece counts in the tests below rest on this pair.
    s->GetPathList().AddRect(x + 24, 24, x + 72, 72);
    s->name = name;
    s->SetFillColor(kRed);
    s->UpdateVisualBounds();
    return s;
}

TEST(BreakApart, EachSubpathBecomesANumberedPieceAndBlackoutSkipsHoles)
{
    PageFixture page;
    CQN_VeskObject* ring = page.Add(Ring(0, "ring"));
    CQN_VeskObjectUtilsBreakApart op;
    op.AddObject(ring);
    auto layer = op.BreakApart(0);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0)->name, CQN_WideString("ring (1)"));
    EXPECT_EQ(layer->GetChild(1)->name, CQN_WideString("ring (2)"));
    CQN_Color c;
    // Child 1 comes from the inner square. Even the hole's outline becomes a piece of its own
    // here, filled like the ring it was cut from.
    layer->GetChild(1)->GetFillColor(c);
    EXPECT_EQ(c.ToColorRef(), CQN_Color(kRed).ToColorRef());
    EXPECT_EQ(page.layer->GetChildCount(), 0u); // the source went

    CQN_VeskObject* blackout = page.Add(Ring(0, "dark"));
    blackout->style = ObjectStyle::Blackout;
    CQN_VeskObjectUtilsBreakApart dark;
    dark.AddObject(blackout);
    auto piece = dark.BreakApart(0);
    ASSERT_TRUE(piece);
    // With the hole skipped only one piece is left, and it comes back as a bare shape instead of a
    // layer with a single child.
    EXPECT_EQ(piece->GetKind(), ObjectKind::Shape); // unwrapped
    EXPECT_EQ(piece->name, CQN_WideString("dark (1)"));
}

TEST(BreakApart, AGroupOfShapesGivesOneFlatLayerAndTwoSourcesNothing)
{
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // A step of 200 keeps the 96 wide rings clear of each other.
    for (int i = 0; i < 3; ++i)
        group->AddChild(Ring(i * 200, "r"));
    CQN_VeskObject* g = page.Add(std::move(group));
    CQN_VeskObject* other = page.Add(Ring(1000, "other"));

    CQN_VeskObjectUtilsBreakApart two;
    two.AddObject(g);
    two.AddObject(other);
    // The refused call must leave both sources on the page, because g is broken apart again below.
    EXPECT_EQ(two.BreakApart(0), nullptr);
    EXPECT_EQ(page.layer->GetChildCount(), 2u);

    CQN_VeskObjectUtilsBreakApart op;
    op.AddObject(g);
    auto layer = op.BreakApart(0);
    ASSERT_TRUE(layer);
    // Three rings of two subpaths each give 6 pieces directly under the layer, with no sublayer
    // per ring.
    EXPECT_EQ(layer->GetChildCount(), 6u);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    EXPECT_EQ(page.layer->GetChild(0), other);
}

TEST(BreakApart, InPlaceLeavesSinglePathsAndReplacesCompoundOnes)
{
    PageFixture page;
    CQN_VeskObject* single = page.Add(RectShape(0, 0, 10, 10));
    page.Add(Ring(100, "ring"));
    CQN_VeskObjectUtilsBreakApart op;
    op.AddObjects({page.layer->GetChild(0), page.layer->GetChild(1)});
    EXPECT_TRUE(op.BreakApartInPlace());
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    // Comparing pointers shows that the very same object stayed, not an equal copy of it.
    EXPECT_EQ(page.layer->GetChild(0), single);
    CQN_VeskObject* broken = page.layer->GetChild(1);
    EXPECT_EQ(broken->GetKind(), ObjectKind::Layer);
    EXPECT_EQ(broken->name, CQN_WideString("ring <break>"));
    EXPECT_EQ(broken->GetChildCount(), 2u);
}

TEST(BreakApart, ATextBreaksGlyphByGlyphWithItsOwnLook)
{
    PageFixture page;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "ab", 0.5, 0.25);
    text->name = "word";
    text->SetFillColor(kBlue);
    // The second glyph gets a second subpath.
    text->GetChild(1)->GetPathList().AddRect(60, 10, 70, 20);
    // The extra subpath is added before this line because the move leaves text empty; from here on
    // the page's object is reached through t.
    CQN_VeskObject* t = page.Add(std::move(text));

    CQN_VeskObjectUtilsBreakApart op;
    op.AddObject(t);
    op.BreakObject(t, nullptr);
    // The result is read from the page: the new layer has taken the text's place there.
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* layer = page.layer->GetChild(0);
    EXPECT_EQ(layer->name, CQN_WideString("word <break>"));
    // Two children, not three: a glyph with one path becomes a plain shape, while the glyph with
    // two keeps its pieces together in a nested layer.
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0)->GetKind(), ObjectKind::Shape);
    EXPECT_EQ(layer->GetChild(0)->name, CQN_WideString("word (1)"));
    CQN_VeskObject* sub = layer->GetChild(1);
    EXPECT_EQ(sub->GetKind(), ObjectKind::Layer);
    EXPECT_EQ(sub->GetChildCount(), 2u);
    CQN_Color c;
    // The fill was set on the text as a whole, and the piece must show it.
    sub->GetChild(1)->GetFillColor(c);
    EXPECT_EQ(c.ToColorRef(), CQN_Color(kBlue).ToColorRef());
}

} // namespace
