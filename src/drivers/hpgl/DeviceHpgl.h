#pragma once
/// The base of the HPGL and DMPL family of drivers. It runs a whole cut on
/// the cut worker thread: opens the connection or the ".plt" output, builds
/// the job's command list through the HPGL builder, places the job (origin,
/// copies, panels), translates the records into text through the small text
/// operations that the brands override, and ends the job.
///
/// The text waits in one buffer; `Flush` writes it through the connection
/// holder in chunks with a pause after each, or to the output file whole.
///
/// A job cut in one window and one copy is not held whole: it is measured
/// first (bounds, origin, mirror), and then each record is translated as the
/// builder makes it, so the memory of a cut does not grow with the design.
/// Panels, copies, mark segments and repeated runs walk the list more than
/// once and build it whole.
/// Owned like every driver by whoever asked the brand for it.
#include "drivers/Device.h"
#include "foundation/files/AtomicFileWriter.h"
#include "transports/TransportFactory.h"
#include <initializer_list>
#include <string>
#include <string_view>

class CQN_VeskHpglCommandCutPath;
class CQN_VeskHpglCommandList;
class CQN_VeskRegMarksBase;
class CQN_VeskHpglCommandCutLineStart;
class CQN_DebugLog;

/// Flags of SendEndOfJob.
enum EndOfJobFlag : std::int32_t { kEndJobHome = 1, kEndJobRemember = 2 };

