// Object elements: the dispatch by kind and by name, the attribute run every
// object carries, transforms, shapes, groups, layer folders and the generic
// object element.

#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "model/group/ObjectCanvas.h"
#include "model/pattern/PatternFill.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"
#include "project/VskfWords.h"

#include "cutters/CutMaterialPreset.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedSettings.h"
#include "model/object/FiniteGeometry.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "foundation/xml/XmlWriter.h"

#include <new>

using vskf::Attributes;
using vskf::Children;
using vskf::ColorFromNumber;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;
using namespace vskf::words;

namespace {

// These tables pair each enum value with the word the file uses for it. The attribute writer and
// reader share them, so changing a word here changes both directions at once, and files saved with
// the old word no longer match.
constexpr Keyword<StrokeCap> kCaps[] = {
    {"b", StrokeCap::Butt}, {"r", StrokeCap::Round}, {"s", StrokeCap::Square}};
constexpr Keyword<StrokeJoin> kJoins[] = {
    {"m", StrokeJoin::Miter}, {"r", StrokeJoin::Round}, {"b", StrokeJoin::Bevel}};
constexpr Keyword<ClipMode> kClipModes[] = {
    {"n", ClipMode::None}, {"p", ClipMode::Parent}, {"m", ClipMode::Mask}};
constexpr Keyword<FillRule> kFillRules[] = {{"evenodd", FillRule::EvenOdd}, {"nonzero", FillRule::NonZero}};

/// The default the shadow miter takes on a new object; written only when it differs.
constexpr double kDefaultShadowMiter = 1.0;

/// Cut styles a version writes (by count of leading table rows).
std::size_t CutStylesWritten(int version)
{
    // The counts are prefixes of kCutStyles: version 4 uses its first 7 rows, version 5 its first
    // 9, and any other version the first 10. The order of that table is therefore part of the file
    // format: a row inserted near the top would move another style out of the version 4 prefix.
    return version == 4 ? 7 : version == 5 ? 9 : 10;
}

/// Cut styles a version reads: the rows written, so that every style a
/// version saves comes back (colour-layer key and flex cut were once lost).
std::size_t CutStylesRead(int version)
{
    return CutStylesWritten(version);
}

// Writes the colour as a single number, the form that ReadColor falls back to when there is no
// typed form.
void WriteColorNumber(CQN_XmlWriter& w, CQN_Color color)
{
    w.PutUInt(color.ToColorRef());
}

/// `<prefix>_t` and the components of the mode, for versions 5 and later.
void WriteTypedColor(CQN_XmlWriter& w, const char* prefix, const CQN_Color& color)
{
    // Next closes the quote of the value before it and opens the named attribute, so this must
    // follow a value that is still open. It leaves its own last value open in turn, for the next
    // attribute or the end of the tag to close.
    const std::string p(prefix);
    Next(w, p + "_t");
    if (color.mode == ColorMode::Cmyk) {
        w.PutString("cmyk");
        Next(w, p + "_c"), w.PutDouble(color.cyan);
        Next(w, p + "_m"), w.PutDouble(color.magenta);
        Next(w, p + "_y"), w.PutDouble(color.yellow);
        Next(w, p + "_k"), w.PutDouble(color.black);
    } else {
        w.PutString("rgb");
        Next(w, p + "_r"), w.PutDouble(color.red);
        Next(w, p + "_g"), w.PutDouble(color.green);
        Next(w, p + "_b"), w.PutDouble(color.blue);
    }
}

/// Reads a colour: the typed form wins (versions 5 and later), else the number.
void ReadColor(Attributes& a, const char* prefix, int version, CQN_Color& color)
{
    const std::string p(prefix);
    std::u16string type;
    // The typed form counts only when its `_t` attribute is there. Any word other than cmyk is
    // read as rgb, and components the file leaves out become 0: a `fill_color_t` of cmyk with
    // nothing but `fill_color_k` at 1 gives 0, 0, 0, 1.
    if (version >= 5 && a.Text(p + "_t", type)) {
        if (vskf::EqualsAscii(type, "cmyk")) {
            double c = 0, m = 0, y = 0, k = 0;
            a.Double(p + "_c", c), a.Double(p + "_m", m), a.Double(p + "_y", y), a.Double(p + "_k", k);
            color.mode = ColorMode::Cmyk;
            color.SetCmyk(c, m, y, k);
        } else {
            double r = 0, g = 0, b = 0;
            a.Double(p + "_r", r), a.Double(p + "_g", g), a.Double(p + "_b", b);
            color.mode = ColorMode::Rgb;
            color.SetRgb(r, g, b);
        }
        return;
    }
    // The number sits under the bare prefix, such as `fill_color`. When it is missing or can't be
    // read, the colour keeps the value it had before the call.
    std::uint32_t number = 0;
    if (a.UInt(p, number))
        color = ColorFromNumber(number);
}

/// A `shape` or `group` written directly inside a container: a new shape or group.
std::unique_ptr<CQN_VeskObject> DirectMember(bool group)
{
    if (group)
        return std::make_unique<CQN_VeskObjectGroup>();
    return std::make_unique<CQN_VeskObjectShape>();
}

void WriteName(CQN_XmlWriter& w, const CQN_WideString& text)
{
    w.WriteText(vskf::KeptName(text.View()));
}

// KeptName runs on reading as well as in WriteName, so a name passes the same filter in both
// directions. A missing attribute leaves the field as it is.
void ReadName(Attributes& a, std::string_view attribute, CQN_WideString& field)
{
    std::u16string text;
    if (a.Text(attribute, text))
        field.Assign(vskf::KeptName(text));
}

// Reads through a local text because the field is a shared side value that is assigned whole. The
// assignment happens whether or not the attribute exists, so a missing one leaves the field with
// an empty name.
void ReadName(Attributes& a, std::string_view attribute, CQN_SharedSideValue<CQN_WideString>& field)
{
    CQN_WideString text;
    ReadName(a, attribute, text);
    field = std::move(text);
}

} // namespace

