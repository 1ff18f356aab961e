// The rhinestone layout's stone store, templates, parts and single stones.

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"

#include "foundation/draw/DrawingContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <tuple>

namespace {

/// A stone design of two children: a black body and a white highlight.
std::unique_ptr<CQN_VeskStone> MakeStone(const char* name)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto body = std::make_unique<CQN_VeskObjectShape>();
    body->GetPathList().AddCircle({0, 0, 10, 10});
    body->fill_color = CQN_Color::FromRgb(0, 0, 0);
    body->UpdateVisualBounds();
    auto shine = std::make_unique<CQN_VeskObjectShape>();
    shine->GetPathList().AddCircle({2, 2, 4, 4});
    shine->fill_color = CQN_Color::FromRgb(1, 1, 1);
    shine->UpdateVisualBounds();
    // The order matters: the tint test expects the body as child 0 and the highlight as child 1.
    group->AddChild(std::move(body));
    group->AddChild(std::move(shine));
    // The name is more than a label: it decides how the design is fitted into a stone, as the
    // square stone test shows.
    group->name = CQN_WideString(name);
    return std::make_unique<CQN_VeskStone>(std::move(group));
}

// Gives the fill as a packed number with red in the low byte, so red reads 0x0000FF and blue
// 0xFF0000.
std::uint32_t FillRef(const CQN_VeskObject& o)
{
    CQN_Color c = o.fill_color;
    return c.ToColorRef();
}

} // namespace

// Stones are accepted or refused by their distance from those already laid, and the flags choose
// which lists are tested and how a refusal is answered.
TEST(Rhinestone, SpacingRuleRefusesStonesWithinTheClearance)
{
    CQN_VeskObjectRhinestone layout;
    layout.GenerateStones(); // derives the lengths of the default 3.2 mm stones, 2 mm apart
    ASSERT_TRUE(layout.AddStone(StoneOutline, 0, 0));
    EXPECT_FALSE(layout.AddStone(StoneOutline, 18.15, 0)) << "(3.2 + 2) / 25.4 x 96 - 1.5 = 18.15";
    EXPECT_TRUE(layout.AddStone(StoneOutline | StoneBlockedIsOk, 18.15, 0)) << "refused, yet answered true";
    // The count is still 1, which shows that the call answered with true above laid nothing.
    EXPECT_EQ(layout.GetOutlineStoneCount(), 1);
    // The unrounded limit is about 18.153, so 18.15 falls just short of it and 18.2 just clears
    // it.
    EXPECT_TRUE(layout.AddStone(StoneOutline, 18.2, 0));
    // One unit from the first stone is far too close; StoneUnchecked skips the distance test and
    // the stone is laid as the third.
    EXPECT_TRUE(layout.AddStone(StoneOutline | StoneUnchecked, 1, 0));
    EXPECT_EQ(layout.GetOutlineStoneCount(), 3);
    // The work list is tested only against itself and the lists named.
    EXPECT_TRUE(layout.AddStone(StoneWork | StoneFill, 0, 0));
    // Refused because of the work stone just laid at 0, since 10 is below the limit of about
    // 18.15. The outline stone at the same spot did not hinder that one, as the flags do not name
    // the outline list.
    EXPECT_FALSE(layout.AddStone(StoneWork | StoneFill, 10, 0));
    EXPECT_EQ(layout.GetStoneCount(), 3) << "the work list is not counted";

    RhinestoneSettings adjusting;
    adjusting.outlineAutoAdjust = true;
    adjusting.outlineAdjustTolerance = 50;
    *layout.GetRhinestoneSettings() = adjusting;
    layout.GenerateStones();
    // A tolerance of 50 halves the 2 mm gap, from about 7.56 units to 3.78, while the pitch stays
    // at the full 3.2 + 2 mm, about 19.65 units. GenerateStones has to run again before these
    // lengths follow the new settings.
    EXPECT_NEAR(layout.outlineClearance, 2.0 / 25.4 * 96 / 2, 1e-9);
    EXPECT_NEAR(layout.outlinePitch, 5.2 / 25.4 * 96, 1e-9);
}

