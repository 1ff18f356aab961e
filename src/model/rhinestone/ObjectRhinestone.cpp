// The rhinestone layout: its stone store and spacing rule, the build from a
// source object, the stone templates, paths and parts, and the single-stone
// layouts.

#include "model/rhinestone/ObjectRhinestone.h"

#include "model/rhinestone/Stone.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
/// The spacing test refuses a stone that comes this much closer than the clearance.
constexpr double kSpacingSlack = 1.5;
/// Step of the flattened working copy of the source's paths (internal units).
constexpr double kFlattenStep = 5.0;
/// Side of a cell of the stone index (internal units).
constexpr double kIndexCell = 24.0;

// Takes half the diameter and converts it from millimetres to internal units: 5.08 mm gives 2.54 /
// 25.4 * 96 = 9.6.
double RadiusUnits(double sizeMm)
{
    return sizeMm * 0.5 / kMmPerInch * UnitsPerInch;
}

// Packs two cell indexes into one map key, cx in the upper 32 bits and cy in the lower. Masking cy
// keeps the sign bits of a negative index out of the cx half. Keys are distinct as long as both
// indexes fit in 32 bits.
std::int64_t CellKey(std::int64_t cx, std::int64_t cy)
{
    return (cx << 32) ^ (cy & 0xffffffff);
}

// Rounds down rather than towards zero, so that cells left of or above the origin keep the same
// width: -1 falls in cell -1 and 1 in cell 0. Truncation would merge both into a cell of double
// width.
std::int64_t CellOf(double v)
{
    return static_cast<std::int64_t>(std::floor(v / kIndexCell));
}

/// A colour channel as a byte: 0 to 1 scaled, rounded, at most 255.
int ChannelByte(double channel)
{
    return std::clamp(static_cast<int>(channel * 255 + 0.5), 0, 255);
}

// Mixes the object's fill half and half with the target bytes, rounding down: a channel of 0 with
// a target of 255 becomes 127. The shading between the pieces of a stone design survives this way,
// at half its contrast.
void TintObject(CQN_VeskObject& object, int tr, int tg, int tb)
{
    CQN_Color colour;
    object.GetFillColor(colour);
    double red = colour.red, green = colour.green, blue = colour.blue;
    // The averaging below works on red, green and blue, so a CMYK fill is converted first. The
    // result is stored as RGB in either case.
    if (colour.mode == ColorMode::Cmyk)
        CmykToRgb(colour.cyan, colour.magenta, colour.yellow, colour.black, red, green, blue);
    int r = ChannelByte(red), g = ChannelByte(green), b = ChannelByte(blue);
    // White is tested on the rounded bytes, so a channel of 0.999 (255 after rounding) still
    // counts as white.
    if (r == 255 && g == 255 && b == 255)
        return; // highlights stay white
    r = (r + tr) / 2;
    g = (g + tg) / 2;
    b = (b + tb) / 2;
    object.SetFillColor(CQN_Color::FromRgb(r / 255.0, g / 255.0, b / 255.0, 1.0));
}

} // namespace

CQN_VeskRhinestonePlacement& RhinestonePlacement()
{
    // A function-local static is built on first use, so code that registers during static
    // initialisation in another translation unit finds it ready.
    static CQN_VeskRhinestonePlacement placement;
    return placement;
}

CQN_VeskObjectRhinestone* RhinestoneLayoutOf(const CQN_VeskObject& object)
{
    // The cast answers null both for an empty shape and for one of another class. The pointer
    // stays owned by the design object.
    return dynamic_cast<CQN_VeskObjectRhinestone*>(object.side.Get().rhinestone_shape.get());
}

// --- The stone index -------------------------------------------------------------

