/*
 * Drives a cutter that takes one framed command at a time and confirms each with two
 * acknowledgements, except over a local network, where frames go out as plain text and no answer
 * is read. A cut first records the job's paths, replays them into a command builder in the order
 * the cut mode asks for, then opens the connection, checks the firmware, sends a start sequence
 * and turns the records into frames. The shared error field stops the sending as soon as it is
 * set, and the last status byte tells the tray feed why it failed. The connection is released at
 * the end of a cut.
 */
#include "drivers/brands/DeviceEcraft.h"

#include "cutjobs/commands/EcraftCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "foundation/log/DebugLog.h"
#include "transports/GenericBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <cctype>
#include <vector>

namespace {

using namespace ecraftframes;

// The two names travel with the frame builders, where Code compares them to choose the cut or the
// draw form of a command.
constexpr std::string_view kCutMode = "CutLine";
constexpr std::string_view kDrawMode = "DrawLine";
/// Attempts to fill one 8-byte acknowledgement.
constexpr int kAckAttempts = 5;
constexpr std::size_t kAckLength = 8;
constexpr std::uint32_t kBaudFirmware2 = 115200;
constexpr std::uint32_t kBaudFirmware1 = 9600;

/// A path of the sorter's stream, kept until the driver knows in which
/// order the draw and cut paths go out.
struct StreamedCall
{
    // The kind fixes how many values count: two for a move, four for a line, eight for a curve,
    // and one for an end, which is 1 for a closed path.
    enum Kind { Move, Line, Curve, End } kind;
    double v[8];
};

/// Takes the sorter's stream and keeps its drawn and its cut paths apart,
/// so that they can be replayed in the order the cut/draw mode asks for.
class PathSplitter final : public CQN_VeskCommandBuilderBase
{
public:
    explicit PathSplitter(CQN_VeskCutterSettings* settings) : CQN_VeskCommandBuilderBase(settings) {}
    void ActionDraw() override { drawing_ = true; }
    // Scoring, FlexCut and creasing below count as cutting too, so drawing is the one action that
    // goes into the other list.
    void ActionCut() override { drawing_ = false; }
    void ActionScore() override { drawing_ = false; }
    void ActionFlexCutSumma() override { drawing_ = false; }
    void ActionFlexCutDorsk() override { drawing_ = false; }
    void ActionCreasing() override { drawing_ = false; }
    void MoveTo(double x, double y) override { Add({StreamedCall::Move, {x, y}}); }
    void LineTo(double x0, double y0, double x1, double y1) override
    {
        Add({StreamedCall::Line, {x0, y0, x1, y1}});
    }
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override
    {
        Add({StreamedCall::Curve, {x0, y0, x1, y1, x2, y2, x3, y3}});
    }
    void EndPath(bool closed) override { Add({StreamedCall::End, {closed ? 1.0 : 0.0}}); }

    // Each call is stored twice: in the list of its action and in the common one, which keeps the
    // order of arrival for the modes that do not separate the two.
    std::vector<StreamedCall> drawn, cut, all;

private:
    void Add(const StreamedCall& call)
    {
        (drawing_ ? drawn : cut).push_back(call);
        all.push_back(call);
    }
    // Paths that arrive before any action call count as cut.
    bool drawing_ = false;
};

// Sends geometry alone. The caller has to set the builder's action first, since the recorded calls
// carry none.
void Replay(const std::vector<StreamedCall>& calls, CQN_VeskCommandBuilderBase& builder)
{
    for (const StreamedCall& c : calls) {
        switch (c.kind) {
        case StreamedCall::Move:
            builder.MoveTo(c.v[0], c.v[1]);
            break;
        case StreamedCall::Line:
            builder.LineTo(c.v[0], c.v[1], c.v[2], c.v[3]);
            break;
        case StreamedCall::Curve:
            builder.CurveTo(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6], c.v[7]);
            break;
        case StreamedCall::End:
            builder.EndPath(c.v[0] != 0);
            break;
        }
    }
}

/// The code byte of a frame: the draw forms have 1 as their high digit.
std::string Code(int cutCode, std::string_view modeName)
{
    // A lowered line has code 01 when cutting and 11 when drawing.
    return fmt::format("{:02X}", modeName == kDrawMode ? cutCode + 0x10 : cutCode);
}

