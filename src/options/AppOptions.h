#pragma once
/// The record of the user's preferences: view and editing settings, the last
/// values of tool and effect dialogs, cut and export choices, the last mat,
/// window placements, saved workspace layouts, favourite fonts, custom
/// colours, the data folders, the language code, the tablet server's password
/// and the online accounts' user names and passwords.
///
/// Plain data: every part of the program reads and writes its fields
/// directly, on the interface thread, without lock or notification. The one
/// record of the process is `GetAppOptions()`, constructed on first use; other
/// records (the options dialog's "Restore Defaults") are ordinary values.
/// The fields carry the names of their stored values; the value types and
/// defaults are those of the settings file (see OptionsStorage.cpp for the
/// load and save). Lengths are inches unless a name says otherwise;
/// hundredths and thousandths are of an inch. Rhinestone sizes are millimetres.

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "options/RecentFileList.h"
#include "options/WorkspaceLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CQN_PrefsManager;

// --- the codes of the word values; each enumerator's comment is its word --------

enum class UiMode : std::int32_t { Standard = 0 /* "s" */, Pro = 1 /* "p" */ };
enum class DistributeTarget : std::int32_t {
    Page = 0 /* "p" */,
    Selection = 1 /* "s" */,
    SelectionBelow = 2 /* "b" */
};
enum class GripMode : std::int32_t { Basic = 0 /* "basic" */, Advanced = 1 /* "adv" */ };
enum class DropperSample : std::int32_t {
    FillAndStroke = 0 /* "sf" */,
    Fill = 1 /* "f" */,
    Stroke = 2 /* "s" */
};
enum class DxfUnits : std::int32_t {
    Automatic = 0 /* "a" */,
    Inches = 1 /* "i" */,
    Millimetres = 2 /* "m" */
};
/// DXF import scale "10_1" (0) to "1_10" (8).
enum class DxfScale : std::int32_t {
    TenToOne = 0,
    EightToOne = 1,
    FourToOne = 2,
    TwoToOne = 3,
    OneToOne = 4,
    OneToTwo = 5,
    OneToFour = 6,
    OneToEight = 7,
    OneToTen = 8,
};
enum class TraceMode : std::int32_t {
    Monochrome = 0 /* "m" */,
    Colour = 1 /* "c" */,
    ColourSmooth = 2 /* "cs" */
};
enum class CutJobMode : std::int32_t { Single = 0 /* "s" */, Multiple = 1 /* "m" */ };
enum class CutColorSource : std::int32_t { Fill = 0 /* "f" */, Stroke = 1 /* "s" */ };
enum class PresetJobOrder : std::int32_t { None = 0 /* "n" */, Preset = 1 /* "p" */ };
enum class CutSortOrder : std::int32_t {
    ClosestToOrigin = 0 /* "co" */,
    FarthestFromOrigin = 1 /* "fo" */,
    BackToFront = 2 /* "bf" */,
    FrontToBack = 3 /* "fb" */,
};
enum class RhinestoneAdjust : std::int32_t {
    MoveAndPush = 0 /* "mp" */,
    Move = 1 /* "m" */,
    Push = 2 /* "p" */
};
enum class ScatterType : std::int32_t {
    Circle = 0 /* "c" */,
    Ellipse = 1 /* "e" */,
    Rectangle = 2 /* "r" */
};
enum class ScatterDecay : std::int32_t { Proportional = 0 /* "p" */, Constant = 1 /* "c" */ };

/// Snap lengths ("snapto"): the word selects a code, the code a step.
enum class SnapLength : std::int32_t {
    None = 0,
    Inch1 = 2,
    Inch1_2 = 3,
    Inch1_4 = 4,
    Inch1_8 = 5,
    Inch1_16 = 6,
    Inch1_32 = 7,
    Inch1_64 = 8,
    Mm50 = 21,
    Mm25 = 22,
    Mm20 = 23,
    Mm15 = 24,
    Mm10 = 25,
    Mm5 = 26,
};
struct SnapLengthRow
{
    const char* word;
    SnapLength code;
    double stepInches;
};
/// The fourteen snap lengths in menu order.
extern const std::array<SnapLengthRow, 14> kSnapLengths;
/// The row of a word compared exactly, or null.
[[nodiscard]] const SnapLengthRow* FindSnapLength(std::u16string_view word);

/// A window rectangle as kept in memory: left, top, right, bottom.
struct CQN_WindowRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CQN_WindowRect&, const CQN_WindowRect&) = default;
};

