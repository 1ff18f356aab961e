// Speed goal of the main window: start to the welcome screen against a bare window.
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
        // The bare window: a top-level window with nothing in it.
        constexpr int kEmptyWindow = 90001;
        GetDialogTemplates().Register(kEmptyWindow, +[] { return Window("", Column({Stretch()})); });
        const double empty = BenchSuite::Seconds(
            [] {
                CQN_Dialog window;
                if (!window.CreateModelessWindow(kEmptyWindow, nullptr, 0))
                    return;
                window.Show(true);
                ProcessPendingEvents();
            },
            5);
        const double main = BenchSuite::Seconds(
            [] {
                CQN_ImporterRegistry importers;
                CQN_VeskProjectFiles files;
                RegisterAppServices(importers, files);
                CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
                if (!window.CreateMainWindow())
                    return;
                window.Show(true);
                ProcessPendingEvents();
            },
            5);
        return main / std::max(empty, 1e-9);
    });
}
