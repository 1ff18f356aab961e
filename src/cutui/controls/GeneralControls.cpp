/*
 * Runs the general part of the cut settings: model, connection, port, cut mode, end action and
 * connection test. AttachGeneralControls binds the controls the brand's feature words call for,
 * SelectToolData shows the model in them, OnControlCommand and OnEditValueChanged route the user's
 * input, and StoreToolData writes the controls back. Ports are kept in lists by connection kind,
 * filled by a scanner, by Bluetooth reports or by a typed path, and currentPorts_ points at the
 * list on show. Discovery reports and the test's result are posted to the interface thread, where
 * the shared alive_ flag tells whether the group still exists.
 */
#include "cutui/controls/GeneralControls.h"

#include "cutui/flow/CutMessages.h"
#include "ui/core/MessageBox.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "model/object/Object.h"
#include "transports/Bluetooth.h"
#include "transports/ComPort.h"
#include "transports/DeviceAccess.h"
#include "transports/LocalNetworkServer.h"
#include "transports/Printer.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/Progress.h"

#include <algorithm>
#include <iterator>

namespace {

// The feature bits these controls read.
constexpr FeatureA kModelList = FeatureA::PreviewVariant; // 0x1
constexpr FeatureA kPortControls = FeatureA::Bit1;        // 0x2
constexpr FeatureA kCutModeList = FeatureA::Bit3;         // 0x8
constexpr FeatureA kHolderControls = FeatureA::BladePresetChooser;
constexpr FeatureA kMultiCut = FeatureA::PassCount;
constexpr FeatureA kMaterialSection = FeatureA::ExtendedSection; // 0x40
constexpr FeatureA kCutModeToPreview = FeatureA::Group8;         // 0x100
constexpr FeatureA kSoftwareSpeed = FeatureA::SoftwareSpeed;     // 0x1000
constexpr FeatureA kCenterPoint = FeatureA::Group15;             // 0x8000
constexpr FeatureA kEndAction = FeatureA::AfterCut;              // 0x10000
constexpr FeatureA kCutSelection = FeatureA::CutSelection;       // 0x20000
// Decides only whether the settings button is visible; the button is bound together with the model
// list.
constexpr FeatureA kSettingsVisible = FeatureA::Bit18;           // 0x40000
constexpr FeatureA kConnectionList = FeatureA::ConnectionKind;   // 0x80000
constexpr FeatureA kTestCutVisible = FeatureA::Group20;          // 0x100000
constexpr FeatureA kMirror = FeatureA::Mirror;                   // 0x10000000
constexpr FeatureB kPages = FeatureB::Pages;                     // 0x10
// Works the other way round from the bits above: when it is set, the connection test button is
// hidden.
constexpr FeatureB kNoTestConnection = FeatureB::HideCut;        // 0x80
constexpr FeatureB kCarrierSheet = FeatureB::CarrierSheet;       // 0x1000

int Id(GeneralItem item)
{
    return static_cast<int>(item);
}

// Replaces the list's entries, so filling again after a model change does not append to the old
// ones. No row is selected here; that is left to the code that shows the values.
void Fill(CQN_ControlDropList& list, const ChoiceTexts& texts)
{
    list.ResetContent();
    for (const CQN_WideString& text : texts)
        list.AddString(text);
}

/// The port numbers a Bluetooth scan lists.
constexpr int kBluetoothScanPorts = 99;
/// The serial port numbers a scan names.
constexpr int kComScanPorts = 99;

/// The present serial lines, in number order, named by their descriptions;
/// the USB kind lists only lines of USB devices, and Bluetooth lines are left
/// to the Bluetooth list.
void ListPresentComPorts(const CQN_DeviceAccess& access, ConnectionKind kind, CQN_DevicePortList& list)
{
    // Entry n of the numbered list is port n, the form the naming expects.
    CQN_DevicePortList numbered;
    // The lookup further down depends on this order: port 7 has to sit at index 6.
    for (int number = 1; number <= kComScanPorts; ++number) {
        CQN_DevicePort port;
        port.kind = kind;
        port.number = number;
        numbered.AddUnique(port);
    }
    (void)FillComPortDescriptions(access, numbered);
    for (const CQN_ComPortEntry& entry : EnumerateComPorts(access)) {
        // A number above 99 would index past the numbered list built above, so such a line is
        // skipped before the lookup.
        if (entry.device.driver == "rfcomm" || entry.number > kComScanPorts)
            continue;
        // The serial kind keeps USB adapters as well, so such a line can appear under both kinds.
        if (kind == ConnectionKind::Usb && !entry.device.isUsb)
            continue;
        CQN_DevicePort port = numbered[static_cast<std::size_t>(entry.number) - 1];
        FillPortFromLine(port, entry, port.name.ToUtf8());
        list.AddUnique(port);
    }
}

/// The ports of the system: real device names, as the system presents them.
class SystemScanner final : public CQN_VeskPortScanner
{
public:
    explicit SystemScanner(const CQN_DeviceAccess& access) : access_(access) {}

    // Adds the ports of one kind to the list without clearing it; ScanPortsOfKind does that
    // beforehand. The filter pointer is only tested for null here, while the by-id listings
    // receive the list, on which ScanPortsOfKind has set the filter. A kind without a case, such
    // as Tcp, adds nothing.
    void Scan(ConnectionKind kind, CQN_DevicePortList& list, const CQN_UsbIdList* filter) override
    {
        const CQN_DeviceAccess& access = access_;
        switch (kind) {
        case ConnectionKind::Bluetooth:
            (void)ListBluetoothComPorts(access, list, kBluetoothScanPorts);
            return;
        case ConnectionKind::Serial:
        case ConnectionKind::Usb:
            // With an id filter the USB kind lists printer ports by id; without one it lists the
            // serial lines of USB devices instead.
            if (kind == ConnectionKind::Usb && filter != nullptr) {
                (void)ListAllUsbPrinterPortsById(access, list);
                return;
            }
            ListPresentComPorts(access, kind, list);
            return;
        case ConnectionKind::Parallel: {
            // Parallel ports are numbered in the order they are enumerated, whatever their nodes
            // are called: the second one met gets number 2.
            int number = 0;
            for (const CQN_SystemDevice& device : access.Enumerate()) {
                if (device.deviceClass != DeviceClass::Parallel)
                    continue;
                CQN_DevicePort port;
                port.kind = kind;
                port.number = ++number;
                port.path = CQN_WideString(device.node);
                list.AddUnique(port);
            }
            return;
        }
        case ConnectionKind::Printer:
            (void)ListSpoolerPrinterPorts(access, list);
            return;
        // This kind is listed by id alone, so without a filter the list stays as it was.
        case ConnectionKind::UsbR:
            if (filter != nullptr)
                (void)ListUsbPrinterPortsById(access, list);
            return;
        case ConnectionKind::LocalNetwork:
        case ConnectionKind::AirPrint: {
            // The services that the local network's DNS-SD browsers have found.
            const auto& browser =
                kind == ConnectionKind::LocalNetwork ? access.companionDirectory : access.printServiceBrowser;
            // An access without this browser function, or one whose browser returns null, leaves
            // the list unchanged.
            CQN_LocalNetworkServer* server = browser ? browser() : nullptr;
            if (server == nullptr)
                return;
            // Pending browse results are taken in before the services are read, so the list
            // reflects what has arrived by now.
            server->ProcessBrowseResults();
            CQN_DevicePortList found;
            (void)AppendServicePorts(server, found);
            // The loop works on copies because the kind asked for is written onto each port; that
            // kind decides under which connection the port is later stored.
            for (CQN_DevicePort port : found) {
                port.kind = kind;
                list.AddUnique(port);
            }
            return;
        }
        default:
            return;
        }
    }

private:
    // Held by reference, so the access given to the constructor must outlive the scanner.
    const CQN_DeviceAccess& access_;
};

} // namespace

