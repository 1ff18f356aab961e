// Workspace layouts of the main window: the first placement, the Basic and
// Advanced layouts, the layouts the user saved by name with their menu, and
// the four bars that can be hidden.
#include "app/WorkspaceLayouts.h"

#include "app/WorkspaceBars.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "document/Document.h"
#include "foundation/system/SystemInfo.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "panels/dialogs/ManageWorkspacesDialog.h"
#include "panels/sidebar/PropSideBar.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <algorithm>

#include <fmt/format.h>

CQN_VeskInitialBounds InitialWorkspaceBounds(const CQN_ScreenRect& work)
{
    // The client area: the title bar above it and the borders stay on the
    // work area as well, so that the status bar at the bottom is seen.
    const int roomWidth = work.Width() - kWindowFrameWidth, roomHeight = work.Height() - kWindowFrameHeight;
    const int w = std::max(std::min(roomWidth, 1400), 680);
    const int h = std::max(std::min(roomHeight, 1400), 480);
    CQN_VeskInitialBounds bounds;
    bounds.main.left = work.left + kWindowFrameSide + roomWidth / 2 - w / 2;
    bounds.main.top = work.top + kWindowFrameTop + roomHeight / 2 - h / 2;
    bounds.main.right = bounds.main.left + w;
    bounds.main.bottom = bounds.main.top + h;
    constexpr int kLibraryHeight = 300;
    // The library ends left of the properties column (its 350-pixel view,
    // the 40-pixel icon strip, the split bar and their margins), so that the
    // Layers list stays in view; on a window too narrow for both it keeps
    // its width from the window's left edge.
    constexpr int kPropertiesColumnRoom = 440;
    bounds.library.left = std::max(bounds.main.left, bounds.main.left + w - kPropertiesColumnRoom - w / 2);
    bounds.library.top = bounds.main.top + h - kLibraryHeight;
    // A library that would hang below the work area moves up into it.
    if (bounds.library.top + kLibraryHeight > work.bottom)
        bounds.library.top = work.bottom - kLibraryHeight;
    bounds.library.right = bounds.library.left + w / 2;
    bounds.library.bottom = bounds.library.top + kLibraryHeight;
    return bounds;
}

// --- the Save Workspace dialog ----------------------------------------------------

Layout CQN_VeskSaveWorkspaceDialog::Template()
{
    return Window("Save Workspace", Column({
                                        Form({{"Workspace name:", Edit(Name).Chars(30)}}),
                                        OkCancel(),
                                    }));
}

bool CQN_VeskSaveWorkspaceDialog::OnInitDialog()
{
    Bind(nameBox, Name);
    nameBox.SetText(name, false);
    // The offered name comes selected, so that a name typed replaces it.
    nameBox.SelectAll();
    nameBox.SetFocus();
    return true;
}

bool CQN_VeskSaveWorkspaceDialog::SaveControls()
{
    name = nameBox.GetFullText();
    if (name.IsEmpty()) {
        ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("%s"),
                              BarsText(295, "Please enter a name for your workspace"));
        return false;
    }
    const bool taken =
        std::any_of(saved_.begin(), saved_.end(), [this](const CQN_VeskWorkspaceLayout& layout) {
            return layout.name.Equals(name.View(), false);
        });
    if (!taken)
        return true;
    MessageBoxRequest request;
    int answer = 0;
    InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconQuestion, {}, &answer);
    ShowMessageBoxFormatted(
        request, BarsText(133, "Error"), CQN_WideString("%s"),
        BarsText(296, "A workspace with that name already exists. Would you like to replace it?"));
    return answer == kIdYes;
}

// --- placement ----------------------------------------------------------------------

namespace {

bool IsSaved(const CQN_WindowRect& r)
{
    return r.right - r.left != 0;
}

CQN_WindowRect FromBox(const CQN_WindowBox& box)
{
    return {box.x, box.y, box.x + box.w, box.y + box.h};
}

CQN_WindowBox ToBox(const CQN_IntRect& r)
{
    return {r.left, r.top, r.Width(), r.Height()};
}

} // namespace

