// A whole text typed at once stands exactly where typing it glyph by glyph puts it.

#include "model/TextFixtures.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace textfixtures;

namespace {

// Box glyphs of two heights, so that lines differ in their measures.
std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> Glyphs(const std::string& chars)
{
    // Characters become glyphs one for one, newlines included, so an index into the string is also
    // an index into the glyphs.
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> out;
    for (const char c : chars) {
        // The width is a fraction of the font size: 0.25 for a space, 0 for a newline, 0.5 for
        // lower case and 0.75 for capitals. A newline thus takes a place in the text but moves
        // nothing along its line.
        auto g = MakeBoxGlyph(char16_t(c), c == ' ' ? 0.25 : c == '\n' ? 0 : (c >= 'a' ? 0.5 : 0.75));
        if (c >= 'A' && c <= 'Z') {
            g->ascent = 1.2;
            g->descent = 0.3;
        }
        // A lone 'q' asks for double size, so a run can mix sizes; the request counts only where
        // the typing is told to follow requested sizes.
        g->requested_size = c == 'q' ? 2.0 : 1.0;
        out.push_back(std::move(g));
    }
    return out;
}

// Compares two texts glyph by glyph, then their bounds, cursor, selection end and caret. The
// ASSERT lines leave this helper alone, not the calling test, so a case that differs in length
// does not stop the cases after it.
void ExpectSame(CQN_VeskObjectGroupText& typed, CQN_VeskObjectGroupText& whole, const std::string& what)
{
    // The counts must agree first, because the loop uses one index for both texts.
    ASSERT_EQ(typed.GlyphCount(), whole.GlyphCount()) << what;
    for (int i = 0; i < typed.GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* a = typed.GlyphAt(i);
        CQN_VeskObjectGlyph* b = whole.GlyphAt(i);
        EXPECT_EQ(a->glyph_id, b->glyph_id) << what << " " << i;
        EXPECT_EQ(a->line, b->line) << what << " " << i;
        EXPECT_NEAR(a->PlacementX(), b->PlacementX(), 1e-9) << what << " " << i;
        EXPECT_NEAR(a->PlacementY(), b->PlacementY(), 1e-9) << what << " " << i;
        EXPECT_NEAR(a->font_size, b->font_size, 1e-12) << what << " " << i;
        const CQN_VeskBounds ba = a->GetBounds(), bb = b->GetBounds();
        EXPECT_NEAR(ba.x0, bb.x0, 1e-9) << what << " " << i;
        EXPECT_NEAR(ba.y0, bb.y0, 1e-9) << what << " " << i;
        EXPECT_NEAR(ba.x1, bb.x1, 1e-9) << what << " " << i;
        EXPECT_NEAR(ba.y1, bb.y1, 1e-9) << what << " " << i;
        // Either both glyphs have a shadow or neither has; the block below tests one side and then
        // follows both pointers.
        ASSERT_EQ(a->side.Get().shadow_shape == nullptr, b->side.Get().shadow_shape == nullptr)
            << what << " " << i;
        if (a->side.Get().shadow_shape) {
            const CQN_VeskBounds sa = a->side.Get().shadow_shape->GetPathList().GetBounds();
            const CQN_VeskBounds sb = b->side.Get().shadow_shape->GetPathList().GetBounds();
            EXPECT_NEAR(sa.x0, sb.x0, 1e-9) << what << " " << i;
            EXPECT_NEAR(sa.y1, sb.y1, 1e-9) << what << " " << i;
        }
    }
    const CQN_VeskBounds ta = typed.GetBounds(), tb = whole.GetBounds();
    EXPECT_NEAR(ta.x0, tb.x0, 1e-9) << what;
    EXPECT_NEAR(ta.y0, tb.y0, 1e-9) << what;
    EXPECT_NEAR(ta.x1, tb.x1, 1e-9) << what;
    EXPECT_NEAR(ta.y1, tb.y1, 1e-9) << what;
    EXPECT_EQ(typed.GetCursor(), whole.GetCursor()) << what;
    EXPECT_EQ(typed.GetSelectionEnd(), whole.GetSelectionEnd()) << what;
    double a0, a1, a2, a3, b0, b1, b2, b3;
    typed.GetCaret(a0, a1, a2, a3);
    whole.GetCaret(b0, b1, b2, b3);
    EXPECT_NEAR(a1, b1, 1e-9) << what;
    EXPECT_NEAR(a3, b3, 1e-9) << what;
}

} // namespace