// The scanner is built at the first call and lives until the program ends, so a settings group can
// keep its address, as the constructor below does.
CQN_VeskPortScanner& SystemPortScanner()
{
    static SystemScanner scanner(SystemDeviceAccess());
    return scanner;
}

// The caller owns the returned scanner and must keep the access alive for as long as the scanner
// is used.
std::unique_ptr<CQN_VeskPortScanner> MakePortScanner(const CQN_DeviceAccess& access)
{
    return std::make_unique<SystemScanner>(access);
}

// Rows stand in the order the user sees them, alphabetical by text and not by bit. The bit is
// tested against the model's connection_kinds word, while the kind's own value is what last_kind
// stores, so the two numbers must not be mixed up.
const std::array<ConnectionListEntry, 12>& ConnectionListEntries()
{
    static const std::array<ConnectionListEntry, 12> entries{{
        {0x80, ConnectionKind::AirPrint, "Air Print"},
        {0x08, ConnectionKind::Bluetooth, "Bluetooth"},
        {0x100, ConnectionKind::BluetoothLE, "Bluetooth LE"},
        {0x200, ConnectionKind::File, "File"},
        {0x10, ConnectionKind::LocalNetwork, "Local Network"},
        {0x04, ConnectionKind::Parallel, "Parallel (/dev/lp)"},
        {0x40, ConnectionKind::Printer, "Printer"},
        {0x400, ConnectionKind::SagaArmsServer, "Saga ARMS Server"},
        {0x02, ConnectionKind::Serial, "Serial (/dev/ttyS, /dev/ttyUSB)"},
        {0x20, ConnectionKind::Tcp, "TCP/IP (Wi-Fi)"},
        {0x01, ConnectionKind::Usb, "USB"},
        {0x800, ConnectionKind::UsbR, "USB Real"},
    }};
    return entries;
}

// Picks the table rows whose bit is in the mask, keeping the table's order. A mask of 0x0B gives
// Bluetooth, Serial and USB; with tcpForAll, TCP/IP comes in between Serial and USB. A mask of 0
// without tcpForAll gives an empty list.
std::vector<ConnectionListEntry> ConnectionKindsFor(std::uint32_t mask, bool tcpForAll)
{
    std::vector<ConnectionListEntry> kinds;
    for (const ConnectionListEntry& entry : ConnectionListEntries())
        if ((mask & entry.maskBit) != 0 || (tcpForAll && entry.kind == ConnectionKind::Tcp))
            kinds.push_back(entry);
    return kinds;
}

// The flag is true for the actions that move the material on. SelectToolData and
// OnEndActionSelected decide by the code itself whether to show the distance, so a new action has
// to be considered there as well.
const std::array<EndActionEntry, 5>& EndActionEntries()
{
    static const std::array<EndActionEntry, 5> entries{{
        {AfterCut::Nothing, "Stay where the cut ended", false},
        {AfterCut::Rewind, "Return to the start", false},
        {AfterCut::Advance, "Move the material on by", true},
        {AfterCut::AdvanceRewind, "Move the material on by, then return", true},
        {AfterCut::AdvanceCutoff, "Move the material on by and cut it off", true},
    }};
    return entries;
}

// --- construction -------------------------------------------------------------------------

CQN_VeskCutSettingsGeneralControls4::CQN_VeskCutSettingsGeneralControls4(CQN_Dialog& host,
                                                                         CQN_VeskDocument* document,
                                                                         CQN_VeskDevice& driver)
    : CQN_VeskCutSettingsMaterialControls4(host, document, *driver.cutter), driver_(driver),
      scanner_(&SystemPortScanner()), alive_(std::make_shared<bool>(true))
{
    // The base class has already set brand_ from the driver's cutter. That pointer is dereferenced
    // in the initialiser list, so a driver must have its cutter before a group is built on it.
    SetSpeedRange(brand_.GetSpeedRange());
    SetForceRange(brand_.GetForceRange());
    if (CQN_VeskCutMaterialPresetManager* presets = brand_.GetMaterialPresets())
        presets->SetTypeFilter(0);
}

// The flag is cleared first, so a report already posted finds the group gone and does nothing. The
// registries are released only where this group is still the owner, because a later group may have
// taken them over and needs its callbacks.
CQN_VeskCutSettingsGeneralControls4::~CQN_VeskCutSettingsGeneralControls4()
{
    *alive_ = false;
    // No report of the discoveries reaches a group that has gone.
    if (CQN_BluetoothRegistry& registry = GetBluetoothRegistry(); registry.owner == this) {
        registry.owner = nullptr;
        registry.acceptCallback = nullptr;
        registry.addedCallback = nullptr;
    }
    if (CQN_BluetoothLeRegistry& registry = GetBluetoothLeRegistry(); registry.owner == this) {
        registry.owner = nullptr;
        registry.acceptCallback = nullptr;
        registry.addedCallback = nullptr;
    }
    // The test thread works with this group's driver_ reference and thread member. It has to end
    // before the members go, and destroying a std::thread that is still joinable would terminate
    // the program.
    WaitForConnectionTest();
}

// Gives the port list of a kind. The kind is often cast from the stored last_kind, so it may lie
// outside the table; a negative value turns into a huge index, and any index past the end falls
// back to entry 0.
CQN_DevicePortList& CQN_VeskCutSettingsGeneralControls4::ListOfKind(ConnectionKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return ports_[index < ports_.size() ? index : 0];
}

// --- binding ------------------------------------------------------------------------------

