#include "drivers/brands/DeviceVimmer.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

/// Bytes one read asks for.
constexpr std::uint32_t kPiece = 96;
/// How long an acknowledgement wait listens to a silent machine, ms.
constexpr std::int64_t kAckSilence = 1000;
/// Time limits of the status query, the homing and the one-line queries, ms.
constexpr std::int64_t kStatusLimit = 10000;
constexpr std::int64_t kHomingLimit = 7000;
constexpr std::int64_t kQueryLimit = 5000;
/// How long a cut waits for the "ok"s of its drawing lines while the machine
/// sends nothing at all, not even an answer to the "?" that every silent
/// second brings, ms. A working machine answers "?" at once, and its longest
/// stroke (the mat's diagonal at its slowest speed) takes well under a minute.
constexpr std::int64_t kDrawingSilenceLimit = 120000;
/// How long the machine may search the marks, ms.
constexpr std::int64_t kMarkSearchLimit = 120000;
/// The pause between two reads that brought nothing, ms.
constexpr std::int32_t kReadPause = 10;

double Millimetres(std::int32_t steps)
{
    return steps * 25.4 / 1016.0;
}

/// A line of the program's debug log, which writes only while its file exists.
template <class... Args> void Note(const char* format, const Args&... args)
{
    ProcessDebugLog().Printf(format, args...);
}

/// Whether the program's debug log writes a line now: its file exists, or
/// the next line makes it afresh.
bool DebugLogWrites()
{
    const CQN_DebugLog& log = ProcessDebugLog();
    return !log.GetPath().IsEmpty() && (log.freshFile || log.GetPath().Exists());
}

/// One number of a "SEEK:" reply; blanks round it are allowed, anything
/// else makes the reply unreadable.
bool ParseSeekNumber(std::string_view item, double& value)
{
    while (!item.empty() && (item.front() == ' ' || item.front() == '+'))
        item.remove_prefix(1);
    while (!item.empty() && (item.back() == '\n' || item.back() == '\r' || item.back() == ' '))
        item.remove_suffix(1);
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    return ec == std::errc{} && end == item.data() + item.size() && std::isfinite(value);
}

int CountOk(std::string_view reply)
{
    int count = 0;
    for (std::size_t at = reply.find("ok"); at != std::string_view::npos; at = reply.find("ok", at + 2))
        ++count;
    return count;
}

} // namespace

CQN_VeskDeviceVimmer::CQN_VeskDeviceVimmer(CQN_VeskCutter& brand, CQN_Clock& c,
                                           CQN_TransportFactory& transports)
    : CQN_VeskDeviceVimmer(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Vimmer, transports))
{
}

CQN_VeskDeviceVimmer::CQN_VeskDeviceVimmer(CQN_VeskCutter& brand, CQN_Clock& c,
                                           std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    chunkSize = 64;
    chunkDelay = 20;
}

bool CQN_VeskDeviceVimmer::ModelIs(int number) const
{
    return cutter && cutter->GetModelIndex() == number;
}

bool CQN_VeskDeviceVimmer::Elapsed(ClockTime since, std::int64_t ms) const
{
    return clock.Now() - since > Milliseconds(ms);
}

// --- reading the machine ---------------------------------------------------------------

bool CQN_VeskDeviceVimmer::ReadPiece(std::string& reply, std::size_t& got)
{
    got = 0;
    if (!connection)
        return false;
    std::uint8_t buffer[kPiece];
    std::uint32_t count = 0;
    if (!connection->Read(buffer, kPiece, count))
        return false; // the link is gone
    reply.append(reinterpret_cast<const char*>(buffer), count);
    got = count;
    if (count > 0)
        heardAt_ = clock.Now();
    return true;
}

bool CQN_VeskDeviceVimmer::AwaitOk()
{
    if (ToFile()) {
        --pending_;
        return true;
    }
    std::string reply;
    const ClockTime start = clock.Now();
    for (;;) {
        if (Cancelled())
            return false;
        std::size_t got = 0;
        if (!ReadPiece(reply, got)) {
            error = DriverError::General;
            return false;
        }
        if (got > 0)
            continue;
        if (!reply.empty())
            break;
        if (Elapsed(start, kAckSilence)) {
            // A silent machine is asked for its state once; the missing "ok"s
            // stay counted.
            text += "?";
            FlushAll();
            break;
        }
        Sleep(kReadPause);
    }
    Note("R:%s", reply);
    const int oks = CountOk(reply);
    pending_ -= oks;
    return oks >= 1;
}

