/*
 * Copies objects, or chosen attributes of them, and turns derived shapes into plain paths. Clone
 * takes an empty instance, adds geometry if asked and then calls CopyAttributesTo, which splits by
 * whether the source has children: a leaf is read from its fields, a container mostly through its
 * getters and its first child. Values mostly go in through the target's setters, so change
 * tracking and the target's own derived shapes follow. Stones, lattice, line fill and pierce
 * travel as settings records, while a shadow outline is cloned as a shape. The fill functions at
 * the end lay out clones in a grid.
 */
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/Object.h"
#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"

#include <cmath>

namespace {

/// Beside the attribute flags: the look alone, without the weld, tool and
/// clip mode that every attribute copy carries.
constexpr unsigned kLookOnly = 0x80000000u;

} // namespace

// Clone fills whatever object this returns, so the type made here is the type of the copy.
std::unique_ptr<CQN_VeskObject> CQN_VeskObject::NewInstance() const
{
    return std::make_unique<CQN_VeskObject>();
}

// The first argument decides on id and geometry, the second on attributes. Children are not copied
// here.
std::unique_ptr<CQN_VeskObject> CQN_VeskObject::Clone(unsigned flags, unsigned attributes) const
{
    std::unique_ptr<CQN_VeskObject> copy = NewInstance();
    // Without this flag the copy keeps the id it was constructed with, so the two objects can be
    // told apart.
    if (flags & CloneKeepId)
        copy->id = id;
    if (flags & CloneGeometry)
        copy->path_list.AppendCopiesOf(&path_list, 0);
    copy->z = z;
    copy->z2 = z2;
    // Transform, rotation origin and rectangles describe the copied paths, so they go along only
    // with them. Without the flag the copy keeps its initial values.
    if (flags & CloneGeometry) {
        copy->transform = transform;
        copy->side.Set(&CQN_VeskObjectSide::rotate_origin_code, side.Get().rotate_origin_code);
        copy->side.Set(&CQN_VeskObjectSide::rotate_origin_x, side.Get().rotate_origin_x);
        copy->side.Set(&CQN_VeskObjectSide::rotate_origin_y, side.Get().rotate_origin_y);
        copy->visual_bounds = visual_bounds;
        copy->bounds = bounds;
    }
    // Must run before the outline is copied: CopyShadowOutlineTo compares the target's style and
    // shadow values, and CopyShadow drops the target's outline when the values change.
    CopyAttributesTo(*copy, attributes);
    if (flags & CloneGeometry)
        CopyShadowOutlineTo(*copy);
    return copy;
}

void CQN_VeskObject::CopyShadowOutlineTo(CQN_VeskObject& target) const
{
    // A shadow style draws and cuts its outline instead of the own paths, so
    // a copy with the same shadow takes the outline along: without it the copy
    // would cut its bare shape until a reload made the outline again.
    const std::unique_ptr<CQN_VeskObject>& outline = side.Get().shadow_shape;
    // An outline fits only the style, size, type and miter it was built with. If the caller's
    // flags left out style or shadow, the target may differ, and it then goes without the outline.
    if (!outline || target.style != style || target.shadow_size != shadow_size ||
        target.shadow_type != shadow_type || target.shadow_miter != shadow_miter)
        return;
    // A deep copy, so each object owns its outline. The lock flag says something about that
    // outline and therefore travels with it.
    target.side.Edit().shadow_shape = outline->Clone(CloneGeometry, AttrAll);
    target.shadow_cache_locked = shadow_cache_locked;
}

