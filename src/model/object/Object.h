#pragma once
/// The design object: everything that lies on the mat of a page is a
/// `CQN_VeskObject` or an object of a class derived from it. The base holds
/// the state that every kind shares: the kind code, the appearance (fill,
/// stroke, cut style), the object's own paths, its bounds, its transform, its
/// parent and children, its flags and the derived content built from it.
///
/// Ownership: the page root owns the tree; a group-like object owns its
/// children, an object owns its path list, its records and its derived
/// objects. `parent`, `page`, `stroke_dash`, `linked_object` and the plain
/// pointers of the side record (`side`) are borrowed.
///
/// Units: geometry inside the object (paths, `bounds`, `visual_bounds`) is
/// internal units (1/96 inch). Operations that answer or take a position or a
/// size use inches unless they say otherwise.
///
/// Change protocol: every edit raises `ChangeCounter`. `MarkModified` adds 1
/// on each level up to the root and marks the thumbnails stale; the plain
/// flag setters and the drawing-order moves add 1 directly.
///
/// An operation is virtual when a class overrides it (groups forward most
/// setters to their children).

#include "model/object/DerivedBuilders.h"
#include "model/object/DrawFlags.h"
#include "model/object/ObjectTypes.h"
#include "model/object/OwnedRecord.h"
#include "model/object/SideMatrix.h"
#include "model/object/SideValue.h"
#include "model/object/SvgExport.h"
#include "model/path/Bounds.h"
#include "model/path/PathList.h"

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/text/WideString.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CQN_VeskObjectPath;
class CQN_VeskObjectGroupFolder;
class CQN_VeskPage;
class CQN_VeskSelectionSink;
class CQN_VeskTemplateDataSource;
class CQN_DrawingContext;
class CQN_VeskGradient;
class CQN_VeskCutMaterialPreset;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskLatticeSettings;
class CQN_VeskLineFillSettings;
class CQN_VeskPierceSettings;
class RhinestoneSettings;
class PatternFill;
class StrokeDash;
class Pen;
class CQN_BitStream;
class CQN_BitReader;
struct CQN_DrawRect;
class CQN_VeskPathNode;

/// Status of a getter that asks several objects (groups): all agree, there is
/// nothing to ask, or they differ. The value goes to the out-parameter.
enum class CommonValue : int { Equal = 0, Empty = 1, Mixed = 2 };

/// What the cut-area test finds for an object (`CQN_VeskObject::TestCutArea`).
struct CQN_VeskCutAreaTest
{
    double hull[4] = {0, 0, 0, 0}; ///< min x, max x, min y, max y (units)
    std::size_t points = 0;        ///< fewer than two never lie outside
    bool outside = false;
};

/// Which outline `CQN_VeskObject::GetEffectivePathList` answers: the first
/// derived one asked for that the object has, in the order below, else its
/// own paths. The shadow outline counts only for the shadow styles.
namespace EffectivePaths {
inline constexpr unsigned Own = 0;
inline constexpr unsigned Rhinestones = 1;
inline constexpr unsigned Lattice = 2;
inline constexpr unsigned Shadow = 4;
inline constexpr unsigned LineFill = 8;
inline constexpr unsigned Pierce = 0x10;
inline constexpr unsigned All = 0xFFFF;
} // namespace EffectivePaths

/// Filter bits of `CQN_VeskObject::CollectLeafObjects` and of the collecting
/// operations built on it.
enum CollectFilter : unsigned {
    CollectVisibleOnly = 1,  ///< skip objects that are not visible
    CollectUnlockedOnly = 2, ///< skip locked objects
};

/// What `CQN_VeskObject::ClearDerived` removes (with its settings).
namespace DerivedContent {
inline constexpr unsigned Rhinestones = 1;
inline constexpr unsigned Lattice = 2;
inline constexpr unsigned LineFill = 4;
inline constexpr unsigned Pierce = 8;
inline constexpr unsigned All = 0xFFFF;
} // namespace DerivedContent

class CQN_VeskObject;

/// The members of an object record that few objects set: the derived shapes
/// and their settings, the pattern and gradient fills, the template link and
/// its size options, the stored rotation origin, the cut run's links and
/// cache, a group's stored rectangle, a text's guide and the object whose
/// selection a derived shape shows. Kept in `CQN_VeskObject::side`, made on
/// the first write (`side.Edit()`, or `side.Set`, which makes none for a
/// default value); read through `side.Get()`. The derived shapes, the records
/// and the cache own, the plain pointers are borrowed.
struct CQN_VeskObjectSide
{
    std::unique_ptr<CQN_VeskObject> shadow_shape;
    std::unique_ptr<CQN_VeskObjectPath> path_object;
    std::unique_ptr<CQN_VeskObject> dash_copy;
    std::unique_ptr<CQN_VeskObject> rhinestone_shape;
    std::unique_ptr<CQN_VeskObject> lattice_shape;
    /// Where the lattice stands on its object: its left-top less the object's,
    /// in inches, as built. A move of the object alone carries the lattice by it.
    std::array<double, 2> lattice_offset{0, 0};
    std::unique_ptr<CQN_VeskObject> linefill_shape;
    std::unique_ptr<CQN_VeskObject> pierce_shape;
    CQN_OwnedRecord<RhinestoneSettings> rhinestone_settings;
    CQN_OwnedRecord<CQN_VeskLatticeSettings> lattice_settings;
    CQN_OwnedRecord<CQN_VeskLineFillSettings> linefill_settings;
    CQN_OwnedRecord<CQN_VeskPierceSettings> pierce_settings;
    CQN_OwnedRecord<PatternFill> pattern_fill;
    CQN_OwnedRecord<CQN_VeskGradient> gradient_fill;
    CQN_VeskTemplateDataSource* template_dsrc = nullptr;
    bool template_use = false;
    bool template_use_size = false;
    bool template_wrap_text = false;
    std::int32_t template_width_mode = 0; ///< 0 "n", 1 "k", 2 "m", 3 "s"
    double template_width = 3.0;          ///< inches, > 0
    std::int32_t template_height_mode = 0;
    double template_height = 3.0;
    /// The rotation origin that version-7 projects store: a position code
    /// (0 the point below; 1 to 9 the bounds' top left, top middle, top right,
    /// left middle, centre, right middle, bottom left, bottom middle, bottom
    /// right) and a point in inches. Kept and copied as it was read.
    std::int32_t rotate_origin_code = 5;
    double rotate_origin_x = 0;
    double rotate_origin_y = 0;

    CQN_VeskObject* selection_proxy = nullptr;
    CQN_VeskObject* guide_path = nullptr;
    std::array<double, 4> stored_rect{0, 0, 0, 0};
    CQN_VeskObject* weld_result = nullptr;
    CQN_VeskObject* weld_self = nullptr;
    CQN_VeskObject* crop_result = nullptr;
    std::map<std::uint64_t, std::unique_ptr<CQN_VeskObject>> cut_cache;
    std::array<double, 2> glyph_values{0, 0};

