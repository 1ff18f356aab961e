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
    /// What the print setup chooses: the queue and the spooler's name of its
    /// paper (empty for the queue's default paper).
    struct Choice
    {
        std::string printer;
        std::string paper;
    };
    /// The interface's print setup: lets the user change the choice (it
    /// starts as the current one) and answers whether it was taken, false
    /// when cancelled. Filled by the user-interface layer; without it the
    /// setup is not offered.
    using SetupDialog = std::function<bool(Choice& choice)>;

    explicit CQN_Printer(CQN_Spooler& spooler = SystemSpooler()) : spooler_(spooler) {}
    virtual ~CQN_Printer() = default;

    /// Runs the print setup and takes the chosen queue's properties with the
    /// chosen paper; false when cancelled or when no setup is available, and
    /// nothing changes.
    bool RunPrintSetupDialog(const SetupDialog& dialog);
    /// Reads the current queue's properties, with the chosen paper's size and
    /// margins when the queue still offers it (else its default paper); on
    /// failure the earlier numbers stay.
    bool UpdateProperties();
    /// Takes the user's default queue and its properties.
    bool SelectDefaultPrinter();

    [[nodiscard]] const std::string& GetPrinterName() const { return printerName_; }
    /// Another queue starts on its own default paper.
    void SetPrinterName(std::string name)
    {
        if (name != printerName_)
            paperName_.clear();
        printerName_ = std::move(name);
    }
    /// The paper chosen in the print setup; empty for the queue's default.
    [[nodiscard]] const std::string& GetPaperName() const { return paperName_; }
    [[nodiscard]] const CQN_PrinterProperties& Properties() const { return properties_; }

private:
    CQN_Spooler& spooler_;
    std::string printerName_;
    std::string paperName_;
    CQN_PrinterProperties properties_;
};
