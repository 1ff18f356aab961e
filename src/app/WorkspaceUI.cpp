// The main window: its layout, title, menu state and command dispatch.
#include "app/WorkspaceUI.h"

#include "app/Startup.h"
#include "app/WorkspaceBars.h"
#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/PageDialog.h"
#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "cutters/CutterList.h"
#include "generators/stones/StoneLibrary.h"
#include "panels/PanelHost.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/fonts/FontListRenderer.h"
#include "panels/layers/LayersUI.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSplitBar.h"
#include "panels/sidebar/PropertiesView.h"

#include "document/CutOrderSettings.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "imaging/codecs/Png.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "transports/LocalNetworkCommands.h"
#include "ui/color/ColorStore.h"
#include "ui/controls/ImageControls.h"
#include "ui/core/Clipboard.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MenuBar.h"
#include "ui/core/MessageBox.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>

// --- project extensions --------------------------------------------------------

std::string LowerExtension(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsProjectExtension(const std::string& extension)
{
    static constexpr const char* kExtensions[] = {
        "vskf6", "tq6",  "vdp6", "vdn6",  "rplo2", "pyxa6", "kyvrel", "vskf5", "tq5",   "vdp5",
        "vdn5",  "rplo", "pyxa", "vskf4", "tq4",   "vdp4",  "vdn4",   "vskf3", "vskf2", "vskf"};
    std::string lower = extension;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* e) { return lower == e; });
}

// --- the mat picture -------------------------------------------------------------

// --- the welcome screen ------------------------------------------------------------

CQN_VeskWelcomeScreen::CQN_VeskWelcomeScreen(CQN_VeskWorkspaceUI& owner) : owner_(owner)
{
    recentView_.pixelScroll = true;
    recent_.SetHost(&recentView_);
    recent_.SetPreviewLoader([this](const CQN_FilePath& path, CQN_Image& picture) {
        CQN_ImagePng png;
        if (!owner_.LoadProjectPreview(path, png) || !png.HasPixels())
            return false;
        picture = png;
        return true;
    });
    recent_.openRequest = [this](const CQN_FilePath& path) {
        // Through the recent list, so that a project whose file has gone
        // is reported and leaves the list.
        const std::vector<CQN_FilePath>& entries = owner_.GetRecentProjects().Entries();
        const auto at = std::find(entries.begin(), entries.end(), path);
        const bool opened = at != entries.end()
                                ? owner_.OpenRecentProject(static_cast<std::size_t>(at - entries.begin()))
                                : owner_.OpenPath(path);
        if (!opened)
            ReloadRecentProjects();
        return opened;
    };
    recent_.infoText = [this](const CQN_WideString& text) { (void)info_.SetText(text); };
}

Layout CQN_VeskWelcomeScreen::Template(const std::vector<CQN_FilePath>& recovered, bool each)
{
    using I = Item;
    Layout body = Column({
        Stretch(),
        Row({Stretch(), Canvas(I::Picture, "welcomepicture").MinSize(360, 120).Fixed().Name("Vardeno 6"),
             Stretch()}),
        Spacing(12),
        Row({Stretch(), Label(I::Title, "Welcome to Vardeno 6"), Stretch()}),
        Row({Stretch(), Label(I::Hint, "Start a new project, or open one you saved."), Stretch()}),
        Row({Stretch(), Button(I::NewProject, "New Project..."), Button(I::OpenProject, "Open Project..."),
             Stretch()}),
        Spacing(12),
        Placeholder(I::RecentArea).Hidden(),
    });
    if (!recovered.empty()) {
        body.children.push_back(Spacing(12));
        if (each) {
            body.children.push_back(
                Row({Stretch(), Label(I::RecoveredTitle, "Recovered projects (open one to continue):"),
                     Stretch()}));
            const int count = std::min(static_cast<int>(recovered.size()), kMaxRecovered);
            for (int i = 0; i < count; ++i) {
                std::string name = recovered[static_cast<std::size_t>(i)].GetFileName();
                body.children.push_back(Row(
                    {Stretch(), Button(static_cast<int>(I::FirstRecovered) + i, UiText(name)), Stretch()}));
            }
        }
        body.children.push_back(
            Row({Stretch(), Button(I::RecoveredProjects, "Recovered Projects..."), Stretch()}));
    }
    body.children.push_back(Stretch());
    return std::move(body).Resizable(); // it fills the window's welcome area as that grows
}

Layout CQN_VeskWelcomeScreen::RecentTemplate()
{
    using I = Item;
    // Two rows of five pictures show without scrolling.
    const CQN_VeskControlProjectThumbs::Layout cards;
    const int width = cards.leftMargin + 5 * (cards.card + cards.gap);
    const int height = cards.topMargin + 2 * (cards.card + cards.labelHeight + cards.gap);
    return Column({
        Row({Stretch(), Label(I::RecentTitle, "Recent projects:"), Stretch()}),
        Row({Stretch(),
             Canvas(I::RecentThumbs, "welcomerecent").MinSize(width, height).Fixed().Name("Recent projects"),
             ScrollBar(I::RecentScroll).Vertical().Name("Scroll the recent projects"), Stretch()}),
        Row({Stretch(), Label(I::Info).MinSize(width, 0), Stretch()}),
        Row({Stretch(), Button(I::ClearRecent, "Clear Recent"), Stretch()}),
    });
}

void CQN_VeskWelcomePicture::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(ThemeWindowColor());
    int pictureWidth = 0, pictureHeight = 0;
    if (!GetPictureSize(kPictureId, pictureWidth, pictureHeight))
        return;
    const CQN_IntRect at = FitPictureRect(pictureWidth, pictureHeight, width, height);
    (void)DrawPicture(context, kPictureId, at.left, at.top, at.Width(), at.Height());
}

bool CQN_VeskWelcomeScreen::OnInitDialog()
{
    Bind(picture_, Item::Picture);
    Bind(recentArea_, Item::RecentArea);
    ReloadRecentProjects();
    return true;
}

void CQN_VeskWelcomeScreen::ReloadRecentProjects()
{
    owner_.RemoveMissingRecentProjects(); // a gone project gets no card
    const std::vector<CQN_FilePath>& entries = owner_.GetRecentProjects().Entries();
    const bool any = !entries.empty();
    if (any && !recentBuilt_ && BuildIntoItem(Item::RecentArea, RecentTemplate())) {
        recentBuilt_ = true;
        Bind(recentBar_, Item::RecentScroll);
        recentView_.SetBars(nullptr, &recentBar_);
        Bind(recent_, Item::RecentThumbs);
        Bind(recentTitle_, Item::RecentTitle);
        Bind(info_, Item::Info);
        Bind(clearRecent_, Item::ClearRecent);
    }
    recentArea_.Show(any);
    if (!recentBuilt_)
        return; // nothing to show yet
    recent_.SetPaths(std::vector<CQN_FilePath>(entries.begin(), entries.end()));
    recentTitle_.Show(any);
    recent_.Show(any);
    // Two rows show ten projects, the recent list's usual length: the bar
    // shows only for a longer list.
    int width = 0, height = 0;
    recent_.GetContentSize(width, height);
    int shownWidth = 0, shownHeight = 0;
    recentBar_.Show(any && (!recent_.GetSize(shownWidth, shownHeight) || height > shownHeight));
    clearRecent_.Show(any);
    (void)info_.SetText(CQN_WideString());
}

