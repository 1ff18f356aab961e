#pragma once
/// The gallery: every registered dialog template and a showcase of every
/// control kind, filled with sample content, saved as pictures or shown in a
/// window. The gallery program and the template checks use it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQN_Dialog;

/// The number of the control showcase in the template registry.
inline constexpr int kControlShowcaseTemplate = 990001;

/// Makes the program's own dialog object for a template, so that its start-up
/// (pictures on buttons, lists) runs in the gallery as in the program; null
/// for a template it has no class for, which then opens as a plain dialog.
using GalleryDialogMaker = std::function<std::unique_ptr<CQN_Dialog>(int number)>;
void SetGalleryDialogMaker(GalleryDialogMaker maker);

/// Registers the showcase (and every template the interface libraries have).
void RegisterGalleryTemplates();
/// Saves "<number> <title>.png" for every template into the folder; answers
/// the files written. Problems found by the layout check go to problems.
std::vector<std::string> SaveGalleryPictures(const std::string& folder, std::vector<std::string>* problems);
/// Opens the template as its own dialog class would, checks its layout and
/// answers the findings (empty: all good).
std::vector<std::string> CheckGalleryTemplate(int number);
/// Opens the template as CheckGalleryTemplate does and answers where it does
/// not fit the work area of its screen (empty: it fits, buttons in sight).
std::vector<std::string> CheckGalleryTemplateFits(int number);
/// Shows one template in a window until it closes; false for an unknown number.
bool ShowGalleryTemplate(int number);
/// The command line of the gallery program. --help prints the usage
/// without starting the toolkit.
int RunGallery(int argc, char** argv);
/// Before the toolkit starts: true when the command line asks for the usage
/// only. Otherwise a run that saves pictures uses the toolkit's offscreen
/// platform (unless one is chosen already) with one screen of --screen WxH
/// (1920x1080 by default), so that no display is needed and every dialog
/// has the size it opens at on such a screen.
bool PrepareGalleryRun(int argc, char** argv);
