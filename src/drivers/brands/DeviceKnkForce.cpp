/*
 * Drives the cutter with short text commands and, unlike a plain plotter driver, asks it
 * questions: where the head is, whether a mark was found, how far a camera picture has come. A
 * query drops what is left of an unfinished earlier answer, sends its text, then collects the
 * reply up to a semicolon; the replyOwed flag links these steps from one query to the next.
 * ReadRegMarks builds on them to search three marks and work out the fourth. Jogs and sensor or
 * camera moves call SendInit first when the driver is not initialised, which takes the present
 * head position as 0,0.
 */
#include "drivers/brands/DeviceKnkForce.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "drivers/marks/MarkSearch.h"
#include "drivers/marks/ReplyReader.h"
#include "foundation/net/InetUrl.h"
#include "imaging/codecs/Jpeg.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>

namespace {

/// Replies are read in pieces of this size; a reply longer than its room is
/// no answer.
constexpr std::uint32_t kReplyPiece = 32;
constexpr std::size_t kReplyRoom = 64;
/// How long the mark detector may take to report a result.
constexpr Milliseconds kDetectionLimit{120000};
constexpr Milliseconds kStatusPoll{50};
/// A query the machine answers at once: its whole answer is in within two
/// seconds of the query.
constexpr ReplyLimits kQueryLimits{
    .failedReads = 5, .silence = Milliseconds(2000), .poll = Milliseconds(10), .answer = Milliseconds(2000)};
/// Clearing the line takes what one read finds, and waits no longer; a line
/// that keeps trickling is left after half a second (one serial read time-out)
/// so that the next query still gets its answer within its own two seconds.
constexpr ReplyLimits kDropLimits{.failedReads = 1,
                                  .silence = Milliseconds(0),
                                  .poll = Milliseconds(0),
                                  .honourCancel = false,
                                  .answer = Milliseconds(500)};
/// Bytes dropped at most while clearing the line; a line that keeps talking
/// is not followed for ever.
constexpr std::size_t kDropRoom = 512;
/// Detector statuses of "mark_status;".
constexpr int kMarkFound = 4;
constexpr int kMarkFailed = 5;
/// The fallback speed of a tool parameter line.
constexpr std::int32_t kDefaultToolSpeed = 25;

// The copy supplies the terminating zero that strtod needs and a string_view does not promise.
// Reading stops at the first character that does not fit, and text without a number gives 0.
double ParseNumber(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

} // namespace

CQN_VeskDeviceKnkForce::CQN_VeskDeviceKnkForce(CQN_VeskCutter& brand, CQN_Clock& c,
                                               CQN_TransportFactory& transports)
    : CQN_VeskDeviceKnkForce(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_KnkForce, transports))
{
}

CQN_VeskDeviceKnkForce::CQN_VeskDeviceKnkForce(CQN_VeskCutter& brand, CQN_Clock& c,
                                               std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    chunkSize = 64;
    connected = false;
    initialised = false;
}

void CQN_VeskDeviceKnkForce::PenUp(std::int32_t x, std::int32_t y)
{
    AppendPoint("U", x, y, ";");
}

void CQN_VeskDeviceKnkForce::PenDown(std::int32_t x, std::int32_t y)
{
    AppendPoint("D", x, y, ";");
}

// Sends nothing to the machine. It restarts the position count at 0,0 and clears box and boy, the
// place that ReadHeadPosition and FinishJob store and a rewind returns to.
void CQN_VeskDeviceKnkForce::SendInit()
{
    initialised = true;
    posX = posY = 0;
    CQN_VeskCutterSettings* model = Model();
    if (model) {
        model->box = model->boy = 0;
        allowNegative = model->allow_negative;
    }
}

void CQN_VeskDeviceKnkForce::SendEndOfJob(std::int32_t flags)
{
    if (!initialised)
        return;
    // Cleared even when no flag asks for more, so the next jog or sensor move begins with SendInit
    // and a new zero point.
    initialised = false;
    // The query goes out before the move home, so what is stored is where the head stood at the
    // end of the job.
    if (flags & 512)
        ReadHeadPosition();
    if (flags & kEndJobHome) {
        text += "U 0,0;";
        FlushAll();
    }
}

