/*
 * Checks both XML readers against text built in memory or written to a temp folder. CQN_XmlReader
 * loads a whole document, and CQN_XmlElement then turns an attribute or an element's text into
 * numbers, colours, bytes or strings. CQN_XmlReaderSAX hands out one opening tag after another
 * from a file and reads no more of it than it needs. Much of the file fixes the odd inputs: broken
 * numbers, hostile entities, pipes, blank text and documents that are cut off.
 */
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlReaderSAX.h"
#include "foundation/xml/XmlWriter.h"

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names are fixed and not made unique, so a later write under the same name replaces the earlier
// file.
std::string TempPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

std::string WriteTemp(const std::string& name, const std::string& content)
{
    const std::string path = TempPath(name);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // reader opens the path. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

/// The attribute's accessor on the root's first child.
CQN_XmlElement Attribute(const CQN_XmlReader& reader, const char* name)
{
    CQN_XmlElement value;
    // A missing attribute is reported but does not stop the test; the caller then gets an accessor
    // that holds no value.
    EXPECT_TRUE(value.LoadAttribute(reader.GetRoot().FirstElementChild(), name)) << name;
    return value;
}

} // namespace

TEST(XmlReader, ReadsBackWhatTheWriterWrote)
{
    CQN_XmlWriterMemory writer;
    // The test writes just the pen element. The xml root around it comes from the writer, so Close
    // must run before Text() is a complete document.
    writer.OpenMemory({});
    writer.PutString("<pen name=\"").WriteText(u"A \"quoted\"\tname & more\n");
    writer.PutString("\" big=\"").PutDouble(1234567.0);
    writer.PutString("\" small=\"").PutDouble(0.00001);
    writer.PutString("\" colour=\"").WriteColor(CQN_Color::FromRgb(0.5, 0.25, 1));
    writer.PutString("\" ink=\"").WriteColor(CQN_Color::FromCmyk(0, 0, 0, 1));
    writer.PutString("\" on=\"").PutBool(true);
    writer.PutString("\" data=\"").WriteBase64("\x01\x02\x03", 3);
    writer.PutString("\" />\n");
    writer.Close();

    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(writer.Text()));
    EXPECT_EQ(reader.GetEncoding(), XmlEncoding::Utf8);
    ASSERT_TRUE(reader.GetRoot().IsNamed("xml"));
    // The tab and the line feed survive only if the writer escapes them, because a parser turns
    // raw ones inside an attribute into spaces.
    EXPECT_EQ(Attribute(reader, "name").GetString(), u"A \"quoted\"\tname & more\n");
    // Doubles are written with six significant digits, so 1234567 comes back as 1234570.
    EXPECT_EQ(Attribute(reader, "big").GetDouble(0), 1234570.0);
    EXPECT_EQ(Attribute(reader, "small").GetDouble(0), 0.00001);
    EXPECT_TRUE(Attribute(reader, "on").GetBool());
    CQN_Color colour;
    EXPECT_TRUE(Attribute(reader, "colour").GetColor(colour));
    EXPECT_EQ(colour.mode, ColorMode::Rgb);
    EXPECT_EQ(colour.green, 0.25);
    EXPECT_TRUE(Attribute(reader, "ink").GetColor(colour));
    EXPECT_EQ(colour.mode, ColorMode::Cmyk);
    EXPECT_EQ(colour.black, 1.0);
    std::uint32_t count = 0;
    const auto data = Attribute(reader, "data").GetBase64Data(&count, true);
    EXPECT_EQ(count, 3u);
    // With true as the second argument a zero byte is added behind the data, and the count of 3
    // leaves it out.
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3, 0}));
}

