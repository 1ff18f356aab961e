#include "formats/svg/ImporterSvg.h"

#include "formats/DrawnDashes.h"
#include "formats/FlattenOutlines.h"
#include "formats/svgpdf/svgparser/SvgParser.h"
#include "foundation/color/Color.h"
#include "geometry/engine/ObjectEngine.h"
#include "geometry/engine/Shape.h"
#include "imaging/Image.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/FiniteGeometry.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "platform/fonts/SystemFonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>

using namespace qnsvgparser;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBezierCircle = 0.5522847498308;

CQN_Color ColorFromRgb(uint32_t rgb)
{
    return CQN_Color::FromRgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                              (rgb & 0xFF) / 255.0);
}

CQN_WideString Wide(const std::string& utf8)
{
    return CQN_WideString::FromUtf8(utf8);
}

bool IsDrawn(const CQN_VeskObject& shape)
{
    for (const auto& entry : shape.GetPathList().Paths()) {
        int anchors = 0;
        for (const CQN_VeskPathNode& node : entry->Nodes())
            anchors += node.IsControl() ? 0 : 1;
        if (entry->closed)
            --anchors; // the closing node repeats the first
        if (anchors > 1)
            return true;
    }
    return false;
}

/// Whether a fill shows anything: some subpath can hold an area.
bool HoldsArea(const CQN_VeskObject& shape)
{
    const auto& paths = shape.GetPathList().Paths();
    return std::any_of(paths.begin(), paths.end(), [](const auto& path) { return path->GetNodeCount() > 2; });
}

/// Closes the subpaths that a fill closes, those that can hold an area. When
/// the stroke is kept and such a subpath's ends part, or the stroke is dashed
/// (a dashed shape shows its dashes alone), the stroke moves to an unfilled
/// copy of the outline, which is answered; that copy is what is cut, as the
/// stroke draws it, and the fill keeps its area uncut beneath it. Dashes with
/// no stroke to draw them leave the fill as it is.
std::unique_ptr<CQN_VeskObject> CloseForFill(CQN_VeskObjectShape& shape, bool keepStroke, bool dashed)
{
    bool any = false, parted = false, area = false;
    for (const auto& path : shape.GetPathList().Paths())
        if (path->GetNodeCount() > 2) {
            area = true;
            if (!path->closed) {
                any = true;
                parted = parted || !path->IsClosedOrEndsMeet();
            }
        }
    dashed = dashed && area; // a fill of lines alone shows nothing to keep
    if (!any && !dashed)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> outline;
    const bool stroked = keepStroke && shape.stroke_type != StrokeType::None;
    if ((parted || dashed) && stroked) {
        outline = shape.Clone(CloneGeometry, AttrAll);
        outline->SetFillType(FillType::None);
        shape.stroke_type = StrokeType::None;
        LeaveFillUncut(shape);
    }
    if (dashed)
        shape.SetStrokeDash(nullptr, false);
    for (const auto& path : shape.GetPathList().Paths())
        if (!path->closed && path->GetNodeCount() > 2)
            path->Close();
    return outline;
}

/// How w x h units of content sit in a W x H viewport by preserveAspectRatio:
/// the scale of each axis and where the content's top left goes.
struct AspectFit
{
    double sx = 1, sy = 1, left = 0, top = 0;
};

AspectFit FitAspect(const SvgViewBox& aspect, double W, double H, double w, double h)
{
    AspectFit fit{W / w, H / h, 0, 0};
    if (aspect.aspectFlags & SvgViewBox::kStretch)
        return fit;
    // Uniform scale: the whole content fits (meet, the default) or fills (slice).
    const double s =
        (aspect.aspectFlags & SvgViewBox::kSlice) ? std::max(fit.sx, fit.sy) : std::min(fit.sx, fit.sy);
    fit.sx = fit.sy = s;
    const bool given = aspect.Align() != ViewBoxAlign::None && aspect.Align() != ViewBoxAlign::NotGiven;
    const int code = static_cast<int>(given ? aspect.Align() : ViewBoxAlign::XMidYMid) -
                     static_cast<int>(ViewBoxAlign::XMinYMin);
    fit.left = (code % 3) / 2.0 * (W - w * s);
    fit.top = (code / 3) / 2.0 * (H - h * s);
    return fit;
}

/// Gives the shape a dash pattern, shared through the user's dash set: an
/// equal pattern there is used, otherwise this one joins the set. Without a
/// user set the pattern has no owner to live in, and the shape stays solid.
void SetSharedDash(CQN_VeskObject& shape, std::unique_ptr<StrokeDash> dash)
{
    dash->Normalize();
    if (!dash->IsDashed())
        return;
    if (StrokeDashSet* set = GetUserStrokeDashSet())
        shape.SetStrokeDash(set->FindOrAdd(std::move(dash)), true);
}

/// The two numbers of a ".PERF" suffix, each "." and up to 31 digits, as
/// dash and gap in 1/96 inch; 4 and 4 unless both are there and not zero.
std::pair<double, double> PerforationDash(std::string_view text)
{
    double values[2] = {0, 0};
    size_t at = 0;
    for (double& value : values) {
        if (at >= text.size() || text[at] != '.')
            return {4, 4};
        ++at;
        std::string digits;
        while (at < text.size() && digits.size() < 31 && std::isdigit(static_cast<unsigned char>(text[at])))
            digits += text[at++];
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (digits.empty())
            return {4, 4};
        value = std::strtod(digits.c_str(), nullptr);
    }
    if (values[0] == 0 || values[1] == 0)
        return {4, 4};
    // Points to 1/96 inch, rounded half up.
    return {std::floor(values[0] * 96 / 72 + 0.5), std::floor(values[1] * 96 / 72 + 0.5)};
}

/// Removes an object from its parent and destroys it.
void Destroy(CQN_VeskObject* object)
{
    if (object != nullptr && object->parent != nullptr)
        (void)object->parent->RemoveChild(object, true);
}

/// Whether the object and everything it holds have finite positions and
/// transforms.
bool WhollyFinite(const CQN_VeskObject& object)
{
    std::vector<const CQN_VeskObject*> pending{&object};
    while (!pending.empty()) {
        const CQN_VeskObject* next = pending.back();
        pending.pop_back();
        if (!HasFiniteGeometry(*next))
            return false;
        for (const auto& child : next->Children())
            pending.push_back(child.get());
    }
    return true;
}

/// Takes out of a group every object whose positions are not finite numbers
/// (a transform grown past the range of numbers puts it nowhere), and the
/// groups that leaves empty, so that the rest of the design keeps its place.
/// A text, and a group whose last member clips or masks the others, goes
/// whole. Answers whether anything was taken out.
bool DropNonFinite(CQN_VeskObject& group)
{
    bool dropped = false;
    std::vector<CQN_VeskObject*> children;
    for (const auto& child : group.Children())
        children.push_back(child.get());
    for (CQN_VeskObject* child : children) {
        const bool plainGroup = child->HasChildren() && child->GetClip() == ClipMode::None &&
                                dynamic_cast<CQN_VeskObjectGroupText*>(child) == nullptr;
        if (plainGroup && HasFiniteGeometry(*child)) {
            if (DropNonFinite(*child)) {
                dropped = true;
                if (!child->HasChildren())
                    Destroy(child);
            }
        } else if (!WhollyFinite(*child)) {
            Destroy(child);
            dropped = true;
        }
    }
    return dropped;
}

} // namespace

CQN_VeskObjectImporterSvg::CQN_VeskObjectImporterSvg(double svgResolution) : svgResolution_(svgResolution)
{
}

CQN_VeskObjectImporterSvg::~CQN_VeskObjectImporterSvg() = default;

bool CQN_VeskObjectImporterSvg::TestFile(const CQN_FilePath& path)
{
    std::string text;
    SvgStatus status = SvgStatus::Ok;
    return ReadSvgFile(path.GetPathUtf8(), text, status);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::Import(const CQN_FilePath& path, uint32_t flags)
{
    CQN_SvgParser parser(this);
    parser_ = &parser;
    RegisterCallbacks(flags);
    parser.SetCancelCheck([this] { return ImportCancelled(); });
    const bool parsed = parser.ParseFile(path.GetPathUtf8());
    auto result = Run(parser, parsed, flags);
    if (result) {
        const CQN_WideString name = Wide(path.GetFileName());
        result->name = name;
        result->name2 = name;
        result->quorvi_file = path;
    }
    return result;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::ImportFromMemory(const char* text, size_t length,
                                                                            uint32_t flags)
{
    if (text == nullptr || length == 0)
        return nullptr;
    CQN_SvgParser parser(this);
    parser_ = &parser;
    RegisterCallbacks(flags);
    parser.SetCancelCheck([this] { return ImportCancelled(); });
    const bool parsed = parser.ParseMemory(text, length);
    return Run(parser, parsed, flags);
}

double SvgResolution(int svgDpiOption)
{
    static constexpr double kResolutions[] = {72, 90, 96, 100, 300};
    return svgDpiOption >= 0 && svgDpiOption < 5 ? kResolutions[svgDpiOption] : 72;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::Run(CQN_SvgParser& parser, bool parsed,
                                                               uint32_t flags)
{
    importStatus = parser.LastStatus() == SvgStatus::TooLarge
                       ? parser.TooDeep() ? kImportRefused : kImportTooLarge
                   : parser.LastStatus() == SvgStatus::Cancelled ? kImportCancelled
                                                                 : 0;
    std::unique_ptr<CQN_VeskObject> result = parsed ? FinishImport(flags) : nullptr;
    parser_ = nullptr;
    savedLists_.clear();
    openDefinitions_.clear();
    patternDefs_.clear();
    groups_.clear();
    shapes_.clear();
    containers_.clear();
    actingClips_.clear();
    clipRules_.clear();
    styles_.clear();
    matrices_.clear();
    viewports_.clear();
    clipUses_.clear();
    maskUses_.clear();
    chunk_.clear();
    top_.reset();
    userUnitDashes_.clear();
    return result;
}

void CQN_VeskObjectImporterSvg::RegisterCallbacks(uint32_t flags)
{
    keepEmptyGroups_ = (flags & ImportKeepEmptyGroups) != 0;
    top_.reset();
    groups_.clear();
    shapes_.clear();
    containers_.clear();
    actingClips_.clear();
    clipRules_.clear();
    regMarksFound_ = nullptr;
    regMarks_.reset();
    regFrame_.reset();
    styles_.assign(1, SvgImportStyle{});
    matrices_.clear();
    viewports_.clear();
    clipUses_.clear();
    maskUses_.clear();
    penX_ = penY_ = 0;
    chunk_.clear();
    userUnitDashes_.clear();
    double resolution = svgResolution_;
    if (flags & ImportSvgAt72)
        resolution = 72;
    else if (flags & ImportSvgAt96)
        resolution = 96;
    resolutionX_ = resolutionY_ = resolution;
    userUnitsFixed_ = false;
}

// Style and matrix stacks -------------------------------------------------------

void CQN_VeskObjectImporterSvg::PushStyleCopy()
{
    if (styles_.empty())
        return;
    SvgImportStyle copy = styles_.back();
    copy.owner = nullptr;
    styles_.push_back(copy);
}

void CQN_VeskObjectImporterSvg::PushStyleForOwner()
{
    const CQN_VeskObject* owner =
        CurrentShape() ? static_cast<const CQN_VeskObject*>(CurrentShape()) : CurrentGroup();
    if (!styles_.empty() && styles_.back().owner == owner && owner != nullptr)
        return;
    SvgImportStyle copy = styles_.empty() ? SvgImportStyle{} : styles_.back();
    copy.owner = owner;
    styles_.push_back(copy);
}

void CQN_VeskObjectImporterSvg::PopStyle()
{
    // The bottom record, pushed when the import began, stays.
    if (styles_.size() > 1)
        styles_.pop_back();
}

void CQN_VeskObjectImporterSvg::PopMatrix()
{
    if (!matrices_.empty())
        matrices_.pop_back();
}

void CQN_VeskObjectImporterSvg::TransformWithStrokes(CQN_VeskObject& object, const CQN_Matrix& m)
{
    object.ApplyMatrix(m, TransformStore);
    const double factor = std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0]));
    if (factor != 1 && factor > 0 && std::isfinite(factor))
        ScaleStrokes(object, factor);
}

