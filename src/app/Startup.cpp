// The start-up steps before the main window: folders, setup files, the
// cutter catalogue and the edition's defaults.
#include "app/Startup.h"

// Before the document headers: their MaterialLimits() would hide the
// edition's limits record of the same name.
#include "options/InstallConfig.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/Document.h"
#include "document/autosave/Process.h"
#include "document/mat/MatSizes.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/FilePath.h"
#include "model/object/ObjectTypes.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "platform/system/ProgramPaths.h"
#include "platform/system/WellKnownFolders.h"
#include "ui/core/MessageBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

/// Makes the folder when it is missing and accepts it only when it is a
/// real folder of this user, so that nobody else can plant files the
/// program later imports.
bool EnsurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

} // namespace

CQN_FilePath SetupFolder()
{
    CQN_FilePath own(vd::platform::DataHome());
    own.AppendComponent("Holmvik");
    own.AppendComponent("Setup");
    if (own.Exists())
        return own;
    std::string shared = "/usr/local/share";
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs != nullptr && *dirs != '\0') {
        shared = dirs;
        shared = shared.substr(0, shared.find(':'));
    }
    CQN_FilePath machine(shared);
    machine.AppendComponent("holmvik");
    machine.AppendComponent("Setup");
    return machine;
}

bool FindSetupFolder(CQN_VeskAppOptions& options, CQN_InstallConfig& config, const CQN_FilePath& setupFolder)
{
    bool ok = true;
    if (GetRunTempFolder().empty() && !CreateRunTempFolder()) {
        ShowErrorBoxByIds(nullptr, 133, 156, static_cast<int>(GetLastFileError()));
        ok = false;
    }
    if (const std::string temp = GetRunTempFolder(); !temp.empty()) {
        const std::string import = temp + "/Import";
        if (EnsurePrivateFolder(import))
            options.importFolder.SetPath(import);
        else
            options.importFolder = CQN_FilePath();
    }
    CQN_FilePath installer(vd::platform::ProgramFolder());
    installer.AppendComponent("Installer.xml");
    (void)ReadInstallConfig(installer, config); // a missing file leaves the standard edition
    CQN_FilePath cutters = setupFolder;
    cutters.AppendComponent("Init_Cutter.xml");
    options.init_cutter_path = cutters;
    (void)options.ReadLanguageCode();
    CQN_FilePath language = setupFolder;
    language.AppendComponent("Setup_Lang.xml");
    (void)ReadSetupLanguageFile(language, options);
    return ok;
}

bool InitCutterCatalogue(const CQN_VeskAppOptions& options, const CQN_InstallConfig& config)
{
    const int edition = static_cast<int>(config.edition);
    // The catalogue reads "Init_Cutter.xml" from the folder that holds it.
    CQN_FilePath setup = options.init_cutter_path;
    const std::string file = setup.GetPathUtf8();
    const std::string folder =
        file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/'));
    const bool hadList = !file.empty() && setup.Exists();
    CQN_VeskCutterList* catalogue = BuildCutterCatalogue(edition, folder, vd::platform::DocumentsFolder());
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    if (config.edition == Edition::Tavisk && catalogue != nullptr && mine != nullptr) {
        constexpr std::uint32_t kEditionBrand = 71;
        if (CQN_VeskCutter* brand = catalogue->FindBrand(kEditionBrand, -1))
            (void)mine->AddUnique(brand);
        mine->SetCurrent(mine->Brands().empty() ? nullptr : mine->Brands().front());
    }
    (void)EnsureActiveMatSizeSet();
    return hadList && !setup.Exists(); // the catalogue deletes the file it read
}

void ApplyInstalledEditionDefaults(CQN_VeskAppOptions& options, const CQN_InstallConfig& config)
{
    if (const auto limits = ApplyEditionDefaults(options, config)) {
        CQN_VeskMaterialLimits& document = ::MaterialLimits();
        document.max_width_thou = limits->widthThousandths;
        document.max_height_thou = limits->lengthThousandths;
        document.max_width_in = limits->widthThousandths / 1000.0;
        document.max_height_in = limits->lengthThousandths / 1000.0;
    }
    CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    if (catalogue != nullptr && catalogue->RestrictToInstallation(static_cast<int>(config.edition)) &&
        mine != nullptr)
        (void)mine->RetainOnly(*catalogue);
}

