// The colour swatch of a job, shown by the colour job prompt between jobs.

#include "cutjobs/jobs/CutJob.h"
#include "cutjobs/jobs/JobSwatch.h"

#include "imaging/Image.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks the pixels as one unbroken run of width times height, so rows are taken to follow each
// other without padding. Other depths than 3 or 4 bytes, or an image without pixels, are left as
// they are.
void Fill(CQN_Image& image, CQN_Color color)
{
    const int bytes = image.BytesPerPixel();
    if ((bytes != 3 && bytes != 4) || !image.HasPixels())
        return;
    // The lowest byte is stored first: a value of 0x00332211 is written as 0x11, 0x22, 0x33.
    const std::uint32_t ref = color.ToColorRef();
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((ref >> 16) & 0xFF)};
    std::uint8_t* p = image.Pixels();
    const std::size_t count = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    for (std::size_t i = 0; i < count; ++i, p += bytes) {
        std::copy(std::begin(rgb), std::end(rgb), p);
        // The fourth byte is set to full so that a 32-bit swatch is opaque.
        if (bytes == 4)
            p[3] = 255;
    }
}

/// White with a red line from the top-left to the bottom-right corner.
void NoColor(CQN_Image& image)
{
    Fill(image, CQN_Color::FromRgb(1, 1, 1));
    const int bytes = image.BytesPerPixel();
    if ((bytes != 3 && bytes != 4) || !image.HasPixels())
        return;
    const int w = image.Width(), h = image.Height();
    // One step per pixel of the longer side leaves no gap in the line. For 4 by 2 pixels, x runs
    // 0, 1, 2, 3 and y runs 0, 0, 1, 1.
    const int steps = std::max(w, h);
    for (int i = 0; i < steps; ++i) {
        const int x = std::min(w - 1, static_cast<int>(std::lround((i + 0.5) * w / steps - 0.5)));
        const int y = std::min(h - 1, static_cast<int>(std::lround((i + 0.5) * h / steps - 0.5)));
        std::uint8_t* p = image.Pixels() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * bytes;
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
    }
}

} // namespace

bool DrawPatternSwatch(CQN_Image& image, const CQN_VeskObject& object)
{
    PatternFill* pattern = nullptr;
    if (object.GetPatternFillData(&pattern) != 0 || pattern == nullptr)
        return false;
    const int w = image.Width(), h = image.Height(), bits = image.BitsPerPixel();
    if ((bits != 24 && bits != 32) || w <= 0 || h <= 0)
        return false;
    // Decoding and scaling happen in a picture of its own, and the caller's image is replaced only
    // at the end, so every early return leaves it untouched.
    CQN_Image picture;
    if (!picture.Create(1, 1, bits) || !pattern->DecodeImage(picture) || picture.Width() <= 0)
        return false;
    picture.Resize(w, h, false);
    // Resize reports nothing here, so its success is read from the size and depth it left.
    if (picture.Width() != w || picture.Height() != h || picture.BitsPerPixel() != bits)
        return false;
    image = std::move(picture);
    return true;
}

// Later objects paint over earlier ones until the loop stops; without objects the image keeps its
// content.
void CQN_VeskCutJob::DrawSwatch(CQN_Image& image) const
{
    for (CQN_VeskObject* object : objects) {
        // Source 0 shows the fill, every other value the stroke.
        if (colorSource == 0) {
            FillType fill = FillType::None;
            (void)object->GetFillType(fill);
            CQN_Color color;
            if (fill == FillType::Color) {
                (void)object->GetFillColor(color);
                Fill(image, color);
            } else if (fill == FillType::None) {
                NoColor(image);
            } else if (fill == FillType::Pattern) {
                (void)DrawPatternSwatch(image, *object);
            }
            // Gradients paint nothing.
        } else {
            StrokeType stroke = StrokeType::None;
            (void)object->GetStrokeType(stroke);
            CQN_Color color;
            if (stroke == StrokeType::Color || stroke == StrokeType::Pen) {
                (void)object->GetStrokeColor(color);
                Fill(image, color);
            } else if (stroke == StrokeType::None) {
                NoColor(image);
            }
        }
        CutStyle style = CutStyle::Cut;
        (void)object->GetCutStyle(style);
        // A ColorLayerKeyCut object does not settle the swatch, so the next one may paint over it;
        // the first object of another style ends the search.
        if (style != CutStyle::ColorLayerKeyCut)
            break;
    }
}