void CQN_VeskObjectImporterSvg::ScaleStrokes(CQN_VeskObject& object, double factor)
{
    if (!IsGroupLikeKind(object.kind) && object.kind != ObjectKind::Image &&
        object.stroke_type != StrokeType::None)
        (void)object.CQN_VeskObject::SetStrokeWidth(object.stroke_width * factor);
    if (const StrokeDash* dash = object.GetStrokeDash(); IsUserUnitDash(dash)) {
        std::vector<double> lengths(dash->lengths.begin(), dash->lengths.begin() + dash->count);
        for (double& length : lengths)
            length *= factor;
        object.SetStrokeDash(UserUnitDash(std::move(lengths)), false);
    }
    for (const auto& child : object.Children())
        ScaleStrokes(*child, factor);
}

StrokeDash* CQN_VeskObjectImporterSvg::UserUnitDash(std::vector<double> lengths)
{
    std::unique_ptr<StrokeDash>& entry = userUnitDashes_[lengths];
    if (!entry) {
        entry = std::make_unique<StrokeDash>();
        entry->custom = true;
        entry->count = static_cast<int32_t>(std::min<size_t>(lengths.size(), StrokeDash::Capacity));
        std::copy_n(lengths.begin(), entry->count, entry->lengths.begin());
    }
    return entry.get();
}

bool CQN_VeskObjectImporterSvg::IsUserUnitDash(const StrokeDash* dash) const
{
    if (dash == nullptr)
        return false;
    const auto found =
        userUnitDashes_.find(std::vector<double>(dash->lengths.begin(), dash->lengths.begin() + dash->count));
    return found != userUnitDashes_.end() && found->second.get() == dash;
}

void CQN_VeskObjectImporterSvg::RegisterDashes(CQN_VeskObject& object)
{
    if (const StrokeDash* dash = object.GetStrokeDash(); IsUserUnitDash(dash)) {
        // Now in internal units, where a length below one unit is raised to one.
        auto shared = std::make_unique<StrokeDash>();
        shared->custom = true;
        shared->count = dash->count;
        std::copy_n(dash->lengths.begin(), dash->count, shared->lengths.begin());
        RaiseShortDashLengths(std::span<double>(shared->lengths.data(), size_t(shared->count)));
        object.SetStrokeDash(nullptr, false);
        SetSharedDash(object, std::move(shared));
    }
    for (const auto& child : object.Children())
        RegisterDashes(*child);
}

void CQN_VeskObjectImporterSvg::ApplyTopMatrix(CQN_VeskObject& object)
{
    if (matrices_.empty())
        object.ApplyIdentity(TransformStore);
    else
        TransformWithStrokes(object, matrices_.back());
}

void CQN_VeskObjectImporterSvg::AttachToCurrentGroup(std::unique_ptr<CQN_VeskObject> object)
{
    if (CQN_VeskObject* group = CurrentGroup())
        (void)group->AddChild(std::move(object));
}

// Groups and elements -------------------------------------------------------------

void CQN_VeskObjectImporterSvg::BeginGroup(double opacity, const std::string* name, const SvgStyle& style)
{
    PushStyleCopy();
    styles_.back().opacity *= std::clamp(opacity, 0.0, 1.0);
    if (style.Has(kVisibilitySet))
        styles_.back().visible = style.Has(kVisible);
    std::unique_ptr<CQN_VeskObject> group;
    if (!top_ && groups_.empty())
        group = std::make_unique<CQN_VeskObjectGroupFolder>();
    else
        group = std::make_unique<CQN_VeskObjectGroup>();
    if (name != nullptr)
        group->name = Wide(*name);
    CQN_VeskObject* raw = group.get();
    if (name != nullptr && *name == "VESK.REGMARKS")
        regMarksFound_ = raw;
    if (!top_ && groups_.empty()) {
        top_ = std::move(group);
    } else if (CQN_VeskObject* parent = CurrentGroup()) {
        (void)parent->AddChild(std::move(group));
    } else {
        // A second top-level group without a layer: it joins the layer.
        (void)top_->AddChild(std::move(group));
    }
    groups_.push_back(raw);
    PushStyleForOwner();
}

void CQN_VeskObjectImporterSvg::EndGroup(double)
{
    CQN_VeskObject* group = CurrentGroup();
    if (group == nullptr)
        return;
    const bool shown = styles_.back().visible;
    PopStyle();
    if (!viewports_.empty() && viewports_.back().group == group) {
        // The clip rectangle is in the parent's units: it goes in before the
        // viewport's own matrix, through the inverse of it.
        if (viewports_.back().clips) {
            CQN_Matrix inverse = viewports_.back().placement;
            if (inverse.Invert()) {
                const CQN_VeskBounds& c = viewports_.back().clip;
                const CQN_Point a = inverse.Apply(CQN_Point{c.x0, c.y0}),
                                b = inverse.Apply(CQN_Point{c.x1, c.y1});
                ClipToRectangle(*group, CQN_VeskBounds{std::min(a.x, b.x), std::min(a.y, b.y),
                                                       std::max(a.x, b.x), std::max(a.y, b.y)});
            }
        }
        viewports_.pop_back();
    }
    ApplyTopMatrix(*group);
    PopMatrix();
    groups_.pop_back();
    PopStyle();
    // A hidden group hides its children as a whole only when none of them
    // says visible again.
    if (!shown) {
        bool anyVisible = false;
        for (const auto& child : group->Children())
            anyVisible = anyVisible || child->IsVisible();
        if (!anyVisible)
            group->SetVisible(false);
    }
    if (!group->HasChildren() && !keepEmptyGroups_) {
        if (regMarksFound_ == group)
            regMarksFound_ = nullptr; // an empty mark group is gone, not used later
        if (group == top_.get())
            top_.reset();
        else
            Destroy(group);
    }
}

void CQN_VeskObjectImporterSvg::BeginElement(const std::string* id, const SvgStyle& style)
{
    const bool wrapper = InPatternMode() && CurrentGroup() != nullptr;
    if (wrapper)
        BeginWrapperGroup(id, style);
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskObjectShape* raw = shape.get();
    shapes_.push_back(OpenShape{raw, std::move(shape), nullptr, nullptr, wrapper});
    PushStyleForOwner();
    // The shape's own opacity scales what it paints, as a group's does.
    if (style.Has(kOpacitySet))
        styles_.back().opacity *= std::clamp(style.opacity, 0.0, 1.0);
    (void)raw->SetFillOpacity(styles_.back().fillOpacity * styles_.back().opacity);
    if (style.Has(kVisibilitySet))
        styles_.back().visible = style.Has(kVisible);
    if (!styles_.back().visible)
        raw->SetVisible(false);
    if (id != nullptr)
        ApplyCutStyleId(*raw, *id);
    if (CurrentGroup() == nullptr) {
        static const std::string kLayer = "<svg>";
        BeginGroup(1.0, &kLayer, SvgStyle{});
    }
    shapes_.back().group = CurrentGroup();
}

void CQN_VeskObjectImporterSvg::ApplyCutStyleId(CQN_VeskObjectShape& shape, const std::string& id)
{
    struct Suffix
    {
        const char* text;
        int effect; // 0 score, 1 draw, 2 print, 3 print-and-cut cut, 4 perforation, 5 marks
    };
    static constexpr Suffix kSuffixes[] = {{".SCORE", 0}, {".DRAW", 1}, {".P2CP", 2},
                                           {".P2CC", 3},  {".PERF", 4}, {".REGMARKS", 5}};
    for (const Suffix& suffix : kSuffixes) {
        const size_t at = id.find(suffix.text);
        if (at == std::string::npos)
            continue;
        switch (suffix.effect) {
        case 0:
            SetSharedDash(shape, std::make_unique<StrokeDash>(std::initializer_list<double>{4, 4}));
            break;
        case 4: {
            const auto [dash, gap] =
                PerforationDash(std::string_view(id).substr(at + std::strlen(suffix.text)));
            SetSharedDash(shape, std::make_unique<StrokeDash>(std::initializer_list<double>{dash, gap}));
            break;
        }
        case 1:
            shape.SetCutStyle(CutStyle::Draw);
            break;
        case 2:
            shape.SetCutStyle(CutStyle::PrintCutPrint);
            break;
        case 3:
            shape.SetCutStyle(CutStyle::PrintCutCut);
            break;
        case 5:
            regMarksFound_ = &shape;
            shape.name = Wide(id);
            return;
        default:
            break;
        }
        shape.name = Wide(id.substr(0, at));
        return;
    }
    shape.name = Wide(id);
}

