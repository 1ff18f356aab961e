// The bar code of the numbered Dorsk set: the digit code drawn here, Code 39
// from the bar code library, their captions and where the two pairs go.
#include "barcodes/ZintBarcode.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "regmarks/MarkShapes.h"
#include "regmarks/RegMarksDorsk.h"

#include <cmath>
#include <numbers>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// A digit takes five bars and five gaps, so digits repeat every 5 * (1.26 + 1.9) = 15.8 mm.
constexpr double kBar = 1.26, kGap = 1.9, kTall = 17.0, kShort = 6.8, kStrip = 5.0; // mm
constexpr int kDigitPatterns[10][5] = {
    {1, 1, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 1, 0, 1}, {0, 0, 1, 1, 0}, {0, 1, 0, 0, 1},
    {0, 1, 0, 1, 0}, {0, 1, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 0, 1, 0, 0},
};

/// Left, top, right and bottom of the objects together, inches.
struct Box
{
    double left, top, right, bottom;
};

// Starts from an inverted box, so the first object replaces every side. Null entries are skipped,
// which lets a bar code without a caption count as a pair. If both are null the inverted box is
// returned.
Box Bounds(std::initializer_list<CQN_VeskObject*> objects)
{
    Box box{1e300, 1e300, -1e300, -1e300};
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        double x = 0, y = 0, w = 0, h = 0;
        o->GetPosition(x, y);
        o->GetSize(w, h);
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + w), std::max(box.bottom, y + h)};
    }
    return box;
}

void Shift(std::initializer_list<CQN_VeskObject*> objects, double dx, double dy)
{
    for (CQN_VeskObject* o : objects)
        if (o)
            (void)o->MoveTo(o->GetLeft() + dx, o->GetTop() + dy);
}

/// Moves a pair so that the left-top of their common bounds lies at (x, y) inches.
void PlacePair(CQN_VeskObject* a, CQN_VeskObject* b, double x, double y)
{
    // Both objects move by the same amount, so the caption keeps its place beside the bars.
    const Box box = Bounds({a, b});
    Shift({a, b}, x - box.left, y - box.top);
}

/// Turns a pair about the centre of their common bounds, in the object
/// model's sense of a positive angle.
void TurnPair(CQN_VeskObject* a, CQN_VeskObject* b, double degrees)
{
    // Taken before either object turns; otherwise the second would turn about a different centre.
    const Box box = Bounds({a, b});
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Which way the object model turns: probe with a point right of centre.
    CQN_VeskObjectShape probe;
    probe.GetPathList().AddRect(0, 0, 96, 1);
    regmarks::FinishMark(probe);
    double px = 0, py = 0;
    probe.GetCenter(px, py);
    (void)probe.Rotate(90);
    // The sign matters for quarter turns, where it decides on which side an object ends up. A half
    // turn gives the same result with either sign.
    const double sense = probe.GetTop() < py - 0.25 ? -1.0 : 1.0; // y grows downward
    const double t = sense * degrees * std::numbers::pi / 180;
    for (CQN_VeskObject* o : {a, b}) {
        if (!o)
            continue;
        double ox = 0, oy = 0;
        o->GetCenter(ox, oy);
        (void)o->Rotate(degrees);
        // Carries the object's centre round the common centre. With t at +90 degrees, an object 2
        // inches to the right ends 2 inches below, because y grows downward.
        const double rx = cx + (ox - cx) * std::cos(t) - (oy - cy) * std::sin(t);
        const double ry = cy + (ox - cx) * std::sin(t) + (oy - cy) * std::cos(t);
        double nx = 0, ny = 0;
        // The centre is read again after Rotate, so the move corrects whatever shift the turn
        // itself caused.
        o->GetCenter(nx, ny);
        (void)o->MoveTo(o->GetLeft() + rx - nx, o->GetTop() + ry - ny);
    }
}

} // namespace

// The length limits depend on the kind set at the time of the call; with another kind just the
// digit check applies, which empty text passes. A refused text leaves the old one in place, while
// an accepted one forces a rebuild even if it is unchanged.
bool CQN_VeskRegMarks_AutoScanDorsk2::SetBarcodeText(const CQN_WideString& text)
{
    const std::u16string_view digits = text.View();
    const std::size_t n = digits.size();
    if (barcodeKind_ == 1 && (n < 1 || n > 8))
        return false;
    if (barcodeKind_ == 2 && (n < 3 || n > 12))
        return false;
    for (const char16_t c : digits)
        if (c < u'0' || c > u'9')
            return false;
    if (!(barcodeText_ == text))
        barcodeText_ = text;
    needsLayout_ = true;
    return true;
}

