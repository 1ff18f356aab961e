// Effects > Barcode Generator: typed data becomes bars that an independent
// reader decodes, the sizes read in the document's unit, the messages of
// refused data, and the joining of bars that start at the same edge.
#include "../objectops/ObjectOpsTest.h"

#include "fxdialogs/generators/BarcodeDialog.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using D = CQN_VeskBarCodeGeneratorDialog;

/// The window's AddObject: onto the current page; each call is one step.
class BarcodeHost : public panelfixtures::FakePanelHost
{
public:
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double, double) override
    {
        ++steps;
        lastFlags = flags;
        CQN_VeskPage* page = GetCurrentPage();
        return page != nullptr && page->AddObject(std::move(object));
    }
    int steps = 0;
    unsigned lastFlags = ~0u;
};

class BarcodeDialogTest : public UiTest
{
protected:
    documentfixtures::CodecGuard codec;
    BarcodeHost host;
};

bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// What zbarimg reads from the shapes of the group drawn black on white.
std::string DecodeShapes(CQN_VeskObject& group, const std::string& name)
{
    const CQN_VeskBounds all = group.GetBounds();
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << all.x1 + 40 << "' height='" << all.y1 + 40
        << "'><rect width='100%' height='100%' fill='white'/>";
    int shapes = 0;
    for (const auto& child : group.Children()) {
        if (child->GetKind() != ObjectKind::Shape)
            continue;
        const CQN_VeskBounds b = child->GetBounds();
        svg << "<rect x='" << b.x0 + 20 << "' y='" << b.y0 + 20 << "' width='" << b.Width() << "' height='"
            << b.Height() << "'/>";
        ++shapes;
    }
    svg << "</svg>";
    if (shapes == 0)
        return "(no bars)";
    const std::string base = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::ofstream(base + ".svg") << svg.str();
    if (std::system(("rsvg-convert -z 4 '" + base + ".svg' -o '" + base + ".png'").c_str()) != 0)
        return "(no picture)";
    (void)std::system(("zbarimg --quiet --raw '" + base + ".png' > '" + base + ".txt' 2>/dev/null").c_str());
    std::ifstream in(base + ".txt");
    std::string text;
    std::getline(in, text);
    return text;
}

TEST_F(BarcodeDialogTest, TypedDataGoesOntoThePageAsBarsThatReadBackWithoutAPreview)
{
    if (!Have("zbarimg") || !Have("rsvg-convert"))
        GTEST_SKIP() << "zbarimg and rsvg-convert read the bars";
    for (auto [type, data, reads] : std::initializer_list<std::tuple<int, const char*, const char*>>{
             {1, "VARDENO-41 label", "VARDENO-41 label"},
             {0, "CUT42", "CUT42"},
             {2, "400638133393", "4006381333931"},
         }) {
        SCOPED_TRACE(data);
        host.steps = 0;
        D dialog(host);
        ASSERT_EQ(RunModal(dialog, D::Template(),
                           [&](CQN_DialogDriver& driver) {
                               if (type != 1) // Code 128 is the default: only the data is typed
                                   driver.Choose(D::TypeList, type);
                               driver.Type(D::DataBox, data);
                               driver.Click(D::Ok);
                           }),
                  kIdOk);
        EXPECT_EQ(host.steps, 1);
        EXPECT_EQ(host.lastFlags, 0u) << "no copy and no new place";
        CQN_VeskPage& page = *host.GetCurrentPage();
        ASSERT_GE(page.root->GetChildCount(), 1u);
        CQN_VeskObject& barcode = *page.root->GetChild(static_cast<int>(page.root->GetChildCount()) - 1);
        EXPECT_EQ(DecodeShapes(barcode, std::string("barcode-") + std::to_string(type)), reads);
        // What was placed is the run's symbol file read back: it stays on
        // disk, the group is named after it, and the file reads as the data.
        EXPECT_EQ(barcode.name.ToUtf8(), "bar.svg");
        const CQN_FilePath symbol = barcode.quorvi_file;
        EXPECT_EQ(symbol.GetFileName(), "bar.svg");
        const std::string png = (std::filesystem::path(::testing::TempDir()) / "bar.png").string();
        const std::string render =
            "rsvg-convert -b white -z 4 '" + symbol.GetPathUtf8() + "' -o '" + png + "'";
        ASSERT_EQ(std::system(render.c_str()), 0);
        const std::string read = png + ".txt";
        (void)std::system(("zbarimg --quiet --raw '" + png + "' > '" + read + "' 2>/dev/null").c_str());
        std::ifstream decoded(read);
        std::string fileText;
        std::getline(decoded, fileText);
        EXPECT_EQ(fileText, reads);
        // The bars stand 0.5 inch high: 72 modules to the inch.
        double tallest = 0;
        for (const auto& child : barcode.Children())
            if (child->GetKind() == ObjectKind::Shape)
                tallest = std::max(tallest, child->GetBounds().Height() / 96);
        EXPECT_NEAR(tallest, 0.5, 0.08);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(BarcodeDialogTest, SizesReadInTheDocumentUnitAndABadWidthDoesNothingSilently)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    D dialog(host);
    std::string width, height;
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        width = driver.Text(D::WidthBox).ToUtf8String();
        height = driver.Text(D::HeightBox).ToUtf8String();
        driver.Type(D::DataBox, "ABC");
        driver.ClearText(D::WidthBox);
        driver.Type(D::WidthBox, "0");
        driver.Click(D::UpdateButton);
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::TypeList);
        driver.ClearText(D::WidthBox);
        driver.Type(D::WidthBox, "25.4");
        driver.Click(D::UpdateButton);
        driver.Click(D::Cancel);
    });
    EXPECT_NE(width.find("38.100"), std::string::npos) << width;
    EXPECT_NE(height.find("12.700"), std::string::npos) << height;
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(boxes.empty()) << "a width of 0 shows no message";
    EXPECT_DOUBLE_EQ(dialog.Params().width, 1.0);
    EXPECT_EQ(host.steps, 0);
}

