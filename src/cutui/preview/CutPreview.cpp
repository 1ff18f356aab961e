/*
 * Draws a scaled picture of a cut job on its mat, with the machine around it, rulers along two
 * sides and arrows at an edge, and turns clicks on it into mat positions. The data object holds
 * borrowed objects and passes its selection and mirror switches through to the job list. The
 * cutter picks a machine layout, the layout gives the mat's offsets, and these give the mat
 * rectangle, the zoom and the scroll position, in that order. Painting has two steps: Paint
 * records scroll and cut mode as pending, and DrawPending renders them into an off-screen surface
 * that OnPaint copies to the widget. Positions on the mat are in content units, which the zoom
 * turns into pixels.
 */
#include "cutui/preview/CutPreview.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "ui/preview/RulerLabels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// --- data ------------------------------------------------------------------------

bool CQN_VeskControlCutPreviewData::AddObject(CQN_VeskObject* object)
{
    if (object == nullptr)
        return false;
    // The pointer is borrowed and duplicates are kept, so an object added twice is drawn twice.
    objects_.push_back(object);
    return true;
}

// Appends the list as it stands. Null entries are not filtered out here, which is why the loops
// over the objects test each pointer. An empty list answers false and changes nothing.
bool CQN_VeskControlCutPreviewData::AddObjects(const std::vector<CQN_VeskObject*>& objects)
{
    if (objects.empty())
        return false;
    objects_.insert(objects_.end(), objects.begin(), objects.end());
    return true;
}

bool CQN_VeskControlCutPreviewData::GetBounds(CQN_VeskBounds& box) const
{
    if (!GetSelectedOnly())
        return GetObjectsBoundsInches(objects_, box);
    // With the selected-only switch on, the box covers the selected objects alone, so placement
    // and mirroring follow what the job will show rather than the whole list.
    std::vector<CQN_VeskObject*> selected;
    for (CQN_VeskObject* object : objects_)
        if (object != nullptr && object->IsInSelection())
            selected.push_back(object);
    return GetObjectsBoundsInches(selected, box);
}

// The switch lives in the job list, so anything else that uses the same list sees the change.
// Without a job list the call does nothing and the getter answers false; the two mirror switches
// work the same way.
void CQN_VeskControlCutPreviewData::SetSelectedOnly(bool flag)
{
    if (jobList_ != nullptr)
        jobList_->selectedOnly = flag;
}

bool CQN_VeskControlCutPreviewData::GetSelectedOnly() const
{
    return jobList_ != nullptr && jobList_->selectedOnly;
}

void CQN_VeskControlCutPreviewData::SetMirrorHorizontal(bool flag)
{
    if (jobList_ != nullptr)
        jobList_->mirrorHorizontal = flag;
}

bool CQN_VeskControlCutPreviewData::GetMirrorHorizontal() const
{
    return jobList_ != nullptr && jobList_->mirrorHorizontal;
}

void CQN_VeskControlCutPreviewData::SetMirrorVertical(bool flag)
{
    if (jobList_ != nullptr)
        jobList_->mirrorVertical = flag;
}

bool CQN_VeskControlCutPreviewData::GetMirrorVertical() const
{
    return jobList_ != nullptr && jobList_->mirrorVertical;
}

namespace {

// Keeps the objects for which the predicate answers true, in their order. Null entries are dropped
// first, so a predicate may take its object by reference.
template <class Keep>
void Filter(std::vector<CQN_VeskObject*>& objects, Keep keep)
{
    std::erase_if(objects, [&](CQN_VeskObject* object) { return object == nullptr || !keep(*object); });
}

CutStyle StyleOf(CQN_VeskObject& object)
{
    // An object that does not fill in a style counts as Cut, so RemoveDrawObjects keeps it.
    CutStyle style = CutStyle::Cut;
    (void)object.GetCutStyle(style);
    return style;
}

} // namespace

void CQN_VeskControlCutPreviewData::RemoveDrawObjects()
{
    Filter(objects_, [](CQN_VeskObject& object) { return StyleOf(object) != CutStyle::Draw; });
}

// The counterpart of RemoveDrawObjects, but it tests a fixed set of style numbers: an object
// survives only if its style is none of 0, 2, 3 and 5. A style added to the enumeration stays in
// the list unless its number is added here.
void CQN_VeskControlCutPreviewData::RemoveCutObjects()
{
    Filter(objects_, [](CQN_VeskObject& object) {
        const int style = static_cast<int>(StyleOf(object));
        return style != 0 && style != 2 && style != 3 && style != 5;
    });
}

void CQN_VeskControlCutPreviewData::KeepToolNumber(int tool)
{
    Filter(objects_, [tool](CQN_VeskObject& object) { return object.GetTool() == tool; });
}

// --- the layout table ------------------------------------------------------------

