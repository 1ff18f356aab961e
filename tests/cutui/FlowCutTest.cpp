// The cut flow from the cut command to the machine: the cut settings dialog,
// the job loop behind the progress window, the outcome messages, cancelling,
// and the family tables that decide which dialogs a cutter has.
#include "FlowTestSupport.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/MarkLayout.h"
#include "cutui/controls/GeneralControls.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/dialogs/SaveCutDialog.h"
#include "cutui/dialogs/SilhouetteTestCutDialog.h"
#include "cutui/dialogs/TestCutDialog.h"
#include "cutui/flow/ProgressDialog.h"
#include "cutui/panes/CutExtrasPane.h"
#include "cutui/panes/CutLayersPane.h"
#include "cutui/panes/CutTilesPane.h"
#include "cutui/panes/GeneralPane.h"
#include "cutui/preview/CutSettingsPieces.h"
#include "cutui/settings/CutterSettingsDialog.h"
#include "cutui/settings/PresetDialogs.h"
#include "document/page/TileLayout.h"
#include "drivers/DriverFixtures.h"
#include "drivers/ModelRecordingFactory.h"
#include "drivers/SimulatedProtocols.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/MarkSetRegistry.h"
#include "transports/GenericTcp.h"
#include "transports/VeskUsb_Brand.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <tuple>

namespace {

using Script = std::function<void(CQN_Dialog&, CQN_DialogDriver&)>;

/// The extents of the pen-down points of HPGL text: "PD x,y" in steps.
struct Extents
{
    long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
    int points = 0;
};
Extents PenDownExtents(const std::string& bytes)
{
    Extents e;
    const std::regex pd(R"(PD(-?\d+),(-?\d+))");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pd); it != std::sregex_iterator(); ++it) {
        const long x = std::stol((*it)[1]);
        const long y = std::stol((*it)[2]);
        e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
        ++e.points;
    }
    return e;
}

class CutFlow : public FlowTest
{
protected:
    /// The generic HPGL plotter once the drivers make it; until then a
    /// brand of the same language that they make.
    CQN_VeskCutter& HpglBrand()
    {
        CQN_VeskCutter& generic = Brand("Plotter Generic", "HPGL");
        if (CQN_VeskDriversFactory::Makes(generic.GetDriverKind()))
            return generic;
        return Brand("Redsail", "RS");
    }

    /// The brand's model with a shape on the page to cut, the fake machine
    /// answering as that model and its soft speed set; null while the drivers
    /// do not make it.
    CQN_VeskCutter* ReadyToCut(const char* company, const char* model, bool softSpeed = true)
    {
        if (page->IsEmpty())
            AddRect(1, 1, 2, 1);
        CQN_VeskCutter& brand = Brand(company, model);
        if (!CQN_VeskDriversFactory::Makes(brand.GetDriverKind()))
            return nullptr;
        AnswerAsMachineOf(machine, brand.GetDriverKind());
        machine.received.clear();
        brand.GetCurrentSettings()->use_softsp = softSpeed;
        return &brand;
    }

    /// The flow runs the dialogs it shows with the scripts of their templates.
    void Script(int templateNumber, ::Script script) { scripts[templateNumber].push_back(std::move(script)); }

    std::unique_ptr<CQN_VeskCutUI> MakeFlow()
    {
        auto flow = std::make_unique<CQN_VeskCutUI>(host);
        flow->runDialog = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            shown.push_back(templateNumber);
            auto& queue = scripts[templateNumber];
            if (!queue.empty()) {
                ::Script script = queue.front();
                queue.erase(queue.begin());
                PostToInterfaceThread([&dialog, script] {
                    CQN_DialogDriver driver(dialog);
                    script(dialog, driver);
                });
            }
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        return flow;
    }

    static ::Script Click(int item)
    {
        return [item](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.Click(item)) << item; };
    }

    /// A 8 x 2 in rectangle at (1, 1) in, cut in `columns` tiles over its box.
    void LayTiledRectangle(int columns)
    {
        AddRect(1, 1, 8, 2);
        host.options.cuttiles = true;
        CQN_VeskTileLayout& layout = document.current_page->tile_layout;
        ASSERT_TRUE(layout.FitTilesToDesign(document.current_page));
        layout.columnCount = columns;
        layout.ComputeTiles();
        ASSERT_EQ(layout.tiles.size(), static_cast<std::size_t>(columns));
    }

    /// The cut settings' Tiles pane, made and filled as the dialog shows it.
    static std::unique_ptr<CQN_VeskCutSettings2Pane_Tiles> OpenTilesPane(CQN_Dialog& dialog)
    {
        auto pane = std::make_unique<CQN_VeskCutSettings2Pane_Tiles>(
            static_cast<CQN_VeskCutSettings2Dialog&>(dialog));
        EXPECT_TRUE(pane->CreateModeless(pane->GetPaneTemplate(), pane->GetPaneDialogNumber()));
        pane->UpdatePane();
        return pane;
    }

    /// The cut settings start the cut, and Cancel is pressed in its progress
    /// window once that runs and offers it.
    void ScriptCutThenCancel(CQN_VeskCutUI& flow)
    {
        CQN_VeskCutUI* raw = &flow;
        Script(CQN_VeskCutSettings2Dialog::kTemplate, [this, raw](CQN_Dialog&, CQN_DialogDriver& driver) {
            driver.Click(static_cast<int>(CutSettingsItem::Cut));
            WhenReady(
                [raw] {
                    CQN_VeskProgressDialog* progress = raw->GetProgress();
                    return progress != nullptr && progress->IsRunningModally() &&
                           CQN_DialogDriver(*progress).IsEnabled(CQN_VeskProgressDialog::Cancel);
                },
                [raw] {
                    EXPECT_TRUE(CQN_DialogDriver(*raw->GetProgress()).Click(CQN_VeskProgressDialog::Cancel));
                });
        });
    }

    /// The cut settings choose Save To File and the save dialog takes the
    /// name; `first` runs in the save dialog before the name is typed.
    void ScriptSaveToFile(const char* name,
                          std::function<void(CQN_Dialog& settings, CQN_DialogDriver& save)> first = {})
    {
        Script(CQN_VeskCutSettings2Dialog::kTemplate, [this, name, first](CQN_Dialog& dialog,
                                                                          CQN_DialogDriver& driver) {
            WhenReady(
                [] { return dynamic_cast<CQN_VeskCutterSaveCutDialog*>(GetActiveModalDialog()) != nullptr; },
                [&dialog, name, first] {
                    CQN_DialogDriver save(*GetActiveModalDialog());
                    if (first)
                        first(dialog, save);
                    save.Type(CQN_VeskCutterSaveCutDialog::Name, name);
                    save.Click(kIdOk);
                });
            driver.Click(static_cast<int>(CutSettingsItem::SaveToFile));
        });
    }

    std::map<int, std::vector<::Script>> scripts;
    std::vector<int> shown;
};

constexpr int kCutSettings = CQN_VeskCutSettings2Dialog::kTemplate;
constexpr int kCut = static_cast<int>(CutSettingsItem::Cut);
/// The caption of the general pane's cut mode list.
constexpr int kCutModeLabel = 30107, kModelLabel = 30108, kConnectionLabel = 30109;

TEST_F(CutFlow, ARectangleReachesTheMachineAtItsSizeAndTheSessionEnds)
{
    CQN_VeskCutter& brand = HpglBrand();
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    CutAsDrawn(model);
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    EXPECT_TRUE(flow->RunCutCommand(brand, 0));

    EXPECT_EQ(shown, std::vector<int>{kCutSettings});
    ASSERT_LT(machine.received.size(), 100000u);
    ASSERT_EQ(machine.received.rfind("IN;PA;PU;", 0), 0u) << machine.received.substr(0, 40);
    EXPECT_NE(machine.received.rfind("PG;"), std::string::npos) << "the page ends";
    const Extents e = PenDownExtents(machine.received);
    // 2 x 1 inches at 1016 steps per inch, whichever way the mat lies.
    const long width = e.maxX - e.minX, height = e.maxY - e.minY;
    EXPECT_EQ(std::max(width, height), 2032);
    EXPECT_EQ(std::min(width, height), 1016);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting data was sent to the cutting machine"});
    EXPECT_EQ(host.finished, 1);
    EXPECT_FALSE(flow->IsSessionOpen());
    EXPECT_EQ(flow->GetDriver(), nullptr) << "the session's driver goes with it";
}

TEST_F(CutFlow, TwoPassesSendTheOutlineTwiceAndTheMessageFollowsTheOption)
{
    CQN_VeskCutter& brand = HpglBrand();
    brand.GetCurrentSettings()->GetCutToolData(0)->multic = 1;
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    const int once = PenDownExtents(machine.received).points;
    ASSERT_GT(once, 0);

    machine.received.clear();
    boxes.clear();
    brand.GetCurrentSettings()->GetCutToolData(0)->multic = 2;
    host.options.show_cut_data_sent_window = false;
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    // The second pass starts where the closed outline ended; the driver
    // does not send the point the pen already stands on.
    EXPECT_EQ(PenDownExtents(machine.received).points, 2 * once - 1);
    EXPECT_TRUE(boxes.empty()) << "no message with the option off";
}

TEST_F(CutFlow, AnEmptyPageKeepsTheDialogOpenAndCancelEndsTheSession)
{
    CQN_VeskCutter& brand = HpglBrand();
    auto flow = MakeFlow();
    Script(kCutSettings, [](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        // A button of a feature the model lacks, or of a device dialog that is
        // not there, cannot be pressed.
        const int origin = static_cast<int>(CutSettingsItem::SetOrigin);
        EXPECT_FALSE(driver.IsShown(origin) && driver.IsEnabled(origin));
        driver.Click(kCut);
        EXPECT_FALSE(dialog.HasEnded()) << "nothing to cut: the dialog stays";
        driver.Click(kIdCancel);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"There are no shapes to Cut"});
    EXPECT_TRUE(machine.received.empty());
    EXPECT_EQ(host.finished, 1);
    EXPECT_FALSE(flow->IsSessionOpen());
}

// Cancel lays the model's registration marks out again and repaints the
// canvas when they changed while the dialog was open (another model among
// them); marks already laid out for the page as they are leave it alone.
TEST_F(CutFlow, CancelLaysOutAndRepaintsOnlyMarksThatChanged)
{
    for (const bool modelChanged : {false, true}) {
        CQN_VeskCutter& brand = Brand("DORSK Orbel", "Orbel");
        CQN_VeskRegMarksBase* marks = brand.GetCurrentSettings()->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        AddRect(1, 1, 2, 1);
        const MarkLayoutInput input = MarkLayoutFromPage(document, *page, &brand);
        (void)marks->LayoutIfChanged(input);
        host.canvasRepaints = 0;
        Script(kCutSettings, [modelChanged](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            if (modelChanged)
                static_cast<CQN_VeskCutSettings2Dialog&>(dialog).OnModelChanged();
            driver.Click(kIdCancel);
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        EXPECT_EQ(host.canvasRepaints, modelChanged ? 1 : 0) << modelChanged;
        EXPECT_FALSE(marks->HasChanged(input)) << modelChanged << ": the marks are laid out for the page";
    }
}

TEST_F(CutFlow, AFailedCutIsReportedAndNeverAsSent)
{
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 2, 1);
    machine.present = false; // unplugged: the driver finds no machine
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors.front(), 0) << "a failure always carries a code that shows a message";
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(),
                             [](const std::string& b) { return b.find("was sent") != std::string::npos; }));
    EXPECT_EQ(flow->GetErrorCount(), 1);
}

/// A driver that waits for the user's cancel and then reports success with
/// no status, as some families do, taking a while to come to rest.
class CancelledDriver : public CQN_VeskDevice
{
public:
    CancelledDriver(CQN_VeskCutter& brand, CQN_Clock& clock, std::atomic<bool>& ended, bool& deletedAfterEnd)
        : CQN_VeskDevice(brand, clock), ended_(ended), deletedAfterEnd_(deletedAfterEnd)
    {
    }
    ~CancelledDriver() override { deletedAfterEnd_ = ended_.load(); }
    bool Cut(const CQN_VeskCutContext&, CQN_VeskProgress* p) override
    {
        p->EnableCancel(true);
        while (!p->cancel_requested.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last chunk drains
        ended_ = true;
        return true; // error stays None
    }

private:
    std::atomic<bool>& ended_;
    bool& deletedAfterEnd_;
};

class CancelledFactory : public CQN_VeskDriverFactory
{
public:
    DevicePtr Create(DriverKind, CQN_VeskCutter& brand) override
    {
        return DevicePtr(new CancelledDriver(brand, clock, ended, deletedAfterEnd), // NOLINT
                         [](CQN_VeskDevice* d) { delete d; });                      // NOLINT
    }
    CQN_ManualClock clock;
    std::atomic<bool> ended{false};
    bool deletedAfterEnd = false;
};

TEST_F(CutFlow, CancelDuringTheCutEndsTheSessionAsCancelledAfterTheWorkerEnded)
{
    CancelledFactory cancelling;
    CQN_VeskDriverFactory::Register(&cancelling);
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    ScriptCutThenCancel(*flow);
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting session was cancelled"});
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(cancelling.deletedAfterEnd) << "the driver is freed only after its worker ended";
    EXPECT_EQ(host.finished, 1);
    CQN_VeskDriverFactory::Register(&factory);
}

/// A network cutter that accepts the connection and then reads nothing, so
/// that once its window is full every further send waits. It drops the
/// connection after `giveUp`, so that a cut no cancel reaches fails instead
/// of hanging the test.
class StalledPeer
{
public:
    explicit StalledPeer(std::chrono::milliseconds giveUp)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        (void)setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener_, 1), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        thread_ = std::thread([this, giveUp] {
            const int peer = accept(listener_, nullptr, nullptr);
            std::unique_lock lock(mutex_);
            (void)ended_.wait_for(lock, giveUp, [this] { return done_; });
            if (peer >= 0)
                close(peer);
        });
    }
    ~StalledPeer()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        shutdown(listener_, SHUT_RDWR); // ends an accept that no connection reached
        thread_.join();
        close(listener_);
    }
    std::uint16_t port = 0;

private:
    int listener_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

/// Every search finds the stalled peer as the machine, reached over TCP. The
/// writes of the cut's body carry a large block ahead of them, as a design
/// of many thousand shapes does, so that they fill the peer's window.
class StalledPeerTransports final : public CQN_TransportFactory
{
public:
    explicit StalledPeerTransports(std::uint16_t port) : port_(port) {}
    std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace, CQN_TransportOwner* owner) override
    {
        return std::make_unique<Link>(owner, port_);
    }
    bool ListNetworkServices(TransportPlace, CQN_DevicePortList&) override { return false; }

private:
    class Link final : public CQN_VeskDevice_GenericTcp
    {
    public:
        Link(CQN_TransportOwner* owner, std::uint16_t port)
            : CQN_VeskDevice_GenericTcp(owner), peerPort_(port)
        {
        }
        bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return true; }
        bool Open(const CQN_CommSettings& settings) override
        {
            port_ = {}; // the address is the peer's, whatever port the model names
            (void)SetAddress(CQN_WideString("127.0.0.1"), peerPort_);
            return CQN_VeskDevice_GenericTcp::Open(settings);
        }
        bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
        {
            if (std::string_view(reinterpret_cast<const char*>(data), length).find("PD") !=
                std::string_view::npos) {
                const std::string block(16u << 20, ';');
                std::uint32_t taken = 0;
                if (!CQN_VeskDevice_GenericTcp::Write(reinterpret_cast<const std::uint8_t*>(block.data()),
                                                      static_cast<std::uint32_t>(block.size()), taken))
                    return false;
            }
            return CQN_VeskDevice_GenericTcp::Write(data, length, written);
        }

    private:
        std::uint16_t peerPort_;
    };
    std::uint16_t port_;
};

TEST_F(CutFlow, CancelEndsACutWhoseMachineStoppedReading)
{
    StalledPeer peer(std::chrono::seconds(8));
    StalledPeerTransports transports(peer.port);
    CQN_VeskDriversFactory network(transports, SystemClock());
    RegisterDriverFactory(&network);
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    ScriptCutThenCancel(*flow);
    const auto started = std::chrono::steady_clock::now();
    flow->RunCutCommand(brand, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
        << "the send waited for the machine instead of ending on the cancel";
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting session was cancelled"});
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.finished, 1);
    RegisterDriverFactory(&factory);
}

