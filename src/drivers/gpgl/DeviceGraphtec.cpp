/*
 * Turns a cut job into Graphtec commands in one of three dialects and sends them to a live machine
 * or into a file. A cut works out the mat geometry, builds command records, replays them for every
 * copy and ends the job; connection tests share the same setup text. Output gathers in one text
 * buffer, and flushing it chooses the target: the file if one is open, otherwise the connection. A
 * failed write sets a flag that silences all later output until the next cut or test clears it.
 * Geometry has to be computed before the setup text, which contains the mat sizes.
 */
#include "drivers/gpgl/DeviceGraphtec.h"

#include "cutjobs/commands/GraphtecCommands.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/log/DebugLog.h"
#include "options/MatOrientation.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

namespace {

// Ends a GP-GL command, as the semicolon does in the HPGL dialect.
constexpr std::string_view kEtx = "\x03";
/// Writes that move no byte before the machine counts as gone.
constexpr int kStalledWrites = 6;
/// The smallest area the machine is told with marks, steps.
constexpr std::int32_t kMinMarkedLimit = 127;

// Replaces the last extension or adds one: "job.v2" and "job" both become "job.plt".
std::string WithPltExtension(const std::string& path)
{
    std::filesystem::path p(path);
    p.replace_extension(".plt");
    return p.string();
}

} // namespace

CQN_VeskDeviceGraphtec::CQN_VeskDeviceGraphtec(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceGraphtec(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Graphtec, transports))
{
}

// Speed and force hold these defaults until a tool record supplies its own.
CQN_VeskDeviceGraphtec::CQN_VeskDeviceGraphtec(CQN_VeskCutter& brand, CQN_Clock& c,
                                               std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDevice(brand, c)
{
    OwnConnection(std::move(holder));
    speed = 5;
    force = 15;
    text_.reserve(1024);
}

// Virtual calls in a destructor reach no further than this class; the qualified name makes that
// plain.
CQN_VeskDeviceGraphtec::~CQN_VeskDeviceGraphtec()
{
    CQN_VeskDeviceGraphtec::Release();
}

// The names cross over here: the setting Gpgl selects GpglStatus, as does a missing model, and
// every value other than Gpgl and Hpgl selects the plain Gpgl dialect.
GraphtecDialect CQN_VeskDeviceGraphtec::Dialect() const
{
    const CQN_VeskCutterSettings* model = Model();
    const auto language = model ? static_cast<CommandLanguage>(model->cmd_lang) : CommandLanguage::Gpgl;
    if (language == CommandLanguage::Hpgl)
        return GraphtecDialect::Hpgl;
    return language == CommandLanguage::Gpgl ? GraphtecDialect::GpglStatus : GraphtecDialect::Gpgl;
}

// Steps per unit of mat length, with 254 standing in when the model has none above 0.
double CQN_VeskDeviceGraphtec::Resolution() const
{
    const CQN_VeskCutterSettings* model = Model();
    return model && model->uid > 0 ? static_cast<double>(model->uid) : 254.0;
}

bool CQN_VeskDeviceGraphtec::Release()
{
    file_.reset(); // a file not committed leaves the target as it was
    return CQN_VeskDevice::Release(); // closes the connection too
}

bool CQN_VeskDeviceGraphtec::FindDevice()
{
    return SearchMachine();
}

bool CQN_VeskDeviceGraphtec::ConnectPort()
{
    return OpenModelPort();
}

bool CQN_VeskDeviceGraphtec::DisconnectPort()
{
    return CloseConnection();
}

// Partial writes are normal: what was taken is cut off and the rest tried again. Stalls are
// counted over the whole call, not in a row, so six empty writes are tolerated and the seventh
// fails. A wait that is broken off fails at once.
bool CQN_VeskDeviceGraphtec::WriteBytes(std::string_view bytes)
{
    int stalled = 0;
    while (!bytes.empty()) {
        const std::uint32_t taken = WriteSome(bytes);
        bytes.remove_prefix(taken);
        if (taken == 0 && (++stalled > kStalledWrites || !Sleep(10)))
            return false;
    }
    return true;
}

bool CQN_VeskDeviceGraphtec::ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& read)
{
    // Zeroed first, so a failed read does not leave an old count with the caller.
    read = 0;
    return connection->Read(buffer, capacity, read);
}

