#pragma once
/// One page of a document: the root object whose children are the layers,
/// the page's selection, guide lines, template, tile layout, mark placement,
/// background objects and three pending (preview) lists. Every edit that a
/// tool, panel or dialog makes to the page's tree goes through these
/// operations, which keep the selection consistent and record undo items.
///
/// Ownership: the document owns its pages; a page owns its root (and through
/// it every object), its template and background objects, its pending lists
/// and its records. `document` is borrowed.
///
/// Units: positions and tolerances taken by the finding and selecting
/// operations are inches; bounds are internal units (1/96 inch).

#include "document/DocumentTypes.h"
#include "document/page/TileLayout.h"
#include "document/selection/Selection.h"

#include "model/group/ObjectRoot.h"
#include "model/object/OwnedRecord.h"

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskDocument;
class CQN_UndoAction_Vesk;
class CQN_VeskGradient;
class FontSet;
class GuidelineSet;
class PatternFill;
class SnapGuides;

/// The fill a replacement looks for and the fill it gives (`ReplaceFill`).
struct CQN_VeskFillReplacement
{
    FillType oldType = FillType::Color;
    CQN_Color oldColor;
    /// The old pattern or gradient, compared by value; null looks for
    /// objects of that fill type without a record.
    const PatternFill* oldPattern = nullptr;
    const CQN_VeskGradient* oldGradient = nullptr;
    /// The box of the object the old gradient fills: another object's
    /// gradient equals it when it is the same relative to its own box.
    CQN_VeskBounds oldGradientBox;
    FillType newType = FillType::Color;
    CQN_Color newColor;
    const CQN_VeskGradient* newGradient = nullptr; ///< copied into each object (new type Gradient)
    const PatternFill* newPattern = nullptr;       ///< copied into each object (new type Pattern)
};

class CQN_VeskPage
{
public:
    /// A page of the document: it takes the document's next page id, its
    /// next page name ("Page %d" and the suffix of a merged file) and its next
    /// page colour. Without a document: id 0, "Page 1", the first colour.
    explicit CQN_VeskPage(CQN_VeskDocument* owner);
    ~CQN_VeskPage();
    CQN_VeskPage(const CQN_VeskPage&) = delete;
    CQN_VeskPage& operator=(const CQN_VeskPage&) = delete;

    [[nodiscard]] CQN_VeskDocument* GetDocument() const { return document; }
    [[nodiscard]] CQN_VeskObjectRoot* GetRoot() const { return root.get(); }
    [[nodiscard]] CQN_VeskSelection& GetSelection() { return selection; }
    [[nodiscard]] const CQN_VeskSelection& GetSelection() const { return selection; }
    [[nodiscard]] std::int32_t GetId() const { return id; }

    /// Assigns the name when it differs and counts a document change.
    void SetName(const CQN_WideString& text);
    /// Assigns colour and mode when either differs and counts a change.
    void SetColor(const CQN_Color& colour);
    /// True when the root has no children.
    [[nodiscard]] bool IsEmpty() const;

    // === Adding, deleting and moving objects ===================================

