// Arched, vertical and path texts, and group paths.

#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"
#include "model/text/ObjectHiliteBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace textfixtures;

namespace {

TextCaretPoint g_caret;
TextCaretPoint* TestCaret() { return &g_caret; }

// The centre of a glyph's baseline: the highlight box spans ascent plus
// descent, its bottom edge is the descent line.
CQN_Point BaselineCentre(const CQN_VeskObjectGlyph& g)
{
    const CQN_VeskObjectHiliteBox& box = g.HiliteBox();
    const CQN_Point bottom((box.BottomLeft().x + box.BottomRight().x) / 2,
                           (box.BottomLeft().y + box.BottomRight().y) / 2);
    const CQN_Point top((box.TopLeft().x + box.TopRight().x) / 2, (box.TopLeft().y + box.TopRight().y) / 2);
    const double f = g.descent / (g.ascent + g.descent);
    return {bottom.x + (top.x - bottom.x) * f, bottom.y + (top.y - bottom.y) * f};
}

// The left end of the baseline.
CQN_Point BaselineLeft(const CQN_VeskObjectGlyph& g)
{
    const CQN_VeskObjectHiliteBox& box = g.HiliteBox();
    const double f = g.descent / (g.ascent + g.descent);
    const CQN_Point b = box.BottomLeft();
    const CQN_Point t = box.TopLeft();
    return {b.x + (t.x - b.x) * f, b.y + (t.y - b.y) * f};
}

CQN_Point BoxCentre(const CQN_VeskObjectGlyph& g)
{
    const CQN_Point a = g.HiliteBox().TopLeft();
    const CQN_Point b = g.HiliteBox().BottomRight();
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

std::unique_ptr<CQN_VeskObjectShape> LineShape(double length)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.MoveTo(0, 0);
    shape->path_list.LineTo(length, 0);
    shape->path_list.EndPath(0);
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObjectGroupPath> TextOnLine(double offset, const std::string& chars)
{
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    group->AddChild(LineShape(960));
    auto text = std::make_unique<CQN_VeskObjectGroupTextPath>();
    for (const char c : chars)
        text->pending_glyphs.push_back(MakeBoxGlyph(char16_t(c), 0.5));
    group->AddChild(std::move(text));
    EXPECT_TRUE(group->AttachTextToPath(offset));
    return group;
}

}  // namespace

TEST(ArchTextTest, AnglesAreReducedAndUnchangedAnglesCountNoChange)
{
    CQN_VeskObjectGroupTextArch arch(2.0, ArchType::Outside);
    EXPECT_EQ(arch.GetJustification(), TextJustification::Center);
    EXPECT_EQ(arch.GetTextKind(), TextKind::Arched);
    arch.SetArchAngle(725, true);
    EXPECT_EQ(arch.GetArchAngle(), 5);
    arch.SetArchAngle(-360, true);
    EXPECT_EQ(arch.GetArchAngle(), 0);
    arch.SetArchAngle(1e300, true);  // ends
    ChangeCounter = 0;
    arch.SetArchAngle(arch.GetArchAngle(), true);
    EXPECT_EQ(ChangeCounter, 0u);

    auto made = CQN_VeskObjectGroupTextArch::CreateDefault();
    EXPECT_EQ(made->GetArchRadius(), DefaultArchRadius);
    EXPECT_EQ(made->GetArchType(), DefaultArchType);
}

TEST(ArchTextTest, OutsideAndInsideTheCircle)
{
    for (const ArchType type : {ArchType::Outside, ArchType::Inside}) {
        CQN_VeskObjectGroupTextArch arch(2.0, type);
        TypeBoxText(arch, "ob", 0.5, 0.25);
        const CQN_Point centre(0, 192);  // the circle's top is the text's origin
        for (int i = 0; i < arch.GlyphCount(); ++i) {
            const CQN_VeskObjectGlyph& g = *arch.GlyphAt(i);
            const CQN_Point c = BoxCentre(g);
            const double distance = std::hypot(c.x - centre.x, c.y - centre.y);
            if (type == ArchType::Outside) {
                // The baseline lies on the circle and the glyph stands outside it.
                const CQN_Point b = BaselineCentre(g);
                EXPECT_NEAR(std::hypot(b.x - centre.x, b.y - centre.y), 192, 1e-6);
                EXPECT_GT(distance, 192);
            } else {
                EXPECT_LT(distance, 192);
            }
        }
        // Centred: the two glyphs lie either side of the top, turned opposite ways.
        EXPECT_LT(BoxCentre(*arch.GlyphAt(0)).x, 0);
        EXPECT_GT(BoxCentre(*arch.GlyphAt(1)).x, 0);
        EXPECT_NEAR(arch.GlyphAt(0)->rotation_angle, -arch.GlyphAt(1)->rotation_angle, 1e-9);
    }
}

TEST(ArchTextTest, LineSpacingOfTheInsideAndTheStraightTypes)
{
    // Inside: the first line hangs by its em height (0.75 of the box glyph's
    // one-inch em) below the top of the circle, not by its ascent (0.8).
    CQN_VeskObjectGroupTextArch inside(2.0, ArchType::Inside);
    TypeBoxText(inside, "ib", 0.5, 0.25);
    const CQN_Point centre(0, 192);
    for (int i = 0; i < inside.GlyphCount(); ++i) {
        const CQN_Point b = BaselineCentre(*inside.GlyphAt(i));
        EXPECT_NEAR(std::hypot(b.x - centre.x, b.y - centre.y), 192 - 72, 1e-6) << i;
    }

    // The third type stays straight: the last line's baseline lies half an em
    // (36 units) low, the line above stands its descent (19.2) and its
    // ascent (76.8) plus the spacing higher, however often it is spaced.
    CQN_VeskObjectGroupTextArch straight(2.0, ArchType::Other);
    TypeBoxText(straight, "a\nb", 0.5, 0.25);
    ASSERT_EQ(straight.GlyphCount(), 3);
    EXPECT_NEAR(BaselineLeft(*straight.GlyphAt(2)).y, 36, 1e-9);
    EXPECT_NEAR(BaselineLeft(*straight.GlyphAt(0)).y, 36 - 76.8 - 19.2, 1e-9);
    ASSERT_TRUE(straight.SetLineSpacing(0.25));
    straight.ApplyLineSpacing(1);
    EXPECT_NEAR(BaselineLeft(*straight.GlyphAt(2)).y, 36, 1e-9);
    EXPECT_NEAR(BaselineLeft(*straight.GlyphAt(0)).y, 36 - 76.8 - 24 - 19.2, 1e-9);
    EXPECT_NEAR(BaselineLeft(*straight.GlyphAt(0)).x, BaselineLeft(*straight.GlyphAt(2)).x, 1e-9);
}

TEST(ArchTextTest, JustificationRunsTheArcAndInsertRaisesTheCaret)
{
    CQN_VeskObjectGroupTextArch arch(2.0, ArchType::Outside);
    TypeBoxText(arch, "abc", 0.5, 0.25);
    const double centred = arch.GlyphAt(0)->rotation_angle;
    arch.SetJustification(TextJustification::Left);
    // The first glyph now starts at the top of the circle.
    EXPECT_NEAR(arch.GlyphAt(0)->rotation_angle, 0.25 * 96 / 192 * 180 / std::numbers::pi, 1e-9);
    EXPECT_LT(centred, 0);
    EXPECT_EQ(arch.GlyphAt(0)->justx, 0);  // no straight-line alignment

    SetTextCaretProvider(TestCaret);
    g_caret = {1, 1};
    arch.SetCursor(3);
    auto glyph = MakeBoxGlyph(u'x', 0.5);
    glyph->font_size = 2;
    arch.InsertGlyph(std::move(glyph));
    EXPECT_EQ(g_caret.x, 1);
    EXPECT_EQ(g_caret.y, 3);
    SetTextCaretProvider(nullptr);

    CQN_VeskObjectGroupTextArch other(5.0, ArchType::Inside);
    arch.SetArchAngle(30, true);
    arch.CopyTextAttributesTo(other, AttrAll);
    EXPECT_EQ(other.GetArchRadius(), 2.0);
    EXPECT_EQ(other.GetArchAngle(), 30);
    EXPECT_EQ(other.GetArchType(), ArchType::Inside);
    CQN_VeskObjectGroupText plain;
    arch.CopyTextAttributesTo(plain, AttrAll);
    EXPECT_EQ(plain.GetJustification(), TextJustification::Left);
}

TEST(VerticalTextTest, OneInchPerGlyphAtSizeOne)
{
    CQN_VeskObjectGroupTextVertical text;
    TypeBoxText(text, "abc\nde", 0.5, 0.25);
    EXPECT_EQ(text.GetTextKind(), TextKind::Vertical);
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(text.GlyphAt(i)->PlacementY() - text.GlyphAt(i - 1)->PlacementY(), 96, 1e-9);
    // The second line is the next column.
    EXPECT_NEAR(text.GlyphAt(4)->PlacementX() - text.GlyphAt(0)->PlacementX(), 96, 1e-9);
    EXPECT_NEAR(text.GlyphAt(4)->PlacementY(), text.GlyphAt(0)->PlacementY(), 1e-9);
    text.SetJustification(TextJustification::Right);
    EXPECT_NEAR(text.GlyphAt(5)->PlacementY() - text.GlyphAt(2)->PlacementY(), 0, 1e-9);
}

// A text on a path and its guide take shadow corners as one: the letters
// get them, the guide keeps its own.
TEST(PathTextTest, ShadowCornersGoToTheLettersAndNotTheGuide)
{
    auto group = TextOnLine(96, "ab");
    CQN_VeskObjectGroupTextPath* text = group->GetPathText();
    ASSERT_NE(text, nullptr);
    CQN_VeskObject* guide = group->GetChild(0) == text ? group->GetChild(1) : group->GetChild(0);
    ASSERT_EQ(guide->shadow_type, ShadowType::Rounded);
    group->SetShadowType(ShadowType::Straight, false);
    EXPECT_EQ(guide->shadow_type, ShadowType::Rounded);
    for (int i = 0; i < text->GlyphCount(); ++i)
        EXPECT_EQ(text->GlyphAt(i)->shadow_type, ShadowType::Straight) << i;
    ShadowType common = ShadowType::Rounded;
    EXPECT_EQ(text->GetShadowType(common), 0);
    EXPECT_EQ(common, ShadowType::Straight);
}

// The guide keeps its own corners; the text on a path answers those of its
// letters, which are the ones it takes, so the Style section shows them.
TEST(PathTextTest, ShadowCornersChosenForATextOnAPathAreWhatItAnswers)
{
    auto group = TextOnLine(96, "ab");
    group->SetShadowType(ShadowType::Straight, false);
    ShadowType common = ShadowType::Rounded;
    EXPECT_EQ(group->GetShadowType(common), 0);
    EXPECT_EQ(common, ShadowType::Straight);
}

TEST(PathTextTest, StartOffsetAlongAStraightGuide)
{
    auto group = TextOnLine(96, "ab");
    CQN_VeskObjectGroupTextPath* text = group->GetPathText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GlyphCount(), 2);
    EXPECT_TRUE(text->pending_glyphs.empty());
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(0)).x, 96, 1e-6);
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(0)).y, 0, 1e-6);
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(1)).x, 144, 1e-6);
    EXPECT_FALSE(text->SetStartOffset(-1));
    EXPECT_EQ(text->GetStartOffset(), 96);
    ASSERT_TRUE(text->SetStartOffset(192));
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(0)).x, 192, 1e-6);
    // The wrap-text option belongs to plain text only.
    CQN_VeskObject& asObject = *text;
    asObject.SetOptionFlag(1);
    std::uint8_t option = 1;
    EXPECT_EQ(asObject.GetOptionFlag(option), 0);
    EXPECT_EQ(option, 0);
    // Copied with the template attributes, a plain text's option reaches
    // the plain texts inside a group.
    CQN_VeskObjectGroupText plain;
    plain.SetOptionFlag(1);
    CQN_VeskObjectGroup holder;
    auto member = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObjectGroupText* inside = member.get();
    holder.AddChild(std::move(member));
    plain.CopyAttributesTo(holder, AttrTemplate);
    EXPECT_EQ(inside->GetOptionFlag(option), 0);
    EXPECT_EQ(option, 1);

    // The offset lives on the guide: a text without one refuses it.
    CQN_VeskObjectGroupTextPath unbound;
    EXPECT_FALSE(unbound.SetStartOffset(10));
    EXPECT_EQ(unbound.GetStartOffset(), 0);

    // A negative offset at binding is ignored; the text still binds.
    auto again = TextOnLine(-5, "a");
    EXPECT_EQ(again->GetPathText()->GetStartOffset(), 0);
    EXPECT_NE(again->GetPathText()->GetGuide(), nullptr);
}