TEST(XmlReader, TypedGettersFollowTheTextConventions)
{
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view(
        "<xml><v oct=\"010\" hex=\"0x10\" tail=\"12abc\" empty=\"\" neg=\"-1\" big=\"99999999999\" "
        "blank=\"  7\" up=\"TRUE\" mixed=\"True\" one=\"1\" word=\"x\"/><none/></xml>")));
    // Numbers follow the C prefixes: a leading 0 means octal and 0x hexadecimal. Leading blanks
    // and trailing letters are ignored, and too large a value stops at the int limit. An empty
    // attribute gives the default of -5, whereas a word gives 0.
    for (const auto& [name, expected] :
         std::initializer_list<std::pair<const char*, int>>{{"oct", 8},
                                                            {"hex", 16},
                                                            {"tail", 12},
                                                            {"empty", -5},
                                                            {"neg", -1},
                                                            {"big", 2147483647},
                                                            {"blank", 7},
                                                            {"word", 0}})
        EXPECT_EQ(Attribute(reader, name).GetInt(-5), expected) << name;
    // A negative number wraps around: -1 becomes 2^32 - 1.
    EXPECT_EQ(Attribute(reader, "neg").GetUInt(), 4294967295u);
    EXPECT_EQ(Attribute(reader, "empty").GetUInt(), 0u);
    EXPECT_EQ(Attribute(reader, "empty").GetDouble(2.5), 2.5);
    EXPECT_EQ(Attribute(reader, "tail").GetDouble(0), 12.0);
    // The word "true" counts in any mix of case, but "1" does not.
    for (const auto& [name, expected] : std::initializer_list<std::pair<const char*, bool>>{
             {"up", true}, {"mixed", true}, {"one", false}, {"empty", false}})
        EXPECT_EQ(Attribute(reader, name).GetBool(), expected) << name;

    // An element without text reads as 0, not the default.
    const CQN_XmlElement none(reader.GetRoot().FindChild("none"));
    EXPECT_EQ(none.GetInt(-5), 0);
    CQN_XmlElement absent;
    EXPECT_FALSE(absent.LoadAttribute(reader.GetRoot(), "missing"));
    // The failed load leaves the accessor without a value, and that is when the default applies.
    EXPECT_EQ(absent.GetInt(-5), -5);
}

TEST(XmlReader, NumbersThatAreNoFiniteValueReadAsZeroAndAreTold)
{
    struct Case
    {
        const char* text;
        double value;
        bool nonFinite;
    };
    // Nan and inf are recognised by how the text begins, so "infant" counts as infinite. Numbers
    // beyond the range of a double, such as 1e400, also read as 0 but are not reported as
    // non-finite, because their text is an ordinary number.
    for (const auto& [text, value, nonFinite] : std::initializer_list<Case>{{"nan", 0, true},
                                                                            {"-nan", 0, true},
                                                                            {"NaN(7)", 0, true},
                                                                            {" inf", 0, true},
                                                                            {"-Infinity", 0, true},
                                                                            {"1e400", 0, false},
                                                                            {"-1e400", 0, false},
                                                                            {"1e-400", 0, false},
                                                                            {"1e308", 1e308, false},
                                                                            {"-2.5e3x", -2500, false},
                                                                            {"infant", 0, true},
                                                                            {"word", 0, false}}) {
        CQN_XmlElement element;
        element.SetText(text);
        // The default of 7 never shows up here: unusable text reads as 0. The free functions must
        // agree with the element's methods.
        EXPECT_EQ(element.GetDouble(7), value) << text;
        EXPECT_EQ(element.HoldsNonFiniteNumber(), nonFinite) << text;
        EXPECT_EQ(ParseXmlDouble(text, 7), value) << text;
        EXPECT_EQ(IsXmlNonFiniteNumber(text), nonFinite) << text;
    }
    // A colour component of "nan" is no component either.
    CQN_XmlElement colour;
    colour.SetText("rgb;nan;0.5;inf");
    CQN_Color read;
    ASSERT_TRUE(colour.GetColor(read));
    EXPECT_EQ(read.red, 0.0);
    EXPECT_EQ(read.green, 0.5);
    EXPECT_EQ(read.blue, 0.0);
}

