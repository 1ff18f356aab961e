// The elements of version-1 objects: `group_data` with its `shape`,
// `shape_svg` and `glyph` children, and the `outlines` of each.

#include "project/legacy/v1/CricutObject.h"

#include "project/VskfIo.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>

using vskf::Attributes;
using vskf::Children;
using vskf::Keyword;
using vskf::WordOf;

namespace {

// These tables serve reading and writing alike, so a changed word affects both directions and the
// files already saved with it.
constexpr Keyword<CricutStyle> kStyles[] = {{"normal", CricutStyle::Normal},
                                            {"shadow", CricutStyle::Shadow},
                                            {"blackout", CricutStyle::Blackout},
                                            {"shadow_blackout", CricutStyle::ShadowBlackout},
                                            {"mixed", CricutStyle::Mixed}};
constexpr Keyword<int> kContainment[] = {
    {"u", CricutContainmentUnknown}, {"e", CricutContainmentOnly}, {"i", CricutContainmentInner}};
constexpr Keyword<int> kPointKinds[] = {
    {"l", POINT_TYPE::LINE_POINT}, {"c", POINT_TYPE::CURVE_POINT}, {"co", POINT_TYPE::CURVE_CONTROL_POINT}};

/// ` name="` : the blank and name of an attribute, before its value.
CQN_XmlWriter& Attribute(CQN_XmlWriter& w, std::string_view name)
{
    // Returns the writer so that a value can be chained on. The value's quote stays open until
    // EndValue is called, which each use must do before the next attribute or the end of the tag.
    return w.PutString(" ").PutString(name).PutString("=\"");
}

void EndValue(CQN_XmlWriter& w)
{
    w.PutString("\"");
}

/// Em boxes and advance widths divide in the layout: only a positive,
/// finite value replaces the one an object has.
bool UsableExtent(double value)
{
    // Zero and negative numbers fail the comparison, and so does NaN; isfinite then stops
    // infinity.
    return value > 0 && std::isfinite(value);
}

} // namespace

// The base object takes nothing from the element and reports success; the kinds below override it.
bool CQN_CricutObject::ReadXml(CQN_XmlNode)
{
    return true;
}

void CQN_CricutObject::ReadAttributes(Attributes& a)
{
    a.Bool("keep_aspect_ratio", keepAspectRatio_);
    // Stored directly in the field here. ApplyPlacement passes it through SetStyle once size and
    // position are set.
    a.Word<CricutStyle>("style", kStyles, style_);
    a.Double("shadow_size", shadowSize_);
    a.Bool("weld", weld_);
}

// Starts from the object's present values, so a missing x, y, w or h keeps what it had, while a
// missing angle or flip means 0 and false. Slant and skew go straight into the object; the rest is
// handed back, because the callers have to apply it through setters at a later moment.
CQN_CricutObject::PlacementRead CQN_CricutObject::ReadPlacement(Attributes& a)
{
    PlacementRead p{x_, y_, GetWidth(), height_, 0, false};
    a.Double("x", p.x);
    a.Double("y", p.y);
    a.Double("w", p.w);
    a.Double("h", p.h);
    a.Double("slant", slant_);
    a.Double("angle", p.angle);
    a.Double("skew", skew_);
    a.Bool("flip", p.flip);
    return p;
}

void CQN_CricutObject::ApplyPlacement(const PlacementRead& p)
{
    // Size comes before position, flip and angle, and the style last, from the field that
    // ReadAttributes has filled.
    SetSize(p.w, p.h);
    SetX(p.x);
    SetY(p.y);
    SetFlip(p.flip);
    SetAngle(p.angle);
    SetStyle(style_);
}

void CQN_CricutObject::ReadOutlines(CQN_XmlNode element)
{
    Attributes a(element);
    double extent = 0;
    // The variable is shared by both tests, but each looks at it only after its own successful
    // read, so a missing `emh` does not pick up the value of `emw`. With emw="0" the object keeps
    // its earlier em width.
    if (a.Double("emw", extent) && UsableExtent(extent))
        emw_ = extent;
    if (a.Double("emh", extent) && UsableExtent(extent))
        emh_ = extent;
    for (CQN_XmlNode child : vskf::Children(element))
        if (child.IsNamed("path"))
            ReadContour(child);
}

