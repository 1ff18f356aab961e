#pragma once
/// The driver of the eCraft cutter. The machine speaks a binary protocol of
/// short checksummed frames, one per motion or control step, and answers
/// each with two 8-byte acknowledgements; over the local network the same
/// frames travel as their hexadecimal text and nothing is answered. The
/// driver builds its own records (CQN_VeskEcraftCommandBuilder) from the
/// sorted paths of the current job, turns each into one or more frames and
/// writes them one at a time, waiting for the acknowledgements between.
///
/// Copies are not cut: the machine receives one copy. Embeds its connection
/// holder; owned by whoever asked the brand for it.
#include "drivers/Device.h"
#include "platform/time/Clock.h"

#include <memory>
#include <string>
#include <string_view>

class CQN_TransportFactory;
class CQN_VeskEcraftCommandBuilder;

/// Error codes of this family beyond the common ones.
enum class EcraftError : std::int32_t {
    Firmware = 13,     ///< the firmware check got no complete or a refusing answer
    TrayStatus10 = 14, ///< the tray feed answered status 0x10
    TrayStatus20 = 15,
    TrayStatus30 = 16,
    TrayStatus40 = 17,
};

/// The frame texts the driver keeps as they are.
namespace ecraftframes {
inline constexpr std::string_view kFirmware = "FE FE FE 68 07 00 00 00 07 16";
inline constexpr std::string_view kStart = "FE FE FE 68 0A 0A 16";
inline constexpr std::string_view kStartEnd = "FE FE FE 68 0C 0C 16";
inline constexpr std::string_view kTrayFeed = "FE FE FE 68 0E 0E 16";
inline constexpr std::string_view kMoveHome = "FE FE FE 68 00 00 00 00 00 00 00 00 00 00 16";
inline constexpr std::string_view kLineHome = "FE FE FE 68 01 00 00 00 00 00 00 00 00 01 16";
inline constexpr std::string_view kStartMove = "FE FE FE 68 00 20 00 00 00 00 00 00 00 20 16";
inline constexpr std::string_view kTestMove = "FE FE FE 68 00 6F 24 00 00 00 00 00 00 93 16";
inline constexpr std::string_view kPark = "FE FE FE 68 00 0F 00 00 00 5E 00 00 00 6D 16";
} // namespace ecraftframes

class CQN_VeskDeviceEcraft final : public CQN_VeskDevice
{
public:
    CQN_VeskDeviceEcraft(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    bool Release() override;
    [[nodiscard]] bool FindDevice() override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    [[nodiscard]] bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    /// The start frame and a short move along x.
    [[nodiscard]] bool TestConnection() override;

    /// The serial speed of the model's firmware: 115200 for "2.x", else 9600.
    void PrepareCommSettings() override;
    /// Sends one frame text; true when written and both acknowledgements
    /// were accepted (at once over the local network).
    bool SendFrame(std::string_view frame);
    /// Frame text of a raised move or a lowered line to (x, y) steps.
    [[nodiscard]] static std::string MakeLineFrame(double x, double y, double offsetX, double offsetY,
                                                   std::string_view modeName, bool raised);
    /// Frame text of an arc; it carries the end point before the centre.
    [[nodiscard]] static std::string MakeArcFrame(double centreX, double centreY, double endX, double endY,
                                                  bool negativeSweep, double offsetX, double offsetY,
                                                  std::string_view modeName);
    /// Two-digit hexadecimal sum, modulo 256, of blank-separated hex bytes.
    [[nodiscard]] static std::string HexByteChecksum(std::string_view text);
    /// The coordinate field of a step count: four " XX" pairs, least
    /// significant first.
    [[nodiscard]] static std::string HexToLittleEndianBytes(std::int32_t steps);
    /// The bytes of a frame text.
    [[nodiscard]] static std::string HexTextToBytes(std::string_view text);
    /// Machine steps (1/31.64 mm) of a position in model steps (1/96 inch).
    [[nodiscard]] static std::int32_t ToMachineSteps(double value, double offset);

    /// High nibble of byte 5 of the last second acknowledgement.
    [[nodiscard]] int LastStatus() const { return lastStatus_; }
    [[nodiscard]] const CQN_VeskEcraftCommandBuilder* Builder() const;

private:
    CQN_VeskDeviceEcraft(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    [[nodiscard]] bool ReadAck(bool second);
    [[nodiscard]] bool CheckFirmware();
    void BuildCommands();
    void SetReadTimeouts();
    /// Translates the records; false when a frame failed (error 1).
    [[nodiscard]] bool SendCommands() override;
    /// The job frames stop at the first frame the machine refused.
    bool SendJobFrame(std::string_view frame);
    [[nodiscard]] bool TextMode() const;
    /// Opens the found machine at its firmware's speed; false with error 19.
    [[nodiscard]] bool OpenWithFirmwareSpeed();

    int lastStatus_ = 0;
    bool trayFeed_ = false;
    ClockTime lastFrame_{};
};
