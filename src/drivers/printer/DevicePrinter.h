#pragma once
/// The print part of print-and-cut: a document page's printable objects, and
/// optionally the registration marks of the current cutter, drawn onto one
/// printed page.
///
/// A printed page (`CQN_VeskPrinterPage`) is a PDF document of one page in
/// memory, of the printer's paper size. Its drawing units are printer dots
/// (the printer's resolution) counted from the corner of the printable area,
/// the way a printer's own page is addressed; the finished document goes to
/// a print queue through a `CQN_VeskPrintSpool`. The print device is not a
/// cutter driver: the main window's print command makes one on the stack for
/// one page, with the page to print on.

#include "platform/devices/Spooler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CQN_DrawingContext;
class CQN_VeskCutter;
class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskProgress;
class CQN_VeskRegMarksBase;

/// One page being printed. The paper, margins and resolution come from the
/// chosen queue; dots are printer pixels at that resolution.
class CQN_VeskPrinterPage
{
public:
    /// A page of the queue's paper; `IsValid` tells whether it could be made.
    explicit CQN_VeskPrinterPage(const CQN_PrinterProperties& printer);
    ~CQN_VeskPrinterPage();
    CQN_VeskPrinterPage(const CQN_VeskPrinterPage&) = delete;
    CQN_VeskPrinterPage& operator=(const CQN_VeskPrinterPage&) = delete;

    [[nodiscard]] bool IsValid() const { return surface_ != nullptr; }
    /// Dots per inch across and down.
    [[nodiscard]] std::int32_t DpiX() const { return dpiX_; }
    [[nodiscard]] std::int32_t DpiY() const { return dpiY_; }
    /// The whole sheet in dots.
    [[nodiscard]] std::int32_t PhysicalWidth() const;
    [[nodiscard]] std::int32_t PhysicalHeight() const;
    /// Where the printable area starts on the sheet, in dots.
    [[nodiscard]] std::int32_t OffsetX() const;
    [[nodiscard]] std::int32_t OffsetY() const;
    /// The printable area in dots.
    [[nodiscard]] std::int32_t PrintableWidth() const;
    [[nodiscard]] std::int32_t PrintableHeight() const;

    /// The page's surface, for a drawing context of the printing kind.
    [[nodiscard]] cairo_surface_t* Surface() const { return surface_; }
    /// Makes a context on this page count in dots from the printable
    /// corner; everything drawn afterwards composes with it.
    void ApplyDeviceTransform(cairo_t* cairo) const;
    /// Ends the page and the document and hands over its bytes; false when
    /// the drawing failed or the page was finished before.
    [[nodiscard]] bool Finish(std::string& pdf);

private:
    CQN_PrinterProperties printer_;
    std::int32_t dpiX_ = 300;
    std::int32_t dpiY_ = 300;
    cairo_surface_t* surface_ = nullptr;
    std::string bytes_;
    bool finished_ = false;
};

/// Where finished print documents go: a print queue of the system, which
/// turns the PDF into what the printer understands. Tests give a fake.
class CQN_VeskPrintSpool
{
public:
    virtual ~CQN_VeskPrintSpool() = default;
    /// Hands one document to the queue under the title, to be printed
    /// `copies` times on the paper the spooler names `paper` (the queue's
    /// default when empty); false with a reason when the queue refused it.
    [[nodiscard]] virtual bool SubmitPdf(const std::string& printer, const std::string& title,
                                         const std::string& pdf, int copies, const std::string& paper,
                                         std::string& error) = 0;
};

/// The system's print queues (CUPS).
CQN_VeskPrintSpool& SystemPrintSpool();

/// What the caller of `PrintPage` knows of the printer and the print. The
/// dots are those of the printed page.
struct CQN_VeskPrintLayout
{
    std::int32_t dpiX = 300;
    std::int32_t dpiY = 300;
    std::int32_t physicalWidth = 0;  ///< not read here
    std::int32_t physicalHeight = 0; ///< not read here
    /// Dots to move the picture by: the printable area's offsets.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t printableWidth = 0;  ///< not read here
    std::int32_t printableHeight = 0; ///< not read here
    /// True draws strokes only (outlines), false fills and strokes.
    bool plainDraw = false;
    bool printMarks = false;
    bool selectedOnly = false;
    /// With `printMarks`: the mark set of the current cutter and its brand;
    /// no set means only the objects print. Borrowed.
    CQN_VeskRegMarksBase* marks = nullptr;
    CQN_VeskCutter* brand = nullptr;
};

class CQN_VeskDevicePrinter
{
public:
    /// The draw flags of outlines only and of filled printing. Outlines only
    /// draws a shape without a stroke in the grey line that the mat's outline
    /// view gives it, so that every shape prints, not only the stroked ones.
    static constexpr std::uint32_t kOutlineFlags = 0x84801;
    static constexpr std::uint32_t kFilledFlags = 0x80803;

    CQN_VeskDevicePrinter();
    virtual ~CQN_VeskDevicePrinter();
    CQN_VeskDevicePrinter(const CQN_VeskDevicePrinter&) = delete;
    CQN_VeskDevicePrinter& operator=(const CQN_VeskDevicePrinter&) = delete;

    /// Takes the owner and the progress (whose cancel button goes off: a
    /// page is printed whole) and checks that a context can be made on the
    /// page; false when it cannot.
    virtual bool Begin(void* owner, int value, CQN_VeskProgress* progress, CQN_VeskPrinterPage& page);
    [[nodiscard]] virtual bool IsReady() const { return true; }
    /// Draws the page's printable objects and, when asked, the marks onto the
    /// printed page; false without a page or a usable printed page.
    virtual bool PrintPage(CQN_VeskDocument& document, CQN_VeskPage* page, const CQN_VeskPrintLayout& layout,
                           void* reserved, CQN_VeskPrinterPage& target);

private:
    /// One object with its clip group handled, in the layout's flags.
    void DrawObject(CQN_DrawingContext& context, CQN_VeskObject& object, std::uint32_t flags) const;

    CQN_VeskProgress* progress_ = nullptr;
    void* owner_ = nullptr;
    std::int32_t pageCounter_ = 0;
};