TEST(Rhinestone, TintAveragesEveryColourButWhite)
{
    auto stone = MakeStone("Stone Round.svg");
    // Tinting changes the object it is given, so it works on a clone and the stone's own design
    // keeps its colours.
    auto copy = stone->GetDesign()->Clone();
    CQN_VeskObjectRhinestone::TintStoneTemplate(*copy, CQN_Color::FromRgb(1, 0, 0));
    EXPECT_EQ(FillRef(*copy->Children()[0]), 0x00007Fu) << "(0,0,0) with red is (127,0,0)";
    EXPECT_EQ(FillRef(*copy->Children()[1]), 0xFFFFFFu) << "white stays white";
}

TEST(Rhinestone, StonesBecomeFourCurveCirclesInTwoParts)
{
    auto stone = MakeStone("Stone Round.svg");
    RhinestoneSettings settings;
    // The settings hold a plain pointer; the unique_ptr above keeps ownership and is declared
    // first so that the stone outlives both the settings and the layout.
    settings.stone = stone.get();
    CQN_VeskObjectShape source;
    source.GetPathList().AddRect(0, 0, 96, 96);
    source.UpdateVisualBounds();
    // Fill and stroke get different colours so that the checks below can tell which part took
    // which.
    source.fill_color = CQN_Color::FromRgb(1, 0, 0);
    source.stroke_color = CQN_Color::FromRgb(0, 0, 1);
    CQN_VeskObjectRhinestone layout;
    // Without a placement no stone is laid; the stones are added by hand.
    ASSERT_TRUE(layout.AttachToSource(source, settings));
    ASSERT_TRUE(layout.AddStone(StoneOutline, 10, 10));
    ASSERT_TRUE(layout.AddStone(StoneFill, 50, 50));
    layout.BuildStoneTemplates(StoneOutline | StoneFill);
    layout.BuildOutlinePart();
    layout.BuildFillPart();
    EXPECT_TRUE(layout.GetPathList().IsEmpty()) << "the paths live in the parts";
    ASSERT_EQ(layout.GetOutlinePart()->GetPathList().GetCount(), 1u);
    ASSERT_EQ(layout.GetFillPart()->GetPathList().GetCount(), 1u);
    const CQN_VeskPath& circle = *layout.GetOutlinePart()->GetPathList().GetPath(0);
    // One start node and three nodes for each of the four cubics: 1 + 4 x 3 = 13.
    EXPECT_EQ(circle.GetNodeCount(), 13u) << "a start and four cubics";
    EXPECT_TRUE(circle.closed);
    EXPECT_FALSE(circle.fillStone);
    EXPECT_TRUE(layout.GetFillPart()->GetPathList().GetPath(0)->fillStone);
    // The radius in drawing units: 1.6 mm is about 6.05 at 96 units to the inch.
    const double r = 3.2 / 2 / 25.4 * 96;
    EXPECT_NEAR(circle.GetBounds().x0, 10 - r, 1e-6);
    EXPECT_NEAR(circle.GetBounds().x1, 10 + r, 1e-6);
    EXPECT_EQ(FillRef(*layout.GetFillPart()), 0x0000FFu) << "the fill part takes the fill colour";
    EXPECT_EQ(FillRef(*layout.GetOutlinePart()), 0xFF0000u) << "the outline part the stroke colour";
    EXPECT_TRUE(layout.IsCuttable());
    EXPECT_TRUE(layout.GetOutlinePart()->IsRhinestonePart());
    // The template of a round stone fits inside the stone with its aspect kept.
    ASSERT_NE(layout.GetOutlineTemplate(), nullptr);
    // Object widths are in inches while path coordinates are in units, hence the division by 96.
    EXPECT_NEAR(layout.GetOutlineTemplate()->GetWidth(), 2 * r / 96, 1e-6);
}