/// The pen of the user's pen library with the set name, colour and name the
/// file gives; without one the object keeps no pen.
void vskf::ReadStrokePen(Attributes& a, CQN_VeskObject& object)
{
    // All three attributes are needed to identify a pen. If one is missing the object's pen is not
    // touched, whereas a complete set that matches no pen in the library clears it.
    std::uint32_t number = 0;
    CQN_WideString penName, setName;
    if (!a.UInt("stroke_pen_color", number) || !a.Text("stroke_pen_name", penName) ||
        !a.Text("stroke_pen_set_name", setName))
        return;
    const CQN_Color color = ColorFromNumber(number);
    const Pen* found = nullptr;
    if (const PenLibrary* library = GetUserPenLibrary())
        for (std::size_t s = 0; s < library->GetSetCount() && !found; ++s) {
            const PenSet* set = library->GetSet(s);
            if (set->name.View() != setName.View())
                continue;
            // A match needs an RGB pen with full opacity, exactly equal components and the same
            // name. The break leaves this loop, and the test of found in the outer loop then stops
            // the search through the sets.
            for (std::size_t p = 0; p < set->GetCount(); ++p) {
                const Pen* pen = set->GetPen(p);
                if (pen->color.mode == ColorMode::Rgb && pen->color.red == color.red &&
                    pen->color.green == color.green && pen->color.blue == color.blue &&
                    pen->color.opacity == 1.0 && pen->name.View() == penName.View()) {
                    found = pen;
                    break;
                }
            }
            // Two sets may share a name; a later one of that name may hold the pen.
        }
    // A null here is the normal result of an unsuccessful search, or of having no user library.
    object.SetStrokePen(found);
}

/// A dash pattern: the user set's equal one, or a new custom one added to it.
void vskf::WriteStrokePen(CQN_XmlWriter& w, const CQN_VeskObject& object)
{
    // Only the colour number, the pen's name and its set's name go into the file. ReadStrokePen
    // uses them to look the pen up again in the user's library, so the pen comes back only where
    // that library holds an equal one. An object without a pen writes none of the three.
    if (const Pen* pen = object.stroke_pen.get()) {
        CQN_Color penColor = pen->color;
        Next(w, "stroke_pen_color"), w.PutUInt(penColor.ToColorRef());
        Next(w, "stroke_pen_name"), w.WriteTextString(pen->name);
        Next(w, "stroke_pen_set_name"), w.WriteTextString(pen->setName);
    }
}

// All eight lengths are written whatever the count is, so the attribute list has a fixed shape.
void vskf::WriteStrokeDash(CQN_XmlWriter& w, const StrokeDash& dash)
{
    Next(w, "stroke_sz"), w.PutInt(dash.count);
    Next(w, "stroke_custom"), w.PutBool(dash.custom);
    for (int i = 0; i < 8; ++i)
        Next(w, kDashNames[i]), w.PutDouble(dash.lengths[std::size_t(i)]);
}

// `stroke_sz` only decides whether there is a dash to read: missing, zero or negative leaves the
// object's dash alone. The value itself is not stored in the new pattern. Lengths the file leaves
// out are read as 0.
void vskf::ReadStrokeDash(Attributes& a, CQN_VeskObject& object)
{
    std::int32_t size = 0;
    if (!a.Int("stroke_sz", size) || size <= 0)
        return;
    auto dash = std::make_unique<StrokeDash>();
    a.Bool("stroke_custom", dash->custom);
    for (int i = 0; i < 8; ++i) {
        double length = 0;
        a.Double(kDashNames[i], length);
        dash->lengths[std::size_t(i)] = length;
    }
    // Normalizing comes before the search so that the pattern is compared, and if need be added,
    // in its normalized form.
    dash->Normalize();
    // An equal pattern already in the user's set is reused, which keeps repeated loads from adding
    // copies. An unmatched pattern joins the set only if it is marked custom. In the remaining
    // cases, including having no set, used stays null and the object is given no dash.
    StrokeDashSet* set = GetUserStrokeDashSet();
    StrokeDash* used = set ? set->FindDash(*dash) : nullptr;
    if (!used && set && dash->custom)
        used = set->AddDash(std::move(dash));
    object.SetStrokeDash(used, false);
}

// === Dispatch ===================================================================

void CQN_VeskVskf::WriteObject(CQN_VeskObject& object, CQN_XmlWriter& writer)
{
    // Each case returns once a dedicated writer has taken the object. A break means that the
    // object's class does not fit its kind, or that the version has no element for it, and leads
    // to the generic element at the end. A canvas saved as version 4, for example, goes out
    // through WriteObjectRef.
    switch (object.GetKind()) {
    case ObjectKind::Group:
        return WriteGroup(object, writer);
    case ObjectKind::Shape:
        return WriteShape(object, writer);
    case ObjectKind::Glyph:
        if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&object))
            return WriteGlyph(*glyph, writer);
        break;
    case ObjectKind::Text:
        if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object))
            return WriteText(*text, writer);
        break;
    case ObjectKind::Image:
        if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(&object))
            return WriteImage(*image, writer);
        break;
    case ObjectKind::Layer:
        return WriteGroupFolder(object, writer);
    case ObjectKind::GroupPath:
        return WriteGroupPath(object, writer);
    case ObjectKind::Canvas:
        if (auto* canvas = dynamic_cast<CQN_VeskObjectCanvas*>(&object); canvas && GetVersion() >= 5)
            return WriteGroupCanvas(*canvas, writer);
        break;
    case ObjectKind::Rhinestone:
        if (auto* stones = dynamic_cast<CQN_VeskObjectRhinestone*>(&object); stones && GetVersion() >= 6)
            return WriteRhinestoneShape(*stones, writer);
        break;
    default:
        break;
    }
    WriteObjectRef(object, writer);
}

// Builds the object from the element name and fills it. Null means that it could not be read or
// was dropped for its geometry, and the callers then skip that element and go on with the next.
std::unique_ptr<CQN_VeskObject> CQN_VeskVskf::CreateObject(std::string_view name,
                                                           const vskf::Element& element)
{
    std::unique_ptr<CQN_VeskObject> object = MakeObjectOfElement(name);
    if (!ReadObject(*object, element))
        return nullptr;
    return object;
}

// Never returns null: a name without a case here gives a plain shape, which is also how `object`
// is handled. Callers that must not turn unknown elements into shapes have to check the name
// first, as ReadObjectChildren does with IsObjectElement.
std::unique_ptr<CQN_VeskObject> CQN_VeskVskf::MakeObjectOfElement(std::string_view name) const
{
    std::unique_ptr<CQN_VeskObject> object;
    if (name == "shape")
        object = std::make_unique<CQN_VeskObjectShape>();
    else if (name == "group_text")
        object = std::make_unique<CQN_VeskObjectGroupText>();
    else if (name == "group_text_vert")
        object = std::make_unique<CQN_VeskObjectGroupTextVertical>();
    else if (name == "group_text_arch")
        object = std::make_unique<CQN_VeskObjectGroupTextArch>(2.0, ArchType::Outside);
    else if (name == "group_text_path")
        object = std::make_unique<CQN_VeskObjectGroupTextPath>();
    else if (name == "image")
        object = std::make_unique<CQN_VeskObjectImage>();
    else if (name == "group_canvas" && GetVersion() >= 5)
        object = std::make_unique<CQN_VeskObjectCanvas>();
    else if (name == "shape_rhinestone")
        object = std::make_unique<CQN_VeskObjectRhinestone>();
    else if (name == "group" || name == "object_group")
        object = std::make_unique<CQN_VeskObjectGroup>();
    else if (name == "group_folder")
        object = std::make_unique<CQN_VeskObjectGroupFolder>();
    else if (name == "group_path")
        object = std::make_unique<CQN_VeskObjectGroupPath>();
    else
        object = std::make_unique<CQN_VeskObjectShape>();
    return object;
}

