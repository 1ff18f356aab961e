/*
 * Finds the corners of four registration marks by sweeping a sensor across their arms and
 * intersecting lines fitted through the hits. SearchMarks drives it: the corner searches run in
 * turn, each scanning a horizontal and a vertical arm, and pool their hits in two row lists and
 * two column lists that neighbouring corners share. Each list is fitted to a line, and the
 * crossings become the measured corners. Scan positions count back from the frame's P, and the
 * frame's orientation decides how the results are turned back into the mark set's own coordinates.
 */
#include "drivers/marks/MarkSearch.h"

#include "foundation/geometry/Polyline.h"
#include "regmarks/MarkSetBase.h"

#include <algorithm>
#include <cmath>

namespace {

/// Offsets of the scans across an arm, and how far the two hits of a pair
/// may lie apart along and across the scan line.
constexpr std::int32_t kFirstScanFrom = 400, kFirstScanTo = -400;
// Runs the opposite way to the first scan, so that a pair approaches the line from both sides and
// its midpoint can stand for the centre.
constexpr std::int32_t kSecondScanFrom = -300, kSecondScanTo = 200;
constexpr std::int32_t kFollowFrom = 300, kFollowTo = -300;
// Both are relative to the scan line, not to the arm: the hits of a pair must differ by less than
// 200 in the sweep direction and by less than 100 sideways.
constexpr double kAlongTolerance = 200, kAcrossTolerance = 100;
constexpr int kFindPositions = 4;
constexpr int kFollowPasses = 2;
/// How far each fitted side is extended beyond its end to meet its neighbour.
constexpr double kExtension = 5000;

// Cuts toward zero: 10.9 becomes 10 and -10.9 becomes -10.
std::int32_t Trunc(double v)
{
    return static_cast<std::int32_t>(v);
}

/// The segment of a fitted side from its other end to 5000 steps beyond
/// the named end.
void Extended(const CQN_PointList& side, bool beyondFirst, CQN_Point& from, CQN_Point& to)
{
    // The side must hold at least one point. SearchMarks gets here only after each arm has kept a
    // hit, so no fitted side is empty.
    const CQN_Point& end = beyondFirst ? side.front() : side.back();
    const CQN_Point& other = beyondFirst ? side.back() : side.front();
    from = other;
    PointAlongDirection(other, end, end, kExtension, to);
}

} // namespace

void SetMeasuredCorner(CQN_VeskRegMarksBase& marks, int index, double x, double y)
{
    switch (index) {
    case 0:
        marks.SetMeasuredTopLeft(x, y);
        break;
    case 1:
        marks.SetMeasuredTopRight(x, y);
        break;
    case 2:
        marks.SetMeasuredBottomLeft(x, y);
        break;
    default:
        marks.SetMeasuredBottomRight(x, y);
        break;
    }
}

// P is the mark from which scan positions count back, A and B are the mark distances along the
// first and second scan axis. With orientation 1, P is the bottom right mark. Otherwise the frame
// is turned a quarter and P is the top right one: with W = 12000, a mark at 7000,500 gives P =
// 11500,7000.
MarkSearchFrame CQN_VeskMarkSearch::FrameOf(const CQN_VeskRegMarksBase& marks, double matSecondInches,
                                            double stepsPerInchX, std::int32_t orientation)
{
    const auto& m = marks.ExpectedCorners();
    const MarkPoint& leftTop = m[0];
    const MarkPoint& rightTop = m[1];
    const MarkPoint& rightBottom = m[3];
    MarkSearchFrame frame;
    frame.W = matSecondInches * stepsPerInchX;
    frame.orientation = orientation;
    if (orientation == 1) {
        frame.P = {rightBottom.x, rightBottom.y};
        frame.A = Trunc(rightTop.x - leftTop.x);
        frame.B = Trunc(rightBottom.y - rightTop.y);
    } else {
        frame.P = {frame.W - rightTop.y, rightTop.x};
        frame.A = Trunc(rightBottom.y - rightTop.y);
        frame.B = Trunc(rightTop.x - leftTop.x);
    }
    // The size is in millimetres: 12.7 at 1000 steps per inch makes an arm of 500 steps.
    frame.L = marks.GetSize() / 25.4 * stepsPerInchX;
    return frame;
}

