#pragma once
/// The selection of a page: the selected objects in selection order and the
/// node selection, through which tools, panels and dialogs apply their edits.
/// It moves, sizes, rotates, aligns and distributes the selected objects,
/// answers the values they share, sets attributes on all of them, selects by
/// fill or stroke, and records the undo items of a change.
///
/// Ownership: the page owns its selection; the objects are borrowed and stay
/// owned by the page's tree. A selection made without a page (the preview
/// layouts build one for their pieces) leaves the objects' `selected` flags
/// alone.
///
/// Units: positions and sizes are inches; `GetBounds` is internal units.
/// Positive angles turn counter-clockwise.

#include "document/selection/NodeSelection.h"

#include "model/object/Object.h"
#include "model/object/SelectionSink.h"
#include "model/text/ObjectGroupText.h"

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

class CQN_VeskPage;
class CQN_DrawingContext;
class CQN_UndoAction_Vesk;
class CQN_VeskObjectGroupText;
class CQN_VeskTemplateDataSource;
class FontRecord;
class FontSet;
class FontPackageReader;
class GlyphAttributes;

/// The appearance parts of `AddSimpleAppearanceUndoItems`: a code, not a mask.
enum class AppearancePart : int {
    Fill = 1,
    Stroke = 2,
    Weld = 4,
    CutStyle = 5,
    Tool = 6,
    MaterialPreset = 7,
    Style = 8, ///< the style and the shadow's corners, size and miter
};

/// Flags of `CommitTopLevelTransforms` (passed to `ResetTransform`).
enum CommitFlag : unsigned {
    CommitBake = TransformBake,                                ///< 2: bake into the nodes
    CommitKeepProjective = TransformBake | TransformCommitFirst, ///< 10: bake, keeping a projective result
};

class CQN_VeskSelection : public CQN_VeskSelectionSink
{
public:
    /// A page's selection, or with null one that belongs to no page.
    explicit CQN_VeskSelection(CQN_VeskPage* owner = nullptr) : page(owner) {}
    ~CQN_VeskSelection() override = default;
    CQN_VeskSelection(const CQN_VeskSelection&) = delete;
    CQN_VeskSelection& operator=(const CQN_VeskSelection&) = delete;

    // === Membership ============================================================

    /// Ignores null, locked and (unless forced) hidden objects and, for a
    /// page's selection, an object already flagged selected. With toggle a
    /// selected object is taken out instead (tested first). Otherwise appends
    /// it, flags it, removes its descendants and, with two or more objects,
    /// sets the reference choice to the centre.
    void Add(CQN_VeskObject* object, bool toggle = false, bool force = false) override;
    /// As a forced Add, locked objects included: the layer list picks hidden
    /// and locked objects by their names.
    void AddByName(CQN_VeskObject* object, bool toggle = false);
    /// True when the object or one of its ancestors is selected.
    [[nodiscard]] bool Contains(const CQN_VeskObject* object) const override;
    /// Appends without any test.
    void Append(CQN_VeskObject* object) override;
    /// Puts a recorded member back as it was (hidden or locked alike); false
    /// when it is listed already.
    bool Restore(CQN_VeskObject* object);
    void RemoveDescendants(const CQN_VeskObject* object) override;
    [[nodiscard]] bool HasPage() const override { return page != nullptr; }
    [[nodiscard]] std::size_t Count() const override { return objects.size(); }
    void SetReferenceChoice(int choice) override { reference_choice = choice; }

    [[nodiscard]] bool IsEmpty() const { return objects.empty(); }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& Objects() const { return objects; }
    [[nodiscard]] CQN_VeskObject* GetObject(std::size_t i) const { return i < objects.size() ? objects[i] : nullptr; }
    /// Room for that many objects before a large Add run.
    void Reserve(std::size_t count)
    {
        objects.reserve(count);
        if (!page)
            members_.reserve(count);
    }
    /// Takes one object out (and unflags it); false when it was not listed.
    bool Remove(CQN_VeskObject* object);
    /// Clears the node selection, unflags the objects and empties the list.
    /// Ends a running transform.
    void Clear();
    /// Makes the object the whole selection.
    void ReplaceWith(CQN_VeskObject* object);
    /// Numbers the page's objects and sorts the list bottom-most first.
    void SortByDrawingOrder();
    /// The selected object lowest in drawing order, as its top-level
    /// ancestor; null when empty.
    [[nodiscard]] CQN_VeskObject* GetBottomObject();
    /// The distinct top-level objects (below the root) of the selection, in
    /// selection order.
    [[nodiscard]] std::vector<CQN_VeskObject*> TopLevelObjects() const;

