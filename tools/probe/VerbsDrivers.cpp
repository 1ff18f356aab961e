// Probe verb of the cutter drivers: cut a drawing on a catalogue model's
// simulated machine and keep every byte the machine received.
#include "ProbeVerbs.h"

#include "cutjobs/commands/CutPointMapping.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutters/CutterList.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Document.h"
#include "document/Progress.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedProtocols.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"
#include "platform/time/Clock.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include <stdlib.h>

namespace {

/// The leaves of the design: the objects a cut job would hold.
void CollectLeaves(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

/// The tool data a fresh installation cuts with: the built-in presets (read
/// from an empty folder of the probe's own) and the first holder's cut record
/// with the preset the cut settings give it.
void ReadyDefaultToolData(CQN_VeskCutter& brand)
{
    std::string folder = (std::filesystem::temp_directory_path() / "vardeno-probe-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return;
    brand.LoadPresets(folder, true);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    CQN_VeskCutterSettings* model = brand.GetCurrentSettings();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    CQN_VeskCutterSettingsToolData* tool = model != nullptr ? model->GetCutToolData(0) : nullptr;
    if (presets != nullptr && tool != nullptr)
        (void)tool->TakeMaterialPresetOfItsKind(*presets);
}

int Cut(ProbeContext& c)
{
    if (c.args.size() != 4) {
        c.err << "vardeno-probe: cut needs IN BRAND MODEL OUT\n";
        return 1;
    }
    const std::string& in = c.args[0];
    CQN_VeskObjectImporterSvg importer(96);
    auto design = importer.Import(CQN_FilePath(in), ImportKeepCoordinates | ImportSvgAt96);
    if (!design) {
        c.err << "vardeno-probe: " << in << " gave no design\n";
        return 1;
    }
    // The page as convert lays it out: a vertical 12 x 12 inch mat.
    CQN_VeskDocument document;
    document.mat_wu = document.mat_hu = 12000;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    CQN_VeskObject* placed = design.get();
    if (page == nullptr || !page->AddObject(std::move(design))) {
        c.err << "vardeno-probe: the design could not be placed\n";
        return 1;
    }

    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* brand = nullptr;
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetCompanyName().ToUtf8() == c.args[1] || candidate->GetKey().ToUtf8() == c.args[1])
            brand = candidate;
    if (brand == nullptr) {
        c.err << "vardeno-probe: no brand " << c.args[1] << " in the catalogue\n";
        return 1;
    }
    // The model as the cutter list shows it (entry i chooses model i), or its key.
    int model = -1;
    const ChoiceTexts shown = brand->FillModelNames();
    for (std::size_t i = 0; i < shown.size() && i < brand->Models().size(); ++i)
        if (shown[i].ToUtf8() == c.args[2])
            model = static_cast<int>(i);
    if (model < 0)
        model = brand->IndexOfModel(CQN_WideString(c.args[2]));
    if (model < 0) {
        c.err << "vardeno-probe: " << c.args[1] << " has no model " << c.args[2] << "\n";
        return 1;
    }
    brand->SetModelIndex(model);
    ReadyDefaultToolData(*brand);

    CQN_SimulatedHpglMachine machine;
    AnswerAsMachineOf(machine, brand->GetDriverKind());
    CQN_ManualClock clock; // the machine's pauses take no real time here
    CQN_VeskDriversFactory factory(machine, clock);
    RegisterDriverFactory(&factory);
    DevicePtr driver = brand->CreateDevice();
    if (!driver) {
        RegisterDriverFactory(nullptr);
        c.err << "vardeno-probe: the driver of " << c.args[1] << " is not built yet\n";
        return 1;
    }

    std::vector<CQN_VeskObject*> objects;
    CollectLeaves(*placed, objects);
    CQN_VeskCutContext context;
    context.jobNames = {"Page 1"};
    context.buildJob = [&](std::size_t, CQN_VeskCommandBuilderBase& builder) {
        CQN_VeskCutObjectSorter sorter(&document, brand);
        sorter.objects = objects;
        sorter.SortObjects(SortStrategy::RowsDown, 0);
        builder.SetToolData(brand->GetCurrentSettings()->ToolData().GetCutEntry(0));
        CQN_VeskCutPointMapping mapping;
        mapping.brand = brand;
        (void)sorter.EmitCommands(mapping, builder);
    };
    CQN_VeskProgress progress;
    const bool ok = driver->Cut(context, &progress);
    const int error = static_cast<int>(driver->error);
    driver.reset();
    RegisterDriverFactory(nullptr);

    std::ofstream out(c.args[3], std::ios::binary | std::ios::trunc);
    out.write(machine.received.data(), static_cast<std::streamsize>(machine.received.size()));
    out.close();
    if (!out) {
        c.err << "vardeno-probe: " << c.args[3] << " could not be written\n";
        return 1;
    }
    c.out << "error " << error << ", " << machine.received.size() << " bytes\n";
    return ok ? 0 : 1;
}

} // namespace

void RegisterProbeVerbs_Drivers(ProbeVerbs& verbs)
{
    verbs.Add("cut", "IN.svg BRAND MODEL OUT  (cuts the drawing on the model's simulated machine; OUT gets every "
                     "byte the machine received)",
              Cut);
}