TEST(XmlReader, ColourTexts)
{
    for (const auto& [text, answer, mode, red] :
         std::initializer_list<std::tuple<const char*, bool, ColorMode, double>>{
             {"rgb;0.5000;0.2500;1.0000", true, ColorMode::Rgb, 0.5},
             {"cmyk;0;0;0;1", true, ColorMode::Cmyk, 0.9},
             {"hsv;1;2;3", true, ColorMode::Hsv, 0.9},
             {"rgb;0.5", false, ColorMode::Rgb, 0.9},
             {"rgb;;0.1;;0.2;0.3", true, ColorMode::Rgb, 0.1}}) {
        // Starts from values that no row contains, so a field that still holds 0.9 was not
        // written.
        CQN_Color colour = CQN_Color::FromRgb(0.9, 0.9, 0.9);
        colour.mode = ColorMode::Hsv;
        CQN_XmlElement value;
        value.SetText(text);
        // "rgb;0.5" has too few components: the answer is false and red stays 0.9, yet the mode
        // has already changed to Rgb. Empty parts are skipped, so "rgb;;0.1;;0.2;0.3" takes 0.1 as
        // red.
        EXPECT_EQ(value.GetColor(colour), answer) << text;
        EXPECT_EQ(colour.mode, mode) << text;
        // Red is not compared after a cmyk text, so the value in that row has no effect.
        if (mode != ColorMode::Cmyk) {
            EXPECT_DOUBLE_EQ(colour.red, red) << text;
        }
    }
}

TEST(XmlReader, TextJoinsTextCdataAndEntitiesButNotChildren)
{
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view(
        "<!DOCTYPE xml [<!ENTITY who \"world\"><!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
        "<xml><t>a<![CDATA[b<]]>c<i>inner</i>&amp;&who;</t><s>&secret;</s></xml>")));
    CQN_WideString text;
    ASSERT_TRUE(CQN_XmlElement(reader.GetRoot().FindChild("t")).GetText(text));
    // The pieces are a, the CDATA content, c, the ampersand and the expanded entity; "inner"
    // belongs to the child element and is left out.
    EXPECT_EQ(text, CQN_WideString("ab<c&world"));
    // An external entity is never read.
    text.Clear();
    // The return value is not checked, because all that matters is that nothing of the entity's
    // file appears in the text.
    CQN_XmlElement(reader.GetRoot().FindChild("s")).GetText(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(XmlReader, EntitiesThatExpandFarPastTheFileAreRefused)
{
    // Nine levels of ten references each: a few hundred bytes that would
    // expand to a gigabyte every time the attribute or the text is read.
    std::string laughs = "<!DOCTYPE xml [<!ENTITY lol0 \"lol\">";
    // Each level repeats the one below it ten times, so level n stands for 3 * 10^n characters.
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&lol" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    // These two refer to each other and would never finish expanding. Declaring them does no harm
    // as long as nothing refers to them, as the last load of this test shows.
    laughs += "<!ENTITY loop1 \"&loop2;\"><!ENTITY loop2 \"&loop1;\">]>";
    // The limit has to hold for attributes, for element text and for loops, and for both ways of
    // loading.
    for (const std::string body :
         {"<xml><a v=\"&lol9;\"/></xml>", "<xml><t>&lol9;</t></xml>", "<xml><a v=\"&loop1;\"/></xml>"}) {
        CQN_XmlReader reader;
        EXPECT_FALSE(reader.LoadFromMemory(laughs + body)) << body;
        EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(WriteTemp("laughs.xml", laughs + body)))) << body;
    }
    // A few levels that stay small still read, in attributes as in text.
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(laughs + "<xml><a v=\"&lol2;\"/><t>&lol1;</t></xml>"));
    // Two levels make 100 copies of three letters.
    EXPECT_EQ(Attribute(reader, "v").GetString().size(), 300u);
}

TEST(XmlReader, OnlyRegularFilesAreOpened)
{
    // A pipe named like a document would block the open until a writer came.
    const std::string fifo = TempPath("pipe.xml");
    // mkfifo fails if the name already exists, so the pipe has to be removed at the end for the
    // next run to pass.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CQN_XmlReader reader;
    EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(fifo)));
    // A device that never reports an end would otherwise be read without limit.
    EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(std::string("/dev/zero"))));
    CQN_XmlReaderSAX sax;
    EXPECT_FALSE(sax.Open(CQN_FilePath(fifo)));
    EXPECT_FALSE(CQN_FilePath(fifo).ReadData());
    ::unlink(fifo.c_str());
}

