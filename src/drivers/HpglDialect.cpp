#include "drivers/HpglDialect.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "transports/VeskUsb_Brand.h"

#include <algorithm>

namespace {

// The texts that recur across the table.
constexpr HpglTexts kHpglSemicolon{.upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";"};
constexpr HpglTexts kDmpl{.init = ";:H A L0 ECN U ", .endPage = "U F @ "};
constexpr HpglTexts kAsc365{.init = ";:H A L0 ECN U ",
                            .endPage = "U F @ ",
                            .jobHome = "U0,0 UF @ ",
                            .jobEnd = " UF @ ",
                            .jobSets = false};
constexpr HpglTexts kBridge{
    .init = ";:H A L0 ECN U ", .endPage = "U F @ ", .jobHome = "U0,0 U F @ ", .jobEnd = "U F @ "};
constexpr HpglTexts kJinka = [] {
    HpglTexts t = kBridge;
    t.endPage = "U F @";
    return t;
}();
constexpr HpglTexts kRedsail{
    .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";", .endPage = "PG;"};
constexpr HpglTexts kHpglShortInit{
    .init = "IN;PA;", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";"};
constexpr HpglTexts kDgi{.init = "IN;PU;SP1;PA;",
                         .upPrefix = "PU",
                         .upSuffix = ";",
                         .downPrefix = "PD",
                         .downSuffix = ";",
                         .endPage = "PG;",
                         .jobHome = "PU0,0;PU; ",
                         .jobEnd = "PU; ",
                         .jobRemember = "PU;"};
constexpr HpglTexts kJiaChen = [] {
    HpglTexts t = kDgi;
    t.init = "IN;PU;PA;";
    t.endPage = "!PG;U F U @";
    return t;
}();
constexpr HpglTexts kLiyu{.upPrefix = "PU",
                          .upSuffix = ";",
                          .downPrefix = "PD",
                          .downSuffix = ";",
                          .jobHome = "U0,0;!PG; ",
                          .jobEnd = "!PG; ",
                          .jobRemember = "!PG;"};
constexpr HpglTexts kGerCutter{.init = ";:H A L0 ECN U ",
                               .upPrefix = "PU",
                               .upSuffix = ";",
                               .downPrefix = "PD",
                               .downSuffix = ";",
                               .endPage = ";!PG;",
                               .jobHome = "PU0,0;!PG;",
                               .jobEnd = "!PG;",
                               .jobSets = false};
constexpr HpglTexts kPowerCut{.upPrefix = "PU",
                              .upSuffix = ";",
                              .downPrefix = "PD",
                              .downSuffix = ";",
                              .endPage = "PU;PG;",
                              .jobHome = "PU0,0;PG;",
                              .jobEnd = "PG;",
                              .jobSets = false};
constexpr HpglTexts kRheinstern = [] {
    HpglTexts t = kPowerCut;
    t.endPage = "!PG;";
    return t;
}();

constexpr HpglTexts kSecaboOthers{.upPrefix = "PU",
                                  .upSuffix = ";",
                                  .downPrefix = "PD",
                                  .downSuffix = ";",
                                  .jobHome = "PU0,0;PG;",
                                  .jobEnd = "!PG;",
                                  .jobSets = false};
constexpr HpglModelTexts kSecaboModels[] = {
    {0, {.init = ";:H A L0 ECN U ", .endPage = "@ ", .jobHome = "U0,0 @ ", .jobEnd = "@ "}},
    {1,
     {.upPrefix = "PU",
      .upSuffix = ";",
      .downPrefix = "PD",
      .downSuffix = ";",
      .endPage = "PG;",
      .jobHome = "PU0,0;PG;",
      .jobEnd = "PG;",
      .jobSets = false}},
};
constexpr std::string_view kVinylExpressTest[] = {"IN;PA;", "PU0,2500;", "PU0,0;", " !PG;"};
constexpr std::string_view kVinylExpress5Test[] = {"IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;"};
constexpr HpglTexts kVinylExpress{.init = "IN;PA;",
                                  .upPrefix = "PU",
                                  .upSuffix = ";",
                                  .downPrefix = "PD",
                                  .downSuffix = ";",
                                  .test = kVinylExpressTest};
constexpr HpglModelTexts kVinylExpressModels[] = {
    {5,
     {.init = "IN;PA;",
      .upPrefix = "PU",
      .upSuffix = ";",
      .downPrefix = "PD",
      .downSuffix = ";",
      .endPage = "PG;",
      .test = kVinylExpress5Test}},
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
constexpr HpglTexts kDika{.init = ";:H A L0 ECN U ",
                          .downPrefix = " D",
                          .downSuffix = "",
                          .endPage = " U F @ ",
                          .runs = true,
                          .downRunPrefix = " ,",
                          .upAfterRunPrefix = "U",
                          .jobHome = " U0,0 U F @ ",
                          .jobEnd = " U F @ "};
constexpr HpglTexts kHelo{.init = ";:H A L0 ECN U ",
                          .downSuffix = "",
                          .endPage = " U F @ ",
                          .runs = true,
                          .downRunPrefix = ",",
                          .upAfterRunPrefix = " U",
                          .jobHome = "U0,0 UF @ ",
                          .jobEnd = " UF @ "};
constexpr HpglTexts kKatana = [] {
    HpglTexts t = kHelo;
    t.init = ";:H A L0 ECN U P1;";
    return t;
}();
constexpr HpglTexts kAnaGraph{.upPrefix = "PU",
                              .upSuffix = ";",
                              .downPrefix = "PD",
                              .downSuffix = ";",
                              .jobHome = "U0,0;!PG; ",
                              .jobEnd = "!PG; "};
constexpr HpglTexts kApd = [] {
    HpglTexts t = kAnaGraph;
    t.init = "IN;PA;";
    return t;
}();
constexpr HpglTexts kBlackCatSemicolon{.init = ";:H A L0 ECN U PA;",
                                       .upSuffix = ";",
                                       .downSuffix = ";",
                                       .jobHome = "U0,0;!PG; ",
                                       .jobEnd = "!PG; "};
constexpr HpglTexts kBlackCatCo = [] {
    HpglTexts t = kBlackCatSemicolon;
    t.init = "CO;:H A L0 ECN U ";
    return t;
}();
constexpr HpglModelTexts kBlackCatModels[] = {{2, kBlackCatCo}, {3, kBlackCatCo}};
constexpr HpglTexts kKaspel{.init = ";:H A L0 ECN U;",
                            .upSuffix = ";",
                            .downSuffix = ";",
                            .endPage = " U @;",
                            .jobHome = " U0,0 U @;",
                            .jobEnd = " U @;"};
constexpr HpglTexts kMutoh{.init = "IN;PA;SP0;",
                           .upPrefix = "PU",
                           .upSuffix = ";",
                           .downPrefix = "PD",
                           .downSuffix = ";",
                           .endPage = " PU;PG;",
                           .jobHome = " PU0,0;PG;",
                           .jobEnd = " PU;PG;"};
constexpr HpglTexts kMyCut = [] {
    HpglTexts t = kMutoh;
    t.init = "IN;";
    t.endPage = " !PG;";
    return t;
}();
constexpr HpglTexts kSilent{.silent = true, .jobSets = false};
constexpr HpglModelTexts kPlotterGenericModels[] = {
    {0,
     {.upPrefix = "PU",
      .upSuffix = ";",
      .downPrefix = "PD",
      .downSuffix = ";",
      .jobHome = "U0,0;!PG; ",
      .jobEnd = "!PG; "}},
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
      .jobEnd = " U F @ "}},
};
constexpr HpglTexts kSilverBullet{.init = ";:H A L0 ECN U PA;",
                                  .upSuffix = ";",
                                  .downSuffix = ";",
                                  .jobHome = "U0,0;!PG; ",
                                  .jobEnd = "!PG; "};
