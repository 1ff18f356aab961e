/*
 * Builds plain path shapes, groups and layers out of document objects and puts them in the
 * originals' places. `ConvertToPaths` feeds the sources to `ConvertObject`, which works from the
 * members upwards, picks a builder by kind and hands the result to `Swap`. `Swap` has two modes:
 * while `pending_` is set it only queues the replacement, otherwise it exchanges the objects at
 * once. Shapes and glyphs are copied, whereas groups and layers give their members away, so a
 * container is left empty once its builder has run.
 */
#include "pathops/ObjectUtilsPath.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectDash.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

namespace {

// A shape carries its own fill and stroke; a container takes over names and layer only, because
// its members already hold their paint.
constexpr unsigned kShapeAttributes = AttrFill | AttrStroke | AttrNames | AttrLayer;
constexpr unsigned kContainerAttributes = AttrNames | AttrLayer;

bool IsBlackout(const CQN_VeskObject& o)
{
    return o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout;
}

// A snapshot of the members: converting one may replace it in the parent's list, which would upset
// a loop running over `Children()` itself.
std::vector<CQN_VeskObject*> ChildPointers(const CQN_VeskObject& o)
{
    std::vector<CQN_VeskObject*> out;
    for (const auto& c : o.Children())
        out.push_back(c.get());
    return out;
}

/// The dash pieces of a dashed object, or null when it does not dash.
std::unique_ptr<CQN_VeskObjectDash> DashesOf(CQN_VeskObject& o)
{
    if (!o.HasStrokeDash())
        return nullptr;
    auto dash = std::make_unique<CQN_VeskObjectDash>();
    // A failed build counts as "not dashed": `PathCopy` then falls back on the object's own paths.
    if (!dash->BuildFromObject(&o))
        return nullptr;
    return dash;
}

/// A shape with the effective paths of `source` (the dash pieces when it
/// dashes), holes dropped for the blackout styles of `styleOf`.
std::unique_ptr<CQN_VeskObjectShape> PathCopy(CQN_VeskObject& source, const CQN_VeskObject& styleOf,
                                              bool& dashed)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    std::unique_ptr<CQN_VeskObjectDash> dash = DashesOf(source);
    dashed = dash != nullptr;
    // `from` may refer to the dash object, so `dash` has to live until the paths are copied.
    CQN_VeskObject& from = dash ? static_cast<CQN_VeskObject&>(*dash) : source;
    shape->MergeZIds(&from);
    shape->MergeZ2Ids(&from);
    CQN_VeskPathList* list = from.GetEffectivePathList(EffectivePaths::All);
    const bool blackout = IsBlackout(styleOf);
    // The marks must be set before the copy, since `PathCloneSkipInner` goes by them.
    if (blackout)
        list->MarkInnerPaths();
    shape->GetPathList().AppendCopiesOf(list,
                                        PathCloneBaseFromCurrent | (blackout ? PathCloneSkipInner : 0u));
    shape->UpdateVisualBounds();
    return shape;
}

/// The shape of one glyph of a text: the glyph's paths in the text's fill
/// and stroke; a dashed glyph gives its dash pieces in its own stroke colour.
std::unique_ptr<CQN_VeskObjectShape> GlyphShape(CQN_VeskObject& text, CQN_VeskObject& glyph)
{
    bool dashed = false;
    std::unique_ptr<CQN_VeskObjectShape> shape = PathCopy(glyph, glyph, dashed);
    // The text's paint comes first and the dash colour after it; the other way round the text's
    // stroke would overwrite the glyph's.
    text.CopyAttributesTo(*shape, AttrFill | AttrStroke);
    if (dashed) {
        CQN_Color stroke;
        glyph.GetStrokeColor(stroke);
        shape->SetStrokeColor(stroke);
        shape->SetStrokeDash(nullptr, false);
    }
    return shape;
}

// Accepts exactly two members, with the text in either place; any other count gives null. If both
// are texts, the first is taken.
CQN_VeskObject* TextChild(const CQN_VeskObject& o)
{
    if (o.GetChildCount() != 2)
        return nullptr;
    if (o.GetChild(0)->GetKind() == ObjectKind::Text)
        return o.GetChild(0);
    if (o.GetChild(1)->GetKind() == ObjectKind::Text)
        return o.GetChild(1);
    return nullptr;
}

// Moves the members instead of copying them. `from` is empty afterwards, so the caller must either
// put the result in its place or move the members back.
std::unique_ptr<CQN_VeskObject> MoveChildrenInto(CQN_VeskObject& from, std::unique_ptr<CQN_VeskObject> into)
{
    from.CopyAttributesTo(*into, kContainerAttributes);
    for (auto& child : from.RemoveAllChildren(false))
        into->AddChild(std::move(child));
    into->RecomputeBoundsRecursive(false);
    return into;
}

