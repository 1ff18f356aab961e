#include "drivers/brands/DeviceSkyCut.h"

#include "cutjobs/commands/CommandBase.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

/// The start of a firmware file's header part.
constexpr std::string_view kMarker = "PGZINGA";
/// Bytes of one body piece.
constexpr std::size_t kBodyPiece = 64;
/// Attempts at the header, and short body writes, before the update fails.
constexpr int kAttempts = 100;
/// Firmware files larger than this are no firmware of these machines.
constexpr std::size_t kLargestFirmware = 16 * 1024 * 1024;
/// The models with a laser pointer.
constexpr int kLaserModels[] = {4, 5};
/// The flag of SendEndOfJob that leaves the page open.
constexpr std::int32_t kEndJobOpenPage = 0x400;
/// A side of the test cut's square: 1 cm, rounded down in internal units.
constexpr double kTestSquare = 37;
/// The test square's distance from the mat's far edges, inches.
constexpr double kTestInset = 0.3937;

} // namespace

CQN_VeskDeviceSkyCut::CQN_VeskDeviceSkyCut(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceSkyCut(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_SkyCut, transports))
{
}

CQN_VeskDeviceSkyCut::CQN_VeskDeviceSkyCut(CQN_VeskCutter& brand, CQN_Clock& c,
                                           std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    chunkSize = 64;
    connected = false;
}

void CQN_VeskDeviceSkyCut::Send(std::string_view command)
{
    text += command;
    FlushAll();
}

void CQN_VeskDeviceSkyCut::SendEndOfJob(std::int32_t flags)
{
    if (!initialised)
        return;
    initialised = false;
    if (!connection || !connection->IsAnyOpen())
        return;
    if (flags & kEndJobHome) {
        text += "U0,0;";
        EndPage();
    } else if (!(flags & kEndJobOpenPage)) {
        EndPage();
    }
    FlushAll();
}

void CQN_VeskDeviceSkyCut::EndPage()
{
    text += printAndCutMode ? "@;@;" : "@;";
}

bool CQN_VeskDeviceSkyCut::GetInitString()
{
    SetText(printAndCutMode ? "PA;" : "IN;PA;");
    return true;
}

void CQN_VeskDeviceSkyCut::PenUp(std::int32_t x, std::int32_t y)
{
    AppendPoint("U", x, y, ";");
}

void CQN_VeskDeviceSkyCut::PenDown(std::int32_t x, std::int32_t y)
{
    AppendPoint("D", x, y, ";");
}

void CQN_VeskDeviceSkyCut::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                          std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (mask & 1)
        AppendNumber("US", up, ";");
    if (mask & 2)
        AppendNumber("VS", cutSpeed, ";");
    if (mask & 4)
        AppendNumber("!FS", cutForce, ";");
    FlushAll();
}

void CQN_VeskDeviceSkyCut::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool || tool->holderIndex == lastTool)
        return;
    lastTool = tool->holderIndex;
    AppendNumber("P", lastTool, ";");
    FlushAll();
}

void CQN_VeskDeviceSkyCut::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y,
                                          std::int32_t a, std::int32_t b)
{
    (void)marks, (void)x, (void)y;
    text += fmt::format("IN;TB25,{},{};CT1;", b, a);
}

bool CQN_VeskDeviceSkyCut::ReadMarksIfNeeded()
{
    const CQN_VeskCutterSettings* model = Model();
    if (!printAndCutMode || !model || model->GetRegMarkKind() != MarkReading::BySensor)
        return true;
    return ReadModelMarks();
}

void CQN_VeskDeviceSkyCut::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!printAndCutMode || !marks || !cutter)
        return;
    const MarkRect& area = marks->GetMarkArea();
    const double w = context ? context->matWidth : 12.0;
    const double h = context ? context->matHeight : 12.0;
    const bool corner2 = cutter->GetOriginCorner() == 2;
    double tx = 0, ty = 0;
    if (context && context->orientation == 1) {
        const double q = (w - area.bottom) * 96.0;
        const double p = corner2 ? area.left * 96.0 : (h - area.right) * 96.0;
        cutter->TransformMarkPoint(p, q, measured, tx, ty);
        originX = static_cast<std::int32_t>(-ty);
        originY = static_cast<std::int32_t>(-tx);
    } else {
        const double p = (w - area.right) * 96.0;
        const double q = corner2 ? (h - area.bottom) * 96.0 : area.top * 96.0;
        cutter->TransformMarkPoint(p, q, measured, tx, ty);
        originX = static_cast<std::int32_t>(-tx);
        originY = static_cast<std::int32_t>(-ty);
    }
}

bool CQN_VeskDeviceSkyCut::CutCalibrationCross()
{
    Send("CHECK;");
    return true;
}

