// How a mark set draws the marks of its last layout: on the canvas, into
// print output, the guide lines, and the QR code mark.
#include "barcodes/QrCodeData.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/ObjectShape.h"
#include "pathops/ClipperBridge.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/MarkShapes.h"

#include <cairo.h>
#include <fmt/format.h>

#include <cmath>

using regmarks::kUnitsPerInch;

namespace {

/// Saves the cairo state for the length of one drawing operation.
class CairoScope
{
public:
    // A null context is accepted and turns both the save and the restore into no-ops.
    explicit CairoScope(cairo_t* cr) : cr_(cr)
    {
        if (cr_)
            cairo_save(cr_);
    }
    ~CairoScope()
    {
        if (cr_)
            cairo_restore(cr_);
    }
    // Not copyable, because a copy would restore a second time for a single save and unbalance
    // cairo's state stack.
    CairoScope(const CairoScope&) = delete;
    CairoScope& operator=(const CairoScope&) = delete;

private:
    cairo_t* cr_;
};

// The values index corners_ row by row, while kDrawOrder walks the same four corners clockwise
// round the sheet.
enum Corner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
constexpr int kDrawOrder[] = {TopLeft, TopRight, BottomRight, BottomLeft};

/// The label of a corner mark: beside the corner it marks.
void DrawName(cairo_t* cr, CQN_VeskObjectShape& mark, int corner)
{
    if (mark.name.View().empty())
        return;
    double left = 0, top = 0, width = 0, height = 0;
    mark.GetPosition(left, top);
    mark.GetSize(width, height);
    const bool right = corner == TopRight || corner == BottomRight;
    const bool bottom = corner == BottomLeft || corner == BottomRight;
    // Worked in inches and scaled to drawing units last: a top right mark at left 1 and 0.25 wide
    // puts its label at x = 1.35, a left-hand mark at 1 puts it at 0.85. cairo takes y as the text
    // baseline, so a bottom label stands level with the mark's lower edge and a top one 0.1 inch
    // below its upper edge.
    const double x = right ? left + width + 0.1 : left - 0.15;
    const double y = bottom ? top + height : top + 0.1;
    cairo_move_to(cr, std::trunc(x * kUnitsPerInch), std::trunc(y * kUnitsPerInch));
    cairo_show_text(cr, mark.name.ToUtf8String().c_str());
}

// The first path alone decides. An object without paths counts as open, so RenderMarks strokes it
// and does not fill it.
bool FirstPathClosed(CQN_VeskObject& object)
{
    const CQN_VeskPathList& list = object.GetPathList();
    return list.GetCount() > 0 && list.GetPath(0)->closed;
}

// The extras in their drawing order when the bar code is on: the QR code and
// its text among them.
constexpr int kBarcodeExtras[] = {0, 2, 1, 3, 4, 5};

// Some extras are texts (captions and job numbers), which draw their glyphs
// only when asked to draw their members; plain shapes ignore the flag.
constexpr std::uint32_t kExtraMembers = DrawChildren;

} // namespace

// Later items cover earlier ones: corners with their labels, segment marks, extra 7, the bar code
// extras, and extra 6 on top. Extras 0 to 5 appear only while the bar code is on.
void CQN_VeskRegMarksBase::DrawMarks(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    CairoScope scope(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const int i : kDrawOrder) {
        CQN_VeskObjectShape* mark = corners_[static_cast<std::size_t>(i)].get();
        if (!mark)
            continue;
        mark->Draw(context, DrawStroke | DrawFill);
        // Set again so that the label is black whatever source colour the mark's own drawing left
        // behind.
        cairo_set_source_rgb(cr, 0, 0, 0);
        DrawName(cr, *mark, i);
    }
    for (const auto& list : segmentMarks_)
        for (const auto& m : list)
            m->Draw(context, DrawStroke);
    if (extras_[7])
        extras_[7]->Draw(context, DrawFill | kExtraMembers);
    if (barcodeEnabled_)
        for (const int i : kBarcodeExtras)
            if (extras_[static_cast<std::size_t>(i)])
                extras_[static_cast<std::size_t>(i)]->Draw(context, DrawFill | kExtraMembers);
    if (extras_[6])
        extras_[6]->Draw(context, DrawFill | kExtraMembers);
}

// Differs from DrawMarks in forcing the current thickness onto the marks and in labelling them
// grey. Although the method is const, it writes to the mark objects: corners and open segment
// marks keep the new stroke width afterwards.
void CQN_VeskRegMarksBase::RenderMarks(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    CairoScope scope(cr);
    const double w = regmarks::MmToUnits(thickness_);
    for (const int i : kDrawOrder) {
        CQN_VeskObjectShape* mark = corners_[static_cast<std::size_t>(i)].get();
        if (!mark)
            continue;
        // Needed for each corner, since the label of the previous one leaves the source grey.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, w);
        (void)mark->SetStrokeWidth(w);
        // cairo closes open subpaths when it fills, so an open L-shaped mark would come out as a
        // triangle; open paths are therefore only stroked.
        mark->Draw(context, DrawSkipScore | (FirstPathClosed(*mark) ? DrawStroke | DrawFill : DrawStroke));
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        DrawName(cr, *mark, i);
    }
    for (const auto& list : segmentMarks_) {
        for (const auto& m : list) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, w);
            if (FirstPathClosed(*m)) {
                m->Draw(context, DrawSkipScore | DrawStroke | DrawFill);
            } else {
                (void)m->SetStrokeWidth(w);
                m->Draw(context, DrawSkipScore | DrawStroke);
            }
        }
    }
    if (barcodeEnabled_)
        for (const int i : kBarcodeExtras)
            if (extras_[static_cast<std::size_t>(i)])
                extras_[static_cast<std::size_t>(i)]->Draw(context, DrawSkipScore | DrawStroke | DrawFill |
                                                                        kExtraMembers);
    if (extras_[6])
        extras_[6]->Draw(context, DrawSkipScore | DrawStroke | DrawFill | kExtraMembers);
    if (extras_[7])
        extras_[7]->Draw(context, DrawSkipScore | DrawFill | kExtraMembers);
}

