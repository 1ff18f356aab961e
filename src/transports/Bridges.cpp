/*
 * Finds, opens and moves bytes through USB-to-serial bridges: FTDI chips, CP210x chips and CDC
 * devices. A transport's Find picks a device, its Open hands over the port record and programs the
 * line, and Write and Read then forward to that device. The serial line forms share the helpers
 * below for opening, writing and reading, so a change there reaches all three families. FTDI has a
 * second form that calls the vendor's library through a table of function pointers, used when no
 * matching serial line turns up. The FTDI transport must have a successful Find before Open,
 * because a raw pointer to the chosen form steers its later calls.
 */
#include "transports/Bridges.h"

#include "transports/ComPort.h"
#include "transports/TransportLog.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

namespace {

/// Opens a bridge's line by its port record and programs it from the settings;
/// the clock serves the closing of a line that refused them.
bool OpenBridgeLine(CQN_Device& device, CQN_SerialLine& line, const CQN_DevicePort& port,
                    const CQN_CommSettings& settings, const char* failureFormat, CQN_Clock& clock)
{
    // An empty node means the port record leads to no device node. No opening is tried then and
    // error stays 0, so ENOENT is reported in its place in both log lines.
    const std::string node = SerialNodeOfPort(port);
    int error = 0;
    if (node.empty() || !line.Open(node, error)) {
        // The prefix is optional: with a null failureFormat this line is left out, and
        // LogOpenFailure below still reports the failure.
        if (failureFormat != nullptr)
            TransportLog(device.GetLog(),
                         std::string(failureFormat) + std::to_string(node.empty() ? ENOENT : error));
        LogOpenFailure(device, node, node.empty() ? ENOENT : error);
        return false;
    }
    std::string reason;
    // The settings can be applied only to an open line, so a refusal is found after the node is
    // already held.
    if (!settings.ApplyToLine(line, &reason)) {
        TransportLog(device.GetLog(), "Line settings refused: " + reason);
        // A failed opening holds nothing: the node is free for the next try.
        (void)line.Close(clock, nullptr, false);
        return false;
    }
    return true;
}

bool WriteLine(CQN_SerialLine& line, const std::uint8_t* data, std::uint32_t length, std::uint32_t& written,
               CQN_Clock& clock, const CQN_CancelToken* cancel, CQN_DebugLog* log)
{
    // Cleared before the call, so the caller has a defined count whatever happens. After a failure
    // it tells how much went out: if 60 of 100 bytes were taken, the answer is false, written is
    // 60 and the log ends in "100 -> 60".
    written = 0;
    std::size_t done = 0;
    std::string reason;
    const bool ok = line.WriteAll(data, length, done, clock, cancel, reason);
    written = static_cast<std::uint32_t>(done);
    if (!ok)
        TransportLog(log, "Write failed: " + reason + "; " + std::to_string(length) + " -> " +
                              std::to_string(done));
    return ok;
}

// Works like WriteLine in the other direction, but takes no log: the reason for a failed read is
// dropped, and the caller learns only false and the count.
bool ReadLine(CQN_SerialLine& line, std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
              CQN_Clock& clock, const CQN_CancelToken* cancel)
{
    count = 0;
    std::size_t got = 0;
    std::string reason;
    const bool ok = line.Read(buffer, capacity, got, clock, cancel, reason);
    count = static_cast<std::uint32_t>(got);
    return ok;
}

// Hands the line one byte per call and stops at the first that fails. That byte is not counted: a
// failure on the third of five bytes answers false with written at 2. A length of zero answers
// true with nothing written. Failures are not logged here, unlike in WriteLine.
bool WriteEachByte(CQN_SerialLine& line, const std::uint8_t* data, std::uint32_t length,
                   std::uint32_t& written, CQN_Clock& clock, const CQN_CancelToken* cancel)
{
    written = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        std::size_t done = 0;
        std::string reason;
        if (!line.WriteAll(data + i, 1, done, clock, cancel, reason))
            return false;
        written += static_cast<std::uint32_t>(done);
    }
    return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Both sides are lowered into copies, so neither argument has to be in small letters already.
    return CQN_Device::ToLowerCopy(a) == CQN_Device::ToLowerCopy(b);
}

} // namespace

