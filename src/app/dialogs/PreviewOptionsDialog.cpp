// The cut preview and its options window.
#include "app/dialogs/PreviewOptionsDialog.h"

#include "app/WorkspaceBars.h"
#include "panels/bars/QuickbarUI.h"
#include "app/WorkspaceUI.h"
#include "app/dialogs/OptionChecks.h"

#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "cutjobs/jobs/CutObjectPreprocessor.h"
#include "cutters/CutterList.h"
#include "cutters/MarkLayout.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "regmarks/MarkSetBase.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/ScreenInfo.h"

#include <optional>

// Shows the current page as it will be cut, with a modeless window that chooses which kinds of
// lines are visible. PreviewCut opens that window, prepares the page's shapes and passes them to
// the canvas through RefreshCutPreview. Each tick is written straight to the application options
// and triggers only that last step, so the shapes are not prepared again. While the window is open
// the editing panels are disabled and floating windows step aside; closing it reverses both. The
// state shared by these steps lives in preview_, which outlasts the window.
unsigned ComputePreviewFlags(bool markSetExists)
{
    const CQN_VeskAppOptions& o = GetAppOptions();
    unsigned flags = 0;
    if (o.show_preview_cut)
        flags |= CutPreviewCut;
    if (o.show_preview_draw)
        flags |= CutPreviewDraw;
    if (o.show_preview_score)
        flags |= CutPreviewScore;
    if (o.show_preview_print)
        flags |= CutPreviewPrint;
    if (o.show_preview_print_margins)
        flags |= CutPreviewPrintMargins;
    // The option alone is not enough: without a mark set the bit stays clear, whatever the box
    // says.
    if (o.show_preview_reg_marks && markSetExists)
        flags |= CutPreviewRegMarks;
    if (o.show_preview_nodes)
        flags |= CutPreviewNodes;
    return flags;
}

Layout CQN_VeskPreviewOptionsDialog4::Template()
{
    const auto swatch = [](Item id, const char* name) { return ColorButton(id).Fixed().Name(name); };
    return Window("Preview Options",
                  Column({
                      Row({swatch(CutSwatch, "Cut line colour"), CheckBox(ShowCut, "Show Cut Lines"), Stretch()}),
                      Row({swatch(DrawSwatch, "Draw line colour"), CheckBox(ShowDraw, "Show Draw Lines"), Stretch()}),
                      CheckBox(PenColors, "Show pen colors for Draw lines"),
                      Row({swatch(ScoreSwatch, "Score line colour"), CheckBox(ShowScore, "Show Score Lines"),
                           Stretch()}),
                      Row({swatch(PrintSwatch, "Printable colour"), CheckBox(ShowPrint, "Show Printable"), Stretch()}),
                      CheckBox(RegMarks, "Show Print+Cut registration marks"),
                      CheckBox(PrintMargins, "Show print margins"),
                      CheckBox(Nodes, "Show nodes"),
                      Buttons({Button(kIdOk, "Done").Default()}),
                  }));
}

using Preview = CQN_VeskPreviewOptionsDialog4;
// The table is used for loading and saving alike. A new box needs a row here, a Bind call in
// OnInitDialog and its id in the list that OnCommand accepts; without the last, ticking it would
// have no immediate effect.
const OptionCheck<Preview> Preview::kChecks[] = {
    {&Preview::cut_, &CQN_VeskAppOptions::show_preview_cut},
    {&Preview::draw_, &CQN_VeskAppOptions::show_preview_draw},
    {&Preview::penColors_, &CQN_VeskAppOptions::show_preview_pen_colors},
    {&Preview::score_, &CQN_VeskAppOptions::show_preview_score},
    {&Preview::print_, &CQN_VeskAppOptions::show_preview_print},
    {&Preview::marks_, &CQN_VeskAppOptions::show_preview_reg_marks},
    {&Preview::margins_, &CQN_VeskAppOptions::show_preview_print_margins},
    {&Preview::nodes_, &CQN_VeskAppOptions::show_preview_nodes},
};

