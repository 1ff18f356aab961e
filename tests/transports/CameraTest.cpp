/*
 * Drives the camera capture with a fake video device that hands out queued frames. The camera must
 * be found, opened and rendered before it runs; after that each delivery takes one frame, converts
 * it to RGB and passes it to the image handlers. The fake's switches and counters belong to the
 * access object, so a test can set them beforehand and read them after the device is gone.
 */
#include "transports/CameraCapture.h"
#include "transports/FakeTransports.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

/// A capture device that plays back queued frames.
class FakeVideo : public CQN_VideoAccess
{
public:
    bool streams = true;
    bool startFails = false;
    std::deque<CQN_VideoFrame> frames;
    int stops = 0;
    std::vector<std::string> opened;

    std::unique_ptr<CQN_VideoDevice> Open(const std::string& node, std::string&) override
    {
        opened.push_back(node);
        // The device keeps a reference to this object, which must therefore outlive it.
        return std::make_unique<Device>(*this);
    }

private:
    class Device : public CQN_VideoDevice
    {
    public:
        explicit Device(FakeVideo& video) : video_(video) {}
        bool SetFormat(std::uint32_t& width, std::uint32_t& height, std::uint32_t& format) override
        {
            // The requested format is ignored. Two pixels in one row of YUYV take 4 bytes, the
            // size of the frame queued in the test below.
            width = 2;
            height = 1;
            format = VideoFormat::Yuyv;
            return true;
        }
        bool Streams() const override { return video_.streams; }
        bool Start() override { return !video_.startFails; }
        void Stop() override { ++video_.stops; }
        int Descriptor() const override { return 0; }
        bool TakeFrame(CQN_VideoFrame& frame) override
        {
            // An empty queue means no frame is ready, which is how the second delivery below comes
            // to fail.
            if (video_.frames.empty())
                return false;
            frame = video_.frames.front();
            video_.frames.pop_front();
            return true;
        }

    private:
        FakeVideo& video_;
    };
};

struct CameraFixture : ::testing::Test
{
    CQN_FakeDeviceEnumerator devices;
    FakeVideo video;

    void SetUp() override
    {
        devices.Add(DeviceClass::Video, "/dev/video0", 0x046D, 0x0825).product = "Integrated Camera";
        devices.Add(DeviceClass::Video, "/dev/video2", 0x046D, 0x0826).product = "Mark Reader HD";
    }
};

TEST_F(CameraFixture, FindsByNameAndDeliversFramesToTheImageEvent)
{
    CQN_CameraCapture capture(devices, video);
    CQN_WebCamera& camera = capture.Camera();
    ASSERT_TRUE(camera.FindByName(""));
    // An empty name takes the first camera listed.
    EXPECT_EQ(camera.DeviceName(), "Integrated Camera");
    ASSERT_TRUE(camera.FindByName("Reader"));
    // Part of the name is enough, but its case must match: "Reader" is in "Mark Reader HD",
    // "reader" is not.
    EXPECT_FALSE(camera.FindByName("reader"));
    EXPECT_FALSE(camera.Run()); // not rendered yet
    ASSERT_TRUE(camera.Open());
    EXPECT_EQ(video.opened, std::vector<std::string>{"/dev/video2"});
    EXPECT_FALSE(camera.Run());
    ASSERT_TRUE(camera.RenderPreview());
    ASSERT_TRUE(camera.Run());

    std::vector<CQN_VideoFrame> seen;
    capture.AddImageHandler([&](const CQN_VideoFrame& frame) { seen.push_back(frame); });
    // Two pixels of pure white and pure black in YUYV: Y 235 / 16, U = V = 128.
    video.frames.push_back({2, 1, VideoFormat::Yuyv, {235, 128, 16, 128}});
    ASSERT_TRUE(capture.DeliverFrame());
    EXPECT_FALSE(capture.DeliverFrame());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].format, VideoFormat::Rgb24);
    // Luma 235 is scaled as (235 - 16) * 255 / 219 = 255 and luma 16 gives 0; chroma of 128 adds
    // no colour.
    EXPECT_EQ(seen[0].bytes, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0}));

    EXPECT_TRUE(camera.Stop());
    // A second stop succeeds without reaching the device, so both counters stay at 1.
    EXPECT_TRUE(camera.Stop());
    EXPECT_EQ(camera.Stops(), 1);
    EXPECT_EQ(video.stops, 1);
}

TEST_F(CameraFixture, AFailedStartLeavesTheCameraStopped)
{
    video.startFails = true;
    video.streams = false;
    CQN_CameraCapture capture(devices, video);
    CQN_WebCamera& camera = capture.Camera();
    ASSERT_TRUE(camera.FindByName("Camera"));
    ASSERT_TRUE(camera.Open());
    ASSERT_TRUE(camera.RenderPreview());
    EXPECT_TRUE(camera.NoPreviewPin()); // read frame by frame
    EXPECT_FALSE(camera.Run());
    EXPECT_FALSE(camera.IsRunning());
    // The fake device itself reports descriptor 0, so -1 shows that the camera holds it back while
    // it is not running.
    EXPECT_EQ(camera.Descriptor(), -1);
}

} // namespace
