#include "drivers/hpgl/DeviceHpgl.h"

#include "cutjobs/commands/HpglCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "foundation/geometry/Polyline.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Base.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// Short writes a chunk loop accepts before it gives up on the machine.
constexpr int kMaxShortWrites = 12;
/// The marker of "no point" in the pen bookkeeping.
constexpr std::int32_t kNoPoint = -999999;
/// Bytes of text collected before a cut to file writes them.
constexpr std::size_t kFileBlock = 64 * 1024;

std::string WithPltExtension(const std::string& path, const std::string* jobName)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = path.size();
    std::string result = path.substr(0, dot);
    if (jobName) {
        result += '_';
        result += FileNamePart(*jobName);
    }
    result += ".plt";
    return result;
}

/// The records of a streamed job on their way from the thread that builds
/// them to the thread that sends them, in order and in batches, so that the
/// building of later paths overlaps the sending of earlier ones. A few
/// batches are in flight at most: the builder waits for the sender, and the
/// job is never held whole. The sender gives the records back; the builder's
/// list reuses the room of their points.
class RecordPipe
{
public:
    using Batch = std::vector<std::unique_ptr<CQN_VeskCommandBase>>;

    explicit RecordPipe(CQN_VeskHpglCommandList& list) : list_(list) { filling_.reserve(kBatch); }

    /// The builder's side: one final record.
    void Put(std::unique_ptr<CQN_VeskCommandBase> record)
    {
        filling_.push_back(std::move(record));
        if (filling_.size() >= kBatch)
            Pass();
    }
    /// The builder's side: no more records.
    void Close()
    {
        Pass();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        ready_.notify_one();
    }
    /// The sender's side: the next batch, after the records of `batch` were
    /// given back; false once the builder closed the pipe and every batch
    /// was taken.
    bool Take(Batch& batch)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto& record : batch)
            if (returned_.size() < kBatch * kInFlight)
                returned_.push_back(std::move(record));
        batch.clear();
        ready_.wait(lock, [this] { return closed_ || !full_.empty(); });
        if (full_.empty())
            return false;
        batch.swap(full_.front());
        full_.pop_front();
        lock.unlock();
        room_.notify_one();
        return true;
    }

private:
    static constexpr std::size_t kBatch = 256;
    static constexpr std::size_t kInFlight = 8;

    void Pass()
    {
        if (filling_.empty())
            return;
        Batch back;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [this] { return full_.size() < kInFlight; });
            full_.push_back(std::move(filling_));
            back.swap(returned_);
        }
        ready_.notify_one();
        filling_ = Batch();
        filling_.reserve(kBatch);
        for (auto& record : back)
            if (record->GetType() == CommandType::CutPath)
                list_.KeepSpare(std::unique_ptr<CQN_VeskHpglCommandCutPath>(
                    static_cast<CQN_VeskHpglCommandCutPath*>(record.release())));
    }

    CQN_VeskHpglCommandList& list_;
    Batch filling_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Batch> full_;
    Batch returned_;
    bool closed_ = false;
};

} // namespace

std::string FileNamePart(std::string_view name)
{
    std::string part(name);
    for (char& c : part)
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            c = '_';
    if (part == "." || part == "..")
        part.assign(part.size(), '_');
    return part;
}

CQN_VeskDeviceHpgl::CQN_VeskDeviceHpgl(CQN_VeskCutter& brand, CQN_Clock& c,
                                       std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDevice(brand, c)
{
    OwnConnection(std::move(holder));
}

CQN_VeskDeviceHpgl::~CQN_VeskDeviceHpgl()
{
    CQN_VeskDeviceHpgl::Release();
}

bool CQN_VeskDeviceHpgl::Release()
{
    file_.reset(); // an uncommitted output leaves the target untouched
    return CQN_VeskDevice::Release();
}

bool CQN_VeskDeviceHpgl::FindDevice()
{
    downCount = 0;
    bytesWritten = 0;
    lastPen = -1;
    // A dialog that finds the machine after a cut starts from its origin,
    // not from where the last run left the head.
    posX = posY = 0;
    sentX = sentY = 0;
    if (!connection)
        return false;
    connection->SetClock(clock);
    connection->SetLog(log);
    return connection->FindDevice(Owner());
}

// --- text ---------------------------------------------------------------------

bool CQN_VeskDeviceHpgl::GetInitString()
{
    SetText("IN;PA;PU;");
    return true;
}

bool CQN_VeskDeviceHpgl::OpenForTest()
{
    RememberModelIndex();
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !FindDevice() || !connection->Open(model->comm)) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }
    connected = true;
    return true;
}

void CQN_VeskDeviceHpgl::SendEach(std::initializer_list<std::string_view> texts)
{
    for (const std::string_view t : texts) {
        SetText(t);
        FlushAll();
    }
}

bool CQN_VeskDeviceHpgl::EndTest()
{
    (void)CommitTransfer(); // a local-network companion takes the test as one job
    Sleep(1000);
    Release();
    return error == DriverError::None;
}

void CQN_VeskDeviceHpgl::SetText(std::string_view replacement)
{
    if (paced && !text.empty() && !file_)
        FlushEnd(true, true);
    text = replacement;
}

void CQN_VeskDeviceHpgl::AppendPoint(std::string_view prefix, std::int32_t x, std::int32_t y,
                                     std::string_view suffix)
{
    // Formatted in place: no text is made for each number.
    const fmt::format_int fx(x), fy(y);
    text += prefix;
    text.append(fx.data(), fx.size());
    text += ',';
    text.append(fy.data(), fy.size());
    text += suffix;
}

void CQN_VeskDeviceHpgl::AppendNumber(std::string_view prefix, std::int32_t value, std::string_view suffix)
{
    const fmt::format_int formatted(value);
    text += prefix;
    text.append(formatted.data(), formatted.size());
    text += suffix;
}

void CQN_VeskDeviceHpgl::PenUp(std::int32_t x, std::int32_t y)
{
    AppendPoint("U", x, y, " ");
}
void CQN_VeskDeviceHpgl::PenDown(std::int32_t x, std::int32_t y)
{
    AppendPoint("D", x, y, " ");
}
void CQN_VeskDeviceHpgl::EndPage()
{
    text += "!PG;";
}

