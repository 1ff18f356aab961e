/*
 * Drives Mimaki cutters by overriding the few steps of the HPGL dialect base that its row of
 * settings cannot express. In a print-and-cut job the mark command opens with the same
 * initialisation text that otherwise starts the job, so only one of the two is sent. Speed, force
 * and blade-offset commands go out only when the model has software speed switched on, and the
 * offset text is remembered so that it is repeated only after a change. The connection test opens
 * the port itself and sends a fixed pattern.
 */
#include "drivers/dialect/DeviceMimaki.h"

#include "cutters/CutterSettings.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

namespace {

// Has no closing semicolon: in HPGL the letters of the next command end the one before. It serves
// the row, GetInitString and the mark block alike.
constexpr std::string_view kInit = "IN;IP0,0,1,1;ZB1";

constexpr HpglTexts kMimakiTexts =
    WithHpglMoves({.init = kInit, .endPage = " JE;", .jobHome = "PU0,0;JE;", .jobEnd = " JE;"});

const HpglDialectRow kMimakiRow{.className = "CQN_VeskDeviceMimaki",
                                .kind = DriverKind::Mimaki,
                                .holder = &CQN_VeskUsb_Mimaki,
                                .texts = kMimakiTexts,
                                .chunkSize = 64,
                                .chunkDelay = 20,
                                .endOfJob = EndOfJobGate::IfOpen,
                                .sensor = {.own = true, .signX = 1, .signY = 1},
                                .marksOrigin = MarksOrigin::MarkAreaByMachine,
                                .marksBeforeCut = MarksBeforeCut::Option,
                                .transfer = Transfer::ByPort,
                                .connectKeepsJob = true};

constexpr std::string_view kTestPattern =
    "ZB1;IN;IP0,0,1016,1016SC0,360,0,360;JA0,1;SP1FT1;PUPA2590,1797PDPA2590,2100PDPA2781,2100PDPA2781,1797"
    "PDPA2590,1797;IW;PUPA2923,0PUSP0;;JE;";

} // namespace

const HpglDialectRow& CQN_VeskDeviceMimaki::MimakiRow()
{
    return kMimakiRow;
}

// The base receives a finished connection holder, built from the holder entry of the same row, in
// place of the transport factory.
CQN_VeskDeviceMimaki::CQN_VeskDeviceMimaki(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(kMimakiRow, brand, c, std::make_unique<CQN_VeskUsb_Brand>(*kMimakiRow.holder, transports))
{
}

bool CQN_VeskDeviceMimaki::GetInitString()
{
    if (!printAndCutMode)
        SetText(kInit);
    return true;
}

// The "JR" text has to come before "JE;", which ends the job frame.
void CQN_VeskDeviceMimaki::EndPage()
{
    if (printAndCutMode)
        text += " JR0,1,1;";
    text += " JE;";
}

// The first speed is ignored and the mask chooses the rest: mask 6 with speed 30 and force 60 adds
// "VS30;ZF60;", while mask 1 adds nothing and only flushes what is pending.
void CQN_VeskDeviceMimaki::SendSpeedForce(std::int32_t, std::int32_t cutSpeed, std::int32_t cutForce,
                                          std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (mask & 2)
        AppendNumber("VS", cutSpeed, ";");
    if (mask & 4)
        AppendNumber("ZF", cutForce, ";");
    FlushAll();
}

// Appends without flushing, so the command travels with the text that follows. An empty command is
// remembered as well: it adds nothing, but the next real command then differs and is sent again.
void CQN_VeskDeviceMimaki::SendToolText(bool draw)
{
    CQN_VeskCutterSettings* model = Model();
    const CQN_VeskCutterSettingsToolData* tool = model ? (draw ? model->GetDrawToolData(0) : model->GetCutToolData(0))
                                                       : nullptr;
    if (!tool || !model->use_softsp)
        return;
    const std::string command = model->GetBladeOffsetCommand(*tool);
    if (command != brandText) {
        text += command;
        brandText = command;
    }
}

// The base goes first, so the blade offset follows whatever text the base appends for the action.
void CQN_VeskDeviceMimaki::BeginCutAction()
{
    CQN_VeskDeviceHpglDialect::BeginCutAction();
    SendToolText(false);
}

void CQN_VeskDeviceMimaki::BeginScoreAction()
{
    CQN_VeskDeviceHpglDialect::BeginScoreAction();
    SendToolText(false); // scoring uses the cut tool's record
}

void CQN_VeskDeviceMimaki::BeginDrawAction()
{
    CQN_VeskDeviceHpglDialect::BeginDrawAction();
    SendToolText(true);
}

// With marks 8000 apart in x and 5000 in y, an unturned mat sends "JS,8000,5000;" and a turned one
// "JS,5000,8000;". Segmented marks replace only the first number, by the height of the current
// window.
bool CQN_VeskDeviceMimaki::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    const auto& m = marks.ExpectedCorners();
    const bool turned = context && context->orientation == 1;
    const auto a = static_cast<std::int32_t>(turned ? m[3].y - m[1].y : m[1].x - m[0].x);
    const auto b = static_cast<std::int32_t>(turned ? m[1].x - m[0].x : m[3].y - m[1].y);
    // On segmented marks the machine reads one segment's length along.
    const std::int32_t along = markSegments ? static_cast<std::int32_t>(markWindowY1 - markWindowY0) : a;
    SetText(kInit);
    AppendPoint("JS,", along, b, ";");
    text += "JD5,3;";
    FlushAll();
    // The machine needs about 2.5 s to find the marks; a cancel ends the wait.
    for (int i = 0; i < 50 && Sleep(50); ++i) {
    }
    // No answer is read back, so true means only that the command went out and the wait is over,
    // whether by time or by cancel.
    return true;
}

bool CQN_VeskDeviceMimaki::TestConnection()
{
    if (!cutter || !Model())
        return false;
    UseTestLog("VESK_CutLog.txt");
    // Larger than the whole pattern, so the pattern is not split into the row's 64-byte chunks.
    chunkSize = 5000;
    // The test pattern goes to a spooled machine as documents of their own;
    // the model's choice is back once the port is open.
    CQN_CommSettings& comm = Model()->comm;
    const bool perWrite = comm.documentPerWrite;
    comm.documentPerWrite = true;
    const bool opened = OpenForTest();
    // Put back before the result is checked, so a failed opening does not leave the user's setting
    // changed.
    comm.documentPerWrite = perWrite;
    if (!opened) {
        UseTestLog({});
        return false;
    }
    SetText(kTestPattern);
    FlushAll();
    // The port has to be still open here, so the transfer is committed before EndTest.
    CommitTransfer();
    const bool ok = EndTest();
    UseTestLog({});
    return ok;
}
