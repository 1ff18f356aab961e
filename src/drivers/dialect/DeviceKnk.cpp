/*
 * Builds the texts of a brand whose models differ in init text, fixed speeds and the use of a
 * laser. The model number selects the speed, and laser models get the laser switched on after the
 * init and off at the end of the job. `SendEndOfJob` acts only while the driver counts as
 * initialised, so ending twice sends nothing more. Registration marks need two calls, a scan
 * request and then the reading of its result.
 */
#include "drivers/dialect/DeviceKnk.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "drivers/marks/MarkReply.h"
#include "transports/VeskUsb_Brand.h"

#include <cmath>

namespace {

constexpr HpglTexts kKnkColon{
    .init = ";:H A L0 ECN U PA;", .upSuffix = ";", .downSuffix = ";", .endPage = " !PG;"};
constexpr HpglModelTexts kKnkModels[] = {
    {2, {.init = "MX;PN1;PA;SLF;", .upSuffix = ";", .downSuffix = ";", .endPage = " !PG;"}},
    {3, WithHpglMoves({.init = "IN;PA;", .endPage = "@;"})},
    {4, {.init = "ZG;PN1;PA;SLF;", .upSuffix = ";", .downSuffix = ";", .endPage = " !PG;"}},
    {5, {.init = "ZG;PN1;PA;SLF;", .upSuffix = ";", .downSuffix = ";", .endPage = " !PG;"}},
};
const HpglDialectRow kKnkRow{.className = "CQN_VeskDeviceKnk",
                             .kind = DriverKind::Knk,
                             .holder = &CQN_VeskUsb_Ystrom,
                             .texts = kKnkColon,
                             .models = kKnkModels,
                             .chunkSize = 64,
                             .sensor = {.own = true, .signX = 1, .signY = -1},
                             .terminator = true};

/// Fixed speeds of the laser models.
constexpr std::int32_t kModel4Speed = 11;
constexpr std::int32_t kModel5Speed = 17;
constexpr std::int32_t kEndOfJobRememberHead = 512;

} // namespace

CQN_VeskDeviceKnk::CQN_VeskDeviceKnk(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(kKnkRow, brand, c, transports)
{
    connected = false;
}

// Shared by the init and the calibration cross, so both restore the same speed: 11 on model 4, 17
// on model 5, otherwise 500 mm/s in the brand's own units.
std::int32_t CQN_VeskDeviceKnk::InitSpeed()
{
    if (ModelNumber() == 4)
        return kModel4Speed;
    if (ModelNumber() == 5)
        return kModel5Speed;
    return cutter ? cutter->MmPerSecToSpeed(500) : 500;
}

// On model 5 with speed commands on, the text gains "P1;US17;VS17;". The laser command stands
// outside that condition and is added even when speeds are off.
void CQN_VeskDeviceKnk::SendInitExtra()
{
    const CQN_VeskCutterSettings* model = Model();
    if (context && model && model->use_softsp) {
        speed = InitSpeed();
        AppendNumber("P1;US", speed, ";");
        AppendNumber("VS", speed, ";");
    }
    if (LaserModel())
        text += "SLN;";
}

void CQN_VeskDeviceKnk::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                       std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (PlainHpgl() || !model || !model->use_softsp)
        return;
    // Sent before the values whatever the mask holds. Mask 5 with up speed 20 and force 80 gives
    // "P1;US20;!FS80;".
    text += "P1;";
    if (mask & 1)
        AppendNumber("US", up, ";");
    if (mask & 2)
        AppendNumber("VS", cutSpeed, ";");
    if (mask & 4)
        AppendNumber("!FS", cutForce, ";");
    FlushAll();
}

void CQN_VeskDeviceKnk::SendEndOfJob(std::int32_t flags)
{
    if (!initialised)
        return;
    // Cleared before the connection is checked, so a job whose link has gone also counts as ended.
    initialised = false;
    if (!connection || !connection->IsAnyOpen())
        return;
    // Comes ahead of the home text, so the laser is off before the head travels.
    if (LaserModel())
        SetText("SLF;");
    // The head's position is stored as the model's origin shift before the home text is added, so
    // it is the place where the job stopped.
    if (flags & kEndOfJobRememberHead) {
        if (CQN_VeskCutterSettings* model = Model())
            model->originShiftX = posX, model->originShiftY = posY;
    }
    if (flags & kEndJobHome)
        text += HomeText();
    EndPage();
    FlushAll();
}

// Reports success on models without a laser too, where nothing is sent; the value has no effect.
bool CQN_VeskDeviceKnk::LaserOn(std::int32_t value)
{
    (void)value;
    if (LaserModel()) {
        SetText("SLN;");
        FlushAll();
    }
    return true;
}

bool CQN_VeskDeviceKnk::LaserOff(std::int32_t value)
{
    (void)value;
    if (LaserModel()) {
        SetText("SLF;");
        FlushAll();
    }
    return true;
}

bool CQN_VeskDeviceKnk::TestConnection()
{
    if (!OpenForTest())
        return false;
    (void)GetInitString();
    FlushAll();
    // The head goes 500 steps along y with the pen up and returns, so the test leaves no cut.
    SendEach({"US14;", "PU0,500;", "PU0,0;"});
    EndPage();
    FlushAll();
    return EndTest();
}

bool CQN_VeskDeviceKnk::CutCalibrationCross()
{
    const std::int32_t v = cutter ? cutter->MmPerSecToSpeed(300) : 300;
    // Kept from before the drawing because the wait below depends on the distance from this point
    // to home.
    const std::int32_t x = posX, y = posY;
    DrawCross(x, y, x, y);
    FlushAll();
    SetText(HomeText());
    EndPage();
    FlushAll();
    // The head travels home before the next command; a brand speed of 0
    // would make the wait endless, so only the fixed part stays then.
    const CQN_VeskCutterSettings* model = Model();
    const double resolution = model && model->uid > 0 ? model->uid : 1016.0;
    const double mmPerSecond = cutter ? cutter->SpeedToMmPerSec(v) : 0;
    double wait = 4000;
    // The travel time in milliseconds, with a fifth added as margin. From (3048, 4064) at 1016
    // steps per inch the way is 5080 steps or 127 mm, which at 300 mm/s makes 508 ms, for 4508 ms
    // in all.
    if (mmPerSecond > 0)
        wait += std::hypot(static_cast<double>(x), static_cast<double>(y)) / resolution * 25.4 * 1.2 /
                (mmPerSecond / 1000.0);
    Sleep(static_cast<std::int32_t>(wait));
    (void)GetInitString();
    if (!PlainHpgl()) {
        // The page has been ended, so speeds and laser are set again after the new init; otherwise
        // the next cut would start without them.
        const std::int32_t s = InitSpeed();
        AppendNumber("US", s, ";");
        AppendNumber("VS", s, ";");
    }
    if (LaserModel())
        text += "SLN;";
    FlushAll();
    return true;
}

void CQN_VeskDeviceKnk::ComputeOrigin()
{
    // Names the HPGL base directly, so any version in the dialect class between them is bypassed.
    CQN_VeskDeviceHpgl::ComputeOrigin();
}

bool CQN_VeskDeviceKnk::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    return markreply::SendScan(*this, marks, false);
}

// Meaningful only after `ReadRegMarks` has started the scan; without a brand object or a mark set
// it returns false and asks the machine nothing.
bool CQN_VeskDeviceKnk::ConfirmMarksRead()
{
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    return marks && markreply::ReadResult(*this, *marks, false);
}
