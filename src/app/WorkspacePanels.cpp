// The workspace panels of the main window: the properties side bar with its
// sections beside the document area, and the panel host through which they
// reach this window.
#include "app/WorkspaceUI.h"

#include <algorithm>

#include "app/WorkspaceBars.h"

#include "canvas/ControlMatUI.h"

#include "app/Commands.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "fxdialogs/objectops/ObjectOpDialogs.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/DrawFlags.h"
#include "model/stroke/StrokeDash.h"
#include "model/guides/SnapGuides.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/GuidelinesDialog.h"
#include "panels/dialogs/ProjectInfoDialog.h"
#include "panels/fonts/FontDialogs.h"
#include "panels/fonts/FontListRenderer.h"
#include "panels/layers/LayersSection.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sections/HintsSection.h"
#include "panels/sections/SectionSupport.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "panels/sidebar/PropertiesSplitBar.h"
#include "panels/sidebar/PropertiesView.h"

namespace {

/// The main window as the panels see it.
class WorkspacePanelHost final : public CQN_VeskPanelHost
{
public:
    // The host keeps a plain reference to the window and owns nothing of it, so the window must
    // outlive the host. The dialogs are registered while the host is being built, so they are in
    // place before CreateWorkspacePanels hands the host to the sections.
    explicit WorkspacePanelHost(CQN_VeskWorkspaceUI& window) : window_(window)
    {
        // The side bar's sections open these through this host.
        RegisterObjectOpPanelDialogs(*this);
    }

    CQN_VeskDocument* GetCurrentDocument() const override { return window_.GetCurrentDocument(); }
    std::size_t GetDocumentCount() const override { return window_.DocumentCount(); }
    // An index past the end gives null instead of reading outside the list: with two documents
    // open, index 2 returns null. The list keeps ownership of the document it returns.
    CQN_VeskDocument* GetDocument(std::size_t index) const override
    {
        const auto& documents = window_.GetDocumentList().Documents();
        return index < documents.size() ? documents[index].get() : nullptr;
    }
    CQN_Dialog* GetHostWindow() override { return &window_; }
    FontSet* GetFonts() const override { return window_.WorkspaceFontSet(); }
    bool ReloadFonts() override { return window_.ReloadFonts(); }
    std::vector<std::unique_ptr<StrokeDash>>& GetLineStyles() override { return window_.LineStyleList(); }
    std::vector<CQN_VeskWorkspaceLayout>& GetWorkspaceLayouts() override { return GetAppOptions().workspaces; }
    // Without a document the answer is 0, the same value as a document whose tool_id is 0, so a
    // caller that must tell the two apart has to ask GetCurrentDocument as well.
    int GetCurrentTool() const override
    {
        const CQN_VeskDocument* document = GetCurrentDocument();
        return document != nullptr ? document->tool_id : 0;
    }
    // The name of the saved mat chosen last tells it from another of its size.
    CQN_WideString GetCurrentMatName() const override { return GetAppOptions().last_mat_custom; }
    CQN_VeskPropertiesUI4* GetPropertiesPanel() override { return window_.GetPropertiesPanel(); }
    CQN_VeskPropSideBarUI* GetPropSideBar() override { return window_.GetPropSideBar(); }