bool CQN_VeskDeviceKnkForce::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    // A repeated call ends here, so the light command goes out only after a newly made connection.
    if (connected)
        return true;
    if (!CQN_VeskDeviceHpgl::Connect(ctx, p))
        return false;
    SetText("LED 255, 255, 255;");
    FlushAll();
    return true;
}

void CQN_VeskDeviceKnkForce::SendToolParameters(const CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool)
        return;
    // A speed of 0 counts as not set and goes out as 25. Plunge and lift have no such fallback and
    // are sent as stored, 0 included.
    text += fmt::format("tool={}; us={}; ds={}; ps={}; ls={};", tool->holderIndex,
                        tool->spu == 0 ? kDefaultToolSpeed : tool->spu,
                        tool->spc == 0 ? kDefaultToolSpeed : tool->spc, tool->sp_plunge, tool->sp_lift);
    FlushAll();
}

void CQN_VeskDeviceKnkForce::Jog(std::int32_t dx, std::int32_t dy, int stepIndex)
{
    (void)stepIndex;
    if (!initialised)
        SendInit();
    // The target is absolute: the step is added to the last known position. After a fresh
    // SendInit, a dx of 100 therefore asks for 100,0.
    MoveTo(posX + dx, posY + dy);
    FlushAll();
    Sleep(50);
}

void CQN_VeskDeviceKnkForce::JogLeft(int stepIndex)
{
    // x grows to the left on this machine, so left is the positive step and right the negative
    // one.
    Jog(GetJogStep(stepIndex), 0, stepIndex);
}
void CQN_VeskDeviceKnkForce::JogRight(int stepIndex)
{
    Jog(-GetJogStep(stepIndex), 0, stepIndex);
}
void CQN_VeskDeviceKnkForce::JogUp(int stepIndex)
{
    Jog(0, GetJogStep(stepIndex), stepIndex);
}
void CQN_VeskDeviceKnkForce::JogDown(int stepIndex)
{
    Jog(0, -GetJogStep(stepIndex), stepIndex);
}

void CQN_VeskDeviceKnkForce::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    if (!initialised)
        SendInit();
    std::int32_t eyeX = 0, eyeY = 0;
    GetEyeOffset(eyeX, eyeY);
    // The offset is added here, whereas MoveEyeTo passes its point on unchanged. Without a model
    // the offset is 0,0.
    MoveTo(x + eyeX, y + eyeY);
    FlushAll();
}

void CQN_VeskDeviceKnkForce::GetEyeOffset(std::int32_t& x, std::int32_t& y) const
{
    const CQN_VeskCutterSettings* model = Model();
    x = model ? model->laser_default_x : 0;
    y = model ? model->laser_default_y : 0;
}

bool CQN_VeskDeviceKnkForce::TestConnection()
{
    if (!OpenForTest())
        return false;
    SetText("UP;M 2032,0; U 0,0;");
    FlushAll();
    return EndTest();
}

void CQN_VeskDeviceKnkForce::SendPassDepth(CQN_VeskCutterSettingsToolData* tool, std::int32_t pass,
                                           std::int32_t passes)
{
    const CQN_VeskCutterSettings* model = Model();
    // Refreshed before the tool check, so depthBase follows the model even when no depth is sent.
    if (model)
        depthBase = model->tlsh;
    if (!tool)
        return;
    // Passes count from 1 and spread evenly from zdepth0 to zdepth1: with 100 and 200 over three
    // passes the depths are 100, 150 and 200, each plus depthBase. A single pass uses zdepth0,
    // which also keeps the division by passes - 1 away from zero.
    std::int32_t depth = tool->zdepth0;
    if (passes > 1)
        depth = static_cast<std::int32_t>(tool->zdepth0 + static_cast<double>(pass - 1) / (passes - 1) *
                                                              (tool->zdepth1 - tool->zdepth0));
    AppendNumber("dp=", depth + depthBase, ";");
    FlushAll();
}

