// The welcome screen: while no document is open it fills the window, the
// working area (bars, tools, canvas, panels) is hidden and the menus offer
// only what needs no document.
#include "app/WorkspaceUI.h"

#include "app/WorkspaceBars.h"
#include "canvas/ControlMatUI.h"
#include "imaging/Image.h"
#include "ui/controls/DrawnControl.h"
#include "canvas/ToolsPalette.h"
#include "options/AppOptions.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesView.h"
#include "panels/sidebar/SideBarGroups.h"
#include "panels/options/FooterUI.h"

#include <fmt/format.h>

bool CQN_VeskWorkspaceUI::ShowWelcomeScreen(bool show)
{
    const bool work = !show;
    // Each step goes to the start-up log before it runs (while the log is on).
    const auto step = [this, show](const char* label) {
        if (show)
            LogStartupText(label);
    };
    // The menus follow the state: without a document most are disabled.
    for (const char* menu : {"File menu", "Edit menu", "data", "page menu", "path menu", "text menu",
                             "view menu", "cutter menu", "window menu", "object menu", "undo menu"})
        LogStartupText(menu);
    RebuildMenuBar();
    // The working area as it shows now stays behind the welcome screen; a
    // second showing keeps the first picture.
    int width = 0, height = 0;
    if (show && GetClientSize(width, height))
        LogStartupText(fmt::format("bmp {},{}", width, height));
    CQN_Image picture;
    if (show && !backdrop_.HasPicture() && HasWorkingArea() && workingArea_.IsVisible()) {
        LogStartupText("capture");
        if (CapturePicture(picture, static_cast<int>(Item::WorkingArea))) {
            LogStartupText("set image");
            backdrop_.SetPicture(picture);
        }
    }
    if (work)
        backdrop_.ClearPicture();
    if (show) {
        LogStartupText(fmt::format("bounds {},{}, {}, {}", 0, 0, width, height));
        LogStartupText("transshow");
    }
    backdrop_.Show(show);
    if (work && bars_ != nullptr) {
        // The bars the user hid are gone before the working area shows, so
        // that the window does not first grow to hold them.
        const CQN_VeskAppOptions& options = GetAppOptions();
        bars_->ShowQuickbar(options.show_toolbar);
        bars_->ShowStatusBar(options.show_statusbar);
        bars_->GetProjectBar().Show(options.show_projectbar);
        bars_->GetPageBar().Show(options.show_pagebar);
        bars_->GetPageMenuButton().Show(options.show_pagebar);
    }
    // The toolkit first grows the window to hold the tools in the one column
    // they start in; the window keeps the height it had once the columns are
    // fitted to it, no smaller than its new least size.
    CQN_IntRect before;
    const bool keepSize = work && HasWorkingArea() && !workingArea_.IsVisible() && !IsMaximized() &&
                          GetRestoredWindowRect(before);
    step("parent");
    workingArea_.Show(work && HasWorkingArea());
    if (welcome_ != nullptr) {
        step("show");
        if (show)
            welcome_->ReloadRecentProjects(); // a project may have been saved since
        welcome_->Show(show);
    }
    step("mat");
    canvas_->Show(work);
    canvasHScroll_.Show(work);
    canvasVScroll_.Show(work);
    step("tools");
    if (palette_ != nullptr)
        palette_->Show(work);
    step("props");
    if (propertiesView_ != nullptr)
        propertiesView_->Show(work);
    step("prop bar");
    if (sideBar_ != nullptr)
        sideBar_->Show(work);
    if (bars_ != nullptr) {
        const CQN_VeskAppOptions& options = GetAppOptions();
        // Leaving the welcome screen, each bar follows its option, so that a
        // bar the user hid stays hidden in every project and every run.
        step("toolbar");
        bars_->ShowQuickbar(work && options.show_toolbar);
        step("statusbar");
        bars_->ShowStatusBar(work && options.show_statusbar);
        step("footer");
        bars_->GetFooter().Show(work);
        step("project bar");
        bars_->GetProjectBar().Show(work && options.show_projectbar);
        step("page bar");
        bars_->GetPageBar().Show(work && options.show_pagebar);
        bars_->GetPageMenuButton().Show(work && options.show_pagebar);
    }
    if (show) {
        LogStartupText("save");
        HideFloatingWindows();
        LogStartupText("recover");
        const bool arriving = !welcomeUp_;
        welcomeUp_ = true;
        if (recoveredToOffer_ != 0) {
            LogStartupText("recover show"); // the welcome panel was built with a button for each
            recoveredToOffer_ = 0;
        } else if (arriving && recoveredEachShown_) {
            // Offered once: from now on they are reached through their list.
            recoveredEachShown_ = false;
            ShowRecoveredProjects();
        }
    } else {
        welcomeUp_ = false;
        RestoreFloatingWindows();
    }
    if (work) {
        FitMinimumSizeToScreen();
        // Only the height comes back, so the window stays within the room
        // the fit gave it.
        CQN_IntRect grown;
        if (keepSize && GetRestoredWindowRect(grown) && grown.Height() > before.Height()) {
            grown.bottom = grown.top + before.Height();
            (void)MoveToRectOnScreen(grown, 0);
            int clientWidth = 0, clientHeight = 0;
            if (GetClientSize(clientWidth, clientHeight))
                FitToolColumnsToHeight(clientHeight);
        }
        canvas_->SetFocus();
    }
    LogStartupText("welcome done");
    return true;
}

