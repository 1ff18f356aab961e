#include "formats/pdf/ExporterPdf.h"

#include "cutters/CutterList.h"
#include "cutters/MarkLayout.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/svgpdf/pdfwriter/PdfWriter.h"
#include "foundation/color/Color.h"
#include "imaging/Image.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/import/MediaImporter.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/pen/Pen.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/stroke/StrokeDash.h"
#include "regmarks/MarkSetBase.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr double kUnitsToPoints = 72.0 / 96.0;

std::string Rgb(const CQN_Color& c, const char* op)
{
    return PdfNumber(c.red) + " " + PdfNumber(c.green) + " " + PdfNumber(c.blue) + " " + op + "\n";
}

std::string LowerExtension(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

/// The bytes of the JPEG file a picture was read from, while the picture is
/// still that file's: same size and same pixels. A picture filtered, cropped
/// or replaced since is written as its pixels, so the file shows what the
/// canvas shows. So is a file stored turned or mirrored: PDF readers ignore
/// its EXIF orientation, and the image object describes the upright pixels.
std::vector<uint8_t> UnchangedJpegSource(const CQN_VeskObjectImage& image, const CQN_Image& picture)
{
    const std::string extension = LowerExtension(image.source_file);
    if ((extension != "jpg" && extension != "jpeg") || !image.source_file.IsRegularFile())
        return {};
    if (ExifOrientationReader exif; exif.Load(image.source_file.GetPathUtf8()) && exif.GetOrientation() > 1)
        return {};
    CQN_Image decoded;
    if (!LoadPictureFile(ImageImportManager(), image.source_file.GetPathUtf8(), decoded, 32) ||
        decoded.Width() != picture.Width() || decoded.Height() != picture.Height() ||
        decoded.BitsPerPixel() != picture.BitsPerPixel() || decoded.PixelBuffer() != picture.PixelBuffer())
        return {};
    std::ifstream in(image.source_file.GetPathUtf8(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The gradient's two points that span a shading's unit axis: a linear
/// gradient's start and end, a radial one's centre and end-radius point.
std::pair<CQN_Point, CQN_Point> ShadingAxis(const CQN_VeskGradient& gradient)
{
    const GradientPoints& g = gradient.Displayed();
    if (gradient.GetType() == GradientType::Radial)
        return {g.end, g.endRadius};
    return {g.start, g.end};
}

/// The shading's unit space in internal units, where the canvas shows the
/// gradient: the axis runs from the first point to the second, the second
/// unit vector stands at right angles to it on the side that reads upright
/// once the page's y axis is flipped, and the gradient's own matrix follows.
CQN_Matrix ShadingPlacement(const CQN_VeskGradient& gradient)
{
    const auto [a, b] = ShadingAxis(gradient);
    const double dx = b.x - a.x, dy = b.y - a.y;
    return CQN_Matrix(dx, dy, dy, -dx, a.x, a.y) * gradient.GetDisplayedSecondMatrix();
}

} // namespace

std::string CQN_VeskObjectExporterPdf::Point(double x, double y) const
{
    return PdfNumber(x * kUnitsToPoints) + " " + PdfNumber(pageHeight_ - y * kUnitsToPoints);
}

bool CQN_VeskObjectExporterPdf::Export(CQN_VeskDocument* document, CQN_VeskPage* page,
                                       const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    if (page == nullptr || page->GetRoot() == nullptr)
        return false;
    document_ = document;
    page_ = page;
    options_ = &options;
    imageNames_.clear();
    jpegImages_.clear();
    shadings_.clear();
    double width = 12, height = 12;
    if (document != nullptr) {
        width = document->mat_wu / 1000.0;
        height = document->mat_hu / 1000.0;
        if (document->orientation == MatOrientation::Vertical)
            std::swap(width, height);
    }
    options.matWidth = width;
    options.matHeight = height;
    pageHeight_ = height * 72;

    PdfWriterContext writer;
    if (!OpenPdfWriter(writer, path) || !BeginPdfPage(writer, width * 72, pageHeight_))
        return false;
    if (options.versaWorksCompatible) {
        PdfSpotColor spot;
        spot.name = "CutContour";
        spot.magenta = 1;
        AddCutContourSpotColor(writer, spot);
    }
    RegisterPdfGradientShadings(*page->GetRoot(), writer, 0);
    for (pass_ = 0; pass_ < 2; ++pass_) {
        for (const auto& layer : page->GetRoot()->Children())
            (void)WriteExportedObjectPdf(*layer, writer, 0);
        WriteMarks(writer, static_cast<unsigned>(pass_));
    }
    return ClosePdfWriter(writer);
}

void CQN_VeskObjectExporterPdf::AddCutContourSpotColor(PdfWriterContext& writer, const PdfSpotColor& spot)
{
    AddSeparationColorSpace(writer, spot);
}

void CQN_VeskObjectExporterPdf::RegisterPdfGradientShadings(CQN_VeskObject& object, PdfWriterContext& writer,
                                                            unsigned flags)
{
    // Only the shapes that are written are painted with a shading; a group
    // or layer answers the gradient of its first child, which that child
    // registers.
    const auto& children = object.Children();
    if (!children.empty()) {
        const bool mask = object.GetClip() == ClipMode::Mask && children.size() >= 2;
        for (size_t i = 0; i < children.size(); ++i)
            RegisterPdfGradientShadings(*children[i], writer,
                                        mask && i + 1 == children.size() ? flags | MaskContent : flags);
        return;
    }
    if (options_->selectionOnly && !(flags & (RegMark | MaskContent)) && !IsInExportedSelection(object))
        return;
    FillType fill = FillType::None;
    (void)object.GetFillType(fill);
    CQN_VeskGradient* gradient = nullptr;
    (void)object.GetGradient(gradient);
    // Shapes that share a gradient share its shading.
    if (fill != FillType::Gradient || gradient == nullptr || shadings_.count(gradient) != 0)
        return;
    shadings_[gradient] = RegisterPdfShading(*gradient, writer);
}

int32_t CQN_VeskObjectExporterPdf::RegisterPdfShading(const CQN_VeskGradient& gradient,
                                                      PdfWriterContext& writer)
{
    PdfWriterGradient description;
    description.kind = gradient.GetType() == GradientType::Radial ? 3 : 2;
    if (description.kind == 3) {
        // The focal circle in the unit space of the end circle, so the
        // print keeps the focus where the canvas shows it.
        const auto [centre, rim] = ShadingAxis(gradient);
        const double dx = rim.x - centre.x, dy = rim.y - centre.y, length = dx * dx + dy * dy;
        const CQN_Point focus = gradient.Displayed().start;
        if (length > 0 && std::isfinite(length)) {
            const double fx = focus.x - centre.x, fy = focus.y - centre.y;
            description.startX = (fx * dx + fy * dy) / length;
            description.startY = (fx * dy - fy * dx) / length;
            description.startRadius = gradient.GetStartRadius() / std::sqrt(length);
        }
    }
    for (const auto& stop : gradient.GetStops()) {
        CQN_Color c = stop->color;
        if (c.mode == ColorMode::Cmyk)
            (void)CmykToRgb(c.cyan, c.magenta, c.yellow, c.black, c.red, c.green, c.blue);
        description.stops.push_back(
            PdfWriterGradientStop{stop->offset, c.red, c.green, c.blue, stop->opacity});
    }
    return description.kind == 3 ? AddRadialGradientShading(writer, description)
                                 : AddLinearGradientShading(writer, description);
}

void CQN_VeskObjectExporterPdf::WriteMarks(PdfWriterContext& writer, unsigned)
{
    if (!options_->registrationMarks || document_ == nullptr || page_ == nullptr)
        return;
    CQN_VeskRegMarksBase* marks = options_->markSet != nullptr ? options_->markSet : GetCurrentRegMarks();
    CQN_VeskCutter* brand = options_->markSet != nullptr ? options_->markBrand : GetCurrentCutter();
    if (marks == nullptr || !marks->ComputeLayout(MarkLayoutFromPage(*document_, *page_, brand)))
        return;
    for (int i = 0; i < 4; ++i)
        if (CQN_VeskObjectShape* mark = marks->GetCornerMark(i))
            (void)WriteExportedObjectPdf(*mark, writer, RegMark);
    for (const int list : {0, 1, 4, 2, 3})
        for (const auto& mark : marks->GetSegmentMarks(list))
            (void)WriteExportedObjectPdf(*mark, writer, RegMark);
}

bool CQN_VeskObjectExporterPdf::WriteExportedObjectPdf(CQN_VeskObject& object, PdfWriterContext& writer,
                                                       unsigned flags)
{
    if (!object.IsVisible())
        return false;
    // Stones stand for the object that carries them, and a built layout is
    // drawn as its outline part and its fill part.
    if (CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(object))
        return WriteExportedObjectPdf(*layout, writer, flags);
    if (auto* stones = dynamic_cast<CQN_VeskObjectRhinestone*>(&object);
        stones != nullptr && !stones->IsRhinestonePart() && !stones->IsSingle()) {
        for (CQN_VeskObject* part : {static_cast<CQN_VeskObject*>(stones->GetOutlinePart()),
                                     static_cast<CQN_VeskObject*>(stones->GetFillPart())})
            if (part != nullptr)
                (void)WriteExportedObjectPdf(*part, writer, flags);
        return true;
    }
    const auto& children = object.Children();
    const ClipMode clip = object.GetClip();
    if (clip == ClipMode::Mask && children.size() >= 2) {
        // The last child shows the others where it is light and opaque, as a
        // soft mask of its own drawing: a picture masks by its pixels, which
        // a clip by its outline would lose. Pass 0 registers the pictures of
        // both sides.
        if (pass_ == 0) {
            for (size_t i = 0; i + 1 < children.size(); ++i)
                (void)WriteExportedObjectPdf(*children[i], writer, flags);
            (void)WriteExportedObjectPdf(*children.back(), writer, flags | MaskContent);
            return true;
        }
        std::string page = std::move(writer.content);
        writer.content.clear();
        (void)WriteExportedObjectPdf(*children.back(), writer, flags | MaskContent);
        const std::string mask = std::move(writer.content);
        writer.content = std::move(page);
        const std::string name = AddContentSoftMask(writer, mask);
        // A mask that cannot be made shows nothing rather than everything.
        if (name.empty())
            return true;
        writer.content += "q\n/" + name + " gs\n";
        for (size_t i = 0; i + 1 < children.size(); ++i)
            (void)WriteExportedObjectPdf(*children[i], writer, flags);
        writer.content += "Q\n";
        return true;
    }
    if (clip == ClipMode::Parent && children.size() >= 2) {
        // The last child bounds the others.
        if (pass_ == 1) {
            // The clip outline is often held in a folder: every visible path
            // under the last child bounds the others, by the even-odd rule
            // that every outline of the design is filled by. An outline
            // without a path leaves nothing to show.
            std::vector<std::string> steps;
            AppendClipSteps(*children.back(), steps);
            writer.content += "q\n";
            for (std::string& outline : steps)
                writer.content += (outline.empty() ? std::string("0 0 0 0 re\n") : outline) + "W* n\n";
        }
        for (size_t i = 0; i + 1 < children.size(); ++i)
            (void)WriteExportedObjectPdf(*children[i], writer, flags);
        if (pass_ == 1)
            writer.content += "Q\n";
        return true;
    }
    if (!children.empty()) {
        for (const auto& child : children)
            (void)WriteExportedObjectPdf(*child, writer, flags);
        return true;
    }
    if (options_->selectionOnly && !(flags & (RegMark | MaskContent)) && !IsInExportedSelection(object))
        return false;
    // Print-and-cut cut lines inside a mask are not part of the picture.
    if (flags & MaskContent) {
        CutStyle cut = CutStyle::Cut;
        (void)object.GetCutStyle(cut);
        if (cut == CutStyle::PrintCutCut)
            return false;
    }
    if (object.kind == ObjectKind::Image) {
        WriteImage(object, writer);
        return true;
    }
    if (pass_ == 1)
        WriteLeaf(object, writer);
    return true;
}

namespace {

/// Transparency through an ExtGState of the page; nothing when opaque.
std::string Opacity(PdfWriterContext& writer, bool stroke, double value)
{
    const std::string name = AddOpacityState(writer, stroke, value);
    return name.empty() ? std::string() : "/" + name + " gs\n";
}

} // namespace

void CQN_VeskObjectExporterPdf::WriteImage(CQN_VeskObject& object, PdfWriterContext& writer)
{
    auto& image = static_cast<CQN_VeskObjectImage&>(object);
    if (pass_ == 0) {
        // An unchanged JPEG source goes in as it is; any other picture as
        // its pixels.
        CQN_Image pixels;
        const CQN_Image* picture = image.GetPicture();
        if (picture == nullptr && image.DecodeStoredImage(pixels))
            picture = &pixels;
        if (picture == nullptr)
            return; // a picture that cannot be read is left out
        const std::vector<uint8_t> jpeg = UnchangedJpegSource(image, *picture);
        std::string name;
        if (AddImageXObject(writer, *picture, jpeg.empty() ? nullptr : &jpeg, image.dpi_x, image.dpi_y,
                            name)) {
            imageNames_[&object] = name;
            if (!jpeg.empty())
                jpegImages_.insert(&object);
        }
        return;
    }
    const auto found = imageNames_.find(&object);
    if (found == imageNames_.end())
        return;
    const bool jpeg = jpegImages_.count(&object) != 0;
    const double sx = jpeg ? image.dpi_x / 72.0 : 1, sy = jpeg ? image.dpi_y / 72.0 : 1;
    const CQN_Matrix P(sx, 0, 0, -sy, 0, image.pixel_height);
    const CQN_Matrix Q(kUnitsToPoints, 0, 0, -kUnitsToPoints, 0, pageHeight_);
    // Pixels to internal units as the frame shows them now: its corners are
    // the transformed (0, 0), (W, 0) and (0, H), whatever groups hold it.
    CQN_Matrix M = object.GetTransform();
    const auto& paths = object.GetPathList().Paths();
    if (!paths.empty() && paths.front()->Nodes().size() >= 4 && image.pixel_width > 0 &&
        image.pixel_height > 0) {
        const auto nodes = paths.front()->Nodes();
        const double w = image.pixel_width, h = image.pixel_height;
        M = CQN_Matrix((nodes[1].x - nodes[0].x) / w, (nodes[1].y - nodes[0].y) / w,
                       (nodes[3].x - nodes[0].x) / h, (nodes[3].y - nodes[0].y) / h, nodes[0].x, nodes[0].y);
    }
    const CQN_Matrix m = P * M * Q;
    // A picture is painted as a fill is: at the fill opacity.
    double opacity = 1;
    (void)object.GetFillOpacity(opacity);
    writer.content += "q\n" + Opacity(writer, false, opacity) + PdfNumber(m.m[0][0]) + " " +
                      PdfNumber(m.m[0][1]) + " " + PdfNumber(m.m[1][0]) + " " + PdfNumber(m.m[1][1]) + " " +
                      PdfNumber(m.m[2][0]) + " " + PdfNumber(m.m[2][1]) + " cm\n/" + found->second +
                      " Do\nQ\n";
}

std::string CQN_VeskObjectExporterPdf::PathText(CQN_VeskObject& object, Subpaths which) const
{
    std::string text;
    const bool blackout =
        object.style == ObjectStyle::Blackout || object.style == ObjectStyle::ShadowBlackout;
    // The outline as the canvas shows it: a lattice, line fill, pierce or
    // shadow in place of the object's own paths.
    for (const auto& entry : object.GetEffectivePathList(EffectivePaths::All)->Paths()) {
        const CQN_VeskPath& p = *entry.get();
        if (blackout && p.containment == PathContainment::Inner)
            continue;
        if ((which == Subpaths::Closed && !p.closed) || (which == Subpaths::Open && p.closed))
            continue;
        const auto nodes = p.Nodes();
        size_t i = 0;
        while (i < nodes.size() && nodes[i].IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
        text += Point(nodes[i].x, nodes[i].y) + " m\n";
        ++i;
        while (i < nodes.size()) {
            if (nodes[i].IsControl()) {
                if (i + 2 >= nodes.size())
                    break;
                text += Point(nodes[i].x, nodes[i].y) + " " + Point(nodes[i + 1].x, nodes[i + 1].y) + " " +
                        Point(nodes[i + 2].x, nodes[i + 2].y) + " c\n";
                i += 3;
            } else {
                text += Point(nodes[i].x, nodes[i].y) + " l\n";
                ++i;
            }
        }
        if (p.closed)
            text += "h\n";
    }
    return text;
}

void CQN_VeskObjectExporterPdf::AppendClipOutline(CQN_VeskObject& object, std::string& outline) const
{
    if (!object.IsVisible() || object.kind == ObjectKind::Image)
        return;
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            AppendClipOutline(*child, outline);
        return;
    }
    outline += PathText(object);
}

void CQN_VeskObjectExporterPdf::AppendClipSteps(CQN_VeskObject& object, std::vector<std::string>& steps) const
{
    // Clips applied one after another intersect: a clip group inside the
    // outline bounds what its other children leave, as it does on the canvas
    // (every imported mask holds its content in such a viewport group).
    if (object.IsVisible() && object.kind != ObjectKind::Image) {
        const auto& children = object.Children();
        if (object.GetClip() != ClipMode::None && children.size() >= 2) {
            if (children.size() == 2) {
                AppendClipSteps(*children.front(), steps);
            } else {
                std::string inner;
                for (size_t i = 0; i + 1 < children.size(); ++i)
                    AppendClipOutline(*children[i], inner);
                steps.push_back(std::move(inner));
            }
            AppendClipSteps(*children.back(), steps);
            return;
        }
        if (children.size() == 1) {
            AppendClipSteps(*children.front(), steps);
            return;
        }
    }
    std::string outline;
    AppendClipOutline(object, outline);
    steps.push_back(std::move(outline));
}

void CQN_VeskObjectExporterPdf::WriteLeaf(CQN_VeskObject& object, PdfWriterContext& writer)
{
    CutStyle cut = CutStyle::Cut;
    (void)object.GetCutStyle(cut);
    const bool cutContour = options_->versaWorksCompatible && cut == CutStyle::PrintCutCut;
    FillType fill = FillType::None;
    (void)object.GetFillType(fill);
    if (cutContour)
        fill = FillType::None;
    else if (object.GetRhinestoneSettings() != nullptr)
        fill = FillType::Color;
    // A dashed outline is a line, not the edge of an area: it is painted
    // without a fill of any kind, as the mat draws it.
    if (object.HasStrokeDash())
        fill = FillType::None;
    // Open subpaths are stroked and never filled while the canvas leaves
    // them unfilled: the print shows no area the user never saw.
    const bool openApart = fill != FillType::None && DrawSettings().leaveOpenPathsUnfilled;
    const std::string path = PathText(object, openApart ? Subpaths::Closed : Subpaths::All);
    const std::string openPath = openApart ? PathText(object, Subpaths::Open) : std::string();
    if (path.empty() && openPath.empty())
        return;
    std::string& out = writer.content;
    out += "q\n";
    StrokeType strokeType = StrokeType::None;
    (void)object.GetStrokeType(strokeType);
    bool stroked = false;
    if (cutContour) {
        SelectCutContourStroke(writer);
        stroked = true;
    } else if (strokeType == StrokeType::Color) {
        CQN_Color c;
        (void)object.GetStrokeColor(c);
        out += Rgb(c, "RG");
        stroked = true;
    } else if (strokeType == StrokeType::Pen) {
        Pen* pen = nullptr;
        (void)object.GetStrokePen(pen);
        out += Rgb(pen != nullptr ? pen->color : CQN_Color(), "RG");
        stroked = true;
    }
    double opacity = 1, width = 0;
    (void)object.GetStrokeOpacity(opacity);
    out += Opacity(writer, true, opacity);
    (void)object.GetStrokeWidth(width);
    out += PdfNumber(width * kUnitsToPoints) + " w\n";
    // Dashes as the canvas draws them, from the start of each subpath; a cut
    // contour stays one solid line for the cutter.
    const StrokeDash* dash = object.GetStrokeDash();
    if (stroked && !cutContour && dash != nullptr && dash->IsDashed()) {
        std::string lengths;
        for (int32_t k = 0; k < dash->count && k < StrokeDash::Capacity; ++k) {
            if (k > 0)
                lengths += ' ';
            lengths += PdfNumber(dash->lengths[static_cast<size_t>(k)] * kUnitsToPoints);
        }
        out += "[" + lengths + "] 0 d\n";
    }
    if (fill == FillType::Color) {
        CQN_Color c;
        (void)object.GetFillColor(c);
        out += Rgb(c, "rg");
    }
    double fillOpacity = 1;
    (void)object.GetFillOpacity(fillOpacity);
    out += Opacity(writer, false, fillOpacity);
    // Filled by the shape's own rule, as the canvas fills it.
    const bool evenOdd = object.GetFillRule() != FillRule::NonZero;
    CQN_VeskGradient* gradient = nullptr;
    (void)object.GetGradient(gradient);
    if (path.empty()) {
        // Only open subpaths, stroked below.
    } else if (fill == FillType::Gradient && gradient != nullptr && shadings_.count(gradient) != 0) {
        const CQN_Matrix placement =
            ShadingPlacement(*gradient) * CQN_Matrix(kUnitsToPoints, 0, 0, -kUnitsToPoints, 0, pageHeight_);
        PaintClippedShading(writer, "SH" + std::to_string(shadings_[gradient]), path, placement, evenOdd);
        // The outline goes over the shading, as any stroke goes over its fill.
        if (stroked)
            out += path + "S\n";
    } else if (stroked) {
        out += path + (fill == FillType::None ? "S\n" : evenOdd ? "B*\n" : "B\n");
    } else {
        out += path + (fill == FillType::None ? "n\n" : evenOdd ? "f*\n" : "f\n");
    }
    if (!openPath.empty())
        out += openPath + (stroked ? "S\n" : "n\n");
    out += "Q\n";
}
