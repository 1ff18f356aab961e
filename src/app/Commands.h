#pragma once
/// The command ids of the main window's menu bar and keyboard shortcuts.
/// The values are the ids the menus, the shortcut table and the local
/// channel carry, so they never change. Dynamic ranges follow their base:
/// open documents from 4000, recent projects from 5000, pages from 6500,
/// the user's cutters from 6600.

#include <span>
#include <vector>

#include "ui/core/Dialog.h"
#include "ui/core/Menu.h"

enum class Command : int {
    // File
    NewProject = 57600, OpenProject = 57601, CloseProject = 57602, CloseAllProjects = 33617,
    SaveProject = 57603, SaveProjectAs = 32784, RevertProject = 33618, Import = 32831, Export = 33126,
    TraceImage = 32884, PlaceImage = 33148, ScanToCut = 33517, FcmBatchConvert = 33485, DorskIScan = 33634,
    SendToCompanionApp = 33403, GetShapes = 33309, SyncPurchases = 33410, DownloadManager = 33608,
    ShareProject = 33147, Login = 33610, PrintSetup = 33337, Print = 57607, RecentProjects = 32800,
    TogglePrintOutlinesOnly = 33141, // no menu item
    ShowTabletConnection = 33405, MatSizeCustom = 33200, MaterialSizeCustom = 33237,
    ExitApplication = 32778,
    // Edit
    Undo = 57643, Redo = 57644, Cut = 57635, Copy = 57634, Paste = 57637, PasteInPlace = 32946,
    PasteAutoFill = 32983, SelectAll = 32828, DeselectAll = 32945, Preferences = 32789,
    // Object
    ShowMoveDialog = 32964, ShowRotateDialog = 32965, ShowScaleDialog = 32966, FlipHorizontal = 33218,
    FlipVertical = 33219, AutoFit = 33296, BringToFront = 32969, BringForward = 32973, SendBackward = 32971,
    SendToBack = 32972, AlignToPage = 33546, AlignToSelection = 33547, AlignLeft = 33467, AlignRight = 33468,
    AlignTop = 33469, AlignBottom = 33470, AlignCenters = 33471, AlignHorizontalCenter = 33472,
    AlignVerticalCenter = 33473, DistributeToPage = 33502, DistributeToSelection = 33503,
    DistributeLeft = 33504, DistributeRight = 33505, DistributeCenterHorizontally = 33506,
    DistributeSpaceHorizontally = 33507, DistributeTop = 33508, DistributeCenterVertically = 33509,
    DistributeBottom = 33510, DistributeSpaceVertically = 33511, Group = 32885, Ungroup = 32886,
    BreakApart = 32967, Merge = 33055, ShowDuplicateDialog = 33130, HideSelection = 32888, ShowAll = 32893,
    LockSelection = 32891, UnlockAll = 32894, RemoveEffects = 33548, HideAll = 33620, LockAll = 33621,
    DistributeToSelectionBelow = 33542, SetClipPath = 33567, ReleaseClipPath = 33564, SetClipMask = 33565,
    ReleaseClipMask = 33566, SwapFillAndStroke = 33645, DuplicateRotated = 33458,
    SelectSameFill = 33646, SelectSameStroke = 33647, // the appearance section's Fill and Stroke menus
    // Path
    PathUnion = 32985, PathIntersection = 32986, PathExclude = 32994, PathFrontMinusBack = 32992,
    PathBackMinusFront = 32993, ShowSimplifyDialog = 32990, ClosePath = 33365, JoinPaths = 33475,
    SplitPath = 33322, DividePaths = 33667, ObjectToPath = 32996, ShowPathOffsetDialog = 33519,
    ReversePath = 33014, StrokeToPath = 33568, FlattenPaths = 33671, DivideBelow = 33653, RoundCorners = 33668,
    ConvertNodeToCorner = 33387, ConvertNodeToCusp = 33388, ConvertNodeToSmooth = 33389,
    ConvertNodeToSymmetric = 33390,
    // The canvas's object menu: its own ids for Object to Path and Delete
    ObjectMenuObjectToPath = 33325, ObjectMenuDelete = 33379,
    // Layer
    AddLayerFolder = 32861, DuplicateCurrentLayer = 33059, DeleteCurrentLayer = 32860,
    LayerToTop = 33108, RaiseLayer = 33106, LowerLayer = 33107, LayerToBottom = 33109,
    ShowAllLayers = 33110, HideAllLayers = 33111, ToggleAllLayersShown = 33112,
    LockAllLayers = 33113, UnlockAllLayers = 33114, ToggleAllLayersLocked = 33115,
    LayerProperties = 32940, RemoveEmptyLayers = 33292,
    // Page
    AddPage = 32863, DeletePage = 32864, DuplicatePage = 33672, MakeProjectFromPage = 33707,
    PageProperties = 32865,
    // Effects (dialog launchers)
    ShowArchDialog = 33448, ShowBarcodeGenerator = 33670, ShowDropShadowDialog = 33575,
    ShowKnockoutDialog = 33513, ShowLatticeDialog = 33152, ShowLineFillDialog = 33482,
    ShowMonogramDialog = 33651, ShowNestDialog = 33579, ShowPierceDialog = 33483, ShowQrCodeGenerator = 33582,
    ShowRhinestoneDialog = 33131, ShowShadowLayerDialog = 33209, ShowWaveDialog = 33431,
    Show3dExtrudeDialog = 33343, ShowPathDetails = 33373,
    Show3dRotateDialog = 33446, ShowBulgeDialog = 33447, ShowPerspectiveDialog = 33430, ShowWrapperDialog = 33439,
    ShowTitleCrawlDialog = 33438, ShowTunaCanDialog = 33437, ShowBarrelDistortionDialog = 33477,
    ShowBridgeWarpDialog = 33574, ShowCastShadowDialog = 33577, ShowRaysDialog = 33654,
    ShowSymmetricalMirrorDialog = 33602, ShowRhinestoneScatterDialog = 33649, ShowObjectOnPathDialog = 33515,
    ShowBlackWhiteDialog = 33535, ShowBrightnessContrastDialog = 33536, ShowGrayscaleDialog = 33537,
    ShowHalftoneDialog = 33540, ShowPuzzleGenerator = 33429, EditDataSources = 33655, PreviewDataSources = 33656,
    MakeDataSourcePages = 33657,
    SendLayerToPage = 32949,
    // Text
    TextSizeOther = 33019, SplitTextAll = 33680, SplitTextBySpaces = 33681, SplitTextByLines = 33682, LoadFontFile = 33054, ShowFontPreview = 33488,
    // View
    ToggleOutlinesOnly = 32981, ZoomIn = 32875, ZoomOut = 32876, ZoomSelection = 33407, FitToWindow = 32879,
    ActualSize = 32880, ToggleGrid = 33124, ToggleMatCakeCircles = 33150, ToggleRulers = 32872, RulerInches = 33244, RulerCentimeters = 33245,
    RulerMillimeters = 33246, SnapToGrid = 33456, SnapToObjectBounds = 33453, SnapToObjectCenter = 33454,
    SnapToSubLayers = 33455, SnapToGuidelines = 33601, SnapLengthNone = 33685, SnapLength1In = 33686,
    SnapLengthHalfIn = 33687, SnapLengthEighthIn = 33688, SnapLengthQuarterIn = 33689, SnapLength16thIn = 33690,
    SnapLength32ndIn = 33692, SnapLength64thIn = 33693, SnapLength5Mm = 33694, SnapLength10Mm = 33695,
    SnapLength15Mm = 33696, SnapLength20Mm = 33697, SnapLength25Mm = 33698, SnapLength50Mm = 33699,
    ShowGuidelines = 33592, HideGuidelines = 33593, LockGuidelines = 33594, UnlockGuidelines = 33595,
    ClearGuidelines = 33596, EditGuidelines = 33597,
    // Cutter
    MatSize12x6 = 32795, MatSize12x12 = 32796, MatSize12x24 = 32797, MatSize24x24 = 33631, MatSizeLetter = 33199,
    MatSizeA3 = 33444, MatSizeA4 = 33445, MatSize10x8 = 33677, MatSize10_5x7_5 = 33678, // the last two: one edition
    MaterialSize12x12 = 33231, MaterialSizeLetter = 33232, MaterialSize8x8 = 33233, MaterialSize6x6 = 33234,
    MaterialSizeA4 = 33235, MaterialSize12x24 = 33236, MatOrientationLandscape = 33195,
    MatOrientationPortrait = 33196, PreviewCut = 32838, CutWithCutter = 32780, ShowPrintAndCut = 33287,
    ShowCutterSettings = 33427, ManageCutters = 33382, LoadMat = 33417, UnloadMat = 33418,
    ShowLaserCutPreview = 33290, ShowLaserCalibration = 33142, ShowOriginCalibration = 33412, ToggleLoadMat = 33420,
    // Window
    ShowLibrary = 33394, ShowProjectInfo = 33144, LibraryShortcut = 32825, WorkspaceBasic = 32896,
    WorkspaceAdvanced = 32897, SaveWorkspace = 32937, ManageWorkspaces = 32938,
    // View bars
    ToggleToolbar = 33603, ToggleStatusBar = 33604, ToggleProjectBar = 33643, TogglePageBar = 33644,
    // Shortcuts that reach the window and do nothing: the quick bar's Preview
    // All, two spare keys, and moving between panes.
    PreviewAll = 32942, ShortcutTwo = 32816, ShortcutFour = 33050, NextPane = 57680, PreviousPane = 57681,
    // Help
    ShowAbout = 32790, OpenHelpDocument = 32783, OpenForumPage = 33009, OpenTutorialsPage = 33151,
    OpenSupportPage = 33298, WriteSystemInformation = 33146, CheckForUpdates = 33294,
    LanguageDefault = 33400, LanguageEnglish = 33397, LanguageChineseSimplified = 33529,
    LanguageChineseTraditional = 33633, LanguageDutch = 33549, LanguageFrench = 33424, LanguageGerman = 33425,
    LanguageItalian = 33626, LanguageNorwegian = 33708, LanguageJapanese = 33632, LanguagePortuguese = 33399,
    LanguageRussian = 33666, LanguageSpanish = 33398,
};

