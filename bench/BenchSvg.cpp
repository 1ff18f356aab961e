// Speed goals of SVG import: against the time rsvg-convert takes to draw the
// same file into a picture, for plain curved paths and for filled paths of
// several subpaths, and ten times the paths against the time.
#include "BenchSuite.h"

#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::string CurvedPaths(int count)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0, 1000);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "<path fill=\"#%06x\" d=\"M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f S%.1f %.1f %.1f %.1f Z\"/>",
                      static_cast<unsigned>(random() & 0xFFFFFF), at(random), at(random), at(random), at(random),
                      at(random), at(random), at(random), at(random), at(random), at(random), at(random), at(random));
        text += buffer;
    }
    return text + "</svg>";
}

double ImportSeconds(const std::string& text)
{
    return BenchSuite::Seconds([&] {
        CQN_VeskObjectImporterSvg importer(96);
        auto design = importer.ImportFromMemory(text.data(), text.size(), 0);
    });
}

/// Each path filled and made of several subpaths, as glyphs and icons are:
/// an outline with two holes winding the other way and an island inside a
/// hole; every other path also has a square inside its outline winding the
/// same way, where the nonzero rule fills what even-odd leaves open.
std::string SeveralSubpaths(int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0, 950);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
    char buffer[512];
    for (int i = 0; i < count; ++i) {
        const double x = at(random), y = at(random);
        char sameWay[128];
        std::snprintf(sameWay, sizeof sameWay, " M%.1f %.1f H%.1f V%.1f H%.1f Z", x + 30, y + 5, x + 45, y + 15, x + 30);
        std::snprintf(buffer, sizeof buffer,
                      "<path fill=\"#%06x\" d=\"M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f S%.1f %.1f %.1f %.1f Z"
                      "M%.1f %.1f V%.1f H%.1f V%.1f Z M%.1f %.1f V%.1f H%.1f V%.1f Z"
                      "M%.1f %.1f H%.1f V%.1f H%.1f Z%s\"/>",
                      static_cast<unsigned>(random() & 0xFFFFFF), x, y, x + 40, y - 10, x + 60, y + 10, x + 50, y + 50,
                      x + 20, y + 60, x, y, x + 10, y + 10, y + 20, x + 20, y + 10, x + 30, y + 25, y + 35, x + 40,
                      y + 25, x + 12, y + 12, x + 18, y + 18, x + 12, i % 2 == 0 ? sameWay : "");
        text += buffer;
    }
    return text + "</svg>";
}

/// Import time of the text over the time rsvg-convert takes to draw it into
/// a PNG file; far above any goal without the tool.
double AgainstRenderer(const std::string& text, const std::string& name)
{
    if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
        return 1e9;
    const auto folder = std::filesystem::temp_directory_path();
    const std::string path = (folder / (name + ".svg")).string();
    const std::string png = (folder / (name + ".png")).string();
    std::ofstream(path) << text;
    const std::string command = "rsvg-convert '" + path + "' -o '" + png + "' 2>/dev/null";
    const double drawing = BenchSuite::Seconds([&] { (void)std::system(command.c_str()); });
    return ImportSeconds(text) / drawing;
}

} // namespace

void RegisterBench_Svg(BenchSuite& suite)
{
    suite.Add("svg: importing 10x the curved paths (time ratio)", 15.0, [] {
        return ImportSeconds(CurvedPaths(20000)) / ImportSeconds(CurvedPaths(2000));
    });
    suite.Add("svg: importing 10,000 curved paths against rsvg-convert drawing them to a file (time ratio)", 1.0,
              [] { return AgainstRenderer(CurvedPaths(10000), "bench-curves"); });
    suite.Add("svg: importing 10,000 filled paths of several subpaths against rsvg-convert drawing them (time ratio)",
              1.5, [] { return AgainstRenderer(SeveralSubpaths(10000), "bench-subpaths"); });
}
