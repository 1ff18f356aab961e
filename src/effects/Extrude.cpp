/*
 * Gives a design depth by sweeping its contours along a direction and tracing the silhouette of
 * the result. Make runs ExtrudeObject on the selected objects; there a mapper turns contour
 * segments into four-cornered side walls, RenderFaces paints walls and fronts into a picture, and
 * the offset tracer turns that picture back into paths. Make then unites the traced pieces, cuts
 * out the original design if asked, and colours the result. The mapper's faces, outline and bounds
 * are filled during TranslateObjectPaths, so rendering has to come after it.
 */
#include "effects/Extrude.h"

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsOffset.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kUnitsPerInch = 96.0;

/// The union of the selected objects: the design that "Remove foreground"
/// cuts out.
std::unique_ptr<CQN_VeskObject> Foreground(const std::vector<CQN_VeskObject*>& objects)
{
    // Null entries are dropped first. One remaining object is simply copied as a shape, two or
    // more are united, and none gives a null result.
    std::vector<CQN_VeskObject*> present;
    for (CQN_VeskObject* o : objects)
        if (o)
            present.push_back(o);
    if (present.size() == 1)
        return present.front()->ConvertToShapeCopy(0, EffectivePaths::All);
    return present.empty() ? nullptr : UnionShapes(present, false);
}

} // namespace

CQN_VeskTranslateCurve_Extrude::CQN_VeskTranslateCurve_Extrude(const ExtrudeSettings& s)
{
    depthUnits = kUnitsPerInch * s.depth;
    perspective = s.usePerspective;
    // In perspective the vector is a point on the page, the middle of the settings' rectangle plus
    // the offset, towards which the walls converge. Otherwise it is a displacement that is the
    // same for every point.
    if (perspective) {
        vectorX = ((s.x0 + s.x1) / 2 + s.offsetX) * kUnitsPerInch;
        vectorY = ((s.y0 + s.y1) / 2 + s.offsetY) * kUnitsPerInch;
        scaleBase = kUnitsPerInch;
    } else {
        vectorX = s.offsetX * kUnitsPerInch;
        vectorY = s.offsetY * kUnitsPerInch;
        scaleBase = kUnitsPerInch * s.third;
    }
}

CQN_VeskTranslateCurve_Extrude::~CQN_VeskTranslateCurve_Extrude() = default;

// The amount acts as a switch: 0 leaves the point on the front, and other values move it by the
// full depth.
void CQN_VeskTranslateCurve_Extrude::Project(double& x, double& y, double amount) const
{
    if (amount == 0)
        return;
    const double e = depthUnits / kUnitsPerInch;
    if (perspective) {
        // A weighted mean of the point and the vanishing point. With e = 1 the point goes halfway,
        // so x = 100 and vectorX = 300 give 200; a greater depth comes closer without reaching it.
        x = (x + e * vectorX) / (1 + e);
        y = (y + e * vectorY) / (1 + e);
    } else {
        // In parallel mode the depth scales the vector: e = 0.5 and vectorX = 40 shift x by 20.
        x = x + e * vectorX;
        y = y + e * vectorY;
    }
}

bool CQN_VeskTranslateCurve_Extrude::TranslateObjectPaths(CQN_VeskObject* object)
{
    if (!object)
        return false;
    const CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    if (!list)
        return false;
    // A built stone layout keeps its stones in its two parts and none in its
    // own list: a stoned shape is extruded by those stones.
    CQN_VeskPathList stones;
    if (list->GetCount() == 0 && !object->HasChildren())
        if (const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(*object)) {
            layout->CopyStonePathsInto(stones);
            list = &stones;
        }
    (void)BeginTranslation();
    // Inverted extremes, so the first corner replaces them all. If no wall is emitted they stay
    // inverted, and RenderFaces refuses to draw.
    minX = minY = 99999999;
    maxX = maxY = -99999999;
    faces_ = std::make_unique<CQN_VeskPathList>();
    // Output borrows faces_ for the length of the translation; EmitLine does nothing while it is
    // null.
    output = faces_.get();
    for (std::size_t i = 0; i < list->GetCount(); ++i)
        (void)TranslatePath(list->GetPath(i));
    (void)EndTranslation();
    output = nullptr;
    // True means the object had a path list, even an empty one; ExtrudeObject checks the faces
    // separately.
    return true;
}

