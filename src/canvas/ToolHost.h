#pragma once
/// CQN_VeskToolHost is everything an editing tool reaches outside itself:
/// the view's coordinates and repaint, the current document, page and
/// selection, undo, the drag record, the cursor, the tool stack, and the
/// main window's services (selection notices, panels, option bar, status
/// texts, zoom and scroll, text and colour pickers). The canvas implements it
/// and passes what belongs to the main window on to its own host; tests drive
/// the tools through a fake without any window.
///
/// Operations that only edit the document have working defaults here, built
/// on the document layer, so that every implementation behaves the same; an
/// implementation overrides them to add its window work (menus, panels).
/// Operations that belong to a window do nothing by default.
///
/// Units: canvas points are logical pixels; mat positions are inches;
/// geometry and drawing under the view transform are internal units
/// (1/96 inch). Borrowed documents, pages and objects stay owned by the
/// document layer.

#include "canvas/tools/Tool.h"

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>

class CQN_DrawingContext;
class CQN_UndoAction_Vesk;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskObjectGroupText;
class CQN_VeskPage;
class CQN_VeskPathNode;
class CQN_VeskSelection;
struct CQN_VeskSnapMatches;
class GlyphAttributes;

/// The cursor pictures of the canvas, by the number the tools set.
enum class CanvasCursor : int {
    System = 0, Tool = 1, Node = 2, NodeSegment = 3, NodeOver = 4, Cross = 5,
    PenDraw = 6, PenAddNode = 7, PenRemoveNode = 8, PenContinue = 9, PenClose = 10, PenNothing = 11,
    Hand = 12, Grab = 13, Move = 14, SizeNS = 15, SizeWE = 16, SizeNWSE = 17, SizeNESW = 18,
    OverText = 19, TextBeam = 20, Text = 21, TextVertical = 22, TextPath = 23, TextArch = 24,
    ZoomIn = 25, ZoomOut = 26, Dropper = 27,
    /// The rotate cursors of the eight grips, in grip order from top-left
    /// clockwise: top-left, top, top-right, right, bottom-right, bottom,
    /// bottom-left, left.
    RotateTopLeft = 28, RotateTop = 29, RotateTopRight = 30, RotateRight = 31,
    RotateBottomRight = 32, RotateBottom = 33, RotateBottomLeft = 34, RotateLeft = 35,
};

/// The kind of the drag under way: one number shared by all tools, each
/// setting and testing only its own values. 27 to 30 belong to the canvas's
/// guideline drags.
enum DragKind : int {
    DragNone = 0,
    DragRubberBand = 1,
    /// Selection grips (and the crop handles) in grip order; 2 is also a move.
    DragGripTopLeft = 2, DragGripTop = 3, DragGripTopRight = 4, DragGripRight = 5,
    DragGripBottomRight = 6, DragGripBottom = 7, DragGripBottomLeft = 8, DragGripLeft = 9,
    DragHand = 11, DragTextSelect = 12, DragPen = 13, DragNode = 14, DragSegment = 15,
    DragNodeBand = 16, DragZoom = 17, DragDropper = 18, DragStroke = 19, DragLasso = 20,
    DragLine = 21, DragKnife = 22, DragCropNew = 23, DragMoveFrame = 24, DragShape = 25,
    DragStencil = 26,
    DragGuideFirst = 27, DragGuideLast = 30,
};

/// The canvas's record of the drag under way. The canvas owns it; tools read
/// and write it through `CQN_VeskToolHost::Drag`.
struct CQN_VeskDragState
{
    double startX = 0, startY = 0;     ///< mat inches
    double currentX = 0, currentY = 0; ///< mat inches
    int kind = DragNone;
    int feedback = 0;
    /// The undo step of the drag, committed by `CommitMatDragUndo` when the
    /// document changed and deleted by `EndDrag` otherwise.
    std::unique_ptr<CQN_UndoAction_Vesk> pendingAction;
    /// The state flag the pending action saved its before state with (1 a
    /// page snapshot, 0 the selections); the after state takes the same.
    int pendingSnapshot = 0;
    bool active = false;
    bool moved = false;             ///< the pointer has left the start point
    bool rubberBandShown = false;
    double grabX = 0, grabY = 0;            ///< inches
    double startWidth = 0, startHeight = 0; ///< selection size at the start, inches
    double centreX = 0, centreY = 0;        ///< rotation centre, canvas pixels
    double startAngle = 0;                  ///< degrees
    double magnification = 1.0;
    int rotateType = 0;

    CQN_VeskDragState();
    ~CQN_VeskDragState();
    CQN_VeskDragState(const CQN_VeskDragState&) = delete;
    CQN_VeskDragState& operator=(const CQN_VeskDragState&) = delete;
};

