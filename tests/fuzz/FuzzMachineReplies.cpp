// The drivers reading what a machine answers. The first two bytes choose the
// brand and model of the catalogue; the rest are the machine's answers, one
// piece after each write it receives (each piece's length is the byte before
// it). Every driver then tests its connection and cuts a triangle, so the
// status, acknowledgement and mark replies of every family meet any bytes.
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/CutContext.h"
#include "drivers/Device.h"
#include "drivers/DriverFixtures.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"

#include <cstddef>
#include <cstdint>

namespace {

/// The writes a machine takes without an answer before the user cancels.
constexpr std::size_t kPatience = 1000;

CQN_VeskCutterList& Catalogue()
{
    static CQN_VeskCutterList* catalogue = [] {
        auto* list = new CQN_VeskCutterList(kCatalogueList); // lives for the whole run
        list->PopulateCatalogue(0);
        return list;
    }();
    return *catalogue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto& brands = Catalogue().Brands();
    CQN_VeskCutter* brand = brands[data[0] % brands.size()];
    if (brand->Models().empty())
        return 0;
    brand->SetModelIndex(static_cast<int>(data[1] % brand->Models().size()));

    CQN_SimulatedHpglMachine machine;
    CQN_VeskProgress progress;
    std::size_t at = 2;
    std::size_t unanswered = 0;
    machine.respond = [&](std::string_view, CQN_SimulatedHpglMachine& m) {
        if (at >= size) {
            // A machine with nothing more to say is asked on: after a while
            // the user cancels, as at a silent machine, since the waits for
            // the user (loading the mat) have no time limit of their own.
            if (++unanswered == kPatience)
                progress.SetCancelRequested(true);
            return;
        }
        const std::size_t piece = data[at++];
        const std::size_t count = piece < size - at ? piece : size - at;
        m.Reply(std::string_view(reinterpret_cast<const char*>(data + at), count));
        at += count;
    };
    CQN_ManualClock clock;
    CQN_VeskDriversFactory factory(machine, clock);
    RegisterDriverFactory(&factory);
    if (DevicePtr driver = brand->CreateDevice()) {
        (void)driver->TestConnection();
        CQN_VeskCutContext context;
        context.jobNames = {"Page 1"};
        context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Triangle(builder); };
        (void)driver->Cut(context, &progress);
    }
    RegisterDriverFactory(nullptr);
    return 0;
}
