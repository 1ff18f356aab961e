// The HPGL cut run, its output and the dialect table, against a simulated
// machine and a test clock.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/commands/HpglCommandBuilder.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettingsToolData.h"
#include "document/Progress.h"
#include "drivers/DriverFixtures.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedProtocols.h"
#include "drivers/brands/DeviceRoland.h"
#include "drivers/brands/DeviceSkyCut.h"
#include "drivers/brands/DeviceSumma.h"
#include "drivers/dialect/DeviceAmCoZa.h"
#include "drivers/hpgl/HpglDialect.h"
#include "foundation/log/DebugLog.h"
#include "model/object/ObjectShape.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarks.h"
#include "transports/VeskUsb_Base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so the result can be compared byte for byte with what a
// machine received. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path TempFolder()
{
    // The variable is looked up once and tested, because a path must not be built from a null
    // pointer.
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp");
}

/// A mark set laid out by hand: its area (inches) and segment marks along x.
class SegmentedMarks : public CQN_VeskRegMarksBase
{
public:
    // The area is in inches and the spacing in millimetres, hence the division by 25.4. Mark i
    // stands (i + 1) spacings from the left edge: with 25.4 mm and one mark it is 1 inch in. No
    // marks means no segments.
    SegmentedMarks(const MarkRect& area, double spacingMm, int marks)
    {
        area_ = area;
        segmentsX_ = marks > 0;
        spacingX_ = spacingMm;
        for (int i = 0; i < marks; ++i)
            segmentPoints_[0].push_back({area.left + (i + 1) * spacingMm / 25.4, area.top});
    }
};

class HpglDriver : public ::testing::Test
{
protected:
    // At 1016 steps per inch the default triangle is 4 x 3 inches, 4064 x 3048 steps. The job
    // calls shape when it is built, so a test can replace the shape after this constructor has
    // run.
    HpglDriver()
    {
        brand.model->uid = brand.model->uix = brand.model->uiy = 1016;
        context.jobNames = {"Triangle"};
        context.buildJob = [this](std::size_t, CQN_VeskCommandBuilderBase& builder) { shape(builder); };
    }

    // The kind must have a row in the dialect table. Brands with classes of their own, such as
    // Roland, Summa and SkyCut here, are made directly by their tests.
    std::unique_ptr<CQN_VeskDeviceHpglDialect> Driver(DriverKind kind)
    {
        const HpglDialectRow* row = FindHpglDialect(kind);
        EXPECT_NE(row, nullptr);
        return std::make_unique<CQN_VeskDeviceHpglDialect>(*row, brand, clock, machine);
    }

    DriverTestBrand brand;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
    std::function<void(CQN_VeskCommandBuilderBase&)> shape = Triangle;
};

