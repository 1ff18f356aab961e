#pragma once
/// The driver of the SkyCut cutters (the Siser driver derives from it).
/// Besides its HPGL dialect ("U"/"D" moves, "@;" page ends) it carries a
/// firmware update over the cutter's own line, a test cut of its own,
/// continuous jogs, a laser pointer on two models and a few calibration
/// commands. Embeds its connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>
#include <string>

class CQN_TransportFactory;

class CQN_VeskDeviceSkyCut : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceSkyCut(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// Once after SendInit and only while a transport is open; flag 1 returns
    /// home, flag 0x400 leaves the page open.
    void SendEndOfJob(std::int32_t flags) override;
    void EndPage() override;
    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] char CommandTerminator() const override { return ';'; }
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y, std::int32_t a,
                        std::int32_t b) override;
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    void ComputeMarksOrigin(const double rect[4]) override;
    /// Asks the machine to check its cross ("CHECK;"); no cross is drawn.
    bool CutCalibrationCross() override;
    void ParkAfterMarks() override;
    /// A 1 cm square near the mat's far corner, cut with the model's
    /// settings; the user's design and the next cut are left as they were.
    [[nodiscard]] bool TestCut() override;
    bool LaserOn(std::int32_t value) override;
    bool LaserOff(std::int32_t value) override;
    [[nodiscard]] bool HasPositioningLaser() override { return true; }
    bool StartJogLeft() override;
    bool StartJogRight() override;
    bool StartJogUp() override;
    bool StartJogDown() override;
    bool StopJog() override;
    /// The machine resets itself; nothing is sent.
    bool ResetDevice() override { return true; }
    /// Loads and checks a firmware file; false (nothing sent) when invalid.
    [[nodiscard]] bool SendFileToMachine(const std::string& path) override;
    /// Sends the loaded firmware: the header until the machine is ready,
    /// then the body; true when the machine confirms it.
    [[nodiscard]] bool CheckMachineReady() override;

    /// The machine's two calibration values; false without an answer.
    bool ReadCalibration(std::int32_t& first, std::int32_t& second);
    void WriteCalibration(std::int32_t a, std::int32_t b);
    void AdjustMarkY(std::int32_t value);
    void AdjustMarkX(std::int32_t value);
    void ResetMarkAdjust();
    void SelectToolNumber(std::int32_t number);
    bool SendFirmwareHeader();
    bool WaitFirmwareReady();
    bool SendFirmwareBody();
    bool WaitFirmwareDone();

    /// Splits a firmware file into its header and body as the machine takes
    /// them; false for a file without the marker, the pair of semicolons, or
    /// a "P" after them.
    [[nodiscard]] static bool SplitFirmware(std::string_view file, std::string& header, std::string& body);

protected:
    CQN_VeskDeviceSkyCut(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// Sends a text and writes it out.
    void Send(std::string_view command);
    /// Collects up to ten short reads until the reply holds the text.
    bool ReadUntil(std::string& reply, std::string_view until);

private:
    std::string firmwarePath_;
    std::string header_;
    std::string body_;
    bool firmwareLoaded_ = false;
};

class CQN_VeskDeviceSiser final : public CQN_VeskDeviceSkyCut
{
public:
    CQN_VeskDeviceSiser(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void EndPage() override;
    void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y, std::int32_t a,
                        std::int32_t b) override;
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    void MoveBackAfterPause(std::int32_t dx, std::int32_t y) override;
};
