/*
 * Turns a MarkLayoutInput into the corner, number, arrow and segment marks of one sheet.
 * ComputeLayout settles the area in inches, converts it to internal units, fills expected_ in
 * machine steps, and passes the rectangle to the portrait or landscape builder and then to the
 * segment builders, which fill corners_, extras_, segmentMarks_ and segmentPoints_. Job numbers
 * come from one process-wide counter; it is read from its file before the first layout and saved
 * when a number is handed out, so the read has to come before the numbering.
 */
#include "regmarks/RegMarksHarnel.h"

#include "foundation/files/AppFolders.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "regmarks/MarkShapes.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// Index order of corners_ and of the four points in expected_. The enum is unscoped so that its
// values index the arrays without a cast.
enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// One counter for the whole process, shared by the mark sets in it. fileRead records that a read
// was tried, not that it succeeded.
struct CounterState
{
    std::uint32_t counter = 0;
    bool fileRead = false;
    CQN_FilePath file;
};

CounterState& State()
{
    static CounterState state;
    return state;
}

double U(double mm) { return MmToUnits(mm); }

std::unique_ptr<CQN_VeskObjectShape> Polyline(std::initializer_list<MarkPoint> points, double width)
{
    auto shape = regmarks::NewStrokedMark(width);
    regmarks::AddPolyline(*shape, points);
    regmarks::FinishMark(*shape);
    return shape;
}

/// Interval count of a span for a spacing in whole units; 0 when the
/// spacing or the span leaves no whole unit to divide.
long long Intervals(double span, double spacing)
{
    // A length converted from millimetres can land a hair below a whole unit. Without the addition
    // a spacing of 299.9999999 would be cut to 299, and a span of 900 would get 4 intervals
    // instead of 3.
    constexpr double kRoundTrip = 1e-6;
    // The negated comparisons also catch NaN. A spacing below one unit could make c zero and the
    // division below fail, and the upper bound keeps the span well inside long long.
    if (!(spacing >= 1.0) || !(span > 0) || !std::isfinite(span) || span > 1e9)
        return 0;
    const long long s = static_cast<long long>(span + kRoundTrip);
    const long long c = static_cast<long long>(spacing + kRoundTrip);
    // A rest adds one more interval: a span of 1000 with a spacing of 300 gives 3 and a rest of
    // 100, hence 4 intervals, which the callers even out to 250 each.
    return s % c == 0 ? s / c : s / c + 1;
}

// MoveTo takes inches, so positions computed in internal units go through here.
void PlaceAt(CQN_VeskObject& object, double xUnits, double yUnits)
{
    (void)object.MoveTo(xUnits / kUnitsPerInch, yUnits / kUnitsPerInch);
}

} // namespace

CQN_VeskRegMarks_AutoScanBrondelHarnel::CQN_VeskRegMarks_AutoScanBrondelHarnel()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    // The default values have to be set before SetDefaults runs at the end, because it copies size
    // and thickness from them.
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    defaultSize_ = 20.0;
    defaultMargin_ = 20 / 25.4;
    marginRange_ = {0.01, 10.0};
    barcodeEnabled_ = true;
    offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
    CQN_VeskRegMarks_AutoScanBrondelHarnel::SetDefaults();
}

void CQN_VeskRegMarks_AutoScanBrondelHarnel::SetDefaults()
{
    offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    edge_ = {20 / 25.4, 20 / 25.4, 40 / 25.4, 20 / 25.4}; // left, right, top, bottom
    // Inches from millimetres: the default size of 20 gives 0.787, the same as defaultMargin_. It
    // follows size_, so size_ has to be set first.
    margin_ = size_ / 25.4;
}

bool CQN_VeskRegMarks_AutoScanBrondelHarnel::SetThickness(double mm)
{
    // Written as a negated range test so that NaN is refused too. A refused value leaves the old
    // thickness in place.
    if (!(mm >= 0.2 && mm <= 4.0))
        return false;
    thickness_ = mm;
    return true;
}

