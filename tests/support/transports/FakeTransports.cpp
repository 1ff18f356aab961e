/*
 * Stands in for the cutter side of a search, so that a test can script what is found and read back
 * what was tried. The factory hands each transport a pointer to its one journal and a copy of the
 * findable steps; Find writes its step as text, and that same text decides whether it succeeds.
 * Opened transports collect written bytes and play back queued answers. The owner, the device list
 * and the log reader supply the surroundings.
 */
#include "transports/FakeTransports.h"

#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Indexed by the numeric value of TransportPlace, so the order must follow the enumerators. A
// missing name would shift the later ones and leave a null pointer at the end.
constexpr std::array<const char*, kTransportPlaceCount> kPlaceNames{
    "Cdc",      "UsbPrinter", "Spooler",      "ComPort",  "Bluetooth", "BluetoothLE", "Ch375",
    "Ftdi",     "Cp210",      "LocalNetwork", "AirPrint", "Tcp",       "Parallel",    "WinUsb",
    "SummaUsb", "MimakiUsb",  "IOKit",        "SagaTcp",  "File"};

} // namespace

const char* PlaceName(TransportPlace place)
{
    return kPlaceNames[static_cast<std::size_t>(place)];
}

CQN_DevicePort CQN_FakeOwner::GetCurrentPort() const
{
    // Only codes 1 to 8 look up their own entry. With kind 9 current, the USB port is returned
    // even if an entry 9 was remembered, whereas GetPortOfKind returns that entry.
    const int code = static_cast<int>(kind);
    const bool ownPort = code >= 1 && code <= 8;
    return GetPortOfKind(ownPort ? kind : ConnectionKind::Usb);
}

CQN_DevicePort CQN_FakeOwner::GetPortOfKind(ConnectionKind which) const
{
    const auto found = ports.find(static_cast<int>(which));
    if (found != ports.end())
        return found->second;
    // A kind without a remembered port still yields a port labelled with that kind, its other
    // fields at their defaults.
    CQN_DevicePort empty;
    empty.kind = which;
    return empty;
}

bool CQN_FakeOwner::WriteCutSessionCutter(CQN_XmlWriter& writer) const
{
    writer.PutString(cutterXml);
    return true;
}

CQN_SystemDevice& CQN_FakeDeviceEnumerator::Add(DeviceClass deviceClass, std::string node,
                                                std::uint16_t vendorId, std::uint16_t productId,
                                                std::string driver)
{
    CQN_SystemDevice device;
    device.deviceClass = deviceClass;
    device.node = std::move(node);
    // A vendor id of 0 makes the device a non-USB one.
    device.isUsb = vendorId != 0;
    device.vendorId = vendorId;
    device.productId = productId;
    device.driver = std::move(driver);
    device.busNumber = 1;
    // Computed before the device is appended: the first gets address 2, the second 3.
    device.deviceAddress = static_cast<std::uint8_t>(devices.size() + 2);
    devices.push_back(device);
    // The reference points into the vector, so finish with it before the next Add, which may move
    // the elements.
    return devices.back();
}

CQN_RecordingTransport::CQN_RecordingTransport(CQN_TransportOwner* owner, std::string placeName,
                                               CQN_TransportJournal* journal,
                                               std::vector<std::string> findable)
    : CQN_VeskDevice_GenericBase(owner), place_(std::move(placeName)), journal_(journal),
      findable_(std::move(findable))
{
}

bool CQN_RecordingTransport::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString& text)
{
    char entry[96];
    // A name, or a Bluetooth place asked with neither ids nor name, gives the quoted form; the
    // prefix test covers BluetoothLE too. Thus 0x0403 and 0x6001 on ComPort give "ComPort
    // 0403:6001", while zero ids and no name on Bluetooth give an empty pair of quotes. Entries
    // are cut at 95 characters, and a findable step must equal the cut text.
    if (!text.IsEmpty() || (vendorId == 0 && productId == 0 && place_.rfind("Bluetooth", 0) == 0))
        std::snprintf(entry, sizeof entry, "%s \"%s\"", place_.c_str(), text.ToUtf8().c_str());
    else
        std::snprintf(entry, sizeof entry, "%s %04X:%04X", place_.c_str(), vendorId,
                      static_cast<unsigned>(productId));
    // Noted before the comparison, so that failed steps show in the journal as well.
    journal_->finds.emplace_back(entry);
    for (const std::string& wanted : findable_) {
        if (wanted == entry)
            return true;
    }
    return false;
}

