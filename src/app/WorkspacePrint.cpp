// File > Print and File > Print Setup: the print dialog, the fit check of
// the registration marks, the page drawn as vectors or as a picture, and the
// hand-over of the finished page to the print queue.
#include "app/WorkspacePrint.h"
#include "app/WorkspaceUI.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutters/MarkLayout.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/image/ImageRender.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "regmarks/MarkSetBase.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>

namespace {

CQN_WideString Text(const std::string& utf8) { return CQN_WideString(utf8.c_str()); }

// Lower-cases byte by byte, so that PrintDocument can look for fragments of a printer name
// whatever its case.
std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // signed: the cast to unsigned char keeps bytes above 127 in range.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The first object of the tree (the object itself included) with the clip mode.
bool HasClip(const CQN_VeskObject& object, ClipMode mode)
{
    // A clip mode on an object without children clips nothing, so it does not count.
    if (object.GetClip() == mode && !object.children.empty())
        return true;
    // Searches depth first and stops at the first hit; null children are skipped.
    return std::any_of(object.children.begin(), object.children.end(),
                       [mode](const auto& child) { return child != nullptr && HasClip(*child, mode); });
}

/// Rows of the image copied to the printed page at a time.
constexpr int kBandRows = 50;

} // namespace

// --- the print state ----------------------------------------------------------------------

CQN_VeskWorkspacePrint::~CQN_VeskWorkspacePrint() { Join(); }

// Blocks the caller until the running hand-over, if there is one, has ended. The destructor needs
// this because the thread works on members of this object.
void CQN_VeskWorkspacePrint::Join()
{
    if (finisher_.joinable())
        finisher_.join();
}

// Takes the drawn page over and does the slow part, writing the PDF and submitting it, on a thread
// of its own. `done` is called on that thread, not on the caller's, so whatever it does to the
// window must be posted to the interface thread.
void CQN_VeskWorkspacePrint::Finish(std::unique_ptr<CQN_VeskPrinterPage> page, std::string printerName,
                                    std::string title, int copies, std::string paper,
                                    std::function<void(bool, const std::string&)> done)
{
    // Assigning to a std::thread that is still joinable ends the program, even when its function
    // has already returned.
    Join(); // an ended thread is collected here
    // Set before the thread starts: set afterwards, it could overwrite the false of a quick worker
    // and leave printing blocked as busy.
    finishing_ = true;
    // The page and the strings move into the closure, because the caller's record may be gone
    // before the thread is done with them. `mutable` lets the body release the page it holds.
    finisher_ = std::thread([this, page = std::move(page), printerName = std::move(printerName),
                             title = std::move(title), copies, paper = std::move(paper),
                             done = std::move(done)]() mutable {
        std::string pdf;
        std::string error;
        // The PDF is submitted only when the page could be finished; otherwise the fixed message
        // takes the place of the spooler's error text.
        bool submitted = page->Finish(pdf);
        if (!submitted)
            error = "The page could not be drawn.";
        else
            submitted = spool->SubmitPdf(printerName, title, pdf, copies, paper, error);
        // The page is let go before the report, so its drawing memory is not held while `done`
        // runs.
        page.reset();
        if (done)
            done(submitted, error);
        // Cleared last: while `done` is still reporting, a new print is refused as busy.
        finishing_ = false;
    });
}

// --- the dialogs ---------------------------------------------------------------------------

CQN_VeskPrintOptionsDialog::CQN_VeskPrintOptionsDialog(std::vector<std::string> printers, CQN_VeskPrintRecord& record,
                                                       int currentPage, int pageCount)
    : printers_(std::move(printers)), record_(record), currentPage_(currentPage), pageCount_(pageCount)
{
}

Layout CQN_VeskPrintOptionsDialog::Template()
{
    return Window("Print", Column({
                               Form({{"Printer:", DropDown(Printer).Chars(30).Name("Printer")},
                                     {"Copies:", Edit(Copies).Chars(4).Name("Copies")}}),
                               Label(NoPrinter, "No printer is installed on this computer.").Hidden(),
                               Label(PageText, "The current page is printed."),
                               CheckBox(Outlines, Str(893)),
                               CheckBox(Marks, Str(894)),
                               CheckBox(Selection, Str(895)),
                               Buttons({Button(kIdOk, "Print").Default(), Button(kIdCancel, "Cancel")}),
                           }));
}

