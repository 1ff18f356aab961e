#include "library/ContentContext.h"

#include "foundation/prefs/PrefsManager.h"
#include "foundation/strings/HexDigits.h"
#include "foundation/text/WideString.h"
#include "options/ShippedDefaults.h"

namespace {

std::optional<ContentKey> ReadKeySetting(CQN_PrefsManager& prefs)
{
    std::optional<ContentKey> key;
    CQN_WideString text;
    if (prefs.Open(CQN_WideString(kContentSettingsKey), PrefsRoot::CurrentUser, PrefsAccess::Read)) {
        if (prefs.ReadString(CQN_WideString(kContentKeyValue), text))
            key = ParseContentKey(text.ToUtf8String());
        (void)prefs.Close();
    }
    return key;
}

} // namespace

std::optional<ContentKey> ParseContentKey(std::string_view hex)
{
    if (hex.size() != 64)
        return std::nullopt;
    ContentKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

std::optional<ContentKey> LoadContentKey(CQN_PrefsManager& user, CQN_PrefsManager& shipped)
{
    if (std::optional<ContentKey> key = ReadKeySetting(user))
        return key;
    return ReadKeySetting(shipped);
}

std::optional<ContentKey> LoadContentKey(CQN_PrefsManager& user)
{
    std::optional<ContentKey> key;
    if (!ReadShippedDefaults([&](CQN_PrefsManager& shipped) { key = LoadContentKey(user, shipped); }))
        key = ReadKeySetting(user);
    return key;
}

std::optional<ContentKey> LoadContentKey()
{
    CQN_PrefsManager user;
    return LoadContentKey(user);
}