bool CQN_RecordingTransport::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // A refused opening is journalled too; openResult only decides what follows.
    journal_->events.push_back("open " + place_);
    isOpen = openResult;
    return openResult;
}

bool CQN_RecordingTransport::Close()
{
    journal_->events.push_back("close " + place_);
    isOpen = false;
    return true;
}

bool CQN_RecordingTransport::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& count)
{
    count = 0;
    if (!isOpen)
        return false;
    this->written.append(reinterpret_cast<const char*>(data), length);
    count = length;
    return true;
}

bool CQN_RecordingTransport::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    if (!isOpen)
        return false;
    // An empty queue reads as success with zero bytes, unlike a closed transport, which fails.
    if (answers.empty())
        return true;
    std::string& next = answers.front();
    const std::size_t n = std::min<std::size_t>(capacity, next.size());
    std::copy(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    next.erase(0, n);
    // An answer stays at the front until it is used up: "ABCDE" read with a capacity of 2 comes as
    // "AB", "CD" and "E". A queued empty string is dropped here after producing one read of zero
    // bytes.
    if (next.empty())
        answers.pop_front();
    count = static_cast<std::uint32_t>(n);
    return true;
}

bool CQN_RecordingTransport::SetAddress(const CQN_WideString& host, std::uint32_t port)
{
    address = host.ToUtf8() + ":" + std::to_string(port);
    // Shares the list of search steps, so a test sees where the address was set among them.
    journal_->finds.push_back(place_ + " " + address);
    return true;
}

bool CQN_RecordingTransport::ListUsbPrinterPorts(CQN_DevicePortList& list, std::uint32_t vendorId,
                                                 std::int32_t productId)
{
    list.Clear();
    // Goes through Find, so the listing is journalled as a search step and the findable list
    // decides whether the one port appears.
    if (Find(vendorId, productId, {})) {
        CQN_DevicePort port;
        port.kind = ConnectionKind::Printer;
        port.name = "/dev/usb/lp0";
        list.AddUnique(port);
    }
    return !list.IsEmpty();
}

bool CQN_RecordingTransport::SendJob()
{
    // Counts the attempt even when the transport is closed and the job fails.
    ++jobsSent;
    return isOpen;
}

std::unique_ptr<CQN_VeskDevice_GenericBase> CQN_RecordingFactory::Create(TransportPlace place,
                                                                         CQN_TransportOwner* owner)
{
    // The findable steps are copied now, so later changes reach only transports made afterwards.
    // The journal is shared by pointer, so the factory must outlive its transports.
    auto transport = std::make_unique<CQN_RecordingTransport>(owner, PlaceName(place), &journal, findable);
    // A plain pointer beside the holder's ownership: it dangles once the holder destroys the
    // transport.
    made.push_back(transport.get());
    return transport;
}

bool CQN_RecordingFactory::ListNetworkServices(TransportPlace place, CQN_DevicePortList& list)
{
    // Every place other than LocalNetwork reads the print services.
    const std::unique_ptr<CQN_DevicePortList>& source =
        place == TransportPlace::LocalNetwork ? companions : printServices;
    // A missing directory fails, while a present but empty one succeeds and adds nothing. The
    // caller's list is not cleared first.
    if (!source)
        return false;
    for (const CQN_DevicePort& port : *source)
        list.AddUnique(port);
    return true;
}

CQN_TestLog::CQN_TestLog(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr ? folder : "/tmp") + "/" + name;
    // Empties a file left by an earlier run, whose lines would otherwise be read as this test's.
    std::ofstream(path_, std::ios::trunc).close();
    CQN_FilePath path;
    path.SetPath(path_);
    log_.SetPath(path);
}

std::vector<std::string> CQN_TestLog::Lines() const
{
    std::vector<std::string> lines;
    // A log that moved on to a time-stamped name is read there.
    std::ifstream in(log_.GetPath().GetPathUtf8());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool CQN_TestLog::Contains(const std::string& line) const
{
    const std::vector<std::string> lines = Lines();
    // Matches whole lines, not parts of them.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
