#pragma once
/// A camera attached to the computer, simulated: capture devices listed
/// under their names, each opened as a device that plays back the frames
/// queued for it. For the print-and-cut camera view.
#include "platform/devices/Video.h"
#include "transports/FakeTransports.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CQN_SimulatedCamera : public CQN_VideoAccess
{
public:
    /// Lists a capture device under the name.
    void AddDevice(const std::string& node, const std::string& name)
    {
        devices.Add(DeviceClass::Video, node, 0x0C45, 0x6366).product = name;
    }
    /// Queues a picture of one colour (red, green, blue) in 24-bit RGB.
    void QueueFrame(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        CQN_VideoFrame frame{width, height, VideoFormat::Rgb24, {}};
        for (std::uint32_t i = 0; i < width * height; ++i)
            frame.bytes.insert(frame.bytes.end(), {r, g, b});
        frames.push_back(std::move(frame));
    }

    std::unique_ptr<CQN_VideoDevice> Open(const std::string& node, std::string& /*error*/) override
    {
        opened.push_back(node);
        return std::make_unique<Device>(*this);
    }

    CQN_FakeDeviceEnumerator devices;
    std::deque<CQN_VideoFrame> frames;
    std::vector<std::string> opened;
    bool startFails = false;
    int starts = 0, stops = 0;

private:
    class Device : public CQN_VideoDevice
    {
    public:
        explicit Device(CQN_SimulatedCamera& camera) : camera_(camera) {}
        bool SetFormat(std::uint32_t& width, std::uint32_t& height, std::uint32_t& format) override
        {
            width = 8, height = 6, format = VideoFormat::Rgb24;
            return true;
        }
        bool Streams() const override { return true; }
        bool Start() override
        {
            ++camera_.starts;
            return !camera_.startFails;
        }
        void Stop() override { ++camera_.stops; }
        int Descriptor() const override { return -1; }
        bool TakeFrame(CQN_VideoFrame& frame) override
        {
            if (camera_.frames.empty())
                return false;
            frame = std::move(camera_.frames.front());
            camera_.frames.pop_front();
            return true;
        }

    private:
        CQN_SimulatedCamera& camera_;
    };
};
