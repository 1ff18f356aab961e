// Bar codes and QR codes: the payload texts, and codes that an independent
// reader (zbarimg) decodes back to their data.
#include "barcodes/QrCodeData.h"
#include "barcodes/ZintBarcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Relies on the shell's own lookup: its exit status is 0 only when the tool is found. Tests that
// need an outside program ask here first and skip themselves, so a machine without the tools
// reports a skip and not a failure.
bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The name is fixed and nothing removes the file, so a later run overwrites it. Names must differ
// wherever two pictures have to exist side by side.
std::string Temp(const std::string& name) { return (fs::temp_directory_path() / name).string(); }

// A file that cannot be opened reads as an empty string, so a missing result shows up as a failed
// comparison in the caller.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// What zbarimg reads from the picture, "TYPE:data" lines.
std::string Decode(const std::string& svgPath, int width)
{
    // Both helper files take their names from the SVG path, so a distinct SVG name also keeps the
    // PNG and the text apart.
    const std::string png = svgPath + ".png";
    const std::string out = svgPath + ".txt";
    // The white background matters for bar codes, whose SVG holds only the bars; on a transparent
    // picture the reader might have no contrast to work with.
    std::string command = "rsvg-convert -b white -w " + std::to_string(width) + " '" + svgPath + "' -o '" + png + "'";
    if (std::system(command.c_str()) != 0)
        return "(no picture)";
    (void)std::system(("zbarimg --quiet --raw '" + png + "' > '" + out + "' 2>/dev/null").c_str());
    // The exit status of the reader is ignored. The shell's redirection empties the text file
    // before the reader starts, so a code that cannot be read gives an empty string, not the text
    // of an earlier run.
    std::string text = ReadFile(out);
    // The reader ends its output with a line feed that is not part of the data. Data that itself
    // ended in line feeds would lose them here too.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Uses EXPECT and not ASSERT, because a fatal assertion can only return from a void function. On
// failure the text is still returned and compared.
CQN_WideString Payload(const QrCodeData& data)
{
    CQN_WideString text;
    EXPECT_TRUE(BuildQrPayload(data, text, data.kind));
    return text;
}

TEST(QrPayload, KindsGiveTheirTexts)
{
    QrCodeData d;
    // Only the first contact is filled. The Bizcard case shows its names while the Mecard case
    // expects a blank name, so the two kinds read different contacts.
    d.contacts[0].firstName = "abc";
    d.contacts[0].lastName = "xyz";
    d.latitude = "48.2";
    d.longitude = "16.37";
    d.emailAddress = "a@b.org";
    d.smsNumber = "123";
    d.smsMessage = "hi";
    d.telephone = "555";
    d.plainText = "plain";
    struct Case { QrPayloadKind kind; const char* url; const char* expected; };
    const Case cases[] = {
        {QrPayloadKind::Bizcard, "", "BIZCARD:N:abc;X:xyz;T:;C:;A:,, ;B:;E:;;"},
        {QrPayloadKind::Mecard, "", "MECARD:N: ;TEL:;ADR:,,,,;EMAIL:;URL:;;"},
        {QrPayloadKind::Email, "", "mailto:a@b.org"},
        {QrPayloadKind::Location, "", "geo:48.2,16.37"},
        {QrPayloadKind::PlainText, "", "plain"},
        {QrPayloadKind::Sms, "", "sms:123:hi"},
        {QrPayloadKind::Telephone, "", "tel:555"},
        {QrPayloadKind::Url, "example.org", "http://example.org"},
        {QrPayloadKind::Url, "HTTPS://x.org", "HTTPS://x.org"},
        {QrPayloadKind::Url, "http://x.org", "http://x.org"},
        {QrPayloadKind::Url, "", "http://"},
        {static_cast<QrPayloadKind>(9), "", ""},
    };
    for (const Case& c : cases) {
        d.kind = static_cast<std::int32_t>(c.kind);
        d.url = c.url;
        EXPECT_EQ(Payload(d).ToUtf8String(), c.expected) << "kind " << d.kind;
    }
}

TEST(QrPayload, VcardHasThirteenLineFeedsAndItsFixedLines)
{
    QrContactFields c;
    c.firstName = "Ann";
    c.lastName = "Lee";
    c.streetAddress = "1 Road";
    c.city = "Town";
    c.state = "ST";
    c.zip = "123";
    c.country = "Land";
    CQN_WideString text;
    ASSERT_TRUE(BuildVcardPayload(c, text));
    const std::string s = text.ToUtf8String();
    // Thirteen feeds separate fourteen lines, since no feed follows the last one. The \\n inside
    // LABEL is a backslash and a letter, so it does not count.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 13);
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(s.rfind("BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;\nFN:Ann Lee\n", 0), 0u);
    EXPECT_NE(s.find("\nLABEL;TYPE=WORK,PREF:1 Road\\nTown\\,ST 123\\nLand\n"), std::string::npos);
    EXPECT_TRUE(s.ends_with("\nREV:2008-04-24T19:52:43Z\nEND:VCARD"));
}

TEST(QrPayload, TypedSeparatorsAreEscapedAndTheMessageEncoded)
{
    QrCodeData d;
    d.contacts[1].firstName = "A;B";
    d.contacts[1].lastName = "C:D";
    d.contacts[2].company = "X, Inc;";
    d.emailAddress = "a@b.org";
    d.emailMessage = "Hi there & bye";
    CQN_WideString text;
    ASSERT_TRUE(BuildMecardPayload(d.contacts[1], text));
    EXPECT_EQ(text.ToUtf8String().rfind("MECARD:N:A\\;B C\\:D;", 0), 0u);
    ASSERT_TRUE(BuildVcardPayload(d.contacts[2], text));
    EXPECT_NE(text.ToUtf8String().find("\nORG:X\\, Inc\\;\n"), std::string::npos);
    // The same text object goes through three builders; the exact comparison below also proves
    // that the earlier vCard is replaced, not appended to. The ampersand must become %26, or it
    // would end the body parameter.
    ASSERT_TRUE(BuildQrPayload(d, text, static_cast<int>(QrPayloadKind::Email)));
    EXPECT_EQ(text.ToUtf8String(), "mailto:a@b.org?body=Hi%20there%20%26%20bye");
}

TEST(QrPayload, OverlongItemsAndPayloadsAreRefused)
{
    QrCodeData d;
    d.kind = static_cast<int>(QrPayloadKind::Bizcard);
    d.contacts[0].title = std::string(600, 'a');
    CQN_WideString text;
    EXPECT_FALSE(BuildQrPayload(d, text, d.kind));
    // A refusal leaves no partial payload behind, and the SVG builder passes the failure on.
    EXPECT_TRUE(text.View().empty());
    std::string svg;
    EXPECT_FALSE(BuildQrCodeSvg(d, svg));

    d.kind = static_cast<int>(QrPayloadKind::PlainText);
    d.plainText = std::string(8000, '\x7f'); // byte mode: more than version 40 holds
    EXPECT_FALSE(BuildQrCodeSvg(d, svg));
    EXPECT_TRUE(svg.empty());
}

TEST(QrCodeSvg, BackgroundThenModulesAndTheCodeDecodes)
{
    QrCodeData d;
    d.kind = static_cast<int>(QrPayloadKind::PlainText);
    d.plainText = ""; // an empty text is still a version 1 code
    std::string svg;
    ASSERT_TRUE(BuildQrCodeSvg(d, svg));
    // A version 1 code is 21 modules wide; a quiet zone of 4 modules on both sides makes 21 + 8 =
    // 29.
    EXPECT_NE(svg.find("viewBox=\"0 0 29 29\""), std::string::npos);
    const std::size_t rect = svg.find("<rect");
    const std::size_t path = svg.find("<path d=\"M");
    ASSERT_NE(rect, std::string::npos);
    ASSERT_NE(path, std::string::npos);
    // SVG paints in document order, so a background written after the modules would cover them.
    EXPECT_LT(rect, path);

    if (!Have("zbarimg") || !Have("rsvg-convert"))
        GTEST_SKIP() << "zbarimg or rsvg-convert is not installed";
    struct Case { QrPayloadKind kind; const char* expected; };
    d.contacts[0].firstName = "abc";
    d.contacts[0].lastName = "xyz";
    d.plainText = "000042";
    d.url = "example.org/a?b=1";
    d.latitude = "48.2";
    d.longitude = "16.37";
    const Case cases[] = {
        {QrPayloadKind::Bizcard, "BIZCARD:N:abc;X:xyz;T:;C:;A:,, ;B:;E:;;"},
        {QrPayloadKind::PlainText, "000042"},
        {QrPayloadKind::Url, "http://example.org/a?b=1"},
        {QrPayloadKind::Location, "geo:48.2,16.37"},
    };
    for (const Case& c : cases) {
        d.kind = static_cast<int>(c.kind);
        ASSERT_TRUE(BuildQrCodeSvg(d, svg));
        const std::string file = Temp("qr" + std::to_string(d.kind) + ".svg");
        // The temporary stream closes at the end of this statement, so the picture is completely
        // on disk before the converter opens it.
        std::ofstream(file) << svg;
        EXPECT_EQ(Decode(file, 300), c.expected);
    }
}

TEST(ZintBarcode, EachTypeWritesAFileThatDecodesToItsData)
{
    if (!Have("zbarimg") || !Have("rsvg-convert"))
        GTEST_SKIP() << "zbarimg or rsvg-convert is not installed";
    struct Case { BarcodeType type; const char* data; const char* expected; };
    // EAN and UPC data come without their check digit, which the library adds: 590123412345 gives
    // 83 as its weighted sum, so 7 follows. The brackets around 01 only mark the application
    // identifier and are not encoded.
    const Case cases[] = {
        {BarcodeType::Code39, "ABC123", "ABC123"},
        {BarcodeType::Code128, "Hello-42", "Hello-42"},
        {BarcodeType::Ean, "590123412345", "5901234123457"},
        {BarcodeType::Ean128, "[01]09501101530003", "0109501101530003"},
        // The reader reports UPC codes in their 13-digit form: UPC-A with a
        // leading 0, UPC-E expanded (01234565 is 012345000065).
        {BarcodeType::Upc, "03600029145", "0036000291452"},
        {BarcodeType::UpcE, "0123456", "0012345000065"},
    };
    for (const Case& c : cases) {
        CQN_ZintBarcodeParams p;
        p.type = static_cast<int>(c.type);
        p.text = c.data;
        p.outputPath = Temp("bar" + std::to_string(p.type) + ".svg");
        CQN_ZintBarcode bar;
        ASSERT_TRUE(bar.WriteSymbolFile(p)) << "type " << p.type << " error " << bar.GetLastError();
        EXPECT_EQ(bar.GetLastError(), 0);
        EXPECT_EQ(Decode(p.outputPath.GetPathUtf8(), 600), c.expected) << "type " << p.type;
    }
}

// An SVG symbol file holds the program's own picture (inch sizes, no
// background, so that the bars alone become shapes); another extension gets
// the library's own output of that format.
TEST(ZintBarcode, TheFileFormatFollowsTheExtension)
{
    CQN_ZintBarcodeParams p;
    p.text = "AB";
    CQN_ZintBarcode bar;
    p.outputPath = Temp("format.svg");
    ASSERT_TRUE(bar.WriteSymbolFile(p));
    const std::string svg = ReadFile(p.outputPath.GetPathUtf8());
    // The width is not set here, so this pins the default of the parameters.
    EXPECT_NE(svg.find("width=\"1.5in\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_EQ(svg.find("#FFFFFF"), std::string::npos) << "no background";
    p.outputPath = Temp("format.eps");
    ASSERT_TRUE(bar.WriteSymbolFile(p));
    EXPECT_EQ(ReadFile(p.outputPath.GetPathUtf8()).rfind("%!PS-Adobe", 0), 0u);
}

TEST(ZintBarcode, FailuresCarryTheLibrarysCode)
{
    CQN_ZintBarcode bar;
    CQN_ZintBarcodeParams p;
    p.outputPath = Temp("empty.svg");
    EXPECT_FALSE(bar.WriteSymbolFile(p)); // empty data
    // In Zint, codes below 5 are warnings that still yield a symbol; errors start at 5.
    EXPECT_GE(bar.GetLastError(), 5);

    std::vector<BarcodeRect> rects;
    p.type = static_cast<int>(BarcodeType::Ean);
    p.text = "not digits";
    EXPECT_FALSE(bar.MakeRectangles(p, rects));
    EXPECT_EQ(bar.GetLastError(), static_cast<int>(BarcodeError::InvalidData));
    EXPECT_TRUE(rects.empty());

    p.type = static_cast<int>(BarcodeType::Code128);
    p.text = "ok";
    // The data is valid this time, but a name of over 300 characters exceeds the usual limit of
    // 255, so only opening the file can fail.
    p.outputPath = Temp(std::string(300, 'x') + ".svg");
    EXPECT_FALSE(bar.WriteSymbolFile(p));
    EXPECT_EQ(bar.GetLastError(), static_cast<int>(BarcodeError::FileAccess));
}

TEST(ZintBarcode, TheWidthIsAMinimumInModulesOf72ToTheInch)
{
    // Code 128 "AB" is start, A, B, check (11 modules each) and stop (13):
    // 57 modules, drawn two units each. 1.5 inch asks for at least 108.
    struct Case
    {
        double width;
        // The trailing space ends the width, so 216 cannot match a longer number, and the height
        // stays open.
        const char* viewBox;
    };
    // The drawn width is twice the larger of 57 and 72 times the inches: 1.5 gives 108 and so 216,
    // 2.0 gives 144 and so 288, while 0.5 gives only 36 and falls back to 57, hence 114.
    for (const Case& c : {Case{1.5, "viewBox=\"0 0 216 "}, Case{0.01, "viewBox=\"0 0 114 "},
                          Case{0.5, "viewBox=\"0 0 114 "}, Case{2.0, "viewBox=\"0 0 288 "}}) {
        CQN_ZintBarcode bar;
        CQN_ZintBarcodeParams p;
        p.text = "AB";
        p.width = c.width;
        std::string svg;
        ASSERT_TRUE(bar.MakeSymbolSvg(p, svg)) << c.width;
        EXPECT_NE(svg.find(c.viewBox), std::string::npos) << c.width << "\n" << svg.substr(0, 200);
    }
}

TEST(ZintBarcode, RectanglesAreTheBarsAndUnknownTypesAreCode128)
{
    CQN_ZintBarcode bar;
    CQN_ZintBarcodeParams p;
    p.text = "AB";
    std::vector<BarcodeRect> code128;
    ASSERT_TRUE(bar.MakeRectangles(p, code128));
    // Without this check an empty list would pass the loops below unnoticed.
    ASSERT_FALSE(code128.empty());
    for (const BarcodeRect& r : code128) {
        EXPECT_LT(r.left, r.right);
        EXPECT_LT(r.top, r.bottom);
    }
    // Bars stand side by side from left to right.
    for (std::size_t i = 1; i < code128.size(); ++i)
        EXPECT_LE(code128[i - 1].right, code128[i].left + 1e-6);

    p.type = 77;
    std::vector<BarcodeRect> unknown;
    ASSERT_TRUE(bar.MakeRectangles(p, unknown));
    // Must be fatal, because the loop indexes both lists by the length of one.
    ASSERT_EQ(unknown.size(), code128.size());
    for (std::size_t i = 0; i < unknown.size(); ++i)
        EXPECT_DOUBLE_EQ(unknown[i].left, code128[i].left);

    // Code 39 "123": start, three digits, stop: 5 characters of 5 bars.
    p.type = static_cast<int>(BarcodeType::Code39);
    p.text = "123";
    std::vector<BarcodeRect> code39;
    ASSERT_TRUE(bar.MakeRectangles(p, code39));
    // The exact count also shows one rectangle for each bar and no added check character, which
    // would make it 30.
    EXPECT_EQ(code39.size(), 25u);
}

} // namespace
