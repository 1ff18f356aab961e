#pragma once
/// The control group of the cut settings' general pane: the cutter box
/// (model list, "Settings..."), the connection kind and port of the model,
/// the port rescan and "Test Connection" buttons, the cut mode, "Test Cut",
/// "Use Software Speed and Force", "Cut selection only", the mirror check
/// boxes, the end action, the page count and the carrier sheet switch; and,
/// through its base, the material, blade and tool-holder controls.
///
/// It reads the user's choices from and writes them into the current model's
/// settings, which the driver cuts with. The connection kind and the port
/// change in the model the moment the user picks them; the other values are
/// written by StoreToolData when the user confirms.
///
/// The group is mixed into the general pane (beside CQN_Dialog), which
/// supplies the host operations below and routes its messages as for the
/// material controls. The port lists live as long as the group: a kind's
/// list is filled on first use and refilled on a forced scan. A port saved
/// in the model's settings is always offered, also when no scan finds it.
/// The connection test runs on a worker thread while the window stays
/// responsive; no worker ever touches a control.

#include "cutui/controls/MaterialControls.h"
#include "transports/Device.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CQN_VeskCutJobList;
struct CQN_DeviceAccess;
class CQN_VeskCutSettingsPreview;
class CQN_VeskDevice;

/// The item ids the group binds beside those of the material controls.
enum class GeneralItem : int {
    CutterBox = 1815,
    ModelList = 1378,
    Settings = 1742,
    ConnectionList = 1792,
    PortLabel = 1884,
    PortList = 1811,
    IpEdit = 1599,
    Rescan = 1371,
    TestConnection = 1741,
    TestCut = 1905,
    CutModeList = 1504,
    SoftwareSpeed = 1384,
    EndActionLabel = 1816,
    EndActionList = 1809,
    EndActionDistance = 1810,
    CutSelectionOnly = 1170,
    MirrorH = 1169,
    MirrorV = 2033,
    PagesLabel = 2224,
    PagesEdit = 2017,
    CarrierSheet = 2433,
};

/// One entry of the connection list: the mask bit that offers it, its kind
/// and its text, in list order.
struct ConnectionListEntry
{
    std::uint32_t maskBit;
    ConnectionKind kind;
    const char* text;
};
/// The connection kinds in the order the list shows them.
[[nodiscard]] const std::array<ConnectionListEntry, 12>& ConnectionListEntries();
/// The kinds a model with this connection mask offers, in list order; with
/// the TCP switch of the configuration every model offers TCP/IP.
[[nodiscard]] std::vector<ConnectionListEntry> ConnectionKindsFor(std::uint32_t mask, bool tcpForAll);

/// The end actions after a cut: the model's `aftercut` codes with their texts.
struct EndActionEntry
{
    AfterCut code;
    const char* text;
    bool hasDistance; ///< the distance box applies
};
[[nodiscard]] const std::array<EndActionEntry, 5>& EndActionEntries();

/// Finds the ports of a connection kind. The cut settings use the system's;
/// tests give their own.
class CQN_VeskPortScanner
{
public:
    virtual ~CQN_VeskPortScanner() = default;
    /// Fills the list with the ports of the kind that the system presents.
    virtual void Scan(ConnectionKind kind, CQN_DevicePortList& list, const CQN_UsbIdList* filter) = 0;
};
/// The scanner over the system's devices and printers.
[[nodiscard]] CQN_VeskPortScanner& SystemPortScanner();
/// A scanner over other parts of the system than the process's own: the
/// access is borrowed and outlives the scanner.
[[nodiscard]] std::unique_ptr<CQN_VeskPortScanner> MakePortScanner(const CQN_DeviceAccess& access);

class CQN_VeskCutSettingsGeneralControls4 : public CQN_VeskCutSettingsMaterialControls4
{
public:
    /// The host and the driver are borrowed; the driver's brand is the
    /// brand of the material controls.
    CQN_VeskCutSettingsGeneralControls4(CQN_Dialog& host, CQN_VeskDocument* document, CQN_VeskDevice& driver);
    ~CQN_VeskCutSettingsGeneralControls4() override;

    /// Binds everything the brand's models need; the host calls it once.
    virtual bool AttachGeneralControls();

    bool OnControlCommand(int id, CommandCode code) override;
    bool OnEditValueChanged(CQN_Control* edit) override;
    bool OnSliderScroll(int itemId) override;
    void SelectToolData() override;
    [[nodiscard]] bool StoreToolData() override;
    int SetUnits(int unit) override;

    // --- ports and connection ----------------------------------------------------
    /// Fills the port list of a kind; a filled list is scanned again only
    /// when forced.
    void ScanPortsOfKind(ConnectionKind kind, bool force);
    /// The port list's tip names the chosen port in full.
    void ShowPortTip();
    /// Refills the port list control from the current port list.
    void RefreshPortList();
    /// Rescans the ports of the model's kind and refills the list.
    void RescanPorts();
    /// Bluetooth LE: a scan behind the "Bluetooth Scanning..." window on a
    /// worker, while the discovery reports the machines it finds.
    void ScanBluetoothLePorts();
    /// What the Bluetooth discoveries report, on the interface thread: a
    /// new classic port joins its list; a new Bluetooth LE port joins its
    /// list and becomes the model's port at once.
    void OnBluetoothDeviceAdded(const CQN_DevicePort& port);
    /// A device path typed into the port box becomes the model's port of
    /// the kind (serial or Bluetooth), and a port of the list; false when no
    /// path was typed.
    bool StoreTypedSerialPort(CQN_VeskCutterSettings& model, ConnectionKind kind);
    /// Whether a Bluetooth LE device that offers these services is one of
    /// the current model's machines.
    [[nodiscard]] bool AcceptBluetoothLeDevice(const std::vector<CQN_WideString>& services);
    /// A device the discovery found, with the services it offers.
    void OnBluetoothLeDeviceFound(const CQN_DevicePort& port, const std::vector<CQN_WideString>& services);
    /// Stores the chosen port in the model; false for an empty TCP address.
    bool StorePortSelection();
    /// Asks, then tests the connection of the chosen port on a worker.
    void AskConnectionTest();
    /// Tests the connection on a worker thread; the Test Connection button
    /// stays disabled until it ends. Hosts may prepare first.
    virtual void RunConnectionTest();
    [[nodiscard]] bool IsConnectionTestRunning() const { return testRunning_; }
    /// Waits for a connection test under way (the host's end).
    void WaitForConnectionTest();