// Reads a member that stands directly inside its container. It is more lenient than CreateObject:
// a member whose reading failed is still added with what was read, unless ReadObject dropped that
// very object for its geometry.
void CQN_VeskVskf::ReadDirectMember(CQN_VeskObject& parent, const vskf::Element& element, bool group)
{
    // This limit must be tested before ReadObject. ReadObject would refuse the member without
    // recording it in droppedObject_, and the test below would then add it as an empty object.
    if (objectDepth_ >= kMaxObjectDepth) {
        state_.detailCode = 1;
        return;
    }
    auto member = DirectMember(group);
    // Cleared first because the pointer may still hold the address of an object dropped and freed
    // earlier, and the new member could have been allocated at that same address.
    droppedObject_ = nullptr;
    // A drop further down sets droppedObject_ to the inner object, so comparing addresses tells
    // the loss of a nested member from the loss of this one.
    if (!ReadObject(*member, element) && droppedObject_ == member.get())
        return;
    parent.AddChild(std::move(member));
}

// The common entry for reading one object. It guards the depth, turns running out of memory into a
// failed read and drops objects without finite geometry. The readers by kind call back into it for
// their members.
bool CQN_VeskVskf::ReadObject(CQN_VeskObject& object, const vskf::Element& element)
{
    // Objects nested past the limit are skipped as malformed: reading, drawing
    // and freeing them would recurse once per level.
    if (objectDepth_ >= kMaxObjectDepth) {
        state_.detailCode = 1;
        return false;
    }
    ++objectDepth_;
    // The readers report bad numbers by raising this counter, so comparing it before and after
    // shows whether this object met any.
    const std::int32_t nonFiniteBefore = state_.nonFiniteNumbers;
    bool read = false;
    try {
        read = ReadObjectOfKind(object, element);
    } catch (const std::bad_alloc&) {
        // An object too large for memory is an unreadable one; the rest of the file still reads.
        state_.detailCode = 1;
    }
    // Stands after the catch so that the depth also returns to its old value when memory ran out
    // halfway through.
    --objectDepth_;
    // An object placed by "nan" or an infinity, or whose points overflowed,
    // has no place on the page: it is left out, and its members with it.
    const bool nonFinite = state_.nonFiniteNumbers != nonFiniteBefore;
    // The counter goes back to its old value so that a bad number costs only the object it belongs
    // to. If one of three members of a group has a "nan" in its transform, the counter rises to 1,
    // that member is dropped and the counter returns to 0, so the group and the other two stay.
    state_.nonFiniteNumbers = nonFiniteBefore;
    if (read && (nonFinite || !HasFiniteGeometry(object))) {
        ++state_.droppedObjects;
        droppedObject_ = &object;
        read = false;
    }
    return read;
}

bool CQN_VeskVskf::ReadObjectOfKind(CQN_VeskObject& object, const vskf::Element& e)
{
    // Layers and groups walk their members one by one; every other kind is
    // read from its whole element.
    switch (object.GetKind()) {
    case ObjectKind::Group:
        return ReadGroup(object, e);
    case ObjectKind::Layer:
        return ReadGroupFolder(object, e);
    default:
        break;
    }
    // Taken only after the group and layer cases have returned, since those readers step through
    // their members from the element itself.
    const CQN_XmlNode element = e.Whole();
    switch (object.GetKind()) {
    case ObjectKind::Shape:
        return ReadShape(object, element);
    case ObjectKind::Glyph:
        if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&object))
            return ReadGlyph(*glyph, element);
        break;
    case ObjectKind::Text:
        if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object))
            return ReadText(*text, element);
        break;
    case ObjectKind::Image:
        if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(&object))
            return ReadImage(*image, element);
        break;
    case ObjectKind::GroupPath:
        if (auto* groupPath = dynamic_cast<CQN_VeskObjectGroupPath*>(&object))
            return ReadGroupPath(*groupPath, element);
        break;
    case ObjectKind::Canvas:
        if (auto* canvas = dynamic_cast<CQN_VeskObjectCanvas*>(&object))
            return ReadGroupCanvas(*canvas, element);
        break;
    // MakeObjectOfElement creates this kind in any version, so the version test stands here.
    // Before version 6 the object keeps its class but is filled by the generic reader below.
    case ObjectKind::Rhinestone:
        if (auto* stones = dynamic_cast<CQN_VeskObjectRhinestone*>(&object); stones && GetVersion() >= 6)
            return ReadRhinestoneShape(*stones, element);
        break;
    default:
        break;
    }
    // The counterpart of the fallback in WriteObject: what has no reader of its own is read as a
    // generic element with attributes, outline, settings and members.
    return ReadObjectChildren(object, element);
}

// Reads the contents of an `objects` element in file order. An unreadable child is skipped and the
// result is true even then, so one bad member does not cost its siblings.
bool CQN_VeskVskf::ReadObjects(CQN_VeskObject& parent, const vskf::Element& element)
{
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        auto object = CreateObject(child.Name(), child);
        if (!object)
            continue;
        // An object the file gives no id answers no select id, whatever it
        // holds until its page hands it a fresh one.
        if (object->GetId() != 0 || Attributes(child.Node()).Has("id"))
            state_.ResolvePendingSelection(object.get());
        // This must come after the selection is resolved, because the move leaves the local
        // pointer null.
        parent.AddChild(std::move(object));
    }
    return true;
}

// === Common attributes ============================================================