bool CQN_VeskWelcomeScreen::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (static_cast<Item>(id)) {
    case Item::NewProject:
        owner_.DispatchCommand(Id(Command::NewProject), info);
        return true;
    case Item::OpenProject:
        owner_.DispatchCommand(Id(Command::OpenProject), info);
        return true;
    case Item::RecoveredProjects:
        owner_.RequestRecoveredProjectsList();
        return true;
    case Item::ClearRecent:
        owner_.ClearRecentProjects();
        ReloadRecentProjects();
        return true;
    default:
        if (id >= static_cast<int>(Item::FirstRecovered) &&
            id < static_cast<int>(Item::FirstRecovered) + kMaxRecovered)
            return owner_.OpenRecoveredProject(
                       static_cast<std::size_t>(id - static_cast<int>(Item::FirstRecovered))),
                   true;
        return false;
    }
}

// --- the main window -------------------------------------------------------------------

CQN_VeskWorkspaceUI::CQN_VeskWorkspaceUI(CQN_VeskProjectFiles projectFiles, CQN_ImporterRegistry importers)
    : projectFiles_(std::move(projectFiles)), clipboard_(std::make_unique<CQN_Clipboard>()),
      importers_(std::move(importers)), canvas_(std::make_unique<CQN_VeskControlMat>(*this))
{
    (void)clipboard_->RegisterFormat(kObjectClipboardFormat);
    (void)recentMenu_.Attach(recentItems_);
    RegisterExporters(exporters_);
    SetDefaultTraceParams(traceSettings_);
    SetDefaultTraceParams(traceOpening_);
    companionCutJobs = [this](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
        return RunCompanionCutJob(std::move(job));
    };
}

CQN_VeskWorkspaceUI::~CQN_VeskWorkspaceUI()
{
    CloseStartupLog(); // a recovery question never asked leaves it open
}

std::vector<std::unique_ptr<StrokeDash>>& CQN_VeskWorkspaceUI::LineStyleList()
{
    // The list starts as a copy of the user's dash set. An import or an
    // opened project adds its patterns to the set alone, so the list takes
    // each entry the set gained since unless it holds an equal one already
    // (the Line Style dialog's Add puts its pattern into both).
    const StrokeDashSet& set = UserStrokeDashSet();
    const bool first = lineStyles_.empty();
    for (; lineStylesSeen_ < set.GetCount(); ++lineStylesSeen_) {
        const StrokeDash& dash = *set.GetDash(lineStylesSeen_);
        if (first || std::none_of(lineStyles_.begin(), lineStyles_.end(),
                                  [&](const auto& listed) { return listed->Equals(dash); }))
            lineStyles_.push_back(std::make_unique<StrokeDash>(dash));
    }
    return lineStyles_;
}

Layout CQN_VeskWorkspaceUI::Template()
{
    using I = Item;
    // The welcome screen and, hidden until the first document opens, the
    // room into which the working area is built then.
    return Window(kTitlePrefix, Column({
                                           Placeholder(I::WelcomeArea).Grow(1),
                                           Placeholder(I::WorkingArea).Grow(1).Hidden(),
                                       })
                                    .Resizable());
}

Layout CQN_VeskWorkspaceUI::WorkingAreaTemplate()
{
    using I = Item;
    // The workspace bars frame the document area; the status bar carries the status text.
    return Column({
        CQN_VeskWorkspaceBars::TopStrips(),
        // The tools' area takes the palette's own smallest size, so that the
        // window's smallest size holds every tool.
        Row({Placeholder(I::ToolsArea).FixedWidth(),
             Column({
                        Row({Canvas(I::MatView, "mat").MinSize(kMatViewLeastWidth, 200).Grow(1),
                             ScrollBar(I::CanvasVScroll).Vertical()})
                            .Grow(1),
                        ScrollBar(I::CanvasHScroll),
                    })
                 .Grow(1),
             // The split bar, the properties view and the strip of section
             // icons; on a short screen the view and the strip scroll together.
             Canvas(I::PropertiesSplit, "split").MinSize(6, 200).FixedWidth().Name("Properties width"),
             Scroll(Row({Placeholder(I::PropertiesView)
                             .MinSize(350, CQN_VeskPropSideBarUI::kLeastHeight)
                             .FixedWidth(),
                         Canvas(I::SideBar, "propsidebar")
                             .MinSize(40, CQN_VeskPropSideBarUI::kLeastHeight)
                             .FixedWidth()}))
                 .FixedWidth()})
            .Grow(1),
        CQN_VeskWorkspaceBars::BottomStrips(),
    });
}

