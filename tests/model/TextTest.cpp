// Glyphs and text objects: outlines, metrics, layout, justification and editing.

#include "foundation/draw/DrawingContext.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/font/FontCache.h"
#include "model/font/FontPreview.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectHiliteBox.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace fontfixtures;
using namespace textfixtures;

namespace {

struct RecordingUndo : TextUndoSink
{
    std::vector<int> positions;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    void AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t, int position) override
    {
        positions.push_back(position);
        glyphs.push_back(std::move(glyph));
    }
};

int ClosedPaths(const CQN_VeskObjectGlyph& g)
{
    int closed = 0;
    for (const auto& path : g.path_list.Paths())
        closed += path->IsClosedOrEndsMeet() ? 1 : 0;
    return closed;
}

std::vector<int> Lines(const CQN_VeskObjectGroupText& text)
{
    std::vector<int> lines;
    for (int i = 0; i < text.GlyphCount(); ++i)
        lines.push_back(text.GlyphAt(i)->line);
    return lines;
}

std::string Text(const CQN_VeskObjectGroupText& text)
{
    CQN_WideString all;
    text.GetLeadingText(all, 0, false);
    return all.ToUtf8String();
}

FontRecord& SansFile()
{
    static FontRecord font;
    if (font.GetSourceKind() != FontSourceKind::File)
        (void)font.LoadFromFile(LiberationFont("LiberationSans-Regular"));
    return font;
}

FontRecord& SansSystem()
{
    static FontRecord font;
    if (font.GetSourceKind() != FontSourceKind::System)
        font.SetFaceName(CQN_WideString("Liberation Sans"));
    return font;
}

}  // namespace

TEST(GlyphTest, LetterOHasTwoClosedPathsFromEitherSource)
{
    for (FontRecord* font : {&SansFile(), &SansSystem()}) {
        auto o = MakeGlyph(*font, u'O');
        ASSERT_NE(o, nullptr) << font->GetFaceName().ToUtf8String();
        EXPECT_EQ(o->path_list.GetCount(), 2u);
        EXPECT_EQ(ClosedPaths(*o), 2);
        EXPECT_EQ(o->glyph_id, u'O');
        EXPECT_EQ(o->kind, ObjectKind::Glyph);
        EXPECT_EQ(o->name.ToUtf8String(), "O");
        // Metrics are em fractions at size 1: an "O" is a bit more than half an em wide.
        EXPECT_GT(o->advance_width, 0.7);
        EXPECT_LT(o->advance_width, 0.8);
        EXPECT_GT(o->ascent, 0.7);
        EXPECT_LT(o->ascent, 1.0);
    }
    // The system font is measured like screen text: 1854 x 96 / 2048 rounds to 87.
    auto sys = MakeGlyph(SansSystem(), u'O');
    EXPECT_DOUBLE_EQ(sys->ascent, 87.0 / 96.0);
    // Its advance is 1593 font units: round(1593 / 2) logical units at the 1024 em.
    EXPECT_DOUBLE_EQ(sys->advance_width, 797.0 / 1024.0);
}

TEST(GlyphTest, SizeTwoDoublesMetricsAndKeepsTheBaseline)
{
    auto o = MakeGlyph(SansFile(), u'O');
    ASSERT_NE(o, nullptr);
    o->Translate(1, 2, TransformStore);
    const double ascent = o->ascent;
    const double advance = o->advance_width;
    const double height = o->GetHeight();
    const double baseline = o->PlacementY() + o->ascent * 96;
    ASSERT_TRUE(o->SetFontSize(2, false));
    EXPECT_DOUBLE_EQ(o->ascent, 2 * ascent);
    EXPECT_DOUBLE_EQ(o->advance_width, 2 * advance);
    EXPECT_NEAR(o->GetHeight(), 2 * height, 1e-9);
    EXPECT_NEAR(o->PlacementY() + o->ascent * 96, baseline, 1e-9);
    // Flag 2 treats the current size as 1.
    o->SetFontSize(3, false, GlyphSizeFlags::FromUnitSize);
    EXPECT_NEAR(o->ascent, 6 * ascent, 1e-9);
}

TEST(GlyphTest, MixedSizesOfAFontFileStandOnOneBaseline)
{
    // Liberation Sans draws "H" from y 0 (the baseline) to y 1409 of a
    // 2048-unit em (its glyf table), so each H stands on the line's baseline
    // and rises 1409 / 2048 of its size in inches.
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "HHH");
    text.SetSelection(1, 2);
    ASSERT_TRUE(text.SetTextFontSize(2, 0, false));
    text.SetSelection(2, 3);
    ASSERT_TRUE(text.SetTextFontSize(4, 0, false));
    const CQN_VeskObjectGlyph* first = text.GlyphAt(0);
    const double baseline = first->PlacementY() + first->ascent * 96;
    for (int i = 0; i < 3; ++i) {
        CQN_VeskObjectGlyph* h = text.GlyphAt(i);
        const CQN_VeskBounds b = h->GetBounds();
        EXPECT_NEAR(b.y1, baseline, 0.01) << "size " << h->font_size;
        EXPECT_NEAR(b.y1 - b.y0, 1409.0 / 2048 * 96 * h->font_size, 0.01) << "size " << h->font_size;
        EXPECT_NEAR(h->PlacementY() + h->ascent * 96, baseline, 1e-9) << "size " << h->font_size;
    }
    // A lone glyph keeps its drawn baseline through a size change.
    auto o = MakeGlyph(SansFile(), u'H');
    const double bottom = o->GetBounds().y1;
    ASSERT_TRUE(o->SetFontSize(3, false));
    EXPECT_NEAR(o->GetBounds().y1, bottom, 0.01);
}

TEST(GlyphTest, SingleLineFontGivesOpenUnfilledStrokes)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(SingleLineFont()));
    auto l = MakeGlyph(font, u'L');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->path_list.GetCount(), 1u);
    EXPECT_EQ(ClosedPaths(*l), 0);
    EXPECT_EQ(l->fill_type, FillType::None);
    l->SetFillType(FillType::Color);
    EXPECT_EQ(l->fill_type, FillType::None);
    auto t = MakeGlyph(font, u'T');
    EXPECT_EQ(t->path_list.GetCount(), 2u);
    EXPECT_EQ(ClosedPaths(*t), 0);
    auto o = MakeGlyph(font, u'O');
    EXPECT_EQ(ClosedPaths(*o), 1);  // a loop that ends on a control point closes
    // Characters the font lacks draw its missing-character box, the same for each.
    auto q = MakeGlyph(font, u'\u00E9');
    auto r = MakeGlyph(font, u'\u00DF');
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->SameOutline(r.get()));
    EXPECT_FALSE(q->SameOutline(l.get()));
    auto space = MakeGlyph(font, u' ');
    EXPECT_TRUE(space->path_list.IsEmpty());
    EXPECT_DOUBLE_EQ(space->em_xmax, space->advance_width * 96);
}

TEST(GlyphTest, JustificationOffsetsMoveOnceAndSurviveCloning)
{
    auto o = MakeGlyph(SansFile(), u'O');
    const double left = o->GetBounds().x0;
    o->SetJustifyOffset(0.5, 0);
    EXPECT_NEAR(o->GetBounds().x0, left + 48, 1e-9);
    o->SetJustifyOffset(0.5, 0);
    EXPECT_NEAR(o->GetBounds().x0, left + 48, 1e-9);

    auto copy = o->Clone();
    auto& c = static_cast<CQN_VeskObjectGlyph&>(*copy);
    EXPECT_EQ(c.justx, o->justx);
    EXPECT_NEAR(c.GetBounds().x0, left + 48, 1e-9);
    // The copy's next layout moves it to the same place, not twice as far.
    c.SetJustifyOffset(0.25, 0);
    EXPECT_NEAR(c.GetBounds().x0, left + 24, 1e-9);
    EXPECT_EQ(c.Font().GetFaceName(), o->Font().GetFaceName());
}