// Loads the record into the controls. The record itself is only written by SaveControls, so a
// cancelled dialog leaves it as it was.
bool CQN_VeskPrintOptionsDialog::OnInitDialog()
{
    Bind(printerList_, Printer);
    Bind(pageText_, PageText);
    Bind(noPrinter_, NoPrinter);
    Bind(copies_, Copies);
    Bind(outlines_, Outlines);
    Bind(marks_, Marks);
    Bind(selection_, Selection);
    Bind(ok_, kIdOk);
    // The first printer is the fallback: with queues A, B and C a recorded "C" selects row 2,
    // while an empty name or a removed queue selects row 0.
    int chosen = 0;
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        printerList_.AddString(Text(printers_[i]));
        if (printers_[i] == record_.printer)
            chosen = static_cast<int>(i);
    }
    if (!printers_.empty())
        printerList_.SetCurSel(chosen);
    copies_.SetInputMode(EditInputMode::UnsignedInteger);
    // The clamp keeps the starting value valid: a recorded 0 shows as 1, and anything above the
    // maximum shows as the maximum.
    copies_.SetInt(std::clamp(record_.copies, 1, kMaxPrintCopies), true);
    outlines_.SetCheck(record_.outlinesOnly);
    marks_.SetCheck(record_.registrationMarks);
    selection_.SetCheck(record_.selectionOnly);
    pageText_.SetTextFormat(false, "Page %d of %d is printed.", currentPage_, pageCount_);
    // Without a printer the hidden label appears and the Print button is disabled, leaving Cancel
    // as the way out.
    const bool none = printers_.empty();
    noPrinter_.Show(none);
    printerList_.Enable(!none);
    ok_.Enable(!none);
    return true;
}

// Checks the printer and the copies before the first write, so a false return leaves the whole
// record untouched.
bool CQN_VeskPrintOptionsDialog::SaveControls()
{
    // The row number doubles as the index into printers_, because OnInitDialog added the rows in
    // that order. The list must therefore stay unsorted.
    const int index = printerList_.GetCurSel();
    if (index < 0 || index >= static_cast<int>(printers_.size()))
        return false; // nothing to print to
    int copies = 0;
    // The clamp in OnInitDialog covered only the starting value; an empty box, a 0 or too large a
    // number typed since is caught here.
    if (!copies_.TryGetInt(copies) || copies < 1 || copies > kMaxPrintCopies) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                              CQN_WideString("Please enter a number of copies from 1 to %d."),
                              kMaxPrintCopies);
        return false;
    }
    record_.printer = printers_[static_cast<std::size_t>(index)];
    record_.copies = copies;
    record_.outlinesOnly = outlines_.IsChecked();
    record_.registrationMarks = marks_.IsChecked();
    record_.selectionOnly = selection_.IsChecked();
    return true;
}

Layout CQN_VeskPrintSetupDialog::Template()
{
    return Window("Print Setup", Column({
                                     Form({{"Printer:", DropDown(Printer).Chars(30).Name("Printer")},
                                           {"Paper:", DropDown(PaperSize).Chars(30).Name("Paper")},
                                           {"Size:", Label(Paper, "").Chars(40)}}),
                                     Label(NoPrinter, "No printer is installed on this computer.").Hidden(),
                                     OkCancel(),
                                 }));
}

// Unlike the print dialog, this one asks the spooler for the queues itself and preselects the
// printer of the earlier choice.
bool CQN_VeskPrintSetupDialog::OnInitDialog()
{
    Bind(printerList_, Printer);
    Bind(paperList_, PaperSize);
    Bind(paper_, Paper);
    Bind(noPrinter_, NoPrinter);
    Bind(ok_, kIdOk);
    printers_ = queues_.ListPrinters();
    int chosen = 0;
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        printerList_.AddString(Text(printers_[i]));
        if (printers_[i] == choice_.printer)
            chosen = static_cast<int>(i);
    }
    const bool none = printers_.empty();
    if (!none)
        printerList_.SetCurSel(chosen);
    noPrinter_.Show(none);
    printerList_.Enable(!none);
    ok_.Enable(!none);
    // The order matters: the paper list depends on the printer selected above, and the size label
    // on the paper selected by FillPaperSizes.
    FillPaperSizes();
    ShowPaper();
    return true;
}