TEST(TextTypeTextTest, WholeTextMatchesTypingGlyphByGlyph)
{
    // Shadow outlines: the outline's box grown by the distance.
    const auto saved = DerivedBuilders().offset;
    DerivedBuilders().offset = [](const CQN_VeskObject& source, const CQN_VeskOffsetRequest& r) {
        // The source arrives const while its path list is fetched through a non-const object; here
        // it is only read for its bounds.
        const CQN_VeskBounds box = const_cast<CQN_VeskObject&>(source).GetPathList().GetBounds();
        auto out = std::make_unique<CQN_VeskObjectShape>();
        out->GetPathList().AddRect(box.x0 - r.distance, box.y0 - r.distance, box.x1 + r.distance,
                                   box.y1 + r.distance);
        return std::unique_ptr<CQN_VeskObject>(std::move(out));
    };
    struct Case
    {
        const char* what;
        // A factory rather than a text, because each case needs two separate texts that start out
        // equal.
        std::function<std::unique_ptr<CQN_VeskObjectGroupText>()> make;
        const char* before; // typed first, one by one
        // Equal numbers select nothing, and the run is then inserted at that place.
        int cursor, end;    // then the selection the run replaces
        const char* run;
        unsigned flags;
    };
    // The inner lambda copies the justification and spacing, since it runs long after this call
    // and its parameters are gone.
    const auto plain = [](TextJustification j, double spacing = 0) {
        return [j, spacing] {
            auto t = std::make_unique<CQN_VeskObjectGroupText>();
            t->justification = j;
            t->line_spacing = spacing;
            return t;
        };
    };
    const auto shadowed = [] {
        auto t = std::make_unique<CQN_VeskObjectGroupText>();
        static_cast<CQN_VeskObject&>(*t).SetStyle(ObjectStyle::Shadow, true);
        return t;
    };
    // Positions count the gaps between glyphs. "Into the middle" puts its run between 'c' and 'd'
    // at 4, and "over a selection" takes out everything from 'b' to 'E', which leaves "aQ", a
    // newline and "rsf gh".
    const std::vector<Case> cases = {
        {"left", plain(TextJustification::Left), "", 0, 0, "ab Cd\nxY z\n\nlast", 0},
        {"centre, spaced", plain(TextJustification::Center, 0.1), "", 0, 0, "ab\nCdef gh\nX", 0},
        {"right", plain(TextJustification::Right), "", 0, 0, "a\nBcD\nef", 0},
        {"full", plain(TextJustification::Full), "", 0, 0, "ab cd ef\nGh ij\nkl", 0},
        {"sizes asked for", plain(TextJustification::Left), "", 0, 0, "aqb\nqQ",
         TextTypeFlags::RequestedSizes},
        {"into the middle", plain(TextJustification::Left), "ab\ncd\nEf", 4, 4, "xy\nZ\nw", 0},
        {"over a selection", plain(TextJustification::Center), "ab\ncd\nEf gh", 1, 7, "Q\nrs", 0},
        {"shadows", shadowed, "", 0, 0, "ab\nCd", 0},
        {"vertical", [] { return std::make_unique<CQN_VeskObjectGroupTextVertical>(); }, "", 0, 0,
         "ab\nCde\nf", 0},
        {"arched", [] { return std::make_unique<CQN_VeskObjectGroupTextArch>(2.0, ArchType::Outside); }, "",
         0, 0, "abc\nDe", 0},
        {"arched inside", [] { return std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, ArchType::Inside); },
         "", 0, 0, "ab\nCd\ne", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CQN_VeskObjectGroupText> typed = c.make();
        std::unique_ptr<CQN_VeskObjectGroupText> whole = c.make();
        // Both texts get the earlier content in the same way, one glyph at a time, so a later
        // difference can come only from the run.
        for (CQN_VeskObjectGroupText* t : {typed.get(), whole.get()}) {
            // The temporary vector lives until the loop ends, and its glyphs are moved out one by
            // one into the text.
            for (auto& g : Glyphs(c.before))
                ASSERT_TRUE(t->TypeGlyph(std::move(g), nullptr));
            t->SetCursor(c.cursor);
            t->SetSelection(c.cursor, c.end);
        }
        for (auto& g : Glyphs(c.run)) {
            // Taken before the move, since g is null afterwards; moving the pointer leaves the
            // glyph at its address, so the reference still serves for the size request.
            const CQN_VeskObjectGlyph& placed = *g;
            ASSERT_TRUE(typed->TypeGlyph(std::move(g), nullptr));
            // The size is applied right after its own glyph, before the next one is typed;
            // TypeText is given the flag instead and must end with the same sizes and positions.
            if (c.flags & TextTypeFlags::RequestedSizes)
                typed->ApplyRequestedSize(placed);
        }
        // The run is built afresh, because the glyphs of the first one now belong to the other
        // text.
        ASSERT_TRUE(whole->TypeText(Glyphs(c.run), c.flags, nullptr));
        ExpectSame(*typed, *whole, c.what);
    }
    // The builder is shared by the whole process, so later tests would otherwise get box shadows
    // too.
    DerivedBuilders().offset = saved;
}