/// The four texts of the ruler's option bar section.
struct CQN_VeskRulerReadout
{
    CQN_WideString start;  ///< "1.00, 1.00 in."
    CQN_WideString extent; ///< "3.00 x 4.00 in."
    CQN_WideString length; ///< "5.00 in."
    CQN_WideString angle;  ///< "53.13", degrees with y growing downward
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; ///< the line measured, mat inches
};

/// Handle codes of `ScaleSelectionByHandle`; `HandleSymmetric` scales about the centre.
enum SelectionHandle : unsigned {
    HandleTopLeft = 1, HandleTop = 2, HandleTopRight = 4, HandleLeft = 8, HandleRight = 16,
    HandleBottomLeft = 32, HandleBottom = 64, HandleBottomRight = 128, HandleSymmetric = 0x400,
};

/// Which grips the canvas draws around the selection: the basic set, the
/// advanced set, or the advanced set with the rotate grips shown.
enum class GripState : int { Basic = 0, Advanced = 1, Rotate = 2 };

/// Codes of `RotateSelectionByHandle`.
enum RotateCode : int { RotateTurn = 1, RotateSkewHorizontal = 2, RotateSkewVertical = 4 };

class CQN_VeskToolHost
{
public:
    CQN_VeskToolHost();
    virtual ~CQN_VeskToolHost();
    CQN_VeskToolHost(const CQN_VeskToolHost&) = delete;
    CQN_VeskToolHost& operator=(const CQN_VeskToolHost&) = delete;

    // === Document ===============================================================

    /// The current document; null while none is open.
    [[nodiscard]] virtual CQN_VeskDocument* GetDocument() const { return nullptr; }
    /// The current page of the current document, or null.
    [[nodiscard]] CQN_VeskPage* GetPage() const;
    /// The current page's selection, or null.
    [[nodiscard]] CQN_VeskSelection* GetSelection() const;

    // === View =====================================================================

    /// The view's zoom (1 shows 96 logical pixels per inch).
    [[nodiscard]] virtual double GetZoom() const;
    /// A canvas point in mat inches, and back.
    virtual void DeviceToMat(double x, double y, double& matX, double& matY) const;
    virtual void MatToDevice(double matX, double matY, double& x, double& y) const;
    /// The mat point (inches) at the centre of the window.
    virtual void GetWindowCentrePoint(double& matX, double& matY) const { matX = matY = 0; }
    /// Sets the context's transform so that drawing in internal units lands
    /// on the canvas's logical pixels.
    virtual void ApplyViewTransform(CQN_DrawingContext& context) const;
    /// The pointer's position now (canvas pixels).
    [[nodiscard]] virtual CQN_CanvasPoint GetPointerPosition() const { return {}; }
    /// The keys held now; mouse events carry their own state.
    [[nodiscard]] virtual bool IsShiftDown() const { return false; }
    [[nodiscard]] virtual bool IsControlDown() const { return false; }
    [[nodiscard]] virtual bool IsAltDown() const { return false; }
    [[nodiscard]] virtual bool IsSpaceDown() const { return false; }
    /// The document unit's factor from inches: 25.4 mm, 2.54 cm, 1 inch.
    [[nodiscard]] double GetUnitFactor() const;

    // === Repaint ==================================================================

    /// The design changed: the canvas renders the page again and repaints.
    virtual void Redraw() {}
    /// Only the tool's feedback or the hover changed: the canvas repaints
    /// over its cached picture of the page.
    virtual void RequestOverlayRepaint() {}
    /// Paints the mat as it shows without the design (surround, body, grid)
    /// into a tool's overlay, through the context's present clip.
    virtual void PaintBareMat(CQN_DrawingContext& /*context*/) const {}
    /// Shows or hides the selection grips while a tool draws over them.
    virtual void ShowSelectionOverlay(bool /*shown*/) {}
    /// The object drawn highlighted under the pointer (null for none).
    virtual void SetHoveredObject(CQN_VeskObject* object) { hovered_ = object; }
    [[nodiscard]] CQN_VeskObject* GetHoveredObject() const { return hovered_; }
    /// The node drawn highlighted under the pointer (null for none).
    virtual void SetHoveredNode(CQN_VeskPathNode* node) { hoveredNode_ = node; }
    [[nodiscard]] CQN_VeskPathNode* GetHoveredNode() const { return hoveredNode_; }
    /// Whether the canvas draws the selected objects' nodes (the node tool).
    virtual void ShowNodeMarks(bool /*shown*/) {}
    virtual void SetCursorType(CanvasCursor /*cursor*/, bool /*force*/ = false) {}
    /// The grips the canvas draws; the selection tool switches them while a
    /// rotate grip is dragged.
    virtual void SetGripState(GripState state) { gripState_ = state; }
    [[nodiscard]] GripState GetGripState() const { return gripState_; }

