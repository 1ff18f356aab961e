#pragma once
/// How a brand makes the driver of its machine family without knowing the
/// driver classes: the drivers library registers one CQN_VeskDriverFactory at
/// start-up. Until it does, CQN_VeskCutter::CreateDevice answers no driver.

#include <cstdint>
#include <memory>

class CQN_VeskDevice; // the driver base of the drivers library
class CQN_VeskCutter;

/// The driver classes, by the name of their family.
enum class DriverKind : std::int32_t {
    AmCoZa, AnaGraph, Apd, ArtSign, Asc365, BlackCatHpgl, Blacksail, Bridge, Brondel, BrondelHarnel,
    Calortrans, Copam, Cotek, CrocCut, CutOk, Dgi, Dika, Dorsk, DorskOrbel, EastSign, Ecraft, FlyCut,
    Gazelle, GerCutter, Glenvar, Goldcut, Graphtec, Helo, Ioline, Janome, JiaChen, Jinka, Kasa, Kaspel,
    KaspelCraft, Katana, KingCut, Knk, KnkForce, Liyu, Marsh, Mimaki, Mutoh, MyCut, OmniSignPlus, Parvel,
    Pazzles, PazzlesMighty, PazzlesVue, PCut, Pemmick, PixMax, PlotterGeneric, PowerCut, Quellmark, Rabbit,
    Ramtin, Redsail, Refine, Rheinstern, Roland, Saga, Secabo, SignKey, SignMax, Silhouette,
    SilhouetteCameo, SilhouetteCameo3, SilhouetteCameo4, SilhouetteCameo5, SilhouetteCurio,
    SilhouettePortrait, SilhouettePortrait2, SilhouettePortrait3, SilhouettePortrait4, SilverBullet, Siser,
    SkyCut, Summa, UKCutter, Vevor, VevorSmart, VicSign, Vimmer, VinylExpress, Ystrom,
};

/// The driver's class name ("CQN_VeskDevice" and the family's name).
[[nodiscard]] const char* DriverClassName(DriverKind kind);

/// A driver made for a brand, with the deleter of the library that made it.
using DevicePtr = std::unique_ptr<CQN_VeskDevice, void (*)(CQN_VeskDevice*)>;

class CQN_VeskDriverFactory
{
public:
    virtual ~CQN_VeskDriverFactory() = default;
    /// A new driver of the kind that works for the brand; the caller owns it.
    virtual DevicePtr Create(DriverKind kind, CQN_VeskCutter& brand) = 0;

    /// The registered factory, or null. The factory is borrowed and must
    /// outlive every brand that makes a driver.
    static CQN_VeskDriverFactory* Registered();
    static void Register(CQN_VeskDriverFactory* factory);
};
