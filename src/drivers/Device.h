#pragma once
/// The base of every cutter driver. The brand object of the catalogue makes a
/// new driver whenever it is asked (CQN_VeskCutter::CreateDevice) and whoever
/// asked owns it. A driver holds the state of one cut run: the brand, the cut
/// context, the progress interface, its connection holder (which it owns),
/// the command builder (owned), the cut-to-file output (owned) and the
/// offsets that place the job on the machine (origin, copies).
///
/// Coordinates in fields are device steps of the brand's current model.
/// Every pause goes through the clock the driver is given.
#include "cutjobs/commands/CommandBase.h"
#include "drivers/CutContext.h"
#include "platform/time/Clock.h"
#include "regmarks/MarkSetBase.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CQN_Clock;
class CQN_DebugLog;
class CQN_VeskCutter;
class CQN_VeskCutterSettings;
class CQN_VeskCutterSettingsToolData;
class CQN_VeskCutMaterialPreset;
class CQN_VeskRegMarksBase;
class CQN_VeskProgress;
class CQN_VeskUsb_Base;
class CQN_TransportOwner;

/// Error codes of a driver's `error` field.
enum class DriverError : std::int32_t {
    None = 0,
    General = 1,
    Cancelled = 6,
    NoMachine = 19,
    MarksNotRead = 28,
    Refused = 30,
};

/// Current action of the paths being sent.
enum class CutAction : std::int32_t {
    None = 0,
    Cut = 1,
    Draw = 2,
    Score = 3,
    FlexCutSumma = 4,
    FlexCutDorsk = 5,
    Creasing = 6
};

/// Progress message ids of the cut run (the drivers string table).
enum class DriverMessage : int {
    Initializing = 157,
    Cutting = 160,
    CheckingFirmware = 196,
    FeedingPaper = 381,
    SendingData = 404,
    Saving = 816,
    Scanning = 924
};

/// The English text of a progress message of the drivers.
[[nodiscard]] const char* DriverMessageText(DriverMessage id);

/// Rounds half away from zero to a whole step.
[[nodiscard]] std::int32_t RoundToStep(double value);
/// Truncates toward zero to a whole step, held within 32 bits; 0 for a value
/// that is not finite. Inline: every pointer move and cut point passes here.
[[nodiscard]] inline std::int32_t TruncateToStep(double value)
{
    // Nearly every value lies well within 32 bits and is truncated as it is;
    // the test fails for NaN too.
    if (std::fabs(value) < 2147483648.0)
        return static_cast<std::int32_t>(value);
    if (!std::isfinite(value))
        return 0;
    return value < 0 ? INT32_MIN : INT32_MAX;
}

class CQN_TransportOwner;
class CQN_VeskCutter;

/// The catalogue brand as a connection holder and the companion's cut jobs
/// ask for it: its name, current model and ports. Borrows the brand.
[[nodiscard]] std::unique_ptr<CQN_TransportOwner> MakeBrandOwner(CQN_VeskCutter& brand);

class CQN_VeskDevice
{
public:
    /// The brand and clock are borrowed and outlive the driver.
    CQN_VeskDevice(CQN_VeskCutter& brand, CQN_Clock& clock);
    virtual ~CQN_VeskDevice();
    CQN_VeskDevice(const CQN_VeskDevice&) = delete;
    CQN_VeskDevice& operator=(const CQN_VeskDevice&) = delete;

    void RememberModelIndex();
    /// Ends a cut run: deletes the builder and the output path, closes the
    /// connection; harmless when repeated. False when the close failed.
    virtual bool Release();
    [[nodiscard]] virtual bool FindDevice() { return false; }
    /// Finds the brand's machine and opens the model's port, as a cut does,
    /// unless the connection is already open. True when it is open; false
    /// with `error` 19 when the machine was not found or its port did not
    /// open. CloseConnection or Release ends what it opened.
    [[nodiscard]] bool Open();
    /// Closes the connection; a failed close (bytes that never left, output
    /// not saved) answers false and marks the run failed.
    virtual bool CloseConnection();
    void SetProgress(CQN_VeskProgress* p) { progress = p; }
    void SetPrintAndCutMode(bool on) { printAndCutMode = on ? 1 : 0; }
    void SetLaserMode(bool on) { laserMode = on ? 1 : 0; }

