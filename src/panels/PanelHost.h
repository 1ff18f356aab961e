#pragma once
/// CQN_VeskPanelHost is the one road from the workspace panels (the
/// properties side bar and its sections, the layers panel, the tool option
/// bar, the quick bar, the status bar, the tab bars and the dialogs they
/// open) up to the main window. The panels library declares it; the main
/// window implements it and hands itself to every panel it constructs;
/// tests hand a fake. A panel borrows its host for its whole life.
///
/// What a panel needs of the main window comes in five kinds:
/// - state: the open documents, the current document, page and selection,
///   the document's unit, the current tool and zoom, the line styles and the
///   workspace layouts;
/// - undo steps: an edit opens an action named by its step, records its
///   items, and commits it only when the document change counter moved
///   (CreateUndoAction, CommitUndoAction); a change that keeps no step but
///   must still count as unsaved calls MarkDocumentChanged;
/// - commands: a strip button or menu item runs a main-window command by id
///   (RunCommand), enabled as the menu is (IsCommandEnabled);
/// - notifications: after an edit a panel asks for the canvas, the layers,
///   the property sections or the page bar to be brought up to date;
/// - dialogs that later parts of the program supply (pattern library, mat
///   template, data sources, text justification). They are registered
///   callbacks in `Dialogs()`; a panel disables the button of a dialog that
///   nobody registered and never pretends it ran.
///
/// Units: mat positions are inches; zoom is a factor (1 shows the mat at 96
/// pixels to the inch).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/text/WideString.h"

class CQN_Dialog;
class CQN_VeskControlStrokeButton4;
class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskSelection;
class CQN_VeskObject;
class CQN_UndoAction_Vesk;
class CQN_VeskWorkspaceLayout;
class FontRecord;
class FontPackageReader;
class FontSet;
class MediaImportManager;
class PatternFill;
class StrokeDash;
class CQN_VeskPropertiesUI4;
class CQN_VeskPropSideBarUI;

/// Refresh flags of CQN_VeskPanelHost::RefreshCanvas.
enum CanvasRefresh : unsigned {
    CanvasRepaint = 0,        ///< a plain repaint of the design
    CanvasRenderMat = 0x1,    ///< also renders the mat background again
};

/// The dialogs that the panels open but other parts of the program build.
/// Each is empty until that part registers it; each answers whether it
/// changed anything.
struct CQN_VeskPanelDialogs
{
    /// The pattern library for the selection (empty: the current style).
    /// It owns the undo action it is given: it commits it when a pattern
    /// was chosen and the selection holds objects, and undoes it otherwise.
    std::function<bool(CQN_Dialog& owner, CQN_VeskSelection* selection, std::unique_ptr<CQN_UndoAction_Vesk> action)>
        choosePattern;
    /// The mat template dialog; it applies what it changes itself.
    std::function<bool(CQN_Dialog& owner)> editMatTemplate;
    /// The data sources of variable-data templates for the current document.
    std::function<bool(CQN_Dialog& owner)> editDataSources;
    /// The material preset editor of the current cutter for the selection:
    /// true when the selection took the edited preset; `presetsChanged`
    /// tells whether the model's list of presets changed meanwhile.
    std::function<bool(CQN_Dialog& owner, CQN_VeskSelection& selection, bool& presetsChanged)> editMaterialPresets;
    /// The pattern library as a picker: on OK the chosen pattern is copied
    /// into `chosen` and the answer is true (the Replace Color section).
    std::function<bool(CQN_Dialog& owner, PatternFill& chosen)> pickPattern;
    /// The justification of the selected texts.
    std::function<bool(CQN_Dialog& owner, CQN_VeskSelection& selection)> editJustification;
    /// The line style dialog for a style of the list (null: a new one); the
    /// style it leaves chosen comes back in `result`.
    std::function<bool(CQN_Dialog& owner, StrokeDash* style, StrokeDash*& result)> editLineStyle;
    /// The gradient dialog for the selection: OK gives the selected objects
    /// the gradient as one undo step and makes it the current gradient.
    std::function<bool(CQN_Dialog& owner)> editGradient;
    /// The pen colour dialog for the selection and the user's pen sets; the
    /// stroke swatch (or null) shows the pen chosen.
    std::function<bool(CQN_Dialog& owner, CQN_VeskControlStrokeButton4* strokeSwatch)> choosePenColor;
};