bool CQN_VeskDeviceVimmer::ReadLine(std::string& reply, std::int64_t limitMs)
{
    const ClockTime start = clock.Now();
    for (;;) {
        if (Cancelled())
            return false;
        std::size_t got = 0;
        if (!ReadPiece(reply, got))
            return false;
        if (got > 0 && reply.back() == '\n')
            return true;
        if (got == 0 && !reply.empty())
            return true;
        if (Elapsed(start, limitMs))
            return !reply.empty();
        if (got == 0)
            Sleep(kReadPause);
    }
}

CQN_VeskDeviceVimmer::State CQN_VeskDeviceVimmer::QueryStatus()
{
    Note("GetStatus");
    SetText("?");
    FlushAll();
    std::string reply;
    (void)ReadLine(reply, kStatusLimit);
    if (reply.find("<Idle") != std::string::npos) {
        Note("Idle");
        return State::Idle;
    }
    if (reply.find("<Home") != std::string::npos) {
        Note("Home");
        return State::Home;
    }
    if (log)
        log->Printf("Status ? %s", reply);
    Note("Status ? %s", reply);
    return State::Other;
}

bool CQN_VeskDeviceVimmer::QueryReady()
{
    Note("Ready");
    SetText(std::string_view("\x85\r", 2));
    FlushAll();
    ++pending_;
    const bool ready = AwaitOk();
    Note(ready ? "Read OK" : "Read NO");
    return ready;
}

void CQN_VeskDeviceVimmer::WaitIdle(std::int32_t pauseMs)
{
    for (int i = 0; i < 10 && !Cancelled(); ++i) {
        if (QueryStatus() == State::Idle)
            break;
        Sleep(pauseMs);
    }
    (void)QueryReady();
}

bool CQN_VeskDeviceVimmer::ConfirmHoming()
{
    Note("Home");
    std::string reply;
    const ClockTime start = clock.Now();
    if (ModelIs(kSlowModel)) {
        // This model only reports its status text; the line is drained.
        for (;;) {
            std::size_t got = 0;
            if (Cancelled() || !ReadPiece(reply, got))
                return false;
            Sleep(kReadPause);
            if (got == 0 || Elapsed(start, kHomingLimit))
                return true;
        }
    }
    for (;;) {
        std::size_t got = 0;
        if (Cancelled() || !ReadPiece(reply, got))
            return false;
        if (reply.find("RSP_OK:") != std::string::npos) {
            Note("HomeOK: %s", reply);
            --pending_;
            return true;
        }
        if (Elapsed(start, kHomingLimit)) {
            if (log)
                log->Printf("Timeout: %s", reply);
            Note("Timeout: %s", reply);
            return false;
        }
        Sleep(kReadPause);
    }
}

void CQN_VeskDeviceVimmer::DrainStatusText()
{
    std::string reply;
    const ClockTime start = clock.Now();
    for (;;) {
        std::size_t got = 0;
        if (Cancelled() || !ReadPiece(reply, got))
            return;
        if (got > 0)
            continue;
        if (!reply.empty() || Elapsed(start, kStatusLimit))
            return;
        Sleep(kReadPause);
    }
}

bool CQN_VeskDeviceVimmer::SendLine(std::string_view line, bool wait)
{
    text += line;
    ++pending_;
    FlushAll();
    return !wait || AwaitOk();
}

bool CQN_VeskDeviceVimmer::Query(std::string_view line, CQN_WideString& out)
{
    SetText(line);
    FlushAll();
    Sleep(20);
    std::string reply;
    if (!ReadLine(reply, kQueryLimit) || reply.empty())
        return false;
    out = CQN_WideString(reply);
    return true;
}