constexpr HpglModelTexts kSilverBulletModels[] = {
    {1,
     {.init = "IN;PA;", .upSuffix = ";", .downSuffix = ";", .jobHome = "SP1;U0,0;!PG;", .jobEnd = "!PG; "}},
};
constexpr HpglTexts kVevor{
    .init = ";:H A L0 ECN U SP1;", .upSuffix = ";", .downSuffix = ";", .endPage = " U @ @ "};
constexpr HpglModelTexts kVevorModels[] = {
    {6, {.init = "IN;PA;", .upSuffix = ";", .downSuffix = ";", .endPage = "!PG;"}},
};

#define HPGL_ROW(Name, ...)                                                                                  \
    HpglDialectRow                                                                                           \
    {                                                                                                        \
        .className = "CQN_VeskDevice" #Name, .kind = DriverKind::Name, .holder = &CQN_VeskUsb_##Name,        \
        __VA_ARGS__                                                                                          \
    }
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
constexpr SensorMove kSensorMinusPlusFlushed{.own = true, .signX = -1, .signY = 1, .flush = true};
constexpr SensorMove kSensorAtPoint{.own = true};
constexpr SensorMove kSensorAtPointFlushed{.own = true, .flush = true};
constexpr auto kIfInitialised = EndOfJobGate::IfInitialised;