    std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name) override
    {
        return window_.CreateUndoAction(name, 0);
    }
    // Takes ownership of the action. A null action is dropped here, so a caller may pass on
    // whatever CreateUndoAction gave it without testing it first.
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) override
    {
        if (action != nullptr)
            window_.CommitUndoAction(std::move(action));
    }
    void MarkDocumentChanged() override
    {
        // The flag is set before the title is built, so the title and status are worked out from
        // the new state. Both are refreshed even when no document is open.
        if (CQN_VeskDocument* document = GetCurrentDocument())
            document->SetChanged(true);
        window_.SetTitle(window_.WindowTitle());
        window_.ShowStatus();
    }

    // True means that the command was enabled and has been dispatched; it says nothing about how
    // the command ended. A disabled command is refused before it can reach the window.
    bool RunCommand(int commandId) override
    {
        if (!window_.IsCommandEnabled(commandId))
            return false;
        window_.DispatchCommand(commandId, {});
        return true;
    }
    bool IsCommandEnabled(int commandId) const override { return window_.IsCommandEnabled(commandId); }

    void RefreshCanvas(unsigned flags) override { window_.RefreshCanvas(static_cast<int>(flags)); }
    // The layer list is shown through the bars and through the window itself, so both are told.
    // The bars may be absent, and the window is still refreshed then.
    void RefreshLayers(bool toFirstRow) override
    {
        if (CQN_VeskPanelHost* bars = Bars())
            bars->RefreshLayers(toFirstRow);
        window_.RefreshLayers(toFirstRow ? 1 : 0);
    }
    void RefreshPropertySections() override { window_.UpdateWorkspacePanels(); }
    void OnSelectionChanged(unsigned /*flags*/) override { window_.OnSelectionChanged(); }
    void RepaintPageBar() override { ForwardToBars(&CQN_VeskPanelHost::RepaintPageBar); }
    void SetStatusText(const CQN_WideString& /*text*/) override {}
    void SetStatusPosition(double /*x*/, double /*y*/) override {}

    void ToggleGrid() override { window_.DispatchCommand(Id(Command::ToggleGrid), {}); }
    void ToggleOutlinesOnly() override { window_.DispatchCommand(Id(Command::ToggleOutlinesOnly), {}); }
    // These two flags are application options, not document data: flipping one marks no document
    // as changed and makes no undo step.
    void ToggleRegMarks() override { Flip(GetAppOptions().doc_show_reg_marks); }
    void TogglePrintMargins() override { Flip(GetAppOptions().doc_show_print_margins); }
    void ShowHideGuidelines(bool show) override { (void)window_.ShowHideGuidelines(show); }
    void ShowGuidelinesDialog() override
    {
        if (GetCurrentDocument() == nullptr)
            return;
        CQN_VeskGuidelinesDialog dialog(*this, GetCurrentPage());
        dialog.Run();
    }
    void SetGridMinorStep(double /*inches*/) override
    {
        // The grid snaps to the step the mat now shows.
        ApplySnapOptions(GetAppOptions());
        window_.RefreshCanvas();
    }
    void SetCanvasFillOpacity(double opacity) override
    {
        // The value is limited before it is stored, so the drawing code gets a fraction: 1.4 is
        // kept as 1.0 and -0.2 as 0.0.
        DrawSettings().workspaceFillOpacity = std::clamp(opacity, 0.0, 1.0);
        window_.RefreshCanvas();
    }
    // The Document section's mats are the Mat Size menu's.
    bool SetMatSize(int commandId) override
    {
        if (commandId == Id(Command::MatSizeCustom)) {
            const bool applied = window_.ShowCustomMatSize();
            // After Cancel too, the list shows the mat the document has.
            window_.UpdateWorkspacePanels();
            return applied;
        }
        return window_.SetMatSize(static_cast<Command>(commandId));
    }
    bool SelectSavedMat(int commandId) override { return window_.SelectSavedMatSize(commandId); }
    void ApplyMatOrientation() override { window_.ShowCurrentDocument(); }
    void ApplyDocumentUnits() override
    {
        // The properties panel and the bars are looked up separately, and either may be missing.
        // The document is shown again last, after both have taken over the new units.
        if (CQN_VeskPropertiesUI4* properties = window_.GetPropertiesPanel())
            properties->NotifyUnitsChanged();
        if (CQN_VeskWorkspaceBars* bars = window_.GetBars())
            bars->RefreshFooterUnits();
        window_.ShowCurrentDocument();
    }
    void SetCurrentTool(int toolId) override
    {
        if (CQN_VeskDocument* document = GetCurrentDocument())
            document->tool_id = toolId;
    }
    void ZoomAt(double factor, double /*x*/, double /*y*/) override
    {
        CQN_VeskDocument* document = GetCurrentDocument();
        // Both limits are exclusive: 0.01 and 100 are refused, 0.5 is taken. A refused factor
        // leaves the zoom as it was, and the canvas is redrawn all the same.
        if (document != nullptr && factor > 0.01 && factor < 100)
            document->zoom = factor;
        window_.RefreshCanvas();
    }
    bool SelectPage(int index) override
    {
        // The bars do the whole job when they exist, and the window's own SelectPage is the
        // fallback, so one request is not carried out twice. MovePage follows the same rule.
        if (CQN_VeskPanelHost* bars = Bars())
            return bars->SelectPage(index);
        return window_.SelectPage(index);
    }
    bool MovePage(int from, int insertAt) override
    {
        if (CQN_VeskPanelHost* bars = Bars())
            return bars->MovePage(from, insertAt);
        return window_.MovePage(from, insertAt);
    }
    bool SelectDocument(std::size_t index) override
    {
        // GetDocument has checked the index against the list, so the cast to int below works on a
        // valid position. Choosing the document that is already current returns false, as a bad
        // index does: nothing was switched.
        CQN_VeskDocument* document = GetDocument(index);
        if (document == nullptr || document == GetCurrentDocument())
            return false;
        return window_.SelectDocument(static_cast<int>(index));
    }
    void OfferCutterMenuCommand(int commandId, const CQN_WideString& text, bool offered) override
    {
        window_.OfferCutterMenuCommand(commandId, text, offered);
    }
    bool SetClipMode(int mode) override
    {
        switch (mode) {
        case 0: return window_.ReleaseClip();
        case 1: return window_.SetClipPath();
        case 2: return window_.SetClipMask();
        default: return false;
        }
    }
    // Makes a font current, applies it to the selection if that holds nothing but texts, then
    // updates the panels as the flags ask. A null font changes nothing. kSelectFontUndo decides
    // whether the change is recorded; the low bits decide which panels follow.
    void SelectFont(const FontRecord* font, int /*index*/, unsigned flags) override
    {
        if (font == nullptr)
            return;
        CQN_VeskDocument* document = GetCurrentDocument();
        CQN_VeskSelection* selection = GetSelection();
        // The font is current before the step is committed: the commit
        // refreshes the sections, and the Text section shows the current font.
        GlyphAttributes& current = ProcessGlyphAttributes();
        current.font.CopyFrom(*font);
        // One font is now current, so a mark left over from a selection with several fonts must
        // go.
        current.mixed[static_cast<int>(GlyphAttribute::Font)] = 0;
        bool textsOnly = false;
        if (selection != nullptr && selection->AllTexts()) {
            textsOnly = true;
            // The step is created deferred and opens only at Begin below. Without the undo flag it
            // is not begun, the texts change all the same, and SetTextFont is given no action to
            // record into.
            CQN_VeskPanelUndoStep step(*this, PanelText(0, "Select font"), 0, PanelStepStart::Deferred);
            const bool undo = (flags & kSelectFontUndo) != 0;
            if (undo)
                step.Begin();
            // The arrow and node tools change whole texts; a text being typed
            // changes only its selected characters.
            const bool whole = document == nullptr || document->tool_id < 2;
            // The result counts what changed. Above zero, the decorations are rebuilt before the
            // commit, so they belong to the same step. At zero, an opened step is dropped and no
            // empty entry is left in the undo list. For the second argument, tool_id 1 gives whole
            // texts and tool_id 2 gives the selected characters; with no document, whole texts are
            // changed.
            if (selection->SetTextFont(font, whole, GetFonts(), undo ? step.Action() : nullptr) > 0) {
                selection->RegenerateDecorations(0);
                if (undo)
                    step.Commit();
                window_.RefreshCanvas();
                window_.RefreshDocumentFontLists(); // the font may be new to the projects
            } else if (undo) {
                step.Drop();
            }
        }
        // While typing, the caret keeps showing the chosen font rather than
        // the font of the character it lands on.
        CQN_VeskControlMat* canvas = window_.GetMatCanvas();
        // Assigned in both directions: a choice made with another tool, or without a pure text
        // selection, clears a mark left by an earlier one.
        if (canvas != nullptr)
            canvas->fontJustChosen = textsOnly && document != nullptr && document->tool_id == 2;
        const auto markInLibrary = [&](bool held) {
            // The cast is not checked at run time, so the window's library browser has to be a
            // CQN_VeskMyLibraryDialog. A closed browser or a missing font view is skipped.
            if (auto* browser = static_cast<CQN_VeskMyLibraryDialog*>(window_.GetLibraryBrowser()))
                if (CQN_VeskMyLibraryView_Fonts* view = browser->GetFontView()) {
                    // The hold must be set before the font is selected in the list and lifted
                    // afterwards; left on, it would also hold back later choices made by the user
                    // there.
                    view->SetApplySuppressed(held);
                    (void)view->SelectFontInList(font);
                    view->SetApplySuppressed(false);
                }
        };
        // The first matching branch wins: flags 0x1 and 0x2 together refresh the sections and mark
        // the font without the hold. With none of these bits set, the panels are left alone.
        if ((flags & (0x1 | 0x10)) != 0) {
            // This undoes the mark set above, before the sections refresh, so for these callers
            // the caret does not hold on to the chosen font.
            if (canvas != nullptr)
                canvas->fontJustChosen = false;
            RefreshPropertySections();
            markInLibrary(false);
        } else if ((flags & 0x2) != 0) {
            // From the Text section: mark it without applying it once more.
            markInLibrary(true);
        } else if ((flags & 0x4) != 0) {
            RefreshPropertySections();
        }
    }
    void SetTextSize(double size) override { (void)window_.SetSelectedTextSize(size); }
    // Not to be confused with SetTextSize above: that one resizes the selected texts through
    // SetSelectedTextSize, while this one calls the window's own SetTextSize and then refreshes
    // the sections.
    void SetCurrentTextSize(double size) override
    {
        window_.SetTextSize(size);
        window_.UpdateWorkspacePanels();
    }

    // The layer list of the Layers section works with the bars' commands.
    void ApplyOptionsToCurrentTool() override { ForwardToBars(&CQN_VeskPanelHost::ApplyOptionsToCurrentTool); }
    void ApplyHandleMode() override { ForwardToBars(&CQN_VeskPanelHost::ApplyHandleMode); }
    void GetViewCenter(double& x, double& y) const override
    {
        // Both outputs are set first, so without bars the caller reads the point 0, 0 and not
        // uninitialised values.
        x = y = 0;
        if (const CQN_VeskPanelHost* bars = Bars())
            bars->GetViewCenter(x, y);
    }
    void ConvertSelectedNodes(int mode) override
    {
        if (CQN_VeskPanelHost* bars = Bars())
            bars->ConvertSelectedNodes(mode);
    }
    void MovePropertiesSplit(int delta) override { window_.MovePropertiesSplit(delta); }
    bool GetPropertiesSplitRange(int& minimum, int& maximum) const override
    {
        return window_.GetPropertiesSplitRange(minimum, maximum);
    }
    void ConvertDrawToolNode(int mode) override
    {
        if (CQN_VeskPanelHost* bars = Bars())
            bars->ConvertDrawToolNode(mode);
    }
    void ShowLayerProperties(CQN_VeskObject* object) override
    {
        if (CQN_VeskPanelHost* bars = Bars())
            bars->ShowLayerProperties(object);
    }
    void DeleteSelectedLayers() override { ForwardToBars(&CQN_VeskPanelHost::DeleteSelectedLayers); }
    bool ForwardKeyToCanvas(int key, unsigned modifiers, bool autoRepeat) override
    {
        // Without bars the key goes nowhere and the answer is false. Key releases and typed text
        // below follow the same rule.
        CQN_VeskPanelHost* bars = Bars();
        return bars != nullptr && bars->ForwardKeyToCanvas(key, modifiers, autoRepeat);
    }
    bool ForwardKeyReleaseToCanvas(int key, unsigned modifiers, bool autoRepeat) override
    {
        CQN_VeskPanelHost* bars = Bars();
        return bars != nullptr && bars->ForwardKeyReleaseToCanvas(key, modifiers, autoRepeat);
    }
    bool ForwardTextToCanvas(const CQN_WideString& text) override
    {
        CQN_VeskPanelHost* bars = Bars();
        return bars != nullptr && bars->ForwardTextToCanvas(text);
    }
    const MediaImportManager* GetPictureLoader() const override
    {
        const CQN_VeskPanelHost* bars = Bars();
        return bars != nullptr ? bars->GetPictureLoader() : nullptr;
    }
    FontPackageReader* GetFontPackageReader() const override { return GetProcessFontPackageReader(); }

    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double x, double y) override
    {
        return window_.AddObject(std::move(object), flags, x, y);
    }
    void FinishToolEdit() override
    {
        if (CQN_VeskControlMat* canvas = window_.GetMatCanvas())
            canvas->FinishToolEdit();
    }