void CQN_VeskObject::CopyAttributesTo(CQN_VeskObject& target, unsigned flags) const
{
    // Copied whatever the flags say. CopyAppearanceTo goes past this method so that its target
    // keeps its own value.
    target.quorvi_file = quorvi_file;
    // The source decides which way is taken; whether the target has children plays no part.
    if (HasChildren())
        CopyContainerAttributesTo(target, flags);
    else
        CopyLeafAttributesTo(target, flags);
    if (flags & AttrTemplate) {
        target.side.Set(&CQN_VeskObjectSide::template_use, side.Get().template_use);
        target.side.Set(&CQN_VeskObjectSide::template_dsrc, side.Get().template_dsrc);
        target.side.Set(&CQN_VeskObjectSide::template_use_size, side.Get().template_use_size);
        target.side.Set(&CQN_VeskObjectSide::template_width_mode, side.Get().template_width_mode);
        target.side.Set(&CQN_VeskObjectSide::template_width, side.Get().template_width);
        target.side.Set(&CQN_VeskObjectSide::template_height_mode, side.Get().template_height_mode);
        target.side.Set(&CQN_VeskObjectSide::template_height, side.Get().template_height);
        target.SetOptionFlag(side.Get().template_wrap_text ? 1 : 0);
    }
}

namespace {

/// Copies the records of derived content; the derived shapes themselves are
/// rebuilt from them on demand.
void CopyDerivedRecords(const CQN_VeskObject& from, CQN_VeskObject& to, unsigned flags)
{
    // Set by the flags and not by comparing, so asking for a kind of record marks the target as
    // modified even if both sides were equal. Marking waits until all records are in place.
    bool changed = false;
    if (flags & AttrRhinestone) {
        // Records are cloned, so a later edit of one object's settings does not show up in the
        // other.
        to.side.Set(&CQN_VeskObjectSide::rhinestone_settings, from.side.Get().rhinestone_settings.Clone());
        changed = true;
    }
    if (flags & AttrLattice) {
        to.side.Set(&CQN_VeskObjectSide::lattice_settings, from.side.Get().lattice_settings.Clone());
        changed = true;
    }
    if (flags & AttrLineFill) {
        to.side.Set(&CQN_VeskObjectSide::linefill_settings, from.side.Get().linefill_settings.Clone());
        changed = true;
    }
    if (flags & AttrPierce) {
        to.side.Set(&CQN_VeskObjectSide::pierce_settings, from.side.Get().pierce_settings.Clone());
        changed = true;
    }
    // Copied only if the source has a pattern. Otherwise the target's pattern stays, unless
    // SetFillType with None has already removed it.
    if ((flags & AttrFill) && from.side.Get().pattern_fill) {
        to.side.Set(&CQN_VeskObjectSide::pattern_fill, from.side.Get().pattern_fill.Clone());
        changed = true;
    }
    if (changed)
        to.MarkModified();
}

void CopyStrokeDash(const CQN_VeskObject& from, CQN_VeskObject& to)
{
    if (to.stroke_dash != from.stroke_dash) {
        // A dash copy built from the old pattern no longer stands for the stroke.
        to.side.Set(&CQN_VeskObjectSide::dash_copy, nullptr);
        to.stroke_dash = from.stroke_dash;
        to.MarkModified();
    }
}

void CopyLayerFlags(const CQN_VeskObject& from, CQN_VeskObject& to)
{
    to.ApplyLayerColor(from.layer_color);
    // Assigned directly and not through SetVisible, which could refuse under a hidden group and
    // would also overwrite the flags of the target's children.
    if (to.visible != from.visible) {
        to.visible = from.visible;
        ++ChangeCounter;
    }
    if (to.locked != from.locked) {
        to.locked = from.locked;
        ++ChangeCounter;
    }
}

void CopyShadow(const CQN_VeskObject& from, CQN_VeskObject& to)
{
    // With equal values the target keeps its outline, which still matches them; one changed value
    // is enough to discard it.
    if (to.shadow_size != from.shadow_size || to.shadow_type != from.shadow_type ||
        to.shadow_miter != from.shadow_miter) {
        to.shadow_size = from.shadow_size;
        to.shadow_type = from.shadow_type;
        to.shadow_miter = from.shadow_miter;
        to.side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr); // built again for the new parameters
        to.MarkModified();
    }
}

} // namespace

