/*
 * Carries the steps that cutter drivers share: taking over a cut's context, placing the job and
 * its copies in device steps, opening and closing the connection, and sending raw jobs. A cut is
 * prepared before its origin is computed, because placement reads the stored context and the
 * brand's current model. Opening finds the machine, prepares the communication settings and then
 * opens the model's port; Release undoes this and drops the job data but keeps the rest of the
 * context. Failures are kept in one error field, where closing the connection records its own
 * failure only if no earlier one is there.
 */
#include "drivers/Device.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "foundation/log/DebugLog.h"
#include "foundation/xml/XmlWriter.h"
#include "platform/system/WellKnownFolders.h"
#include "platform/time/Clock.h"
#include "transports/GenericBase.h"
#include "transports/TransportOwner.h"
#include "transports/VeskUsb_Base.h"
#include "transports/VeskUsb_Base.h"

#include <algorithm>
#include <cmath>

const char* DriverMessageText(DriverMessage id)
{
    // There is no default case; a value outside the enumeration falls through to the empty text at
    // the end.
    switch (id) {
    case DriverMessage::Initializing:
        return "Initializing...";
    case DriverMessage::Cutting:
        return "Cutting...";
    case DriverMessage::CheckingFirmware:
        return "Checking Firmware Version...";
    case DriverMessage::FeedingPaper:
        return "Feeding paper...";
    case DriverMessage::SendingData:
        return "Sending Data to Cutter...";
    case DriverMessage::Saving:
        return "Saving...";
    case DriverMessage::Scanning:
        return "Scanning...";
    }
    return "";
}

// A plain cast would cut toward zero and pull negative coordinates the other way from positive
// ones. Here 2.5 gives 3 and -2.5 gives -3. The rounded value must fit in 32 bits.
std::int32_t RoundToStep(double value)
{
    return static_cast<std::int32_t>(std::round(value)); // std::round rounds half away from zero
}

namespace {

/// The catalogue's brand as its connection holder asks for it.
class BrandOwner final : public CQN_TransportOwner
{
public:
    explicit BrandOwner(CQN_VeskCutter& brand) : brand_(brand) {}
    CQN_WideString GetOwnerName() const override { return brand_.GetStoredCompanyName(); }
    int GetCurrentModelIndex() const override { return brand_.GetModelIndex(); }
    bool HasCurrentSettings() const override { return !brand_.Models().empty(); }
    ConnectionKind GetCurrentConnectionKind() const override
    {
        const CQN_VeskCutterSettings* model = Model();
        // A brand without models reports USB, and the port queries below answer with a default
        // port.
        return model ? static_cast<ConnectionKind>(model->last_kind) : ConnectionKind::Usb;
    }
    CQN_DevicePort GetCurrentPort() const override
    {
        CQN_VeskCutterSettings* model = Model();
        return model ? model->GetCurrentPort() : CQN_DevicePort{};
    }
    CQN_DevicePort GetPortOfKind(ConnectionKind kind) const override
    {
        CQN_VeskCutterSettings* model = Model();
        return model ? model->PortFor(static_cast<ConnKind>(kind)) : CQN_DevicePort{};
    }
    bool WriteCutSessionCutter(CQN_XmlWriter& writer) const override { return brand_.WriteCutSessionCutter(writer); }

private:
    // Tests for an empty model list first, so that the brand is asked for its current settings
    // only when it has some.
    CQN_VeskCutterSettings* Model() const
    {
        return HasCurrentSettings() ? brand_.GetCurrentSettings() : nullptr;
    }
    CQN_VeskCutter& brand_;
};

} // namespace

// The result keeps a reference to the brand, so the brand must outlive it.
std::unique_ptr<CQN_TransportOwner> MakeBrandOwner(CQN_VeskCutter& brand) { return std::make_unique<BrandOwner>(brand); }

// The brand is borrowed, both by this object and by the owner made here, and must outlive the
// device.
CQN_VeskDevice::CQN_VeskDevice(CQN_VeskCutter& brand, CQN_Clock& c)
    : cutter(&brand), clock(c), owner_(std::make_unique<BrandOwner>(brand))
{
}

CQN_VeskDevice::~CQN_VeskDevice()
{
    CloseConnection();
}

