#include "drivers/brands/DeviceVevorSmart.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

namespace {

/// The progress message that asks the user to load the mat.
constexpr int kLoadMatMessage = 610;
/// How long the machine may scan the marks, ms.
constexpr std::int64_t kScanLimit = 120000;

} // namespace

CQN_VeskDeviceVevorSmart::CQN_VeskDeviceVevorSmart(CQN_VeskCutter& brand, CQN_Clock& c,
                                                   CQN_TransportFactory& transports)
    : CQN_VeskDeviceVevorSmart(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_VevorSmart, transports))
{
}

CQN_VeskDeviceVevorSmart::CQN_VeskDeviceVevorSmart(CQN_VeskCutter& brand, CQN_Clock& c,
                                                   std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    crossOffsetX = crossOffsetY = 500;
    chunkSize = 56;
    chunkDelay = 20;
    bufferMoves = true;
    singleWrite = true;
}

std::optional<CQN_VeskDeviceVevorSmart::Status> CQN_VeskDeviceVevorSmart::PollStatus()
{
    if (log)
        log->WriteLine("GetStatus");
    SetText("TB42;");
    FlushAll();
    Sleep(100);
    std::uint8_t buffer[64];
    std::uint32_t count = 0;
    if (!connection || !connection->Read(buffer, sizeof buffer, count))
        return std::nullopt;
    const std::string_view reply(reinterpret_cast<const char*>(buffer), count);
    if (count == 0)
        return Status::None;
    if (log)
        log->Printf("Status: %s", std::string(reply));
    static constexpr std::pair<std::string_view, Status> kStates[] = {
        {"LOADING", Status::Loading}, {"LOADPRESSED", Status::LoadPressed}, {"LOADSUCCESS", Status::Loaded},
        {"START", Status::Start},     {"BUSY", Status::Busy},               {"CUTSUCCESS", Status::CutSuccess},
        {"CUTOVER", Status::CutOver}};
    for (const auto& [word, state] : kStates)
        if (reply.find(word) != std::string_view::npos)
            return state;
    return Status::None;
}

CQN_VeskDeviceVevorSmart::Status CQN_VeskDeviceVevorSmart::GetMachineStatus()
{
    return PollStatus().value_or(Status::None);
}

bool CQN_VeskDeviceVevorSmart::SendMatCommand()
{
    if (log)
        log->WriteLine("MatCommand");
    const CQN_VeskCutterSettings* model = Model();
    const double width = context ? context->matWidth : 12.0;
    const bool mat = model && model->use_carrier;
    SetText(fmt::format("setmat:{};JS{},{};", mat ? 1 : 0, 12192, static_cast<std::int32_t>(width * 1016 + 0.5)));
    FlushAll();
    return true;
}

bool CQN_VeskDeviceVevorSmart::WaitForMat(std::int32_t pauseMs)
{
    (void)GetMachineStatus();
    SendMatCommand();
    if (progress) {
        progress->EnsureMutex();
        progress->busy = true;
        progress->SetMessageId(kLoadMatMessage);
    }
    if (ToFile())
        return true;
    // The user loads the mat in their own time: no limit, only a cancel or a
    // dead link ends the wait.
    std::optional<Status> state = PollStatus();
    while (state && *state != Status::Loaded) {
        Sleep(pauseMs);
        if (progress) {
            progress->Lock();
            progress->busy = true;
        }
        state = PollStatus();
        if (progress)
            progress->Unlock();
        if (Cancelled()) {
            CancelCut();
            return false;
        }
    }
    if (!state) {
        error = DriverError::General;
        return false;
    }
    return true;
}

bool CQN_VeskDeviceVevorSmart::GetInitString()
{
    if (!printAndCutMode) {
        if (!WaitForMat(200))
            return false;
        Sleep(100);
    }
    SetText("IN;\r\n");
    return true;
}