void CQN_VeskRegMarks_AutoScanBrondelHarnel::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    // Drops whatever thickness the base class has loaded, so this has to come after the base call.
    thickness_ = defaultThickness_;
}

// --- the job counter -----------------------------------------------------------

void CQN_VeskRegMarks_AutoScanBrondelHarnel::SetArmsPrefsFile(const CQN_FilePath& path)
{
    State().file = path;
}

CQN_FilePath CQN_VeskRegMarks_AutoScanBrondelHarnel::ArmsPrefsFile()
{
    // A path given to SetArmsPrefsFile wins; an empty one means the default place.
    if (!State().file.GetPathUtf8().empty())
        return State().file;
    // The program's folder is not writable once installed: the counter
    // lives with the user's data, so job numbers never repeat.
    CQN_FilePath file = GetAppFolders().Get(AppFolder::UserData);
    file.AppendComponent("ArmsHarnel.dat");
    return file;
}

std::uint32_t CQN_VeskRegMarks_AutoScanBrondelHarnel::Counter() { return State().counter; }

void CQN_VeskRegMarks_AutoScanBrondelHarnel::ResetCounterForNewRun()
{
    // The chosen file path is kept, so the next ComputeLayout reads the counter from the same
    // place again.
    State().counter = 0;
    State().fileRead = false;
}

bool CQN_VeskRegMarks_AutoScanBrondelHarnel::LoadArmsPrefs()
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(ArmsPrefsFile()))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    // Looks at direct children of the root only. If several arms_prefs elements carry bc, the last
    // one wins; if none does, the counter keeps its value and the result is still true.
    for (CQN_XmlNode child = root.FirstElementChild(); child; child = child.NextElementSibling()) {
        if (child.Name() != "arms_prefs")
            continue;
        if (const std::optional<std::string> bc = child.GetAttribute("bc")) {
            std::uint32_t value = 0;
            // Takes the leading decimal digits: "195" and "195x" both give 195. Text without
            // leading digits, or a number beyond 32 bits, sets an error and the counter becomes 0.
            const auto [end, ec] = std::from_chars(bc->data(), bc->data() + bc->size(), value);
            (void)end;
            State().counter = ec == std::errc() ? value : 0;
        }
    }
    return true;
}

bool CQN_VeskRegMarks_AutoScanBrondelHarnel::SaveArmsPrefs()
{
    CQN_XmlWriter writer;
    if (!writer.Open(ArmsPrefsFile(), CQN_XmlWriterOptions{}, true))
        return false;
    // Writes the counter as it stands in memory, so the file has to be loaded before the first
    // save or its number is replaced by the starting 0.
    writer.PutString(fmt::format("<arms_prefs bc=\"{}\">\n</arms_prefs>", State().counter));
    return writer.Close();
}

// --- bars ----------------------------------------------------------------------

void CQN_VeskRegMarks_AutoScanBrondelHarnel::AddDigitBars(CQN_VeskObjectShape& shape, int digit, double x, double y)
{
    // Bar, space, bar, space, bar, narrow (0) or wide (1), after a 2 mm space.
    static constexpr int kPatterns[10][5] = {
        {0, 1, 1, 0, 0}, {1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0},
        {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1},
    };
    if (digit < 0 || digit > 9)
        return;
    // Each pattern has two wide and three narrow elements, so a digit takes 2 + 2 * 4 + 3 * 2 = 16
    // mm whatever its value. AddNumberBars steps by that fixed width, so a changed pattern must
    // keep two wide elements.
    double at = x + U(2);
    for (int e = 0; e < 5; ++e) {
        const double width = U(kPatterns[digit][e] ? 4 : 2);
        // Even elements are bars; odd ones are spaces and only move the position on. For digit 0
        // the bars lie at 2 to 4, 8 to 12 and 14 to 16 mm from x.
        if (e % 2 == 0)
            shape.GetPathList().AddRect(at, y, at + width, y + U(10));
        at += width;
    }
}

