// The fill and stroke swatch buttons: their faces and their clicks.
#include "panels/dialogs/SwatchButtons.h"

#include <algorithm>

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "foundation/log/DebugLog.h"
#include "imaging/import/MediaImporter.h"
#include "model/gradient/Gradient.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "options/AppOptions.h"
#include "ui/color/ColorPicker.h"
#include "ui/core/Dialog.h"

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kMixedLine = 0x00888888;
constexpr std::uint32_t kNoneLine = 0x000000FF; // pure red as 0x00BBGGRR
constexpr int kFrame = 2;                       // pixels between the button's edge and its face

// The button's area less kFrame on each side: a 40 x 24 button gives left 2, top 2, right 38,
// bottom 22.
CQN_DrawRect FaceRect(int width, int height) { return {kFrame, kFrame, width - kFrame, height - kFrame}; }

// Fills the whole button, face included, so it has to run before any face is painted.
void PaintFrame(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, CQN_ControlDrawn::ThemeBaseColor());
    context.StrokeRect({0, 0, width, height}, CQN_ControlDrawn::ThemeFrameColor());
}

void PaintNone(CQN_DrawingContext& context, const CQN_DrawRect& face)
{
    context.FillRect(face, kWhite);
    cairo_t* cr = context.GetCairo();
    context.SetColor(kNoneLine);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, face.left, face.top);
    cairo_line_to(cr, face.right, face.bottom);
    cairo_stroke(cr);
}

void PaintMixed(CQN_DrawingContext& context, const CQN_DrawRect& face)
{
    context.FillRect(face, kWhite);
    // One pixel row halfway down: a face from 2 to 38 gets its line from 20 to 21.
    const int middle = (face.top + face.bottom) / 2;
    context.FillRect({face.left, middle, face.right, middle + 1}, kMixedLine);
}

// Copies the picture pixel by pixel into a temporary cairo surface and paints that clipped to the
// face. A picture without pixels leaves the face white.
void PaintPicture(CQN_DrawingContext& context, const CQN_DrawRect& face, const CQN_Image& picture)
{
    context.FillRect(face, kWhite);
    if (!picture.HasPixels() || picture.Width() <= 0 || picture.Height() <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.Width(), picture.Height());
    // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards, or
    // it may paint from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length, so rows are stepped by the stride and not by width times 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            std::uint32_t bgr = 0;
            // A pixel that can't be read stays 0 as the new surface had it, which is black.
            if (!picture.GetPixel(x, y, bgr))
                continue;
            // Swaps red and blue, since the picture gives 0x00BBGGRR and cairo's RGB24 holds
            // 0x00RRGGBB: 0x000080FF becomes 0x00FF8000.
            const std::uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = rgb;
        }
    cairo_surface_mark_dirty(surface);
    // Centred across, at the top: as the fitted picture was made for it.
    const double x = face.left + (face.right - face.left - picture.Width()) / 2.0;
    cairo_t* cr = context.GetCairo();
    // Save and restore keep the clip and the source surface from reaching whatever is drawn next
    // in this context.
    cairo_save(cr);
    cairo_rectangle(cr, face.left, face.top, face.right - face.left, face.bottom - face.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, x, face.top);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// Tries the full button width first and falls back to the full height. On a 40 x 40 button a 100 x
// 50 picture gives 40 x 20; a 50 x 100 one would be 80 high, so it becomes 20 x 40. The division
// rounds down, so a very flat or narrow picture can come out with a side of 0. The products are
// taken as long long so that large pictures don't overflow an int.
void FitPatternPicture(int buttonWidth, int buttonHeight, int width, int height, int& fittedWidth, int& fittedHeight)
{
    fittedWidth = buttonWidth;
    fittedHeight = width > 0 ? static_cast<int>(static_cast<long long>(buttonWidth) * height / width) : buttonHeight;
    if (fittedHeight > buttonHeight) {
        fittedHeight = buttonHeight;
        fittedWidth = height > 0 ? static_cast<int>(static_cast<long long>(buttonHeight) * width / height) : 0;
    }
}

bool PickSwatchColor(CQN_Control& control, CQN_Color& color)
{
    CQN_ColorPickerDialog picker;
    picker.ownColor.color = color;
    // A reference into the options, so the assignment after OK changes the option itself.
    std::int32_t& lastModel = GetAppOptions().last_colorpick_cmode;
    // A stored number outside Cmyk to Rgb would be no valid PickerModel, so the picker then opens
    // in RGB.
    const bool known = lastModel >= static_cast<std::int32_t>(PickerModel::Cmyk) &&
                       lastModel <= static_cast<std::int32_t>(PickerModel::Rgb);
    picker.ownColor.model = known ? static_cast<PickerModel>(lastModel) : PickerModel::Rgb;
    const int result = picker.DoModal(kColorPickerTemplate, control.GetParentDialog(), 0);
    // Cancel leaves both the colour and the remembered model untouched.
    if (result != kIdOk)
        return false;
    lastModel = static_cast<std::int32_t>(picker.ownColor.model);
    color = picker.ownColor.color;
    return true;
}

