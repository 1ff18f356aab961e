// Fill, stroke, opacity and cut style of the base object, the per-object
// flags, and the operations on the object's own paths.
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "model/rhinestone/ObjectRhinestone.h"

namespace {

// Two colours are the same only if their modes match and Differs finds nothing. The colour setters
// use this to return early, so setting an equal colour marks nothing and forwards nothing.
bool SameColor(const CQN_Color& a, const CQN_Color& b)
{
    return a.mode == b.mode && !a.Differs(b);
}

// Calls f on each shape that exists. The pointers are borrowed from the side record for the length
// of the call, and a derived shape that is not built is null and is skipped.
template <class F>
void ForwardToShapes(std::initializer_list<CQN_VeskObject*> shapes, F&& f)
{
    for (CQN_VeskObject* s : shapes)
        if (s)
            f(*s);
}

// SetCutStyle returns on this value before touching the object or its derived shapes, so they keep
// the style they had.
constexpr std::int32_t kCutStyleNeverStored = 10;

} // namespace

// ---------------------------------------------------------------------------
// Fill and stroke

int CQN_VeskObject::GetFillColor(CQN_Color& out)
{
    out = fill_color;
    return 0;
}

void CQN_VeskObject::SetFillColor(const CQN_Color& color)
{
    if (SameColor(fill_color, color))
        return;
    MarkModified();
    fill_color = color;
    // The line fill shape is not in this list; it gets the stroke colour instead, in
    // SetStrokeColor.
    ForwardToShapes({side.Get().lattice_shape.get(), side.Get().rhinestone_shape.get()},
                    [&](CQN_VeskObject& s) { s.SetFillColor(color); });
    // Has to come after the field is written, because the pierce shape is refreshed by copying
    // from the fields of this object.
    PassLookToPierce();
}

int CQN_VeskObject::GetFillType(FillType& out)
{
    out = fill_type;
    return 0;
}

void CQN_VeskObject::SetFillType(FillType type)
{
    // This value is refused outright: the type, the gradient and the pattern all stay as they are.
    if (std::int32_t(type) == 4)
        return;
    if (type != fill_type) {
        MarkModified();
        fill_type = type;
        ForwardToShapes({side.Get().lattice_shape.get(), side.Get().linefill_shape.get()},
                        [&](CQN_VeskObject& s) { s.SetFillType(type); });
    }
    // Outside the change check on purpose of effect: setting None on an object that already has
    // None still drops a gradient or pattern record attached to it.
    if (type == FillType::None) {
        side.Set(&CQN_VeskObjectSide::gradient_fill, nullptr);
        side.Set(&CQN_VeskObjectSide::pattern_fill, nullptr);
    }
    PassLookToPierce();
}

int CQN_VeskObject::GetStrokeColor(CQN_Color& out)
{
    // The pen's colour wins only while the stroke type is Pen and a pen record exists. A Pen
    // stroke without a record falls back to the plain stroke colour.
    out = stroke_type == StrokeType::Pen && stroke_pen ? stroke_pen->color : stroke_color;
    return 0;
}

// Compares and writes the plain stroke colour only. While a pen is in use, GetStrokeColor goes on
// answering with the pen's colour.
void CQN_VeskObject::SetStrokeColor(const CQN_Color& color)
{
    if (SameColor(stroke_color, color))
        return;
    MarkModified();
    stroke_color = color;
    ForwardToShapes(
        {side.Get().lattice_shape.get(), side.Get().rhinestone_shape.get(), side.Get().linefill_shape.get()},
        [&](CQN_VeskObject& s) { s.SetStrokeColor(color); });
    PassLookToPierce();
}

int CQN_VeskObject::GetStrokeType(StrokeType& out)
{
    out = stroke_type;
    return 0;
}

// Changes the type alone; the pen record is left as it is, so a caller switching to or from Pen
// sets stroke_pen itself, as the attribute copies do.
void CQN_VeskObject::StoreStrokeType(StrokeType type)
{
    if (std::int32_t(type) == 3 || type == stroke_type)
        return;
    MarkModified();
    stroke_type = type;
    for (CQN_VeskObject* s :
         {side.Get().lattice_shape.get(), side.Get().rhinestone_shape.get(), side.Get().linefill_shape.get()})
        if (s)
            s->StoreStrokeType(type);
    PassLookToPierce();
}

int CQN_VeskObject::GetStrokeWidth(double& out)
{
    out = stroke_width;
    return 0;
}

