// Object elements of versions 2 and 3: the attribute run in each version's
// words, the kind dispatch of the older object layout, and its groups.

#include "project/legacy/VskfLegacy.h"

#include "project/VskfIo.h"
#include "project/VskfWords.h"

#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>
#include <span>

using vskf::Attributes;
using vskf::Children;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;
using namespace vskf::words;

namespace {

/// What a stored shadow size is divided by into inches: version 3 keeps
/// twentieths, version 2 points, and fifths of points for glyphs.
double ShadowSizeUnit(int version, const CQN_VeskObject& object)
{
    // Stored numbers are divided by this on reading and multiplied by it on writing, so both
    // directions must ask with the same version and object kind. A stored 36 means 0.5 inch for a
    // version 2 shape but 0.1 inch for a version 2 glyph (36 / 360); a stored 5 in version 3 means
    // 0.25 inch for either.
    if (version == 3)
        return 20;
    return object.GetKind() == ObjectKind::Glyph ? 72.0 * 5 : 72.0;
}

// Version 2 knows the first three words of the shared table and version 3 the first four, so the
// order of kFillTypes matters: an entry put in before the fourth changes what version 2 accepts
// and writes. The table must hold at least four entries, because first() requires it.
std::span<const Keyword<FillType>> FillTypesOf(int version)
{
    return std::span(kFillTypes).first(version == 2 ? 3 : 4);
}

// Works as the fill types do, with five words for version 2 and six otherwise. The reader and the
// writer both take their table from here, which keeps the two in step.
std::span<const Keyword<CutStyle>> CutStylesOf(int version)
{
    return std::span(kCutStyles).first(version == 2 ? 5 : 6);
}

// A missing or unreadable attribute leaves the colour as it was. Version 2 numbers replace red,
// green and blue and keep whatever else the object's colour holds; the other versions replace the
// whole colour.
void ReadColorOf(Attributes& a, const char* name, int version, CQN_Color& color)
{
    std::uint32_t number = 0;
    if (!a.UInt(name, number))
        return;
    const CQN_Color read = vskf::ColorFromNumber(number);
    if (version == 2) {
        color.red = read.red, color.green = read.green, color.blue = read.blue;
    } else
        color = read;
}

/// A score line of the older versions is a cut with the second dash pattern.
void ConvertScore(CQN_VeskObject& object)
{
    if (object.cutdraw_type != CutStyle::Score)
        return;
    // The style is changed first, then the dash that stands for it is set. GetDash counts from
    // zero, so index 1 is the second pattern; with no set, or fewer than two patterns in it, the
    // object gets a null dash and becomes an ordinary cut.
    object.cutdraw_type = CutStyle::Cut;
    StrokeDashSet* set = GetUserStrokeDashSet();
    object.SetStrokeDash(set && set->GetCount() >= 2 ? set->GetDash(1) : nullptr, false);
}

} // namespace

// === Attributes ===================================================================

