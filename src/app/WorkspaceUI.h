#pragma once
/// CQN_VeskWorkspaceUI is the main window: the hub that owns the open
/// documents, shows the current one on the mat, carries every command of the
/// menu bar and the keyboard shortcuts to one operation, and keeps the
/// document lifecycle (new, open, save, close, quit) behind one pending
/// action with its save question. The application constructs it once and
/// destroys it after the event loop ends. Its body is split into files by
/// menu: WorkspaceUI.cpp (window, title, dispatch, command state),
/// WorkspaceFile.cpp (File menu), WorkspaceEdit.cpp (Edit menu, undo steps),
/// WorkspaceArrange.cpp (Object menu: arrange, group, clip, align).
///
/// A command whose provider is not part of the build (no reader, no
/// importer, no dialog registered) is disabled and does nothing.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "app/Commands.h"
#include "options/RememberedFolders.h"
#include "app/Exporters.h"
#include "app/ProjectFiles.h"
#include "canvas/CanvasHost.h"
#include "document/DataList.h"
#include "formats/ObjectImporter.h"
#include "model/clipboard/ObjectClipboard.h"
#include "model/path/Bounds.h"
#include "model/path/PathNode.h"
#include "options/RecentFileList.h"
#include "imaging/trace/TraceParams.h"
#include "library/FileEntry.h"
#include "panels/PanelHost.h"
#include "platform/system/HeldKeys.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/ProjectThumbs.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

enum class DistributeTarget : std::int32_t;
enum class HintTopic : int;
class CQN_DebugLog;
struct CQN_VeskPatternFillHost;
class CQN_Clipboard;
class GlyphAttributes;
struct CQN_FileDialogRequest;
struct CQN_ImportedFrame;
class CQN_ImagePng;
class CQN_DrawingContext;
class CQN_VeskChooseFileUI;
class CQN_VeskSaveFileUI;

/// The kinds of files whose dialogs remember their own last folder.
using WorkspaceFileFolder = RememberedFolder;

class CQN_VeskAppOptions;
/// The document's mat, material, orientation and units become the options'
/// last ones, which a new project starts with.
void RememberMatSettings(const CQN_VeskDocument& document, CQN_VeskAppOptions& options);

/// How the main window shows its current document.
enum ShowDocumentFlag : unsigned {
    ShowDocumentRestoreView = 0x02, ///< a document shown again keeps its zoom and view
};
class CQN_VeskChooseFolderUI;
class CQN_VeskOpResult;
class CQN_VeskObjectUtilsBoolOp;
struct DivideOptions;
struct CQN_VeskExportFileSettings;
class CQN_UndoAction_Vesk;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskSelection;
class CQN_VeskWorkspaceUI;
class CQN_VeskWorkspaceBars;
class CQN_VeskPanelHost;
class CQN_VeskPropertiesUI4;
class CQN_VeskPropertiesParentView;
class CQN_VeskPropSideBarUI;
class CQN_VeskFontMenu;
class FontSet;
class CQN_VeskControlPropertiesSplitBar;
class CQN_VeskWorkspaceCut;
class CQN_VeskCutter;
class CQN_Printer;
class CQN_Spooler;
class CQN_VeskPrintSpool;
class CQN_VeskWorkspacePrint;
class CQN_VeskTabletLink;
struct CQN_VeskWorkspacePreview;
class CQN_VeskLocalNetworkCommand_CutJob;
struct CQN_VeskPrintRecord;
class CQN_VeskWorkspaceLayout;
struct CQN_WindowRect;
class CQN_VeskWorkspaceLibrary;
class CQN_VeskDownloadManager;
class CQN_VeskDownloadManagerDialog;
class CQN_VeskStoreDialog;
struct CQN_VeskAccountRequest;
struct CQN_BluetoothPeer;

class CQN_DialogLaunchers;
/// The template of an effect dialog's kind; 0 for a kind without one.
[[nodiscard]] int EffectKindTemplate(int kind);
/// The builders of the dialogs that belong to the window's own panels.
void RegisterWindowDialogs(CQN_DialogLaunchers& launchers);
/// The builders of the effect, trace and image filter dialogs.
void RegisterFxDialogs(CQN_DialogLaunchers& launchers);
/// The builders of the path-effect dialogs, one per effect command.
void RegisterEffectDialogs(CQN_DialogLaunchers& launchers);
/// The builders of the object-operation dialogs (offset, shadow layer, ...).
void RegisterObjectOpDialogs(CQN_DialogLaunchers& launchers);
/// The builders of the generators: bar codes, data sources, rhinestones.
void RegisterGeneratorDialogs(CQN_DialogLaunchers& launchers);
/// The templates of the main window's own dialogs (page, mat size, new
/// project, export options...), so that the gallery and the runs find them.
void RegisterWorkspaceDialogTemplates();

/// What the user reads when a picture or an import yields nothing.
inline constexpr const char* kImageLoadFailed = "Failed to load the image. Image is either not supported or invalid.";
inline constexpr const char* kImportTooLargeText =
    "The file is too large to import: it holds more than one import can take into memory.";
/// What the user reads when part of a file failed to read and the rest of
/// its design came in: what could be read is on the page.
inline constexpr const char* kImportPartlyReadText = "Part of the file could not be read and has been left out.";
/// What the user reads when a design package or bundle cannot be read.
inline constexpr const char* kPackageUnreadableText = "The design package cannot be read.";

class CQN_VeskControlMat;
class CQN_VeskToolsPanel;
class CQN_Image;

/// The backdrop of the welcome screen: a still picture of the working area
/// as it was when the last project closed, washed out towards the window's
/// colour so that the welcome screen stands out on it, drawn at its own
/// size from the top left. Without a picture (a first start) it shows the
/// window's colour. The welcome screen's room in the main window.
class CQN_VeskTransparentBgUI : public CQN_ControlPlaceholder
{
public:
    CQN_VeskTransparentBgUI();
    ~CQN_VeskTransparentBgUI() override;
    /// Keeps a washed-out copy of the picture (24 bits) and shows it.
    void SetPicture(const CQN_Image& picture);
    void ClearPicture();
    [[nodiscard]] bool HasPicture() const { return picture_ != nullptr; }
    [[nodiscard]] const CQN_Image* GetPicture() const { return picture_.get(); }

private:
    std::unique_ptr<CQN_Image> picture_;
};


/// The welcome screen's picture, reduced to fit the control with its aspect
/// kept and centred on the window's colour.
class CQN_VeskWelcomePicture : public CQN_ControlDrawn
{
public:
    static constexpr int kPictureId = 468;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
};

/// The welcome screen that fills the document area while no project is
/// open: it starts a new project or opens one, a recent one by its picture.
/// A pane of the main window.
class CQN_VeskWelcomeScreen : public CQN_Dialog
{
public:
    enum class Item : int { Title = 100, Hint = 101, RecoveredTitle = 102, RecentTitle = 103, Info = 104,
                            RecentScroll = 105, NewProject = 110, OpenProject = 111, RecoveredProjects = 112,
                            ClearRecent = 113, RecentArea = 114, FirstRecovered = 130, Picture = 1760,
                            RecentThumbs = 2329 };
    /// At most this many recovered projects are listed.
    static constexpr int kMaxRecovered = 10;
    explicit CQN_VeskWelcomeScreen(CQN_VeskWorkspaceUI& owner);
    [[nodiscard]] static Layout Template() { return Template({}, false); }
    /// With the recovered projects: the button of their list, and with
    /// `each` a button for each that opens it.
    [[nodiscard]] static Layout Template(const std::vector<CQN_FilePath>& recovered, bool each);
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// Shows the main window's recent projects again; without any, their
    /// part of the screen is hidden. That part is built when the first
    /// recent project is there to show.
    void ReloadRecentProjects();
    [[nodiscard]] CQN_VeskControlWelcomeRecentThumbs& GetRecentThumbs() { return recent_; }
    [[nodiscard]] CQN_WideString GetInfoText() const
    {
        CQN_WideString text;
        (void)info_.GetTextString(text);
        return text;
    }

private:
    /// The pictures of the recent projects, their scroll bar, the line
    /// that names the one under the pointer, and Clear Recent.
    [[nodiscard]] static Layout RecentTemplate();

    CQN_VeskWorkspaceUI& owner_;
    CQN_VeskWelcomePicture picture_;
    CQN_ControlPlaceholder recentArea_;
    bool recentBuilt_ = false;
    CQN_ControlScrollBar recentBar_;
    CQN_ControlScrollView recentView_;
    CQN_VeskControlWelcomeRecentThumbs recent_;
    CQN_ControlStaticText recentTitle_;
    CQN_ControlStaticText info_;
    CQN_ControlButton clearRecent_;
};

/// The items of File > Recent Projects as the recent projects menu fills
/// them; the menu bar shows them when it builds the File menu.
class CQN_VeskRecentMenuItems : public CQN_RecentMenuPopup
{
public:
    void RemoveAllItems() override { items.clear(); }
    void AppendItem(std::uint32_t commandId, const CQN_WideString& text) override
    {
        items.emplace_back(commandId, text);
    }
    void RemoveItemAt(std::size_t position) override
    {
        if (position < items.size())
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    }
    [[nodiscard]] std::size_t ItemCount() const override { return items.size(); }

    std::vector<std::pair<std::uint32_t, CQN_WideString>> items;
};

