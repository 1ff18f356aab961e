#include "formats/gsd/ImporterGsd.h"

#include "formats/gsd/FileGraphtecGsd.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kMmPerInch = 25.4;
/// The control distance of a quarter circle, per radius.
constexpr double kKappa = 0.5522847498308;

CQN_VeskObjectImporterGsd& Sink(void* user)
{
    return *static_cast<CQN_VeskObjectImporterGsd*>(user);
}

CQN_Color ColourOf(std::uint32_t colorRef)
{
    CQN_Color colour;
    colour.SetFromColorRef(colorRef & 0xFFFFFF);
    return colour;
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterGsd::Import(const CQN_FilePath& path, uint32_t)
{
    unitScale = 96.0 / kMmPerInch;
    CQN_FileGraphtecGsd gsd;
    GsdCallbacks& c = gsd.callbacks;
    c.user = this;
    c.OnBeginShape = [](void* u) { Sink(u).BeginShape(); };
    c.OnEndOpenPath = [](void* u) { Sink(u).EndOpenPath(); };
    c.OnFillColor = [](std::uint32_t colour, void* u) { Sink(u).SetFillColor(colour); };
    c.OnStrokeColor = [](std::uint32_t colour, void* u) { Sink(u).SetStrokeColor(colour); };
    c.OnMoveTo = [](double x, double y, void* u) { Sink(u).DrawingShape().MoveTo(x, y); };
    c.OnLineTo = [](double x, double y, void* u) { Sink(u).DrawingShape().LineTo(x, y); };
    c.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        Sink(u).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    c.OnEllipse = [](double cx, double cy, double rx, double ry, void* u) {
        Sink(u).DrawingShape().AddEllipse(cx, cy, rx, ry);
    };
    c.OnArc = [](double cx, double cy, double rx, double ry, double a0, double a1, double ratio, void* u) {
        Sink(u).DrawingShape().AddArc(cx, cy, rx, ry, a0, a1, ratio);
    };
    c.OnText = [](const CQN_FileGraphtecGsd_Text& text, void* u) { Sink(u).AddText(text); };
    c.OnImage = [](const CQN_FileGraphtecGsd_Image& image, void* u) { Sink(u).AddImage(image); };
    c.OnClosePath = [](void* u) { Sink(u).ClosePath(); };
    c.IsCancelled = [](void* u) { return Sink(u).ImportCancelled(); };

    if (!gsd.reader.OpenFile(path, BitReaderOpen::WholeFile))
        return nullptr;
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    const CQN_WideString fileName = CQN_WideString::FromUtf8(path.GetFileName());
    layer->name = fileName;
    BeginDrawing(layer.get(), path);
    const bool read = gsd.Read();
    gsd.reader.CloseFile();
    FinishSubpath();
    DropEmptyShape(); // a shape begun last and never drawn is no object
    BeginDrawing(nullptr, path);
    if (!read)
        return nullptr;
    ReleaseDrawingHolds(*layer);
    layer->ApplyIdentity(0);
    (void)MergeCompoundShapes(layer.get());
    if (layer->Children().size() == 1) {
        std::unique_ptr<CQN_VeskObject> only = layer->Children().front()->RemoveFromParent();
        only->name = fileName;
        only->quorvi_file = path;
        return only;
    }
    return FinishDrawingImport(std::move(layer), path);
}

void CQN_VeskObjectImporterGsd::BeginShape()
{
    // A polyline without its vertex count is never ended by its own records:
    // its lines are kept in their shape before the next figure begins.
    FinishSubpath();
    DropEmptyShape();
    AppendShape();
}

CQN_VeskObjectImporterGsd& CQN_VeskObjectImporterGsd::DrawingShape()
{
    // Shapes need not open with their begin record: geometry drawn before
    // any gets a shape of its own instead of being lost.
    if (shape_ == nullptr)
        AppendShape();
    return *this;
}

void CQN_VeskObjectImporterGsd::SetStrokeColor(std::uint32_t colour)
{
    if (shape_ != nullptr)
        shape_->SetStrokeColor(ColourOf(colour));
}

void CQN_VeskObjectImporterGsd::SetFillColor(std::uint32_t colour)
{
    if (shape_ != nullptr)
        shape_->SetFillColor(ColourOf(colour));
}

void CQN_VeskObjectImporterGsd::AddEllipse(double cx, double cy, double rx, double ry)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr)
        return;
    FinishSubpath();
    const double s = unitScale, k = kKappa;
    CQN_VeskPath* path = list->MoveTo((cx - rx) * s, cy * s);
    const auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        path->CurveTo(x1 * s, y1 * s, x2 * s, y2 * s, x3 * s, y3 * s);
    };
    curve(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    curve(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    curve(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    curve(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    CloseSubpath();
}

void CQN_VeskObjectImporterGsd::AddArc(double cx, double cy, double rx, double, double a0, double a1, double)
{
    if (GetPathList() == nullptr)
        return;
    constexpr double kTurn = 2 * std::numbers::pi, kQuarter = std::numbers::pi / 2;
    const double s = unitScale;
    // A non-finite angle, centre or radius draws nothing.
    if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(cx * s) || !std::isfinite(cy * s) ||
        !std::isfinite(rx * s))
        return;
    double sweep = std::min(std::fabs(a1 - a0), kTurn);
    if (a0 > a1)
        sweep = kTurn - sweep;
    // A start angle beyond a turn starts where it points: at a huge angle a
    // quarter added would be lost in rounding and the arc never end.
    if (std::fabs(a0) > kTurn)
        a0 = std::fmod(a0, kTurn);
    // A turn is at most four quarters and a rounding remainder.
    for (int quarters = 0; quarters < 5 && sweep > 1e-5; ++quarters) {
        const double b = a0 + std::min(sweep, kQuarter);
        AddArcSegment(cx * s, cy * s, rx * s, a0, b);
        sweep -= b - a0;
        a0 = b;
    }
    AddSubpathAsIs();
}

void CQN_VeskObjectImporterGsd::AddArcSegment(double cx, double cy, double r, double a, double b)
{
    CQN_VeskPathList& list = *GetPathList();
    const double f = (b - a) / 2, k = 0.5522847498 * std::tan(f), q = a + f;
    const double cf = std::cos(f), sf = std::sin(f);
    // The segment in its own frame, bisector along +x, then turned by q and
    // mirrored about the centre's horizontal line (y down on the mat).
    const auto place = [&](double u, double v) {
        const double x = cx + u * std::cos(q) - v * std::sin(q);
        const double y = cy + u * std::sin(q) + v * std::cos(q);
        return std::pair{x, 2 * cy - y};
    };
    const auto p0 = place(r * cf, -r * sf);
    const auto p1 = place(r * cf + k * r * sf, k * r * cf - r * sf);
    const auto p2 = place(r * cf + k * r * sf, r * sf - k * r * cf);
    const auto p3 = place(r * cf, r * sf);
    CQN_VeskPath* current = list.GetCurrentPath();
    const CQN_VeskPathNode* last = current != nullptr ? current->LastNode() : nullptr;
    if (last == nullptr || std::fabs(last->x - p0.first) > 1 || std::fabs(last->y - p0.second) > 1) {
        FinishSubpath();
        current = list.MoveTo(p0.first, p0.second);
    }
    current->CurveTo(p1.first, p1.second, p2.first, p2.second, p3.first, p3.second);
}

void CQN_VeskObjectImporterGsd::AddText(const CQN_FileGraphtecGsd_Text& text)
{
    // The shape begun for the text goes when it stayed empty; a shape that
    // already holds geometry keeps it, an unfinished polyline included.
    FinishSubpath();
    DropEmptyShape();
    shape_ = nullptr;
    if (group_ == nullptr || text.points.empty())
        return; // a text without an anchor point is dropped
    FontRecord* font = FindFont(text.faceName);
    if (font == nullptr)
        return;
    const auto [anchorX, anchorY] = text.points.front();
    if (!std::isfinite(text.characterHeight) || !std::isfinite(anchorX) || !std::isfinite(anchorY))
        return; // a text at no number or of no size is dropped
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    const double h = text.characterHeight / kMmPerInch;
    GlyphBuildParams params;
    params.font = font;
    params.size = h;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    for (const char16_t code : text.text.View()) {
        params.character = code;
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        if (glyph->InitFromChar(params))
            glyphs.push_back(std::move(glyph));
    }
    owned->TypeText(std::move(glyphs), TextTypeFlags::RequestedSizes, nullptr);
    if (owned->Children().empty())
        return;
    const auto [x, y] = text.points.front();
    (void)owned->MoveTo(x / kMmPerInch, y / kMmPerInch - h);
    (void)group_->AddChild(std::move(owned));
}

void CQN_VeskObjectImporterGsd::AddImage(const CQN_FileGraphtecGsd_Image& image)
{
    if (group_ == nullptr || !image.picture.HasPixels())
        return;
    auto object = std::make_unique<CQN_VeskObjectImage>();
    if (!object->SetImage(image.picture, ImageStoreNew))
        return;
    const double w = image.width / kMmPerInch, h = image.height / kMmPerInch;
    (void)object->Resize(w, h);
    (void)object->MoveTo(image.x, image.y - h);
    (void)group_->AddChild(std::move(object));
}
