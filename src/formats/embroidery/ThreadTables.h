#pragma once
/// The fixed colours of the embroidery formats that store numbers instead of
/// colours: the PEC palette of PES and PEC files (65 colours), the JEF thread
/// table of JEF and SEW files (78 named threads with catalogue numbers) and
/// the HUS thread table (29 named threads). Colours are 0x00BBGGRR.

#include "formats/embroidery/EmbroideryPattern.h"

#include <cstdint>
#include <vector>

inline constexpr std::size_t kPecPaletteSize = 65;
inline constexpr std::size_t kJefThreadCount = 78;
inline constexpr std::size_t kHusThreadCount = 29;

/// The PEC palette in index order.
void LoadPecPalette(std::vector<std::uint32_t>& palette);
/// Empties the thread table, then appends the JEF threads in table order.
void LoadJefThreads(CQN_EmbroideryThreadSet& set);
/// Empties the thread table, then appends the HUS threads in table order.
void LoadHusThreads(CQN_EmbroideryThreadSet& set);
