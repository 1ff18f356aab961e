#include "drivers/HpglDialect.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "transports/VeskUsb_Brand.h"

#include <algorithm>

namespace {

// The texts that recur across the table.
constexpr HpglTexts kHpglSemicolon{.upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";"};
constexpr HpglTexts kDmpl{.init = ";:H A L0 ECN U ", .endPage = "U F @ "};
constexpr HpglTexts kBridge = kDmpl;
constexpr HpglTexts kRedsail{.upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";",
                             .endPage = "PG;"};
constexpr HpglTexts kHpglShortInit{.init = "IN;PA;", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD",
                                   .downSuffix = ";"};

constexpr HpglModelTexts kSecaboModels[] = {
    {0, {.init = ";:H A L0 ECN U ", .endPage = "@ "}},
    {1, kRedsail},
};
constexpr HpglModelTexts kVinylExpressModels[] = {
    {5, {.init = "IN;PA;", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";",
         .endPage = "PG;"}},
};

#define HPGL_ROW(Name, ...)                                                                                         \
    HpglDialectRow { .className = "CQN_VeskDevice" #Name, .kind = DriverKind::Name, .holder = &CQN_VeskUsb_##Name, \
                     __VA_ARGS__ }
#define HPGL_ROW_HELD(Name, Holder, ...)                                                                            \
    HpglDialectRow { .className = "CQN_VeskDevice" #Name, .kind = DriverKind::Name, .holder = &CQN_VeskUsb_##Holder, \
                     __VA_ARGS__ }

const HpglDialectRow kRows[] = {
    HPGL_ROW(AnaGraph, .texts = kHpglSemicolon, .chunkSize = 64),
    HPGL_ROW(Apd, .texts = kHpglShortInit, .chunkSize = 64, .bufferMoves = true),
    HPGL_ROW(ArtSign, .texts = kHpglSemicolon, .crossOffset = 500),
    HPGL_ROW(Asc365, .texts = kDmpl, .chunkSize = 64),
    HPGL_ROW(Blacksail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Bridge, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Calortrans, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Cotek, .texts = kRedsail, .crossOffset = 500),
    HPGL_ROW(Dgi, .texts = {.init = "IN;PU;SP1;PA;", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD",
                            .downSuffix = ";", .endPage = "PG;"},
             .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(EastSign, .texts = kHpglSemicolon, .crossOffset = 500),
    HPGL_ROW(FlyCut, .texts = kHpglSemicolon, .chunkSize = 64),
    HPGL_ROW_HELD(GerCutter, Brondel,
                  .texts = {.init = ";:H A L0 ECN U ", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD",
                            .downSuffix = ";", .endPage = ";!PG;"},
                  .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Goldcut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Ioline, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(JiaChen, .texts = {.init = "IN;PU;PA;", .upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD",
                                .downSuffix = ";", .endPage = "!PG;U F U @"},
             .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Jinka, .texts = {.init = ";:H A L0 ECN U ", .endPage = "U F @"}, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Kasa, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(KingCut, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW_HELD(Liyu, Brondel, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Marsh, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(PCut, .texts = kDmpl, .crossOffset = 500),
    HPGL_ROW(PixMax, .texts = kDmpl, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(PowerCut, .texts = {.upPrefix = "PU", .upSuffix = ";", .downPrefix = "PD", .downSuffix = ";",
                                 .endPage = "PU;PG;"},
             .crossOffset = 500, .chunkSize = 64, .chunkDelay = 20),
    HPGL_ROW(Quellmark, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500),
    HPGL_ROW(Ramtin, .texts = kHpglShortInit, .dmpl = &kDmpl, .crossOffset = 500),
    HPGL_ROW(Redsail, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Refine, .texts = kBridge, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(Rheinstern, .texts = kHpglSemicolon, .crossOffset = 500),
    HPGL_ROW(Secabo, .texts = kHpglSemicolon, .models = kSecaboModels, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(SignKey, .texts = kHpglSemicolon, .chunkSize = 64),
    HPGL_ROW(SignMax, .texts = kRedsail, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW_HELD(UKCutter, VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(VicSign, .texts = kHpglSemicolon, .crossOffset = 500, .chunkSize = 64),
    HPGL_ROW(VinylExpress, .texts = kHpglShortInit, .models = kVinylExpressModels),
};

#undef HPGL_ROW
#undef HPGL_ROW_HELD

} // namespace

std::span<const HpglDialectRow> HpglDialectRows() { return kRows; }

const HpglDialectRow* FindHpglDialect(DriverKind kind)
{
    const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [kind](const HpglDialectRow& r) { return r.kind == kind; });
    return row == std::end(kRows) ? nullptr : row;
}

CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(row, brand, clock, std::make_unique<CQN_VeskUsb_Brand>(*row.holder, transports))
{
}

CQN_VeskDeviceHpglDialect::CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand,
                                                     CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder)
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
    if (t.initAdds)
        text += t.init;
    else
        text = t.init;
    return true;
}

void CQN_VeskDeviceHpglDialect::PenUp(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    AppendPoint(t.upPrefix, x, y, t.upSuffix);
}

void CQN_VeskDeviceHpglDialect::PenDown(std::int32_t x, std::int32_t y)
{
    const HpglTexts& t = Texts();
    AppendPoint(t.downPrefix, x, y, t.downSuffix);
}

void CQN_VeskDeviceHpglDialect::EndPage() { text += Texts().endPage; }