CutPreviewLayoutChoice ChooseCutPreviewLayout(std::uint32_t type, int model, int brandCorner)
{
    // A corner outside 0 to 3 becomes 3. The cutter's own corner is used only for type 95 and for
    // types that no test names; the other rows fix theirs.
    const int brandCode = brandCorner >= 0 && brandCorner <= 3 ? brandCorner : 3;
    using L = MachineLayout;
    auto is = [type](std::initializer_list<std::uint32_t> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    if (is({3, 9, 41, 43, 51, 53, 64, 68, 86, 88, 89, 91, 122, 125, 132, 137}))
        return {L::Brondel, 3, kArrowsFarEdge};
    if (is({13, 46, 47, 84, 116}))
        return {L::SilverBullet, 3, kArrowsFarEdge};
    if (is({25, 113, 135}))
        return {std::nullopt, 0, 0};
    if (type == 30)
        return {L::Ecraft, 2, 0};
    if (is({33, 37, 62, 114, 115, 120}))
        return {std::nullopt, 3, 0};
    if (type == 35)
        return {L::Gazelle, 3, 0};
    if (type == 36)
        return model == 25 ? CutPreviewLayoutChoice{L::Orbel, 0, kArrowsNearEdge}
                           : CutPreviewLayoutChoice{L::Dorsk, 3, kArrowsFarEdge};
    if (type == 54)
        return {std::nullopt, 2, kArrowsFarEdge};
    if (type == 60)
        return {model == 4 ? L::KnkZing : L::SilverBullet, 3, kArrowsFarEdge};
    if (type == 61)
        return {L::KnkForce, 3, kArrowsFarEdge};
    if (is({63, 77}))
        return {L::Pemmick, 3, kArrowsFarEdge};
    if (type == 65)
        return {L::Vimmer, 0, kArrowsNearEdge};
    if (is({79, 80}))
        return {L::Pazzles, 1, kArrowsNearEdge};
    if (type == 95)
        return {L::Roland, brandCode, kArrowsNearEdge};
    if (type == 102) {
        constexpr L kByModel[] = {L::SD, L::Cameo, L::Portrait};
        if (model >= 0 && model <= 2)
            return {kByModel[model], 0, kArrowsNearEdge};
        return {std::nullopt, 0, kArrowsNearEdge};
    }
    if (is({103, 104, 105, 106}))
        return {L::Cameo, 0, kArrowsNearEdge};
    if (is({108, 109, 110}))
        return {L::Portrait, 0, kArrowsNearEdge};
    if (type == 112)
        return {L::Siser, 2, kArrowsFarEdge};
    if (type == 118)
        return {L::SkyCut, 3, kArrowsFarEdge};
    if (type == 129)
        return {L::VevorSmart1, 0, kArrowsNearEdge};
    // Types not named above get this picture with the cutter's own corner.
    return {L::Brondel, brandCode, kArrowsNearEdge};
}

// --- the control ---------------------------------------------------------------------

namespace {

// Content units per inch. Mat, machine and shapes are laid out in these units and the zoom is
// applied on top, so inches times kUnits times zoom gives pixels.
constexpr double kUnits = UnitsPerInch;
constexpr std::uint32_t kDrawOnlySelected = 0x200000;
constexpr std::uint32_t kDrawTranslucent = 0x20;

// Answers 0 without a cutter, a number that none of the type tests in this control matches.
int DriverTypeOf(CQN_VeskCutter* cutter)
{
    return cutter != nullptr ? static_cast<int>(cutter->GetBrandId()) : 0;
}

void SetRgb(cairo_t* cr, int r, int g, int b)
{
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

} // namespace

// Chooses the machine picture only. The mat rectangle, zoom and scroll position are worked out in
// Subclass, when the widget's size can be read.
CQN_VeskControlCutPreview::CQN_VeskControlCutPreview(CQN_VeskDocument& document, CQN_VeskCutter* cutter)
    : document_(document), cutter_(cutter)
{
    CreateCutterLayout(cutter);
}

CQN_VeskControlCutPreview::~CQN_VeskControlCutPreview() = default;

void CQN_VeskControlCutPreview::CreateCutterLayout(CQN_VeskCutter* cutter)
{
    cutter_ = cutter;
    // Starting values for a preview without a cutter. The offsets are in inches and hold until
    // UpdateLayout replaces them with the layout's own, or with 0 when there is no layout.
    originCorner_ = 3;
    matTopOffset_ = 3.0;
    matLeftOffset_ = 3.5;
    if (cutter == nullptr)
        return;
    const CutPreviewLayoutChoice choice =
        ChooseCutPreviewLayout(cutter->GetBrandId(), cutter->GetDriverModelIndex(), cutter->GetOriginCorner());
    originCorner_ = choice.originCorner;
    flags_ |= choice.arrowFlags;
    // Another model or family shows its own machine: the picture follows the
    // cutter chosen last.
    if (choice.layout != layoutKind_ || (layout_ == nullptr && choice.layout.has_value())) {
        layoutKind_ = choice.layout;
        layout_ = choice.layout.has_value() ? CreateMachineLayout(*choice.layout) : nullptr;
    }
}

// The surface takes the widget's size before UpdateLayout runs, because the fit zoom is computed
// from the surface's dimensions.
bool CQN_VeskControlCutPreview::Subclass()
{
    if (!CQN_ControlScrollViewContent::Subclass())
        return false;
    int width = 0, height = 0;
    if (CQN_Control::GetSize(width, height))
        SetSurfaceSize(width, height);
    UpdateLayout();
    return true;
}

bool CQN_VeskControlCutPreview::IsPortrait() const
{
    return document_.orientation == MatOrientation::Vertical;
}

// Answers the mat's size in inches, independent of how it is turned on screen. While copies are
// enabled the job list's material size replaces the document's mat. The document stores
// thousandths of an inch, so a mat_hu of 12000 gives 12.0 across.
void CQN_VeskControlCutPreview::MatExtent(double& across, double& along) const
{
    CQN_VeskCutJobList* list = data_ != nullptr ? data_->GetJobList() : nullptr;
    if (list != nullptr && list->copiesEnabled) {
        across = list->materialSizeX;
        along = list->materialSizeY;
        return;
    }
    across = document_.mat_hu / 1000.0;
    along = document_.mat_wu / 1000.0;
}

// The cutter of the device behind the data comes before the one given to the preview, so the type
// follows the device in use. Answers 0 when neither exists.
std::uint32_t CQN_VeskControlCutPreview::DriverType() const
{
    CQN_VeskDevice* device = data_ != nullptr ? data_->GetDevice() : nullptr;
    if (device != nullptr && device->cutter != nullptr)
        return device->cutter->GetBrandId();
    return static_cast<std::uint32_t>(DriverTypeOf(cutter_));
}

void CQN_VeskControlCutPreview::SetSurfaceSize(int width, int height)
{
    // Both sides are held within 1 to 32767, the largest side of a cairo image surface, so a
    // widget without a size still gets a valid surface.
    surfaceWidth_ = std::clamp(width, 1, 32767);
    surfaceHeight_ = std::clamp(height, 1, 32767);
    // A surface that already fits is kept along with its picture. A new one starts empty, so
    // callers paint after a change of size.
    if (surface_.GetWidth() != surfaceWidth_ || surface_.GetHeight() != surfaceHeight_ ||
        surface_.GetKind() != DrawingSurfaceKind::Image) {
        surface_.CreateSurface(surfaceWidth_, surfaceHeight_, DrawingSurfaceKind::Image);
        // The fill rule belongs to the cairo context and a new context starts with the winding
        // rule, so it is set again for each surface. With even-odd filling, an outline inside
        // another becomes a hole whatever its direction.
        if (surface_.GetCairo() != nullptr)
            cairo_set_fill_rule(surface_.GetCairo(), CAIRO_FILL_RULE_EVEN_ODD);
    }
}

// Turns the mat's size in inches into the displayed rectangle. A mat 12 across and 24 along is 12
// wide and 24 high in portrait, and 24 wide and 12 high in landscape. The rectangle includes the
// layout's offsets, so those must be set before this call.
void CQN_VeskControlCutPreview::SetMatSize(double across, double along)
{
    matWidth_ = IsPortrait() ? across : along;
    matHeight_ = IsPortrait() ? along : across;
    originX_ = horizontalMargin;
    originY_ = verticalMargin;
    matRect_[0] = static_cast<std::int32_t>(kUnits * matLeftOffset_);
    matRect_[1] = static_cast<std::int32_t>(kUnits * matTopOffset_);
    matRect_[2] = matRect_[0] + static_cast<std::int32_t>(kUnits * matWidth_);
    matRect_[3] = matRect_[1] + static_cast<std::int32_t>(kUnits * matHeight_);
    extent_[0] = 0;
    extent_[1] = 0;
    extent_[2] = static_cast<std::int32_t>(2 * horizontalMargin + kUnits * matWidth_);
    extent_[3] = static_cast<std::int32_t>(2 * verticalMargin + kUnits * matHeight_);
}

// The zoom at which the whole mat fits beside the rulers' margins, taken from the tighter
// direction. A fit of 0.5 gives 0.48 and a fit of 0.03 gives 0.015; both formulas give 0.02 at
// 0.04, so the zoom does not jump there. The result stays above zero even when the surface is
// smaller than its margins, which matters because the zoom is used as a divisor. The mat's sides
// count as at least 1 unit for the same reason.
double CQN_VeskControlCutPreview::FitZoom() const
{
    const double w = std::max(1, matRect_[2] - matRect_[0]);
    const double h = std::max(1, matRect_[3] - matRect_[1]);
    const double fit = std::min((surfaceWidth_ - horizontalMargin - 10) / w, (surfaceHeight_ - verticalMargin - 10) / h);
    // The margin of 0.02 keeps the mat's far edges in view; on a very long
    // mat it would turn the zoom negative, so it shrinks with the fit there.
    if (fit > 0.04)
        return fit - 0.02;
    return std::max(fit * 0.5, 1e-4);
}

// The zoom that shows the machine's picture together with the mat, not the mat alone. It answers 1
// without a picture, and falls back to FitZoom when the window is too small to give a positive
// zoom.
double CQN_VeskControlCutPreview::MachineFitZoom() const
{
    if (layout_ == nullptr || layout_->GetPictureWidth() <= 0 || layout_->GetPictureHeight() <= 0)
        return 1.0;
    // The picture's width runs across the view in portrait and down it in
    // landscape; the mat adds its extent beside the picture's height.
    const double pw = kUnits * layout_->GetPictureWidth(), ph = kUnits * layout_->GetPictureHeight();
    const double availableW = surfaceWidth_ - horizontalMargin - 10;
    const double availableH = surfaceHeight_ - verticalMargin - 10;
    const double w = matRect_[2] - matRect_[0], h = matRect_[3] - matRect_[1];
    const double zoom = IsPortrait() ? std::min(availableW / pw, availableH / (ph + h))
                                     : std::min(availableW / (ph + w), availableH / pw);
    return zoom > 0 && std::isfinite(zoom) ? zoom : FitZoom();
}

// The scrollable size in pixels at the current zoom, against which scroll positions are clamped. A
// machine picture sets the size along its own width and adds its height to the other direction; in
// landscape these two directions change places.
void CQN_VeskControlCutPreview::GetContentSize(int& width, int& height) const
{
    const double w = matRect_[2] - matRect_[0], h = matRect_[3] - matRect_[1];
    double cw = w * zoom_ + 2 * horizontalMargin + kUnits * zoom_ * matLeftOffset_;
    double ch = h * zoom_ + 2 * verticalMargin + kUnits * zoom_ * matTopOffset_;
    if (layout_ != nullptr) {
        const double pictureWidth = layout_->GetPictureWidth() * kUnits * zoom_;
        const double pictureHeight = layout_->GetPictureHeight() * kUnits * zoom_;
        if (pictureWidth > 2) {
            if (IsPortrait()) {
                cw = horizontalMargin + pictureWidth;
                ch += pictureHeight;
            } else {
                ch = horizontalMargin + pictureWidth;
                cw += pictureHeight;
            }
        }
    }
    width = static_cast<int>(cw);
    height = static_cast<int>(ch);
}

// Clamps the position to the content, so content smaller than the surface stays at 0, then moves
// the host's scroll bars and repaints.
void CQN_VeskControlCutPreview::ScrollTo(int x, int y)
{
    int width = 0, height = 0;
    GetContentSize(width, height);
    lastScrollX_ = std::clamp(x, 0, std::max(0, width - surfaceWidth_));
    lastScrollY_ = std::clamp(y, 0, std::max(0, height - surfaceHeight_));
    // The flag marks that the host is being updated from here. If that update leads back into this
    // method, the inner call paints but does not update the host again, which would otherwise
    // recurse.
    if (CQN_ControlScrollView* host = GetHost(); host != nullptr && !scrollingHost_) {
        scrollingHost_ = true;
        host->UpdateScrollBars(lastScrollX_, lastScrollY_);
        scrollingHost_ = false;
    }
    Paint(0);
    Invalidate();
}

void CQN_VeskControlCutPreview::Redraw(bool present)
{
    Paint(0);
    if (present)
        Present();
}

void CQN_VeskControlCutPreview::Present()
{
    Invalidate();
}

// Keeps the bare pointer, so the data must outlive the preview or be replaced first. With null
// data, Paint stops before it records anything.
void CQN_VeskControlCutPreview::SetData(CQN_VeskControlCutPreviewData* data, bool paint)
{
    data_ = data;
    if (paint)
        Paint(0);
}

// Recomputes everything that depends on the mat, the orientation or the machine, and then the zoom
// and scroll position. It does not paint; callers that need a new picture call Paint afterwards.
bool CQN_VeskControlCutPreview::UpdateLayout()
{
    double across = 0, along = 0;
    MatExtent(across, along);
    OnMatSizeChanged(across, along);
    if (surface_.GetCairo() == nullptr) {
        SetSurfaceSize(surfaceWidth_, surfaceHeight_);
        surface_.Clear(0xFFFFFF);
    }
    if (layout_ != nullptr) {
        // The layout works out its mat offsets in Setup, so they are read after it and before
        // SetMatSize, which builds the mat rectangle from them.
        layout_->Setup(document_, across, along, cutter_);
        matLeftOffset_ = layout_->matLeftOffset;
        matTopOffset_ = layout_->matTopOffset;
    } else {
        matLeftOffset_ = 0;
        matTopOffset_ = 0;
    }
    SetMatSize(across, along);
    const std::uint32_t type = DriverType();
    int x = 0, y = 0;
    // These two types open with the whole machine in view, scrolled to the start. The others open
    // on the mat: scrolling by the scaled offset cancels the machine's part, so the mat's corner
    // lies right at the margins unless the clamp below holds it back.
    if ((type == 36 || type == 37) && layout_ != nullptr && layout_->GetPictureWidth() > 0 &&
        layout_->GetPictureHeight() > 0) {
        zoom_ = MachineFitZoom();
    } else {
        zoom_ = FitZoom();
        x = static_cast<int>(kUnits * matLeftOffset_ * zoom_);
        y = static_cast<int>(kUnits * matTopOffset_ * zoom_);
    }
    int width = 0, height = 0;
    GetContentSize(width, height);
    lastScrollX_ = std::clamp(x, 0, std::max(0, width - surfaceWidth_));
    lastScrollY_ = std::clamp(y, 0, std::max(0, height - surfaceHeight_));
    if (CQN_ControlScrollView* host = GetHost())
        host->SetScrollPosition(lastScrollX_, lastScrollY_);
    return true;
}

// Scrolls past the machine's part so that the mat's corner comes to the margins. It relies on the
// mat rectangle of the last layout and does not measure the mat again.
void CQN_VeskControlCutPreview::ZoomToFit()
{
    zoom_ = FitZoom();
    ScrollTo(static_cast<int>(kUnits * matLeftOffset_ * zoom_), static_cast<int>(kUnits * matTopOffset_ * zoom_));
}

void CQN_VeskControlCutPreview::Refresh(unsigned flags)
{
    // Taking the widget's size here keeps the zoom: Paint fits the mat again only when it finds
    // the surface at another size, and after this it finds them equal.
    if ((flags & kPreviewKeepZoom) != 0) {
        int width = 0, height = 0;
        if (CQN_Control::GetSize(width, height))
            SetSurfaceSize(width, height);
    }
    if ((flags & kPreviewRelayout) != 0) {
        UpdateLayout();
        // A relayout through Refresh ends on the mat's fit zoom for every cutter type, replacing
        // the machine zoom that UpdateLayout may have chosen.
        zoom_ = FitZoom();
        int width = 0, height = 0;
        GetContentSize(width, height);
        lastScrollX_ = std::clamp(static_cast<int>(kUnits * matLeftOffset_ * zoom_), 0, std::max(0, width - surfaceWidth_));
        lastScrollY_ = std::clamp(static_cast<int>(kUnits * matTopOffset_ * zoom_), 0, std::max(0, height - surfaceHeight_));
        if (CQN_ControlScrollView* host = GetHost())
            host->SetScrollPosition(lastScrollX_, lastScrollY_);
    }
    Paint(0);
    if ((flags & kPreviewNoPresent) == 0)
        Present();
}

bool CQN_VeskControlCutPreview::OnResize(int width, int height)
{
    // The surface is resized before Paint runs, so Paint sees no difference in size and leaves the
    // user's zoom alone.
    SetSurfaceSize(width, height);
    Paint(0);
    // The picture may have taken the widget's size already (a relayout reads
    // it): the owner hears of every size the toolkit reports once.
    if (width != reportedWidth_ || height != reportedHeight_) {
        reportedWidth_ = width;
        reportedHeight_ = height;
        if (resized_)
            resized_();
    }
    return true;
}

void CQN_VeskControlCutPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    if (width != surfaceWidth_ || height != surfaceHeight_) {
        // Only the picture follows here; the owner hears of the size from
        // the resize itself, not from inside a paint.
        SetSurfaceSize(width, height);
        Paint(0);
    }
    // Draws what Paint put off while the widget was hidden. It does nothing when the surface is up
    // to date, so an ordinary repaint just copies the picture.
    DrawPending();
    if (surface_.GetSurface() == nullptr || context.GetCairo() == nullptr)
        return;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, surface_.GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// How far, in content units, the job moves to lie against the mat's origin corner. In portrait,
// corners 1 and 3 are on the right and corners 2 and 3 at the bottom. On a mat 12 inches wide, a
// job from x 2 to 5 moves 7 inches right for corner 3 and 2 inches left for corner 0. The limits
// at 0 in portrait keep a job that already reaches past that edge where it is.
void CQN_VeskControlCutPreview::GetPlacementShift(const CQN_VeskBounds& bounds, double& j, double& k) const
{
    const double x0 = kUnits * bounds.x0, y0 = kUnits * bounds.y0;
    const double x1 = kUnits * bounds.x1, y1 = kUnits * bounds.y1;
    const double w = matRect_[2] - matRect_[0], h = matRect_[3] - matRect_[1];
    j = 0;
    k = 0;
    if (IsPortrait()) {
        j = originCorner_ == 1 || originCorner_ == 3 ? std::max(0.0, w - x1) : std::min(0.0, -x0);
        k = originCorner_ >= 2 ? std::max(0.0, h - y1) : std::min(0.0, -y0);
        return;
    }
    // In landscape the corners lie elsewhere on the screen: 1 is top left, 3 top right and 2
    // bottom right. Corner 0 leaves the job where it is.
    switch (originCorner_) {
    case 1:
        j = std::min(0.0, -x0);
        k = std::min(0.0, -y0);
        break;
    case 3:
        j = std::max(0.0, w - x1);
        k = std::min(0.0, -y0);
        break;
    case 2:
        j = std::max(0.0, w - x1);
        k = h - y1;
        break;
    default:
        break;
    }
}

// Brings the surface and mat rectangle up to date and records what to draw. A newly sized surface
// gets the mat's fit zoom unless the caller asks to keep the zoom.
void CQN_VeskControlCutPreview::Paint(unsigned flags)
{
    int sx = lastScrollX_, sy = lastScrollY_;
    int width = surfaceWidth_, height = surfaceHeight_;
    if (IsBound()) {
        int w = 0, h = 0;
        if (CQN_Control::GetSize(w, h) && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    if (width != surface_.GetWidth() || height != surface_.GetHeight() || surface_.GetCairo() == nullptr) {
        SetSurfaceSize(width, height);
        double across = 0, along = 0;
        MatExtent(across, along);
        SetMatSize(across, along);
        if ((flags & kPreviewKeepZoom) == 0) {
            zoom_ = FitZoom();
            sx = static_cast<int>(kUnits * matLeftOffset_ * zoom_);
            sy = static_cast<int>(kUnits * matTopOffset_ * zoom_);
        }
    }
    if (data_ == nullptr || surface_.GetCairo() == nullptr)
        return;
    int cutMode = 0;
    CQN_VeskDevice* device = data_->GetDevice();
    // A device decides alone: if it has no cutter, the preview's own cutter is not asked and the
    // cut mode stays 0.
    CQN_VeskCutter* brand = device != nullptr ? device->cutter : cutter_;
    if (brand != nullptr) {
        if (CQN_VeskCutterSettings* model = brand->GetCurrentSettings())
            cutMode = model->cutmode;
        // For these two types the mode from the settings is overridden with 0, so their jobs are
        // shown where they lie in the document, without the shift to the origin corner.
        if (brand->GetBrandId() == 113 || brand->GetBrandId() == 114)
            cutMode = 0;
    }
    double across = 0, along = 0;
    MatExtent(across, along);
    SetMatSize(across, along);
    // A preview nobody can see is drawn when it is shown or its picture is
    // asked for: a hidden dialog of many shapes opens at once.
    pending_ = Pending{sx, sy, cutMode};
    if (!IsBound() || !IsVisible())
        return;
    DrawPending();
}

void CQN_VeskControlCutPreview::DrawPending()
{
    if (!pending_ || data_ == nullptr || surface_.GetCairo() == nullptr)
        return;
    // The binding copies the values, so they stay valid after the reset. Without data or a surface
    // the method returns earlier and the request stays pending.
    const auto [sx, sy, cutMode] = *pending_;
    pending_.reset();
    cairo_t* cr = surface_.GetCairo();
    surface_.Clear(0x777777);
    // Each layer sets up the transform inside its own save and restore, so whatever one layer does
    // to the matrix cannot shift the next. Layers go from back to front: machine, white mat, job,
    // machine foreground, arrows, and last the rulers, which are in plain pixels and cover
    // whatever scrolls beneath them.
    cairo_save(cr);
    cairo_translate(cr, originX_ - sx, originY_ - sy);
    cairo_scale(cr, zoom_, zoom_);
    if (layout_ != nullptr)
        layout_->DrawBackground(surface_);
    cairo_rectangle(cr, matRect_[0], matRect_[1], matRect_[2] - matRect_[0], matRect_[3] - matRect_[1]);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    DrawMatOverlay(surface_, matRect_);
    cairo_restore(cr);
    surface_.scale = zoom_;

    std::uint32_t drawFlags = GetObjectDrawFlags();
    if (data_->GetSelectedOnly())
        drawFlags |= kDrawOnlySelected;
    CQN_VeskBounds bounds;
    if (!data_->GetBounds(bounds))
        bounds = CQN_VeskBounds{};

    cairo_save(cr);
    cairo_translate(cr, originX_ - sx, originY_ - sy);
    cairo_scale(cr, zoom_, zoom_);
    DrawJob(surface_, drawFlags, bounds, cutMode);
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, originX_ - sx, originY_ - sy);
    cairo_scale(cr, zoom_, zoom_);
    if (layout_ != nullptr)
        layout_->DrawForeground(surface_);
    if ((flags_ & kArrowsFarEdge) != 0)
        DrawArrowsBeyondFarEdge(surface_);
    else if ((flags_ & kArrowsNearEdge) != 0)
        DrawArrowsBeyondNearEdge(surface_);
    cairo_restore(cr);
    DrawRulers(surface_, {0, 0, surface_.GetWidth(), surface_.GetHeight()}, sx, sy);
    // Completes cairo's outstanding drawing, so the surface's pixels can be read directly.
    cairo_surface_flush(surface_.GetSurface());
}

// Builds the job's transform and draws either the head marker or the objects. Cairo applies the
// last transform to the shapes first, so the order of the steps here must be kept: half turn, then
// mirrors, then the shift to the mat.
void CQN_VeskControlCutPreview::DrawJob(CQN_DrawingContext& context, std::uint32_t drawFlags,
                                        const CQN_VeskBounds& bounds, int cutMode)
{
    cairo_t* cr = context.GetCairo();
    const bool portrait = IsPortrait();
    // The first half of the half turn. Turning about the origin alone would throw the job off the
    // mat; moved by the mat's size as well, a point at (x, y) lands at (width - x, height - y).
    if (layout_ != nullptr && layout_->rotate180)
        cairo_translate(cr, kUnits * matWidth_, kUnits * matHeight_);
    double j = 0, k = 0;
    // The job is moved to the origin corner only in cut mode 1; in other modes it keeps its place
    // in the document.
    if (mode_ == CutPreviewMode::Job && cutMode == 1)
        GetPlacementShift(bounds, j, k);
    cairo_translate(cr, j + kUnits * matLeftOffset_, k + kUnits * matTopOffset_);

    CQN_VeskCutJobList* list = data_->GetJobList();
    const bool copies = list != nullptr && list->copiesEnabled;
    // Along the displayed horizontal axis: the material width in portrait.
    const int columns = copies ? std::max(1, portrait ? list->copyColumns : list->copyRows) : 1;
    const int rows = copies ? std::max(1, portrait ? list->copyRows : list->copyColumns) : 1;
    const double spacingH = copies ? (portrait ? list->copySpacingX : list->copySpacingY) : 0.0;
    const double spacingV = copies ? (portrait ? list->copySpacingY : list->copySpacingX) : 0.0;
    const double bw = bounds.x1 - bounds.x0, bh = bounds.y1 - bounds.y0;

    bool mirrorH = data_->GetMirrorHorizontal(), mirrorV = data_->GetMirrorVertical();
    // The job list's mirror switches refer to the material, not the screen, so they change places
    // in landscape.
    if (!portrait)
        std::swap(mirrorH, mirrorV);
    if (mirrorH) {
        const double c = copies ? kUnits * (bw + spacingH) * (columns - 1) : 0.0;
        cairo_matrix_t m;
        // Mirrors about the middle of the job's box: for a single copy from x 1 to 3, x becomes 4
        // - x, so the box stays in place while its contents flip.
        cairo_matrix_init(&m, -1, 0, 0, 1, kUnits * (bounds.x0 + bounds.x1) - c, 0);
        cairo_transform(cr, &m);
    }
    if (mirrorV) {
        const double c = copies ? kUnits * (bh + spacingV) * (rows - 1) : 0.0;
        const double ty = portrait ? kUnits * (bounds.y0 + bounds.y1) - c : kUnits * (bounds.y0 + bounds.y1) + c;
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1, 0, 0, -1, 0, ty);
        cairo_transform(cr, &m);
    }
    if (layout_ != nullptr && layout_->rotate180)
        cairo_rotate(cr, std::numbers::pi);

    // The marker goes through the same transform as the job would, and replaces the objects in
    // this mode.
    if (mode_ == CutPreviewMode::HeadPosition) {
        DrawHeadMarker(context, cutMode);
        return;
    }
    const std::vector<CQN_VeskObject*>& objects = data_->GetObjects();
    if (copies) {
        // Steps are cut to whole content units. Their signs below make the copies grow away from
        // the origin corner.
        int stepX = static_cast<int>(kUnits * (bw + spacingH));
        int stepY = static_cast<int>(kUnits * (bh + spacingV));
        if (portrait) {
            if (originCorner_ == 1 || originCorner_ == 3)
                stepX = -stepX;
            if (originCorner_ == 2 || originCorner_ == 3)
                stepY = -stepY;
        } else {
            if (originCorner_ == 3)
                stepX = -stepX;
            if (originCorner_ == 0)
                stepY = -stepY;
        }
        cairo_save(cr);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                for (CQN_VeskObject* object : objects)
                    if (object != nullptr)
                        object->Draw(context, drawFlags);
                cairo_translate(cr, stepX, 0);
            }
            // Rows are drawn back and forth. With 3 columns and a step of 100, the first row is
            // drawn at 0, 100 and 200 and ends at 300; the reversed step brings it back to 200,
            // where the next row starts and runs down to 0.
            stepX = -stepX;
            cairo_translate(cr, stepX, stepY);
        }
        cairo_restore(cr);
        return;
    }
    for (CQN_VeskObject* object : objects) {
        if (object == nullptr)
            continue;
        double opacity = 1.0;
        (void)object->GetFillOpacity(opacity);
        // Without copies, fills are drawn at no more than 0.8 opacity. This changes the object
        // itself for the time of the draw: a fill of 1.0 is drawn at 0.8 and then set back to 1.0,
        // while one of 0.5 is left alone.
        const bool lowered = opacity > 0.8;
        if (lowered)
            object->SetFillOpacity(0.8);
        object->Draw(context, drawFlags | kDrawTranslucent);
        if (lowered)
            object->SetFillOpacity(opacity);
    }
}

