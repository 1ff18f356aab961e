#pragma once
/// Rows that several model families share: reset variants, identifier texts
/// and built-in preset lists. Each is a constant; a family that differs in a
/// value makes its own copy with that value changed.

#include "cutters/CatalogueRows.h"
#include "cutters/catalogue/Models.h"

#include <memory>

namespace rows {

using CK = ConnKind;
using CB = ConnBit;

/// The Bluetooth LE service and characteristics of the Vimmer and Vevor
/// Smart machines.
inline constexpr const char* kBleService = "00010203-0405-0607-0809-0A0B0C0DFFE0";
inline constexpr const char* kBleCharacteristic1 = "00010203-0405-0607-0809-0A0B0C0DFFE2";
inline constexpr const char* kBleCharacteristic2 = "00010203-0405-0607-0809-0A0B0C0DFFE1";

/// The reset of the DGI family, which the JiaChen model shares.
inline constexpr ResetRow kResetDgi{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Printer, CK::Bluetooth, CK::LocalNetwork}),
    .comm = CommRow{.baud = 9600, .handshake = 16},
};

/// The reset of the CAMEO 4, Portrait 2 and Portrait 3 models, which CAMEO 5
/// and Portrait 4 share.
inline constexpr ResetRow kResetCameo4{
    .kinds = CB::Usb | CB::Bluetooth,
    .resolution = 508,
    .cbw = 0,
    .cma = 0,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork}),
    .comm = CommRow{.baud = 9600,
                    .handshake = 0,
                    .readTotalTimeout = 500,
                    .writeTotalTimeout = 0,
                    .readIntervalTimeout = 500},
};

/// Built-in blade presets of the CAMEO 3, CAMEO 4 and Portrait 2 and 3 models.
inline constexpr BladeRow kBladesCameo[] = {
    {"Blade", 0x1, 18, 0, PresetType::Cut, true},
    {"Auto Blade", 0x41, 18, 0, PresetType::Cut, true},
    {"Pen", 0x3, 0, 0, PresetType::Draw, false},
};

/// Built-in material presets of the CAMEO 3, CAMEO 4 and Portrait 2 and 3 models.
inline constexpr MaterialRow kMaterialsCameo[] = {
    {.name = "Cardstock", .speed = 5, .pressure = 30, .passes = 1},
    {.name = "Chipboard", .speed = 1, .pressure = 30, .passes = 1},
    {.name = "Construction Paper", .speed = 10, .pressure = 25, .passes = 1},
    {.name = "Copy Paper", .speed = 10, .pressure = 10, .current = true, .passes = 1},
    {.name = "Fabric", .speed = 5, .pressure = 30, .passes = 1},
    {.name = "Foil", .speed = 5, .pressure = 30, .passes = 1},
    {.name = "Stencil", .speed = 2, .pressure = 30, .passes = 1},
    {.name = "Vellum", .speed = 3, .pressure = 14, .passes = 1},
    {.name = "Vinyl", .speed = 8, .pressure = 9, .passes = 1},
    {.name = "Pen", .speed = 10, .pressure = 10, .type = PresetType::Draw, .current = true, .holder = MaterialHolder::DefaultDraw,
     .passes = 1},
};

/// The tool-holder names of the machines with a red and a blue holder.
inline constexpr const char* kHoldersRedBlue[] = {"1 (red)", "2 (blue)"};
inline constexpr const char* kHoldersRightLeft[] = {"1 (right)", "2 (left)"};
inline constexpr const char* kHoldersLeftRight[] = {"1 (L)", "2 (R)"};

/// The HPGL family base, parent of most model rows.
inline constexpr const ModelRow* kHpgl = &CQN_VeskCutterSettings_Hpgl;

/// Port records most resets empty: usb, serial, parallel, bluetooth and
/// local network, and the same with the printer record.
inline constexpr PortSet kPortsFive = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork});
inline constexpr PortSet kPortsSix =
    Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Printer, CK::Bluetooth, CK::LocalNetwork});
/// The five with the tcp record, for the machines that also talk over the network.
inline constexpr PortSet kPortsFiveTcp =
    Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork, CK::Tcp});

/// The generic mark set of layout 1, and the sets with their own defaults.
inline constexpr MarkSetRow kMarksPlain[] = {{.kind = MarkSetKind::Plain, .layout = 1}};
inline constexpr MarkSetRow kMarksYstrom[] = {{.kind = MarkSetKind::Ystrom, .layout = 1, .defaultThickness = 0.7}};
inline constexpr MarkSetRow kMarksGazelle[] = {{.kind = MarkSetKind::Gazelle, .layout = 1}};
inline constexpr MarkSetRow kMarksAutoScan[] = {{.kind = MarkSetKind::AutoScan}};

/// The CutOK reset, which the Gazelle and FlyCut MC models share: no XON
/// and XOFF characters, read time-outs of 500 ms.
inline constexpr ResetRow kResetCutOk{
    .laserX = 750,
    .laserY = 500,
    .kinds = CB::Usb | CB::Printer,
    .resolution = 1000,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600,
                    .handshake = 0,
                    .tcpPort = 0,
                    .readTotalTimeout = 500,
                    .writeTotalTimeout = 0,
                    .readIntervalTimeout = 500,
                    .noXonXoff = true},
};

/// The variants run their family's reset and then write laser defaults 0, 0
/// (and `lx`, `ly` 0 under the laser group).
constexpr ResetRow Variant(ResetRow r)
{
    r.laserX = 0;
    r.laserY = 0;
    return r;
}

/// A variant row: the parent's values under the variant's class and key, with
/// the parent's reset followed by laser defaults 0, 0.
constexpr ModelRow VariantOf(const ModelRow& parent, const char* className, const char* key)
{
    ModelRow r = parent;
    r.className = className;
    r.parent = &parent;
    r.key = key;
    r.reset = Variant(parent.reset);
    return r;
}

/// A subclass row with no values of its own: the parent's under another name.
constexpr ModelRow SubclassOf(const ModelRow& parent, const char* className, const char* key = nullptr)
{
    ModelRow r = parent;
    r.className = className;
    r.parent = &parent;
    r.key = key != nullptr ? key : parent.key;
    return r;
}

/// The maker of a model class with behaviour of its own.
template <class T>
std::unique_ptr<CQN_VeskCutterSettings> Make(CQN_VeskCutter& brand, const ModelRow& row, const char* key)
{
    return std::make_unique<T>(brand, row, key);
}

} // namespace rows
