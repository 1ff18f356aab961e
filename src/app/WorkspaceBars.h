#pragma once
/// The strips of the main window around the mat: the quick bar at the top,
/// the project tab bar above the mat, the page tab bar and the tool option
/// bar below it and the status bar at the bottom, with the layer commands of
/// the side bar's Layers section. CQN_VeskWorkspaceBars owns them and the panel host through
/// which they reach the main window; the main window owns one for its whole
/// life and tells it when its state changed (Refresh).

#include <memory>
#include <vector>

#include "model/stroke/StrokeDash.h"
#include "panels/PanelHost.h"
#include "panels/bars/MenuButton.h"
#include "ui/core/Menu.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskWorkspaceUI;
class CQN_VeskWorkspaceBars;
class CQN_VeskFooterUI4;
class CQN_VeskQuickbarUI;
class CQN_VeskStatusBarUI;
class CQN_VeskControlPageBar;
class CQN_VeskControlProjectBar;
class CQN_VeskLayersUI;
class StrokeDash;
struct CQN_VeskRulerReadout;

/// The main window as the panels see it: every call goes to the window's own
/// operations, and the panels' refreshes to the bars.
class CQN_VeskWorkspacePanelHost : public CQN_VeskPanelHost
{
public:
    CQN_VeskWorkspacePanelHost(CQN_VeskWorkspaceUI& window, CQN_VeskWorkspaceBars& bars);
    ~CQN_VeskWorkspacePanelHost() override;

    CQN_VeskDocument* GetCurrentDocument() const override;
    std::size_t GetDocumentCount() const override;
    CQN_VeskDocument* GetDocument(std::size_t index) const override;
    CQN_Dialog* GetHostWindow() override;
    FontSet* GetFonts() const override { return nullptr; }
    std::vector<std::unique_ptr<StrokeDash>>& GetLineStyles() override;
    /// The picture readers of image objects, which pattern swatches use too.
    const MediaImportManager* GetPictureLoader() const override;
    /// The reader the application's fonts were listed with.
    FontPackageReader* GetFontPackageReader() const override;
    std::vector<CQN_VeskWorkspaceLayout>& GetWorkspaceLayouts() override;
    int GetCurrentTool() const override { return tool_; }
    CQN_WideString GetCurrentMatName() const override;
    CQN_VeskPropertiesUI4* GetPropertiesPanel() override { return nullptr; }
    CQN_VeskPropSideBarUI* GetPropSideBar() override { return nullptr; }

    std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name) override;
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) override;
    void MarkDocumentChanged() override;

    bool RunCommand(int commandId) override;
    bool IsCommandEnabled(int commandId) const override;

    void RefreshCanvas(unsigned flags) override;
    void RefreshLayers(bool toFirstRow) override;
    void RefreshPropertySections() override {}
    void OnSelectionChanged(unsigned flags) override;
    void RepaintPageBar() override;
    void SetStatusText(const CQN_WideString& text) override;
    void SetStatusPosition(double x, double y) override;

    void ToggleGrid() override;
    void ToggleOutlinesOnly() override;
    void ToggleRegMarks() override {}
    void TogglePrintMargins() override {}
    void ShowHideGuidelines(bool /*show*/) override {}
    void ShowGuidelinesDialog() override {}
    void SetGridMinorStep(double /*inches*/) override {}
    void SetCanvasFillOpacity(double /*opacity*/) override {}
    bool SetMatSize(int commandId) override { return RunCommand(commandId); }
    bool SelectSavedMat(int /*commandId*/) override { return false; }
    void ApplyMatOrientation() override { RefreshCanvas(0); }
    void ApplyDocumentUnits() override;
    void SetCurrentTool(int toolId) override;
    void ZoomAt(double factor, double x, double y) override;
    bool SelectPage(int index) override;
    bool MovePage(int from, int insertAt) override;
    bool SelectDocument(std::size_t index) override;
    void SelectFont(const FontRecord* /*font*/, int /*index*/, unsigned /*flags*/) override {}
    void SetTextSize(double size) override;
    void SetCurrentTextSize(double size) override;

    void GetViewCenter(double& x, double& y) const override;
    void ConvertSelectedNodes(int mode) override;
    void ConvertDrawToolNode(int mode) override;
    /// The option bar changed a value: the current tool rebuilds what it drew last.
    void ApplyOptionsToCurrentTool() override;
    bool ForwardKeyToCanvas(int key, unsigned modifiers, bool autoRepeat) override;
    bool ForwardKeyReleaseToCanvas(int key, unsigned modifiers, bool autoRepeat) override;
    bool ForwardTextToCanvas(const CQN_WideString& text) override;
    void ShowLayerProperties(CQN_VeskObject* object) override;
    void DeleteSelectedLayers() override;