    // --- model and cut mode ---------------------------------------------------------
    void StoreModelSelection();
    void UpdateRangesForModel(int modelIndex);
    void SetCutMode(int mode);
    void SelectCutMode(int index);
    /// The baud rate list: the group never binds it; a host that shows one
    /// binds it and fills it with 4800, 9600, 14400, 19200, 28800, 38400 and
    /// 57600 in that order.
    [[nodiscard]] CQN_ControlDropList& GetBaudRateList() { return baudRateList_; }
    /// Selects the model's baud rate in the baud rate list (a rate not in it
    /// selects 9600).
    void SelectBaudRate();
    [[nodiscard]] int IndexOfConnectionKind(ConnectionKind kind) const;
    [[nodiscard]] int IndexOfEndAction(int code) const;

    /// The scanner of the ports (the system's unless replaced).
    void SetPortScanner(CQN_VeskPortScanner* scanner) { scanner_ = scanner; }
    /// Whether the configuration offers TCP/IP for every model.
    void SetTcpForAll(bool on) { tcpForAll_ = on; }
    /// The local-network pass code that the connection test and a local
    /// network port take.
    void SetLocalNetworkPassword(const CQN_WideString& password) { password_ = password; }

    [[nodiscard]] CQN_VeskDevice& GetGeneralDriver() const { return driver_; }
    [[nodiscard]] const CQN_DevicePortList* GetCurrentPortList() const { return currentPorts_; }
    [[nodiscard]] const std::vector<ConnectionKind>& GetConnectionKinds() const { return kinds_; }

protected:
    // --- host operations ------------------------------------------------------------
    virtual void OnModelChanged() {}
    [[nodiscard]] virtual CQN_VeskCutSettingsPreview* GetPreviewData() { return nullptr; }
    [[nodiscard]] virtual CQN_VeskCutJobList* GetJobList() { return nullptr; }
    virtual void OnSettingsButton() {}
    virtual void OnTestCutButton() {}
    /// Tells the driver the document's mat and its orientation, as a cut of
    /// the document does; nothing without a document.
    void GiveDriverTheDocumentsMat();
    /// Makes the model current on the brand.
    virtual void OnModelIndexChosen(int modelIndex);
    /// Selects the brand's current model in the model list.
    virtual void SelectCurrentModel();
    virtual void OnCutSelectionOnlyChanged() {}
    virtual void OnMirrorHChanged() {}
    virtual void OnMirrorVChanged() {}
    /// The host's changed mark (a connection kind was chosen).
    virtual void SetHostChanged() {}

    // --- the change operations --------------------------------------------------------
    virtual void OnModelSelected();
    virtual void OnConnectionSelected();
    virtual void OnPortSelected();
    virtual void OnCutModeChanged();
    virtual void OnUseSoftwareSpeedClicked();
    virtual void OnEndActionSelected();
    virtual void OnCarrierSheetClicked();
    void ShowPortControlsFor(ConnectionKind kind);
    void FillConnectionList();
    void FillEndActionList();
    void RefreshSpeedText();

    CQN_VeskDevice& driver_;
    CQN_ControlGroupBox cutterBox_;
    CQN_ControlDropList modelList_, connectionList_, portList_, cutModeList_, endActionList_, baudRateList_;
    CQN_ControlButton settings_, rescan_, testConnection_, testCut_;
    CQN_ControlStaticText portLabel_, endActionLabel_, pagesLabel_;
    CQN_ControlEditBox ipEdit_, pagesEdit_;
    CQN_ControlEditBoxMeasure endActionDistance_;
    CQN_ControlCheckBox softwareSpeed_, cutSelectionOnly_, mirrorH_, mirrorV_, carrierSheet_;

private:
    CQN_DevicePortList& ListOfKind(ConnectionKind kind);
    /// Becomes the owner of the process's Bluetooth discoveries; their
    /// reports reach this group on the interface thread while it lives.
    void OwnBluetoothDiscovery();
    /// Adds the model's saved port of the kind when the list lacks it.
    void OfferSavedPort(ConnectionKind kind, CQN_DevicePortList& list);

    std::array<CQN_DevicePortList, kConnectionKindCount> ports_;
    CQN_DevicePortList* currentPorts_ = nullptr;
    std::vector<ConnectionKind> kinds_;
    std::vector<AfterCut> endActions_;
    int lastModel_ = 0;
    CQN_VeskPortScanner* scanner_;
    bool tcpForAll_ = false;
    CQN_WideString password_;

    /// The connection test's worker; `testRunning_` is read and written on
    /// the interface thread only.
    std::thread testThread_;
    bool testRunning_ = false;
    std::shared_ptr<bool> alive_;
};

/// What the user is told when a connection test ends: that the connection
/// took the test, or why not (the driver's result code).
[[nodiscard]] CQN_WideString ConnectionTestMessage(bool reached, int code);
