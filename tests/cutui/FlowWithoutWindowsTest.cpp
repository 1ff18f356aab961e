// The cut flow run without windows, as the probe, the benches and the tests
// of whole cuts run it: the bytes each family's machine gets for small
// designs, the same bytes as the Cut button sends, and what a failed cut says.
#include "FlowTestSupport.h"

#include "cutters/CutMaterialPreset.h"
#include "cutui/WindowlessCut.h"
#include "cutui/controls/MaterialControls.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/flow/WindowlessCutHost.h"
#include "drivers/SimulatedProtocols.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/OwnedRecord.h"
#include "transports/DeviceAccess.h"
#include "transports/LinuxTransportFactory.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

namespace {

class CutWithoutWindowsTest : public FlowTest
{
protected:
    /// The model with its holders' tool data built afresh.
    CQN_VeskCutter& Fresh(const char* company, const char* model)
    {
        CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, company, model);
        EXPECT_NE(brand, nullptr) << company << " " << model;
        return brand != nullptr ? *brand : *catalogue.Brands().front();
    }
    void AddShape(std::unique_ptr<CQN_VeskObjectShape> shape)
    {
        shape->UpdateVisualBounds();
        EXPECT_TRUE(page->AddObject(std::move(shape)));
    }
    /// An open line between two points, in inches.
    void AddLine(double x0, double y0, double x1, double y1)
    {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().MoveTo(96 * x0, 96 * y0);
        shape->GetPathList().LineTo(96 * x1, 96 * y1);
        shape->GetPathList().EndPath();
        shape->SetStrokeType(StrokeType::Color);
        shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        AddShape(std::move(shape));
    }
    void AddCircle(double cx, double cy, double r)
    {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().AddCircle(
            CQN_VeskBounds{96 * (cx - r), 96 * (cy - r), 96 * (cx + r), 96 * (cy + r)});
        AddShape(std::move(shape));
    }
    SimulatedCut Cut(CQN_VeskCutter& brand, CQN_VeskCutWithoutWindows run = {})
    {
        return CutWithoutWindows(document, brand, host.options, std::move(run));
    }
};

/// The points of DMPL text ("U x,y" and "D x,y" in steps) from the last
/// move before the first cut to the end of the cut.
std::vector<std::pair<long, long>> DmplCutPoints(const std::string& bytes)
{
    std::vector<std::pair<long, long>> points;
    const std::regex down(R"(([UD])(-?\d+),(-?\d+))");
    bool cutting = false;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), down); it != std::sregex_iterator();
         ++it) {
        const bool pen = (*it)[1] == "D";
        if (!pen && cutting)
            break;
        if (!pen)
            points.clear();
        cutting = cutting || pen;
        points.emplace_back(std::stol((*it)[2]), std::stol((*it)[3]));
    }
    return points;
}

} // namespace

