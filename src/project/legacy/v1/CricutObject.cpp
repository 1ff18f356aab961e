// The version-1 object model: size, position, rotation and style rules, and
// the layout of em coordinates onto the mat.

#include "project/legacy/v1/CricutObject.h"

#include "project/legacy/v1/CricutObjectEngine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
/// Glyph em boxes are 1024 units high; 56 / 1024 legacy units per em unit.
constexpr double kGlyphUnitScale = 0.0546875;
// The literals 512 in the glyph and selection-box layouts and 1024 in the box's Build are this
// same em size, and kGlyphUnitScale divides by it, so a new value has to change all of them
// together.
constexpr double kGlyphEm = 1024;

// The lower limit is applied last and wins if the limits cross, so Clamp(5, 3, 1) gives 3. A NaN
// value comes out as the upper limit.
double Clamp(double value, double low, double high)
{
    return std::max(low, std::min(high, value));
}

} // namespace

CQN_CricutObject::CQN_CricutObject(CricutChangeCounter& changes) : changes_(changes)
{
}

CQN_CricutObject::CQN_CricutObject(CricutChangeCounter& changes, CricutKind kind)
    : changes_(changes), kind_(kind)
{
}

CQN_CricutObject::~CQN_CricutObject() = default;

// === Position and size ==============================================================

void CQN_CricutObject::SetX(double x)
{
    // Unlike y in SetY, x is not limited by the parent. An equal value returns early, so it
    // neither counts as a change nor starts a new layout.
    if (x == x_)
        return;
    x_ = x;
    Changed();
    OnPositionChanged();
}

void CQN_CricutObject::SetY(double y)
{
    if (parent_) {
        const double h = parent_->GetHeight();
        // The limit is the parent's full height both ways, whatever the object's own height;
        // SetPosition uses tighter limits that take half the object's size into account.
        y = Clamp(y, -h, h);
    }
    if (y == y_)
        return;
    y_ = y;
    Changed();
    OnPositionChanged();
}

void CQN_CricutObject::SetPosition(double x, double y)
{
    if (parent_) {
        const double pw = parent_->GetWidth(), ph = parent_->GetHeight();
        // This keeps the object's horizontal middle within the parent: an object 2 wide in a
        // parent 4 wide may have x from -1 to 3, so half of it can hang over either edge.
        x = Clamp(x, -width_ / 2, pw - width_ / 2);
        y = Clamp(y, -(ph - height_ / 2), ph - height_ / 2);
    }
    // The comparison comes after the limits, so a drag that pushes further against a limit already
    // reached changes nothing and counts nothing.
    if (x == x_ && y == y_)
        return;
    x_ = x;
    y_ = y;
    Changed();
    OnPositionChanged();
}

double CQN_CricutObject::GetWidth()
{
    return width_;
}

// Changes to width_ go through here because a group caches the sum of its children's widths; a
// direct write would leave that sum stale. It does not count a change or lay anything out, which
// is left to the caller.
void CQN_CricutObject::StoreWidth(double width)
{
    if (width == width_)
        return;
    width_ = width;
    // A selection box is no child of the parent it stands in.
    if (parent_ && kind_ != CricutKind::SelectionBox)
        parent_->ChildWidthChanged();
}

bool CQN_CricutObject::SetWidth(double width)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative widths.
    if (!(width > 0))
        return false;
    if (width == width_)
        return true;
    StoreWidth(width);
    // The height follows the stored reference proportions, not the current ones, so repeated
    // resizing does not drift. With a reference 2 wide and 3 high, a width of 4 gives a height of
    // 6. Writing height_ directly keeps this to one counted change and one layout.
    if (keepAspectRatio_ && kind_ != CricutKind::SelectionBox)
        height_ = aspectRefHeight_ / aspectRefWidth_ * width;
    Changed();
    RecomputeAndPropagate();
    return true;
}

bool CQN_CricutObject::SetHeight(double height)
{
    if (!(height > 0))
        return false;
    if (height == height_)
        return true;
    height_ = height;
    // The mirror case of SetWidth: the width is derived from the same reference pair, but goes
    // through StoreWidth so that a parent group learns of it.
    if (keepAspectRatio_ && kind_ != CricutKind::SelectionBox)
        StoreWidth(aspectRefWidth_ / aspectRefHeight_ * height);
    Changed();
    RecomputeAndPropagate();
    return true;
}

// Takes both sides as given, without applying the aspect ratio, and leaves the follow-up work to
// OnSizeChanged instead of laying out directly.
void CQN_CricutObject::SetSize(double width, double height)
{
    if (width == width_ && height == height_)
        return;
    StoreWidth(width);
    height_ = height;
    Changed();
    OnSizeChanged();
}

// Changes one side by a difference and ignores the aspect ratio; a group uses it to hand each
// child its share. A result that is not above zero is refused and leaves the object as it was.
bool CQN_CricutObject::GrowWidth(double d)
{
    const double width = width_ + d;
    if (!(width > 0))
        return false;
    StoreWidth(width);
    Changed();
    OnSizeChanged();
    return true;
}

bool CQN_CricutObject::GrowHeight(double d)
{
    const double height = height_ + d;
    if (!(height > 0))
        return false;
    height_ = height;
    Changed();
    OnSizeChanged();
    return true;
}

// === Rotation, flip, weld, style ========================================================

double CQN_CricutObject::ReduceAngle(double degrees)
{
    // Whole turns come off at once: subtracting one turn at a time never ends
    // for a huge or infinite angle of a damaged file.
    if (!std::isfinite(degrees))
        return 0;
    // Only angles from 360 up are reduced: 725 becomes 5, while -90 stays -90. Two equal
    // directions can therefore be stored as different numbers and will compare as unequal.
    if (degrees >= 360)
        degrees = std::fmod(degrees, 360.0);
    return degrees;
}