void TidyProcessFolderAtExit(const CQN_AppFolders& folders, int instancesRunning)
{
    RemoveProcessFolderAtExit(folders.Get(AppFolder::ProcessAssets), instancesRunning,
                              [](int pid) { return CQN_VeskProcess::OtherRunOfIdRunning(pid); });
}

void TidyStartupFolders(const CQN_AppFolders& folders)
{
    // Runs in other containers over the same home are not in this system's
    // process table; their run locks tell that their working files are in use.
    CleanupStaleProcessFolders(folders.Get(AppFolder::ProcessAssets),
                               [](int pid) { return CQN_VeskProcess::IsRunning(pid); });
    const CQN_FilePath& shared = folders.Get(AppFolder::SharedData);
    if (shared.IsEmpty())
        return;
    CQN_FilePath stale = shared;
    stale.AppendComponent("Setup");
    stale.AppendComponent("Init_Dorsk.xml");
    if (stale.Exists() && unlink(stale.GetPathUtf8().c_str()) != 0)
        SetLastFileError(errno);
    CQN_FilePath oldPresets = shared;
    oldPresets.AppendComponent("Presets");
    CQN_VeskOldPresetsMove& found = StartupOldPresetsMove();
    found.found = oldPresets.IsFolder();
    found.moved = MoveOldPresets(oldPresets, folders.Get(AppFolder::Presets));
}

bool LockAndPrepareFolders(CQN_AppFolders& folders, CQN_VeskProcess& lock,
                           const std::function<bool(CQN_AppFolders&)>& create)
{
    // The lock is held from here to the end of the run, with or without a
    // document open. It lives in the undo root, which needs none of the
    // folders made below. Without it the run goes on: only a start in
    // another container could then mistake its files for an ended run's.
    (void)lock.Acquire();
    const bool made = create ? create(folders) : folders.CreateFolders();
    TidyStartupFolders(folders);
    return made;
}

CQN_VeskOldPresetsMove& StartupOldPresetsMove()
{
    static CQN_VeskOldPresetsMove found;
    return found;
}

int MoveOldPresets(const CQN_FilePath& oldFolder, const CQN_FilePath& presets)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from(oldFolder.GetPathUtf8());
    if (oldFolder.IsEmpty() || !fs::is_directory(fs::symlink_status(from, error)))
        return 0;
    const fs::path to(presets.GetPathUtf8());
    int moved = 0;
    if (!presets.IsEmpty() && fs::is_directory(to, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
            std::error_code kind;
            // Links are left where they are, like folders.
            if (!entry.is_regular_file(kind) || entry.is_symlink(kind) || entry.path().extension() != ".xml")
                continue;
            const fs::path target = to / entry.path().filename();
            // A hard link fails on an existing name, so a preset the user
            // already has is never replaced; across file systems the file
            // is copied, again only to a free name.
            if (link(entry.path().c_str(), target.c_str()) == 0) {
                if (unlink(entry.path().c_str()) == 0)
                    ++moved;
                continue;
            }
            if (errno != EXDEV && errno != EPERM)
                continue;
            std::error_code copied;
            if (fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, copied) && !copied &&
                fs::remove(entry.path(), copied))
                ++moved;
        }
    }
    if (fs::is_empty(from, error) && !error)
        fs::remove(from, error);
    return moved;
}

void ApplyObjectDefaults(const CQN_VeskAppOptions& options)
{
    SetDefaultShadowSize(options.default_shadow_size);
    DefaultKeepAspectRatio = options.keep_proportions_by_default;
    // New shapes take the colours they had when the program last quit.
    DefaultStyle().SetFillColor(options.last_fillcolor);
    DefaultStyle().SetStrokeColor(options.last_strokecolor);
}
