#pragma once
/// CQN_VeskControlMatUI is the mat canvas: the drawn control of the main
/// window that shows the current page of the current document on a picture
/// of the cutter's mat, inside a large scrollable pasteboard with a ruler
/// band along the top and the left edge. It converts window pixels to mat
/// inches and back, keeps the zoom and the scroll position, paints mat,
/// design, guidelines and selection from cached surfaces, owns one object of
/// every editing tool with a stack of tool ids, and routes mouse and
/// keyboard input to the current tool.
///
/// Ownership: the main window owns one canvas for its whole life and is its
/// `CanvasHost`; the canvas owns its tools, its surfaces, its menus and the
/// drag record. Documents, pages and objects are borrowed through the host
/// at the moment they are needed. The canvas is the tools' host
/// (`CQN_VeskToolHost`): what a tool asks of the main window it passes on.
///
/// Units and coordinates:
/// - window positions are logical pixels of the control (x right, y down);
///   the surfaces hold `displayScale` device pixels per logical pixel;
/// - mat positions are inches; object geometry is internal units (1/96 inch);
/// - z is the zoom, u = 96 z pixels per inch; scroll (sx, sy) never negative;
/// - the scroll-space pixel of mat inch (0, 0) is the origin
///   o = M + F + R per axis, with the pasteboard margin M = int(1920 z + 16),
///   the frame band F = int(40 z) and the mat ruler strip R = int(12 z);
/// - a mat point x lies at window pixel 96 z x + o - s, and back:
///   x = (s + pixel - o) / z / 96 (`MatToDevice`, `DeviceToMat`).
/// The mat's first dimension runs across the window in landscape layout and
/// down it otherwise (`SetMatSize`).
///
/// Repaints are explicit: an operation that changes what is shown renders
/// the affected surfaces and presents the window surface; the paint event
/// only copies it. Tools draw their feedback onto the window surface and
/// present the changed rectangle (`BlitToCaptureDC`).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/ToolHost.h"
#include "canvas/ToolIds.h"
#include "canvas/ToolStack.h"
#include "canvas/tools/ToolSet.h"
#include "foundation/text/WideString.h"
#include "model/path/Bounds.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Geometry.h"

class CanvasHost;
class CQN_DrawingContext;
class CQN_FilePath;
class CQN_Menu;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskToolUI;
struct CQN_VeskSnapMatches;
struct MatGeometry;

/// Flags of `SetMatSize`, `SetMaterialSize`, `ReapplyMatAndMaterial` and
/// `UpdateRulers`. Callers pass Landscape or Portrait from the document's
/// orientation (a vertical document is portrait).
enum MatLayoutFlag : unsigned { MatLandscape = 0x1, MatPortrait = 0x2, MatRenderNow = 0x4 };

/// Flags of `ShowCutPreview` and `ShowPreview`. The canvas acts on the node
/// pass and the registration marks; the other bits record which kinds of line
/// the preview options show.
enum CutPreviewFlag : unsigned {
    CutPreviewNodes = 0x1,    ///< an extra pass draws each object's nodes
    CutPreviewRegMarks = 0x2, ///< the document's registration marks
    CutPreviewCut = 0x4,
    CutPreviewDraw = 0x8,
    CutPreviewScore = 0x10,
    CutPreviewPrint = 0x20,
    CutPreviewPrintMargins = 0x40,
};

/// Flags of `Redraw`.
enum RedrawFlag : unsigned { RedrawMat = 0x1, RedrawNoSelection = 0x2 };

/// Flags of `DragMoveSelection`. The handles of `DragResizeSelection` are
/// the tools' `SelectionHandle` codes, the modes of `DragRotateSelection`
/// their `RotateCode`s.
enum MoveFlag : unsigned { MoveX = 0x1, MoveY = 0x2, MoveConstrain45 = 0x400, MoveAlt = 0x800 };

/// True for the four guideline drags of the rulers.
[[nodiscard]] constexpr bool IsGuidelineDrag(int kind) { return kind >= DragGuideFirst && kind <= DragGuideLast; }
/// True for the transform drags whose extent the rulers shade.
[[nodiscard]] constexpr bool IsTransformDrag(int kind) { return kind >= 2 && kind <= 8; }
/// The canvas's own drag kinds: a press in a ruler, then a guideline on the move.
enum GuideDragKind : int {
    DragPullHorizontalGuide = 27, DragPullVerticalGuide = 28, DragMoveHorizontalGuide = 29, DragMoveVerticalGuide = 30,
};

