// The main window's strips and the panel host through which they reach it.
#include "app/WorkspaceBars.h"

#include <algorithm>

#include "app/Commands.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "canvas/tools/Tool.h"
#include "cutters/CutterList.h"
#include "cutui/settings/EditPresetDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "foundation/files/AppFolders.h"
#include "model/stroke/StrokeDash.h"
#include "options/AppOptions.h"
#include "document/selection/Selection.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/dialogs/GradientDialog.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/PenColorDialog.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "panels/layers/LayerPropertiesDialog.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "panels/layers/LayersSection.h"
#include "panels/options/EditSections.h"
#include "panels/options/FooterUI.h"
#include "panels/options/ReplaceColorSection.h"
#include "panels/sidebar/PropertiesSection.h"

// --- the panel host ------------------------------------------------------------------------

namespace {

/// The line style, gradient and pen colour dialogs of a panel host: each
/// works on that host's line styles and selection.
void RegisterBarDialogs(CQN_VeskPanelHost& host)
{
    // The handlers are stored in the host's own dialog table and capture that host by reference,
    // so they must not be copied to a place that outlives it. RegisterBarDialogs can run for more
    // than one host; each set then reads the selection and document of the host it was registered
    // on.
    CQN_VeskPanelDialogs& dialogs = host.Dialogs();
    dialogs.editLineStyle = [&host](CQN_Dialog& owner, StrokeDash* style, StrokeDash*& result) {
        CQN_VeskEditLineStyleDialog dialog(host, style);
        // On cancel the result pointer is left as the caller set it, so the return value has to be
        // tested before result is used.
        if (dialog.DoModal(CQN_VeskEditLineStyleDialog::kTemplate, &owner, 0) != kIdOk)
            return false;
        result = dialog.GetEditedPattern();
        return true;
    };
    dialogs.editGradient = [&host](CQN_Dialog& owner) {
        const CQN_VeskSelection* selection = host.GetSelection();
        // The pointer alone carries the outcome: the return value of GetCommonGradient is dropped,
        // and the dialog opens with null when there is no selection.
        const CQN_VeskGradient* common = nullptr;
        if (selection != nullptr)
            (void)selection->GetCommonGradient(common);
        CQN_VeskGradientDialog dialog(host, common, nullptr, GradientDialogTarget::Selection);
        return dialog.DoModal(CQN_VeskGradientDialog::kTemplate, &owner, 2944) == kIdOk;
    };
    dialogs.choosePenColor = [&host](CQN_Dialog& owner, CQN_VeskControlStrokeButton4* strokeSwatch) {
        const CQN_VeskSelection* selection = host.GetSelection();
        // The pen the selection draws with, through its groups; none when mixed.
        const Pen* common = nullptr;
        if (selection != nullptr)
            (void)selection->GetCommonStrokePen(common);
        CQN_VeskPenColorDialog dialog(UserPenLibrary(), common, host, strokeSwatch);
        return dialog.DoModal(CQN_VeskPenColorDialog::kTemplate, &owner, 0) == kIdOk;
    };
    // The Style section's material presets: the preset editor of the
    // current cutter over the selection.
    dialogs.editMaterialPresets = [&host](CQN_Dialog& owner, CQN_VeskSelection& selection, bool& presetsChanged) {
        // With no current cutter the handler leaves before presetsChanged is written, so callers
        // should give it a value beforehand.
        CQN_VeskCutter* brand = GetCurrentCutter();
        if (brand == nullptr)
            return false;
        CQN_VeskEditMaterialPresetDialog editor(host.GetCurrentDocument(), *brand, selection);
        // The dialog template depends on the cutter, and the same number is passed again as the
        // last argument of DoModal.
        const int resource = CQN_VeskEditMaterialPresetDialog::TemplateFor(*brand);
        const bool confirmed = editor.DoModal(resource, &owner, resource) == kIdOk;
        // Read after the dialog closes and whatever button closed it: a user who edits the preset
        // list and then cancels gives a false return together with presetsChanged true. The two
        // results must be handled separately.
        presetsChanged = editor.PresetListChanged();
        return confirmed;
    };
    // The Style section's data sources: the Page menu's dialog.
    dialogs.editDataSources = [&host](CQN_Dialog& owner) {
        CQN_VeskDocument* document = host.GetCurrentDocument();
        if (document == nullptr || document->GetCurrentPage() == nullptr)
            return false;
        CQN_VeskTemplateDialog dialog(host, *document);
        (void)dialog.DoModal(CQN_VeskTemplateDialog::kTemplate, &owner, CQN_VeskTemplateDialog::kDialogNumber);
        // The answer is whether the dialog modified something, not how it was closed; the DoModal
        // result is dropped on purpose of this distinction.
        return dialog.IsModified();
    };
}

} // namespace