// The mat is 12 x 12 inches and stands vertically. The DMPL dialects count
// 1000 steps to the inch and GP-GL 254 (tenths of a millimetre), both from
// the mat's far corner: a design point (x, y) inches goes to
// ((12 - y), (12 - x)) inches on the machine. The generic HPGL plotter
// counts 1016 steps to the inch and rounds the corners by its blade offset.
TEST_F(CutWithoutWindowsTest, EachFamilysMachineGetsTheBytesWorkedOutForASmallDesign)
{
    struct Case
    {
        const char* company;
        const char* model;
        const char* design;
        std::string start, end;
        std::size_t size; ///< 0: the size of `start`, which is then the whole cut
    };
    const std::string summa = ";:ECN A U V50;BP30;";
    for (const auto& [company, model, design, start, end, size] : std::initializer_list<Case>{
             {"Summa",
              "Summa DMPL",
              "rectangle",
              summa + "U10000,9000 D10000,11000 D11000,11000 D11000,9000 D10000,9000 U0,0 U @ ",
              {},
              0},
             {"Summa", "Summa DMPL", "line", summa + "U11000,11000 D11000,9000 U0,0 U @ ", {}, 0},
             {"Graphtec/CraftROBO",
              "CE-6000",
              "rectangle",
              "&100,100,100,^0,0,\\0,0,M2794,2794\x03"
              "D2794,2286\x03"
              "D2540,2286\x03"
              "D2540,2794\x03"
              "D2794,2794\x03\x1b.C10:L0\x03M0,0\x03",
              {},
              0},
             {"Graphtec/CraftROBO",
              "CE-6000",
              "line",
              "&100,100,100,^0,0,\\0,0,M2794,2794\x03"
              "D2794,2286\x03\x1b.C10:L0\x03M0,0\x03",
              {},
              0},
             {"Plotter Generic", "HPGL", "rectangle", "IN;PA;PU;PU10160,9156;PD10160,11188;",
              "PD10160,9196;PU0,0;!PG;", 315},
             // On a serial line, cut from the design's corner (origin mode),
             // in HPGL at 1016 steps to the inch, with neither blade offset
             // nor overcut nor speed and force texts.
             {"PowerCut",
              "440BT",
              "rectangle",
              "IN;PA;PU;PU0,0;PD0,2032;PD1016,2032;PD1016,0;PD0,0;PU0,0;PU;PG;",
              {},
              0},
         }) {
        page->SelectAll(true);
        (void)page->DeleteSelection();
        if (std::string(design) == "rectangle")
            AddRect(1, 1, 2, 1);
        else
            AddLine(1, 1, 3, 1);
        CQN_VeskCutter& brand = Fresh(company, model);
        const SimulatedCut cut = Cut(brand);
        EXPECT_TRUE(cut.ok) << company << " " << design;
        EXPECT_EQ(cut.bytes.size(), size != 0 ? size : start.size())
            << company << " " << design << ": " << cut.bytes;
        EXPECT_EQ(cut.bytes.substr(0, start.size()), start) << company << " " << design;
        if (!end.empty() && cut.bytes.size() >= end.size()) {
            EXPECT_EQ(cut.bytes.substr(cut.bytes.size() - end.size()), end) << company << " " << design;
        }
        EXPECT_EQ(cut.run.messages, std::vector<std::string>{"Cutting data was sent to the cutting machine"});
    }
}

TEST_F(CutWithoutWindowsTest, EveryModelOfTheCatalogueCutsARectangle)
{
    AddRect(1, 1, 2, 1);
    std::size_t models = 0;
    for (CQN_VeskCutter* brand : catalogue.Brands()) {
        const std::string company = brand->GetCompanyName().ToUtf8();
        for (std::size_t i = 0; i < brand->Models().size(); ++i) {
            brand->SetModelIndex(static_cast<int>(i));
            const SimulatedCut cut = Cut(*brand);
            ++models;
            EXPECT_TRUE(cut.ok) << company << " model " << i << ": "
                                << (cut.run.messages.empty() ? std::string() : cut.run.messages.back());
            EXPECT_FALSE(cut.bytes.empty()) << company << " model " << i;
        }
    }
    EXPECT_EQ(models, 364u);
}

// The probe and the benches name a model as Manage Cutters shows it, and
// reach every entry of that list, also where a brand shows more entries than
// it has model objects; a model that the list does not show is named by its
// key.
TEST_F(CutWithoutWindowsTest, AModelIsChosenByTheNameManageCuttersShowsOrByItsKey)
{
    AddRect(1, 1, 2, 1);
    struct Case
    {
        const char* company;
        const char* model;
        int index; ///< -1: the catalogue has no such model
    };
    for (const auto& [company, model, index] : std::initializer_list<Case>{
             {"Ramtin", "UK360", 0},
             {"Ramtin", "UK720", 1},
             {"Ramtin", "UK1350", 2},
             {"Ramtin", "UK999", -1},
             {"Plotter Generic", "DMPL", 1},
             {"Quellmark", "Pellan", 1},
             {"Black Cat Cougar/Lynx", "Cougar Pro", 3},
         }) {
        CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, company, model);
        if (index < 0) {
            EXPECT_EQ(brand, nullptr) << company << " " << model;
            continue;
        }
        ASSERT_NE(brand, nullptr) << company << " " << model;
        EXPECT_EQ(brand->GetModelIndex(), index) << company << " " << model;
        const SimulatedCut cut = Cut(*brand);
        EXPECT_TRUE(cut.ok) << company << " " << model;
        EXPECT_FALSE(cut.bytes.empty()) << company << " " << model;
    }
}