bool CQN_VeskObject::SetStrokeWidth(double width)
{
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // widths. A refused width changes nothing.
    if (!(width > 0))
        return false;
    if (width == stroke_width)
        return true;
    stroke_width = width;
    if (side.Get().linefill_shape)
        side.Get().linefill_shape->SetStrokeWidth(width);
    MarkModified();
    PassLookToPierce();
    return true;
}

// Multiplies the width of the object and then, recursively, each descendant's own width, so their
// proportions hold: with a factor of 1.5, widths 2 and 4 become 3 and 6.
void CQN_VeskObject::ScaleStrokeWidth(double factor)
{
    const double w = stroke_width * factor;
    // A product that is zero, negative or NaN ends the call before the children are reached, so
    // that whole branch keeps its widths.
    if (!(w > 0))
        return;
    if (w != stroke_width) {
        stroke_width = w;
        if (side.Get().linefill_shape)
            side.Get().linefill_shape->SetStrokeWidth(w);
        MarkModified();
        PassLookToPierce();
    }
    for (auto& c : children)
        c->ScaleStrokeWidth(factor);
}

int CQN_VeskObject::GetFillOpacity(double& out)
{
    out = fill_alpha;
    return 0;
}

bool CQN_VeskObject::SetFillOpacity(double opacity)
{
    // A negative opacity is not ignored as a bad width is: 0 is stored and false is returned.
    // Passing -0.2 to an object at 0.5 leaves it at 0.
    const bool ok = !(opacity < 0);
    const double v = ok ? opacity : 0.0;
    if (v != fill_alpha) {
        fill_alpha = v;
        MarkModified();
        PassLookToPierce();
    }
    return ok;
}

int CQN_VeskObject::GetStrokeOpacity(double& out)
{
    out = stroke_alpha;
    return 0;
}

bool CQN_VeskObject::SetStrokeOpacity(double opacity)
{
    const bool ok = !(opacity < 0);
    const double v = ok ? opacity : 0.0;
    if (v != stroke_alpha) {
        stroke_alpha = v;
        MarkModified();
        PassLookToPierce();
    }
    // Runs even when the object's own value did not change, so a line fill shape whose opacity has
    // drifted is brought back in line. It receives the clamped value, not the argument.
    if (side.Get().linefill_shape)
        side.Get().linefill_shape->SetStrokeOpacity(v);
    return ok;
}

int CQN_VeskObject::GetLineCap(StrokeCap& out)
{
    out = stroke_cap;
    return 0;
}

void CQN_VeskObject::SetLineCap(StrokeCap cap)
{
    if (cap == stroke_cap)
        return;
    stroke_cap = cap;
    MarkModified();
    PassLookToPierce();
}

int CQN_VeskObject::GetLineJoin(StrokeJoin& out)
{
    out = stroke_join;
    return 0;
}

void CQN_VeskObject::SetLineJoin(StrokeJoin join)
{
    if (join == stroke_join)
        return;
    stroke_join = join;
    MarkModified();
    PassLookToPierce();
}

int CQN_VeskObject::GetMiterLimit(double& out)
{
    out = stroke_miter;
    return 0;
}

bool CQN_VeskObject::SetMiterLimit(double limit)
{
    // A negative limit is refused and the old one kept, unlike the opacities, which are clamped to
    // 0. Zero is accepted.
    if (limit < 0)
        return false;
    if (limit != stroke_miter) {
        stroke_miter = limit;
        MarkModified();
        PassLookToPierce();
    }
    return true;
}

int CQN_VeskObject::GetCutStyle(CutStyle& out)
{
    out = cutdraw_type;
    return 0;
}

// Stores the style and counts a change only if it differs, but hands it to the derived shapes in
// either case, so that they end up with the style of the object they were built from.
void CQN_VeskObject::SetCutStyle(CutStyle style)
{
    if (std::int32_t(style) == kCutStyleNeverStored)
        return;
    if (style != cutdraw_type) {
        ++ChangeCounter;
        cutdraw_type = style;
        PassLookToPierce();
    }
    ForwardToShapes(
        {side.Get().rhinestone_shape.get(), side.Get().lattice_shape.get(), side.Get().linefill_shape.get()},
        [&](CQN_VeskObject& s) { s.SetCutStyle(style); });
}

// Refreshes the whole look of the pierce shape from the current fields, whichever one changed. The
// setters call it last for that reason. The copy runs through the setters of the pierce shape,
// which would pass the look on again if that shape had a pierce shape of its own.
void CQN_VeskObject::PassLookToPierce()
{
    if (CQN_VeskObject* pierce = side.Get().pierce_shape.get())
        CopyAppearanceTo(*pierce);
}

