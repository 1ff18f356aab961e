/*
 * Turns constant tables of 8-bit red, green and blue values into packed 32-bit colours and hands
 * them out in row order. The PEC palette becomes a plain list of colours, while the JEF and HUS
 * tables also carry names and codes and fill a thread set through one shared template. A row's
 * position stands for the number a file stores (one less than it for JEF and SEW), so inserting or
 * moving a row recolours existing designs. Each loader empties its target before filling it.
 */
#include "formats/embroidery/ThreadTables.h"

namespace {

// One named thread. The tables below fill it by position, so the member order must stay name, red,
// green, blue, code; swapping two colour members here would still compile and would change the
// colours without any warning.
struct ThreadRow
{
    const char* name;
    // Brace initialisation rejects a constant above 255 here, so a mistyped component stops the
    // build instead of wrapping round.
    std::uint8_t red, green, blue;
    // The catalogue number, not the number found in a file: JEF thread 3 is the row at position 2,
    // Sunflower, whose code is 239. The HUS rows all hold 0.
    std::uint32_t code;
};

// Indexed directly by the PEC colour number, with no offset. The bound is fixed by the header: an
// extra row fails to compile, but a missing one would be filled with zeros and read as black.
// Colours may repeat (rows 0 and 20 are both black), so a colour does not lead back to a single
// index.
constexpr std::uint8_t kPecPalette[kPecPaletteSize][3] = {
    {0, 0, 0},       // 0
    {14, 31, 124},   // 1
    {10, 85, 163},   // 2
    {48, 135, 119},  // 3
    {75, 107, 175},  // 4
    {237, 23, 31},   // 5
    {209, 92, 0},    // 6
    {145, 54, 151},  // 7
    {228, 154, 203}, // 8
    {145, 95, 172},  // 9
    {157, 214, 125}, // 10
    {232, 169, 0},   // 11
    {254, 186, 53},  // 12
    {255, 255, 0},   // 13
    {112, 188, 31},  // 14
    {186, 152, 0},   // 15
    {168, 168, 168}, // 16
    {123, 111, 0},   // 17
    {255, 255, 179}, // 18
    {79, 85, 86},    // 19
    {0, 0, 0},       // 20
    {11, 61, 145},   // 21
    {119, 1, 118},   // 22
    {41, 49, 51},    // 23
    {42, 19, 1},     // 24
    {246, 74, 138},  // 25
    {178, 118, 36},  // 26
    {252, 187, 196}, // 27
    {254, 55, 15},   // 28
    {240, 240, 240}, // 29
    {106, 28, 138},  // 30
    {168, 221, 196}, // 31
    {37, 132, 187},  // 32
    {254, 179, 67},  // 33
    {255, 240, 141}, // 34
    {208, 166, 96},  // 35
    {209, 84, 0},    // 36
    {102, 186, 73},  // 37
    {19, 74, 70},    // 38
    {135, 135, 135}, // 39
    {216, 202, 198}, // 40
    {67, 86, 7},     // 41
    {254, 227, 197}, // 42
    {249, 147, 188}, // 43
    {0, 56, 34},     // 44
    {178, 175, 212}, // 45
    {104, 106, 176}, // 46
    {239, 227, 185}, // 47
    {247, 56, 102},  // 48
    {181, 76, 100},  // 49
    {19, 43, 26},    // 50
    {199, 1, 85},    // 51
    {254, 158, 50},  // 52
    {168, 222, 235}, // 53
    {0, 103, 26},    // 54
    {78, 41, 144},   // 55
    {47, 126, 32},   // 56
    {253, 217, 222}, // 57
    {255, 217, 17},  // 58
    {9, 91, 166},    // 59
    {240, 249, 112}, // 60
    {227, 243, 91},  // 61
    {255, 200, 100}, // 62
    {255, 200, 150}, // 63
    {255, 200, 200}, // 64
};

/// Position n - 1 holds thread number n of a JEF or SEW file.
constexpr ThreadRow kJefThreads[kJefThreadCount] = {
    {"Black", 0, 0, 0, 2},
    {"White", 240, 240, 240, 1},
    {"Sunflower", 255, 204, 0, 239},
    {"Hazel", 230, 101, 30, 254},
    {"Green Dust", 196, 227, 157, 264},
    {"Green", 35, 115, 54, 226},
    {"Navy Blue", 7, 22, 80, 232},
    {"Emerald Green", 76, 181, 143, 250},
    {"Pink", 246, 105, 160, 201},
    {"Vermillion", 255, 71, 32, 202},
    {"Cinnamon", 226, 161, 136, 236},
    {"Dark Gray", 89, 91, 97, 252},
    {"Gold", 228, 195, 93, 3},
    {"Violet Blue", 98, 49, 189, 261},
    {"Olive Green", 47, 89, 51, 219},
    {"Peach", 250, 179, 129, 212},
    {"Pale Pink", 249, 153, 183, 211},
    {"Salmon", 240, 156, 150, 256},
    {"Olive Drab", 163, 145, 102, 268},
    {"Wine Red", 151, 5, 51, 215},
    {"Pale Violet", 172, 156, 199, 209},
    {"Sky", 101, 194, 200, 217},
    {"Silver Gray", 229, 229, 229, 220},
    {"Pale Sky", 160, 184, 204, 216},
    {"Pale Aqua", 152, 214, 189, 227},
    {"Blue", 11, 47, 132, 207},
    {"Powder Blue", 152, 243, 254, 229},
    {"Baby Blue", 178, 225, 227, 228},
    {"Cardinal Red", 255, 9, 39, 244},
    {"Blue Ink", 20, 50, 156, 262},
    {"Burgundy", 168, 0, 67, 242},
    {"Orange", 255, 102, 0, 203},
    {"Coral", 0, 96, 72, 234},
    {"Umber", 181, 148, 116, 237},
    {"Pale Yellow", 253, 245, 181, 210},
    {"Blond", 245, 219, 139, 238},
    {"Old Gold", 199, 151, 50, 272},
    {"Gray", 136, 155, 155, 221},
    {"Purple", 171, 90, 150, 208},
    {"Orchid Pink", 255, 189, 227, 240},
    {"Peony Purple", 195, 0, 126, 241},
    {"Red", 255, 0, 0, 225},
    {"Floral Pink", 238, 113, 175, 266},
    {"Moss Green", 96, 133, 65, 246},
    {"Meadow Green", 96, 148, 24, 247},
    {"Opal Green", 198, 238, 203, 245},
    {"Aquamarine", 91, 210, 181, 249},
    {"Yellow", 255, 255, 23, 204},
    {"Peacock Green", 4, 145, 123, 251},
    {"Dark Sepia", 92, 38, 37, 260},
    {"Ivory White", 255, 255, 220, 253},
    {"Burnt Orange", 255, 90, 39, 235},
    {"Cocoa Brown", 167, 108, 61, 257},
    {"Brown", 156, 100, 69, 214},
    {"Sienna", 180, 90, 48, 258},
    {"Dark Brown", 72, 26, 5, 205},
    {"Meadow", 12, 137, 24, 269},
    {"Bright Blue", 112, 169, 226, 230},
    {"Slate Blue", 29, 84, 120, 231},
    {"Solar Blue", 22, 95, 167, 263},
    {"Yellow Green", 127, 194, 28, 218},
    {"Dark Green", 6, 72, 13, 248},
    {"Wine", 132, 49, 84, 267},
    {"Crimson", 253, 51, 163, 265},
    {"Salmon Pink", 255, 187, 187, 233},
    {"Mustard", 247, 242, 151, 270},
    {"Bright Green", 0, 181, 82, 206},
    {"Canary Yellow", 252, 241, 33, 275},
    {"Toast", 230, 150, 90, 255},
    {"Beige", 215, 189, 164, 213},
    {"Honey Dew", 255, 157, 0, 273},
    {"Tangerine", 255, 186, 94, 274},
    {"Ocean Blue", 2, 87, 181, 222},
    {"Sepia", 110, 57, 55, 259},
    {"Royal Purple", 84, 5, 113, 243},
    {"Yellow Orcher", 204, 153, 0, 271},
    {"Beige Gray", 208, 186, 176, 223},
    {"Bamboo", 227, 190, 129, 224},
};

/// Position n holds thread number n of an HUS file.
constexpr ThreadRow kHusThreads[kHusThreadCount] = {
    {"Black", 0, 0, 0, 0},
    {"Blue", 0, 0, 255, 0},
    {"Light Green", 0, 255, 0, 0},
    {"Red", 255, 0, 0, 0},
    {"Purple", 255, 0, 255, 0},
    {"Yellow", 255, 255, 0, 0},
    {"Gray", 127, 127, 127, 0},
    {"Light Blue", 51, 154, 255, 0},
    {"Green", 51, 204, 102, 0},
    {"Orange", 255, 127, 0, 0},
    {"Pink", 255, 160, 180, 0},
    {"Brown", 153, 75, 0, 0},
    {"White", 255, 255, 255, 0},
    {"Dark Blue", 0, 0, 127, 0},
    {"Dark Green", 0, 127, 0, 0},
    {"Dark Red", 127, 0, 0, 0},
    {"Light Red", 255, 127, 127, 0},
    {"Dark Purple", 127, 0, 127, 0},
    {"Light Purple", 255, 127, 255, 0},
    {"Dark Yellow", 200, 200, 0, 0},
    {"Light Yellow", 255, 255, 153, 0},
    {"Dark Gray", 60, 60, 60, 0},
    {"Light Gray", 192, 192, 192, 0},
    {"Dark Orange", 232, 63, 0, 0},
    {"Light Orange", 255, 165, 65, 0},
    {"Dark Pink", 255, 102, 122, 0},
    {"Light Pink", 255, 204, 204, 0},
    {"Dark Brown", 115, 40, 0, 0},
    {"Light Brown", 175, 90, 10, 0},
};

// Packs the components with red in the lowest byte and the top byte zero. Palette row 1, {14, 31,
// 124}, gives 0x007C1F0E.
std::uint32_t ColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // The casts keep the shifts in unsigned 32-bit arithmetic; the shifts bind tighter than the
    // ors, so no brackets are needed.
    return red | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16;
}