bool CQN_VeskVskfV2::ReadObjectAttributes(CQN_VeskObject& object, CQN_XmlNode element)
{
    // The version chooses the word tables, the shadow unit and which attributes are looked for at
    // all. Most values are read straight into the object's own fields, so it must already be of
    // its final kind when this runs: the shadow unit depends on that.
    const int v = GetVersion();
    Attributes a(element);
    std::int32_t objectId = 0;
    if (a.Int("id", objectId)) {
        object.SetIdFromFile(objectId);
        // Keeps the largest id met so far in the shared reading state, whatever order the ids come
        // in: after 4, 9 and 7 it holds 9.
        state_.highestObjectId = std::max(state_.highestObjectId, objectId);
    } else
        WaitForId(object); // its id from construction may still come later in the file
    // Version 2 states the name, library, visible and locked flags as plain attributes of the
    // object; otherwise the element goes to ReadLayerAttributes.
    if (v == 2) {
        a.Text("name", object.name);
        CQN_WideString library;
        if (a.Text("library", library))
            object.name2 = std::move(library);
    } else
        ReadLayerAttributes(object, element);
    a.Word<FillType>("fill_type", FillTypesOf(v), object.fill_type);
    ReadColorOf(a, "fill_color", v, object.fill_color);
    a.Word<StrokeType>("stroke_type", kStrokeTypes, object.stroke_type);
    ReadColorOf(a, "stroke_color", v, object.stroke_color);
    vskf::ReadStrokePen(a, object);
    a.Word<CutStyle>("cutdraw_type", CutStylesOf(v), object.cutdraw_type);
    a.Word<ObjectStyle>("style", kStyles, object.style);
    a.Word<ShadowType>("shadow_type", kShadowTypes, object.shadow_type);
    a.Word<RotateType>("rotate_type", kRotateTypes, object.rotate_type);
    double shadow = 0;
    // Division happens only when the attribute was read, so an object without one keeps the size
    // it has.
    if (a.Double("shadow_size", shadow))
        object.shadow_size = shadow / ShadowSizeUnit(v, object);
    a.Bool("keep_aspect_ratio", object.keep_aspect_ratio);
    // The value is not looked at: an element carrying the attribute leaves the object unselected,
    // whether it says true or false. A selection written to a file therefore does not come back on
    // loading.
    if (a.Has("selected"))
        object.selected = false;
    if (v == 2) {
        a.Bool("visible", object.visible);
        a.Bool("locked", object.locked);
    }
    a.Bool("weld", object.weld);
    a.Bool("perm_group", object.perm_group);
    vskf::ReadStrokeDash(a, object);
    // Has to follow both the cutdraw_type and the dash reading: it tests the first and replaces
    // the second, so an earlier call would have its dash overwritten by the one in the file.
    // Version 2 converts without condition, other versions when the reading state asks for it.
    if (v == 2 || state_.convertScore)
        ConvertScore(object);
    return true;
}

void CQN_VeskVskfV2::WriteObjectAttributes(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // Writes the attributes into a start tag the caller has opened, and leaves the last value
    // without its closing quote. Next closes the value before it and opens the following one, so
    // each value here must be followed by Next or by the caller's own quote, as WriteGroup does.
    const int v = GetVersion();
    w.PutString(" id=\"").PutInt(object.GetId()).PutString("\"");
    if (v == 2) {
        w.PutString(" name=\""), w.WriteTextString(object.name);
        Next(w, "library"), w.WriteTextString(object.name2);
    } else
        WriteLayerAttributes(object, w);
    // The same shortened tables as in the reader, so the words written are ones this version can
    // read again.
    Next(w, "fill_type"), w.PutString(WordOf<FillType>(FillTypesOf(v), object.fill_type));
    CQN_Color fill = object.fill_color, stroke = object.stroke_color;
    Next(w, "fill_color"), w.PutUInt(fill.ToColorRef());
    Next(w, "stroke_type"), w.PutString(WordOf<StrokeType>(kStrokeTypes, object.stroke_type));
    Next(w, "stroke_color"), w.PutUInt(stroke.ToColorRef());
    vskf::WriteStrokePen(w, object);
    Next(w, "cutdraw_type"), w.PutString(WordOf<CutStyle>(CutStylesOf(v), object.cutdraw_type));
    Next(w, "style"), w.PutString(WordOf<ObjectStyle>(kStyles, object.style));
    Next(w, "shadow_type"), w.PutString(WordOf<ShadowType>(kShadowTypes, object.shadow_type));
    // In the unit the readers divide by, so that a shadow keeps its size.
    Next(w, "shadow_size"), w.PutDouble(object.shadow_size * ShadowSizeUnit(v, object));
    Next(w, "keep_aspect_ratio"), w.PutBool(object.keep_aspect_ratio);
    Next(w, "selected"), w.PutBool(object.selected);
    if (v == 2) {
        Next(w, "visible"), w.PutBool(object.visible);
        Next(w, "locked"), w.PutBool(object.locked);
    }
    Next(w, "weld"), w.PutBool(object.weld);
    Next(w, "perm_group"), w.PutBool(object.perm_group);
    Next(w, "path_object"), w.PutBool(object.side.Get().path_object != nullptr);
    Next(w, "rotate_type"), w.PutString(WordOf<RotateType>(kRotateTypes, object.rotate_type));
    if (const StrokeDash* dash = object.GetStrokeDash())
        vskf::WriteStrokeDash(w, *dash);
}