// The strips build this host in their own initializer list, so bars is still under construction
// here. The constructor may keep the reference but must not call through it; the footer, quick bar
// and tab bars do not exist yet.
CQN_VeskWorkspacePanelHost::CQN_VeskWorkspacePanelHost(CQN_VeskWorkspaceUI& window, CQN_VeskWorkspaceBars& bars)
    : window_(window), bars_(bars)
{
    RegisterBarDialogs(*this);
    // The pattern library's picker is registered on the window's panel host;
    // the Replace Color section on the footer bar asks that same picker.
    Dialogs().pickPattern = [&window](CQN_Dialog& owner, PatternFill& picked) {
        // The window's host is looked up at the time of the call, so a picker registered after
        // this constructor is still found. With no host or no picker the answer is false and
        // picked is not touched here. The window's host has to be a different one from this, or
        // the handler would call itself without end.
        const CQN_VeskPanelHost* panels = window.GetPanelHost();
        return panels != nullptr && panels->Dialogs().pickPattern &&
               panels->Dialogs().pickPattern(owner, picked);
    };
}

CQN_VeskWorkspacePanelHost::~CQN_VeskWorkspacePanelHost() = default;

const MediaImportManager* CQN_VeskWorkspacePanelHost::GetPictureLoader() const { return &ImageImportManager(); }

FontPackageReader* CQN_VeskWorkspacePanelHost::GetFontPackageReader() const { return GetProcessFontPackageReader(); }

CQN_VeskDocument* CQN_VeskWorkspacePanelHost::GetCurrentDocument() const { return window_.GetCurrentDocument(); }

std::size_t CQN_VeskWorkspacePanelHost::GetDocumentCount() const { return window_.DocumentCount(); }

CQN_VeskDocument* CQN_VeskWorkspacePanelHost::GetDocument(std::size_t index) const
{
    const auto& documents = window_.GetDocumentList().Documents();
    // The window's list keeps ownership; callers get a plain pointer, or null past the end. With
    // two documents open, index 1 gives the second and index 2 gives null.
    return index < documents.size() ? documents[index].get() : nullptr;
}

CQN_Dialog* CQN_VeskWorkspacePanelHost::GetHostWindow() { return &window_; }

std::vector<std::unique_ptr<StrokeDash>>& CQN_VeskWorkspacePanelHost::GetLineStyles()
{
    // This is the window's own list, not a copy, so a change made through the reference is a
    // change to the window's line styles.
    return window_.LineStyleList();
}

std::vector<CQN_VeskWorkspaceLayout>& CQN_VeskWorkspacePanelHost::GetWorkspaceLayouts()
{
    return GetAppOptions().workspaces;
}

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskWorkspacePanelHost::CreateUndoAction(const CQN_WideString& name)
{
    return window_.CreateUndoAction(name);
}

void CQN_VeskWorkspacePanelHost::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    // Ownership of the action passes to the window, and action is empty afterwards. The document
    // is shown again after the commit so that the display follows the finished step.
    window_.CommitUndoAction(std::move(action));
    window_.ShowCurrentDocument();
}

