// The mat canvas: construction, the view geometry, coordinates, zoom and scroll.
#include "canvas/ControlMatUI.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <fmt/format.h>

#include "canvas/CanvasHost.h"
#include "canvas/mats/MatPainters.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectTypes.h"
#include "ui/core/Menu.h"

namespace {

constexpr double kBaseMargin = 1920.0; // pixels of pasteboard around the mat at zoom 1
// Both limits are exclusive: SetZoom and ZoomToRect test z > kMinZoom and z < kMaxZoom, so a zoom
// of exactly 0.01 or 100 is refused.
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 100.0;

// Cuts toward zero, not down: 3.96 gives 3 and -0.5 gives 0. The layout and the device rectangles
// both use it, so edges worked out from the same numbers agree to the pixel.
int Trunc(double v) { return static_cast<int>(v); }

} // namespace

CQN_VeskControlMatUI::CQN_VeskControlMatUI(CanvasHost& host) : host_(host)
{
    // The drawing contexts must exist before RecreateSurfaces below, which dereferences all seven
    // of them.
    for (auto* surface : {&matSurface_, &documentSurface_, &windowSurface_, &previewSurface_, &nodeSurface_,
                          &topRulerSurface_, &leftRulerSurface_})
        *surface = std::make_unique<CQN_DrawingContext>();
    tools_ = CreateCanvasTools(*this);
    // tools_ owns the tool objects; the stack gets plain pointers to them, indexed by tool id. A
    // tool replaced in tools_ would leave a dangling pointer in the stack until SetTools ran
    // again.
    std::array<CQN_VeskToolUI*, kToolIdCount> table{};
    for (std::size_t id = 0; id < table.size(); ++id)
        table[id] = tools_[id].get();
    stack_.SetTools(table);
    // No MatRenderNow here, so this and the next call only store sizes and lay out the mat;
    // nothing is painted during construction.
    SetMatSize(12, 6, MatLandscape);
    SetMaterialSize(12, 6, MatLandscape);
    RecreateSurfaces(true);
}

CQN_VeskControlMatUI::~CQN_VeskControlMatUI()
{
    StopTimer(kCaretTimer);
    // An undo action still pending in a drag is dropped uncommitted here, in the destructor body,
    // while the members of this object are still alive.
    Drag().pendingAction.reset();
}

CQN_VeskDocument* CQN_VeskControlMatUI::GetDocument() const { return host_.GetCurrentDocument(); }

// Returns null for an id outside 0 to kToolIdCount - 1. The canvas keeps ownership of the tool.
CQN_VeskToolUI* CQN_VeskControlMatUI::GetToolObject(int id) const
{
    return id >= 0 && id < kToolIdCount ? tools_[static_cast<std::size_t>(id)].get() : nullptr;
}

ToolId CQN_VeskControlMatUI::ToolStackBottom() const
{
    return stack_.IsEmpty() ? ToolId::Arrow : static_cast<ToolId>(stack_.Bottom());
}

// With a single tool on the stack the answer is that tool itself, and with none it is Arrow, so a
// caller always gets a usable id.
ToolId CQN_VeskControlMatUI::ToolStackBelowTop() const
{
    const auto& ids = stack_.Ids();
    return ids.size() < 2 ? ToolStackBottom() : static_cast<ToolId>(ids[ids.size() - 2]);
}

// --- attach and size ---------------------------------------------------------------

bool CQN_VeskControlMatUI::Subclass()
{
    if (!CQN_ControlDrawn::Subclass())
        return false;
    TakeAllKeys();
    AcceptTouch();
    int width = 0, height = 0;
    // The client size comes before the mat sizes, because the layout builds the ruler rectangles
    // from it and the surfaces take their pixel size from it.
    if (GetSize(width, height))
        SetClientSize(width, height, GetDevicePixelRatio());
    const CQN_VeskDocument* document = GetDocument();
    const unsigned orientation =
        document != nullptr && document->orientation == MatOrientation::Vertical ? MatPortrait : MatLandscape;
    SetMatSize(12, 6, orientation);
    // Of these two calls only the second carries MatRenderNow, so the mat is painted once, with
    // both the mat and the material size in place.
    SetMaterialSize(12, 6, orientation | MatRenderNow);
    SetCursorType(cursorType_, true);
    // SetClientSize loads the pictures only when the display scale differs from the one they were
    // made for; this call covers a scale that happens to be equal.
    LoadGripPictures();
    return true;
}

