/*
 * Moves to the first point and draws a line to each later one; no points give an empty path.
 */
#include "model/PathFixtures.h"

std::unique_ptr<CQN_VeskPath> PolylinePath(std::initializer_list<std::pair<double, double>> points)
{
    auto path = std::make_unique<CQN_VeskPath>();
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            path->MoveTo(x, y);
        else
            path->LineTo(x, y);
        first = false;
    }
    return path;
}