void CQN_VeskWorkspacePanelHost::MarkDocumentChanged()
{
    // Marks the document without creating an undo step; edits that should be undoable go through
    // CreateUndoAction and CommitUndoAction. The window is refreshed even when no document is
    // open.
    if (CQN_VeskDocument* document = GetCurrentDocument())
        document->SetChanged(true);
    window_.ShowCurrentDocument();
}

bool CQN_VeskWorkspacePanelHost::RunCommand(int commandId)
{
    // The enabled state is checked before dispatch, so panels cannot run a command the window
    // currently refuses. A true result means the command was dispatched, not that it achieved
    // something.
    if (!window_.IsCommandEnabled(commandId))
        return false;
    window_.DispatchCommand(commandId, {});
    return true;
}

bool CQN_VeskWorkspacePanelHost::IsCommandEnabled(int commandId) const { return window_.IsCommandEnabled(commandId); }

void CQN_VeskWorkspacePanelHost::RefreshCanvas(unsigned flags) { window_.RefreshCanvas(static_cast<int>(flags)); }

void CQN_VeskWorkspacePanelHost::RefreshLayers(bool toFirstRow)
{
    // The scroll position is set after the refresh, so it applies to the rebuilt list. Callers
    // that pass false leave the position to the section.
    CQN_VeskLayersUI& layers = bars_.GetLayersSection();
    layers.Refresh();
    if (toFirstRow)
        layers.SetScrollPosition(0);
}

void CQN_VeskWorkspacePanelHost::OnSelectionChanged(unsigned /*flags*/) { window_.OnSelectionChanged(); }

CQN_WideString CQN_VeskWorkspacePanelHost::GetCurrentMatName() const
{
    // The name comes from the application options, so it is available without an open document.
    return GetAppOptions().last_mat_custom;
}

void CQN_VeskWorkspacePanelHost::RepaintPageBar() { bars_.GetPageBar().Invalidate(); }

// Status field 1 takes messages and field 0 the position, the same split that the strips'
// SetStatusMessage and SetStatusPosition use.
void CQN_VeskWorkspacePanelHost::SetStatusText(const CQN_WideString& text) { bars_.GetStatusBar().SetText(1, text); }

void CQN_VeskWorkspacePanelHost::SetStatusPosition(double x, double y)
{
    // Two decimals and a leading space: 1.5 and 2.25 appear as " 1.50, 2.25".
    bars_.GetStatusBar().SetTextFormat(0, " %.2f, %.2f", x, y);
}

// Goes through RunCommand, so the toggle does nothing while its command is disabled.
void CQN_VeskWorkspacePanelHost::ToggleGrid() { RunCommand(Id(Command::ToggleGrid)); }

void CQN_VeskWorkspacePanelHost::ToggleOutlinesOnly() { RunCommand(Id(Command::ToggleOutlinesOnly)); }

void CQN_VeskWorkspacePanelHost::ApplyDocumentUnits()
{
    RefreshCanvas(0);
    bars_.Refresh();
}

void CQN_VeskWorkspacePanelHost::SetCurrentTool(int toolId)
{
    // The tool is recorded even when it has no footer section. A negative kind from
    // FooterKindForTool leaves the section on view in place.
    tool_ = toolId;
    if (const int kind = FooterKindForTool(toolId); kind >= 0)
        bars_.GetFooter().ShowSectionForKind(kind);
}

void CQN_VeskWorkspacePanelHost::ZoomAt(double factor, double x, double y)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    // Factors outside (0.01, 100) keep the zoom in force.
    if (document != nullptr && factor > 0.01 && factor < 100) {
        // An accepted factor is also kept in the application options, apart from the document's
        // own zoom.
        GetAppOptions().last_mat_zoom = factor;
        // The canvas takes the zoom together with the point x, y. Without a canvas the factor is
        // written straight to the document and the point is not used.
        if (CQN_VeskControlMat* canvas = window_.GetMatCanvas())
            canvas->SetZoom(factor, x, y);
        else
            document->zoom = factor;
    }
    // Also runs after a refused factor, so the zoom readouts return to the value in force:
    // entering 150 leaves the document's zoom alone, and Refresh writes that zoom back to the
    // status bar.
    RefreshCanvas(0);
    bars_.Refresh();
}