void CQN_VeskObjectImporterSvg::EndElement()
{
    FinishTextChunk();
    PopStyle();
    CQN_VeskObjectShape* shape = CurrentShape();
    if (shape == nullptr)
        return;
    if (shape->GetPathList().GetCurrentPath() != nullptr)
        (void)shape->GetPathList().EndPath();
    // A fill closes every open subpath for itself; the stroke does not, so a
    // stroked outline whose ends part keeps the open path as a shape of its own.
    // The same for a dashed stroke, whose dashes would show alone. Dashes
    // that an id's cut style gives make the shape itself the line to cut.
    std::unique_ptr<CQN_VeskObject> openOutline;
    const bool clipping = shapes_.back().clipping;
    if (clipping || shape->fill_type != FillType::None)
        openOutline = CloseForFill(
            *shape, !clipping, !clipping && shape->HasStrokeDash() && IsUserUnitDash(shape->GetStrokeDash()));
    // The shape's paths are complete: a large drawing keeps no spare room.
    for (std::size_t i = 0; i < shape->GetPathList().GetCount(); ++i)
        shape->GetPathList().GetPath(i)->ReleaseSpareRoom();
    // A line whose dashes draw nothing leaves nothing to cut, unless a fill or
    // a clip path uses its outline.
    const bool unseen = shapes_.back().strokeUnseen && !clipping && !shapes_.back().tiles &&
                        (shape->fill_type == FillType::None || !HoldsArea(*shape));
    const bool drawn = IsDrawn(*shape) && !unseen;
    if (drawn && shapes_.back().clipping)
        clipRules_[shape] = shapes_.back().fillRule; // resolved with the whole clip path
    else if (drawn && shape->fill_type != FillType::None && shapes_.back().fillRule == 0) {
        if (coarseOutline_ == nullptr)
            coarseOutline_ = std::make_unique<NonzeroScratch>();
        ResolveNonzeroFill(shape->GetPathList(), *coarseOutline_);
    }
    OpenShape open = std::move(shapes_.back());
    shapes_.pop_back();
    // A pattern fill's tiles and the shape that clips them move as one. The
    // clip draws nothing, so a stroked shape's outline follows the tiles as
    // a copy of its own, in one group with them.
    std::unique_ptr<CQN_VeskObject> result = std::move(open.owned);
    if (drawn && open.tiles && result) {
        std::unique_ptr<CQN_VeskObject> outline;
        if (shape->stroke_type != StrokeType::None) {
            outline = shape->Clone(CloneGeometry, AttrAll);
            outline->SetFillType(FillType::None);
            shape->stroke_type = StrokeType::None;
        }
        (void)open.tiles->AddChild(std::move(result));
        open.tiles->SetClip(ClipMode::Parent);
        result = std::move(open.tiles);
        if (outline) {
            auto both = std::make_unique<CQN_VeskObjectGroup>();
            (void)both->AddChild(std::move(result));
            (void)both->AddChild(std::move(outline));
            result = std::move(both);
        }
    }
    if (!matrices_.empty() && result)
        TransformWithStrokes(*result, matrices_.back());
    if (!matrices_.empty() && openOutline)
        TransformWithStrokes(*openOutline, matrices_.back());
    PopMatrix();
    if (!drawn) {
        if (regMarksFound_ == shape)
            regMarksFound_ = nullptr;
    } else if (result && open.group != nullptr) {
        (void)open.group->AddChild(std::move(result));
        if (openOutline)
            (void)open.group->AddChild(std::move(openOutline));
    }
    if (open.wrapper)
        EndGroup(1.0); // the wrapper group of an element inside a pattern
}

namespace {

/// The outlines of a clip path's shape or text, appended to a raw engine shape.
void AppendOutlines(Shape& raw, const CQN_VeskObject& object, double tolerance)
{
    if (!object.HasChildren())
        FlattenPathListInto(raw, object.GetPathList(), tolerance, true);
    for (const auto& child : object.Children())
        AppendOutlines(raw, *child, tolerance);
}

} // namespace

void CQN_VeskObjectImporterSvg::ResolveClipRegion(CQN_VeskObject& container)
{
    // The elements of the clip path: shapes and texts, in their groups.
    std::vector<std::pair<CQN_VeskObject*, int>> elements;
    bool plain = true;
    const std::function<void(CQN_VeskObject&)> collect = [&](CQN_VeskObject& object) {
        if (const auto found = clipRules_.find(&object); found != clipRules_.end()) {
            elements.emplace_back(&object, found->second);
            return;
        }
        if (object.GetClip() != ClipMode::None || !object.HasChildren())
            plain = false; // a clip inside the clip path, or geometry of no known rule
        for (const auto& child : object.Children())
            collect(*child);
    };
    for (const auto& child : container.Children())
        collect(*child);
    for (const auto& [object, rule] : elements)
        clipRules_.erase(object); // each clip path is resolved once
    if (!plain || elements.empty())
        return;
    CQN_VeskBounds box = elements.front().first->GetBounds();
    for (const auto& [object, rule] : elements) {
        const CQN_VeskBounds b = object->GetBounds();
        box = CQN_VeskBounds{std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1),
                             std::max(box.y1, b.y1)};
    }
    const double tolerance = FineTolerance(std::hypot(box.Width(), box.Height()));
    // Each element by its own rule, then their union; against it, the
    // even-odd fill of every outline at once.
    auto united = std::make_unique<Shape>();
    Shape all, drawn;
    all.Reset(0, 0);
    bool first = true;
    for (const auto& [object, rule] : elements) {
        Shape raw;
        raw.Reset(0, 0);
        AppendOutlines(raw, *object, tolerance);
        AppendOutlines(all, *object, tolerance);
        // An element the engine cannot resolve leaves the clip as drawn.
        auto region = std::make_unique<Shape>();
        if (region->ConvertToShape(
                &raw, static_cast<int>(rule == 1 ? ShapeFillRule::EvenOdd : ShapeFillRule::NonZero)) != 0)
            return;
        if (first) {
            united = std::move(region);
            first = false;
        } else {
            auto both = std::make_unique<Shape>();
            if (both->Boolean(united.get(), region.get()) != 0)
                return;
            united = std::move(both);
        }
    }
    if (drawn.ConvertToShape(&all, static_cast<int>(ShapeFillRule::EvenOdd)) != 0)
        return;
    const auto [areaU, edgesU] = ShapeExtent(*united);
    const auto [areaD, edgesD] = ShapeExtent(drawn);
    if (edgesU == edgesD && std::fabs(areaU - areaD) <= 1e-6 * std::max(1.0, std::fabs(areaU)))
        return; // drawn as the file means: the curves stay
    CQN_VeskObjectEngine outline;
    if (united->EdgeCount() == 0 || !outline.SetFromShape(united.get()))
        return;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    (void)shape->GetPathList().AppendCopiesOf(&outline.GetPathList());
    shape->SetFillType(FillType::Color);
    shape->stroke_type = StrokeType::None;
    shape->name = elements.front().first->name;
    while (container.HasChildren())
        (void)container.RemoveChild(container.Children().back().get(), true);
    (void)container.AddChild(std::move(shape));
}

// Path data ---------------------------------------------------------------------

void CQN_VeskObjectImporterSvg::FinishPathUnderConstruction()
{
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    if (list.GetCurrentPath() != nullptr)
        (void)list.EndPath(PathEndCloseIfEndsMeet);
}

void CQN_VeskObjectImporterSvg::MoveTo(double x, double y)
{
    if (CurrentShape() == nullptr)
        BeginElement(nullptr, SvgStyle{});
    FinishPathUnderConstruction();
    (void)CurrentShape()->GetPathList().MoveTo(x, y);
}

void CQN_VeskObjectImporterSvg::LineTo(double x, double y)
{
    if (CQN_VeskObjectShape* shape = CurrentShape())
        shape->GetPathList().LineTo(x, y);
}

void CQN_VeskObjectImporterSvg::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    if (CQN_VeskObjectShape* shape = CurrentShape())
        if (CQN_VeskPath* path = shape->GetPathList().GetCurrentPath())
            path->CurveTo(x1, y1, x2, y2, x, y);
}

void CQN_VeskObjectImporterSvg::QuadraticCurveTo(double x1, double y1, double x, double y)
{
    if (CQN_VeskObjectShape* shape = CurrentShape())
        if (CQN_VeskPath* path = shape->GetPathList().GetCurrentPath())
            path->QuadTo(x1, y1, x, y);
}

void CQN_VeskObjectImporterSvg::ArcTo(double rx, double ry, double rotation, int largeArc, int sweep,
                                      double x, double y)
{
    CQN_VeskObjectShape* shape = CurrentShape();
    if (shape == nullptr)
        return;
    CQN_VeskPath* path = shape->GetPathList().GetCurrentPath();
    double x0 = 0, y0 = 0;
    if (path != nullptr && path->GetNodeCount() > 0) {
        const auto& last = path->Nodes().back();
        x0 = last.x;
        y0 = last.y;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A zero radius is a straight line, as SVG says.
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        shape->GetPathList().LineTo(x, y);
        return;
    }
    if (path == nullptr)
        return;
    const double phi = rotation * 0.017453292519943295;
    const double cs = std::cos(phi), sn = std::sin(phi);
    const double x1p = ((x0 - x) / 2) * cs + ((y0 - y) / 2) * sn;
    const double y1p = ((y0 - y) / 2) * cs - ((x0 - x) / 2) * sn;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    auto toUnit = [&](double px, double py, double& u, double& v) {
        u = (cs / rx) * px + (sn / rx) * py;
        v = -(sn / ry) * px + (cs / ry) * py;
    };
    double u0, v0, u1, v1;
    toUnit(x0, y0, u0, v0);
    toUnit(x, y, u1, v1);
    const double du = u1 - u0, dv = v1 - v0;
    const double d2 = du * du + dv * dv;
    if (d2 == 0)
        return;
    double s = std::sqrt(std::max(0.0, 1.0 / d2 - 0.25));
    if (largeArc == sweep)
        s = -s;
    const double cu = (u0 + u1) / 2 - s * dv, cv = (v0 + v1) / 2 + s * du;
    const double theta1 = std::atan2(v0 - cv, u0 - cu);
    double delta = std::atan2(v1 - cv, u1 - cu) - theta1;
    if (delta < 0 && sweep)
        delta += 2 * kPi;
    else if (delta > 0 && !sweep)
        delta -= 2 * kPi;
    const int pieces = static_cast<int>(std::ceil(std::fabs(delta) / 1.5717963267948964));
    auto back = [&](double u, double v, double& px, double& py) {
        px = rx * cs * u - ry * sn * v;
        py = rx * sn * u + ry * cs * v;
    };
    for (int i = 0; i < pieces; ++i) {
        const double a = theta1 + delta * i / pieces, b = theta1 + delta * (i + 1) / pieces;
        const double t = (8.0 / 3.0) * std::pow(std::sin((b - a) / 4), 2) / std::sin((b - a) / 2);
        double c1x, c1y, c2x, c2y, ex, ey;
        back(cu + std::cos(a) - t * std::sin(a), cv + std::sin(a) + t * std::cos(a), c1x, c1y);
        back(cu + std::cos(b) + t * std::sin(b), cv + std::sin(b) - t * std::cos(b), c2x, c2y);
        back(cu + std::cos(b), cv + std::sin(b), ex, ey);
        path->CurveTo(c1x, c1y, c2x, c2y, ex, ey);
    }
}

void CQN_VeskObjectImporterSvg::ClosePath()
{
    if (CQN_VeskObjectShape* shape = CurrentShape())
        if (shape->GetPathList().GetCurrentPath() != nullptr)
            (void)shape->GetPathList().EndPath(PathEndClose);
}