class CQN_VeskControlMatUI : public CQN_ControlDrawn, public CQN_VeskToolHost
{
public:
    /// A canvas for the host, with one object of every editing tool.
    explicit CQN_VeskControlMatUI(CanvasHost& host);
    ~CQN_VeskControlMatUI() override;

    [[nodiscard]] CanvasHost& GetHost() const { return host_; }
    /// The host's current document (its current page: `GetPage`), or null.
    [[nodiscard]] CQN_VeskDocument* GetDocument() const override;

    // === Window, coordinates, zoom and scroll ==================================

    /// The attach step: menus, cursor table and icons, rulers on, the
    /// 12 x 6 inch mat and material.
    bool Subclass() override;
    /// Loads the grip pictures again at the display's density and applies
    /// the 12 x 6 inch mat, as the attach step does; the main window calls it
    /// once its bars are made.
    void LoadHandleIcons();
    /// The selection's grips in grip order: top-left, top, top-right, right,
    /// bottom-right, bottom, bottom-left, left.
    static constexpr int kGripCount = 8;
    /// The picture numbers of the set of a grip state, in grip order.
    [[nodiscard]] static const std::array<int, kGripCount>& GripPictureIds(GripState set);
    /// Whether the grip's picture was loaded (only a canvas with a window loads them).
    [[nodiscard]] bool HasGripPicture(GripState set, int grip) const;
    /// Scroll extent plus twice the pasteboard margin, per axis.
    void GetContentSize(int& width, int& height) const override;
    /// The window got a new client size: surfaces follow, the mat is drawn again.
    bool OnResize(int width, int height) override;
    /// As a resize, with the display's pixel density (tests and pictures).
    void SetClientSize(int width, int height, double displayScale);
    [[nodiscard]] int GetClientWidth() const { return clientWidth_; }
    [[nodiscard]] int GetClientHeight() const { return clientHeight_; }
    [[nodiscard]] double GetDisplayScale() const { return displayScale_; }

    /// Reads the scroll positions from the host (raised to 0) and renders everything again.
    void ScrollChanged();
    [[nodiscard]] int GetScrollX() const { return scrollX_; }
    [[nodiscard]] int GetScrollY() const { return scrollY_; }
    void SetRulersVisible(bool on, bool invalidate);
    [[nodiscard]] bool AreRulersVisible() const { return rulersVisible_; }

    [[nodiscard]] double GetZoom() const override { return zoom_; }
    /// Stores z and lays the mat out again (rendering when asked); no clamping.
    void SetZoom(double z, bool rerender);
    /// A zoom strictly between 0.01 and 100 becomes the document's zoom and
    /// the view zooms about the mat point; others change nothing.
    void SetZoom(double z, double xInches, double yInches) override;
    /// Zooms to z and scrolls so that the mat point (inches) is centred; an
    /// argument of exactly 0 aligns that axis with the pasteboard margin.
    void ZoomAt(double z, double xInches, double yInches);
    /// The status bar's position field: the mat point under the pointer.
    void ShowPointerStatus();
    /// Fits the rectangle (internal units) into the window, centred; a
    /// rectangle empty on one axis is fitted by the other. A fit strictly
    /// between 0.01 and 100 is stored in the document; any other leaves the
    /// view as it is. Answers the view's zoom.
    double ZoomToRect(const CQN_VeskBounds& rect);
    double ZoomToRect(double x0, double y0, double x1, double y1) override { return ZoomToRect({x0, y0, x1, y1}); }
    void GetScrollPosition(int& x, int& y) const override;
    void SetScrollPosition(int x, int y) override;

    /// Mat size a x b inches (first and second dimension) in the layout the
    /// flags give; with MatRenderNow everything is drawn again.
    void SetMatSize(double a, double b, unsigned flags);
    /// Material size; MatPortrait turns it; MatRenderNow draws again.
    void SetMaterialSize(double a, double b, unsigned flags);
    void ReapplyMatAndMaterial(unsigned flags);
    void UpdateRulers(unsigned flags);
    [[nodiscard]] double GetMatA() const { return matA_; }
    [[nodiscard]] double GetMatB() const { return matB_; }
    [[nodiscard]] bool IsLandscape() const { return landscape_; }
    /// The mat extent in inches: across and down.
    [[nodiscard]] double GetMatWidth() const { return matW_; }
    [[nodiscard]] double GetMatHeight() const { return matH_; }
    /// The whole-inch extents int(W + 0.95) and int(H + 0.95).
    [[nodiscard]] int GetWholeWidth() const { return wholeW_; }
    [[nodiscard]] int GetWholeHeight() const { return wholeH_; }
    /// The material as set, and turned for a portrait layout.
    [[nodiscard]] double GetMaterialA() const { return materialA_; }
    [[nodiscard]] double GetMaterialB() const { return materialB_; }
    [[nodiscard]] double GetTurnedMaterialA() const { return turnedMaterialA_; }
    [[nodiscard]] double GetTurnedMaterialB() const { return turnedMaterialB_; }