private:
    CQN_VeskWorkspaceUI& window_;
    CQN_VeskWorkspaceBars& bars_;
    int tool_ = 0;
};

class CQN_VeskWorkspaceBars
{
public:
    /// The items of the main window's template where the strips go.
    enum Item : int {
        Quickbar = 1920,
        ProjectBar = 2244,
        PageBar = 1106,
        PageMenu = 1131, ///< the button before the page tabs
        Footer = 1899,
        StatusBar = 1939
    };

    explicit CQN_VeskWorkspaceBars(CQN_VeskWorkspaceUI& window);
    ~CQN_VeskWorkspaceBars();

    /// Creates every strip over its placeholder of the window.
    void Create();
    /// The window's state changed: tabs, layers, buttons and zoom follow.
    void Refresh();
    /// The selection changed: the layers and the option bar follow it.
    void OnSelectionChanged();
    /// The option bar's shown section reads the current page's selection
    /// again (after Undo and Redo, which change the objects it shows).
    void RefreshFooterFromSelection();
    /// The shown option section reads its lengths again in the document's unit.
    void RefreshFooterUnits();
    void SetStatusMessage(const CQN_WideString& text);
    void SetStatusPosition(const CQN_WideString& text);
    /// The Replace Color tool picked an object (or nothing).
    void ShowPickedFill(CQN_VeskObject* object);
    /// The ruler tool measured a line: the Ruler section shows it.
    void ShowRulerReadout(const CQN_VeskRulerReadout& readout);
    /// Shows or hides the quick bar or the status bar together with its room
    /// in the window, so that a hidden bar leaves no gap.
    void ShowQuickbar(bool show);
    void ShowStatusBar(bool show);
    /// A layer command of the Layers menu; false for other ids.
    bool DispatchLayerCommand(int command);

    /// Takes the option bar's section away and disables the quick bar's
    /// buttons around an operation of the main window; and brings them back.
    void DisablePanels();
    void EnablePanels();
    /// Whether the id is a command of the Layers menu.
    [[nodiscard]] static bool IsLayerCommand(int command);

    [[nodiscard]] CQN_VeskPanelHost& Host() { return *host_; }
    [[nodiscard]] CQN_VeskFooterUI4& GetFooter() { return *footer_; }
    [[nodiscard]] CQN_VeskQuickbarUI& GetQuickbar() { return *quickbar_; }
    [[nodiscard]] CQN_VeskStatusBarUI& GetStatusBar() { return *statusBar_; }
    [[nodiscard]] CQN_VeskControlPageBar& GetPageBar() { return *pageBar_; }
    [[nodiscard]] CQN_VeskControlProjectBar& GetProjectBar() { return *projectBar_; }
    [[nodiscard]] CQN_VeskMenuButton& GetPageMenuButton() { return pageMenuButton_; }
    /// The page button's menu, filled anew before it opens: Add Page,
    /// Delete Page, then one item per page of the current document.
    const CQN_Menu& RebuildPageMenu();
    /// What the page button's menu chose; 0 (dismissed) changes nothing.
    void OnPageMenuCommand(unsigned long command);
    /// The Layers section of the side bar, the layer list's host and the
    /// layer commands.
    [[nodiscard]] CQN_VeskLayersUI& GetLayersSection();

    /// The template pieces the main window places: the strip above the
    /// document area and the one below it.
    [[nodiscard]] static Layout TopStrips();
    [[nodiscard]] static Layout BottomStrips();

private:
    CQN_VeskWorkspaceUI& window_;
    std::unique_ptr<CQN_VeskWorkspacePanelHost> host_;
    std::unique_ptr<CQN_VeskFooterUI4> footer_;
    std::unique_ptr<CQN_VeskQuickbarUI> quickbar_;
    std::unique_ptr<CQN_VeskStatusBarUI> statusBar_;
    std::unique_ptr<CQN_VeskControlPageBar> pageBar_;
    std::unique_ptr<CQN_VeskControlProjectBar> projectBar_;
    CQN_ControlPlaceholder quickbarArea_, statusBarArea_;
    CQN_VeskMenuButton pageMenuButton_;
    CQN_Menu pageMenu_;
};
