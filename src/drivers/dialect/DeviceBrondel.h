#pragma once
/// The drivers of the Brondel brands. `CQN_VeskDeviceBrondel` serves models
/// of several unrelated machine families: its dialect (HPGL, HPGL moves
/// after a DMPL init, HPGL with "U"/"D" moves, DMPL, or a machine whose
/// machine operations go as relative moves framed by the DMPL init) is
/// chosen per model number, and two camera models find the marks with the
/// line-scan search. `CQN_VeskDeviceBrondelHarnel` serves the Harnel line:
/// HPGL on models 1 to 3 and DMPL otherwise, with marks that the machine
/// reads and that carry a printed QR number; a cut to file in print-and-cut
/// mode runs twice. Each embeds its connection holder; owned like every
/// driver by whoever asked for it.
#include "drivers/dialect/DeviceLineScan.h"
#include "drivers/hpgl/HpglDialect.h"

class CQN_VeskDeviceBrondel final : public CQN_VeskDeviceLineScan
{
public:
    CQN_VeskDeviceBrondel(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] static const HpglDialectRow& BrondelRow();

    /// The machine families of the brand's models.
    enum class Group {
        H, ///< HPGL
        P, ///< HPGL moves with a DMPL init
        L, ///< HPGL with "U"/"D" moves and "@" page ends
        R, ///< HPGL moves; machine operations as relative moves framed by the DMPL init
        D, ///< DMPL
    };
    [[nodiscard]] Group GroupOf() const;

    [[nodiscard]] const HpglTexts& Texts() const override;
    void SendEndOfJob(std::int32_t flags) override;
    void ConfigureTransfer() override;
    /// Moves by the jog step without the initialisation: left +y, right -y,
    /// up +x, down -x.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    void MoveHeadTo(std::int32_t x, std::int32_t y) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    /// On model 3 in print-and-cut mode the marks are read first; a failed
    /// reading stops the cut.
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    void ComputeMarksOrigin(const double rect[4]) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    // The marks are read as on the Copam machines: models 12 and 13 search
    // them with the line scan, the others tell the machine their distances.

    /// The cross stands off the head by the cross offset; models 2, 6, 7, 9
    /// and 14 return to the head afterwards, the others stay at the centre.
    /// Model 9 takes it inside its DMPL frame.
    bool CutCalibrationCross() override;

private:
    /// Group R: a move by the difference to the target, framed by the DMPL
    /// init; the head is at the target afterwards.
    void RelativeMove(std::int32_t x, std::int32_t y);
    void MoveOrRelative(std::int32_t x, std::int32_t y);
};

class CQN_VeskDeviceBrondelHarnel final : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceBrondelHarnel(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] static const HpglDialectRow& HarnelRow();

    [[nodiscard]] const HpglTexts& Texts() const override;
    /// After the page's text, the last page of a print-and-cut job resets
    /// the QR number.
    void EndPage() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// The machine reads the marks: their distances, the segment and the
    /// QR number when the cut goes to a file.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    void ConfigureTransfer() override;
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    void MoveHeadTo(std::int32_t x, std::int32_t y) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    void ComputeMarksOrigin(const double rect[4]) override;
    /// Two repetitions for a print-and-cut cut to file on models 1 to 3.
    [[nodiscard]] bool SendCommands() override;

    /// How often the whole job runs.
    [[nodiscard]] std::int32_t GetCutRepeatCount() const override;
    /// The index of the repetition being sent.
    std::int32_t repetition = 0;

private:
    [[nodiscard]] bool Hpgl() const;
    /// Sets the model's first-repetition flag, which turns the origin corner
    /// and the machine's axes that the job is built on.
    void OnJobCommandsStart();
    [[nodiscard]] bool ToFile() const { return GetOutputPath() != nullptr; }
};
