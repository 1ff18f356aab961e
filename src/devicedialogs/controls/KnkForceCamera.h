#pragma once
/// The camera view of the KNK Force print-and-cut dialogs: the still that
/// the machine's own camera took, enlarged by 1.5, centred in the view, with
/// a red crosshair that starts on the strongest corner found in the picture.
/// The user moves the crosshair with a click or the jog pad's arrows; the
/// dialog reads it to correct the mark it just measured.
///
/// Owned by its dialog, bound to a drawn item. Interface thread only.

#include "imaging/Image.h"
#include "ui/controls/DrawnControl.h"

#include <optional>

/// The correction in device steps that a crosshair gives: its distance from
/// the centre of the enlarged still, turned back into camera pixels of the
/// picture as taken, at 1 / 0.35 steps per camera pixel. Zero without a still.
struct KnkCameraCorrection
{
    double x = 0;
    double y = 0;
};

class CQN_VeskControlKnkForcePrint2CutCamera : public CQN_ControlDrawn
{
public:
    static constexpr double kEnlargement = 1.5;
    /// Where the crosshair stands before a picture arrives.
    static constexpr double kPlaceholder = 50;

    /// Takes the picture (or none: the view empties and the crosshair hides).
    void SetImage(const CQN_Image* image);
    /// Direction 1 left, 2 up, 3 right, 4 down by the pixels; others only redraw.
    void MoveCrosshair(int direction, int pixels);
    /// The empty view before a new picture: crosshair at its placeholder, hidden.
    void Reset();

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;

    [[nodiscard]] bool HasStill() const { return still_.HasPixels(); }
    [[nodiscard]] double CrosshairX() const { return crossX_; }
    [[nodiscard]] double CrosshairY() const { return crossY_; }
    [[nodiscard]] bool IsCrosshairShown() const { return crossShown_; }
    /// The enlarged still's size in pixels; 0 without one.
    [[nodiscard]] int StillWidth() const { return still_.Width(); }
    [[nodiscard]] int StillHeight() const { return still_.Height(); }
    [[nodiscard]] KnkCameraCorrection Correction() const;

private:
    /// Where the still's top-left corner lands in a view of that size.
    void Place(int width, int height, int& x, int& y) const;

    CQN_Image still_;
    double crossX_ = kPlaceholder, crossY_ = kPlaceholder;
    bool crossShown_ = false;
    int originX_ = 0, originY_ = 0; ///< of the last paint
};
