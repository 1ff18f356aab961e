#pragma once
/// The Janome and Pemmick drivers: HPGL-family brands with the DMPL-style
/// texts of their row that read registration marks through the machine's
/// own scan and a text reply, and that can be reached over Bluetooth LE,
/// where the output is paced with a chunk size and a pause that the small
/// file "BLE.txt" of the user's data folder may set ("32;15;": 32-byte
/// pieces, 15 ms). The Janome driver adds its own connection test, jogs
/// whose direction follows the machine's origin corner, and a sensor move
/// that adds the sensor offset in both axes.
///
/// Embeds its connection holder (through the dialect base); owned by
/// whoever asked the brand for it.
#include "drivers/hpgl/HpglDialect.h"

#include <string>

class CQN_VeskDeviceJanome : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceJanome(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] bool FindDevice() override;
    /// Paces the output on a Bluetooth LE connection.
    void OnConnected() override;
    /// "US%d;VS%d;" at 500 mm/s with a document and speed commands on.
    void SendInitExtra() override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// Tells the machine the distances between the marks and lets it scan.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    /// Asks for the scanned positions and stores them in the model's mark set.
    [[nodiscard]] bool ConfirmMarksRead() override;
    /// Two 200-step strokes around the head, back to it.
    bool CutCalibrationCross() override;
    /// Moves the head 1500 steps along y and back, then along x and back.
    [[nodiscard]] bool TestConnection() override;
    /// Left and right move y; up and down move x, towards larger x when the
    /// brand's origin corner is 2.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    /// Sends what is pending before the pen-up move, so that on a paced
    /// connection the pending text and the move are two writes.
    void MoveTo(std::int32_t x, std::int32_t y) override;

    /// The pacing file of the user's data folder.
    [[nodiscard]] static std::string PacingFilePath();

protected:
    /// The Pemmick driver: Janome's operations without its jogs, sensor move
    /// and connection test.
    struct PemmickTag
    {
    };
    CQN_VeskDeviceJanome(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports,
                         PemmickTag);

private:
    bool janome_ = true;
};

class CQN_VeskDevicePemmick final : public CQN_VeskDeviceJanome
{
public:
    CQN_VeskDevicePemmick(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports)
        : CQN_VeskDeviceJanome(brand, clock, transports, PemmickTag{})
    {
    }
};
