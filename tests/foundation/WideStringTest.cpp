/*
 * Checks CQN_WideString, a UTF-16 text with its own buffer, together with the free conversion
 * functions and the string list helpers. Text enters through formatting, UTF-8, ANSI or counted
 * appends and is compared through Str(). Many tests also look at Capacity(), which counts the
 * terminator and tells whether an operation kept its buffer or made a new one.
 */
#include "foundation/text/WideString.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(WideString, FormatsPrintfConversionsTypeSafely)
{
    struct Case
    {
        CQN_WideString got;
        std::u16string expected;
    };
    const std::u16string wide = u"w\u00e9de";
    const std::string narrow = "na\xc3\xafve"; // UTF-8
    // The argument's own type decides how it is read: %s takes wide, UTF-8 and u8 text alike, and
    // %c takes the number 66 as B. A conversion without an argument writes nothing, so "%d %d"
    // with a single 1 gives "1 ". 2.25 with one decimal gives 2.2, since it lies exactly halfway
    // and rounds to the even digit.
    const Case cases[] = {
        {CQN_WideString::Formatted(u"%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), u"42|   42|42   |-0042|+7"},
        {CQN_WideString::Formatted(u"%u %x %X %#x %o", -1, 255, 255, 255, 8), u"4294967295 ff FF 0xff 10"},
        {CQN_WideString::Formatted(u"%lld %I64d %ld", 9000000000LL, -9000000000LL, 3L),
         u"9000000000 -9000000000 3"},
        {CQN_WideString::Formatted(u"%f %.2f %e %g %g", 1.5, 2.345, 1234.5, 0.0001, 1e20),
         u"1.500000 2.35 1.234500e+03 0.0001 1e+20"},
        {CQN_WideString::Formatted(u"%s|%s|%S|%.3s|%6s|%-4s|", wide, narrow, "lit", u"abcdef", u"ab", u"x"),
         u"w\u00e9de|na\u00efve|lit|abc|    ab|x   |"},
        {CQN_WideString::Formatted(u"%c%c%c %%", u'\u00e9', 'A', 66), u"\u00e9AB %"},
        {CQN_WideString::Formatted(u"%*d|%.*f", 4, 7, 1, 2.25), u"   7|2.2"},
        {CQN_WideString::Formatted(u"%d %d", 1), u"1 "},
        {CQN_WideString::Formatted("%s_%d", CQN_WideString("Layer"), 3), u"Layer_3"},
        {CQN_WideString::Formatted(u"%s", u8"\u00e9t\u00e9"), u"\u00e9t\u00e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.Str(), c.expected) << c.got.ToUtf8String();
}

TEST(WideString, FormatsLongResults)
{
    const std::u16string big(100000, u'x');
    CQN_WideString s;
    EXPECT_TRUE(s.Format(u"%s!", big));
    EXPECT_EQ(s.Length(), 100001u);
    EXPECT_EQ(s.Str().back(), u'!');
    // 255 characters and the full stop make exactly 256, without the terminator.
    const std::u16string exact(255, u'y');
    EXPECT_TRUE(s.Format(u"%s.", exact));
    EXPECT_EQ(s.Length(), 256u);
}

TEST(WideString, ConvertsUtf8AndAnsi)
{
    CQN_WideString s("G\xc3\xa4nse \xe2\x82\xac \xf0\x9f\x98\x80");
    EXPECT_EQ(s.Str(), u"G\u00e4nse \u20ac \U0001F600");
    EXPECT_EQ(s.ToUtf8String(), "G\xc3\xa4nse \xe2\x82\xac \xf0\x9f\x98\x80");

    // In turn: a sequence cut short, an overlong form of the slash, an encoded surrogate, a stray
    // byte after good text, and a value above U+10FFFF. Failure empties the text and does not keep
    // the old one.
    for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "a\xff", "\xf4\x90\x80\x80"}) {
        CQN_WideString t(u"keep");
        EXPECT_FALSE(t.AssignUtf8(bad)) << bad;
        EXPECT_TRUE(t.IsEmpty());
    }
    EXPECT_FALSE(CQN_WideString().AssignUtf8(static_cast<const char*>(nullptr)));

    CQN_WideString ansi;
    // Bytes 0x80 and 0x96 are the euro sign and the en dash in code page 1252. 0x81 has no
    // character there and passes through as U+0081, so the way back restores the same bytes.
    EXPECT_TRUE(ansi.AssignAnsi("\x80\x96\xe9\x81"));
    EXPECT_EQ(ansi.Str(), u"\u20ac\u2013\u00e9\u0081");
    EXPECT_EQ(ansi.ToAnsi(), "\x80\x96\xe9\x81");
    EXPECT_EQ(CQN_WideString(u"\u4e2d").ToAnsi(), "?");

    EXPECT_EQ(WideToNarrow(u"abc"), "abc");
    // One character above U+00FF makes the whole result empty, unlike ToAnsi, which puts a
    // question mark in its place.
    EXPECT_EQ(WideToNarrow(u"ab\u0100"), "");
    EXPECT_EQ(NarrowToWide("\xe9"), u"\u00e9");
    std::ostringstream out;
    WideToUtf8(out, u"\u00e9");
    EXPECT_EQ(out.str(), "\xc3\xa9");
}

TEST(WideString, ReserveKeepsTextOnlyWithinCapacity)
{
    CQN_WideString s(u"hello");
    // Five characters and the terminator.
    EXPECT_EQ(s.Capacity(), 6u);
    s.Reserve(4);
    EXPECT_EQ(s.Str(), u"hello");
    // Growing past the capacity throws the text away; a caller who needs it must copy it first.
    s.Reserve(50);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Capacity(), 50u);
    CQN_WideString null(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_EQ(null.Capacity(), 1u);
    EXPECT_FALSE(s.Assign(static_cast<const char16_t*>(nullptr)));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(WideString, TrimsCountedText)
{
    struct Case
    {
        std::u16string text;
        std::size_t n;
        std::u16string expected;
    };
    // The count covers the leading part to be trimmed, and what lies behind it is dropped: "ab
    // cd" with 4 becomes "ab". If that part has nothing to trim, the text stays whole, so "abcd"
    // with 2 is not cut.
    for (const auto& [text, n, expected] :
         {Case{u"  ab  ", 6, u"ab"}, Case{u"   ", 3, u""}, Case{u"ab  cd", 4, u"ab"}, Case{u"\tx\n", 3, u"x"},
          Case{u"abcd", 2, u"abcd"}}) {
        CQN_WideString s(text);
        s.TrimSpaces(n);
        EXPECT_EQ(s.Str(), expected);
        // A trimmed text gets a buffer of exactly its size. An untouched one keeps its own, so its
        // capacity is not checked.
        if (expected != text) {
            EXPECT_EQ(s.Capacity(), expected.size() + 1);
        }
    }
    EXPECT_EQ(TrimWhiteSpace(u" \t a b \r\n"), u"a b");
}

TEST(WideString, AppendsCountedListsWithZeros)
{
    CQN_WideString s;
    EXPECT_TRUE(s.AppendCounted(u"a", 1));
    const char16_t zero = 0;
    EXPECT_TRUE(s.AppendCounted(&zero, 1));
    EXPECT_TRUE(s.AppendCounted(u"b", 1));
    // The length is given because the constructor would otherwise stop at the zero in the middle.
    EXPECT_EQ(s.Str(), std::u16string(u"a\0b", 3));
    EXPECT_EQ(s.Capacity(), 4u);
    EXPECT_FALSE(s.AppendCounted(nullptr, 1));
}

TEST(WideString, ComparesAndChangesCaseOfAsciiOnly)
{
    CQN_WideString s(u"ABC\u00c9");
    // The second argument asks for an exact comparison. Without it A to Z match a to z, but the
    // accented letters still differ.
    EXPECT_FALSE(s.Equals(u"abc\u00c9", true));
    EXPECT_TRUE(s.Equals(u"abc\u00c9", false));
    EXPECT_FALSE(s.Equals(u"abc\u00e9", false));
    s.ToLower();
    EXPECT_EQ(s.Str(), u"abc\u00c9");
    s.ToUpper();
    EXPECT_EQ(s.Str(), u"ABC\u00c9");
}

TEST(WideString, AppendsCharactersInSteps)
{
    CQN_WideString s;
    for (int i = 0; i < 100; ++i)
        s.AppendChar(u'a');
    EXPECT_EQ(s.Length(), 100u);
    EXPECT_GE(s.Capacity(), 101u);
    // The view points into the very buffer that has to grow, so the old characters must still be
    // readable while they are copied.
    s.Append(s.View()); // appending a text to itself
    EXPECT_EQ(s.Length(), 200u);
}

TEST(WideStringList, FindsRemovesAndMakesUniqueNames)
{
    CQN_WideStringList list;
    AddStringCopy(list, u"Layer_1");
    AddStringCopy(list, u"Layer_2");
    CQN_WideString name(u"Layer");
    // Numbers 1 and 2 are taken, so the first free one is 3.
    MakeUniqueName(list, name);
    EXPECT_EQ(name.Str(), u"Layer_3");
    CQN_WideString other(u"Shape");
    MakeUniqueName(list, other);
    EXPECT_EQ(other.Str(), u"Shape_1"); // a suffix is always added
    EXPECT_EQ(FindStringIndex(list, u"Layer_2"), 1);
    EXPECT_EQ(FindStringIndex(list, u"layer_2"), -1);
    EXPECT_TRUE(RemoveString(list, u"Layer_1"));
    EXPECT_FALSE(RemoveString(list, u"Layer_1"));
    // Two names went in and one was removed, which also shows that MakeUniqueName does not add its
    // result to the list.
    EXPECT_EQ(list.size(), 1u);
}
