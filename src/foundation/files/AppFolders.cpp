/*
 * Keeps the program's folder paths in numbered slots, makes the folders on disk and clears away
 * the asset folders of processes that have ended. GetAppFolders creates a record of kind 1 on
 * first use, with temporary folders in two slots; FillStartupFolders then places slots under the
 * program, data and user folders, and CreateFolders makes the folders from them, parents first.
 * LoadConfig reads from the product data folder, so it returns false until that slot is filled.
 * The records stay in one function-local registry until the process ends.
 */
#include "foundation/files/AppFolders.h"

#include "platform/system/Processes.h"
#include "platform/system/WellKnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Registry
{
    // Held by pointer, so the references GetAppFolders hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<CQN_AppFolders>> objects;
    // The record GetAppFolders returned last; owned by `objects`.
    CQN_AppFolders* current = nullptr;
};

Registry& Folders()
{
    // Built on the first call, so code running during static initialisation can use it too.
    static Registry registry;
    return registry;
}

AppConfigReader& ConfigReader()
{
    static AppConfigReader reader;
    return reader;
}

CQN_FilePath Inside(const CQN_FilePath& folder, std::string_view name)
{
    CQN_FilePath p;
    p.SetInFolder(name, folder);
    return p;
}

/// Empties a folder opened as `folderFd` and everything below it, dot-named
/// entries too. Links are removed as links, never followed; only real
/// subfolders are entered. Takes ownership of the descriptor.
void DeleteTreeContents(int folderFd)
{
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr) {
        close(folderFd);
        return;
    }
    // Each recursion reads a stream of its own, so `entry` still holds its name for the unlinkat
    // after the recursive call.
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st
        {
        };
        // The entry itself is examined, so a link to a folder is not taken for a folder and goes
        // to the plain unlinkat below.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // The entry may have changed since fstatat; the flags make the open fail if it is now
            // a file or a link. Opening relative to the stream's descriptor keeps the walk inside
            // this folder.
            const int sub =
                openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Removing a folder works only when it is empty, so one entry that could not be
            // deleted keeps all the folders above it as well.
            if (sub >= 0)
                DeleteTreeContents(sub);
            (void)unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
        } else {
            (void)unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}

/// Removes a process folder whole, its subfolders (the help pages unpacked
/// for the library and the documents) with it. A link in the folder's place
/// is not followed; what cannot be removed stays for the next start.
void RemoveProcessFolder(const CQN_FilePath& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DeleteTreeContents(fd);
    (void)folder.RemoveFolder();
}

} // namespace

const CQN_FilePath* CQN_AppFolders::Slot(int number) const
{
    // Slot numbers start at 1: number 1 is slots_[0], and kAppFolderSlots is the last valid one. 0
    // and anything beyond give null.
    if (number < 1 || number > kAppFolderSlots)
        return nullptr;
    return &slots_[static_cast<std::size_t>(number) - 1];
}