private:
    // Looked up anew on each call and not stored, so the host can be built before the bars exist
    // and finds them once they do. Callers must be ready for null.
    [[nodiscard]] CQN_VeskPanelHost* Bars() const
    {
        CQN_VeskWorkspaceBars* bars = window_.GetBars();
        return bars != nullptr ? &bars->Host() : nullptr;
    }
    // The pointer names a member of the base class, but the call is virtual and runs the override
    // of the bars' host. That host must therefore be a different object from this one, or the
    // forwarded call would come straight back here without end.
    void ForwardToBars(void (CQN_VeskPanelHost::*operation)())
    {
        if (CQN_VeskPanelHost* bars = Bars())
            (bars->*operation)();
    }
    void Flip(bool& option)
    {
        // The option comes by reference, so the application's own setting changes, not a copy. It
        // changes before the refresh, so the redraw sees the new value.
        option = !option;
        window_.RefreshCanvas(1);
    }
    CQN_VeskWorkspaceUI& window_;
};

} // namespace

void CQN_VeskWorkspaceUI::CreateWorkspacePanels()
{
    // The order matters. Everything below is built on the host, so it comes first. The Layers
    // section is handed over before the section windows are created, and those need both the
    // properties panel and the side bar. The width is set last, since PropertiesMinWidth asks the
    // finished side bar for its content width.
    panelHost_ = std::make_unique<WorkspacePanelHost>(*this);
    RegisterLibraryPanelDialogs(*panelHost_);
    properties_ = std::make_unique<CQN_VeskPropertiesUI4>(*panelHost_);
    properties_->SetLayersSection(std::make_unique<CQN_VeskPropertiesSectionUI4Layers>(*properties_));
    sideBar_ = std::make_unique<CQN_VeskPropSideBarUI>(*panelHost_);
    properties_->CreateSectionWindows(*this, *sideBar_);
    propertiesView_ = std::make_unique<CQN_VeskPropertiesParentView>(*sideBar_, sideBar_->Docked());
    propertiesView_->CreateIn(*this, static_cast<int>(Item::PropertiesView), GetDialogId());
    Bind(*sideBar_, Item::SideBar);
    propertiesSplit_ = std::make_unique<CQN_VeskControlPropertiesSplitBar>(*panelHost_);
    Bind(*propertiesSplit_, Item::PropertiesSplit);
    // The view was created at this same dialog item, so changing the width of the bound area is
    // what resizes the place of the view.
    Bind(propertiesArea_, Item::PropertiesView);
    sideBar_->Build(propertiesView_.get());
    sideBar_->ApplyAdvancedLayout();
    sideBar_->UpdateNotesEntry();
    // The view starts as wide as its widest section needs in this font.
    if (propertiesArea_.GetWidth() < PropertiesMinWidth())
        (void)propertiesArea_.SetFixedWidth(PropertiesMinWidth());
}

