#pragma once
/// "VeskConfig.dat" in the program's per-user data folder: a few settings
/// that have no place in the options dialog and are changed by editing the
/// file by hand. Read once at start-up, after the options, so its values win.
///
///     <xml version="1.0" encoding="UTF-8">
///     <vesk_config>
///     <grid dark="40" />          mat greys 100 - d and 92 - d (d clamped to 0..100)
///     <uiscale tool="1.25" />     tool bar scale, clamped to 0.5..2
///     <stroke scale="true" />     stroke widths scale with objects
///     <ser2net enable="true" />   network serial bridge
///     <export_svg units="true" /> the raster export offers a unit choice
///     <webad test="false" disable="false" />
///     </vesk_config>
///     </xml>
///
/// Booleans are "true" in any case; later elements win over earlier ones.

#include <array>
#include <cstdint>

class CQN_FilePath;
class CQN_VeskAppOptions;

/// The application folders' three switches (`CQN_AppFolders::config`), by index.
enum class ConfigSwitch : std::size_t { WebAdTest = 0, WebAdDisable = 1, ExportUnits = 2 };

/// True when the file parsed and had a root element; a missing or malformed
/// file changes nothing.
[[nodiscard]] bool ParseConfigFile(CQN_VeskAppOptions& options, std::array<std::uint8_t, 3>& switches,
                                   const CQN_FilePath& path);