void CQN_AppFolders::FillStartupFolders()
{
    CQN_FilePath program;
    program.SetToProgramFolder();
    Set(AppFolder::Program, program);
    const CQN_FilePath user = Inside(CQN_FilePath(vd::platform::DocumentsFolder()), "Holmvik");
    Set(AppFolder::UserData, user);
    (void)user.CreateFolder(); // start-up makes user data before the per-process folder inside it
    Set(AppFolder::SharedData, Inside(CQN_FilePath(vd::platform::DataHome()), "Holmvik"));
    // Process 4242 gets Assets/4242 in user data. FolderProcessId reads the id back from this
    // name, so the name has to start with the number.
    Set(AppFolder::ProcessAssets,
        Inside(Inside(user, "Assets"), std::to_string(vd::platform::CurrentProcessId())));

    struct Row
    {
        AppFolder slot;
        std::string_view name;
    };
    // Folders lying directly in user data. Logs is not among them: CreateFolders places it.
    static constexpr Row kInUserData[] = {
        {AppFolder::Projects, "My Projects"},
        {AppFolder::Designs, "My Designs"},
        {AppFolder::Fonts, "My Fonts"},
        {AppFolder::Patterns, "My Patterns"},
        {AppFolder::Mats, "My Mats"},
        {AppFolder::DesignDownloads, "Design Downloads"},
        {AppFolder::PatternDownloads, "Pattern Downloads"},
        {AppFolder::FontDownloads, "Font Downloads"},
        {AppFolder::ProjectDownloads, "Project Downloads"},
        {AppFolder::FirstDesignShop, kFirstDesignShopFolder},
        {AppFolder::SecondDesignShop, kSecondDesignShopFolder},
        {AppFolder::Shapes, "KWD Shapes"},
        {AppFolder::ShapeProjects, "KWD Projects"},
        {AppFolder::Data, "Data"},
        {AppFolder::Pens, "Pens"},
        {AppFolder::Palettes, "Palettes"},
        {AppFolder::MatsLibrary, "Mats"},
        {AppFolder::Gradients, "Gradients"},
        {AppFolder::LineStyles, "Line Styles"},
        {AppFolder::Presets, "Presets"},
        {AppFolder::CutPlugins, "CutPlugins"},
    };
    for (const Row& row : kInUserData)
        Set(row.slot, Inside(user, row.name));
    // Reads back a slot the loop has just filled, so this part must follow it. Each level builds
    // on the one before: Preferences becomes Data/ORMSTAD6/Prefs.
    const CQN_FilePath& data = Get(AppFolder::Data);
    Set(AppFolder::Favourites, Inside(data, "Favorites"));
    Set(AppFolder::ProductData, Inside(data, "ORMSTAD6"));
    const CQN_FilePath& product = Get(AppFolder::ProductData);
    Set(AppFolder::Preferences, Inside(product, "Prefs"));
    Set(AppFolder::Recovery, Inside(product, "Recovery"));
    Set(AppFolder::Spool, Inside(product, "Spool"));
}

// Returns true even when folders could not be made or no configuration was read; the required
// folders that failed are listed in `unmade_`.
bool CQN_AppFolders::InitFolders()
{
    (void)CreateFolders();
    (void)LoadConfig();
    return true;
}

bool CQN_AppFolders::CreateFolders()
{
    bool ok = true;
    unmade_.clear();
    // An empty slot sets the file error to ENOENT but has no path to list, so it makes the result
    // false without appearing in `unmade_`.
    const auto make = [&](AppFolder slot) {
        const CQN_FilePath& p = Get(slot);
        if (p.IsEmpty() || !p.CreateFolder()) {
            if (p.IsEmpty())
                SetLastFileError(ENOENT);
            else
                unmade_.push_back(p);
            return false;
        }
        return true;
    };
    // The parent is tried by itself first. When that fails the process folder is still tried, so
    // both can end up in `unmade_`.
    CQN_FilePath assetsParent;
    (void)Get(AppFolder::ProcessAssets).GetParentFolder(assetsParent);
    if (assetsParent.IsEmpty() || !assetsParent.CreateFolder()) {
        ok = false;
        if (!assetsParent.IsEmpty())
            unmade_.push_back(assetsParent);
    }
    // `make` stands left of `&&` so that it runs even after an earlier failure; the other way
    // round, the first failure would skip the rest.
    ok = make(AppFolder::ProcessAssets) && ok;
    ok = make(AppFolder::Test) && ok;
    // The shared root does not depend on the user's folders; a failure is
    // only recorded, as for the optional folders below.
    const std::size_t beforeShared = unmade_.size();
    (void)make(AppFolder::SharedData);
    // Drops the entry `make` may have added, so a missing shared folder affects neither the list
    // nor the result.
    unmade_.resize(beforeShared);

    // The folders below are placed inside user data, so none is tried without it, and the Logs
    // slot keeps its former value.
    if (!make(AppFolder::UserData))
        return false;
    // Derived here from the user data slot as it now stands, so it follows a change made to that
    // slot after start-up filled it.
    Set(AppFolder::Logs, Inside(Get(AppFolder::UserData), "Logs"));
    // Parents come before their children: Data before Favourites and ProductData, ProductData
    // before Preferences and Recovery. Keep that order when adding a slot.
    for (const AppFolder slot : {AppFolder::Logs,
                                 AppFolder::Projects,
                                 AppFolder::Designs,
                                 AppFolder::Fonts,
                                 AppFolder::Patterns,
                                 AppFolder::Mats,
                                 AppFolder::DesignDownloads,
                                 AppFolder::PatternDownloads,
                                 AppFolder::FontDownloads,
                                 AppFolder::ProjectDownloads,
                                 AppFolder::FirstDesignShop,
                                 AppFolder::SecondDesignShop,
                                 AppFolder::Shapes,
                                 AppFolder::ShapeProjects,
                                 AppFolder::Data,
                                 AppFolder::Favourites,
                                 AppFolder::ProductData,
                                 AppFolder::Preferences,
                                 AppFolder::Recovery,
                                 AppFolder::Pens,
                                 AppFolder::Palettes,
                                 AppFolder::MatsLibrary,
                                 AppFolder::Gradients,
                                 AppFolder::LineStyles,
                                 AppFolder::Presets})
        ok = make(slot) && ok;
    // Plug-ins and the spool are optional: a failure is only recorded.
    const std::size_t required = unmade_.size();
    (void)make(AppFolder::CutPlugins);
    (void)make(AppFolder::Spool);
    // With two required folders failed and the spool failing too, the list goes from three entries
    // back to two.
    unmade_.resize(required);
    return ok;
}