void CQN_VeskObjectRhinestone::StoneIndex::Sync(const RhinestoneStoneList& list)
{
    // A list shorter than the indexed part must have been emptied, so its cells are stale. A list
    // emptied and refilled to the old length or beyond can't be noticed here, which is why
    // ClearStoneList resets the index itself.
    if (list.size() < indexed_)
        Reset();
    // Only the stones appended since the last query are entered, each in the one cell that holds
    // its centre. Positions are stored rather than pointers, because the vector may move its
    // stones when it grows.
    for (; indexed_ < list.size(); ++indexed_) {
        const RhinestoneStone& s = list[indexed_];
        cells_[CellKey(CellOf(s.CentreX()), CellOf(s.CentreY()))].push_back(static_cast<std::uint32_t>(indexed_));
    }
}

bool CQN_VeskObjectRhinestone::StoneIndex::AnyNearSegment(const RhinestoneStoneList& list, double x0, double y0,
                                                          double x1, double y1, double limit)
{
    Sync(list);
    // A negative limit arises when diameter plus clearance is below the spacing slack; nothing can
    // be that near, so no stone is reported.
    if (limit < 0 || list.empty())
        return false;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // Cells around points one cell apart along the segment cover its corridor.
    const int steps = static_cast<int>(std::ceil(std::sqrt(length2) / kIndexCell));
    // Samples lie at most one cell apart, so any point of the segment is within half a cell of
    // one. The extra cell makes up for that: a limit of 10 gives a reach of 2, that is 5 by 5
    // cells around each sample.
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(limit / kIndexCell)) + 1;
    for (int k = 0; k <= steps; ++k) {
        // A segment of no length has zero steps and is looked at once, at its start.
        const double t = steps > 0 ? static_cast<double>(k) / steps : 0;
        const std::int64_t cx = CellOf(x0 + t * dx), cy = CellOf(y0 + t * dy);
        for (std::int64_t ix = cx - reach; ix <= cx + reach; ++ix)
            for (std::int64_t iy = cy - reach; iy <= cy + reach; ++iy) {
                const auto it = cells_.find(CellKey(ix, iy));
                if (it == cells_.end())
                    continue;
                for (std::uint32_t i : it->second) {
                    const double px = list[i].CentreX() - x0, py = list[i].CentreY() - y0;
                    // u is the place of the stone's projection on the segment, clamped to its
                    // ends. For a segment from (0, 0) to (10, 0) and a stone at (13, 4), 1.3 is
                    // clamped to 1 and the distance is that to the end point, 5.
                    const double u = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
                    if (std::hypot(px - u * dx, py - u * dy) <= limit)
                        return true;
                }
            }
    }
    return false;
}

bool CQN_VeskObjectRhinestone::StoneIndex::AnyWithin(const RhinestoneStoneList& list, double x, double y,
                                                     double limit)
{
    Sync(list);
    if (limit < 0 || list.empty())
        return false;
    // The cells that the square of side 2 * limit touches: x = 20 with a limit of 10 spans 10 to
    // 30, cells 0 and 1. Both ends must be included.
    const std::int64_t x0 = CellOf(x - limit), x1 = CellOf(x + limit);
    const std::int64_t y0 = CellOf(y - limit), y1 = CellOf(y + limit);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            const auto it = cells_.find(CellKey(cx, cy));
            if (it == cells_.end())
                continue;
            for (std::uint32_t i : it->second) {
                const double dx = list[i].CentreX() - x, dy = list[i].CentreY() - y;
                // The cells reach beyond the circle, so each candidate still needs its exact
                // distance. A stone exactly at the limit counts as near.
                if (std::sqrt(dx * dx + dy * dy) <= limit)
                    return true;
            }
        }
    return false;
}

// --- Construction and the stone store -----------------------------------------------

CQN_VeskObjectRhinestone::CQN_VeskObjectRhinestone()
{
    kind = ObjectKind::Rhinestone;
}

// Defined here because the unique_ptr members can delete the parts only where the part class is
// complete; inside the class body it is merely declared.
CQN_VeskObjectRhinestone::~CQN_VeskObjectRhinestone() = default;

// The order of the tests is the rule: StoneWork wins over StoneOutline, and anything else means
// the fill list. StoneWork | StoneFill therefore names the work list.
RhinestoneStoneList& CQN_VeskObjectRhinestone::ListOf(unsigned kind)
{
    if (kind & StoneWork)
        return workStones_;
    if (kind & StoneOutline)
        return outlineStones_;
    return fillStones_;
}

