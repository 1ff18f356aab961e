#pragma once
/// The HPGL and DMPL brands whose drivers differ from the family base only in
/// their texts and output settings: one row each, and one class that speaks
/// any row. A row's texts may depend on the current model number or on the
/// model's command language; both are read each time a text is built, never
/// in FindDevice, so a cut to file speaks the model's dialect as well.
#include "cutters/DriverFactory.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>
#include <span>
#include <string_view>

struct CQN_VeskUsbFinderRow;
class CQN_TransportFactory;

/// The texts of one dialect. A point is written as prefix, x, ",", y, suffix.
struct HpglTexts
{
    std::string_view init = "IN;PA;PU;";
    /// The init text is appended to the pending text instead of replacing it.
    bool initAdds = false;
    std::string_view upPrefix = "U", upSuffix = " ";
    std::string_view downPrefix = "D", downSuffix = " ";
    std::string_view endPage = "!PG;";
    /// A dialect that writes pen-down runs: the first pen-down point after a
    /// pen-up move takes `downPrefix`, every further one `downRunPrefix`, and
    /// the pen-up move that ends a run `upAfterRunPrefix`.
    bool runs = false;
    std::string_view downRunPrefix = {}, upAfterRunPrefix = {};
    /// A model the dialect does not know: no init, pen or end texts at all.
    bool silent = false;
    /// The end-of-job texts: with the return home, without it, and when the
    /// head position is remembered (empty: as without). `jobSets` replaces
    /// the pending text, else the texts are appended.
    std::string_view jobHome = {}, jobEnd = {}, jobRemember = {};
    bool jobSets = true;
    /// The connection test's texts, each set and written in turn; none: the
    /// row has the family's test.
    std::span<const std::string_view> test = {};
    /// Set and written out after a calibration cross; empty: nothing.
    std::string_view crossEnd = {};
};

/// The texts with HPGL's own pen moves: "PU" and "PD" before each point and
/// ";" after it.
[[nodiscard]] constexpr HpglTexts WithHpglMoves(HpglTexts texts)
{
    texts.upPrefix = "PU";
    texts.upSuffix = ";";
    texts.downPrefix = "PD";
    texts.downSuffix = ";";
    return texts;
}

/// How a row cuts its calibration cross. Every form draws two 400-step
/// strokes with pen-up moves between them and returns with the pen up.
enum class CrossForm {
    Base,       ///< the family's: around the head plus the cross offset, back to the head
    AtHead,     ///< around the head at 300 mm/s, then written out
    AtHeadAsIs, ///< around the head at the speed it has, then written out
    AtHeadHeld, ///< around the head, not yet written out
    Shifted,    ///< around the head plus the cross offset, not yet written out
    Framed,     ///< around the head plus the cross offset; back by model (PixMax)
    Travel300,  ///< at 300 mm/s after the initialisation, then home and the wait
};

/// How a row places a print-and-cut job.
enum class MarksOrigin {
    None,              ///< the family's: nothing beyond the cut's origin
    LessSensor,        ///< the origin less the model's sensor offset
    MarkArea,          ///< from the mark area's far corner through the measured marks
    MarkAreaByMachine, ///< as MarkArea, when the machine reads the marks itself
};

/// When a row reads the marks before a print-and-cut job.
enum class MarksBeforeCut {
    Family,    ///< the family's: by the machine, when the mark set or the mark option asks
    Option,    ///< when the model's mark option bit 0 is set
    ByMachine, ///< when the machine reads the marks itself
};

/// How a row ends a job after its copies.
enum class FinishForm {
    Base, ///< the family's
    /// Offsets cleared; by the after-cut choice back to the last pen-down
    /// point, forward by the advance, or home; then the end of page. A job
    /// on segmented marks instead ends each segment beside the next one's
    /// marks with "PG;" and a line feed, and the whole cut with "@".
    Advance,
    /// On model 1 a job that ended on another holder selects the first
    /// holder's cut tool again, so that the next job and the way home start
    /// on it; then the family's.
    FirstToolAgain,
};

