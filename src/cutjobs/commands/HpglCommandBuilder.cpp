/*
 * Turns a job's calls to move, draw lines and curves and end paths into command records for list_.
 * Most calls append their record at once, while the points of a path gather in current_ until
 * EndPath hands it over. During a measuring pass only the bounds, the count and the mirror are
 * kept. A two-pass job runs BeginMeasure, the calls and any mirror, then BeginStream or
 * BeginHandOver, the calls again, and EndStream. LineTo and CurveTo share lastPoint_ with
 * MarkPassStart, so a mark belongs right after the segment it is for.
 */
#include "cutjobs/commands/HpglCommandBuilder.h"

#include "cutjobs/commands/CutPointMapping.h"
#include "cutters/CutterSettings.h"
#include "foundation/geometry/CubicBezier.h"
#include "model/object/Object.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>

CQN_VeskHpglCommandBuilder::CQN_VeskHpglCommandBuilder(CQN_VeskCutterSettings* settings)
    : CQN_VeskCommandBuilderBase(settings), list_(this)
{
}

CQN_VeskHpglCommandBuilder::~CQN_VeskHpglCommandBuilder()
{
    Reset();
}

// Leaves the bounds, the stored mirror, pierceMode_ and the pass flags as they are. Begin clears
// the bounds and pass flags, and BeginMeasure the mirror.
void CQN_VeskHpglCommandBuilder::Reset()
{
    list_.Clear();
    current_.reset();
    lastPoint_ = -1;
    moved_ = false;
    pointCount_ = 0;
}

bool CQN_VeskHpglCommandBuilder::Begin()
{
    Reset();
    bounds_ = {};
    measuring_ = false;
    streaming_ = false;
    return true;
}

bool CQN_VeskHpglCommandBuilder::BeginMeasure()
{
    (void)Begin();
    measuring_ = true;
    measuredPathOpen_ = false;
    measured_ = 0;
    // Cleared here because BeginStream applies whatever is stored: a job that never asks for a
    // mirror must not inherit that of an earlier measuring pass.
    mirrorY_ = mirrorX_ = false;
    return true;
}

bool CQN_VeskHpglCommandBuilder::BeginStream(CQN_VeskHpglCommandList::RecordSink sink)
{
    // The restart comes first because StreamTo begins by flushing what the list holds to the
    // receiver set before.
    RestartForStream();
    list_.StreamTo(std::move(sink), mirrorY_, mirrorX_, mirrorCentreX_, mirrorCentreY_);
    return true;
}

bool CQN_VeskHpglCommandBuilder::BeginHandOver(CQN_VeskHpglCommandList::RecordTaker taker)
{
    RestartForStream();
    list_.HandTo(std::move(taker), mirrorY_, mirrorX_, mirrorCentreX_, mirrorCentreY_);
    return true;
}

void CQN_VeskHpglCommandBuilder::RestartForStream()
{
    // The measured bounds stay whole while the stream runs: the stream
    // widens them by the same points again, which changes nothing.
    const CQN_VeskCommandBounds bounds = bounds_;
    const std::int32_t points = pointCount_;
    Reset();
    bounds_ = bounds;
    pointCount_ = points;
    measuring_ = false;
    streaming_ = true;
}

void CQN_VeskHpglCommandBuilder::EndStream()
{
    streaming_ = false;
    // StreamTo flushes to the old sink or taker before dropping it. Records that follow the last
    // path, such as a closing move, go out only here, since otherwise only a path triggers a
    // flush.
    list_.StreamTo(nullptr);
}

void CQN_VeskHpglCommandBuilder::BeginBlackout()
{
    Append<CQN_VeskHpglCommandCutBeginBlackout>();
}

void CQN_VeskHpglCommandBuilder::EndBlackout()
{
    Append<CQN_VeskHpglCommandCutEndBlackout>();
}

void CQN_VeskHpglCommandBuilder::BeginPierce()
{
    pierceMode_ = true;
    Append<CQN_VeskHpglCommandCutBeginPierce>();
}

void CQN_VeskHpglCommandBuilder::EndPierce()
{
    pierceMode_ = false;
    Append<CQN_VeskHpglCommandCutEndPierce>();
}

void CQN_VeskHpglCommandBuilder::SetColor(std::int32_t color)
{
    Append<CQN_VeskHpglCommandSetColor>(color);
}