// Two things choose the dialect: the model, as with Secabo's three forms, and the model's command
// language, as with Ramtin's two. The whole output is compared, so the start, the moves and the
// end of page are covered together.
TEST_F(HpglDriver, BrandsSpeakTheirDialects)
{
    struct Case
    {
        DriverKind kind;
        int model;
        std::int32_t language;
        const char* bytes;
    };
    const std::int32_t hpgl = static_cast<std::int32_t>(CommandLanguage::Hpgl);
    const std::int32_t dmpl = static_cast<std::int32_t>(CommandLanguage::Dmpl);
    for (const auto& [kind, model, language, bytes] : std::initializer_list<Case>{
             {DriverKind::Redsail, 0, hpgl, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;PG;"},
             {DriverKind::Refine, 0, hpgl, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0 U F @ "},
             {DriverKind::Secabo, 0, hpgl, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0 @ "},
             {DriverKind::Secabo, 1, hpgl, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;PG;"},
             {DriverKind::Secabo, 2, hpgl, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {DriverKind::Ramtin, 0, dmpl, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0 U F @ "},
             {DriverKind::Ramtin, 0, hpgl, "IN;PA;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {DriverKind::JiaChen, 0, hpgl,
              "IN;PU;PA;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;U F U @"},
         }) {
        // The machine is shared by the rows of the table, so its bytes are cleared before each
        // run.
        machine.received.clear();
        brand.SetModelIndex(model);
        brand.model->cmd_lang = language;
        auto driver = Driver(kind);
        EXPECT_TRUE(driver->Cut(context, &progress)) << driver->Row().className;
        EXPECT_EQ(driver->error, DriverError::None);
        EXPECT_EQ(machine.received, bytes) << driver->Row().className << " model " << model;
    }
}

// Some rows send a command per point and others gather a run of pen-down points behind one "PD" or
// "D". PlotterGeneric model 2 sends nothing at all and still reports success.
TEST_F(HpglDriver, RunDialectsAndModelTextsOfTheSecondRows)
{
    struct Case
    {
        DriverKind kind;
        int model;
        bool speedCommands;
        const char* bytes;
    };
    CQN_VeskCutterSettingsToolData* tool = brand.model->ToolData().GetCutEntry(0);
    ASSERT_NE(tool, nullptr);
    // Three different values show which field ends in which command: spu comes out as "US5", spc
    // as "VS7" and prs as "!FS90", for those rows that send speeds at all.
    tool->spu = 5, tool->spc = 7, tool->prs = 90;
    for (const auto& [kind, model, speedCommands, bytes] : std::initializer_list<Case>{
             {DriverKind::CutOk, 0, false, "IN;LT;SP1;\r\nPU4064,0;PD0,3048,4064,3048,4064,0;PU0,0;PG;"},
             {DriverKind::Gazelle, 0, false, "IN;LT;SP1;\r\nPU4064,0;PD0,3048,4064,3048,4064,0;PU0,0;PG;"},
             {DriverKind::Dika, 0, false, ";:H A L0 ECN U U4064,0  D0,3048 ,4064,3048 ,4064,0U0,0  U F @ "},
             {DriverKind::Helo, 0, false, ";:H A L0 ECN U U4064,0 D0,3048,4064,3048,4064,0 U0,0  U F @ "},
             {DriverKind::Katana, 0, false,
              ";:H A L0 ECN U P1;U4064,0 D0,3048,4064,3048,4064,0 U0,0  U F @ "},
             {DriverKind::Rabbit, 0, false,
              ";:H A L0 ECN U P1;U4064,0 D0,3048,4064,3048,4064,0 U0,0  U F @ "},
             {DriverKind::PlotterGeneric, 0, false,
              "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {DriverKind::PlotterGeneric, 1, false,
              ";:H A L0 ECN U  U4064,0 D0,3048 ,4064,3048 ,4064,0 U0,0 U F @ "},
             {DriverKind::PlotterGeneric, 2, false, ""},
             {DriverKind::Kaspel, 0, false,
              ";:H A L0 ECN U;P0;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0; U @;"},
             {DriverKind::Parvel, 0, false, ";:H A L0 ECN U;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0; U @;"},
             {DriverKind::Vevor, 0, false,
              ";:H A L0 ECN U SP1;SP1;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0; U @ @ "},
             {DriverKind::Vevor, 6, false, "IN;PA;SP1;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::SilverBullet, 1, false, "IN;PA;SP1;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::SilverBullet, 0, true,
              ";:H A L0 ECN U PA;US5;VS7;!FS90;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::BlackCatHpgl, 2, false,
              "CO;:H A L0 ECN U U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::BlackCatHpgl, 0, true,
              ";:H A L0 ECN U PA;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::Ystrom, 0, true,
              ";:H A L0 ECN U PA;P1;US5;VS7;!FS90;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::OmniSignPlus, 0, false,
              ";:H A L0 ECN U PA;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;!PG;"},
             {DriverKind::Mutoh, 0, false, "IN;PA;SP0;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0; PU;PG;"},
             {DriverKind::MyCut, 0, false, "IN;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0; !PG;"},
         }) {
        machine.received.clear();
        brand.SetModelIndex(model);
        // This option turns the speed and force commands on. BlackCat sends none in this cut even
        // with it, while SilverBullet model 0 and Ystrom send all three.
        brand.model->use_softsp = speedCommands;
        auto driver = Driver(kind);
        EXPECT_TRUE(driver->Cut(context, &progress)) << driver->Row().className;
        EXPECT_EQ(machine.received, bytes) << driver->Row().className << " model " << model;
    }
}

TEST_F(HpglDriver, AStreamedCutIsPlacedAndMirroredByTheWholeJob)
{
    // The triangle spans 0 to 4064 by 0 to 3048 steps. "Mirror H" reflects
    // its y about 1524; the centre mode moves its middle (2032, 1524) onto
    // the origin. Both need the whole job before the first point goes out.
    struct Case
    {
        bool centre;
        bool mirror;
        const char* bytes;
    };
    // The centre mode gives points such as (-2032, 1524). Without this permission negative
    // coordinates are held at 0 and the shape would be flattened against the axes.
    brand.model->allow_negative = true;
    for (const auto& [centre, mirror, bytes] : std::initializer_list<Case>{
             {true, false, "IN;PA;PU;PU2032,-1524;PD-2032,1524;PD2032,1524;PD2032,-1524;PU0,0;!PG;"},
             {false, true, "IN;PA;PU;PU4064,3048;PD0,0;PD4064,0;PD4064,3048;PU0,0;!PG;"},
             {true, true, "IN;PA;PU;PU2032,1524;PD-2032,-1524;PD2032,-1524;PD2032,1524;PU0,0;!PG;"},
         }) {
        machine.received.clear();
        // For the first point (4064, 0), centring gives (2032, -1524) and mirroring gives (4064,
        // 3048). With both, the mirrored y of 3048 is centred to 1524.
        brand.model->cutmode = static_cast<std::int32_t>(centre ? CutMode::Center : CutMode::Wysiwyg);
        context.mirrorY = mirror;
        auto driver = Driver(DriverKind::PlotterGeneric);
        EXPECT_TRUE(driver->Cut(context, &progress));
        EXPECT_EQ(machine.received, bytes) << "centre " << centre << ", mirror " << mirror;
    }
}

TEST_F(HpglDriver, TheOriginModePutsTheJobsCornerOnTheModelOffsets)
{
    // The triangle moved by (1000, 2000) steps: the origin mode takes its
    // corner (1000, 2000) to the origin, then the model offsets (10, -5) are
    // added, so (5064, 2000) goes out as (4074, -5). A copies grid that is
    // switched off cuts the job once, whatever its rows and columns.
    brand.model->allow_negative = true;
    brand.model->cutmode = static_cast<std::int32_t>(CutMode::Origin);
    brand.model->box = 10;
    brand.model->boy = -5;
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(5064, 2000);
        builder.LineTo(5064, 2000, 1000, 5048);
        builder.LineTo(1000, 5048, 5064, 5048);
        builder.LineTo(5064, 5048, 5064, 2000);
        builder.EndPath(true);
    };
    // Rows and columns are filled in although copies are off, to show that the switch decides and
    // not the numbers.
    context.copiesEnabled = false;
    context.copyRows = 3;
    context.copyColumns = 2;
    auto driver = Driver(DriverKind::PlotterGeneric);
    EXPECT_TRUE(driver->Cut(context, &progress));
    EXPECT_EQ(machine.received, "IN;PA;PU;PU4074,-5;PD10,3043;PD4074,3043;PD4074,-5;PU0,0;!PG;");
    // The grid is brought back to one copy with no pitch, so code that loops over rows and columns
    // needs no special case for a single job.
    EXPECT_EQ(driver->copyColumns, 1);
    EXPECT_EQ(driver->copyRows, 1);
    EXPECT_EQ(driver->copyPitchX, 0);
    EXPECT_EQ(driver->copyPitchY, 0);
    // The cut has already given the connection back, so this call finds nothing left to close and
    // must still succeed.
    EXPECT_TRUE(driver->Release()) << "a second Release is harmless";
}

TEST_F(HpglDriver, TheSecondHoldersOffsetLeavesTheFirstHoldersCutWhereItIs)
{
    // Holder 1 sits (500, -300) steps from holder 0; the triangle is cut with
    // holder 0 and the head returns to the origin, as without that offset.
    brand.model->allow_negative = true;
    // The offset belongs to holder 1 alone. Were it applied to holder 0, the triangle would shift
    // by 500 steps and the way home would miss the origin.
    brand.model->rtox = 500;
    brand.model->rtoy = -300;
    auto driver = Driver(DriverKind::PlotterGeneric);
    EXPECT_TRUE(driver->Cut(context, &progress));
    EXPECT_EQ(machine.received, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;");
}

TEST_F(HpglDriver, EachCutLogsItsOwnRunOnTheDesktopUnderTheBrandsName)
{
    // The log goes to a folder below HOME, so that variable must be set for this test.
    const fs::path desktop = fs::path(std::getenv("HOME")) / "Desktop";
    fs::create_directories(desktop);
    // A separator in the brand's name stays inside the file name.
    const fs::path file = desktop / "VESK_Plotmaker (1_2).txt";
    {
        // An older log is put in place first. The inner block closes the stream, so its text is on
        // disk before the driver opens the same file.
        std::ofstream old(file);
        old << "an earlier run\n";
    }
    // The slash comes back as an underscore in the file name: "(1/2)" becomes "(1_2)". Left as it
    // was, it would name a folder that does not exist.
    brand.SetCompanyName("Plotmaker (1/2)");
    // The log is declared before the driver that holds a pointer to it, so it is destroyed after
    // the driver.
    CQN_DebugLog cutLog;
    auto driver = Driver(DriverKind::PlotterGeneric);
    driver->log = &cutLog;
    EXPECT_TRUE(driver->Cut(context, &progress));
    const std::string logged = ReadFile(file);
    EXPECT_EQ(logged.find("an earlier run"), std::string::npos)
        << "the first line of a run starts the file afresh";
    EXPECT_NE(logged.find("BuildCmds"), std::string::npos) << logged;
}

// Flag 1 sends the head home. Flag 2 leaves it in place and remembers the position for what
// follows. With both set the way home wins and nothing is remembered, as the Dgi row with flags 3
// shows, and with 0 neither happens.
TEST_F(HpglDriver, EndOfJobVariants)
{
    struct Case
    {
        DriverKind kind;
        int model;
        std::int32_t flags;
        // Some rows, such as Bridge, end a job only if one was begun; Asc365, CutOk and
        // SilverBullet send their end without that.
        bool initialised;
        // Text still waiting when the end comes is sent by some rows ("x!PG;") and dropped by
        // others ("U0,0 @ "), so the table sets it for each row.
        const char* pending;
        const char* bytes;
        bool remembers;
    };
    for (const auto& [kind, model, flags, initialised, pending, bytes, remembers] :
         std::initializer_list<Case>{
             {DriverKind::Redsail, 0, 1, true, "", "PU0,0;PG;", false},
             {DriverKind::Redsail, 0, 2, true, "", "PG;", true},
             {DriverKind::Dgi, 0, 2, true, "", "PU;", true},
             {DriverKind::Dgi, 0, 3, true, "", "PU0,0;PU; ", false},
             {DriverKind::Dgi, 0, 0, true, "", "PU; ", false},
             {DriverKind::Liyu, 0, 2, true, "", "!PG;", true},
             {DriverKind::Bridge, 0, 1, false, "", "", false},
             {DriverKind::Bridge, 0, 1, true, "x", "U0,0 U F @ ", false},
             {DriverKind::Quellmark, 0, 1, true, "", "PU0,0;", false},
             {DriverKind::Quellmark, 0, 2, true, "", "", true},
             {DriverKind::Secabo, 0, 1, true, "x", "U0,0 @ ", false},
             {DriverKind::Secabo, 2, 0, true, "x", "x!PG;", false},
             {DriverKind::Secabo, 1, 2, true, "x", "xPG;", true},
             {DriverKind::Asc365, 0, 0, false, "", " UF @ ", false},
             {DriverKind::CutOk, 0, 1, false, "", "PA;PU0,0;PG; ", false},
             {DriverKind::Rheinstern, 0, 2, true, "x", "xPG;", true},
             {DriverKind::SilverBullet, 1, 1, false, "", "SP1;U0,0;!PG;", false},
             {DriverKind::Ystrom, 0, 1, true, "", "U0,0;!PG; ", false},
         }) {
        brand.SetModelIndex(model);
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->FindDevice()) << driver->Row().className << " model " << model;
        // The port is opened by hand instead of through Connect, so no start of a job changes the
        // fields set below.
        ASSERT_TRUE(driver->Connection()->Open({}));
        driver->initialised = initialised;
        // The two coordinates differ from each other and from 0, so a remembered position cannot
        // be mistaken for a reset one or for exchanged axes.
        driver->posX = 300, driver->posY = 400;
        driver->text = pending;
        machine.received.clear();
        driver->SendEndOfJob(flags);
        EXPECT_EQ(machine.received, bytes)
            << driver->Row().className << " model " << model << " flags " << flags;
        EXPECT_EQ(driver->panelShiftX, remembers ? 300 : 0) << driver->Row().className;
        EXPECT_EQ(driver->panelShiftY, remembers ? 400 : 0) << driver->Row().className;
    }
}

// For Ystrom, SendInit marks a job as begun and the first end clears that mark, so an end called
// twice adds nothing to the paper feed.
TEST_F(HpglDriver, OnceOnlyEndsAndInitialisationExtras)
{
    brand.model->use_softsp = true;
    {
        auto driver = Driver(DriverKind::Ystrom);
        ASSERT_TRUE(driver->FindDevice());
        ASSERT_TRUE(driver->Connection()->Open({}));
        driver->SendInit();
        machine.received.clear();
        driver->SendEndOfJob(0);
        EXPECT_EQ(machine.received, "!PG; ");
        driver->SendEndOfJob(0);
        EXPECT_EQ(machine.received, "!PG; ") << "a second end without SendInit sends nothing";
    }
    // Both models send a speed in their initialisation, and the driver keeps that same number in
    // its speed field, where later waits can use it.
    for (const auto& [model, bytes, speed] : std::initializer_list<std::tuple<int, const char*, int>>{
             {1, ";:H A L0 ECN U PA;P1;US8;", 8}, {0, ";:H A L0 ECN U PA;P1;US97;", 97}}) {
        brand.SetModelIndex(model);
        auto driver = Driver(DriverKind::BlackCatHpgl);
        ASSERT_TRUE(driver->FindDevice());
        ASSERT_TRUE(driver->Connection()->Open({}));
        // The context is handed over directly, as Connect would have sent the initialisation
        // before the test could look at it.
        driver->context = context;
        machine.received.clear();
        driver->SendInit();
        EXPECT_EQ(machine.received, bytes);
        EXPECT_EQ(driver->speed, speed);
        EXPECT_TRUE(driver->initialised);
    }
}

// A Roland job is wrapped in a header and a trailer, with the moves between them. The texts are
// kept apart here so that the table holds just the part that changes with model and option.
TEST_F(HpglDriver, RolandFramesEachPassInPjl)
{
    // The literal is split after the escape because E is a hexadecimal digit and would otherwise
    // be read as part of "\x1b".
    const std::string header = "\x1b"
                               "E\x1b%-12345X@PJL RESET\n@PJL SET CAMMGL3 = !FS,ON\n"
                               "@PJL SET CUTQUALITY = 0\n@PJL ENTER LANGUAGE = CAMMGL3\n;IN;PA0,0;!ST1,0;";
    const std::string trailer = "\n\x1b%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n";
    CQN_VeskCutterSettingsToolData* tool = brand.model->ToolData().GetCutEntry(0);
    ASSERT_NE(tool, nullptr);
    // Speed 25 is sent as "VS25" by model 0 and as "VS2.5" by model 8. Force 80 is sent by model 0
    // alone.
    tool->spc = 25, tool->prs = 80;
    {
        // Without a mark set the cut is refused before a byte leaves, even though this is no
        // print-and-cut job.
        CQN_VeskDeviceRoland driver(brand, clock, machine);
        EXPECT_FALSE(driver.Cut(context, &progress)) << "no mark set";
        EXPECT_EQ(driver.error, DriverError::General);
        EXPECT_TRUE(machine.received.empty());
    }
    // A mark set with its default values is enough for the cuts below to run.
    CQN_VeskRegMarks marks;
    brand.marks = &marks;
    struct Case
    {
        int model;
        bool speedCommands;
        std::string moves;
    };
    for (const auto& [model, speedCommands, moves] : std::initializer_list<Case>{
             {0, false, "PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;"},
             {0, true, "VS25;!FS80;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;"},
             // The exchanged axes: y first, speeds in tenths, no force.
             {8, true, "VS2.5;PU0,4064;PD3048,0;PD3048,4064;PD0,4064;PU0,0;"},
         }) {
        machine.received.clear();
        brand.SetModelIndex(model);
        brand.model->use_softsp = speedCommands;
        CQN_VeskDeviceRoland driver(brand, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress)) << model;
        EXPECT_EQ(machine.received, header + moves + trailer) << "model " << model;
    }
}

TEST_F(HpglDriver, RolandDescribesTheCropMarksAndStartsAtTheMarkArea)
{
    // Marks of 5.08 mm (h = 0.1 inch) round an area from (1, 1) to (9, 11)
    // inches: a = b = 101.6, along 1016 x 7.8 = 7924.8, across 1016 x 9.8
    // = 9956.8, truncated. The job starts at the area's far corner mapped
    // onto the machine's axes by the brand's map (here the common one):
    // plain, x from the far edge of the 12-inch mat, (12 - 9) x 1016 = 3048,
    // y = 11 x 1016 = 11176; turned (12 x 24 inches), x = 12 x 1016 - 11176
    // = 1016, y = 24 x 1016 - 1016 = 23368.
    brand.plain = false;
    // The layout, the mark size and the area are written directly, past the checks of the setters,
    // so the numbers of the crop mark command follow from these three alone.
    struct AreaMarks : CQN_VeskRegMarks
    {
        explicit AreaMarks(int layout)
        {
            layout_ = layout;
            size_ = 5.08;
            area_ = {.left = 1, .top = 1, .right = 9, .bottom = 11};
        }
    };
    struct Case
    {
        int orientation;
        int layout;
        double matHeight;
        double x, y; // a 1000-step stroke along x from here
        const char* cropMarks;
        const char* moves;
    };
    // The stroke goes out less the start of the job: plain, 5000 - 3048 = 1952 and 12000 - 11176 =
    // 824; turned, 2000 - 1016 = 984 and 24000 - 23368 = 632.
    for (const auto& [orientation, layout, matHeight, x, y, cropMarks, moves] : std::initializer_list<Case>{
             {0, 1, 12, 5000, 12000, "@PJL DO CROPMARK 101,101,9956,7924,3\n", ";PU1952,824;PD2952,824;"},
             {1, 3, 24, 2000, 24000, "@PJL DO CROPMARK 101,101,7924,9956,4\n", ";PU984,632;PD1984,632;"},
         }) {
        AreaMarks marks(layout);
        brand.marks = &marks;
        context.orientation = orientation;
        context.matHeight = matHeight;
        // The coordinates are copied into the function, so it does not depend on the loop's
        // variables when the cut calls it later.
        shape = [x = x, y = y](CQN_VeskCommandBuilderBase& builder) {
            builder.ActionCut();
            builder.SetToolData(PlainTool(*builder.GetSettings()));
            builder.MoveTo(x, y);
            builder.LineTo(x, y, x + 1000, y);
            builder.EndPath(false);
        };
        machine.received.clear();
        CQN_VeskDeviceRoland driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        ASSERT_TRUE(driver.Cut(context, &progress));
        EXPECT_NE(machine.received.find(cropMarks), std::string::npos) << machine.received;
        // The moves must follow the fixed start of the job directly, with no mark command of
        // another kind between them.
        EXPECT_NE(machine.received.find(std::string("IN;PA0,0;!ST1,0") + moves), std::string::npos)
            << machine.received;
    }
    // The mark sets lived inside the loop, so the pointer is cleared before it can be used again.
    brand.marks = nullptr;
    brand.plain = true;
}

TEST_F(HpglDriver, RolandSendsEachBladeOffsetOnce)
{
    CQN_VeskDeviceRoland driver(brand, clock, machine);
    CQN_VeskCutterSettingsToolData* tool = brand.model->GetCutToolData(0);
    ASSERT_NE(tool, nullptr);
    tool->bl_off = 10; // steps: 10 / 1016 inch = 250 micrometres
    // Four calls leave two commands in the text, because an offset already sent is not repeated.
    // The action field still follows the last call, so it reads Cut at the end.
    driver.BeginCutAction();
    driver.BeginCutAction();
    driver.BeginDrawAction();
    driver.BeginCutAction();
    EXPECT_EQ(driver.text, "!ST1,250;!ST0;");
    EXPECT_EQ(driver.action, CutAction::Cut);
}

/// A mark set with its corners placed by hand, in steps.
struct PlacedMarks : CQN_VeskRegMarks
{
    // The corner at the bottom right lies 100 steps lower than the one at the bottom left. The
    // distance sent to the machine is 6300 - 200 = 6100 and not the left side's 6000, which shows
    // which corner is used.
    PlacedMarks(int layout, double sizeMm)
    {
        layout_ = layout;
        size_ = sizeMm;
        // top-left, top-right, bottom-left, bottom-right
        expected_ = {MarkPoint{100, 200}, MarkPoint{8100, 200}, MarkPoint{100, 6200}, MarkPoint{8100, 6300}};
    }
};

TEST_F(HpglDriver, SummaStartsAtTheMarkAreaAndMovesItsSensorByItsOffset)
{
    // The area's near corner on a 12-inch mat: (12 - 9) x 1016 = 3048 along,
    // 1 x 1016 across; the job is moved back by both.
    struct AreaMarks : CQN_VeskRegMarks
    {
        // The right edge at 9 and the bottom at 11 inches differ, so a start taken from the wrong
        // edge would give other numbers.
        AreaMarks() { area_ = {.left = 1, .top = 1, .right = 9, .bottom = 11}; }
    } marks;
    brand.marks = &marks;
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        // The stroke begins at (5000, 2000) and is sent at (5000 - 3048, 2000 - 1016) = (1952,
        // 984).
        builder.MoveTo(5000, 2000);
        builder.LineTo(5000, 2000, 6000, 2000);
        builder.EndPath(false);
    };
    {
        CQN_VeskDeviceSumma driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        ASSERT_TRUE(driver.Cut(context, &progress));
        EXPECT_EQ(machine.received.rfind("IN;PA;PU1952,984;PD2952,984;", 0), 0u) << machine.received;
    }
    // The second half moves the sensor and cuts nothing, so it runs without a mark set.
    brand.marks = nullptr;

    brand.model->lx = 100, brand.model->ly = 50;
    CQN_VeskDeviceSumma driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    // The sensor sits beside the blade, so the head must aim off by the model's offset: 1000 + 100
    // and 2000 + 50.
    driver.MoveSensorTo(1000, 2000);
    EXPECT_EQ(machine.received, "PU1100,2050;");
}

// In HPGL the Summa end has a space before "PG;", and in DMPL the job opens and closes with texts
// of its own. The moves are the same in both.
TEST_F(HpglDriver, SummaSpeaksTheModelsLanguage)
{
    const std::int32_t dmpl = static_cast<std::int32_t>(CommandLanguage::Dmpl);
    for (const auto& [language, bytes] : std::initializer_list<std::pair<std::int32_t, const char*>>{
             {1, "IN;PA;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0; PG;"},
             {dmpl, ";:ECN A U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0 U @ "},
         }) {
        machine.received.clear();
        brand.model->cmd_lang = language;
        CQN_VeskDeviceSumma driver(brand, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress));
        EXPECT_EQ(machine.received, bytes) << language;
    }
    // The model still speaks DMPL, the last language of the loop, which is why the short "U5,5 "
    // form is expected. Nothing is connected; the commands stay in the text.
    CQN_VeskDeviceSumma driver(brand, clock, machine);
    driver.MoveTo(5, 5);
    driver.MoveTo(5, 5);
    // The driver remembers the tool mode it announced, so the second call adds no further "P6 ".
    driver.BeginFlexCutSumma();
    driver.BeginFlexCutSumma();
    EXPECT_EQ(driver.text, "U5,5 P6 ")
        << "a pen-up move to where the pen waits and a second FlexCut say nothing";
}

TEST_F(HpglDriver, SummaSendsTheOposBlockBeforeTheJob)
{
    struct Case
    {
        int layout;
        std::int32_t orientation;
        const char* block;
    };
    // This option makes the driver read the marks before the cut. Without a mark set that must
    // stop the job before anything is sent.
    brand.model->mark_read_flags = 1;
    {
        CQN_VeskDeviceSumma driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        EXPECT_FALSE(driver.Cut(context, &progress)) << "no mark set to load";
        EXPECT_EQ(driver.error, DriverError::MarksNotRead);
        EXPECT_TRUE(machine.received.empty());
    }
    // Turning the mat exchanges the two distances, and layout 12 loads the marks with "OPOS_XY" in
    // place of "OPOS". Marks of 5 mm are 5 / 25.4 x 1016 = 200 steps.
    for (const auto& [layout, orientation, block] : std::initializer_list<Case>{
             {0, 0,
              "\x1b;@:SET SPECIAL_LOAD=OPOS.SET MARKER_X_DIS=8000.SET MARKER_Y_DIS=6100."
              "SET MARKER_X_SIZE=200.SET MARKER_Y_SIZE=200.SET MARKER_X_N=2.LOAD_MARKERS.END."},
             {12, 1,
              "\x1b;@:SET SPECIAL_LOAD=OPOS_XY.SET MARKER_X_DIS=6100.SET MARKER_Y_DIS=8000."
              "SET MARKER_X_SIZE=200.SET MARKER_Y_SIZE=200.SET MARKER_X_N=2.LOAD_MARKERS.END."},
         }) {
        PlacedMarks marks(layout, 5.0);
        brand.marks = &marks;
        context.orientation = orientation;
        machine.received.clear();
        CQN_VeskDeviceSumma driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        ASSERT_TRUE(driver.Cut(context, &progress));
        // The block reaches the machine before the job's first move; where
        // the moves land follows the mark area (tested on its own).
        EXPECT_EQ(machine.received.rfind(std::string(block) + "IN;PA;PU", 0), 0u) << machine.received;
        // The end of the job is checked too, so a block that was sent without the job behind it
        // would not pass.
        EXPECT_TRUE(machine.received.ends_with("PU0,0; PG;")) << machine.received;
    }
}

/// A progress window that keeps the messages it was given, notes whether
/// Cancel was enabled while "Scanning..." showed, and may be cancelled then.
struct ScanWatch : CQN_VeskProgress
{
    // Setting the cancel from inside the message call places it at the moment the scan is
    // announced, before the driver goes on. That stands for a user who presses Cancel at once.
    void SetMessageId(int id) override
    {
        messages.push_back(id);
        if (id == 924 && cancelWhileScanning)
            SetCancelRequested(true);
    }
    // The base is called first, so the window behaves as usual. The flag is noted only if the scan
    // message is the latest one, since a button enabled for another step proves nothing about the
    // scan.
    void EnableCancel(bool flag) override
    {
        CQN_VeskProgress::EnableCancel(flag);
        if (flag && !messages.empty() && messages.back() == 924)
            cancelOffered = true;
    }
    // The messages are kept in the order they came, and the last one tells which step is on show.
    std::vector<int> messages;
    bool cancelWhileScanning = false;
    bool cancelOffered = false;
};

TEST_F(HpglDriver, SummaScansWithCancelOfferedAndACancelThenStopsTheCut)
{
    brand.model->mark_read_flags = 1;
    PlacedMarks marks(0, 5.0);
    brand.marks = &marks;
    for (const bool cancel : {false, true}) {
        // A new watch for each pass starts with no cancel requested and no messages left from the
        // pass before.
        ScanWatch watch;
        watch.cancelWhileScanning = cancel;
        machine.received.clear();
        CQN_VeskDeviceSumma driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        // The same scan must lead to a finished cut when left alone and to a refused one when
        // cancelled.
        EXPECT_EQ(driver.Cut(context, &watch), !cancel);
        EXPECT_TRUE(std::find(watch.messages.begin(), watch.messages.end(), 924) != watch.messages.end())
            << "Scanning... is shown";
        EXPECT_TRUE(watch.cancelOffered) << "with its Cancel button enabled";
        if (cancel) {
            EXPECT_EQ(driver.error, DriverError::MarksNotRead);
            // The cancel is seen before the block that loads the marks goes out, so the machine is
            // not left waiting for marks of a job that will not come.
            EXPECT_EQ(machine.received.find("LOAD_MARKERS"), std::string::npos) << "nothing is cut";
        }
    }
}

TEST_F(HpglDriver, ConnectionTestsFindOpenAndSendTheirMoves)
{
    const std::int32_t dmpl = static_cast<std::int32_t>(CommandLanguage::Dmpl);
    struct Case
    {
        const char* name;
        int model;
        std::int32_t language;
        // Each row carries a function that makes its driver, because Roland and Summa have their
        // own classes and the others come from the dialect table.
        std::function<std::unique_ptr<CQN_VeskDevice>()> make;
        const char* bytes;
    };
    // The inner function copies the kind and can be called after this one has returned. It runs
    // inside the loop, after the model and language of the row are set.
    const auto dialect = [this](DriverKind kind) {
        return [this, kind] { return std::unique_ptr<CQN_VeskDevice>(Driver(kind)); };
    };
    const auto roland = [this] {
        return std::unique_ptr<CQN_VeskDevice>(std::make_unique<CQN_VeskDeviceRoland>(brand, clock, machine));
    };
    const auto summa = [this] {
        return std::unique_ptr<CQN_VeskDevice>(std::make_unique<CQN_VeskDeviceSumma>(brand, clock, machine));
    };
    // The moves test more than the link: Roland model 8 goes along the other axis, "PU0,2000"
    // instead of "PU2000,0", and VinylExpress model 5 also sets a speed.
    for (const auto& [name, model, language, make, bytes] : std::initializer_list<Case>{
             {"VinylExpress", 0, 1, dialect(DriverKind::VinylExpress), "IN;PA;PU0,2500;PU0,0; !PG;"},
             {"VinylExpress", 5, 1, dialect(DriverKind::VinylExpress),
              "IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;"},
             {"Roland", 0, 1, roland, "IN;PA;PU2000,0;PU0,0;!PG;"},
             {"Roland", 8, 1, roland, "IN;PA;PU0,2000;PU0,0;!PG;"},
             {"Summa", 0, 1, summa, "IN;PA;SP0;PU0,100;PD0,101;PU0,0; PG;"},
             {"Summa", 0, dmpl, summa, ";:ECN A U0,100 D0,101 U0,0 U e "},
         }) {
        brand.SetModelIndex(model);
        brand.model->cmd_lang = language;
        // Every row runs with and without a machine. The second pass must report NoMachine and
        // leave the buffer empty.
        for (const bool present : {true, false}) {
            machine.present = present;
            machine.received.clear();
            auto driver = make();
            EXPECT_EQ(driver->TestConnection(), present) << name << " model " << model;
            EXPECT_EQ(driver->error, present ? DriverError::None : DriverError::NoMachine) << name;
            EXPECT_EQ(machine.received, present ? bytes : "") << name << " model " << model;
        }
    }
    // The last pass of the loop left the machine absent, so it has to be put back for the final
    // check.
    machine.present = true;
    machine.received.clear();
    EXPECT_TRUE(Driver(DriverKind::Redsail)->TestConnection()) << "a row without a test of its own";
    // The language is still DMPL from the last row, yet Redsail answers in HPGL: this row does not
    // follow the model's language here.
    EXPECT_EQ(machine.received, "IN;PA;PU;PU0,500;PU0,0;PG;");
}

// A Silver Bullet job on the two-holder model that ends on the second
// holder selects the first tool again ("SP1;") before the head goes home; a
// job that ends on the first holder, or the other model, sends nothing more.
TEST_F(HpglDriver, SilverBulletEndsTheJobOnTheFirstTool)
{
    // The second tool stands outside the model's own list and lives as long as the test, because
    // the job function below keeps a pointer to it.
    CQN_VeskCutterSettingsToolData second(*brand.model, 1, ToolKind::Blade);
    second.CopyFrom(*PlainTool(*brand.model));
    // The holder is set after the copy, so that the copy cannot put the first holder's number in
    // its place.
    second.holderIndex = 1;
    // On model 1 the pen is lifted where it stands, "U200,100;", before "SP2;" changes the holder.
    // Model 0 has no holder commands, so the two tools leave no trace in its bytes.
    for (const auto& [model, secondLast, expected] : std::initializer_list<std::tuple<int, bool, const char*>>{
             {1, true, "IN;PA;SP1;U100,100;D200,100;U200,100;SP2;U300,300;D400,300;U400,300;SP1;U0,0;!PG;"},
             {1, false, "IN;PA;SP2;U100,100;D200,100;U200,100;SP1;U300,300;D400,300;U0,0;!PG;"},
             {0, true, ";:H A L0 ECN U PA;U100,100;D200,100;U300,300;D400,300;U0,0;!PG;"}}) {
        brand.SetModelIndex(model);
        machine.received.clear();
        // The order flag is copied into the function, while the second tool is used by reference
        // and must outlive the cut.
        context.buildJob = [&, secondLast = secondLast](std::size_t, CQN_VeskCommandBuilderBase& b) {
            CQN_VeskCutterSettingsToolData* first = PlainTool(*b.GetSettings());
            b.ActionCut();
            // The tool is chosen before each of the two strokes, in one order or the other, so the
            // same job ends on either holder.
            b.SetToolData(secondLast ? first : &second);
            b.MoveTo(100, 100);
            b.LineTo(100, 100, 200, 100);
            b.EndPath(false);
            b.SetToolData(secondLast ? &second : first);
            b.MoveTo(300, 300);
            b.LineTo(300, 300, 400, 300);
            b.EndPath(false);
        };
        auto driver = Driver(DriverKind::SilverBullet);
        ASSERT_TRUE(driver->Cut(context, &progress));
        EXPECT_EQ(machine.received, expected) << "model " << model;
    }
}

TEST_F(HpglDriver, SensorMovesAndTerminators)
{
    // Two different offsets show how each brand applies them to the target (100, 200). AnaGraph
    // goes to (100 + 30, 200 - 40) = (130, 160), CutOk to (70, 240), Rheinstern to (130, 240), and
    // Bridge leaves the point as it is.
    brand.model->lx = 30;
    brand.model->ly = 40;
    struct Case
    {
        DriverKind kind;
        int model;
        // The two texts tell a move that is written at once from one that waits in the buffer, as
        // Dika's does.
        const char* text;    ///< left in the buffer
        const char* written; ///< received by the machine
    };
    for (const auto& [kind, model, text, written] : std::initializer_list<Case>{
             {DriverKind::AnaGraph, 0, "", "PU130,160;"},
             {DriverKind::Dika, 0, "U130,160 ", ""},
             {DriverKind::CutOk, 0, "", "PU70,240;"},
             {DriverKind::Rheinstern, 0, "", "PU130,240;"},
             {DriverKind::Bridge, 0, "", "U100,200 "},
             {DriverKind::SilverBullet, 1, "", "U70,160;"},
             {DriverKind::SilverBullet, 0, "", "U130,160;"},
             // The family's move sends the initialisation first.
             {DriverKind::PCut, 0, "", ";:H A L0 ECN U U100,200 "},
         }) {
        brand.SetModelIndex(model);
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->FindDevice());
        // The port is opened without Connect, so for PCut the initialisation is still to come and
        // its move sends it first.
        ASSERT_TRUE(driver->Connection()->Open({}));
        machine.received.clear();
        driver->MoveSensorTo(100, 200);
        EXPECT_EQ(driver->text, text) << driver->Row().className;
        EXPECT_EQ(machine.received, written) << driver->Row().className << " model " << model;
    }
    for (const auto& [kind, command] : std::initializer_list<std::pair<DriverKind, const char*>>{
             {DriverKind::Redsail, "TB25,22,11;CT1;\n"},
             {DriverKind::Kaspel, "TB26,0,22,11;CT1;\n"},
             {DriverKind::Parvel, "TB26,0,22,11;CT1;"},
             {DriverKind::Vevor, "SC1;MN4;TB25;22,11;CT1;\n"}}) {
        auto driver = Driver(kind);
        // These rows need no mark set to form the command. The arguments are the point (11, 22),
        // which is sent with its second coordinate first.
        driver->RegMarkCommand(nullptr, 0, 0, 11, 22);
        EXPECT_EQ(driver->text, command) << driver->Row().className;
    }
    for (const auto& [kind, written] : std::initializer_list<std::pair<DriverKind, const char*>>{
             {DriverKind::AnaGraph, ";"}, {DriverKind::Redsail, ""}}) {
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->FindDevice());
        ASSERT_TRUE(driver->Connection()->Open({}));
        machine.received.clear();
        // AnaGraph closes with ";" and Redsail with nothing, which is the same split the
        // keep-alive test depends on.
        driver->SendTerminator();
        EXPECT_EQ(machine.received, written) << driver->Row().className;
    }
}

