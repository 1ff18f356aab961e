// The cutter, connection and material controls in a small host dialog: the
// connection kinds a model offers, the port list with the saved port and
// "<Auto Detect>", the TCP address, the passes and the blade offset.
#include "cutjobs/CutjobsFixtures.h"
#include "cutters/BladePreset.h"
#include "cutters/CutterRow.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/catalogue/Brands.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/controls/GeneralControls.h"
#include "cutui/controls/MaterialControls.h"
#include "cutui/settings/PresetDialogs.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "platform/time/Clock.h"
#include "transports/Bluetooth.h"
#include "transports/ComPort.h"
#include "transports/DeviceAccess.h"
#include "transports/FakeDnsSd.h"
#include "transports/FakeTransports.h"
#include "transports/LocalNetworkServer.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <tuple>

namespace {

using G = GeneralItem;
using M = MaterialItem;

int Id(G item)
{
    return static_cast<int>(item);
}
int Id(M item)
{
    return static_cast<int>(item);
}

/// The ports a test decides: none unless given.
class FixedScanner : public CQN_VeskPortScanner
{
public:
    void Scan(ConnectionKind kind, CQN_DevicePortList& list, const CQN_UsbIdList*) override
    {
        for (const CQN_DevicePort& port : ports)
            if (port.kind == kind)
                list.AddUnique(port);
    }
    std::vector<CQN_DevicePort> ports;
};

/// The item a host gives the group's baud rate list.
constexpr int kBaudList = 1784;

/// A host with the items of the general pane that these tests drive.
class Host : public CQN_Dialog, public CQN_VeskCutSettingsGeneralControls4
{
public:
    Host(CQN_VeskDevice& driver, CQN_VeskPortScanner& scanner, CQN_VeskDocument* document = nullptr)
        : CQN_VeskCutSettingsGeneralControls4(*this, document, driver)
    {
        SetPortScanner(&scanner);
    }
    static Layout Template()
    {
        return Window(
            "General",
            Column({
                DropDown(Id(G::ModelList)),
                DropDown(Id(G::ConnectionList)),
                Row({Label(Id(G::PortLabel), "Port:"), ComboEdit(Id(G::PortList)), Edit(Id(G::IpEdit))}),
                DropDown(Id(M::ToolList)),
                DropDown(Id(M::LineTypeList)),
                DropDown(Id(M::PresetList)),
                Button(Id(M::AddPreset), "Add"),
                Button(Id(M::DeletePreset), "Delete"),
                DropDown(Id(M::HolderList)),
                Button(Id(M::AddBladePreset), "Add"),
                Slider(Id(M::SpeedSlider)),
                Slider(Id(M::ForceSlider)),
                DropDown(Id(M::MultiCutList)),
                Measure(Id(M::BladeOffsetEdit)),
                DropDown(Id(M::BladeOffsetList)),
                Measure(Id(M::OvercutEdit)),
                DropDown(Id(M::OvercutList)),
                Row({Label(Id(M::BladeDepthLabel), "Blade Depth:"), DropDown(Id(M::BladeDepthList))}),
                Row({Label(Id(G::EndActionLabel), "End Action:"), DropDown(Id(G::EndActionList)),
                     Measure(Id(G::EndActionDistance))}),
                CheckBox(Id(G::CarrierSheet), "Use carrier sheet"),
                Button(Id(G::TestConnection), "Test Connection"),
                DropDown(kBaudList),
                OkCancel(),
            }));
    }
    bool OnInitDialog() override
    {
        AttachGeneralControls();
        SelectToolData();
        // The list the group leaves to its host, filled as a host must.
        Bind(GetBaudRateList(), kBaudList);
        for (const char* rate : {"4800", "9600", "14400", "19200", "28800", "38400", "57600"})
            GetBaudRateList().AddString(CQN_WideString(rate));
        return true;
    }
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (OnControlCommand(id, info.code))
            return true;
        if (id == kIdOk) {
            stored = StoreToolData();
            EndModal(kIdOk);
            return true;
        }
        return false;
    }
    [[nodiscard]] int EndActionCount() const { return endActionList_.GetCount(); }
    bool stored = false;
};

/// A serial port that a scan finds at that number and device path.
CQN_DevicePort SerialPort(int number, const char* path)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::Serial;
    port.number = number;
    port.path = CQN_WideString(path);
    return port;
}

class GeneralControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        CQN_VeskCutterSettings& model = *brand.model;
        model.uix = model.uiy = 1016;
        model.feature_flags_a = FeaturesA(0x1 | 0x2 | 0x20 | 0x40 | 0x400 | 0x80000);
        model.connection_kinds = ConnBits(0x23); // USB, serial and TCP/IP
        model.last_kind = static_cast<std::int32_t>(ConnKind::Serial);
    }
    /// Runs the host with the script; answers its result.
    int Run(std::function<void(Host&, CQN_DialogDriver&)> script, CQN_VeskDocument* document = nullptr)
    {
        Host host(driver, scanner, document);
        PostToInterfaceThread([&host, script] {
            CQN_DialogDriver d(host);
            script(host, d);
        });
        return host.DoModalLayout(Host::Template(), nullptr, 1);
    }

    TestCutBrand brand;
    CQN_ManualClock clock;
    CQN_VeskDevice driver{brand, clock};
    FixedScanner scanner;
};

TEST(ConnectionKinds, TheListOffersTheMaskInItsOrderAndTcpWhenAllHaveIt)
{
    const auto texts = [](std::uint32_t mask, bool tcp) {
        std::vector<std::string> out;
        for (const ConnectionListEntry& entry : ConnectionKindsFor(mask, tcp))
            out.emplace_back(entry.text);
        return out;
    };
    EXPECT_EQ(texts(0x23, false),
              (std::vector<std::string>{"Serial (/dev/ttyS, /dev/ttyUSB)", "TCP/IP (Wi-Fi)", "USB"}));
    EXPECT_EQ(texts(0x01, true), (std::vector<std::string>{"TCP/IP (Wi-Fi)", "USB"}));
    EXPECT_EQ(texts(0x47, false), (std::vector<std::string>{"Parallel (/dev/lp)", "Printer",
                                                            "Serial (/dev/ttyS, /dev/ttyUSB)", "USB"}));
}

TEST_F(GeneralControls, ASavedPortIsOfferedWhenNoScanFindsItAndAutoDetectClearsIt)
{
    CQN_DevicePort saved;
    saved.kind = ConnectionKind::Serial;
    saved.number = 7;
    saved.path = CQN_WideString("/dev/pts/77");
    brand.model->PortFor(ConnKind::Serial) = saved;
    CQN_DevicePort present;
    present.kind = ConnectionKind::Serial;
    present.number = 1;
    present.path = CQN_WideString("/dev/ttyUSB0");
    present.name = CQN_WideString("USB Serial");
    scanner.ports = {present};

    Run([](Host& host, CQN_DialogDriver& d) {
        EXPECT_EQ(d.Text(Id(G::ConnectionList)).ToUtf8(), "Serial (/dev/ttyS, /dev/ttyUSB)");
        const CQN_DevicePortList* list = host.GetCurrentPortList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 2u) << "the present port and the saved one";
        EXPECT_EQ(d.Text(Id(G::PortList)).ToUtf8(), (*list)[1].FormatDisplayName().ToUtf8())
            << "the saved port is selected";
        EXPECT_EQ(d.Tooltip(Id(G::PortList)).ToUtf8(), "COM7 /dev/pts/77")
            << "the tip names the port in full";
        d.Choose(Id(G::PortList), 1);
        EXPECT_EQ(d.Tooltip(Id(G::PortList)).ToUtf8(), "COM1 (USB Serial) /dev/ttyUSB0");
        d.Choose(Id(G::PortList), 0); // <Auto Detect>
        d.Click(kIdOk);
    });
    EXPECT_FALSE(brand.model->PortFor(ConnKind::Serial).IsUsable()) << "Auto Detect leaves no port";
}

