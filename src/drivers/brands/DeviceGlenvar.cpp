/*
 * Turns pen moves, page ends, job ends and mark steps into command text, gathered in the inherited
 * buffer and handed on by the flush calls. Two settings choose the wording: commandStyle, which
 * GetInitString switches to 0 for model 3, and print-and-cut mode, which overrides the style for
 * pen moves on the other models. Model 3 therefore needs GetInitString before its first move.
 * Marks divide the same way: model 3 is sent a search command by ReadRegMarks, while the others
 * are told the area's size by BeforeSendCommands.
 */
#include "drivers/brands/DeviceGlenvar.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

CQN_VeskDeviceGlenvar::CQN_VeskDeviceGlenvar(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceGlenvar(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Glenvar, transports))
{
}

CQN_VeskDeviceGlenvar::CQN_VeskDeviceGlenvar(CQN_VeskCutter& brand, CQN_Clock& c,
                                             std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    crossOffsetX = crossOffsetY = 500;
    chunkSize = 64;
    chunkDelay = 20;
}

bool CQN_VeskDeviceGlenvar::ModelIs(int number) const
{
    // Without a cutter no number matches, so the driver then acts as one of the models other than
    // 3.
    return cutter && cutter->GetModelIndex() == number;
}

bool CQN_VeskDeviceGlenvar::MachineReadsMarks() const
{
    const CQN_VeskCutterSettings* model = Model();
    return printAndCutMode && model && model->GetRegMarkKind() == MarkReading::BySensor;
}

bool CQN_VeskDeviceGlenvar::GetInitString()
{
    if (ModelIs(kHpglModel)) {
        commandStyle = 0;
        bufferMoves = true;
        chunkSize = 1024;
        SetText("IN;PA;");
        return true;
    }
    // Model 3 has already returned, so the HPGL text here needs a commandStyle set to 0 from
    // outside.
    SetText(commandStyle == 1 ? ";:H A L0 EC1 U;" : "IN;PA;PU;");
    return true;
}

void CQN_VeskDeviceGlenvar::SendInitExtra()
{
    text += commandStyle == 1 ? "U;" : "PU;";
}

void CQN_VeskDeviceGlenvar::PenUp(std::int32_t x, std::int32_t y)
{
    const auto add = [&] {
        if (printAndCutMode && !ModelIs(kHpglModel))
            AppendPoint("M", x, y, " ");
        else
            AppendPoint(commandStyle == 1 ? "U" : "PU", x, y, ";");
    };
    add();
    Flush(false, false);
    add(); // these machines take each pen-up move twice
}

void CQN_VeskDeviceGlenvar::PenDown(std::int32_t x, std::int32_t y)
{
    if (printAndCutMode && !ModelIs(kHpglModel))
        AppendPoint("K", x, y, " ");
    else
        AppendPoint(commandStyle == 1 ? "D" : "PD", x, y, ";");
}

char CQN_VeskDeviceGlenvar::CommandTerminator() const
{
    // The same test as in PenUp and PenDown, which end these moves with a blank; change the three
    // together.
    return printAndCutMode && !ModelIs(kHpglModel) ? '\0' : ';';
}

void CQN_VeskDeviceGlenvar::EndPage()
{
    text += commandStyle == 1 ? " @;" : "PG;";
}

void CQN_VeskDeviceGlenvar::SendEndOfJob(std::int32_t flags)
{
    // Cleared ahead of the early return, so a silent end also forgets the remembered position.
    panelShiftX = panelShiftY = 0;
    if (!initialised || (flags & kEndJobSilent))
        return;
    // Home wins over remember: with flags 1 + 2 the shift stays 0.
    if (flags & kEndJobHome) {
        text += commandStyle == 1 ? "U0,0 @" : "PU0,0;PG;";
    } else {
        if (flags & kEndJobRemember)
            panelShiftX = posX, panelShiftY = posY;
        text += commandStyle == 1 ? " @" : "PG;";
    }
    FlushAll();
    Sleep(2000);
}

void CQN_VeskDeviceGlenvar::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    const CQN_VeskCutterSettings* model = Model();
    MoveTo(x - (model ? model->lx : 0), y - (model ? model->ly : 0));
}

bool CQN_VeskDeviceGlenvar::SetMarkSensorOffset(std::int32_t x, std::int32_t y)
{
    const CQN_VeskCutterSettings* model = Model();
    // 1016 steps per inch stand in for a missing or non-positive value, which also avoids dividing
    // by zero. With it, x = 508 is written as -12.70 and y = 1016 as 25.40.
    const double ux = model && model->uix > 0 ? model->uix : 1016.0;
    const double uy = model && model->uiy > 0 ? model->uiy : 1016.0;
    SetText(fmt::format("$A,{:.2f};$B,{:.2f};$$", -(x / ux * 25.4), y / uy * 25.4));
    FlushAll();
    return true;
}

bool CQN_VeskDeviceGlenvar::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    if (!ModelIs(kHpglModel))
        return true;
    const auto& m = marks.ExpectedCorners();
    // Corners (0,0), (1000,0) and m[3] = (1000,2000) give "TB25,2000,1000", or "TB25,1000,2000"
    // when turned.
    const bool turned = context && context->orientation == 1;
    const auto a = static_cast<std::int32_t>(turned ? m[1].x - m[0].x : m[3].y - m[1].y);
    const auto b = static_cast<std::int32_t>(turned ? m[3].y - m[1].y : m[1].x - m[0].x);
    SetText(fmt::format("TB25,{},{};CT1;", a, b));
    FlushAll();
    return true;
}

bool CQN_VeskDeviceGlenvar::ReadMarksIfNeeded()
{
    if (!MachineReadsMarks() || !ModelIs(kHpglModel))
        return true;
    return ReadModelMarks();
}

bool CQN_VeskDeviceGlenvar::BeforeSendCommands()
{
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!MachineReadsMarks() || ModelIs(kHpglModel) || !marks)
        return true;
    const MarkRect& area = marks->GetMarkArea();
    // An area 2 wide and 3 high is sent as "I1600,2400", or as "I2400,1600" when turned.
    const auto w = static_cast<std::int32_t>((area.right - area.left) * 800);
    const auto h = static_cast<std::int32_t>((area.bottom - area.top) * 800);
    const bool turned = context && context->orientation == 1;
    text += fmt::format("U U0,0, D0,0,0,80 I{},{} GP; ", turned ? h : w, turned ? w : h);
    FlushAll();
    return true;
}

void CQN_VeskDeviceGlenvar::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    if (ModelIs(1) || ModelIs(2) || ModelIs(kHpglModel))
        MarkAreaOrigin();
}
