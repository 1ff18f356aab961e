#pragma once
/// The program's choice of system printer for the print part of
/// print-and-cut: the queue's name, its resolution, paper size and margins.
/// Owned by the list of open documents; used by the main window's print setup
/// and printing commands.

#include "platform/devices/Spooler.h"
#include "transports/Device.h"

#include <functional>

class CQN_Printer
{
public:
    /// The interface's print setup: lets the user choose a queue (starting
    /// from the given one) and answers it, or nothing when cancelled. Filled
    /// by the user-interface layer; without it the setup is not offered.
    using SetupDialog = std::function<bool(const std::string& current, std::string& chosen)>;

    explicit CQN_Printer(CQN_Spooler& spooler = SystemSpooler()) : spooler_(spooler) {}
    virtual ~CQN_Printer() = default;

    /// Runs the print setup and takes the chosen queue's properties; false
    /// when cancelled or when no setup is available, and nothing changes.
    bool RunPrintSetupDialog(const SetupDialog& dialog);
    /// Reads the current queue's properties; on failure the earlier numbers stay.
    bool UpdateProperties();
    /// Takes the user's default queue and its properties.
    bool SelectDefaultPrinter();

    [[nodiscard]] const std::string& GetPrinterName() const { return printerName_; }
    void SetPrinterName(std::string name) { printerName_ = std::move(name); }
    [[nodiscard]] const CQN_PrinterProperties& Properties() const { return properties_; }

private:
    CQN_Spooler& spooler_;
    std::string printerName_;
    CQN_PrinterProperties properties_;
};