// Marks the device's current position in red, in content units. Without a device and its cutter
// there is no way to convert steps, so nothing is drawn.
void CQN_VeskControlCutPreview::DrawHeadMarker(CQN_DrawingContext& context, int cutMode)
{
    CQN_VeskDevice* device = data_->GetDevice();
    if (device == nullptr || device->cutter == nullptr)
        return;
    cairo_t* cr = context.GetCairo();
    // The head position in inches, turned into the display frame.
    const double deviceX = device->cutter->StepsToUnitsX(device->posX) / kUnits;
    const double deviceY = device->cutter->StepsToUnitsY(device->posY) / kUnits;
    // The axes change places: the device's x runs down the display and its y runs across it.
    const double cx = deviceY * kUnits, cy = deviceX * kUnits;
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, cx - 6, cy - 6, 12, 12);
    cairo_fill(cr);
    auto line = [cr, cx, cy](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, cx + x0, cy + y0);
        cairo_line_to(cr, cx + x1, cy + y1);
    };
    cairo_set_line_width(cr, 8);
    // Cut mode 1 gets a marker with arms only to the right and down; other modes get a full cross
    // with four diagonals. Cairo takes the line width at the moment of the stroke, so the thick
    // arms are stroked before the width drops for the diagonals.
    if (cutMode == 1) {
        line(20, 0, 60, 0);
        line(0, 20, 0, 60);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 4);
        line(20, 20, 40, 40);
        cairo_stroke(cr);
        return;
    }
    line(-15, 0, -45, 0);
    line(15, 0, 45, 0);
    line(0, -15, 0, -45);
    line(0, 15, 0, 45);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 4);
    for (const double sxs : {-1.0, 1.0})
        for (const double sys : {-1.0, 1.0})
            line(15 * sxs, 15 * sys, 30 * sxs, 30 * sys);
    cairo_stroke(cr);
}

