// What the effect dialogs reach of the main window through its panel host:
// new objects as the step "Add shape", and the end of a tool's edit.
#include "WorkspaceFixture.h"

#include "app/WorkspaceLibrary.h"
#include "canvas/ControlMatUI.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "foundation/system/SystemInfo.h"
#include "fxdialogs/effects/ExtrudeDialog.h"
#include "generators/MonogramFixtures.h"
#include "model/object/DerivedSettings.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

TEST_F(WorkspaceFixture, DialogsAddObjectsThroughThePanelHostAsOneStep)
{
    CQN_VeskPanelHost& host = *window->GetPanelHost();
    const std::size_t before = UndoCount();
    auto square = documentfixtures::MakeRect(3, 2, 1, 1);
    CQN_VeskObject* added = square.get();
    ASSERT_TRUE(host.AddObject(std::move(square), CQN_VeskPanelHost::AddAtOrigin));
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(UndoText(), "Undo (Add shape)");
    EXPECT_EQ(Position(*added), std::make_pair(0.0, 0.0));
    ASSERT_EQ(Selection().Count(), 1u);
    EXPECT_EQ(Selection().GetObject(0), added);

    // The flag values are the window's own.
    EXPECT_EQ(static_cast<unsigned>(CQN_VeskWorkspaceUI::AddPrintAndCut),
              static_cast<unsigned>(CQN_VeskPanelHost::AddPrintAndCut));

    boxAnswer = static_cast<int>(MessageBoxResult::No);
    Run(Command::CloseAllProjects);
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    EXPECT_FALSE(host.AddObject(documentfixtures::MakeRect(0, 0, 1, 1), 0)) << "no page, nothing added";
}

TEST_F(WorkspaceFixture, ExtrudeAddsOneShapeBelowTheLowerSelectedObject)
{
    CQN_VeskObject* lower = AddSquare(1, 1);
    CQN_VeskObject* upper = AddSquare(1.5, 1.5);
    CQN_VeskObject* parent = lower->GetParent();
    ASSERT_NE(parent, nullptr);
    const std::size_t children = parent->GetChildCount();
    ScriptDialogs();
    std::size_t previewed = 0;
    std::string offsetShown;
    bool openWithoutDepth = false;
    double storedOffset = 0;
    const bool shared = GetAppOptions().fx_auto_update;
    GetAppOptions().fx_auto_update = false; // its own box is ticked whatever the shared flag
    Document().units = DocumentUnit::Millimetre;
    scripts[497].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        previewed = Page().pending[1].size();
        offsetShown = driver.Text(1510).ToUtf8String();
        driver.ClearText(1511);
        driver.Click(kIdOk);
        openWithoutDepth = !dialog.HasEnded();
        driver.Type(1511, "10");
        driver.ClearText(1510);
        driver.Type(1510, "50");
        driver.Click(1515);
        storedOffset = dynamic_cast<CQN_VeskFxExtrudeDialog&>(dialog).GetSettings().offsetX;
        driver.Click(kIdOk);
    });
    Run(Command::Show3dExtrudeDialog);
    EXPECT_EQ(previewed, 3u) << "previews on opening: the shape and a copy of each square";
    EXPECT_EQ(offsetShown.substr(0, 6), "25.400");
    EXPECT_TRUE(openWithoutDepth);
    EXPECT_NEAR(storedOffset, 50 / 25.4, 1e-9) << "50 mm";
    EXPECT_TRUE(Page().pending[1].empty());
    ASSERT_EQ(parent->GetChildCount(), children + 1);
    std::size_t at = 0;
    while (parent->Children()[at].get() != lower)
        ++at;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(parent->Children()[at - 1]->name.ToUtf8String(), "3D Extrude");
    EXPECT_EQ(UndoText(), "Undo (3D Extrude)");
    EXPECT_EQ(upper->GetParent(), parent);
    Run(Command::Undo);
    EXPECT_EQ(parent->GetChildCount(), children);
    GetAppOptions().fx_auto_update = shared;
}

namespace {

/// The colour (r, g, b) the mat canvas shows at the mat point (x, y), inches.
std::array<int, 3> ShownAt(CQN_VeskControlMat& canvas, double x, double y)
{
    double dx = 0, dy = 0;
    canvas.MatToDevice(x, y, dx, dy);
    CQN_DrawingContext& surface = canvas.GetDocumentSurface();
    const std::uint8_t* p =
        surface.GetData() + static_cast<int>(dy) * surface.GetStride() + 4 * static_cast<int>(dx);
    return {p[2], p[1], p[0]};
}

CQN_VeskObject* MakeRed(CQN_VeskObject* object)
{
    object->SetFillType(FillType::Color);
    object->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    return object;
}

constexpr std::array<int, 3> kRed{255, 0, 0};

} // namespace