void CQN_VeskDeviceSkyCut::ParkAfterMarks()
{
    // Beside the next row of marks; the last row closes the page once more.
    MoveTo(static_cast<std::int32_t>(segmentPitchY + 200), 200);
    if (segmentRow >= segmentRows - 1)
        text += "@;";
    text += "@;";
    FlushAll();
}

bool CQN_VeskDeviceSkyCut::TestCut()
{
    CQN_VeskCutterSettings* model = Model();
    if (!model || !cutter)
        return false;
    // The square is built for this cut alone: nothing of it stays behind for
    // the user's next cut (no job size, rotation or mat of its own).
    const double w = context ? context->matWidth : 12.0;
    const double h = context ? context->matHeight : 12.0;
    // The square's far corner, not its near one, sits 1 cm inside the far
    // edges: a square that began there would end 0.2 mm from the edge, where
    // the blade runs off the material.
    const double left = (h - kTestInset) * 96.0 - kTestSquare;
    const double top = (w - kTestInset) * 96.0 - kTestSquare;
    CQN_VeskCutContext square;
    square.jobNames = {"Test"};
    square.matWidth = w;
    square.matHeight = h;
    square.buildJob = [this, left, top](std::size_t, CQN_VeskCommandBuilderBase& b) {
        const auto x = [this](double u) { return cutter->UnitsToStepsX(u); };
        const auto y = [this](double v) { return cutter->UnitsToStepsY(v); };
        b.ActionCut();
        b.SetToolData(Model()->GetCutToolData(0));
        const double x0 = x(left), y0 = y(top), x1 = x(left + kTestSquare), y1 = y(top + kTestSquare);
        b.MoveTo(x0, y0);
        b.LineTo(x0, y0, x1, y0);
        b.LineTo(x1, y0, x1, y1);
        b.LineTo(x1, y1, x0, y1);
        b.LineTo(x0, y1, x0, y0);
        b.EndPath(true);
    };
    const std::optional<CQN_VeskCutContext> before = context;
    if (!PrepareCut(square, nullptr)) {
        context = before;
        return false;
    }
    UseTestLog("VESK_TestCutLog.txt");
    CutJob();
    bool ok = OpenForTest();
    if (ok) {
        OnConnected();
        ConfigureTransfer();
        (void)GetInitString();
        FlushAll();
        ok = SendCommands();
        ok = EndTest() && ok;
    }
    UseTestLog({});
    context = before;
    return ok;
}

bool CQN_VeskDeviceSkyCut::LaserOn(std::int32_t value)
{
    (void)value;
    const int model = cutter ? cutter->GetModelIndex() : 0;
    if (model == kLaserModels[0] || model == kLaserModels[1])
        Send("SLN;");
    return true;
}

bool CQN_VeskDeviceSkyCut::LaserOff(std::int32_t value)
{
    (void)value;
    const int model = cutter ? cutter->GetModelIndex() : 0;
    if (model == kLaserModels[0] || model == kLaserModels[1])
        Send("SLF;");
    return true;
}

bool CQN_VeskDeviceSkyCut::StartJogLeft()
{
    Send("BD:100,1;");
    return true;
}
bool CQN_VeskDeviceSkyCut::StartJogRight()
{
    Send("BD:100,2;");
    return true;
}
bool CQN_VeskDeviceSkyCut::StartJogUp()
{
    Send("BD:100,3;");
    return true;
}
bool CQN_VeskDeviceSkyCut::StartJogDown()
{
    Send("BD:100,4;");
    return true;
}
bool CQN_VeskDeviceSkyCut::StopJog()
{
    Send("BD:100,0;");
    return true;
}

bool CQN_VeskDeviceSkyCut::ReadUntil(std::string& reply, std::string_view until)
{
    for (int i = 0; i < 10 && !Cancelled(); ++i) {
        Sleep(20);
        std::uint8_t buffer[32];
        std::uint32_t count = 0;
        if (!connection || !connection->Read(buffer, sizeof buffer, count))
            return false;
        reply.append(reinterpret_cast<const char*>(buffer), count);
        if (reply.find(until) != std::string::npos)
            return true;
    }
    return false;
}

bool CQN_VeskDeviceSkyCut::ReadCalibration(std::int32_t& first, std::int32_t& second)
{
    SetText("CMD:20;");
    FlushAll();
    std::string reply;
    (void)ReadUntil(reply, ";");
    const std::size_t at = reply.find("RCMD=20,");
    if (at == std::string::npos)
        return false;
    std::string numbers;
    for (const char c : std::string_view(reply).substr(at + 8)) {
        if (c == ';')
            break;
        if (c != ' ')
            numbers += c;
    }
    const std::size_t comma = numbers.find(',');
    if (comma == std::string::npos)
        return false;
    std::int32_t a = 0, b = 0;
    const auto ra = std::from_chars(numbers.data(), numbers.data() + comma, a);
    const auto rb = std::from_chars(numbers.data() + comma + 1, numbers.data() + numbers.size(), b);
    if (ra.ec != std::errc{} || rb.ec != std::errc{})
        return false;
    first = b;
    second = a;
    return true;
}

