// vardeno-bench [FILTER]: measures every speed goal and prints one line each:
// name, measured ratio, goal, "ok" or "short", and the figures of the ratio
// where the goal gives them. Exits 1 when one is short.
// vardeno-bench --show-empty-window: the baseline of the start-up goal.
#include "BenchSuite.h"
#include "FirstWindow.h"

#include "foundation/PrivateHome.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
        const double ratio = goal.measure();
        const bool ok = ratio <= goal.goal;
        allOk = allOk && ok;
        const std::string figures = BenchSuite::TakeNote();
        std::printf("%-60s %8.2f %8.2f %s%s%s\n", goal.name.c_str(), ratio, goal.goal, ok ? "ok" : "short",
                    figures.empty() ? "" : "  ", figures.c_str());
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}