// --- FTDI base ---------------------------------------------------------------------------

bool CQN_FtdiBase::Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written)
{
    // The base forms refuse and clear their outputs, so a derived class that leaves one out still
    // gives its callers defined values.
    written = 0;
    return false;
}

bool CQN_FtdiBase::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}

bool CQN_FtdiBase::GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events)
{
    receive = transmit = events = 0;
    return false;
}

bool CQN_FtdiBase::WriteSlow(const std::uint8_t*, std::uint32_t, std::uint32_t& written)
{
    written = 0;
    return false;
}

// --- FTDI serial line --------------------------------------------------------------------

CQN_FtdiDeviceIO::~CQN_FtdiDeviceIO()
{
    // During destruction a virtual call resolves to this class's own version, so this Close runs
    // while line_ still exists.
    Close();
}

// Matches by ids alone; the text is ignored. The port record is filled with the line's instance
// id, whereas FindByDescription fills it with the description.
bool CQN_FtdiDeviceIO::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString&)
{
    SetPort(nullptr);
    const std::optional<CQN_ComPortEntry> entry = FindComPortById(access_, vendorId, productId);
    if (!entry)
        return false;
    FillPortFromLine(port_, *entry, entry->device.InstanceId());
    return true;
}

bool CQN_FtdiDeviceIO::FindByDescription(std::string_view lowerText)
{
    SetPort(nullptr);
    const std::optional<CQN_ComPortEntry> entry = FindComPortByDescription(access_, lowerText);
    if (!entry)
        return false;
    FillPortFromLine(port_, *entry, entry->device.Description());
    return true;
}

bool CQN_FtdiDeviceIO::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // The prefix is followed by the error number. With no node, for example, Linux's ENOENT gives
    // "Dev CreateFile error: 2".
    return OpenBridgeLine(*this, line_, port_, settings, "Dev CreateFile error: ", Clock());
}

bool CQN_FtdiDeviceIO::Close()
{
    return CloseLine(line_);
}

bool CQN_FtdiDeviceIO::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    return WriteLine(line_, data, length, written, Clock(), Cancel(), log_);
}

bool CQN_FtdiDeviceIO::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    return ReadLine(line_, buffer, capacity, count, Clock(), Cancel());
}

// Accepts any mode and does nothing: the line form was programmed from the settings in Open.
bool CQN_FtdiDeviceIO::SetFlowControl(std::uint16_t, std::uint8_t, std::uint8_t)
{
    return true;
}

// A fixed answer that does not ask the line. The 1 in receive is there whether or not a byte
// waits, so it must not be used as a count of bytes to read.
bool CQN_FtdiDeviceIO::GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events)
{
    receive = 1;
    transmit = 0;
    events = 0;
    return true;
}

bool CQN_FtdiDeviceIO::WriteSlow(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    return WriteEachByte(line_, data, length, written, Clock(), Cancel());
}

// --- FTDI library ------------------------------------------------------------------------

bool CQN_FtdiLibrary::IsComplete() const
{
    // Names the entry points that CQN_FtdiDll calls without testing them for null. An entry left
    // out here, such as getQueueStatus or setBitMode, has to be tested at each call; one that
    // gains an untested call has to be added here.
    return createDeviceInfoList != nullptr && getDeviceInfoList != nullptr && open != nullptr &&
           close != nullptr && setBaudRate != nullptr && resetDevice != nullptr && setTimeouts != nullptr &&
           setDataCharacteristics != nullptr && setFlowControl != nullptr && write != nullptr &&
           read != nullptr && getStatus != nullptr;
}

