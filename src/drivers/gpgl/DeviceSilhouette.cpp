/*
 * Drives a family of cutters through one class, with the differences between models held as flags
 * in a table of rows. Cut works out the geometry, builds a command list and has SendCommands turn
 * it into text in buffer_, which SendBuffer passes to WriteBytes for the output file or the link.
 * Points go through Map, which adds offsets set by the geometry, the header and the copy loop, so
 * those steps must come first. A failed buffered write sets writeFailed_, and further text is then
 * dropped until a new run clears the flag.
 */
#include "drivers/gpgl/DeviceSilhouette.h"

#include "cutjobs/commands/SilhouetteCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "options/MatOrientation.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {

constexpr std::string_view kEtx = "\x03";
/// Bytes per write to the machine, and the pause after each full chunk.
constexpr std::size_t kWriteChunk = 300;
constexpr std::int32_t kChunkPauseMs = 20;
/// Bluetooth links take 128 bytes at a time, with a shorter pause.
constexpr std::size_t kBluetoothPiece = 128;
constexpr std::int32_t kBluetoothPauseMs = 10;
/// Short writes a chunk loop tolerates; the next one fails the write.
constexpr int kShortWrites = 6;
/// Steps per inch of every Silhouette machine.
constexpr double kStepsPerInch = 508.0;
/// The smallest mark area the machine scans, steps.
constexpr std::int32_t kMinMarkArea = 127;

using SR = SilhouetteRow;
using SH = SilhouetteHeader;
using SS = SilhouetteScan;
using ST = SilhouetteTools;

// A flag that a row leaves out takes its default from the declaration of SilhouetteRow, so an
// absent flag need not mean off: afterCut, jogPolls and checksCanStart are written only where they
// are false. Designated initializers must keep the order of that declaration.
constexpr SilhouetteRow kRows[] = {
    {.className = "CQN_VeskDeviceSilhouette", .kind = DriverKind::Silhouette, .holder = &CQN_VeskUsb_Silhouette,
     .logName = "VESK_Cameo.txt", .header = SH::Sd, .scan = SS::Sd, .plainOffset = true},
    {.className = "CQN_VeskDeviceSilhouetteCameo", .kind = DriverKind::SilhouetteCameo,
     .holder = &CQN_VeskUsb_Silhouette, .logName = "VESK_Cameo.txt", .header = SH::Sd, .scan = SS::Cameo,
     .triangleTestShape = true, .plainOffset = true},
    {.className = "CQN_VeskDeviceSilhouettePortrait", .kind = DriverKind::SilhouettePortrait,
     .holder = &CQN_VeskUsb_Silhouette, .logName = "VESK_Cameo.txt", .header = SH::Portrait, .scan = SS::Cameo,
     .triangleTestShape = true, .plainOffset = true},
    {.className = "CQN_VeskDeviceSilhouetteCameo3", .kind = DriverKind::SilhouetteCameo3,
     .holder = &CQN_VeskUsb_SilhouetteCameo3, .logName = "VESK_Cameo3.txt", .header = SH::Cameo3,
     .scan = SS::Cameo3, .tools = ST::WithDepth, .bezier = true, .afterCut = false, .jogPolls = false,
     .bluetoothPieces = true, .speedFromHolder = true},
    {.className = "CQN_VeskDeviceSilhouettePortrait2", .kind = DriverKind::SilhouettePortrait2,
     .holder = &CQN_VeskUsb_SilhouettePortrait2, .logName = "VESK_Cameo3.txt", .header = SH::Cameo3,
     .scan = SS::Cameo3, .tools = ST::WithDepth, .bezier = true, .afterCut = false, .jogPolls = false,
     .bluetoothPieces = true},
    {.className = "CQN_VeskDeviceSilhouettePortrait3", .kind = DriverKind::SilhouettePortrait3,
     .holder = &CQN_VeskUsb_SilhouettePortrait3, .logName = "VESK_Cameo3.txt", .header = SH::Cameo3,
     .scan = SS::Cameo3, .tools = ST::WithDepth, .bezier = true, .afterCut = false, .jogPolls = false,
     .bluetoothPieces = true},
    {.className = "CQN_VeskDeviceSilhouettePortrait4", .kind = DriverKind::SilhouettePortrait4,
     .holder = &CQN_VeskUsb_SilhouettePortrait4, .logName = "VESK_Cameo3.txt", .header = SH::Cameo3,
     .scan = SS::Cameo3, .tools = ST::WithDepth, .bezier = true, .afterCut = false, .jogPolls = false,
     .bluetoothPieces = true},
    {.className = "CQN_VeskDeviceSilhouetteCameo4", .kind = DriverKind::SilhouetteCameo4,
     .holder = &CQN_VeskUsb_SilhouetteCameo4, .logName = "VESK_Cameo3.txt", .header = SH::Cameo4,
     .scan = SS::Cameo3, .tools = ST::WithDepth, .bezier = true, .jogPolls = false, .bluetoothPieces = true,
     .cutToFile = true, .printAndCutIsMarks = true, .parks = true, .shortTrailer = true},
    {.className = "CQN_VeskDeviceSilhouetteCameo5", .kind = DriverKind::SilhouetteCameo5,
     .holder = &CQN_VeskUsb_SilhouetteCameo5, .logName = "VESK_Cameo3.txt", .header = SH::Cameo5,
     .scan = SS::Cameo5, .tools = ST::WithDepth, .bezier = true, .jogPolls = false, .bluetoothPieces = true,
     .cutToFile = true, .printAndCutIsMarks = true, .clampsNegative = true, .parks = true},
    {.className = "CQN_VeskDeviceSilhouetteCurio", .kind = DriverKind::SilhouetteCurio,
     .holder = &CQN_VeskUsb_SilhouetteCurio, .logName = nullptr, .header = SH::Sd, .scan = SS::Curio,
     .tools = ST::WithoutDepth, .afterCut = false, .speedFromHolder = true, .checksCanStart = false},
};

