/*
 * Finds the SVG file of an icon by number or by word, and works out the ink that suits a theme.
 * Both lookups read one index, built from the resource folders at the first lookup and kept until
 * the process ends, so files added later are not found. The ink is plain arithmetic on two packed
 * colours and shares nothing with the index.
 */
#include "ui/core/Icons.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/system/ProgramPaths.h"

namespace {

struct IconIndex
{
    std::map<int, std::string> byNumber;
    std::map<std::string, std::string> byName;
};

const IconIndex& Index()
{
    static const IconIndex index = [] {
        IconIndex built;
        namespace fs = std::filesystem;
        const std::string root = vd::platform::ResourceFolder();
        if (root.empty())
            return built;
        // The shared icons, then the icon folders of the panels and the
        // canvas (resources/<area>/<topic>/), which name theirs the same way.
        std::vector<fs::path> folders{fs::path(root) / "icons"};
        std::error_code error;
        for (const char* area : {"panels", "canvas"})
            for (const auto& topic : fs::directory_iterator(fs::path(root) / area, error))
                if (topic.is_directory())
                    folders.push_back(topic.path());
        // Directory order is unspecified, so the topic folders are sorted, while the shared icons
        // stay first. A later folder replaces an equal number or word: panels wins over canvas,
        // and both win over the shared icons.
        std::sort(folders.begin() + 1, folders.end());
        for (const fs::path& folder : folders) {
            for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".svg")
                continue;
            const std::string stem = entry.path().stem().string();
            const auto dash = stem.find('-');
            // Allows one to six characters before the dash, which keeps the number within an int.
            // "449-palette-add" has its dash at 3 and gives 449 and "palette-add".
            if (dash == std::string::npos || dash == 0 || dash > 6)
                continue;
            int number = 0;
            bool digits = true;
            for (std::size_t i = 0; i < dash; ++i) {
                digits = digits && stem[i] >= '0' && stem[i] <= '9';
                number = number * 10 + (stem[i] - '0');
            }
            if (!digits)
                continue;
            built.byNumber[number] = entry.path().string();
            built.byName[stem.substr(dash + 1)] = entry.path().string();
            }
        }
        return built;
    }();
    return index;
}

} // namespace

std::string FindIconFile(int iconId)
{
    const auto& index = Index();
    const auto it = index.byNumber.find(iconId);
    return it == index.byNumber.end() ? std::string() : it->second;
}

std::string FindIconFileByName(const std::string& name)
{
    const auto& index = Index();
    const auto it = index.byName.find(name);
    return it == index.byName.end() ? std::string() : it->second;
}

unsigned IconInkColor(unsigned textColor, unsigned baseColor)
{
    // The style's ink, #55606c, by channel (red, green, blue): a grey 37.8 %
    // of the way from black to white, and the tint it adds to that grey.
    constexpr double kInk[3] = {0x55, 0x60, 0x6c};
    constexpr double kGrey = (kInk[0] + kInk[1] + kInk[2]) / 3;
    unsigned packed = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const double text = (textColor >> (8 * channel)) & 0xff;
        const double base = (baseColor >> (8 * channel)) & 0xff;
        // White text on 0x202020 gives a grey of about 170.8, then red 159, green 170 and blue
        // 182. Without the clamp, black on black would make red negative.
        const double value = text + (base - text) * (kGrey / 255) + (kInk[channel] - kGrey);
        packed |= static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 255.0))) << (8 * channel);
    }
    return packed;
}