void CQN_VeskObject::SetCutIfDraw()
{
    // Styles other than Draw are left alone, whereas SetDrawIfNotDraw turns every other style into
    // Draw.
    if (cutdraw_type == CutStyle::Draw)
        SetCutStyle(CutStyle::Cut);
}

void CQN_VeskObject::SetDrawIfNotDraw()
{
    if (cutdraw_type != CutStyle::Draw)
        SetCutStyle(CutStyle::Draw);
}

// ---------------------------------------------------------------------------
// Flags

bool CQN_VeskObject::IsSelected() const
{
    // With a proxy set, the object's own flag is not consulted and the question goes along the
    // chain of proxies, which therefore must not form a loop.
    const CQN_VeskObject* proxy = side.Get().selection_proxy;
    return proxy ? proxy->IsSelected() : selected;
}

namespace {
/// What a shape outside the page tree stands for: the source of a derived
/// copy, the design of a stone layout, the layout of a stone part.
const CQN_VeskObject* SelectionCarrier(const CQN_VeskObject& object)
{
    // The proxy takes precedence over any stone relation.
    if (const CQN_VeskObject* proxy = object.side.Get().selection_proxy)
        return proxy;
    const auto* stones = dynamic_cast<const CQN_VeskObjectRhinestone*>(&object);
    if (stones == nullptr)
        return nullptr;
    // The static cast relies on IsRhinestonePart being true only for the part class. A part leads
    // to its owner, any other stone object to its source.
    if (stones->IsRhinestonePart())
        return static_cast<const CQN_VeskObjectRhinestonePart*>(stones)->GetOwner();
    return stones->GetSource();
}
} // namespace

bool CQN_VeskObject::IsInSelection() const
{
    // Climbs through parents and, at an object that has none, jumps to what it stands for and
    // climbs on from there. A parentless stone part thus leads to its layout, then to the source
    // design, then to the groups around that design; one selected object on the way is enough.
    for (const CQN_VeskObject* o = this; o != nullptr;
         o = o->parent != nullptr ? o->parent : SelectionCarrier(*o))
        if (o->IsSelected())
            return true;
    return false;
}

void CQN_VeskObject::SetSelected(bool flag, bool recursive)
{
    selected = flag;
    // The derived shapes take the flag without their children. The caller's recursive choice
    // applies only to the real children below.
    for (CQN_VeskObject* s :
         {side.Get().dash_copy.get(), side.Get().lattice_shape.get(), side.Get().rhinestone_shape.get()})
        if (s)
            s->SetSelected(flag, false);
    if (recursive)
        for (auto& c : children)
            c->SetSelected(flag, recursive);
}

// Looks at the ancestors and not at the object's own flag. A hidden ancestor that is not
// group-like does not count.
bool CQN_VeskObject::CanShow() const
{
    for (const CQN_VeskObject* p = parent; p; p = p->parent)
        if (p->IsGroupLike() && !p->visible)
            return false;
    return true;
}

void CQN_VeskObject::SetVisible(bool flag)
{
    if (flag != visible) {
        // Showing is refused under a hidden group, and the return skips the children too. Hiding
        // is allowed at any time.
        if (flag && !CanShow())
            return;
        ++ChangeCounter;
        visible = flag;
    }
    // Children get the flag even if this object already had it, which levels out members that
    // differed. The own flag must be written first, because a child being shown asks CanShow,
    // which reads it.
    for (auto& c : children)
        c->SetVisible(flag);
}

namespace
{
// Inverts the object's own flag and each descendant's, so that members that
// differed from their container go on differing: toggled twice, every flag
// is back where it was and a member the user hid stays out of the cut.
void InvertVisibility(CQN_VeskObject& object)
{
    // Writes the flags directly instead of calling SetVisible, which would give all members the
    // same value. In a visible group with A visible and B hidden, one toggle hides the group and A
    // and shows B; the next one restores all three.
    ++ChangeCounter;
    object.visible = !object.visible;
    for (const auto& c : object.Children())
        InvertVisibility(*c);
}
} // namespace

void CQN_VeskObject::ToggleVisible()
{
    // Whether the toggle may happen is decided once, before any flag changes.
    if (!visible && !CanShow())
        return;
    InvertVisibility(*this);
}

void CQN_VeskObject::SetLocked(bool flag)
{
    if (flag != locked) {
        ++ChangeCounter;
        locked = flag;
    }
    // Every descendant ends up with the same value, whereas ToggleLocked inverts each flag by
    // itself and so keeps a mixed group mixed.
    for (auto& c : children)
        c->SetLocked(flag);
}

