/*
 * Drives three HPGL brands with one class: a constant row per brand feeds the dialect base, and
 * the brand value picks the steps a row cannot express. For a print-and-cut job the driver either
 * sends the machine the mark distances or parameters, or runs its own search. That search probes
 * through the scan method, which sends one text command, collects the reply up to its semicolon
 * and parses two numbers from it. A successful search leaves the corners in shared measured data,
 * from which the origin calculation of model 1 works, so the marks have to be read before the
 * origin is computed.
 */
#include "drivers/dialect/DeviceLineScan.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <charconv>

namespace {

constexpr HpglTexts kPlainPens = WithHpglMoves({});
constexpr HpglTexts kCrocCutTexts = WithHpglMoves({.init = ";:H A L0 ECN U "});
// Model 1 departs from the brand's long initialisation text and starts with a bare "IN;".
constexpr HpglModelTexts kCrocCutModels[] = {
    {1, WithHpglMoves({.init = "IN;"})},
};
// Shared by the CrocCut and Saga rows. The Copam row has its own entry and leaves both signs at
// their defaults.
constexpr SensorMove kPlusMinusFlushed{.own = true, .signX = 1, .signY = -1, .flush = true};
/// The speed these brands' machines start a job at, in mm/s.
constexpr std::int32_t kInitMmPerSecond = 500;

const HpglDialectRow kCopamRow{.className = "CQN_VeskDeviceCopam",
                               .kind = DriverKind::Copam,
                               .holder = &CQN_VeskUsb_Copam,
                               .texts = kPlainPens,
                               .crossOffset = 500,
                               .chunkSize = 64,
                               .sensor = {.own = true, .flush = true}};
const HpglDialectRow kCrocCutRow{.className = "CQN_VeskDeviceCrocCut",
                                 .kind = DriverKind::CrocCut,
                                 .holder = &CQN_VeskUsb_CrocCut,
                                 .texts = kCrocCutTexts,
                                 .models = kCrocCutModels,
                                 .chunkSize = 64,
                                 .bufferMoves = true,
                                 .initSpeedPrefix = "P1;",
                                 .sensor = kPlusMinusFlushed,
                                 .initSpeedMmPerSec = kInitMmPerSecond};
const HpglDialectRow kSagaRow{.className = "CQN_VeskDeviceSaga",
                              .kind = DriverKind::Saga,
                              .holder = &CQN_VeskUsb_Saga,
                              .texts = kPlainPens,
                              .chunkSize = 64,
                              .bufferMoves = true,
                              .initSpeedPrefix = "P1;",
                              .sensor = kPlusMinusFlushed,
                              .initSpeedMmPerSec = kInitMmPerSecond};

// Returns a reference to a constant row, so the constructor can pass it to the base before any
// member of the driver exists. Saga leaves the switch and takes the final return, which also gives
// the function a result on every path.
const HpglDialectRow& RowOf(CQN_VeskDeviceLineScan::Brand which)
{
    switch (which) {
    case CQN_VeskDeviceLineScan::Brand::Copam:
        return kCopamRow;
    case CQN_VeskDeviceLineScan::Brand::CrocCut:
        return kCrocCutRow;
    case CQN_VeskDeviceLineScan::Brand::Saga:
        break;
    }
    return kSagaRow;
}

/// Copam models that search the marks themselves.
bool CopamSearches(int model)
{
    // For these two numbers ReadRegMarks runs the driver's line-scan search; every other Copam
    // model gets a single "TB25" command instead.
    return model == 12 || model == 13;
}

/// A reply and its fields are held in fixed room; anything longer is no answer.
constexpr std::size_t kReplyRoom = 64;
// Counted after the blanks are dropped, so padding does not use up the room.
constexpr std::size_t kFieldRoom = 32;
// Empty reads are counted over the whole reply, failed reads only in a row: any read that succeeds
// sets the failure count back to 0.
constexpr int kEmptyReads = 6;
constexpr int kFailedReads = 5;
/// The divisor of the mark server's size values, which the machines expect.
constexpr double kMarkServerDivisor = 20.54;
constexpr std::int32_t kMarkServerChunk = 1024;

// Fails only on length. Blanks are dropped everywhere, a leading plus is skipped because
// from_chars does not accept one, and text without a leading number leaves 0 and still succeeds. "
// +125 " gives 125 and "12.7" gives 12.
bool ParseField(std::string_view text, std::int32_t& value)
{
    std::string field;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            field += c;
    if (field.size() > kFieldRoom)
        return false;
    value = 0;
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin != end && *begin == '+')
        ++begin;
    (void)std::from_chars(begin, end, value); // stops at the first character that is not part of the number
    return true;
}

} // namespace

