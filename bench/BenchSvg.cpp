// Speed goals of SVG import: against the time rsvg-convert takes to draw the
// same file, and ten times the paths against the time.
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

} // namespace

void RegisterBench_Svg(BenchSuite& suite)
{
    suite.Add("svg: importing 10x the curved paths (time ratio)", 15.0, [] {
        return ImportSeconds(CurvedPaths(20000)) / ImportSeconds(CurvedPaths(2000));
    });
    suite.Add("svg: importing 10,000 curved paths against rsvg-convert drawing them (time ratio)", 1.0, [] {
        const std::string text = CurvedPaths(10000);
        const std::string path = (std::filesystem::temp_directory_path() / "bench-curves.svg").string();
        std::ofstream(path) << text;
        const std::string command = "rsvg-convert '" + path + "' -o /dev/null 2>/dev/null";
        if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
            return 1e9; // without the tool the goal cannot be shown
        const double drawing = BenchSuite::Seconds([&] { (void)std::system(command.c_str()); });
        return ImportSeconds(text) / drawing;
    });
}