bool CQN_VeskCutSettingsGeneralControls4::AttachGeneralControls()
{
    // This word covers all models of the brand. A control that only another model uses is
    // therefore bound already when the user switches to that model, and OnModelSelected can fill,
    // show or hide it without binding anew.
    const FeaturesA any = brand_.GetAnyModelFeatureFlagsA();
    host_.Bind(cutterBox_, Id(GeneralItem::CutterBox));
    cutterBox_.SetWindowText(brand_.GetCompanyName());
    if (featuresA_.Has(kMaterialSection)) {
        CQN_VeskCutSettingsMaterialControls4::AttachControls();
        UpdateControlStates();
    }
    if (featuresA_.Has(kSoftwareSpeed))
        host_.Bind(softwareSpeed_, Id(GeneralItem::SoftwareSpeed));
    if (featuresA_.Has(kModelList)) {
        host_.Bind(modelList_, Id(GeneralItem::ModelList));
        host_.Bind(settings_, Id(GeneralItem::Settings));
        settings_.Show(featuresA_.Has(kSettingsVisible));
        modelList_.ResetContent();
        for (const CQN_WideString& name : brand_.FillModelNames())
            modelList_.AddString(name);
    }
    if (featuresA_.Has(kConnectionList)) {
        host_.Bind(connectionList_, Id(GeneralItem::ConnectionList));
        FillConnectionList();
    }
    if (featuresA_.Has(kPortControls)) {
        host_.Bind(portList_, Id(GeneralItem::PortList));
        host_.Bind(portLabel_, Id(GeneralItem::PortLabel));
        host_.Bind(ipEdit_, Id(GeneralItem::IpEdit));
        host_.Bind(rescan_, Id(GeneralItem::Rescan));
        // The port list is what shows at first; ShowPortControlsFor swaps in the address edit when
        // the connection is TCP.
        ipEdit_.Show(false);
        rescan_.SetIconById(243);
        SetTip(rescan_, CQN_WideString("Look for the ports again"));
    }
    // Bound whatever the feature word says; the bit decides only whether the button can be seen.
    host_.Bind(testCut_, Id(GeneralItem::TestCut));
    testCut_.Show(featuresA_.Has(kTestCutVisible));
    if (featuresA_.Has(kCutModeList)) {
        host_.Bind(cutModeList_, Id(GeneralItem::CutModeList));
        // The row numbers are the cut mode values: OnCutModeChanged stores the selected row as
        // cutmode, so 0, 1 and 2 must keep this order. Center Point has to stay last, since it is
        // left out for models without it.
        cutModeList_.ResetContent();
        cutModeList_.AddString(CQN_WideString("WYSIWYG"));
        const int type = static_cast<int>(brand_.GetBrandId());
        // These two brands show another word for row 1; the stored mode is 1 either way.
        cutModeList_.AddString(CQN_WideString(type == 113 || type == 114 ? "Scrap" : "Origin Point"));
        if (featuresA_.Has(kCenterPoint))
            cutModeList_.AddString(CQN_WideString("Center Point"));
    }
    if (featuresA_.Has(kHolderControls))
        AttachHolderControls();
    if (any.Has(FeatureA::Group22))
        AttachQualityList();
    if (brand_.GetAnyModelFeatureFlagsB().Has(FeatureB::Group8))
        AttachBladeDepthList();
    if (featuresA_.Has(kMultiCut))
        AttachMultiCutList();
    if (any.Has(FeatureA::Group10))
        AttachBladeOffsetEdit();
    if (any.Has(FeatureA::Group23))
        AttachBladeOffsetList();
    if (any.Has(FeatureA::Group11))
        AttachOvercutEdit();
    if (any.Has(FeatureA::Group24))
        AttachOvercutList();
    if (featuresA_.Has(kEndAction)) {
        host_.Bind(endActionLabel_, Id(GeneralItem::EndActionLabel));
        host_.Bind(endActionList_, Id(GeneralItem::EndActionList));
        host_.Bind(endActionDistance_, Id(GeneralItem::EndActionDistance));
        endActionDistance_.SetInputMode(EditInputMode::UnsignedDecimal);
        // The rows must exist before SelectToolData looks up the stored action and selects its
        // row.
        FillEndActionList();
        endActionLabel_.Show(true);
        endActionList_.Show(true);
        endActionDistance_.Show(true);
    }
    if (featuresA_.Has(kCutSelection)) {
        host_.Bind(cutSelectionOnly_, Id(GeneralItem::CutSelectionOnly));
        cutSelectionOnly_.Show(true);
    }
    if (featuresA_.Has(kMirror)) {
        host_.Bind(mirrorH_, Id(GeneralItem::MirrorH));
        host_.Bind(mirrorV_, Id(GeneralItem::MirrorV));
        mirrorH_.Show(true);
        mirrorV_.Show(true);
    }
    softwareSpeed_.Show(featuresA_.Has(kSoftwareSpeed));
    if (featuresB_.Has(kCarrierSheet)) {
        host_.Bind(carrierSheet_, Id(GeneralItem::CarrierSheet));
        carrierSheet_.Show(true);
        carrierSheet_.Enable(true);
    }
    if (featuresB_.Has(kPages)) {
        host_.Bind(pagesLabel_, Id(GeneralItem::PagesLabel));
        host_.Bind(pagesEdit_, Id(GeneralItem::PagesEdit));
        pagesEdit_.SetInputMode(EditInputMode::UnsignedInteger);
        pagesEdit_.AddSpinArrows(0, 100, 1);
        pagesLabel_.Show(true);
        pagesEdit_.Show(true);
    }
    host_.Bind(testConnection_, Id(GeneralItem::TestConnection));
    // No connection test where the model has none.
    if (featuresB_.Has(kNoTestConnection) || brand_.GetCompanyName().ToUtf8() == "Cricut")
        testConnection_.Show(false);
    return true;
}

// Builds the visible rows and kinds_ side by side: row n of the list stands for kinds_[n]. The two
// must be rebuilt together, or a selection would be stored as the wrong kind.
void CQN_VeskCutSettingsGeneralControls4::FillConnectionList()
{
    connectionList_.ResetContent();
    kinds_.clear();
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    // Without a model the mask is 0, which leaves the list empty unless tcpForAll_ lets TCP/IP in.
    const std::uint32_t mask = model != nullptr ? model->connection_kinds.Bits() : 0;
    for (const ConnectionListEntry& entry : ConnectionKindsFor(mask, tcpForAll_)) {
        connectionList_.AddString(CQN_WideString(entry.text));
        kinds_.push_back(entry.kind);
    }
}

// Keeps endActions_ in step with the rows, as FillConnectionList does with kinds_, because a row
// number is not the same as an action code.
void CQN_VeskCutSettingsGeneralControls4::FillEndActionList()
{
    endActionList_.ResetContent();
    endActions_.clear();
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    for (const EndActionEntry& entry : EndActionEntries()) {
        // Leaving out an action moves the later rows up. Without AdvanceRewind, row 3 is
        // AdvanceCutoff, while with it row 3 is AdvanceRewind and AdvanceCutoff is row 4. That is
        // why codes are read through endActions_.
        if (entry.code == AfterCut::AdvanceRewind && model != nullptr && !model->advance_rewind_allowed)
            continue;
        endActionList_.AddString(CQN_WideString(entry.text));
        endActions_.push_back(entry.code);
    }
}

// Finds the row of a kind; a kind the model does not offer gives row 0. With Bluetooth, Serial and
// USB listed, Serial gives 1 and Parallel gives 0.
int CQN_VeskCutSettingsGeneralControls4::IndexOfConnectionKind(ConnectionKind kind) const
{
    const auto it = std::find(kinds_.begin(), kinds_.end(), kind);
    return it == kinds_.end() ? 0 : static_cast<int>(it - kinds_.begin());
}

// The reverse lookup for end actions. A code that is not listed selects row 0, the first action of
// the table.
int CQN_VeskCutSettingsGeneralControls4::IndexOfEndAction(int code) const
{
    const auto it = std::find(endActions_.begin(), endActions_.end(), static_cast<AfterCut>(code));
    return it == endActions_.end() ? 0 : static_cast<int>(it - endActions_.begin());
}

// --- routing ------------------------------------------------------------------------------

bool CQN_VeskCutSettingsGeneralControls4::OnControlCommand(int id, CommandCode code)
{
    // The material controls get the command first, but only if their section was attached; an id
    // they claim never reaches the switch.
    if (featuresA_.Has(kMaterialSection) && CQN_VeskCutSettingsMaterialControls4::OnControlCommand(id, code))
        return true;
    // A drop list also sends codes that are not a new selection. The list cases below still answer
    // true for those, so the command counts as handled without anything being stored.
    const bool selection = code == CommandCode::SelectionChanged;
    switch (static_cast<GeneralItem>(id)) {
    case GeneralItem::MirrorH:
        OnMirrorHChanged();
        return true;
    case GeneralItem::CutSelectionOnly:
        OnCutSelectionOnlyChanged();
        return true;
    case GeneralItem::Rescan:
        RescanPorts();
        return true;
    case GeneralItem::ModelList:
        if (selection)
            OnModelSelected();
        return true;
    case GeneralItem::SoftwareSpeed:
        OnUseSoftwareSpeedClicked();
        return true;
    case GeneralItem::CutModeList:
        if (selection)
            OnCutModeChanged();
        return true;
    case GeneralItem::TestConnection:
        AskConnectionTest();
        return true;
    case GeneralItem::Settings:
        OnSettingsButton();
        return true;
    case GeneralItem::ConnectionList:
        if (selection)
            OnConnectionSelected();
        return true;
    case GeneralItem::EndActionList:
        if (selection)
            OnEndActionSelected();
        return true;
    case GeneralItem::PortList:
        // A typed line counts once its typing ends, so that the jog pad and
        // the connection test open it before any cut has stored it.
        if (selection || code == CommandCode::KillFocus)
            OnPortSelected();
        return true;
    case GeneralItem::TestCut:
        OnTestCutButton();
        return true;
    case GeneralItem::MirrorV:
        OnMirrorVChanged();
        return true;
    case GeneralItem::CarrierSheet:
        OnCarrierSheetClicked();
        return true;
    // An id unknown to both classes is reported as not handled, which leaves it to the caller.
    default:
        return false;
    }
}

