#include "canvas/ToolIds.h"

#include <array>

namespace {

constexpr ToolMode N = ToolMode::Normal;
constexpr ToolMode T = ToolMode::Text;

/// Cursor type and mode by id; -1 keeps the cursor (the old circle-text id).
constexpr std::array<ToolRow, kToolIdCount> kRows{{
    {1, N},  {2, N},  {21, T}, {22, T}, {23, T}, {-1, N}, {25, N}, {26, N}, // 0-7
    {12, N}, {11, ToolMode::Bezier}, {1, N}, {5, N}, {1, N}, {27, N}, {5, N}, {5, N}, // 8-15
    {5, N},  {5, N},  {5, N},  {5, N},  {1, N},  {5, N},  {5, N},  {5, N}, // 16-23
    {5, N},  {5, N},  {5, N},  {5, N},  {5, N},  {24, T}, {5, N},  {27, N}, // 24-31
}};

} // namespace

ToolRow ToolRowOf(int id)
{
    if (id < 0 || id >= kToolIdCount)
        return {-1, ToolMode::Normal};
    return kRows[static_cast<std::size_t>(id)];
}