/// The values of a rhinestone fill that the options keep: the effect's last
/// settings and the scatter tool's. The model builds its rhinestone settings
/// from them. Defaults are the rhinestone settings' own.
struct CQN_RhinestoneOptions
{
    double stoneSize = 3.2;
    double spacing = 2.0;
    bool adjustSpacing = false;
    bool detectCorners = false;
    std::int32_t adjustThreshold = 50;
    RhinestoneAdjust adjustType = RhinestoneAdjust::MoveAndPush;
    double outlineSpacing = 2.0;
    double fillStoneSize = 3.2;
    double fillSpacing = 2.0;
    bool fillAdjustSpacing = true;
    bool fillDetectCorners = false;
    std::int32_t fillAdjustThreshold = 30;
    RhinestoneAdjust fillAdjustType = RhinestoneAdjust::MoveAndPush;
    ScatterType scatterType = ScatterType::Circle;
    ScatterDecay scatterDecayType = ScatterDecay::Proportional;
    double scatterLength = 1.5;
    double scatterCentreOffset = 0.1;
    double scatterOffset = 0.1;
    double scatterFade = 0.0;

    friend bool operator==(const CQN_RhinestoneOptions&, const CQN_RhinestoneOptions&) = default;
};

/// The key texts of the tablet server's password: the settings
/// "wi_val_key_password" and "wi_val_key_salt", each from the user's settings
/// when present there, else from the shipped defaults. A changed text no
/// longer opens a password stored with the old. Without both texts there is
/// no key: no password is sealed or opened.
struct CQN_TabletKeyTexts
{
    std::string password;
    std::string salt;

    [[nodiscard]] bool IsComplete() const { return !password.empty() && !salt.empty(); }
};

/// Lists stored in the same settings key by their own owners: the active mat
/// size set's custom sizes and the user's cutter list (with each brand's
/// preference file). The application registers them; an empty hook stores
/// nothing. Each answers whether its own reads or writes succeeded.
struct CQN_OptionsStorageHooks
{
    std::function<bool(CQN_PrefsManager&)> loadCustomMatSizes;
    std::function<bool(CQN_PrefsManager&)> saveCustomMatSizes;
    std::function<bool(CQN_PrefsManager&)> loadCutterList;
    std::function<bool(CQN_PrefsManager&)> saveCutterList;
};

class CQN_VeskAppOptions
{
public:
    /// First values of the fields that only construction sets, then SetDefaults.
    CQN_VeskAppOptions();

    /// Gives every stored field its default and names the data folders; the
    /// fields that only construction sets keep their values (the main
    /// window's settings reset runs this on the live record).
    void SetDefaults();
    /// Sets `snap_step` from a snap code; codes that name no length leave it.
    void SetSnapStep(std::int32_t code);

    void ClearFavoriteFonts() { favoriteFonts.clear(); }
    void AddFavoriteFont(const CQN_WideString& name) { favoriteFonts.push_back(name); }
    void ClearNameList() { nameList.clear(); }
    void ClearWorkspaces() { workspaces.clear(); }

    // --- storage (OptionsStorage.cpp) ---------------------------------------

    /// The settings key of the record under the user's root.
    static constexpr const char16_t* kKey = u"SOFTWARE\\Holmvik\\Vardeno";

    /// Reads the whole record; false (the record as it was) when the key
    /// cannot be opened. Runs once at start-up on a record that holds its
    /// defaults.
    [[nodiscard]] bool LoadFromRegistry();
    /// Writes the whole record, every workspace layout included, and replaces
    /// the settings file in one step. False when the key cannot be opened or
    /// the file cannot be replaced; the old file then stays whole.
    [[nodiscard]] bool SaveToRegistry();
    /// Writes `app_path` and `import_path`; true when both were saved.
    [[nodiscard]] bool WriteFolderPaths();
    /// Reads `lang_code` when present; false when the key cannot be opened.
    [[nodiscard]] bool ReadLanguageCode();
    /// The first account's data block, or nothing; sets `share_username`
    /// and `stoken`. Nothing also when a block is stored but its user name or
    /// password is missing or does not open.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadAccountCredentials();
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadAccountCredentials2();
    /// Stores an account after a login; with no block or an empty name or
    /// password, forgets it. False when the key cannot be opened or saved.
    [[nodiscard]] bool SaveAccountCredentials(const CQN_WideString& userName, const CQN_WideString& password,
                                              const std::vector<std::uint8_t>* dataBlock);
    [[nodiscard]] bool SaveAccountCredentials2(const CQN_WideString& userName, const CQN_WideString& password,
                                               const std::vector<std::uint8_t>* dataBlock);
    /// The user cleared the tablet server's password on purpose: the next
    /// save deletes the stored one. A password that merely failed to open
    /// stays stored.
    void ClearTabletPassword();

