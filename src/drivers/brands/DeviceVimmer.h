#pragma once
/// The driver of the Vimmer craft cutters. It keeps the HPGL family's cut
/// run, but what it sends is a line protocol of its own: one command per
/// line, millimetres with two decimals, the blade raised and lowered on a Z
/// axis, and an "ok" from the machine for each line it accepted. At most ten
/// lines wait for their "ok" while the driver draws; it polls the machine's
/// state, waits for homing to be confirmed, and lets the machine find the
/// registration marks itself.
///
/// Every wait for the machine honours a cancel and ends on a dead link or
/// after its time limit. Embeds its connection holder; owned by whoever
/// asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include "foundation/text/WideString.h"
#include "platform/time/Clock.h"
#include <memory>

class CQN_TransportFactory;

class CQN_VeskDeviceVimmer final : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceVimmer(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// Homes the machine ("HPX", or "HAX" in print-and-cut mode) and sets its
    /// origin; two attempts. A cut to file leaves the text as it is.
    [[nodiscard]] bool GetInitString() override;
    void SendEndOfJob(std::int32_t flags) override;
    void EndPage() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    /// Lowers the blade for the first point of a run; waits while more than
    /// ten lines lack their "ok", until a cancel, a dead link or two minutes
    /// in which the machine sends nothing (error 1).
    void PenDown(std::int32_t x, std::int32_t y) override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    /// The second holder's shift and, in print-and-cut mode, the sensor
    /// offset; the result is the head position.
    void AddFamilyOffsets(std::int32_t& x, std::int32_t& y) override;
    void BeginCutAction() override;
    void BeginDrawAction() override;
    void BeginScoreAction() override;
    /// Homes and draws a 30 mm line; false (error 19) without a machine and
    /// false (error 1) when the machine does not confirm its homing.
    [[nodiscard]] bool TestConnection() override;
    /// "SEEKMARK" with the mat in millimetres; the machine answers the
    /// alignment it found.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return marksRead_; }
    /// Nothing is read before a cut: the search is the dialog's.
    [[nodiscard]] bool ReadMarksIfNeeded() override { return true; }
    void ConfigureTransfer() override;
    bool PauseCut() override;
    bool ResumeCut() override;
    /// "TC" written at once, past any text still waiting.
    bool CancelCut() override;
    [[nodiscard]] bool CheckMaterial() override;
    bool LoadMaterial() override;
    bool UnloadMaterial() override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;

    /// One-line answers of the machine; true when a line came back.
    bool GetSerialNumber(CQN_WideString& out);
    bool GetFirmwareVersion(CQN_WideString& out);
    bool GetBluetoothAddress(CQN_WideString& out);

    /// Lines sent that still wait for their "ok".
    [[nodiscard]] int Pending() const { return pending_; }
    /// The lines that may wait for their "ok" while the driver draws.
    static constexpr int kWindow = 10;
    /// The model that drains its status text and runs its motors slower.
    static constexpr int kSlowModel = 1;

private:
    CQN_VeskDeviceVimmer(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);

    /// The machine's state: 1 idle, 2 homing, 0 anything else.
    enum class State { Other = 0, Idle = 1, Home = 2 };
    /// Appends the line, counts it and writes it out; with wait, awaits its "ok".
    bool SendLine(std::string_view line, bool wait = true);
    /// Reads "ok"s; false on a cancel, a dead link or silence past 1 s.
    bool AwaitOk();
    /// One read of at most 96 bytes appended to the reply; false on a dead link.
    bool ReadPiece(std::string& reply, std::size_t& got);
    /// Reads until a piece ends a line, or the machine falls silent after
    /// some text, or the time limit passes; false on a cancel or dead link.
    bool ReadLine(std::string& reply, std::int64_t limitMs);
    State QueryStatus();
    bool QueryReady();
    void WaitIdle(std::int32_t pauseMs);
    bool ConfirmHoming();
    /// Reads away the status text of a homing: waits for the first text for
    /// the status query's time limit and stops once the machine falls silent
    /// after it.
    void DrainStatusText();
    bool Query(std::string_view line, CQN_WideString& out);
    [[nodiscard]] bool Elapsed(ClockTime since, std::int64_t ms) const;
    [[nodiscard]] bool ToFile() const { return outputPath != nullptr; }
    [[nodiscard]] bool ModelIs(int number) const;
    [[nodiscard]] std::string BladeDown() const;
    void ToolTextFor(CQN_VeskCutterSettingsToolData* tool);

    int pending_ = 0;
    /// When the machine last sent any byte.
    ClockTime heardAt_{};
    bool marksRead_ = false;
    std::string brandText_;
};
