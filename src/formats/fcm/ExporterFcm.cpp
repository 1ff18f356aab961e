/*
 * Converts visible objects into the pieces, paths and segments of a cutting file, adds a small
 * preview and writes the result in one atomic step. Both export entry points follow the same
 * course: render the preview, set the design name, collect pieces through `AddObjectPieces`, set
 * the mat size, then call `WriteFile`. The preview has to come first in the sense that an empty
 * one makes `WriteFile` refuse. Geometry is read in internal units and passed on in millimetres.
 */
#include "formats/fcm/ExporterFcm.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/CutOutlines.h"
#include "formats/fcm/FileBrotherFcm.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/codecs/Bmp.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "project/ProjectPreview.h"

#include <cmath>

namespace {

constexpr int kPreviewWidth = 92;
constexpr int kPreviewHeight = 100;
/// The object drawing flags of the preview: outlines on white, stroked with
/// the line colour. The machine's picture has one bit a pixel, white where a
/// component passes 179, so every outline is drawn black and one pixel wide
/// (the design's own stroke shrinks to a faint trace at this size), and a
/// shape without a stroke shows its outline too.
constexpr std::int32_t kPreviewDrawOptions = 21 | DrawHairline | DrawGreyWhenUnstroked;

// Internal units are 96 to the inch, so 96 becomes 25.4 mm and 48 becomes 12.7 mm.
double Mm(double internal) { return internal / 96.0 * 25.4; }

// Starts a piece with the object's bounding box and no paths. For a group this is the group's own
// box, shared by everything below it.
std::unique_ptr<CQN_FileBrotherFcm_Piece> PieceOf(CQN_VeskObject& object)
{
    const CQN_VeskBounds box = object.GetBounds();
    auto piece = std::make_unique<CQN_FileBrotherFcm_Piece>();
    piece->minX = Mm(box.x0);
    piece->minY = Mm(box.y0);
    piece->maxX = Mm(box.x1);
    piece->maxY = Mm(box.y1);
    return piece;
}

// The default case serves plain cutting. `PrintCutPrint` would land there too, but
// `AddObjectPieces` returns before asking for its flags.
std::uint32_t FlagsOf(CutStyle style, bool closed)
{
    switch (style) {
    case CutStyle::Draw: return closed ? FcmDrawClosed : FcmDrawOpen;
    case CutStyle::PrintCutCut: return closed ? FcmPrintCutClosed : FcmPrintCutOpen;
    default: return closed ? FcmCutClosed : FcmCutOpen;
    }
}

// Continues the last segment when the kind matches and otherwise opens a new one, so a line, a
// line, a cubic and a line give three segments: lines, curves, lines. The path owns the segment
// returned.
CQN_FileBrotherFcm_Segment* SegmentOfKind(CQN_FileBrotherFcm_Path& path, FcmSegmentKind kind)
{
    CQN_FileBrotherFcm_Segment* last = path.LastSegment();
    if (last != nullptr && last->kind == kind)
        return last;
    (void)path.AddSegment(std::make_unique<CQN_FileBrotherFcm_Segment>(kind));
    return path.LastSegment();
}

} // namespace

// Every failure yields an empty vector, which later stops the file from being written.
std::vector<std::uint8_t> CQN_VeskObjectExporterFcm::RenderPreviewBitmap(CQN_VeskDocument& document)
{
    CQN_VeskPreviewStyle style;
    InitPreviewRenderStyle(style);
    style.card = false;
    style.background = CQN_Color::FromRgb(1.0, 1.0, 1.0);
    style.drawOptions = kPreviewDrawOptions;
    style.lineColor = CQN_Color::FromRgb(0, 0, 0);
    CQN_DrawingContext context;
    if (!context.CreateSurface(kPreviewWidth, kPreviewHeight, DrawingSurfaceKind::Image))
        return {};
    (void)RenderProjectPreview(style, document, context);
    // The size is checked as well as the presence of pixels, so the bitmap is 92 by 100 whenever
    // it is not empty.
    const CQN_DrawingPixels pixels = context.CreateImage();
    if (pixels.width != kPreviewWidth || pixels.height != kPreviewHeight || pixels.pixels.empty())
        return {};
    return WriteMonochromeBmp(pixels.width, pixels.height, pixels.bitsPerPixel, pixels.pixels.data());
}