class CQN_VeskWorkspaceUI : public CQN_Dialog, public CanvasHost
{
public:
    enum class Item : int {
        MatView = 200, WelcomeArea = 201, StatusText = 202, CanvasHScroll = 203, CanvasVScroll = 204, ToolsArea = 205,
        WorkingArea = 206,
        SideBar = 1900, PropertiesSplit = 1901, PropertiesView = 1902,
    };
    static constexpr int kTemplate = 750;
    /// The window title starts with this; the current document's title follows.
    static constexpr const char* kTitlePrefix = "Vardeno 6: ";
    /// The number of undo steps a document keeps.
    static constexpr int kUndoLimit = 500;
    /// The canvas's least width where the screen has room for it, and the
    /// least it gives up to on a narrow one.
    static constexpr int kMatViewLeastWidth = 320;
    static constexpr int kMatViewSmallestWidth = 80;

    /// The pending document action that the save question guards.
    enum class PendingAction : int {
        None = 0,
        New = 1,
        Open = 2,
        OpenPath = 3,
        Close = 4,
        CloseAll = 5,
        Quit = 6,
        OpenPathAfterQuestion = 7, ///< the save question first; the current document stays open
    };
    /// `OpenPath` flag: open once a modified current document has had its
    /// save question (Yes saves it, No keeps it as it is, Cancel opens nothing).
    static constexpr unsigned kOpenAfterSaveQuestion = 4;

    CQN_VeskWorkspaceUI(CQN_VeskProjectFiles projectFiles, CQN_ImporterRegistry importers);
    ~CQN_VeskWorkspaceUI() override;

    /// The window as it starts: the welcome screen and the room of the
    /// working area.
    [[nodiscard]] static Layout Template();
    /// The working area: bars, tools, canvas and the properties side bar.
    [[nodiscard]] static Layout WorkingAreaTemplate();
    /// Builds the window with its menu bar and shortcuts; false when it cannot.
    [[nodiscard]] bool CreateMainWindow();
    /// Builds the working area into its room, once: the first document that
    /// becomes current does so, which keeps the start up to the welcome
    /// screen short. Until then canvas, bars and panels have no window.
    bool CreateWorkingArea();
    [[nodiscard]] bool HasWorkingArea() const { return bars_ != nullptr; }

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnClose() override;
    /// A window made lower or higher gives the tools the fewest columns
    /// with which the working area shows whole.
    bool OnSize(int width, int height) override;
    void OnFileDropped(const CQN_FilePath& path, int x, int y) override;

    // --- state -----------------------------------------------------------
    [[nodiscard]] CQN_VeskDocument* GetCurrentDocument() const;
    [[nodiscard]] std::size_t DocumentCount() const { return documents_.Count(); }
    [[nodiscard]] bool IsWelcomeShown() const { return documents_.Count() == 0; }
    /// The open documents with the current one.
    [[nodiscard]] CQN_VeskDataList& GetDocumentList() { return documents_; }
    /// Whether the command can run now; disabled commands do nothing.
    [[nodiscard]] bool IsCommandEnabled(int id) const override;
    /// Whether the submenus of a menu of the bar (by its place in
    /// MainMenus()) can be opened.
    [[nodiscard]] bool IsSubmenuEnabled(std::size_t barMenu) const;
    /// Whether the menu shows the command's check mark now.
    [[nodiscard]] bool IsCommandChecked(int id) const;
    /// The number of objects selected on the current page, a selected layer
    /// counting as its members; 0 without a page.
    [[nodiscard]] int GetSelectionCount() const;
    /// The menu text of a command as the menu shows it now ("Undo (Paste)").
    [[nodiscard]] CQN_WideString CommandText(int id, const CQN_WideString& tableText) const;
    /// "Vardeno 6: " and the current document's title.
    [[nodiscard]] CQN_WideString WindowTitle() const;
    /// The status line's mat size and changed mark, for the current document.
    void ShowStatus();
    /// Whether the window asked the event loop to end.
    [[nodiscard]] bool HasQuit() const { return quit_; }

    // --- File menu (WorkspaceFile.cpp) --------------------------------------
    /// File > New Project: the new project dialog; true when a document was added.
    bool NewProject();
    /// A new document with the default mat, without asking: for imports and
    /// drops onto a window without documents.
    bool NewDefaultProject();
    /// The picture a project file stores of its design; false when it has none.
    bool LoadProjectPreview(const CQN_FilePath& path, CQN_ImagePng& image) const;
    /// Draws a small picture of the file into the context, by its extension:
    /// an SVG design fitted inside a 2-pixel margin, a project's stored
    /// picture or a raster picture fitted and centred. False when the file
    /// gives nothing to draw.
    bool DrawFilePreview(const CQN_FilePath& path, CQN_DrawingContext& context) const;
    /// A file request with the program's filter sets, its save-side twin,
    /// and a folder request with its result event, for other parts of the
    /// program to show.
    [[nodiscard]] std::unique_ptr<CQN_VeskChooseFileUI> CreateChooseFileDialog();
    [[nodiscard]] std::unique_ptr<CQN_VeskSaveFileUI> CreateSaveFileDialog();
    [[nodiscard]] std::unique_ptr<CQN_VeskChooseFolderUI> CreateChooseFolderDialog();
    [[nodiscard]] const CQN_ImporterRegistry& GetImporters() const { return importers_; }
    [[nodiscard]] bool CanReadProjects() const { return static_cast<bool>(projectFiles_.read); }
    bool OpenProject();
    /// Opens the file as a new document; the open dialog, recent projects
    /// and the command line come here.
    bool OpenPath(const CQN_FilePath& path);
    /// The same with open flags: with `kOpenAfterSaveQuestion` (dropped
    /// projects) the open waits for the save question of a modified current
    /// document.
    bool OpenPath(const CQN_FilePath& path, unsigned flags);
    bool CloseProject();
    bool CloseAllProjects();
    /// Saves the current document; answers the write's result.
    bool SaveProject();
    bool SaveProjectAs();
    // --- importing and exporting (WorkspaceImportExport.cpp) ------------------
    /// File > Import: the import dialog, then the chosen file by its extension.
    bool Import();
    bool ImportWithDialog(const CQN_FilePath& path);
    /// One file by its extension: a project replaces the current design
    /// (`ReplaceContentWithProject`), SVG imports, PNG comes as a
    /// print-and-cut picture with its outline. False for an
    /// extension it does not know.
    bool ImportFile(const CQN_FilePath& path);
    /// A PDF of one page (or an unreadable one) goes straight to the import
    /// job; a longer one to the page dialog.
    bool ImportPdfFile(const CQN_FilePath& path);
    /// Below two pages the import job takes page 0; else the page dialog.
    bool ImportMtcFile(const CQN_FilePath& path);
    /// Imports the file into the current document (a new one when none is
    /// open) as one undo step; failures are told and lose nothing.
    bool ImportIntoCurrentDocument(const CQN_FilePath& path, unsigned flags = 0);
    /// The background import: the importer the pattern ("*.svg") chooses,
    /// then the result placed on the current page. False without a page or
    /// when nothing was imported (which is told).
    bool ImportFileWithProgress(const CQN_FilePath& path, const std::string& pattern, unsigned flags);
    /// The work of an import job; touches no window. `status` receives the
    /// importer's status of a failed import; every importer it makes is
    /// given the cancel check. An SVG's frame margins go to `frame`.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject>
    RunImportJob(const CQN_FilePath& path, const std::string& pattern, unsigned flags, std::int32_t& status,
                 const std::function<bool()>& cancelled = {}, CQN_ImportedFrame* frame = nullptr) const;
    /// A raster picture loaded in the background and placed.
    bool PlaceImageWithProgress(const CQN_FilePath& path);
    /// The picture with an outline traced from its transparency; with
    /// `printAndCut` both in a print-and-cut group ("Print" and "Cut").
    bool ImportImageWithContour(const CQN_FilePath& path, bool printAndCut);
    /// File > Place Image...
    bool PlaceImage();
    /// Unpacks an outside shop's ZIP bundle into that shop's designs folder
    /// (in a folder named like the archive when its entries have no common
    /// top folder). False when no shop's keyword names it, or the archive
    /// cannot be listed or unpacked; names that would leave the folder are
    /// refused.
    bool ImportDesignBundle(const CQN_FilePath& archive);
    /// The keywords that name the two shops in a bundle's file or top folder
    /// name, lower case.
    std::string designShopKeywords[2] = {"shopdesign", "webdesign"};

