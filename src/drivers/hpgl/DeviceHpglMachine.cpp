// The HPGL family's machine operations: what the cut settings, print-and-cut,
// calibration and origin dialogs ask of a connected machine.
#include "drivers/hpgl/DeviceHpgl.h"

#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "foundation/files/AppFolders.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Base.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

/// Half the length of a calibration stroke, steps.
constexpr std::int32_t kCrossArm = 200;

} // namespace

// Switches the connection's log between a named test log and the normal one; an empty name
// switches back. The driver owns the test log and the connection only gets a raw pointer, so each
// test that switches it on must also switch it off on every way out.
void CQN_VeskDeviceHpgl::UseTestLog(std::string_view name)
{
    if (name.empty()) {
        // The connection must be pointed back at `log` before the reset, or it would keep a
        // pointer to a destroyed object.
        if (connection)
            connection->SetLog(log);
        testLog_.reset();
        return;
    }
    CQN_FilePath path = GetAppFolders().Get(AppFolder::Test);
    // Without a test folder the connection keeps its present log and the test runs on.
    if (path.IsEmpty())
        return;
    path.AppendComponent(name);
    testLog_ = std::make_unique<CQN_DebugLog>();
    testLog_->SetPath(path);
    testLog_->freshFile = true;
    testLog_->timestamped = false;
    testLog_->newName = false;
    if (connection)
        connection->SetLog(testLog_.get());
}

// Returns at once when already connected, in which case neither the context nor the progress
// object passed in is taken over. Otherwise it resets the state of the last run, loads speeds and
// forces from the first tool, then finds and opens the machine.
bool CQN_VeskDeviceHpgl::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    if (connected)
        return true;
    sending = false;
    context = ctx;
    progress = p;
    error = DriverError::None;
    RememberModelIndex();
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    // When the model has no data for tool 0, the speeds and forces already held stay in force.
    if (const CQN_VeskCutterSettingsToolData* tool = model->GetCutToolData(0)) {
        speed = tool->spc;
        upSpeed = tool->spu;
        force = tool->prs;
        secondForce = tool->prsc;
    }
    // The port is opened only after the search succeeds; a failure of either step is reported as
    // NoMachine.
    if (!FindDevice() || !connection->Open(model->comm)) {
        error = DriverError::NoMachine;
        return false;
    }
    connected = true;
    return true;
}

// Proves the link by a short movement: 500 steps out along Y and back to zero. Origin and copy
// offsets are cleared first so that nothing left from an earlier job moves these points.
bool CQN_VeskDeviceHpgl::TestConnection()
{
    originX = originY = copyOffsetX = copyOffsetY = 0;
    const CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    allowNegative = model->allow_negative;
    UseTestLog("VESK_TestConnectionLog.txt");
    if (!OpenForTest()) {
        UseTestLog({});
        return false;
    }
    OnConnected();
    (void)GetInitString();
    FlushAll();
    MoveTo(0, 500);
    MoveTo(0, 0);
    EndPage();
    Flush(true, true);
    // The result is taken before the log is switched back, so the test log is still attached while
    // the test ends.
    const bool ok = EndTest();
    UseTestLog({});
    return ok;
}

// Runs the head round the bounding rectangle of the job with MoveTo alone, so no stroke is drawn.
// The model is checked before the test log is switched on; from there on each exit restores the
// log.
bool CQN_VeskDeviceHpgl::AreaTest(const CQN_VeskCutContext& ctx)
{
    originX = originY = copyOffsetX = copyOffsetY = 0;
    context = ctx;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !ctx.HasJob())
        return false;
    RememberModelIndex();
    allowNegative = model->allow_negative;
    UseTestLog("VESK_AreaTestLog.txt");
    // The job's corners are placed as the cut places them.
    CutJob();
    double rect[4];
    GetJobBounds(rect);
    if (!OpenForTest()) {
        UseTestLog({});
        return false;
    }
    OnConnected();
    (void)GetInitString();
    FlushAll();
    if (const CQN_VeskCutterSettingsToolData* tool = Model()->GetCutToolData(0); tool && model->use_softsp)
        SendSpeedForce(tool->spu, tool->spc, tool->prs, 3); // up speed and speed only
    // Two opposite corners are enough: with (100,200) and (500,800) the head visits (100,200),
    // (500,200), (500,800), (100,800) and (100,200) again, then goes to zero. Fractions of a step
    // are cut off, and the origin offsets are added to both corners before the first move.
    std::int32_t x0 = static_cast<std::int32_t>(rect[0]), y0 = static_cast<std::int32_t>(rect[1]);
    std::int32_t x1 = static_cast<std::int32_t>(rect[2]), y1 = static_cast<std::int32_t>(rect[3]);
    AddOriginOffsetsInt(x0, y0);
    AddOriginOffsetsInt(x1, y1);
    MoveTo(x0, y0);
    MoveTo(x1, y0);
    MoveTo(x1, y1);
    MoveTo(x0, y1);
    MoveTo(x0, y0);
    MoveTo(0, 0);
    EndPage();
    Flush(true, true);
    const bool ok = EndTest();
    UseTestLog({});
    return ok;
}