TEST_F(GeneralControls, ChoosingAPortStoresItAtOnceAndTcpTakesTheTypedAddress)
{
    scanner.ports = {SerialPort(3, "/dev/ttyS2")};
    Run([](Host&, CQN_DialogDriver& d) {
        d.Choose(Id(G::PortList), 1);
        d.Choose(Id(G::ConnectionList), 1); // TCP/IP (Wi-Fi)
        EXPECT_EQ(d.Text(Id(G::PortLabel)).ToUtf8(), "IP:");
        EXPECT_FALSE(d.IsShown(Id(G::PortList)));
        EXPECT_TRUE(d.IsShown(Id(G::IpEdit)));
        d.Type(Id(G::IpEdit), "192.168.1.20:9100");
        d.Click(kIdOk);
    });
    EXPECT_EQ(brand.model->PortFor(ConnKind::Serial).path.ToUtf8(), "/dev/ttyS2");
    EXPECT_EQ(brand.model->last_kind, static_cast<std::int32_t>(ConnKind::Tcp));
    EXPECT_EQ(brand.model->PortFor(ConnKind::Tcp).path.ToUtf8(), "192.168.1.20:9100");
}

TEST_F(GeneralControls, ATypedDevicePathIsThePortOfTheChosenConnectionAndIsOfferedAgain)
{
    // A Bluetooth serial line bound by hand, or a pseudo-terminal, is no
    // port a scan finds: the typed path is kept as the port of the
    // connection chosen, serial or Bluetooth alike.
    struct Case
    {
        ConnKind kind;
        const char* typed;
    };
    for (const auto& [kind, typed] : std::initializer_list<Case>{{ConnKind::Serial, "/dev/pts/9"},
                                                                 {ConnKind::Bluetooth, "/dev/rfcomm0"},
                                                                 {ConnKind::Bluetooth, "/dev/pts/1"}}) {
        brand.model->connection_kinds = ConnBits(0x02 | 0x08); // serial and Bluetooth
        brand.model->last_kind = static_cast<std::int32_t>(kind);
        (void)brand.model->SetPort(nullptr);
        CQN_DevicePort found = SerialPort(1, "/dev/ttyUSB0");
        found.kind = static_cast<ConnectionKind>(kind);
        scanner.ports = {found};
        const std::string path = typed;
        Run([&path](Host&, CQN_DialogDriver& d) {
            d.ClearText(Id(G::PortList));
            d.Type(Id(G::PortList), path.c_str());
            d.Click(kIdOk); // as the Cut button does, the dialog's controls are stored
        });
        const CQN_DevicePort& port = brand.model->PortFor(kind);
        EXPECT_EQ(port.path.ToUtf8(), path);
        EXPECT_EQ(port.kind, static_cast<ConnectionKind>(kind)) << path;
        EXPECT_TRUE(port.IsUsable()) << path;
        EXPECT_NE(port.number, 1) << "a number of its own beside the found port";
        EXPECT_EQ(SerialNodeOfPort(port), path) << "the transport opens the typed path";

        // The next time it stands in the list beside the found port, chosen.
        Run([&path](Host& host, CQN_DialogDriver& d) {
            const CQN_DevicePortList* list = host.GetCurrentPortList();
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->Count(), 2u);
            EXPECT_EQ(d.Text(Id(G::PortList)).ToUtf8(), (*list)[1].FormatDisplayName().ToUtf8());
            EXPECT_EQ((*list)[1].path.ToUtf8(), path);
            d.Click(kIdOk);
        });
        EXPECT_EQ(brand.model->PortFor(kind).path.ToUtf8(), path) << "kept as chosen";
    }
}

TEST_F(GeneralControls, TheEndActionListOffersTheModelsActionsAndStoresTheChoice)
{
    CQN_VeskCutterSettings& model = *brand.model;
    model.feature_flags_a = FeaturesA(model.feature_flags_a.Bits() | 0x10000);
    model.feature_flags_b = FeaturesB(0x1000);
    struct Case
    {
        bool advanceRewind;
        int choose;
        std::vector<std::string> texts;
        std::int32_t code;
        bool distanceShown;
    };
    const std::string stay = "Stay where the cut ended", back = "Return to the start",
                      on = "Move the material on by", onBack = "Move the material on by, then return",
                      cutOff = "Move the material on by and cut it off";
    for (const auto& [advanceRewind, choose, texts, code, distanceShown] :
         std::initializer_list<Case>{{false, 0, {stay, back, on, cutOff}, 0, false},
                                     {false, 3, {stay, back, on, cutOff}, 4, true},
                                     {true, 3, {stay, back, on, onBack, cutOff}, 3, true}}) {
        model.advance_rewind_allowed = advanceRewind;
        model.aftercut = 1;
        model.aftercut_adv = 1.0;
        model.use_carrier = false;
        std::vector<std::string> shown;
        bool distanceAtFirst = true, distanceNow = false;
        Run([&](Host& host, CQN_DialogDriver& d) {
            EXPECT_EQ(d.Text(Id(G::EndActionList)).ToUtf8(), back) << "the model's code is chosen";
            distanceAtFirst = d.IsShown(Id(G::EndActionDistance));
            for (int i = 0; i < host.EndActionCount(); ++i) {
                d.Choose(Id(G::EndActionList), i);
                shown.push_back(d.Text(Id(G::EndActionList)).ToUtf8());
            }
            d.Choose(Id(G::EndActionList), choose);
            distanceNow = d.IsShown(Id(G::EndActionDistance));
            d.ClearText(Id(G::EndActionDistance));
            d.Type(Id(G::EndActionDistance), "2.5");
            d.Click(Id(G::CarrierSheet));
            d.Click(kIdOk);
        });
        EXPECT_EQ(shown, texts);
        EXPECT_FALSE(distanceAtFirst) << "rewinding needs no distance";
        EXPECT_EQ(distanceNow, distanceShown) << choose;
        EXPECT_EQ(model.aftercut, code) << choose;
        EXPECT_DOUBLE_EQ(model.aftercut_adv, 2.5);
        EXPECT_TRUE(model.use_carrier);
    }

    // A model without the end action always rewinds.
    model.feature_flags_a = FeaturesA(model.feature_flags_a.Bits() & ~0x10000u);
    model.aftercut = 4;
    Run([](Host&, CQN_DialogDriver& d) { d.Click(kIdOk); });
    EXPECT_EQ(model.aftercut, 1);
}