void CQN_VeskWorkspacePanelHost::ConvertSelectedNodes(int mode)
{
    // The node-type commands of the Path menu, by the node modes' order.
    static constexpr Command kCommands[] = {Command::ConvertNodeToCusp, Command::ConvertNodeToCorner,
                                            Command::ConvertNodeToSmooth, Command::ConvertNodeToSymmetric};
    // The mode indexes the table above, so 0 is cusp and 3 symmetric; other values are ignored. A
    // new node type needs both a table entry and a wider range here.
    if (mode >= 0 && mode < 4)
        RunCommand(Id(kCommands[mode]));
}

void CQN_VeskWorkspacePanelHost::ConvertDrawToolNode(int mode)
{
    // The Draw section types the anchor being drawn itself; a drawn path
    // that the node tool edits converts its selected nodes, as one step.
    CQN_VeskDocument* document = GetCurrentDocument();
    // A non-null penObject means a path is still being drawn, and its anchor is left to the Draw
    // section. Converting here as well would act on selected nodes in the middle of drawing.
    if (document == nullptr || document->penObject != nullptr || mode < 0 || mode > 3)
        return;
    ConvertSelectedNodes(mode);
}

bool CQN_VeskWorkspacePanelHost::SelectPage(int index)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    // Valid indexes run from 0 to PageCount() - 1: with three pages, 2 is accepted and 3 is
    // refused. Past this test the method reports true whatever the window's SelectPage returns.
    if (document == nullptr || index < 0 || static_cast<std::size_t>(index) >= document->PageCount())
        return false;
    // The Page menu's road: its list marks the page, the caret leaves the page left.
    (void)window_.SelectPage(index);
    window_.ShowCurrentDocument();
    bars_.Refresh();
    return true;
}

bool CQN_VeskWorkspacePanelHost::MovePage(int from, int insertAt)
{
    // The main window takes the insertion index as it stands.
    const bool moved = window_.MovePage(from, insertAt);
    if (moved)
        window_.ShowCurrentDocument();
    // The strips are refreshed after a refused move too, so a tab bar that was showing a drag is
    // redrawn from the actual page order.
    bars_.Refresh();
    return moved;
}

bool CQN_VeskWorkspacePanelHost::SelectDocument(std::size_t index)
{
    CQN_VeskDocument* document = GetDocument(index);
    // Choosing the document that is already current counts as no change and returns false, unlike
    // SelectPage, which accepts the current page again.
    if (document == nullptr || document == GetCurrentDocument())
        return false;
    (void)window_.SelectDocument(static_cast<int>(index));
    bars_.Refresh();
    return true;
}

void CQN_VeskWorkspacePanelHost::SetTextSize(double size)
{
    // Sets the size without updating the workspace panels; SetCurrentTextSize does both. Zero and
    // negative sizes are ignored in either method.
    if (size > 0)
        window_.SetTextSize(size);
}

void CQN_VeskWorkspacePanelHost::SetCurrentTextSize(double size)
{
    if (size <= 0)
        return;
    window_.SetTextSize(size);
    window_.UpdateWorkspacePanels();
}

void CQN_VeskWorkspacePanelHost::GetViewCenter(double& x, double& y) const
{
    // Zooming from the bars keeps what the view looks at in its middle.
    if (const CQN_VeskControlMat* canvas = window_.GetMatCanvas()) {
        // The canvas, when there is one, knows the point in view; the values below are a fallback
        // for when it is absent.
        canvas->GetViewCentrePoint(x, y);
        return;
    }
    // These values stand when no document is open either. With a document they are replaced by
    // half the mat size in inches, so a 24 by 12 mat gives 12, 6.
    x = y = 6;
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        document->GetMatSizeInches(x, y);
        x /= 2;
        y /= 2;
    }
}