void CQN_VeskWorkspaceUI::SetMainWindowBounds(const CQN_WindowRect& r, bool maximized)
{
    CQN_IntRect rect{r.left, r.top, r.right, r.bottom};
    // A place saved on another screen, or larger than this one, comes back
    // onto the work area with the frame inside it: the frame the window
    // manager gives the window once it shows, an assumed one before.
    CQN_ScreenRect work;
    const CQN_WindowFrame frame = GetWindowFrame();
    if (GetMonitorWorkArea(work, this) && work.Width() > frame.left + frame.right &&
        work.Height() > frame.top + frame.bottom)
        rect = FitRectIntoWorkArea(rect, {work.left + frame.left, work.top + frame.top,
                                          work.right - frame.right, work.bottom - frame.bottom});
    (void)MoveToRectOnScreen(rect, kMoveOntoScreen);
    if (maximized)
        ShowMaximized();
}

void CQN_VeskWorkspaceUI::StoreWindowPlacement()
{
    CQN_IntRect rect;
    if (!GetRestoredWindowRect(rect) || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    CQN_VeskAppOptions& options = GetAppOptions();
    options.lstwnd_work = {rect.left, rect.top, rect.right, rect.bottom};
    options.lastwnd_work_max = IsMaximized();
}

void CQN_VeskWorkspaceUI::InitWorkspaceBounds()
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const auto box = [](const auto& r) {
        return fmt::format("({},{},{},{})", r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    CQN_ScreenRect work;
    const bool known = GetMonitorWorkArea(work, this);
    LogStartupText(fmt::format("Workspace Init: {}, {}, {}", box(work), box(options.lstwnd_work),
                               box(options.lstwnd_shape)));
    if (CQN_VeskDocument* document = GetCurrentDocument()) {
        // Every layout change leaves the current document upright.
        LogStartupText("Set Mat Orientation");
        document->SetMatOrientation(MatOrientation::Vertical, false);
        document->UpdateCuttableArea();
    }
    const bool libraryUnsaved =
        !IsSaved(options.lstwnd_shape) || options.lstwnd_shape.bottom == options.lstwnd_shape.top;
    if (!IsSaved(options.lstwnd_work) || libraryUnsaved) {
        if (!known)
            return; // no display: the windows keep the places they have
        LogStartupText("Initial Workspace Setup");
        const CQN_VeskInitialBounds bounds = InitialWorkspaceBounds(work);
        options.lstwnd_work = bounds.main;
        options.lstwnd_shape = bounds.library;
        options.lastwnd_work_max = false;
    }
    if (libraryBrowser_ != nullptr) {
        const CQN_WindowRect& r = options.lstwnd_shape;
        LogStartupText(fmt::format("Setup Library Window, {}, {}, {}, {}", r.left, r.top, r.right, r.bottom));
        LogStartupText("Show Library Window");
        PlaceLibraryBrowser(r, options.lstwnd_shape_sh);
    }
    const CQN_WindowRect& r = options.lstwnd_work;
    LogStartupText(fmt::format("Set Main Bounds, {}, {}, {}, {}", r.left, r.top, r.right, r.bottom));
    if (options.lastwnd_work_max)
        LogStartupText("Maximize");
    SetMainWindowBounds(options.lstwnd_work, options.lastwnd_work_max);
    if (GetCurrentDocument() != nullptr)
        LogStartupText("Set Mat Orientation"); // the menu's mark follows the document
    if (HasWorkingArea())                      // before the first document the canvas is not built
        RefreshCanvas();
    LogStartupText("Workspace Init Done");
}

// --- Basic, Advanced and saved layouts ------------------------------------------------

void CQN_VeskWorkspaceUI::ApplyBuiltinWorkspace(int which, bool reset)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.current_workspace = which;
    if (reset) {
        options.lstwnd_shape_sh = true;
        options.lstwnd_work = {};
        options.lstwnd_shape = {};
    }
    InitWorkspaceBounds();
    HideBarsOffByOption();
    if (which == 1)
        LogStartupText("AutoLayout Adv");
    ArrangeSideBar();
    if (which == 1)
        LogStartupText("UpdateProp Doc");
    RefreshDocumentSection();
}

void CQN_VeskWorkspaceUI::ApplyBasicWorkspace(bool reset)
{
    ApplyBuiltinWorkspace(0, reset);
}

void CQN_VeskWorkspaceUI::ApplyAdvancedWorkspace(bool reset)
{
    ApplyBuiltinWorkspace(1, reset);
}

void CQN_VeskWorkspaceUI::ApplyStartupWorkspace()
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const int current = options.current_workspace;
    const int index = current - kSavedWorkspaceBase;
    if (current == 0) {
        LogStartupText("Show Work Basic");
        ApplyBasicWorkspace(false);
        LogStartupText("Show Work Basic2");
    } else if (current == 1) {
        LogStartupText("Show Work Advanced");
        ApplyAdvancedWorkspace(false);
        LogStartupText("Show Work Advanced2");
    } else {
        LogStartupText("Show Work Custom");
        if (index >= 0 && static_cast<std::size_t>(index) < options.workspaces.size())
            ApplyWorkspaceLayout(&options.workspaces[static_cast<std::size_t>(index)]);
        else
            ApplyAdvancedWorkspace(false);
    }
}

