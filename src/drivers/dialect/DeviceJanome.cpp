/*
 * Serves two closely related brands with one class: the constructor picks the dialect row, and
 * `janome_` decides whether the jogs and the connection test are the ones written here or those of
 * the dialect base. Connecting resets the position and pacing state, then works out whether the
 * link is Bluetooth LE; on such a link the chunk size and pause may come from a small file. Marks
 * take two calls in a fixed order, the first starting the machine's scan and the second collecting
 * its reply into the model's mark set.
 */
#include "drivers/dialect/DeviceJanome.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "drivers/marks/MarkReply.h"
#include "foundation/files/AppFolders.h"
#include "transports/VeskUsb_Brand.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

constexpr HpglTexts kJanomeTexts{.init = ";:H A L0 ECN U P1;", .jobHome = "U0,0;!PG; ", .jobEnd = "!PG; "};
constexpr SensorMove kSensorPlusPlus{.own = true, .signX = 1, .signY = 1};
constexpr SensorMove kSensorPlusMinus{.own = true, .signX = 1, .signY = -1};

const HpglDialectRow kJanomeRow{.className = "CQN_VeskDeviceJanome",
                                .kind = DriverKind::Janome,
                                .holder = &CQN_VeskUsb_Pemmick,
                                .texts = kJanomeTexts,
                                .chunkSize = 32,
                                .endOfJob = EndOfJobGate::Once,
                                .sensor = kSensorPlusPlus};
// Differs from the Janome row in class name, kind and the sign of the sensor's y offset; both
// brands reach the machine through the same holder, so a change to that holder touches both.
const HpglDialectRow kPemmickRow{.className = "CQN_VeskDevicePemmick",
                                 .kind = DriverKind::Pemmick,
                                 .holder = &CQN_VeskUsb_Pemmick,
                                 .texts = kJanomeTexts,
                                 .chunkSize = 32,
                                 .endOfJob = EndOfJobGate::Once,
                                 .sensor = kSensorPlusMinus};

/// The half-size calibration cross: strokes of twice this.
constexpr std::int32_t kHalfCrossArm = 100;
/// The origin corner whose machines move up towards larger x.
constexpr int kOriginCornerFarX = 2;

// Reads a leading integer after optional blanks, which `from_chars` does not skip by itself. Text
// after the digits is ignored, so " 32 bytes" gives 32; blank text, a leading "+" or a number too
// large for 32 bits gives false and leaves `value` as it was.
bool ReadInt(std::string_view text, std::int32_t& value)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    text.remove_prefix(first);
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

} // namespace

CQN_VeskDeviceJanome::CQN_VeskDeviceJanome(CQN_VeskCutter& brand, CQN_Clock& c,
                                           CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(kJanomeRow, brand, c, transports)
{
    connected = false;
}

CQN_VeskDeviceJanome::CQN_VeskDeviceJanome(CQN_VeskCutter& brand, CQN_Clock& c,
                                           CQN_TransportFactory& transports, PemmickTag)
    : CQN_VeskDeviceHpglDialect(kPemmickRow, brand, c, transports), janome_(false)
{
    connected = false;
}

std::string CQN_VeskDeviceJanome::PacingFilePath()
{
    return GetAppFolders().Get(AppFolder::Data).GetPathUtf8() + "/BLE.txt";
}

bool CQN_VeskDeviceJanome::FindDevice()
{
    bytesWritten = 0;
    posX = posY = 0;
    pacingExponent = 0;
    // Falls in a straight line with the speed: 1 gives 2.0, 10 gives 1.0 and 19 gives 0. It uses
    // the speed held before the connection is opened.
    pacingFactor = (19 - speed) / 9.0;
    if (!CQN_VeskDeviceHpglDialect::FindDevice())
        return false;
    paced = connection->HasBluetoothLE();
    return true;
}

void CQN_VeskDeviceJanome::OnConnected()
{
    // Cleared first so that a reconnection over another kind of link does not stay paced.
    paced = false;
    if (!connection || !connection->HasBluetoothLE())
        return;
    paced = true;
    std::ifstream file(PacingFilePath(), std::ios::binary);
    if (!file)
        return;
    std::ostringstream whole;
    whole << file.rdbuf();
    const std::string content = whole.str();
    // For "32;15;" the separators are at 2 and 5, giving "32" and "15". Without a first semicolon
    // both defaults stay; without a second one only the chunk size is taken.
    const std::size_t first = content.find(';');
    if (first == std::string::npos)
        return;
    const std::size_t second = content.find(';', first + 1);
    std::int32_t size = 0, delay = 0;
    // Values that cannot be numbers of bytes or milliseconds keep the defaults.
    if (ReadInt(std::string_view(content).substr(0, first), size) && size > 0)
        pacedChunkSize = size;
    if (second != std::string::npos &&
        ReadInt(std::string_view(content).substr(first + 1, second - first - 1), delay) && delay >= 0)
        pacedDelay = delay;
}

void CQN_VeskDeviceJanome::SendInitExtra()
{
    const CQN_VeskCutterSettings* model = Model();
    if (!context || !model || !model->use_softsp)
        return;
    // The converted speed is kept in the member as well as sent, so later users of `speed` see
    // this value. Without a brand object the plain 500 goes out.
    speed = cutter ? cutter->MmPerSecToSpeed(500) : 500;
    AppendNumber("US", speed, ";");
    AppendNumber("VS", speed, ";");
}

bool CQN_VeskDeviceJanome::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    return markreply::SendScan(*this, marks, false);
}