void CQN_VeskObject::CopyLeafAttributesTo(CQN_VeskObject& target, unsigned flags) const
{
    if (flags & AttrFill) {
        // The type goes first because None clears the target's gradient and pattern. The source's
        // own records are put in afterwards, the gradient two lines down and the pattern by
        // CopyDerivedRecords.
        target.SetFillType(fill_type);
        target.SetFillColor(fill_color);
        target.side.Set(&CQN_VeskObjectSide::gradient_fill, side.Get().gradient_fill.Clone());
        target.SetFillOpacity(fill_alpha);
    }
    if (flags & AttrStroke) {
        target.StoreStrokeType(stroke_type);
        target.SetStrokeColor(stroke_color);
        // For any other stroke type the target's pen is removed, so no old pen is left behind to
        // come back if the type is later set to Pen.
        target.stroke_pen = stroke_type == StrokeType::Pen ? stroke_pen.Clone() : nullptr;
        target.SetStrokeWidth(stroke_width);
        target.SetStrokeOpacity(stroke_alpha);
        target.SetLineCap(stroke_cap);
        target.SetLineJoin(stroke_join);
        target.SetMiterLimit(stroke_miter);
    }
    if (flags & AttrNames) {
        target.name2 = name2;
        target.name = name;
    }
    if (flags & AttrLayer)
        CopyLayerFlags(*this, target);
    if (flags & AttrShadow)
        CopyShadow(*this, target);
    if ((flags & AttrStyle) && target.style != style) {
        target.style = style;
        target.MarkModified();
    }
    if (!(flags & kLookOnly))
        target.SetWeld(weld);
    // Cut style, fill rule and blend mode are copied whatever the flags are, even with kLookOnly;
    // only weld, clip mode and tool depend on that bit.
    target.SetCutStyle(cutdraw_type);
    if (!(flags & kLookOnly))
        target.SetClip(clip);
    target.SetFillRule(fill_rule);
    target.SetBlendMode(blend_mode);
    if (!(flags & kLookOnly))
        target.SetTool(tool);
    if (flags & AttrStroke)
        CopyStrokeDash(*this, target);
    // The mask lets through only the bits that concern records. AttrFill is among them for the
    // pattern.
    CopyDerivedRecords(*this, target, flags & (AttrRhinestone | AttrLattice | AttrLineFill | AttrPierce | AttrFill));
    if (flags & AttrMaterialPreset)
        target.cmpreset = cmpreset.Clone();
}

