// Grouping, ungrouping and clip groups; colour, font and stone counts.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ObjectCounters.h"
#include "pathops/ObjectGrouping.h"

#include "model/object/DerivedSettings.h"

#include "model/rhinestone/ObjectRhinestone.h"

#include <gtest/gtest.h>

namespace {

// Exercises moving objects into groups and out again, marking and releasing clip groups, and
// counting colours, fonts and stones. Parents own their children, and the tests hold raw pointers
// to shapes across each move, which works because grouping and ungrouping hand over the same
// shapes and not copies. Transforms take inches while shapes and bounds use 96 units to the inch,
// so a Translate of 1 shows as 96 in the bounds. Most position checks rest on one rule: a change
// of parent must leave a member where it was on the mat.
TEST(Grouping, GroupingReversesTheOrderAndUngroupingPutsMembersOnTop)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(RectShape(0, 0, 10, 10));
    CQN_VeskObject* b = page.Add(RectShape(20, 0, 30, 10));
    CQN_VeskObject* other = page.Add(RectShape(50, 0, 60, 10));
    // The null entry is passed over and does not make the call fail, so the group below has two
    // members.
    auto group = GroupObjects({a, nullptr, b});
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, CQN_WideString("<group>"));
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0), b);
    EXPECT_EQ(group->GetChild(1), a);
    // Grouping has already taken a and b out of the layer, and the new group belongs to the caller
    // until it is inserted somewhere.
    EXPECT_EQ(page.layer->GetChildCount(), 1u);

    // Inserted below the remaining rectangle, so that the order after ungrouping shows the members
    // going to the top and not into the group's old place.
    CQN_VeskObject* g = page.layer->InsertChild(std::move(group), 0) ? page.layer->GetChild(0) : nullptr;
    ASSERT_NE(g, nullptr);
    g->Translate(1, 0, TransformStore);
    EXPECT_TRUE(UngroupObjects({g}));
    // The layer now holds other, b, a: the emptied group is gone and its members keep their order
    // within it.
    ASSERT_EQ(page.layer->GetChildCount(), 3u);
    EXPECT_EQ(page.layer->GetChild(0), other);
    EXPECT_EQ(page.layer->GetChild(1), b);
    EXPECT_NEAR(a->GetBounds().x0, 96, 1e-9); // members keep their place on the mat
    EXPECT_EQ(GroupObjects({}), nullptr);
}

TEST(Grouping, MembersOfAMovedGroupKeepTheirPlaceAndAListedTwiceObjectComesOnce)
{
    PageFixture page;
    auto holder = std::make_unique<CQN_VeskObjectGroup>();
    holder->AddChild(RectShape(0, 0, 10, 10));
    holder->AddChild(RectShape(20, 0, 30, 10));
    holder->AddChild(RectShape(40, 0, 50, 10));
    CQN_VeskObject* h = page.Add(std::move(holder));
    h->Translate(1, 0, TransformStore); // 96 units to the right
    CQN_VeskObject* a = h->GetChild(0);
    CQN_VeskObject* c = h->GetChild(2);
    CQN_VeskObject* loose = page.Add(RectShape(200, 0, 210, 10));
    // Two members come from a moved group and one straight from the layer, so the new group mixes
    // objects placed by a parent's transform with one that has none above it.
    auto group = GroupObjects({a, loose, c, a});
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 3u);
    // The last listed comes first; the first place of the twice-listed one is passed over.
    EXPECT_EQ(group->GetChild(0), a);
    EXPECT_EQ(group->GetChild(1), c);
    EXPECT_EQ(group->GetChild(2), loose);
    // The holder's shift of 96 has to go along with its members: a starts at 0 + 96 and c at 40 +
    // 96 = 136, while the loose one stays at 200.
    EXPECT_NEAR(a->GetBounds().x0, 96, 1e-9);
    EXPECT_NEAR(c->GetBounds().x0, 136, 1e-9);
    EXPECT_NEAR(loose->GetBounds().x0, 200, 1e-9);
    EXPECT_NEAR(group->GetBounds().x0, 96, 1e-9);
    EXPECT_NEAR(group->GetBounds().x1, 210, 1e-9);
    // The group that gave two members keeps the third, and its box follows.
    ASSERT_EQ(h->GetChildCount(), 1u);
    // Only the middle rectangle is left, 20 to 30 before the shift, so the box shrinks to 116 to
    // 126.
    EXPECT_NEAR(h->GetBounds().x0, 116, 1e-9);
    EXPECT_NEAR(h->GetBounds().x1, 126, 1e-9);
}