void CQN_VeskMarkSearch::SplitPointCoordinates(const CQN_PointList& points, std::vector<double>& xs,
                                               std::vector<double>& ys)
{
    for (const CQN_Point& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
}

// `g` is the coordinate held fixed, `p` and `q` are the ends of the sweep. With `alongU` u stays
// at g and v is swept, otherwise the reverse. `hit` is written on a miss too, so it counts only
// when the result is true.
bool CQN_VeskMarkSearch::Scan(bool alongU, std::int32_t g, std::int32_t p, std::int32_t q,
                              std::int32_t sensitivity, CQN_Point& hit)
{
    ++scans_;
    std::int32_t u = 0, v = 0;
    const bool found = alongU ? scanner_.ScanMarkEdge(g, p, g, q, sensitivity, u, v)
                              : scanner_.ScanMarkEdge(p, g, q, g, sensitivity, u, v);
    hit = {static_cast<double>(u), static_cast<double>(v)};
    return found;
}

// The arm runs from a to b at position c across it; b may be smaller than a, which makes the steps
// negative. At most three hits are added, one from the pair that finds the arm and one from each
// follow pass. Success needs at least one from a follow pass.
bool CQN_VeskMarkSearch::ScanArm(bool alongU, std::int32_t a, std::int32_t b, std::int32_t c,
                                 std::int32_t sensitivity, CQN_PointList& hits)
{
    // Coordinates of an offset along the arm and across it.
    const auto along = [alongU](const CQN_Point& h) { return alongU ? h.x : h.y; };
    const auto across = [alongU](const CQN_Point& h) { return alongU ? h.y : h.x; };
    const auto accepted = [&](const CQN_Point& h1, const CQN_Point& h2) {
        return std::fabs(across(h1) - across(h2)) < kAlongTolerance &&
               std::fabs(along(h1) - along(h2)) < kAcrossTolerance;
    };
    // Drops a pair that lies 1.5 line thicknesses or more apart: a thickness of 1 makes 40 steps
    // and a limit of 60. Otherwise the midpoint is kept, subtracted from P: a midpoint at u = 100
    // with P.x = 5000 is stored as 4900.
    const auto keep = [&](const CQN_Point& h1, const CQN_Point& h2) {
        if (std::hypot(h2.x - h1.x, h2.y - h1.y) >= 1.5 * lineThickness)
            return false;
        const double mu = h1.x + (h2.x - h1.x) * 0.5;
        const double mv = h1.y + (h2.y - h1.y) * 0.5;
        hits.push_back({frame_.P.x - mu, frame_.P.y - mv});
        return true;
    };

    // Phase 1: find the arm.
    const double span = static_cast<double>(b) - a;
    // Tries 20, 40, 60 and 80 percent of the arm: 100, 200, 300 and 400 for an arm from 0 to 500,
    // or 400 down to 100 for one from 500 to 0.
    std::int32_t g = Trunc(a + 0.2 * span);
    CQN_Point h1, h2;
    bool found = false;
    for (int position = 0; position < kFindPositions; ++position) {
        if (position > 0)
            g = Trunc(g + 0.2 * span);
        if (!Scan(alongU, g, c + kFirstScanFrom, c + kFirstScanTo, sensitivity, h1))
            continue;
        if (!Scan(alongU, g, c + kSecondScanFrom, c + kSecondScanTo, sensitivity, h2))
            continue;
        if (accepted(h1, h2)) {
            found = true;
            break;
        }
        // A pair too far apart ends the search on a vertical arm, while a horizontal arm goes on
        // to its next position. A plain miss moves on for both.
        if (!alongU)
            return false;
    }
    if (!found)
        return false;
    (void)keep(h1, h2);

    // Phase 2: follow it.
    const double s = 0.3 * span;
    std::int32_t position = Trunc(along(h1));
    const auto k = Trunc(across(h1));
    int counted = 0;
    for (int pass = 0; pass < kFollowPasses; ++pass) {
        position = Trunc(position + s);
        CQN_Point p3, p4;
        if (Scan(alongU, position, k + kFollowFrom, k + kFollowTo, sensitivity, p3)) {
            // At the full step a missed second scan ends the following; after the half step back
            // it costs only this pass.
            if (!Scan(alongU, position, k + kFollowTo, k + kSecondScanTo, sensitivity, p4))
                break;
        } else {
            position = Trunc(position - s * 0.5);
            if (!Scan(alongU, position, k + kFollowFrom, k + kFollowTo, sensitivity, p3))
                continue;
            if (!Scan(alongU, position, k + kFollowTo, k + kSecondScanTo, sensitivity, p4))
                continue;
        }
        if (accepted(p3, p4) && keep(p3, p4))
            ++counted;
    }
    return counted > 0;
}

bool CQN_VeskMarkSearch::ScanHorizontalArm(std::int32_t a, std::int32_t b, std::int32_t c,
                                           std::int32_t sensitivity, CQN_PointList& hits)
{
    return ScanArm(true, a, b, c, sensitivity, hits);
}

bool CQN_VeskMarkSearch::ScanVerticalArm(std::int32_t a, std::int32_t b, std::int32_t c,
                                         std::int32_t sensitivity, CQN_PointList& hits)
{
    return ScanArm(false, a, b, c, sensitivity, hits);
}

// Hits gather in local lists and join the shared ones only when both arms succeed, so a failed
// corner adds nothing. A failed horizontal arm skips the vertical one.
bool CQN_VeskMarkSearch::SearchCorner(bool first, std::int32_t ha, std::int32_t hb, std::int32_t hc,
                                      CQN_PointList& rowHits, std::int32_t va, std::int32_t vb,
                                      std::int32_t vc, CQN_PointList& columnHits, std::int32_t sensitivity)
{
    CQN_PointList row, column;
    const bool ok =
        ScanHorizontalArm(ha, hb, hc, sensitivity, row) && ScanVerticalArm(va, vb, vc, sensitivity, column);
    // Six is the most one corner can give, three hits per arm. With five kept, `missed_` becomes 1
    // and SearchMarks scans this corner again.
    if (first)
        missed_ += 6 - static_cast<int>(row.size() + column.size());
    if (!ok)
        return false;
    rowHits.insert(rowHits.end(), row.begin(), row.end());
    columnHits.insert(columnHits.end(), column.begin(), column.end());
    return true;
}

// The corner at P itself, scan position 0,0, with both arms running up to L.
bool CQN_VeskMarkSearch::SearchFirstCorner(std::int32_t sensitivity)
{
    const auto L = Trunc(frame_.L);
    return SearchCorner(true, 0, L, 0, nearRow_, 0, L, 0, nearColumn_, sensitivity);
}

// The vertical arm runs back from B toward the first corner: with B = 6000 and L = 500 it goes
// from 6000 to 5500.
bool CQN_VeskMarkSearch::SearchSecondCorner(std::int32_t sensitivity)
{
    const auto B = frame_.B;
    return SearchCorner(false, 0, Trunc(frame_.L), B, farRow_, B, Trunc(B - frame_.L), 0, nearColumn_,
                        sensitivity);
}

// The corner diagonally opposite P, so both arms run back, from A and from B.
bool CQN_VeskMarkSearch::SearchThirdCorner(std::int32_t sensitivity)
{
    const auto A = frame_.A, B = frame_.B;
    return SearchCorner(false, A, Trunc(A - frame_.L), B, farRow_, B, Trunc(B - frame_.L), A, farColumn_,
                        sensitivity);
}

// Shares its row with the first corner and its column with the third, so that each list now holds
// hits from two marks.
bool CQN_VeskMarkSearch::SearchFourthCorner(std::int32_t sensitivity)
{
    const auto A = frame_.A;
    return SearchCorner(false, A, Trunc(A - frame_.L), 0, nearRow_, 0, Trunc(frame_.L), A, farColumn_,
                        sensitivity);
}

// The measured corners are zeroed first and written again only once all four crossings are known,
// so a false result leaves them at zero. Lists and counters are cleared, so hits of an earlier
// search cannot enter the fit.
bool CQN_VeskMarkSearch::SearchMarks(CQN_VeskRegMarksBase& marks, const MarkSearchFrame& frame)
{
    frame_ = frame;
    missed_ = 0;
    scans_ = 0;
    for (CQN_PointList* list : {&farRow_, &nearRow_, &farColumn_, &nearColumn_, &fitFarRow_, &fitNearRow_,
                                &fitFarColumn_, &fitNearColumn_})
        list->clear();
    lineThickness = marks.GetThickness() * 40;
    for (int mark = 0; mark < 4; ++mark)
        SetMeasuredCorner(marks, mark, 0, 0);

    const std::int32_t sensitivity = marks.GetSensitivity();
    if (!SearchFirstCorner(sensitivity) || !SearchSecondCorner(sensitivity) ||
        !SearchThirdCorner(sensitivity) || !SearchFourthCorner(sensitivity))
        return false;
    // The repeated scan adds to the hits already in the near row and near column, so those two
    // lines rest on more points. It has to succeed as well.
    if (missed_ > 0 && !SearchFirstCorner(sensitivity))
        return false;

    // Each side onto its least-squares line: rows fit y over x, columns x over y.
    const auto fitRow = [](const CQN_PointList& hits, CQN_PointList& fitted) {
        std::vector<double> xs, ys, out;
        SplitPointCoordinates(hits, xs, ys);
        FitLeastSquaresLine(xs, ys, out);
        for (std::size_t i = 0; i < hits.size(); ++i)
            fitted.push_back({xs[i], out[i]});
        std::sort(fitted.begin(), fitted.end(), ComparePointsByX);
    };
    // Fitting x over y keeps the slope small, where a nearly vertical side would have an almost
    // infinite slope of y over x. Sorting puts the smallest y in front, which the corner table
    // relies on.
    const auto fitColumn = [](const CQN_PointList& hits, CQN_PointList& fitted) {
        std::vector<double> xs, ys, out;
        SplitPointCoordinates(hits, xs, ys);
        FitLeastSquaresLine(ys, xs, out);
        for (std::size_t i = 0; i < hits.size(); ++i)
            fitted.push_back({out[i], ys[i]});
        std::sort(fitted.begin(), fitted.end(), ComparePointsByY);
    };
    fitRow(farRow_, fitFarRow_);
    fitRow(nearRow_, fitNearRow_);
    fitColumn(farColumn_, fitFarColumn_);
    fitColumn(nearColumn_, fitNearColumn_);

    // Two sides that meet, and the end at which each is extended. The fitted lists ascend, so
    // "beyond first" means past the smallest coordinate. The first entry is the crossing with the
    // smallest x and y: mark 0 with orientation 1, mark 2 otherwise.
    struct Corner
    {
        const CQN_PointList& row;
        bool rowBeyondFirst;
        const CQN_PointList& column;
        bool columnBeyondFirst;
        int markTurned; ///< the mark in the mark set's own frame
        int markOther;
    };
    const Corner corners[] = {
        {fitFarRow_, true, fitFarColumn_, true, 0, 2},
        {fitFarRow_, false, fitNearColumn_, true, 1, 0},
        {fitNearRow_, true, fitFarColumn_, false, 2, 3},
        {fitNearRow_, false, fitNearColumn_, false, 3, 1},
    };
    double found[4][2] = {};
    for (int i = 0; i < 4; ++i) {
        const Corner& corner = corners[i];
        CQN_Point r0, r1, c0, c1;
        Extended(corner.row, corner.rowBeyondFirst, r0, r1);
        Extended(corner.column, corner.columnBeyondFirst, c0, c1);
        double x = 0, y = 0;
        // Sides that do not cross leave the corner undefined: no reading.
        if (IntersectSegments(r0.x, r0.y, r1.x, r1.y, c0.x, c0.y, c1.x, c1.y, x, y) !=
            SegmentIntersection::Crossing)
            return false;
        found[i][0] = x;
        found[i][1] = y;
    }
    // Other orientations undo the quarter turn of FrameOf: with W = 12000 a crossing at 11500,7000
    // goes back to 7000,500.
    for (int i = 0; i < 4; ++i) {
        const double x = found[i][0], y = found[i][1];
        if (frame_.orientation == 1)
            SetMeasuredCorner(marks, corners[i].markTurned, x, y);
        else
            SetMeasuredCorner(marks, corners[i].markOther, y, frame_.W - x);
    }
    return true;
}