// Shows a fault: in a document in millimetres the end action distance is
// shown and read in inches, so a user who types 30 for 30 mm gets a feed of
// 30 inches. The box should follow the document's unit.
TEST_F(GeneralControls, TheEndActionDistanceIsInTheDocumentsUnit)
{
    CQN_VeskCutterSettings& model = *brand.model;
    model.feature_flags_a = FeaturesA(model.feature_flags_a.Bits() | 0x10000);
    model.aftercut = 2; // move the material on by the distance
    model.aftercut_adv = 1.0;
    CQN_VeskDocument document;
    document.units = DocumentUnit::Millimetre;
    std::string shown;
    Run(
        [&](Host&, CQN_DialogDriver& d) {
            shown = d.Text(Id(G::EndActionDistance)).ToUtf8();
            d.ClearText(Id(G::EndActionDistance));
            d.Type(Id(G::EndActionDistance), "30");
            d.Click(kIdOk);
        },
        &document);
    EXPECT_EQ(shown.rfind("25.40", 0), 0u) << shown << ": one inch is 25.4 mm";
    EXPECT_NE(shown.find("mm"), std::string::npos) << shown;
    EXPECT_NEAR(model.aftercut_adv, 30 / 25.4, 1e-6) << "30 typed in a millimetre document";
}

TEST_F(GeneralControls, PassesAndBladeOffsetGoIntoTheHoldersToolData)
{
    CQN_VeskCutterSettingsToolData& tool = *brand.model->GetCutToolData(0);
    tool.multic = 1;
    Run([](Host&, CQN_DialogDriver& d) {
        EXPECT_EQ(d.Text(Id(M::MultiCutList)).ToUtf8(), "Off");
        d.Choose(Id(M::MultiCutList), 1);
        EXPECT_EQ(d.Text(Id(M::MultiCutList)).ToUtf8(), "2 times");
        d.ClearText(Id(M::BladeOffsetEdit));
        d.Type(Id(M::BladeOffsetEdit), "0.25");
        d.LeaveItem(Id(M::BladeOffsetEdit));
        d.Click(kIdOk);
    });
    EXPECT_EQ(tool.multic, 2);
    EXPECT_NEAR(tool.bl_off, 10.0, 1e-9) << "0.25 mm at 1016 steps per inch";
}

TEST_F(GeneralControls, DrawPenOrADrawPresetMakesTheHolderAPenHolder)
{
    // The holder's kind decides which record the cut takes, so "Draw (Pen)"
    // and a draw preset make the holder a pen holder, "Cut" and a cut
    // preset a blade holder again.
    CQN_VeskCutterSettings& model = *brand.model;
    const CQN_VeskCutMaterialPresetManager& presets = *model.GetMaterialPresetManager();
    struct Step
    {
        M list;
        int entry;
        ToolKind kind;
    };
    const std::initializer_list<Step> steps{
        {M::LineTypeList, 1, ToolKind::Pen},
        {M::LineTypeList, 0, ToolKind::Blade},
        {M::PresetList, presets.GetIndexOfCustomForDraw(), ToolKind::Pen},
        {M::PresetList, presets.GetIndexOfCustomForCut(), ToolKind::Blade},
    };
    Run([&](Host& host, CQN_DialogDriver& d) {
        for (const auto& [list, entry, kind] : steps) {
            ASSERT_TRUE(d.Choose(Id(list), entry)) << Id(list) << " " << entry;
            const bool pen = kind == ToolKind::Pen;
            EXPECT_EQ(model.ToolData().HolderKind(0), kind) << Id(list) << " " << entry;
            CQN_VeskCutterSettingsToolData* record = pen ? model.GetDrawToolData(0) : model.GetCutToolData(0);
            EXPECT_EQ(model.ToolData().GetToolData(0), record) << "the cut takes the record shown";
            EXPECT_EQ(host.GetCurrentToolData(), record);
            EXPECT_EQ(d.Text(Id(M::LineTypeList)).ToUtf8(), pen ? "Draw (Pen)" : "Cut");
        }
        d.Click(kIdCancel);
    });
}

// A record shown without being made current: its values show, a preset the
// model does not list becomes the custom one of its kind, and the record
// the controls edit stays the holder's. The line type list then follows the
// preset shown on request.
TEST_F(GeneralControls, ARecordShownIsNotMadeCurrentAndTheLineTypeFollowsItsPreset)
{
    CQN_VeskCutterSettings& model = *brand.model;
    CQN_VeskCutMaterialPresetManager& presets = *model.GetMaterialPresetManager();
    struct Case
    {
        ToolKind kind;
        int preset;
        const char* lineType;
    };
    for (const Case& c : {Case{ToolKind::Blade, presets.GetIndexOfCustomForCut(), "Cut"},
                          Case{ToolKind::Pen, presets.GetIndexOfCustomForDraw(), "Draw (Pen)"}}) {
        SCOPED_TRACE(c.lineType);
        // One record with a preset of the list, one with a preset the model does not hold.
        CQN_VeskCutterSettingsToolData shown(model, 0, c.kind), strange(model, 0, c.kind);
        shown.AttachPresets(presets.GetPresetAt(c.preset), nullptr);
        shown.bl_off = 20; // 0.5 mm at 1016 steps per inch
        shown.multic = 3;
        CQN_VeskCutMaterialPreset unlisted;
        strange.AttachPresets(&unlisted, nullptr);
        Run([&](Host& host, CQN_DialogDriver& d) {
            CQN_VeskCutterSettingsToolData* before = host.GetCurrentToolData();
            ASSERT_NE(before, nullptr);
            EXPECT_FALSE(host.IsPresetShown());
            host.ShowToolData(&shown);
            EXPECT_EQ(host.GetCurrentToolData(), before) << "the record shown is not made current";
            EXPECT_TRUE(host.IsPresetShown());
            EXPECT_EQ(d.Text(Id(M::BladeOffsetEdit)).ToUtf8().substr(0, 4), "0.50");
            EXPECT_EQ(d.Text(Id(M::MultiCutList)).ToUtf8(), "3 times");
            host.ShowToolData(&strange);
            EXPECT_EQ(strange.GetMaterialPreset(), presets.GetPresetAt(c.preset));
            EXPECT_EQ(host.GetCurrentToolData(), before);
            EXPECT_EQ(d.Text(Id(M::LineTypeList)).ToUtf8(), "Cut") << "showing leaves the line type";
            host.SyncLineTypeToPreset();
            EXPECT_EQ(d.Text(Id(M::LineTypeList)).ToUtf8(), c.lineType);
            d.Click(kIdCancel);
        });
    }
}