bool CQN_VeskWorkspaceUI::CreateMainWindow()
{
    // The markers may reset the options, so they come before anything reads them.
    (void)CheckStartupMarkers();
    OpenStartupLog();
    // The log stays open while the recovery question waits for its answer.
    struct LogClose
    {
        CQN_VeskWorkspaceUI& window;
        bool keepOpen = false;
        ~LogClose()
        {
            if (!keepOpen)
                window.CloseStartupLog();
        }
    } closeLog{*this};
    LogStartupFolders();
    LogStartupStep("Set Title");
    GetDialogTemplates().Register(kTemplate, &CQN_VeskWorkspaceUI::Template);
    if (!CreateModelessWindow(kTemplate, nullptr, 0))
        return false;
    CQN_VeskAppOptions& options = GetAppOptions();
    if (options.recentProjectsFile.IsEmpty()) {
        CQN_FilePath data = GetAppFolders().Get(AppFolder::ProductData);
        if (!data.IsEmpty()) {
            data.AppendComponent("Recent");
            (void)data.CreateFolder();
            data.AppendComponent("RecentProjects.dat");
            options.recentProjectsFile = data;
        }
    }
    // "DB List", then the resource sets the run took before the window,
    // then "Patterns", "Import Pens", "Library" and "Projects": the libraries.
    (void)OpenLibraryDatabases();
    // The resources' times count from here, each from the step before it.
    RestartStartupMark();
    LogResourceStep("Import Manager");
    ShowSplashStatus(444);
    LogResourceStep("Strokes");
    ShowSplashStatus(433);
    (void)UserStrokeDashSet();
    LogResourceStep("Rhinestones");
    ShowSplashStatus(434);
    RegisterStoneLibrary(); // made and read once per run
    (void)OpenLibraries();
    (void)CreateLibraryBrowser();
    // New documents cut in the order the user last chose.
    CQN_VeskCutOrderSettings& cutOrder = DefaultCutOrderSettings();
    if (const int order = static_cast<int>(options.cutsort_sort); order >= 0 && order <= 3)
        cutOrder.order = static_cast<CutOrder>(order);
    cutOrder.roller_threshold = options.cutsort_min_roll_inch;
    cutOrder.keep_compound_paths = options.cusort_keep_cpth;
    cutOrder.inner_paths_first = options.cutsort_inner;
    cutOrder.minimize_roller = options.cutsort_min_roll;
    cutOrder.section_step_by_step = options.cutsort_step;
    // The colour picker's custom colours of the last run, white on a first start.
    LogResourceStep("Presets");
    ShowSplashStatus(440);
    (void)LoadCustomColors(CustomColorsFile());
    // The picker's palettes: the program's own, then the user's "Palettes".
    LoadStartupPalettes(GetAppFolders().Get(AppFolder::Palettes));
    // Presets an older version left in the shared folder were moved into the
    // user's before the catalogue was read.
    if (const CQN_VeskOldPresetsMove& old = StartupOldPresetsMove(); old.found) {
        LogStartupText("moving old presets");
        if (old.moved > 0)
            LogStartupText("Moved " + std::to_string(old.moved));
    }
    // Each brand reads its presets from the user's presets folder when it is
    // first used; the user's own brands did when the window was made.
    // Counted from "Presets", with the old presets' move: the mark stays.
    LogStartupStep("Load Master Presets");
    LogResourceStep("_Loaddone");
    TakeInstalledDefaultTextFont();
    LogStartupStep("Get Menus");
    SetAccelerators(MainAccelerators());
    LogStartupStep("Prop init");
    LogStartupStep("Spark");
    // Paste follows what other programs put on the clipboard.
    ListenToClipboard();
    EnableFileDrop();
    LogStartupStep("Printer");
    LogStartupText("InitDone");
    LogStartupStep("Init Menus");
    LogStartupText("Init RecentMenus");
    LoadRecentProjects(); // the menu bar follows with the welcome screen
    LogStartupText("Init Font Menus");
    LogStartupText("Check Recov");
    const bool recovering = FindRecoveryRecords();
    // The window's own dialogs, unless the caller gave others.
    if (!exportOptionsDialog_)
        exportOptionsDialog_ = &RunExportOptionsDialog;
    if (!pageDialog_)
        pageDialog_ = &RunPageDialog;
    if (GetAppOptions().autostart_server)
        (void)InitLocalNetworkServer(true);
    ApplyOptions(true);
    // With the cutter catalogue built by the program's start-up, the user's
    // cutters are read now, so that My Cutter lists them from the start.
    if (FindCutterList(kCatalogueList) != nullptr) {
        (void)GetCut();
        UpdateMyCutterMenu();
        ShowCurrentCutter();
    }
    // The layout the user left, placed on the work area of the window's monitor.
    LogStartupText("Show Work");
    ApplyStartupWorkspace();
    LogStartupText("Snap");
    LogStartupText("MatSize");
    if (IsStartupLogOn()) {
        const FontSet* fonts = WorkspaceFontSet();
        const int index =
            fonts != nullptr ? fonts->FindFontIndex(ProcessGlyphAttributes().font, FontList::Installed) : -1;
        LogStartupStep(("Default font: " + std::to_string(index)).c_str());
    }
    // The first run's extras of the edition apply once.
    options.first_run = false;
    // The title and the canvas, and without a document the welcome screen,
    // whose steps follow its own label.
    LogStartupText("Update Title");
    if (!recovering)
        LogStartupText("Welcome");
    ShowCurrentDocument();
    closeLog.keepOpen = recovering;
    LogStartupStep("UI Done");
    LogStartupStep("Menu");
    return true;
}

bool CQN_VeskWorkspaceUI::OnInitDialog()
{
    Bind(backdrop_, Item::WelcomeArea);
    Bind(workingArea_, Item::WorkingArea);
    Bind(statusText_, Item::StatusText);
    welcome_ = std::make_unique<CQN_VeskWelcomeScreen>(*this);
    welcome_->CreatePaneLayout(CQN_VeskWelcomeScreen::Template(), *this, Item::WelcomeArea, 0);
    return true;
}

bool CQN_VeskWorkspaceUI::CreateWorkingArea()
{
    if (bars_ != nullptr)
        return true;
    if (!BuildIntoItem(Item::WorkingArea, WorkingAreaTemplate()))
        return false;
    Bind(*canvas_, Item::MatView);
    Bind(canvasHScroll_, Item::CanvasHScroll);
    Bind(canvasVScroll_, Item::CanvasVScroll);
    // Internal units: a line is 10, a page one inch.
    canvasHScroll_.lineStep = canvasVScroll_.lineStep = 10;
    canvasHScroll_.pageStep = canvasVScroll_.pageStep = 96;
    canvasHScroll_.positionEvent.Connect([this](long) { canvas_->ScrollChanged(); });
    canvasVScroll_.positionEvent.Connect([this](long) { canvas_->ScrollChanged(); });
    palette_ = std::make_unique<CQN_VeskToolsPanel>(*this);
    (void)palette_->CreateInMainWindow(*this, static_cast<int>(Item::ToolsArea));
    bars_ = std::make_unique<CQN_VeskWorkspaceBars>(*this);
    CreateWorkspacePanels();
    bars_->Create();
    ArrangeSideBar();
    if (GetAppOptions().tool_scale != 1.0)
        ApplyToolsPanelScale();
    canvas_->LoadHandleIcons();
    return true;
}

CQN_VeskDocument* CQN_VeskWorkspaceUI::GetCurrentDocument() const
{
    return documents_.GetCurrent();
}

CQN_WideString CQN_VeskWorkspaceUI::WindowTitle() const
{
    // Without a project the title is the program's name alone, without the
    // separator that would lead to a project's title.
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return CQN_WideString(
            std::string_view(kTitlePrefix).substr(0, std::string_view(kTitlePrefix).find(':')));
    CQN_WideString title(kTitlePrefix);
    title += document->title;
    return title;
}

void CQN_VeskWorkspaceUI::ShowCurrentDocument(unsigned flags)
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document != nullptr)
        (void)CreateWorkingArea(); // built once, for the first document
    // The Text section's document fonts are those of the project shown.
    if (document == nullptr || document->serial != canvasDocument_)
        CollectShownDocumentFonts();
    SetTitle(WindowTitle());
    if (IsWelcomeShown()) {
        // The welcome screen keeps a picture of the window behind it: the
        // closed project leaves the mat, the status and the panels first.
        ShowDocumentOnCanvas(flags);
        ShowStatus();
        UpdateWorkspacePanels();
        (void)ShowWelcomeScreen(true);
        return;
    }
    (void)ShowWelcomeScreen(false);
    ShowDocumentOnCanvas(flags);
    ShowStatus();
    UpdateWorkspacePanels();
}

void CQN_VeskWorkspaceUI::ShowRecoveredProjects()
{
    if (welcome_ == nullptr)
        return;
    welcome_.reset();
    welcome_ = std::make_unique<CQN_VeskWelcomeScreen>(*this);
    (void)welcome_->CreatePaneLayout(CQN_VeskWelcomeScreen::Template(recovered_, recoveredEachShown_), *this,
                                     Item::WelcomeArea, 0);
    welcome_->Show(IsWelcomeShown());
}

const CQN_UndoAction_Vesk* CQN_VeskWorkspaceUI::OpenToolStep() const
{
    return canvas_ != nullptr ? canvas_->GetOpenToolStep() : nullptr;
}