// Works out where the first mark lies and how far apart the marks are, sends that to the machine
// and waits. It returns true even if the wait is cut short; ReadModelMarks checks for a cancel
// afterwards.
bool CQN_VeskDeviceHpgl::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    // The machine measures from the marks it finds: the model's own origin
    // shifts would move the job off them.
    if (CQN_VeskCutterSettings* model = Model())
        model->originShiftX = model->originShiftY = 0;
    ResetMeasuredMarks();
    const auto& m = marks.ExpectedCorners();
    const bool turned = context && context->orientation == 1;
    // On segmented marks the machine reads the current segment's marks: the
    // distance along is the segment window's height.
    const auto along = [&](double corners) {
        return static_cast<std::int32_t>(markSegments ? markWindowY1 - markWindowY0 : corners);
    };
    std::int32_t a = 0, b = 0, x = 0, y = 0;
    if (turned) {
        a = static_cast<std::int32_t>(m[1].x - m[0].x);
        b = along(m[3].y - m[1].y);
        x = static_cast<std::int32_t>(m[0].x);
        y = static_cast<std::int32_t>(m[0].y);
    } else {
        // Unless the job is turned, machine X runs against the page's Y, so the mark's Y is
        // subtracted from the mat height in steps. A mat height of 12 is 1152 units; if that
        // converts to 12000 steps and the mark's Y is 2000, x becomes 10000, while y is simply the
        // mark's X.
        a = static_cast<std::int32_t>(m[3].y - m[1].y);
        b = along(m[1].x - m[0].x);
        const double matHeight = context ? context->matHeight : 12.0;
        x = static_cast<std::int32_t>(cutter->UnitsToStepsY(matHeight * 96.0) - m[2].y);
        y = static_cast<std::int32_t>(m[2].x);
    }
    RegMarkCommand(&marks, x, y, a, b);
    FlushAll();
    // The machine needs about 2.5 s to find the marks; a cancel ends the wait.
    for (int i = 0; i < 50 && Sleep(50); ++i) {
    }
    return true;
}

bool CQN_VeskDeviceHpgl::ConfirmMarksRead()
{
    const CQN_VeskCutterSettings* model = Model();
    return printAndCutMode != 0 && model && model->GetRegMarkKind() == MarkReading::BySensor;
}

// A missing model or an index outside 0 to 4 falls back to a single step, the smallest move.
std::int32_t CQN_VeskDeviceHpgl::GetJogStep(int stepIndex) const
{
    const CQN_VeskCutterSettings* model = Model();
    if (!model)
        return 1;
    switch (stepIndex) {
    case 0: return model->jogA;
    case 1: return model->jogB;
    case 2: return model->jog_n;
    case 3: return model->jog_f;
    case 4: return model->jogC;
    default: return 1;
    }
}

// Jogs are relative to `posX` and `posY`. The init text has to go out before the first move, and
// the flush sends the move now instead of leaving it in the buffer.
void CQN_VeskDeviceHpgl::JogBy(std::int32_t dx, std::int32_t dy)
{
    if (!initialised)
        SendInit();
    MoveTo(posX + dx, posY + dy);
    FlushAll();
}