TEST_F(CutFlow, AModelChosenInTheCutSettingsCutsWithADriverMadeForIt)
{
    ModelRecordingFactory recording(factory);
    CQN_VeskDriverFactory::Register(&recording);
    CQN_VeskCutter& brand = Brand("AnaGraph Express", "AE");
    ASSERT_GE(brand.Models().size(), 2u);
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    Script(kCutSettings, [&brand](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        // The user picks the second model in the general pane's model list.
        const auto& panes = static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes();
        if (!panes.empty())
            CQN_DialogDriver(*panes.front()).Choose(static_cast<int>(GeneralItem::ModelList), 1);
        else
            brand.SetModelIndex(1);
        driver.Click(kCut);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(recording.models, (std::vector<int>{0, 1}));
    EXPECT_FALSE(machine.received.empty());
    CQN_VeskDriverFactory::Register(&factory);
}

TEST_F(CutFlow, CopiesWiderThanTheMachineKeepTheCutSettingsOpen)
{
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    bool stayed = false;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_VeskCutJobList& list = static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetJobList();
        list.copyColumns = 501; // at least 2 inches a copy: over 1000 inches across
        driver.Click(kCut);
        stayed = !dialog.HasEnded();
        list.copyColumns = 1;
        driver.Click(kCut);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Design exceeds the maximum cutting width of your cutting machine.");
    EXPECT_FALSE(machine.received.empty()) << "the narrower grid is cut";
}

TEST_F(CutFlow, TheSpeedAndForceShownAreTheModelsDefaultsAndWhatTheMachineGets)
{
    // A model's new tool data takes the custom cut preset, whose values are
    // the model's default cut speed and pressure; the machine gets the same
    // values in its own language. Some send them only with "Use Software
    // Speed and Force" ticked; where the dialect sends none at all the box
    // shows off and cannot be ticked.
    struct Case
    {
        const char* company;
        const char* model;
        bool softSpeed;
        bool boxTicked, boxOpen;
        const char* speed;
        const char* force;
        std::vector<std::string> sent;
        std::vector<std::string> absent;
    };
    for (const auto& [company, model, softSpeed, boxTicked, boxOpen, speed, force, sent, absent] :
         std::initializer_list<Case>{
             {"Plotter Generic", "HPGL", true, false, false, "20", "10", {"IN;PA;PU;"}, {"VS", "FS"}},
             {"Silhouette SD", "SD", true, true, true, "8", "10", {"FX10,0\x03!8,0\x03"}, {}},
             {"Roland", "GX", false, false, true, "30", "140", {";IN;PA0,0;!ST1,250;"}, {"VS30;", "!FS140;"}},
             {"Roland", "GX", true, true, true, "30", "140", {"VS30;!FS140;"}, {}},
             {"Graphtec/CraftROBO", "CE-6000", false, false, true, "10", "10", {"&100,100,100"}, {"TC1,"}},
             {"Graphtec/CraftROBO",
              "CE-6000",
              true,
              true,
              true,
              "10",
              "10",
              {"TC1,100\x03TC29,0\x03TC3,10\x03"},
              {}},
             // The brand's first speed step is 50 mm/s and its force steps
             // are 5 g each: the slider's step 1 and 6 are what is sent.
             {"Summa", "Summa DMPL", true, true, true, "50mm/s", "30g", {"V50;BP30;"}, {}},
         }) {
        CQN_VeskCutter* ready = ReadyToCut(company, model, softSpeed);
        if (ready == nullptr)
            continue;
        CQN_VeskCutter& brand = *ready;
        std::string shownSpeed, shownForce;
        bool ticked = false, open = false, boxShown = false;
        int shownSpeedStep = -1, shownForceStep = -1;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
                CQN_DialogDriver paneDriver(*pane);
                if (paneDriver.IsShown(static_cast<int>(MaterialItem::SpeedText))) {
                    shownSpeed = paneDriver.Text(static_cast<int>(MaterialItem::SpeedText)).ToUtf8();
                    shownForce = paneDriver.Text(static_cast<int>(MaterialItem::ForceText)).ToUtf8();
                    CQN_ControlSlider slider;
                    if (slider.AttachToDialogItem(static_cast<int>(MaterialItem::SpeedSlider), *pane))
                        shownSpeedStep = slider.GetPos();
                    CQN_ControlSlider force;
                    if (force.AttachToDialogItem(static_cast<int>(MaterialItem::ForceSlider), *pane))
                        shownForceStep = force.GetPos();
                }
                constexpr int box = static_cast<int>(GeneralItem::SoftwareSpeed);
                if (paneDriver.IsShown(box)) {
                    boxShown = true;
                    ticked = paneDriver.IsChecked(box);
                    open = paneDriver.IsEnabled(box);
                }
            }
            EXPECT_TRUE(driver.Click(kCut));
        });
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0)) << company;
        EXPECT_EQ(shownSpeed, speed) << company;
        EXPECT_EQ(shownForce, force) << company;
        // The Silhouette SD has no such box: it always sends them.
        EXPECT_EQ(boxShown, std::string(company) != "Silhouette SD") << company;
        if (boxShown) {
            EXPECT_EQ(ticked, boxTicked) << company << " " << softSpeed;
            EXPECT_EQ(open, boxOpen) << company << " " << softSpeed;
        }
        const CQN_VeskCutterSettingsToolData& tool = *brand.GetCurrentSettings()->GetCutToolData(0);
        EXPECT_EQ(brand.FormatSpeed(brand.SpeedValueToStep(tool.spc)).ToUtf8(), speed) << company;
        EXPECT_EQ(shownSpeedStep, brand.SpeedValueToStep(tool.spc)) << company;
        EXPECT_EQ(shownForceStep, brand.ForceValueToStep(tool.prs)) << company;
        for (const std::string& part : sent)
            EXPECT_NE(machine.received.find(part), std::string::npos) << company << ": " << machine.received;
        for (const std::string& part : absent)
            EXPECT_EQ(machine.received.find(part), std::string::npos) << company << ": " << machine.received;
    }
}

// Dialects whose only speed goes into the initialisation of the machine
// operations: where the model shows the box it can be ticked and the model
// keeps the choice (where it hides it the switch is always on), and a jog
// afterwards sends the dialect's speed text ahead of the move.
TEST_F(CutFlow, SpeedInTheInitialisationIsSwitchedOnByTheBox)
{
    struct Case
    {
        const char* company;
        const char* model;
        const char* jog; // init text, speed text and a 100-step pen-up move, from the rows
    };
    for (const auto& [company, model, jog] : std::initializer_list<Case>{
             {"Black Cat Cougar/Lynx", "Cougar", ";:H A L0 ECN U PA;P1;US97;U100,0;"},
             {"Black Cat Cougar/Lynx", "Lynx", ";:H A L0 ECN U PA;P1;US8;U100,0;"}, // model 1
             {"Helo", "HSP", ";:H A L0 ECN U P1;US97;U100,0 "},
             {"Katana", "BYF", ";:H A L0 ECN U P1;US97;U100,0 "},
             {"Rabbit", "HX-G", ";:H A L0 ECN U P1;US97;U100,0 "},
             // 500 mm/s is 500 in these brands' values.
             {"Janome", "JanomeArtisticCut (BL)", ";:H A L0 ECN U P1;US500;VS500;U100,0 "},
             {"PEMMICK", "PEMMICK (Manual)", ";:H A L0 ECN U P1;US500;VS500;U100,0 "},
             {"Croc-Cut", "Croc-Cut", ";:H A L0 ECN U P1;US500;PU100,0;"},
             {"Saga", "Saga", ";:H A L0 ECN;P1;US500;PU100,0;"},
         }) {
        CQN_VeskCutter* ready = ReadyToCut(company, model, false);
        ASSERT_NE(ready, nullptr) << company;
        CQN_VeskCutter& brand = *ready;
        bool shown = false, opened = false, clicked = false;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            constexpr int box = static_cast<int>(GeneralItem::SoftwareSpeed);
            for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
                CQN_DialogDriver paneDriver(*pane);
                if (paneDriver.IsShown(box)) {
                    shown = true;
                    opened = paneDriver.IsEnabled(box);
                    clicked = paneDriver.Click(box) && paneDriver.IsChecked(box);
                }
            }
            EXPECT_TRUE(driver.Click(kCut));
        });
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0)) << company;
        if (shown) {
            EXPECT_TRUE(opened) << company << " " << model;
            EXPECT_TRUE(clicked) << company << " " << model;
        }
        CQN_VeskCutterSettings& settings = *brand.GetCurrentSettings();
        EXPECT_TRUE(settings.use_softsp) << company << " " << model;

        settings.jog_n = 100;
        machine.received.clear();
        DevicePtr device = factory.Create(brand.GetDriverKind(), brand);
        ASSERT_NE(device, nullptr) << company;
        CQN_VeskCutContext context;
        CQN_VeskProgress progress;
        ASSERT_TRUE(device->Connect(context, &progress)) << company;
        device->JogUp(2);
        EXPECT_EQ(machine.received, jog) << company << " " << model;
        (void)device->Release();
    }
}
// Brands that keep their speeds as steps: the pane shows a preset's step in
// the brand's millimetres per second (the KNK Zing the bare step), a slider
// moved there and back leaves the preset's step as it was, and the machine
// gets the step the slider shows once it is moved.
TEST_F(CutFlow, PresetSpeedStepsAreShownInTheBrandsUnitAndSentAsTheyStand)
{
    struct Case
    {
        const char* company;
        const char* model;
        const char* preset;
        int step;
        const char* shown;  // the step, converted by hand from the brand's table
        const char* stepUp; // one step more
        const char* sent;   // the speed command of the step one up
    };
    for (const auto& [company, model, preset, step, shown, stepUp, sent] : std::initializer_list<Case>{
             {"KNK", "Maxx", "Cardstock (Thin)", 4, "200mm/s", "250mm/s", "VS5;"},      // 50 to the step
             {"KNK", "MaxxAir", "Cardstock (Thin)", 68, "300mm/s", "305mm/s", "VS69;"}, // 5 x step - 40
             {"KNK", "Zing", "Cardstock (Thin)", 10, "10", "11", "VS11;"},              // the bare step
             {"Silver Bullet", "Professional", "Copy Paper", 67, "300mm/s", "305mm/s",
              "VS68;"}, // 5 x (step - 7)
         }) {
        CQN_VeskCutter* ready = ReadyToCut(company, model);
        if (ready == nullptr)
            continue;
        CQN_VeskCutter& brand = *ready;
        CQN_VeskCutterSettings& settings = *brand.GetCurrentSettings();
        CQN_VeskCutMaterialPresetManager& presets = *settings.GetMaterialPresetManager();
        CQN_VeskCutMaterialPreset* card = presets.FindMachineOrCustomByName(CQN_WideString(preset), nullptr);
        ASSERT_NE(card, nullptr) << model;
        ASSERT_EQ(card->speed, step) << model << ": the catalogue's step";
        const CQN_VeskCutterSettingsToolData& tool = *settings.GetCutToolData(0);
        std::string shownText, upText;
        int position = -1, upStored = -1, backStored = -1, backPreset = -1;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            CQN_Dialog& paneDialog = *static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front();
            CQN_DialogDriver pane(paneDialog);
            constexpr int slider = static_cast<int>(MaterialItem::SpeedSlider);
            constexpr int text = static_cast<int>(MaterialItem::SpeedText);
            EXPECT_TRUE(pane.Choose(static_cast<int>(MaterialItem::PresetList), presets.IndexOf(card)));
            shownText = pane.Text(text).ToUtf8();
            CQN_ControlSlider speed;
            if (speed.AttachToDialogItem(slider, paneDialog))
                position = speed.GetPos();
            EXPECT_TRUE(pane.PressKey(slider, kKeyRight));
            upText = pane.Text(text).ToUtf8();
            upStored = tool.spc;
            EXPECT_TRUE(pane.PressKey(slider, kKeyLeft));
            backStored = tool.spc;
            backPreset = card->speed;
            EXPECT_TRUE(pane.PressKey(slider, kKeyRight));
            EXPECT_TRUE(driver.Click(kCut));
        });
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0)) << model;
        EXPECT_EQ(shownText, shown) << model;
        EXPECT_EQ(position, step) << model << ": the slider sits at the stored step";
        EXPECT_EQ(upText, stepUp) << model;
        EXPECT_EQ(upStored, step + 1) << model;
        EXPECT_EQ(backStored, step) << model;
        EXPECT_EQ(backPreset, step) << model << ": the preset keeps its step";
        EXPECT_EQ(card->speed, step + 1) << model << ": the touched preset holds the step shown";
        EXPECT_NE(machine.received.find(sent), std::string::npos)
            << model << ": " << machine.received.substr(0, 80);
    }
}

// Each speed and force box reads as the number the machine is sent, also
// where that number lies beyond the slider's range (the slider then stands at
// its end) and for the up speed of a model that shows the bare step.
TEST_F(CutFlow, TheSpeedAndForceBoxesReadAsTheNumbersSent)
{
    struct Case
    {
        const char* company;
        const char* model;
        MaterialItem box;
        const char* shown; // the sent number as the brand's table converts it, by hand
        const char* sent;
    };
    for (const auto& [company, model, box, shown, sent] : std::initializer_list<Case>{
             {"KNK", "Zing", MaterialItem::UpSpeedText, "10", "US10;"},
             {"Ystrom", "Marrek", MaterialItem::SpeedText, "1000mm/s", "VS20;"}, // step 20 of 1..19, 50 each
             {"UKCutter", "C-series", MaterialItem::ForceText, "50", "!FS50;"},  // 50 of 1..10
         }) {
        CQN_VeskCutter* ready = ReadyToCut(company, model);
        if (ready == nullptr)
            continue;
        CQN_VeskCutter& brand = *ready;
        std::string text;
        Script(kCutSettings, [&, box = box](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
            EXPECT_TRUE(pane.IsShown(static_cast<int>(box))) << company;
            text = pane.Text(static_cast<int>(box)).ToUtf8();
            EXPECT_TRUE(driver.Click(kCut));
        });
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0)) << company;
        EXPECT_EQ(text, shown) << company << " " << model;
        EXPECT_NE(machine.received.find(sent), std::string::npos)
            << company << ": " << machine.received.substr(0, 80);
    }
}

// "Add Preset" shows the speed and force it would keep as the pane beside it
// shows them: for a brand whose presets hold the machine's own speeds (the
// Summa's 50 mm/s and 30 g) as for one whose presets hold speed steps.
TEST_F(CutFlow, AddPresetShowsTheSpeedAndForceAsThePaneDoes)
{
    struct Case
    {
        const char* company;
        const char* model;
        const char* preset; // chosen in the pane first, or none
        const char* speed;  // by hand from the brand's table
        const char* force;
    };
    for (const auto& [company, model, preset, speed, force] : std::initializer_list<Case>{
             {"Summa", "Summa DMPL", nullptr, "50mm/s", "30g"}, // V50, BP30: step 1, force step 6 of 5 g
             {"KNK", "Maxx", "Cardstock (Thin)", "200mm/s", nullptr}, // step 4, 50 mm/s each
         }) {
        if (page->IsEmpty())
            AddRect(1, 1, 2, 1);
        CQN_VeskCutter& brand = Brand(company, model);
        brand.GetCurrentSettings()->use_softsp = true;
        CQN_VeskCutMaterialPresetManager& presets = *brand.GetCurrentSettings()->GetMaterialPresetManager();
        std::string paneSpeed, paneForce, addedSpeed, addedForce;
        Script(kCutSettings, [&, preset = preset](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
            if (preset != nullptr) {
                CQN_VeskCutMaterialPreset* chosen =
                    presets.FindMachineOrCustomByName(CQN_WideString(preset), nullptr);
                ASSERT_NE(chosen, nullptr) << preset;
                EXPECT_TRUE(pane.Choose(static_cast<int>(MaterialItem::PresetList), presets.IndexOf(chosen)));
            }
            paneSpeed = pane.Text(static_cast<int>(MaterialItem::SpeedText)).ToUtf8();
            paneForce = pane.Text(static_cast<int>(MaterialItem::ForceText)).ToUtf8();
            WhenReady(
                [] { return dynamic_cast<CQN_VeskCutAddPreset4Dialog*>(GetActiveModalDialog()) != nullptr; },
                [&] {
                    CQN_DialogDriver added(*GetActiveModalDialog());
                    const auto& rows = AddPresetRows();
                    addedSpeed = added.Text(rows[0].text).ToUtf8();
                    addedForce = added.Text(rows[2].text).ToUtf8();
                    added.Click(kIdCancel);
                });
            EXPECT_TRUE(pane.Click(static_cast<int>(MaterialItem::AddPreset)));
            driver.Click(kIdCancel);
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        EXPECT_EQ(paneSpeed, speed) << model;
        EXPECT_EQ(addedSpeed, speed) << model;
        if (force != nullptr) {
            EXPECT_EQ(paneForce, force) << model;
            EXPECT_EQ(addedForce, force) << model;
        }
    }
}

// Choosing a user preset shows its Delete button beside Add; Add stays where
// it was, so that a second click on Add never deletes the preset just added.
TEST_F(CutFlow, TheAddPresetButtonsStayPutWhileDeleteComesAndGoes)
{
    CQN_VeskCutter* brand = ReadyToCut("Plotter Generic", "HPGL");
    ASSERT_NE(brand, nullptr);
    CQN_VeskCutterSettings& model = *brand->GetCurrentSettings();
    ASSERT_TRUE(model.list_user_blade_presets);
    CQN_VeskCutMaterialPresetManager& presets = *model.GetMaterialPresetManager();
    ASSERT_TRUE(presets.AddUserPreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 20, 10, PresetType::Cut), 0));
    presets.ReapplyTypeFilter();
    CQN_VeskBladePresetManager& blades = *model.GetBladePresetManager();
    ASSERT_TRUE(blades.AddUserPreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Fine"), 10, 20, 3u, PresetType::Cut)));
    struct Row
    {
        MaterialItem list, add, remove;
        int user, custom; ///< list positions of the user preset and the custom one
    };
    const Row rows[] = {
        {MaterialItem::PresetList, MaterialItem::AddPreset, MaterialItem::DeletePreset,
         presets.IndexOf(presets.FindUserByName(CQN_WideString("Vinyl"), nullptr)),
         presets.GetIndexOfCustomForCut()},
        {MaterialItem::HolderList, MaterialItem::AddBladePreset, MaterialItem::DeleteBladePreset,
         blades.IndexOf(blades.FindUserByName(CQN_WideString("Fine"), nullptr)),
         blades.IndexOf(&blades.CustomCut())},
    };
    std::vector<std::string> seen;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_VeskCutSettingsPane& general =
            *static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front();
        CQN_DialogDriver pane(general);
        for (const Row& row : rows) {
            CQN_Control add;
            ASSERT_TRUE(add.AttachToDialogItem(static_cast<int>(row.add), general));
            const auto look = [&](const char* when) {
                ProcessPendingEvents();
                CQN_IntRect rect;
                EXPECT_TRUE(add.GetRectInParent(rect));
                seen.push_back(fmt::format("{} {},{} {}x{}{}", when, rect.left, rect.top,
                                           rect.right - rect.left, rect.bottom - rect.top,
                                           pane.IsShown(static_cast<int>(row.remove)) ? " delete" : ""));
            };
            look("custom");
            EXPECT_TRUE(pane.Choose(static_cast<int>(row.list), row.user));
            look("user");
            EXPECT_TRUE(pane.Choose(static_cast<int>(row.list), row.custom));
            look("custom");
        }
        driver.Click(kIdCancel);
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(*brand, 0);
    ASSERT_EQ(seen.size(), 6u);
    for (std::size_t i = 0; i < seen.size(); i += 3) {
        const std::string place = seen[i].substr(std::string("custom").size());
        EXPECT_EQ(seen[i], "custom" + place);
        EXPECT_EQ(seen[i + 1], "user" + place + " delete") << "Add moved when Delete came";
        EXPECT_EQ(seen[i + 2], "custom" + place);
    }
}

TEST_F(CutFlow, DrawPenCutsWithThePenValuesShownAndIsStillChosenNextTime)
{
    // "Draw (Pen)" makes the holder a pen holder: the machine gets the speed
    // and force the pane shows for the pen, not the blade's, and the next
    // Cut Settings open on the pen.
    CQN_VeskCutter& brand = Brand("Roland", "GX");
    ASSERT_TRUE(CQN_VeskDriversFactory::Makes(brand.GetDriverKind()));
    AnswerAsMachineOf(machine, brand.GetDriverKind());
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.use_softsp = true;
    AddRect(1, 1, 2, 1);
    constexpr int lineType = static_cast<int>(MaterialItem::LineTypeList);
    const auto generalPane = [](CQN_Dialog& dialog) -> CQN_Dialog* {
        for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes())
            if (CQN_DialogDriver(*pane).IsShown(lineType))
                return pane;
        return nullptr;
    };
    std::string speed, force, lineNextTime;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_Dialog* pane = generalPane(dialog);
        ASSERT_NE(pane, nullptr);
        CQN_DialogDriver paneDriver(*pane);
        EXPECT_TRUE(paneDriver.Choose(lineType, 1));
        EXPECT_EQ(paneDriver.Text(lineType).ToUtf8(), "Draw (Pen)");
        // A pen speed one step above the blade's 30 tells the two apart.
        EXPECT_TRUE(paneDriver.PressKey(static_cast<int>(MaterialItem::SpeedSlider), kKeyRight));
        // The pen draws the cut lines too: "Draw draw+cut lines".
        EXPECT_TRUE(paneDriver.Choose(static_cast<int>(MaterialItem::LineActionList), 1));
        speed = paneDriver.Text(static_cast<int>(MaterialItem::SpeedText)).ToUtf8();
        force = paneDriver.Text(static_cast<int>(MaterialItem::ForceText)).ToUtf8();
        EXPECT_TRUE(driver.Click(kCut));
    });
    auto flow = MakeFlow();
    EXPECT_TRUE(flow->RunCutCommand(brand, 0));
    EXPECT_EQ(speed, "31");
    EXPECT_NE(machine.received.find("VS" + speed + ";!FS" + force + ";"), std::string::npos)
        << machine.received;
    EXPECT_EQ(machine.received.find("VS30;"), std::string::npos) << "the blade's speed is not sent";

    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        if (CQN_Dialog* pane = generalPane(dialog))
            lineNextTime = CQN_DialogDriver(*pane).Text(lineType).ToUtf8();
        driver.Click(kIdCancel);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(lineNextTime, "Draw (Pen)");
}

