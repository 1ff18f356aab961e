#include "formats/pdf/ImporterPdf.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/DrawnDashes.h"
#include "formats/FlattenOutlines.h"
#include "formats/StandardFonts.h"
#include "formats/TilingCells.h"
#include "formats/image/ImageRender.h"
#include "formats/svgpdf/pdfreader/PdfPageReader.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "geometry/engine/Shape.h"
#include "imaging/Image.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/FreeTypeFace.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <set>
#include <span>

namespace {

constexpr double kPointsToUnits = 96.0 / 72.0;

uint32_t Pack(double r, double g, double b)
{
    // Components below 0 count as 0; above 1 as 1; each to the nearest byte.
    auto byte = [](double v) { return static_cast<uint32_t>(std::min(255.0, std::max(0.0, v) * 255 + 0.5)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

CQN_Color Unpack(uint32_t packed)
{
    return CQN_Color::FromRgb((packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0,
                              ((packed >> 16) & 0xFF) / 255.0);
}

CQN_Color White()
{
    return CQN_Color::FromRgb(1, 1, 1);
}

CQN_WideString Wide(const std::string& utf8)
{
    return CQN_WideString::FromUtf8(utf8);
}

/// A name that stays one file inside its folder.
std::string SafeFileName(std::string name)
{
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_' || c == ' '))
            c = '_';
    }
    if (name.empty())
        name = "font";
    return name.substr(0, 120);
}

/// Applies the matrix to the whole page with the bounds of every container
/// held, so that each refreshes once afterwards instead of once for each of
/// its descendants (a text of many glyphs would unite its rectangles again
/// for every glyph it moves).
void TransformHoldingBounds(CQN_VeskObject& group, const CQN_Matrix& matrix)
{
    std::vector<std::unique_ptr<CQN_VeskBoundsHold>> holds;
    std::vector<CQN_VeskObject*> pending{&group};
    while (!pending.empty()) {
        CQN_VeskObject* object = pending.back();
        pending.pop_back();
        if (!object->HasChildren())
            continue;
        holds.push_back(std::make_unique<CQN_VeskBoundsHold>(*object));
        for (const auto& child : object->Children())
            pending.push_back(child.get());
    }
    group.ApplyMatrix(matrix, TransformStore);
    // The holds end innermost first: each refresh stops at the next held container.
    while (!holds.empty())
        holds.pop_back();
}

// The reader's callbacks forward to the importer.
CQN_VeskObjectImporterPdf& Self(void* user)
{
    return *static_cast<CQN_VeskObjectImporterPdf*>(user);
}

PdfReaderCallbacks ImporterCallbacks()
{
    PdfReaderCallbacks cb;
    cb.SetPageBox = [](const double* box, void* u) { Self(u).SetPageBox(box); };
    cb.MoveTo = [](double x, double y, void* u) { Self(u).MoveTo(x, y); };
    cb.LineTo = [](double x, double y, void* u) { Self(u).LineTo(x, y); };
    cb.CurveTo = [](double a, double b, double c, double d, double e, double f, void* u) {
        Self(u).CurveTo(a, b, c, d, e, f);
    };
    cb.Rectangle = [](double x, double y, double w, double h, void* u) { Self(u).AddRectangle(x, y, w, h); };
    cb.ClosePath = [](void* u) { Self(u).ClosePath(); };
    cb.Stroke = [](void* u) { Self(u).Stroke(); };
    cb.Clip = [](int evenOdd, void* u) { Self(u).Clip(evenOdd); };
    cb.BeginSoftMaskGroup = [](void* u, PdfPageReader* reader) {
        const PdfSoftMask* mask =
            reader != nullptr && reader->current != nullptr ? reader->current->softMask : nullptr;
        Self(u).BeginSoftMask(mask != nullptr && mask->kind == 2);
    };
    cb.EndSoftMaskGroup = [](void* u, PdfGraphicsState*, bool) { Self(u).EndSoftMask(); };
    cb.SoftMaskDrawn = [](void* u) { Self(u).SoftMaskDrawn(); };
    cb.Fill = [](int eo, void* u) { Self(u).Fill(eo); };
    cb.FinishPath = [](void* u) { Self(u).FinishPath(); };
    cb.EndPath = [](void* u) { Self(u).EndPath(); };
    cb.FillStroke = [](int eo, void* u) { Self(u).FillStroke(eo); };
    cb.CloseFillStroke = [](int eo, void* u) { Self(u).CloseFillStroke(eo); };
    cb.SetBlendMode = [](int mode, void* u) { Self(u).SetBlendMode(mode); };
    cb.SetDash = [](const double* lengths, int count, void* u) { Self(u).SetDash(lengths, count); };
    cb.SetStrokeAlpha = [](double a, void* u) { Self(u).SetStrokeOpacity(a); };
    cb.SetFillAlpha = [](double a, void* u) { Self(u).SetFillOpacity(a); };
    cb.SetMiterLimit = [](double l, void* u) { Self(u).SetMiterLimit(l); };
    cb.SetLineCap = [](int c, void* u) { Self(u).SetLineCap(c); };
    cb.SetLineJoin = [](int j, void* u) { Self(u).SetLineJoin(j); };
    cb.SetLineWidth = [](double w, void* u) { Self(u).SetLineWidth(w); };
    cb.SetStrokeRgb = [](double r, double g, double b, void* u) { Self(u).SetStrokeRgb(r, g, b); };
    cb.SetFillRgb = [](double r, double g, double b, void* u) { Self(u).SetFillRgb(r, g, b); };
    cb.SetNoPaint = [](int stroke, void* u) { Self(u).SetNoPaint(stroke != 0); };
    cb.ConcatMatrix = [](double a, double b, double c, double d, double e, double f, void* u) {
        Self(u).ConcatMatrix(a, b, c, d, e, f);
    };
    cb.SaveState = [](void* u) { Self(u).SaveState(); };
    cb.BeginForm = [](int group, const double* box, void* u) { Self(u).BeginForm(group != 0, box); };
    cb.RestoreState = [](void* u) { Self(u).RestoreState(); };
    cb.BeginCompatibility = [](void*) {};
    cb.EndCompatibility = [](void*) {};
    cb.PaintShading = [](CQN_PDFParser_Gradient* g, void* u) { Self(u).PaintShading(*g); };
    cb.SetFillPattern = [](std::unique_ptr<PdfTilingPattern> p, void* u) {
        Self(u).SetFillPattern(std::move(p));
    };
    cb.DrawImage = [](PdfImage* image, void* u) { Self(u).PlaceImage(*image); };
    cb.BeginText = [](void* u) { Self(u).BeginText(); };
    cb.EndText = [](void* u) { Self(u).EndText(); };
    cb.ShowText = [](PdfTextObject* text, void* u) { Self(u).ShowText(*text); };
    return cb;
}

} // namespace

PdfImportGraphicsState::PdfImportGraphicsState() = default;
PdfImportGraphicsState::~PdfImportGraphicsState() = default;

std::unique_ptr<PdfImportGraphicsState> PdfImportGraphicsState::Copy() const
{
    auto copy = std::make_unique<PdfImportGraphicsState>();
    copy->matrix = matrix;
    copy->fillColor = fillColor;
    copy->strokeColor = strokeColor;
    copy->lineWidth = lineWidth;
    copy->strokeOpacity = strokeOpacity;
    copy->fillOpacity = fillOpacity;
    copy->lineCap = lineCap;
    copy->lineJoin = lineJoin;
    copy->miterLimit = miterLimit;
    copy->blendMode = blendMode;
    copy->dashes = dashes;
    copy->pattern = pattern; // a pattern fill stays in force after q
    copy->clipGroup = clipGroup;
    copy->clipBox = clipBox;
    copy->pendingClipFolder = pendingClipFolder;
    copy->softMask = softMask;
    copy->alphaMask = alphaMask;
    copy->patternSpace = patternSpace;
    copy->formClip = formClip;
    copy->opacityGroup = opacityGroup;
    copy->groupOpacity = groupOpacity;
    copy->fillKind = fillKind;
    copy->strokeKind = strokeKind;
    return copy;
}

CQN_VeskObjectImporterPdf::CQN_VeskObjectImporterPdf()
{
    states_.push_back(std::make_unique<PdfImportGraphicsState>());
}

CQN_VeskObjectImporterPdf::~CQN_VeskObjectImporterPdf() = default;

int CQN_VeskObjectImporterPdf::GetPageCount(const CQN_FilePath& path)
{
    PdfPageReader reader;
    InitPdfPageReader(reader);
    reader.userData = this;
    const int count = GetPdfPageCount(reader, path);
    importStatus = reader.tooLarge ? kImportTooLarge : 0;
    ReleasePdfPageReader(reader);
    return count;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPdf::ImportPage(const CQN_FilePath& path, int page,
                                                                      uint32_t flags)
{
    importFlags = flags;
    lastFont_ = nullptr;
    embeddedFonts_.clear(); // keyed by the fonts of the page read last
    glyphCache_.clear();
    clipCounter_ = maskCounter_ = 0;
    maskDepths_.clear();
    unitScale = 1.0;
    pageBoxSeen_ = false;
    textGroup_ = nullptr;
    textGroups_.clear();
    shape_.reset();
    patterns_.clear();
    ReleaseFormParent();

    PdfPageReader reader;
    InitPdfPageReader(reader);
    reader.userData = this;
    reader.callbacks = ImporterCallbacks();
    reader.cancelled = [this] { return ImportCancelled(); };
    reader_ = &reader;
    states_.push_back(std::make_unique<PdfImportGraphicsState>());
    baseState_ = states_.size();
    pageGroup_ = std::make_unique<CQN_VeskObjectGroup>();

    const bool read = ReadPdfPage(reader, path, page);
    ReleaseFormParent();
    const bool tooLarge = reader.tooLarge;
    const bool cancelled = reader.wasCancelled;
    const double rotation = reader.pageRotation;
    const CQN_VeskBounds visible{reader.cropBox[0], reader.cropBox[1], reader.cropBox[2], reader.cropBox[3]};
    shape_.reset();
    patterns_.clear();
    ReleasePdfPageReader(reader);
    reader_ = nullptr;
    // Clip groups of this page end with it.
    for (auto& state : states_) {
        state->clipGroup = nullptr;
        state->pendingClipFolder = nullptr;
        state->pattern = nullptr;
    }
    std::unique_ptr<CQN_VeskObject> group = std::move(pageGroup_);
    textGroup_ = nullptr;
    importStatus = tooLarge ? kImportTooLarge : cancelled ? kImportCancelled : 0;
    // A file that could not be read, a page that breaks before it draws
    // anything, and a file past the import's budget give nothing: the import
    // error shows instead of an empty layer. A cancelled read gives nothing.
    if (!pageBoxSeen_ || tooLarge || cancelled || (!read && !group->HasChildren()))
        return nullptr;

    ClipToVisiblePart(*group, visible);
    // Points to internal units, y downwards, top-left at the origin.
    RefreshPlacements(*group);
    if (group->HasChildren()) {
        // Scaled and flipped, the page's top-left is where (left, bottom)
        // was: one pass takes every outline there and on to the origin.
        const CQN_VeskBounds b = group->GetBounds();
        const CQN_Matrix toUnits(kPointsToUnits, 0, 0, -kPointsToUnits, -kPointsToUnits * b.x0,
                                 kPointsToUnits * b.y1);
        if (rotation == 0) {
            // An upright page keeps the matrix for the push below, which
            // places every outline under it as it stores it: placing them
            // here as well would only be confirmed there.
            group->transform = group->transform * toUnits;
        } else {
            TransformHoldingBounds(*group, toUnits);
            const CQN_VeskBounds r = group->GetBounds();
            const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
            CQN_Matrix turn(1, 0, 0, 1, -cx, -cy);
            turn.Rotate(-rotation);
            turn.Translate(cx, cy);
            group->ApplyMatrix(turn, TransformStore);
            // Turned, the drawing starts at the origin again, as an upright page does.
            const CQN_VeskBounds turned = group->GetBounds();
            group->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, -turned.x0, -turned.y0), TransformStore);
        }
        // Each object keeps the whole of its placement: a picture is drawn
        // and exported by its own transform, which must hold the page's
        // scaling, mirroring and move as well as the picture's matrix.
        group->PushTransformDown();
        TidyImportedGroup(*group);
    } else {
        group->ApplyMatrix(CQN_Matrix(kPointsToUnits, 0, 0, -kPointsToUnits, 0, 0), TransformStore);
    }
    const CQN_WideString name = Wide(path.GetFileName());
    group->name = name;
    group->name2 = name;
    group->quorvi_file = path;
    if (flags & ImportFlattenPage)
        return Flatten(std::move(group));
    return group;
}

// --- Coordinates and paths ------------------------------------------------------------------------

CQN_Point CQN_VeskObjectImporterPdf::Map(double x, double y) const
{
    return states_.back()->matrix.Apply(CQN_Point{x * unitScale, y * unitScale});
}

double CQN_VeskObjectImporterPdf::MatrixScale() const
{
    return std::sqrt(std::fabs(states_.back()->matrix.Determinant()));
}

double CQN_VeskObjectImporterPdf::StrokeWidthUnits() const
{
    // The width is in user space when the path is painted: the matrix then
    // current scales it, and points become internal units here, since the
    // page's final scaling leaves widths alone.
    return states_.back()->lineWidth * MatrixScale() * unitScale * 4.0 / 3.0;
}

void CQN_VeskObjectImporterPdf::SetPageBox(const double* box)
{
    pageBoxSeen_ = true;
    pageBox_[0] = std::min(box[0], box[2]);
    pageBox_[1] = std::min(box[1], box[3]);
    pageBox_[2] = std::max(box[0], box[2]);
    pageBox_[3] = std::max(box[1], box[3]);
}

CQN_VeskObjectShape* CQN_VeskObjectImporterPdf::BeginShape()
{
    if (!shape_)
        shape_ = std::make_unique<CQN_VeskObjectShape>();
    return shape_.get();
}

void CQN_VeskObjectImporterPdf::FinishCurrentPath()
{
    if (!shape_)
        return;
    CQN_VeskPathList& list = shape_->GetPathList();
    const CQN_VeskPath* current = list.GetCurrentPath();
    if (current == nullptr)
        return;
    // A move that no line or curve follows draws nothing (some writers end
    // every closed path with one); kept, it would be a point the cutter
    // plunges at. A clip path keeps it: alone it clips everything away.
    if (current->GetNodeCount() < 2 && states_.back()->pendingClipFolder == nullptr) {
        std::unique_ptr<CQN_VeskPath> nothing;
        (void)list.EndPath(PathEndDetach, &nothing);
        return;
    }
    (void)list.EndPath(PathEndCloseIfEndsMeet);
}

void CQN_VeskObjectImporterPdf::MoveTo(double x, double y)
{
    BeginShape();
    FinishCurrentPath();
    const CQN_Point p = Map(x, y);
    (void)shape_->GetPathList().MoveTo(p.x, p.y);
}

void CQN_VeskObjectImporterPdf::LineTo(double x, double y)
{
    BeginShape();
    const CQN_Point p = Map(x, y);
    shape_->GetPathList().LineTo(p.x, p.y);
}

void CQN_VeskObjectImporterPdf::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!shape_)
        return;
    CQN_VeskPath* path = shape_->GetPathList().GetCurrentPath();
    if (path == nullptr)
        return;
    const CQN_Point a = Map(x1, y1), b = Map(x2, y2), c = Map(x3, y3);
    path->CurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
}

