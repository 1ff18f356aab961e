#include "cutters/DriverFactory.h"

#include <iterator>

namespace {

constexpr const char* kDriverNames[] = {
    "CQN_VeskDeviceAmCoZa",
    "CQN_VeskDeviceAnaGraph",
    "CQN_VeskDeviceApd",
    "CQN_VeskDeviceArtSign",
    "CQN_VeskDeviceAsc365",
    "CQN_VeskDeviceBlackCatHpgl",
    "CQN_VeskDeviceBlacksail",
    "CQN_VeskDeviceBridge",
    "CQN_VeskDeviceBrondel",
    "CQN_VeskDeviceBrondelHarnel",
    "CQN_VeskDeviceCalortrans",
    "CQN_VeskDeviceCopam",
    "CQN_VeskDeviceCotek",
    "CQN_VeskDeviceCrocCut",
    "CQN_VeskDeviceCutOk",
    "CQN_VeskDeviceDgi",
    "CQN_VeskDeviceDika",
    "CQN_VeskDeviceDorsk",
    "CQN_VeskDeviceDorskOrbel",
    "CQN_VeskDeviceEastSign",
    "CQN_VeskDeviceEcraft",
    "CQN_VeskDeviceFlyCut",
    "CQN_VeskDeviceGazelle",
    "CQN_VeskDeviceGerCutter",
    "CQN_VeskDeviceGlenvar",
    "CQN_VeskDeviceGoldcut",
    "CQN_VeskDeviceGraphtec",
    "CQN_VeskDeviceHelo",
    "CQN_VeskDeviceIoline",
    "CQN_VeskDeviceJanome",
    "CQN_VeskDeviceJiaChen",
    "CQN_VeskDeviceJinka",
    "CQN_VeskDeviceKasa",
    "CQN_VeskDeviceKaspel",
    "CQN_VeskDeviceKaspelCraft",
    "CQN_VeskDeviceKatana",
    "CQN_VeskDeviceKingCut",
    "CQN_VeskDeviceKnk",
    "CQN_VeskDeviceKnkForce",
    "CQN_VeskDeviceLiyu",
    "CQN_VeskDeviceMarsh",
    "CQN_VeskDeviceMimaki",
    "CQN_VeskDeviceMutoh",
    "CQN_VeskDeviceMyCut",
    "CQN_VeskDeviceOmniSignPlus",
    "CQN_VeskDeviceParvel",
    "CQN_VeskDevicePazzles",
    "CQN_VeskDevicePazzlesMighty",
    "CQN_VeskDevicePazzlesVue",
    "CQN_VeskDevicePCut",
    "CQN_VeskDevicePemmick",
    "CQN_VeskDevicePixMax",
    "CQN_VeskDevicePlotterGeneric",
    "CQN_VeskDevicePowerCut",
    "CQN_VeskDeviceQuellmark",
    "CQN_VeskDeviceRabbit",
    "CQN_VeskDeviceRamtin",
    "CQN_VeskDeviceRedsail",
    "CQN_VeskDeviceRefine",
    "CQN_VeskDeviceRheinstern",
    "CQN_VeskDeviceRoland",
    "CQN_VeskDeviceSaga",
    "CQN_VeskDeviceSecabo",
    "CQN_VeskDeviceSignKey",
    "CQN_VeskDeviceSignMax",
    "CQN_VeskDeviceSilhouette",
    "CQN_VeskDeviceSilhouetteCameo",
    "CQN_VeskDeviceSilhouetteCameo3",
    "CQN_VeskDeviceSilhouetteCameo4",
    "CQN_VeskDeviceSilhouetteCameo5",
    "CQN_VeskDeviceSilhouetteCurio",
    "CQN_VeskDeviceSilhouettePortrait",
    "CQN_VeskDeviceSilhouettePortrait2",
    "CQN_VeskDeviceSilhouettePortrait3",
    "CQN_VeskDeviceSilhouettePortrait4",
    "CQN_VeskDeviceSilverBullet",
    "CQN_VeskDeviceSiser",
    "CQN_VeskDeviceSkyCut",
    "CQN_VeskDeviceSumma",
    "CQN_VeskDeviceUKCutter",
    "CQN_VeskDeviceVevor",
    "CQN_VeskDeviceVevorSmart",
    "CQN_VeskDeviceVicSign",
    "CQN_VeskDeviceVimmer",
    "CQN_VeskDeviceVinylExpress",
    "CQN_VeskDeviceYstrom",
};
static_assert(std::size(kDriverNames) == static_cast<std::size_t>(DriverKind::Ystrom) + 1);

CQN_VeskDriverFactory*& Slot()
{
    static CQN_VeskDriverFactory* factory = nullptr;
    return factory;
}

} // namespace

const char* DriverClassName(DriverKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(kDriverNames) ? kDriverNames[i] : "";
}

CQN_VeskDriverFactory* CQN_VeskDriverFactory::Registered()
{
    return Slot();
}

void CQN_VeskDriverFactory::Register(CQN_VeskDriverFactory* factory)
{
    Slot() = factory;
}
