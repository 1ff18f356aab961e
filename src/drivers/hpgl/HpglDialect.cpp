/*
 * Drives a family of HPGL-style cutters from one constant table: a row describes how a machine
 * differs, and the class branches on that row. FindHpglDialect picks the row by driver kind, the
 * constructor copies its starting values into the inherited fields, and later calls read the rest
 * from row_. Wording comes from Texts(), which tries the command language, then the model number,
 * then the row. Methods put commands in the shared buffer text and FlushAll sends them on. SetText
 * starts that buffer afresh while += keeps what is waiting, so the order of calls matters.
 * Behaviour a row does not override goes to CQN_VeskDeviceHpgl.
 */
#include "drivers/hpgl/HpglDialect.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "drivers/marks/MarkReply.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The texts that recur across the table.
constexpr HpglTexts kHpglSemicolon = WithHpglMoves({});
// Reached only through a row's dmpl pointer, when the model's command language is DMPL; the
// Quellmark and Ramtin rows set it.
constexpr HpglTexts kDmpl{.init = ";:H A L0 ECN U ", .endPage = "U F @ "};
// With jobSets off, SendEndOfJob appends the closing text to whatever is still waiting in the
// buffer instead of starting the buffer again.
constexpr HpglTexts kAsc365{.init = ";:H A L0 ECN U ",
                            .endPage = "U F @ ",
                            .jobHome = "U0,0 UF @ ",
                            .jobEnd = " UF @ ",
                            .jobSets = false,
                            .crossEnd = " U F @ "};
// Many rows share these texts and kJinka copies them, so an edit here changes the bytes sent to a
// whole group of machines. Give a single machine its own copy instead.
constexpr HpglTexts kBridge{
    .init = ";:H A L0 ECN U ", .endPage = "U F @ ", .jobHome = "U0,0 U F @ ", .jobEnd = "U F @ "};
// Copies kBridge at compile time and changes one field, so later edits to kBridge carry over. Only
// the page end differs, by the missing trailing blank.
constexpr HpglTexts kJinka = [] {
    HpglTexts t = kBridge;
    t.endPage = "U F @";
    return t;
}();
constexpr HpglTexts kRedsail = WithHpglMoves({.endPage = "PG;"});
constexpr HpglTexts kHpglShortInit = WithHpglMoves({.init = "IN;PA;"});
// kJiaChen starts from this set as well. The jobRemember text replaces jobEnd when a job ends with
// its position remembered, which needs endRemembers in the row.
constexpr HpglTexts kDgi = WithHpglMoves({.init = "IN;PU;SP1;PA;",
                                          .endPage = "PG;",
                                          .jobHome = "PU0,0;PU; ",
                                          .jobEnd = "PU; ",
                                          .jobRemember = "PU;"});
constexpr HpglTexts kJiaChen = [] {
    HpglTexts t = kDgi;
    t.init = "IN;PU;PA;";
    t.endPage = "!PG;U F U @";
    return t;
}();
constexpr HpglTexts kLiyu =
    WithHpglMoves({.jobHome = "U0,0;!PG; ", .jobEnd = "!PG; ", .jobRemember = "!PG;"});
constexpr HpglTexts kGerCutter = WithHpglMoves({.init = ";:H A L0 ECN U ",
                                                .endPage = ";!PG;",
                                                .jobHome = "PU0,0;!PG;",
                                                .jobEnd = "!PG;",
                                                .jobSets = false,
                                                .crossEnd = "PU0,0;!PG;"});
constexpr HpglTexts kPowerCut =
    WithHpglMoves({.endPage = "PU;PG;", .jobHome = "PU0,0;PG;", .jobEnd = "PG;", .jobSets = false});
// Takes over the job texts of kPowerCut, including jobSets being off, and differs only in how a
// page ends.
constexpr HpglTexts kRheinstern = [] {
    HpglTexts t = kPowerCut;
    t.endPage = "!PG;";
    return t;
}();

constexpr HpglTexts kSecaboOthers =
    WithHpglMoves({.jobHome = "PU0,0;PG;", .jobEnd = "!PG;", .jobSets = false});
// Looked up by model number in Texts(). Models 0 and 1 have entries here, and any other number
// falls back to kSecaboOthers. A driver without a cutter counts as model 0 and so gets the first
// entry.
constexpr HpglModelTexts kSecaboModels[] = {
    {0, {.init = ";:H A L0 ECN U ", .endPage = "@ ", .jobHome = "U0,0 @ ", .jobEnd = "@ "}},
    {1, WithHpglMoves({.endPage = "PG;", .jobHome = "PU0,0;PG;", .jobEnd = "PG;", .jobSets = false})},
};
// TestConnection flushes these one at a time, so the order of the array is the order of the test
// moves: set up, go out to 2500, come back, end the page.
constexpr std::string_view kVinylExpressTest[] = {"IN;PA;", "PU0,2500;", "PU0,0;", " !PG;"};
constexpr std::string_view kVinylExpress5Test[] = {"IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;"};
constexpr HpglTexts kVinylExpress = WithHpglMoves({.init = "IN;PA;", .test = kVinylExpressTest});
constexpr HpglModelTexts kVinylExpressModels[] = {
    {5, WithHpglMoves({.init = "IN;PA;", .endPage = "PG;", .test = kVinylExpress5Test})},
};

// Pen-down runs: "PD x,y" then ",x,y" for each further point.
constexpr HpglTexts kCutOk{.init = "IN;LT;SP1;\r\n",
                           .upPrefix = "PU",
                           .upSuffix = ";",
                           .downPrefix = "PD",
                           .downSuffix = "",
                           .endPage = "PG;",
                           .runs = true,
                           .downRunPrefix = ",",
                           .upAfterRunPrefix = ";PU",
                           .jobHome = "PA;PU0,0;PG; ",
                           .jobEnd = "PG; ",
                           .jobSets = false};
// Both parts of a run start with their own separator, because downSuffix is empty. Two pen-down
// points 10,20 and 30,40 come out as " D10,20 ,30,40".
constexpr HpglTexts kDika{.init = ";:H A L0 ECN U ",
                          .downPrefix = " D",
                          .downSuffix = "",
                          .endPage = " U F @ ",
                          .runs = true,
                          .downRunPrefix = " ,",
                          .upAfterRunPrefix = "U",
                          .jobHome = " U0,0 U F @ ",
                          .jobEnd = " U F @ ",
                          .crossEnd = " U0,0 U F @ "};