void CQN_VeskDevice::OwnConnection(std::unique_ptr<CQN_VeskUsb_Base> holder)
{
    // Assigning destroys a holder owned before, so the plain pointer is renewed at once and does
    // not stay on the old one. Passing null leaves the device without a connection.
    ownedConnection_ = std::move(holder);
    connection = ownedConnection_.get();
}

// Returns how many bytes were accepted, which can be fewer than given; the caller has to offer the
// rest again. A failed write counts as 0 whatever the holder reported, and the final minimum keeps
// the count within the data passed in.
std::uint32_t CQN_VeskDevice::WriteSome(std::string_view bytes)
{
    std::uint32_t taken = 0;
    if (!connection || !connection->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          static_cast<std::uint32_t>(bytes.size()), taken))
        return 0;
    return std::min<std::uint32_t>(taken, static_cast<std::uint32_t>(bytes.size()));
}

CQN_TransportOwner* CQN_VeskDevice::Owner()
{
    return owner_.get();
}

void CQN_VeskDevice::RememberModelIndex()
{
    modelIndex = cutter ? cutter->GetModelIndex() : 0;
}

// Null without a brand or when the brand has no models, so callers must check the result.
CQN_VeskCutterSettings* CQN_VeskDevice::Model() const
{
    return cutter && !cutter->Models().empty() ? cutter->GetCurrentSettings() : nullptr;
}

bool CQN_VeskDevice::Release()
{
    builder.reset();
    // Closing comes before the job data is dropped, and its result is kept because it tells
    // whether the transfer really finished.
    const bool closed = CloseConnection();
    sending = false;
    connected = false;
    outputPath.reset();
    // The job is shared, so both references have to go before this device stops keeping its
    // command blocks alive. The rest of the context stays, and the mat size can still be read
    // after the cut.
    rawJob.reset();
    if (context)
        context->rawJob.reset();
    return closed;
}

bool CQN_VeskDevice::CloseConnection()
{
    // Having no connection counts as closed, so calling this without one records no error.
    const bool closed = connection == nullptr || connection->CloseTransport();
    connected = false;
    // Bytes that were written but never left make the send a failure.
    if (!closed && error == DriverError::None)
        error = DriverError::General;
    return closed;
}

void CQN_VeskDevice::SetOutputPath(const std::string* path)
{
    if (!path || path->empty())
        outputPath.reset();
    else
        outputPath = std::make_unique<std::string>(*path);
}

// Without a progress object nothing can ask for a cancel.
bool CQN_VeskDevice::Cancelled() const
{
    return progress && progress->cancel_requested.load();
}

// Returns false once a cancel was requested, so a caller can pause and check in one call. A
// request made during the pause is noticed only when it ends. Output to a file skips the wait, as
// no machine has to keep up.
bool CQN_VeskDevice::Sleep(std::int32_t milliseconds)
{
    if (milliseconds <= 0 || IsWritingToFile())
        return !Cancelled();
    clock.SleepFor(Milliseconds(milliseconds));
    return !Cancelled();
}

bool CQN_VeskDevice::PrepareCut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    lastTool = -1;
    toolData = nullptr;
    sending = false;
    context = ctx;
    // An ordinary cut must not hold on to prepared commands, neither in the copied context nor
    // from an earlier raw job.
    context->rawJob.reset();
    rawJob.reset();
    progress = p;
    error = DriverError::None;
    lastMoveUp = false;
    action = CutAction::None;
    if (!ctx.HasJob()) {
        error = DriverError::General;
        return false;
    }
    if (!Model())
        return false;
    // Brand and model are known from here on: the context has a job and the check above found
    // settings.
    RememberModelIndex();
    allowNegative = Model()->allow_negative;
    return true;
}

// Fills left, top, right, bottom in steps. Bounds given by the cut flow win over the builder's, so
// that jobs cut one after another use the same box and keep their places to each other.
void CQN_VeskDevice::GetJobBounds(double rect[4])
{
    if (context && context->placementBounds) {
        std::copy(context->placementBounds->begin(), context->placementBounds->end(), rect);
        return;
    }
    // The builder's bounds are already in steps.
    const CQN_VeskCommandBounds b = builder ? builder->GetBounds() : CQN_VeskCommandBounds{};
    rect[0] = b.minX;
    rect[1] = b.minY;
    rect[2] = b.maxX;
    rect[3] = b.maxY;
}

