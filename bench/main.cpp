// vardeno-bench [FILTER]: measures every speed goal and prints one line each:
// name, measured ratio, goal, and "ok" or "short". Exits 1 when one is short.
#include "BenchSuite.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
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
        std::printf("%-60s %8.2f %8.2f %s\n", goal.name.c_str(), ratio, goal.goal, ok ? "ok" : "short");
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}