bool CQN_VeskPreviewOptionsDialog4::OnInitDialog()
{
    const std::pair<CQN_ControlColorButton*, CQN_Color> swatches[] = {
        {&cutSwatch_, CQN_Color::FromRgb(1, 0, 0)},
        {&drawSwatch_, CQN_Color::FromRgb(0, 0, 1)},
        {&scoreSwatch_, CQN_Color::FromRgb(0, 1, 0)},
        {&printSwatch_, CQN_Color::FromRgb(0, 0, 0)}};
    // Runs parallel to the swatches above: the same index must name the same button in both
    // arrays.
    const int swatchIds[] = {CutSwatch, DrawSwatch, ScoreSwatch, PrintSwatch};
    for (int i = 0; i < 4; ++i) {
        Bind(*swatches[i].first, swatchIds[i]);
        swatches[i].first->pickerDisabled = true; // a legend, not a choice
        swatches[i].first->SetColor(swatches[i].second, false);
    }
    Bind(cut_, ShowCut);
    Bind(draw_, ShowDraw);
    Bind(penColors_, PenColors);
    Bind(score_, ShowScore);
    Bind(print_, ShowPrint);
    Bind(marks_, RegMarks);
    Bind(margins_, PrintMargins);
    Bind(nodes_, Nodes);
    // Needs the bound boxes, so it follows the Bind calls.
    ShowOptionChecks<CQN_VeskPreviewOptionsDialog4>(*this, kChecks, GetAppOptions());
    return true;
}

// Writes to the live options at once. There is no pending copy, which is why Cancel has nothing to
// take back.
bool CQN_VeskPreviewOptionsDialog4::SaveControls()
{
    TakeOptionChecks<CQN_VeskPreviewOptionsDialog4>(*this, kChecks, GetAppOptions());
    return true;
}

// Remembers the window's top left corner for the next opening. If the rectangle cannot be read,
// the earlier position stays.
void CQN_VeskPreviewOptionsDialog4::StorePosition()
{
    CQN_IntRect rect;
    if (GetRestoredWindowRect(rect)) {
        GetAppOptions().preview_window_x = rect.left;
        GetAppOptions().preview_window_y = rect.top;
    }
}

// Done and Cancel both just close the window, because ticks have already been stored. The ids of
// the eight check boxes save and redraw; other ids are left to the caller.
bool CQN_VeskPreviewOptionsDialog4::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdOk || id == kIdCancel) {
        // The position has to be read before closing, which destroys the window.
        StorePosition();
        window_.ClosePreviewOptions(false);
        return true;
    }
    if (id != ShowCut && id != ShowDraw && id != PenColors && id != ShowScore && id != ShowPrint && id != RegMarks &&
        id != PrintMargins && id != Nodes)
        return false;
    (void)SaveControls();
    window_.RefreshCutPreview();
    return true;
}

// Closing by the window frame takes the same path as Done, so the position is kept and the canvas
// leaves preview mode.
bool CQN_VeskPreviewOptionsDialog4::OnClose()
{
    StorePosition();
    window_.ClosePreviewOptions(false);
    return true;
}

void RegisterPreviewOptionsDialog()
{
    GetDialogTemplates().Register(CQN_VeskPreviewOptionsDialog4::kTemplate, &CQN_VeskPreviewOptionsDialog4::Template);
}

// --- the main window's cut preview ------------------------------------------------------------------

void CQN_VeskWorkspaceUI::PreviewDelete::operator()(CQN_VeskWorkspacePreview* preview) const
{
    std::default_delete<CQN_VeskWorkspacePreview>()(preview);
}

/// What the cut preview holds while it shows: the options window and the
/// prepared cut shapes the canvas borrows.
struct CQN_VeskWorkspacePreview
{
    std::unique_ptr<CQN_VeskPreviewOptionsDialog4> options;
    /// The floating windows that stepped aside for the preview.
    CQN_VeskWorkspaceUI::FloatingWindowsShown hidden;
    // The canvas holds bare pointers to shapes from here, so they may be cleared only after it has
    // ended the preview.
    CQN_VeskCutObjectPreprocessor cut;
    CQN_VeskCutObjectPreprocessor print;
};

