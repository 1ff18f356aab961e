#pragma once
/// The object model of version-1 project files. Each object keeps its outline
/// in the coordinates of its em box together with a position, a size, an
/// angle and skew, a flip flag and a style, and lays the outline out on the
/// mat again whenever one of them changes. The model lives only while a
/// version-1 file is read: the reader builds groups from the file's elements,
/// and each group converts itself into current design objects.
///
/// Units: positions and sizes are inches; em coordinates are the units of the
/// object's em box as stored; laid-out coordinates are legacy units of 1/56
/// inch, relative to the parent's box. Angles are degrees.
///
/// A group owns its children; every object owns its contours and its shadow
/// outline. One reader thread uses a model at a time.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "foundation/xml/XmlReader.h"
#include "model/font/FontRecord.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_CricutObjectEngine;
class CQN_CricutObjectSelectionBox;
class CQN_XmlWriter;
namespace vskf {
class Attributes;
}

/// One outline point: its laid-out and its em coordinates, and what starts at it.
struct POINT_TYPE
{
    enum Kind : int {
        LINE_POINT = 0,          ///< a straight line runs to the next point
        CURVE_POINT = 1,         ///< a cubic follows: two control points, then its end
        CURVE_CONTROL_POINT = 2, ///< a control point of the cubic before it
    };
    float x = 0, y = 0;     ///< laid out, legacy units
    float emX = 0, emY = 0; ///< as read or built, em units
    int kind = LINE_POINT;
    std::uint8_t flag = 0;
};

/// Where a contour lies among the contours of its object (file letters u, e, i).
enum CricutContainment : int {
    CricutContainmentUnknown = 0,
    CricutContainmentOnly = 1,  ///< the object's only contour
    CricutContainmentInner = 2, ///< inside another contour of the object
};

/// One outline path. Its bounds are em coordinates.
struct CQN_CricutContour
{
    std::vector<POINT_TYPE> points;
    int t = CricutContainmentUnknown;
    float m_XMin = 99999, m_XMax = 0, m_YMin = 99999, m_YMax = 0;
};

enum class CricutStyle : int { Normal = 0, Shadow = 1, Blackout = 2, ShadowBlackout = 3, Mixed = 4 };

enum class CricutKind : int {
    Base = 0,
    Group = 1,
    Shape = 2,
    ShapeSvg = 3,
    Glyph = 4,
    SelectionBox = 5,
    Engine = 6
};

/// Legacy units per inch.
inline constexpr double kCricutUnitsPerInch = 56.0;

/// A box in whole legacy units, each edge truncated toward zero.
struct CricutBox
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// The change counter of one version-1 read: every setter that changes a
/// value counts. An unchanged angle is not laid out again before the first
/// change of the read.
struct CricutChangeCounter
{
    int count = 0;
};

/// The font of a glyph, and of a version-1 document: a system font
/// description under a face name, its em-size copy for measuring and a small
/// copy for display. A font whose face cannot be named leaves the record as
/// it was.
class CQN_CricutFont
{
public:
    /// The stock system font under the face "Arial".
    bool SetDefault();
    /// The kept description under another face; false for an empty name.
    bool SetFaceName(const CQN_WideString& name);
    /// The kept description at the em size of 1024 units, measured at the
    /// vertical resolution (dots per inch; 96 without a device).
    bool RealizeEmFont(int dotsPerInchY = 96);
    /// Weight and slant from the bold and italic flags.
    bool ApplyStyle();
    /// The display copy: the same face 16 pixels high.
    void MakeSmallFont();
    /// The other record's description, em size, face and flags, styled and
    /// realized again.
    void CopyFrom(const CQN_CricutFont& other);
    /// The `font` element: face name, bold, italic.
    void WriteXml(CQN_XmlWriter& w) const;

    [[nodiscard]] const CQN_WideString& GetFaceName() const { return faceName_; }
    [[nodiscard]] const SystemFontSpec& GetLogFont() const { return logFont_; }
    [[nodiscard]] const SystemFontSpec& GetSmallFont() const { return smallFont_; }
    [[nodiscard]] int GetEmSize() const { return emSize_; }
    bool bold = false;
    bool italic = false;

private:
    /// Keeps the description as the font in use, with its display copy.
    void Keep(const SystemFontSpec& spec);