void CQN_VeskObjectImporterPdf::AddRectangle(double x, double y, double w, double h)
{
    BeginShape();
    FinishCurrentPath();
    // All four corners, so that a turned rectangle keeps its turn.
    const CQN_Point p0 = Map(x, y), p1 = Map(x + w, y), p2 = Map(x + w, y + h), p3 = Map(x, y + h);
    CQN_VeskPathList& list = shape_->GetPathList();
    (void)list.MoveTo(p0.x, p0.y);
    list.LineTo(p1.x, p1.y);
    list.LineTo(p2.x, p2.y);
    list.LineTo(p3.x, p3.y);
    (void)list.EndPath(PathEndClose);
}

void CQN_VeskObjectImporterPdf::ClosePath()
{
    if (shape_ && shape_->GetPathList().GetCurrentPath() != nullptr)
        (void)shape_->GetPathList().EndPath(PathEndClose);
}

void CQN_VeskObjectImporterPdf::PlaceCurrentShape()
{
    if (!shape_)
        return;
    FinishCurrentPath();
    // A path of lone moves only leaves no object behind.
    if (shape_->GetPathList().GetCount() == 0 && states_.back()->pendingClipFolder == nullptr) {
        shape_.reset();
        return;
    }
    shape_->UpdateVisualBounds();
    PlaceInClip(std::move(shape_));
}

namespace {

/// Narrows the state's clip box to a new clip path's box; a path without
/// geometry leaves it alone.
void NarrowClipBox(PdfImportGraphicsState& state, const CQN_VeskBounds& path)
{
    if (path.IsZero())
        return;
    if (!state.clipBox) {
        state.clipBox = path;
        return;
    }
    CQN_VeskBounds& box = *state.clipBox;
    box = {std::max(box.x0, path.x0), std::max(box.y0, path.y0), std::min(box.x1, path.x1),
           std::min(box.y1, path.y1)};
    // Clips that do not meet leave nothing: a box of no area, not the
    // all-zero box that means none.
    if (box.x1 < box.x0 || box.y1 < box.y0)
        box = CQN_VeskBounds{box.x0, box.y0, box.x0, box.y0};
}

/// A clip or mask group keeps its clip path or mask last; a soft mask's own
/// content, which holds neither, keeps the order it is drawn in.
void InsertIntoClip(CQN_VeskObject& group, std::unique_ptr<CQN_VeskObject> object)
{
    const int count = static_cast<int>(group.GetChildCount());
    const int index = group.GetClip() == ClipMode::None ? count : std::max(0, count - 1);
    (void)group.InsertChild(std::move(object), index);
}

/// Turns an alpha mask's content into the luminance mask the design keeps:
/// only coverage counts, so each colour becomes the grey of its opacity,
/// drawn opaque (a mask reads a colour's luminance and not its opacity);
/// pictures turn white and keep their alpha, which a mask reads. The masks
/// inside it (their last child) keep their shades: they act on the content,
/// not on the mask.
void MakeCoverageGrey(CQN_VeskObject& object)
{
    // A picture is made white where it is decoded, and keeps its opacity.
    if (dynamic_cast<CQN_VeskObjectImage*>(&object) != nullptr)
        return;
    const auto grey = [](double opacity) {
        const double v = std::clamp(opacity, 0.0, 1.0);
        return CQN_Color::FromRgb(v, v, v);
    };
    double opacity = 1.0;
    FillType fill = FillType::None;
    (void)object.GetFillType(fill);
    if (fill == FillType::Color && object.GetFillOpacity(opacity) == 0) {
        object.SetFillColor(grey(opacity));
        (void)object.SetFillOpacity(1.0);
    }
    CQN_VeskGradient* gradient = nullptr;
    if (fill == FillType::Gradient && object.GetGradient(gradient) == 0 && gradient != nullptr) {
        // The gradient's own opacity stays: a mask reads it as well.
        CQN_VeskGradient white;
        white.CopyFrom(*gradient);
        for (const auto& stop : white.GetStops()) {
            stop->color = grey(stop->opacity);
            stop->opacity = 1;
        }
        (void)object.SetGradient(&white);
    }
    StrokeType stroke = StrokeType::None;
    (void)object.GetStrokeType(stroke);
    if (stroke != StrokeType::None && object.GetStrokeOpacity(opacity) == 0) {
        object.SetStrokeColor(grey(opacity));
        (void)object.SetStrokeOpacity(1.0);
    }
    const auto& children = object.Children();
    const bool masked = object.GetClip() == ClipMode::Mask || object.GetClip() == ClipMode::Parent;
    for (size_t k = 0; k < children.size(); ++k)
        if (!masked || k + 1 < children.size())
            MakeCoverageGrey(*children[k]);
}

/// The picture's colours white, its alpha kept.
void WhitenPicture(CQN_Image& picture)
{
    const int step = picture.BytesPerPixel();
    uint8_t* px = picture.Pixels();
    if (px == nullptr || (step != 3 && step != 4))
        return;
    const size_t count = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
    for (size_t i = 0; i < count; ++i)
        std::memset(px + i * static_cast<size_t>(step), 0xFF, 3);
}

} // namespace

void CQN_VeskObjectImporterPdf::PlaceInClip(std::unique_ptr<CQN_VeskObject> object)
{
    if (!object)
        return;
    PdfImportGraphicsState& state = *states_.back();
    if (state.alphaMask)
        MakeCoverageGrey(*object);
    if (state.clipGroup == nullptr) {
        (void)pageGroup_->AddChild(std::move(object));
        return;
    }
    if (state.pendingClipFolder != nullptr) {
        // The path that ends after a clip is the clip path itself.
        object->name = CQN_WideString("clippath");
        CQN_VeskObject* folder = state.pendingClipFolder;
        const CQN_VeskBounds box = object->GetBounds();
        (void)folder->AddChild(std::move(object));
        // Every state that waits for this folder has it now.
        for (auto& s : states_)
            if (s->pendingClipFolder == folder) {
                s->pendingClipFolder = nullptr;
                NarrowClipBox(*s, box);
            }
        return;
    }
    InsertIntoClip(*state.clipGroup, std::move(object));
}