TEST_F(CutFlow, TheBladeDepthChosenIsStillSentAfterARestart)
{
    // The automatic blade of the CAMEO 4 takes its depth once per cut as
    // "TF<shown depth>,1". A depth chosen once is the model's until the user
    // changes it, across a restart of the program too.
    const std::string prefs = (std::filesystem::path(::testing::TempDir()) / "blade-depth").string();
    std::filesystem::remove_all(prefs);
    std::filesystem::create_directories(prefs);
    constexpr int depthList = static_cast<int>(MaterialItem::BladeDepthList);
    const auto cut = [this](CQN_VeskCutter& brand, int choose) {
        std::string shown;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
                CQN_DialogDriver paneDriver(*pane);
                if (!paneDriver.IsShown(depthList))
                    continue;
                if (choose >= 0) {
                    EXPECT_TRUE(paneDriver.Choose(depthList, choose));
                }
                shown = paneDriver.Text(depthList).ToUtf8();
            }
            EXPECT_TRUE(driver.Click(kCut));
        });
        AnswerAsMachineOf(machine, brand.GetDriverKind());
        machine.received.clear();
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0));
        return shown;
    };
    AddRect(1, 1, 2, 1);
    {
        CQN_VeskCutter& brand = Brand("Silhouette CAMEO 4", "CAMEO 4");
        ASSERT_TRUE(CQN_VeskDriversFactory::Makes(brand.GetDriverKind()));
        EXPECT_EQ(cut(brand, 1), "2");
        EXPECT_NE(machine.received.find("TF2,1\x03"), std::string::npos) << machine.received;
        ASSERT_TRUE(brand.SavePrefs(prefs));
    }
    CQN_VeskCutterList restarted{kCatalogueList};
    restarted.PopulateCatalogue(0);
    CQN_VeskCutter* brand = nullptr;
    for (CQN_VeskCutter* b : restarted.Brands())
        if (b->GetCompanyName().ToUtf8() == "Silhouette CAMEO 4")
            brand = b;
    ASSERT_NE(brand, nullptr);
    brand->LoadPresets(std::string(), true);
    ASSERT_TRUE(brand->LoadPrefs(prefs, false));
    EXPECT_EQ(cut(*brand, -1), "2");
    EXPECT_NE(machine.received.find("TF2,1\x03"), std::string::npos) << machine.received;
}

TEST_F(CutFlow, ANewKnkForceHolderShowsItsDepthAndZSpeedsAndTheMachineGetsThem)
{
    // A new holder starts from the custom cut preset: cutting depth 80,
    // plunge and lift speed 20; its score force is the lightest, 1. The
    // machine gets the depth above the surface height of 300.
    CQN_VeskCutter& brand = Brand("KNK Force", "Force");
    ASSERT_TRUE(CQN_VeskDriversFactory::Makes(brand.GetDriverKind()));
    AnswerAsMachineOf(machine, brand.GetDriverKind());
    AddRect(1, 1, 2, 1);
    struct Shown
    {
        MaterialItem item;
        const char* expected;
        std::string text;
    };
    std::vector<Shown> values{{MaterialItem::StartDepthList, "80", {}},
                              {MaterialItem::PlungeSpeedList, "20", {}},
                              {MaterialItem::LiftSpeedList, "20", {}},
                              {MaterialItem::ScoreText, "1", {}}};
    std::string depthLabel;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        for (Shown& value : values) {
            EXPECT_TRUE(pane.IsShown(static_cast<int>(value.item))) << value.expected;
            value.text = pane.Text(static_cast<int>(value.item)).ToUtf8();
        }
        depthLabel = pane.Text(static_cast<int>(MaterialItem::StartDepthLabel)).ToUtf8();
        EXPECT_TRUE(driver.Click(kCut));
    });
    auto flow = MakeFlow();
    EXPECT_TRUE(flow->RunCutCommand(brand, 0));
    EXPECT_EQ(depthLabel, "Cutting Depth:");
    for (const Shown& value : values)
        EXPECT_EQ(value.text, value.expected) << "item " << static_cast<int>(value.item);
    // The custom cut preset's speed and up speed are 40.
    const std::string& sent = machine.received;
    EXPECT_EQ(sent.rfind("tool=0; us=40; ds=40; ps=20; ls=20;dp=380;", 0), 0u) << sent.substr(0, 80);
}

TEST_F(CutFlow, ACompanionsRawJobReachesTheMachineAsItStandsWithoutDialogs)
{
    CQN_VeskCutter& brand = HpglBrand();
    auto job = std::make_shared<CQN_VeskRawJob>();
    job->brand = &brand;
    job->blocks = {"IN;PA;PU;", "PU4064,0;PD0,3048;", "!PG;"};
    auto flow = MakeFlow();
    EXPECT_FALSE(flow->StartCutWithProgress(brand, std::make_shared<CQN_VeskRawJob>()))
        << "a job without blocks starts nothing";
    EXPECT_TRUE(flow->StartCutWithProgress(brand, job));
    EXPECT_EQ(machine.received, "IN;PA;PU;PU4064,0;PD0,3048;!PG;");
    EXPECT_TRUE(shown.empty()) << "no cut settings for a prepared job";
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting data was sent to the cutting machine"});
    EXPECT_FALSE(flow->IsSessionOpen());
    EXPECT_EQ(flow->GetDriver(), nullptr);

    // Unplugged: the job fails with the code of a missing machine.
    machine.present = false;
    machine.received.clear();
    boxes.clear();
    EXPECT_TRUE(flow->StartCutWithProgress(brand, job));
    EXPECT_TRUE(machine.received.empty());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors.front(), static_cast<int>(DriverError::NoMachine));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A companion's job leaves the brand on the model the user had chosen, even
// when something made another model current while it was sent.
TEST_F(CutFlow, ACompanionsJobGivesTheUsersModelBack)
{
    CQN_VeskCutter& brand = HpglBrand();
    ASSERT_GE(brand.Models().size(), 2u);
    brand.SetModelIndex(0);
    auto job = std::make_shared<CQN_VeskRawJob>();
    job->brand = &brand;
    job->blocks = {"IN;PA;PU;", "!PG;"};
    int indexWhileSent = -1;
    machine.respond = [&brand, &indexWhileSent](std::string_view, CQN_SimulatedHpglMachine&) {
        brand.SetModelIndex(1);
        indexWhileSent = brand.GetModelIndex();
    };
    auto flow = MakeFlow();
    EXPECT_TRUE(flow->StartCutWithProgress(brand, job));
    machine.respond = {};
    EXPECT_EQ(indexWhileSent, 1);
    EXPECT_EQ(brand.GetModelIndex(), 0);
}

TEST(CutFamilies, TheTableGivesEachDriverTypeItsDialogs)
{
    using E = CutFamilyEntry;
    using Op = CutFamilyOp;
    struct Case
    {
        int type;
        E entry;
        Op op;
    };
    for (const auto& [type, entry, op] : std::initializer_list<Case>{
             {30, E::ShowCutSettings, Op::Standard},
             {30, E::ShowCutterSetup, Op::None},
             {39, E::ShowCutterSetup, Op::Standard},
             {43, E::ShowAutoPrintAndCut, Op::Standard},
             {43, E::ShowPrintAndCut, Op::None},
             {61, E::ShowPrintAndCut, Op::KnkForce},
             {62, E::ShowCalibrateEdit, Op::Alternative},
             {80, E::ShowAutoPrintAndCut, Op::Pazzles},
             {102, E::ShowCutterSetup, Op::None},
             {105, E::ShowCutterSetup, Op::Standard},
             {135, E::ShowCalibrateEdit, Op::Silhouette},
             {113, E::ShowCutSettings, Op::DoesNothing},
             {113, E::ShowOriginCalibration, Op::None},
             {114, E::ShowOriginCalibration, Op::DoesNothing},
             {36, E::ShowTestCut, Op::Standard},
             {36, E::ShowOriginCalibration, Op::None},
             {101, E::Launch, Op::None},
             {142, E::Launch, Op::None},
         })
        EXPECT_EQ(FamilyOpsForDriverType(type)[entry], op)
            << "type " << type << " entry " << static_cast<int>(entry);
    EXPECT_FALSE(FamilyOpsForDriverType(30).scratch);
    EXPECT_TRUE(FamilyOpsForDriverType(50).scratch);
}

} // namespace

namespace {

/// The real drivers where they exist, else the driver base: enough for the
/// cut settings to open for every family.
class AnyFamilyFactory : public CQN_VeskDriverFactory
{
public:
    AnyFamilyFactory(CQN_VeskDriverFactory& inner, CQN_Clock& clock) : inner_(inner), clock_(clock) {}
    DevicePtr Create(DriverKind kind, CQN_VeskCutter& brand) override
    {
        DevicePtr driver = inner_.Create(kind, brand);
        if (driver)
            return driver;
        return DevicePtr(new CQN_VeskDevice(brand, clock_), [](CQN_VeskDevice* d) { delete d; });
    }

private:
    CQN_VeskDriverFactory& inner_;
    CQN_Clock& clock_;
};

class CutSettingsLayout : public CutFlow
{
protected:
    void SetUp() override
    {
        CutFlow::SetUp();
        CQN_VeskDriverFactory::Register(&any);
    }
    void TearDown() override
    {
        CQN_VeskDriverFactory::Register(&factory);
        CutFlow::TearDown();
    }
    AnyFamilyFactory any{factory, clock};
};

TEST_F(CutSettingsLayout, EveryFamilysGeneralPaneFitsItsTab)
{
    struct Case
    {
        const char* company;
        const char* model;
    };
    for (const auto& [company, model] : std::initializer_list<Case>{{"Plotter Generic", "HPGL"},
                                                                    {"Craftwell eCraft", "eCraft"},
                                                                    {"KNK Force", "Force"},
                                                                    {"Silhouette CAMEO 5", "CAMEO 5"},
                                                                    {"DORSK Orbel", "Orbel"},
                                                                    {"PEMMICK", "PEMMICK (Manual)"}}) {
        CQN_VeskCutter& brand = Brand(company, model);
        AddRect(1, 1, 2, 1);
        auto flow = MakeFlow();
        std::vector<std::string> problems;
        Script(kCutSettings, [&problems, company](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
                CQN_DialogDriver paneDriver(*pane);
                for (const std::string& problem : paneDriver.CheckLayout())
                    problems.push_back(problem);
                // A label shows only beside its list: the cut mode of the
                // eCraft pane, among others, is hidden with its caption.
                // A model without the model and connection lists (PEMMICK
                // Manual) shows neither their lists nor their captions.
                for (const auto& [list, label, caption] :
                     std::initializer_list<std::tuple<GeneralItem, int, const char*>>{
                         {GeneralItem::CutModeList, kCutModeLabel, "Cut Mode:"},
                         {GeneralItem::ModelList, kModelLabel, "Model:"},
                         {GeneralItem::ConnectionList, kConnectionLabel, "Connection:"}})
                    if (paneDriver.IsShown(static_cast<int>(list)) != paneDriver.IsShown(label))
                        problems.push_back(std::string("the \"") + caption +
                                           "\" label and its list differ in being shown");
                // The Silhouette machines are told the mat they carry.
                const int carrier = static_cast<int>(GeneralItem::CarrierSheet);
                const bool silhouette = std::string(company).rfind("Silhouette", 0) == 0;
                if (paneDriver.IsShown(carrier) && paneDriver.Text(carrier).ToUtf8() !=
                                                       (silhouette ? "Use cutting mat" : "Use carrier sheet"))
                    problems.push_back("the carrier switch reads " + paneDriver.Text(carrier).ToUtf8());
                if (silhouette && !paneDriver.IsShown(carrier))
                    problems.emplace_back("no cutting mat switch");
                // The blade list names the preset the holder cuts with, also
                // where the model offers no custom blade preset.
                const int blades = static_cast<int>(MaterialItem::HolderList);
                if (paneDriver.IsShown(blades) && paneDriver.Text(blades).IsEmpty())
                    problems.emplace_back("the blade list names no preset");
            }
            if (const char* folder = std::getenv("VARDENO_PICTURES"))
                driver.SavePicture(std::string(folder) + "/cutsettings-" + company + ".png");
            driver.PressEscape();
        });
        shown.clear();
        (void)flow->RunCutCommand(brand, 0);
        EXPECT_EQ(shown, std::vector<int>{kCutSettings}) << company;
        EXPECT_TRUE(problems.empty()) << company << ": " << (problems.empty() ? "" : problems.front());
    }
}

} // namespace

namespace {

TEST_F(CutFlow, UpdateFirmwareOpensItsWindowOverTheCutterSettingsWithTheSessionsDriver)
{
    CQN_VeskCutter& brand = HpglBrand();
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.model_flags = ModelFlags(model.model_flags.Bits() | SetupA::Firmware);
    const int settingsTemplate =
        ChooseCutterSettingsDialog(static_cast<int>(brand.GetBrandId())).templateNumber;
    const int firmware = static_cast<int>(CutterSettingsItem::Firmware);
    auto flow = MakeFlow();
    std::vector<bool> pressable;
    std::vector<std::string> opened;
    // Answers the firmware window once it runs over the settings; stops
    // looking once the settings have closed.
    const auto settingsScript = [&](CQN_Dialog& settings, CQN_DialogDriver& d) {
        pressable.push_back(d.IsShown(firmware) && d.IsEnabled(firmware));
        auto closed = std::make_shared<bool>(false);
        WhenReady(
            [closed, &settings] {
                return *closed || (GetActiveModalDialog() != nullptr && GetActiveModalDialog() != &settings);
            },
            [closed, &settings, &opened] {
                if (*closed)
                    return;
                CQN_Dialog* window = GetActiveModalDialog();
                opened.push_back(window->GetTitle().ToUtf8() +
                                 (window->GetOwner() == &settings ? " over the settings" : ""));
                CQN_DialogDriver(*window).Click(kIdCancel);
            });
        d.Click(firmware);
        *closed = true;
        d.Click(kIdCancel);
    };

    // No firmware window for the family: the button cannot be pressed.
    Script(settingsTemplate, settingsScript);
    (void)flow->RunCutCommand(brand, CutFlag::CutterSettingsOnly);

    GetDialogTemplates().Register(949, [] { return Window("Update Firmware", Column({OkCancel()})); });
    CQN_VeskDeviceDialogRequest seen;
    CQN_VeskDevice* sessionDriver = nullptr;
    GetDeviceDialogs().Register("CQN_VeskHpglFirmwareUpdateDialog",
                                [&](const CQN_VeskDeviceDialogRequest& request) {
                                    seen = request;
                                    sessionDriver = flow->GetDriver();
                                    return std::make_unique<CQN_Dialog>();
                                });
    Script(settingsTemplate, settingsScript);
    (void)flow->RunCutCommand(brand, CutFlag::CutterSettingsOnly);
    GetDeviceDialogs().Register("CQN_VeskHpglFirmwareUpdateDialog", {});

    EXPECT_EQ(pressable, (std::vector<bool>{false, true}));
    EXPECT_EQ(opened, std::vector<std::string>{"Update Firmware over the settings"});
    EXPECT_TRUE(sessionDriver != nullptr && seen.driver == sessionDriver) << "the cut flow's driver";
    EXPECT_EQ(seen.brand, &brand);
    EXPECT_EQ(seen.document, &document);
    EXPECT_EQ(shown, (std::vector<int>{settingsTemplate, settingsTemplate}))
        << "the settings run the firmware window themselves";
    EXPECT_FALSE(flow->IsSessionOpen());
}

TEST_F(CutFlow, EveryModelWhoseDriverTakesAFirmwareFileOffersUpdateFirmwareAndNoOtherModelShowsIt)
{
    // A firmware image as the machines take it: the "PGZINGA" header up to
    // the first of its two semicolons, then the body from the second one.
    const std::filesystem::path image = std::filesystem::temp_directory_path() / "firmware-offered.bin";
    std::ofstream(image, std::ios::binary) << "..PGZINGAv9;;P0123456789";
    GetDialogTemplates().Register(949, [] { return Window("Update Firmware", Column({OkCancel()})); });
    GetDeviceDialogs().Register("CQN_VeskHpglFirmwareUpdateDialog", [](const CQN_VeskDeviceDialogRequest&) {
        return std::make_unique<CQN_Dialog>();
    });
    const int firmware = static_cast<int>(CutterSettingsItem::Firmware);
    std::vector<std::string> offered;
    std::vector<std::string> problems;
    for (CQN_VeskCutter* brand : catalogue.Brands()) {
        const std::string company = brand->GetCompanyName().ToUtf8();
        const ChoiceTexts names = brand->FillModelNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string model = company + " " + names[i].ToUtf8();
            brand->SetModelIndex(static_cast<int>(i));
            DevicePtr driver = factory.Create(brand->GetDriverKind(), *brand);
            const bool takesFirmware = driver && driver->SendFileToMachine(image.string());
            const int settingsTemplate =
                ChooseCutterSettingsDialog(static_cast<int>(brand->GetBrandId())).templateNumber;
            if (settingsTemplate == 0) {
                if (takesFirmware)
                    problems.push_back(model + ": no setup dialog to offer the update in");
                continue;
            }
            bool shown = false;
            bool pressable = false;
            bool ran = false;
            // The setup dialog is read and cancelled; any other window the
            // family opens instead is closed at once.
            auto flow = std::make_unique<CQN_VeskCutUI>(host);
            flow->runDialog = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
                const bool setup = templateNumber == settingsTemplate;
                PostToInterfaceThread([&dialog, &ran, &shown, &pressable, setup, firmware] {
                    CQN_DialogDriver d(dialog);
                    if (setup) {
                        ran = true;
                        shown = d.IsShown(firmware);
                        pressable = shown && d.IsEnabled(firmware);
                    }
                    dialog.EndModal(kIdCancel);
                });
                return dialog.DoModal(templateNumber, nullptr, dialogNumber);
            };
            if (!flow->RunCutCommand(*brand, CutFlag::CutterSettingsOnly) || !ran) {
                if (takesFirmware)
                    problems.push_back(model + ": its setup dialog does not open");
                continue;
            }
            if (takesFirmware != pressable || shown != pressable)
                problems.push_back(
                    model + (takesFirmware ? ": takes a firmware file but offers no update"
                                           : ": shows Update Firmware without a driver that takes a file"));
            if (pressable)
                offered.push_back(model);
        }
    }
    GetDeviceDialogs().Register("CQN_VeskHpglFirmwareUpdateDialog", {});
    std::filesystem::remove(image);
    EXPECT_TRUE(problems.empty()) << problems.size() << " models, first "
                                  << (problems.empty() ? "" : problems.front());
    // The machines of the SkyCut driver and of the Siser one built on it.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered,
              (std::vector<std::string>{"ArcSign CX",        "ArcSign D",         "ArcSign V",
                                        "Glimtor Glimtor",   "MUSE ARTisan",      "MUSE M",
                                        "MoMo MM-CAH",       "MoMo MM-VAD",       "MoMo MM-VAH",
                                        "Siser Juliet",      "Siser Romeo",       "SkyCut A3",
                                        "SkyCut C",          "SkyCut CX",         "SkyCut D",
                                        "SkyCut EV",         "SkyCut F",          "SkyCut JD",
                                        "SkyCut V",          "SkyCut VH",         "UKCutter C-series",
                                        "UKCutter D-series", "UKCutter V-series", "YOW! CraftY"}));
}