namespace {

// Fills a blue triangle and outlines it in white. The fill preserves the path so that the stroke
// can use it; the width of the outline is whatever the caller has set.
void Triangle(cairo_t* cr, double ax, double ay, double bx, double by, double cx, double cy)
{
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, cx, cy);
    cairo_close_path(cr);
    SetRgb(cr, 30, 85, 152);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
}

/// The row of arrows along an edge of `extent` content units: the arrow size
/// and pitch in content units keep about 10 and 18 pixels at any zoom.
struct ArrowRow
{
    int size;
    int pitch;
    int count;
};

// At zoom 0.5 the size is 20 and the pitch 20 + 16 = 36, so an edge of 1000 units gets 980 / 36 +
// 1 = 28 arrows, the last ending at 27 * 36 + 20 = 992. Above zoom 10 size and pitch both fall to
// 0; the test on the pitch then gives no arrows and avoids dividing by zero.
ArrowRow ArrowRowFor(int extent, double zoom)
{
    const int size = static_cast<int>(10 / zoom);
    const int pitch = size + static_cast<int>(8 / zoom);
    // As many arrows as fit, counted with the pitch they are drawn at: the
    // pitch is cut to whole units, and a count of 18 pixel steps would end
    // the row short of the far corner when zoomed in.
    const int count = extent >= size && pitch > 0 ? (extent - size) / pitch + 1 : 0;
    return {size, pitch, count};
}

} // namespace