    /// Runs the cut of one job of the context. False with `error` set when
    /// the cut failed or was cancelled.
    [[nodiscard]] virtual bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress);
    /// Sends the context's raw job to the machine of its brand: finds and
    /// opens the machine, lets SendCommands write the blocks, releases.
    /// False with `error` 1 without a connection holder or a raw job, or for
    /// a job made for another brand; 19 when the machine is not reached.
    [[nodiscard]] bool SendRawJob(const CQN_VeskCutContext& context, CQN_VeskProgress* progress);
    /// Writes the prepared command list, or the raw job when one is set, to
    /// the open connection; false when nothing was sent or it failed.
    [[nodiscard]] virtual bool SendCommands() { return false; }
    /// Readies the model's line settings before the port opens; nothing in
    /// the base.
    virtual void PrepareCommSettings() {}

    /// Cut to file: null (empty) cuts to the machine.
    void SetOutputPath(const std::string* path);
    [[nodiscard]] const std::string* GetOutputPath() const { return outputPath.get(); }

    virtual bool CancelCut() { return true; }
    [[nodiscard]] virtual bool CanStartCut() { return true; }

    /// The per-cut log, borrowed from the cut screen; may be null.
    void SetLog(CQN_DebugLog* l) { log = l; }
    [[nodiscard]] CQN_VeskUsb_Base* Connection() const { return connection; }

    /// The current model's settings; null without a brand model.
    [[nodiscard]] CQN_VeskCutterSettings* Model() const;
    /// The brand's current model number, counted from 0.
    [[nodiscard]] int ModelNumber() const { return modelIndex; }

    // --- the placing of the job -------------------------------------------------
    /// The job rectangle in steps: left, top, right, bottom. The box of all
    /// jobs when the cut flow gives one, else the builder's bounds.
    virtual void GetJobBounds(double rect[4]);
    virtual void ComputeOrigin();
    virtual void ComputeCopiesLayout();
    virtual void AddOriginOffsetsInt(std::int32_t& x, std::int32_t& y) const;
    /// Adds a family's own shifts to a point that has its origin offsets;
    /// families that track the head keep it here. Nothing in the base.
    virtual void AddFamilyOffsets(std::int32_t& x, std::int32_t& y) { (void)x, (void)y; }
    [[nodiscard]] bool Cancelled() const;

    // --- moving the head by hand (the jog pads) -----------------------------------
    /// One step of the jog table (step index 0 to 3: the model's jog steps)
    /// in that direction; the base does nothing.
    virtual void JogLeft(int /*stepIndex*/) {}
    virtual void JogRight(int /*stepIndex*/) {}
    virtual void JogUp(int /*stepIndex*/) {}
    virtual void JogDown(int /*stepIndex*/) {}
    /// Starts a continuous move until StopJog; false on machines without one.
    virtual bool StartJogLeft() { return false; }
    virtual bool StartJogRight() { return false; }
    virtual bool StartJogUp() { return false; }
    virtual bool StartJogDown() { return false; }
    /// Ends a continuous move; false (nothing sent) where there is none.
    virtual bool StopJog() { return false; }

    // --- tests the cut settings run ------------------------------------------------
    /// The family's test cut pattern with the current model's tool data;
    /// false (nothing sent) where the family has none.
    [[nodiscard]] virtual bool TestCut() { return false; }
    /// Moves the rollers or the blade a little to prove the connection;
    /// false where the family has no such test.
    [[nodiscard]] virtual bool TestConnection() { return false; }
    /// Moves the carriage over the job's area without lowering the blade;
    /// false where the family has no such test.
    [[nodiscard]] virtual bool AreaTest(const CQN_VeskCutContext& /*context*/) { return false; }

    // --- machine operations of the device dialogs -----------------------------------
    /// Makes the driver ready for machine operations: finds and opens the
    /// machine; false with `error` 19 when it cannot. The context gives the
    /// document's mat; it is borrowed until the next Release.
    [[nodiscard]] virtual bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p)
    {
        (void)context, (void)p;
        return false;
    }
    /// Reads the registration marks of the set with the machine's sensor and
    /// leaves the alignment in `measured`; false when they were not read.
    [[nodiscard]] virtual bool ReadRegMarks(CQN_VeskRegMarksBase& marks)
    {
        (void)marks;
        return false;
    }
    /// Whether the machine itself has read the marks of the last reading.
    [[nodiscard]] virtual bool ConfirmMarksRead() { return false; }
    virtual void OnConnected() {}
    /// Chooses the chunk size and pauses for the transport that is open.
    virtual void ConfigureTransfer() {}
    /// Moves the blade, or the mark sensor, to a point in steps.
    virtual void MoveHeadTo(std::int32_t x, std::int32_t y) { (void)x, (void)y; }
    virtual void MoveSensorTo(std::int32_t x, std::int32_t y) { (void)x, (void)y; }
    /// Cuts a small cross around the head for the calibration dialogs.
    virtual bool CutCalibrationCross() { return false; }
    virtual bool PauseCut() { return true; }
    virtual bool ResumeCut() { return true; }
    /// Whether material is loaded; true where the machine cannot tell.
    [[nodiscard]] virtual bool CheckMaterial() { return true; }
    virtual bool LoadMaterial() { return false; }
    /// Tells a machine that found no mat that the user says one is loaded,
    /// before the job runs again; false (nothing kept) where the family has
    /// no such state.
    virtual bool SetMatLoaded(bool loaded) { return (void)loaded, false; }
    virtual bool UnloadMaterial() { return false; }
    virtual bool LaserOn(std::int32_t value) { return (void)value, false; }
    virtual bool LaserOff(std::int32_t value) { return (void)value, false; }
    [[nodiscard]] virtual bool HasPositioningLaser() { return false; }
    /// Whether the model's speed commands switch reaches the machine: a cut
    /// sends the tool data's speed and force in the machine's language, or
    /// the machine operations send a speed of the dialect's own in their
    /// initialisation. Where neither is sent, the cut settings show no
    /// values as sent.
    [[nodiscard]] virtual bool SendsSpeedAndForce() const { return true; }
    /// Writes the mark-sensor offset (steps) into the machine.
    virtual bool SetMarkSensorOffset(std::int32_t x, std::int32_t y) { return (void)x, (void)y, false; }
    /// The size of the media loaded in the machine, inches; false where the
    /// driver cannot ask or the machine gives no answer.
    [[nodiscard]] virtual bool QueryMediaSize(double& width, double& height)
    {
        return (void)width, (void)height, false;
    }
    /// The machine's cutting area, inches; false where it cannot be asked.
    [[nodiscard]] virtual bool ReadMachineLimits(double& x, double& y) { return (void)x, (void)y, false; }
    /// Loads a firmware file and checks it; false for a file the machine
    /// cannot take (nothing is sent).
    [[nodiscard]] virtual bool SendFileToMachine(const std::string& path) { return (void)path, false; }
    /// Sends the firmware loaded by SendFileToMachine; false when the
    /// machine did not confirm it.
    [[nodiscard]] virtual bool CheckMachineReady() { return false; }
    virtual void ParkAfterMarks() {}
    /// Brings the machine back to its ready state; false where the family
    /// has no reset (nothing is sent).
    virtual bool ResetDevice() { return false; }
    /// Tells a machine that drops an idle link that the program is still
    /// there; false where nothing is sent.
    virtual bool KeepAlive() { return false; }
    /// Tool changing: makes a holder (0 left, 1 right) the current one, lifts
    /// its tool at a point in steps for the user to take out, and lowers the
    /// new one; nothing on machines without a tool change.
    virtual void SelectToolHolder(std::int32_t side) { (void)side; }
    virtual void MoveToolUp(std::int32_t x, std::int32_t y) { (void)x, (void)y; }
    virtual void LowerTool() {}
    /// Where the head stands, in steps, as the driver's moves left it.
    virtual void GetHeadSteps(std::int32_t& x, std::int32_t& y) const { x = posX, y = posY; }
    /// Cuts the material off behind the job where the machine can.
    virtual void SendCutOff() {}
    virtual void MoveBackAfterPause(std::int32_t dx, std::int32_t y) { (void)dx, (void)y; }
    /// Takes the speed and forces of a material preset; null does nothing.
    virtual void ApplyMaterialPreset(const CQN_VeskCutMaterialPreset* preset) { (void)preset; }
    /// The head position in inches, from `headX`, `headY` less the sensor
    /// offset (when relative to the sensor) and the model offsets; answers y.
    double GetHeadPosition(double& x, double& y);
    /// The origin of a print-and-cut job from the rectangle of its marks;
    /// nothing in the base.
    virtual void ComputeMarksOrigin(const double rect[4]) { (void)rect; }
    /// Resets `measured` to no correction.
    void ResetMeasuredMarks() { ResetMarkAlignment(measured); }
    /// Asks the local-network transport to hand over the job it collected;
    /// false without one.
    bool CommitTransfer();

    // Fields, public as plain state of the run; see each family for its own.
    CQN_VeskCutter* cutter;
    CQN_VeskProgress* progress = nullptr;
    /// A copy of the context of the last cut or machine operation; the mat
    /// it names stays known to the dialogs' operations afterwards.
    std::optional<CQN_VeskCutContext> context;
    /// The raw job of the run; freed by Release.
    std::shared_ptr<const CQN_VeskRawJob> rawJob;
    CQN_VeskUsb_Base* connection = nullptr;
    std::unique_ptr<CQN_VeskCommandBuilderBase> builder;
    std::unique_ptr<std::string> outputPath;
    CQN_DebugLog* log = nullptr;
    CQN_Clock& clock;

    CutAction action = CutAction::None;
    std::int32_t lastTool = -1;
    CQN_VeskCutterSettingsToolData* toolData = nullptr;
    std::int32_t originX = 0, originY = 0;
    std::int32_t posX = 0, posY = 0;
    std::int32_t sentX = 0, sentY = 0;
    /// Head position kept by the brands that track it (GetHeadPosition).
    std::int32_t headX = 0, headY = 0;
    bool headRelativeToSensor = false;
    /// The alignment the last mark reading found; no correction until then.
    MarkReadings measured;
    /// The material preset last applied by SelectMaterialPreset; borrowed.
    const CQN_VeskCutMaterialPreset* currentPreset = nullptr;
    std::int32_t copyOffsetX = 0, copyOffsetY = 0;
    std::int32_t copyPitchX = 0, copyPitchY = 0;
    std::int32_t copyColumns = 1, copyRows = 1;
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::int32_t crossOffsetX = 0, crossOffsetY = 0;
    /// Centre of the last calibration cross.
    std::int32_t crossCentreX = 0, crossCentreY = 0;
    /// Shift of the current panel; the end of a job may remember the head here.
    std::int32_t panelShiftX = 0, panelShiftY = 0;
    DriverError error = DriverError::None;
    std::int32_t upSpeed = 1, speed = 1, force = 1, secondForce = 1;
    bool sending = false;
    /// 1 while a print-and-cut job with registration marks runs.
    std::uint8_t printAndCutMode = 0;
    /// 1 while a laser engraves the paths: each path is bracketed by
    /// LaserOn and LaserOff, and paths inside a blackout are left out.
    std::uint8_t laserMode = 0;
    bool connected = false;
    bool pierce = false;
    bool allowNegative = false;
    bool lastMoveUp = false;
    bool relativeMoves = false;
    bool initialised = false;
    std::int32_t modelIndex = 0;

    // Output settings of the text families.
    std::int32_t chunkSize = 32;
    bool bufferMoves = false;
    bool singleWrite = false;
    std::int32_t chunkDelay = 10;      ///< ms after each chunk
    std::int32_t endOfJobDelay = 2000; ///< ms after the end of a job
    /// Paced output for slow links: every flush writes `pacedChunkSize`
    /// bytes at a time with a pause that grows as factor^exponent + base.
    bool paced = false;
    std::int32_t pacedBaseDelay = 20; ///< ms
    std::int32_t pacedDelay = 20;     ///< ms between paced chunks
    std::int32_t pacedChunkSize = 20;
    double pacingFactor = 1.0;
    double pacingExponent = 0.0;
    std::int32_t bytesWritten = 0; ///< by the paced writer since FindDevice

