/*
 * Turns a file's dash cycle into lengths that a pattern can hold. The functions work on dash and
 * gap pairs, keep no state and can be used separately; an empty result means solid from
 * JoinZeroGaps but nothing to draw from DrawnDashes.
 */
#include "formats/DrawnDashes.h"

std::vector<double> JoinZeroGaps(const std::vector<double>& cycle)
{
    bool zeroGap = false;
    for (size_t k = 1; k < cycle.size(); k += 2)
        zeroGap = zeroGap || cycle[k] == 0;
    if (!zeroGap)
        return cycle;
    std::vector<double> on, off;
    for (size_t k = 0; k + 1 < cycle.size(); k += 2) {
        // The previous gap was zero, so this dash extends it: 2, 0, 3, 1 becomes 5, 1.
        if (!off.empty() && off.back() == 0) {
            on.back() += cycle[k];
            off.back() = cycle[k + 1];
        } else {
            on.push_back(cycle[k]);
            off.push_back(cycle[k + 1]);
        }
    }
    // A zero gap at the end joins the last dash to the first: 2, 1, 3, 0 becomes 5, 1.
    if (off.back() == 0 && on.size() > 1) {
        on.front() += on.back();
        on.pop_back();
        off.pop_back();
    }
    if (off.back() == 0)
        return {};
    std::vector<double> joined;
    for (size_t k = 0; k < on.size(); ++k) {
        joined.push_back(on[k]);
        joined.push_back(off[k]);
    }
    return joined;
}

std::vector<double> DrawnDashes(const std::vector<double>& cycle, StrokeCap cap)
{
    if (cap != StrokeCap::Butt)
        return cycle;
    std::vector<double> drawn;
    double leading = 0; // the gap after a zero dash at the start joins the last gap
    for (size_t k = 0; k + 1 < cycle.size(); k += 2) {
        if (cycle[k] > 0) {
            drawn.push_back(cycle[k]);
            drawn.push_back(cycle[k + 1]);
        } else if (drawn.empty()) {
            leading += cycle[k + 1];
        } else {
            drawn.back() += cycle[k + 1];
        }
    }
    // With butt caps 0, 1, 2, 3, 0, 4 becomes 2, 8, and the period stays 10.
    if (!drawn.empty())
        drawn.back() += leading;
    return drawn;
}

std::vector<double> FitDashCycle(std::vector<double> cycle, size_t capacity)
{
    if (cycle.size() <= capacity || capacity < 2)
        return cycle;
    double rest = 0;
    // With capacity 4, 1, 2, 3, 4, 5, 6 becomes 1, 2, 3, 15.
    for (size_t k = capacity - 1; k < cycle.size(); ++k)
        rest += cycle[k];
    cycle.resize(capacity);
    cycle.back() = rest;
    return cycle;
}

void RaiseShortDashLengths(std::span<double> lengths)
{
    for (size_t k = 0; k < lengths.size(); ++k) {
        if (lengths[k] >= 1)
            continue;
        const double gain = 1 - lengths[k];
        lengths[k] = 1;
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3, so 0.25, 3 becomes 1, 2.25.
        const size_t other = k ^ 1;
        if (other < lengths.size() && lengths[other] - gain >= 1)
            lengths[other] -= gain;
    }
}
