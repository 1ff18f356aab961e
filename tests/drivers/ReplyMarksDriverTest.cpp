// Registration marks read by the machine and reported in one text reply,
// and the Janome, Pemmick and KNK dialects, against a simulated machine.
#include "ReplyDriverFixture.h"

#include "drivers/dialect/DeviceJanome.h"
#include "drivers/dialect/DeviceKnk.h"
#include "drivers/marks/MarkReply.h"
#include "foundation/files/AppFolders.h"
#include "transports/VeskUsb_Base.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using replyfixture::CornerMarks;

// The brand gets four expected mark corners; a test then queues a reply, lets a driver scan and
// confirm, and checks both the bytes sent and the corners stored. ReadRegMarks sends the scan
// command, and ConfirmMarksRead afterwards fetches the reply and stores the positions.
class ReplyMarks : public replyfixture::ReplyDriverTest
{
protected:
    ReplyMarks()
    {
        // The corners lie 5000 steps apart in x and 8000 in y, so exchanged axes give different
        // numbers.
        marks.SetExpected(0, 100, 100);
        marks.SetExpected(1, 5100, 100);
        marks.SetExpected(2, 100, 8100);
        marks.SetExpected(3, 5100, 8100);
        // The brand keeps only the address, so a test that changes the marks changes what its
        // drivers see.
        brand.marks = &marks;
    }
    CornerMarks marks;
};

TEST_F(ReplyMarks, TheScanCommandGivesTheMarksRelativeToTheFirst)
{
    // Positions are differences from corner 0: 5100 - 100 gives 5000 and 8100 - 100 gives 8000.
    // With 1 as the second argument the axes trade places, and the third argument changes only the
    // prefix, from ":" to "CO ".
    EXPECT_EQ(markreply::ScanCommand(marks, 0, false), ":TB;SN1,1;!1:0,0;!2:5000,0;!3:0,8000;!4:5000,8000;");
    EXPECT_EQ(markreply::ScanCommand(marks, 1, false), ":TB;SN1,1;!1:0,0;!2:8000,0;!3:0,5000;!4:8000,5000;");
    EXPECT_EQ(markreply::ScanCommand(marks, 0, true), "CO TB;SN1,1;!1:0,0;!2:5000,0;!3:0,8000;!4:5000,8000;");
}

TEST_F(ReplyMarks, RepliesAreAssembledAndChecked)
{
    // A result and a confirmation are separate: a reply can be complete and still not be accepted.
    struct Case
    {
        std::vector<std::string> pieces;
        markreply::ReplyEnd result;
        bool ok; ///< complete and confirmed
    };
    const std::string good = "!1:100,200;!2:300,400;!3:500,600;!4:700,800;!OK;";
    // The second row breaks inside a number and inside "!OK", so fields must be joined across
    // pieces. The newline row ends as complete but is not confirmed. An "@" ends the reply as no
    // mark, and a field of 80 digits as too long.
    for (const auto& [pieces, result, ok] : std::initializer_list<Case>{
             {{good}, markreply::ReplyEnd::Complete, true},
             {{"!1:100,2", "00;!2:300,400;!3:5", "00,600;!4:700,800;!O", "K;"},
              markreply::ReplyEnd::Complete,
              true},
             {{"!1:100,200;!2:300,400;!3:500,600;!4:700,800;!OK;\n"}, markreply::ReplyEnd::Complete, false},
             {{"!1:100,200;!2:300,400;@"}, markreply::ReplyEnd::NoMark, false},
             {{std::string("!1:").append(80, '1').append(";")}, markreply::ReplyEnd::TooLong, false},
         }) {
        markreply::ReplyParser parser;
        // None of the rows expects this value, so a parser that leaves the result untouched fails
        // the comparison.
        markreply::ReplyEnd got = markreply::ReplyEnd::LinkFailed;
        // Feeding stops once the parser reports the end, and the check after the loop requires
        // that it did so by the last piece.
        bool more = true;
        for (const std::string& piece : pieces)
            if (more)
                more = parser.Feed(piece.data(), piece.size(), got);
        EXPECT_FALSE(more) << pieces.front();
        EXPECT_EQ(got, result) << pieces.front();
        // The fifth field is looked at only after a complete reply; the order of the two
        // conditions keeps the index from being used on a reply that broke off.
        EXPECT_EQ(got == markreply::ReplyEnd::Complete && parser.GetFields()[4] == "!OK", ok)
            << pieces.front();
    }
}

