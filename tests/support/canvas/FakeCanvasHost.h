#pragma once
/// A main window for the mat canvas without a window: it holds one document
/// (borrowed), keeps the two scroll positions as the scroll bars would
/// (clamped to their ranges), records the status texts and the commands the
/// canvas hands on, and pushes undo steps onto the document's undo list.
/// Tests and benches make a canvas on it and drive it by its input handlers.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "canvas/CanvasHost.h"
#include "document/DataList.h"

class CQN_VeskControlMatUI;

class FakeCanvasHost : public CanvasHost
{
public:
    CQN_VeskDocument* GetCurrentDocument() const override { return document; }
    const CQN_VeskPrintSetup* GetPrintSetup() const override { return &printSetup; }
    void GetCanvasScrollPos(int& x, int& y) const override;
    void ScrollCanvasTo(int x, int y) override;
    void SetCanvasScrollRange(int maxX, int maxY) override;
    bool ScrollCanvasByWheel(int delta, unsigned) override
    {
        wheelScrolls += delta;
        return true;
    }
    void SetStatusText(const CQN_WideString& text) override { statusText = text.ToUtf8String(); }
    void SetStatusPosition(const CQN_WideString& text) override { statusPosition = text.ToUtf8String(); }
    void SetStatusToolName(const CQN_WideString& text) override { statusTool = text.ToUtf8String(); }
    void RefreshLayers(int) override { ++layerRefreshes; }
    void RefreshPropertySections() override { ++propertyRefreshes; }
    void RefreshTransformFields() override {}
    void OnSelectionChanged(bool) override { ++selectionNotices; }
    std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name, int tag) override;
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) override;
    void ZoomIn() override { ++zoomIns; }
    void ZoomOut() override { ++zoomOuts; }
    void ForwardCommand(int commandId) override { commands.push_back(commandId); }
    void SetTool(int toolId, int flag) override;
    void ClosePreviewOptions() override { ++previewClosings; }
    void UpdateMatSizeMenu(CQN_Menu&) override {}
    void UpdateMaterialSizeMenu(CQN_Menu&) override {}
    void UpdateUnitsMenu(CQN_Menu&) override {}
    void UpdatePathMenu(CQN_Menu&) override {}
    [[nodiscard]] bool IsCommandEnabled(int) const override { return true; }
    void UpdateToolOptionBar() override {}
    void ShowRulerReadout(const CQN_VeskRulerReadout&) override {}
    void ShowZoom(double) override {}
    void ShowErrorBox(const CQN_WideString&, const CQN_WideString&) override {}
    void PutClipboardText(const CQN_WideString&) override {}
    bool AddGlyph(char32_t, int) override { return false; }
    bool DeleteTextChars(bool) override { return false; }
    /// The page's own operations, each as one undo step.
    bool DeleteSelectedObjects() override;
    bool AddDrawnObject(std::unique_ptr<CQN_VeskObject> object) override;
    bool SelectNextObject(int direction) override;
    void SetReplaceSource(CQN_VeskObject*) override {}
    double GetDefaultFontSize() const override { return 1.0; }
    void SetDefaultTextFont(const GlyphAttributes&) override {}
    void ShowGlyphAttributes(const GlyphAttributes&) override {}
    CQN_VeskMarkArea DrawRegMarks(CQN_VeskDocument&, CQN_DrawingContext&) override { return {}; }

    CQN_VeskDocument* document = nullptr;
    CQN_VeskControlMatUI* canvas = nullptr; ///< told of scrolls and tool changes
    CQN_VeskPrintSetup printSetup;
    int scrollX = 0, scrollY = 0, maxScrollX = 1 << 30, maxScrollY = 1 << 30;
    std::string statusText, statusPosition, statusTool;
    std::vector<int> commands;
    std::vector<int> toolsSet;
    int wheelScrolls = 0, zoomIns = 0, zoomOuts = 0, selectionNotices = 0, layerRefreshes = 0, previewClosings = 0, commits = 0;
    int propertyRefreshes = 0;
};

class CQN_VeskControlMat;

/// A 12 x 12 in landscape mat seen through an 800 x 600 window, scrolled so
/// that mat inch (0, 0) is window pixel (62, 62): what the user sees at a mat
/// position, as the preview tests read it.
class FakeMatWindow
{
public:
    explicit FakeMatWindow(CQN_VeskDocument& document);
    ~FakeMatWindow();
    FakeMatWindow(const FakeMatWindow&) = delete;
    FakeMatWindow& operator=(const FakeMatWindow&) = delete;

    /// Red, green and blue of the window pixel at a mat position (inches),
    /// the mat redrawn without the selection's marks.
    std::array<int, 3> RgbAt(double x, double y);

    FakeCanvasHost host;
    std::unique_ptr<CQN_VeskControlMat> canvas;
};
