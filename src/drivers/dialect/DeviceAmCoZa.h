#pragma once
/// The driver of the AmCoZa cutters: its whole dialect switches between HPGL
/// and DMPL by the model's command language (a model with any other language
/// gets no init, pen or end texts of its own), and its HPGL pages end with an
/// end text that depends on the model. Machine operations, transfer sizes and
/// the print-and-cut origin are those of its row. Embeds its connection
/// holder; owned by whoever asked for it.
#include "drivers/hpgl/HpglDialect.h"

class CQN_VeskDeviceAmCoZa final : public CQN_VeskDeviceHpglDialect
{
public:
    CQN_VeskDeviceAmCoZa(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    /// The row the driver speaks beside its language switch.
    [[nodiscard]] static const HpglDialectRow& AmCoZaRow();

    [[nodiscard]] const HpglTexts& Texts() const override;
    /// Model 21 asks "TB25,b,a;CT1;", every other model "TB26,0,b,a;CT1;".
    void RegMarkCommand(const CQN_VeskRegMarksBase* marks, std::int32_t x, std::int32_t y, std::int32_t a,
                        std::int32_t b) override;

    /// The model whose pages end with "!PG;" alone and whose marks are asked
    /// with "TB25".
    static constexpr int kShortEndModel = 21;
};
