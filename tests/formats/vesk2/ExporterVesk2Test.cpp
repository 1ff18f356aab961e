// Version-2 design files of a page: one layer per cut shape, the page's
// layers sealed under the key the written values derive, and outlines that
// the version-2 project reader reads back.

#include "formats/vesk2/ExporterVesk2.h"

#include "document/ShapeCodec.h"
#include "project/legacy/VskfLegacy.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include "foundation/crypto/SealedBuffer.h"
#include "foundation/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

std::string ReadBytes(const fs::path& file)
{
    // Binary mode keeps the bytes as written, which the sealed data and the exact text comparisons
    // depend on.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the raw value of the first match in the text, or an empty string when there is none. The
// leading space keeps a short name such as x from matching the tail of a longer one. Entities are
// not decoded.
std::string AttributeOf(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find(" " + name + "=\"");
    if (at == std::string::npos)
        return {};
    // The 3 covers the space, the equals sign and the opening quote around the name: for d2 the
    // value starts 5 characters after the match.
    const std::size_t start = at + name.size() + 3;
    return text.substr(start, text.find('"', start) - start);
}

/// A counter that stands in for the random source: the same file every run.
CQN_VeskObjectExporterVesk2::RandomSource Counter()
{
    // The count lives inside the returned function, giving 4321, 5321, 6321 and so on. Each call
    // to Counter starts a new sequence.
    return [n = 0u]() mutable { return 4321u + 1000u * n++; };
}

// The members are initialized in the order written, so doc must stay above page, which is created
// from it.
struct Vesk2Export : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskExportOptions options;
    fs::path file = fs::temp_directory_path() / "vesk2-export" / "vesk2.vskf2";

    // The exporter does not create missing folders, as the end of the last test shows, so the
    // target folder has to exist first.
    void SetUp() override { fs::create_directories(file.parent_path()); }
    // A failed assertion here leaves only this helper; the test that called it carries on, marked
    // as failed.
    void Add(std::unique_ptr<CQN_VeskObject> object) { ASSERT_TRUE(page->AddObject(std::move(object))); }

    /// Exports the page and opens its sealed layers.
    std::string Export(std::string* outer = nullptr)
    {
        CQN_VeskObjectExporterVesk2 exporter(Counter());
        EXPECT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
        const std::string text = ReadBytes(file);
        if (outer)
            *outer = text;
        // Must come from the exporter that has just written the file, because the key is derived
        // from the values it drew for that export. The two attributes checked next show that the
        // same values stand in the file.
        const CQN_VeskVesk2Seal& seal = exporter.LastSeal();
        EXPECT_EQ(AttributeOf(text, "mat_f"), std::to_string(seal.matF));
        EXPECT_EQ(AttributeOf(text, "x"), std::to_string(seal.x));
        const SecretBytes key = CQN_VeskObjectExporterVesk2::SealKeyOf(seal);
        EXPECT_EQ(key.size(), 32u);
        const std::string sealed = AttributeOf(text, "d2");
        auto plain = DecryptSealedBuffer(
            std::span(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()),
            SealKey(key.data(), 32), true);
        // An empty result tells the caller that the layers did not open; the tests notice it
        // through their checks on the text.
        if (!plain)
            return {};
        // d1 holds the length of the plain text. The opened buffer may be longer, so the rest is
        // cut off before the text is returned.
        const std::size_t length = std::stoul(AttributeOf(text, "d1"));
        EXPECT_LE(length, plain->size());
        return std::string(plain->begin(), plain->begin() + std::ptrdiff_t(length));
    }
};