// The checksum covers the code and the fields, not the four leading bytes. Code 01 with the fields
// 0A 00 00 00 14 00 00 00 adds up to 1F, so the frame ends in "1F 16". The fields bring their own
// leading space.
std::string Frame(const std::string& code, const std::string& fields)
{
    return "FE FE FE 68 " + code + fields + " " + CQN_VeskDeviceEcraft::HexByteChecksum(code + fields) +
           " 16";
}

} // namespace

CQN_VeskDeviceEcraft::CQN_VeskDeviceEcraft(CQN_VeskCutter& brand, CQN_Clock& c,
                                           CQN_TransportFactory& transports)
    : CQN_VeskDeviceEcraft(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Ecraft, transports))
{
}

CQN_VeskDeviceEcraft::CQN_VeskDeviceEcraft(CQN_VeskCutter& brand, CQN_Clock& c,
                                           std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDevice(brand, c)
{
    OwnConnection(std::move(holder));
}

// Null when nothing has been built or the builder is of another type; SendCommands then sends
// nothing.
const CQN_VeskEcraftCommandBuilder* CQN_VeskDeviceEcraft::Builder() const
{
    return dynamic_cast<const CQN_VeskEcraftCommandBuilder*>(builder.get());
}

bool CQN_VeskDeviceEcraft::Release()
{
    CQN_VeskDevice::Release();
    if (connection)
        connection->CloseTransport();
    return true;
}

bool CQN_VeskDeviceEcraft::FindDevice()
{
    if (!connection)
        return false;
    // The clock and log are handed over before the search, so that the search itself can use them.
    connection->SetClock(clock);
    connection->SetLog(log);
    return connection->FindDevice(Owner());
}

// Asked again for each frame, and it decides three things together: whether the frame is converted
// to bytes, whether answers are awaited and whether the firmware is checked.
bool CQN_VeskDeviceEcraft::TextMode() const
{
    return connection && connection->GetTransport(TransportPlace::LocalNetwork) != nullptr;
}

// Writes the speed into the model's own settings, which Open then reads, so it has to be called
// before opening. A firmware value of 1 selects 115200, other values 9600.
void CQN_VeskDeviceEcraft::PrepareCommSettings()
{
    if (CQN_VeskCutterSettings* model = Model())
        model->comm.baud = model->ecraft_firmware == 1 ? kBaudFirmware2 : kBaudFirmware1;
}

bool CQN_VeskDeviceEcraft::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    // An open connection is kept as it is; the new context and progress are not taken over in that
    // case.
    if (connected)
        return true;
    context = ctx;
    progress = p;
    error = DriverError::None;
    RememberModelIndex();
    CQN_VeskCutterSettings* model = Model();
    if (!model) {
        error = DriverError::NoMachine;
        return false;
    }
    // Without a tool record the speed and force keep their earlier values.
    if (const CQN_VeskCutterSettingsToolData* tool = model->GetCutToolData(0)) {
        speed = tool->spc;
        force = tool->prs;
    }
    if (!FindDevice() || !connection->Open(model->comm)) {
        error = DriverError::NoMachine;
        return false;
    }
    connected = true;
    return true;
}

// --- frames -----------------------------------------------------------------------

std::int32_t CQN_VeskDeviceEcraft::ToMachineSteps(double value, double offset)
{
    // Units of 1/96 inch become centimetres, then millimetres, then steps at 31.64 per millimetre.
    // A value of 96 with no offset is 25.4 mm or 803.656 steps, and the cast cuts it to 803.
    return static_cast<std::int32_t>(((offset * 2.54 + value * 2.54) / 96.0) * 10.0 * 31.64);
}

// Gives four bytes, lowest first, each with a space before it. 803 is 00000323 in hexadecimal and
// becomes " 23 03 00 00"; a negative value goes out in two's complement, so -1 is " FF FF FF FF".
std::string CQN_VeskDeviceEcraft::HexToLittleEndianBytes(std::int32_t steps)
{
    // Eight digits: a 32-bit value never needs more.
    const std::string digits = fmt::format("{:08X}", static_cast<std::uint32_t>(steps));
    std::string field;
    // The index is unsigned, so the loop has to stop at 2; it ends at 0 without wrapping.
    for (std::size_t i = digits.size(); i >= 2; i -= 2) {
        field += ' ';
        field += digits.substr(i - 2, 2);
    }
    return field;
}

