#pragma once
/// The settings controls of a raster filter that shows one number: a
/// caption, an edit box and a slider for the threshold of Closest Color and
/// Halftone (0-255), the radius of Gaussian Blur (0-10) and of Median
/// (0-100). Filters keep no controls, so this binder owns them for one
/// filter, which it borrows. A host dialog binds the three controls to its
/// items, calls Load, passes on the commands of the slider (1001) and of
/// the box (1002) and the slider's scrolls, and calls DetachControls before
/// its window goes. A value reaches the filter through its setter, which
/// announces a change; a typed number outside the range is taken at the
/// nearer bound, and the box then shows that bound. Interface thread.

#include "ui/controls/EditBox.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

#include <memory>

class CQN_ImageFilter;

class CQN_ImageFilterSettingControls
{
public:
    /// The commands a host passes on.
    enum Command : int { SliderChanged = 1001, BoxChanged = 1002 };

    /// The controls of the filter's setting; null for a filter without one.
    [[nodiscard]] static std::unique_ptr<CQN_ImageFilterSettingControls> For(CQN_ImageFilter& filter);
    virtual ~CQN_ImageFilterSettingControls() = default;

    [[nodiscard]] CQN_ControlStaticText& Caption() { return caption_; }
    [[nodiscard]] CQN_ControlEditBox& Box() { return box_; }
    [[nodiscard]] CQN_ControlSlider& Slider() { return slider_; }
    [[nodiscard]] int Minimum() const { return minimum_; }
    [[nodiscard]] int Maximum() const { return maximum_; }

    /// Once the controls are bound: the caption, the slider's range, and
    /// the setting in the box and on the slider.
    void Load();
    /// SliderChanged: the slider's position becomes the setting and the box
    /// shows it. BoxChanged: the box's number (0 for an empty box), kept to
    /// the range, becomes the setting and the slider moves to it. True for
    /// these two, false for any other command.
    bool OnCommand(int id);
    /// A scroll of the filter's own slider takes its position as
    /// SliderChanged does, except while the thumb is dragged (ThumbTrack).
    /// Always false, so the host goes on handling the scroll.
    bool OnSliderScroll(int code, const CQN_Control* slider);
    /// Lets go of the three windows; true.
    bool DetachControls();

protected:
    CQN_ImageFilterSettingControls(const char* caption, int minimum, int maximum);
    /// The filter's setting as a whole number, and the setter that takes one.
    [[nodiscard]] virtual int Value() const = 0;
    virtual void Store(int value) = 0;

private:
    void TakeSliderPosition();

    const char* captionText_;
    int minimum_, maximum_;
    CQN_ControlStaticText caption_;
    CQN_ControlEditBox box_;
    CQN_ControlSlider slider_;
};