    [[nodiscard]] int GetPasteboardMarginX() const { return marginX_; }
    [[nodiscard]] int GetPasteboardMarginY() const { return marginY_; }
    [[nodiscard]] int GetRulerSize() const { return kRulerBand; }
    [[nodiscard]] int GetFrameBand() const { return frameBand_; }
    [[nodiscard]] int GetRulerStrip() const { return rulerStrip_; }
    [[nodiscard]] int GetOriginX() const { return originX_; }
    [[nodiscard]] int GetOriginY() const { return originY_; }
    [[nodiscard]] const CQN_IntRect& GetScrollExtentRect() const { return scrollExtent_; }
    /// The scroll extent at the current zoom for whole-inch extents; stores
    /// them, the origin and the ruler rectangles.
    void LayoutScrollExtent(int wholeWidth, int wholeHeight, CQN_IntRect& out);
    /// The same extent at zoom 1 with the current bands; nothing stored.
    void GetScrollExtentAtZoomOne(int wholeWidth, int wholeHeight, CQN_IntRect& out) const;
    /// Content less client size per axis, raised to 0.
    void GetMaxScroll(int& x, int& y) const;
    [[nodiscard]] const CQN_IntRect& GetTopRulerRect() const { return topRuler_; }
    [[nodiscard]] const CQN_IntRect& GetLeftRulerRect() const { return leftRuler_; }

    /// Window pixel to mat inches and back (see the header).
    void DeviceToMat(double x, double y, double& xInches, double& yInches) const override;
    void MatToDevice(double xInches, double yInches, double& x, double& y) const override;
    /// Inches to window pixels, each edge truncated toward zero.
    void MatRectToDevice(double x0, double y0, double x1, double y1, CQN_IntRect& out) const;
    /// Internal units to window pixels, truncated.
    void PixelRectToDevice(const CQN_VeskBounds& units, CQN_IntRect& out) const;
    [[nodiscard]] bool IsMatPointVisible(double xInches, double yInches) const;
    /// Screen point to inches; true when it lies on the whole-inch mat.
    bool IsScreenPointOnMat(int screenX, int screenY, double& xInches, double& yInches) const;
    void GetViewCentrePoint(double& xInches, double& yInches) const;
    /// Where new objects go: a quarter into the visible mat.
    void GetPlacementPoint(double& xInches, double& yInches) const;
    /// The centre of the part of the mat the view shows, the rulers' band
    /// left out; along an axis in which the view shows none of the mat, the
    /// view's centre. Inches.
    void GetVisibleMatCentre(double& xInches, double& yInches) const;
    void GetWindowCentrePoint(double& xInches, double& yInches) const override;
    void GetMatPointUnderCursor(double& xInches, double& yInches) const;
    /// The pointer in client coordinates (the last one seen when the window cannot be asked).
    void GetCursorClientPoint(int& x, int& y) const;
    [[nodiscard]] CQN_CanvasPoint GetPointerPosition() const override;
    /// The current page's selection in window pixels; false without a page.
    bool GetSelectionDeviceRect(CQN_IntRect& out) const;
    /// The zoom at which the mat with its frame fits the window (mode 2 and
    /// more: the width only). Leaves the zoom at 1 as a side effect.
    double GetFitZoom(double mode);
    /// (96 W + 104) z, and the free space left on each axis at z.
    double GetFitSpace(double z, double& freeX, double& freeY) const;
    void GetFitCentre(double z, double& xInches, double& yInches) const;
    /// 25.4 for millimetres, 2.54 for centimetres, 1 for inches.
    [[nodiscard]] double GetUnitFactor() const;
    /// The cutter's company name, which the mats of device type 33 show.
    void SetBrandLabel(const CQN_WideString& label) { brandLabel_ = label; }
    [[nodiscard]] const CQN_WideString& GetBrandLabel() const { return brandLabel_; }

    // === Input routing and the tool stack ======================================

    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;
    bool OnRightMouseDown(int x, int y, unsigned keys) override;
    bool OnRightMouseUp(int x, int y, unsigned keys) override;
    /// At the last pointer position seen.
    bool OnWheelTurned(int delta, unsigned keys) override;
    /// Shift is swallowed; Alt zooms; Ctrl zooms keeping the mat point under
    /// the pointer where it is; otherwise the window scrolls.
    bool OnWheelAt(int delta, unsigned keys, int x, int y) override;
    bool OnKeyPressed(int key, unsigned modifiers, bool autoRepeat) override;
    bool OnKeyReleased(int key, unsigned modifiers, bool autoRepeat) override;
    bool OnTextInput(const CQN_WideString& text) override;
    void OnTimer(int timerId) override;