// The digit is checked before it indexes the pattern table, and one out of range adds nothing. A 1
// in the pattern makes a tall bar and a 0 a short one. The bars rise from the baseline to smaller
// y values.
void CQN_VeskRegMarks_AutoScanDorsk2::AddDigitBars(CQN_VeskObjectShape& shape, int digit, double x, double baseline)
{
    if (digit < 0 || digit > 9)
        return;
    const double b = MmToUnits(kBar), g = MmToUnits(kGap);
    for (int k = 0; k < 5; ++k) {
        const double left = x + k * (b + g);
        const double height = MmToUnits(kDigitPatterns[digit][k] ? kTall : kShort);
        shape.GetPathList().AddRect(left, baseline - height, left + b, baseline);
    }
}

// The result is the caption, which may be null. With a kind other than 1 or 2 the shape stays
// empty too.
std::unique_ptr<CQN_VeskObject> CQN_VeskRegMarks_AutoScanDorsk2::BuildBarcode(const CQN_WideString& text,
                                                                             CQN_VeskObjectShape& shape)
{
    if (barcodeKind_ == 2)
        return BuildDigitBarcode(text, shape);
    if (barcodeKind_ == 1)
        return BuildCode39Barcode(text, shape);
    return nullptr;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskRegMarks_AutoScanDorsk2::BuildDigitBarcode(const CQN_WideString& text,
                                                                                  CQN_VeskObjectShape& shape)
{
    const double b = MmToUnits(kBar), g = MmToUnits(kGap), strip = MmToUnits(kStrip), tall = MmToUnits(kTall);
    const std::u16string_view digits = text.View();
    CQN_VeskPathList& paths = shape.GetPathList();
    // The bars stand on a solid strip that ends at y = 0, so the baseline is 5 mm above that. A
    // tall bar opens the code and another closes it.
    paths.AddRect(0, -strip - tall, b, -strip);
    for (std::size_t i = 0; i < digits.size(); ++i)
        AddDigitBars(shape, digits[i] - u'0', b + g + static_cast<double>(i) * 5 * (b + g), -strip);
    // Three digits put the closing bar at 3.16 + 3 * 15.8 = 50.56 mm, which makes the code 51.82
    // mm wide.
    const double end = b + g + static_cast<double>(digits.size()) * 5 * (b + g);
    paths.AddRect(end, -strip - tall, end + b, -strip);
    paths.AddRect(0, -strip, end + b, 0);
    shape.SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape.SetFillType(FillType::Color);
    shape.SetStrokeType(StrokeType::None);
    regmarks::FinishMark(shape);

    // Until digits are typed there is nothing to write: a caption without a
    // glyph would still count as a point at the origin when the pair is
    // turned and placed.
    if (digits.empty())
        return nullptr;
    std::unique_ptr<CQN_VeskObjectGroupText> caption = regmarks::NewMarkText(digits, kShort / 25.4, fonts_);
    // Right-aligned with the bars, with its lower edge 2 mm above the tallest of them.
    if (caption)
        (void)caption->MoveTo(shape.GetLeft() + shape.GetWidth() - caption->GetWidth(),
                              -shape.GetHeight() - caption->GetHeight() - 2 / 25.4);
    return caption;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskRegMarks_AutoScanDorsk2::BuildCode39Barcode(const CQN_WideString& text,
                                                                                   CQN_VeskObjectShape& shape)
{
    CQN_ZintBarcodeParams params;
    params.type = static_cast<std::int32_t>(BarcodeType::Code39);
    params.text = text;
    CQN_ZintBarcode wrapper;
    std::vector<BarcodeRect> bars;
    // On failure the shape has no bars and there is no caption, but the caller still keeps the
    // shape.
    if (!wrapper.MakeRectangles(params, bars) || bars.empty())
        return nullptr;
    for (const BarcodeRect& r : bars)
        shape.GetPathList().AddRect(r.left, r.top, r.right, r.bottom);
    regmarks::FinishMark(shape);
    shape.FlipHorizontal(true, 0, 0);
    // Must be off before Resize, which sets width and height independently.
    shape.SetKeepAspectRatio(false);
    // The 2 stands for the start and stop characters that Code 39 puts around the text. Eight
    // digits give 10 * 15.1 - 1 = 150 mm, at a height of 10 mm.
    const double n = static_cast<double>(text.View().size());
    (void)shape.Resize(((n + 2) * 15.1 - 1) / 25.4, 10 / 25.4);
    shape.SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape.SetFillType(FillType::Color);
    shape.SetStrokeType(StrokeType::None);

    std::unique_ptr<CQN_VeskObjectGroupText> caption = regmarks::NewMarkText(text.View(), kShort / 25.4, fonts_);
    if (caption)
        (void)caption->MoveTo(shape.GetLeft() + shape.GetWidth() - caption->GetWidth(),
                              -caption->GetHeight() - 3.8 / 25.4);
    return caption;
}

bool CQN_VeskRegMarks_AutoScanDorsk2::ComputeLayout(const MarkLayoutInput& in)
{
    // Must come before the base call, which overwrites lastInput_. If that call then fails, the
    // flag stays set and the next successful layout rebuilds the objects.
    if (lastInput_.orientation != in.orientation)
        needsLayout_ = true;
    if (!CQN_VeskRegMarks_AutoScanDorsk::ComputeLayout(in))
        return false;
    if (barcodeEnabled_)
        PlaceBarcodes();
    return true;
}

// Puts the bar code near the bottom right and its turned copy near the top left, then in landscape
// moves them to the top right and bottom left. Objects are built and turned when new but
// positioned at every layout, because area_ may have changed.
void CQN_VeskRegMarks_AutoScanDorsk2::PlaceBarcodes()
{
    const MarkRect& a = area_;
    const double sizeIn = size_ / 25.4;
    const bool code39 = barcodeKind_ == 1;
    if (barcodeKind_ != 1 && barcodeKind_ != 2) {
        needsLayout_ = false;
        return;
    }
    // Freshly built objects are always turned into place, whatever flag
    // brought them about.
    bool fresh = needsLayout_;
    if (needsLayout_ || !extras_[0]) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        extras_[1] = BuildBarcode(barcodeText_, *shape);
        extras_[0] = std::move(shape);
        fresh = true;
    }
    CQN_VeskObject* mark = extras_[0].get();
    CQN_VeskObject* caption = extras_[1].get();
    const Box pair = Bounds({mark, caption});
    // The width is that of the bars alone, while the height includes the caption.
    const double w = mark->GetWidth(), h = pair.bottom - pair.top;
    if (code39)
        PlacePair(mark, caption, a.right - w - 50 / 25.4, a.bottom - h - 5 / 25.4);
    else
        PlacePair(mark, caption, a.right - sizeIn - w - 35.5 / 25.4, a.bottom - h);

    bool freshCopy = needsLayout_;
    if (needsLayout_ || !extras_[4]) {
        // Cloned before the quarter turn below, so the copy starts upright and gets its own turns.
        extras_[4] = mark->Clone();
        extras_[5] = caption ? caption->Clone() : nullptr;
        freshCopy = true;
    }
    CQN_VeskObject* copy = extras_[4].get();
    CQN_VeskObject* copyCaption = extras_[5].get();
    // A reused copy is already turned; turning it again would set it upright at every second
    // layout.
    if (freshCopy)
        TurnPair(copy, copyCaption, 180);
    if (code39)
        PlacePair(copy, copyCaption, a.left + 50 / 25.4, a.top + 5 / 25.4);
    else
        PlacePair(copy, copyCaption, a.left + sizeIn + 35.5 / 25.4, a.top);

    if (lastInput_.orientation == 0) {
        if (fresh)
            TurnPair(mark, caption, 90);
        // Measured after the turn, since the pair's former height now runs across the page.
        const Box first = Bounds({mark, caption});
        const double width = first.right - first.left;
        if (code39)
            PlacePair(mark, caption, a.right - width - 5 / 25.4, a.top + 50 / 25.4);
        else
            PlacePair(mark, caption, a.right - width, a.top + sizeIn + 35.5 / 25.4);
        if (freshCopy)
            TurnPair(copy, copyCaption, 90);
        // The height is needed to count from the bottom edge: with 25 mm marks the digit code ends
        // 60.5 mm above it.
        const Box second = Bounds({copy, copyCaption});
        const double height = second.bottom - second.top;
        if (code39)
            PlacePair(copy, copyCaption, a.left + 5 / 25.4, a.bottom - height - 50 / 25.4);
        else
            PlacePair(copy, copyCaption, a.left, a.bottom - height - sizeIn - 35.5 / 25.4);
    }
    // Cleared at the end because both the bar code and its copy consult the flag above.
    needsLayout_ = false;
}
