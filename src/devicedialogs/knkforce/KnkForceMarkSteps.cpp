/*
 * Leads through the marks page by page, turning head positions into mark coordinates and working
 * out where the next mark should lie. Confirm records a reading or applies a crosshair correction
 * and names the next page; at the end of the sequence it runs Align, which completes a missing
 * fourth mark and hands all four over. Points in the shared record go by mark index, while the
 * arrays kept here go by corner, and MarkIndexOf translates between them by orientation. Open has
 * to precede a run, because it loads the expected corners and clears the previous state.
 */
#include "devicedialogs/knkforce/KnkForceMarkSteps.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "drivers/Device.h"
#include "regmarks/MarkSetBase.h"

namespace {

using C = MarkCorner;

// Takes a mark index, not a corner; anything other than 0 to 2 goes to the bottom-right mark.
void Hand(CQN_VeskRegMarksBase& marks, int index, MarkPoint p)
{
    switch (index) {
    case 0: marks.SetMeasuredTopLeft(p.x, p.y); break;
    case 1: marks.SetMeasuredTopRight(p.x, p.y); break;
    case 2: marks.SetMeasuredBottomLeft(p.x, p.y); break;
    default: marks.SetMeasuredBottomRight(p.x, p.y); break;
    }
}

} // namespace

CQN_VeskKnkForceMarkSteps::CQN_VeskKnkForceMarkSteps(CQN_VeskDevice& driver, CQN_VeskCutter& brand,
                                                     CQN_VeskRegMarksBase& marks, CQN_VeskCutFamilyScratch& record,
                                                     const CQN_VeskMarkGeometry& geometry)
    : driver_(driver), brand_(brand), marks_(marks), record_(record), geometry_(geometry)
{
}

// Leaves the record's measured marks alone, because a resumed run still needs the bottom-right one
// from before.
void CQN_VeskKnkForceMarkSteps::Open()
{
    record_.expectedMarks = marks_.ExpectedCorners();
    measured_ = {};
    taken_ = {};
    takenHead_ = {};
    confirmed_ = {};
    resumed_ = false;
}

// Has to follow Open, which clears the flag again.
void CQN_VeskKnkForceMarkSteps::Resume()
{
    resumed_ = true;
}

// Returns a reference into the shared record, so assigning to the result changes the record
// itself.
MarkPoint& CQN_VeskKnkForceMarkSteps::At(MarkCorner corner)
{
    return record_.measuredMarks[static_cast<std::size_t>(MarkIndexOf(corner, geometry_.orientation))];
}

// With orientation 1 the page's height runs along X: a page of 8 by 11 converts 96 * 11 = 1056
// units here and 96 * 8 = 768 in Sy.
double CQN_VeskKnkForceMarkSteps::Sx() const
{
    const bool rotated = geometry_.orientation == 1;
    return brand_.UnitsToStepsX(96.0 * (rotated ? geometry_.pageHeight : geometry_.pageWidth));
}

double CQN_VeskKnkForceMarkSteps::Sy() const
{
    const bool rotated = geometry_.orientation == 1;
    return brand_.UnitsToStepsY(96.0 * (rotated ? geometry_.pageWidth : geometry_.pageHeight));
}

// Direction 0 goes from mark to machine coordinates, any other value goes back. Orientation 1 is a
// half turn, which is its own inverse, so direction plays no part there. Otherwise it is a quarter
// turn: with a page width of 1000 steps, (200, 300) becomes (300, 800), and the way back gives
// (1000 - 800, 300) = (200, 300).
void CQN_VeskKnkForceMarkSteps::MarkToMachine(double x, double y, double& outX, double& outY, int direction) const
{
    if (geometry_.orientation == 1) {
        outX = Sx() - x, outY = Sy() - y;
        return;
    }
    // Page width converted with the Y scale, because the marks' x runs along the machine's Y here.
    const double syw = brand_.UnitsToStepsY(96.0 * geometry_.pageWidth);
    if (direction == 0)
        outX = y, outY = syw - x;
    else
        outX = syw - y, outY = x;
}

MarkPoint CQN_VeskKnkForceMarkSteps::Predict(MarkCorner corner) const
{
    const bool rotated = geometry_.orientation == 1;
    const int o = geometry_.orientation;
    // Bottom-left is left out on purpose of this shortcut: it is computed from another mark even
    // after it was taken.
    if (corner != C::BottomLeft && IsMeasured(corner))
        return M(MarkIndexOf(corner, o));
    if (corner == C::BottomRight && resumed_)
        return M(MarkIndexOf(corner, o)); // as the earlier run measured it
    switch (corner) {
    case C::TopLeft:
        return rotated ? MarkPoint{Sx() - E(3).x + E(0).x, Sy() - E(3).y + E(0).y}
                       : MarkPoint{Sx() - (E(1).x - E(2).x), E(2).y - E(0).y};
    case C::TopRight:
        return rotated ? MarkPoint{E(1).x - E(0).x + M(0).x, M(0).y} : MarkPoint{M(2).x, M(2).y - (E(2).y - E(0).y)};
    case C::BottomLeft:
        return rotated ? MarkPoint{M(0).x + E(2).x - E(0).x, M(0).y + E(2).y - E(0).y}
                       : MarkPoint{M(2).x + E(3).x - E(2).x, M(2).y + E(3).y - E(2).y};
    case C::BottomRight:
        return rotated ? MarkPoint{M(1).x, M(1).y - (E(1).y - E(2).y)} : MarkPoint{E(1).x - E(2).x + M(0).x, M(0).y};
    }
    return {};
}