// With "cut the selection only", a selected group or layer stands for its
// members: the machine gets what it gets with the members selected one by
// one, and nothing of the loose rectangle beside them. Two of the members
// overlap and weld, so that one of the cut shapes is their union.
TEST_F(CutWithoutWindowsTest, CuttingTheSelectionCutsTheMembersOfASelectedGroupOrLayer)
{
    for (const bool layer : {false, true}) {
        page->SelectAll(true);
        (void)page->DeleteSelection();
        std::unique_ptr<CQN_VeskObject> holder;
        if (layer)
            holder = std::make_unique<CQN_VeskObjectGroupFolder>();
        else
            holder = std::make_unique<CQN_VeskObjectGroup>();
        std::vector<CQN_VeskObject*> members;
        for (const double x : {1.0, 4.0, 5.0}) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            shape->GetPathList().AddRect(96 * x, 96, 96 * (x + 2), 96 * 2);
            shape->SetWeld(x > 3);
            shape->UpdateVisualBounds();
            members.push_back(shape.get());
            ASSERT_TRUE(holder->AddChild(std::move(shape)));
        }
        holder->UpdateVisualBounds();
        CQN_VeskObject* chosen = holder.get();
        ASSERT_TRUE(page->AddObject(std::move(holder)));
        AddRect(1, 5, 1, 1);
        for (const auto& [company, model] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Summa", "Summa DMPL"}, {"Graphtec/CraftROBO", "CE-6000"}, {"Plotter Generic", "HPGL"}}) {
            CQN_VeskCutter& brand = Fresh(company, model);
            brand.GetCurrentSettings()->cut_sel = true;
            page->GetSelection().Clear();
            for (CQN_VeskObject* member : members)
                page->GetSelection().Add(member);
            const SimulatedCut oneByOne = Cut(brand);
            page->GetSelection().Clear();
            page->GetSelection().Add(chosen);
            const SimulatedCut whole = Cut(brand);
            brand.GetCurrentSettings()->cut_sel = false;
            const SimulatedCut all = Cut(brand);
            ASSERT_TRUE(oneByOne.ok && all.ok) << company << " " << layer;
            EXPECT_TRUE(whole.ok) << company << " " << layer << ": "
                                  << (whole.run.messages.empty() ? std::string() : whole.run.messages.back());
            EXPECT_EQ(whole.bytes, oneByOne.bytes) << company << " " << layer;
            EXPECT_NE(whole.bytes, all.bytes) << company << " " << layer;
        }
        page->GetSelection().Clear();
    }
}

TEST_F(CutWithoutWindowsTest, ACircleIsCutOnItsRadiusAroundItsMappedCentre)
{
    // A circle of half an inch about (2, 2) inches: every point the DMPL
    // machine gets lies 500 steps from (10000, 10000), and the points go
    // once around it.
    AddCircle(2, 2, 0.5);
    const SimulatedCut cut = Cut(Fresh("Summa", "Summa DMPL"));
    ASSERT_TRUE(cut.ok);
    const auto points = DmplCutPoints(cut.bytes);
    ASSERT_GE(points.size(), 16u) << cut.bytes;
    double turned = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].first - 10000.0, dy = points[i].second - 10000.0;
        EXPECT_NEAR(std::hypot(dx, dy), 500.0, 2.0) << points[i].first << "," << points[i].second;
        if (i > 0) {
            const double px = points[i - 1].first - 10000.0, py = points[i - 1].second - 10000.0;
            turned += std::atan2(px * dy - py * dx, px * dx + py * dy);
        }
    }
    EXPECT_NEAR(std::abs(turned), 2 * M_PI, 0.05) << "once around";
}

