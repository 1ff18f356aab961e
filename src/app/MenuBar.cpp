// The menu bar and shortcut table of the main window.
#include "app/Commands.h"

#include "ui/core/Control.h"
#include "ui/core/Keys.h"

#include <iterator>
#include <string>

namespace {

// Turns a typed command into the plain integer id a menu item carries and pairs it with its label.
// The part of a label after the tab is the shortcut shown beside the item; here it is only text.
// The key that really sends the command stands in the table of MainAccelerators, and nothing in
// the code ties the two, so a changed shortcut has to be edited in both places.
CQN_MenuItemSpec Item(Command command, const char* text) { return MenuItem(Id(command), text); }

// Builds its list anew on each call, as the other menu builders below do, and keeps no state. A
// caller can therefore remove rows or add to the result without changing what the next call
// returns.
std::vector<CQN_MenuItemSpec> FileMenu()
{
    using C = Command;
    // The "(none)" row keeps the Recent Projects submenu from being empty and has an id of its
    // own, 32800. Real entries take ids from kFirstRecentCommand, 5000 upwards, so the placeholder
    // can't be mistaken for a project.
    return {Item(C::NewProject, "New Project\tCtrl+N"),
            Item(C::OpenProject, "Open Project...\tCtrl+O"),
            Item(C::CloseProject, "Close Project\tCtrl+W"),
            Item(C::CloseAllProjects, "Close All Projects\tCtrl+Shift+W"),
            MenuSeparator(),
            Item(C::SaveProject, "Save Project\tCtrl+S"),
            Item(C::SaveProjectAs, "Save Project As...\tCtrl+Shift+S"),
            Item(C::RevertProject, "Revert"),
            MenuSeparator(),
            Item(C::Import, "Import\tCtrl+Shift+I"),
            Item(C::Export, "Export...\tCtrl+Shift+E"),
            Item(C::TraceImage, "Trace Image...\tCtrl+Shift+T"),
            Item(C::PlaceImage, "Place Image..."),
            Item(C::ScanToCut, "Scan2Cut..."),
            Item(C::FcmBatchConvert, "FCM Batch Convert..."),
            MenuSeparator(),
            SubMenu("Share and Get Shapes",
                    {Item(C::GetShapes, "Get Shapes..."), Item(C::SyncPurchases, "Sync Purchases..."),
                     Item(C::DownloadManager, "Download Manager..."),
                     Item(C::ShareProject, "Share Project..."), Item(C::Login, "Login...")}),
            MenuSeparator(),
            Item(C::PrintSetup, "Print Setup..."),
            Item(C::Print, "Print\tCtrl+P"),
            MenuSeparator(),
            SubMenu("Recent Projects", {Item(C::RecentProjects, "(none)")}),
            MenuSeparator(),
            Item(C::ExitApplication, "Exit\tCtrl+Q")};
}

// A label has room for one shortcut, so the rows name just one key each. Undo, Redo, Cut, Copy and
// Paste have a second key that appears only in MainAccelerators: Alt+Backspace, Ctrl+Y,
// Shift+Delete, Ctrl+Insert and Shift+Insert.
std::vector<CQN_MenuItemSpec> EditMenu()
{
    using C = Command;
    // The three paste commands share the letter V and differ by modifiers alone: Ctrl pastes,
    // Ctrl+Shift pastes in place, Ctrl+Alt+Shift pastes with auto fill. The labels have to repeat
    // the full set of modifiers to tell them apart.
    return {Item(C::Undo, "Undo\tCtrl+Z"),
            Item(C::Redo, "Redo\tCtrl+Shift+Z"),
            MenuSeparator(),
            Item(C::Cut, "Cut\tCtrl+X"),
            Item(C::Copy, "Copy\tCtrl+C"),
            Item(C::Paste, "Paste\tCtrl+V"),
            Item(C::PasteInPlace, "Paste in Place\tCtrl+Shift+V"),
            Item(C::PasteAutoFill, "Paste (Auto Fill)\tCtrl+Alt+Shift+V"),
            MenuSeparator(),
            Item(C::SelectAll, "Select All\tCtrl+A"),
            Item(C::DeselectAll, "Deselect All\tCtrl+Shift+A"),
            MenuSeparator(),
            Item(C::Preferences, "Preferences...")};
}

// The long families of commands go into submenus, and the frequent ones with shortcuts, from Group
// to Unlock All, stay on the top level. HideAll and LockAll have ids in the Object group of
// Command but no row here, so a search for a command's users should not stop at this menu.
std::vector<CQN_MenuItemSpec> ObjectMenu()
{
    using C = Command;
    // In Alignment and Distribute the rows that name a reference (page, selection, selection
    // below) come first, and a separator divides them from the rows that name a direction. Keep a
    // new row on its own side of that line.
    return {
        SubMenu("Transform",
                {Item(C::ShowMoveDialog, "Move..."), Item(C::ShowRotateDialog, "Rotate..."),
                 Item(C::ShowScaleDialog, "Scale..."), Item(C::FlipHorizontal, "Flip Horizontal (Mirror)"),
                 Item(C::FlipVertical, "Flip Vertical"), Item(C::AutoFit, "Auto Fit")}),
        SubMenu("Arrange", {Item(C::BringToFront, "Bring To Front\tCtrl+Shift+]"),
                            Item(C::BringForward, "Bring Forward\tCtrl+]"),
                            Item(C::SendBackward, "Send Backward\tCtrl+["),
                            Item(C::SendToBack, "Send To Back\tCtrl+Shift+[")}),
        SubMenu("Alignment",
                {Item(C::AlignToPage, "Align to Page"), Item(C::AlignToSelection, "Align to Selection"),
                 MenuSeparator(), Item(C::AlignLeft, "Align Left"), Item(C::AlignRight, "Align Right"),
                 Item(C::AlignTop, "Align Top"), Item(C::AlignBottom, "Align Bottom"),
                 Item(C::AlignCenters, "Align Centers"),
                 Item(C::AlignHorizontalCenter, "Align Horizontal Center"),
                 Item(C::AlignVerticalCenter, "Align Vertical Center")}),
        SubMenu("Distribute", {Item(C::DistributeToPage, "Distribute to Page"),
                               Item(C::DistributeToSelection, "Distribute to Selection"),
                               Item(C::DistributeToSelectionBelow, "Distribute to Selection Below"),
                               MenuSeparator(), Item(C::DistributeLeft, "Distribute Left"),
                               Item(C::DistributeCenterHorizontally, "Distribute Center Horizontally"),
                               Item(C::DistributeRight, "Distribute Right"),
                               Item(C::DistributeSpaceHorizontally, "Distribute Space Horizontally"),
                               Item(C::DistributeTop, "Distribute Top"),
                               Item(C::DistributeCenterVertically, "Distribute Center Vertically"),
                               Item(C::DistributeBottom, "Distribute Bottom"),
                               Item(C::DistributeSpaceVertically, "Distribute Space Vertically")}),
        SubMenu("Clip Path",
                {Item(C::SetClipPath, "Set Clip Path"), Item(C::ReleaseClipPath, "Release Clip Path")}),
        SubMenu("Clip Mask", {Item(C::SetClipMask, "Set Mask"), Item(C::ReleaseClipMask, "Release Mask")}),
        MenuSeparator(),
        Item(C::Group, "Group\tCtrl+G"),
        Item(C::Ungroup, "Ungroup\tCtrl+Shift+G"),
        Item(C::BreakApart, "Break Apart\tCtrl+B"),
        Item(C::Merge, "Merge\tCtrl+Shift+B"),
        MenuSeparator(),
        Item(C::ShowDuplicateDialog, "Duplicate...\tCtrl+D"),
        Item(C::DuplicateRotated, "Duplicate Rotated...\tCtrl+Shift+D"),
        MenuSeparator(),
        Item(C::HideSelection, "Hide"),
        Item(C::ShowAll, "Show All"),
        Item(C::LockSelection, "Lock\tCtrl+Alt+L"),
        Item(C::UnlockAll, "Unlock All\tCtrl+Alt+Shift+L"),
        Item(C::RemoveEffects, "Remove Effects")};
}

// Union is the one row with a shortcut, Alt+U. That chord is also why no title in kMainMenus may
// use U as its underlined letter.
std::vector<CQN_MenuItemSpec> PathMenu()
{
    using C = Command;
    // Object to Path sends the same id, 32996, as Convert Text to Outlines in the Text menu, so a
    // handler or an enabled state tied to that id serves both rows. The canvas's object menu has a
    // separate id for it, 33325, which no row here sends.
    return {Item(C::PathUnion, "Union\tAlt+U"),
            Item(C::PathIntersection, "Intersection"),
            Item(C::PathExclude, "Exclude"),
            Item(C::PathFrontMinusBack, "Front Minus Back"),
            Item(C::PathBackMinusFront, "Back Minus Front"),
            MenuSeparator(),
            Item(C::ShowSimplifyDialog, "Simplify..."),
            Item(C::ClosePath, "Close Path"),
            Item(C::JoinPaths, "Join Paths"),
            Item(C::SplitPath, "Split Path"),
            Item(C::DividePaths, "Divide"),
            Item(C::DivideBelow, "Divide Below"),
            Item(C::ObjectToPath, "Object to Path"),
            Item(C::ShowPathOffsetDialog, "Offset Path..."),
            Item(C::ReversePath, "Reverse Path"),
            Item(C::RoundCorners, "Round Corners"),
            Item(C::StrokeToPath, "Stroke to Path"),
            Item(C::FlattenPaths, "Flatten")};
}

// The layer commands have their own ids even where their wording is close to the Object menu's:
// Raise Layer is 33106, Bring Forward is 32973. One can be enabled or handled without the other.
std::vector<CQN_MenuItemSpec> LayerMenu()
{
    using C = Command;
    // The bracket keys named under Arrange are the ones Object > Arrange names too. In
    // MainAccelerators these chords carry the Object ids, for example Ctrl+] sends BringForward,
    // while a click on a row here sends the layer id.
    return {Item(C::AddLayerFolder, "Add Layer Folder"),
            Item(C::DuplicateCurrentLayer, "Duplicate Current Layer"),
            Item(C::DeleteCurrentLayer, "Delete Current Layer"),
            MenuSeparator(),
            SubMenu("Arrange", {Item(C::LayerToTop, "Layer to Top\tCtrl+Shift+]"),
                                Item(C::RaiseLayer, "Raise Layer\tCtrl+]"),
                                Item(C::LowerLayer, "Lower Layer\tCtrl+["),
                                Item(C::LayerToBottom, "Layer to Bottom\tCtrl+Shift+[")}),
            SubMenu("Show/Hide", {Item(C::ShowAllLayers, "Show All Layers"), Item(C::HideAllLayers, "Hide All Layers"),
                                  Item(C::ToggleAllLayersShown, "Toggle All Layers")}),
            SubMenu("Lock/Unlock", {Item(C::LockAllLayers, "Lock All Layers"),
                                    Item(C::UnlockAllLayers, "Unlock All Layers"),
                                    Item(C::ToggleAllLayersLocked, "Toggle All Layers")}),
            MenuSeparator(),
            Item(C::SendLayerToPage, "Send Layer to Page..."),
            Item(C::LayerProperties, "Layer Properties..."),
            Item(C::RemoveEmptyLayers, "Remove Empty Layers")};
}

// Holds only the fixed commands. The pages of the open document have a range of ids from
// kFirstPageCommand, 6500, and depend on the document, so they can't stand in a fixed table.
std::vector<CQN_MenuItemSpec> PageMenu()
{
    using C = Command;
    // Send Layer to Page is not among these rows although it concerns pages; it acts on a layer
    // and stands in the Layer menu.
    return {Item(C::AddPage, "Add Page"),
            Item(C::DeletePage, "Delete Page"),
            Item(C::DuplicatePage, "Duplicate Page"),
            Item(C::MakeProjectFromPage, "Make New Project from Page"),
            SubMenu("Data Source Copies", {Item(C::EditDataSources, "Edit Data Sources..."),
                                           Item(C::PreviewDataSources, "Preview..."),
                                           Item(C::MakeDataSourcePages, "Make Pages")}),
            MenuSeparator(),
            Item(C::PageProperties, "Page Properties...")};
}

// The rows follow the alphabet by the label the user reads, not by the command's name:
// ShowTunaCanDialog reads "Canned" and so stands between Bulge and Cast Shadow. Place a new effect
// by its label. The picture filters are kept apart in the submenu at the end.
std::vector<CQN_MenuItemSpec> EffectsMenu()
{
    using C = Command;
    return {Item(C::Show3dExtrudeDialog, "3D Extrude"),
            Item(C::Show3dRotateDialog, "3D Rotate"),
            Item(C::ShowArchDialog, "Arch"),
            Item(C::ShowBarcodeGenerator, "Barcode Generator"),
            Item(C::ShowBarrelDistortionDialog, "Barrel Distortion"),
            Item(C::ShowBridgeWarpDialog, "Bridge Warp"),
            Item(C::ShowBulgeDialog, "Bulge"),
            Item(C::ShowTunaCanDialog, "Canned"),
            Item(C::ShowCastShadowDialog, "Cast Shadow"),
            Item(C::ShowDropShadowDialog, "Drop Shadow"),
            Item(C::ShowKnockoutDialog, "Knockout"),
            Item(C::ShowLatticeDialog, "Lattice"),
            Item(C::ShowLineFillDialog, "Line Fill"),
            Item(C::ShowMonogramDialog, "Monogram"),
            Item(C::ShowNestDialog, "Nest"),
            Item(C::ShowObjectOnPathDialog, "Object On Path"),
            Item(C::ShowPerspectiveDialog, "Perspective"),
            Item(C::ShowPierceDialog, "Pierce"),
            Item(C::ShowPuzzleGenerator, "Puzzle Generator"),
            Item(C::ShowQrCodeGenerator, "QR Code"),
            Item(C::ShowRaysDialog, "Rays"),
            Item(C::ShowRhinestoneDialog, "Rhinestones"),
            Item(C::ShowRhinestoneScatterDialog, "Rhinestone Scatter"),
            Item(C::ShowShadowLayerDialog, "Shadow Layer (Contour Cut)"),
            Item(C::ShowSymmetricalMirrorDialog, "Symmetrical Mirror"),
            Item(C::ShowTitleCrawlDialog, "Title Crawl"),
            Item(C::ShowWaveDialog, "Wave"),
            Item(C::ShowWrapperDialog, "Wrapper"),
            MenuSeparator(),
            SubMenu("Image Filters",
                    {Item(C::ShowBlackWhiteDialog, "Black & White"),
                     Item(C::ShowBrightnessContrastDialog, "Brightness/Contrast"),
                     Item(C::ShowGrayscaleDialog, "Grayscale"), Item(C::ShowHalftoneDialog, "Halftone")})};
}

// Puts the Size submenu together in a local first, because its numbered rows come from a loop and
// can't be written inside the returned list.
std::vector<CQN_MenuItemSpec> TextMenu()
{
    using C = Command;
    // "Other..." goes in before the loop and so stays the first row. Its id, 33019, lies outside
    // the numbered range, so subtracting the range's base from it gives no valid size.
    CQN_MenuItemSpec sizes = SubMenu("Size", {Item(C::TextSizeOther, "Other...")});
    // Row i gets the id base + i and the label i + 1, so the size in inches is the id minus 33030
    // plus 1: 33030 is "1" and 33039 is "10". The ids up to 33049 are free; with a count of 21 the
    // last row would get 33050, which is ShortcutFour.
    for (int i = 0; i < kTextSizeCommandCount; ++i)
        sizes.submenu.push_back(MenuItem(kFirstTextSizeCommand + i, std::to_string(i + 1)));
    // The braces copy `sizes` into the result, so the submenu has to be complete by now; a row
    // added to the local afterwards would not reach the menu.
    return {sizes,
            SubMenu("Split Text",
                    {Item(C::SplitTextAll, "Split All"), Item(C::SplitTextBySpaces, "Split by Spaces"),
                     Item(C::SplitTextByLines, "Split by Lines")}),
            Item(C::ObjectToPath, "Convert Text to Outlines"), Item(C::LoadFontFile, "Load Font File..."),
            Item(C::ShowFontPreview, "Font Preview")};
}

// The zoom labels spell their keys out, as in "Ctrl + (+)", since the key itself is a plus or
// minus sign. They are text for the reader and don't have the form of the other labels, so code
// can't count on one format after the tab.
std::vector<CQN_MenuItemSpec> ViewMenu()
{
    using C = Command;
    // The snap lengths run from large to small in inches, then from small to large in millimetres,
    // and their ids don't follow that order: 1/2 inch is 33687, 1/4 inch is 33689 and 1/8 inch is
    // 33688, and 33691 is not used. A length must be looked up by its id, never worked out from
    // it. The last four rows are fixed here with the word "Hide", which fits a bar that is
    // showing.
    return {
        Item(C::ToggleOutlinesOnly, "Show Outlines Only"),
        MenuSeparator(),
        Item(C::ZoomIn, "Zoom In\tCtrl + (+)"),
        Item(C::ZoomOut, "Zoom Out\tCtrl + (-)"),
        Item(C::ZoomSelection, "Zoom Selection\tCtrl + Shift + (=)"),
        Item(C::FitToWindow, "Fit To Window\tCtrl + F"),
        Item(C::ActualSize, "Actual Size"),
        MenuSeparator(),
        Item(C::ToggleGrid, "Show Grid"),
        Item(C::ToggleMatCakeCircles, "Show Mat Cake Circles"),
        SubMenu("Snap To",
                {Item(C::SnapToGrid, "Grid"), Item(C::SnapToObjectBounds, "Objects (Bounds)"),
                 Item(C::SnapToObjectCenter, "Objects (Center)"),
                 Item(C::SnapToSubLayers, "Objects (Sub Layers)"), Item(C::SnapToGuidelines, "Guidelines"),
                 SubMenu("Length",
                         {Item(C::SnapLengthNone, "None"), Item(C::SnapLength1In, "1 inch"),
                          Item(C::SnapLengthHalfIn, "1/2 Inch"), Item(C::SnapLengthQuarterIn, "1/4 inch"),
                          Item(C::SnapLengthEighthIn, "1/8 inch"), Item(C::SnapLength16thIn, "1/16 inch"),
                          Item(C::SnapLength32ndIn, "1/32 inch"), Item(C::SnapLength64thIn, "1/64 inch"),
                          Item(C::SnapLength5Mm, "5 mm"), Item(C::SnapLength10Mm, "10 mm"),
                          Item(C::SnapLength15Mm, "15 mm"), Item(C::SnapLength20Mm, "20 mm"),
                          Item(C::SnapLength25Mm, "25 mm"), Item(C::SnapLength50Mm, "50 mm")})}),
        SubMenu("Guidelines",
                {Item(C::ShowGuidelines, "Show Guidelines"), Item(C::HideGuidelines, "Hide Guidelines"),
                 Item(C::LockGuidelines, "Lock Guidelines"), Item(C::UnlockGuidelines, "Unlock Guidelines"),
                 Item(C::ClearGuidelines, "Clear Guidelines"),
                 Item(C::EditGuidelines, "Edit Guidelines...")}),
        SubMenu("Ruler Units",
                {Item(C::RulerInches, "Inches (inch)"), Item(C::RulerCentimeters, "Centimeters (cm)"),
                 Item(C::RulerMillimeters, "Millimeters (mm)")}),
        MenuSeparator(),
        Item(C::ToggleToolbar, "Hide Toolbar"),
        Item(C::ToggleStatusBar, "Hide Status Bar"),
        Item(C::ToggleProjectBar, "Hide Project Bar"),
        Item(C::TogglePageBar, "Hide Page Bar")};
}

// Lists the sizes common to the menu as a table. MatSize10x8 and MatSize10_5x7_5 are left out, as
// they belong to one edition. Named mat sizes and the user's cutters have ranges of their own,
// from 6900 and 6600.
std::vector<CQN_MenuItemSpec> CutterMenu()
{
    using C = Command;
    // Mat and material sizes may read the same yet are separate commands: 12"x12" is 32796 as a
    // mat and 33231 as a material. Manage Cutters is the only fixed row of My Cutter, so that
    // submenu has an entry even when the user has no cutters.
    return {SubMenu("Mat Size",
                    {Item(C::MatSize12x6, "12\"x6\""), Item(C::MatSize12x12, "12\"x12\""),
                     Item(C::MatSize12x24, "12\"x24\""), Item(C::MatSize24x24, "24\"x24\""),
                     Item(C::MatSizeLetter, "8.5\"x11\""), Item(C::MatSizeA3, "A3 (29.7x42 cm)"),
                     Item(C::MatSizeA4, "A4 (21x29.7 cm)"), Item(C::MatSizeCustom, "Custom Size...")}),
            SubMenu("Mat Orientation", {Item(C::MatOrientationLandscape, "Horizontal (Landscape)"),
                                        Item(C::MatOrientationPortrait, "Vertical (Portrait)")}),
            SubMenu("Material Size",
                    {Item(C::MaterialSize12x12, "12\"x12\""), Item(C::MaterialSizeLetter, "8.5\"x11\""),
                     Item(C::MaterialSize8x8, "8\"x8\""), Item(C::MaterialSize6x6, "6\"x6\""),
                     Item(C::MaterialSizeA4, "A4"), Item(C::MaterialSize12x24, "12\"x24\""),
                     Item(C::MaterialSizeCustom, "Custom...")}),
            MenuSeparator(),
            Item(C::PreviewCut, "Preview\tCtrl+Shift+P"),
            Item(C::CutWithCutter, "Cut with...\tCtrl+Shift+C"),
            Item(C::ShowPrintAndCut, "Print-2-Cut..."),
            Item(C::ShowLaserCutPreview, "Laser Cut Preview"),
            Item(C::ShowCutterSettings, "Cutter Settings.."),
            Item(C::ShowLaserCalibration, "Laser Calibration Setup..."),
            Item(C::ShowOriginCalibration, "Origin Calibration Setup..."),
            Item(C::ShowTabletConnection, "Tablet Connection..."),
            MenuSeparator(),
            SubMenu("My Cutter", {Item(C::ManageCutters, "Manage Cutters...")}),
            MenuSeparator(),
            Item(C::LoadMat, "Load Mat\tCtrl+L"),
            Item(C::UnloadMat, "Unload Mat\tCtrl+Shift+L")};
}

// The Library row and its key send different ids: a click sends ShowLibrary, 33394, while Ctrl+1
// sends LibraryShortcut, 32825. Code that handles or disables the library has to consider both.
// Saved workspaces have ids from kFirstWorkspaceCommand, 6000.
std::vector<CQN_MenuItemSpec> WindowMenu()
{
    using C = Command;
    return {Item(C::ShowLibrary, "Library\tCtrl+1"), Item(C::ShowProjectInfo, "Project Info..."),
            SubMenu("Workspace", {Item(C::WorkspaceBasic, "Basic"), Item(C::WorkspaceAdvanced, "Advanced"),
                                  MenuSeparator(), Item(C::SaveWorkspace, "Save Workspace..."),
                                  Item(C::ManageWorkspaces, "Manage Workspaces...")})};
}

// The language ids are scattered (English 33397, German 33425, Norwegian 33708), so a language
// can't be found by counting rows or by offset from the first. "<Default>" is a command of its own
// and not an alias of one of the languages.
std::vector<CQN_MenuItemSpec> HelpMenu()
{
    using C = Command;
    // The language rows show the language code in brackets as part of the label. The code is
    // display text; the choice is carried by the command id.
    return {Item(C::ShowAbout, "About Vardeno 6..."),
            Item(C::OpenHelpDocument, "Help\tF1"),
            MenuSeparator(),
            Item(C::OpenForumPage, "Online Forums"),
            Item(C::OpenTutorialsPage, "Online Video Tutorials..."),
            SubMenu("Support", {Item(C::OpenSupportPage, "Technical Support..."),
                                Item(C::WriteSystemInformation, "System Information..."),
                                Item(C::CheckForUpdates, "Check for Updates")}),
            SubMenu("Language",
                    {Item(C::LanguageDefault, "<Default>"), Item(C::LanguageEnglish, "English (en)"),
                     Item(C::LanguageChineseSimplified, "Chinese Simplified (zh-hans)"),
                     Item(C::LanguageChineseTraditional, "Chinese Traditional (zh-hant)"),
                     Item(C::LanguageDutch, "Dutch (nl)"), Item(C::LanguageFrench, "French (fr)"),
                     Item(C::LanguageGerman, "German (de)"), Item(C::LanguageItalian, "Italian (it)"),
                     Item(C::LanguageNorwegian, "Norwegian (no)"), Item(C::LanguageJapanese, "Japanese (ja)"),
                     Item(C::LanguagePortuguese, "Portuguese (pt)"), Item(C::LanguageRussian, "Russian (ru)"),
                     Item(C::LanguageSpanish, "Spanish (es)")})};
}

// The order here is the order of the bar. The letter after & is the one pressed with Alt, and the
// twelve letters F, E, O, P, L, A, C, T, V, R, W and H all differ, which is why Page, Effects and
// Cutter don't use their first letter. A new title needs a letter that is neither among these nor
// U. The table holds only literals and function addresses, so no menu is built until its function
// is called.
constexpr CQN_VeskMainMenu kMainMenus[] = {
    {"&File", &FileMenu},     {"&Edit", &EditMenu},     {"&Object", &ObjectMenu},   {"&Path", &PathMenu},
    {"&Layer", &LayerMenu},   {"P&age", &PageMenu},     {"Effe&cts", &EffectsMenu}, {"&Text", &TextMenu},
    {"&View", &ViewMenu},     {"Cutte&r", &CutterMenu}, // not "C&utter": Alt+U is the accelerator of Union
    {"&Window", &WindowMenu}, {"&Help", &HelpMenu},
};

} // namespace