    // --- design library (WorkspaceLibrary.cpp) ----------------------------------
    /// The window's libraries, accounts and download queues (made on first use).
    CQN_VeskWorkspaceLibrary& GetLibrary();
    /// Start-up step "DB List": the library index databases.
    bool OpenLibraryDatabases();
    /// Start-up steps "Patterns", "Library", "Projects": the library managers.
    bool OpenLibraries();
    /// Reads a design package and adds its design at the placement point as
    /// one undo step; the added object, or null.
    CQN_VeskObject* ImportDesignPackage(const CQN_FilePath& path);
    /// Library entries dropped on the mat: designs in a row from the pointer
    /// (one repaint), projects opened. False without a collection.
    bool PlaceLibraryEntries(const std::vector<EntryPtr>* entries);
    /// A drop record of the library browser; true when it held entries.
    bool HandleLibraryDrop(const CQN_VeskLibraryDrop* drop, int a, int b);
    /// Removes index rows of files that are gone, for the kinds (LibraryIndexBits).
    bool PruneLibraryIndex(std::uint32_t kinds);
    bool PruneProjectIndex();
    bool CollectLibraryFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds);
    bool CollectProjectFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds);
    /// Asks the account which of its items of the window's kinds the
    /// library lacks and queues them in the store's download list; false
    /// when the session refuses.
    bool StartSyncCheck();
    /// The same check for the kinds, with its answer; with no download list
    /// the items are only listed (the "Sync Library" dialog queues the ones
    /// the user keeps).
    bool StartSyncCheck(std::uint32_t kinds, CQN_VeskDownloadManager* downloads,
                        CQN_VeskAccountRequest& answer);
    /// The "Sync Library" dialog for the kinds (240 all, 2 fonts, 208 designs, 32 projects).
    bool SyncPurchases(std::uint32_t kinds);
    /// An order file ("veskorder" account 0, "veskorder2" account 1) joins
    /// that account's download list, which is shown.
    bool OpenOrderFile(const CQN_FilePath& path, int account);
    /// The flags of ShowDownloadManager.
    static constexpr unsigned kDownloadsStart = 1;       ///< start the waiting downloads when idle
    static constexpr unsigned kDownloadsRefreshList = 2; ///< read the list again
    /// Shows an account's download list and brings it to the top.
    bool ShowDownloadManager(int account, unsigned flags);
    /// An account's download list window, or null before its first show.
    [[nodiscard]] CQN_VeskDownloadManagerDialog* GetDownloadManagerDialog(int account) const;
    /// File > Share > Login...: the account login dialog.
    bool Login();
    /// Logs the store's account in with its saved login; the result code
    /// (0 signed in) goes into the request, -1 when the session refuses.
    void ConnectStoreAccount(CQN_VeskAccountRequest& request);
    /// A failed connection is reported ("Connection failed: %d"); a good
    /// one opens the store.
    void OnStoreAccountConnected(const CQN_VeskAccountRequest& request);
    /// The store window at its home address (made on first use, kept).
    bool OpenDesignStore();
    /// The store window, or null before its first use.
    [[nodiscard]] CQN_VeskStoreDialog* GetStoreDialog() const;
    /// Fills the panels' mat template dialog.
    void RegisterLibraryPanelDialogs(CQN_VeskPanelHost& host);
    /// What the Pattern Fill dialog borrows, for the panel host's document.
    [[nodiscard]] CQN_VeskPatternFillHost PatternFillHost(CQN_VeskPanelHost& host);
    /// The Mat Template dialog for the current page; true when OK laid a template.
    bool EditMatTemplate(CQN_Dialog& owner);
    /// The "Library" window, made once at start-up and kept; null before.
    bool CreateLibraryBrowser();
    [[nodiscard]] CQN_Dialog* GetLibraryBrowser() const { return libraryBrowser_.get(); }
    [[nodiscard]] bool IsLibraryBrowserVisible() const;
    /// View > Library: shows the window or hides it.
    void ToggleLibraryBrowser();
    /// Its rectangle and visibility into the options.
    void StoreLibraryBrowserPlacement();
    /// Shows or hides the library window; behind the welcome screen the
    /// choice waits until the screen goes.
    void SetLibraryVisible(bool shown);
    /// Moves the library window to a rectangle (left, top, right, bottom;
    /// an empty one leaves it where it is) and shows or hides it.
    void PlaceLibraryBrowser(const CQN_WindowRect& rect, bool shown);
    /// Designs were stored into a shop folder: the browser's tree shows them.
    void RefreshLibraryBrowserShops();
    /// The kinds the sync check asks about.
    std::uint32_t syncKinds = 240;

    /// The export dialog's format codes, as its file types give them.
    enum class ExportFormat : int {
        Svg = 0, Bmp = 1, Jpeg = 2, Png = 3, Tiff = 4, Fcm = 5, Pdf = 6, Plt = 7, Bitmap8 = 8, GCode = 9
    };
    /// Whether the format can be written here (its exporter is registered).
    [[nodiscard]] bool CanExport(ExportFormat format) const;
    /// File > Export...: the save dialog with the formats there are.
    bool Export();
    /// The export dialog's file types (one filter for each format there is,
    /// in the dialog's order), default name and extension, and each type's
    /// format code in filter order, for the dialog's `formatCodes`.
    [[nodiscard]] std::vector<std::int32_t> SetUpExportFileTypes(CQN_FileDialogRequest& request) const;
    /// Writes the current page in the format to the path with the saved
    /// export options (through the options dialog when one is registered);
    /// a failure is told and answered false.
    bool ExportWithOptions(ExportFormat format, const CQN_FilePath& path);
    /// By the path's extension: svg, svgz, jpg, png, bmp, tiff; false for others.
    bool ExportToFile(const CQN_FilePath& path, const CQN_VeskExportFileSettings& settings);
    /// The current page as SVG with the direct export's resolution.
    bool ExportSvgFile(const CQN_FilePath& path);
    /// Quick exports: the current page is written as "<project title>.<extension>"
    /// in the private temporary folder (through the options dialog, except
    /// for FCM, which takes the direct export's settings), then a save
    /// chooser proposes that name and the file is copied where the user
    /// puts it. True also when the user cancels; false without a current
    /// page, for an extension ExportToFile does not know, or when a file
    /// cannot be written (told to the user).
    bool ExportWithExtension(const std::string& extension);
    bool ExportSvg();
    bool ExportPdf();
    bool ExportFcm();
    /// The options dialog of an export; answers false for Cancel.
    using ExportOptionsDialog = std::function<bool(CQN_VeskWorkspaceUI& window, CQN_VeskExportFileSettings& settings)>;
    void SetExportOptionsDialog(ExportOptionsDialog dialog) { exportOptionsDialog_ = std::move(dialog); }
    [[nodiscard]] CQN_VeskExporterRegistry& GetExporters() { return exporters_; }
    bool ExitApplication();
    /// The tear-down at quit: what the next start needs goes into the options,
    /// the window hides and the event loop is asked to end. Exit reaches it
    /// once every document is closed; a quit asked by another program comes
    /// here at once, with documents still open and nothing asked or saved.
    /// Runs once; later calls do nothing.
    void Shutdown();
    /// Writes a full autosave copy of every document with unsaved changes and
    /// lets the copy outlive the document, so that the next start offers to
    /// recover it as after a crash. For a quit that asks nobody.
    void KeepUnsavedWorkForRecovery();
    /// Reads a project file into a new document and makes it current. With
    /// `reuseOpen` a project already open is shown instead and, when it has
    /// changes, the user may go back to its file; an import opens a copy.
    /// `addRecent` puts the path on the Recent Projects list; a recovery
    /// copy, which is no file of the user's, stays off it.
    bool OpenProjectFile(const CQN_FilePath& path, bool reuseOpen = true, bool addRecent = true);
    /// Imports a project file into the current document, which keeps its
    /// name, file and mat: the first page's objects join the current page
    /// in a layer, the other pages follow the document's own. Without a
    /// current document the file's pages make a new untitled one, not tied
    /// to the file. A project handed over with "/ii" comes here.
    bool OpenProjectIntoCurrentDocument(const CQN_FilePath& path);
    /// A project chosen in File > Import: its pages take the place of the
    /// current project's, which keeps its name, file and mat and counts as
    /// changed. Changes not yet saved are asked about first (Yes saves, and
    /// only a successful save goes on; Cancel keeps everything). A file that
    /// cannot be read leaves the project as it was. Without a current
    /// project the file's pages make a new untitled one. True when read.
    bool ReplaceContentWithProject(const CQN_FilePath& path);
    /// File > Revert: the current project as its file holds it, after the
    /// user agreed to lose the changes.
    bool RevertProject();
    /// Writes the current document to the path; on success it becomes the
    /// document's path and the saved state.
    bool SaveDocumentToPath(const CQN_FilePath& path);
    /// Writes the current document to the path on a worker while the
    /// progress window shows; `flags` are `ProjectSaveFlag` bits. Answers
    /// whether the file was written, with the format's and the system's
    /// error codes when it was not; false without a current document.
    bool SaveDocumentWithProgress(const CQN_FilePath& path, unsigned flags, int& error, int& systemError);

    // --- undo steps (WorkspaceEdit.cpp) ----------------------------------------
    /// A new action of the current document with the name and tag, not yet
    /// pushed; null without a current document.
    [[nodiscard]] std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name, int tag = 0);
    /// Pushes the action onto the current document's stack and brings the
    /// undo captions up to date. Only while a document is current.
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action);
    /// Undo and Redo captions and states follow the current document.
    void UpdateUndoMenu();

    /// How an undo step records its change: a snapshot of the current page,
    /// typed items, appearance items of the selected objects, or their
    /// transforms.
    enum class StepKind { Snapshot, Items, Appearance, Transform };
    /// The change of one command as one undo step of the current page: the
    /// document change counter is reset, the state before is recorded, the
    /// change runs, and the step is pushed only when the counter moved and
    /// the change answered true. A snapshot step that failed after changing
    /// something puts the page back. Answers whether a step was pushed.
    /// An edit in progress on the canvas stays open: a command that works
    /// on it whole finishes it (`FinishToolEdit`) before it calls this.
    bool RunUndoStep(const char* name, StepKind kind,
                     const std::function<bool(CQN_VeskPage& page, CQN_UndoAction_Vesk* action)>& change);
    /// Several changes as one undo step in item mode: the item steps that
    /// run inside `changes` record into this step instead of pushing their
    /// own, so that a paste of many characters is undone at once and does
    /// not push older steps off the stack. Answers whether a step was pushed.
    bool RunCombinedUndoStep(const char* name, const std::function<void()>& changes);

    // --- Edit menu (WorkspaceEdit.cpp) ---------------------------------------
    bool Undo();
    bool Redo();
    bool SelectAll(bool select);
    bool Copy();
    bool Cut();
    /// Pastes what the desktop clipboard offers first: text into the
    /// selected text (or as a new one), a picture, or the copied objects.
    bool Paste();
    /// The copied objects exactly where they were copied.
    bool PasteInPlace();
    bool SelectSameFill();
    bool SelectSameStroke();
    /// Deletes the selected objects as one step "Delete shape".
    bool DeleteSelectedObjects() override;
    /// Whether a paste has something to take: copied objects, or text or a
    /// picture on the desktop clipboard.
    [[nodiscard]] bool CanPaste() const;
    [[nodiscard]] ObjectClipboard& GetObjectClipboard() { return objectClipboard_; }
    /// Replaces the desktop clipboard access (tests give one of their own).
    void SetClipboard(std::unique_ptr<CQN_Clipboard> clipboard);
    /// From now on every change of the clipboard refreshes the commands that paste.
    void ListenToClipboard();

    // --- Object menu (WorkspaceArrange.cpp) ----------------------------------
    bool Group();
    bool Ungroup();
    /// 1 one text per glyph, 2 a text per word, 4 a text per line.
    bool SplitText(unsigned flags);
    bool HideSelection();
    bool LockSelection();
    /// Every object of the page hidden or shown, locked or unlocked.
    bool SetAllVisible(bool visible);
    bool SetAllLocked(bool locked);
    bool PasteAutoFill();
    bool BringToFront();
    bool BringForward();
    bool SendBackward();
    bool SendToBack();
    bool ObjectToPath();
    bool BreakApart();
    bool Merge();
    bool SetClipPath();
    bool SetClipMask();
    bool ReleaseClip();
    bool RemoveEffects();
    bool SwapFillAndStroke();
    bool SelectNextObject(int direction) override;

    // --- Path menu (WorkspacePath.cpp) -----------------------------------------
    bool PathUnion();
    bool PathIntersection();
    bool PathExclude();
    bool PathFrontMinusBack();
    bool PathBackMinusFront();
    bool ReversePath();
    bool ClosePath();
    /// Cuts each selected path at its two selected nodes; anything else is
    /// told and changes nothing.
    bool SplitPath();
    bool JoinPaths();
    bool DividePaths();
    bool DivideBelow();
    bool FlattenPaths();
    bool StrokeToPath();
    /// The selected nodes become corner, cusp, smooth or symmetric nodes.
    bool ConvertNodes(const char* name, PathNodeType type);

    // --- alignment, distribution, flip and fit (WorkspaceArrange.cpp) --------
    bool FlipHorizontal();
    bool FlipVertical();
    bool AutoFit();
    /// The reference of the align commands (option `align_obj_page`): the
    /// page's cuttable area or the selection's bounds.
    void SetAlignToPage(bool toPage);
    /// The reference of the distribute commands (option `distribute_obj_to`).
    void SetDistributeTarget(DistributeTarget target);
    /// An align command (AlignLeft to AlignVerticalCenter).
    bool Align(Command command);
    /// A distribute command (DistributeLeft to DistributeSpaceVertically).
    bool Distribute(Command command);

    // --- typing and placing (WorkspaceText.cpp) ---------------------------------
    /// How `AddObject` places a new object: the values that every host of
    /// the panels and dialogs shares.
    using AddFlag = CQN_VeskPanelHost::AddFlag;
    using enum CQN_VeskPanelHost::AddFlag;
    /// The one way imports, pictures and pastes put a new object on the
    /// current page (x, y in inches for AddStartRow); false without a page,
    /// the object then stays with the caller.
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double x = 0, double y = 0);
    /// A shape a canvas tool drew: added where it was drawn.
    bool AddDrawnObject(std::unique_ptr<CQN_VeskObject> object) override
    {
        return AddObject(std::move(object), 0);
    }
    /// Types one character at the caret with the default text attributes;
    /// a character the font cannot draw adds nothing and still succeeds.
    bool AddGlyph(char16_t character, std::int32_t toolId);
    /// Makes the selected text read the new text (or types it as a new one):
    /// characters it shares are kept, the others are typed or removed. The
    /// whole change is one undo step of the name given.
    bool UpdateGlyphs(const CQN_WideString& newText, const char* stepName = "Add text");
    /// Backspace (true) or Delete in the selected text, as one step.
    bool DeleteTextGlyphs(bool backwards);
    /// The selected text's characters, each space, control character or one
    /// above 125 as "_"; false unless exactly one text is selected.
    bool GetSelectedTextAsName(CQN_WideString& name) const;
    /// Where new objects go on the mat, inches.
    void GetPlacementPoint(double& x, double& y) const;
    /// The attributes new text gets.
    void SetTextAttributes(const GlyphAttributes& attributes);
    void SetTextSize(double size);

    // --- pages and documents (WorkspacePage.cpp) --------------------------------
    bool AddPage();
    /// Asks, then deletes the current page as one step.
    bool DeletePage();
    bool OnDeletePageAnswer(int answer);
    /// A copy of the current page, appended and made current; no undo step.
    bool DuplicatePage();
    bool ShowPageProperties();
    /// A new project holding a copy of the current page; the current project
    /// stays current.
    bool MakeProjectFromPage();
    /// Page > Data Source Copies > Make Pages: pages of the current page's
    /// template settings, appended without an undo step.
    bool MakeDataSourcePages();
    /// An index outside the pages keeps the current page.
    bool SelectPage(int index);
    bool MovePage(int from, int to);
    bool SelectDocument(int index);
    bool MoveDocument(int from, int to);
    /// The page dialog: a new page (null) or the page's properties; answers
    /// whether it changed something. Registered by the document dialogs.
    using PageDialog = std::function<bool(CQN_VeskWorkspaceUI& window, CQN_VeskPage* page)>;
    void SetPageDialog(PageDialog dialog) { pageDialog_ = std::move(dialog); }

    // --- menus that list pages, projects and recent files (WorkspacePage.cpp) -
    /// The menu bar with the current pages, open projects and recent projects.
    [[nodiscard]] std::vector<CQN_MenuItemSpec> BuildMenuBar() const;
    /// One menu of that bar, by its place in MainMenus(); the bar builds
    /// each as it is first opened.
    [[nodiscard]] CQN_MenuItemSpec BuildMenu(std::size_t index) const;
    /// The Text > Font menu for the installed fonts as they are now.
    [[nodiscard]] const CQN_Menu* RebuildFontMenu() const;
    /// Gives the bar its titles; a menu already made takes its items anew.
    void RebuildMenuBar();
    void UpdatePageMenu();
    void RebuildWindowMenu();
    /// A command that only the current cutter has joins the end of the Cutter
    /// menu while it is offered (the Style section follows the cutter).
    void OfferCutterMenuCommand(int commandId, const CQN_WideString& text, bool offered);
    /// The path joins the recent projects (newest first) and their file.
    bool AddRecentProject(const CQN_FilePath& path);
    bool ReloadRecentProjects();
    /// Empties the recent projects, in the menu, the options and their file.
    void ClearRecentProjects();
    bool OpenRecentProject(std::size_t index);
    /// Takes a project that is gone or cannot be opened off the recent
    /// projects and their file.
    void ForgetRecentProject(const CQN_FilePath& path);
    /// Takes the projects whose file is gone off the recent projects (the
    /// file follows when the options are saved).
    void RemoveMissingRecentProjects();
    [[nodiscard]] const CQN_RecentFileList& GetRecentProjects() const { return recentMenu_.list; }

    // --- the start-up markers and log (WorkspaceStartupLog.cpp) ---------------
    /// The desktop's marker files, or the keys held down while the program
    /// starts: "DoVeskLog.txt", F7 or L (after a notice) turns the start-up
    /// log on; "DoVeskReset.txt", F8 or D offers to reset the settings to
    /// their defaults and to delete the kept undo folders. Each marker that
    /// was there is deleted, so it acts once.
    bool CheckStartupMarkers();
    /// The keys among those asked about that are held down; the keyboard's
    /// own answer unless the caller gives another.
    using HeldKeysProbe = std::function<std::vector<vd::platform::KeySymbol>(std::span<const vd::platform::KeySymbol>)>;
    void SetHeldKeysProbe(HeldKeysProbe probe) { heldKeys_ = std::move(probe); }
    /// With the log on: "VESKLog.txt" on the desktop, made empty, and its
    /// header of the version, the system, the computer, the user and the
    /// program.
    void OpenStartupLog();
    /// One start-up step in the log, after the seconds since the log's time
    /// mark; nothing while the log is off.
    void LogStartupStep(const char* label);
    /// One step of loading the resources: like `LogStartupStep`, and the mark
    /// moves to now, so that each figure is the time of the step before it.
    void LogResourceStep(const char* label);
    /// Moves the log's time mark to now, writing nothing.
    void RestartStartupMark();
    /// One line in the log without the seconds; nothing while the log is off.
    void LogStartupText(const std::string& text);
    /// The string of that number on the splash window's status line, while
    /// the splash window shows.
    static void ShowSplashStatus(std::uint32_t stringId);
    /// The data folders' steps, which start-up ran before the log opened:
    /// the user's data folder and whether every folder is there.
    void LogStartupFolders();
    /// "Init Done", and the log stops: later lines of the program go nowhere.
    void CloseStartupLog();
    [[nodiscard]] bool IsStartupLogOn() const { return startupLog_ != nullptr; }

    // --- recovery of an interrupted run (WorkspaceRecovery.cpp) -----------------
    /// Collects the autosave copies of ended runs for the question and logs
    /// whether there are any; the window's making calls it.
    bool FindRecoveryRecords();
    /// Offers the autosave copies of ended runs; false when there are none.
    /// The start-up log, left open for it, closes with the answer.
    bool CheckRecoveryRecords();
    /// Yes restores each copy as a project of the Recovery folder, listed on
    /// the welcome screen; any other answer discards the copies.
    void ProcessRecoveryRecords(int answer, const std::vector<CQN_FilePath>& records);
    [[nodiscard]] const std::vector<CQN_FilePath>& GetRecoveredProjects() const { return recovered_; }
    /// Opens a recovered project as a new, unsaved project: under the file it
    /// was saved as, unless that file was saved again since, else "Untitled".
    /// Once the project's own autosave copy is written, the restored file is
    /// deleted and leaves the list of recovered projects.
    bool OpenRecoveredProject(std::size_t index);
    /// The welcome screen's "Recovered Projects...": the list, from which one
    /// opens or all are removed; false when nothing opened.
    bool ShowRecoveredProjectsList();
    /// The same once the command that asks has ended: the list may rebuild
    /// the welcome screen whose button asked.
    void RequestRecoveredProjectsList();

    // --- text size, snapping and guidelines (WorkspaceView.cpp) -------------------
    /// The default text size and, when only texts are selected, their size as
    /// one step "Font size" that Undo gives back. False when no text changed.
    bool SetSelectedTextSize(double size);
    void ToggleSnap(Command command);
    /// A Length item of the Snap To menu; false for any other id.
    bool SetSnapLength(int commandId);
    [[nodiscard]] bool IsSnapChecked(int id) const;
    [[nodiscard]] static bool IsSnapCommand(int id);
    bool ShowHideGuidelines(bool show);
    bool LockUnlockGuidelines(bool lock);
    bool ClearGuidelines();

    // --- mat size and orientation (WorkspaceMat.cpp) ------------------------------
    /// A fixed size of Cutter > Mat Size for the current document.
    /// A fixed size of Cutter > Mat Size becomes the document's mat and material.
    bool SetMatSize(Command command);
    /// The mat and material of the document become the size (first
    /// dimension along the feed, thousandths of an inch) when the edition
    /// allows it; the canvas, status and panels follow.
    bool SetMatDimensions(std::int32_t first, std::int32_t second);
    /// Mat Size's item of a named size of the active mat-size set (6900 + n).
    bool SelectSavedMatSize(int commandId);
    /// A fixed size of Cutter > Material Size, cut to the mat.
    bool SetMaterialSize(Command command);
    /// The document's material becomes the size cut to the mat (thousandths
    /// of an inch, along the feed first); below an inch nothing changes.
    bool SetMaterialDimensions(std::int32_t first, std::int32_t second);
    /// Text > Size: 33030 to 33039 size the selected texts 1 to 10 inches;
    /// Other... asks for the size.
    bool SetTextSizeFromMenu(int commandId);
    /// The fixed and named sizes of the Mat Size and Material Size menus.
    [[nodiscard]] static bool IsMatSizeCommand(int id);
    [[nodiscard]] static bool IsTextSizeCommand(int id)
    {
        return id == Id(Command::TextSizeOther) ||
               (id >= kFirstTextSizeCommand && id < kFirstTextSizeCommand + kTextSizeCommandCount);
    }
    /// Cutter > Mat Orientation; with a design on the page the user chooses
    /// whether it turns with the mat.
    bool SetMatOrientation(Command command);
    void OnRotateObjectsAnswer(int answer, MatOrientation orientation);
    [[nodiscard]] bool IsMatCommandChecked(Command command) const;
    /// View > Zoom Selection: the selection with half an inch round it fills
    /// the canvas; without an area to show, the whole mat does.
    bool ZoomSelection();

    // --- refreshes ---------------------------------------------------------------
    /// Repaints the mat picture; while a `CanvasRefreshHold` lasts, the
    /// repaint waits for its end and is made once.
    void RefreshCanvas(int flags = 0);
    /// The layers panel follows the current page.
    void RefreshLayers(int flags = 0);
    /// The general update after the current page's selection changed.
    void OnSelectionChanged();
    /// The fonts of the run and of the open projects: the program's own set,
    /// or the open-document list's where the program made none (tests).
    [[nodiscard]] FontSet* WorkspaceFontSet() const;
    /// The Text section's list of the projects' fonts reloads when those
    /// fonts changed since it last did (or always, forced).
    void RefreshDocumentFontLists(bool force = false);
    /// The document fonts become those of the project shown, counted afresh
    /// from its texts: after another project is shown, or a step taken back
    /// or done again swapped texts in or out.
    void CollectShownDocumentFonts();
    /// The current page, or null without a document or page.
    [[nodiscard]] CQN_VeskPage* GetCurrentPage() const;

    /// The welcome screen instead of the working area (true), or the working
    /// area with the bars their options show (false); the menus follow. The
    /// working area that the welcome screen replaces stays behind it as a
    /// picture, taken when it first hides.
    bool ShowWelcomeScreen(bool show);
    [[nodiscard]] const CQN_VeskTransparentBgUI& GetWelcomeBackdrop() const { return backdrop_; }
    [[nodiscard]] CQN_VeskWelcomeScreen* GetWelcomeScreen() const { return welcome_.get(); }
    /// The floating windows (library, store, the two download managers)
    /// step aside for the welcome screen: the visible ones are hidden and
    /// remembered, and come back when a document shows again.
    void HideFloatingWindows();
    void RestoreFloatingWindows();
    /// Brings title, menus, fonts and the document area in line with the
    /// current document; `flags` are `ShowDocumentFlag` bits.
    void ShowCurrentDocument(unsigned flags = 0);

    // --- the mat canvas and what it asks of the window (WorkspaceCanvas.cpp) ------
    [[nodiscard]] CQN_VeskControlMat* GetMatCanvas() const { return canvas_.get(); }
    /// The canvas takes the current document's mat and material; a document
    /// newly shown also its zoom and view, with the arrow tool current.
    void ShowDocumentOnCanvas(unsigned flags = 0);
    /// The View commands the canvas carries; false for others.
    [[nodiscard]] bool IsCanvasCommand(int id) const;
    bool RunCanvasCommand(int id);
    const CQN_VeskPrintSetup* GetPrintSetup() const override;
    void GetCanvasScrollPos(int& x, int& y) const override;
    void ScrollCanvasTo(int x, int y) override;
    void SetCanvasScrollRange(int maxX, int maxY) override;
    void SetStatusText(const CQN_WideString& text) override;
    void SetStatusPosition(const CQN_WideString& text) override;
    void SetStatusToolName(const CQN_WideString& text) override;
    void RefreshPropertySections() override;
    void RefreshTransformFields() override;
    void OnSelectionChanged(bool refreshLayers) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ForwardCommand(int commandId) override;
    void SetTool(int toolId, int flag) override;
    void ClosePreviewOptions() override;
    void UpdateMatSizeMenu(CQN_Menu& menu) override;
    void UpdateMaterialSizeMenu(CQN_Menu& menu) override;
    void UpdateUnitsMenu(CQN_Menu& menu) override;
    void UpdatePathMenu(CQN_Menu& menu) override;
    /// The canvas's own copies of main menu items get the main menu's check marks.
    void CheckAsMainMenu(CQN_Menu& menu) const;
    void UpdateToolOptionBar() override;
    void ShowRulerReadout(const CQN_VeskRulerReadout& readout) override;
    void ShowZoom(double zoom) override;
    void ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text) override;
    void PutClipboardText(const CQN_WideString& text) override;
    bool AddGlyph(char32_t character, int toolId) override;
    bool DeleteTextChars(bool backward) override;
    void SetReplaceSource(CQN_VeskObject* object) override;
    bool ShowOrApplyFillFromEyedropper(CQN_VeskObject* source, double x, double y, unsigned flags,
                                       CQN_UndoAction_Vesk* action) override;
    bool ShowOrApplyStrokeFromEyedropper(CQN_VeskObject* source, unsigned flags,
                                         CQN_UndoAction_Vesk* action) override;
    [[nodiscard]] double GetDefaultFontSize() const override;
    void SetDefaultTextFont(const GlyphAttributes& attributes) override;
    void ShowGlyphAttributes(const GlyphAttributes& attributes) override;
    CQN_VeskMarkArea DrawRegMarks(CQN_VeskDocument& document, CQN_DrawingContext& context) override;
    bool ScrollCanvasByWheel(int delta, unsigned keys) override;

    // --- the workspace bars (WorkspaceBars.cpp) ----------------------------------
    /// The quick bar, tab bars, option bar, status bar and layers panel;
    /// null until the window is built.
    [[nodiscard]] CQN_VeskWorkspaceBars* GetBars() const { return bars_.get(); }

    // --- workspace panels (WorkspacePanels.cpp) ------------------------------------
    /// The properties side bar's sections and strip, and the road the panels
    /// take to this window; null until the window is built.
    [[nodiscard]] CQN_VeskPropertiesUI4* GetPropertiesPanel() const { return properties_.get(); }
    [[nodiscard]] CQN_VeskPropSideBarUI* GetPropSideBar() const { return sideBar_.get(); }
    /// The properties view grows by delta pixels (the split bar moved left),
    /// from PropertiesMinWidth up to 650.
    void MovePropertiesSplit(int delta);
    /// The narrowest the properties view gets: 350, or what its widest
    /// section needs in the interface font (up to 650).
    [[nodiscard]] int PropertiesMinWidth() const;
    /// The split bar's left edge range for the view's width limits.
    bool GetPropertiesSplitRange(int& minimum, int& maximum) const;
    [[nodiscard]] CQN_VeskPanelHost* GetPanelHost() const { return panelHost_.get(); }
    /// The line styles the panels offer, user styles included: a copy of the
    /// user's dash set made on first use, which takes the patterns that
    /// imports and opened projects add to the set later. Every panel host
    /// hands out this one list, so a style added from one panel is offered
    /// by all.
    [[nodiscard]] std::vector<std::unique_ptr<StrokeDash>>& LineStyleList();
    /// The Trace Image dialog's settings: the ones in use, which last from
    /// one use of the dialog to the next, and those of its last opening.
    [[nodiscard]] TRACE_PARAMS& GetTraceSettings() { return traceSettings_; }
    [[nodiscard]] TRACE_PARAMS& GetTraceOpeningSettings() { return traceOpening_; }
    /// The property sections read the selection and the document again.
    void UpdateWorkspacePanels();
    /// The commands whose dialogs belong to the panels (Project Info, Font
    /// Preview, Edit Guidelines): whether the id is one, whether it can run.
    [[nodiscard]] bool IsPanelCommand(int id) const;
    [[nodiscard]] bool IsPanelCommandEnabled(int id) const;
    bool RunPanelCommand(int id);

    // --- Cutter menu and the cut (WorkspaceCut.cpp) ---------------------------------
    bool CutWithCutter();
    bool CutWithGivenCutter(CQN_VeskCutter& cutter);
    bool ShowPrintAndCut();
    bool ShowLaserCutPreview();
    /// Always false: the cutter settings run as their own session.
    bool ShowCutterSettings();
    bool ManageCutters();
    /// Cutter > My Cutter: one item per cutter of the user's list after
    /// Manage Cutters..., the current one checked.
    void UpdateMyCutterMenu();
    /// Makes the cutter of a My Cutter item current (an index past the list
    /// clears the current cutter) and shows it; true for every id of the range.
    bool SelectCutterFromMenu(int id);
    /// The window follows the current cutter: its preferences, the document's
    /// device type, the mat picture and the name in Cut with....
    void ShowCurrentCutter();
    /// Another program of the family asks one of the user's cutters to re-read
    /// its preference file: the first listed brand with the brand id and, for
    /// a model index of 0 or more, that current model index. Brand ids of
    /// 10000 and above are ignored. True when a brand's file was read again;
    /// the window then shows the brand anew when it is the current cutter and
    /// repaints the registration marks it shows.
    bool ReloadCutterPrefs(std::uint32_t brandId, int modelIndex);
    bool ShowLaserCalibration();
    bool ShowOriginCalibration();
    /// Cutter > Load Mat and Unload Mat: the current cutter's machine takes
    /// the mat in or gives it out while a wait window shows. Without a cutter
    /// the cutter manager opens instead (false).
    bool LoadUnloadMat(bool load);
    /// The mat's toggle key: false while a mat command still holds its
    /// driver. No driver has a toggle: the connection opens, nothing moves.
    bool ToggleLoadMat();
    /// The cut's link to this window, made on first use.
    [[nodiscard]] CQN_VeskWorkspaceCut& GetCut();
    /// Whether the id is a command of the Cutter menu that the cut carries.
    [[nodiscard]] static bool IsCutCommand(int id);
    [[nodiscard]] bool IsCutCommandEnabled(int id) const;
    /// Runs a Cutter menu command; false for any other id.
    bool RunCutMenuCommand(int id);

    // --- printing (WorkspacePrint.cpp) ------------------------------------------------
    /// File > Print: the print dialog for the document (the current one when
    /// null), the check that the marks fit the paper, then the current page.
    bool Print(CQN_VeskDocument* document = nullptr);
    /// Answers true unless a print is still being handed to its queue.
    bool PrintWithDialog(CQN_VeskDocument* document, unsigned flags);
    /// Prints the current page of the document given to Print; false for no record.
    bool PrintDocument(const CQN_VeskPrintRecord* record, unsigned flags);
    /// File > Print Setup...: the queue, its paper shown on the canvas.
    bool ShowPrintSetup();
    void TogglePrintOutlinesOnly();
    /// PrintFlag bits of the dialog's choices.
    [[nodiscard]] unsigned GetPrintFlags(const CQN_VeskDocument* document, const CQN_VeskPrintRecord& record) const;
    [[nodiscard]] CQN_Printer& GetPrinter();
    [[nodiscard]] CQN_VeskWorkspacePrint& GetPrinting();
    /// The print queues and the spool that takes printed pages (the system's
    /// unless tests give their own); both borrowed.
    void SetPrintServices(CQN_Spooler& queues, CQN_VeskPrintSpool& spool);
    [[nodiscard]] bool IsPrintBeingFinished() const;
    /// Waits until the last printed page has been handed over and its report shown.
    void WaitForPrint();

    // --- the cut preview (PreviewOptionsDialog.cpp) ---------------------------------------
    /// Cutter > Preview: the page's cut shapes as the cut makes them, on the
    /// mat, with the "Preview Options" window beside it.
    bool PreviewCut(bool showNodes);
    /// Shows the preview again with the options as they stand now.
    void RefreshCutPreview();
    /// The options window, made anew where it was left.
    void ShowPreviewOptions();
    /// Leaves the preview: the options window goes and the page shows again.
    void ClosePreviewOptions(bool destroy);
    [[nodiscard]] bool IsPreviewShown() const;
    [[nodiscard]] CQN_Dialog* GetPreviewOptionsWindow() const;

    // --- custom sizes (MatSizeDialogs.cpp) --------------------------------------------
    /// Cutter > Mat Size > Custom...: the mat of the current document, and the saved sizes.
    bool ShowCustomMatSize();
    /// Cutter > Material Size > Custom...: the material on the mat, at most the mat.
    bool ShowCustomMaterialSize();

    // --- the tablet server (TabletServer.cpp) ------------------------------------------
    /// Makes the process's tablet server when there is none and ties it to
    /// this window; with `start` it also starts serving. True.
    bool InitLocalNetworkServer(bool start);
    /// Cutter > Tablet Connection...: the "Tablet Server" dialog.
    bool ShowTabletConnection();
    /// The server's descriptors are watched as they are now.
    void WatchTabletServer();
    /// The pairing options changed: the server's companions follow them.
    void OnTabletOptionsChanged();
    /// The server's companions pair by this choice until the options change
    /// or another server is tied to the window; the options keep theirs.
    void UseTabletPairing(bool required, const CQN_WideString& password);
    /// The companions' cut jobs that may run (paired where a password is
    /// required). The cut flow takes raw machine commands through it; empty:
    /// no job runs.
    std::function<bool(std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job)> companionCutJobs;
    /// What companionCutJobs does unless replaced: the job's blocks go to the
    /// machine of the brand it names, in the model it names, through the cut
    /// flow; the brand's own model is current again afterwards. False for a
    /// job without a known brand or blocks, or while another cut runs.
    bool RunCompanionCutJob(std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job);

    // --- Help (WorkspaceHelp.cpp) --------------------------------------------------------
    /// The help document of the interface language, else the English one;
    /// empty when neither is installed.
    [[nodiscard]] CQN_FilePath FindHelpDocument() const;
    bool OpenHelpDocument();
    /// The maker's web pages; with no address set nothing is requested.
    struct WebAddresses
    {
        std::string forum, tutorials, support, store;
    };
    [[nodiscard]] WebAddresses GetWebAddresses() const;
    bool OpenForumPage();
    bool OpenTutorialsPage();
    bool OpenSupportPage();
    /// Help > Support > System Information...: "VDN_SysInfo.txt" on the desktop.
    bool WriteSystemInformation();
    /// The language code of a Help > Language command (empty: no module).
    [[nodiscard]] static std::string LanguageCodeOf(int command);
    /// Loads the language's module; when it loads, the code is kept and a
    /// restart is asked for. A missing module changes nothing; the language
    /// in use is kept as chosen, without asking for a restart.
    bool SetLanguage(int command);
    /// Whether the command's language is the one the stored code names: the
    /// same module, or none for both.
    [[nodiscard]] static bool IsLanguageInUse(int command);
    /// Whether the menu marks the command's item: exactly one of Help >
    /// Language is marked, the one in use.
    [[nodiscard]] static bool IsLanguageChecked(int command);
    [[nodiscard]] static bool IsLanguageCommand(int id)
    {
        return id == static_cast<int>(Command::LanguageDefault) || !LanguageCodeOf(id).empty();
    }
    /// English is built in; another language is offered only while its
    /// module lies in the resources' "Lang" folder.
    [[nodiscard]] static bool IsLanguageAvailable(int command);
    /// Where the help documents and the report go instead of the resources'
    /// "help" folder and the desktop (tests); empty: those.
    std::string helpFolder;
    std::string systemReportFolder;
    /// The report's Bluetooth device inquiry (tests give their own); empty: the system's.
    std::function<std::vector<CQN_BluetoothPeer>()> bluetoothInquiry;

    // --- the window's own dialogs (WorkspaceDialogs.cpp) -----------------------------
    /// Runs one of the window's dialogs modally over it and answers its result.
    int RunDialog(CQN_Dialog& dialog, int templateNumber, int dialogNumber);
    /// Tests run the dialogs themselves (a script per dialog); empty: shown to the user.
    std::function<int(CQN_Dialog& dialog, int templateNumber, int dialogNumber)> dialogRunner;

    // --- services (WorkspaceServices.cpp) ---------------------------------------------
    /// A font file the user chose joins the fonts of this run and is
    /// confirmed; an unreadable file is told and answered false.
    bool LoadFontFileFromPath(const CQN_FilePath& path);
    /// Text > Load Font File...: the file dialog, then the font.
    bool LoadFontFile();
    /// Reads the installed fonts again (the font folders, the system's fonts
    /// and the font files loaded by hand in this run), then rebuilds the
    /// Text > Font menu and the panels' font lists; false without a font set.
    bool ReloadFonts();
    /// The user's data folder ("Holmvik" in Documents), made when missing;
    /// false when it cannot be.
    bool GetUserDataFolder(CQN_FilePath& path) const;
    /// The program's own font files loaded by hand in this run, once each.
    [[nodiscard]] const std::vector<CQN_FilePath>& GetLoadedFontFiles() const { return loadedFontFiles_; }

    // --- status bar, hints and tool switching (WorkspaceStatus.cpp) --------------------
    /// The tool's status text, hint page and side bar entry; with fit the
    /// hand tool fits the mat into the window.
    void ShowToolStatus(int toolId, bool fit);
    /// The Hints section shows the topic's page; false without the section.
    bool ShowHint(HintTopic topic);
    /// A selection of texts only loses its empty texts, as one step "Delete
    /// text" (the type tools keep the text being typed); the first glyph
    /// left gives the attributes of the next new text.
    void TidySelectedTexts();
    /// The first glyph of the selected texts gives the current text
    /// attributes, which the Text section shows; nothing unless only texts
    /// are selected.
    void TakeTextAttributesFromSelection();
    /// Keeps the status message to bring it back later.
    bool SaveStatusText();
    void RestoreStatusText();
    [[nodiscard]] const CQN_WideString& StatusToolName() const { return statusTool_; }
    [[nodiscard]] const CQN_WideString& StatusMessage() const { return statusMessage_; }

    // --- dialog launchers (WorkspaceLaunchers.cpp) ---------------------------------
    /// Whether the command opens a dialog of the launcher table.
    [[nodiscard]] static bool IsLauncherCommand(int id);
    /// A dialog is registered for it and what it needs is there (a page, two
    /// pages, or nothing); how much is selected does not count.
    [[nodiscard]] bool CanRunLauncher(int id) const;
    /// Whether the menus offer it: it can run, and the selection holds what
    /// its dialog works on (one object for most effects, two for Knockout
    /// and Object On Path).
    [[nodiscard]] bool IsLauncherEnabled(int id) const;
    /// Builds the registered dialog, runs it modally over the window with the
    /// command's template and dialog number, and deletes it; false when
    /// nothing ran.
    bool RunLauncher(int id);

    // --- preferences (WorkspacePreferences.cpp) ------------------------------------
    /// Edit > Preferences... with the tab given first (0 General, 1 Edit);
    /// true after OK, when the options have been applied.
    bool ShowPreferences(int firstTab = 0);
    /// Preferences opened at the grid's page (the dialog shows General when
    /// it has no such tab); the mat is drawn again afterwards while the grid
    /// shows. True after OK.
    bool ShowGridSettings();
    /// The options reach the running program: once at start-up, and after
    /// each OK of Preferences (which keeps the document's unit).
    void ApplyOptions(bool atStartup);
    /// With "Remember last mat size" on, the current document takes the mat
    /// size and orientation the last run ended with; start-up runs it once
    /// the document it makes is there.
    void ApplyRememberedMat();
    /// Start-up, once the document it opens or makes is there: a document
    /// not read from a project file takes the unit the last run ended with
    /// and the remembered mat (a project keeps the mat and unit it names).
    void ApplyOptionsToStartupDocument(bool fromProjectFile);
    /// The favourite fonts by name, into the options at quitting and back
    /// into the font set at start-up (names without an installed font are
    /// skipped).
    void StoreFavoriteFonts() const;
    void RestoreFavoriteFonts() const;
    /// Help > About: the picture with the version; a click closes it.
    bool ShowAbout();

    // --- workspace layouts and bars (WorkspaceLayouts.cpp) ---------------------------
    /// "current_workspace" of a saved layout: this plus its index.
    static constexpr int kSavedWorkspaceBase = 100;
    /// The main window's placement of a first start (or the saved one), on
    /// the work area of its monitor; the current document turns upright.
    void InitWorkspaceBounds();
    /// The restored rectangle and the maximised state into the options, for
    /// the next start; at quit.
    void StoreWindowPlacement();
    /// New text's font becomes an installed one when the stock font is not.
    void TakeInstalledDefaultTextFont();
    /// "ColorPicker.dat" in the Prefs folder: the colour picker's custom
    /// colours, read at start and written at quit. Empty without the folder.
    [[nodiscard]] CQN_FilePath CustomColorsFile() const;
    /// The built-in layouts; with reset the saved placement is dropped first.
    void ApplyBasicWorkspace(bool reset);
    void ApplyAdvancedWorkspace(bool reset);
    /// The layout "current_workspace" names, Advanced when it names none.
    void ApplyStartupWorkspace();
    /// A saved layout (null: nothing): the placement and maximised state the
    /// options hold, the layout's own while they hold none, and the bars
    /// their options hide.
    void ApplyWorkspaceLayout(const CQN_VeskWorkspaceLayout* layout);
    /// The side bar's arrangement of the current workspace: one group
    /// (Basic), the advanced groups, or a saved layout's own.
    void ArrangeSideBar();
    /// The tools panel at the configured tool scale (0.5 to 2).
    void ApplyToolsPanelScale();
    /// The window's smallest size holds the working area whole with the
    /// tools in the columns that make it lowest, is wide enough for the
    /// widest shape of the tools, and fits the work area of the screen.
    /// Made again when the tools' scale, a bar or the screen changed; the
    /// tools then take the columns the window's height needs.
    void FitMinimumSizeToScreen();
    /// The fewest tool columns with which the working area fits that client
    /// height, those of the lowest shape when none does.
    void FitToolColumnsToHeight(int height);
    [[nodiscard]] CQN_VeskToolsPanel* GetToolsPanel() const { return palette_.get(); }
    bool SelectSavedWorkspace(int index);
    void CaptureWorkspaceLayout(CQN_VeskWorkspaceLayout& layout) const;
    /// Window > Workspace > Save Workspace...: a new name adds a layout and
    /// makes it current; a known name overwrites that layout.
    bool SaveWorkspace();
    bool ManageWorkspaces();
    /// The saved layouts above the fixed items of Window > Workspace.
    void AddWorkspaceMenuItems(std::vector<CQN_MenuItemSpec>& bar) const;
    [[nodiscard]] bool IsBarVisible(Command bar) const;
    /// Shows or hides one of the four bars (the View menu's toggle command)
    /// and stores its option.
    void ShowBar(Command bar, bool show);
    void HideBarsOffByOption();
    [[nodiscard]] static bool IsWorkspaceCommand(int id);
    [[nodiscard]] bool IsWorkspaceCommandEnabled(int id) const;
    bool RunWorkspaceCommand(int id);
    /// "Hide Toolbar" or "Show Toolbar" and the like; other ids keep the text.
    [[nodiscard]] CQN_WideString BarCommandText(int id, const CQN_WideString& tableText) const;
    /// The step of a run that the canvas's tool holds open, or null.
    [[nodiscard]] const CQN_UndoAction_Vesk* OpenToolStep() const;
    /// The Document section reloads its controls.
    void RefreshDocumentSection();

    /// Which floating windows (library, store, the two download lists) were
    /// visible when they stepped aside for the welcome screen or the preview.
    struct FloatingWindowsShown
    {
        bool library = false, store = false, downloads[2] = {false, false};
        /// The properties panel's floated sections, by side-bar entry kind
        /// from the first section kind on.
        std::array<bool, 7> sections{};
    };

