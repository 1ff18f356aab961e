#pragma once
/// The driver of the Mimaki cutters: HPGL inside the machine's job frame
/// ("JE;" ends it), the machine's own force and blade-offset commands, a
/// fixed test pattern, and a mark command with which the machine finds the
/// marks itself. Connection, sensor moves, transfer sizes and the
/// print-and-cut origin are those of its row. Embeds its connection holder;
/// owned like every driver by whoever asked for it.
#include "drivers/hpgl/HpglDialect.h"

#include <string>

class CQN_VeskDeviceMimaki final : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceMimaki(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    [[nodiscard]] static const HpglDialectRow& MimakiRow();

    /// In print-and-cut mode the text stays: the mark block begins the same way.
    [[nodiscard]] bool GetInitString() override;
    void EndPage() override;
    /// With speed commands on: "VS%d;" (mask 2) and "ZF%d;" (mask 4).
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// The holder-0 tool's blade offset in the machine's words, when it changed.
    void BeginCutAction() override;
    void BeginDrawAction() override;
    void BeginScoreAction() override;
    /// "JS" with the mark distances and "JD5,3;": the machine finds the marks.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    /// The fixed test pattern in the machine's frame, logged to "VESK_CutLog.txt".
    [[nodiscard]] bool TestConnection() override;

    /// The last tool text sent.
    std::string brandText;

private:
    void SendToolText(bool draw);
};
