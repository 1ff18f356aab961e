/*
 * Plays the USB, spooler, Bluetooth and FTDI sides of a cutter connection without hardware. Tests
 * set the answers in the public fields of the fakes, and the connections and jobs handed out write
 * what they receive back into the fake that made them. That fake must therefore outlive them. The
 * FTDI fake differs: its entries are plain functions that find their data through one global
 * pointer, so a single instance is in effect at a time.
 */
#include "transports/FakeDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Holds no data of its own: endpoints, replies, results and sent bytes all live in the access
// object, where a test can change them while the connection is open.
class FakeUsbConnection final : public CQN_UsbConnection
{
public:
    explicit FakeUsbConnection(CQN_FakeUsbAccess& access) : access_(access) {}
    const std::vector<CQN_UsbEndpoint>& Endpoints() const override { return access_.endpoints; }

    int BulkTransfer(std::uint8_t endpoint, std::uint8_t* data, int length, int& transferred,
                     unsigned) override
    {
        transferred = 0;
        // Bit 0x80 of a USB endpoint address gives the direction: 0x02 is a write to the device,
        // 0x81 a read from it.
        if ((endpoint & 0x80) == 0) {
            // A scripted failure returns with `transferred` at 0 and records nothing in `sent`.
            if (access_.writeResult != 0)
                return access_.writeResult;
            access_.sent.emplace_back(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
            transferred = length;
            return 0;
        }
        // With no reply queued the read fails at once with a nonzero code instead of waiting; the
        // timeout is ignored.
        if (access_.replies.empty())
            return 1;
        // This has to be a copy, since pop_front destroys the queued string. One read uses up one
        // reply: of 10 bytes read with a length of 4, the first 4 arrive and the rest are gone.
        const std::string reply = access_.replies.front();
        access_.replies.pop_front();
        const std::size_t n = std::min(reply.size(), static_cast<std::size_t>(length));
        std::memcpy(data, reply.data(), n);
        transferred = static_cast<int>(n);
        return 0;
    }

private:
    CQN_FakeUsbAccess& access_;
};

// Refers to its record by index, which stays right when a later StartJob appends to the list.
// Records must not be removed while a job is in use.
class FakeJob final : public CQN_SpoolerJob
{
public:
    FakeJob(CQN_FakeSpooler& spooler, std::size_t index) : spooler_(spooler), index_(index) {}
    bool Write(const std::uint8_t* data, std::size_t length) override
    {
        spooler_.jobs[index_].bytes.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    bool Finish() override
    {
        spooler_.jobs[index_].finished = true;
        return true;
    }

private:
    CQN_FakeSpooler& spooler_;
    std::size_t index_;
};

// The one fake library that the C entry points reach.
CQN_FakeFtdiLibrary* gLibrary = nullptr;

// Pads with zeros to the given digits, so Hex(0x11, 4) is "0011" and the call records have a fixed
// form to compare with.
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

// A refusal sets the code and the text together and is not counted, so `opens` tells how many
// connections were really handed out.
std::unique_ptr<CQN_UsbConnection> CQN_FakeUsbAccess::Open(const CQN_SystemDevice&, std::string& error,
                                                           int& code)
{
    code = deny ? EACCES : 0;
    if (deny) {
        error = "LIBUSB_ERROR_ACCESS";
        return nullptr;
    }
    ++opens;
    return std::make_unique<FakeUsbConnection>(*this);
}

bool CQN_FakeSpooler::HasPrinter(const std::string& printer, std::string& error)
{
    if (std::find(printers.begin(), printers.end(), printer) != printers.end())
        return true;
    error = "no such printer";
    return false;
}

std::unique_ptr<CQN_SpoolerJob> CQN_FakeSpooler::StartJob(const std::string& printer,
                                                          const std::string& title, std::string& error)
{
    if (!HasPrinter(printer, error))
        return nullptr;
    // The record starts without bytes and unfinished, and stays in the list after the job object
    // is gone. An unknown printer leaves no record.
    jobs.push_back({printer, title, {}, false});
    return std::make_unique<FakeJob>(*this, jobs.size() - 1);
}

CQN_FakeBluetoothAccess::~CQN_FakeBluetoothAccess()
{
    if (farEnd_ >= 0)
        close(farEnd_);
}

std::vector<CQN_BluetoothPeer> CQN_FakeBluetoothAccess::Inquire(std::string&)
{
    return peers;
}

// Joins the caller to the test by a socket pair: the caller gets one end to use and close, and the
// fake keeps the other as the device's side. An address that is not among `peers` fails as an
// unreachable host.
int CQN_FakeBluetoothAccess::ConnectSerialPort(const std::string& address, int& error)
{
    error = 0;
    const bool known = std::any_of(peers.begin(), peers.end(),
                                   [&](const CQN_BluetoothPeer& peer) { return peer.address == address; });
    if (!known) {
        error = EHOSTUNREACH;
        return -1;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = errno;
        return -1;
    }
    // One far end is kept at a time. The old one is closed only after the new pair exists, so a
    // failed attempt leaves the earlier link standing.
    if (farEnd_ >= 0)
        close(farEnd_);
    farEnd_ = pair[1];
    connected.push_back(address);
    return pair[0];
}

// The table takes C function pointers, and a lambda converts to one only if it captures nothing,
// so the entries reach this object through gLibrary. Set that first; a second instance would take
// over the calls of the first one's table.
CQN_FakeFtdiLibrary::CQN_FakeFtdiLibrary()
{
    gLibrary = this;
    table_.getLibraryVersion = [](std::uint32_t* version) -> std::uint32_t {
        *version = gLibrary->libraryVersion;
        return 0;
    };
    table_.createDeviceInfoList = [](std::uint32_t* count) -> std::uint32_t {
        *count = static_cast<std::uint32_t>(gLibrary->chips.size());
        // The count is filled in even when `listStatus` reports a failure.
        return gLibrary->listStatus;
    };
    table_.getDeviceInfoList = [](CQN_FtdiLibrary::DeviceInfo* list, std::uint32_t* count) -> std::uint32_t {
        // FTDI's library writes every device into the list and answers their
        // number: a caller whose list is shorter gets it overrun. The fake
        // writes no further than the count the caller gave and records that.
        if (gLibrary->chips.size() > *count)
            gLibrary->calls.push_back("list overrun " + std::to_string(gLibrary->chips.size()) + " into " +
                                      std::to_string(*count));
        // Bounded by both sizes: 3 chips and room for 2 fill entries 0 and 1 and record "list
        // overrun 3 into 2", and the count still comes back as 3.
        for (std::size_t i = 0; i < gLibrary->chips.size() && i < *count; ++i) {
            const Chip& chip = gLibrary->chips[i];
            list[i].id = chip.id;
            list[i].flags = chip.flags;
            list[i].type = chip.type;
            list[i].location = chip.location;
            // snprintf cuts a long text to the field and ends it with a zero; the serial number is
            // treated alike.
            std::snprintf(list[i].description, sizeof list[i].description, "%s", chip.description.c_str());
            std::snprintf(list[i].serialNumber, sizeof list[i].serialNumber, "%s", chip.serial.c_str());
        }
        *count = static_cast<std::uint32_t>(gLibrary->chips.size());
        return 0;
    };
    table_.open = [](int index, void** handle) -> std::uint32_t {
        // Recorded before the outcome is known, so failed attempts show up too.
        gLibrary->calls.push_back("open " + std::to_string(index));
        const bool listed = index >= 0 && static_cast<std::size_t>(index) < gLibrary->chips.size();
        Chip* chip = listed ? &gLibrary->chips[static_cast<std::size_t>(index)] : nullptr;
        // A failing chip returns its status and leaves the handle untouched. Otherwise the handle
        // is the chip's own address, or the library's for an index outside the list.
        if (chip != nullptr && chip->openStatus != 0)
            return chip->openStatus;
        *handle = chip != nullptr ? static_cast<void*>(chip) : gLibrary;
        return 0;
    };
    table_.getDriverVersion = [](void*, std::uint32_t* version) -> std::uint32_t {
        *version = gLibrary->driverVersion;
        return 0;
    };
    table_.getComPortNumber = [](void* handle, std::int32_t* port) -> std::uint32_t {
        *port = -1;
        // The handle is matched by address and not followed, so one that belongs to no chip yields
        // port -1. Moving the chips in memory while a handle is open would break the match.
        for (const Chip& chip : gLibrary->chips)
            if (&chip == handle)
                *port = chip.comPort;
        return 0;
    };
    table_.close = [](void*) -> std::uint32_t {
        gLibrary->calls.push_back("close");
        // Nothing is freed, as the handle merely points at data the fake keeps.
        return 0;
    };
    table_.setBaudRate = [](void*, std::uint32_t baud) -> std::uint32_t {
        gLibrary->calls.push_back("baud " + std::to_string(baud));
        return 0;
    };
    // Succeeds without a record, so a test cannot see a reset in `calls`.
    table_.resetDevice = [](void*) -> std::uint32_t { return 0; };
    table_.setTimeouts = [](void*, std::uint32_t readMs, std::uint32_t writeMs) -> std::uint32_t {
        gLibrary->calls.push_back("timeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
        return 0;
    };
    table_.setDataCharacteristics = [](void*, std::uint8_t bits, std::uint8_t stop,
                                       std::uint8_t parity) -> std::uint32_t {
        // to_string turns the byte arguments into numbers, not characters: 8, 0, 0 becomes "data 8
        // 0 0".
        gLibrary->calls.push_back("data " + std::to_string(bits) + " " + std::to_string(stop) + " " +
                                  std::to_string(parity));
        return 0;
    };
    table_.setFlowControl = [](void*, std::uint16_t mode, std::uint8_t xon,
                               std::uint8_t xoff) -> std::uint32_t {
        // Hexadecimal here, so mode 0x0100 with 0x11 and 0x13 reads "flow 0100 11 13".
        gLibrary->calls.push_back("flow " + Hex(mode, 4) + " " + Hex(xon, 2) + " " + Hex(xoff, 2));
        return 0;
    };
    table_.write = [](void*, const void* data, std::uint32_t length,
                      std::uint32_t* written) -> std::uint32_t {
        // Data goes to `written`, apart from `calls`, and successive writes run together without a
        // mark between them.
        gLibrary->written.append(static_cast<const char*>(data), length);
        *written = length;
        return 0;
    };
    table_.read = [](void*, void*, std::uint32_t, std::uint32_t* count) -> std::uint32_t {
        *count = 0;
        // A read succeeds with 0 bytes, whatever `queued` makes getQueueStatus report.
        return 0;
    };
    table_.getStatus = [](void*, std::uint32_t* receive, std::uint32_t* transmit,
                          std::uint32_t* events) -> std::uint32_t {
        *receive = *transmit = *events = 0;
        return 0;
    };
    table_.getQueueStatus = [](void*, std::uint32_t* receive) -> std::uint32_t {
        gLibrary->calls.push_back("queue");
        *receive = gLibrary->queued;
        return 0;
    };
    table_.setUsbParameters = [](void*, std::uint32_t inSize, std::uint32_t outSize) -> std::uint32_t {
        gLibrary->calls.push_back("usb " + std::to_string(inSize) + " " + std::to_string(outSize));
        return 0;
    };
    table_.setChars = [](void*, std::uint8_t event, std::uint8_t eventOn, std::uint8_t error,
                         std::uint8_t errorOn) -> std::uint32_t {
        // The characters are in hexadecimal and their switches in decimal: 0x0D on and 0 off gives
        // "chars 0D 1 00 0".
        gLibrary->calls.push_back("chars " + Hex(event, 2) + " " + std::to_string(eventOn) + " " +
                                  Hex(error, 2) + " " + std::to_string(errorOn));
        return 0;
    };
    table_.setLatencyTimer = [](void*, std::uint8_t ms) -> std::uint32_t {
        gLibrary->calls.push_back("latency " + std::to_string(ms));
        return 0;
    };
    table_.setBitMode = [](void*, std::uint8_t mask, std::uint8_t mode) -> std::uint32_t {
        gLibrary->calls.push_back("bitmode " + Hex(mask, 2) + " " + Hex(mode, 2));
        return 0;
    };
}

// Makes the table look like that of a library lacking these functions. A caller has to test such
// an entry for null before using it. The entries do not come back for this instance.
void CQN_FakeFtdiLibrary::DropOptional()
{
    table_.getDriverVersion = nullptr;
    table_.getComPortNumber = nullptr;
    table_.getQueueStatus = nullptr;
    table_.setUsbParameters = nullptr;
    table_.setChars = nullptr;
    table_.setLatencyTimer = nullptr;
    table_.setBitMode = nullptr;
}

CQN_FakeFtdiLibrary::~CQN_FakeFtdiLibrary()
{
    // Cleared only if still its own, so that destroying an older instance does not cut off a newer
    // one.
    if (gLibrary == this)
        gLibrary = nullptr;
}