    /// The handlers of the window's input; each answers true when consumed.
    bool OnButtonDown(int x, int y, unsigned flags);
    bool OnButtonUp(int x, int y, unsigned flags);
    bool OnPointerMove(int x, int y, unsigned flags);
    bool OnRightButtonDown(int x, int y, unsigned flags);
    bool OnRightButtonUp(int x, int y, unsigned flags);
    bool OnDoubleClickAlt(int x, int y, unsigned flags);
    /// One character typed (control codes never arrive here).
    bool OnCharInput(char32_t character);
    /// A key went down; true for the keys the canvas knows.
    bool HandleKeyDown(int key);
    bool OnModifiersChanged(unsigned mask);
    bool OnArrowLeft();
    bool OnArrowRight();
    bool OnArrowUp();
    bool OnArrowDown();
    bool OnDeleteKey();
    bool OnBackspaceKey();
    bool OnExecuteKey();
    bool OnEnterKey();
    bool OnTabKey();
    bool OnEscapeKey();
    bool OnSpaceKey();

    // Touch and gesture entries. Each stores the point as the pointer's
    // position first. The touch screen and the touchpad of the window reach
    // them through OnTouch and OnGesture.

    /// A tap: the tool's one-event click.
    bool OnTap(int x, int y, unsigned flags);
    /// A tap with two fingers: the tool's second kind of click.
    bool OnSecondaryTap(int x, int y);
    /// A finger goes down, moves, goes up: the pointer and the left button
    /// (the flags are also the document's input flags); they answer false.
    bool OnTouchDown(int x, int y, unsigned flags);
    bool OnTouchMove(int x, int y, unsigned flags);
    bool OnTouchUp(int x, int y, unsigned flags);
    /// A pinch starts with the scale factor so far (phase: kGestureBegin).
    bool OnZoomGesture(int x, int y, double factor, int phase);
    /// The pinch is over; a tool that handed it to the zoom tool is current again.
    bool OnZoomGestureEnd(int x, int y);
    /// The pinch's scale since it started.
    bool OnScaleGesture(double factor);
    bool OnScaleGestureEnd(int x, int y);
    bool OnTransformGestureBegin();
    bool OnTransformGestureEnd(int x, int y);
    /// The twist since it started, radians, clockwise on the screen.
    bool OnRotateGesture(double angle);
    bool OnRotateGestureEnd(int x, int y);
    /// The zoom tool takes the pinch for a moment.
    bool BeginTemporaryZoom(int x, int y, double factor, int phase);
    void HandOverToZoomTool(const CQN_CanvasPoint& point, double value) override;
    /// The window's fingers: a tap, a two-finger tap, or a drag that starts
    /// once the first finger has left its place by more than kTapSlop.
    bool OnTouch(const CQN_TouchStep& step) override;
    /// The window's touchpad gestures: a pinch becomes a zoom or a twist,
    /// whichever passes its threshold first, until the fingers lift.
    bool OnGesture(const CQN_GestureStep& step) override;
    static constexpr int kTapSlop = 8;            ///< pixels
    static constexpr double kPinchThreshold = 0.04; ///< change of scale
    static constexpr double kTwistThreshold = 6;    ///< degrees
    static constexpr int kGestureBegin = 1;