// --- fill button ----------------------------------------------------------------------

CQN_VeskControlFillButton4::CQN_VeskControlFillButton4(CQN_VeskSwatchHost& host)
    : color(CQN_Color::FromRgb(0, 0, 0)), host_(host), gradient(std::make_unique<CQN_VeskGradient>())
{
}

// Defined here because the header only forward-declares the gradient and pattern classes, and
// unique_ptr needs the complete types to delete them.
CQN_VeskControlFillButton4::~CQN_VeskControlFillButton4() = default;

void CQN_VeskControlFillButton4::ShowFace(SwatchFace face)
{
    face_ = face;
    shown_ = true;
    Invalidate();
}

// Face() reads the mixed flag at the moment of the call, so callers set it before they draw; a
// later change of the flag doesn't alter the stored face.
void CQN_VeskControlFillButton4::DrawColorSwatch() { ShowFace(Face(SwatchFace::Color)); }
void CQN_VeskControlFillButton4::DrawNoneSwatch() { ShowFace(Face(SwatchFace::None)); }
void CQN_VeskControlFillButton4::DrawMixedSwatch() { ShowFace(SwatchFace::Mixed); }
void CQN_VeskControlFillButton4::DrawGradientSwatch() { ShowFace(Face(SwatchFace::Gradient)); }
void CQN_VeskControlFillButton4::DrawPatternSwatch() { ShowFace(Face(SwatchFace::Pattern)); }

void CQN_VeskControlFillButton4::SetNone(bool isMixed)
{
    kind = FillType::None;
    mixed = isMixed;
    DrawNoneSwatch();
}

void CQN_VeskControlFillButton4::SetColor(const CQN_Color& value, bool isMixed)
{
    kind = FillType::Color;
    color = value;
    mixed = isMixed;
    DrawColorSwatch();
}

// Copies the gradient into the button's own, so the caller's needn't outlive the call. Null still
// switches the kind and shows the gradient held before.
void CQN_VeskControlFillButton4::SetGradient(const CQN_VeskGradient* value, bool isMixed)
{
    kind = FillType::Gradient;
    mixed = isMixed;
    if (value != nullptr)
        gradient->CopyFrom(*value);
    DrawGradientSwatch();
}

void CQN_VeskControlFillButton4::SetPattern(const PatternFill* value, const MediaImportManager* loader)
{
    // The stored picture, or the source picture of a pattern that no object
    // has stored yet (the current style's).
    CQN_Image loaded;
    const CQN_FilePath* file = nullptr;
    if (value != nullptr)
        file = value->stored_file.IsEmpty() ? &value->source_file : &value->stored_file;
    if (file == nullptr || file->IsEmpty() || loader == nullptr ||
        !LoadPictureFile(*loader, file->GetPathUtf8(), loaded, 24)) {
        kind = FillType::Color;
        return;
    }
    kind = FillType::Pattern;
    // Cleared before SetPatternImage, which ends by drawing the pattern face and would show the
    // mixed one otherwise.
    mixed = false;
    SetPatternImage(loaded);
    pattern = std::make_unique<PatternFill>(*value);
}

void CQN_VeskControlFillButton4::SetPatternImage(const CQN_Image& source)
{
    // The size fitted to while the control isn't bound yet.
    int width = 40, height = 40;
    if (IsBound())
        GetSize(width, height);
    // The picture takes the whole button, as far as its shape lets it.
    int fittedWidth = 0, fittedHeight = 0;
    FitPatternPicture(width, height, source.Width(), source.Height(), fittedWidth, fittedHeight);
    (void)picture.CopyFrom(source);
    // A side that rounded down to 0 skips the resize: the picture keeps its own size and
    // PaintPicture clips it.
    if (fittedWidth > 0 && fittedHeight > 0 && (fittedWidth != source.Width() || fittedHeight != source.Height()))
        picture.Resize(fittedWidth, fittedHeight, false);
    DebugTrace("SetPattern %d, %d -> %d,%d-> %d, %d", width, height, source.Width(), source.Height(), picture.Width(),
               picture.Height());
    DrawPatternSwatch();
}

