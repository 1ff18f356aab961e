// The welcome screen: while no document is open it fills the window, the
// working area (bars, tools, canvas, panels) is hidden and the menus offer
// only what needs no document.
#include "app/WorkspaceUI.h"

#include "app/WorkspaceBars.h"
#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "options/AppOptions.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesView.h"
#include "panels/options/FooterUI.h"

bool CQN_VeskWorkspaceUI::ShowWelcomeScreen(bool show)
{
    const bool work = !show;
    RebuildMenuBar(); // the menus follow the state: without a document most are disabled
    welcomeArea_.Show(show);
    workingArea_.Show(work && HasWorkingArea());
    if (welcome_ != nullptr)
        welcome_->Show(show);
    canvas_->Show(work);
    canvasHScroll_.Show(work);
    canvasVScroll_.Show(work);
    if (palette_ != nullptr)
        palette_->Show(work);
    if (propertiesView_ != nullptr)
        propertiesView_->Show(work);
    if (sideBar_ != nullptr)
        sideBar_->Show(work);
    if (bars_ != nullptr) {
        const CQN_VeskAppOptions& options = GetAppOptions();
        // Leaving the welcome screen, the quick bar and the status bar come
        // back whatever their options say; the tab bars follow theirs.
        bars_->GetQuickbar().Show(work);
        bars_->GetStatusBar().Show(work);
        bars_->GetFooter().Show(work);
        bars_->GetProjectBar().Show(work && options.show_projectbar);
        bars_->GetPageBar().Show(work && options.show_pagebar);
    }
    if (work)
        canvas_->SetFocus();
    return true;
}