    // === Drag ==================================================================

    [[nodiscard]] CQN_VeskDragState& Drag() { return drag_; }
    [[nodiscard]] const CQN_VeskDragState& Drag() const { return drag_; }
    /// Starts a drag at a mat point: the previous pending action goes, the
    /// document change counter is reset, a given action saves the selection
    /// as its before state and becomes the pending action; start and current
    /// point, kind and feedback kind are set, the drag is active and the
    /// mouse captured. `snapshot` 1 saves the page instead of the selections.
    void BeginMatDragUndo(double x, double y, int kind, std::unique_ptr<CQN_UndoAction_Vesk> action,
                          int snapshot = 0);
    /// Commits the pending action when the document changed since the drag
    /// began (its after state saved), else deletes it; true when committed.
    bool CommitMatDragUndo();
    /// Ends the drag: kind 0, inactive, the pending action deleted, the edited
    /// text forgotten, the mouse released; with `popTools` the temporary
    /// tools are popped.
    void EndDrag(bool popTools = false);
    /// The pointer is captured by the canvas while a drag runs.
    virtual void CaptureMouse(bool /*capture*/) {}

    // === Tool stack ===============================================================

    /// The tool object of an id (null for ids without one).
    [[nodiscard]] virtual CQN_VeskToolUI* GetTool(ToolId /*id*/) const { return nullptr; }
    /// How many ids the stack holds, and the ids at its bottom and just below its top.
    [[nodiscard]] virtual int ToolStackSize() const { return 0; }
    [[nodiscard]] virtual ToolId ToolStackBottom() const { return ToolId::Arrow; }
    [[nodiscard]] virtual ToolId ToolStackBelowTop() const { return ToolId::Arrow; }
    /// Push the tool as a temporary tool and make it current; false when it
    /// is already on top.
    virtual bool SelectArrowTool() { return false; }
    virtual bool SelectArrowNodeTool() { return false; }
    virtual bool SelectZoomTool() { return false; }
    virtual bool SelectZoomOutTool() { return false; }
    /// Pops the temporary tools back to the base tool (two or more ids only).
    virtual void PopTemporaryTools() {}
    /// Makes the zoom tool current for a gesture started in another tool.
    virtual void HandOverToZoomTool(const CQN_CanvasPoint& /*point*/, double /*value*/) {}
    /// Makes a tool the document's current tool with a fresh stack, updating
    /// the tool palette and the status hint.
    virtual void SetCurrentTool(ToolId /*id*/) {}

    // === Undo =====================================================================

