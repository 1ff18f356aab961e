/*
 * Copies hand-edited settings from an XML file over options and switches that already hold values.
 * ParseConfigFile walks the root's children, enters the ones named `vesk_config` and picks a
 * branch by the name of each element inside. Flags go through ReadSwitch, while the grid and tool
 * scale numbers are clamped on the spot. An absent attribute or an unknown element leaves its
 * target as it was.
 */
#include "options/ConfigFile.h"

#include "foundation/xml/XmlReader.h"
#include "options/AppOptions.h"

#include <algorithm>

namespace {

/// The attribute as a boolean, when present.
void ReadSwitch(CQN_XmlNode node, std::string_view name, auto& target)
{
    CQN_XmlElement value;
    // The cast to the target's own type lets one helper fill option fields and the byte-sized
    // `switches`, where true becomes 1.
    if (value.LoadAttribute(node, name))
        target = std::remove_reference_t<decltype(target)>(value.GetBool());
}

} // namespace

bool ParseConfigFile(CQN_VeskAppOptions& options, std::array<std::uint8_t, 3>& switches,
                     const CQN_FilePath& path)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    for (CQN_XmlNode config = root.FirstElementChild(); config; config = config.NextElementSibling()) {
        if (!config.IsNamed("vesk_config"))
            continue;
        for (CQN_XmlNode node = config.FirstElementChild(); node; node = node.NextElementSibling()) {
            CQN_XmlElement value;
            if (node.IsNamed("webad")) {
                ReadSwitch(node, "test", switches[std::size_t(ConfigSwitch::WebAdTest)]);
                ReadSwitch(node, "disable", switches[std::size_t(ConfigSwitch::WebAdDisable)]);
            } else if (node.IsNamed("grid")) {
                if (value.LoadAttribute(node, "dark")) {
                    // dark="40" gives 60 and 52; from 92 upwards the second grey stays at 0.
                    const std::int32_t dark = std::clamp(value.GetInt(0), 0, 100);
                    options.mat_grey_light = 100 - dark;
                    options.mat_grey_dark = std::max(0, 92 - dark);
                }
            } else if (node.IsNamed("uiscale")) {
                if (value.LoadAttribute(node, "tool"))
                    options.tool_scale = std::clamp(value.GetDouble(0), 0.5, 2.0);
            } else if (node.IsNamed("stroke")) {
                ReadSwitch(node, "scale", options.scale_stroke);
            } else if (node.IsNamed("ser2net")) {
                ReadSwitch(node, "enable", options.ser2net_enabled);
            } else if (node.IsNamed("export_svg")) {
                ReadSwitch(node, "units", switches[std::size_t(ConfigSwitch::ExportUnits)]);
            }
        }
    }
    return true;
}