void CQN_VeskVskf::WriteObjectAttributes(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    // The id closes its own quote because WriteLayerAttributes opens `name` by hand. From there on
    // Next closes each value before opening another, and the very last value stays open: callers
    // must write a closing quote before the end of the tag, as WriteShape does.
    w.PutString(" id=\"").PutInt(object.GetId()).PutString("\"");
    WriteLayerAttributes(object, w);
    Next(w, "fill_type"), w.PutString(WordOf<FillType>(kFillTypes, object.fill_type));
    if (v >= 5)
        WriteTypedColor(w, "fill_color", object.fill_color);
    // The plain number is written in every version, beside the typed form where there is one.
    // ReadColor prefers the typed form.
    Next(w, "fill_color"), WriteColorNumber(w, object.fill_color);
    Next(w, "fill_alpha"), w.PutDouble(object.fill_alpha);
    Next(w, "stroke_type"), w.PutString(WordOf<StrokeType>(kStrokeTypes, object.stroke_type));
    Next(w, "stroke_color"), WriteColorNumber(w, object.stroke_color);
    if (v >= 5)
        WriteTypedColor(w, "stroke_color", object.stroke_color);
    Next(w, "stroke_alpha"), w.PutDouble(object.stroke_alpha);
    Next(w, "stroke_width"), w.PutDouble(object.stroke_width);
    Next(w, "stroke_miter"), w.PutDouble(object.stroke_miter);
    Next(w, "stroke_cap"), w.PutString(WordOf<StrokeCap>(kCaps, object.stroke_cap));
    Next(w, "stroke_join"), w.PutString(WordOf<StrokeJoin>(kJoins, object.stroke_join));
    vskf::WriteStrokePen(w, object);
    // The table is cut to the rows this version knows, so a later style's word cannot get into an
    // older file.
    Next(w, "cutdraw_type");
    w.PutString(WordOf<CutStyle>(std::span(kCutStyles).first(CutStylesWritten(v)), object.cutdraw_type));
    Next(w, "style"), w.PutString(WordOf<ObjectStyle>(kStyles, object.style));
    Next(w, "shadow_type"), w.PutString(WordOf<ShadowType>(kShadowTypes, object.shadow_type));
    Next(w, "shadow_size"), w.PutDouble(object.shadow_size);
    Next(w, "keep_aspect_ratio"), w.PutBool(object.keep_aspect_ratio);
    Next(w, "selected"), w.PutBool(object.selected);
    Next(w, "weld"), w.PutBool(object.weld);
    Next(w, "tool"), w.PutInt(object.tool);
    Next(w, "perm_group"), w.PutBool(object.perm_group);
    Next(w, "path_object"), w.PutBool(object.side.Get().path_object != nullptr);
    Next(w, "rotate_type"), w.PutString(WordOf<RotateType>(kRotateTypes, object.rotate_type));
    // Version 5 leaves out a dash whose count is 0, while other versions write it. Both read back
    // alike, since ReadStrokeDash ignores a size of 0.
    if (const StrokeDash* dash = object.GetStrokeDash(); dash && (v != 5 || dash->count >= 1))
        vskf::WriteStrokeDash(w, *dash);
    if (v >= 5) {
        Next(w, "clip"), w.PutString(WordOf<ClipMode>(kClipModes, object.clip));
        Next(w, "pc_group"), w.PutBool(object.IsPrintCutGroup());
    }
    // Two values the layout once forgot, so that a save kept neither; written
    // only away from their defaults, which older files therefore still mean.
    if (object.fill_rule != FillRule::EvenOdd)
        Next(w, "fill_rule"), w.PutString(WordOf<FillRule>(kFillRules, object.fill_rule));
    if (object.shadow_miter != kDefaultShadowMiter)
        Next(w, "shadow_miter"), w.PutDouble(object.shadow_miter);
}

bool CQN_VeskVskf::ReadObjectAttributes(CQN_VeskObject& object, CQN_XmlNode element)
{
    const int v = GetVersion();
    // Fields are passed by reference and keep their present value when the attribute is missing. A
    // freshly made object therefore shows its defaults wherever the file is silent.
    Attributes a(element);
    std::int32_t objectId = 0;
    // The highest id seen is kept for the whole file: ids 3, 12 and 7 leave it at 12. An object
    // without an id is marked as waiting for one instead.
    if (a.Int("id", objectId)) {
        object.SetIdFromFile(objectId);
        state_.highestObjectId = std::max(state_.highestObjectId, objectId);
    } else
        vskf::WaitForId(object);
    ReadLayerAttributes(object, element);
    a.Word<FillType>("fill_type", kFillTypes, object.fill_type);
    ReadColor(a, "fill_color", v, object.fill_color);
    // Must be read before the pen, because from version 6 on the pen attributes are looked at only
    // when this type is Pen. Up to version 5 they are always looked at.
    a.Word<StrokeType>("stroke_type", kStrokeTypes, object.stroke_type);
    a.Double("fill_alpha", object.fill_alpha);
    ReadColor(a, "stroke_color", v, object.stroke_color);
    a.Double("stroke_alpha", object.stroke_alpha);
    a.Double("stroke_width", object.stroke_width);
    a.Double("stroke_miter", object.stroke_miter);
    a.Word<StrokeCap>("stroke_cap", kCaps, object.stroke_cap);
    a.Word<StrokeJoin>("stroke_join", kJoins, object.stroke_join);
    if (v <= 5 || object.stroke_type == StrokeType::Pen)
        vskf::ReadStrokePen(a, object);
    a.Word<CutStyle>("cutdraw_type", std::span(kCutStyles).first(CutStylesRead(v)), object.cutdraw_type);
    a.Word<ObjectStyle>("style", kStyles, object.style);
    a.Word<ShadowType>("shadow_type", kShadowTypes, object.shadow_type);
    a.Word<RotateType>("rotate_type", kRotateTypes, object.rotate_type);
    a.Double("shadow_size", object.shadow_size);
    a.Bool("keep_aspect_ratio", object.keep_aspect_ratio);
    // The saved selection flag is not restored: if the attribute is there at all, the object loads
    // unselected whatever its value.
    if (a.Has("selected"))
        object.selected = false;
    a.Bool("weld", object.weld);
    a.Int("tool", object.tool);
    a.Bool("perm_group", object.perm_group);
    vskf::ReadStrokeDash(a, object);
    if (v >= 5) {
        a.Word<ClipMode>("clip", kClipModes, object.clip);
        // The setter runs only when the attribute held a readable value, so its absence does not
        // reset the object's print-and-cut state.
        bool printCut = false;
        if (a.Bool("pc_group", printCut))
            object.SetPrintCutGroup(printCut);
    }
    // These two are read in every version, just as the writer does not tie them to one. A missing
    // attribute leaves the default, which is exactly the case the writer leaves out.
    a.Word<FillRule>("fill_rule", kFillRules, object.fill_rule);
    a.Double("shadow_miter", object.shadow_miter);
    return true;
}

