// The print device: printable objects and marks drawn onto a PDF page.
#include "drivers/printer/DevicePrinter.h"

#include "cutjobs/jobs/CutObjectPreprocessor.h"
#include "cutters/MarkLayout.h"
#include "document/Document.h"
#include "document/Progress.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "regmarks/MarkSetBase.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Lengths pass through three units on their way to the PDF: internal units at 96 to the inch,
// printer dots at the page's resolution, and PDF points at 72 to the inch. PrintPage scales units
// to dots, and ApplyDeviceTransform scales dots to points.
constexpr double kPointsPerInch = 72.0;
constexpr double kUnitsPerInch = 96.0;

// Cairo calls this for each chunk of PDF output. The closure is the address of the page's bytes_,
// so the page must stay where it is while its surface lives.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::int32_t Dots(double inches, std::int32_t dpi) { return static_cast<std::int32_t>(std::lround(inches * dpi)); }

} // namespace

// --- the printed page ---------------------------------------------------------------

CQN_VeskPrinterPage::CQN_VeskPrinterPage(const CQN_PrinterProperties& printer) : printer_(printer)
{
    // The lower bound keeps the division in ApplyDeviceTransform defined: a reported resolution of
    // 0 becomes 1.
    dpiX_ = std::clamp(static_cast<std::int32_t>(std::lround(printer.horizontalDpi)), 1, 9600);
    dpiY_ = std::clamp(static_cast<std::int32_t>(std::lround(printer.verticalDpi)), 1, 9600);
    // Written as a negation so that a NaN size is refused along with zero and negative ones;
    // surface_ then stays null.
    if (!(printer.paperWidth > 0 && printer.paperHeight > 0))
        return;
    surface_ = cairo_pdf_surface_create_for_stream(&AppendBytes, &bytes_, printer.paperWidth * kPointsPerInch,
                                                   printer.paperHeight * kPointsPerInch);
    // Cairo reports failure through an error surface, not a null pointer. Turning it into null
    // here lets IsValid be a plain pointer test.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

CQN_VeskPrinterPage::~CQN_VeskPrinterPage()
{
    // Destroying an unfinished surface can still write through AppendBytes; bytes_ is alive then,
    // since members go after this body.
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

std::int32_t CQN_VeskPrinterPage::PhysicalWidth() const { return Dots(printer_.paperWidth, dpiX_); }
std::int32_t CQN_VeskPrinterPage::PhysicalHeight() const { return Dots(printer_.paperHeight, dpiY_); }
std::int32_t CQN_VeskPrinterPage::OffsetX() const { return Dots(printer_.leftMargin, dpiX_); }
std::int32_t CQN_VeskPrinterPage::OffsetY() const { return Dots(printer_.topMargin, dpiY_); }

std::int32_t CQN_VeskPrinterPage::PrintableWidth() const
{
    // The margins come off in inches, so rounding happens once: 8.5 less 0.25 on each side at 300
    // dpi gives 2400 dots. Margins wider than the paper give 0.
    return std::max(0, Dots(printer_.paperWidth - printer_.leftMargin - printer_.rightMargin, dpiX_));
}

std::int32_t CQN_VeskPrinterPage::PrintableHeight() const
{
    return std::max(0, Dots(printer_.paperHeight - printer_.topMargin - printer_.bottomMargin, dpiY_));
}

void CQN_VeskPrinterPage::ApplyDeviceTransform(cairo_t* cairo) const
{
    // Scaling first makes the translation count in dots. At 300 dpi a dot is 0.24 points, so an
    // offset of 75 dots moves the origin by 18 points.
    cairo_scale(cairo, kPointsPerInch / dpiX_, kPointsPerInch / dpiY_);
    cairo_translate(cairo, OffsetX(), OffsetY());
}

bool CQN_VeskPrinterPage::Finish(std::string& pdf)
{
    if (surface_ == nullptr || finished_)
        return false;
    finished_ = true;
    cairo_surface_show_page(surface_);
    // Finishing flushes the rest of the document into bytes_, so the status check and the move
    // must come after it. Nothing can be drawn on the page from here on.
    cairo_surface_finish(surface_);
    const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !bytes_.empty();
    // The bytes are handed over even when the result is false; only the early return leaves the
    // caller's string untouched.
    pdf = std::move(bytes_);
    bytes_.clear();
    return ok;
}

// --- the device ------------------------------------------------------------------------

CQN_VeskDevicePrinter::CQN_VeskDevicePrinter() = default;
CQN_VeskDevicePrinter::~CQN_VeskDevicePrinter() = default;

bool CQN_VeskDevicePrinter::Begin(void* owner, int /*value*/, CQN_VeskProgress* progress, CQN_VeskPrinterPage& page)
{
    owner_ = owner;
    progress_ = progress;
    if (progress_ != nullptr)
        progress_->EnableCancel(false);
    pageCounter_ = 0;
    CQN_DrawingContext context;
    // A trial context of 1 by 1 on the real surface; nothing is drawn with it, and it is released
    // before PrintPage makes its own.
    const bool ready = page.IsValid() && context.CreateSurface(1, 1, DrawingSurfaceKind::Printing, page.Surface());
    context.Release();
    return ready;
}

bool CQN_VeskDevicePrinter::PrintPage(CQN_VeskDocument& document, CQN_VeskPage* page, const CQN_VeskPrintLayout& layout,
                                      void* /*reserved*/, CQN_VeskPrinterPage& target)
{
    if (page == nullptr || !target.IsValid())
        return false;
    CQN_DrawingContext context;
    if (!context.CreateSurface(target.PhysicalWidth(), target.PhysicalHeight(), DrawingSurfaceKind::Printing,
                               target.Surface()))
        return false;
    cairo_t* cr = context.GetCairo();
    target.ApplyDeviceTransform(cr);
    // The clip in DrawObject follows this rule too: of two nested contours, only the ring between
    // them lets paint through.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);

    // Printer dots per internal unit of 1/96 inch.
    const double sx = layout.dpiX / kUnitsPerInch;
    const double sy = layout.dpiY / kUnitsPerInch;
    cairo_save(cr);
    // The printable offsets come off before any turn, so the picture starts at
    // the paper's corner in both orientations, as the picture print and the
    // marks' fit check expect.
    cairo_translate(cr, -layout.offsetX, -layout.offsetY);
    if (document.orientation != MatOrientation::Vertical) {
        // The landscape mat is turned a quarter onto the paper.
        cairo_translate(cr, kUnitsPerInch * (document.mat_hu / 1000.0) * sx, 0);
        // The turn takes (x, y) to (-y, x), which would put the mat left of the paper; the shift
        // before it brings it back. A mat_hu of 12000 at 300 dpi shifts by 12 * 96 * 3.125 = 3600
        // dots.
        cairo_rotate(cr, std::numbers::pi / 2);
    }
    // Comes last because the translations above count in dots; everything drawn below is in
    // internal units.
    cairo_scale(cr, sx, sy);

    // The printable objects, gathered as the picture print gathers them: the
    // page's plain cut objects, with clip and mask groups kept whole so that
    // they clip below, and the print part of print-and-cut included.
    CQN_VeskCutObjectPreprocessor gather;
    std::vector<CQN_VeskObject*> printable;
    // A page without a root leaves the list empty; the marks can still print.
    if (CQN_VeskObject* root = page->GetRoot())
        root->CollectPlainCut(printable);
    gather.AppendUnique(printable);
    CQN_VeskCutPreprocessOptions options;
    options.areaLeft = 0;
    options.areaRight = 12;
    options.areaTop = 0;
    options.areaBottom = 12;
    options.simplifyThreshold = 0.2;
    options.autoSimplify = false;
    options.weld = true;
    options.crop = false;
    options.dashes = true;
    options.gatherPrintObjects = false;
    gather.Process(options);
    std::vector<CQN_VeskObject*> objects;
    gather.GetObjectsFiltered(objects, layout.selectedOnly ? (CutFilterSkipPrintCutCut | CutFilterSelectedOnly)
                                                           : CutFilterSkipPrintCutCut);
    const std::uint32_t flags = layout.plainDraw ? kOutlineFlags : kFilledFlags;
    for (CQN_VeskObject* object : objects)
        if (object != nullptr)
            DrawObject(context, *object, flags);

    // Drawn after the objects, so the marks lie on top, and under the same transform, so they turn
    // and scale with the picture.
    if (layout.printMarks && layout.marks != nullptr) {
        (void)layout.marks->ComputeLayout(MarkLayoutFromPage(document, *page, layout.brand));
        layout.marks->RenderMarks(context);
    }
    cairo_restore(cr);
    // The caller ends the page with Finish, so this context must let go of the surface first.
    context.Release();
    ++pageCounter_;
    return true;
}

// Walks the object tree: an object without children draws itself, while a group only has its
// children drawn, through its clip or mask if it has one.
void CQN_VeskDevicePrinter::DrawObject(CQN_DrawingContext& context, CQN_VeskObject& object, std::uint32_t flags) const
{
    const ClipMode clip = object.GetClip();
    if (object.children.empty()) {
        object.Draw(context, flags);
        return;
    }
    cairo_t* cr = context.GetCairo();
    CQN_VeskObject* last = object.children.back().get();
    const std::size_t others = object.children.size() - 1;
    if (clip == ClipMode::Parent && last != nullptr) {
        // The last child is the clip path: it becomes cairo's path, then the clip.
        last->Draw(context, flags + DrawPathOnly);
        // Cairo's saved state does not include the path, so the path just built survives this call
        // and the clip is set inside the saved state. The restore below is what lifts the clip
        // again; nested clips intersect.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        for (std::size_t i = 0; i < others; ++i)
            if (object.children[i] != nullptr)
                DrawObject(context, *object.children[i], flags);
        cairo_restore(cr);
        return;
    }
    if (clip == ClipMode::Mask && last != nullptr) {
        // The last child is the mask, drawn as its luminance.
        cairo_push_group(cr);
        // The added flag goes only to the mask itself. The siblings get the flags unchanged, so
        // nested groups never add it twice.
        last->Draw(context, flags + DrawLuminance);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        // The siblings are collected in a group of their own so that the mask acts on their
        // combined picture, not on each in turn.
        cairo_push_group(cr);
        for (std::size_t i = 0; i < others; ++i)
            if (object.children[i] != nullptr)
                DrawObject(context, *object.children[i], flags);
        cairo_pop_group_to_source(cr);
        // Only the mask's alpha counts: where it is 0.5, the group prints at half strength, and
        // where the mask drew nothing, nothing prints.
        cairo_mask(cr, mask);
        // Popping the mask group handed its pattern to this method, which must release it.
        cairo_pattern_destroy(mask);
        return;
    }
    // Later children cover earlier ones. A clip or mask group whose last child is null also ends
    // up here and is drawn without clipping.
    for (const auto& child : object.children)
        if (child != nullptr)
            DrawObject(context, *child, flags);
}