bool CQN_AppFolders::LoadConfig()
{
    if (Get(AppFolder::ProductData).IsEmpty())
        return false; // before start-up has placed the folders
    const CQN_FilePath file = Inside(Get(AppFolder::ProductData), "VeskConfig.dat");
    // Without a file or a reader `config` keeps the values it had.
    if (!file.Exists() || !ConfigReader())
        return false;
    return ConfigReader()(config, file);
}

// Has to be called before InitFolders for the configuration to be read there; an empty reader
// switches the reading off.
void SetAppConfigReader(AppConfigReader reader)
{
    ConfigReader() = std::move(reader);
}

void CQN_AppFolders::GetMonogramFramesFolder(CQN_FilePath& out) const
{
    // Put together from the program slot on each call; nothing checks or creates the folder.
    out = Inside(Inside(Get(AppFolder::Program), "Monogram"), "Frames");
}

void CQN_AppFolders::GetMonogramTextFolder(CQN_FilePath& out) const
{
    out = Inside(Inside(Get(AppFolder::Program), "Monogram"), "Text");
}

CQN_AppFolders& GetAppFolders()
{
    Registry& r = Folders();
    CQN_AppFolders* found = FindAppFolders(1);
    if (found == nullptr || found->kind != 1) {
        auto folders = std::make_unique<CQN_AppFolders>();
        folders->kind = 1;
        // CreateFolders counts an empty slot as a failure, so both get a temporary folder at once.
        // FillStartupFolders later replaces ProcessAssets but leaves Test as set here.
        CQN_FilePath assets, test;
        assets.SetInTempFolder("Assets", true);
        test.SetInTempFolder("dtest", true);
        folders->Set(AppFolder::ProcessAssets, assets);
        folders->Set(AppFolder::Test, test);
        // Taken before the move: moving the unique_ptr leaves the record where it is, so the
        // pointer stays good.
        found = folders.get();
        r.objects.push_back(std::move(folders));
    }
    r.current = found;
    return *found;
}

// Only searches, never creates. An exact match comes first; kind 0 without a match accepts the
// first record, and another kind gives null.
CQN_AppFolders* FindAppFolders(std::int32_t kind)
{
    Registry& r = Folders();
    for (const auto& object : r.objects)
        if (object->kind == kind)
            return object.get();
    if (kind == 0 && !r.objects.empty())
        return r.objects.front().get();
    return nullptr;
}

