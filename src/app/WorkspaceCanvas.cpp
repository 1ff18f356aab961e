// The main window as the mat canvas's host: the scroll bars beside the
// canvas, the status texts, the undo list, the View commands of the canvas
// and what the editing tools ask of the window.
#include "cutters/CutterList.h"
#include "cutters/MarkLayout.h"
#include "regmarks/MarkSetBase.h"
#include "app/WorkspaceUI.h"

#include "app/WorkspaceBars.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropertiesSection.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "canvas/ControlMatUI.h"
#include "canvas/ToolHost.h"
#include "canvas/ToolsPalette.h"
#include "canvas/tools/Tool.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/font/GlyphAttributes.h"
#include "options/AppOptions.h"
#include "ui/core/Clipboard.h"
#include "ui/core/MessageBox.h"

namespace {

constexpr double kZoomStep = 0.1;
constexpr double kZoomFloor = 0.1;
constexpr int kWheelStep = 10; // pixels a wheel turn scrolls, whatever its size

} // namespace

void CQN_VeskWorkspaceUI::ShowDocumentOnCanvas(unsigned flags)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    // The document shown until now keeps its view for when it comes back;
    // taken before the canvas takes another mat.
    if (HasWorkingArea() && (document == nullptr || document->serial != canvasDocument_))
        if (CQN_VeskDocument* previous = documents_.FindBySerial(canvasDocument_))
            canvas_->GetViewCentrePoint(previous->view_x, previous->view_y);
    if (document == nullptr) {
        canvasDocument_ = -1;
        if (HasWorkingArea()) { // before the first document the canvas is not built
            canvas_->SetMaterialSize(0, 0, MatPortrait);
            canvas_->SetMatSize(0, 0, MatPortrait);
            RefreshCanvas(RedrawMat);
        }
        return;
    }
    if (CQN_VeskCutter* cutter = GetCurrentCutter()) {
        document->device_type = cutter->GetDeviceType();
        canvas_->SetBrandLabel(cutter->GetCompanyName());
    }
    const unsigned layout = document->orientation == MatOrientation::Vertical ? MatPortrait : MatLandscape;
    canvas_->SetMaterialSize(document->material_wu / 1000.0, document->material_hu / 1000.0, layout);
    canvas_->SetMatSize(document->mat_wu / 1000.0, document->mat_hu / 1000.0, layout);
    if (document->serial == canvasDocument_) {
        int maxX = 0, maxY = 0;
        canvas_->GetMaxScroll(maxX, maxY);
        SetCanvasScrollRange(maxX, maxY);
        RefreshCanvas(RedrawMat);
        return;
    }
    canvasDocument_ = document->serial;
    // A document shown again gets back its zoom and view; one shown for the
    // first time fits its whole mat into the window, unless the user keeps
    // the zoom of every document.
    const bool restore =
        (flags & ShowDocumentRestoreView) != 0 || !GetAppOptions().auto_scale_mat_to_fit_window;
    double zoom = document->zoom;
    if (restore && zoom > 0.01 && zoom < 100) {
        canvas_->ZoomAt(zoom, document->view_x, document->view_y);
    } else {
        zoom = std::clamp(canvas_->GetFitZoom(1), 0.01, 100.0);
        document->zoom = zoom;
        canvas_->ZoomAt(zoom, canvas_->GetMatWidth() / 2, canvas_->GetMatHeight() / 2);
    }
    SetTool(static_cast<int>(ToolId::Arrow), 0);
    ShowZoom(zoom);
}

bool CQN_VeskWorkspaceUI::IsCanvasCommand(int id) const
{
    using C = Command;
    switch (static_cast<Command>(id)) {
    case C::ZoomIn: case C::ZoomOut: case C::FitToWindow: case C::ActualSize: case C::ToggleGrid:
    case C::ToggleOutlinesOnly: case C::ToggleMatCakeCircles: case C::ToggleRulers:
    case C::RulerInches: case C::RulerCentimeters: case C::RulerMillimeters:
        return true;
    default:
        return false;
    }
}

