/*
 * Leads the user from corner to corner of a printed sheet's registration marks and turns the
 * confirmed head positions into the cut's alignment. Opening converts the lengths, fixes the order
 * of corners and plans a prediction for each. Confirming a corner strips the laser offset, maps
 * the point into the design's axes and stores it in the shared record; the next corner is
 * predicted from that record and mapped back to a pointer move. The place in the order and the bit
 * set of taken corners steer each prediction. The last confirmation completes a single missing
 * corner and fills the driver's reading. Opening must come before starting or resuming.
 */
#include "devicedialogs/steps/Print2CutSteps.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "platform/time/Clock.h"
#include "regmarks/MarkSetBase.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

/// The AmCoZa machines need this long to reach the first mark before the
/// pad may move them again.
constexpr Milliseconds kFirstMarkTravel{2000};

// Inverts `MarkIndexOf` by trying the four corners, so the turned order is kept in one table. With
// orientation 0, index 0 gives the top-right corner and index 2 the top-left. An index outside 0
// to 3 matches nothing and falls back to the top-left.
MarkCorner CornerOfIndex(int index, int orientation)
{
    for (int c = 0; c < 4; ++c)
        if (MarkIndexOf(static_cast<MarkCorner>(c), orientation) == index)
            return static_cast<MarkCorner>(c);
    return MarkCorner::TopLeft;
}