// N is deduced from the array, so the loop covers the whole table whatever its length, and JEF and
// HUS need no count passed in.
template <std::size_t N> void Load(CQN_EmbroideryThreadSet& set, const ThreadRow (&rows)[N])
{
    // Without this a second load into the same set would append after the old rows and shift every
    // position that a thread number relies on.
    set.ClearThreads();
    // Appending in table order keeps position in the set equal to position in the table. The
    // entry's values go in as colour, name, code, an order that differs from that of the row.
    for (const ThreadRow& row : rows)
        set.threads.push_back(
            {ColorRef(row.red, row.green, row.blue), CQN_WideString::FromUtf8(row.name), row.code});
}

} // namespace

// Afterwards the valid indices are 0 to 64. A colour index byte can hold up to 255, so a caller
// has to bound it before the lookup.
void LoadPecPalette(std::vector<std::uint32_t>& palette)
{
    // Clearing keeps the vector's capacity, so refilling the same palette need not allocate again.
    palette.clear();
    for (const auto& rgb : kPecPalette)
        palette.push_back(ColorRef(rgb[0], rgb[1], rgb[2]));
}

// Thread numbers start at 1 in this table, so a lookup subtracts one: number 1 is Black at
// position 0, number 78 is Bamboo at position 77.
void LoadJefThreads(CQN_EmbroideryThreadSet& set)
{
    Load(set, kJefThreads);
}

// Unlike the JEF table, this one is looked up without an offset: number 7 is Light Blue, {51, 154,
// 255}, stored as 0x00FF9A33.
void LoadHusThreads(CQN_EmbroideryThreadSet& set)
{
    Load(set, kHusThreads);
}