// Draws the arrows below the mat in portrait and to its right in landscape, pointing away from it.
// Gap and line width are divided by the zoom, so they stay 4 and 1 pixels on screen.
void CQN_VeskControlCutPreview::DrawArrowsBeyondFarEdge(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    const double gap = 4 / zoom_;
    cairo_set_line_width(cr, 1 / zoom_);
    if (IsPortrait()) {
        const auto [e, pitch, count] = ArrowRowFor(matRect_[2] - matRect_[0], zoom_);
        const double y = static_cast<int>(matRect_[3] + gap);
        for (int i = 0; i < count; ++i) {
            const double d = matRect_[0] + static_cast<double>(i) * pitch;
            Triangle(cr, d, y, d + e, y, d + e / 2.0, y + e);
        }
        return;
    }
    const auto [e, pitch, count] = ArrowRowFor(matRect_[3] - matRect_[1], zoom_);
    const double x = static_cast<int>(matRect_[2] + gap);
    for (int i = 0; i < count; ++i) {
        const double d = matRect_[1] + static_cast<double>(i) * pitch;
        Triangle(cr, x, d, x, d + e, x + e, d + e / 2.0);
    }
}

// The same row on the opposite side: above the mat in portrait and left of it in landscape, again
// pointing outwards.
void CQN_VeskControlCutPreview::DrawArrowsBeyondNearEdge(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    const double gap = 4 / zoom_;
    cairo_set_line_width(cr, 1 / zoom_);
    if (IsPortrait()) {
        const auto [e, pitch, count] = ArrowRowFor(matRect_[2] - matRect_[0], zoom_);
        const double y = static_cast<int>(matRect_[1] - gap);
        for (int i = 0; i < count; ++i) {
            const double d = matRect_[0] + static_cast<double>(i) * pitch;
            Triangle(cr, d, y, d + e, y, d + e / 2.0, y - e);
        }
        return;
    }
    const auto [e, pitch, count] = ArrowRowFor(matRect_[3] - matRect_[1], zoom_);
    const double x = static_cast<int>(matRect_[0] - gap);
    for (int i = 0; i < count; ++i) {
        const double d = matRect_[1] + static_cast<double>(i) * pitch;
        Triangle(cr, x, d, x, d + e, x - e, d + e / 2.0);
    }
}