void CQN_VeskTranslateCurve_Extrude::FinishOutlinePath()
{
    // Moving the path into outline leaves outlinePath_ null, so a repeated call adds nothing.
    if (!outlinePath_)
        return;
    (void)outlinePath_->CloseIfEndsMeet();
    outlinePath_->RecomputeBounds();
    outline.AddPath(std::move(outlinePath_));
}

void CQN_VeskTranslateCurve_Extrude::MoveTo(double x, double y)
{
    // A new contour is what ends the one before it; without this step the earlier contour would be
    // lost when outlinePath_ is replaced.
    FinishOutlinePath();
    outlinePath_ = std::make_unique<CQN_VeskPath>();
    outlinePath_->MoveTo(x, y);
    CQN_VeskTranslateCurve::MoveTo(x, y);
}

void CQN_VeskTranslateCurve_Extrude::LineTo(double x, double y)
{
    // The base class may pass a segment on in pieces through these same virtual methods. Calls
    // arriving while inSegment_ is set belong to a segment already recorded, so they skip the
    // outline and it does not receive the segment twice.
    if (inSegment_) {
        CQN_VeskTranslateCurve::LineTo(x, y);
        return;
    }
    if (outlinePath_)
        outlinePath_->LineTo(x, y);
    inSegment_ = true;
    CQN_VeskTranslateCurve::LineTo(x, y);
    inSegment_ = false;
}

void CQN_VeskTranslateCurve_Extrude::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (inSegment_) {
        CQN_VeskTranslateCurve::CurveTo(x1, y1, x2, y2, x3, y3);
        return;
    }
    if (outlinePath_)
        outlinePath_->CurveTo(x1, y1, x2, y2, x3, y3);
    // Set around the base call alone, after the whole curve went into the outline, and cleared so
    // that the next segment is recorded again.
    inSegment_ = true;
    CQN_VeskTranslateCurve::CurveTo(x1, y1, x2, y2, x3, y3);
    inSegment_ = false;
}

bool CQN_VeskTranslateCurve_Extrude::EndTranslation()
{
    // The last contour has no following MoveTo to finish it.
    FinishOutlinePath();
    return true;
}

void CQN_VeskTranslateCurve_Extrude::BeginPath(double x, double y)
{
    // The starting edge of the first wall; EmitLine moves it on from there.
    lastX = x;
    lastY = y;
}

