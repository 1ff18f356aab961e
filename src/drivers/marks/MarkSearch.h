#pragma once
/// The search for the four printed registration marks by short line scans
/// of the machine's mark sensor, for the machines that do not find their
/// marks by themselves. The sensor is moved across the two arms of each
/// L-shaped corner mark; a straight line is fitted through the crossings of
/// each side of the mark rectangle, and the corners are where neighbouring
/// sides meet. The four measured corners go into the mark set, and its
/// alignment becomes the driver's measured correction.
///
/// The search works in a frame of device steps: scan positions and hits are
/// offsets (u, v) from the base mark P, the frame point of an offset being
/// P - (u, v). The driver that owns the search performs the scans; the
/// search keeps the hit and fitted lists of the last run.
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <optional>
#include <vector>

class CQN_VeskRegMarksBase;
struct MarkAlignment;

/// One scan of the sensor from offset (ua, va) to (ub, vb); true with the
/// offset where it crossed a printed line.
class CQN_VeskMarkScanner
{
public:
    virtual ~CQN_VeskMarkScanner() = default;
    [[nodiscard]] virtual bool ScanMarkEdge(std::int32_t ua, std::int32_t va, std::int32_t ub,
                                            std::int32_t vb, std::int32_t sensitivity, std::int32_t& outU,
                                            std::int32_t& outV) = 0;
};

/// Where the search runs: the mark set's reference positions turned into
/// the search frame of the mat.
struct MarkSearchFrame
{
    /// Mat extent along the frame's x axis, steps.
    double W = 0;
    /// 1: the mark set's own frame; any other: a mark point (x, y) is (W - y, x).
    std::int32_t orientation = 1;
    CQN_Point P;
    std::int32_t A = 0, B = 0;
    /// Arm length, steps.
    double L = 0;
};

/// Stores a measured corner by its index: 0 left-top, 1 right-top,
/// 2 left-bottom, 3 right-bottom (device steps).
void SetMeasuredCorner(CQN_VeskRegMarksBase& marks, int index, double x, double y);

class CQN_VeskMarkSearch
{
public:
    explicit CQN_VeskMarkSearch(CQN_VeskMarkScanner& scanner) : scanner_(scanner) {}

    /// The frame of a mark set: W from the mat's second extent (inches) and
    /// the x resolution, the base point and spans from its reference corners.
    [[nodiscard]] static MarkSearchFrame FrameOf(const CQN_VeskRegMarksBase& marks, double matSecondInches,
                                                 double stepsPerInchX, std::int32_t orientation);

    /// The whole search. True when all four corners were found and the two
    /// lines of every corner cross; the measured corners are then in the mark
    /// set. False leaves the measured corners at (0, 0).
    [[nodiscard]] bool SearchMarks(CQN_VeskRegMarksBase& marks, const MarkSearchFrame& frame);

    [[nodiscard]] bool SearchFirstCorner(std::int32_t sensitivity);
    [[nodiscard]] bool SearchSecondCorner(std::int32_t sensitivity);
    [[nodiscard]] bool SearchThirdCorner(std::int32_t sensitivity);
    [[nodiscard]] bool SearchFourthCorner(std::int32_t sensitivity);
    /// Finds points of an arm along u from a toward b, scanning along v
    /// around v = c; appends frame points to hits.
    [[nodiscard]] bool ScanHorizontalArm(std::int32_t a, std::int32_t b, std::int32_t c,
                                         std::int32_t sensitivity, CQN_PointList& hits);
    /// The same with u and v exchanged.
    [[nodiscard]] bool ScanVerticalArm(std::int32_t a, std::int32_t b, std::int32_t c,
                                       std::int32_t sensitivity, CQN_PointList& hits);

    static void SplitPointCoordinates(const CQN_PointList& points, std::vector<double>& xs,
                                      std::vector<double>& ys);
    [[nodiscard]] static bool ComparePointsByX(const CQN_Point& p, const CQN_Point& q) { return p.x < q.x; }
    [[nodiscard]] static bool ComparePointsByY(const CQN_Point& p, const CQN_Point& q) { return p.y < q.y; }

    /// Scans made by the last search.
    [[nodiscard]] int ScanCount() const { return scans_; }
    [[nodiscard]] int MissedHits() const { return missed_; }
    [[nodiscard]] const CQN_PointList& NearRowHits() const { return nearRow_; }
    [[nodiscard]] const CQN_PointList& FarRowHits() const { return farRow_; }
    [[nodiscard]] const CQN_PointList& NearColumnHits() const { return nearColumn_; }
    [[nodiscard]] const CQN_PointList& FarColumnHits() const { return farColumn_; }
    /// Width of the printed line, steps.
    double lineThickness = 0;

private:
    /// One arm: along u (horizontal) or along v.
    bool ScanArm(bool alongU, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t sensitivity,
                 CQN_PointList& hits);
    /// A scan across the arm at probe position g, from across-position p to q.
    bool Scan(bool alongU, std::int32_t g, std::int32_t p, std::int32_t q, std::int32_t sensitivity,
              CQN_Point& hit);
    bool SearchCorner(bool first, std::int32_t ha, std::int32_t hb, std::int32_t hc, CQN_PointList& rowHits,
                      std::int32_t va, std::int32_t vb, std::int32_t vc, CQN_PointList& columnHits,
                      std::int32_t sensitivity);

    CQN_VeskMarkScanner& scanner_;
    MarkSearchFrame frame_;
    CQN_PointList farRow_, nearRow_, farColumn_, nearColumn_;
    CQN_PointList fitFarRow_, fitNearRow_, fitFarColumn_, fitNearColumn_;
    int missed_ = 0;
    int scans_ = 0;
};