TEST(Grouping, UngroupingNestedGroupsListedTwiceReleasesEveryMemberOnce)
{
    PageFixture page;
    auto inner = std::make_unique<CQN_VeskObjectGroup>();
    inner->AddChild(RectShape(0, 0, 10, 10));
    inner->AddChild(RectShape(20, 0, 30, 10));
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* in = inner.get();
    outer->AddChild(std::move(inner));
    outer->AddChild(RectShape(40, 0, 50, 10));
    CQN_VeskObject* out = page.Add(std::move(outer));
    out->Translate(1, 0, TransformStore);
    // The inner group is listed before its parent and again after it, so by its second turn it has
    // already been emptied.
    EXPECT_TRUE(UngroupObjects({in, out, in}));
    ASSERT_EQ(page.layer->GetChildCount(), 3u);
    // Starts above any left edge in the test, so the first child replaces it.
    double left = 1e9;
    for (const auto& c : page.layer->Children()) {
        // Neither of the two group objects may be left among the children, only the three
        // rectangles.
        EXPECT_EQ(c->GetKind(), ObjectKind::Shape);
        left = std::min(left, c->GetBounds().x0);
    }
    EXPECT_NEAR(left, 96, 1e-9); // the members keep their place on the mat
    EXPECT_NEAR(page.layer->GetBounds().x0, 96, 1e-9);
    // The rightmost member ended at 50 in the outer group, so 50 + 96 = 146.
    EXPECT_NEAR(page.layer->GetBounds().x1, 146, 1e-9);
}

// The group's transform becomes part of each member's own: the place stays
// when the members' geometry is derived again (a reread, an undo step).
TEST(Grouping, UngroupedMembersKeepTheGroupsTransformWhenTheirGeometryIsDerivedAgain)
{
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(0, 0, 10, 10));
    group->AddChild(RectShape(20, 0, 30, 10));
    CQN_VeskObject* g = page.Add(std::move(group));
    CQN_VeskObject* a = g->GetChild(0);
    CQN_VeskObject* b = g->GetChild(1);
    g->Translate(1, 0, TransformStore); // 96 units to the right
    g->Scale(2, 2, TransformStore);     // then doubled about the origin: x -> 2 (x + 96)
    ASSERT_TRUE(UngroupObjects({g}));
    // An identity matrix moves nothing but has the geometry worked out again from the stored
    // transforms. A place written only into the bounds would be lost here.
    page.layer->ApplyMatrix(CQN_Matrix(), 0);
    // By x -> 2 (x + 96), a's edges 0 and 10 become 192 and 212, and b's right edge 30 becomes
    // 252. The height only doubles, from 10 to 20.
    EXPECT_NEAR(a->GetBounds().x0, 192, 1e-9);
    EXPECT_NEAR(a->GetBounds().x1, 212, 1e-9);
    EXPECT_NEAR(a->GetBounds().y1, 20, 1e-9);
    EXPECT_NEAR(b->GetBounds().x1, 252, 1e-9);

    // An inner group moved down inside an outer one moved right: its member
    // stays where both put it, at once and after the outer one is refreshed.
    auto inner = std::make_unique<CQN_VeskObjectGroup>();
    // Taken before the inner group is moved into the outer one; passing on ownership does not
    // change the object's address.
    CQN_VeskObject* c = inner->AddChild(RectShape(0, 0, 10, 10)) ? inner->GetChild(0) : nullptr;
    inner->Translate(0, 1, TransformStore);
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* in = outer->AddChild(std::move(inner)) ? outer->GetChild(0) : nullptr;
    CQN_VeskObject* out = page.Add(std::move(outer));
    out->Translate(1, 0, TransformStore);
    // Only the inner group is released, so its member goes to the outer group and not to the
    // layer.
    ASSERT_TRUE(UngroupObjects({in}));
    ASSERT_EQ(c->GetParent(), out);
    EXPECT_NEAR(c->GetBounds().x0, 96, 1e-9);
    EXPECT_NEAR(c->GetBounds().y0, 96, 1e-9);
    // The member may take over the inner group's shift only. Had it taken the outer one's as well,
    // this refresh would apply that twice and put x0 at 192.
    page.layer->ApplyMatrix(CQN_Matrix(), 0);
    EXPECT_NEAR(c->GetBounds().x0, 96, 1e-9);
    EXPECT_NEAR(c->GetBounds().y0, 96, 1e-9);
}