void CQN_VeskWorkspaceUI::ShowStatus()
{
    CQN_WideString status("Ready");
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        // The mat's own size, as the Mat Size control gives it, and not the
        // material laid on it; turned as the canvas shows it.
        double x = document->mat_wu / 1000.0, y = document->mat_hu / 1000.0;
        if (document->orientation == MatOrientation::Vertical)
            std::swap(x, y);
        // In the document's unit, which the rulers and the sections show.
        const auto [factor, unit] = document->units == DocumentUnit::Millimetre   ? std::pair{25.4, u"mm"}
                                    : document->units == DocumentUnit::Centimetre ? std::pair{2.54, u"cm"}
                                                                                  : std::pair{1.0, u"in"};
        status.Format(u"Mat %g x %g %s%s", x * factor, y * factor, unit,
                      document->IsModified() || OpenToolStep() != nullptr ? u"  (changed)" : u"");
    }
    statusText_.SetWindowText(status);
    if (bars_ != nullptr) {
        bars_->SetStatusMessage(status);
        bars_->Refresh();
    }
}

// --- command state ----------------------------------------------------------------------

namespace {

/// Selected objects, a selected layer counting as its members (through
/// nested layers).
int CountMembers(const CQN_VeskObject& object)
{
    if (object.kind != ObjectKind::Layer)
        return 1;
    int count = 0;
    for (const auto& child : object.children)
        if (child != nullptr)
            count += CountMembers(*child);
    return count;
}

/// Whether a single object holds, through single-child nesting, more than
/// one child: a union of it alone still welds something.
bool HoldsSeveralChildren(const CQN_VeskObject* object)
{
    while (object != nullptr) {
        if (object->children.size() > 1)
            return true;
        object = object->children.size() == 1 ? object->children.front().get() : nullptr;
    }
    return false;
}

/// Counts the leaves under the object (the object itself when it has no
/// children) into `count`, stopping once it reaches `enough`.
void CountLeaves(const CQN_VeskObject& object, int& count, int enough)
{
    if (!object.HasChildren()) {
        ++count;
        return;
    }
    for (const auto& child : object.children) {
        if (count >= enough)
            return;
        CountLeaves(*child, count, enough);
    }
}

/// Whether the selection holds two leaves at least: Flatten cuts a leaf only
/// by another, so with fewer it can only answer "Nothing to flatten".
bool HoldsTwoLeaves(const CQN_VeskSelection& selection)
{
    int leaves = 0;
    for (const CQN_VeskObject* object : selection.Objects())
        if (object != nullptr && leaves < 2)
            CountLeaves(*object, leaves, 2);
    return leaves >= 2;
}

/// The clip mode of the first selected object when it is a group.
ClipMode FirstClipKind(const CQN_VeskSelection& selection)
{
    const CQN_VeskObject* first = selection.GetObject(0);
    return first != nullptr && first->kind == ObjectKind::Group ? first->clip : ClipMode::None;
}

bool IsOneOf(Command command, std::initializer_list<Command> list)
{
    return std::find(list.begin(), list.end(), command) != list.end();
}

} // namespace

CQN_VeskPage* CQN_VeskWorkspaceUI::GetCurrentPage() const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

int CQN_VeskWorkspaceUI::GetSelectionCount() const
{
    const CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return 0;
    int count = 0;
    for (const CQN_VeskObject* object : page->GetSelection().Objects())
        if (object != nullptr)
            count += CountMembers(*object);
    return count;
}

