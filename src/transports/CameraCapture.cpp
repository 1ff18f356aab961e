/*
 * Runs a video capture device from choice by name to delivered pictures, converting YUYV frames to
 * RGB on the way. Control passes through FindByName, Open, RenderPreview and Run in that order, as
 * each later step fails without the state set by the earlier one. DeliverFrame then pulls one
 * frame through TakeFrame and hands it to the registered handlers.
 */
#include "transports/CameraCapture.h"

#include <algorithm>

namespace {

std::uint8_t Clamp(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

std::vector<std::uint8_t> YuyvToRgb(const std::vector<std::uint8_t>& yuyv, std::uint32_t width,
                                    std::uint32_t height)
{
    // A short buffer limits the result: a 4 by 2 picture with only 10 bytes gives min(8, 5) = 5
    // pixels, so 15 bytes come back. Widening the width first keeps the product from wrapping at
    // 32 bits.
    const std::size_t pixels = std::min<std::size_t>(std::size_t{width} * height, yuyv.size() / 2);
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; i += 2) {
        // Each pair of pixels shares one U and one V sample.
        const int u = yuyv[2 * i + 1] - 128;
        // With an odd pixel count the last pair may lack its V byte; zero then stands for neutral.
        const int v = 2 * i + 3 < yuyv.size() ? yuyv[2 * i + 3] - 128 : 0;
        for (std::size_t k = 0; k < 2 && i + k < pixels; ++k) {
            // ITU-R BT.601, in integers scaled by 256.
            const int c = yuyv[2 * (i + k)] - 16;
            std::uint8_t* out = &rgb[(i + k) * 3];
            // Adding 128 rounds before the shift. Y 235 with neutral chroma has c = 219, and
            // (65262 + 128) >> 8 = 255.
            out[0] = Clamp((298 * c + 409 * v + 128) >> 8);
            out[1] = Clamp((298 * c - 100 * u - 208 * v + 128) >> 8);
            out[2] = Clamp((298 * c + 516 * u + 128) >> 8);
        }
    }
    return rgb;
}

bool CQN_WebCamera::FindByName(const std::string& name)
{
    for (const CQN_SystemDevice& device : devices_.Enumerate()) {
        if (device.deviceClass != DeviceClass::Video)
            continue;
        const std::string shown = device.Description();
        if (shown.find(name) != std::string::npos) {
            node_ = device.node;
            name_ = shown;
            return true;
        }
    }
    return false;
}

bool CQN_WebCamera::Open()
{
    if (device_)
        return true;
    if (node_.empty())
        return false;
    std::string error;
    device_ = video_.Open(node_, error);
    if (!device_) {
        ReleaseGraph();
        return false;
    }
    return true;
}

bool CQN_WebCamera::RenderPreview()
{
    if (!device_)
        return false;
    std::uint32_t width = kWidth;
    std::uint32_t height = kHeight;
    std::uint32_t format = VideoFormat::Yuyv;
    if (!device_->SetFormat(width, height, format)) {
        ready_ = false;
        return false;
    }
    noPreviewPin_ = !device_->Streams();
    ready_ = true;
    return true;
}

bool CQN_WebCamera::Run()
{
    if (running_)
        return true;
    if (!ready_ || !device_)
        return false;
    if (!device_->Start()) {
        // Called on the device directly, because this class's Stop() returns early while running_
        // is false.
        device_->Stop();
        return false;
    }
    running_ = true;
    return true;
}

bool CQN_WebCamera::Stop()
{
    if (!running_)
        return true;
    if (device_)
        device_->Stop();
    ++stops_;
    running_ = false;
    return true;
}

bool CQN_WebCamera::StopPreview()
{
    running_ = false;
    ready_ = false;
    return true;
}

bool CQN_WebCamera::ReleaseGraph()
{
    device_.reset();
    running_ = false;
    ready_ = false;
    return true;
}

int CQN_WebCamera::Descriptor() const
{
    return running_ && device_ ? device_->Descriptor() : -1;
}

bool CQN_WebCamera::TakeFrame(CQN_VideoFrame& frame)
{
    if (!running_ || !device_ || !device_->TakeFrame(frame))
        return false;
    if (frame.format == VideoFormat::Yuyv) {
        frame.bytes = YuyvToRgb(frame.bytes, frame.width, frame.height);
        frame.format = VideoFormat::Rgb24;
    }
    return true;
}

CQN_CameraCapture::CQN_CameraCapture(CQN_DeviceEnumerator& devices, CQN_VideoAccess& video)
    : camera_(devices, video)
{
}

CQN_CameraCapture::~CQN_CameraCapture()
{
    // Stop has to come first: StopPreview clears running_, after which Stop would no longer reach
    // the device.
    camera_.Stop();
    camera_.StopPreview();
    camera_.ReleaseGraph();
    handlers_.clear();
}

int CQN_CameraCapture::AddImageHandler(ImageHandler handler)
{
    const int id = nextHandler_++;
    handlers_[id] = std::move(handler);
    return id;
}

void CQN_CameraCapture::RemoveImageHandler(int id)
{
    handlers_.erase(id);
}

bool CQN_CameraCapture::DeliverFrame()
{
    CQN_VideoFrame frame;
    if (!camera_.TakeFrame(frame))
        return false;
    // The frame is already taken here, so it is dropped, not left waiting, when events are off or
    // a handler calls back into this method.
    if (!enabled_ || firing_ || handlers_.empty())
        return true;
    firing_ = true;
    // Iterating a copy lets handlers add or remove listeners; one removed meanwhile still gets
    // this frame.
    const std::map<int, ImageHandler> handlers = handlers_;
    for (const auto& [id, handler] : handlers)
        handler(frame);
    firing_ = false;
    return true;
}
