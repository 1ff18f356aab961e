#include "cutters/CutterList.h"
#include "cutters/MarkLayout.h"
#include "model/object/ObjectShape.h"
#include "regmarks/MarkSetBase.h"
#include "formats/svg/ExporterSvg.h"
#include "model/rhinestone/ObjectRhinestone.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/page/TileLayout.h"
#include "formats/svgpdf/svgwriter/SvgWriter.h"
#include "foundation/color/Color.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectDash.h"
#include "model/object/SvgExport.h"
#include "model/path/Path.h"
#include "model/pattern/ObjectPattern.h"
#include "model/pattern/PatternFill.h"

#include <cairo.h>

#include "pathops/ObjectUtilsCrop.h"
#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

using namespace svgwriter;

namespace {

/// The namespace of the program family's own SVG attributes.
constexpr const char* kVeskNamespace = "urn:holmvik:vesklund:svg";
/// The edge of white stones in the design space form, 0x00BBGGRR.
constexpr std::uint32_t kWhiteStoneEdge = 0xAAAAAA;

double ScaleForUnits(int32_t units, double dpi)
{
    switch (static_cast<ExportUnits>(units)) {
    case ExportUnits::Inches: return 1.0 / 96;
    case ExportUnits::Centimetres: return 2.54 / 96;
    case ExportUnits::Millimetres: return 25.4 / 96;
    default: return dpi / 96;
    }
}

uint32_t ColourRef(CQN_Color colour)
{
    return colour.ToColorRef();
}

/// Gathers the subpaths that the objects' own path export walks into one
/// path element, whose style the exporter sets itself.
class PathCommands final : public CQN_VeskSvgSink
{
public:
    explicit PathCommands(CQN_SvgPath& path) : path_(path) {}

    void BeginPath(std::uint32_t /*strokeColorRef*/) override { begun_ = true; }
    void MoveTo(double x, double y) override
    {
        path_.AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(x, y));
    }
    void LineTo(double x, double y) override
    {
        path_.AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(x, y));
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        path_.AddCommand(std::make_unique<CQN_SvgPathCommandCubicCurve>(x1, y1, x2, y2, x3, y3));
    }
    void EndPath() override {}

    /// Whether the last subpath handed over had an anchor to start at.
    [[nodiscard]] bool TakeBegun() { return std::exchange(begun_, false); }

private:
    CQN_SvgPath& path_;
    bool begun_ = false;
};

} // namespace

bool CQN_VeskObjectExporter::Export(CQN_VeskDocument*, CQN_VeskPage*, const CQN_FilePath&, CQN_VeskExportOptions&)
{
    return false;
}

bool CQN_VeskObjectExporterSvg::Begin(double width, double height, const CQN_FilePath& path,
                                      CQN_VeskExportOptions& options, CQN_SvgDocument& svg)
{
    options_ = &options;
    const bool ds = options.designSpaceCompatible;
    if (ds)
        options.dpi = 72;
    scale_ = ScaleForUnits(options.units, options.dpi);
    options.matWidth = width;
    options.matHeight = height;
    CQN_SvgHeader header;
    header.flags = ds ? static_cast<uint32_t>(kSvgHeaderViewBox) : 0xffffu;
    header.width = 96 * width * scale_;
    header.height = 96 * height * scale_;
    header.unit = (options.units >= 0 && options.units <= 3) ? options.units : 0;
    header.dpi = static_cast<int32_t>(options.dpi);
    svg.comment = CQN_WideString::FromUtf8("Vesklund");
    svg.extraAttribute1 = CQN_WideString::FromUtf8(fmt::format("xmlns:vesk=\"{}\"", kVeskNamespace));
    svg.extraAttribute2 = CQN_WideString::FromUtf8(fmt::format("vesk:dpi=\"{}\"", header.dpi));
    return WriteSvgDocument(svg, path, header);
}

