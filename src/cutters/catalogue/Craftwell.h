#pragma once
/// The Craftwell eCraft model: a device resolution equal to the internal unit
/// (96 steps per inch) and three options of its own that the eCraft driver
/// reads and its cut settings dialog edits. Built by the Craftwell brand.

#include "cutters/CutterSettingsRow.h"

class CQN_VeskCutterSettings_Craftwell : public CQN_VeskCutterSettingsRow
{
public:
    /// The three options are the model's `ecraft_paper_mode`, `ecraft_cut_mode`
    /// and `ecraft_firmware`, which the cut settings pane edits and the driver
    /// reads; the eCraft starts with the second firmware.
    CQN_VeskCutterSettings_Craftwell(CQN_VeskCutter& brand, const ModelRow& row, const char* key)
        : CQN_VeskCutterSettingsRow(brand, row, key)
    {
        ecraft_firmware = 1;
    }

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
};