void CQN_CricutObject::ReadContour(CQN_XmlNode element)
{
    // The contour is added before its points are known, so a `path` without points leaves an empty
    // one in the list. The conversion to shapes skips those.
    CQN_CricutContour& contour = outlines_.emplace_back();
    Attributes a(element);
    a.Word<int>("t", kContainment, contour.t);
    a.Float("xmin", contour.m_XMin);
    a.Float("xmax", contour.m_XMax);
    a.Float("ymin", contour.m_YMin);
    a.Float("ymax", contour.m_YMax);
    for (CQN_XmlNode child : vskf::Children(element))
        if (child.IsNamed("pt"))
            ReadPoint(contour, child);
}

void CQN_CricutObject::ReadPoint(CQN_CricutContour& contour, CQN_XmlNode element)
{
    Attributes a(element);
    // A point with no `t` counts as a line point, and a missing coordinate as 0.
    int kind = POINT_TYPE::LINE_POINT;
    a.Word<int>("t", kPointKinds, kind);
    float x = 0, y = 0;
    a.Float("x", x);
    a.Float("y", y);
    AddPoint(contour, x, y, kind);
    // Until the next layout the object's bounds span its em coordinates.
    ExtendOutlineBounds(x, y);
}

// === The kinds ==============================================================================

bool CQN_CricutObjectGroup::ReadXml(CQN_XmlNode element)
{
    Attributes a(element);
    // Read now but applied only after the children are in, as the code below explains by its
    // order: first the children, then the group's own setters, then the children's numbers again.
    const PlacementRead placement = ReadPlacement(a);
    ReadAttributes(a);
    struct Recorded
    {
        double x, y, w, h;
    };
    // Holds each child's own placement, entry i belonging to children_[i]. The two lists match
    // only if every child is recorded and added together, starting from a group without children.
    std::vector<Recorded> recorded;
    for (CQN_XmlNode child : vskf::Children(element)) {
        // `shape` and `shape_svg` give the same class, which also reads an outline if there is
        // one. Other elements, a nested `group_data` among them, are passed over.
        std::unique_ptr<CQN_CricutObject> object;
        if (child.IsNamed("shape") || child.IsNamed("shape_svg"))
            object = std::make_unique<CQN_CricutObjectShapeSvg>(changes_);
        else if (child.IsNamed("glyph"))
            object = std::make_unique<CQN_CricutObjectGlyph>(changes_);
        else
            continue;
        // A child that fails is dropped before it is recorded, which keeps the indexes of the two
        // lists equal.
        if (!object->ReadXml(child))
            continue;
        // Must come before AddChild, which takes the pointer over and leaves it null here.
        recorded.push_back({object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight()});
        AddChild(std::move(object));
    }
    // The group's setters run with its children attached, so what they do to a child is undone by
    // the loop below.
    SetWidth(placement.w);
    SetHeight(placement.h);
    SetX(placement.x);
    SetY(placement.y);
    SetFlip(placement.flip);
    SetAngle(placement.angle);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        CQN_CricutObject& child = *children_[i];
        // Puts back what the child's element said: a child read with width 2 ends with width 2,
        // whatever width the group was given. Size goes before position here too.
        child.SetWidth(recorded[i].w);
        child.SetHeight(recorded[i].h);
        child.SetX(recorded[i].x);
        child.SetY(recorded[i].y);
    }
    // A group that got no child from this element reports failure, even if its attributes were all
    // read.
    return !children_.empty();
}

bool CQN_CricutObjectShape::ReadXml(CQN_XmlNode element)
{
    // Attributes are all this kind takes; child elements are not looked at.
    Attributes a(element);
    ReadAttributes(a);
    const PlacementRead p = ReadPlacement(a);
    SetX(p.x);
    SetY(p.y);
    SetSize(p.w, p.h);
    SetFlip(p.flip);
    SetAngle(p.angle);
    return true;
}