private:
    /// Holds the canvas's repaints for its lifetime: the changes made in it
    /// are shown by one repaint at its end, with the flags of all of them.
    class CanvasRefreshHold
    {
    public:
        explicit CanvasRefreshHold(CQN_VeskWorkspaceUI& window) : window_(window) { ++window_.canvasRefreshHolds_; }
        ~CanvasRefreshHold();
        CanvasRefreshHold(const CanvasRefreshHold&) = delete;
        CanvasRefreshHold& operator=(const CanvasRefreshHold&) = delete;

    private:
        CQN_VeskWorkspaceUI& window_;
    };

    bool OpenWebPage(const std::string& base, const char* path);
    void CloseOptionsWindow();
    /// Runs an open or save dialog; the chosen path, empty for Cancel. A save
    /// dialog given a format code for each filter reports the chosen type's.
    CQN_FilePath ChooseFile(std::unique_ptr<CQN_FileDialogRequest> request, bool save,
                            std::vector<std::int32_t> formatCodes = {}, int* formatCode = nullptr);
    /// Where the kind's dialog starts: the last folder used for it (kept
    /// across starts) while it exists, else "My Projects". Sets the
    /// request's initial folder.
    void StartInLastFolder(CQN_FileDialogRequest& request, WorkspaceFileFolder kind) const;
    /// Remembers the folder of a chosen file for the kind.
    void RememberFolder(WorkspaceFileFolder kind, const CQN_FilePath& chosen);
    CQN_Clipboard& SystemClipboard();
    /// Tells the desktop clipboard that the copied objects are its content.
    void PutObjectMarker();
    bool PasteObjects(bool offset);
    bool PasteText(const CQN_WideString& text);
    bool ChangeOrder(const char* name, void (CQN_VeskObject::*move)());
    bool PathBoolean(const char* name, CQN_VeskOpResult (CQN_VeskObjectUtilsBoolOp::*op)(unsigned));
    using DivideRun = int (*)(const std::vector<CQN_VeskObject*>& objects, const DivideOptions& options);
    bool DivideOrFlatten(const char* name, const char* nothing, DivideRun run);
    bool MakeClipGroup(bool mask);
    bool Flip(bool horizontal);
    /// A change that has no undo step still asks the save question.
    void MarkChangedWithoutUndo();
    [[nodiscard]] int DesignShopOf(const std::string& lowerName) const;
    bool QuickExport(ExportFormat format, const std::string& extension);
    bool WriteRasterExport(ExportFormat format, const CQN_VeskExportFileSettings& settings);
    /// `plotOptions` gives a plot file its options as its dialog left them.
    bool WriteVectorExport(ExportFormat format, const CQN_VeskExportFileSettings& settings,
                           const CQN_VeskExportOptions* plotOptions = nullptr);

    /// The recent projects from their file, without the menu bar.
    void LoadRecentProjects();
    void SetMainWindowBounds(const CQN_WindowRect& rect, bool maximized);
    void ApplyBuiltinWorkspace(int which, bool reset);
    /// The welcome screen anew, with the recovered projects.
    void ShowRecoveredProjects();
    /// The kinds of the window's background jobs.
    enum class JobKind : int { Import = 1, Picture = 2, ProjectWrite = 8, MatCommand = 16 };
    /// Runs the work on a worker thread while the progress window shows
    /// over the main window; returns once the work is done and joined.
    void RunBackgroundJob(JobKind kind, const std::function<void()>& work,
                          const CQN_WideString& message = CQN_WideString());
    /// The same with Cancel enabled in the progress window; the work asks the
    /// check it is given whether the user has cancelled.
    void RunCancellableJob(JobKind kind,
                           const std::function<void(const std::function<bool()>& cancelled)>& work);
    void RequestAction(PendingAction action);
    void RunPendingAction();
    void ClearPendingAction();
    /// Opens the pending path as a document of its own; the action is done.
    void OpenPendingPath();
    void AddDocument(std::unique_ptr<CQN_VeskDocument> document);
    std::unique_ptr<CQN_VeskDocument> MakeDocument() const;
    void CloseCurrentDocument();
    bool ShowSaveDialog(const CQN_WideString& proposedName);
    bool ReopenProject(CQN_VeskDocument& open);
    /// A new document read from the project file; null, with the error
    /// told, when the file is missing or cannot be read.
    std::unique_ptr<CQN_VeskDocument> ReadProjectForOpening(const CQN_FilePath& path,
                                                            CQN_VeskProjectMissingFiles& missing);
    /// Asks, font by font, about the fonts of a project just read that this
    /// computer lacks (its reader's list) and gives the replacements chosen
    /// to the document's texts; every road that opens a project asks here.
    void AskAboutMissingFonts(CQN_VeskDocument& document, const CQN_VeskProjectMissingFiles& read);
    void ShowError(const CQN_WideString& text);

    CQN_VeskProjectFiles projectFiles_;
    ObjectClipboard objectClipboard_;
    std::unique_ptr<CQN_Clipboard> clipboard_;
    bool listeningToClipboard_ = false;
    CQN_VeskBounds placementRun_; ///< the objects of the current placement row, inches

    CQN_ImporterRegistry importers_;
    CQN_VeskExporterRegistry exporters_;
    PageDialog pageDialog_;
    CQN_VeskRecentMenuItems recentItems_;
    CQN_RecentFileMenu recentMenu_;                                ///< newest first, as the menu shows it
    std::vector<std::pair<int, CQN_WideString>> cutterMenuOffers_; ///< command and text, in the order offered
    std::vector<CQN_FilePath> recovered_;       ///< projects restored from an interrupted run
    /// Restored at start-up and not yet offered: the first welcome screen
    /// gives each its own button, later ones only the list of them.
    std::size_t recoveredToOffer_ = 0;
    bool recoveredEachShown_ = false;           ///< the welcome panel has a button for each
    bool welcomeUp_ = false;                    ///< the welcome screen shows, not the working area
    std::vector<CQN_FilePath> recoveryRecords_; ///< found while the window was made, not yet asked about
    bool recoveryRecordsFound_ = false;
    /// The file a restored project was saved as (empty for work never
    /// saved) and that file's stamp when the autosave copy was written.
    struct RecoveredOrigin
    {
        CQN_FilePath file;
        std::string stamp;
    };
    /// By the restored file's path, for the projects restored in this run.
    std::map<std::string, RecoveredOrigin> recoveredOrigins_;
    CQN_DebugLog* startupLog_ = nullptr; ///< the program's log while start-up writes to it
    HeldKeysProbe heldKeys_;
    ExportOptionsDialog exportOptionsDialog_;
    /// Before the documents: their objects may borrow a style of it.
    std::vector<std::unique_ptr<StrokeDash>> lineStyles_;
    std::size_t lineStylesSeen_ = 0; ///< entries of the user's dash set the list has taken
    CQN_VeskDataList documents_;
    PendingAction pending_ = PendingAction::None;
    CQN_FilePath pendingPath_;
    bool quit_ = false;
    int untitledCount_ = 0;

    /// The fonts of the open projects as the Text section last listed them.
    std::vector<CQN_WideString> listedDocumentFonts_;
    /// The step of a `RunCombinedUndoStep` while it runs; item steps join it.
    CQN_UndoAction_Vesk* combinedStep_ = nullptr;

    std::unique_ptr<CQN_VeskControlMat> canvas_;
    TRACE_PARAMS traceSettings_;
    TRACE_PARAMS traceOpening_;
    int canvasRefreshHolds_ = 0;
    /// What the smallest window size was made for: screen height, tools
    /// scale and the bars shown.
    std::optional<std::tuple<int, int, double, unsigned>> fittedFor_;
    /// The least client height of the window with the tools in 1, 2, ...
    /// columns, as measured on the palette when the smallest size was last
    /// made; empty until then.
    std::vector<int> heightForColumns_;
    bool fittingColumns_ = false;          ///< the palette is being built for a number of columns
    std::optional<int> heldCanvasRefresh_; ///< the flags of the repaints asked for during a hold
    std::unique_ptr<CQN_VeskToolsPanel> palette_;
    CQN_ControlScrollBar canvasHScroll_, canvasVScroll_;
    CQN_WideString statusPosition_;
    CQN_WideString statusMessage_; ///< the status bar's message field
    CQN_WideString savedStatus_;
    CQN_WideString statusTool_;
    std::vector<CQN_FilePath> loadedFontFiles_;
    std::vector<CQN_FilePath> privateFontFiles_; ///< other font files loaded by hand, once each
    std::int32_t canvasDocument_ = -1; ///< serial of the document the canvas last laid out

    void CreateWorkspacePanels();

    CQN_VeskTransparentBgUI backdrop_; ///< the welcome screen's room
    CQN_ControlPlaceholder workingArea_;
    CQN_ControlStaticText statusText_;
    /// Lives as long as the window: answers that arrive later (the desktop's
    /// opener) find the window only while it exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::unique_ptr<CQN_VeskWelcomeScreen> welcome_;
    std::unique_ptr<CQN_VeskWorkspaceBars> bars_;
    // Workspace panels: the strip goes first, then the view, then the sections.
    std::unique_ptr<CQN_VeskPanelHost> panelHost_;
    std::unique_ptr<CQN_VeskPropertiesUI4> properties_;
    std::unique_ptr<CQN_VeskPropertiesParentView> propertiesView_;
    std::unique_ptr<CQN_VeskPropSideBarUI> sideBar_;
    /// Text > Font: the installed fonts drawn in their faces, rebuilt when
    /// the installed fonts change.
    mutable std::unique_ptr<CQN_VeskFontMenu> fontMenu_;
    std::unique_ptr<CQN_VeskControlPropertiesSplitBar> propertiesSplit_;
    CQN_Control propertiesArea_; ///< the room of the properties view, which the split bar widens

    struct CutDelete
    {
        void operator()(CQN_VeskWorkspaceCut* cut) const;
    };
    std::unique_ptr<CQN_VeskWorkspaceCut, CutDelete> cut_;
    /// The mat command that holds its driver now, else none.
    enum class MatOperation : int { None = -1, Load = 0, Unload = 1, Toggle = 2 };
    MatOperation matCommand_ = MatOperation::None;
    bool RunMatCommand(MatOperation operation);

    struct PrintDelete
    {
        void operator()(CQN_VeskWorkspacePrint* print) const;
    };
    /// Work posted for later (the reports of a finished print, the recovered
    /// list) checks it: it may come after the window is gone otherwise.
    std::shared_ptr<int> printAlive_ = std::make_shared<int>(0);
    std::unique_ptr<CQN_VeskWorkspacePrint, PrintDelete> print_;

    struct TabletDelete
    {
        void operator()(CQN_VeskTabletLink* link) const;
    };
    std::unique_ptr<CQN_VeskTabletLink, TabletDelete> tablet_;

    struct PreviewDelete
    {
        void operator()(CQN_VeskWorkspacePreview* preview) const;
    };
    std::unique_ptr<CQN_VeskWorkspacePreview, PreviewDelete> preview_;

    struct LibraryDelete
    {
        void operator()(CQN_VeskWorkspaceLibrary* library) const;
    };
    std::unique_ptr<CQN_VeskWorkspaceLibrary, LibraryDelete> library_;
    /// The two accounts' download lists, made on first show.
    std::unique_ptr<CQN_Dialog> downloadDialogs_[2];
    /// Which floating windows the welcome screen hid; `floatingHidden_`
    /// while it holds them.
    FloatingWindowsShown floatingShown_;
    bool floatingHidden_ = false;
    /// Hides the visible floating windows and records which they were; the
    /// record brings them back.
    void StepFloatingWindowsAside(FloatingWindowsShown& shown);
    void BringFloatingWindowsBack(const FloatingWindowsShown& shown);
    /// The floating window of a properties section (0 the first section
    /// kind), or null without a side bar.
    [[nodiscard]] CQN_Dialog* FloatingSectionWindow(std::size_t index) const;
    /// The panels the cut preview disables while it shows: the tool option
    /// bar, the quick bar, the properties panel and side bar, the tools.
    void EnableEditingPanels(bool enable);
    std::unique_ptr<CQN_Dialog> storeWindow_;
    std::unique_ptr<CQN_Dialog> libraryBrowser_;
};
