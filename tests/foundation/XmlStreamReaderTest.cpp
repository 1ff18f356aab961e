// The forward reader: the order it visits elements in, what a reader that
// leaves part of an element unread skips, whole subtrees, and the files it
// refuses before giving any element.
#include "foundation/xml/XmlStreamReader.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Loads one small design from memory, or test files from the temporary folder, and checks what a
// forward reader hands out and what it refuses. The tests loop over the root's Children() and then
// over the children of those elements, so nested loops move one reader forward through the
// document together. An element left unread or half read must be skipped by the loop around it.
// The expected strings therefore rely on document order, which the ids 1 to 8 in kDesign follow.
constexpr std::string_view kDesign = R"(<xml><doc v="2">
  <notes><line>first</line></notes>
  <layer id="1"><shape id="2"><pts d="M"/></shape><group id="3"><shape id="4"/><shape id="5"/></group></layer>
  <layer id="6"/>
  <layer id="7"><shape id="8"/></layer>
</doc></xml>)";

/// Walks every element, entering those named in `enter`, and writes what it
/// met: the name and id of each, "(" and ")" around what it entered.
void Walk(CQN_XmlStreamElement element, const std::string& enter, std::string& out)
{
    // The recursion runs inside the loop body, so a child is read to its end before the loop asks
    // for the next one. A child that is not entered stays unread, and the loop step has to pass
    // over its content.
    for (CQN_XmlStreamElement child : element.Children()) {
        out += std::string(child.Name());
        if (auto id = child.Node().GetAttribute("id"))
            out += *id;
        out += ' ';
        // A substring search is enough for these lists: "line" and "pts", which no case lists, are
        // not part of any listed name.
        if (enter.find(std::string(child.Name())) != std::string::npos) {
            out += "( ";
            Walk(child, enter, out);
            out += ") ";
        }
    }
}

// With only "doc" entered, layer 1 is left unread, so the next element given must be layer 6 and
// not shape 2. An entered element without children, such as layer 6, prints as "( ) ".
TEST(XmlStreamReader, VisitsChildrenInOrderAndSkipsWhatIsLeftUnread)
{
    struct Case
    {
        const char* enter;
        const char* expected;
    };
    for (const auto& [enter, expected] : std::initializer_list<Case>{
             {"doc layer group shape notes", "doc ( notes ( line ) layer1 ( shape2 ( pts ) group3 ( shape4 ( "
                                             ") shape5 ( ) ) ) layer6 ( ) layer7 ( "
                                             "shape8 ( ) ) ) "},
             {"doc", "doc ( notes layer1 layer6 layer7 ) "},
             {"doc layer", "doc ( notes layer1 ( shape2 group3 ) layer6 ( ) layer7 ( shape8 ) ) "}}) {
        // Each case loads the document again, so its walk starts from the top.
        CQN_XmlStreamReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(kDesign));
        CQN_XmlStreamElement root = reader.GetRoot();
        ASSERT_TRUE(root.IsNamed("xml"));
        std::string walked;
        Walk(root, enter, walked);
        EXPECT_EQ(walked, expected) << enter;
        EXPECT_FALSE(reader.Failed());
    }
}

// Breaking at shape 2 leaves its pts and the whole of group 3 unread inside layer 1. The loop over
// doc must still go on with layer 6.
TEST(XmlStreamReader, ABreakInsideAnElementResumesAtItsNextSibling)
{
    CQN_XmlStreamReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(kDesign));
    CQN_XmlStreamElement root = reader.GetRoot();
    std::string names;
    for (CQN_XmlStreamElement doc : root.Children())
        for (CQN_XmlStreamElement child : doc.Children()) {
            names += std::string(child.Name()) + child.Node().GetAttribute("id").value_or("") + " ";
            if (child.IsNamed("layer"))
                for (CQN_XmlStreamElement shape : child.Children()) {
                    (void)shape;
                    break; // the first member only
                }
        }
    EXPECT_EQ(names, "notes layer1 layer6 layer7 ");
}

TEST(XmlStreamReader, WholeGivesTheSubtreeOnlyWhileItIsCurrent)
{
    CQN_XmlStreamReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(kDesign));
    CQN_XmlStreamElement root = reader.GetRoot();
    // Declared outside both loops, so the node taken from "notes" is still held once the walk is
    // over.
    CQN_XmlNode kept;
    for (CQN_XmlStreamElement doc : root.Children()) {
        CQN_XmlStreamElement passed;
        for (CQN_XmlStreamElement child : doc.Children()) {
            if (child.IsNamed("notes"))
                kept = child.Kept();
            // An element without an id gives an empty optional, which never equals "1".
            if (child.IsNamed("layer") && child.Node().GetAttribute("id") == "1") {
                // Taken while layer 1 is the current element. The count covers direct children
                // only: shape 2 and group 3 make two, while shapes 4 and 5 count for the group.
                const CQN_XmlNode whole = child.Whole();
                ASSERT_TRUE(whole);
                EXPECT_EQ(whole.ChildElementCount(), 2u);
                const CQN_XmlNode group = whole.FindChild("group");
                EXPECT_EQ(group.ChildElementCount(), 2u);
                passed = child;
            }
            if (child.IsNamed("layer") && child.Node().GetAttribute("id") == "6") {
                EXPECT_FALSE(passed.Whole()) << "the walk has moved past the first layer";
            }
        }
    }
    // Read after all that followed it.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.FirstElementChild().Name(), "line");
}

TEST(XmlStreamReader, RefusesWhatIsNotWellFormedBeforeGivingAnything)
{
    // In order: a layer closed by the wrong tag, a root never closed, empty input, plain text, and
    // a second root element.
    for (std::string_view text :
         {std::string_view("<xml><doc><layer></doc></xml>"), std::string_view("<xml>"), std::string_view(""),
          std::string_view("no markup"), std::string_view("<xml/><second/>")}) {
        CQN_XmlStreamReader reader;
        EXPECT_FALSE(reader.LoadFromMemory(text)) << text;
        EXPECT_FALSE(reader.GetRoot()) << text;
    }
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/stream-cut-short.xml";
    // The temporary stream closes at the end of the statement, so the half document is on disk
    // before the load. The cut leaves elements open.
    std::ofstream(path, std::ios::binary) << kDesign.substr(0, kDesign.size() / 2);
    CQN_XmlStreamReader reader;
    EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(path)));
    EXPECT_FALSE(reader.LoadFromFile(CQN_FilePath(path + ".missing")));
    // Opening the stream again replaces the cut text. The same reader must then load the whole
    // document after two failed loads.
    std::ofstream(path, std::ios::binary) << kDesign;
    EXPECT_TRUE(reader.LoadFromFile(CQN_FilePath(path)));
    EXPECT_TRUE(reader.GetRoot().IsNamed("xml"));
}

// The document is well formed and has to load. What must not happen is that the content of the
// file named by the entity turns up in the text of "a".
TEST(XmlStreamReader, NeverReadsAnExternalEntity)
{
    const char* dir = std::getenv("TMPDIR");
    const std::string secret = std::string(dir != nullptr ? dir : "/tmp") + "/stream-secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY e SYSTEM \"file://" + secret +
                             "\">]><xml><a>&e;</a></xml>";
    CQN_XmlStreamReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(text));
    for (CQN_XmlStreamElement a : reader.GetRoot().Children()) {
        CQN_XmlElement value(a.Whole());
        CQN_WideString read;
        (void)value.GetText(read);
        EXPECT_EQ(read.ToUtf8String().find("SECRET"), std::string::npos);
    }
}

} // namespace