    int emSize_ = 1024;
    SystemFontSpec logFont_;
    SystemFontSpec smallFont_;
    CQN_WideString faceName_;
};

class CQN_CricutObject
{
public:
    explicit CQN_CricutObject(CricutChangeCounter& changes);
    virtual ~CQN_CricutObject();
    CQN_CricutObject(const CQN_CricutObject&) = delete;
    CQN_CricutObject& operator=(const CQN_CricutObject&) = delete;

    [[nodiscard]] CricutKind Kind() const { return kind_; }

    /// Adds the current design object this one becomes to `parent`.
    virtual void ConvertToShape(CQN_VeskObject& parent, unsigned flags);

    // --- Copies ----------------------------------------------------------------------
    /// A new object of the kind with this one's outline; with `withGeometry`
    /// (glyphs and groups) also its size, rotation, position and style.
    [[nodiscard]] virtual std::unique_ptr<CQN_CricutObject> Clone(bool withGeometry = false);
    /// The other object's texts and outline, sized to its em box.
    void CopyFrom(const CQN_CricutObject& other);
    /// The other object's size, rotation, position, style, shadow size and
    /// weld; the flip stays.
    void CopyGeometryFrom(CQN_CricutObject& other);
    /// Every contour of the other object anew, both coordinate pairs at its
    /// em coordinates.
    void CopyOutlines(const CQN_CricutObject& other);
    /// Deletes the contours and the shadow (a group its children).
    virtual void ClearOutlines();

    // --- Position and size (inches) ------------------------------------------
    [[nodiscard]] double GetX() const { return x_; }
    [[nodiscard]] double GetY() const { return y_; }
    /// No clamp.
    void SetX(double x);
    /// Clamped to plus or minus the parent's height when there is a parent.
    void SetY(double y);
    /// Keeps the box inside the parent's, by half its own size.
    void SetPosition(double x, double y);
    void GetPosition(double& x, double& y) const { x = x_, y = y_; }
    /// Moves by a distance in inches; left and right without a clamp, up and
    /// down as SetY clamps.
    void MoveLeft(double d) { SetX(x_ - d); }
    void MoveRight(double d) { SetX(x_ + d); }
    void MoveUp(double d) { SetY(y_ - d); }
    void MoveDown(double d) { SetY(y_ + d); }
    [[nodiscard]] virtual double GetWidth();
    [[nodiscard]] double GetHeight() const { return height_; }
    /// Refuses a size of 0 or less; keeps the aspect ratio when asked.
    virtual bool SetWidth(double width);
    virtual bool SetHeight(double height);
    /// Both at once, with no aspect rule.
    void SetSize(double width, double height);
    void GetSize(double& width, double& height) { width = GetWidth(), height = GetHeight(); }
    /// The object's box (a group's spans its children) with the direct
    /// parent's position added.
    [[nodiscard]] CricutBox GetBox();
    /// The object's box with every ancestor's position added.
    [[nodiscard]] CricutBox GetAbsoluteBox();
    /// Stores the spare value; answers the one before.
    double SetAuxValue(double value);
    /// Ignores a step that would make the size 0 or less.
    virtual bool GrowWidth(double d);
    virtual bool GrowHeight(double d);

    // --- Rotation, flip, weld and style ----------------------------------------
    [[nodiscard]] double GetAngle() const { return angle_; }
    [[nodiscard]] double GetSkew() const { return skew_; }
    virtual void SetAngle(double degrees);
    virtual void SetSkew(double degrees);
    [[nodiscard]] bool GetFlip() const { return flip_; }
    virtual void SetFlip(bool flip);
    [[nodiscard]] bool GetWeld() const { return weld_; }
    virtual void SetWeld(bool weld);
    [[nodiscard]] virtual CricutStyle GetStyle();
    /// Builds the shadow or marks the inner contours the style needs; ignored
    /// while the style is mixed.
    virtual void SetStyle(CricutStyle style);
    [[nodiscard]] double GetShadowSize() const { return shadowSize_; }
    /// Clamped to 0 to 10; a new size builds the shadow again.
    virtual void SetShadowSize(double size);
    void SetKeepAspectRatio(bool keep) { keepAspectRatio_ = keep; }