// In print-and-cut mode the Pazzles Mighty Cutter, like the P-Cut, takes its
// origin less the model's sensor offset; kept as it was, every job would land
// off the print by that offset.
TEST_F(HpglDriver, PrintAndCutOriginsLessTheSensorOffset)
{
    // The offset is taken away from the origin already there: 1000 - 30 = 970 and 2000 - 70 =
    // 1930.
    brand.model->lx = 30;
    brand.model->ly = 70;
    for (const DriverKind kind : {DriverKind::PCut, DriverKind::PazzlesMighty}) {
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->Connect(context, &progress));
        driver->SetPrintAndCutMode(true);
        driver->originX = 1000;
        driver->originY = 2000;
        const double rect[4] = {0, 0, 100, 100};
        driver->ComputeMarksOrigin(rect);
        EXPECT_EQ(driver->originX, 970) << driver->Row().className;
        EXPECT_EQ(driver->originY, 1930) << driver->Row().className;
    }
}

TEST_F(HpglDriver, TheDialogsKeepAliveAndResetThroughTheDriverBase)
{
    // The dialogs' status timer keeps the link open with the ";" of the
    // families that close with one; the others send nothing and say so.
    for (const auto& [kind, written, sent] :
         std::initializer_list<std::tuple<DriverKind, const char*, bool>>{{DriverKind::AnaGraph, ";", true},
                                                                          {DriverKind::Ystrom, ";", true},
                                                                          {DriverKind::Redsail, "", false}}) {
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->FindDevice());
        ASSERT_TRUE(driver->Connection()->Open({}));
        machine.received.clear();
        // The calls go through a reference to the base, as the dialogs make them, so the test also
        // shows that the right version is reached from there.
        CQN_VeskDevice& device = *driver;
        // The result says whether anything was sent, so a caller can tell a link that was kept
        // open from a family that has no such command.
        EXPECT_EQ(device.KeepAlive(), sent) << driver->Row().className;
        EXPECT_EQ(machine.received, written) << driver->Row().className;
        EXPECT_FALSE(device.ResetDevice()) << "the HPGL family has no reset";
    }
    CQN_VeskDeviceSkyCut skyCut(brand, clock, machine);
    machine.received.clear();
    // The result is true although no byte goes out: for this driver the call counts as supported.
    EXPECT_TRUE(static_cast<CQN_VeskDevice&>(skyCut).ResetDevice());
    EXPECT_EQ(machine.received, "") << "the SkyCut reset sends nothing";
}