// The index into a table is the grip number, so the three tables must keep the same order: each
// Advanced id is the Basic id plus 2000, each Rotate id the Basic id plus 1000 (215, 2215, 1215).
const std::array<int, CQN_VeskControlMatUI::kGripCount>& CQN_VeskControlMatUI::GripPictureIds(GripState set)
{
    // resources/canvas/handles: round buttons outside the frame, squares on
    // it with the rotate marks beyond, and the rotate buttons of a turn.
    static constexpr std::array<int, kGripCount> kBasic{215, 217, 222, 220, 219, 221, 218, 216};
    static constexpr std::array<int, kGripCount> kAdvanced{2215, 2217, 2222, 2220, 2219, 2221, 2218, 2216};
    static constexpr std::array<int, kGripCount> kRotate{1215, 1217, 1222, 1220, 1219, 1221, 1218, 1216};
    switch (set) {
    case GripState::Advanced: return kAdvanced;
    case GripState::Rotate: return kRotate;
    case GripState::Basic: break;
    }
    return kBasic;
}

void CQN_VeskControlMatUI::LoadHandleIcons()
{
    LoadGripPictures();
    const CQN_VeskDocument* document = GetDocument();
    SetMatSize(12, 6,
               document != nullptr && document->orientation == MatOrientation::Vertical ? MatPortrait
                                                                                        : MatLandscape);
}

void CQN_VeskControlMatUI::LoadGripPictures()
{
    // DrawGripPicture divides by this stored scale, so it must change together with the pictures;
    // SetClientSize compares it with the display scale to decide on a reload.
    gripPictureScale_ = displayScale_;
    for (const GripState set : {GripState::Basic, GripState::Advanced, GripState::Rotate}) {
        const double side = set == GripState::Basic ? 32 : 16; // logical pixels
        // Rounded up so that the icon is not cut off: a side of 16 at scale 1.25 takes 20 pixels,
        // at scale 1.3 it takes 21 rather than 20.8.
        const int pixels = static_cast<int>(std::ceil(side * displayScale_));
        for (int grip = 0; grip < kGripCount; ++grip) {
            auto& slot = gripPictures_[static_cast<std::size_t>(set)][static_cast<std::size_t>(grip)];
            // Emptied first, so that an unbound window, a failed surface or a failed icon leaves
            // no picture of the old scale behind. HasGripPicture then answers false for that grip.
            slot.reset();
            // The pictures are drawn by the window's toolkit.
            if (!IsBound())
                continue;
            auto picture = std::make_unique<CQN_DrawingContext>();
            if (!picture->CreateSurface(pixels, pixels, DrawingSurfaceKind::Image))
                continue;
            cairo_scale(picture->GetCairo(), displayScale_, displayScale_);
            if (DrawIcon(*picture, GripPictureIds(set)[static_cast<std::size_t>(grip)], 0, 0, side)) {
                cairo_surface_flush(picture->GetSurface());
                // The slot is filled only after the icon was drawn, so a slot that is not empty
                // holds a finished picture.
                slot = std::move(picture);
            }
        }
    }
}

bool CQN_VeskControlMatUI::HasGripPicture(GripState set, int grip) const
{
    return grip >= 0 && grip < kGripCount &&
           gripPictures_[static_cast<std::size_t>(set)][static_cast<std::size_t>(grip)] != nullptr;
}