bool CQN_CricutObjectShapeSvg::ReadXml(CQN_XmlNode element)
{
    Attributes a(element);
    ReadAttributes(a);
    // Taken before the outline, which sets the width itself, and applied after it. A missing `w`
    // thus falls back to the width from before the outline, not to the em aspect.
    const PlacementRead p = ReadPlacement(a);
    for (CQN_XmlNode child : vskf::Children(element)) {
        if (!child.IsNamed("outlines"))
            continue;
        ReadOutlines(child);
        emHeightRatio_ = 1.0;
        // With emw 2048 and emh 1024 the aspect is 2, the pivot scale 2048, and the width 2 at a
        // height of 1. UsableExtent keeps a zero read from the file out of both divisions by emh_.
        emAspect_ = emw_ / emh_;
        pivotScale_ = std::max(emw_, emh_);
        StoreWidth(emAspect_);
        unitScale_ = kCricutUnitsPerInch / emh_;
        aspectRefWidth_ = emAspect_;
        aspectRefHeight_ = 1.0;
        // Needs the ratios, width and unit scale above in place, so it closes the block.
        RecomputeAndPropagate();
    }
    // Runs without an outline as well; then only the placement is applied.
    ApplyPlacement(p);
    return true;
}

bool CQN_CricutObjectGlyph::ReadXml(CQN_XmlNode element)
{
    Attributes a(element);
    ReadAttributes(a);
    const PlacementRead p = ReadPlacement(a);
    CQN_WideString library;
    if (a.Text("libname", library))
        libraryName_ = library;
    std::uint32_t id = 0;
    // The field has 16 bits, so the cast keeps the low ones: 65 stays 65, while 65537 becomes 1.
    if (a.UInt("id", id))
        id_ = static_cast<std::uint16_t>(id);
    a.Double("ascent", ascent_);
    a.Double("descent", descent_);
    a.Double("leading", leading_);
    a.Double("lsb", lsb_);
    a.Double("rsb", rsb_);
    double advance = 0;
    // Checked because the glyph's width is derived from it below; an unusable number leaves the
    // earlier advance.
    if (a.Double("advance_width", advance) && UsableExtent(advance))
        advanceWidth_ = advance;
    for (CQN_XmlNode child : vskf::Children(element))
        if (child.IsNamed("outlines"))
            ReadOutlines(child);
    // The factor is 1/1024, so an advance of 512 gives an aspect of 0.5. Unlike an SVG shape, a
    // glyph takes its aspect from the advance and not from the em box.
    emAspect_ = advanceWidth_ * 0.0009765625;
    StoreWidth(emAspect_);
    aspectRefWidth_ = emAspect_;
    // The present height is the reference here, where the SVG shape uses 1. The stated placement
    // follows only after the recomputation.
    aspectRefHeight_ = height_;
    RecomputeAndPropagate();
    ApplyPlacement(p);
    return true;
}

// === Writers ================================================================================

bool CQN_CricutObject::WriteXml(CQN_XmlWriter&)
{
    // Writes nothing and reports success, as the base reader does.
    return true;
}

void CQN_CricutObject::WriteAttributes(CQN_XmlWriter& w)
{
    // The comma makes EndValue run after the number is out. The width and height go out through
    // their getters, the others from the fields that the readers and setters fill.
    Attribute(w, "x").PutDouble(x_), EndValue(w);
    Attribute(w, "y").PutDouble(y_), EndValue(w);
    Attribute(w, "w").PutDouble(GetWidth()), EndValue(w);
    Attribute(w, "h").PutDouble(GetHeight()), EndValue(w);
    Attribute(w, "slant").PutDouble(slant_), EndValue(w);
    Attribute(w, "angle").PutDouble(angle_), EndValue(w);
    Attribute(w, "skew").PutDouble(skew_), EndValue(w);
    Attribute(w, "flip").PutBool(flip_), EndValue(w);
    Attribute(w, "weld").PutBool(weld_), EndValue(w);
    Attribute(w, "keep_aspect_ratio").PutBool(keepAspectRatio_), EndValue(w);
    Attribute(w, "style").PutString(WordOf<CricutStyle>(kStyles, style_)), EndValue(w);
    Attribute(w, "shadow_size").PutDouble(shadowSize_), EndValue(w);
}

