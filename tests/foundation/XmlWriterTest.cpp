/*
 * Runs the XML writer into memory and into files and compares the exact text that comes out.
 * Memory opens a memory document, passes the writer to a callback, closes it and returns the text;
 * Body does the same without the header. File tests read their result after Close, because the
 * document takes its place on disk only then. Every test that writes a file uses its own names, as
 * all of them share one temporary folder. The last test repeats number checks under a German
 * locale and reads values back with the XML reader.
 */
#include "foundation/xml/XmlWriter.h"
#include "foundation/xml/XmlReader.h"

#include "foundation/GermanLocale.h"
#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>

namespace {

std::string TempDir()
{
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr ? dir : "/tmp";
}

// Binary mode keeps line ends as they were written. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text is taken after Close so that it includes the closing lines, and copied into a string
// because the writer ends with this function.
std::string Memory(const std::function<void(CQN_XmlWriter&)>& write, CQN_XmlWriterOptions options = {})
{
    CQN_XmlWriterMemory writer;
    writer.OpenMemory(options);
    write(writer);
    writer.Close();
    return std::string(writer.Text());
}

/// The body of a memory document, without the pseudo root lines.
std::string Body(const std::function<void(CQN_XmlWriter&)>& write)
{
    CQN_XmlWriterOptions bare;
    bare.header = false;
    // Even a bare document with nothing written ends in a line feed, so there is always a
    // character to take off.
    std::string text = Memory(write, bare);
    text.pop_back(); // the closing line feed
    return text;
}

} // namespace

TEST(XmlWriter, HeaderAndClosingLines)
{
    // The empty line comes from both ends: the header ends with a line feed and the closing part
    // begins with one. With a declaration instead, no root is opened, so no closing tag follows.
    const std::string pseudoRoot = "<xml version=\"1.0\" encoding=\"UTF-8\">\n\n</xml>\n";
    EXPECT_EQ(Memory([](CQN_XmlWriter&) {}), pseudoRoot);
    CQN_XmlWriterOptions declaration;
    declaration.declaration = true;
    EXPECT_EQ(Memory([](CQN_XmlWriter&) {}, declaration), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n\n");
    CQN_XmlWriterOptions bare;
    bare.header = false;
    EXPECT_EQ(Memory([](CQN_XmlWriter&) {}, bare), "\n");

    const std::string path = TempDir() + "/empty.xml";
    CQN_XmlWriter file;
    ASSERT_TRUE(file.Open(CQN_FilePath(path), {}, true));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close()); // a second close writes nothing more
    EXPECT_EQ(ReadFile(path), pseudoRoot);
}

TEST(XmlWriter, NumbersUseTheFileForms)
{
    // Six significant digits are kept: 123456 still fits, while 1234567 becomes 1.23457e+006. The
    // exponent has at least three digits, and small values switch to it between 0.0001 and
    // 0.00001.
    for (const auto& [value, text] :
         std::initializer_list<std::pair<double, const char*>>{{0.1, "0.1"},
                                                               {100.0, "100"},
                                                               {-2.5, "-2.5"},
                                                               {1234567.0, "1.23457e+006"},
                                                               {0.0001, "0.0001"},
                                                               {0.00001, "1e-005"},
                                                               {1e100, "1e+100"},
                                                               {123456.0, "123456"},
                                                               {0.0, "0"}})
        EXPECT_EQ(Body([number = value](CQN_XmlWriter& w) { w.PutDouble(number); }), text) << text;
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.PutFloat(0.1f); }), "0.1");
    EXPECT_EQ(Body([](CQN_XmlWriter& w) {
                  // The values need their full types: 4000000000 does not fit a signed 32-bit
                  // integer, -9000000000 does not fit 32 bits at all, and 65535 is the largest
                  // unsigned 16-bit value.
                  w.PutInt(-42).PutString(" ").PutUInt(4000000000u).PutString(" ").PutInt64(-9000000000LL);
                  w.PutString(" ").PutShort(-7).PutString(" ").PutUShort(65535).PutString(" ").PutBool(true);
                  w.PutString(" ").PutBool(false);
              }),
              "-42 4000000000 -9000000000 -7 65535 true false");
}