void CQN_VeskDeviceHpgl::SendInit()
{
    posX = posY = 0;
    downCount = 0;
    (void)GetInitString();
    SendInitExtra();
    FlushAll();
    initialised = true;
    const CQN_VeskCutterSettings* model = Model();
    allowNegative = model && model->allow_negative;
}

void CQN_VeskDeviceHpgl::RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y,
                                        std::int32_t a, std::int32_t b)
{
    (void)marks, (void)x, (void)y;
    AppendNumber("TB25,", b, ",");
    AppendNumber("", a, ";CT1;\n");
}

void CQN_VeskDeviceHpgl::MoveHeadTo(std::int32_t x, std::int32_t y)
{
    if (!initialised)
        SendInit();
    MoveTo(x, y);
    FlushAll();
}

void CQN_VeskDeviceHpgl::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    CQN_VeskDeviceHpgl::MoveHeadTo(x, y);
}

void CQN_VeskDeviceHpgl::SendEndOfJob(std::int32_t flags)
{
    panelShiftX = panelShiftY = 0;
    if (initialised) {
        if (flags & kEndJobHome)
            MoveTo(0, 0);
        else if (flags & kEndJobRemember)
            panelShiftX = posX, panelShiftY = posY;
    }
    EndPage();
    FlushAll();
    if (endOfJobDelay > 0)
        Sleep(endOfJobDelay);
}