void CQN_VeskObjectImporterSvg::RenderPath()
{
    ApplyStyle();
}

void CQN_VeskObjectImporterSvg::RenderLine(const SvgLength& x1, const SvgLength& y1, const SvgLength& x2,
                                           const SvgLength& y2)
{
    if (CurrentShape() == nullptr)
        return;
    FinishPathUnderConstruction();
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    (void)list.MoveTo(ConvertLength(x1), ConvertLength(y1));
    list.LineTo(ConvertLength(x2), ConvertLength(y2));
    ApplyStyle();
}

void CQN_VeskObjectImporterSvg::RenderEllipse(const SvgLength& cxl, const SvgLength& cyl,
                                              const SvgLength& rxl, const SvgLength& ryl)
{
    if (CurrentShape() == nullptr)
        return;
    const double cx = ConvertLength(cxl), cy = ConvertLength(cyl), rx = ConvertLength(rxl),
                 ry = ConvertLength(ryl);
    const double k = kBezierCircle;
    if (!(rx > 0) || !(ry > 0))
        return;
    FinishPathUnderConstruction();
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    CQN_VeskPath* path = list.MoveTo(cx - rx, cy);
    path->CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    path->CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    path->CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    path->CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    (void)list.EndPath(PathEndClose);
    ApplyStyle();
}

void CQN_VeskObjectImporterSvg::RenderRect(const SvgLength& xl, const SvgLength& yl, const SvgLength& width,
                                           const SvgLength& height, const SvgLength& rxl,
                                           const SvgLength& ryl)
{
    if (CurrentShape() == nullptr)
        return;
    const double x = ConvertLength(xl), y = ConvertLength(yl);
    const double w = ConvertLength(width), h = ConvertLength(height);
    if (!(w > 0) || !(h > 0))
        return;
    FinishPathUnderConstruction();
    const double rx = std::max(0.0, ConvertLength(rxl)), ry = std::max(0.0, ConvertLength(ryl));
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    if (rx != 0 || ry != 0) {
        (void)list.AddRoundedRect(CQN_VeskBounds{x, y, x + w, y + h}, rx, ry);
    } else {
        (void)list.MoveTo(x, y);
        list.LineTo(x + w, y);
        list.LineTo(x + w, y + h);
        list.LineTo(x, y + h);
        (void)list.EndPath(PathEndClose);
    }
    ApplyStyle(); // after the outline: a pattern fill tiles the shape's bounds
}

double CQN_VeskObjectImporterSvg::ConvertLength(const SvgLength& length) const
{
    // Unit-less numbers are pixels at the import's resolution, and so are
    // physical lengths until a view box gives the user units a size of
    // their own; inside one, 96 user units make an inch.
    const double v = length.value, r = userUnitsFixed_ ? 96.0 : resolutionX_;
    const double fontSize = styles_.empty() ? 10.0 : styles_.back().fontSize;
    switch (length.unit) {
    case LengthUnit::Cm:
        return v / 2.54 * r;
    case LengthUnit::In:
        return v * r;
    case LengthUnit::Mm:
        return v / 25.4 * r;
    case LengthUnit::Pc:
        return v / 6 * r;
    case LengthUnit::Pt:
        return v / 72 * r;
    case LengthUnit::Em:
        return v * fontSize;
    case LengthUnit::Ex:
        return v * fontSize / 2;
    case LengthUnit::Percent: {
        // Without a known viewport a percentage stays a plain number.
        if (viewports_.empty() || !viewports_.back().known)
            return v;
        const Viewport& viewport = viewports_.back();
        switch (length.orientation) {
        case Orientation::Horizontal:
            return v / 100 * viewport.width;
        case Orientation::Vertical:
            return v / 100 * viewport.height;
        default:
            return v / 100 *
                   std::sqrt((viewport.width * viewport.width + viewport.height * viewport.height) / 2);
        }
    }
    case LengthUnit::Px:
        return v;
    }
    return v;
}

void CQN_VeskObjectImporterSvg::ApplyStyle()
{
    if (CQN_VeskObjectShape* shape = CurrentShape())
        ApplyStyleTo(*shape, true);
}

void CQN_VeskObjectImporterSvg::ApplyStyleTo(CQN_VeskObject& target, bool isCurrentShape)
{
    if (styles_.empty())
        return;
    CQN_VeskObject* shape = &target;
    // currentColor paints take the `color` in force where they are used.
    auto rgbOf = [this](const SvgColor& color) {
        return color.currentColor ? styles_.back().color : color.rgb;
    };
    if (isCurrentShape && !shapes_.empty()) {
        // A clip path's outlines are filled by its clip rule, whatever their fill.
        shapes_.back().clipping = InClipPath();
        shapes_.back().fillRule = InClipPath() ? styles_.back().clipRule : styles_.back().fillRule;
    }
    switch (styles_.back().fill.kind) {
    case PaintKind::None:
        shape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
        shape->SetFillType(FillType::None);
        break;
    case PaintKind::Color:
        shape->SetFillColor(ColorFromRgb(rgbOf(styles_.back().fill.color)));
        shape->SetFillType(FillType::Color);
        (void)shape->SetFillOpacity(styles_.back().fillOpacity * styles_.back().fill.color.alpha *
                                    styles_.back().opacity);
        break;
    case PaintKind::Gradient:
        if (styles_.back().fill.gradient != nullptr) {
            ApplyGradientFill(*shape, *styles_.back().fill.gradient);
            // The stops carry their own opacities; the element's scale them all.
            (void)shape->SetFillOpacity(styles_.back().fillOpacity * styles_.back().opacity);
        }
        break;
    case PaintKind::Pattern:
        // Building the pattern pushes and pops styles: the record is read again after it.
        if (isCurrentShape && styles_.back().fill.pattern != nullptr)
            ApplyPatternFill(*styles_.back().fill.pattern);
        // A pattern that yields no tile (no extent, nothing drawn) paints nothing.
        if (isCurrentShape && !shapes_.empty() && !shapes_.back().tiles)
            shape->SetFillType(FillType::None);
        break;
    }
    const SvgImportStyle& s = styles_.back();
    switch (s.stroke.kind) {
    case PaintKind::None:
        shape->SetStrokeColor(CQN_Color::FromRgb(1, 1, 1));
        shape->stroke_type = StrokeType::None;
        break;
    case PaintKind::Color:
        shape->SetStrokeColor(ColorFromRgb(rgbOf(s.stroke.color)));
        shape->stroke_type = StrokeType::Color;
        (void)shape->SetStrokeOpacity(s.strokeOpacity * s.stroke.color.alpha * s.opacity);
        break;
    default:
        shape->SetStrokeColor(CQN_Color::FromRgb(1, 1, 1));
        shape->stroke_type = StrokeType::Color;
        (void)shape->SetStrokeOpacity(s.strokeOpacity * s.opacity);
        break;
    }
    if (s.stroke.kind != PaintKind::None) {
        // The width is in the element's user units, as its outline is; both
        // scale to internal units as the element's transforms apply. A zero
        // width draws no stroke; a negative one is an error and takes the
        // initial width.
        SvgLength width = s.strokeWidth;
        width.orientation = Orientation::Diagonal;
        const double units = ConvertLength(width);
        if (units == 0)
            shape->stroke_type = StrokeType::None;
        else
            (void)shape->SetStrokeWidth(units > 0 && std::isfinite(units) ? units : 1.0);
    }
    if (!s.dashArray.empty()) {
        // The lengths are in the element's user units, as its outline is: they
        // scale with it and join the user's patterns when the import ends. A
        // gap of zero joins its dashes (no gap left: the line is solid), and a
        // stroke with butt caps draws no dash of zero. A cycle longer than a
        // pattern holds keeps its period. A percentage is of the diagonal of
        // the viewport the shape is drawn in.
        std::vector<double> lengths;
        for (const SvgLength& length : s.dashArray)
            lengths.push_back(ConvertLength(length));
        const std::vector<double> joined = JoinZeroGaps(lengths);
        const bool stroked = shape->stroke_type != StrokeType::None;
        const std::vector<double> drawn = FitDashCycle(
            stroked ? DrawnDashes(joined, static_cast<StrokeCap>(s.lineCap)) : joined, StrokeDash::Capacity);
        if (!joined.empty() && drawn.empty()) {
            shape->stroke_type = StrokeType::None;
            if (isCurrentShape && !shapes_.empty())
                shapes_.back().strokeUnseen = true;
        }
        const size_t count = drawn.size();
        StrokeDash trial;
        trial.count = static_cast<int32_t>(count);
        for (size_t k = 0; k < count; ++k)
            trial.lengths[k] = std::max(drawn[k], 1.0);
        trial.Normalize();
        if (trial.IsDashed())
            shape->SetStrokeDash(UserUnitDash(std::vector<double>(drawn.begin(), drawn.begin() + count)),
                                 false);
    }
}

// Style values -------------------------------------------------------------------

void CQN_VeskObjectImporterSvg::SetFontFamily(std::string_view family)
{
    styles_.back().fontFamily = std::string(family);
}

void CQN_VeskObjectImporterSvg::SetFontSize(const SvgLength& size)
{
    // em, ex and % are of the parent's size, which the record still holds.
    const double parent = styles_.back().fontSize;
    double value = 0;
    switch (size.unit) {
    case LengthUnit::Em:
        value = size.value * parent;
        break;
    case LengthUnit::Ex:
        value = size.value * parent / 2;
        break;
    case LengthUnit::Percent:
        value = size.value / 100 * parent;
        break;
    default:
        value = ConvertLength(size);
        break;
    }
    if (value > 0 && std::isfinite(value))
        styles_.back().fontSize = value;
}

void CQN_VeskObjectImporterSvg::SetFontWeight(int weight)
{
    styles_.back().fontWeight = std::clamp(weight, 100, 900);
}

void CQN_VeskObjectImporterSvg::SetColor(const SvgColor& color)
{
    if (!color.currentColor)
        styles_.back().color = color.rgb;
}

void CQN_VeskObjectImporterSvg::SetFillRule(int rule)
{
    styles_.back().fillRule = rule;
}

void CQN_VeskObjectImporterSvg::SetClipRule(int rule)
{
    styles_.back().clipRule = rule;
}

void CQN_VeskObjectImporterSvg::SetFontStyle(int style)
{
    styles_.back().fontStyle = style;
}

void CQN_VeskObjectImporterSvg::SetTextAnchor(int anchor)
{
    styles_.back().textAnchor = anchor;
}

void CQN_VeskObjectImporterSvg::SetFillOpacity(double value)
{
    styles_.back().fillOpacity = value;
}

void CQN_VeskObjectImporterSvg::SetFillPaint(const SvgPaint& paint)
{
    styles_.back().fill = paint;
}

