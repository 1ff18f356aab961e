// vardeno-gallery FOLDER [--scale N]: saves a PNG of every registered dialog
// and pane and of the control showcase.
// vardeno-gallery --show NUMBER [--scale N]: shows one of them in a window
// until it is closed (for looking at it on a display).
#include "ui/core/Gallery.h"

int main(int argc, char** argv) { return RunGallery(argc, argv); }
