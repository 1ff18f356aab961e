#include "drivers/brands/DeviceRoland.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

namespace {

constexpr char kEsc = '\x1b';

} // namespace

CQN_VeskDeviceRoland::CQN_VeskDeviceRoland(CQN_VeskCutter& brand, CQN_Clock& c,
                                           CQN_TransportFactory& transports)
    : CQN_VeskDeviceRoland(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Roland, transports))
{
}

CQN_VeskDeviceRoland::CQN_VeskDeviceRoland(CQN_VeskCutter& brand, CQN_Clock& c,
                                           std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpglGeneric(brand, c, std::move(holder))
{
    chunkSize = 2048;
    bufferMoves = true;
    connected = false;
}

void CQN_VeskDeviceRoland::RefreshAxes()
{
    axesSwapped_ = cutter && cutter->GetModelIndex() == kSwappedModel;
}

void CQN_VeskDeviceRoland::SendInit()
{
    RefreshAxes();
}

void CQN_VeskDeviceRoland::SendEndOfJob(std::int32_t flags)
{
    // The epilogue ends the machine's job; nothing is sent here.
    (void)flags;
    (void)(connection && connection->IsAnyOpen());
}

void CQN_VeskDeviceRoland::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                          std::int32_t mask)
{
    (void)up;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (cutter && cutter->GetModelIndex() == kSwappedModel) {
        if (mask & 2)
            text += fmt::format("VS{}.{};", cutSpeed / 10, cutSpeed % 10); // tenths
    } else {
        if (mask & 2)
            AppendNumber("VS", cutSpeed, ";");
        if (mask & 4)
            AppendNumber("!FS", cutForce, ";");
    }
    FlushAll();
}

bool CQN_VeskDeviceRoland::GetInitString()
{
    text += "IN;PA0,0;";
    return true;
}

void CQN_VeskDeviceRoland::PenUp(std::int32_t x, std::int32_t y)
{
    if (axesSwapped_)
        AppendPoint("PU", y, x, ";");
    else
        AppendPoint("PU", x, y, ";");
}

void CQN_VeskDeviceRoland::PenDown(std::int32_t x, std::int32_t y)
{
    if (axesSwapped_)
        AppendPoint("PD", y, x, ";");
    else
        AppendPoint("PD", x, y, ";");
}

bool CQN_VeskDeviceRoland::SendPrologue()
{
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    const CQN_VeskCutterSettings* model = Model();
    if (!marks || !model) {
        error = DriverError::General;
        return false;
    }
    std::string header{kEsc, 'E', kEsc};
    header += "%-12345X@PJL RESET\n";
    header += "@PJL SET CAMMGL3 = !FS,ON\n";
    header += "@PJL SET CUTQUALITY = 0\n";
    if (printAndCutMode) {
        // The machine finds the crop marks itself from their size and spacing.
        const double h = marks->GetSize() / 25.4 * 0.5; // half the mark, inches
        const MarkRect& area = marks->GetMarkArea();
        const auto a = static_cast<std::int32_t>(model->uix * h);
        const auto b = static_cast<std::int32_t>(model->uiy * h);
        const auto w = static_cast<std::int32_t>(model->uix * (area.right - area.left - 2 * h));
        const auto v = static_cast<std::int32_t>(model->uiy * (area.bottom - area.top - 2 * h));
        const bool turned = context && context->orientation == 1;
        header += fmt::format("@PJL DO CROPMARK {},{},{},{},{}\n", a, b, turned ? w : v, turned ? v : w,
                              marks->GetLayoutType() == static_cast<int>(MarkLayout::Four) ? 4 : 3);
    }
    header += "@PJL ENTER LANGUAGE = CAMMGL3\n;";
    SetText(header);
    FlushAll();
    Sleep(100);
    RefreshAxes();
    return true;
}

void CQN_VeskDeviceRoland::SendEpilogue(std::int32_t rowsSent, std::int32_t rowCount)
{
    (void)rowsSent, (void)rowCount;
    text += '\n';
    text += kEsc;
    text += "%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n";
    FlushAll();
}

void CQN_VeskDeviceRoland::BeginCutAction()
{
    action = CutAction::Cut;
    CQN_VeskCutterSettings* model = Model();
    const CQN_VeskCutterSettingsToolData* tool = model ? model->GetCutToolData(0) : nullptr;
    if (!tool)
        return;
    // Device steps of 1/1016 inch to micrometres, rounded.
    const auto micrometres = static_cast<std::int32_t>(tool->bl_off / 1016.0 * 25.4 * 1000.0 + 0.5);
    if (sentBladeOffset_ != micrometres) {
        AppendNumber("!ST1,", micrometres, ";");
        sentBladeOffset_ = micrometres;
    }
}

void CQN_VeskDeviceRoland::BeginDrawAction()
{
    text += "!ST0;";
    action = CutAction::Draw;
}

bool CQN_VeskDeviceRoland::DropConnection()
{
    return connection ? connection->CloseTransport() : true;
}

bool CQN_VeskDeviceRoland::TestConnection()
{
    if (!OpenForTest())
        return false;
    RefreshAxes();
    SendEach({"IN;PA;", axesSwapped_ ? "PU0,2000;" : "PU2000,0;", "PU0,0;", "!PG;"});
    return EndTest();
}

void CQN_VeskDeviceRoland::JogLeft(int stepIndex)
{
    MoveTo(posX - GetJogStep(stepIndex), posY);
    FlushAll();
}

void CQN_VeskDeviceRoland::JogRight(int stepIndex)
{
    MoveTo(posX + GetJogStep(stepIndex), posY);
    FlushAll();
}

void CQN_VeskDeviceRoland::JogUp(int stepIndex)
{
    MoveTo(posX, posY + GetJogStep(stepIndex));
    FlushAll();
}

void CQN_VeskDeviceRoland::JogDown(int stepIndex)
{
    MoveTo(posX, posY - GetJogStep(stepIndex));
    FlushAll();
}

void CQN_VeskDeviceRoland::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    const CQN_VeskCutterSettings* model = Model();
    if (!marks || !model)
        return;
    const MarkRect& area = marks->GetMarkArea();
    const bool turned = context && context->orientation == 1;
    double p = model->uix * (turned ? area.left : area.right);
    double q = model->uiy * area.bottom;
    // Onto the machine's axes as the cut's points go: a turned mat is cut
    // rotated by 90 degrees.
    CQN_VeskCutPlacement axes;
    SetCutRotation(axes, turned ? 90 : 0, context ? context->matWidth : 12.0,
                   context ? context->matHeight : 12.0);
    cutter->FlipPoint(p, q, axes.rotation);
    originX = static_cast<std::int32_t>(-p);
    originY = static_cast<std::int32_t>(-q);
}