    CQN_OptionsStorageHooks storageHooks;
    CQN_TabletKeyTexts tabletKeyTexts;

    // --- start-up, notices and program behaviour ------------------------------
    bool first_run = true;
    bool show_hints = true;
    bool show_first_calibrate_warning = true;
    bool shortcut_warn = true;
    bool check_software_updates = true;
    bool recover_crash = false;
    bool warn_too_many_fonts = true;
    bool trace_prompt_continue = false;
    bool cut_connection_check = false;
    bool display_full_settings_path = false;
    bool show_cut_data_sent_window = true;
    bool spooler_remove_after_done = true;
    bool always_overwrite = false;
    CQN_WideString lang_code;

    // --- window layout and bars -------------------------------------------------
    bool show_toolbar = true;
    bool show_statusbar = true;
    bool show_pagebar = true;
    bool show_projectbar = true;
    bool auto_prop_tabs = false;
    bool show_font_menu_sample = true;
    std::int32_t tool_submenu_delay = 0;
    UiMode uimode = UiMode::Standard;
    CQN_WindowRect lstwnd_work; ///< main window
    bool lastwnd_work_max = false;
    CQN_WindowRect lstwnd_shape; ///< shapes (library) window
    bool lstwnd_shape_sh = true;
    std::int32_t preview_window_x = -1;
    std::int32_t preview_window_y = -1;
    std::int32_t current_workspace = 1;

    // --- mat, view and grid -------------------------------------------------------
    bool auto_scale_mat_to_fit_window = true;
    bool keep_mat_visible = true;
    bool remember_last_mat_size = true;
    std::int32_t last_mat_xu = 1200;       ///< hundredths
    std::int32_t last_mat_yu = 1200;       ///< hundredths
    std::int32_t last_material_wu = 12000; ///< thousandths
    std::int32_t last_material_hu = 12000; ///< thousandths
    bool last_mat_orientation = false;
    double last_mat_zoom = 1.0;
    CQN_WideString last_mat_custom;
    MatUnits last_mat_units = MatUnits::Inch;
    bool show_rulers = true;
    bool show_grid = true;
    bool show_guidelines = true;
    bool show_mat_cake_circles = false;
    double user_grid_hdistance = 6.0;
    std::int32_t user_grid_hsubdivisions = 6;
    bool outlines_only = false;
    bool print_outlines_only = false;
    bool doc_show_print_margins = false;
    bool doc_show_reg_marks = false;
    bool use_mat_bg_color = false;
    std::int32_t workspace_alpha_fill = 100; ///< percent
    bool snap_grid = false;
    bool snap_obj = false;
    bool snap_objc = false;
    bool snap_objl = false;
    bool snap_guide = false;
    SnapLength snapto = SnapLength::None;
    double snap_step = 0; ///< inches, from `snapto`; not stored