// Returns false without painting when the context has no cairo handle or the grip has no picture,
// which lets the caller draw something else in its place.
bool CQN_VeskControlMatUI::DrawGripPicture(CQN_DrawingContext& context, GripState set, int grip, double left,
                                           double top) const
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || !HasGripPicture(set, grip))
        return false;
    const CQN_DrawingContext& picture = *gripPictures_[static_cast<std::size_t>(set)][static_cast<std::size_t>(grip)];
    // On whole device pixels, so that the picture stays sharp.
    double dx = left, dy = top;
    // The point is rounded in device space and taken back to user space. With a plain scale of
    // 1.25, a left of 10.3 is device 12.875, becomes 13 and returns as 10.4.
    cairo_user_to_device(cr, &dx, &dy);
    dx = std::round(dx);
    dy = std::round(dy);
    cairo_device_to_user(cr, &dx, &dy);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    // The picture already holds device pixels. Scaling by the inverse of its scale cancels the
    // base transform of the target surface, so that one picture pixel covers one device pixel.
    cairo_scale(cr, 1 / gripPictureScale_, 1 / gripPictureScale_);
    cairo_set_source_surface(cr, picture.GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// The scrollable content is the framed mat with the pasteboard margin on both sides. For a 12 x 6
// mat at zoom 1 the width is 1256 + 2 * 1936 = 5128 pixels.
void CQN_VeskControlMatUI::GetContentSize(int& width, int& height) const
{
    width = scrollExtent_.Width() + 2 * marginX_;
    height = scrollExtent_.Height() + 2 * marginY_;
}

bool CQN_VeskControlMatUI::OnResize(int width, int height)
{
    SetClientSize(width, height, GetDevicePixelRatio());
    return false;
}

// Brings everything that depends on the window's size or scale into line: grip pictures, ruler
// bands, surfaces, and then a repaint. The repaint comes last because it draws into the surfaces
// made just before.
void CQN_VeskControlMatUI::SetClientSize(int width, int height, double displayScale)
{
    // At least 1, so that a collapsed window still gives valid surfaces; 32767 is the largest side
    // a cairo image surface can have.
    clientWidth_ = std::clamp(width, 1, 32767);
    clientHeight_ = std::clamp(height, 1, 32767);
    displayScale_ = displayScale > 0 ? displayScale : 1.0;
    if (gripPictureScale_ != displayScale_ && IsBound())
        LoadGripPictures();
    topRuler_ = {0, 0, clientWidth_, kRulerBand};
    leftRuler_ = {0, 0, kRulerBand, clientHeight_};
    RecreateSurfaces(false);
    RenderMatBackground();
    RunPendingRepaint();
}

// Reuses a surface whose pixel size is unchanged and creates it anew otherwise. A reused surface
// keeps its content unless clear is set; a new one is always filled.
void CQN_VeskControlMatUI::RecreateSurfaces(bool clear)
{
    // Every surface holds device pixels; its base transform maps logical pixels.
    const auto make = [this, clear](CQN_DrawingContext& surface, int width, int height, std::uint32_t fill) {
        // The client size is limited in logical pixels, but the scale can push the product past
        // the limit again, hence the second clamp. 801 logical pixels at scale 1.25 make 1001
        // device pixels.
        const int w = std::clamp(static_cast<int>(std::lround(width * displayScale_)), 1, 32767);
        const int h = std::clamp(static_cast<int>(std::lround(height * displayScale_)), 1, 32767);
        const bool same = surface.GetSurface() != nullptr && surface.GetWidth() == w && surface.GetHeight() == h;
        if (!same)
            (void)surface.CreateSurface(w, h, DrawingSurfaceKind::Image);
        cairo_t* cr = surface.GetCairo();
        if (cr == nullptr)
            return;
        // A reused surface still carries the scale of the previous call. Without the reset a
        // second call at 1.25 would draw at 1.5625.
        cairo_identity_matrix(cr);
        cairo_scale(cr, displayScale_, displayScale_);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        if (clear || !same)
            surface.Clear(fill);
    };
    make(*matSurface_, clientWidth_, clientHeight_, 0);
    make(*documentSurface_, clientWidth_, clientHeight_, 0);
    make(*windowSurface_, clientWidth_, clientHeight_, 0);
    make(*previewSurface_, clientWidth_, clientHeight_, 0);
    make(*nodeSurface_, clientWidth_, clientHeight_, 0);
    make(*topRulerSurface_, clientWidth_, kRulerBand, 0xFFFFFF);
    make(*leftRulerSurface_, kRulerBand, clientHeight_, 0xFFFFFF);
}

// --- scroll ----------------------------------------------------------------------------

void CQN_VeskControlMatUI::ScrollChanged()
{
    int x = 0, y = 0;
    host_.GetCanvasScrollPos(x, y);
    scrollX_ = std::max(0, x);
    scrollY_ = std::max(0, y);
    // The cut preview paints the window by itself, so the hover reset and the normal repaint are
    // skipped while it is on.
    if (cutPreview_) {
        PaintCutPreview();
        return;
    }
    // Scrolling moves the mat under a resting pointer, so the object hovered before may no longer
    // lie there.
    SetHoveredObject(nullptr);
    RenderMatBackground();
    RunPendingRepaint();
}

void CQN_VeskControlMatUI::SetRulersVisible(bool on, bool invalidate)
{
    rulersVisible_ = on;
    if (invalidate) {
        ComposeWindow();
        PresentToWindow();
    }
}

// 0 on an axis means that the whole content fits the window there; GetViewCentrePoint relies on
// this. A content width of 5128 in a window of 800 gives 4328.
void CQN_VeskControlMatUI::GetMaxScroll(int& x, int& y) const
{
    int width = 0, height = 0;
    GetContentSize(width, height);
    x = std::max(0, width - clientWidth_);
    y = std::max(0, height - clientHeight_);
}

// --- mat layout --------------------------------------------------------------------

void CQN_VeskControlMatUI::SetMatSize(double a, double b, unsigned flags)
{
    matA_ = a;
    matB_ = b;
    landscape_ = (flags & MatLandscape) != 0;
    matW_ = landscape_ ? a : b;
    matH_ = landscape_ ? b : a;
    LayoutMat();
    if (flags & MatRenderNow) {
        RenderMatBackground();
        RunPendingRepaint();
        RefreshNodeOverlay();
    }
}

// Derives the whole pixel layout from zoom_, matW_ and matH_, and has to run after any change to
// one of them. The margins and bands must be set before LayoutScrollExtent, which adds them up to
// the origin.
void CQN_VeskControlMatUI::LayoutMat()
{
    marginX_ = marginY_ = Trunc(kBaseMargin * zoom_ + 16);
    // Each band is truncated on its own: at zoom 0.33 the two are 13 and 3, 16 together, although
    // 52 * 0.33 is 17.16. Code that places something by the bands should use these fields and not
    // scale 52 itself.
    frameBand_ = Trunc(40 * zoom_);
    rulerStrip_ = Trunc(12 * zoom_);
    CQN_IntRect extent;
    // A part of an inch from about 0.05 on counts as a whole one: 11.5 becomes 12, while 11.04
    // stays 11.
    LayoutScrollExtent(Trunc(matW_ + 0.95), Trunc(matH_ + 0.95), extent);
}

void CQN_VeskControlMatUI::LayoutScrollExtent(int wholeWidth, int wholeHeight, CQN_IntRect& out)
{
    wholeW_ = wholeWidth;
    wholeH_ = wholeHeight;
    const double u = 96.0 * zoom_;
    // 96 pixels per inch at zoom 1, with a frame band and a ruler strip on each side. For 12 x 6
    // inches at zoom 1 that is 1152 + 80 + 24 = 1256 wide and 680 high.
    out = {0, 0, Trunc(wholeWidth * u + 2 * frameBand_ + 2 * rulerStrip_),
           Trunc(wholeHeight * u + 2 * frameBand_ + 2 * rulerStrip_)};
    scrollExtent_ = out;
    // The origin is where the mat's inch 0, 0 lies in scroll space, before the scroll offset is
    // taken off. At zoom 1 it is 1936 + 40 + 12 = 1988.
    originX_ = marginX_ + frameBand_ + rulerStrip_;
    originY_ = marginY_ + frameBand_ + rulerStrip_;
    topRuler_ = {0, 0, clientWidth_, kRulerBand};
    leftRuler_ = {0, 0, kRulerBand, clientHeight_};
}

void CQN_VeskControlMatUI::GetScrollExtentAtZoomOne(int wholeWidth, int wholeHeight, CQN_IntRect& out) const
{
    out = {0, 0, Trunc(wholeWidth * 96.0 + 2 * frameBand_ + 2 * rulerStrip_),
           Trunc(wholeHeight * 96.0 + 2 * frameBand_ + 2 * rulerStrip_)};
}

void CQN_VeskControlMatUI::SetMaterialSize(double a, double b, unsigned flags)
{
    materialA_ = a;
    materialB_ = b;
    // The test here is for MatPortrait, while SetMatSize tests MatLandscape. Flags should
    // therefore name one of the two, or the mat and the material are turned differently.
    turnedMaterialA_ = (flags & MatPortrait) ? b : a;
    turnedMaterialB_ = (flags & MatPortrait) ? a : b;
    if (flags & MatRenderNow) {
        RenderMatBackground();
        RunPendingRepaint();
    }
}

// The material goes first and without MatRenderNow, so that a requested repaint happens once, in
// SetMatSize, and shows both.
void CQN_VeskControlMatUI::ReapplyMatAndMaterial(unsigned flags)
{
    SetMaterialSize(materialA_, materialB_, flags & ~MatRenderNow);
    SetMatSize(matA_, matB_, flags);
}

void CQN_VeskControlMatUI::UpdateRulers(unsigned flags)
{
    if (flags & MatRenderNow) {
        // A repaint goes through the full layout, so the flags must also carry the orientation:
        // without MatLandscape the mat turns to portrait.
        SetMatSize(matA_, matB_, flags);
        return;
    }
    ComposeRulers(true);
}

// --- zoom ------------------------------------------------------------------------------

void CQN_VeskControlMatUI::SetZoom(double z, bool rerender)
{
    zoom_ = z;
    const CQN_VeskDocument* document = GetDocument();
    const bool portrait = document != nullptr ? document->orientation == MatOrientation::Vertical : !landscape_;
    SetMatSize(matA_, matB_, (portrait ? MatPortrait : MatLandscape) | (rerender ? MatRenderNow : 0u));
}

// Zooms and scrolls so that the given mat point lies in the middle of the window. A coordinate of
// exactly 0 means no target on that axis, and the view then starts 30 pixels before the framed
// mat.
void CQN_VeskControlMatUI::ZoomAt(double z, double xInches, double yInches)
{
    SetZoom(z, false);
    int maxX = 0, maxY = 0;
    GetMaxScroll(maxX, maxY);
    // The new range has to reach the host before the scroll below, since the target may lie beyond
    // the range of the old zoom.
    host_.SetCanvasScrollRange(maxX, maxY);
    // SetZoom has already moved originX_ and marginX_ to the new zoom. At zoom 2 with x = 6 in a
    // window 800 wide: 3960 + 1152 - 400 = 4712.
    const double sx = xInches != 0 ? originX_ + 96.0 * xInches * z - clientWidth_ / 2 : marginX_ - 30.0;
    const double sy = yInches != 0 ? originY_ + 96.0 * yInches * z - clientHeight_ / 2 : marginY_ - 30.0;
    host_.ScrollCanvasTo(std::max(0, Trunc(sx)), std::max(0, Trunc(sy)));
    ShowPointerStatus(); // another mat point lies under the pointer now
}

void CQN_VeskControlMatUI::ShowPointerStatus()
{
    if (GetPage() == nullptr)
        return;
    double x = 0, y = 0;
    DeviceToMat(cursorX_, cursorY_, x, y);
    SetStatusPosition(x, y);
}

void CQN_VeskControlMatUI::SetZoom(double z, double xInches, double yInches)
{
    // Written as a negated condition so that NaN is refused too. A refused zoom changes neither
    // the document nor the view.
    if (!(z > kMinZoom && z < kMaxZoom))
        return;
    if (CQN_VeskDocument* document = GetDocument())
        document->zoom = z;
    ZoomAt(z, xInches, yInches);
    host_.ShowZoom(z);
}

void CQN_VeskControlMatUI::GetScrollPosition(int& x, int& y) const
{
    x = scrollX_;
    y = scrollY_;
}

void CQN_VeskControlMatUI::SetScrollPosition(int x, int y) { host_.ScrollCanvasTo(std::max(0, x), std::max(0, y)); }

// Returns the zoom in force afterwards. The rectangle is in document units and is taken as pixels
// at zoom 1: 200 x 100 in a window of 800 x 600 gives min(4, 6) = 4, so that the tighter side
// decides.
double CQN_VeskControlMatUI::ZoomToRect(const CQN_VeskBounds& rect)
{
    // A band of no height or no width is fitted by its other side; a point
    // keeps the zoom. A fit outside the range the main window accepts keeps
    // the zoom too; one inside it is stored with the document, so that the
    // next zoom step starts here.
    const double width = std::abs(rect.Width());
    const double height = std::abs(rect.Height());
    double z = zoom_;
    if (width > 0 && height > 0)
        z = std::min(clientWidth_ / width, clientHeight_ / height);
    else if (width > 0)
        z = clientWidth_ / width;
    else if (height > 0)
        z = clientHeight_ / height;
    if (!(z > kMinZoom && z < kMaxZoom))
        return zoom_;
    if (CQN_VeskDocument* document = GetDocument())
        document->zoom = z;
    ZoomAt(z, rect.CenterX() / UnitsPerInch, rect.CenterY() / UnitsPerInch);
    host_.ShowZoom(z);
    return z;
}

// Works out a zoom at which the framed mat fits the window with 30 pixels to spare. A mode above 1
// fits the width alone. The call leaves the view laid out at zoom 1 and does not apply the result;
// that is up to the caller.
double CQN_VeskControlMatUI::GetFitZoom(double mode)
{
    // The bands below are read from the fields, and the formula needs them at zoom 1, where both
    // sides together take 2 * (40 + 12) = 104 pixels.
    SetZoom(1.0, false);
    double w = 1, h = 1;
    if (const CQN_VeskDocument* document = GetDocument()) {
        // The document stores thousandths of an inch: 12500 gives 12 + 0.5 = 12.5.
        const auto inches = [](std::int32_t thou) { return thou / 1000 + (thou % 1000) / 1000.0; };
        w = inches(document->mat_wu);
        h = inches(document->mat_hu);
        if (document->orientation == MatOrientation::Vertical)
            std::swap(w, h);
    }
    const double band = 2.0 * (frameBand_ + rulerStrip_);
    // A 12 inch wide mat in a window of 1286 gives 1256 / (104 + 1152) = 1.
    const double zx = (clientWidth_ - 30) / (band + 96.0 * w);
    if (mode > 1)
        return zx;
    const double zy = (clientHeight_ - 30) / (band + 96.0 * h);
    return std::min(zx, zy);
}

// Returns the width of the framed mat at zoom z and, in freeX and freeY, what the window has left
// beside it. A negative rest means that the mat does not fit. 104 is both bands on both sides at
// zoom 1; the margins are those of the current layout, not of z.
double CQN_VeskControlMatUI::GetFitSpace(double z, double& freeX, double& freeY) const
{
    const double across = (96.0 * matW_ + 104) * z;
    freeX = clientWidth_ - (marginX_ + 20) - across;
    freeY = clientHeight_ - (marginY_ + 20) - (96.0 * matH_ + 104) * z;
    return across;
}

void CQN_VeskControlMatUI::GetFitCentre(double z, double& xInches, double& yInches) const
{
    xInches = matW_ / 2;
    yInches = matH_ / 2;
    const double free = clientHeight_ - (marginY_ + 20);
    // The right side is the mat height plus one band of 52, at zoom z. When the window has less
    // room than that, the centre is taken from the part that fits: the room without the band,
    // turned into inches and halved.
    if (free < (96.0 * matH_ + 104) * z - 52 * z)
        yInches = (free - 52 * z) / 96.0 / z / 2;
}

// --- coordinates ---------------------------------------------------------------------

void CQN_VeskControlMatUI::DeviceToMat(double x, double y, double& xInches, double& yInches) const
{
    xInches = (scrollX_ + x - originX_) / zoom_ / 96.0;
    yInches = (scrollY_ + y - originY_) / zoom_ / 96.0;
}

// The exact inverse of DeviceToMat; a change to one formula needs the same change in the other.
void CQN_VeskControlMatUI::MatToDevice(double xInches, double yInches, double& x, double& y) const
{
    x = 96.0 * xInches * zoom_ + originX_ - scrollX_;
    y = 96.0 * yInches * zoom_ + originY_ - scrollY_;
}

void CQN_VeskControlMatUI::MatRectToDevice(double x0, double y0, double x1, double y1, CQN_IntRect& out) const
{
    out.left = Trunc(96.0 * x0 * zoom_ + originX_ - scrollX_);
    out.top = Trunc(96.0 * y0 * zoom_ + originY_ - scrollY_);
    out.right = Trunc(96.0 * x1 * zoom_ + originX_ - scrollX_);
    out.bottom = Trunc(96.0 * y1 * zoom_ + originY_ - scrollY_);
}

// Like MatRectToDevice, but the input already counts 96 units to the inch, so only the zoom is
// applied.
void CQN_VeskControlMatUI::PixelRectToDevice(const CQN_VeskBounds& units, CQN_IntRect& out) const
{
    out.left = Trunc(units.x0 * zoom_ + originX_ - scrollX_);
    out.top = Trunc(units.y0 * zoom_ + originY_ - scrollY_);
    out.right = Trunc(units.x1 * zoom_ + originX_ - scrollX_);
    out.bottom = Trunc(units.y1 * zoom_ + originY_ - scrollY_);
}

// Tests against the full client area, so a point under the ruler bands counts as visible.
bool CQN_VeskControlMatUI::IsMatPointVisible(double xInches, double yInches) const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DeviceToMat(0, 0, x0, y0);
    DeviceToMat(clientWidth_, clientHeight_, x1, y1);
    return xInches >= x0 && xInches <= x1 && yInches >= y0 && yInches <= y1;
}