MarkPoint Plus(MarkPoint a, MarkPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

MarkPoint Minus(MarkPoint a, MarkPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

/// How a rule takes the laser offset off each axis of a head position.
enum class OffsetSign : std::uint8_t { Minus, Plus, Zero };
struct OffsetSigns
{
    OffsetSign x, y;
};

// Gives `Confirm` the direction of the offset on each axis. `RemoveToolOffset` spells out the same
// rules, so a new or changed rule has to be entered in both places.
OffsetSigns SignsOf(ToolOffsetRule rule, int modelIndex)
{
    using S = OffsetSign;
    switch (rule) {
    case ToolOffsetRule::Subtract:
        return {S::Minus, S::Minus};
    case ToolOffsetRule::SubtractXAddY:
        return {S::Minus, S::Plus};
    case ToolOffsetRule::AddXSubtractY:
        return {S::Plus, S::Minus};
    case ToolOffsetRule::None:
        return {S::Zero, S::Zero};
    case ToolOffsetRule::SilverBullet:
        return {modelIndex == 1 ? S::Plus : S::Minus, S::Plus};
    }
    return {S::Zero, S::Zero};
}

// The index is a record index, not a corner on the mat: the setter names fit the user's corners
// only in orientation 1. In orientation 0 the mat's top-left has index 2 and goes to the
// bottom-left setter.
void SetMeasuredByIndex(CQN_VeskRegMarksBase& marks, int index, MarkPoint p)
{
    switch (index) {
    case 0:
        marks.SetMeasuredTopLeft(p.x, p.y);
        break;
    case 1:
        marks.SetMeasuredTopRight(p.x, p.y);
        break;
    case 2:
        marks.SetMeasuredBottomLeft(p.x, p.y);
        break;
    default:
        marks.SetMeasuredBottomRight(p.x, p.y);
        break;
    }
}

} // namespace

int MarkIndexOf(MarkCorner corner, int orientation)
{
    static constexpr int kTurned[4] = {2, 0, 3, 1};
    const int c = static_cast<int>(corner);
    return orientation == 1 ? c : kTurned[c];
}

CQN_VeskPrint2CutSteps::CQN_VeskPrint2CutSteps(CQN_VeskDeviceHpgl& driver, CQN_VeskCutter& brand,
                                               CQN_VeskRegMarksBase& marks, CQN_VeskCutFamilyScratch& record,
                                               const CQN_VeskMarkGeometry& geometry, MarkStepRule rule)
    : driver_(driver), brand_(brand), marks_(marks), record_(record), geometry_(geometry), rule_(rule)
{
    // Converted here as well as in `Open`, so that the axis mapping has its page lengths and
    // offsets from construction on.
    ConvertLengths();
}

void CQN_VeskPrint2CutSteps::Open()
{
    // The steps per inch must be fresh before the expected marks are divided by them below.
    // Converting again also picks up a cutter model or laser offset changed since the last
    // opening.
    ConvertLengths();
    record_.expectedMarks = marks_.ExpectedCorners();
    for (std::size_t i = 0; i < 4; ++i)
        steps_.laidOut[i] = {record_.expectedMarks[i].x / steps_.inchX,
                             record_.expectedMarks[i].y / steps_.inchY};
    // Back to the intro with nothing taken. `Predict` reads both values, so they are reset before
    // the first move is worked out; otherwise it could predict from a mark of an earlier walk. The
    // measured marks in the record stay, because `Resume` needs them.
    position_ = -1;
    taken_ = 0;
    travelling_ = false;
    // The order comes first, since `PlanWalk` lays out one entry for each corner in it.
    DecideOrder();
    PlanWalk();
    // The first mark is predicted from the expected marks alone: the same
    // pointer move at every start of the walk.
    if (!order_.empty()) {
        const MarkPoint p = Predict(order_.front());
        double mx = 0, my = 0;
        MarkToMachine(p.x, p.y, mx, my, false);
        firstMove_ = {TruncateToStep(mx), TruncateToStep(my)};
    }
}

void CQN_VeskPrint2CutSteps::DecideOrder()
{
    using C = MarkCorner;
    order_.clear();
    // The family rule is tested before the page mode and the layout, so a Janome walk visits four
    // corners whatever marks the set holds. `JanomePrevious` returns fixed places in this order
    // and has to change with it.
    if (rule_ == MarkStepRule::Janome) {
        order_ = {C::TopLeft, C::TopRight, C::BottomLeft, C::BottomRight};
        return;
    }
    if (geometry_.absolutePage) {
        order_ = {C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft};
        return;
    }
    switch (static_cast<MarkLayout>(marks_.GetLayoutType())) {
    case MarkLayout::ThreeTop:
        order_ = {C::TopLeft, C::TopRight, C::BottomRight};
        return;
    case MarkLayout::ThreeBottom:
    case MarkLayout::ThreeBottomBottomRight:
        order_ = {C::TopLeft, C::BottomLeft, C::BottomRight};
        return;
    case MarkLayout::ThreeTopBottomRight:
        // This walk starts at the bottom-right, which `MoveToCurrent` treats apart from the other
        // starts.
        order_ = {C::BottomRight, C::TopRight, C::TopLeft};
        return;
    default:
        break;
    }
    // Every other layout: the marks the set laid out, in its own order.
    for (int index = 0; index < 4; ++index)
        if (marks_.GetCornerMark(index) != nullptr)
            order_.push_back(CornerOfIndex(index, geometry_.orientation));
    // A set without corner marks still gets a walk of three corners, so the order is not empty
    // once `Open` has run.
    if (order_.empty())
        order_ = {C::TopLeft, C::TopRight, C::BottomRight};
}

bool CQN_VeskPrint2CutSteps::OnLastMark() const
{
    return position_ >= 0 && position_ + 1 == static_cast<int>(order_.size());
}

MarkCorner CQN_VeskPrint2CutSteps::Corner() const
{
    // The top-left answer on the intro is a stand-by value that keeps -1 from indexing the order;
    // callers that care ask `OnIntro` first.
    return position_ < 0 ? MarkCorner::TopLeft : order_[static_cast<std::size_t>(position_)];
}

Milliseconds CQN_VeskPrint2CutSteps::TravelTime()
{
    return kFirstMarkTravel;
}

CQN_VeskPrint2CutSteps::View CQN_VeskPrint2CutSteps::GetView() const
{
    // The defaults of `View` describe the intro: Next is on, while Prev and the pad are off.
    View view;
    if (OnIntro())
        return view;
    // Indexed by the value of `MarkCorner`, so the pages must keep the order of that enumeration.
    static constexpr const char* kPages[4] = {"regmarkTL", "regmarkTR", "regmarkBL", "regmarkBR"};
    view.hintPage = kPages[static_cast<int>(Corner())];
    view.prevEnabled = !travelling_;
    view.nextEnabled = !travelling_;
    view.nextIsCut = OnLastMark();
    view.centre = view.nextIsCut ? JogCentreMode::Cut : JogCentreMode::Target;
    view.padActive = !travelling_;
    return view;
}

void CQN_VeskPrint2CutSteps::ConvertLengths()
{
    // The brand takes lengths in units of 96 to the inch, so a 12 inch page is passed as 1152.
    const auto x = [this](double inches) { return brand_.UnitsToStepsX(96.0 * inches); };
    const auto y = [this](double inches) { return brand_.UnitsToStepsY(96.0 * inches); };
    // Page width and height are kept in the steps of both axes, because a turned page lays its
    // width along the machine's other axis. The material needs one axis for each length.
    steps_.pageWidthX = x(geometry_.pageWidth);
    steps_.pageWidthY = y(geometry_.pageWidth);
    steps_.pageHeightX = x(geometry_.pageHeight);
    steps_.pageHeightY = y(geometry_.pageHeight);
    steps_.materialWidthX = x(geometry_.materialWidth);
    steps_.materialHeightY = y(geometry_.materialHeight);
    steps_.inchX = x(1.0);
    steps_.inchY = y(1.0);
    // Without current settings the laser offset is zero, and a head position is then taken as it
    // stands under every rule.
    const CQN_VeskCutterSettings* model = brand_.GetCurrentSettings();
    steps_.laserX = model != nullptr ? model->lx : 0;
    steps_.laserY = model != nullptr ? model->ly : 0;
    steps_.modelIndex = brand_.GetModelIndex();
    steps_.sensorKind = brand_.GetMarkSensorKind();
}

MarkPoint CQN_VeskPrint2CutSteps::Expected(MarkCorner corner) const
{
    return record_.expectedMarks[static_cast<std::size_t>(MarkIndexOf(corner, geometry_.orientation))];
}

MarkPoint CQN_VeskPrint2CutSteps::Measured(MarkCorner corner) const
{
    return record_.measuredMarks[static_cast<std::size_t>(MarkIndexOf(corner, geometry_.orientation))];
}

// The inputs come by value, so a caller may pass the same variables for the result. `toDesign`
// picks the direction: a confirmed head position goes to the design, a prediction goes to the
// machine.
void CQN_VeskPrint2CutSteps::MarkToMachine(double x, double y, double& outX, double& outY,
                                           bool toDesign) const
{
    if (rule_ == MarkStepRule::Janome) {
        // A sensor that reads from the bottom left sees the page from its
        // far corner; the others from the top left.
        const bool fromBottomLeft = steps_.sensorKind == 2;
        // In this branch each axis is either kept or mirrored, and the plain swap below is
        // likewise its own inverse, so neither asks for the direction. The swap with a mirror
        // differs each way and does.
        if (geometry_.orientation == 0) {
            outX = fromBottomLeft ? steps_.pageWidthX - x : x;
            outY = steps_.pageHeightX - y;
        } else if (!fromBottomLeft) {
            outX = y, outY = x;
        } else if (toDesign) {
            outX = y, outY = steps_.pageWidthX - x;
        } else {
            outX = steps_.pageWidthX - y, outY = x;
        }
        return;
    }
    if (geometry_.orientation == 0) {
        outX = (toDesign ? steps_.pageWidthX : steps_.pageWidthY) - x;
        outY = y;
    } else if (toDesign) {
        outY = steps_.pageWidthX - x;
        outX = steps_.pageHeightY - y;
    } else {
        outY = steps_.pageHeightX - x;
        outX = steps_.pageWidthY - y;
    }
}

MarkPoint CQN_VeskPrint2CutSteps::Predict(MarkCorner corner) const
{
    using C = MarkCorner;
    const auto& e = record_.expectedMarks;
    const auto& m = record_.measuredMarks;
    const bool turned = geometry_.orientation == 1;
    // The other corners build on the measured top-left without asking whether it is taken; the
    // Janome order puts it first, so it has been stored by then.
    if (rule_ == MarkStepRule::Janome)
        return corner == C::TopLeft
                   ? Expected(C::TopLeft)
                   : Plus(Minus(Expected(corner), Expected(C::TopLeft)), Measured(C::TopLeft));

    std::optional<MarkCorner> reference;
    // The top-left mark is preferred as reference. Failing that, the search runs back from the
    // place before the current one, so the result depends on `position_` as well as on the corner
    // asked for.
    if (Taken(C::TopLeft))
        reference = C::TopLeft;
    else
        for (int i = position_ - 1; i >= 0 && !reference; --i)
            if (Taken(order_[static_cast<std::size_t>(i)]))
                reference = order_[static_cast<std::size_t>(i)];

    if (!reference) {
        // The first mark: where the top-left mark lies when the sheet sits
        // in the material's far corner, as the print placed it.
        const double ws = steps_.materialWidthX, hs = steps_.materialHeightY;
        const MarkPoint topLeft = turned ? MarkPoint{hs - (e[3].x - e[0].x), ws - (e[3].y - e[0].y)}
                                         : MarkPoint{ws - (e[1].x - e[2].x), e[2].y - e[0].y};
        return corner == C::TopLeft ? topLeft : Plus(topLeft, Minus(Expected(corner), Expected(C::TopLeft)));
    }
    // Here one coordinate is copied from the measured neighbour and the expected distance is added
    // on the other axis alone. In orientation 1, with the expected top marks 8000 steps apart and
    // the top-left measured at (620, 480), the top-right is predicted at (8620, 480).
    if (rule_ == MarkStepRule::AmCoZa && *reference == C::TopLeft) {
        if (corner == C::TopRight)
            return turned ? MarkPoint{e[1].x - e[0].x + m[0].x, m[0].y}
                          : MarkPoint{m[2].x, m[2].y - (e[2].y - e[0].y)};
        // The lower marks follow the top-right one; a layout that never
        // measures it ("3b") predicts them from the top-left as the others do.
        if (Taken(C::TopRight))
            return turned ? MarkPoint{m[1].x, m[1].y - (e[1].y - e[2].y)}
                          : MarkPoint{e[1].x - e[2].x + m[0].x, m[0].y};
    }
    // A plain shift by the error found at the reference, without any turn of the sheet. An
    // expected top-left of (500, 500) measured at (620, 480) moves an expected (8500, 10500) to
    // (8620, 10480).
    return Plus(Minus(Expected(corner), Expected(*reference)), Measured(*reference));
}

void CQN_VeskPrint2CutSteps::RemoveToolOffset(double x, double y, double& outX, double& outY) const
{
    const double lx = steps_.laserX, ly = steps_.laserY;
    switch (toolOffset) {
    case ToolOffsetRule::Subtract:
        outX = x - lx, outY = y - ly;
        return;
    case ToolOffsetRule::SubtractXAddY:
        outX = x - lx, outY = y + ly;
        return;
    case ToolOffsetRule::AddXSubtractY:
        outX = x + lx, outY = y - ly;
        return;
    case ToolOffsetRule::None:
        outX = x, outY = y;
        return;
    case ToolOffsetRule::SilverBullet:
        outX = steps_.modelIndex == 1 ? x + lx : x - lx;
        outY = y + ly;
        return;
    }
}

void CQN_VeskPrint2CutSteps::MoveToCurrent()
{
    // Asks for taken corners rather than for the place in the order, because a prediction needs at
    // least one measured mark to start from.
    const bool first = taken_ == 0;
    if (first && Corner() == MarkCorner::BottomRight && !order_.empty() &&
        order_.front() == MarkCorner::BottomRight && rule_ != MarkStepRule::Janome) {
        driver_.MoveHeadTo(0, 0); // no prediction from the bottom-right corner: the user starts at the origin
        return;
    }
    if (!first) {
        const std::array<std::int32_t, 2> target = NextMove(static_cast<std::size_t>(position_));
        driver_.MoveSensorTo(target[0], target[1]);
        return;
    }
    // The stored move was worked out in `Open` for place 0, so another place has its move
    // predicted anew.
    std::array<std::int32_t, 2> target = firstMove_;
    if (position_ != 0)
        target = PredictedMove(Corner());
    if (rule_ == MarkStepRule::AmCoZa) {
        driver_.MoveHeadTo(target[0], target[1]);
        // Turns off Prev, Next and the pad in `GetView` until `EndTravel` is called. Stepping back
        // to the first mark comes through here too and can start the wait again.
        travelling_ = true;
        return;
    }
    driver_.MoveSensorTo(target[0], target[1]);
}

std::array<std::int32_t, 2> CQN_VeskPrint2CutSteps::PredictedMove(MarkCorner corner) const
{
    const MarkPoint p = Predict(corner);
    double mx = 0, my = 0;
    MarkToMachine(p.x, p.y, mx, my, false);
    return {TruncateToStep(mx), TruncateToStep(my)};
}

// Works out in advance the reference `Predict` would pick if all earlier corners were taken, and
// the expected distance from it. The two must agree: a change to one prediction rule has to be
// made in both. For top-left, top-right, bottom-right the `takenBefore` sets are 0, 1 and 3.
void CQN_VeskPrint2CutSteps::PlanWalk()
{
    using C = MarkCorner;
    const int o = geometry_.orientation;
    const auto bit = [](MarkCorner c) { return 1U << static_cast<int>(c); };
    const auto& e = record_.expectedMarks;
    unsigned taken = 0;
    for (std::size_t p = 0; p < order_.size() && p < plan_.size(); ++p) {
        const MarkCorner corner = order_[p];
        PlannedMark& mark = plan_[p];
        mark.slot = static_cast<std::uint8_t>(MarkIndexOf(corner, o));
        mark.takenBefore = taken;
        // The reference `Predict` takes with the marks before this one taken;
        // none where it predicts otherwise (the first mark, and the AmCoZa
        // marks found from the top-left one's own axes).
        std::optional<MarkCorner> reference;
        if (rule_ == MarkStepRule::Janome) {
            if (corner != C::TopLeft)
                reference = C::TopLeft;
        } else if ((taken & bit(C::TopLeft)) != 0) {
            reference = C::TopLeft;
        } else if (p > 0) {
            // With all earlier marks taken, the backward search in `Predict` stops at the one
            // directly before.
            reference = order_[p - 1];
        }
        if (reference && rule_ == MarkStepRule::AmCoZa && *reference == C::TopLeft &&
            (corner == C::TopRight || (taken & bit(C::TopRight)) != 0))
            reference.reset();
        // Written at every opening, so a reference or distance left from an earlier plan is not
        // used when this entry has none.
        mark.fromReference = reference.has_value();
        if (reference) {
            mark.reference = static_cast<std::uint8_t>(MarkIndexOf(*reference, o));
            mark.distance = Minus(e[mark.slot], e[mark.reference]);
        }
        taken |= bit(corner);
    }
}

std::array<std::int32_t, 2> CQN_VeskPrint2CutSteps::NextMove(std::size_t position) const
{
    const PlannedMark& mark = plan_[position];
    MarkPoint p;
    // The planned distance holds just for the exact set of corners it was laid out for. The set
    // can differ, for instance when the user steps back after a failed alignment, whose last mark
    // still counts as taken; `Predict` then decides from the corners really taken.
    if (mark.fromReference && taken_ == mark.takenBefore)
        p = Plus(mark.distance, record_.measuredMarks[mark.reference]);
    else
        p = Predict(order_[position]);
    double mx = 0, my = 0;
    MarkToMachine(p.x, p.y, mx, my, false);
    return {TruncateToStep(mx), TruncateToStep(my)};
}

void CQN_VeskPrint2CutSteps::Begin()
{
    if (order_.empty())
        return;
    // Set before the move, because `MoveToCurrent` finds its corner through `position_`.
    position_ = 0;
    taken_ = 0;
    MoveToCurrent();
}

void CQN_VeskPrint2CutSteps::Resume()
{
    if (order_.empty())
        return;
    // Stands on the last mark with the ones before it counted as taken, as if the user had just
    // walked there. Confirming it again therefore runs `Align` on the stored earlier marks and the
    // new last one.
    position_ = static_cast<int>(order_.size()) - 1;
    taken_ = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (i + 1 < order_.size())
            taken_ |= 1U << static_cast<int>(order_[i]);
        const MarkPoint p = Measured(order_[i]);
        const int slot = ReadoutSlot(order_[i]);
        if (slot >= 0 && onReadout)
            onReadout(slot, p.x / driver_.GetResolution(), p.y / driver_.GetResolution());
    }
    // The pointer goes to the stored measurement itself, not to a prediction.
    const MarkPoint p = Measured(Corner());
    double mx = 0, my = 0;
    MarkToMachine(p.x, p.y, mx, my, false);
    driver_.MoveSensorTo(TruncateToStep(mx), TruncateToStep(my));
}

