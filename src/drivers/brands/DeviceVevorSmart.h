#pragma once
/// The driver of the VevorSmart cutters: HPGL machines that load their mat
/// and scan the registration marks themselves. Before a cut the driver tells
/// the machine the mat size, asks the user to load the mat and polls the
/// machine until it reports the mat loaded; a print-and-cut job then asks the
/// machine to scan the marks. Each poll after the first is made holding the
/// progress interface's mutex; a cancel stops the wait and cancels the
/// machine. Waiting for the user has no time limit; a dead link ends it.
/// Embeds its connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>
#include <optional>

class CQN_TransportFactory;

class CQN_VeskDeviceVevorSmart final : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceVevorSmart(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// The machine's states as it answers "TB42;".
    enum class Status {
        None = 0,
        Loading = 1,
        LoadPressed = 2,
        Loaded = 3,
        Start = 4,
        Busy = 5,
        CutSuccess = 6,
        CutOver = 7
    };
    /// Asks the machine its state; None without an answer.
    [[nodiscard]] Status GetMachineStatus();
    /// Tells the machine the mat ("setmat"); true.
    bool SendMatCommand();

    /// Outside print-and-cut mode waits for the loaded mat first; false when
    /// the user cancelled or the link died.
    [[nodiscard]] bool GetInitString() override;
    /// Waits for the loaded mat, then asks the machine to scan the marks.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    /// "TB66;" written at once, past any text a cancel keeps back.
    bool CancelCut() override;
    [[nodiscard]] bool TestConnection() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    /// The second holder's shift and, in print-and-cut mode, the sensor
    /// offset; the result is the head position.
    void AddFamilyOffsets(std::int32_t& x, std::int32_t& y) override;
    void ComputeMarksOrigin(const double rect[4]) override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] char CommandTerminator() const override { return ';'; }
    void EndPage() override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;

private:
    CQN_VeskDeviceVevorSmart(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// The state, or nothing when the link is dead.
    [[nodiscard]] std::optional<Status> PollStatus();
    /// Waits until the machine reports the mat loaded; false on a cancel
    /// (the machine is cancelled) or a dead link.
    bool WaitForMat(std::int32_t pauseMs);
    [[nodiscard]] bool ToFile() const { return outputPath != nullptr; }

};