// The mat is taken in whole inches here, with its edges included. The coordinates are written even
// when the answer is false.
bool CQN_VeskControlMatUI::IsScreenPointOnMat(int screenX, int screenY, double& xInches, double& yInches) const
{
    CQN_IntRect screen;
    GetScreenRect(screen);
    DeviceToMat(screenX - screen.left, screenY - screen.top, xInches, yInches);
    return xInches >= 0 && xInches <= wholeW_ && yInches >= 0 && yInches <= wholeH_;
}

void CQN_VeskControlMatUI::GetViewCentrePoint(double& xInches, double& yInches) const
{
    int maxX = 0, maxY = 0;
    GetMaxScroll(maxX, maxY);
    const double u = 96.0 * zoom_;
    // An axis that scrolls uses the middle of the window; one that fits entirely uses the middle
    // of the mat, wherever the mat lies in the window.
    const double x = maxX > 0 ? clientWidth_ / 2.0 : wholeW_ * u / 2 + originX_ - scrollX_;
    const double y = maxY > 0 ? clientHeight_ / 2.0 : wholeH_ * u / 2 + originY_ - scrollY_;
    DeviceToMat(x, y, xInches, yInches);
}

void CQN_VeskControlMatUI::GetPlacementPoint(double& xInches, double& yInches) const
{
    const double u = 96.0 * zoom_;
    const auto axis = [u](double origin, double z, int whole, int client) {
        // Taking the zoomed pasteboard off the origin leaves 16 pixels plus the bands: 1988 - 1920
        // = 68 at zoom 1.
        const double r = origin - kBaseMargin * z;
        const double t = whole * u;
        // A mat that reaches past the window gives a quarter of the window, otherwise a quarter of
        // the mat. With 12 inches at zoom 1, 68 + 1152 exceeds a window of 800 and gives 200; a
        // window of 1300 gives 68 + 288 = 356.
        double device = r + t > client ? static_cast<double>(client / 4) : r + t / 4;
        // Never closer to the mat's edge than 0.3 inch, which matters in very small windows.
        return std::max(device, r + 0.3 * u);
    };
    // The rule works in scroll space; the scroll offset turns it into the window.
    const double x = axis(originX_, zoom_, wholeW_, clientWidth_);
    const double y = axis(originY_, zoom_, wholeH_, clientHeight_);
    DeviceToMat(x, y, xInches, yInches);
    // A new object lands on the part of the mat the user sees: a point of the
    // rule that lies beside the mat, or out of view, moves a quarter into
    // that part (the rulers cover the window's top and left band).
    double left = 0, top = 0, right = 0, bottom = 0;
    DeviceToMat(kRulerBand, kRulerBand, left, top);
    DeviceToMat(clientWidth_, clientHeight_, right, bottom);
    const auto inside = [](double& value, double from, double to, double whole) {
        // Cuts the visible range to the mat. With 2 to 10 inches in view, a point at 11 moves to 2
        // + 8 / 4 = 4. If no part of the mat is in view, both ends meet and the point lands on the
        // nearest mat edge.
        from = std::clamp(from, 0.0, whole);
        to = std::clamp(to, 0.0, whole);
        if (value < from || value >= to)
            value = from + (to - from) / 4;
    };
    inside(xInches, left, right, wholeW_);
    inside(yInches, top, bottom, wholeH_);
}

