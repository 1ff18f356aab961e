// Every brand of the catalogue makes its kind of driver, and every model
// cuts the example triangle on a simulated machine of its family, or reports
// that no machine was found.
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "drivers/Device.h"
#include "drivers/Drivers.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedProtocols.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// The kinds whose driver is not built yet. A kind that gains its driver, or
/// loses it, fails the test until this list says so.
const std::set<DriverKind> kKindsWithoutDriver = {};

TEST(CatalogueTable, TheBrandsMakeTheirKindsOfDriver)
{
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    std::set<DriverKind> kinds;
    int models = 0;
    for (CQN_VeskCutter* brand : catalogue.Brands()) {
        for (int index = 0; index < static_cast<int>(brand->Models().size()); ++index) {
            brand->SetModelIndex(index);
            kinds.insert(brand->GetDriverKind());
            ++models;
        }
    }
    EXPECT_EQ(catalogue.Brands().size(), 119u);
    EXPECT_EQ(kinds.size(), 86u);
    EXPECT_EQ(models, 364);
    for (const DriverKind kind : kinds)
        EXPECT_EQ(CQN_VeskDriversFactory::Makes(kind), !kKindsWithoutDriver.contains(kind))
            << DriverClassName(kind);
}

TEST(CatalogueTable, EveryModelCutsOrReportsNoMachine)
{
    CQN_SimulatedHpglMachine machine;
    CQN_ManualClock clock;
    CQN_VeskDriversFactory factory(machine, clock);
    RegisterDriverFactory(&factory);
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    int models = 0;
    for (CQN_VeskCutter* brand : catalogue.Brands()) {
        for (int index = 0; index < static_cast<int>(brand->Models().size()); ++index) {
            brand->SetModelIndex(index);
            if (kKindsWithoutDriver.contains(brand->GetDriverKind()))
                continue;
            // Some models start on a connection that is not searched, only
            // remembered: give them a remembered port of the simulated machine.
            CQN_VeskCutterSettings& settings = *brand->GetCurrentSettings();
            if (settings.last_kind != static_cast<std::int32_t>(ConnKind::Usb))
                settings.GetCurrentPort().number = 1;
            CQN_VeskCutContext context;
            context.jobNames = {"Triangle"};
            context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Triangle(builder); };
            const std::string name = brand->GetCompanyName().ToUtf8() + " " + brand->GetModelName().ToUtf8();
            CQN_VeskProgress progress;
            for (const bool present : {true, false}) {
                machine.present = present;
                machine.received.clear();
                AnswerAsMachineOf(machine, brand->GetDriverKind());
                DevicePtr driver = brand->CreateDevice();
                ASSERT_NE(driver, nullptr) << name;
                EXPECT_EQ(driver->Cut(context, &progress), present) << name;
                EXPECT_EQ(driver->error, present ? DriverError::None : DriverError::NoMachine) << name;
                EXPECT_EQ(machine.received.empty(), !present) << name;
            }
            ++models;
        }
    }
    RegisterDriverFactory(nullptr);
    EXPECT_EQ(models, 364);
}

} // namespace
