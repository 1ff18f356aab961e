#include "foundation/xml/XmlTree.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string TempPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

std::string Print(const CQN_XmlTree& tree, bool indent = true)
{
    CQN_XmlTreeStringWriter out;
    CQN_XmlTreePrinter printer(indent, 3);
    EXPECT_TRUE(printer.PrintTree(tree, out));
    return out.text;
}

/// A document held in memory, read the way a file is.
class TextInput : public CQN_XmlTreeInput
{
public:
    explicit TextInput(std::string_view text) : text_(text) {}
    std::size_t Read(std::span<char> buffer) override
    {
        const std::size_t n = std::min(buffer.size(), text_.size());
        std::copy_n(text_.data(), n, buffer.data());
        text_.remove_prefix(n);
        atEnd_ = text_.empty();
        return n;
    }
    [[nodiscard]] bool AtEnd() const override { return atEnd_; }
    [[nodiscard]] bool HasError() const override { return false; }

private:
    std::string_view text_;
    bool atEnd_ = false;
};

std::unique_ptr<CQN_XmlTree> Load(std::string_view text)
{
    auto parser = CQN_XmlTreeParser::Create();
    TextInput input(text);
    return parser != nullptr ? parser->Load(input) : nullptr;
}

} // namespace

TEST(XmlTree, RewritingKeepsAllContentInOrder)
{
    const std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                            "<!-- made by hand -->\n"
                            "<!DOCTYPE svg [<!ENTITY brand \"Vardeno\">]>\n"
                            "<svg width=\"10\" note=\"a&#10;b\">\n"
                            "  <text x=\"1\">a<tspan>b</tspan>c &amp; &brand;<!-- inner --></text>\n"
                            "  <style><![CDATA[ p > q { } ]]></style>\n"
                            "  <vesk_meta title=\"old\"/>\n"
                            "</svg>\n"
                            "<!-- after -->\n";
    auto tree = Load(svg);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->preamble.has_value());
    EXPECT_NE(tree->preamble->find("<!DOCTYPE svg"), std::string::npos);

    tree->root->FindChild("vesk_meta")->Detach();
    CQN_XmlTreeElement* meta = tree->root->AddChild("vesk_meta");
    meta->SetAttribute("title", "New <title>");
    meta->AddChild("kw")->SetContents("one");

    const std::string printed = Print(*tree);
    for (const char* kept : {"<!-- made by hand -->", "<!DOCTYPE svg [<!ENTITY brand \"Vardeno\">]>",
                             "<text x=\"1\">a<tspan>b</tspan>c &amp; &brand;<!-- inner --></text>",
                             "<![CDATA[ p > q { } ]]>", "note=\"a&#xA;b\"", "standalone=\"no\"",
                             "<vesk_meta title=\"New &lt;title&gt;\">", "<kw>one</kw>", "<!-- after -->"})
        EXPECT_NE(printed.find(kept), std::string::npos) << kept << "\n" << printed;
    EXPECT_EQ(printed.find("title=\"old\""), std::string::npos);

    // And it reads back to the same document.
    auto again = Load(printed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Print(*again), printed);
}