// Requires at least one child, since the first one is read without a check; both callers test
// HasChildren beforehand.
void CQN_VeskObject::CopyContainerAttributesTo(CQN_VeskObject& target, unsigned flags) const
{
    // The getters are not const although they are only used for reading here.
    auto* self = const_cast<CQN_VeskObject*>(this);
    if (flags & AttrFill) {
        FillType ft{};
        self->GetFillType(ft);
        target.SetFillType(ft);
        CQN_Color c;
        self->GetFillColor(c);
        target.SetFillColor(c);
        // Through the getter: the members of a nested group hold the gradient.
        CQN_VeskGradient* gradient = nullptr;
        self->GetGradient(gradient);
        // The gradient returned by the getter belongs to the source, so the target gets a new
        // record made from it, or none if there is no gradient.
        target.side.Set(&CQN_VeskObjectSide::gradient_fill,
                        gradient ? MakeRecord<CQN_VeskGradient>(*gradient) : nullptr);
        double o = 1;
        self->GetFillOpacity(o);
        target.SetFillOpacity(o);
    }
    if (flags & AttrStroke) {
        StrokeType st{};
        self->GetStrokeType(st);
        target.StoreStrokeType(st);
        CQN_Color c;
        self->GetStrokeColor(c);
        target.SetStrokeColor(c);
        // Taken from the first child, which stands for the whole group here. Any type but Pen
        // clears the target's pen.
        target.stroke_pen = st == StrokeType::Pen ? children.front()->stroke_pen.Clone() : nullptr;
        double v = 1;
        self->GetStrokeWidth(v);
        target.SetStrokeWidth(v);
        self->GetStrokeOpacity(v);
        target.SetStrokeOpacity(v);
        StrokeCap cap{};
        self->GetLineCap(cap);
        target.SetLineCap(cap);
        StrokeJoin join{};
        self->GetLineJoin(join);
        target.SetLineJoin(join);
        self->GetMiterLimit(v);
        target.SetMiterLimit(v);
    }
    if (flags & AttrNames) {
        target.name2 = name2;
        target.name = name;
    }
    if (flags & AttrLayer) {
        CopyLayerFlags(*this, target);
        // A text target is always collapsed, whatever the source shows.
        target.expanded = target.kind == ObjectKind::Text ? false : expanded;
    }
    if (flags & AttrShadow)
        target.shadow_miter = shadow_miter;
    CutStyle cs{};
    self->GetCutStyle(cs);
    target.SetCutStyle(cs);
    if (!(flags & kLookOnly)) {
        target.SetWeld(weld);
        target.SetTool(tool);
        target.SetClip(clip);
    }
    // Dash pattern and derived records come from the first child as well; records attached to the
    // container itself are not read.
    const CQN_VeskObject& first = *children.front();
    if (flags & AttrStroke)
        CopyStrokeDash(first, target);
    CopyDerivedRecords(first, target, flags & (AttrRhinestone | AttrLattice | AttrLineFill | AttrPierce | AttrFill));
}

// PassLookToPierce relies on this. It calls the two copy methods directly, because kLookOnly is
// meant for them and CopyAttributesTo would overwrite the source file.
void CQN_VeskObject::CopyAppearanceTo(CQN_VeskObject& target) const
{
    // How the object looks and is cut, not what it is: the target keeps its
    // own weld, tool, clip mode and source file.
    if (HasChildren())
        CopyContainerAttributesTo(target, AttrFill | AttrStroke | kLookOnly);
    else
        CopyLeafAttributesTo(target, AttrFill | AttrStroke | kLookOnly);
}

void CQN_VeskObject::CopyRhinestoneLatticeTo(CQN_VeskObject& target) const
{
    // A group is represented by its first child, whereas CopyDerivedRecordsTo below reads the
    // object's own records even if it has children.
    const CQN_VeskObject& from = HasChildren() ? *children.front() : *this;
    CopyDerivedRecords(from, target, AttrRhinestone | AttrLattice);
}

void CQN_VeskObject::CopyDerivedRecordsTo(CQN_VeskObject& target) const
{
    CopyDerivedRecords(*this, target, AttrRhinestone | AttrLattice | AttrLineFill | AttrPierce);
}

void CQN_VeskObject::CopyToolSettingsTo(CQN_VeskObject& target) const
{
    const CQN_VeskObject& from = HasChildren() ? *children.front() : *this;
    target.SetTool(from.tool);
    // Cloned, so the two objects do not share one preset.
    target.cmpreset = from.cmpreset.Clone();
}