bool CQN_VeskObjectExporterSvg::BeginMat(CQN_VeskDocument* document, const CQN_FilePath& path,
                                         CQN_VeskExportOptions& options, CQN_SvgDocument& svg)
{
    double width = 12, height = 12;
    if (document != nullptr) {
        // Mat sizes are thousandths of an inch; a vertical mat shows its second extent across.
        width = document->mat_wu / 1000.0;
        height = document->mat_hu / 1000.0;
        if (document->orientation == MatOrientation::Vertical)
            std::swap(width, height);
    }
    tile_ = nullptr;
    return Begin(width, height, path, options, svg);
}

void CQN_VeskObjectExporterSvg::SetOperationFlags(Operation operation, bool ds)
{
    // Design Space output is simplified: pieces for dashes, no pictures, and
    // (except for a selection) plain colours and groups.
    writeIds_ = true;
    dashesAsSegments_ = ds;
    skipImages_ = ds;
    gradientsAsColour_ = ds && operation != Operation::Selection;
    patternsAsColour_ = ds && operation != Operation::Selection;
    noClipOrMask_ = ds && operation != Operation::Selection;
    fillEmptyShapes_ = ds && operation != Operation::Tile;
}

bool CQN_VeskObjectExporterSvg::WriteMat(CQN_VeskDocument* document, CQN_VeskObject& container,
                                         const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    CQN_SvgDocument svg;
    if (!BeginMat(document, path, options, svg))
        return false;
    for (const auto& child : container.Children())
        WriteObject(*child, nullptr, svg, false);
    if (options.registrationMarks)
        WriteRegMarks(document, page_, svg);
    return CloseSvgDocument(svg);
}

void CQN_VeskObjectExporterSvg::WriteRegMarks(CQN_VeskDocument* document, CQN_VeskPage* page, CQN_SvgDocument& svg)
{
    if (document == nullptr || page == nullptr || options_ == nullptr)
        return;
    CQN_VeskRegMarksBase* marks = options_->markSet != nullptr ? options_->markSet : GetCurrentRegMarks();
    CQN_VeskCutter* brand = options_->markSet != nullptr ? options_->markBrand : GetCurrentCutter();
    if (marks == nullptr || !marks->ComputeLayout(MarkLayoutFromPage(*document, *page, brand)))
        return;
    auto group = std::make_unique<CQN_SvgGroup>();
    group->SetId(CQN_WideString("Reg Marks"));
    writingMarks_ = true;
    for (int i = 0; i < 4; ++i)
        if (CQN_VeskObjectShape* mark = marks->GetCornerMark(i))
            WriteObject(*mark, group.get(), svg, false);
    // Every segment mark the layout built, whichever direction's list holds
    // it: a landscape layout keeps its y marks in the first two lists.
    for (const int list : {0, 1, 4, 2, 3})
        for (const auto& mark : marks->GetSegmentMarks(list))
            WriteObject(*mark, group.get(), svg, false);
    writingMarks_ = false;
    group->Write(svg);
}

bool CQN_VeskObjectExporterSvg::Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                                       CQN_VeskExportOptions& options)
{
    if (page == nullptr || page->GetRoot() == nullptr)
        return false;
    if (options.tiles && options.tileList != nullptr && options.tileList->tiles.size() >= 2)
        return ExportTiles(document, page, path, options);
    SetOperationFlags(Operation::Export, options.designSpaceCompatible);
    page_ = page;
    return WriteMat(document, *page->GetRoot(), path, options);
}

bool CQN_VeskObjectExporterSvg::ExportSelection(CQN_VeskDocument* document, CQN_VeskPage* page,
                                                CQN_VeskObject* container, const CQN_FilePath& path,
                                                CQN_VeskExportOptions& options)
{
    if (container == nullptr)
        return false;
    page_ = page;
    SetOperationFlags(Operation::Selection, options.designSpaceCompatible);
    return WriteMat(document, *container, path, options);
}

