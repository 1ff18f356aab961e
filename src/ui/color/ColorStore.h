#pragma once
/// The colours the picker offers besides its models: the 16 custom colours,
/// kept for the whole process and stored in "ColorPicker.dat" between runs,
/// and the palettes read from "pal" files of the program's and the user's
/// "Palettes" folders at start-up. Interface thread only.
///
/// Both files are UTF-8 XML. A colour element `c` names its model in `m`
/// ("rgb", "cmyk", "hsv"; palettes also "gray"); a CMYK colour keeps its
/// magenta in `mg`, since `m` is taken by the model's name.

#include <array>
#include <memory>
#include <vector>

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

inline constexpr std::size_t kCustomColorCount = 16;
/// The process-wide custom colours: those of the options record, which the
/// settings keep as RGB and this file with their models.
std::array<CQN_Color, kCustomColorCount>& CustomColors();

/// Reads the file: every slot the file does not set is white. False when the
/// file cannot be read (all slots white then).
bool LoadCustomColors(const CQN_FilePath& path);
/// Writes the file in one step; false when it could not be written (the old
/// file then stays whole).
[[nodiscard]] bool SaveCustomColors(const CQN_FilePath& path);

struct CQN_ColorPaletteColor
{
    CQN_WideString name;
    CQN_Color color;
};

class CQN_ColorPalette
{
public:
    /// Adds the colours of a palette file; false when it does not parse.
    bool ReadFile(const CQN_FilePath& path);
    void Clear() { colors.clear(); }

    CQN_WideString name;
    std::vector<CQN_ColorPaletteColor> colors;
};

class CQN_ColorPaletteManager
{
public:
    /// Adds the palettes of the folder's "pal" files (extension without case),
    /// keeping the list sorted by name without regard to case; palettes of
    /// equal name keep their loading order. True.
    bool LoadFolder(const CQN_FilePath& folder);
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_ColorPalette>>& Palettes() const { return palettes_; }
    void Clear() { palettes_.clear(); }

private:
    std::vector<std::unique_ptr<CQN_ColorPalette>> palettes_;
};

/// The process-wide palette manager, made empty on first use.
CQN_ColorPaletteManager& GetColorPaletteManager();

/// The palettes of a start-up: the program's own ("palettes" among the
/// shipped resources), then the user's folder (may be empty), in place of
/// any loaded before. Not while a colour picker is open.
void LoadStartupPalettes(const CQN_FilePath& userFolder);