TEST_F(BarcodeDialogTest, RefusedDataShowsTheEncodersMessageAndKeepsTheDialogOpen)
{
    D dialog(host);
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(D::TypeList, 2); // EAN takes digits only
        driver.Type(D::DataBox, "NOT DIGITS");
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::TypeList);
        driver.Click(D::Cancel);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToUtf8String(), "Invalid data");
    EXPECT_EQ(host.steps, 0);
    for (auto [code, text] : std::initializer_list<std::pair<int, const char*>>{
             {5, "Too LOng"}, {6, "Invalid data"}, {7, "Invalid check"}, {8, "Invalid option"},
             {9, "Encoding problem"}, {10, "Failed to create code"}, {2, "Failed to create code"}})
        EXPECT_EQ(CQN_WideString(BarcodeErrorText(code)).ToUtf8String(), text) << code;
}

TEST(MergeBarcodeShapes, OnlyPairsThatJoinLoseTheirSecondShape)
{
    CQN_VeskObjectGroup group;
    auto add = [&](double x, double y, double w, double h) {
        group.AddChild(documentfixtures::MakeRect(x, y, w, h));
    };
    add(0, 0, 0.1, 0.5);   // joins with the next: same left edge
    add(0, 0.5, 0.1, 0.2);
    add(0.3, 0, 0.1, 0.5); // alone
    add(0, 1, 0.1, 0.1);   // a third shape at the edge starts a new pair
    // A shape whose path is one node joins nothing: both stay.
    auto dot = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(0.6 * 96, 0);
    (void)dot->GetPathList().AddPath(std::move(path));
    dot->ApplyIdentity(0);
    group.AddChild(std::move(dot));
    add(0.6, 0.5, 0.1, 0.1);

    EXPECT_EQ(MergeBarcodeShapes(group), 1);
    ASSERT_EQ(group.GetChildCount(), 5u);
    const CQN_VeskBounds joined = group.GetChild(0)->GetBounds();
    EXPECT_NEAR(joined.y0 / 96, 0, 1e-9);
    EXPECT_NEAR(joined.y1 / 96, 0.7, 1e-9);
    EXPECT_NEAR(group.GetChild(1)->GetBounds().x0 / 96, 0.3, 1e-9);
    EXPECT_NEAR(group.GetChild(4)->GetBounds().y0 / 96, 0.5, 1e-9) << "the bar after the single node stays";
}

} // namespace

namespace {

// The human-readable line stands centred under the bars it spells. With the
// default width a short symbol is padded with blank modules on the right,
// and its text must not be centred on bars and padding together (for "x" it
// would start past the last bar); the picture keeps the minimum width.
TEST(BarcodeText, TheDataLineIsCentredUnderTheBars)
{
    struct Case
    {
        BarcodeType type;
        const char* data;
        const char* width; // of the picture: the 1.5 inch minimum, or wider
    };
    for (const auto& [type, data, width] :
         std::initializer_list<Case>{{BarcodeType::Code128, "x", "1.5in"},
                                     {BarcodeType::Code39, "CUT42", "1.5in"},
                                     {BarcodeType::Code128, "VARDENO", ""}}) {
        SCOPED_TRACE(data);
        CQN_ZintBarcodeParams params; // 1.5 inches wide
        params.type = static_cast<std::int32_t>(type);
        params.text = CQN_WideString(data);
        CQN_ZintBarcode barcode;
        std::string svg;
        ASSERT_TRUE(barcode.MakeSymbolSvg(params, svg));
        double left = 1e9, right = -1e9;
        const std::regex bar(R"re(<rect x="([0-9.]+)" y="[0-9.]+" width="([0-9.]+)")re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it) {
            const double x = std::stod((*it)[1]), w = std::stod((*it)[2]);
            left = std::min(left, x);
            right = std::max(right, x + w);
        }
        std::smatch text;
        ASSERT_TRUE(std::regex_search(svg, text, std::regex(R"re(<text x="([0-9.]+)"[^>]*text-anchor="middle")re")));
        EXPECT_NEAR(std::stod(text[1]), (left + right) / 2, 2.0) << "bars from " << left << " to " << right;
        if (*width != 0) {
            EXPECT_NE(svg.find(std::string("width=\"") + width + "\""), std::string::npos)
                << "the minimum width";
        }
    }
}

} // namespace