// Gives a machine position for the four pages that locate a mark and nothing for the picture
// pages.
std::optional<MarkPoint> CQN_VeskKnkForceMarkSteps::Target(int page) const
{
    std::optional<MarkCorner> corner;
    switch (page) {
    case TopLeft: corner = C::TopLeft; break;
    case TopRight: corner = C::TopRight; break;
    case BottomLeft: corner = C::BottomLeft; break;
    case BottomRight: corner = C::BottomRight; break;
    default: return std::nullopt;
    }
    const MarkPoint p = Predict(*corner);
    MarkPoint machine;
    MarkToMachine(p.x, p.y, machine.x, machine.y, 0);
    return machine;
}

// Stores the converted point three times for different uses: the record holds the current value,
// taken_ stays the uncorrected base for Correct, and confirmed_ is the base for Align. Taking a
// corner again overwrites all three and so drops its earlier correction.
void CQN_VeskKnkForceMarkSteps::Take(MarkCorner corner, double x, double y)
{
    double rx = 0, ry = 0;
    MarkToMachine(x, y, rx, ry, 1);
    const int c = static_cast<int>(corner);
    At(corner) = taken_[c] = confirmed_[c] = {rx, ry};
    takenHead_[c] = {x, y};
    measured_[c] = true;
}

void CQN_VeskKnkForceMarkSteps::Correct(MarkCorner corner, KnkCameraCorrection correction)
{
    const int c = static_cast<int>(corner);
    // Starts from the taken point, not the last corrected one, so confirming a picture twice does
    // not add up: 1000 corrected by 30 and then by 20 gives 1020.
    At(corner) = confirmed_[c] = {taken_[c].x + correction.x, taken_[c].y + correction.y};
}

// The order depends on the page. With absolutePage it is top-left, top-right, bottom-right,
// bottom-left, so all four are measured. Otherwise three are: top-left, bottom-left, bottom-right
// for the two ThreeBottom layouts, and top-left, top-right, bottom-right for the rest. Locating
// pages use x and y, picture pages only the correction.
CQN_VeskKnkForceMarkSteps::Outcome CQN_VeskKnkForceMarkSteps::Confirm(int page, std::int32_t x, std::int32_t y,
                                                                      KnkCameraCorrection correction,
                                                                      const std::function<bool()>& save)
{
    const bool absolute = geometry_.absolutePage;
    const auto layout = static_cast<MarkLayout>(marks_.GetLayoutType());
    const bool threeBottom = layout == MarkLayout::ThreeBottom || layout == MarkLayout::ThreeBottomBottomRight;
    const auto finish = [this]() {
        Outcome outcome;
        outcome.page = BottomRightPicture;
        outcome.finish = Align();
        outcome.failed = !outcome.finish;
        return outcome;
    };
    switch (page) {
    case TopLeft: Take(C::TopLeft, x, y); return {TopLeftPicture};
    case TopLeftPicture:
        Correct(C::TopLeft, correction);
        return {!absolute && threeBottom ? BottomLeft : TopRight};
    case TopRight: Take(C::TopRight, x, y); return {TopRightPicture};
    case TopRightPicture: Correct(C::TopRight, correction); return {BottomRight};
    case BottomLeft:
        if (absolute) {
            // Asked before anything is recorded, so a refusal stays on this page with the marks
            // unchanged. An empty function counts as consent.
            if (save && !save())
                return {BottomLeft};
            Take(C::BottomLeft, x, y);
            Outcome outcome = finish();
            // Replaces the page preset by finish, because this sequence ends on bottom-left.
            outcome.page = BottomLeft;
            return outcome;
        }
        Take(C::BottomLeft, x, y);
        return {BottomRight};
    case BottomRight: Take(C::BottomRight, x, y); return {BottomRightPicture};
    case BottomRightPicture:
        if (absolute) {
            Correct(C::BottomRight, correction);
            return {BottomLeft};
        }
        // Same rule as for bottom-left: a refusal leaves the mark uncorrected and the page open.
        if (save && !save())
            return {BottomRightPicture};
        Correct(C::BottomRight, correction);
        return finish();
    default: return {page};
    }
}

