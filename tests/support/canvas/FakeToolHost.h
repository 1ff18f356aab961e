#pragma once
// A tool host without a window for the tool tests and benches: one open
// document with one page, a view at a chosen zoom and scroll offset, a tool
// stack run as the canvas runs it, and a record of what the tools told the
// main window (status texts, readouts, error boxes, selection notices).

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolSet.h"

#include "document/DataList.h"

#include <memory>
#include <string>
#include <vector>

class CQN_VeskDocument;

namespace canvasfixtures {

class FakeToolHost : public CQN_VeskToolHost
{
public:
    /// A document with one empty page, zoom 1, the project page codec
    /// registered for undo snapshots, and every tool made.
    FakeToolHost();
    ~FakeToolHost() override;

    CQN_VeskDocument* GetDocument() const override { return document_; }
    void DeviceToMat(double x, double y, double& matX, double& matY) const override;
    void MatToDevice(double matX, double matY, double& x, double& y) const override;
    CQN_CanvasPoint GetPointerPosition() const override { return pointer; }
    bool IsShiftDown() const override { return (keys & ToolKeyShift) != 0; }
    bool IsControlDown() const override { return (keys & ToolKeyControl) != 0; }
    bool IsAltDown() const override { return (keys & ToolKeyAlt) != 0; }
    bool IsSpaceDown() const override { return space; }
    void SetCursorType(CanvasCursor type, bool) override { cursor = type; }
    void OnSelectionChanged(bool) override { ++selectionNotices; }
    void ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text) override;
    void ShowRulerReadout(const CQN_VeskRulerReadout& value) override { readout = value; }
    void SetStatusPosition(double x, double y) override { status = {x, y}; }
    void PutClipboardText(const CQN_WideString& text) override { clipboard = text; }

    // The canvas's transform feedback, without snapping or drawing: each step
    // starts again from the state at the press.
    void MoveSelectionTo(double x, double y, bool constrain) override;
    void ScaleSelectionByHandle(double dx, double dy, bool keepAspect, unsigned handle) override;
    void RotateSelectionByHandle(double dx, double dy, int mode) override;
    double RotateSelectionBy(double degrees) override;

    // Zoom and scroll: the zoom is the document's, limited as the main window
    // limits it; a band fits the 658 x 658 pixel view.
    void SetZoom(double zoom, double x, double y) override;
    double ZoomToRect(double x0, double y0, double x1, double y1) override;
    void ShowZoom(double zoom) override;
    void GetScrollPosition(int& h, int& v) const override;
    void SetScrollPosition(int h, int v) override;
    void SetReplaceSource(CQN_VeskObject* object) override { replaceSource = object; }
    /// The eyedropper's picks, recorded in order: the properties panel
    /// carries them out in the program.
    struct Pick
    {
        char part; ///< 'f' fill, 's' stroke
        CQN_VeskObject* object;
        bool apply;
        bool withAction;
        bool operator==(const Pick&) const = default;
    };
    void PickFillFrom(CQN_VeskObject* object, double, double, bool apply,
                      CQN_UndoAction_Vesk* action) override
    {
        picks.push_back({'f', object, apply, action != nullptr});
    }
    void PickStrokeFrom(CQN_VeskObject* object, bool apply, CQN_UndoAction_Vesk* action) override
    {
        picks.push_back({'s', object, apply, action != nullptr});
    }
    bool AddGlyph(char32_t character, ToolId tool) override;
    bool DeleteTextChars(bool backward) override;
    double GetDefaultFontSize() const override { return 0.5; }
    void SetDefaultTextFont(const GlyphAttributes& attributes) override { defaultFontShown = &attributes; }

    // Tool stack as the canvas keeps it.
    CQN_VeskToolUI* GetTool(ToolId id) const override;
    int ToolStackSize() const override { return static_cast<int>(stack.size()); }
    ToolId ToolStackBottom() const override;
    ToolId ToolStackBelowTop() const override;
    void SetCurrentTool(ToolId id) override;
    void PopTemporaryTools() override;
    bool PushTool(ToolId id);
    bool SelectArrowTool() override { return PushTool(ToolId::Arrow); }
    [[nodiscard]] CQN_VeskToolUI* Current() const { return GetTool(current); }

    // Events in mat inches, through the current tool.
    bool Press(double x, double y, unsigned keyFlags = 0);
    bool Move(double x, double y, unsigned keyFlags = 0);
    bool Release(double x, double y, unsigned keyFlags = 0);
    void DragMat(double x0, double y0, double x1, double y1, unsigned keyFlags = 0);
    [[nodiscard]] CQN_CanvasPoint ToCanvas(double x, double y) const;

    /// Undo and redo as Edit > Undo and Redo run them.
    bool Undo();
    bool Redo();
    /// The names of the undo steps from the newest down.
    [[nodiscard]] std::vector<std::string> UndoNames() const;

    CQN_VeskToolSet tools;
    std::vector<ToolId> stack;
    ToolId current = ToolId::Arrow;
    double scrollX = 0, scrollY = 0; ///< canvas pixels of the mat origin's offset
    CQN_CanvasPoint pointer;
    unsigned keys = 0;
    bool space = false;
    CanvasCursor cursor = CanvasCursor::Tool;
    int selectionNotices = 0;
    CQN_VeskRulerReadout readout;
    CQN_WideString errorCaption, errorText, clipboard;
    CQN_CanvasPoint status;
    CQN_WideString zoomText;
    int scrollH = 0, scrollV = 0;
    CQN_VeskObject* replaceSource = nullptr;
    std::vector<Pick> picks;
    const GlyphAttributes* defaultFontShown = nullptr; ///< the record last sent to the font controls

private:
    CQN_VeskDataList list_;
    CQN_VeskDocument* document_ = nullptr;
};

/// The objects on the page (or the host's page) that are not containers, in
/// drawing order.
std::vector<CQN_VeskObject*> ShapesOn(CQN_VeskPage& page);
std::vector<CQN_VeskObject*> ShapesOnPage(const FakeToolHost& host);

} // namespace canvasfixtures