void CQN_VeskVskf::WriteLayerAttributes(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // Expects the attribute before it to be closed already, and leaves `expanded` open for the
    // caller's next attribute.
    w.PutString(" name=\""), WriteName(w, object.name);
    Next(w, "library"), WriteName(w, object.name2);
    Next(w, "layer_color"), WriteColorNumber(w, object.layer_color);
    Next(w, "visible"), w.PutBool(object.visible);
    Next(w, "locked"), w.PutBool(object.locked);
    Next(w, "expanded"), w.PutBool(object.expanded);
}

// Takes back what WriteLayerAttributes writes. Missing colour and flags keep their values, while a
// missing `library` empties the second name through the side-value overload of ReadName.
bool CQN_VeskVskf::ReadLayerAttributes(CQN_VeskObject& object, CQN_XmlNode element)
{
    Attributes a(element);
    ReadName(a, "name", object.name);
    ReadName(a, "library", object.name2);
    std::uint32_t number = 0;
    if (a.UInt("layer_color", number))
        object.layer_color = ColorFromNumber(number);
    a.Bool("visible", object.visible);
    a.Bool("locked", object.locked);
    a.Bool("expanded", object.expanded);
    return true;
}

// === Transforms =====================================================================

namespace {
// The names run row by row: entry i stands at row i / 3, column i % 3. So `c` is row 0, column 2,
// and `f`, at index 5, is row 1, column 2.
constexpr const char* kEntryNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};

void WriteMatrixAttributes(CQN_XmlWriter& w, const CQN_Matrix& m)
{
    for (int i = 0; i < 9; ++i)
        w.PutString(" ")
            .PutString(kEntryNames[i])
            .PutString("=\"")
            .PutDouble(m.m[i / 3][i % 3])
            .PutString("\"");
}

/// Reads the nine entries; false when one of them held no finite number.
bool ReadMatrixAttributes(CQN_XmlNode element, CQN_Matrix& m, bool identityForMinusOnes)
{
    Attributes a(element);
    // An entry the file leaves out keeps the value that the matrix came in with.
    for (int i = 0; i < 9; ++i)
        a.Double(kEntryNames[i], m.m[i / 3][i % 3]);
    const bool finite = a.NonFiniteCount() == 0;
    if (!identityForMinusOnes)
        return finite;
    // A matrix of nine entries of -1 stands for the identity. A single different entry makes it an
    // ordinary matrix, with its other -1 values taken literally.
    for (int i = 0; i < 9; ++i)
        if (m.m[i / 3][i % 3] != -1.0)
            return finite;
    m.SetIdentity();
    return finite;
}
} // namespace

void CQN_VeskVskf::WriteTransform(const CQN_VeskObject& object, CQN_XmlWriter& w)
{
    w.PutString("<transform");
    WriteMatrixAttributes(w, object.transform);
    w.PutString(" />\n");
}

// A bad number is reported through the counter and not through the result, which is true either
// way. ReadObject sees that the counter has changed and drops the object. The counter rises by one
// per matrix, however many entries were bad.
bool CQN_VeskVskf::ReadTransform(CQN_VeskObject& object, CQN_XmlNode element)
{
    if (!ReadMatrixAttributes(element, object.transform, true))
        ++state_.nonFiniteNumbers;
    return true;
}

namespace {
// The position in this list is the rotate origin code, from 0 for `c` to 9 for `br`. Reordering it
// would change the meaning of saved files, and the range tests in the writer and reader must
// follow its length.
constexpr const char* kRotateOriginWords[] = {"c", "tl", "tm", "tr", "lm", "m", "rm", "bl", "bm", "br"};
} // namespace