TEST(XmlWriter, FreeTextIsEscaped)
{
    // Line feed, tab and carriage return become two-digit hex references, while the control
    // character 1 is dropped.
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.WriteText(u"a\"b<c>&'d\n\t\r\x01z"); }),
              "a&quot;b&lt;c&gt;&amp;&apos;d&#x0a;&#x09;&#x0d;z");
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.WriteTextString(CQN_WideString("Käse")); }), "K\xC3\xA4se");
    // The flag decides about bytes above 0x7F: false turns E9 into a reference, true passes the
    // byte through as it is. Control characters are treated alike in both cases, and 7F is kept.
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.WriteEscaped("\xE9\x01\x7F", false); }), "&#xe9;\x7F");
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.WriteEscaped("\xE9\t", true); }), "\xE9&#x09;");
    // Markup goes out unescaped.
    EXPECT_EQ(Body([](CQN_XmlWriter& w) {
                  // With false the element stays open after its name and a space, so the caller
                  // writes the attributes and the end of the tag. With true it is closed at once.
                  w.BeginElement(u"pen", false);
                  w.PutString("name=\"").PutWideString(u"<b>").PutString("\" />\n");
              }),
              "<pen name=\"<b>\" />\n");
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.BeginElement(u"e", true); }), "<e />\n");
}

TEST(XmlWriter, BytesAndCharactersDifferBetweenFileAndMemory)
{
    // In memory PutUChar writes the number 65 and WriteWideChar the character. In a file it is the
    // other way round, so 'A' through both gives "A65" there.
    EXPECT_EQ(Body([](CQN_XmlWriter& w) {
                  w.PutUChar('A');
                  w.PutString(",");
                  w.WriteWideChar(u'é');
                  w.PutString(",");
                  w.PutChar('B');
              }),
              "65,\xC3\xA9,B");

    const std::string path = TempDir() + "/bytes.xml";
    CQN_XmlWriterOptions bare;
    bare.header = false;
    CQN_XmlWriter file;
    ASSERT_TRUE(file.Open(CQN_FilePath(path), bare, true));
    file.PutUChar('A');
    file.WriteWideChar(u'A');
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "A65\n");
}

TEST(XmlWriter, ColoursBase64AndPaths)
{
    CQN_Color rgb = CQN_Color::FromRgb(0.5, 0.25, 1.0);
    CQN_Color cmyk = CQN_Color::FromCmyk(0, 0.1, 0.2, 1);
    CQN_Color hsv = rgb;
    // Only the mode changes and the components stay those of rgb, so the same "rgb" text is
    // expected.
    hsv.mode = ColorMode::Hsv;
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { w.WriteColor(rgb); }), "rgb;0.5000;0.2500;1.0000");
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { w.WriteColor(cmyk); }), "cmyk;0.0000;0.1000;0.2000;1.0000");
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { w.WriteColor(hsv); }), "rgb;0.5000;0.2500;1.0000");

    std::uint32_t count = 0;
    // The count is the number of characters written, not of bytes read: three bytes give four. A
    // null pointer writes nothing and gives 0, whatever size is passed.
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { count = w.WriteBase64("abc", 3); }), "YWJj");
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { count = w.WriteBase64(nullptr, 3); }), "");
    EXPECT_EQ(count, 0u);
    // One UTF-16 unit goes in as the two bytes 41 00, low byte first, without a terminator. Two
    // bytes encode to three characters and one "=".
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { count = w.WriteWideBase64(u"A"); }), "QQA=");
    EXPECT_EQ(count, 4u);

    const std::string dir = TempDir() + "/work";
    std::filesystem::create_directories(dir + "/img");
    const std::string path = dir + "/design.xml";
    CQN_XmlWriterOptions relative;
    relative.header = false;
    relative.relativePaths = true;
    CQN_XmlWriter file;
    ASSERT_TRUE(file.Open(CQN_FilePath(path), relative, true));
    // The image lies below the folder of the file being written, so its path starts at "./". It is
    // escaped like other text, which turns "&" into "&amp;".
    file.PutPath(CQN_FilePath(dir + "/img/a&b.png"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "./img/a&amp;b.png\n");
    EXPECT_EQ(Body([&](CQN_XmlWriter& w) { w.PutPath(CQN_FilePath("/other/b.png")); }), "/other/b.png");
}