// Recursive. `piece` is passed by value: one made here reaches the children as an argument but not
// the caller, which is why each top-level call with null starts its own piece. True does not mean
// that geometry was added; images, objects without paths and print-only shapes also return it.
bool CQN_VeskObjectExporterFcm::AddObjectPieces(CQN_VeskObject* object, CQN_FileBrotherFcm_Piece* piece,
                                                CQN_FileBrotherFcm& fcm)
{
    if (object == nullptr || !object->IsVisible())
        return false;
    if (object->GetKind() == ObjectKind::Image)
        return true;
    // Makes the piece only when it is first needed, so a lone object that is skipped above leaves
    // no empty piece behind. `fcm` owns it; `piece` merely points to it.
    const auto ensurePiece = [&] {
        if (piece == nullptr) {
            (void)fcm.AddPiece(PieceOf(*object));
            piece = fcm.pieces.back().get();
        }
    };
    // Nested groups flatten into the outermost piece, since the children receive a non-null
    // pointer. Their results are ignored, so a hidden child does not stop its siblings.
    if (!object->children.empty()) {
        ensurePiece();
        for (const auto& child : object->children)
            (void)AddObjectPieces(child.get(), piece, fcm);
        return true;
    }
    CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    if (list == nullptr)
        return true;
    // Cut is what remains if `GetCutStyle` leaves the variable alone.
    CutStyle style = CutStyle::Cut;
    (void)object->GetCutStyle(style);
    if (style == CutStyle::PrintCutPrint)
        return true;
    ensurePiece();
    // A stone has no segments: it is just a centre, taken from the subpath's node box, and a
    // radius.
    if (object->GetRhinestoneSettings() != nullptr) {
        for (const auto& entry : list->Paths()) {
            const CQN_VeskBounds& box = entry->GetNodeBounds();
            auto stone = std::make_unique<CQN_FileBrotherFcm_Path>();
            stone->flags = FlagsOf(style, entry->closed) | FcmStone;
            // Half the box width in hundredths of a millimetre, rounded to nearest by adding 0.5
            // before truncating. A width of 12 units is 3.175 mm, which gives 158.75 and is stored
            // as 159. The height plays no part.
            stone->radius = static_cast<std::int32_t>(std::trunc(Mm(box.x1 - box.x0) * 0.5 * 100 + 0.5));
            CQN_FileBrotherFcm_Path* added = stone.get();
            (void)piece->AddPath(std::move(stone));
            // Stones are placed about the piece's centre, as every other point is.
            added->SetStart(Mm((box.x0 + box.x1) / 2), Mm((box.y0 + box.y1) / 2));
        }
        return true;
    }
    ObjectStyle look = ObjectStyle::Normal;
    (void)object->GetStyle(look);
    const bool skipInner = look == ObjectStyle::Blackout || look == ObjectStyle::ShadowBlackout;
    // The containment read in the loop below is only as fresh as these marks, so stale ones are
    // rebuilt first.
    if (skipInner && list->AreMarksStale())
        list->MarkInnerPaths();
    for (const auto& entry : list->Paths()) {
        const CQN_VeskPath& path = *entry;
        const std::size_t count = path.GetNodeCount();
        if (skipInner && path.containment == PathContainment::Inner)
            continue;
        // A path must start on a node that is not a control, so leading controls are passed over;
        // they are not revisited later.
        std::size_t i = 0;
        while (i < count && path.GetNode(i)->IsControl())
            ++i;
        if (count < 2 || i == count)
            continue;
        auto made = std::make_unique<CQN_FileBrotherFcm_Path>();
        made->flags = FlagsOf(style, path.closed);
        const CQN_VeskBounds& box = path.GetBounds();
        made->minX = Mm(box.x0);
        made->minY = Mm(box.y0);
        made->maxX = Mm(box.x1);
        made->maxY = Mm(box.y1);
        // The reference is taken before the move empties `made`. Points are set only after the
        // path has joined its piece, because they are placed about the piece's centre.
        CQN_FileBrotherFcm_Path& out = *made;
        (void)piece->AddPath(std::move(made));
        out.SetStart(Mm(path.GetNode(i)->x), Mm(path.GetNode(i)->y));
        // The start node is already set, so the walk begins one further on. No closing edge is
        // added at the end; whether the path is closed is carried by its flags.
        for (++i; i < count; ++i) {
            const CQN_VeskPathNode& node = *path.GetNode(i);
            if (node.IsAnchor()) {
                SegmentOfKind(out, FcmSegmentKind::Lines)->AddPoint(Mm(node.x), Mm(node.y));
                continue;
            }
            // A cubic takes three nodes: two controls and its end. With four nodes and i at 1, the
            // last index is 3 and it fits; with three nodes it does not.
            if (i + 2 >= count)
                break; // a cubic cut short ends the subpath
            CQN_FileBrotherFcm_Segment* curves = SegmentOfKind(out, FcmSegmentKind::Curves);
            for (std::size_t k = i; k < i + 3; ++k)
                curves->AddPoint(Mm(path.GetNode(k)->x), Mm(path.GetNode(k)->y));
            // Together with the loop's own increment this steps past all three nodes.
            i += 2;
        }
    }
    return true;
}