void CQN_VeskDeviceHpgl::MoveTo(std::int32_t x, std::int32_t y)
{
    if (!allowNegative) {
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    posX = x;
    posY = y;
    if (relativeMoves)
        PenUp(x - sentX, y - sentY);
    else
        PenUp(x, y);
    sentX = x;
    sentY = y;
    FlushMove();
    lastMoveUp = true;
    lastUpX = x;
    lastUpY = y;
    lastDownX = lastDownY = kNoPoint;
    downCount = 0;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void CQN_VeskDeviceHpgl::LineTo(std::int32_t x, std::int32_t y)
{
    posX = x;
    posY = y;
    if (!allowNegative) {
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    if (!pierce && x == lastDownX && y == lastDownY)
        return;
    if (relativeMoves)
        PenDown(x - sentX, y - sentY);
    else
        PenDown(x, y);
    sentX = x;
    sentY = y;
    FlushMove();
    ++downCount;
    lastDownX = x;
    lastDownY = y;
    lastUpX = lastUpY = kNoPoint;
    lastMoveUp = false;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

// --- output -------------------------------------------------------------------

void CQN_VeskDeviceHpgl::FlushMove()
{
    // A cut to file takes the moves in large pieces, which leaves its bytes
    // the same; every other flush still writes at once, so a text that
    // replaces the buffer never drops a move.
    if (file_ && text.size() < kFileBlock)
        return;
    Flush(!bufferMoves, false);
}

bool CQN_VeskDeviceHpgl::WriteOut(std::string_view bytes, std::uint32_t& written)
{
    written = 0;
    if (file_) {
        if (!file_->Write(bytes))
            return false;
        written = static_cast<std::uint32_t>(bytes.size());
        return true;
    }
    if (!connection)
        return false;
    const bool ok = connection->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      static_cast<std::uint32_t>(bytes.size()), written) &&
                    written > 0;
    NoteSent(bytes.substr(0, std::min<std::size_t>(written, bytes.size())));
    return ok;
}

void CQN_VeskDeviceHpgl::NoteSent(std::string_view bytes)
{
    const char end = CommandTerminator();
    if (end == '\0' || bytes.empty())
        return;
    const std::size_t last = bytes.rfind(end);
    if (last != std::string_view::npos) {
        commandOpen_ = false;
        bytes.remove_prefix(last + 1);
    }
    if (bytes.find_first_not_of(" \t\r\n") != std::string_view::npos)
        commandOpen_ = true;
}

void CQN_VeskDeviceHpgl::FinishOpenCommand(std::size_t& written)
{
    // A machine left inside a command would read whatever it gets next as
    // the rest of it; only the queued rest of that one command goes out.
    if (!commandOpen_ || file_)
        return;
    const std::size_t stop = text.find(CommandTerminator(), written);
    if (stop == std::string::npos)
        return;
    std::size_t n = stop + 1 - written;
    std::uint32_t w = 0;
    for (int tries = 0; n > 0 && tries < kMaxShortWrites; ++tries) {
        if (!WriteOut(std::string_view(text).substr(written, n), w))
            w = 0;
        written += w;
        n -= w;
        if (n > 0) {
            if (log)
                log->Printf("Write Err: %d -> %d", static_cast<int>(n + w), static_cast<int>(w));
            clock.SleepFor(Milliseconds(std::max(1, chunkDelay)));
        }
    }
}

bool CQN_VeskDeviceHpgl::CountShortWrite(int& shortWrites, std::size_t asked, std::uint32_t taken)
{
    if (log)
        log->Printf("Write Err: %d -> %d", static_cast<int>(asked), static_cast<int>(taken));
    if (++shortWrites < kMaxShortWrites)
        return true;
    // A machine that keeps refusing bytes fails the cut instead of letting
    // it report success with the job half sent.
    outputFailed_ = true;
    error = DriverError::General;
    return false;
}

void CQN_VeskDeviceHpgl::FlushEnd(bool force, bool final)
{
    (void)force;
    if (text.empty() || outputFailed_)
        return;
    const std::size_t chunk = static_cast<std::size_t>(std::max(1, pacedChunkSize));
    int shortWrites = 0;
    std::uint32_t w = 0;
    const auto finishAfterCancel = [this] {
        std::size_t written = 0;
        FinishOpenCommand(written);
        text.erase(0, written);
    };
    while (text.size() >= chunk) {
        if (Cancelled())
            return finishAfterCancel();
        if (!WriteOut(std::string_view(text).substr(0, chunk), w))
            w = 0;
        bytesWritten += static_cast<std::int32_t>(w);
        if (pacedDelay > 0)
            Sleep(pacedDelay);
        text.erase(0, w);
        if (w != chunk && !CountShortWrite(shortWrites, chunk, w))
            return;
    }
    while (final && !text.empty()) {
        if (Cancelled())
            return finishAfterCancel();
        const std::size_t n = text.size();
        if (!WriteOut(text, w))
            w = 0;
        bytesWritten = static_cast<std::int32_t>(w);
        text.erase(0, w);
        if (w != n && (!CountShortWrite(shortWrites, n, w) || !Sleep(std::max(1, pacedDelay))))
            return;
    }
    // The pause grows with each flush and starts over past 50 ms. A negative
    // factor would make the power undefined; it counts as none.
    const double d = std::pow(std::max(0.0, pacingFactor), pacingExponent) + pacedBaseDelay;
    pacingExponent += 0.01;
    pacedDelay = static_cast<std::int32_t>(d);
    if (pacedDelay > 50)
        pacingExponent = 0;
}

void CQN_VeskDeviceHpgl::Flush(bool force, bool final)
{
    if (text.empty() || outputFailed_)
        return;
    if (paced && !file_) {
        FlushEnd(force, final);
        return;
    }
    std::uint32_t w = 0;
    if (file_) {
        if (!WriteOut(text, w)) {
            outputFailed_ = true;
            error = DriverError::General;
            return;
        }
        text.clear();
        return;
    }
    std::size_t written = 0;
    if (Cancelled()) {
        FinishOpenCommand(written);
        text.erase(0, written);
        return;
    }
    const std::size_t chunk = static_cast<std::size_t>(std::max(1, chunkSize));
    if (!force && text.size() < chunk)
        return;
    std::size_t n = text.size();
    int shortWrites = 0;
    if (!singleWrite) {
        while (n >= chunk) {
            if (Cancelled())
                break;
            if (!WriteOut(std::string_view(text).substr(written, chunk), w))
                w = 0;
            written += w;
            n -= w;
            if (w != chunk && !CountShortWrite(shortWrites, chunk, w))
                break;
            if (chunkDelay > 0)
                Sleep(chunkDelay);
        }
    }
    if (shortWrites < kMaxShortWrites && !Cancelled() && (force || singleWrite) && n > 0) {
        while (n > 0) {
            if (!WriteOut(std::string_view(text).substr(written, n), w))
                w = 0;
            written += w;
            n -= w;
            if (n == 0) {
                if (singleWrite && chunkDelay > 0)
                    Sleep(chunkDelay);
                break;
            }
            if (!CountShortWrite(shortWrites, n + w, w) || Cancelled())
                break;
            Sleep(std::max(1, chunkDelay));
        }
    }
    if (Cancelled())
        FinishOpenCommand(written);
    text.erase(0, written);
}

// --- the cut run ----------------------------------------------------------------

bool CQN_VeskDeviceHpgl::OpenOutputFile()
{
    const CQN_VeskCutContext& ctx = *context;
    const std::string* jobName =
        ctx.jobNames.size() > 1 && !ctx.outputNamesJob ? &ctx.jobNames[ctx.currentJob] : nullptr;
    file_ = std::make_unique<CQN_AtomicFileWriter>();
    if (!file_->Open(WithPltExtension(*outputPath, jobName))) {
        file_.reset();
        return false;
    }
    return true;
}

void CQN_VeskDeviceHpgl::FinishCommandList()
{
    builder->Mirror(context->mirrorY, context->mirrorX);
}

void CQN_VeskDeviceHpgl::ComputePanels(const CQN_VeskRegMarksBase* marks)
{
    (void)marks;
    panelsActive = false;
    panelCount = 1;
    panelLength = 0;
    if (!context || !cutter || !context->panelFlagA || !context->panelFlagB)
        return;
    // A length that rounds to no step would make endless panels: the job
    // is cut whole instead.
    const double length = cutter->UnitsToStepsX(context->panelLength * 96.0);
    if (!std::isfinite(length) || std::lround(length) < 1)
        return;
    double rect[4];
    GetJobBounds(rect);
    const bool copies = context->copiesEnabled;
    const double spacingAlong = copies ? cutter->UnitsToStepsX(96.0 * context->copySpacingX) : 0;
    const double spacingAcross = copies ? cutter->UnitsToStepsY(96.0 * context->copySpacingY) : 0;
    const double w = (std::fabs(rect[3] - rect[1]) + spacingAcross) * copyColumns;
    double h = (std::fabs(rect[2] - rect[0]) + spacingAlong) * copyRows;
    if (printAndCutMode && markSegments && marks)
        h = std::max(h, markAreaBottom - markAreaTop);
    // The limits are where the placed points land: origin and shifts included.
    std::int32_t nearX = 0, nearY = 0, farX = 0, farY = 0;
    const std::int32_t keepX = copyOffsetX, keepY = copyOffsetY;
    copyOffsetX = copyOffsetY = 0;
    AddOriginOffsetsInt(nearX, nearY);
    AddOriginOffsetsInt(farX, farY);
    copyOffsetX = keepX, copyOffsetY = keepY;
    panelLength = length;
    panelCount = static_cast<std::int32_t>(h / length);
    if (std::llround(h) % std::lround(length) != 0)
        ++panelCount;
    panelLow = rect[1] + nearY - w;
    panelHigh = rect[3] + farY + w;
    panelStart = rect[0] + nearX;
    panelEnd = panelStart + length;
    panelsActive = true;
}

void CQN_VeskDeviceHpgl::MapMarkPoint(double x, double y, double& along, double& across)
{
    const double w = context ? context->matWidth : 12.0;
    const double h = context ? context->matHeight : 12.0;
    double tx = 0, ty = 0;
    if (context && context->orientation == 1) {
        cutter->TransformMarkPoint((h - x) * 96.0, (w - y) * 96.0, measured, tx, ty);
        along = ty, across = tx;
    } else {
        cutter->TransformMarkPoint((w - x) * 96.0, y * 96.0, measured, tx, ty);
        along = tx, across = ty;
    }
}

void CQN_VeskDeviceHpgl::SetupMarksArea(const CQN_VeskRegMarksBase* marks)
{
    segmentColumns = segmentRows = 1;
    segmentRow = segmentColumn = 0;
    segmentPitchX = segmentPitchY = 0;
    markSegments = false;
    if (!marks || !cutter || !context)
        return;
    // Outside print-and-cut mode the window is the whole mat.
    markWindowX0 = markWindowY0 = 0;
    markWindowX1 = cutter->UnitsToStepsY(context->matHeight * 96.0);
    markWindowY1 = cutter->UnitsToStepsX(context->matWidth * 96.0);
    if (!printAndCutMode)
        return;
    const MarkRect& area = marks->GetMarkArea();
    double nearAlong = 0, nearAcross = 0, farAlong = 0, farAcross = 0;
    MapMarkPoint(area.right, area.top, nearAlong, nearAcross);
    MapMarkPoint(area.left, area.bottom, farAlong, farAcross);
    markAreaTop = std::min(nearAlong, farAlong);
    markAreaBottom = std::max(nearAlong, farAlong);
    markAreaLeft = std::min(nearAcross, farAcross);
    markAreaRight = std::max(nearAcross, farAcross);
    markWindowX0 = markAreaLeft, markWindowX1 = markAreaRight;
    markWindowY0 = markAreaTop, markWindowY1 = markAreaBottom;
    // The mark set's x runs along the material on an unturned mat.
    const bool turned = context->orientation == 1;
    const bool alongSegmented = turned ? marks->GetSegmentsY() : marks->GetSegmentsX();
    const bool acrossSegmented = turned ? marks->GetSegmentsX() : marks->GetSegmentsY();
    if (!alongSegmented && !acrossSegmented)
        return;
    // A segment is as long as the spacing its marks were printed at; a set
    // that works out no spacing of its own prints them as asked.
    const double pitchX = marks->GetActualSegmentSpacingX() > 0 ? marks->GetActualSegmentSpacingX()
                                                                 : marks->GetSegmentSpacingX();
    const double pitchY = marks->GetActualSegmentSpacingY() > 0 ? marks->GetActualSegmentSpacingY()
                                                                 : marks->GetSegmentSpacingY();
    const double alongMm = turned ? pitchY : pitchX;
    const double acrossMm = turned ? pitchX : pitchY;
    // The segment marks between two segments: on the top edge along the
    // set's x, on the left edge along its y.
    const std::size_t marksX = marks->GetSegmentPoints(0).size();
    const std::size_t marksY = marks->GetSegmentPoints(2).size();
    if (alongSegmented) {
        segmentPitchY = cutter->UnitsToStepsX(alongMm / 25.4 * 96.0);
        segmentRows = static_cast<std::int32_t>(turned ? marksY : marksX) + 1;
    }
    if (acrossSegmented) {
        segmentPitchX = cutter->UnitsToStepsY(acrossMm / 25.4 * 96.0);
        segmentColumns = static_cast<std::int32_t>(turned ? marksX : marksY) + 1;
    }
    // A pitch below one step cannot divide the area: one segment that way.
    if (!(segmentPitchY >= 1))
        segmentPitchY = 0, segmentRows = 1;
    if (!(segmentPitchX >= 1))
        segmentPitchX = 0, segmentColumns = 1;
    markSegments = segmentRows > 1 || segmentColumns > 1;
    if (markSegments)
        SetSegmentWindow(0, 0);
}

void CQN_VeskDeviceHpgl::SetSegmentWindow(std::int32_t row, std::int32_t column)
{
    segmentRow = row;
    segmentColumn = column;
    // The last segment each way reaches to the far edge of the area, so that
    // nothing inside the marks is left uncut.
    const auto place = [](double nearEdge, double farEdge, double pitch, std::int32_t index,
                          std::int32_t count, double& from, double& to) {
        from = pitch > 0 ? std::min(farEdge, nearEdge + index * pitch) : nearEdge;
        to = pitch > 0 && index + 1 < count ? std::min(farEdge, from + pitch) : farEdge;
    };
    place(markAreaTop, markAreaBottom, segmentPitchY, row, segmentRows, markWindowY0, markWindowY1);
    place(markAreaLeft, markAreaRight, segmentPitchX, column, segmentColumns, markWindowX0, markWindowX1);
    // The machine reads each segment's marks afresh: its points are cut
    // from there.
    panelShiftX = -static_cast<std::int32_t>(std::lround(row * segmentPitchY));
    panelShiftY = -static_cast<std::int32_t>(std::lround(column * segmentPitchX));
}

void CQN_VeskDeviceHpgl::ParkAfterMarks()
{
    // Beside the next segment's marks: across to the next column, or, after
    // the last column, along to the next row and back to the first column.
    if (segmentColumn + 1 >= segmentColumns)
        MoveTo(static_cast<std::int32_t>(segmentPitchY + 200),
               static_cast<std::int32_t>(200 - (segmentColumns - 1) * segmentPitchX));
    else
        MoveTo(0, static_cast<std::int32_t>(segmentPitchX + 200));
    lastSegmentRow = segmentRow;
    lastSegmentColumn = segmentColumn;
    EndPage();
    FlushAll();
}

void CQN_VeskDeviceHpgl::CutJob()
{
    if (!builder)
        builder = std::make_unique<CQN_VeskHpglCommandBuilder>(Model());
    (void)builder->Begin();
    FeedJob();
}

void CQN_VeskDeviceHpgl::FeedJob()
{
    // A laser follows curves at the machine's resolution, not at the cut's quality.
    if (laserMode)
        builder->curveStepFromQuality = false;
    if (log)
        log->WriteLine("BuildCmds");
    context->buildJob(context->currentJob, *builder);
    FinishCommandList();
    ComputeOrigin();
}

bool CQN_VeskDeviceHpgl::WalksJobAgain() const
{
    const bool copies = context->copiesEnabled && (context->copyRows > 1 || context->copyColumns > 1);
    const bool panels = context->panelFlagA && context->panelFlagB;
    return copies || panels || printAndCutMode != 0 || GetCutRepeatCount() != 1;
}

bool CQN_VeskDeviceHpgl::MeasureJob()
{
    streaming_ = false;
    if (rawJob || !context || !context->HasJob() || WalksJobAgain())
        return false;
    if (!builder)
        builder = std::make_unique<CQN_VeskHpglCommandBuilder>(Model());
    auto* hpgl = dynamic_cast<CQN_VeskHpglCommandBuilder*>(builder.get());
    if (!hpgl)
        return false;
    (void)hpgl->BeginMeasure();
    FeedJob();
    streaming_ = true;
    return true;
}

void CQN_VeskDeviceHpgl::HoldJobWhole()
{
    if (!streaming_)
        return;
    streaming_ = false;
    (void)builder->Begin();
    context->buildJob(context->currentJob, *builder);
    FinishCommandList();
}

bool CQN_VeskDeviceHpgl::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    outputFailed_ = false;
    // Each cut leaves the log of its own run on the desktop, named after the brand.
    if (log && cutter)
        UsePerCutLog("VESK_" + FileNamePart(cutter->GetCompanyName().ToUtf8()) + ".txt");
    if (!PrepareCut(ctx, p))
        return false;
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));

    // The chosen path names every job of the list; a following job needs it again.
    std::unique_ptr<std::string> chosenPath;
    if (outputPath) {
        if (ctx.currentJob + 1 < ctx.jobNames.size())
            chosenPath = std::make_unique<std::string>(*outputPath);
        if (!OpenOutputFile()) {
            error = DriverError::General;
            Release();
            outputPath = std::move(chosenPath);
            return false;
        }
    } else if (!connected && !FindDevice()) {
        error = DriverError::NoMachine;
        Release();
        return false;
    }

    if (!MeasureJob())
        CutJob();
    if (!file_) {
        // Through the spooler the cut is one print job; a connection that a
        // machine operation opened takes the cut's settings, which ends its job.
        CQN_CommSettings& comm = Model()->comm;
        if (connection->GetTransport(TransportPlace::Spooler))
            comm.documentPerWrite = false;
        if (connected) {
            (void)connection->SetSpoolerSettings(comm);
        } else {
            if (!connection->Open(comm)) {
                if (log)
                    log->WriteLine("Open Device Failed");
                error = DriverError::NoMachine;
                Release();
                return false;
            }
            connected = true;
        }
        OnConnected();
        ConfigureTransfer();
    }
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    SetupMarksArea(marks);
    ComputePanels(marks);
    if (!CanStartCut()) {
        error = DriverError::Refused;
        Release();
        return false;
    }
    if (!SendPrologue()) {
        Release();
        outputPath = std::move(chosenPath);
        return false;
    }
    // The second-way panels are the DORSK mark reading's to lay out.
    panelsTwoWay = false;
    secondPanelCount = 1;
    secondPanelStep = 0;
    // A job on segmented marks is cut segment by segment, each from its own
    // marks; any other job is one segment. In print-and-cut mode every copy
    // is a printed sheet of its own: the job is cut once per copy, each time
    // in the same place, after the marks were read again where the model
    // reads them before each copy.
    const std::int32_t rows = markSegments ? segmentRows : 1;
    const std::int32_t columns = markSegments ? segmentColumns : 1;
    const std::int32_t sheets = SheetsPerCut();
    const std::int32_t savedX = originX, savedY = originY;
    bool ok = true;
    bool sent = false;
    const std::int32_t passes = sheets * rows * columns;
    for (std::int32_t pass = 0; pass < passes && ok; ++pass) {
        const std::int32_t row = pass / columns % rows;
        const std::int32_t column = pass % columns;
        originX = savedX, originY = savedY; // the end of the last pass cleared it
        if (markSegments)
            SetSegmentWindow(row, column);
        if (!ReadMarksIfNeeded()) {
            error = DriverError::MarksNotRead;
            Release();
            outputPath = std::move(chosenPath);
            return false;
        }
        ok = GetInitString();
        if (!ok) {
            if (error == DriverError::None)
                error = DriverError::General;
            break;
        }
        AfterInit();
        FlushAll();
        if (progress) {
            // One range for the whole job, set once the marks have laid
            // out the panels: every segment and repetition steps through it.
            if (!sent) {
                const std::size_t total = StepsPerSend() * static_cast<std::size_t>(rows) *
                                          static_cast<std::size_t>(columns) *
                                          static_cast<std::size_t>(sheets) *
                                          static_cast<std::size_t>(std::max(1, GetCutRepeatCount()));
                progress->SetRange(
                    0, static_cast<int>(std::min<std::size_t>(total, std::numeric_limits<int>::max())));
            }
            progress->SetMessageId(static_cast<int>(file_ ? DriverMessage::Saving : DriverMessage::Cutting));
            progress->EnableCancel(true);
        }
        ok = SendCommands() && !Cancelled();
        sent = true;
    }
    if (sent)
        SendEpilogue(1, 1);
    if (file_)
        Flush(true, true);
    if (file_ && ok && error == DriverError::None && !file_->Commit())
        error = DriverError::General;
    if (error == DriverError::None && !Cancelled())
        Sleep(endOfJobDelay);
    streaming_ = false;
    Release();
    outputPath = std::move(chosenPath);
    return error == DriverError::None;
}

