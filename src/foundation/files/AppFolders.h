#pragma once
/// The one place where the program keeps the folders it works in: the
/// program folder, the user's data folder with its libraries, downloads,
/// presets and recovery files, the shared data folder, a per-process folder
/// for temporary assets, and folders inside the program's private temporary
/// folder. Created on first use by GetAppFolders, filled by the application's
/// start-up (FillStartupFolders), asked by every part of the program. Lives
/// until the process ends; written only by the interface thread at start-up.
///
/// Places on this system: user data is "Holmvik" in the Documents folder
/// ($XDG_DOCUMENTS_DIR), shared data "Holmvik" in the data home
/// ($XDG_DATA_HOME, writable without special rights), and the process assets
/// "Assets/<pid>" inside user data.

#include "foundation/files/FilePath.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

/// The slots of the folder table, numbered as they are stored.
enum class AppFolder : int {
    ProcessAssets = 1,
    Program = 2,
    UserData = 3,
    SharedData = 4,
    Logs = 5,
    Projects = 6,
    Designs = 7,
    Fonts = 8,
    Patterns = 9,
    Mats = 10,
    Favourites = 11,
    ProductData = 12,
    Preferences = 13,
    Recovery = 14,
    DesignDownloads = 15,
    PatternDownloads = 16,
    FontDownloads = 17,
    ProjectDownloads = 18,
    FirstDesignShop = 19,
    SecondDesignShop = 20,
    Shapes = 21,
    ShapeProjects = 22,
    Data = 23,
    Test = 24,
    Pens = 25,
    Palettes = 26,
    MatsLibrary = 27,
    Gradients = 28,
    LineStyles = 29,
    Presets = 30,
    CutPlugins = 33,
    Spool = 37,
};

inline constexpr int kAppFolderSlots = 37;
/// Names of the two folders for designs bought from outside shops (slots 19
/// and 20).
inline constexpr std::string_view kFirstDesignShopFolder = "Shop Designs";
inline constexpr std::string_view kSecondDesignShopFolder = "Web Designs";

class CQN_AppFolders
{
public:
    CQN_AppFolders() = default;

    [[nodiscard]] const CQN_FilePath& Get(AppFolder slot) const { return slots_[Index(slot)]; }
    [[nodiscard]] CQN_FilePath& Get(AppFolder slot) { return slots_[Index(slot)]; }
    void Set(AppFolder slot, const CQN_FilePath& path) { slots_[Index(slot)] = path; }
    /// A slot by its stored number (1 to 37); null outside.
    [[nodiscard]] const CQN_FilePath* Slot(int number) const;

    /// Sets every slot that start-up fills, from this system's places, and
    /// moves the process assets into user data ("Assets/<pid>"). Creates the
    /// user data folder when missing, as start-up always has.
    void FillStartupFolders();
    /// CreateFolders, then LoadConfig; true.
    bool InitFolders();
    /// Creates the missing folders in order (each parent first). False when
    /// one cannot be made; a missing user data folder stops at once.
    [[nodiscard]] bool CreateFolders();
    /// The folders the last CreateFolders could not make, in its order
    /// (the optional ones left out).
    [[nodiscard]] const std::vector<CQN_FilePath>& UnmadeFolders() const { return unmade_; }
    /// When "VeskConfig.dat" exists in the product data folder, hands it and
    /// the configuration values to the reader the application installed
    /// (SetAppConfigReader) and answers its result. False when the file does
    /// not exist or no reader is installed; the values then stay as they are.
    [[nodiscard]] bool LoadConfig();
    void GetMonogramFramesFolder(CQN_FilePath& out) const;
    void GetMonogramTextFolder(CQN_FilePath& out) const;

    std::array<std::uint8_t, 3> config{}; ///< filled by the application's configuration reader
    std::int32_t kind = 0;

private:
    static std::size_t Index(AppFolder slot) { return static_cast<std::size_t>(slot) - 1; }
    std::array<CQN_FilePath, kAppFolderSlots> slots_;
    std::vector<CQN_FilePath> unmade_;
};

/// The application's reader of "VeskConfig.dat": fills the three
/// configuration values (and settings of its own) from the file; true when
/// the file was read.
using AppConfigReader = std::function<bool(std::array<std::uint8_t, 3>& config, const CQN_FilePath& file)>;
/// Installs the reader that LoadConfig hands the file to; an empty one removes it.
void SetAppConfigReader(AppConfigReader reader);

/// The object of kind 1, constructed on first call with its process-assets
/// slot ("Assets") and test slot ("dtest") in the program's temporary folder.
CQN_AppFolders& GetAppFolders();
/// The first registered object of a kind; kind 0 gives the first one at all.
CQN_AppFolders* FindAppFolders(std::int32_t kind);
/// Answers whether a run of the program with that process id is still at
/// work, as its own records tell (a held lock), whatever this system's
/// process table shows: a run in another container has an id of its own
/// there, and this system knows nothing of it.
using ProcessRunHeld = std::function<bool(int pid)>;
/// Removes the per-process asset folders of earlier runs whose process no
/// longer runs this program, whole with their subfolders. A folder whose id
/// `runHeld` answers for stays. Names that do not start with a number, and 0,
/// are left alone; links are never followed.
void CleanupStaleProcessFolders(const CQN_FilePath& processAssets, const ProcessRunHeld& runHeld = {});
/// At the end of a run: when no other process of the program runs (at most
/// `instancesRunning`, this one, counted), this process's asset folder goes
/// whole, its subfolders too. It stays while `otherRunHeld` answers for the
/// folder's process id: another run, in another container, was given the
/// same id and works in the same folder. A link in the folder's place is
/// left alone.
void RemoveProcessFolderAtExit(const CQN_FilePath& processAssets, int instancesRunning,
                               const ProcessRunHeld& otherRunHeld = {});

/// A user folder that an older version kept elsewhere: while `folder` holds
/// no file, the plain files of `older` move into it (made when missing),
/// never replacing a file; links stay where they are, and `older` goes once
/// it is empty. With a `name`, only the file of that name moves and `older`
/// stays. Answers the number of files moved.
int MoveOlderUserFiles(const CQN_FilePath& older, const CQN_FilePath& folder, std::string_view name = {});