class CQN_VeskPanelHost
{
public:
    virtual ~CQN_VeskPanelHost() = default;

    // --- state ---------------------------------------------------------------
    [[nodiscard]] virtual CQN_VeskDocument* GetCurrentDocument() const = 0;
    /// The current document's current page, or null.
    [[nodiscard]] CQN_VeskPage* GetCurrentPage() const;
    /// The current page's selection, or null without a page.
    [[nodiscard]] CQN_VeskSelection* GetSelection() const;
    /// The current document's unit code (0 inches, 1 millimetres,
    /// 2 centimetres); 0 without a document.
    [[nodiscard]] int GetDocumentUnits() const;
    /// The open documents in tab order.
    [[nodiscard]] virtual std::size_t GetDocumentCount() const = 0;
    [[nodiscard]] virtual CQN_VeskDocument* GetDocument(std::size_t index) const = 0;
    /// The window that owns the panels' modal dialogs; null while the main
    /// window has none (tests without a window).
    [[nodiscard]] virtual CQN_Dialog* GetHostWindow() = 0;
    /// The installed, favourite, document and recent fonts, or null before
    /// the fonts are loaded.
    [[nodiscard]] virtual FontSet* GetFonts() const = 0;
    /// The ordered line styles: built-in first, then the user's.
    [[nodiscard]] virtual std::vector<std::unique_ptr<StrokeDash>>& GetLineStyles() = 0;
    /// The saved workspace layouts, owned by the options record.
    [[nodiscard]] virtual std::vector<CQN_VeskWorkspaceLayout>& GetWorkspaceLayouts() = 0;
    /// The current editing tool's id (0 arrow, 1 node, 2 text, ...).
    [[nodiscard]] virtual int GetCurrentTool() const = 0;
    /// The name of the mat chosen last (saved mats are matched by it).
    [[nodiscard]] virtual CQN_WideString GetCurrentMatName() const = 0;
    /// The properties side bar and its sections, once the window built them.
    [[nodiscard]] virtual CQN_VeskPropertiesUI4* GetPropertiesPanel() = 0;
    [[nodiscard]] virtual CQN_VeskPropSideBarUI* GetPropSideBar() = 0;