void CQN_VeskVskf::WriteRotateOrigin(const CQN_VeskObject& object, CQN_XmlWriter& w)
{
    w.PutString("<rotate_origin t=\"");
    // A code outside the list is written as an empty word. The reader matches that to none of the
    // entries and leaves the object's code unchanged.
    if (object.side.Get().rotate_origin_code >= 0 && object.side.Get().rotate_origin_code <= 9)
        w.PutString(kRotateOriginWords[object.side.Get().rotate_origin_code]);
    w.PutString("\" x=\"").PutDouble(object.side.Get().rotate_origin_x);
    w.PutString("\" y=\"").PutDouble(object.side.Get().rotate_origin_y);
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadRotateOrigin(CQN_VeskObject& object, CQN_XmlNode element)
{
    Attributes a(element);
    std::u16string word;
    if (a.Text("t", word))
        for (std::int32_t code = 0; code <= 9; ++code)
            if (vskf::EqualsAscii(word, kRotateOriginWords[code]))
                object.side.Set(&CQN_VeskObjectSide::rotate_origin_code, code);
    // Starts from the present values, so a file that gives only one coordinate leaves the other as
    // it was.
    double x = object.side.Get().rotate_origin_x, y = object.side.Get().rotate_origin_y;
    a.Double("x", x);
    a.Double("y", y);
    object.side.Set(&CQN_VeskObjectSide::rotate_origin_x, x);
    object.side.Set(&CQN_VeskObjectSide::rotate_origin_y, y);
    return true;
}

// Reads a matrix that is not an object's own transform, by the same rules: nine entries of -1 mean
// identity, and a bad number raises the counter.
bool CQN_VeskVskf::ReadMatrix(CQN_Matrix& matrix, CQN_XmlNode element)
{
    if (!ReadMatrixAttributes(element, matrix, true))
        ++state_.nonFiniteNumbers;
    return true;
}

// For glyph matrices nine entries of -1 are not turned into the identity but kept as they stand.
// ReadGlyphTransform does the same.
bool CQN_VeskVskf::ReadGlyphPathTransform(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element)
{
    if (!ReadMatrixAttributes(element, glyph.glyph_matrix.Edit(), false))
        ++state_.nonFiniteNumbers;
    return true;
}

bool CQN_VeskVskf::ReadGlyphTransform(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element)
{
    if (!ReadMatrixAttributes(element, glyph.transform_glypho, false))
        ++state_.nonFiniteNumbers;
    return true;
}

// The matrix attributes close their own quotes, so the tag can end at once, without the closing
// quote that a run of Next calls needs.
void vskf::WriteNamedMatrix(CQN_XmlWriter& w, const char* name, const CQN_Matrix& m)
{
    w.PutString("<").PutString(name);
    WriteMatrixAttributes(w, m);
    w.PutString(" />\n");
}

// === Settings children ===============================================================

void CQN_VeskVskf::WriteSettingsChildren(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // ReadSettingsChild recognises these children by name, so their order does not matter to it.
    // What does matter is that the generic element writes its members after them.
    WriteDecorations(object, w);
    WritePatternFill(object, w);
    WriteGradientFill(object, w);
    if (GetVersion() >= 5)
        WriteCutPreset(object, w);
    if (GetVersion() >= 6)
        WriteTemplateDataSourceLink(object, w);
}

// The result tells whether the element was recognised, not whether its contents were usable.
// ReadObjectChildren relies on this: after false it goes on to test whether the element is a
// member object.
bool CQN_VeskVskf::ReadSettingsChild(CQN_VeskObject& object, CQN_XmlNode child)
{
    if (ReadDecoration(object, child))
        return true;
    if (child.IsNamed("template_dsrc") && GetVersion() >= 6) {
        ReadTemplateDataSourceLink(object, child);
        return true;
    }
    if (child.IsNamed("rotate_origin") && GetVersion() >= 7)
        return ReadRotateOrigin(object, child);
    if (child.IsNamed("gradient_fill")) {
        // Read into a separate gradient and handed to the object only on success, so a failed read
        // leaves the fill the object had.
        auto gradient = std::make_unique<CQN_VeskGradient>();
        if (ReadGradientFill(*gradient, child))
            object.side.Set(&CQN_VeskObjectSide::gradient_fill,
                            CQN_OwnedRecord<CQN_VeskGradient>::Adopt(std::move(gradient)));
        return true;
    }
    if (child.IsNamed("cmpreset") && GetVersion() >= 5) {
        CQN_VeskCutMaterialPreset preset;
        if (ReadCutPreset(preset, child))
            (void)SetMaterialPreset(object, &preset);
        return true;
    }
    if (child.IsNamed("pattern_fill")) {
        PatternFill pattern;
        if (ReadPatternFill(pattern, child))
            (void)object.SetPatternFill(&pattern);
        return true;
    }
    return false;
}

// The last step of reading a shape or generic object. The attribute reader stores the style
// straight into its field, so the style and the object's own rhinestone settings are applied again
// through their setters. Bounds are recomputed at the end, which needs the outline, transform and
// members to be in place.
void CQN_VeskVskf::FinishObject(CQN_VeskObject& object)
{
    object.SetStyle(object.style, true);
    if (RhinestoneSettings* own = object.GetRhinestoneSettings())
        object.SetRhinestoneSettings(own, true);
    object.RecomputeBoundsRecursive(false);
}

// === Shapes, groups, folders, generic objects ======================================

void CQN_VeskVskf::WriteShape(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    w.PutString("<shape ");
    WriteObjectAttributes(object, w);
    w.PutString("\" >\n");
    WriteTransform(object, w);
    WritePathList(object, w);
    if (GetVersion() >= 7)
        WriteRotateOrigin(object, w);
    WriteSettingsChildren(object, w);
    w.PutString("</shape>\n");
}

// Attributes come first, then the children in whatever order the file has them. The older layout's
// gradient elements are passed over here instead of being given to ReadSettingsChild.
bool CQN_VeskVskf::ReadShape(CQN_VeskObject& object, CQN_XmlNode element)
{
    ReadObjectAttributes(object, element);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("path_list") || IsOutlineElement(child))
            ReadPathList(object, child);
        else if (child.IsNamed("transform"))
            ReadTransform(object, child);
        else if (!IsOlderLayoutGradient(child))
            ReadSettingsChild(object, child);
    }
    // Waits until all children are read, because the transform may stand before or after the
    // outline in the file.
    object.SetMatrixFlags(object.transform, 0);
    FinishObject(object);
    return true;
}

void CQN_VeskVskf::WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    w.PutString("<group ");
    WriteObjectAttributes(object, w);
    w.PutString("\" >\n");
    WriteTransform(object, w);
    if (GetVersion() >= 7)
        WriteRotateOrigin(object, w);
    // A group writes just these settings, not its decorations, pattern or gradient, and ReadGroup
    // accepts the same few elements.
    if (GetVersion() >= 5)
        WriteCutPreset(object, w);
    if (GetVersion() >= 6)
        WriteTemplateDataSourceLink(object, w);
    w.PutString("<objects>\n");
    const std::size_t count = object.GetChildCount();
    for (std::size_t i = 0; i < count; ++i)
        WriteObject(*object.Children()[i], w);
    w.PutString("</objects>\n</group>\n");
}

// Handles two layouts. A `group` keeps its members inside an `objects` element, though shapes and
// groups directly inside it are taken too. An `object_group` goes to the generic reader.
bool CQN_VeskVskf::ReadGroup(CQN_VeskObject& object, const vskf::Element& element)
{
    // The generic element of an object with members keeps them directly
    // inside, beside its outline and settings.
    if (element.IsNamed("object_group"))
        return ReadObjectChildren(object, element.Whole());
    ReadObjectAttributes(object, element.Node());
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("transform"))
            ReadTransform(object, child.Whole());
        else if (child.IsNamed("objects"))
            ReadObjects(object, child);
        else if (child.IsNamed("shape") || child.IsNamed("group")) {
            ReadDirectMember(object, child, child.IsNamed("group"));
        } else if (child.IsNamed("cmpreset") || child.IsNamed("template_dsrc") ||
                   child.IsNamed("rotate_origin"))
            ReadSettingsChild(object, child.Whole());
    }
    return true;
}

// A layer folder writes its attributes and members but no transform or settings. The closing quote
// in the string below ends the last attribute.
void CQN_VeskVskf::WriteGroupFolder(CQN_VeskObject& folder, CQN_XmlWriter& w)
{
    w.PutString("<group_folder ");
    WriteObjectAttributes(folder, w);
    w.PutString("\" >\n<objects>\n");
    for (const auto& child : folder.Children())
        WriteObject(*child, w);
    w.PutString("</objects>\n</group_folder>\n");
}

bool CQN_VeskVskf::ReadGroupFolder(CQN_VeskObject& folder, const vskf::Element& element)
{
    ReadObjectAttributes(folder, element.Node());
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("objects"))
            ReadObjects(folder, child);
        else if (child.IsNamed("shape") || child.IsNamed("group")) {
            ReadDirectMember(folder, child, child.IsNamed("group"));
        }
    }
    // Runs once all members have been added, so that what is derived from them covers the whole
    // folder.
    folder.RebuildDerived(0);
    return true;
}