TEST(XmlReader, BlankTextIsKeptAndElementsAreWalkedPastIt)
{
    // Blank text nodes stay in the document, the layout between elements
    // too; the element walks pass over them.
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view("<xml>\n  <t>  </t>\n  <u> a </u>\n</xml>\n")));
    CQN_WideString text;
    ASSERT_TRUE(CQN_XmlElement(reader.GetRoot().FindChild("t")).GetText(text));
    EXPECT_EQ(text, CQN_WideString("  "));
    text.Clear();
    ASSERT_TRUE(CQN_XmlElement(reader.GetRoot().FindChild("u")).GetText(text));
    EXPECT_EQ(text, CQN_WideString(" a "));
    text.Clear();
    ASSERT_TRUE(CQN_XmlElement(reader.GetRoot()).GetText(text));
    // The three pieces are the line break and indent before t, the same before u, and the last
    // line break. The blank inside t and the text of u belong to the children.
    EXPECT_EQ(text, CQN_WideString("\n  \n  \n"));
    const CQN_XmlElementList list(reader.GetRoot());
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.At(0).IsNamed("t"));
    EXPECT_TRUE(list.At(1).IsNamed("u"));
    // The direct neighbour of t is a blank text node, which the walk has to step over.
    EXPECT_TRUE(reader.GetRoot().FirstElementChild().NextElementSibling().IsNamed("u"));
}

TEST(XmlReader, EncodingCodeAndFailures)
{
    // The code comes from the encoding attribute of the root element, not from an XML declaration,
    // and the names compare exactly, so "utf-8" is Other.
    for (const auto& [document, code] : std::initializer_list<std::pair<const char*, XmlEncoding>>{
             {"<xml encoding=\"UTF-8\"/>", XmlEncoding::Utf8},
             {"<xml encoding=\"UTF-16\"/>", XmlEncoding::Utf16},
             {"<xml encoding=\"utf-8\"/>", XmlEncoding::Other},
             {"<xml/>", XmlEncoding::Other}}) {
        CQN_XmlReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(std::string_view(document)));
        EXPECT_EQ(reader.GetEncoding(), code) << document;
    }

    const std::string missing = TempPath("missing.xml");
    CQN_XmlReader reader;
    EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(missing)));
    EXPECT_FALSE(CQN_FilePath(missing).Exists()); // nothing is created
    // In turn: an empty file, a declaration without a root, a comment without a root, and tags
    // that do not match.
    for (const char* bad : {"", "<?xml version=\"1.0\"?>", "<!-- only -->", "<xml><open></xml>"}) {
        EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(WriteTemp("bad.xml", bad)))) << bad;
        EXPECT_FALSE(reader.LoadFromMemory(std::string_view(bad))) << bad;
    }
    ASSERT_TRUE(reader.LoadFromFile(CQN_FilePath(WriteTemp("good.xml", "<xml><a/></xml>"))));
    // The same reader loads again after failures and after a success; each load replaces the
    // document before it.
    ASSERT_TRUE(reader.LoadFromFile(CQN_FilePath(WriteTemp("second.xml", "<xml><b/></xml>"))));
    EXPECT_TRUE(reader.GetRoot().FirstElementChild().IsNamed("b"));
}

TEST(XmlReader, ChildrenWalkInOrder)
{
    std::string document = "<xml>";
    // The line break behind each element adds a text node, so a list that counted all nodes would
    // hold 600 entries.
    for (int i = 0; i < 300; ++i)
        document += "<c i=\"" + std::to_string(i) + "\"/>\n";
    document += "</xml>";
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view(document)));
    const CQN_XmlElementList list(reader.GetRoot());
    ASSERT_EQ(list.Count(), 300u);
    CQN_XmlElement value;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        ASSERT_TRUE(value.LoadAttribute(list.At(i), "i"));
        EXPECT_EQ(value.GetUInt(), i);
    }
    EXPECT_EQ(list.At(5), list.At(5));
    // The index one past the end gives a null element and no failure.
    EXPECT_TRUE(list.At(300).IsNull());
    // Going back to an earlier index after reaching the end must still find the right child.
    ASSERT_TRUE(value.LoadAttribute(list.At(2), "i"));
    EXPECT_EQ(value.GetInt(0), 2);
}