    /// Makes the id's tool current (with push: on a fresh stack); ends a
    /// cut preview; finishes the previous tool's edit; sets cursor and mode;
    /// repaints.
    void SelectTool(int id, bool push);
    [[nodiscard]] int GetCurrentToolId() const { return toolId_; }
    [[nodiscard]] CQN_VeskToolUI* GetCurrentTool() const { return tool_; }
    [[nodiscard]] ToolMode GetToolMode() const { return toolMode_; }
    void SetToolMode(ToolMode mode) { toolMode_ = mode; }
    /// The object of a tool id (ids 0 to 30 except 5 and 12), or null.
    [[nodiscard]] CQN_VeskToolUI* GetCanvasTool(int id) const { return stack_.GetCanvasTool(id); }
    /// The object of any id that has one, 31 included.
    [[nodiscard]] CQN_VeskToolUI* GetToolObject(int id) const;
    [[nodiscard]] CQN_VeskToolUI* GetTool(ToolId id) const override { return GetToolObject(ToInt(id)); }
    [[nodiscard]] const CQN_VeskToolStack& GetToolStack() const { return stack_; }
    [[nodiscard]] int ToolStackSize() const override { return static_cast<int>(stack_.Size()); }
    [[nodiscard]] ToolId ToolStackBottom() const override;
    [[nodiscard]] ToolId ToolStackBelowTop() const override;
    bool PushCanvasTool(int id) { return stack_.PushCanvasTool(id); }
    void ClearCanvasToolStack() { stack_.ClearCanvasToolStack(); }
    /// Pops the temporary tools back to the bottom one; nothing with fewer
    /// than two ids. Runs after every key release and left-button release.
    void RestoreBaseTool();
    /// Pops temporary tools called up by modifier keys of which the pointer
    /// event's flags no longer hold one: a key released while another window
    /// had the keyboard (a menu shortcut) never reaches the canvas.
    void PopToolsOfReleasedKeys(unsigned flags);
    void PopTemporaryTools() override { RestoreBaseTool(); }
    /// The tool becomes the document's tool through the main window
    /// (document, palette and canvas follow).
    void SetCurrentTool(ToolId id) override;
    bool SelectHandTool();
    bool SelectArrowTool() override;
    bool SelectArrowNodeTool() override;
    bool SelectZoomTool() override;
    bool SelectZoomOutTool() override;
    void SwitchToAlternateTool();
    void SwitchZoomToZoomOut();
    /// Finishes the edit of the saved and of the current tool.
    void FinishToolEdit();
    /// The step of a run that the saved or the current tool holds open, or
    /// null; FinishToolEdit pushes it.
    [[nodiscard]] const CQN_UndoAction_Vesk* GetOpenToolStep() const;

    /// Cursor type 0..35 (the tool table); also sets the hot-spot offset
    /// that presses and double clicks add to the pointer.
    void SetCursorType(int type, bool force);
    void SetCursorType(CanvasCursor cursor, bool force) override { SetCursorType(static_cast<int>(cursor), force); }
    [[nodiscard]] int GetCursorType() const { return cursorType_; }
    [[nodiscard]] int GetHotSpotX() const { return hotSpotX_; }
    [[nodiscard]] int GetHotSpotY() const { return hotSpotY_; }

    [[nodiscard]] bool IsShiftDown() const override;
    [[nodiscard]] bool IsControlDown() const override;
    [[nodiscard]] bool IsAltDown() const override;
    [[nodiscard]] bool IsSpaceDown() const override { return spaceDown_; }
    [[nodiscard]] unsigned GetModifierMask() const { return modifierMask_; }
    [[nodiscard]] bool IsLeftButtonDown() const { return leftButtonDown_; }
    void MarkPointerPressed() { pointerPressed_ = true; }
    void ClearPointerFlags() { pointerPressed_ = false; leftButtonDown_ = false; }
    [[nodiscard]] bool IsPointerPressed() const { return pointerPressed_; }

    /// The window keeps the pointer while a button is held; a drag records it.
    void CaptureMouse(bool capture) override { captured_ = capture; }
    [[nodiscard]] bool IsMouseCaptured() const { return captured_; }

    /// The tools' arrow-key nudge; the status bar shows where the selection went.
    bool NudgeSelection(int direction, const CQN_WideString& stepName) override;
    void SelectAll();
    /// Edit > Copy asks the current tool first: true when the tool copied
    /// (a text tool puts the selected characters on the clipboard), so the
    /// main window copies no objects.
    bool CopyInTool();
    void SelectSameFill();
    void SelectSameStroke();
    void DeselectAll();
    /// Forward to the current page's pending lists (0 to 2).
    void AddPendingObject(std::unique_ptr<CQN_VeskObject> object, int list);
    void ClearPendingObjects(bool destroy);
    void ShowDocumentMenu(int screenX, int screenY);
    void ShowObjectMenu(int screenX, int screenY);
    void ForwardCommand(int commandId);

    /// The text caret: blinking every 400 ms while shown.
    void ShowTextCaret(bool show) override;
    /// The caret line in internal units.
    void SetCaretLine(double x0, double y0, double x1, double y1) override;
    void BeginTextEditing();
    /// One blink step; answers the new phase.
    bool OnCaretTimer();
    bool ToggleCaret();
    [[nodiscard]] bool IsCaretDrawn() const { return caretDrawn_; }

    // === Painting ===================================================================

