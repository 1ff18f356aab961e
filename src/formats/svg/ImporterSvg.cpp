#include "formats/svg/ImporterSvg.h"

#include "formats/svgpdf/svgparser/SvgParser.h"
#include "foundation/color/Color.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <cmath>
#include <cstring>

using namespace qnsvgparser;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBezierCircle = 0.5522847498308;

CQN_Color ColorFromRgb(uint32_t rgb)
{
    return CQN_Color::FromRgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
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

/// Internal units by length unit, for stroke widths.
double StrokeWidthUnits(const SvgLength& length)
{
    switch (length.unit) {
    case LengthUnit::Cm: return length.value * 96 * 0.39370078740157477;
    case LengthUnit::In: return length.value * 96;
    case LengthUnit::Mm: return length.value * 96 * 0.03937007874015748;
    default: return length.value;
    }
}

/// Removes an object from its parent and destroys it.
void Destroy(CQN_VeskObject* object)
{
    if (object != nullptr && object->parent != nullptr)
        (void)object->parent->RemoveChild(object, true);
}

} // namespace

CQN_VeskObjectImporterSvg::CQN_VeskObjectImporterSvg(double svgResolution) : svgResolution_(svgResolution) {}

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
    const bool parsed = parser.ParseFile(path.GetPathUtf8());
    auto result = Run(parser, parsed, flags);
    if (result) {
        const CQN_WideString name = Wide(path.GetFileName());
        result->name = name;
        result->name2 = name;
    }
    return result;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::ImportFromMemory(const char* text, size_t length, uint32_t flags)
{
    if (text == nullptr || length == 0)
        return nullptr;
    CQN_SvgParser parser(this);
    parser_ = &parser;
    RegisterCallbacks(flags);
    const bool parsed = parser.ParseMemory(text, length);
    return Run(parser, parsed, flags);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::Run(CQN_SvgParser&, bool parsed, uint32_t flags)
{
    std::unique_ptr<CQN_VeskObject> result = parsed ? FinishImport(flags) : nullptr;
    parser_ = nullptr;
    groups_.clear();
    shapes_.clear();
    containers_.clear();
    styles_.clear();
    matrices_.clear();
    top_.reset();
    return result;
}

void CQN_VeskObjectImporterSvg::RegisterCallbacks(uint32_t flags)
{
    keepEmptyGroups_ = (flags & ImportKeepEmptyGroups) != 0;
    viewportSeen_ = false;
    top_.reset();
    groups_.clear();
    shapes_.clear();
    containers_.clear();
    regMarksFound_ = nullptr;
    regMarks_.reset();
    styles_.assign(1, SvgImportStyle{});
    matrices_.clear();
    double resolution = svgResolution_;
    if (flags & ImportSvgAt72)
        resolution = 72;
    else if (flags & ImportSvgAt96)
        resolution = 96;
    resolutionX_ = resolutionY_ = resolution;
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
    const CQN_VeskObject* owner = CurrentShape() ? static_cast<const CQN_VeskObject*>(CurrentShape()) : CurrentGroup();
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

void CQN_VeskObjectImporterSvg::ApplyTopMatrix(CQN_VeskObject& object)
{
    if (matrices_.empty())
        object.ApplyIdentity(TransformStore);
    else
        object.ApplyMatrix(matrices_.back(), TransformStore);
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
    styles_.back().fillOpacity *= opacity;
    std::unique_ptr<CQN_VeskObject> group;
    if (!top_ && groups_.empty())
        group = std::make_unique<CQN_VeskObjectGroupFolder>();
    else
        group = std::make_unique<CQN_VeskObjectGroup>();
    if (!style.Has(kVisible))
        group->SetVisible(false);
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
    PopStyle();
    ApplyTopMatrix(*group);
    PopMatrix();
    groups_.pop_back();
    PopStyle();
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
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    if (!style.Has(kVisible))
        shape->SetVisible(false);
    (void)shape->SetFillOpacity(styles_.back().fillOpacity);
    CQN_VeskObjectShape* raw = shape.get();
    shapes_.push_back(OpenShape{raw, std::move(shape), nullptr});
    PushStyleForOwner();
    if (id != nullptr)
        ApplyCutStyleId(*raw, *id);
    if (CurrentGroup() == nullptr) {
        static const std::string kLayer = "<svg>";
        BeginGroup(1.0, &kLayer, SvgStyle{});
    }
    if (!CurrentGroup()->IsVisible())
        raw->SetVisible(false);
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
        case 1: shape.SetCutStyle(CutStyle::Draw); break;
        case 2: shape.SetCutStyle(CutStyle::PrintCutPrint); break;
        case 3: shape.SetCutStyle(CutStyle::PrintCutCut); break;
        case 5:
            regMarksFound_ = &shape;
            shape.name = Wide(id);
            return;
        default: break; // score and perforation lines are dashed strokes; the dash set is the model's
        }
        shape.name = Wide(id.substr(0, at));
        return;
    }
    shape.name = Wide(id);
}