constexpr HpglTexts kHelo{.init = ";:H A L0 ECN U ",
                          .downSuffix = "",
                          .endPage = " U F @ ",
                          .runs = true,
                          .downRunPrefix = ",",
                          .upAfterRunPrefix = " U",
                          .jobHome = "U0,0 UF @ ",
                          .jobEnd = " UF @ ",
                          .crossEnd = "U0,0;!PG;"};
// Used by the Katana and Rabbit rows. It differs from kHelo only in the init text, which here
// already ends with "P1;".
constexpr HpglTexts kKatana = [] {
    HpglTexts t = kHelo;
    t.init = ";:H A L0 ECN U P1;";
    return t;
}();
// Shared by the AnaGraph, FlyCut and SignKey rows, and the starting point for kApd.
constexpr HpglTexts kAnaGraph =
    WithHpglMoves({.jobHome = "U0,0;!PG; ", .jobEnd = "!PG; ", .crossEnd = "PU0,0;PG;"});
constexpr HpglTexts kApd = [] {
    HpglTexts t = kAnaGraph;
    t.init = "IN;PA;";
    return t;
}();
// Serves the BlackCatHpgl, OmniSignPlus and Ystrom rows. The semicolon after both kinds of move is
// one of the things CommandTerminator looks for before it reports a terminator.
constexpr HpglTexts kBlackCatSemicolon{.init = ";:H A L0 ECN U PA;",
                                       .upSuffix = ";",
                                       .downSuffix = ";",
                                       .jobHome = "U0,0;!PG; ",
                                       .jobEnd = "!PG; ",
                                       .crossEnd = "U0,0;!PG;"};
constexpr HpglTexts kBlackCatCo = [] {
    HpglTexts t = kBlackCatSemicolon;
    t.init = "CO;:H A L0 ECN U ";
    return t;
}();
// Models 2 and 3 open with the "CO;" form; other models keep the row's own texts.
constexpr HpglModelTexts kBlackCatModels[] = {{2, kBlackCatCo}, {3, kBlackCatCo}};
constexpr HpglTexts kKaspel{.init = ";:H A L0 ECN U;",
                            .upSuffix = ";",
                            .downSuffix = ";",
                            .endPage = " U @;",
                            .jobHome = " U0,0 U @;",
                            .jobEnd = " U @;"};
constexpr HpglTexts kMutoh =
    WithHpglMoves({.init = "IN;PA;SP0;", .endPage = " PU;PG;", .jobHome = " PU0,0;PG;", .jobEnd = " PU;PG;"});
constexpr HpglTexts kMyCut = [] {
    HpglTexts t = kMutoh;
    t.init = "IN;";
    t.endPage = " !PG;";
    return t;
}();
// Stands in for PlotterGeneric models that have no entry in kPlotterGenericModels. Init, pen moves
// and page end then leave the buffer untouched. The silent flag does not stop SendEndOfJob, which
// still goes through its own gate.
constexpr HpglTexts kSilent{.silent = true, .jobSets = false};
// Model 0 ends each move in the semicolon style, while model 1 joins pen-down points into runs.
// Since the row's own texts are silent, a new model number needs an entry here before it draws
// anything.
constexpr HpglModelTexts kPlotterGenericModels[] = {
    {0, WithHpglMoves({.jobHome = "U0,0;!PG; ", .jobEnd = "!PG; ", .crossEnd = "PU0,0;PG;"})},
    {1,
     {.init = ";:H A L0 ECN U ",
      .upPrefix = " U",
      .upSuffix = "",
      .downPrefix = " D",
      .downSuffix = "",
      .endPage = " U F @ ",
      .runs = true,
      .downRunPrefix = " ,",
      .upAfterRunPrefix = " U",
      .jobHome = " U0,0 U F @ ",
      .jobEnd = " U F @ ",
      .crossEnd = " U0,0 U F @ "}},
};
constexpr HpglTexts kSilverBullet{.init = ";:H A L0 ECN U PA;",
                                  .upSuffix = ";",
                                  .downSuffix = ";",
                                  .jobHome = "U0,0;!PG; ",
                                  .jobEnd = "!PG; ",
                                  .crossEnd = "U0,0;!PG;"};
// Model 1 selects pen 1 before going home, in line with the row's tool handling, which also acts
// on model 1 alone.
constexpr HpglModelTexts kSilverBulletModels[] = {
    {1,
     {.init = "IN;PA;",
      .upSuffix = ";",
      .downSuffix = ";",
      .jobHome = "SP1;U0,0;!PG;",
      .jobEnd = "!PG; ",
      .crossEnd = "U0,0;!PG;"}},
};
constexpr HpglTexts kVevor{
    .init = ";:H A L0 ECN U SP1;", .upSuffix = ";", .downSuffix = ";", .endPage = " U @ @ "};
constexpr HpglModelTexts kVevorModels[] = {
    {6, {.init = "IN;PA;", .upSuffix = ";", .downSuffix = ";", .endPage = "!PG;"}},
};

// Builds the class name, the driver kind and the USB holder from one word: Dgi gives
// "CQN_VeskDeviceDgi", DriverKind::Dgi and CQN_VeskUsb_Dgi. The further arguments are designated
// initialisers, so they must follow the order in which HpglDialectRow declares its fields, or the
// row does not compile.
#define HPGL_ROW(Name, ...)                                                                                  \
    HpglDialectRow                                                                                           \
    {                                                                                                        \
        .className = "CQN_VeskDevice" #Name, .kind = DriverKind::Name, .holder = &CQN_VeskUsb_##Name,        \
        __VA_ARGS__                                                                                          \
    }
// For machines that share another brand's USB holder: GerCutter, Helo, Liyu and Rabbit, for
// instance, all use CQN_VeskUsb_Brondel. Class name and kind still come from Name.
#define HPGL_ROW_HELD(Name, Holder, ...)                                                                     \
    HpglDialectRow                                                                                           \
    {                                                                                                        \
        .className = "CQN_VeskDevice" #Name, .kind = DriverKind::Name, .holder = &CQN_VeskUsb_##Holder,      \
        __VA_ARGS__                                                                                          \
    }