namespace {

/// Binds FTDI's library by its usual names, once. It is the user's own
/// installation of the vendor's driver; the program ships none.
class DlopenFtdiLoader final : public CQN_FtdiLibraryLoader
{
public:
    const CQN_FtdiLibrary* Load() override
    {
        // The first attempt settles the answer for the life of this loader. A library installed
        // later is not noticed, and a failed search is not repeated at each Find.
        if (tried_)
            return complete_ ? &library_ : nullptr;
        tried_ = true;
        for (const char* name : {"libftd2xx.so", "libftd2xx.so.1"}) {
            // RTLD_NOW resolves the library's own function references while loading, so a library
            // with unmet dependencies fails here and not in the middle of a job. RTLD_LOCAL keeps
            // its symbols out of the look-ups of libraries loaded later.
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_ != nullptr)
                break;
        }
        if (handle_ == nullptr)
            return nullptr;
        Bind(library_.createDeviceInfoList, "FT_CreateDeviceInfoList");
        Bind(library_.getDeviceInfoList, "FT_GetDeviceInfoList");
        Bind(library_.open, "FT_Open");
        Bind(library_.close, "FT_Close");
        Bind(library_.setBaudRate, "FT_SetBaudRate");
        Bind(library_.resetDevice, "FT_ResetDevice");
        Bind(library_.setTimeouts, "FT_SetTimeouts");
        Bind(library_.setDataCharacteristics, "FT_SetDataCharacteristics");
        Bind(library_.setFlowControl, "FT_SetFlowControl");
        Bind(library_.write, "FT_Write");
        Bind(library_.read, "FT_Read");
        Bind(library_.getStatus, "FT_GetStatus");
        Bind(library_.getQueueStatus, "FT_GetQueueStatus");
        Bind(library_.setUsbParameters, "FT_SetUSBParameters");
        Bind(library_.setChars, "FT_SetChars");
        Bind(library_.setLatencyTimer, "FT_SetLatencyTimer");
        Bind(library_.setBitMode, "FT_SetBitMode");
        Bind(library_.getLibraryVersion, "FT_GetLibraryVersion");
        Bind(library_.getDriverVersion, "FT_GetDriverVersion");
        Bind(library_.getComPortNumber, "FT_GetComPortNumber");
        // The library counts as missing when a required entry point is.
        for (const char* required : {"FT_ListDevices", "FT_GetLibraryVersion", "FT_SetDivisor", "FT_Purge",
                                     "FT_ClrRts", "FT_ClrDtr", "FT_SetEventNotification"}) {
            // These names are tested for presence, not stored by this loop. On a miss complete_ is
            // still false, so later calls answer null as well, although handle_ is set.
            if (dlsym(handle_, required) == nullptr)
                return nullptr;
        }
        complete_ = library_.IsComplete();
        return complete_ ? &library_ : nullptr;
    }

private:
    template <class F> void Bind(F& entry, const char* name)
    {
        // dlsym gives an untyped pointer, and the cast takes the type of the table's field. A
        // missing name leaves the entry null, which is what IsComplete and the optional calls test
        // for. The field's declared signature must match the library's, since nothing checks it
        // here.
        entry = reinterpret_cast<F>(dlsym(handle_, name));
    }

    void* handle_ = nullptr;
    bool tried_ = false;
    bool complete_ = false;
    CQN_FtdiLibrary library_;
};

} // namespace

CQN_FtdiLibraryLoader& SystemFtdiLibraryLoader()
{
    // Built at the first call and shared from then on, so the library is looked for once per
    // process through this loader.
    static DlopenFtdiLoader loader;
    return loader;
}

CQN_FtdiDll::~CQN_FtdiDll()
{
    Close();
}

bool CQN_FtdiDll::LoadDriverLibrary()
{
    // Has to succeed before Find or OpenByIndex, which both refuse while library_ is null. Without
    // a loader in access_ the library simply counts as absent.
    library_ = access_.ftdiLibrary != nullptr ? access_.ftdiLibrary->Load() : nullptr;
    return library_ != nullptr;
}

bool CQN_FtdiDll::FreeDriverLibrary()
{
    // The device is closed first, because Close can release the handle only while library_ is
    // still set.
    Close();
    library_ = nullptr;
    return true;
}