bool CQN_VeskWorkspaceUI::RunCanvasCommand(int id)
{
    // The cut preview shows objects of the page; a command that may change
    // them ends it first. Only the view commands keep it.
    if (!IsCanvasCommand(id) && canvas_->IsInCutPreview())
        canvas_->EndCutPreview();
    CQN_VeskDocument* document = GetCurrentDocument();
    if (!IsCanvasCommand(id) || document == nullptr)
        return false;
    using C = Command;
    double x = 0, y = 0;
    canvas_->GetViewCentrePoint(x, y);
    switch (static_cast<Command>(id)) {
    case C::ZoomIn: ZoomIn(); break;
    case C::ZoomOut: ZoomOut(); break;
    case C::FitToWindow: {
        const double zoom = std::clamp(canvas_->GetFitZoom(1), 0.01, 100.0);
        document->zoom = zoom;
        canvas_->ZoomAt(zoom, canvas_->GetMatWidth() / 2, canvas_->GetMatHeight() / 2);
        ShowZoom(zoom);
        break;
    }
    case C::ActualSize: canvas_->SetZoom(1.0, x, y); break;
    case C::ToggleGrid:
        GetAppOptions().show_grid = !GetAppOptions().show_grid;
        if (properties_ != nullptr)
            properties_->Document().UpdateShowGridCheck();
        canvas_->Redraw(RedrawMat);
        break;
    case C::ToggleOutlinesOnly:
        GetAppOptions().outlines_only = !GetAppOptions().outlines_only;
        RefreshDocumentSection();
        canvas_->Redraw(RedrawMat);
        break;
    case C::ToggleMatCakeCircles:
        GetAppOptions().show_mat_cake_circles = !GetAppOptions().show_mat_cake_circles;
        canvas_->Redraw(RedrawMat);
        break;
    case C::ToggleRulers:
        GetAppOptions().show_rulers = !GetAppOptions().show_rulers;
        canvas_->SetRulersVisible(GetAppOptions().show_rulers, true);
        break;
    case C::RulerInches: case C::RulerCentimeters: case C::RulerMillimeters:
        document->units = id == Id(C::RulerInches)        ? DocumentUnit::Inch
                          : id == Id(C::RulerCentimeters) ? DocumentUnit::Centimetre
                                                          : DocumentUnit::Millimetre;
        // The sections show their lengths in the new unit.
        if (properties_ != nullptr)
            properties_->NotifyUnitsChanged();
        if (bars_ != nullptr)
            bars_->RefreshFooterUnits();
        UpdateWorkspacePanels();
        ShowStatus();
        canvas_->Redraw(RedrawMat);
        break;
    default: return false;
    }
    return true;
}

const CQN_VeskPrintSetup* CQN_VeskWorkspaceUI::GetPrintSetup() const { return &documents_.print_setup; }

void CQN_VeskWorkspaceUI::GetCanvasScrollPos(int& x, int& y) const
{
    x = std::max(0, canvasHScroll_.GetPosition());
    y = std::max(0, canvasVScroll_.GetPosition());
}

void CQN_VeskWorkspaceUI::ScrollCanvasTo(int x, int y)
{
    // A bar takes only a position within its range; beyond it, the bar stays.
    (void)canvasHScroll_.SetPosition(std::max(0, x));
    (void)canvasVScroll_.SetPosition(std::max(0, y));
    canvas_->ScrollChanged();
}

void CQN_VeskWorkspaceUI::SetCanvasScrollRange(int maxX, int maxY)
{
    (void)canvasHScroll_.SetRangeMax(std::max(0, maxX));
    (void)canvasVScroll_.SetRangeMax(std::max(0, maxY));
}

