/*
 * Moves cutter data over USB bulk pipes. Find picks a device from the system list and keeps its
 * node, Open looks that node up again and chooses one OUT and one IN pipe, and reads and writes
 * then run in short slices so that Cancel and time-outs are noticed. The generic and Mimaki
 * transports share this path and differ in searching and in what they log on failure. The CH375
 * device adds a packet protocol on top, in which each packet must be acknowledged before the next
 * is sent.
 */
#include "transports/UsbBulk.h"

#include "transports/ComPort.h"
#include "transports/TransportLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The result points into `devices`, so the caller must keep that vector alive while using it; the
// callers hold it in a local for this reason.
const CQN_SystemDevice* DeviceWithNode(const std::vector<CQN_SystemDevice>& devices, const std::string& node)
{
    for (const CQN_SystemDevice& device : devices) {
        if (device.deviceClass == DeviceClass::UsbDevice && device.node == node)
            return &device;
    }
    return nullptr;
}

// Matches on the id text in both spellings: vendor 0x1234 with product 0x56 looks for
// "vid_1234&pid_0056" or "vid_1234+pid_0056". The mask keeps the product to four digits, so -1
// becomes pid_ffff. As with DeviceWithNode, the result points into `devices`.
const CQN_SystemDevice* DeviceWithIds(const std::vector<CQN_SystemDevice>& devices, std::uint32_t vendorId,
                                      std::int32_t productId)
{
    char amp[32];
    char plus[32];
    std::snprintf(amp, sizeof amp, "vid_%04x&pid_%04x", vendorId, static_cast<unsigned>(productId) & 0xFFFFu);
    std::snprintf(plus, sizeof plus, "vid_%04x+pid_%04x", vendorId,
                  static_cast<unsigned>(productId) & 0xFFFFu);
    for (const CQN_SystemDevice& device : devices) {
        if (device.deviceClass != DeviceClass::UsbDevice)
            continue;
        const std::string id = device.IdText();
        if (id.find(amp) != std::string::npos || id.find(plus) != std::string::npos)
            return &device;
    }
    return nullptr;
}

/// Transfers are issued in slices so that Cancel is seen between them.
constexpr Milliseconds kSlice{250};

} // namespace

// --- bulk pipes ------------------------------------------------------------------------------

bool CQN_UsbBulkPipes::Open(const CQN_DeviceAccess& access, const std::string& node,
                            std::uint32_t preferredOut, std::uint32_t preferredIn, const CQN_Device& logger)
{
    // Drops a connection left from an earlier opening before the node is looked up again.
    Close();
    const std::vector<CQN_SystemDevice> devices = access.Enumerate();
    const CQN_SystemDevice* device = DeviceWithNode(devices, node);
    if (device == nullptr || access.usb == nullptr) {
        LogOpenFailure(logger, node, device == nullptr ? ENOENT : ENODEV);
        return false;
    }
    std::string error;
    int code = 0;
    connection_ = access.usb->Open(*device, error, code);
    if (!connection_) {
        // Some failures carry no code; EIO then stands in, so that the log does not show an error
        // of 0.
        LogOpenFailure(logger, node, code != 0 ? code : EIO);
        if (!error.empty())
            TransportLog(logger.GetLog(), "USB: " + error);
        return false;
    }
    out_ = 0;
    in_ = 0;
    bool preferredOutSeen = false;
    bool preferredInSeen = false;
    // The last bulk endpoint of each direction wins unless a preferred one turns up. With OUT
    // pipes 0x02 and 0x04 and a preference for 0x02, the loop ends with 0x04 and the lines below
    // put 0x02 back. A preference of 0 means none.
    for (const CQN_UsbEndpoint& endpoint : connection_->Endpoints()) {
        if (!endpoint.bulk)
            continue;
        if (endpoint.IsIn()) {
            in_ = endpoint.address;
            preferredInSeen = preferredInSeen || (preferredIn > 0 && endpoint.address == preferredIn);
        } else {
            out_ = endpoint.address;
            preferredOutSeen = preferredOutSeen || (preferredOut > 0 && endpoint.address == preferredOut);
        }
    }
    // A preferred address is used only if the device really has it as a bulk pipe of that
    // direction; otherwise the pipe found by the loop stays.
    if (preferredInSeen)
        in_ = static_cast<std::uint8_t>(preferredIn);
    if (preferredOutSeen)
        out_ = static_cast<std::uint8_t>(preferredOut);
    // Without a bulk IN pipe the device still takes a job; only reads fail.
    if (out_ == 0) {
        TransportLog(logger.GetLog(), "query interface result error");
        Close();
        return false;
    }
    return true;
}