bool CQN_FtdiDll::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString& text)
{
    // Forgets the last result first, so that after a failed search OpenByIndex refuses and does
    // not open an earlier device.
    index_ = -1;
    std::uint32_t count = 0;
    if (library_ == nullptr || library_->createDeviceInfoList(&count) != 0)
        return false;
    // The library reports its own count; at most a few hundred devices are
    // plausible on one computer.
    if (count > 1024)
        return false;
    // The extra element keeps the array non-empty when count is 0. The second call may write a
    // different count back, which is why the loop below is bounded by the array's size as well.
    std::vector<CQN_FtdiLibrary::DeviceInfo> nodes(count + 1);
    if (library_->getDeviceInfoList(nodes.data(), &count) != 0)
        return false;
    const std::string description = text.ToUtf8();
    for (std::uint32_t i = 0; i < count && i < nodes.size(); ++i) {
        const CQN_FtdiLibrary::DeviceInfo& node = nodes[i];
        // The id packs the vendor in the high half and the product in the low half: 0x04036001
        // gives 0x0403 and 0x6001. The product is cut to 16 bits before comparing, the vendor is
        // not, so a vendorId above 0xFFFF matches nothing.
        if ((node.id >> 16) != vendorId ||
            (node.id & 0xFFFF) != (static_cast<std::uint32_t>(productId) & 0xFFFF))
            continue;
        // strnlen bounds the name by its array, in case the text fills it without a terminating
        // zero.
        const std::string_view name(node.description, strnlen(node.description, sizeof node.description));
        // An empty text accepts the device on its ids alone; otherwise the whole description must
        // be equal, apart from case.
        if (description.empty() || EqualIgnoringCase(name, description))
            index_ = static_cast<int>(i);
        break;
    }
    return index_ >= 0;
}

bool CQN_FtdiDll::OpenByIndex()
{
    if (library_ == nullptr || index_ < 0)
        return false;
    // A handle still held is closed first, since open overwrites handle_ and the old one could no
    // longer be released.
    if (handle_ != nullptr)
        Close();
    // Zero is the library's success status, here and in the calls below.
    return library_->open(index_, &handle_) == 0;
}

bool CQN_FtdiDll::Close()
{
    if (library_ != nullptr && handle_ != nullptr)
        library_->close(handle_);
    // Cleared whatever the library answered, so a second Close, such as the destructor's, does not
    // pass the same handle again.
    handle_ = nullptr;
    return true;
}

// A best effort: the answer is true without an open device too, and the library's status is not
// passed on.
bool CQN_FtdiDll::ResetDevice()
{
    if (library_ != nullptr && handle_ != nullptr)
        library_->resetDevice(handle_);
    return true;
}

bool CQN_FtdiDll::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    if (library_ == nullptr || handle_ == nullptr)
        return false;
    // The library writes within its write time-out; go on until every byte
    // is out, and give up when a call moves nothing.
    while (written < length) {
        // Cancelling is noticed between calls, so one already under way first runs to its end or
        // its time-out. On false, written holds what the earlier calls moved.
        if (IsCancelled())
            return false;
        std::uint32_t moved = 0;
        // With 100 bytes to send and 60 moved by the first call, the next starts at data + 60 and
        // asks for 40. A call that reports an error adds nothing to written, even if it set moved.
        if (library_->write(handle_, data + written, length - written, &moved) != 0 || moved == 0)
            return false;
        written += moved;
    }
    return true;
}

// A read that times out still counts as success in this library, so true may come with a count
// below capacity, or with 0.
bool CQN_FtdiDll::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    return library_ != nullptr && handle_ != nullptr &&
           library_->read(handle_, buffer, capacity, &count) == 0;
}

bool CQN_FtdiDll::SetBaudRate(std::uint32_t baud)
{
    return library_ != nullptr && handle_ != nullptr && library_->setBaudRate(handle_, baud) == 0;
}

bool CQN_FtdiDll::SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff)
{
    return library_ != nullptr && handle_ != nullptr &&
           library_->setFlowControl(handle_, mode, xon, xoff) == 0;
}

bool CQN_FtdiDll::SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity)
{
    return library_ != nullptr && handle_ != nullptr &&
           library_->setDataCharacteristics(handle_, bits, stop, parity) == 0;
}

bool CQN_FtdiDll::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs)
{
    return library_ != nullptr && handle_ != nullptr && library_->setTimeouts(handle_, readMs, writeMs) == 0;
}

