/*
 * Drives the Pazzles cutters with a binary protocol of counted 16-bit words in place of HPGL text.
 * Cut finds the machine, builds and mirrors the command list, refuses a job whose points exceed a
 * word, then sends greeting, force and speed before SendCommands walks the list. Moves go out at
 * once, while cut points gather in points_ until FlushPoints sends them in blocks, so a flush has
 * to come before the next move. Failures are passed along in error and in failed_, which stops
 * further writes, while the steps' return values are mostly dropped. The Vue shares this code and
 * branches on vue_.
 */
#include "drivers/brands/DevicePazzles.h"

#include "cutjobs/commands/HpglCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "regmarks/MarkSetBase.h"
#include "transports/GenericBase.h"
#include "transports/VeskUsb_Brand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Goes out by its size, without a terminating zero, and ahead of the force and speed commands in
// both Cut and TestConnection.
constexpr std::string_view kGreeting = "IN;PZINSPV1.0;BJ";
/// Words of one block of cut points, and bytes of one written piece.
constexpr std::size_t kBlockWords = 64;
// Equals one full block: 64 words of 2 bytes. With a larger kBlockWords, FlushPoints would split
// each full block into several pieces with a pause after each.
constexpr std::size_t kPieceBytes = 128;
/// Writes that take nothing before the machine counts as gone.
constexpr int kMaxShortWrites = 12;
/// The bulk pipes the Vue prefers.
constexpr std::uint32_t kVueOutPipe = 2;
// 130 is 0x82; in a USB endpoint address the high bit marks the direction towards the host, so
// this is the reading side of endpoint 2.
constexpr std::uint32_t kVueInPipe = 130;
/// The Paper layout of a mark set: no second registration point.
constexpr int kPaperLayout = 8;
/// How long the machine may stay quiet before the end of a job counts as
/// lost: it answers only once it has cut the whole job.
constexpr Milliseconds kJobEndSilence{30 * 60 * 1000};
/// Outside a cut (a test, or after a cancel) the answer comes within a minute.
constexpr Milliseconds kIdleSilence{60 * 1000};
constexpr Milliseconds kReplyPoll{50};
// Counts failed reads in a row; one successful read, even of zero bytes, starts the count again.
constexpr int kFailedReads = 5;

// Halves go up for values from zero: 2.4 becomes 2 and 2.5 becomes 3. JobFitsWords and
// SendCommands both use it, so the range check sees the same integers that are sent.
std::int32_t RoundHalfUp(double v)
{
    return static_cast<std::int32_t>(v + 0.5);
}

// Accepts whatever fits 16 bits either as a signed or as an unsigned number; 65536 and -32769 are
// the first values refused.
bool FitsWord(std::int32_t v)
{
    return v >= -32768 && v <= 65535;
}

} // namespace

CQN_VeskDevicePazzles::CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& c,
                                             CQN_TransportFactory& transports)
    : CQN_VeskDevicePazzles(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Pazzles, transports),
                            false)
{
}

// The tag exists to tell this overload from the one above, whose other parameters are the same. It
// picks the Vue's USB identity and sets vue_.
CQN_VeskDevicePazzles::CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& c,
                                             CQN_TransportFactory& transports, VueTag)
    : CQN_VeskDevicePazzles(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_PazzlesVue, transports),
                            true)
{
}

CQN_VeskDevicePazzles::CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& c,
                                             std::unique_ptr<CQN_VeskUsb_Base> holder, bool vue)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder)), vue_(vue)
{
    // Two words make a point, so this holds 2500 points before AddPoint has to grow the buffer.
    points_.reserve(5000);
}

// Adds no state here: the Vue's differences hang on vue_ in the base class.
CQN_VeskDevicePazzlesVue::CQN_VeskDevicePazzlesVue(CQN_VeskCutter& brand, CQN_Clock& c,
                                                   CQN_TransportFactory& transports)
    : CQN_VeskDevicePazzles(brand, c, transports, VueTag{})
{
}

// Closes the transport as well as doing the base class's release. Cut calls it first and again on
// its exits after the device search, so one job's link is not carried into the next.
bool CQN_VeskDevicePazzles::Release()
{
    CQN_VeskDeviceHpgl::Release();
    if (connection)
        connection->CloseTransport();
    return true;
}