namespace {

/// The index of a command in a dynamic range, or -1.
int RangeIndex(int id, int first)
{
    return id >= first && id < first + kDynamicRangeSize ? id - first : -1;
}

/// The menus that work on the current page as a whole: without a page
/// every item in them is greyed, submenu headings included.
bool IsPageMenu(std::string_view title)
{
    return title == "P&age" || title == "&Text" || title == "&View" || title == "Cutte&r" || title == "&Window";
}

void CollectCommands(const std::vector<CQN_MenuItemSpec>& items, std::vector<int>& commands)
{
    for (const CQN_MenuItemSpec& item : items) {
        if (item.command != 0)
            commands.push_back(item.command);
        CollectCommands(item.submenu, commands);
    }
}

/// Whether a command stands in one of those menus, counting the lists they
/// fill at run time (pages, projects, cutters and saved layouts).
bool InPageMenu(int id)
{
    static const std::vector<int> commands = [] {
        std::vector<int> found;
        for (const CQN_VeskMainMenu& menu : MainMenus())
            if (IsPageMenu(menu.title))
                CollectCommands(menu.items(), found);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return std::binary_search(commands.begin(), commands.end(), id) || RangeIndex(id, kFirstPageCommand) >= 0 ||
           RangeIndex(id, kFirstDocumentCommand) >= 0 || RangeIndex(id, kFirstCutterCommand) >= 0 ||
           RangeIndex(id, kFirstWorkspaceCommand) >= 0 || RangeIndex(id, kFirstSavedMatSizeCommand) >= 0;
}

} // namespace

bool CQN_VeskWorkspaceUI::IsSubmenuEnabled(std::size_t barMenu) const
{
    return barMenu >= MainMenus().size() || !IsPageMenu(MainMenus()[barMenu].title) || GetCurrentPage() != nullptr;
}

bool CQN_VeskWorkspaceUI::IsCommandEnabled(int id) const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr && InPageMenu(id))
        return false;
    if (RangeIndex(id, kFirstDocumentCommand) >= 0 || RangeIndex(id, kFirstRecentCommand) >= 0 ||
        RangeIndex(id, kFirstPageCommand) >= 0 || RangeIndex(id, kFirstCutterCommand) >= 0)
        return true;
    if (bars_ != nullptr && CQN_VeskWorkspaceBars::IsLayerCommand(id)) {
        using L = LayerCommand;
        const L layer = static_cast<L>(id);
        // The folders of the current layer are opened and closed in the Layers section only.
        if (layer == L::ExpandSelected || layer == L::CollapseSelected)
            return false;
        // These act on the selected layers.
        const std::initializer_list<L> onSelection{
            L::LayerProperties, L::DeleteCurrentLayer, L::DuplicateLayers, L::RaiseLayer,
            L::LowerLayer,      L::LayerToTop,         L::LayerToBottom};
        if (std::find(onSelection.begin(), onSelection.end(), layer) != onSelection.end())
            return page != nullptr && GetSelectionCount() > 0;
        return page != nullptr;
    }
    if (IsPanelCommand(id))
        return IsPanelCommandEnabled(id);
    if (IsWorkspaceCommand(id))
        return IsWorkspaceCommandEnabled(id);
    if (IsLauncherCommand(id))
        return IsLauncherEnabled(id);
    const Command command = static_cast<Command>(id);
    if (IsCutCommand(id))
        return IsCutCommandEnabled(id);
    if (IsLanguageCommand(id))
        return IsLanguageAvailable(id);
    if (IsMatSizeCommand(id))
        return page != nullptr;
    if (IsTextSizeCommand(id))
        return page != nullptr && panelHost_ != nullptr;
    using C = Command;
    switch (command) {
    case C::NewProject:
    case C::ExitApplication:
    case C::TogglePrintOutlinesOnly:
    case C::ShowTabletConnection:
    case C::OpenHelpDocument:
    case C::OpenForumPage:
    case C::OpenTutorialsPage:
    case C::OpenSupportPage:
    case C::WriteSystemInformation:
        return true;
    case C::PrintSetup:
    case C::Print:
        return document != nullptr && document->GetCurrentPage() != nullptr;
    case C::Preferences:
    case C::ShowAbout:
    case C::LoadFontFile:
    case C::PreviewAll: // taken, and nothing happens
    case C::ShortcutFour:
        return true;
    case C::ShowLibrary:
        return libraryBrowser_ != nullptr;
    case C::LibraryShortcut:
        return IsCommandEnabled(Id(C::ShowLibrary));
    case C::Login:
    case C::SyncPurchases:
        return true;
    case C::OpenProject:
        return static_cast<bool>(projectFiles_.read);
    case C::CloseProject:
    case C::CloseAllProjects:
        return document != nullptr;
    case C::SaveProject:
    case C::SaveProjectAs:
        return document != nullptr && static_cast<bool>(projectFiles_.write);
    case C::RevertProject: // back to the saved file, which must be there
        return document != nullptr && static_cast<bool>(projectFiles_.read) &&
               !document->GetFilePath().IsEmpty() && document->GetFilePath().Exists();
    case C::Import:
    case C::PlaceImage:
    case C::Export:
        return page != nullptr;
    // A tool's open run is a step not yet pushed: Undo ends and takes it
    // back, and pushing it drops what could be redone.
    case C::Undo:
        return document != nullptr && (document->GetUndoManager().CanUndo() || OpenToolStep() != nullptr);
    case C::Redo:
        return document != nullptr && document->GetUndoManager().CanRedo() && OpenToolStep() == nullptr;
    default:
        break;
    }
    if (page == nullptr)
        return false; // everything below works on the current page
    const CQN_VeskSelection& selection = page->GetSelection();
    const int n = GetSelectionCount();
    if (IsOneOf(command, {C::MatSizeCustom, C::MaterialSizeCustom, C::PreviewCut}))
        return true;
    if (IsOneOf(command, {C::AddPage, C::DeletePage, C::DuplicatePage, C::MakeProjectFromPage,
                          C::MakeDataSourcePages, C::MatSize12x6, C::MatSize12x12, C::MatSize12x24,
                          C::MatOrientationLandscape, C::MatOrientationPortrait, C::ZoomSelection}))
        return true;
    if (IsOneOf(command, {C::SnapToObjectCenter, C::SnapToSubLayers}))
        return GetAppOptions().snap_obj; // they refine snapping to the bounds
    if (IsSnapCommand(id) || IsOneOf(command, {C::ShowGuidelines, C::HideGuidelines, C::LockGuidelines,
                                               C::UnlockGuidelines, C::ClearGuidelines}))
        return true;
    if (command == C::PageProperties)
        return static_cast<bool>(pageDialog_);
    if (IsOneOf(command, {C::SelectAll, C::DeselectAll}))
        return true; // with any page: the node tool selects nodes, not objects
    if (IsOneOf(command,
                {C::Cut, C::Copy, C::HideSelection, C::LockSelection, C::BreakApart, C::AlignLeft,
                 C::AlignRight, C::AlignTop, C::AlignBottom, C::AlignCenters, C::AlignHorizontalCenter,
                 C::AlignVerticalCenter, C::AlignToPage, C::AlignToSelection}))
        return n >= 1;
    if (command == C::Paste)
        return CanPaste();
    if (IsOneOf(command, {C::PasteInPlace, C::PasteAutoFill}))
        return !objectClipboard_.objects.empty();
    if (IsOneOf(command, {C::ShowAll, C::UnlockAll, C::HideAll, C::LockAll, C::FlipHorizontal,
                          C::FlipVertical, C::AutoFit, C::BringToFront, C::BringForward, C::SendBackward,
                          C::SendToBack, C::SwapFillAndStroke}))
        return true;
    if (IsOneOf(command, {C::SelectSameFill, C::SelectSameStroke}))
        return !page->IsEmpty();
    if (command == C::Group)
        return n >= 2;
    if (command == C::Ungroup)
        return selection.CanUngroup();
    if (command == C::Merge)
        return selection.HasMoreThanOnePath();
    if (command == C::RemoveEffects)
        return std::any_of(selection.Objects().begin(), selection.Objects().end(),
                           [](const CQN_VeskObject* o) { return o != nullptr && o->HasDerivedChildren(); });
    if (IsOneOf(command, {C::DistributeToPage, C::DistributeToSelection, C::DistributeToSelectionBelow,
                          C::DistributeLeft, C::DistributeRight, C::DistributeCenterHorizontally,
                          C::DistributeSpaceHorizontally, C::DistributeTop, C::DistributeCenterVertically,
                          C::DistributeBottom, C::DistributeSpaceVertically}))
        return n >= 2;
    if (IsOneOf(command, {C::SetClipPath, C::SetClipMask})) {
        const CQN_VeskObject* first = selection.GetObject(0);
        return n >= 2 || (selection.Count() == 1 && first != nullptr && first->kind == ObjectKind::Group &&
                          first->children.size() >= 2);
    }
    if (command == C::ReleaseClipPath)
        return FirstClipKind(selection) == ClipMode::Parent;
    if (command == C::ReleaseClipMask)
        return FirstClipKind(selection) == ClipMode::Mask;
    if (IsOneOf(command, {C::SplitTextAll, C::SplitTextBySpaces, C::SplitTextByLines}))
        return selection.AllTexts();
    if (command == C::PathUnion)
        return n > 1 || (selection.Count() == 1 && HoldsSeveralChildren(selection.GetObject(0)));
    if (IsOneOf(command, {C::PathIntersection, C::PathExclude, C::PathFrontMinusBack, C::PathBackMinusFront}))
        return n == 2;
    if (IsOneOf(command, {C::ObjectToPath, C::ObjectMenuObjectToPath, C::ObjectMenuDelete, C::SplitPath,
                          C::ReversePath, C::ClosePath, C::JoinPaths, C::StrokeToPath}))
        return n >= 1;
    if (command == C::FlattenPaths)
        return HoldsTwoLeaves(selection);
    if (command == C::DividePaths)
        return n >= 2;
    // Divide Below cuts the other selected objects by the first: a single
    // selected layer, whatever it holds, leaves nothing to divide.
    if (command == C::DivideBelow)
        return std::count_if(selection.Objects().begin(), selection.Objects().end(),
                             [](const CQN_VeskObject* o) { return o != nullptr; }) >= 2;
    if (IsOneOf(command, {C::ConvertNodeToCorner, C::ConvertNodeToCusp, C::ConvertNodeToSmooth,
                          C::ConvertNodeToSymmetric}))
        return !page->GetSelection().GetNodeSelection().IsEmpty();
    if (IsCanvasCommand(id))
        return true;
    // Everything else waits for the part of the program that carries it.
    return false;
}