TEST(XmlTree, DeclaresUtf8WhateverTheFileSaid)
{
    // Latin-1 bytes in the file; the tree holds them as UTF-8.
    auto tree = Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"\xE9\">\xE9</a>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->encoding, "ISO-8859-1");
    // Without indentation the printer adds no line feed anywhere.
    EXPECT_EQ(Print(*tree, false),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"\xC3\xA9\">\xC3\xA9</a>");
    auto withPreamble = Load("<?xml version=\"1.0\"?>\n<!-- c -->\n<a><b/></a>");
    ASSERT_NE(withPreamble, nullptr);
    EXPECT_EQ(Print(*withPreamble, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><a><b/></a>");
}

TEST(XmlTree, BuiltTreesAreLaidOut)
{
    CQN_XmlTree tree;
    tree.root = CQN_XmlTreeElement::Create("root");
    tree.root->AddChild("child")->SetContents("text");
    CQN_XmlTreeElement* empty = tree.root->AddChild("empty");
    empty->SetAttribute("a", "1");
    empty->SetAttribute("b", "\"&'<>");
    empty->SetAttribute("a", "2"); // replaced in its place
    EXPECT_EQ(Print(tree), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<root>\n   <child>text</child>\n"
                           "   <empty a=\"2\" b=\"&quot;&amp;&apos;&lt;&gt;\"/>\n</root>\n");
    EXPECT_EQ(tree.root->GetChildCount(), 2u);
    EXPECT_EQ(tree.root->FindChild("child")->GetContents(), "text");
    auto detached = tree.root->FindChild("child")->Detach();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetParent(), nullptr);
    EXPECT_EQ(tree.root->GetChildCount(), 1u);
    EXPECT_EQ(tree.root->FindChild("child"), nullptr);
}

TEST(XmlTree, TextAndLargeChunksSurvive)
{
    const std::string spaces(3000, ' ');
    auto tree = Load("<a><b>" + spaces + "x" + spaces + "</b>\n</a>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->FindChild("b")->GetContents(), spaces + "x" + spaces);

    const std::string path = TempPath("tree.svg");
    std::ofstream(path) << "<svg>" << std::string(5000, ' ') << "<g id=\"x\"/></svg>";
    auto parser = CQN_XmlTreeParser::Create();
    CQN_XmlTreeFileReader input(std::fopen(path.c_str(), "rb"));
    auto fromFile = parser->Load(input);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFile->root->FindChild("g"), nullptr);
    EXPECT_EQ(fromFile->root->FindChild("g")->FindAttribute("id")->value, "x");

    EXPECT_EQ(Load("<a><b></a>"), nullptr);
    EXPECT_EQ(Load(""), nullptr);
}

// White space that is only layout goes on load, so an empty leaf prints as
// "/>" and an indented file is laid out again around a new element; white
// space that separates words stays.
TEST(XmlTree, WhiteSpaceOnlyContentsAreDropped)
{
    auto leaf = Load("<svg><g>   \n </g></svg>");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->root->FindChild("g")->GetContents(), "");
    EXPECT_EQ(Print(*leaf), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<svg>\n   <g/>\n</svg>\n");

    auto indented = Load("<svg>\n  <g id=\"a\">\n    <path d=\"M0 0\"/>\n  </g>\n</svg>\n");
    ASSERT_NE(indented, nullptr);
    indented->root->AddChild("vesk_meta")->AddChild("kw")->SetContents("k");
    EXPECT_EQ(Print(*indented), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                                "<svg>\n"
                                "   <g id=\"a\">\n"
                                "      <path d=\"M0 0\"/>\n"
                                "   </g>\n"
                                "   <vesk_meta>\n"
                                "      <kw>k</kw>\n"
                                "   </vesk_meta>\n"
                                "</svg>\n");

    // Kept: beside other text, between the words of a text (also with no
    // other text in it), and where the file asks for it.
    for (const char* kept : {"<text><tspan>A</tspan> <tspan>B</tspan> c </text>",
                             "<svg:text><svg:tspan>A</svg:tspan> <svg:tspan>B</svg:tspan></svg:text>",
                             "<text><a><tspan>A</tspan> <tspan>B</tspan></a></text>",
                             "<g xml:space=\"preserve\"><desc> </desc></g>"}) {
        auto tree = Load(kept);
        ASSERT_NE(tree, nullptr) << kept;
        EXPECT_EQ(Print(*tree, false), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kept);
    }
    // Nor does an indented print add white space where it would part words.
    auto words =
        Load("<svg><text><tspan>A</tspan><tspan>B</tspan></text><g xml:space=\"preserve\"><a/></g></svg>");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(Print(*words), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<svg>\n"
                             "   <text><tspan>A</tspan><tspan>B</tspan></text>\n"
                             "   <g xml:space=\"preserve\"><a/></g>\n</svg>\n");
    auto reset = Load("<g xml:space=\"preserve\"><g xml:space=\"default\"><desc> </desc></g></g>");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(Print(*reset, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                    "<g xml:space=\"preserve\"><g xml:space=\"default\"><desc/></g></g>");
}

// Content kept as written stays so all the way down: an element of only
// elements inside it is not laid out, which would add white space to text
// the file had without any.
TEST(XmlTree, ContentKeptAsWrittenIsKeptInItsChildrenToo)
{
    auto kept = Load("<root>text<g><a/><b/></g></root>");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Print(*kept),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<root>text<g><a/><b/></g></root>\n");
    // Beside kept content, the laid-out part keeps its layout.
    auto mixed = Load("<svg><desc>d<i/></desc><g><a/></g></svg>");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(Print(*mixed), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<svg>\n"
                             "   <desc>d<i/></desc>\n   <g>\n      <a/>\n   </g>\n</svg>\n");
}

// A comment or a processing instruction among an element's children is laid
// out as one of them, on its own line; beside text it stays where it was.
TEST(XmlTree, CommentsAndInstructionsAmongChildrenAreLaidOutWithThem)
{
    struct Case
    {
        const char* file;
        const char* printed;
    };
    for (const auto& [file, printed] : std::initializer_list<Case>{
             {"<svg>\n  <!-- c -->\n  <g/>\n</svg>\n", "<svg>\n   <!-- c -->\n   <g/>\n</svg>\n"},
             {"<svg><!-- only --></svg>", "<svg>\n   <!-- only -->\n</svg>\n"},
             {"<svg><g><?pi data?></g><!-- c --><text>a<!-- c --></text><style><![CDATA[ x ]]></style></svg>",
              "<svg>\n   <g>\n      <?pi data?>\n   </g>\n   <!-- c -->\n   <text>a<!-- c --></text>\n"
              "   <style><![CDATA[ x ]]></style>\n</svg>\n"}}) {
        auto tree = Load(file);
        ASSERT_NE(tree, nullptr) << file;
        const std::string expected = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n") + printed;
        EXPECT_EQ(Print(*tree), expected) << file;
        auto again = Load(expected); // and the layout reads back to itself
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Print(*again), expected) << file;
    }
}

// White space between references or CDATA sections is part of the text: only
// beside comments and instructions does it count as layout.
TEST(XmlTree, WhiteSpaceBetweenReferencesIsText)
{
    const std::string dtd = "<!DOCTYPE p [<!ENTITY a \"x\"><!ENTITY b \"y\">]>\n";
    struct Case
    {
        const char* body;
        const char* printed;
    };
    for (const auto& [body, printed] : std::initializer_list<Case>{
             {"<p>&a; &b;</p>", "<p>&a; &b;</p>\n"},
             {"<p><![CDATA[1]]> <![CDATA[2]]></p>", "<p><![CDATA[1]]> <![CDATA[2]]></p>\n"},
             {"<p> <!-- c --> </p>", "<p>\n   <!-- c -->\n</p>\n"}}) {
        auto tree = Load(dtd + body);
        ASSERT_NE(tree, nullptr) << body;
        const std::string expected =
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n") + dtd + "\n" + printed;
        EXPECT_EQ(Print(*tree), expected) << body;
    }
}

// XML has no way to write the control characters other than tab, line feed
// and carriage return, not even as references: a text that holds one is
// written without it, so that the file opens again.
TEST(XmlTree, ControlCharactersNoReaderTakesAreLeftOut)
{
    CQN_XmlTree tree;
    tree.root = CQN_XmlTreeElement::Create("vesk_meta");
    tree.root->SetAttribute("description", std::string("a\x01"
                                                       "b\x1F\x0B\x0C\x7F\tc",
                                                       9));
    tree.root->AddChild("kw")->SetContents(std::string("k\0\x08"
                                                       "e\ny\r",
                                                       7));
    const std::string printed = Print(tree);
    EXPECT_EQ(printed,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<vesk_meta description=\"ab\x7F&#x9;c\">\n"
              "   <kw>ke\ny&#xD;</kw>\n</vesk_meta>\n");
    auto again = Load(printed);
    ASSERT_NE(again, nullptr) << printed;
    EXPECT_EQ(again->root->FindAttribute("description")->value, "ab\x7F\tc");
}

TEST(XmlTree, SavingReplacesTheFileOnlyWhenComplete)
{
    auto tree = Load("<svg><g/></svg>");
    ASSERT_NE(tree, nullptr);
    const std::string path = TempPath("saved.svg");
    CQN_XmlTreePrinter printer(true, 3);
    ASSERT_TRUE(printer.SaveTree(*tree, CQN_FilePath(path)));
    std::ifstream in(path);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<svg>\n   <g/>\n</svg>\n");
    EXPECT_FALSE(printer.SaveTree(*tree, CQN_FilePath(TempPath("no/folder.svg"))));

    struct Failing : CQN_XmlTreeOutput
    {
        std::size_t Write(std::string_view bytes) override { return bytes.size() / 2; }
    } failing;
    EXPECT_FALSE(printer.PrintTree(*tree, failing));
}

TEST(XmlTree, NestingPastTheLimitFailsAndDeepTreesFreeWithoutRecursion)
{
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_EQ(Load(nested(300000)), nullptr);
    EXPECT_EQ(Load(nested(1025)), nullptr);
    EXPECT_NE(Load(nested(1024)), nullptr);

    auto root = CQN_XmlTreeElement::Create("a");
    CQN_XmlTreeElement* tip = root.get();
    for (int i = 0; i < 1000000; ++i)
        tip = tip->AddChild("a");
    root.reset();
}