void CQN_VeskDeviceHpgl::Place(double x, double y, std::int32_t& outX, std::int32_t& outY)
{
    outX = RoundToStep(x);
    outY = RoundToStep(y);
    AddOriginOffsetsInt(outX, outY);
    AddFamilyOffsets(outX, outY);
    if (markSegments && printAndCutMode) {
        outX += panelShiftX;
        outY += panelShiftY;
    }
}

void CQN_VeskDeviceHpgl::LaserAfterFirstPoint()
{
    if (laserMode)
        LaserOn(0);
}

void CQN_VeskDeviceHpgl::LaserAfterPath()
{
    if (!laserMode)
        return;
    downCount = 0;
    LaserOff(0);
}

void CQN_VeskDeviceHpgl::SendPath(const CQN_VeskHpglCommandCutPath& path)
{
    bool first = true;
    for (const CQN_VeskHpglPathPoint& point : path.output) {
        if (Cancelled())
            break;
        std::int32_t x = 0, y = 0;
        Place(point.x, point.y, x, y);
        if (first) {
            if (point.flags & kHpglPointPassStart)
                SendPassDepth(toolData, point.pass, passCount_);
            MoveTo(x, y);
            if (pierce)
                LineTo(x, y);
            LaserAfterFirstPoint();
            first = false;
        } else if (pierce) {
            MoveTo(x, y);
            LineTo(x, y);
        } else {
            if (point.flags & kHpglPointPassStart)
                SendPassDepth(toolData, point.pass, passCount_);
            LineTo(x, y);
        }
    }
    LaserAfterPath();
}