bool CQN_VeskObjectExporterSvg::ExportTiles(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                                            CQN_VeskExportOptions& options)
{
    if (page == nullptr || !options.tiles || options.tileList == nullptr)
        return false;
    const std::string name = path.GetFileName();
    bool ok = true;
    for (size_t i = 0; i < options.tileList->tiles.size(); ++i) {
        CQN_FilePath target = path;
        if (i > 0)
            target.SetFileName(fmt::format("{}_T{:02d}.svg", name, i + 1));
        // A tile that fails is reported; the others are still written.
        ok = ExportTile(static_cast<int>(i), document, page, target, options) && ok;
    }
    return ok;
}

bool CQN_VeskObjectExporterSvg::ExportTile(int index, CQN_VeskDocument* /*document*/, CQN_VeskPage* page,
                                           const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    const CQN_VeskTileLayout* layout = options.tileList;
    if (page == nullptr || page->GetRoot() == nullptr || layout == nullptr || index < 0 ||
        static_cast<size_t>(index) >= layout->tiles.size() || !layout->tiles[index])
        return false;
    const CQN_VeskTile& tile = *layout->tiles[index];
    SetOperationFlags(Operation::Tile, options.designSpaceCompatible);
    // The tile's own size, as it lies on the mat.
    const double width = (tile.x1 - tile.x0) / 96.0;
    const double height = (tile.y1 - tile.y0) / 96.0;
    CQN_SvgDocument svg;
    if (!Begin(width, height, path, options, svg))
        return false;
    tileLayout_ = layout;
    tile_ = &tile;
    for (const auto& layer : page->GetRoot()->Children())
        WriteObject(*layer, nullptr, svg, false);
    tile_ = nullptr;
    tileLayout_ = nullptr;
    return CloseSvgDocument(svg);
}

CQN_VeskBounds CQN_VeskObjectExporterSvg::TileRect() const
{
    CQN_VeskBounds rect{static_cast<double>(tile_->x0), static_cast<double>(tile_->y0),
                        static_cast<double>(tile_->x1), static_cast<double>(tile_->y1)};
    if (tileLayout_->overlapXOn) {
        const double widen = ClampToTileUnits(tileLayout_->overlapX * 96);
        rect.x0 -= widen;
        rect.x1 += widen;
    }
    if (tileLayout_->overlapYOn) {
        const double widen = ClampToTileUnits(tileLayout_->overlapY * 96);
        rect.y0 -= widen;
        rect.y1 += widen;
    }
    return rect;
}

void CQN_VeskObjectExporterSvg::WriteCropped(CQN_VeskObject& object, CQN_SvgObj* parent, CQN_SvgDocument& svg)
{
    const CQN_VeskBounds rect = TileRect();
    CQN_VeskObjectUtilsCrop crop;
    std::unique_ptr<CQN_VeskObject> cropped = crop.CropToRect(&object, rect, CropBoolean);
    if (!cropped)
        return;
    cropped->Translate(-rect.x0 / 96, -rect.y0 / 96, TransformBake); // inches
    const CQN_VeskTile* tile = tile_;
    tile_ = nullptr; // the pieces are written as they are
    if (cropped->HasChildren()) {
        // Every piece of the intersection keeps the outline's look.
        for (const auto& piece : cropped->Children()) {
            object.CopyAppearanceTo(*piece);
            WriteObject(*piece, parent, svg, false);
        }
    } else if (!cropped->GetPathList().IsEmpty()) {
        WriteObject(*cropped, parent, svg, false); // wholly inside: a plain copy
    }
    tile_ = tile;
}

namespace {

/// Hands each element on to a parent with a clip path set on it: a clip
/// inside a clip path's content goes on the shapes it clips.
class ClippingForwarder : public CQN_SvgObj
{
public:
    ClippingForwarder(CQN_SvgObj& parent, const CQN_SvgObj& clip) : parent_(parent), clip_(clip) {}
    void AddChild(std::unique_ptr<CQN_SvgObj> child) override
    {
        child->SetClipPath(&clip_);
        parent_.AddChild(std::move(child));
    }

private:
    CQN_SvgObj& parent_;
    const CQN_SvgObj& clip_;
};

} // namespace