// The machine's bytes serve as the expected value, so the test holds for any dialect without
// naming a byte. Both kinds write to the same path, so the second run must also replace the first
// file completely.
TEST_F(HpglDriver, CutToFileHoldsTheSameBytes)
{
    const fs::path chosen = TempFolder() / "design.plt";
    for (const DriverKind kind : {DriverKind::Redsail, DriverKind::Refine}) {
        machine.received.clear();
        auto toMachine = Driver(kind);
        ASSERT_TRUE(toMachine->Cut(context, &progress));
        auto toFile = Driver(kind);
        // The driver is given a pointer to this string, which stays in scope until the cut has
        // ended.
        const std::string path = chosen.string();
        toFile->SetOutputPath(&path);
        ASSERT_TRUE(toFile->Cut(context, &progress));
        EXPECT_EQ(ReadFile(chosen), machine.received);
        EXPECT_EQ(toFile->GetOutputPath(), nullptr) << "a single job's run ends with the path released";
    }
    // Two cuts went to the machine, one for each kind, and the two cuts to file added no open.
    EXPECT_EQ(machine.opens, 2) << "a cut to file opens no machine";
}

// With several jobs the file name is made of the chosen stem, the job's name and ".plt". Slash and
// backslash in the job's name become underscores, so "Red/Vinyl" gives "sign_Red_Vinyl.plt" and no
// name can lead out of the folder.
TEST_F(HpglDriver, SeveralJobsNameTheirFilesOnceWithSeparatorsReplaced)
{
    context.jobNames = {"Red/Vinyl", "..\\Blue"};
    const fs::path folder = TempFolder() / "jobs";
    fs::create_directories(folder);
    const std::string chosen = (folder / "sign.svg").string();
    auto driver = Driver(DriverKind::Redsail);
    driver->SetOutputPath(&chosen);
    ASSERT_TRUE(driver->Cut(context, &progress));
    ASSERT_NE(driver->GetOutputPath(), nullptr) << "the chosen path serves the next job";
    EXPECT_EQ(*driver->GetOutputPath(), chosen);
    // The same driver goes on with the second job. It needs the chosen path once more, and after
    // this last job the path is released.
    context.currentJob = 1;
    ASSERT_TRUE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->GetOutputPath(), nullptr);
    EXPECT_TRUE(fs::exists(folder / "sign_Red_Vinyl.plt"));
    EXPECT_TRUE(fs::exists(folder / "sign_.._Blue.plt"));
    // The folder must hold nothing but the two results; any other file in it would change the
    // count.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(HpglDriver, FailuresCarryTheirCodes)
{
    {
        machine.present = false;
        auto driver = Driver(DriverKind::Redsail);
        // The search for the machine fails first, so no open is counted in this part.
        EXPECT_FALSE(driver->Cut(context, &progress));
        EXPECT_EQ(driver->error, DriverError::NoMachine);
        machine.present = true;
    }
    {
        // Here the machine is found but cannot be opened. The user is told the same in both cases.
        machine.opens_ok = false;
        auto driver = Driver(DriverKind::Redsail);
        EXPECT_FALSE(driver->Cut(context, &progress));
        EXPECT_EQ(driver->error, DriverError::NoMachine);
        machine.opens_ok = true;
    }
    {
        // A context without a function to build the job is refused at the start. The one open
        // counted is that of the part before.
        CQN_VeskCutContext noJob;
        auto driver = Driver(DriverKind::Redsail);
        EXPECT_FALSE(driver->Cut(noJob, &progress));
        EXPECT_EQ(driver->error, DriverError::General);
        EXPECT_EQ(machine.opens, 1) << "no connection is tried without a job";
    }
    {
        // The folder does not exist and the driver does not make it, so the file cannot be opened.
        const std::string unwritable = (TempFolder() / "missing" / "out.plt").string();
        auto driver = Driver(DriverKind::Redsail);
        driver->SetOutputPath(&unwritable);
        EXPECT_FALSE(driver->Cut(context, &progress));
        EXPECT_EQ(driver->error, DriverError::General);
    }
    // None of the four failures may leave bytes on the machine, where the next job would run into
    // them.
    EXPECT_TRUE(machine.received.empty());
}

