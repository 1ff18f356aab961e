/*
 * Chooses the texts of a cutter that may speak HPGL, DMPL or neither, and words its
 * registration-mark request. The row holds the fixed settings and goes to the base driver at
 * construction, while Texts() looks up the model's command language on each call and keeps nothing
 * of it in between. One model number, kShortEndModel, steers both the end texts and the form of
 * the mark request.
 */
#include "drivers/dialect/DeviceAmCoZa.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "transports/VeskUsb_Brand.h"

namespace {

constexpr HpglTexts kAmCoZaHpgl = WithHpglMoves(
    {.init = "IN;PA;SP1;", .endPage = "!PG;@;@", .jobHome = "U0,0;!PG;@;@", .jobEnd = "!PG;@;@"});
// The init and pen texts follow kAmCoZaHpgl, but the three end texts are written out here, so a
// change to the ends above does not reach this copy.
constexpr HpglTexts kAmCoZaHpglShortEnd = [] {
    HpglTexts t = kAmCoZaHpgl;
    t.endPage = "!PG;";
    t.jobHome = "U0,0;!PG;";
    t.jobEnd = "!PG;";
    return t;
}();
constexpr HpglTexts kAmCoZaDmpl{.init = ";:H A L0 ECN U ",
                                .upPrefix = " U",
                                .upSuffix = ";",
                                .downPrefix = "D",
                                .downSuffix = ";",
                                .endPage = " U F @ ",
                                .jobHome = " U0,0 U F @ ",
                                .jobEnd = " U F @ "};
constexpr HpglTexts kAmCoZaSilent{.silent = true, .jobSets = false};
constexpr int kMarkAreaModels[] = {16, 17, 18, 19, 20};

// The texts named here are the silent set; the HPGL and DMPL ones come in through Texts().
const HpglDialectRow kAmCoZaRow{.className = "CQN_VeskDeviceAmCoZa",
                                .kind = DriverKind::AmCoZa,
                                .holder = &CQN_VeskUsb_AmCoZa,
                                .texts = kAmCoZaSilent,
                                .chunkSize = 32,
                                .chunkDelay = 20,
                                .endOfJob = EndOfJobGate::IfOpen,
                                .tool = ToolSelect::SpChangedFlushed,
                                .sensor = {.own = true, .signX = 1, .signY = 1},
                                .cross = CrossForm::AtHead,
                                .marksOrigin = MarksOrigin::MarkArea,
                                .marksOriginModels = kMarkAreaModels,
                                .marksBeforeCut = MarksBeforeCut::Option,
                                .transfer = Transfer::ByPort,
                                .connectKeepsJob = true,
                                .finish = FinishForm::Advance};

} // namespace

const HpglDialectRow& CQN_VeskDeviceAmCoZa::AmCoZaRow()
{
    return kAmCoZaRow;
}

CQN_VeskDeviceAmCoZa::CQN_VeskDeviceAmCoZa(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(kAmCoZaRow, brand, c, std::make_unique<CQN_VeskUsb_Brand>(*kAmCoZaRow.holder, transports))
{
}

const HpglTexts& CQN_VeskDeviceAmCoZa::Texts() const
{
    const CQN_VeskCutterSettings* model = Model();
    const std::int32_t language = model ? model->cmd_lang : 0;
    if (language == static_cast<std::int32_t>(CommandLanguage::Dmpl))
        return kAmCoZaDmpl;
    // DMPL has already returned, so only HPGL gets past this test to the choice of end texts.
    // Without a cutter that choice falls to the long ends.
    if (language != static_cast<std::int32_t>(CommandLanguage::Hpgl))
        return kAmCoZaSilent;
    const bool shortEnd = cutter && cutter->GetModelIndex() == kShortEndModel;
    return shortEnd ? kAmCoZaHpglShortEnd : kAmCoZaHpgl;
}

void CQN_VeskDeviceAmCoZa::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y,
                                          std::int32_t a, std::int32_t b)
{
    (void)marks, (void)x, (void)y;
    const bool shortForm = cutter && cutter->GetModelIndex() == kShortEndModel;
    // b goes out before a: with a = 100 and b = 200 the usual form reads "TB26,0,200,100;CT1;".
    AppendNumber(shortForm ? "TB25," : "TB26,0,", b, ",");
    AppendNumber("", a, ";CT1;");
}