// Adds up the hexadecimal groups of the text and keeps the last two digits, the sum modulo 256.
// "01 FF 05" adds up to 105 in hexadecimal, so the result is "05".
std::string CQN_VeskDeviceEcraft::HexByteChecksum(std::string_view text)
{
    unsigned sum = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        unsigned value = 0;
        bool any = false;
        // A run of digits without a space is read as one number, so the bytes have to be separated
        // for the sum to be a sum of bytes.
        while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
            any = true;
            ++i;
        }
        if (!any && i < text.size())
            ++i; // not a hexadecimal digit: skipped
        sum += value;
    }
    // Padding to two digits keeps the substring start from going below zero: an empty text gives
    // "00".
    const std::string digits = fmt::format("{:02X}", sum);
    return digits.substr(digits.size() - 2);
}

// Removes the spaces and joins the digits in pairs, so "FE 16" becomes two bytes. A single digit
// left at the end is dropped. The text must hold nothing but hexadecimal digits and spaces, as
// other characters are converted without a check.
std::string CQN_VeskDeviceEcraft::HexTextToBytes(std::string_view text)
{
    std::string digits;
    for (const char c : text)
        if (c != ' ')
            digits += c;
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        unsigned value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(digits[k])));
            value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string CQN_VeskDeviceEcraft::MakeLineFrame(double x, double y, double offsetX, double offsetY,
                                                std::string_view modeName, bool raised)
{
    // A raised move has code 00 and a lowered one 01; the drawing forms are 10 and 11.
    return Frame(Code(raised ? 0x00 : 0x01, modeName),
                 HexToLittleEndianBytes(ToMachineSteps(x, offsetX)) +
                     HexToLittleEndianBytes(ToMachineSteps(y, offsetY)));
}

std::string CQN_VeskDeviceEcraft::MakeArcFrame(double centreX, double centreY, double endX, double endY,
                                               bool negativeSweep, double offsetX, double offsetY,
                                               std::string_view modeName)
{
    // The end point goes before the centre, the reverse of the parameter order. The start is not
    // sent, because the arc begins where the tool stands.
    return Frame(Code(negativeSweep ? 0x02 : 0x03, modeName),
                 HexToLittleEndianBytes(ToMachineSteps(endX, offsetX)) +
                     HexToLittleEndianBytes(ToMachineSteps(endY, offsetY)) +
                     HexToLittleEndianBytes(ToMachineSteps(centreX, offsetX)) +
                     HexToLittleEndianBytes(ToMachineSteps(centreY, offsetY)));
}

// An answer may arrive in pieces, so the reads fill one buffer until it holds eight bytes: 3 bytes
// and then 5 make a full answer. A read that fails or brings nothing uses up one of the five
// attempts.
bool CQN_VeskDeviceEcraft::ReadAck(bool second)
{
    if (TextMode())
        return true;
    std::uint8_t buffer[kAckLength] = {};
    std::size_t held = 0;
    for (int attempt = 0; attempt < kAckAttempts && held < kAckLength; ++attempt) {
        std::uint32_t got = 0;
        if (!connection->Read(buffer + held, static_cast<std::uint32_t>(kAckLength - held), got))
            got = 0;
        // The count is cut to the space left, so that held cannot pass the end of the buffer.
        got = std::min<std::uint32_t>(got, static_cast<std::uint32_t>(kAckLength - held));
        if (log) {
            log->Printf(second ? "ReadAck2: %d -> %d" : "ReadAck: %d -> %d", static_cast<int>(held),
                        static_cast<int>(got));
            std::string line;
            for (std::uint32_t i = 0; i < got; ++i)
                line += fmt::format("{:02X} ", buffer[i]);
            log->WriteLine(line);
        }
        held += got;
    }
    if (held < kAckLength)
        return false;
    // The first answer just has to be complete; its content is not looked at.
    if (!second)
        return true;
    // The high half of the sixth byte is the status. A byte of 23 gives 20 and is a refusal, while
    // 50 is accepted. The value is kept because Cut reads it to tell the tray failures apart.
    lastStatus_ = buffer[5] & 0xF0;
    return lastStatus_ != 0x10 && lastStatus_ != 0x20 && lastStatus_ != 0x30 && lastStatus_ != 0x40;
}