    CQN_VeskObjectSide();
    CQN_VeskObjectSide(const CQN_VeskObjectSide&) = delete;
    CQN_VeskObjectSide& operator=(const CQN_VeskObjectSide&) = delete;
    ~CQN_VeskObjectSide(); ///< where the classes of the shapes and records are complete
};

class CQN_VeskObject
{
public:
    CQN_VeskObject();
    CQN_VeskObject(const CQN_VeskObject&) = delete;
    CQN_VeskObject& operator=(const CQN_VeskObject&) = delete;
    virtual ~CQN_VeskObject();

    // === Identity and kind ====================================================

    [[nodiscard]] ObjectKind GetKind() const { return kind; }
    [[nodiscard]] std::int32_t GetId() const { return id; }
    /// Gives the object an id read from a file and keeps the id counter above it.
    void SetIdFromFile(std::int32_t storedId);
    /// Groups, layers, canvases, group paths, texts and the page root.
    [[nodiscard]] virtual bool IsContainer() const;
    [[nodiscard]] bool IsGroupKind() const { return IsContainer(); }
    /// False for rhinestones, images and pierce objects.
    [[nodiscard]] bool IsSelectableKind() const;
    /// False for images, which the node drawing and the area collector skip.
    [[nodiscard]] virtual bool IsVectorKind() const { return true; }
    [[nodiscard]] bool IsGroupLike() const { return IsGroupLikeKind(kind); }
    /// Groups and texts can be taken apart; layers, the root and leaves not.
    [[nodiscard]] bool IsUngroupable() const
    {
        return IsContainer() && kind != ObjectKind::Layer && kind != ObjectKind::Root;
    }

    // === Change counting and the layers panel ================================

    /// Adds 1 to `ChangeCounter` on this object and on every ancestor, and
    /// marks their thumbnails stale.
    void MarkModified();
    /// The 26 x 26 pixel picture of the layers panel, drawn again only when
    /// the object changed since. Containers show what they hold.
    CQN_DrawingContext* GetThumbnail();
    CQN_DrawingContext* GetLayerPreview() { return GetThumbnail(); }

    // === Tree =================================================================

    [[nodiscard]] CQN_VeskObject* GetParent() const { return parent; }
    void SetParent(CQN_VeskObject* p) { parent = p; }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskObject>>& Children() const { return children; }
    [[nodiscard]] std::size_t GetChildCount() const { return children.size(); }
    [[nodiscard]] bool HasChildren() const { return !children.empty(); }

    /// Takes ownership of the child and inserts it; a negative index counts
    /// as 0, an index past the end appends. A child already held answers
    /// true and stays where it is (`child` is then released, not destroyed).
    bool InsertChild(std::unique_ptr<CQN_VeskObject> child, int index);
    /// Virtual for texts, which type the glyphs they are given (layout included).
    virtual bool AddChild(std::unique_ptr<CQN_VeskObject> child);
    /// Takes a child out; true also when it was not a child (the parent is
    /// still marked modified). With `destroy` it is deleted; otherwise it
    /// keeps its place on the mat (its ancestors' transforms are composed into
    /// its own, nearest parent first) and goes to `kept`. `index` receives
    /// where it was.
    bool RemoveChild(CQN_VeskObject* child, bool destroy, int* index = nullptr,
                     std::unique_ptr<CQN_VeskObject>* kept = nullptr);
    /// Takes many children out in one pass, in the cost of one: the list
    /// closes up once and the bounds are refreshed once. Pointers that are
    /// not children are passed over. With `destroy` they are deleted;
    /// otherwise they keep their own transforms (not the place on the mat:
    /// ready to be put back into this object) and are handed back in the
    /// order of `doomed`, a null for each pointer passed over.
    std::vector<std::unique_ptr<CQN_VeskObject>> RemoveChildren(const std::vector<CQN_VeskObject*>& doomed,
                                                                bool destroy);
    /// The parent's `RemoveChild` (this, keep); null without a parent.
    std::unique_ptr<CQN_VeskObject> RemoveFromParent();
    /// Puts `replacement` where `old` is; `old` is handed back.
    std::unique_ptr<CQN_VeskObject> ReplaceChild(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement);
    /// Many `ReplaceChild` calls in one pass, in the cost of one: each
    /// replacement takes its old child's place, the bounds are refreshed once.
    /// The old children keep their place on the mat and are handed back in the
    /// order given, a null for a pair whose old one is not a child (or listed
    /// before); that pair's replacement is deleted.
    std::vector<std::unique_ptr<CQN_VeskObject>>
    ReplaceChildren(std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>> swaps);
    /// Empties the child list; kept children keep their place on the mat and
    /// are handed back in order.
    std::vector<std::unique_ptr<CQN_VeskObject>> RemoveAllChildren(bool destroy);
    /// Removes group-like children without children of their own; a group
    /// emptied by its own pass stays until the next call.
    void RemoveEmptyGroups(bool destroy);

    [[nodiscard]] int IndexOfChild(const CQN_VeskObject* child) const;
    [[nodiscard]] int IndexOfChildAlt(const CQN_VeskObject* child) const { return IndexOfChild(child); }
    /// The clip child (kind 19), when one was inserted.
    [[nodiscard]] CQN_VeskObject* GetLinkedObject() const { return linked_object; }
    [[nodiscard]] CQN_VeskObject* GetChild(int index) const;
    [[nodiscard]] CQN_VeskObject* FindChildById(std::int32_t childId, int* index = nullptr) const;
    [[nodiscard]] bool HasDescendant(const CQN_VeskObject* object) const;
    [[nodiscard]] CQN_VeskObject* GetPreviousSibling() const;
    [[nodiscard]] CQN_VeskObject* GetParentLayer() const;
    /// Ancestors below the page root: 0 directly under the root.
    [[nodiscard]] int GetObjectDepth() const;
    /// The highest ancestor below the page root (the object itself at the top).
    [[nodiscard]] CQN_VeskObject* GetTopLevelObject();
    [[nodiscard]] CQN_VeskObject* GetTopLevelAncestor();
    [[nodiscard]] CQN_VeskObject* GetTopLevelContainer();
    /// The number of children, where a layer counts as its own members; the
    /// last direct child that is not a layer goes to `last`.
    int CountLeafChildren(CQN_VeskObject** last = nullptr) const;

    /// Drawing order among siblings; a move adds 1 to `ChangeCounter`.
    void BringToFront();
    void BringForward();
    void SendBackward();
    void SendToBack();

    /// Hands a layer colour down (a layer stops at itself).
    void ApplyLayerColor(const CQN_Color& color);
    void SetOwnerPage(CQN_VeskPage* owner);
    [[nodiscard]] CQN_VeskPage* GetOwnerPage() const { return page; }
    void SetExpanded(bool value, bool recursive);
    /// Rebuilds the guide of a text on a path when this object is its carrier.
    void NotifyGroupPath();

    // === Collectors ===========================================================