    // --- Elements ----------------------------------------------------------------
    /// Reads the object's element; the base reads nothing.
    virtual bool ReadXml(CQN_XmlNode element);
    /// Writes the object's element; the base writes nothing.
    virtual bool WriteXml(CQN_XmlWriter& w);
    /// The common attributes from `x` to `shadow_size`, each after a blank.
    void WriteAttributes(CQN_XmlWriter& w);
    /// The `outlines` element of the own contours, in em coordinates.
    void WriteOutlines(CQN_XmlWriter& w) const;
    [[nodiscard]] const CQN_WideString& GetName() const { return name_; }
    void SetName(const CQN_WideString& name) { name_ = name; }
    [[nodiscard]] const CQN_WideString& GetLibraryName() const { return libraryName_; }
    void SetLibraryName(const CQN_WideString& name) { libraryName_ = name; }
    /// `keep_aspect_ratio`, `style`, `shadow_size` and `weld`, stored as they are.
    void ReadAttributes(vskf::Attributes& a);
    /// One `outlines` element: its em box and its contours, appended.
    void ReadOutlines(CQN_XmlNode element);

    // --- Layout --------------------------------------------------------------------
    /// Lays the em coordinates out about the pivot (em units).
    void RecomputeGeometry(double px, double py);
    /// Lays the outline out about the kind's pivot.
    virtual void RecomputeAndPropagate();
    /// The selection box stands in the same parent's frame.
    void SetParent(CQN_CricutObject* parent);
    [[nodiscard]] CQN_CricutObject* GetParent() const { return parent_; }
    /// Sum of the positions of the parent, its parent and so on (inches).
    [[nodiscard]] double AncestorOffsetX() const;
    [[nodiscard]] double AncestorOffsetY() const;
    /// Laid-out bounds (min x, min y, max x, max y), legacy units.
    virtual void GetOutlineBounds(float& minX, float& minY, float& maxX, float& maxY) const;
    /// The box with handles that groups, shapes and glyphs own; null for the other kinds.
    [[nodiscard]] CQN_CricutObjectSelectionBox* GetSelectionBox() const { return selectionBox_.get(); }
    /// Widens the rectangle (min x, min y, max x, max y) by every laid-out
    /// point on the mat, legacy units; a group starts it afresh.
    virtual void ExtendBounds(float& minX, float& minY, float& maxX, float& maxY);
    /// The point (legacy units, in the parent's frame) lies in the laid-out bounds.
    [[nodiscard]] bool ContainsPoint(double x, double y) const;
    /// The object when it contains the point, else null.
    [[nodiscard]] virtual CQN_CricutObject* HitTest(std::int32_t x, std::int32_t y);
    /// Whether the object contains the point, given in inches on the mat (a
    /// group asks its children inside its own box).
    [[nodiscard]] virtual bool IsHit(double x, double y);
    /// The unit scale of the kind at unit size.
    virtual void ResetUnitScale() { unitScale_ = 1.0; }
    /// The kind's unit scale again, laid out anew (a group's children too).
    virtual void ResetScale();

    // --- Contours ------------------------------------------------------------------
    [[nodiscard]] const std::vector<CQN_CricutContour>& Contours() const { return outlines_; }
    [[nodiscard]] std::vector<CQN_CricutContour>& Contours() { return outlines_; }
    [[nodiscard]] int CountPoints() const;
    /// Hands every own contour to the visitor, in order.
    void ForEachContour(const std::function<void(CQN_CricutContour&)>& visit);
    /// Appends a point to the contour: both coordinate pairs are the point,
    /// and the contour's bounds widen.
    static void AddPoint(CQN_CricutContour& contour, float x, float y, int kind);
    /// Widens the laid-out bounds, and the parent's.
    void ExtendOutlineBounds(float x, float y);
    /// The contours that the layout and the conversion use: the shadow's for
    /// the shadow styles once it exists, else the own.
    [[nodiscard]] std::vector<CQN_CricutContour>& LaidOutContours();
    [[nodiscard]] double GetEmWidth() const { return emw_; }
    [[nodiscard]] double GetEmHeight() const { return emh_; }
    [[nodiscard]] CQN_CricutObjectEngine* GetShadowObject() const { return shadow_.get(); }

