// Printed pages to the system's print queues through CUPS.
#include "drivers/printer/DevicePrinter.h"

#include <cups/cups.h>

#include <string>

namespace {

// Submits a PDF as one job: create the job, start a document, write the bytes, finish the
// document. It keeps no state between calls, and a false return leaves the reason in error.
class CupsPrintSpool final : public CQN_VeskPrintSpool
{
public:
    bool SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf, int copies,
                   const std::string& paper, std::string& error) override
    {
        if (printer.empty()) {
            error = "No printer is chosen.";
            return false;
        }
        cups_option_t* options = nullptr;
        int optionCount = 0;
        // One copy or fewer adds no option, so the queue's own default applies.
        if (copies > 1)
            optionCount = cupsAddOption("copies", std::to_string(copies).c_str(), optionCount, &options);
        if (!paper.empty())
            optionCount = cupsAddOption("media", paper.c_str(), optionCount, &options);
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), optionCount, options);
        // Freed before the id is tested, so the failing return releases the list too.
        cupsFreeOptions(optionCount, options);
        if (id == 0) {
            error = cupsLastErrorString();
            return false;
        }
        // The queue's filters turn the PDF into the printer's own language.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), id, title.c_str(), CUPS_FORMAT_PDF, 1) !=
                HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
            // The text is read before the cancel, whose own request replaces CUPS's last error.
            error = cupsLastErrorString();
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), id, 0);
            return false;
        }
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) != IPP_STATUS_OK) {
            error = cupsLastErrorString();
            return false;
        }
        return true;
    }
};

} // namespace

CQN_VeskPrintSpool& SystemPrintSpool()
{
    // Built on the first call and shared by its callers, who get a reference and must not delete
    // it.
    static CupsPrintSpool spool;
    return spool;
}