protected:
    /// The common preparation of every family's Cut; false ends the cut.
    [[nodiscard]] bool PrepareCut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress);
    /// Pauses through the clock; false when the cut was cancelled meanwhile.
    /// While the output is a file the pauses a machine needs take no time.
    bool Sleep(std::int32_t milliseconds);
    /// Whether the cut under way writes a file instead of a machine.
    [[nodiscard]] virtual bool IsWritingToFile() const { return false; }
    /// The brand as its connection sees it.
    [[nodiscard]] CQN_TransportOwner* Owner();
    /// The connection holder's search for the brand's machine, with the
    /// driver's clock and log.
    [[nodiscard]] bool SearchMachine();
    /// Opens the holder's transport with the model's line settings; the
    /// answer becomes `connected`.
    [[nodiscard]] bool OpenModelPort();
    /// Points the per-cut log at the file of that name on the user's desktop,
    /// started afresh by its first line, and hands it to the holder.
    void UsePerCutLog(std::string_view fileName);
    /// One poll of a status loop: a pause through the clock, then one read
    /// of up to `capacity` bytes. False ends the loop: a cancel, a failed
    /// read (a dead link), or `silent` (the time without a byte so far)
    /// reaching the limit.
    [[nodiscard]] bool PollReply(std::int32_t pauseMs, std::uint8_t* reply, std::uint32_t capacity,
                                 std::uint32_t& count, Milliseconds& silent, Milliseconds limit);
    /// The cut context's mat in thousandths of an inch, first and second
    /// dimension; 12000 each without a context.
    void GetMatSize(std::int32_t& width, std::int32_t& height) const;
    /// Takes the family's connection holder and points `connection` at it.
    /// The driver owns it from then on; it goes last, after the base has
    /// closed its transport, so every family part may use it to the end.
    void OwnConnection(std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// Writes what the connection takes of the bytes: the count it took,
    /// never more than given, and 0 when the write failed.
    std::uint32_t WriteSome(std::string_view bytes);

private:
    std::unique_ptr<CQN_TransportOwner> owner_;
    std::unique_ptr<CQN_VeskUsb_Base> ownedConnection_;
};