void CQN_VeskObject::ToggleLocked()
{
    ++ChangeCounter;
    locked = !locked;
    for (auto& c : children)
        c->ToggleLocked();
}

// The pierce shape is not told: clip mode, weld and tool are the settings that CopyAppearanceTo
// leaves to its target.
void CQN_VeskObject::SetClip(ClipMode mode)
{
    if (mode != clip) {
        ++ChangeCounter;
        clip = mode;
    }
}

void CQN_VeskObject::SetFillRule(FillRule rule)
{
    if (rule != fill_rule) {
        ++ChangeCounter;
        fill_rule = rule;
        PassLookToPierce();
    }
}

void CQN_VeskObject::SetBlendMode(std::int32_t mode)
{
    if (mode != blend_mode) {
        ++ChangeCounter;
        blend_mode = mode;
        PassLookToPierce();
    }
}

void CQN_VeskObject::SetWeld(bool flag)
{
    if (flag != weld) {
        ++ChangeCounter;
        weld = flag;
    }
}

void CQN_VeskObject::SetTool(std::int32_t number)
{
    // Clamped before the comparison, so passing -3 to an object with tool 0 counts as no change.
    if (number < 0)
        number = 0;
    if (number != tool) {
        ++ChangeCounter;
        tool = number;
    }
}

// ---------------------------------------------------------------------------
// Paths

int CQN_VeskObject::CountSubpaths(bool withChildren)
{
    int count = 0;
    // No path list counts as zero subpaths, and the children can still add theirs.
    if (const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::All))
        count = int(list->GetCount());
    if (withChildren)
        for (auto& c : children)
            count += c->CountSubpaths(true);
    return count;
}

int CQN_VeskObject::CountAnchorNodesOwn()
{
    // The outline's nodes, not those of a lattice, line fill or stones built
    // on it: they are what the node tools and Simplify work on.
    const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    return list ? list->CountAnchorNodes() : 0;
}

int CQN_VeskObject::CountAnchorNodes(bool withChildren)
{
    int count = CountAnchorNodesOwn();
    // A container answers with its own count alone, so its children are not added even when they
    // are asked for.
    if (withChildren && !IsContainer())
        for (auto& c : children)
            count += c->CountAnchorNodes(true);
    return count;
}

void CQN_VeskObject::ReversePaths()
{
    // Returning here keeps an object without own paths from being marked as modified.
    if (path_list.IsEmpty())
        return;
    for (const auto& p : path_list.Paths())
        p->Reverse();
    MarkModified();
}

void CQN_VeskObject::CloseOpenPaths()
{
    bool closed = false;
    for (const auto& p : path_list.Paths())
        if (!p->closed) {
            p->Close();
            closed = true;
        }
    // The list bounds are recomputed once, after the last path is closed, and an object whose
    // paths were all closed already is not marked as modified.
    if (closed) {
        path_list.RecomputeListBounds();
        MarkModified();
    }
}

void CQN_VeskObject::RemoveInnerPaths()
{
    // An object with children passes the request down and leaves its own path list as it is.
    if (HasChildren()) {
        for (auto& c : children)
            c->RemoveInnerPaths();
        return;
    }
    path_list.RemoveInnerPaths();
}

namespace {
// Adds the skipping of inner paths for the two blackout styles and keeps the caller's flags.
// HitTestPrecise applies the same rule to hit tests.
unsigned NodeSearchFlags(const CQN_VeskObject& o, unsigned flags)
{
    if (o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout)
        flags |= PathFindSkipInner;
    return flags;
}
} // namespace

// Node searches see the paths the user edits: the own paths, or the shadow
// outline the object is drawn by. A line fill, lattice or pierce is rebuilt
// from them, and an edit made in it would be lost at the next rebuild.
CQN_VeskPathNode* CQN_VeskObject::FindNodeNear(double x, double y, unsigned flags, double* distance)
{
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    // The point comes in inches and the paths are searched in internal units. Without a path list
    // the result is null and the distance is not written.
    return list ? list->FindNodeNear(x * UnitsPerInch, y * UnitsPerInch, NodeSearchFlags(*this, flags), distance) : nullptr;
}

CQN_VeskPathNode* CQN_VeskObject::FindNodeAt(double x, double y, unsigned flags)
{
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    return list ? list->FindNodeAt(x * UnitsPerInch, y * UnitsPerInch, NodeSearchFlags(*this, flags)) : nullptr;
}
