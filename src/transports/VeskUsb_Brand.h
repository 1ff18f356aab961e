#pragma once
/// The brand connection finders. Every brand family reaches its machines in
/// its own order of steps (USB ids as a serial port, a printer-class
/// interface, a bulk device, a Bluetooth name, a network service), chosen by
/// the model and the connection kind the user picked. Those orders are rows of
/// one table (CQN_VeskUsbFinderRow), named after the holder classes of the
/// brands; CQN_VeskUsb_Brand is the one holder class that walks a row.
///
/// A driver embeds `CQN_VeskUsb_Brand connection{CQN_VeskUsb_Dorsk};`.

#include "transports/VeskUsb_Base.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// One step of a finder. Ids are vendor:product; a product of 0 matches any
/// product of the vendor.
enum class FinderOp : std::uint8_t {
    Com,         ///< serial port by USB ids
    ComNoLog,    ///< serial port by USB ids, without the holder's log
    Ftdi,        ///< FTDI bridge by USB ids
    Cp210,       ///< CP210x bridge
    Ch375,       ///< CH375 bulk device by USB ids
    WinUsb,      ///< bulk USB device by USB ids
    Printer,     ///< USB printer-class interface by USB ids
    Wch,         ///< the serial port of a WCH bridge
    Bluetooth,   ///< Bluetooth serial port by device name
    BluetoothLE, ///< Bluetooth LE device by name
    LocalNetwork,
    AirPrint,
    DefaultTcp, ///< the brand's default network address, on `vendorOrPort`
    Summa,
    Mimaki,
    Probe,      ///< one printer-class transport tried on each of `pairs`
    Cdc,        ///< a CDC device 04D8:000A
    Cdc2,       ///< a CDC device 04D8:000A, then 03EB:6124
    Spooler,    ///< a spooler printer by USB ids
    SagaServer, ///< the model's saga_arms_server address, without a search
};

/// Bit sets over connection kinds and model indices; an empty set means any.
using KindSet = std::uint16_t;
using ModelSet = std::uint64_t;

struct FinderPair
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    ModelSet models = 0;
    std::uint8_t record = 0; ///< the value a finder records when this pair answers
};

struct FinderStep
{
    FinderOp op = FinderOp::Com;
    KindSet kinds = 0;
    ModelSet models = 0;
    std::uint16_t vendorOrPort = 0x0403;
    std::uint16_t productId = 0x6001;
    const char* text = nullptr;          ///< the Bluetooth device name
    std::span<const FinderPair> pairs{}; ///< the pairs of a probe
    bool log = false;                    ///< a probe gives its transport the holder's log
    const char* failureLine = nullptr;   ///< logged when this step fails
};

/// What a finder does when no step succeeded.
enum class FinderFailure : std::uint8_t {
    Silent,
    NoDevicesFound,     ///< "No devices found"
    CouldNotFindDevice, ///< "Could not find device"
    NoCutterFound,      ///< "No Cutter Found", a new log file, "End"
};

/// What a finder does before its steps.
enum class FinderPrologue : std::uint8_t {
    None,
    LogFindDevice,         ///< "FindDevice"; "No Cutter" without a brand
    CloseAndLogFindDevice, ///< closes an earlier transport first, then as above
};

/// How a brand opens a remembered USB port.
enum class UsbPortOpen : std::uint8_t {
    Base,   ///< the printer-class path when the port has an instance id, else serial
    Serial, ///< always the serial port
    Cp210,  ///< the CP210x bridge
};

struct CQN_VeskUsbFinderRow
{
    const char* name;
    std::span<const FinderStep> steps;
    FinderFailure failure = FinderFailure::Silent;
    FinderPrologue prologue = FinderPrologue::None;
    UsbPortOpen usbOpen = UsbPortOpen::Serial;
    bool searchesWch = false; ///< FindWchSerial searches; in other brands it answers false
};

/// The connection holder of a brand family: FindDevice walks the row.
class CQN_VeskUsb_Brand : public CQN_VeskUsb_Base
{
public:
    explicit CQN_VeskUsb_Brand(const CQN_VeskUsbFinderRow& row,
                               CQN_TransportFactory& factory = SystemTransportFactory());
    ~CQN_VeskUsb_Brand() override;

    [[nodiscard]] bool FindDevice(CQN_TransportOwner* brand) override;
    bool OpenUsb(const CQN_DevicePort& port) override;
    bool FindWchSerial(CQN_TransportOwner* brand) override;