    /// Renders the document and presents it (see `RedrawFlag`); the main
    /// window's canvas refresh comes here.
    void Redraw(unsigned flags);
    void Redraw() override { Redraw(0u); }
    /// How many times `Redraw` has rendered the document since the canvas was made.
    [[nodiscard]] std::uint64_t RedrawCount() const { return redrawCount_; }
    /// Composes the cached page, the selection and the tool's feedback again.
    void RequestOverlayRepaint() override;
    void ShowSelectionOverlay(bool shown) override { selectionShown_ = shown; }
    void ShowNodeMarks(bool shown) override { nodeMarksShown_ = shown; }
    void RunPendingRepaint();
    void RepaintIfWindow();
    /// The mat picture into the mat background surface (by device type).
    void RenderMatBackground();
    /// Mat background, the page's scanned sheet, page content, guidelines
    /// and marks into the context.
    void RenderDocument(CQN_DrawingContext& context, unsigned flags);
    void DrawPageObjects(CQN_VeskPage& page, CQN_DrawingContext& context, unsigned flags);
    void DrawObjectTree(CQN_VeskObject* object, CQN_DrawingContext& context, unsigned flags);
    /// Under the view transform, drawing happens in internal units.
    void ApplyViewTransform(CQN_DrawingContext& context) const override;
    void PaintBareMat(CQN_DrawingContext& context) const override;
    void DrawGuidelines(CQN_DrawingContext& context);
    void DrawRegMarks(CQN_VeskDocument& document, CQN_DrawingContext& context);
    void DrawPrintMargins(CQN_DrawingContext& context);
    /// Darkens the bands of a mat rectangle (scroll-space pixels) that a
    /// machine cannot reach: 68 mm at the left and 80 mm at the right over
    /// the full height, 12.3 mm at the top and 12.7 mm at the bottom between
    /// them; black at half opacity.
    void ShadeMachineMargins(const CQN_IntRect& rect, CQN_DrawingContext& context) const;
    void DrawRulers();
    /// The top and left ruler over the window surface, with the pointer
    /// markers and, during a transform drag, the selection's extent.
    void ComposeRulers(bool present);
    void DrawSelectionOverlay(CQN_DrawingContext& context);
    /// The distort tool's quadrilateral and corner handles, from the tool's corners.
    void DrawDistortFrame(CQN_DrawingContext& context);
    /// With the distort tool current, its frame takes up the selection again.
    void SetUpDistortFrame();
    /// Copies the document surface into the node overlay and lets the tool repaint.
    void RefreshNodeOverlay();
    /// Shows the window surface: all of it, or one rectangle (window pixels).
    void PresentToWindow();
    void PresentRulers();
    void BlitToCaptureDC(const CQN_IntRect* rect);
    void InvalidateMatRect(double x0, double y0, double x1, double y1);
    void InvalidateRulers();
    /// Copies a rectangle (window pixels) of one surface onto another.
    void CopySurfaceRect(const CQN_DrawingContext& from, CQN_DrawingContext& to, const CQN_IntRect& rect) const;

    /// The cut preview of the main window's two lists of cut and print
    /// objects (borrowed until the next preview or the end of the mode).
    /// Flags: `CutPreviewFlag` bits.
    void ShowCutPreview(std::vector<CQN_VeskObject*> cutObjects, std::vector<CQN_VeskObject*> printObjects,
                        unsigned flags);
    void ShowPreview(unsigned flags);
    /// One page drawn for the previews, in the colours of the cut styles.
    void DrawPreviewPage(CQN_VeskPage& page, CQN_DrawingContext& context, int mode);
    void ShowDocumentPreview();
    /// Writes the preview surface as a PNG thumbnail of at most 240 pixels a side.
    [[nodiscard]] bool SavePreviewThumbnail(const CQN_FilePath& file);
    [[nodiscard]] bool IsInCutPreview() const { return cutPreview_; }
    /// Ends the cut preview (choosing a tool does; so does any command that may
    /// change the document) and shows the page again.
    void EndCutPreview();

    [[nodiscard]] CQN_DrawingContext& GetMatSurface() { return *matSurface_; }
    [[nodiscard]] CQN_DrawingContext& GetDocumentSurface() { return *documentSurface_; }
    [[nodiscard]] CQN_DrawingContext& GetWindowSurface() { return *windowSurface_; }
    [[nodiscard]] CQN_DrawingContext& GetPreviewSurface() { return *previewSurface_; }
    [[nodiscard]] CQN_DrawingContext& GetNodeOverlaySurface() { return *nodeSurface_; }
    /// The view values the mat painters draw from.
    [[nodiscard]] MatGeometry GetMatGeometry() const;

    // === Transform feedback =========================================================