bool CQN_VeskDeviceVimmer::GetSerialNumber(CQN_WideString& out)
{
    return Query("$SN\n", out);
}
bool CQN_VeskDeviceVimmer::GetFirmwareVersion(CQN_WideString& out)
{
    return Query("$FV\n", out);
}
bool CQN_VeskDeviceVimmer::GetBluetoothAddress(CQN_WideString& out)
{
    return Query("$BLE_ADDR\n", out);
}

// --- the cut ------------------------------------------------------------------------------

bool CQN_VeskDeviceVimmer::GetInitString()
{
    Note("Init");
    if (ToFile())
        return true;
    for (int attempt = 0; attempt < 2 && !Cancelled(); ++attempt) {
        WaitIdle(250);
        pending_ = 0;
        const char* origin = nullptr;
        if (printAndCutMode) {
            Note("PC");
            SetText("HAX\n");
            FlushAll();
            Sleep(100);
            if (ConfirmHoming()) {
                WaitIdle(100);
                origin = "TS 0,0,1\n";
            }
        } else {
            Note("Std");
            SetText("HPX\n");
            ++pending_;
            FlushAll();
            (void)AwaitOk();
            Sleep(100);
            // This model reports the end of its homing as status text, which
            // the state queries after the homing must not take for a state.
            if (ModelIs(kSlowModel))
                DrainStatusText();
            if (ConfirmHoming()) {
                WaitIdle(200);
                origin = "TS 0,0,0\n";
            }
        }
        if (origin) {
            // The homing was counted by its "ok" and again by its
            // confirmation; the window of the cut starts from no line waiting.
            pending_ = 0;
            Note("Origin");
            (void)SendLine(origin);
            Note("InitDone");
            return error == DriverError::None;
        }
    }
    Note("InitDone");
    return false;
}

std::string CQN_VeskDeviceVimmer::BladeDown() const
{
    const CQN_VeskCutterSettings* model = Model();
    // The model's force conversion gives the depth in tenths of a millimetre.
    const double depth = (model ? model->ConvertForce(force) : force) / 10.0;
    return holderNumber == 0 ? fmt::format("G0Z-{:.1f}\n", depth) : fmt::format("G0Z{:.1f}\n", depth);
}

void CQN_VeskDeviceVimmer::PenUp(std::int32_t x, std::int32_t y)
{
    if (error != DriverError::None)
        return;
    Note("Move");
    (void)SendLine(holderNumber == 0 ? "G0Z-0\n" : "G0Z0\n");
    (void)SendLine(fmt::format("G0X{:.2f}Y{:.2f}\n", Millimetres(x), Millimetres(y)));
    Note("MoveOK");
}

void CQN_VeskDeviceVimmer::PenDown(std::int32_t x, std::int32_t y)
{
    if (error != DriverError::None)
        return;
    if (downCount == 0)
        (void)SendLine(BladeDown(), false);
    (void)SendLine(fmt::format("G1X{:.2f}Y{:.2f}\n", Millimetres(x), Millimetres(y)), false);
    // The only flow control of the cut: at most ten lines in flight. A slow
    // stroke may keep the machine from taking the next line for a long time,
    // so the cut waits on while the machine still says anything; only a
    // cancel, a dead link or a long total silence ends the wait.
    heardAt_ = clock.Now();
    while (pending_ > kWindow && !Cancelled()) {
        if (AwaitOk())
            continue;
        if (Cancelled() || error != DriverError::None)
            return;
        if (Elapsed(heardAt_, kDrawingSilenceLimit)) {
            if (log)
                log->Printf("Timeout: %d lines without their ok", pending_);
            Note("Timeout: %d lines without their ok", pending_);
            error = DriverError::General;
            return;
        }
    }
}

void CQN_VeskDeviceVimmer::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                          std::int32_t mask)
{
    (void)up;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (mask & 2) {
        (void)SendLine(fmt::format("TF {},{}\n", cutSpeed * 1000, ModelIs(kSlowModel) ? 4000 : 7000));
        (void)SendLine("G21\n");
        (void)SendLine("G90\n");
    }
    if (mask & 4) {
        force = cutForce;
        (void)SendLine(BladeDown());
    }
}

void CQN_VeskDeviceVimmer::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    (void)TakeHolder(tool); // no text: the shift is added to every point
}

