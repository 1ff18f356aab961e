#pragma once
/// What the installer left in "Installer.xml" in the program's folder: the
/// edition the program was installed as (one made for a cutter vendor, or
/// the standard one) and the measuring unit a new installation starts with.
/// Start-up reads it once, before the options are loaded; the edition then
/// selects the edition defaults below and restricts the cutter catalogue.
///
///     <xml version="1.0" encoding="UTF-8">
///     <vesk_install bundle="parvel" units="mm" />
///     </xml>
///
/// Every `vesk_install` child of the root is read in order; later ones win.
/// Values compare exactly: "Dorsk" and "inch" change nothing.

#include "options/WorkspaceLayout.h"

#include <array>
#include <cstdint>
#include <optional>

class CQN_FilePath;
class CQN_VeskAppOptions;

enum class Edition : std::int32_t {
    Standard = 0,
    Dorsk = 1,
    Parvel = 2,
    Ystrom = 3,
    Glenvar = 4,
    Tavisk = 5,
    Brondel = 6,
    Vorlind = 7,
    Kaspel = 8,
    Vimmer = 9,
};

struct EditionRow
{
    const char* bundle; ///< the installer's "bundle" word
    Edition edition;
};
extern const std::array<EditionRow, 9> kEditions;

struct CQN_InstallConfig
{
    Edition edition = Edition::Standard;
    MatUnits defaultUnit = MatUnits::Inch;
};

/// The process's values, set at start-up by reading "Installer.xml".
CQN_InstallConfig& GetInstallConfig();

/// Sets the edition to standard, then reads the file. True when it parsed
/// and had a root element; a missing or malformed file leaves the edition
/// standard and the unit as it was.
[[nodiscard]] bool ReadInstallConfig(const CQN_FilePath& path, CQN_InstallConfig& config);

/// The largest material the document accepts, in thousandths of an inch.
struct MaterialLimits
{
    std::int32_t widthThousandths = 72000;
    std::int32_t lengthThousandths = 72000;
    friend bool operator==(const MaterialLimits&, const MaterialLimits&) = default;
};

/// The option defaults of the installed edition, run right after the options
/// are loaded; the first-run extras apply while `first_run` is still set.
/// Answers the edition's material limits, or nothing when the edition keeps
/// the start values. Restricting the cutter catalogue is the catalogue's
/// step, which start-up runs next.
/// (The type is named with `struct` so that the header can stand beside the
/// document's MaterialLimits() accessor.)
std::optional<struct MaterialLimits> ApplyEditionDefaults(CQN_VeskAppOptions& options,
                                                          const CQN_InstallConfig& config);

/// Reads the language an installation chose from "Setup_Lang.xml": its first
/// bytes up to ";" or any byte that is not a letter, "_" or "-" (at most
/// 10), "_" as "-", upper case, become the options'
/// language code. The file is deleted afterwards; false when there was none
/// or it was empty.
bool ReadSetupLanguageFile(const CQN_FilePath& path, CQN_VeskAppOptions& options);