TEST(Grouping, UngroupingAHorizontalTextLeavesOneTextPerLetterInPlace)
{
    PageFixture page;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "AB", 0.5, 0.25);
    CQN_VeskObject* t = page.Add(std::move(text));
    // Read before ungrouping, because the text object is then replaced in the layer by a folder.
    const double secondLeft = t->GetChild(1)->GetBounds().x0;
    EXPECT_TRUE(UngroupObjects({t}));
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    EXPECT_EQ(folder->name, CQN_WideString("<Text Folder>"));
    ASSERT_EQ(folder->GetChildCount(), 2u);
    EXPECT_EQ(folder->GetChild(1)->GetKind(), ObjectKind::Text);
    // Each letter becomes a text object of its own with a single child.
    EXPECT_EQ(folder->GetChild(1)->GetChildCount(), 1u);
    EXPECT_NEAR(folder->GetChild(1)->GetBounds().x0, secondLeft, 1e-6);
}

TEST(Grouping, ClipGroupsAreMarkedMadeAndReleased)
{
    PageFixture page;
    auto single = std::make_unique<CQN_VeskObjectGroup>();
    single->AddChild(RectShape(0, 0, 10, 10));
    CQN_VeskObject* lone = page.Add(std::move(single));
    // One member is not enough: a clip group needs something to show besides the member that clips
    // it.
    EXPECT_EQ(SetClipPath({lone}), nullptr);
    lone->AddChild(RectShape(5, 5, 15, 15));
    // A single listed group with enough members is marked itself and returned, with no new group
    // around it.
    EXPECT_EQ(SetClipPath({lone}), lone);
    EXPECT_EQ(lone->GetClip(), ClipMode::Parent);
    EXPECT_EQ(lone->name, CQN_WideString("<ClipPath>"));

    CQN_VeskObject* top = page.Add(ColoredRect(0, 0, 10, 10, kRed, 9));
    CQN_VeskObject* low = page.Add(ColoredRect(0, 0, 20, 20, kBlue, 3));
    // Two loose objects, in contrast, are wrapped in a new group. The order matters, because the
    // last member is the one that clips: here that is top.
    CQN_VeskObject* mask = SetClipMask({top, low});
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetChild(0), low);
    EXPECT_EQ(mask->GetChild(1), top);
    // A name given by the user, which the release must leave alone while it resets the other
    // group's name.
    mask->name = "mine";
    EXPECT_TRUE(ReleaseClip({lone, mask}));
    EXPECT_EQ(lone->name, CQN_WideString("<Group>"));
    EXPECT_EQ(mask->name, CQN_WideString("mine"));
    EXPECT_EQ(mask->GetClip(), ClipMode::None);
    // The clip is already gone, so there is nothing to release and the answer is false.
    EXPECT_FALSE(ReleaseClip({lone}));
}

// Only the exact name that matches the group's own clip kind is the
// program's; any other name (another letter case, the other kind's) is the
// user's and stays.
TEST(Grouping, ReleaseKeepsEveryNameButTheExactOneOfItsClipKind)
{
    PageFixture page;
    struct Case
    {
        ClipMode mode;
        const char* name;
        const char* after;
    };
    for (const auto& [mode, name, after] : std::initializer_list<Case>{{ClipMode::Parent, "<ClipPath>", "<Group>"},
                                                                     {ClipMode::Mask, "<ClipMask>", "<Group>"},
                                                                     {ClipMode::Parent, "<clippath>", "<clippath>"},
                                                                     {ClipMode::Mask, "<CLIPMASK>", "<CLIPMASK>"},
                                                                     {ClipMode::Parent, "<ClipMask>", "<ClipMask>"},
                                                                     {ClipMode::Mask, "<ClipPath>", "<ClipPath>"}}) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->AddChild(RectShape(0, 0, 10, 10));
        group->AddChild(RectShape(5, 5, 15, 15));
        CQN_VeskObject* g = page.Add(std::move(group));
        // Mode and name are set separately, so that a mismatched pair such as Parent with
        // <ClipMask> can be built.
        g->SetClip(mode);
        g->name = name;
        // Success depends on the clip mode alone; a name that stays does not make the release
        // fail.
        EXPECT_TRUE(ReleaseClip({g})) << name;
        EXPECT_EQ(g->GetClip(), ClipMode::None) << name;
        EXPECT_EQ(g->name.ToUtf8(), after) << name;
    }
}