// The outputs are filled by the library alone. Without an open device they keep the caller's old
// values, so read them only after true.
bool CQN_FtdiDll::GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events)
{
    return library_ != nullptr && handle_ != nullptr &&
           library_->getStatus(handle_, &receive, &transmit, &events) == 0;
}

bool CQN_FtdiDll::GetQueueStatus(std::uint32_t& receive)
{
    receive = 0;
    // This entry point is optional, as are those of the next four methods: the library can count
    // as complete without them. Each is therefore tested here, and a missing one answers false
    // instead of calling through null.
    return Held() && library_->getQueueStatus != nullptr && library_->getQueueStatus(handle_, &receive) == 0;
}

bool CQN_FtdiDll::SetUSBParameters(std::uint32_t inSize, std::uint32_t outSize)
{
    return Held() && library_->setUsbParameters != nullptr &&
           library_->setUsbParameters(handle_, inSize, outSize) == 0;
}

bool CQN_FtdiDll::SetChars(std::uint8_t eventChar, std::uint8_t eventEnabled, std::uint8_t errorChar,
                           std::uint8_t errorEnabled)
{
    return Held() && library_->setChars != nullptr &&
           library_->setChars(handle_, eventChar, eventEnabled, errorChar, errorEnabled) == 0;
}

bool CQN_FtdiDll::SetLatencyTimer(std::uint8_t milliseconds)
{
    return Held() && library_->setLatencyTimer != nullptr &&
           library_->setLatencyTimer(handle_, milliseconds) == 0;
}

bool CQN_FtdiDll::SetBitMode(std::uint8_t mask, std::uint8_t mode)
{
    return Held() && library_->setBitMode != nullptr && library_->setBitMode(handle_, mask, mode) == 0;
}

bool CQN_FtdiDll::WriteSlow(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    if (library_ == nullptr || handle_ == nullptr)
        return false;
    for (std::uint32_t i = 0; i < length; ++i) {
        // The pause comes before each byte, the first included, so 50 bytes take at least 50 ms. A
        // cancelled pause ends the call with false, and written keeps the count so far.
        if (!Clock().SleepFor(Milliseconds(1), Cancel()))
            return false;
        std::uint32_t moved = 0;
        if (library_->write(handle_, data + i, 1, &moved) == 0)
            written += moved;
    }
    return true;
}

// --- FTDI transport -------------------------------------------------------------------------

bool CQN_VeskDevice_GenericFtdi::Find(std::uint32_t vendorId, std::int32_t productId,
                                      const CQN_WideString& text)
{
    // active_ points into line_ or library_ without owning either. It is cleared before line_ is
    // replaced, as it would otherwise point at a destroyed object.
    active_ = nullptr;
    line_ = std::make_unique<CQN_FtdiDeviceIO>(access_);
    line_->SetLog(log_);
    // The ids are tried first, then any line whose description fits the text. Only when both fail
    // is the vendor's library loaded.
    if (line_->Find(vendorId, productId, text) || line_->FindByDescription("usb serial port")) {
        active_ = line_.get();
        port_ = line_->GetPort();
        return true;
    }
    line_.reset();
    library_ = std::make_unique<CQN_FtdiDll>(access_);
    library_->SetLog(log_);
    // Loading has to come first, as Find answers false without a library. This path leaves port_
    // alone, because the library form is addressed by index and not by a port.
    if (library_->LoadDriverLibrary() && library_->Find(vendorId, productId, text)) {
        active_ = library_.get();
        return true;
    }
    library_.reset();
    return false;
}

