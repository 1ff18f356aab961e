// Speed goals of a whole cut through the windowless cut flow. As whole
// processes, the way a user meets them: vardeno-probe cutting an SVG of
// 200,000 curved shapes to HPGL bytes on the generic plotter's simulated
// machine against rsvg-convert drawing the same file, in time and in peak
// memory; ten times the shapes, for the cut and for import and save. Within
// the process: Save to file against the same cut to the simulated machine,
// and the memory that a cut of 200,000 shapes adds to the design it cuts,
// against four times its output plus 200 MB.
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
#include <fmt/format.h>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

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
    return cut.ok ? std::max<std::size_t>(cut.byteCount, 1) : 0;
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

/// The curved shapes of `CurveGridSvg` as a file, written once per bench run
/// and removed when it ends, with a folder for what the programs write.
class ShapesFile
{
public:
    static const ShapesFile& Of(int count)
    {
        static std::map<int, std::unique_ptr<ShapesFile>> files;
        std::unique_ptr<ShapesFile>& file = files[count];
        if (file == nullptr)
            file.reset(new ShapesFile(count));
        return *file;
    }
    ~ShapesFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ShapesFile(const ShapesFile&) = delete;
    ShapesFile& operator=(const ShapesFile&) = delete;

    std::filesystem::path folder;
    std::string svg;

private:
    explicit ShapesFile(int count)
        : folder(std::filesystem::temp_directory_path() /
                 ("vardeno-bench-shapes-" + std::to_string(getpid()) + "-" + std::to_string(count)))
    {
        std::filesystem::create_directories(folder);
        svg = (folder / "shapes.svg").string();
        std::ofstream(svg) << benchdesigns::CurveGridSvg(count);
    }
};

/// The probe's cut of the file on the generic plotter, as the Cut button cuts it.
benchprograms::ProcessRun WholeCut(const ShapesFile& file)
{
    return benchprograms::BestKept({benchprograms::OwnProgram("vardeno-probe"), "cut", file.svg, kCompany,
                                    kModel, (file.folder / "shapes.plt").string()});
}

/// The file imported and saved as a project, as Import and Save do it.
benchprograms::ProcessRun WholeConvert(const ShapesFile& file)
{
    return benchprograms::BestKept({benchprograms::OwnProgram("vardeno-probe"), "convert", file.svg,
                                    (file.folder / "shapes.vdn6").string()});
}

/// rsvg-convert drawing the file to a picture.
benchprograms::ProcessRun WholeDrawing(const ShapesFile& file)
{
    return benchprograms::BestKept({"rsvg-convert", file.svg, "-o", (file.folder / "shapes.png").string()});
}

} // namespace

void RegisterBench_CutFlow(BenchSuite& suite)
{
    suite.Add(
        "cut flow, whole processes: vardeno-probe cut of 200,000 curved shapes to HPGL bytes / rsvg-convert "
        "drawing them (time)",
        1.0, [] {
            const ShapesFile& file = ShapesFile::Of(200000);
            const benchprograms::ProcessRun cut = WholeCut(file), drawing = WholeDrawing(file);
            if (!cut.ok || !drawing.ok || drawing.seconds <= 0)
                return 1e9; // a cut that fails, or a baseline that did no work, shows nothing
            BenchSuite::Note(
                fmt::format("cut {:.2f} s, rsvg-convert {:.2f} s", cut.seconds, drawing.seconds));
            return cut.seconds / drawing.seconds;
        });
    suite.Add(
        "cut flow, whole processes: vardeno-probe cut of 200,000 / of 20,000 curved shapes (time)", 11.0, [] {
            const benchprograms::ProcessRun small = WholeCut(ShapesFile::Of(20000)),
                                            large = WholeCut(ShapesFile::Of(200000));
            if (!small.ok || !large.ok || small.seconds <= 0)
                return 1e9;
            BenchSuite::Note(fmt::format("200,000 {:.2f} s, 20,000 {:.2f} s", large.seconds, small.seconds));
            return large.seconds / small.seconds;
        });
    suite.Add(
        "import and save, whole processes: vardeno-probe convert of 200,000 / of 20,000 curved shapes (time)",
        11.0, [] {
            const benchprograms::ProcessRun small = WholeConvert(ShapesFile::Of(20000)),
                                            large = WholeConvert(ShapesFile::Of(200000));
            if (!small.ok || !large.ok || small.seconds <= 0)
                return 1e9;
            BenchSuite::Note(fmt::format("200,000 {:.2f} s, 20,000 {:.2f} s", large.seconds, small.seconds));
            return large.seconds / small.seconds;
        });
    suite.Add("cut flow, whole processes: peak memory of vardeno-probe cut of 200,000 curved shapes / "
              "rsvg-convert's "
              "drawing them",
              1.5, [] {
                  const ShapesFile& file = ShapesFile::Of(200000);
                  const benchprograms::ProcessRun cut = WholeCut(file), drawing = WholeDrawing(file);
                  if (!cut.ok || !drawing.ok || drawing.peakBytes <= 0)
                      return 1e9;
                  BenchSuite::Note(fmt::format("cut {:.0f} MB, rsvg-convert {:.0f} MB", cut.peakBytes / 1e6,
                                               drawing.peakBytes / 1e6));
                  return cut.peakBytes / drawing.peakBytes;
              });
    suite.Add("cut flow: Save to file of 20,000 curved shapes against the same cut to the machine", 1.2, [] {
        const std::string svg = benchdesigns::CurveGridSvg(20000);
        CQN_VeskCutWithoutWindows save;
        save.command = CutCommand::SaveToFile;
        save.outputPath = (std::filesystem::temp_directory_path() / "bench-cut-shapes.plt").string();
        if (CutSvg(svg, save, "MyCut", "MC") == 0)
            return 1e9;
        // Both sides in turns, the best of each: a busy moment of the machine
        // then falls on both alike.
        const auto [saving, cutting] =
            BenchSuite::SecondsInTurns([&] { (void)CutSvg(svg, save, "MyCut", "MC"); },
                                       [&] { (void)CutSvg(svg, {}, "MyCut", "MC"); }, 3);
        std::filesystem::remove(save.outputPath);
        return BenchSuite::Ratio(saving, cutting);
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
        return BenchSuite::MemoryRatio(peak - before, 4 * output + 200e6);
    });
}