void CQN_VeskObject::SetPathList(const CQN_VeskPathList* list, unsigned flags)
{
    // Null means no change, not an empty list.
    if (!list)
        return;
    // The old paths go before the new ones are read, so the argument must not be this object's own
    // path list. The rectangles are not updated here; ConvertToShapeCopy does that itself after
    // the call.
    path_list.Clear();
    path_list.AppendCopiesOf(list, flags);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObject::ConvertToShapeCopy(unsigned kindFlag, unsigned pathSelection) const
{
    // Flag 1 asks for a canvas, but a canvas is a group: it draws and cuts
    // its members only, so copied paths of its own would vanish from the mat
    // and the cut. Every copy is a plain shape.
    (void)kindFlag;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto* self = const_cast<CQN_VeskObject*>(this);
    // Only paths are taken over, no colours or other attributes. If the selection yields no list,
    // an empty shape is returned and not null.
    if (const CQN_VeskPathList* list = self->GetEffectivePathList(pathSelection))
        shape->SetPathList(list, PathCloneBaseFromCurrent);
    shape->UpdateVisualBounds();
    return shape;
}

bool CQN_VeskObject::CreateAttachedPath(bool replace)
{
    const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::All);
    // An attached path needs exactly one path to follow; with none or several nothing is created,
    // and an existing attachment stays.
    if (!list || list->GetCount() != 1)
        return false;
    // An existing attachment counts as success unless the caller asks for a new one.
    if (side.Get().path_object) {
        if (!replace)
            return true;
        side.Set(&CQN_VeskObjectSide::path_object, nullptr);
    }
    side.Edit().path_object = std::make_unique<CQN_VeskObjectPath>();
    return side.Get().path_object->FollowObject(this);
}

bool CQN_VeskObject::BakeDerivedShape()
{
    if (HasChildren()) {
        // The results are not collected; a container reports true.
        for (auto& c : children)
            c->BakeDerivedShape();
        return true;
    }
    // Points at the slot and not at the shape, so that the kind can still be recognised further
    // down, after the shape has been moved out.
    std::unique_ptr<CQN_VeskObject>* source = nullptr;
    if (side.IsSet()) {
        CQN_VeskObjectSide& shapes = side.Edit();
        // Only one shape is baked: stones come before a lattice, and a lattice before a shadow
        // outline.
        if (shapes.rhinestone_shape)
            source = &shapes.rhinestone_shape;
        else if (shapes.lattice_shape)
            source = &shapes.lattice_shape;
        else if (shapes.shadow_shape)
            source = &shapes.shadow_shape;
    }
    if (!source)
        return true;
    // Leaves the slot empty and keeps the shape alive until the end of the method, since its
    // paths, rectangles and transform are still read.
    std::unique_ptr<CQN_VeskObject> shape = std::move(*source);
    path_list.Clear();
    path_list.AppendCopiesOf(&shape->path_list, 0);
    shape->path_list.Clear();
    visual_bounds = shape->visual_bounds;
    bounds = shape->bounds;
    // Compares slot addresses, which stay valid as long as the side record is not replaced in
    // between.
    if (source == &side.Get().rhinestone_shape) {
        MarkModified();
        transform.SetIdentity();
        // Derived shapes are rebuilt from their settings. If the settings stayed, the pattern
        // would be applied again to paths that already contain it; the lattice branch drops its
        // settings for the same reason.
        side.Set(&CQN_VeskObjectSide::rhinestone_settings, nullptr);
    } else if (source == &side.Get().lattice_shape) {
        ++ChangeCounter;
        // The lattice brings its own transform, which must match the paths just taken over. Baked
        // stones start from identity instead.
        transform = shape->transform;
        side.Set(&CQN_VeskObjectSide::lattice_settings, nullptr);
    } else {
        MarkModified();
    }
    // The shadow is part of the baked paths now; with the old style the object would ask for an
    // outline around them once more.
    style = ObjectStyle::Normal;
    return true;
}

// Drops each derived shape together with its settings, since settings left behind could bring the
// shape back. Children, rectangles, plain colours and stroke width are not touched.
void CQN_VeskObject::ClearContent()
{
    z.clear();
    z2.clear();
    path_list.Clear();
    cmpreset.reset();
    side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
    side.Set(&CQN_VeskObjectSide::path_object, nullptr);
    side.Set(&CQN_VeskObjectSide::rhinestone_shape, nullptr);
    side.Set(&CQN_VeskObjectSide::rhinestone_settings, nullptr);
    side.Set(&CQN_VeskObjectSide::lattice_shape, nullptr);
    side.Set(&CQN_VeskObjectSide::lattice_settings, nullptr);
    side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
    side.Set(&CQN_VeskObjectSide::linefill_settings, nullptr);
    side.Set(&CQN_VeskObjectSide::pierce_shape, nullptr);
    side.Set(&CQN_VeskObjectSide::pierce_settings, nullptr);
    side.Set(&CQN_VeskObjectSide::pattern_fill, nullptr);
    stroke_pen.reset();
    side.Set(&CQN_VeskObjectSide::gradient_fill, nullptr);
    shadow_cache_locked = false;
    selected = false;
    transform.SetIdentity();
    linked_object = nullptr;
}