void CQN_CricutObject::SetAngle(double degrees)
{
    degrees = ReduceAngle(degrees);
    // This has to be worked out before skew_ is overwritten below, or the difference could no
    // longer be seen. While angle and skew are equal the layout is a plain rotation; once they
    // differ it also slants the shape.
    const bool skewFollows = !skewIndependent_ && skew_ != degrees;
    if (!skewIndependent_)
        skew_ = degrees;
    // An unchanged angle is skipped only while the change counter stands at zero. Otherwise the
    // call goes on to OnRotationChanged, so setting the same angle again can still refresh the
    // layout.
    if (degrees == angle_ && changes_.count == 0)
        return;
    if (degrees != angle_ || skewFollows)
        Changed();
    angle_ = degrees;
    OnRotationChanged();
}

// Sets the slant alone and leaves angle_ as it is. Unless skewIndependent_ is set, the next
// SetAngle overwrites the value given here.
void CQN_CricutObject::SetSkew(double degrees)
{
    degrees = ReduceAngle(degrees);
    if (degrees == skew_)
        return;
    skew_ = degrees;
    Changed();
    OnRotationChanged();
}

void CQN_CricutObject::SetFlip(bool flip)
{
    // Mirror changes the em coordinates in place and is its own inverse, so without this test a
    // repeated call with the same flag would turn the outline back.
    if (flip == flip_)
        return;
    flip_ = flip;
    Changed();
    Mirror();
}

void CQN_CricutObject::SetWeld(bool weld)
{
    weld_ = weld;
}

CricutStyle CQN_CricutObject::GetStyle()
{
    return style_;
}

void CQN_CricutObject::SetStyle(CricutStyle style)
{
    if (style_ == CricutStyle::Mixed)
        return;
    style_ = style;
    // There is no early return for an unchanged style, because SetShadowSize calls this with the
    // current style to get a fresh layout. The shadow must be built before the layout below, since
    // LaidOutContours picks it only if it exists.
    switch (style) {
    case CricutStyle::Shadow:
        BuildShadow();
        break;
    case CricutStyle::Blackout:
        MarkInnerContours(false);
        break;
    case CricutStyle::ShadowBlackout:
        BuildShadow();
        MarkInnerContours(true);
        break;
    default:
        break;
    }
    RecomputeAndPropagate();
}

void CQN_CricutObject::SetShadowSize(double size)
{
    // Limits the size to 0 through 10: 12 becomes 10, -1 becomes 0, and NaN fails both comparisons
    // and also becomes 0.
    size = size > 10 ? 10 : (size >= 0 ? size : 0);
    if (size != shadowSize_) {
        shadowSize_ = size;
        Changed();
        // The old shadow has the old size, so it is dropped even in styles that do not show one;
        // it is then built again only if the current style needs it.
        shadow_.reset();
        if (style_ == CricutStyle::Shadow)
            BuildShadow();
        else if (style_ == CricutStyle::ShadowBlackout) {
            BuildShadow();
            MarkInnerContours(true);
        }
    }
    SetStyle(style_);
}

// Maps x to axis - x, so with an axis of 1024 the point 100 goes to 924 and a second call brings
// it back. The shadow is mirrored along with the outlines to keep the two in step. Only em
// coordinates change, so the caller must lay out again afterwards.
void CQN_CricutObject::MirrorEmX(double axis)
{
    auto mirror = [axis](std::vector<CQN_CricutContour>& contours) {
        for (auto& contour : contours)
            for (auto& p : contour.points)
                p.emX = static_cast<float>(axis - p.emX);
    };
    mirror(outlines_);
    if (shadow_)
        mirror(shadow_->Contours());
}

// === Layout ===============================================================================

std::vector<CQN_CricutContour>& CQN_CricutObject::LaidOutContours()
{
    // With a shadow style the shadow's contours are laid out in place of the outlines, whose x and
    // y then keep their earlier values; their em coordinates remain the source. Until a shadow
    // exists the plain outlines are used.
    if ((style_ == CricutStyle::Shadow || style_ == CricutStyle::ShadowBlackout) && shadow_)
        return shadow_->Contours();
    return outlines_;
}

// Turns each em point about the pivot (px, py), scales it to legacy units and moves it to the
// object's place. The pivot itself lands at left + sx * px, just where it would be without a turn,
// so the choice of pivot decides which point stays still. The result is relative to the parent.
void CQN_CricutObject::RecomputeGeometry(double px, double py)
{
    // Starting values for the widening below. An object without points keeps a minimum above its
    // maximum, so ContainsPoint finds nothing in it.
    m_XMin = 9999, m_XMax = 0, m_YMin = 9999, m_YMax = 0;
    // For a glyph of width 1 with an em aspect of 1, sx is 56 / 1024, so the em width of 1024
    // becomes 56 legacy units.
    const double sx = width_ / emAspect_ * unitScale_;
    const double sy = height_ / emHeightRatio_ * unitScale_;
    const double theta = angle_ * kRadiansPerDegree, phi = skew_ * kRadiansPerDegree;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double cosP = std::cos(phi), sinP = std::sin(phi);
    const double left = kCricutUnitsPerInch * x_, top = kCricutUnitsPerInch * y_;
    std::vector<CQN_CricutContour>& contours = LaidOutContours();
    for (auto& contour : contours)
        for (auto& p : contour.points) {
            const double dx = p.emX - px, dy = p.emY - py;
            p.x = static_cast<float>(sx * cosT * dx - sy * sinT * dy + left + sx * px);
            p.y = static_cast<float>(sx * sinP * dx + sy * cosP * dy + top + sy * py);
            // The bounds are taken here, before the parent's turn, so they describe the object in
            // its parent's unturned frame.
            ExtendOutlineBounds(p.x, p.y);
        }
    ApplyParentRotation(contours);
}

// Second stage of the layout: turns points that are already in legacy units about the middle of
// the parent. It works in place on x and y, so it must run exactly once after each fresh layout; a
// second run would turn the points twice. Only the direct parent's turn is applied.
void CQN_CricutObject::ApplyParentRotation(std::vector<CQN_CricutContour>& contours)
{
    // An unturned parent leaves every point where it is.
    if (!parent_ || (parent_->angle_ == 0 && parent_->skew_ == 0))
        return;
    const double theta = parent_->angle_ * kRadiansPerDegree, phi = parent_->skew_ * kRadiansPerDegree;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double cosP = std::cos(phi), sinP = std::sin(phi);
    const double cx = parent_->GetWidth() * kCricutUnitsPerInch * 0.5;
    const double cy = parent_->GetHeight() * kCricutUnitsPerInch * 0.5;
    for (auto& contour : contours)
        for (auto& p : contour.points) {
            const double dx = p.x - cx, dy = p.y - cy;
            p.x = static_cast<float>(cosT * dx - sinT * dy + cx);
            p.y = static_cast<float>(sinP * dx + cosP * dy + cy);
        }
}

