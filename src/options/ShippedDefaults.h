#pragma once
/// The settings defaults that ship with the program: "defaults.conf" of the
/// resources folder, in the text form of the user's settings file. It is
/// only read; a value of the same key and name in the user's settings is used
/// in place of the one there. Keys and passwords the program needs live
/// there, never in the code.

#include <filesystem>
#include <functional>

class CQN_PrefsManager;

/// The shipped defaults file; empty when the resources folder is not found.
[[nodiscard]] std::filesystem::path ShippedDefaultsFile();

/// Runs `read` with a manager over the shipped defaults (a missing file reads
/// as holding nothing). False, without calling it, when the resources folder
/// is not found.
bool ReadShippedDefaults(const std::function<void(CQN_PrefsManager&)>& read);