// WaitReply asks this to skip waiting for replies when the connection has a local network
// transport.
bool CQN_VeskDevicePazzles::LocalNetwork() const
{
    return connection && connection->GetTransport(TransportPlace::LocalNetwork) != nullptr;
}

// --- writing ----------------------------------------------------------------------

bool CQN_VeskDevicePazzles::WriteBytes(const std::uint8_t* data, std::size_t length)
{
    // failed_ is sticky: after one write has given up, later calls return at once until Cut or
    // TestConnection clears it. This keeps a dead link from costing a full set of retries per
    // command.
    if (failed_ || !connection)
        return false;
    std::size_t done = 0;
    int shortWrites = 0;
    while (done < length) {
        done += WriteSome(std::string_view(reinterpret_cast<const char*>(data) + done, length - done));
        // The count covers the whole call and is not reset when part of the data goes through. The
        // twelfth incomplete write gives up, after eleven pauses of 10 ms.
        if (done == length)
            break;
        // The machine took nothing (or part): a little more time, then again.
        if (++shortWrites >= kMaxShortWrites) {
            failed_ = true;
            error = DriverError::General;
            sending = false;
            return false;
        }
        clock.SleepFor(Milliseconds(10));
    }
    return true;
}

// Layout: the number of words, the code, then each word low byte first. Move with {500, 0} gives
// 2, the code, F4 01, 00 00. With lowBytesOnly the high byte is sent as zero, so such a value has
// to lie within 0 to 255.
bool CQN_VeskDevicePazzles::WriteCommand(PazzlesCode code, std::initializer_list<std::int32_t> words,
                                         bool lowBytesOnly)
{
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(words.size()));
    bytes.push_back(static_cast<std::uint8_t>(code));
    for (const std::int32_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(lowBytesOnly ? 0 : static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return WriteBytes(bytes.data(), bytes.size());
}

void CQN_VeskDevicePazzles::SendSpeed(std::int32_t s)
{
    (void)WriteCommand(PazzlesCode::Speed, {s}, true);
    clock.SleepFor(Milliseconds(200));
}

void CQN_VeskDevicePazzles::SendForce(std::int32_t f)
{
    (void)WriteCommand(PazzlesCode::Force, {f}, true);
    clock.SleepFor(Milliseconds(200));
}

// Takes job coordinates and adds the origin offsets itself, so callers must not add them
// beforehand. It does not flush points_: cut points still waiting would be sent after this move.
void CQN_VeskDevicePazzles::MoveToWords(std::int32_t x, std::int32_t y)
{
    AddOriginOffsetsInt(x, y);
    (void)WriteCommand(PazzlesCode::Move, {x, y});
    if (progress)
        progress->Step(1);
    clock.SleepFor(Milliseconds(200));
}

void CQN_VeskDevicePazzles::EndJob()
{
    (void)WriteCommand(PazzlesCode::EndJob, {});
}

// Sends the coordinates as given; unlike MoveToWords it adds no origin offsets.
void CQN_VeskDevicePazzles::SendMarkPoint1(std::int32_t x, std::int32_t y)
{
    (void)WriteCommand(PazzlesCode::MarkPoint1, {x, y});
}

void CQN_VeskDevicePazzles::SendMarkPoint2(std::int32_t x, std::int32_t y)
{
    (void)WriteCommand(PazzlesCode::MarkPoint2, {x & 2, x, y});
}

void CQN_VeskDevicePazzles::AddPoint(std::int32_t x, std::int32_t y)
{
    AddOriginOffsetsInt(x, y);
    // The clamp has to follow the offsets, which can push a point below zero. Without it the mask
    // below would turn -1 into 65535, the far end of the word range.
    if (vue_) {
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    // Keeps room for a whole point and grows by 2000 words, or 1000 points, at a time.
    if (points_.capacity() - points_.size() < 2)
        points_.reserve(points_.capacity() + 2000);
    points_.push_back(static_cast<std::uint16_t>(x & 0xFFFF));
    points_.push_back(static_cast<std::uint16_t>(y & 0xFFFF));
}

// Sends the gathered points and leaves points_ empty, also after a cancel or a failure, so that
// leftovers cannot join the next path. 100 points are 200 words and go out as blocks of 64, 64, 64
// and 8 words. The block size is even, so no point is split between two blocks. With nothing
// gathered it merely waits 20 ms.
void CQN_VeskDevicePazzles::FlushPoints()
{
    std::size_t next = 0;
    while (next < points_.size() && !failed_) {
        // A cancel stops the sending whole: a block header without its
        // data would leave the machine waiting for words that never come.
        if (Cancelled())
            break;
        const std::size_t count = std::min(kBlockWords, points_.size() - next);
        // The count takes ten bits: the low eight in the first byte, the top two in the low bits
        // of the code byte. A block therefore cannot exceed 1023 words; at 64 the top bits stay
        // zero.
        const std::uint8_t header[2] = {
            static_cast<std::uint8_t>(count & 0xFF),
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(PazzlesCode::CutPoints) |
                                      ((count >> 8) & 0x03))};
        if (!WriteBytes(header, 2))
            break;
        clock.SleepFor(Milliseconds(50));
        std::vector<std::uint8_t> data;
        data.reserve(count * 2);
        for (std::size_t i = next; i < next + count; ++i) {
            data.push_back(static_cast<std::uint8_t>(points_[i] & 0xFF));
            data.push_back(static_cast<std::uint8_t>(points_[i] >> 8));
        }
        for (std::size_t at = 0; at < data.size() && !failed_;) {
            const std::size_t piece = std::min(kPieceBytes, data.size() - at);
            if (!WriteBytes(data.data() + at, piece))
                break;
            at += piece;
            clock.SleepFor(Milliseconds(100));
        }
        // Progress counts points, not words: a full block advances it by 32.
        if (progress)
            progress->Step(static_cast<int>(count / 2));
        next += count;
        if (next < points_.size()) {
            clock.SleepFor(Milliseconds(10));
            clock.SleepFor(Milliseconds(10));
        }
    }
    clock.SleepFor(Milliseconds(10));
    clock.SleepFor(Milliseconds(10));
    points_.clear();
}

// Merely stores the context and the progress; the link itself is opened by OpenMachine.
bool CQN_VeskDevicePazzles::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    context = ctx;
    progress = p;
    return true;
}

