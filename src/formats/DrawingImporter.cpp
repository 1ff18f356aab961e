/*
 * Builds an imported drawing as a tree of objects under one borrowed group. An import calls
 * BeginDrawing first, then appends shapes, and the move, line and curve calls build a subpath in
 * the current shape's list until one of the subpath endings commits it. Shapes made here hold back
 * bounds updates, so each ending refreshes just the shape itself. The closing functions lift those
 * holds from the leaves up and then compute the group's bounds once.
 */
#include "formats/DrawingImporter.h"

#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/pattern/PatternFill.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Resets the state of the running import; the font set and the unit scale stay as they are. The
// path is used here for the name alone.
void CQN_VeskDrawingImporter::BeginDrawing(CQN_VeskObject* group, const CQN_FilePath& path)
{
    group_ = group;
    shape_ = nullptr;
    partCounter_ = 0;
    designName_ = CQN_WideString::FromUtf8(path.GetFileName(PathFlags::NoExtension));
}

namespace {

/// A shape's own bounds from its paths, its ancestors left alone: they are
/// brought up to date once, when the import is finished.
void RefreshOwnBounds(CQN_VeskObject& shape)
{
    const CQN_VeskPathList& list = shape.GetPathList();
    shape.visual_bounds = list.GetNodeBounds();
    shape.bounds = list.GetBounds();
}

/// Lets every shape's list tell its owner again, children first.
void ReleaseHolds(CQN_VeskObject& object)
{
    for (const auto& child : object.Children())
        ReleaseHolds(*child);
    // A list without a hold is skipped, so its object keeps the bounds it has instead of getting
    // them rebuilt from its paths.
    if (object.GetPathList().GetHold()) {
        object.GetPathList().SetHold(false);
        RefreshOwnBounds(object);
    }
}

/// Whether every value is a finite number: a coordinate that a file gives
/// as NaN or infinity, or that the unit scale carries past the largest
/// number, is dropped with what it belongs to.
bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskDrawingImporter::NewShape()
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->GetPathList().SetHold(true);
    return shape;
}

void CQN_VeskDrawingImporter::AppendShape()
{
    if (group_ == nullptr)
        return;
    auto shape = NewShape();
    // Taken before the move, which empties the local pointer. The group owns the shape from then
    // on, and shape_ merely borrows it.
    shape_ = shape.get();
    (void)group_->AddChild(std::move(shape));
}

void CQN_VeskDrawingImporter::RefreshShape()
{
    if (shape_ != nullptr)
        RefreshOwnBounds(*shape_);
}

CQN_VeskPathList* CQN_VeskDrawingImporter::GetPathList()
{
    return shape_ != nullptr ? &shape_->GetPathList() : nullptr;
}

void CQN_VeskDrawingImporter::FinishSubpath()
{
    CQN_VeskPathList* list = GetPathList();
    // Without a subpath in progress this does nothing, so MoveTo can call it every time and a
    // repeated call does no harm.
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    (void)list->EndPath(PathEndCloseIfEndsMeet);
    RefreshShape();
}

void CQN_VeskDrawingImporter::CloseSubpath()
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    (void)list->EndPath(PathEndClose);
    RefreshShape();
}

void CQN_VeskDrawingImporter::AddSubpathAsIs()
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    (void)list->EndPath(0);
    RefreshShape();
}

void CQN_VeskDrawingImporter::DropEmptyShape()
{
    // Both tests are needed: a subpath still being drawn is not in the list yet, and its shape
    // must stay.
    if (shape_ != nullptr && shape_->GetPathList().IsEmpty() &&
        shape_->GetPathList().GetCurrentPath() == nullptr)
        DropShape();
}

void CQN_VeskDrawingImporter::DropShape()
{
    if (shape_ != nullptr && shape_->parent != nullptr)
        (void)shape_->parent->RemoveChild(shape_, true);
    // Cleared even when nothing was removed, so later geometry calls find no list and do nothing
    // until another shape becomes current.
    shape_ = nullptr;
}

void CQN_VeskDrawingImporter::MoveTo(double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr)
        return;
    // Runs before the new point is checked, so a dropped point still ends the old subpath. Curves
    // that follow then find no current path and are dropped too, instead of being joined to the
    // old outline.
    FinishSubpath();
    if (!AllFinite({x * unitScale, y * unitScale}))
        return;
    (void)list->MoveTo(x * unitScale, y * unitScale);
}

