#pragma once
/// The text form of the settings file. One section per key, one line per
/// value, in name order:
///
///     [SOFTWARE\Holmvik\Vardeno]
///     "first_run" dword 1
///     "last_mat_zoom" binary 000000000000F03F
///     "lang_code" string "EN"
///     "names" multi "first" "second"
///     "stamp" qword 1700000000
///
/// Quoted texts are UTF-8 with the escapes \\ \" \n \r \t and \uXXXX (one
/// UTF-16 unit, for other control characters and unpaired surrogates). A
/// value whose bytes do not fit its type's form (say a string of odd length)
/// is written as its type followed by "hex:" and the bytes, so nothing is
/// lost. Lines starting with "#" are comments; lines that do not parse are
/// skipped, so a hand edit gone wrong costs only that line.

#include "platform/settings/SettingsStore.h"

#include <map>
#include <string>
#include <string_view>

namespace vd::platform {

using SettingsKeyValues = std::map<std::string, SettingsValue>;
using SettingsTree = std::map<std::string, SettingsKeyValues>;

std::string FormatSettingsText(const SettingsTree& tree);
void ParseSettingsText(std::string_view text, SettingsTree& tree);

} // namespace vd::platform