// The drop shadow's preview lies under the design: the selected square stays
// drawn over its shadow, with "Remove foreground" ticked too.
TEST_F(WorkspaceFixture, TheDropShadowPreviewKeepsTheDesignOverTheShadow)
{
    MakeRed(AddSquare(1, 1));
    ScriptDialogs();
    std::vector<std::array<int, 3>> centre, shadowOnly;
    scripts[941].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        for (const bool remove : {false, true}) {
            if (remove)
                driver.Click(2305);
            driver.Click(1947); // Update Preview
            EXPECT_FALSE(Page().pending[1].empty()) << remove;
            centre.push_back(ShownAt(*window->GetMatCanvas(), 1.5, 1.5));
            // Beyond the square's lower right corner only the shadow shows.
            shadowOnly.push_back(ShownAt(*window->GetMatCanvas(), 2.05, 2.05));
        }
        driver.Click(kIdCancel);
    });
    Run(Command::ShowDropShadowDialog);
    ASSERT_EQ(centre.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(centre[i], kRed) << "remove foreground " << i;
        for (const int channel : shadowOnly[i])
            EXPECT_NEAR(channel, 128, 1) << "the grey shadow, remove foreground " << i;
    }
}

// The extrude preview lies under the design, as the shape does after OK: a
// blue circle stays blue over its grey sides, which show beyond it. The
// defaults move the sides half an inch down and right.
TEST_F(WorkspaceFixture, TheExtrudePreviewKeepsTheDesignOverTheShape)
{
    auto circle = std::make_unique<CQN_VeskObjectShape>();
    circle->path_list.AddCircle({UnitsPerInch, UnitsPerInch, 2 * UnitsPerInch, 2 * UnitsPerInch});
    circle->UpdateVisualBounds();
    circle->SetFillType(FillType::Color);
    circle->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    CQN_VeskObject* added = circle.get();
    ASSERT_TRUE(Page().AddObject(std::move(circle), 0, nullptr));
    Selection().Add(added);
    ScriptDialogs();
    std::array<int, 3> centre{}, sides{};
    scripts[497].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        dynamic_cast<CQN_VeskFxExtrudeDialog&>(dialog).ShowExtrudePreview();
        EXPECT_FALSE(Page().pending[1].empty());
        centre = ShownAt(*window->GetMatCanvas(), 1.5, 1.5);
        sides = ShownAt(*window->GetMatCanvas(), 2.2, 2.2);
        driver.Click(kIdCancel);
    });
    Run(Command::Show3dExtrudeDialog);
    EXPECT_EQ(centre, (std::array<int, 3>{0, 0, 255}));
    for (const int channel : sides)
        EXPECT_NEAR(channel, 128, 1) << "the grey sides beyond the circle";
}

// A latticed design shows its lattice over the extrude preview, as on the
// mat and after OK. A 2 in blue square at (1, 1) with 0.1 in bars 0.3 in
// apart, upright and centred on it: bars at 0.75-0.85 in and 1.15-1.25 in
// from its corner, so a hole lies around 0.6 in, a crossing at 0.8 in.
TEST_F(WorkspaceFixture, TheExtrudePreviewShowsALatticedDesignWithItsHoles)
{
    constexpr std::array<int, 3> kBlue{0, 0, 255};
    CQN_VeskObject* square = AddSquare(1, 1, 2);
    square->SetFillType(FillType::Color);
    square->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    CQN_VeskLatticeSettings lattice;
    lattice.angle = 0;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    ASSERT_NE(square->side.Get().lattice_shape, nullptr);
    Selection().Clear();
    Selection().Add(square);
    ScriptDialogs();
    std::array<int, 3> hole{}, crossing{};
    scripts[497].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        dynamic_cast<CQN_VeskFxExtrudeDialog&>(dialog).ShowExtrudePreview();
        EXPECT_FALSE(Page().pending[1].empty());
        hole = ShownAt(*window->GetMatCanvas(), 1.6, 1.6);
        crossing = ShownAt(*window->GetMatCanvas(), 1.8, 1.8);
        driver.Click(kIdCancel);
    });
    Run(Command::Show3dExtrudeDialog);
    EXPECT_NE(hole, kBlue) << "a hole of the lattice";
    EXPECT_EQ(crossing, kBlue) << "two bars of the lattice crossing";
}