bool CQN_VeskDevice_GenericFtdi::Open(const CQN_CommSettings& settings)
{
    if (active_ == nullptr) {
        LogLine("Open failed");
        return false;
    }
    // Log, clock and cancel token are handed over again at each opening, so the device uses the
    // transport's present ones and not those from the time of Find.
    active_->SetLog(log_);
    active_->SetClock(&Clock());
    active_->SetCancel(Cancel());
    // The transport's own port record takes precedence over the one the line form found, so a port
    // changed after Find is the one opened.
    if (active_ == line_.get() && port_.IsUsable())
        line_->SetPort(&port_);
    if (!active_->Open(settings)) {
        LogLine("Open failed");
        return false;
    }
    if (active_ == library_.get()) {
        // The library form takes its line from the settings of this opening.
        bool ok = library_->SetBaudRate(settings.baud);
        // The call stands before "&& ok" so that it runs even after an earlier failure; written
        // the other way round, the first failure would skip the remaining settings. The data
        // format is fixed here and not taken from the settings.
        ok = library_->SetDataCharacteristics(8, 0, 0) && ok;
        // Each handshake bit that is set makes its own call, in this order. With none set no call
        // is made, and the device keeps the flow control it has.
        const std::uint32_t h = settings.handshake;
        if ((h & Handshake::DtrDsr) != 0)
            ok = library_->SetFlowControl(FtdiFlow::DtrDsr, settings.xonChar, settings.xoffChar) && ok;
        if ((h & Handshake::RtsCts) != 0)
            ok = library_->SetFlowControl(FtdiFlow::RtsCts, settings.xonChar, settings.xoffChar) && ok;
        if ((h & Handshake::XonXoff) != 0)
            ok = library_->SetFlowControl(FtdiFlow::XonXoff, settings.xonChar, settings.xoffChar) && ok;
        ok = library_->SetTimeouts(200, 200) && ok;
        if (!ok) {
            LogLine("Line settings refused: " + std::to_string(settings.baud) + " baud");
            // The device is already open at this point, so it is released before failing;
            // otherwise a failed Open would go on holding it.
            library_->Close();
            return false;
        }
    }
    return true;
}

bool CQN_VeskDevice_GenericFtdi::Close()
{
    // False when nothing was found. active_ is kept, so the same device can be opened again
    // without another Find.
    return active_ != nullptr && active_->Close();
}

bool CQN_VeskDevice_GenericFtdi::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    return active_ != nullptr && active_->Write(data, length, written);
}

bool CQN_VeskDevice_GenericFtdi::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    return active_ != nullptr && active_->Read(buffer, capacity, count);
}

void CQN_VeskDevice_GenericFtdi::SetCancel(const CQN_CancelToken* cancel)
{
    // The base keeps the token for the next Open, and the device in use gets it at once, so a
    // change takes effect without reopening.
    CQN_VeskDevice_GenericBase::SetCancel(cancel);
    if (active_ != nullptr)
        active_->SetCancel(cancel);
}

// --- CP210x -----------------------------------------------------------------------------------

CQN_SiliconLabsCP210::~CQN_SiliconLabsCP210()
{
    Close();
}

// Ignores the ids and the text it is given: the bridge is recognised by its driver's description
// alone.
bool CQN_SiliconLabsCP210::Find(std::uint32_t, std::int32_t, const CQN_WideString&)
{
    SetPort(nullptr);
    const std::optional<CQN_ComPortEntry> entry = FindComPortByDescription(access_, "cp210x usb to uart");
    if (!entry)
        return false;
    FillPortFromLine(port_, *entry, ToLowerCopy(std::string_view(entry->device.Description())));
    return true;
}

bool CQN_SiliconLabsCP210::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Passes no prefix, so a failed opening leaves out the numbered error line that the FTDI form
    // writes.
    return OpenBridgeLine(*this, line_, port_, settings, nullptr, Clock());
}

bool CQN_SiliconLabsCP210::Close()
{
    return CloseLine(line_);
}

bool CQN_SiliconLabsCP210::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    return WriteLine(line_, data, length, written, Clock(), Cancel(), log_);
}

bool CQN_SiliconLabsCP210::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    return ReadLine(line_, buffer, capacity, count, Clock(), Cancel());
}

bool CQN_SiliconLabsCP210::WriteBytewise(const std::uint8_t* data, std::uint32_t length,
                                         std::uint32_t& written)
{
    return WriteEachByte(line_, data, length, written, Clock(), Cancel());
}