TEST_F(CutSettingsLayout, DeviceDialogButtonsActOnlyOnceTheirDialogIsRegistered)
{
    // KNK Force: Print+Cut and Replace Tool lead to device dialogs that a
    // library of their own registers.
    CQN_VeskCutter& brand = Brand("KNK Force", "Force");
    AddRect(1, 1, 2, 1);
    const int replaceTool = static_cast<int>(MaterialItem::ReplaceTool);
    const int printAndCut = static_cast<int>(CutSettingsItem::PrintAndCut);
    const auto generalPane = [](CQN_Dialog& dialog) -> CQN_Dialog& {
        return *static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front();
    };
    std::vector<bool> replaceEnabled;
    bool printAndCutPressable = true;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        printAndCutPressable = driver.IsShown(printAndCut) && driver.IsEnabled(printAndCut);
        CQN_DialogDriver pane(generalPane(dialog));
        replaceEnabled.push_back(pane.IsShown(replaceTool) && pane.IsEnabled(replaceTool));
        pane.Click(replaceTool);
        EXPECT_FALSE(dialog.HasEnded()) << "no dialog to replace the tool with";
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_FALSE(printAndCutPressable);
    EXPECT_FALSE(flow->IsSessionOpen());

    GetDialogTemplates().Register(911, [] { return Window("Replace Tool", Column({OkCancel()})); });
    GetDeviceDialogs().Register("CQN_VeskHpglReplaceToolDialog", [](const CQN_VeskDeviceDialogRequest&) {
        return std::make_unique<CQN_Dialog>();
    });
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver&) {
        CQN_DialogDriver pane(generalPane(dialog));
        replaceEnabled.push_back(pane.IsShown(replaceTool) && pane.IsEnabled(replaceTool));
        pane.Click(replaceTool);
    });
    Script(911, Click(kIdCancel));
    shown.clear();
    (void)flow->RunCutCommand(brand, 0);
    GetDeviceDialogs().Register("CQN_VeskHpglReplaceToolDialog", {});
    EXPECT_EQ(replaceEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown, (std::vector<int>{kCutSettings, 911}));
    EXPECT_FALSE(flow->IsSessionOpen()) << "leaving the tool dialog ends the session";
    EXPECT_TRUE(machine.received.empty());
}

} // namespace

namespace {

TEST_F(CutSettingsLayout, OneEditionGivesTheDorskMachinesTheirLayersAndColourTabs)
{
    using K = CutSettingsPaneKind;
    struct Case
    {
        const char* company;
        const char* model;
        int edition;
        std::vector<K> tabs;
    };
    for (const auto& [company, model, edition, tabs] :
         std::initializer_list<Case>{{"DORSK Orbel", "Orbel", 1, {K::General, K::Layers, K::CutByColor}},
                                     {"DORSK Orbel", "Orbel", 0, {K::General}},
                                     {"Plotter Generic", "HPGL", 1, {K::General}}}) {
        CQN_VeskCutter& brand = Brand(company, model);
        host.edition = edition;
        std::vector<K> shownTabs;
        Script(kCutSettings, [&shownTabs](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            for (const CQN_VeskCutSettingsPane* pane :
                 static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes())
                shownTabs.push_back(pane->GetPaneKind());
            driver.PressEscape();
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        EXPECT_EQ(shownTabs, tabs) << company << " in edition " << edition;
    }

    // A model that cuts one material preset per job offers separate jobs only.
    CQN_VeskCutter& orbel = Brand("DORSK Orbel", "Orbel");
    host.edition = 1;
    for (const bool singleJob : {true, false}) {
        orbel.GetCurrentSettings()->preset_single_job = singleJob;
        host.options.cutmpreset_j = CutJobMode::Single;
        host.options.cutmpreset = true; // "Use Layer Presets"
        std::string second;
        Script(kCutSettings, [&second](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
            for (CQN_VeskCutSettingsPane* pane : settings.GetPanes())
                if (pane->GetPaneKind() == K::Layers) {
                    settings.SelectTab(settings.IndexOfPane(pane));
                    CQN_DialogDriver layers(*pane);
                    second = layers.Choose(CQN_VeskCutSettings2Pane_Layers::JobMode, 1)
                                 ? layers.Text(CQN_VeskCutSettings2Pane_Layers::JobMode).ToUtf8()
                                 : "";
                }
            driver.PressEscape();
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(orbel, 0);
        EXPECT_EQ(second, singleJob ? "Single job" : "");
        EXPECT_EQ(host.options.cutmpreset_j, singleJob ? CutJobMode::Single : CutJobMode::Multiple);
    }
    orbel.GetCurrentSettings()->preset_single_job = true;
    host.options.cutmpreset_j = CutJobMode::Single;
    host.options.cutmpreset = false;
    host.edition = 0;
}

} // namespace

namespace {

/// A fresh folder that the save dialog opens in.
std::filesystem::path FreshSaveFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CQN_VeskCutterSaveCutDialog::LastFolder() = CQN_FilePath(folder.string());
    return folder;
}

/// The names of the files in the folder, sorted.
std::vector<std::string> SortedFileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(CutFlow, SaveToFileWritesEachJobToItsOwnFileAndNothingReachesTheMachine)
{
    CQN_VeskCutter& brand = Brand("MyCut", "MC");
    for (const double x : {1.0, 4.0}) {
        CQN_VeskObject* shape = AddRect(x, 1, 1, 1);
        shape->SetFillColor(x < 2 ? CQN_Color::FromRgb(1, 0, 0) : CQN_Color::FromRgb(0, 0, 1));
    }
    host.options.cutcolor_j = CutJobMode::Multiple;
    const std::filesystem::path folder = FreshSaveFolder("vardeno-saved-cuts");
    std::vector<std::string> saveBoxes;
    ScriptSaveToFile("logo", [this, &saveBoxes](CQN_Dialog&, CQN_DialogDriver& save) {
        save.Click(kIdOk); // no name yet
        saveBoxes = boxes;
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    host.options.cutcolor_j = CutJobMode::Single;

    EXPECT_EQ(saveBoxes, std::vector<std::string>{"Please enter a valid name"});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Please enter a valid name", "File has been saved"}))
        << "one message once every job is saved";
    // The chosen name, "_J" and the job's number, then the job's own name
    // (" Color #RRGGBB" for a colour's job), once.
    const std::vector<std::string> files = SortedFileNames(folder);
    EXPECT_EQ(files, (std::vector<std::string>{"logo_J1 Color #FF0000.plt", "logo_J2 Color #0000FF.plt"}));
    for (const std::string& file : files)
        EXPECT_GT(std::filesystem::file_size(folder / file), 0u) << file;
    EXPECT_TRUE(machine.received.empty());
    EXPECT_FALSE(flow->IsSessionOpen());
    std::filesystem::remove_all(folder);
}

TEST_F(CutFlow, SaveToFileLeavesOutThePackagedShapesThatACutSends)
{
    // A shape that carries a package id is cut, but never written to a file.
    CQN_VeskCutter& brand = Brand("MyCut", "MC");
    AnswerAsMachineOf(machine, brand.GetDriverKind());
    const std::filesystem::path folder = FreshSaveFolder("vardeno-packaged-cuts");
    const auto saved = [&](const char* name) {
        ScriptSaveToFile(name);
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        const std::vector<std::string> files = SortedFileNames(folder);
        EXPECT_EQ(files.size(), 1u) << name;
        std::ifstream in(folder / files.front(), std::ios::binary);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto cut = [&] {
        machine.received.clear();
        Script(kCutSettings, Click(kCut));
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0));
        return machine.received;
    };
    AddRect(1, 1, 1, 1);
    const std::string plainFile = saved("plain");
    const std::string plainCut = cut();
    ASSERT_FALSE(plainFile.empty());
    AddRect(4, 1, 1, 1)->AddZId(7, false);
    EXPECT_EQ(saved("packaged"), plainFile);
    EXPECT_GT(cut().size(), plainCut.size()) << "the machine gets the packaged shape";
    std::filesystem::remove_all(folder);
}

TEST_F(CutFlow, OneColourInTwoMaterialPresetsIsOneGroupAndStillTwoFiles)
{
    // Both squares are red: the user sees one colour group, but the two
    // presets make two jobs, and neither file may overwrite the other.
    CQN_VeskCutter& brand = Brand("MyCut", "MC");
    for (const auto& [x, preset] :
         std::initializer_list<std::pair<double, const char*>>{{1.0, "Card"}, {4.0, "Vinyl"}}) {
        CQN_VeskObject* shape = AddRect(x, 1, 1, 1);
        shape->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        shape->cmpreset =
            MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(preset), 1, 1, PresetType::Cut);
    }
    host.options.cutcolor_j = CutJobMode::Multiple;
    host.options.cutmpreset = true;
    const std::filesystem::path folder = FreshSaveFolder("vardeno-saved-preset-cuts");
    std::size_t jobs = 0;
    ScriptSaveToFile("logo", [&jobs](CQN_Dialog& settings, CQN_DialogDriver&) {
        jobs = static_cast<CQN_VeskCutSettings2Dialog&>(settings).GetJobList().jobs.size();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    host.options.cutcolor_j = CutJobMode::Single;
    host.options.cutmpreset = false;

    EXPECT_EQ(jobs, 2u);
    EXPECT_EQ(flow->GetSessionCount(), 1);
    const std::vector<std::string> files = SortedFileNames(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].rfind("logo_J1", 0), 0u) << files[0];
    EXPECT_EQ(files[1].rfind("logo_J2", 0), 0u) << files[1];
    EXPECT_TRUE(machine.received.empty());
    std::filesystem::remove_all(folder);
}

// The single-job models (DORSK, KNK Force, SkyCut) cut the layers of several
// material presets in one job when the layers pane says "Single job", and one
// job per preset with "Separate jobs"; other models keep a job per preset.
// Only the DORSK machines show the pane; the others cut by the choice stored.
TEST_F(CutFlow, TheCutTellsTheDocumentWhetherLayerPresetsAreUsed)
{
    // "Use Layer Presets" reaches the document's cut order settings when the
    // cut settings are saved, whichever way it was before.
    for (const bool use : {true, false}) {
        CQN_VeskCutter* brand = ReadyToCut("Plotter Generic", "HPGL");
        ASSERT_NE(brand, nullptr);
        document.cut_order.material_presets_in_use = !use;
        host.options.cutmpreset = use;
        Script(kCutSettings, Click(kCut));
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(*brand, 0)) << use;
        EXPECT_EQ(document.cut_order.material_presets_in_use, use);
    }
    host.options.cutmpreset = false;
}

TEST_F(CutFlow, SingleJobCutsTwoPresetsInOneJobOnTheSingleJobModels)
{
    using L = CQN_VeskCutSettings2Pane_Layers;
    for (const auto& [x, preset] :
         std::initializer_list<std::pair<double, const char*>>{{1.0, "A"}, {4.0, "B"}})
        AddRect(x, 1, 1, 1)->cmpreset =
            MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(preset), 1, 1, PresetType::Cut);
    host.edition = 1;
    host.options.cutmpreset = true; // "Use Layer Presets"
    struct Case
    {
        const char* company;
        const char* model;
        CutJobMode stored;
        int paneChoice; ///< the job mode item chosen in the layers pane, or -1: no pane
        const char* shown;
        std::size_t expected;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"DORSK Orbel", "Orbel", CutJobMode::Single, 0, "Separate jobs", 2},
                                     {"DORSK Orbel", "Orbel", CutJobMode::Multiple, 1, "Single job", 1},
                                     {"KNK Force", "Force", CutJobMode::Single, -1, "", 1},
                                     {"KNK Force", "Force", CutJobMode::Multiple, -1, "", 2},
                                     {"Plotter Generic", "HPGL", CutJobMode::Single, -1, "", 2}}) {
        CQN_VeskCutter& brand = Brand(c.company, c.model);
        AnswerAsMachineOf(machine, brand.GetDriverKind());
        host.options.cutmpreset_j = c.stored;
        std::string shown;
        std::size_t jobs = 0;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
            for (CQN_VeskCutSettingsPane* pane : settings.GetPanes())
                if (pane->GetPaneKind() == CutSettingsPaneKind::Layers && c.paneChoice >= 0) {
                    settings.SelectTab(settings.IndexOfPane(pane));
                    CQN_DialogDriver layers(*pane);
                    if (layers.Choose(L::JobMode, c.paneChoice))
                        shown = layers.Text(L::JobMode).ToUtf8();
                }
            EXPECT_TRUE(driver.Click(kCut));
            jobs = settings.GetJobList().jobs.size();
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        EXPECT_EQ(shown, c.shown) << c.company;
        EXPECT_EQ(jobs, c.expected) << c.company << " " << static_cast<int>(c.stored) << " " << c.shown;
    }
    host.edition = 0;
    host.options.cutmpreset = false;
    host.options.cutmpreset_j = CutJobMode::Single;
}

} // namespace

namespace {

/// The pen-down points of HPGL text, sorted.
std::vector<std::pair<long, long>> SortedPenDown(const std::string& bytes)
{
    std::vector<std::pair<long, long>> points;
    const std::regex pd(R"(PD(-?\d+),(-?\d+))");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pd); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    std::sort(points.begin(), points.end());
    return points;
}

TEST_F(CutFlow, ScoredShapesAreCutBeforeTheCutWhereverTheyLie)
{
    // A score line after the cut that frees the piece scores loose material:
    // score paths have a bucket of their own that goes first, whichever of
    // the two shapes the walk over the mat would reach first.
    CQN_VeskCutter& brand = HpglBrand();
    CutAsDrawn(*brand.GetCurrentSettings());
    std::vector<CQN_VeskObject*> shapes;
    for (const bool scoreOnTheLeft : {true, false}) {
        for (CQN_VeskObject* shape : shapes)
            ASSERT_TRUE(page->DeleteObject(shape));
        CQN_VeskObject* cut = AddRect(scoreOnTheLeft ? 5 : 1, 1, 1, 1);
        CQN_VeskObject* score = AddRect(scoreOnTheLeft ? 1 : 4, 1, 2, 1);
        shapes = {cut, score};
        cut->SetCutStyle(CutStyle::Cut);
        score->SetCutStyle(CutStyle::Score);
        machine.received.clear();
        auto flow = MakeFlow();
        Script(kCutSettings, Click(kCut));
        flow->RunCutCommand(brand, 0);
        // The first path that the pen goes down on: the 2 inch score
        // rectangle spans 2032 steps, the 1 inch cut one 1016.
        const std::string& bytes = machine.received;
        const std::size_t firstDown = bytes.find("PD");
        ASSERT_NE(firstDown, std::string::npos) << scoreOnTheLeft;
        const std::size_t end = bytes.find("PU", firstDown);
        const Extents first =
            PenDownExtents(bytes.substr(firstDown, end == std::string::npos ? end : end - firstDown));
        EXPECT_EQ(std::max(first.maxX - first.minX, first.maxY - first.minY), 2032) << scoreOnTheLeft;
    }
}