// === Dispatch of the older layout =========================================================

void CQN_VeskVskfV2::WriteObject(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    switch (object.GetKind()) {
    case ObjectKind::Group:
        return WriteGroup(object, w);
    case ObjectKind::Shape:
        return WriteShape(object, w);
    case ObjectKind::Glyph:
        // The kind is only a claim about the class, so the cast is checked. An object whose class
        // does not match its kind leaves the switch and is written as a reference instead.
        if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&object))
            return WriteGlyph(*glyph, w);
        break;
    case ObjectKind::Text:
        if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object))
            return WriteText(*text, w);
        break;
    case ObjectKind::Image:
        if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(&object))
            return WriteImage(*image, w);
        break;
    case ObjectKind::GroupPath:
        // With its guide and text inside, so that the text comes back on its
        // path; a plain group of the two would lose the text's glyphs.
        return WriteGroupPath(object, w);
    default:
        break;
    }
    // Reached by the kinds without a case and by failed casts; every other path has returned.
    WriteObjectRef(object, w);
}

// Tells the two forms of a group path apart: one with its members inside an `objects` child, and
// one that merely lists ids. Only direct children are looked at, so an `objects` element deeper
// down does not count.
bool CQN_VeskVskfV2::HoldsObjectList(CQN_XmlNode groupPath)
{
    for (CQN_XmlNode child : Children(groupPath))
        if (child.IsNamed("objects"))
            return true;
    return false;
}

bool CQN_VeskVskfV2::ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element)
{
    // Without an object list the base reader is not called and the result is false. Version 3
    // answers true for the same element and leaves the group path empty.
    return HoldsObjectList(element) && CQN_VeskVskf::ReadGroupPath(groupPath, element);
}

void CQN_VeskVskfV2::WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    w.PutString("<group ");
    WriteObjectAttributes(object, w);
    // Supplies the closing quote of the last attribute value before ending the tag.
    w.PutString("\" >\n");
    WriteTransform(object, w);
    // The members are nested in the element in list order, and groups among them come back here
    // through WriteObject, so the recursion is as deep as the groups are.
    for (const auto& child : object.Children())
        WriteObject(*child, w);
    w.PutString("</group>\n");
}

bool CQN_VeskVskfV2::ReadGroup(CQN_VeskObject& object, const vskf::Element& element)
{
    // An `object_group` has its members read by ReadObjectChildren; the rest of this method
    // handles the older `group` form, where the transform and members are direct children.
    if (element.IsNamed("object_group"))
        return ReadObjectChildren(object, element.Whole());
    const CQN_XmlNode whole = element.Whole();
    ReadObjectAttributes(object, whole);
    std::vector<std::int32_t> referenced;
    for (CQN_XmlNode child : Children(whole)) {
        if (child.IsNamed("transform"))
            ReadTransform(object, child);
        else if (child.IsNamed("obj") || child.IsNamed("obj_group"))
            ReadObjectRef(referenced, child);
        else if (child.IsNamed("group_path") && !HoldsObjectList(child))
            continue;
        else if (vskf::IsObjectElement(child.Name())) {
            // Members of every kind, as the group writer puts them.
            if (objectDepth_ >= kMaxObjectDepth) {
                // At the depth limit the member is skipped with everything inside it and the code
                // is recorded, while the group itself still loads and returns true. The test
                // stands before CreateLayerObject, so nothing is built for a skipped member.
                state_.detailCode = 1;
                continue;
            }
            if (auto member = CreateLayerObject(child.Name())) {
                // A shape or group joins the group even when reading it failed, so its place among
                // the members is kept. Any other kind that failed is destroyed here with its
                // pointer.
                if (ReadObject(*member, child) || member->GetKind() == ObjectKind::Shape ||
                    member->GetKind() == ObjectKind::Group)
                    object.AddChild(std::move(member));
            }
        }
    }
    // Runs once, after the transform and all members are in, because the children may come in any
    // order in the file.
    object.RebuildDerived(0);
    return true;
}

