#pragma once
/// What reading the program's content packages needs besides the file: the
/// package key that opens their sealed contents, and the account that is
/// signed in (shown by the store and sync dialogs, never needed to read).
/// One object serves as the account data of a package, the reading context
/// and the content context of a library entry. The main window owns the one
/// its libraries share; tests make their own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CQN_PrefsManager;
class CQN_VeskOnlineAccount;

using ContentKey = std::array<std::uint8_t, 32>;

/// The settings value (under kContentSettingsKey) that holds the package key
/// as 64 hexadecimal digits.
inline constexpr char16_t kContentSettingsKey[] = u"SOFTWARE\\Holmvik\\Vardeno\\Content";
inline constexpr char16_t kContentKeyValue[] = u"PackageKey";

/// The key that the program's own shipped packages are sealed with, the
/// setting's default.
[[nodiscard]] ContentKey DefaultContentKey();
/// The key from 64 hexadecimal digits; nothing for any other text.
[[nodiscard]] std::optional<ContentKey> ParseContentKey(std::string_view hex);
/// The setting's key, or the default when it is missing or unreadable.
[[nodiscard]] ContentKey LoadContentKey(CQN_PrefsManager& prefs);
/// The same from the program's settings store.
[[nodiscard]] ContentKey LoadContentKey();

struct CQN_VeskContentContext
{
    ContentKey key = DefaultContentKey();
    /// The signed-in account, or null; borrowed from the main window.
    const CQN_VeskOnlineAccount* account = nullptr;
};