TEST_F(CutFlow, MirrorHFlipsTheCutAlongTheDesignsWidth)
{
    CQN_VeskCutter& brand = HpglBrand();
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    CutAsDrawn(model);
    model.cut_mh = model.cut_mv = false;
    // A square and a wider rectangle beside it: 4 inches across, 1 down.
    AddRect(1, 1, 1, 1);
    AddRect(3, 1, 2, 1);
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    const std::vector<std::pair<long, long>> plain = SortedPenDown(machine.received);
    ASSERT_FALSE(plain.empty());

    machine.received.clear();
    Script(kCutSettings, [](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        EXPECT_TRUE(pane.Click(static_cast<int>(GeneralItem::MirrorH)));
        driver.Click(kCut);
    });
    flow->RunCutCommand(brand, 0);
    const std::vector<std::pair<long, long>> mirrored = SortedPenDown(machine.received);
    model.cut_mh = false;

    // The machine's axis along the design's width is the one the points
    // spread 4 inches on; the mirror reflects that axis about the middle.
    const Extents e = PenDownExtents(machine.received);
    const bool widthOnX = e.maxX - e.minX > e.maxY - e.minY;
    std::vector<std::pair<long, long>> expected;
    for (auto [x, y] : plain)
        expected.emplace_back(widthOnX ? e.minX + e.maxX - x : x, widthOnX ? y : e.minY + e.maxY - y);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::max(e.maxX - e.minX, e.maxY - e.minY), 4064);
    EXPECT_EQ(mirrored, expected);
    EXPECT_NE(mirrored, plain);
}

/// A print-and-cut through the flow, with a stand-in for the print-and-cut
/// dialog that does what the real ones do before they end with Next: it
/// builds the jobs and has the marks read.
class PrintAndCutFlow : public CutFlow
{
protected:
    /// The pen-down points of one print-and-cut of `brand`, sorted;
    /// `readMarks` reads the marks with the session's driver.
    std::vector<std::pair<long, long>> PrintAndCut(CQN_VeskCutter& brand, const std::string& dialogClass,
                                                   const std::function<void(CQN_VeskDevice&)>& readMarks)
    {
        CQN_VeskCutJobList* jobList = nullptr;
        GetDeviceDialogs().Register(dialogClass, [&jobList](const CQN_VeskDeviceDialogRequest& request) {
            jobList = request.jobList;
            return std::make_unique<CQN_Dialog>();
        });
        auto flow = MakeFlow();
        flow->runDialog = [&, run = flow->runDialog](CQN_Dialog& dialog, int templateNumber,
                                                     int dialogNumber) {
            if (templateNumber == kCutSettings)
                return run(dialog, templateNumber, dialogNumber);
            shown.push_back(templateNumber);
            CQN_VeskDevice* driver = flow->GetDriver();
            EXPECT_TRUE(driver != nullptr && jobList != nullptr);
            if (driver == nullptr || jobList == nullptr)
                return CutCommand::Cancel;
            EXPECT_GT(jobList->BuildJobs(CQN_VeskCutJobOptions{}, &brand), 0);
            readMarks(*driver);
            return CutCommand::Cut;
        };
        machine.received.clear();
        (void)flow->RunCutCommand(brand, CutFlag::PrintAndCut);
        EXPECT_FALSE(flow->IsSessionOpen());
        GetDeviceDialogs().Register(dialogClass, {});
        return SortedPenDown(machine.received);
    }

    /// Each point of `moved` lies `steps` from the same point of `laid` on
    /// both axes.
    static void ExpectMovedBy(const std::vector<std::pair<long, long>>& laid,
                              const std::vector<std::pair<long, long>>& moved, long steps, long slack)
    {
        ASSERT_FALSE(laid.empty());
        ASSERT_EQ(moved.size(), laid.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(std::abs(moved[i].first - laid[i].first), steps, slack) << i;
            EXPECT_NEAR(std::abs(moved[i].second - laid[i].second), steps, slack) << i;
        }
    }
};

// The generic plotter's marks are taken by hand. It counts 1016 steps to the
// inch: a measured quarter inch shift moves every point by 254 steps on both
// axes, and a turn of 1 degree about the mark origin turns the 2 x 1 inch
// rectangle so that its box becomes 2032 cos 1 + 1016 sin 1 = 2049.4 by
// 2032 sin 1 + 1016 cos 1 = 1051.3 steps.
TEST_F(PrintAndCutFlow, TheCutGoesThroughTheAlignmentTheMarksMeasured)
{
    CQN_VeskCutter& brand = HpglBrand();
    CutAsDrawn(*brand.GetCurrentSettings());
    AddRect(1, 1, 2, 1)->SetCutStyle(CutStyle::PrintCutCut);
    ASSERT_NE(brand.GetModelRegMarks(), nullptr);
    const std::string dialog = ChoosePrintAndCutDialog(static_cast<int>(brand.GetBrandId())).className;
    ASSERT_FALSE(dialog.empty());
    const auto measuring = [&](const MarkAlignment& alignment) {
        return PrintAndCut(brand, dialog,
                           [&](CQN_VeskDevice& driver) { driver.measured.correction = alignment; });
    };
    const std::vector<std::pair<long, long>> laid = measuring({});
    MarkAlignment shifted;
    shifted.shiftX = shifted.shiftY = 0.25;
    ExpectMovedBy(laid, measuring(shifted), 254, 0);

    MarkAlignment turned;
    turned.angle = 1.0;
    (void)measuring(turned);
    const Extents e = PenDownExtents(machine.received);
    EXPECT_NEAR(std::max(e.maxX - e.minX, e.maxY - e.minY), 2049, 1);
    EXPECT_NEAR(std::min(e.maxX - e.minX, e.maxY - e.minY), 1051, 1);
}

// The marks measured in one print-and-cut stay with the flow: the next
// print-and-cut, even after a plain cut on another cutter, gets the same
// record with the marks and the flag that they were measured, so that the
// dialog opens at the last mark.
TEST_F(PrintAndCutFlow, TheMarksMeasuredBeforeStayWithTheFlowForTheNextPrintAndCut)
{
    CQN_VeskCutter& knk = Brand("KNK Force", "Force");
    AddRect(1, 1, 2, 1)->SetCutStyle(CutStyle::PrintCutCut);
    const std::string dialog =
        ChooseKnkForcePrintAndCutDialog(static_cast<int>(knk.GetBrandId()), false).className;
    ASSERT_FALSE(dialog.empty());
    struct Seen
    {
        CQN_VeskCutFamilyScratch* record;
        bool measuredBefore;
        MarkPoint bottomRight;
    };
    std::vector<Seen> seen;
    GetDeviceDialogs().Register(dialog, [&seen](const CQN_VeskDeviceDialogRequest& request) {
        CQN_VeskCutFamilyScratch* record = request.scratch;
        seen.push_back({record, record != nullptr && record->printAndCutRepeat,
                        record != nullptr ? record->measuredMarks[3] : MarkPoint{}});
        if (record != nullptr) { // what a finished mark reading leaves
            record->printAndCutRepeat = true;
            record->measuredMarks[3] = {9144, 7366};
        }
        return std::make_unique<CQN_Dialog>();
    });
    auto flow = MakeFlow();
    flow->runDialog = [&, run = flow->runDialog](CQN_Dialog& d, int templateNumber, int dialogNumber) {
        if (templateNumber == kCutSettings)
            return run(d, templateNumber, dialogNumber);
        return static_cast<int>(CutCommand::Cancel);
    };
    (void)flow->RunCutCommand(knk, CutFlag::PrintAndCut);
    Script(kCutSettings, Click(kIdCancel));
    (void)flow->RunCutCommand(HpglBrand(), 0);
    (void)flow->RunCutCommand(knk, CutFlag::PrintAndCut);
    GetDeviceDialogs().Register(dialog, {});
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_NE(seen[0].record, nullptr);
    EXPECT_FALSE(seen[0].measuredBefore) << "a new flow has measured nothing";
    EXPECT_EQ(seen[1].record, seen[0].record);
    EXPECT_TRUE(seen[1].measuredBefore);
    EXPECT_DOUBLE_EQ(seen[1].bottomRight.x, 9144);
    EXPECT_DOUBLE_EQ(seen[1].bottomRight.y, 7366);
}

// Marks belong to the machine and model that measured them: after a
// print-and-cut on another cutter the KNK Force's dialog is not told that
// marks were measured before, so it opens at its first page; its own marks
// still carry over to its next print-and-cut, and so do the other cutter's.
TEST_F(PrintAndCutFlow, MarksMeasuredOnOneCutterAreNotTakenForAnothers)
{
    CQN_VeskCutter& knk = Brand("KNK Force", "Force");
    CQN_VeskCutter& other = HpglBrand();
    AddRect(1, 1, 2, 1)->SetCutStyle(CutStyle::PrintCutCut);
    const std::string knkDialog =
        ChooseKnkForcePrintAndCutDialog(static_cast<int>(knk.GetBrandId()), false).className;
    const std::string otherDialog = ChoosePrintAndCutDialog(static_cast<int>(other.GetBrandId())).className;
    ASSERT_FALSE(knkDialog.empty());
    ASSERT_FALSE(otherDialog.empty());
    std::vector<std::pair<std::string, bool>> seen; // dialog, measured before
    const auto measuring = [&seen](const std::string& name) {
        return [&seen, name](const CQN_VeskDeviceDialogRequest& request) {
            seen.emplace_back(name, request.scratch != nullptr && request.scratch->printAndCutRepeat);
            if (request.scratch != nullptr)
                request.scratch->printAndCutRepeat = true;
            return std::make_unique<CQN_Dialog>();
        };
    };
    GetDeviceDialogs().Register(knkDialog, measuring("knk"));
    GetDeviceDialogs().Register(otherDialog, measuring("other"));
    auto flow = MakeFlow();
    flow->runDialog = [&, run = flow->runDialog](CQN_Dialog& d, int templateNumber, int dialogNumber) {
        if (templateNumber == kCutSettings)
            return run(d, templateNumber, dialogNumber);
        return static_cast<int>(CutCommand::Cancel);
    };
    for (CQN_VeskCutter* brand : {&other, &knk, &knk, &other})
        (void)flow->RunCutCommand(*brand, CutFlag::PrintAndCut);
    GetDeviceDialogs().Register(knkDialog, {});
    GetDeviceDialogs().Register(otherDialog, {});
    using Seen = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(seen, (Seen{{"other", false}, {"knk", false}, {"knk", true}, {"other", true}}));
}

// The Ramtin keeps its marks for its brand, not in its model: its
// print-and-cut still finds them through the brand, and at 1016 steps to the
// inch a measured quarter inch moves every point of the cut by 254 steps.
TEST_F(PrintAndCutFlow, TheRamtinAlignsByTheMarksItsBrandKeeps)
{
    RegisterMarkSets();
    CQN_VeskCutter& brand = Brand("Ramtin", "UK720");
    ASSERT_EQ(brand.GetCurrentSettings()->GetRegMarks(), nullptr);
    ASSERT_NE(brand.GetModelRegMarks(), nullptr);
    CutAsDrawn(*brand.GetCurrentSettings());
    AddRect(1, 1, 2, 1)->SetCutStyle(CutStyle::PrintCutCut);
    const std::string dialog = ChoosePrintAndCutDialog(static_cast<int>(brand.GetBrandId())).className;
    ASSERT_FALSE(dialog.empty());
    const auto measuring = [&](const MarkAlignment& alignment) {
        return PrintAndCut(brand, dialog,
                           [&](CQN_VeskDevice& driver) { driver.measured.correction = alignment; });
    };
    MarkAlignment shifted;
    shifted.shiftX = shifted.shiftY = 0.25;
    ExpectMovedBy(measuring({}), measuring(shifted), 254, 0);
}

// The Saga's sensor finds the marks with its own line scans. Marks printed a
// quarter inch further from the origin than laid out move the cut of the
// 2 x 1 inch rectangle by a quarter inch, 254 steps at 1016 to the inch, on
// both axes.
TEST_F(PrintAndCutFlow, MarksTheSensorFindsAQuarterInchOffMoveTheCut)
{
    RegisterMarkSets();
    CQN_VeskCutter& brand = Brand("Saga", "Saga ARMS");
    CutAsDrawn(*brand.GetCurrentSettings());
    AddRect(1, 1, 2, 1)->SetCutStyle(CutStyle::PrintCutCut);
    CQN_VeskRegMarksBase* marks = brand.GetModelRegMarks();
    ASSERT_NE(marks, nullptr);
    const std::string dialog = ChooseAutoPrintAndCutDialog(static_cast<int>(brand.GetBrandId())).className;
    ASSERT_FALSE(dialog.empty());
    SimulatedMarkSheet sheet;
    AnswerAsMarkSensor(machine, sheet);
    const auto printedOff = [&](double shift) {
        return PrintAndCut(brand, dialog, [&](CQN_VeskDevice& driver) {
            // The sheet's marks stand as laid out, moved by the shift.
            const auto& laid = marks->ExpectedCorners();
            sheet.spanU = std::abs(laid[1].x - laid[0].x) + std::abs(laid[1].y - laid[0].y);
            sheet.spanV = std::abs(laid[3].x - laid[1].x) + std::abs(laid[3].y - laid[1].y);
            sheet.shiftU = sheet.shiftV = shift;
            CQN_VeskCutContext context;
            context.matWidth = document.mat_wu / 1000.0;
            context.matHeight = document.mat_hu / 1000.0;
            context.orientation = static_cast<std::int32_t>(document.orientation);
            EXPECT_TRUE(driver.Connect(context, nullptr));
            EXPECT_TRUE(driver.ReadRegMarks(*marks));
        });
    };
    ExpectMovedBy(printedOff(0), printedOff(-254), 254, 2);
}

} // namespace

namespace {

TEST_F(CutFlow, TheDorskTestCutCutsItsPatternAndCancelBringsBackTheOldForce)
{
    CQN_VeskCutter& brand = Brand("DORSK Orbel", "Orbel");
    CQN_VeskCutterSettingsToolData* tool = brand.GetCurrentSettings()->ToolData().GetToolData(0);
    ASSERT_NE(tool, nullptr);
    AddRect(1, 1, 2, 1);
    const int testCut = static_cast<int>(GeneralItem::TestCut);
    std::int32_t force = -1, forceInTest = -1;
    std::int32_t forceBefore = -1;
    std::string forceText;
    Script(kCutSettings,
           [testCut, tool, &force, &forceBefore, &forceText](CQN_Dialog& dialog, CQN_DialogDriver&) {
               CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
               forceBefore = tool->prs;
               pane.PressKey(static_cast<int>(MaterialItem::ForceSlider), kKeyRight); // one step of the force
               force = tool->prs;
               forceText = pane.Text(static_cast<int>(MaterialItem::ForceText)).ToUtf8();
               EXPECT_TRUE(pane.Click(testCut));
           });
    Script(CQN_VeskCutterTestCutDialog::kTemplate,
           [tool, &forceInTest](CQN_Dialog&, CQN_DialogDriver& driver) {
               driver.PressKey(static_cast<int>(MaterialItem::ForceSlider), kKeyRight);
               forceInTest = tool->prs;
               driver.Click(CQN_VeskCutterTestCutDialog::TestCutButton);
               driver.Click(kIdCancel);
           });
    std::int32_t forceShownAgain = -1;
    Script(kCutSettings, [&forceShownAgain, tool](CQN_Dialog&, CQN_DialogDriver& driver) {
        forceShownAgain = tool->prs;
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);

    EXPECT_EQ(shown, (std::vector<int>{kCutSettings, CQN_VeskCutterTestCutDialog::kTemplate, kCutSettings}));
    const DialogTemplateFn testCutTemplate =
        GetDialogTemplates().Find(CQN_VeskCutterTestCutDialog::kTemplate);
    ASSERT_NE(testCutTemplate, nullptr);
    EXPECT_EQ(testCutTemplate().text.Resolve().ToUtf8(), "DORSK Test Cut");
    const std::string& sent = machine.received;
    const std::size_t cross = sent.find("PU86,200;PD314,200;PU200,86;PD200,314;");
    ASSERT_NE(cross, std::string::npos) << sent.substr(0, 200);
    EXPECT_NE(sent.find("PD0,400;PD400,400;PD400,0;PD0,0;", cross), std::string::npos);
    EXPECT_GT(force, forceBefore) << "a key step of the Force slider takes the new force at once";
    EXPECT_EQ(forceText, brand.FormatForce(brand.ForceValueToStep(force)).ToUtf8())
        << "the force shown is the one stored";
    EXPECT_GT(forceInTest, force) << "so does the test cut's";
    EXPECT_EQ(forceShownAgain, force) << "Cancel undoes the force step";
    EXPECT_FALSE(flow->IsSessionOpen());
}

// An offset chosen from the list takes the blade preset that holds it, or
// the custom cut blade when none does; the cut settings edit the model in
// place, so Cancel keeps the choice and the next cut is made with it.
TEST_F(CutFlow, AnOffsetChosenFromTheListNamesItsBladePresetAndTheNextCutUsesIt)
{
    CQN_VeskCutter& brand = Brand("DORSK", "QT24");
    AddRect(1, 1, 2, 1);
    constexpr int kOffsets = static_cast<int>(MaterialItem::BladeOffsetList);
    constexpr int kBlades = static_cast<int>(MaterialItem::HolderList);
    std::vector<std::string> blades;
    std::string reopenedBlade, reopenedOffset;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        blades.push_back(pane.Text(kBlades).ToUtf8());
        for (const int entry : {5, 4, 5}) { // 0.500 mm, 0.300 mm, 0.500 mm
            EXPECT_TRUE(pane.Choose(kOffsets, entry));
            blades.push_back(pane.Text(kBlades).ToUtf8());
        }
        driver.Click(kIdCancel);
    });
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        reopenedBlade = pane.Text(kBlades).ToUtf8();
        reopenedOffset = pane.Text(kOffsets).ToUtf8();
        EXPECT_TRUE(driver.Click(kCut));
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    (void)flow->RunCutCommand(brand, 0);

    EXPECT_EQ(blades, (std::vector<std::string>{"Regular Blade (0.25 mm)", "Advanced Blade (0.50 mm)",
                                                "< Custom Cut Preset >", "Advanced Blade (0.50 mm)"}));
    EXPECT_EQ(reopenedBlade, "Advanced Blade (0.50 mm)");
    EXPECT_EQ(reopenedOffset.rfind("0.5", 0), 0u) << reopenedOffset;
    EXPECT_NE(machine.received.find("TO0.500;"), std::string::npos) << machine.received.substr(0, 80);
    EXPECT_EQ(machine.received.find("TO0.250;"), std::string::npos);
}

} // namespace

