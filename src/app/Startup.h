#pragma once
/// What start-up prepares before the main window exists: the program's
/// temporary and import folders, the shared setup folder with the
/// installation's files and language choice, the cutter catalogue, the
/// options from the settings and the defaults of the installed edition.
/// The initialise step of the application object runs these in order.

#include <functional>
#include <string>

#include "foundation/files/FilePath.h"

class CQN_AppFolders;
class CQN_VeskAppOptions;
class CQN_VeskProcess;
struct CQN_InstallConfig;

/// The shared setup folder: "Holmvik/Setup" in the user's data folder when it
/// exists, else "holmvik/Setup" in the first machine-wide data folder
/// ($XDG_DATA_DIRS, else /usr/local/share).
[[nodiscard]] CQN_FilePath SetupFolder();

/// Makes sure the private temporary folder and its "Import" folder exist
/// (refusing a folder that another user owns), reads "Installer.xml" from the
/// program's folder into the configuration, points `init_cutter_path` into
/// the setup folder, takes the language from the settings and then from an
/// installation's "Setup_Lang.xml" (deleting that file). False when the
/// temporary folder cannot be made; the rest is done anyway.
bool FindSetupFolder(CQN_VeskAppOptions& options, CQN_InstallConfig& config, const CQN_FilePath& setupFolder);

/// The cutter lists and the catalogue of the edition, the cutter plug-ins
/// folder, an active set of mat sizes and the cutters of "Init_Cutter.xml".
/// Answers whether that file was read into the user's list.
bool InitCutterCatalogue(const CQN_VeskAppOptions& options, const CQN_InstallConfig& config);

/// After the options are loaded: the edition's option defaults and material
/// limits, then the brands the edition does not carry leave the catalogue
/// and the user's list.
void ApplyInstalledEditionDefaults(CQN_VeskAppOptions& options, const CQN_InstallConfig& config);

/// Once the data folders exist: the asset folders of runs that have ended
/// are removed, a stale "Init_Dorsk.xml" in the shared "Setup" folder is
/// deleted, and presets left in the shared "Presets" folder by older versions
/// move into the user's presets folder (MoveOldPresets).
void TidyStartupFolders(const CQN_AppFolders& folders);

/// Once the folders are filled in: takes this run's lock (`lock`), makes the
/// data folders (`create`; CreateFolders when empty), then tidies
/// (TidyStartupFolders). The lock comes first: a start beside this one in
/// another container sees no process of this id, and only a held lock keeps
/// it from removing the asset folder made next. Answers what `create` did.
bool LockAndPrepareFolders(CQN_AppFolders& folders, CQN_VeskProcess& lock,
                           const std::function<bool(CQN_AppFolders&)>& create = {});

/// At the end of a run that quit: its asset folder goes when no other
/// process of the program runs (`instancesRunning` counts this one) and no
/// other run of the same process id, in another container, holds its lock.
void TidyProcessFolderAtExit(const CQN_AppFolders& folders, int instancesRunning);

/// What the last tidying found of the shared "Presets" folder of older
/// versions, for the start-up log of the main window.
struct CQN_VeskOldPresetsMove
{
    bool found = false; ///< the old folder was there
    int moved = 0;      ///< files moved out of it
};
CQN_VeskOldPresetsMove& StartupOldPresetsMove();

/// Moves every plain file of `oldFolder` whose extension is exactly "xml"
/// into `presets`, never replacing a file there; a file that cannot move
/// stays. The old folder is removed when it is empty afterwards. Answers the
/// number of files moved (0 when the old folder does not exist).
int MoveOldPresets(const CQN_FilePath& oldFolder, const CQN_FilePath& presets);

/// After the options are loaded: new objects take the shadow size and the
/// last fill and stroke colours of the options.
void ApplyObjectDefaults(const CQN_VeskAppOptions& options);
