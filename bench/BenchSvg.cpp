// Speed goals of SVG import: against the time rsvg-convert takes to draw the
// same file into a picture, for plain curved paths and for filled paths of
// several subpaths, and ten times the paths against the time.
#include "BenchSuite.h"

#include "BenchDesigns.h"
#include "BenchPrograms.h"

#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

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
/// a real picture file. A failed drawing says nothing of the import, so the
/// goal is not met without the tool or when it fails.
double AgainstRenderer(const std::string& text, const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vardeno-bench-svg-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".svg")).string(), picture = (folder / (name + ".png")).string();
    std::ofstream(path) << text;
    const double drawing = benchprograms::Seconds({"rsvg-convert", path, "-o", picture});
    std::error_code ec;
    const auto size = fs::file_size(picture, ec);
    const bool drawn = drawing > 0 && !ec && size > 0;
    fs::remove_all(folder, ec);
    if (!drawn)
        return 1e9;
    return BenchSuite::TimeRatio(ImportSeconds(text), "import", drawing, "rsvg-convert");
}

} // namespace

void RegisterBench_Svg(BenchSuite& suite)
{
    suite.Add("svg: importing 10x the curved paths (time ratio)", 15.0, [] {
        const double large = ImportSeconds(benchdesigns::RandomCurvesSvg(20000));
        return BenchSuite::TimeRatio(large, "20,000", ImportSeconds(benchdesigns::RandomCurvesSvg(2000)),
                                     "2,000");
    });
    suite.Add("svg: importing 10,000 curved paths against rsvg-convert drawing them to a file (time ratio)", 1.0,
              [] { return AgainstRenderer(benchdesigns::RandomCurvesSvg(10000), "curves"); });
    suite.Add("svg: importing 10,000 filled paths of several subpaths against rsvg-convert drawing them (time ratio)",
              1.5, [] { return AgainstRenderer(SeveralSubpaths(10000), "subpaths"); });
}