    /// Moves the selection so that its top-left corner lies at (x, y)
    /// inches, with step rounding, snapping and the mat limit (MoveFlag).
    void DragMoveSelection(double x, double y, unsigned flags);
    /// Grows the selection by the four amounts (inches) for one handle.
    void DragResizeSelection(double left, double top, double right, double bottom, bool keepAspect,
                             unsigned handle);
    /// Scales by factors of the present size.
    void ScaleSelectionBy(double sx, double sy, bool keepAspect, unsigned handle);
    /// Moves by an offset in internal units.
    void MoveSelectionBy(double dx, double dy);
    /// Rotates or skews (RotateMode) by the pointer's angle about the pivot.
    void DragRotateSelection(double dx, double dy, int mode);
    /// Rotates by the start angle minus the angle; answers the angle shown.
    double SetSelectionRotation(double angle);
    /// Moves the selected nodes by (dx, dy) inches and shows them.
    void DragMoveNodes(double dx, double dy, const CQN_VeskSnapMatches* matches);
    /// Deletes the selected nodes as one undo step "Delete nodes" (none when
    /// nothing was deleted); true when a step was committed.
    bool DeleteSelectedNodes() override;
    [[nodiscard]] double GetRotationAngle() const { return rotationAngle_; }

    // The tools' names of the same feedback.
    void MoveSelectedNodesBy(double dx, double dy, const CQN_VeskSnapMatches* match) override
    {
        DragMoveNodes(dx, dy, match);
    }
    void MoveSelectionTo(double x, double y, bool constrain) override
    {
        DragMoveSelection(x, y, MoveX | MoveY | (constrain ? MoveConstrain45 : 0u));
    }
    void ScaleSelectionByHandle(double dx, double dy, bool keepAspect, unsigned handle) override
    {
        DragResizeSelection(0, 0, dx, dy, keepAspect, handle);
    }
    void RotateSelectionByHandle(double dx, double dy, int code) override { DragRotateSelection(dx, dy, code); }
    double RotateSelectionBy(double degrees) override { return SetSelectionRotation(degrees); }
    void ZoomSelectionBy(double mx, double my, unsigned handle) override { ScaleSelectionBy(mx, my, false, handle); }

    // === What the tools ask of the main window (passed to the host) ==================

    [[nodiscard]] std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name) override;
    void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) override;
    void OnSelectionChanged(bool refreshLayers) override;
    void RefreshCanvas() override { Redraw(0u); }
    void RefreshLayers() override;
    void RefreshProperties() override;
    void UpdateToolOptionBar() override;
    void SetStatusPosition(double x, double y) override;
    void ShowRulerReadout(const CQN_VeskRulerReadout& readout) override;
    void ShowZoom(double zoom) override;
    void ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text) override;
    void PutClipboardText(const CQN_WideString& text) override;
    bool AddGlyph(char32_t character, ToolId tool) override;
    bool DeleteTextChars(bool backward) override;
    bool DeleteSelection() override;
    bool AddObject(std::unique_ptr<CQN_VeskObject> object) override;
    bool SelectNextObject(int direction) override;
    void SetReplaceSource(CQN_VeskObject* object) override;
    void PickFillFrom(CQN_VeskObject* object, double x, double y, bool apply,
                      CQN_UndoAction_Vesk* action) override;
    void PickStrokeFrom(CQN_VeskObject* object, bool apply, CQN_UndoAction_Vesk* action) override;
    [[nodiscard]] double GetDefaultFontSize() const override;
    void SetDefaultTextFont(const GlyphAttributes& attributes) override;
    void ShowGlyphAttributes(const GlyphAttributes& attributes) override;