namespace {

/// A driver whose first run finds no mat loaded; it records the job of
/// every run and the mat operations asked of it.
class MatDriver : public CQN_VeskDevice
{
public:
    MatDriver(CQN_VeskCutter& brand, CQN_Clock& clock, std::vector<std::size_t>& runs,
              std::vector<std::string>& calls, bool opens)
        : CQN_VeskDevice(brand, clock), runs_(runs), calls_(calls), opens_(opens)
    {
    }
    bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress*) override
    {
        runs_.push_back(context.currentJob);
        calls_.push_back("Cut");
        if (runs_.size() == 1) {
            error = static_cast<DriverError>(CutStatus::MatNotLoaded);
            return false;
        }
        return true;
    }
    bool Connect(const CQN_VeskCutContext&, CQN_VeskProgress*) override
    {
        calls_.push_back("Connect");
        return opens_;
    }
    bool LoadMaterial() override
    {
        calls_.push_back("LoadMaterial");
        return true;
    }
    bool SetMatLoaded(bool loaded) override
    {
        calls_.push_back(loaded ? "SetMatLoaded(true)" : "SetMatLoaded(false)");
        return true;
    }
    bool Release() override
    {
        calls_.push_back("Release");
        return CQN_VeskDevice::Release();
    }

private:
    std::vector<std::size_t>& runs_;
    std::vector<std::string>& calls_;
    bool opens_;
};

class MatFactory : public CQN_VeskDriverFactory
{
public:
    DevicePtr Create(DriverKind, CQN_VeskCutter& brand) override
    {
        return DevicePtr(new MatDriver(brand, clock, runs, calls, opens), // NOLINT
                         [](CQN_VeskDevice* d) { delete d; });
    }
    CQN_ManualClock clock;
    std::vector<std::size_t> runs;
    std::vector<std::string> calls;
    bool opens = true;
};

/// The calls from the first run's end to the second run.
std::vector<std::string> BetweenRuns(const std::vector<std::string>& calls)
{
    const auto first = std::find(calls.begin(), calls.end(), "Cut");
    if (first == calls.end())
        return {};
    const auto second = std::find(std::next(first), calls.end(), "Cut");
    std::vector<std::string> between(std::next(first), second);
    // Releasing the run that found no mat is no mat operation.
    while (!between.empty() && between.front() == "Release")
        between.erase(between.begin());
    return between;
}

TEST_F(CutFlow, ContinueAfterLoadMatRunsTheSameJobAgainAndThenTheNext)
{
    MatFactory mat;
    CQN_VeskDriverFactory::Register(&mat);
    CQN_VeskCutter& brand = HpglBrand();
    for (const double x : {1.0, 4.0})
        AddRect(x, 1, 1, 1)->SetFillColor(x < 2 ? CQN_Color::FromRgb(1, 0, 0) : CQN_Color::FromRgb(0, 0, 1));
    host.options.cutcolor_j = CutJobMode::Multiple;
    boxAnswer = kIdYes; // "Continue"
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    host.options.cutcolor_j = CutJobMode::Single;
    CQN_VeskDriverFactory::Register(&factory);

    EXPECT_EQ(mat.runs, (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(BetweenRuns(mat.calls), (std::vector<std::string>{"SetMatLoaded(true)"}))
        << "the machine hears that the mat is loaded before the job runs again";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Please load the mat. If the mat is already loaded, you may click Continue.");
    EXPECT_TRUE(host.errors.empty()) << "a mat to load is no failure";
    EXPECT_FALSE(flow->IsSessionOpen());
}

// "Load Mat" opens the machine, loads the mat and lets the machine go, then
// the cut settings come back for the command to start over; a machine that
// does not open is asked to load nothing.
TEST_F(CutFlow, LoadMatLoadsTheMatThenStartsTheCommandOver)
{
    for (const bool opens : {true, false}) {
        MatFactory mat;
        mat.opens = opens;
        CQN_VeskDriverFactory::Register(&mat);
        CQN_VeskCutter& brand = HpglBrand();
        AddRect(1, 1, 1, 1);
        boxAnswer = kIdNo; // "Load Mat"
        shown.clear();
        auto flow = MakeFlow();
        Script(kCutSettings, Click(kCut));
        Script(kCutSettings, Click(kCut));
        flow->RunCutCommand(brand, 0);
        CQN_VeskDriverFactory::Register(&factory);

        EXPECT_EQ(std::count(shown.begin(), shown.end(), kCutSettings), 2) << opens;
        EXPECT_EQ(mat.runs, (std::vector<std::size_t>{0, 0})) << opens;
        const std::vector<std::string> expected =
            opens ? std::vector<std::string>{"Connect", "LoadMaterial", "Release"} : std::vector<std::string>{"Connect"};
        EXPECT_EQ(BetweenRuns(mat.calls), expected) << opens;
        EXPECT_FALSE(flow->IsSessionOpen()) << opens;
    }
}

} // namespace

namespace {

TEST_F(CutFlow, TheModelsXResolutionScalesItsAxisOfTheCut)
{
    CQN_VeskCutter& brand = HpglBrand();
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    CutAsDrawn(model);
    AddRect(1, 1, 2, 1);
    auto flow = MakeFlow();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    const Extents plain = PenDownExtents(machine.received);

    // "Settings..." stored 2032 steps per inch for X, as its test shows.
    const auto resolution = model.uix;
    model.uix = 2032;
    machine.received.clear();
    Script(kCutSettings, Click(kCut));
    flow->RunCutCommand(brand, 0);
    model.uix = resolution;
    const Extents doubled = PenDownExtents(machine.received);

    const long plainX = plain.maxX - plain.minX, plainY = plain.maxY - plain.minY;
    const long doubledX = doubled.maxX - doubled.minX, doubledY = doubled.maxY - doubled.minY;
    EXPECT_TRUE((doubledX == 2 * plainX && doubledY == plainY) ||
                (doubledY == 2 * plainY && doubledX == plainX))
        << plainX << " x " << plainY << " became " << doubledX << " x " << doubledY;
}

} // namespace

namespace {

/// The rotary machine's family: no brand of the catalogue has it.
class RotaryBrand : public TestCutBrand
{
public:
    RotaryBrand() { brandId_ = 62; }
};

TEST_F(CutFlow, TheRotaryPaneShowsDiameterAndMotorOutsideNormalModeAndSavesThemThere)
{
    using P = CQN_VeskCutSettings2Pane_General4;
    RotaryBrand brand;
    CQN_VeskCutterSettings& model = *brand.model;
    model.rotary_mode = 0;
    model.rotary_diameter = 1.0;
    model.rotary_motor = false;
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    CQN_VeskCutJobList jobs;
    CQN_VeskCutKnkOrbit2Dialog dialog(host, &document, jobs, driver);
    struct Seen
    {
        bool diameter, motor;
    };
    std::vector<Seen> seen;
    bool savedNormal = false, savedOrbit = false, refusedNoDiameter = true;
    PostToInterfaceThread([&] {
        CQN_VeskCutSettingsPane& pane = *dialog.GetPanes().front();
        CQN_DialogDriver d(pane);
        const auto look = [&] { seen.push_back({d.IsShown(P::Diameter), d.IsShown(P::Motor)}); };
        look();
        d.Choose(P::RotaryMode, 1); // "Orbit"
        look();
        d.Click(P::Motor);
        d.Choose(P::RotaryMode, 0);
        look();
        savedNormal = pane.SavePane();
        d.Choose(P::RotaryMode, 2); // "Cylinder"
        d.ClearText(P::Diameter);
        refusedNoDiameter = pane.SavePane();
        d.Type(P::Diameter, "2.5");
        savedOrbit = pane.SavePane();
        CQN_DialogDriver(dialog).PressEscape();
    });
    dialog.DoModal(CQN_VeskCutSettings2Dialog::kTemplate, nullptr, 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].diameter || seen[0].motor) << "Normal has neither";
    EXPECT_TRUE(seen[1].diameter && seen[1].motor) << "Orbit shows both at once";
    EXPECT_FALSE(seen[2].diameter || seen[2].motor);
    EXPECT_TRUE(savedNormal);
    EXPECT_FALSE(refusedNoDiameter) << "a rotary mode needs its diameter";
    EXPECT_TRUE(savedOrbit);
    EXPECT_EQ(model.rotary_mode, 2);
    EXPECT_DOUBLE_EQ(model.rotary_diameter, 2.5);
    EXPECT_TRUE(model.rotary_motor);
}

TEST_F(CutFlow, TheRotaryDiameterIsShownAndReadInTheDocumentsUnit)
{
    using P = CQN_VeskCutSettings2Pane_General4;
    RotaryBrand brand;
    CQN_VeskCutterSettings& model = *brand.model;
    model.rotary_mode = 1;
    model.rotary_diameter = 1.0;
    document.units = DocumentUnit::Centimetre;
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    CQN_VeskCutJobList jobs;
    CQN_VeskCutKnkOrbit2Dialog dialog(host, &document, jobs, driver);
    std::string shown;
    bool saved = false;
    PostToInterfaceThread([&] {
        CQN_VeskCutSettingsPane& pane = *dialog.GetPanes().front();
        CQN_DialogDriver d(pane);
        shown = d.Text(P::Diameter).ToUtf8();
        d.ClearText(P::Diameter);
        d.Type(P::Diameter, "5");
        saved = pane.SavePane();
        CQN_DialogDriver(dialog).PressEscape();
    });
    dialog.DoModal(CQN_VeskCutSettings2Dialog::kTemplate, nullptr, 0);

    EXPECT_EQ(shown.rfind("2.540", 0), 0u) << shown << ": one inch is 2.54 cm";
    EXPECT_NE(shown.find("cm"), std::string::npos) << shown;
    EXPECT_TRUE(saved);
    EXPECT_NEAR(model.rotary_diameter, 5 / 2.54, 1e-6) << "5 typed in a centimetre document";
}

} // namespace

TEST_F(CutFlow, SwitchingTheLineBetweenCutAndPenKeepsTheDialogsPartsInPlace)
{
    // A pen hides the blade offset and overcut row; the pane, and so the
    // preview beside it and the dialog, keep their sizes both ways.
    CQN_VeskCutter& brand = Brand("Harnel", "Vorlan200");
    AddRect(1, 1, 2, 1);
    const int lineType = static_cast<int>(MaterialItem::LineTypeList);
    struct Sizes
    {
        int dialogWidth = 0, dialogHeight = 0, paneWidth = 0, paneHeight = 0;
        bool operator==(const Sizes&) const = default;
    };
    std::vector<Sizes> seen;
    bool offsetShown = false;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_Dialog& general = *static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front();
        CQN_DialogDriver pane(general);
        const auto measure = [&] {
            ProcessPendingEvents();
            Sizes s;
            dialog.GetClientSize(s.dialogWidth, s.dialogHeight);
            general.GetClientSize(s.paneWidth, s.paneHeight);
            seen.push_back(s);
        };
        measure();
        offsetShown = pane.IsShown(static_cast<int>(MaterialItem::BladeOffsetEdit));
        for (const int choice : {1, 0, 1}) {
            EXPECT_TRUE(pane.Choose(lineType, choice));
            measure();
        }
        EXPECT_FALSE(pane.IsShown(static_cast<int>(MaterialItem::BladeOffsetEdit))) << "a pen has no blade offset";
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_TRUE(offsetShown) << "a blade shows its offset";
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].dialogWidth, seen[0].dialogWidth) << "switch " << i;
        EXPECT_EQ(seen[i].dialogHeight, seen[0].dialogHeight) << "switch " << i;
        EXPECT_EQ(seen[i].paneWidth, seen[0].paneWidth) << "switch " << i;
    }
}

namespace {

// Shows a fault: with "Single job" chosen, ticking "Use Layer Presets" enables
// the lists but leaves the order list hidden, so the order of the single job
// cannot be chosen until the job list is chosen again.
TEST_F(CutSettingsLayout, TickingLayerPresetsShowsTheOrderOfASingleJob)
{
    using L = CQN_VeskCutSettings2Pane_Layers;
    CQN_VeskCutter& orbel = Brand("DORSK Orbel", "Orbel");
    AddRect(1, 1, 2, 1);
    host.edition = 1;
    host.options.cutmpreset_j = CutJobMode::Single;
    host.options.cutmpreset = false;
    bool orderBefore = true, orderAfter = false, orderCleared = true;
    // The "Order:" label comes and goes with its list.
    std::vector<bool> labelFollows;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
        for (CQN_VeskCutSettingsPane* pane : settings.GetPanes())
            if (pane->GetPaneKind() == CutSettingsPaneKind::Layers) {
                settings.SelectTab(settings.IndexOfPane(pane));
                CQN_DialogDriver layers(*pane);
                const auto shown = [&] {
                    const bool list = layers.IsShown(L::Order);
                    labelFollows.push_back(layers.IsShown(L::OrderLabel) == list);
                    return list;
                };
                orderBefore = shown();
                layers.Click(L::UsePresets);
                orderAfter = shown();
                layers.Click(L::UsePresets);
                orderCleared = shown();
            }
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(orbel, 0);
    host.edition = 0;
    host.options.cutmpreset = false;
    EXPECT_FALSE(orderBefore) << "no order while layer presets are off";
    EXPECT_TRUE(orderAfter) << "a single job cut by layer presets has an order to choose";
    EXPECT_FALSE(orderCleared) << "and loses it with the presets";
    EXPECT_EQ(labelFollows, std::vector<bool>(3, true));
}

// A row of shapes without a preset is the custom cut preset's group; picking
// the row shows that preset, one of the list's own entries, as chosen.
TEST_F(CutSettingsLayout, ARowOfTheCustomCutPresetShowsItChosen)
{
    using L = CQN_VeskCutSettings2Pane_Layers;
    CQN_VeskCutter& orbel = Brand("DORSK Orbel", "Orbel");
    AddRect(1, 1, 2, 1);
    host.edition = 1;
    host.options.cutmpreset = true; // "Use Layer Presets"
    std::string before, chosen;
    bool enabled = false;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
        for (CQN_VeskCutSettingsPane* pane : settings.GetPanes())
            if (pane->GetPaneKind() == CutSettingsPaneKind::Layers) {
                settings.SelectTab(settings.IndexOfPane(pane));
                auto& layers = static_cast<L&>(*pane);
                CQN_DialogDriver in(layers);
                before = in.Text(L::Preset).ToUtf8();
                // The press in the middle of the first row.
                (void)layers.GetList().OnMouseDown(100, CQN_VeskControlCutLayers::kRowHeight / 2, 0);
                (void)layers.GetList().OnMouseUp(100, CQN_VeskControlCutLayers::kRowHeight / 2, 0);
                ASSERT_NE(layers.GetList().GetSelection(), nullptr);
                chosen = in.Text(L::Preset).ToUtf8();
                enabled = in.IsEnabled(L::Preset);
            }
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(orbel, 0);
    host.edition = 0;
    host.options.cutmpreset = false;
    EXPECT_TRUE(enabled);
    EXPECT_EQ(chosen, "< Custom Cut Preset >") << "shown before the row was picked: " << before;
}

} // namespace

namespace {

// Shows a fault: the zoom buttons of the cut preview do nothing. Each one sets
// its zoom and then has the preview lay itself out again, which fits the mat
// once more and throws the new zoom away.
TEST_F(CutSettingsLayout, TheZoomButtonsChangeThePreviewsZoom)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    AddRect(1, 1, 2, 1);
    double fit = 0, in = 0, out = 0, design = 0, designExpected = 0;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_VeskCutSettingsPreview* preview = static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPreview();
        ASSERT_NE(preview, nullptr);
        fit = preview->GetZoom();
        driver.Click(static_cast<int>(CutSettingsItem::ZoomIn));
        in = preview->GetZoom();
        driver.Click(static_cast<int>(CutSettingsItem::ZoomIn));
        driver.Click(static_cast<int>(CutSettingsItem::ZoomOut));
        out = preview->GetZoom();
        // Zoom to design fills the view with the design's bounds, margins aside.
        int width = 0, height = 0, marginH = 0, marginV = 0;
        preview->GetClientSize(width, height);
        preview->GetMargins(marginH, marginV);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(preview->GetDesignBounds(x0, y0, x1, y1));
        designExpected = std::min((width - 2.0 * marginH) / (96 * (x1 - x0)), (height - 2.0 * marginV) / (96 * (y1 - y0)));
        driver.Click(static_cast<int>(CutSettingsItem::ZoomDesign));
        design = preview->GetZoom();
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    ASSERT_GT(fit, 0.0);
    EXPECT_NEAR(in, fit + 0.1, 1e-9) << "Zoom in adds a tenth";
    EXPECT_NEAR(out, fit + 0.1, 1e-9) << "in twice, out once";
    EXPECT_GT(designExpected, fit) << "a 2 x 1 inch design is far smaller than the mat";
    EXPECT_NEAR(design, designExpected, 1e-9);
}

// Tab and Shift+Tab go round the whole dialog, as a dialog's keyboard does:
// from the preview's buttons to the buttons at the bottom, into the General
// pane and back. The plotter hides Area Test, the first button of its row.
TEST_F(CutSettingsLayout, TabGoesRoundThePreviewTheButtonsAndTheGeneralPane)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    AddRect(1, 1, 2, 1);
    using I = CutSettingsItem;
    std::vector<std::string> forwards, backwards;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        ASSERT_FALSE(driver.IsShown(static_cast<int>(I::AreaTest)));
        const std::vector<std::tuple<const char*, CQN_DialogDriver*, int>> stops{
            {"Cut Order", &driver, static_cast<int>(I::CutOrder)},
            {"Cut", &driver, kCut},
            {"Cancel", &driver, kIdCancel},
            {"Model", &pane, static_cast<int>(GeneralItem::ModelList)},
            {"Outlines", &driver, static_cast<int>(I::TogglePreviewMode)}};
        // The stops the focus meets in order, until it is back on "Outlines".
        const auto walk = [&](unsigned modifiers, std::vector<std::string>& met) {
            for (int key = 0; key < 80 && (met.empty() || met.back() != "Outlines"); ++key) {
                ASSERT_TRUE(driver.PressKeyWhereFocused(kKeyTab, modifiers));
                for (const auto& [name, in, item] : stops)
                    if (in->HasFocus(item) && (met.empty() || met.back() != name))
                        met.push_back(name);
            }
        };
        ASSERT_TRUE(
            driver.PressKey(static_cast<int>(I::TogglePreviewMode), kKeyShift)); // the focus starts there
        walk(0, forwards);
        walk(static_cast<unsigned>(KeyFlags::Shift), backwards);
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_EQ(forwards, (std::vector<std::string>{"Cut Order", "Cut", "Cancel", "Model", "Outlines"}));
    EXPECT_EQ(backwards, (std::vector<std::string>{"Model", "Cancel", "Cut", "Cut Order", "Outlines"}));
}