void CQN_VeskRegMarks_AutoScanBrondelHarnel::AddNumberBars(std::uint32_t number, CQN_VeskObjectShape& shape, double x,
                                                          double y)
{
    // Two narrow bars open the code and take 6 mm. The space after them is the one AddDigitBars
    // leaves before its first bar.
    shape.GetPathList().AddRect(x, y, x + U(2), y + U(10));
    shape.GetPathList().AddRect(x + U(4), y, x + U(6), y + U(10));
    std::uint32_t divisor = 100000;
    // Runs from the highest digit down and keeps leading zeros: 195 is drawn as 0, 0, 0, 1, 9, 5.
    for (int i = 0; i < 6; ++i, divisor /= 10)
        AddDigitBars(shape, static_cast<int>(number / divisor % 10), x + U(6) + U(16) * i, y);
    shape.SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape.SetFillType(FillType::Color);
    shape.SetStrokeType(StrokeType::None);
    regmarks::FinishMark(shape);
}

// --- layout ----------------------------------------------------------------------

bool CQN_VeskRegMarks_AutoScanBrondelHarnel::ComputeLayout(const MarkLayoutInput& in)
{
    // The flag is set whatever the read returns, so with no readable file the counter goes on from
    // its present value and the file is not tried again at each layout.
    if (!State().fileRead) {
        (void)LoadArmsPrefs();
        State().fileRead = true;
    }
    layoutCounter_ = 0;
    ResetActualSpacings();
    ClearMarks(0);
    lastInput_ = in;
    const bool portrait = in.orientation == 1;

    MarkRect m; // left, top, right, bottom margins
    // MarkRect runs left, top, right, bottom while edge_ runs left, right, top, bottom, hence the
    // crossed indices. In landscape the margins turn with the sheet: the top margin becomes the
    // left one, so the default 40 mm lies at the left.
    if (in.pageMode == 'r')
        m = in.relativeMargins;
    else if (in.pageMode == 'a')
        m = {0, 0, 0, 0};
    else if (portrait)
        m = {edge_[0], edge_[2], edge_[1], edge_[3]};
    else
        m = {edge_[2], edge_[1], edge_[3], edge_[0]};

    // A page with its own mark mode brings its segment settings into the set.
    const Segments segments = LayoutSegments(in);

    // A number is taken only when there is a design and the set has none yet, so a repeated layout
    // keeps its number. A counter of 0 gives 98, and the next number is 195; 98 is paired with 99.
    // While no number has been taken, n1 is 0 and n2 is 2.
    if (in.designBounds && barcodeNumber_ == 0) {
        barcodeNumber_ = NextNumber(State().counter);
        // Moved on in memory before the save, so the next set in this run gets another number even
        // if the file cannot be written.
        State().counter = barcodeNumber_;
        (void)SaveArmsPrefs();
    }
    const std::uint32_t n1 = barcodeNumber_;
    const std::uint32_t n2 = SecondNumber(n1);

    MarkRect area;
    if (in.pageMode == 'a') {
        area = in.absoluteArea;
    } else {
        switch (static_cast<MarkOffsetType>(offsetType_)) {
        case MarkOffsetType::AroundObjects:
            if (!in.designBounds)
                return false;
            // The margins push the area outwards from the design here, while the two cases below
            // pull it inwards from the sheet or the mat.
            area = {in.designBounds->left - m.left, in.designBounds->top - m.top, in.designBounds->right + m.right,
                    in.designBounds->bottom + m.bottom};
            break;
        case MarkOffsetType::PrintableArea: {
            if (!in.paper)
                return false;
            const MarkPaper& p = *in.paper;
            // The landscape base is the sheet after a quarter turn: the paper's top edge becomes
            // the left one and its right edge the top one, so width and height change places along
            // with the margins.
            const MarkRect base = portrait ? MarkRect{p.marginLeft, p.marginTop, p.width - p.marginRight,
                                                      p.height - p.marginBottom}
                                           : MarkRect{p.marginTop, p.marginRight, p.height - p.marginBottom,
                                                      p.width - p.marginLeft};
            area = {base.left + m.left, base.top + m.top, base.right - m.right, base.bottom - m.bottom};
            break;
        }
        case MarkOffsetType::InsideMat: {
            // The mat size comes in thousandths of an inch: 24500 gives 24 + 0.5 = 24.5 inches. It
            // is held as for landscape, so portrait swaps the two sides.
            double w = in.matX / 1000 + (in.matX % 1000) / 1000.0;
            double h = in.matY / 1000 + (in.matY % 1000) / 1000.0;
            if (portrait)
                std::swap(w, h);
            area = {m.left, m.top, w - m.right, h - m.bottom};
            break;
        }
        default: return false;
        }
    }
    area_ = area;
    const UnitRect r{area.left * kUnitsPerInch, area.top * kUnitsPerInch, area.right * kUnitsPerInch,
                     area.bottom * kUnitsPerInch};
    const auto steps = [&](double x, double y) {
        return MarkPoint{in.stepsPerInchX * x / kUnitsPerInch, in.stepsPerInchY * y / kUnitsPerInch};
    };
    // The points follow the order of Corner. Each axis has its own resolution: at 400 steps per
    // inch, a corner 2 inches along that axis is expected at step 800.
    expected_ = {steps(r.x0, r.y0), steps(r.x1, r.y0), steps(r.x0, r.y1), steps(r.x1, r.y1)};
    if (portrait)
        BuildPortrait(r, in, n1, n2);
    else
        BuildLandscape(r, in, n1, n2);
    BuildSegmentMarks(r, in, segments);
    return true;
}