// The sliders belong to the material section, so without that section no scroll is handled.
bool CQN_VeskCutSettingsGeneralControls4::OnSliderScroll(int itemId)
{
    return featuresA_.Has(kMaterialSection) && CQN_VeskCutSettingsMaterialControls4::OnSliderScroll(itemId);
}

bool CQN_VeskCutSettingsGeneralControls4::OnEditValueChanged(CQN_Control* edit)
{
    if (CQN_VeskCutSettingsMaterialControls4::OnEditValueChanged(edit))
        return true;
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (edit == &endActionDistance_) {
        // Only the text is set anew here. The model gets the distance in StoreToolData, which
        // converts it back to inches.
        double value = 0;
        if (endActionDistance_.TryGetValue(value))
            endActionDistance_.SetDouble(value, 0, 3, true);
    } else if (edit == &ipEdit_) {
        (void)StorePortSelection();
    } else if (edit == &pagesEdit_ && model != nullptr) {
        // Text that does not read as an integer leaves the model's page count as it was.
        int pages = 0;
        if (pagesEdit_.TryGetInt(pages))
            model->pages = pages;
    }
    return false;
}

// --- showing the model ------------------------------------------------------------------------

void CQN_VeskCutSettingsGeneralControls4::SelectToolData()
{
    // Shows the current model in the controls. The stages build on each other: units before
    // lengths, feature words before the tests on them, the model's ranges before slider values,
    // and the connection kind before its ports.
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    // Lengths the user types here are in the document's unit; the model keeps inches.
    SetUnits(document_ != nullptr ? static_cast<int>(document_->units) : 0);
    // The model may have changed since the words were last read, and the tests below must go by
    // the model being shown.
    RereadFeatureWords();
    // Selecting the model also sets the speed and force ranges, so it comes before the material
    // section puts values on the sliders.
    if (featuresA_.Has(kModelList))
        SelectCurrentModel();
    if (featuresA_.Has(kMaterialSection))
        CQN_VeskCutSettingsMaterialControls4::SelectToolData();
    const auto kind = static_cast<ConnectionKind>(model->last_kind);
    if (featuresA_.Has(kConnectionList)) {
        connectionList_.SetCurSel(IndexOfConnectionKind(kind));
        ipEdit_.SetText(model->PortFor(ConnKind::Tcp).path, true);
        ShowPortControlsFor(kind);
    } else {
        // Without a connection list there is no kind to choose, so the plain port list is shown
        // with the USB ports.
        portLabel_.SetText(CQN_WideString("Port:"));
        ipEdit_.Show(false);
        portList_.Show(true);
        currentPorts_ = &ListOfKind(ConnectionKind::Usb);
    }
    if (featuresA_.Has(kPortControls)) {
        // This scan is forced, so showing the model looks for its ports afresh instead of using an
        // earlier result.
        RescanPorts();
        ipEdit_.SetText(model->PortFor(ConnKind::Tcp).path, true);
    }
    if (featuresA_.Has(kCutModeList)) {
        const int mode = model->cutmode;
        // OnCutModeChanged below reads the mode back from the list and stores it, so the row has
        // to be selected before that call.
        cutModeList_.SetCurSel(mode);
        if (featuresA_.Has(kCutModeToPreview))
            if (CQN_VeskCutSettingsPreview* preview = GetPreviewData())
                preview->SetCutMode(mode);
        OnCutModeChanged();
    }
    if (featuresA_.Has(kCutSelection))
        cutSelectionOnly_.SetCheck(model->cut_sel);
    if (featuresA_.Has(kMirror)) {
        mirrorH_.SetCheck(model->cut_mh);
        mirrorV_.SetCheck(model->cut_mv);
    }
    if (featuresA_.Has(kMaterialSection))
        RefreshSpeedText();
    // A driver that sends no speed or force shows the box off and closed,
    // and no values as if they were sent; the model keeps its choice.
    const bool sent = driver_.SendsSpeedAndForce();
    if (featuresA_.Has(kSoftwareSpeed)) {
        softwareSpeed_.SetCheck(sent && model->use_softsp);
        softwareSpeed_.Enable(sent);
    } else {
        // Without the box the user has no way to switch software speed on, so it counts as on;
        // otherwise the next statement would keep speed and force closed.
        model->use_softsp = true;
    }
    // Both conditions are needed. If the driver sends no speed, the fields stay closed even with
    // use_softsp true, and that choice remains in the model.
    EnableSpeedAndForce(sent && model->use_softsp);
    if (featuresB_.Has(kCarrierSheet))
        carrierSheet_.SetCheck(model->use_carrier);
    if (featuresA_.Has(kEndAction)) {
        endActionList_.SetCurSel(IndexOfEndAction(model->aftercut));
        // The model keeps inches and the edit shows the user's unit: with a factor of 25.4, a
        // stored 0.5 appears as 12.7. StoreToolData divides by the same factor.
        endActionDistance_.SetDouble(model->aftercut_adv * unitFactor_, 0, 2, true);
        // A stored code from 2 to 4 shows the distance edit; any other value hides it.
        const bool distance = model->aftercut >= 2 && model->aftercut <= 4;
        endActionDistance_.Show(distance);
    }
    if (featuresB_.Has(kPages))
        pagesEdit_.SetInt(model->pages, true);
}

// Shows either the address edit or the port list and points currentPorts_ at the list of the kind.
// RefreshPortList fills the rows from that pointer, so this call has to come first when the
// connection changes.
void CQN_VeskCutSettingsGeneralControls4::ShowPortControlsFor(ConnectionKind kind)
{
    if (kind == ConnectionKind::Tcp) {
        portLabel_.SetText(CQN_WideString("IP:"));
        ipEdit_.Show(true);
        portList_.Show(false);
        // The pointer moves for TCP too, although the port list is hidden; otherwise a refresh
        // would go on reading the ports of the previous kind.
        currentPorts_ = &ListOfKind(ConnectionKind::Tcp);
        return;
    }
    portLabel_.SetText(CQN_WideString("Port:"));
    ipEdit_.Show(false);
    portList_.Show(true);
    switch (kind) {
    case ConnectionKind::UsbR:
    case ConnectionKind::Serial:
    case ConnectionKind::Bluetooth:
    case ConnectionKind::Parallel:
    case ConnectionKind::Printer:
    case ConnectionKind::LocalNetwork:
    case ConnectionKind::AirPrint:
    case ConnectionKind::BluetoothLE:
    case ConnectionKind::SagaArmsServer:
        currentPorts_ = &ListOfKind(kind);
        break;
    default:
        // USB itself and kinds not named above, such as File, use the USB list.
        currentPorts_ = &ListOfKind(ConnectionKind::Usb);
        break;
    }
}

// If the brand's index has no row, row 0 is shown, but the brand's own index is not changed by
// that.
void CQN_VeskCutSettingsGeneralControls4::SelectCurrentModel()
{
    const int index = brand_.GetModelIndex();
    modelList_.SetCurSel(index >= 0 && index < modelList_.GetCount() ? index : 0);
    UpdateRangesForModel(brand_.GetModelIndex());
}