bool CQN_SiliconLabsCP210::ApplyTimeouts(const CQN_CommSettings& settings)
{
    // Replaces the line's time-outs as a whole with those derived from the settings, and answers
    // true without asking whether the line is open.
    line_.SetTimeouts(TimeoutsOf(settings));
    return true;
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::Find(std::uint32_t vendorId, std::int32_t productId,
                                                  const CQN_WideString& text)
{
    device_.SetLog(log_);
    if (!device_.Find(vendorId, productId, text))
        return false;
    // device_ is a member and lives as long as the transport, so active_ serves as a mark that the
    // device is in use, not as a choice between forms.
    active_ = &device_;
    port_ = device_.GetPort();
    return true;
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Set here as well as in Find, because Close clears it. A transport that has a usable port can
    // thus be opened again without a new search.
    active_ = &device_;
    device_.SetLog(log_);
    device_.SetClock(&Clock());
    device_.SetCancel(Cancel());
    if (port_.IsUsable())
        device_.SetPort(&port_);
    return device_.Open(settings);
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::Close()
{
    // The device's own result is dropped. Once active_ is null, Write and Read answer false with a
    // count of 0 until the next Find or Open.
    device_.Close();
    active_ = nullptr;
    return true;
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::Write(const std::uint8_t* data, std::uint32_t length,
                                                   std::uint32_t& written)
{
    written = 0;
    return active_ != nullptr && active_->Write(data, length, written);
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::Read(std::uint8_t* buffer, std::uint32_t capacity,
                                                  std::uint32_t& count)
{
    count = 0;
    return active_ != nullptr && active_->Read(buffer, capacity, count);
}

bool CQN_VeskDevice_GenericSiliconLabsCP210::ApplyTimeouts(const CQN_CommSettings& settings)
{
    return device_.ApplyTimeouts(settings);
}

// --- CDC ------------------------------------------------------------------------------------------

CQN_UsbDeviceCdc::~CQN_UsbDeviceCdc()
{
    Close();
}

bool CQN_UsbDeviceCdc::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString&)
{
    // Zero stands for nothing found. A hit keeps the line's number only and leaves port_ unfilled,
    // so the transport has to supply a port before Open.
    found_ = 0;
    const std::optional<CQN_ComPortEntry> entry = FindComPortById(access_, vendorId, productId, true);
    if (!entry)
        return false;
    found_ = entry->number;
    return true;
}

bool CQN_UsbDeviceCdc::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    if (!OpenBridgeLine(*this, line_, port_, settings, nullptr, Clock()))
        return false;
    // Starts from the line's present time-outs, so that the fields not named here keep their
    // values. This has to follow the opening and programming above to be what stands when Open
    // returns; a later ApplyTimeouts replaces these values.
    CQN_SerialLine::Timeouts timeouts = line_.GetTimeouts();
    timeouts.readInterval = 500;
    timeouts.readConstant = 500;
    timeouts.writeConstant = 500;
    line_.SetTimeouts(timeouts);
    return true;
}

bool CQN_UsbDeviceCdc::Close()
{
    return CloseLine(line_);
}

bool CQN_UsbDeviceCdc::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    return WriteLine(line_, data, length, written, Clock(), Cancel(), log_);
}

bool CQN_UsbDeviceCdc::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    return ReadLine(line_, buffer, capacity, count, Clock(), Cancel());
}

bool CQN_UsbDeviceCdc::ApplyTimeouts(const CQN_CommSettings& settings)
{
    line_.SetTimeouts(TimeoutsOf(settings));
    return true;
}

bool CQN_VeskDevice_GenericCDC::Find(std::uint32_t vendorId, std::int32_t productId,
                                     const CQN_WideString& text)
{
    if (!CQN_VeskDevice_GenericWrapper::Find(vendorId, productId, text))
        return false;
    // Relies on the base's Find having made device_ whenever it answers true. The number is the
    // only part of the port record set here.
    port_.number = device_->FoundNumber();
    return true;
}

bool CQN_VeskDevice_GenericCDC::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    CQN_UsbDeviceCdc& device = Device();
    // The device opens from its own port record, which its Find did not fill, so the transport's
    // record is handed over first.
    if (port_.IsUsable())
        device.SetPort(&port_);
    return device.Open(settings);
}

bool CQN_VeskDevice_GenericCDC::ApplyTimeouts(const CQN_CommSettings& settings)
{
    // False here means that there is no device yet, since the device's own version always answers
    // true.
    return device_ && device_->ApplyTimeouts(settings);
}
