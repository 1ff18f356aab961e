#pragma once
/// Which keys are held down on the keyboard, for the keys that change how
/// the program starts. The X server of the display is asked; without one
/// (no display, or a display server that does not say) no key counts as held.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd::platform {

/// The X key symbols asked about; letters by their small form.
enum class KeySymbol : std::uint32_t {
    D = 0x0064,
    L = 0x006c,
    F7 = 0xffc4,
    F8 = 0xffc5,
};

/// The keys among those asked about that are held down now.
[[nodiscard]] std::vector<KeySymbol> KeysHeldAmong(std::span<const KeySymbol> asked);

/// The same, read from what the X server answers: the key map (one bit per
/// key code, code 0 in the lowest bit of the first byte) and the keyboard
/// mapping (symbolsPerCode symbols for each code from firstCode on). A
/// letter counts in either case.
[[nodiscard]] std::vector<KeySymbol> KeysHeldIn(const std::array<std::uint8_t, 32>& keymap, int firstCode,
                                                int symbolsPerCode, std::span<const std::uint32_t> symbols,
                                                std::span<const KeySymbol> asked);

} // namespace vd::platform