    // --- editing and tools ----------------------------------------------------------
    /// The cell of the selection bounds that the position fields show (0 top-left
    /// to 8 bottom-right, row by row); not stored, so every run starts top-left,
    /// and a settings reset leaves it as it is.
    std::int32_t ReferencePoint = 0;
    bool align_obj_page = false;
    DistributeTarget distribute_obj_to = DistributeTarget::Page;
    GripMode grip_mode = GripMode::Basic;
    bool keep_drag_objects_on_mat = false;
    bool keep_proportions_by_default = true;
    bool keep_proportions_free_transform = false;
    double angle_constrain = 15.0; ///< degrees
    double nudge_increment = 0.01;
    double arrow_key_increment = 0.1;
    bool scale_stroke = false;
    bool fill_closed_only = true;
    bool replace_col_selection = false;
    DropperSample dropper_sample = DropperSample::FillAndStroke;
    bool crop_selection = false;
    bool draw_bez_constrain = false;
    bool draw_shape_constain = false;
    double freehand_smooth = 20.0;
    std::int32_t brush_shape = 0;
    double brush_thick = 0.25;
    std::int32_t erase_shape = 0;
    double erase_thick = 0.25;
    bool erase_keep_closed = true;
    double stencil_width = 0.1;
    bool stencil_neg = true;
    std::int32_t shape_star_pts = 5;
    double shape_star_radius = 0.5;
    std::int32_t shape_poly_corners = 5;
    double shape_rrect_radius = 0.25;
    // Tool options that live only while the program runs (not stored).
    bool EraseInverse = false;
    bool ArrowFixedHeadWidth = false;
    double ArrowHeadWidth = 1.0;         ///< inches
    double ArrowHeadLength = 1.0;        ///< inches
    double ArrowHeadLengthPercent = 30;  ///< percent of the arrow's length
    double ArrowTailWidth = 0.5;         ///< inches
    double ArrowTailWidthPercent = 50;   ///< percent of the head's width
    std::int32_t ArrowHeadLengthMode = 1; ///< 0 a dimension, 1 a percentage
    std::int32_t ArrowTailWidthMode = 1;  ///< 0 a dimension, 1 a percentage
    double SpiralTurns = 3;
    double SpiralDivergence = 1;
    double SpiralInnerRadius = 0; ///< inches
    bool SpiralClockwise = true;
    double default_shadow_size = 0.05;
    bool default_shadowing = false; ///< the shadow switch of new objects; not stored
    bool auto_simplify = true;
    std::int32_t auto_simplify_thresh = 10; ///< applied divided by 100
    bool simplify_show_nodes = false;
    std::int32_t simplify_thresh = 10;
    double touch_thresh = 0.0;
    CQN_Color last_fillcolor;
    CQN_Color last_strokecolor;
    std::int32_t last_colorpick_cmode = 2;
    CQN_WideStringList favoriteFonts; ///< stored as `favorite_fonts` and `favfont%d`
    /// `custcol_%d`: the 16 custom colours of the colour dialogs, stored as
    /// 0x00BBGGRR. The colour picker's slots are these very entries, so a
    /// colour keeps its model and CMYK values for "ColorPicker.dat".
    std::array<CQN_Color, 16> custcol = WhiteCustomColors();

    // --- effects and path operations ------------------------------------------------------
    bool fx_auto_update = false; ///< stored twice: `fx_auto_update` and `fx_auto_update_preview`
    double fx_wrapper_td = 2.25;
    double fx_wrapper_bd = 1.5;
    double fx_wrapper_sh = 2.25;
    double fx_wrapper_x = 0;
    double fx_wrapper_y = 0;
    double fx_wrapper_w = 1.0;
    double fx_wrapper_h = 1.0;
    bool fx_wrapper_at = true;
    bool fx_wrapper_kp = true;
    double path_offset_inch = 0.1;
    double path_offset_miter = 1.0;
    bool path_offset_inset = false;
    std::int32_t path_offset_type = 2;
    double roundedcorner_radius = 0.1;
    double linefill_spacing = 0.05;
    double linefill_angle = 0.0; ///< degrees
    std::int32_t linefill_crosshatch = 0;
    bool linefill_alternate = true;
    bool linefill_original = false;
    double weed_bo = 0.2;
    CQN_RhinestoneOptions rhinestone;                  ///< the rhinestone effect (`rstone_*`, `rstone_*_F`)
    CQN_RhinestoneOptions scatter = ScatterDefaults(); ///< rhinestone scatter (`rstone_*_S`)

    // --- import, export and tracing ------------------------------------------------------
    bool embed_image_vskf = true;
    bool import_flat = false;
    DxfUnits import_dxf_units = DxfUnits::Automatic;
    DxfScale import_dxf_scale = DxfScale::OneToOne;
    std::int32_t svg_dpi = 0; ///< index into 72, 90, 96, 100, 300 dots per inch
    bool show_svg_preview = true;
    bool show_svg_preview_outlines = true;
    bool show_vskf_preview = true;
    bool disable_open_preview = false;
    bool disable_quicktime = false;
    bool old_font_scan = false;
    std::int32_t export_dpi = 72;
    bool export_svg_ds = false;
    bool export_pdf_vw = false;
    bool export_reg_marks = false;
    bool export_selection = false;
    bool export_bg_transparent = false;
    CQN_Color export_bg_color = CQN_Color::FromRgb(1, 1, 1);
    bool export_crop = false;
    double export_crop_bx = 0;
    double export_crop_by = 0;
    bool export_drop_shadow = false;
    bool export_drop_shadow_layers = false;
    CQN_Color export_drop_shadow_color;
    double export_drop_shadow_x = 0.1;
    double export_drop_shadow_y = 0.1;
    double export_drop_shadow_blur = 5.0;
    double export_drop_shadow_opacity = 0.5;
    TraceMode trace_m = TraceMode::Monochrome;
    std::int32_t trace_mps = 1;
    std::int32_t trace_br = 128;
    std::int32_t trace_cr = 75;
    std::int32_t trace_ds = 2;