TEST_F(ReplyMarks, JanomeStoresTheMeasuredPositionsFromTheFarCorner)
{
    context.orientation = 0;
    // A 12 by 12 inch mat at 1016 steps per inch: 12192 steps each way.
    AnswerMarkQuery(machine, "!1:12092,100;!2:7092,100;!3:12092,8100;!4:7092,8100;!OK;");
    // A first field such as "!1:12092,100;" is 13 bytes long, so pieces of seven cut through the
    // fields and the driver has to put them together.
    machine.replyPiece = 7;
    CQN_VeskDeviceJanome driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    // Only the scan command has gone out so far; the query for the result belongs to
    // ConfirmMarksRead.
    EXPECT_EQ(machine.received, ":TB;SN1,1;!1:0,0;!2:5000,0;!3:0,8000;!4:5000,8000;");
    ASSERT_TRUE(driver.ConfirmMarksRead());
    // Fields 1 to 4 go to marks 1, 0, 2, 3 as (12192 - x, y).
    const auto& m = marks.MeasuredCorners();
    // 12192 - 12092 = 100 lands in mark 1 and 12192 - 7092 = 5100 in mark 0, while fields 3 and 4
    // go straight to marks 2 and 3. The y values pass unchanged.
    EXPECT_EQ(m[1].x, 100);
    EXPECT_EQ(m[1].y, 100);
    EXPECT_EQ(m[0].x, 5100);
    EXPECT_EQ(m[2].x, 100);
    EXPECT_EQ(m[2].y, 8100);
    EXPECT_EQ(m[3].x, 5100);
    EXPECT_EQ(m[3].y, 8100);
}

TEST_F(ReplyMarks, NoMarkASilentMachineOrABrokenReplyFailTheReading)
{
    // In order: a machine that finds no mark, one that does not answer, and a reply whose leading
    // blank spoils the first field although the rest is well formed.
    for (const char* reply : {"!1:1,2;!2:3,4;@", "", " !1:1,2;!2:3,4;!3:5,6;!4:7,8;!OK;"}) {
        machine.received.clear();
        // What a failed reading left unread would otherwise be taken for the start of the next
        // reply.
        machine.pendingReply.clear();
        AnswerMarkQuery(machine, reply);
        CQN_VeskDevicePemmick driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_FALSE(driver.ConfirmMarksRead()) << "'" << reply << "'";
        // No reading succeeds in this test, so the measured x must still have its initial 0.
        EXPECT_EQ(marks.MeasuredCorners()[0].x, 0) << "nothing stored from a failed reply";
    }
}

TEST_F(ReplyMarks, JanomeAndPemmickSpeakTheirRow)
{
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(4064, 0);
        b.LineTo(4064, 0, 0, 3048);
        b.EndPath(false);
    };
    // With this set, the expected cut carries no US or VS command; SendInit below still sends
    // both.
    brand.model->use_softsp = true;
    CQN_VeskDeviceJanome janome(brand, clock, machine);
    EXPECT_TRUE(janome.Cut(context, &progress));
    EXPECT_EQ(machine.received, ";:H A L0 ECN U P1;U4064,0 D0,3048 U0,0 !PG;");
    // A machine operation starts with the initialisation and its speeds.
    machine.received.clear();
    // The bytes were cleared before this call, so the comparison after SendInit also shows that
    // connecting sends nothing.
    ASSERT_TRUE(janome.Connect(context, &progress));
    janome.SendInit();
    EXPECT_EQ(machine.received, ";:H A L0 ECN U P1;US500;VS500;");
    machine.received.clear();
    janome.SendEndOfJob(1);
    // Here the parts end in semicolons with a blank last, unlike the end of the cut above, where a
    // blank follows the move.
    EXPECT_EQ(machine.received, "U0,0;!PG; ");
}

TEST_F(ReplyMarks, JanomeAndPemmickSendWhatIsPendingBeforeAMove)
{
    // Pending text and the move are two writes; on a paced connection two
    // paced flushes, each of which advances the pause sequence by 0.01.
    struct Case
    {
        bool pemmick;
        bool paced;
        // "VS5;" is 4 bytes and "U100,0 " is 7. Paced in pieces of 4, the move sends "U100" and
        // keeps ",0 " in the text buffer.
        std::vector<std::size_t> writes;
        double exponent;
    };
    for (const auto& [pemmick, paced, writes, exponent] : std::initializer_list<Case>{
             {false, false, {4, 7}, 0.0},
             {true, false, {4, 7}, 0.0},
             {false, true, {4, 4}, 0.02},
             {true, true, {4, 4}, 0.02},
         }) {
        // The pointer is to the Janome type, which the Pemmick driver derives from, so one loop
        // body serves both.
        std::unique_ptr<CQN_VeskDeviceJanome> driver =
            pemmick ? std::make_unique<CQN_VeskDevicePemmick>(brand, clock, machine)
                    : std::make_unique<CQN_VeskDeviceJanome>(brand, clock, machine);
        ASSERT_TRUE(driver->Connect(context, &progress));
        // OnConnected, which sets the pacing from the connection kind, is not called here, so the
        // values are given by hand.
        driver->paced = paced;
        driver->pacedChunkSize = 4;
        driver->pacingFactor = 2.0;
        driver->pacingExponent = 0;
        machine.received.clear();
        machine.writes.clear();
        // Stands for text collected earlier; MoveTo has to send it before its own command, or the
        // order on the wire would change.
        driver->text = "VS5;";
        driver->MoveTo(100, 0);
        EXPECT_EQ(machine.writes, writes) << pemmick << paced;
        // Two steps of 0.01 add up to 0.02 only within floating-point rounding.
        EXPECT_NEAR(driver->pacingExponent, exponent, 1e-9) << pemmick << paced;
        // A paced connection keeps the tail shorter than a piece for later.
        EXPECT_EQ(machine.received + driver->text, "VS5;U100,0 ") << pemmick << paced;
    }
}