TEST(XmlReaderSAX, StreamsElementsInOrder)
{
    // The document stops inside x and never closes it or the root. What comes before the cut must
    // still be handed out.
    const std::string path = WriteTemp("stream.xml", "<xml version=\"1.0\">\n<preview data=\"QUJD\" w=\"3\">"
                                                     "<inner/></preview><notes title=\"T\"/><x>");
    CQN_XmlReaderSAX reader;
    ASSERT_TRUE(reader.Open(CQN_FilePath(path)));
    CQN_XmlSaxElement* element = reader.ReadElement();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsNamed("xml"));
    EXPECT_STREQ(element->FindAttribute("version"), "1.0");
    element = reader.ReadElement();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsNamed("preview"));
    EXPECT_FALSE(element->IsNamed("Preview"));
    // Attribute names, like element names, compare with their case.
    EXPECT_EQ(element->FindAttribute("W"), nullptr);
    std::uint32_t count = 0;
    // QUJD is the Base64 form of ABC. A zero byte follows the data and is not counted.
    EXPECT_EQ(element->DecodeDataAttribute(&count), (std::vector<std::uint8_t>{'A', 'B', 'C', 0}));
    EXPECT_EQ(count, 3u);
    element = reader.ReadElement();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsNamed("inner"));
    // Without a data attribute the result is empty, with no zero byte added.
    EXPECT_TRUE(element->DecodeDataAttribute(&count).empty());
    element = reader.ReadElement();
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->FindAttribute("title"), "T");
    ASSERT_NE(reader.ReadElement(), nullptr); // x, then the document is cut off
    EXPECT_EQ(reader.ReadElement(), nullptr);
    // Once the reader has ended it stays ended, so a loop that asks again does not start over.
    EXPECT_EQ(reader.ReadElement(), nullptr);

    // After a failed open there is nothing to read, and asking is still allowed.
    EXPECT_FALSE(reader.Open(CQN_FilePath(TempPath("absent.xml"))));
    EXPECT_EQ(reader.ReadElement(), nullptr);
}

TEST(XmlReaderSAX, AnEarlyElementOfALargeFileReadsLittle)
{
    // The name of the second element straddles the first 1024-byte chunk.
    std::string content = "<xml pad=\"";
    // The first ten characters and the padding make 1020 bytes. The quote and bracket that close
    // the tag follow, then the next bracket at offset 1022 and the p at 1023, so the rest of the
    // name begins the second chunk.
    content.append(1010, 'p').append("\"><preview-image size=\"1\"/>");
    std::string filler = "<object d=\"";
    filler.append(1000, 'x').append("\"/>\n");
    const std::string path = TempPath("large.xml");
    {
        // The inner block closes the stream before the reader opens the file; otherwise the last
        // bytes could still be in its buffer.
        std::ofstream out(path, std::ios::binary);
        out << content;
        // 51200 elements of 1015 bytes make about 52 million bytes, so reading the whole file
        // would show clearly in the count below.
        for (int i = 0; i < 50 * 1024; ++i)
            out << filler;
        out << "</xml>";
    }
    CQN_XmlReaderSAX reader;
    ASSERT_TRUE(reader.Open(CQN_FilePath(path)));
    ASSERT_NE(reader.ReadElement(), nullptr);
    CQN_XmlSaxElement* second = reader.ReadElement();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsNamed("preview-image"));
    // Both tags end within the second chunk. The limit of four chunks leaves some room for reading
    // ahead.
    EXPECT_LE(reader.GetBytesRead(), 4096u);
}