void CQN_VeskDeviceHpgl::StrokeTo(std::int32_t x, std::int32_t y)
{
    if (pierce)
        MoveTo(x, y);
    LineTo(x, y);
}

bool CQN_VeskDeviceHpgl::IsInsideArea(std::int32_t x, std::int32_t y, const std::int32_t rect[4],
                                      std::int32_t corner)
{
    const bool across = corner == 2 ? rect[0] <= y && y <= rect[2] : rect[2] <= y && y <= rect[0];
    return across && rect[3] <= x && x <= rect[1];
}

bool CQN_VeskDeviceHpgl::CrossPanelEdge(double ax, double ay, double bx, double by, bool farEdge,
                                        std::int32_t& x, std::int32_t& y) const
{
    // Panels follow each other along x: only the two edges across matter.
    const double edge = farEdge ? clip_[1] : clip_[3];
    double cx = 0, cy = 0;
    if (IntersectSegments(ax, ay, bx, by, edge, clip_[0], edge, clip_[2], cx, cy) !=
        SegmentIntersection::Crossing)
        return false;
    x = static_cast<std::int32_t>(std::lround(cx));
    y = static_cast<std::int32_t>(std::lround(cy));
    return true;
}

void CQN_VeskDeviceHpgl::SendClippedPath(const CQN_VeskHpglCommandCutPath& path)
{
    bool first = true;
    bool inside = false;
    std::int32_t px = 0, py = 0;
    for (const CQN_VeskHpglPathPoint& point : path.output) {
        if (Cancelled())
            break;
        std::int32_t x = 0, y = 0;
        Place(point.x, point.y, x, y);
        const bool in = IsInsideArea(x, y, clip_, corner_);
        const bool passStart = (point.flags & kHpglPointPassStart) != 0;
        std::int32_t cx = x, cy = y;
        if (first) {
            first = false;
            if (in) {
                SendPassDepth(toolData, 1, passCount_);
                MoveTo(x, y);
                if (pierce)
                    LineTo(x, y);
            }
            LaserAfterFirstPoint();
        } else if (in && inside) {
            if (passStart && !pierce)
                SendPassDepth(toolData, point.pass, passCount_);
            StrokeTo(x, y);
        } else if (in) {
            // Back into the window: up to the edge, then down to the point.
            if (!CrossPanelEdge(px, py, x, y, true, cx, cy))
                (void)CrossPanelEdge(px, py, x, y, false, cx, cy);
            if (passStart)
                SendPassDepth(toolData, point.pass, passCount_);
            MoveTo(cx, cy);
            if (pierce)
                LineTo(cx, cy);
            StrokeTo(x, y);
        } else if (inside) {
            if (!CrossPanelEdge(px, py, x, y, true, cx, cy))
                (void)CrossPanelEdge(px, py, x, y, false, cx, cy);
            StrokeTo(cx, cy);
        } else {
            // From outside to outside: only a piece that spans the window is cut.
            std::int32_t fx = 0, fy = 0, nx = 0, ny = 0;
            const bool crossesFar = CrossPanelEdge(px, py, x, y, true, fx, fy);
            const bool crossesNear = CrossPanelEdge(px, py, x, y, false, nx, ny);
            if (crossesFar && crossesNear) {
                const double toFar = std::hypot(fx - px, fy - py);
                const double toNear = std::hypot(nx - px, ny - py);
                if (toNear <= toFar) {
                    MoveTo(nx, ny);
                    StrokeTo(fx, fy);
                } else {
                    MoveTo(fx, fy);
                    StrokeTo(nx, ny);
                }
            } else if (crossesFar || crossesNear) {
                MoveTo(crossesFar ? fx : nx, crossesFar ? fy : ny);
                inside = true;
                px = x, py = y;
                continue;
            }
        }
        inside = in;
        px = x, py = y;
    }
    LaserAfterPath();
}