void CQN_VeskWorkspaceUI::ApplyWorkspaceLayout(const CQN_VeskWorkspaceLayout* layout)
{
    if (layout == nullptr)
        return;
    const CQN_VeskAppOptions& options = GetAppOptions();
    // The windows keep the places the user left them at, a maximised main
    // window included; a layout's own placement counts only while nothing
    // was saved.
    if (options.lstwnd_work.right - options.lstwnd_work.left > 0) {
        PlaceLibraryBrowser(options.lstwnd_shape, options.lstwnd_shape_sh);
        SetMainWindowBounds(options.lstwnd_work, options.lastwnd_work_max);
    } else {
        PlaceLibraryBrowser(FromBox(layout->shapesWindow), layout->shapesVisible);
        SetMainWindowBounds(FromBox(layout->mainWindow), layout->mainMaximized);
    }
    HideBarsOffByOption();
    if (sideBar_ != nullptr) {
        sideBar_->Docked().DockAll(); // the layout floats only what it was saved with
        sideBar_->RestorePlacement(layout);
    }
    RefreshDocumentSection();
}

void CQN_VeskWorkspaceUI::ArrangeSideBar()
{
    if (sideBar_ == nullptr)
        return; // the working area arranges it when it is built
    // Every layout starts from the sections docked.
    sideBar_->Docked().DockAll();
    const CQN_VeskAppOptions& options = GetAppOptions();
    const int index = options.current_workspace - kSavedWorkspaceBase;
    if (options.current_workspace == 0)
        sideBar_->ApplyBasicLayout();
    else if (index >= 0 && static_cast<std::size_t>(index) < options.workspaces.size())
        sideBar_->RestorePlacement(&options.workspaces[static_cast<std::size_t>(index)]);
    else
        sideBar_->ApplyAdvancedLayout();
}

void CQN_VeskWorkspaceUI::ApplyToolsPanelScale()
{
    if (palette_ == nullptr)
        return;
    // The panel's buttons grow or shrink; the layout gives the canvas beside it the rest.
    palette_->SetScale(std::clamp(GetAppOptions().tool_scale, 0.5, 2.0));
    FitMinimumSizeToScreen();
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        double x = 0, y = 0;
        canvas_->GetViewCentrePoint(x, y);
        canvas_->ZoomAt(document->zoom, x, y);
    }
}

bool CQN_VeskWorkspaceUI::SelectSavedWorkspace(int index)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    if (index < 0 || static_cast<std::size_t>(index) >= options.workspaces.size())
        return false;
    options.current_workspace = kSavedWorkspaceBase + index;
    canvas_->FinishToolEdit();
    // The options hold the windows' places from the start of the run; the
    // layout keeps them where the user has moved and sized them since.
    if (IsSaved(options.lstwnd_work)) {
        StoreWindowPlacement();
        StoreLibraryBrowserPlacement();
    }
    ApplyWorkspaceLayout(&options.workspaces[static_cast<std::size_t>(index)]);
    if (options.auto_scale_mat_to_fit_window)
        (void)RunCanvasCommand(Id(Command::FitToWindow));
    return true;
}