void CQN_VeskObjectExporterSvg::WriteObject(CQN_VeskObject& object, CQN_SvgObj* parent, CQN_SvgDocument& svg,
                                            bool insideClip)
{
    if (!object.IsVisible())
        return;
    // Stones stand for the object that carries them, and a built layout
    // is written as its outline part and its fill part.
    if (CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(object)) {
        WriteObject(*layout, parent, svg, insideClip);
        return;
    }
    if (auto* stones = dynamic_cast<CQN_VeskObjectRhinestone*>(&object);
        stones != nullptr && !stones->IsRhinestonePart() && !stones->IsSingle()) {
        for (CQN_VeskObject* part : {static_cast<CQN_VeskObject*>(stones->GetOutlinePart()),
                                     static_cast<CQN_VeskObject*>(stones->GetFillPart())})
            if (part != nullptr)
                WriteObject(*part, parent, svg, insideClip);
        return;
    }
    auto hand = [&](std::unique_ptr<CQN_SvgObj> element) {
        if (parent != nullptr)
            parent->AddChild(std::move(element));
        else
            element->Write(svg);
    };
    if (object.HasChildren()) {
        if (insideClip) {
            const auto& children = object.Children();
            if (object.GetClip() == ClipMode::Parent && children.size() >= 2 && clipDefs_ != nullptr &&
                parent != nullptr) {
                auto nested = std::make_unique<CQN_SvgClipPath>();
                WriteObject(*children.back(), nested.get(), svg, true);
                ClippingForwarder clipped(*parent, *nested);
                for (size_t i = 0; i + 1 < children.size(); ++i)
                    WriteObject(*children[i], &clipped, svg, true);
                clipDefs_->AddChild(std::move(nested));
                return;
            }
            for (const auto& child : children)
                WriteObject(*child, parent, svg, true);
            return;
        }
        const ClipMode clip = object.GetClip();
        const auto& children = object.Children();
        if (clip != ClipMode::None && !noClipOrMask_ && children.size() >= 2) {
            auto outer = std::make_unique<CQN_SvgGroup>();
            auto defs = std::make_unique<CQN_SvgDefs>();
            std::unique_ptr<CQN_SvgObj> acting;
            if (clip == ClipMode::Parent)
                acting = std::make_unique<CQN_SvgClipPath>();
            else
                acting = std::make_unique<CQN_SvgMask>();
            CQN_SvgObj* outerDefs = clipDefs_;
            clipDefs_ = defs.get();
            WriteObject(*children.back(), acting.get(), svg, clip == ClipMode::Parent);
            clipDefs_ = outerDefs;
            auto inner = std::make_unique<CQN_SvgGroup>();
            for (size_t i = 0; i + 1 < children.size(); ++i)
                WriteObject(*children[i], inner.get(), svg, false);
            if (clip == ClipMode::Parent)
                inner->SetClipPath(acting.get());
            else
                inner->SetMask(acting.get());
            defs->AddChild(std::move(acting));
            outer->AddChild(std::move(defs));
            outer->AddChild(std::move(inner));
            hand(std::move(outer));
            return;
        }
        auto group = std::make_unique<CQN_SvgGroup>();
        if (writeIds_)
            group->SetId(object.name);
        const size_t count = (clip != ClipMode::None && children.size() >= 2) ? children.size() - 1 : children.size();
        for (size_t i = 0; i < count; ++i)
            WriteObject(*children[i], group.get(), svg, false);
        hand(std::move(group));
        return;
    }
    if (options_ != nullptr && options_->selectionOnly && !writingMarks_ && !IsInExportedSelection(object))
        return;
    if (object.kind == ObjectKind::Image) {
        if (skipImages_)
            return;
        auto image = ImageElement(object);
        if (image && tile_ != nullptr)
            image = ClipToTile(std::move(image), object);
        if (image)
            hand(std::move(image));
        return;
    }
    if (object.kind == ObjectKind::Layer && !object.HasChildren()) {
        if (options_ != nullptr && options_->writeEmptyLayers) {
            auto group = std::make_unique<CQN_SvgGroup>();
            if (writeIds_)
                group->SetId(object.name);
            hand(std::move(group));
        }
        return;
    }
    if (tile_ != nullptr) {
        WriteCropped(object, parent, svg);
        return;
    }
    std::unique_ptr<CQN_SvgObj> openPart;
    if (auto path = PathElement(object, svg, insideClip, openPart))
        hand(std::move(path));
    if (openPart)
        hand(std::move(openPart));
}