// Ignores an index outside the brand's models, such as the negative one of a list without a
// selection, so the current model stays.
void CQN_VeskCutSettingsGeneralControls4::OnModelIndexChosen(int modelIndex)
{
    if (modelIndex >= 0 && static_cast<std::size_t>(modelIndex) < brand_.Models().size())
        brand_.SetModelIndex(modelIndex);
}

// With fewer than two rows there is nothing to choose, and the brand keeps the index it has.
void CQN_VeskCutSettingsGeneralControls4::StoreModelSelection()
{
    if (modelList_.GetCount() >= 2)
        OnModelIndexChosen(modelList_.GetCurSel());
}

void CQN_VeskCutSettingsGeneralControls4::RefreshSpeedText()
{
    if (featuresA_.Has(kMaterialSection))
        speedText_.SetText(
            SliderText(speedSlider_, current_ != nullptr ? &current_->spc : nullptr, speedRange_, true));
}

// The parameter is not used: the ranges come from the brand's current model. A caller that
// switches models must therefore set the brand's index before calling this.
void CQN_VeskCutSettingsGeneralControls4::UpdateRangesForModel(int /*modelIndex*/)
{
    const StepRange speed = brand_.GetSpeedRange();
    const StepRange force = brand_.GetForceRange();
    SetSpeedRange(speed);
    SetForceRange(force);
    if (!featuresA_.Has(kMaterialSection))
        return;
    // Fits a slider to a new range and keeps its position where possible. The old position is read
    // before the range changes. For a range of 1 to 10, a position of 15 becomes 10, 0 becomes 1,
    // and 6 stays 6.
    const auto refit = [](CQN_ControlSlider& slider, StepRange range) {
        const int position = std::min(slider.GetPos(), range.high);
        slider.SetRange(range.low, range.high);
        slider.SetPos(std::max(position, range.low));
    };
    refit(speedSlider_, speed);
    speedText_.SetText(SliderText(speedSlider_, current_ != nullptr ? &current_->spc : nullptr, speed, true));
    // Asks for the current model's own word, since the up speed slider is refitted only for models
    // that have one.
    if (brand_.GetModelFeatureFlagsB().Has(FeatureB::UpSpeedSlider)) {
        refit(upSpeedSlider_, speed);
        upSpeedText_.SetText(
            SliderText(upSpeedSlider_, current_ != nullptr ? &current_->spu : nullptr, speed, true));
    }
    refit(forceSlider_, force);
    forceText_.SetText(
        SliderText(forceSlider_, current_ != nullptr ? &current_->prs : nullptr, force, false));
    RefreshSpeedText();
}

void CQN_VeskCutSettingsGeneralControls4::OnModelSelected()
{
    // Switches the brand to the chosen model, then rebuilds what depends on it. The index has to
    // be set first, because the feature words, lists, choices and ranges below are all asked of
    // the brand's current model.
    const int index = modelList_.GetCurSel();
    OnModelIndexChosen(index);
    lastModel_ = index;
    RereadFeatureWords();
    UpdateControlStates();
    FillConnectionList();
    FillToolList();
    if (const CQN_VeskCutterSettings* model = GetMaterialModel())
        connectionList_.SetCurSel(IndexOfConnectionKind(static_cast<ConnectionKind>(model->last_kind)));
    // Called directly so that the ports follow the new model. It also stores the kind: if the
    // model's last_kind is not among its offered kinds, row 0 was selected above, and the kind of
    // that row becomes the new last_kind.
    OnConnectionSelected();
    if (featuresA_.Has(kHolderControls))
        Fill(holderList_, brand_.FillBladePresetNames());
    CQN_VeskCutterSettings* model = GetMaterialModel();
    const FeaturesA any = brand_.GetAnyModelFeatureFlagsA();
    if (model != nullptr) {
        // The quality list was bound if any model of the brand has it; here the chosen model
        // decides whether it is filled and shown.
        const bool quality = featuresA_.Has(FeatureA::Group22);
        if (quality)
            Fill(qualityList_, model->FillQualityChoices());
        qualityLabel_.Show(quality);
        qualityList_.Show(quality);
        if (any.Has(FeatureA::Group10) || any.Has(FeatureA::Group23)) {
            // The list wins over the edit: a model with both bits shows only the list, one with
            // neither hides the label as well. The outer test skips brands for which neither
            // control was bound.
            const bool list = featuresA_.Has(FeatureA::Group23);
            const bool edit = !list && featuresA_.Has(FeatureA::Group10);
            if (list)
                Fill(bladeOffsetList_, model->FillBladeOffsetChoices());
            bladeOffsetLabel_.Show(list || edit);
            bladeOffsetList_.Show(list);
            bladeOffsetEdit_.Show(edit);
        }
        if (any.Has(FeatureA::Group11) || any.Has(FeatureA::Group24)) {
            // Same rule as for the blade offset: list before edit, and the label shows with either
            // of them.
            const bool list = featuresA_.Has(FeatureA::Group24);
            const bool edit = !list && featuresA_.Has(FeatureA::Group11);
            if (list)
                Fill(overcutList_, model->FillOvercutChoices());
            overcutLabel_.Show(list || edit);
            overcutList_.Show(list);
            overcutEdit_.Show(edit);
        }
    }
    // The sliders need the new limits before the material values are put on them in the next step.
    UpdateRangesForModel(lastModel_);
    // Only the material part is shown again. This class's own SelectToolData would force another
    // port scan, right after OnConnectionSelected has dealt with the ports.
    CQN_VeskCutSettingsMaterialControls4::SelectToolData();
    OnModelChanged();
    // The mode on show is written into the newly chosen model, so it carries over from the
    // previous one.
    OnCutModeChanged();
}

void CQN_VeskCutSettingsGeneralControls4::OnConnectionSelected()
{
    // Stores the kind at once instead of waiting for StoreToolData, because storing and rescanning
    // ports both go by last_kind. No selection, or a row beyond kinds_, changes nothing.
    const int index = connectionList_.GetCurSel();
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr || index < 0 || static_cast<std::size_t>(index) >= kinds_.size())
        return;
    const ConnectionKind kind = kinds_[static_cast<std::size_t>(index)];
    model->last_kind = static_cast<std::int32_t>(kind);
    ShowPortControlsFor(kind);
    // Not forced, so going back to a kind that already has ports shows them without a new scan;
    // the rescan button forces one.
    ScanPortsOfKind(kind, false);
    RefreshPortList();
    SetHostChanged();
}

void CQN_VeskCutSettingsGeneralControls4::OnPortSelected()
{
    (void)StorePortSelection();
    // The tip is set after storing, since a typed path rebuilds the list and may change the
    // selected row.
    ShowPortTip();
}

void CQN_VeskCutSettingsGeneralControls4::ShowPortTip()
{
    // A port's name with its device node is often wider than the list.
    CQN_WideString text;
    (void)portList_.GetCurSel(&text);
    SetTip(portList_, text);
}

void CQN_VeskCutSettingsGeneralControls4::OnCutModeChanged()
{
    // Passes the selected row on as the mode to the model, the preview and the job list. Without a
    // selection nothing is touched.
    const int mode = cutModeList_.GetCurSel();
    if (mode < 0)
        return;
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->cutmode = mode;
    if (CQN_VeskCutSettingsPreview* preview = GetPreviewData())
        preview->SetCutMode(mode);
    // The driver places the job by the model's cut mode; the host's preview follows.
    if (mode > 2)
        return;
    if (CQN_VeskCutJobList* jobs = GetJobList())
        jobs->originMode = mode == 1 ? 1 : 0;
    OnToolDataShown();
}