void CQN_VeskWorkspaceUI::CaptureWorkspaceLayout(CQN_VeskWorkspaceLayout& layout) const
{
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        layout.matUnits = static_cast<MatUnits>(document->units);
        layout.matOrientation = document->orientation;
        // Hundredths from the document's thousandths, in whole numbers: a
        // sum in floating point lands just below 410 for 4100.
        layout.matHeightHundredths = document->mat_hu / 10;
        layout.matWidthHundredths = document->mat_wu / 10;
    }
    CQN_IntRect rect;
    if (GetRestoredWindowRect(rect))
        layout.mainWindow = ToBox(rect);
    layout.mainMaximized = IsMaximized();
    // The library window as it stands; without one, as the options keep it.
    const CQN_VeskAppOptions& options = GetAppOptions();
    CQN_IntRect library;
    if (libraryBrowser_ != nullptr && libraryBrowser_->GetRestoredWindowRect(library))
        layout.shapesWindow = ToBox(library);
    else
        layout.shapesWindow = {options.lstwnd_shape.left, options.lstwnd_shape.top,
                               options.lstwnd_shape.right - options.lstwnd_shape.left,
                               options.lstwnd_shape.bottom - options.lstwnd_shape.top};
    layout.shapesVisible =
        libraryBrowser_ != nullptr && !floatingHidden_ ? IsLibraryBrowserVisible() : options.lstwnd_shape_sh;
    if (sideBar_ != nullptr)
        sideBar_->SavePlacement(layout);
}

bool CQN_VeskWorkspaceUI::SaveWorkspace()
{
    GetDialogTemplates().Register(CQN_VeskSaveWorkspaceDialog::kTemplate,
                                  &CQN_VeskSaveWorkspaceDialog::Template);
    CQN_VeskSaveWorkspaceDialog dialog(GetAppOptions().workspaces);
    dialog.name = CQN_VeskWorkspaceLayout().name; // a new layout's name to start from
    const bool ok = dialog.DoModal(CQN_VeskSaveWorkspaceDialog::kTemplate, this,
                                   CQN_VeskSaveWorkspaceDialog::kDialogId) == kIdOk;
    if (ok) {
        CQN_VeskWorkspaceLayout layout;
        CaptureWorkspaceLayout(layout);
        layout.name = dialog.name;
        layout.userSaved = true;
        CQN_VeskAppOptions& options = GetAppOptions();
        if (CQN_VeskWorkspaceLayout* existing = FindWorkspace(options.workspaces, dialog.name)) {
            layout.name = existing->name;
            *existing = layout;
        } else {
            options.workspaces.push_back(std::move(layout));
            options.current_workspace = kSavedWorkspaceBase - 1 + static_cast<int>(options.workspaces.size());
        }
        // The layout is the user's work: it reaches the settings file now,
        // so that it outlives a run that does not end properly. A failed
        // write keeps the old file whole, and exit writes again.
        (void)options.SaveToRegistry();
    }
    RebuildMenuBar(); // the Workspace menu lists the layouts
    return ok;
}

bool CQN_VeskWorkspaceUI::ManageWorkspaces()
{
    if (!CreateWorkingArea()) // the dialog works through the bars' panel host
        return false;
    GetDialogTemplates().Register(CQN_VeskManageWorkspaceDialog::kTemplate,
                                  &CQN_VeskManageWorkspaceDialog::Template);
    CQN_VeskManageWorkspaceDialog dialog(bars_->Host());
    (void)dialog.DoModal(CQN_VeskManageWorkspaceDialog::kTemplate, this,
                         CQN_VeskManageWorkspaceDialog::kDialogId);
    // The dialog renames and deletes in the list at once, whichever button
    // closes it; as with Save Workspace, the list reaches the settings file
    // now rather than only at exit.
    (void)GetAppOptions().SaveToRegistry();
    RebuildMenuBar();
    return true;
}