void CQN_VeskWorkspacePanelHost::ApplyOptionsToCurrentTool()
{
    // Both the canvas and its current tool may be absent, in which case the changed options are
    // simply not announced.
    if (CQN_VeskControlMat* canvas = window_.GetMatCanvas())
        if (CQN_VeskToolUI* tool = canvas->GetCurrentTool())
            tool->OnOptionsChanged();
}

bool CQN_VeskWorkspacePanelHost::ForwardKeyToCanvas(int key, unsigned modifiers, bool autoRepeat)
{
    // False means that no canvas exists or that it did not take the key, so the caller can go on
    // to handle the key itself. The release and text forwarders follow the same rule.
    CQN_VeskControlMat* canvas = window_.GetMatCanvas();
    return canvas != nullptr && canvas->OnKeyPressed(key, modifiers, autoRepeat);
}

bool CQN_VeskWorkspacePanelHost::ForwardKeyReleaseToCanvas(int key, unsigned modifiers, bool autoRepeat)
{
    CQN_VeskControlMat* canvas = window_.GetMatCanvas();
    return canvas != nullptr && canvas->OnKeyReleased(key, modifiers, autoRepeat);
}

bool CQN_VeskWorkspacePanelHost::ForwardTextToCanvas(const CQN_WideString& text)
{
    CQN_VeskControlMat* canvas = window_.GetMatCanvas();
    return canvas != nullptr && canvas->OnTextInput(text);
}

void CQN_VeskWorkspacePanelHost::ShowLayerProperties(CQN_VeskObject* object)
{
    ShowLayerPropertiesDialog(*this, object);
}

void CQN_VeskWorkspacePanelHost::DeleteSelectedLayers()
{
    // The objects go first, so that the selection notice and the layer list that follow see the
    // document without them. Passing false keeps the list from jumping to its first row.
    window_.DeleteSelectedObjects();
    window_.OnSelectionChanged();
    RefreshLayers(false);
}

// --- the strips -------------------------------------------------------------------------------

CQN_VeskWorkspaceBars::CQN_VeskWorkspaceBars(CQN_VeskWorkspaceUI& window)
    : window_(window), host_(std::make_unique<CQN_VeskWorkspacePanelHost>(window, *this)),
      footer_(std::make_unique<CQN_VeskFooterUI4>(*host_)), quickbar_(std::make_unique<CQN_VeskQuickbarUI>(*host_)),
      statusBar_(std::make_unique<CQN_VeskStatusBarUI>(*host_)),
      pageBar_(std::make_unique<CQN_VeskControlPageBar>(*host_)),
      projectBar_(std::make_unique<CQN_VeskControlProjectBar>(*host_))
{
}

CQN_VeskWorkspaceBars::~CQN_VeskWorkspaceBars() = default;

CQN_VeskLayersUI& CQN_VeskWorkspaceBars::GetLayersSection()
{
    // The cast is unchecked and the panel is dereferenced directly, so the window must have its
    // properties panel, with a layers section of this type, before a caller gets here. Refresh
    // depends on this, and so does Create, which ends with a Refresh.
    return *static_cast<CQN_VeskPropertiesSectionUI4Layers*>(window_.GetPropertiesPanel()->Layers());
}

void CQN_VeskWorkspaceBars::ShowQuickbar(bool show)
{
    (void)quickbarArea_.Show(show);
    (void)quickbar_->Show(show);
}

void CQN_VeskWorkspaceBars::ShowStatusBar(bool show)
{
    (void)statusBarArea_.Show(show);
    (void)statusBar_->Show(show);
}

Layout CQN_VeskWorkspaceBars::TopStrips()
{
    // Each strip keeps its height; the tab bars grow only along the window.
    // The bars' panes grow with the interface font by their own layouts, and
    // the tab bars draw in a font of their own, so none of these heights
    // follows the interface font.
    return Column({Row({Placeholder(Quickbar).MinSize(0, 76).SizeInPixels().Grow(1)}),
                   Row({Canvas(ProjectBar, "project-bar").MinSize(200, 24).SizeInPixels().Grow(1)})});
}

