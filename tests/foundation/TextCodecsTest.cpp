/*
 * Checks the Base64 encoder, its narrow and wide decoders, and the Ascii85 decoder. The Base64
 * functions fill a vector that the caller passes in, and the tests reuse one vector to show that
 * each call replaces the former content. Ascii85Decode writes into a fixed buffer instead and
 * returns either the number of bytes written or a negative code.
 */
#include "foundation/codecs/TextCodecs.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Text(const std::vector<std::uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}
std::vector<std::uint8_t> Encode(std::string_view s)
{
    std::vector<std::uint8_t> out;
    Base64Encode(out, s.data(), static_cast<std::uint32_t>(s.size()));
    return out;
}
} // namespace

TEST(Base64, EncodesAsRfc4648)
{
    // The RFC 4648 test vectors.
    for (const auto& [plain, encoded] :
         std::initializer_list<std::pair<std::string_view, std::string_view>>{{"", ""},
                                                                              {"f", "Zg=="},
                                                                              {"fo", "Zm8="},
                                                                              {"foo", "Zm9v"},
                                                                              {"foob", "Zm9vYg=="},
                                                                              {"fooba", "Zm9vYmE="},
                                                                              {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(Text(Encode(plain)), encoded);
        std::vector<std::uint8_t> back;
        EXPECT_TRUE(Base64Decode(back, encoded.data(), static_cast<std::uint32_t>(encoded.size())));
        EXPECT_EQ(Text(back), plain);
    }
    // All 256 byte values make 85 full groups of three and one byte over, so the round trip also
    // covers a padded last group.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const auto encoded = Encode(all);
    std::vector<std::uint8_t> back;
    Base64Decode(back, reinterpret_cast<const char*>(encoded.data()),
                 static_cast<std::uint32_t>(encoded.size()));
    EXPECT_EQ(Text(back), all);
}

TEST(Base64, NarrowDecoderSkipsBreaksAndStopsAtTheCount)
{
    std::vector<std::uint8_t> out;
    const std::string wrapped = "Zm9v\r\nYmFy\n";
    Base64Decode(out, wrapped.data(), static_cast<std::uint32_t>(wrapped.size()));
    EXPECT_EQ(Text(out), "foobar");
    // The count ends the input, not a terminator: four characters give the three bytes of "foo".
    Base64Decode(out, "Zm9vYmFy", 4); // nothing past the count
    EXPECT_EQ(Text(out), "foo");
    // Padding ends the data. "Zg==" gives "f", and the complete group behind it is not decoded.
    const std::string padded = "Zg==Zm9v";
    Base64Decode(out, padded.data(), static_cast<std::uint32_t>(padded.size()));
    EXPECT_EQ(Text(out), "f");
}

TEST(Base64, WideDecoderSkipsWhiteSpace)
{
    std::vector<std::uint8_t> out;
    Base64DecodeWide(out, u"Zm9v\r\nYmFy\n");
    EXPECT_EQ(Text(out), "foobar");
    // The space and the tab are passed over, and the padding in "YmE=" ends the text, so the last
    // "foo" is left out.
    Base64DecodeWide(out, u"Zm9v YmE=\tZm9v");
    EXPECT_EQ(Text(out), "fooba");
    // One character left in the last group meets the terminator.
    Base64DecodeWide(out, u"Zm9vZ");
    ASSERT_EQ(out.size(), 4u);
    // Z stands for 25, which fills the upper six bits; the terminator supplies the two low bits,
    // giving 25 * 4 + 3 = 103.
    EXPECT_EQ(out[3], (25 << 2) | 3);
}

TEST(Ascii85, DecodesGroupsAndReportsErrors)
{
    std::uint8_t buffer[64] = {};
    const std::string hello = "87cURD_*#TDfTZ)";
    // Fifteen characters are three groups of five, and each group gives four bytes.
    EXPECT_EQ(Ascii85Decode(hello.data(), 15, buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 12), "Hello, world");

    EXPECT_EQ(Ascii85Decode("z", 1, buffer, 4), 4);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);
    // This group is the largest 32-bit value, all bits set. The first case below raises its last
    // character by one and overflows.
    EXPECT_EQ(Ascii85Decode("s8W-!", 5, buffer, 4), 4);
    EXPECT_EQ(buffer[0] & buffer[1] & buffer[2] & buffer[3], 0xFF);

    struct Case
    {
        std::string text;
        int size;
        int expected;
    };
    // Overflow gives -252, a character outside the alphabet -253 and too little room -255. Two
    // characters left over give one byte. One character left over gives none, yet "87cURD" needs
    // room for 8 bytes: with 7 it fails, with 8 it returns 4.
    for (const Case& c : {Case{"s8W-\"", 4, -252}, Case{"87 UR", 4, -253}, Case{"87cURD", 7, -255},
                          Case{"87", 4, 1}, Case{"87cURD", 8, 4},
                          // every "z" writes four bytes: the room is checked per group
                          Case{"zzzzz", 4, -255}, Case{"zzzzz", 20, 20}}) {
        std::uint8_t out[32] = {};
        EXPECT_EQ(Ascii85Decode(c.text.data(), static_cast<std::int32_t>(c.text.size()), out, c.size),
                  c.expected)
            << c.text;
    }
    // The count goes far past the empty literal, so it has to be refused before a character is
    // read.
    EXPECT_EQ(Ascii85Decode("", 16777216, buffer, 0), -254);
}