/// Thousandths of an inch to steps, as the machine's mat size is figured.
std::int32_t MatSteps(std::int32_t thousandths)
{
    // Whole inches and the remainder are split by integer arithmetic, then scaled: 8500 becomes
    // 0.5 + 8 = 8.5 inches and 4318 steps, 12000 becomes 6096. AppendMatCode compares these
    // results exactly, so a change of rounding here can lose a mat code.
    return TruncateToStep((static_cast<double>(thousandths % 1000) / 1000.0 + thousandths / 1000) * kStepsPerInch);
}

// Replaces the last extension or adds one. A dot in a folder name does not count: "/jobs/cut.svg"
// gives "/jobs/cut.plt", and "/jobs/a.b/cut" gives "/jobs/a.b/cut.plt".
std::string WithPltExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = path.size();
    return path.substr(0, dot) + ".plt";
}

} // namespace

std::span<const SilhouetteRow> SilhouetteRows()
{
    return kRows;
}

// Returns null for a kind without a row, so the caller has to test it. The pointer refers to the
// static table and stays valid.
const SilhouetteRow* FindSilhouetteRow(DriverKind kind)
{
    for (const SilhouetteRow& row : kRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Builds the holder from the row's brand entry, which is dereferenced and so must be set, then
// hands over to the constructor that takes a ready holder.
CQN_VeskDeviceSilhouette::CQN_VeskDeviceSilhouette(const SilhouetteRow& row, CQN_VeskCutter& brand, CQN_Clock& c,
                                                   CQN_TransportFactory& transports)
    : CQN_VeskDeviceSilhouette(row, brand, c, std::make_unique<CQN_VeskUsb_Brand>(*row.holder, transports))
{
}

CQN_VeskDeviceSilhouette::CQN_VeskDeviceSilhouette(const SilhouetteRow& row, CQN_VeskCutter& brand, CQN_Clock& c,
                                                   std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDevice(brand, c), row_(row)
{
    // WriteBytes and ReadBytes use connection without a null test, so the holder has to be in
    // place from construction on.
    OwnConnection(std::move(holder));
    // These stand until tool data or a test sets other values.
    speed = 5;
    force = 15;
    buffer_.reserve(1024);
}

CQN_VeskDeviceSilhouette::~CQN_VeskDeviceSilhouette()
{
    // The qualified name calls this class's own Release, as virtual dispatch reaches no further
    // down during destruction anyway.
    CQN_VeskDeviceSilhouette::Release();
}

bool CQN_VeskDeviceSilhouette::Release()
{
    file_.reset(); // a file not committed leaves the target as it was
    return CQN_VeskDevice::Release(); // closes the connection too
}

bool CQN_VeskDeviceSilhouette::FindDevice()
{
    return SearchMachine();
}

bool CQN_VeskDeviceSilhouette::OpenPort()
{
    return OpenModelPort();
}

// Cut has to commit file_ before it comes here, or the job written to the file is lost.
bool CQN_VeskDeviceSilhouette::ClosePort()
{
    file_.reset(); // a file not committed leaves the target as it was
    return CloseConnection();
}

// --- writing and reading ------------------------------------------------------------

bool CQN_VeskDeviceSilhouette::WriteBytes(std::string_view bytes, std::uint32_t& written)
{
    // The caller gets the number of bytes taken, for its log. Empty input succeeds without a
    // write.
    written = 0;
    if (bytes.empty())
        return true;
    // A file takes the bytes in one piece, with no pauses and no cancel check; those are only for
    // a link.
    if (file_) {
        if (!file_->Write(bytes))
            return false;
        written = static_cast<std::uint32_t>(bytes.size());
        return true;
    }
    // True only when the whole piece was taken; taken holds the real count either way.
    const auto write = [this](std::string_view piece, std::uint32_t& taken) {
        taken = WriteSome(piece);
        return taken == piece.size();
    };
    std::uint32_t taken = 0;
    // This path tolerates no short write: the first one ends it. 300 bytes go out as 128, 128 and
    // 44, with a pause after each of the full pieces.
    if (row_.bluetoothPieces && connection->HasBluetooth()) {
        while (bytes.size() - written >= kBluetoothPiece) {
            if (Cancelled() || !write(bytes.substr(written, kBluetoothPiece), taken)) {
                written += taken;
                return false;
            }
            written += taken;
            Sleep(kBluetoothPauseMs);
        }
        const bool ok = write(bytes.substr(written), taken);
        written += taken;
        return ok;
    }
    // The next chunk starts after the bytes really taken, so a short write loses nothing and only
    // uses up one of the tolerated ones. 700 bytes go out as 300, 300 and 100.
    int shortWrites = 0;
    while (bytes.size() - written >= kWriteChunk) {
        if (Cancelled())
            return false;
        // The count rises only on a short write, through the short-circuit; the seventh one fails
        // the call.
        if (!write(bytes.substr(written, kWriteChunk), taken) && ++shortWrites > kShortWrites) {
            written += taken;
            return false;
        }
        written += taken;
        Sleep(kChunkPauseMs);
    }
    // The rest gets a single try. Its own result is not needed, since a short one shows in the
    // comparison of the totals.
    write(bytes.substr(written), taken);
    written += taken;
    return written == bytes.size();
}

bool CQN_VeskDeviceSilhouette::ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& read)
{
    read = 0;
    return connection->Read(buffer, capacity, read);
}

void CQN_VeskDeviceSilhouette::Fail()
{
    writeFailed_ = true;
    // The first error stays: a reason set earlier is not replaced by the general one.
    if (error == DriverError::None)
        error = Cancelled() ? DriverError::Cancelled : DriverError::General;
}

void CQN_VeskDeviceSilhouette::SendBuffer()
{
    // After one failure nothing more is sent, so the machine does not receive a job with a gap in
    // the middle.
    if (!writeFailed_) {
        std::uint32_t written = 0;
        if (!WriteBytes(buffer_, written)) {
            if (log)
                log->Printf("Write Err: %d -> %d", static_cast<int>(buffer_.size()), static_cast<int>(written));
            Fail();
        }
    }
    // Emptied in every case, also when the text was not sent, so a failed job does not pile up in
    // memory.
    buffer_.clear();
}

// Goes past buffer_ and touches neither writeFailed_ nor error, so the result is the only sign of
// a failure. Text waiting in buffer_ would reach the machine after these bytes.
bool CQN_VeskDeviceSilhouette::WriteDirect(std::string_view bytes)
{
    std::uint32_t written = 0;
    return WriteBytes(bytes, written);
}

void CQN_VeskDeviceSilhouette::AppendText(std::string_view text)
{
    buffer_ += text;
}

void CQN_VeskDeviceSilhouette::AppendPoint(std::string_view prefix, std::int32_t first, std::int32_t second,
                                           std::string_view suffix)
{
    // The numbers are formatted on the stack, which matters as this runs for each point. It also
    // serves plain value pairs: prefix "FX" with 15 and 0 gives "FX15,0" and the suffix.
    const fmt::format_int a(first), b(second);
    buffer_ += prefix;
    buffer_.append(a.data(), a.size());
    buffer_ += ',';
    buffer_.append(b.data(), b.size());
    buffer_ += suffix;
}

// --- positions --------------------------------------------------------------------

void CQN_VeskDeviceSilhouette::Map(double x, double y, bool clamp, std::int32_t& outX, std::int32_t& outY)
{
    // The position is cut to whole steps before the whole-step offsets are added, so each copy of
    // a shape is rounded alike.
    std::int32_t px = TruncateToStep(x);
    std::int32_t py = TruncateToStep(y);
    // With marks, positions count from the mark origin and the plain offset is left out: x = 600
    // with a mark origin of 254 gives 346, before the placement and copy offsets.
    if (marksActive) {
        px -= markOriginX;
        py -= markOriginY;
    } else if (row_.plainOffset) {
        px += plainOffsetX;
        py += plainOffsetY;
    }
    px += originX + copyOffsetX;
    py += originY + copyOffsetY;
    // Both the row and the caller must ask for this. Moves and lines do, curves do not, as a
    // control point pulled to zero would change the curve's shape. The extent is kept for the same
    // calls only, after clamping.
    if (clamp && row_.clampsNegative) {
        px = std::max(px, 0);
        py = std::max(py, 0);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    outX = px;
    outY = py;
}

void CQN_VeskDeviceSilhouette::MoveTo(std::int32_t x, std::int32_t y)
{
    // A run of points or curves is never split: the buffer goes out only
    // before a move that follows some drawing.
    const bool drew = row_.bezier ? (pointCount_ > 0 || curveCount_ > 0) : pointCount_ > 2;
    // A long buffer still waits when the last run drew nothing, as with two moves in a row. On
    // models without curves, a run of one or two points does not count as drawing either.
    if (buffer_.size() > kWriteChunk && drew)
        SendBuffer();
    // With both counts at zero, the next line opens a new D command and the next curve starts a
    // new chain.
    pointCount_ = 0;
    curveCount_ = 0;
    std::int32_t px = 0, py = 0;
    Map(x, y, true, px, py);
    AppendText("L0\x03");
    // Positions are written with the second coordinate first, here as in LineTo and CurveTo.
    AppendPoint("M", py, px, kEtx);
}

void CQN_VeskDeviceSilhouette::LineTo(std::int32_t x, std::int32_t y)
{
    std::int32_t px = 0, py = 0;
    Map(x, y, true, px, py);
    // Points of one run share a single D command: with no offsets, (20, 10) and then (40, 30) give
    // "D10,20,30,40". No ETX is added, so the command stays open for the next point.
    AppendPoint(pointCount_ == 0 ? "D" : ",", py, px, "");
    ++pointCount_;
    // A curve after a line has to start a new chain, and CurveTo clears pointCount_ for the
    // opposite case.
    curveCount_ = 0;
}

void CQN_VeskDeviceSilhouette::CurveTo(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2,
                                       const CQN_Point& p3)
{
    std::array<std::int32_t, 8> v{};
    const CQN_Point* points[] = {&p0, &p1, &p2, &p3};
    // The output arguments are crossed: the mapped y lands at the even index and the mapped x at
    // the odd one, which puts y first in the text.
    for (std::size_t i = 0; i < 4; ++i)
        Map(points[i]->x, points[i]->y, false, v[2 * i + 1], v[2 * i]);
    // The first value is 0 for the first curve of a chain and 1 for those that follow. All four
    // points are written each time, also the start point that a following curve shares with the
    // one before.
    fmt::format_to(std::back_inserter(buffer_), "BZ{},{},{},{},{},{},{},{},{},0\x03", curveCount_ == 0 ? 0 : 1,
                   v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    ++curveCount_;
    pointCount_ = 0;
}

// --- header and trailer -----------------------------------------------------------------

const CQN_VeskCutterSettingsToolData* CQN_VeskDeviceSilhouette::FirstToolData() const
{
    // Null while there is no builder; the callers accept that.
    return builder ? builder->GetFirstToolData() : nullptr;
}

std::string_view CQN_VeskDeviceSilhouette::ToolModeText(const CQN_VeskCutterSettingsToolData* tool) const
{
    // The pen text needs a context as well as a pen; a missing tool or context gives the other
    // text.
    return context && tool && tool->GetToolKind() == ToolKind::Pen ? "FC0\x03" : "FC18\x03";
}

void CQN_VeskDeviceSilhouette::AppendCuttingArea()
{
    // Marks come before the model's own area: the region is then the mark area, whose height is
    // written first.
    if (marksActive) {
        AppendText("\\0,0\x03");
        AppendPoint("Z", markAreaHeight, markAreaWidth, kEtx);
        return;
    }
    if (row_.header == SH::Portrait) {
        AppendText("\\30,0\x03");
        // A mat of 4064 by 6096 steps gives 4033 and 5892.8, which is then cut to whole steps.
        AppendPoint("Z", matWidth - 31, TruncateToStep(matHeight - 203.2), kEtx);
        return;
    }
    if (row_.header != SH::Sd) {
        AppendText("\\0,0\x03");
        AppendPoint("Z", matWidth, matHeight, kEtx);
        // The same text that SelectToolData writes for holder 0.
        AppendText("J1\x03");
        return;
    }
    if (modelIndex == 0 || modelIndex == 2) {
        AppendText(modelIndex == 0 ? "\\29,29\x03" : "\\30,30\x03");
        AppendPoint("Z", matWidth - 31, TruncateToStep(matHeight - 203.2), kEtx);
    } else {
        AppendText("\\0,0\x03");
        AppendPoint("Z", matWidth, matHeight, kEtx);
    }
}

// The compared steps are 12 inches (6096), 15 inches (7620) and 24 inches (12192) at 508 steps per
// inch. Both sides must match exactly and in this order: height 12192 with width 6096 matches
// nothing and keeps TG0, as does a model without a carrier.
void CQN_VeskDeviceSilhouette::AppendMatCode()
{
    // The carrier sheet's size, told by the mat in steps (height, width).
    const CQN_VeskCutterSettings* model = Model();
    std::string_view code = "TG0\x03";
    if (model && model->use_carrier) {
        if (matHeight == 6096 && matWidth == 6096)
            code = "TG1\x03";
        else if (matHeight == 6096 && matWidth == 12192)
            code = "TG2\x03";
        else if (matHeight == 7620 && matWidth == 7620)
            code = "TG8\x03";
        else if (matHeight == 12192 && matWidth == 12192)
            code = "TG9\x03";
    }
    AppendText(code);
}

void CQN_VeskDeviceSilhouette::WriteJobHeader()
{
    const CQN_VeskCutterSettings* model = Model();
    const bool carrier = model && model->use_carrier;
    if (row_.header == SH::Portrait) {
        plainOffsetX = 0;
        // Map adds this shift to each position while no marks are active, so the header has to be
        // written before the first move.
        plainOffsetY = carrier ? 40 : 0;
        // An assignment, not an append: each of the header forms throws away what was left in
        // buffer_, for example by a cancelled job.
        buffer_ = "FN0\x03";
        AppendText(ToolModeText(FirstToolData()));
        AppendText("TB50,0\x03");
    } else if (row_.header == SH::Sd) {
        buffer_.assign(1, '\x03');
        AppendText(ToolModeText(FirstToolData()));
        // The literal is split on purpose: F is a hexadecimal digit, so "\x03FM1" in one piece
        // would be read as a longer escape.
        AppendText("TB99\x03" "FM1\x03" "TB50,0\x03");
        fmt::format_to(std::back_inserter(buffer_), "FO{}\x03", matWidth);
        AppendText("&100,100,100\x03");
    } else {
        buffer_.assign(1, '\x03');
        if (row_.header == SH::Cameo5)
            originX = originY = 0; // the machine's own origin replaces the placed one
        // A print-and-cut job gets no mat code, no origin shift and no FN0.
        if (!printAndCutMode) {
            // Cameo3 looks only at the carrier flag, whatever the mat size. Cameo4 always asks
            // AppendMatCode, which itself gives TG0 without a carrier; Cameo5 asks it only with
            // one.
            if (row_.header == SH::Cameo3)
                AppendText(carrier ? "TG2\x03" : "TG0\x03");
            else if (row_.header == SH::Cameo4 || carrier)
                AppendMatCode();
            else
                AppendText("TG0\x03");
            // Map adds this and then clamps at zero on this model. With no other offset, x = 50
            // becomes 20 with a carrier, and without one -50, which is sent as 0.
            if (row_.header == SH::Cameo5)
                originX = carrier ? -30 : -100;
            AppendText("FN0\x03");
        }
        AppendText(ToolModeText(FirstToolData()));
        AppendText("TB50,0\x03");
    }
    AppendCuttingArea();
    AppendPoint("FX", force, 0, kEtx);
    AppendPoint("!", speed, 0, kEtx);
    AppendText("L0\x03");
    // On this model the header goes out as a write of its own, ahead of the drawing.
    if (row_.header == SH::Cameo5)
        SendBuffer();
}

void CQN_VeskDeviceSilhouette::WriteJobTrailer()
{
    // Both forms begin with ETX, which ends the D command that LineTo may have left open.
    if (row_.shortTrailer)
        AppendText("\x03J0\x03" "FN0\x03" "TB50,0\x03");
    else
        AppendText("\x03&1,1,1\x03" "TB50,0\x03" "FO0.H\x03\x03");
}

// --- tools ---------------------------------------------------------------------------

void CQN_VeskDeviceSilhouette::SendToolParameters(CQN_VeskCutterSettingsToolData* tool)
{
    AppendText(ToolModeText(tool));
    // The tool's values become the driver's own and stay in force after this tool.
    speed = tool->spc;
    force = tool->prs;
    AppendPoint("FX", force, 0, kEtx);
    AppendPoint("!", speed, 0, kEtx);
}

void CQN_VeskDeviceSilhouette::SelectToolData(CQN_VeskCutterSettingsToolData* tool)
{
    // Only a change of holder writes anything. A second record for the same holder is skipped even
    // if its settings differ.
    if (row_.tools == ST::None || tool == nullptr || tool->holderIndex == lastTool)
        return;
    // Holders count from 0 here and from 1 in the command, so holder 0 is "J1".
    AppendText(fmt::format("J{}\x03", tool->holderIndex + 1));
    SendToolParameters(tool);
    AppendText(tool->GetToolKind() == ToolKind::Pen ? "FC0\x03" : "FC18\x03");
    // Done at the first selection of holder 0 in a job, and SendCommands clears the flag for the
    // next. The flag is set without an automatic blade too. The depth is sent one higher than
    // stored: 3 gives "TF4,1".
    if (row_.tools == ST::WithDepth && tool->holderIndex == 0 && !bladeDepthSent_) {
        if (tool->blade_flag) // the holder carries an automatic blade: set its depth once per cut
            AppendText(fmt::format("TF{},1\x03", tool->bd + 1));
        bladeDepthSent_ = true;
    }
    lastTool = tool->holderIndex;
}

void CQN_VeskDeviceSilhouette::SpeedForceFromHolderZero()
{
    CQN_VeskCutterSettings* model = Model();
    // Without a model or data for holder 0 the present speed and force stay.
    if (const CQN_VeskCutterSettingsToolData* tool = model ? model->GetCutToolData(0) : nullptr) {
        speed = tool->spc;
        force = tool->prs;
    }
}

// --- the cut run -----------------------------------------------------------------------

void CQN_VeskDeviceSilhouette::SetUpLog()
{
    // A row without a log name sets no log up, which is why log is tested before each use.
    if (row_.logName)
        UsePerCutLog(row_.logName);
}

void CQN_VeskDeviceSilhouette::ComputeGeometry(const CQN_VeskRegMarksBase& marks)
{
    std::int32_t w = 0, h = 0;
    GetMatSize(w, h);
    matWidth = MatSteps(w);
    matHeight = MatSteps(h);
    const MarkRect& area = marks.GetMarkArea();
    if (context && context->orientation == static_cast<std::int32_t>(MatOrientation::Vertical)) {
        markOriginX = TruncateToStep(area.left * kStepsPerInch);
        markOriginY = TruncateToStep(area.top * kStepsPerInch);
        markAreaWidth = TruncateToStep((area.right - area.left) * kStepsPerInch);
        markAreaHeight = TruncateToStep((area.bottom - area.top) * kStepsPerInch);
    } else {
        // On a mat that is not vertical the axes are exchanged, and X counts from the far edge.
        // With a height of 6096 steps, a bottom of 11 inches and a left of 0.5, the origin is 6096
        // - 5588 = 508 in X and 254 in Y.
        markOriginX = TruncateToStep(matHeight - area.bottom * kStepsPerInch);
        markOriginY = TruncateToStep(area.left * kStepsPerInch);
        markAreaWidth = TruncateToStep((area.bottom - area.top) * kStepsPerInch);
        markAreaHeight = TruncateToStep((area.right - area.left) * kStepsPerInch);
    }
    markAreaWidth = std::max(markAreaWidth, kMinMarkArea);
    markAreaHeight = std::max(markAreaHeight, kMinMarkArea);
}

// Needs outputPath to be set, which Cut has tested. A non-null file_ sends every write to the
// file, so it is dropped again when the open fails.
bool CQN_VeskDeviceSilhouette::OpenOutputFile()
{
    file_ = std::make_unique<CQN_AtomicFileWriter>();
    if (!file_->Open(WithPltExtension(*outputPath))) {
        file_.reset();
        return false;
    }
    return true;
}

void CQN_VeskDeviceSilhouette::BuildCommands()
{
    if (!builder)
        builder = std::make_unique<CQN_VeskSilhouetteCommandBuilder>(Model());
    (void)builder->Begin();
    // The job fills the builder through the context's callback, so a context must be set. The list
    // has to be complete before it is mirrored and counted.
    context->buildJob(context->currentJob, *builder);
    builder->Mirror(context->mirrorY, context->mirrorX);
    ComputeOrigin();
    // Matches the single step per record and copy in SendCommands: 2 rows of 3 copies with 50
    // commands make 300 steps.
    if (progress)
        progress->SetRange(0, copyRows * copyColumns * builder->GetCommandCount());
}

bool CQN_VeskDeviceSilhouette::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    writeFailed_ = false;
    SetUpLog();
    if (!PrepareCut(ctx, p))
        return false;
    pointCount_ = curveCount_ = 0;
    CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
    if (!marks) {
        error = DriverError::General;
        return false;
    }
    ComputeGeometry(*marks);
    // Switches both Map and the cutting area to the marks. Some rows treat a print-and-cut job as
    // marked even when the marks are not shown.
    marksActive = marks->IsShown() || (row_.printAndCutIsMarks && printAndCutMode);
    if (row_.speedFromHolder)
        SpeedForceFromHolderZero();
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));

    // On a row that cannot cut to file, a given path is ignored and the job goes to the machine.
    const bool toFile = row_.cutToFile && outputPath;
    if (toFile && !OpenOutputFile()) {
        error = DriverError::General;
        return false;
    }
    // The search comes before the commands are built, so a missing machine is reported early; the
    // port is opened only once the job is ready.
    if (!toFile && !connected && !FindDevice()) {
        if (log && row_.bezier)
            log->WriteLine("Find Device Failed");
        error = DriverError::NoMachine;
        return false;
    }
    builder.reset();
    BuildCommands();
    // The other rows take these from the first tool of the list, so this must follow BuildCommands
    // and precede the header.
    if (!row_.speedFromHolder) {
        // A list without tool data keeps the speed and force it has.
        if (const CQN_VeskCutterSettingsToolData* tool = FirstToolData()) {
            speed = tool->spc;
            force = tool->prs;
        }
    }
    if (!toFile && !connected && !OpenPort()) {
        if (log)
            log->WriteLine("Open Device Failed");
        error = DriverError::NoMachine;
        return false;
    }
    if (row_.checksCanStart && !CanStartCut()) {
        error = DriverError::Refused;
        // Release drops an open output file along with the connection.
        Release();
        return false;
    }
    if (progress) {
        progress->SetMessageId(static_cast<int>(DriverMessage::Cutting));
        // Cancel stays off during the mark scan and the pause, until SendCommands turns it on
        // again.
        progress->EnableCancel(false);
        progress->EnablePause(false);
    }
    if (row_.scan == SS::Cameo5 && !toFile && printAndCutMode && !ScanRegMarks(0)) {
        // Cutting without the marks would cut beside the print.
        if (error == DriverError::None)
            error = DriverError::MarksNotRead;
        ClosePort();
        return false;
    }
    Sleep(1000);
    const bool sent = SendCommands();
    // Only a complete job is committed, so a failed or cancelled one leaves the target file
    // untouched. This has to come before ClosePort, which drops the writer.
    if (sent && file_ && !file_->Commit())
        error = DriverError::General;
    CommitTransfer();
    ClosePort();
    // The error is tested too, because a failed commit sets it after sending has succeeded.
    return sent && error == DriverError::None;
}

bool CQN_VeskDeviceSilhouette::SendCommands()
{
    if (progress)
        progress->EnableCancel(true);
    // A raw job is sent as it stands, without header, tool choice, copies or trailer.
    if (rawJob) {
        // The blocks gather until a cancel and go out as one write.
        for (const std::string& block : rawJob->blocks) {
            if (Cancelled()) {
                error = DriverError::Cancelled;
                break;
            }
            AppendText(block);
        }
        // After a cancel the gathered blocks are thrown away, so the machine gets nothing of the
        // job.
        if (error == DriverError::None)
            SendBuffer();
        else
            buffer_.clear();
        Sleep(2000);
        return !writeFailed_ && error == DriverError::None;
    }
    pointCount_ = curveCount_ = 0;
    bladeDepthSent_ = false;
    WriteJobHeader();
    copyOffsetX = copyOffsetY = 0;
    // The cast is unchecked and relies on the builder being the one made in BuildCommands. Without
    // a builder only the header and the ending are sent.
    const auto* list = builder ? &static_cast<CQN_VeskSilhouetteCommandBuilder&>(*builder).List() : nullptr;
    std::int32_t pitchX = copyPitchX;
    for (std::int32_t row = 0; row < copyRows && list; ++row) {
        for (std::int32_t column = 0; column < copyColumns; ++column) {
            for (std::size_t i = 0; i < list->Count(); ++i) {
                // A failed write is noticed here at the next record, and the job ends without a
                // trailer.
                if (writeFailed_)
                    return false;
                if (Cancelled()) {
                    error = DriverError::Cancelled;
                    Sleep(500);
                    return false;
                }
                const CQN_VeskCommandBase& record = list->At(i);
                switch (record.GetType()) {
                case CommandType::Move: {
                    const auto& move = CommandAs<CQN_VeskSilhouetteCommandMove>(record);
                    MoveTo(TruncateToStep(move.x), TruncateToStep(move.y));
                    break;
                }
                case CommandType::CutLine: {
                    const auto& line = CommandAs<CQN_VeskSilhouetteCommandCutLine>(record);
                    LineTo(TruncateToStep(line.endX), TruncateToStep(line.endY));
                    break;
                }
                case CommandType::CutCurve: {
                    const auto& curve = CommandAs<CQN_VeskSilhouetteCommandCutCurve>(record);
                    // Models with curves get the control points. The others get the prepared
                    // points as lines, or one straight line to the end point when there are none.
                    if (row_.bezier)
                        CurveTo(curve.P0, curve.P1, curve.P2, curve.P3);
                    else if (curve.points.empty())
                        LineTo(TruncateToStep(curve.P3.x), TruncateToStep(curve.P3.y));
                    else
                        for (const CQN_Point& point : curve.points)
                            LineTo(TruncateToStep(point.x), TruncateToStep(point.y));
                    break;
                }
                case CommandType::CutToolData:
                    SelectToolData(CommandAs<CQN_VeskSilhouetteCommandCutToolData>(record).toolData);
                    break;
                // Other record types write nothing but still count as a step, which keeps the
                // progress in line with its range.
                default:
                    break;
                }
                if (progress)
                    progress->Step(1);
            }
            // With a pitch of 100 and three columns, the first row stands at 0, 100 and 200 and
            // leaves the offset at 300. Taking one pitch back gives 200, and with the sign turned
            // the second row runs 200, 100, 0.
            copyOffsetX += pitchX;
        }
        // Serpentine: the next row starts under the last copy and runs back.
        copyOffsetX -= pitchX;
        copyOffsetY += copyPitchY;
        pitchX = -pitchX;
    }
    // Cleared before the ending, so that the final move of FinishJob is not shifted by the last
    // copy or the placement.
    copyOffsetX = copyOffsetY = 0;
    originX = originY = 0;
    if (row_.afterCut) {
        FinishJob();
    } else {
        WriteJobTrailer();
        SendBuffer();
    }
    Sleep(500);
    return !writeFailed_;
}

void CQN_VeskDeviceSilhouette::FinishJob()
{
    const CQN_VeskCutterSettings* model = Model();
    // Without a model the head returns as for a rewind.
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Rewind;
    // No move is made here, so the head stays where the last command left it.
    if (after == AfterCut::Nothing) {
        AppendText("SO0\x03");
    } else if (after == AfterCut::Advance) {
        std::int32_t d = TruncateToStep(cutter->UnitsToStepsY(model->aftercut_adv * 96.0));
        if (row_.clampsNegative || row_.shortTrailer)
            d += maxY; // beyond the furthest position sent (kept by the models that clamp)
        MoveTo(0, d);
        AppendText("SO0\x03");
    } else {
        MoveTo(0, 0);
    }
    WriteJobTrailer();
    SendBuffer();
}

// --- tests and the dialogs --------------------------------------------------------------

bool CQN_VeskDeviceSilhouette::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    // An open connection is kept as it is, and the new context and progress are not taken over.
    if (connected)
        return true;
    context = ctx;
    progress = p;
    error = DriverError::None;
    RememberModelIndex();
    CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
    if (!marks) {
        error = DriverError::General;
        return false;
    }
    // Geometry, speed and force are set before the port opens, so the dialogs find them ready once
    // connected.
    ComputeGeometry(*marks);
    SpeedForceFromHolderZero();
    if (!FindDevice() || !OpenPort()) {
        error = DriverError::NoMachine;
        return false;
    }
    return true;
}