void CQN_VeskWorkspaceUI::HideFloatingWindows()
{
    // A second showing of the welcome screen keeps what the first one hid.
    if (floatingHidden_)
        return;
    StepFloatingWindowsAside(floatingShown_);
    floatingHidden_ = true;
}

void CQN_VeskWorkspaceUI::RestoreFloatingWindows()
{
    if (!floatingHidden_)
        return;
    floatingHidden_ = false;
    BringFloatingWindowsBack(floatingShown_);
    floatingShown_ = {};
}

void CQN_VeskWorkspaceUI::StepFloatingWindowsAside(FloatingWindowsShown& shown)
{
    shown.library = IsLibraryBrowserVisible();
    if (shown.library)
        ToggleLibraryBrowser();
    // A window running modally counts as shown but stays: its loop needs it.
    const auto hide = [](CQN_Dialog* window, bool& visible) {
        visible = window != nullptr && window->IsVisible();
        if (visible && !window->IsRunningModally())
            (void)window->Show(false);
    };
    hide(storeWindow_.get(), shown.store);
    for (int i = 0; i < 2; ++i)
        hide(downloadDialogs_[i].get(), shown.downloads[i]);
    for (std::size_t i = 0; i < shown.sections.size(); ++i)
        hide(FloatingSectionWindow(i), shown.sections[i]);
}

void CQN_VeskWorkspaceUI::BringFloatingWindowsBack(const FloatingWindowsShown& shown)
{
    if (shown.library && !IsLibraryBrowserVisible())
        ToggleLibraryBrowser();
    const auto restore = [](CQN_Dialog* window, bool visible) {
        if (visible && window != nullptr && !window->IsRunningModally())
            (void)window->Show(true);
    };
    restore(storeWindow_.get(), shown.store);
    for (int i = 0; i < 2; ++i)
        restore(downloadDialogs_[i].get(), shown.downloads[i]);
    for (std::size_t i = 0; i < shown.sections.size(); ++i)
        restore(FloatingSectionWindow(i), shown.sections[i]);
}

CQN_Dialog* CQN_VeskWorkspaceUI::FloatingSectionWindow(std::size_t index) const
{
    static_assert(std::tuple_size_v<decltype(FloatingWindowsShown::sections)> == kSectionKindCount);
    if (sideBar_ == nullptr || index >= static_cast<std::size_t>(kSectionKindCount))
        return nullptr;
    const auto kind = static_cast<SideBarKind>(kFirstSectionKind + static_cast<int>(index));
    return sideBar_->Entry(kind).FloatingWindow();
}

// --- the backdrop ------------------------------------------------------------------------

CQN_VeskTransparentBgUI::CQN_VeskTransparentBgUI() = default;
CQN_VeskTransparentBgUI::~CQN_VeskTransparentBgUI() = default;

void CQN_VeskTransparentBgUI::SetPicture(const CQN_Image& picture)
{
    if (picture.BitsPerPixel() != 24 || !picture.HasPixels())
        return;
    picture_ = std::make_unique<CQN_Image>(picture);
    // Four fifths of the window's colour over the picture.
    const unsigned window = CQN_ControlDrawn::ThemeWindowColor(); // 0x00BBGGRR
    const int colour[3] = {static_cast<int>(window & 0xFF), static_cast<int>(window >> 8 & 0xFF),
                           static_cast<int>(window >> 16 & 0xFF)};
    std::uint8_t* pixel = picture_->Pixels();
    const std::size_t count = picture_->RowBytes() * static_cast<std::size_t>(picture_->Height());
    for (std::size_t i = 0; i < count; ++i)
        pixel[i] = static_cast<std::uint8_t>((pixel[i] + 4 * colour[i % 3]) / 5);
    (void)SetBackgroundPicture(picture_.get());
}

void CQN_VeskTransparentBgUI::ClearPicture()
{
    if (picture_ == nullptr)
        return;
    picture_.reset();
    (void)SetBackgroundPicture(nullptr);
}