constexpr auto kIfOpen = EndOfJobGate::IfOpen;
// Sensor moves: the point plus (sign x, sign y) times the sensor offset.
constexpr SensorMove kSensorPlusMinus{.own = true, .signX = 1, .signY = -1};
constexpr SensorMove kSensorPlusPlus{.own = true, .signX = 1, .signY = 1};
constexpr SensorMove kSensorMinusMinus{.own = true, .signX = -1, .signY = -1};
// The flush flag makes MoveSensorTo send the move at once instead of leaving it in the buffer with
// later commands.
constexpr SensorMove kSensorMinusPlusFlushed{.own = true, .signX = -1, .signY = 1, .flush = true};
constexpr SensorMove kSensorAtPoint{.own = true};
constexpr SensorMove kSensorAtPointFlushed{.own = true, .flush = true};
constexpr auto kIfInitialised = EndOfJobGate::IfInitialised;
constexpr auto kLessSensor = MarksOrigin::LessSensor;
// Limits the PowerCut mark handling to model 2. An empty list would mean every model, as ModelIn
// shows.
constexpr int kModel2[] = {2};
/// The brand whose model 1 places print-and-cut jobs by the turned sensor offset.
constexpr std::uint32_t kYstromBrandId = 46;

// Rows are found by kind and not by position, so their order is free. A kind must appear once,
// since FindHpglDialect returns the first match and a second row would never be reached. A field
// left out takes the default from HpglDialectRow, so check that default before dropping one.
const HpglDialectRow kRows[] = {
    HPGL_ROW(AnaGraph, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(Apd, .texts = kApd, .chunkSize = 64, .bufferMoves = true, .endOfJob = kIfOpen,
             .sensor = kSensorPlusMinus, .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(ArtSign, .texts = kHpglSemicolon, .crossOffset = 500, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(Asc365, .texts = kAsc365, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .cross = CrossForm::AtHeadAsIs, .crossTravelExtra = 2000),
    HPGL_ROW_HELD(BlackCatHpgl, BlackCat, .texts = kBlackCatSemicolon, .models = kBlackCatModels,
                  .crossOffset = 500, .chunkSize = 64, .endOfJob = EndOfJobGate::Once, .initSpeed = 97,
                  .initSpeedModel1 = 8, .initSpeedPrefix = "P1;", .sensor = kSensorPlusMinus,
                  .terminator = true, .cross = CrossForm::Shifted, .crossTravelExtra = 4000,
                  .crossReinit = true, .originSensorModel = 3, .replyMarks = true, .replyMarksCoModel = 3,
                  .connectKeepsSecondForce = true, .findKeepsPosition = true, .releaseClosesAgain = true),
    HPGL_ROW(Blacksail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(Bridge, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed, .marksOrigin = kLessSensor),
    HPGL_ROW(Calortrans, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed, .marksOrigin = kLessSensor),
    HPGL_ROW(Cotek, .texts = kRedsail, .crossOffset = 500, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(CutOk, .texts = kCutOk, .crossOffset = 1000, .chunkSize = 96, .endOfJob = EndOfJobGate::Always,
             .endPauses = true, .resolution = 1000, .sensor = kSensorMinusPlusFlushed),
    HPGL_ROW(Dgi, .texts = kDgi, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Dika, .texts = kDika, .chunkSize = 64, .bufferMoves = true, .endOfJob = kIfOpen,
             .sensor = kSensorPlusMinus, .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(EastSign, .texts = kHpglSemicolon, .crossOffset = 500, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(FlyCut, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(Gazelle, .texts = kCutOk, .crossOffset = 1000, .chunkSize = 96, .endOfJob = EndOfJobGate::Always,
             .endPauses = true, .resolution = 1000, .sensor = kSensorMinusPlusFlushed),
    HPGL_ROW_HELD(GerCutter, Brondel, .texts = kGerCutter, .chunkSize = 64, .endOfJob = kIfOpen,
                  .sensor = kSensorPlusMinus, .cross = CrossForm::AtHeadAsIs, .crossTravelExtra = 2000),
    HPGL_ROW(Goldcut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW_HELD(Helo, Brondel, .texts = kHelo, .chunkSize = 64, .endOfJob = kIfOpen, .initSpeed = 97,
                  .initSpeedPrefix = "P1;", .sensor = kSensorPlusMinus, .cross = CrossForm::AtHeadAsIs,
                  .crossTravelExtra = 2000, .crossRestart = ";:H A L0 ECN U "),
    HPGL_ROW(Ioline, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(JiaChen, .texts = kJiaChen, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Jinka, .texts = kJinka, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Kasa, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Kaspel, .texts = kKaspel, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .tool = ToolSelect::PenNumber, .sensor = kSensorPlusPlus, .markPrefix = "TB26,0,",
             .markSuffix = ";CT1;\n", .marksOrigin = MarksOrigin::MarkAreaByMachine,
             .marksBeforeCut = MarksBeforeCut::ByMachine, .connectKeepsJob = true,
             .finish = FinishForm::Advance),
    HPGL_ROW_HELD(Katana, BlackCat, .texts = kKatana, .chunkSize = 64, .endOfJob = kIfOpen, .initSpeed = 97,
                  .sensor = kSensorPlusMinus, .cross = CrossForm::AtHeadAsIs, .crossTravelExtra = 2000,
                  .crossRestart = ";:H A L0 ECN U "),
    HPGL_ROW(KingCut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed, .marksOrigin = kLessSensor),
    HPGL_ROW_HELD(Liyu, Brondel, .texts = kLiyu, .crossOffset = 500, .chunkSize = 64,
                  .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true,
                  .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Marsh, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(Mutoh, .texts = kMutoh, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus, .cross = CrossForm::AtHead, .marksOrigin = MarksOrigin::MarkArea,
             .transfer = Transfer::ByPort, .connectKeepsJob = true, .markEscaped = true),
    HPGL_ROW(MyCut, .texts = kMyCut, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus, .marksOrigin = MarksOrigin::MarkAreaByMachine,
             .marksBeforeCut = MarksBeforeCut::ByMachine, .transfer = Transfer::ByPort,
             .connectKeepsJob = true, .markRow = true),
    HPGL_ROW_HELD(OmniSignPlus, Ystrom, .texts = kBlackCatSemicolon, .chunkSize = 64,
                  .endOfJob = EndOfJobGate::Once, .initSpeed = 0, .initSpeedPrefix = "P1;",
                  .speedForce = true, .speedForcePrefix = "P1;", .sensor = kSensorPlusMinus,
                  .terminator = true, .cross = CrossForm::AtHeadHeld, .crossTravelExtra = 2000,
                  .crossReinit = true, .originSensorModel = 1, .originSensorBrand = kYstromBrandId,
                  .initSpeedMmPerSec = 500, .replyMarks = true),
    HPGL_ROW(Parvel, .texts = kKaspel, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus, .markPrefix = "TB26,0,", .markSuffix = ";CT1;",
             .cross = CrossForm::AtHead, .marksOrigin = MarksOrigin::MarkArea,
             .marksBeforeCut = MarksBeforeCut::Option, .transfer = Transfer::ByPort, .connectKeepsJob = true),
    HPGL_ROW(PazzlesMighty, .texts = kBridge, .crossOffset = 500, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW(PCut, .texts = kBridge, .crossOffset = 500, .endOfJob = kIfInitialised, .endPauses = true,
             .marksOrigin = kLessSensor),
    HPGL_ROW(PixMax, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed, .cross = CrossForm::Framed,
             .marksOrigin = kLessSensor),
    HPGL_ROW(PlotterGeneric, .texts = kSilent, .models = kPlotterGenericModels, .chunkSize = 64,
             .endOfJob = kIfOpen, .sensor = kSensorPlusMinus, .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(PowerCut, .texts = kPowerCut, .crossOffset = 500, .chunkSize = 64, .chunkDelay = 20,
             .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true, .sensor = kSensorMinusMinus,
             .marksOrigin = MarksOrigin::MarkAreaByMachine, .marksOriginModels = kModel2,
             .marksBeforeCut = MarksBeforeCut::ByMachine, .marksBeforeCutModels = kModel2, .bulkModel = 2),
    HPGL_ROW(Quellmark, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500,
             .endOfJob = EndOfJobGate::MoveHome, .endRemembers = true, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW_HELD(Rabbit, Brondel, .texts = kKatana, .endOfJob = kIfOpen, .initSpeed = 97,
                  .sensor = kSensorPlusMinus, .cross = CrossForm::AtHeadAsIs, .crossTravelExtra = 2000,
                  .crossRestart = ";:H A L0 ECN U "),
    HPGL_ROW(Ramtin, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500,
             .endOfJob = EndOfJobGate::MoveHome, .endRemembers = true, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(Redsail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(Refine, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed, .marksOrigin = kLessSensor),
    HPGL_ROW(Rheinstern, .texts = kRheinstern, .crossOffset = 500, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorPlusPlus),
    HPGL_ROW(Secabo, .texts = kSecaboOthers, .models = kSecaboModels, .crossOffset = 500, .chunkSize = 64,
             .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true,
             .sensor = kSensorAtPointFlushed, .marksOrigin = kLessSensor,
             .marksBeforeCut = MarksBeforeCut::ByMachine),
    HPGL_ROW(SignKey, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true, .cross = CrossForm::AtHead),
    HPGL_ROW(SignMax, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(SilverBullet, .texts = kSilverBullet, .models = kSilverBulletModels, .chunkSize = 64,
             .endOfJob = kIfOpen, .speedForce = true, .tool = ToolSelect::SpClosingRun,
             .sensor = kSensorPlusMinus, .sensorModel1 = kSensorMinusMinus, .terminator = true,
             .cross = CrossForm::Travel300, .crossTravelExtra = 4000, .crossReinit = true,
             .initSpeedMmPerSec = 300, .initSpeedSetsUp = true, .finish = FinishForm::FirstToolAgain),
    HPGL_ROW_HELD(UKCutter, VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64,
                  .sensor = kSensorAtPoint, .marksOrigin = kLessSensor),
    HPGL_ROW_HELD(Vevor, Seiki, .texts = kVevor, .models = kVevorModels, .crossOffset = 500,
                  .tool = ToolSelect::SpChanged, .sensor = kSensorAtPoint, .markPrefix = "SC1;MN4;TB25;",
                  .markSuffix = ";CT1;\n", .marksOrigin = MarksOrigin::MarkAreaByMachine,
                  .marksBeforeCut = MarksBeforeCut::ByMachine),
    HPGL_ROW(VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint,
             .marksOrigin = kLessSensor),
    HPGL_ROW(VinylExpress, .texts = kVinylExpress, .models = kVinylExpressModels),
    HPGL_ROW(Ystrom, .texts = kBlackCatSemicolon, .chunkSize = 64, .endOfJob = EndOfJobGate::Once,
             .initSpeed = 0, .initSpeedPrefix = "P1;", .speedForce = true, .speedForcePrefix = "P1;",
             .sensor = kSensorPlusMinus, .terminator = true, .cross = CrossForm::AtHeadHeld,
             .crossTravelExtra = 2000, .crossReinit = true, .originSensorModel = 1,
             .originSensorBrand = kYstromBrandId, .initSpeedMmPerSec = 500, .replyMarks = true),
};

#undef HPGL_ROW
#undef HPGL_ROW_HELD

} // namespace

// The span refers to a constant table with static storage, so callers may keep it, and pointers to
// its rows, for the life of the program.
std::span<const HpglDialectRow> HpglDialectRows()
{
    return kRows;
}

// Returns nullptr for a kind that has no row, so the caller must test the result before building a
// driver from it.
const HpglDialectRow* FindHpglDialect(DriverKind kind)
{
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [kind](const HpglDialectRow& r) { return r.kind == kind; });
    return row == std::end(kRows) ? nullptr : row;
}

// Creates the USB holder from the row's brand entry and passes everything on to the other
// constructor. The row's holder pointer is dereferenced here, so it must be set; both row macros
// do that.
CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(row, brand, clock,
                                std::make_unique<CQN_VeskUsb_Brand>(*row.holder, transports))
{
}

// Takes a holder that already exists and becomes its owner. The base class is built first, then
// the row's values overwrite the inherited fields.
CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock,
                                                     std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, clock, std::move(holder)), row_(row)
{
    // One figure serves both axes, so the offset for a calibration cross is always diagonal at the
    // start.
    crossOffsetX = crossOffsetY = row.crossOffset;
    // These three are starting values only. ConfigureTransfer may change them for the open port or
    // for the bulk model.
    chunkSize = row.chunkSize;
    chunkDelay = row.chunkDelay;
    bufferMoves = row.bufferMoves;
}

// Picks the wording afresh on each call, so a change of model or command language takes effect at
// the next command. For Secabo, model 1 gets the second entry of its list, while model 4 finds
// none and gets kSecaboOthers.
const HpglTexts& CQN_VeskDeviceHpglDialect::Texts() const
{
    const CQN_VeskCutterSettings* model = Model();
    // The command language wins over the model number, and it matters only to rows that supply
    // DMPL texts.
    if (row_.dmpl && model && model->cmd_lang == static_cast<std::int32_t>(CommandLanguage::Dmpl))
        return *row_.dmpl;
    // Without a cutter the number is 0, which can match a real entry, as it does for Secabo and
    // PlotterGeneric.
    const int number = cutter ? cutter->GetModelIndex() : 0;
    for (const HpglModelTexts& entry : row_.models)
        if (entry.model == number)
            return entry.texts;
    return row_.texts;
}

// Puts the init text in the buffer without sending it; the caller has to flush. Unless the dialect
// sets initAdds, the buffer starts afresh, so anything that must still go out has to be flushed
// before this call.
bool CQN_VeskDeviceHpglDialect::GetInitString()
{
    const HpglTexts& t = Texts();
    if (t.silent)
        return true; // the buffer stays as it is
    if (t.initAdds)
        text += t.init;
    else
        SetText(t.init);
    return true;
}

// Lifts the pen and travels. After pen-down points in a run dialect, the prefix must also close
// the open command. With kCutOk, up 0,0, down 10,0, down 10,10, up 0,0 gives "PU0,0;", "PD10,0",
// ",10,10" and ";PU0,0;".
void CQN_VeskDeviceHpglDialect::PenUp(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    if (t.silent)
        return;
    AppendPoint(t.runs && downCount > 0 ? t.upAfterRunPrefix : t.upPrefix, x, y, t.upSuffix);
}

// The first point of a run carries the full command and later ones only a separator, chosen by
// downCount. This method does not change that count, so it must still be 0 when the first point of
// a run is written.
void CQN_VeskDeviceHpglDialect::PenDown(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    if (t.silent)
        return;
    AppendPoint(t.runs && downCount > 0 ? t.downRunPrefix : t.downPrefix, x, y, t.downSuffix);
}

// Tells which byte ends a complete command, or '\0' if there is none to look for. Both suffixes
// must be ";": with only one of them, some moves would have no such end.
char CQN_VeskDeviceHpglDialect::CommandTerminator() const
{
    // The points of a run share one command until the pen goes up, and a
    // dialect that separates its moves by blanks has no byte to finish at.
    const HpglTexts& t = Texts();
    return !t.silent && !t.runs && t.upSuffix == ";" && t.downSuffix == ";" ? ';' : '\0';
}

// Appends the page end after the moves already waiting and leaves the flush to the caller, as
// FinishJob does.
void CQN_VeskDeviceHpglDialect::EndPage()
{
    const HpglTexts& t = Texts();
    if (!t.silent)
        text += t.endPage;
}

// Works in two stages: the row's gate decides whether anything is sent and which state is reset,
// then the flags choose the text. Home wins over remember when both are set, and with neither the
// plain jobEnd goes out.
void CQN_VeskDeviceHpglDialect::SendEndOfJob(std::int32_t flags)
{
    const bool open = connection && connection->IsAnyOpen();
    switch (row_.endOfJob) {
    case EndOfJobGate::Base:
        CQN_VeskDeviceHpgl::SendEndOfJob(flags);
        return;
    // Ends with an ordinary move instead of a job text, and does not flush here. The panel shift
    // is cleared even when the machine was never initialised, so an old shift cannot carry over to
    // the next job.
    case EndOfJobGate::MoveHome:
        panelShiftX = panelShiftY = 0;
        if (!initialised)
            return;
        if (flags & kEndJobHome)
            MoveTo(0, 0);
        else if (flags & kEndJobRemember)
            panelShiftX = posX, panelShiftY = posY;
        return;
    // Clears initialised before looking at the connection. A second call therefore returns at
    // once, and the flag is used up even if the port was already closed.
    case EndOfJobGate::Once:
        if (!initialised)
            return;
        initialised = false;
        if (!open)
            return;
        break;
    // Looks only at the port. The initialised flag and the panel shift are left as they were.
    case EndOfJobGate::IfOpen:
        if (!open)
            return;
        break;
    // Looks only at initialised, not at the port. The shift is zeroed first, and only the remember
    // branch below gives it a new value.
    case EndOfJobGate::IfInitialised:
        panelShiftX = panelShiftY = 0;
        if (!initialised)
            return;
        break;
    case EndOfJobGate::Always:
        break;
    }
    const HpglTexts& t = Texts();
    std::string_view end = t.jobEnd;
    if (flags & kEndJobHome) {
        end = t.jobHome;
    } else if ((flags & kEndJobRemember) && row_.endRemembers) {
        // The current head position becomes the panel shift, so it must be read before anything
        // else moves the head. If the dialect has no jobRemember text, jobEnd is sent but the
        // position is still kept.
        panelShiftX = posX, panelShiftY = posY;
        if (!t.jobRemember.empty())
            end = t.jobRemember;
    }
    // Setting the buffer discards waiting text, while appending lets it go out ahead of the job
    // end.
    if (t.jobSets)
        SetText(end);
    else
        text += end;
    FlushAll();
    // The pause comes after the flush, so that it starts once the end text has been handed over.
    if (row_.endPauses)
        Sleep(2000);
}

// Adds the travel speed to the init text for models with software speed enabled. For BlackCatHpgl,
// model 1 adds "P1;US8;" and other models add "P1;US97;". Nothing is flushed here, so the caller
// sends it together with what is already waiting.
void CQN_VeskDeviceHpglDialect::SendInitExtra()
{
    const CQN_VeskCutterSettings* model = Model();
    // Both speed fields must be 0 for a row to opt out. Ystrom has initSpeed 0 but 500 mm per
    // second, so it passes.
    if ((row_.initSpeed == 0 && row_.initSpeedMmPerSec == 0) || !context || !model || !model->use_softsp)
        return;
    const bool firstModel = cutter && cutter->GetModelIndex() == 1;
    // A speed in millimetres per second takes priority and is converted by the cutter; otherwise
    // the row's number goes out unchanged.
    if (row_.initSpeedMmPerSec != 0)
        speed = cutter->MmPerSecToSpeed(row_.initSpeedMmPerSec);
    else
        speed = firstModel && row_.initSpeedModel1 != 0 ? row_.initSpeedModel1 : row_.initSpeed;
    text += row_.initSpeedPrefix;
    AppendNumber("US", speed, ";");
    // Keeps the pen-up speed field equal to the value just written, for rows that ask for it.
    if (row_.initSpeedSetsUp)
        upSpeed = speed;
}

// The mask selects the parts: 1 for travel speed, 2 for cutting speed, 4 for force. For Ystrom,
// mask 5 with travel 30 and force 80 sends "P1;US30;!FS80;". The prefix goes out even when the
// mask selects nothing.
void CQN_VeskDeviceHpglDialect::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                               std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!row_.speedForce || !model || !model->use_softsp)
        return;
    text += row_.speedForcePrefix;
    if (mask & 1)
        AppendNumber("US", up, ";");
    if (mask & 2)
        AppendNumber("VS", cutSpeed, ";");
    if (mask & 4)
        AppendNumber("!FS", cutForce, ";");
    FlushAll();
}

// Changes the tool in the form the row names. Holder 2 is written as "P2;" by the pen-number form,
// but as "SP3;" by the SP forms, which count from 1. A null tool is ignored.
void CQN_VeskDeviceHpglDialect::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool)
        return;
    const std::int32_t holder = tool->holderIndex;
    switch (row_.tool) {
    case ToolSelect::None:
        return;
    case ToolSelect::PenNumber:
        // lastTool suppresses a repeated command for the same holder. The flush below still runs,
        // so waiting moves go out before the new tool's work.
        if (holder != lastTool) {
            lastTool = holder;
            AppendNumber("P", holder, ";");
        }
        FlushAll();
        return;
    case ToolSelect::SpChanged:
    case ToolSelect::SpChangedFlushed:
        if (holder != lastTool) {
            lastTool = holder;
            AppendNumber("SP", holder + 1, ";");
        }
        if (row_.tool == ToolSelect::SpChangedFlushed)
            FlushAll();
        return;
    // Acts on model 1 only and does not consult lastTool, so the command is written on every call.
    case ToolSelect::SpClosingRun:
        if (!cutter || cutter->GetModelIndex() != 1)
            return;
        // Lifts the pen at the last pen-down point before the change, so the tool is not swapped
        // in the middle of a cut. Setting downCount to 0 marks the run as finished for the code
        // that follows.
        if (downCount > 0) {
            AppendPoint("U", lastDownX, lastDownY, ";");
            downCount = 0;
        }
        AppendNumber("SP", holder + 1, ";");
        FlushAll();
        return;
    }
}

// A row value of 0 means the family's resolution applies. CutOk and Gazelle use 1000.
double CQN_VeskDeviceHpglDialect::GetResolution()
{
    return row_.resolution > 0 ? row_.resolution : CQN_VeskDeviceHpgl::GetResolution();
}

// Sends the dialect's own test moves if it has any, else leaves the test to the base class. When
// the port cannot be opened, it returns false before any text is written; after the moves, EndTest
// decides the result.
bool CQN_VeskDeviceHpglDialect::TestConnection()
{
    if (Texts().test.empty())
        return CQN_VeskDeviceHpgl::TestConnection();
    if (!OpenForTest())
        return false;
    for (const std::string_view t : Texts().test) {
        SetText(t);
        FlushAll();
    }
    return EndTest();
}

// Moves so that the sensor offset is taken into account, with the signs from the row. With lx 100
// and ly 40, kSensorPlusMinus turns 1000,500 into 1100,460, while SilverBullet model 1 uses minus
// on both axes and gets 900,460.
void CQN_VeskDeviceHpglDialect::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    const bool firstModel = cutter && cutter->GetModelIndex() == 1;
    const SensorMove& move = firstModel && row_.sensorModel1.own ? row_.sensorModel1 : row_.sensor;
    if (!move.own) {
        CQN_VeskDeviceHpgl::MoveSensorTo(x, y);
        return;
    }
    const CQN_VeskCutterSettings* model = Model();
    // Without model settings the offset is 0 and the head goes to the point itself.
    const std::int32_t lx = model ? model->lx : 0;
    const std::int32_t ly = model ? model->ly : 0;
    MoveTo(x + move.signX * lx, y + move.signY * ly);
    if (move.flush)
        FlushAll();
}

// Adds a lone semicolon behind the waiting text and sends both. Rows without the terminator flag
// send nothing and do not flush.
void CQN_VeskDeviceHpglDialect::SendTerminator()
{
    if (!row_.terminator)
        return;
    text += ';';
    FlushAll();
}

// The result tells the caller whether a byte was really sent to the machine; false means this
// dialect has nothing to send for that.
bool CQN_VeskDeviceHpglDialect::KeepAlive()
{
    if (!row_.terminator)
        return false;
    SendTerminator();
    return true;
}

// Writes the command that makes the machine look for its marks, in one of four forms. The forms
// built here put b before a and ignore x and y, which only the base class receives. They also
// leave the flush to the caller.
void CQN_VeskDeviceHpglDialect::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x,
                                               std::int32_t y, std::int32_t a, std::int32_t b)
{
    if (row_.markEscaped) {
        // The mark size in steps at 1016 per inch, rounded.
        const double mm = marks ? marks->GetSize() : 0.0;
        // Starts the buffer afresh with the escape byte; the commands after it are appended.
        SetText("\x1b");
        // A mark of 6.02 mm is 240.8 steps and is written as 241. Without marks the size is
        // written as 0.
        text += fmt::format("D4;0;0;{}:", static_cast<std::int32_t>(mm / 25.4 * 1016.0 + 0.5));
        // The literal is split on purpose. In "\x1bD1" the compiler would read D and 1 as further
        // hex digits of the escape, so the escape must end in its own string.
        text += fmt::format("\x1b"
                            "D1;{};{}:",
                            b, a);
        return;
    }
    // The row number is written counting from 1. With a 300, b 200 and segmentRow 0 the text is
    // "TB25,200,300;CT1;".
    if (row_.markRow) {
        AppendNumber("TB25,", b, ",");
        AppendNumber("", a, ";");
        AppendNumber("CT", segmentRow + 1, ";");
        return;
    }
    if (row_.markPrefix.empty()) {
        CQN_VeskDeviceHpgl::RegMarkCommand(marks, x, y, a, b);
        return;
    }
    // For Kaspel, a 300 and b 200 give "TB26,0,200,300;CT1;" and a line feed.
    AppendNumber(row_.markPrefix, b, ",");
    AppendNumber("", a, row_.markSuffix);
}

// An empty list stands for every model, so rows without a restriction need not name one. Without a
// cutter the number is 0.
bool CQN_VeskDeviceHpglDialect::ModelIn(std::span<const int> models) const
{
    if (models.empty())
        return true;
    const int number = cutter ? cutter->GetModelIndex() : 0;
    return std::find(models.begin(), models.end(), number) != models.end();
}

// Draws the cross and then runs the row's closing steps in a fixed order: end text, wait for the
// travel, init again, restart text. The Base and Framed forms return early and skip those steps.
bool CQN_VeskDeviceHpglDialect::CutCalibrationCross()
{
    // The position is taken before drawing, because DrawCross needs it as the place to return to.
    const std::int32_t x = posX, y = posY;
    std::int32_t cx = x, cy = y;
    bool flush = true;
    switch (row_.cross) {
    case CrossForm::Base:
        return CQN_VeskDeviceHpgl::CutCalibrationCross();
    // Stores the converted speed in the driver's own field, where it stays after the cross is
    // done.
    case CrossForm::AtHead:
        speed = cutter->MmPerSecToSpeed(300);
        break;
    case CrossForm::AtHeadAsIs:
        break;
    case CrossForm::AtHeadHeld:
        flush = false;
        break;
    case CrossForm::Shifted:
        cx += crossOffsetX, cy += crossOffsetY;
        flush = false;
        break;
    // Handles its own ending, so a crossEnd or crossReinit in the row has no effect on this form.
    case CrossForm::Framed: {
        cx += crossOffsetX, cy += crossOffsetY;
        const int model = cutter ? cutter->GetModelIndex() : 0;
        // These machines return to where the head was; the others stay at the centre.
        static constexpr int kBackToHead[] = {2, 6, 7, 9, 14};
        const bool backToHead =
            std::find(std::begin(kBackToHead), std::end(kBackToHead), model) != std::end(kBackToHead);
        // Model 9 gets its init text flushed ahead of the cross and its page end flushed after it;
        // the other models get the cross alone.
        if (model == 9) {
            SetText(";:H A L0 ECN U ");
            FlushAll();
        }
        // With the head at 1000,1000 and an offset of 500, the cross is centred on 1500,1500.
        // Model 2 then returns to 1000,1000, while model 3 stays at 1500,1500.
        DrawCross(cx, cy, backToHead ? x : cx, backToHead ? y : cy);
        FlushAll();
        if (model == 9) {
            SetText("!PG;");
            FlushAll();
        }
        return true;
    }
    // The init text has to be in place before DrawCross, since it may start the buffer afresh and
    // would then discard the cross.
    case CrossForm::Travel300:
        upSpeed = speed = cutter->MmPerSecToSpeed(300);
        (void)GetInitString();
        break;
    }
    DrawCross(cx, cy, x, y);
    if (flush)
        FlushAll();
    const std::string_view end = Texts().crossEnd;
    if (!end.empty()) {
        SetText(end);
        FlushAll();
    }
    // The wait sits between the closing text and the new init, giving the head time to finish
    // before more commands follow.
    if (row_.crossTravelExtra > 0)
        WaitForTravel(cx, cy, row_.crossTravelExtra);
    // Prepares the machine again after the cross, with a flush of its own so that the restart text
    // below cannot overwrite it.
    if (row_.crossReinit) {
        (void)GetInitString();
        FlushAll();
    }
    if (!row_.crossRestart.empty()) {
        SetText(row_.crossRestart);
        FlushAll();
    }
    return true;
}

// Lets the base class work out the origin, then shifts it for one print-and-cut model. The axes
// are swapped: with lx 100 and ly 40, an origin of 0,0 becomes 40,-100.
void CQN_VeskDeviceHpglDialect::ComputeOrigin()
{
    CQN_VeskDeviceHpgl::ComputeOrigin();
    if (row_.originSensorModel < 0 || !printAndCutMode || !cutter)
        return;
    if (cutter->GetModelIndex() != row_.originSensorModel)
        return;
    // A brand of 0 in the row accepts any brand. Ystrom and OmniSignPlus name one, while
    // BlackCatHpgl relies on the model number alone.
    if (row_.originSensorBrand != 0 && cutter->GetBrandId() != row_.originSensorBrand)
        return;
    const CQN_VeskCutterSettings* model = Model();
    originX += model->ly;
    originY -= model->lx;
}

// Adjusts the origin for jobs with marks from the model's settings. The rectangle is not used by
// these machines. Models outside the row's list keep the origin they have.
void CQN_VeskDeviceHpglDialect::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !ModelIn(row_.marksOriginModels))
        return;
    switch (row_.marksOrigin) {
    case MarksOrigin::None:
        return;
    // With lx 100 and ly 40, an origin of 1000,1000 becomes 900,960.
    case MarksOrigin::LessSensor:
        originX -= model->lx;
        originY -= model->ly;
        return;
    // Does the same as MarkArea, but only if the model's marks are read by sensor; otherwise the
    // origin stays unchanged.
    case MarksOrigin::MarkAreaByMachine:
        if (model->GetRegMarkKind() != MarkReading::BySensor)
            return;
        [[fallthrough]];
    case MarksOrigin::MarkArea:
        MarkAreaOrigin();
        return;
    }
}

// True also means there was nothing to read, so the caller can go on cutting. False comes only
// from the base class or from ReadModelMarks, when a reading was tried.
bool CQN_VeskDeviceHpglDialect::ReadMarksIfNeeded()
{
    const CQN_VeskCutterSettings* model = Model();
    if (!printAndCutMode || !model || !ModelIn(row_.marksBeforeCutModels))
        return true;
    switch (row_.marksBeforeCut) {
    case MarksBeforeCut::Family:
        return CQN_VeskDeviceHpgl::ReadMarksIfNeeded();
    // Reads if either the lowest flag bit is set or the marks are of the kind scanned by the
    // machine. One of the two is enough.
    case MarksBeforeCut::Option: {
        const CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
        const bool byMachine = marks && marks->GetScanKind() == kScanKindByMachine;
        if (!(model->mark_read_flags & 1) && !byMachine)
            return true;
        break;
    }
    case MarksBeforeCut::ByMachine:
        if (model->GetRegMarkKind() != MarkReading::BySensor)
            return true;
        break;
    }
    return ReadModelMarks();
}

// Sets the piece size and pause for the port in use, so the port must be open before this call.
// Rows with neither setting keep the values from the constructor.
void CQN_VeskDeviceHpglDialect::ConfigureTransfer()
{
    // The row's size is the fallback. An open USB printer port gives 96, else an open spooler
    // gives 480, and the printer port is tested first.
    if (row_.transfer == Transfer::ByPort) {
        chunkSize = row_.chunkSize;
        chunkDelay = 20;
        if (TransportOpen(TransportPlace::UsbPrinter))
            chunkSize = 96;
        else if (TransportOpen(TransportPlace::Spooler))
            chunkSize = 480;
    }
    if (row_.bulkModel >= 0) {
        // Every cut sets both forms, so a driver that cut on the bulk model
        // goes back to the row's pieces and pause on any other model.
        const bool bulk = cutter && cutter->GetModelIndex() == row_.bulkModel;
        bufferMoves = bulk || row_.bufferMoves;
        chunkSize = bulk ? 1024 : row_.chunkSize;
        chunkDelay = bulk ? 0 : row_.chunkDelay;
    }
}

// Wraps the base Connect for machines that must keep some state across it. BlackCatHpgl keeps only
// its second force; the connectKeepsJob rows also change a port setting while connecting.
bool CQN_VeskDeviceHpglDialect::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    if (row_.connectKeepsSecondForce && !row_.connectKeepsJob) {
        // Saved before and written back after the base call, so whatever Connect stores in
        // secondForce does not last.
        const std::int32_t second = secondForce;
        const bool ok = CQN_VeskDeviceHpgl::Connect(ctx, p);
        secondForce = second;
        return ok;
    }
    if (!row_.connectKeepsJob)
        return CQN_VeskDeviceHpgl::Connect(ctx, p);
    // Returns before the settings are touched, so a repeated call on an open connection changes
    // nothing.
    if (connected)
        return true;
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return false;
    // A machine operation is no print job: the spooler keeps none open for it.
    const bool perWrite = model->comm.documentPerWrite;
    model->comm.documentPerWrite = true;
    const std::int32_t second = secondForce;
    const bool ok = CQN_VeskDeviceHpgl::Connect(ctx, p);
    secondForce = second; // these machines keep their second force
    // Put back whether or not the connection worked, because the flag belongs to the model's
    // settings and would otherwise stay changed for later jobs.
    model->comm.documentPerWrite = perWrite;
    return ok;
}

// Rows with findKeepsPosition go straight to SearchMachine and skip whatever else the base version
// does.
bool CQN_VeskDeviceHpglDialect::FindDevice()
{
    if (!row_.findKeepsPosition)
        return CQN_VeskDeviceHpgl::FindDevice();
    return SearchMachine();
}

// The second close runs even if the base release failed, and the result is true only if both
// succeeded. The connection is tested after the base call, since it may be null by then.
bool CQN_VeskDeviceHpglDialect::Release()
{
    const bool released = CQN_VeskDeviceHpgl::Release();
    if (!row_.releaseClosesAgain || !connection)
        return released;
    const bool closed = connection->CloseTransport();
    return released && closed;
}

// Ends the job in one of three ways. SilverBullet model 1 first goes back to its first tool, then
// lets the base class finish. The Advance form does its own closing moves. Everything else,
// including a cancelled Advance job, goes to the base class.
void CQN_VeskDeviceHpglDialect::FinishJob()
{
    if (row_.finish == FinishForm::FirstToolAgain && !Cancelled() && cutter && cutter->GetModelIndex() == 1 &&
        toolData && toolData->holderIndex != 0) {
        // Offsets and origin are cleared before the tool change, and toolData is updated
        // afterwards so that the base FinishJob sees the first tool as current.
        copyOffsetX = copyOffsetY = 0;
        originX = originY = 0;
        CQN_VeskCutterSettings* model = Model();
        if (CQN_VeskCutterSettingsToolData* first = model ? model->GetCutToolData(0) : nullptr) {
            SelectTool(first);
            toolData = first;
        }
    }
    if (row_.finish != FinishForm::Advance || Cancelled()) {
        CQN_VeskDeviceHpgl::FinishJob();
        return;
    }
    originX = originY = copyOffsetX = copyOffsetY = 0;
    // With a pitch of 4000 and no panel shift, the head goes to 4200,200. The early return leaves
    // out the page end, and SendEpilogue later closes the whole job.
    if (printAndCutMode && markSegments) {
        // Beside the marks of the next segment, which the machine reads afresh.
        MoveTo(static_cast<std::int32_t>(segmentPitchY + 200 - panelShiftX), 200 - panelShiftY);
        text += "PG;\n";
        FlushAll();
        return;
    }
    // Without model settings the job ends as a rewind, which moves the head to 0,0.
    const CQN_VeskCutterSettings* model = Model();
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Rewind;
    // The value -999999 marks a coordinate that was never set. In that case the head stays where
    // it is and only the page end is sent.
    if (after == AfterCut::Nothing) {
        // Without a pen-down point there is nowhere to return to.
        if (lastDownX != -999999 && lastDownY != -999999)
            MoveTo(lastDownX, lastDownY);
    } else if (after == AfterCut::Advance) {
        // The advance is converted to steps and added to maxX, so the head stops that distance
        // past the stored maximum, at 0 on the other axis.
        MoveTo(static_cast<std::int32_t>(cutter->UnitsToStepsY(model->aftercut_adv * 96.0) + maxX), 0);
    } else {
        MoveTo(0, 0);
    }
    EndPage();
    FlushAll();
}

// Segmented print-and-cut jobs in the Advance form close with a single "@", because FinishJob sent
// no page end after their segments. Other jobs use the base class, which also receives the row
// counts.
void CQN_VeskDeviceHpglDialect::SendEpilogue(std::int32_t rowsSent, std::int32_t rowCount)
{
    if (row_.finish != FinishForm::Advance || !printAndCutMode || !markSegments) {
        CQN_VeskDeviceHpgl::SendEpilogue(rowsSent, rowCount);
        return;
    }
    text += "@";
    FlushAll();
}

// First half of the exchange for machines that answer with the mark positions: this sends the
// scan, and ConfirmMarksRead fetches the answer. The last argument tells whether this is the row's
// CO model.
bool CQN_VeskDeviceHpglDialect::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    if (!row_.replyMarks)
        return CQN_VeskDeviceHpgl::ReadRegMarks(marks);
    return markreply::SendScan(*this, marks, cutter && cutter->GetModelIndex() == row_.replyMarksCoModel);
}

// Must be called after ReadRegMarks and pass the same model test, so that the reply is read in the
// form the scan was sent in. Without a cutter or marks it returns false and reads nothing.
bool CQN_VeskDeviceHpglDialect::ConfirmMarksRead()
{
    if (!row_.replyMarks)
        return CQN_VeskDeviceHpgl::ConfirmMarksRead();
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    return marks && markreply::ReadResult(*this, *marks, cutter->GetModelIndex() == row_.replyMarksCoModel);
}