// The plain object turns about its em origin, hence the zero pivot; shapes and glyphs override
// this to turn about a point inside their outline and to carry their own place and size over to
// the selection box.
void CQN_CricutObject::RecomputeAndPropagate()
{
    RecomputeGeometry(0, 0);
    RecomputeSelectionBox();
}

void CQN_CricutObject::RecomputeSelectionBox()
{
    if (selectionBox_)
        selectionBox_->RecomputeAndPropagate();
}

void CQN_CricutObject::BuildSelectionBox()
{
    selectionBox_ = std::make_unique<CQN_CricutObjectSelectionBox>(changes_);
    selectionBox_->Build(1, 1);
    // A group's box stands in the group's own frame; the box of a shape or a
    // glyph takes the object's place and so stands in its parent's frame,
    // which an object without parent does not have.
    selectionBox_->parent_ = kind_ == CricutKind::Group ? this : parent_;
}

// Only stores the link. It neither lays out nor tells the parent about a new width; AddChild does
// both around this call. The box needs the link too, because its position and turn are worked out
// from its own parent_.
void CQN_CricutObject::SetParent(CQN_CricutObject* parent)
{
    parent_ = parent;
    if (selectionBox_)
        selectionBox_->parent_ = parent;
}

// Sums the positions of the ancestors in inches and leaves out the object's own: for a child of a
// group at 2 inside a group at 1 the result is 3.
double CQN_CricutObject::AncestorOffsetX() const
{
    double sum = 0;
    for (const CQN_CricutObject* p = parent_; p; p = p->parent_)
        sum += p->x_;
    return sum;
}

double CQN_CricutObject::AncestorOffsetY() const
{
    double sum = 0;
    for (const CQN_CricutObject* p = parent_; p; p = p->parent_)
        sum += p->y_;
    return sum;
}

void CQN_CricutObject::GetOutlineBounds(float& minX, float& minY, float& maxX, float& maxY) const
{
    minX = m_XMin, minY = m_YMin, maxX = m_XMax, maxY = m_YMax;
}

// The direct parent's bounds grow along with the object's own. They only ever widen here, so when
// a child moves inward the parent's bounds do not shrink until they are reset.
void CQN_CricutObject::ExtendOutlineBounds(float x, float y)
{
    auto widen = [x, y](CQN_CricutObject& o) {
        o.m_XMin = std::min(o.m_XMin, x), o.m_XMax = std::max(o.m_XMax, x);
        o.m_YMin = std::min(o.m_YMin, y), o.m_YMax = std::max(o.m_YMax, y);
    };
    widen(*this);
    if (parent_)
        widen(*parent_);
}

// Counts the source outlines, not the shadow. The sum is capped before the cast so that it cannot
// wrap to a negative number.
int CQN_CricutObject::CountPoints() const
{
    std::size_t count = 0;
    for (const auto& contour : outlines_)
        count += contour.points.size();
    return static_cast<int>(std::min<std::size_t>(count, INT32_MAX));
}

// The laid-out position starts out equal to the em position and stays so until the next layout
// overwrites it. The contour's bounds are kept in em units, unlike the object's bounds, which are
// in legacy units.
void CQN_CricutObject::AddPoint(CQN_CricutContour& contour, float x, float y, int kind)
{
    POINT_TYPE p;
    p.x = p.emX = x;
    p.y = p.emY = y;
    p.kind = kind;
    contour.points.push_back(p);
    contour.m_XMin = std::min(contour.m_XMin, x), contour.m_XMax = std::max(contour.m_XMax, x);
    contour.m_YMin = std::min(contour.m_YMin, y), contour.m_YMax = std::max(contour.m_YMax, y);
}

// Visits the source outlines even while a shadow is laid out. The visitor may change points but
// must not add or remove contours, which would break the running loop; changed em coordinates need
// a new layout.
void CQN_CricutObject::ForEachContour(const std::function<void(CQN_CricutContour&)>& visit)
{
    for (CQN_CricutContour& contour : outlines_)
        visit(contour);
}

// === Boxes, hits and bounds ===================================================================

namespace {

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. The value has to fit into 32 bits, since
// the cast is undefined beyond that.
std::int32_t Whole(double units)
{
    return static_cast<std::int32_t>(std::trunc(units));
}

// The right and bottom edges are cut from the full sum, not added up from cut parts. With a left
// edge at 0.6 units and a width of 0.6 the right edge is 1, where cutting each part first would
// give 0.
CricutBox BoxAt(double x, double y, double width, double height, double offsetX, double offsetY)
{
    const double u = kCricutUnitsPerInch;
    return {Whole(u * x + offsetX), Whole(u * y + offsetY), Whole(u * width + u * x + offsetX),
            Whole(u * height + u * y + offsetY)};
}

} // namespace

// Adds only the direct parent's position, while GetAbsoluteBox adds the whole chain of ancestors;
// the two agree unless groups are nested. GetWidth is called because a group's width is a sum, not
// its width_.
CricutBox CQN_CricutObject::GetBox()
{
    const double px = parent_ ? kCricutUnitsPerInch * parent_->x_ : 0;
    const double py = parent_ ? kCricutUnitsPerInch * parent_->y_ : 0;
    return BoxAt(x_, y_, GetWidth(), height_, px, py);
}

CricutBox CQN_CricutObject::GetAbsoluteBox()
{
    return BoxAt(x_, y_, GetWidth(), height_, kCricutUnitsPerInch * AncestorOffsetX(),
                 kCricutUnitsPerInch * AncestorOffsetY());
}

// Returns the value it replaces, so a caller can put it back later. It does not count as a change.
double CQN_CricutObject::SetAuxValue(double value)
{
    const double previous = auxValue_;
    auxValue_ = value;
    return previous;
}