void CQN_VeskObjectImporterSvg::SetStrokeOpacity(double value)
{
    styles_.back().strokeOpacity = value;
}

void CQN_VeskObjectImporterSvg::SetStrokePaint(const SvgPaint& paint)
{
    styles_.back().stroke = paint;
}

void CQN_VeskObjectImporterSvg::SetStrokeWidth(const SvgLength& width)
{
    styles_.back().strokeWidth = width;
}

void CQN_VeskObjectImporterSvg::SetStrokeDashArray(const SvgLength* values, int count)
{
    styles_.back().dashArray.assign(values, values + std::max(count, 0));
}

void CQN_VeskObjectImporterSvg::SetStrokeLineCap(int cap)
{
    styles_.back().lineCap = cap;
}

void CQN_VeskObjectImporterSvg::Transform(double a, double b, double c, double d, double e, double f)
{
    PushMatrix(CQN_Matrix(a, b, c, d, e, f));
}

void CQN_VeskObjectImporterSvg::SetViewportDimension(const SvgLength& width, const SvgLength& height)
{
    // Only the outermost viewport is placed here; nested ones are placed with
    // their view box, since they also have a position.
    if (!viewports_.empty())
        return;
    Viewport root;
    root.group = CurrentGroup();
    root.known = width.unit != LengthUnit::Percent && height.unit != LengthUnit::Percent;
    if (root.known) {
        root.width = ConvertLength(width);
        root.height = ConvertLength(height);
    }
    viewports_.push_back(root);
}

void CQN_VeskObjectImporterSvg::ApplyViewBox(const SvgViewBox& box, const SvgLength& x, const SvgLength& y,
                                             const SvgLength& width, const SvgLength& height, bool clips,
                                             const SvgTransform& transform)
{
    const bool root =
        !viewports_.empty() && viewports_.back().group == CurrentGroup() && viewports_.size() == 1;
    const double vw = box.width, vh = box.height;
    const bool hasBox = box.Present() && vw > 0 && vh > 0;
    double X = 0, Y = 0, W = 0, H = 0;
    bool sizeGiven = false;
    if (root) {
        // The outermost viewport's percentages stand for no size: with both
        // missing the drawing keeps the scale of its user units, with one
        // given the other follows the view box's shape.
        const bool widthGiven = width.unit != LengthUnit::Percent;
        const bool heightGiven = height.unit != LengthUnit::Percent;
        sizeGiven = widthGiven || heightGiven;
        // A size without a unit is in pixels, whatever unit the other has.
        W = widthGiven ? ConvertLength(width) : vw;
        H = heightGiven ? ConvertLength(height) : vh;
        if (hasBox && widthGiven && !heightGiven)
            H = W * vh / vw;
        else if (hasBox && heightGiven && !widthGiven)
            W = H * vw / vh;
    } else {
        X = ConvertLength(x);
        Y = ConvertLength(y);
        W = ConvertLength(width);
        H = ConvertLength(height);
    }
    double sx = 1, sy = 1, tx = X, ty = Y;
    if (hasBox && W > 0 && H > 0) {
        const AspectFit fit = FitAspect(box, W, H, vw, vh);
        sx = fit.sx;
        sy = fit.sy;
        tx += fit.left - sx * box.x;
        ty += fit.top - sy * box.y;
    }
    const CQN_Matrix placement(sx, 0, 0, sy, tx, ty);
    PushMatrix(placement * CQN_Matrix(transform[0], transform[1], transform[2], transform[3], transform[4],
                                      transform[5]));
    Viewport viewport;
    viewport.placement = placement;
    viewport.group = CurrentGroup();
    viewport.known = true;
    viewport.width = hasBox ? vw : W;
    viewport.height = hasBox ? vh : H;
    if (root) {
        viewports_.back() = viewport;
        userUnitsFixed_ = hasBox && W > 0 && H > 0 && sizeGiven;
        return;
    }
    // A nested viewport clips its content to its rectangle, in the parent's
    // units, unless its overflow is visible.
    viewport.clips = clips && W > 0 && H > 0;
    viewport.clip = CQN_VeskBounds{X, Y, X + W, Y + H};
    viewports_.push_back(viewport);
}

void CQN_VeskObjectImporterSvg::TranslateContent(const SvgLength& x, const SvgLength& y)
{
    if (matrices_.empty())
        return;
    // The top matrix M becomes M applied after the move.
    CQN_Matrix& m = matrices_.back();
    const double dx = ConvertLength(x), dy = ConvertLength(y);
    m.m[2][0] += m.m[0][0] * dx + m.m[1][0] * dy;
    m.m[2][1] += m.m[0][1] * dx + m.m[1][1] * dy;
}

void CQN_VeskObjectImporterSvg::ClipToRectangle(CQN_VeskObject& group, const CQN_VeskBounds& clip)
{
    if (!group.HasChildren() || group.GetClip() != ClipMode::None)
        return;
    const CQN_VeskBounds b = group.GetBounds();
    const double slack = 1e-6 * std::max({1.0, std::fabs(clip.x1 - clip.x0), std::fabs(clip.y1 - clip.y0)});
    if (b.x0 >= clip.x0 - slack && b.y0 >= clip.y0 - slack && b.x1 <= clip.x1 + slack &&
        b.y1 <= clip.y1 + slack)
        return;
    auto rectangle = std::make_unique<CQN_VeskObjectShape>();
    (void)rectangle->GetPathList().AddRect(clip);
    rectangle->SetFillType(FillType::None);
    rectangle->stroke_type = StrokeType::None;
    rectangle->name = CQN_WideString("<viewport>");
    (void)group.AddChild(std::move(rectangle));
    group.SetClip(ClipMode::Parent);
}

// Clip paths and masks: each clipped or masked element gets a group of its own
// whose last child acts on the others.

void CQN_VeskObjectImporterSvg::BeginActingGroup(const std::string& name, ClipMode mode,
                                                 const char* containerName)
{
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    outer->name = Wide(name);
    outer->SetClip(mode);
    auto container = std::make_unique<CQN_VeskObjectGroup>();
    container->name = Wide(containerName);
    CQN_VeskObject* outerRaw = outer.get();
    CQN_VeskObject* containerRaw = container.get();
    (void)outer->AddChild(std::move(container));
    if (CurrentGroup() == nullptr) {
        static const std::string kLayer = "<svg>";
        BeginGroup(1.0, &kLayer, SvgStyle{});
        PushMatrix(CQN_Matrix());
    }
    AttachToCurrentGroup(std::move(outer));
    containers_.push_back(containerRaw);
    groups_.push_back(outerRaw);
    PushMatrix(CQN_Matrix());
}

void CQN_VeskObjectImporterSvg::BeginActingContent(const std::string& name, ClipMode mode)
{
    if (containers_.empty())
        return;
    // An element both clipped and masked has its clip group open under its
    // mask group: the clip geometry goes one container down.
    auto actsAs = [mode](const CQN_VeskObject* c) {
        return c->parent != nullptr && c->parent->GetClip() == mode;
    };
    CQN_VeskObject* target = containers_.back();
    if (!actsAs(target) && containers_.size() >= 2 && actsAs(containers_[containers_.size() - 2]))
        target = containers_[containers_.size() - 2];
    auto content = std::make_unique<CQN_VeskObjectGroup>();
    content->name = Wide(name);
    CQN_VeskObject* raw = content.get();
    (void)target->AddChild(std::move(content));
    // The acting geometry does not inherit the style of the shape it clips or
    // masks: it starts from the style around that shape.
    const CQN_VeskObject* element = CurrentShape();
    SvgImportStyle around = styles_.empty() ? SvgImportStyle{} : styles_.back();
    if (element != nullptr)
        for (auto it = styles_.rbegin(); it != styles_.rend(); ++it)
            if (it->owner != element) {
                around = *it;
                break;
            }
    groups_.push_back(raw);
    // The acting geometry is not the element being drawn: no shape is current inside it.
    shapes_.push_back(OpenShape{});
    around.owner = raw;
    styles_.push_back(around);
}

void CQN_VeskObjectImporterSvg::BeginClippedElement(const std::string* id)
{
    BeginActingGroup((id ? *id : std::string()) + "<clipped>", ClipMode::Parent, "<ClipPath>");
}

void CQN_VeskObjectImporterSvg::BeginClipPath(const std::string* id)
{
    const bool open = !containers_.empty();
    BeginActingContent((id ? *id : std::string()) + " <clipping>", ClipMode::Parent);
    actingClips_.push_back(true);
    const SvgElement* element =
        (id != nullptr && parser_ != nullptr) ? parser_->FindElementById(*id) : nullptr;
    // The content takes its clip rule from the clip path, or what the clip
    // path inherits from its own ancestors, not from the element it clips.
    if (open) {
        int rule = 0;
        for (const SvgElement* e = element; e != nullptr; e = e->parent)
            if (e->style.Has(kClipRuleSet)) {
                rule = e->style.clipRule;
                break;
            }
        styles_.back().clipRule = rule;
    }
    if (element != nullptr && element->kind == SvgElementKind::ClipPath && !containers_.empty())
        clipUses_.push_back(ActingUse{element, CurrentGroup()});
}

bool CQN_VeskObjectImporterSvg::ActedOnBounds(const CQN_VeskObject& outer, CQN_VeskBounds& box)
{
    bool any = false;
    const CQN_VeskObject* container = outer.HasChildren() ? outer.Children().front().get() : nullptr;
    for (const auto& child : outer.Children()) {
        if (child.get() == container)
            continue;
        const CQN_VeskBounds b = child->GetBounds();
        if (!any)
            box = b;
        box.Include(b);
        any = true;
    }
    return any;
}

bool CQN_VeskObjectImporterSvg::PlaceClipContent(CQN_VeskObject& outer)
{
    if (clipUses_.empty() || outer.GetChildCount() < 2)
        return true;
    const ActingUse use = clipUses_.back();
    CQN_VeskObject* container = outer.Children().front().get();
    if (use.content == nullptr || use.content->parent != container)
        return true;
    clipUses_.pop_back();
    const SvgTransform& t = use.source->transform;
    CQN_Matrix m(t[0], t[1], t[2], t[3], t[4], t[5]);
    const auto* data = use.source->As<SvgClipPathData>();
    if (data != nullptr && data->units == GradientUnits::ObjectBoundingBox) {
        // The content's numbers are fractions of the clipped element's bounds.
        // Bounds without width or height (a horizontal or vertical line) give
        // no such units, and SVG ignores the clip path then.
        CQN_VeskBounds box;
        if (!ActedOnBounds(outer, box))
            return true;
        if (!(box.Width() > 0 && box.Height() > 0))
            return false;
        m = m * CQN_Matrix(box.Width(), 0, 0, box.Height(), box.x0, box.y0);
    }
    if (!m.IsIdentity())
        TransformWithStrokes(*use.content, m);
    return true;
}