    // --- Shadows, inner contours and the hull --------------------------------------
    /// The outline grown by the shadow size; nothing when it exists or there
    /// is no point.
    void BuildShadow();
    /// Marks contours inside another with 2, a lone contour with 1; with the
    /// flag on the shadow's contours, building it first.
    void MarkInnerContours(bool useShadow);
    /// Records the convex hull of the laid-out points and appends the object
    /// to the list when the hull crosses the limits (inches). Welded objects
    /// are never collected.
    virtual void CollectIfOutside(double left, double right, double top, double bottom,
                                  std::vector<CQN_CricutObject*>& list);
    [[nodiscard]] bool IsOutside() const { return outside_; }
    /// Minimum x, maximum x, minimum y, maximum y of the last hull.
    [[nodiscard]] const double* HullBounds() const { return hull_; }

    /// Writes the object's outline for debugging; the base writes nothing.
    virtual void DumpDebug(std::FILE* out) { (void)out; }

protected:
    CQN_CricutObject(CricutChangeCounter& changes, CricutKind kind);

    virtual void OnPositionChanged() { RecomputeAndPropagate(); }
    virtual void OnRotationChanged() { RecomputeAndPropagate(); }
    virtual void OnSizeChanged() { RecomputeAndPropagate(); }
    /// Mirrors the em outline across the em box; empty in the base.
    virtual void Mirror() {}
    /// Called by a child whose width changed.
    virtual void ChildWidthChanged() {}
    void StoreWidth(double width);
    void Changed() { ++changes_.count; }
    /// The angle reduced below 360 as the file's editor kept it.
    [[nodiscard]] static double ReduceAngle(double degrees);
    /// Replaces every em x by `axis` minus it, in the own and the shadow's contours.
    void MirrorEmX(double axis);
    /// The x, y, w, h, slant, angle, skew and flip that every kind reads itself;
    /// absent ones keep the current position and size, angle 0, no flip.
    struct PlacementRead
    {
        double x = 0, y = 0, w = 0, h = 0, angle = 0;
        bool flip = false;
    };
    PlacementRead ReadPlacement(vskf::Attributes& a);
    /// Size, position, flip, angle and style after the outline is read.
    void ApplyPlacement(const PlacementRead& placement);

    CricutChangeCounter& changes_;
    CricutKind kind_ = CricutKind::Base;
    double unitScale_ = 1.0; ///< legacy units per em unit at unit size
    std::vector<CQN_CricutContour> outlines_;
    float m_XMax = 0, m_XMin = 9999, m_YMax = 0, m_YMin = 9999;
    CricutStyle style_ = CricutStyle::Normal;
    double x_ = 0, y_ = 0;
    double width_ = 1.0, height_ = 1.0;
    double emAspect_ = 1.0, emHeightRatio_ = 1.0;
    double slant_ = 0;
    double angle_ = 0, skew_ = 0;
    bool skewIndependent_ = false;
    double aspectRefWidth_ = 1.0, aspectRefHeight_ = 1.0;
    bool keepAspectRatio_ = false;
    double emw_ = 1024, emh_ = 1024;
    bool flip_ = false, weld_ = false;
    bool outside_ = false;
    CQN_CricutObject* parent_ = nullptr;
    double hull_[4] = {0, 0, 0, 0};
    std::unique_ptr<CQN_CricutObjectEngine> shadow_;
    double shadowSize_ = 3.0; ///< percent of emh
    CQN_WideString name_, libraryName_;
    double auxValue_ = 0; ///< kept for the caller; no effect
    std::unique_ptr<CQN_CricutObjectSelectionBox> selectionBox_;
    /// Gives the object its selection box, 1 x 1 inch.
    void BuildSelectionBox();
    /// Lays the selection box out again, when there is one.
    void RecomputeSelectionBox();

private:
    friend class CQN_CricutObjectGroup;
    void ReadContour(CQN_XmlNode element);
    void ReadPoint(CQN_CricutContour& contour, CQN_XmlNode element);
    void ApplyParentRotation(std::vector<CQN_CricutContour>& contours);
};

