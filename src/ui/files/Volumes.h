#pragma once
/// The mounted file systems a user can choose files from (the drives of the
/// file choosers and library browsers), and their labels.

#include <string>
#include <vector>

/// Mount points of the mounted storage, in mount order, without the
/// system's own pseudo file systems.
std::vector<std::string> ListLogicalDrives();
/// The label of the file system mounted at the root, or empty.
std::string GetVolumeLabel(const std::string& root);