void CQN_VeskHpglCommandBuilder::EngraveImage(CQN_VeskObject* object, const CQN_VeskCutPointMapping& mapping)
{
    // The record is added even for a null object; the checks below only decide whether the
    // object's first path can widen the bounds.
    Append<CQN_VeskHpglCommandEngraveImage>(object);
    if (object == nullptr || mapping.brand == nullptr)
        return;
    const CQN_VeskPathList& paths = object->GetPathList();
    const CQN_VeskPath* first = paths.IsEmpty() ? nullptr : paths.GetPath(0);
    if (first == nullptr)
        return;
    for (const CQN_VeskPathNode& node : first->Nodes()) {
        double x = 0, y = 0;
        mapping.ToDevice(node.x, node.y, x, y);
        WidenBounds(x, y);
    }
}

void CQN_VeskHpglCommandBuilder::MultiCutPass(std::int32_t passes)
{
    Append<CQN_VeskHpglCommandMultiCutPass>(passes);
}

// Flags the point that the latest segment added first. For a path's first line from (0,0) to
// (100,0) that is the start, index 0; for the next line it is its end, index 2. Answers false
// throughout a measuring pass, which has no points. If the list later turns a closed path to
// another start, it numbers the marks afresh from 1.
bool CQN_VeskHpglCommandBuilder::MarkPassStart(std::int32_t pass)
{
    if (measuring_ || current_ == nullptr || lastPoint_ < 0)
        return false;
    CQN_VeskHpglPathPoint& point = current_->input[static_cast<std::size_t>(lastPoint_)];
    point.flags |= kHpglPointPassStart;
    point.pass = pass;
    return true;
}

void CQN_VeskHpglCommandBuilder::SetZDepth(std::int32_t depth)
{
    Append<CQN_VeskHpglCommandSetZDepth>(depth);
}

void CQN_VeskHpglCommandBuilder::SetMaterialPreset(CQN_VeskCutMaterialPreset* preset)
{
    materialPreset_ = preset;
    Append<CQN_VeskHpglCommandMaterialPreset>(preset);
}

void CQN_VeskHpglCommandBuilder::SetToolData(CQN_VeskCutterSettingsToolData* toolData)
{
    // The list reads blade offset and overcut from this record as it is added, so they hold for
    // paths ended afterwards. A measuring pass only counts the record, but the base class is told
    // in both passes.
    Append<CQN_VeskHpglCommandCutToolData>(toolData);
    CQN_VeskCommandBuilderBase::SetToolData(toolData);
}

void CQN_VeskHpglCommandBuilder::ActionDraw()
{
    Append<CQN_VeskHpglCommandCutActionDraw>();
}

void CQN_VeskHpglCommandBuilder::ActionCut()
{
    Append<CQN_VeskHpglCommandCutActionCut>();
}

void CQN_VeskHpglCommandBuilder::ActionScore()
{
    Append<CQN_VeskHpglCommandCutActionScore>();
}

void CQN_VeskHpglCommandBuilder::ActionFlexCutSumma()
{
    Append<CQN_VeskHpglCommandCutActionFlexCutSumma>();
}

void CQN_VeskHpglCommandBuilder::ActionFlexCutDorsk()
{
    Append<CQN_VeskHpglCommandCutActionFlexCutDorsk>();
}

void CQN_VeskHpglCommandBuilder::ActionCreasing()
{
    Append<CQN_VeskHpglCommandCutActionCreasing>();
}

// The move is appended at once and its path only at EndPath, so the move directly precedes the
// path, as the list's lead-in needs. A move does not close an open path: call EndPath first, or
// KeptPoint goes on answering that path's last point.
void CQN_VeskHpglCommandBuilder::MoveTo(double x, double y)
{
    WidenBounds(x, y);
    lastPoint_ = -1;
    moved_ = true;
    moveTarget_ = {x, y};
    Append<CQN_VeskHpglCommandMove>(x, y);
}

CQN_VeskHpglCommandCutPath& CQN_VeskHpglCommandBuilder::CurrentOrNewPath()
{
    if (current_ == nullptr) {
        current_ = list_.TakeEmptyPath();
        current_->owner = &list_;
    }
    return *current_;
}