CQN_VeskDeviceLineScan::CQN_VeskDeviceLineScan(Brand which, CQN_VeskCutter& brand, CQN_Clock& c,
                                               CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(RowOf(which), brand, c, transports), which_(which), search_(*this)
{
}

// The brand is fixed to Copam here, so a derived driver follows the Copam branches for end of job,
// calibration cross and mark reading, while its texts and settings come from the row it passes.
CQN_VeskDeviceLineScan::CQN_VeskDeviceLineScan(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& c,
                                               CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(row, brand, c, transports), which_(Brand::Copam), search_(*this)
{
}

CQN_VeskDeviceLineScan::~CQN_VeskDeviceLineScan() = default;

bool CQN_VeskDeviceLineScan::GetInitString()
{
    if (which_ != Brand::Saga)
        return CQN_VeskDeviceHpglDialect::GetInitString();
    // Only a Saga model that reads marks by sensor starts with "IN;". With any other kind, or with
    // no model, the longer text is used.
    const CQN_VeskCutterSettings* model = Model();
    SetText(model && model->GetRegMarkKind() == MarkReading::BySensor ? "IN;" : ";:H A L0 ECN;");
    return true;
}

void CQN_VeskDeviceLineScan::SendEndOfJob(std::int32_t flags)
{
    // Cleared before the early return, so a shift remembered from the previous job does not
    // survive a call that sends nothing.
    panelShiftX = panelShiftY = 0;
    if (!initialised)
        return;
    // Copam ends its page but stays initialised, so its later jobs can end through here again.
    // Home takes precedence over remember: with both flags set the head goes home and the shifts
    // stay 0.
    if (which_ == Brand::Copam) {
        if (flags & kEndJobHome) {
            text += "PU0,0;PG;";
        } else {
            if (flags & kEndJobRemember)
                panelShiftX = posX, panelShiftY = posY;
            text += "PG;";
        }
        FlushAll();
        Sleep(2000);
        return;
    }
    // Cleared before the connection is looked at, so a second call does nothing even when the port
    // was already closed the first time.
    initialised = false;
    if (!connection || !connection->IsAnyOpen())
        return;
    if (flags & kEndJobHome) {
        SetText("U0,0;!PG; ");
    } else if (flags & kEndJobRemember) {
        panelShiftX = posX, panelShiftY = posY;
        text += "!PG;";
    } else {
        SetText("!PG; ");
    }
    FlushAll();
    Sleep(1000);
}

bool CQN_VeskDeviceLineScan::CutCalibrationCross()
{
    // The cross stands off the head by the cross offset (Copam's 500, 500;
    // none on the others), and the head stays at its centre afterwards.
    const std::int32_t cx = posX + crossOffsetX;
    const std::int32_t cy = posY + crossOffsetY;
    DrawCross(cx, cy, cx, cy);
    FlushAll();
    if (which_ == Brand::Copam)
        return true;
    // "!PG;" is also what ends a job on these brands, so the initialisation text is sent again
    // once the head has had time to get home.
    SetText("U0,0;!PG;");
    FlushAll();
    // The head travels home from the cross before the next command.
    WaitForTravel(cx, cy, 2000);
    (void)GetInitString();
    FlushAll();
    return true;
}

void CQN_VeskDeviceLineScan::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    if (!printAndCutMode)
        return;
    const CQN_VeskCutterSettings* model = Model();
    const std::int32_t lx = model ? model->lx : 0;
    const std::int32_t ly = model ? model->ly : 0;
    // Only model 1 of CrocCut and Saga goes on to the corner calculation; all others just subtract
    // the model's lx and ly from the origin.
    if (which_ == Brand::Copam || ModelNumber() != 1) {
        originX -= lx;
        originY -= ly;
        return;
    }
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (marks && context) {
        const double first = context->matWidth;
        const double second = context->matHeight;
        const MarkRect& area = marks->GetMarkArea();
        const auto& reference = marks->ExpectedCorners();
        const auto& found = marks->MeasuredCorners();
        double X = 0, Y = 0;
        // A turned mat exchanges the axes: the transformed Y sets originX and X sets originY, and
        // corner 3 supplies the correction. With a mat height of 12 and an area right edge of 11,
        // the first coordinate is (12 - 11) * 96 = 96. If the transform leaves it unchanged,
        // originY becomes -96; a corner found at x 1005 instead of 1000 then moves it to -91.
        if (context->orientation == 1) {
            cutter->TransformMarkPoint((second - area.right) * 96, (first - area.bottom) * 96, measured, X,
                                       Y);
            originX = static_cast<std::int32_t>(-Y);
            originY = static_cast<std::int32_t>(-X);
            originX = static_cast<std::int32_t>(originX - (reference[3].y - found[3].y));
            originY = static_cast<std::int32_t>(originY - (reference[3].x - found[3].x));
        } else {
            // Here the axes stay as they are, the x distance is taken from the mat's right side,
            // and corner 1 supplies the correction. As in the turned case the origin is assigned,
            // not added to, so its earlier value is lost.
            cutter->TransformMarkPoint((first - area.right) * 96, area.top * 96, measured, X, Y);
            originX = static_cast<std::int32_t>(-X);
            originY = static_cast<std::int32_t>(-Y);
            originX = static_cast<std::int32_t>(originX - (reference[1].x - found[1].x));
            originY = static_cast<std::int32_t>(originY - (reference[1].y - found[1].y));
        }
    }
    // On this path lx and ly change places compared with the simple one above. They are subtracted
    // even when there is no mark set or context and the calculation was skipped.
    originX -= ly;
    originY -= lx;
}

// --- reading the marks -------------------------------------------------------------

bool CQN_VeskDeviceLineScan::ReadMarksIfNeeded()
{
    // These machines are told nothing of the marks unless the driver reads them.
    return !printAndCutMode || ReadModelMarks();
}

// Two routes only send a command and report success without reading a reply: Copam's "TB25" and
// the Saga mark server. The remaining cases fall out of the switch into SearchMarks, which
// succeeds only with measured corners.
bool CQN_VeskDeviceLineScan::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    switch (which_) {
    case Brand::Copam:
        if (!CopamSearches(ModelNumber())) {
            // The machine finds the marks itself from their distances.
            if (CQN_VeskCutterSettings* model = Model())
                model->box = model->boy = 0;
            ResetMeasuredMarks();
            const auto& m = marks.ExpectedCorners();
            const auto d1 = static_cast<std::int32_t>(m[1].x - m[0].x);
            const auto d2 = static_cast<std::int32_t>(m[3].y - m[1].y);
            const bool turned = context && context->orientation == 1;
            // With corners 0, 1 and 3 at (0,0), (8000,0) and (8000,5000), d1 is 8000 and d2 is
            // 5000. An unturned mat sends "TB25,5000,8000;CT1;", a turned one
            // "TB25,8000,5000;CT1;".
            SetText(fmt::format("TB25,{},{};CT1;", turned ? d1 : d2, turned ? d2 : d1));
            FlushAll();
            return true;
        }
        break;
    case Brand::CrocCut:
        break;
    case Brand::Saga:
        // The mark server scans on the machine's side; the set tells the
        // print-and-cut dialogs that the machine's own scan is relied on.
        if (connection && connection->GetTransport(TransportPlace::SagaTcp)) {
            marks.SetScanKind(kScanKindByMachine);
            return SendMarkScanSetup(marks);
        }
        // Takes back the machine-scan kind that an earlier reading through the mark server may
        // have left in the same mark set.
        marks.SetScanKind(0);
        break;
    }
    return SearchMarks(marks);
}