void CQN_VeskObjectImporterSvg::EndElement()
{
    PopStyle();
    CQN_VeskObjectShape* shape = CurrentShape();
    if (shape == nullptr)
        return;
    if (shape->GetPathList().GetCurrentPath() != nullptr)
        (void)shape->GetPathList().EndPath();
    const bool drawn = IsDrawn(*shape);
    if (!matrices_.empty())
        shape->ApplyMatrix(matrices_.back(), TransformStore);
    PopMatrix();
    OpenShape open = std::move(shapes_.back());
    shapes_.pop_back();
    if (!drawn) {
        if (regMarksFound_ == shape)
            regMarksFound_ = nullptr;
        return; // the shape was never attached; it goes with `open`
    }
    if (open.owned && open.group != nullptr)
        (void)open.group->AddChild(std::move(open.owned));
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

void CQN_VeskObjectImporterSvg::ArcTo(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y)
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

void CQN_VeskObjectImporterSvg::RenderLine(const SvgLength& x1, const SvgLength& y1, const SvgLength& x2, const SvgLength& y2)
{
    if (CurrentShape() == nullptr)
        return;
    ApplyStyle();
    FinishPathUnderConstruction();
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    (void)list.MoveTo(x1.value, y1.value);
    list.LineTo(x2.value, y2.value);
}

void CQN_VeskObjectImporterSvg::RenderEllipse(const SvgLength& cxl, const SvgLength& cyl, const SvgLength& rxl,
                                              const SvgLength& ryl)
{
    if (CurrentShape() == nullptr)
        return;
    ApplyStyle();
    FinishPathUnderConstruction();
    const double cx = cxl.value, cy = cyl.value, rx = rxl.value, ry = ryl.value, k = kBezierCircle;
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    CQN_VeskPath* path = list.MoveTo(cx - rx, cy);
    path->CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    path->CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    path->CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    path->CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    (void)list.EndPath(PathEndClose);
}

void CQN_VeskObjectImporterSvg::RenderRect(const SvgLength& x, const SvgLength& y, const SvgLength& width,
                                           const SvgLength& height, const SvgLength& rx, const SvgLength& ry)
{
    if (CurrentShape() == nullptr)
        return;
    ApplyStyle();
    FinishPathUnderConstruction();
    double w = width.value, h = height.value;
    if (width.unit == LengthUnit::Percent && viewportSeen_ && parser_ != nullptr && parser_->Root()) {
        if (const auto* viewport = parser_->Root()->As<SvgViewport>()) {
            rootViewBoxWidth_ = viewport->viewBox.width;
            rootViewBoxHeight_ = viewport->viewBox.height;
        }
        w = w / 100 * rootViewBoxWidth_;
        h = h / 100 * rootViewBoxHeight_;
    }
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    if (rx.value != 0 || ry.value != 0) {
        (void)list.AddRoundedRect(CQN_VeskBounds{x.value, y.value, x.value + w, y.value + h}, rx.value, ry.value);
    } else {
        (void)list.MoveTo(x.value, y.value);
        list.LineTo(x.value + w, y.value);
        list.LineTo(x.value + w, y.value + h);
        list.LineTo(x.value, y.value + h);
        (void)list.EndPath(PathEndClose);
    }
}

void CQN_VeskObjectImporterSvg::ApplyStyle()
{
    CQN_VeskObjectShape* shape = CurrentShape();
    if (shape == nullptr || styles_.empty())
        return;
    const SvgImportStyle& s = styles_.back();
    switch (s.fill.kind) {
    case PaintKind::None:
        shape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
        shape->SetFillType(FillType::None);
        break;
    case PaintKind::Color:
        shape->SetFillColor(ColorFromRgb(s.fill.color.rgb));
        shape->SetFillType(FillType::Color);
        (void)shape->SetFillOpacity(s.fillOpacity);
        break;
    default: break; // gradient and pattern fills are built by their own steps
    }
    switch (s.stroke.kind) {
    case PaintKind::None:
        shape->SetStrokeColor(CQN_Color::FromRgb(1, 1, 1));
        shape->stroke_type = StrokeType::None;
        break;
    case PaintKind::Color:
        shape->SetStrokeColor(ColorFromRgb(s.stroke.color.rgb));
        shape->stroke_type = StrokeType::Color;
        break;
    default:
        shape->SetStrokeColor(CQN_Color::FromRgb(1, 1, 1));
        shape->stroke_type = StrokeType::Color;
        (void)shape->SetStrokeOpacity(s.strokeOpacity);
        (void)shape->SetStrokeWidth(StrokeWidthUnits(s.strokeWidth));
        break;
    }
}

// Style values -------------------------------------------------------------------

void CQN_VeskObjectImporterSvg::SetFontFamily(std::string_view family)
{
    styles_.back().fontFamily = std::string(family);
}

void CQN_VeskObjectImporterSvg::SetFontSize(double value)
{
    styles_.back().fontSize = value;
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

void CQN_VeskObjectImporterSvg::SetStrokeDashArray(const double* values, int count)
{
    styles_.back().dashArray.assign(values, values + std::max(count, 0));
}

void CQN_VeskObjectImporterSvg::Transform(double a, double b, double c, double d, double e, double f)
{
    PushMatrix(CQN_Matrix(a, b, c, d, e, f));
}

void CQN_VeskObjectImporterSvg::ApplyViewBox(const SvgViewBox& box, const SvgLength& x, const SvgLength& y,
                                             const SvgLength& width, const SvgLength& height)
{
    viewportSeen_ = true;
    rootViewBoxWidth_ = box.width;
    rootViewBoxHeight_ = box.height;
    const double vw = box.width, vh = box.height;
    auto axis = [](double& resolution, const SvgLength& length, double viewExtent, bool unitlessIsMm) {
        const double W = length.value;
        LengthUnit unit = length.unit;
        if (unitlessIsMm && unit == LengthUnit::Px)
            unit = LengthUnit::Mm;
        switch (unit) {
        case LengthUnit::Cm:
            resolution = W != 0 ? viewExtent / (W / 2.54) : resolution;
            return resolution / 2.54 * W;
        case LengthUnit::Em: return resolution * W / 1024;
        case LengthUnit::In:
            resolution = W != 0 ? viewExtent / W : resolution;
            return resolution * W;
        case LengthUnit::Mm:
            resolution = W != 0 ? viewExtent / (W / 25.4) : resolution;
            return resolution / 25.4 * W;
        case LengthUnit::Percent: return viewExtent;
        default: return W;
        }
    };
    const double c = axis(resolutionX_, width, vw, false);
    const double d = axis(resolutionY_, height, vh, width.unit == LengthUnit::Mm);
    double f = 1;
    if (box.Align() == ViewBoxAlign::NotGiven && vw != 0 && c != 0 && d != 0)
        f = vh / (vw / c * d);
    const double sx = (c == vw || vw == 0) ? 1 : c / vw;
    const double sy = ((d == vh || vh == 0) ? 1 : d / vh) * f;
    PushMatrix(CQN_Matrix(sx, 0, 0, sy, x.value - sx * box.x, y.value - sy * box.y));
}

// Clip paths and masks: each clipped or masked element gets a group of its own
// whose last child acts on the others.

void CQN_VeskObjectImporterSvg::BeginClippedElement(const std::string* id)
{
    auto outer = std::make_unique<CQN_VeskObjectGroup>();
    outer->name = Wide((id ? *id : std::string()) + "<clipped>");
    outer->SetClip(ClipMode::Parent);
    auto clip = std::make_unique<CQN_VeskObjectGroup>();
    clip->name = Wide("<ClipPath>");
    CQN_VeskObject* outerRaw = outer.get();
    CQN_VeskObject* clipRaw = clip.get();
    (void)outer->AddChild(std::move(clip));
    if (CurrentGroup() == nullptr) {
        static const std::string kLayer = "<svg>";
        BeginGroup(1.0, &kLayer, SvgStyle{});
        PushMatrix(CQN_Matrix());
    }
    AttachToCurrentGroup(std::move(outer));
    containers_.push_back(clipRaw);
    groups_.push_back(outerRaw);
    PushMatrix(CQN_Matrix());
}

void CQN_VeskObjectImporterSvg::BeginClipPath(const std::string* id)
{
    if (containers_.empty())
        return;
    auto content = std::make_unique<CQN_VeskObjectGroup>();
    content->name = Wide((id ? *id : std::string()) + " <clipping>");
    CQN_VeskObject* raw = content.get();
    (void)containers_.back()->AddChild(std::move(content));
    groups_.push_back(raw);
    // The clip geometry is not the element being drawn: no shape is current inside it.
    shapes_.push_back(OpenShape{});
    PushStyleForOwner();
}

void CQN_VeskObjectImporterSvg::EndClipPath()
{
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
    ApplyTopMatrix(*outer);
    PopMatrix();
    if (outer->GetChildCount() >= 2) {
        // The clip container goes last, where it acts on the others.
        std::unique_ptr<CQN_VeskObject> first;
        CQN_VeskObject* clip = outer->Children().front().get();
        (void)outer->RemoveChild(clip, false, nullptr, &first);
        if (first)
            (void)outer->AddChild(std::move(first));
    }
    groups_.pop_back();
}

void CQN_VeskObjectImporterSvg::BeginMaskedElement(const std::string* id)
{
    auto wrapper = std::make_unique<CQN_VeskObjectGroup>();
    wrapper->name = Wide(id ? *id : std::string());
    wrapper->SetClip(ClipMode::Mask);
    auto mask = std::make_unique<CQN_VeskObjectGroup>();
    mask->name = Wide("<Mask>");
    CQN_VeskObject* wrapperRaw = wrapper.get();
    CQN_VeskObject* maskRaw = mask.get();
    (void)wrapper->AddChild(std::move(mask));
    if (CurrentGroup() == nullptr) {
        static const std::string kLayer = "<svg>";
        BeginGroup(1.0, &kLayer, SvgStyle{});
        PushMatrix(CQN_Matrix());
    }
    AttachToCurrentGroup(std::move(wrapper));
    containers_.push_back(maskRaw);
    groups_.push_back(wrapperRaw);
    PushMatrix(CQN_Matrix());
}

void CQN_VeskObjectImporterSvg::BeginMask(const std::string* id)
{
    if (containers_.empty())
        return;
    auto content = std::make_unique<CQN_VeskObjectGroup>();
    content->name = Wide((id ? *id : std::string()) + " <mask>");
    CQN_VeskObject* raw = content.get();
    (void)containers_.back()->AddChild(std::move(content));
    groups_.push_back(raw);
    shapes_.push_back(OpenShape{});
    PushStyleForOwner();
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
        result->ApplyMatrix(CQN_Matrix(sx, 0, 0, sy, 0, 0), TransformStore);
    if (regMarksFound_ != nullptr && regMarksFound_->parent != nullptr) {
        // Taken out of the design; the caller reads it for the print-and-cut margins.
        std::unique_ptr<CQN_VeskObject> marks = regMarksFound_->RemoveFromParent();
        if (!(flags & ImportDropRegMarks))
            regMarks_ = std::move(marks);
    }
    regMarksFound_ = nullptr;
    return result;
}