MarkCorner CQN_VeskKnkForceMarkSteps::PictureCorner(int page)
{
    switch (page) {
    case TopLeftPicture: return C::TopLeft;
    case TopRightPicture: return C::TopRight;
    default: return C::BottomRight;
    }
}

int CQN_VeskKnkForceMarkSteps::PreviousPage(int page)
{
    switch (page) {
    case TopRight: return TopLeftPicture;
    case TopRightPicture: return TopRight;
    case BottomRight: return TopRightPicture;
    case BottomRightPicture: return BottomRight;
    case TopLeftPicture: return TopLeft;
    default: return std::max(0, page - 1);
    }
}

bool CQN_VeskKnkForceMarkSteps::Align()
{
    if (geometry_.orientation == 1) {
        // The camera stands beside the pointer the offsets were measured
        // with. Each mark of this run moves once, from its confirmed point,
        // however often the alignment is made; the marks of an earlier run
        // moved then. A page with its own four marks is aligned once all four
        // are taken, so all four move alike.
        if (const CQN_VeskCutterSettings* model = brand_.GetCurrentSettings())
            for (int c = 0; c < 4; ++c)
                if (measured_[c])
                    At(static_cast<MarkCorner>(c)) = {confirmed_[c].x + model->lx - model->laser_default_x,
                                                      confirmed_[c].y + model->ly - model->laser_default_y};
    }
    int count = 0;
    std::optional<MarkCorner> missing;
    for (int c = 0; c < 4; ++c) {
        if (measured_[c])
            ++count;
        else
            missing = static_cast<MarkCorner>(c);
    }
    // With four measured marks there is nothing to complete; with fewer than three the record's
    // values are handed over as they stand.
    if (count == 3 && missing) {
        // The marks stand on a parallelogram; a measured mark is never
        // replaced, and the completed one has moved with the others.
        const auto p = [this](MarkCorner c) { return At(c); };
        // Refers into the record, so the computed mark is handed over below. It is not flagged as
        // measured, so a repeated alignment computes it afresh.
        MarkPoint& m = At(*missing);
        // The missing corner is the sum of its two neighbours less the opposite one. Top-left (0,
        // 0), top-right (100, 5) and bottom-right (98, 205) give bottom-left (-2, 200).
        switch (*missing) {
        case C::TopLeft:
            m = {p(C::TopRight).x + p(C::BottomLeft).x - p(C::BottomRight).x,
                 p(C::TopRight).y + p(C::BottomLeft).y - p(C::BottomRight).y};
            break;
        case C::TopRight:
            m = {p(C::TopLeft).x + p(C::BottomRight).x - p(C::BottomLeft).x,
                 p(C::TopLeft).y + p(C::BottomRight).y - p(C::BottomLeft).y};
            break;
        case C::BottomLeft:
            m = {p(C::TopLeft).x + p(C::BottomRight).x - p(C::TopRight).x,
                 p(C::TopLeft).y + p(C::BottomRight).y - p(C::TopRight).y};
            break;
        case C::BottomRight:
            m = {p(C::TopRight).x + p(C::BottomLeft).x - p(C::TopLeft).x,
                 p(C::TopRight).y + p(C::BottomLeft).y - p(C::TopLeft).y};
            break;
        }
    }
    for (int c = 0; c < 4; ++c)
        Hand(marks_, MarkIndexOf(static_cast<MarkCorner>(c), geometry_.orientation),
             At(static_cast<MarkCorner>(c)));
    // Comes after all four marks are set in marks_. On failure the repeat flag stays as it was and
    // Confirm reports the run as failed.
    if (!StoreMarkReading(marks_, driver_.measured))
        return false;
    record_.printAndCutRepeat = true;
    return true;
}

// Depends on the bottom-right mark alone, so unlike Predict it needs no other corner and ignores
// whether the run was resumed.
MarkPoint CQN_VeskKnkForceMarkSteps::AutomaticTarget() const
{
    const int index = MarkIndexOf(C::BottomRight, geometry_.orientation);
    const MarkPoint p = IsMeasured(C::BottomRight) ? M(index) : E(index);
    MarkPoint machine;
    MarkToMachine(p.x, p.y, machine.x, machine.y, 0);
    return machine;
}

void CQN_VeskKnkForceMarkSteps::TakeAutomaticMark(std::int32_t x, std::int32_t y)
{
    Take(C::BottomRight, x, y);
}

// Needs TakeAutomaticMark first, since the correction is added to the taken point. Hands over all
// four marks directly by index, without Align, so no corner is completed and the repeat flag is
// not touched.
void CQN_VeskKnkForceMarkSteps::CorrectAutomaticMark(KnkCameraCorrection correction)
{
    Correct(C::BottomRight, correction);
    for (int index = 0; index < 4; ++index)
        Hand(marks_, index, M(index));
}
