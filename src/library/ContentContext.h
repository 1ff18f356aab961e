#pragma once
/// What reading the program's content packages needs besides the file: the
/// package key that opens their sealed contents, and the account that is
/// signed in (shown by the store and sync dialogs, never needed to read).
/// One object serves as the account data of a package, the reading context
/// and the content context of a library entry. The main window owns the one
/// its libraries share; tests make their own.

#include "options/ShippedDefaults.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class CQN_PrefsManager;
class CQN_VeskOnlineAccount;

using ContentKey = std::array<std::uint8_t, 32>;

/// The settings value (under kContentSettingsKey) that holds the package key
/// as 64 hexadecimal digits. The user's settings may hold one; the program's
/// own comes from the defaults file among its resources.
inline constexpr char16_t kContentSettingsKey[] = u"SOFTWARE\\Holmvik\\Vardeno\\Content";
inline constexpr char16_t kContentKeyValue[] = u"PackageKey";

/// The key from 64 hexadecimal digits; nothing for any other text.
[[nodiscard]] std::optional<ContentKey> ParseContentKey(std::string_view hex);
/// The package key: the user's setting when it holds a key, else the shipped
/// defaults' one; nothing when neither does, and then no sealed contents
/// open.
[[nodiscard]] std::optional<ContentKey> LoadContentKey(CQN_PrefsManager& user, CQN_PrefsManager& shipped);
/// The same with the program's shipped defaults file.
[[nodiscard]] std::optional<ContentKey> LoadContentKey(CQN_PrefsManager& user);
/// The same from the program's settings store and its shipped defaults.
[[nodiscard]] std::optional<ContentKey> LoadContentKey();

struct CQN_VeskContentContext
{
    /// Nothing: sealed contents neither open nor are written.
    std::optional<ContentKey> key;
    /// The signed-in account, or null; borrowed from the main window.
    const CQN_VeskOnlineAccount* account = nullptr;
};