TEST_F(CutWithoutWindowsTest, TheCutButtonSendsTheSameBytes)
{
    AddRect(1, 1, 2, 1);
    AddCircle(5, 4, 1);
    for (const auto& [company, model] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Plotter Generic", "HPGL"},
             {"Summa", "Summa DMPL"},
             {"Graphtec/CraftROBO", "CE-6000"},
             {"Silhouette CAMEO 4", "CAMEO 4"},
             {"Craftwell eCraft", "eCraft"},
             {"Roland", "GX"},
         }) {
        // Without windows first, on a model whose tool data no dialog has
        // touched yet; then the dialog, shown and clicked as the user does.
        CQN_VeskCutter& brand = Fresh(company, model);
        const SimulatedCut windowless = Cut(brand);
        ASSERT_TRUE(windowless.ok) << company;

        CQN_SimulatedHpglMachine shown;
        AnswerAsMachineOf(shown, brand.GetDriverKind());
        CQN_VeskDriversFactory drivers(shown, clock);
        RegisterDriverFactory(&drivers);
        CQN_VeskCutUI flow(host);
        flow.runDialog = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            PostToInterfaceThread([&dialog] {
                CQN_DialogDriver driver(dialog);
                EXPECT_TRUE(driver.Click(static_cast<int>(CutSettingsItem::Cut)));
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        EXPECT_TRUE(flow.RunCutCommand(brand, 0)) << company;
        RegisterDriverFactory(&factory);
        EXPECT_EQ(shown.received, windowless.bytes) << company << " " << model;
    }
}

TEST_F(CutWithoutWindowsTest, AMachineThatIsNotThereFailsWithTheReason)
{
    AddRect(1, 1, 2, 1);
    CQN_VeskCutter& brand = Fresh("Summa", "Summa DMPL");
    CQN_SimulatedHpglMachine unplugged;
    unplugged.present = false;
    CQN_VeskCutWithoutWindows run;
    const SimulatedCut cut = CutWithoutWindows(document, brand, host.options, run, &unplugged);
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.bytes.empty());
    ASSERT_EQ(cut.run.messages.size(), 1u);
    EXPECT_NE(cut.run.messages.front().find("could not be found"), std::string::npos)
        << cut.run.messages.front();
    EXPECT_EQ(cut.run.jobsFailed, 1);
}

TEST_F(CutWithoutWindowsTest, APointOfNoFiniteNumberRefusesTheCutBeforeAnyByteIsSent)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A design reaching to minus infinity across is refused a step earlier, as too wide.
    for (const auto& [what, x, y, says] :
         std::initializer_list<std::tuple<const char*, double, double, const char*>>{
             {"nan", std::nan(""), 3, "not a finite number"},
             {"an infinity", 3, inf, "not a finite number"},
             {"minus infinity", -inf, 3, "exceeds the maximum cutting width"}}) {
        CQN_VeskObject* rectangle = AddRect(1, 1, 2, 1);
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().MoveTo(96, 288);
        shape->GetPathList().LineTo(96 * x, 96 * y);
        shape->GetPathList().EndPath();
        CQN_VeskObject* line = shape.get();
        AddShape(std::move(shape));
        const SimulatedCut cut = Cut(Fresh("Plotter Generic", "HPGL"));
        (void)rectangle->GetParent()->RemoveChildren({rectangle}, true);
        (void)line->GetParent()->RemoveChildren({line}, true);
        EXPECT_FALSE(cut.ok) << what;
        EXPECT_TRUE(cut.bytes.empty()) << what;
        ASSERT_EQ(cut.run.messages.size(), 1u) << what;
        EXPECT_NE(cut.run.messages.front().find(says), std::string::npos)
            << what << ": " << cut.run.messages.front();
    }
}