// Puts n2 beside the long leg at the top left and n1, turned to face the other way, at the bottom
// right. Both builders share the slots of extras_: 0 and 2 hold the bars and QR code of n2, 1 and
// 3 those of n1, 6 the text and 7 the arrow.
void CQN_VeskRegMarks_AutoScanBrondelHarnel::BuildPortrait(const UnitRect& r, const MarkLayoutInput&,
                                                           std::uint32_t n1, std::uint32_t n2)
{
    const double t = MmToUnits(thickness_);
    const double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    corners_[TopLeft] = Polyline({{x0, y0 + U(10.5)}, {x0, y0}, {x0 + U(35), y0}, {x0 + U(35), y0 + U(5.5)}}, t);
    extras_[2] = BuildQrCodeShape(n2, x0 + U(40), y0 - U(5));
    auto bars2 = std::make_unique<CQN_VeskObjectShape>();
    AddNumberBars(n2, *bars2, x0 + U(54.5), y0 - U(5));
    // Both widths are needed for the opposite corner, and bars2 has to be measured before it is
    // moved away. 10 mm stands in when there is no QR code. barWidth serves for n1 too, as the
    // bars are equally long for each number.
    const double qrWidth = extras_[2] ? extras_[2]->GetWidth() * kUnitsPerInch : U(10);
    const double barWidth = bars2->GetWidth() * kUnitsPerInch;
    extras_[0] = std::move(bars2);
    corners_[TopRight] = Polyline({{x1 - U(15), y0}, {x1, y0}, {x1, y0 + U(10.5)}}, t);
    corners_[BottomRight] = Polyline({{x1, y1 - U(10.5)}, {x1, y1}, {x1 - U(35), y1}, {x1 - U(35), y1 - U(5.5)}}, t);
    // Built at the origin because the final place is set only after the turn. A 10 mm code lands
    // between x1 - 49 and x1 - 39 mm, 4 mm from the end of the 35 mm leg.
    if (auto qr = BuildQrCodeShape(n1, 0, 0)) {
        qr->Rotate(180);
        PlaceAt(*qr, x1 - U(39) - qrWidth, y1 - U(5));
        extras_[3] = std::move(qr);
    }
    auto bars1 = std::make_unique<CQN_VeskObjectShape>();
    AddNumberBars(n1, *bars1, 0, 0);
    bars1->FlipHorizontal(false, 0, 0);
    PlaceAt(*bars1, x1 - U(55) - barWidth, y1 - U(5));
    extras_[1] = std::move(bars1);
    auto arrow = regmarks::NewFilledMark();
    // The tip lies 7 mm below the edge and the 4 mm base 3.5 mm below it, so the arrow points away
    // from the area.
    regmarks::AddPolygon(*arrow, {{x1 - U(166.5), y1 + U(7)}, {x1 - U(164.5), y1 + U(3.5)}, {x1 - U(168.5), y1 + U(3.5)}});
    regmarks::FinishMark(*arrow);
    extras_[7] = std::move(arrow);
    corners_[BottomLeft] = Polyline({{x0, y1 - U(10.5)}, {x0, y1}, {x0 + U(15), y1}}, t);
    if (auto text = regmarks::NewMarkText(CQN_WideString(fmt::format("{:06d}", n1)).View(), 0.08, fonts_)) {
        // The text is placed from the measured end of this corner mark, so the mark has to be
        // built first.
        CQN_VeskObjectShape& bl = *corners_[BottomLeft];
        PlaceAt(*text, (bl.GetLeft() + bl.GetWidth()) * kUnitsPerInch + U(5),
                (bl.GetTop() + bl.GetHeight()) * kUnitsPerInch + U(6));
        extras_[6] = std::move(text);
    }
}