void CQN_VeskWorkspaceUI::AddWorkspaceMenuItems(std::vector<CQN_MenuItemSpec>& bar) const
{
    for (CQN_MenuItemSpec& menu : bar)
        for (CQN_MenuItemSpec& item : menu.submenu) {
            const bool workspace =
                std::any_of(item.submenu.begin(), item.submenu.end(), [](const CQN_MenuItemSpec& i) {
                    return i.command == Id(Command::WorkspaceBasic);
                });
            if (!workspace)
                continue;
            const auto& layouts = GetAppOptions().workspaces;
            std::vector<CQN_MenuItemSpec> saved;
            for (std::size_t i = 0; i < layouts.size() && i < static_cast<std::size_t>(kDynamicRangeSize);
                 ++i)
                saved.push_back(MenuItem(kFirstWorkspaceCommand + static_cast<int>(i),
                                         UiText(layouts[i].name.ToUtf8String())));
            item.submenu.insert(item.submenu.begin(), saved.begin(), saved.end());
            return;
        }
}

// --- the bars ---------------------------------------------------------------------------

namespace {

struct BarRow
{
    Command command;
    bool CQN_VeskAppOptions::*option;
    std::uint32_t hideText; ///< string ids of the View menu's caption
    std::uint32_t showText;
};

constexpr BarRow kBars[] = {
    {Command::ToggleToolbar, &CQN_VeskAppOptions::show_toolbar, 1157, 1159},
    {Command::ToggleStatusBar, &CQN_VeskAppOptions::show_statusbar, 1156, 1158},
    {Command::ToggleProjectBar, &CQN_VeskAppOptions::show_projectbar, 1278, 1279},
    {Command::TogglePageBar, &CQN_VeskAppOptions::show_pagebar, 1276, 1277},
};

const BarRow* FindBar(int id)
{
    for (const BarRow& row : kBars)
        if (Id(row.command) == id)
            return &row;
    return nullptr;
}

} // namespace

bool CQN_VeskWorkspaceUI::IsBarVisible(Command bar) const
{
    if (bars_ == nullptr)
        return false;
    switch (bar) {
    case Command::ToggleToolbar:
        return bars_->GetQuickbar().IsVisible();
    case Command::ToggleStatusBar:
        return bars_->GetStatusBar().IsVisible();
    case Command::ToggleProjectBar:
        return bars_->GetProjectBar().IsVisible();
    case Command::TogglePageBar:
        return bars_->GetPageBar().IsVisible();
    default:
        return false;
    }
}

void CQN_VeskWorkspaceUI::ShowBar(Command bar, bool show)
{
    const BarRow* row = FindBar(Id(bar));
    if (bars_ == nullptr || row == nullptr)
        return;
    switch (bar) {
    case Command::ToggleToolbar:
        bars_->ShowQuickbar(show);
        break;
    case Command::ToggleStatusBar:
        bars_->ShowStatusBar(show);
        break;
    case Command::ToggleProjectBar:
        bars_->GetProjectBar().Show(show);
        break;
    case Command::TogglePageBar:
        bars_->GetPageBar().Show(show);
        bars_->GetPageMenuButton().Show(show);
        break;
    default:
        return;
    }
    // The window's layout gives the other panes the room the bar left.
    GetAppOptions().*(row->option) = show;
    RebuildMenuBar();
    FitMinimumSizeToScreen();
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        double x = 0, y = 0;
        canvas_->GetViewCentrePoint(x, y);
        canvas_->ZoomAt(document->zoom, x, y);
    }
}

