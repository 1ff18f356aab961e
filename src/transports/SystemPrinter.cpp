#include "transports/SystemPrinter.h"

#include "foundation/log/DebugLog.h"
#include "transports/TransportLog.h"

#include <cstdio>

bool CQN_Printer::RunPrintSetupDialog(const SetupDialog& dialog)
{
    std::string chosen;
    if (!dialog || !dialog(printerName_, chosen) || chosen.empty())
        return false;
    const std::string previous = printerName_;
    printerName_ = chosen;
    if (UpdateProperties())
        return true;
    printerName_ = previous;
    return false;
}

bool CQN_Printer::UpdateProperties()
{
    CQN_DebugLog* log = GetDebugLog();
    TransportLog(log, "Printer Update Properties: " + printerName_);
    CQN_PrinterProperties read;
    std::string error;
    if (printerName_.empty() || !spooler_.GetProperties(printerName_, read, error)) {
        TransportLog(log, "open printer: 0, " + error);
        return false;
    }
    properties_ = read;
    char line[96];
    std::snprintf(line, sizeof line, "size %.2f x %.2f", read.paperWidth, read.paperHeight);
    TransportLog(log, line);
    TransportLog(log, "Printer Update Properties Done");
    return true;
}

bool CQN_Printer::SelectDefaultPrinter()
{
    CQN_DebugLog* log = GetDebugLog();
    TransportLog(log, "Get Default");
    const std::string name = spooler_.DefaultPrinter();
    if (name.empty()) {
        TransportLog(log, "Err: no default printer");
        return false;
    }
    TransportLog(log, "Printer: " + name);
    printerName_ = name;
    return UpdateProperties();
}
