#pragma once
/// The HPGL and DMPL brands whose drivers differ from the family base only in
/// their texts and output settings: one row each, and one class that speaks
/// any row. A row's texts may depend on the current model number or on the
/// model's command language; both are read each time a text is built, never
/// in FindDevice, so a cut to file speaks the model's dialect as well.
#include "cutters/DriverFactory.h"
#include "drivers/DeviceHpgl.h"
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
    /// row has no test.
    std::span<const std::string_view> test = {};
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
    PenNumber,    ///< "P%d;" with the holder number when it changes, then written out
    SpChanged,    ///< "SP%d;" with the holder number + 1 when it changes
    SpClosingRun, ///< on model 1: closes a pen-down run with "U%d,%d;", then "SP%d;" (+1), written out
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
    ~CQN_VeskDeviceHpglDialect() override;

    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    void EndPage() override;
    void SendEndOfJob(std::int32_t flags) override;
    void SendInitExtra() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    [[nodiscard]] double GetResolution() override;
    [[nodiscard]] bool TestConnection() override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    void SendTerminator() override;
    void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y, std::int32_t a,
                        std::int32_t b) override;

    [[nodiscard]] const HpglDialectRow& Row() const { return row_; }
    /// The texts of the current model.
    [[nodiscard]] const HpglTexts& Texts() const;

private:
    CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                              std::unique_ptr<CQN_VeskUsb_Base> holder);
    const HpglDialectRow& row_;
    std::unique_ptr<CQN_VeskUsb_Base> holder_;
};
