// Project files of versions 2 and 3: hand-written files of each data layout,
// the document and page options, and whole documents saved and opened again.

#include "project/legacy/VskfLegacy.h"

#include "project/VskfFront.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "legacy-tests";
    fs::create_directories(folder);
    return folder / name;
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A file of the legacy frame around one data element.
std::string Frame(const std::string& data)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<vesklund version_major=\"2\" version_minor=\"0\">\n" +
           data + "</vesklund>\n</xml>\n";
}

bool Open(const fs::path& path, CQN_VeskDocument& document, unsigned flags = 0, VskfError* error = nullptr)
{
    RegisterLegacyProjectFormats23();
    CQN_VeskVskfReader reader;
    const bool ok = reader.Read(CQN_FilePath(path.string()), document, flags);
    if (error)
        *error = reader.GetFormat()->GetLastError();
    return ok;
}

bool Save(const fs::path& path, CQN_VeskDocument& document, unsigned flags = VskfWriteNoPreview)
{
    RegisterLegacyProjectFormats23();
    return CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), document, flags);
}

/// A square of `side` units at (x, y), closed by returning to its start.
std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->path_list;
    list.MoveTo(x, y);
    list.LineTo(x + side, y);
    list.LineTo(x + side, y + side);
    list.LineTo(x, y + side);
    list.LineTo(x, y);
    list.EndPath(PathEndCloseIfEndsMeet);
    shape->UpdateVisualBounds();
    return shape;
}

void ExpectBounds(const CQN_VeskObject& object, double x0, double y0, double x1, double y1)
{
    const CQN_VeskBounds& b = object.GetVisualBounds();
    EXPECT_NEAR(b.x0, x0, 1e-3);
    EXPECT_NEAR(b.y0, y0, 1e-3);
    EXPECT_NEAR(b.x1, x1, 1e-3);
    EXPECT_NEAR(b.y1, y1, 1e-3);
}

const std::string kSquareOutlines = "<outlines emw=\"1\" emh=\"1\">\n<path i=\"1\" t=\"u\">\n"
                                    "<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"2\" x=\"96\" y=\"0\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"3\" x=\"96\" y=\"96\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"4\" x=\"0\" y=\"96\" t=\"l\" a=\"p\" />\n"
                                    "<pt i=\"5\" x=\"0\" y=\"0\" t=\"l\" a=\"p\" />\n</path>\n</outlines>\n";

} // namespace

TEST(LegacyFiles, Version2LayerGivesItsObjectsNameColourAndPlace)
{
    StrokeDashSet* dashes = GetUserStrokeDashSet();
    if (!dashes)
        dashes = CreateUserStrokeDashSet();
    while (dashes->GetCount() < 2) {
        auto dash = std::make_unique<StrokeDash>();
        dash->custom = true;
        dash->lengths[0] = 3 + double(dashes->GetCount());
        dash->lengths[1] = 1;
        dash->Normalize();
        dashes->AddDash(std::move(dash));
    }
    const fs::path path = Scratch("layer.vskf2");
    WriteText(path, Frame("<vesk2_data mat_wu=\"12000\" mat_hu=\"12000\">\n<pages current=\"0\">\n"
                          "<page id=\"1\" name=\"Page 1\">\n<layers current=\"0\">\n"
                          "<layer name=\"L\" color=\"255\" visible=\"true\">\n<objects>\n"
                          "<shape id=\"7\" name=\"own\" fill_type=\"color\" fill_color=\"65280\" "
                          "cutdraw_type=\"score\" shadow_size=\"72\">\n"
                          "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"96\" h=\"48\" i=\"1\" />\n" +
                          kSquareOutlines + "</shape>\n</objects>\n</layer>\n</layers>\n</page>\n</pages>\n"
                                            "</vesk2_data>\n"));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document));
    ASSERT_EQ(document.PageCount(), 1u);
    CQN_VeskObject* root = document.GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    const CQN_VeskObject& shape = *root->GetChild(0);
    EXPECT_EQ(shape.GetKind(), ObjectKind::Shape);
    EXPECT_EQ(shape.name.ToUtf8(), "L") << "the layer's name wins";
    ASSERT_EQ(shape.path_list.GetCount(), 1u);
    EXPECT_TRUE(shape.path_list.GetPath(0)->closed);
    ExpectBounds(shape, 96, 48, 192, 144);
    EXPECT_DOUBLE_EQ(shape.fill_color.red, 0);
    EXPECT_DOUBLE_EQ(shape.fill_color.green, 1);
    EXPECT_DOUBLE_EQ(shape.fill_color.blue, 0);
    EXPECT_DOUBLE_EQ(shape.shadow_size, 1.0);
    EXPECT_EQ(shape.cutdraw_type, CutStyle::Cut);
    EXPECT_EQ(shape.GetStrokeDash(), dashes->GetDash(1)) << "a score line is the second user dash";
}
