#pragma once
/// A model whose camera or laser pointer offset is calibrated on the machine
/// (the SkyCut family and the MoMo): the calibrated offsets, the factory
/// offset they return to, and the cylinder and motor options, kept in
/// attributes of the model's `settings` element. The model's `lx`, `ly` read
/// as 0: its offset lives here. Owned by its brand like every model.

#include "cutters/CutterSettingsRow.h"

class CQN_XmlNode;
class CQN_XmlWriter;

namespace rows {

/// The offset a calibration starts from and returns to, device steps.
inline constexpr std::int32_t kFactoryCalX = -1638;
inline constexpr std::int32_t kFactoryCalY = 225;

class CalibratedModel : public CQN_VeskCutterSettingsRow
{
public:
    CalibratedModel(CQN_VeskCutter& brand, const ModelRow& row, const char* key);

    /// Every call clears the cylinder and motor options; the laser group
    /// returns both calibrated offsets to the factory offset, the cut-option
    /// group resets every cut option.
    bool ResetDefaults(std::uint32_t mask) override;
    bool WriteSettingsXmlExtra(CQN_XmlWriter& w) override;
    bool ReadSettingsXmlExtra(const CQN_XmlNode& e) override;

    bool cylinder_mode = false;
    bool enable_motor = false;
    bool zo_cal = false;
    /// Calibrated offsets, device steps.
    std::int32_t zo_calx = 0;
    std::int32_t zo_caly = 0;
    std::int32_t zo_calxa = 0;
    std::int32_t zo_calya = 0;
    std::int32_t factory_x = kFactoryCalX;
    std::int32_t factory_y = kFactoryCalY;
};

} // namespace rows