    // === Bounds (internal units) and position (inches) ===========================

    /// Union of the selected objects' bounds, empty boxes skipped; all zero
    /// and false when there is nothing.
    bool GetBounds(CQN_VeskBounds& box, unsigned flags = 0) const;
    void GetPosition(double& x, double& y) const;
    void GetSize(double& width, double& height) const;
    void GetCenter(double& x, double& y) const;

    // === Transforms ================================================================

    /// Pushes group transforms down, saves every selected object's state and
    /// marks a transform as running, so that the move and size operations do
    /// not commit first. `AddTransformUndoItems` and `Clear` end it.
    void BeginTransform();
    [[nodiscard]] bool IsTransforming() const { return transforming; }
    /// Every selected object back to its saved state.
    void RestoreTransform();
    /// `ResetTransform`(flags) on each distinct top-level object (CommitFlag),
    /// then refreshes bounds.
    void CommitTopLevelTransforms(unsigned flags);
    /// Moves each distinct top-level group's transform down into its children.
    void PushDownGroupTransforms();
    /// The top-left corner of the bounds lands at (x, y).
    bool MoveTo(double x, double y);
    bool MoveBy(double dx, double dy);
    void SetLeft(double x);
    void SetTop(double y);
    /// Scales about the origin so that the bounds get the size; with keep the
    /// changed extent decides; extents of 0.0001 inch or less stay; with
    /// `scaleStroke` stroke widths take the mean factor. Callers follow with
    /// `MoveTo`. Commits top-level transforms first unless one is running.
    bool SetSize(double width, double height, bool keep, bool scaleStroke);
    bool SetWidth(double width, bool keep, bool scaleStroke);
    bool SetHeight(double height, bool keep, bool scaleStroke);
    /// Rotation by the angle about the centre of the bounds.
    bool RotateBy(double degrees);
    /// Skew by two angles about the centre of the bounds (a single object
    /// about its own centre).
    bool SkewBy(double horizontal, double vertical);
    /// Every object turns (a, a) about its own reference point.
    bool RotateAboutReference(double degrees);
    bool RotateAroundReference(double degrees) { return RotateAboutReference(degrees); }
    bool RotateSkewAboutReference(double a, double b);
    /// Pushes group transforms down, then flips about the line through (x, y).
    void FlipHorizontal(double x, double y);
    void FlipVertical(double x, double y);
    /// Moves by the distance and marks the objects moved; true when anything
    /// moved (each move counts a change).
    bool NudgeLeft(double distance) { return Nudge(-distance, 0); }
    bool NudgeRight(double distance) { return Nudge(distance, 0); }
    bool NudgeUp(double distance) { return Nudge(0, -distance); }
    bool NudgeDown(double distance) { return Nudge(0, distance); }
    /// Stores the point in the selection and in every selected object.
    void SetReferencePoint(double x, double y);
    /// Sets `mark` of every selected object and its descendants (0 idle,
    /// 1 moved, 2 resized, 3 rotated).
    void SetObjectState(std::int32_t state);
    /// Rebuilds the derived content (rhinestones, lattice, line fill,
    /// pierce) of every selected object; the value is passed on.
    void RegenerateDecorations(int value = 0);
    /// Marks the selected objects reshaped, builds their derived content
    /// again (a lattice anew for the new outline, not kept as it was) and
    /// marks them idle.
    void RebuildReshaped() { RebuildReshaped(objects); }
    /// The same for the given objects, such as those whose nodes were edited.
    static void RebuildReshaped(std::span<CQN_VeskObject* const> reshaped);
    void SetKeepAspectRatio(bool keep);
    /// True when every selected object keeps its aspect ratio.
    [[nodiscard]] bool GetCommonKeepAspectRatio() const;

    // === Align and distribute (box in inches) =================================

