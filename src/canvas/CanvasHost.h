#pragma once
/// What the mat canvas asks of the main window: the current document, the
/// two scroll bars that the window owns beside the canvas, the status bar,
/// the panels that follow the selection, the undo list and the commands the
/// canvas hands on (context menus, wheel zoom, tool keys). The main window
/// implements it; tests implement it with a fake. The canvas borrows its
/// host for its whole life.
///
/// Units: scroll positions and ranges are canvas pixels (logical pixels of
/// the window); texts are what the status bar shows, ready formatted.

#include <memory>

#include "foundation/text/WideString.h"

class CQN_DrawingContext;
class CQN_Menu;
class CQN_VeskObject;
class GlyphAttributes;
struct CQN_VeskRulerReadout;
class CQN_UndoAction_Vesk;
class CQN_VeskDocument;
struct CQN_VeskPrintSetup;

/// The area the registration marks cover, in mat inches, as the mark set
/// reports it after drawing itself; empty when no marks were drawn.
struct CQN_VeskMarkArea
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool IsEmpty() const { return !(x1 > x0 && y1 > y0); }
};

class CanvasHost
{
public:
    virtual ~CanvasHost() = default;

    // --- the document shown ----------------------------------------------------
    /// The current document, or null (the canvas then shows a dark surface).
    [[nodiscard]] virtual CQN_VeskDocument* GetCurrentDocument() const = 0;
    /// The printer choice of the open documents (print margins); null when none.
    [[nodiscard]] virtual const CQN_VeskPrintSetup* GetPrintSetup() const = 0;

    // --- the scroll bars ------------------------------------------------------------
    /// The two bar positions; 0 for a bar that cannot be read.
    virtual void GetCanvasScrollPos(int& x, int& y) const = 0;
    /// Sets both positions (each raised to 0), then calls the canvas's
    /// `ScrollChanged`.
    virtual void ScrollCanvasTo(int x, int y) = 0;
    /// The bars run from 0 to these.
    virtual void SetCanvasScrollRange(int maxX, int maxY) = 0;
    /// The wheel over the canvas without Shift or Alt scrolls the view
    /// (KeyFlags of the wheel event); false when the window does not scroll.
    virtual bool ScrollCanvasByWheel(int delta, unsigned keys) = 0;

    // --- status bar ---------------------------------------------------------------------
    virtual void SetStatusText(const CQN_WideString& text) = 0;
    /// The pointer's mat position, " %.2f, %.2f" in the document's unit.
    virtual void SetStatusPosition(const CQN_WideString& text) = 0;
    /// The tool field: position and size of the dragged selection.
    virtual void SetStatusToolName(const CQN_WideString& text) = 0;

    // --- panels that follow the page ------------------------------------------------
    virtual void RefreshLayers(int flags) = 0;
    virtual void RefreshPropertySections() = 0;
    /// The position and size fields of the properties panel.
    virtual void RefreshTransformFields() = 0;
    /// The page's selection changed; with `refreshLayers` the layers list too.
    virtual void OnSelectionChanged(bool refreshLayers) = 0;

    // --- undo -------------------------------------------------------------------------------
    /// A new named undo step of the current document; null without one.
    [[nodiscard]] virtual std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name,
                                                                                int tag) = 0;
    /// Pushes the finished step onto the current document's undo list.
    virtual void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) = 0;

    // --- commands ---------------------------------------------------------------------------
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    /// A command id of a context menu (or 0 when none was chosen).
    virtual void ForwardCommand(int commandId) = 0;
    /// Makes the tool current in the document, the palette and the canvas
    /// (the canvas's `SelectTool` with a fresh stack).
    virtual void SetTool(int toolId, int flag) = 0;
    /// The cut preview's option window closes.
    virtual void ClosePreviewOptions() = 0;
    /// Checks the current entries of the context menu's submenus.
    virtual void UpdateMatSizeMenu(CQN_Menu& menu) = 0;
    virtual void UpdateMaterialSizeMenu(CQN_Menu& menu) = 0;
    virtual void UpdateUnitsMenu(CQN_Menu& menu) = 0;
    virtual void UpdatePathMenu(CQN_Menu& menu) = 0;
    /// Whether the main window would run the command now: a context menu
    /// greys what its menu bar greys.
    [[nodiscard]] virtual bool IsCommandEnabled(int commandId) const = 0;

    // --- what the editing tools ask for ---------------------------------------------
    /// The tool option bar shows the sections of the current tool and selection.
    virtual void UpdateToolOptionBar() = 0;
    /// The ruler tool's four texts in the option bar.
    virtual void ShowRulerReadout(const CQN_VeskRulerReadout& readout) = 0;
    /// The zoom as a percentage in the status bar and the option bar.
    virtual void ShowZoom(double zoom) = 0;
    virtual void ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text) = 0;
    virtual void PutClipboardText(const CQN_WideString& text) = 0;
    /// Types one character into the selected text, or starts a text of the
    /// tool's kind at the insertion point, as one undo step; false when
    /// nothing was added.
    virtual bool AddGlyph(char32_t character, int toolId) = 0;
    /// Deletes the selected characters, or the one before or after the caret.
    virtual bool DeleteTextChars(bool backward) = 0;
    /// Deletes the selected objects as one undo step "Delete shape" (their
    /// fonts leave the document's font list), then refreshes the canvas,
    /// layers and properties; false without a page.
    virtual bool DeleteSelectedObjects() = 0;
    /// Adds an object a tool drew to the current page as one undo step
    /// "Add shape" and makes it the only selected object; false (the object
    /// destroyed) without a page.
    virtual bool AddDrawnObject(std::unique_ptr<CQN_VeskObject> object) = 0;
    /// Replaces the selection by the object after (1) or before (-1) the
    /// first selected one, with the refreshes that follow; false without a page.
    virtual bool SelectNextObject(int direction) = 0;
    /// The replace-colour option bar takes the object's fill as its source.
    virtual void SetReplaceSource(CQN_VeskObject* object) = 0;
    /// The eyedropper's pick in the Fill & Stroke section: flags 0 show the
    /// source's fill (or stroke) while the button is held, 1 also apply it
    /// to the selection and the style of new shapes, 2 show the selection's
    /// own again. False without a source (flags other than 2) or a section.
    virtual bool ShowOrApplyFillFromEyedropper(CQN_VeskObject* /*source*/, double /*x*/, double /*y*/,
                                               unsigned /*flags*/, CQN_UndoAction_Vesk* /*action*/)
    {
        return false;
    }
    virtual bool ShowOrApplyStrokeFromEyedropper(CQN_VeskObject* /*source*/, unsigned /*flags*/,
                                                 CQN_UndoAction_Vesk* /*action*/)
    {
        return false;
    }
    /// The size of new characters (inches), and the font attributes they take.
    [[nodiscard]] virtual double GetDefaultFontSize() const = 0;
    virtual void SetDefaultTextFont(const GlyphAttributes& attributes) = 0;
    virtual void ShowGlyphAttributes(const GlyphAttributes& attributes) = 0;

    // --- registration marks -----------------------------------------------------------
    /// Lays the current cutter's mark set out for the document's current
    /// page and draws it into the context (internal units under the view
    /// transform); answers the area the marks cover. Without a mark set
    /// nothing is drawn and the area stays empty.
    virtual CQN_VeskMarkArea DrawRegMarks(CQN_VeskDocument& document, CQN_DrawingContext& context) = 0;
};