// Must choose in the same order as ListOf, or a list would be searched through another list's
// cells.
CQN_VeskObjectRhinestone::StoneIndex* CQN_VeskObjectRhinestone::IndexOf(unsigned kind)
{
    if (kind & StoneWork)
        return &workIndex_;
    return (kind & StoneOutline) ? &outlineIndex_ : &fillIndex_;
}

// The list and its index are emptied together. Without the reset, a list refilled to its old
// length would be searched through the old stones' cells.
void CQN_VeskObjectRhinestone::ClearStoneList(unsigned kind)
{
    ListOf(kind).clear();
    if (StoneIndex* index = IndexOf(kind))
        index->Reset();
}

void CQN_VeskObjectRhinestone::CopyStoneList(const RhinestoneStoneList& from, unsigned kind)
{
    // Copying a list onto itself must stop here, since the clearing below would empty the source
    // before it is read.
    if (&from == &ListOf(kind))
        return;
    ClearStoneList(kind);
    AppendStones(from, kind);
}

void CQN_VeskObjectRhinestone::AppendStones(const RhinestoneStoneList& from, unsigned kind)
{
    RhinestoneStoneList& to = ListOf(kind);
    // The range must not come from the target list itself, which vector::insert doesn't allow. The
    // index needs no update, as its next query picks up the appended stones.
    to.insert(to.end(), from.begin(), from.end());
}

RhinestoneStone CQN_VeskObjectRhinestone::MakeStone(unsigned flags, double x, double y) const
{
    const bool fillKind = (flags & StoneFill) && !(flags & StoneOutline);
    const double r = RadiusUnits(fillKind ? settings_.fillSizeMm : settings_.outlineSizeMm);
    return RhinestoneStone{x - r, y - r, x + r, y + r};
}

double CQN_VeskObjectRhinestone::BlockingDistance(unsigned flags, unsigned list) const
{
    // StoneFill decides here even when StoneOutline is set as well, whereas MakeStone then uses
    // the outline size.
    const bool fillKind = (flags & StoneFill) != 0;
    const double d = fillKind ? fillDiameter : outlineDiameter;
    const double c1 = fillKind ? fillClearance : outlineClearance;
    const double c2 = fillKind ? fillListClearance : outlineListClearance;
    const bool fillList = !(list & (StoneWork | StoneOutline));
    // With a diameter of 12 and a clearance of 3 the distance is 13.5: a centre 13.5 away refuses
    // the stone, one 14 away doesn't. The list's own clearance matters for the scatter pattern,
    // where the fill list has a separate gap.
    return d + (fillList ? c2 : c1) - kSpacingSlack;
}

// StoneWork has no effect here. Although const, the query brings the mutable index up to date, so
// calls on one layout must not run at the same time.
bool CQN_VeskObjectRhinestone::HasStoneNearSegment(unsigned flags, double x0, double y0, double x1, double y1) const
{
    if ((flags & StoneOutline) &&
        outlineIndex_.AnyNearSegment(outlineStones_, x0, y0, x1, y1, BlockingDistance(flags, StoneOutline)))
        return true;
    if ((flags & StoneFill) && fillIndex_.AnyNearSegment(fillStones_, x0, y0, x1, y1, BlockingDistance(flags, StoneFill)))
        return true;
    return false;
}

bool CQN_VeskObjectRhinestone::AddStone(unsigned flags, double x, double y)
{
    const RhinestoneStone stone = MakeStone(flags, x, y);
    // The same flags name the lists to test and the list to add to. StoneWork | StoneOutline |
    // StoneFill tests against all three lists but adds to the work list only.
    if (!(flags & StoneUnchecked) && IsStoneBlocked(flags, stone))
        return (flags & StoneBlockedIsOk) != 0;
    ListOf(flags).push_back(stone);
    return true;
}