// Writes straight to the connection instead of through WriteBytes, so the cancel bytes are still
// tried when failed_ is set, and without retries.
bool CQN_VeskDevicePazzles::CancelCut()
{
    const std::uint8_t cancel = static_cast<std::uint8_t>(PazzlesByte::Cancel);
    if (connection) {
        std::uint32_t w = 0;
        (void)connection->Write(&cancel, 1, w);
        (void)connection->Write(&cancel, 1, w);
    }
    clock.SleepFor(Milliseconds(500));
    return true;
}

// --- replies ------------------------------------------------------------------------

bool CQN_VeskDevicePazzles::WaitReply(bool hex)
{
    // Over the local network no reply is read: the wait counts as answered at once, and lastReply_
    // keeps its former text.
    if (LocalNetwork())
        return true;
    lastReply_.clear();
    if (!connection)
        return false;
    const std::uint8_t pauseByte = static_cast<std::uint8_t>(PazzlesByte::Pause);
    int failures = 0;
    Milliseconds quiet{0};
    // Chosen once, on entry. The first wait of a job gets 30 minutes; once a cancel or a timeout
    // has cleared sending, the next wait gets one minute.
    const Milliseconds silence = sending ? kJobEndSilence : kIdleSilence;
    for (;;) {
        // Cancel and pause are handled here only while a job is being sent or cut. SendCommands
        // comes here after a cancelled send too, so a cancel made while data was going out still
        // reaches the machine.
        if (sending && progress) {
            if (progress->cancel_requested.load()) {
                // The machine is paused first and given half a second before the cancel bytes
                // follow. Clearing sending lets the next WaitReply listen for the machine's answer
                // instead of entering this branch again.
                error = DriverError::Cancelled;
                (void)WriteBytes(&pauseByte, 1);
                clock.SleepFor(Milliseconds(500));
                CancelCut();
                sending = false;
                return false;
            }
            if (progress->paused.load()) {
                (void)WriteBytes(&pauseByte, 1);
                // The same byte pauses and resumes: one goes out before this point and another
                // once the user continues. A cancel during the pause skips the second one and
                // sends the cancel bytes directly.
                progress->paused_acknowledged = true;
                progress->OnPaused();
                // The user decides how long a pause lasts; only a cancel ends it early.
                while (progress->paused.load() && !progress->cancel_requested.load())
                    clock.SleepFor(Milliseconds(1000));
                if (progress->cancel_requested.load()) {
                    CancelCut();
                    error = DriverError::Cancelled;
                    sending = false;
                    return false;
                }
                progress->paused_acknowledged = true;
                progress->OnPaused();
                (void)WriteBytes(&pauseByte, 1);
            }
        }
        std::uint8_t byte = 0;
        std::uint32_t got = 0;
        // One byte makes a complete reply. A failed read may leave a count behind, so it is zeroed
        // before being tested below.
        if (!connection->Read(&byte, 1, got)) {
            got = 0;
            if (++failures >= kFailedReads)
                break;
        } else {
            failures = 0;
        }
        if (got == 1) {
            if (hex) {
                char text[8];
                // Byte 10 becomes "0xa": lower case, without padding.
                std::snprintf(text, sizeof text, "0x%x", byte);
                lastReply_ = text;
            } else {
                lastReply_.assign(1, static_cast<char>(byte));
            }
            return true;
        }
        // Silence is the sum of the poll pauses, not clock time, so a pause made by the user does
        // not use it up. At 50 ms a poll, 30 minutes are 36000 polls.
        if (quiet >= silence)
            break;
        clock.SleepFor(kReplyPoll);
        quiet += kReplyPoll;
    }
    // A dead or silent machine: the job's end was never confirmed.
    if (error == DriverError::None)
        error = DriverError::General;
    sending = false;
    return false;
}