Layout CQN_VeskWorkspaceBars::BottomStrips()
{
    // The identifiers used in both strip layouts are the ones Create attaches controls to;
    // renaming or dropping one means changing both places. The menu button keeps its width, and
    // the page bar beside it takes the rest of the row.
    return Column({Row({Canvas(PageMenu, "page-menu").MinSize(24, 24).SizeInPixels().FixedWidth(),
                        Canvas(PageBar, "page-bar").MinSize(200, 24).SizeInPixels().Grow(1)}),
                   Row({Placeholder(Footer).MinSize(0, 40).SizeInPixels().Grow(1)}),
                   Row({Placeholder(StatusBar).MinSize(0, 30).SizeInPixels().Grow(1)})});
}

const CQN_Menu& CQN_VeskWorkspaceBars::RebuildPageMenu()
{
    // The page bar's own pages menu, shown by the button beside it.
    pageBar_->RebuildPagesMenu(pageMenu_);
    // The same menu object is refilled and returned, because the menu button holds a pointer to
    // it.
    return pageMenu_;
}

void CQN_VeskWorkspaceBars::OnPageMenuCommand(unsigned long command)
{
    (void)pageBar_->RunPagesMenuCommand(command);
}

void CQN_VeskWorkspaceBars::Create()
{
    // The strips are created before the closing SetCurrentTool and Refresh, which already write to
    // the footer, quick bar and status bar. The window's own host, if separate, receives the bar
    // dialogs only while its editLineStyle is empty; that one handler stands for the whole group,
    // so a host that has it set gets none of the others from here.
    quickbar_->CreateInMainWindow(window_, Quickbar);
    footer_->CreateInMainWindow(window_, Footer);
    statusBar_->CreateInMainWindow(window_, StatusBar);
    window_.Bind(*pageBar_, PageBar);
    window_.Bind(pageMenuButton_, PageMenu);
    (void)pageMenu_.CreateSampleMenu();
    pageMenuButton_.menu = &pageMenu_;
    // Refilling the menu just before it opens lets it list the pages as they are at that moment,
    // so page changes need not update the menu themselves.
    pageMenuButton_.preOpenHook = [this](CQN_VeskMenuButton*, void*) {
        (void)RebuildPageMenu();
        return false;
    };
    pageMenuButton_.commandEvent.Connect([this](unsigned long command) { OnPageMenuCommand(command); });
    // These bound areas are what ShowQuickbar and ShowStatusBar switch along with the strips, so
    // the area in the window and its content are hidden together.
    window_.Bind(quickbarArea_, Quickbar);
    window_.Bind(statusBarArea_, StatusBar);
    window_.Bind(*projectBar_, ProjectBar);
    // The side bar's sections reach the bars' dialogs through the window's
    // own host.
    if (CQN_VeskPanelHost* main = window_.GetPanelHost(); main != nullptr && main != host_.get())
        if (!main->Dialogs().editLineStyle)
            RegisterBarDialogs(*main);
    // Gives the footer its starting section, if tool 0 has one, before Refresh fills in the
    // values.
    host_->SetCurrentTool(0);
    Refresh();
}

void CQN_VeskWorkspaceBars::Refresh()
{
    const CQN_VeskDocument* document = window_.GetCurrentDocument();
    pageBar_->Invalidate();
    projectBar_->Invalidate();
    GetLayersSection().Refresh();
    // Without a document the status bar shows a zoom of 1.0.
    statusBar_->SetZoomText(document != nullptr ? document->zoom : 1.0);
    if (auto* zoom = footer_->Section<CQN_VeskFooterSectionUI_ToolZoom>(FooterKind::Zoom))
        zoom->RefreshZoom();
    // The quick bar's buttons follow the menu's states.
    for (int row = 0; row < CQN_VeskQuickbarUI::kRowCount; ++row) {
        const int command = CQN_VeskQuickbarUI::Rows()[row].command;
        // Rows with no command or no label are skipped, so their buttons keep their state here and
        // zero is not passed to IsCommandEnabled.
        if (command != 0 && CQN_VeskQuickbarUI::Rows()[row].labelId != 0)
            quickbar_->GetButton(row).Enable(window_.IsCommandEnabled(command));
    }
}