TEST(TextTypeTextTest, LinesStackFromTheRunsOwnMeasures)
{
    // Worked from the typing rules: each glyph starts at the advances before
    // it on its line; the second line's baseline lies (descent + leading) of
    // the first plus its own ascent below the first's.
    CQN_VeskObjectGroupText text;
    ASSERT_TRUE(text.TypeText(Glyphs("ab\nCd"), 0, nullptr));
    ASSERT_EQ(text.GlyphCount(), 5);
    // At 96 units to the font size, 'a' and 'b' advance 48 each, so the newline stands at 96. The
    // second line starts again at 0, and 'C' advances 0.75 * 96 = 72.
    const std::vector<double> xs = {0, 48, 96, 0, 72};
    // A newline belongs to the line it ends, hence the third 1.
    const std::vector<int> lines = {1, 1, 1, 2, 2};
    // A glyph is placed by its top, with y growing downwards, so the baseline lies one ascent
    // below: 0.8 * 96 = 76.8 for lower case.
    const double baseline1 = text.GlyphAt(0)->PlacementY() + 0.8 * 96;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(text.GlyphAt(i)->PlacementX(), xs[std::size_t(i)], 1e-9) << i;
        EXPECT_EQ(text.GlyphAt(i)->line, lines[std::size_t(i)]) << i;
    }
    // The second baseline lies 134.4 below the first. 'C' and 'd' share it, though with ascents of
    // 1.2 and 0.8 their tops differ by 38.4.
    EXPECT_NEAR(text.GlyphAt(3)->PlacementY() + 1.2 * 96, baseline1 + (0.2 + 1.2) * 96, 1e-9);
    EXPECT_NEAR(text.GlyphAt(4)->PlacementY() + 0.8 * 96, baseline1 + (0.2 + 1.2) * 96, 1e-9);
    EXPECT_EQ(text.GetCursor(), 5);
    // Nothing to type answers false and leaves the text alone.
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> none;
    // The vector has an entry, but a null one, which counts as nothing to type.
    none.push_back(nullptr);
    EXPECT_FALSE(text.TypeText(std::move(none), 0, nullptr));
    EXPECT_EQ(text.GlyphCount(), 5);
}

TEST(TextTypeTextTest, AnArchedRunInsertedAtOnceStandsWhereGlyphByGlyphPutsIt)
{
    // Readers and undo hand an arched text its glyphs as they were placed,
    // with their line numbers; some are turned on their own after going in.
    struct Case
    {
        const char* what;
        ArchType type;
        TextJustification justification;
        std::string before; // already in the text
        int from, to;       // selection replaced by the run
        std::string run;
    };
    const Case cases[] = {
        {"outside, centred, appended", ArchType::Outside, TextJustification::Center, "", 0, 0, "Ab c\nDe"},
        {"outside, left, into the middle", ArchType::Outside, TextJustification::Left, "abc", 1, 1, "XY"},
        {"inside, right, over a selection", ArchType::Inside, TextJustification::Right, "ab\ncd", 1, 4,
         "Qrs"},
        {"inside, centred, three lines", ArchType::Inside, TextJustification::Center, "", 0, 0, "a\nBc\nd e"},
        {"straight type, appended", ArchType::Other, TextJustification::Center, "ab", 2, 2, "Cd\ne"},
        {"straight type, into the middle", ArchType::Other, TextJustification::Left, "abcd", 2, 3, "XYZ"},
    };
    const auto lined = [](const std::string& chars, int firstLine) {
        auto glyphs = Glyphs(chars);
        int line = firstLine;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            glyphs[i]->line = line;
            if (chars[i] == '\n')
                ++line;
            if (chars[i] == 'c' || chars[i] == 'X')
                glyphs[i]->font_rotate = 15;
        }
        return glyphs;
    };
    const auto make = [&](const Case& c) {
        auto text = std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, c.type);
        text->justification = c.justification;
        text->line_spacing = 0.1;
        for (auto& g : lined(c.before, 1))
            (void)text->InsertGlyph(std::move(g));
        text->SetSelection(c.from, c.to);
        return text;
    };
    for (const Case& c : cases) {
        const int runLine = c.from > 0 ? make(c)->GlyphAt(c.from - 1)->line : 1;
        auto one = make(c);
        for (auto& g : lined(c.run, runLine)) {
            // The raw pointer is kept because the insertion takes the owning one, and the turn
            // comes after the glyph is in.
            CQN_VeskObjectGlyph* placed = g.get();
            ASSERT_TRUE(one->InsertGlyph(std::move(g))) << c.what;
            if (placed->font_rotate != 0)
                placed->RotateSkewAboutCentre(placed->font_rotate, 0, 0);
        }
        one->LayoutArch();
        auto all = make(c);
        auto run = lined(c.run, runLine);
        // Gathered before the run is moved away; here the turns follow once the whole run is in,
        // not between the glyphs.
        std::vector<CQN_VeskObjectGlyph*> turned;
        for (auto& g : run)
            if (g->font_rotate != 0)
                turned.push_back(g.get());
        ASSERT_TRUE(all->InsertGlyphs(std::move(run))) << c.what;
        for (CQN_VeskObjectGlyph* g : turned)
            g->RotateSkewAboutCentre(g->font_rotate, 0, 0);
        // Both texts are laid out once more at the end, so the comparison is between finished
        // arches.
        all->LayoutArch();
        ExpectSame(*one, *all, c.what);
        // ExpectSame does not look at the angle, which on an arch matters as much as the position.
        for (int i = 0; i < one->GlyphCount(); ++i)
            EXPECT_NEAR(one->GlyphAt(i)->rotation_angle, all->GlyphAt(i)->rotation_angle, 1e-9)
                << c.what << " " << i;
    }
}