TEST(PathTextTest, GlyphsFollowTheTangentOfACircle)
{
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    auto circle = std::make_unique<CQN_VeskObjectShape>();
    circle->path_list.AddCircle(CQN_VeskBounds{0, 0, 384, 384});
    circle->UpdateVisualBounds();
    group->AddChild(std::move(circle));
    auto text = std::make_unique<CQN_VeskObjectGroupTextPath>();
    for (int i = 0; i < 6; ++i)
        text->pending_glyphs.push_back(MakeBoxGlyph(u'a', 0.5));
    group->AddChild(std::move(text));
    ASSERT_TRUE(group->AttachTextToPath(0));
    const CQN_VeskObjectGroupTextPath* t = group->GetPathText();
    for (int i = 0; i < t->GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph& g = *t->GlyphAt(i);
        // The baseline centre lies on the circle and the baseline is its tangent.
        const CQN_Point b = BaselineCentre(g);
        EXPECT_NEAR(std::hypot(b.x - 192, b.y - 192), 192, 1.0) << i;
        const CQN_Point l = g.HiliteBox().BottomLeft();
        const CQN_Point r = g.HiliteBox().BottomRight();
        const double dot = (r.x - l.x) * (b.x - 192) + (r.y - l.y) * (b.y - 192);
        EXPECT_NEAR(dot / (48 * 192), 0, 0.02) << i;
    }
}