TEST_F(GeneralControls, AnAddedPresetHoldsTheValuesTheModelShowsAndNoOthers)
{
    // "Add" offers the new preset the values of the controls the model has:
    // a model without speed or force offers its blade offset and passes, one
    // with a blade list the blade chosen (but not the custom blade).
    using MF = MaterialFlag;
    CQN_VeskCutterSettings& model = *brand.model;
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    ASSERT_TRUE(blades.AddUserPreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Fine"), 18, 40, 0x3, PresetType::Cut)));
    const int fine = blades.GetMachinePresetCount() + 1;
    const int customBlade = blades.GetMachinePresetCount();
    struct Case
    {
        std::uint32_t featuresA;
        int holderEntry; // -1: no blade list
        std::uint32_t holds;
    };
    for (const auto& [features, holderEntry, holds] : std::initializer_list<Case>{
             {0x40 | 0x20 | 0x400, -1, Bit(MF::Offset) | Bit(MF::Passes)},
             {0x40 | 0x2000000 | 0x4000000 | 0x10, fine,
              Bit(MF::Speed) | Bit(MF::Pressure) | Bit(MF::Holder)},
             {0x40 | 0x2000000 | 0x4000000 | 0x10, customBlade, Bit(MF::Speed) | Bit(MF::Pressure)},
         }) {
        model.feature_flags_a = FeaturesA(features);
        std::optional<CQN_VeskCutMaterialPreset> offered;
        PresetDialogHooks().addMaterialPreset = [&offered](CQN_Dialog&, CQN_VeskCutMaterialPreset& preset,
                                                           CQN_VeskDocument*, CQN_VeskCutter&) {
            offered = preset;
            return false;
        };
        const bool offsetAndPasses = (holds & Bit(MF::Offset)) != 0;
        Run([&, holderEntry = holderEntry](Host&, CQN_DialogDriver& d) {
            if (offsetAndPasses) {
                EXPECT_TRUE(d.Choose(Id(M::MultiCutList), 2)); // "3 times"
                d.ClearText(Id(M::BladeOffsetEdit));
                d.Type(Id(M::BladeOffsetEdit), "0.45");
                d.LeaveItem(Id(M::BladeOffsetEdit));
            }
            if (holderEntry >= 0) {
                EXPECT_TRUE(d.Choose(Id(M::HolderList), holderEntry));
            }
            EXPECT_TRUE(d.Click(Id(M::AddPreset)));
            d.Click(kIdCancel);
        });
        PresetDialogHooks().addMaterialPreset = {};
        ASSERT_TRUE(offered.has_value()) << features;
        EXPECT_EQ(offered->flags, holds) << std::hex << features;
        EXPECT_EQ(offered->flags2, holds) << std::hex << features;
        if (offsetAndPasses) {
            EXPECT_EQ(offered->bo, 18) << "0.45 mm at 1016 steps per inch";
            EXPECT_EQ(offered->passes, 3);
        }
        if ((holds & Bit(MF::Holder)) != 0) {
            EXPECT_EQ(offered->holderName.ToUtf8(), "Fine");
        }
    }
}

TEST_F(GeneralControls, AChosenBladeDepthGoesIntoTheToolDataAtOnce)
{
    brand.model->feature_flags_b = FeaturesB(0x100);
    brand.model->tool_number_count = 4;
    CQN_VeskCutterSettingsToolData& tool = *brand.model->GetCutToolData(0);
    tool.bd = 0;
    Run([&tool](Host&, CQN_DialogDriver& d) {
        EXPECT_FALSE(d.Choose(Id(M::BladeDepthList), 4)) << "one entry for each of the four depths";
        EXPECT_TRUE(d.Choose(Id(M::BladeDepthList), 2));
        EXPECT_EQ(d.Text(Id(M::BladeDepthList)).ToUtf8(), "3");
        EXPECT_EQ(tool.bd, 2) << "stored before the dialog is left";
        d.Click(kIdCancel);
    });
}

TEST_F(GeneralControls, TheMultiCutListHoldsTwentyChoices)
{
    Run([](Host&, CQN_DialogDriver& d) {
        EXPECT_TRUE(d.Choose(Id(M::MultiCutList), 19));
        EXPECT_EQ(d.Text(Id(M::MultiCutList)).ToUtf8(), "20");
        EXPECT_FALSE(d.Choose(Id(M::MultiCutList), 20)) << "no twenty-first entry";
        d.Click(kIdOk);
    });
    EXPECT_EQ(brand.model->GetCutToolData(0)->multic, 20);
}

} // namespace

namespace {

TEST_F(GeneralControls, ANamedPresetIsRefusedWhenTakenUnlessReplacedAndItsValuesShow)
{
    Run([this](Host& host, CQN_DialogDriver& d) {
        EXPECT_EQ(host.AddMaterialPresetNamed(CQN_WideString("Vinyl A"), 4, 6, false), 1);
        EXPECT_EQ(host.AddMaterialPresetNamed(CQN_WideString("Vinyl A"), 5, 7, false), -1)
            << "the name is taken";
        EXPECT_EQ(host.AddMaterialPresetNamed(CQN_WideString("Vinyl A"), 5, 7, true), 1);
        CQN_VeskCutMaterialPreset* preset =
            brand.model->GetMaterialPresetManager()->FindUserByName(CQN_WideString("Vinyl A"), nullptr);
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->speed, 5);
        host.ApplyPresetSpeedAndForce(preset);
        EXPECT_EQ(host.GetCurrentToolData()->spc, 5);
        EXPECT_EQ(host.GetCurrentToolData()->prs, 7);
        host.ApplyPresetSpeedAndForce(nullptr); // nothing happens
        d.Click(kIdCancel);
    });
}

/// A fresh folder that the cut settings write their preset files into
/// while it lives.
struct PresetFolder
{
    explicit PresetFolder(const char* name) : path(std::filesystem::path(std::getenv("TMPDIR")) / name)
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        PresetDialogHooks().presetFolder = [folder = path](CQN_Dialog&) { return folder.string(); };
    }
    ~PresetFolder()
    {
        PresetDialogHooks().presetFolder = {};
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

TEST_F(GeneralControls, AStoredOrDeletedPresetIsInThePresetFileAtOnce)
{
    const PresetFolder presets("general-presets");
    const std::filesystem::path& folder = presets.path;
    const std::filesystem::path file = folder / "Cut_Test.xml";
    const auto fileText = [&] {
        std::ifstream in(file);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    Run([&](Host& host, CQN_DialogDriver& d) {
        ASSERT_EQ(host.AddMaterialPresetNamed(CQN_WideString("Vinyl A"), 4, 6, false), 1);
        EXPECT_NE(fileText().find(R"(<preset name="Vinyl A" speed="4" pressure="6" type="cut")"),
                  std::string::npos)
            << fileText();
        const int first = brand.model->GetMaterialPresetManager()->GetFirstUserIndex();
        ASSERT_TRUE(d.Choose(Id(M::PresetList), first)); // the user's preset, as a user picks it
        ASSERT_TRUE(d.Click(Id(M::DeletePreset)));
        EXPECT_EQ(brand.model->GetMaterialPresetManager()->FindUserByName(CQN_WideString("Vinyl A"), nullptr),
                  nullptr);
        EXPECT_EQ(fileText().find("Vinyl A"), std::string::npos) << fileText();
        EXPECT_NE(fileText().find("<cut_material_presets"), std::string::npos) << fileText();
        d.Click(kIdCancel);
    });
}

// A model with a second holder shows that holder's copy of the user's
// presets while the holder is current; deleting there deletes the preset
// from the list the file holds and from every copy.
TEST_F(GeneralControls, APresetDeletedOnTheSecondHolderLeavesEveryList)
{
    const PresetFolder presets("second-holder-presets");
    const std::filesystem::path& folder = presets.path;
    auto vimmer = MakeBrand(rows::CQN_VeskCutter_Vimmer);
    vimmer->LoadPresets(folder.string(), true);
    CQN_VeskCutterSettings& m = *vimmer->GetCurrentSettings();
    CQN_VeskCutMaterialPresetManager& own = m.OwnMaterialPresets();
    ASSERT_TRUE(own.AddUserPreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Felt"), 5, 30, PresetType::Cut),
        0x1 | 0x2));
    own.ReapplyTypeFilter();
    ASSERT_TRUE(m.SetCurrentToolHolder(1));
    CQN_VeskCutMaterialPresetManager& second = *m.GetMaterialPresetManager();
    ASSERT_NE(&second, &own);
    ASSERT_NE(second.FindUserByName(CQN_WideString("Felt"), nullptr), nullptr);
    CQN_VeskDevice vimmerDriver{*vimmer, clock};
    Host host(vimmerDriver, scanner);
    PostToInterfaceThread([&] {
        CQN_DialogDriver d(host);
        EXPECT_TRUE(d.Choose(Id(M::ToolList), 1)); // the second holder, as a user picks it
        EXPECT_EQ(m.GetMaterialPresetManager(), &second);
        EXPECT_TRUE(d.Choose(Id(M::PresetList), second.GetFirstUserIndex()));
        EXPECT_TRUE(d.Click(Id(M::DeletePreset)));
        d.Click(kIdCancel);
    });
    (void)host.DoModalLayout(Host::Template(), nullptr, 1);
    EXPECT_EQ(own.FindUserByName(CQN_WideString("Felt"), nullptr), nullptr);
    EXPECT_EQ(second.FindUserByName(CQN_WideString("Felt"), nullptr), nullptr);
    std::ifstream in(folder / ("Cut_" + m.GetKey().ToUtf8() + ".xml"));
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("<cut_material_presets"), std::string::npos);
    EXPECT_EQ(text.find("Felt"), std::string::npos) << text;
}

} // namespace

