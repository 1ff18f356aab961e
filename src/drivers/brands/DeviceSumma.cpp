#include "drivers/brands/DeviceSumma.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterTypes.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

namespace {

/// The mark layout of the sets that load their marks in both directions.
constexpr int kOposXYLayout = 12;

} // namespace

CQN_VeskDeviceSumma::CQN_VeskDeviceSumma(CQN_VeskCutter& brand, CQN_Clock& c,
                                         CQN_TransportFactory& transports)
    : CQN_VeskDeviceSumma(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Summa, transports))
{
}

CQN_VeskDeviceSumma::CQN_VeskDeviceSumma(CQN_VeskCutter& brand, CQN_Clock& c,
                                         std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, c, std::move(holder))
{
    chunkSize = 64;
    chunkDelay = 20;
    connected = false;
}

bool CQN_VeskDeviceSumma::Dmpl() const
{
    const CQN_VeskCutterSettings* model = Model();
    return model && model->cmd_lang == static_cast<std::int32_t>(CommandLanguage::Dmpl);
}

bool CQN_VeskDeviceSumma::GetInitString()
{
    if (blockWaiting_) {
        FlushAll();
        blockWaiting_ = false;
    }
    SetText(Dmpl() ? ";:ECN A U " : "IN;PA;");
    return true;
}

void CQN_VeskDeviceSumma::SendEndOfJob(std::int32_t flags)
{
    if (!connection || !connection->IsAnyOpen())
        return;
    const bool home = flags & kEndJobHome;
    if (Dmpl())
        SetText(home ? " U0,0 U @;" : " U e @");
    else
        SetText(home ? " PU0,0;PG;" : " PG;");
    FlushAll();
}

void CQN_VeskDeviceSumma::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                         std::int32_t mask)
{
    (void)up;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    const bool dmpl = Dmpl();
    if (mask & 2)
        AppendNumber(dmpl ? "V" : "VS", cutSpeed, ";");
    if (mask & 4)
        AppendNumber(dmpl ? "BP" : "FS", cutForce, ";");
    FlushAll();
}

void CQN_VeskDeviceSumma::PenUp(std::int32_t x, std::int32_t y)
{
    if (!Dmpl()) {
        AppendPoint("PU", x, y, ";");
        return;
    }
    // A second pen-up move to where the pen already waits says nothing new.
    if (lastMoveUp && lastUpX == x && lastUpY == y)
        return;
    AppendPoint("U", x, y, " ");
}

void CQN_VeskDeviceSumma::PenDown(std::int32_t x, std::int32_t y)
{
    if (Dmpl())
        AppendPoint("D", x, y, " ");
    else
        AppendPoint("PD", x, y, ";");
}

void CQN_VeskDeviceSumma::EndPage()
{
    text += Dmpl() ? "U @ " : " PG;";
}

void CQN_VeskDeviceSumma::BeginFlexCutSumma()
{
    if (action == CutAction::FlexCutSumma)
        return;
    text += Dmpl() ? "P6 " : "P6;";
    action = CutAction::FlexCutSumma;
}

bool CQN_VeskDeviceSumma::ReadMarksIfNeeded()
{
    const CQN_VeskCutterSettings* model = Model();
    if (!printAndCutMode || !model || !(model->mark_read_flags & 1))
        return true;
    return ReadModelMarks();
}

bool CQN_VeskDeviceSumma::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    const auto& corners = marks.ExpectedCorners();
    const MarkPoint& m0 = corners[0];
    const MarkPoint& m1 = corners[1];
    const MarkPoint& m3 = corners[3];
    const bool turned = context && context->orientation == 1;
    const auto xDistance = static_cast<std::int32_t>(turned ? m3.y - m1.y : m1.x - m0.x);
    const auto yDistance = static_cast<std::int32_t>(turned ? m1.x - m0.x : m3.y - m1.y);
    const auto size = static_cast<std::int32_t>(marks.GetSize() * 40.0 + 0.5); // 1/40 mm
    std::string block = "\x1b;@:";
    block += marks.GetLayoutType() == kOposXYLayout ? "SET SPECIAL_LOAD=OPOS_XY." : "SET SPECIAL_LOAD=OPOS.";
    block += fmt::format("SET MARKER_X_DIS={}.SET MARKER_Y_DIS={}.", xDistance, yDistance);
    block += fmt::format("SET MARKER_X_SIZE={}.SET MARKER_Y_SIZE={}.", size, size);
    block += "SET MARKER_X_N=2.LOAD_MARKERS.END.";
    text = block;
    blockWaiting_ = true;
    return true;
}

void CQN_VeskDeviceSumma::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    MarkAreaOrigin();
}

void CQN_VeskDeviceSumma::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    const CQN_VeskCutterSettings* model = Model();
    MoveTo(x + (model ? model->lx : 0), y + (model ? model->ly : 0));
}

bool CQN_VeskDeviceSumma::TestConnection()
{
    if (!OpenForTest())
        return false;
    if (Dmpl())
        SendEach({";:ECN A U0,100 D0,101 U0,0 U e "});
    else
        SendEach({"IN;PA;SP0;", "PU0,100;", "PD0,101;", "PU0,0;", " PG;"});
    return EndTest();
}