// Needs an open path: call CurrentOrNewPath first.
std::size_t CQN_VeskHpglCommandBuilder::AddInput(double x, double y)
{
    current_->input.push_back({x, y, 0, 0});
    return current_->input.size() - 1;
}

CQN_Point CQN_VeskHpglCommandBuilder::KeptPoint(double x0, double y0) const
{
    if (current_ != nullptr && !current_->input.empty())
        return {current_->input.back().x, current_->input.back().y};
    // moved_ stays set until Reset, so a path begun without a new MoveTo starts at the previous
    // move's target.
    if (moved_)
        return moveTarget_;
    return {x0, y0};
}

void CQN_VeskHpglCommandBuilder::LineTo(double x0, double y0, double x1, double y1)
{
    // Widened before the length test, so that dropped segments count towards the bounds in both
    // passes.
    WidenBounds(x1, y1);
    if (measuring_) {
        measuredPathOpen_ = true;
        return;
    }
    // Short segments are measured from where the knife is (the last point the
    // path kept, or the move that started it), so that a long run of tiny
    // segments still moves the knife.
    const CQN_Point from = KeptPoint(x0, y0);
    // With the knife at x = 0, ends at 0.4 and 0.8 are dropped and one at 1.2 is kept.
    if (!pierceMode_ && std::fabs(x1 - from.x) < 1 && std::fabs(y1 - from.y) < 1)
        return;
    CQN_VeskHpglCommandCutPath& path = CurrentOrNewPath();
    // Pierce points are all kept, however close, and no start point is added. The flag makes the
    // list skip overcut and blade offset for this path.
    if (pierceMode_) {
        path.pierce = true;
        lastPoint_ = static_cast<std::ptrdiff_t>(AddInput(x1, y1));
        return;
    }
    lastPoint_ = -1;
    if (path.input.empty())
        lastPoint_ = static_cast<std::ptrdiff_t>(AddInput(from.x, from.y));
    // A distance of exactly 1 passes the test above but not this one, so a new path may hold just
    // its start; EndPath drops it if nothing follows.
    if (std::fabs(from.x - x1) > 1 || std::fabs(from.y - y1) > 1) {
        const std::size_t added = AddInput(x1, y1);
        if (lastPoint_ < 0)
            lastPoint_ = static_cast<std::ptrdiff_t>(added);
    }
}

double CQN_VeskHpglCommandBuilder::CurveStep(double curveLength) const
{
    // This step ignores the curve's length, so the cap for short curves does not apply.
    if (!curveStepFromQuality)
        return settings_->uix / 96.0 * 2.0;
    double step = settings_->GetCurveResolutionValue();
    // With a resolution value of 50, a curve of length 299 gets 30 and one of 300 gets 50.
    if (curveLength < kShortCurve && step > 30)
        step = 30;
    return step;
}

