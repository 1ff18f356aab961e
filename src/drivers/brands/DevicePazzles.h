#pragma once
/// The drivers of the Pazzles Inspiration and Pazzles Vue cutters. They keep
/// the HPGL family's builder and command list, but after a short text
/// greeting talk to the machine in small word-based binary commands: a
/// count byte, a code byte and that many 16-bit words, low byte first. Cut
/// points go out in blocks of at most 64 words with pacing pauses, and the
/// end of the job waits for the machine's one-byte replies while honouring
/// pause and cancel. The Vue adds two registration points before the job and
/// prefers a USB pipe pair.
///
/// Copies are not cut: the machine receives one copy. A job whose
/// coordinates do not fit the machine's 16-bit words is refused before
/// anything is sent. Embeds its connection holder; owned by whoever asked
/// the brand for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>
#include <vector>

class CQN_TransportFactory;

/// Command codes of the word protocol.
enum class PazzlesCode : std::uint8_t {
    Speed = 0x20,
    Force = 0x28,
    Move = 0x10,
    CutPoints = 0x18,
    EndJob = 0x38,
    MarkPoint1 = 0x78,
    MarkPoint2 = 0x88,
};

/// Single bytes the driver writes outside a command.
enum class PazzlesByte : std::uint8_t { Pause = 0x16, Cancel = 0x18 };

class CQN_VeskDevicePazzles : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    bool Release() override;
    bool CancelCut() override;
    /// The machine is opened only by the cut and the test: nothing to do.
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    [[nodiscard]] bool TestConnection() override;
    [[nodiscard]] bool SendCommands() override;
    /// Waits for the machine's two replies; false when the second did not come.
    bool WaitMachineIdle();
    /// As WaitMachineIdle, then true (the Vue answers true at once).
    virtual bool IsMachineIdle();

    /// The reply of the last wait: the byte itself, or "0x%x" from the hex wait.
    [[nodiscard]] const std::string& LastReply() const { return lastReply_; }
    /// Words waiting in the point buffer.
    [[nodiscard]] std::size_t WordCount() const { return points_.size(); }

protected:
    struct VueTag
    {
    };
    CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports, VueTag);

    [[nodiscard]] bool IsVue() const { return vue_; }
    void SendSpeed(std::int32_t s);
    void SendForce(std::int32_t f);
    /// A raised move to the point plus the origin offsets.
    void MoveToWords(std::int32_t x, std::int32_t y);
    void EndJob();
    void AddPoint(std::int32_t x, std::int32_t y);
    /// Sends the whole point buffer in blocks and empties it.
    void FlushPoints();
    [[nodiscard]] bool WaitReply(bool hex);
    /// The two waits that close a job or a test.
    void WaitForJobEnd();
    void SendMarkPoint1(std::int32_t x, std::int32_t y);
    void SendMarkPoint2(std::int32_t x, std::int32_t y);
    /// Builds the job's command list and places it.
    void BuildCommands();
    /// False when a point of the job, placed on the machine, falls outside
    /// what a 16-bit word carries.
    [[nodiscard]] bool JobFitsWords() const;
    /// Writes bytes to the machine; a failure fails the cut with error 1.
    bool WriteBytes(const std::uint8_t* data, std::size_t length);
    bool WriteCommand(PazzlesCode code, std::initializer_list<std::int32_t> words, bool lowBytesOnly = false);
    [[nodiscard]] bool LocalNetwork() const;
    [[nodiscard]] bool Failed() const { return failed_; }

private:
    CQN_VeskDevicePazzles(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder,
                          bool vue);
    /// Opens the connection; the Vue asks for its pipe pair first.
    void PrepareCommSettings() override;
    [[nodiscard]] bool OpenMachine();

    bool vue_ = false;
    bool failed_ = false;
    std::vector<std::uint16_t> points_;
    std::string lastReply_;
};

/// The Pazzles Vue: registration points before the job, negative cut points
/// clamped to 0, and a cancel that stops the sending at once.
class CQN_VeskDevicePazzlesVue final : public CQN_VeskDevicePazzles
{
public:
    CQN_VeskDevicePazzlesVue(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);
    bool IsMachineIdle() override { return true; }
};
