// vardeno-gallery FOLDER [--scale N]: saves a PNG of every registered dialog
// and pane and of the control showcase.
// vardeno-gallery --show NUMBER [--scale N]: shows one of them in a window
// until it is closed (for looking at it on a display).
//
// The main window is made first (and never shown) with a project open, so
// that every dialog the program and its working area register is in the
// gallery too.
#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "ui/core/Gallery.h"
#include "ui/core/Interface.h"

#include <cstring>
#include <cstdlib>

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scale") == 0)
            setenv("QT_SCALE_FACTOR", argv[i + 1], 1); // before the toolkit starts
    InitInterface(argc, argv);
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
    (void)window.CreateMainWindow();
    (void)window.NewDefaultProject(); // the working area registers the panels' dialogs
    return RunGallery(argc, argv);
}