void CQN_VeskDeviceHpgl::SendLeadIn(const CQN_VeskHpglCommandCutLineStart& arc)
{
    bool first = true;
    for (const CQN_VeskHpglArcPoint& point : arc.points) {
        std::int32_t x = 0, y = 0;
        Place(point.x, point.y, x, y);
        if (first && clipping_ && !IsInsideArea(x, y, clip_, corner_))
            return; // the lead-in of a path that starts in another panel
        if (first)
            MoveTo(x, y);
        else
            LineTo(x, y);
        first = false;
    }
}

std::int32_t CQN_VeskDeviceHpgl::SheetsPerCut() const
{
    return printAndCutMode ? std::max(1, copyRows) * std::max(1, copyColumns) : 1;
}

std::size_t CQN_VeskDeviceHpgl::StepsPerSend() const
{
    const auto* hpgl = dynamic_cast<const CQN_VeskHpglCommandBuilder*>(builder.get());
    if (!hpgl)
        return 0;
    const std::size_t panels = panelsActive ? static_cast<std::size_t>(std::max(0, panelCount)) : 1;
    const std::size_t ways = panelsTwoWay ? static_cast<std::size_t>(std::max(0, secondPanelCount)) : 1;
    const std::size_t copies = printAndCutMode ? 1
                                               : static_cast<std::size_t>(std::max(0, copyRows)) *
                                                     static_cast<std::size_t>(std::max(0, copyColumns));
    const std::size_t records = streaming_ ? hpgl->MeasuredCount() : hpgl->List().Count();
    return records * copies * panels * ways;
}