/// How a row picks its chunks by the open transport.
enum class Transfer {
    None,   ///< the constructor's values stand
    ByPort, ///< the row's chunk and 20 ms; 96 on a printer-class port, 480 on the spooler
};

/// When a row's end of job produces its texts.
enum class EndOfJobGate {
    Base,          ///< the family's own end of job
    Always,        ///< every time, with the pause of the end of job
    IfOpen,        ///< only while the holder holds a transport
    IfInitialised, ///< only after SendInit; the remembered position is cleared first
    Once,          ///< only after SendInit, which it undoes; then only while open
    MoveHome,      ///< after SendInit: a pen-up move home (flag 1) or remember (flag 2); no text
};

/// How a row moves the mark sensor to a point: a pen-up move to the point
/// plus the model's sensor offset times the signs, written out when asked.
struct SensorMove
{
    bool own = false; ///< false: the family's move with its initialisation
    std::int8_t signX = 0, signY = 0;
    bool flush = false;
};

/// How a row's SelectTool speaks.
enum class ToolSelect {
    None,
    PenNumber,        ///< "P%d;" with the holder number when it changes, then written out
    SpChanged,        ///< "SP%d;" with the holder number + 1 when it changes
    SpChangedFlushed, ///< as SpChanged, then written out
    SpClosingRun,     ///< on model 1: closes a pen-down run with "U%d,%d;", then "SP%d;" (+1), written out
};

/// The texts a row uses on one model number.
struct HpglModelTexts
{
    int model = 0;
    HpglTexts texts;
};

struct HpglDialectRow
{
    const char* className;
    DriverKind kind;
    const CQN_VeskUsbFinderRow* holder;
    HpglTexts texts;
    /// Texts of models that speak otherwise, by model number.
    std::span<const HpglModelTexts> models = {};
    /// Texts used while the model's command language is DMPL; null: none.
    const HpglTexts* dmpl = nullptr;
    std::int32_t crossOffset = 0; ///< steps, both axes
    std::int32_t chunkSize = 32;
    std::int32_t chunkDelay = 10; ///< ms
    bool bufferMoves = false;

    EndOfJobGate endOfJob = EndOfJobGate::Base;
    /// Flag 2 (without flag 1) stores the head position in the panel shift.
    bool endRemembers = false;
    /// The end of job pauses 2 s after its texts.
    bool endPauses = false;

    /// SendInitExtra with speed commands on: `speed` := the value (on
    /// model 1 `initSpeedModel1` when set), then prefix + "US%d;" is added.
    /// 0: the row sends nothing.
    std::int32_t initSpeed = 0;
    std::int32_t initSpeedModel1 = 0;
    std::string_view initSpeedPrefix = {};

    /// SendSpeedForce with speed commands on: prefix, then "US%d;",
    /// "VS%d;", "!FS%d;" by the mask, written out.
    bool speedForce = false;
    std::string_view speedForcePrefix = {};

    ToolSelect tool = ToolSelect::None;
    /// Steps per inch; 0 keeps the family's.
    double resolution = 0;
    SensorMove sensor = {};
    /// The sensor move of model 1 where it differs; `own` false: none.
    SensorMove sensorModel1 = {};
    /// The mark command around its two distances (b, then a); an empty
    /// prefix keeps the family's.
    std::string_view markPrefix = {}, markSuffix = {};
    /// SendTerminator closes with ";" and writes it out.
    bool terminator = false;

    CrossForm cross = CrossForm::Base;
    /// The head's travel home after the cross: extra milliseconds of the
    /// wait; 0 waits nothing.
    std::int32_t crossTravelExtra = 0;
    /// After the cross (and its wait) the initialisation goes out again.
    bool crossReinit = false;
    /// Set and written out last of all after the cross; empty: nothing.
    std::string_view crossRestart = {};