// Builds the preview for the current page and returns false only when no document is open. Calling
// it while a preview is showing prepares the shapes afresh and replaces the options window.
bool CQN_VeskWorkspaceUI::PreviewCut(bool /*showNodes*/)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (document == nullptr)
        return false;
    // Without a current page the preview is empty and shows the marks alone,
    // laid out as for a page of default settings.
    if (CQN_VeskRegMarksBase* marks = GetCurrentRegMarks()) {
        std::optional<CQN_VeskPage> blank;
        (void)marks->ComputeLayout(
            MarkLayoutFromPage(*document, page ? *page : blank.emplace(nullptr), GetCurrentCutter()));
    }
    // Must come before preview_ is dereferenced, since this call creates it when needed.
    ShowPreviewOptions();
    CQN_VeskWorkspacePreview& preview = *preview_;
    preview.cut.Clear();
    preview.print.Clear();
    CQN_VeskCutPreprocessOptions options;
    options.weld = options.crop = options.dashes = true;
    options.autoSimplify = GetAppOptions().auto_simplify;
    // The option is a percentage and the preprocessor takes a fraction: 50 becomes 0.5.
    options.simplifyThreshold = GetAppOptions().auto_simplify_thresh / 100.0;
    // The cut area in mat inches, its axes exchanged on a portrait mat.
    const bool vertical = document->orientation == MatOrientation::Vertical;
    // With cut_left 1, cut_top 2, cut_right 11 and cut_bottom 20, a vertical mat gives left 2,
    // right 20, top 1 and bottom 11. A horizontal mat takes the four values as they are.
    options.areaLeft = vertical ? document->cut_top : document->cut_left;
    options.areaRight = vertical ? document->cut_bottom : document->cut_right;
    options.areaTop = vertical ? document->cut_left : document->cut_top;
    options.areaBottom = vertical ? document->cut_right : document->cut_bottom;
    std::vector<CQN_VeskObject*> objects;
    if (CQN_VeskObject* root = page ? page->GetRoot() : nullptr) {
        // Two gathers feed one list, and AppendUnique keeps an object found by both from being cut
        // twice. The vector is emptied in between so that the second append starts from its own
        // results.
        root->CollectCuttable(objects);
        preview.cut.AppendUnique(objects);
        objects.clear();
        root->CollectPlainCut(objects);
        preview.cut.AppendUnique(objects);
    }
    // Runs once everything is collected; the options apply to the whole set.
    preview.cut.Process(options);
    RefreshCutPreview();
    return true;
}

// Sends the prepared shapes to the canvas with freshly computed flags. It does nothing before the
// first preview, and it does not look at the page again, so edits to the page need PreviewCut.
void CQN_VeskWorkspaceUI::RefreshCutPreview()
{
    if (preview_ == nullptr)
        return;
    std::vector<CQN_VeskObject*> cut;
    preview_->cut.GetCutObjects(cut);
    canvas_->ShowCutPreview(std::move(cut), {}, ComputePreviewFlags(GetCurrentRegMarks() != nullptr));
}