// A new printer reloads its papers and then the label; a new paper changes the label only, as the
// queue's properties stay the same.
bool CQN_VeskPrintSetupDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == Printer && info.code == CommandCode::SelectionChanged) {
        FillPaperSizes();
        ShowPaper();
        return true;
    }
    if (id == PaperSize && info.code == CommandCode::SelectionChanged) {
        ShowPaper();
        return true;
    }
    return false;
}

// Rebuilds the paper list for the selected printer and picks a row in it. The queue is asked again
// on each call, since papers and defaults differ between printers.
void CQN_VeskPrintSetupDialog::FillPaperSizes()
{
    // Everything from the previous printer is dropped first, so with no valid selection the list
    // ends up empty and disabled and the size label blank.
    paperList_.ResetContent();
    sizes_.clear();
    defaults_ = CQN_PrinterProperties();
    readDefaults_ = false;
    const int index = printerList_.GetCurSel();
    if (index >= 0 && index < static_cast<int>(printers_.size())) {
        const std::string& printer = printers_[static_cast<std::size_t>(index)];
        std::string error;
        readDefaults_ = queues_.GetProperties(printer, defaults_, error);
        sizes_ = queues_.ListPaperSizes(printer);
        // The paper chosen before for this queue, else the queue's default.
        const std::string& wanted =
            printer == choice_.printer && !choice_.paper.empty() ? choice_.paper : defaults_.paperName;
        // -1 means nothing matched yet; it lets the loop tell a first match from a later one.
        int chosen = -1;
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            paperList_.AddString(Text(sizes_[i].label.empty() ? sizes_[i].name : sizes_[i].label));
            // The wanted paper wins wherever it stands; the default only fills an empty choice.
            // With A4 wanted and Letter the default, the list Letter, A4 gives 0 and then 1, while
            // A4, Letter gives 0 and keeps it.
            if (sizes_[i].name == wanted || (chosen < 0 && sizes_[i].name == defaults_.paperName))
                chosen = static_cast<int>(i);
        }
        // When neither the wanted nor the default paper is listed, chosen is still -1 and the
        // first row is taken.
        if (!sizes_.empty())
            paperList_.SetCurSel(std::max(chosen, 0));
    }
    paperList_.Enable(!sizes_.empty());
}

// Shows the size of the selected paper, or the queue's default size when no row is selected. The
// resolution comes from the queue's properties in both cases.
void CQN_VeskPrintSetupDialog::ShowPaper()
{
    // Without the queue's properties there is no resolution to show, so the label stays blank even
    // if papers were listed.
    if (!readDefaults_) {
        paper_.SetText(CQN_WideString(""));
        return;
    }
    double width = defaults_.paperWidth;
    double height = defaults_.paperHeight;
    const int index = paperList_.GetCurSel();
    if (index >= 0 && index < static_cast<int>(sizes_.size())) {
        width = sizes_[static_cast<std::size_t>(index)].width;
        height = sizes_[static_cast<std::size_t>(index)].height;
    }
    // A Letter sheet on a 600 dpi queue reads "8.50 x 11.00 in, 600 dpi".
    paper_.SetTextFormat(true, "%.2f x %.2f in, %.0f dpi", width, height, defaults_.horizontalDpi);
}

// Stores printer and paper together, because a paper name only has meaning for its own queue.
bool CQN_VeskPrintSetupDialog::SaveControls()
{
    const int index = printerList_.GetCurSel();
    if (index < 0 || index >= static_cast<int>(printers_.size()))
        return false;
    choice_.printer = printers_[static_cast<std::size_t>(index)];
    const int paper = paperList_.GetCurSel();
    // An empty paper name stands for the queue's default: FillPaperSizes falls back to it the next
    // time the dialog opens.
    choice_.paper = paper >= 0 && paper < static_cast<int>(sizes_.size())
                        ? sizes_[static_cast<std::size_t>(paper)].name
                        : "";
    return true;
}