// An OK refused for an empty box takes the extrude preview off the mat: the
// mat beyond the design is clear again at once, not at the next repaint.
TEST_F(WorkspaceFixture, ARefusedExtrudeOkTakesThePreviewOffTheMat)
{
    MakeRed(AddSquare(1, 1));
    ScriptDialogs();
    std::array<int, 3> previewed{}, refused{}, design{};
    bool open = false;
    scripts[497].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        previewed = ShownAt(*window->GetMatCanvas(), 2.3, 2.3);
        driver.ClearText(1511);
        driver.Click(kIdOk);
        open = !dialog.HasEnded();
        refused = ShownAt(*window->GetMatCanvas(), 2.3, 2.3);
        design = ShownAt(*window->GetMatCanvas(), 1.5, 1.5);
        driver.Click(kIdCancel);
    });
    Run(Command::Show3dExtrudeDialog);
    ASSERT_TRUE(open);
    for (const int channel : previewed)
        EXPECT_NEAR(channel, 128, 1) << "the grey shape beyond the square while it shows";
    EXPECT_TRUE(Page().pending[1].empty());
    EXPECT_NE(refused, previewed);
    EXPECT_EQ(design, kRed);
}

// When the maker builds nothing, OK closes and still records the step.
TEST_F(WorkspaceFixture, AnExtrudeOkThatBuildsNothingStillRecordsItsStep)
{
    Selection().Clear();
    const std::size_t before = UndoCount();
    ScriptDialogs();
    scripts[497].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdOk); });
    Run(Command::Show3dExtrudeDialog);
    ASSERT_EQ(shown, std::vector<int>{497});
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(UndoText(), "Undo (3D Extrude)");
}

TEST_F(WorkspaceFixture, MonogramDialogTellsOfABundleRefusedForEntriesThatShareBytes)
{
    namespace mf = monogramfixtures;
    CQN_AppFolders& folders = GetAppFolders();
    const CQN_FilePath program = folders.Get(AppFolder::Program);
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "monogram-program";
    const std::filesystem::path frames = root / "Monogram" / "Frames";
    std::filesystem::create_directories(frames);
    struct Restore
    {
        CQN_AppFolders& folders;
        CQN_FilePath program;
        std::filesystem::path root;
        ~Restore()
        {
            folders.Set(AppFolder::Program, program);
            std::filesystem::remove_all(root);
        }
    } restore{folders, program, root};
    folders.Set(AppFolder::Program, CQN_FilePath(root.string()));

    const CQN_VeskContentContext& content = window->GetLibrary().Content();
    const std::string svg = mf::BoxesSvg({{"frame", 0, 0, 2, 2}});
    const std::vector<std::uint8_t> package = mf::MonogramPackage(DigiKind::MonogramFrame, "F", svg, content);
    ASSERT_TRUE(mf::WriteBundle(CQN_FilePath((frames / "Good.veskmgf").string()), DigiKind::MonogramFrame,
                                {package}));
    // Two entries, the second pointed at the first one's bytes: the table
    // follows the 12-byte head, offset then length per entry.
    const CQN_FilePath shared((frames / "Shared.veskmgf").string());
    ASSERT_TRUE(mf::WriteBundle(shared, DigiKind::MonogramFrame, {package, package}));
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(shared.GetPathUtf8(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 28u);
    std::copy(bytes.begin() + 12, bytes.begin() + 20, bytes.begin() + 20);
    ASSERT_TRUE(mf::WriteBytes(shared, bytes));

    ScriptDialogs(); // the dialog itself is not shown
    Run(Command::ShowMonogramDialog);
    EXPECT_EQ(boxes, std::vector<std::string>{"Shared.veskmgf\n\nThe design package cannot be read."});
    // The other bundle is listed as before.
    std::vector<std::string> titles;
    for (const EntryPtr& entry : window->GetLibrary().MonogramFrames()->GetLibraryFolder()->Children())
        titles.push_back(entry->title.ToUtf8String());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Good"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Shared"), titles.end());
}