// The portrait arrangement after a quarter turn to the left: the top left group moves to the
// bottom left, and the bottom right group to the top right. Some legs differ by 0.5 mm, so neither
// builder can stand in for the other.
void CQN_VeskRegMarks_AutoScanBrondelHarnel::BuildLandscape(const UnitRect& r, const MarkLayoutInput&,
                                                            std::uint32_t n1, std::uint32_t n2)
{
    const double t = MmToUnits(thickness_);
    const double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    corners_[TopLeft] = Polyline({{x0 + U(10), y0}, {x0, y0}, {x0, y0 + U(15)}}, t);
    corners_[TopRight] = Polyline({{x1 - U(10), y0}, {x1, y0}, {x1, y0 + U(35)}, {x1 - U(5.5), y0 + U(35)}}, t);
    if (auto qr = BuildQrCodeShape(n1, x1 - U(5), y0 + U(40))) {
        qr->Rotate(-90);
        // Placed again because a turn can shift the shape; the bars and the second QR code follow
        // the same pattern.
        PlaceAt(*qr, x1 - U(5), y0 + U(40));
        extras_[3] = std::move(qr);
    }
    auto bars1 = std::make_unique<CQN_VeskObjectShape>();
    AddNumberBars(n1, *bars1, x1 - U(5), y0 + U(55.5));
    bars1->Rotate(-90);
    PlaceAt(*bars1, x1 - U(5), y0 + U(55.5));
    extras_[1] = std::move(bars1);
    auto arrow = regmarks::NewFilledMark();
    regmarks::AddPolygon(*arrow, {{x1 + U(7), y0 + U(166.5)}, {x1 + U(3.5), y0 + U(164.5)}, {x1 + U(3.5), y0 + U(168.5)}});
    regmarks::FinishMark(*arrow);
    extras_[7] = std::move(arrow);
    corners_[BottomRight] = Polyline({{x1, y1 - U(15.5)}, {x1, y1}, {x1 - U(10.5), y1}}, t);
    if (auto text = regmarks::NewMarkText(CQN_WideString(fmt::format("{:06d}", n1)).View(), 0.08, fonts_)) {
        // The turn comes first because the placement uses the width of the turned text.
        text->Rotate(90);
        CQN_VeskObjectShape& br = *corners_[BottomRight];
        PlaceAt(*text, br.GetLeft() * kUnitsPerInch + text->GetWidth() * kUnitsPerInch + U(12),
                br.GetTop() * kUnitsPerInch - U(12));
        extras_[6] = std::move(text);
    }
    corners_[BottomLeft] = Polyline({{x0 + U(10.5), y1}, {x0, y1}, {x0, y1 - U(35)}, {x0 + U(5.5), y1 - U(35)}}, t);
    auto bars2 = std::make_unique<CQN_VeskObjectShape>();
    AddNumberBars(n2, *bars2, x0 - U(5), y1 - U(156.5));
    bars2->Rotate(90);
    PlaceAt(*bars2, x0 - U(5), y1 - U(156.5));
    // After the quarter turn the height is the length of the bars, 102 mm, so y below comes to y1
    // - 156.5 + 102 + 4.5 = y1 - 50 mm. A 10 mm QR code then ends 5 mm from the 35 mm leg.
    const double barHeight = bars2->GetHeight() * kUnitsPerInch;
    extras_[0] = std::move(bars2);
    const double y = y1 - U(156.5) + barHeight + U(4.5);
    if (auto qr = BuildQrCodeShape(n2, x0 - U(5), y)) {
        qr->Rotate(90);
        PlaceAt(*qr, x0 - U(5), y);
        extras_[2] = std::move(qr);
    }
}