void CQN_VeskObjectImporterPdf::EndPath()
{
    if (!shape_)
        return;
    shape_->SetStrokeType(StrokeType::None);
    shape_->SetFillType(FillType::None);
    PlaceCurrentShape();
}

void CQN_VeskObjectImporterPdf::FinishPath()
{
    PlaceCurrentShape();
}

// --- Painting ---------------------------------------------------------------------------------------

bool CQN_VeskObjectImporterPdf::ApplyFill(int evenOdd)
{
    PdfImportGraphicsState& state = *states_.back();
    shape_->SetFillRule(evenOdd ? FillRule::EvenOdd : FillRule::NonZero);
    shape_->SetBlendMode(state.blendMode >= 1 && state.blendMode <= 11 ? state.blendMode : 0);
    switch (state.fillKind) {
    case 0:
        shape_->SetFillType(FillType::None);
        break;
    case 3:
        if (state.pattern != nullptr) {
            PaintPattern(evenOdd);
            return false;
        }
        (void)shape_->SetFillOpacity(state.fillOpacity);
        return false; // without its pattern the path goes on
    default:
        shape_->SetFillType(FillType::Color);
        shape_->SetFillColor(Unpack(state.fillColor));
        (void)shape_->SetFillOpacity(state.fillOpacity);
        break;
    }
    return true;
}

void CQN_VeskObjectImporterPdf::CloseOpenSubpaths()
{
    if (!shape_)
        return;
    FinishCurrentPath();
    CQN_VeskPathList& list = shape_->GetPathList();
    for (std::size_t k = 0; k < list.GetCount(); ++k)
        if (CQN_VeskPath* path = list.GetPath(k); path->GetNodeCount() > 1)
            path->Close();
}

void CQN_VeskObjectImporterPdf::Fill(int evenOdd)
{
    if (!shape_)
        return;
    CloseOpenSubpaths();
    if (!ApplyFill(evenOdd))
        return;
    shape_->SetStrokeType(StrokeType::None);
    PlaceCurrentShape();
}

bool CQN_VeskObjectImporterPdf::ApplyStroke()
{
    const PdfImportGraphicsState& state = *states_.back();
    if (state.strokeKind == 0) {
        shape_->SetStrokeType(StrokeType::None);
        return true;
    }
    shape_->SetStrokeType(StrokeType::Color);
    shape_->SetStrokeColor(Unpack(state.strokeColor));
    (void)shape_->SetStrokeWidth(StrokeWidthUnits());
    (void)shape_->SetStrokeOpacity(state.strokeOpacity);
    (void)shape_->SetMiterLimit(state.miterLimit);
    shape_->SetLineCap(static_cast<StrokeCap>(state.lineCap));
    shape_->SetLineJoin(static_cast<StrokeJoin>(state.lineJoin));
    if (state.dashes.empty())
        return true;
    const std::vector<double> drawn =
        FitDashCycle(DrawnDashes(state.dashes, static_cast<StrokeCap>(state.lineCap)), StrokeDash::Capacity);
    if (drawn.empty()) {
        // Only dashes of zero with butt caps: the stroke paints nothing.
        shape_->SetStrokeType(StrokeType::None);
        return false;
    }
    auto dash = std::make_unique<StrokeDash>();
    dash->custom = true;
    // Like the width, the lengths are in user space when the path is
    // stroked, and points become internal units here.
    const double scale = MatrixScale() * unitScale * 4.0 / 3.0;
    // The lengths keep their exact size, so that the dashes stay in step with
    // the file along the whole line.
    const size_t count = drawn.size();
    for (size_t k = 0; k < count; ++k)
        dash->lengths[k] = std::clamp(drawn[k] * scale, 0.0, 1e6);
    RaiseShortDashLengths(std::span<double>(dash->lengths.data(), count));
    dash->count = static_cast<int32_t>(count);
    if (StrokeDashSet* set = GetUserStrokeDashSet())
        shape_->SetStrokeDash(set->FindOrAdd(std::move(dash)), true);
    return true;
}

void CQN_VeskObjectImporterPdf::PlacePaintedShape(bool painted)
{
    // A path that its painting leaves unseen leaves nothing to cut, unless
    // it is the clip path that a clip waits for.
    if (!painted && states_.back()->pendingClipFolder == nullptr) {
        shape_.reset();
        return;
    }
    PlaceCurrentShape();
}

void CQN_VeskObjectImporterPdf::Stroke()
{
    if (!shape_)
        return;
    FinishCurrentPath();
    shape_->SetFillType(FillType::None);
    PlacePaintedShape(ApplyStroke());
}

void CQN_VeskObjectImporterPdf::FillStroke(int evenOdd)
{
    if (!shape_)
        return;
    // The fill closes an open subpath, the stroke does not: the stroke, and
    // what is cut along it, then follows a shape of its own over the fill. A
    // dashed stroke goes to a shape of its own too, since a dashed shape
    // shows its dashes alone and the fill would be lost.
    FinishCurrentPath();
    std::unique_ptr<CQN_VeskObjectShape> outline;
    const PdfImportGraphicsState& state = *states_.back();
    const auto& paths = shape_->GetPathList().Paths();
    const bool open = std::any_of(paths.begin(), paths.end(),
                                  [](const auto& path) { return !path->closed && path->GetNodeCount() > 1; });
    const bool dashed = !DrawnDashes(state.dashes, static_cast<StrokeCap>(state.lineCap)).empty();
    const bool strokePaints = state.strokeKind != 0 && (state.dashes.empty() || dashed);
    if ((open || dashed) && strokePaints && state.fillKind != 0) {
        outline = std::make_unique<CQN_VeskObjectShape>();
        (void)outline->GetPathList().AppendCopiesOf(&shape_->GetPathList());
    }
    CloseOpenSubpaths();
    if (!ApplyFill(evenOdd))
        return;
    if (!outline) {
        const bool stroked = ApplyStroke();
        PlacePaintedShape(stroked || state.fillKind != 0);
        return;
    }
    const int32_t blendMode = shape_->GetBlendMode();
    shape_->SetStrokeType(StrokeType::None);
    LeaveFillUncut(*shape_);
    PlaceCurrentShape();
    shape_ = std::move(outline);
    shape_->SetBlendMode(blendMode);
    shape_->SetFillType(FillType::None);
    ApplyStroke();
    PlaceCurrentShape();
}

void CQN_VeskObjectImporterPdf::CloseFillStroke(int evenOdd)
{
    ClosePath();
    FillStroke(evenOdd);
}

void CQN_VeskObjectImporterPdf::PaintPattern(int evenOdd)
{
    PdfImportGraphicsState& state = *states_.back();
    PdfTilingPattern* pattern = state.pattern;
    FinishCurrentPath();
    shape_->UpdateVisualBounds();
    const CQN_VeskBounds bounds = shape_->GetBounds();
    if (pattern != nullptr && pattern->shading) {
        PaintShadingPattern(*pattern, evenOdd);
        return;
    }
    const bool uncoloured = pattern != nullptr && pattern->paintType == 2;
    if (pattern == nullptr || !pattern->cell || pattern->patternType != 1 ||
        (pattern->paintType != 1 && !uncoloured)) {
        shape_.reset();
        return;
    }
    // Cells are played in pattern space: the pattern's matrix onto the
    // page's own space.
    const CQN_Matrix cellMatrix = pattern->matrix.value_or(CQN_Matrix()) * PatternSpace();
    CQN_Matrix inverse = cellMatrix;
    if (!inverse.Invert()) {
        shape_.reset();
        return;
    }
    const CQN_Point corners[4] = {
        inverse.Apply({bounds.x0, bounds.y0}), inverse.Apply({bounds.x1, bounds.y0}),
        inverse.Apply({bounds.x1, bounds.y1}), inverse.Apply({bounds.x0, bounds.y1})};
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const CQN_Point& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    x0 /= unitScale, y0 /= unitScale, x1 /= unitScale, y1 /= unitScale;
    const int64_t cells = TilingCellCount(*pattern, x0, y0, x1, y1);
    if (cells < 0 || cells > PdfReaderLimits::kMaxTilesPerFill) {
        // Too many cells to paint: the shape stays as its outline, so that
        // nothing of the page is lost.
        shape_->SetFillType(FillType::None);
        shape_->SetStrokeType(StrokeType::Color);
        shape_->SetStrokeColor(Unpack(0));
        PlaceCurrentShape();
        return;
    }
    // The cells start from the painting defaults, not from the pattern fill,
    // and are clipped to the filled path. An uncoloured pattern's cells are
    // painted in the colour given with the pattern, whatever colours they set.
    std::unique_ptr<PdfImportGraphicsState> cellState = state.Copy();
    cellState->fillKind = cellState->strokeKind = 1;
    cellState->fillColor = cellState->strokeColor =
        uncoloured ? Pack(pattern->color.red, pattern->color.green, pattern->color.blue) : 0;
    cellState->pattern = nullptr;
    const size_t depth = states_.size();
    states_.push_back(std::move(cellState));
    Clip(evenOdd);
    PlaceCurrentShape();
    states_.back()->matrix = cellMatrix;
    states_.back()->patternSpace = cellMatrix;
    const bool outerFixed = cellColoursFixed_;
    cellColoursFixed_ = outerFixed || uncoloured;
    // A cell whose box lies wholly outside the filled path's bounds shows
    // nothing of itself: it is left out, so it does not widen the drawing.
    const auto meetsPath = [&](const double* box) {
        const CQN_Point quad[4] = {cellMatrix.Apply({box[0] * unitScale, box[1] * unitScale}),
                                   cellMatrix.Apply({box[2] * unitScale, box[1] * unitScale}),
                                   cellMatrix.Apply({box[2] * unitScale, box[3] * unitScale}),
                                   cellMatrix.Apply({box[0] * unitScale, box[3] * unitScale})};
        return QuadMeetsRectangle(quad, bounds.x0, bounds.y0, bounds.x1, bounds.y1);
    };
    (void)DrawTilingPattern(*pattern, x0, y0, x1, y1, meetsPath);
    cellColoursFixed_ = outerFixed;
    states_.resize(depth); // unbalanced q in a cell ends with it
}

CQN_Matrix CQN_VeskObjectImporterPdf::PatternSpace() const
{
    // The space of the form or pattern cell being drawn, or else the page's
    // default space, which no cm of the page's content changes.
    return states_.back()->patternSpace.value_or(CQN_Matrix());
}