bool CQN_VeskDeviceSilhouette::TestConnection()
{
    if (!cutter || !Model())
        return false;
    RememberModelIndex();
    error = DriverError::None;
    writeFailed_ = false;
    if (row_.header != SH::Cameo3 && row_.header != SH::Cameo4 && row_.header != SH::Cameo5)
        SetUpLog();
    if (!connected && (!FindDevice() || !OpenPort())) {
        error = DriverError::NoMachine;
        return false;
    }
    std::int32_t w = 0, h = 0;
    GetMatSize(w, h);
    matWidth = MatSteps(w);
    matHeight = MatSteps(h);
    // These replace the driver's speed and force and are not put back afterwards.
    speed = 10;
    force = 1;
    // The test uses the plain mat area and offsets, whatever the last cut left.
    marksActive = false;
    const bool makesBuilder = row_.scan != SS::Curio; // the Curio's header reads whatever builder is left
    if (makesBuilder) {
        if (!builder)
            builder = std::make_unique<CQN_VeskSilhouetteCommandBuilder>(Model());
        (void)builder->Begin();
    }
    pointCount_ = curveCount_ = 0;
    WriteJobHeader();
    // A move out and back, then a line to the point where the head already stands, so the line has
    // no length.
    MoveTo(500, 0);
    MoveTo(0, 0);
    LineTo(0, 0);
    WriteJobTrailer();
    SendBuffer();
    CommitTransfer();
    if (makesBuilder)
        builder.reset();
    Sleep(1000);
    const bool ok = !writeFailed_;
    // The machine is let go even after a failed write, and a failure to close also fails the test.
    const bool closed = Release();
    return ok && closed;
}