    [[nodiscard]] virtual bool IsCuttable() const;
    [[nodiscard]] bool IsPlainCut() const;
    [[nodiscard]] bool HasStroke() const;
    [[nodiscard]] bool HasFill() const;
    virtual void CollectCuttable(std::vector<CQN_VeskObject*>& out);
    virtual void CollectPlainCut(std::vector<CQN_VeskObject*>& out);
    virtual void CollectStroked(std::vector<CQN_VeskObject*>& out);
    virtual void CollectFilled(std::vector<CQN_VeskObject*>& out);
    virtual void CollectVisibleImages(std::vector<CQN_VeskObject*>& out);
    /// Flag 1 skips images.
    virtual void CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags = 0);
    virtual void CollectVisibleAlt(std::vector<CQN_VeskObject*>& out);
    /// Leaves only, filtered by `CollectFilter` bits.
    void CollectLeafObjects(std::vector<CQN_VeskObject*>& out, unsigned flags = 0);

    // === Finding and selecting on the mat (inches) ============================

    CQN_VeskObject* FindObjectAtPoint(double x, double y, CQN_VeskSelectionSink* selection, double toleranceX,
                                      double toleranceY, unsigned flags = 0);
    CQN_VeskObject* FindObjectAtPointAny(double x, double y, CQN_VeskSelectionSink* selection, double toleranceX,
                                         double toleranceY, unsigned flags = 0);
    int SelectCrossedBySegment(double x0, double y0, double x1, double y1, CQN_VeskSelectionSink* selection);
    /// Flag 0x100 counts objects that only meet the rectangle.
    int SelectInRect(double x, double y, double width, double height, CQN_VeskSelectionSink* selection,
                     unsigned flags = 0);
    int SelectVectorObjectsInRect(double x, double y, double width, double height, CQN_VeskSelectionSink* selection,
                                  unsigned flags = 0);
    int SelectInArea(const CQN_VeskPath& area, CQN_VeskSelectionSink* selection, unsigned flags = 0);
    int SelectObjectsInside(const CQN_VeskPath& area, CQN_VeskSelectionSink* selection, unsigned flags = 0)
    {
        return SelectInArea(area, selection, flags);
    }
    int SelectObjectsCrossing(double x0, double y0, double x1, double y1, CQN_VeskSelectionSink* selection)
    {
        return SelectCrossedBySegment(x0, y0, x1, y1, selection);
    }

    // === Bounds, position and size ============================================

    /// The exact extent of the curves (internal units).
    [[nodiscard]] virtual CQN_VeskBounds GetBounds();
    /// The box over all nodes, control points included (internal units).
    [[nodiscard]] const CQN_VeskBounds& GetVisualBounds() const { return visual_bounds; }
    virtual CQN_VeskBounds UpdateStrokeBounds();
    virtual void GetPosition(double& x, double& y);
    virtual bool MoveTo(double x, double y);
    [[nodiscard]] virtual double GetLeft();
    [[nodiscard]] virtual double GetTop();
    void SetLeft(double x);
    void SetTop(double y);
    void GetCenter(double& x, double& y);
    [[nodiscard]] virtual double GetWidth();
    [[nodiscard]] virtual double GetHeight();
    virtual void GetSize(double& width, double& height);
    void SetWidth(double width);
    void SetHeight(double height);
    /// A negative size mirrors; the aspect ratio is kept when asked; an axis
    /// of zero extent keeps its size (factor 1).
    virtual bool Resize(double width, double height);
    [[nodiscard]] RotateType GetRotateType() const { return rotate_type; }
    void SetRotateType(RotateType t) { rotate_type = t; }
    /// Rotates about the reference point (skew only for rotate type 1).
    bool Rotate(double degrees);
    bool RotateAround(double a, double b);
    [[nodiscard]] bool GetKeepAspectRatio() const { return keep_aspect_ratio; }
    void SetKeepAspectRatio(bool keep) { keep_aspect_ratio = keep; }

    /// Refreshes the rectangles from the effective path list, then up the tree.
    void UpdateVisualBounds();
    void SetVisualBoundsFromPathList(const CQN_VeskPathList& list);
    /// Children first; empty children are skipped in the unions.
    void RecomputeBoundsRecursive(bool recomputePaths);
    /// The parent's rectangles become the union of its non-empty children's,
    /// and so on up to the root.
    void UpdateParentBounds();

    // === Hit tests (points in inches, tolerances in internal units) ===========

    [[nodiscard]] bool HitTest(double x, double y, double toleranceX, double toleranceY);
    [[nodiscard]] CQN_VeskObject* HitTestChildren(double x, double y, double toleranceX, double toleranceY);
    /// The path-list point test on the effective paths (PathHitFlag).
    [[nodiscard]] virtual bool HitTestPrecise(double x, double y, unsigned flags = 0);
    [[nodiscard]] bool IntersectsBounds(const CQN_VeskObject* other);
    [[nodiscard]] bool ContainsBounds(const CQN_VeskObject* other);
    [[nodiscard]] bool ContainsObject(CQN_VeskObject* other);
    [[nodiscard]] bool HitTestRect(double x, double y, double width, double height, bool inside);
    [[nodiscard]] bool HitTestArea(const CQN_VeskPath& area, bool inside);
    [[nodiscard]] bool OverlapsPolygon(const CQN_VeskPath& polygon);
    [[nodiscard]] bool IsInsideOrTouchingPath(const CQN_VeskPath& area, bool inside) { return HitTestArea(area, inside); }
    [[nodiscard]] bool CrossesPath(const CQN_VeskPath& area, bool inside) { return HitTestArea(area, inside); }
    [[nodiscard]] bool IsInRect(double x, double y, double w, double h, bool inside)
    {
        return HitTestRect(x, y, w, h, inside);
    }
    /// The node searches of the path list on the effective paths, at a point
    /// in inches (the distance is internal units); the blackout styles skip holes.
    [[nodiscard]] CQN_VeskPathNode* FindNodeNear(double x, double y, unsigned flags, double* distance);
    [[nodiscard]] CQN_VeskPathNode* FindNodeAt(double x, double y, unsigned flags);

    // === Paths =================================================================

    [[nodiscard]] CQN_VeskPathList& GetPathList() { return path_list; }
    [[nodiscard]] const CQN_VeskPathList& GetPathList() const { return path_list; }
    /// The list that stands for the object (`EffectivePaths` bits).
    [[nodiscard]] CQN_VeskPathList* GetEffectivePathList(unsigned flags = EffectivePaths::Own);
    /// Replaces the own paths by clones of another list's (PathCloneFlag).
    void SetPathList(const CQN_VeskPathList* list, unsigned flags = 0);
    [[nodiscard]] int CountSubpaths(bool withChildren = false);
    [[nodiscard]] int CountAnchorNodes(bool withChildren = false);
    [[nodiscard]] virtual int CountAnchorNodesOwn();
    void ReversePaths();
    /// Closes every open path; counts a change when one was closed.
    void CloseOpenPaths();
    /// Removes the own paths that lie inside another; a container does it on
    /// every child instead.
    void RemoveInnerPaths();
    void ForwardToPathList() { RemoveInnerPaths(); }

    // === Copying ================================================================

    /// A new empty object of the same class.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> NewInstance() const;
    /// A copy (CloneFlag) with the attributes of `attributes` (AttributeFlag).
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                                unsigned attributes = AttrAll) const;
    void CopyAttributesTo(CQN_VeskObject& target, unsigned flags) const;
    void CopyAppearanceTo(CQN_VeskObject& target) const;
    void CopyRhinestoneLatticeTo(CQN_VeskObject& target) const;
    /// The records of the rhinestones, lattice, line fill and pierce, for a
    /// shape made from this one's outline to build its own.
    void CopyDerivedRecordsTo(CQN_VeskObject& target) const;
    void CopyToolSettingsTo(CQN_VeskObject& target) const;
    void CopyDerivedSettingsTo(CQN_VeskObject& target) const { CopyToolSettingsTo(target); }
    /// A new plain shape holding copies of the effective paths, whatever the
    /// kind flag (a canvas would neither draw nor cut paths of its own).
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> ConvertToShapeCopy(unsigned kindFlag = 0,
                                                                             unsigned pathSelection = 0) const;
    /// Null for every object but groups.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> MakeConvertedCopy() const { return nullptr; }
    /// Makes `path_object` from the single effective path; false without
    /// exactly one path.
    bool CreateAttachedPath(bool replace);
    /// Turns the rhinestone, lattice or shadow outline into the own paths.
    bool BakeDerivedShape();
    /// Empties z-ids, paths, records and derived objects (not the dash copy).
    void ClearContent();
    void ClearContentIf(bool flag)
    {
        if (flag)
            ClearContent();
    }
    /// Deletes the paths and the shadow outline and zeroes both rectangles.
    void ClearGeometry();
    void InvalidateGeometry() { ClearGeometry(); }

    // === Appearance (fill, stroke, opacity, cut style) ==========================
    // Getters answer a CommonValue (groups ask their children) and write the
    // value through the out-parameter.

    virtual int GetFillColor(CQN_Color& out);
    virtual void SetFillColor(const CQN_Color& color);
    virtual int GetFillType(FillType& out);
    virtual void SetFillType(FillType type);
    virtual int GetStrokeColor(CQN_Color& out);
    virtual void SetStrokeColor(const CQN_Color& color);
    virtual int GetStrokeType(StrokeType& out);
    /// Type 2 (pen) takes the user library's pen nearest the stroke colour.
    virtual void SetStrokeType(StrokeType type);
    /// The object's own copy of its pen (null without one).
    int GetStrokePen(Pen*& out) const;
    /// Copies the pen and its colour; null removes the pen only.
    virtual void SetStrokePen(const Pen* pen);
    virtual int GetGradient(CQN_VeskGradient*& out) const;
    /// Copies the gradient, fitted to `rect` (units) when given, and answers
    /// true; null removes it and answers false. The fill type stays.
    virtual bool SetGradient(const CQN_VeskGradient* gradient, const CQN_VeskBounds* rect = nullptr);
    /// Hands four values (inches) to the gradient's points, marking the object
    /// modified; the members of a group each take them. Nothing without one.
    void AdjustGradient(double a, double b, double c, double d);
    /// The fill becomes the stroke colour and the stroke the fill colour.
    virtual void SwapFillAndStroke();
    virtual int GetStrokeWidth(double& out);
    virtual bool SetStrokeWidth(double width);
    virtual void ScaleStrokeWidth(double factor);
    virtual int GetFillOpacity(double& out);
    virtual bool SetFillOpacity(double opacity);
    virtual int GetStrokeOpacity(double& out);
    virtual bool SetStrokeOpacity(double opacity);
    virtual int GetLineCap(StrokeCap& out);
    virtual void SetLineCap(StrokeCap cap);
    virtual int GetLineJoin(StrokeJoin& out);
    virtual void SetLineJoin(StrokeJoin join);
    virtual int GetMiterLimit(double& out);
    virtual bool SetMiterLimit(double limit);
    virtual int GetCutStyle(CutStyle& out);
    /// 10 is ignored; a change adds 1 to `ChangeCounter` without marking.
    virtual void SetCutStyle(CutStyle style);
    /// Gives the pierce object the object's look again. The perforation is
    /// drawn in the object's place in its own copy of that look, so every
    /// setter of the look calls this, and so does whatever puts a look back.
    void PassLookToPierce();
    void SetStrokeCap(StrokeCap cap) { SetLineCap(cap); }
    void SetStrokeJoin(StrokeJoin join) { SetLineJoin(join); }
    /// Cut style 1 becomes 0, and any other becomes 1.
    void SetCutIfDraw();
    void SetDrawIfNotDraw();
    /// The material preset the object is cut with: its own `cmpreset`, or
    /// null. The stones of a layout answer with their design object's.
    [[nodiscard]] virtual const CQN_VeskCutMaterialPreset* GetMaterialPreset() const { return cmpreset.get(); }

    // === Flags ===================================================================

    [[nodiscard]] virtual bool IsSelected() const;
    /// Selected itself or through what holds it: a selected group or layer
    /// it belongs to, at any depth, or the selected object that a derived
    /// shape (a dash copy, a stone, a built fill) stands for. What prints,
    /// cuts or exports "the selection only" takes these.
    [[nodiscard]] bool IsInSelection() const;
    void SetSelected(bool flag, bool recursive);
    [[nodiscard]] bool IsVisible() const { return visible != 0; }
    /// Showing is refused while a group-like ancestor is hidden.
    virtual void SetVisible(bool flag);
    virtual void ToggleVisible();
    [[nodiscard]] bool CanShow() const;
    [[nodiscard]] bool IsLocked() const { return locked != 0; }
    virtual void SetLocked(bool flag);
    virtual void ToggleLocked();
    [[nodiscard]] ClipMode GetClip() const { return clip; }
    void SetClip(ClipMode mode);
    [[nodiscard]] FillRule GetFillRule() const { return fill_rule; }
    void SetFillRule(FillRule rule);
    [[nodiscard]] std::int32_t GetBlendMode() const { return blend_mode; }
    void SetBlendMode(std::int32_t mode);
    [[nodiscard]] bool GetWeld() const { return weld != 0; }
    void SetWeld(bool flag);
    [[nodiscard]] std::int32_t GetTool() const { return tool; }
    /// A negative number becomes 0.
    void SetTool(std::int32_t number);
    [[nodiscard]] virtual bool IsPrintCutGroup() const { return false; }
    virtual void SetPrintCutGroup(bool) {}
    [[nodiscard]] double GetShadowSizeUnits() const { return shadow_size * UnitsPerInch; }

    // === Transforms =============================================================
    // Matrices map base positions to current positions (row vectors; A x B
    // applies A first). Flags are TransformFlag bits. Distances in inches.

    virtual void FlipHorizontal(bool aboutLine, double x, double y);
    virtual void FlipVertical(bool aboutLine, double x, double y);
    /// `ResetTransform` on the top-level object that holds this one.
    void ResetTransformOfTopLevel(unsigned flags);
    void BakeTransform(unsigned flags = TransformBake) { ResetTransformOfTopLevel(flags); }
    /// `ConcatMatrix`(identity, flags); with TransformBake it bakes.
    void ResetTransform(unsigned flags);
    void ResetMatrix(unsigned flags) { ResetTransform(flags); }
    virtual void ConcatMatrix(const CQN_Matrix& m, unsigned flags);
    virtual void SetMatrixFlags(const CQN_Matrix& m, unsigned flags);
    void Translate(double dx, double dy, unsigned flags);
    /// Rotation by a and skew by b degrees about `reference_point`.
    virtual void RotateSkew(double a, double b, unsigned flags);
    void RotateAroundReference(double a, double b, unsigned flags) { RotateSkew(a, b, flags); }
    void RotateAxesAround(double a, double b, unsigned flags) { RotateSkew(a, b, flags); }
    void RotateSkewAround(double a, double b, unsigned flags) { RotateSkew(a, b, flags); }
    void RotateByAngles(double a, double b, unsigned flags) { RotateSkew(a, b, flags); }
    /// `RotateSkew` about the centre of the bounds, which becomes the reference point.
    void RotateSkewAboutCentre(double a, double b, unsigned flags);
    void RotateAboutCentre(double a, double b, double, double, unsigned flags) { RotateSkewAboutCentre(a, b, flags); }
    virtual void Scale(double sx, double sy, unsigned flags);
    /// Re-derives the current positions from `transform`; never bakes.
    void ApplyIdentity(unsigned flags);
    /// A projective matrix applied to the effective paths from their base positions.
    virtual void TransformPaths(const CQN_Matrix& p, unsigned flags);
    virtual void ApplyMatrix(const CQN_Matrix& m, unsigned flags);
    void TranslatePaths(double dx, double dy, unsigned flags);
    void ScalePaths(double sx, double sy, unsigned flags);
    void ApplyMatrixToPaths(const CQN_Matrix& m, unsigned flags);
    /// Keeps transform, stroke width and reference point for `RestoreState`.
    virtual void SaveMatrix();
    /// Back to what `SaveMatrix` kept. With TransformNoParentBounds the
    /// ancestors' rectangles are left to the caller, who restores many
    /// objects and refreshes their ancestors once.
    virtual void RestoreState(unsigned flags = 0);
    void RestoreSavedMatrix() { RestoreState(); }
    void RestoreStrokeWidth();
    /// Moves a group's transform down into its children; the rectangles of
    /// this object and its ancestors are united once at the end.
    void PushTransformDown();
    /// Every child gets this object's transform (`ApplyMatrix` with the flags).
    void ApplyParentMatrixToChildren(unsigned flags);
    /// Writes the transformed positions into both pairs of every node.
    void TransformPathNodes(CQN_VeskPathList& list);
    void ApplyAncestorTransforms(CQN_VeskObject* other, bool withAncestors);
    /// Group-like kinds pass their transform to their children (answers 0);
    /// any other kind answers its kind code.
    int PushMatrixToChildren();
    int ApplyMatrixGrouped(const CQN_Matrix& m);
    void NotifyTopLevelAncestor();
    /// Records that the current positions show `transform` x m already, and
    /// resets the matrices.
    void BakeMatrix(const CQN_Matrix& m, unsigned flags);
    /// Makes the current positions the base positions; matrices reset.
    void CommitTransform();
    void UpdateAfterTransform();
    void UpdateBoundsFromChildren();
    void NotifyAncestors();
    /// The product of the ancestors' transforms, nearest first.
    [[nodiscard]] CQN_Matrix GetParentMatrix() const;
    [[nodiscard]] CQN_Matrix GetWorldMatrix() const { return transform * GetParentMatrix(); }
    [[nodiscard]] const CQN_Matrix& GetTransform() const { return transform; }

    void SetReferencePoint(double x, double y)
    {
        reference_x = x;
        reference_y = y;
    }
    void GetReferencePoint(double& x, double& y) const
    {
        x = reference_x;
        y = reference_y;
    }

    static void CopyMatrix(const CQN_Matrix& source, CQN_Matrix& destination) { destination = source; }
    /// The scale factors of the binary record, in points to internal units.
    void SetStoredScaleXPt(double v) { stored_scale_x_pt = v; }
    void SetStoredScaleYPt(double v) { stored_scale_y_pt = v; }
    void ResetScale() { stored_scale = 1.0; }

    /// Groups' stored rectangle, refreshed from their children.
    void GetStoredRect(double& x0, double& y0, double& x1, double& y1) const;
    virtual void ComputeStoredRect(const CQN_Matrix&) {}

    // === Style and shadow =========================================================

    /// Mixed (4) refuses every change. With `rebuild` the shadow outline or
    /// the blackout marks follow the new style.
    virtual void SetStyle(ObjectStyle value, bool rebuild);
    virtual int GetStyle(ObjectStyle& out) const;
    /// Inches; any size, an equal one changes nothing.
    virtual bool SetShadowSize(double inches);
    virtual int GetShadowSize(double& out) const;
    virtual int GetShadowValue(double& out) const;
    /// The pointed shadow's miter limit; negative is refused.
    virtual bool SetShadowValue(double value);
    virtual int GetShadowType(ShadowType& out) const;
    /// With `rebuild` the shadow outline is made again with the new corners.
    virtual void SetShadowType(ShadowType type, bool rebuild);
    /// Builds the shadow outline (or the blackout marks) again for the style,
    /// corner, size and miter the object holds now: what is drawn, exported
    /// and cut follows every change of them, an undone one included.
    void RebuildShadowShape();
    /// Gives a copy with this object's style and shadow a copy of the shadow
    /// outline; with anything else the copy keeps what it has.
    void CopyShadowOutlineTo(CQN_VeskObject& target) const;
    /// The shadow outline becomes the own outline and the style normal.
    void ExpandStyleToPaths();
    /// The offset outline of the shadow styles (`DerivedBuilders().offset`).
    void BuildShadowShape();
    void EnsureShadowShape() { BuildShadowShape(); }
    /// The outline grown in steps of 5 units up to shadow size / 100 x 1024.
    void BuildGrownShape();
    /// Takes a copy of the pattern (its package ids join `z` and `z2`); null
    /// removes the pattern and its ids. The lattice follows. Always true.
    bool SetPatternFill(const PatternFill* data);
    /// The pattern record and 0, or null and 1.
    int GetPatternFillData(PatternFill** out) const;
    /// Marks the holes of the shadow outline (or the own outline).
    void ApplyBlackout(bool useShadow);

    // === SVG export and the matrix log ==========================================

    /// Writes the three rows of `transform` to a text file (made empty first).
    void LogMatrix(const CQN_FilePath& path) const;
    /// One path as absolute commands at `scale` output units per inch (96
    /// without one), stroked in the fill colour; no close command: a closed
    /// path ends on its repeated start.
    void ExportSvgPath(const CQN_VeskPath* path, CQN_VeskSvgSink& sink, const double* scale);

    // === Tags: template link, size modes, package ids ==========================
    // Out-parameter getters answer 0.

    CQN_VeskTemplateDataSource* GetAttachedRecord(std::uint8_t* use = nullptr) const;
    int QueryTemplateSource(CQN_VeskTemplateDataSource** out) const;
    bool SetAttachedRecord(CQN_VeskTemplateDataSource* source);
    int GetAttachedFlagA(std::uint8_t& out) const;
    void SetAttachedFlagA(std::uint8_t value) { side.Set(&CQN_VeskObjectSide::template_use, value != 0); }
    int GetAttachedFlagB(std::uint8_t& out) const;
    void SetAttachedFlagB(std::uint8_t value)
    {
        side.Set(&CQN_VeskObjectSide::template_use_size, value != 0);
    }
    int GetSizeModeX(int& out) const;
    /// Mode 1 also keeps the current width.
    bool SetSizeModeX(int mode);
    int GetSizeValueX(double& out) const;
    /// Inches; a value <= 0 is refused.
    bool SetSizeValueX(double value);
    int GetSizeModeY(int& out) const;
    bool SetSizeModeY(int mode);
    int GetSizeValueY(double& out) const;
    bool SetSizeValueY(double value);
    /// The wrap-text option: the base answers 0 and ignores writes; groups
    /// pass it to their children, texts keep it.
    virtual int GetOptionFlag(std::uint8_t& out);
    virtual void SetOptionFlag(std::uint8_t value);

    /// Package ids; 0 is never stored. Without `append` the list becomes the one id.
    void AddZId(std::uint32_t value, bool append);
    void AddZ2Id(std::uint32_t value, bool append);
    void RemoveZId(std::uint32_t value);
    void RemoveZ2Id(std::uint32_t value);
    [[nodiscard]] bool HasZIds() const;
    [[nodiscard]] bool HasZ2Ids() const;
    /// Children first (with `recursive`), then the own ids; repeats stay.
    void CollectZIds(std::vector<std::uint32_t>& out, bool recursive) const;
    void CollectZ2Ids(std::vector<std::uint32_t>& out, bool recursive) const;
    /// Appends the other's ids, sorts and drops repeats.
    void MergeZIds(const CQN_VeskObject* other);
    void MergeZ2Ids(const CQN_VeskObject* other);

    [[nodiscard]] CQN_VeskCutterSettingsToolData* GetToolData() const { return tool_data.get(); }
    /// Takes over the record (null clears). A layer gives each member its own
    /// copy instead and keeps nothing.
    virtual void SetToolData(CQN_OwnedRecord<CQN_VeskCutterSettingsToolData> record);
    /// Deletes the tool data here and in every descendant.
    void ClearToolData();

    /// Hides the direct children named exactly "Pieces", "Piece",
    /// "Embellishments" or "Embellishment"; answers false.
    bool HidePieceLayers();
    bool ClearPieceFlags() { return HidePieceLayers(); }
    [[nodiscard]] int CountPathEntries(bool recursive = false);
    /// A spare integer that readers store and nothing reads.
    void SetAuxInt(std::int32_t value) { aux_int = value; }

    // === Binary record =========================================================
    // The compact little-endian record of an object, its style, transform and
    // paths, then its children (see ObjectRecord.h for the layout). Readers
    // fail, false, when a count or a block exceeds the bytes left.

    /// Writes the record and the children's; a rhinestone or lattice shape
    /// writes its own record in the object's place. False when the object
    /// has more paths than the record can count.
    [[nodiscard]] virtual bool WriteBinary(CQN_BitStream& out, int pathOffset = 0);
    /// Reads the record up to the children; `childCount` receives how many follow.
    [[nodiscard]] virtual bool ReadBinaryAttributes(CQN_BitReader& in, int pathOffset = 0,
                                                    std::uint32_t* childCount = nullptr);
    /// Reads the older record (name, scales and paths only).
    [[nodiscard]] bool ReadBinary(CQN_BitReader& in);
    [[nodiscard]] bool WriteBinaryPaths(CQN_BitStream& out, int pathOffset, std::uint32_t key1, std::uint32_t key2);
    [[nodiscard]] bool ReadBinaryPaths(CQN_BitReader& in, int pathOffset, std::uint32_t key1, std::uint32_t key2);
    void WriteBinaryMatrix(CQN_BitStream& out) const;
    [[nodiscard]] bool ReadBinaryMatrix(CQN_BitReader& in);
    [[nodiscard]] bool ReadBinaryStyle(CQN_BitReader& in);

    // === Derived content and the cuttable version =============================
    // `ClearDerived` takes `DerivedContent` bits.

    [[nodiscard]] StrokeDash* GetStrokeDash() const { return stroke_dash; }
    /// Links a dash entry (borrowed). Null, or a pattern that does not dash,
    /// deletes the dash copy too; with `rebuild` a dashed one builds a new copy.
    void SetStrokeDash(StrokeDash* dash, bool rebuild);
    /// A linked pattern that really dashes (a positive first length).
    [[nodiscard]] bool HasStrokeDash() const;
    /// Builds the dash copy anew; with `out` one more copy goes to the caller.
    /// Without a pattern (or when welded or outside the cut area) the copy goes.
    bool CollectDashCopies(std::vector<std::unique_ptr<CQN_VeskObject>>* out);
    /// The dash copy; with `detach` it moves to `taken` and the object forgets it.
    CQN_VeskObject* GetDashCopy(bool detach, std::unique_ptr<CQN_VeskObject>* taken = nullptr);
    /// The paths the cut flow cuts for this object (borrowed into `destination`).
    virtual void CollectCutPaths(CQN_VeskPathList& destination);
    [[nodiscard]] int GetSubpathCount();
    [[nodiscard]] int CountPathEntriesOwn();
    [[nodiscard]] bool HasRhinestones() const;
    [[nodiscard]] bool HasDerivedChildren() const;
    /// A rhinestone layout keeps its own record and answers it here.
    virtual bool SetRhinestoneSettings(const RhinestoneSettings* settings, bool build);
    [[nodiscard]] virtual RhinestoneSettings* GetRhinestoneSettings() const
    {
        return side.Get().rhinestone_settings.get();
    }
    virtual bool SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build);
    [[nodiscard]] CQN_VeskLatticeSettings* GetLatticeSettings() const
    {
        return side.Get().lattice_settings.get();
    }
    /// Null removes the line fill. Otherwise the object keeps a copy, loses
    /// its other derived content and, with `build`, builds the fill; the ray
    /// and fade styles then lay out over `reference` (borrowed) when given.
    virtual bool SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                                     CQN_VeskObject* reference = nullptr);
    [[nodiscard]] CQN_VeskLineFillSettings* GetLineFillSettings() const
    {
        return side.Get().linefill_settings.get();
    }
    bool SetPierceSettings(const CQN_VeskPierceSettings* settings, bool build);
    [[nodiscard]] CQN_VeskPierceSettings* GetPierceSettings() const
    {
        return side.Get().pierce_settings.get();
    }
    /// Flag 1: the object was only moved, and a built layout is kept.
    virtual void BuildRhinestones(int flags = 0);
    void BuildLattice();
    /// Builds the line fill anew, without a reference object.
    void BuildLineFill();
    void BuildPierce();
    virtual void RebuildDerived(int value = 0);
    virtual void ClearDerived(unsigned bits);
    /// Recomputes the boxes of the own paths, then the shadow's or the parents'.
    void NormalizePaths();
    /// Shifts by (-dx, -dy), flipping y within `height`; children first.
    void ForEachPathOp(double dx, double dy, double height, bool flip);
    /// Marks the object when its hull reaches beyond the rectangle (inches)
    /// and appends it to `outside`.
    void CheckCutArea(double left, double right, double top, double bottom, std::vector<CQN_VeskObject*>& outside);
    /// The test behind `CheckCutArea`, changing nothing: the extent of the
    /// node points (anchors and control points) truncated toward zero to whole
    /// units, and whether it reaches beyond the rectangle (inches). With
    /// `descendants` the members' nodes count too (the cut flow tests a clip
    /// group as one).
    [[nodiscard]] CQN_VeskCutAreaTest TestCutArea(double left, double right, double top, double bottom,
                                                  bool descendants = false) const;
    void MarkOutsideArea(double left, double right, double top, double bottom, std::vector<CQN_VeskObject*>& outside)
    {
        CheckCutArea(left, right, top, bottom, outside);
    }
    /// Key 0 empties the cache; a null value removes the key's entry.
    void SetCutCacheEntry(std::uint64_t key, std::unique_ptr<CQN_VeskObject> value);
    void SetCutVersionForJob(std::uint64_t key, std::unique_ptr<CQN_VeskObject> value)
    {
        SetCutCacheEntry(key, std::move(value));
    }
    void SetMarkRecursive(std::int32_t value);
    void ClearHandleMarks();
    /// Inserts a node on the segment from `a` to `b` nearest (x, y) inches.
    bool InsertNodeOnSegment(double x, double y, CQN_VeskPathNode* a, CQN_VeskPathNode* b);

    // === Drawing ================================================================
    // Drawing coordinates are internal units; the caller's cairo matrix maps
    // them to pixels and the context's scale keeps markers a fixed size.

    /// Paints the object (DrawFlag bits); always true for a leaf.
    virtual bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
                      const CQN_Color* strokeArgument = nullptr);
    /// Draws the object centred in the device rectangle with one scale.
    virtual void DrawPreview(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
                             const CQN_Color* fillArgument = nullptr, const CQN_Color* strokeArgument = nullptr);
    virtual void DrawThumbnail(CQN_DrawingContext& context, const CQN_DrawRect& rect,
                               const CQN_Color* fillArgument, const CQN_Color* strokeArgument, std::uint32_t flags);
    /// The object's own drawing into print output, in device units of the
    /// print scale and turned with the mat (DrawSettings). Pictures draw
    /// themselves there; shapes print through their print commands and draw
    /// nothing here.
    virtual void RenderForPrint(CQN_DrawingContext& context, std::uint32_t flags)
    {
        (void)context;
        (void)flags;
    }
    /// A circle for a control point, a square for an anchor; `colorRef` 0x00BBGGRR.
    void DrawNodeMarker(const CQN_VeskPathNode& node, CQN_DrawingContext& context, std::uint32_t colorRef,
                        std::uint32_t flags);
    void DrawNodeHandles(CQN_DrawingContext& context, CQN_VeskPathNode& node);
    /// The closed paths as one filled list, then the open ones as a stroked
    /// list; nothing for objects that are not cut. Always true.
    virtual bool BuildPrintCommands(CQN_VeskPrintOutput& output);
    /// One open path (leading control points skipped) into the current list.
    void CollectPrintPoints(CQN_VeskPrintOutput& output, const CQN_VeskPath& path);
    /// Adds one path to the cairo path (unclosed) and strokes it.
    void StrokePath(CQN_DrawingContext& context, const CQN_VeskPath& path);

    // === Hooks that derived classes fill ======================================

    /// The end of a transform preview (group paths relayout their text).
    virtual void FinishPushTransform() {}
    /// Whether the children are laid out in this object's own frame, so that
    /// a push-down stops here and the transform stays (a text's glyphs).
    [[nodiscard]] virtual bool KeepsChildFrame() const { return false; }
    /// Whether ApplyMatrix places each child under the child's own matrix
    /// times this object's times the given one, as a plain group does.
    [[nodiscard]] virtual bool PlacesChildrenUnderProduct() const { return false; }
    /// Stores the matrix times the given one, as ApplyMatrix with
    /// TransformStore does, when the children already stand under that
    /// product and the call would change nothing else; false (nothing done)
    /// when the call must be made.
    virtual bool StorePlacedMatrix(const CQN_Matrix& /*m*/) { return false; }
    /// Lays a text on a path out again along its guide; nothing for other kinds.
    virtual void LayoutOnPath() {}
    /// Paints what shows the object's own selection under its members (the
    /// highlight of a text's selected characters); nothing for other kinds.
    /// Drawings that walk the tree themselves call it before the members.
    virtual void DrawSelection(CQN_DrawingContext&) {}

    // =========================================================================
    // Fields. Public because readers, writers and the derived classes of the
    // whole model fill them; prefer the operations above, which count changes.

    // The tree and the rectangles come first: walking and filling large trees
    // touches them on every object, so they share a few cache lines.
    ObjectKind kind = ObjectKind::Plain;
    std::int32_t id;
    CQN_VeskObject* parent = nullptr;
    std::vector<std::unique_ptr<CQN_VeskObject>> children;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* linked_object = nullptr;
    CQN_VeskBounds bounds;
    CQN_VeskBounds visual_bounds;
    bool thumbnail_stale = true;
    bool bounds_held_stale = false; ///< a held refresh is owed (see CQN_VeskBoundsHold)
    std::int32_t bounds_hold = 0;   ///< open CQN_VeskBoundsHold scopes on this object
    bool selected = false;
    bool visible = true;
    bool locked = false;

    std::int32_t mark = 0; ///< refresh hint: 0 idle, 1 moved, 2 resized, 3 rotated
    ObjectStyle style = ObjectStyle::Normal;
    std::int32_t aux_int = 0;
    std::vector<std::uint32_t> z;  ///< z-ids, never 0
    std::vector<std::uint32_t> z2; ///< z2-ids, never 0
    std::int32_t blend_mode = 0;
    ShadowType shadow_type = ShadowType::Rounded;
    double shadow_miter = 1.0;
    FillType fill_type = FillType::Color;
    StrokeType stroke_type = StrokeType::Color;
    CutStyle cutdraw_type = CutStyle::Cut;
    CQN_Color fill_color = CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);
    CQN_Color stroke_color = CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);
    double fill_alpha = 1.0;
    double stroke_alpha = 1.0;
    CQN_OwnedRecord<Pen> stroke_pen;
    double stroke_width = 1.0; ///< internal units, always > 0
    StrokeCap stroke_cap = StrokeCap::Butt;
    StrokeJoin stroke_join = StrokeJoin::Miter;
    double stroke_miter = 10.0;
    CQN_WideString name;
    CQN_SharedSideValue<CQN_WideString> name2; ///< glyphs keep their font's face name here
    CQN_VeskPathList path_list;
    CQN_VeskBounds stroke_bounds;
    double reference_x = 0; ///< pivot of rotation and skew, inches
    double reference_y = 0;
    CQN_Matrix transform;
    CQN_SideMatrix transform_stage1;
    CQN_SideMatrix transform_stage2;
    CQN_SideMatrix glyph_matrix;
    double rotation_angle = 0; ///< degrees, glyph and text layout
    CQN_SideMatrix transform_stage3;
    CQN_SideMatrix transform_stage4;
    CQN_SideMatrix saved_transform;
    double saved_stroke_width = 1.0;
    double saved_reference_x = 0;
    double saved_reference_y = 0;
    double stored_scale_x = 1.0;
    double stored_scale_y = 1.0;
    double stored_scale_x_pt = 1.0;
    double stored_scale_y_pt = 1.0;
    RotateType rotate_type = RotateType::Angle;
    bool keep_aspect_ratio = DefaultKeepAspectRatio;
    double stored_scale = 1.0;
    std::int32_t tool = 0; ///< never negative
    bool shadow_cache_locked = false;
    bool weld = false;
    bool outside_cut_area = false;
    bool expanded = false;
    CQN_Color layer_color;
    CQN_OwnedRecord<CQN_DrawingContext> thumbnail;
    std::int32_t draw_order = 0;
    ClipMode clip = ClipMode::None;
    bool perm_group = false;
    FillRule fill_rule = FillRule::EvenOdd;
    StrokeDash* stroke_dash = nullptr;
    double shadow_size = DefaultShadowSize; ///< inches
    double hull_bounds[4] = {0, 0, 0, 0};   ///< min x, max x, min y, max y (units)
    CQN_SideValue<CQN_VeskObjectSide> side;
    CQN_OwnedRecord<CQN_VeskCutMaterialPreset> cmpreset;
    CQN_OwnedRecord<CQN_VeskCutterSettingsToolData> tool_data;
    CQN_SideValue<CQN_FilePath> quorvi_file;

