#pragma once
/// The driver of the Glenvar cutters. Most models speak a DMPL-style text;
/// model 3 speaks plain HPGL once its initialisation has been built, and the
/// driver keeps that style until it is made anew. In print-and-cut mode the
/// pen moves become absolute "M" and "K" commands, and the models other than
/// 3 are told the size of the mark area before each copy. Every pen-up move
/// goes to the machine twice, as these machines expect. Embeds its
/// connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <memory>

class CQN_TransportFactory;

class CQN_VeskDeviceGlenvar final : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceGlenvar(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] bool GetInitString() override;
    void SendInitExtra() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    /// ";" except for the blank-separated moves of print-and-cut on the
    /// models that do not speak HPGL.
    [[nodiscard]] char CommandTerminator() const override;
    void EndPage() override;
    /// Flag 1024 sends nothing; otherwise flag 1 returns home, flag 2
    /// remembers the head; then a pause of 2 s.
    void SendEndOfJob(std::int32_t flags) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    /// Writes the offset into the machine in millimetres ("$A", "$B").
    bool SetMarkSensorOffset(std::int32_t x, std::int32_t y) override;
    /// Model 3 asks the machine to find the marks ("TB25"); the others read
    /// nothing here. Both start from no correction.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    /// The size of the mark area, before each print-and-cut copy.
    [[nodiscard]] bool BeforeSendCommands() override;
    void ComputeMarksOrigin(const double rect[4]) override;

    /// The model that speaks HPGL.
    static constexpr int kHpglModel = 3;
    /// Flag of SendEndOfJob that ends without any text.
    static constexpr std::int32_t kEndJobSilent = 1024;

    /// 1 DMPL style, 0 HPGL style.
    int commandStyle = 1;

private:
    CQN_VeskDeviceGlenvar(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    [[nodiscard]] bool ModelIs(int number) const;
    [[nodiscard]] bool MachineReadsMarks() const;
};