void CQN_VeskWorkspaceUI::ShowPreviewOptions()
{
    // preview_ uses its own deleter, so a plain make_unique result cannot be assigned to it; the
    // raw pointer is handed over instead.
    if (preview_ == nullptr)
        preview_.reset(std::make_unique<CQN_VeskWorkspacePreview>().release());
    // A window that is already open is only replaced. Stepping aside a second time would record
    // the floating windows as already hidden, and closing would then not bring them back.
    if (preview_->options != nullptr) {
        (void)preview_->options->DestroyModeless();
    } else {
        // The preview covers the work: what edits it waits until it ends.
        StepFloatingWindowsAside(preview_->hidden);
        EnableEditingPanels(false);
    }
    preview_->options = std::make_unique<CQN_VeskPreviewOptionsDialog4>(*this);
    // The window is created by template number, so the template must be registered by then.
    RegisterPreviewOptionsDialog();
    if (!preview_->options->CreateModelessWindow(CQN_VeskPreviewOptionsDialog4::kTemplate, this,
                                                 CQN_VeskPreviewOptionsDialog4::kDialogNumber))
        return;
    const CQN_VeskAppOptions& o = GetAppOptions();
    // A coordinate of -1 means that no position has been stored, and the window keeps its default
    // place.
    if (o.preview_window_x != -1 && o.preview_window_y != -1) {
        // A place off the screen puts the window at its edge.
        const CQN_ScreenInfo screen = GetScreenInfo();
        const int w = screen.workArea.right - screen.workArea.left, h = screen.workArea.bottom - screen.workArea.top;
        // On a work area 1920 wide, a stored 2500 or -40 becomes 0, while 300 is kept. A width of
        // 0 or less skips the upper test.
        const int x = o.preview_window_x < 0 || (w > 0 && o.preview_window_x > w) ? 0 : o.preview_window_x;
        const int y = o.preview_window_y < 0 || (h > 0 && o.preview_window_y > h) ? 0 : o.preview_window_y;
        int width = 0, height = 0;
        (void)preview_->options->GetRestoredSize(width, height);
        CQN_IntRect rect{x, y, x + width, y + height};
        (void)preview_->options->MoveToRectOnScreen(rect, 0);
    }
    (void)preview_->options->Show(true);
}

void CQN_VeskWorkspaceUI::ClosePreviewOptions()
{
    // The canvas ends its preview mode itself; only the window goes.
    CloseOptionsWindow();
}

void CQN_VeskWorkspaceUI::ClosePreviewOptions(bool /*destroy*/)
{
    CloseOptionsWindow();
    // The canvas lets go of the borrowed shapes before they are cleared below.
    canvas_->EndCutPreview(); // the page shows again
    if (preview_ != nullptr) {
        preview_->cut.Clear();
        preview_->print.Clear();
    }
}

// Takes the window down and restores what opening it had changed. Releasing the pointer first
// makes IsPreviewShown false at once, so a repeated call returns early and does not restore twice.
void CQN_VeskWorkspaceUI::CloseOptionsWindow()
{
    if (preview_ == nullptr || preview_->options == nullptr)
        return;
    // Deleted once the event that got here is done: it may be the window's own command.
    CQN_VeskPreviewOptionsDialog4* options = preview_->options.release();
    (void)options->DestroyModeless();
    PostToInterfaceThread([options] { std::default_delete<CQN_VeskPreviewOptionsDialog4>()(options); });
    BringFloatingWindowsBack(preview_->hidden);
    // Reset so that the next opening starts from an empty record.
    preview_->hidden = {};
    EnableEditingPanels(true);
    RefreshPropertySections();
}

// Switches everything that could edit the page while the preview shows. Each part is tested for
// null, so it works with whichever panels exist.
void CQN_VeskWorkspaceUI::EnableEditingPanels(bool enable)
{
    if (bars_ != nullptr) {
        bars_->GetQuickbar().EnableBar(enable); // first: enabling the panels refreshes the bar's buttons
        if (enable)
            bars_->EnablePanels();
        else
            bars_->DisablePanels();
    }
    if (properties_ != nullptr)
        properties_->EnableSections(enable);
    if (sideBar_ != nullptr)
        (void)sideBar_->Enable(enable);
    if (palette_ != nullptr)
        palette_->EnableAll(enable);
}

// Both tests are needed: preview_ stays allocated after the window has closed, so its existence
// alone does not mean a preview is showing.
bool CQN_VeskWorkspaceUI::IsPreviewShown() const { return preview_ != nullptr && preview_->options != nullptr; }

// Gives null when no window is open. The workspace keeps ownership, and the pointer must not be
// held past closing, since the window is deleted soon after.
CQN_Dialog* CQN_VeskWorkspaceUI::GetPreviewOptionsWindow() const
{
    return preview_ != nullptr ? preview_->options.get() : nullptr;
}