void CQN_VeskControlMatUI::GetVisibleMatCentre(double& xInches, double& yInches) const
{
    double left = 0, top = 0, right = 0, bottom = 0;
    DeviceToMat(kRulerBand, kRulerBand, left, top);
    DeviceToMat(clientWidth_, clientHeight_, right, bottom);
    const auto centre = [](double from, double to, double whole) {
        const double a = std::max(from, 0.0), b = std::min(to, whole);
        // The middle of the part of the mat in view: a view from -2 to 6 on a 12 inch mat gives 3.
        // With no mat in view it is the middle of the view itself, which then lies beside the mat.
        return a < b ? (a + b) / 2 : (from + to) / 2;
    };
    xInches = centre(left, right, matW_);
    yInches = centre(top, bottom, matH_);
}

void CQN_VeskControlMatUI::GetWindowCentrePoint(double& xInches, double& yInches) const
{
    DeviceToMat(clientWidth_ / 2, clientHeight_ / 2, xInches, yInches);
}

void CQN_VeskControlMatUI::GetCursorClientPoint(int& x, int& y) const
{
    // When the window cannot tell the pointer position, the last one recorded by the canvas serves
    // instead.
    if (!GetCursorPosition(x, y)) {
        x = cursorX_;
        y = cursorY_;
    }
}