// One tick per inch, or one per centimetre for other units; in millimetres each centimetre tick is
// labelled in tens. A mat of 12 inches in millimetres spans 30.48 centimetres, which gives ticks 0
// to 30 labelled 0 to 300. Start and pitch are in pixels, the extent is in inches.
std::vector<CutPreviewRulerTick> CutPreviewRulerTicks(DocumentUnit unit, double start, double pitchInch, double extent)
{
    const double ticksPerInch = unit == DocumentUnit::Inch ? 1.0 : 2.54;
    const int labelStep = unit == DocumentUnit::Millimetre ? 10 : 1;
    std::vector<CutPreviewRulerTick> ticks;
    const double pitch = pitchInch / ticksPerInch;
    // The small allowance keeps the last tick when rounding leaves the product just under a whole
    // number.
    for (int i = 0; i <= extent * ticksPerInch + 1e-9; ++i)
        ticks.push_back({start + i * pitch, i * labelStep});
    return ticks;
}

// Draws the top band, then the left band over it, and the corner last, so that ticks and labels
// scrolled under the left band or the corner are hidden. Tick 0 is computed from the same margin,
// offset and scroll as the mat, which keeps the rulers in line with its edges.
void CQN_VeskControlCutPreview::DrawRulers(CQN_DrawingContext& context, const CQN_DrawRect& r, int sx, int sy)
{
    cairo_t* cr = context.GetCairo();
    const double band = rulerSize;
    cairo_save(cr);
    context.FillRect({r.left, r.top, r.right, r.top + rulerSize}, 0xDDDDDD);
    CQN_TextContext font;
    font.height = -11; // 8 points at 96 pixels per inch
    context.SetFont(font);
    cairo_set_line_width(cr, 1);
    const double pitchInch = kUnits * zoom_;
    const auto top = CutPreviewRulerTicks(document_.units, kUnits * zoom_ * matLeftOffset_ + horizontalMargin - sx,
                                          pitchInch, matWidth_);
    // A single tick has no neighbour to measure from, so one inch stands in for the pitch.
    const double pitch = top.size() > 1 ? top[1].position - top[0].position : pitchInch;
    // Labels that would run into each other are left out: the widest (the
    // last) and a gap of 4 pixels fit between two labels drawn.
    double widest = 0;
    if (!top.empty()) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, std::to_string(top.back().label).c_str(), &extents);
        widest = extents.x_advance;
    }
    const int topEvery = RulerLabelEvery(pitch, widest + 4);
    for (std::size_t i = 0; i < top.size(); ++i) {
        const CutPreviewRulerTick& tick = top[i];
        // The half pixel centres a line of width 1 on a pixel column, so it stays sharp instead of
        // spreading over two.
        cairo_move_to(cr, tick.position + 0.5, band);
        cairo_line_to(cr, tick.position + 0.5, band - 4);
        if (i % static_cast<std::size_t>(topEvery) != 0)
            continue;
        CQN_WideString label;
        label.Format("%d", tick.label);
        cairo_set_source_rgb(cr, 0, 0, 0);
        context.SetColor(0x000000);
        context.DrawText(label.View(),
                         {static_cast<std::int32_t>(tick.position - pitch / 2), 0,
                          static_cast<std::int32_t>(tick.position + pitch / 2), rulerSize - 6},
                         1);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    cairo_rectangle(cr, r.left, r.top, rulerSize, r.bottom - r.top);
    cairo_set_source_rgb(cr, 0.8667, 0.8667, 0.8667);
    cairo_fill(cr);
    const auto left = CutPreviewRulerTicks(document_.units, kUnits * zoom_ * matTopOffset_ + verticalMargin - sy,
                                           pitchInch, matHeight_);
    // Down the narrow left band a label reads upwards, centred on its tick,
    // its baseline 6 pixels inside the band's edge so that the digits fill
    // the box left of the ticks: three-digit millimetres show whole. Labels
    // that would run into each other are left out, as along the top.
    double longest = 0;
    if (!left.empty()) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, std::to_string(left.back().label).c_str(), &extents);
        longest = extents.x_advance;
    }
    const int leftEvery =
        RulerLabelEvery(left.size() > 1 ? left[1].position - left[0].position : pitchInch, longest + 4);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const CutPreviewRulerTick& tick = left[i];
        cairo_move_to(cr, band, tick.position + 0.5);
        cairo_line_to(cr, band - 4, tick.position + 0.5);
        if (i % static_cast<std::size_t>(leftEvery) != 0)
            continue;
        const std::string label = std::to_string(tick.label);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        // Save and restore undo the turn for each label, but the path is not part of cairo's saved
        // state. The ticks gathered so far therefore survive and are stroked together after the
        // loop.
        cairo_save(cr);
        cairo_translate(cr, band - 6, tick.position);
        cairo_rotate(cr, -std::numbers::pi / 2);
        // Centres the digits on the tick by their inked width; subtracting the bearing removes the
        // blank space before the first digit.
        cairo_move_to(cr, -extents.width / 2 - extents.x_bearing, 0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_text(cr, label.c_str());
        cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    context.FillRect({0, 0, rulerSize, rulerSize}, 0xDDDDDD);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, rulerSize - 1);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, rulerSize - 1, r.bottom - r.top - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool CQN_VeskControlCutPreview::OnMouseDown(int x, int y, unsigned)
{
    SetFocus();
    // Undoes the drawing transform: from pixels through scroll, origin and zoom to inches from the
    // mat's corner. It must change together with the transform in DrawPending, or clicks would no
    // longer match the picture.
    const double px = ((lastScrollX_ - originX_ + x) / kUnits) / zoom_ - matLeftOffset_;
    const double py = ((lastScrollY_ - originY_ + y) / kUnits) / zoom_ - matTopOffset_;
    if (mode_ == CutPreviewMode::HeadPosition) {
        if (IsPortrait())
            pointPicked.Fire(CQN_Point{px, py});
        else
            pointPicked.Fire(CQN_Point{document_.mat_hu / 1000.0 - py, px});
        return true;
    }
    // State 1 is a press that may still be a plain click; OnMouseMove raises it to 2 when the
    // pointer has really moved.
    dragState_ = 1;
    lastX_ = x;
    lastY_ = y;
    return true;
}

bool CQN_VeskControlCutPreview::OnMouseMove(int x, int y, unsigned)
{
    // A drag starts beyond 5 pixels in either direction, so a shaky click does not scroll. The
    // press point is kept until then: after a press at 100, moving to 104 does nothing, and moving
    // to 106 scrolls by all 6 pixels.
    if (dragState_ == 1 && (std::abs(x - lastX_) > 5 || std::abs(y - lastY_) > 5))
        dragState_ = 2;
    if (dragState_ == 2) {
        userDragged_ = true;
        // The content follows the pointer. Each move starts from the clamped scroll position and
        // the last pointer position, so dragging past the end builds up no distance, and turning
        // back scrolls at once.
        const int toX = lastScrollX_ + lastX_ - x, toY = lastScrollY_ + lastY_ - y;
        lastX_ = x;
        lastY_ = y;
        ScrollTo(toX, toY);
    }
    return false;
}

bool CQN_VeskControlCutPreview::OnMouseUp(int, int, unsigned)
{
    // Ends both a waiting press and a drag, so later moves without a press do not scroll.
    dragState_ = 0;
    return false;
}
