/*
 * Builds a cast shadow and a drop shadow from the selected objects, both relying on a foreground
 * outline that SetSource prepares and Apply requires. The cast shadow maps the entries through a
 * light and perspective projection in Apply, and joins, cuts and colours the parts when its result
 * group is built. The drop shadow does this work in Apply, on a shifted copy of the outline, and
 * its result group holds a clone. Neither commit touches the source objects; the shadow is handed
 * over through BuildResultGroup.
 */
#include "effects/Shadows.h"

#include "document/selection/Selection.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/PathList.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsOffset.h"

#include <cmath>
#include <unordered_set>

namespace {

/// Held one unit away from zero on its side: the projection has no image
/// there, and no coordinate that is not finite may reach a design.
double AwayFromZero(double d)
{
    // 40 passes unchanged, 0.3 and zero become 1, and -0.3 becomes -1. NaN and infinities give 1
    // as well.
    if (std::fabs(d) >= 1.0 || !std::isfinite(d))
        return std::isfinite(d) ? d : 1.0;
    return d < 0 ? -1.0 : 1.0;
}

std::unique_ptr<CQN_VeskObjectGroup> GroupWithCopyOf(CQN_VeskObject* object)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (object)
        group->AddChild(object->Clone(CloneGeometry, AttrAll));
    return group;
}

} // namespace

// The caller owns the outline: null without entries, a shape copy for one object, a union for
// several.
std::unique_ptr<CQN_VeskObject> BuildForegroundOutline(const CQN_VeskFx& fx)
{
    if (fx.entries.empty())
        return nullptr;
    if (fx.entries.size() == 1)
        return fx.entries.front().first->ConvertToShapeCopy(0, EffectivePaths::All);
    std::vector<CQN_VeskObject*> objects;
    for (const auto& [object, entry] : fx.entries)
        objects.push_back(object);
    return UnionShapes(objects, true);
}

// --- cast shadow -------------------------------------------------------------------------------

CQN_VeskFxCastShadow::CQN_VeskFxCastShadow() = default;
CQN_VeskFxCastShadow::~CQN_VeskFxCastShadow() = default;

bool CQN_VeskTranslateCurve_CastShadow::MapPoint(double x, double y, double& outX, double& outY)
{
    subdivideCurves = false;
    const double cx = ((rectangle.x1 - rectangle.x0) / 2 + rectangle.x0) * UnitsPerInch;
    const double height = rectangle.Height() * UnitsPerInch;
    const double base = UnitsPerInch * rectangle.y1;
    const double lx = UnitsPerInch * settings->lightX + cx;
    // The light's height counts from the top of the bounds: lightY 0 puts it level with the top
    // edge.
    const double ly = UnitsPerInch * settings->lightY + height;
    const double lz = -UnitsPerInch * std::fabs(settings->lightZ);
    // Height above the lower edge. For a point on that edge hp is 0 and r is 1, and with ly and v
    // of at least 1 the point maps to itself, so the shadow stays attached to the object's foot.
    const double hp = base - y;
    // A point at the light's height would be thrown to infinity.
    const double r = ly / AwayFromZero(ly - hp);
    // Follows the ray from the light through the point down to the ground. With height 96, ly 192
    // and lz -96, a point on the top edge has hp 96, r 2 and gz 96.
    const double gx = lx + r * (x - lx);
    const double gz = lz * (1 - r);
    const double v = UnitsPerInch * settings->viewDistance;
    const double den = AwayFromZero(gz + v);
    outX = (gx - cx) * v / den + cx;
    // The ground point seen in perspective from distance v. With the numbers above and v 288, den
    // is 384 and q is 24: the top edge lands at base - 24 for a positive lightZ, otherwise at base
    // + 24.
    const double q = (0 - height) * v / den + height;
    outY = settings->lightZ > 0 ? base - q : base + q;
    return true;
}

bool CQN_VeskFxCastShadow::SetSource(CQN_VeskSelection* selection, unsigned flags)
{
    (void)CQN_VeskFx::SetSource(selection, flags);
    // The base call's result is dropped; success means that there is an outline, without which
    // Apply refuses to run.
    foreground = BuildForegroundOutline(*this);
    return foreground != nullptr;
}