protected:
    /// A block of a kind's own data after the paths (images write their picture).
    [[nodiscard]] virtual bool WriteBinaryBlock(CQN_BitStream&) { return true; }
    [[nodiscard]] virtual bool ReadBinaryBlock(CQN_BitReader&) { return true; }
    /// Stores a stroke type without the pen lookup; a copy brings its pen along.
    void StoreStrokeType(StrokeType type);
    /// The attribute copy of a leaf; containers read through their getters.
    void CopyLeafAttributesTo(CQN_VeskObject& target, unsigned flags) const;
    void CopyContainerAttributesTo(CQN_VeskObject& target, unsigned flags) const;
    /// The union of the non-empty children's rectangles (all zero when none).
    void UniteChildrenBounds();
    /// After a child left: this object's rectangles follow its children, then
    /// the ancestors'; while held, the refresh waits for the hold's end.
    void RefreshBoundsAfterRemoval();
    /// What `InsertChild` does to a newcomer before it joins the list.
    void Adopt(CQN_VeskObject& child);
    /// Marks the thumbnails of this object and its ancestors for drawing
    /// again without counting a change: derived content (stones, lattices,
    /// fills) shows in them but is set by the commands that count their edit.
    void MarkThumbnailsStale();

    friend class CQN_VeskBoundsHold;
    /// The work of `PushTransformDown` below this object, ancestors untouched;
    /// `placed` when this object's ApplyMatrix has just placed its children
    /// under its matrix.
    void PushTransformIntoChildren(bool placed = false);
};