void CQN_VeskWorkspaceUI::FitMinimumSizeToScreen()
{
    // The working area decides, once it shows: a window that shows the
    // welcome screen, or a working area still being built behind it, has
    // none of the rest's least size to measure.
    if (palette_ == nullptr || IsWelcomeShown() || !workingArea_.HasVisibleStyle())
        return;
    CQN_ScreenRect work;
    const bool known = GetMonitorWorkArea(work, this) && work.Width() > 0 && work.Height() > 0;
    // The room of the client area: the work area less the window manager's
    // frame, so that the title bar stays on the screen and the window can be
    // moved and closed with the mouse.
    const bool framed = known && work.Width() > kWindowFrameWidth && work.Height() > kWindowFrameHeight;
    const CQN_IntRect room =
        !known   ? CQN_IntRect{}
        : framed ? CQN_IntRect{work.left + kWindowFrameSide, work.top + kWindowFrameTop,
                               work.right - kWindowFrameSide, work.bottom - kWindowFrameBottom}
                 : CQN_IntRect{work.left, work.top, work.right, work.bottom};
    unsigned bars = 0;
    for (std::size_t i = 0; i < std::size(kBars); ++i)
        bars |= IsBarVisible(kBars[i].command) ? 1u << i : 0u;
    const auto key = std::make_tuple(room.Width(), room.Height(), palette_->GetScale(), bars);
    int clientWidth = 0, clientHeight = 0;
    if (fittedFor_ == key) {
        // A window resized while the welcome screen showed still fits its tools.
        if (GetClientSize(clientWidth, clientHeight))
            FitToolColumnsToHeight(clientHeight);
        return;
    }
    fittedFor_ = key;
    // The rest of the window keeps its smallest size whatever the shape of
    // the palette. Each shape is read from the palette itself, built in it,
    // so that its margins and scale count and a window not yet shown
    // decides too. The smallest window is as low as the lowest shape lets
    // it be and as wide as the widest needs, so that any shape the height
    // calls for fits it (FitToolColumnsToHeight).
    int width = 0, height = 0, paletteWidth = 0, paletteHeight = 0;
    (void)canvas_->SetMinimumWidth(kMatViewLeastWidth);
    (void)GetMinimumContentSize(width, height);
    (void)palette_->GetMinimumContentSize(paletteWidth, paletteHeight);
    const int restWidth = width - paletteWidth, restHeight = height - paletteHeight;
    heightForColumns_.clear();
    fittingColumns_ = true;
    // Three columns serve the screens the window is made for. A screen too
    // low even for them (a large scale on a small screen) gives the tools
    // more, until they fit, as long as the canvas keeps its smallest width.
    constexpr int kUsualColumns = 3;
    const int restNarrowest = restWidth - (kMatViewLeastWidth - kMatViewSmallestWidth);
    for (int columns = 1; columns <= CQN_VeskToolsUI::kMaxColumns; ++columns) {
        if (columns > kUsualColumns && (!known || height <= room.Height()))
            break;
        if (!palette_->SetColumns(columns) || !palette_->GetMinimumContentSize(paletteWidth, paletteHeight))
            break;
        if (columns > kUsualColumns && restNarrowest + paletteWidth > room.Width())
            break;
        heightForColumns_.push_back(restHeight + paletteHeight);
        width = columns == 1 ? restWidth + paletteWidth : std::max(width, restWidth + paletteWidth);
        height = columns == 1 ? restHeight + paletteHeight : std::min(height, restHeight + paletteHeight);
    }
    fittingColumns_ = false;
    if (!known) {
        SetMinimumTrackSize(width, height);
        if (GetClientSize(clientWidth, clientHeight))
            FitToolColumnsToHeight(clientHeight);
        return;
    }
    // On a narrow screen the canvas gives up the room the rest lacks, so that
    // the side bar and its strip of section icons stay whole.
    if (width > room.Width()) {
        const int canvasWidth = std::max(kMatViewSmallestWidth, kMatViewLeastWidth - (width - room.Width()));
        (void)canvas_->SetMinimumWidth(canvasWidth);
        width -= kMatViewLeastWidth - canvasWidth;
    }
    SetMinimumTrackSize(std::min(width, room.Width()), std::min(height, room.Height()));
    // A window that grew with its contents past the screen comes back onto it.
    CQN_IntRect placed;
    if (GetRestoredWindowRect(placed) && !IsMaximized() &&
        (placed.Width() > room.Width() || placed.Height() > room.Height())) {
        const int w = std::min(placed.Width(), room.Width()), h = std::min(placed.Height(), room.Height());
        placed.left = std::clamp(placed.left, room.left, room.right - w);
        placed.top = std::clamp(placed.top, room.top, room.bottom - h);
        placed.right = placed.left + w;
        placed.bottom = placed.top + h;
        (void)MoveToRectOnScreen(placed, 0);
    }
    if (GetClientSize(clientWidth, clientHeight))
        FitToolColumnsToHeight(clientHeight);
}