void CQN_VeskDeviceVimmer::AddFamilyOffsets(std::int32_t& x, std::int32_t& y)
{
    AddHolderAndSensorShift(x, y);
}

void CQN_VeskDeviceVimmer::ToolTextFor(CQN_VeskCutterSettingsToolData* tool)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!tool || !model || !model->use_softsp)
        return;
    const std::string toolText = model->GetBladeOffsetCommand(*tool);
    if (toolText != brandText_) {
        text += toolText;
        brandText_ = toolText;
    }
}

void CQN_VeskDeviceVimmer::BeginCutAction()
{
    action = CutAction::Cut;
    if (CQN_VeskCutterSettings* model = Model())
        ToolTextFor(model->GetCutToolData(0));
}

void CQN_VeskDeviceVimmer::BeginDrawAction()
{
    action = CutAction::Draw;
    if (CQN_VeskCutterSettings* model = Model())
        ToolTextFor(model->GetDrawToolData(0));
}

void CQN_VeskDeviceVimmer::BeginScoreAction()
{
    action = CutAction::Score;
    if (CQN_VeskCutterSettings* model = Model())
        ToolTextFor(model->GetCutToolData(0));
}

void CQN_VeskDeviceVimmer::EndPage()
{
    Note("End");
    text += "G0X150Y39\n";
    FlushAll();
    (void)AwaitOk();
    text += printAndCutMode ? "M2\nTE\nM2\nTE\n" : "M2\nTE\n";
    FlushAll();
    (void)AwaitOk();
    if (ToFile())
        return;
    for (int i = 0; i < 10 && !Cancelled(); ++i) {
        if (QueryStatus() == State::Idle)
            break;
        Sleep(500);
    }
    (void)QueryReady();
    Note("EndOK");
}

void CQN_VeskDeviceVimmer::SendEndOfJob(std::int32_t flags)
{
    if (!connection || !connection->IsAnyOpen())
        return;
    SetText(flags & kEndJobHome ? "G0Z0\nG0X0Y0\nM2\nTE\n" : " M2\nTE\n");
    FlushAll();
}

bool CQN_VeskDeviceVimmer::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    (void)marks;
    marksRead_ = false;
    ResetMeasuredMarks();
    const CQN_VeskCutterSettings* model = Model();
    const bool turned = context && context->orientation == 1;
    double height = (context ? context->matHeight : 12.0) * 25.4;
    double width = (context ? context->matWidth : 12.0) * 25.4;
    if (ModelIs(kSlowModel) || (ModelIs(0) && model && model->p2c_regmark == 3)) {
        height = turned ? 210 : 297; // A4
        width = turned ? 297 : 210;
    }
    SetText(fmt::format("SEEKMARK 1,{},{}\n", static_cast<int>(height + 0.5), static_cast<int>(width + 0.5)));
    FlushAll();
    std::string reply;
    const ClockTime start = clock.Now();
    for (;;) {
        if (Cancelled())
            return false;
        std::size_t got = 0;
        if (!ReadPiece(reply, got))
            return false;
        if (got == 0 && !reply.empty()) {
            const std::size_t seek = reply.find("SEEK:");
            if (seek != std::string::npos) {
                std::vector<double> numbers;
                std::string_view rest = std::string_view(reply).substr(seek + 5);
                // The reply's line ends the numbers; each comma-separated
                // field keeps its place, so an unreadable one spoils them all.
                rest = rest.substr(0, rest.find('\n'));
                DebugTrace("RESULT: %s", std::string(rest));
                bool readable = true;
                while (readable && numbers.size() < 6) {
                    const std::size_t comma = rest.find(',');
                    double v = 0;
                    readable = ParseSeekNumber(rest.substr(0, comma), v);
                    if (readable)
                        numbers.push_back(v);
                    if (comma == std::string_view::npos)
                        break;
                    rest.remove_prefix(comma + 1);
                }
                if (numbers.size() < 6)
                    return false;
                MarkAlignment& found = measured.correction;
                found.shiftX = numbers[1];
                found.shiftY = numbers[2];
                found.angle = numbers[3];
                found.scaleX = numbers[4];
                found.scaleY = numbers[5];
                marksRead_ = true;
                return true;
            }
            if (reply.find("Error") != std::string::npos)
                return false;
        }
        if (Elapsed(start, kMarkSearchLimit))
            return false;
        if (got == 0)
            Sleep(kReadPause);
    }
}