TEST(GlyphTest, CopiesShareAnOpenFontFileAndAWriterGetsItsOwnRecord)
{
    auto o = MakeGlyph(SansFile(), u'O');
    ASSERT_NE(o, nullptr);
    auto first = o->Clone();
    auto second = first->Clone();
    auto& a = static_cast<CQN_VeskObjectGlyph&>(*first);
    auto& b = static_cast<CQN_VeskObjectGlyph&>(*second);

    // A shared record is what copying it gives, field for field.
    FontRecord copied;
    copied.CopyFrom(o->Font());
    for (const FontRecord* font : {&a.Font(), &b.Font()}) {
        EXPECT_EQ(font->GetSourceKind(), copied.GetSourceKind());
        EXPECT_TRUE(PathsEqual(font->GetFilePath(), copied.GetFilePath()));
        EXPECT_EQ(font->GetFaceName(), copied.GetFaceName());
        EXPECT_EQ(font->GetPointSizeField(), copied.GetPointSizeField());
        EXPECT_EQ(font->GetUnitsPerEm(), copied.GetUnitsPerEm());
        EXPECT_EQ(font->IsSingleLine(), copied.IsSingleLine());
        EXPECT_TRUE(font->GetLogFont() == copied.GetLogFont());
    }
    EXPECT_EQ(&a.Font(), &o->Font());

    // Writing through one copy leaves the original and the other copy alone.
    a.EditFont().SetFaceName(CQN_WideString("Gone Sans"));
    EXPECT_EQ(a.Font().GetFaceName().ToUtf8(), "Gone Sans");
    EXPECT_EQ(o->Font().GetSourceKind(), FontSourceKind::File);
    EXPECT_EQ(b.Font().GetFaceName(), o->Font().GetFaceName());
    EXPECT_EQ(&b.Font(), &o->Font());

    // So does giving a copy another font: its outline changes, theirs stays.
    FontRecord serif;
    ASSERT_TRUE(serif.LoadFromFile(LiberationFont("LiberationSerif-Regular")));
    const CQN_VeskBounds before = o->GetBounds();
    ASSERT_TRUE(b.SetFont(&serif, nullptr));
    EXPECT_TRUE(PathsEqual(b.Font().GetFilePath(), serif.GetFilePath()));
    EXPECT_TRUE(PathsEqual(o->Font().GetFilePath(), SansFile().GetFilePath()));
    EXPECT_EQ(o->GetBounds().x1, before.x1);
    EXPECT_NE(b.GetBounds().x1 - b.GetBounds().x0, before.x1 - before.x0);

    // A font the cache no longer holds open is copied, not shared.
    FontCache::Instance().Clear();
    auto third = o->Clone();
    const FontRecord& own = static_cast<CQN_VeskObjectGlyph&>(*third).Font();
    EXPECT_NE(&own, &o->Font());
    EXPECT_TRUE(PathsEqual(own.GetFilePath(), o->Font().GetFilePath()));
    EXPECT_EQ(own.GetFaceName(), o->Font().GetFaceName());
}

TEST(GlyphTest, RotationAnglesAreReducedAndHitSides)
{
    auto o = MakeGlyph(SansFile(), u'O');
    EXPECT_EQ(ReduceAngle(725), 5);
    EXPECT_EQ(ReduceAngle(-360), 0);
    EXPECT_EQ(ReduceAngle(1e300), std::fmod(1e300, 360.0));
    o->SetRotate(3600 + 90);  // a huge angle is reduced, not looped over
    EXPECT_NEAR(o->GetWidth(), MakeGlyph(SansFile(), u'O')->GetHeight(), 1e-6);

    auto a = MakeBoxGlyph(u'a', 1.0);
    EXPECT_EQ(a->HitSide(0.25, 0.5), -1);
    EXPECT_EQ(a->HitSide(0.5, 0.5), 1);  // the centre counts as the second half
    EXPECT_EQ(a->HitSide(1.5, 0.5), 0);
}

TEST(TextTest, TypingNewlineAndBackspaceJoinLines)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab\nc", 0.5, 0.25);
    EXPECT_EQ(Lines(text), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(text.GetCursor(), 4);
    // "c" starts line 2 at x 0, one line height below.
    EXPECT_NEAR(text.GlyphAt(3)->PlacementX(), 0, 1e-9);
    EXPECT_NEAR(text.GlyphAt(3)->PlacementY() - text.GlyphAt(0)->PlacementY(), 96, 1e-9);

    text.SetCursor(3);  // just after the newline
    EXPECT_EQ(text.DeleteText(TextDeleteFlags::Backspace, nullptr), 1);
    EXPECT_EQ(Text(text), "abc");
    EXPECT_EQ(Lines(text), (std::vector<int>{1, 1, 1}));
    EXPECT_NEAR(text.GlyphAt(2)->PlacementX(), 96, 1e-9);
    EXPECT_NEAR(text.GlyphAt(2)->PlacementY(), text.GlyphAt(0)->PlacementY(), 1e-9);
    EXPECT_EQ(text.GetCursor(), 2);

    // A newline typed mid-line moves the rest of the line to a new line at x 0.
    text.SetCursor(1);
    text.TypeGlyph(MakeBoxGlyph(u'\n', 0), nullptr);
    EXPECT_EQ(Text(text), "a\nbc");
    EXPECT_EQ(Lines(text), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_NEAR(text.GlyphAt(2)->PlacementX(), 0, 1e-9);
    EXPECT_NEAR(text.GlyphAt(3)->PlacementX(), 48, 1e-9);
}

TEST(TextTest, DeletedSelectionsEndingOnANewlineJoinTheNextLine)
{
    // The line after the last deleted newline moves up onto the first line,
    // right after the glyphs before the selection (box glyphs of 48 units).
    struct Case
    {
        const char* typed;
        int first, end;
        const char* left;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"a\nbc", 1, 2, "abc", {0, 48, 96}},
        {"ab\nc", 1, 3, "ac", {0, 48}},
        {"a\nb\nc", 1, 4, "ac", {0, 48}},
        {"a\nb\nc\nd", 0, 4, "c\nd", {0, 48, 0}},
    };
    for (const Case& c : cases) {
        CQN_VeskObjectGroupText text;
        TypeBoxText(text, c.typed, 0.5, 0.25);
        const double top = text.GlyphAt(0)->PlacementY();
        text.SetSelection(c.end, c.first);
        EXPECT_EQ(text.DeleteText(0, nullptr), c.end - c.first) << c.typed;
        ASSERT_EQ(Text(text), c.left) << c.typed;
        for (int i = 0; i < text.GlyphCount(); ++i) {
            const CQN_VeskObjectGlyph* g = text.GlyphAt(i);
            const int line = i > 0 && text.GlyphAt(i - 1)->IsNewline() ? 2 : 1;
            EXPECT_EQ(g->line, line) << c.typed << " " << i;
            EXPECT_NEAR(g->PlacementX(), c.xs[std::size_t(i)], 1e-9) << c.typed << " " << i;
            EXPECT_NEAR(g->PlacementY(), top + 96 * (line - 1), 1e-9) << c.typed << " " << i;
        }
    }
}