namespace {

/// A Bluetooth LE scan that finds one machine: the discovery reports it
/// from the worker thread, as the system's discovery does from its own.
class LeScanner : public FixedScanner
{
public:
    /// The model's service, as the catalogue writes it for its machines.
    static constexpr const char* kService = "00010203-0405-0607-0809-0A0B0C0DFFE0";
    void Scan(ConnectionKind kind, CQN_DevicePortList& list, const CQN_UsbIdList* filter) override
    {
        FixedScanner::Scan(kind, list, filter);
        if (kind != ConnectionKind::BluetoothLE)
            return;
        onInterfaceThread = IsInterfaceThread();
        // The machine with the model's service, then a neighbour's device.
        CQN_BluetoothLeRegistry& registry = GetBluetoothLeRegistry();
        int number = 0;
        for (const auto& [name, address, service] :
             {std::tuple{"CutterBLE", "00:11:22:33:44:55", kService},
              std::tuple{"Headphones", "66:55:44:33:22:11", "0000180d"}}) {
            auto device = std::make_unique<CQN_BluetoothLeDevice>();
            device->number = ++number;
            device->name = CQN_WideString(name);
            device->address = CQN_WideString(address);
            auto offered = std::make_unique<CQN_BluetoothLeService>();
            offered->uuid = CQN_WideString(service);
            device->services.push_back(std::move(offered));
            registry.devices.push_back(std::move(device));
            if (registry.addedCallback)
                registry.addedCallback(*registry.devices.back(), registry.owner);
        }
    }
    bool onInterfaceThread = true;
};

} // namespace

TEST_F(GeneralControls, BluetoothScansFillTheirListsOnTheInterfaceThreadAndLeTakesTheFoundMachine)
{
    LeScanner le;
    brand.model->connection_kinds = ConnBits(0x02 | 0x08 | 0x100); // serial, Bluetooth and Bluetooth LE
    brand.model->last_kind = static_cast<std::int32_t>(ConnKind::Serial);
    brand.model->comm.bleService1 = CQN_WideString("00010203-0405-0607-0809-0a0b0c0dffe0");
    {
        Host host(driver, le);
        PostToInterfaceThread([&host] {
            CQN_DialogDriver d(host);
            d.Choose(Id(G::ConnectionList), 1); // Bluetooth LE: the scan runs behind its window
            // Both devices are listed after the scan; the machine that offers
            // the model's service is the model's port at once.
            const CQN_DevicePortList* list = host.GetCurrentPortList();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->Count(), 2u);
            if (list->Count() == 2u) {
                EXPECT_EQ(d.Text(Id(G::PortList)).ToUtf8(), (*list)[0].FormatDisplayName().ToUtf8());
            }

            // Classic Bluetooth: a device the discovery adds later joins the list once.
            d.Choose(Id(G::ConnectionList), 0);
            CQN_BluetoothDeviceEntry entry;
            entry.name = CQN_WideString("Cutter BT");
            entry.address = CQN_WideString("66:77:88:99:aa:bb");
            CQN_BluetoothRegistry& registry = GetBluetoothRegistry();
            ASSERT_TRUE(registry.addedCallback) << "the group listens to the discovery";
            registry.addedCallback(entry, registry.owner);
            registry.addedCallback(entry, registry.owner);
            ProcessPendingEvents();
            EXPECT_EQ(host.GetCurrentPortList()->Count(), 1u);
            host.EndModal(kIdCancel);
        });
        host.DoModalLayout(Host::Template(), nullptr, 1);
    }
    EXPECT_FALSE(le.onInterfaceThread) << "the scan ran on a worker";
    EXPECT_EQ(brand.model->PortFor(ConnKind::BluetoothLE).name.ToUtf8(), "CutterBLE");
    EXPECT_EQ(GetBluetoothLeRegistry().owner, nullptr) << "no report reaches a group that has gone";
    EXPECT_FALSE(GetBluetoothRegistry().addedCallback);
}