// Left and right change machine Y and up and down change machine X, with left and up as the
// positive directions.
void CQN_VeskDeviceHpgl::JogLeft(int stepIndex)
{
    JogBy(0, GetJogStep(stepIndex));
}
void CQN_VeskDeviceHpgl::JogRight(int stepIndex)
{
    JogBy(0, -GetJogStep(stepIndex));
}
void CQN_VeskDeviceHpgl::JogUp(int stepIndex)
{
    JogBy(GetJogStep(stepIndex), 0);
}
void CQN_VeskDeviceHpgl::JogDown(int stepIndex)
{
    JogBy(-GetJogStep(stepIndex), 0);
}

// Draws two strokes of 400 steps through the centre, which is remembered in `crossCentreX` and
// `crossCentreY`. For a centre of (1000,500) they run from 800 to 1200 in X and from 300 to 700 in
// Y; the head then goes to the given return point.
void CQN_VeskDeviceHpgl::DrawCross(std::int32_t cx, std::int32_t cy, std::int32_t backX, std::int32_t backY)
{
    crossCentreX = cx;
    crossCentreY = cy;
    MoveTo(cx - kCrossArm, cy);
    LineTo(cx + kCrossArm, cy);
    MoveTo(cx, cy - kCrossArm);
    LineTo(cx, cy + kCrossArm);
    MoveTo(backX, backY);
}

bool CQN_VeskDeviceHpgl::CutCalibrationCross()
{
    // The cross is offset from the current position, and the head returns to that same position
    // afterwards.
    const std::int32_t x = posX, y = posY;
    DrawCross(x + crossOffsetX, y + crossOffsetY, x, y);
    FlushAll();
    return true;
}

// Reads two integers from a reply such as "!N:12, 34;", giving 12 and 34. The character between
// '!' and ':' may be anything, and the closing ';' is optional. On failure `a` and `b` are left
// untouched.
bool CQN_VeskDeviceHpgl::ParseReplyPair(std::string_view reply, std::int32_t& a, std::int32_t& b)
{
    if (reply.size() < 4 || reply[0] != '!' || reply[2] != ':')
        return false;
    const std::string_view rest = reply.substr(3);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return false;
    // Whitespace is removed because from_chars does not skip it and would reject " 34".
    const auto digits = [](std::string_view part) {
        std::string kept;
        for (const char c : part)
            if (!std::isspace(static_cast<unsigned char>(c)))
                kept += c;
        return kept;
    };
    const std::string first = digits(rest.substr(0, comma));
    std::string_view tail = rest.substr(comma + 1);
    tail = tail.substr(0, tail.find(';'));
    const std::string second = digits(tail);
    std::int32_t va = 0, vb = 0;
    const auto ra = std::from_chars(first.data(), first.data() + first.size(), va);
    const auto rb = std::from_chars(second.data(), second.data() + second.size(), vb);
    if (ra.ec != std::errc{} || rb.ec != std::errc{} || first.empty() || second.empty())
        return false;
    a = va;
    b = vb;
    return true;
}

const CQN_VeskCutMaterialPreset*
CQN_VeskDeviceHpgl::SelectMaterialPreset(const CQN_VeskCutMaterialPreset* given)
{
    if (!cutter)
        return nullptr;
    const CQN_VeskCutMaterialPreset* preset =
        given != nullptr ? cutter->GetMaterialPresetAt(cutter->FindMaterialPresetIndex(given))
                         : cutter->GetCurrentMaterialPreset();
    // Presets are compared by pointer and applied only on a change, so choosing the same one again
    // does not overwrite speeds or forces set since. If no preset is found, the old values stay
    // and `currentPreset` becomes null.
    if (preset != currentPreset) {
        if (preset)
            ApplyMaterialPreset(preset);
        currentPreset = preset;
    }
    return preset;
}

void CQN_VeskDeviceHpgl::ApplyMaterialPreset(const CQN_VeskCutMaterialPreset* preset)
{
    if (!preset)
        return;
    upSpeed = preset->upSpeed;
    speed = preset->speed;
    force = preset->pressure;
    secondForce = preset->secondPressure;
}