// --- segment marks -----------------------------------------------------------------

void CQN_VeskRegMarks_AutoScanBrondelHarnel::BuildSegmentMarks(const UnitRect& r, const MarkLayoutInput& in,
                                                               const Segments& s)
{
    BuildScanSequence(r, in, s);
    BuildSegmentMarksX(r, in, s);
}

namespace {

/// A segment mark: a 20 mm line along the edge centred on the point and a
/// 15 mm tick into the area.
std::unique_ptr<CQN_VeskObjectShape> SegmentMark(MarkPoint at, bool alongX, double tickDx, double tickDy, double width)
{
    // The tick starts on the edge line, which makes the mark a T. Callers pass a negative offset
    // on the right and bottom edges so that the tick still points inwards.
    auto shape = regmarks::NewStrokedMark(width);
    if (alongX)
        regmarks::AddPolyline(*shape, {{at.x - U(10), at.y}, {at.x + U(10), at.y}});
    else
        regmarks::AddPolyline(*shape, {{at.x, at.y - U(10)}, {at.x, at.y + U(10)}});
    regmarks::AddPolyline(*shape, {at, {at.x + tickDx, at.y + tickDy}});
    regmarks::FinishMark(*shape);
    return shape;
}

} // namespace

// Divides the y direction of the sheet, which lies along the x axis in landscape. The marks
// therefore go to the left and right edges (lists 2 and 3) in portrait and to the top and bottom
// edges (lists 0 and 1) in landscape.
void CQN_VeskRegMarks_AutoScanBrondelHarnel::BuildScanSequence(const UnitRect& r, const MarkLayoutInput& in,
                                                               const Segments& seg)
{
    if (!seg.y || !(seg.spacingY > 0))
        return;
    const bool portrait = in.orientation == 1;
    const double span = portrait ? r.y1 - r.y0 : r.x1 - r.x0;
    const long long k = Intervals(span, MmToUnits(seg.spacingY));
    if (k == 0)
        return;
    const double spacing = span / static_cast<double>(k);
    // Recorded in millimetres before the test below, so a single interval still reports its
    // spacing although it has no inner mark.
    actualSpacingY_ = spacing / kUnitsPerInch * 25.4;
    if (k < 2)
        return;
    const double t = MmToUnits(thickness_);
    const bool fromFar = in.originCorner == 3;
    for (long long i = 1; i < k; ++i) {
        const double step = spacing * static_cast<double>(i);
        if (portrait) {
            // Counting from the far end changes only the order in the lists: with even spacing the
            // marks fall on the same places.
            const double p = fromFar ? r.y1 - step : r.y0 + step;
            segmentMarks_[2].push_back(SegmentMark({r.x0, p}, false, U(15), 0, t));
            segmentPoints_[2].push_back({r.x0, p});
            segmentMarks_[3].push_back(SegmentMark({r.x1, p}, false, -U(15), 0, t));
            segmentPoints_[3].push_back({r.x1, p});
        } else {
            const double p = fromFar ? r.x1 - step : r.x0 + step;
            segmentMarks_[0].push_back(SegmentMark({p, r.y0}, true, 0, U(15), t));
            segmentPoints_[0].push_back({p, r.y0});
            segmentMarks_[1].push_back(SegmentMark({p, r.y1}, true, 0, -U(15), t));
            segmentPoints_[1].push_back({p, r.y1});
        }
    }
}