bool CQN_UsbBulkPipes::WriteAll(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written,
                                Milliseconds timeout, CQN_Clock& clock, const CQN_CancelToken* cancel)
{
    written = 0;
    lastError_ = 0;
    if (!connection_)
        return false;
    // A time-out of 0 means no limit: the loop then ends only on completion, an error or Cancel.
    const bool limited = timeout.count() > 0;
    const ClockTime deadline = clock.Now() + timeout;
    std::vector<std::uint8_t> chunk;
    while (written < length) {
        if (cancel != nullptr && cancel->IsCancelled())
            return false;
        if (limited && clock.Now() >= deadline)
            return false;
        // Copies the unsent rest, since BulkTransfer serves both directions and takes a buffer it
        // may write to. If 512 of 1000 bytes have moved, the next chunk holds the last 488.
        chunk.assign(data + written, data + length);
        int moved = 0;
        const int result = connection_->BulkTransfer(out_, chunk.data(), static_cast<int>(chunk.size()),
                                                     moved, static_cast<unsigned>(kSlice.count()));
        // Counted before the result is checked, because a slice that ran out or failed may still
        // have moved bytes; leaving them out would send them twice or report too few.
        written += static_cast<std::uint32_t>(std::max(moved, 0));
        // A negative result is an error and is stored as a positive number. Cancel and the
        // deadline leave lastError_ at 0, which tells them apart from a failed transfer.
        if (result < 0) {
            lastError_ = -result;
            return false;
        }
        // A manual clock does not advance during a transfer, so the slice is slept on it;
        // otherwise the deadline would never arrive.
        if (result > 0 && clock.IsManual())
            clock.SleepFor(kSlice, cancel);
    }
    return true;
}

bool CQN_UsbBulkPipes::ReadSome(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
                                Milliseconds timeout, const CQN_CancelToken* cancel)
{
    count = 0;
    if (!connection_ || in_ == 0)
        return false;
    // Time is counted in slices instead of read from a clock: 600 ms become reads of 250, 250 and
    // 100 ms. A time-out of 0 repeats full slices until data, an error or Cancel.
    Milliseconds left = timeout.count() > 0 ? timeout : Milliseconds(0);
    for (;;) {
        if (cancel != nullptr && cancel->IsCancelled())
            return false;
        const Milliseconds slice = left.count() > 0 ? std::min(left, kSlice) : kSlice;
        int moved = 0;
        const int result = connection_->BulkTransfer(in_, buffer, static_cast<int>(capacity), moved,
                                                     static_cast<unsigned>(slice.count()));
        if (result < 0)
            return false;
        // An empty transfer that completed also ends the read, with a count of 0.
        if (moved > 0 || result == 0) {
            count = static_cast<std::uint32_t>(std::max(moved, 0));
            return true;
        }
        if (timeout.count() > 0) {
            left -= slice;
            // Running out of time is not a failure: the caller gets true with a count of 0 and
            // must check the count.
            if (left.count() <= 0)
                return true;
        }
    }
}

// --- bulk transport --------------------------------------------------------------------------

bool CQN_VeskDevice_GenericUsb::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString&)
{
    char line[48];
    std::snprintf(line, sizeof line, "Find GenUSB: %x, %x", vendorId, static_cast<unsigned>(productId));
    LogBuffered(line);
    SetPort(nullptr);
    const std::vector<CQN_SystemDevice> devices = access_.Enumerate();
    const CQN_SystemDevice* device = DeviceWithIds(devices, vendorId, productId);
    if (device == nullptr)
        return false;
    port_.name = CQN_WideString(device->node);
    return true;
}

bool CQN_VeskDevice_GenericUsb::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    return pipes_.Open(access_, port_.name.ToUtf8(), settings.preferredOutPipe, settings.preferredInPipe,
                       *this);
}

bool CQN_VeskDevice_GenericUsb::Close()
{
    pipes_.Close();
    return true;
}

bool CQN_VeskDevice_GenericUsb::WriteThroughPipes(const std::uint8_t* data, std::uint32_t length,
                                                  std::uint32_t& written)
{
    // The limit grows with the job: a total of 1000 ms and a multiplier of 2 give 2000 ms for 500
    // bytes. The product is taken in 64 bits so that a long job cannot wrap it. When both settings
    // are 0, the write has no limit.
    const Milliseconds timeout(settings_.writeTotalTimeout +
                               static_cast<std::uint64_t>(settings_.writeTotalMultiplier) * length);
    return pipes_.WriteAll(data, length, written, timeout, Clock(), Cancel());
}