const HpglDialectRow kRows[] = {
    HPGL_ROW(AnaGraph, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true),
    HPGL_ROW(Apd, .texts = kApd, .chunkSize = 64, .bufferMoves = true, .endOfJob = kIfOpen,
             .sensor = kSensorPlusMinus, .terminator = true),
    HPGL_ROW(ArtSign, .texts = kHpglSemicolon, .crossOffset = 500, .sensor = kSensorAtPoint),
    HPGL_ROW(Asc365, .texts = kAsc365, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus),
    HPGL_ROW_HELD(BlackCatHpgl, BlackCat, .texts = kBlackCatSemicolon, .models = kBlackCatModels,
                  .crossOffset = 500, .chunkSize = 64, .endOfJob = EndOfJobGate::Once, .initSpeed = 97,
                  .initSpeedModel1 = 8, .initSpeedPrefix = "P1;", .sensor = kSensorPlusMinus,
                  .terminator = true),
    HPGL_ROW(Blacksail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint),
    HPGL_ROW(Bridge, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed),
    HPGL_ROW(Calortrans, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed),
    HPGL_ROW(Cotek, .texts = kRedsail, .crossOffset = 500, .sensor = kSensorAtPoint),
    HPGL_ROW(CutOk, .texts = kCutOk, .crossOffset = 1000, .chunkSize = 96, .endOfJob = EndOfJobGate::Always,
             .endPauses = true, .resolution = 1000, .sensor = kSensorMinusPlusFlushed),
    HPGL_ROW(Dgi, .texts = kDgi, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Dika, .texts = kDika, .chunkSize = 64, .bufferMoves = true, .endOfJob = kIfOpen,
             .sensor = kSensorPlusMinus, .terminator = true),
    HPGL_ROW(EastSign, .texts = kHpglSemicolon, .crossOffset = 500, .sensor = kSensorAtPoint),
    HPGL_ROW(FlyCut, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true),
    HPGL_ROW(Gazelle, .texts = kCutOk, .crossOffset = 1000, .chunkSize = 96, .endOfJob = EndOfJobGate::Always,
             .endPauses = true, .resolution = 1000, .sensor = kSensorMinusPlusFlushed),
    HPGL_ROW_HELD(GerCutter, Brondel, .texts = kGerCutter, .chunkSize = 64, .endOfJob = kIfOpen,
                  .sensor = kSensorPlusMinus),
    HPGL_ROW(Goldcut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW_HELD(Helo, Brondel, .texts = kHelo, .chunkSize = 64, .endOfJob = kIfOpen, .initSpeed = 97,
                  .initSpeedPrefix = "P1;", .sensor = kSensorPlusMinus),
    HPGL_ROW(Ioline, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(JiaChen, .texts = kJiaChen, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Jinka, .texts = kJinka, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Kasa, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Kaspel, .texts = kKaspel, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .tool = ToolSelect::PenNumber, .sensor = kSensorPlusPlus, .markPrefix = "TB26,0,",
             .markSuffix = ";CT1;\n"),
    HPGL_ROW_HELD(Katana, BlackCat, .texts = kKatana, .chunkSize = 64, .endOfJob = kIfOpen, .initSpeed = 97,
                  .sensor = kSensorPlusMinus),
    HPGL_ROW(KingCut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed),
    HPGL_ROW_HELD(Liyu, Brondel, .texts = kLiyu, .crossOffset = 500, .chunkSize = 64,
                  .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true,
                  .sensor = kSensorAtPoint),
    HPGL_ROW(Marsh, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Mutoh, .texts = kMutoh, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus),
    HPGL_ROW(MyCut, .texts = kMyCut, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus),
    HPGL_ROW_HELD(OmniSignPlus, Ystrom, .texts = kBlackCatSemicolon, .chunkSize = 64,
                  .endOfJob = EndOfJobGate::Once, .speedForce = true, .speedForcePrefix = "P1;",
                  .sensor = kSensorPlusMinus, .terminator = true),
    HPGL_ROW(Parvel, .texts = kKaspel, .chunkSize = 64, .chunkDelay = 20, .endOfJob = kIfOpen,
             .sensor = kSensorPlusPlus, .markPrefix = "TB26,0,", .markSuffix = ";CT1;"),
    HPGL_ROW(PazzlesMighty, .texts = kBridge, .crossOffset = 500, .endOfJob = kIfInitialised, .endPauses = true,
             .sensor = kSensorAtPoint),
    HPGL_ROW(PCut, .texts = kBridge, .crossOffset = 500, .endOfJob = kIfInitialised, .endPauses = true),
    HPGL_ROW(PixMax, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed),
    HPGL_ROW(PlotterGeneric, .texts = kSilent, .models = kPlotterGenericModels, .chunkSize = 64,
             .endOfJob = kIfOpen, .sensor = kSensorPlusMinus, .terminator = true),
    HPGL_ROW(PowerCut, .texts = kPowerCut, .crossOffset = 500, .chunkSize = 64, .chunkDelay = 20,
             .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true,
             .sensor = kSensorMinusMinus),
    HPGL_ROW(Quellmark, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500,
             .endOfJob = EndOfJobGate::MoveHome, .endRemembers = true, .sensor = kSensorAtPoint),
    HPGL_ROW_HELD(Rabbit, Brondel, .texts = kKatana, .endOfJob = kIfOpen, .initSpeed = 97,
                  .sensor = kSensorPlusMinus),
    HPGL_ROW(Ramtin, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500,
             .endOfJob = EndOfJobGate::MoveHome, .endRemembers = true, .sensor = kSensorAtPoint),
    HPGL_ROW(Redsail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint),
    HPGL_ROW(Refine, .texts = kBridge, .crossOffset = 500, .chunkSize = 64, .endOfJob = kIfInitialised,
             .endPauses = true, .sensor = kSensorAtPointFlushed),
    HPGL_ROW(Rheinstern, .texts = kRheinstern, .crossOffset = 500, .endOfJob = kIfInitialised,
             .endRemembers = true, .endPauses = true, .sensor = kSensorPlusPlus),
    HPGL_ROW(Secabo, .texts = kSecaboOthers, .models = kSecaboModels, .crossOffset = 500, .chunkSize = 64,
             .endOfJob = kIfInitialised, .endRemembers = true, .endPauses = true,
             .sensor = kSensorAtPointFlushed),
    HPGL_ROW(SignKey, .texts = kAnaGraph, .chunkSize = 64, .endOfJob = kIfOpen, .sensor = kSensorPlusMinus,
             .terminator = true),
    HPGL_ROW(SignMax, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint),
    HPGL_ROW(SilverBullet, .texts = kSilverBullet, .models = kSilverBulletModels, .chunkSize = 64,
             .endOfJob = kIfOpen, .speedForce = true, .tool = ToolSelect::SpClosingRun,
             .sensor = kSensorPlusMinus, .sensorModel1 = kSensorMinusMinus, .terminator = true),
    HPGL_ROW_HELD(UKCutter, VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64,
                  .sensor = kSensorAtPoint),
    HPGL_ROW_HELD(Vevor, Seiki, .texts = kVevor, .models = kVevorModels, .crossOffset = 500,
                  .tool = ToolSelect::SpChanged, .sensor = kSensorAtPoint, .markPrefix = "SC1;MN4;TB25;",
                  .markSuffix = ";CT1;\n"),
    HPGL_ROW(VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64, .sensor = kSensorAtPoint),
    HPGL_ROW(VinylExpress, .texts = kVinylExpress, .models = kVinylExpressModels),
    HPGL_ROW(Ystrom, .texts = kBlackCatSemicolon, .chunkSize = 64, .endOfJob = EndOfJobGate::Once,
             .speedForce = true, .speedForcePrefix = "P1;", .sensor = kSensorPlusMinus, .terminator = true),
};

#undef HPGL_ROW
#undef HPGL_ROW_HELD

} // namespace

std::span<const HpglDialectRow> HpglDialectRows()
{
    return kRows;
}

const HpglDialectRow* FindHpglDialect(DriverKind kind)
{
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [kind](const HpglDialectRow& r) { return r.kind == kind; });
    return row == std::end(kRows) ? nullptr : row;
}

CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(row, brand, clock,
                                std::make_unique<CQN_VeskUsb_Brand>(*row.holder, transports))
{
}

CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock,
                                                     std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpgl(brand, clock, *holder), row_(row), holder_(std::move(holder))
{
    crossOffsetX = crossOffsetY = row.crossOffset;
    chunkSize = row.chunkSize;
    chunkDelay = row.chunkDelay;
    bufferMoves = row.bufferMoves;
}

CQN_VeskDeviceHpglDialect::~CQN_VeskDeviceHpglDialect()
{
    // The holder goes before the base: close its transport while it exists.
    Release();
    connection = nullptr;
}

const HpglTexts& CQN_VeskDeviceHpglDialect::Texts() const
{
    const CQN_VeskCutterSettings* model = Model();
    if (row_.dmpl && model && model->cmd_lang == static_cast<std::int32_t>(CommandLanguage::Dmpl))
        return *row_.dmpl;
    const int number = cutter ? cutter->GetModelIndex() : 0;
    for (const HpglModelTexts& entry : row_.models)
        if (entry.model == number)
            return entry.texts;
    return row_.texts;
}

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

void CQN_VeskDeviceHpglDialect::PenUp(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    if (t.silent)
        return;
    AppendPoint(t.runs && downCount > 0 ? t.upAfterRunPrefix : t.upPrefix, x, y, t.upSuffix);
}