bool CQN_VeskWorkspaceUI::IsCommandChecked(int id) const
{
    if (IsLanguageCommand(id))
        return IsLanguageChecked(id);
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (const int page = RangeIndex(id, kFirstPageCommand); page >= 0)
        return document != nullptr &&
               document->GetCurrentPage() == document->GetPage(static_cast<std::size_t>(page));
    if (const int index = RangeIndex(id, kFirstDocumentCommand); index >= 0)
        return document != nullptr && documents_.IndexOf(document) == index;
    if (const int index = RangeIndex(id, kFirstCutterCommand); index >= 0) {
        const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
        return mine != nullptr && mine->Current() != nullptr &&
               static_cast<std::size_t>(index) < mine->Brands().size() &&
               mine->Brands()[static_cast<std::size_t>(index)] == mine->Current();
    }
    if (IsSnapCommand(id))
        return IsSnapChecked(id);
    if (IsMatCommandChecked(static_cast<Command>(id)))
        return true;
    const CQN_VeskAppOptions& options = GetAppOptions();
    switch (static_cast<Command>(id)) {
    case Command::TogglePrintOutlinesOnly:
        return options.print_outlines_only;
    case Command::ToggleGrid:
        return options.show_grid;
    case Command::ToggleMatCakeCircles:
        return options.show_mat_cake_circles;
    case Command::ToggleRulers:
        return options.show_rulers;
    case Command::ToggleOutlinesOnly:
        return options.outlines_only;
    case Command::RulerInches:
        return document != nullptr && document->units == DocumentUnit::Inch;
    case Command::RulerCentimeters:
        return document != nullptr && document->units == DocumentUnit::Centimetre;
    case Command::RulerMillimeters:
        return document != nullptr && document->units == DocumentUnit::Millimetre;
    case Command::ShowLibrary:
        return IsLibraryBrowserVisible();
    case Command::AlignToPage:
        return options.align_obj_page;
    case Command::AlignToSelection:
        return !options.align_obj_page;
    case Command::DistributeToPage:
        return options.distribute_obj_to == DistributeTarget::Page;
    case Command::DistributeToSelection:
        return options.distribute_obj_to == DistributeTarget::Selection;
    case Command::DistributeToSelectionBelow:
        return options.distribute_obj_to == DistributeTarget::SelectionBelow;
    default:
        return false;
    }
}

CQN_WideString CQN_VeskWorkspaceUI::CommandText(int id, const CQN_WideString& tableText) const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    const bool undo = id == Id(Command::Undo);
    if (IsWorkspaceCommand(id))
        return BarCommandText(id, tableText);
    if (id == Id(Command::CutWithCutter)) {
        const CQN_VeskCutter* cutter = GetCurrentCutter();
        if (cutter == nullptr)
            return tableText;
        // The cutter's name replaces the dots; the shortcut hint stays.
        const std::u16string& text = tableText.Str();
        const std::size_t tab = text.find(u'\t');
        CQN_WideString named = CQN_WideString::Formatted("Cut with %s", cutter->GetCompanyName());
        if (tab != std::u16string::npos)
            named += std::u16string_view(text).substr(tab);
        return named;
    }
    if (document == nullptr || (!undo && id != Id(Command::Redo)))
        return tableText;
    const CQN_UndoManager_Vesk& manager = document->GetUndoManager();
    const CQN_UndoAction_Vesk* const open = OpenToolStep();
    const CQN_UndoAction_Vesk* action = nullptr;
    if (open != nullptr)
        action = undo ? open : nullptr; // Undo takes the open run back; it leaves nothing to redo
    else if (undo && manager.CanUndo())
        action = manager.GetAction(manager.GetIndex() - 1);
    else if (!undo && manager.CanRedo())
        action = manager.GetAction(manager.GetIndex());
    if (action == nullptr || action->name.IsEmpty())
        return tableText;
    CQN_WideString text;
    // The caption and the step's name, cut to the menu's 127 characters; the
    // table's shortcut stays after them.
    text.Format(u"%s (%s)", CQN_WideString(undo ? "Undo" : "Redo"), action->name);
    constexpr std::size_t kMaxCaption = 127;
    if (text.Length() > kMaxCaption)
        text = CQN_WideString(text.Str().substr(0, kMaxCaption));
    const std::size_t tab = tableText.Str().find(u'\t');
    if (tab != std::u16string::npos)
        text = CQN_WideString(text.Str() + tableText.Str().substr(tab));
    return text;
}

