// Probe verb of the cutter drivers: cut a drawing or a project on a catalogue
// model's simulated machine through the cut flow of the Cut button, and keep
// every byte the machine received.
#include "ProbeVerbs.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/flow/CutUI.h"
#include "cutui/flow/WindowlessCutHost.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedProtocols.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "platform/time/Clock.h"
#include "project/VskfFront.h"
#include "ui/core/Interface.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include <stdlib.h>

namespace {

/// A folder of the probe's own for the brand's preset files, gone with it:
/// the cut starts from the built-in presets, as in a fresh installation.
struct ScratchFolder
{
    ScratchFolder()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vardeno-probe-XXXXXX").string();
        if (mkdtemp(folder.data()) != nullptr)
            path = folder;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

bool IsProjectFile(const std::string& path)
{
    return CreateProjectReader(CQN_FilePath(path))->GetVersion() != 0;
}

/// The document the cut works on: a project's first page with its mat as
/// saved, or an SVG at its own coordinates on a vertical 12 x 12 inch mat.
bool LoadDesign(ProbeContext& c, const std::string& in, CQN_VeskDocument& document)
{
    if (IsProjectFile(in)) {
        CQN_VeskVskfReader reader;
        if (!reader.Read(CQN_FilePath(in), document, 0) || document.PageCount() == 0) {
            c.err << "vardeno-probe: " << in << " cannot be opened\n";
            return false;
        }
        document.SetCurrentPage(document.GetPage(0));
        return true;
    }
    CQN_VeskObjectImporterSvg importer(96);
    auto design = importer.Import(CQN_FilePath(in), ImportKeepCoordinates | ImportSvgAt96);
    if (!design) {
        c.err << "vardeno-probe: " << in << " gave no design\n";
        return false;
    }
    document.mat_wu = document.mat_hu = 12000;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    if (page == nullptr || !page->AddObject(std::move(design))) {
        c.err << "vardeno-probe: the design could not be placed\n";
        return false;
    }
    document.SetCurrentPage(page);
    return true;
}

/// The brand by the name `cutters` prints (or its key), with the model of
/// that shown name (or key) chosen; null with a message when there is none.
CQN_VeskCutter* ChooseModel(ProbeContext& c, CQN_VeskCutterList& catalogue, const std::string& brandName,
                            const std::string& modelName)
{
    CQN_VeskCutter* brand = nullptr;
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetCompanyName().ToUtf8() == brandName || candidate->GetKey().ToUtf8() == brandName)
            brand = candidate;
    if (brand == nullptr) {
        c.err << "vardeno-probe: no brand " << brandName << " in the catalogue\n";
        return nullptr;
    }
    // The model as the cutter list shows it (entry i chooses model i), or its key.
    int model = -1;
    const ChoiceTexts shown = brand->FillModelNames();
    for (std::size_t i = 0; i < shown.size() && i < brand->Models().size(); ++i)
        if (shown[i].ToUtf8() == modelName)
            model = static_cast<int>(i);
    if (model < 0)
        model = brand->IndexOfModel(CQN_WideString(modelName));
    if (model < 0) {
        c.err << "vardeno-probe: " << brandName << " has no model " << modelName << "\n";
        return nullptr;
    }
    brand->SetModelIndex(model);
    return brand;
}

int Cut(ProbeContext& c)
{
    if (c.args.size() != 4) {
        c.err << "vardeno-probe: cut needs IN BRAND MODEL OUT\n";
        return 1;
    }
    CQN_VeskDocument document;
    if (!LoadDesign(c, c.args[0], document))
        return 1;
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* brand = ChooseModel(c, catalogue, c.args[1], c.args[2]);
    if (brand == nullptr)
        return 1;
    // The cut settings dialog is made as for the user, hidden: the toolkit
    // runs without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!EnsureInterface()) {
        c.err << "vardeno-probe: the interface toolkit could not start\n";
        return 1;
    }
    RegisterCutUi();

    CQN_SimulatedHpglMachine machine;
    AnswerAsMachineOf(machine, brand->GetDriverKind());
    CQN_ManualClock clock; // the machine's pauses take no real time here
    CQN_VeskDriversFactory factory(machine, clock);
    RegisterDriverFactory(&factory);
    const ScratchFolder presets;
    CQN_VeskAppOptions options;
    CQN_VeskWindowlessCutHost host(&document, options, presets.path);
    CQN_VeskCutWithoutWindows run;
    bool ok = false;
    {
        CQN_VeskCutUI flow(host);
        ok = flow.RunCutWithoutWindows(*brand, run);
    }
    RegisterDriverFactory(nullptr);

    for (const std::string& message : run.messages)
        c.err << "vardeno-probe: the cut says: " << message << "\n";
    std::ofstream out(c.args[3], std::ios::binary | std::ios::trunc);
    out.write(machine.received.data(), static_cast<std::streamsize>(machine.received.size()));
    out.close();
    if (!out) {
        c.err << "vardeno-probe: " << c.args[3] << " could not be written\n";
        return 1;
    }
    c.out << (ok ? "sent" : "failed") << ", " << run.jobsDone << " of " << run.jobsDone + run.jobsFailed
          << " jobs, " << machine.received.size() << " bytes\n";
    return ok ? 0 : 1;
}

} // namespace

void RegisterProbeVerbs_Drivers(ProbeVerbs& verbs)
{
    verbs.Add("cut",
              "IN.svg|IN.project BRAND MODEL OUT  (cuts the drawing, or a project's first page, through the "
              "cut flow of the Cut button on the model's simulated machine; OUT gets every byte the machine "
              "received)",
              Cut);
}