// Sleeps for the time a straight move of (x, y) steps takes, plus `extra` milliseconds. For
// (3000,4000) the distance is 5000 steps; at 1000 steps per inch that is 127 mm, so 100 mm/s gives
// 1270 ms.
void CQN_VeskDeviceHpgl::WaitForTravel(std::int32_t x, std::int32_t y, std::int32_t extra)
{
    const double steps = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    const double resolution = std::max(1.0, GetResolution());
    // A speed that converts to nothing would make the wait endless; the
    // slowest machine moves at least 1 mm/s.
    const double mmPerSecond = std::max(1, cutter ? cutter->SpeedToMmPerSec(speed) : speed);
    const double ms = steps / resolution * 25.4 / (mmPerSecond / 1000.0) + extra;
    // The cap of ten minutes also keeps the value within the range of the 32-bit cast.
    Sleep(static_cast<std::int32_t>(std::min(ms, 600000.0)));
}

bool CQN_VeskDeviceHpgl::TransportOpen(TransportPlace place) const
{
    return connection && connection->GetTransport(place) != nullptr;
}

// Sets the job origin from the mark area's corner after mapping it through the measured marks.
// Outside print-and-cut, or without marks, the origin stays as it was.
void CQN_VeskDeviceHpgl::MarkAreaOrigin(bool rounded)
{
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!printAndCutMode || !marks || !cutter)
        return;
    const MarkRect& area = marks->GetMarkArea();
    const double w = context ? context->matWidth : 12.0;
    const double h = context ? context->matHeight : 12.0;
    const bool turned = context && context->orientation == 1;
    double tx = 0, ty = 0;
    if (turned)
        cutter->TransformMarkPoint((h - area.right) * 96.0, (w - area.bottom) * 96.0, measured, tx, ty);
    else
        cutter->TransformMarkPoint((w - area.right) * 96.0, area.top * 96.0, measured, tx, ty);
    // A turned job swaps the two axes, and both results are negated. Without rounding the fraction
    // is dropped towards zero: 96.7 becomes -96.
    const double along = turned ? ty : tx, across = turned ? tx : ty;
    originX = rounded ? -RoundToStep(along) : static_cast<std::int32_t>(-along);
    originY = rounded ? -RoundToStep(across) : static_cast<std::int32_t>(-across);
}

// True means the cut may go on, either because no reading is needed or because it succeeded. Marks
// scanned by the machine are read regardless of the flags; for other kinds the lowest bit of
// `mark_read_flags` decides.
bool CQN_VeskDeviceHpgl::ReadMarksIfNeeded()
{
    const CQN_VeskCutterSettings* model = Model();
    if (!printAndCutMode || !model || model->GetRegMarkKind() != MarkReading::BySensor)
        return true;
    const CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
    const bool byMachine = marks && marks->GetScanKind() == kScanKindByMachine;
    if (!byMachine && !(model->mark_read_flags & 1))
        return true;
    return ReadModelMarks();
}

bool CQN_VeskDeviceHpgl::ReadModelMarks()
{
    if (progress) {
        progress->SetMessageId(static_cast<int>(DriverMessage::Scanning));
        progress->EnableCancel(true);
    }
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    // A scan that fails stops the cut: cutting unaligned would ruin the print.
    const bool read = marks && ReadRegMarks(*marks);
    return read && !Cancelled();
}

// Returns true only when the tool sits in a different holder from the last one taken, so callers
// can tell a real change. Holder 1 takes its shift from the model; any other holder has none.
bool CQN_VeskDeviceHpgl::TakeHolder(const CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool || tool->holderIndex == holderNumber)
        return false;
    lastTool = tool->holderIndex;
    const CQN_VeskCutterSettings* model = Model();
    if (tool->holderIndex == 1 && model) {
        holderShiftX_ = model->rtox;
        holderShiftY_ = model->rtoy;
    } else {
        holderShiftX_ = holderShiftY_ = 0;
    }
    holderNumber = tool->holderIndex;
    return true;
}

// Shifts the point in place, so it must be applied once per point. With a holder shift of 5 and an
// `lx` of 10, x = 100 becomes 115 in print-and-cut and 105 otherwise.
void CQN_VeskDeviceHpgl::AddHolderAndSensorShift(std::int32_t& x, std::int32_t& y)
{
    x += holderShiftX_;
    y += holderShiftY_;
    if (const CQN_VeskCutterSettings* model = Model(); model && printAndCutMode) {
        x += model->lx;
        y += model->ly;
    }
    // The head position is recorded with the shifts included, unlike the coordinates the caller
    // passed in.
    headX = x;
    headY = y;
}
