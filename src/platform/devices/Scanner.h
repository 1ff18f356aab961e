#pragma once
/// Scanners as the program acquires from them: open the system's scanner
/// access, list the devices, choose one, and scan one page in colour at the
/// device's own defaults. The system's access is SANE, which brings no user
/// interface: the device chooser and the progress window belong to the
/// caller. Tests give a fake.
///
/// A scanner object belongs to its owner and lives on one thread at a time,
/// except Cancel, which another thread may call while Acquire runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// One scanned page: rows top-down, three bytes per pixel (red, green,
/// blue), no padding.
struct CQN_ScannedPage
{
    int width = 0;
    int height = 0;
    int dpi = 0; ///< 0 when the device did not say
    std::vector<std::uint8_t> rgb;
};

/// A device the access found.
struct CQN_ScannerDevice
{
    std::string name; ///< what SelectSource takes
    std::string vendor;
    std::string model;
    std::string type;
};

class CQN_Scanner
{
public:
    virtual ~CQN_Scanner() = default;
    /// Starts the access and looks for devices; false without the access or
    /// without any device (the owner then goes without scanning).
    [[nodiscard]] virtual bool OpenManager() = 0;
    /// The devices found by OpenManager.
    [[nodiscard]] virtual std::vector<CQN_ScannerDevice> ListDevices() const = 0;
    /// Opens a device by name; false when it cannot be opened.
    [[nodiscard]] virtual bool SelectSource(const std::string& name) = 0;
    /// Scans one page from the chosen device; false when it fails or was
    /// cancelled (the page is then empty). `stop` is asked between reads; a
    /// true answer cancels the scan.
    [[nodiscard]] virtual bool Acquire(CQN_ScannedPage& page, const std::function<bool()>& stop = {}) = 0;
    /// Any thread: the running Acquire ends without a page.
    virtual void Cancel() = 0;
    /// Closes the device and the access; also done on destruction.
    virtual void CloseManager() = 0;
};

/// The system's scanners through SANE.
std::unique_ptr<CQN_Scanner> CreateSaneScanner();