// OnCutModeChanged stores the row that the list really shows. The assignment after it stores the
// mode that was asked for, even if the list has no row for it.
void CQN_VeskCutSettingsGeneralControls4::SetCutMode(int mode)
{
    cutModeList_.SetCurSel(mode);
    OnCutModeChanged();
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->cutmode = mode;
}

void CQN_VeskCutSettingsGeneralControls4::SelectBaudRate()
{
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    // The order has to match the rows of the baud rate list, since the position found is used as
    // the row: 38400 gives row 5. A rate that is not listed selects row 1, which is 9600.
    static constexpr std::uint32_t kRates[] = {4800, 9600, 14400, 19200, 28800, 38400, 57600};
    const auto* found = std::find(std::begin(kRates), std::end(kRates), model->comm.baud);
    baudRateList_.SetCurSel(found == std::end(kRates) ? 1 : static_cast<int>(found - std::begin(kRates)));
}

// Unlike SetCutMode, this stores only the row that the list reports after the selection.
void CQN_VeskCutSettingsGeneralControls4::SelectCutMode(int index)
{
    cutModeList_.SetCurSel(index);
    OnCutModeChanged();
}

void CQN_VeskCutSettingsGeneralControls4::OnUseSoftwareSpeedClicked()
{
    // The fields and the model change together at once; StoreToolData later reads the same box
    // again if the driver sends speed and force.
    const bool on = softwareSpeed_.IsChecked();
    EnableSpeedAndForce(on);
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->use_softsp = on;
}

void CQN_VeskCutSettingsGeneralControls4::OnEndActionSelected()
{
    // Only the visibility of the distance changes here; the chosen action reaches the model in
    // StoreToolData, so leaving without storing keeps the old one.
    const int index = endActionList_.GetCurSel();
    if (index < 0 || static_cast<std::size_t>(index) >= endActions_.size())
        return;
    const AfterCut code = endActions_[static_cast<std::size_t>(index)];
    endActionDistance_.Show(code != AfterCut::Nothing && code != AfterCut::Rewind);
}

void CQN_VeskCutSettingsGeneralControls4::OnCarrierSheetClicked()
{
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->use_carrier = carrierSheet_.IsChecked();
}

// --- storing -------------------------------------------------------------------------------

bool CQN_VeskCutSettingsGeneralControls4::StoreToolData()
{
    // Writes the controls into the model. The answer is false only when the material part refuses
    // its values; without a model there is nothing to store, and that counts as success.
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return true;
    if (featuresA_.Has(kMaterialSection)) {
        // The material values go to the model that was current while they were edited, so this
        // runs before the model selection is stored. A refusal stops here and leaves the settings
        // below unstored.
        if (!CQN_VeskCutSettingsMaterialControls4::StoreToolData())
            return false;
        // For a driver that sends no speed or force, the box was shown off whatever the model
        // says. Reading it then would overwrite the user's kept choice.
        if (featuresA_.Has(kSoftwareSpeed) && driver_.SendsSpeedAndForce())
            model->use_softsp = softwareSpeed_.IsChecked();
    }
    if (featuresA_.Has(kModelList))
        StoreModelSelection();
    // Storing the model selection may have switched the brand to another model. The pointer is
    // fetched again so that the remaining values go to the model now chosen.
    model = GetMaterialModel();
    if (model == nullptr)
        return true;
    if (featuresA_.Has(kCutModeList) && cutModeList_.GetCurSel() >= 0)
        model->cutmode = cutModeList_.GetCurSel();
    if (featuresA_.Has(kCutSelection))
        model->cut_sel = cutSelectionOnly_.IsChecked();
    if (featuresA_.Has(kMirror)) {
        model->cut_mh = mirrorH_.IsChecked();
        model->cut_mv = mirrorV_.IsChecked();
    }
    if (featuresA_.Has(kConnectionList)) {
        // The kind must be stored before the port, because StorePortSelection reads last_kind to
        // decide what to store.
        const int index = connectionList_.GetCurSel();
        if (index >= 0 && static_cast<std::size_t>(index) < kinds_.size())
            model->last_kind = static_cast<std::int32_t>(kinds_[static_cast<std::size_t>(index)]);
    }
    if (featuresA_.Has(kPortControls))
        (void)StorePortSelection();
    if (featuresA_.Has(kEndAction)) {
        const int index = endActionList_.GetCurSel();
        if (index >= 0 && static_cast<std::size_t>(index) < endActions_.size())
            model->aftercut = static_cast<std::int32_t>(endActions_[static_cast<std::size_t>(index)]);
        double shown = 0;
        // Back from the shown unit to inches: 12.7 with a factor of 25.4 is stored as 0.5.
        // Unreadable text or a factor that is not positive keeps the old distance and avoids a
        // division by zero.
        if (endActionDistance_.TryGetValue(shown) && unitFactor_ > 0)
            model->aftercut_adv = shown / unitFactor_;
    } else {
        // Without the control the user cannot choose an action, so the model is set to return to
        // the start.
        model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    }
    if (featuresB_.Has(kCarrierSheet))
        model->use_carrier = carrierSheet_.IsChecked();
    if (featuresB_.Has(kPages)) {
        int pages = 0;
        if (pagesEdit_.TryGetInt(pages))
            model->pages = pages;
    }
    return true;
}

// The base class settles the unit and answers its code. The distance edit takes that code rather
// than the argument, so it agrees with the material fields.
int CQN_VeskCutSettingsGeneralControls4::SetUnits(int unit)
{
    const int code = CQN_VeskCutSettingsMaterialControls4::SetUnits(unit);
    if (featuresA_.Has(kEndAction))
        endActionDistance_.SetUnit(static_cast<MeasureUnit>(code), true);
    return code;
}

// --- ports ------------------------------------------------------------------------------------

void CQN_VeskCutSettingsGeneralControls4::OfferSavedPort(ConnectionKind kind, CQN_DevicePortList& list)
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    // The cast relies on ConnKind and ConnectionKind giving the kinds the same numbers.
    const CQN_DevicePort& saved = model->PortFor(static_cast<ConnKind>(kind));
    // A saved port is always offered, also when no scan finds its device
    // (a pseudo-terminal, a machine that is switched off just now).
    if (saved.kind == kind && saved.IsUsable() && list.Find(saved) == nullptr)
        list.AddUnique(saved);
}

void CQN_VeskCutSettingsGeneralControls4::ScanPortsOfKind(ConnectionKind kind, bool force)
{
    // Fills the list of one kind. A list that already has ports is kept unless force is set; an
    // empty one is scanned again on each call.
    CQN_DevicePortList& list = ListOfKind(kind);
    if (!list.IsEmpty() && !force)
        return;
    list.Clear();
    switch (kind) {
    // Nothing can be scanned for these two kinds: a TCP address is typed into its own edit, so the
    // list stays empty.
    case ConnectionKind::Tcp:
    case ConnectionKind::File:
        return;
    case ConnectionKind::SagaArmsServer: {
        // The server has one fixed entry on this computer, so neither a scan nor a saved port is
        // needed.
        CQN_DevicePort server;
        server.kind = kind;
        server.number = 9101;
        server.path = CQN_WideString("127.0.0.1");
        server.name = CQN_WideString("Server (127.0.0.1 : 9101");
        list.AddUnique(server);
        return;
    }
    default:
        break;
    }
    // The filter goes onto the list after clearing and before the scan, which receives it from the
    // list.
    if (kind == ConnectionKind::Usb || kind == ConnectionKind::UsbR)
        list.SetUsbIdFilter(brand_.CreateUsbIdList());
    // Ownership is taken before the scan starts, so devices reported while it runs already reach
    // this group.
    if (kind == ConnectionKind::Bluetooth || kind == ConnectionKind::BluetoothLE)
        OwnBluetoothDiscovery();
    if (kind == ConnectionKind::BluetoothLE) {
        ScanBluetoothLePorts();
    } else if (scanner_ != nullptr) {
        scanner_->Scan(kind, list, list.UsbIdFilter());
    }
    // The saved port comes last, so that a port the scan has already found is not offered twice.
    OfferSavedPort(kind, list);
}