    // --- undo steps -----------------------------------------------------------
    /// A new action of the current document named by the step; null without
    /// a document.
    [[nodiscard]] virtual std::unique_ptr<CQN_UndoAction_Vesk> CreateUndoAction(const CQN_WideString& name) = 0;
    /// Pushes a filled action onto the current document and brings the Undo
    /// and Redo commands up to date.
    virtual void CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action) = 0;
    /// A change that keeps no undo step (hiding, locking, page colour) still
    /// makes the current document unsaved.
    virtual void MarkDocumentChanged() = 0;

    // --- commands -------------------------------------------------------------
    /// Runs a main-window command as if chosen from its menu; false when it
    /// is disabled or unknown.
    virtual bool RunCommand(int commandId) = 0;
    [[nodiscard]] virtual bool IsCommandEnabled(int commandId) const = 0;
    /// The Cutter menu lists the command under that text while offered is
    /// true and drops it once it is false: a command that only the current
    /// cutter has (the i-Scan of one DORSK model). Hosts without a menu bar
    /// do nothing.
    virtual void OfferCutterMenuCommand(int /*commandId*/, const CQN_WideString& /*text*/, bool /*offered*/) {}

    // --- notifications --------------------------------------------------------
    virtual void RefreshCanvas(unsigned flags) = 0;
    /// The layers panel and section; with toFirstRow their lists scroll back
    /// to the top.
    virtual void RefreshLayers(bool toFirstRow) = 0;
    /// Every property section re-reads the selection and the document.
    virtual void RefreshPropertySections() = 0;
    /// The selection of the current page changed: text defaults, tool option
    /// bar and property panels follow it.
    virtual void OnSelectionChanged(unsigned flags) = 0;
    virtual void RepaintPageBar() = 0;
    /// The status bar's message field.
    virtual void SetStatusText(const CQN_WideString& text) = 0;
    /// The status bar's position field, mat inches.
    virtual void SetStatusPosition(double x, double y) = 0;

    // --- view and document ----------------------------------------------------
    /// Each flips its option and repaints the canvas.
    virtual void ToggleGrid() = 0;
    virtual void ToggleOutlinesOnly() = 0;
    virtual void ToggleRegMarks() = 0;
    virtual void TogglePrintMargins() = 0;
    /// Shows or hides the current page's guide lines.
    virtual void ShowHideGuidelines(bool show) = 0;
    /// Runs the Guidelines dialog for the current page.
    virtual void ShowGuidelinesDialog() = 0;
    /// The canvas's minor grid step (inches) and fill opacity (0 to 1).
    virtual void SetGridMinorStep(double inches) = 0;
    virtual void SetCanvasFillOpacity(double opacity) = 0;
    /// A Mat Size command (the preset ids, or "Custom Size...").
    virtual bool SetMatSize(int commandId) = 0;
    /// Command 6900 + n chooses saved mat n; false outside the saved mats.
    virtual bool SelectSavedMat(int commandId) = 0;
    /// Passes the current document's orientation and units to the canvas;
    /// the units also reach every property section.
    virtual void ApplyMatOrientation() = 0;
    virtual void ApplyDocumentUnits() = 0;
    /// Makes a tool current on the document and the canvas.
    virtual void SetCurrentTool(int toolId) = 0;
    /// Zooms about a mat point (inches); a factor outside (0.01, 100) keeps
    /// the document's zoom.
    virtual void ZoomAt(double factor, double x, double y) = 0;
    virtual bool SelectPage(int index) = 0;
    /// Moves a page within the current document (forward moves insert
    /// before the insertion index).
    virtual bool MovePage(int from, int insertAt) = 0;
    virtual bool SelectDocument(std::size_t index) = 0;
    /// The clip state of the selection: 0 releases it, 1 sets a clip path,
    /// 2 a clip mask. False while the main window carries no clip commands.
    virtual bool SetClipMode(int /*mode*/) { return false; }

    // --- text -----------------------------------------------------------------
    /// Makes the font current and applies it to the selected texts; with
    /// kSelectFontUndo the change is one undo step "Select font".
    static constexpr unsigned kSelectFontUndo = 0x8;
    virtual void SelectFont(const FontRecord* font, int index, unsigned flags) = 0;
    /// A size above 0 (points) becomes the current text size and is applied
    /// to the selected texts as the step "Font size".
    virtual void SetTextSize(double size) = 0;
    /// A size above 0 becomes the size of the next new text and every section
    /// shows it; the selected texts are left as they are (the Text section
    /// has sized them in its own step).
    virtual void SetCurrentTextSize(double size) = 0;
    /// Reads the installed fonts again; false while the main window cannot.
    virtual bool ReloadFonts() { return false; }

    // --- tools, nodes, layers and the bars ---------------------------------------
    // What the tool option bar, the layers panel and the tab bars ask of the
    // main window beyond the above. Each default does nothing, for hosts
    // without a canvas.
    /// The current tool rebuilds the shape being drawn from the tool options
    /// and repaints; tools without a preview do nothing.
    virtual void ApplyOptionsToCurrentTool() {}
    /// The canvas's selection handles follow `grip_mode` (Basic or Advanced).
    virtual void ApplyHandleMode() {}
    /// The mat point (inches) at the centre of the canvas's view.
    virtual void GetViewCenter(double& x, double& y) const { x = y = 0; }
    /// The node-type commands on the selected nodes; modes of
    /// CQN_VeskPath::ConvertNode (0 cusp, 1 corner, 2 smooth, 3 symmetric).
    virtual void ConvertSelectedNodes(int /*mode*/) {}
    /// The draw tool's node buttons: the node of the path being drawn, or the
    /// selected nodes of a drawn path that the node tool edits on top of the
    /// draw tool (one undo step "Draw path"); otherwise nothing.
    virtual void ConvertDrawToolNode(int /*mode*/) {}
    /// The properties split bar moved its left edge by -delta pixels: the
    /// properties view grows by delta.
    virtual void MovePropertiesSplit(int /*delta*/) {}
    /// The least and the greatest left edge of the properties split bar,
    /// in the main window's client pixels; false while there is no bar.
    virtual bool GetPropertiesSplitRange(int& /*minimum*/, int& /*maximum*/) const { return false; }
    /// The layer properties dialog for the object (null: the selection).
    virtual void ShowLayerProperties(CQN_VeskObject* /*object*/) {}
    /// Deletes the selected objects as the step "Delete shape" and tells the
    /// panels.
    virtual void DeleteSelectedLayers() {}
    /// A key pressed, released or typed in a panel list that keeps the focus
    /// goes to the canvas as if typed there (ui/core/Keys.h); each answers
    /// whether the canvas took it.
    virtual bool ForwardKeyToCanvas(int /*key*/, unsigned /*modifiers*/, bool /*autoRepeat*/)
    {
        return false;
    }
    virtual bool ForwardKeyReleaseToCanvas(int /*key*/, unsigned /*modifiers*/, bool /*autoRepeat*/)
    {
        return false;
    }
    virtual bool ForwardTextToCanvas(const CQN_WideString& /*text*/) { return false; }
    /// The picture readers through which swatches load pattern pictures;
    /// null when none are registered.
    [[nodiscard]] virtual const MediaImportManager* GetPictureLoader() const { return nullptr; }
    /// The reader of font packages, with its package key, through which font
    /// lists show a package font's picture; null without one.
    [[nodiscard]] virtual FontPackageReader* GetFontPackageReader() const { return nullptr; }

    // --- new objects and tool edits ---------------------------------------------
    /// How `AddObject` places a new object. Of the five positions only the
    /// first one set counts, in this order: origin, placement point, view
    /// centre, new row, next in the row; without any the object keeps its
    /// place.
    enum AddFlag : unsigned {
        AddClone = 0x1,             ///< add a copy, its transform made the identity
        AddAtOrigin = 0x20,         ///< to (0, 0)
        AddAtPlacementPoint = 0x40, ///< to the mat's placement point
        AddWithoutUndo = 0x80,      ///< the caller's own step records it
        AddStartRow = 0x100,        ///< to (x, y), starting a row
        AddContinueRow = 0x200,     ///< to the right of the row so far, at its top
        AddQuietly = 0x400,         ///< no repaint, no selection update
        AddPrintAndCut = 0x800,     ///< cut style "Cut" of print and cut
        AddIntoLayer = 0x1000,      ///< into the layer of the last selected object
        AddAtViewCentre = 0x2000,   ///< centred on the visible mat, kept on the mat when it fits
    };
    /// Puts a new object on the current page as the step "Add shape" (unless
    /// AddWithoutUndo) and selects it; x, y in inches for AddStartRow. False
    /// without a page: the object is then destroyed with the argument.
    virtual bool AddObject(std::unique_ptr<CQN_VeskObject> /*object*/, unsigned /*flags*/, double /*x*/ = 0,
                           double /*y*/ = 0)
    {
        return false;
    }
    /// What a generator makes from nothing (a QR code, bar code, monogram,
    /// puzzle) has no place of its own on the page: it
    /// lands centred where the user looks, as one step "Add shape", and is
    /// selected.
    bool AddGeneratedObject(std::unique_ptr<CQN_VeskObject> object);
    /// The canvas ends the current tool's edit in progress (a path being
    /// drawn, a text being typed) before a dialog works on the page.
    virtual void FinishToolEdit() {}

    // --- dialogs of other parts -----------------------------------------------
    [[nodiscard]] CQN_VeskPanelDialogs& Dialogs() { return dialogs_; }
    [[nodiscard]] const CQN_VeskPanelDialogs& Dialogs() const { return dialogs_; }

private:
    CQN_VeskPanelDialogs dialogs_;
};
