#pragma once
/// The user's well-known folders as the desktop names them. Each honours its
/// environment variable first (tests redirect them all), then the XDG user
/// folder file "user-dirs.dirs", then the usual place below $HOME. Answers
/// are UTF-8 paths without a trailing separator, and are not created here.

#include <string>

namespace vd::platform {

/// $HOME, else the account's home folder.
std::string HomeFolder();
/// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();
/// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
/// $XDG_STATE_HOME, else ~/.local/state.
std::string StateHome();
/// $XDG_RUNTIME_DIR when it is a folder owned by this user with owner-only
/// access; empty otherwise.
std::string RuntimeFolder();
/// $XDG_DOCUMENTS_DIR, else the user folder file's DOCUMENTS entry, else ~/Documents.
std::string DocumentsFolder();
/// $XDG_DESKTOP_DIR, else the user folder file's DESKTOP entry, else ~/Desktop.
std::string DesktopFolder();
/// $XDG_PICTURES_DIR, else the user folder file's PICTURES entry, else ~/Pictures.
std::string PicturesFolder();
/// $TMPDIR when it is a folder, else /tmp.
std::string TempFolder();

} // namespace vd::platform