CQN_CanvasPoint CQN_VeskControlMatUI::GetPointerPosition() const
{
    int x = 0, y = 0;
    GetCursorClientPoint(x, y);
    return {static_cast<double>(x), static_cast<double>(y)};
}

void CQN_VeskControlMatUI::GetMatPointUnderCursor(double& xInches, double& yInches) const
{
    int x = 0, y = 0;
    GetCursorClientPoint(x, y);
    DeviceToMat(x, y, xInches, yInches);
}

// False only when there is no page. The result of GetBounds is not passed on, so true does not
// tell that anything is selected.
bool CQN_VeskControlMatUI::GetSelectionDeviceRect(CQN_IntRect& out) const
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    CQN_VeskBounds box;
    (void)page->GetSelection().GetBounds(box);
    MatRectToDevice(box.x0 / UnitsPerInch, box.y0 / UnitsPerInch, box.x1 / UnitsPerInch, box.y1 / UnitsPerInch,
                    out);
    return true;
}

// Units of the document per inch, to multiply inches with for display. Without a document the
// display stays in inches.
double CQN_VeskControlMatUI::GetUnitFactor() const
{
    const CQN_VeskDocument* document = GetDocument();
    if (document == nullptr)
        return 1.0;
    switch (document->units) {
    case DocumentUnit::Millimetre: return 25.4;
    case DocumentUnit::Centimetre: return 2.54;
    case DocumentUnit::Inch: break;
    }
    return 1.0;
}