namespace {

/// Services that a fake discovery "finds" on the local network; nothing
/// leaves the machine.
CQN_DnsSdEvent Found(const char* name, bool added = true)
{
    CQN_DnsSdEvent event;
    event.added = added;
    event.name = name;
    event.host = "127.0.0.1";
    event.port = 55123;
    return event;
}

TEST(PortScans, SerialAndUsbListThePresentLinesUnderTheirDescriptions)
{
    CQN_FakeDeviceEnumerator devices;
    devices.Add(DeviceClass::Serial, "/dev/ttyACM0", 0x2341, 0x0043, "cdc_acm").product = "Cutter CDC";
    CQN_SystemDevice& ftdi = devices.Add(DeviceClass::Serial, "/dev/ttyUSB1", 0x0403, 0x6001, "ftdi_sio");
    ftdi.product = "FT232R USB UART";
    ftdi.stableNode = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    devices.Add(DeviceClass::Serial, "/dev/rfcomm0", 0, 0, "rfcomm");
    devices.Add(DeviceClass::Serial, "/dev/ttyS0", 0, 0, "serial8250");
    CQN_DeviceAccess access{.devices = &devices};
    const std::unique_ptr<CQN_VeskPortScanner> scanner = MakePortScanner(access);
    const auto scan = [&](ConnectionKind kind) {
        CQN_DevicePortList list;
        scanner->Scan(kind, list, nullptr);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list[i].kind, kind);
            shown.push_back(list[i].FormatDisplayName().ToUtf8());
        }
        return shown;
    };
    // ttyS0 is COM1, ttyUSB1 COM18 and ttyACM0 COM49; the Bluetooth line is
    // not offered here, and the USB kind leaves out the computer's own port.
    EXPECT_EQ(
        scan(ConnectionKind::Serial),
        (std::vector<std::string>{"COM1 (ttyS0) /dev/ttyS0",
                                  "COM18 (FT232R USB UART) /dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                                  "COM49 (Cutter CDC) /dev/ttyACM0"}));
    EXPECT_EQ(
        scan(ConnectionKind::Usb),
        (std::vector<std::string>{"COM18 (FT232R USB UART) /dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                                  "COM49 (Cutter CDC) /dev/ttyACM0"}));
}

TEST(PortScans, LocalNetworkAndAirPrintListTheServicesTheirBrowsersFound)
{
    CQN_FakeDnsSd::Record companions, printers;
    CQN_LocalNetworkServerBonjour companionDirectory(std::make_unique<CQN_FakeDnsSd>(companions), 0);
    CQN_LocalNetworkServerBonjour printServices(std::make_unique<CQN_FakeDnsSd>(printers), 0);
    ASSERT_TRUE(companionDirectory.SetServiceType(CQN_WideString("_veskmobile._tcp")));
    ASSERT_TRUE(printServices.SetServiceType(CQN_WideString("_riousbprint._tcp")));
    ASSERT_TRUE(companionDirectory.Start(1)); // browsing only: nothing listens
    ASSERT_TRUE(printServices.Start(1));
    CQN_DeviceAccess access;
    access.companionDirectory = [&] { return static_cast<CQN_LocalNetworkServer*>(&companionDirectory); };
    access.printServiceBrowser = [&] { return static_cast<CQN_LocalNetworkServer*>(&printServices); };
    const std::unique_ptr<CQN_VeskPortScanner> scanner = MakePortScanner(access);
    const auto scan = [&](ConnectionKind kind) {
        CQN_DevicePortList list;
        scanner->Scan(kind, list, nullptr);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list[i].kind, kind);
            names.push_back(list[i].path.ToUtf8() + " #" + std::to_string(list[i].number));
        }
        return names;
    };

    companions.pending = {Found("Studio cutter"), Found("Garage cutter")};
    printers.pending = {Found("Office printer")};
    EXPECT_EQ(scan(ConnectionKind::LocalNetwork),
              (std::vector<std::string>{"Studio cutter #0", "Garage cutter #1"}));
    EXPECT_EQ(scan(ConnectionKind::AirPrint), std::vector<std::string>{"Office printer #0"});

    // A service that went away is no longer offered; the others keep their order.
    companions.pending = {Found("Studio cutter", false)};
    EXPECT_EQ(scan(ConnectionKind::LocalNetwork), std::vector<std::string>{"Garage cutter #0"});

    // Without a browser the list stays empty.
    access.companionDirectory = [] { return static_cast<CQN_LocalNetworkServer*>(nullptr); };
    EXPECT_TRUE(scan(ConnectionKind::LocalNetwork).empty());
}

} // namespace

TEST_F(GeneralControls, TestConnectionSaysWhetherTheTestWasSent)
{
    // The test runs on a worker; its outcome comes back as a box once the
    // button is open again. A driver that reaches no machine says so; one
    // whose connection took the test says only that, since no cutter
    // answers a test: the user watches the machine move.
    struct SendingDriver : CQN_VeskDevice
    {
        using CQN_VeskDevice::CQN_VeskDevice;
        bool TestConnection() override { return true; }
    };
    SendingDriver sending{brand, clock};
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.caption.ToUtf8() + ": " + info.text.ToUtf8());
        return kIdOk;
    });
    for (CQN_VeskDevice* tested : {&driver, static_cast<CQN_VeskDevice*>(&sending)}) {
        Host host(*tested, scanner);
        PostToInterfaceThread([&host, &boxes] {
            CQN_DialogDriver d(host);
            PostToInterfaceThread([] {
                if (CQN_Dialog* question = GetActiveModalDialog())
                    CQN_DialogDriver(*question).Click(kIdOk);
            });
            const std::size_t before = boxes.size();
            d.Click(Id(G::TestConnection));
            for (int i = 0; i < 200 && boxes.size() == before; ++i) {
                ProcessPendingEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(host.IsConnectionTestRunning());
            d.Click(kIdCancel);
        });
        (void)host.DoModalLayout(Host::Template(), nullptr, 1);
    }
    SetMessageBoxResponder({});
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "Test Connection: The connection test failed. The cutter did not answer.",
                  "Test Connection: The test was sent and the connection accepted it. If the rollers or "
                  "blade did not move, check the cable and make sure the cutter is turned on."}));
    EXPECT_EQ(ConnectionTestMessage(false, 19).ToUtf8(),
              "The connection test failed. The cutting machine could not be found. Please make sure it is "
              "connected "
              "and turned on.");
}

// Before the connection test runs, the question says what will move, that
// nothing is cut, and what to check when nothing moves, in that order.
TEST_F(GeneralControls, TheConnectionTestQuestionGivesItsThreeTextsInOrder)
{
    std::vector<std::string> texts;
    Run([&texts](Host&, CQN_DialogDriver& d) {
        PostToInterfaceThread([&texts] {
            std::function<void(const Layout&)> collect = [&](const Layout& node) {
                if (node.type == Layout::Type::Control && node.kind == ControlKind::Label)
                    texts.push_back(node.text.utf8);
                for (const Layout& child : node.children)
                    collect(child);
            };
            if (const DialogTemplateFn question = GetDialogTemplates().Find(553))
                collect(question());
            if (CQN_Dialog* asked = GetActiveModalDialog())
                CQN_DialogDriver(*asked).Click(kIdCancel);
        });
        d.Click(Id(G::TestConnection));
        d.Click(kIdCancel);
    });
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "This will attempt to move the rollers or blade a short distance back and forth.",
                         "This test will not lower the blade and will not cut anything.",
                         "If you do not see the rollers or blade move, double check the connection and make "
                         "sure the cable is not loose and the power is turned on."}));
}

// The local-network server's password becomes the model's pass code both
// before a connection test and when a local-network port is stored.
TEST_F(GeneralControls, TheServerPasswordBecomesThePassCodeForATestAndALocalNetworkPort)
{
    CQN_VeskCutterSettings& model = *brand.model;
    SetMessageBoxResponder([](const MessageBoxInfo&) { return kIdOk; }); // the test's outcome
    std::string beforeTest, afterTest;
    Run([&](Host& host, CQN_DialogDriver& d) {
        host.SetLocalNetworkPassword(CQN_WideString("before the test"));
        PostToInterfaceThread([] {
            if (CQN_Dialog* question = GetActiveModalDialog())
                CQN_DialogDriver(*question).Click(kIdOk);
        });
        beforeTest = model.local_passcode.ToUtf8();
        d.Click(Id(G::TestConnection));
        afterTest = model.local_passcode.ToUtf8();
        host.WaitForConnectionTest();
        d.Click(kIdCancel);
    });
    SetMessageBoxResponder({});
    EXPECT_EQ(beforeTest, "");
    EXPECT_EQ(afterTest, "before the test");

    model.connection_kinds = ConnBits(0x33); // USB, serial, local network and TCP/IP
    model.last_kind = static_cast<std::int32_t>(ConnKind::LocalNetwork);
    Run([](Host& host, CQN_DialogDriver& d) {
        host.SetLocalNetworkPassword(CQN_WideString("for the port"));
        d.Click(kIdOk);
    });
    EXPECT_EQ(model.local_passcode.ToUtf8(), "for the port");
}