class CQN_VeskDeviceHpgl : public CQN_VeskDevice
{
public:
    /// Owns the brand's connection holder from here on.
    CQN_VeskDeviceHpgl(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    ~CQN_VeskDeviceHpgl() override;

    [[nodiscard]] bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    bool Release() override;
    [[nodiscard]] bool FindDevice() override;

    // --- text operations the brands override ----------------------------------
    [[nodiscard]] virtual double GetResolution() { return 1016.0; }
    /// Replaces the text with the initialisation; true.
    [[nodiscard]] virtual bool GetInitString();
    virtual void SendInitExtra() {}
    virtual void AfterInit() {}
    virtual void PenUp(std::int32_t x, std::int32_t y);
    virtual void PenDown(std::int32_t x, std::int32_t y);
    virtual void EndPage();
    /// Moves the blade, or the mark sensor, to a point in steps; sends the
    /// initialisation first when it has not gone out.
    void MoveHeadTo(std::int32_t x, std::int32_t y) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    /// Asks the machine to find the marks `a` by `b` steps apart: "TB25,b,a;CT1;"
    /// and a line feed. The mark set and the point are for brands.
    virtual void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y,
                                std::int32_t a, std::int32_t b);
    /// Closes a command that a dialog left open; nothing in the family base.
    virtual void SendTerminator() {}
    /// Resets the position, sends the initialisation and its extras.
    virtual void SendInit();
    /// Ends a job outside a cut run. Flags: 1 returns to 0,0, 2 remembers
    /// the head position in the panel shift.
    virtual void SendEndOfJob(std::int32_t flags);
    virtual void SelectTool(CQN_VeskCutterSettingsToolData* tool) { (void)tool; }
    /// The paths that follow cut or draw; brands send their tool texts here.
    virtual void BeginCutAction() { action = CutAction::Cut; }
    virtual void BeginDrawAction() { action = CutAction::Draw; }
    virtual void BeginScoreAction() { action = CutAction::Score; }
    virtual void BeginFlexCutSumma() { action = CutAction::FlexCutSumma; }
    virtual void BeginFlexCutDorsk() { action = CutAction::FlexCutDorsk; }
    virtual void BeginCreasing() { action = CutAction::Creasing; }
    /// Reads the marks before a print-and-cut job where the machine reads
    /// them itself and the mark set or the model's mark option asks for it;
    /// false stops the cut with error 28. True where nothing is read.
    [[nodiscard]] virtual bool ReadMarksIfNeeded();
    /// The HPGL base sends no speed or force; the dialects that do say so.
    [[nodiscard]] bool SendsSpeedAndForce() const override { return false; }
    /// Mask: 1 up speed, 2 speed, 4 force.
    virtual void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                std::int32_t mask)
    {
        (void)up, (void)cutSpeed, (void)cutForce, (void)mask;
    }
    virtual void SendPassDepth(CQN_VeskCutterSettingsToolData* tool, std::int32_t pass, std::int32_t passes)
    {
        (void)tool, (void)pass, (void)passes;
    }
    [[nodiscard]] virtual bool SendPrologue() { return true; }
    /// Runs before the commands of each copy; false stops the cut.
    [[nodiscard]] virtual bool BeforeSendCommands() { return true; }
    virtual void SendEpilogue(std::int32_t rowsSent, std::int32_t rowCount)
    {
        (void)rowsSent, (void)rowCount;
    }
    virtual void FinishJob();
    /// The material was moved on for the user: shows Continue in place of
    /// Cancel and waits until it is pressed. False when the cut was
    /// cancelled meanwhile.
    [[nodiscard]] bool WaitForContinue();

    // --- mark segments and panels -------------------------------------------------
    /// Takes the mark area of a print-and-cut job from the mark set and, when
    /// the set is laid out in segments, its segment grid: the job is then cut
    /// one segment at a time, each after the machine has read its marks.
    virtual void SetupMarksArea(const CQN_VeskRegMarksBase* marks);
    /// Places the mark window on a segment of the grid, and shifts the points
    /// so that each segment is cut from its own marks.
    void SetSegmentWindow(std::int32_t row, std::int32_t column);
    /// After a segment: parks the head beside the next segment's marks.
    void ParkAfterMarks() override;

    /// Lays out the document's panels: with both panel flags on and a panel
    /// length above 0 the job is cut in windows of that length along the
    /// material, one after the other; otherwise in one piece.
    virtual void ComputePanels(const CQN_VeskRegMarksBase* marks);
    /// Runs before and after the copies of each panel; nothing in the base.
    /// The rectangle is the panel's clipping window (r0, r1, r2, r3) as
    /// IsInsideArea reads it; a family whose panel limits leave out the
    /// origin shifts the window of BeginPanel by it.
    virtual void BeginPanel(std::int32_t panel, std::int32_t rect[4]) { (void)panel, (void)rect; }
    virtual void EndPanel(std::int32_t panel, const std::int32_t rect[4]) { (void)panel, (void)rect; }
    /// How often a cut run sends the job's commands; Brondel Harnel files
    /// hold the job twice.
    [[nodiscard]] virtual std::int32_t GetCutRepeatCount() const { return 1; }
    /// Whether a point lies in a clipping window: with corner 2,
    /// r0 <= y <= r2, else r2 <= y <= r0; always r3 <= x <= r1.
    [[nodiscard]] static bool IsInsideArea(std::int32_t x, std::int32_t y, const std::int32_t rect[4],
                                           std::int32_t corner);

    // --- machine operations of the device dialogs --------------------------------
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    /// The initialisation, pen-up moves to (0, 500) and back to 0,0, and the
    /// end of page; logged to "VESK_TestConnectionLog.txt".
    [[nodiscard]] bool TestConnection() override;
    /// Pen-up moves round the job list's bounds, placed as the cut would
    /// place them; logged to "VESK_AreaTestLog.txt".
    [[nodiscard]] bool AreaTest(const CQN_VeskCutContext& context) override;
    /// Asks the machine to find the marks ("TB25"), then gives it 2.5 s.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    /// True in print-and-cut mode when the machine reads the marks itself.
    [[nodiscard]] bool ConfirmMarksRead() override;
    /// Pen-up moves by the jog step: left +y, right -y, up +x, down -x.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    /// The model's jog step of the index (0 to 4), steps; 1 for any other.
    [[nodiscard]] std::int32_t GetJogStep(int stepIndex) const;
    /// A 400-step cross around the head plus the cross offset; the head
    /// returns to where it was.
    bool CutCalibrationCross() override;
    /// Reads "!n:a,b;" replies: false unless the reply starts with "!" and has
    /// ":" third; white space is dropped. The outputs stay when false.
    [[nodiscard]] static bool ParseReplyPair(std::string_view reply, std::int32_t& a, std::int32_t& b);
    /// Applies the current model's material preset that matches the given
    /// one (its place in the model's list, null when there is none), or the
    /// current preset when none is given, unless it is applied already;
    /// answers that preset.
    const CQN_VeskCutMaterialPreset* SelectMaterialPreset(const CQN_VeskCutMaterialPreset* preset);
    void ApplyMaterialPreset(const CQN_VeskCutMaterialPreset* preset) override;

    // --- pen bookkeeping and output --------------------------------------------
    /// A pen-up move; a brand may send what is pending before it.
    virtual void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void FlushAll() { Flush(true, false); }
    /// Writes the text: whole to the output file, else in chunks of
    /// `chunkSize` (everything when forced). What the machine did not take
    /// stays in the text.
    virtual void Flush(bool force, bool final);
    /// The paced writer: whole paced chunks, and the tail only when final.
    virtual void FlushEnd(bool force, bool final);
    /// Replaces the text. A paced tail still waiting is written first, so
    /// that no command is lost between two texts.
    void SetText(std::string_view replacement);
    /// Translates the builder's command list; false when cancelled or failed.
    [[nodiscard]] bool SendCommands() override;
    /// Builds the command list of the current job and places it.
    void CutJob();
    /// Feeds the current job to the started builder, mirrors and places it.
    void FeedJob();
    /// Measures the current job and places it, leaving the records to be
    /// streamed by SendCommands; false (nothing done) where the job must be
    /// held whole.
    [[nodiscard]] bool MeasureJob();
    /// Mirrors the built list by the job list's two choices.
    virtual void FinishCommandList();

    std::string text; ///< command text waiting to be written
    std::int32_t lastDownX = 0, lastDownY = 0;
    std::int32_t lastUpX = 0, lastUpY = 0;
    std::int32_t downCount = 0;
    std::int32_t lastPen = -1;

    /// Panel window limits in steps, origin included: low and high limit
    /// across the material, start and end of the first panel along it.
    double panelLow = 0, panelStart = 0, panelHigh = 0, panelEnd = 0;
    double panelLength = 0;
    bool panelsActive = false;
    std::int32_t panelCount = 1;
    /// Each panel is cut again in `secondPanelCount` windows of
    /// `secondPanelStep` steps along it (the document's own panels inside a
    /// longer segment of a DORSK segmented file).
    bool panelsTwoWay = false;
    std::int32_t secondPanelCount = 1;
    double secondPanelStep = 0;

    /// The marks of a print-and-cut job in steps on the machine's axes,
    /// before the origin: the area inside the marks and the window of the
    /// segment being cut. Left and right (X) run across the material, top
    /// and bottom (Y) along it; top is the side where the origin lies.
    double markAreaLeft = 0, markAreaTop = 0, markAreaRight = 0, markAreaBottom = 0;
    double markWindowX0 = 0, markWindowY0 = 0, markWindowX1 = 0, markWindowY1 = 0;
    /// The mark set is laid out in segments; the job is cut segment by segment.
    bool markSegments = false;
    /// Segment lengths along and across the material (0: not segmented that way).
    double segmentPitchY = 0, segmentPitchX = 0;
    std::int32_t segmentColumns = 1, segmentRows = 1;
    /// The segment being cut, and the one at which the head was parked last.
    std::int32_t segmentRow = 0, segmentColumn = 0;
    std::int32_t lastSegmentRow = 0, lastSegmentColumn = 0;