namespace {

/// Runs one job on a worker behind a progress window; the end runs on the
/// interface thread once the worker has finished.
class WorkerRun final : public CQN_Dialog
{
public:
    // Runs on the worker thread, so it must not touch controls or the group's lists. Both
    // functions have to be set before RunWorker, because calling an empty std::function throws.
    std::function<void()> work;
    std::function<void()> done;
    void DoWork(CQN_DialogWorkerThreadParams& /*params*/) override { work(); }
    void OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/) override { done(); }
};

} // namespace

// Makes this group the receiver for both kinds of Bluetooth discovery. There is one owner per
// registry, so the group that called this last gets the reports, and the destructor checks the
// owner before letting go.
void CQN_VeskCutSettingsGeneralControls4::OwnBluetoothDiscovery()
{
    // The discoveries may report on their own threads: the reports travel to
    // the interface thread and find this group only while it lives.
    CQN_BluetoothRegistry& classic = GetBluetoothRegistry();
    classic.owner = this;
    classic.acceptCallback = nullptr; // every device
    // The flag is captured as a shared pointer and so outlives the group. The owner pointer may
    // dangle by the time a report is handled, so it is used only after the flag has been checked.
    classic.addedCallback = [alive = alive_](const CQN_BluetoothDeviceEntry& device, void* owner) {
        // The port is made here, on the reporting thread, because the device reference need not be
        // valid any more when the posted call runs.
        const CQN_DevicePort port = MakeBluetoothPort(device);
        PostToInterfaceThread([alive, owner, port] {
            // The check sits inside the posted call, since the group may be destroyed between
            // posting and running.
            if (*alive)
                static_cast<CQN_VeskCutSettingsGeneralControls4*>(owner)->OnBluetoothDeviceAdded(port);
        });
    };
    CQN_BluetoothLeRegistry& le = GetBluetoothLeRegistry();
    le.owner = this;
    le.acceptCallback = nullptr; // every device is listed; the model takes only its own
    le.addedCallback = [alive = alive_](const CQN_BluetoothLeDevice& device, void* owner) {
        const CQN_DevicePort port = MakeBluetoothLePort(device);
        // The service identifiers are copied out for the same reason as the port: the posted call
        // must not reach back into the device.
        std::vector<CQN_WideString> services;
        for (const auto& service : device.services)
            services.push_back(service->uuid);
        PostToInterfaceThread([alive, owner, port, services] {
            if (*alive)
                static_cast<CQN_VeskCutSettingsGeneralControls4*>(owner)->OnBluetoothLeDeviceFound(port,
                                                                                                   services);
        });
    };
}

void CQN_VeskCutSettingsGeneralControls4::ScanBluetoothLePorts()
{
    ListOfKind(ConnectionKind::BluetoothLE).Clear();
    GetBluetoothLeRegistry().devices.clear();
    // The worker fills a list of its own; the lists of this group change
    // only on the interface thread, once the worker has ended.
    auto found = std::make_shared<CQN_DevicePortList>();
    // Copied into a local so that the worker does not read a member of this group.
    CQN_VeskPortScanner* scanner = scanner_;
    WorkerRun run;
    run.work = [scanner, found] {
        if (scanner != nullptr)
            scanner->Scan(ConnectionKind::BluetoothLE, *found, nullptr);
    };
    run.done = [this, found] {
        CQN_DevicePortList& list = ListOfKind(ConnectionKind::BluetoothLE);
        // Unique adding matters here, since a discovery report may have put the same device into
        // the list while the worker was running.
        for (const CQN_DevicePort& port : *found)
            list.AddUnique(port);
        RefreshPortList();
    };
    CQN_DialogWorkerThreadParams params;
    // The dialog and its parameters are locals of this method, so the code counts on RunWorker
    // returning only after the worker and its end have finished with them.
    params.dialog = &run;
    ProgressHudParams progress;
    progress.message = CQN_WideString("Bluetooth Scanning...");
    progress.owner = &host_;
    params.progress = std::make_unique<CQN_ProgressHUD>(progress);
    run.RunWorker(params);
}

void CQN_VeskCutSettingsGeneralControls4::OnBluetoothDeviceAdded(const CQN_DevicePort& port)
{
    // A device reported again is ignored. A new one is kept in any case, but the rows are rebuilt
    // only while the Bluetooth list is the one on show.
    CQN_DevicePortList& list = ListOfKind(ConnectionKind::Bluetooth);
    if (list.Find(port) != nullptr)
        return;
    list.AddUnique(port);
    if (currentPorts_ == &list)
        RefreshPortList();
}

bool CQN_VeskCutSettingsGeneralControls4::AcceptBluetoothLeDevice(const std::vector<CQN_WideString>& services)
{
    // Without a model no device is accepted.
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    return model != nullptr && model->RecognisesBluetoothLeDevice(services);
}

void CQN_VeskCutSettingsGeneralControls4::OnBluetoothLeDeviceFound(
    const CQN_DevicePort& port, const std::vector<CQN_WideString>& services)
{
    CQN_DevicePortList& list = ListOfKind(ConnectionKind::BluetoothLE);
    // Returning here also means that a device reported again cannot replace the port the user has
    // chosen in the meantime.
    if (list.Find(port) != nullptr)
        return;
    list.AddUnique(port);
    // Only a device that offers the model's services becomes its port at
    // once; any other stays in the list for the user to choose.
    if (CQN_VeskCutterSettings* model = GetMaterialModel();
        model != nullptr && static_cast<ConnectionKind>(model->last_kind) == ConnectionKind::BluetoothLE &&
        AcceptBluetoothLeDevice(services))
        (void)model->SetPort(&port);
    if (currentPorts_ == &list)
        RefreshPortList();
}

void CQN_VeskCutSettingsGeneralControls4::RefreshPortList()
{
    // Rebuilds the rows from the list on show. Row 0 is automatic detection, so the port at index
    // 0 stands in row 1; StorePortSelection takes that one off again.
    if (currentPorts_ == nullptr)
        return;
    portList_.ResetContent();
    portList_.AddString(CQN_WideString("<Auto Detect>"));
    for (const CQN_DevicePort& port : *currentPorts_)
        portList_.AddString(port.FormatDisplayName());
    int position = 0;
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        if (currentPorts_->Find(model->GetCurrentPort(), &position) == nullptr)
            position = 0;
    portList_.SetCurSel(position);
    ShowPortTip();
}

void CQN_VeskCutSettingsGeneralControls4::RescanPorts()
{
    // Scans the kind stored in the model, by force, so earlier results are dropped. Without a
    // model the present list is only drawn again.
    if (const CQN_VeskCutterSettings* model = GetMaterialModel())
        ScanPortsOfKind(static_cast<ConnectionKind>(model->last_kind), true);
    RefreshPortList();
}