/// A design of the file: its children side by side in its box.
class CQN_CricutObjectGroup : public CQN_CricutObject
{
public:
    explicit CQN_CricutObjectGroup(CricutChangeCounter& changes);
    ~CQN_CricutObjectGroup() override;

    void ConvertToShape(CQN_VeskObject& parent, unsigned flags) override;
    /// The sum of the children's widths.
    [[nodiscard]] double GetWidth() override;
    bool SetWidth(double width) override;
    bool SetHeight(double height) override;
    bool GrowWidth(double d) override;
    bool GrowHeight(double d) override;
    void SetFlip(bool flip) override;
    void SetWeld(bool weld) override;
    /// The children's common style, mixed when they differ.
    [[nodiscard]] CricutStyle GetStyle() override;
    void SetStyle(CricutStyle style) override;
    void SetShadowSize(double size) override;
    void CollectIfOutside(double left, double right, double top, double bottom,
                          std::vector<CQN_CricutObject*>& list) override;
    /// `group_data`: its placement, then one child per `shape`, `shape_svg`
    /// and `glyph`; false when no child was read.
    bool ReadXml(CQN_XmlNode element) override;
    /// `group_data` with the number of children, then each child's element.
    bool WriteXml(CQN_XmlWriter& w) override;
    /// A new group of the children's clones.
    [[nodiscard]] std::unique_ptr<CQN_CricutObject> Clone(bool withGeometry = false) override;
    void ClearOutlines() override { DeleteChildren(); }
    void ExtendBounds(float& minX, float& minY, float& maxX, float& maxY) override;
    [[nodiscard]] bool IsHit(double x, double y) override;
    void ResetScale() override;
    /// "Group Dump", then every child's dump.
    void DumpDebug(std::FILE* out) override;

    /// Places the child at the group's right end and takes it (null is ignored).
    void AddChild(std::unique_ptr<CQN_CricutObject> child);
    void DeleteChildren();
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_CricutObject>>& Children() const { return children_; }
    /// The selection box takes the group's size and is laid out again.
    void UpdateSelectionBox();
    /// The first child whose selection box holds the point, else the group
    /// itself; null when the group's own box does not.
    [[nodiscard]] CQN_CricutObject* HitTest(std::int32_t x, std::int32_t y) override;

protected:
    /// The children follow the group's angle and skew about its centre.
    void OnRotationChanged() override;
    void OnSizeChanged() override;
    void ChildWidthChanged() override;

private:
    void RecomputeChildren();
    void InvalidateWidth();

    std::vector<std::unique_ptr<CQN_CricutObject>> children_;
    /// The sum of the children's widths, summed in child order, while valid.
    double widthSum_ = 0;
    bool widthValid_ = true;
};

/// A shape of a library entry. Reading makes the shape-from-SVG kind instead.
class CQN_CricutObjectShape : public CQN_CricutObject
{
public:
    explicit CQN_CricutObjectShape(CricutChangeCounter& changes)
        : CQN_CricutObjectShape(changes, CricutKind::Shape)
    {
    }
    /// `shape`: its placement only; no child is read.
    bool ReadXml(CQN_XmlNode element) override;
    /// `shape` with its library name, name and source file name; no child.
    bool WriteXml(CQN_XmlWriter& w) override;
    /// A library shape keeps its outline.
    void ClearOutlines() override {}
    [[nodiscard]] const CQN_FilePath& GetSourceFile() const { return sourceFile_; }
    void SetSourceFile(const CQN_FilePath& file) { sourceFile_ = file; }

protected:
    CQN_CricutObjectShape(CricutChangeCounter& changes, CricutKind kind);