// Joining two lines puts the joined glyphs on the baseline of the line they
// join, whatever the line spacing and the size of the joined glyphs
// (Backspace at a line start, Delete at a line end, and deleting or typing
// over a selection that holds a newline).
TEST(TextTest, JoinedLinesStandOnTheBaselineOfTheLineTheyJoin)
{
    struct Case
    {
        const char* what;
        double spacing;  // inches
        double sizeOfCd; // size of the second line's letters
        int cursor, end; // selection; equal for a single key
        unsigned flags;
        bool type;       // type an X over the selection instead of deleting
        int joined;      // index of a glyph that moved onto line 1
        double nextLine; // baseline of "ef" below line 1, internal units
    };
    // Box glyphs: ascent 0.8, descent 0.2 at size 1. The line after the
    // joined one lies the tallest descent of line 1, the spacing and the
    // ascent of "e" below line 1's baseline.
    const Case cases[] = {
        {"backspace at the start of line 2", 0.5, 1, 3, 3, TextDeleteFlags::Backspace, false, 2, 144},
        {"delete at the end of line 1", 0.5, 1, 2, 2, 0, false, 2, 144},
        {"delete a selection holding a newline", 0.5, 1, 1, 4, 0, false, 1, 144},
        {"type over a selection holding a newline", 0.5, 1, 1, 4, 0, true, 2, 144},
        {"backspace before letters twice the size", 0, 2, 3, 3, TextDeleteFlags::Backspace, false, 2, 115.2},
    };
    const auto baseline = [](const CQN_VeskObjectGlyph* g) { return g->PlacementY() + 96 * g->ascent; };
    for (const Case& c : cases) {
        CQN_VeskObjectGroupText text;
        TypeBoxText(text, "ab\ncd\nef", 0.5, 0.25);
        text.SetLineSpacing(c.spacing);
        if (c.sizeOfCd != 1) {
            text.SetSelection(3, 5);
            text.SetTextFontSize(c.sizeOfCd, 0, false);
        }
        const double line1 = baseline(text.GlyphAt(0));
        text.SetSelection(c.cursor, c.end);
        if (c.type)
            text.TypeGlyph(MakeBoxGlyph(u'X', 0.5), nullptr);
        else
            text.DeleteText(c.flags, nullptr);
        ASSERT_EQ(text.GlyphAt(c.joined)->line, 1) << c.what;
        EXPECT_NEAR(baseline(text.GlyphAt(c.joined)), line1, 1e-9) << c.what;
        EXPECT_NEAR(baseline(text.GlyphAt(text.GlyphCount() - 2)) - line1, c.nextLine, 1e-9) << c.what;
    }

    // Letters twice the size joining line 2 take the line down with them, as
    // typing them there would: line 1's descent and their ascent below it.
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab\ncd\nef", 0.5, 0.25);
    text.SetSelection(6, 8);
    text.SetTextFontSize(2, 0, false);
    const double line1 = baseline(text.GlyphAt(0));
    text.SetCursor(6);
    ASSERT_EQ(text.DeleteText(TextDeleteFlags::Backspace, nullptr), 1);
    for (int i = 3; i < text.GlyphCount(); ++i) {
        ASSERT_EQ(text.GlyphAt(i)->line, 2) << i;
        EXPECT_NEAR(baseline(text.GlyphAt(i)) - line1, 19.2 + 153.6, 1e-9) << i;
    }
}

// Raising the first letter of a line with a vertical offset moves that
// letter alone: the next layout (a typed letter, a change of line spacing)
// leaves the later lines where they were.
TEST(TextTest, AVerticalOffsetOnALinesFirstLetterLeavesTheLinesBelow)
{
    for (const double offset : {0.5, -0.25}) {
        CQN_VeskObjectGroupText text;
        TypeBoxText(text, "ab\ncd", 0.5, 0.25);
        const double below = text.GlyphAt(3)->PlacementY();
        text.SetSelection(0, 1);
        text.SetVerticalOffset(offset, false);
        text.SetLineSpacing(0);
        EXPECT_NEAR(text.GlyphAt(3)->PlacementY(), below, 1e-9) << offset;
        text.SetCursor(text.GlyphCount());
        text.TypeGlyph(MakeBoxGlyph(u'e', 0.5), nullptr);
        EXPECT_NEAR(text.GlyphAt(3)->PlacementY(), below, 1e-9) << offset;
    }
}

TEST(TextTest, CursorEndsAndSelectedText)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "abc", 0.5, 0.25);
    EXPECT_EQ(text.SetCursor(-5), 0);
    EXPECT_EQ(text.DeleteText(TextDeleteFlags::Backspace, nullptr), 0);
    EXPECT_EQ(text.SetCursor(6), 3);
    EXPECT_EQ(text.DeleteText(0, nullptr), 0);
    // Backspace at the end takes the last glyph and moves nothing else.
    const double y = text.GlyphAt(0)->PlacementY();
    text.TypeGlyph(MakeBoxGlyph(u'd', 0.5), nullptr);
    EXPECT_EQ(text.DeleteText(TextDeleteFlags::Backspace, nullptr), 1);
    EXPECT_EQ(text.GlyphCount(), 3);
    EXPECT_EQ(text.GlyphAt(0)->PlacementY(), y);
    text.SetCursor(0);
    CQN_WideString selected;
    text.GetSelectedText(selected);
    EXPECT_EQ(selected.ToUtf8String(), "abc");
    text.SetSelection(1, 2);
    text.GetSelectedText(selected);
    EXPECT_EQ(selected.ToUtf8String(), "b");
    text.CursorLineUp(false);
    EXPECT_EQ(text.GetCursor(), 0);
    text.CursorLineDown(false);
    EXPECT_EQ(text.GetCursor(), 3);
    text.SetCursor(1);
    text.MoveCursor(1);
    EXPECT_EQ(text.GetCursor(), 2);
    text.MoveCursor(-1);
    text.MoveCursor(-1);
    text.MoveCursor(-1);
    EXPECT_EQ(text.GetCursor(), 0);
}

TEST(TextTest, TypingOverASelectionRecordsUndoItemsLastFirst)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "abcd", 0.5, 0.25);
    text.SetSelection(1, 3);
    RecordingUndo undo;
    ASSERT_TRUE(text.TypeGlyph(MakeBoxGlyph(u'X', 1.0), &undo));
    EXPECT_EQ(Text(text), "aXd");
    EXPECT_EQ(undo.positions, (std::vector<int>{2, 1}));
    EXPECT_EQ(undo.glyphs[0]->glyph_id, u'c');
    EXPECT_NEAR(text.GlyphAt(2)->PlacementX(), 48 + 96, 1e-9);

    // Deleting everything leaves the caret at the former first glyph's left edge.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const CQN_Point start = text.GlyphAt(0)->HiliteBox().TopLeft();
    text.SelectAll();
    EXPECT_EQ(text.DeleteText(0, &undo), 3);
    EXPECT_EQ(text.GlyphCount(), 0);
    text.GetCaret(x0, y0, x1, y1);
    EXPECT_NEAR(x0, start.x, 1e-9);
    EXPECT_NEAR(y0, start.y, 1e-9);
    EXPECT_EQ(undo.positions, (std::vector<int>{2, 1, 2, 1, 0})) << "each deletion's last glyph first";
    ASSERT_EQ(undo.glyphs.size(), 5u);
    EXPECT_EQ(undo.glyphs[2]->glyph_id, u'd');
    EXPECT_EQ(undo.glyphs[4]->glyph_id, u'a');
    EXPECT_EQ(undo.glyphs[4]->GetParent(), nullptr);
}

