#pragma once
/// Printing from the main window: the print options the user chose, the
/// print state the window keeps between prints, and the dialogs of the print
/// command (the print options, the print setup and the warning about marks
/// outside the printable area).
///
/// A print draws the current page of a document onto one printed page
/// (drivers/DevicePrinter.h), as vectors or, for pages with clip masks or
/// clip paths and for document-writer queues, as a picture at the printer's
/// resolution. The finished page is handed to the queue on a short-lived
/// thread, so that the window goes on at once; until that thread is done a
/// further print is refused.

#include "drivers/printer/DevicePrinter.h"
#include "transports/SystemPrinter.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CQN_VeskDocument;

/// Bits of the print flags passed along the print command's steps.
enum PrintFlag : unsigned {
    PrintOutlinesOnly = 0x1,
    PrintFilled = 0x2,
    PrintRegMarks = 0x8, ///< chosen, and the current cutter has a mark set
    PrintSelectionOnly = 0x10,
    /// A picture print adds the marks' two guide lines; File > Print never sets it.
    PrintMarkGuideLines = 0x20,
    PrintAsRaster = 0x400,
};

/// The most copies one print asks for.
inline constexpr int kMaxPrintCopies = 999;

/// What the print dialog gives back: the chosen queue, the copies and the
/// three options.
struct CQN_VeskPrintRecord
{
    std::string printer;
    int copies = 1; ///< of the current page, 1 to kMaxPrintCopies
    bool outlinesOnly = false;
    bool registrationMarks = false;
    bool selectionOnly = false;
};

/// The main window's print state. Owned by the main window.
class CQN_VeskWorkspacePrint
{
public:
    /// Borrows the queues (for the list and the paper) and the spool that
    /// takes finished pages; both outlive this object.
    CQN_VeskWorkspacePrint(CQN_Spooler& queues, CQN_VeskPrintSpool& spool) : printer(queues), queues(&queues), spool(&spool) {}
    /// Waits for a print that is still being handed over.
    ~CQN_VeskWorkspacePrint();

    /// Whether a finished page is still being handed to its queue.
    [[nodiscard]] bool IsFinishing() const { return finishing_.load(); }
    /// Hands the page to the spool, to be printed `copies` times on the
    /// named paper, on a thread of its own; `done` runs on that thread with
    /// the spool's answer and the reason of a refusal.
    void Finish(std::unique_ptr<CQN_VeskPrinterPage> page, std::string printer, std::string title, int copies,
                std::string paper, std::function<void(bool submitted, const std::string& error)> done);
    /// Waits until the hand-over ended (nothing to wait for is fine).
    void Join();

    CQN_Printer printer;
    CQN_Spooler* queues;
    CQN_VeskPrintSpool* spool;
    CQN_VeskDocument* document = nullptr; ///< the document the print command was given

private:
    std::thread finisher_;
    std::atomic<bool> finishing_{false};
};

/// The print dialog: the queue, the number of copies, and the options
/// outlines only, registration marks and selection only. OK fills the
/// record; Cancel leaves it.
class CQN_VeskPrintOptionsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Printer = 1100,
        PageText = 1101,
        NoPrinter = 1102,
        Copies = 1103,
        Outlines = 8888,
        Marks = 8889,
        Selection = 8890
    };
    static constexpr int kTemplate = 7101;
    CQN_VeskPrintOptionsDialog(std::vector<std::string> printers, CQN_VeskPrintRecord& record, int currentPage,
                               int pageCount);
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;

private:
    std::vector<std::string> printers_;
    CQN_VeskPrintRecord& record_;
    int currentPage_;
    int pageCount_;
    CQN_ControlDropList printerList_;
    CQN_ControlStaticText pageText_, noPrinter_;
    CQN_ControlEditBox copies_;
    CQN_ControlCheckBox outlines_, marks_, selection_;
    CQN_ControlButton ok_;
};

/// File > Print Setup...: the queue to print to and the paper, among the
/// sizes that queue offers, with the paper's size and the resolution.
class CQN_VeskPrintSetupDialog : public CQN_Dialog
{
public:
    enum Item : int { Printer = 1100, Paper = 1101, NoPrinter = 1102, PaperSize = 1103 };
    static constexpr int kTemplate = 7102;
    /// Chooses among the queues and their papers, starting from `choice`; OK
    /// leaves the choice there.
    CQN_VeskPrintSetupDialog(CQN_Spooler& queues, CQN_Printer::Choice& choice)
        : queues_(queues), choice_(choice)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool SaveControls() override;

private:
    void FillPaperSizes();
    void ShowPaper();
    CQN_Spooler& queues_;
    CQN_Printer::Choice& choice_;
    std::vector<std::string> printers_;
    std::vector<CQN_PaperSize> sizes_; ///< of the queue chosen in the list
    CQN_PrinterProperties defaults_;   ///< of the queue chosen in the list
    bool readDefaults_ = false;
    CQN_ControlDropList printerList_, paperList_;
    CQN_ControlStaticText paper_, noPrinter_;
    CQN_ControlButton ok_;
};

/// Warns that some registration marks fall outside the printable area;
/// "Print" (1) goes on printing, "Cancel" (2) does not.
class CQN_VeskRegMarksOutBoundsDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 564;
    static constexpr int kDialogNumber = 2940;
    [[nodiscard]] static Layout Template();
};

/// Registers the print command's dialog templates.
void RegisterPrintDialogs();