// Chooses the class by element name alone, before any attribute is read. Names listed below go to
// the base factory; an unlisted name gives a plain object instead of null, so the caller still has
// something to read into.
std::unique_ptr<CQN_VeskObject> CQN_VeskVskfV2::CreateLayerObject(std::string_view name)
{
    if (name == "group" || name == "object_group")
        return std::make_unique<CQN_VeskObjectGroup>();
    if (name == "object")
        return std::make_unique<CQN_VeskObjectShape>();
    if (name == "group_text" || name == "group_text_vert" || name == "group_text_path" || name == "image" ||
        name == "shape_rhinestone" || name == "shape" || name == "shape_svg" || name == "group_text_arch" ||
        name == "group_path")
        return CQN_VeskVskf::MakeObjectOfElement(name);
    return std::make_unique<CQN_VeskObject>();
}

bool CQN_VeskVskfV2::ReadImageData(CQN_VeskObjectImage& image, CQN_XmlNode element)
{
    (void)CQN_VeskVskf::ReadImageData(image, element);
    // The base reader's result is ignored; an empty stored file is what shows that no picture
    // arrived. The stated size and position are saved first, since setting a one-by-one image
    // would replace them.
    if (image.stored_file.IsEmpty()) {
        // Raw pixels of a size that no buffer can hold, or none at all: the
        // placeholder keeps the object's place and the frame of the size the
        // element states.
        const double width = image.pixel_width, height = image.pixel_height;
        double x = 0, y = 0;
        image.GetPosition(x, y);
        CQN_Image placeholder;
        if (placeholder.Create(1, 1, 32) && image.SetImage(placeholder, ImageStoreNew | ImageRender)) {
            image.pixel_width = width;
            image.pixel_height = height;
            // The outline is rebuilt after the saved size is back, so that the frame follows the
            // stated size and not the placeholder's.
            image.RebuildOutline();
        }
        // Done even when the placeholder could not be made, with the move last so that the saved
        // position holds.
        image.SetMatrixFlags(image.transform, 0);
        (void)image.MoveTo(x, y);
    }
    return true;
}

// === Version 3 ==============================================================================

void CQN_VeskVskfV3::WriteObject(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // Version 3 files come in two layouts. The older one shares the version 2 code, the newer one
    // uses the base class; the group methods below choose by the same test, so one file stays in
    // one layout throughout.
    if (InLayout2())
        return CQN_VeskVskfV2::WriteObject(object, w);
    CQN_VeskVskf::WriteObject(object, w);
}

void CQN_VeskVskfV3::WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    if (InLayout2())
        return CQN_VeskVskfV2::WriteGroup(object, w);
    CQN_VeskVskf::WriteGroup(object, w);
}

bool CQN_VeskVskfV3::ReadGroup(CQN_VeskObject& object, const vskf::Element& element)
{
    // The choice must match the one in WriteGroup, or a group would be read in a form it was not
    // written in.
    if (InLayout2())
        return CQN_VeskVskfV2::ReadGroup(object, element);
    return CQN_VeskVskf::ReadGroup(object, element);
}

bool CQN_VeskVskfV3::ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element)
{
    // The older layout keeps a group path as member ids only: an empty one.
    if (InLayout2() && !HoldsObjectList(element))
        return true;
    return CQN_VeskVskf::ReadGroupPath(groupPath, element);
}
