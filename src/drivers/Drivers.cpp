#include "drivers/Drivers.h"

#include "drivers/dialect/DeviceAmCoZa.h"
#include "drivers/dialect/DeviceBrondel.h"
#include "drivers/brands/DeviceEcraft.h"
#include "drivers/gpgl/DeviceGraphtec.h"
#include "drivers/dialect/DeviceKaspelCraft.h"
#include "drivers/dialect/DeviceJanome.h"
#include "drivers/dialect/DeviceKnk.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "drivers/dialect/DeviceLineScan.h"
#include "drivers/dialect/DeviceMimaki.h"
#include "drivers/brands/DeviceDorsk.h"
#include "drivers/brands/DeviceGlenvar.h"
#include "drivers/brands/DevicePazzles.h"
#include "drivers/brands/DeviceRoland.h"
#include "drivers/brands/DeviceSkyCut.h"
#include "drivers/brands/DeviceVevorSmart.h"
#include "drivers/brands/DeviceVimmer.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "drivers/brands/DeviceSumma.h"
#include "drivers/hpgl/HpglDialect.h"

namespace {

void DeleteDevice(CQN_VeskDevice* device)
{
    delete device;
} // the deleter of this library's drivers

} // namespace

DevicePtr CQN_VeskDriversFactory::Create(DriverKind kind, CQN_VeskCutter& brand)
{
    if (const HpglDialectRow* row = FindHpglDialect(kind))
        return DevicePtr(
            std::make_unique<CQN_VeskDeviceHpglDialect>(*row, brand, clock_, transports_).release(),
            &DeleteDevice);
    if (kind == DriverKind::Vimmer)
        return DevicePtr(std::make_unique<CQN_VeskDeviceVimmer>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::VevorSmart)
        return DevicePtr(std::make_unique<CQN_VeskDeviceVevorSmart>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::SkyCut)
        return DevicePtr(std::make_unique<CQN_VeskDeviceSkyCut>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Siser)
        return DevicePtr(std::make_unique<CQN_VeskDeviceSiser>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Roland)
        return DevicePtr(std::make_unique<CQN_VeskDeviceRoland>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Summa)
        return DevicePtr(std::make_unique<CQN_VeskDeviceSumma>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Pazzles)
        return DevicePtr(std::make_unique<CQN_VeskDevicePazzles>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::PazzlesVue)
        return DevicePtr(std::make_unique<CQN_VeskDevicePazzlesVue>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::AmCoZa)
        return DevicePtr(std::make_unique<CQN_VeskDeviceAmCoZa>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Ecraft)
        return DevicePtr(std::make_unique<CQN_VeskDeviceEcraft>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Copam)
        return DevicePtr(std::make_unique<CQN_VeskDeviceCopam>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::CrocCut)
        return DevicePtr(std::make_unique<CQN_VeskDeviceCrocCut>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Saga)
        return DevicePtr(std::make_unique<CQN_VeskDeviceSaga>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (const SilhouetteRow* row = FindSilhouetteRow(kind))
        return DevicePtr(std::make_unique<CQN_VeskDeviceSilhouette>(*row, brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Graphtec)
        return DevicePtr(std::make_unique<CQN_VeskDeviceGraphtec>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Mimaki)
        return DevicePtr(std::make_unique<CQN_VeskDeviceMimaki>(brand, clock_, transports_).release(), &DeleteDevice);
    if (kind == DriverKind::KaspelCraft)
        return DevicePtr(std::make_unique<CQN_VeskDeviceKaspelCraft>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Brondel)
        return DevicePtr(std::make_unique<CQN_VeskDeviceBrondel>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::BrondelHarnel)
        return DevicePtr(std::make_unique<CQN_VeskDeviceBrondelHarnel>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::KnkForce)
        return DevicePtr(std::make_unique<CQN_VeskDeviceKnkForce>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Knk)
        return DevicePtr(std::make_unique<CQN_VeskDeviceKnk>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Janome)
        return DevicePtr(std::make_unique<CQN_VeskDeviceJanome>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Pemmick)
        return DevicePtr(std::make_unique<CQN_VeskDevicePemmick>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Glenvar)
        return DevicePtr(std::make_unique<CQN_VeskDeviceGlenvar>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::Dorsk)
        return DevicePtr(std::make_unique<CQN_VeskDeviceDorsk>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    if (kind == DriverKind::DorskOrbel)
        return DevicePtr(std::make_unique<CQN_VeskDeviceDorskOrbel>(brand, clock_, transports_).release(),
                         &DeleteDevice);
    return DevicePtr(nullptr, &DeleteDevice);
}

bool CQN_VeskDriversFactory::Makes(DriverKind kind)
{
    return FindHpglDialect(kind) != nullptr || kind == DriverKind::Vimmer || kind == DriverKind::VevorSmart ||
           kind == DriverKind::SkyCut || kind == DriverKind::Siser ||
           kind == DriverKind::Roland || kind == DriverKind::Summa ||
           kind == DriverKind::Pazzles || kind == DriverKind::PazzlesVue || kind == DriverKind::AmCoZa ||
           kind == DriverKind::Ecraft ||
           kind == DriverKind::Copam || kind == DriverKind::CrocCut || kind == DriverKind::Saga ||
           FindSilhouetteRow(kind) != nullptr ||
           kind == DriverKind::Graphtec ||
           kind == DriverKind::Mimaki || kind == DriverKind::KaspelCraft ||
           kind == DriverKind::Brondel || kind == DriverKind::BrondelHarnel ||
           kind == DriverKind::KnkForce || kind == DriverKind::Knk || kind == DriverKind::Janome ||
           kind == DriverKind::Pemmick ||
           kind == DriverKind::Glenvar || kind == DriverKind::Dorsk || kind == DriverKind::DorskOrbel;
}

void RegisterDriverFactory(CQN_VeskDriversFactory* factory)
{
    CQN_VeskDriverFactory::Register(factory);
}