// The buffer is emptied even when the write failed or was skipped, so text does not pile up behind
// a dead link. An error that is already set is kept, as it is the earlier cause.
void CQN_VeskDeviceGraphtec::FlushText()
{
    if (text_.empty())
        return;
    if (log)
        log->Printf("Send: *%s*", text_);
    if (!writeFailed_) {
        const bool ok = file_ ? file_->Write(text_) : WriteBytes(text_);
        if (!ok) {
            writeFailed_ = true;
            if (error == DriverError::None)
                error = DriverError::General;
        }
    }
    text_.clear();
}

// --- positions and texts ------------------------------------------------------------

void CQN_VeskDeviceGraphtec::AppendPosition(std::string_view prefix, std::int32_t x, std::int32_t y,
                                            std::string_view suffix)
{
    const std::int32_t px = copyOffsetX + originX + x;
    const std::int32_t py = copyOffsetY + originY + y;
    // The extremes cover the shifted positions, copies included; SendJobEnd later uses maxY to
    // move past the finished work.
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
    // The machine takes y first. With x 100, y 250, an origin of 0 and a copy offset of 1000 in x,
    // a move is written as "M250,1100" and its suffix.
    const fmt::format_int first(py), second(px);
    text_ += prefix;
    text_.append(first.data(), first.size());
    text_ += ',';
    text_.append(second.data(), second.size());
    text_ += suffix;
}

void CQN_VeskDeviceGraphtec::MoveTo(std::int32_t x, std::int32_t y)
{
    // Makes the next LineTo open a new "D" command in the plain dialect instead of extending the
    // last one.
    drawCount_ = 0;
    switch (Dialect()) {
    case GraphtecDialect::Hpgl:
        AppendPosition("PU", x, y, ";");
        // HPGL goes out command by command; the GP-GL dialects leave the text in the buffer for
        // one flush at the end of the job.
        FlushText();
        break;
    case GraphtecDialect::Gpgl:
        AppendText("L0\x03");
        AppendPosition("M", x, y, kEtx);
        break;
    case GraphtecDialect::GpglStatus:
        AppendPosition("M", x, y, kEtx);
        break;
    }
}

void CQN_VeskDeviceGraphtec::LineTo(std::int32_t x, std::int32_t y)
{
    switch (Dialect()) {
    case GraphtecDialect::Hpgl:
        AppendPosition("PD", x, y, ";");
        FlushText();
        break;
    case GraphtecDialect::Gpgl:
        // Lines after one move are chained onto a single "D": points (20,10) and (30,10) give
        // "D10,20,10,30".
        AppendPosition(drawCount_ == 0 ? "D" : ",", x, y, "");
        break;
    case GraphtecDialect::GpglStatus:
        AppendPosition("D", x, y, kEtx);
        break;
    }
    ++drawCount_;
}

// Marks take precedence, then the whole mat, and only model index 0 gets an inset area. There a
// mat of 3048 by 3048 steps at resolution 254 gives "Z3017,2946": the width loses 31, and the
// height loses 0.4 * 254 = 101.6 because that leaves less than taking off 31.
void CQN_VeskDeviceGraphtec::AppendArea()
{
    if (marksOn) {
        AppendText("\\0,0\x03");
        fmt::format_to(std::back_inserter(text_), "Z{},{}\x03", markedLimitX, markedLimitY);
    } else if (modelIndex != 0) {
        AppendText("\\0,0\x03");
        fmt::format_to(std::back_inserter(text_), "Z{},{}\x03", widthSteps, heightSteps);
    } else {
        AppendText("\\29,29\x03");
        fmt::format_to(std::back_inserter(text_), "Z{},{}\x03", widthSteps - 31,
                       std::min(TruncateToStep(heightSteps - 0.4 * Resolution()), heightSteps - 31));
    }
}