const CQN_SvgGradient* CQN_VeskObjectExporterSvg::GradientElement(const CQN_VeskGradient& gradient,
                                                                 CQN_SvgDocument& svg)
{
    const GradientPoints& p = gradient.Displayed();
    const bool radial = gradient.GetType() == GradientType::Radial;
    auto element = std::make_unique<CQN_SvgGradient>(static_cast<int32_t>(radial ? SvgGradientKind::Radial
                                                                                  : SvgGradientKind::Linear));
    if (radial) {
        // The end circle is the gradient's extent; the start circle is its
        // focal circle (a point when its radius is 0).
        element->SetCenter(p.end.x * scale_, p.end.y * scale_);
        element->SetRadius(gradient.GetEndRadius() * scale_);
        element->SetFocalPoint(p.start.x * scale_, p.start.y * scale_);
        element->SetFocalRadius(gradient.GetStartRadius() * scale_);
        // The gradient's own matrix, in the file's units.
        const CQN_Matrix& m = gradient.GetDisplayedSecondMatrix();
        if (!m.IsIdentity())
            element->SetTransform(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0] * scale_,
                                  m.m[2][1] * scale_);
    } else {
        element->SetStart(p.start.x * scale_, p.start.y * scale_);
        element->SetEnd(p.end.x * scale_, p.end.y * scale_);
    }
    for (const auto& stop : gradient.GetStops()) {
        CQN_Color colour = stop->color;
        element->AddStop(stop->offset, colour.ToColorRef(), stop->opacity);
    }
    CQN_SvgGradient* registered = RegisterSvgGradient(svg, std::move(element));
    registered->Write(svg); // written before the path that refers to it
    return registered;
}

std::unique_ptr<CQN_SvgObj> CQN_VeskObjectExporterSvg::ClipToTile(std::unique_ptr<CQN_SvgObj> image,
                                                                  CQN_VeskObject& object)
{
    // A picture is cut at the tile's edges like the shapes: clipped by the
    // tile's rectangle; one wholly outside the tile is left out.
    const CQN_VeskBounds rect = TileRect();
    const CQN_VeskBounds box = object.GetBounds();
    if (box.x1 <= rect.x0 || box.x0 >= rect.x1 || box.y1 <= rect.y0 || box.y0 >= rect.y1)
        return nullptr;
    auto frame = std::make_unique<CQN_SvgPath>();
    const double w = (rect.x1 - rect.x0) * scale_, h = (rect.y1 - rect.y0) * scale_;
    frame->AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(0, 0));
    frame->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(w, 0));
    frame->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(w, h));
    frame->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(0, h));
    frame->AddCommand(std::make_unique<CQN_SvgPathCommandClosePath>());
    auto clip = std::make_unique<CQN_SvgClipPath>();
    clip->AddChild(std::move(frame));
    auto outer = std::make_unique<CQN_SvgGroup>();
    outer->SetClipPath(clip.get());
    auto defs = std::make_unique<CQN_SvgDefs>();
    defs->AddChild(std::move(clip));
    outer->AddChild(std::move(defs));
    outer->AddChild(std::move(image));
    return outer;
}