void CQN_VeskDevice::ComputeOrigin()
{
    // Starts from zero on each call, so offsets from an earlier job do not add up. A mode that
    // matches no branch below keeps a zero origin apart from the model's offsets.
    minX = maxX = minY = maxY = 0;
    originX = originY = 0;
    double rect[4];
    GetJobBounds(rect);
    const CQN_VeskCutterSettings* model = Model();
    if (printAndCutMode != 0) {
        // A print-and-cut job is placed by its marks.
        if (printAndCutMode == 1)
            ComputeMarksOrigin(rect);
    } else if (model && model->cutmode == static_cast<std::int32_t>(CutMode::Origin)) {
        // Moves the box's first corner to zero: a box of 100, 50, 300, 250 gives an origin of
        // -100, -50.
        originX = RoundToStep(-rect[0]);
        originY = RoundToStep(-rect[1]);
    } else if (model && model->cutmode == static_cast<std::int32_t>(CutMode::Center)) {
        // Moves the middle of the box to zero: the same box is 200 by 200, so the origin becomes
        // -200, -150.
        const double w = std::fabs(rect[2] - rect[0]);
        const double h = std::fabs(rect[3] - rect[1]);
        originX = RoundToStep(-rect[0] - w / 2);
        originY = RoundToStep(-rect[1] - h / 2);
    }
    ComputeCopiesLayout();
    if (model) {
        // The model's offset is added last and in every mode, print-and-cut included.
        // GetHeadPosition subtracts the same two values.
        originX += model->box;
        originY += model->boy;
    }
}

void CQN_VeskDevice::ComputeCopiesLayout()
{
    // The defaults stand for a single copy without offset and remain when copies are off.
    copyColumns = copyRows = 1;
    copyOffsetX = copyOffsetY = copyPitchX = copyPitchY = 0;
    if (!context || !context->copiesEnabled || !cutter)
        return;
    // Spacing is in inches and the brand converts from units of 96 to the inch, hence the factor.
    const double sx = cutter->UnitsToStepsX(96.0 * context->copySpacingX);
    const double sy = cutter->UnitsToStepsY(96.0 * context->copySpacingY);
    double rect[4];
    GetJobBounds(rect);
    // The pitch runs from one copy's edge to the same edge of the next: a box 200 steps wide with
    // 50 steps of spacing gives 250. Fractions of a step are cut off.
    copyPitchX = static_cast<std::int32_t>(std::fabs(rect[2] - rect[0]) + sx);
    copyPitchY = static_cast<std::int32_t>(std::fabs(rect[3] - rect[1]) + sy);
    copyColumns = std::max(1, context->copyColumns);
    copyRows = std::max(1, context->copyRows);
}

// Changes the point in place by adding the job's origin, the current copy's offset and the model's
// own shift.
void CQN_VeskDevice::AddOriginOffsetsInt(std::int32_t& x, std::int32_t& y) const
{
    const CQN_VeskCutterSettings* model = Model();
    x += originX + copyOffsetX + (model ? model->originShiftX : 0);
    y += originY + copyOffsetY + (model ? model->originShiftY : 0);
}

// Only prepares the state; success here means ready to cut, not that something was sent.
bool CQN_VeskDevice::Cut(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    return PrepareCut(ctx, p);
}

bool CQN_VeskDevice::SendRawJob(const CQN_VeskCutContext& ctx, CQN_VeskProgress* p)
{
    lastTool = -1;
    sending = false;
    context = ctx;
    progress = p;
    error = DriverError::None;
    // Takes a share of the job, so the blocks stay alive until Release even if the caller lets go
    // of its own.
    rawJob = ctx.rawJob;
    if (!connection || !rawJob) {
        error = DriverError::General;
        return false;
    }
    // The blocks speak the language of the brand they were made for; another
    // brand's machine must not receive them.
    if (rawJob->brand != cutter || !Model()) {
        error = DriverError::General;
        rawJob.reset();
        return false;
    }
    RememberModelIndex();
    if (progress)
        progress->SetMessageId(static_cast<int>(DriverMessage::Initializing));
    // Open has already recorded that no machine was found, and the close inside Release does not
    // replace that error.
    if (!Open()) {
        Release();
        return false;
    }
    if (progress) {
        progress->SetMessageId(static_cast<int>(DriverMessage::Cutting));
        progress->EnableCancel(true);
    }
    // The commit's result is ignored because it is also false for a connection without a network
    // transport. Release must come after it, since it closes the connection that the commit uses.
    const bool sent = SendCommands();
    (void)CommitTransfer();
    Release();
    // A family without a raw path sends nothing, which is no success.
    if (!sent && error == DriverError::None)
        error = DriverError::General;
    // The error is checked again because Release may have just recorded a failed close: commands
    // that were accepted but never left do not count as sent.
    return sent && error == DriverError::None;
}