TEST(TextTest, InsertingPlacedGlyphsShowsTheTextsTransform)
{
    // The reader's insertion: each glyph comes placed at its own x; the text
    // is moved by half an inch right and a quarter down.
    CQN_VeskObjectGroupText text;
    text.transform = CQN_Matrix(1, 0, 0, 1, 48, 24);
    const auto placed = [](char16_t c, double x, double advance) {
        auto g = MakeBoxGlyph(c, advance);
        g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, x * 96, 0), TransformStore);
        return g;
    };
    struct Step
    {
        int cursor, end;
        char16_t c;
        double x, advance;
        std::string text;
        std::vector<double> lefts; ///< every glyph's left edge, in units
        double right;              ///< the text's right edge
    };
    for (const auto& [cursor, end, c, x, advance, chars, lefts, right] : std::initializer_list<Step>{
             {0, 0, u'A', 0, 1, "A", {48}, 144},
             {1, 1, u'B', 1, 1, "AB", {48, 144}, 240},
             {1, 1, u'C', 0, 1, "ACB", {48, 48, 240}, 336},       // B moves on by C's advance
             {1, 2, u'D', 1, 0.5, "ADB", {48, 144, 192}, 288}}) { // D replaces C
        text.SetCursor(cursor);
        text.SetSelection(cursor, end);
        ASSERT_TRUE(text.InsertGlyph(placed(c, x, advance)));
        EXPECT_EQ(Text(text), chars);
        for (std::size_t i = 0; i < lefts.size(); ++i)
            EXPECT_NEAR(text.GlyphAt(int(i))->GetBounds().x0, lefts[i], 1e-9) << chars << " " << i;
        const CQN_VeskBounds box = text.GetBounds();
        EXPECT_NEAR(box.x0, 48, 1e-9) << chars;
        EXPECT_NEAR(box.x1, right, 1e-9) << chars;
        EXPECT_NEAR(box.y0, 0.05 * 96 + 24, 1e-9) << chars;
        EXPECT_NEAR(box.y1, 0.8 * 96 + 24, 1e-9) << chars;
        EXPECT_NEAR(text.visual_bounds.x1, right, 1e-9) << chars;
    }
}

TEST(TextTest, ShadowOutlinesStayWithTheirGlyphs)
{
    // A stand-in for the offset of the path operations: the box of the
    // outline's base positions grown by the distance, in the same coordinates.
    const auto saved = DerivedBuilders().offset;
    DerivedBuilders().offset = [](const CQN_VeskObject& source, const CQN_VeskOffsetRequest& r) {
        CQN_VeskBounds box;
        bool first = true;
        for (const auto& path : const_cast<CQN_VeskObject&>(source).GetPathList().Paths())
            for (const CQN_VeskPathNode& n : path->Nodes()) {
                box = first ? CQN_VeskBounds::At(n.bx, n.by) : box;
                box.Include(n.bx, n.by);
                first = false;
            }
        auto out = std::make_unique<CQN_VeskObjectShape>();
        out->GetPathList().AddRect(box.x0 - r.distance, box.y0 - r.distance, box.x1 + r.distance,
                                   box.y1 + r.distance);
        return std::unique_ptr<CQN_VeskObject>(std::move(out));
    };
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab", 0.5, 0.25);
    // The style panel styles a text through the object interface.
    static_cast<CQN_VeskObject&>(text).SetStyle(ObjectStyle::Shadow, true);
    const auto expectAround = [](CQN_VeskObjectGroupText& text, const char* what) {
        for (int i = 0; i < text.GlyphCount(); ++i) {
            CQN_VeskObjectGlyph* g = text.GlyphAt(i);
            EXPECT_EQ(g->style, ObjectStyle::Shadow) << what << " " << i;
            ASSERT_NE(g->side.Get().shadow_shape, nullptr) << what << " " << i;
            const double d = 96 * g->shadow_size;
            const CQN_VeskBounds glyph = g->GetPathList().GetBounds();
            const CQN_VeskBounds shadow = g->side.Get().shadow_shape->GetPathList().GetBounds();
            EXPECT_NEAR(shadow.x0, glyph.x0 - d, 1e-9) << what << " " << i;
            EXPECT_NEAR(shadow.y1, glyph.y1 + d, 1e-9) << what << " " << i;
        }
    };
    expectAround(text, "styled");
    text.ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 96, 48), TransformStore); // an inch right, half an inch down
    expectAround(text, "moved");
    text.SetCursor(1);
    ASSERT_TRUE(text.TypeGlyph(MakeBoxGlyph(u'c', 0.5), nullptr)); // typed between the two
    EXPECT_EQ(Text(text), "acb");
    expectAround(text, "typed");
    // A copy cuts the letters' shadows too, without making them again.
    DerivedBuilders().offset = nullptr;
    auto copy = text.Clone(CloneGeometry, AttrAll);
    expectAround(static_cast<CQN_VeskObjectGroupText&>(*copy), "copied");
    DerivedBuilders().offset = saved;
}

TEST(TextTest, FullJustificationOffsets)
{
    struct Case { JustifyAdjustMode mode; double width; std::vector<double> offsets; };
    for (const Case& c : {Case{JustifyAdjustMode::CharAndWord, 4.75, {0, 0.5, 1, 2, 2.5}},
                          Case{JustifyAdjustMode::Word, 4.75, {0, 0, 0, 2.5, 2.5}},
                          // narrower than the line: nothing moves
                          Case{JustifyAdjustMode::Word, 1.0, {0, 0, 0, 0, 0}},
                          Case{JustifyAdjustMode::CharAndWord, 1.0, {0, 0, 0, 0, 0}},
                          // letters spread to three times their advance, then spaces grow
                          Case{JustifyAdjustMode::CharAndWord, 8.0, {0, 1, 2, 4.75, 5.75}}}) {
        CQN_VeskObjectGroupText text;
        TypeBoxText(text, "ab cd", 0.5, 0.25);
        TextJustificationSettings settings;
        settings.adjustMode = c.mode;
        settings.widthMode = JustifyWidthMode::Custom;
        settings.width = c.width;
        text.SetTextAttributes(settings);
        text.SetJustification(TextJustification::Full);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(text.GlyphAt(i)->extrax / 96, c.offsets[std::size_t(i)], 1e-9)
                << int(c.mode) << " " << c.width << " " << i;
    }
}

TEST(TextTest, CenterAndLongestLine)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "aa\nb", 1.0, 0.25);
    const double bx = text.GlyphAt(3)->GetBounds().x0;
    const double ax = text.GlyphAt(0)->GetBounds().x0;
    text.SetJustification(TextJustification::Center);
    EXPECT_NEAR(text.GlyphAt(3)->GetBounds().x0 - bx, 48, 1e-9);
    EXPECT_NEAR(text.GlyphAt(0)->GetBounds().x0, ax, 1e-9);
    int line = 0, count = 0;
    EXPECT_NEAR(text.GetWidestLine(line, count), 2.0, 1e-9);

    TextJustificationSettings settings;
    settings.width = 9;
    settings.widthMode = JustifyWidthMode::LongestLine;
    text.SetTextAttributes(settings);
    text.SetJustification(TextJustification::Full);
    EXPECT_NEAR(text.GetTextAttributes().width, 2.0, 1e-9);
}