bool CQN_VeskDeviceVevorSmart::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    const auto& m = marks.ExpectedCorners();
    const bool turned = context && context->orientation == 1;
    const double dx = turned ? m[1].x - m[0].x : m[3].y - m[1].y;
    const double dy = turned ? m[3].y - m[1].y : m[1].x - m[0].x;
    if (!WaitForMat(100))
        return false;
    SetText(fmt::format("TB27,{},{},{},{};", static_cast<std::int32_t>(m[0].x), static_cast<std::int32_t>(m[0].y),
                        static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)));
    FlushAll();
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Scanning));
    if (ToFile())
        return true;
    Sleep(500);
    std::string reply;
    const ClockTime start = clock.Now();
    for (;;) {
        if (Cancelled()) {
            CancelCut();
            return false;
        }
        std::uint8_t buffer[96];
        std::uint32_t count = 0;
        if (!connection || !connection->Read(buffer, sizeof buffer, count))
            return false; // the link is gone
        reply.append(reinterpret_cast<const char*>(buffer), count);
        if (reply.find("TB27:SUCCESS") != std::string::npos)
            return true;
        if (reply.find("TB27:FAIL") != std::string::npos || clock.Now() - start > Milliseconds(kScanLimit)) {
            CancelCut();
            return false;
        }
        if (count == 0)
            Sleep(10);
    }
}

bool CQN_VeskDeviceVevorSmart::CancelCut()
{
    // Written at once: a cancel keeps whatever the text still holds back.
    text.clear();
    if (connection && !ToFile())
        (void)connection->Write("TB66;");
    if (progress)
        progress->busy = false;
    return true;
}

bool CQN_VeskDeviceVevorSmart::TestConnection()
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    UseTestLog("VESK_CutLog.txt");
    // The test sends its few texts whole; a cut after it goes out in the
    // machine's own chunks again.
    const auto cutChunk = chunkSize;
    chunkSize = 5000;
    model->comm.documentPerWrite = true;
    bool ok = OpenForTest();
    if (ok) {
        SendEach({"IN;\r\nSP1;", "PU0,500;", "PU0,0;", "SP2;PU0,0;PG;"});
        ok = EndTest();
    }
    chunkSize = cutChunk;
    UseTestLog({});
    return ok;
}

void CQN_VeskDeviceVevorSmart::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                              std::int32_t mask)
{
    (void)up;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (mask & 2)
        AppendNumber("VS", cutSpeed * 10, ";");
    if (mask & 4) {
        force = cutForce;
        AppendNumber("FS", cutForce * 10, ";");
    }
}

void CQN_VeskDeviceVevorSmart::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    if (TakeHolder(tool))
        AppendNumber("SP", holderNumber + 1, ";");
}

void CQN_VeskDeviceVevorSmart::AddFamilyOffsets(std::int32_t& x, std::int32_t& y)
{
    AddHolderAndSensorShift(x, y);
}

void CQN_VeskDeviceVevorSmart::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskCutterSettings* model = Model();
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!printAndCutMode || !marks || !model || model->GetRegMarkKind() != MarkReading::BySensor)
        return;
    const MarkRect& area = marks->GetMarkArea();
    const auto x = static_cast<std::int32_t>(-(area.left * 1016));
    if (context && context->orientation == 1) {
        originX = x;
        originY = static_cast<std::int32_t>(-(area.top * 1016));
    } else {
        const double height = context ? context->matHeight : 12.0;
        originX = static_cast<std::int32_t>(-((height - area.bottom) * 1016));
        originY = x;
    }
}

void CQN_VeskDeviceVevorSmart::PenUp(std::int32_t x, std::int32_t y)
{
    AppendPoint("PU", x, y, ";");
}

void CQN_VeskDeviceVevorSmart::PenDown(std::int32_t x, std::int32_t y)
{
    AppendPoint("PD", x, y, ";");
}

void CQN_VeskDeviceVevorSmart::EndPage()
{
    text += "PG;";
}

void CQN_VeskDeviceVevorSmart::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    MoveTo(x, y);
}
