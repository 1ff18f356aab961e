// Splitting texts into letters, words and lines.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ops/SplitTexts.h"

#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using textfixtures::MakeBoxGlyph;
using textfixtures::TypeBoxText;

// The glyph ids are narrowed to char, which suits the ASCII texts used here. An object that is not
// a text gives an empty string, because the loop tests the null pointer before it asks for the
// glyph count.
std::string Chars(const CQN_VeskObject& object)
{
    const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(&object);
    std::string out;
    for (int i = 0; text != nullptr && i < text->GlyphCount(); ++i)
        out += char(text->GlyphAt(i)->glyph_id);
    return out;
}

/// The texts of a folder (each a text, or a group path holding one).
std::vector<std::string> Pieces(CQN_VeskObject& folder)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < folder.GetChildCount(); ++i) {
        CQN_VeskObject* child = folder.GetChild(int(i));
        // A text on a path sits in its group beside the path itself, so the text is fetched
        // through the group. A child that is not such a group is read directly.
        if (auto* group = dynamic_cast<CQN_VeskObjectGroupPath*>(child);
            group != nullptr && group->GetPathText())
            out.push_back(Chars(*group->GetPathText()));
        else
            out.push_back(Chars(*child));
    }
    return out;
}

/// The names of the texts of a folder, as `Pieces` lists their characters.
std::vector<std::string> PieceNames(CQN_VeskObject& folder)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < folder.GetChildCount(); ++i) {
        CQN_VeskObject* child = folder.GetChild(int(i));
        if (auto* group = dynamic_cast<CQN_VeskObjectGroupPath*>(child);
            group != nullptr && group->GetPathText())
            child = group->GetPathText();
        out.push_back(child->name.ToUtf8String());
    }
    return out;
}

/// Centres of the outlined glyphs below an object, in reading order.
void GlyphCentres(CQN_VeskObject& object, std::vector<CQN_Point>& out)
{
    // Recursion ends at a glyph. Spaces and newlines are left out because splitting at them drops
    // them: "ab cd" has four centres before the split and must have four after it.
    if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&object)) {
        if (glyph->glyph_id != u' ' && !glyph->IsNewline()) {
            const CQN_VeskBounds b = glyph->GetBounds();
            out.emplace_back((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        }
        return;
    }
    for (std::size_t i = 0; i < object.GetChildCount(); ++i)
        GlyphCentres(*object.GetChild(int(i)), out);
}

void ExpectSamePlaces(const std::vector<CQN_Point>& before, const std::vector<CQN_Point>& after)
{
    // The size check has to stop this function, as the loop indexes `after` by positions of
    // `before`.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(before[i].x, after[i].x, 0.01) << "glyph " << i;
        EXPECT_NEAR(before[i].y, after[i].y, 0.01) << "glyph " << i;
    }
}

std::unique_ptr<CQN_VeskObjectShape> Line(double length)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.MoveTo(0, 0);
    shape->path_list.LineTo(length, 0);
    shape->path_list.EndPath(0);
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObjectGroupPath> TextOnLine(const std::string& chars)
{
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    group->AddChild(Line(960));
    auto text = std::make_unique<CQN_VeskObjectGroupTextPath>();
    // The glyphs are queued as pending and the line is already the first child when
    // AttachTextToPath runs, so it finds both the path and the characters to set on it.
    for (const char c : chars)
        text->pending_glyphs.push_back(MakeBoxGlyph(char16_t(c), c == ' ' ? 0.25 : 0.5));
    group->AddChild(std::move(text));
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning
    // void.
    EXPECT_TRUE(group->AttachTextToPath(48));
    return group;
}

// `layout` is "path", "arch" or "plain"; the test compares it as a string, and anything but the
// first two makes a plain text.
struct SplitCase
{
    const char* layout;
    std::string chars;
    unsigned flags;
    std::vector<std::string> pieces; ///< empty: nothing changes
};

class SplitTextsTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTextsTest, PiecesKeepTheirPlaces)
{
    const SplitCase& c = GetParam();
    const std::string layout = c.layout;
    PageFixture page;
    std::unique_ptr<CQN_VeskObject> made;
    if (layout == "path") {
        made = TextOnLine(c.chars);
    } else {
        std::unique_ptr<CQN_VeskObjectGroupText> text;
        if (layout == "arch")
            text = std::make_unique<CQN_VeskObjectGroupTextArch>();
        else
            text = std::make_unique<CQN_VeskObjectGroupText>();
        TypeBoxText(*text, c.chars, 0.5, 0.25);
        made = std::move(text);
    }
    CQN_VeskObject* object = page.Add(std::move(made));
    // The weld flag is set so that the pieces can be checked for having inherited it.
    object->weld = 1;
    // The rectangle is passed to the split as well, to show that an object without text survives
    // it. It has no glyphs, so it adds nothing to the centres.
    page.Add(RectShape(0, 0, 10, 10));
    std::vector<CQN_Point> before;
    // Taken before the split, which replaces the object.
    GlyphCentres(*page.layer, before);

    // True is expected even in the cases where nothing changes.
    EXPECT_TRUE(SplitTexts({object, page.layer->GetChild(1)}, c.flags));

    // Two children either way: the untouched text or its folder, plus the rectangle.
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    if (c.pieces.empty()) {
        EXPECT_EQ(page.layer->GetChild(0), object);
        return;
    }
    // The split object is gone; the rectangle stays; the folder holds the pieces.
    CQN_VeskObject* folder = page.layer->GetChild(layout == "plain" ? 1 : 0);
    // A plain text's folder comes after the rectangle, while that of a path or arch text comes
    // before it.
    EXPECT_EQ(folder->name, CQN_WideString("<Text Folder>"));
    EXPECT_EQ(Pieces(*folder), c.pieces);
    // Each piece is named after its first characters, as a typed text is,
    // a space written as "_".
    std::vector<std::string> names = c.pieces;
    // "cd e" becomes the expected name "cd_e".
    for (std::string& name : names)
        std::replace(name.begin(), name.end(), ' ', '_');
    EXPECT_EQ(PieceNames(*folder), names);
    for (std::size_t i = 0; i < folder->GetChildCount(); ++i)
        EXPECT_TRUE(folder->GetChild(int(i))->GetWeld() || layout == "path");
    std::vector<CQN_Point> after;
    GlyphCentres(*page.layer, after);
    // Centres are matched by index, so this also requires the pieces to be in reading order within
    // the folder.
    ExpectSamePlaces(before, after);
}

// A single plain line split by lines still gets a folder with one piece, whereas path and arch
// texts are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Modes, SplitTextsTest,
    ::testing::Values(SplitCase{"plain", "ab cd", SplitTextFlags::BySpaces, {"ab", "cd"}},
                      SplitCase{"plain", "ab c", SplitTextFlags::EveryLetter, {"a", "b", "c"}},
                      SplitCase{"plain", "ab cd", SplitTextFlags::ByLines, {"ab cd"}},
                      SplitCase{"plain", "ab\ncd e", SplitTextFlags::ByLines, {"ab", "cd e"}},
                      SplitCase{"path", "ab c", SplitTextFlags::EveryLetter, {"a", "b", "c"}},
                      SplitCase{"path", "ab cd", SplitTextFlags::BySpaces, {"ab", "cd"}},
                      SplitCase{"path", "ab cd", SplitTextFlags::ByLines, {}},
                      SplitCase{"arch", "ab cd", SplitTextFlags::BySpaces, {"ab", "cd"}},
                      SplitCase{"arch", "ab c", SplitTextFlags::EveryLetter, {"a", "b", "c"}},
                      SplitCase{"arch", "ab cd", SplitTextFlags::ByLines, {}}));

} // namespace
