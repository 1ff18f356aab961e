// Knockout of the top object out of the ones below, and chopping objects
// to a rectangle in place.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ObjectUtilsChop.h"
#include "pathops/ObjectUtilsKnockout.h"
#include "pathops/ObjectUtilsOffset.h"

#include <gtest/gtest.h>

namespace {

struct Squares : ::testing::Test
{
    void SetUp() override
    {
        red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 2));
        blue = page.Add(ColoredRect(48, 48, 144, 144, kBlue, 3));
    }
    std::unique_ptr<CQN_VeskObject> Run(double gap)
    {
        CQN_VeskObjectUtilsKnockout op;
        op.AddObject(blue); // the order added does not matter
        op.AddObject(red);
        return op.Knockout({gap});
    }
    PageFixture page;
    CQN_VeskObject* red = nullptr;
    CQN_VeskObject* blue = nullptr;
};

TEST_F(Squares, KnockoutWithAGapWidensTheHoleAndKeepsTheFront)
{
    for (const auto& [gap, back, front] : std::initializer_list<std::tuple<double, double, double>>{
             {0.1, 5898.24, 2304}, {0.0, 6912, 2304}, {-0.05, 6912, 43.2 * 43.2}}) {
        auto r = Run(gap);
        ASSERT_TRUE(r) << gap;
        EXPECT_EQ(r->name, CQN_WideString("<Knockout>"));
        ASSERT_EQ(r->GetChildCount(), 2u) << gap;
        EXPECT_EQ(r->GetChild(0)->name, CQN_WideString("Back"));
        EXPECT_EQ(r->GetChild(1)->name, CQN_WideString("Front"));
        EXPECT_NEAR(EnclosedArea(*r->GetChild(0)), back, 2.0) << gap;
        EXPECT_NEAR(EnclosedArea(*r->GetChild(1)), front, 2.0) << gap;
        CQN_Color c;
        r->GetChild(1)->GetChild(0)->GetFillColor(c);
        EXPECT_EQ(c.ToColorRef(), CQN_Color(kBlue).ToColorRef()) << gap;
    }
    EXPECT_EQ(page.layer->GetChildCount(), 2u);

    CQN_VeskObjectUtilsKnockout one;
    one.AddObject(red);
    EXPECT_EQ(one.Knockout({0}), nullptr);
}

TEST(Chop, InsideIsRefittedAcrossIsCutOutsideIsDeleted)
{
    PageFixture page;
    CQN_VeskObject* inside = page.Add(RectShape(10, 10, 40, 40));
    inside->style = ObjectStyle::Blackout;
    CQN_VeskObject* across = page.Add(RectShape(50, 50, 150, 150));
    page.Add(RectShape(200, 200, 300, 300));
    CQN_VeskObject* ring = page.Add(RectShape(-20, -20, 120, 120));
    ring->GetPathList().AddRect(-10, -10, 110, 110);
    ring->UpdateVisualBounds();

    CQN_VeskObjectUtilsChop chop;
    chop.AddObject(page.layer);
    // The rectangle lies in the ring's hole: its box reaches in, the ring
    // does not, and it goes with the square outside.
    EXPECT_EQ(chop.ChopToRect({0, 0, 100.0 / 96, 100.0 / 96}), 2);
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0), inside);
    EXPECT_EQ(page.layer->GetChild(1), across);
    EXPECT_EQ(inside->style, ObjectStyle::Normal);
    EXPECT_NEAR(EnclosedArea(*inside), 900, 1.0);
    EXPECT_NEAR(EnclosedArea(*across), 2500, 1.0);
}

TEST(Chop, ARectangleThatKeepsNothingChangesNothing)
{
    // The rectangle lies in the ring's hole; the square is far away.
    PageFixture page;
    CQN_VeskObject* ring = page.Add(RectShape(-20, -20, 120, 120));
    ring->GetPathList().AddRect(-10, -10, 110, 110);
    ring->UpdateVisualBounds();
    page.Add(RectShape(200, 200, 300, 300));
    CQN_VeskObjectUtilsChop chop;
    chop.AddObject(page.layer);
    EXPECT_FALSE(chop.AnyReaches({0, 0, 100.0 / 96, 100.0 / 96}));
    EXPECT_EQ(chop.ChopToRect({0, 0, 100.0 / 96, 100.0 / 96}), 0);
    EXPECT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(ring->GetPathList().GetCount(), 2u);
}

// A shadowed shape comes back from the crop with style normal and without
// its cached shadow outline: given the shadow style again, it shadows what
// the crop left, not the outline it had before.
TEST(Chop, ACroppedShadowShapeLosesItsOldShadowOutline)
{
    RegisterOffsetBuilder();
    PageFixture page;
    CQN_VeskObject* shape = page.Add(RectShape(0, 0, 200, 200));
    shape->SetStyle(ObjectStyle::Shadow, true);
    CQN_VeskObjectUtilsChop chop;
    chop.AddObject(page.layer);
    ASSERT_EQ(chop.ChopToRect({0, 0, 50.0 / 96, 50.0 / 96}), 1);
    ASSERT_EQ(shape->style, ObjectStyle::Normal);
    shape->SetStyle(ObjectStyle::Shadow, true);
    // The shadow lies 96 x shadow size units around the 50-unit square left.
    const double grown = 96 * shape->shadow_size;
    const CQN_VeskBounds b = shape->GetBounds();
    EXPECT_NEAR(b.x1, 50 + grown, 0.5);
    EXPECT_NEAR(b.y1, 50 + grown, 0.5);
}

TEST(Chop, ATextBecomesAGroupOfTheGlyphPiecesInside)
{
    PageFixture page;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "abc", 0.5, 0.25);
    CQN_VeskObject* t = page.Add(std::move(text));
    const CQN_VeskBounds b = t->GetBounds();
    CQN_VeskObjectUtilsChop chop;
    chop.AddObject(t);
    // Up to the middle of the second glyph.
    EXPECT_EQ(chop.ChopToRect({b.x0 / 96 - 1, b.y0 / 96 - 1, (b.x0 + 72) / 96, b.y1 / 96 + 1}), 1);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* group = page.layer->GetChild(0);
    EXPECT_EQ(group->GetKind(), ObjectKind::Group);
    EXPECT_EQ(group->GetChildCount(), 2u);
}

} // namespace