namespace {
constexpr int kPropertiesMinWidth = 350;
// Gives a range of 350 to 650.
constexpr int kPropertiesMaxWidth = kPropertiesMinWidth + 300;
} // namespace

int CQN_VeskWorkspaceUI::PropertiesMinWidth() const
{
    const int content = sideBar_ != nullptr ? sideBar_->ContentWidth() : 0;
    // A content width of 420 gives 420, one of 200 or a missing side bar gives 350, and one of 800
    // gives 650. The result cannot exceed the maximum, which the clamp in MovePropertiesSplit
    // relies on: std::clamp is undefined when its lower bound is above its upper one.
    return std::clamp(content, kPropertiesMinWidth, kPropertiesMaxWidth);
}

void CQN_VeskWorkspaceUI::MovePropertiesSplit(int delta)
{
    // The delta is a change of width, positive for wider. From 400 with a minimum of 350, a delta
    // of -100 stops at 350.
    const int width = std::clamp(propertiesArea_.GetWidth() + delta, PropertiesMinWidth(), kPropertiesMaxWidth);
    (void)propertiesArea_.SetFixedWidth(width);
}

bool CQN_VeskWorkspaceUI::GetPropertiesSplitRange(int& minimum, int& maximum) const
{
    // On false both outputs are left as they were, so the caller must test the result before using
    // them.
    if (!propertiesSplit_ || !propertiesSplit_->IsBound() || !propertiesArea_.IsBound())
        return false;
    const int left = propertiesSplit_->GetX();
    const int width = propertiesArea_.GetWidth();
    // The area lies to the right of the bar, so moving the bar left widens it. With the bar at
    // 1000, a width of 400 and a least width of 350, the bar may go from 750 (1000 - 250) to 1050
    // (1000 + 50).
    minimum = left - (kPropertiesMaxWidth - width);
    // If the content now needs more than the present width, the difference is negative; the limit
    // of 0 keeps the right end of the range at the bar itself.
    maximum = left + std::max(0, width - PropertiesMinWidth());
    return true;
}