void CQN_VeskDeviceKnkForce::FinishCommandList()
{
    // This machine takes the job list's two mirror choices the other way round.
    builder->Mirror(context->mirrorX, context->mirrorY);
}

void CQN_VeskDeviceKnkForce::AddOriginOffsetsInt(std::int32_t& x, std::int32_t& y) const
{
    // The model's tool offsets belong to the second holder here; the job is
    // placed by the origin, the copy and the holder in use.
    x += originX + copyOffsetX - toolOffsetX;
    y += originY + copyOffsetY - toolOffsetY;
}

void CQN_VeskDeviceKnkForce::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    // Parameters go out only on a change of holder; a tool in the same holder as the last one
    // sends nothing, even if its speeds differ.
    if (!tool || tool->holderIndex == lastTool)
        return;
    SendToolParameters(tool);
    lastTool = tool->holderIndex;
    const CQN_VeskCutterSettings* model = Model();
    // Holder 0 is the reference, and holder 1 is placed relative to it by the model's offsets.
    // AddOriginOffsetsInt subtracts them from the job's points.
    if (lastTool == 0) {
        toolOffsetX = toolOffsetY = 0;
    } else if (lastTool == 1 && model) {
        toolOffsetX = model->rtox;
        toolOffsetY = model->rtoy;
    }
}

void CQN_VeskDeviceKnkForce::FinishJob()
{
    // Cleared before the cancel test, so neither a finished nor a cancelled job leaves its
    // placement to the next one.
    originX = originY = copyOffsetX = copyOffsetY = 0;
    if (Cancelled()) {
        CancelCut();
        return;
    }
    CQN_VeskCutterSettings* model = Model();
    // Without a model the choice falls back to Nothing, which just lifts the tool.
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Nothing;
    if (after == AfterCut::Nothing) {
        text += " UP;";
        FlushAll();
    } else if (after == AfterCut::Rewind && model) {
        MoveTo(model->box, model->boy);
    } else if (after == AfterCut::Advance && model) {
        // The reported position is zeroed for the move and set again from where it ended. An
        // advance of 2 is converted as 192 units and added to maxY; the place reached is also
        // stored in box and boy, the target of the Rewind branch.
        reportedHeadX = reportedHeadY = 0;
        MoveTo(0, static_cast<std::int32_t>(cutter->UnitsToStepsY(model->aftercut_adv * 96) + maxY));
        headX = posX, headY = posY;
        reportedHeadX = headX, reportedHeadY = headY;
        model->box = headX, model->boy = headY;
    }
    EndPage();
    FlushAll();
}

// --- replies ------------------------------------------------------------------------

bool CQN_VeskDeviceKnkForce::ReadNamedReply(std::string& reply, bool needsEquals, bool honourCancel)
{
    reply.clear();
    if (!connection)
        return false;
    // Set before the first read and cleared only at the closing semicolon. A failed read or an
    // overlong reply leaves it set, which tells DropStaleReply that late bytes may still arrive.
    replyOwed = true;
    CQN_VeskReplyReader reader(*connection, clock, honourCancel ? progress : nullptr, kQueryLimits);
    int equals = 0;
    std::uint8_t piece[kReplyPiece];
    for (;;) {
        std::uint32_t got = 0;
        if (ReplyFailed(reader.ReadSome(piece, kReplyPiece, got)))
            return false;
        for (std::uint32_t i = 0; i < got; ++i) {
            const char c = static_cast<char>(piece[i]);
            // With needsEquals a semicolon ahead of the first equals sign is skipped, so
            // ";mark_x=12;" yields "mark_x=12". Without it the first semicolon ends the reply,
            // which may then be empty.
            if (c == ';' && (!needsEquals || equals > 0)) {
                replyOwed = false;
                return true; // the rest of the piece is dropped
            }
            if (c == ';')
                continue;
            if (c == '=')
                ++equals;
            reply += c;
            // A reply of 64 characters still fits; the 65th makes it fail.
            if (reply.size() > kReplyRoom)
                return false;
        }
    }
}