// --- machine operations --------------------------------------------------------------------

bool CQN_VeskDeviceVimmer::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    if (connected)
        return true;
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    const bool perWrite = model->comm.documentPerWrite;
    model->comm.documentPerWrite = true;
    const bool ok = CQN_VeskDeviceHpgl::Connect(ctx, p);
    model->comm.documentPerWrite = perWrite;
    return ok;
}

void CQN_VeskDeviceVimmer::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    const CQN_VeskCutterSettings* model = Model();
    MoveTo(x + (model ? model->lx : 0), y + (model ? model->ly : 0));
}

bool CQN_VeskDeviceVimmer::TestConnection()
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    UseTestLog("VESK_CutLog.txt");
    pending_ = 0;
    chunkSize = 5000;
    model->comm.documentPerWrite = true;
    if (!OpenForTest()) {
        UseTestLog({});
        return false;
    }
    if (DebugLogWrites()) {
        CQN_WideString answer;
        for (const std::string_view query : {"$SN\n", "$FV\n", "$BLE_ADDR\n"})
            if (Query(query, answer))
                ProcessDebugLog().LogWide(answer);
    }
    WaitIdle(100);
    SetText("HPX\n");
    ++pending_;
    FlushAll();
    // A machine that does not confirm its homing has not passed the test.
    bool ok = ConfirmHoming();
    if (ok) {
        for (const std::string_view line : {"TS 0,0,0\n", "TF 1000,7000\n", "G21\n", "G90\n", "G0Z0\n",
                                            "G1X30.0Y0.0\n", "G1X0.0Y0.0\n", "G0X150Y39\n", "M2\n", "TE\n"}) {
            SetText(line);
            ++pending_;
            FlushAll();
            (void)AwaitOk();
        }
        WaitIdle(100);
    } else if (error == DriverError::None) {
        error = DriverError::General;
    }
    Sleep(100);
    ok = EndTest() && ok;
    UseTestLog({});
    return ok;
}

void CQN_VeskDeviceVimmer::ConfigureTransfer()
{
    bufferMoves = false;
    singleWrite = true;
    chunkDelay = 0;
    endOfJobDelay = 500;
    chunkSize = 32;
    if (TransportOpen(TransportPlace::UsbPrinter)) {
        chunkSize = 96;
        chunkDelay = 20;
    } else if (TransportOpen(TransportPlace::Spooler)) {
        chunkSize = 480;
        chunkDelay = 20;
    }
}

bool CQN_VeskDeviceVimmer::PauseCut()
{
    text += "TP\n";
    FlushAll();
    (void)AwaitOk();
    return true;
}

bool CQN_VeskDeviceVimmer::ResumeCut()
{
    text += "TU\n";
    FlushAll();
    (void)AwaitOk();
    return true;
}

bool CQN_VeskDeviceVimmer::CancelCut()
{
    Note("Cancel");
    // Written past the text that may still wait, which a cancel keeps back.
    text.clear();
    if (connection && !ToFile())
        (void)connection->Write("TC\n");
    Sleep(chunkDelay);
    if (connection && !ToFile()) {
        std::string reply;
        std::size_t got = 0;
        (void)ReadPiece(reply, got);
    }
    Note("CancelEnd");
    return true;
}

bool CQN_VeskDeviceVimmer::CheckMaterial()
{
    SetText("?");
    FlushAll();
    std::string reply;
    (void)ReadLine(reply, kStatusLimit);
    const std::size_t at = reply.find("SV:");
    const bool loaded = at != std::string::npos && reply.size() >= at + 3 + 4 && reply[at + 3 + 3] == '1';
    Note(loaded ? "MatOK" : "Mat NO");
    return loaded;
}

bool CQN_VeskDeviceVimmer::LoadMaterial()
{
    SetText("LM\n");
    FlushAll();
    return true;
}

bool CQN_VeskDeviceVimmer::UnloadMaterial()
{
    SetText("UM\n");
    FlushAll();
    return true;
}
