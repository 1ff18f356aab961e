/*
 * Connects one numeric setting of a filter to a caption, an edit box and a slider. For finds the
 * filter's class and returns a FilterSetting whose Read and Write functions are fixed at compile
 * time, so the base class works through the virtual Value and Store alone. After Load, a slider
 * command or scroll carries the value from slider to filter to box, and a box command carries it
 * from box to filter to slider.
 */
#include "ui/controls/FilterSettingControls.h"

#include "imaging/filters/ImageFilter.h"

#include <algorithm>
#include <cmath>

namespace {

/// One setting of one filter class: how it is read and which setter takes it.
template <class Filter, auto Read, auto Write>
class FilterSetting final : public CQN_ImageFilterSettingControls
{
public:
    FilterSetting(Filter& filter, const char* caption, int minimum, int maximum)
        : CQN_ImageFilterSettingControls(caption, minimum, maximum), filter_(filter)
    {
    }

private:
    // A radius that is not whole is cut, not rounded: 2.7 shows as 2. Reading does not write back,
    // so the filter keeps its fraction until a command stores a new value.
    int Value() const override { return static_cast<int>(std::trunc(Read(filter_))); }
    void Store(int value) override { Write(filter_, value); }

    Filter& filter_;
};

int ClosestThreshold(const CQN_ImageFilterClosestColor& f)
{
    return f.threshold;
}
void SetClosestThreshold(CQN_ImageFilterClosestColor& f, int v)
{
    f.SetThreshold(v);
}
int HalftoneThreshold(const CQN_ImageFilterHalftone& f)
{
    return f.threshold;
}
void SetHalftoneThreshold(CQN_ImageFilterHalftone& f, int v)
{
    f.SetThreshold(v);
}
double BlurRadius(const CQN_ImageFilterGaussianBlur& f)
{
    return f.blurRadius;
}
void SetBlurRadius(CQN_ImageFilterGaussianBlur& f, int v)
{
    f.SetRadius(v);
}
int MedianRadius(const CQN_ImageFilterMedian2& f)
{
    return f.medianRadius;
}
void SetMedianRadius(CQN_ImageFilterMedian2& f, int v)
{
    f.SetRadius(v);
}

} // namespace

std::unique_ptr<CQN_ImageFilterSettingControls> CQN_ImageFilterSettingControls::For(CQN_ImageFilter& filter)
{
    if (auto* closest = dynamic_cast<CQN_ImageFilterClosestColor*>(&filter))
        return std::make_unique<
            FilterSetting<CQN_ImageFilterClosestColor, ClosestThreshold, SetClosestThreshold>>(
            *closest, "Threshold:", 0, 255);
    if (auto* halftone = dynamic_cast<CQN_ImageFilterHalftone*>(&filter))
        return std::make_unique<
            FilterSetting<CQN_ImageFilterHalftone, HalftoneThreshold, SetHalftoneThreshold>>(
            *halftone, "Threshold:", 0, 255);
    if (auto* blur = dynamic_cast<CQN_ImageFilterGaussianBlur*>(&filter))
        return std::make_unique<FilterSetting<CQN_ImageFilterGaussianBlur, BlurRadius, SetBlurRadius>>(
            *blur, "Radius:", 0, 10);
    if (auto* median = dynamic_cast<CQN_ImageFilterMedian2*>(&filter))
        return std::make_unique<FilterSetting<CQN_ImageFilterMedian2, MedianRadius, SetMedianRadius>>(
            *median, "Radius:", 0, 100);
    return nullptr;
}

CQN_ImageFilterSettingControls::CQN_ImageFilterSettingControls(const char* caption, int minimum, int maximum)
    : captionText_(caption), minimum_(minimum), maximum_(maximum)
{
}

void CQN_ImageFilterSettingControls::Load()
{
    (void)caption_.SetText(CQN_WideString(captionText_));
    (void)slider_.SetRange(minimum_, maximum_);
    (void)box_.SetInt(Value(), true);
    (void)slider_.SetPos(Value());
}

void CQN_ImageFilterSettingControls::TakeSliderPosition()
{
    // The box is then filled from Value rather than from the slider, so it shows what the filter
    // holds after its setter has run.
    Store(slider_.GetPos());
    (void)box_.SetInt(Value(), true);
}

bool CQN_ImageFilterSettingControls::OnCommand(int id)
{
    switch (id) {
    case SliderChanged:
        TakeSliderPosition();
        return true;
    case BoxChanged: {
        // Typing 300 for a 0-255 threshold stores 255 and rewrites the box; a number in range
        // leaves the typed text alone.
        const int typed = box_.GetInt();
        const int kept = std::clamp(typed, minimum_, maximum_);
        if (kept != typed)
            (void)box_.SetInt(kept, true);
        Store(kept);
        (void)slider_.SetPos(kept);
        return true;
    }
    default:
        return false;
    }
}

bool CQN_ImageFilterSettingControls::OnSliderScroll(int code, const CQN_Control* slider)
{
    // Only the low 16 bits are compared with the scroll code, and the pointer test keeps out
    // scrolls of other sliders in the host.
    if (slider == &slider_ && (code & 0xFFFF) != static_cast<int>(ScrollCode::ThumbTrack))
        TakeSliderPosition();
    return false;
}

bool CQN_ImageFilterSettingControls::DetachControls()
{
    (void)caption_.Detach();
    (void)box_.Detach();
    (void)slider_.Detach();
    return true;
}