TEST_F(HpglDriver, AMachineThatStopsTakingBytesFailsTheCut)
{
    // The link accepts 20 bytes and then nothing more. The driver has to notice that a write made
    // no progress and end the cut instead of trying for ever.
    machine.stopAfter = 20;
    auto driver = Driver(DriverKind::Redsail);
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::General);
    EXPECT_EQ(machine.received.size(), 20u);
}

TEST_F(HpglDriver, ALineThatCannotDeliverItsLastBytesFailsTheCut)
{
    // Every write was taken, but the close found bytes that never left.
    machine.closeFails = true;
    auto driver = Driver(DriverKind::Redsail);
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::General);
    // The failure comes from the single close, not from a second attempt, and the last move had
    // already been accepted, so success of the writes alone does not make the cut a success.
    EXPECT_EQ(machine.closes, 1);
    EXPECT_NE(machine.received.find("PU0,0;"), std::string::npos);
}

TEST_F(HpglDriver, CancelStopsEveryCopyWithCode6)
{
    // Six copies are asked for, so there is plenty left to cut when the cancel comes.
    context.copiesEnabled = true;
    context.copyRows = 2;
    context.copyColumns = 3;
    int paths = 0;
    shape = [&](CQN_VeskCommandBuilderBase& builder) {
        Triangle(builder);
        ++paths;
    };
    auto driver = Driver(DriverKind::Redsail);
    // Without the pause at the end of the job, what is tested is the cancel alone.
    driver->endOfJobDelay = 0;
    // The cancel arrives while the first copy is written.
    machine.stopAfter = -1;
    struct CancellingProgress : CQN_VeskProgress
    {
        // The driver reports its progress while it writes, so the request falls into the middle of
        // the first copy and not before the job.
        void Step(int) override { SetCancelRequested(true); }
    } cancelling;
    EXPECT_FALSE(driver->Cut(context, &cancelling));
    EXPECT_EQ(driver->error, DriverError::Cancelled);
    // The head is not sent home and no page is fed: after a cancel the machine is left where it
    // stopped.
    EXPECT_EQ(machine.received.find("PU0,0;PG;"), std::string::npos) << "no end-of-job moves after a cancel";
    EXPECT_EQ(machine.received.rfind("IN;PA;PU;"), 0u);
    // The search starts after the last pen-down move of the first copy, so any "PD" found there
    // would belong to a second one.
    EXPECT_EQ(machine.received.find("PD", machine.received.find("PD4064,0;") + 1), std::string::npos)
        << "only the first copy was cut";
}

/// A SkyCut driver that records the move back after an advance-and-return pause.
class ReturningSkyCut final : public CQN_VeskDeviceSkyCut
{
public:
    using CQN_VeskDeviceSkyCut::CQN_VeskDeviceSkyCut;
    // The call is recorded and not passed on, so the move back adds no bytes and the test can read
    // its two distances.
    void MoveBackAfterPause(std::int32_t dx, std::int32_t y) override
    {
        ++returns;
        returnDx = dx;
        returnY = y;
    }
    int returns = 0;
    std::int32_t returnDx = 0, returnY = 0;
};