void CQN_VeskDeviceGraphtec::SendSetup()
{
    const CQN_VeskCutterSettings* model = Model();
    // A connection test can run before any job has been built. There is then no builder, and the
    // setup treats the tool as a blade.
    const CQN_VeskCutterSettingsToolData* tool = builder ? builder->GetFirstToolData() : nullptr;
    const bool drawTool = tool && tool->GetToolKind() == ToolKind::Pen;
    // The machine offsets the blade itself on models that say so: no "FC18".
    const bool machineOffset = model && model->model_option_a;
    const bool softSpeed = model && model->use_softsp;
    switch (Dialect()) {
    case GraphtecDialect::Hpgl:
        AppendText("IN;LT;SP1;");
        FlushText();
        if (drawTool)
            AppendText("FC0;");
        else if (!machineOffset)
            AppendText("FC18;");
        FlushText();
        // With software speed off, the machine keeps the speed and force set on its own panel. The
        // plain GP-GL branch below does not ask and sends both every time.
        if (softSpeed) {
            fmt::format_to(std::back_inserter(text_), "VS{};FS{};PA;", speed, force);
            FlushText();
        }
        break;
    case GraphtecDialect::Gpgl:
        // Assigning discards whatever is still in the buffer, so text meant to precede the setup
        // has to be flushed before this point.
        text_.assign(1, '\x03');
        if (drawTool)
            AppendText("FC0\x03");
        else if (!machineOffset)
            AppendText("FC18\x03");
        // The literals are split after "\x03" because a hex escape takes in every hex digit that
        // follows; joined, the F of "FM1" would become part of it.
        AppendText("TB99\x03" "FM1\x03" "TB50,0\x03");
        fmt::format_to(std::back_inserter(text_), "FO{}\x03", widthSteps);
        AppendText("&100,100,100\x03");
        AppendArea();
        fmt::format_to(std::back_inserter(text_), "FX{},0\x03!{},0\x03", force, speed);
        AppendText("L0\x03");
        break;
    case GraphtecDialect::GpglStatus:
        // The speed is sent in tenths: speed 5 and force 15 give "TC1,50", "TC29,0" and "TC3,15".
        if (softSpeed)
            fmt::format_to(std::back_inserter(text_), "TC1,{}\x03TC29,{}\x03TC3,{}\x03", speed * 10, 0, force);
        AppendText("&100,100,100,^0,0,\\0,0,");
        FlushText();
        FlushText();
        break;
    }
}

// Appends only; the caller flushes. HPGL needs no closing text here, and the action after the cut
// applies to the GpglStatus dialect alone.
void CQN_VeskDeviceGraphtec::SendJobEnd()
{
    switch (Dialect()) {
    case GraphtecDialect::Hpgl:
        break;
    case GraphtecDialect::Gpgl:
        AppendText("\x03&1,1,1\x03" "TB50,0\x03" "FO0.H\x03\x03");
        break;
    case GraphtecDialect::GpglStatus: {
        AppendText("\x1b.C10:L0\x03");
        const CQN_VeskCutterSettings* model = Model();
        // Rewind returns to 0, while Advance goes on from the furthest y reached: with maxY 2000
        // and an advance of 508 steps it moves to 2508. Without a model nothing is added.
        const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Nothing;
        if (after == AfterCut::Rewind)
            AppendText("M0,0\x03");
        else if (after == AfterCut::Advance)
            fmt::format_to(std::back_inserter(text_), "M{},0\x03",
                           TruncateToStep(cutter->UnitsToStepsY(96.0 * model->aftercut_adv) + maxY));
        break;
    }
    }
}

// --- the cut run --------------------------------------------------------------------

void CQN_VeskDeviceGraphtec::ComputeGeometry(const CQN_VeskRegMarksBase* marks)
{
    // The mat size comes in thousandths: a width of 12000 is 12.0, which at resolution 254 makes
    // 3048 steps.
    std::int32_t w = 0, h = 0;
    GetMatSize(w, h);
    const double r = Resolution();
    const double width = w / 1000.0, height = h / 1000.0;
    heightSteps = TruncateToStep(r * height);
    widthSteps = TruncateToStep(r * width);
    // Without a mark set the marked limits and marksOn keep their former values. With one, a width
    // of 12 and margins of 0.5 on both sides give 11 * 254 = 2794 steps.
    if (marks) {
        markedLimitX = std::max(kMinMarkedLimit, TruncateToStep((width - marks->GetEdgeMarginLeft() -
                                                        marks->GetEdgeMarginRight()) * r));
        markedLimitY = std::max(kMinMarkedLimit, TruncateToStep((height - marks->GetEdgeMarginTop() -
                                                        marks->GetEdgeMarginBottom()) * r));
        marksOn = marks->IsShown();
    }
}

