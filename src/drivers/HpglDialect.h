#pragma once
/// The HPGL and DMPL brands whose drivers differ from the family base only in
/// their texts and output settings: one row each, and one class that speaks
/// any row. A row's texts may depend on the current model number or on the
/// model's command language; both are read each time a text is built, never
/// in FindDevice, so a cut to file speaks the model's dialect as well.
#include "cutters/DriverFactory.h"
#include "drivers/DeviceHpgl.h"
#include <memory>
#include <span>
#include <string_view>

struct CQN_VeskUsbFinderRow;
class CQN_TransportFactory;

/// The texts of one dialect. A point is written as prefix, x, ",", y, suffix.
struct HpglTexts
{
    std::string_view init = "IN;PA;PU;";
    /// The init text is appended to the pending text instead of replacing it.
    bool initAdds = false;
    std::string_view upPrefix = "U", upSuffix = " ";
    std::string_view downPrefix = "D", downSuffix = " ";
    std::string_view endPage = "!PG;";
};

/// The texts a row uses on one model number.
struct HpglModelTexts
{
    int model = 0;
    HpglTexts texts;
};

struct HpglDialectRow
{
    const char* className;
    DriverKind kind;
    const CQN_VeskUsbFinderRow* holder;
    HpglTexts texts;
    /// Texts of models that speak otherwise, by model number.
    std::span<const HpglModelTexts> models = {};
    /// Texts used while the model's command language is DMPL; null: none.
    const HpglTexts* dmpl = nullptr;
    std::int32_t crossOffset = 0; ///< steps, both axes
    std::int32_t chunkSize = 32;
    std::int32_t chunkDelay = 10; ///< ms
    bool bufferMoves = false;
};

/// The rows of every brand that the table serves.
[[nodiscard]] std::span<const HpglDialectRow> HpglDialectRows();
/// The row of a driver kind, or null when the kind has a driver of its own.
[[nodiscard]] const HpglDialectRow* FindHpglDialect(DriverKind kind);

/// A brand driver of the HPGL family that speaks its row. It embeds the
/// brand's connection holder, made with the given transport factory.
class CQN_VeskDeviceHpglDialect : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                              CQN_TransportFactory& transports);
    ~CQN_VeskDeviceHpglDialect() override;

    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    void EndPage() override;

    [[nodiscard]] const HpglDialectRow& Row() const { return row_; }
    /// The texts of the current model.
    [[nodiscard]] const HpglTexts& Texts() const;

private:
    CQN_VeskDeviceHpglDialect(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                              std::unique_ptr<CQN_VeskUsb_Base> holder);
    const HpglDialectRow& row_;
    std::unique_ptr<CQN_VeskUsb_Base> holder_;
};