bool CQN_VeskCutSettingsGeneralControls4::StorePortSelection()
{
    // Stores the port according to the model's connection kind. False means that nothing was
    // stored, for want of a model or of a TCP address.
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return false;
    const auto kind = static_cast<ConnectionKind>(model->last_kind);
    if (kind == ConnectionKind::LocalNetwork) {
        // A local network connection stores the pass code here and leaves the port as it is.
        model->local_passcode = password_;
        return true;
    }
    if (kind == ConnectionKind::Tcp) {
        const CQN_WideString text = ipEdit_.GetFullText();
        // An emptied address field keeps the address stored before.
        if (text.IsEmpty())
            return false;
        CQN_DevicePort port;
        port.kind = ConnectionKind::Tcp;
        port.path = text;
        model->SetPort(&port);
        return true;
    }
    // A typed path is tried before the selected row, since the text in the field may differ from
    // the row last chosen. If it is no path, the row counts.
    if ((kind == ConnectionKind::Serial || kind == ConnectionKind::Bluetooth) &&
        StoreTypedSerialPort(*model, kind))
        return true;
    const int position = portList_.GetCurSel();
    const CQN_DevicePort* chosen = nullptr;
    // Row 0 and no selection both leave the pointer null, which is how automatic detection is
    // stored. Row 3 takes the port at index 2, and a row past the end is not used.
    if (currentPorts_ != nullptr && position >= 1 &&
        static_cast<std::size_t>(position) <= currentPorts_->Count())
        chosen = &(*currentPorts_)[static_cast<std::size_t>(position) - 1];
    model->SetPort(chosen);
    return true;
}

bool CQN_VeskCutSettingsGeneralControls4::StoreTypedSerialPort(CQN_VeskCutterSettings& model,
                                                               ConnectionKind kind)
{
    // A serial line that no scan names (a pseudo-terminal, a Bluetooth
    // serial line bound later, an adapter without a name) is typed as its
    // device path, under the connection chosen.
    std::string typed = portList_.GetEditText().ToUtf8();
    // Spaces around the path are dropped, so a pasted path still matches a listed one; spaces
    // inside it stay.
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    while (!typed.empty() && typed.front() == ' ')
        typed.erase(0, 1);
    // Only text beginning with a slash is taken as a device path. Other text, such as the
    // automatic detection row, goes back to the caller, which then uses the selected row.
    if (typed.empty() || typed.front() != '/' || currentPorts_ == nullptr)
        return false;
    CQN_DevicePort port;
    int highest = 0;
    // One pass looks for a port with this path and for the highest number in use. A match is
    // copied whole, so it keeps its name and number.
    for (const CQN_DevicePort& listed : *currentPorts_) {
        if (listed.path.ToUtf8() == typed)
            port = listed;
        highest = std::max(highest, listed.number);
    }
    if (port.path.IsEmpty()) {
        // Listed like a found port, under a number of its own.
        port.kind = kind;
        // With ports 1 and 4 listed, the new one gets 5, so it clashes with none of them.
        port.number = highest + 1;
        port.path = CQN_WideString(typed);
        currentPorts_->AddUnique(port);
    }
    model.SetPort(&port);
    // The refresh follows SetPort because it selects the row of the model's current port.
    RefreshPortList();
    return true;
}

// --- the connection test ---------------------------------------------------------------------

namespace {

Layout TestConnectionTemplate()
{
    return Window(
        "Test Connection",
        Column({
            Label("This will attempt to move the rollers or blade a short distance back and forth.").Wrap(),
            Label("This test will not lower the blade and will not cut anything.").Wrap(),
            Label("If you do not see the rollers or blade move, double check the connection and make sure "
                  "the cable is not loose and the power is turned on.")
                .Wrap(),
            OkCancel(),
        }));
}

constexpr int kTestConnectionTemplate = 553;

} // namespace

void CQN_VeskCutSettingsGeneralControls4::AskConnectionTest()
{
    // Registered right before use, since DoModal finds the template by this number. Any answer
    // other than OK starts no test.
    GetDialogTemplates().Register(kTestConnectionTemplate, &TestConnectionTemplate);
    CQN_Dialog question;
    if (question.DoModal(kTestConnectionTemplate, &host_, 2165) == kIdOk)
        RunConnectionTest();
}

void CQN_VeskCutSettingsGeneralControls4::GiveDriverTheDocumentsMat()
{
    if (document_ == nullptr)
        return;
    // An existing context is kept, and only the mat's size and orientation in it are replaced.
    if (!driver_.context)
        driver_.context.emplace();
    // The document counts in thousandths of an inch and the context in inches: 12500 becomes 12.5.
    // The divisor is a floating-point number, so the fraction is not cut off.
    driver_.context->matWidth = document_->mat_wu / 1000.0;
    driver_.context->matHeight = document_->mat_hu / 1000.0;
    driver_.context->orientation = static_cast<std::int32_t>(document_->orientation);
}

void CQN_VeskCutSettingsGeneralControls4::RunConnectionTest()
{
    // One test at a time: a second request while one is running is dropped.
    if (testRunning_)
        return;
    // The choices on screen are stored first, so the test opens what the user sees. The model
    // comes before the port because the port is stored in the current model.
    if (featuresA_.Has(kModelList))
        StoreModelSelection();
    if (featuresA_.Has(kPortControls))
        (void)StorePortSelection();
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // thread is joined before the new one is started.
    WaitForConnectionTest();
    // Set here rather than on the worker: the model is the interface thread's.
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->local_passcode = password_;
    // The test tells the machine the document's mat, as a cut of it does.
    GiveDriverTheDocumentsMat();
    testConnection_.Enable(false);
    testRunning_ = true;
    std::weak_ptr<bool> alive = alive_;
    testThread_ = std::thread([this, alive] {
        const bool reached = driver_.TestConnection();
        // The code is read before the connection is closed, so closing cannot change what the user
        // is told.
        const int code = static_cast<int>(driver_.error);
        driver_.CloseConnection();
        // The button comes back on the interface thread, while the group
        // lives, and the user is told how the test went.
        PostToInterfaceThread([this, alive, reached, code] {
            // An expired pointer and a flag set to false both mean that the group is gone; no
            // member may be used then.
            const auto living = alive.lock();
            if (!living || !*living)
                return;
            // The worker's last act is posting this call, so the join takes hardly any time. It
            // also clears testRunning_, without which the enabled button would start nothing.
            WaitForConnectionTest();
            testConnection_.Enable(true);
            MessageBoxRequest request;
            InitMessageBoxRequest(request, &host_,
                                  reached ? MessageBoxStyle::IconInformation : MessageBoxStyle::IconError, {},
                                  nullptr);
            // The message comes last, when the thread is joined and the button is back; nothing of
            // the group is used after the box closes.
            ShowMessageBox(request, CQN_WideString("Test Connection"), ConnectionTestMessage(reached, code));
        });
    });
}

// Builds the text for the user. On failure the reason is the general text of the code, replaced
// for codes 18 and 19 by the advice to check the machine, and a default sentence stands in where
// the code has no text.
CQN_WideString ConnectionTestMessage(bool reached, int code)
{
    // No machine answers a test: what is known is that the connection took it.
    if (reached)
        return CQN_WideString(
            "The test was sent and the connection accepted it. If the rollers or blade did not "
            "move, check the cable and make sure the cutter is turned on.");
    CQN_WideString reason = CutErrorText(code);
    if (code == 18 || code == 19)
        reason =
            CQN_WideString("The cutting machine could not be found. Please make sure it is connected and "
                           "turned on.");
    if (reason.IsEmpty())
        reason = CQN_WideString("The cutter did not answer.");
    CQN_WideString text("The connection test failed. ");
    text += reason;
    return text;
}

void CQN_VeskCutSettingsGeneralControls4::WaitForConnectionTest()
{
    // Blocks until a running test has ended and does nothing when there is no thread. It must not
    // be called from the test thread, which cannot join itself.
    if (testThread_.joinable())
        testThread_.join();
    testRunning_ = false;
}