TEST(TextTest, CharWidthJustificationIsIdempotent)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab cd\nx", 0.5, 0.25);
    TextJustificationSettings settings;
    settings.adjustMode = JustifyAdjustMode::CharWidth;
    settings.widthMode = JustifyWidthMode::Custom;
    settings.width = 4.5;
    text.SetTextAttributes(settings);
    text.SetJustification(TextJustification::Full);
    std::vector<double> once;
    for (int i = 0; i < text.GlyphCount(); ++i)
        once.push_back(text.GlyphAt(i)->GetBounds().x1);
    // The stretched line now spans the target width.
    EXPECT_NEAR(text.GlyphAt(4)->GetBounds().x1 - text.GlyphAt(0)->GetBounds().x0, 4.5 * 96, 1e-6);
    text.Justify();
    text.SetLineSpacing(0);
    for (int i = 0; i < text.GlyphCount(); ++i)
        EXPECT_NEAR(text.GlyphAt(i)->GetBounds().x1, once[std::size_t(i)], 1e-9) << i;
    // A one-letter line is left alone.
    EXPECT_EQ(text.GlyphAt(6)->font_width, 1.0);
}

TEST(TextTest, LineSpacingAndHeights)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "a\nb\nc", 0.5, 0.25);
    EXPECT_NEAR(text.GlyphAt(2)->PlacementY() - text.GlyphAt(0)->PlacementY(), 96, 1e-9);
    text.SetLineSpacing(0.5);
    EXPECT_NEAR(text.GlyphAt(2)->PlacementY() - text.GlyphAt(0)->PlacementY(), 144, 1e-9);
    EXPECT_NEAR(text.GlyphAt(4)->PlacementY() - text.GlyphAt(0)->PlacementY(), 288, 1e-9);
    int last = 0;
    EXPECT_NEAR(text.GetTextHeight(last, 0), 3.0, 1e-9);
    EXPECT_EQ(last, 3);
    TextLineInfo info;
    EXPECT_EQ(text.GetLineInfo(2, info), 1);
    EXPECT_EQ(info.first, 2);
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(text.GetLineInfo(7, info), 0);
}

TEST(TextTest, WrapBreaksOnlyAtWordStarts)
{
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "ab cd ef");
    ASSERT_EQ(text.GlyphCount(), 8);
    EXPECT_TRUE(text.WrapToWidth(0.1));
    EXPECT_EQ(Text(text), "ab \ncd \nef");
    EXPECT_NE(text.GlyphAt(0)->glyph_id, u'\n');
    EXPECT_EQ(text.GlyphAt(text.GlyphCount() - 1)->line, 3);
}

TEST(TextTest, CloneKeepsLayoutAndAttributes)
{
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "Hi\nyou");
    text.SetJustification(TextJustification::Right);
    text.SetLineSpacing(0.25);
    auto copy = text.Clone();
    auto& c = static_cast<CQN_VeskObjectGroupText&>(*copy);
    ASSERT_EQ(c.GlyphCount(), text.GlyphCount());
    EXPECT_EQ(c.GetJustification(), TextJustification::Right);
    EXPECT_EQ(c.GetLineSpacing(), 0.25);
    for (int i = 0; i < c.GlyphCount(); ++i) {
        EXPECT_NEAR(c.GlyphAt(i)->GetBounds().x0, text.GlyphAt(i)->GetBounds().x0, 1e-9);
        EXPECT_NEAR(c.GlyphAt(i)->GetBounds().y0, text.GlyphAt(i)->GetBounds().y0, 1e-9);
    }
    c.Justify();
    for (int i = 0; i < c.GlyphCount(); ++i)
        EXPECT_NEAR(c.GlyphAt(i)->GetBounds().x0, text.GlyphAt(i)->GetBounds().x0, 1e-9);
    EXPECT_FALSE(c.IsSelectionVisible());
}

TEST(TextTest, NameFromContentAndFontSizes)
{
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "Hello, World");
    text.UpdateNameFromContent();
    EXPECT_EQ(text.name.ToUtf8String(), "Hello,_W");

    const double advance = text.GetTotalAdvance();
    text.SetTextFontSize(2, 0, true);
    EXPECT_NEAR(text.GetTotalAdvance(), 2 * advance, 1e-9);
    // Later glyphs moved by the growth of the ones before them.
    EXPECT_NEAR(text.GlyphAt(1)->PlacementX(), text.GlyphAt(0)->advance_width * 96, 1e-6);
}

TEST(TextTest, GlyphAttributesMarkMixedValues)
{
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "abc");
    text.SetSelection(2, 3);
    text.SetTextFontSize(2, 0, false);
    text.SelectAll();
    GlyphAttributes record;
    record.SetDefaults();
    text.GetGlyphAttributes(record);
    EXPECT_EQ(record.size, 1);
    EXPECT_TRUE(record.IsMixed(GlyphAttribute::Size));
    for (int a = 0; a < int(GlyphAttribute::Count); ++a) {
        if (a != int(GlyphAttribute::Size)) {
            EXPECT_FALSE(record.IsMixed(GlyphAttribute(a))) << a;
        }
    }

    GlyphAttributes copy;
    copy.mixed[int(GlyphAttribute::Rotation)] = 1;
    GlyphAttributes other;
    other = copy;
    EXPECT_TRUE(other.IsMixed(GlyphAttribute::Rotation));
    EXPECT_FALSE(other.IsMixed(GlyphAttribute::RotateType));
}

// Newly typed text starts from the stock system font named "Arial" and the
// record's numeric defaults, before anything else touches the record.
TEST(TextTest, TheProcessGlyphAttributesStartAtTheirDefaults)
{
    const GlyphAttributes& defaults = ProcessGlyphAttributes();
    EXPECT_EQ(defaults.font.GetSourceKind(), FontSourceKind::System);
    EXPECT_EQ(defaults.font.GetFaceName().ToUtf8(), "Arial");
    EXPECT_EQ(defaults.font.GetLogFont().faceName.ToUtf8(), "Arial");
    EXPECT_DOUBLE_EQ(defaults.size, 1.0);
    EXPECT_DOUBLE_EQ(defaults.tracking, 1.0);
    EXPECT_DOUBLE_EQ(defaults.width, 1.0);
    EXPECT_EQ(defaults.rotateType, RotateType::Angle);
    EXPECT_TRUE(defaults.glyphs.empty());
}

TEST(FontPreviewTest, StartsWithEightyDistinctGlyphsAndGrowsOnDemand)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(LiberationFont("LiberationSans-Regular")));
    ASSERT_TRUE(font.CreatePreview(nullptr, false));
    FontPreview* preview = font.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->ShownCount(), 80u);
    // Without font ranges the characters are 0 to 254. The control codes all
    // draw the font's missing-character box, shown once for their run; the
    // space draws nothing; then come the printable characters.
    EXPECT_EQ(preview->GetGlyph(0)->glyph_id, 0);
    EXPECT_EQ(preview->GetGlyph(1)->glyph_id, u'!');
    EXPECT_EQ(preview->GetGlyph(0)->name2, font.GetFaceName());
    EXPECT_EQ(preview->GetGlyph(-1), nullptr);

    FontPreview ranged;
    ASSERT_TRUE(ranged.Build(font, nullptr, true));
    EXPECT_EQ(ranged.ShownCount(), 80u);
    ASSERT_NE(ranged.GetGlyph(200), nullptr);
    EXPECT_GE(ranged.ShownCount(), 201u);
    EXPECT_GE(ranged.ShownCount(), 120u);

    // A font that draws nothing but strokes for the printable ASCII
    // characters shows each once, and its missing-character box once.
    FontRecord single;
    ASSERT_TRUE(single.LoadFromFile(SingleLineFont()));
    FontPreview few;
    few.Build(single, nullptr, false);
    EXPECT_EQ(few.GetGlyph(200), nullptr);
    EXPECT_GE(few.ShownCount(), 94u);
    EXPECT_LE(few.ShownCount(), 96u);
    EXPECT_EQ(few.GetGlyph(int(few.ShownCount())), nullptr);
    font.DeletePreview();
    EXPECT_EQ(font.GetPreview(), nullptr);
}