std::unique_ptr<CQN_SvgImage> CQN_VeskObjectExporterSvg::PatternImage(const PatternFill& pattern,
                                                                      const CQN_VeskBounds& bounds)
{
    const double w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    if (!(w > 0) || !(h > 0) || !(pattern.width > 0) || !(pattern.pixel_width > 0))
        return nullptr;
    // The picture keeps the pattern's own pixel density (at least 72 dpi),
    // within 4096 pixels a side.
    double density = std::max(72.0 / 96, pattern.pixel_width / (pattern.width * UnitsPerInch));
    density = std::min(density, 4096 / std::max(w, h));
    const int pw = std::max(1, static_cast<int>(std::ceil(w * density)));
    const int ph = std::max(1, static_cast<int>(std::ceil(h * density)));
    CQN_DrawingContext context;
    if (!context.CreateSurface(pw, ph, DrawingSurfaceKind::Image))
        return nullptr;
    context.ClearTransparent();
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return nullptr;
    cairo_save(cr);
    cairo_scale(cr, density, density);
    cairo_translate(cr, -bounds.x0, -bounds.y0);
    const bool painted = CQN_VeskObjectPattern::Paint(context, pattern, bounds.x0, bounds.y0);
    cairo_restore(cr);
    if (!painted)
        return nullptr;
    CQN_DrawingPixels pixels = context.CreateImage();
    CQN_Image picture;
    if (!picture.TakePixels(std::move(pixels.pixels), pixels.width, pixels.height, 32))
        return nullptr;
    auto element = std::make_unique<CQN_SvgImage>();
    if (!element->SetImage(picture))
        return nullptr;
    auto transform = std::make_unique<CQN_SvgTransform>();
    transform->SetMatrix(scale_ / density, 0, 0, scale_ / density, bounds.x0 * scale_, bounds.y0 * scale_);
    element->SetTransform(std::move(transform));
    return element;
}

std::unique_ptr<CQN_SvgObj> CQN_VeskObjectExporterSvg::ImageElement(CQN_VeskObject& object)
{
    // In a tile the picture moves with the tile's content.
    const CQN_VeskBounds origin = tile_ != nullptr ? TileRect() : CQN_VeskBounds{0, 0, 0, 0};
    auto* picture = dynamic_cast<CQN_VeskObjectImage*>(&object);
    if (picture == nullptr)
        return nullptr;
    CQN_Image pixels;
    if (const CQN_Image* shared = picture->GetPicture())
        pixels = *shared;
    else if (!picture->DecodeStoredImage(pixels))
        return nullptr;
    pixels.SetResolution(72, 72);
    auto element = std::make_unique<CQN_SvgImage>();
    if (!element->SetImage(pixels))
        return nullptr;
    // The frame is one unit per pixel; the object's transform, after those
    // its groups may still hold, places it.
    const CQN_Matrix m = object.GetWorldMatrix();
    auto transform = std::make_unique<CQN_SvgTransform>();
    transform->SetMatrix(m.m[0][0] * scale_, m.m[0][1] * scale_, m.m[1][0] * scale_, m.m[1][1] * scale_,
                         (m.m[2][0] - origin.x0) * scale_, (m.m[2][1] - origin.y0) * scale_);
    element->SetTransform(std::move(transform));
    // A picture is painted at its fill opacity, as the canvas shows it.
    double opacity = 1;
    (void)object.GetFillOpacity(opacity);
    element->SetOpacity(opacity);
    return element;
}