void CQN_VeskVskf::WriteObjectRef(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // The count chooses between two element names, and the closing tag repeats the same test. With
    // members it is `object_group`, which reads back as a group; without any it is `object`, which
    // reads back as a shape.
    const std::size_t count = object.GetChildCount();
    w.PutString(count >= 1 ? "<object_group " : "<object ");
    WriteObjectAttributes(object, w);
    w.PutString("\" >\n");
    WriteTransform(object, w);
    WritePathList(object, w);
    WriteSettingsChildren(object, w);
    for (std::size_t i = 0; i < count; ++i)
        WriteObject(*object.Children()[i], w);
    w.PutString(count >= 1 ? "</object_group>\n" : "</object>\n");
}

// The generic reader. It sorts children by name into outline, transform, settings and members, and
// holds some of them back, so the steps after the loop depend on their order. For a group the
// outline becomes a member of its own; for other kinds it is read into the object itself.
bool CQN_VeskVskf::ReadObjectChildren(CQN_VeskObject& object, CQN_XmlNode element)
{
    ReadObjectAttributes(object, element);
    // A group gives its stones and lattice to its members, which the writers
    // put after the settings: those settings wait for the members.
    const bool group = object.GetKind() == ObjectKind::Group;
    std::vector<CQN_XmlNode> forMembers;
    // A group neither draws, cuts nor saves paths of its own, so the outline
    // of an element with members becomes a shape of its own, below them.
    std::unique_ptr<CQN_VeskObject> outline;
    for (CQN_XmlNode child : Children(element)) {
        // The writers put the outline in the layout's own element and every
        // member after the settings, whatever its kind; both once got lost.
        if (group && (child.IsNamed("rhinestone") || child.IsNamed("lattice")))
            forMembers.push_back(child);
        else if (child.IsNamed("outlines") || child.IsNamed("path_list") || IsOutlineElement(child)) {
            if (!group) {
                ReadPathList(object, child);
                continue;
            }
            // Made at the first outline element and shared by later ones, so several outline
            // elements end up in one shape. It reads the group's attributes to get the same fill
            // and stroke. That also gives it the group's id, which is why WaitForId has to come
            // afterwards.
            if (!outline) {
                outline = std::make_unique<CQN_VeskObjectShape>();
                ReadObjectAttributes(*outline, element);
                // The element's id stays the group's; the outline gets one with the page.
                vskf::WaitForId(*outline);
            }
            ReadPathList(*outline, child);
        } else if (child.IsNamed("transform"))
            ReadTransform(object, child);
        else if (child.IsNamed("object") || child.IsNamed("object_group")) {
            ReadDirectMember(object, child, child.IsNamed("object_group"));
        } else if (!ReadSettingsChild(object, child) && vskf::IsObjectElement(child.Name())) {
            // Reached only by elements that are no setting but are known object names, so an
            // unknown element is ignored instead of becoming a shape. The depth is tested before
            // an object is built for the element.
            if (objectDepth_ >= kMaxObjectDepth) {
                state_.detailCode = 1;
                continue;
            }
            if (auto member = CreateObject(child.Name(), child))
                object.AddChild(std::move(member));
        }
    }
    // An outline without paths is thrown away. This shape never passes through ReadObject, so it
    // needs its own finishing and its own test for finite geometry. Position 0 puts it beneath the
    // members already added.
    if (outline && outline->path_list.GetCount() > 0) {
        outline->SetMatrixFlags(outline->transform, 0);
        FinishObject(*outline);
        if (HasFiniteGeometry(*outline))
            object.InsertChild(std::move(outline), 0);
    }
    // Comes after the outline has been inserted, so that the outline shape is among the members
    // that receive these settings.
    for (CQN_XmlNode settings : forMembers)
        (void)ReadDecoration(object, settings);
    // A group's transform stays its own, as the group reader keeps it: its
    // members carry their places.
    if (!group)
        object.SetMatrixFlags(object.transform, 0);
    FinishObject(object);
    return true;
}

// Tells member objects from other children. Names missing here are ignored inside generic
// elements, so a new element name must be added here as well as in MakeObjectOfElement.
// `shape_svg` has no case there and becomes a plain shape.
bool vskf::IsObjectElement(std::string_view name)
{
    constexpr std::string_view kNames[] = {
        "shape",           "shape_svg",       "group",  "group_text",   "group_text_vert",
        "group_text_arch", "group_text_path", "image",  "group_canvas", "shape_rhinestone",
        "group_folder",    "group_path",      "object", "object_group"};
    for (std::string_view known : kNames)
        if (name == known)
            return true;
    return false;
}

// Collects ids in file order and keeps duplicates. An element without a readable id adds nothing.
void CQN_VeskVskf::ReadObjectRef(std::vector<std::int32_t>& memberIds, CQN_XmlNode element)
{
    Attributes a(element);
    std::int32_t memberId = 0;
    if (a.Int("id", memberId))
        memberIds.push_back(memberId);
}

// === Fills that the model has ========================================================

namespace {
constexpr Keyword<GradientType> kGradientTypes[] = {{"l", GradientType::Linear}, {"r", GradientType::Radial}};
constexpr Keyword<PresetType> kPresetTypes[] = {{"c", PresetType::Cut}, {"d", PresetType::Draw}};

struct PointName
{
    // The names of the two attributes that hold one point. In the table below the row picks the
    // point, in the order PointOf uses, and the column picks the state: fitted, applied or drawn.
    const char* x;
    const char* y;
};
/// The twelve point pairs in file order: start, end, start radius, end radius,
/// each as fitted, applied and drawn. Versions 2 and 3 write the radius
/// points as fitted only.
constexpr PointName kGradientPoints[4][3] = {
    {{"x1", "y1"}, {"x1a", "y1a"}, {"x1d", "y1d"}},
    {{"x2", "y2"}, {"x2a", "y2a"}, {"x2d", "y2d"}},
    {{"rx1", "ry1"}, {"rx1a", "ry1a"}, {"rx1d", "ry1d"}},
    {{"rx2", "ry2"}, {"rx2a", "ry2a"}, {"rx2d", "ry2d"}},
};
// These sit in the same element as the first matrix, which already uses `a` to `i`, hence the
// two-letter names. The order is again row by row.
constexpr const char* kSecondMatrixNames[9] = {"ga", "gb", "gc", "gd", "ge", "gf", "gg", "gh", "gi"};

// A template so that the writer can pass constant points and the reader changeable ones. The index
// follows the rows of kGradientPoints, and anything but 0, 1 or 2 gives the end radius.
template <class G> auto& PointOf(G& points, int which)
{
    switch (which) {
    case 0:
        return points.start;
    case 1:
        return points.end;
    case 2:
        return points.startRadius;
    default:
        return points.endRadius;
    }
}
} // namespace