TEST(Counters, ColoursFontsAndStones)
{
    PageFixture page;
    page.Add(ColoredRect(0, 0, 1, 1, kRed, 0));
    page.Add(ColoredRect(0, 0, 1, 1, kRed, 0));
    // Still has its blue colour but no fill, so it must not be counted.
    page.Add(ColoredRect(0, 0, 1, 1, kBlue, 0))->fill_type = FillType::None;
    page.Add(ColoredRect(0, 0, 1, 1, kBlue, 0));
    ColorCountMap colours;
    EXPECT_FALSE(CountPageColors(&page.root, nullptr));
    EXPECT_TRUE(CountPageColors(&page.root, &colours));
    // The keys hold red in the lowest byte: 0x0000FF is the two red squares and 0xFF0000 the one
    // filled blue square.
    EXPECT_EQ(colours, (ColorCountMap{{0x0000FF, 2}, {0xFF0000, 1}}));

    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "abcde", 0.5, 0.25);
    FontCountMap fonts;
    CountObjectFonts(text.get(), fonts);
    ASSERT_EQ(fonts.counts.size(), 1u);
    EXPECT_EQ(fonts.counts.begin()->second, 5);
    // Cleared so that the check after the loop sees a change made by the removals and not by the
    // counting.
    fonts.changed = false;
    const FontRecord& font = static_cast<CQN_VeskObjectGlyph*>(text->GetChild(0))->Font();
    // Five letters were counted, and each removal returns the uses that remain: 4, 3, 2, 1, 0.
    for (int left = 4; left >= 0; --left)
        EXPECT_EQ(RemoveFontUse(fonts, &font), left);
    EXPECT_TRUE(fonts.changed);
    // -1 tells a font with no counted use left apart from the 0 returned when the last use goes.
    EXPECT_EQ(RemoveFontUse(fonts, &font), -1);

    auto stones = RectShape(0, 0, 10, 10);
    // Stroke and fill differ in colour, and below also in stone size, so stones counted under the
    // wrong kind would show up.
    stones->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    stones->SetFillColor(kRed);
    RhinestoneSettings settings;
    settings.outlineSizeMm = 3;
    settings.fillSizeMm = 2;
    stones->side.Set(&CQN_VeskObjectSide::rhinestone_settings, MakeRecord<RhinestoneSettings>(settings));
    auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
    // Stones 0 to 39 are outline and 40 to 139 fill, giving 40 and 100. The extra flag on each
    // stone must not disturb the reading of its kind.
    for (int i = 0; i < 140; ++i)
        layout->AddStone((i >= 40 ? StoneFill : StoneOutline) | StoneUnchecked, i * 5.0, 0);
    stones->side.Edit().rhinestone_shape = std::move(layout);
    StoneCountMap byColour;
    CountObjectStones(stones.get(), byColour);
    // Colour leads to size and size to count: outline stones go under the black stroke at 3 mm,
    // fill stones under the red fill at 2 mm.
    EXPECT_EQ(byColour, (StoneCountMap{{0x000000, {{3.0, 40}}}, {0x0000FF, {{2.0, 100}}}}));
    std::int32_t outline = 0, fill = 0;
    CountStoneTotals({stones.get()}, outline, fill);
    EXPECT_EQ(outline, 40);
    EXPECT_EQ(fill, 100);

    // Totals reach through groups; the recursive step adds to what it is given.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(20, 0, 30, 10));
    group->AddChild(std::move(stones));
    // Both totals still hold 40 and 100 from the call above; getting the same numbers again shows
    // that this function starts from zero. The null entry is skipped.
    CountStoneTotals({nullptr, group.get()}, outline, fill);
    EXPECT_EQ(std::pair(outline, fill), std::pair(40, 100));
    // Called directly, the step does not reset its totals, so 40 + 40 = 80 and 100 + 100 = 200.
    CountStoneTotalsOf(group.get(), outline, fill);
    EXPECT_EQ(std::pair(outline, fill), std::pair(80, 200));
}

} // namespace