/// One layer of stone shapes, coloured as the stones are drawn.
/// The stones of a kind live in the layout's part of that kind once it is
/// built, else among the layout's own paths.
std::unique_ptr<CQN_VeskObject> StoneLayer(const CQN_VeskObjectRhinestone& layout, bool fill,
                                           const CQN_Color& colour)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    const CQN_VeskObjectRhinestonePart* part = fill ? layout.GetFillPart() : layout.GetOutlinePart();
    const CQN_VeskPathList& stones = part ? part->GetPathList() : layout.GetPathList();
    for (const auto& p : stones.Paths()) {
        // Needed when the part is not built: the layout's own list can then hold outline and fill
        // stones together, and each call picks out one kind.
        if (p->fillStone != fill)
            continue;
        auto stone = std::make_unique<CQN_VeskObjectShape>();
        stone->GetPathList().AddPath(p->Clone(PathCloneBaseFromCurrent));
        stone->UpdateVisualBounds();
        layer->AddChild(std::move(stone));
    }
    // Null rather than an empty layer, so `ConvertRhinestones` adds only layers that hold stones.
    if (!layer->HasChildren())
        return nullptr;
    layer->SetFillColor(colour);
    // The test is exact. Red 1, green 1, blue 1 gets a black stroke; red 1, green 1, blue 0 takes
    // the other branch, and its stones lose their stroke.
    const bool white = colour.red == 1 && colour.green == 1 && colour.blue == 1;
    if (!white)
        for (const auto& c : layer->Children())
            c->stroke_type = StrokeType::None;
    else
        layer->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    layer->RecomputeBoundsRecursive(false);
    return layer;
}

} // namespace

bool CQN_VeskObjectUtilsPath::Swap(CQN_VeskObject* object, std::unique_ptr<CQN_VeskObject> replacement)
{
    CQN_VeskObject* parent = object->GetParent();
    if (pending_) {
        // The object stays in its parent for now. The set admits it once: a second replacement for
        // the same object is refused and dropped, as happens when a source shape is reached again
        // through its group.
        if (!replacement || !parent || !swapped_->Insert(object))
            return false;
        created_.push_back(replacement.get());
        pending_->Add(object, std::move(replacement));
        return true;
    }
    if (!replacement || !parent || parent->IndexOfChild(object) < 0)
        return false;
    // Taken before the move, which leaves `replacement` null.
    CQN_VeskObject* placed = replacement.get();
    ForgetObject(object);
    // `old` owns the replaced object until the function returns; after a true result the caller's
    // `object` pointer must not be used.
    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(replacement));
    // The object may itself be the result of an earlier conversion, and the list must not keep a
    // pointer to it.
    std::erase(created_, object);
    created_.push_back(placed);
    return true;
}

bool CQN_VeskObjectUtilsPath::ConvertToPaths()
{
    created_.clear();
    // Sources share their top-level objects: each is reset once.
    CQN_VeskPointerSet<CQN_VeskObject> reset(sources.size());
    for (CQN_VeskObject* s : sources) {
        if (!s)
            continue;
        CQN_VeskObject* top = s->GetTopLevelAncestor();
        if (reset.Insert(top ? top : s))
            (top ? top : s)->ResetTransform(TransformMatrixOnly);
    }
    // Each parent's rectangles are refreshed once, when all is in place.
    const auto holds = HoldSourceParents(sources);
    CQN_VeskPendingSwaps pending;
    CQN_VeskPointerSet<CQN_VeskObject> swapped(sources.size());
    pending_ = &pending;
    swapped_ = &swapped;
    const std::vector<CQN_VeskObject*> copy = sources;
    for (CQN_VeskObject* s : copy)
        if (s && !swapped.Contains(s))
            ConvertObject(s, 0);
    // Both pointers refer to locals of this function, so they are cleared before it ends; later
    // calls of `Swap` then exchange at once.
    pending_ = nullptr;
    swapped_ = nullptr;
    // Forgotten first and replaced afterwards, the same order as in `Swap`.
    ForgetObjects(swapped);
    pending.ApplyAll();
    return true;
}