// Waits for a plain reply and then for one kept as hex, and gives the second another try if it
// fails. After a cancel only the Vue gets that extra try. The result is dropped here; callers look
// at error.
void CQN_VeskDevicePazzles::WaitForJobEnd()
{
    (void)WaitReply(false);
    if (!WaitReply(true) && (vue_ || !Cancelled()))
        (void)WaitReply(true);
}

// Reads the same sequence of replies as WaitForJobEnd, but hands back whether the last wait was
// answered.
bool CQN_VeskDevicePazzles::WaitMachineIdle()
{
    (void)WaitReply(false);
    if (WaitReply(true))
        return true;
    if (vue_ || !Cancelled())
        return WaitReply(true);
    return false;
}

bool CQN_VeskDevicePazzles::IsMachineIdle()
{
    (void)WaitMachineIdle();
    return true;
}

// --- the cut ------------------------------------------------------------------------

void CQN_VeskDevicePazzles::BuildCommands()
{
    // A builder left from an earlier job is used again; Begin is called before the new job is
    // built into it.
    if (!builder)
        builder = std::make_unique<CQN_VeskHpglCommandBuilder>(Model());
    (void)builder->Begin();
    // A laser on the Inspiration follows curves at the machine's resolution.
    if (laserMode && !vue_)
        builder->curveStepFromQuality = false;
    context->buildJob(context->currentJob, *builder);
    // The Inspiration takes the job list's two mirror choices the other way round.
    if (vue_)
        builder->Mirror(context->mirrorY, context->mirrorX);
    else
        builder->Mirror(context->mirrorX, context->mirrorY);
    // Runs after the mirroring, so the origin is worked out for the list as it will be sent.
    // JobFitsWords relies on that origin, hence its place after BuildCommands in Cut.
    ComputeOrigin();
    if (progress)
        progress->SetRange(0, builder->GetCommandCount() * copyColumns * copyRows);
}