void CQN_VeskObjectImporterPdf::PaintShadingPattern(const PdfTilingPattern& pattern, int evenOdd)
{
    // The path clips the shading, which is painted in pattern space: the
    // pattern's matrix onto the page's own space.
    const size_t depth = states_.size();
    states_.push_back(states_.back()->Copy());
    states_.back()->pattern = nullptr;
    Clip(evenOdd);
    PlaceCurrentShape();
    states_.back()->matrix = pattern.matrix.value_or(CQN_Matrix()) * PatternSpace();
    PaintShading(*pattern.shading);
    states_.resize(depth);
}

void CQN_VeskObjectImporterPdf::SetFillPattern(std::unique_ptr<PdfTilingPattern> pattern)
{
    if (cellColoursFixed_)
        return;
    PdfImportGraphicsState& state = *states_.back();
    state.fillKind = 3;
    state.pattern = pattern.get();
    patterns_.push_back(std::move(pattern));
}

// --- Clips and masks ------------------------------------------------------------------------------------

void CQN_VeskObjectImporterPdf::ResolveNonzeroClip()
{
    // Clips are applied by the even-odd rule; a nonzero clip that the rule
    // changes (subpaths that overlap, an outline that crosses itself)
    // becomes the outline of what it clips to.
    FinishCurrentPath();
    CQN_VeskPathList& list = shape_->GetPathList();
    list.RecomputeBounds();
    NonzeroScratch scratch;
    (void)ResolveNonzeroFill(list, scratch);
}

void CQN_VeskObjectImporterPdf::Clip(int evenOdd)
{
    PdfImportGraphicsState& state = *states_.back();
    if (shape_ && !evenOdd)
        ResolveNonzeroClip();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_WideString name;
    name.Format(u"<clipped %d>", ++clipCounter_);
    group->name = name;
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = CQN_WideString("<ClipPath>");
    if (shape_) {
        shape_->SetFillType(FillType::Color);
        shape_->SetFillColor(White());
        shape_->SetStrokeType(StrokeType::None);
    }
    CQN_VeskObject* folderRaw = folder.get();
    (void)group->AddChild(std::move(folder));
    group->SetClip(ClipMode::Parent);
    CQN_VeskObject* raw = group.get();
    if (state.clipGroup != nullptr)
        InsertIntoClip(*state.clipGroup, std::move(group));
    else
        (void)pageGroup_->AddChild(std::move(group));
    state.clipGroup = raw;
    state.pendingClipFolder = folderRaw;
}

void CQN_VeskObjectImporterPdf::BeginSoftMask(bool alpha)
{
    PdfImportGraphicsState& state = *states_.back();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_WideString name;
    name.Format(u"<masked %d>", ++maskCounter_);
    group->name = name;
    group->SetClip(ClipMode::Mask);
    // The mask's shapes, in the order they are drawn, go last, where they act
    // on the drawing that follows.
    auto holder = std::make_unique<CQN_VeskObjectGroupFolder>();
    holder->name = CQN_WideString("<Mask>");
    CQN_VeskObject* holderRaw = holder.get();
    (void)group->AddChild(std::move(holder));
    CQN_VeskObject* raw = group.get();
    if (state.clipGroup != nullptr)
        InsertIntoClip(*state.clipGroup, std::move(group));
    else
        (void)pageGroup_->AddChild(std::move(group));
    state.clipGroup = raw;
    state.pendingClipFolder = nullptr;
    state.softMask = raw;
    // The mask's content is drawn in a state of its own, which ends with it.
    std::unique_ptr<PdfImportGraphicsState> content = state.Copy();
    content->clipGroup = holderRaw;
    content->alphaMask = alpha;
    maskDepths_.push_back(states_.size());
    states_.push_back(std::move(content));
}

void CQN_VeskObjectImporterPdf::SoftMaskDrawn()
{
    if (maskDepths_.empty())
        return;
    const size_t depth = std::max(maskDepths_.back(), baseState_);
    maskDepths_.pop_back();
    if (states_.size() > depth)
        states_.resize(depth);
}

void CQN_VeskObjectImporterPdf::EndSoftMask()
{
    // Drawing done through the mask stays masked; only a mask that drew
    // nothing, or that masks nothing, goes.
    CQN_VeskObject* group = states_.back()->softMask;
    if (group == nullptr || group->GetClip() != ClipMode::Mask || !group->HasChildren())
        return;
    CQN_VeskObject* mask = group->Children().back().get();
    if (mask->HasChildren() && group->GetChildCount() > 1)
        return;
    // No state may keep pointing into what goes.
    auto inside = [mask](const CQN_VeskObject* object) {
        for (; object != nullptr; object = object->parent)
            if (object == mask)
                return true;
        return false;
    };
    for (auto& state : states_) {
        if (inside(state->clipGroup))
            state->clipGroup = group;
        if (inside(state->pendingClipFolder))
            state->pendingClipFolder = nullptr;
        if (inside(state->opacityGroup))
            state->opacityGroup = nullptr;
    }
    if (inside(textGroup_))
        textGroup_ = nullptr;
    ReleaseFormParent();
    (void)group->RemoveChild(mask, true);
    if (group->GetChildCount() == 1)
        group->SetClip(ClipMode::None);
}

namespace {

/// The end of an axial shading's axis (x0, y0, x1, y1) moved along its colour
/// line so that, once the matrix maps both ends, the axis stands at right
/// angles to the mapped colour lines, as a gradient's axis does: under an
/// uneven scale or a skew, mapping the ends alone turns the colour lines.
CQN_Point AxisEndUnder(const CQN_Matrix& matrix, const double* axis)
{
    const double a = matrix.m[0][0], b = matrix.m[0][1], c = matrix.m[1][0], d = matrix.m[1][1];
    const double dx = axis[2] - axis[0], dy = axis[3] - axis[1];
    const CQN_Point end{axis[2], axis[3]};
    const double det = a * d - b * c;
    // The axis and a colour line (at right angles to it), mapped.
    const double ux = a * dx + c * dy, uy = b * dx + d * dy;
    const double vx = a * -dy + c * dx, vy = b * -dy + d * dx;
    const double lv = std::hypot(vx, vy);
    if (det == 0 || lv == 0 || !std::isfinite(det))
        return end;
    // The mapped axis's part across the mapped colour lines.
    const double nx = vy / lv, ny = -vx / lv;
    const double along = ux * nx + uy * ny;
    const double wx = nx * along, wy = ny * along;
    // Back into shading space through the inverse of the linear part.
    return {axis[0] + (d * wx - c * wy) / det, axis[1] + (-b * wx + a * wy) / det};
}

} // namespace

