/*
 * Holds the chosen queue, its paper and the numbers read from the spooler, and keeps the three in
 * step. Both the print setup and the default queue set the names first and then go through
 * UpdateProperties, which looks the names up and replaces properties_ only once the queue has
 * answered. A failed setup puts the earlier names back, whereas a failed default selection leaves
 * the new name in place.
 */
#include "transports/SystemPrinter.h"

#include "foundation/log/DebugLog.h"
#include "transports/TransportLog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

bool CQN_Printer::RunPrintSetupDialog(const SetupDialog& dialog)
{
    // The dialog edits a copy, so a cancelled setup or an empty queue name leaves the members
    // untouched.
    Choice choice{printerName_, paperName_};
    if (!dialog || !dialog(choice) || choice.printer.empty())
        return false;
    const Choice previous{printerName_, paperName_};
    // Assigned directly because SetPrinterName would drop the paper on a change of queue, and here
    // the paper was chosen together with it.
    printerName_ = choice.printer;
    paperName_ = choice.paper;
    if (UpdateProperties())
        return true;
    printerName_ = previous.printer;
    paperName_ = previous.paper;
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
    // The queue's own paper already came with its properties, so the size list is fetched only for
    // a different one.
    if (!paperName_.empty() && paperName_ != read.paperName) {
        const std::vector<CQN_PaperSize> sizes = spooler_.ListPaperSizes(printerName_);
        const auto paper = std::find_if(sizes.begin(), sizes.end(), [this](const CQN_PaperSize& size) {
            return size.name == paperName_;
        });
        if (paper == sizes.end()) {
            TransportLog(log, "paper " + paperName_ + " not offered; the queue's default is used");
            paperName_.clear();
        } else {
            read.paperName = paper->name;
            read.paperWidth = paper->width;
            read.paperHeight = paper->height;
            read.leftMargin = paper->leftMargin;
            read.topMargin = paper->topMargin;
            read.rightMargin = paper->rightMargin;
            read.bottomMargin = paper->bottomMargin;
        }
    }
    // Stored last, so that each failure above keeps the earlier numbers.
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
    SetPrinterName(name);
    return UpdateProperties();
}