void CQN_VeskDrawingImporter::LineTo(double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    if (list != nullptr && AllFinite({x * unitScale, y * unitScale}))
        list->LineTo(x * unitScale, y * unitScale);
}

void CQN_VeskDrawingImporter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    CQN_VeskPathList* list = GetPathList();
    // The cubic is added to the path itself, not through the list, so a path must already have
    // been started.
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    const double s = unitScale;
    // One bad value drops the whole cubic, so a path never receives part of its three points.
    if (!AllFinite({x1 * s, y1 * s, x2 * s, y2 * s, x3 * s, y3 * s}))
        return;
    list->GetCurrentPath()->CurveTo(x1 * s, y1 * s, x2 * s, y2 * s, x3 * s, y3 * s);
}

void CQN_VeskDrawingImporter::AddCircle(double radius, double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr)
        return;
    const double s = unitScale;
    // The box is in scaled units: with a scale of 2, radius 3 and centre (5, 4) it runs from (4,
    // 2) to (16, 14).
    const CQN_VeskBounds box{x * s - radius * s, y * s - radius * s, x * s + radius * s, y * s + radius * s};
    if (!AllFinite({box.x0, box.y0, box.x1, box.y1}))
        return;
    (void)list->AddCircle(box);
    RefreshShape();
}

void CQN_VeskDrawingImporter::AddImagePart(const CQN_Image& picture, double x0, double y0, double x1,
                                           double y1)
{
    // The rectangle is already in inches and is not multiplied by the unit scale. Its sides are
    // tested as well, since finite corners can lie too far apart: from -1e308 to 1e308 the width
    // overflows to infinity.
    if (group_ == nullptr || !picture.HasPixels() || !AllFinite({x0, y0, x1, y1, x1 - x0, y1 - y0}))
        return;
    ++partCounter_;
    auto image = std::make_unique<CQN_VeskObjectImage>();
    if (!image->SetImage(picture, ImageStoreNew))
        return;
    image->name = designName_;
    (void)image->Resize(x1 - x0, y1 - y0);
    (void)image->MoveTo(x0, y0);
    shape_ = image.get();
    (void)group_->AddChild(std::move(image));
}

void CQN_VeskDrawingImporter::SetGradientPart(const CQN_Image& picture)
{
    if (!picture.HasPixels())
        return;
    ++partCounter_;
    PatternFill pattern;
    pattern.NewDataIds();
    if (!pattern.StoreData(PngEncodeToMemory(picture), 2, picture, true))
        return;
    pattern.source = PatternSource::File;
    pattern.pixel_width = picture.Width();
    pattern.pixel_height = picture.Height();
    pattern.dpi_x = picture.DpiX();
    pattern.dpi_y = picture.DpiY();
    // Pixels divided by dots per inch give the size, so 300 pixels at 150 dpi make 2 inches.
    // Without a positive resolution on both axes the division is skipped and the pattern keeps its
    // initial size.
    if (picture.DpiX() > 0 && picture.DpiY() > 0) {
        pattern.width = double(picture.Width()) / picture.DpiX();
        pattern.height = double(picture.Height()) / picture.DpiY();
    }
    // The fill type changes only once the shape has accepted the pattern.
    if (shape_ != nullptr && shape_->SetPatternFill(&pattern))
        shape_->SetFillType(FillType::Pattern);
    pattern.ReleaseFileRef();
}

// The importer's own set goes before the process-wide one. An unknown name falls back to the
// default font of the same set, so the result can still be null if that set has none.
FontRecord* CQN_VeskDrawingImporter::FindFont(const CQN_WideString& faceName) const
{
    FontSet* fonts = fonts_ != nullptr ? fonts_ : GetProcessFontSet();
    if (fonts == nullptr)
        return nullptr;
    FontRecord* font = fonts->FindFontByName(faceName);
    return font != nullptr ? font : fonts->GetDefaultFont();
}

void ReleaseDrawingHolds(CQN_VeskObject& group)
{
    ReleaseHolds(group);
    group.UpdateBoundsFromChildren();
}

std::unique_ptr<CQN_VeskObject> FinishDrawingImport(std::unique_ptr<CQN_VeskObject> group,
                                                    const CQN_FilePath& path)
{
    if (group == nullptr)
        return nullptr;
    ReleaseHolds(*group);
    // The group is destroyed on this return, as ownership was passed in.
    if (group->Children().empty())
        return nullptr;
    // Must follow the release of the holds, which refreshes the children's bounds that this reads.
    group->UpdateBoundsFromChildren();
    group->quorvi_file = path;
    return group;
}