    [[nodiscard]] const CQN_VeskUsbFinderRow& Row() const { return row_; }
    /// What the last search recorded: for Silhouette model 1, 1 when product
    /// 1121 answered and 2 for 112B; 0 otherwise.
    [[nodiscard]] int GetRecordedProduct() const { return recorded_; }

private:
    bool RunStep(const FinderStep& step, CQN_TransportOwner* brand, int model);
    bool RunProbe(const FinderStep& step, CQN_TransportOwner* brand, int model);
    void Fail();

    const CQN_VeskUsbFinderRow& row_;
    int recorded_ = 0;
};

// The holder classes of the brand families, one row each.
extern const CQN_VeskUsbFinderRow CQN_VeskUsb_AmCoZa, CQN_VeskUsb_AnaGraph, CQN_VeskUsb_SignKey,
    CQN_VeskUsb_Apd, CQN_VeskUsb_Dika, CQN_VeskUsb_ArtSign, CQN_VeskUsb_Blacksail, CQN_VeskUsb_Cotek,
    CQN_VeskUsb_Redsail, CQN_VeskUsb_SignMax, CQN_VeskUsb_Asc365, CQN_VeskUsb_BlackCat, CQN_VeskUsb_Bridge,
    CQN_VeskUsb_Calortrans, CQN_VeskUsb_PCut, CQN_VeskUsb_Copam, CQN_VeskUsb_CrocCut, CQN_VeskUsb_CutOk,
    CQN_VeskUsb_Gazelle, CQN_VeskUsb_Dgi, CQN_VeskUsb_EastSign, CQN_VeskUsb_JiaChen, CQN_VeskUsb_VicSign,
    CQN_VeskUsb_Ecraft, CQN_VeskUsb_Parvel, CQN_VeskUsb_Mutoh, CQN_VeskUsb_KaspelCraft, CQN_VeskUsb_FlyCut,
    CQN_VeskUsb_Ystrom, CQN_VeskUsb_Pemmick, CQN_VeskUsb_Dorsk, CQN_VeskUsb_DorskOrbel, CQN_VeskUsb_Goldcut,
    CQN_VeskUsb_Graphtec, CQN_VeskUsb_Glenvar, CQN_VeskUsb_Ioline, CQN_VeskUsb_Kasa, CQN_VeskUsb_Marsh,
    CQN_VeskUsb_Jinka, CQN_VeskUsb_KingCut, CQN_VeskUsb_KnkForce, CQN_VeskUsb_Vimmer, CQN_VeskUsb_Quellmark,
    CQN_VeskUsb_Mimaki, CQN_VeskUsb_MyCut, CQN_VeskUsb_Pazzles, CQN_VeskUsb_PazzlesMighty,
    CQN_VeskUsb_PazzlesVue, CQN_VeskUsb_PixMax, CQN_VeskUsb_PlotterGeneric, CQN_VeskUsb_PowerCut,
    CQN_VeskUsb_Ramtin, CQN_VeskUsb_Refine, CQN_VeskUsb_Rheinstern, CQN_VeskUsb_Roland, CQN_VeskUsb_Saga,
    CQN_VeskUsb_Secabo, CQN_VeskUsb_Seiki, CQN_VeskUsb_Silhouette, CQN_VeskUsb_SilhouetteCameo3,
    CQN_VeskUsb_SilhouetteCameo4, CQN_VeskUsb_SilhouetteCameo5, CQN_VeskUsb_SilhouetteCurio,
    CQN_VeskUsb_SilhouettePortrait2, CQN_VeskUsb_SilhouettePortrait3, CQN_VeskUsb_SilhouettePortrait4,
    CQN_VeskUsb_SilverBullet, CQN_VeskUsb_SkyCut, CQN_VeskUsb_Summa, CQN_VeskUsb_Kaspel, CQN_VeskUsb_Brondel,
    CQN_VeskUsb_BrondelHarnel, CQN_VeskUsb_VevorSmart, CQN_VeskUsb_VinylExpress;

/// Every row, in the order above.
[[nodiscard]] std::span<const CQN_VeskUsbFinderRow* const> AllFinderRows();
/// Every USB vendor and product id that some finder step searches, sorted,
/// each once (product 0: any product of the vendor). The udev rules that let
/// users reach these devices are made from it.
[[nodiscard]] std::vector<FinderPair> AllFinderUsbIds();
/// The udev rules that give the logged-in user access to those devices.
[[nodiscard]] std::string FinderUdevRules();

/// The row of that name ("Dorsk" for CQN_VeskUsb_Dorsk), or null.
[[nodiscard]] const CQN_VeskUsbFinderRow* FindFinderRow(std::string_view name);