void CQN_VeskObjectImporterSvg::PlaceMaskContent(CQN_VeskObject& outer)
{
    if (maskUses_.empty() || outer.GetChildCount() < 2)
        return;
    const ActingUse use = maskUses_.back();
    CQN_VeskObject* container = outer.Children().front().get();
    if (use.content == nullptr || use.content->parent != container)
        return;
    maskUses_.pop_back();
    const auto* data = use.source->As<SvgMaskData>();
    CQN_VeskBounds box;
    if (data == nullptr || !ActedOnBounds(outer, box))
        return;
    const double w = box.Width(), h = box.Height();
    // The region, by default 10 % of the bounds beyond each edge; nothing of
    // the mask reaches past it.
    CQN_VeskBounds region;
    if (data->units == GradientUnits::ObjectBoundingBox) {
        auto fraction = [](const SvgLength& v) {
            return v.unit == LengthUnit::Percent ? v.value / 100 : v.value;
        };
        region.x0 = box.x0 + fraction(data->x) * w;
        region.y0 = box.y0 + fraction(data->y) * h;
        region.x1 = region.x0 + fraction(data->width) * w;
        region.y1 = region.y0 + fraction(data->height) * h;
    } else {
        region.x0 = ConvertLength(data->x);
        region.y0 = ConvertLength(data->y);
        region.x1 = region.x0 + ConvertLength(data->width);
        region.y1 = region.y0 + ConvertLength(data->height);
    }
    const bool regionKnown = region.x1 > region.x0 && region.y1 > region.y0 && std::isfinite(region.x0) &&
                             std::isfinite(region.y0) && std::isfinite(region.x1) && std::isfinite(region.y1);
    // Content in bounding-box units: its numbers are fractions of the masked
    // element's bounds. The region is cut in the content's own numbers, so
    // that the one matrix places both.
    if (data->contentUnits == GradientUnits::ObjectBoundingBox && w > 0 && h > 0) {
        if (regionKnown)
            ClipToRectangle(*use.content, CQN_VeskBounds{(region.x0 - box.x0) / w, (region.y0 - box.y0) / h,
                                                         (region.x1 - box.x0) / w, (region.y1 - box.y0) / h});
        TransformWithStrokes(*use.content, CQN_Matrix(w, 0, 0, h, box.x0, box.y0));
    } else if (regionKnown) {
        ClipToRectangle(*use.content, region);
    }
}

void CQN_VeskObjectImporterSvg::EndClipPath()
{
    if (!actingClips_.empty())
        actingClips_.pop_back();
    PopStyle();
    if (!shapes_.empty() && shapes_.back().shape == nullptr)
        shapes_.pop_back();
    if (CQN_VeskObject* group = CurrentGroup())
        group->ApplyIdentity(TransformStore);
    if (!groups_.empty())
        groups_.pop_back();
}

void CQN_VeskObjectImporterSvg::EndClippedElement()
{
    if (!containers_.empty())
        containers_.pop_back();
    CQN_VeskObject* outer = CurrentGroup();
    if (outer == nullptr)
        return;
    const CQN_VeskObject* container = outer->HasChildren() ? outer->Children().front().get() : nullptr;
    if (outer->GetClip() == ClipMode::Parent) {
        if (!PlaceClipContent(*outer)) {
            // The clip path is ignored: the element comes in whole.
            Destroy(outer->Children().front().get());
            container = nullptr;
            outer->SetClip(ClipMode::None);
        } else if (outer->HasChildren()) {
            ResolveClipRegion(*outer->Children().front());
        }
    } else if (outer->GetClip() == ClipMode::Mask) {
        PlaceMaskContent(*outer);
    }
    ApplyTopMatrix(*outer);
    PopMatrix();
    if (container != nullptr && outer->GetChildCount() >= 2) {
        // The clip container goes last, where it acts on the others. It stays
        // under the same group, so it keeps its own transform: the group's
        // matrix, just applied, must not be composed into it a second time.
        CQN_VeskObject* clip = outer->Children().front().get();
        std::vector<std::unique_ptr<CQN_VeskObject>> taken = outer->RemoveChildren({clip}, false);
        if (!taken.empty() && taken.front())
            (void)outer->AddChild(std::move(taken.front()));
    }
    groups_.pop_back();
    // What the clip path or mask acts on may draw nothing (an empty group, a
    // picture that could not be read, a hidden element): alone, the clip
    // path would be shown and cut as an outline of its own.
    bool acted = false;
    for (const auto& child : outer->Children())
        acted = acted || child.get() != container;
    if (!acted)
        Destroy(outer);
}

void CQN_VeskObjectImporterSvg::BeginMaskedElement(const std::string* id)
{
    BeginActingGroup(id ? *id : std::string(), ClipMode::Mask, "<Mask>");
}

void CQN_VeskObjectImporterSvg::BeginMask(const std::string* id)
{
    const bool open = !containers_.empty();
    BeginActingContent((id ? *id : std::string()) + " <mask>", ClipMode::Mask);
    actingClips_.push_back(false);
    const SvgElement* element =
        (id != nullptr && parser_ != nullptr) ? parser_->FindElementById(*id) : nullptr;
    if (open && element != nullptr && element->kind == SvgElementKind::Mask)
        maskUses_.push_back(ActingUse{element, CurrentGroup()});
}

void CQN_VeskObjectImporterSvg::EndMask()
{
    EndClipPath();
}

void CQN_VeskObjectImporterSvg::EndMaskedElement()
{
    EndClippedElement();
}

// Finishing -----------------------------------------------------------------------

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::FinishImport(uint32_t flags)
{
    if (!top_)
        return nullptr;
    if (!top_->HasChildren()) {
        top_.reset();
        return nullptr;
    }
    std::unique_ptr<CQN_VeskObject> result = std::move(top_);
    // What is placed out of the range of numbers is left out before the
    // design is moved by its bounds, which it would make no number either.
    // Its place is known in full only once every group's transform reaches
    // its members.
    result->PushTransformDown();
    (void)DropNonFinite(*result);
    if (!result->HasChildren())
        return nullptr;
    result->ApplyIdentity(TransformStore);
    if (!(flags & ImportKeepCoordinates)) {
        const CQN_VeskBounds b = result->GetBounds();
        result->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, -b.x0, -b.y0), TransformStore);
    }
    if (result->GetChildCount() > 1 && (flags & ImportPlainGroup)) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        while (result->HasChildren()) {
            std::unique_ptr<CQN_VeskObject> child;
            CQN_VeskObject* first = result->Children().front().get();
            (void)result->RemoveChild(first, false, nullptr, &child);
            if (!child)
                break;
            (void)group->AddChild(std::move(child));
        }
        result = std::move(group);
    }
    const double sx = 96.0 / resolutionX_, sy = 96.0 / resolutionY_;
    if (sx != 1 || sy != 1)
        TransformWithStrokes(*result, CQN_Matrix(sx, 0, 0, sy, 0, 0));
    if (regMarksFound_ != nullptr && regMarksFound_->parent != nullptr) {
        // Taken out of the design; the caller reads it for the print-and-cut margins.
        std::unique_ptr<CQN_VeskObject> marks = regMarksFound_->RemoveFromParent();
        if (marks != nullptr)
            regFrame_ = marks->GetBounds();
        if (!(flags & ImportDropRegMarks))
            regMarks_ = std::move(marks);
    }
    regMarksFound_ = nullptr;
    // Each object keeps the whole of its placement: a picture is drawn and
    // exported by its own transform, which must hold the transforms of the
    // groups, uses and pattern tiles around it as well as its own frame.
    result->PushTransformDown();
    RegisterDashes(*result);
    if (regMarks_)
        RegisterDashes(*regMarks_);
    return result;
}

// Gradient and pattern fills ---------------------------------------------------

void CQN_VeskObjectImporterSvg::ApplyGradientFill(CQN_VeskObject& shape, const SvgGradientData& data)
{
    // The lengths are plain numbers in the gradient's own space. In bounding-box
    // units (the default) that space is the filled outline's box: 0 and 1 (or
    // 0% and 100%) are its edges, and the gradient's transform acts inside it.
    // In user space a percentage is of the viewport, as a shape's is.
    const SvgTransform& t = data.transform;
    const bool inBox = data.units == GradientUnits::ObjectBoundingBox;
    CQN_VeskBounds box{0, 0, 1, 1};
    if (inBox) {
        CQN_VeskPathList& paths = shape.GetPathList();
        paths.RecomputeBounds();
        box = paths.GetBounds();
    }
    auto number = [this, inBox](const SvgLength& v, Orientation axis) {
        if (v.unit != LengthUnit::Percent)
            return v.value;
        if (inBox)
            return v.value / 100;
        SvgLength share = v;
        share.orientation = axis;
        return ConvertLength(share);
    };
    auto map = [&](const SvgLength& x, const SvgLength& y) {
        const double px = number(x, Orientation::Horizontal), py = number(y, Orientation::Vertical);
        const double u = t[0] * px + t[2] * py + t[4], v = t[1] * px + t[3] * py + t[5];
        return inBox ? CQN_Point{box.x0 + u * box.Width(), box.y0 + v * box.Height()} : CQN_Point{u, v};
    };
    // The radius scales as the gradient's space does, by its transform and,
    // in the box, by the box's sides: the circles are kept at the same area,
    // and a space that stretches them into ellipses (a wide box, an uneven
    // transform) is kept as the gradient's own matrix about the centre.
    const double sx = inBox ? box.Width() : 1.0, sy = inBox ? box.Height() : 1.0;
    const double la = t[0] * sx, lb = t[1] * sy, lc = t[2] * sx, ld = t[3] * sy; // row vectors
    const double det = std::fabs(la * ld - lb * lc);
    const double radiusScale = std::isfinite(det) ? std::sqrt(det) : 0.0;
    const auto& g = data.geometry;
    CQN_VeskGradient gradient;
    gradient.ClearStops();
    if (data.type == qnsvgparser::GradientType::Radial) {
        gradient.SetType(::GradientType::Radial);
        CQN_Point focus = map(g[3], g[4]);
        const CQN_Point centre = map(g[0], g[1]);
        const double tolerance = 1e-9 * radiusScale;
        const bool even = std::fabs(la - ld) + std::fabs(lb + lc) <= tolerance ||
                          std::fabs(la + ld) + std::fabs(lb - lc) <= tolerance;
        CQN_Matrix space;
        if (!even && radiusScale > 0) {
            // The circles stand at the centre at the same area; the matrix
            // stretches them about it as the gradient's space does.
            const double a = la / radiusScale, b = lb / radiusScale, c = lc / radiusScale,
                         d = ld / radiusScale;
            space = CQN_Matrix(a, b, c, d, centre.x - (centre.x * a + centre.y * c),
                               centre.y - (centre.x * b + centre.y * d));
            const double fx = number(g[3], Orientation::Horizontal) - number(g[0], Orientation::Horizontal);
            const double fy = number(g[4], Orientation::Vertical) - number(g[1], Orientation::Vertical);
            focus = {centre.x + fx * radiusScale, centre.y + fy * radiusScale};
        }
        // The focal circle starts the gradient and the outer circle ends it.
        const double focalRadius = std::max(0.0, number(g[5], Orientation::Diagonal) * radiusScale);
        gradient.SetGeometry(focus.x, focus.y, focalRadius, centre.x, centre.y,
                             number(g[2], Orientation::Diagonal) * radiusScale);
        gradient.SetSecondMatrix(space);
    } else {
        gradient.SetType(::GradientType::Linear);
        const CQN_Point start = map(g[0], g[1]);
        CQN_Point end = map(g[2], g[3]);
        // The colour lines stand at right angles to the axis in the
        // gradient's own space; an uneven box or a skewed transform turns
        // them against the mapped axis. The design's axis stands at right
        // angles to its colour lines, so the end moves along its own colour
        // line until it does.
        const double dx = number(g[2], Orientation::Horizontal) - number(g[0], Orientation::Horizontal);
        const double dy = number(g[3], Orientation::Vertical) - number(g[1], Orientation::Vertical);
        const double lineX = (t[0] * -dy + t[2] * dx) * sx, lineY = (t[1] * -dy + t[3] * dx) * sy;
        const double length = std::hypot(lineX, lineY);
        if (length > 0 && std::isfinite(length)) {
            const double nx = lineY / length, ny = -lineX / length;
            const double along = (end.x - start.x) * nx + (end.y - start.y) * ny;
            end = {start.x + nx * along, start.y + ny * along};
        }
        gradient.SetGeometry(start.x, start.y, 0, end.x, end.y, 0);
    }
    // An offset below an earlier one is raised to it; two at one offset make a hard edge.
    double last = 0;
    for (const SvgGradientStop& stop : data.stops) {
        last = std::max(last, std::clamp(stop.offset, 0.0, 1.0));
        (void)gradient.AddStop(static_cast<float>(last), ColorFromRgb(stop.color.rgb),
                               static_cast<float>(stop.opacity));
    }
    shape.SetFillType(FillType::Gradient);
    (void)shape.SetGradient(&gradient);
}