// Divides the other direction, so in one layout it fills the two edge lists that BuildScanSequence
// leaves alone, and adds the crosses inside the area.
void CQN_VeskRegMarks_AutoScanBrondelHarnel::BuildSegmentMarksX(const UnitRect& r, const MarkLayoutInput& in,
                                                                const Segments& seg)
{
    if (!seg.x || !(seg.spacingX > 0))
        return;
    const bool portrait = in.orientation == 1;
    const double span = portrait ? r.x1 - r.x0 : r.y1 - r.y0;
    const long long k = Intervals(span, MmToUnits(seg.spacingX));
    if (k == 0)
        return;
    const double spacing = span / static_cast<double>(k);
    actualSpacingX_ = spacing / kUnitsPerInch * 25.4;
    if (k < 2)
        return;
    const double t = MmToUnits(thickness_);
    const bool fromFar = in.originCorner == 3;
    const double across = portrait ? r.y1 - r.y0 : r.x1 - r.x0;
    // Uses the same rule as BuildScanSequence so that the crosses line up with its marks. It is 0
    // when that direction is off, and then no crosses are drawn.
    const long long j = seg.y && seg.spacingY > 0 ? Intervals(across, MmToUnits(seg.spacingY)) : 0;
    // Crosses go to list 4 and, unlike the edge marks, add nothing to segmentPoints_.
    const auto cross = [&](double x, double y) {
        auto shape = regmarks::NewStrokedMark(t);
        regmarks::AddPolyline(*shape, {{x - U(10), y}, {x + U(10), y}});
        regmarks::AddPolyline(*shape, {{x, y - U(10)}, {x, y + U(10)}});
        regmarks::FinishMark(*shape);
        segmentMarks_[4].push_back(std::move(shape));
    };
    for (long long i = 1; i < k; ++i) {
        const double step = spacing * static_cast<double>(i);
        if (portrait) {
            const double x = r.x0 + step;
            segmentMarks_[0].push_back(SegmentMark({x, r.y0}, true, 0, U(15), t));
            segmentPoints_[0].push_back({x, r.y0});
            segmentMarks_[1].push_back(SegmentMark({x, r.y1}, true, 0, -U(15), t));
            segmentPoints_[1].push_back({x, r.y1});
            // Crosses stand on inner grid points only: with k = 3 and j = 4 there are 2 * 3 = 6 of
            // them.
            for (long long m = 1; j > 1 && m < j; ++m)
                cross(x, r.y0 + static_cast<double>(m) * across / static_cast<double>(j));
        } else {
            const double y = fromFar ? r.y1 - step : r.y0 + step;
            segmentMarks_[2].push_back(SegmentMark({r.x0, y}, false, U(15), 0, t));
            segmentPoints_[2].push_back({r.x0, y});
            segmentMarks_[3].push_back(SegmentMark({r.x1, y}, false, -U(15), 0, t));
            segmentPoints_[3].push_back({r.x1, y});
            for (long long m = 1; j > 1 && m < j; ++m)
                cross(r.x0 + static_cast<double>(m) * across / static_cast<double>(j), y);
        }
    }
}
