#pragma once
/// The decisions of a nesting run: the order in which the parts are placed
/// (largest first) and the rotation step of each, drawn at random among the
/// steps with which the part fits the bin. Built afresh for every run, so
/// repeated runs try other rotations.

#include "pathops/nest/NestPart.h"

#include <memory>
#include <random>
#include <vector>

struct NestIndividual
{
    std::vector<NestPart*> parts; ///< placement order
    std::vector<double> rotations; ///< degrees, one per part
    double fitness = 0;            ///< 0: not yet evaluated
};

class NestGeneticState
{
public:
    /// Sorts the parts by ascending signed area (every part is kept at a
    /// negative area, so the largest comes first) and builds
    /// `populationSize` individuals, at least one, all alike.
    void Init(const std::vector<NestPart*>& parts, const NestPart& bin, int populationSize, int mutationRate,
              int rotationCount, std::mt19937& random);
    /// A rotation step with which the part is strictly narrower and lower
    /// than the bin, tried in shuffled order; 0 when none fits.
    [[nodiscard]] double ChooseRotation(const NestPart& part, std::mt19937& random) const;
    void Clear();
    /// The first individual not yet evaluated; null when there is none.
    [[nodiscard]] NestIndividual* NextToEvaluate();

    std::vector<NestPart*> parts;
    int populationSize = 0;
    int mutationRate = 0;
    int rotationCount = 0;
    std::vector<std::unique_ptr<NestIndividual>> population;
    double binBounds[4] = {0, 0, 0, 0};
};
