/*
 * Reads the installer's XML into a shared record and turns the edition found there into option
 * defaults and material limits. ReadInstallConfig looks the bundle word up in kEditions and stores
 * edition and unit. ApplyEditionDefaults takes that record and changes options in place, so it has
 * to run after that read and after the options are loaded. ReadSetupLanguageFile works apart from
 * these and uses up a one-time language file.
 */
#include "options/InstallConfig.h"

#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlReader.h"
#include "options/AppOptions.h"

// The count is part of the type declared in the header: a tenth row needs a change there too, and
// a removed row would leave a null `bundle` for ReadInstallConfig to compare with.
const std::array<EditionRow, 9> kEditions = {{
    {"dorsk", Edition::Dorsk},
    {"parvel", Edition::Parvel},
    {"ystrom", Edition::Ystrom},
    {"glenvar", Edition::Glenvar},
    {"tavisk", Edition::Tavisk},
    {"brondel", Edition::Brondel},
    {"vorlind", Edition::Vorlind},
    {"kaspel", Edition::Kaspel},
    {"vimmer", Edition::Vimmer},
}};

CQN_InstallConfig& GetInstallConfig()
{
    static CQN_InstallConfig config;
    return config;
}

bool ReadInstallConfig(const CQN_FilePath& path, CQN_InstallConfig& config)
{
    config.edition = Edition::Standard;
    if (path.IsEmpty() || !path.Exists())
        return false;
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    for (CQN_XmlNode node = root.FirstElementChild(); node; node = node.NextElementSibling()) {
        if (!node.IsNamed("vesk_install"))
            continue;
        // A word that matches no row keeps the edition set by an earlier element, or Standard.
        if (const auto bundle = node.GetAttribute("bundle"))
            for (const auto& row : kEditions)
                if (*bundle == row.bundle)
                    config.edition = row.edition;
        if (const auto units = node.GetAttribute("units")) {
            if (*units == "in")
                config.defaultUnit = MatUnits::Inch;
            else if (*units == "mm")
                config.defaultUnit = MatUnits::Millimetre;
            else if (*units == "cm")
                config.defaultUnit = MatUnits::Centimetre;
        }
    }
    return true;
}

namespace {

void SetMetricGrid(CQN_VeskAppOptions& options)
{
    // 100 mm in inches, about 3.937, so five subdivisions are 20 mm apart.
    options.user_grid_hdistance = 100 / 25.4;
    options.user_grid_hsubdivisions = 5;
}

/// An A3-like sheet: the mat in hundredths, the material in thousandths.
void SetSheetMat(CQN_VeskAppOptions& options)
{
    options.last_mat_xu = 1654;
    options.last_mat_yu = 1169;
    options.last_material_wu = 16540;
    options.last_material_hu = 11690;
}

} // namespace

std::optional<MaterialLimits> ApplyEditionDefaults(CQN_VeskAppOptions& options,
                                                   const CQN_InstallConfig& config)
{
    const bool firstRun = options.first_run;
    switch (config.edition) {
    case Edition::Dorsk:
    case Edition::Kaspel:
        if (firstRun) {
            options.simplify_thresh = 10;
            options.last_mat_units = config.defaultUnit;
        }
        return MaterialLimits{74803, 5905512}; // 1.9 m wide, 150 m long
    case Edition::Parvel:
    case Edition::Glenvar:
        if (firstRun) {
            SetSheetMat(options);
            options.last_mat_units = config.defaultUnit;
            SetMetricGrid(options);
        }
        // 196850 thousandths are 196.85 inches, or 5 m of length.
        return config.edition == Edition::Parvel ? MaterialLimits{72000, 72000}
                                                 : MaterialLimits{72000, 196850};
    case Edition::Vorlind:
        // Unit and sheet replace the loaded values at each start here; the grid alone waits for a
        // first run.
        options.last_mat_units = config.defaultUnit;
        SetSheetMat(options);
        if (firstRun)
            SetMetricGrid(options);
        return std::nullopt;
    // Standard, Ystrom, Tavisk, Brondel and Vimmer have no defaults of their own.
    default:
        return std::nullopt;
    }
}

bool ReadSetupLanguageFile(const CQN_FilePath& path, CQN_VeskAppOptions& options)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    bool read = false;
    if (const auto bytes = path.ReadData()) {
        std::string code;
        // "pt_br;" gives "PT-BR": letters are raised, the underscore becomes a hyphen and the
        // semicolon ends the loop.
        for (std::size_t i = 0; i < bytes->size() && i < 10; ++i) {
            const char c = char((*bytes)[i]);
            // The code names language files: it ends at ";" and at any byte
            // that is not a letter, "_" or "-" (a line break, a slash).
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!letter && c != '_' && c != '-')
                break;
            code += c == '_' ? '-' : (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
        options.lang_code = CQN_WideString::FromAnsi(code);
        read = true;
    }
    (void)path.Delete(); // a failure is recorded as the last file error; start-up goes on
    return read;
}