bool CQN_VeskWorkspaceUI::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdCancel || id == kIdOk)
        return true; // Escape and Enter do not close the main window
    if (bars_ != nullptr && CQN_VeskWorkspaceBars::IsLayerCommand(id)) {
        if (GetCurrentPage() != nullptr)
            bars_->DispatchLayerCommand(id);
        return true;
    }
    // A dialog that its menu item does not offer for the selection still
    // opens when asked otherwise: the dialog works on what there is.
    const bool dialogWithoutOffer =
        IsLauncherCommand(id)
            ? CanRunLauncher(id)
            : id == Id(Command::ShowFontPreview) && panelHost_ != nullptr && GetCurrentPage() != nullptr;
    if (!IsCommandEnabled(id) && !dialogWithoutOffer)
        return true;
    if (IsPanelCommand(id))
        return RunPanelCommand(id), true;
    if (const int index = RangeIndex(id, kFirstPageCommand); index >= 0)
        return SelectPage(index), true;
    if (const int index = RangeIndex(id, kFirstDocumentCommand); index >= 0)
        return SelectDocument(index), true;
    if (const int index = RangeIndex(id, kFirstRecentCommand); index >= 0)
        return OpenRecentProject(static_cast<std::size_t>(index)), true;
    if (RangeIndex(id, kFirstCutterCommand) >= 0)
        return SelectCutterFromMenu(id);
    if (RunCutMenuCommand(id))
        return true;
    if (IsLanguageCommand(id))
        return SetLanguage(id), true;
    if (RunWorkspaceCommand(id))
        return true;
    if (IsLauncherCommand(id))
        return RunLauncher(id), true;
    using C = Command;
    const Command command = static_cast<Command>(id);
    if (RunCanvasCommand(id))
        return true;
    if (id >= kFirstSavedMatSizeCommand && id < kFirstSavedMatSizeCommand + kDynamicRangeSize)
        return SelectSavedMatSize(id), true;
    if (IsTextSizeCommand(id))
        return SetTextSizeFromMenu(id), true;
    if (IsMatSizeCommand(id))
        return (SetMatSize(command) || SetMaterialSize(command)), true;
    switch (command) {
    case C::NewProject:
        NewProject();
        break;
    case C::OpenProject:
        OpenProject();
        break;
    case C::CloseProject:
        CloseProject();
        break;
    case C::CloseAllProjects:
        CloseAllProjects();
        break;
    case C::SaveProject:
        SaveProject();
        break;
    case C::SaveProjectAs:
        SaveProjectAs();
        break;
    case C::RevertProject:
        RevertProject();
        break;
    case C::Import:
        Import();
        break;
    case C::PlaceImage:
        PlaceImage();
        break;
    case C::Print:
        Print();
        break;
    case C::PrintSetup:
        ShowPrintSetup();
        break;
    case C::TogglePrintOutlinesOnly:
        TogglePrintOutlinesOnly();
        break;
    case C::ShowTabletConnection:
        ShowTabletConnection();
        break;
    case C::MatSizeCustom:
        ShowCustomMatSize();
        break;
    case C::PreviewCut:
        PreviewCut(GetAppOptions().show_preview_nodes);
        break;
    case C::MaterialSizeCustom:
        ShowCustomMaterialSize();
        break;
    case C::OpenHelpDocument:
        OpenHelpDocument();
        break;
    case C::OpenForumPage:
        OpenForumPage();
        break;
    case C::OpenTutorialsPage:
        OpenTutorialsPage();
        break;
    case C::OpenSupportPage:
        OpenSupportPage();
        break;
    case C::WriteSystemInformation:
        WriteSystemInformation();
        break;
    // View
    case C::ShowGuidelines:
        ShowHideGuidelines(true);
        break;
    case C::HideGuidelines:
        ShowHideGuidelines(false);
        break;
    case C::LockGuidelines:
        LockUnlockGuidelines(true);
        break;
    case C::UnlockGuidelines:
        LockUnlockGuidelines(false);
        break;
    case C::ClearGuidelines:
        ClearGuidelines();
        break;
    // Cutter
    case C::MatOrientationLandscape:
    case C::MatOrientationPortrait:
        SetMatOrientation(command);
        break;
    case C::ZoomSelection:
        ZoomSelection();
        break;
    // Page
    case C::AddPage:
        AddPage();
        break;
    case C::DeletePage:
        DeletePage();
        break;
    case C::DuplicatePage:
        DuplicatePage();
        break;
    case C::MakeProjectFromPage:
        MakeProjectFromPage();
        break;
    case C::MakeDataSourcePages:
        MakeDataSourcePages();
        break;
    case C::PageProperties:
        ShowPageProperties();
        break;
    case C::Export:
        Export();
        break;
    case C::ExitApplication:
        ExitApplication();
        break;
    case C::Preferences:
        ShowPreferences(0);
        break;
    case C::ShowAbout:
        ShowAbout();
        break;
    case C::LoadFontFile:
        LoadFontFile();
        break;
    case C::PreviewAll:
    case C::ShortcutFour:
        break;
    case C::ShowLibrary:
        ToggleLibraryBrowser();
        break;
    case C::LibraryShortcut:
        return OnCommand(Id(C::ShowLibrary), {});
    case C::Login:
        Login();
        break;
    case C::SyncPurchases:
        SyncPurchases(240);
        break;
    // Edit
    case C::Undo:
        Undo();
        break;
    case C::Redo:
        Redo();
        break;
    case C::Cut:
        Cut();
        break;
    case C::Copy:
        Copy();
        break;
    case C::Paste:
        Paste();
        break;
    case C::PasteInPlace:
        PasteInPlace();
        break;
    case C::PasteAutoFill:
        PasteAutoFill();
        break;
    case C::SelectAll:
        SelectAll(true);
        break;
    case C::DeselectAll:
        SelectAll(false);
        break;
    case C::SelectSameFill:
        SelectSameFill();
        break;
    case C::SelectSameStroke:
        SelectSameStroke();
        break;
    // Object
    case C::Group:
        Group();
        break;
    case C::Ungroup:
        Ungroup();
        break;
    case C::SplitTextAll:
        SplitText(1);
        break;
    case C::SplitTextBySpaces:
        SplitText(2);
        break;
    case C::SplitTextByLines:
        SplitText(4);
        break;
    case C::HideSelection:
        HideSelection();
        break;
    case C::HideAll:
        SetAllVisible(false);
        break;
    case C::ShowAll:
        SetAllVisible(true);
        break;
    case C::LockSelection:
        LockSelection();
        break;
    case C::LockAll:
        SetAllLocked(true);
        break;
    case C::UnlockAll:
        SetAllLocked(false);
        break;
    case C::BringToFront:
        BringToFront();
        break;
    case C::BringForward:
        BringForward();
        break;
    case C::SendBackward:
        SendBackward();
        break;
    case C::SendToBack:
        SendToBack();
        break;
    case C::ObjectToPath:
    case C::ObjectMenuObjectToPath:
        ObjectToPath();
        break;
    case C::ObjectMenuDelete:
        (void)canvas_->OnDeleteKey();
        break;
    case C::BreakApart:
        BreakApart();
        break;
    case C::Merge:
        Merge();
        break;
    case C::SetClipPath:
        SetClipPath();
        break;
    case C::SetClipMask:
        SetClipMask();
        break;
    case C::ReleaseClipPath:
    case C::ReleaseClipMask:
        ReleaseClip();
        break;
    case C::RemoveEffects:
        RemoveEffects();
        break;
    case C::SwapFillAndStroke:
        SwapFillAndStroke();
        break;
    // Path
    case C::PathUnion:
        PathUnion();
        break;
    case C::PathIntersection:
        PathIntersection();
        break;
    case C::PathExclude:
        PathExclude();
        break;
    case C::PathFrontMinusBack:
        PathFrontMinusBack();
        break;
    case C::PathBackMinusFront:
        PathBackMinusFront();
        break;
    case C::ReversePath:
        ReversePath();
        break;
    case C::ClosePath:
        ClosePath();
        break;
    case C::SplitPath:
        SplitPath();
        break;
    case C::JoinPaths:
        JoinPaths();
        break;
    case C::DividePaths:
        DividePaths();
        break;
    case C::DivideBelow:
        DivideBelow();
        break;
    case C::FlattenPaths:
        FlattenPaths();
        break;
    case C::StrokeToPath:
        StrokeToPath();
        break;
    case C::ConvertNodeToCorner:
        ConvertNodes("Convert node to corner", PathNodeType::Corner);
        break;
    case C::ConvertNodeToCusp:
        ConvertNodes("Convert node to cusp", PathNodeType::Cusp);
        break;
    case C::ConvertNodeToSmooth:
        ConvertNodes("Convert node to smooth", PathNodeType::Smooth);
        break;
    case C::ConvertNodeToSymmetric:
        ConvertNodes("Convert node to symmetric", PathNodeType::Symmetric);
        break;
    case C::FlipHorizontal:
        FlipHorizontal();
        break;
    case C::FlipVertical:
        FlipVertical();
        break;
    case C::AutoFit:
        AutoFit();
        break;
    case C::AlignToPage:
        SetAlignToPage(true);
        break;
    case C::AlignToSelection:
        SetAlignToPage(false);
        break;
    case C::DistributeToPage:
        SetDistributeTarget(DistributeTarget::Page);
        break;
    case C::DistributeToSelection:
        SetDistributeTarget(DistributeTarget::Selection);
        break;
    case C::DistributeToSelectionBelow:
        SetDistributeTarget(DistributeTarget::SelectionBelow);
        break;
    default:
        if (SetSnapLength(id))
            break;
        if (IsSnapCommand(id)) {
            ToggleSnap(command);
            break;
        }
        if (IsOneOf(command, {C::AlignLeft, C::AlignRight, C::AlignTop, C::AlignBottom, C::AlignCenters,
                              C::AlignHorizontalCenter, C::AlignVerticalCenter})) {
            Align(command);
            break;
        }
        if (IsOneOf(command, {C::DistributeLeft, C::DistributeRight, C::DistributeCenterHorizontally,
                              C::DistributeSpaceHorizontally, C::DistributeTop, C::DistributeCenterVertically,
                              C::DistributeBottom, C::DistributeSpaceVertically})) {
            Distribute(command);
            break;
        }
        return false;
    }
    return true;
}

