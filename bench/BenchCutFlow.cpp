// Speed goals of a whole cut through the windowless cut flow: an SVG of
// curved shapes to HPGL bytes on the generic plotter's simulated machine,
// against the time rsvg-convert takes to draw the same file; ten times the
// shapes against the time; and Save to file against the same cut to the
// simulated machine.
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
#include <string>

namespace {

/// The file as the probe's cut takes it: imported at its own coordinates
/// onto a vertical 12 x 12 inch mat, then cut as the Cut button cuts it.
std::size_t CutSvg(const std::string& svg, const CQN_VeskCutWithoutWindows& run, const char* company,
                   const char* model)
{
    CQN_VeskObjectImporterSvg importer(96);
    auto design = importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
    CQN_VeskDocument document;
    document.mat_wu = document.mat_hu = 12000;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    if (!design || page == nullptr || !page->AddObject(std::move(design)))
        return 0;
    document.SetCurrentPage(page);
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, company, model);
    if (brand == nullptr)
        return 0;
    CQN_VeskAppOptions options;
    const SimulatedCut cut = CutWithoutWindows(document, *brand, options, run);
    return cut.ok ? std::max<std::size_t>(cut.bytes.size(), 1) : 0;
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
                  return CutSeconds(svg, {}, 1) / drawing;
              });
    suite.Add("cut flow: ten times the curved shapes, 2,000 and 20,000 (time ratio)", 12.0, [] {
        return CutSeconds(benchdesigns::CurveGridSvg(20000), {}, 1) /
               CutSeconds(benchdesigns::CurveGridSvg(2000));
    });
    suite.Add("cut flow: Save to file of 20,000 curved shapes against the same cut to the machine", 1.2, [] {
        const std::string svg = benchdesigns::CurveGridSvg(20000);
        CQN_VeskCutWithoutWindows save;
        save.command = CutCommand::SaveToFile;
        save.outputPath = (std::filesystem::temp_directory_path() / "bench-cut-shapes.plt").string();
        if (CutSvg(svg, save, "MyCut", "MC") == 0)
            return 1e9;
        const double saving = CutSeconds(svg, save, 1, "MyCut", "MC");
        std::filesystem::remove(save.outputPath);
        return saving / CutSeconds(svg, {}, 1, "MyCut", "MC");
    });
}
