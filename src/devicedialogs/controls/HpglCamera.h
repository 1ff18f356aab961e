#pragma once
/// The live camera view of the HPGL print-and-cut dialog, on models that
/// carry a camera beside the head: it opens the video capture device whose
/// name contains the model's camera name and shows its pictures as they
/// arrive, fitted into the view, so the user sees the pointer's surroundings
/// while jogging onto a mark.
///
/// Owned by its dialog, bound to a drawn item. Interface thread only: the
/// frames are taken on the control's timer, never waited for.

#include "transports/CameraCapture.h"
#include "ui/controls/DrawnControl.h"

#include <cstdint>
#include <vector>

class CQN_VeskControlHpglPrint2CutCamera : public CQN_ControlDrawn
{
public:
    /// How often the view looks for a new picture.
    static constexpr int kFrameTimerId = 24391;
    static constexpr int kFrameMs = 40;

    explicit CQN_VeskControlHpglPrint2CutCamera(CQN_DeviceEnumerator& devices = SystemDeviceEnumerator(),
                                                CQN_VideoAccess& video = SystemVideoAccess());
    /// Stops the camera and releases it.
    ~CQN_VeskControlHpglPrint2CutCamera() override;

    /// Chooses the first capture device whose name contains `name` (case
    /// counts); false, and nothing chosen, when there is none.
    bool StartCamera(const std::string& name);
    /// (Re)starts the pictures: takes a running stream down, opens the
    /// device, agrees on a format and starts it; false when any step fails.
    bool StartPreview();
    /// Stops the pictures; false when the camera did not stop.
    bool StopCamera();
    /// Takes a waiting picture into the view; false when none waited.
    bool TakeFrame();

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    void OnTimer(int timerId) override;

    [[nodiscard]] bool IsRunning() { return capture_.Camera().IsRunning(); }
    [[nodiscard]] bool HasPicture() const { return pictureWidth_ > 0; }
    [[nodiscard]] int PictureWidth() const { return pictureWidth_; }
    [[nodiscard]] int PictureHeight() const { return pictureHeight_; }
    /// Where the picture lands in a view of that size (fitted, centred).
    void Place(int width, int height, double& x, double& y, double& scale) const;

private:
    void Keep(const CQN_VideoFrame& frame);

    CQN_CameraCapture capture_;
    int handler_ = 0;
    /// The last picture, 32-bit xRGB rows as cairo paints them.
    std::vector<std::uint32_t> picture_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
};