// Moves the regular files directly in `older`, or only the one called `name` when that is not
// empty. Subfolders and links stay behind.
int MoveOlderUserFiles(const CQN_FilePath& older, const CQN_FilePath& folder, std::string_view name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (older.IsEmpty() || folder.IsEmpty() || older == folder)
        return 0;
    const fs::path from(older.GetPathUtf8()), to(folder.GetPathUtf8());
    // Does not follow a link, so an older folder that is itself a link is left alone.
    if (!fs::is_directory(fs::symlink_status(from, error)))
        return 0;
    const auto isFile = [](const fs::directory_entry& entry) {
        std::error_code kind;
        return entry.is_regular_file(kind) && !entry.is_symlink(kind);
    };
    // One matching file in the new folder stops the whole move, so older files are not mixed into
    // it. With a name given, only a file of that name counts.
    if (fs::is_directory(to, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(to, error))
            if (isFile(entry) && (name.empty() || entry.path().filename() == fs::path(name)))
                return 0; // the user works in the new place already
    fs::create_directories(to, error);
    if (!fs::is_directory(to, error))
        return 0;
    int moved = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!isFile(entry) || (!name.empty() && entry.path().filename() != fs::path(name)))
            continue;
        const fs::path target = to / entry.path().filename();
        std::error_code step;
        // A rename would replace an existing file. The status is that of the link itself, so a
        // dangling link also counts as taken.
        if (fs::exists(fs::symlink_status(target, step)))
            continue;
        // Across file systems a rename fails: the file is copied, to a free name only.
        fs::rename(entry.path(), target, step);
        // The older file is removed only after copy_file reports that it copied; if the copy
        // fails, it stays where it was.
        if (step && fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, step) && !step)
            fs::remove(entry.path(), step);
        if (!step)
            ++moved;
    }
    // Only a move of all files may remove the older folder, and anything left in it keeps it.
    if (name.empty() && fs::is_empty(from, error) && !error)
        fs::remove(from, error);
    return moved;
}

namespace {

/// The process id a per-process asset folder is named after; 0 for a name
/// that does not start with one.
int FolderProcessId(const std::string& name)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise reject
    // a good name.
    errno = 0;
    const long pid = std::strtol(name.c_str(), &end, 0);
    // `end` at the start means no number was read. The upper bound is the largest int, so the cast
    // below loses nothing. A folder named 0 also gives 0 and is therefore left alone.
    if (end == name.c_str() || errno == ERANGE || pid > 0x7FFFFFFF || pid < 0)
        return 0;
    return static_cast<int>(pid);
}

} // namespace

void CleanupStaleProcessFolders(const CQN_FilePath& processAssets, const ProcessRunHeld& runHeld)
{
    if (processAssets.IsEmpty())
        return;
    // The argument serves to find the parent, whose entries are then checked. This process's own
    // folder has no special case: it stays because its id is reported as running or held.
    CQN_FilePath parent;
    (void)processAssets.GetParentFolder(parent);
    CQN_FilePathList entries;
    if (!parent.ListFolder(entries))
        return;
    for (const CQN_FilePath& entry : entries) {
        const int pid = FolderProcessId(entry.GetFileName());
        if (pid == 0)
            continue;
        // Either answer keeps the folder. `runHeld` may be empty, and calling an empty
        // std::function would throw, hence the test first.
        if (vd::platform::IsProcessRunningThisProgram(pid) || (runHeld && runHeld(pid)))
            continue;
        struct stat st
        {
        };
        if (lstat(entry.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue; // a link or a file is not a process folder
        RemoveProcessFolder(entry);
    }
}

void RemoveProcessFolderAtExit(const CQN_FilePath& processAssets, int instancesRunning,
                               const ProcessRunHeld& otherRunHeld)
{
    // The count includes this instance: 1 lets the removal go on, 2 stops it.
    if (instancesRunning > 1 || processAssets.IsEmpty())
        return; // another instance runs: the folder stays, as on start-up
    // A name that does not start with an id gives 0; `otherRunHeld` is then not asked and the
    // removal goes on.
    if (const int pid = FolderProcessId(processAssets.GetFileName());
        pid != 0 && otherRunHeld && otherRunHeld(pid))
        return; // a run of the same id elsewhere still works in it
    struct stat st
    {
    };
    // Nothing is done when the folder is already gone or its place is taken by a file or a link.
    if (lstat(processAssets.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    RemoveProcessFolder(processAssets);
}