// The slot follows the corner, not the order of the walk: one that starts at bottom-right fills
// slot 2 first. Top-right and bottom-left share slot 1, so in a walk with both the later one
// replaces the earlier. A result of -1 shows no readout.
int CQN_VeskPrint2CutSteps::ReadoutSlot(MarkCorner corner) const
{
    switch (corner) {
    case MarkCorner::TopLeft:
        return 0;
    case MarkCorner::TopRight:
    case MarkCorner::BottomLeft:
        return 1;
    case MarkCorner::BottomRight:
        return geometry_.absolutePage ? -1 : 2;
    }
    return -1;
}

// The caller must have checked that `onReadout` is set, since calling an empty function throws.
void CQN_VeskPrint2CutSteps::ShowReadout(MarkCorner corner, double mx, double my) const
{
    const int slot = ReadoutSlot(corner);
    if (slot >= 0)
        onReadout(slot, mx / driver_.GetResolution(), my / driver_.GetResolution());
}

CQN_VeskPrint2CutSteps::Outcome CQN_VeskPrint2CutSteps::Confirm(std::int32_t x, std::int32_t y,
                                                                const std::function<bool()>& save)
{
    if (OnIntro())
        return Outcome::Stay;
    const auto at = static_cast<std::size_t>(position_);
    const bool last = at + 1 == order_.size();
    // Asked before anything is stored, so a refusal leaves the record, the taken corners and the
    // place unchanged. An empty `save` counts as consent.
    if (last && save && !save())
        return Outcome::Stay;
    // The head position less the laser offset, by the rule in force.
    const OffsetSigns sign = SignsOf(toolOffset, steps_.modelIndex);
    const double hx = x, hy = y, lx = steps_.laserX, ly = steps_.laserY;
    // Under the Subtract rule a head at x 5000 with a laser offset of 200 gives 4800.
    const double tx = sign.x == OffsetSign::Minus ? hx - lx : sign.x == OffsetSign::Plus ? hx + lx : hx;
    const double ty = sign.y == OffsetSign::Minus ? hy - ly : sign.y == OffsetSign::Plus ? hy + ly : hy;
    double mx = 0, my = 0;
    MarkToMachine(tx, ty, mx, my, true);
    const MarkCorner corner = order_[at];
    record_.measuredMarks[plan_[at].slot] = {mx, my};
    taken_ |= 1U << static_cast<int>(corner);
    if (onReadout)
        ShowReadout(corner, mx, my);
    // The place does not advance here, so after a failed alignment the user is still on the last
    // mark and can take it again.
    if (last)
        return Align() ? Outcome::Aligned : Outcome::NoAlignment;
    // Advanced before the prediction, because `Predict` searches back from the place before
    // `position_` and would otherwise miss the mark just taken.
    position_ = static_cast<int>(at + 1);
    // With a mark taken, the next one is predicted from the taken ones.
    const std::array<std::int32_t, 2> target = NextMove(at + 1);
    driver_.MoveSensorTo(target[0], target[1]);
    return Outcome::Next;
}