// Clears the old measurement and the abort flag first; a flag left from a cancelled search would
// make every scan of this one miss. The resolution falls back to 1016 for x, and to the x value
// for y, when the model gives none above 0.
bool CQN_VeskDeviceLineScan::SearchMarks(CQN_VeskRegMarksBase& marks)
{
    CQN_VeskCutterSettings* model = Model();
    if (model)
        model->box = model->boy = 0;
    ResetMeasuredMarks();
    scanAborted_ = false;
    const double uix = model && model->uix > 0 ? model->uix : 1016.0;
    const double uiy = model && model->uiy > 0 ? model->uiy : uix;
    const double matSecond = context ? context->matHeight : 12.0;
    const std::int32_t orientation = context ? context->orientation : 1;
    const MarkSearchFrame frame = CQN_VeskMarkSearch::FrameOf(marks, matSecond, uix, orientation);
    // The reading is stored only after the search has succeeded, and either failure is reported as
    // the same error.
    if (!search_.SearchMarks(marks, frame) || !StoreMarkReading(marks, measured)) {
        error = DriverError::MarksNotRead;
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Steps become lengths here: 4064 steps at a resolution of 1016 are stored as 4.0.
        measured.laidOut[i] = {marks.ExpectedCorners()[i].x / uix, marks.ExpectedCorners()[i].y / uiy};
        measured.found[i] = {marks.MeasuredCorners()[i].x / uix, marks.MeasuredCorners()[i].y / uiy};
    }
    return true;
}