// A copy of the current layout, which goes stale with the next zoom, scroll or resize. One margin
// is enough because LayoutMat gives both axes the same value.
MatGeometry CQN_VeskControlMatUI::GetMatGeometry() const
{
    MatGeometry view;
    view.zoom = zoom_;
    view.scrollX = scrollX_;
    view.scrollY = scrollY_;
    view.clientWidth = clientWidth_;
    view.clientHeight = clientHeight_;
    view.matWidth = matW_;
    view.matHeight = matH_;
    view.wholeWidth = wholeW_;
    view.wholeHeight = wholeH_;
    view.margin = marginX_;
    view.frameBand = frameBand_;
    view.rulerStrip = rulerStrip_;
    view.landscape = landscape_;
    view.materialA = turnedMaterialA_;
    view.materialB = turnedMaterialB_;
    return view;
}

// --- what the tools ask of the main window -------------------------------------------------

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskControlMatUI::CreateUndoAction(const CQN_WideString& name)
{
    return host_.CreateUndoAction(name, 0);
}

void CQN_VeskControlMatUI::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    // A null action is dropped here, so callers can hand over the result of a step that produced
    // none.
    if (action != nullptr)
        host_.CommitUndoAction(std::move(action));
}

void CQN_VeskControlMatUI::OnSelectionChanged(bool refreshLayers) { host_.OnSelectionChanged(refreshLayers); }
void CQN_VeskControlMatUI::RefreshLayers() { host_.RefreshLayers(0); }
void CQN_VeskControlMatUI::RefreshProperties() { host_.RefreshPropertySections(); }
void CQN_VeskControlMatUI::UpdateToolOptionBar() { host_.UpdateToolOptionBar(); }

