// Scanners through SANE: one page in colour at the device's defaults, read
// line by line; a cancel from another thread ends the read.
#include "platform/devices/Scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

/// Largest side and pixel count a page may have before it is refused as a
/// device answering nonsense.
constexpr int kMaxSide = 1 << 16;
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

class SaneScanner final : public CQN_Scanner
{
public:
    ~SaneScanner() override { CloseManager(); }

    bool OpenManager() override
    {
        if (initialised_)
            return !devices_.empty();
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return false;
        initialised_ = true;
        const SANE_Device** list = nullptr;
        // Local devices only: the network backends are not asked.
        if (sane_get_devices(&list, SANE_TRUE) == SANE_STATUS_GOOD && list != nullptr)
            for (std::size_t i = 0; list[i] != nullptr; ++i)
                devices_.push_back(
                    {Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model), Text(list[i]->type)});
        if (devices_.empty()) {
            CloseManager();
            return false;
        }
        return true;
    }

    std::vector<CQN_ScannerDevice> ListDevices() const override { return devices_; }

    bool SelectSource(const std::string& name) override
    {
        if (!initialised_)
            return false;
        CloseDevice();
        SANE_Handle handle = nullptr;
        if (sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD || handle == nullptr)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        handle_ = handle;
        SetColourMode();
        return true;
    }

    bool Acquire(CQN_ScannedPage& page, const std::function<bool()>& stop) override
    {
        page = {};
        cancelled_ = false;
        stop_ = stop;
        if (handle_ == nullptr)
            return false;
        const int dpi = Resolution(); // asked before the scan: devices refuse while they scan
        if (sane_start(handle_) != SANE_STATUS_GOOD)
            return false;
        const bool ok = ReadPage(page);
        sane_cancel(handle_); // ends the scan, done or not
        if (!ok || cancelled_)
            page = {};
        else
            page.dpi = dpi;
        return ok && !cancelled_;
    }

    void Cancel() override
    {
        cancelled_ = true;
        std::lock_guard<std::mutex> lock(mutex_);
        if (handle_ != nullptr)
            sane_cancel(handle_);
    }

    void CloseManager() override
    {
        CloseDevice();
        devices_.clear();
        if (initialised_)
            sane_exit();
        initialised_ = false;
    }