// Gives access to single menus without building the whole bar: a caller picks an entry and calls
// its `items`. The builders have internal linkage, so outside this source they can be reached only
// through these pointers.
std::span<const CQN_VeskMainMenu> MainMenus()
{
    // The span refers to the table itself and copies nothing. The table has static storage, so the
    // span stays valid for the whole run.
    return kMainMenus;
}

// Joins the table into one tree in which each menu is an item with a submenu. Each call calls all
// twelve builders again and returns a tree the caller owns, so changes made to one bar don't show
// in the next.
std::vector<CQN_MenuItemSpec> MainMenuBar()
{
    std::vector<CQN_MenuItemSpec> bar;
    // The number of menus is known, so one allocation is enough for the top level.
    bar.reserve(std::size(kMainMenus));
    for (const CQN_VeskMainMenu& menu : kMainMenus) {
        // The reference is valid only until the vector grows beyond its capacity. It is filled and
        // dropped within the same pass, before the next element is added.
        CQN_MenuItemSpec& top = bar.emplace_back();
        // Only the title passes through UiText here; the labels of the items are taken just as
        // their builders return them. No command id is set on a top item, since it opens a menu
        // and doesn't send a command.
        top.text = UiText(menu.title);
        top.submenu = menu.items();
    }
    return bar;
}