// In the "origin" and "center" modes the jobs of one cut that are not one
// colour's (here two material presets) are placed by the box of all of them,
// so that they keep their places to each other. On the Summa's vertical
// 12-inch mat at 1000 steps to the inch, design point (x, y) lies at
// ((12 - y), (12 - x)) inches: the lines at y = 2 and y = 5 lie 3 inches
// apart, and the box of both spans 7 to 10 inches along and 8 to 10 across.
TEST_F(CutWithoutWindowsTest, JobsOfOneCutArePlacedTogetherByTheBoxOfAll)
{
    CQN_VeskCutter& brand = Fresh("Summa", "Summa HPGL");
    const auto addLine = [&](double y, const char* preset) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().MoveTo(96 * 2, 96 * y);
        shape->GetPathList().LineTo(96 * 4, 96 * y);
        shape->GetPathList().EndPath();
        shape->SetStrokeType(StrokeType::Color);
        shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        shape->cmpreset =
            MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(preset), 50, 30, PresetType::Cut);
        AddShape(std::move(shape));
    };
    addLine(2, "Vinyl");
    addLine(5, "Felt");
    host.options.cutmpreset = true;
    brand.GetCurrentSettings()->allow_negative = true;
    // The line at y = 5 (7 inches along) is cut first, then the one at y = 2 (10 inches along).
    for (const auto& [mode, bytes] : std::initializer_list<std::pair<CutMode, std::string>>{
             {CutMode::Origin, "IN;PA;VS50;FS30;PU0,2000;PD0,0;PU0,0; PG;"
                               "IN;PA;VS50;FS30;PU3000,2000;PD3000,0;PU0,0; PG;"},
             // The middle of the box, (8.5, 9) inches, at the machine's origin.
             {CutMode::Center, "IN;PA;VS50;FS30;PU-1500,1000;PD-1500,-1000;PU0,0; PG;"
                               "IN;PA;VS50;FS30;PU1500,1000;PD1500,-1000;PU0,0; PG;"}}) {
        brand.GetCurrentSettings()->cutmode = static_cast<std::int32_t>(mode);
        const SimulatedCut cut = Cut(brand);
        EXPECT_TRUE(cut.ok);
        EXPECT_EQ(cut.bytes, bytes) << static_cast<int>(mode);
    }
}

TEST_F(CutWithoutWindowsTest, SaveToFileWritesWhatTheMachineGets)
{
    AddRect(1, 1, 2, 1);
    CQN_VeskCutter& brand = Fresh("MyCut", "MC"); // a model that offers Save to file
    const SimulatedCut sent = Cut(brand);
    ASSERT_TRUE(sent.ok);
    CQN_VeskCutWithoutWindows run;
    run.command = CutCommand::SaveToFile;
    run.outputPath = (std::filesystem::temp_directory_path() / "mycut.plt").string();
    const SimulatedCut saved = Cut(brand, run);
    EXPECT_TRUE(saved.ok);
    EXPECT_TRUE(saved.bytes.empty()) << "nothing reaches the machine";
    std::ifstream file(run.outputPath, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), sent.bytes);
    EXPECT_EQ(saved.run.messages, std::vector<std::string>{"File has been saved"});
    // The machine is given time to finish its job; a file needs none.
    EXPECT_GT(sent.paused.count(), 0);
    EXPECT_EQ(saved.paused.count(), 0);
}

TEST_F(CutWithoutWindowsTest, Cameo4SendsTheDepthOfTheBladeTheDialogShows)
{
    // A fresh CAMEO 4 cuts with its custom cut preset, whose blade is the
    // model's default "Auto Blade" at depth index 1: the automatic blade is
    // set with "TF" and that depth plus one, and the dialog names that blade
    // and shows depth 2.
    AddRect(1, 1, 2, 1);
    CQN_VeskCutter& brand = Fresh("Silhouette CAMEO 4", "CAMEO 4");
    std::string shownBlade, shownDepth;
    CQN_VeskCutUI flow(host);
    flow.runDialog = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&] {
            for (const auto& pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
                CQN_DialogDriver paneDriver(*pane);
                if (paneDriver.IsShown(static_cast<int>(MaterialItem::HolderList))) {
                    shownBlade = paneDriver.Text(static_cast<int>(MaterialItem::HolderList)).ToUtf8();
                    shownDepth = paneDriver.Text(static_cast<int>(MaterialItem::BladeDepthList)).ToUtf8();
                }
            }
            CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut));
        });
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
    AnswerAsMachineOf(machine, brand.GetDriverKind());
    EXPECT_TRUE(flow.RunCutCommand(brand, 0));
    EXPECT_EQ(shownBlade, "Auto Blade");
    EXPECT_EQ(shownDepth, "2");
    EXPECT_NE(machine.received.find("TF2,1\x03"), std::string::npos) << machine.received;

    const SimulatedCut windowless = Cut(Fresh("Silhouette CAMEO 4", "CAMEO 4 Pro"));
    EXPECT_NE(windowless.bytes.find("TF2,1\x03"), std::string::npos) << windowless.bytes;
}