// The preview shows the job, or with its button released the cutter's head
// position; the button stays pressed while the job shows, and switching
// repaints once at the zoom the user chose.
TEST_F(CutSettingsLayout, TheJobPreviewButtonStaysPressedWhileTheJobShows)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    AddRect(1, 1, 2, 1);
    const int button = static_cast<int>(CutSettingsItem::TogglePreviewMode);
    std::string label;
    std::vector<bool> pressed;
    std::vector<int> repaints;
    double zoomed = 0, zoomAfter = 0;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
        label = driver.Text(button).ToUtf8();
        pressed.push_back(driver.IsChecked(button));
        driver.Click(static_cast<int>(CutSettingsItem::ZoomIn));
        zoomed = settings.GetPreview()->GetZoom();
        for (int click = 0; click < 2; ++click) {
            const int before = settings.GetPreviewRepaints();
            EXPECT_TRUE(driver.Click(button));
            repaints.push_back(settings.GetPreviewRepaints() - before);
            pressed.push_back(driver.IsChecked(button));
        }
        zoomAfter = settings.GetPreview()->GetZoom();
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_EQ(label, "Job Preview");
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, true})) << "the job, the head position, the job";
    EXPECT_EQ(repaints, (std::vector<int>{1, 1}));
    EXPECT_GT(zoomed, 0.0);
    EXPECT_DOUBLE_EQ(zoomAfter, zoomed);
}

// The cut mode list tells the job list where the job is placed from: the
// machine's origin for "Origin Point", the mat for "WYSIWYG" and
// "Center Point".
TEST_F(CutSettingsLayout, TheCutModeSetsTheJobListsOriginMode)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    AddRect(1, 1, 2, 1);
    const int list = static_cast<int>(GeneralItem::CutModeList);
    std::vector<int> modes;
    bool hasCenter = false;
    // The preview shows the design where the mode places it: every choice
    // of another mode repaints it once.
    std::vector<int> repaints;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
        CQN_DialogDriver pane(*settings.GetPanes().front());
        ASSERT_TRUE(pane.IsShown(list));
        const auto choose = [&](int mode) {
            const int before = settings.GetPreviewRepaints();
            const bool chosen = pane.Choose(list, mode);
            if (chosen)
                repaints.push_back(settings.GetPreviewRepaints() - before);
            return chosen;
        };
        ASSERT_TRUE(choose(1)); // Origin Point
        modes.push_back(settings.GetJobList().originMode);
        hasCenter = choose(2); // Center Point, where the model has it
        if (hasCenter)
            modes.push_back(settings.GetJobList().originMode);
        ASSERT_TRUE(choose(1));
        ASSERT_TRUE(choose(0)); // WYSIWYG
        modes.push_back(settings.GetJobList().originMode);
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_EQ(modes, hasCenter ? (std::vector<int>{1, 0, 0}) : (std::vector<int>{1, 0}));
    EXPECT_EQ(repaints, std::vector<int>(hasCenter ? 4 : 3, 1));
}

// The preview takes its final size from the toolkit after the dialog's first
// fit, and again whenever the dialog is resized: each new size shows the mat
// fitted to it, as the fit button would.
TEST_F(CutSettingsLayout, ThePreviewFitsTheMatToEachSizeItIsGiven)
{
    for (const auto& [company, model] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Plotter Generic", "HPGL"}, {"DORSK Orbel", "Orbel"}}) {
        CQN_VeskCutter& brand = Brand(company, model);
        AddRect(1, 1, 2, 1);
        double zoom = 0, expected = 0, fitButton = 0;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            CQN_VeskCutSettingsPreview* preview = static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPreview();
            auto* pieces = dynamic_cast<CQN_VeskCutSettingsPreviewControl*>(preview);
            ASSERT_NE(pieces, nullptr);
            int width = 0, height = 0;
            preview->GetClientSize(width, height);
            ASSERT_TRUE(pieces->Control().SetSize(width - 60, height - 30));
            ProcessPendingEvents();
            zoom = preview->GetZoom();
            int marginH = 0, marginV = 0;
            double matW = 0, matH = 0;
            preview->GetClientSize(width, height);
            preview->GetMargins(marginH, marginV);
            preview->GetMatSize(matW, matH);
            expected = std::min((height - marginV - 10) / matH, (width - marginH - 10) / matW) - 0.02;
            driver.Click(static_cast<int>(CutSettingsItem::ZoomFit));
            fitButton = preview->GetZoom();
            driver.PressEscape();
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        ASSERT_GT(expected, 0.0) << company;
        EXPECT_NEAR(zoom, expected, 1e-9) << company;
        EXPECT_NEAR(fitButton, zoom, 1e-9) << company << ": the fit button changes nothing";
    }
}

} // namespace

namespace {

/// A driver that finds and opens the simulated Kaspel machine and records the
/// jog moves asked of it.
class JogRecordingDevice : public CQN_VeskDevice
{
public:
    JogRecordingDevice(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports,
                       std::vector<std::string>& moves)
        : CQN_VeskDevice(brand, clock), moves_(moves)
    {
        OwnConnection(std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_KaspelCraft, transports));
    }
    bool FindDevice() override { return SearchMachine(); }
    void JogLeft(int step) override { moves_.push_back("left " + std::to_string(step)); }
    void JogRight(int step) override { moves_.push_back("right " + std::to_string(step)); }
    void JogUp(int step) override { moves_.push_back("up " + std::to_string(step)); }
    void JogDown(int step) override { moves_.push_back("down " + std::to_string(step)); }

private:
    std::vector<std::string>& moves_;
};

class JogRecordingFactory : public CQN_VeskDriverFactory
{
public:
    JogRecordingFactory(CQN_Clock& clock, CQN_TransportFactory& transports, std::vector<std::string>& moves)
        : clock_(clock), transports_(transports), moves_(moves)
    {
    }
    DevicePtr Create(DriverKind, CQN_VeskCutter& brand) override
    {
        return DevicePtr(new JogRecordingDevice(brand, clock_, transports_, moves_),
                         [](CQN_VeskDevice* d) { delete d; });
    }

private:
    CQN_Clock& clock_;
    CQN_TransportFactory& transports_;
    std::vector<std::string>& moves_;
};

// The arrows jog the head whichever control of the cut settings has the
// keyboard, and none of them moves the focus or changes a list's choice.
TEST_F(CutSettingsLayout, TheArrowKeysJogTheHeadWhicheverControlHasTheKeyboard)
{
    CQN_VeskCutter& brand = Brand("Kaspel-Marlo", "Marlo");
    ASSERT_TRUE(brand.GetModelFeatureFlagsB().Has(FeatureB::BladeMover));
    std::vector<std::string> moves;
    JogRecordingFactory recording(clock, machine, moves);
    CQN_VeskDriverFactory::Register(&recording);
    AddRect(1, 1, 2, 1);
    constexpr int connection = static_cast<int>(GeneralItem::ConnectionList);
    std::vector<std::string> focusLost;
    std::string connectionBefore, connectionAfter;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        const auto press = [&](const char* where, CQN_DialogDriver& in, int item, int key, unsigned modifiers) {
            in.PressKey(item, key, modifiers);
            if (!in.HasFocus(item))
                focusLost.push_back(where);
        };
        press("Right on the Cut button", driver, kCut, kKeyRight, 0);
        press("Shift+Left on the Cut button", driver, kCut, kKeyLeft, static_cast<unsigned>(KeyFlags::Shift));
        connectionBefore = pane.Text(connection).ToUtf8();
        press("Down in the connection list", pane, connection, kKeyDown, 0);
        connectionAfter = pane.Text(connection).ToUtf8();
        press("Ctrl+Up in the connection list", pane, connection, kKeyUp, static_cast<unsigned>(KeyFlags::Control));
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    CQN_VeskDriverFactory::Register(&any);
    // The step of a move follows the modifiers: none 2, Shift 3, Ctrl 1.
    EXPECT_EQ(moves, (std::vector<std::string>{"right 2", "left 3", "down 2", "up 1"}));
    EXPECT_TRUE(focusLost.empty()) << focusLost.front();
    EXPECT_EQ(connectionAfter, connectionBefore) << "the list does not take the arrow";
}

// A jog from the cut settings reaches the machine: the first move finds the
// machine and opens its port as a cut does, later moves use that connection,
// and leaving the dialog closes it. Without a machine, or with a port that
// does not open, the user is told and nothing is sent.
TEST_F(CutSettingsLayout, TheJogPadOpensTheMachinesPortBeforeItsFirstMove)
{
    CQN_VeskCutter& brand = Brand("Kaspel-Marlo", "Marlo");
    ASSERT_TRUE(brand.GetModelFeatureFlagsB().Has(FeatureB::BladeMover));
    AddRect(1, 1, 2, 1);
    for (const auto& [present, opens] : std::initializer_list<std::pair<bool, bool>>{
             {true, true}, {false, true}, {true, false}}) {
        machine.present = present;
        machine.opens_ok = opens;
        machine.received.clear();
        machine.opens = machine.closes = 0;
        host.notFound = 0;
        int opensAfterMoves = -1;
        Script(kCutSettings, [&](CQN_Dialog&, CQN_DialogDriver& driver) {
            driver.PressKey(kCut, kKeyRight, 0);
            driver.PressKey(kCut, kKeyUp, 0);
            opensAfterMoves = machine.opens;
            driver.PressEscape();
        });
        auto flow = MakeFlow();
        (void)flow->RunCutCommand(brand, 0);
        if (present && opens) {
            EXPECT_EQ(opensAfterMoves, 1) << "one open serves both moves";
            // Each key starts a move and its release stops it.
            EXPECT_EQ(machine.received, "THCH1;@;THCH4;@;");
            EXPECT_GE(machine.closes, 1) << "leaving the dialog closes the port";
            EXPECT_EQ(host.notFound, 0);
        } else {
            EXPECT_TRUE(machine.received.empty()) << machine.received;
            EXPECT_EQ(host.notFound, 2) << "each refused move tells the user";
        }
    }
}

// A serial line typed into the port box serves the jog pad at once, as it
// serves the cut: no cut has to run first.
TEST_F(CutSettingsLayout, TheJogPadMovesOverATypedSerialPortInAFreshDialog)
{
    CQN_VeskCutter& brand = Brand("Kaspel-Marlo", "Marlo");
    AddRect(1, 1, 2, 1);
    machine.onlyAt = TransportPlace::ComPort;
    machine.received.clear();
    host.notFound = 0;
    std::string chosen, storedPort;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        constexpr int connection = static_cast<int>(GeneralItem::ConnectionList);
        constexpr int port = static_cast<int>(GeneralItem::PortList);
        for (int i = 0; i < 12 && pane.Text(connection).ToUtf8().rfind("Serial", 0) != 0; ++i)
            pane.Choose(connection, i);
        chosen = pane.Text(connection).ToUtf8();
        pane.Retype(port, "/dev/pts/77");
        pane.LeaveItem(port);
        storedPort = brand.GetCurrentSettings()->GetCurrentPort().path.ToUtf8();
        driver.PressKey(kCut, kKeyDown, 0);
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    ASSERT_EQ(chosen.rfind("Serial", 0), 0u) << chosen;
    EXPECT_EQ(storedPort, "/dev/pts/77") << "the typed line is the one the jog opens";
    EXPECT_EQ(host.notFound, 0);
    EXPECT_EQ(machine.received, "THCH3;@;");
}

// The Silhouette test cut lets the user place the blade first: its pad's
// moves reach the machine over the port the pane opened, which closes again
// with the dialog.
TEST_F(CutSettingsLayout, TheSilhouetteTestCutPadMovesOverAnOpenPort)
{
    CQN_VeskCutter& brand = Brand("Silhouette SD", "SD");
    AddRect(1, 1, 2, 1);
    int opensInDialog = -1;
    bool testCutShown = false;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        WhenReady([] { return dynamic_cast<CQN_VeskSilhouetteTestCutDialog*>(GetActiveModalDialog()) != nullptr; },
                  [&] {
                      testCutShown = true;
                      opensInDialog = machine.opens;
                      CQN_DialogDriver testCut(*GetActiveModalDialog());
                      testCut.PressKey(0, kKeyLeft);
                      testCut.Click(kIdCancel);
                  });
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        EXPECT_TRUE(pane.Click(static_cast<int>(GeneralItem::TestCut)));
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    ASSERT_TRUE(testCutShown);
    EXPECT_EQ(opensInDialog, 1);
    // The left key starts a move (ESC NUL 08), its release stops it (ESC NUL
    // NUL); each is followed by ESC ENQ and "FG" ETX.
    const std::string leftThenStop("\x1b\x00\x08\x1b\x05"
                                   "FG\x03"
                                   "\x1b\x00\x00\x1b\x05"
                                   "FG\x03",
                                   16);
    EXPECT_EQ(machine.received, leftThenStop);
    EXPECT_EQ(machine.closes, 1);
    EXPECT_EQ(host.notFound, 0);
}

// The connection test tells a Silhouette the document's mat as the cut does:
// an A4 mat (11.69 x 8.27 inches) is 5938 x 4201 steps of 1/508 inch, from
// which the SD keeps 31 and 203.2 steps clear.
TEST_F(CutSettingsLayout, TheConnectionTestTellsTheMachineTheDocumentsMat)
{
    struct Case
    {
        const char* company;
        const char* model;
        const char* area;
    };
    document.mat_wu = 11690;
    document.mat_hu = 8270;
    AddRect(1, 1, 2, 1);
    for (const auto& [company, model, area] : std::initializer_list<Case>{
             {"Silhouette CAMEO 3", "CAMEO 3", "\\0,0\x03Z5938,4201\x03"},
             {"Silhouette SD", "SD", "FO5938\x03&100,100,100\x03\\29,29\x03Z5907,3997\x03"},
         }) {
        CQN_VeskCutter& brand = Brand(company, model);
        AnswerAsMachineOf(machine, brand.GetDriverKind());
        std::string tested;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            // The question before the test is answered once it shows.
            WhenReady(
                [&dialog] {
                    CQN_Dialog* active = GetActiveModalDialog();
                    return active != nullptr && active != &dialog;
                },
                [] { CQN_DialogDriver(*GetActiveModalDialog()).Click(kIdOk); });
            machine.received.clear();
            boxes.clear();
            CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
            EXPECT_TRUE(pane.Click(static_cast<int>(GeneralItem::TestConnection))) << company;
            for (int i = 0; i < 400 && boxes.empty(); ++i) {
                ProcessPendingEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            tested = machine.received;
            machine.received.clear();
            driver.Click(kCut);
        });
        auto flow = MakeFlow();
        EXPECT_TRUE(flow->RunCutCommand(brand, 0)) << company;
        EXPECT_NE(tested.find(area), std::string::npos) << company << ": " << ShownBytes(tested);
        EXPECT_NE(machine.received.find(area), std::string::npos)
            << company << ": " << ShownBytes(machine.received);
    }
}

// Every Silhouette brand with several models takes the one the user picks,
// not only the CAMEO 4: the CAMEO 5 lists four.
TEST_F(CutSettingsLayout, TheSilhouettePaneTakesTheChosenCameo5Model)
{
    CQN_VeskCutter& brand = Brand("Silhouette CAMEO 5", "CAMEO 5");
    ASSERT_EQ(brand.Models().size(), 4u);
    AddRect(1, 1, 2, 1);
    int chosen = -1;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        EXPECT_TRUE(pane.Choose(static_cast<int>(GeneralItem::ModelList), 2));
        chosen = brand.GetModelIndex();
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(brand.GetModelName().ToUtf8(), "CAMEO 5 Plus");
}

// The test cut cuts at the speed and force the sliders show, here those of
// the second holder, not at what the first holder has stored.
TEST_F(CutSettingsLayout, TheSilhouetteTestCutCutsAtTheSlidersSpeedAndForce)
{
    CQN_VeskCutter& brand = Brand("Silhouette CAMEO 5", "CAMEO 5");
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    CQN_VeskCutterSettingsToolData* first = model.GetCutToolData(0);
    ASSERT_NE(first, nullptr);
    first->spc = 3;
    first->prs = 5;
    ASSERT_TRUE(model.SetCurrentToolHolder(1));
    AddRect(1, 1, 2, 1);
    bool testCutShown = false;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        WhenReady(
            [] { return dynamic_cast<CQN_VeskSilhouetteTestCutDialog*>(GetActiveModalDialog()) != nullptr; },
            [&] {
                testCutShown = true;
                machine.received.clear();
                CQN_DialogDriver testCut(*GetActiveModalDialog());
                testCut.Click(kIdOk);
            });
        CQN_Dialog& paneDialog = *static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front();
        CQN_ControlSlider speed, force;
        ASSERT_TRUE(speed.AttachToDialogItem(static_cast<int>(MaterialItem::SpeedSlider), paneDialog));
        ASSERT_TRUE(force.AttachToDialogItem(static_cast<int>(MaterialItem::ForceSlider), paneDialog));
        speed.SetPos(7);
        force.SetPos(20);
        CQN_DialogDriver pane(paneDialog);
        EXPECT_TRUE(pane.Click(static_cast<int>(GeneralItem::TestCut)));
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    ASSERT_TRUE(testCutShown);
    // The plain test shape: speed, force, then the shape command, each with ETX.
    EXPECT_EQ(machine.received, "!7,0\x03"
                                "FX20,0\x03"
                                "FH\x03");
    EXPECT_EQ(machine.closes, 1);
}

} // namespace