// True means that the machine took the frame and confirmed it, or, in text mode, that it was
// written in full. With the three pauses, a confirmed frame takes at least 150 ms.
bool CQN_VeskDeviceEcraft::SendFrame(std::string_view frame)
{
    if (log) {
        const ClockTime now = clock.Now();
        const double seconds = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        log->WriteLine(fmt::format("{:f} sec", seconds));
        log->WriteLine("Send: " + std::string(frame));
    }
    // Reset before sending, so that a missing answer is not mistaken for the status of an earlier
    // frame.
    lastStatus_ = 0;
    const bool text = TextMode();
    const std::string bytes = text ? std::string(frame) : HexTextToBytes(frame);
    std::uint32_t written = 0;
    // A write that takes fewer bytes than the frame has counts as a failure, since half a frame
    // cannot be continued.
    const bool wrote = connection &&
                       connection->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()), written) &&
                       written == bytes.size();
    if (log)
        log->Printf("Write: %d -> %d", static_cast<int>(bytes.size()), static_cast<int>(written));
    if (!wrote)
        return false;
    if (text)
        return true;
    clock.SleepFor(Milliseconds(50));
    if (!ReadAck(false))
        return false;
    clock.SleepFor(Milliseconds(50));
    if (!ReadAck(true))
        return false;
    clock.SleepFor(Milliseconds(50));
    return true;
}

// Checks that the machine answers the query with two complete acknowledgements and no refusing
// status; no version is compared. The pauses are ten times those of an ordinary frame.
bool CQN_VeskDeviceEcraft::CheckFirmware()
{
    if (TextMode())
        return true;
    const std::string bytes = HexTextToBytes(kFirmware);
    std::uint32_t written = 0;
    if (!connection->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                           static_cast<std::uint32_t>(bytes.size()), written) ||
        written != bytes.size())
        return false;
    clock.SleepFor(Milliseconds(500));
    if (!ReadAck(false))
        return false;
    clock.SleepFor(Milliseconds(500));
    return ReadAck(true);
}

void CQN_VeskDeviceEcraft::SetReadTimeouts()
{
    // The result of applying the timeouts is ignored, so a connection that does not take them
    // still cuts.
    CQN_CommSettings settings;
    settings.readIntervalTimeout = 500;
    settings.readTotalTimeout = 1000;
    settings.writeTotalTimeout = 1000;
    (void)connection->ApplyCp210Timeouts(settings);
}

// --- the cut ------------------------------------------------------------------------

void CQN_VeskDeviceEcraft::BuildCommands()
{
    // The builder is created once and reused; Begin is called for each job before anything is
    // added.
    if (!builder)
        builder = std::make_unique<CQN_VeskEcraftCommandBuilder>(Model());
    (void)builder->Begin();
    // The job is streamed into the splitter first, because in normal mode the drawing has to go
    // out before the cutting whatever order the paths come in.
    PathSplitter split(Model());
    context->buildJob(context->currentJob, split);
    // The cancel is just noted here. SendCommands finds the error before its first record and goes
    // on to park the head.
    if (Cancelled())
        error = DriverError::Cancelled;
    // The builder sees replayed paths alone, so the tool record found by the splitter has to be
    // passed on by hand.
    if (split.GetFirstToolData())
        builder->SetToolData(split.GetFirstToolData());
    switch (Model()->ecraft_cut_mode) {
    case 0: // normal: what is drawn first, then what is cut
        builder->ActionDraw();
        Replay(split.drawn, *builder);
        builder->ActionCut();
        Replay(split.cut, *builder);
        break;
    case 1: // everything cut
        builder->ActionCut();
        Replay(split.all, *builder);
        break;
    case 2: // everything drawn
        builder->ActionDraw();
        Replay(split.all, *builder);
        break;
    // With any other mode no path is replayed.
    default:
        break;
    }
    // The range is the number of records, matching the single step that SendCommands makes for
    // each one.
    if (progress)
        progress->SetRange(0, builder->GetCommandCount());
}

