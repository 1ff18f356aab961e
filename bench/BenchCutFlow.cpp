// Speed goals of a whole cut through the windowless cut flow: an SVG of
// curved shapes to HPGL bytes on the generic plotter's simulated machine,
// against the time rsvg-convert takes to draw the same file; ten times the
// shapes against the time; Save to file against the same cut to the
// simulated machine; and the memory that a cut of 200,000 shapes adds to the
// design it cuts, against four times its output plus 200 MB.
#include "BenchSuite.h"

#include "BenchDesigns.h"
#include "BenchPrograms.h"

#include "cutters/CutterList.h"
#include "cutui/WindowlessCut.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

/// The file as the probe's cut takes it: imported at its own coordinates
/// onto a vertical 12 x 12 inch mat.
bool LoadSvg(const std::string& svg, CQN_VeskDocument& document)
{
    CQN_VeskObjectImporterSvg importer(96);
    auto design = importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
    document.mat_wu = document.mat_hu = 12000;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    if (!design || page == nullptr || !page->AddObject(std::move(design)))
        return false;
    document.SetCurrentPage(page);
    return true;
}

/// The document cut as the Cut button cuts it; the bytes the machine got,
/// 0 when the cut failed.
std::size_t CutDocument(CQN_VeskDocument& document, const CQN_VeskCutWithoutWindows& run, const char* company,
                        const char* model)
{
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, company, model);
    if (brand == nullptr)
        return 0;
    CQN_VeskAppOptions options;
    const SimulatedCut cut = CutWithoutWindows(document, *brand, options, run);
    return cut.ok ? std::max<std::size_t>(cut.bytes.size(), 1) : 0;
}

/// The file imported and cut.
std::size_t CutSvg(const std::string& svg, const CQN_VeskCutWithoutWindows& run, const char* company,
                   const char* model)
{
    CQN_VeskDocument document;
    return LoadSvg(svg, document) ? CutDocument(document, run, company, model) : 0;
}

/// A figure of this process's memory in bytes ("VmRSS:", "VmHWM:"); 0 when
/// unknown.
double OwnMemory(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

/// Starts the peak of resident memory afresh at what is resident now, with
/// the memory that earlier work freed given back first, so that the cut
/// cannot live on it unseen. False where the system keeps no such peak.
bool RestartPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

/// The generic HPGL plotter; Save to file is measured on a plotter of the
/// same language that offers it.
constexpr const char* kCompany = "Plotter Generic";
constexpr const char* kModel = "HPGL";

double CutSeconds(const std::string& svg, const CQN_VeskCutWithoutWindows& run = {}, int runs = 3,
                  const char* company = kCompany, const char* model = kModel)
{
    return BenchSuite::Seconds([&] { (void)CutSvg(svg, run, company, model); }, runs);
}

} // namespace

void RegisterBench_CutFlow(BenchSuite& suite)
{
    suite.Add("cut flow: 20,000 curved shapes from SVG to HPGL bytes against rsvg-convert drawing them", 1.0,
              [] {
                  const std::string svg = benchdesigns::CurveGridSvg(20000);
                  const auto folder = std::filesystem::temp_directory_path();
                  const std::string path = (folder / "bench-cut-shapes.svg").string();
                  const std::string png = (folder / "bench-cut-shapes.png").string();
                  std::ofstream(path) << svg;
                  const double drawing = benchprograms::Seconds({"rsvg-convert", path, "-o", png});
                  std::filesystem::remove(path);
                  std::filesystem::remove(png);
                  if (drawing <= 0)
                      return 1e9; // without the baseline the goal cannot be shown
                  if (CutSvg(svg, {}, kCompany, kModel) == 0)
                      return 1e9; // a cut that fails measures nothing
                  return CutSeconds(svg) / drawing; // both the best of three runs
              });
    suite.Add("cut flow: ten times the curved shapes, 2,000 and 20,000 (time ratio)", 12.0, [] {
        return CutSeconds(benchdesigns::CurveGridSvg(20000)) / CutSeconds(benchdesigns::CurveGridSvg(2000));
    });
    suite.Add("cut flow: Save to file of 20,000 curved shapes against the same cut to the machine", 1.2, [] {
        const std::string svg = benchdesigns::CurveGridSvg(20000);
        CQN_VeskCutWithoutWindows save;
        save.command = CutCommand::SaveToFile;
        save.outputPath = (std::filesystem::temp_directory_path() / "bench-cut-shapes.plt").string();
        if (CutSvg(svg, save, "MyCut", "MC") == 0)
            return 1e9;
        // Both the best of three runs, as every other goal: one run of either
        // side may meet a busy moment of the machine.
        const double saving = CutSeconds(svg, save, 3, "MyCut", "MC");
        std::filesystem::remove(save.outputPath);
        return saving / CutSeconds(svg, {}, 3, "MyCut", "MC");
    });
    suite.Add("cut flow: memory a Save to file of 200,000 curved shapes adds / (4 x its output + 200 MB)", 1.0, [] {
        // The design is open before the cut, as in the window; what the cut
        // adds on top of it is what the goal weighs.
        CQN_VeskDocument document;
        if (!LoadSvg(benchdesigns::CurveGridSvg(200000), document))
            return 1e9;
        CQN_VeskCutWithoutWindows save;
        save.command = CutCommand::SaveToFile;
        save.outputPath = (std::filesystem::temp_directory_path() / "bench-cut-memory.plt").string();
        if (!RestartPeak())
            return 1e9;
        const double before = OwnMemory("VmRSS:");
        const bool cut = CutDocument(document, save, "MyCut", "MC") != 0;
        const double peak = OwnMemory("VmHWM:");
        std::error_code unread, ignored;
        const double output = static_cast<double>(std::filesystem::file_size(save.outputPath, unread));
        std::filesystem::remove(save.outputPath, ignored);
        if (!cut || unread || before <= 0 || peak <= 0)
            return 1e9;
        return (peak - before) / (4 * output + 200e6);
    });
}