// Both rounds use the same round design, so only the name differs, and its case counts. "Stone
// Sq.svg" is fitted by its diagonal, giving 3.2 / 1.414 = 2.26 mm, while "stone sq.svg" gets the
// full 3.2 mm.
TEST(Rhinestone, SquareStonesFitByTheirDiagonal)
{
    for (const auto& [name, width] : std::initializer_list<std::pair<const char*, double>>{
             {"Stone Sq.svg", 3.2 / 25.4 / std::sqrt(2.0)}, {"stone sq.svg", 3.2 / 25.4}}) {
        auto stone = MakeStone(name);
        RhinestoneSettings settings;
        settings.stone = stone.get();
        CQN_VeskObjectRhinestone layout;
        ASSERT_TRUE(layout.MakeSingleFillStone(settings));
        ASSERT_NE(layout.GetFillTemplate(), nullptr);
        EXPECT_NEAR(layout.GetFillTemplate()->GetWidth(), width, 1e-6) << name;
    }
}

TEST(Rhinestone, SingleStonesKeepTheirPathAndFollowScaleUniformly)
{
    auto stone = MakeStone("Stone Round.svg");
    RhinestoneSettings settings;
    settings.stone = stone.get();
    CQN_VeskObjectRhinestone layout;
    ASSERT_TRUE(layout.MakeSingleFillStone(settings));
    ASSERT_EQ(layout.GetPathList().GetCount(), 1u);
    // A colour change of the other kind leaves the fill stone's path alone.
    layout.SetStrokeColor(CQN_Color::FromRgb(0, 1, 0));
    ASSERT_EQ(layout.GetPathList().GetCount(), 1u);
    // This is the colour the fill stone does use; the layout must still end up with one path,
    // neither losing it nor gaining a second.
    layout.SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    ASSERT_EQ(layout.GetPathList().GetCount(), 1u);
    EXPECT_TRUE(layout.IsCuttable()) << "a single stone cuts";
    // A standalone layout has no source: rebuilding keeps it.
    layout.BuildRhinestones(0);
    EXPECT_EQ(layout.GetFillStoneCount(), 1);

    for (const auto& [sx, sy, expected] : std::initializer_list<std::tuple<double, double, double>>{
             {2, 1.5, 2}, {0.5, 1.2, 0.5}}) {
        // Each case scales its own clone, so the factors do not build up from one case to the
        // next.
        auto copy = layout.Clone();
        const double w = copy->GetWidth(), h = copy->GetHeight();
        copy->Scale(sx, sy, TransformStore);
        // One factor applies to both sides so the stone stays round. 2 by 1.5 scales by 2, and 0.5
        // by 1.2 scales by 0.5, so the larger factor does not simply win.
        EXPECT_NEAR(copy->GetWidth(), w * expected, 1e-6) << sx << "," << sy;
        EXPECT_NEAR(copy->GetHeight(), h * expected, 1e-6) << sx << "," << sy;
    }
}