/// Holds back the bounds refresh of `object` and its ancestors while many of
/// its children come and go one by one (each removal would otherwise unite
/// every sibling's rectangles again); the refresh runs once when the last
/// hold on the object ends. Children added meanwhile widen the rectangles as
/// always.
class [[nodiscard]] CQN_VeskBoundsHold
{
public:
    explicit CQN_VeskBoundsHold(CQN_VeskObject& object);
    ~CQN_VeskBoundsHold();
    CQN_VeskBoundsHold(const CQN_VeskBoundsHold&) = delete;
    CQN_VeskBoundsHold& operator=(const CQN_VeskBoundsHold&) = delete;

private:
    CQN_VeskObject& object_;
};

/// Flags of `GetCuttableVersion`: which print-and-cut styles the job leaves out,
/// and whether a dash copy goes to the caller.
enum CuttableFlag : unsigned {
    CuttableSkipPrintCutCut = 0x2,
    CuttableSkipPrintCutPrint = 0x4,
    CuttableDetachDash = 0x10,
    CuttableSkipDraw = 0x40,
};

/// The object the cut flow cuts for `object`, or null when nothing of it is
/// cut: a cached version for the job key (or its parent key), the crop or
/// weld result, the dash copy, or the object itself. The cut-style tests come
/// before the dash copy, so a dashed object of an uncut style gives null. A
/// stand-in takes the source's selection and drawing order. With
/// CuttableDetachDash a dash copy is handed out through `detached`.
CQN_VeskObject* GetCuttableVersion(CQN_VeskObject* object, unsigned flags = 0, std::uint64_t key = 0,
                                   std::uint64_t parentKey = 0, std::unique_ptr<CQN_VeskObject>* detached = nullptr);

