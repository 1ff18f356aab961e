#pragma once
/// How a page is cut in tiles: rectangles that each fit the material and
/// together cover the design, optionally overlapping. Every page owns one;
/// the tiles pane fits it to the design, project readers restore its values
/// and recompute the tiles, and the tile jobs crop each job to every enabled
/// tile. Tile rectangles are internal units (1/96 inch); sizes, margin and
/// overlaps are inches.

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskPage;
class CQN_VeskTileLayout;

/// A length or position as whole internal units, truncated toward zero and
/// held within 32 bits: a value beyond that range (a huge design or overlap)
/// is clamped to it, and one that is not finite counts as 0.
[[nodiscard]] std::int32_t ClampToTileUnits(double units);

/// Column and row modes ("even", "fixed", "custom" in project files).
enum class TileMode : std::int32_t { Even = 0, Fixed = 1, Custom = 2 };

struct CQN_VeskTile
{
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool enabled = true;
    CQN_VeskTileLayout* layout = nullptr;
};

/// Four lists that other tile editors keep with the layout; `Reset` drops them.
struct CQN_VeskTileAuxiliary
{
    std::vector<std::int32_t> lists[4];
};

/// Empty tool state embedded in every document, for the tools that derive
/// their own.
class CQN_VeskToolData
{
public:
    virtual ~CQN_VeskToolData() = default;
};

class CQN_VeskTileLayout
{
public:
    CQN_VeskTileLayout() = default;
    CQN_VeskTileLayout(const CQN_VeskTileLayout& other);
    CQN_VeskTileLayout& operator=(const CQN_VeskTileLayout& other);

    /// Deletes the auxiliary record and all tiles and restores every default.
    void Reset();
    /// Rebuilds the tiles, row by row and left to right, inside the box of the
    /// current tiles.
    void ComputeTiles();
    /// Minimum x0, y0 and maximum x1, y1 of all tiles; zero without tiles.
    void GetTilesBounds(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const;
    /// Fits the tiles to the page's design (or to its mat when the page is
    /// empty). False without a page.
    bool FitTilesToDesign(CQN_VeskPage* page);

    std::vector<std::unique_ptr<CQN_VeskTile>> tiles;
    std::unique_ptr<CQN_VeskTileAuxiliary> auxiliary;
    double margin = 0.1;
    TileMode columnMode = TileMode::Even;
    TileMode rowMode = TileMode::Even;
    std::int32_t columnCount = 1;
    std::int32_t rowCount = 1;
    double tileWidth = 1.0;
    double tileHeight = 1.0;
    double overlapX = 0;
    double overlapY = 0;
    bool overlapXOn = false;
    bool overlapYOn = false;
};