void CQN_VeskDeviceHpgl::SendRecord(const CQN_VeskCommandBase& record, bool& blackout)
{
    switch (record.GetType()) {
    case CommandType::ActionDraw:
    case CommandType::ActionCut:
        curUp_ = upSpeed, curSpeed_ = speed, curForce_ = force;
        if (record.GetType() == CommandType::ActionCut)
            BeginCutAction();
        else
            BeginDrawAction();
        break;
    case CommandType::ActionScore:
        curUp_ = upSpeed, curSpeed_ = speed, curForce_ = secondForce;
        BeginScoreAction();
        break;
    case CommandType::ActionFlexCutSumma:
        BeginFlexCutSumma();
        break;
    case CommandType::ActionFlexCutDorsk:
        BeginFlexCutDorsk();
        break;
    case CommandType::ActionCreasing:
        BeginCreasing();
        break;
    case CommandType::BeginBlackout:
    case CommandType::EndBlackout:
        blackout = record.GetType() == CommandType::BeginBlackout;
        break;
    case CommandType::BeginPierce:
        pierce = true;
        break;
    case CommandType::EndPierce:
        pierce = false;
        break;
    case CommandType::MultiCutPass:
        passCount_ = CommandAs<CQN_VeskHpglCommandMultiCutPass>(record).value;
        break;
    case CommandType::CutToolData: {
        CQN_VeskCutterSettingsToolData* tool = CommandAs<CQN_VeskHpglCommandCutToolData>(record).toolData;
        SelectTool(tool);
        toolData = tool;
        if (tool) {
            curUp_ = tool->spu;
            curSpeed_ = tool->spc;
            curForce_ = action == CutAction::Score ? tool->prsc : tool->prs;
            upSpeed = tool->spu, speed = tool->spc, force = tool->prs, secondForce = tool->prsc;
        }
        break;
    }
    case CommandType::CutPath:
        if (blackout && laserMode)
            break; // the laser leaves out what lies inside a blackout
        if (curUp_ != sentUp_ || curSpeed_ != sentSpeed_ || curForce_ != sentForce_) {
            SendSpeedForce(curUp_, curSpeed_, curForce_, 0xffff);
            FlushAll();
            sentUp_ = curUp_, sentSpeed_ = curSpeed_, sentForce_ = curForce_;
        }
        if (clipping_)
            SendClippedPath(CommandAs<CQN_VeskHpglCommandCutPath>(record));
        else
            SendPath(CommandAs<CQN_VeskHpglCommandCutPath>(record));
        break;
    case CommandType::CutLineStart:
        SendLeadIn(CommandAs<CQN_VeskHpglCommandCutLineStart>(record));
        break;
    default:
        break; // travel moves and the rest: the next path starts with a pen-up move
    }
}

void CQN_VeskDeviceHpgl::SendCopies(const CQN_VeskHpglCommandList& list)
{
    const std::int32_t direction = context ? context->copyDirection : 0;
    // In print-and-cut mode the cut run repeats the copies itself.
    const std::int32_t rows = printAndCutMode ? 1 : copyRows;
    const std::int32_t columns = printAndCutMode ? 1 : copyColumns;
    std::int32_t pitchX = printAndCutMode ? 0 : copyPitchX;
    std::int32_t pitchY = printAndCutMode ? 0 : copyPitchY;
    copyOffsetX = copyOffsetY = 0;

    for (std::int32_t row = 0; row < rows && !Cancelled() && error == DriverError::None; ++row) {
        for (std::int32_t column = 0; column < columns && !Cancelled(); ++column) {
            curUp_ = curSpeed_ = curForce_ = 0;
            sentUp_ = sentSpeed_ = sentForce_ = 0;
            lastTool = -1;
            passCount_ = 1;
            pierce = false;
            bool blackout = false;
            if (!BeforeSendCommands()) {
                if (error == DriverError::None)
                    error = DriverError::General;
                break;
            }
            const auto keepsSending = [this] {
                return !Cancelled() && !outputFailed_ && error == DriverError::None;
            };
            if (streaming_) {
                // The records come as the builder makes them and are sent on
                // a thread of their own while the builder goes on; once the
                // cut stops, the rest of the job is made but not sent.
                auto* hpgl = static_cast<CQN_VeskHpglCommandBuilder*>(builder.get());
                RecordPipe pipe(hpgl->List());
                std::thread sender([&] {
                    RecordPipe::Batch batch;
                    while (pipe.Take(batch)) {
                        for (const auto& record : batch) {
                            if (!keepsSending())
                                continue;
                            SendRecord(*record, blackout);
                            if (progress)
                                progress->Step(1);
                        }
                    }
                });
                // The sender ends with the pipe, also when the building throws.
                struct Joined
                {
                    RecordPipe& pipe;
                    std::thread& sender;
                    ~Joined()
                    {
                        pipe.Close();
                        sender.join();
                    }
                } joined{pipe, sender};
                (void)hpgl->BeginHandOver(
                    [&pipe](std::unique_ptr<CQN_VeskCommandBase> record) { pipe.Put(std::move(record)); });
                context->buildJob(context->currentJob, *builder);
                hpgl->EndStream();
                streaming_ = false; // the records are gone: the job streams once
            } else {
                for (std::size_t i = 0; i < list.Count() && keepsSending(); ++i) {
                    SendRecord(list.At(i), blackout);
                    if (progress)
                        progress->Step(1);
                }
            }
            FlushAll();
            if (direction == 4)
                copyOffsetY += pitchY;
            else if (direction == 2)
                copyOffsetX += pitchX;
        }
        // Serpentine: the next row runs back.
        if (direction == 4) {
            copyOffsetY -= pitchY;
            copyOffsetX += pitchX;
            pitchY = -pitchY;
        } else if (direction == 2) {
            copyOffsetX -= pitchX;
            copyOffsetY += pitchY;
            pitchX = -pitchX;
        }
    }
}