/// Draws the members of a container in order. A clip child (kind 19) is
/// drawn, and its outline then clips the members after it, up to the next
/// clip child. True when every member answered true.
bool DrawMembers(CQN_VeskObject& container, CQN_DrawingContext& context, std::uint32_t flags,
                 const CQN_Color* fillArgument = nullptr, const CQN_Color* strokeArgument = nullptr);

/// Draws objects centred in a device rectangle, their joint extent fitted
/// with the aspect kept: stroked, filled and hidden ones too, in red. Null
/// entries are skipped.
void DrawObjectListFitted(CQN_DrawingContext& context, const CQN_DrawRect& rect,
                          const std::vector<CQN_VeskObject*>& objects);
/// The same for a source area (units, left, top, right, bottom) widened by
/// the margins (inches), clipped to the fitted rectangle.
void DrawObjectListInArea(const CQN_VeskBounds& area, double marginX, double marginY, CQN_DrawingContext& context,
                          const CQN_DrawRect& rect, const std::vector<CQN_VeskObject*>& objects);

/// Deletes every object of the vector and empties it.
inline void DeleteOwnedObjects(std::vector<std::unique_ptr<CQN_VeskObject>>& objects)
{
    objects.clear();
}

/// Joint bounds of objects in inches; empty boxes skipped. False for an empty list.
bool GetObjectsBoundsInches(const std::vector<CQN_VeskObject*>& objects, CQN_VeskBounds& box);

/// `matrix` becomes matrix x T_topmost x ... x T_parent x T_object. This is
/// not where an object lies on the mat: that is `GetWorldMatrix`, nearest
/// parent first.
void ComposeAncestorTransformsRootFirst(const CQN_VeskObject* object, CQN_Matrix& matrix);

/// The area and spacing of `FillAreaWithCopies`, inches.
struct CQN_VeskFillArea
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double spacing = 0;
};

/// Repeats the objects over the area in rows and columns, inside a new layer
/// named "<Fill>" that the caller adds to its page. Null without objects or
/// room for a copy.
std::unique_ptr<CQN_VeskObjectGroupFolder> FillAreaWithCopies(const std::vector<CQN_VeskObject*>& objects,
                                                              const CQN_VeskFillArea& area);
std::unique_ptr<CQN_VeskObjectGroupFolder> PasteAutoFill(const std::vector<CQN_VeskObject*>& objects,
                                                         const CQN_VeskFillArea& area);