int CQN_VeskHpglCommandBuilder::CurveSampleCount(CQN_CubicBezier& curve) const
{
    constexpr int kFewest = 3;
    // The control polygon is never shorter than the curve, nor the curve than
    // its measured chords (the margin covers their single-precision roots).
    // Where even the polygon, short enough for the short curves' step, takes
    // no more than the fewest samples, the measured length would give the
    // fewest too, and the 50 chords need not be measured.
    const auto leg = [](const CQN_Point& a, const CQN_Point& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    const double polygon = leg(curve.P0, curve.P1) + leg(curve.P1, curve.P2) + leg(curve.P2, curve.P3);
    const double most = polygon * 1.001 + 1e-6;
    // For a polygon of 80 and a step of 30, 80.08 / 30 is about 2.7, below 4, so 3 is returned
    // without measuring.
    if (most < kShortCurve && most / CurveStep(most) < kFewest + 1)
        return kFewest;
    const double length = curve.ComputeLength();
    // A curve of exactly the short curves' length is not a short one.
    return std::max(kFewest, MeasuredSampleCount(length, CurveStep(WithChordMargin(length))));
}

void CQN_VeskHpglCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                         double x3, double y3)
{
    // Control points lying on their ends make the curve a straight line; LineTo then does the
    // bounds, measuring and length test itself.
    if (std::fabs(x0 - x1) < 0.05 && std::fabs(y0 - y1) < 0.05 && std::fabs(x3 - x2) < 0.05 &&
        std::fabs(y3 - y2) < 0.05) {
        LineTo(x0, y0, x3, y3);
        return;
    }
    CQN_CubicBezier curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    // A stream runs within the bounds its measuring pass found already.
    if (!streaming_) {
        CQN_BezierBounds box;
        curve.GetBounds(box);
        WidenBounds(CQN_VeskCommandBounds{box.minX, box.minY, box.maxX, box.maxY});
    }
    if (measuring_) {
        measuredPathOpen_ = true;
        return;
    }
    // All three spans must be tiny. A loop that ends where it starts but has distant control
    // points is still cut.
    if (std::fabs(x3 - x0) < 1 && std::fabs(y3 - y0) < 1 && std::fabs(x2 - x1) < 1 && std::fabs(y2 - y1) < 1 &&
        std::fabs(x1 - x0) < 1 && std::fabs(y1 - y0) < 1)
        return;
    const CQN_Point from = KeptPoint(x0, y0);
    CQN_VeskHpglCommandCutPath& path = CurrentOrNewPath();
    lastPoint_ = -1;
    if (path.input.empty())
        lastPoint_ = static_cast<std::ptrdiff_t>(AddInput(from.x, from.y));

    const int n = CurveSampleCount(curve);
    const double dt = 1.0 / n;
    // The start is already in the path, so sampling begins one step in: n = 4 gives 0.25, 0.5,
    // 0.75 and 1.
    double t = dt;
    CQN_Point previous = {path.input.back().x, path.input.back().y};
    for (int i = 0; i < n; ++i) {
        CQN_Point p;
        CQN_CubicBezier::PointAtParameter(p, curve.P0, curve.P1, curve.P2, curve.P3, static_cast<float>(t));
        // Compared with the last kept sample, so small steps add up until one is kept. The final
        // sample is tested too, so the path may stop up to one device step short of the end on
        // each axis; the next segment continues from the kept point.
        if (std::fabs(p.x - previous.x) > 1 || std::fabs(p.y - previous.y) > 1) {
            const std::size_t added = AddInput(p.x, p.y);
            if (lastPoint_ < 0)
                lastPoint_ = static_cast<std::ptrdiff_t>(added);
            previous = p;
        }
        t = std::min(t + dt, 1.0);
    }
}

void CQN_VeskHpglCommandBuilder::EndPath(bool closed)
{
    if (measuring_) {
        // Counts a path once if any line or curve came since the last EndPath.
        measured_ += measuredPathOpen_ ? 1 : 0;
        measuredPathOpen_ = false;
        return;
    }
    if (current_ == nullptr)
        return;
    lastPoint_ = -1;
    std::unique_ptr<CQN_VeskHpglCommandCutPath> path = std::move(current_);
    // A path of one point cuts nothing; it goes, and the next path starts afresh.
    if (path->input.size() < 2)
        return;
    path->closed = closed;
    // Adding applies overcut, blade offset and lead-in, and in a stream passes the path on at
    // once, so pass marks must be set before.
    list_.Add(std::move(path));
}

void CQN_VeskHpglCommandBuilder::MirrorAbout(bool mirrorY, bool mirrorX, double centreX, double centreY)
{
    // No records exist yet while measuring, so the mirror is stored and the stream places each
    // record by it. Otherwise the records already in the list are mirrored in place, so the call
    // must follow the last of them.
    if (measuring_) {
        mirrorY_ = mirrorY, mirrorX_ = mirrorX;
        mirrorCentreX_ = centreX, mirrorCentreY_ = centreY;
        return;
    }
    if (mirrorY || mirrorX)
        list_.Mirror(mirrorY, mirrorX, centreX, centreY);
}

void CQN_VeskHpglCommandBuilder::Mirror(bool mirrorY, bool mirrorX)
{
    if (!mirrorY && !mirrorX)
        return;
    // Bounds from 100 to 300 give a centre of 200, which takes x = 120 to 280.
    MirrorAbout(mirrorY, mirrorX, (bounds_.maxX - bounds_.minX) * 0.5 + bounds_.minX,
                (bounds_.maxY - bounds_.minY) * 0.5 + bounds_.minY);
}

// Leaves out the path still being built. A measuring pass adds nothing to the list; ask
// MeasuredCount there.
int CQN_VeskHpglCommandBuilder::GetCommandCount() const
{
    return static_cast<int>(list_.Count());
}
