// The remembered values of a port, written with the brand's settings.
#include "foundation/prefs/PrefsManager.h"
#include "transports/Device.h"

void CQN_DevicePort::SaveAsLastUsed(CQN_PrefsManager& prefs, const CQN_WideString& brandKey) const
{
    const std::string brand = brandKey.ToUtf8();
    const std::string suffix = ConnectionKindRememberedSuffix(kind);
    // The names are formatted into 128 characters, as they always were.
    const auto name = [&](const char* middle) {
        std::string text = brand + middle + suffix;
        if (text.size() > 127)
            text.resize(127);
        return CQN_WideString(text);
    };
    prefs.WriteDword(name("_last_com_port_"), number);
    prefs.WriteString(name("_last_bsd_path_"), path);
    prefs.WriteString(name("_last_name_"), this->name);
}
