#pragma once
/// A driver factory that makes the drivers another factory makes and notes the
/// model each was made for, so a test can see which model a cut spoke to.
#include "cutters/DriverFactory.h"

#include <vector>

class ModelRecordingFactory final : public CQN_VeskDriverFactory
{
public:
    explicit ModelRecordingFactory(CQN_VeskDriverFactory& inner) : inner_(inner) {}
    DevicePtr Create(DriverKind kind, CQN_VeskCutter& brand) override
    {
        models.push_back(brand.GetModelIndex());
        return inner_.Create(kind, brand);
    }
    /// The model index of each driver made, in order.
    std::vector<int> models;

private:
    CQN_VeskDriverFactory& inner_;
};