TEST_F(CutWithoutWindowsTest, ATypedPseudoTerminalGetsEveryByteOfALargeCut)
{
    // The machine is the far end of a pseudo-terminal, reached by its typed
    // path through the system's own serial transport.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    termios raw{};
    ASSERT_EQ(tcgetattr(master, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(master, TCSANOW, &raw), 0);
    for (int i = 0; i < 6400; ++i)
        AddCircle(0.3 + (i % 80) * 0.14, 0.3 + (i / 80) * 0.14, 0.06);

    CQN_VeskCutter& brand = Fresh("Plotter Generic", "HPGL");
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.last_kind = static_cast<std::int32_t>(ConnKind::Serial);
    CQN_DevicePort typed;
    typed.kind = ConnectionKind::Serial;
    typed.number = 9;
    typed.path = CQN_WideString(path);
    model.SetPort(&typed);

    std::string received;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        char buffer[65536];
        while (!done.load()) {
            pollfd poll{master, POLLIN, 0};
            if (::poll(&poll, 1, 50) > 0 && (poll.revents & POLLIN) != 0) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    received.append(buffer, static_cast<std::size_t>(n));
            }
        }
        // What is still on its way after the cut ended.
        for (pollfd poll{master, POLLIN, 0}; ::poll(&poll, 1, 200) > 0 && (poll.revents & POLLIN) != 0;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    CQN_LinuxTransportFactory transports(SystemDeviceAccess());
    CQN_VeskDriversFactory drivers(transports, clock);
    RegisterDriverFactory(&drivers);
    CQN_VeskWindowlessCutHost windowless(&document, host.options);
    CQN_VeskCutWithoutWindows run;
    bool ok = false;
    {
        CQN_VeskCutUI flow(windowless);
        ok = flow.RunCutWithoutWindows(brand, run);
    }
    done = true;
    reader.join();
    RegisterDriverFactory(&factory);
    ::close(master);
    EXPECT_TRUE(ok) << (run.messages.empty() ? std::string() : run.messages.front());

    // The same cut on the simulated machine gives the bytes the line must carry.
    Fresh("Plotter Generic", "HPGL");
    const SimulatedCut expected = Cut(brand);
    ASSERT_GT(expected.bytes.size(), 2u * 1000 * 1000);
    EXPECT_EQ(received.size(), expected.bytes.size());
    EXPECT_TRUE(received == expected.bytes) << "every byte, in order";
}

// The Silhouette SD keeps 0.2, 0.8, 0.2 and 0.2 inch (left, right, top,
// bottom) of the mat out of the cut. On the vertical 12 x 12 inch mat the
// design's x runs over the mat's top to bottom, 0.2 to 11.8 inches, and its y
// over left to right, 0.2 to 11.2; the machine counts 508 steps to the inch,
// y first. Lines across the whole mat are cut from edge to edge of that area.
TEST_F(CutWithoutWindowsTest, TheCutStaysInsideTheCuttableAreaOfTheCutterInUse)
{
    AddLine(0, 1, 12, 1);
    AddLine(1, 0, 1, 12);
    const SimulatedCut cut = Cut(Fresh("Silhouette SD", "SD"));
    ASSERT_TRUE(cut.ok);
    // Each stroke as the two ranges it covers: machine y, then machine x.
    std::vector<std::array<double, 4>> lines;
    const std::regex stroke(R"(M(\d+),(\d+)\x03?D(\d+),(\d+))");
    for (auto it = std::sregex_iterator(cut.bytes.begin(), cut.bytes.end(), stroke);
         it != std::sregex_iterator(); ++it) {
        const double y0 = std::stod((*it)[1]), x0 = std::stod((*it)[2]);
        const double y1 = std::stod((*it)[3]), x1 = std::stod((*it)[4]);
        lines.push_back({std::min(y0, y1), std::max(y0, y1), std::min(x0, x1), std::max(x0, x1)});
    }
    ASSERT_EQ(lines.size(), 2u) << cut.bytes;
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return a[1] - a[0] < b[1] - b[0]; });
    constexpr double kInch = 508;
    const std::array<std::array<double, 4>, 2> expected{{
        {1 * kInch, 1 * kInch, 0.2 * kInch, 11.8 * kInch}, // the design's x line
        {0.2 * kInch, 11.2 * kInch, 1 * kInch, 1 * kInch}, // the design's y line
    }};
    for (std::size_t l = 0; l < 2; ++l)
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(lines[l][i], expected[l][i], 1.0)
                << "line " << l << " value " << i << ": " << cut.bytes;
}