void CQN_VeskWorkspaceUI::RefreshCanvas(int flags)
{
    if (canvasRefreshHolds_ > 0) {
        heldCanvasRefresh_ = heldCanvasRefresh_.value_or(0) | flags;
        return;
    }
    canvas_->Redraw(static_cast<unsigned>(flags));
}

CQN_VeskWorkspaceUI::CanvasRefreshHold::~CanvasRefreshHold()
{
    if (--window_.canvasRefreshHolds_ > 0 || !window_.heldCanvasRefresh_)
        return;
    const int flags = *window_.heldCanvasRefresh_;
    window_.heldCanvasRefresh_.reset();
    window_.RefreshCanvas(flags);
}

void CQN_VeskWorkspaceUI::RefreshLayers(int /*flags*/)
{
    // The layers panel joins the window with the side bar; until then the
    // status line carries the changed mark.
    ShowStatus();
}

void CQN_VeskWorkspaceUI::TakeInstalledDefaultTextFont()
{
    // New text is drawn in the stock "Arial" or, where it is not installed,
    // in the face put in its place; the Text section and Project Info must
    // name that face, so new text takes the installed record itself.
    FontSet* fonts = WorkspaceFontSet();
    if (fonts == nullptr)
        return;
    FontRecord& font = ProcessGlyphAttributes().font;
    const int index = fonts->FindFontIndex(font, FontList::Installed);
    if (const FontRecord* installed =
            index >= 0 ? fonts->Installed()[std::size_t(index)].get() : fonts->GetDefaultFont())
        font.CopyFrom(*installed);
}

FontSet* CQN_VeskWorkspaceUI::WorkspaceFontSet() const
{
    // One set, so that the fonts typed, pasted or deleted here are those the
    // Text section and the project files see.
    FontSet* process = GetProcessFontSet();
    return process != nullptr ? process : const_cast<FontSet*>(&documents_.fonts);
}

void CQN_VeskWorkspaceUI::RefreshDocumentFontLists(bool force)
{
    std::vector<CQN_WideString> names;
    if (const FontSet* fonts = WorkspaceFontSet())
        for (const auto& font : fonts->DocumentFonts())
            names.push_back(font->GetFaceName());
    if (!force && !documents_.fonts_changed && names == listedDocumentFonts_)
        return;
    documents_.fonts_changed = false;
    listedDocumentFonts_ = std::move(names);
    if (properties_ != nullptr)
        properties_->Text().OnDocumentFontsChanged();
}

void CQN_VeskWorkspaceUI::CollectShownDocumentFonts()
{
    if (FontSet* fonts = WorkspaceFontSet()) {
        fonts->ClearDocumentFonts();
        if (const CQN_VeskDocument* document = GetCurrentDocument())
            document->CollectUsedFonts(*fonts);
    }
}

void CQN_VeskWorkspaceUI::OnSelectionChanged()
{
    TidySelectedTexts();
    // Typing, pasting, cutting and deleting texts change the projects' fonts.
    RefreshDocumentFontLists();
    if (bars_ != nullptr)
        bars_->OnSelectionChanged();
    ShowStatus();
    RefreshCanvas();
    UpdateWorkspacePanels();
    // With automatic tabs the side bar turns to the section that fits the selection.
    if (GetAppOptions().auto_prop_tabs && sideBar_ != nullptr) {
        const CQN_VeskPage* page = GetCurrentPage();
        if (GetSelectionCount() == 0) {
            sideBar_->ShowDocumentOrPosition(true);
            // The type tools turn even a group that holds the layers to Text;
            // with nothing selected the group comes back to Document.
            CQN_VeskPropSideBarUI_Entry& document = sideBar_->Entry(SideBarKind::Document);
            if (document.dockedGroup != nullptr &&
                document.dockedGroup->current == &sideBar_->Entry(SideBarKind::Text)) {
                sideBar_->SelectEntryByKind(SideBarKind::Document);
                sideBar_->Repaint();
            }
        } else if (page != nullptr && page->GetSelection().AllTexts())
            sideBar_->ShowTextEntry(true);
        else
            sideBar_->ShowDocumentOrPosition(false);
    }
}

bool CQN_VeskWorkspaceUI::OnClose()
{
    ExitApplication();
    return true;
}

void CQN_VeskWorkspaceUI::OnFileDropped(const CQN_FilePath& path, int /*x*/, int /*y*/)
{
    const std::string extension = LowerExtension(path);
    if (extension.empty())
        return; // a name without an extension does nothing
    // Formats read in the background by the importer of their pattern; a
    // format whose importer this build lacks does nothing.
    const auto importAs = [&](const std::string& pattern) {
        if (!importers_.Knows(pattern.substr(2)))
            return;
        if (GetCurrentDocument() == nullptr)
            NewDefaultProject();
        (void)ImportFileWithProgress(path, pattern, 0);
    };
    if (extension == "svg" || extension == "svgz") {
        (void)ImportIntoCurrentDocument(path, 0);
    } else if (extension == "pdf") {
        // As File > Import: a file of several pages asks which one first.
        if (!importers_.Knows("pdf"))
            return;
        if (GetCurrentDocument() == nullptr)
            NewDefaultProject();
        (void)ImportPdfFile(path);
    } else if (extension == "ai" || extension == "eps" || extension == "ps") {
        importAs("*.eps");
    } else if (extension == "png") {
        (void)ImportImageWithContour(path, true);
    } else if (IsProjectExtension(extension) && extension != "vskf") {
        // A project opens as a project of its own once the current one has
        // had its save question.
        (void)OpenPath(path, kOpenAfterSaveQuestion);
    } else if (extension == "jpg" || extension == "jpeg" || extension == "bmp" || extension == "tif" ||
               extension == "tiff" || extension == "gif") {
        (void)PlaceImageWithProgress(path);
    } else if (extension == "pes" || extension == "pec") {
        importAs("*.pes");
    } else if (extension == "jef" || extension == "dst" || extension == "exp" || extension == "sew" ||
               extension == "vip" || extension == "hus" || extension == "xxx" || extension == "gsd") {
        importAs("*." + extension);
    } else if (extension == "veskorder" || extension == "veskorder2") {
        if (!OpenOrderFile(path, extension == "veskorder" ? 0 : 1))
            ShowError(CQN_WideString("The file is not an order of the design store."));
    } else if (extension == "vesk" || extension == "vesk2") {
        if (ImportDesignPackage(path) == nullptr)
            ShowError(CQN_WideString(kPackageUnreadableText));
    } else if (extension == "zip") {
        if (!ImportDesignBundle(path))
            ShowError(CQN_WideString("The archive holds no designs of a known shop."));
    }
    // fcm, plt and any other extension do nothing.
}

void CQN_VeskWorkspaceUI::ShowError(const CQN_WideString& text)
{
    ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("%s"), text);
}
