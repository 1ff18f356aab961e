#include "foundation/html/HtmlWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

TEST(HtmlWriter, EscapesUserText)
{
    for (const auto& [text, html] : std::initializer_list<std::pair<const char*, const char*>>{
             {"a\nb", "a<br>b"},
             {"a\r\nb", "a<br><br>b"},
             {"x < y & \"z\" 'q' >", "x &lt; y &amp; &quot;z&quot; &apos;q&apos; &gt;"},
             {"caf\xC3\xA9", "caf&#xe9;"}, // one reference per character
             {"\xE6\x97\xA5", "&#x65e5;"},
             {"\xF0\x9F\x98\x80", "&#x1f600;"},
             {"\xE9t\xC3", "&#xe9;t&#xc3;"}, // bytes that are not UTF-8 stay one reference each
             {"tab\there", "tab\there"}})
        EXPECT_EQ(CQN_HtmlWriter::Escape(text), html) << text;
}

TEST(HtmlWriter, PagesAreWrittenInTextMode)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/help.html";
    CQN_HtmlWriter writer;
    ASSERT_TRUE(writer.Open(CQN_FilePath(path), nullptr, true));
    writer.Stream() << "<h1>";
    writer.WriteEscaped(u"Notes: é\nnext");
    writer.Stream() << "</h1>\n";
    ASSERT_TRUE(writer.Close());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<h1>Notes: &#xe9;<br>next</h1>\r\n");
}
