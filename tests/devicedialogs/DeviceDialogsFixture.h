#pragma once
/// What the device dialog tests share: a generic HPGL cutter of 1016 steps
/// per inch on a simulated machine, with the generic mark set and the cut
/// flow's alignment record. The fixture owns everything; the dialogs and
/// step machines under test borrow it.
#include "DialogRun.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "drivers/SimulatedMachineTest.h"
#include "drivers/hpgl/HpglDialect.h"
#include "regmarks/RegMarks.h"

#include <array>
#include <memory>

class DeviceDialogTest : public SimulatedMachineTest
{
protected:
    /// The expected marks of the examples: (0.75, 0.75), (5.25, 0.75),
    /// (0.75, 4.25) and (5.25, 4.25) inches by mark index.
    static constexpr std::array<MarkPoint, 4> kExpected{
        MarkPoint{762, 762}, MarkPoint{5334, 762}, MarkPoint{762, 4318}, MarkPoint{5334, 4318}};

    DeviceDialogTest()
    {
        brand.marks = &marks;
        marks.SetLayoutType(static_cast<int>(MarkLayout::ThreeTop));
        marks.SetExpectedCorners(kExpected);
        driver = std::make_unique<CQN_VeskDeviceHpglDialect>(*FindHpglDialect(DriverKind::PlotterGeneric), brand,
                                                             clock, machine);
    }

    /// A request for the dialog of that class on the run's host and document,
    /// driving the device with the brand and the flow's record.
    CQN_VeskDeviceDialogRequest Request(const std::string& className, DialogRun& run, CQN_VeskDevice& device)
    {
        CQN_VeskDeviceDialogRequest request;
        request.choice.className = className;
        request.host = &run.host;
        request.document = &run.document;
        request.driver = &device;
        request.brand = &brand;
        request.scratch = &record;
        return request;
    }

    /// The last pen-up move the machine received, as "x,y"; empty for none.
    [[nodiscard]] std::string LastMove() const
    {
        const std::size_t at = machine.received.rfind("PU");
        if (at == std::string::npos)
            return {};
        const std::size_t end = machine.received.find(';', at);
        return machine.received.substr(at + 2, end - at - 2);
    }

    CQN_VeskRegMarks marks;
    CQN_VeskCutFamilyScratch record;
    std::unique_ptr<CQN_VeskDeviceHpglDialect> driver;
};