TEST_F(WorkspaceFixture, MonogramLibrariesOpenWithTheirHeldConnectionsAndAFreeTemporaryRecord)
{
    // The library's databases as start-up opens them, in a data folder of
    // the test's own (the fixture's window has none).
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "monogram-data";
    std::filesystem::remove_all(data);
    GetAppFolders().Set(AppFolder::Data, CQN_FilePath(data.string()));
    CQN_VeskWorkspaceLibrary& library = window->GetLibrary();
    ASSERT_TRUE(library.OpenDatabaseList());
    struct Close // the process-wide list is left as other tests find it
    {
        CQN_VeskWorkspaceLibrary& library;
        ~Close() { library.DatabaseList()->CloseAll(); }
    } close{library};
    ScriptDialogs(); // the dialog itself is not shown
    Run(Command::ShowMonogramDialog);
    ASSERT_NE(library.MonogramFrames(), nullptr);
    const std::string run = EnsureRunTempFolder();
    ASSERT_FALSE(run.empty());
    const struct
    {
        CQN_VeskMyLibraryManager_Monogram* monograms;
        const char* database;
        const char* temporary;
    } kinds[] = {{library.MonogramFrames(), "MonogramFrame.dat", "veskmonogramframe"},
                 {library.MonogramTexts(), "MonogramText.dat", "veskmonogramtext"}};
    for (const auto& kind : kinds) {
        EXPECT_TRUE(kind.monograms->IsHeldConnectionOpen()) << kind.database;
        EXPECT_TRUE(std::filesystem::exists(data / kind.database)) << kind.database;
        ASSERT_NE(kind.monograms->GetLibraryFolder(), nullptr) << kind.database;
        const std::vector<CQN_VeskMonogramTempRecord>& records = kind.monograms->TempRecords();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const CQN_VeskMonogramTempRecord& record) {
                                    return !record.inUse &&
                                           record.path.GetPathUtf8() == run + "/" + kind.temporary;
                                }))
            << kind.temporary;
    }
}

TEST_F(WorkspaceFixture, EffectDialogsOpenOverTheSelectionWithTheirChoicesWhole)
{
    // Opened from the menu, the dialogs fill their lists and previews from
    // the selection; every choice shown must still be readable.
    // They also fit a full-HD screen at scale 2 (960 x 540 logical pixels,
    // without a 32-pixel panel).
    ScriptDialogs();
    AddSquare(1, 1);
    AddSquare(3, 2);
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 32, 960, 540};
        return true;
    });
    for (const auto& [command, number] :
         {std::pair{Command::ShowRhinestoneDialog, 388}, std::pair{Command::ShowSymmetricalMirrorDialog, 944},
          std::pair{Command::EditDataSources, 1362}}) {
        std::vector<std::string> problems;
        bool opened = false;
        scripts[number].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
            opened = true;
            problems = driver.CheckLayout();
            for (const std::string& problem : driver.CheckFitsWorkArea())
                problems.push_back(problem);
            driver.CloseBox();
        });
        Run(command);
        EXPECT_TRUE(opened) << number;
        EXPECT_EQ(problems, std::vector<std::string>{}) << number;
    }
    (void)SetMonitorWorkAreaSource(screen);
}

// Undo of Effects > Lattice takes the lattice off the objects it was given
// to, a group's members included, and Redo puts it back: what is drawn and
// cut is what is set.
TEST_F(WorkspaceFixture, UndoOfALatticeTakesItOffAndRedoPutsItBack)
{
    for (const bool grouped : {false, true}) {
        ASSERT_TRUE(window->NewProject());
        CQN_VeskObject* square = AddSquare(1, 1);
        if (grouped) {
            AddSquare(3, 1);
            Run(Command::Group);
        }
        const char* which = grouped ? "group member" : "square";
        Run(Command::ShowLatticeDialog); // answered with OK
        ASSERT_EQ(UndoText(), "Undo (Lattice)") << which;
        ASSERT_NE(square->side.Get().lattice_shape.get(), nullptr) << which;

        Run(Command::Undo);
        EXPECT_EQ(square->side.Get().lattice_settings.get(), nullptr) << which;
        EXPECT_EQ(square->side.Get().lattice_shape.get(), nullptr) << "undo left the lattice drawn on the " << which;

        Run(Command::Redo);
        EXPECT_NE(square->side.Get().lattice_settings.get(), nullptr) << which;
        ASSERT_NE(square->side.Get().lattice_shape.get(), nullptr) << "redo left the " << which << " without its lattice";
        const CQN_VeskBounds l = square->side.Get().lattice_shape->GetBounds(), o = square->GetBounds();
        EXPECT_NEAR(l.x0 / 96, o.x0 / 96, 0.2) << which;
        EXPECT_NEAR(l.x1 / 96, o.x1 / 96, 0.2) << which;
    }
}
