/*
 * Builds an object tree from the reader's callbacks while one page is read. ImportPage routes each
 * callback through the user pointer back to this importer, starts the read and then closes
 * whatever is still open. The back of groups_ takes the next group and group_ the next shape, so
 * BeginGroup and EndGroup move the two together. Fill, dash and texture calls change shape_, the
 * latest shape begun, and do nothing before the first one.
 */
#include "formats/mtc/ImporterMtc.h"

#include "formats/mtc/FileMtc.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"
#include "model/stroke/StrokeDash.h"

#include <algorithm>

namespace {

constexpr double kUnitsPerInch = 96.0;
/// Dash lengths below one unit would never advance visibly along a path.
constexpr double kShortestDash = 1.0;
constexpr std::int32_t kPngData = 2;

// The cast back from void* is unchecked: it holds because ImportPage stores `this`, a pointer of
// exactly this type, in `user`.
CQN_VeskObjectImporterMtc& Sink(void* user)
{
    return *static_cast<CQN_VeskObjectImporterMtc*>(user);
}

/// Shapes and groups are appended while a group is read; turned round when
/// it closes, they stand as if each had gone to the front: the later first.
void ReverseChildren(CQN_VeskObject& group)
{
    // Children added as A, B, C end as C, B, A. Each group must be turned exactly once, since a
    // second pass would restore the reading order.
    std::reverse(group.children.begin(), group.children.end());
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterMtc::Import(const CQN_FilePath& path, uint32_t flags)
{
    return ImportPage(path, 0, flags);
}

int CQN_VeskObjectImporterMtc::GetPageCount(const CQN_FilePath& path)
{
    CQN_FileMtc mtc;
    if (!mtc.reader.OpenFile(path, BitReaderOpen::WholeFile))
        return 0;
    // The header is read from the reader's start, so nothing may be read between opening the file
    // and this call.
    const std::uint32_t pages = mtc.ReadHeader();
    mtc.reader.CloseFile();
    return static_cast<int>(pages);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterMtc::ImportPage(const CQN_FilePath& path, int page,
                                                                      uint32_t)
{
    unitScale = kUnitsPerInch;
    // A negative page has to stop here: the cast to unsigned below would turn -1 into 4294967295.
    if (page < 0)
        return nullptr;
    CQN_FileMtc mtc;
    MtcCallbacks& c = mtc.callbacks;
    c.user = this;
    c.OnBeginGroup = [](const CQN_WideString* name, std::uint32_t flags, void* u) {
        Sink(u).BeginGroup(name, flags);
    };
    c.OnEndGroup = [](void* u) { Sink(u).EndGroup(); };
    c.OnBeginShape = [](const CQN_WideString& name, void* u) { Sink(u).BeginShape(name); };
    c.OnEndPath = [](bool closed, void* u) { Sink(u).EndPath(closed); };
    c.OnSetSize = [](double w, double h, void* u) { Sink(u).SetShapeSize(w, h); };
    c.OnSetPosition = [](double x, double y, void* u) { Sink(u).SetShapePosition(x, y); };
    c.OnSetRotation = [](double angle, void* u) { Sink(u).SetShapeRotation(angle); };
    c.OnMoveTo = [](double x, double y, void* u) { Sink(u).MoveTo(x, y); };
    c.OnLineTo = [](double x, double y, void* u) { Sink(u).LineTo(x, y); };
    c.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        Sink(u).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    c.OnFill = [](std::uint32_t, std::uint32_t colour, void* u) { Sink(u).SetFill(colour); };
    c.OnDash = [](const double* lengths, int count, void* u) { Sink(u).SetDash(lengths, count); };
    c.OnTexture = [](const MtcTexture& texture, void* u) { Sink(u).SetTexture(texture); };
    c.IsCancelled = [](void* u) { return Sink(u).ImportCancelled(); };

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // The stack holds plain pointers. `group` owns the result, and every nested group is handed to
    // its parent through AddChild.
    groups_ = {group.get()};
    BeginDrawing(group.get(), path);
    const bool read = mtc.ReadPage(path, static_cast<std::uint32_t>(page));
    // BeginShape finishes the outline of the shape before it; the last shape has no successor, so
    // its outline is finished here.
    FinishSubpath();
    // Groups still open when the read ends are closed so that their children are turned too.
    // EndGroup never pops the result group, which is why that one is turned separately below.
    while (groups_.size() > 1)
        EndGroup();
    ReverseChildren(*group);
    // Copied before BeginDrawing runs again, so the name does not depend on what that call does to
    // designName_.
    const CQN_WideString name = designName_;
    BeginDrawing(nullptr, path);
    groups_.clear();
    if (!read)
        return nullptr;
    group->name = name;
    return FinishDrawingImport(std::move(group), path);
}

void CQN_VeskObjectImporterMtc::BeginGroup(const CQN_WideString* name, std::uint32_t flags)
{
    if (groups_.empty())
        return;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // Taken before the move into AddChild, which leaves the unique_ptr empty.
    CQN_VeskObject* opened = group.get();
    if (name != nullptr)
        group->name = *name;
    if (flags & kMtcGroupHidden)
        group->SetVisible(false);
    (void)groups_.back()->AddChild(std::move(group));
    groups_.push_back(opened);
    group_ = opened;
}

void CQN_VeskObjectImporterMtc::EndGroup()
{
    // The bottom entry is the result group, so a surplus end call is ignored and the stack keeps
    // its root.
    if (groups_.size() < 2)
        return;
    ReverseChildren(*groups_.back());
    groups_.pop_back();
    group_ = groups_.back();
}

void CQN_VeskObjectImporterMtc::BeginShape(const CQN_WideString& name)
{
    if (group_ == nullptr)
        return;
    // Must come before shape_ changes, or the pending outline would be finished with the new shape
    // as the current one.
    FinishSubpath();
    auto shape = NewShape();
    shape->name = name;
    shape_ = shape.get();
    (void)group_->AddChild(std::move(shape));
}

void CQN_VeskObjectImporterMtc::EndPath(bool closed)
{
    if (closed)
        CloseSubpath();
    else
        AddSubpathAsIs(); // an open figure stays open even when its ends meet
}

void CQN_VeskObjectImporterMtc::SetFill(std::uint32_t colour)
{
    if (shape_ == nullptr)
        return;
    CQN_Color fill;
    // Only the low 24 bits carry the colour: 0xFF123456 is passed on as 0x123456.
    fill.SetFromColorRef(colour & 0xFFFFFF);
    shape_->SetFillColor(fill);
    shape_->SetFillType(FillType::Color);
}

// The innermost open group wins over the current shape. The answer is null when only the result
// group is open and no shape has begun, so callers check it.
CQN_VeskObject* CQN_VeskObjectImporterMtc::PlacementTarget() const
{
    // Placements come only from files whose groups are objects of several
    // shapes, reported while that group is open: the whole object is placed,
    // its shapes keeping their layout inside it.
    if (groups_.size() > 1)
        return groups_.back();
    return shape_;
}

void CQN_VeskObjectImporterMtc::SetShapePosition(double x, double y)
{
    if (CQN_VeskObject* target = PlacementTarget())
        (void)target->MoveTo(x, y);
}

void CQN_VeskObjectImporterMtc::SetShapeSize(double width, double height)
{
    CQN_VeskObject* target = PlacementTarget();
    if (target == nullptr)
        return;
    // Sizing scales about the page's origin; the object keeps the top-left
    // its position gave it.
    double left = 0, top = 0;
    target->GetPosition(left, top);
    (void)target->Resize(width, height);
    (void)target->MoveTo(left, top);
}

void CQN_VeskObjectImporterMtc::SetShapeRotation(double angle)
{
    if (CQN_VeskObject* target = PlacementTarget())
        (void)target->Rotate(angle);
}

void CQN_VeskObjectImporterMtc::SetDash(const double* lengths, int count)
{
    StrokeDashSet* set = GetUserStrokeDashSet();
    if (shape_ == nullptr || set == nullptr || count <= 0)
        return;
    auto dash = std::make_unique<StrokeDash>();
    dash->count = std::min(count, StrokeDash::Capacity);
    // Inches become units here: 0.125 gives 12, while 0.005 gives 0.48 and is raised to 1.
    for (int i = 0; i < dash->count; ++i)
        dash->lengths[static_cast<std::size_t>(i)] = std::max(lengths[i] * unitScale, kShortestDash);
    dash->custom = true;
    dash->Normalize();
    shape_->SetStrokeDash(set->FindOrAdd(std::move(dash)), true);
}

void CQN_VeskObjectImporterMtc::SetTexture(const MtcTexture& texture)
{
    if (shape_ == nullptr || texture.png.empty())
        return;
    CQN_ImagePng picture;
    // A picture that fails to decode, or whose size check at 32 bits answers 0, leaves the shape's
    // present fill as it was.
    if (!DecodePngFromMemory(picture, texture.png.data(), texture.png.size()) ||
        CheckedDecodedImageBytes(picture.Width(), picture.Height(), 32) == 0)
        return;
    PatternFill pattern;
    pattern.NewDataIds();
    if (!pattern.StoreData({texture.png.begin(), texture.png.end()}, kPngData, picture, true))
        return;
    pattern.source = PatternSource::File;
    pattern.pixel_width = picture.Width();
    pattern.pixel_height = picture.Height();
    pattern.dpi_x = picture.DpiX() > 0 ? picture.DpiX() : 72;
    pattern.dpi_y = picture.DpiY() > 0 ? picture.DpiY() : 72;
    pattern.rotation = texture.rotation;
    // The tile size is in inches: 300 pixels at 150 dpi and scale 0.5 give 1 inch. The offsets
    // below already include the scale and must not be multiplied again.
    pattern.width = double(picture.Width()) / pattern.dpi_x * texture.scale;
    pattern.height = double(picture.Height()) / pattern.dpi_y * texture.scale;
    pattern.origin_x = texture.offsetX;
    pattern.origin_y = texture.offsetY;
    // The fill type changes only once the pattern is accepted; otherwise a colour set earlier
    // stays in use.
    if (shape_->SetPatternFill(&pattern))
        shape_->SetFillType(FillType::Pattern);
    pattern.ReleaseFileRef();
}
