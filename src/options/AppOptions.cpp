/*
 * Supplies the defaults, the data folders and the snap lengths of the preferences record.
 * Construction and reset both go through SetDefaults, which fills a blank record, carries over the
 * fields that a reset keeps, assigns the result to itself and then names the folders. Naming them
 * also tries to create the two data roots on disk, so even a temporary record touches the file
 * system. The process's record lives in a function-local static, and the shared custom colours are
 * a reference into it.
 */
#include "options/AppOptions.h"

#include "platform/system/ProgramPaths.h"
#include "platform/system/WellKnownFolders.h"

#include <cerrno>
#include <sys/stat.h>

// Steps are inches, so the metric rows are divided by 25.4: 10 mm gives about 0.394. The size is
// written out here and in the header; with too few rows the rest would be filled with null words.
const std::array<SnapLengthRow, 14> kSnapLengths = {{
    {"inch_none", SnapLength::None, 0.0},
    {"inch_1", SnapLength::Inch1, 1.0},
    {"inch_1_2", SnapLength::Inch1_2, 0.5},
    {"inch_1_4", SnapLength::Inch1_4, 0.25},
    {"inch_1_8", SnapLength::Inch1_8, 0.125},
    {"inch_1_16", SnapLength::Inch1_16, 0.0625},
    {"inch_1_32", SnapLength::Inch1_32, 0.03125},
    {"inch_1_64", SnapLength::Inch1_64, 0.015625},
    {"mm_50", SnapLength::Mm50, 50 / 25.4},
    {"mm_25", SnapLength::Mm25, 25 / 25.4},
    {"mm_20", SnapLength::Mm20, 20 / 25.4},
    {"mm_15", SnapLength::Mm15, 15 / 25.4},
    {"mm_10", SnapLength::Mm10, 10 / 25.4},
    {"mm_5", SnapLength::Mm5, 5 / 25.4},
}};

const SnapLengthRow* FindSnapLength(std::u16string_view word)
{
    // The row returned belongs to the constant table, so the pointer stays valid and must not be
    // freed.
    for (const auto& row : kSnapLengths)
        if (CQN_WideString(row.word).View() == word)
            return &row;
    return nullptr;
}

namespace {

/// A data root: made when missing; a failure is only recorded, start-up goes on.
CQN_FilePath DataRoot(const std::string& parent)
{
    CQN_FilePath root(parent);
    root.AppendComponent("Holmvik");
    // Creates the last folder only, so the parent must already exist. A root that is already there
    // is the normal case and not an error; the path is returned even when creation fails.
    if (::mkdir(root.c_str(), 0777) != 0 && errno != EEXIST)
        SetLastFileError(errno);
    return root;
}

CQN_FilePath Inside(const CQN_FilePath& folder, std::string_view name)
{
    CQN_FilePath path;
    path.SetInFolder(name, folder);
    return path;
}

} // namespace

CQN_VeskAppOptions::CQN_VeskAppOptions()
{
    SetDefaults();
}

std::array<CQN_Color, 16> CQN_VeskAppOptions::WhiteCustomColors()
{
    std::array<CQN_Color, 16> colours;
    colours.fill(CQN_Color::FromRgb(1, 1, 1));
    return colours;
}

CQN_RhinestoneOptions CQN_VeskAppOptions::ScatterDefaults()
{
    CQN_RhinestoneOptions scatter;
    scatter.adjustSpacing = true;
    scatter.adjustThreshold = 30;
    return scatter;
}

void CQN_VeskAppOptions::SetDefaults()
{
    // Start from the fields' own defaults; keep what only construction sets,
    // the lists and values that a reset leaves alone, and the wiring.
    CQN_VeskAppOptions fresh{BlankTag{}};
    // A field that has to survive a reset must be listed here, otherwise it falls back to its
    // initialiser. Moving the lists out is fine, as this record is overwritten right after.
    fresh.first_run = first_run;
    fresh.document_units = document_units;
    fresh.last_fillcolor = last_fillcolor;
    fresh.last_strokecolor = last_strokecolor;
    fresh.snap_grid = snap_grid;
    fresh.last_mat_custom = std::move(last_mat_custom);
    fresh.lang_code = std::move(lang_code);
    fresh.recentProjects = std::move(recentProjects);
    fresh.workspaces = std::move(workspaces);
    fresh.storageHooks = std::move(storageHooks);
    fresh.tabletKeyTexts = std::move(tabletKeyTexts);
    fresh.recentProjectsFile = std::move(recentProjectsFile);
    fresh.init_cutter_path = std::move(init_cutter_path);
    fresh.tool_scale = tool_scale;
    fresh.mat_grey_light = mat_grey_light;
    fresh.mat_grey_dark = mat_grey_dark;
    fresh.ser2net_enabled = ser2net_enabled;
    fresh.ReferencePoint = ReferencePoint;
    *this = std::move(fresh);
    SetSnapStep(std::int32_t(SnapLength::None));
    // Must follow the assignment, which has just replaced the folder paths with the blank record's
    // empty ones.
    NameDataFolders();
}

void CQN_VeskAppOptions::NameDataFolders()
{
    programFolder = CQN_FilePath(vd::platform::ProgramFolder());
    importFolder.SetInTempFolder("Import", true);
    // The user's root holds their own designs and downloads; the shared
    // root, in the user's data folder so that it needs no special rights,
    // holds the library and the artwork.
    const CQN_FilePath userRoot = DataRoot(vd::platform::DocumentsFolder());
    const CQN_FilePath sharedRoot = DataRoot(vd::platform::DataHome());
    libraryFolder = Inside(sharedRoot, "Library");
    artworkFolder = Inside(sharedRoot, "Artwork");
    myDesignsFolder = Inside(userRoot, "My Designs");
    myPatternsFolder = Inside(userRoot, "My Patterns");
    myMatsFolder = Inside(userRoot, "My Mats");
    fontDownloadsFolder = Inside(userRoot, "Font Downloads");
    designDownloadsFolder = Inside(userRoot, "Design Downloads");
    patternDownloadsFolder = Inside(userRoot, "Pattern Downloads");
    myProjectsFolder = Inside(userRoot, "My Projects");
    projectDownloadsFolder = Inside(userRoot, "Project Downloads");
}

void CQN_VeskAppOptions::SetSnapStep(std::int32_t code)
{
    for (const auto& row : kSnapLengths)
        if (std::int32_t(row.code) == code) {
            // Code 23, for example, gives 20 / 25.4, about 0.787 inches. Only the step changes;
            // snapto is left to the caller.
            snap_step = row.stepInches;
            return;
        }
}

void CQN_VeskAppOptions::ClearTabletPassword()
{
    wi_val.Clear();
    tabletPasswordCleared_ = true;
}

CQN_VeskAppOptions& GetAppOptions()
{
    // Built once, on the first call, which also runs the folder set-up.
    static CQN_VeskAppOptions options;
    return options;
}

std::array<CQN_Color, 16>& PublishedCustomColors()
{
    // A settings reset assigns into the same record, so a reference held by a dialog stays valid,
    // but its colours turn white.
    return GetAppOptions().custcol;
}