void CQN_VeskTranslateCurve_Extrude::EmitLine(double x, double y)
{
    if (!output)
        return;
    // A wall runs along the front edge from a to b and returns along the projected edge. With a
    // parallel shift of (20, 10), the line from (0, 0) to (100, 0) gives the corners (0, 0), (100,
    // 0), (120, 10) and (20, 10).
    double ax = lastX, ay = lastY;
    double bx = x, by = y;
    double pax = ax, pay = ay, pbx = bx, pby = by;
    Project(pax, pay, 1);
    Project(pbx, pby, 1);
    auto face = std::make_unique<CQN_VeskPath>();
    face->MoveTo(ax, ay);
    face->LineTo(bx, by);
    face->LineTo(pbx, pby);
    face->LineTo(pax, pay);
    face->LineTo(ax, ay);
    (void)face->CloseIfEndsMeet();
    face->closed = true;
    face->RecomputeBounds();
    output->AddPath(std::move(face));
    // Front and projected corners both count, so the bounds, and with them the picture, take in
    // the full depth.
    for (const auto& [px, py] :
         {std::pair{ax, ay}, std::pair{bx, by}, std::pair{pbx, pby}, std::pair{pax, pay}}) {
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    // The next wall starts where this one ended, which keeps the walls joined.
    lastX = x;
    lastY = y;
}

void CQN_VeskTranslateCurve_Extrude::EmitCurve(double x1, double y1, double x2, double y2, double x3,
                                               double y3)
{
    // A curve gets three flat walls along its control polygon, which meets it at both ends.
    EmitLine(x1, y1);
    EmitLine(x2, y2);
    EmitLine(x3, y3);
}

bool CQN_VeskTranslateCurve_Extrude::RenderFaces(CQN_Image& picture)
{
    if (!faces_ || !(maxX >= minX) || !(maxY >= minY))
        return false;
    // The extra 100 leaves a margin of about 50 pixels on all sides, matching the origin 50 units
    // before the minimum.
    const double w = maxX - minX + 100;
    const double h = maxY - minY + 100;
    // Cairo image surfaces take at most 32767 pixels a side; the negated tests also stop NaN
    // before the integer casts.
    if (!(w < 32767) || !(h < 32767))
        return false;
    CQN_DrawingContext context;
    if (!context.CreateSurface(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                               DrawingSurfaceKind::Image))
        return false;
    context.Clear(0xFFFFFF);
    // The origin is cut to whole units so that pixels and page units line up: minX = 120.7 gives
    // renderX = 70, and pixel column 0 is page x = 70. ExtrudeObject uses the same values to put
    // the picture back in place.
    renderX = static_cast<std::int32_t>(minX - 50);
    renderY = static_cast<std::int32_t>(minY - 50);
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return false;
    cairo_translate(cr, -renderX, -renderY);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Walls are filled one at a time. In a single path, overlapping walls of opposite direction
    // could cancel out and leave gaps in the silhouette.
    for (const auto& face : faces_->Paths()) {
        cairo_new_path(cr);
        face->DrawToContext(context);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0, 0);
    // The fronts, in contrast, share one path so that inner contours can leave holes, and they are
    // painted after the walls to lie on top.
    cairo_new_path(cr);
    for (const auto& front : outline.Paths())
        front->DrawToContext(context);
    cairo_fill(cr);
    // Cairo requires a flush before the surface memory is read directly.
    cairo_surface_flush(cairo_get_target(cr));
    // The surface holds premultiplied 0xAARRGGBB words; all of it is opaque.
    const std::int32_t width = context.GetWidth();
    const std::int32_t height = static_cast<std::int32_t>(h);
    if (!picture.Create(width, height, 24))
        return false;
    const std::uint8_t* data = context.GetData();
    const std::int32_t stride = context.GetStride();
    if (!data)
        return false;
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are stepped by each side's own byte count, as either buffer may pad its rows.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = picture.Pixels() + static_cast<std::size_t>(y) * picture.RowBytes();
        for (std::int32_t x = 0; x < width; ++x) {
            // Writes red, green and blue and drops the alpha byte: 0xFFFF0000 becomes 255, 0, 0.
            out[x * 3] = static_cast<std::uint8_t>(row[x] >> 16);
            out[x * 3 + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[x * 3 + 2] = static_cast<std::uint8_t>(row[x]);
        }
    }
    return true;
}

// --- the maker ---------------------------------------------------------------------------------

bool CQN_VeskFxExtrudeMaker::ExtrudeObject(CQN_VeskObject* object, const ExtrudeSettings& settings,
                                           std::vector<std::unique_ptr<CQN_VeskObject>>& results)
{
    if (!object)
        return false;
    // Children are extruded separately, each with its own picture. Their return values are
    // ignored, so one that yields nothing does not stop its siblings, and the group reports true
    // in either case.
    if (object->HasChildren()) {
        for (const auto& child : object->Children())
            (void)ExtrudeObject(child.get(), settings, results);
        return true;
    }
    // The outline grows by adding contours, so a fresh mapper per object keeps one design's fronts
    // out of the next picture.
    CQN_VeskTranslateCurve_Extrude mapper(settings);
    if (!mapper.TranslateObjectPaths(object) || !mapper.Faces() || mapper.Faces()->IsEmpty())
        return false;
    CQN_Image picture;
    if (!mapper.RenderFaces(picture))
        return false;
    // The picture as an image object one unit per pixel at its place on the
    // mat, traced by the offset tracer with a shape factor of 0.7998.
    CQN_VeskObjectImage image;
    if (!image.SetImage(picture, ImageRender))
        return false;
    // 96 pixels per inch equals kUnitsPerInch, which makes a pixel one unit wide. The shift is
    // given in inches, hence the division of the render origin.
    image.dpi_x = image.dpi_y = 96;
    image.Translate(mapper.renderX / kUnitsPerInch, mapper.renderY / kUnitsPerInch, TransformStore);
    OffsetSettings trace;
    trace.traceThreshold = 128;
    trace.traceSmooth = 60;
    trace.traceDetail = 2;
    std::unique_ptr<CQN_VeskObject> traced = TraceImageObject(image, trace);
    if (!traced)
        return false;
    results.push_back(std::move(traced));
    return true;
}

void CQN_VeskFxExtrudeMaker::CollectPathObjects(const std::vector<std::unique_ptr<CQN_VeskObject>>& objects,
                                                std::vector<CQN_VeskObject*>& out)
{
    // A std::function, because the lambda calls itself. Children are listed before their parent,
    // and objects without paths are left out.
    const std::function<void(CQN_VeskObject*)> visit = [&](CQN_VeskObject* o) {
        for (const auto& child : o->Children())
            visit(child.get());
        const CQN_VeskPathList* list = o->GetEffectivePathList(EffectivePaths::All);
        if (list && !list->IsEmpty())
            out.push_back(o);
    };
    for (const auto& o : objects)
        if (o)
            visit(o.get());
}

std::unique_ptr<CQN_VeskObject> CQN_VeskFxExtrudeMaker::Make(const std::vector<CQN_VeskObject*>& objects,
                                                             const ExtrudeSettings& settings)
{
    if (objects.empty())
        return nullptr;
    std::vector<std::unique_ptr<CQN_VeskObject>> traced;
    // Null entries are skipped, and an object that cannot be extruded just adds no piece.
    for (CQN_VeskObject* o : objects)
        if (o)
            (void)ExtrudeObject(o, settings, traced);
    // These pointers borrow from traced, which must stay alive until the union or copy below is
    // made.
    std::vector<CQN_VeskObject*> pieces;
    CollectPathObjects(traced, pieces);
    std::unique_ptr<CQN_VeskObject> result;
    if (pieces.size() >= 2) {
        result = UnionShapes(pieces, false);
    } else if (pieces.size() == 1) {
        result = pieces.front()->ConvertToShapeCopy(0, EffectivePaths::All);
    }
    // Nothing could be traced or united, so there is nothing to cut or colour.
    if (!result)
        return nullptr;
    // The design is cut out of the traced silhouette itself, however many
    // objects were selected and however many pieces were traced.
    if (settings.removeForeground)
        if (std::unique_ptr<CQN_VeskObject> f = Foreground(objects))
            if (std::unique_ptr<CQN_VeskObject> cut =
                    CombineTwoShapes(f.get(), result.get(), ShapeOp::BMinusA, true))
                result = std::move(cut);
    // Colours come last because the cut may have replaced the result with a new object; if the cut
    // gives nothing, the whole silhouette is coloured. With outlineOnly the fill is off and the
    // stroke alone shows the colour.
    result->SetStrokeType(StrokeType::Color);
    result->SetFillType(settings.outlineOnly ? FillType::None : FillType::Color);
    result->SetFillColor(settings.color);
    result->SetStrokeColor(settings.color);
    return result;
}
