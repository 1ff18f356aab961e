// What the users of rhinestone layouts make of them: SVG exports through the
// stone parts, and single stones through the project file's own element.

#include "generators/stones/StoneLibrary.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/ExportSettings.h"
#include "formats/svg/ExporterSvg.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "project/ProjectStones.h"
#include "project/Vskf.h"
#include "project/VskfFront.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct StonesFixture : ::testing::Test
{
    void SetUp() override
    {
        RegisterStoneLibrary();
        RegisterRhinestonePlacement();
        library = RhinestoneShapeLibrary::GetMain();
        ASSERT_NE(library, nullptr);
        settings.stone = library->GetDefault();
    }
    void TearDown() override
    {
        RhinestonePlacement() = {};
        SetProjectStones(nullptr);
    }

    /// A square of the given side with an outline row of stones.
    std::unique_ptr<CQN_VeskObjectShape> StonedSquare(double side)
    {
        auto square = std::make_unique<CQN_VeskObjectShape>();
        square->GetPathList().AddRect(96, 96, 96 + side, 96 + side);
        square->UpdateVisualBounds();
        EXPECT_TRUE(square->SetRhinestoneSettings(&settings, true));
        return square;
    }

    const RhinestoneShapeLibrary* library = nullptr;
    RhinestoneSettings settings;
};

std::string Temp(const char* name)
{
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(StonesFixture, AnSvgExportWritesOneCircleAPerStone)
{
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto square = StonedSquare(192);
    const int stones = RhinestoneLayoutOf(*square)->GetStoneCount();
    ASSERT_GT(stones, 10);
    ASSERT_TRUE(page->AddObject(std::move(square)));
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterSvg exporter;
    const std::string path = Temp("stones.svg");
    ASSERT_TRUE(exporter.Export(&document, page, CQN_FilePath(path), options));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The stones stand for the square: one closed path of four curves each.
    const std::string svg = text.str();
    ASSERT_EQ(Count(svg, "<path"), 1) << "the outline part's stones in one path element";
    const std::size_t d = svg.find(" d=\"", svg.find("<path"));
    ASSERT_NE(d, std::string::npos);
    const std::string data = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
    EXPECT_EQ(Count(data, "M"), stones);
    EXPECT_EQ(Count(data, "C"), 4 * stones);
}

TEST_F(StonesFixture, ASingleStoneComesBackFromItsElementWhereItWas)
{
    auto square = StonedSquare(192);
    const CQN_VeskObjectRhinestone& layout = *RhinestoneLayoutOf(*square);
    const CQN_VeskPath& third = *layout.GetOutlinePart()->GetPathList().GetPath(2);
    CQN_VeskObjectRhinestone single;
    ASSERT_TRUE(single.MakeSingleStoneFrom(&layout, &third));
    single.SetSingle(true);
    single.MoveTo(3, 2);

    CQN_VeskVskfV6 format;
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    options.header = false;
    ASSERT_TRUE(writer.OpenMemory(options));
    format.WriteObject(single, writer);
    writer.Close();
    const std::string xml(writer.Text());
    ASSERT_NE(xml.find("<shape_rhinestone "), std::string::npos) << xml;
    EXPECT_NE(xml.find("single=\"true\""), std::string::npos);
    EXPECT_EQ(xml.find("stone_path_fill"), std::string::npos) << "an outline stone";

    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory("<objects>" + xml + "</objects>"));
    CQN_XmlNode element = reader.GetRoot().FirstElementChild();
    auto back = format.CreateObject(element.Name(), element);
    ASSERT_TRUE(back);
    auto* stone = dynamic_cast<CQN_VeskObjectRhinestone*>(back.get());
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->IsSingle());
    EXPECT_EQ(stone->GetOutlineStoneCount(), 1);
    EXPECT_EQ(stone->GetFillStoneCount(), 0);
    EXPECT_EQ(stone->GetRhinestoneSettings()->stone, settings.stone);
    EXPECT_NEAR(stone->GetLeft(), 3, 1e-3);
    EXPECT_NEAR(stone->GetTop(), 2, 1e-3);
    EXPECT_NEAR(stone->GetWidth(), single.GetWidth(), 1e-3);
}