void CQN_VeskDeviceHpglDialect::PenDown(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    if (t.silent)
        return;
    AppendPoint(t.runs && downCount > 0 ? t.downRunPrefix : t.downPrefix, x, y, t.downSuffix);
}

void CQN_VeskDeviceHpglDialect::EndPage()
{
    const HpglTexts& t = Texts();
    if (!t.silent)
        text += t.endPage;
}

void CQN_VeskDeviceHpglDialect::SendEndOfJob(std::int32_t flags)
{
    const bool open = connection && connection->IsAnyOpen();
    switch (row_.endOfJob) {
    case EndOfJobGate::Base:
        CQN_VeskDeviceHpgl::SendEndOfJob(flags);
        return;
    case EndOfJobGate::MoveHome:
        panelShiftX = panelShiftY = 0;
        if (!initialised)
            return;
        if (flags & kEndJobHome)
            MoveTo(0, 0);
        else if (flags & kEndJobRemember)
            panelShiftX = posX, panelShiftY = posY;
        return;
    case EndOfJobGate::Once:
        if (!initialised)
            return;
        initialised = false;
        if (!open)
            return;
        break;
    case EndOfJobGate::IfOpen:
        if (!open)
            return;
        break;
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
        panelShiftX = posX, panelShiftY = posY;
        if (!t.jobRemember.empty())
            end = t.jobRemember;
    }
    if (t.jobSets)
        SetText(end);
    else
        text += end;
    FlushAll();
    if (row_.endPauses)
        Sleep(2000);
}