void CQN_VeskObjectImporterSvg::PushPatternMode()
{
    savedLists_.push_back(SavedLists{std::move(groups_), std::move(shapes_)});
    groups_.clear();
    shapes_.clear();
}

void CQN_VeskObjectImporterSvg::PopPatternMode()
{
    if (savedLists_.empty())
        return;
    groups_ = std::move(savedLists_.back().groups);
    shapes_ = std::move(savedLists_.back().shapes);
    savedLists_.pop_back();
}

void CQN_VeskObjectImporterSvg::BeginPatternDef(double opacity, const std::string* id, const SvgStyle& style)
{
    // The content inherits from the pattern, not from the shape it fills: it
    // starts from the initial values and the pattern's own style.
    SvgImportStyle initial = styles_.empty() ? SvgImportStyle{} : styles_.front();
    initial.owner = nullptr;
    styles_.push_back(std::move(initial));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (!style.Has(kVisible))
        group->SetVisible(false);
    styles_.back().opacity *= std::clamp(opacity, 0.0, 1.0);
    PushStyleForOwner();
    if (id != nullptr)
        group->name = Wide(*id);
    groups_.push_back(group.get());
    openDefinitions_.insert(group.get());
    patternDefs_.push_back(std::move(group));
}

void CQN_VeskObjectImporterSvg::EndPatternDef()
{
    CQN_VeskObject* group = CurrentGroup();
    if (group == nullptr)
        return;
    PopStyle();
    ApplyTopMatrix(*group);
    PopMatrix();
    groups_.pop_back(); // the definition stays in its list
    openDefinitions_.erase(group);
    PopStyle();
}

void CQN_VeskObjectImporterSvg::BeginWrapperGroup(const std::string* id, const SvgStyle& style)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (!style.Has(kVisible))
        group->SetVisible(false);
    if (id != nullptr)
        group->name = Wide(*id);
    CQN_VeskObject* raw = group.get();
    (void)CurrentGroup()->AddChild(std::move(group));
    PushStyleCopy();
    groups_.push_back(raw);
    PushStyleForOwner();
    PushMatrix(CQN_Matrix());
}

namespace {

/// Tiles per filled shape at most, and cloned objects over all its tiles: a
/// tiny tile on a huge shape is cut short instead of exhausting memory.
constexpr long kMaxPatternTiles = 10000;
constexpr long kMaxPatternObjects = 200000;

long CountObjects(const CQN_VeskObject& object)
{
    long count = 1;
    for (const auto& child : object.Children())
        count += CountObjects(*child);
    return count;
}

/// A pattern's attributes, each from the first pattern of its reference
/// chain that sets it.
struct PatternGeometry
{
    const SvgPatternData* tile = nullptr;    ///< x, y, width, height and units
    const SvgPatternData* content = nullptr; ///< the one with children
    SvgViewBox viewBox;
    SvgTransform transform = kIdentityTransform;
};

PatternGeometry ResolvePattern(const SvgElement& pattern, const CQN_SvgParser& parser)
{
    PatternGeometry g;
    std::set<const SvgElement*> seen;
    for (const SvgElement* p = &pattern; p != nullptr && seen.insert(p).second;) {
        const SvgPatternData* data = p->As<SvgPatternData>();
        if (data == nullptr)
            break;
        if (g.tile == nullptr && data->width.value != 0 && data->height.value != 0)
            g.tile = data;
        if (g.content == nullptr && data->content && !data->content->children.empty())
            g.content = data;
        if (!g.viewBox.Present() && data->viewBox.Present())
            g.viewBox = data->viewBox;
        if (p == &pattern)
            g.transform = data->transform;
        if (!data->reference)
            break;
        const std::string& reference = *data->reference;
        p = parser.FindElementById(reference.empty() ? reference : reference.substr(1));
        if (p != nullptr && p->kind != SvgElementKind::Pattern)
            break;
    }
    return g;
}

double Fraction(const SvgLength& length)
{
    return length.unit == LengthUnit::Percent ? length.value / 100 : length.value;
}

} // namespace

void CQN_VeskObjectImporterSvg::ApplyPatternFill(const SvgElement& pattern)
{
    if (parser_ == nullptr || !pattern.id || parser_->FindElementById(*pattern.id) == nullptr)
        return;
    CQN_VeskObjectShape* shape = CurrentShape();
    if (shape == nullptr || shapes_.empty())
        return;
    const PatternGeometry geometry = ResolvePattern(pattern, *parser_);
    if (geometry.tile == nullptr)
        return; // a tile without extent paints nothing
    const SvgPatternData& tileData = *geometry.tile;
    // The shape's bounds in its own user units, before its transform.
    const CQN_VeskBounds bounds = shape->GetPathList().GetBounds();
    const double bw = bounds.Width(), bh = bounds.Height();
    double tx = 0, ty = 0, tw = 0, th = 0;
    if (tileData.patternUnits == GradientUnits::ObjectBoundingBox) {
        tx = bounds.x0 + Fraction(tileData.x) * bw;
        ty = bounds.y0 + Fraction(tileData.y) * bh;
        tw = Fraction(tileData.width) * bw;
        th = Fraction(tileData.height) * bh;
    } else {
        tx = ConvertLength(tileData.x);
        ty = ConvertLength(tileData.y);
        tw = ConvertLength(tileData.width);
        th = ConvertLength(tileData.height);
    }
    if (!(tw > 0) || !(th > 0) || !std::isfinite(tw) || !std::isfinite(th))
        return;

    const std::string& id = *pattern.id;
    auto take = [this, &id]() -> std::unique_ptr<CQN_VeskObject> {
        const CQN_WideString name = Wide(id);
        for (auto it = patternDefs_.begin(); it != patternDefs_.end(); ++it) {
            // A definition still being built (a pattern used inside itself) is not taken.
            if ((*it)->name.View() == name.View() && !openDefinitions_.contains(it->get())) {
                std::unique_ptr<CQN_VeskObject> found = std::move(*it);
                patternDefs_.erase(it);
                return found;
            }
        }
        return nullptr;
    };
    std::unique_ptr<CQN_VeskObject> definition = take();
    if (!definition) {
        PushPatternMode();
        (void)parser_->RenderElement(pattern);
        PopPatternMode();
        definition = take();
    }
    if (!definition || !definition->HasChildren() || CurrentShape() != shape)
        return;

    // The content's units inside one tile whose top left is the origin.
    CQN_Matrix content;
    if (geometry.viewBox.Present() && geometry.viewBox.width > 0 && geometry.viewBox.height > 0) {
        const SvgViewBox& box = geometry.viewBox;
        const AspectFit fit = FitAspect(box, tw, th, box.width, box.height);
        content = CQN_Matrix(fit.sx, 0, 0, fit.sy, fit.left - fit.sx * box.x, fit.top - fit.sy * box.y);
    } else if (geometry.content != nullptr &&
               geometry.content->contentUnits == GradientUnits::ObjectBoundingBox) {
        content = CQN_Matrix(bw, 0, 0, bh, 0, 0);
    }
    const SvgTransform& pt = geometry.transform;
    const CQN_Matrix patternTransform(pt[0], pt[1], pt[2], pt[3], pt[4], pt[5]);

    // The tiles that meet the shape, found in the pattern's own space.
    CQN_VeskBounds area = bounds;
    if (!patternTransform.IsIdentity()) {
        CQN_Matrix inverse = patternTransform;
        if (!inverse.Invert())
            return;
        bool first = true;
        for (const auto& corner : {CQN_Point{bounds.x0, bounds.y0}, CQN_Point{bounds.x1, bounds.y0},
                                   CQN_Point{bounds.x0, bounds.y1}, CQN_Point{bounds.x1, bounds.y1}}) {
            const CQN_Point p = inverse.Apply(corner);
            if (first)
                area = CQN_VeskBounds{p.x, p.y, p.x, p.y};
            area.x0 = std::min(area.x0, p.x);
            area.y0 = std::min(area.y0, p.y);
            area.x1 = std::max(area.x1, p.x);
            area.y1 = std::max(area.y1, p.y);
            first = false;
        }
    }
    // Tiles touching the shape's edges count as meeting it.
    const double i0 = std::ceil((area.x0 - tx) / tw) - 1, i1 = std::floor((area.x1 - tx) / tw);
    const double j0 = std::ceil((area.y0 - ty) / th) - 1, j1 = std::floor((area.y1 - ty) / th);
    const double columns = i1 - i0 + 1, rows = j1 - j0 + 1;
    const long perTile = CountObjects(*definition);
    const double limit =
        std::min<double>(kMaxPatternTiles, static_cast<double>(kMaxPatternObjects / std::max(1L, perTile)));
    if (!(columns >= 1) || !(rows >= 1) || columns * rows > limit)
        return; // more tiles than a design can hold: the shape keeps its outline only
    TransformWithStrokes(*definition, content);
    auto tiles = std::make_unique<CQN_VeskObjectGroup>();
    for (double j = j0; j <= j1; ++j)
        for (double i = i0; i <= i1; ++i) {
            std::unique_ptr<CQN_VeskObject> copy = definition->Clone(CloneGeometry, 0xffff);
            CQN_Matrix place(1, 0, 0, 1, tx + i * tw, ty + j * th);
            TransformWithStrokes(*copy, place * patternTransform);
            (void)tiles->AddChild(std::move(copy));
        }
    shapes_.back().tiles = std::move(tiles);
}