void CQN_VeskControlFillButton4::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    PaintFrame(context, width, height);
    const CQN_DrawRect face = FaceRect(width, height);
    switch (shown_ ? face_ : SwatchFace::Color) {
    case SwatchFace::None: PaintNone(context, face); break;
    case SwatchFace::Mixed: PaintMixed(context, face); break;
    case SwatchFace::Pattern:
        // The picture was fitted to the whole button, not to the inset face, so it covers the
        // frame, which is then drawn again on top.
        PaintPicture(context, {0, 0, width, height}, picture);
        context.StrokeRect({0, 0, width, height}, CQN_ControlDrawn::ThemeFrameColor());
        break;
    case SwatchFace::Gradient:
        // White goes down first, for any part the gradient leaves uncovered.
        context.FillRect(face, kWhite);
        gradient->FillRect(context, face.left, face.top, face.right, face.bottom);
        break;
    case SwatchFace::Color: {
        CQN_Color shown = color;
        context.FillRect(face, shown.ToColorRef());
        break;
    }
    }
}

// Answers true even when the button is disabled or not clickable and nothing was run.
bool CQN_VeskControlFillButton4::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (clickable && IsEnabled())
        OnClick();
    return true;
}

// The colour kind is handled here and reported to the parent dialog as a Clicked command; pattern
// and gradient go straight to the host without one. With no fill a click does nothing.
void CQN_VeskControlFillButton4::OnClick()
{
    switch (kind) {
    case FillType::Color: {
        if (PickSwatchColor(*this, color)) {
            mixed = false;
            DrawColorSwatch();
            Update();
        }
        // Whatever the picker answered, the host reads the button as after
        // any click of it.
        if (CQN_Dialog* parent = GetParentDialog())
            parent->DispatchCommand(GetItemId(), {CommandCode::Clicked, this});
        break;
    }
    case FillType::Pattern: host_.ChoosePattern(); break;
    case FillType::Gradient: host_.EditGradient(); break;
    case FillType::None: break;
    }
}

// --- stroke button ---------------------------------------------------------------------

void CQN_VeskControlStrokeButton4::ShowFace(SwatchFace face)
{
    // The mixed flag overrides the wanted face here, in one place for all callers: SetPenColor
    // with isMixed true asks for Color and stores Mixed.
    face_ = mixed && face != SwatchFace::Mixed ? SwatchFace::Mixed : face;
    shown_ = true;
    Invalidate();
}

void CQN_VeskControlStrokeButton4::DrawColorSwatch() { ShowFace(SwatchFace::Color); }
void CQN_VeskControlStrokeButton4::DrawNoneSwatch() { ShowFace(SwatchFace::None); }
void CQN_VeskControlStrokeButton4::DrawMixedSwatch() { ShowFace(SwatchFace::Mixed); }

void CQN_VeskControlStrokeButton4::SetPenColor(const Pen* pen, bool isMixed)
{
    if (pen == nullptr)
        return;
    kind = StrokeType::Pen;
    // The colour is copied and the pen isn't kept, so later changes to the pen need another call.
    color = pen->color;
    mixed = isMixed;
    DrawColorSwatch();
}

void CQN_VeskControlStrokeButton4::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    PaintFrame(context, width, height);
    const CQN_DrawRect face = FaceRect(width, height);
    switch (shown_ ? face_ : SwatchFace::Color) {
    case SwatchFace::None: PaintNone(context, face); break;
    case SwatchFace::Mixed: PaintMixed(context, face); break;
    // Stroke buttons have no pattern or gradient face; everything else is painted as the plain
    // colour.
    default: {
        CQN_Color shown = color;
        context.FillRect(face, shown.ToColorRef());
        break;
    }
    }
}

bool CQN_VeskControlStrokeButton4::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (IsEnabled())
        OnClick();
    return true;
}

void CQN_VeskControlStrokeButton4::OnClick()
{
    switch (kind) {
    case StrokeType::Color:
        if (PickSwatchColor(*this, color)) {
            mixed = false;
            DrawColorSwatch();
            Update();
        }
        // Sent after a cancelled picker too, as on the fill button, so the receiver can't take it
        // as proof of a changed colour.
        if (CQN_Dialog* parent = GetParentDialog())
            parent->DispatchCommand(GetItemId(), {CommandCode::Clicked, this});
        break;
    // The button's colour belongs to a pen here, so the host's dialog opens instead of the picker,
    // and no Clicked command is sent from here.
    case StrokeType::Pen: host_.ChoosePenColor(); break;
    case StrokeType::None: break;
    }
}