bool CQN_VeskDeviceSilhouette::CutTestShape()
{
    if (!connected)
        return false;
    writeFailed_ = false;
    if (!row_.triangleTestShape) {
        // Stops at the first failed write, but the transfer is committed either way.
        const bool ok = WriteDirect(fmt::format("!{},0\x03", speed)) && WriteDirect(fmt::format("FX{},0\x03", force)) &&
                        WriteDirect("FH\x03");
        CommitTransfer();
        return ok;
    }
    CQN_VeskCutterSettings* model = Model();
    buffer_ = ToolModeText(model ? model->GetCutToolData(0) : nullptr);
    AppendPoint("!", speed, 0, kEtx);
    AppendPoint("FX", force, 0, kEtx);
    // The line runs from 0,0 through 100,100 and 200,0 back to 0,0, a closed triangle. The pieces
    // before an F must stay split, or the F would join the hexadecimal escape.
    AppendText("FJ\x03" "TB50,0\x03" "L0\x03" "M0,0\x03" "D100,100,200,0,0,0\x03" "H\x03" "FJ\x03");
    SendBuffer();
    CommitTransfer();
    return !writeFailed_;
}

bool CQN_VeskDeviceSilhouette::TestCut()
{
    if (!cutter || !Model())
        return false;
    RememberModelIndex();
    // Only a connection opened here is closed again; one that was already open stays open for the
    // dialog.
    const bool opened = !connected;
    if (opened && (!FindDevice() || !OpenPort())) {
        error = DriverError::NoMachine;
        return false;
    }
    SpeedForceFromHolderZero();
    const bool ok = CutTestShape();
    if (opened)
        ClosePort();
    return ok;
}