// Glyph indices below are FreeType's FT_Get_Char_Index for DejaVu Sans.
TEST(FontPreviewTest, TellsGlyphsApartByTheFontsGlyphNotByTheirShape)
{
    const CQN_FilePath file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!file.IsRegularFile())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(file));

    // Mirrored and heavier copies of a shape are glyphs of their own:
    // U+21CB and U+21CC are glyphs 3158 and 3159, U+250C and U+250D 3556 and 3557.
    FontPreview ranged;
    ASSERT_TRUE(ranged.Build(font, nullptr, true));
    std::set<char16_t> shown;
    for (int k = 0; const CQN_VeskObjectGlyph* glyph = ranged.GetGlyph(k); ++k) {
        shown.insert(glyph->glyph_id);
        if (glyph->glyph_id > u'\u250D')
            break;
    }
    for (const char16_t c : {u'\u21CB', u'\u21CC', u'\u250C', u'\u250D'})
        EXPECT_TRUE(shown.count(c)) << "U+" << std::hex << unsigned(c);

    // U+007F to U+009F all map to the missing-character glyph 0: after "~"
    // (glyph 97) it shows once, then comes U+00A1 (U+00A0 draws nothing).
    FontPreview first;
    ASSERT_TRUE(first.Build(font, nullptr, false));
    int tilde = -1;
    for (int k = 0; const CQN_VeskObjectGlyph* glyph = first.GetGlyph(k); ++k)
        if (glyph->glyph_id == u'~')
            tilde = k;
    ASSERT_GE(tilde, 0);
    ASSERT_NE(first.GetGlyph(tilde + 2), nullptr);
    EXPECT_EQ(first.GetGlyph(tilde + 1)->glyph_id, 0x7F);
    EXPECT_EQ(first.GetGlyph(tilde + 2)->glyph_id, 0xA1);
}

TEST(FontSetTest, DocumentFontsFollowTheTexts)
{
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "aa");
    CQN_VeskObjectGroup group;
    auto inner = text.Clone();
    group.AddChild(std::move(inner));
    FontSet set;
    set.CollectDocumentFonts(group);
    ASSERT_EQ(set.DocumentFonts().size(), 1u);
    EXPECT_EQ(set.GetFontUse(SansFile().GetFaceName()), 2);
    set.ReleaseDocumentFonts(group);
    EXPECT_TRUE(set.DocumentFonts().empty());
}

TEST(GlyphTest, FixSizeModesScaleAndRestoreTheOutline)
{
    CQN_VeskObjectGroupText text;
    text.TypeGlyph(MakeBoxGlyph(u'a', 0.5), nullptr);  // an outline 0.75 em high
    CQN_VeskObjectGlyph& g = *text.GlyphAt(0);
    const CQN_VeskBounds before = g.GetBounds();
    const double advance = g.advance_width;
    ASSERT_TRUE(text.SetFixSizeMode(FixSizeMode::Proportional, true));
    EXPECT_EQ(g.fixsm, FixSizeMode::Proportional);
    EXPECT_NEAR(g.GetBounds().Height(), 96, 1e-9);  // one em high ...
    EXPECT_NEAR(g.GetBounds().Width(), before.Width() * 96 / 72, 1e-9);  // ... in proportion
    EXPECT_NEAR(g.GetBounds().y1, before.y1, 1e-9);  // standing on the same bottom
    EXPECT_NEAR(g.advance_width, advance * 96 / 72, 1e-9);
    ASSERT_TRUE(text.SetFixSizeMode(FixSizeMode::FixedHeight, true));
    EXPECT_NEAR(g.GetBounds().Height(), 96, 1e-9);
    EXPECT_NEAR(g.GetBounds().Width(), before.Width(), 1e-9);
    ASSERT_TRUE(text.SetFixSizeMode(FixSizeMode::None, true));
    EXPECT_NEAR(g.GetBounds().x0, before.x0, 1e-9);
    EXPECT_NEAR(g.GetBounds().y0, before.y0, 1e-9);
    EXPECT_NEAR(g.GetBounds().x1, before.x1, 1e-9);
    EXPECT_NEAR(g.GetBounds().y1, before.y1, 1e-9);
    EXPECT_NEAR(g.advance_width, advance, 1e-9);
}

TEST(GlyphTest, PathGlyphTurnedOverSwapsItsHalves)
{
    auto g = MakeBoxGlyph(u'a', 1.0);
    g->glyph_type = GlyphType::OnPath;
    EXPECT_EQ(g->HitSide(0.25, 0.5), -1);
    g->rotation_angle = 180;
    EXPECT_EQ(g->HitSide(0.25, 0.5), 1);
    g->rotation_angle = -180 - 360;
    EXPECT_EQ(g->HitSide(0.75, 0.5), -1);
}

TEST(TextTest, SetFontKeepsFixSizeModesAndReplacesFontsByName)
{
    FontRecord serif;
    ASSERT_TRUE(serif.LoadFromFile(LiberationFont("LiberationSerif-Regular")));
    CQN_VeskObjectGroupText text;
    TypeText(text, SansFile(), "ab c");
    ASSERT_TRUE(text.SetFixSizeMode(FixSizeMode::Proportional, true));
    ASSERT_TRUE(text.SetFont(&serif, nullptr, true));
    for (int i = 0; i < text.GlyphCount(); ++i) {
        EXPECT_EQ(text.GlyphAt(i)->fixsm, FixSizeMode::Proportional) << i;
        EXPECT_EQ(text.GlyphAt(i)->name2, serif.GetFaceName()) << i;
    }
    // Later glyphs follow the new advances.
    EXPECT_NEAR(text.GlyphAt(1)->PlacementX(), text.GlyphAt(0)->advance_width * 96, 1e-6);

    std::map<CQN_WideString, const FontRecord*> table{{serif.GetFaceName(), &SansFile()}};
    text.ReplaceFonts(table);
    EXPECT_EQ(text.GlyphAt(3)->name2, SansFile().GetFaceName());
    EXPECT_EQ(text.GetCursor(), 0);
    std::map<CQN_WideString, const FontRecord*> clear{{SansFile().GetFaceName(), nullptr}};
    text.ReplaceFonts(clear);
    EXPECT_TRUE(text.GlyphAt(0)->name2.Get().IsEmpty());

    // A single-line glyph given an ordinary font can be filled again.
    FontRecord single;
    ASSERT_TRUE(single.LoadFromFile(SingleLineFont()));
    auto l = MakeGlyph(single, u'L');
    ASSERT_TRUE(l->SetFont(&SansFile(), nullptr));
    EXPECT_FALSE(l->single_line);
    l->SetFillType(FillType::Color);
    EXPECT_EQ(l->fill_type, FillType::Color);
    EXPECT_EQ(ClosedPaths(*l), int(l->path_list.GetCount()));
}

