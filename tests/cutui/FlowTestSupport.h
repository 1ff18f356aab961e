#pragma once
// The fixture of the cut flow tests: a host that records what the flow asks
// of the main window, a document with its page, the catalogue, and either
// the simulated HPGL machine behind the real drivers or a scripted driver.
// Message boxes and dialogs are answered by the test; nothing is shown.

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/CutMaterialPreset.h"
#include "cutui/CutHost.h"
#include "cutui/RecordingCutHost.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/flow/CutUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "platform/time/Clock.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        RegisterCutUi();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.text.ToUtf8());
            return boxAnswer;
        });
        catalogue.PopulateCatalogue(0);
        document.mat_wu = document.mat_hu = 12000;
        page = document.AddNewPage();
        host.document = &document;
        RegisterDriverFactory(&factory);
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        RegisterDriverFactory(nullptr);
        SetMessageBoxResponder({});
    }

    CQN_VeskCutter& Brand(const char* company, const char* model)
    {
        for (CQN_VeskCutter* brand : catalogue.Brands())
            if (brand->GetCompanyName().ToUtf8() == company) {
                const int index = ModelIndex(*brand, model);
                EXPECT_GE(index, 0) << company << " has no model " << model;
                brand->SetModelIndex(std::max(0, index));
                brand->LoadPresets(std::string(), true); // builds the holders' tool data
                return *brand;
            }
        ADD_FAILURE() << "no brand " << company;
        return *catalogue.Brands().front();
    }
    /// The model of that shown name (or key), -1 when the brand has none.
    static int ModelIndex(CQN_VeskCutter& brand, const char* model)
    {
        const ChoiceTexts names = brand.FillModelNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].ToUtf8() == model)
                return static_cast<int>(i);
        return brand.IndexOfModel(CQN_WideString(model));
    }
    /// The model's first cut holder on the preset the cut settings give it,
    /// without blade offset or overcut: the outline is cut as drawn.
    static void CutAsDrawn(CQN_VeskCutterSettings& model)
    {
        CQN_VeskCutterSettingsToolData& tool = *model.GetCutToolData(0);
        if (CQN_VeskCutMaterialPresetManager* presets = model.GetMaterialPresetManager())
            (void)tool.TakeMaterialPresetOfItsKind(*presets);
        tool.bl_off = 0;
        tool.bl_ov = 0;
    }
    /// A rectangle of the size in inches with its corner at (x, y) inches.
    CQN_VeskObject* AddRect(double x, double y, double width, double height)
    {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().AddRect(96 * x, 96 * y, 96 * (x + width), 96 * (y + height));
        shape->UpdateVisualBounds();
        CQN_VeskObject* raw = shape.get();
        EXPECT_TRUE(page->AddObject(std::move(shape)));
        return raw;
    }
    /// Runs the script on the interface thread once the next modal run has
    /// started; it is posted again while `ready` answers false.
    void WhenReady(std::function<bool()> ready, std::function<void()> script)
    {
        PostToInterfaceThread([this, ready, script] {
            if (ready())
                script();
            else
                WhenReady(ready, script);
        });
    }

    CQN_VeskCutterList catalogue{kCatalogueList};
    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    RecordingCutHost host;
    CQN_SimulatedHpglMachine machine;
    CQN_ManualClock clock;
    CQN_VeskDriversFactory factory{machine, clock};
    std::vector<std::string> boxes;
    int boxAnswer = kIdOk;
};