    /// The file the shape came from; the readers do not keep the one they read.
    CQN_FilePath sourceFile_;
};

/// A shape with its own outline, turned about the centre of its em box.
class CQN_CricutObjectShapeSvg : public CQN_CricutObjectShape
{
public:
    explicit CQN_CricutObjectShapeSvg(CricutChangeCounter& changes);
    /// `shape_svg` (and `shape`): placement and `outlines`.
    bool ReadXml(CQN_XmlNode element) override;
    /// `shape_svg` with the source file's path and its `outlines`.
    bool WriteXml(CQN_XmlWriter& w) override;
    [[nodiscard]] std::unique_ptr<CQN_CricutObject> Clone(bool withGeometry = false) override;
    void ClearOutlines() override { CQN_CricutObject::ClearOutlines(); }
    void ResetUnitScale() override { unitScale_ = kCricutUnitsPerInch / pivotScale_; }
    void RecomputeAndPropagate() override;

protected:
    void Mirror() override;

private:
    double pivotScale_ = 72.0;
};

/// One character of a text: an outline in a 1024-unit em box.
class CQN_CricutObjectGlyph : public CQN_CricutObject
{
public:
    explicit CQN_CricutObjectGlyph(CricutChangeCounter& changes);
    bool ReadXml(CQN_XmlNode element) override;
    /// `glyph` with its metrics and the font record's face as its library
    /// name, then `font` and `outlines`.
    bool WriteXml(CQN_XmlWriter& w) override;
    void RecomputeAndPropagate() override;
    [[nodiscard]] std::unique_ptr<CQN_CricutObject> Clone(bool withGeometry = false) override;
    void ResetUnitScale() override;
    /// The character, the bounds, the metrics and every em point.
    void DumpDebug(std::FILE* out) override;
    /// The other record's font, realized at the em size.
    void CopyFont(const CQN_CricutFont& font);
    [[nodiscard]] double GetAdvanceWidth() const { return advanceWidth_; }
    [[nodiscard]] CQN_CricutFont& Font() { return font_; }

protected:
    void Mirror() override;

private:
    /// Metrics in em units; they are kept and do not change the geometry.
    double ascent_ = 0, descent_ = 0, leading_ = 0, lsb_ = 0, rsb_ = 0;
    double advanceWidth_ = 1024;
    std::uint16_t id_ = 0;
    CQN_CricutFont font_;
};

/// The frame with eight handles around an object: its outline is the box
/// through the handles, and the handles sit 0.2 inch outside it. It is laid
/// out in the frame of the owner's parent, as the owner is.
class CQN_CricutObjectSelectionBox : public CQN_CricutObject
{
public:
    explicit CQN_CricutObjectSelectionBox(CricutChangeCounter& changes);

    /// A box of w x h em boxes: the nine points round it (corners and the
    /// middles of the sides, back to the start) as outline and handles.
    void Build(double w, double h);
    void RecomputeAndPropagate() override;
    /// Lays the handles out about the pivot, 0.2 inch outside the box.
    void RecomputeHandles(double px, double py);
    /// Whether the point (legacy units on the mat) lies inside the outline.
    [[nodiscard]] bool ContainsPointInOutline(double x, double y);
    [[nodiscard]] CQN_CricutObject* HitTest(std::int32_t x, std::int32_t y) override;
    /// The handles' bounds on the mat.
    void GetOutlineBounds(float& minX, float& minY, float& maxX, float& maxY) const override;
    void ResetUnitScale() override;
    [[nodiscard]] const std::vector<POINT_TYPE>& Handles() const { return handles_; }
    /// The eight handles: corners and the middles of the sides, from the top left.
    [[nodiscard]] const POINT_TYPE& Handle(int index) const
    {
        return handles_[static_cast<std::size_t>(index)];
    }

private:
    /// Turns the handles as the parent turns outlines, widening the bounds.
    void ApplyParentRotationToHandles();

    std::vector<POINT_TYPE> handles_;
};