    /// A new undo step of the current document named by the text (null
    /// without a document).
    [[nodiscard]] virtual std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name);
    /// Pushes a filled step on the document's undo stack (and updates the
    /// Undo and Redo menus).
    virtual void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action);

    // === Edits the main window carries out ==========================================

    /// Deletes the selected objects as one step "Delete shape", committed only
    /// when something was deleted; false without a page.
    virtual bool DeleteSelection();
    /// Adds the object to the current page as a new layer in the step
    /// "Add shape" and makes it the only selected object; false (the object
    /// destroyed) without a page.
    virtual bool AddObject(std::unique_ptr<CQN_VeskObject> object);
    /// Replaces the selection by the object after (1) or before (-1) the
    /// first selected one; false without a page.
    virtual bool SelectNextObject(int direction);
    /// Moves the selection by the option `arrow_key_increment` (direction 0
    /// left, 1 right, 2 up, 3 down) as one undo step of the name, none when
    /// nothing moved; the canvas and the properties follow. False without a page.
    virtual bool NudgeSelection(int direction, const CQN_WideString& stepName);
    /// Types one character into the selected text at its caret, or starts a
    /// new text of the tool's kind at the document's insertion point, as the
    /// step "Add text". False when nothing was added.
    virtual bool AddGlyph(char32_t /*character*/, ToolId /*tool*/) { return false; }
    /// Deletes the selected characters of the single selected text, or the
    /// one before (backward) or after the caret, as the step "Delete text".
    virtual bool DeleteTextChars(bool /*backward*/) { return false; }
    /// The eyedropper's pick, carried out by the properties panel: shows the
    /// picked object's fill or stroke while the button is held, and on apply
    /// copies it to the selection and into the default style for new shapes,
    /// recording undo items in the action. Null shows the selection's own.
    virtual void PickFillFrom(CQN_VeskObject* /*object*/, double /*x*/, double /*y*/, bool /*apply*/,
                              CQN_UndoAction_Vesk* /*action*/)
    {
    }
    virtual void PickStrokeFrom(CQN_VeskObject* /*object*/, bool /*apply*/, CQN_UndoAction_Vesk* /*action*/)
    {
    }
    /// The replace-colour option bar takes the object's fill as its source.
    virtual void SetReplaceSource(CQN_VeskObject* /*object*/) {}

    // === Node editing (the canvas's transform feedback) ===========================

    /// Moves the selected nodes by a delta in inches, showing the snap lines
    /// of the match when given.
    virtual void MoveSelectedNodesBy(double dx, double dy, const CQN_VeskSnapMatches* match = nullptr);
    /// Deletes the selected nodes as one step "Delete nodes" (none when
    /// nothing was deleted); objects left without nodes go with their empty
    /// parents. True when a step was committed.
    virtual bool DeleteSelectedNodes();

    // === Selection transforms during a drag (the canvas's transform feedback) ========

    /// Moves the selection so that its top-left lands at the point (inches),
    /// along 45-degree steps from the drag start with `constrain`.
    virtual void MoveSelectionTo(double /*x*/, double /*y*/, bool /*constrain*/) {}
    /// Resizes the selection by a delta (inches) at a handle
    /// (`SelectionHandle`), keeping the aspect ratio when asked.
    virtual void ScaleSelectionByHandle(double /*dx*/, double /*dy*/, bool /*keepAspect*/, unsigned /*handle*/) {}
    /// Rotates or skews (`RotateCode`) the selection by the pointer's
    /// position relative to the drag's rotation centre (canvas pixels).
    virtual void RotateSelectionByHandle(double /*dx*/, double /*dy*/, int /*code*/) {}
    /// Rotates the selection by the angle (degrees) from the drag start;
    /// answers the resulting angle in 0..360.
    virtual double RotateSelectionBy(double /*degrees*/) { return 0; }
    /// Scales the selection about its centre during a magnify gesture.
    virtual void ZoomSelectionBy(double /*mx*/, double /*my*/, unsigned /*handle*/) {}

    // === Panels, option bar and status bar ===========================================

    /// The selection of the current page changed.
    virtual void OnSelectionChanged(bool /*refreshLayers*/) {}
    virtual void RefreshCanvas() { Redraw(); }
    virtual void RefreshLayers() {}
    virtual void RefreshProperties() {}
    /// The option bar shows the sections of the current selection.
    virtual void UpdateToolOptionBar() {}
    /// Shows a mat point, in inches, in the document's unit in the status bar.
    virtual void SetStatusPosition(double /*x*/, double /*y*/) {}
    virtual void ShowRulerReadout(const CQN_VeskRulerReadout& /*readout*/) {}
    /// Shows a zoom factor as a percentage in the status bar and the option bar.
    virtual void ShowZoom(double /*zoom*/) {}
    virtual void ShowErrorBox(const CQN_WideString& /*caption*/, const CQN_WideString& /*text*/) {}
    virtual void PutClipboardText(const CQN_WideString& /*text*/) {}

    // === Zoom and scroll ===========================================================

    /// A zoom strictly between 0.01 and 100 becomes the document's zoom, and
    /// the view zooms about the mat point; others leave the zoom as it is.
    virtual void SetZoom(double /*zoom*/, double /*x*/, double /*y*/) {}
    /// Fits the rectangle (internal units) into the view and answers the zoom.
    virtual double ZoomToRect(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/) { return GetZoom(); }
    virtual void GetScrollPosition(int& h, int& v) const
    {
        h = 0;
        v = 0;
    }
    /// Negative positions become 0.
    virtual void SetScrollPosition(int /*h*/, int /*v*/) {}

    // === Text editing =============================================================

    /// Shows or hides the blinking text caret.
    virtual void ShowTextCaret(bool /*shown*/) {}
    /// The caret line, internal units.
    virtual void SetCaretLine(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/) {}
    /// The caret follows the single selected text's caret.
    virtual void UpdateCaretFromText();
    /// The text whose characters a drag selects (null when none).
    void SetEditedText(CQN_VeskObjectGroupText* text) { editedText_ = text; }
    [[nodiscard]] CQN_VeskObjectGroupText* GetEditedText() const { return editedText_; }
    /// The size of new characters, inches.
    [[nodiscard]] virtual double GetDefaultFontSize() const { return 1.0; }
    /// The attributes new glyphs take, shown in the font controls.
    virtual void SetDefaultTextFont(const GlyphAttributes& /*attributes*/) {}
    virtual void ShowGlyphAttributes(const GlyphAttributes& /*attributes*/) {}
    /// Set when a font was just chosen in the font controls while a text tool
    /// was current; the text tools keep the chosen font shown until a release.
    bool fontJustChosen = false;

private:
    CQN_VeskDragState drag_;
    CQN_VeskObject* hovered_ = nullptr;
    CQN_VeskPathNode* hoveredNode_ = nullptr;
    CQN_VeskObjectGroupText* editedText_ = nullptr;
    GripState gripState_ = GripState::Basic;
};