void CQN_CricutObject::WriteOutlines(CQN_XmlWriter& w) const
{
    // The contours are written in em coordinates, emX and emY, which are what ReadPoint hands to
    // AddPoint; laid-out positions do not go into the file.
    w.PutString("<outlines");
    Attribute(w, "emw").PutDouble(emw_), EndValue(w);
    Attribute(w, "emh").PutDouble(emh_), EndValue(w);
    w.PutString(" >\n");
    for (const CQN_CricutContour& contour : outlines_) {
        w.PutString("<path");
        Attribute(w, "t").PutString(WordOf<int>(kContainment, contour.t)), EndValue(w);
        Attribute(w, "xmin").PutFloat(contour.m_XMin), EndValue(w);
        Attribute(w, "xmax").PutFloat(contour.m_XMax), EndValue(w);
        Attribute(w, "ymin").PutFloat(contour.m_YMin), EndValue(w);
        Attribute(w, "ymax").PutFloat(contour.m_YMax), EndValue(w);
        w.PutString(" >\n");
        for (const POINT_TYPE& point : contour.points) {
            w.PutString("<pt");
            Attribute(w, "x").PutFloat(point.emX), EndValue(w);
            Attribute(w, "y").PutFloat(point.emY), EndValue(w);
            Attribute(w, "t").PutString(WordOf<int>(kPointKinds, point.kind)), EndValue(w);
            w.PutString(" />\n");
        }
        w.PutString("</path>\n");
    }
    w.PutString("</outlines>\n");
}

// Written inside each `glyph`. The glyph reader above looks only for `outlines` among the children
// and passes this element over.
void CQN_CricutFont::WriteXml(CQN_XmlWriter& w) const
{
    w.PutString("<font");
    Attribute(w, "name");
    w.WriteTextString(faceName_);
    EndValue(w);
    Attribute(w, "bold").PutBool(bold), EndValue(w);
    Attribute(w, "italic").PutBool(italic), EndValue(w);
    w.PutString(" >\n</font>\n");
}

bool CQN_CricutObjectGroup::WriteXml(CQN_XmlWriter& w)
{
    w.PutString("<group_data");
    // Counts the children held, not those that write successfully, since the results below are
    // ignored. The group reader does not use the number.
    Attribute(w, "total_obj").PutInt(static_cast<std::int32_t>(children_.size())), EndValue(w);
    WriteAttributes(w);
    w.PutString(" >\n");
    for (const auto& child : children_)
        (void)child->WriteXml(w);
    w.PutString("</group_data>\n");
    return true;
}

bool CQN_CricutObjectShape::WriteXml(CQN_XmlWriter& w)
{
    w.PutString("<shape");
    Attribute(w, "library");
    w.WriteTextString(libraryName_);
    EndValue(w);
    Attribute(w, "name");
    w.WriteTextString(name_);
    EndValue(w);
    Attribute(w, "src");
    // Only the file name is written here, without its folder; the SVG shape writes the path.
    w.WriteTextString(CQN_WideString::FromUtf8(sourceFile_.GetFileName()));
    EndValue(w);
    WriteAttributes(w);
    w.PutString(" >\n</shape>\n");
    return true;
}

bool CQN_CricutObjectShapeSvg::WriteXml(CQN_XmlWriter& w)
{
    w.PutString("<shape_svg");
    Attribute(w, "src");
    w.WriteTextString(CQN_WideString::FromUtf8(sourceFile_.GetPathUtf8()));
    EndValue(w);
    WriteAttributes(w);
    w.PutString(" >\n");
    // The outline goes inside the element, so the reader can rebuild the shape without opening the
    // source.
    WriteOutlines(w);
    w.PutString("</shape_svg>\n");
    return true;
}

bool CQN_CricutObjectGlyph::WriteXml(CQN_XmlWriter& w)
{
    w.PutString("<glyph");
    // Written as the 16-bit number the field holds, ahead of the shared attributes.
    Attribute(w, "id").PutUShort(id_), EndValue(w);
    WriteAttributes(w);
    Attribute(w, "libname");
    w.WriteTextString(font_.GetFaceName());
    EndValue(w);
    Attribute(w, "ascent").PutDouble(ascent_), EndValue(w);
    Attribute(w, "descent").PutDouble(descent_), EndValue(w);
    Attribute(w, "leading").PutDouble(leading_), EndValue(w);
    Attribute(w, "lsb").PutDouble(lsb_), EndValue(w);
    Attribute(w, "rsb").PutDouble(rsb_), EndValue(w);
    Attribute(w, "advance_width").PutDouble(advanceWidth_), EndValue(w);
    w.PutString(" >\n");
    // The font comes before the outlines; the reader picks children by name, so this order does
    // not matter to it.
    font_.WriteXml(w);
    WriteOutlines(w);
    w.PutString("</glyph>\n");
    return true;
}
