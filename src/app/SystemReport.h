#pragma once
/// The system information report "VDN_SysInfo.txt" that a user sends to
/// support: the program's folders, the computer, the options and the
/// current cutter, and the ports a cutter may hang on, each section under
/// its bracketed name. Linux sources stand in for the system's: /proc,
/// /sys, /etc/hosts, the mounted file systems, the print queues, FTDI's
/// driver library where the user installed it and a Bluetooth device
/// inquiry that the caller runs.
///
/// Every query that fails leaves its line out; only losing the file stops
/// the report.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/Bluetooth.h"

class CQN_FtdiLibraryLoader;
class CQN_Spooler;
class CQN_VeskDocument;

/// Where the report reads the computer. `root` stands before the system
/// paths ("/proc/meminfo" is read from root + "proc/meminfo"), so that a
/// test can give a folder of its own.
struct CQN_SysInfoSources
{
    std::string root = "/";
    CQN_Spooler* queues = nullptr; ///< the print queues; none when null
    CQN_FtdiLibraryLoader* ftdiLibrary = nullptr; ///< FTDI's driver library; none when null
    std::string tempFolder;
    /// The screen: count and size of the whole desktop, the work area of the
    /// main window's screen, the colour depth and pixels per inch.
    int screenCount = 0, desktopWidth = 0, desktopHeight = 0;
    int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;
    int bitsPerPixel = 0, dpiX = 0, dpiY = 0;
    /// What a Bluetooth device inquiry found; none when it could not run.
    std::vector<CQN_BluetoothPeer> bluetoothPeers;
};

/// A GUID: the first three fields as numbers, then eight bytes.
struct CQN_Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0, data3 = 0;
    std::uint8_t data4[8] = {};
};

/// "%.8lX-%.4hX-%.4hX-" and the last eight bytes as two hexadecimal digits
/// each, with "-" after the second: upper case, without braces.
[[nodiscard]] std::string FormatGuidText(const CQN_Guid& guid);
/// The service class a device inquiry reports for a device: its class of
/// device in the first field of the Bluetooth base UUID.
[[nodiscard]] CQN_Guid BluetoothClassGuid(std::uint32_t deviceClass);

/// [SYSTEM], [MEMORY], [HOST], [SCREEN] and [DRIVE].
void WriteSysInfoSystem(std::string& out, const CQN_SysInfoSources& sources);
/// [PREFS] from the options and [DATA] from the current cutter and document.
void WriteSysInfoPrefs(const CQN_VeskDocument* document, std::string& out);
/// [FTDI]: the library's version and the FTDI serial converters (vendor
/// 0x0403, product 0x6001) that FTDI's library lists; "FTDI Dll not found"
/// without the library.
void WriteSysInfoFtdi(std::string& out, const CQN_SysInfoSources& sources);
/// [COM]: the serial ports.
void WriteSysInfoCom(std::string& out, const CQN_SysInfoSources& sources);
/// [USBPRINT]: the print queues, then the USB printers.
void WriteSysInfoUsbPrint(std::string& out, const CQN_SysInfoSources& sources);
/// [USB]: every USB device.
void WriteSysInfoUsb(std::string& out, const CQN_SysInfoSources& sources);
/// [BLUETOOTH]: the devices the inquiry found, each "NAME (service class)".
void WriteSysInfoBluetooth(std::string& out, const CQN_SysInfoSources& sources);

/// The whole report: the head, every section and "[END]".
[[nodiscard]] std::string BuildSystemReport(const std::string& programFolder, const std::string& desktopFolder,
                                            const std::string& documentsFolder, const CQN_VeskDocument* document,
                                            const CQN_SysInfoSources& sources);