TEST(TextTest, LineUpAndDownTakeTheNearestCaretSlotOfTheNextLine)
{
    // Box glyphs as wide as their advance (inches). The caret slots, by x:
    //   line 1 "Hell": 0 at 0, 1 at 0.75, 2 at 1.25, 3 at 1.5, 4 at 1.75
    //   line 2 "Ab":   5 at 0, 6 at 0.625, 7 at 1.125
    //   line 3 "wide": 8 at 0, 9 at 1.0, 10 at 1.25, 11 at 1.75, 12 at 2.25
    CQN_VeskObjectGroupText text;
    const std::initializer_list<std::pair<char16_t, double>> glyphs{
        {u'H', 0.75}, {u'e', 0.5}, {u'l', 0.25}, {u'l', 0.25}, {u'\n', 0},  {u'A', 0.625},
        {u'b', 0.5},  {u'\n', 0},  {u'w', 1.0},  {u'i', 0.25}, {u'd', 0.5}, {u'e', 0.5}};
    for (const auto& [c, advance] : glyphs)
        ASSERT_TRUE(text.TypeGlyph(MakeBoxGlyph(c, advance), nullptr));
    ASSERT_EQ(text.GlyphCount(), 12);

    struct Case
    {
        bool up;
        int from;
        int expected;
    };
    for (const auto& [up, from, expected] : std::initializer_list<Case>{
             {true, 7, 2},    // end of "Ab" (1.125): 1.25 is nearer than 0.75
             {true, 6, 1},    // after "A" (0.625): 0.75, not the line's start
             {true, 9, 7},    // after "w" (1.0): the end of "Ab" at 1.125
             {true, 12, 7},   // end of the text (2.25): past the end of "Ab"
             {true, 3, 0},    // on the first line: to the start
             {false, 1, 6},   // after "H" (0.75): 0.625
             {false, 4, 7},   // end of "Hell" (1.75): the end of "Ab", not the text's
             {false, 6, 9},   // after "A" (0.625): 1.0 is nearer than 0
             {false, 10, 12}, // on the last line: to the end
         }) {
        text.SetCursor(from);
        if (up)
            text.CursorLineUp(false);
        else
            text.CursorLineDown(false);
        EXPECT_EQ(text.GetCursor(), expected) << (up ? "up from " : "down from ") << from;
        EXPECT_EQ(text.GetSelectionEnd(), expected) << (up ? "up from " : "down from ") << from;
    }
}

TEST(TextTest, LineMovesAndSelectionMetrics)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "abc\nde\nf", 0.5, 0.25);
    text.SetCursor(5);  // before "e"
    text.CursorLineUp(false);
    EXPECT_EQ(text.GetCursor(), 1);  // "b" stands above "e"
    text.CursorLineDown(false);
    EXPECT_EQ(text.GetCursor(), 5);
    text.CursorLineDown(false);
    EXPECT_EQ(text.GetCursor(), 8);  // no glyph right of "e" on the last line: the end
    text.CursorLineUp(true);
    EXPECT_EQ(text.GetCursor(), 0);
    text.SetCursor(5);
    text.MoveCursorToStart(false);
    EXPECT_EQ(text.GetCursor(), 4);
    text.MoveCursorToEnd(false);
    EXPECT_EQ(text.GetCursor(), 6);  // before the newline that ends "de"
    text.MoveCursorToEnd(true);
    EXPECT_EQ(text.GetSelectionEnd(), 8);

    auto big = MakeBoxGlyph(u'X', 0.5);
    big->ascent = 1.6;
    big->descent = 0.4;
    text.SetCursor(3);
    text.TypeGlyph(std::move(big), nullptr);
    text.SetSelection(3, 4);
    GlyphLineMetrics outside, inside;
    EXPECT_EQ(text.GetSelectionLineMetrics(1, outside, inside), 1);
    EXPECT_EQ(inside.ascent, 1.6);
    EXPECT_EQ(outside.ascent, 0.8);
    EXPECT_EQ(text.GetSelectionLineMetrics(9, outside, inside), 0);
    // The tall glyph pushes the second line down by its extra height.
    EXPECT_NEAR(text.GlyphAt(5)->PlacementY() + 0.8 * 96 - (text.GlyphAt(0)->PlacementY() + 0.8 * 96),
                (0.4 + 0.8) * 96, 1e-9);
}

// A drag that leaves the glyphs takes the selection end to the nearer side of
// the nearest glyph; over a glyph it goes by the glyph's halves. Only the
// drag does this: placing the end by a hit test leaves it where it was.
TEST(TextTest, ADragBesideTheGlyphsEndsTheSelectionAtTheNearestGlyph)
{
    // "abc" over "de", box glyphs half an inch wide: slots 0 to 3 on the
    // first line (3 before the newline), 4 to 6 on the second.
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "abc\nde", 0.5, 0.25);
    ASSERT_EQ(text.GlyphCount(), 6);
    const auto middle = [&](int glyph) {
        const CQN_VeskObjectHiliteBox& box = text.GlyphAt(glyph)->HiliteBox();
        return (box.TopLeft().y + box.BottomLeft().y) / 2 / 96.0;
    };
    const double first = middle(0), second = middle(4);
    ASSERT_GT(second, first + 0.5);
    struct Case
    {
        double x, y; // inches
        int end;
        const char* where;
    };
    for (const auto& [x, y, end, where] : std::initializer_list<Case>{
             {0.6, first, 1, "over the first half of b"},
             {0.9, first, 2, "over the second half of b"},
             {4.0, first, 3, "far past the end of the first line"},
             {-2.0, first, 0, "left of the text"},
             {0.9, first - 3.0, 2, "high above b"},
             {4.0, second, 6, "past the end of the text"},
             {0.1, second + 3.0, 4, "below d"},
         }) {
        text.SetCursor(0);
        ASSERT_NE(text.ExtendSelectionTo(x * 96, y * 96), nullptr) << where;
        EXPECT_EQ(text.GetSelectionEnd(), end) << where;
        EXPECT_EQ(text.GetCursor(), 0) << where;
    }

    // On an arc the line bends: a point well right of the text, level with
    // the middle of the last glyph, is nearest to that glyph, not to an
    // upright one at the top of the arc that stands level with it too.
    CQN_VeskObjectGroupTextArch arch(1.5, ArchType::Outside);
    for (const char16_t c : std::u16string(u"abcde")) {
        auto glyph = MakeBoxGlyph(c, 0.5);
        glyph->glyph_type = GlyphType::OnArch;
        ASSERT_TRUE(arch.InsertGlyph(std::move(glyph)));
    }
    arch.LayoutArch();
    const CQN_VeskObjectHiliteBox& last = arch.GlyphAt(4)->HiliteBox();
    const double level = (last.TopRight().y + last.BottomLeft().y) / 2;
    arch.SetCursor(1);
    ASSERT_NE(arch.ExtendSelectionTo(arch.GetBounds().x1 + 3 * 96, level), nullptr);
    EXPECT_EQ(arch.GetSelectionEnd(), 5) << "past the end of the arc";

    text.SetSelection(0, 2);
    EXPECT_EQ(text.PlaceSelectionEndAtPoint(4.0 * 96, first * 96), nullptr);
    EXPECT_EQ(text.GetSelectionEnd(), 2);
    EXPECT_EQ(CQN_VeskObjectGroupText().ExtendSelectionTo(0, 0), nullptr);
}