// Has no state of its own. PrintWithDialog goes on only when it ends with kIdOk; every other
// result drops the print.
Layout CQN_VeskRegMarksOutBoundsDialog::Template()
{
    return Window("Can't Print Registration Marks",
                  Column({
                      Label("Some of the registration marks will not print because they are outside the printing "
                            "boundaries.")
                          .Wrap()
                          .Chars(50),
                      Label("You may need to move the objects away from the edge or reduce their size.").Wrap().Chars(50),
                      Label("Would you like to continue printing anyways?"),
                      Buttons({Button(kIdOk, "Print").Default(), Button(kIdCancel, "Cancel")}),
                  }));
}

// The print commands open their dialogs by these template keys without registering them, so this
// has to run before the first of them.
void RegisterPrintDialogs()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskPrintOptionsDialog::kTemplate, &CQN_VeskPrintOptionsDialog::Template);
    templates.Register(CQN_VeskPrintSetupDialog::kTemplate, &CQN_VeskPrintSetupDialog::Template);
    templates.Register(CQN_VeskRegMarksOutBoundsDialog::kTemplate, &CQN_VeskRegMarksOutBoundsDialog::Template);
}

// --- the main window's print commands --------------------------------------------------------

void CQN_VeskWorkspaceUI::PrintDelete::operator()(CQN_VeskWorkspacePrint* print) const
{
    // Deleting the print state runs its destructor, which waits for a page still being handed
    // over.
    std::default_delete<CQN_VeskWorkspacePrint>()(print);
}

// Creates the print state on first use with the system's queues and spool. Code that only asks
// about a running print tests print_ instead, so that asking does not create it.
CQN_VeskWorkspacePrint& CQN_VeskWorkspaceUI::GetPrinting()
{
    // print_ has its own deleter type, so the pointer is released from the plain unique_ptr and
    // handed to reset.
    if (print_ == nullptr)
        print_.reset(std::make_unique<CQN_VeskWorkspacePrint>(SystemSpooler(), SystemPrintSpool()).release());
    return *print_;
}

// Replaces the whole print state: the chosen printer and the remembered document go with the old
// one, and the call blocks if that one is still handing over a page.
void CQN_VeskWorkspaceUI::SetPrintServices(CQN_Spooler& queues, CQN_VeskPrintSpool& spool)
{
    print_.reset(std::make_unique<CQN_VeskWorkspacePrint>(queues, spool).release());
}

CQN_Printer& CQN_VeskWorkspaceUI::GetPrinter() { return GetPrinting().printer; }

bool CQN_VeskWorkspaceUI::IsPrintBeingFinished() const { return print_ != nullptr && print_->IsFinishing(); }

void CQN_VeskWorkspaceUI::WaitForPrint()
{
    // The worker posts its report before it ends, so after the join a failure message is already
    // waiting for the event pass below.
    if (print_ != nullptr)
        print_->Join();
    ProcessPendingEvents(); // the report of the hand-over, if any
}

bool CQN_VeskWorkspaceUI::Print(CQN_VeskDocument* document)
{
    if (document == nullptr)
        document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    // Remembered because PrintDocument has no document parameter and takes the one to draw from
    // the print state.
    GetPrinting().document = document;
    return PrintWithDialog(document, 0);
}

// Turns the dialog's answers into draw flags. Marks are asked for only when a mark set exists, so
// a ticked box without one has no effect.
unsigned CQN_VeskWorkspaceUI::GetPrintFlags(const CQN_VeskDocument* /*document*/,
                                            const CQN_VeskPrintRecord& record) const
{
    // Exactly one of the two draw styles is set here; the vector drawing later tests for
    // PrintFilled.
    unsigned flags = record.outlinesOnly ? PrintOutlinesOnly : PrintFilled;
    if (record.selectionOnly)
        flags |= PrintSelectionOnly;
    if (record.registrationMarks && GetCurrentRegMarks() != nullptr)
        flags |= PrintRegMarks;
    return flags;
}

namespace {

/// The chosen printer and its paper become the print set-up that the canvas
/// and the marks inside the printable area read.
void TakePrinterIntoSetup(const CQN_Printer& printer, CQN_VeskPrintSetup& setup)
{
    // These are copies, so they go stale when the printer changes; callers repeat this after each
    // accepted change.
    const CQN_PrinterProperties& p = printer.Properties();
    setup.printer_name = CQN_WideString(printer.GetPrinterName().c_str());
    setup.paper_width = p.paperWidth;
    setup.paper_height = p.paperHeight;
    setup.margin_left = p.leftMargin;
    setup.margin_top = p.topMargin;
    setup.margin_right = p.rightMargin;
    setup.margin_bottom = p.bottomMargin;
}

} // namespace