void CQN_VeskPrint2CutSteps::Previous()
{
    if (position_ < 0)
        return;
    int target = position_ - 1;
    if (rule_ == MarkStepRule::Janome) {
        target = JanomePrevious();
    } else if (geometry_.absolutePage && Corner() == MarkCorner::BottomLeft) {
        // A page that places its own marks predicts the lower marks from the
        // top-left one: from its last mark (bottom-left) Prev goes back there.
        target = 0;
    }
    // Forgets the corners from the target up to the current place, so they no longer serve as
    // references. Going from Janome place 3 to 1 drops places 1 and 2 and keeps the top-left. The
    // lower bound of 0 covers the intro, where all earlier corners are dropped. The measured
    // values stay in the record.
    for (int i = std::max(target, 0); i < position_; ++i)
        taken_ &= ~(1U << static_cast<int>(order_[static_cast<std::size_t>(i)]));
    position_ = target;
    if (position_ >= 0)
        MoveToCurrent();
}

int CQN_VeskPrint2CutSteps::JanomePrevious() const
{
    // The walk is always top-left, top-right, bottom-left, bottom-right, and
    // Prev returns to the mark the current one was found from: the top-left
    // one for the two middle marks; from bottom-right the layout's own
    // previous mark (top-right above, bottom-left below, the intro when the
    // layout starts at bottom-right), else the top-left mark it was
    // predicted from.
    using C = MarkCorner;
    switch (Corner()) {
    case C::TopLeft:
        return -1;
    case C::TopRight:
    case C::BottomLeft:
        return 0;
    case C::BottomRight:
        break;
    }
    // The results are places in the Janome order, where 1 is top-right and 2 is bottom-left.
    switch (static_cast<MarkLayout>(marks_.GetLayoutType())) {
    case MarkLayout::ThreeTop:
        return 1;
    case MarkLayout::ThreeBottom:
        return 2;
    case MarkLayout::ThreeTopBottomRight:
        return -1;
    default:
        return 0;
    }
}

