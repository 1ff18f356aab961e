/*
 * Chooses a placement order and a rotation for each part, and hands out the individuals still to
 * be evaluated. Init stores the bin's box and the rotation count before it calls ChooseRotation,
 * which reads both. The parts are borrowed pointers shared by all individuals, so they must
 * outlive the state.
 */
#include "pathops/nest/NestPopulation.h"

#include <algorithm>

void NestGeneticState::Init(const std::vector<NestPart*>& nestParts, const NestPart& bin, int size, int mutation,
                            int rotations, std::mt19937& random)
{
    Clear();
    bin.GetBounds(binBounds);
    parts = nestParts;
    std::ranges::sort(parts, [](const NestPart* a, const NestPart* b) { return NestPolygonArea(*a) < NestPolygonArea(*b); });
    populationSize = size;
    mutationRate = mutation;
    rotationCount = rotations;
    auto first = std::make_unique<NestIndividual>();
    first->parts = parts;
    for (const NestPart* p : parts)
        first->rotations.push_back(ChooseRotation(*p, random));
    population.push_back(std::move(first));
    while (int(population.size()) < populationSize)
        population.push_back(std::make_unique<NestIndividual>(*population.front()));
}

double NestGeneticState::ChooseRotation(const NestPart& part, std::mt19937& random) const
{
    std::vector<double> angles;
    // Integer division keeps the steps at whole degrees: a count of 7 gives 0, 51, 102 and so on.
    for (int i = 0; i < rotationCount; ++i)
        angles.push_back(double((360 * i) / rotationCount));
    std::ranges::shuffle(angles, random);
    const double binWidth = binBounds[2] - binBounds[0], binHeight = binBounds[3] - binBounds[1];
    for (double angle : angles) {
        auto turned = part.RotatedCopy(angle);
        if (binWidth > turned->width && binHeight > turned->height)
            return angle;
    }
    return 0;
}

void NestGeneticState::Clear()
{
    parts.clear();
    population.clear();
}

// Whoever evaluates an individual must store a nonzero fitness, or the same one is returned again.
NestIndividual* NestGeneticState::NextToEvaluate()
{
    for (auto& individual : population)
        if (individual->fitness == 0)
            return individual.get();
    return nullptr;
}