// Runs the dialog, updates the printer, checks that the marks fit and then prints. False means the
// dialog was never reached: a page is still being handed over, or there is no page. Cancel gives
// true.
bool CQN_VeskWorkspaceUI::PrintWithDialog(CQN_VeskDocument* document, unsigned flags)
{
    CQN_VeskWorkspacePrint& print = GetPrinting();
    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    const bool marksOn = marks != nullptr && marks->IsShown();
    // Refused up front, because Finish would otherwise join the earlier thread and freeze the
    // window until that page is submitted.
    if (print.IsFinishing()) {
        (void)ShowErrorBoxByIds(nullptr, 133, 601);
        return false;
    }
    if (document == nullptr || document->GetCurrentPage() == nullptr)
        return false;
    // Gives the dialog a printer to start on. If no default can be selected, the name stays empty
    // and the dialog falls back to its first row.
    if (print.printer.GetPrinterName().empty())
        (void)print.printer.SelectDefaultPrinter();
    // The record lives for this call only: the dialog writes into it by reference, and the marks
    // box starts ticked when the marks are shown.
    CQN_VeskPrintRecord record;
    record.printer = print.printer.GetPrinterName();
    record.registrationMarks = marksOn;
    int current = 1;
    // Pages are numbered from 1 for the user, so index 2 is shown as page 3.
    for (std::size_t i = 0; i < document->PageCount(); ++i)
        if (document->GetPage(i) == document->GetCurrentPage())
            current = static_cast<int>(i) + 1;
    CQN_VeskPrintOptionsDialog dialog(print.queues->ListPrinters(), record, current,
                                      static_cast<int>(document->PageCount()));
    if (RunDialog(dialog, CQN_VeskPrintOptionsDialog::kTemplate, 0) != kIdOk)
        return true; // Cancel prints nothing
    // The new printer's properties must be read before the fit check and before PrintDocument,
    // since both measure with its paper and margins.
    if (record.printer != print.printer.GetPrinterName()) {
        print.printer.SetPrinterName(record.printer);
        (void)print.printer.UpdateProperties();
        // The marks inside the printable area frame the paper of this printer.
        TakePrinterIntoSetup(print.printer, documents_.print_setup);
        RefreshCanvas(1);
    }
    const unsigned chosen = flags | GetPrintFlags(document, record);
    if (marks != nullptr && (chosen & PrintRegMarks) != 0) {
        CQN_VeskPage& page = *document->GetCurrentPage();
        (void)marks->ComputeLayout(MarkLayoutFromPage(*document, page, GetCurrentCutter()));
        // The printable area of the paper, in mat inches.
        const CQN_PrinterProperties& paper = print.printer.Properties();
        // Left, top, right and bottom of the printable area: Letter paper with margins of 0.25 in
        // gives 0.25, 0.25, 8.25 and 10.75.
        MarkRect area{paper.leftMargin, paper.topMargin, paper.paperWidth - paper.rightMargin,
                      paper.paperHeight - paper.bottomMargin};
        if (document->orientation == MatOrientation::Horizontal) {
            // Paper x runs along the mat's second dimension, paper y along its first.
            const double s = document->mat_hu / 1000.0 - paper.paperWidth;
            // The axes swap and the paper is pushed to the far end of the second dimension. For
            // mat_hu 12000 (12 in) and that Letter sheet, s is 3.5 and the area becomes 0.25,
            // 3.75, 10.75, 11.75.
            area = MarkRect{area.top, s + area.left, area.bottom, s + area.right};
        }
        if (!marks->FitsInRect(area)) {
            CQN_VeskRegMarksOutBoundsDialog warning;
            if (RunDialog(warning, CQN_VeskRegMarksOutBoundsDialog::kTemplate,
                          CQN_VeskRegMarksOutBoundsDialog::kDialogNumber) != kIdOk)
                return true;
        }
    }
    (void)PrintDocument(&record, chosen);
    // The result of PrintDocument is not passed on; it shows drawing failures itself.
    return true;
}