bool CQN_VeskWorkspaceUI::ScrollCanvasByWheel(int delta, unsigned /*keys*/)
{
    // Up scrolls up, down scrolls down, one step for each turn reported.
    const int step = delta > 0 ? -kWheelStep : delta < 0 ? kWheelStep : 0;
    int x = 0, y = 0;
    GetCanvasScrollPos(x, y);
    // The wheel runs up to the end of a bar rather than stopping short of it.
    y = std::clamp(y + step, 0, std::max(0, canvasVScroll_.GetRangeMax()));
    ScrollCanvasTo(x, y);
    return true;
}

void CQN_VeskWorkspaceUI::SetStatusText(const CQN_WideString& text)
{
    // An empty text is written too: it clears the field.
    statusMessage_ = text;
    statusText_.SetWindowText(text);
    if (bars_ != nullptr)
        bars_->SetStatusMessage(text);
}

void CQN_VeskWorkspaceUI::SetStatusPosition(const CQN_WideString& text)
{
    statusPosition_ = text;
    if (bars_ != nullptr)
        bars_->SetStatusPosition(text);
}

void CQN_VeskWorkspaceUI::SetStatusToolName(const CQN_WideString& text)
{
    statusTool_ = text;
    statusText_.SetWindowText(text);
    if (bars_ != nullptr)
        bars_->SetStatusPosition(text); // the first field: the tool, then the cursor's position
}

void CQN_VeskWorkspaceUI::RefreshPropertySections() { UpdateWorkspacePanels(); }

void CQN_VeskWorkspaceUI::RefreshTransformFields()
{
    if (properties_ != nullptr)
        properties_->PosSize().RefreshPositionSize();
}

void CQN_VeskWorkspaceUI::OnSelectionChanged(bool refreshLayers)
{
    OnSelectionChanged();
    if (refreshLayers)
        RefreshLayers(0);
}

void CQN_VeskWorkspaceUI::ZoomIn()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return;
    double x = 0, y = 0;
    canvas_->GetViewCentrePoint(x, y);
    canvas_->SetZoom(document->zoom + kZoomStep, x, y);
}

void CQN_VeskWorkspaceUI::ZoomOut()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return;
    double x = 0, y = 0;
    canvas_->GetViewCentrePoint(x, y);
    canvas_->SetZoom(std::max(kZoomFloor, document->zoom - kZoomStep), x, y);
}

void CQN_VeskWorkspaceUI::ForwardCommand(int commandId)
{
    if (commandId != 0)
        DispatchCommand(commandId, CQN_CommandInfo{});
}

void CQN_VeskWorkspaceUI::SetTool(int toolId, int flag)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return;
    document->tool_id = toolId;
    canvas_->SelectTool(toolId, true);
    if (palette_ != nullptr)
        palette_->SelectToolButton(toolId);
    if (bars_ != nullptr)
        bars_->Host().SetCurrentTool(toolId); // the tool's option section
    ShowToolStatus(toolId, flag != 0);
}


void CQN_VeskWorkspaceUI::UpdateMatSizeMenu(CQN_Menu& menu) { CheckAsMainMenu(menu); }
void CQN_VeskWorkspaceUI::UpdateMaterialSizeMenu(CQN_Menu& menu) { CheckAsMainMenu(menu); }
void CQN_VeskWorkspaceUI::UpdateUnitsMenu(CQN_Menu& menu) { CheckAsMainMenu(menu); }

void CQN_VeskWorkspaceUI::CheckAsMainMenu(CQN_Menu& menu) const
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (const CQN_Menu::Item* item = menu.GetItem(i); item != nullptr && !item->separator && item->command != 0)
            (void)menu.CheckItem(item->command, false, IsCommandChecked(item->command));
}