void CQN_VeskObjectImporterPdf::PaintShading(const CQN_PDFParser_Gradient& shading)
{
    PdfImportGraphicsState& state = *states_.back();
    // A shading that gives no colours (the meshes, types 4 to 7, are not read)
    // paints nothing, and leaves no outline to the design or the cut.
    if (shading.stops.empty())
        return;
    state.gradient = std::make_unique<CQN_VeskGradient>();
    CQN_VeskGradient& gradient = *state.gradient;
    gradient.ClearStops();
    gradient.SetType(shading.shadingType == 3 ? GradientType::Radial : GradientType::Linear);
    const double span = shading.t1 - shading.t0;
    for (const PdfGradientStop& stop : shading.stops) {
        const double offset = span != 0 ? (stop.position - shading.t0) / span : stop.position;
        CQN_Color colour;
        colour.SetFromColorRef(stop.color);
        colour.mode = ColorMode::Rgb;
        (void)gradient.SetStop(static_cast<float>(std::clamp(offset, 0.0, 1.0)), colour, 1.0f);
    }
    CQN_VeskObject* clip = state.clipGroup;
    CQN_VeskBounds bounds;
    if (state.clipBox) {
        // The box of the clip paths, not of what the clip already holds,
        // which may reach past it; a group or soft mask that clips nothing
        // of its own leaves the box as it was.
        bounds = *state.clipBox;
        if (bounds.Width() <= 0 || bounds.Height() <= 0)
            return;
    } else {
        // Without a clip the shading paints the whole page.
        const CQN_Matrix& page = states_[baseState_ - 1]->matrix;
        const CQN_Point a = page.Apply({pageBox_[0] * unitScale, pageBox_[1] * unitScale});
        const CQN_Point b = page.Apply({pageBox_[2] * unitScale, pageBox_[3] * unitScale});
        bounds =
            CQN_VeskBounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    gradient.FitToBounds(bounds.x0, bounds.y0, bounds.x1, bounds.y1);
    if (shading.shadingType == 3)
        gradient.SetGeometry(shading.radial[0], shading.radial[1], shading.radial[2], shading.radial[3],
                             shading.radial[4], shading.radial[5]);
    else {
        const CQN_Point end = AxisEndUnder(state.matrix, shading.axial);
        gradient.SetGeometry(shading.axial[0], shading.axial[1], 0, end.x, end.y, 0);
    }
    gradient.ApplyMatrix(state.matrix, GradientMatrixFlags::Commit);

    auto rect = std::make_unique<CQN_VeskObjectShape>();
    switch (ShadingArea(shading, bounds, *rect)) {
    case ShadedArea::Everywhere:
        (void)rect->GetPathList().AddRect(bounds);
        break;
    case ShadedArea::Nowhere:
        return;
    case ShadedArea::Outlined:
        break;
    }
    rect->SetFillType(FillType::Gradient);
    (void)rect->SetGradient(&gradient);
    (void)rect->SetFillOpacity(state.fillOpacity);
    rect->SetBlendMode(state.blendMode >= 1 && state.blendMode <= 11 ? state.blendMode : 0);
    rect->SetStrokeType(StrokeType::None);
    rect->UpdateVisualBounds();
    if (clip == nullptr) {
        (void)pageGroup_->AddChild(std::move(rect));
        return;
    }
    // A clip that becomes a mask shows what lies under the white of its clip
    // path, its last child; a soft mask already is one and keeps its shades.
    for (CQN_VeskObject* group = clip; group != nullptr && group->GetClip() != ClipMode::None;
         group = group->parent) {
        if (group->GetClip() == ClipMode::Parent && group->HasChildren()) {
            CQN_VeskObject* path = group->Children().back().get();
            path->SetFillType(FillType::Color);
            path->SetFillColor(White());
            path->SetStrokeType(StrokeType::None);
        }
        group->SetClip(ClipMode::Mask);
    }
    if (state.alphaMask)
        MakeCoverageGrey(*rect);
    // Over what the clip holds already, under its clip path.
    InsertIntoClip(*clip, std::move(rect));
}

ShadedArea CQN_VeskObjectImporterPdf::ShadingArea(const CQN_PDFParser_Gradient& shading,
                                                  const CQN_VeskBounds& bounds,
                                                  CQN_VeskObjectShape& shape) const
{
    CQN_Matrix inverse = states_.back()->matrix;
    if (!inverse.Invert() || unitScale == 0)
        return ShadedArea::Everywhere;
    // The clip's box in the shading's own space.
    std::vector<CQN_Point> window;
    for (const CQN_Point corner : {CQN_Point{bounds.x0, bounds.y0}, CQN_Point{bounds.x1, bounds.y0},
                                   CQN_Point{bounds.x1, bounds.y1}, CQN_Point{bounds.x0, bounds.y1}}) {
        const CQN_Point p = inverse.Apply(corner);
        window.push_back({p.x / unitScale, p.y / unitScale});
    }
    return OutlineShadedArea(
        shading.shadingType, shading.shadingType == 3 ? shading.radial : shading.axial, shading.extend,
        window, [this](const CQN_Point& p) { return Map(p.x, p.y); }, shape);
}

// --- Graphics state ---------------------------------------------------------------------------------

void CQN_VeskObjectImporterPdf::SetBlendMode(int mode)
{
    states_.back()->blendMode = mode;
}

void CQN_VeskObjectImporterPdf::SetDash(const double* lengths, int count)
{
    PdfImportGraphicsState& state = *states_.back();
    state.dashes.assign(lengths, lengths + std::max(count, 0));
    // A negative length, or no length above zero, makes no dash pattern: the
    // line is drawn solid.
    const bool valid =
        std::all_of(state.dashes.begin(), state.dashes.end(), [](double l) { return l >= 0; }) &&
        std::any_of(state.dashes.begin(), state.dashes.end(), [](double l) { return l > 0; });
    if (!valid) {
        state.dashes.clear();
        return;
    }
    // An odd array repeats, each length once a dash and once a gap: the
    // pattern keeps the whole cycle, so that it has as many dashes as gaps.
    if (state.dashes.size() % 2 != 0)
        state.dashes.insert(state.dashes.end(), lengths, lengths + count);
    state.dashes = JoinZeroGaps(state.dashes);
}

void CQN_VeskObjectImporterPdf::SetStrokeOpacity(double alpha)
{
    PdfImportGraphicsState& state = *states_.back();
    state.strokeOpacity = std::clamp(alpha, 0.0, 1.0);
}
void CQN_VeskObjectImporterPdf::SetFillOpacity(double alpha)
{
    PdfImportGraphicsState& state = *states_.back();
    state.fillOpacity = std::clamp(alpha, 0.0, 1.0);
}

void CQN_VeskObjectImporterPdf::BeginForm(bool transparencyGroup, const double* box)
{
    // Patterns the form's content paints with lie in the form's space.
    PdfImportGraphicsState& state = *states_.back();
    state.patternSpace = state.matrix;
    if (box != nullptr && box[0] != box[2] && box[1] != box[3] && !shape_) {
        // The box clips what the form draws. The clip goes again when the form
        // ends if nothing reaches past it; only one that clips is numbered.
        MoveTo(box[0], box[1]);
        LineTo(box[2], box[1]);
        LineTo(box[2], box[3]);
        LineTo(box[0], box[3]);
        ClosePath();
        Clip(0);
        --clipCounter_;
        EndPath();
        state.formClip = state.clipGroup;
    }
    if (!transparencyGroup)
        return;
    // The group's content starts opaque, and the group is drawn as one at the
    // fill opacity in force at its Do (a Do paints as a fill does).
    const double opacity = state.fillOpacity;
    state.strokeOpacity = state.fillOpacity = 1.0;
    if (!(opacity < 1.0))
        return;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->SetClip(ClipMode::Mask);
    auto holder = std::make_unique<CQN_VeskObjectGroupFolder>();
    holder->name = CQN_WideString("<Mask>");
    (void)group->AddChild(std::move(holder));
    CQN_VeskObject* raw = group.get();
    if (state.clipGroup != nullptr)
        InsertIntoClip(*state.clipGroup, std::move(group));
    else
        (void)pageGroup_->AddChild(std::move(group));
    state.clipGroup = raw;
    state.opacityGroup = raw;
    state.groupOpacity = opacity;
}
void CQN_VeskObjectImporterPdf::SetMiterLimit(double limit)
{
    states_.back()->miterLimit = limit;
}

void CQN_VeskObjectImporterPdf::SetLineCap(int cap)
{
    if (cap >= 0 && cap <= 2)
        states_.back()->lineCap = cap;
}

void CQN_VeskObjectImporterPdf::SetLineJoin(int join)
{
    if (join >= 0 && join <= 2)
        states_.back()->lineJoin = join;
}

void CQN_VeskObjectImporterPdf::SetLineWidth(double width)
{
    if (width == 0)
        width = 0.5;
    states_.back()->lineWidth = width;
}

void CQN_VeskObjectImporterPdf::SetStrokeRgb(double r, double g, double b)
{
    if (cellColoursFixed_)
        return;
    states_.back()->strokeColor = Pack(r, g, b);
    states_.back()->strokeKind = 1;
}

void CQN_VeskObjectImporterPdf::SetFillRgb(double r, double g, double b)
{
    if (cellColoursFixed_)
        return;
    PdfImportGraphicsState& state = *states_.back();
    state.fillColor = Pack(r, g, b);
    state.fillKind = 1;
    state.pattern = nullptr;
}

void CQN_VeskObjectImporterPdf::SetNoPaint(bool stroke)
{
    if (cellColoursFixed_)
        return;
    PdfImportGraphicsState& state = *states_.back();
    if (stroke) {
        state.strokeKind = 0;
        return;
    }
    state.fillKind = 0;
    state.pattern = nullptr;
}

void CQN_VeskObjectImporterPdf::ConcatMatrix(double a, double b, double c, double d, double e, double f)
{
    PdfImportGraphicsState& state = *states_.back();
    state.matrix = CQN_Matrix(a, b, c, d, e, f) * state.matrix;
}

void CQN_VeskObjectImporterPdf::SaveState()
{
    states_.push_back(states_.back()->Copy());
}

void CQN_VeskObjectImporterPdf::RestoreState()
{
    if (states_.size() <= baseState_) {
        // A Q without its q starts again from the page's initial state,
        // as the reader's own state does.
        states_.back() = std::make_unique<PdfImportGraphicsState>();
        return;
    }
    CQN_VeskObject* formClip = states_.back()->formClip;
    CQN_VeskObject* opacityGroup = states_.back()->opacityGroup;
    const double groupOpacity = states_.back()->groupOpacity;
    states_.pop_back();
    if (opacityGroup != nullptr && opacityGroup != states_.back()->opacityGroup)
        EndGroupOpacity(*opacityGroup, groupOpacity);
    if (formClip != nullptr && formClip != states_.back()->formClip)
        EndFormClip(*formClip);
}

namespace {

/// The objects a group's drawing is made of: shapes, pictures and texts,
/// without the clip paths and masks that act on them.
void CollectPainted(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (!object.HasChildren() || object.kind == ObjectKind::Text) {
        out.push_back(&object);
        return;
    }
    const auto& children = object.Children();
    const size_t count =
        object.GetClip() != ClipMode::None && children.size() >= 2 ? children.size() - 1 : children.size();
    for (size_t k = 0; k < count; ++k)
        CollectPainted(*children[k], out);
}

/// The bounds of what the object paints: its outline and half its stroke.
CQN_VeskBounds PaintedBounds(CQN_VeskObject& object)
{
    if (object.HasChildren())
        object.UpdateBoundsFromChildren();
    CQN_VeskBounds b = object.GetBounds();
    StrokeType stroke = StrokeType::None;
    (void)object.GetStrokeType(stroke);
    double width = 0;
    if (stroke != StrokeType::None)
        (void)object.GetStrokeWidth(width);
    const double half = std::max(width, 0.0) / 2;
    return {b.x0 - half, b.y0 - half, b.x1 + half, b.y1 + half};
}

/// Whether the bounds of any two of the objects overlap.
bool AnyOverlap(std::vector<CQN_VeskBounds> boxes)
{
    std::sort(boxes.begin(), boxes.end(),
              [](const CQN_VeskBounds& a, const CQN_VeskBounds& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 < boxes[i].x1; ++j)
            if (boxes[j].y0 < boxes[i].y1 && boxes[i].y0 < boxes[j].y1)
                return true;
    return false;
}

} // namespace

void CQN_VeskObjectImporterPdf::EndGroupOpacity(CQN_VeskObject& group, double opacity)
{
    ReleaseFormParent();
    CQN_VeskObject* parent = group.parent;
    if (parent == nullptr || !group.HasChildren())
        return;
    std::vector<CQN_VeskObject*> painted;
    for (size_t k = 0; k + 1 < group.GetChildCount(); ++k)
        CollectPainted(*group.Children()[k], painted);
    std::vector<CQN_VeskBounds> boxes;
    for (CQN_VeskObject* object : painted)
        boxes.push_back(PaintedBounds(*object));
    // A state still drawing into the group keeps it.
    bool held = false;
    for (const auto& state : states_)
        held =
            held || state->clipGroup == &group || state->softMask == &group || state->opacityGroup == &group;
    if (held || AnyOverlap(boxes)) {
        // Overlaps show through one another unless the group is drawn as a
        // whole: through a mask as grey as the opacity over all it paints.
        CQN_VeskBounds all = boxes.empty() ? CQN_VeskBounds{0, 0, 0, 0} : boxes.front();
        for (const CQN_VeskBounds& b : boxes)
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                   std::max(all.y1, b.y1)};
        auto grey = std::make_unique<CQN_VeskObjectShape>();
        (void)grey->GetPathList().AddRect(all);
        grey->SetFillType(FillType::Color);
        grey->SetFillColor(CQN_Color::FromRgb(opacity, opacity, opacity));
        grey->SetStrokeType(StrokeType::None);
        grey->UpdateVisualBounds();
        (void)group.Children().back()->AddChild(std::move(grey));
        CQN_WideString name;
        name.Format(u"<masked %d>", ++maskCounter_);
        group.name = name;
        return;
    }
    // Apart, each object at the group's opacity looks the same.
    for (CQN_VeskObject* object : painted) {
        double fill = 1, stroke = 1;
        (void)object->GetFillOpacity(fill);
        (void)object->GetStrokeOpacity(stroke);
        (void)object->SetFillOpacity(fill * opacity);
        (void)object->SetStrokeOpacity(stroke * opacity);
    }
    (void)group.RemoveChild(group.Children().back().get(), true);
    int index = parent->IndexOfChild(&group);
    std::vector<CQN_VeskObject*> moved;
    for (const auto& child : group.Children())
        moved.push_back(child.get());
    for (std::unique_ptr<CQN_VeskObject>& child : group.RemoveChildren(moved, false))
        if (child)
            (void)parent->InsertChild(std::move(child), index++);
    (void)parent->RemoveChild(&group, true);
}

void CQN_VeskObjectImporterPdf::EndFormClip(CQN_VeskObject& clip)
{
    CQN_VeskObject* parent = clip.parent;
    if (parent == nullptr || clip.GetClip() != ClipMode::Parent || !clip.HasChildren()) {
        if (clip.GetClip() != ClipMode::None) {
            CQN_WideString name;
            name.Format(u"<clipped %d>", ++clipCounter_);
            clip.name = name;
        }
        return;
    }
    // Does anything the form drew reach past its box?
    CQN_VeskObject* box = clip.Children().back().get();
    box->UpdateBoundsFromChildren();
    const CQN_VeskBounds limit = box->GetBounds();
    constexpr double kSlack = 0.5; // units
    bool inside = true;
    for (size_t k = 0; inside && k + 1 < clip.GetChildCount(); ++k) {
        CQN_VeskObject& child = *clip.Children()[k];
        if (child.HasChildren())
            child.UpdateBoundsFromChildren();
        const CQN_VeskBounds b = child.GetBounds();
        inside = b.x0 >= limit.x0 - kSlack && b.y0 >= limit.y0 - kSlack && b.x1 <= limit.x1 + kSlack &&
                 b.y1 <= limit.y1 + kSlack;
    }
    if (!inside) {
        CQN_WideString name;
        name.Format(u"<clipped %d>", ++clipCounter_);
        clip.name = name;
        return;
    }
    // It clips nothing: what it holds takes its place. Forms drawn one after
    // another into one group hold its bounds from the first to the last, so
    // that the group unites its children's rectangles once rather than once
    // for every form.
    if (formParent_ != parent) {
        ReleaseFormParent();
        formParentHold_ = std::make_unique<CQN_VeskBoundsHold>(*parent);
        formParent_ = parent;
    }
    (void)clip.RemoveChild(box, true);
    int index = parent->IndexOfChild(&clip);
    std::vector<CQN_VeskObject*> held;
    for (const auto& child : clip.Children())
        held.push_back(child.get());
    for (std::unique_ptr<CQN_VeskObject>& child : clip.RemoveChildren(held, false))
        if (child)
            (void)parent->InsertChild(std::move(child), index++);
    (void)parent->RemoveChild(&clip, true);
}

void CQN_VeskObjectImporterPdf::ReleaseFormParent()
{
    formParentHold_.reset();
    formParent_ = nullptr;
}

// --- Pictures ----------------------------------------------------------------------------------------

void CQN_VeskObjectImporterPdf::PlaceImage(PdfImage& image)
{
    if ((importFlags & ImportNoImages) || !image.image || !pageGroup_)
        return;
    CQN_Image& picture = *image.image;
    if (states_.back()->alphaMask)
        WhitenPicture(picture);
    auto object = std::make_unique<CQN_VeskObjectImage>();
    if (!object->SetImage(picture, (importFlags & ImportPreview) ? ImagePreview : ImageStoreNew))
        return;
    object->name = CQN_WideString("img");
    const double w = picture.Width(), h = picture.Height();
    // The unit square with the first row at the top: PDF image space.
    object->ApplyMatrix(CQN_Matrix(1 / w, 0, 0, -1 / h, 0, 1), TransformStore);
    object->ApplyMatrix(states_.back()->matrix, TransformStore);
    // A picture is painted as a fill is: at the fill opacity.
    (void)object->SetFillOpacity(states_.back()->fillOpacity);
    PlaceInClip(std::move(object));
}

// --- Text ------------------------------------------------------------------------------------------

void CQN_VeskObjectImporterPdf::BeginText()
{
    textGroup_ = nullptr;
    textClip_.clear();
}

void CQN_VeskObjectImporterPdf::EndText()
{
    textGroup_ = nullptr;
    if (textClip_.empty())
        return;
    // The glyphs of the clipping runs are the clip path, as a path's W makes one.
    std::unique_ptr<CQN_VeskObjectShape> pending = std::move(shape_);
    Clip(0);
    PdfImportGraphicsState& state = *states_.back();
    CQN_VeskObject* folder = state.pendingClipFolder;
    state.pendingClipFolder = nullptr;
    for (std::unique_ptr<CQN_VeskObject>& text : textClip_) {
        text->SetFillType(FillType::Color);
        text->SetFillColor(White());
        text->SetStrokeType(StrokeType::None);
        if (folder != nullptr)
            (void)folder->AddChild(std::move(text));
    }
    textClip_.clear();
    if (folder != nullptr) {
        folder->UpdateBoundsFromChildren();
        NarrowClipBox(state, folder->GetBounds());
    }
    shape_ = std::move(pending);
}

CQN_VeskObjectImporterPdf::EmbeddedFont* CQN_VeskObjectImporterPdf::LoadEmbeddedFont(const PdfFont& font,
                                                                                     const std::string& name)
{
    for (const auto& entry : embeddedFonts_)
        if (entry->source == &font)
            return entry.get();
    auto entry = std::make_unique<EmbeddedFont>();
    entry->source = &font;
    // The program goes to a file of its own in the run's folder; without
    // that folder it is not written anywhere else.
    if (GetRunTempFolder().empty() && !CreateRunTempFolder()) {
        embeddedFonts_.push_back(std::move(entry));
        return embeddedFonts_.back().get();
    }
    // Documents embed different subsets under one name, and the font cache
    // keeps a file's bytes once it has read them: the name carries a digest
    // of the program, so that another program never takes its place.
    const std::vector<uint8_t>& data = font.descriptor->fontData;
    // FNV-1a over eight bytes a step, then the bytes left one by one: a text
    // page's program runs to hundreds of kilobytes.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t digest = 14695981039346656037ull;
    std::size_t at = 0;
    for (; at + 8 <= data.size(); at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data.data() + at, 8);
        digest = (digest ^ word) * kPrime;
    }
    for (; at < data.size(); ++at)
        digest = (digest ^ data[at]) * kPrime;
    char tag[24];
    std::snprintf(tag, sizeof tag, "-%016llx", static_cast<unsigned long long>(digest));
    const std::string stem =
        SafeFileName(!font.descriptor->fontName.empty() ? font.descriptor->fontName : font.name) + tag;
    const std::string file = GetRunTempFolder() + "/" + stem + ".ttf";
    // Another running copy of the program may be reading the same file: it is
    // replaced whole, never cut short and rewritten under that reader.
    // A program this run has already written under its digest's name is
    // still there whole: it is not written again for every import.
    static std::mutex writtenLock;
    static std::set<std::string> writtenFiles;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    bool written = false;
    {
        const std::lock_guard<std::mutex> lock(writtenLock);
        written = !ec && size == data.size() && writtenFiles.count(file) != 0;
    }
    if (!written) {
        CQN_AtomicFileWriter::Options scratch;
        scratch.durable = false;
        written = WriteFileAtomically(file, std::span<const uint8_t>(data), scratch);
        if (written) {
            const std::lock_guard<std::mutex> lock(writtenLock);
            writtenFiles.insert(file);
        }
    }
    auto record = std::make_unique<FontRecord>();
    if (written && record->LoadFromFile(CQN_FilePath(file))) {
        // The record stays the font file; it is named as the document names it.
        record->SetPostScriptName(Wide(name));
        entry->record = std::move(record);
    }
    embeddedFonts_.push_back(std::move(entry));
    return embeddedFonts_.back().get();
}

