#pragma once
/// The driver of the Kaspel craft line: the Kaspel dialect with continuous
/// jogging, named speed and force commands per tool holder, and a positioning
/// laser whose offset can be written and read back. Embeds its own
/// connection holder; owned like every driver by whoever asked for it.
#include "drivers/hpgl/HpglDialect.h"

class CQN_VeskDeviceKaspelCraft final : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceKaspelCraft(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// The Kaspel row, for this brand's holder.
    [[nodiscard]] static const HpglDialectRow& KaspelCraftRow();

    /// With speed commands on: "SETSPEED:%d;" with the up speed (mask 2) and
    /// the force of the selected holder (mask 4), the last text twice.
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// Each jog starts a continuous move that StopJog ends.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    bool StartJogLeft() override;
    bool StartJogRight() override;
    bool StartJogUp() override;
    bool StartJogDown() override;
    bool StopJog() override;

    /// "@", written out.
    void SendBrandCommand();
    /// The laser's offset from the blade, millimetres, one decimal.
    void SetLaserOffsetX(double x);
    void SetLaserOffsetY(double y);
    void SetLaserOffset(const double& x, const double& y);
    /// Asks the machine for the laser offset; true when both values came
    /// back, the outputs unchanged otherwise.
    [[nodiscard]] bool GetLaserOffset(double& x, double& y);

private:
    void Send(std::string_view command);
};