void CQN_VeskVskf::WriteGradientFill(const CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const CQN_VeskGradient* g = object.side.Get().gradient_fill.get();
    if (!g)
        return;
    w.PutString("<gradient_fill type=\"").PutString(WordOf<GradientType>(kGradientTypes, g->GetType()));
    const bool radiusFittedOnly = GetVersion() == 2 || GetVersion() == 3;
    // These versions keep the anchor points before the object's transform;
    // the model holds them with it, as drawn.
    GradientPoints anchors = g->Applied();
    // Undoes the object's transform on a copy, leaving the model alone. With a transform that only
    // shifts by 10 along x, an applied start at x 15 is written as `x1a` 5, while the drawn `x1d`
    // stays as held. If the transform can't be inverted, the anchors are written as they are.
    CQN_Matrix undo = object.transform;
    if (radiusFittedOnly && undo.Invert()) {
        anchors.start = undo.Apply(anchors.start);
        anchors.end = undo.Apply(anchors.end);
    }
    // The states stand in the same order as the columns of kGradientPoints. Versions 2 and 3 write
    // three states for start and end but one for each radius point, 8 pairs in all; the other
    // versions write 12.
    for (int p = 0; p < 4; ++p) {
        const GradientPoints* states[3] = {&g->Base(), &anchors, &g->Displayed()};
        const int stateCount = p >= 2 && radiusFittedOnly ? 1 : 3;
        for (int s = 0; s < stateCount; ++s) {
            Next(w, kGradientPoints[p][s].x), w.PutDouble(PointOf(*states[s], p).x);
            Next(w, kGradientPoints[p][s].y), w.PutDouble(PointOf(*states[s], p).y);
        }
    }
    for (int i = 0; i < 9; ++i)
        Next(w, kEntryNames[i]), w.PutDouble(g->GetTransform().m[i / 3][i % 3]);
    for (int i = 0; i < 9; ++i)
        Next(w, kSecondMatrixNames[i]), w.PutDouble(g->GetSecondMatrix().m[i / 3][i % 3]);
    w.PutString("\" >\n");
    // The colour number and the opacity are separate attributes, and the reader passes them
    // separately to AddStop.
    for (const auto& stop : g->GetStops()) {
        CQN_Color color = stop->color;
        w.PutString("<stop o=\"").PutDouble(stop->offset);
        Next(w, "c"), w.PutUInt(color.ToColorRef());
        Next(w, "a"), w.PutDouble(stop->opacity);
        w.PutString("\" />\n");
    }
    w.PutString("</gradient_fill>\n");
}

bool CQN_VeskVskf::ReadGradientFill(CQN_VeskGradient& g, CQN_XmlNode element)
{
    Attributes a(element);
    GradientType type = g.GetType();
    if (a.Word<GradientType>("type", kGradientTypes, type))
        g.SetType(type);
    // The same column order as in the writer. Points the file leaves out keep the gradient's
    // present values, which the steps for versions 2 and 3 further down then replace where needed.
    GradientPoints* states[3] = {&g.BasePoints(), &g.AppliedPoints(), &g.DisplayedPoints()};
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 3; ++s) {
            a.Double(kGradientPoints[p][s].x, PointOf(*states[s], p).x);
            a.Double(kGradientPoints[p][s].y, PointOf(*states[s], p).y);
        }
    // Works on copies so that missing entries keep their values. Both matrices are then set whole,
    // and the first one is used again below for the radius points.
    CQN_Matrix transform = g.GetTransform();
    CQN_Matrix second = g.GetSecondMatrix();
    for (int i = 0; i < 9; ++i) {
        a.Double(kEntryNames[i], transform.m[i / 3][i % 3]);
        a.Double(kSecondMatrixNames[i], second.m[i / 3][i % 3]);
    }
    g.SetTransform(transform);
    g.SetSecondMatrix(second);
    if (GetVersion() == 2 || GetVersion() == 3) {
        // These versions keep the radius points as fitted only: the circles
        // drawn are those points under the gradient's transform.
        GradientPoints& applied = g.AppliedPoints();
        applied.startRadius = transform.Apply(g.Base().startRadius);
        applied.endRadius = transform.Apply(g.Base().endRadius);
        g.DisplayedPoints().startRadius = applied.startRadius;
        g.DisplayedPoints().endRadius = applied.endRadius;
        // Their anchors stand before the object's transform and their drawn
        // points after it. The drawn points are where the object shows the
        // gradient; files that give anchors equal to the drawn points hold
        // the transform in both and read the same.
        if (a.Has("x1d") || a.Has("y1d"))
            applied.start = g.Displayed().start;
        if (a.Has("x2d") || a.Has("y2d"))
            applied.end = g.Displayed().end;
        // Must be last, since the two tests above still need the drawn points as the file gave
        // them. Afterwards the applied and drawn points are equal.
        g.DisplayedPoints() = applied;
    }
    // Removes whatever stops the gradient already has, so that only those of the file remain.
    g.ClearStops();
    for (CQN_XmlNode child : Children(element)) {
        if (!child.IsNamed("stop"))
            continue;
        Attributes s(child);
        // A stop with missing attributes is still added: at offset 0, with colour number 0 and
        // full opacity.
        float offset = 0, opacity = 1;
        std::uint32_t number = 0;
        s.Float("o", offset);
        s.UInt("c", number);
        s.Float("a", opacity);
        // Stops that share an offset are a hard colour edge: each is kept, in
        // the order the file gives them.
        (void)g.AddStop(offset, ColorFromNumber(number), opacity);
    }
    return true;
}

void CQN_VeskVskf::WriteCutPreset(const CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // An object without a preset writes no element, so on reading ReadSettingsChild leaves its
    // preset alone.
    const CQN_VeskCutMaterialPreset* preset = object.cmpreset.get();
    if (!preset)
        return;
    w.PutString("<cmpreset t=\"").PutString(WordOf<PresetType>(kPresetTypes, preset->type));
    Next(w, "n"), w.WriteTextString(preset->name);
    Next(w, "l"), w.PutBool(preset->builtIn);
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadCutPreset(CQN_VeskCutMaterialPreset& preset, CQN_XmlNode element)
{
    // Missing attributes keep the values of the preset passed in. The result is always true, so a
    // `cmpreset` element is applied to the object even if it holds no attributes.
    Attributes a(element);
    a.Word<PresetType>("t", kPresetTypes, preset.type);
    a.Text("n", preset.name);
    a.Bool("l", preset.builtIn);
    return true;
}
