#include "cutui/WindowlessCut.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/flow/WindowlessCutHost.h"
#include "document/Document.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedProtocols.h"
#include "platform/time/Clock.h"
#include "ui/core/Interface.h"

#include <filesystem>

#include <stdlib.h>

namespace {

/// A folder of the cut's own for the brand's preset files, gone with it.
struct ScratchFolder
{
    ScratchFolder()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vardeno-cut-XXXXXX").string();
        if (mkdtemp(folder.data()) != nullptr)
            path = folder;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

/// The family's machine stands on the serial line the user named in the
/// port list, when the model connects over a serial line and no line is
/// named yet. Without it a serial model reaches the machine only where its
/// brand's search looks at serial devices, and some look only at USB,
/// Bluetooth and the network: the user of such a model names the line.
void NameSerialLineOfMachine(CQN_VeskCutter& brand)
{
    CQN_VeskCutterSettings* model = brand.GetCurrentSettings();
    if (model == nullptr || static_cast<ConnKind>(model->last_kind) != ConnKind::Serial ||
        model->GetCurrentPort().IsUsable())
        return;
    CQN_DevicePort line;
    line.kind = ConnectionKind::Serial;
    line.number = 1;
    line.path = CQN_WideString("/dev/ttyUSB0");
    line.name = CQN_WideString("ttyUSB0");
    (void)model->SetPort(&line);
}

} // namespace

SimulatedCut CutWithoutWindows(CQN_VeskDocument& document, CQN_VeskCutter& brand, CQN_VeskAppOptions& options,
                               CQN_VeskCutWithoutWindows run, CQN_SimulatedHpglMachine* machine,
                               std::function<void(std::string_view bytes)> passOn)
{
    SimulatedCut result;
    result.run = std::move(run);
    // The cut settings dialog is made as for the user, hidden: the toolkit
    // runs without a display where none is named.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!EnsureInterface()) {
        result.run.messages.emplace_back("The interface toolkit could not start.");
        return result;
    }
    RegisterCutUi();
    CQN_SimulatedHpglMachine own;
    if (machine == nullptr) {
        machine = &own;
        AnswerAsMachineOf(own, brand.GetDriverKind());
        NameSerialLineOfMachine(brand);
        own.passOn = std::move(passOn);
    }
    const std::size_t before = machine->received.size();
    CQN_ManualClock clock; // the machine's pauses take no real time here
    CQN_VeskDriversFactory factory(*machine, clock);
    RegisterDriverFactory(&factory);
    const ScratchFolder presets;
    CQN_VeskWindowlessCutHost host(&document, options, presets.path);
    // The brand is the cutter in use, and the document's cuttable area is
    // that brand's, as the main window makes it when a cutter is chosen.
    CQN_VeskCatalogueCurrentCutter inUse(&brand);
    CQN_VeskCurrentCutter* sourceBefore = GetCurrentCutterSource();
    SetCurrentCutterSource(&inUse);
    document.UpdateCuttableArea();
    {
        CQN_VeskCutUI flow(host);
        result.ok = flow.RunCutWithoutWindows(brand, result.run);
    }
    SetCurrentCutterSource(sourceBefore);
    RegisterDriverFactory(nullptr);
    result.paused = clock.Elapsed();
    // The cut's own machine hands its bytes over rather than copying them: a
    // large cut's output is held once.
    if (machine == &own)
        result.bytes = std::move(machine->received);
    else
        result.bytes = machine->received.substr(before);
    result.byteCount = result.bytes.size() + (machine == &own ? own.passedOn : 0);
    return result;
}

CQN_VeskCutter* ChooseCatalogueModel(CQN_VeskCutterList& catalogue, const std::string& brandName,
                                     const std::string& modelName)
{
    CQN_VeskCutter* brand = nullptr;
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetCompanyName().ToUtf8() == brandName || candidate->GetKey().ToUtf8() == brandName)
            brand = candidate;
    if (brand == nullptr)
        return nullptr;
    // The model as Manage Cutters shows it (entry i chooses model i, and a
    // brand may show more entries than it has model objects), or its key.
    int model = -1;
    const ChoiceTexts shown = brand->FillModelNames();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].ToUtf8() == modelName)
            model = static_cast<int>(i);
    if (model < 0)
        model = brand->IndexOfModel(CQN_WideString(modelName));
    if (model < 0)
        return nullptr;
    brand->SetModelIndex(model);
    return brand;
}
