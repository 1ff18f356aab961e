#include "options/ShippedDefaults.h"

#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/ProgramPaths.h"

std::filesystem::path ShippedDefaultsFile()
{
    const std::string resources = vd::platform::ResourceFolder();
    if (resources.empty())
        return {}; // never a file of the working folder
    return std::filesystem::path(resources) / "defaults.conf";
}

bool ReadShippedDefaults(const std::function<void(CQN_PrefsManager&)>& read)
{
    const std::filesystem::path file = ShippedDefaultsFile();
    if (file.empty())
        return false;
    vd::platform::SettingsStore defaults(file, false); // read only: nothing is ever written to it
    CQN_PrefsManager shipped(defaults);
    read(shipped);
    return true;
}