void CQN_VeskDeviceHpglDialect::SendInitExtra()
{
    const CQN_VeskCutterSettings* model = Model();
    if (row_.initSpeed == 0 || !context || !model || !model->use_softsp)
        return;
    const bool firstModel = cutter && cutter->GetModelIndex() == 1;
    speed = firstModel && row_.initSpeedModel1 != 0 ? row_.initSpeedModel1 : row_.initSpeed;
    text += row_.initSpeedPrefix;
    AppendNumber("US", speed, ";");
}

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

void CQN_VeskDeviceHpglDialect::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool)
        return;
    const std::int32_t holder = tool->holderIndex;
    switch (row_.tool) {
    case ToolSelect::None:
        return;
    case ToolSelect::PenNumber:
        if (holder != lastTool) {
            lastTool = holder;
            AppendNumber("P", holder, ";");
        }
        FlushAll();
        return;
    case ToolSelect::SpChanged:
        if (holder != lastTool) {
            lastTool = holder;
            AppendNumber("SP", holder + 1, ";");
        }
        return;
    case ToolSelect::SpClosingRun:
        if (!cutter || cutter->GetModelIndex() != 1)
            return;
        if (downCount > 0) {
            AppendPoint("U", lastDownX, lastDownY, ";");
            downCount = 0;
        }
        AppendNumber("SP", holder + 1, ";");
        FlushAll();
        return;
    }
}

double CQN_VeskDeviceHpglDialect::GetResolution()
{
    return row_.resolution > 0 ? row_.resolution : CQN_VeskDeviceHpgl::GetResolution();
}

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

void CQN_VeskDeviceHpglDialect::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    const bool firstModel = cutter && cutter->GetModelIndex() == 1;
    const SensorMove& move = firstModel && row_.sensorModel1.own ? row_.sensorModel1 : row_.sensor;
    if (!move.own) {
        CQN_VeskDeviceHpgl::MoveSensorTo(x, y);
        return;
    }
    const CQN_VeskCutterSettings* model = Model();
    const std::int32_t lx = model ? model->lx : 0;
    const std::int32_t ly = model ? model->ly : 0;
    MoveTo(x + move.signX * lx, y + move.signY * ly);
    if (move.flush)
        FlushAll();
}

void CQN_VeskDeviceHpglDialect::SendTerminator()
{
    if (!row_.terminator)
        return;
    text += ';';
    FlushAll();
}

void CQN_VeskDeviceHpglDialect::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x,
                                               std::int32_t y, std::int32_t a, std::int32_t b)
{
    if (row_.markPrefix.empty()) {
        CQN_VeskDeviceHpgl::RegMarkCommand(marks, x, y, a, b);
        return;
    }
    AppendNumber(row_.markPrefix, b, ",");
    AppendNumber("", a, row_.markSuffix);
}
