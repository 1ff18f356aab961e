// vardeno-bench [FILTER]: measures every speed goal and prints one line each:
// name, measured ratio, goal, "ok" or "short", and the figures of the ratio
// where the goal gives them. A goal short at its first measure is measured
// twice more and judged by the middle of the three. Exits 1 when one is short.
// vardeno-bench --show-empty-window: the baseline of the start-up goal.
#include "BenchSuite.h"
#include "FirstWindow.h"

#include "foundation/PrivateHome.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--show-empty-window")
        return ShowEmptyWindowUntilEnded();
    // The bench runs in a home of its own, as the tests do: the windows it
    // starts read no settings and no recovery records of the user's or of
    // another process running beside it, so no start-up stops on a question.
    const PrivateHome home("vardeno-bench");
    if (!home.ok()) {
        std::fprintf(stderr, "vardeno-bench: cannot make a home of its own\n");
        return 2;
    }
    // The goals that draw windows draw them offscreen unless told otherwise,
    // as the tests do; the programs they start get an environment of their own.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BenchSuite suite;
    RegisterBenchAll(suite);
    const std::string filter = argc > 1 ? argv[1] : "";
    bool allOk = true;
    for (const BenchGoal& goal : suite.Goals()) {
        if (!filter.empty() && goal.name.find(filter) == std::string::npos)
            continue;
        double ratio = goal.measure();
        std::string figures = BenchSuite::TakeNote();
        // A goal found short on a busy machine is measured twice more and
        // judged by the middle of the three, so that one unlucky measure
        // neither fails it nor, as the lowest would, lets a slow one pass.
        if (ratio > goal.goal) {
            std::vector<std::pair<double, std::string>> measures{{ratio, figures}};
            for (int again = 0; again < 2; ++again) {
                const double next = goal.measure();
                measures.emplace_back(next, BenchSuite::TakeNote());
            }
            std::sort(measures.begin(), measures.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            ratio = measures[1].first;
            figures = measures[1].second + (measures[1].second.empty() ? "" : ", ") + "middle of 3 measures";
        }
        const bool ok = ratio <= goal.goal;
        allOk = allOk && ok;
        std::printf("%-60s %8.2f %8.2f %s%s%s\n", goal.name.c_str(), ratio, goal.goal, ok ? "ok" : "short",
                    figures.empty() ? "" : "  ", figures.c_str());
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}