void CQN_VeskControlMatUI::SetStatusPosition(double x, double y)
{
    const double f = GetUnitFactor();
    // Takes inches and shows document units: 1 and 2 inches in a millimetre document read " 25.40,
    // 50.80".
    host_.SetStatusPosition(CQN_WideString(fmt::format(" {:.2f}, {:.2f}", x * f, y * f)));
}

void CQN_VeskControlMatUI::ShowRulerReadout(const CQN_VeskRulerReadout& readout) { host_.ShowRulerReadout(readout); }
void CQN_VeskControlMatUI::ShowZoom(double zoom) { host_.ShowZoom(zoom); }
void CQN_VeskControlMatUI::ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text)
{
    host_.ShowErrorBox(caption, text);
}
void CQN_VeskControlMatUI::PutClipboardText(const CQN_WideString& text) { host_.PutClipboardText(text); }
bool CQN_VeskControlMatUI::AddGlyph(char32_t character, ToolId tool) { return host_.AddGlyph(character, ToInt(tool)); }
bool CQN_VeskControlMatUI::DeleteTextChars(bool backward) { return host_.DeleteTextChars(backward); }
bool CQN_VeskControlMatUI::DeleteSelection()
{
    return host_.DeleteSelectedObjects();
}
// Ownership of the object passes to the host with the call, whatever the result.
bool CQN_VeskControlMatUI::AddObject(std::unique_ptr<CQN_VeskObject> object)
{
    return host_.AddDrawnObject(std::move(object));
}
bool CQN_VeskControlMatUI::SelectNextObject(int direction)
{
    return host_.SelectNextObject(direction);
}
void CQN_VeskControlMatUI::SetReplaceSource(CQN_VeskObject* object) { host_.SetReplaceSource(object); }

namespace {

/// The Fill & Stroke section's flags for a pick: the selection's own again
/// without a source, the source shown while the button is held, and shown
/// and applied on the release.
unsigned EyedropperFlags(const CQN_VeskObject* object, bool apply)
{
    constexpr unsigned kShow = 0, kShowAndApply = 1, kShowSelection = 2;
    // A missing source wins over apply, so releasing the button over nothing restores the
    // selection's own display and applies nothing.
    if (object == nullptr)
        return kShowSelection;
    return apply ? kShowAndApply : kShow;
}

} // namespace

void CQN_VeskControlMatUI::PickFillFrom(CQN_VeskObject* object, double x, double y, bool apply,
                                        CQN_UndoAction_Vesk* action)
{
    (void)host_.ShowOrApplyFillFromEyedropper(object, x, y, EyedropperFlags(object, apply), action);
}

void CQN_VeskControlMatUI::PickStrokeFrom(CQN_VeskObject* object, bool apply, CQN_UndoAction_Vesk* action)
{
    (void)host_.ShowOrApplyStrokeFromEyedropper(object, EyedropperFlags(object, apply), action);
}
double CQN_VeskControlMatUI::GetDefaultFontSize() const { return host_.GetDefaultFontSize(); }
void CQN_VeskControlMatUI::SetDefaultTextFont(const GlyphAttributes& attributes) { host_.SetDefaultTextFont(attributes); }
void CQN_VeskControlMatUI::ShowGlyphAttributes(const GlyphAttributes& attributes)
{
    host_.ShowGlyphAttributes(attributes);
}
