// Video capture through V4L2.
#include "platform/devices/Video.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Repeats an ioctl that a signal broke off, so callers see only real results. Any other failure
// comes back negative with errno still set.
int Control(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Owns the descriptor it is given and the buffers that Start maps. The order is SetFormat, Start,
// then TakeFrame when the descriptor is readable. TakeFrame copies the picture, so a frame stays
// valid after its buffer has gone back to the driver.
class V4l2Device final : public CQN_VideoDevice
{
public:
    explicit V4l2Device(int fd, bool streams) : fd_(fd), streams_(streams) {}
    ~V4l2Device() override
    {
        // Streaming ends before the buffers are unmapped, and the descriptor closes last because
        // STREAMOFF still needs it.
        Stop();
        Unmap();
        close(fd_);
    }

    bool SetFormat(std::uint32_t& width, std::uint32_t& height, std::uint32_t& format) override
    {
        v4l2_format wanted{};
        wanted.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        wanted.fmt.pix.width = width;
        wanted.fmt.pix.height = height;
        wanted.fmt.pix.pixelformat = format;
        wanted.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may adjust the request instead of refusing it, and writes its choice into the
        // same struct. Asking for 1000x700 can succeed with 800x600, so the values handed back are
        // the ones that count.
        if (Control(fd_, VIDIOC_S_FMT, &wanted) != 0)
            return false;
        width = wanted.fmt.pix.width;
        height = wanted.fmt.pix.height;
        format = wanted.fmt.pix.pixelformat;
        width_ = width;
        height_ = height;
        format_ = format;
        // TakeFrame sizes its plain read by this. Before a successful SetFormat it is 0, and such
        // a read yields no frame.
        frameSize_ = wanted.fmt.pix.sizeimage;
        return true;
    }

    bool Streams() const override { return streams_; }

    bool Start() override
    {
        if (!streams_)
            return true;
        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        // The driver may grant more or fewer buffers than the four asked for and writes the number
        // back, so the loop goes by request.count.
        if (Control(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count < 1)
            return false;
        for (unsigned i = 0; i < request.count && i < 8; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (Control(fd_, VIDIOC_QUERYBUF, &buffer) != 0)
                return false;
            void* start =
                mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (start == MAP_FAILED)
                return false;
            maps_.push_back({start, buffer.length});
            if (Control(fd_, VIDIOC_QBUF, &buffer) != 0)
                return false;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Control(fd_, VIDIOC_STREAMON, &type) != 0)
            return false;
        running_ = true;
        return true;
    }

    void Stop() override
    {
        if (running_) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Control(fd_, VIDIOC_STREAMOFF, &type);
            running_ = false;
        }
    }

    int Descriptor() const override { return fd_; }

    bool TakeFrame(CQN_VideoFrame& frame) override
    {
        frame.width = width_;
        frame.height = height_;
        frame.format = format_;
        if (!streams_) {
            frame.bytes.resize(frameSize_);
            const ssize_t n = read(fd_, frame.bytes.data(), frame.bytes.size());
            if (n <= 0)
                return false;
            frame.bytes.resize(static_cast<std::size_t>(n));
            return true;
        }
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        // The descriptor was opened non-blocking, so with no filled buffer waiting this fails at
        // once and the caller gets false.
        if (Control(fd_, VIDIOC_DQBUF, &buffer) != 0 || buffer.index >= maps_.size())
            return false;
        const auto* start = static_cast<const std::uint8_t*>(maps_[buffer.index].start);
        // The driver reports bytesused; bounding it by the mapped length keeps the copy inside the
        // mapping.
        const std::size_t used = std::min<std::size_t>(buffer.bytesused, maps_[buffer.index].length);
        frame.bytes.assign(start, start + used);
        // Queues the buffer again for refilling. This must follow the copy, since the driver may
        // overwrite the buffer from here on; without it the stream would run out of buffers.
        return Control(fd_, VIDIOC_QBUF, &buffer) == 0;
    }

private:
    struct Map
    {
        void* start;
        std::size_t length;
    };
    void Unmap()
    {
        for (const Map& map : maps_)
            munmap(map.start, map.length);
        maps_.clear();
    }

    int fd_;
    bool streams_;
    bool running_ = false;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t format_ = 0;
    std::uint32_t frameSize_ = 0;
    std::vector<Map> maps_;
};

class V4l2 final : public CQN_VideoAccess
{
public:
    std::unique_ptr<CQN_VideoDevice> Open(const std::string& node, std::string& error) override
    {
        const int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return nullptr;
        }
        v4l2_capability caps{};
        if (Control(fd, VIDIOC_QUERYCAP, &caps) != 0) {
            error = "not a video device";
            close(fd);
            return nullptr;
        }
        // capabilities describes the whole device, device_caps just this node. One camera can have
        // several nodes, so the node's own set is preferred when the driver gives it.
        const std::uint32_t capabilities =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
        if ((capabilities & V4L2_CAP_VIDEO_CAPTURE) == 0 ||
            (capabilities & (V4L2_CAP_STREAMING | V4L2_CAP_READWRITE)) == 0) {
            error = "the device does not capture video";
            close(fd);
            return nullptr;
        }
        // Streaming wins when a node offers both ways. The device owns fd from here on.
        return std::make_unique<V4l2Device>(fd, (capabilities & V4L2_CAP_STREAMING) != 0);
    }
};

} // namespace

CQN_VideoAccess& SystemVideoAccess()
{
    static V4l2 access;
    return access;
}
