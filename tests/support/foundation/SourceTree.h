#pragma once
/// The program's own sources, for tests that check what is written in them.

#include <filesystem>
#include <functional>
#include <string>

/// Calls `visit` with every file of the source tree's "src" and "tools"
/// folders and its contents.
void ForEachSourceFile(const std::function<void(const std::filesystem::path&, const std::string&)>& visit);