std::unique_ptr<CQN_SvgObj> CQN_VeskObjectExporterSvg::PathElement(CQN_VeskObject& object,
                                                                   CQN_SvgDocument& svg, bool insideClip,
                                                                   std::unique_ptr<CQN_SvgObj>& openPart)
{
    // The outline as the canvas shows it: a lattice, line fill or shadow in
    // place of the object's own paths.
    const CQN_VeskPathList& list = *object.GetEffectivePathList(EffectivePaths::All);
    if (list.IsEmpty())
        return nullptr;
    auto path = std::make_unique<CQN_SvgPath>();
    if (writeIds_)
        path->SetId(object.name);
    auto style = std::make_unique<CQN_SvgStyle>();
    uint32_t flags = 0;
    const bool ds = options_ != nullptr && options_->designSpaceCompatible;
    StrokeType strokeType = StrokeType::None;
    (void)object.GetStrokeType(strokeType);
    if (strokeType != StrokeType::None) {
        CQN_Color stroke;
        (void)object.GetStrokeColor(stroke);
        style->SetStrokeColor(ColourRef(stroke));
        flags |= kSvgStroke;
        double opacity = 1;
        (void)object.GetStrokeOpacity(opacity);
        if (opacity != 1.0) {
            style->SetStrokeOpacity(opacity);
            flags |= kSvgStrokeOpacity;
        }
        if (!ds) {
            double width = 1;
            (void)object.GetStrokeWidth(width);
            // The width follows the export scale, like every other length.
            style->SetStrokeWidth(width * scale_);
            flags |= kSvgStrokeWidth;
        }
    }
    FillType fillType = FillType::None;
    (void)object.GetFillType(fillType);
    if (object.GetRhinestoneSettings() != nullptr)
        fillType = FillType::Color; // stones are always filled
    std::unique_ptr<CQN_SvgImage> patternImage;
    const StrokeDash* dash = object.GetStrokeDash();
    const bool dashed = dash != nullptr && dash->IsDashed();
    // A dashed outline is a line, not the edge of an area: it loses a colour
    // fill; a gradient stays.
    if (dashed && fillType == FillType::Color)
        fillType = FillType::None;
    if (fillType == FillType::Color) {
        CQN_Color fill;
        (void)object.GetFillColor(fill);
        style->SetFillColor(ColourRef(fill));
        flags |= kSvgFill;
        // White stones keep a visible edge in the design space form.
        if (ds && object.GetKind() == ObjectKind::Rhinestone && ColourRef(fill) == 0xFFFFFF) {
            style->SetStrokeColor(kWhiteStoneEdge);
            flags |= kSvgStroke;
        }
    } else if (fillType == FillType::Gradient) {
        const CQN_VeskGradient* gradient = object.side.Get().gradient_fill.get();
        if (!gradientsAsColour_ && gradient != nullptr) {
            style->SetGradient(GradientElement(*gradient, svg));
            flags |= kSvgFillGradient;
        } else {
            // As a colour: the first stop's, black without stops.
            const bool stops = gradient != nullptr && !gradient->GetStops().empty();
            style->SetFillColor(stops ? ColourRef(gradient->GetStops().front()->color) : 0);
            flags |= kSvgFill;
        }
    } else if (fillType == FillType::Pattern) {
        // The picture stands for the fill, clipped by the outline; as a
        // colour, or when the picture cannot be read, the fill is black.
        if (!patternsAsColour_ && object.side.Get().pattern_fill)
            patternImage = PatternImage(*object.side.Get().pattern_fill, list.GetBounds());
        if (!patternImage) {
            style->SetFillColor(0);
            flags |= kSvgFill;
        }
    } else if (fillEmptyShapes_) {
        style->SetFillColor(0x00FFFFFF);
        flags |= kSvgFill;
    }
    double fillOpacity = 1;
    (void)object.GetFillOpacity(fillOpacity);
    if (fillOpacity != 1.0) {
        style->SetFillOpacity(fillOpacity);
        flags |= kSvgFillOpacity;
    }
    // With dashes as segments the outline itself becomes the dash pieces.
    std::unique_ptr<CQN_VeskObjectDash> pieces;
    if (dashed && dashesAsSegments_) {
        pieces = std::make_unique<CQN_VeskObjectDash>();
        if (!pieces->BuildFromObject(&object))
            pieces.reset();
    } else if (dashed) {
        std::vector<double> values;
        for (int32_t k = 0; k < dash->count && k < StrokeDash::Capacity; ++k)
            values.push_back(dash->lengths[static_cast<size_t>(k)] * scale_);
        style->SetDashArray(values);
        flags |= kSvgDashArray;
    }
    const CQN_VeskPathList& outline = pieces ? pieces->GetPathList() : list;
    const bool blackout =
        object.style == ObjectStyle::Blackout || object.style == ObjectStyle::ShadowBlackout;
    // Open subpaths are stroked and never filled while the canvas leaves
    // them unfilled: the file shows no area the user never saw. They are
    // written as the object would be without a fill.
    bool anyOpen = false, anyClosed = false;
    if (!insideClip && fillType != FillType::None && DrawSettings().leaveOpenPathsUnfilled)
        for (const auto& entry : outline.Paths())
            if (!entry->IsEmpty() && !(blackout && entry->containment == PathContainment::Inner))
                (entry->closed ? anyClosed : anyOpen) = true;
    const auto withoutFill = [&](CQN_SvgStyle& unfilled, uint32_t fillFlags) {
        fillFlags &= ~(kSvgFill | kSvgFillGradient | kSvgFillOpacity);
        if (fillEmptyShapes_) {
            unfilled.SetFillColor(0x00FFFFFF);
            fillFlags |= kSvgFill;
        }
        unfilled.SetFlags(fillFlags);
    };
    const bool openApart = anyOpen && anyClosed;
    std::unique_ptr<CQN_SvgPath> openOnes;
    if (openApart) {
        auto openStyle = std::make_unique<CQN_SvgStyle>(*style);
        withoutFill(*openStyle, flags);
        openStyle->SetNonZeroRule(false);
        openOnes = std::make_unique<CQN_SvgPath>();
        openOnes->SetStyle(std::move(openStyle));
    }
    style->SetFlags(flags);
    if (anyOpen && !anyClosed) {
        withoutFill(*style, flags);
        patternImage.reset();
    }
    // Filled by the shape's own rule, as the canvas fills it; the outline
    // that clips a pattern's picture clips by that rule too. Clip paths act
    // by the even-odd rule.
    style->SetClipRule(insideClip || patternImage != nullptr);
    style->SetNonZeroRule(!insideClip && object.GetFillRule() == FillRule::NonZero);
    // Inside the clip path that holds a pattern's outline a stroke counts for
    // nothing: a stroked outline is written once more, unfilled, above the
    // clipped picture.
    std::unique_ptr<CQN_SvgPath> strokeOver;
    if (patternImage != nullptr && (flags & kSvgStroke) != 0) {
        auto strokeStyle = std::make_unique<CQN_SvgStyle>(*style);
        strokeStyle->SetClipRule(false);
        strokeOver = std::make_unique<CQN_SvgPath>();
        strokeOver->SetStyle(std::move(strokeStyle));
    }
    path->SetStyle(std::move(style));
    // An outline with a point of "nan" or an infinity, also one that the
    // scale takes out of range, has no shape to write: the object gives
    // nothing, as one without paths does.
    for (const auto& entry : outline.Paths())
        for (const CQN_VeskPathNode& node : entry->Nodes())
            if (!std::isfinite(node.x * scale_) || !std::isfinite(node.y * scale_))
                return nullptr;
    const double perInch = scale_ * UnitsPerInch;
    // With open subpaths apart, the filled element holds the closed ones.
    const auto writeOutline = [&](CQN_SvgPath& into, bool openOnly = false) {
        PathCommands commands(into);
        for (const auto& entry : outline.Paths()) {
            const CQN_VeskPath& p = *entry.get();
            if (blackout && p.containment == PathContainment::Inner)
                continue;
            if (openApart && p.closed == openOnly)
                continue;
            object.ExportSvgPath(&p, commands, &perInch);
            if (commands.TakeBegun() && p.closed)
                into.AddCommand(std::make_unique<CQN_SvgPathCommandClosePath>());
        }
    };
    writeOutline(*path);
    if (openApart) {
        writeOutline(*openOnes, true);
        openPart = std::move(openOnes);
    }
    if (!patternImage)
        return path;
    // The outline clips in the page's space: a group of its own holds the
    // picture, since on the picture itself it would act in the space of the
    // picture's transform.
    auto clip = std::make_unique<CQN_SvgClipPath>();
    clip->AddChild(std::move(path));
    auto clipped = std::make_unique<CQN_SvgGroup>();
    clipped->SetClipPath(clip.get());
    clipped->AddChild(std::move(patternImage));
    auto group = std::make_unique<CQN_SvgGroup>();
    auto defs = std::make_unique<CQN_SvgDefs>();
    defs->AddChild(std::move(clip));
    group->AddChild(std::move(defs));
    group->AddChild(std::move(clipped));
    if (strokeOver) {
        writeOutline(*strokeOver);
        group->AddChild(std::move(strokeOver));
    }
    return group;
}