bool CQN_VeskObjectUtilsPath::ConvertObject(CQN_VeskObject* object, unsigned flags)
{
    if (!object)
        return false;
    // Tested before the kind, so any object with a rhinestone layout becomes stone layers, and its
    // members are not converted one by one.
    if (object->side.Get().rhinestone_shape)
        return ConvertRhinestones(object);
    if (object->GetKind() == ObjectKind::GroupPath)
        return Swap(object, ConvertGroupPath(*object, flags));
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(object);
    if (text && text->GetTextKind() == TextKind::Arched && (flags & ConvertArchByWords))
        return ConvertArchTextByWords(object, flags);

    // A text's members are its glyphs, which `ConvertText` reads itself; converting them here
    // would replace them under it.
    if (object->GetKind() != ObjectKind::Text) {
        for (CQN_VeskObject* c : ChildPointers(*object))
            ConvertObject(c, flags);
        // The queued members go in now, because `ConvertGroup` and `ConvertLayer` are about to
        // move the member list; without this they would carry the old members along.
        if (pending_)
            pending_->Apply(object);
    }

    std::unique_ptr<CQN_VeskObject> replacement;
    switch (object->GetKind()) {
    case ObjectKind::Group:
        replacement = ConvertGroup(*object);
        break;
    case ObjectKind::Shape:
        replacement = ConvertShape(*object);
        break;
    case ObjectKind::Text:
        replacement = ConvertText(*object, flags);
        break;
    case ObjectKind::Image:
        return true;
    case ObjectKind::Layer:
        replacement = ConvertLayer(*object);
        break;
    default:
        // False speaks of this object only: its members may have been converted above.
        return false;
    }
    if (!replacement)
        return false;
    if (object->GetParent())
        return Swap(object, std::move(replacement));
    // A loose container takes its replacement's members itself.
    if (IsGroupLikeKind(object->GetKind()) && IsGroupLikeKind(replacement->GetKind())) {
        // The builder has emptied `object`; members left in `replacement` would be destroyed with
        // it.
        for (auto& child : replacement->RemoveAllChildren(false))
            object->AddChild(std::move(child));
        return true;
    }
    return false;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsPath::ConvertShape(CQN_VeskObject& object)
{
    bool dashed = false;
    std::unique_ptr<CQN_VeskObjectShape> shape = PathCopy(object, object, dashed);
    object.CopyAttributesTo(*shape, kShapeAttributes);
    // The paths are the dash pieces already, so a dash kept on the shape would cut them again. It
    // follows the attribute copy, which includes the stroke.
    if (dashed)
        shape->SetStrokeDash(nullptr, false);
    return shape;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsPath::ConvertText(CQN_VeskObject& text, unsigned flags)
{
    std::unique_ptr<CQN_VeskObject> group;
    if (flags & ConvertTextsToLayers)
        group = std::make_unique<CQN_VeskObjectGroupFolder>();
    else
        group = std::make_unique<CQN_VeskObjectGroup>();
    text.CopyAttributesTo(*group, kContainerAttributes);
    // An empty member could be neither seen nor cut.
    for (CQN_VeskObject* glyph : ChildPointers(text))
        if (GlyphHasOutline(*glyph))
            group->AddChild(GlyphShape(text, *glyph));
    // A text of spaces alone gives an empty group, not null, and is still replaced.
    group->RecomputeBoundsRecursive(false);
    return group;
}

bool CQN_VeskObjectUtilsPath::GlyphHasOutline(CQN_VeskObject& glyph)
{
    const CQN_VeskPathList* list = glyph.GetEffectivePathList(EffectivePaths::All);
    return list && !list->IsEmpty();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsPath::ConvertGroup(CQN_VeskObject& group)
{
    return MoveChildrenInto(group, std::make_unique<CQN_VeskObjectGroup>());
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsPath::ConvertLayer(CQN_VeskObject& layer)
{
    return MoveChildrenInto(layer, std::make_unique<CQN_VeskObjectGroupFolder>());
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsPath::ConvertGroupPath(CQN_VeskObject& object,
                                                                          unsigned flags)
{
    CQN_VeskObject* text = TextChild(object);
    // Without a text the null makes `Swap` refuse, and the object stays as it is. With one, only
    // the text survives; the other member goes with the replaced object.
    return text ? ConvertText(*text, flags) : nullptr;
}

bool CQN_VeskObjectUtilsPath::ConvertRhinestones(CQN_VeskObject* object)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer->name = object->name;
    CQN_Color strokeColour, fillColour;
    object->GetStrokeColor(strokeColour);
    object->GetFillColor(fillColour);
    if (const CQN_VeskObjectRhinestone* stones = RhinestoneLayoutOf(*object)) {
        if (auto outline = StoneLayer(*stones, false, strokeColour))
            layer->AddChild(std::move(outline));
        if (auto fill = StoneLayer(*stones, true, fillColour))
            layer->AddChild(std::move(fill));
    }
    // Without a layout the layer stays empty but still takes the object's place.
    layer->RecomputeBoundsRecursive(false);
    Swap(object, std::move(layer));
    return true;
}

bool CQN_VeskObjectUtilsPath::ConvertArchTextByWords(CQN_VeskObject* text, unsigned)
{
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = "<Text Folder>";
    CQN_VeskObject* word = nullptr;
    for (CQN_VeskObject* child : ChildPointers(*text)) {
        const auto* glyph = dynamic_cast<const CQN_VeskObjectGlyph*>(child);
        // A member that is no glyph reads as 0, which is no blank, so it joins the current word.
        const char16_t c = glyph ? glyph->glyph_id : 0;
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // Only ends the word; the next layer is made when another glyph comes. "ab  cd" with
            // two spaces thus gives two layers, a b and c d, and no empty one between them.
            word = nullptr;
            continue;
        }
        std::unique_ptr<CQN_VeskObjectShape> shape = GlyphShape(*text, *child);
        if (!word) {
            auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            // The folder takes over the layer below, but the object itself does not move, so
            // `word` stays valid for the glyphs that follow.
            word = layer.get();
            folder->AddChild(std::move(layer));
        }
        word->AddChild(std::move(shape));
    }
    folder->RecomputeBoundsRecursive(false);
    return Swap(text, std::move(folder));
}