void CQN_VeskWorkspaceUI::UpdateWorkspacePanels()
{
    // May be called before the panels exist. The side bar is tested separately because it is
    // created after the properties panel.
    if (properties_ == nullptr)
        return;
    properties_->UpdateSections();
    if (sideBar_ != nullptr)
        sideBar_->UpdateNotesEntry();
}

const CQN_Menu* CQN_VeskWorkspaceUI::RebuildFontMenu() const
{
    // The menu object is made once and refilled on each call; the window keeps ownership of the
    // pointer returned.
    if (!fontMenu_)
        fontMenu_ = std::make_unique<CQN_VeskFontMenu>();
    std::vector<const FontRecord*> fonts;
    // The fonts are listed unfiltered in the order of Installed(), because FontMenuIndex turns a
    // command back into a position in that same list. Sorting or skipping entries here alone would
    // break that match. Without a font set, the menu is filled from an empty list.
    if (const FontSet* set = GetProcessFontSet())
        for (const auto& record : set->Installed())
            fonts.push_back(record.get());
    fontMenu_->Populate(fonts, GetProcessFontPackageReader());
    return fontMenu_.get();
}

namespace {
/// The index of a Text > Font command in the installed fonts, or -1.
int FontMenuIndex(int id)
{
    const FontSet* set = GetProcessFontSet();
    // With ten fonts installed, kFirstCommand + 3 gives 3, while kFirstCommand + 10 and any id
    // below kFirstCommand give -1.
    const int index = id - CQN_VeskFontMenu::kFirstCommand;
    return set != nullptr && index >= 0 && static_cast<std::size_t>(index) < set->Installed().size() ? index : -1;
}
} // namespace