// Draws the current page onto one sheet, as a picture or as vectors, and gives the sheet to the
// worker thread. True means that the page was handed over, not that the queue has accepted it.
bool CQN_VeskWorkspaceUI::PrintDocument(const CQN_VeskPrintRecord* record, unsigned flags)
{
    if (record == nullptr)
        return false;
    CQN_VeskWorkspacePrint& print = GetPrinting();
    CQN_VeskDocument* document = print.document;
    if (document == nullptr || documents_.IndexOf(document) < 0)
        document = GetCurrentDocument(); // the remembered one was closed meanwhile
    CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return false;

    // Laser engravers always get vectors; PDF and document writers a picture.
    const std::string kind = Lower(record->printer);
    // The engraver names are tested first, so "Engraver PDF" counts as an engraver. This settles
    // the flag only: a clipped page is still drawn as a picture below. Other names keep the flag
    // the caller passed.
    if (kind.find("epilog") != std::string::npos || kind.find("engraver") != std::string::npos)
        flags &= ~PrintAsRaster;
    else if (kind.find("pdf") != std::string::npos || kind.find("write") != std::string::npos)
        flags |= PrintAsRaster;

    std::string title = document->GetFilePath().GetFileName(PathFlags::NoExtension);
    if (title.size() > 64)
        title.resize(64);
    // Reached when the document has no file name, so that the job still carries a title.
    if (title.empty())
        title = "Untitled";

    // The sheet belongs to this function until Finish takes it; each early return below drops it,
    // and nothing reaches the queue.
    auto sheet = std::make_unique<CQN_VeskPrinterPage>(print.printer.Properties());
    if (!sheet->IsValid()) {
        ShowError(CQN_WideString("Unable to print: the printer reports no paper size."));
        return false;
    }
    const CQN_VeskObject* root = page->GetRoot();
    // One mask or parent clip anywhere in the page's tree sends the whole page down the picture
    // route.
    const bool clipped = root != nullptr && (HasClip(*root, ClipMode::Mask) || HasClip(*root, ClipMode::Parent));
    if ((flags & PrintAsRaster) != 0 || clipped) {
        // The marks of the picture frame what the later cut takes.
        if (CQN_VeskCutter* cutter = GetCurrentCutter())
            if (CQN_VeskCutterSettings* model = cutter->GetCurrentSettings())
                model->cut_sel = (flags & PrintSelectionOnly) != 0;
        CQN_VeskImageRenderState state;
        state.document = document;
        state.page = page;
        // Fills in the defaults, so it has to come before the settings below.
        InitImageRenderOptions(state.options);
        CQN_VeskImageRenderOptions& o = state.options;
        o.registrationMarks = (flags & PrintRegMarks) != 0;
        o.markOrientationTicks = (flags & PrintMarkGuideLines) != 0;
        o.selectionOnly = (flags & PrintSelectionOnly) != 0;
        o.render = true;
        // Rendering at the sheet's own resolution makes one picture pixel one device dot, which
        // the unscaled copy below relies on.
        o.dpiX = sheet->DpiX();
        o.dpiY = sheet->DpiY();
        o.outputArea = true;
        o.turnLandscape = true; // a landscape mat runs down the sheet
        o.outputLeft = 0;
        o.outputTop = 0;
        // The area is the full paper, margins included: 8.5 in at 600 dpi makes a picture 5100
        // pixels wide.
        o.outputRight = print.printer.Properties().paperWidth;
        o.outputBottom = print.printer.Properties().paperHeight;
        const bool rendered = RenderExportImage(state);
        if (rendered) {
            // The picture starts at the sheet's corner; it goes over in bands.
            cairo_t* cr = cairo_create(sheet->Surface());
            sheet->ApplyDeviceTransform(cr);
            const int width = state.context.GetWidth();
            const int height = state.context.GetHeight();
            for (int row = 0; row < height; row += kBandRows) {
                // The last band takes what is left: 120 rows are copied as 50, 50 and 20.
                const int rows = std::min(kBandRows, height - row);
                // cairo_clip can only shrink the clip already in force. Without this save and the
                // restore below, the second band would be cut down to its overlap with the first,
                // which is empty.
                cairo_save(cr);
                cairo_rectangle(cr, -sheet->OffsetX(), row - sheet->OffsetY(), width, rows);
                cairo_clip(cr);
                // The picture is placed at the same offset for each band; only the clip moves
                // down, so the bands join without a shift.
                cairo_set_source_surface(cr, state.context.GetSurface(), -sheet->OffsetX(), -sheet->OffsetY());
                cairo_paint(cr);
                cairo_restore(cr);
            }
            // Ends only this drawing context; the sheet and its surface are still needed by
            // Finish.
            cairo_destroy(cr);
        }
        // Comes after the last use of the rendered surface and before the failure test, so both
        // outcomes release it.
        ReleaseImageRenderState(state);
        if (!rendered) {
            ShowError(CQN_WideString("Unable to print: the page could not be drawn."));
            return false;
        }
    } else {
        CQN_VeskPrintLayout layout;
        layout.dpiX = sheet->DpiX();
        layout.dpiY = sheet->DpiY();
        layout.physicalWidth = sheet->PhysicalWidth();
        layout.physicalHeight = sheet->PhysicalHeight();
        layout.offsetX = sheet->OffsetX();
        layout.offsetY = sheet->OffsetY();
        layout.printableWidth = sheet->PrintableWidth();
        layout.printableHeight = sheet->PrintableHeight();
        // Tests for the missing fill bit rather than for PrintOutlinesOnly, so flags with neither
        // bit set also draw plain.
        layout.plainDraw = (flags & PrintFilled) == 0;
        layout.printMarks = (flags & PrintRegMarks) != 0;
        layout.selectedOnly = (flags & PrintSelectionOnly) != 0;
        layout.marks = GetCurrentRegMarks();
        layout.brand = GetCurrentCutter();
        CQN_VeskDevicePrinter device;
        // PrintPage runs only after Begin has succeeded; a failure of either gives the same
        // message.
        if (!device.Begin(this, 0, nullptr, *sheet) || !device.PrintPage(*document, page, layout, nullptr, *sheet)) {
            ShowError(CQN_WideString("Unable to print: the page could not be drawn."));
            return false;
        }
    }
    // A refused page is told; the window may be busy with other work by then.
    std::weak_ptr<int> alive = printAlive_;
    // The job asks for the paper the page was drawn for.
    print.Finish(std::move(sheet), record->printer, title, record->copies,
                 print.printer.Properties().paperName,
                 [this, alive](bool submitted, const std::string& error) {
                     // This runs on the worker thread, so it only decides whether there is
                     // something to tell; a submitted page ends silently.
                     if (submitted)
                         return;
                     // The error text is copied into the posted call, because the reference ends
                     // with this callback. The weak pointer is tested on the interface thread,
                     // just before the window is used.
                     PostToInterfaceThread([this, alive, error] {
                         if (alive.expired())
                             return;
                         CQN_WideString text;
                         text.Format(u"Unable to print.\n%s", CQN_WideString(error.c_str()));
                         ShowError(text);
                     });
                 });
    (void)print.printer.UpdateProperties();
    return true;
}

bool CQN_VeskWorkspaceUI::ShowPrintSetup()
{
    CQN_VeskWorkspacePrint& print = GetPrinting();
    // The callback gets the printer's choice to edit and tells by its result whether the user
    // accepted it.
    const bool changed = print.printer.RunPrintSetupDialog([this, &print](CQN_Printer::Choice& choice) {
        // Before any choice the setup starts on the system's default queue,
        // as printing does.
        if (choice.printer.empty())
            choice.printer = print.queues->DefaultPrinter();
        // The dialog writes into `choice` only when its controls are saved.
        CQN_VeskPrintSetupDialog dialog(*print.queues, choice);
        return RunDialog(dialog, CQN_VeskPrintSetupDialog::kTemplate, 0) == kIdOk;
    });
    if (changed)
        TakePrinterIntoSetup(print.printer, documents_.print_setup);
    RefreshCanvas(1);
    return changed;
}

void CQN_VeskWorkspaceUI::TogglePrintOutlinesOnly()
{
    CQN_VeskAppOptions& options = GetAppOptions();
    // Flips the value in the shared options in place, without a redraw or a pass through
    // ApplyOptions.
    options.print_outlines_only = !options.print_outlines_only;
}
