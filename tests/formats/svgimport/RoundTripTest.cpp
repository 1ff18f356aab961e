/*
 * Imports SVG text, carries the result through copying, grouping, a project file or a fresh SVG
 * export, and checks that outlines, stroke widths and gradients arrive unchanged. Data moves
 * between the steps as files in the temp directory, each rewritten by its step before the next one
 * reads it. Checks on the program's own output come first; the pixel checks after them shell out
 * to rsvg-convert and ImageMagick, and a test skips that last part when the tools it looks for are
 * absent. The last test covers the refusal to export with nothing to draw.
 */
#include "formats/svg/ExporterSvg.h"
#include "formats/svg/ImporterSvg.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/clipboard/ObjectClipboard.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectGrouping.h"
#include "project/VskfFront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The names are fixed, so a second call with the same name gives the same file, and writing it
// again replaces what an earlier step or run left there.
std::string Temp(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

bool Have(const char* tool)
{
    // The shell returns a non-zero status for a command it cannot find, so a missing tool reads as
    // false. The redirections keep version text and shell errors out of the test log.
    return std::system((std::string(tool) + " --version >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command printed, not whether it succeeded: compare, for one, exits with a
// non-zero status merely because two pictures differ.
std::string RunCommand(const std::string& command)
{
    // Both streams go into one file, because compare prints its metric on the error stream while
    // convert's info: output goes to the standard one. The next call overwrites this file, so the
    // text is read in full before returning.
    const std::string out = Temp("command.txt");
    (void)std::system((command + " > '" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Filled drawings with every path command, the basic shapes, nested
/// transforms, use, an embedded picture, a gradient fill and a viewBox.
const char* kDrawing = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="200" height="200" viewBox="0 0 100 100">
  <defs><path id="tri" d="M0 0 L10 0 L5 8 Z" fill="#204080"/>
    <linearGradient id="shade" gradientUnits="userSpaceOnUse" x1="70" y1="0" x2="96" y2="0">
      <stop offset="0" stop-color="#ff2000"/><stop offset="1" stop-color="#0020ff"/></linearGradient></defs>
  <rect x="70" y="88" width="26" height="10" fill="url(#shade)"/>
  <path fill="#c03030" d="M5 5 H30 V20 h-5 v5 L10 25 l-5 -5 Z"/>
  <path fill="#30a030" d="M40 5 C50 0 60 10 70 5 S80 20 70 25 Q55 35 45 25 T40 5 Z"/>
  <path fill="#3030c0" d="M75 10 A10 8 30 1 1 90 25 a5 5 0 0 1 -15 -15 Z"/>
  <rect x="5" y="40" width="20" height="15" fill="#806020"/>
  <rect x="30" y="40" width="20" height="15" rx="4" ry="3" fill="#208060"/>
  <circle cx="65" cy="48" r="8" fill="#602080"/>
  <ellipse cx="85" cy="48" rx="10" ry="5" fill="#a0a020"/>
  <polygon points="5,70 20,60 35,70 20,90" fill="#c06000"/>
  <g transform="translate(50 60) rotate(15)"><g transform="scale(1.5)">
    <rect width="10" height="10" fill="#006080"/></g></g>
  <use xlink:href="#tri" x="75" y="75"/>
  <image x="40" y="88" width="24" height="10" preserveAspectRatio="none"
         xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAG0lEQVR4nGM4IScnB8Z37mgwwFlAmgHOAooCAB5iDsWJ2DWCAAAAAElFTkSuQmCC"/>
</svg>)svg";

TEST(SvgRoundTrip, ExportDrawsTheSameOutlinesAsTheSource)
{
    CQN_VeskObjectImporterSvg importer(96);
    const std::string source(kDrawing);
    auto design = importer.ImportFromMemory(source.data(), source.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    const std::string exported = Temp("roundtrip.svg");
    CQN_VeskExportOptions options;
    options.dpi = 96;
    CQN_VeskObjectExporterSvg exporter;
    // With no document and no page, the imported object alone is what gets drawn.
    ASSERT_TRUE(exporter.ExportSelection(nullptr, nullptr, design.get(), CQN_FilePath(exported), options));
    EXPECT_DOUBLE_EQ(options.matWidth, 12);
    // The program's own parser reads the export back.
    CQN_VeskObjectImporterSvg again(96);
    auto reread = again.Import(CQN_FilePath(exported), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(reread, nullptr);

    // Placed after the export and the second import, so those are still checked on a machine
    // without the tools.
    if (!Have("rsvg-convert") || !Have("compare"))
        GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before rsvg-convert opens it.
    std::ofstream(Temp("source.svg")) << source;
    // The source's viewBox maps 100 user units to 200 pixels; the export holds
    // internal units of 1/96 inch at 96 to the inch, 200 of them for the same width.
    ASSERT_EQ(std::system(("rsvg-convert -w 200 -h 200 -b white '" + Temp("source.svg") + "' -o '" + Temp("source.png") + "'").c_str()), 0);
    ASSERT_EQ(std::system(("rsvg-convert -b white '" + exported + "' -o '" + Temp("export-full.png") + "'").c_str()), 0);
    // The export may render larger than the drawing, so its top left 200 x 200 pixels are cut out.
    // Without +repage the crop would keep the old canvas size and offset, and the two pictures
    // would not line up.
    ASSERT_EQ(std::system(("convert '" + Temp("export-full.png") + "' -crop 200x200+0+0 +repage '" + Temp("export.png") + "'").c_str()), 0);
    // AE counts differing pixels. The fuzz lets small colour shifts pass, such as those of
    // smoothed edges, and null: discards the difference picture.
    const std::string differing = RunCommand("compare -metric AE -fuzz 25% '" + Temp("source.png") + "' '" + Temp("export.png") + "' null:");
    const long pixels = std::strtol(differing.c_str(), nullptr, 10);
    // The pictures hold 200 x 200 = 40000 pixels, so fewer than 0.5 percent of them may differ.
    EXPECT_LT(pixels, 200) << "pixels that differ between the source and the export: " << differing;
}

// Walks the tree depth first and appends one width per shape. Other kinds add nothing themselves,
// but their children are still visited, so the nesting has no effect on the count.
void StrokeWidths(CQN_VeskObject& object, std::vector<double>& out)
{
    if (object.kind == ObjectKind::Shape) {
        // Starts at 0, so a shape whose width is not filled in still adds an entry, which then
        // fails the comparison instead of going unnoticed.
        double width = 0;
        (void)object.GetStrokeWidth(width);
        out.push_back(width);
    }
    for (const auto& child : object.Children())
        StrokeWidths(*child, out);
}

// Sorting makes the result independent of the order of the children, which grouping and reopening
// may change.
std::vector<double> SortedStrokeWidths(CQN_VeskObject& object)
{
    std::vector<double> widths;
    StrokeWidths(object, widths);
    std::sort(widths.begin(), widths.end());
    return widths;
}

TEST(SvgRoundTrip, StrokeWidthsSurviveCopyGroupSaveAndExport)
{
    // Widths of 0.5, 4 and 10 units drawn three times as large.
    const std::string source =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><g transform=\"scale(3)\">"
        "<path d=\"M5 5 H115\" fill=\"none\" stroke=\"#c00\" stroke-width=\"0.5\"/>"
        "<path d=\"M5 25 H115\" fill=\"none\" stroke=\"#05a\" stroke-width=\"4\"/>"
        "<rect x=\"20\" y=\"50\" width=\"80\" height=\"25\" fill=\"#fc0\" stroke=\"#063\" "
        "stroke-width=\"10\"/>"
        "</g></svg>";
    // 3 x 0.5, 3 x 4 and 3 x 10, in ascending order to match the sorted lists. These values are
    // exact in binary, so the vectors can be compared with plain equality.
    const std::vector<double> expected = {1.5, 12, 30};
    CQN_VeskObjectImporterSvg importer(96);
    auto design =
        importer.ImportFromMemory(source.data(), source.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    CQN_VeskDocument document;
    document.mat_wu = document.mat_hu = 12000;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    // Taken before the move below empties design. The pointer is used until the project is
    // written, so it relies on the page holding this very object.
    CQN_VeskObject* layer = design.get();
    ASSERT_TRUE(page->AddObject(std::move(design)));

    // Copied, the shapes keep their widths.
    std::vector<CQN_VeskObject*> shapes;
    // The shapes lie two levels down, under the child made from the scaled g element. Should the
    // importer nest them differently, the count of 3 below fails before anything is copied.
    for (const auto& child : layer->Children())
        for (const auto& shape : child->Children())
            shapes.push_back(shape.get());
    ASSERT_EQ(shapes.size(), 3u);
    ObjectClipboard clipboard;
    ASSERT_TRUE(clipboard.CopySelection(&shapes, 0, 0, 4, 3));
    std::vector<double> copied;
    for (const auto& copy : clipboard.Objects())
        StrokeWidths(*copy, copied);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, expected);

    // Grouped, saved and reopened, they still do.
    auto group = GroupObjects(shapes);
    ASSERT_NE(group, nullptr);
    (void)layer->AddChild(std::move(group));
    // Three widths are expected, not six: a shape left in its old place as well as in the group
    // would show up twice here.
    EXPECT_EQ(SortedStrokeWidths(*layer), expected);
    const std::string project = Temp("strokes.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(project), document, 0));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(project), reopened, 0));
    ASSERT_EQ(reopened.PageCount(), 1u);
    // Read from the root of the reopened page, so these values come from the file and not from the
    // objects in memory.
    EXPECT_EQ(SortedStrokeWidths(*reopened.GetPage(0)->GetRoot()), expected);

    // The export writes them in its units: 96 to the inch, then 72.
    for (const auto& [dpi, written] : std::initializer_list<std::pair<int, std::vector<std::string>>>{
             {96, {"stroke-width:1.5;", "stroke-width:12;", "stroke-width:30;"}},
             {72, {"stroke-width:1.125;", "stroke-width:9;", "stroke-width:22.5;"}}}) {
        const std::string exported = Temp("strokes.svg");
        CQN_VeskExportOptions options;
        // Internal units are 1/96 inch, so a written width is the stored one times dpi / 96. At 72
        // that is a factor of 0.75: 1.5 becomes 1.125, 12 becomes 9 and 30 becomes 22.5.
        options.dpi = dpi;
        CQN_VeskObjectExporterSvg exporter;
        ASSERT_TRUE(exporter.Export(&reopened, reopened.GetPage(0), CQN_FilePath(exported), options));
        std::ifstream in(exported);
        std::ostringstream text;
        text << in.rdbuf();
        // The closing semicolon in each search text pins the whole number, so 1.5 is not satisfied
        // by a longer one such as 1.53.
        for (const std::string& width : written)
            EXPECT_NE(text.str().find(width), std::string::npos) << dpi << " dpi: " << width;
    }
}

// A library shape is a group: a gradient chosen for it lies on its members,
// across the whole group, and so reaches the project file and the export.
TEST(SvgRoundTrip, AGroupsGradientFillSurvivesSaveReopenAndExport)
{
    CQN_VeskDocument document;
    document.mat_wu = document.mat_hu = 12000;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (double x : {0.0, 2.0}) { // two one-inch squares, an inch apart
        auto square = std::make_unique<CQN_VeskObjectShape>();
        // Internal units again: the squares span 0 to 96 and 192 to 288 across, which makes the
        // group 288 wide.
        square->GetPathList().AddRect(x * 96, 0, (x + 1) * 96, 96);
        square->UpdateVisualBounds();
        (void)group->AddChild(std::move(square));
    }
    CQN_VeskGradient gradient;
    gradient.SetType(GradientType::Linear);
    gradient.ClearStops();
    gradient.SetStop(0.0f, CQN_Color::FromRgb(0, 0, 0), 1.0f);
    gradient.SetStop(1.0f, CQN_Color::FromRgb(1, 1, 1), 1.0f);
    // Measured once both squares are in, since this box is the stretch the ramp is laid over. A
    // box per square would restart the ramp in each of them.
    const CQN_VeskBounds box = group->GetBounds();
    group->SetFillType(FillType::Gradient);
    ASSERT_TRUE(group->SetGradient(&gradient, &box));
    ASSERT_TRUE(page->AddObject(std::move(group)));

    const std::string project = Temp("gradient-group.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(project), document, 0));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(project), reopened, 0));
    ASSERT_EQ(reopened.PageCount(), 1u);
    const std::string exported = Temp("gradient-group.svg");
    CQN_VeskExportOptions options;
    options.dpi = 96;
    CQN_VeskObjectExporterSvg exporter;
    ASSERT_TRUE(exporter.Export(&reopened, reopened.GetPage(0), CQN_FilePath(exported), options));
    std::ifstream in(exported);
    std::ostringstream text;
    text << in.rdbuf();
    // Shows that a gradient was written even where the tools for the pixel check are absent.
    EXPECT_NE(text.str().find("linearGradient"), std::string::npos) << text.str();

    if (!Have("rsvg-convert") || !Have("convert"))
        GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
    const std::string png = Temp("gradient-group.png");
    ASSERT_EQ(std::system(("rsvg-convert -b white '" + exported + "' -o '" + png + "'").c_str()), 0);
    // Gives one pixel's green channel as 0 to 255. The fx expression works in 0 to 1, so it scales
    // by 255 and adds 0.5 to round. One channel is enough for a ramp from black to white.
    const auto grey = [&](int x, int y) {
        return std::atoi(RunCommand("convert '" + png + "' -format '%[fx:int(255*p{" + std::to_string(x) +
                                    "," + std::to_string(y) + "}.g+0.5)]' info:")
                             .c_str());
    };
    // Black at the group's left edge, white at its right: the left square
    // holds the first third of the ramp, the right square the last.
    EXPECT_LT(grey(4, 48), 30) << "the left square's left edge";
    // Along 288 pixels, x = 91 should give about 91 / 288 x 255 = 81, and x = 196 about 174. With
    // a ramp of its own, the left square would be nearly white at 91 and the right one nearly
    // black at 196, so these bounds tell the two cases apart.
    EXPECT_GT(grey(91, 48), 60) << "the left square's right edge";
    EXPECT_LT(grey(91, 48), 110) << "the left square's right edge";
    EXPECT_GT(grey(196, 48), 150) << "the right square's left edge";
    EXPECT_GT(grey(284, 48), 225) << "the right square's right edge";
}

TEST(SvgRoundTrip, ExportWithoutAPageFails)
{
    CQN_VeskObjectExporterSvg exporter;
    CQN_VeskExportOptions options;
    // Neither call has anything to draw, and both must report that by returning false.
    EXPECT_FALSE(exporter.Export(nullptr, nullptr, CQN_FilePath(Temp("none.svg")), options));
    EXPECT_FALSE(exporter.ExportSelection(nullptr, nullptr, nullptr, CQN_FilePath(Temp("none.svg")), options));
}

} // namespace