// Only the stone's centre is used; sizes come from the derived lengths. Until DeriveLengths has
// run these are 0, the blocking distance is -1.5 and no stone is refused.
bool CQN_VeskObjectRhinestone::IsStoneBlocked(unsigned flags, const RhinestoneStone& stone) const
{
    const double x = stone.CentreX(), y = stone.CentreY();
    if ((flags & StoneWork) && workIndex_.AnyWithin(workStones_, x, y, BlockingDistance(flags, StoneWork)))
        return true;
    if ((flags & StoneOutline) && outlineIndex_.AnyWithin(outlineStones_, x, y, BlockingDistance(flags, StoneOutline)))
        return true;
    if ((flags & StoneFill) && fillIndex_.AnyWithin(fillStones_, x, y, BlockingDistance(flags, StoneFill)))
        return true;
    return false;
}

// --- Building --------------------------------------------------------------------------

void CQN_VeskObjectRhinestone::DeriveLengths()
{
    const RhinestoneSettings& s = settings_;
    const double ro = RadiusUnits(s.outlineSizeMm);
    double so = s.outlineSpacingMm / kMmPerInch * UnitsPerInch;
    // The pitch is taken before the tolerance shrinks the spacing, so stones laid at full pitch
    // pass the test with room to spare. With radius 6, spacing 4 and a tolerance of 25, the pitch
    // is 16 and the clearance 3, which blocks only up to 13.5.
    outlinePitch = 2 * ro + so;
    if (s.outlineAutoAdjust)
        so -= s.outlineAdjustTolerance * so / 100;
    outlineClearance = outlineListClearance = so;
    outlineDiameter = 2 * ro;

    const double rf = RadiusUnits(s.fillSizeMm);
    double sf = s.fillSpacingMm / kMmPerInch * UnitsPerInch;
    fillPitch = 2 * rf + sf;
    if (s.fillAutoAdjust)
        sf -= s.fillAdjustTolerance * sf / 100;
    fillClearance = fillListClearance = sf;
    if (s.fillPattern == 7) {
        // Scatter rings keep their own gap to the stones of other rings.
        const double g = UnitsPerInch * s.scatterGap;
        // The gap is multiplied by UnitsPerInch alone, so it is taken in inches, while the other
        // spacings are converted from millimetres. A gap of 0.05 is 4.8 units, and a tolerance of
        // 10 leaves 4.32. fillClearance, used against the work list, keeps the normal spacing.
        fillListClearance = g - s.fillAdjustTolerance * g / 100;
    }
    fillDiameter = 2 * rf;
}

void CQN_VeskObjectRhinestone::GenerateStones()
{
    // The lengths come first because the placement callbacks and the spacing test read them.
    DeriveLengths();
    InvalidateGeometry();
    ClearStoneList(StoneOutline);
    ClearStoneList(StoneFill);
    const CQN_VeskRhinestonePlacement& placement = RhinestonePlacement();
    // Outline stones are placed before fill stones, so that fill candidates can be tested against
    // them. The callback is checked too, since calling an empty std::function throws.
    if (settings_.outline && placement.placeOutline)
        (void)placement.placeOutline(*this);
    if (settings_.fill && placement.placeFill)
        (void)placement.placeFill(*this);
    // The work list is scratch space for the placement and is not part of the finished layout.
    ClearStoneList(StoneWork);
    // Templates and paths must exist before the parts are built, because each part clones its
    // template and takes its kind's paths out of this layout.
    BuildStoneTemplates(StoneOutline | StoneFill);
    BuildOutlinePart();
    BuildFillPart();
}