// This table, not the text of the labels, decides which key sends which command. Several keys may
// send one id, as Ctrl+Z and Alt+Backspace both send Undo, but one chord should have one meaning,
// so look through the whole list before adding a row.
std::vector<CQN_Accelerator> MainAccelerators()
{
    // The flags are turned into plain unsigned numbers so that rows can combine them with |, and 0
    // means no modifier, as for F1.
    constexpr unsigned kCtrl = static_cast<unsigned>(KeyFlags::Control);
    constexpr unsigned kShift = static_cast<unsigned>(KeyFlags::Shift);
    constexpr unsigned kAlt = static_cast<unsigned>(KeyFlags::Alt);
    using C = Command;
    // Each row is a key, its modifiers and a command id. Rows often differ in modifiers alone: L
    // with Ctrl loads the mat, with Ctrl+Shift unloads it, with Ctrl+Alt locks the selection and
    // with Ctrl+Alt+Shift unlocks all. A row therefore has to name its complete set of modifiers.
    // PreviewAll, ShortcutTwo, ShortcutFour, NextPane and PreviousPane have keys here but no row
    // in the menus above, so this table is the one place where their keys can be seen.
    return {
        {'L', kCtrl, Id(C::LoadMat)},            {'L', kCtrl | kShift, Id(C::UnloadMat)},
        {'C', kCtrl, Id(C::Copy)},               {kKeyInsert, kCtrl, Id(C::Copy)},
        {kKeyDelete, kShift, Id(C::Cut)},        {'X', kCtrl, Id(C::Cut)},
        {'A', kCtrl | kShift, Id(C::DeselectAll)}, {'V', kCtrl, Id(C::Paste)},
        {kKeyInsert, kShift, Id(C::Paste)},      {'V', kCtrl | kAlt | kShift, Id(C::PasteAutoFill)},
        {'V', kCtrl | kShift, Id(C::PasteInPlace)}, {'Z', kCtrl | kShift, Id(C::Redo)}, {'Y', kCtrl, Id(C::Redo)},
        {'A', kCtrl, Id(C::SelectAll)},          {kKeyBackspace, kAlt, Id(C::Undo)},
        {'Z', kCtrl, Id(C::Undo)},               {'W', kCtrl, Id(C::CloseProject)},
        {'W', kCtrl | kShift, Id(C::CloseAllProjects)}, {'C', kCtrl | kShift, Id(C::CutWithCutter)},
        {'Q', kCtrl, Id(C::ExitApplication)},    {'E', kCtrl | kShift, Id(C::Export)},
        {'I', kCtrl | kShift, Id(C::Import)},    {'N', kCtrl, Id(C::NewProject)},
        {'O', kCtrl, Id(C::OpenProject)},        {'P', kCtrl | kShift, Id(C::PreviewCut)},
        {'P', kCtrl | kAlt | kShift, Id(C::PreviewAll)}, {'P', kCtrl, Id(C::Print)},
        {'S', kCtrl, Id(C::SaveProject)},        {'S', kCtrl | kShift, Id(C::SaveProjectAs)},
        {'T', kCtrl | kShift, Id(C::TraceImage)}, {kKeyF1, 0, Id(C::OpenHelpDocument)},
        {kKeyF6, 0, Id(C::NextPane)},            {'[', kCtrl, Id(C::SendBackward)},
        {']', kCtrl, Id(C::BringForward)},       {'[', kCtrl | kShift, Id(C::SendToBack)},
        {']', kCtrl | kShift, Id(C::BringToFront)}, {'B', kCtrl, Id(C::BreakApart)},
        {'D', kCtrl, Id(C::ShowDuplicateDialog)}, {'D', kCtrl | kShift, Id(C::DuplicateRotated)},
        {'G', kCtrl, Id(C::Group)},              {'L', kCtrl | kAlt, Id(C::LockSelection)},
        {'B', kCtrl | kShift, Id(C::Merge)},     {'G', kCtrl | kShift, Id(C::Ungroup)},
        {'L', kCtrl | kAlt | kShift, Id(C::UnlockAll)}, {'U', kAlt, Id(C::PathUnion)},
        {kKeyF6, kShift, Id(C::PreviousPane)},   {'F', kCtrl, Id(C::FitToWindow)},
        // The keypad's plus and minus, then the keys of the main block.
        {kKeyPlus, kCtrl, Id(C::ZoomIn)},        {'=', kCtrl, Id(C::ZoomIn)},
        {kKeyMinus, kCtrl, Id(C::ZoomOut)},      {kKeyMinus, kCtrl, Id(C::ZoomOut)},
        {kKeyPlus, kCtrl | kShift, Id(C::ZoomSelection)}, {'2', kCtrl, Id(C::ShortcutTwo)},
        {'4', kCtrl, Id(C::ShortcutFour)},       {'1', kCtrl, Id(C::LibraryShortcut)},
        // Shift turns the brackets into braces on most layouts.
        {'}', kCtrl | kShift, Id(C::BringToFront)}, {'{', kCtrl | kShift, Id(C::SendToBack)},
    };
}
