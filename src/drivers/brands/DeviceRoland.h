#pragma once
/// The driver of the Roland cutters (the Gerber brand makes it too): HPGL
/// with the "!" extensions, each pass of the cut framed by a PJL header that
/// resets the machine and selects its language, and a PJL trailer. One model
/// (model 8) has its axes exchanged: moves go out as y, x and speeds in
/// tenths. Embeds its connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpglGeneric.h"
#include <memory>
#include <optional>

class CQN_TransportFactory;

class CQN_VeskDeviceRoland : public CQN_VeskDeviceHpglGeneric
{
public:
    CQN_VeskDeviceRoland(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void SendInit() override;
    void SendEndOfJob(std::int32_t flags) override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] char CommandTerminator() const override { return ';'; }
    /// The PJL header; false (error 1) when the model has no mark set.
    [[nodiscard]] bool SendPrologue() override;
    void SendEpilogue(std::int32_t rowsSent, std::int32_t rowCount) override;
    void EndPage() override {}
    /// Nothing is read before a cut: the machine finds the marks itself.
    [[nodiscard]] bool ReadMarksIfNeeded() override { return true; }
    void BeginCutAction() override;
    void BeginDrawAction() override;
    /// Closes the transport but leaves the connected flag as it is.
    bool DropConnection() override;
    [[nodiscard]] bool TestConnection() override;
    /// Moves by the jog step without the initialisation: left and right
    /// along x, up and down along y.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    /// A print-and-cut job starts at the far corner of the mark area, which
    /// the machine finds itself from the crop marks of the header.
    void ComputeMarksOrigin(const double rect[4]) override;

    [[nodiscard]] bool AxesSwapped() const { return axesSwapped_; }

private:
    CQN_VeskDeviceRoland(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// The model whose axes are exchanged.
    static constexpr int kSwappedModel = 8;
    void RefreshAxes();

    /// Blade offset last sent, micrometres; none at first.
    std::optional<std::int32_t> sentBladeOffset_;
    bool axesSwapped_ = false;
};