// For the paths that build no job and so have no first tool to ask. Without a model or tool record
// the present values stay.
void CQN_VeskDeviceGraphtec::SpeedForceFromHolderZero()
{
    CQN_VeskCutterSettings* model = Model();
    if (const CQN_VeskCutterSettingsToolData* tool = model ? model->GetCutToolData(0) : nullptr) {
        speed = tool->spc;
        force = tool->prs;
    }
}

bool CQN_VeskDeviceGraphtec::OpenOutputFile()
{
    const std::string path = WithPltExtension(*outputPath);
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A failure to create the folder is ignored here, as the result of opening the file decides.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    file_ = std::make_unique<CQN_AtomicFileWriter>();
    if (!file_->Open(path)) {
        // The writer has to go, because FlushText takes an existing one to mean that output
        // belongs in a file.
        file_.reset();
        return false;
    }
    return true;
}

void CQN_VeskDeviceGraphtec::BuildCommands()
{
    if (!builder)
        builder = std::make_unique<CQN_VeskGraphtecCommandBuilder>(Model());
    (void)builder->Begin();
    // The order matters: the records must exist before they are mirrored, and the origin follows
    // the finished job. The two mirror flags are passed with y first.
    context->buildJob(context->currentJob, *builder);
    builder->Mirror(context->mirrorY, context->mirrorX);
    ComputeOrigin();
    // One step for each record of each copy, as SendJob reports them: 200 records in 3 columns and
    // 2 rows make 1200.
    if (progress)
        progress->SetRange(0, builder->GetCommandCount() * copyColumns * copyRows);
}

void CQN_VeskDeviceGraphtec::SendJob()
{
    copyOffsetX = copyOffsetY = 0;
    SendSetup();
    // The cast relies on the builder being the Graphtec one that BuildCommands creates.
    const auto& records = static_cast<const CQN_VeskGraphtecCommandBuilder&>(*builder).Records();
    // The GP-GL dialects collect the whole job: room for about one point per record.
    if (Dialect() != GraphtecDialect::Hpgl)
        text_.reserve(text_.size() + records.size() * static_cast<std::size_t>(copyRows * copyColumns) * 16);
    std::int32_t pitchX = copyPitchX;
    // With three columns and a pitch of 100, the first row runs at 0, 100 and 200. The loop leaves
    // 300, one pitch is taken back to 200 and the sign turns, so the second row runs at 200, 100
    // and 0.
    for (std::int32_t row = 0; row < copyRows && !writeFailed_; ++row) {
        for (std::int32_t column = 0; column < copyColumns && !writeFailed_; ++column) {
            for (const auto& record : records) {
                if (writeFailed_)
                    break;
                switch (record->GetType()) {
                case GraphtecCommandType::Move: {
                    const auto& move = static_cast<const CQN_VeskGraphtecCommandMove&>(*record);
                    MoveTo(TruncateToStep(move.x), TruncateToStep(move.y));
                    break;
                }
                case GraphtecCommandType::CutLine: {
                    // Only the end point is sent; the line starts where the previous move or line
                    // left the head.
                    const auto& line = static_cast<const CQN_VeskGraphtecCommandCutLine&>(*record);
                    LineTo(TruncateToStep(line.toX), TruncateToStep(line.toY));
                    break;
                }
                case GraphtecCommandType::CutCurve:
                    for (const CQN_Point& sample : static_cast<const CQN_VeskGraphtecCommandCutCurve&>(*record).samples)
                        LineTo(TruncateToStep(sample.x), TruncateToStep(sample.y));
                    break;
                // Sends nothing but still counts as a progress step, which keeps the total right.
                case GraphtecCommandType::EndCut:
                    break;
                }
                if (progress)
                    progress->Step(1);
            }
            copyOffsetX += pitchX;
        }
        // Serpentine: the next row starts under the last copy and runs back.
        copyOffsetX -= pitchX;
        copyOffsetY += copyPitchY;
        pitchX = -pitchX;
    }
    copyOffsetX = copyOffsetY = 0;
    // The origin is used up with the job; left in place it would still shift positions written
    // afterwards.
    originX = originY = 0;
    SendJobEnd();
    FlushText();
    Sleep(1000);
}