void CQN_VeskWorkspaceUI::UpdatePathMenu(CQN_Menu& menu)
{
    // Each path command is offered as the main menu offers it; without a
    // page nothing is.
    if (GetCurrentPage() == nullptr) {
        (void)menu.EnableAllItems(false);
        return;
    }
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (const CQN_Menu::Item* item = menu.GetItem(i); item != nullptr && !item->separator && item->command != 0)
            (void)menu.EnableItem(item->command, false, IsCommandEnabled(item->command));
}
void CQN_VeskWorkspaceUI::UpdateToolOptionBar()
{
    if (bars_ != nullptr)
        bars_->OnSelectionChanged();
}
void CQN_VeskWorkspaceUI::ShowRulerReadout(const CQN_VeskRulerReadout& readout)
{
    statusText_.SetWindowText(readout.start + CQN_WideString("   ") + readout.extent + CQN_WideString("   ") +
                              readout.length + CQN_WideString("   ") + readout.angle);
    if (bars_ != nullptr)
        bars_->ShowRulerReadout(readout);
}

void CQN_VeskWorkspaceUI::ShowZoom(double zoom)
{
    statusText_.SetWindowText(CQN_WideString(fmt::format("{:.0f}%", zoom * 100)));
    if (bars_ != nullptr)
        bars_->Refresh();
}

void CQN_VeskWorkspaceUI::ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text)
{
    ShowErrorBoxFormatted(this, caption, CQN_WideString("%s"), text);
}

void CQN_VeskWorkspaceUI::PutClipboardText(const CQN_WideString& text)
{
    (void)SystemClipboard().SetText(text);
}

bool CQN_VeskWorkspaceUI::AddGlyph(char32_t character, int toolId)
{
    // The text layer types characters of the basic plane.
    if (character > 0xFFFF)
        return false;
    return AddGlyph(static_cast<char16_t>(character), static_cast<std::int32_t>(toolId));
}

bool CQN_VeskWorkspaceUI::DeleteTextChars(bool backward) { return DeleteTextGlyphs(backward); }

void CQN_VeskWorkspaceUI::SetReplaceSource(CQN_VeskObject* object)
{
    if (bars_ != nullptr)
        bars_->ShowPickedFill(object); // the Replace Color section's old fill
}

bool CQN_VeskWorkspaceUI::ShowOrApplyFillFromEyedropper(CQN_VeskObject* source, double /*x*/, double /*y*/,
                                                        unsigned flags, CQN_UndoAction_Vesk* action)
{
    return properties_ != nullptr && properties_->Appearance().ShowOrApplyFillFrom(source, flags, action);
}

bool CQN_VeskWorkspaceUI::ShowOrApplyStrokeFromEyedropper(CQN_VeskObject* source, unsigned flags,
                                                          CQN_UndoAction_Vesk* action)
{
    return properties_ != nullptr && properties_->Appearance().ShowOrApplyStrokeFrom(source, flags, action);
}

// The caret of a new text is as tall as the text it will hold.
double CQN_VeskWorkspaceUI::GetDefaultFontSize() const { return ProcessGlyphAttributes().size; }

void CQN_VeskWorkspaceUI::SetDefaultTextFont(const GlyphAttributes& attributes) { SetTextAttributes(attributes); }

void CQN_VeskWorkspaceUI::ShowGlyphAttributes(const GlyphAttributes& attributes)
{
    // The next character typed takes what the caret or selection shows. A
    // text without glyphs has nothing to show, so the defaults stay.
    if (attributes.glyphs.empty())
        return;
    SetTextAttributes(attributes); // values and mixed marks, not the glyphs of a page
    if (properties_ != nullptr)
        properties_->Text().UpdateControls();
}

CQN_VeskMarkArea CQN_VeskWorkspaceUI::DrawRegMarks(CQN_VeskDocument& document, CQN_DrawingContext& context)
{
    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    if (marks == nullptr)
        return {};
    // A document without a current page shows the marks of a page of
    // default settings. A repaint with nothing changed keeps the marks it
    // laid out before.
    std::optional<CQN_VeskPage> blank;
    const CQN_VeskPage* page = document.GetCurrentPage();
    if (page == nullptr)
        page = &blank.emplace(nullptr);
    if (!marks->LayoutIfChanged(MarkLayoutFromPage(document, *page, GetCurrentCutter())))
        return {};
    marks->DrawMarks(context);
    const MarkRect& a = marks->GetMarkArea();
    return {a.left, a.top, a.right, a.bottom};
}