    MarksOrigin marksOrigin = MarksOrigin::None;
    /// Which models place by the marks (empty: every model).
    std::span<const int> marksOriginModels = {};
    MarksBeforeCut marksBeforeCut = MarksBeforeCut::Family;
    /// Which models read the marks before the cut (empty: every model).
    std::span<const int> marksBeforeCutModels = {};
    /// The model (and brand id, 0 any) whose print-and-cut origin moves by the
    /// model's sensor offset, turned: x += sensor y, y -= sensor x. -1: none.
    int originSensorModel = -1;
    std::uint32_t originSensorBrand = 0;

    Transfer transfer = Transfer::None;
    /// The model that writes in 1024-byte pieces without a pause; -1 none.
    int bulkModel = -1;
    /// Machine operations open without starting a print job on the spooler.
    bool connectKeepsJob = false;
    /// The mark command's last value is the segment row + 1 ("CT%d;").
    bool markRow = false;
    /// The mark command framed in escapes: "D4" with the mark size, then "D1".
    bool markEscaped = false;
    /// SendInitExtra's speed is this many mm/s in the brand's values
    /// (MmPerSecToSpeed); 0: `initSpeed` as it stands.
    std::int32_t initSpeedMmPerSec = 0;
    /// SendInitExtra's speed becomes the up speed as well.
    bool initSpeedSetsUp = false;
    FinishForm finish = FinishForm::Base;
    /// The machine scans the marks itself and reports them in a text reply
    /// (":TB;..." then ":OZ;"); the "CO " forms on `replyMarksCoModel`.
    bool replyMarks = false;
    int replyMarksCoModel = -1;
    /// Connect keeps the driver's second force instead of the tool data's.
    bool connectKeepsSecondForce = false;
    /// FindDevice only asks the holder to find the machine: the send
    /// bookkeeping and the head position stay as the last run left them.
    bool findKeepsPosition = false;
    /// Release closes the holder's transport once more after the family's.
    bool releaseClosesAgain = false;
};

/// The rows of every brand that the table serves.
[[nodiscard]] std::span<const HpglDialectRow> HpglDialectRows();
/// The row of a driver kind, or null when the kind has a driver of its own.
[[nodiscard]] const HpglDialectRow* FindHpglDialect(DriverKind kind);

/// A brand driver of the HPGL family that speaks its row. It embeds the
/// brand's connection holder, made with the given transport factory.
class CQN_VeskDeviceHpglDialect : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                              CQN_TransportFactory& transports);

    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    /// ";" where the dialect closes every pen move with it.
    [[nodiscard]] char CommandTerminator() const override;
    void EndPage() override;
    void SendEndOfJob(std::int32_t flags) override;
    void SendInitExtra() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override
    {
        return row_.speedForce || row_.initSpeed != 0 || row_.initSpeedMmPerSec != 0;
    }
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    [[nodiscard]] double GetResolution() override;
    [[nodiscard]] bool TestConnection() override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    void SendTerminator() override;
    /// The rows that close with ";" send it to keep an idle link open.
    bool KeepAlive() override;
    void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y, std::int32_t a,
                        std::int32_t b) override;
    bool CutCalibrationCross() override;
    void ComputeOrigin() override;
    void ComputeMarksOrigin(const double rect[4]) override;
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    void ConfigureTransfer() override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    [[nodiscard]] bool FindDevice() override;
    bool Release() override;

    [[nodiscard]] const HpglDialectRow& Row() const { return row_; }
    /// The texts of the current model.
    [[nodiscard]] virtual const HpglTexts& Texts() const;
    void FinishJob() override;
    void SendEpilogue(std::int32_t rowsSent, std::int32_t rowCount) override;
    /// Rows with reply marks: the scan command; others: the family's.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    /// Rows with reply marks: reads the machine's result into the model's
    /// mark set; others: the family's.
    [[nodiscard]] bool ConfirmMarksRead() override;

protected:
    /// For brand drivers that add behaviour to their row.
    CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                              std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// The current model number is one of the list (an empty list: any).
    [[nodiscard]] bool ModelIn(std::span<const int> models) const;

private:
    const HpglDialectRow& row_;
};