double CQN_VeskRegMarksBase::PrintLineWidth() const
{
    // Millimetres to inches to printer dots: 0.508 mm at 300 dots per inch is 0.02 * 300 = 6.
    return thickness_ / 25.4 * DrawSettings().printResolutionX;
}

void CQN_VeskRegMarksBase::DrawMarksForPrint(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    CairoScope scope(cr);
    cairo_set_line_width(cr, PrintLineWidth());
    constexpr std::uint32_t flags = DrawStroke | DrawFill;
    for (const auto& corner : corners_)
        if (corner)
            corner->RenderForPrint(context, flags);
    for (const auto& list : segmentMarks_)
        for (const auto& m : list)
            m->RenderForPrint(context, flags);
    // The same split as on the canvas: extras 6 and 7 print regardless of the bar code setting, 0
    // to 5 only with it.
    for (std::size_t i = 0; i < extras_.size(); ++i)
        if (extras_[i] && (i >= 6 || barcodeEnabled_))
            extras_[i]->RenderForPrint(context, flags);
}

// Draws two one-inch lines, 2 inches outside the mark area at opposite corners. For an area of
// left 1, top 3, right 9, bottom 8, orientation 1 gives (1, 1) to (2, 1) and (9, 10) to (8, 10);
// other orientations give verticals at x = -1 and x = 11.
void CQN_VeskRegMarksBase::DrawGuideLines(CQN_DrawingContext& context, int orientation) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    CairoScope scope(cr);
    const MarkRect& a = area_;
    const auto line = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0 * kUnitsPerInch, y0 * kUnitsPerInch);
        cairo_line_to(cr, x1 * kUnitsPerInch, y1 * kUnitsPerInch);
    };
    if (orientation == 1) {
        line(a.left, a.top - 2, a.left + 1, a.top - 2);
        line(a.right, a.bottom + 2, a.right - 1, a.bottom + 2);
    } else {
        line(a.left - 2, a.bottom, a.left - 2, a.bottom - 1);
        line(a.right + 2, a.top, a.right + 2, a.top + 1);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Each line began with its own move, so the two are separate subpaths and one stroke draws
    // both.
    cairo_stroke(cr);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskRegMarksBase::BuildQrCodeShape(std::int64_t number, double x,
                                                                            double y) const
{
    // Padded to six characters, so 42 is encoded as "000042"; a longer number keeps all its
    // digits.
    const std::string text = fmt::format("{:06d}", number);
    const std::optional<QrModuleMatrix> modules = EncodeQrModules(text);
    if (!modules || modules->size <= 0)
        return nullptr;
    // Each row's runs of dark modules as rectangles, one shape per row; the
    // rows welded into one outline.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> rows;
    for (int row = 0; row < modules->size; ++row) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        for (int col = 0; col < modules->size;) {
            if (!modules->IsDark(col, row)) {
                ++col;
                continue;
            }
            // The run is half-open. The top row of a QR code starts with seven dark modules, so
            // col is 0, end stops at 7 and the rectangle spans (0, 0) to (7, 1); the scan then
            // resumes at 7.
            int end = col;
            while (end < modules->size && modules->IsDark(end, row))
                ++end;
            shape->GetPathList().AddRect(col, row, end, row + 1.0);
            col = end;
        }
        if (shape->GetPathList().IsEmpty())
            continue;
        regmarks::FinishMark(*shape);
        rows.push_back(std::move(shape));
    }
    // Borrowed pointers: the shapes in rows must stay alive until the union has been built.
    std::vector<CQN_VeskObject*> parts;
    for (const auto& r : rows)
        parts.push_back(r.get());
    std::unique_ptr<CQN_VeskObjectShape> shape = UnionShapes(parts, false);
    if (!shape)
        return nullptr;
    // The modules fill 10 mm; the quiet zone is left to the page.
    constexpr double side = 1 / 2.54;
    // Scales the outline from module units to inches; in a code of 21 modules each one becomes 10
    // / 21, about 0.48 mm.
    shape->SetWidth(side);
    shape->SetHeight(side);
    (void)shape->MoveTo(x / kUnitsPerInch, y / kUnitsPerInch);
    shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape->SetFillType(FillType::Color);
    shape->SetStrokeType(StrokeType::None);
    return shape;
}