// A blade offset typed while the material preset carries another offset,
// with no blade preset of that offset: the custom cut blade preset takes the
// new offset and becomes the record's blade preset, the material preset
// names it, and the record is shown again (the edit in millimetres with two
// decimals), so the blade row never names an offset other than the one cut.
TEST_F(GeneralControls, ATypedBladeOffsetWithoutItsPresetMovesToTheCustomBladePreset)
{
    CQN_VeskCutterSettings& model = *brand.model;
    CQN_VeskCutterSettingsToolData& tool = *model.GetCutToolData(0);
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    CQN_VeskCutMaterialPresetManager& presets = *model.GetMaterialPresetManager();
    CQN_VeskCutMaterialPreset* custom = presets.GetCustomPresetForCut(nullptr);
    ASSERT_TRUE(custom->Has(MaterialFlag::Offset)) << "the custom cut preset carries a blade offset";
    custom->bo = 12;
    tool.bl_off = 12;
    ASSERT_TRUE(blades.AddMachinePreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Standard"), 12, 40, 0x3, PresetType::Cut),
        false));
    tool.AttachPresets(custom, blades.GetMachinePresetAt(0));
    ASSERT_NE(tool.GetBladePreset(), nullptr);
    ASSERT_NE(tool.GetBladePreset()->bo, 16);
    // The general pane hands the edit's change notices on as this host does.
    class EditingHost : public Host
    {
    public:
        using Host::Host;
        bool OnControlNotify(int, CQN_Control* sender) override { return OnEditValueChanged(sender); }
    };
    EditingHost host(driver, scanner);
    PostToInterfaceThread([&] {
        CQN_DialogDriver d(host);
        d.ClearText(Id(M::BladeOffsetEdit));
        d.Type(Id(M::BladeOffsetEdit), "0.4");
        d.LeaveItem(Id(M::BladeOffsetEdit));
        EXPECT_EQ(d.Text(Id(M::BladeOffsetEdit)).ToUtf8(), "0.40 mm") << "the record is shown again";
        d.Click(kIdOk);
    });
    (void)host.DoModalLayout(Host::Template(), nullptr, 1);
    EXPECT_NEAR(tool.bl_off, 16.0, 1e-9) << "0.4 mm at 1016 steps per inch";
    EXPECT_EQ(tool.GetBladePreset(), &blades.CustomCut());
    EXPECT_EQ(blades.CustomCut().bo, 16);
    ASSERT_NE(tool.GetMaterialPreset(), nullptr);
    EXPECT_EQ(tool.GetMaterialPreset()->bo, 16);
    EXPECT_EQ(tool.GetMaterialPreset()->holderName.ToUtf8(), blades.CustomCut().name.ToUtf8());
}

// A length that is a whole number of steps keeps that step in the presets,
// though the record may hold a hair less of it: an overcut of 1.15 mm stored
// through the general pane is 46 steps at 1016 per inch (by hand, held as
// 45.999...), and 6.35 mm typed at 96 steps per inch is 24 steps (by hand,
// held as 23.999...).
TEST_F(GeneralControls, LengthsThatAreWholeStepsKeepTheirStepInThePresets)
{
    CQN_VeskCutterSettings& model = *brand.model;
    model.feature_flags_a |= FeatureA::Group11; // the overcut edit
    CQN_VeskCutterSettingsToolData& tool = *model.GetCutToolData(0);
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    CQN_VeskCutMaterialPreset* custom = model.GetMaterialPresetManager()->GetCustomPresetForCut(nullptr);
    ASSERT_TRUE(custom->Has(MaterialFlag::Offset) && custom->Has(MaterialFlag::Overcut));
    for (const auto& [name, overcut] : {std::pair{"Standard", 40}, std::pair{"Quarter", 24}})
        ASSERT_TRUE(blades.AddMachinePreset(
            std::make_unique<CQN_VeskBladePreset>(CQN_WideString(name), 12, overcut, kBladeSteps, PresetType::Cut),
            false));
    CQN_VeskBladePreset* standard = blades.GetMachinePresetAt(0);
    CQN_VeskBladePreset* quarter = blades.GetMachinePresetAt(1);
    ASSERT_EQ(quarter->name.ToUtf8(), "Quarter");
    // The general pane hands the edit's change notices on as this host does.
    class EditingHost : public Host
    {
    public:
        using Host::Host;
        bool OnControlNotify(int, CQN_Control* sender) override { return OnEditValueChanged(sender); }
    };
    const auto type = [&](M item, const char* text) {
        EditingHost host(driver, scanner);
        PostToInterfaceThread([&] {
            CQN_DialogDriver d(host);
            d.ClearText(Id(item));
            d.Type(Id(item), text);
            d.LeaveItem(Id(item));
            d.Click(kIdOk);
        });
        (void)host.DoModalLayout(Host::Template(), nullptr, 1);
    };

    // No blade preset holds the typed offset: the custom cut blade that
    // stands for it takes the record's overcut in whole steps.
    tool.bl_off = custom->bo = 12;
    tool.SetOvercutMm(1.15);
    custom->ov = 46;
    tool.AttachPresets(custom, standard);
    type(M::BladeOffsetEdit, "0.4");
    EXPECT_EQ(tool.GetBladePreset(), &blades.CustomCut());
    EXPECT_EQ(blades.CustomCut().bo, 16) << "0.4 mm";
    EXPECT_EQ(blades.CustomCut().ov, 46) << "1.15 mm";
    EXPECT_EQ(custom->bo, 16);

    // The typed overcut finds the blade preset that holds its steps.
    model.uix = model.uiy = 96;
    tool.bl_off = custom->bo = 12;
    tool.bl_ov = custom->ov = 40;
    tool.AttachPresets(custom, standard);
    type(M::OvercutEdit, "6.35");
    EXPECT_EQ(tool.GetBladePreset(), quarter);
    EXPECT_EQ(custom->ov, 24);
}

// An overcut chosen from the list makes the blade preset with the record's
// offset and that overcut the record's blade preset; an overcut that no
// preset holds is stored and leaves the blade preset as it is.
TEST_F(GeneralControls, AnOvercutChosenFromTheListTakesTheBladePresetThatHoldsIt)
{
    CQN_VeskCutterSettings& model = *brand.model;
    model.feature_flags_a |= FeatureA::BladePresetChooser;
    model.feature_flags_a |= FeatureA::Group24;
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    for (const auto& [name, offset, overcut] :
         {std::tuple{"Short", 1, 1}, std::tuple{"Long", 1, 3}, std::tuple{"Wide", 2, 2}})
        ASSERT_TRUE(blades.AddMachinePreset(
            std::make_unique<CQN_VeskBladePreset>(CQN_WideString(name), offset, overcut, kBladeCodes, PresetType::Cut),
            false));
    CQN_VeskBladePreset* shortBlade = blades.GetMachinePresetAt(0);
    CQN_VeskBladePreset* longBlade = blades.GetMachinePresetAt(1);
    ASSERT_EQ(longBlade->name.ToUtf8(), "Long");
    CQN_VeskCutterSettingsToolData& tool = *model.GetCutToolData(0);
    tool.AttachPresets(model.GetMaterialPresetManager()->GetCustomPresetForCut(nullptr), shortBlade);
    tool.bl_offi = 1;
    tool.bl_ovi = 1;
    class OvercutHost : public Host
    {
    public:
        using Host::Host;
        bool OnInitDialog() override
        {
            AttachGeneralControls();
            for (const char* text : {"0", "1", "2", "3"})
                overcutList_.AddString(CQN_WideString(text));
            SelectToolData();
            return true;
        }
    };
    OvercutHost host(driver, scanner);
    std::vector<const CQN_VeskBladePreset*> chosen;
    std::vector<std::int32_t> stored;
    PostToInterfaceThread([&] {
        CQN_DialogDriver d(host);
        for (const int entry : {3, 2}) {
            EXPECT_TRUE(d.Choose(Id(M::OvercutList), entry));
            chosen.push_back(tool.GetBladePreset());
            stored.push_back(tool.bl_ovi);
        }
        d.Click(kIdOk);
    });
    (void)host.DoModalLayout(Host::Template(), nullptr, 1);
    EXPECT_EQ(chosen, (std::vector<const CQN_VeskBladePreset*>{longBlade, longBlade}))
        << "Wide holds overcut 2 with another offset";
    EXPECT_EQ(stored, (std::vector<std::int32_t>{3, 2}));
}

