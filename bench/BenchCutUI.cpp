// Speed goals of the cut settings on a page of 5,000 paths: opening the Cut
// Settings dialog against full repaints of the mat canvas, and a step of the
// Force slider (which asks the dialog to bring its preview up to date)
// against one full repaint.
#include "BenchSuite.h"

#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "cutters/CutterList.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/RecordingCutHost.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/flow/CutUI.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "model/object/ObjectShape.h"
#include "platform/time/Clock.h"
#include "ui/core/Interface.h"

#include <memory>

namespace {

constexpr int kPaths = 5000;

/// The page, the canvas that shows it and a cut flow over it.
struct CutScene
{
    CutScene()
    {
        RegisterCutUi();
        document.SetMatSize(12000, 12000);
        page = document.AddNewPage();
        for (int i = 0; i < kPaths; ++i) {
            const double x = (i % 100) * 11.0 + 2, y = (i / 100) * 22.0 + 2;
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            shape->GetPathList().AddRect(x, y, x + 8, y + 8);
            shape->UpdateVisualBounds();
            (void)page->AddObject(std::move(shape));
        }
        canvasHost.document = &document;
        canvasHost.canvas = &canvas;
        canvas.SetClientSize(1920, 1080, 1.0);
        canvas.SetMatSize(12, 12, MatLandscape);
        canvas.SetMaterialSize(12, 12, MatLandscape);
        canvas.ZoomAt(canvas.GetFitZoom(1), 6, 6);
        cutHost.document = &document;
        catalogue.PopulateCatalogue(0);
        brand = catalogue.Brands().front();
        brand->LoadPresets(std::string(), true);
        driver = std::make_unique<CQN_VeskDevice>(*brand, clock);
        PrepareJobs();
    }
    void PrepareJobs()
    {
        jobList.Reset();
        CQN_VeskCutArea area;
        (void)cutHost.PrepareCutJobList(*brand, jobList, area);
    }
    double FullRepaint()
    {
        return BenchSuite::Seconds([this] { canvas.Redraw(RedrawMat); }, 3);
    }

    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    FakeCanvasHost canvasHost;
    CQN_VeskControlMat canvas{canvasHost};
    RecordingCutHost cutHost;
    CQN_VeskCutterList catalogue{kCatalogueList};
    CQN_VeskCutter* brand = nullptr;
    CQN_ManualClock clock;
    std::unique_ptr<CQN_VeskDevice> driver;
    CQN_VeskCutJobList jobList;
};

CutScene& TheScene()
{
    static CutScene scene;
    return scene;
}

/// Opening the dialog up to the moment it can be used, then closing it.
double OpenCutSettings()
{
    if (!EnsureInterface())
        return 1e9;
    CutScene& scene = TheScene();
    const double open = BenchSuite::Seconds(
        [&scene] {
            CQN_VeskCutSettings2Dialog dialog(scene.cutHost, &scene.document, scene.jobList, *scene.driver);
            PostToInterfaceThread([&dialog] { dialog.EndWithCommand(kIdCancel); });
            dialog.DoModal(CQN_VeskCutSettings2Dialog::kTemplate, nullptr, 0);
        },
        3);
    return BenchSuite::Ratio(open, scene.FullRepaint());
}

/// What a step of the Force slider asks of the dialog, against a repaint.
double ForceStep()
{
    if (!EnsureInterface())
        return 1e9;
    CutScene& scene = TheScene();
    double step = 0;
    CQN_VeskCutSettings2Dialog dialog(scene.cutHost, &scene.document, scene.jobList, *scene.driver);
    PostToInterfaceThread([&dialog, &step] {
        step = BenchSuite::Seconds([&dialog] { dialog.OnPreviewDataChanged(1); }, 5);
        dialog.EndWithCommand(kIdCancel);
    });
    dialog.DoModal(CQN_VeskCutSettings2Dialog::kTemplate, nullptr, 0);
    return BenchSuite::Ratio(step, scene.FullRepaint());
}

} // namespace

void RegisterBench_CutUI(BenchSuite& suite)
{
    suite.Add("cut settings: opening with 5,000 paths / full canvas repaint", 3.0, OpenCutSettings);
    suite.Add("cut settings: a Force slider step / full canvas repaint", 1.0 / 20, ForceStep);
}