// The search resumes one character after each match, so overlapping matches count too. Callers
// pass the tag with its trailing space, so that a longer tag name beginning with the same letters
// is not counted.
int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(Vesk2Export, EachCutShapeIsALayerWhoseOutlineTheVersion2ReaderReads)
{
    Add(MakeRect(1, 1, 1, 1)); // inches
    Add(MakeRect(3, 1, 0.5, 0.25));
    Add(MakeRect(0.1, 4, 0.2, 0.2));
    auto printed = MakeRect(5, 5, 0.1, 0.1);
    // This shape, the uncut one and the picture each have a different reason to be left out. Six
    // objects go onto the page and three layers are expected.
    printed->cutdraw_type = CutStyle::PrintCutCut;
    Add(std::move(printed));
    auto uncut = MakeRect(6, 5, 0.1, 0.1);
    uncut->cutdraw_type = CutStyle::None;
    Add(std::move(uncut));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    CQN_Image pixels;
    ASSERT_TRUE(pixels.Create(2, 2, 24));
    ASSERT_TRUE(image->SetImage(pixels, ImageStoreNew | ImageRender));
    Add(std::move(image));
    doc.orientation = MatOrientation::Vertical;
    doc.mat_wu = 24000;
    doc.mat_hu = 12000;

    std::string outer;
    const std::string plain = Export(&outer);
    ASSERT_FALSE(plain.empty()) << "the layers open with the derived key";
    EXPECT_TRUE(outer.starts_with("<xml version=\"1.0\" encoding=\"UTF-8\">"));
    EXPECT_TRUE(outer.ends_with("</vesklund>\n\n</xml>\n"));
    EXPECT_NE(outer.find("<vesklund version_major=\"2\" version_minor=\"44\">"), std::string::npos);
    EXPECT_NE(
        outer.find("<vesk2_data mat_w=\"24\" mat_h=\"12\" mat_orientation=\"vertical\" mat_units=\"in\" "),
        std::string::npos)
        << "the stored order, whatever the orientation: " << outer;
    EXPECT_NE(outer.find("tool_type=\"arrow\" >\n<page_data name=\""), std::string::npos);
    // What was exported reads back as the mat shows it: a vertical mat's two sizes exchanged.
    EXPECT_DOUBLE_EQ(options.matWidth, 12);
    EXPECT_DOUBLE_EQ(options.matHeight, 24);
    EXPECT_EQ(Count(plain, "<layer "), 3) << "no image, print-and-cut cut line or uncut shape: " << plain;
    // The ids run from 1 without gaps over the exported shapes.
    for (int id : {1, 2, 3}) {
        EXPECT_NE(plain.find("<layer id=\"" + std::to_string(id) + "\" stype=\"shape\""), std::string::npos)
            << id;
        EXPECT_NE(plain.find("<shape id=\"" + std::to_string(id) + "\""), std::string::npos) << id;
    }
    EXPECT_TRUE(
        plain.starts_with("<xml version=\"1.0\" encoding=\"UTF-8\">\n<pages current=\"0\">\n<page id=\"1\""))
        << plain;

    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(plain));
    // The steps go by position, not by name, so a new element ahead of these would lead elsewhere.
    // The IsNamed checks here and below catch that before the outline is read.
    CQN_XmlNode layer =
        reader.GetRoot().FirstElementChild().FirstElementChild().FirstElementChild().FirstElementChild();
    ASSERT_TRUE(layer.IsNamed("layer"));
    CQN_XmlNode outlines =
        layer.FirstElementChild().FirstElementChild().FirstElementChild().NextElementSibling();
    ASSERT_TRUE(outlines.IsNamed("outlines"));
    CQN_VeskVskfV2 v2;
    CQN_VeskObjectShape back;
    ASSERT_TRUE(v2.ReadPathList(back, outlines));
    ASSERT_EQ(back.path_list.GetCount(), 1u);
    // Reading fills only the path list, so the bounds have to be worked out before they are
    // compared.
    back.UpdateVisualBounds();
    // The first rectangle starts at 1 inch and is 1 inch wide and high. At 96 units to the inch it
    // spans 96 to 192 on both axes.
    EXPECT_NEAR(back.GetVisualBounds().x0, 96, 1e-3);
    EXPECT_NEAR(back.GetVisualBounds().y0, 96, 1e-3);
    EXPECT_NEAR(back.GetVisualBounds().x1, 192, 1e-3);
    EXPECT_NEAR(back.GetVisualBounds().y1, 192, 1e-3);
}

TEST_F(Vesk2Export, ATextGivesALayerPerGlyphAndNoPageNothingAtAll)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    // Five glyphs, a to e, each a box 20 units wide at steps of 30, so no two overlap.
    for (int i = 0; i < 5; ++i) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->glyph_id = char16_t(u'a' + i);
        glyph->path_list.AddRect(30.0 * i, 10, 30.0 * i + 20, 40);
        text->InsertGlyph(std::move(glyph));
    }
    Add(std::move(text));
    const std::string plain = Export();
    // The page holds a single object, so five layers can only come from its glyphs.
    EXPECT_EQ(Count(plain, "<layer "), 5) << plain;
    EXPECT_NE(plain.find("<layer id=\"5\""), std::string::npos);

    CQN_VeskObjectExporterVesk2 exporter(Counter());
    EXPECT_FALSE(exporter.Export(&doc, nullptr, CQN_FilePath(file.string()), options));
    // The folder named no does not exist, so the file cannot be opened and the export must return
    // false.
    EXPECT_FALSE(exporter.Export(&doc, page,
                                 CQN_FilePath((file.parent_path() / "no" / "such.vskf2").string()), options));
}