private:
    static std::string Text(const char* text) { return text != nullptr ? text : ""; }

    void CloseDevice()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handle_ != nullptr)
            sane_close(handle_);
        handle_ = nullptr;
    }

    /// Colour when the device offers it; otherwise its own mode stays.
    void SetColourMode()
    {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, i);
            if (option == nullptr)
                return;
            if (option->name == nullptr || std::strcmp(option->name, SANE_NAME_SCAN_MODE) != 0 ||
                option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
                continue;
            for (const SANE_String_Const* value = option->constraint.string_list; *value != nullptr; ++value)
                if (std::strcmp(*value, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
                    std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(option->size, 16)), 0);
                    std::strncpy(text.data(), SANE_VALUE_SCAN_MODE_COLOR, text.size() - 1);
                    (void)sane_control_option(handle_, i, SANE_ACTION_SET_VALUE, text.data(), nullptr);
                    return;
                }
            return;
        }
    }

    /// The resolution option, when the device has one.
    int Resolution() const
    {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, i);
            if (option == nullptr)
                return 0;
            if (option->name == nullptr || std::strcmp(option->name, SANE_NAME_SCAN_RESOLUTION) != 0)
                continue;
            SANE_Word value = 0;
            if (sane_control_option(handle_, i, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
                return 0;
            return option->type == SANE_TYPE_FIXED ? static_cast<int>(SANE_UNFIX(value))
                                                   : static_cast<int>(value);
        }
    }

    /// Reads every frame of the page into red, green, blue rows.
    bool ReadPage(CQN_ScannedPage& page)
    {
        std::vector<std::uint8_t> channels[3];
        bool single = false;
        for (;;) {
            SANE_Parameters p{};
            if (sane_get_parameters(handle_, &p) != SANE_STATUS_GOOD || p.pixels_per_line <= 0 ||
                p.pixels_per_line > kMaxSide || p.lines > kMaxSide ||
                (p.depth != 1 && p.depth != 8 && p.depth != 16))
                return false;
            std::vector<std::uint8_t> bytes;
            if (!ReadFrame(p, bytes))
                return false;
            const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
            const std::size_t lineBytes = static_cast<std::size_t>(p.bytes_per_line);
            if (lineBytes == 0)
                return false;
            const int lines = static_cast<int>(bytes.size() / lineBytes);
            if (lines <= 0 || static_cast<std::uint64_t>(lines) * p.pixels_per_line > kMaxPixels)
                return false;
            page.width = p.pixels_per_line;
            page.height = lines;
            // Each sample as 8 bits: the high byte of 16; of one-bit samples a set
            // bit is black in line art (grey) and full intensity in a colour.
            const bool setIsBlack = p.format == SANE_FRAME_GRAY;
            std::vector<std::uint8_t> eight(static_cast<std::size_t>(lines) * page.width * samples);
            for (int y = 0; y < lines; ++y) {
                const std::uint8_t* row = bytes.data() + y * lineBytes;
                for (int x = 0; x < page.width * samples; ++x) {
                    std::uint8_t v = 0;
                    if (p.depth == 8)
                        v = row[x];
                    else if (p.depth == 16)
                        v = row[x * 2 + 1]; // little-endian samples
                    else
                        v = ((row[x / 8] & (0x80 >> (x % 8))) != 0) != setIsBlack ? 255 : 0;
                    eight[static_cast<std::size_t>(y) * page.width * samples + x] = v;
                }
            }
            switch (p.format) {
            case SANE_FRAME_RGB:
                page.rgb = std::move(eight);
                return true;
            case SANE_FRAME_GRAY:
                channels[0] = std::move(eight);
                single = true;
                break;
            case SANE_FRAME_RED:
                channels[0] = std::move(eight);
                break;
            case SANE_FRAME_GREEN:
                channels[1] = std::move(eight);
                break;
            case SANE_FRAME_BLUE:
                channels[2] = std::move(eight);
                break;
            default:
                return false;
            }
            if (p.last_frame != 0)
                break;
            if (sane_start(handle_) != SANE_STATUS_GOOD)
                return false;
        }
        const std::size_t count = static_cast<std::size_t>(page.width) * page.height;
        page.rgb.assign(count * 3, 0);
        for (int c = 0; c < 3; ++c) {
            const std::vector<std::uint8_t>& plane = single ? channels[0] : channels[c];
            if (plane.size() < count)
                return false;
            for (std::size_t i = 0; i < count; ++i)
                page.rgb[i * 3 + c] = plane[i];
        }
        return true;
    }

    bool ReadFrame(const SANE_Parameters& p, std::vector<std::uint8_t>& bytes)
    {
        const std::size_t expected = p.lines > 0 ? static_cast<std::size_t>(p.lines) * p.bytes_per_line : 0;
        const std::size_t limit = kMaxPixels * 6;
        if (expected > limit)
            return false;
        bytes.reserve(expected);
        std::vector<SANE_Byte> chunk(64 * 1024);
        for (;;) {
            if (!cancelled_ && stop_ && stop_())
                Cancel();
            if (cancelled_)
                return false;
            SANE_Int length = 0;
            const SANE_Status status =
                sane_read(handle_, chunk.data(), static_cast<SANE_Int>(chunk.size()), &length);
            if (status == SANE_STATUS_EOF)
                return true;
            if (status != SANE_STATUS_GOOD)
                return false;
            if (bytes.size() + static_cast<std::size_t>(length) > limit)
                return false;
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + length);
        }
    }

    bool initialised_ = false;
    std::vector<CQN_ScannerDevice> devices_;
    SANE_Handle handle_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> cancelled_{false};
    std::function<bool()> stop_;
};

} // namespace

std::unique_ptr<CQN_Scanner> CreateSaneScanner()
{
    return std::make_unique<SaneScanner>();
}