protected:
    /// Appends "prefix x,y suffix", locale-free.
    void AppendPoint(std::string_view prefix, std::int32_t x, std::int32_t y, std::string_view suffix);
    /// Finds and opens the machine for a test; false with error 19.
    [[nodiscard]] bool OpenForTest();
    /// Sets and writes out each text in turn.
    void SendEach(std::initializer_list<std::string_view> texts);
    /// The end of a test: a second for the machine, then the connection closes.
    bool EndTest();
    /// Points the holder's traffic at a fresh test log of that name in the
    /// program's test folder, or, with an empty name, takes it off again.
    void UseTestLog(std::string_view name);
    /// The pen-up moves of a jog by (dx, dy) steps; the initialisation first.
    void JogBy(std::int32_t dx, std::int32_t dy);
    /// Draws the cross strokes around (cx, cy) and returns to (backX, backY);
    /// remembers the centre.
    void DrawCross(std::int32_t cx, std::int32_t cy, std::int32_t backX, std::int32_t backY);
    /// Waits while the head travels home from (x, y) at the current speed,
    /// plus the extra milliseconds.
    void WaitForTravel(std::int32_t x, std::int32_t y, std::int32_t extra);
    /// The origin of a print-and-cut job from the far corner of the model's
    /// mark area, mapped through the measured marks, truncated or rounded to
    /// whole steps; nothing without a mark set or outside print-and-cut mode.
    void MarkAreaOrigin(bool rounded = false);
    /// Reads the model's marks before the job ("Scanning..."); false when
    /// they were not read or the user cancelled.
    [[nodiscard]] bool ReadModelMarks();
    /// For machines whose second tool holder sits beside the first: takes the
    /// holder of the record as the current one and its shift (the model's
    /// `rtox`, `rtoy` for holder 1, none for the others). False when the
    /// record is missing or its holder is current already.
    bool TakeHolder(const CQN_VeskCutterSettingsToolData* tool);
    /// Adds the current holder's shift and, in print-and-cut mode, the
    /// model's sensor offset; the point is where the head goes.
    void AddHolderAndSensorShift(std::int32_t& x, std::int32_t& y);
    /// The holder TakeHolder made current; -1 before the first.
    std::int32_t holderNumber = -1;
    /// The transport of a place is open in the holder.
    [[nodiscard]] bool TransportOpen(TransportPlace place) const;
    /// Appends "prefix value suffix", locale-free.
    void AppendNumber(std::string_view prefix, std::int32_t value, std::string_view suffix);
    /// Writes bytes to the machine or the file; false when nothing could be written.
    bool WriteOut(std::string_view bytes, std::uint32_t& written);
    /// The byte that closes every command of the machine's language, so that
    /// a cancelled send can finish the command the machine holds part of; 0
    /// where the language has no such byte and a send stops where it is.
    [[nodiscard]] virtual char CommandTerminator() const { return '\0'; }
    /// The flush after each pen move.
    void FlushMove();
    /// Counts a write that the machine did not take whole; false (and the
    /// cut failed with error 1) once the retries are used up.
    bool CountShortWrite(int& shortWrites, std::size_t asked, std::uint32_t taken);