TEST_F(HpglDriver, AdvanceAndReturnWaitsForContinueThenMovesBack)
{
    // "Move the material on by, then return" on a model that allows it: the
    // head advances one inch beyond the furthest point (4064 + 1016 steps),
    // the cut waits for Continue, then moves back by that much.
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::AdvanceRewind);
    // The after-cut choice alone is not enough: the model must also allow this kind of advance.
    brand.model->advance_rewind_allowed = true;
    brand.model->aftercut_adv = 1.0;
    struct ContinuingProgress : CQN_VeskProgress
    {
        // The base is called first and the request is set only when the button is shown. The
        // driver therefore finds Continue already pressed when it begins to wait, and the test
        // cannot hang.
        void ShowRewind(bool flag) override
        {
            CQN_VeskProgress::ShowRewind(flag);
            if (flag)
                SetRewindRequested(true); // the user presses Continue at once
        }
    } continuing;
    ReturningSkyCut driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &continuing));
    EXPECT_NE(machine.received.find("U5080,0;"), std::string::npos) << machine.received;
    EXPECT_EQ(driver.returns, 1);
    // The way back covers the whole distance from the origin, 4064 + 1016 = 5080, and not just the
    // inch of the advance.
    EXPECT_EQ(driver.returnDx, -5080);
    EXPECT_EQ(driver.returnY, 0);
}

TEST_F(HpglDriver, BaseRowsReadTheMarksBeforeAPrintAndCutJob)
{
    // A row that keeps the family's mark reading, on a model whose machine
    // reads the marks and whose mark option asks for it: the marks are read
    // ("TB25", the base mark command) before the job is cut.
    brand.ReadMarksBySensor();
    brand.model->mark_read_flags = 1;
    // A plain mark set is enough, since this test is about when the marks are read and not where
    // they lie.
    CQN_VeskRegMarksBase marks;
    brand.marks = &marks;
    auto driver = Driver(DriverKind::VinylExpress);
    driver->SetPrintAndCutMode(true);
    EXPECT_TRUE(driver->Cut(context, &progress));
    const std::size_t read = machine.received.find("TB25,");
    EXPECT_NE(read, std::string::npos) << machine.received;
    // The position of the mark command is compared with the first pen-down command: marks read
    // after the knife has touched the sheet would be of no use for placing the job.
    EXPECT_LT(read, machine.received.find("PD")) << machine.received;
    // The mark set is a local variable, so the brand must not keep its address beyond this test.
    brand.marks = nullptr;
}

TEST_F(HpglDriver, DriversThatLeaveTheMarksToTheirDialogReadNothingBeforeACut)
{
    // The KNK Force and Vimmer drivers read the marks through the
    // print-and-cut dialog and the Roland machine finds them itself: on a
    // model whose machine reads the marks, the mark option asks for nothing
    // before their print-and-cut job.
    brand.ReadMarksBySensor();
    CQN_VeskRegMarksBase marks;
    brand.marks = &marks;
    // The three kinds have different classes, and the factory makes the right one from the kind.
    CQN_VeskDriversFactory factory(machine, clock);
    for (const DriverKind kind : {DriverKind::KnkForce, DriverKind::Vimmer, DriverKind::Roland}) {
        std::string sent[2];
        // The option's two values also serve as the index of the two results, which are compared
        // after the loop.
        for (const int flags : {0, 1}) {
            brand.model->mark_read_flags = flags;
            machine.received.clear();
            // The answers are set up again for each run, because every driver expects its own
            // machine to reply.
            AnswerAsMachineOf(machine, kind);
            DevicePtr driver = factory.Create(kind, brand);
            ASSERT_NE(driver, nullptr) << DriverClassName(kind);
            driver->SetPrintAndCutMode(true);
            (void)driver->Cut(context, &progress);
            sent[flags] = machine.received;
        }
        // Two empty texts would be equal as well, so the first one must be shown to hold something
        // before the comparison means anything.
        EXPECT_FALSE(sent[0].empty()) << DriverClassName(kind);
        EXPECT_EQ(sent[1], sent[0]) << DriverClassName(kind);
    }
    brand.marks = nullptr;
}

TEST_F(HpglDriver, CopiesRunSerpentineAlongTheCopyDirection)
{
    // A 1 x 1 inch square with 0.5 inch spacing: pitch 1524 steps.
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(0, 0);
        builder.LineTo(0, 0, 1016, 0);
        builder.LineTo(1016, 0, 1016, 1016);
        builder.EndPath(false);
    };
    context.copiesEnabled = true;
    // With this direction the three columns run along the second coordinate: 0, 1524, 3048. The
    // next row lies 1524 along the first and is cut backwards, so the head does not cross the
    // sheet empty between rows.
    context.copyRows = 2;
    context.copyColumns = 3;
    context.copySpacingX = context.copySpacingY = 0.5;
    context.copyDirection = 4;
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    auto driver = Driver(DriverKind::Redsail);
    ASSERT_TRUE(driver->Cut(context, &progress));
    std::string starts;
    // This gathers each pen-up command up to its semicolon. The first one, "PU;", belongs to the
    // initialisation and the last one is the way home; the six between are the starts of the
    // copies.
    for (std::size_t at = machine.received.find("PU"); at != std::string::npos;
         at = machine.received.find("PU", at + 1))
        starts += machine.received.substr(at, machine.received.find(';', at) - at + 1);
    // Brand 96 units -> 1016 steps: spacing 0.5 inch = 508 steps; pitch 1016 + 508.
    EXPECT_EQ(starts, "PU;PU0,0;PU0,1524;PU0,3048;PU1524,3048;PU1524,1524;PU1524,0;PU0,0;");
}

TEST_F(HpglDriver, PanelsCutOnlyInsideTheirWindows)
{
    // A 3000 x 100 step loop, open on the left, cut in one-inch panels
    // (1016 steps) that overlap by 30 steps on each side: three panels.
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(0, 100);
        builder.LineTo(0, 100, 3000, 100);
        builder.LineTo(3000, 100, 3000, 200);
        builder.LineTo(3000, 200, 0, 200);
        builder.EndPath(false);
    };
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    const std::string whole = "IN;PA;PU;PU0,100;PD3000,100;PD3000,200;PD0,200;PU0,0;PG;";
    // The windows are the 1016-step panels widened by 30 on both sides: 0 to 1046, 986 to 2062 and
    // 2002 to the end. A stroke that crosses an edge is cut up to it and taken up again in the
    // next window, so neighbouring panels overlap by 60 steps.
    const std::string panels = "IN;PA;PU;"
                               // x up to 1046: leaves and comes back across the far edge
                               "PU0,100;PD1046,100;PU1046,200;PD0,200;"
                               // 986 to 2062: both strokes span the window
                               "PU986,100;PD2062,100;PU2062,200;PD986,200;"
                               // from 2002: enters across the near edge and leaves by it
                               "PU2002,100;PD3000,100;PD3000,200;PD2002,200;"
                               "PU0,0;PG;";
    struct Case
    {
        bool flagA, flagB;
        double length;
        int corner;
        // The expected text is a reference to one of the two strings above, which outlive the
        // table.
        const std::string& bytes;
    };
    // Both flags and a usable length are needed before the job is divided. 1e-9 inch is no step at
    // all and must not lead to a division by zero, and 4 inches are 4064 steps, more than the 3000
    // of the loop.
    for (const auto& [flagA, flagB, length, corner, bytes] : std::initializer_list<Case>{
             {true, true, 1.0, 0, panels},
             {true, true, 1.0, 2, panels},
             {true, false, 1.0, 0, whole},
             {true, true, 0.0, 0, whole},  // no panel length: the job is cut whole
             {true, true, 1e-9, 0, whole}, // nor one that rounds to no step
             {true, true, 4.0, 0, whole},  // one panel holds the job
         }) {
        machine.received.clear();
        context.panelFlagA = flagA, context.panelFlagB = flagB, context.panelLength = length;
        // The corner of the origin is changed as well, to show that the panels do not depend on
        // it.
        brand.originCorner = corner;
        auto driver = Driver(DriverKind::Redsail);
        EXPECT_TRUE(driver->Cut(context, &progress));
        EXPECT_EQ(machine.received, bytes) << "length " << length << " corner " << corner;
    }
}

/// One cut line along the 2 x 1 inch mark area of the segment tests.
void CutAcrossTheMarkArea(CQN_VeskCommandBuilderBase& builder)
{
    builder.ActionCut();
    builder.SetToolData(PlainTool(*builder.GetSettings()));
    // On the 12-inch mat an area 2 inches wide begins at (12 - 2) x 1016 = 10160 steps. The line
    // runs from there almost to the far edge at 12192, so it crosses the border between two
    // one-inch segments.
    builder.MoveTo(10160, 100);
    builder.LineTo(10160, 100, 12160, 100);
    builder.EndPath(false);
}

TEST_F(HpglDriver, SegmentedMarksCutTheJobSegmentBySegment)
{
    // Marks round 2 x 1 inches of a 12-inch mat, unturned: on the machine the
    // area runs from 10160 to 12192 steps along and 0 to 1016 across, the
    // origin side first. A one-inch segment pitch makes two segments.
    shape = CutAcrossTheMarkArea;
    const MarkRect area{0, 0, 2, 1};
    struct Case
    {
        int segmentMarks;
        const char* bytes;
    };
    // The first window ends at 10160 + 1016 = 11176 and is cut to 11206. The second segment is
    // moved back by one pitch, so it begins at 10160 - 30 = 10130 and ends at 12160 - 1016 =
    // 11144. The head parks at 1016 + 200 = 1216.
    for (const auto& [segmentMarks, bytes] : std::initializer_list<Case>{
             // The first segment ends 30 steps past its window; the head parks
             // beside the next marks. The second segment's points are cut from
             // its own marks, one pitch nearer, and begin 30 steps early.
             {1, "IN;PA;PU;PU10160,100;PD11206,100;PU1216,200;PG;"
                 "IN;PA;PU;PU10130,100;PD11144,100;PU1216,200;PG;"},
             {0, "IN;PA;PU;PU10160,100;PD12160,100;PU0,0;PG;"},
         }) {
        machine.received.clear();
        // The marks are made anew in each pass and the brand's pointer is cleared at the end of
        // it, so it does not outlive them.
        SegmentedMarks marks(area, 25.4, segmentMarks);
        brand.marks = &marks;
        brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
        auto driver = Driver(DriverKind::Redsail);
        driver->SetPrintAndCutMode(true);
        CountingProgress counting;
        EXPECT_TRUE(driver->Cut(context, &counting));
        EXPECT_EQ(driver->error, DriverError::None);
        EXPECT_EQ(machine.received, bytes) << segmentMarks << " segment marks";
        // The range is set once for the whole job. A range set again for each segment would make
        // the bar jump back to the start.
        EXPECT_EQ(counting.ranges, 1);
        EXPECT_EQ(counting.position, counting.range) << "each segment steps through the job's one range";
        brand.marks = nullptr;
    }
}