void CQN_VeskDeviceKnkForce::DropStaleReply()
{
    // After a complete answer there is nothing to clear, so ordinary queries lose no time here.
    // Skipping this step after a failure could let the next query take the late answer for its
    // own.
    if (!replyOwed || !connection)
        return;
    replyOwed = false;
    CQN_VeskReplyReader reader(*connection, clock, nullptr, kDropLimits);
    std::uint8_t piece[kReplyPiece];
    // The limit is tested before each read, so the last piece may carry the count up to 31 bytes
    // past it.
    for (std::size_t dropped = 0; dropped < kDropRoom;) {
        std::uint32_t got = 0;
        if (ReplyFailed(reader.ReadSome(piece, kReplyPiece, got)))
            return;
        dropped += got;
    }
}

void CQN_VeskDeviceKnkForce::ReadHeadPosition()
{
    // Both targets are written only once a number has been parsed, so a failed query keeps the
    // earlier position. The x and y queries are independent: one may succeed and the other fail.
    const auto ask = [this](const char* query, char axis, std::int32_t& reported, std::int32_t& stored) {
        DropStaleReply();
        SetText(query);
        FlushAll();
        // The text up to the reply's ';', which ends the scan.
        std::string reply;
        if (!ReadNamedReply(reply, false))
            return;
        int state = 0;
        std::string value;
        // Looks for 'c', the axis letter and '=' in that order, passing over anything between
        // them, then collects the rest: "cx=+120" gives "+120".
        for (const char c : reply) {
            if (state == 0 && c == 'c')
                state = 1;
            else if (state == 1 && c == axis)
                state = 2;
            else if (state == 2 && c == '=')
                state = 3;
            else if (state == 3)
                value += c;
        }
        std::int32_t number = 0;
        const char* begin = value.data();
        // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
        if (!value.empty() && value.front() == '+')
            ++begin;
        if (std::from_chars(begin, value.data() + value.size(), number).ec != std::errc())
            return;
        reported = number;
        stored = number;
    };
    CQN_VeskCutterSettings* model = Model();
    std::int32_t unusedX = 0, unusedY = 0;
    ask("cx;", 'x', reportedHeadX, model ? model->box : unusedX);
    ask("cy;", 'y', reportedHeadY, model ? model->boy : unusedY);
}

bool CQN_VeskDeviceKnkForce::ReadMarkPosition(std::int32_t& x, std::int32_t& y)
{
    x = y = 0;
    std::string reply;
    DropStaleReply();
    SetText("mark_x;");
    FlushAll();
    // On failure x or y may already hold a value, so the result has to be checked before they are
    // used. With needsEquals set, a successful reply contains '=', which the substr below relies
    // on.
    if (!ReadNamedReply(reply, true))
        return false;
    // Fractions are cut off, not rounded: "mark_x=812.7" gives 812.
    x = static_cast<std::int32_t>(ParseNumber(std::string_view(reply).substr(reply.find('=') + 1)));
    DropStaleReply();
    SetText("mark_y;");
    FlushAll();
    if (!ReadNamedReply(reply, true))
        return false;
    y = static_cast<std::int32_t>(ParseNumber(std::string_view(reply).substr(reply.find('=') + 1)));
    return true;
}

// Returns kMarkFound with the position filled in, kMarkFailed when the machine gave up, and 0 for
// a cancel, a missing answer or the time limit.
int CQN_VeskDeviceKnkForce::WaitMarkStatus(std::int32_t& x, std::int32_t& y)
{
    Milliseconds waited{0};
    for (;;) {
        if (Cancelled())
            return 0;
        DropStaleReply();
        SetText("mark_status;");
        FlushAll();
        std::string reply;
        if (!ReadNamedReply(reply, false))
            return 0;
        const std::size_t equals = reply.find('=');
        int status = 0;
        // A reply without '=' leaves the status at 0, which counts as still looking and leads to
        // another query.
        if (equals != std::string::npos)
            status = static_cast<int>(std::strtol(reply.c_str() + equals + 1, nullptr, 10));
        if (status == kMarkFound)
            return ReadMarkPosition(x, y) ? kMarkFound : 0;
        if (status == kMarkFailed)
            return kMarkFailed;
        // Still looking: ask again after a moment, but not for ever.
        if (waited >= kDetectionLimit)
            return 0;
        clock.SleepFor(kStatusPoll);
        // Only the pauses are counted, at most 120000 / 50 = 2400 of them; the time taken by the
        // queries comes on top.
        waited += kStatusPoll;
    }
}