// New settings on a single stone give it the new size with its top-left
// corner kept. A fill stone stays a fill stone while the settings keep the
// fill on; it becomes an outline stone only when they turn the fill off.
TEST(Rhinestone, NewSettingsResizeASingleStoneAndKeepItsKind)
{
    auto stone = MakeStone("Stone Round.svg");
    struct Case
    {
        // The first flag is the kind of stone laid at the start; the other two are the outline and
        // fill switches of the new settings.
        bool fillStone, outline, fill;
        bool expectFill;
        double expectWidth; ///< inches
    };
    // The outline kind follows the same rule as the fill kind: the stone stays an outline stone
    // while outlines are on, and turns into a fill stone when only the fill is on.
    for (const Case& c : std::initializer_list<Case>{
             {true, false, true, true, 6 / 25.4},
             {true, true, true, true, 6 / 25.4},
             {true, true, false, false, 5 / 25.4},
             {false, true, true, false, 5 / 25.4},
             {false, false, true, true, 6 / 25.4},
         }) {
        RhinestoneSettings settings;
        settings.stone = stone.get();
        CQN_VeskObjectRhinestone layout;
        layout.fill_color = CQN_Color::FromRgb(0, 0, 1);
        layout.stroke_color = CQN_Color::FromRgb(1, 0, 0);
        // Placed away from the origin, so a corner that was kept cannot be confused with one reset
        // to zero.
        ASSERT_TRUE(layout.AddStone((c.fillStone ? StoneFill : StoneOutline) | StoneUnchecked, 48, 48));
        layout.BuildStoneTemplates(StoneOutline | StoneFill);
        // Taken before the new settings. Growing from 3.2 to 6 mm with this corner fixed moves the
        // stone's centre by 1.4 mm right and down.
        const double left = layout.GetLeft(), top = layout.GetTop();
        settings.outline = c.outline;
        settings.fill = c.fill;
        // The two sizes differ so that the resulting width also reveals which kind's size was
        // used.
        settings.outlineSizeMm = 5;
        settings.fillSizeMm = 6;
        ASSERT_TRUE(layout.SetRhinestoneSettings(&settings, false));
        const std::string what = std::string(c.fillStone ? "fill" : "outline") + " stone, outline " +
                                 (c.outline ? "on" : "off") + ", fill " + (c.fill ? "on" : "off");
        EXPECT_EQ(layout.GetFillStoneCount(), c.expectFill ? 1 : 0) << what;
        EXPECT_EQ(layout.GetOutlineStoneCount(), c.expectFill ? 0 : 1) << what;
        ASSERT_EQ(layout.GetPathList().GetCount(), 1u) << what;
        // The path carries its own kind flag, which must agree with the list the stone is now
        // counted in.
        EXPECT_EQ(layout.GetPathList().GetPath(0)->fillStone, c.expectFill) << what;
        EXPECT_NEAR(layout.GetWidth(), c.expectWidth, 1e-6) << what;
        EXPECT_NEAR(layout.GetLeft(), left, 1e-6) << what;
        EXPECT_NEAR(layout.GetTop(), top, 1e-6) << what;
    }
}

// A layout that was attached and holds a stone is attached again after its source lost its paths.
// The call fails, and it also empties the layout instead of leaving the old stones behind.
TEST(Rhinestone, ASourceWithoutPathsLeavesNoStones)
{
    RhinestoneSettings settings;
    CQN_VeskObjectShape source;
    source.GetPathList().AddRect(0, 0, 96, 96);
    source.UpdateVisualBounds();
    CQN_VeskObjectRhinestone layout;
    ASSERT_TRUE(layout.AttachToSource(source, settings));
    ASSERT_TRUE(layout.AddStone(StoneFill, 50, 50));
    source.GetPathList().Clear();
    EXPECT_FALSE(layout.AttachToSource(source, settings));
    EXPECT_EQ(layout.GetStoneCount(), 0);
    EXPECT_EQ(layout.GetFillPart(), nullptr);
}

namespace {

// Channels from 0 to 255, kept as int so that they can be compared with a tolerance.
struct Rgb
{
    int r, g, b;
};

/// Draws the layout four times enlarged about the middle of a 100 x 100
/// picture and reads one pixel.
Rgb DrawnPixel(CQN_VeskObjectRhinestone& layout, std::uint32_t flags, int x, int y)
{
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(100, 100, DrawingSurfaceKind::Image));
    context.Clear(0xFFFFFF);
    cairo_t* cr = context.GetCairo();
    // Translate comes before scale, so the layout's origin lands on pixel (50, 50) and a point u
    // units right of it on 50 + 4u. In the reverse order the shift would be scaled to 200 pixels,
    // outside the picture.
    cairo_translate(cr, 50, 50);
    cairo_scale(cr, 4, 4);
    layout.Draw(context, flags);
    // Cairo requires a flush before a surface's pixels are read directly.
    cairo_surface_flush(context.GetSurface());
    const std::uint8_t* p = context.GetData() + y * context.GetStride() + x * 4;
    // The bytes are stored as blue, green, red, so they are turned round here.
    return {p[2], p[1], p[0]};
}

} // namespace