    // --- cutting ---------------------------------------------------------------------------
    bool show_preview_pen_colors = true;
    bool show_preview_reg_marks = true;
    bool show_preview_print_margins = false;
    bool show_preview_nodes = false;
    bool show_preview_cut = true;
    bool show_preview_draw = true;
    bool show_preview_score = true;
    bool show_preview_print = false;
    bool cuttiles = false;
    CutJobMode cutcolor_j = CutJobMode::Single;
    CutColorSource cutcolor_c = CutColorSource::Fill;
    bool cutmpreset = false;
    CutJobMode cutmpreset_j = CutJobMode::Single;
    PresetJobOrder cutmpreset_jo = PresetJobOrder::Preset;
    CutSortOrder cutsort_sort = CutSortOrder::ClosestToOrigin;
    double cutsort_min_roll_inch = 3.0;
    bool cutsort_min_roll = true;
    bool cusort_keep_cpth = false;
    bool cutsort_inner = true;
    bool cutsort_step = false;

    // --- tablet server and online accounts --------------------------------------------------
    bool autostart_server = false;
    bool server_pass = false;
    CQN_WideString wi_val;          ///< the tablet server's password; stored sealed
    CQN_WideString share_username;  ///< first account
    CQN_WideString share_username2; ///< second account
    CQN_WideString stoken;          ///< first account's password; stored sealed
    CQN_WideString stoken2;         ///< second account's password; stored sealed

    // --- data folders ------------------------------------------------------------------------
    CQN_FilePath programFolder; ///< stored as `app_path`
    CQN_FilePath importFolder;  ///< stored as `import_path`
    CQN_FilePath libraryFolder; ///< stored as `user_library_path`
    CQN_FilePath artworkFolder; ///< stored as `user_art_path`
    CQN_FilePath myDesignsFolder;
    CQN_FilePath myProjectsFolder;
    CQN_FilePath projectDownloadsFolder;
    CQN_FilePath myPatternsFolder;
    CQN_FilePath myMatsFolder;
    CQN_FilePath fontDownloadsFolder;
    CQN_FilePath designDownloadsFolder;
    CQN_FilePath patternDownloadsFolder;
    /// "Init_Cutter.xml" in the setup folder; not stored.
    CQN_FilePath init_cutter_path;
    /// "RecentProjects.dat" of the per-user data folder, named by the main
    /// window; an empty path leaves the recent projects unsaved.
    CQN_FilePath recentProjectsFile;

    // --- workspace layouts --------------------------------------------------------------------
    std::vector<CQN_VeskWorkspaceLayout> workspaces; ///< `total_workspaces`, `w%d_*`

    // --- not stored -----------------------------------------------------------------------------
    MatUnits document_units = MatUnits::Inch; ///< the current document's unit, for the options dialog
    double tool_scale = 1.0;                  ///< 0.5 to 2, from the configuration file
    std::int32_t mat_grey_light = 90;         ///< percent
    std::int32_t mat_grey_dark = 82;          ///< percent
    bool ser2net_enabled = false;
    double last_move_x = 0;
    double last_move_y = 0;
    double last_scale_x = 1.0;
    double last_scale_y = 1.0;
    double last_rotate_angle = 0;
    std::int32_t last_duplicate_count = 1;
    std::int32_t last_duplicate_count2 = 1;
    double last_duplicate_dx = 1.0;
    double last_duplicate_dy = 1.0;
    CQN_RecentFileList recentProjects; ///< newest entry last
    CQN_WideStringList nameList;       ///< filled by the main window

private:
    friend class OptionsStorage;
    struct BlankTag
    {
    };
    /// The fields' own defaults only, without naming the data folders.
    explicit CQN_VeskAppOptions(BlankTag) {}
    static std::array<CQN_Color, 16> WhiteCustomColors();
    static CQN_RhinestoneOptions ScatterDefaults();
    void NameDataFolders();

    /// Set by ClearTabletPassword: the stored `wi_val` goes at the next save.
    bool tabletPasswordCleared_ = false;
};

/// The process's record, constructed on first use with its defaults. The
/// colour dialogs use its custom colours (`PublishedCustomColors`).
CQN_VeskAppOptions& GetAppOptions();
/// The 16 custom colours that the colour dialogs share: always those of the
/// process's record, never of a temporary one.
std::array<CQN_Color, 16>& PublishedCustomColors();