protected:
    [[nodiscard]] bool IsWritingToFile() const override { return file_ != nullptr; }

private:
    void SendPath(const CQN_VeskHpglCommandCutPath& path);
    /// Translates one record of the walk; `blackout` is the walk's state.
    void SendRecord(const CQN_VeskCommandBase& record, bool& blackout);
    /// The job is cut more than once from its records (copies, panels, mark
    /// segments, repeated runs).
    [[nodiscard]] bool WalksJobAgain() const;
    /// Builds the measured job whole after all, where its windows turned out
    /// to need it.
    void HoldJobWhole();
    /// In laser mode the laser comes on once a path's first point is
    /// reached and goes off after its last, or at a cancel.
    void LaserAfterFirstPoint();
    void LaserAfterPath();
    /// A path cut only where it lies inside the clipping window.
    void SendClippedPath(const CQN_VeskHpglCommandCutPath& path);
    void SendLeadIn(const CQN_VeskHpglCommandCutLineStart& arc);
    /// The pen-down stroke to a point, or a stab in pierce mode.
    void StrokeTo(std::int32_t x, std::int32_t y);
    /// Where the segment crosses the window's far edge along, else its near
    /// edge; false when it crosses neither.
    [[nodiscard]] bool CrossPanelEdge(double ax, double ay, double bx, double by, bool farEdge,
                                      std::int32_t& x, std::int32_t& y) const;
    /// One walk over the records: every copy of the job.
    void SendCopies(const CQN_VeskHpglCommandList& list);
    /// The progress steps of one SendCommands: a step per record, copy,
    /// panel and second-way window.
    [[nodiscard]] std::size_t StepsPerSend() const;
    /// The times the cut run sends the job: once per copy in print-and-cut
    /// mode, where each copy is a sheet of its own; else once.
    [[nodiscard]] std::int32_t SheetsPerCut() const;
    /// The output point of a record, in steps with every offset added.
    void Place(double x, double y, std::int32_t& outX, std::int32_t& outY);
    [[nodiscard]] bool OpenOutputFile();
    /// A mark-set point (inches) on the machine's axes, as MarkAreaOrigin maps
    /// it: the coordinate along the material first.
    void MapMarkPoint(double x, double y, double& along, double& across);

    std::unique_ptr<CQN_DebugLog> testLog_;
    std::int32_t holderShiftX_ = 0, holderShiftY_ = 0;
    std::unique_ptr<CQN_AtomicFileWriter> file_;
    bool outputFailed_ = false;
    /// The machine holds part of a command: bytes other than blanks went out
    /// since the last terminator.
    bool commandOpen_ = false;
    /// Keeps `commandOpen_` for bytes the machine took.
    void NoteSent(std::string_view bytes);
    /// After a cancel: writes the text from `written` up to and including
    /// the terminator of the command the machine holds part of, where that
    /// terminator is already in the text; `written` grows by what went out.
    void FinishOpenCommand(std::size_t& written);
    std::int32_t passCount_ = 1;
    std::int32_t sentUp_ = 0, sentSpeed_ = 0, sentForce_ = 0;
    std::int32_t curUp_ = 0, curSpeed_ = 0, curForce_ = 0;
    /// The clipping window of the panel being cut (r0 .. r3), and whether
    /// paths are clipped to it.
    std::int32_t clip_[4] = {0, 0, 0, 0};
    bool clipping_ = false;
    /// The current job is measured and is streamed by the walk.
    bool streaming_ = false;
    std::int32_t corner_ = 0;
};

/// A job name or brand name as part of a file name: path separators and
/// other characters that no file name may hold become underscores.
[[nodiscard]] std::string FileNamePart(std::string_view name);
