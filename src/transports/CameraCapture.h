#pragma once
/// The camera of print-and-cut machines that find their registration marks
/// with one: a video capture device chosen by name, whose frames go to the
/// listeners of the holder's image event.
///
/// The camera view calls, to (re)start: Stop when running; StopPreview when
/// running or ready; ReleaseGraph; Open and RenderPreview (either failing ends
/// the attempt); Run. While running, the view watches Descriptor() and calls
/// DeliverFrame() when it is readable; each frame is handed, as 24-bit RGB
/// where the device's format allows, to the image event.

#include "platform/devices/SystemDevices.h"
#include "platform/devices/Video.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

/// The camera. Owned by its CQN_CameraCapture holder; used on the thread of
/// the dialog that shows it.
class CQN_WebCamera
{
public:
    static constexpr std::uint32_t kWidth = 1280;
    static constexpr std::uint32_t kHeight = 720;

    CQN_WebCamera(CQN_DeviceEnumerator& devices, CQN_VideoAccess& video) : devices_(devices), video_(video) {}

    /// The first capture device whose name contains the text (case-sensitive;
    /// empty: the first device).
    [[nodiscard]] bool FindByName(const std::string& name);
    /// Opens the chosen device; true when it is open already.
    [[nodiscard]] bool Open();
    /// Agrees on the picture format. A device without stream buffers is read
    /// frame by frame instead (noPreviewPin).
    [[nodiscard]] bool RenderPreview();
    /// Starts the stream; false, and not running, when it does not start.
    [[nodiscard]] bool Run();
    bool Stop();
    bool StopPreview();
    bool ReleaseGraph();

    /// Readable while a frame waits; -1 when not running.
    [[nodiscard]] int Descriptor() const;
    /// Takes the waiting frame, in RGB where it can, into `frame`.
    [[nodiscard]] bool TakeFrame(CQN_VideoFrame& frame);

    [[nodiscard]] bool IsRunning() const { return running_; }
    [[nodiscard]] bool IsReady() const { return ready_; }
    [[nodiscard]] bool NoPreviewPin() const { return noPreviewPin_; }
    [[nodiscard]] const std::string& DeviceName() const { return name_; }
    [[nodiscard]] int Stops() const { return stops_; }

private:
    CQN_DeviceEnumerator& devices_;
    CQN_VideoAccess& video_;
    std::string node_;
    std::string name_;
    std::unique_ptr<CQN_VideoDevice> device_;
    bool running_ = false;
    bool ready_ = false;
    bool noPreviewPin_ = false;
    int stops_ = 0;
};

/// The camera and its image event. Owned by the camera view.
class CQN_CameraCapture
{
public:
    using ImageHandler = std::function<void(const CQN_VideoFrame&)>;

    explicit CQN_CameraCapture(CQN_DeviceEnumerator& devices = SystemDeviceEnumerator(),
                               CQN_VideoAccess& video = SystemVideoAccess());
    /// Stops the camera, takes the preview down and releases the device.
    ~CQN_CameraCapture();
    CQN_CameraCapture(const CQN_CameraCapture&) = delete;
    CQN_CameraCapture& operator=(const CQN_CameraCapture&) = delete;

    [[nodiscard]] CQN_WebCamera& Camera() { return camera_; }
    /// Adds a listener of the image event; the answer removes it again.
    int AddImageHandler(ImageHandler handler);
    void RemoveImageHandler(int id);
    void DeleteAllHandlers() { handlers_.clear(); }
    void EnableImageEvent(bool enabled) { enabled_ = enabled; }

    /// Takes the waiting frame and hands it to every listener; false when no
    /// frame was taken.
    bool DeliverFrame();

private:
    CQN_WebCamera camera_;
    std::map<int, ImageHandler> handlers_;
    int nextHandler_ = 1;
    bool enabled_ = true;
    bool firing_ = false;
};

/// 24-bit RGB from YUYV (4:2:2), two pixels from every four bytes.
[[nodiscard]] std::vector<std::uint8_t> YuyvToRgb(const std::vector<std::uint8_t>& yuyv, std::uint32_t width,
                                                  std::uint32_t height);
