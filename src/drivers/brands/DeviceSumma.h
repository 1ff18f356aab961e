#pragma once
/// The driver of the Summa cutters, in either of their languages: DMPL when
/// the model's command language is DMPL, HPGL otherwise. For print-and-cut
/// it hands the machine an OPOS block with the distances and size of the
/// marks, and the machine loads them with its own sensor. Embeds its
/// connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>

class CQN_TransportFactory;
class CQN_VeskRegMarksBase;

class CQN_VeskDeviceSumma : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceSumma(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// Sets the init text. An OPOS block still waiting goes out first, so
    /// that the machine loads the marks before the job's first move.
    [[nodiscard]] bool GetInitString() override;
    void SendEndOfJob(std::int32_t flags) override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    /// The HPGL moves end in ";"; the DMPL ones only in a blank.
    [[nodiscard]] char CommandTerminator() const override { return Dmpl() ? '\0' : ';'; }
    void EndPage() override;
    void BeginFlexCutSumma() override;
    /// In print-and-cut mode, with the model's mark option on, builds the
    /// OPOS block of the model's mark set.
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    /// Resets the measured marks (the machine aligns the cut itself) and
    /// replaces the text with the OPOS block of the mark set; not written yet.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    /// A print-and-cut job starts at the mark area.
    void ComputeMarksOrigin(const double rect[4]) override;
    /// Moves the head so that the mark sensor lands on the point.
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] bool TestConnection() override;

private:
    CQN_VeskDeviceSumma(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    [[nodiscard]] bool Dmpl() const;

    bool blockWaiting_ = false;
};