    void AlignLefts(const CQN_VeskBounds& box);
    void AlignRights(const CQN_VeskBounds& box);
    void AlignTops(const CQN_VeskBounds& box);
    void AlignBottoms(const CQN_VeskBounds& box);
    void AlignHorizontalCenters(const CQN_VeskBounds& box);
    void AlignVerticalCenters(const CQN_VeskBounds& box);
    /// With three or more objects (after dropping the first when asked),
    /// sorted by their edge: the first at the box's start, the last ending at
    /// its end, the rest evenly between. The moved objects (with their
    /// members) are left marked as moved for the caller's rebuild of derived
    /// content.
    void DistributeLefts(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeRights(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeHorizontalCenters(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeHorizontalSpace(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeTops(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeBottoms(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeVerticalCenters(const CQN_VeskBounds& box, bool skipFirst);
    void DistributeVerticalSpace(const CQN_VeskBounds& box, bool skipFirst);

    // === Undo items ==============================================================

    /// One EditObjectTransform item per selected object (saved state to the
    /// current one), per member for a selected layer folder; ends a running
    /// transform.
    void AddTransformUndoItems(CQN_UndoAction_Vesk* action);
    /// One full EditObjectAppearance item per selected object and per
    /// member of a selected group.
    void AddAppearanceUndoItems(CQN_UndoAction_Vesk* action);
    /// One appearance item with the part for every selected object, inside
    /// groups too.
    void AddSimpleAppearanceUndoItems(CQN_UndoAction_Vesk* action, AppearancePart part);

    // === Common values: 0 equal, 1 empty, 2 mixed (CommonValue) ==============

    int GetCommonFillType(FillType& out) const;
    int GetCommonFillColor(CQN_Color& out) const;
    int GetCommonFillOpacity(double& out) const;
    int GetCommonStrokeType(StrokeType& out) const;
    int GetCommonStrokeColor(CQN_Color& out) const;
    int GetCommonStrokeOpacity(double& out) const;
    int GetCommonStrokeWidth(double& out) const;
    int GetCommonStyle(ObjectStyle& out) const;
    int GetCommonShadowType(ShadowType& out) const;
    int GetCommonShadowSize(double& out) const;
    /// The shadow's corner value (its miter).
    int GetCommonShadowValue(double& out) const;
    /// The gradient every selected object's fill shares (compared by value);
    /// null when the selection is empty or mixed.
    int GetCommonGradient(const CQN_VeskGradient*& out) const;
    /// The pattern fill every selected object shares: the same picture
    /// (`SamePatternPicture`); null when the selection is empty or mixed.
    int GetCommonPatternFill(const PatternFill*& out) const;
    /// The stroke pen every selected object shares (colour, name and pen-set
    /// name); null when the selection is empty, mixed or without pens.
    int GetCommonStrokePen(const Pen*& out) const;
    /// The lattice settings of the first selected object that has any are
    /// copied into the record, which keeps its values otherwise. The flag
    /// tells whether any object had them.
    void GetCommonLatticeSettings(CQN_VeskLatticeSettings& record, bool& found) const;
    /// The rhinestone settings of the first selected object that carries
    /// them (groups are searched through) are copied into the record; a later
    /// object whose settings differ sets the mixed flag and ends the search.
    /// Objects without settings leave the record as it is.
    void GetCommonRhinestoneSettings(RhinestoneSettings& record, bool& mixedOut) const;
    /// The line-fill settings of the first selected object that carries them
    /// (groups without their own are searched through) are copied into the
    /// record; a later one that differs sets the mixed flag and ends the
    /// search. Without any the record keeps its values.
    void GetCommonLineFillSettings(CQN_VeskLineFillSettings& record, bool& mixedOut) const;
    /// Every selected object takes a copy of the settings and builds its fill.
    void SetLineFillSettings(const CQN_VeskLineFillSettings& settings);
    int GetCommonCutStyle(CutStyle& out) const;
    int GetCommonTool(std::int32_t& out) const;
    int GetCommonRotateType(RotateType& out) const;
    int GetCommonWeld(bool& out) const;
    /// Common clip mode of the selected groups; 1 when empty or when a
    /// selected object is not a group.
    int GetCommonClip(ClipMode& out) const;

    // === Setters on every selected object (no undo items) =====================

    void SetFillType(FillType type);
    void SetFillColor(const CQN_Color& colour);
    void SetStrokeColor(const CQN_Color& colour);
    void SetStrokeWidth(double width);
    void SetCutStyle(CutStyle style);
    void SetTool(std::int32_t tool);
    void SetWeld(bool weld);
    /// Styles 1 and 3 (shadows) commit the top-level transforms first. A
    /// group or a text hands the style, the corners and the size to its
    /// members, which make their shadow outlines again (the style only with
    /// `rebuild`; new corners and a new size always).
    void SetStyle(ObjectStyle style, bool rebuild);
    void SetShadowType(ShadowType type);
    void SetShadowSize(double inches);
    /// When every selected object is served by the source, links them all
    /// and answers true; otherwise changes nothing. Null unlinks all.
    bool SetDataSource(CQN_VeskTemplateDataSource* source);
    int GetCommonDataSource(CQN_VeskTemplateDataSource*& out) const;
    int GetCommonDataSourceFlag(bool& out) const;
    int GetCommonSizeValueX(double& out) const;
    int GetCommonSizeValueY(double& out) const;
    /// The objects that carry the selection's line style: each selected
    /// object, and in place of a group or layer the members it holds, nested
    /// groups and layers opened in turn. Their lines are the ones drawn and
    /// cut, as the stroke width's are.
    [[nodiscard]] std::vector<CQN_VeskObject*> LineStyleObjects() const;
    /// The dash pattern the line-style objects share (`SameLineStyle`), or
    /// null: also when they differ or there are none.
    [[nodiscard]] StrokeDash* GetCommonStrokeDash() const;

    // === Texts ===================================================================

    /// True when not empty and every selected object is a text or a
    /// text-on-path group.
    [[nodiscard]] bool AllTexts() const;
    /// The text when exactly one text or text-on-path group is selected.
    [[nodiscard]] CQN_VeskObjectGroupText* GetSingleText() const;
    /// Deselects and deletes every selected text without glyphs, with undo
    /// items; true when any was deleted.
    bool DeleteEmptyTexts(CQN_VeskPage* owner, CQN_UndoAction_Vesk* action);
    /// Arch texts: the radius (inches; false at once for 0 or less), the
    /// start angle, or the position (0 outside, 1 inside), with one
    /// EditTextArchProperties item per text.
    bool SetArchRadius(double radius, CQN_UndoAction_Vesk* action);
    /// One text attribute on every selected text (a text on a path counts
    /// with its text): all glyphs with `all`, else the selected ones; one
    /// EditText item per text when an action is given. Answers how many
    /// texts changed.
    int SetTextFont(const FontRecord* font, bool all, FontSet* fonts, CQN_UndoAction_Vesk* action,
                    FontPackageReader* reader = nullptr);
    int SetTextSize(double size, bool all, CQN_UndoAction_Vesk* action);
    int SetTextSizing(FixSizeMode mode, bool all, CQN_UndoAction_Vesk* action);
    int SetTextCharacterWidth(double width, bool all, CQN_UndoAction_Vesk* action);
    int SetTextLeading(double spacing, bool all, CQN_UndoAction_Vesk* action);
    int SetTextTracking(double tracking, bool all, CQN_UndoAction_Vesk* action);
    int SetTextVerticalOffset(double offset, bool all, CQN_UndoAction_Vesk* action);
    int SetTextRotateType(RotateType type, bool all, CQN_UndoAction_Vesk* action);
    int SetTextAngle(double degrees, bool all, CQN_UndoAction_Vesk* action);
    int SetTextSkewAngle(double degrees, bool all, CQN_UndoAction_Vesk* action);
    /// The alignment (0 to 3) of every selected text; no undo item.
    void SetTextAlignment(TextJustification alignment);
    /// The justification block of every selected plain text.
    bool SetTextJustification(const TextJustificationSettings& settings);
    /// The block of the first selected plain text: 0 all equal, 1 none, 2 mixed.
    int GetCommonTextJustification(TextJustificationSettings& out) const;
    /// The attributes common to the glyphs of the selected texts.
    void GetGlyphAttributes(GlyphAttributes& record) const;
    /// Ends the editing of every selected text.
    void EndTextEditing();
    /// The start offset (internal units) of the first selected text laid on
    /// a path; 0 without one.
    [[nodiscard]] double GetTextPathOffset() const;
    /// Sets it with an EditText item; false without such a text.
    bool SetTextPathOffset(double offset, CQN_UndoAction_Vesk* action);
    bool SetArchAngle(double degrees, CQN_UndoAction_Vesk* action);
    bool SetArchTextPosition(int position, CQN_UndoAction_Vesk* action);

    // === Select by fill or stroke =================================================

    /// Clears the selection, then selects every top-level object with fill
    /// type None; a group or layer whose own fill type is None is taken whole,
    /// otherwise its children are examined the same way.
    void SelectWithoutFill(CQN_VeskPage& from, unsigned flags = 0);
    void SelectByFillColor(const CQN_Color& colour, CQN_VeskPage& from, unsigned flags = 0);
    void SelectByGradient(const CQN_VeskGradient& gradient, CQN_VeskPage& from, unsigned flags = 0);
    void SelectByPatternFill(const PatternFill& pattern, CQN_VeskPage& from, unsigned flags = 0);
    /// Clears the selection and selects every object stroked with the pen
    /// (same colour, name and pen-set name).
    void SelectByStrokePen(const Pen& pen, CQN_VeskPage& from);

    // === Gradients and derived content ===========================================

    /// Gives every selected object's gradient the line from (x0, y0) to
    /// (x1, y1), inches; groups pass it to their members.
    void AdjustGradients(double x0, double y0, double x1, double y1);
    /// Gives every selected object the rhinestone settings (rebuilt) when
    /// they name a stone, else removes its rhinestones; then counts the
    /// selection's stones into the counts when they are given.
    bool ApplyRhinestoneSettings(const RhinestoneSettings& settings, int* outlineCount, int* fillCount);
    void AddWithoutStroke(CQN_VeskObject* object, unsigned flags = 0);
    void AddWithStrokeColor(const CQN_Color& colour, CQN_VeskObject* object, unsigned flags = 0);

    // === Menu queries =============================================================

    /// True when any selected object is a group, a text or a group path.
    [[nodiscard]] bool CanUngroup() const;
    /// More than one path among the selected objects' paths.
    [[nodiscard]] bool HasMoreThanOnePath() const;

    // === Nodes ================================================================

    [[nodiscard]] CQN_VeskNodeSelection& GetNodeSelection() { return nodes; }
    /// Every anchor of the selected objects' own paths.
    void SelectAllNodes();
    /// Clears the node selection, then the anchors inside the rectangle.
    void SelectNodesInRect(double x, double y, double width, double height);
    /// Selects again every node the last node operation marked on those
    /// paths, skipping the first node of a closed path.
    void ReselectMarkedNodes(const std::vector<CQN_VeskPath*>& paths);

    // === Drawing ==================================================================

    /// Draws every selected object with the flags (0x605 move and resize
    /// feedback, 0x1605 rotation, 0x445 node moves, 68 node deletion, 5 plain).
    void Draw(CQN_DrawingContext& context, std::uint32_t flags) const;
    /// Draws the node marks of the selected objects, for a group those of
    /// its members, whose nodes are edited in place.
    void DrawNodeMarks(CQN_DrawingContext& context) const;

    // === Sending to another page ==================================================

    /// Sends the selected top-level objects to another page of the document
    /// (as copies when asked), with undo items; they become its selection.
    /// True when something was sent.
    bool SendToPage(CQN_VeskPage& target, bool copy, CQN_UndoAction_Vesk* action);

    // === Fields ====================================================================

    CQN_VeskPage* page = nullptr;
    std::vector<CQN_VeskObject*> objects;
    CQN_VeskNodeSelection nodes;
    int reference_choice = 5; ///< 0 custom point, 1 to 9 positions on the bounds, 5 the centre
    double reference_x = 0;   ///< the custom point, inches
    double reference_y = 0;
    bool transforming = false; ///< a grip, move, nudge or dialog transform is running
    bool dragging = false;     ///< the distort tool drags
    mutable bool mixed = false; ///< set by the getters
    // What the canvas uses while nothing is selected.
    FillType last_fill_type = FillType::Color;
    CQN_Color last_fill_color;
    StrokeType last_stroke_type = StrokeType::Color;
    CQN_Color last_stroke_color;

private:
    bool Nudge(double dx, double dy);
    void Unflag(CQN_VeskObject* object);
    /// Whether the object is listed: a page's selection reads the objects'
    /// own flags; one without a page keeps a set.
    [[nodiscard]] bool IsMember(const CQN_VeskObject* object) const
    {
        return page ? object->selected : members_.count(object) != 0;
    }
    std::unordered_set<const CQN_VeskObject*> members_; ///< only without a page
    void Distribute(const CQN_VeskBounds& box, bool skipFirst, bool vertical, int edge);
};