TEST(XmlWriter, FilesAreReplacedOnlyByAWholeDocument)
{
    const std::string path = TempDir() + "/kept.xml";
    ASSERT_TRUE(CQN_FilePath(path).WriteData(std::string_view("old"), true));
    {
        // The inner block destroys the refused writer before the file is read, so the check also
        // covers what its destructor does.
        CQN_XmlWriter refused;
        EXPECT_FALSE(refused.Open(CQN_FilePath(path), {}, false));
    }
    EXPECT_EQ(ReadFile(path), "old");

    CQN_XmlWriter writer;
    ASSERT_TRUE(writer.Open(CQN_FilePath(path), {}, true));
    std::string expected = "<xml version=\"1.0\" encoding=\"UTF-8\">\n";
    // The lines come to about 789 KB, far more than the 64 KB allowed in the limited run below.
    for (int i = 0; i < 50000; ++i) {
        writer.PutString("<a v=\"").PutInt(i).PutString("\" />\n");
        expected += "<a v=\"" + std::to_string(i) + "\" />\n";
    }
    expected += "\n</xml>\n";
    EXPECT_EQ(ReadFile(path), "old"); // nothing replaced while writing
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadFile(path), expected);

    // A write that fails on the way (here: past a file size limit) answers
    // false at the close and leaves the old file whole.
    {
        const std::string before = ReadFile(path);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the writer can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so the saved value can be set again without special
        // rights.
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        CQN_XmlWriter limited;
        const bool opened = limited.Open(CQN_FilePath(path), {}, true);
        // A failed open skips the loop instead of asserting, because leaving the test here would
        // keep the low limit and the ignored signal for the tests that follow.
        for (int i = 0; opened && i < 50000; ++i)
            limited.PutString("<a v=\"").PutInt(i).PutString("\" />\n");
        const bool closed = limited.Close();
        // Limit and handler are restored before the results are checked, so that output from a
        // failing check is not held to 64 KB.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(closed);
        EXPECT_EQ(ReadFile(path), before);
    }

    // A close that cannot put the file in place answers false.
    const std::string blocked = TempDir() + "/blocked.xml";
    CQN_XmlWriter failing;
    ASSERT_TRUE(failing.Open(CQN_FilePath(blocked), {}, true));
    failing.PutString("<x />");
    // Made after the open has succeeded: the target path is now a folder with something in it,
    // which a file cannot replace. The failure can thus only show at the close.
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(failing.Close());

    CQN_XmlWriter nowhere;
    // Three targets that must fail at the open: a path in a missing folder, a folder itself and an
    // empty path.
    EXPECT_FALSE(nowhere.Open(CQN_FilePath(TempDir() + "/no/such/folder.xml"), {}, true));
    EXPECT_FALSE(nowhere.Open(CQN_FilePath(TempDir()), {}, true));
    EXPECT_FALSE(nowhere.Open(CQN_FilePath(), {}, true));
}

TEST(XmlWriter, NumbersDoNotFollowTheLocale)
{
    GermanLocale german;
    // packaging/packages.txt brings the locale sources, so a machine set up
    // by it can always build the German locale.
    ASSERT_TRUE(german.Active()) << "no German locale can be built here: is the locales package installed?";
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%.1f", 2.5);
    ASSERT_STREQ(decimal, "2,5"); // the locale is really in force
    EXPECT_EQ(Body([](CQN_XmlWriter& w) { w.PutDouble(1234567.0).PutString(" ").PutDouble(2.5); }),
              "1.23457e+006 2.5");
    CQN_XmlReader reader;
    // Read while the German locale is still in force. The value of b has the three-digit exponent
    // that the writer produces, and c mixes "0.5000" with whole numbers.
    ASSERT_TRUE(
        reader.LoadFromMemory(std::string_view("<xml a=\"1.5\" b=\"1e-005\" c=\"rgb;0.5000;0;1\" />")));
    CQN_XmlElement value;
    ASSERT_TRUE(value.LoadAttribute(reader.GetRoot(), "a"));
    EXPECT_EQ(value.GetDouble(0), 1.5);
    ASSERT_TRUE(value.LoadAttribute(reader.GetRoot(), "b"));
    EXPECT_EQ(value.GetDouble(0), 0.00001);
    CQN_Color colour;
    ASSERT_TRUE(value.LoadAttribute(reader.GetRoot(), "c"));
    EXPECT_TRUE(value.GetColor(colour));
    // 0.5 has an exact binary form, so comparing for equality is sound. Parsing that stopped at
    // the point would give 0.
    EXPECT_EQ(colour.red, 0.5);
}