// Removes the paths and what depends directly on them: the rectangles and the shadow outline with
// its lock flag. Attributes, transform and the settings of derived content remain.
void CQN_VeskObject::ClearGeometry()
{
    path_list.Clear();
    visual_bounds = bounds = {};
    side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
    shadow_cache_locked = false;
}

std::unique_ptr<CQN_VeskObjectGroupFolder> FillAreaWithCopies(const std::vector<CQN_VeskObject*>& objects,
                                                              const CQN_VeskFillArea& area)
{
    // All objects together form one tile, so their arrangement is repeated as a whole. An empty
    // list yields no layer.
    CQN_VeskBounds joint;
    if (!GetObjectsBoundsInches(objects, joint))
        return nullptr;
    const double w = joint.Width(), h = joint.Height(), s = area.spacing;
    // The step from one copy to the next must be positive, as it is the divisor below. Negative
    // spacing is possible as long as it is smaller in amount than the tile.
    if (w + s <= 0 || h + s <= 0)
        return nullptr;
    // A size that fits exactly often divides to a hair below the whole count
    // in binary; the tolerance keeps that last row and column.
    constexpr double kFitTolerance = 1e-9;
    // One spacing is taken off first because there is a gap before the first copy as well as after
    // each one. In a height of 10 with tiles of 2 and spacing 0.5, 9.5 / 2.5 = 3.8 gives 3 rows.
    const double rowsF = std::floor((area.y1 - area.y0 - s) / (h + s) + kFitTolerance);
    const double colsF = std::floor((area.x1 - area.x0 - s) / (w + s) + kFitTolerance);
    // The negated form also turns away NaN, for which every comparison is false.
    if (!(rowsF >= 1) || !(colsF >= 1))
        return nullptr;
    // Bounded so that a tiny object over a huge area cannot exhaust memory.
    constexpr double kMaxCopies = 100000;
    // Checked while the counts are still doubles, so a huge count cannot overflow the conversion
    // to int. A single object in 400 rows and 300 columns makes 120000 copies and is refused.
    if (rowsF * colsF * double(objects.size()) > kMaxCopies)
        return nullptr;
    const int rows = int(rowsF), cols = int(colsF);
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer->name = CQN_WideString("<Fill>");
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        double px = 0, py = 0;
        o->GetPosition(px, py);
        // The offset of this object within the tile, added to each copy's position so that the
        // objects keep their distances.
        const double ox = px - joint.x0, oy = py - joint.y0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Made without CloneKeepId, so the copies do not repeat the id of the original,
                // which itself is not moved.
                std::unique_ptr<CQN_VeskObject> copy = o->Clone(CloneGeometry, AttrAll);
                // With the area starting at 0, a tile width of 2 and spacing 0.5, the third column
                // (c = 2) begins at 0.5 + 2 * 2.5 = 5.5 inches.
                copy->MoveTo(area.x0 + s + c * (w + s) + ox, area.y0 + s + r * (h + s) + oy);
                // The layer takes ownership. All copies of one object are added before those of
                // the next.
                layer->AddChild(std::move(copy));
            }
    }
    return layer;
}

std::unique_ptr<CQN_VeskObjectGroupFolder> PasteAutoFill(const std::vector<CQN_VeskObject*>& objects,
                                                         const CQN_VeskFillArea& area)
{
    // Null comes back under the same conditions: no objects, no room for one copy, or too many
    // copies.
    return FillAreaWithCopies(objects, area);
}