// Takes a point in legacy units and moves it into the parent's frame, where the bounds are kept.
// Points on the edge count as inside.
bool CQN_CricutObject::ContainsPoint(double x, double y) const
{
    const double px = parent_ ? kCricutUnitsPerInch * parent_->x_ : 0;
    const double py = parent_ ? kCricutUnitsPerInch * parent_->y_ : 0;
    return m_XMin <= x - px && x - px <= m_XMax && m_YMin <= y - py && y - py <= m_YMax;
}

CQN_CricutObject* CQN_CricutObject::HitTest(std::int32_t x, std::int32_t y)
{
    return ContainsPoint(x, y) ? this : nullptr;
}

bool CQN_CricutObject::IsHit(double x, double y)
{
    // The point comes in inches; the bounds are legacy units.
    return ContainsPoint(kCricutUnitsPerInch * x, kCricutUnitsPerInch * y);
}

// Widens the limits passed in and does not reset them, so the caller must set starting values
// first. Positions include every ancestor's offset, and with a shadow style it is the shadow that
// is measured.
void CQN_CricutObject::ExtendBounds(float& minX, float& minY, float& maxX, float& maxY)
{
    const double ox = kCricutUnitsPerInch * AncestorOffsetX(), oy = kCricutUnitsPerInch * AncestorOffsetY();
    for (const CQN_CricutContour& contour : LaidOutContours())
        for (const POINT_TYPE& p : contour.points) {
            const float x = static_cast<float>(p.x + ox), y = static_cast<float>(p.y + oy);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
}

void CQN_CricutObject::ResetScale()
{
    ResetUnitScale();
    // The box's scale is reset before the layout below, which also lays out the box and would
    // otherwise use its old scale.
    if (selectionBox_)
        selectionBox_->ResetUnitScale();
    RecomputeAndPropagate();
}

// === Copies ====================================================================================

void CQN_CricutObject::ClearOutlines()
{
    outlines_.clear();
    // A shadow left over from the old outlines would still be chosen by LaidOutContours and show
    // the old shape.
    shadow_.reset();
}

// Rebuilds the points from em coordinates, so the copy starts without the source's layout and
// needs its own. The shadow is not copied. The source must be another object, since this one is
// emptied first.
void CQN_CricutObject::CopyOutlines(const CQN_CricutObject& other)
{
    ClearOutlines();
    for (const CQN_CricutContour& from : other.outlines_) {
        CQN_CricutContour& contour = outlines_.emplace_back();
        contour.t = from.t;
        for (const POINT_TYPE& p : from.points)
            AddPoint(contour, p.emX, p.emY, p.kind);
    }
}

// Takes over shape and name but not place, angle or style. The height stays and the width becomes
// the em aspect: an outline of 300 by 200 em units gives a width of 1.5. emh_ must not be zero.
void CQN_CricutObject::CopyFrom(const CQN_CricutObject& other)
{
    name_ = other.name_;
    libraryName_ = other.libraryName_;
    CopyOutlines(other);
    emw_ = other.emw_;
    emh_ = other.emh_;
    emHeightRatio_ = 1.0;
    aspectRefHeight_ = height_;
    emAspect_ = emw_ / emh_;
    StoreWidth(emAspect_);
    aspectRefWidth_ = emAspect_;
    // Makes the full em height come out as one inch at height 1. In the 300 by 200 example, em y
    // 200 lands at one inch and em x 300 at 1.5 inches.
    unitScale_ = kCricutUnitsPerInch / emh_;
    RecomputeAndPropagate();
}

void CQN_CricutObject::CopyGeometryFrom(CQN_CricutObject& other)
{
    SetWidth(other.GetWidth());
    SetHeight(other.GetHeight());
    // The flag must be in place before SetAngle, which reads it to decide whether the skew
    // follows. The skew is set after the angle because SetAngle may have overwritten it.
    skewIndependent_ = other.skewIndependent_;
    if (!skewIndependent_)
        SetSkew(angle_);
    SetAngle(other.angle_);
    SetSkew(other.skew_);
    SetX(other.x_);
    // SetY limits the value by the height of this object's parent, so a parent that is being
    // copied as well needs its height first; the group's Clone works in that order.
    SetY(other.y_);
    SetStyle(other.GetStyle());
    SetShadowSize(other.shadowSize_);
    SetWeld(other.weld_);
}

std::unique_ptr<CQN_CricutObject> CQN_CricutObject::Clone(bool)
{
    auto copy = std::make_unique<CQN_CricutObject>(changes_);
    copy->CopyOutlines(*this);
    copy->emw_ = emw_;
    copy->emh_ = emh_;
    copy->aspectRefWidth_ = aspectRefWidth_;
    copy->aspectRefHeight_ = aspectRefHeight_;
    copy->RecomputeAndPropagate();
    return copy;
}

// === Group =================================================================================

CQN_CricutObjectGroup::CQN_CricutObjectGroup(CricutChangeCounter& changes)
    : CQN_CricutObject(changes, CricutKind::Group)
{
    // The base constructor has already set the kind to Group, which is what makes the box take
    // this group as its parent.
    BuildSelectionBox();
}

CQN_CricutObjectGroup::~CQN_CricutObjectGroup() = default;

// A group's width is the sum of its children's widths, kept until a child reports a change. Gaps
// or overlaps between children do not enter into it, and an empty group has width 0.
double CQN_CricutObjectGroup::GetWidth()
{
    if (!widthValid_) {
        widthSum_ = 0;
        for (const auto& child : children_)
            widthSum_ += child->GetWidth();
        widthValid_ = true;
    }
    return widthSum_;
}

void CQN_CricutObjectGroup::InvalidateWidth()
{
    // A group whose sum is stale has not been measured since, so neither
    // has any group above it.
    if (!widthValid_)
        return;
    widthValid_ = false;
    if (parent_)
        parent_->ChildWidthChanged();
}

void CQN_CricutObjectGroup::ChildWidthChanged()
{
    InvalidateWidth();
}

// Takes ownership and appends the child to the right of the row; a null child is ignored.
void CQN_CricutObjectGroup::AddChild(std::unique_ptr<CQN_CricutObject> child)
{
    if (!child)
        return;
    Changed();
    CQN_CricutObject& added = *child;
    // The child is not in the list yet, so GetWidth is the right edge of the existing row: after
    // children of width 1 and 2 the new one starts at 3.
    added.SetX(GetWidth());
    children_.push_back(std::move(child));
    if (widthValid_) {
        // Appending keeps the sum in child order.
        widthSum_ += added.GetWidth();
        if (parent_)
            parent_->ChildWidthChanged();
    }
    // The reference proportions are taken afresh, so that a later resize keeps the shape of the
    // group with its new child and not that of the shorter row.
    aspectRefWidth_ = GetWidth();
    aspectRefHeight_ = GetHeight();
    // The parent must be set before the layout below, which turns the child about the parent's
    // middle.
    added.SetParent(this);
    added.SetWeld(weld_);
    // The others' layout depends on the group's width only through its
    // rotation; unturned, only the new child needs laying out.
    if (angle_ == 0 && skew_ == 0)
        added.RecomputeAndPropagate();
    else
        RecomputeChildren();
    UpdateSelectionBox();
}

// An empty group has width 0, which the box refuses, so the box then keeps its last width. The
// setters return early for equal sizes, hence the explicit layout at the end.
void CQN_CricutObjectGroup::UpdateSelectionBox()
{
    if (!selectionBox_)
        return;
    selectionBox_->SetWidth(GetWidth());
    selectionBox_->SetHeight(GetHeight());
    selectionBox_->RecomputeAndPropagate();
}

// The group's own box acts as a gate; then the first child in list order whose box holds the point
// wins. The child itself is returned, not its box, and a nested group is returned whole. A point
// between the children gives the group.
CQN_CricutObject* CQN_CricutObjectGroup::HitTest(std::int32_t x, std::int32_t y)
{
    if (!selectionBox_ || selectionBox_->HitTest(x, y) == nullptr)
        return nullptr;
    for (const auto& child : children_)
        if (CQN_CricutObjectSelectionBox* box = child->GetSelectionBox(); box && box->HitTest(x, y))
            return child.get();
    return this;
}

// Destroys the children, so pointers obtained earlier from HitTest or CollectIfOutside are no
// longer valid.
void CQN_CricutObjectGroup::DeleteChildren()
{
    children_.clear();
    InvalidateWidth();
}

void CQN_CricutObjectGroup::RecomputeChildren()
{
    for (const auto& child : children_)
        child->RecomputeAndPropagate();
}

// Works by differences, since the width belongs to the children. A group of 4 by 2 set to width 6
// grows by 2; the height then has to be 6 * 2 / 4 = 3, so it grows by 1. The reference proportions
// are then taken from the size actually reached.
bool CQN_CricutObjectGroup::SetWidth(double width)
{
    if (!(width > 0))
        return false;
    GrowWidth(width - GetWidth());
    if (keepAspectRatio_)
        GrowHeight(GetWidth() * aspectRefHeight_ / aspectRefWidth_ - GetHeight());
    aspectRefWidth_ = GetWidth();
    aspectRefHeight_ = GetHeight();
    return true;
}

bool CQN_CricutObjectGroup::SetHeight(double height)
{
    if (!(height > 0))
        return false;
    GrowHeight(height - height_);
    if (keepAspectRatio_)
        GrowWidth(GetHeight() * aspectRefWidth_ / aspectRefHeight_ - GetWidth());
    aspectRefWidth_ = GetWidth();
    aspectRefHeight_ = GetHeight();
    return true;
}

bool CQN_CricutObjectGroup::GrowWidth(double d)
{
    if (!(GetWidth() + d > 0))
        return false;
    // Without children there is nothing to widen, and the division below would be by zero.
    if (children_.empty())
        return true;
    // Every child gets the same share, whatever its width, and moves right by the shares of those
    // before it. Three children of width 1 at 0, 1 and 2, grown by 0.6, become 1.2 wide at 0, 1.2
    // and 2.4.
    const double share = d / static_cast<double>(children_.size());
    for (std::size_t i = 0; i < children_.size(); ++i) {
        CQN_CricutObject& child = *children_[i];
        child.GrowWidth(share);
        child.SetX(child.x_ + static_cast<double>(i) * share);
    }
    UpdateSelectionBox();
    return true;
}

bool CQN_CricutObjectGroup::GrowHeight(double d)
{
    if (!(height_ + d > 0))
        return false;
    height_ += d;
    Changed();
    // The children stand side by side, so each one gets the whole difference in height, not a
    // share of it.
    for (const auto& child : children_)
        child->GrowHeight(d);
    UpdateSelectionBox();
    return true;
}

void CQN_CricutObjectGroup::OnRotationChanged()
{
    // The children must be laid out again even though their own angles are unchanged, because
    // their points include the parent's turn.
    RecomputeChildren();
    RecomputeSelectionBox();
}

void CQN_CricutObjectGroup::OnSizeChanged()
{
    for (const auto& child : children_)
        child->OnSizeChanged();
}

void CQN_CricutObjectGroup::SetFlip(bool flip)
{
    flip_ = flip;
    // No comparison with the old flag is needed here: each child compares for itself, so one that
    // is already flipped is not mirrored back. Each child is mirrored in its own place; the order
    // of the row stays.
    for (const auto& child : children_)
        child->SetFlip(flip);
}

void CQN_CricutObjectGroup::SetWeld(bool weld)
{
    weld_ = weld;
    for (const auto& child : children_)
        child->SetWeld(weld);
}

// Works the style out from the children: all Shadow gives Shadow, one Blackout among them gives
// Mixed. A nested group that is Mixed makes this one Mixed too. The result is stored, and an empty
// group returns what was last stored.
CricutStyle CQN_CricutObjectGroup::GetStyle()
{
    if (children_.empty())
        return style_;
    CricutStyle style = children_.front()->GetStyle();
    for (std::size_t i = 1; i < children_.size() && style != CricutStyle::Mixed; ++i)
        if (children_[i]->GetStyle() != style)
            style = CricutStyle::Mixed;
    style_ = style;
    return style;
}

void CQN_CricutObjectGroup::SetStyle(CricutStyle style)
{
    // Mixed only describes children that differ, so it cannot be handed down to them. Other styles
    // are not stored here either; GetStyle reads them back from the children.
    if (style == CricutStyle::Mixed)
        return;
    for (const auto& child : children_)
        child->SetStyle(style);
}

void CQN_CricutObjectGroup::SetShadowSize(double size)
{
    size = size > 10 ? 10 : (size >= 0 ? size : 0);
    shadowSize_ = size;
    for (const auto& child : children_)
        child->SetShadowSize(size);
}

void CQN_CricutObjectGroup::CollectIfOutside(double left, double right, double top, double bottom,
                                             std::vector<CQN_CricutObject*>& list)
{
    // Each child decides for itself; the group never adds itself to the list.
    for (const auto& child : children_)
        child->CollectIfOutside(left, right, top, bottom, list);
}

void CQN_CricutObjectGroup::ExtendBounds(float& minX, float& minY, float& maxX, float& maxY)
{
    minX = minY = 99999;
    maxX = maxY = 0;
    for (const auto& child : children_)
        child->ExtendBounds(minX, minY, maxX, maxY);
}

// Takes inches. The box is a cheap first test, edges included; a point inside the box but in no
// child is a miss, whereas HitTest would return the group for it.
bool CQN_CricutObjectGroup::IsHit(double x, double y)
{
    const CricutBox box = GetAbsoluteBox();
    const std::int32_t ux = Whole(kCricutUnitsPerInch * x), uy = Whole(kCricutUnitsPerInch * y);
    if (ux < box.left || ux > box.right || uy < box.top || uy > box.bottom)
        return false;
    for (const auto& child : children_)
        if (child->IsHit(x, y))
            return true;
    return false;
}

void CQN_CricutObjectGroup::ResetScale()
{
    CQN_CricutObject::ResetScale();
    for (const auto& child : children_)
        child->ResetScale();
}

std::unique_ptr<CQN_CricutObject> CQN_CricutObjectGroup::Clone(bool withGeometry)
{
    auto copy = std::make_unique<CQN_CricutObjectGroup>(changes_);
    for (const auto& child : children_)
        copy->AddChild(child->Clone(withGeometry));
    if (withGeometry) {
        // The group's size comes before the children's geometry, because resizing a group also
        // resizes and shifts its children. AddChild had placed them in a plain row, so the last
        // loop restores each child's own place and size over both effects.
        copy->SetWidth(GetWidth());
        copy->SetHeight(GetHeight());
        copy->skewIndependent_ = skewIndependent_;
        copy->SetAngle(angle_);
        copy->SetSkew(skew_);
        for (std::size_t i = 0; i < children_.size(); ++i)
            copy->children_[i]->CopyGeometryFrom(*children_[i]);
    }
    copy->RecomputeAndPropagate();
    return copy;
}

void CQN_CricutObjectGroup::DumpDebug(std::FILE* out)
{
    std::fputs("Group Dump\n", out);
    for (const auto& child : children_)
        child->DumpDebug(out);
}

// === Shapes and glyphs ==========================================================================

CQN_CricutObjectShape::CQN_CricutObjectShape(CricutChangeCounter& changes, CricutKind kind)
    : CQN_CricutObject(changes, kind)
{
    // One em unit equals one legacy unit until a copy replaces this with a scale derived from
    // emh_.
    unitScale_ = 1.0;
    BuildSelectionBox();
}

CQN_CricutObjectShapeSvg::CQN_CricutObjectShapeSvg(CricutChangeCounter& changes)
    : CQN_CricutObjectShape(changes, CricutKind::ShapeSvg)
{
}

void CQN_CricutObjectShapeSvg::RecomputeAndPropagate()
{
    // The box gets place, size and angle through its setters, which do nothing for equal values;
    // the explicit layout is still needed when only the parent has turned.
    if (CQN_CricutObjectSelectionBox* box = selectionBox_.get()) {
        box->SetX(x_);
        box->SetY(y_);
        box->SetWidth(width_);
        box->SetHeight(height_);
        box->SetAngle(angle_);
        box->RecomputeAndPropagate();
    }
    // The pivot is half the em size only if pivotScale_ matches the outline: for 300 by 200 em
    // units the aspect is 1.5, and a pivotScale_ of 200 would give the middle at (150, 100).
    RecomputeGeometry(emAspect_ * 0.5 * pivotScale_, emHeightRatio_ * 0.5 * pivotScale_);
}

void CQN_CricutObjectShapeSvg::Mirror()
{
    // Mirroring across the full em width keeps an outline that runs from 0 to emw_ within the same
    // range.
    MirrorEmX(emw_);
    RecomputeAndPropagate();
}

CQN_CricutObjectGlyph::CQN_CricutObjectGlyph(CricutChangeCounter& changes)
    : CQN_CricutObject(changes, CricutKind::Glyph)
{
    emw_ = emh_ = kGlyphEm;
    unitScale_ = kGlyphUnitScale;
    BuildSelectionBox();
}

void CQN_CricutObjectGlyph::RecomputeAndPropagate()
{
    // 512 is half the glyph em, so an em aspect of 1 turns about (512, 512), and a narrower glyph
    // with 0.5 about (256, 512).
    RecomputeGeometry(emAspect_ * 512, emHeightRatio_ * 512);
    if (CQN_CricutObjectSelectionBox* box = selectionBox_.get()) {
        box->SetWidth(width_);
        box->SetHeight(height_);
        box->SetX(x_);
        box->SetY(y_);
        box->SetAngle(angle_);
        box->RecomputeAndPropagate();
    }
}

void CQN_CricutObjectGlyph::Mirror()
{
    // The axis is the advance width and not the em width, so the mirrored glyph stays within the
    // space it takes up in a line and its side margins change places.
    MirrorEmX(advanceWidth_);
    RecomputeAndPropagate();
}

// Ignores the flag and gives a copy at its natural proportions, with the width set to emw_ / emh_;
// place, angle and style are not carried over. A group that clones with geometry applies those
// afterwards through CopyGeometryFrom.
std::unique_ptr<CQN_CricutObject> CQN_CricutObjectShapeSvg::Clone(bool)
{
    m_XMin = 65535, m_XMax = 0, m_YMin = 65535, m_YMax = 0;
    auto copy = std::make_unique<CQN_CricutObjectShapeSvg>(changes_);
    copy->CopyOutlines(*this);
    copy->emw_ = emw_;
    copy->emh_ = emh_;
    copy->emHeightRatio_ = 1.0;
    copy->emAspect_ = emw_ / emh_;
    copy->StoreWidth(copy->emAspect_);
    copy->unitScale_ = kCricutUnitsPerInch / emh_;
    copy->name_ = name_;
    copy->libraryName_ = libraryName_;
    copy->RecomputeAndPropagate();
    return copy;
}

// Goes back to the fixed glyph scale, replacing one that Clone or CopyFrom derived from emh_.
void CQN_CricutObjectGlyph::ResetUnitScale()
{
    unitScale_ = kGlyphUnitScale;
}

void CQN_CricutObjectGlyph::CopyFont(const CQN_CricutFont& font)
{
    font_.CopyFrom(font);
    (void)font_.RealizeEmFont();
}

std::unique_ptr<CQN_CricutObject> CQN_CricutObjectGlyph::Clone(bool withGeometry)
{
    m_XMin = 65535, m_XMax = 0, m_YMin = 65535, m_YMax = 0;
    auto copy = std::make_unique<CQN_CricutObjectGlyph>(changes_);
    copy->CopyOutlines(*this);
    copy->CopyFont(font_);
    copy->id_ = id_;
    copy->ascent_ = ascent_;
    copy->descent_ = descent_;
    copy->leading_ = leading_;
    copy->lsb_ = lsb_;
    copy->rsb_ = rsb_;
    copy->advanceWidth_ = advanceWidth_;
    copy->emw_ = emw_;
    copy->emh_ = emh_;
    copy->emHeightRatio_ = emHeightRatio_;
    copy->emAspect_ = emAspect_;
    copy->StoreWidth(emAspect_);
    copy->unitScale_ = kCricutUnitsPerInch / emh_;
    copy->name_ = name_;
    copy->libraryName_ = libraryName_;
    copy->RecomputeAndPropagate();
    // Comes last because the setters lay the glyph out and need its outline and scale in place.
    // The copy has no parent yet, so its y is not limited here.
    if (withGeometry)
        copy->CopyGeometryFrom(*this);
    return copy;
}

void CQN_CricutObjectGlyph::DumpDebug(std::FILE* out)
{
    std::fprintf(out, "Dump Glyph: %c\n", static_cast<int>(id_));
    std::fprintf(out, "m_XMin = %f;\n", static_cast<double>(m_XMin));
    std::fprintf(out, "m_XMax = %f;\n", static_cast<double>(m_XMax));
    std::fprintf(out, "m_YMin = %f;\n", static_cast<double>(m_YMin));
    std::fprintf(out, "m_YMax = %f;\n", static_cast<double>(m_YMax));
    std::fprintf(out, "Ascent: %f, Descent: %f, Leading: %f, Adv: %f\n", ascent_, descent_, leading_,
                 advanceWidth_);
    for (const CQN_CricutContour& contour : outlines_) {
        std::fputs("Contour\n", out);
        // Prints the em coordinates, not the laid-out ones, as statements that could be pasted
        // into code. A point kind other than the two curve kinds is printed as a line point.
        for (const POINT_TYPE& p : contour.points) {
            const char* kind = p.kind == POINT_TYPE::CURVE_POINT           ? "POINT_TYPE::CURVE_POINT"
                               : p.kind == POINT_TYPE::CURVE_CONTROL_POINT ? "POINT_TYPE::CURVE_CONTROL_POINT"
                                                                           : "POINT_TYPE::LINE_POINT";
            std::fprintf(out, "path->push_back( new POINT_TYPE(%f, %f, %s));\n", static_cast<double>(p.emX),
                         static_cast<double>(p.emY), kind);
        }
    }
}

// === The selection box ======================================================================

CQN_CricutObjectSelectionBox::CQN_CricutObjectSelectionBox(CricutChangeCounter& changes)
    : CQN_CricutObject(changes, CricutKind::SelectionBox)
{
    unitScale_ = kGlyphUnitScale;
}

void CQN_CricutObjectSelectionBox::ResetUnitScale()
{
    unitScale_ = kGlyphUnitScale;
}

void CQN_CricutObjectSelectionBox::Build(double w, double h)
{
    ClearOutlines();
    const float a = static_cast<float>(w * 1024 * 0.5), b = static_cast<float>(h * 1024 * 0.5);
    // Runs round the box from its top left corner through corners and edge middles, and repeats
    // the first point to close the outline. With w and h of 1, a and b are 512 and the box spans
    // 1024 em units, like a glyph.
    const float corners[9][2] = {{0, 0},     {a, 0},     {2 * a, 0}, {2 * a, b}, {2 * a, 2 * b},
                                 {a, 2 * b}, {0, 2 * b}, {0, b},     {0, 0}};
    CQN_CricutContour& contour = outlines_.emplace_back();
    handles_.clear();
    for (const auto& corner : corners) {
        AddPoint(contour, corner[0], corner[1], POINT_TYPE::LINE_POINT);
        // The handles are separate copies of the outline points, because they are laid out on a
        // slightly larger box and turned on their own.
        handles_.push_back(contour.points.back());
    }
    aspectRefWidth_ = width_;
    aspectRefHeight_ = height_;
}

void CQN_CricutObjectSelectionBox::RecomputeAndPropagate()
{
    // The outline must be laid out first: RecomputeGeometry resets the bounds, which the handles
    // then widen. In the other order the handles' extent would be lost.
    RecomputeGeometry(emAspect_ * 512, emHeightRatio_ * 512);
    RecomputeHandles(emAspect_ * 512, emHeightRatio_ * 512);
}

void CQN_CricutObjectSelectionBox::RecomputeHandles(double px, double py)
{
    // As the outline's layout, with the box grown by 0.2 inch on every side.
    const double sx = (width_ + 0.4) / emAspect_ * unitScale_;
    const double sy = (height_ + 0.4) / emHeightRatio_ * unitScale_;
    const double theta = angle_ * kRadiansPerDegree, phi = skew_ * kRadiansPerDegree;
    // Moving the origin back by 0.2 keeps the middle in place: a box of width 1 gets 1.4, and x -
    // 0.2 + 0.7 is still x + 0.5.
    const double left = kCricutUnitsPerInch * (x_ - 0.2), top = kCricutUnitsPerInch * (y_ - 0.2);
    for (POINT_TYPE& p : handles_) {
        const double dx = p.emX - px, dy = p.emY - py;
        p.x = static_cast<float>(sx * std::cos(theta) * dx - sy * std::sin(theta) * dy + left + sx * px);
        p.y = static_cast<float>(sx * std::sin(phi) * dx + sy * std::cos(phi) * dy + top + sy * py);
        ExtendOutlineBounds(p.x, p.y);
    }
    ApplyParentRotationToHandles();
}

void CQN_CricutObjectSelectionBox::ApplyParentRotationToHandles()
{
    if (!parent_)
        return;
    const double theta = parent_->GetAngle() * kRadiansPerDegree,
                 phi = parent_->GetSkew() * kRadiansPerDegree;
    const double cx = parent_->GetWidth() * kCricutUnitsPerInch * 0.5;
    const double cy = parent_->GetHeight() * kCricutUnitsPerInch * 0.5;
    for (POINT_TYPE& p : handles_) {
        const double dx = p.x - cx, dy = p.y - cy;
        p.x = static_cast<float>(std::cos(theta) * dx - std::sin(theta) * dy + cx);
        p.y = static_cast<float>(std::sin(phi) * dx + std::cos(phi) * dy + cy);
        // Unlike the outline's points, the handles widen the bounds again after the parent's turn,
        // so the bounds cover their positions both before and after it.
        ExtendOutlineBounds(p.x, p.y);
    }
}

// Counts how often a line running from the point to the right crosses the outline; an odd count
// means inside. In a square from 0 to 10 the point (5, 5) crosses only the edge at 10. The outline
// is used in its turned form and without the wider ring of handles.
bool CQN_CricutObjectSelectionBox::ContainsPointInOutline(double x, double y)
{
    if (outlines_.empty() || outlines_.front().points.empty())
        return false;
    const double ox = kCricutUnitsPerInch * AncestorOffsetX(), oy = kCricutUnitsPerInch * AncestorOffsetY();
    const std::vector<POINT_TYPE>& v = outlines_.front().points;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const double xi = v[i].x + ox, yi = v[i].y + oy, xj = v[j].x + ox, yj = v[j].y + oy;
        // Each edge includes its lower y and excludes its upper one, so a corner shared by two
        // edges is not counted twice. Level edges, and the repeated closing point, fail both
        // tests, which also keeps the division from being by zero.
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < xi + (y - yi) * (xj - xi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

CQN_CricutObject* CQN_CricutObjectSelectionBox::HitTest(std::int32_t x, std::int32_t y)
{
    // Tests the turned outline instead of the upright bounds, so a point beside a slanted box but
    // within its bounds is a miss.
    return ContainsPointInOutline(x, y) ? this : nullptr;
}

void CQN_CricutObjectSelectionBox::GetOutlineBounds(float& minX, float& minY, float& maxX, float& maxY) const
{
    // Measured afresh from the handles on each call and shifted by all ancestors, unlike the base
    // version, which returns the stored bounds in the parent's frame. Without handles the minimum
    // stays above the maximum.
    minX = minY = 99999;
    maxX = maxY = 0;
    const double ox = kCricutUnitsPerInch * AncestorOffsetX(), oy = kCricutUnitsPerInch * AncestorOffsetY();
    for (const POINT_TYPE& p : handles_) {
        const float x = static_cast<float>(p.x + ox), y = static_cast<float>(p.y + oy);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
}

// === The font record ========================================================================

void CQN_CricutFont::Keep(const SystemFontSpec& spec)
{
    // Changes to the font record pass through here, so that the face name and the small font never
    // fall out of step with logFont_.
    logFont_ = spec;
    faceName_ = logFont_.faceName;
    MakeSmallFont();
}

bool CQN_CricutFont::SetDefault()
{
    FontRecord stock;
    stock.CreateSystemFont();
    SystemFontSpec spec = stock.GetLogFont();
    const CQN_WideString arial = spec.faceName;
    Keep(spec);
    // Fails if the system font reports an empty face name; the rest of its record has been kept by
    // then.
    return SetFaceName(arial);
}

bool CQN_CricutFont::SetFaceName(const CQN_WideString& name)
{
    if (name.IsEmpty())
        return false;
    SystemFontSpec spec = logFont_;
    // A name that is too long is cut to the limit, not refused; an empty one is refused above and
    // leaves the record unchanged.
    spec.faceName = CQN_WideString(name.View().substr(0, kMaxSystemFaceNameLength));
    Keep(spec);
    return true;
}

bool CQN_CricutFont::RealizeEmFont(int dotsPerInchY)
{
    // The em size counts pixels at 96 dots per inch, so at 96 it is used as it is and at 192 an em
    // size of 48 becomes 96.
    const std::int32_t pixels = MulDivRound(emSize_, dotsPerInchY, 96);
    if (pixels < 0)
        return false;
    SystemFontSpec spec = logFont_;
    // As in a Windows font record, a negative height asks for the character height and not the
    // cell height, and a width of 0 leaves the width to the font's own proportions.
    spec.height = -pixels;
    spec.width = 0;
    Keep(spec);
    return true;
}

// Setting bold or italic alone has no effect on the font record; they reach it only through this
// call.
bool CQN_CricutFont::ApplyStyle()
{
    SystemFontSpec spec = logFont_;
    spec.italic = italic;
    spec.weight = bold ? kFontWeightBold : kFontWeightNormal;
    Keep(spec);
    return true;
}

void CQN_CricutFont::MakeSmallFont()
{
    // Copied from the main record each time, so it has the same face and style and differs only in
    // its fixed height.
    smallFont_ = logFont_;
    smallFont_.height = -16;
}

void CQN_CricutFont::CopyFrom(const CQN_CricutFont& other)
{
    logFont_ = other.logFont_;
    // The em size and the two style flags must be copied before the calls below, which derive
    // height, weight and slant from them. The height is worked out again at the default
    // resolution, so one that the source realized for another resolution is not kept.
    emSize_ = other.emSize_;
    faceName_ = logFont_.faceName;
    bold = other.bold;
    italic = other.italic;
    (void)ApplyStyle();
    (void)RealizeEmFont();
}