void CQN_VeskWorkspaceBars::OnSelectionChanged()
{
    GetLayersSection().Refresh();
    // Refresh does not hand the selected objects to the footer, so this separate call is needed
    // whenever the selection changes.
    RefreshFooterFromSelection();
    Refresh();
}

void CQN_VeskWorkspaceBars::RefreshFooterFromSelection()
{
    // With no current page the footer keeps what it was showing; an empty selection on a page is
    // still passed on.
    if (const CQN_VeskPage* page = window_.GetCurrentPage())
        footer_->RefreshFromSelection(page->GetSelection().Objects());
}

void CQN_VeskWorkspaceBars::RefreshFooterUnits()
{
    // Updates just the section on view, and does nothing if there is none.
    if (CQN_VeskFooterSectionUI* section = footer_->GetCurrentSection())
        section->UpdateControls();
}

void CQN_VeskWorkspaceBars::SetStatusMessage(const CQN_WideString& text) { statusBar_->SetText(1, text); }

void CQN_VeskWorkspaceBars::ShowPickedFill(CQN_VeskObject* object)
{
    if (auto* replace = footer_->Section<CQN_VeskFooterSectionUI_ToolReplaceColor>(FooterKind::ReplaceColor))
        replace->ShowPickedFill(object);
}

void CQN_VeskWorkspaceBars::SetStatusPosition(const CQN_WideString& text) { statusBar_->SetText(0, text); }

void CQN_VeskWorkspaceBars::ShowRulerReadout(const CQN_VeskRulerReadout& readout)
{
    if (auto* ruler = footer_->Section<CQN_VeskFooterSectionUI_ToolRuler>(FooterKind::Ruler))
        ruler->ShowMeasurement(readout.x1, readout.y1, readout.x2, readout.y2);
}

bool CQN_VeskWorkspaceBars::DispatchLayerCommand(int command) { return GetLayersSection().DispatchCommand(command); }

void CQN_VeskWorkspaceBars::DisablePanels()
{
    // The option bar stays on screen, its section greyed on the strip.
    (void)footer_->SetEnabled(false);
    // Pairs with EnablePanels, which restores the buttons from the state of their commands rather
    // than from a saved copy.
    quickbar_->EnableButtons(false);
}

void CQN_VeskWorkspaceBars::EnablePanels()
{
    (void)footer_->SetEnabled(true);
    // The section of the current tool shows its values as they are now.
    const int kind = footer_->GetCurrentKind();
    // The kind is read before this switch, which would otherwise lose it. Passing through kind 0
    // makes the next call a real change of section for other kinds, instead of a request for the
    // one already on view.
    footer_->ShowSectionForKind(0);
    footer_->ShowSectionForKind(kind);
    // Must come before Refresh: this enables the buttons as a group, and Refresh then disables
    // those whose command is unavailable. In the other order those buttons would stay enabled.
    quickbar_->EnableButtons(true);
    Refresh();
}

bool CQN_VeskWorkspaceBars::IsLayerCommand(int command)
{
    using C = LayerCommand;
    // The list is written out by hand, so a new LayerCommand value is not recognised until it is
    // added here.
    for (C layer : {C::AddLayerFolder, C::DuplicateLayers, C::DeleteCurrentLayer, C::RaiseLayer, C::LowerLayer,
                    C::LayerToTop, C::LayerToBottom, C::ShowAll, C::HideAll, C::ToggleAllVisible, C::LockAll,
                    C::UnlockAll, C::ToggleAllLocked, C::ExpandAll, C::CollapseAll, C::ExpandSelected,
                    C::CollapseSelected, C::RemoveEmptyLayers, C::LayerProperties})
        if (static_cast<int>(layer) == command)
            return true;
    return false;
}