// Failures return early with an error set, and the file or machine is checked before the job is
// built. The port itself is opened only once the commands are ready.
bool CQN_VeskDeviceGraphtec::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    // Has to be cleared before anything is sent, since FlushText drops all text while it is set.
    writeFailed_ = false;
    UsePerCutLog("VESK_Graphtec.txt");
    if (!PrepareCut(ctx, p))
        return false;
    // The mark set is required for every cut, not just print-and-cut, because the geometry reads
    // its margins.
    const CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
    if (!marks) {
        error = DriverError::General;
        return false;
    }
    ComputeGeometry(marks);
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));
    const bool toFile = outputPath != nullptr;
    if (toFile && !OpenOutputFile()) {
        error = DriverError::General;
        return false;
    }
    if (!toFile && !connected && !FindDevice()) {
        error = DriverError::NoMachine;
        return false;
    }
    BuildCommands();
    if (const CQN_VeskCutterSettingsToolData* tool = builder->GetFirstToolData()) {
        // The job's first tool overrides the values held so far. This has to happen before
        // SendJob, whose setup text contains both.
        speed = tool->spc;
        force = tool->prs;
    }
    if (!toFile && !connected && !ConnectPort()) {
        if (log)
            log->WriteLine("Open Device Failed");
        error = DriverError::NoMachine;
        return false;
    }
    if (progress) {
        progress->SetMessageId(static_cast<int>(DriverMessage::Cutting));
        progress->EnableCancel(false);
        progress->EnablePause(false);
    }
    Sleep(1000);
    // A file carries the mark reading with the job; a live machine reads them
    // from the print-and-cut dialog.
    if (file_ && printAndCutMode)
        (void)SendMarkCommands(0);
    SendJob();
    // Committed only when every write succeeded; otherwise dropping the writer leaves an existing
    // target file as it was.
    if (file_ && !writeFailed_ && !file_->Commit())
        error = DriverError::General;
    file_.reset();
    DisconnectPort();
    return error == DriverError::None;
}

// An open connection is kept and returns true at once, without taking over the new context or
// progress.
bool CQN_VeskDeviceGraphtec::Connect(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    if (connected)
        return true;
    context = ctx;
    progress = p;
    error = DriverError::None;
    RememberModelIndex();
    const CQN_VeskRegMarksBase* marks = cutter->GetModelRegMarks();
    if (!marks) {
        error = DriverError::General;
        return false;
    }
    ComputeGeometry(marks);
    SpeedForceFromHolderZero();
    if (!FindDevice() || !ConnectPort()) {
        error = DriverError::NoMachine;
        return false;
    }
    return true;
}

bool CQN_VeskDeviceGraphtec::TestConnection()
{
    if (!cutter || !Model())
        return false;
    RememberModelIndex();
    error = DriverError::None;
    writeFailed_ = false;
    if (!FindDevice() || !ConnectPort()) {
        error = DriverError::NoMachine;
        return false;
    }
    // The plain dialect's setup tells the machine the mat: figure it first.
    ComputeGeometry(cutter->GetModelRegMarks());
    SendSetup();
    switch (Dialect()) {
    // Each dialect makes the same trip, 2032 steps out along the first axis and back to 0, so the
    // user can see the machine answer.
    case GraphtecDialect::Hpgl:
        AppendText("PU2032,0;PU0,0;");
        break;
    case GraphtecDialect::Gpgl:
        AppendText("L0\x03" "M2032,0\x03" "M0,0\x03" "\x03&1,1,1\x03" "TB50,0\x03" "FO0.H\x03\x03");
        break;
    case GraphtecDialect::GpglStatus:
        AppendText("M2032,0\x03" "M0,0\x03" "\x1b.C10:L0\x03");
        break;
    }
    FlushText();
    CommitTransfer();
    Sleep(1000);
    // Taken before Release, and the test passes only if both the writes and the closing succeeded.
    const bool ok = !writeFailed_;
    const bool closed = Release();
    return ok && closed;
}

bool CQN_VeskDeviceGraphtec::TestCut()
{
    if (!cutter || !Model())
        return false;
    RememberModelIndex();
    // Remembers who opened the port: one that was already open stays open afterwards, while one
    // opened here is closed again even when sending fails.
    const bool opened = !connected;
    if (opened && (!FindDevice() || !ConnectPort())) {
        error = DriverError::NoMachine;
        return false;
    }
    SpeedForceFromHolderZero();
    const bool ok = SendSpeedForceNow();
    if (opened)
        DisconnectPort();
    return ok;
}