bool CQN_VeskDeviceKnkForce::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    const double matWidth = context ? context->matWidth : 12.0;
    const double matHeight = context ? context->matHeight : 12.0;
    // The mat's height runs along the machine's x and its width along y. B and C are those lengths
    // in steps, and the mirroring below is done against them. Without a context the mat counts as
    // 12 by 12 inches.
    const double B = model->UnitsToStepsX(matHeight, LengthUnit::Inch);
    const double C = model->UnitsToStepsY(matWidth, LengthUnit::Inch);
    ResetMeasuredMarks();

    std::array<MarkPoint, 4> m = marks.ExpectedCorners();
    // A missing context counts as turned, so the corners are then used as they are.
    const bool turned = !context || context->orientation == 1;
    if (!turned) {
        // The copy is needed because the corners change places while being rewritten. With B =
        // 12000, old[0] = (1000,2000) becomes m[1] = (10000,1000).
        const std::array<MarkPoint, 4> old = m;
        m[0] = {B - old[2].y, old[2].x};
        m[1] = {B - old[0].y, old[0].x};
        m[2] = {B - old[3].y, old[3].x};
        m[3] = {B - old[1].y, old[1].x};
        // The set holds the turned positions from now on, as the alignment
        // below compares them with the measured ones in the machine's frame.
        marks.SetExpectedCorners(m);
    }
    // The anchor: the mark the user pointed at on the camera picture.
    MarkPoint anchor;
    // The anchor must be in the same frame as m[3], so the second branch applies the same quarter
    // turn that the corners went through.
    if (turned) {
        marks.GetMeasuredBottomRight(anchor.x, anchor.y);
    } else {
        double ax = 0, ay = 0;
        marks.GetMeasuredTopRight(ax, ay);
        anchor = {B - ay, ax};
    }
    // Moves the whole pattern so that corner 3 lies on the anchor: an anchor of (5010,3020)
    // against (5000,3000) shifts each corner by (10,20). Just the local copy moves; the positions
    // held by the set stay unshifted.
    const double dx = anchor.x - m[3].x, dy = anchor.y - m[3].y;
    for (MarkPoint& p : m)
        p.x += dx, p.y += dy;

    // Millimetres to steps at 1016 per inch: a size of 5 gives 200.
    const auto size = static_cast<std::int32_t>(marks.GetSize() / 25.4 * 1016);
    struct Detection
    {
        int mark;
        int mode;
    };
    // The search starts with corner 3, the one placed on the anchor. Corner 2 is not searched but
    // calculated from the other three, so their numbers must stay in step with the formula below.
    static constexpr Detection kDetections[3] = {{3, 1}, {1, 0}, {0, 3}};
    MarkPoint found[4];
    for (int i = 0; i < 3; ++i) {
        const MarkPoint& p = m[static_cast<std::size_t>(kDetections[i].mark)];
        // The machine measures from the opposite sides of the mat, so positions are mirrored on
        // the way out and mirrored back on return. With B = 12192, an x of 2192 is sent as 10000,
        // and an answer of 10000 becomes 2192 again.
        SetText(fmt::format("DETECT {},{},{},{};", static_cast<std::int32_t>(B - p.x),
                            static_cast<std::int32_t>(C - p.y), size, kDetections[i].mode));
        FlushAll();
        std::int32_t x = 0, y = 0;
        // One mark not found ends the whole reading, though corners found before it have already
        // been written to the set.
        if (WaitMarkStatus(x, y) != kMarkFound)
            return false;
        if (progress)
            progress->SetPosition(i + 1);
        found[kDetections[i].mark] = {static_cast<double>(static_cast<std::int32_t>(B - x)),
                                      static_cast<double>(static_cast<std::int32_t>(C - y))};
        SetMeasuredCorner(marks, kDetections[i].mark, found[kDetections[i].mark].x,
                          found[kDetections[i].mark].y);
    }
    // The fourth mark completes the parallelogram.
    found[2] = {found[3].x - (found[1].x - found[0].x), found[3].y - (found[1].y - found[0].y)};
    // The camera stands at its nominal offset; the calibration's difference
    // from it moves what the camera found onto the blade.
    std::int32_t eyeX = 0, eyeY = 0;
    GetEyeOffset(eyeX, eyeY);
    const double shiftX = model->lx - eyeX, shiftY = model->ly - eyeY;
    // Writes the four corners again, replacing the uncorrected values stored during the search.
    for (int i = 0; i < 4; ++i)
        SetMeasuredCorner(marks, i, found[i].x + shiftX, found[i].y + shiftY);
    return StoreMarkReading(marks, measured);
}