// The order is prepare, find, build, open, check, start, send, release. A failure releases the
// connection before returning, and so does a completed run, so the next cut has to open it again.
bool CQN_VeskDeviceEcraft::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    if (!PrepareCut(ctx, p))
        return false;
    CQN_VeskCutterSettings* model = Model();
    if (!connected && !FindDevice()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));
    // Built before the connection is opened, so the machine does not wait on the computation of
    // the job.
    BuildCommands();
    if (!connected && !OpenWithFirmwareSpeed())
        return false;
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::CheckingFirmware));
    if (!CheckFirmware()) {
        Release();
        error = static_cast<DriverError>(EcraftError::Firmware);
        return false;
    }
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::FeedingPaper));
    SetReadTimeouts();
    bool ok = SendFrame(kMoveHome);
    trayFeed_ = model->ecraft_paper_mode == 0;
    const double matHeight = context->matHeight;
    const double resolution = model->uid;
    // The machine pulls the paper in while it holds the tray-feed frame, so
    // its answer may come late or not at all; only a failure status it does
    // report stops the cut.
    if (ok && trayFeed_ && !SendFrame(kTrayFeed)) {
        // The status belongs to the tray-feed frame just sent. If no complete answer came it is
        // still 0, which falls to the default and lets the cut go on.
        switch (lastStatus_) {
        case 0x10:
            error = static_cast<DriverError>(EcraftError::TrayStatus10);
            ok = false;
            break;
        case 0x20:
            error = static_cast<DriverError>(EcraftError::TrayStatus20);
            ok = false;
            break;
        case 0x30:
            error = static_cast<DriverError>(EcraftError::TrayStatus30);
            ok = false;
            break;
        case 0x40:
            error = static_cast<DriverError>(EcraftError::TrayStatus40);
            ok = false;
            break;
        default:
            break;
        }
    }
    // The start sequence: every frame must be taken, or the job would start
    // from a place the machine never reached.
    for (const std::string_view frame : {kStart, kLineHome, kStartMove, kStart})
        ok = ok && SendFrame(frame);
    // Moves the raised tool along X, with the place depending on the mat's height. A height of 12
    // with a resolution of 96 gives 11.65 * 96 = 1118.4 units, which is 9362 steps.
    ok = ok && SendFrame(MakeLineFrame((matHeight - 1 + 0.65) * resolution, 0, 0, 0, kCutMode, true));
    ok = ok && SendFrame(kStartEnd);
    if (!ok) {
        // A tray failure has already set its own code, which the general one must not replace.
        if (error == DriverError::None)
            error = DriverError::General;
        Release();
        return false;
    }
    clock.SleepFor(Milliseconds(500));
    // Cancel and pause become available after the start sequence, when SendCommands begins to look
    // at them.
    if (progress) {
        progress->EnableCancel(true);
        progress->EnablePause(true);
        progress->SetMessageId(static_cast<int>(DriverMessage::Cutting));
    }
    (void)SendCommands();
    (void)CommitTransfer();
    Release();
    // A cancelled cut has parked the head and ends as run; its code tells
    // the cut flow it was cancelled.
    return error == DriverError::None || error == DriverError::Cancelled;
}

// The first failure sticks: once the error is set, later calls return false without sending. That
// is why the callers can ignore the result, and why parking goes through SendFrame directly, which
// does not look at the error.
bool CQN_VeskDeviceEcraft::SendJobFrame(std::string_view frame)
{
    if (error != DriverError::None)
        return false;
    if (SendFrame(frame))
        return true;
    // A frame the machine did not take or did not confirm: the rest of the
    // job would be cut from the wrong place.
    error = DriverError::General;
    return false;
}