void CQN_VeskObjectImporterPdf::MapEmbeddedCodes(EmbeddedFont& embedded, const PdfTextObject& text)
{
    const PdfFont& font = *embedded.source;
    FontFaceHandle face = nullptr;
    bool changed = false;
    for (const PdfShownCode& code : text.codes) {
        if (embedded.codeText.count(code.code) != 0)
            continue;
        if (face == nullptr && (face = embedded.record->GetFreeTypeFace(nullptr)) == nullptr)
            return;
        unsigned glyph = 0;
        const int32_t program = font.descriptor->fontFileKind;
        if (font.kind == PdfFontKind::Type0) {
            // Identity codes are CIDs; a TrueType program maps them to glyphs.
            glyph = code.code;
            if (program == 0 && !font.cidToGid.empty())
                glyph = code.code < font.cidToGid.size() ? font.cidToGid[code.code] : 0;
        } else {
            const auto name = code.code <= 0xFF ? font.differences.find(static_cast<uint8_t>(code.code))
                                                : font.differences.end();
            if (name != font.differences.end())
                glyph = FaceNamedIndex(face, name->second.c_str());
            const bool symbolic = (font.descriptor->flags & 4) != 0;
            if (glyph == 0 && !symbolic && code.text.size() == 1)
                glyph = FaceCharIndex(face, code.text[0]);
            if (glyph == 0)
                glyph = FaceEncodedIndex(face, code.code);
            if (glyph == 0 && code.text.size() == 1)
                glyph = FaceCharIndex(face, code.text[0]);
        }
        if (glyph == 0 || glyph >= FaceGlyphCount(face)) {
            embedded.codeText[code.code] = code.text; // drawn as the charmap has it
            continue;
        }
        char16_t character = code.text.size() == 1 ? code.text[0] : 0;
        if (character != 0) {
            const auto claim = embedded.claimed.find(character);
            if (claim != embedded.claimed.end() && claim->second != glyph)
                character = 0; // another glyph already shows this character
        }
        if (character == 0) {
            if (embedded.nextPrivate > 0xF8FF) {
                embedded.codeText[code.code] = code.text;
                continue;
            }
            character = embedded.nextPrivate++;
        }
        embedded.claimed[character] = glyph;
        embedded.codeText[code.code] = std::u16string(1, character);
        if (embedded.glyphCharacters.emplace(static_cast<int32_t>(glyph), character).second)
            changed = true;
    }
    if (changed)
        embedded.record->SetGlyphIndexMap(embedded.glyphCharacters);
}

std::unique_ptr<CQN_VeskObjectGlyph> CQN_VeskObjectImporterPdf::BuildGlyph(const GlyphBuildParams& params,
                                                                           const FontRecord* chosen,
                                                                           bool bold, bool italic)
{
    // A page shows the same few characters again and again: each is built
    // once per font and size, and copied.
    const GlyphKey key{chosen, bold, italic, params.size, params.character};
    auto found = glyphCache_.find(key);
    if (found == glyphCache_.end()) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        if (glyph->InitFromChar(params))
            (void)glyph->SetFontSize(params.size, false); // at its size, which typing it then keeps
        else
            glyph.reset();
        found = glyphCache_.emplace(key, std::move(glyph)).first;
    }
    if (!found->second)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> copy = found->second->Clone();
    return std::unique_ptr<CQN_VeskObjectGlyph>(static_cast<CQN_VeskObjectGlyph*>(copy.release()));
}