TEST_F(HpglDriver, PrintAndCutCopiesAreSheetsCutInTheSamePlace)
{
    // Each copy of a print-and-cut job is a printed sheet with its own
    // marks: the job goes out once per copy, from the initialisation to the
    // end of page, always where the marks put it. Outside print-and-cut the
    // second copy follows one pitch further along y (3048 + 0.5 inch).
    const std::string sheet = "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;PG;";
    context.copiesEnabled = true;
    context.copyRows = 1;
    context.copyColumns = 2;
    context.copySpacingX = context.copySpacingY = 0.5;
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    // The same copy settings are cut both ways, so the difference in the bytes comes from the mode
    // alone.
    for (const bool printAndCut : {true, false}) {
        machine.received.clear();
        auto driver = Driver(DriverKind::Redsail);
        driver->SetPrintAndCutMode(printAndCut);
        CountingProgress counting;
        EXPECT_TRUE(driver->Cut(context, &counting));
        // In print-and-cut the complete sheet goes out twice at the same place. Otherwise there is
        // one page, with the second copy 3048 + 508 = 3556 steps further along the second
        // coordinate: 0 becomes 3556 and 3048 becomes 6604.
        if (printAndCut)
            EXPECT_EQ(machine.received, sheet + sheet);
        else
            EXPECT_EQ(machine.received, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;"
                                        "PU4064,3556;PD0,6604;PD4064,6604;PD4064,3556;PU0,0;PG;");
        // The range has to count the copies in advance, so that the position reaches its end with
        // the last copy in either mode.
        EXPECT_EQ(counting.ranges, 1);
        EXPECT_EQ(counting.position, counting.range) << "print and cut " << printAndCut;
    }
}

TEST_F(HpglDriver, AmCoZaEndsEachMarkSegmentBesideTheNextAndTheCutWithAnAt)
{
    // The segments of the test above on an AmCoZa model 0 speaking HPGL.
    // Each segment ends with a pen-up move to (pitch along + 200 - shift
    // along, 200 - shift across): 1016 + 200 - 0 = 1216 after the first,
    // 1016 + 200 + 1016 = 2232 after the second, and "PG;" with a line
    // feed; the whole cut ends with "@". Without segments the after-cut
    // move and the model's end of page stay.
    shape = CutAcrossTheMarkArea;
    brand.model->cmd_lang = static_cast<std::int32_t>(CommandLanguage::Hpgl);
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
    // Both segments end in "PG;" with a line feed, but the "@" comes once, after the last of them.
    // Without segment marks the job is one piece and ends as any other on this model.
    for (const auto& [segmentMarks, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {1, "IN;PA;SP1;SP1;PU10160,100;PD11206,100;PU1216,200;PG;\n"
                 "IN;PA;SP1;SP1;PU10130,100;PD11144,100;PU2232,200;PG;\n@"},
             {0, "IN;PA;SP1;SP1;PU10160,100;PD12160,100;PU0,0;!PG;@;@"},
         }) {
        machine.received.clear();
        SegmentedMarks marks({0, 0, 2, 1}, 25.4, segmentMarks);
        brand.marks = &marks;
        CQN_VeskDeviceAmCoZa driver(brand, clock, machine);
        driver.SetPrintAndCutMode(true);
        EXPECT_TRUE(driver.Cut(context, &progress));
        // Both sides pass through the same conversion, which makes the line feed readable in a
        // failure message without changing what is compared.
        EXPECT_EQ(ShownBytes(machine.received), ShownBytes(bytes)) << segmentMarks << " segment marks";
        brand.marks = nullptr;
    }
}

TEST_F(HpglDriver, LaserModeLightsEachPathAndLeavesOutBlackouts)
{
    // The SkyCut models 4 and 5 switch their laser with "SLN;" and "SLF;".
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(100, 100);
        builder.LineTo(100, 100, 900, 100);
        builder.EndPath(false);
        // The path between these two calls is the middle one. Laser mode leaves it out, and a
        // knife cuts it like the others.
        builder.BeginBlackout();
        builder.MoveTo(300, 300);
        builder.LineTo(300, 300, 600, 300);
        builder.EndPath(false);
        builder.EndBlackout();
        builder.MoveTo(100, 500);
        builder.LineTo(100, 500, 900, 500);
        builder.EndPath(false);
    };
    brand.SetModelIndex(4);
    for (const bool laser : {true, false}) {
        machine.received.clear();
        CQN_VeskDeviceSkyCut driver(brand, clock, machine);
        driver.SetLaserMode(laser);
        EXPECT_TRUE(driver.Cut(context, &progress));
        const std::string& bytes = machine.received;
        if (laser) {
            // The laser goes on after the head has reached the start of a path and off before the
            // next pen-up move, so no line is burnt on the way between two paths.
            EXPECT_NE(bytes.find("U100,100;SLN;D900,100;SLF;U100,500;SLN;D900,500;SLF;"), std::string::npos)
                << bytes;
        } else {
            // Without laser mode neither switch command may appear, even though the model knows
            // them.
            EXPECT_NE(bytes.find("U100,100;D900,100;U300,300;D600,300;U100,500;D900,500;"), std::string::npos)
                << bytes;
        }
    }
    brand.SetModelIndex(0);
}

TEST_F(HpglDriver, ChunksArePacedThroughTheClock)
{
    auto driver = Driver(DriverKind::Rheinstern); // chunk size 32, 10 ms
    ASSERT_TRUE(driver->FindDevice());
    ASSERT_TRUE(driver->Connection()->Open({}));
    // 70 bytes make two chunks of 32 and a tail of 6. The tail waits for more text, as the next
    // move may fill it up.
    driver->text = std::string(70, 'x');
    driver->Flush(false, false);
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{32, 32}));
    EXPECT_EQ(driver->text.size(), 6u) << "an unforced flush keeps the short tail";
    driver->FlushAll();
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{32, 32, 6}));
    // Two pauses of 10 ms are counted, one for each full chunk. The short tail at the end adds
    // none.
    EXPECT_EQ(clock.Elapsed(), Milliseconds(20));
    EXPECT_TRUE(driver->text.empty());
}

// With single writes and buffered moves (the VevorSmart machines) moves
// gather until a chunk is full and then go out in one write with one pause,
// not one write and one pause per move.
TEST_F(HpglDriver, SingleWritesGatherMovesUntilAChunkIsFull)
{
    auto driver = Driver(DriverKind::Redsail);
    ASSERT_TRUE(driver->FindDevice());
    ASSERT_TRUE(driver->Connection()->Open({}));
    // The fields are set by hand, so the test does not depend on a brand that uses this
    // combination.
    driver->singleWrite = true;
    driver->bufferMoves = true;
    driver->chunkSize = 56;
    driver->chunkDelay = 20;
    // This command has 10 bytes, well below the 56 of a chunk, so nothing may be written and no
    // pause is taken.
    driver->text = "PU100,200;";
    driver->Flush(false, false);
    EXPECT_TRUE(machine.writes.empty()) << "a short text waits for more";
    EXPECT_EQ(driver->text, "PU100,200;");
    driver->text += std::string(50, 'x');
    driver->Flush(false, false);
    // The text is now 10 + 50 = 60 bytes and leaves as it is, not as 56 and 4: a single write does
    // not split at the chunk size.
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{60})) << "a full chunk goes out whole, once";
    EXPECT_EQ(clock.Elapsed(), Milliseconds(20));
}

TEST_F(HpglDriver, PacedOutput)
{
    auto driver = Driver(DriverKind::Redsail);
    ASSERT_TRUE(driver->FindDevice());
    ASSERT_TRUE(driver->Connection()->Open({}));
    driver->paced = true;
    // Paced output writes 20 bytes at a time, so 25 bytes leave 5 behind.
    driver->text = std::string(25, 'x');
    driver->FlushAll();
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{20}));
    EXPECT_EQ(driver->text.size(), 5u) << "a flush that is not final keeps the tail";
    EXPECT_EQ(clock.Elapsed(), Milliseconds(20));
    EXPECT_EQ(driver->pacedDelay, 21) << "1.0^0 + 20";

    // Replacing the text writes the tail first instead of dropping it.
    ASSERT_TRUE(driver->GetInitString());
    // The first 25 bytes are complete on the machine before the initialisation takes the place of
    // the text.
    EXPECT_EQ(machine.received, std::string(25, 'x'));
    EXPECT_EQ(driver->text, "IN;PA;PU;");

    // Nine bytes of initialisation and 16 more make 25, which go out as 20 and 5. This flush is
    // final, so the tail is not kept.
    driver->text += std::string(16, 'y');
    driver->Flush(true, true);
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{20, 5, 20, 5}));
    EXPECT_TRUE(driver->text.empty());
    EXPECT_EQ(driver->bytesWritten, 5) << "the final write sets the count to its own bytes";
}

TEST_F(HpglDriver, PacedOutputSurvivesBadSettingsAndADeadLink)
{
    auto driver = Driver(DriverKind::Redsail);
    ASSERT_TRUE(driver->FindDevice());
    ASSERT_TRUE(driver->Connection()->Open({}));
    driver->paced = true;
    // A chunk of 0 bytes would never move the text forward, so the driver has to use a usable size
    // of its own.
    driver->pacedChunkSize = 0;
    // A negative number raised to the power 0.5 is not a number. Used as a delay it would be
    // meaningless, so just the base delay of 20 remains.
    driver->pacingFactor = -2.0;
    driver->pacingExponent = 0.5;
    driver->text = "abc";
    driver->Flush(true, true);
    EXPECT_EQ(machine.received, "abc");
    EXPECT_EQ(driver->pacedDelay, 20) << "a negative factor counts as none";

    // The limit counts from the first byte the machine ever took: "abc" used 3 of the 10, so 7 of
    // the 40 new bytes pass before the link goes dead.
    machine.stopAfter = 10;
    driver->text = std::string(40, 'z');
    driver->Flush(true, true);
    EXPECT_EQ(driver->error, DriverError::General) << "a link that takes nothing fails instead of looping";
    EXPECT_EQ(machine.received.size(), 10u);
}