private:
    static constexpr int kRulerBand = 20;
    /// The left ruler's labels lie before its long ticks, in x 0 to 10.
    static constexpr int kRulerLabelRoom = 10;
    static constexpr int kCaretTimer = 8888;
    static constexpr int kDocumentMenu = 289;
    static constexpr int kObjectMenu = 297;

    void RecreateSurfaces(bool clear);
    /// The pictures of the three grip sets at the display's density.
    void LoadGripPictures();
    /// Paints a grip's picture with its top-left corner at the point; false
    /// when it is not loaded.
    bool DrawGripPicture(CQN_DrawingContext& context, GripState set, int grip, double left, double top) const;
    void LayoutMat();
    void ComposeWindow();
    [[nodiscard]] unsigned ObjectDrawFlags(unsigned flags) const;
    void PaintCutPreview();
    void DrawPreviewObject(CQN_VeskObject* object, CQN_DrawingContext& context, unsigned flags, unsigned drawFlags);
    void DrawPreviewLegend(CQN_DrawingContext& context);
    void GuidelineDragStep(int x, int y);
    void StartRulerDrag(double x, double y, int kind);
    void ShowIncrementalFeedback(const CQN_IntRect& oldArea, const CQN_VeskSnapMatches* first,
                                 const CQN_VeskSnapMatches* second);
    void ShowPositionStatus();
    void SaveSelectedStates();
    const CQN_DrawingContext* PresentedSurface() const override;

    CanvasHost& host_;
    CQN_VeskToolSet tools_;
    CQN_VeskToolStack stack_;
    CQN_VeskToolUI* tool_ = nullptr;
    CQN_VeskToolUI* savedTool_ = nullptr;
    int toolId_ = 0;
    ToolMode toolMode_ = ToolMode::Normal;

    // view geometry
    double zoom_ = 1.0;
    double displayScale_ = 1.0;
    int clientWidth_ = 1, clientHeight_ = 1;
    std::uint64_t redrawCount_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
    int marginX_ = 1936, marginY_ = 1936;
    int frameBand_ = 40, rulerStrip_ = 12;
    int originX_ = 1988, originY_ = 1988;
    double matA_ = 12, matB_ = 6;
    bool landscape_ = true;
    double matW_ = 12, matH_ = 6;
    int wholeW_ = 12, wholeH_ = 6;
    CQN_IntRect scrollExtent_;
    double materialA_ = 12, materialB_ = 6, turnedMaterialA_ = 12, turnedMaterialB_ = 6;
    CQN_IntRect topRuler_, leftRuler_;
    bool rulersVisible_ = true;
    bool rulersChanged_ = false;
    CQN_WideString brandLabel_;

    // surfaces
    std::unique_ptr<CQN_DrawingContext> matSurface_, documentSurface_, windowSurface_, previewSurface_,
        nodeSurface_, topRulerSurface_, leftRulerSurface_;
    CQN_IntRect feedbackRect_;
    /// The grip pictures by grip state and grip, rendered at gripPictureScale_.
    std::array<std::array<std::unique_ptr<CQN_DrawingContext>, kGripCount>, 3> gripPictures_;
    double gripPictureScale_ = 0;

    // input
    int cursorType_ = 1;
    int hotSpotX_ = 0, hotSpotY_ = 0;
    unsigned modifierMask_ = 0;
    /// The modifier keys (KeyFlags) that called up the temporary tools on the
    /// stack; 0 when none did (or Space did).
    unsigned temporaryKeys_ = 0;
    void TakeModifiersOfKeyEvent(unsigned modifiers);
    unsigned keyFlags_ = 0; ///< buttons of the last mouse event, keys of the last input event
    /// The modifier keys (KeyFlags) held at the last key event or press, of
    /// which the tools know.
    unsigned knownModifierKeys_ = 0;
    bool leftButtonDown_ = false;
    bool pointerPressed_ = false;
    bool spaceDown_ = false;
    int cursorX_ = 0, cursorY_ = 0;
    bool captured_ = false;
    bool selectionShown_ = true;
    bool nodeMarksShown_ = false;
    double guideStartX_ = 0, guideStartY_ = 0; ///< the press of a guideline drag, window pixels
    class CQN_VeskGuideline* draggedGuide_ = nullptr;
    int guideBandPos_ = -1; ///< pixel of the guideline drawn by the last drag step
    std::unique_ptr<CQN_Menu> documentMenu_, objectMenu_;

    // touch and gestures
    struct TouchTrack
    {
        bool active = false, dragging = false;
        int startX = 0, startY = 0;
        int fingers = 0; ///< the most that touched at once
    } touch_;
    enum class GestureLock { None, Zoom, Rotate };
    struct GestureTrack
    {
        bool active = false;
        GestureLock lock = GestureLock::None;
        double scale = 1, degrees = 0;
    } gesture_;

    // caret
    bool caretShown_ = false, caretPhase_ = false, caretDrawn_ = false;
    double caretX0_ = 0, caretY0_ = 0, caretX1_ = 0, caretY1_ = 0;
    CQN_IntRect caretRect_;

    // previews and transforms
    bool cutPreview_ = false;
    bool previewNoGrid_ = false; ///< the preview's mat is drawn without grids
    unsigned previewFlags_ = 0;
    std::vector<CQN_VeskObject*> previewCut_, previewPrint_;
    double rotationAngle_ = 0;
};

/// The class the main window makes.
class CQN_VeskControlMat : public CQN_VeskControlMatUI
{
public:
    using CQN_VeskControlMatUI::CQN_VeskControlMatUI;
};