namespace {

std::string JogBytes(char direction)
{
    // The length of 2 keeps the zero byte, which would otherwise end the string. The direction is
    // added as a counted character, so the zero of StopJog is sent as well.
    return std::string("\x1b\x00", 2) + direction;
}

} // namespace

bool CQN_VeskDeviceSilhouette::BeginJogLeft()
{
    ++jogCount_;
    const bool ok = WriteDirect(JogBytes('\x08'));
    // On rows that poll, the jog is followed by two queries, each sent only if the write before it
    // succeeded. The replies are not read here.
    return row_.jogPolls ? ok && WriteDirect("\x1b\x05") && WriteDirect("FG\x03") : ok;
}

bool CQN_VeskDeviceSilhouette::BeginJogRight()
{
    ++jogCount_;
    const bool ok = WriteDirect(JogBytes('\x04'));
    return row_.jogPolls ? ok && WriteDirect("\x1b\x05") && WriteDirect("FG\x03") : ok;
}

bool CQN_VeskDeviceSilhouette::BeginJogUp()
{
    ++jogCount_;
    const bool ok = WriteDirect(JogBytes('\x02'));
    return row_.jogPolls ? ok && WriteDirect("\x1b\x05") && WriteDirect("FG\x03") : ok;
}

bool CQN_VeskDeviceSilhouette::BeginJogDown()
{
    ++jogCount_;
    const bool ok = WriteDirect(JogBytes('\x01'));
    return row_.jogPolls ? ok && WriteDirect("\x1b\x05") && WriteDirect("FG\x03") : ok;
}

bool CQN_VeskDeviceSilhouette::StopJog()
{
    // A zero direction ends the jog. The count of started jogs is left as it is.
    const bool ok = WriteDirect(JogBytes('\x00'));
    return row_.jogPolls ? ok && WriteDirect("\x1b\x05") && WriteDirect("FG\x03") : ok;
}

bool CQN_VeskDeviceSilhouette::LaserOff(std::int32_t)
{
    // Rows that do not park report false and write nothing.
    if (!row_.parks)
        return false;
    writeFailed_ = false;
    // The move goes through Map, so offsets still set apply to it, and it is added to whatever
    // buffer_ holds.
    MoveTo(0, 0);
    WriteJobTrailer();
    SendBuffer();
    return !writeFailed_;
}