// Goes through the list as SendCommands does and has to convert points the same way: moves and
// paths are rounded, line and arc points truncated. With no offset, 65535.6 is refused in a path,
// where it becomes 65536, but passes in an arc, where it becomes 65535. A change to the conversion
// on one side needs the same change on the other.
bool CQN_VeskDevicePazzles::JobFitsWords() const
{
    const auto* hpgl = dynamic_cast<const CQN_VeskHpglCommandBuilder*>(builder.get());
    if (!hpgl)
        return true;
    const auto fits = [this](double x, double y, bool round) {
        std::int32_t px = round ? RoundHalfUp(x) : static_cast<std::int32_t>(x);
        std::int32_t py = round ? RoundHalfUp(y) : static_cast<std::int32_t>(y);
        AddOriginOffsetsInt(px, py);
        return FitsWord(px) && FitsWord(py);
    };
    const CQN_VeskHpglCommandList& list = hpgl->List();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const CQN_VeskCommandBase& record = list.At(i);
        switch (record.GetType()) {
        case CommandType::Move: {
            const auto& move = CommandAs<CQN_VeskHpglCommandMove>(record);
            if (!fits(move.x, move.y, true))
                return false;
            break;
        }
        case CommandType::CutPath:
            for (const CQN_VeskHpglPathPoint& p : CommandAs<CQN_VeskHpglCommandCutPath>(record).output)
                if (!fits(p.x, p.y, true))
                    return false;
            break;
        case CommandType::CutLineStart:
            for (const CQN_VeskHpglArcPoint& p : CommandAs<CQN_VeskHpglCommandCutLineStart>(record).points)
                if (!fits(p.x, p.y, false))
                    return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Writes the pipe choice into the model's own settings, so it has to run before those are passed
// to Open.
void CQN_VeskDevicePazzles::PrepareCommSettings()
{
    CQN_VeskCutterSettings* model = Model();
    if (vue_ && model) {
        model->comm.preferredOutPipe = kVueOutPipe;
        model->comm.preferredInPipe = kVueInPipe;
    }
}

bool CQN_VeskDevicePazzles::OpenMachine()
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    PrepareCommSettings();
    if (!connection->Open(model->comm))
        return false;
    connected = true;
    return true;
}

bool CQN_VeskDevicePazzles::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    Release();
    // Cleared for each job, since a write failure in the last one would otherwise block every
    // write of this one.
    failed_ = false;
    if (!PrepareCut(ctx, p))
        return false;
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    // The mark step further down uses marks without a null check for the Vue, so a Vue without a
    // mark set stops here.
    if (vue_ && !marks) {
        error = DriverError::General;
        return false;
    }
    points_.clear();
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));
    if (!FindDevice()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    BuildCommands();
    // Force and speed come from the first tool and are sent once, ahead of the list. Without a
    // tool the values already held are used.
    if (const CQN_VeskCutterSettingsToolData* tool = builder->GetFirstToolData()) {
        speed = tool->spc;
        upSpeed = tool->spu;
        force = tool->prs;
    }
    // The machine's words hold 16 bits: a point beyond them would land
    // somewhere else on the mat, so such a job is refused whole.
    if (!JobFitsWords()) {
        error = DriverError::General;
        Release();
        return false;
    }
    if (!connected && !OpenMachine()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    (void)WriteBytes(reinterpret_cast<const std::uint8_t*>(kGreeting.data()), kGreeting.size());
    clock.SleepFor(Milliseconds(200));
    SendForce(force);
    SendSpeed(speed);
    if (vue_ && marks->IsShown()) {
        const double w = context->matWidth;
        const double h = context->matHeight;
        const bool turned = context->orientation == 1;
        const MarkReadings none;
        double px = 0, py = 0;
        // A turned job swaps the sides: a mat of 12 by 24 passes 2304 and 1152 instead of 1152 and
        // 2304. The readings are empty because nothing has been measured at this point.
        cutter->TransformMarkPoint(96.0 * (turned ? h : w), 96.0 * (turned ? w : h), none, px, py);
        SendMarkPoint1(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
        if (marks->GetLayoutType() != kPaperLayout) {
            const MarkPoint& first = marks->ExpectedCorners()[0];
            double qx = 0, qy = 0;
            // The second point is taken from the opposite side: the first expected corner's x is
            // subtracted from the full width, while its y stays.
            cutter->TransformMarkPoint(96.0 * (turned ? h : w) - first.x, first.y, none, qx, qy);
            SendMarkPoint2(static_cast<std::int32_t>(qx), static_cast<std::int32_t>(qy));
        }
    }
    if (progress) {
        progress->SetMessageId(static_cast<int>(DriverMessage::SendingData));
        progress->EnableCancel(true);
        progress->EnablePause(true);
    }
    (void)SendCommands();
    (void)CommitTransfer();
    Release();
    // The results of SendCommands and CommitTransfer are dropped above; error alone decides
    // whether the job succeeded.
    return error == DriverError::None;
}

bool CQN_VeskDevicePazzles::SendCommands()
{
    // Lets WaitReply react to cancel and pause, and gives it the long silence limit.
    sending = true;
    if (rawJob) {
        // Each prepared block goes out unchanged; a cancel stops before the next.
        for (const std::string& block : rawJob->blocks) {
            if (failed_)
                break;
            if (Cancelled()) {
                error = DriverError::Cancelled;
                break;
            }
            (void)WriteBytes(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
        }
        // Prepared blocks end with this fixed wait: no return move, end command or reply wait is
        // added to them.
        Sleep(2000);
        return error == DriverError::None;
    }
    const auto* hpgl = dynamic_cast<const CQN_VeskHpglCommandBuilder*>(builder.get());
    if (!hpgl)
        return false;
    const CQN_VeskHpglCommandList& list = hpgl->List();
    bool movedBefore = false;
    for (std::size_t i = 0; i < list.Count() && !failed_ && !Cancelled(); ++i) {
        const CQN_VeskCommandBase& record = list.At(i);
        switch (record.GetType()) {
        case CommandType::Move: {
            const auto& move = CommandAs<CQN_VeskHpglCommandMove>(record);
            // Line and arc points collect over several records and are sent here, before the head
            // moves on. Sending the move first would start the pending cut from the wrong place.
            if (movedBefore)
                FlushPoints();
            MoveToWords(RoundHalfUp(move.x), RoundHalfUp(move.y));
            movedBefore = true;
            break;
        }
        case CommandType::CutPath: {
            const auto& path = CommandAs<CQN_VeskHpglCommandCutPath>(record);
            if (path.output.empty())
                break;
            FlushPoints();
            // The path's first point is reached with a move, and the cut points start at the
            // second. A path of one point is thus a move without a cut.
            MoveToWords(RoundHalfUp(path.output.front().x), RoundHalfUp(path.output.front().y));
            for (std::size_t k = 1; k < path.output.size(); ++k)
                AddPoint(RoundHalfUp(path.output[k].x), RoundHalfUp(path.output[k].y));
            FlushPoints();
            break;
        }
        case CommandType::CutLineStart:
            for (const CQN_VeskHpglArcPoint& point :
                 CommandAs<CQN_VeskHpglCommandCutLineStart>(record).points)
                AddPoint(static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y));
            break;
        default:
            break;
        }
    }
    // Cleared so that the closing MoveToWords(0, 0) does not have the job's origin added to it.
    originX = originY = 0;
    // The return move and the end command go out only after a complete list; otherwise the points
    // still waiting are dropped unsent.
    if (!Cancelled() && !failed_) {
        FlushPoints();
        MoveToWords(0, 0);
        EndJob();
    } else {
        points_.clear();
    }
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Cutting));
    // After a failed write no wait is made, as it could last half an hour on a dead link.
    if (!failed_)
        WaitForJobEnd();
    return error == DriverError::None;
}

bool CQN_VeskDevicePazzles::TestConnection()
{
    // Without a progress object the test cannot be paused or cancelled, and MoveToWords has
    // nothing to advance.
    progress = nullptr;
    failed_ = false;
    error = DriverError::None;
    RememberModelIndex();
    if (!Model() || !FindDevice() || !OpenMachine()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    // With the offsets at zero the test runs to 500 and back, whatever origin the last job left.
    originX = originY = copyOffsetX = copyOffsetY = 0;
    points_.clear();
    (void)WriteBytes(reinterpret_cast<const std::uint8_t*>(kGreeting.data()), kGreeting.size());
    clock.SleepFor(Milliseconds(200));
    SendForce(1);
    SendSpeed(4);
    MoveToWords(500, 0);
    // No cut points were added, so both flushes act only as short pauses between the moves.
    FlushPoints();
    MoveToWords(0, 0);
    FlushPoints();
    EndJob();
    WaitForJobEnd();
    (void)CommitTransfer();
    Release();
    return error == DriverError::None;
}
