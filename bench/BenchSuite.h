#pragma once
/// The speed goals of vardeno-bench. Each bench/Bench<Name>.cpp defines
/// RegisterBench_<Name>(BenchSuite&) and adds its goals; the build calls them.
///
/// A goal is a ratio measured within one run: most goals time the same work at
/// two sizes and compare, so the result does not depend on the machine.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

struct BenchGoal
{
    std::string name;
    double goal = 0;                 ///< the largest ratio that passes
    std::function<double()> measure; ///< answers the measured ratio
};

class BenchSuite
{
public:
    void Add(std::string name, double goal, std::function<double()> measure)
    {
        goals_.push_back({std::move(name), goal, std::move(measure)});
    }
    const std::vector<BenchGoal>& Goals() const { return goals_; }

    /// What a goal measured, in figures (the two sides of its ratio), for the
    /// bench to print beside the ratio; the goal's name says what they are.
    static void Note(std::string figures) { NoteText() = std::move(figures); }
    static std::string TakeNote() { return std::exchange(NoteText(), {}); }

    /// The ratio of two times, the goal's work over what its name compares
    /// it with, noted in that order.
    static double Ratio(double seconds, double baseline)
    {
        char figures[96];
        std::snprintf(figures, sizeof figures, "%.4f s against %.4f s", seconds, baseline);
        Note(figures);
        return seconds / std::max(baseline, 1e-12);
    }

    /// The same for two amounts of memory, in bytes.
    static double MemoryRatio(double bytes, double baseline)
    {
        char figures[96];
        std::snprintf(figures, sizeof figures, "%.1f MB against %.1f MB", bytes / 1e6, baseline / 1e6);
        Note(figures);
        return bytes / std::max(baseline, 1.0);
    }

    /// The same for two counts.
    static double CountRatio(double count, double baseline)
    {
        char figures[96];
        std::snprintf(figures, sizeof figures, "%.0f against %.0f", count, baseline);
        Note(figures);
        return count / std::max(baseline, 1e-12);
    }

    /// The ratio of two times, noted with the name of each side.
    static double TimeRatio(double seconds, const std::string& name, double baseline,
                            const std::string& baselineName)
    {
        char figures[160];
        std::snprintf(figures, sizeof figures, "%s %.3f s, %s %.3f s", name.c_str(), seconds,
                      baselineName.c_str(), baseline);
        Note(figures);
        return seconds / std::max(baseline, 1e-9);
    }

    /// Seconds that one call of work takes; the best of a few runs, so that a
    /// busy moment of the machine does not count against the code.
    static double Seconds(const std::function<void()>& work, int runs = 3)
    {
        double best = 1e300;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            work();
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            best = std::min(best, spent.count());
        }
        return best;
    }

    /// Seconds of a piece of work and of its baseline, timed in turns and the
    /// best of each, so that a busy stretch of the machine falls on both sides
    /// alike rather than on whichever happened to run in it.
    static std::pair<double, double> SecondsInTurns(const std::function<void()>& work,
                                                    const std::function<void()>& baseline, int runs = 5)
    {
        double a = 1e300, b = 1e300;
        for (int i = 0; i < runs; ++i) {
            a = std::min(a, Seconds(work, 1));
            b = std::min(b, Seconds(baseline, 1));
        }
        return {a, b};
    }

    /// The time of work(large) divided by the time of work(small), the two
    /// sizes timed in turns.
    static double Scaling(const std::function<void(int)>& work, int small, int large, int runs = 3)
    {
        const auto [a, b] = SecondsInTurns([&] { work(small); }, [&] { work(large); }, runs);
        NoteSizes(small, a, large, b);
        return b / std::max(a, 1e-9);
    }

    /// The same for work that times itself (answering seconds, so that its
    /// set-up is left out): the two sizes in turns, the best of each.
    static double TimedScaling(const std::function<double(int)>& seconds, int small, int large, int runs = 3)
    {
        double a = 1e300, b = 1e300;
        for (int i = 0; i < runs; ++i) {
            a = std::min(a, seconds(small));
            b = std::min(b, seconds(large));
        }
        NoteSizes(small, a, large, b);
        return b / std::max(a, 1e-9);
    }

private:
    static void NoteSizes(int small, double a, int large, double b)
    {
        char figures[160];
        std::snprintf(figures, sizeof figures, "size %d %.3f s, size %d %.3f s", small, a, large, b);
        Note(figures);
    }
    static std::string& NoteText()
    {
        static std::string text;
        return text;
    }
    std::vector<BenchGoal> goals_;
};

/// While it lives, memory that is freed stays with the process. Otherwise the
/// allocator hands a large case's memory back to the system after every run,
/// and each run pays the first touch of fresh pages again, while a small case
/// below the trim threshold reuses its memory: the ratio would measure the
/// system's page handling rather than the work.
class BenchHeapKept
{
public:
    BenchHeapKept()
    {
        (void)mallopt(M_TRIM_THRESHOLD, 1 << 30);
        (void)mallopt(M_TOP_PAD, 256 << 20);
    }
    ~BenchHeapKept()
    {
        (void)mallopt(M_TOP_PAD, 0);
        (void)mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
    BenchHeapKept(const BenchHeapKept&) = delete;
    BenchHeapKept& operator=(const BenchHeapKept&) = delete;
};

void RegisterBenchAll(BenchSuite& suite);
