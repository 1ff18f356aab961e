// Speed goal of the main window: start to the welcome screen against an
// empty window of the same size.
#include "BenchSuite.h"

#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

void RegisterBench_App(BenchSuite& suite)
{
    suite.Add("main window up to the welcome screen / an empty window", 5.0, [] {
        if (!EnsureInterface())
            return 1e9;
        CQN_IntRect placed{0, 0, 0, 0};
        const double main = BenchSuite::Seconds(
            [&placed] {
                CQN_ImporterRegistry importers;
                CQN_VeskProjectFiles files;
                RegisterAppServices(importers, files);
                CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
                if (!window.CreateMainWindow())
                    return;
                window.Show(true);
                ProcessPendingEvents();
                (void)window.GetRestoredWindowRect(placed);
            },
            5);
        // The bare window: a top-level window with nothing in it, shown at
        // the main window's place and size, so that both fill as many pixels.
        constexpr int kEmptyWindow = 90001;
        GetDialogTemplates().Register(kEmptyWindow, +[] { return Window("", Column({Placeholder(1).Grow(1)})); });
        const double empty = BenchSuite::Seconds(
            [&placed] {
                CQN_Dialog window;
                if (!window.CreateModelessWindow(kEmptyWindow, nullptr, 0))
                    return;
                CQN_IntRect rect = placed;
                (void)window.MoveToRectOnScreen(rect, 0);
                window.Show(true);
                ProcessPendingEvents();
            },
            5);
        return main / std::max(empty, 1e-9);
    });
}
