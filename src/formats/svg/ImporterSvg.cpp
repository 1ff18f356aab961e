#include "formats/svg/ImporterSvg.h"

#include "formats/svgpdf/svgparser/SvgParser.h"
#include "foundation/color/Color.h"
#include "model/group/ObjectGroup.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGroupText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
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

double SvgResolution(int svgDpiOption)
{
    static constexpr double kResolutions[] = {72, 90, 96, 100, 300};
    return svgDpiOption >= 0 && svgDpiOption < 5 ? kResolutions[svgDpiOption] : 72;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterSvg::Run(CQN_SvgParser&, bool parsed, uint32_t flags)
{
    std::unique_ptr<CQN_VeskObject> result = parsed ? FinishImport(flags) : nullptr;
    parser_ = nullptr;
    savedLists_.clear();
    openDefinitions_.clear();
    patternDefs_.clear();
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
    const bool wrapper = InPatternMode() && CurrentGroup() != nullptr;
    if (wrapper)
        BeginWrapperGroup(id, style);
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    if (!style.Has(kVisible))
        shape->SetVisible(false);
    (void)shape->SetFillOpacity(styles_.back().fillOpacity);
    CQN_VeskObjectShape* raw = shape.get();
    shapes_.push_back(OpenShape{raw, std::move(shape), nullptr, nullptr, wrapper});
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
        case 0: SetSharedDash(shape, std::make_unique<StrokeDash>(std::initializer_list<double>{4, 4})); break;
        case 4: {
            const auto [dash, gap] = PerforationDash(std::string_view(id).substr(at + std::strlen(suffix.text)));
            SetSharedDash(shape, std::make_unique<StrokeDash>(std::initializer_list<double>{dash, gap}));
            break;
        }
        case 1: shape.SetCutStyle(CutStyle::Draw); break;
        case 2: shape.SetCutStyle(CutStyle::PrintCutPrint); break;
        case 3: shape.SetCutStyle(CutStyle::PrintCutCut); break;
        case 5:
            regMarksFound_ = &shape;
            shape.name = Wide(id);
            return;
        default: break;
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
    OpenShape open = std::move(shapes_.back());
    shapes_.pop_back();
    // A pattern fill's tiles and the shape that clips them move as one.
    std::unique_ptr<CQN_VeskObject> result = std::move(open.owned);
    if (drawn && open.tiles && result) {
        (void)open.tiles->AddChild(std::move(result));
        open.tiles->SetClip(ClipMode::Parent);
        result = std::move(open.tiles);
    }
    if (!matrices_.empty() && result)
        result->ApplyMatrix(matrices_.back(), TransformStore);
    PopMatrix();
    if (!drawn) {
        if (regMarksFound_ == shape)
            regMarksFound_ = nullptr;
    } else if (result && open.group != nullptr) {
        (void)open.group->AddChild(std::move(result));
    }
    if (open.wrapper)
        EndGroup(1.0); // the wrapper group of an element inside a pattern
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
    FinishPathUnderConstruction();
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    (void)list.MoveTo(x1.value, y1.value);
    list.LineTo(x2.value, y2.value);
    ApplyStyle();
}

void CQN_VeskObjectImporterSvg::RenderEllipse(const SvgLength& cxl, const SvgLength& cyl, const SvgLength& rxl,
                                              const SvgLength& ryl)
{
    if (CurrentShape() == nullptr)
        return;
    FinishPathUnderConstruction();
    const double cx = cxl.value, cy = cyl.value, rx = rxl.value, ry = ryl.value, k = kBezierCircle;
    CQN_VeskPathList& list = CurrentShape()->GetPathList();
    CQN_VeskPath* path = list.MoveTo(cx - rx, cy);
    path->CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    path->CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    path->CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    path->CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    (void)list.EndPath(PathEndClose);
    ApplyStyle();
}

void CQN_VeskObjectImporterSvg::RenderRect(const SvgLength& x, const SvgLength& y, const SvgLength& width,
                                           const SvgLength& height, const SvgLength& rx, const SvgLength& ry)
{
    if (CurrentShape() == nullptr)
        return;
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
    ApplyStyle(); // after the outline: a pattern fill tiles the shape's bounds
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
    switch (styles_.back().fill.kind) {
    case PaintKind::None:
        shape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
        shape->SetFillType(FillType::None);
        break;
    case PaintKind::Color:
        shape->SetFillColor(ColorFromRgb(styles_.back().fill.color.rgb));
        shape->SetFillType(FillType::Color);
        (void)shape->SetFillOpacity(styles_.back().fillOpacity);
        break;
    case PaintKind::Gradient:
        if (styles_.back().fill.gradient != nullptr)
            ApplyGradientFill(*shape, *styles_.back().fill.gradient);
        break;
    case PaintKind::Pattern:
        // Building the pattern pushes and pops styles: the record is read again after it.
        if (isCurrentShape && styles_.back().fill.pattern != nullptr)
            ApplyPatternFill(*styles_.back().fill.pattern);
        break;
    }
    const SvgImportStyle& s = styles_.back();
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
    if (!s.dashArray.empty()) {
        auto dash = std::make_unique<StrokeDash>();
        dash->custom = true;
        const size_t count = std::min<size_t>(s.dashArray.size(), StrokeDash::Capacity);
        for (size_t k = 0; k < count; ++k)
            dash->lengths[k] = std::max(s.dashArray[k], 1.0);
        dash->count = static_cast<int32_t>(count);
        SetSharedDash(*shape, std::move(dash));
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

void CQN_VeskObjectImporterSvg::BeginActingGroup(const std::string& name, ClipMode mode, const char* containerName)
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

void CQN_VeskObjectImporterSvg::BeginActingContent(const std::string& name)
{
    if (containers_.empty())
        return;
    auto content = std::make_unique<CQN_VeskObjectGroup>();
    content->name = Wide(name);
    CQN_VeskObject* raw = content.get();
    (void)containers_.back()->AddChild(std::move(content));
    groups_.push_back(raw);
    // The acting geometry is not the element being drawn: no shape is current inside it.
    shapes_.push_back(OpenShape{});
    PushStyleForOwner();
}

void CQN_VeskObjectImporterSvg::BeginClippedElement(const std::string* id)
{
    BeginActingGroup((id ? *id : std::string()) + "<clipped>", ClipMode::Parent, "<ClipPath>");
}

void CQN_VeskObjectImporterSvg::BeginClipPath(const std::string* id)
{
    BeginActingContent((id ? *id : std::string()) + " <clipping>");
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
    BeginActingGroup(id ? *id : std::string(), ClipMode::Mask, "<Mask>");
}

void CQN_VeskObjectImporterSvg::BeginMask(const std::string* id)
{
    BeginActingContent((id ? *id : std::string()) + " <mask>");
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

// Gradient and pattern fills ---------------------------------------------------

void CQN_VeskObjectImporterSvg::ApplyGradientFill(CQN_VeskObject& shape, const SvgGradientData& data)
{
    // The lengths are plain numbers in the gradient's own space.
    const SvgTransform& t = data.transform;
    auto map = [&t](const SvgLength& x, const SvgLength& y) {
        return CQN_Point{t[0] * x.value + t[2] * y.value + t[4], t[1] * x.value + t[3] * y.value + t[5]};
    };
    const auto& g = data.geometry;
    CQN_VeskGradient gradient;
    gradient.ClearStops();
    if (data.type == qnsvgparser::GradientType::Radial) {
        gradient.SetType(::GradientType::Radial);
        const CQN_Point focus = map(g[3], g[4]);
        const CQN_Point centre = map(g[0], g[1]);
        gradient.SetGeometry(focus.x, focus.y, 0, centre.x, centre.y, g[2].value);
    } else {
        gradient.SetType(::GradientType::Linear);
        const CQN_Point start = map(g[0], g[1]);
        const CQN_Point end = map(g[2], g[3]);
        gradient.SetGeometry(start.x, start.y, 0, end.x, end.y, 0);
    }
    for (const SvgGradientStop& stop : data.stops)
        (void)gradient.SetStop(static_cast<float>(stop.offset), ColorFromRgb(stop.color.rgb),
                               static_cast<float>(stop.opacity));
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
    PushStyleCopy();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (!style.Has(kVisible))
        group->SetVisible(false);
    styles_.back().fillOpacity *= opacity;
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

/// The union of the anchor boxes of an object and all its descendants;
/// all-zero boxes do not count.
void AddAnchorBounds(const CQN_VeskObject& object, CQN_VeskBounds& box, bool& any)
{
    const CQN_VeskBounds own = object.GetPathList().GetAnchorBounds();
    if (!own.IsZero()) {
        if (!any)
            box = own;
        box.x0 = std::min(box.x0, own.x0);
        box.y0 = std::min(box.y0, own.y0);
        box.x1 = std::max(box.x1, own.x1);
        box.y1 = std::max(box.y1, own.y1);
        any = true;
    }
    for (const auto& child : object.Children())
        AddAnchorBounds(*child, box, any);
}

/// Tiles per filled shape at most: a tiny pattern on a huge shape is cut short.
constexpr int kMaxPatternTiles = 100000;

} // namespace

void CQN_VeskObjectImporterSvg::ApplyPatternFill(const SvgElement& pattern)
{
    if (parser_ == nullptr || !pattern.id || parser_->FindElementById(*pattern.id) == nullptr)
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
    CQN_VeskObjectShape* shape = CurrentShape();
    if (!definition || shape == nullptr || shapes_.empty())
        return;

    const CQN_VeskBounds bounds = shape->GetBounds();
    double left = 0, top = 0;
    shape->GetPosition(left, top);
    (void)definition->MoveTo(left, top);
    CQN_VeskBounds anchor;
    bool any = false;
    AddAnchorBounds(*definition, anchor, any);
    const double w = anchor.Width(), h = anchor.Height();
    if (!any || !(w > 0) || !(h > 0))
        return; // a pattern without extent would tile without end
    const CQN_VeskBounds tile = definition->GetBounds();
    auto meets = [&](int i, int j) {
        const double x0 = tile.x0 + i * w, x1 = tile.x1 + i * w;
        const double y0 = tile.y0 + j * h, y1 = tile.y1 + j * h;
        return !(x1 < bounds.x0 || x0 > bounds.x1 || y1 < bounds.y0 || y0 > bounds.y1);
    };
    auto tiles = std::make_unique<CQN_VeskObjectGroup>();
    int count = 0;
    auto add = [&](int i, int j) {
        std::unique_ptr<CQN_VeskObject> copy = definition->Clone(CloneGeometry, 0xffff);
        copy->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, i * w, j * h), TransformStore);
        (void)tiles->AddChild(std::move(copy));
        ++count;
    };
    // Each row walks left from column 0, then right from column 1; a row
    // without a tile ends the rows in its direction.
    auto row = [&](int j) {
        const int before = count;
        for (int i = 0; count < kMaxPatternTiles && meets(i, j); --i)
            add(i, j);
        for (int i = 1; count < kMaxPatternTiles && meets(i, j); ++i)
            add(i, j);
        return count > before;
    };
    for (int j = 0; count < kMaxPatternTiles && row(j); ++j) {
    }
    for (int j = -1; count < kMaxPatternTiles && row(j); --j) {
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
            out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
            i += 3;
        } else {
            i += 1; // four-byte sequences lie beyond the glyph codes
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

/// The first family of the list that is installed, else the default font.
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
        if (item.size() > 2 && item.front() == u'\'' && item.back() == u'\'')
            item = item.substr(1, item.size() - 2);
        for (const auto& record : fonts.Installed())
            if (record->GetFaceName().View() == std::u16string_view(item))
                return record.get();
        start = comma + 1;
    }
    return fonts.GetDefaultFont();
}

} // namespace

void CQN_VeskObjectImporterSvg::AddText(double x, double y, std::string_view text)
{
    if (text.empty() || styles_.empty() || CurrentGroup() == nullptr)
        return;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return;
    const SvgImportStyle style = styles_.back();
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObjectGroupText* textObject = owned.get();
    (void)CurrentGroup()->AddChild(std::move(owned));
    (void)textObject->MoveTo(x / 96, y / 96);

    FontSet* fonts = fonts_ != nullptr ? fonts_ : GetProcessFontSet();
    FontRecord* font = fonts != nullptr ? FindFamily(*fonts, style.fontFamily) : nullptr;
    if (font != nullptr) {
        GlyphBuildParams params;
        params.font = font;
        params.size = style.fontSize / 96;
        for (const char16_t code : DecodeTextRun(text)) {
            params.character = code;
            auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
            if (!glyph->InitFromChar(params))
                continue;
            const CQN_VeskObjectGlyph& placed = *glyph;
            if (textObject->InsertGlyphAtCursor(std::move(glyph), nullptr))
                textObject->ApplyRequestedSize(placed);
        }
    }
    textObject->Translate(0, 0, TransformStore);
    const CQN_VeskBounds bounds = textObject->GetBounds();
    const double width = bounds.Width() / 96;
    double left = x / 96;
    if (style.textAnchor == 1)
        left -= width / 2;
    else if (style.textAnchor == 2)
        left -= width;
    (void)textObject->MoveTo(left, textObject->GetTop());
    if (!matrices_.empty())
        textObject->ApplyMatrix(matrices_.back(), TransformStore);
    ApplyStyleTo(*textObject, false);
}

// Images ------------------------------------------------------------------------

void CQN_VeskObjectImporterSvg::AddImage(const uint8_t* rgba, uint32_t pw, uint32_t ph, double x, double y, double w,
                                         double h)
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
    if (!matrices_.empty())
        object->ApplyMatrix(matrices_.back(), TransformStore);
    (void)CurrentGroup()->AddChild(std::move(object));
}