TEST(GroupPathTest, BindingCloningAndMalformedGroups)
{
    auto group = TextOnLine(96, "ab");
    // A guide of two subpaths gets no path object: the text stays unbound.
    auto twoPaths = std::make_unique<CQN_VeskObjectGroupPath>();
    auto shape = LineShape(100);
    shape->path_list.MoveTo(0, 50);
    shape->path_list.LineTo(100, 50);
    shape->path_list.EndPath(0);
    twoPaths->AddChild(std::move(shape));
    twoPaths->AddChild(std::make_unique<CQN_VeskObjectGroupTextPath>());
    EXPECT_TRUE(twoPaths->AttachTextToPath(0));
    EXPECT_EQ(twoPaths->GetPathText()->GetGuide(), nullptr);

    auto copy = group->Clone();
    ASSERT_NE(copy, nullptr);
    auto& c = static_cast<CQN_VeskObjectGroupPath&>(*copy);
    ASSERT_EQ(c.children.size(), 2u);
    EXPECT_NE(c.children[0]->kind, ObjectKind::Text);
    CQN_VeskObjectGroupTextPath* text = c.GetPathText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetGuide(), c.children[0]->side.Get().path_object.get());
    EXPECT_NE(text->GetGuide(), group->GetPathText()->GetGuide());
    EXPECT_EQ(text->GetStartOffset(), 96);
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(0)).x, 96, 1e-6);

    // Moving the group path moves the guide; the text follows along it.
    c.ConcatMatrix(CQN_Matrix(1, 0, 0, 1, 0, 48), TransformStore);
    EXPECT_TRUE(text->transform.IsIdentity());
    EXPECT_NEAR(BaselineLeft(*text->GlyphAt(0)).y, 48, 1e-6);

    group->AddChild(LineShape(10));
    EXPECT_EQ(group->GetPathText(), nullptr);
    EXPECT_EQ(group->Clone(), nullptr);
    EXPECT_FALSE(group->AttachTextToPath(0));
}
