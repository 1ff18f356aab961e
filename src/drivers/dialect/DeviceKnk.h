#pragma once
/// The driver of the KNK cutters. It keeps the Ystrom manner of reading
/// registration marks (the machine's own scan, then a text reply), its
/// sensor move and terminator, but speaks four dialects chosen by the model
/// number: model 3 plain HPGL; models 4 and 5 with a laser pointer ("SLN;",
/// "SLF;") and fixed speeds; model 2 with its own initialisation; every other
/// model the colon-prefixed texts.
///
/// Embeds its connection holder (through the dialect base); owned by
/// whoever asked the brand for it.
#include "drivers/hpgl/HpglDialect.h"

class CQN_VeskDeviceKnk final : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceKnk(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void SendInitExtra() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// Flag 512 keeps the head position in the model's origin offsets; flag
    /// 1 returns home.
    void SendEndOfJob(std::int32_t flags) override;
    bool LaserOn(std::int32_t value) override;
    bool LaserOff(std::int32_t value) override;
    [[nodiscard]] bool HasPositioningLaser() override { return LaserModel(); }
    [[nodiscard]] bool TestConnection() override;
    bool CutCalibrationCross() override;
    void ComputeOrigin() override;
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override;

private:
    [[nodiscard]] bool LaserModel() const { return ModelNumber() == 4 || ModelNumber() == 5; }
    [[nodiscard]] bool PlainHpgl() const { return ModelNumber() == 3; }
    /// The speed value of the initialisation on the current model.
    [[nodiscard]] std::int32_t InitSpeed();
    /// "U0,0;", or "PU0,0;" on the plain-HPGL model.
    [[nodiscard]] std::string_view HomeText() const { return PlainHpgl() ? "PU0,0;" : "U0,0;"; }
};