TEST(TextTest, SelectionHighlightColourAndDrawing)
{
    struct Case { double r, g, b; int expectRed; };
    for (const Case& c : {Case{1, 1, 1, 50}, Case{200 / 255.0, 170 / 255.0, 1, 181}, Case{0, 0, 0, 181}}) {
        auto g = MakeBoxGlyph(u'a', 1);
        g->fill_color = CQN_Color::FromRgb(c.r, c.g, c.b);
        CQN_Color h = g->HighlightColor();
        EXPECT_EQ(int(h.ToColorRef() & 0xFF), c.expectRed);
    }
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab", 0.5, 0.25);
    text.Translate(0, 1, TransformStore);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(200, 200, DrawingSurfaceKind::Image));
    context.Clear(0xFFFFFF);
    text.SetSelection(1, 2);
    text.DrawSelection(context);  // not shown until the selection is visible
    const auto at = [&](int x, int y) {
        const CQN_DrawingPixels p = context.CreateImage();
        return p.pixels[std::size_t((y * 200 + x) * 4)];
    };
    EXPECT_EQ(at(72, 60), 255);
    text.SelectAll();
    text.SetSelection(1, 2);
    text.DrawSelection(context);
    EXPECT_LT(at(72, 60), 255);  // "b" is highlighted
    EXPECT_EQ(at(24, 60), 255);  // "a" is not

    // Drawing the text shows its selection under the glyphs: an outlined
    // glyph lets the highlight show through, a filled one covers it.
    const auto drawn = [&](FillType fill) {
        context.Clear(0xFFFFFF);
        for (int i = 0; i < text.GlyphCount(); ++i) {
            text.GlyphAt(i)->fill_type = fill;
            text.GlyphAt(i)->fill_color = CQN_Color::FromRgb(1, 0, 0);
        }
        EXPECT_TRUE(text.Draw(context, DrawFill | DrawStroke | DrawChildren));
        const CQN_DrawingPixels p = context.CreateImage();
        const std::size_t i = std::size_t((60 * 200 + 72) * 4);
        return std::array<int, 3>{p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]}; // r, g, b
    };
    const std::array<int, 3> outlined = drawn(FillType::None);
    EXPECT_LT(outlined[0], 255);
    EXPECT_EQ(outlined[2], 255) << "the blue of the highlight";
    const std::array<int, 3> filled = drawn(FillType::Color);
    EXPECT_EQ(filled[0], 255);
    EXPECT_LT(filled[2], 50) << "the red glyph lies over the highlight";
}

// A gradient fill or a swap of fill and stroke chosen for a typed text
// reaches every letter, on the mat and in an exported drawing.
TEST(TextTest, AGradientFillReachesEveryGlyph)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab", 0.5, 0.25);
    CQN_VeskGradient gradient;
    const CQN_VeskBounds box = text.GetBounds();
    text.SetFillType(FillType::Gradient);
    ASSERT_TRUE(text.SetGradient(&gradient, &box));
    for (int i = 0; i < text.GlyphCount(); ++i) {
        FillType type{};
        text.GlyphAt(i)->GetFillType(type);
        EXPECT_EQ(type, FillType::Gradient) << i;
        EXPECT_TRUE(text.GlyphAt(i)->side.Get().gradient_fill) << "glyph " << i << " has no gradient";
    }
}

TEST(TextTest, SwappingFillAndStrokeSwapsEveryGlyph)
{
    CQN_VeskObjectGroupText text;
    TypeBoxText(text, "ab", 0.5, 0.25);
    text.SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    text.SetStrokeType(StrokeType::None);
    text.SwapFillAndStroke();
    for (int i = 0; i < text.GlyphCount(); ++i) {
        FillType fill{};
        StrokeType stroke{};
        CQN_Color colour;
        text.GlyphAt(i)->GetFillType(fill);
        text.GlyphAt(i)->GetStrokeType(stroke);
        text.GlyphAt(i)->GetStrokeColor(colour);
        EXPECT_EQ(fill, FillType::None) << i;
        EXPECT_EQ(stroke, StrokeType::Color) << i;
        EXPECT_DOUBLE_EQ(colour.red, 1) << i;
        EXPECT_DOUBLE_EQ(colour.green, 0) << i;
    }
}

TEST(TextTest, AddingChildrenTypesGlyphs)
{
    CQN_VeskObjectGroupText text;
    EXPECT_TRUE(text.AddChild(MakeBoxGlyph(u'a', 0.5)));
    EXPECT_TRUE(text.AddChild(MakeBoxGlyph(u'b', 0.5)));
    EXPECT_NEAR(text.GlyphAt(1)->PlacementX(), 48, 1e-9);
    EXPECT_FALSE(text.AddChild(std::make_unique<CQN_VeskObjectGroup>()));
    EXPECT_EQ(text.GlyphCount(), 2);

    // A glyph built at size 2 gets that size once it is in the text.
    auto big = MakeGlyph(SansFile(), u'x');
    big->requested_size = 2;
    const CQN_VeskObjectGlyph& seed = *big;
    const double requested = seed.requested_size;
    text.TypeGlyph(std::move(big), nullptr);
    CQN_VeskObjectGlyph probe;
    probe.requested_size = requested;
    text.ApplyRequestedSize(probe);
    EXPECT_EQ(text.GlyphAt(2)->font_size, 2);
    EXPECT_EQ(text.GlyphAt(1)->font_size, 1);
}

TEST(TextTransformTest, APushDownLeavesTheTextItsFrameAndTypingContinuesTheLine)
{
    // A push-down before a drag reaches a text alone or as a group's member:
    // the text stays where it stands, and a glyph typed at its end follows
    // the last one on the line. Box glyphs 0.5 in wide, 0.75 in tall, standing
    // on the baseline; "Hi" moved by (2, 3) in spans x 192..288, y 216..288.
    struct Case
    {
        const char* what;
        double groupDx; // the group's own move, inches; none without a group
        double x0;      // left of "Hi", internal units
    };
    for (const auto& [what, groupDx, x0] :
         std::initializer_list<Case>{{"text alone", -1, 192}, {"text in a moved group", 1, 288}}) {
        CQN_VeskObjectGroup group;
        auto owned = std::make_unique<CQN_VeskObjectGroupText>();
        CQN_VeskObjectGroupText& text = *owned;
        TypeBoxText(text, "Hi", 0.5, 0.25);
        CQN_Matrix move;
        move.Translate(2 * UnitsPerInch, 3 * UnitsPerInch);
        text.ApplyMatrix(move, TransformStore);
        CQN_VeskObject* pushed = &text;
        if (groupDx >= 0) {
            group.AddChild(std::move(owned));
            CQN_Matrix groupMove;
            groupMove.Translate(groupDx * UnitsPerInch, 0);
            group.ApplyMatrix(groupMove, TransformStore);
            pushed = &group;
        }
        pushed->PushTransformDown();

        const CQN_VeskBounds standing = text.GetBounds();
        EXPECT_NEAR(standing.x0, x0, 1e-9) << what;
        EXPECT_NEAR(standing.x1, x0 + 96, 1e-9) << what;
        EXPECT_NEAR(standing.y0, 216, 1e-9) << what;
        EXPECT_NEAR(standing.y1, 288, 1e-9) << what;

        text.SetCursor(text.GlyphCount());
        ASSERT_TRUE(text.TypeGlyph(MakeBoxGlyph(u'!', 0.5), nullptr));
        const CQN_VeskBounds typed = text.GlyphAt(2)->GetBounds();
        EXPECT_NEAR(typed.x0, x0 + 96, 1e-9) << what;
        EXPECT_NEAR(typed.x1, x0 + 144, 1e-9) << what;
        EXPECT_NEAR(typed.y0, 216, 1e-9) << what;
        EXPECT_NEAR(typed.y1, 288, 1e-9) << what;
        EXPECT_NEAR(text.GlyphAt(0)->GetBounds().x0, x0, 1e-9) << what << ": the line did not move";
    }
}