inline constexpr int kFirstDocumentCommand = 4000;
inline constexpr int kFirstRecentCommand = 5000;
/// The pages of the current document in the Page menu.
inline constexpr int kFirstPageCommand = 6500;
/// The user's cutters in Cutter > My Cutter.
inline constexpr int kFirstCutterCommand = 6600;
/// The saved workspace layouts in the Window > Workspace menu.
inline constexpr int kFirstWorkspaceCommand = 6000;
/// The named sizes of the active mat-size set in Cutter > Mat Size.
inline constexpr int kFirstSavedMatSizeCommand = 6900;
/// Text > Size: "1" to "10", in inches.
inline constexpr int kFirstTextSizeCommand = 33030;
inline constexpr int kTextSizeCommandCount = 10;
/// How many ids each dynamic range holds.
inline constexpr int kDynamicRangeSize = 100;

constexpr int Id(Command command) { return static_cast<int>(command); }

/// One menu of the main window's bar: its title and its items as the table
/// gives them, before the window takes out what it hides and adds its lists.
struct CQN_VeskMainMenu
{
    const char* title;
    std::vector<CQN_MenuItemSpec> (*items)();
};
/// The twelve menus of the main window's bar, File to Help.
[[nodiscard]] std::span<const CQN_VeskMainMenu> MainMenus();
/// The menu bar of the main window: its twelve menus, File to Help.
[[nodiscard]] std::vector<CQN_MenuItemSpec> MainMenuBar();
/// The keyboard shortcuts of the main window.
[[nodiscard]] std::vector<CQN_Accelerator> MainAccelerators();