bool CQN_VeskFxCastShadow::Apply()
{
    ClearResults();
    if (!foreground)
        return false;
    MapEntries(mapper);
    return true;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskFxCastShadow::BuildShadow()
{
    // The base version is named explicitly, because this class's own BuildResultGroup calls
    // BuildShadow and would recurse without end.
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(0);
    std::unique_ptr<CQN_VeskObject> shadow;
    bool merged = false;
    if (!settings.separateParts && group->GetChildCount() == 1) {
        shadow = std::move(group->RemoveAllChildren(false).front());
    } else if (!settings.separateParts && group->GetChildCount() > 1) {
        std::vector<CQN_VeskObject*> shapes;
        for (const auto& c : group->Children())
            shapes.push_back(c.get());
        shadow = UnionShapes(shapes, true);
        merged = true;
    } else {
        shadow = std::move(group);
    }
    if (!shadow)
        return nullptr;
    if (settings.removeForeground) {
        // The path engine reads no outline from a group, so parts kept apart
        // are cut one by one; a part the cut gives nothing for stays whole.
        if (shadow->IsGroupKind()) {
            // Replacements are gathered first and swapped in after the loop, so that the list of
            // children does not change while it is being iterated.
            std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>> swaps;
            for (const auto& c : shadow->Children())
                if (std::unique_ptr<CQN_VeskObject> cut =
                        CombineTwoShapes(foreground.get(), c.get(), ShapeOp::BMinusA, true))
                    swaps.emplace_back(c.get(), std::move(cut));
            (void)shadow->ReplaceChildren(std::move(swaps));
        } else if (std::unique_ptr<CQN_VeskObject> cut =
                       CombineTwoShapes(foreground.get(), shadow.get(), ShapeOp::BMinusA, true)) {
            shadow = std::move(cut);
        }
    } else if (!merged) {
        // Reached when the shadow was neither cut nor united; the mapped paths are smoothed here,
        // for a group those of its direct children too.
        SmoothObjectPaths(*shadow, 0.2);
        for (const auto& c : shadow->Children())
            SmoothObjectPaths(*c, 0.2);
    }
    shadow->SetFillColor(settings.color);
    shadow->Translate(0, 0, TransformStore);
    return shadow;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxCastShadow::BuildResultGroup(unsigned)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (std::unique_ptr<CQN_VeskObject> shadow = BuildShadow())
        group->AddChild(std::move(shadow));
    return group;
}

bool CQN_VeskFxCastShadow::CommitToObjects(CQN_UndoAction_Vesk*)
{
    return true;
}

// --- drop shadow -------------------------------------------------------------------------------

CQN_VeskFxDropShadow::CQN_VeskFxDropShadow() = default;
CQN_VeskFxDropShadow::~CQN_VeskFxDropShadow() = default;

bool CQN_VeskFxDropShadow::SetSource(CQN_VeskSelection* selection, unsigned flags)
{
    (void)CQN_VeskFx::SetSource(selection, flags);
    // No positive inset equals -10, so the first Apply with an inset computes the outline for the
    // new source instead of reusing the old one.
    lastInset = -10.0;
    foreground = BuildForegroundOutline(*this);
    return foreground != nullptr;
}

bool CQN_VeskFxDropShadow::Apply()
{
    ClearResults();
    shadow.reset();
    if (!foreground)
        return false;
    // Starting from a fresh copy keeps the offset from adding up when Apply runs again.
    shadow = foreground->ConvertToShapeCopy(0, EffectivePaths::All);
    if (!shadow)
        return false;
    (void)shadow->MoveTo(boundsInches.x0 + settings.offsetX, boundsInches.y0 + settings.offsetY);
    // A preview skips this cut, since its result group lays copies of the objects over the shadow.
    if (!settings.preview && settings.removeForeground)
        if (std::unique_ptr<CQN_VeskObject> cut =
                CombineTwoShapes(foreground.get(), shadow.get(), ShapeOp::BMinusA, true))
            shadow = std::move(cut);
    shadow->SetFillType(FillType::Color);
    shadow->SetFillColor(settings.color);
    if (settings.inset > 0) {
        // Recomputed just when the inset has changed; a new colour or offset reuses insetOutline.
        if (settings.inset != lastInset) {
            CQN_VeskObjectUtilsOffset offset;
            offset.AddObject(foreground.get());
            OffsetSettings s;
            s.join = OffsetCorner::Regular;
            s.distance = UnitsPerInch * settings.inset;
            s.miterLimit = 8.0;
            s.tolerance = 0.1;
            s.smooth = true;
            insetOutline = offset.CreateOffset(s);
        }
        // The gap counts as the upper object of the subtraction.
        CQN_VeskObject* cutter = insetOutline ? insetOutline.get() : foreground.get();
        cutter->draw_order = 9999999;
        CQN_VeskObjectUtilsBoolOp subtract;
        subtract.AddObject(shadow.get());
        subtract.AddObject(cutter);
        const unsigned flags = BoolOpGroup | (settings.preview ? 0u : BoolOpSmooth);
        CQN_VeskOpResult result = subtract.SubtractFront(flags);
        // If the subtraction yields no object, the shadow stays without the gap.
        if (std::unique_ptr<CQN_VeskObject> cut = result.Release())
            shadow = std::move(cut);
        lastInset = settings.inset;
    }
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxDropShadow::BuildResultGroup(unsigned)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = GroupWithCopyOf(shadow.get());
    if (!settings.preview || selection == nullptr)
        return group;
    // The mat draws a preview in place of the selected objects, so the
    // preview carries copies of them over the shadow: the design stays in
    // sight. Each selected object is copied whole (a clip group keeps its
    // clip), in the drawing order of its first leaf.
    const std::unordered_set<const CQN_VeskObject*> selected(selection->Objects().begin(),
                                                             selection->Objects().end());
    std::unordered_set<const CQN_VeskObject*> copied;
    for (const auto& [leaf, entry] : EntriesInDrawingOrder()) {
        const CQN_VeskObject* member = leaf;
        // Climbs from the leaf, itself included, to the nearest selected object. It ends at null
        // if there is none, and the entry adds nothing.
        while (member != nullptr && selected.count(member) == 0)
            member = member->GetParent();
        // Leaves of one selected group all climb to that group; the set admits it once, so three
        // leaves still give one copy.
        if (member != nullptr && copied.insert(member).second)
            group->AddChild(member->Clone(CloneGeometry, AttrAll));
    }
    return group;
}

bool CQN_VeskFxDropShadow::CommitToObjects(CQN_UndoAction_Vesk*)
{
    return true;
}
