#include "library/ContentContext.h"

#include "foundation/prefs/PrefsManager.h"
#include "foundation/text/WideString.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The shipped packages' key; a setting may replace it.
constexpr std::string_view kShippedKey = "6c3e9a51d2f47b08e1a4c9d35b7f2e60a8d1c4f93b5e7a20d6f8b1c3e5a79d42";

} // namespace

std::optional<ContentKey> ParseContentKey(std::string_view hex)
{
    if (hex.size() != 64)
        return std::nullopt;
    ContentKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

ContentKey DefaultContentKey() { return *ParseContentKey(kShippedKey); }

ContentKey LoadContentKey(CQN_PrefsManager& prefs)
{
    CQN_WideString text;
    if (prefs.Open(CQN_WideString(kContentSettingsKey), PrefsRoot::CurrentUser, PrefsAccess::Read) &&
        prefs.ReadString(CQN_WideString(kContentKeyValue), text))
        if (auto key = ParseContentKey(text.ToUtf8String()))
            return *key;
    return DefaultContentKey();
}

ContentKey LoadContentKey()
{
    CQN_PrefsManager prefs;
    return LoadContentKey(prefs);
}