namespace {

/// The installed look-alike of one of the fourteen fonts every PDF reader
/// has, as the font set holds it; null for any other name.
FontRecord* FindStandardFont(const FontSet& fonts, std::string_view name, bool& bold, bool& italic)
{
    const std::optional<StandardFontMatch> match = MatchStandardFont(name);
    if (!match)
        return nullptr;
    FontRecord* record = fonts.FindFontByName(CQN_WideString::FromUtf8(match->face.family));
    if (record != nullptr) {
        bold = match->bold;
        italic = match->italic;
    }
    return record;
}

} // namespace

FontRecord* CQN_VeskObjectImporterPdf::ChooseFont(const PdfTextObject& text, bool& bold, bool& italic,
                                                  EmbeddedFont*& embedded)
{
    bold = italic = false;
    embedded = nullptr;
    FontSet* fonts = fonts_ != nullptr ? fonts_ : GetProcessFontSet();
    const PdfFont* font = text.font.get();
    std::string name;
    if (font != nullptr)
        name = font->baseName.empty() ? font->name : font->baseName;
    if (fonts != nullptr && !name.empty()) {
        const bool embeds = font->descriptor && !font->descriptor->fontData.empty();
        if (FontRecord* standard = embeds ? nullptr : FindStandardFont(*fonts, name, bold, italic))
            return standard;
        PostScriptStyle style = PostScriptStyle::None;
        if (FontRecord* installed = fonts->FindByPostScriptName(Wide(name), style)) {
            bold = (static_cast<int>(style) & static_cast<int>(PostScriptStyle::Bold)) != 0;
            italic = (static_cast<int>(style) & static_cast<int>(PostScriptStyle::Italic)) != 0;
            return installed;
        }
    }
    if (font != nullptr && font->descriptor && !font->descriptor->fontData.empty()) {
        EmbeddedFont* entry = LoadEmbeddedFont(*font, name);
        if (entry->record) {
            embedded = entry;
            return entry->record.get();
        }
    }
    if (lastFont_ != nullptr)
        return lastFont_;
    return fonts != nullptr ? fonts->GetDefaultFont() : nullptr;
}

void CQN_VeskObjectImporterPdf::ShowText(PdfTextObject& text)
{
    if (!pageGroup_)
        return;
    bool bold = false, italic = false;
    EmbeddedFont* embedded = nullptr;
    FontRecord* chosen = ChooseFont(text, bold, italic, embedded);
    if (chosen != nullptr)
        lastFont_ = chosen;
    if (embedded != nullptr)
        MapEmbeddedCodes(*embedded, text);
    FontRecord font;
    if (chosen != nullptr) {
        font.CopyFrom(*chosen);
        font.SetBold(bold || chosen->IsBold());
        font.SetItalic(italic || chosen->IsItalic());
    }
    if (textGroup_ == nullptr) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        textGroup_ = group.get();
        textGroups_.insert(textGroup_);
        (void)pageGroup_->AddChild(std::move(group));
    }
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObjectGroupText* object = owned.get();
    (void)object->MoveTo(0, 0);
    std::string lowerName;
    for (const char c : std::string(font.GetFaceName().ToUtf8()))
        lowerName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Right-to-left faces take the TJ numbers the other way.
    const double direction = lowerName.find("arabic") != std::string::npos ? -1 : 1;
    const double size = std::fabs(text.fontSize);
    // Text space advances, before the horizontal scaling: each code moves by
    // its width from the font (or the drawn glyph's own advance when the font
    // gives none), the character spacing and, for a space, the word spacing;
    // a TJ number moves back by thousandths of the font size.
    double lead = 0;    // before the first glyph
    double advance = 0; // the whole run
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    if (chosen != nullptr && size > 0) {
        GlyphBuildParams params;
        params.font = &font;
        params.size = size / 96;
        params.width = 1.0;
        params.tracking = 1.0;
        glyphs.reserve(text.codes.size()); // most codes show one glyph
        for (const PdfShownCode& code : text.codes) {
            // Glyph advances are inches: one unit is 1/96 of them.
            const double kern = -code.adjustmentBefore / 1000 * size * direction;
            advance += kern;
            if (glyphs.empty())
                lead += kern;
            else
                glyphs.back()->advance_width += kern / 96;
            double natural = 0;
            const size_t first = glyphs.size();
            const std::u16string* units = &code.text;
            if (embedded != nullptr)
                if (const auto drawn = embedded->codeText.find(code.code); drawn != embedded->codeText.end())
                    units = &drawn->second;
            for (const char16_t unit : *units) {
                params.character = unit;
                if (std::unique_ptr<CQN_VeskObjectGlyph> glyph = BuildGlyph(params, chosen, bold, italic)) {
                    natural += glyph->advance_width * 96;
                    glyphs.push_back(std::move(glyph));
                }
            }
            const double width = code.width >= 0 ? code.width / 1000 * size : natural;
            const double step = width + text.charSpacing + (code.wordSpace ? text.wordSpacing : 0);
            advance += step;
            if (glyphs.size() > first)
                glyphs.back()->advance_width += (step - natural) / 96; // the code's glyphs span its step
            else if (glyphs.empty())
                lead += step;
            else
                glyphs.back()->advance_width += step / 96;
        }
        const double trailing = -text.trailingAdjustment / 1000 * size * direction;
        advance += trailing;
        if (!glyphs.empty())
            object->TypeText(std::move(glyphs), TextTypeFlags::RequestedSizes | TextTypeFlags::PlacedByCaller,
                             nullptr);
    }
    // Glyphs are built y downwards from the top of the line; text space is y
    // upwards from the baseline at the run's origin.
    double originX = 0, baseline = 0;
    if (const CQN_VeskObjectGlyph* first = object->GlyphCount() > 0 ? object->GlyphAt(0) : nullptr) {
        originX = first->PlacementX();
        // A glyph's outline stands on the baseline one ascent below its top.
        baseline = first->PlacementY() + first->ascent * 96;
    }
    // Upright at the baseline, then the horizontal scaling and the rise, the
    // text matrix and the page's matrix: one transform of the outlines.
    object->ApplyMatrix(CQN_Matrix(1, 0, 0, -1, lead - originX, baseline) *
                            CQN_Matrix(text.horizontalScale, 0, 0, 1, 0, text.rise) * text.textMatrix *
                            states_.back()->matrix,
                        TransformStore);
    // The shown text moves the text matrix, and only it.
    text.textMatrix = CQN_Matrix(1, 0, 0, 1, advance * text.horizontalScale, 0) * text.textMatrix;

    // Text is painted with the graphics state's colours, as paths are; a CMYK
    // colour set in the text object keeps its inks beside its RGB.
    const PdfImportGraphicsState& state = *states_.back();
    const auto colourOf = [](const std::unique_ptr<PdfColorSpace>& record, uint32_t packed) {
        if (record && record->color.mode == ColorMode::Cmyk &&
            Pack(record->color.red, record->color.green, record->color.blue) == packed)
            return record->color;
        return Unpack(packed);
    };
    const int mode = text.renderMode;
    if ((mode == 0 || mode == 2 || mode == 4 || mode == 6) && state.fillKind != 0) {
        object->SetFillType(FillType::Color);
        object->SetFillColor(colourOf(text.fillColor, state.fillColor));
        (void)object->SetFillOpacity(state.fillOpacity);
    } else {
        object->SetFillType(FillType::None);
    }
    if ((mode == 1 || mode == 2 || mode == 5 || mode == 6) && state.strokeKind != 0) {
        object->SetStrokeType(StrokeType::Color);
        object->SetStrokeColor(colourOf(text.strokeColor, state.strokeColor));
        (void)object->SetStrokeOpacity(state.strokeOpacity);
        // The line width is the page's, not the text's: in user space, as for paths.
        (void)object->SetStrokeWidth(StrokeWidthUnits());
    } else {
        object->SetStrokeType(StrokeType::None);
    }
    // Modes 4 to 7 add the glyphs to the clip that the text object sets at its end.
    if (mode >= 4 && mode <= 7) {
        if (mode == 7) {
            textClip_.push_back(std::move(owned));
            return;
        }
        textClip_.push_back(object->Clone(CloneGeometry, AttrAll));
    }
    if (states_.back()->clipGroup != nullptr)
        PlaceInClip(std::move(owned));
    else
        (void)textGroup_->AddChild(std::move(owned));
}

// --- Finishing ----------------------------------------------------------------------------------------

void CQN_VeskObjectImporterPdf::ClipToVisiblePart(CQN_VeskObject& page, const CQN_VeskBounds& visible)
{
    if (!page.HasChildren() || !(visible.Width() > 0) || !(visible.Height() > 0))
        return;
    // Far less than a point: a drawing that meets the box's edge is within it.
    constexpr double kSlack = 1e-3;
    const auto within = [&](const CQN_VeskBounds& b) {
        return b.x0 >= visible.x0 - kSlack && b.y0 >= visible.y0 - kSlack && b.x1 <= visible.x1 + kSlack &&
               b.y1 <= visible.y1 + kSlack;
    };
    const auto misses = [&](const CQN_VeskBounds& b) {
        return b.x1 < visible.x0 || b.y1 < visible.y0 || b.x0 > visible.x1 || b.y0 > visible.y1;
    };
    // Painted extents: a stroke reaches past its outline.
    const auto extent = [](const CQN_VeskObject& object) {
        return object.visual_bounds.IsZero() ? object.bounds : object.visual_bounds;
    };
    if (within(extent(page)))
        return;
    std::vector<CQN_VeskObject*> outside;
    for (const auto& child : page.Children())
        if (const CQN_VeskBounds b = extent(*child); !b.IsZero() && misses(b))
            outside.push_back(child.get());
    (void)page.RemoveChildren(outside, true);
    if (!page.HasChildren() || within(extent(page)))
        return;

    // What reaches across the box's edge goes into a clip group of the box,
    // as a clip path at the start of the page would have put it.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_WideString name;
    name.Format(u"<clipped %d>", ++clipCounter_);
    group->name = name;
    std::vector<CQN_VeskObject*> drawing;
    for (const auto& child : page.Children())
        drawing.push_back(child.get());
    for (std::unique_ptr<CQN_VeskObject>& child : page.RemoveChildren(drawing, false))
        if (child)
            (void)group->AddChild(std::move(child));
    auto clipPath = std::make_unique<CQN_VeskObjectShape>();
    clipPath->name = CQN_WideString("clippath");
    (void)clipPath->GetPathList().AddRect(visible);
    clipPath->SetFillType(FillType::Color);
    clipPath->SetFillColor(White());
    clipPath->SetStrokeType(StrokeType::None);
    clipPath->UpdateVisualBounds();
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = CQN_WideString("<ClipPath>");
    (void)folder->AddChild(std::move(clipPath));
    (void)group->AddChild(std::move(folder));
    group->SetClip(ClipMode::Parent);
    (void)page.AddChild(std::move(group));
}