// A cancel that comes while the text goes out in chunks lets the command the
// machine holds half of go out whole, so that the machine does not read what
// it gets next as the rest of it. A dialect whose moves end in no terminator
// stops where it is, and nothing more goes out after the cancel.
TEST_F(HpglDriver, ACancelInTheMiddleOfAChunkFinishesTheCommandInFlight)
{
    const std::string move = "PD1234,5678;"; // 12 bytes: a 32-byte chunk ends in the third
    // Six moves are 72 bytes, so more than one chunk is left when the cancel comes and the driver
    // has something to hold back.
    const std::string moves = move + move + move + move + move + move;
    struct Case
    {
        DriverKind kind;
        std::string text;
        std::size_t received; // bytes of the text that reach the machine
    };
    // The cut falls after 32 bytes in each case. Inside a command with a terminator the rest is
    // added, 32 + 4 = 36; at the end of a command nothing is; and without a terminator there is no
    // end to look for, so the output stops at once.
    for (const auto& [kind, text, received] : std::initializer_list<Case>{
             {DriverKind::Redsail, moves, 36}, // the third move's "678;" follows
             {DriverKind::Redsail, "PU1234,5678;PD1234,5678;PD12,34;" + moves, 32}, // the chunk ends at ";"
             {DriverKind::Redsail, "PU1234,5678;PD1234,5678;PD12,3; " + moves, 32}, // a space after the ";"
             {DriverKind::Asc365, "U1234,5678 D1234,5678 D1234,5678 D1234,5678 ", 32}, // no terminator
         }) {
        machine.received.clear();
        // The callback of the case before has set the cancel, and left in place it would stop this
        // one before its first byte.
        progress.SetCancelRequested(false);
        auto driver = Driver(kind);
        ASSERT_TRUE(driver->FindDevice());
        ASSERT_TRUE(driver->Connection()->Open({}));
        // The driver gets its progress by hand, since no Cut runs here to pass one on. Without it
        // the driver could not see the cancel.
        driver->SetProgress(&progress);
        driver->chunkSize = 32;
        // The machine calls this for a write it has received, so the request comes exactly between
        // the first chunk and the next one.
        machine.respond = [this](std::string_view, CQN_SimulatedHpglMachine&) {
            progress.SetCancelRequested(true);
        };
        driver->text = text;
        driver->FlushAll();
        EXPECT_EQ(machine.received, text.substr(0, received)) << text;
        // The flush is repeated with the cancel still set: the text that was held back must not
        // slip out through a later call.
        driver->FlushAll();
        EXPECT_EQ(machine.received.size(), received) << "nothing more after the cancel: " << text;
        machine.respond = {};
    }
}

// The same through a whole cut with buffered moves: the cancel comes with
// the first chunk of moves, and the machine is left after a whole command.
TEST_F(HpglDriver, ACancelledCutLeavesTheMachineAfterAWholeCommand)
{
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.ActionCut();
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        builder.MoveTo(1000, 1000);
        // The second coordinate changes through 0, 7 and 14, and the first grows by 101, so no
        // point repeats and none is dropped. Forty commands of 12 bytes fill several chunks.
        for (std::int32_t i = 1; i <= 40; ++i)
            builder.LineTo(1000 + 101 * (i - 1), 1000 + 7 * ((i - 1) % 3), 1000 + 101 * i,
                           1000 + 7 * (i % 3));
        builder.EndPath(false);
    };
    auto driver =
        Driver(DriverKind::Apd); // "IN;PA;", "PU%d,%d;" / "PD%d,%d;", 64-byte chunks, moves buffered
    int writes = 0;
    machine.respond = [&](std::string_view, CQN_SimulatedHpglMachine&) {
        // The first write is the six bytes "IN;PA;", so the second is the first chunk of moves. A
        // cancel at the first would end the cut before a move was sent.
        if (++writes == 2)
            progress.SetCancelRequested(true);
    };
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::Cancelled);
    // A chunk of 64 bytes ends 4 bytes into the sixth 12-byte command, so more than 6 + 64 bytes
    // must arrive when that command is completed.
    EXPECT_GT(machine.received.size(), 6u + 64u) << machine.received;
    // The pattern has to match the whole text, so a command broken off at the end would fail it
    // just as a stray one would.
    EXPECT_TRUE(std::regex_match(machine.received, std::regex("IN;PA;(P[UD][0-9]+,[0-9]+;)+")))
        << machine.received;
}

TEST_F(HpglDriver, PenBookkeeping)
{
    auto driver = Driver(DriverKind::Redsail);
    // Buffered moves stay in the text, so the bookkeeping can be read there without a machine
    // being connected.
    driver->bufferMoves = true;
    driver->relativeMoves = true;
    driver->allowNegative = true;
    driver->MoveTo(100, 50);
    driver->LineTo(130, 90);
    driver->LineTo(130, 90); // the point just reached: dropped
    // The draw is sent as the way from the last point: 130 - 100 = 30 and 90 - 50 = 40. The
    // repeated point would be "PD0,0;", a command without effect, and is left out.
    EXPECT_EQ(driver->text, "PU100,50;PD30,40;");
    driver->text.clear();
    driver->relativeMoves = false;
    // With negative values refused, each coordinate is held at 0 on its own: (-5, 7) becomes (0,
    // 7) and (20, -3) becomes (20, 0).
    driver->allowNegative = false;
    driver->MoveTo(-5, 7);
    driver->LineTo(20, -3);
    EXPECT_EQ(driver->text, "PU0,7;PD20,0;");
    // Halves go away from zero on both sides, so a shape and its mirror image are rounded alike.
    EXPECT_EQ(RoundToStep(-2.5), -3);
    EXPECT_EQ(RoundToStep(2.5), 3);
}

// Converting a double outside the range of the target type is undefined in C++, so the value must
// be checked before the cast. Large finite values stop at the nearest limit, while infinities and
// NaN give 0.
TEST(TruncateToStep, TowardZeroHeldWithin32BitsAndZeroForNoNumber)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const auto& [value, step] : std::initializer_list<std::pair<double, std::int32_t>>{
             {2.9, 2},
             {-2.9, -2},
             {-0.0, 0},
             {2147483647.5, 2147483647},
             {2147483648.0, 2147483647},
             {1e300, 2147483647},
             {-2147483648.5, -2147483648},
             {-2147483649.0, -2147483648},
             {-1e300, -2147483648},
             {kInf, 0},
             {-kInf, 0},
             {std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(TruncateToStep(value), step) << value;
}

// The brand finds its factory through a registration that is global to the program, so before it
// is made CreateDevice has nothing to ask and returns null. The factory can also be called
// directly with a kind.
TEST(DriverFactory, BrandsMakeTheirDriversOnceRegistered)
{
    CQN_SimulatedHpglMachine machine;
    CQN_ManualClock clock;
    CQN_VeskDriversFactory factory(machine, clock);
    TestCutBrand brand;
    EXPECT_EQ(brand.CreateDevice(), nullptr) << "no factory registered";
    RegisterDriverFactory(&factory);
    EXPECT_NE(brand.CreateDevice(), nullptr);
    EXPECT_NE(factory.Create(DriverKind::Redsail, brand), nullptr);
    EXPECT_TRUE(CQN_VeskDriversFactory::Makes(DriverKind::Silhouette));
    // The class name stored in each row must agree with the name found by kind, so the two tables
    // cannot drift apart unnoticed.
    for (const HpglDialectRow& row : HpglDialectRows())
        EXPECT_STREQ(DriverClassName(row.kind), row.className);
    // The factory is a local variable. Its registration is taken back so that no later test
    // reaches it after it is gone.
    RegisterDriverFactory(nullptr);
}

} // namespace

namespace {

/// The width and height in points of the drawing an independent HPGL
/// plotter program makes of the file at its true size; none without it.
std::optional<std::pair<int, int>> PlottedSize(const fs::path& plt)
{
    // The shell is asked for the program first, so a computer without it gives an empty result and
    // not a failure.
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0)
        return std::nullopt;
    const fs::path eps = plt.parent_path() / "plotted.eps";
    // The single quotes keep paths with spaces in one piece, and the output of the program is
    // thrown away because its exit code and its file say enough.
    const std::string command =
        "hp2xx -q -t -m eps -f '" + eps.string() + "' '" + plt.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream in(eps);
    std::string line;
    while (std::getline(in, line)) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A percent sign is doubled in a scan format, so four of them match the two at the start
        // of the line. A line that does not yield all four numbers is passed over and the search
        // goes on.
        if (std::sscanf(line.c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1) == 4)
            return std::pair{x1 - x0, y1 - y0};
    }
    return std::nullopt;
}

TEST_F(HpglDriver, APlotterProgramDrawsTheCutAtItsTrueSize)
{
    // A letter O of 1.5 inch radius with its hole, through the sorter as a job would.
    auto letter = LetterO(200, 200, 144);
    // The radius of 144 is in units of 96 to the inch, 1.5 inches, so the result covers the
    // conversion to steps as well as the sorting and the driver.
    shape = [&](CQN_VeskCommandBuilderBase& builder) {
        builder.SetToolData(PlainTool(*builder.GetSettings()));
        CQN_VeskCutObjectSorter sorter(nullptr, &brand);
        sorter.objects = {letter.get()};
        sorter.SortObjects(SortStrategy::RowsDown, 0);
        // The assertion may stand inside this function because it returns nothing; on failure it
        // leaves the function, not the test.
        ASSERT_TRUE(sorter.EmitCommands(brand.Mapping(), builder));
    };
    const fs::path plt = TempFolder() / "letter.plt";
    const std::string path = plt.string();
    auto driver = Driver(DriverKind::Redsail);
    driver->SetOutputPath(&path);
    ASSERT_TRUE(driver->Cut(context, &progress));
    const std::string bytes = ReadFile(plt);
    // The letter U occurs once in the "PU;" of the initialisation and once in the final way home.
    // With those two taken off, one remains for the start of each path.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'U') - 2, 2)
        << "two paths, the hole and the outline: " << bytes;
    const auto size = PlottedSize(plt);
    // The path count has been checked by now, so without the plotter program only the comparison
    // of the size is left out.
    if (!size)
        GTEST_SKIP() << "no HPGL plotter program installed";
    // 3 inches are 216 points; the pen's width adds a point.
    EXPECT_NEAR(size->first, 216, 2);
    EXPECT_NEAR(size->second, 216, 2);
}

} // namespace