bool CQN_VeskDeviceHpgl::SendCommands()
{
    error = DriverError::None;
    sentX = sentY = 0;
    sending = true;
    lastMoveUp = false;
    if (rawJob) {
        // Each block is the whole text of one write; a cancel stops before
        // the next block, a write the machine refused before any other.
        for (const std::string& block : rawJob->blocks) {
            if (error != DriverError::None)
                break;
            if (Cancelled()) {
                error = DriverError::Cancelled;
                break;
            }
            SetText(block);
            FlushAll();
        }
        if (error == DriverError::None)
            Flush(true, true); // a paced tail still waiting
        Sleep(2000);
        return error == DriverError::None;
    }
    const auto* hpgl = dynamic_cast<const CQN_VeskHpglCommandBuilder*>(builder.get());
    if (!hpgl)
        return false;
    const CQN_VeskHpglCommandList& list = hpgl->List();
    corner_ = cutter ? cutter->GetOriginCorner() : 0;
    const bool segments = markSegments && printAndCutMode;
    // A job that more than one window or copy walks is held whole.
    if (panelsActive || segments || panelsTwoWay || copyRows != 1 || copyColumns != 1)
        HoldJobWhole();
    clipping_ = panelsActive || segments;
    double low = panelLow, high = panelHigh, start = panelStart, end = panelEnd;
    // The far edge along that no panel passes: the segment's.
    std::int32_t limit = std::numeric_limits<std::int32_t>::max();
    if (segments) {
        // The segment window lands where the segment's points land.
        std::int32_t ox = 0, oy = 0;
        const std::int32_t keepX = copyOffsetX, keepY = copyOffsetY;
        copyOffsetX = copyOffsetY = 0;
        AddOriginOffsetsInt(ox, oy);
        copyOffsetX = keepX, copyOffsetY = keepY;
        ox += panelShiftX;
        oy += panelShiftY;
        low = markWindowX0 + oy, high = markWindowX1 + oy;
        start = markWindowY0 + ox, end = markWindowY1 + ox;
        limit = static_cast<std::int32_t>(std::lround(end));
        if (panelsActive)
            end = std::min(end, start + panelLength);
    }
    // The window as IsInsideArea reads it: across limits first and third
    // (in the corner's order), along limits second (far) and fourth.
    const bool lowFirst = corner_ == 2;
    std::int32_t window[4] = {static_cast<std::int32_t>(std::lround(lowFirst ? low : high)),
                              static_cast<std::int32_t>(std::lround(end)),
                              static_cast<std::int32_t>(std::lround(lowFirst ? high : low)),
                              static_cast<std::int32_t>(std::lround(start))};
    const std::int32_t panels = panelsActive ? panelCount : 1;
    for (std::int32_t panel = 0;
         panel < panels && window[3] < limit && !Cancelled() && error == DriverError::None; ++panel) {
        // Neighbouring panels overlap by the margin, so that no stroke is
        // left uncut where two of them meet.
        constexpr std::int32_t kPanelMargin = 30;
        const auto clipTo = [this](const std::int32_t w[4]) {
            clip_[0] = w[0] + kPanelMargin;
            clip_[1] = w[1] + kPanelMargin;
            clip_[2] = w[2] - kPanelMargin;
            clip_[3] = w[3] - kPanelMargin;
        };
        clipTo(window);
        std::int32_t shift[4] = {clip_[0], clip_[1], clip_[2], clip_[3]};
        BeginPanel(panel, clip_);
        for (int i = 0; i < 4; ++i)
            shift[i] = clip_[i] - shift[i];
        const std::int32_t step = static_cast<std::int32_t>(std::lround(secondPanelStep));
        if (panelsTwoWay && step >= 1) {
            // The panel again in windows of the second step along it, each
            // shifted as BeginPanel shifted the whole panel.
            for (std::int32_t k = 0; k < secondPanelCount && !Cancelled() && error == DriverError::None;
                 ++k) {
                std::int32_t part[4] = {window[0], std::min(window[1], window[3] + (k + 1) * step), window[2],
                                        window[3] + k * step};
                clipTo(part);
                for (int i = 0; i < 4; ++i)
                    clip_[i] += shift[i];
                SendCopies(list);
            }
        } else {
            SendCopies(list);
        }
        EndPanel(panel, window);
        window[3] = window[1];
        window[1] = std::min(limit, window[1] + static_cast<std::int32_t>(std::lround(panelLength)));
    }
    // A cancel stops every copy; the code tells the cut flow why.
    if (Cancelled() && error == DriverError::None)
        error = DriverError::Cancelled;
    FinishJob();
    if (error == DriverError::None && !segments)
        Sleep(endOfJobDelay);
    return error == DriverError::None;
}

void CQN_VeskDeviceHpgl::FinishJob()
{
    copyOffsetX = copyOffsetY = 0;
    originX = originY = 0;
    if (Cancelled()) {
        CancelCut();
        return;
    }
    if (printAndCutMode && markSegments) {
        ParkAfterMarks();
        return;
    }
    const CQN_VeskCutterSettings* model = Model();
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Rewind;
    const std::int32_t shiftX = model ? model->originShiftX : 0;
    const std::int32_t shiftY = model ? model->originShiftY : 0;
    std::int32_t x = shiftX;
    std::int32_t y = shiftY;
    if (after == AfterCut::Nothing) {
        // Without a pen-down point since the last move there is nowhere to
        // return to; the origin shifts stand in.
        if (lastDownX != kNoPoint && lastDownY != kNoPoint)
            x = lastDownX, y = lastDownY;
    } else if (after == AfterCut::Advance || after == AfterCut::AdvanceRewind) {
        x = maxX + RoundToStep(cutter->UnitsToStepsX(model->aftercut_adv * 96.0));
        y = shiftY;
    }
    MoveTo(x, y);
    if (after != AfterCut::AdvanceRewind)
        EndPage();
    Flush(true, true);
    if (after == AfterCut::AdvanceRewind && model && model->advance_rewind_allowed && WaitForContinue())
        MoveBackAfterPause(-x, shiftY);
}

bool CQN_VeskDeviceHpgl::WaitForContinue()
{
    // A file has no machine to hold, and without a progress window no one
    // can press Continue: the job goes straight on.
    if (!progress || IsWritingToFile())
        return true;
    progress->SetRewindRequested(false);
    progress->EnableCancel(false);
    progress->ShowRewind(true);
    while (!progress->rewind_requested.load()) {
        if (Cancelled())
            return false;
        clock.SleepFor(Milliseconds(500));
    }
    return !Cancelled();
}