// The checks and the encoding come before the writer is opened, and the commit runs only after a
// complete write.
bool CQN_VeskObjectExporterFcm::WriteFile(CQN_FileBrotherFcm& fcm, const CQN_FilePath& path)
{
    std::vector<std::uint8_t> bytes;
    if (path.IsEmpty() || fcm.preview.empty() || !fcm.Write(bytes))
        return false;
    CQN_AtomicFileWriter writer;
    return writer.Open(path.GetPathUtf8()) && writer.Write(std::span<const std::uint8_t>(bytes)) && writer.Commit();
}

bool CQN_VeskObjectExporterFcm::Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                                       CQN_VeskExportOptions& options)
{
    if (document == nullptr || page == nullptr)
        return false;
    CQN_FileBrotherFcm fcm;
    fcm.preview = RenderPreviewBitmap(*document);
    fcm.designName = CQN_WideString::FromUtf8(path.GetFileName(PathFlags::NoExtension));
    CQN_VeskCutObjectPreprocessor preprocessor;
    // A null piece for each prepared shape gives each one a piece of its own.
    for (CQN_VeskObject* shape : PrepareCutShapesForExport(*document, *page, preprocessor))
        (void)AddObjectPieces(shape, nullptr, fcm);
    SetExportMatSize(*document, options);
    return WriteFile(fcm, path);
}

// Unlike `Export`, this passes the object on without the cut preparation step. The early returns
// leave it untouched; past them it stays moved to the origin even if writing fails.
bool CQN_VeskObjectExporterFcm::ExportObject(CQN_VeskObject* object, const CQN_FilePath& path,
                                             CQN_VeskExportOptions& options)
{
    // The caller owns the object, so it belongs to no tree.
    if (object == nullptr || object->GetParent() != nullptr)
        return false;
    // The object is shown alone on a page of its own for the preview; the
    // page holds it only for the length of this call.
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    CQN_VeskObject* root = page != nullptr ? page->GetRoot() : nullptr;
    if (root == nullptr)
        return false;
    (void)root->AddChild(std::unique_ptr<CQN_VeskObject>(object)); // a root keeps what it is given
    (void)object->MoveTo(0, 0);
    CQN_FileBrotherFcm fcm;
    fcm.preview = RenderPreviewBitmap(document);
    fcm.designName = CQN_WideString::FromUtf8(path.GetFileName(PathFlags::NoExtension));
    (void)AddObjectPieces(object, nullptr, fcm);
    SetExportMatSize(document, options);
    // The object must leave the page before `document` is destroyed, or it would be deleted along
    // with its root. Writing can wait until afterwards because `fcm` already holds the converted
    // geometry.
    std::unique_ptr<CQN_VeskObject> handedBack = object->RemoveFromParent();
    (void)handedBack.release(); // the caller's again
    return WriteFile(fcm, path);
}