bool CQN_VeskPrint2CutSteps::Align()
{
    using C = MarkCorner;
    const unsigned taken = taken_ & 15U, untaken = ~taken & 15U;
    std::optional<MarkCorner> missing;
    // A value with one bit set becomes zero when combined with itself less one. Top-left,
    // top-right and bottom-right taken give 11, leaving 4, whose bit number 2 is the bottom-left.
    // With four corners taken, or with two or more missing, nothing is completed.
    if (untaken != 0 && (untaken & (untaken - 1)) == 0) // one corner left: the other three taken
        missing = static_cast<MarkCorner>(std::countr_zero(untaken));
    const int o = geometry_.orientation;
    auto& m = record_.measuredMarks;
    const auto at = [&](MarkCorner c) -> MarkPoint& {
        return m[static_cast<std::size_t>(MarkIndexOf(c, o))];
    };
    // With top-left (620, 480), top-right (8620, 500) and bottom-right (8640, 10470), the
    // bottom-left becomes (640, 10450).
    if (missing) {
        // The marks stand on a parallelogram: top-left + bottom-right = top-right + bottom-left.
        switch (*missing) {
        case C::TopLeft:
            at(C::TopLeft) = Minus(Plus(at(C::TopRight), at(C::BottomLeft)), at(C::BottomRight));
            break;
        case C::TopRight:
            at(C::TopRight) = Minus(Plus(at(C::TopLeft), at(C::BottomRight)), at(C::BottomLeft));
            break;
        case C::BottomLeft:
            at(C::BottomLeft) = Minus(Plus(at(C::TopLeft), at(C::BottomRight)), at(C::TopRight));
            break;
        case C::BottomRight:
            at(C::BottomRight) = Minus(Plus(at(C::TopRight), at(C::BottomLeft)), at(C::TopLeft));
            break;
        }
    }
    // Each round handles the lowest taken corner and clears its bit. The completed corner is left
    // out: it goes into the record, while the mark set receives the corners the user confirmed.
    for (unsigned rest = taken; rest != 0; rest &= rest - 1) {
        const auto c = static_cast<MarkCorner>(std::countr_zero(rest));
        SetMeasuredByIndex(marks_, MarkIndexOf(c, o), at(c));
    }
    // Comes after the set has its measured marks. On failure the driver's lists below and the
    // repeat flag are left as they were, and `Confirm` answers `NoAlignment`.
    if (!StoreMarkReading(marks_, driver_.measured))
        return false;
    const double rx = steps_.inchX, ry = steps_.inchY;
    // Both lists run in record order and in inches, so entry i pairs a laid-out mark with its
    // found position, the completed corner included.
    for (std::size_t i = 0; i < 4; ++i) {
        driver_.measured.laidOut[i] = steps_.laidOut[i];
        driver_.measured.found[i] = {m[i].x / rx, m[i].y / ry};
    }
    // Set last, so that `CanResume` turns true after a finished alignment.
    record_.printAndCutRepeat = true;
    return true;
}