// Text runs ------------------------------------------------------------------------

namespace {

/// UTF-8 to 16-bit character codes: one-, two- and three-byte sequences;
/// other bytes are skipped.
std::u16string DecodeTextRun(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        auto follow = [&](size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && follow(1)) {
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (text[i + 1] & 0x3F)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && follow(1) && follow(2)) {
            out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) |
                                                (text[i + 2] & 0x3F)));
            i += 3;
        } else {
            i += 1; // four-byte sequences lie beyond the glyph codes
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

bool IsGenericFamily(std::u16string_view name)
{
    for (const std::u16string_view generic : {u"serif", u"sans-serif", u"monospace", u"cursive", u"fantasy"})
        if (name == generic)
            return true;
    return false;
}

/// The first family of the list that is installed, else the default font;
/// generic families are those fontconfig draws them with.
FontRecord* FindFamily(const FontSet& fonts, const std::string& families)
{
    const std::u16string list(CQN_WideString::FromUtf8(families).View());
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(u',', start);
        if (comma == std::u16string::npos)
            comma = list.size();
        std::u16string item = list.substr(start, comma - start);
        const auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
        while (!item.empty() && space(item.front()))
            item.erase(item.begin());
        while (!item.empty() && space(item.back()))
            item.pop_back();
        if (item.size() > 2 && (item.front() == u'\'' || item.front() == u'"') && item.back() == item.front())
            item = item.substr(1, item.size() - 2);
        if (IsGenericFamily(item)) {
            if (const auto match = platform::MatchSystemFont(CQN_WideString(item).ToUtf8String(), 400, false))
                item = std::u16string(CQN_WideString::FromUtf8(match->family).View());
        }
        for (const auto& record : fonts.Installed())
            if (record->GetFaceName().View() == std::u16string_view(item))
                return record.get();
        start = comma + 1;
    }
    return fonts.GetDefaultFont();
}

} // namespace

FontRecord* CQN_VeskObjectImporterSvg::FindFont(const SvgImportStyle& style)
{
    FontSet* fonts = fonts_ != nullptr ? fonts_ : GetProcessFontSet();
    FontRecord* font = fonts != nullptr ? FindFamily(*fonts, style.fontFamily) : nullptr;
    const bool bold = style.fontWeight >= 600;
    const bool italic = style.fontStyle != 0;
    if (font == nullptr || (!bold && !italic) || font->GetSourceKind() != FontSourceKind::System)
        return font;
    // The family's bold or italic face: fontconfig picks it by weight and slant.
    SystemFontSpec spec = font->GetLogFont();
    spec.weight = bold ? 700 : 400;
    spec.italic = italic;
    for (const auto& face : faces_)
        if (face->GetLogFont() == spec && face->IsBold() == bold && face->IsItalic() == italic)
            return face.get();
    auto face = std::make_unique<FontRecord>();
    face->CopyFrom(*font);
    face->SetBold(bold);
    face->SetItalic(italic);
    (void)face->SetLogFont(spec);
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

void CQN_VeskObjectImporterSvg::RenderText(const SvgTextRun& run, std::string_view text)
{
    const std::u16string characters = DecodeTextRun(text);
    const SvgCharacterPositions& at = run.positions;
    auto positioned = [&at](size_t i) {
        return i < at.x.size() || i < at.y.size() || i < at.dx.size() || i < at.dy.size();
    };
    // Characters with a position or a shift of their own start a piece; the
    // others follow the pen.
    for (size_t i = 0; i < characters.size();) {
        if (i < at.x.size()) {
            // An absolute x starts a new chunk, which is anchored as one.
            FinishTextChunk();
            penX_ = ConvertLength(at.x[i]);
            chunkStart_ = penX_;
            chunkAnchor_ = styles_.empty() ? 0 : styles_.back().textAnchor;
        }
        if (i < at.y.size())
            penY_ = ConvertLength(at.y[i]);
        if (i < at.dx.size())
            penX_ += ConvertLength(at.dx[i]);
        if (i < at.dy.size())
            penY_ += ConvertLength(at.dy[i]);
        size_t end = i + 1;
        while (end < characters.size() && !positioned(end))
            ++end;
        penX_ += AddText(penX_, penY_, std::u16string_view(characters).substr(i, end - i));
        i = end;
    }
}

void CQN_VeskObjectImporterSvg::BeginTextChunk()
{
    PushStyleCopy();
}

void CQN_VeskObjectImporterSvg::EndTextChunk()
{
    PopStyle();
}

double CQN_VeskObjectImporterSvg::AddText(double x, double y, std::u16string_view text)
{
    if (text.empty() || styles_.empty() || CurrentGroup() == nullptr)
        return 0;
    const SvgImportStyle style = styles_.back();
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObjectGroupText* textObject = owned.get();
    FontRecord* font = FindFont(style);
    const CQN_VeskObjectGlyph* first = nullptr;
    if (font != nullptr) {
        GlyphBuildParams params;
        params.font = font;
        params.size = style.fontSize / 96;
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
        for (const char16_t code : text) {
            params.character = code;
            auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
            if (glyph->InitFromChar(params))
                glyphs.push_back(std::move(glyph));
        }
        if (!glyphs.empty()) {
            first = glyphs.front().get();
            textObject->TypeText(std::move(glyphs), TextTypeFlags::RequestedSizes, nullptr);
        }
    }
    // Advances are inches; user units are the internal units until the import scales them.
    const double advance = textObject->GetTotalAdvance() * 96;
    const bool ink = text.find_first_not_of(u" \t\r\n") != std::u16string_view::npos;
    if (!ink)
        return advance; // spaces move the pen only
    textObject->Translate(0, 0, TransformStore);
    // The first glyph's pen start goes to x and its baseline to y.
    double dx = 0, dy = 0;
    if (first != nullptr) {
        dx = x - first->PlacementX();
        dy = y - (first->PlacementY() + first->ascent * 96);
    }
    textObject->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, dx, dy), TransformStore);
    if (InClipPath())
        clipRules_[textObject] = style.clipRule;
    // The glyphs carry the text's fill and stroke, not a stroke of their own.
    ApplyStyleTo(*textObject, false);
    for (const auto& glyph : textObject->Children())
        ApplyStyleTo(*glyph, false);
    chunk_.push_back(textObject);
    (void)CurrentGroup()->AddChild(std::move(owned));
    return advance;
}

void CQN_VeskObjectImporterSvg::FinishTextChunk()
{
    if (chunk_.empty())
        return;
    // A middle or end anchor places the chunk by its advance, from its x to
    // where the pen stands after it, spaces and side bearings included.
    double shift = 0;
    if (chunkAnchor_ == 1 || chunkAnchor_ == 2) {
        const double advance = penX_ - chunkStart_;
        shift = chunkAnchor_ == 1 ? -advance / 2 : -advance;
    }
    for (CQN_VeskObject* piece : chunk_) {
        if (shift != 0)
            piece->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, shift, 0), TransformStore);
        if (!matrices_.empty())
            TransformWithStrokes(*piece, matrices_.back());
    }
    chunk_.clear();
}

// Images ------------------------------------------------------------------------

void CQN_VeskObjectImporterSvg::RenderImage(const uint8_t* rgba, uint32_t pw, uint32_t ph, const SvgLength& x,
                                            const SvgLength& y, const SvgLength& width,
                                            const SvgLength& height, const SvgViewBox& aspect)
{
    if (rgba == nullptr || pw == 0 || ph == 0 || CurrentGroup() == nullptr)
        return;
    const double X = ConvertLength(x), Y = ConvertLength(y), W = ConvertLength(width),
                 H = ConvertLength(height);
    if (!(W > 0) || !(H > 0))
        return;
    // The picture keeps its proportions, fitted in (meet) or filling (slice) its box.
    const AspectFit fit = FitAspect(aspect, W, H, pw, ph);
    const double w = pw * fit.sx, h = ph * fit.sy;
    const double left = X + fit.left, top = Y + fit.top;
    const bool slice =
        (aspect.aspectFlags & SvgViewBox::kSlice) && !(aspect.aspectFlags & SvgViewBox::kStretch);
    if (!slice) {
        AddImage(rgba, pw, ph, left, top, w, h);
        return;
    }
    // A slice is cut to its box.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* raw = group.get();
    groups_.push_back(raw);
    AddImage(rgba, pw, ph, left, top, w, h, false);
    groups_.pop_back();
    ClipToRectangle(*raw, CQN_VeskBounds{X, Y, X + W, Y + H});
    if (!matrices_.empty())
        raw->ApplyMatrix(matrices_.back(), TransformStore);
    (void)CurrentGroup()->AddChild(std::move(group));
}

void CQN_VeskObjectImporterSvg::AddImage(const uint8_t* rgba, uint32_t pw, uint32_t ph, double x, double y,
                                         double w, double h, bool withElementMatrix)
{
    if (rgba == nullptr || pw == 0 || ph == 0 || CurrentGroup() == nullptr)
        return;
    CQN_Image image;
    if (!image.Create(static_cast<int>(pw), static_cast<int>(ph), 32))
        return;
    image.SetResolution(72, 72);
    std::memcpy(image.Pixels(), rgba, static_cast<size_t>(pw) * ph * 4);
    auto object = std::make_unique<CQN_VeskObjectImage>();
    if (!object->SetImage(image, ImageStoreNew))
        return;
    // The frame is one unit per pixel at the origin: size it, then place it.
    object->ApplyMatrix(CQN_Matrix(w / pw, 0, 0, h / ph, x, y), TransformStore);
    if (withElementMatrix && !matrices_.empty())
        object->ApplyMatrix(matrices_.back(), TransformStore);
    // A picture is painted at the opacity of its element and groups (fill-opacity is not its own).
    if (!styles_.empty())
        (void)object->SetFillOpacity(std::clamp(styles_.back().opacity, 0.0, 1.0));
    (void)CurrentGroup()->AddChild(std::move(object));
}