bool CQN_VeskDeviceEcraft::SendCommands()
{
    // A prepared job bypasses the builder and its records: the blocks go out as they stand, in
    // their order.
    if (rawJob) {
        // Each block is one prepared frame text; a frame the machine did not
        // confirm ends the job, a cancel stops before the next frame.
        SetReadTimeouts();
        for (const std::string& frame : rawJob->blocks) {
            if (Cancelled()) {
                error = DriverError::Cancelled;
                break;
            }
            if (!SendJobFrame(frame))
                break;
        }
        Sleep(2000);
        return error == DriverError::None;
    }
    const CQN_VeskEcraftCommandBuilder* ecraft = Builder();
    if (!ecraft)
        return false;
    const std::int32_t cutMode = Model()->ecraft_cut_mode;
    // In modes 1 and 2 this choice holds for the whole job. In mode 0 it is a starting value that
    // the action records change.
    std::string_view mode = cutMode == 1 ? kCutMode : kDrawMode;
    const CQN_VeskEcraftCommand* previous = nullptr;
    // After a raised move the tool is lowered on the spot, with a second frame to the same point.
    // A move to 10,10 and a line to 20,10 send three frames: raised to 10,10, lowered at 10,10,
    // lowered to 20,10. A further line follows a line, so nothing is added.
    const auto lowerAtMove = [&]() {
        if (previous && previous->GetType() == EcraftCommandType::Move) {
            const auto& move = static_cast<const CQN_VeskEcraftCommandMove&>(*previous);
            (void)SendJobFrame(MakeLineFrame(move.x, move.y, 0, 0, mode, false));
        }
    };
    for (const auto& owned : ecraft->Records()) {
        if (error != DriverError::None)
            break;
        if (Cancelled()) {
            error = DriverError::Cancelled;
            break;
        }
        // The pause takes effect between two records, so a curve made of several points is
        // finished first. The flag is looked at once a second.
        if (progress && progress->paused.load()) {
            progress->paused_acknowledged = true;
            progress->OnPaused();
            while (progress->paused.load() && !Cancelled())
                clock.SleepFor(Milliseconds(1000));
            // A cancel during the pause parks the head here, because the return skips the parking
            // after the loop.
            if (Cancelled()) {
                error = DriverError::Cancelled;
                (void)SendFrame(kPark);
                return true;
            }
            progress->paused_acknowledged = true;
            progress->OnPaused();
        }
        const CQN_VeskEcraftCommand& record = *owned;
        switch (record.GetType()) {
        case EcraftCommandType::Move: {
            const auto& move = static_cast<const CQN_VeskEcraftCommandMove&>(record);
            (void)SendJobFrame(MakeLineFrame(move.x, move.y, 0, 0, mode, true));
            break;
        }
        case EcraftCommandType::CutLine: {
            const auto& line = static_cast<const CQN_VeskEcraftCommandCutLine&>(record);
            lowerAtMove();
            (void)SendJobFrame(MakeLineFrame(line.x, line.y, 0, 0, mode, false));
            break;
        }
        case EcraftCommandType::CutCurve: {
            const auto& curve = static_cast<const CQN_VeskEcraftCommandCutCurve&>(record);
            // Without points there is nothing to cut, so the tool is not lowered either.
            if (curve.points.empty())
                break;
            lowerAtMove();
            // A curve goes out as straight lowered frames through its points, and the first
            // refused frame ends it.
            for (const CQN_Point& point : curve.points)
                if (!SendJobFrame(MakeLineFrame(point.x, point.y, 0, 0, mode, false)))
                    break;
            break;
        }
        case EcraftCommandType::CutArc: {
            const auto& arc = static_cast<const CQN_VeskEcraftCommandCutArc&>(record);
            lowerAtMove();
            (void)SendJobFrame(MakeArcFrame(arc.centre.x, arc.centre.y, arc.end.x, arc.end.y,
                                            arc.direction != 0, 0, 0, mode));
            break;
        }
        case EcraftCommandType::CutActionDraw:
            if (cutMode == 0)
                mode = kDrawMode;
            break;
        case EcraftCommandType::CutActionCut:
            if (cutMode == 0)
                mode = kCutMode;
            break;
        }
        if (progress)
            progress->Step(1);
        // Points into the builder's records, which stay unchanged during the loop.
        previous = &record;
    }
    // The head parks also after a cancel or a refused frame.
    (void)SendFrame(kPark);
    return error == DriverError::None || error == DriverError::Cancelled;
}

// Cleans up after a failed opening itself, so the callers just return false.
bool CQN_VeskDeviceEcraft::OpenWithFirmwareSpeed()
{
    PrepareCommSettings();
    if (!connection->Open(Model()->comm)) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    connected = true;
    return true;
}

bool CQN_VeskDeviceEcraft::TestConnection()
{
    error = DriverError::None;
    RememberModelIndex();
    if (!Model() || !FindDevice()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    if (!OpenWithFirmwareSpeed())
        return false;
    // The second frame is sent only when the first was confirmed. The connection is committed,
    // given a second and released whatever the result.
    const bool ok = SendFrame(kStart) && SendFrame(kTestMove);
    (void)CommitTransfer();
    clock.SleepFor(Milliseconds(1000));
    Release();
    if (!ok)
        error = DriverError::General;
    return ok;
}