    /// Adds a new object: a glyph joins the selected text (replacing its
    /// selected characters) or starts a new text; anything else becomes a
    /// layer of the root (front-most), or with AddIntoSelectedLayer goes into
    /// the layer folder of the last selected object. AddNextLayerColor gives
    /// it the page's next layer colour. With an action an AddLayer or
    /// AddGlyph item is recorded. False for a null object or without a root.
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags = 0, CQN_UndoAction_Vesk* action = nullptr);
    /// Deletes the object (its text-on-path group instead when it has one),
    /// and its container parents that become empty. With an action a
    /// DeleteLayer item takes the object; otherwise it is destroyed now. Its
    /// fonts are released from the font set when one is given.
    bool DeleteObject(CQN_VeskObject* object, FontSet* fonts = nullptr, CQN_UndoAction_Vesk* action = nullptr);
    /// Deletes a text-on-path group whose text is empty and puts its path in
    /// the group's place, a plain path again (filled, drawn and cut as
    /// before it carried the text). The path comes back as a copy under its
    /// own id, so that undo can put the very group back. Any other object is
    /// deleted as `DeleteObject` does.
    bool DeleteEmptyTextOnPath(CQN_VeskObject* group, CQN_UndoAction_Vesk* action = nullptr);
    /// Clears the selection and deletes every object that was selected.
    bool DeleteSelection(FontSet* fonts = nullptr, CQN_UndoAction_Vesk* action = nullptr);
    /// The document stops borrowing the object or any of its members (the
    /// pen tool's object, the pending shape), which are about to go.
    void ForgetBorrowed(CQN_VeskObject& object);
    /// Deletes the empty containers in the object's tree chosen by the flags
    /// (EmptyContainerFlag); answers how many. With EmptyTexts a text on a
    /// path without letters gives its path back, as `DeleteEmptyTextOnPath`.
    int DeleteEmptyContainers(CQN_VeskObject* object, unsigned flags, CQN_UndoAction_Vesk* action = nullptr);
    /// Appends a copy of the object to its parent (front-most) with an AddLayer
    /// item; without an object, does so for every selected object. Answers the
    /// last copy made.
    CQN_VeskObject* DuplicateObject(CQN_VeskObject* object, CQN_UndoAction_Vesk* action = nullptr);
    /// Inserts the object into the reference's parent at the reference's own
    /// index, just below it in drawing order. False without a reference or
    /// parent (the object is then destroyed).
    bool InsertBeforeObject(std::unique_ptr<CQN_VeskObject> object, CQN_VeskObject* reference);
    /// Clears the selection and moves every previously selected object into
    /// `parent` after `reference` (index 0 without one), one by one at the
    /// same index. False only without a parent.
    bool MoveSelectionInto(CQN_VeskObject* parent, CQN_VeskObject* reference);
    /// Groups the selected objects through the path operations, adds the
    /// group and selects it. False when nothing was grouped.
    bool GroupSelection(CQN_UndoAction_Vesk* action = nullptr);
    /// Every object of the page whose fill equals the old fill (only selected
    /// objects with `selectedOnly`) gets the new fill, with appearance items.
    int ReplaceFill(const CQN_VeskFillReplacement& replacement, bool selectedOnly, CQN_UndoAction_Vesk* action);
    /// Removes the eraser's area from every visible, unlocked object it
    /// overlaps (every member of a group), in place: the caller keeps a
    /// snapshot of the page for undo. Nonzero when any object changed.
    int EraseWithShape(CQN_VeskObject& eraser, bool keepClosed);
    /// Welds the shape into the top-most visible, unlocked object it overlaps
    /// in the first layer it meets (the objects outside layers count as one
    /// layer); 1 when done, 0 when nothing overlaps.
    int MergeIntoTopObject(const CQN_VeskObject& shape, CQN_UndoAction_Vesk* action = nullptr);

    // === Finding and selecting (inches) ======================================

    /// The top-most visible object hit within the tolerances (internal
    /// units, 1/96 inch), inside layers.
    [[nodiscard]] CQN_VeskObject* FindObjectAt(double x, double y, double toleranceX, double toleranceY);
    /// Clears the selection; with the flag selects every visible, unlocked
    /// top-level object.
    void SelectAll(bool select);
    /// With a selection the first selected object's neighbour becomes the
    /// whole selection (direction >= 1 the previous sibling, else the next,
    /// wrapping; a single child continues in its parent's parent); without
    /// one the root's first or last child. The object, or null.
    CQN_VeskObject* SelectNextObject(int direction);
    CQN_VeskObject* SelectNeighbour(int direction) { return SelectNextObject(direction); }
    /// With an empty selection selects what the line crosses; otherwise keeps
    /// only the selected objects that it crosses. Answers how many.
    int SelectObjectsOnLine(double x0, double y0, double x1, double y1);
    int SelectObjectsCrossing(double x0, double y0, double x1, double y1) { return SelectObjectsOnLine(x0, y0, x1, y1); }
    /// Adds every visible unlocked object whose bounds meet the rectangle.
    int SelectObjectsInRect(double x, double y, double width, double height);

    // === Numbering and ids ====================================================

    /// Root 1, then 2, 3, ... depth first, into `draw_order`.
    void NumberObjects();
    /// The z-ids (z2-ids) of the whole tree, sorted, without duplicates.
    void CollectZIds(std::vector<std::uint32_t>& out) const;
    void CollectZ2Ids(std::vector<std::uint32_t>& out) const;
    /// The object with that id anywhere in the tree (root included), or null.
    [[nodiscard]] CQN_VeskObject* FindObjectById(std::int32_t objectId) const;

    // === Template, pending lists, cloning ======================================

    /// Makes the object the page's template, deleting the previous one.
    void SetCanvas(std::unique_ptr<CQN_VeskObject> templateObject);
    [[nodiscard]] CQN_VeskObject* GetCanvas() const { return template_object.get(); }
    /// Appends to pending list 0, 1 or 2; null is ignored.
    void AddPendingObject(std::unique_ptr<CQN_VeskObject> object, int list);
    /// Empties the three lists; their objects are destroyed when `destroy`
    /// is set and otherwise handed back in list order.
    std::vector<std::unique_ptr<CQN_VeskObject>> ClearPendingObjects(bool destroy);
    /// A new page of the same document with copies of the objects (data
    /// links and flags kept), the same name and the page settings.
    [[nodiscard]] std::unique_ptr<CQN_VeskPage> Clone() const;
    /// The next colour of the page's layer-colour cycle.
    CQN_Color NextLayerColor();

    // === Fields ================================================================

    CQN_VeskDocument* document = nullptr;
    std::int32_t id = 0;
    CQN_WideString name;
    CQN_Color color;
    std::unique_ptr<CQN_VeskObjectRoot> root;
    CQN_VeskSelection selection;
    CQN_VeskTileLayout tile_layout;

    MarkPlacement regmark = MarkPlacement::Default;
    double rreg_l = 0, rreg_r = 0, rreg_t = 0, rreg_b = 0; ///< inches
    bool reg_usesegx = false, reg_usesegy = false;
    double reg_segx = 0, reg_segy = 0; ///< millimetres
    double areg_tlx = 0, areg_tly = 0, areg_trx = 0, areg_try = 0;
    double areg_blx = 0, areg_bly = 0, areg_brx = 0, areg_bry = 0; ///< inches on the mat

    bool show_guidelines = true;
    bool show_template = false;
    bool text_caret_shown = false;
    CQN_OwnedRecord<GuidelineSet> guidelines; ///< made by the guide operations when first used
    CQN_OwnedRecord<SnapGuides> snap_guides;
    std::unique_ptr<CQN_VeskObject> template_object; ///< a canvas (kind 22) or none
    std::unique_ptr<CQN_VeskObject> camera_background;
    std::unique_ptr<CQN_VeskObject> scanned_sheet;     ///< a photographed sheet, shown under the design
    std::array<CQN_VeskObject*, 3> reg_mark_objects{}; ///< drawn marks, owned by the mark set
    std::array<std::vector<std::unique_ptr<CQN_VeskObject>>, 3> pending;

    bool imported_frame = false; ///< an SVG import left its page frame
    double imported_left = 0, imported_top = 0, imported_right = 0, imported_bottom = 0;
    int layer_color_index = 0;
};

/// The arch that the text tool last gave an arched text (radius in inches,
/// 0 outside, 1 inside); an arched text begun by typing on a page takes them.
inline double LastArchRadius = 3.0;
inline int LastArchTextPosition = 0;

/// New pages' guideline flag, set from the user's preferences.
inline bool NewPagesShowGuidelines = true;