void CQN_VeskWorkspaceUI::FitToolColumnsToHeight(int height)
{
    // The palette's own rebuilding, and a window whose working area is
    // hidden, change nothing.
    if (palette_ == nullptr || heightForColumns_.empty() || fittingColumns_ || IsWelcomeShown())
        return;
    // The fewest columns that fit; the lowest shape when none does.
    const auto lowest = std::min_element(heightForColumns_.begin(), heightForColumns_.end());
    const auto fits = std::find_if(heightForColumns_.begin(), heightForColumns_.end(),
                                   [height](int needed) { return needed <= height; });
    const int columns =
        static_cast<int>((fits != heightForColumns_.end() ? fits : lowest) - heightForColumns_.begin()) + 1;
    if (palette_->GetColumns() == columns)
        return;
    fittingColumns_ = true;
    (void)palette_->SetColumns(columns);
    fittingColumns_ = false;
}

bool CQN_VeskWorkspaceUI::OnSize(int width, int height)
{
    if (width > 0 && height > 0)
        FitToolColumnsToHeight(height);
    return false;
}

void CQN_VeskWorkspaceUI::HideBarsOffByOption()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    for (const BarRow& row : kBars)
        if (!(options.*(row.option)) && IsBarVisible(row.command))
            ShowBar(row.command, false);
}

bool CQN_VeskWorkspaceUI::IsWorkspaceCommand(int id)
{
    if (id >= kFirstWorkspaceCommand && id < kFirstWorkspaceCommand + kDynamicRangeSize)
        return true;
    if (FindBar(id) != nullptr)
        return true;
    using C = Command;
    return id == Id(C::WorkspaceBasic) || id == Id(C::WorkspaceAdvanced) || id == Id(C::SaveWorkspace) ||
           id == Id(C::ManageWorkspaces);
}

bool CQN_VeskWorkspaceUI::IsWorkspaceCommandEnabled(int id) const
{
    if (id >= kFirstWorkspaceCommand && id < kFirstWorkspaceCommand + kDynamicRangeSize)
        return static_cast<std::size_t>(id - kFirstWorkspaceCommand) < GetAppOptions().workspaces.size();
    // The bars stand in the working area, which the welcome screen hides.
    if (FindBar(id) != nullptr)
        return bars_ != nullptr && GetCurrentDocument() != nullptr;
    // Save Workspace records the current document's mat with the layout.
    if (id == Id(Command::SaveWorkspace))
        return GetCurrentDocument() != nullptr;
    return true;
}

bool CQN_VeskWorkspaceUI::RunWorkspaceCommand(int id)
{
    if (!IsWorkspaceCommand(id))
        return false;
    if (id >= kFirstWorkspaceCommand && id < kFirstWorkspaceCommand + kDynamicRangeSize)
        return SelectSavedWorkspace(id - kFirstWorkspaceCommand), true;
    if (const BarRow* row = FindBar(id)) {
        ShowBar(row->command, !IsBarVisible(row->command));
        return true;
    }
    switch (static_cast<Command>(id)) {
    case Command::WorkspaceBasic:
    case Command::WorkspaceAdvanced:
        if (id == Id(Command::WorkspaceBasic))
            ApplyBasicWorkspace(true);
        else
            ApplyAdvancedWorkspace(true);
        if (GetAppOptions().auto_scale_mat_to_fit_window)
            (void)RunCanvasCommand(Id(Command::FitToWindow));
        break;
    case Command::SaveWorkspace:
        SaveWorkspace();
        break;
    case Command::ManageWorkspaces:
        ManageWorkspaces();
        break;
    default:
        break;
    }
    return true;
}

CQN_WideString CQN_VeskWorkspaceUI::BarCommandText(int id, const CQN_WideString& tableText) const
{
    const BarRow* row = FindBar(id);
    if (row == nullptr)
        return tableText;
    return LoadUiString(IsBarVisible(row->command) ? row->hideText : row->showText);
}

void CQN_VeskWorkspaceUI::RefreshDocumentSection()
{
    UpdateWorkspacePanels();
}