// The baud rate list a host binds shows the model's rate; a rate it does not
// hold shows 9600.
TEST_F(GeneralControls, SelectBaudRateShowsTheModelsRateAndElse9600)
{
    const std::vector<std::pair<std::uint32_t, int>> cases{{4800, 0},  {9600, 1},  {14400, 2}, {19200, 3},
                                                           {28800, 4}, {38400, 5}, {57600, 6}, {115200, 1},
                                                           {1200, 1}};
    std::vector<int> shown;
    (void)Run([&](Host& host, CQN_DialogDriver& d) {
        for (const auto& [rate, index] : cases) {
            brand.model->comm.baud = rate;
            host.GetBaudRateList().SetCurSel(-1);
            host.SelectBaudRate();
            shown.push_back(host.GetBaudRateList().GetCurSel());
        }
        d.Click(kIdCancel);
    });
    std::vector<int> expected;
    for (const auto& entry : cases)
        expected.push_back(entry.second);
    EXPECT_EQ(shown, expected);
}

// "Add" beside the blade list names a new blade preset from the blade values
// shown; the new preset is then the one the list shows and the model's current
// one, though a machine preset holds the same values.
TEST_F(GeneralControls, ANewBladePresetIsTheOneTheBladeListShows)
{
    RegisterCutUi();
    auto dorsk = MakeBrand(rows::CQN_VeskCutter_Dorsk);
    dorsk->SetModelIndex(0);
    dorsk->LoadPresets(std::string(), true); // builds the holders' tool data
    CQN_VeskCutterSettings& model = *dorsk->GetCurrentSettings();
    ASSERT_EQ(model.GetKey().ToUtf8(), "QT24");
    ASSERT_TRUE(model.list_user_blade_presets);
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    ASSERT_TRUE(blades.AddUserPreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("myblade"), 0, 0, 0x4, PresetType::Cut)));
    CQN_VeskDevice dorskDriver{*dorsk, clock};
    Host host(dorskDriver, scanner);
    PostToInterfaceThread([&] {
        CQN_DialogDriver d(host);
        EXPECT_EQ(d.Text(Id(M::HolderList)).ToUtf8(), "Regular Blade (0.25 mm)");
        // The name dialog is answered once it is up.
        PostToInterfaceThread([] {
            if (CQN_Dialog* named = GetActiveModalDialog()) {
                CQN_DialogDriver n(*named);
                n.ClearText(CQN_VeskCutAddBladePreset4Dialog::Name);
                n.Type(CQN_VeskCutAddBladePreset4Dialog::Name, "secondblade");
                n.Click(kIdOk);
            }
        });
        EXPECT_TRUE(d.Click(Id(M::AddBladePreset)));
        EXPECT_EQ(d.Text(Id(M::HolderList)).ToUtf8(), "secondblade (0.25 mm)");
        EXPECT_EQ(blades.Current()->name.ToUtf8(), "secondblade");
        EXPECT_EQ(host.GetCurrentToolData()->GetBladePreset(), blades.Current());
        EXPECT_EQ(host.GetCurrentToolData()->bl_offi, 2) << "the offset the machine gets stays";
        d.Click(kIdCancel);
    });
    (void)host.DoModalLayout(Host::Template(), nullptr, 1);
}

// A material preset keeps its blade by the blade preset's name. A user's blade
// that holds the same offset and overcut as the built-in "Blade" (SkyCut D:
// 12 and 40 steps) is still the one that comes back with the preset, in the
// record and in the Blade list.
TEST_F(GeneralControls, AMaterialPresetBringsBackItsOwnBladeBesideATwinOfEqualValues)
{
    const PresetFolder presets("twin-blades");
    std::ofstream(presets.path / "Blade_D.xml")
        << "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
           "<blade_presets name=\"D\" >\n"
           "<preset name=\"Sharp\" bo=\"12\" ov=\"40\" type=\"cut\" />\n"
           "</blade_presets>\n</xml>\n";
    std::ofstream(presets.path / "Cut_D.xml") << "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                                 "<cut_material_presets name=\"D\" >\n"
                                                 "<preset name=\"Beta\" speed=\"4\" pressure=\"80\" "
                                                 "type=\"cut\" h=\"Blade\" bo=\"12\" ov=\"40\" />\n"
                                                 "<preset name=\"Delta\" speed=\"4\" pressure=\"80\" "
                                                 "type=\"cut\" h=\"Sharp\" bo=\"12\" ov=\"40\" />\n"
                                                 "</cut_material_presets>\n</xml>\n";
    RegisterCutUi();
    auto skycut = MakeBrand(rows::CQN_VeskCutter_SkyCut);
    ASSERT_TRUE(skycut->SelectModelByName(CQN_WideString("D")));
    ASSERT_TRUE(skycut->LoadPresets(presets.path.string(), true));
    CQN_VeskCutterSettings& model = *skycut->GetCurrentSettings();
    CQN_VeskCutMaterialPresetManager& materials = *model.GetMaterialPresetManager();
    int beta = -1, delta = -1;
    ASSERT_NE(materials.FindUserByName(CQN_WideString("Beta"), &beta), nullptr);
    ASSERT_NE(materials.FindUserByName(CQN_WideString("Delta"), &delta), nullptr);
    CQN_VeskDevice skycutDriver{*skycut, clock};
    Host host(skycutDriver, scanner);
    PostToInterfaceThread([&] {
        CQN_DialogDriver d(host);
        for (const auto& [index, blade] : std::initializer_list<std::pair<int, const char*>>{
                 {beta, "Blade"}, {delta, "Sharp"}, {beta, "Blade"}}) {
            ASSERT_TRUE(d.Choose(Id(M::PresetList), index));
            ASSERT_NE(host.GetCurrentToolData()->GetBladePreset(), nullptr);
            EXPECT_EQ(host.GetCurrentToolData()->GetBladePreset()->name.ToUtf8(), blade);
            EXPECT_EQ(d.Text(Id(M::HolderList)).ToUtf8(), std::string(blade) + " (0.30 mm, 1.00 mm)");
        }
        d.Click(kIdCancel);
    });
    (void)host.DoModalLayout(Host::Template(), nullptr, 1);
}