bool CQN_VeskObjectRhinestone::AttachToSource(CQN_VeskObject& source, const RhinestoneSettings& settings)
{
    // Borrowed, and read again by GetMaterialPreset and BuildRhinestones, so the source must
    // outlive its use here. It stays set when the build below finds no path, so a later
    // BuildRhinestones tries again.
    source_ = &source;
    transform.SetIdentity();
    InvalidateGeometry();
    ClearStoneList(StoneOutline);
    // BuildRhinestones passes the layout's own settings back in, which need no copying.
    if (&settings != &settings_)
        settings_ = settings;
    sourceCopy_ = std::make_unique<CQN_VeskObject>();
    if (CQN_VeskPathList* paths = source.GetEffectivePathList(EffectivePaths::Shadow))
        for (const auto& entry : paths->Paths())
            if (auto flat = entry->CreateFlattened(kFlattenStep))
                sourceCopy_->GetPathList().AddPath(std::move(flat));
    if (sourceCopy_->GetPathList().IsEmpty()) {
        // Nothing to lay stones on: no stone of an earlier build may stay.
        ClearStoneList(StoneFill);
        outlinePart_.reset();
        fillPart_.reset();
        return false;
    }
    sourceCopy_->UpdateVisualBounds();
    // The colours must arrive before the build, since the templates are tinted with them and the
    // parts copy them.
    source.CopyAttributesTo(*this, AttrStroke | AttrFill);
    GenerateStones();
    return true;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectRhinestone::NewTemplate(const CQN_Color& colour) const
{
    const CQN_VeskStone* stone = Stone();
    if (!stone || !stone->GetDesign())
        return nullptr;
    // The design belongs to the stone shape and serves other layouts too, so the tint goes on a
    // clone.
    std::unique_ptr<CQN_VeskObject> copy = stone->GetDesign()->Clone(CloneGeometry, AttrAll);
    if (copy)
        TintStoneTemplate(*copy, colour);
    return copy;
}

void CQN_VeskObjectRhinestone::BuildStoneTemplates(unsigned kinds)
{
    const CQN_VeskStone* stone = Stone();
    if (!stone || !stone->GetDesign())
        return;
    for (const bool fill : {false, true}) {
        if (!(kinds & (fill ? StoneFill : StoneOutline)))
            continue;
        std::unique_ptr<CQN_VeskObject>& slot = fill ? fillTemplate_ : outlineTemplate_;
        slot = NewTemplate(fill ? fill_color : stroke_color);
        const RhinestoneStoneList& stones = fill ? fillStones_ : outlineStones_;
        if (slot && !stones.empty()) {
            // Stones of one kind share one size, so the first one's square stands for all. It is
            // converted to inches, the unit in which the template is measured and resized.
            const RhinestoneStone& first = stones.front();
            const double w = (first.x1 - first.x0) / UnitsPerInch, h = (first.y1 - first.y0) / UnitsPerInch;
            double tw = 0, th = 0;
            slot->GetSize(tw, th);
            // A design without width or height would lead to a division by zero, so it keeps its
            // own size and the offsets keep their values.
            if (tw > 0 && th > 0) {
                double width = w, height = h;
                if (stone->GetName() == CQN_WideString("Stone Sq.svg")) {
                    // A square stone fits inside the round one: its diagonal is the diameter.
                    const double diagonal = std::sqrt(tw * tw + th * th);
                    // A 1 by 1 design has a diagonal of about 1.414, so in a stone of width 1 it
                    // becomes about 0.707 wide and its corners touch the circle.
                    width = w * tw / diagonal;
                    height = w * th / diagonal;
                } else {
                    // Fits the width first and keeps the proportions, then falls back to the
                    // height if that is too tall. In a 1 by 1 square a 2 by 1 design becomes 1 by
                    // 0.5; a 1 by 2 design would be 2 high and so becomes 0.5 by 1.
                    height = th * w / tw;
                    if (height > h) {
                        height = h;
                        width = tw * h / th;
                    }
                }
                slot->Resize(width, height);
                // Centres the template in a stone square at the origin. The offsets below are
                // measured from the path's first anchor instead, the left end at mid-height, hence
                // half the spare width across but minus half the template's height.
                slot->MoveTo(w / 2 - width / 2, h / 2 - height / 2);
                (fill ? fillTemplateOffsetX : outlineTemplateOffsetX) = (w - width) / 2;
                (fill ? fillTemplateOffsetY : outlineTemplateOffsetY) = -height / 2;
            }
        }
        // Paths are appended to whatever the path list already holds, so a second run over the
        // same list would duplicate them.
        for (const RhinestoneStone& s : stones)
            AddStonePath(s, fill);
    }
}

void CQN_VeskObjectRhinestone::AddStonePath(const RhinestoneStone& stone, bool fill)
{
    // The usual handle length for drawing a quarter circle as one cubic, about 0.5523 of the
    // radius: a radius of 10 gets handles of 5.52. One c serves both axes because the stone's box
    // is square.
    const double k = (std::sqrt(2.0f) - 1) * 4 / 3;
    const double x0 = stone.x0, y0 = stone.y0, x1 = stone.x1, y1 = stone.y1;
    const double a = (x1 - x0) / 2, b = (y1 - y0) / 2, c = k * a;
    auto path = std::make_unique<CQN_VeskPath>();
    // The start point must stay at the middle of the left side, as the template offsets are
    // relative to it.
    path->MoveTo(x0, y0 + b);
    path->CurveTo(x0, y0 + b - c, x0 + a - c, y0, x0 + a, y0);
    path->CurveTo(x1 - a + c, y0, x1, y0 + b - c, x1, y0 + b);
    path->CurveTo(x1, y1 - b + c, x1 - a + c, y1, x1 - a, y1);
    path->CurveTo(x0 + a - c, y1, x0, y1 - b + c, x0, y1 - b);
    path->Close();
    // This mark is what later sorts the path into the outline or fill part and tells
    // MakeSingleStoneFrom which kind it breaks out.
    path->fillStone = fill;
    path_list.AddPath(std::move(path));
    UpdateVisualBounds();
}

void CQN_VeskObjectRhinestone::RemoveStonePaths(bool fill)
{
    for (auto& p : path_list.TakeAllPaths())
        if (p->fillStone != fill)
            path_list.AddPath(std::move(p));
}

namespace {

/// Moves the stone paths of one kind from a list into another; the list
/// keeps the other kind's paths in their order.
void MoveStonePaths(CQN_VeskPathList& from, CQN_VeskPathList& to, bool fill)
{
    for (auto& p : from.TakeAllPaths())
        (p->fillStone == fill ? to : from).AddPath(std::move(p));
}

} // namespace

void CQN_VeskObjectRhinestone::BuildOutlinePart()
{
    outlinePart_ = std::make_unique<CQN_VeskObjectRhinestonePart>(this);
    CQN_VeskObjectRhinestonePart& part = *outlinePart_;
    // From here on the layout's own list holds only the fill paths, until BuildFillPart takes
    // those as well.
    MoveStonePaths(path_list, part.path_list, false);
    part.SetMatrixFlags(transform, TransformStore);
    // The part gets its own clone, so recolouring the part leaves the layout's template alone.
    if (outlineTemplate_)
        part.outlineTemplate_ = outlineTemplate_->Clone(CloneGeometry, AttrAll);
    part.outlineTemplateOffsetX = outlineTemplateOffsetX;
    part.outlineTemplateOffsetY = outlineTemplateOffsetY;
    part.settings_ = settings_;
    part.fill_type = FillType::Color;
    part.stroke_type = StrokeType::Color;
    // A stone is a filled disc, so an outline stone takes the stroke colour for its inside too.
    part.fill_color = part.stroke_color = stroke_color;
    // The paths have changed hands, so the bounds of both objects have to be worked out again.
    part.UpdateVisualBounds();
    UpdateVisualBounds();
}

void CQN_VeskObjectRhinestone::BuildFillPart()
{
    fillPart_ = std::make_unique<CQN_VeskObjectRhinestonePart>(this);
    CQN_VeskObjectRhinestonePart& part = *fillPart_;
    MoveStonePaths(path_list, part.path_list, true);
    part.SetMatrixFlags(transform, TransformStore);
    if (fillTemplate_)
        part.fillTemplate_ = fillTemplate_->Clone(CloneGeometry, AttrAll);
    part.fillTemplateOffsetX = fillTemplateOffsetX;
    part.fillTemplateOffsetY = fillTemplateOffsetY;
    part.settings_ = settings_;
    part.fill_type = FillType::Color;
    part.stroke_type = StrokeType::Color;
    // The mirror of the outline part: the fill colour serves for both the disc and its edge.
    part.fill_color = part.stroke_color = fill_color;
    part.UpdateVisualBounds();
    UpdateVisualBounds();
}

void CQN_VeskObjectRhinestone::TintStoneTemplate(CQN_VeskObject& stoneTemplate, const CQN_Color& colour)
{
    const int tr = ChannelByte(colour.red), tg = ChannelByte(colour.green), tb = ChannelByte(colour.blue);
    // A design of one path is its own only child.
    if (!stoneTemplate.HasChildren()) {
        TintObject(stoneTemplate, tr, tg, tb);
        return;
    }
    for (const auto& child : stoneTemplate.Children())
        TintObject(*child, tr, tg, tb);
}

bool CQN_VeskObjectRhinestone::MakeSingleFillStone(const RhinestoneSettings& settings)
{
    // The settings come first, as the stone's radius is read from them. The spacing test is
    // skipped because no lengths have been derived, and no part is built, so the path stays in the
    // layout itself.
    settings_ = settings;
    (void)AddStone(StoneFill | StoneUnchecked, 0, 0);
    BuildStoneTemplates(StoneFill);
    single_ = true;
    return true;
}

bool CQN_VeskObjectRhinestone::MakeSingleStoneFrom(const CQN_VeskObjectRhinestone* layout,
                                                   const CQN_VeskPath* stonePath)
{
    if (!layout || !stonePath)
        return false;
    settings_ = layout->settings_;
    const CQN_VeskBounds& box = stonePath->GetBounds();
    // Only the centre is taken from the path; the diameter comes from the copied settings. The
    // single flag is left as it is, unlike in MakeSingleFillStone.
    const double cx = box.CenterX(), cy = box.CenterY();
    if (stonePath->fillStone) {
        // Set before the template is built, which is tinted with it.
        fill_color = layout->fill_color;
        (void)AddStone(StoneFill | StoneUnchecked, cx, cy);
        BuildStoneTemplates(StoneFill);
    } else {
        stroke_color = layout->stroke_color;
        (void)AddStone(StoneOutline | StoneUnchecked, cx, cy);
        BuildStoneTemplates(StoneOutline);
    }
    ResetTransform(TransformBake);
    return true;
}

// --- Operations of the design object ---------------------------------------------------------

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectRhinestone::Clone(unsigned flags, unsigned attributes) const
{
    auto copy = std::make_unique<CQN_VeskObjectRhinestone>();
    if (flags & CloneKeepId)
        copy->id = id;
    if (flags & CloneGeometry) {
        copy->path_list.AppendCopiesOf(&path_list, 0);
        copy->transform = transform;
        copy->visual_bounds = visual_bounds;
        copy->bounds = bounds;
    }
    CopyAttributesTo(*copy, attributes & ~AttrRhinestone);
    if (!(flags & CloneGeometry))
        copy->ApplyIdentity(0);
    // Stones and templates are copied whatever the flags say. The source, its flattened copy, the
    // parts and the derived lengths are not, so the clone is standalone and BuildRhinestones
    // leaves it alone. Its stone indexes start empty and fill on the first query.
    copy->outlineStones_ = outlineStones_;
    copy->fillStones_ = fillStones_;
    if (outlineTemplate_)
        copy->outlineTemplate_ = outlineTemplate_->Clone(CloneGeometry, AttrAll);
    if (fillTemplate_)
        copy->fillTemplate_ = fillTemplate_->Clone(CloneGeometry, AttrAll);
    copy->outlineTemplateOffsetX = outlineTemplateOffsetX;
    copy->outlineTemplateOffsetY = outlineTemplateOffsetY;
    copy->fillTemplateOffsetX = fillTemplateOffsetX;
    copy->fillTemplateOffsetY = fillTemplateOffsetY;
    copy->settings_ = settings_;
    copy->fill_type = fill_type;
    copy->stroke_type = stroke_type;
    copy->fill_color = fill_color;
    copy->stroke_color = stroke_color;
    copy->single_ = single_;
    return copy;
}

bool CQN_VeskObjectRhinestone::SetRhinestoneSettings(const RhinestoneSettings* settings, bool)
{
    if (!settings)
        return false;
    // A fill stone stays one while the fill is on; a stone becomes a fill
    // stone when only the fill is on, and an outline stone otherwise.
    const bool wasFill = !fillStones_.empty() && outlineStones_.empty();
    settings_ = *settings;
    // With both kinds switched on, a fill stone stays a fill stone and an outline stone an outline
    // stone; with only the fill on, either becomes a fill stone. wasFill has to be read before the
    // lists are cleared below.
    const bool fillStone = settings_.fill && (wasFill || !settings_.outline);
    const double r = RadiusUnits(fillStone ? settings_.fillSizeMm : settings_.outlineSizeMm);
    double x = 0, y = 0;
    // Read while the old geometry still exists. The position is in inches, so the new centre is
    // the position times UnitsPerInch plus one radius, which keeps the top left corner in place
    // when the size changes.
    GetPosition(x, y);
    InvalidateGeometry();
    transform.SetIdentity();
    ClearStoneList(StoneOutline);
    ClearStoneList(StoneFill);
    (void)AddStone((fillStone ? StoneFill : StoneOutline) | StoneUnchecked, UnitsPerInch * x + r,
                   UnitsPerInch * y + r);
    BuildStoneTemplates(StoneOutline | StoneFill);
    MoveTo(x, y);
    return true;
}

RhinestoneSettings* CQN_VeskObjectRhinestone::GetRhinestoneSettings() const
{
    // settings_ is mutable, so a const layout still hands out a writable pointer. Writing through
    // it changes the settings but rebuilds nothing.
    return &settings_;
}

const CQN_VeskCutMaterialPreset* CQN_VeskObjectRhinestone::GetMaterialPreset() const
{
    return source_ ? source_->GetMaterialPreset() : cmpreset.get();
}

void CQN_VeskObjectRhinestone::BuildRhinestones(int flags)
{
    // A standalone layout has no source to build from: it stays as it is.
    if ((flags & 1) || !source_)
        return;
    (void)AttachToSource(*source_, settings_);
}

// --- Parts ----------------------------------------------------------------------------

bool CQN_VeskObjectRhinestonePart::IsSelected() const
{
    return owner_ != nullptr && owner_->IsSelected();
}

int CQN_VeskObjectRhinestonePart::GetCutStyle(CutStyle& out)
{
    if (owner_)
        return owner_->GetCutStyle(out);
    return CQN_VeskObject::GetCutStyle(out);
}

const CQN_VeskCutMaterialPreset* CQN_VeskObjectRhinestonePart::GetMaterialPreset() const
{
    return owner_ ? owner_->GetMaterialPreset() : cmpreset.get();
}

// Starts from a fresh clone because tinting averages: a channel of 0 tinted with 200 becomes 100,
// and tinting that again with 0 would give 50 instead of 0.
void CQN_VeskObjectRhinestonePart::RetintTemplate(std::unique_ptr<CQN_VeskObject>& slot, const CQN_Color& colour)
{
    bool replaced = false;
    double x = 0, y = 0, w = 0, h = 0;
    if (slot) {
        // Size and place must be saved before the old template is deleted, since the new clone
        // comes with the design's own.
        slot->GetPosition(x, y);
        slot->GetSize(w, h);
        slot.reset();
        replaced = true;
    }
    const CQN_VeskStone* stone = Stone();
    if (!stone || !stone->GetDesign())
        return;
    slot = stone->GetDesign()->Clone(CloneGeometry, AttrAll);
    if (!slot)
        return;
    // A slot that was empty has nothing to restore, so its clone keeps the size and place of the
    // design.
    if (replaced) {
        slot->Resize(w, h);
        slot->MoveTo(x, y);
    }
    TintStoneTemplate(*slot, colour);
}

void CQN_VeskObjectRhinestonePart::SetFillColor(const CQN_Color& color)
{
    fill_color = color;
    RetintTemplate(fillTemplate_, color);
}

void CQN_VeskObjectRhinestonePart::SetStrokeColor(const CQN_Color& color)
{
    stroke_color = color;
    RetintTemplate(outlineTemplate_, color);
}
