/*
 * Turns device records into the texts that searches and users see, and converts between port
 * numbers and device nodes. Both directions of the serial rule and the search patterns read the
 * same kSerialRanges table, so a change there reaches all three. CQN_DeviceSnapshot puts a
 * counted, locked cache in front of another enumerator.
 */
#include "platform/devices/SystemDevices.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

struct SerialRange
{
    std::string_view prefix;
    int first;
    int count;
};

// The number ranges must not overlap, or SerialNodeOfNumber would return only the first match.
constexpr std::array<SerialRange, 4> kSerialRanges{{
    {"/dev/ttyS", 1, 16},
    {"/dev/ttyUSB", 17, 32},
    {"/dev/ttyACM", 49, 32},
    {"/dev/rfcomm", 81, 19},
}};

// Accepts the prefix followed by a whole non-negative number and nothing else: "/dev/ttyS" and
// "/dev/ttyS1x" both fail. `value` may have changed even when the result is false.
bool TrailingNumber(std::string_view text, std::string_view prefix, int& value)
{
    if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size())
        return false;
    const std::string_view digits = text.substr(prefix.size());
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() && value >= 0;
}

} // namespace

std::string CQN_SystemDevice::InstanceId() const
{
    if (!isUsb)
        return node;
    // The formatted text takes 22 characters and a terminator, because both ids are 16-bit and
    // print as four digits.
    char ids[40];
    std::snprintf(ids, sizeof ids, "USB\\VID_%04X&PID_%04X\\", vendorId, productId);
    // Without a serial number the device's place on the bus stands in for it.
    return ids + (serial.empty() ? std::to_string(busNumber) + "&" + std::to_string(deviceAddress) : serial);
}

std::string CQN_SystemDevice::IdText() const
{
    std::string text = InstanceId();
    // Converts ASCII letters only, independent of the locale; other bytes of a serial number pass
    // unchanged.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string CQN_SystemDevice::Description() const
{
    if (!product.empty())
        return product;
    const auto slash = node.rfind('/');
    return slash == std::string::npos ? node : node.substr(slash + 1);
}

std::vector<CQN_SystemDevice> CQN_DeviceSnapshot::Enumerate()
{
    // Held during the source's reading too, so a second thread waits and then shares the result.
    const std::lock_guard lock(mutex_);
    if (depth_ > 0 && held_)
        return *held_;
    ++readings_;
    std::vector<CQN_SystemDevice> devices = source_.Enumerate();
    if (depth_ > 0)
        held_ = devices;
    return devices;
}

void CQN_DeviceSnapshot::Begin()
{
    const std::lock_guard lock(mutex_);
    ++depth_;
}

void CQN_DeviceSnapshot::End()
{
    const std::lock_guard lock(mutex_);
    // Searches may nest or overlap; only the last End drops the list. An End without a Begin is
    // ignored.
    if (depth_ > 0 && --depth_ == 0)
        held_.reset();
}

int SerialPortNumber(std::string_view node)
{
    for (const SerialRange& range : kSerialRanges) {
        int index = 0;
        // ttyUSB5 gives 17 + 5 = 22, while ttyS16 lies past its 16 entries and gives 0.
        if (TrailingNumber(node, range.prefix, index) && index < range.count)
            return range.first + index;
    }
    return 0;
}

std::string SerialNodeOfNumber(int number)
{
    for (const SerialRange& range : kSerialRanges) {
        if (number >= range.first && number < range.first + range.count)
            return std::string(range.prefix) + std::to_string(number - range.first);
    }
    return {};
}

std::vector<std::string> SerialNodeNamePatterns()
{
    std::vector<std::string> patterns;
    for (const SerialRange& range : kSerialRanges) {
        const std::string_view name = range.prefix.substr(range.prefix.rfind('/') + 1);
        patterns.push_back(std::string(name) + "*");
    }
    return patterns;
}

int ParallelPortNumber(std::string_view node)
{
    int index = 0;
    // Nodes count from 0 and ports from 1, which leaves 0 free to mean no match. "/dev/usb/lp0"
    // does not match the prefix.
    return TrailingNumber(node, "/dev/lp", index) ? index + 1 : 0;
}

std::string ParallelNodeOfNumber(int number)
{
    return number >= 1 ? "/dev/lp" + std::to_string(number - 1) : std::string();
}