double CQN_VeskDevice::GetHeadPosition(double& x, double& y)
{
    const CQN_VeskCutterSettings* model = Model();
    double sx = headX;
    double sy = headY;
    if (model) {
        // A head position measured from the sensor is first brought back by the sensor's offset;
        // then the model's offset comes off, so that the result is in the job's own coordinates.
        if (headRelativeToSensor) {
            sx -= model->lx;
            sy -= model->ly;
        }
        sx -= model->box;
        sy -= model->boy;
    }
    // Gives inches. Without a brand to convert, 1016 steps count as one inch, so a head at 2032 is
    // at 2.
    x = cutter ? cutter->StepsToUnitsX(sx) / 96.0 : sx / 1016.0;
    y = cutter ? cutter->StepsToUnitsY(sy) / 96.0 : sy / 1016.0;
    return y;
}

bool CQN_VeskDevice::CommitTransfer()
{
    CQN_VeskDevice_GenericBase* network = connection ? connection->GetNetworkTransport() : nullptr;
    // False means either that there is no network transport or that sending the job failed; a
    // caller cannot tell the two apart.
    return network != nullptr && network->SendJob();
}

void CQN_VeskDevice::GetMatSize(std::int32_t& width, std::int32_t& height) const
{
    const auto thousandths = [](double inches) {
        // Gives thousandths of an inch, so 12.0 becomes 12000. The clamp keeps the largest result
        // at 1,000,000,000, which still fits in 32 bits.
        return static_cast<std::int32_t>(std::lround(std::clamp(inches, 0.0, 1e6) * 1000.0));
    };
    width = context ? thousandths(context->matWidth) : 12000;
    height = context ? thousandths(context->matHeight) : 12000;
}

bool CQN_VeskDevice::SearchMachine()
{
    if (!connection)
        return false;
    // Clock and log are handed over before the search, so that the search itself can already use
    // them.
    connection->SetClock(clock);
    connection->SetLog(log);
    return connection->FindDevice(Owner());
}

bool CQN_VeskDevice::Open()
{
    // Repeated calls are harmless: an open connection is kept and the machine is not searched for
    // again.
    if (connected)
        return true;
    if (!FindDevice()) {
        error = DriverError::NoMachine;
        return false;
    }
    PrepareCommSettings();
    if (!OpenModelPort()) {
        error = DriverError::NoMachine;
        return false;
    }
    return true;
}

bool CQN_VeskDevice::OpenModelPort()
{
    const CQN_VeskCutterSettings* model = Model();
    // The flag takes the result of this attempt, so a failed one clears it and the next Open tries
    // again.
    connected = connection && model && connection->Open(model->comm);
    return connected;
}

void CQN_VeskDevice::UsePerCutLog(std::string_view fileName)
{
    if (!log)
        return;
    log->SetPath(CQN_FilePath(vd::platform::DesktopFolder() + "/" + std::string(fileName)));
    log->freshFile = true;
    log->timestamped = false;
    log->newName = false;
    if (connection)
        connection->SetLog(log);
}

// Waits, reads once and tells whether to go on polling. False means a cancel, a lost link or
// silence that has reached the limit. The caller keeps the silence total between calls and starts
// it at zero; any received byte resets it.
bool CQN_VeskDevice::PollReply(std::int32_t pauseMs, std::uint8_t* reply, std::uint32_t capacity,
                               std::uint32_t& count, Milliseconds& silent, Milliseconds limit)
{
    count = 0;
    if (Cancelled() || !connection)
        return false;
    // Taken before the pause, so the time spent reading counts as silence too. With a pause of 100
    // ms, empty reads of 20 ms and a limit of 1000, the ninth poll reaches 1080 and gives up.
    const ClockTime before = clock.Now();
    Sleep(pauseMs);
    if (!connection->Read(reply, capacity, count))
        return false; // the link is gone
    count = std::min(count, capacity);
    if (count > 0)
        silent = Milliseconds(0);
    else
        silent += std::chrono::duration_cast<Milliseconds>(clock.Now() - before);
    return silent < limit;
}