void CQN_VeskDeviceSkyCut::WriteCalibration(std::int32_t a, std::int32_t b)
{
    SetText(fmt::format("CMD:21,{},{};", b, a));
    FlushAll();
}

void CQN_VeskDeviceSkyCut::AdjustMarkY(std::int32_t value)
{
    Send(fmt::format("MADJ0,{};", value));
}
void CQN_VeskDeviceSkyCut::AdjustMarkX(std::int32_t value)
{
    Send(fmt::format("MADJ{},0;", value));
}
void CQN_VeskDeviceSkyCut::ResetMarkAdjust()
{
    Send("MADJ0,0;");
}
void CQN_VeskDeviceSkyCut::SelectToolNumber(std::int32_t number)
{
    Send(fmt::format("P{};", number));
}

bool CQN_VeskDeviceSkyCut::SplitFirmware(std::string_view file, std::string& header, std::string& body)
{
    // The marker: a "P" and the next six bytes; a byte that breaks a started
    // marker is consumed, so it never starts a marker itself.
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < file.size() && start == std::string_view::npos;) {
        if (file[i] != 'P') {
            ++i;
            continue;
        }
        std::size_t k = 1;
        while (k < kMarker.size() && i + k < file.size() && file[i + k] == kMarker[k])
            ++k;
        if (k == kMarker.size())
            start = i;
        else
            i += k + 1;
    }
    if (start == std::string_view::npos)
        return false;
    const std::size_t pair = file.find(";;", start + kMarker.size());
    if (pair == std::string_view::npos)
        return false;
    std::size_t after = pair + 2;
    while (after < file.size() && file[after] == ';')
        ++after;
    if (after >= file.size() || file[after] != 'P')
        return false;
    header = std::string(file.substr(start, pair + 1 - start));
    body = std::string(file.substr(after - 2));
    return true;
}

bool CQN_VeskDeviceSkyCut::SendFileToMachine(const std::string& path)
{
    firmwareLoaded_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    if (file.size() > kLargestFirmware || !SplitFirmware(file, header_, body_))
        return false;
    firmwarePath_ = path;
    firmwareLoaded_ = true;
    return true;
}

bool CQN_VeskDeviceSkyCut::SendFirmwareHeader()
{
    std::uint32_t written = 0;
    return connection &&
           connection->Write(reinterpret_cast<const std::uint8_t*>(header_.data()),
                             static_cast<std::uint32_t>(header_.size()), written) &&
           written == header_.size();
}

bool CQN_VeskDeviceSkyCut::WaitFirmwareReady()
{
    std::string reply;
    return ReadUntil(reply, "PGREADY");
}

bool CQN_VeskDeviceSkyCut::SendFirmwareBody()
{
    int failures = 0;
    std::size_t at = 0;
    while (at < body_.size()) {
        if (Cancelled())
            return false;
        const std::size_t n = std::min(kBodyPiece, body_.size() - at);
        const std::uint32_t written = WriteSome(std::string_view(body_).substr(at, n));
        at += written;
        if (written != n && ++failures > kAttempts)
            return false;
        if (n == kBodyPiece)
            Sleep(10);
    }
    return true;
}

bool CQN_VeskDeviceSkyCut::WaitFirmwareDone()
{
    std::string reply;
    (void)ReadUntil(reply, ";");
    return reply.find("PGOK") != std::string::npos;
}

bool CQN_VeskDeviceSkyCut::CheckMachineReady()
{
    if (!firmwareLoaded_)
        return false;
    bool ready = false;
    for (int attempt = 0; attempt < kAttempts && !ready && !Cancelled(); ++attempt)
        ready = SendFirmwareHeader() && WaitFirmwareReady();
    return ready && SendFirmwareBody() && WaitFirmwareDone();
}

// --- the Siser variant ----------------------------------------------------------------------

CQN_VeskDeviceSiser::CQN_VeskDeviceSiser(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceSkyCut(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_SkyCut, transports))
{
}

void CQN_VeskDeviceSiser::EndPage()
{
    text += printAndCutMode ? "!PG;!PG;" : "!PG;";
}

void CQN_VeskDeviceSiser::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y,
                                         std::int32_t a, std::int32_t b)
{
    (void)marks, (void)x, (void)y;
    text += fmt::format("IN;TB26,{},{};CT1;", b, a);
}

void CQN_VeskDeviceSiser::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    (void)tool;
    text += "PU;";
    FlushAll();
}

void CQN_VeskDeviceSiser::MoveBackAfterPause(std::int32_t dx, std::int32_t y)
{
    (void)dx, (void)y;
    MoveTo(0, 0);
    FlushAll();
    text += "!PG;";
    FlushAll();
}