bool CQN_VeskDeviceJanome::ConfirmMarksRead()
{
    CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    return marks && markreply::ReadResult(*this, *marks, false);
}

void CQN_VeskDeviceJanome::MoveTo(std::int32_t x, std::int32_t y)
{
    FlushAll();
    CQN_VeskDeviceHpglDialect::MoveTo(x, y);
}

bool CQN_VeskDeviceJanome::CutCalibrationCross()
{
    // The centre is copied before the first move, because every stroke and the return are measured
    // from it. From (1000, 1000) the strokes run (900, 1000) to (1100, 1000) and (1000, 900) to
    // (1000, 1100).
    const std::int32_t x = posX, y = posY;
    MoveTo(x - kHalfCrossArm, y);
    LineTo(x + kHalfCrossArm, y);
    MoveTo(x, y - kHalfCrossArm);
    LineTo(x, y + kHalfCrossArm);
    MoveTo(x, y);
    Flush(true, true);
    crossCentreX = x;
    crossCentreY = y;
    return true;
}

bool CQN_VeskDeviceJanome::TestConnection()
{
    if (!janome_)
        return CQN_VeskDeviceHpglDialect::TestConnection();
    originX = originY = copyOffsetX = copyOffsetY = 0;
    // The log is named before the port is opened, and both ways out below reset it, so a new early
    // return has to do the same.
    UseTestLog("VESK_TestConnectionLog.txt");
    if (!OpenForTest()) {
        UseTestLog({});
        return false;
    }
    // Settles the pacing before the first test text is flushed.
    OnConnected();
    (void)GetInitString();
    FlushAll();
    MoveTo(0, 1500);
    MoveTo(0, 0);
    MoveTo(1500, 0);
    MoveTo(0, 0);
    EndPage();
    Flush(true, true);
    const bool ok = EndTest();
    UseTestLog({});
    return ok;
}

void CQN_VeskDeviceJanome::JogLeft(int stepIndex)
{
    if (!janome_)
        return CQN_VeskDeviceHpglDialect::JogLeft(stepIndex);
    JogBy(0, -GetJogStep(stepIndex));
}

void CQN_VeskDeviceJanome::JogRight(int stepIndex)
{
    if (!janome_)
        return CQN_VeskDeviceHpglDialect::JogRight(stepIndex);
    JogBy(0, GetJogStep(stepIndex));
}

void CQN_VeskDeviceJanome::JogUp(int stepIndex)
{
    if (!janome_)
        return CQN_VeskDeviceHpglDialect::JogUp(stepIndex);
    const std::int32_t step = GetJogStep(stepIndex);
    // With a step of 40, corner 2 gives +40 in x; any other corner, or no brand object, gives -40.
    // `JogDown` mirrors this and must be changed with it.
    JogBy(cutter && cutter->GetOriginCorner() == kOriginCornerFarX ? step : -step, 0);
}

void CQN_VeskDeviceJanome::JogDown(int stepIndex)
{
    if (!janome_)
        return CQN_VeskDeviceHpglDialect::JogDown(stepIndex);
    const std::int32_t step = GetJogStep(stepIndex);
    JogBy(cutter && cutter->GetOriginCorner() == kOriginCornerFarX ? -step : step, 0);
}
