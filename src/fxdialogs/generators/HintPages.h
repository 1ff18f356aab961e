#pragma once
/// The hint pages of the generator dialogs: HTML files of a folder of the
/// program's "Hints" resources, in the program's language when a page of
/// that language exists, else in English.

#include "foundation/files/FilePath.h"

class CQN_WebBrowserControl;

/// The folder of one dialog's pages ("Templates", "Rhinestones"); empty when
/// the program's resources are not found.
[[nodiscard]] CQN_FilePath HintFolder(const char* topic);
/// The page's file in the folder: "<name>_<language>.html" when the program's
/// language is not English and that file exists, else "<name>.html".
[[nodiscard]] CQN_FilePath LocalizedHintPage(const CQN_FilePath& folder, const char* name);
/// Shows the page in the viewer; a missing page shows nothing.
bool ShowHintPage(CQN_WebBrowserControl& viewer, const CQN_FilePath& folder, const char* name);