TEST(Rhinestone, StonesDrawTheirTintedTemplateOrAFilledCircle)
{
    auto stone = MakeStone("Stone Round.svg");
    RhinestoneSettings settings;
    settings.stone = stone.get();
    CQN_VeskObjectRhinestone layout;
    layout.fill_color = CQN_Color::FromRgb(1, 0, 0);
    ASSERT_TRUE(layout.MakeSingleFillStone(settings)); // centred on the origin, 3.2 mm across
    // Six pixels below the middle is 1.5 units from the centre, within the radius of about 6.05
    // but clear of the white highlight.
    const Rgb body = DrawnPixel(layout, DrawFill | DrawStroke, 50, 56);
    EXPECT_NEAR(body.r, 127, 2) << "the black body tinted red";
    EXPECT_NEAR(body.g, 0, 2);
    const Rgb filled = DrawnPixel(layout, DrawFill | DrawStroke | 0x800, 50, 56);
    // Full red, against 127 for the tinted body, tells the plain circle from the template.
    EXPECT_NEAR(filled.r, 255, 2) << "a filled circle in the fill colour, no template";
    EXPECT_NEAR(filled.g, 0, 2);

    // Near-white stones get a black edge in the contrast view; every byte must exceed 204.
    const int edge = 50 + static_cast<int>(std::lround(4 * 3.2 / 2 / 25.4 * 96));
    // A green stroke makes the green channel decisive: near 0 for a black edge and near 255 when
    // the stroke colour is kept. The sampled column is 50 + 24 = 74, on the stone's rim.
    layout.stroke_color = CQN_Color::FromRgb(0, 1, 0);
    layout.fill_color = CQN_Color::FromRgb(1, 1, 1);
    EXPECT_LT(DrawnPixel(layout, DrawStroke | DrawGreyWhenUnstroked, edge, 50).g, 60);
    // Red becomes exactly 204, which does not exceed the limit, so one channel is enough to keep
    // the black edge away.
    layout.fill_color = CQN_Color::FromRgb(204 / 255.0, 1, 1);
    EXPECT_GT(DrawnPixel(layout, DrawStroke | DrawGreyWhenUnstroked, edge, 50).g, 200) << "the stroke colour stays";
}

TEST(Rhinestone, PartsAnswerForTheirLayout)
{
    CQN_VeskObjectRhinestone layout;
    ASSERT_TRUE(layout.AddStone(StoneOutline, 10, 10));
    layout.BuildOutlinePart();
    CQN_VeskObjectRhinestonePart& part = *layout.GetOutlinePart();
    // Set after the part was built, so the part has to ask its layout at the time of the call and
    // not keep a copy.
    layout.cutdraw_type = CutStyle::Draw;
    layout.selected = true;
    // Starts as a value other than the expected one, so a call that left it unchanged would fail
    // the check.
    CutStyle style = CutStyle::Cut;
    part.GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::Draw) << "the owner's cut style";
    EXPECT_TRUE(part.IsSelected());
    layout.cutdraw_type = CutStyle::None;
    EXPECT_FALSE(part.IsCuttable());

    // A part that was never given an owner falls back to its own cut style, counts as not
    // selected, and is cuttable with Score.
    CQN_VeskObjectRhinestonePart alone;
    alone.cutdraw_type = CutStyle::Score;
    alone.GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::Score) << "without an owner its own";
    EXPECT_FALSE(alone.IsSelected());
    EXPECT_TRUE(alone.IsCuttable());
}
