// Speed goals of the cut object sorter: ordering many small circles by the
// nearest-neighbour walk, and nesting the holes of many letters under their
// outlines; and of the job list putting a job's objects in drawing order.
// Each compares ten times the input with the input.
#include "BenchSuite.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "document/Document.h"
#include "model/object/ObjectShape.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

/// Seconds one sort of `count` objects takes; building them is not timed.
/// The objects are scattered at a fixed density over a mat that grows with
/// them, so that the window holds every one.
double SecondsToSort(int count, bool letters)
{
    std::mt19937 random(11);
    const double side = std::sqrt(static_cast<double>(count)) * 40.0;
    std::uniform_real_distribution<double> coordinate(20, side - 20);
    std::vector<std::unique_ptr<CQN_VeskObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        if (letters) {
            objects.push_back(LetterO(x, y, 12));
        } else {
            auto circle = std::make_unique<CQN_VeskObjectShape>();
            circle->GetPathList().AddCircle({x - 3, y - 3, x + 3, y + 3});
            objects.push_back(std::move(circle));
        }
    }
    TestCutBrand brand;
    CQN_VeskDocument document;
    document.mat_wu = document.mat_hu = static_cast<std::int32_t>(side / 96.0 * 1000.0) + 1000;
    const std::uint32_t options = letters ? std::uint32_t{SortInnerPathsFirst} : 0u;
    // Both sizes start from caches that hold none of the design, so that the
    // ratio measures the ordering and not whether the small design still
    // sits in the cache from being built.
    std::vector<char> flush(64u << 20);
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        for (std::size_t i = 0; i < flush.size(); i += 64)
            flush[i] = static_cast<char>(flush[i] + run + 1);
        const auto start = std::chrono::steady_clock::now();
        {
            CQN_VeskCutObjectSorter sorter(&document, &brand);
            for (const auto& object : objects)
                sorter.objects.push_back(object.get());
            sorter.SortObjects(SortStrategy::RowsDown, options);
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

/// Seconds the job list takes to put one job of `count` objects, each listed
/// twice and in shuffled order, into drawing order without repeats.
double SecondsToSortJobObjects(int count)
{
    std::mt19937 random(5);
    std::vector<std::unique_ptr<CQN_VeskObject>> objects;
    std::vector<CQN_VeskObject*> listed;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        objects.push_back(std::make_unique<CQN_VeskObjectShape>());
        objects.back()->draw_order = i;
        listed.push_back(objects.back().get());
        listed.push_back(objects.back().get());
    }
    std::shuffle(listed.begin(), listed.end(), random);
    // Cold caches for both sizes, as for the sorter above.
    std::vector<char> flush(64u << 20);
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        CQN_VeskCutJobList list;
        list.jobs.push_back(std::make_unique<CQN_VeskCutJob>());
        list.jobs.back()->objects = listed;
        for (std::size_t i = 0; i < flush.size(); i += 64)
            flush[i] = static_cast<char>(flush[i] + run + 1);
        const auto start = std::chrono::steady_clock::now();
        list.SortJobObjects();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
        if (list.jobs.back()->objects.size() != objects.size())
            return 1e300; // repeats left in: no ratio to speak of
    }
    return best;
}

} // namespace

void RegisterBench_Cutjobs(BenchSuite& suite)
{
    suite.Add("cut order: 20,000 small circles by nearest neighbour, against 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToSort(20000, false), SecondsToSort(2000, false)); });
    suite.Add("cut order: 2,000 letters with inner paths first, against 200", 15.0,
              [] { return BenchSuite::Ratio(SecondsToSort(2000, true), SecondsToSort(200, true)); });
    suite.Add("job objects: 100,000 into drawing order without repeats, against 10,000", 15.0, [] {
        return BenchSuite::Ratio(SecondsToSortJobObjects(100000), SecondsToSortJobObjects(10000));
    });
}