bool CQN_VeskObjectImporterPdf::IsTextRunGroup(const CQN_VeskObject& object) const
{
    // The address alone could be a later object's, once a run group was
    // dropped: the group must still be a plain one of text runs.
    if (object.GetKind() != ObjectKind::Group || object.GetClip() != ClipMode::None ||
        textGroups_.count(&object) == 0)
        return false;
    return std::all_of(object.Children().begin(), object.Children().end(),
                       [](const auto& child) { return child->GetKind() == ObjectKind::Text; });
}

void CQN_VeskObjectImporterPdf::RefreshPlacements(CQN_VeskObject& page)
{
    if (!page.HasChildren()) {
        page.ApplyIdentity(TransformStore | TransformNoParentBounds);
        return;
    }
    // As the page's ApplyIdentity with TransformStore: its matrix times the
    // identity is stored and handed to each child, which leaves its parent's
    // rectangles alone.
    const CQN_Matrix product = page.transform * CQN_Matrix();
    page.transform = product;
    for (const auto& child : page.Children()) {
        if (IsTextRunGroup(*child))
            child->UpdateBoundsFromChildren(); // a text run's glyphs would only confirm where they stand
        else
            child->ApplyMatrix(product, TransformNoParentBounds);
    }
    page.Children().front()->UpdateParentBounds(); // the page unites its children's rectangles
}

void CQN_VeskObjectImporterPdf::TidyImportedGroup(CQN_VeskObject& group)
{
    const CQN_VeskBounds page = group.GetBounds();
    for (const auto& child : group.Children()) {
        if (child->GetClip() != ClipMode::Parent || child->GetChildCount() < 2)
            continue;
        CQN_VeskObject* folder = child->Children().back().get();
        const CQN_VeskBounds b = folder->GetBounds();
        if (std::fabs(b.x0 - page.x0) < 1 && std::fabs(b.y0 - page.y0) < 1 && std::fabs(b.x1 - page.x1) < 1 &&
            std::fabs(b.y1 - page.y1) < 1) {
            // A clip to the whole page clips nothing.
            child->SetClip(ClipMode::None);
            (void)child->RemoveChild(folder, true);
        }
    }
    std::vector<CQN_VeskObject*> empty;
    for (const auto& child : group.Children())
        if (child->GetKind() == ObjectKind::Group && !child->HasChildren())
            empty.push_back(child.get());
    for (CQN_VeskObject* child : empty)
        (void)group.RemoveChild(child, true);
}

namespace {

/// Keeps the top-left part of a rendering that the drawing covers, the given
/// pixels across and down (rounded up); 32-bit rows only.
void CropToDrawing(CQN_DrawingPixels& pixels, double across, double down)
{
    const auto w = static_cast<int32_t>(std::clamp(std::ceil(across - 1e-6), 1.0, double(pixels.width)));
    const auto h = static_cast<int32_t>(std::clamp(std::ceil(down - 1e-6), 1.0, double(pixels.height)));
    const auto stride = static_cast<size_t>(pixels.width) * 4;
    if (pixels.bitsPerPixel != 32 || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() != stride * static_cast<size_t>(pixels.height) ||
        (w == pixels.width && h == pixels.height))
        return;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int32_t y = 1; y < h; ++y)
        std::copy_n(pixels.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride), row,
                    pixels.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    pixels.pixels.resize(row * static_cast<size_t>(h));
    pixels.width = w;
    pixels.height = h;
}

/// Widens the box to hold what a stroked path paints: each piece of its
/// outline widened by half the stroke on both sides, the caps at open ends
/// and the miters at corners (internal units).
void IncludeStroke(const CQN_VeskPath& path, double half, StrokeCap cap, StrokeJoin join, double miterLimit,
                   CQN_VeskBounds& box)
{
    std::vector<CQN_Point> points;
    (void)path.SamplePoints(points, 2.0);
    const bool closed = path.closed;
    if (closed && points.size() > 1 && points.front().x == points.back().x &&
        points.front().y == points.back().y)
        points.pop_back();
    const size_t n = points.size();
    const auto around = [&](const CQN_Point& p, double r) {
        box.Include(p.x - r, p.y - r);
        box.Include(p.x + r, p.y + r);
    };
    if (n == 1) {
        // A lone point is a dot with round or square caps.
        if (cap != StrokeCap::Butt)
            around(points[0], half);
        return;
    }
    // The unit direction of the piece from point k to the next.
    const auto direction = [&](size_t k) {
        const CQN_Point& p = points[k];
        const CQN_Point& q = points[(k + 1) % n];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        return length > 0 ? CQN_Point{(q.x - p.x) / length, (q.y - p.y) / length} : CQN_Point{};
    };
    const size_t pieces = closed ? n : n - 1;
    for (size_t k = 0; k < pieces; ++k) {
        const CQN_Point d = direction(k);
        for (const CQN_Point& p : {points[k], points[(k + 1) % n]}) {
            box.Include(p.x - d.y * half, p.y + d.x * half);
            box.Include(p.x + d.y * half, p.y - d.x * half);
        }
    }
    // Joins between pieces.
    for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
        if (join == StrokeJoin::Round) {
            around(points[k], half);
            continue;
        }
        if (join != StrokeJoin::Miter)
            continue; // a bevel lies within the pieces
        const CQN_Point in = direction((k + n - 1) % n);
        const CQN_Point out = direction(k);
        const double sine = std::sqrt(std::max(0.0, (1 + in.x * out.x + in.y * out.y) / 2));
        const CQN_Point outward{in.x - out.x, in.y - out.y};
        const double length = std::hypot(outward.x, outward.y);
        if (sine <= 0 || length < 1e-9 || 1 / sine > miterLimit)
            continue;
        const double reach = half / sine / length;
        box.Include(points[k].x + outward.x * reach, points[k].y + outward.y * reach);
    }
    if (closed || cap == StrokeCap::Butt)
        return;
    if (cap == StrokeCap::Round) {
        around(points.front(), half);
        around(points.back(), half);
        return;
    }
    // Square caps reach half the stroke beyond either end.
    const CQN_Point first = direction(0);
    const CQN_Point last = direction(n - 2);
    for (const auto& [p, d] :
         {std::pair{points.front(), CQN_Point{-first.x, -first.y}}, std::pair{points.back(), last}}) {
        const CQN_Point end{p.x + d.x * half, p.y + d.y * half};
        box.Include(end.x - d.y * half, end.y + d.x * half);
        box.Include(end.x + d.y * half, end.y - d.x * half);
    }
}

/// The box of what the object paints: its outline and the strokes of its
/// shapes. Within a clip the clip's own outline bounds what shows.
void IncludeStrokes(CQN_VeskObject& object, CQN_VeskBounds& box)
{
    if (object.GetClip() != ClipMode::None)
        return;
    if (auto* shape = dynamic_cast<CQN_VeskObjectShape*>(&object)) {
        StrokeType type = StrokeType::None;
        double width = 0, miterLimit = 10;
        StrokeCap cap = StrokeCap::Butt;
        StrokeJoin join = StrokeJoin::Miter;
        (void)shape->GetStrokeType(type);
        (void)shape->GetStrokeWidth(width);
        (void)shape->GetLineCap(cap);
        (void)shape->GetLineJoin(join);
        (void)shape->GetMiterLimit(miterLimit);
        if (type != StrokeType::None && width > 0)
            for (const auto& path : shape->GetPathList().Paths())
                IncludeStroke(*path, width / 2, cap, join, miterLimit, box);
    }
    for (const auto& child : object.Children())
        IncludeStrokes(*child, box);
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPdf::Flatten(std::unique_ptr<CQN_VeskObject> group)
{
    // A document of its own holds the page while it is rendered at 300 dpi.
    const CQN_WideString name = group->name;
    const CQN_FilePath source = group->quorvi_file;
    CQN_VeskBounds b = group->GetBounds();
    // The picture holds the strokes whole, a line's width and caps with it.
    IncludeStrokes(*group, b);
    // A page that draws nothing has no picture.
    if (!(b.Width() > 0 && b.Height() > 0))
        return nullptr;
    // The picture has the drawing's pixels at 300 dpi, a part pixel counted
    // whole; the mat, in thousandths of an inch rounded up, holds all of
    // them, so that the rendering is never a pixel short.
    const auto mils = [](double units) {
        return std::ceil(std::ceil(units / 96 * 300 - 1e-6) / 300 * 1000 - 1e-6);
    };
    const double widthMils = mils(b.Width());
    const double heightMils = mils(b.Height());
    constexpr double kLargestMat = 72000;
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    if (page == nullptr)
        return nullptr;
    document.SetCurrentPage(page);
    // Upright, so that the rendering keeps the page's axes: the picture is
    // then the second mat extent wide and the first high.
    document.orientation = MatOrientation::Vertical;
    // A mat is at least an inch a side: a side under an inch is rendered on
    // an inch and the picture cut back to the drawing below.
    if (std::trunc(b.Width() / 96 * 1000) <= kLargestMat && std::trunc(b.Height() / 96 * 1000) <= kLargestMat)
        (void)document.SetMatSize(static_cast<int32_t>(std::clamp(heightMils, 1000.0, kLargestMat)),
                                  static_cast<int32_t>(std::clamp(widthMils, 1000.0, kLargestMat)));
    group->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, -b.x0, -b.y0), TransformStore);
    if (!page->AddObject(std::move(group)))
        return nullptr;
    CQN_VeskImageRenderState state;
    state.document = &document;
    state.page = page;
    InitImageRenderOptions(state.options);
    state.options.dpiX = state.options.dpiY = 300;
    std::unique_ptr<CQN_VeskObject> result;
    if (RenderExportImage(state)) {
        CQN_DrawingPixels pixels = state.context.CreateImage();
        CropToDrawing(pixels, b.Width() / 96 * 300, b.Height() / 96 * 300);
        CQN_Image picture;
        if (pixels.bitsPerPixel == 32 &&
            picture.TakePixels(std::move(pixels.pixels), pixels.width, pixels.height, 32)) {
            picture.SetResolution(300, 300);
            auto image = std::make_unique<CQN_VeskObjectImage>();
            if (image->SetImage(picture, ImageStoreNew)) {
                // One pixel is 96/300 of a unit at 300 dpi.
                image->ApplyMatrix(CQN_Matrix(96.0 / 300, 0, 0, 96.0 / 300, 0, 0), TransformStore);
                image->name = name;
                image->name2 = name;
                image->quorvi_file = source;
                result = std::move(image);
            }
        }
    }
    ReleaseImageRenderState(state);
    return result;
}