bool CQN_VeskDevice_GenericUsb::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    const bool ok = WriteThroughPipes(data, length, written);
    if (!ok)
        LogLine("Write failed: " + std::to_string(length) + " -> " + std::to_string(written));
    return ok;
}

bool CQN_VeskDevice_GenericUsb::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    // Scales with the buffer's capacity, not with the bytes that arrive, so a larger buffer can
    // wait longer.
    const Milliseconds timeout(settings_.readTotalTimeout +
                               static_cast<std::uint64_t>(settings_.readTotalMultiplier) * capacity);
    return pipes_.ReadSome(buffer, capacity, count, timeout, Cancel());
}

// The ids passed in are ignored: the first USB device of kVendorId that has a node is taken,
// whatever its product.
bool CQN_VeskDevice_GenericMimakiUsb::Find(std::uint32_t, std::int32_t, const CQN_WideString&)
{
    SetPort(nullptr);
    for (const CQN_SystemDevice& device : access_.Enumerate()) {
        if (device.deviceClass == DeviceClass::UsbDevice && device.vendorId == kVendorId &&
            !device.node.empty()) {
            port_.name = CQN_WideString(device.node);
            return true;
        }
    }
    return false;
}

bool CQN_VeskDevice_GenericMimakiUsb::Write(const std::uint8_t* data, std::uint32_t length,
                                            std::uint32_t& written)
{
    const bool ok = WriteThroughPipes(data, length, written);
    if (!ok) {
        char line[96];
        // Gives the error in hex and decimal; 0 means that the write was cancelled, ran out of
        // time or had no connection.
        std::snprintf(line, sizeof line, "Write failed (%x, %d): %u -> %u", pipes_.LastError(),
                      pipes_.LastError(), length, written);
        LogLine(line);
    }
    return ok;
}

// --- CH375 -------------------------------------------------------------------------------------

bool CQN_UsbDeviceCh375::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString&)
{
    node_.clear();
    const std::vector<CQN_SystemDevice> devices = access_.Enumerate();
    if (const CQN_SystemDevice* device = DeviceWithIds(devices, vendorId, productId))
        node_ = device->node;
    return !node_.empty();
}

bool CQN_UsbDeviceCh375::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Starting from 0 makes the first packet of each opening take the longer pause in WritePacket.
    acknowledged_ = 0;
    // The zeros state no pipe preference, so the last bulk pipe found in each direction is used.
    return !node_.empty() && pipes_.Open(access_, node_, 0, 0, *this);
}

bool CQN_UsbDeviceCh375::Close()
{
    pipes_.Close();
    acknowledged_ = 0;
    return true;
}

// Sends one packet and waits for its acknowledgement; true means that the bridge confirmed it, not
// merely that the bytes went out.
bool CQN_UsbDeviceCh375::WritePacket(const std::uint8_t* data, std::uint32_t length)
{
    std::uint32_t sent = 0;
    if (!pipes_.WriteAll(data, length, sent, kTimeout, Clock(), Cancel()))
        return false;
    // The bridge answers each packet before it takes the next; the first
    // answer after opening needs a moment longer.
    if (acknowledged_ == 0 && !Clock().SleepFor(kFirstAnswerPause, Cancel()))
        return false;
    std::uint8_t reply[kPacketSize];
    // Empty or different answers each use up one attempt, while a failed read gives up at once.
    for (int attempt = 0; attempt < kAcknowledgementReads; ++attempt) {
        std::uint32_t got = 0;
        if (!pipes_.ReadSome(reply, sizeof reply, got, kTimeout, Cancel()))
            return false;
        if (got > 0 && reply[0] == kAcknowledgement) {
            ++acknowledged_;
            return true;
        }
    }
    return false;
}

bool CQN_UsbDeviceCh375::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    // An empty write is refused here, although WriteAll on an open connection accepts one.
    if (!IsOpen() || length == 0)
        return false;
    while (written < length) {
        const std::uint32_t piece = std::min(kPacketSize, length - written);
        if (!WritePacket(data + written, piece)) {
            LogLine("CH375 packet not acknowledged: " + std::to_string(written) + " of " +
                    std::to_string(length));
            return false;
        }
        // Advances only after the acknowledgement, so on failure `written` counts just the
        // confirmed bytes, even if part of the next packet had gone out.
        written += piece;
    }
    return true;
}

bool CQN_UsbDeviceCh375::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    return IsOpen() && pipes_.ReadSome(buffer, capacity, count, kTimeout, Cancel());
}

bool CQN_VeskDevice_GenericCh375::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Without a device_ to forward to, opening fails, though the settings are already stored.
    return device_ && Device().Open(settings);
}
