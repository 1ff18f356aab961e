#pragma once
// A main window stand-in for the panel tests and benches: it owns open
// documents, keeps the undo steps it is given on the current document, and
// records every notification and command the panels send, so that a test can
// ask what reached the main window.

#include "panels/PanelHost.h"

#include "document/Document.h"
#include "model/font/FontSet.h"
#include "model/stroke/StrokeDash.h"
#include "options/WorkspaceLayout.h"

#include <map>
#include <string>
#include <vector>

namespace panelfixtures {

class FakePanelHost : public CQN_VeskPanelHost
{
public:
    /// One new document with one page, current.
    FakePanelHost();
    ~FakePanelHost() override;

    /// Adds a document with one page and makes it current.
    CQN_VeskDocument& AddDocument();
    /// Removes every document (a window without projects).
    void CloseAll();

    CQN_VeskDocument* GetCurrentDocument() const override;
    std::size_t GetDocumentCount() const override { return documents.size(); }
    CQN_VeskDocument* GetDocument(std::size_t index) const override;
    CQN_Dialog* GetHostWindow() override { return window; }
    FontSet* GetFonts() const override { return fonts; }
    /// Re-reads nothing: the set stays as the test built it.
    bool ReloadFonts() override
    {
        ++fontReloads;
        return true;
    }
    FontPackageReader* GetFontPackageReader() const override { return packageReader; }
    std::vector<std::unique_ptr<StrokeDash>>& GetLineStyles() override { return lineStyles; }
    std::vector<CQN_VeskWorkspaceLayout>& GetWorkspaceLayouts() override { return layouts; }
    int GetCurrentTool() const override { return tool; }
    CQN_WideString GetCurrentMatName() const override { return matName; }
    CQN_VeskPropertiesUI4* GetPropertiesPanel() override { return properties; }
    CQN_VeskPropSideBarUI* GetPropSideBar() override { return sideBar; }

    std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name) override;
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) override;
    void MarkDocumentChanged() override;

    bool RunCommand(int commandId) override;
    bool IsCommandEnabled(int commandId) const override;

    void RefreshCanvas(unsigned flags) override;
    void RefreshLayers(bool toFirstRow) override;
    void RefreshPropertySections() override;
    void OnSelectionChanged(unsigned flags) override;
    void RepaintPageBar() override { Note("RepaintPageBar"); }
    void SetStatusText(const CQN_WideString& text) override { statusText = text; }
    void SetStatusPosition(double x, double y) override
    {
        statusX = x;
        statusY = y;
    }

    void ToggleGrid() override;
    void ToggleOutlinesOnly() override;
    void ToggleRegMarks() override;
    void TogglePrintMargins() override;
    void ShowHideGuidelines(bool show) override;
    void ShowGuidelinesDialog() override { Note("ShowGuidelinesDialog"); }
    void SetGridMinorStep(double inches) override { gridMinorStep = inches; }
    void SetCanvasFillOpacity(double opacity) override { fillOpacity = opacity; }
    bool SetMatSize(int commandId) override;
    bool SelectSavedMat(int commandId) override;
    void ApplyMatOrientation() override { Note("ApplyMatOrientation"); }
    void ApplyDocumentUnits() override;
    void SetCurrentTool(int toolId) override { tool = toolId; }
    void ZoomAt(double factor, double x, double y) override;
    bool SelectPage(int index) override;
    bool MovePage(int from, int insertAt) override;
    bool SelectDocument(std::size_t index) override;
    void SelectFont(const FontRecord* font, int index, unsigned flags) override;
    void SetTextSize(double size) override;
    void SetCurrentTextSize(double size) override { currentTextSizes.push_back(size); }
    void OfferCutterMenuCommand(int commandId, const CQN_WideString& text, bool offered) override
    {
        if (offered)
            cutterMenu[commandId] = text.ToUtf8String();
        else
            cutterMenu.erase(commandId);
    }

    /// Adds the object to the current page as the step "Add shape" (unless
    /// AddWithoutUndo) and selects it (positions as given; the flags are kept
    /// in `addFlags`).
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double x = 0, double y = 0) override;
    void FinishToolEdit() override { Note("FinishToolEdit"); }
    /// How often a notification of that name arrived.
    [[nodiscard]] int Count(const std::string& name) const;
    /// Names of the committed undo steps of the current document, oldest first.
    [[nodiscard]] std::vector<std::string> UndoNames() const;

    std::vector<std::unique_ptr<CQN_VeskDocument>> documents;
    std::size_t current = 0;
    CQN_Dialog* window = nullptr;
    FontSet* fonts = nullptr;
    int fontReloads = 0;
    FontPackageReader* packageReader = nullptr;
    std::vector<std::unique_ptr<StrokeDash>> lineStyles;
    std::vector<CQN_VeskWorkspaceLayout> layouts;
    CQN_VeskPropertiesUI4* properties = nullptr;
    CQN_VeskPropSideBarUI* sideBar = nullptr;
    int tool = 0;
    CQN_WideString matName;
    CQN_WideString statusText;
    double statusX = 0, statusY = 0;
    double gridMinorStep = 0, fillOpacity = 1;
    double zoom = 1;
    std::vector<int> commands;        ///< RunCommand and SetMatSize / SelectSavedMat ids, in order
    std::vector<int> disabledCommands; ///< ids IsCommandEnabled refuses
    std::vector<const FontRecord*> selectedFonts;
    std::vector<double> textSizes;        ///< sizes applied to the selected texts
    std::vector<double> currentTextSizes; ///< sizes stored for the next text only
    std::map<std::string, int> notes; ///< notification name -> count
    std::vector<unsigned> addFlags;   ///< the flags of each AddObject, in order
    std::map<int, std::string> cutterMenu; ///< the commands the Cutter menu offers beyond its own

private:
    void Note(const std::string& name) { ++notes[name]; }
};

} // namespace panelfixtures