TEST_F(ReplyMarks, BluetoothLEPacesByTheFile)
{
    // HOME must be set, as getenv gives null otherwise and no path can be built from that.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "janome-data";
    std::filesystem::create_directories(folder);
    GetAppFolders().Set(AppFolder::Data, CQN_FilePath(folder.string()));
    brand.model->last_kind = static_cast<std::int32_t>(ConnKind::BluetoothLE);
    brand.model->GetCurrentPort().number = 1;
    {
        // BLE.txt must not exist yet: the defaults of 20 bytes and 20 come from its absence.
        CQN_VeskDeviceJanome driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        driver.OnConnected();
        EXPECT_TRUE(driver.paced);
        EXPECT_EQ(driver.pacedChunkSize, 20);
        EXPECT_EQ(driver.pacedDelay, 20);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next driver looks for it. The first number is the piece size, the second the delay.
    std::ofstream(folder / "BLE.txt") << "32;15;";
    CQN_VeskDeviceJanome driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.OnConnected();
    EXPECT_TRUE(driver.paced);
    EXPECT_EQ(driver.pacedChunkSize, 32);
    EXPECT_EQ(driver.pacedDelay, 15);

    // A USB connection is not paced and the file is not read.
    brand.model->last_kind = static_cast<std::int32_t>(ConnKind::Usb);
    CQN_VeskDeviceJanome usb(brand, clock, machine);
    ASSERT_TRUE(usb.Connect(context, &progress));
    usb.OnConnected();
    EXPECT_FALSE(usb.paced);
    // BLE.txt with its 32 is still in the folder, so a 20 here shows that it was left alone.
    EXPECT_EQ(usb.pacedChunkSize, 20);
}

TEST_F(ReplyMarks, JanomeJogsFollowTheOriginCorner)
{
    for (const auto& [corner, x] : std::initializer_list<std::pair<int, int>>{{0, 0}, {2, 1016}}) {
        brand.originCorner = corner;
        CQN_VeskDeviceJanome driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        // A start away from zero leaves room for a step in either direction.
        driver.posX = 1016;
        driver.initialised = true;
        const std::int32_t step = driver.GetJogStep(0);
        driver.JogUp(0);
        // JogUp moves along x: origin corner 2 adds the step and corner 0 takes it away. The step
        // is asked from the driver, so the check holds whatever its size.
        EXPECT_EQ(driver.posX, corner == 2 ? 1016 + step : 1016 - step) << corner;
        (void)x;
    }
}

TEST_F(ReplyMarks, TheHalfSizeCrossAndTheConnectionTest)
{
    CQN_VeskDeviceJanome driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.posX = 1000, driver.posY = 2000;
    machine.received.clear();
    EXPECT_TRUE(driver.CutCalibrationCross());
    // From the centre 1000,2000 each arm reaches 100 steps to both sides, 900 to 1100 and 1900 to
    // 2100, and the head returns to the centre with the tool up.
    EXPECT_EQ(machine.received, "U900,2000 D1100,2000 U1000,1900 D1000,2100 U1000,2000 ");
    driver.Release();
    machine.received.clear();
    // Called after Release, so the test has to make its own connection. Its moves are all U
    // commands: 1500 steps out and back along each axis with nothing drawn.
    EXPECT_TRUE(driver.TestConnection());
    EXPECT_EQ(machine.received, ";:H A L0 ECN U P1;U0,1500 U0,0 U1500,0 U0,0 !PG;");
}

TEST_F(ReplyMarks, KnkDialectsByModel)
{
    struct Case
    {
        int model;
        const char* cut;
        const char* init;
    };
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(100, 0);
        b.LineTo(100, 0, 0, 200);
        b.EndPath(false);
    };
    brand.model->use_softsp = true;
    // Model 3 speaks PU and PD and ends with "@;", while the others use U and D and end with
    // "!PG;". Model 4 also sends its speeds as 11 where the rest send 500, and adds "SLN;" to the
    // initialisation.
    for (const auto& [model, cut, init] : std::initializer_list<Case>{
             {3, "IN;PA;PU100,0;PD0,200;PU0,0;@;", "IN;PA;P1;US500;VS500;"},
             {4, "ZG;PN1;PA;SLF;U100,0;D0,200;U0,0; !PG;", "ZG;PN1;PA;SLF;P1;US11;VS11;SLN;"},
             {2, "MX;PN1;PA;SLF;U100,0;D0,200;U0,0; !PG;", "MX;PN1;PA;SLF;P1;US500;VS500;"},
             {0, ";:H A L0 ECN U PA;U100,0;D0,200;U0,0; !PG;", ";:H A L0 ECN U PA;P1;US500;VS500;"},
         }) {
        machine.received.clear();
        // The dialect follows the model, so the index is set before the driver is made.
        brand.SetModelIndex(model);
        CQN_VeskDeviceKnk driver(brand, clock, machine);
        EXPECT_TRUE(driver.Cut(context, &progress)) << model;
        EXPECT_EQ(machine.received, cut) << model;
        machine.received.clear();
        ASSERT_TRUE(driver.Connect(context, &progress));
        driver.SendInit();
        EXPECT_EQ(machine.received, init) << model;
    }
}