bool CQN_VeskWorkspaceUI::IsPanelCommand(int id) const
{
    // Tells only whether the id belongs to the panels. Whether it can run now is for
    // IsPanelCommandEnabled to say.
    return id == Id(Command::ShowProjectInfo) || id == Id(Command::ShowFontPreview) || FontMenuIndex(id) >= 0;
}

bool CQN_VeskWorkspaceUI::IsPanelCommandEnabled(int id) const
{
    if (panelHost_ == nullptr || GetCurrentDocument() == nullptr)
        return false;
    // The id is not checked again here: any id other than the preview counts as enabled, so
    // callers should ask IsPanelCommand first.
    if (id != Id(Command::ShowFontPreview))
        return true;
    // The Text menu offers the preview for a text selection; asked otherwise
    // it opens over whatever is selected.
    const CQN_VeskPage* page = GetCurrentPage();
    // Emptiness is asked separately, so the answer does not depend on what AllTexts says about a
    // selection with nothing in it.
    return page != nullptr && !page->GetSelection().IsEmpty() && page->GetSelection().AllTexts();
}

// True means the id was handled here, not that anything was changed; on false the caller may look
// elsewhere.
bool CQN_VeskWorkspaceUI::RunPanelCommand(int id)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (panelHost_ == nullptr || document == nullptr)
        return false;
    if (id == Id(Command::ShowProjectInfo)) {
        CQN_VeskProjectInfoDialog dialog(*panelHost_, *document);
        dialog.Run();
        // The sections are refreshed however the dialog was closed.
        UpdateWorkspacePanels();
        return true;
    }
    // An index of 0 or more also proves that the font set exists and holds that entry, so the
    // lookup below needs no test of its own. The added 1 takes the first branch in SelectFont,
    // which refreshes the sections and marks the font in the library.
    if (const int index = FontMenuIndex(id); index >= 0) {
        // The font becomes current and goes to the selected texts as the step "Select font".
        panelHost_->SelectFont(GetProcessFontSet()->Installed()[static_cast<std::size_t>(index)].get(), index,
                               CQN_VeskPanelHost::kSelectFontUndo | 1);
        return true;
    }
    if (id == Id(Command::ShowFontPreview) && GetCurrentPage() != nullptr) {
        CQN_VeskFontPreviewDialog dialog(*panelHost_, GetCurrentPage()->GetSelection());
        (void)RunDialog(dialog, CQN_VeskFontPreviewDialog::kTemplate, CQN_VeskFontPreviewDialog::kDialogId);
        return true;
    }
    // Reached for ids that are not panel commands, and for the preview when there is no current
    // page.
    return false;
}