// --- the camera ---------------------------------------------------------------------

void CQN_VeskDeviceKnkForce::StartEyeCapture()
{
    // Starts the picture and returns without waiting. GetEyeProgress can then follow it, and
    // FetchEyeImage loads the result over the network.
    text += "eye_size=130;";
    text += "EYE;";
    FlushAll();
}

double CQN_VeskDeviceKnkForce::GetEyeProgress()
{
    DropStaleReply();
    text += "eye_progress;";
    FlushAll();
    // The cut's cancel request does not end this wait.
    std::string reply;
    // An unanswered query gives 0, which a caller cannot tell from a picture that has not yet
    // begun.
    if (!ReadNamedReply(reply, true, false))
        return 0;
    const std::string_view key = "eye_progress=";
    const std::size_t at = reply.find(key);
    if (at == std::string::npos)
        return 0;
    return static_cast<float>(ParseNumber(std::string_view(reply).substr(at + key.size())));
}

std::string CQN_VeskDeviceKnkForce::EyeImageUrl() const
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return {};
    // The address comes from the model's TCP port entry. If that is empty there is no URL, and
    // FetchEyeImage returns null without a request.
    const std::string address = model->PortFor(ConnKind::Tcp).path.ToUtf8();
    if (address.empty())
        return {};
    return "http://" + address + "/eye_capture.jpg";
}

std::unique_ptr<CQN_Image> CQN_VeskDeviceKnkForce::FetchEyeImage()
{
    const std::string url = EyeImageUrl();
    if (url.empty())
        return nullptr;
    CQN_InetUrl request{CQN_WideString(url)};
    // A failed request, an empty body and data that does not decode as JPEG have the same result,
    // a null image.
    if (!request.Get() || request.Response().empty())
        return nullptr;
    auto image = std::make_unique<CQN_ImageJpg>();
    if (!image->LoadFromMemory(request.Response().data(), request.Response().size()))
        return nullptr;
    return image;
}

void CQN_VeskDeviceKnkForce::MoveEyeTo(std::int32_t x, std::int32_t y)
{
    if (!initialised)
        SendInit();
    AppendPoint("EYE_AT ", x, y, ";");
    FlushAll();
}

void CQN_VeskDeviceKnkForce::SendToolNumber(std::int32_t n)
{
    // Leaves lastTool and the tool offsets as they are, so SelectTool still compares against the
    // holder it chose itself.
    AppendNumber("tool=", n, ";");
    FlushAll();
}

void CQN_VeskDeviceKnkForce::SendUpMove(std::int32_t x, std::int32_t y)
{
    // 0,0 stands for lifting the tool in place, so this method cannot be used to travel to the
    // origin; SendEndOfJob writes that move out itself.
    if (x == 0 && y == 0)
        text += "UP;";
    else
        AppendPoint("U ", x, y, ";");
    FlushAll();
}

void CQN_VeskDeviceKnkForce::SendDepth()
{
    // Sends the base depth alone, without a tool's own depth as in SendPassDepth. If there is no
    // model, the last known base is used.
    if (const CQN_VeskCutterSettings* model = Model())
        depthBase = model->tlsh;
    AppendNumber("ps=20;DP ", depthBase, ";");
    FlushAll();
}
