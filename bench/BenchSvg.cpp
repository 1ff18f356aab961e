// Speed goals of SVG import: against the time rsvg-convert takes to draw the
// same file, and ten times the paths against the time.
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

} // namespace

void RegisterBench_Svg(BenchSuite& suite)
{
    suite.Add("svg: importing 10x the curved paths (time ratio)", 15.0, [] {
        return ImportSeconds(benchdesigns::RandomCurvesSvg(20000)) / ImportSeconds(benchdesigns::RandomCurvesSvg(2000));
    });
    suite.Add("svg: importing 10,000 curved paths against rsvg-convert drawing them (time ratio)", 1.0, [] {
        namespace fs = std::filesystem;
        const std::string text = benchdesigns::RandomCurvesSvg(10000);
        const fs::path folder = fs::temp_directory_path() / ("vardeno-bench-svg-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const std::string path = (folder / "curves.svg").string(), picture = (folder / "curves.png").string();
        std::ofstream(path) << text;
        // The baseline draws into a real picture file: a failed drawing says
        // nothing of the import, and the goal is not met.
        const double drawing = benchprograms::Seconds({"rsvg-convert", path, "-o", picture});
        std::error_code ec;
        const auto size = fs::file_size(picture, ec);
        const bool drawn = drawing > 0 && !ec && size > 0;
        fs::remove_all(folder, ec);
        if (!drawn)
            return 1e9;
        return ImportSeconds(text) / drawing;
    });
}
