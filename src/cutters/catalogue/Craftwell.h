#pragma once
/// The Craftwell eCraft model: a device resolution equal to the internal unit
/// (96 steps per inch) and three options of its own that the eCraft driver
/// reads and its cut settings dialog edits. Built by the Craftwell brand.

#include "cutters/CutterSettingsRow.h"

class CQN_VeskCutterSettings_Craftwell : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;

    /// Also resets the paper mode and firmware (cut options) and the
    /// cut-and-draw mode (the model's own group).
    bool ResetDefaults(std::uint32_t mask) override;
    /// The three options as texts "<prefix>_ecraft_papermode", "..._cutdraw"
    /// and "..._firmware"; a missing or other text keeps the option.
    bool ReadRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix) override;
    bool WriteRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix) override;
    /// The options also travel with the brand's preference file.
    bool WriteSettingsXmlExtra(CQN_XmlWriter& writer) override;
    bool ReadSettingsXmlExtra(const CQN_XmlNode& element) override;

    /// 0 tray, 1 roll.
    std::int32_t paperMode = 0;
    /// 0 normal, 1 cut all, 2 draw all.
    std::int32_t cutDrawMode = 0;
    /// 0 first generation (9600 baud), 1 second generation (115200 baud).
    std::int32_t firmware = 1;
};