// One probe between two points. For (100,200) to (300,200) with sensitivity 10 it sends
// "MK200,100,200,300,10;MS;". On a miss the outputs are left untouched.
bool CQN_VeskDeviceLineScan::ScanMarkEdge(std::int32_t ua, std::int32_t va, std::int32_t ub, std::int32_t vb,
                                          std::int32_t sensitivity, std::int32_t& outU, std::int32_t& outV)
{
    if (scanAborted_)
        return false;
    Sleep(20);
    // The machine takes each point with its two offsets exchanged.
    SetText(fmt::format("MK{},{},{},{},{};MS;", va, ua, vb, ub, sensitivity));
    FlushAll();
    Sleep(20);
    std::int32_t first = 0, second = 0;
    if (!ReadMarkReply(first, second))
        return false;
    // The reply comes in the same exchanged order as the command, so its first number is v and its
    // second is u.
    outV = first;
    outU = second;
    return true;
}

// Gathers chunks until a semicolon arrives. Failures of two weights come out as false: a cancel or
// a broken link also sets scanAborted_ and so ends the whole search, while a missing or unreadable
// answer costs only this probe.
bool CQN_VeskDeviceLineScan::ReadMarkReply(std::int32_t& outFirst, std::int32_t& outSecond)
{
    if (!connection)
        return false;
    std::string reply;
    bool complete = false;
    int empty = 0;
    int failed = 0;
    std::uint8_t chunk[128];
    while (!complete) {
        if (Cancelled()) {
            scanAborted_ = true;
            return false;
        }
        std::uint32_t got = 0;
        if (!connection->Read(chunk, 64, got)) {
            // A link that keeps failing is gone; the search stops.
            if (++failed >= kFailedReads) {
                scanAborted_ = true;
                return false;
            }
            continue;
        }
        failed = 0;
        if (got == 0) {
            // Giving up here still leads to the parser, so a reply that came without its semicolon
            // can count.
            if (++empty >= kEmptyReads)
                break;
            continue;
        }
        if (got > 64) {
            scanAborted_ = true; // a transport that delivers more than it was asked for
            return false;
        }
        if (log)
            log->Printf("READ %d: %s", static_cast<int>(got),
                        std::string(reinterpret_cast<const char*>(chunk), got));
        // Bytes that follow the semicolon in the same chunk are dropped, not kept for the next
        // reply.
        for (std::uint32_t i = 0; i < got; ++i) {
            if (chunk[i] == ';') {
                complete = true;
                break;
            }
            reply += static_cast<char>(chunk[i]);
        }
        if (reply.size() > kReplyRoom)
            return false; // longer than any answer the machine gives
    }
    return ParseMarkReply(reply, outFirst, outSecond);
}

// "MROK 1200, 850" gives 1200 and 850. Without a comma the whole rest is the first field and the
// second becomes 0, so "MROK 1200" gives 1200 and 0.
bool CQN_VeskDeviceLineScan::ParseMarkReply(std::string_view reply, std::int32_t& first, std::int32_t& second)
{
    if (reply.size() > kReplyRoom)
        return false;
    const std::size_t mark = reply.find("MROK");
    if (mark == std::string_view::npos)
        return false;
    const std::string_view rest = reply.substr(mark + 4);
    // At least four characters have to follow "MROK": "MROK1,2" has three and is refused.
    if (rest.size() < 4)
        return false;
    const std::size_t comma = rest.find(',');
    const std::string_view a = rest.substr(0, comma);
    std::string_view b = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    b = b.substr(0, b.find(';'));
    std::int32_t x = 0, y = 0;
    if (!ParseField(a, x) || !ParseField(b, y))
        return false;
    // Written only once both fields have passed, so a refused reply leaves the caller's values
    // alone.
    first = x;
    second = y;
    return true;
}

bool CQN_VeskDeviceLineScan::SendMarkScanSetup(const CQN_VeskRegMarksBase& marks)
{
    // The larger chunk size remains set after this method returns and so applies to the job's
    // later writes too.
    chunkSize = kMarkServerChunk;
    const CQN_VeskCutterSettings* model = Model();
    const double R = model ? model->uid : 1016.0;
    const MarkRect& area = marks.GetMarkArea();
    const auto w = static_cast<std::int32_t>((area.right - area.left) * R);
    const auto h = static_cast<std::int32_t>((area.bottom - area.top) * R);
    const bool turned = context && context->orientation == 1;
    text += "TB99;TB57,1,1;TB59,0,0;TB50,0;";
    // A size of 10.27 is half the divisor, so at a resolution of 1016 it is sent as 508.
    text += fmt::format("TB51,{};", static_cast<std::int32_t>(marks.GetSize() / kMarkServerDivisor * R));
    text += "TB52,2;";
    text += fmt::format("TB53,{};", static_cast<std::int32_t>(marks.GetThickness() / kMarkServerDivisor * R));
    text += "TB54,0,0;TB55,1;";
    // Unturned, the x extent goes first here, whereas the "TB25" command of ReadRegMarks puts the
    // y distance first.
    text += fmt::format("TB24,{},{};", turned ? h : w, turned ? w : h);
    text += "TB99;";
    FlushAll();
    return true;
}