// "Match workspace dimensions" takes the material width from the mat's width
// (across the feed, the second mat size) and the material length from its
// length (the first), as the cut preview shows the mat: a mat 12 inches wide
// and 24 inches long, in millimetres, shows 304.80 and 609.60.
TEST_F(CutFlow, CopiesMatchWorkspaceTakesTheMatWidthAsTheMaterialWidth)
{
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 2, 1);
    document.mat_wu = 24000; // length
    document.mat_hu = 12000; // width
    document.units = DocumentUnit::Millimetre;
    auto flow = MakeFlow();
    std::string width, length;
    double materialWidth = 0, materialLength = 0;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
        {
            using Weed = CQN_VeskCutSettings2Pane_Weed;
            Weed pane(settings);
            ASSERT_TRUE(pane.CreateModeless(pane.GetPaneTemplate(), pane.GetPaneDialogNumber()));
            pane.UpdatePane();
            CQN_DialogDriver extras(pane);
            EXPECT_TRUE(extras.Click(Weed::CutCopies));
            EXPECT_TRUE(extras.Click(Weed::MatchWorkspace));
            width = extras.Text(Weed::Width).ToUtf8();
            length = extras.Text(Weed::Length).ToUtf8();
            materialWidth = settings.GetJobList().materialSizeX;
            materialLength = settings.GetJobList().materialSizeY;
        }
        driver.Click(kIdCancel);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_NE(width.find("304.80"), std::string::npos) << width;
    EXPECT_NE(length.find("609.60"), std::string::npos) << length;
    EXPECT_DOUBLE_EQ(materialWidth, 12.0);
    EXPECT_DOUBLE_EQ(materialLength, 24.0);
}

// The Extras pane on a 4 x 1 inch design, material 12.5 x 12 inches, spacing
// 0.1, one copy. Worked by hand: auto fit gives int(12.5 / 4.1) = 3 columns
// and int(12 / 1.1) = 10 rows; four columns need 16.4 inches, eleven rows
// 12.1. Turned (a horizontal document) the design is 1 inch across the
// material: eleven columns need 12.1 inches and fit. A typed value acts as it
// is typed; a material size that is still being typed waits for the box to
// be left before it is refused.
TEST_F(CutFlow, TheExtrasPaneChecksTheCopiesGridAsItIsEdited)
{
    using Weed = CQN_VeskCutSettings2Pane_Weed;
    const std::string wider =
        "The total cutting width is larger than the Material Width. You will need to decrease "
        "the number of columns or increase the Material width.";
    const std::string longer =
        "The total cutting length is larger than the Material Length. You will need to "
        "decrease the number of rows or increase the Material length.";
    enum class Do { Click, Type, Leave };
    struct Step
    {
        Do what;
        int item;
        const char* text = "";
    };
    struct Case
    {
        const char* what;
        MatOrientation orientation;
        DocumentUnit unit;
        std::vector<Step> steps;
        std::vector<std::string> messages; // while editing, then at save
        std::string original, total, grid;
        int box;
        const char* boxHolds;
        double stored; // the value behind that box, in inches or as a count
        bool saves;
    };
    const auto V = MatOrientation::Vertical;
    const auto In = DocumentUnit::Inch;
    const Step copies{Do::Click, Weed::CutCopies}, fit{Do::Click, Weed::AutoFit};
    const std::vector<Case> cases{
        {"opening",
         V,
         In,
         {},
         {},
         "4.00 x 1.00 inch",
         "1",
         "4.10 x 1.10 inch",
         Weed::Width,
         "12.50",
         12.5,
         true},
        {"auto fit",
         V,
         In,
         {copies, fit},
         {},
         "4.00 x 1.00 inch",
         "30",
         "12.30 x 11.00 inch",
         Weed::Columns,
         "3",
         3,
         true},
        {"spacing 0.2 fits two columns",
         V,
         In,
         {copies, fit, {Do::Type, Weed::ColumnSpacing, "0.2"}, {Do::Leave, Weed::ColumnSpacing}},
         {},
         "4.00 x 1.00 inch",
         "20",
         "8.40 x 11.00 inch",
         Weed::Columns,
         "2",
         2,
         true},
        {"width 0.5 is refused",
         V,
         In,
         {copies, {Do::Type, Weed::Width, "0.5"}, {Do::Leave, Weed::Width}},
         {"Invalid Material Width for cutting copies."},
         "4.00 x 1.00 inch",
         "1",
         "4.10 x 1.10 inch",
         Weed::Width,
         "12.50",
         12.5,
         true},
        {"spacing -0.1 is refused",
         V,
         In,
         {copies, {Do::Type, Weed::ColumnSpacing, "-0.1"}, {Do::Leave, Weed::ColumnSpacing}},
         {"Invalid Column spacing for cutting copies."},
         "4.00 x 1.00 inch",
         "1",
         "4.10 x 1.10 inch",
         Weed::ColumnSpacing,
         "0.10",
         0.1,
         true},
        {"four columns, typed, are refused at once and at save",
         V,
         In,
         {copies, {Do::Type, Weed::Columns, "4"}},
         {wider, wider},
         "4.00 x 1.00 inch",
         "4",
         "16.40 x 1.10 inch",
         Weed::Columns,
         "4",
         4,
         false},
        {"eleven rows are too long",
         V,
         In,
         {copies, {Do::Type, Weed::Rows, "11"}, {Do::Leave, Weed::Rows}},
         {longer, longer},
         "4.00 x 1.00 inch",
         "11",
         "4.10 x 12.10 inch",
         Weed::Rows,
         "11",
         11,
         false},
        {"a typed width refits at once",
         V,
         In,
         {copies, fit, {Do::Type, Weed::Width, "20"}},
         {},
         "4.00 x 1.00 inch",
         "40",
         "16.40 x 11.00 inch",
         Weed::Columns,
         "4",
         4,
         true},
        {"a width on its way is refused when the box is left",
         V,
         In,
         {copies, {Do::Type, Weed::Width, "1"}, {Do::Type, Weed::Columns, "3"}, {Do::Leave, Weed::Width}},
         {wider, wider},
         "4.00 x 1.00 inch",
         "3",
         "12.30 x 1.10 inch",
         Weed::Width,
         "1.00",
         1,
         false},
        {"millimetres",
         V,
         DocumentUnit::Millimetre,
         {copies, {Do::Type, Weed::Width, "317.5"}, {Do::Leave, Weed::Width}},
         {},
         "4.00 x 1.00 inch",
         "1",
         "4.10 x 1.10 inch",
         Weed::Width,
         "317.50",
         12.5,
         true},
        {"turned",
         MatOrientation::Horizontal,
         In,
         {copies, {Do::Type, Weed::Columns, "11"}, {Do::Leave, Weed::Columns}},
         {},
         "1.00 x 4.00 inch",
         "11",
         "12.10 x 4.10 inch",
         Weed::Columns,
         "11",
         11,
         true},
    };
    CQN_VeskCutter& brand = HpglBrand();
    AddRect(1, 1, 4, 1);
    for (const Case& c : cases) {
        document.orientation = c.orientation;
        document.units = c.unit;
        boxes.clear();
        auto flow = MakeFlow();
        std::string original, total, grid, boxText;
        double stored = -1;
        bool saves = false, opensUnticked = false, othersDisabled = false;
        Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            auto& settings = static_cast<CQN_VeskCutSettings2Dialog&>(dialog);
            CQN_VeskCutJobList& list = settings.GetJobList();
            list.materialSizeX = 12.5;
            list.materialSizeY = 12;
            list.copySpacingX = list.copySpacingY = 0.1;
            list.copyColumns = list.copyRows = 1;
            list.copiesEnabled = list.autoFitCopies = true; // as a last opening left them
            {
                Weed pane(settings);
                ASSERT_TRUE(pane.CreateModeless(pane.GetPaneTemplate(), pane.GetPaneDialogNumber()));
                pane.UpdatePane();
                CQN_DialogDriver extras(pane);
                opensUnticked = !extras.IsChecked(Weed::CutCopies) && !extras.IsChecked(Weed::AutoFit) &&
                                !list.copiesEnabled && !list.autoFitCopies;
                othersDisabled = true;
                for (const int item : {Weed::MatchWorkspace, Weed::AutoFit, Weed::Width, Weed::Length,
                                       Weed::Columns, Weed::Rows, Weed::ColumnSpacing, Weed::RowSpacing})
                    othersDisabled = othersDisabled && !extras.IsEnabled(item);
                for (const Step& step : c.steps) {
                    if (step.what == Do::Click)
                        EXPECT_TRUE(extras.Click(step.item)) << c.what;
                    else if (step.what == Do::Type)
                        EXPECT_TRUE(extras.Retype(step.item, step.text)) << c.what;
                    else
                        EXPECT_TRUE(extras.LeaveItem(step.item)) << c.what;
                }
                ProcessPendingEvents();
                original = extras.Text(Weed::OriginalSize).ToUtf8();
                total = extras.Text(Weed::TotalCopies).ToUtf8();
                grid = extras.Text(Weed::GridSize).ToUtf8();
                boxText = extras.Text(c.box).ToUtf8();
                stored = c.box == Weed::Width           ? list.materialSizeX
                         : c.box == Weed::ColumnSpacing ? list.copySpacingX
                         : c.box == Weed::Columns       ? list.copyColumns
                                                        : list.copyRows;
                saves = pane.SavePane();
            }
            driver.Click(kIdCancel);
        });
        flow->RunCutCommand(brand, 0);
        EXPECT_TRUE(opensUnticked) << c.what;
        EXPECT_TRUE(othersDisabled) << c.what;
        EXPECT_EQ(boxes, c.messages) << c.what;
        EXPECT_EQ(original, c.original) << c.what;
        EXPECT_EQ(total, c.total) << c.what;
        EXPECT_EQ(grid, c.grid) << c.what;
        EXPECT_EQ(boxText.rfind(c.boxHolds, 0), 0u) << c.what << ": " << boxText;
        EXPECT_NEAR(stored, c.stored, 1e-9) << c.what;
        EXPECT_EQ(saves, c.saves) << c.what;
    }
}

// A click below the last row of the tile list leaves no tile selected, and the
// preview then outlines none: it paints as it did before any tile was chosen.
TEST_F(CutFlow, AClickBelowTheLastTileRowClearsThePreviewsSelection)
{
    CQN_VeskCutter& brand = HpglBrand();
    LayTiledRectangle(3);
    auto flow = MakeFlow();
    std::vector<std::uint8_t> unselected, selected, afterBelow;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        {
            using Tiles = CQN_VeskCutSettings2Pane_Tiles;
            const auto pane = OpenTilesPane(dialog);
            auto* list = dynamic_cast<CQN_VeskControlCutTiles*>(pane->FindRegisteredControl(Tiles::List));
            auto* preview =
                dynamic_cast<CQN_VeskControlCutTilePreview*>(pane->FindRegisteredControl(Tiles::Preview));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(preview, nullptr);
            const auto paint = [&] {
                CQN_DrawingContext context;
                EXPECT_TRUE(context.CreateSurface(240, 240, DrawingSurfaceKind::Image));
                preview->OnPaint(context, 240, 240);
                return context.CreateImage().pixels;
            };
            unselected = paint();
            (void)list->OnMouseDown(100, 10, 0); // the first row
            (void)list->OnMouseUp(100, 10, 0);
            selected = paint();
            (void)list->OnMouseDown(100, 3 * 80 + 10, 0); // below the last row
            (void)list->OnMouseUp(100, 3 * 80 + 10, 0);
            EXPECT_EQ(list->GetSelectedTile(), nullptr);
            afterBelow = paint();
        }
        driver.Click(kIdCancel);
    });
    flow->RunCutCommand(brand, 0);
    ASSERT_FALSE(unselected.empty());
    EXPECT_NE(selected, unselected) << "the first tile is outlined in green";
    EXPECT_EQ(afterBelow, unselected) << "no tile is outlined any more";
}

// "Cut Tiles" shows the tile controls, "Edit Tiles..." among them, at once
// and hides them again (hidden, not disabled); the button can be pressed
// while it is shown.
TEST_F(CutFlow, CutTilesShowsTheTileControlsAndEditTilesCanBePressed)
{
    using Tiles = CQN_VeskCutSettings2Pane_Tiles;
    CQN_VeskCutter& brand = HpglBrand();
    LayTiledRectangle(2);
    std::vector<std::string> seen;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        {
            const auto pane = OpenTilesPane(dialog);
            CQN_DialogDriver tiles(*pane);
            const auto look = [&](const char* when) {
                std::string state = when;
                for (const int item :
                     {Tiles::CheckAll, Tiles::List, Tiles::Preview, Tiles::EditTiles, Tiles::Bar})
                    state += tiles.IsShown(item) ? " shown" : " hidden";
                state += tiles.IsEnabled(Tiles::EditTiles) ? ", edit enabled" : ", edit disabled";
                seen.push_back(state);
            };
            look("on:");
            EXPECT_TRUE(tiles.Click(Tiles::EditTiles));
            EXPECT_TRUE(tiles.Click(Tiles::CutTiles));
            look("off:");
            EXPECT_TRUE(tiles.Click(Tiles::CutTiles));
            look("on again:");
        }
        driver.Click(kIdCancel);
    });
    auto flow = MakeFlow();
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"on: shown shown shown shown shown, edit enabled",
                                              "off: hidden hidden hidden hidden hidden, edit enabled",
                                              "on again: shown shown shown shown shown, edit enabled"}));
    host.options.cuttiles = false;
}

// The wheel over the Tiles pane moves its scroll bar one row, down for a
// negative delta and up for a positive one, and the tile list scrolls with it.
TEST_F(CutFlow, TheWheelScrollsTheTileListOneRow)
{
    CQN_VeskCutter& brand = HpglBrand();
    LayTiledRectangle(6); // six tiles over the same box, which the pane keeps
    auto flow = MakeFlow();
    std::vector<int> positions;
    const CQN_VeskTile* underFirstRow = nullptr;
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        {
            using Tiles = CQN_VeskCutSettings2Pane_Tiles;
            const auto pane = OpenTilesPane(dialog);
            auto* bar = dynamic_cast<CQN_ControlScrollBar*>(pane->FindRegisteredControl(Tiles::Bar));
            auto* list = dynamic_cast<CQN_VeskControlCutTiles*>(pane->FindRegisteredControl(Tiles::List));
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(list, nullptr);
            positions.push_back(bar->GetPosition());
            EXPECT_FALSE(pane->OnMouseWheel(-120, 10, 10)) << "the wheel message goes on";
            positions.push_back(bar->GetPosition());
            (void)list->OnMouseDown(100, 10, 0);
            underFirstRow = list->GetSelectedTile();
            (void)list->OnMouseUp(100, 10, 0);
            (void)pane->OnMouseWheel(120, 10, 10);
            positions.push_back(bar->GetPosition());
        }
        driver.Click(kIdCancel);
    });
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(underFirstRow, document.current_page->tile_layout.tiles[1].get())
        << "the list shows the second tile first";
}

// The SkyCut test cut puts its 1 cm square 1 cm inside the far corner of the
// document's mat, whether or not a cut or a connection test ran before. On a
// 12 x 24 inch mat at 1016 steps per inch the first move is to x = 24 x 1016
// - 400 = 23984 and y = 12 x 1016 - 400 - 37 x 1016 / 96 + 12 (the blade
// offset) = 11412, by hand; a 12 x 12 mat would give x = 11792.
TEST_F(CutSettingsLayout, TheSkyCutTestCutLiesAtTheFarCornerOfTheDocumentsMat)
{
    CQN_VeskCutter& brand = Brand("SkyCut", "D");
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.feature_flags_a = FeaturesA(model.feature_flags_a.Bits() | 0x100000); // shows Test Cut
    AnswerAsMachineOf(machine, brand.GetDriverKind());
    document.mat_wu = 12000;
    document.mat_hu = 24000;
    AddRect(1, 1, 2, 1);
    Script(kCutSettings, [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        machine.received.clear();
        CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
        EXPECT_TRUE(pane.IsShown(static_cast<int>(GeneralItem::TestCut)));
        EXPECT_TRUE(pane.Click(static_cast<int>(GeneralItem::TestCut)));
        driver.PressEscape();
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    EXPECT_EQ(host.notFound, 0);
    EXPECT_NE(machine.received.find("IN;PA;P0;U23984,11412;"), std::string::npos)
        << ShownBytes(machine.received);
}

// A Harnel file with registration marks holds the job twice. The first run
// counts from the mat's near corner on the machine's own axes: on the
// vertical mat a design point (x, y) steps goes to (y, x). The second runs
// from the far corner, (12192 - y, 12192 - x) at 1016 steps to the inch,
// placed back by the whole mat: (-y, -x). The rectangle's corners are (1, 1)
// and (2, 3) inches.
TEST_F(CutFlow, AHarnelFileWithMarksCutsEachRunOnItsOwnAxes)
{
    CQN_VeskCutter& brand = Brand("Harnel", "Vorlan300");
    CutAsDrawn(*brand.GetCurrentSettings());
    AddRect(1, 1, 1, 2);
    const std::filesystem::path folder = FreshSaveFolder("vardeno-harnel-marks");
    ScriptSaveToFile("job", [](CQN_Dialog&, CQN_DialogDriver& save) {
        save.Click(CQN_VeskCutterSaveCutDialog::AddMarks);
    });
    auto flow = MakeFlow();
    (void)flow->RunCutCommand(brand, 0);
    const std::vector<std::string> files = SortedFileNames(folder);
    ASSERT_EQ(files, std::vector<std::string>{"job.plt"});
    std::ifstream in(folder / files.front(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    std::filesystem::remove_all(folder);

    using Points = std::set<std::pair<long, long>>;
    std::vector<Points> runs;
    const std::regex point(R"((TC25,)|P[UD](-?\d+),(-?\d+))");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), point); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1].matched)
            runs.emplace_back();
        else if (!runs.empty() && ((*it)[2] != "0" || (*it)[3] != "0")) // the park at 0,0 ends each run
            runs.back().emplace(std::stol((*it)[2]), std::stol((*it)[3]));
    }
    EXPECT_EQ(runs, (std::vector<Points>{{{1016, 1016}, {1016, 2032}, {3048, 1016}, {3048, 2032}},
                                         {{-3048, -2032}, {-3048, -1016}, {-1016, -2032}, {-1016, -1016}}}))
        << bytes;
    EXPECT_FALSE(brand.GetCurrentSettings()->axis_flag);
}
