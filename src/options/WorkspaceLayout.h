#pragma once
/// A saved workspace layout: the window placement, mat and property side bar
/// state that the user stored under a name (Window > Workspace). The options
/// record owns the ordered list of layouts and stores each under its index;
/// the main window captures and applies them.

#include "foundation/text/WideString.h"
#include "options/MatOrientation.h"

#include <array>
#include <cstdint>
#include <vector>

/// Units of a mat, stored as the words "inch", "mm", "cm".
enum class MatUnits : std::int32_t { Inch = 0, Millimetre = 1, Centimetre = 2 };

/// A window rectangle as stored: left, top, width, height in screen pixels.
struct CQN_WindowBox
{
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const CQN_WindowBox&, const CQN_WindowBox&) = default;
};

/// The property side bar's sections that can be popped out as windows, in
/// their stored order ("doc", "pos", "appearance", "style", "text",
/// "layers", "hints").
enum class PropSection : std::int32_t { Document, Position, Appearance, Style, Text, Layers, Hints };
inline constexpr std::size_t kPropSectionCount = 7;

class CQN_VeskWorkspaceLayout
{
public:
    /// A new layout: named by string 722, inch, vertical, a 1200 x 1200
    /// hundredths mat, the library (shapes) window at 150, 100, 400, 300, the
    /// main window at 50, 50, 400, 400, nothing popped out and every popped
    /// out window at 0, 0, 100, 100.
    CQN_VeskWorkspaceLayout();

    friend bool operator==(const CQN_VeskWorkspaceLayout&, const CQN_VeskWorkspaceLayout&) = default;

    CQN_WideString name;
    MatUnits matUnits = MatUnits::Inch;
    MatOrientation matOrientation = MatOrientation::Vertical;
    std::int32_t matWidthHundredths = 1200;
    std::int32_t matHeightHundredths = 1200;
    CQN_WindowBox shapesWindow{150, 100, 400, 300};
    bool shapesVisible = false;
    CQN_WindowBox mainWindow{50, 50, 400, 400};
    bool mainMaximized = false;
    /// Per property panel split: the section index and its height; the two
    /// lists run in parallel.
    std::vector<std::int32_t> propSplitSections;
    std::vector<std::int32_t> propSplitHeights;
    std::array<bool, kPropSectionCount> poppedOut{};
    std::array<CQN_WindowBox, kPropSectionCount> poppedOutWindow;
    /// Set when the user saved the layout by name (Save Workspace).
    bool userSaved = false;
    /// Set by the main window when the layout changes since the last save.
    bool modified = false;
};

/// The first layout whose name equals the text without regard to case, or null.
[[nodiscard]] CQN_VeskWorkspaceLayout* FindWorkspace(std::vector<CQN_VeskWorkspaceLayout>& layouts,
                                                     const CQN_WideString& name);