TEST_F(ReplyMarks, KnkLaserOnlyOnItsLaserModels)
{
    for (const auto& [model, bytes] :
         std::initializer_list<std::pair<int, const char*>>{{0, ""}, {4, "SLN;"}}) {
        machine.received.clear();
        brand.SetModelIndex(model);
        CQN_VeskDeviceKnk driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        // Success is reported on a model without a laser too; only the bytes tell the two apart.
        EXPECT_TRUE(driver.LaserOn(1));
        EXPECT_EQ(machine.received, bytes) << model;
    }
}

TEST_F(ReplyMarks, KnkEndOfJobKeepsTheHeadPosition)
{
    brand.SetModelIndex(4);
    CQN_VeskDeviceKnk driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    // No SendInit runs in this test, so the state of a started job is set by hand.
    driver.initialised = true;
    driver.posX = 321, driver.posY = 654;
    brand.model->box = 7, brand.model->boy = 8; // the user's saved blade origin offset
    machine.received.clear();
    driver.SendEndOfJob(513);
    EXPECT_EQ(machine.received, "SLF;U0,0; !PG;");
    // The head position at the end of the job, 321 and 654, becomes the origin shift, a separate
    // pair of fields from the saved offset.
    EXPECT_EQ(brand.model->originShiftX, 321);
    EXPECT_EQ(brand.model->originShiftY, 654);
    EXPECT_EQ(brand.model->box, 7) << "the head position leaves the saved offset alone";
    EXPECT_EQ(brand.model->boy, 8);
    machine.received.clear();
    driver.SendEndOfJob(1);
    EXPECT_TRUE(machine.received.empty()) << "a second end of job sends nothing";
}

} // namespace

namespace {

TEST_F(ReplyMarks, TheReplyRowsOfTheDialectTable)
{
    struct Case
    {
        DriverKind kind;
        int model;
        const char* scanStart;
        const char* query;
    };
    // The prefix belongs to the model as well as the kind: model 3 of the third kind uses "CO "
    // for both the scan and the query.
    for (const auto& [kind, model, scanStart, query] : std::initializer_list<Case>{
             {DriverKind::Ystrom, 0, ":TB;SN1,1;", ":OZ;"},
             {DriverKind::OmniSignPlus, 0, ":TB;SN1,1;", ":OZ;"},
             {DriverKind::BlackCatHpgl, 0, ":TB;SN1,1;", ":OZ;"},
             {DriverKind::BlackCatHpgl, 3, "CO TB;SN1,1;", "CO OZ;"},
         }) {
        machine.received.clear();
        machine.pendingReply.clear();
        AnswerMarkQuery(machine, "!1:12092,100;!2:7092,100;!3:12092,8100;!4:7092,8100;!OK;");
        brand.SetModelIndex(model);
        // The row is dereferenced at once, so each kind listed must have an entry in the dialect
        // table.
        CQN_VeskDeviceHpglDialect driver(*FindHpglDialect(kind), brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_TRUE(driver.ReadRegMarks(marks));
        // A search backwards from position 0 can match only at the start, so this tests the prefix
        // and leaves the mark positions open.
        EXPECT_EQ(machine.received.rfind(scanStart, 0), 0u) << driver.Row().className << " " << model;
        // Removes the scan command, so that the query can be compared whole.
        machine.received.clear();
        EXPECT_TRUE(driver.ConfirmMarksRead()) << driver.Row().className << " " << model;
        EXPECT_EQ(machine.received, query);
    }
}

} // namespace
