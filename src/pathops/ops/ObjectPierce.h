#pragma once
/// Pierce objects: an object's outline as a perforation. The pierce object
/// (kind 20) holds the source's paths flattened and marked at even steps,
/// each path's step fitted to its length so that the marks close up without
/// a short gap; its paths are cut as rows of pierce marks. The source owns
/// it as a derived shape and rebuilds it through `DerivedBuilders().pierce`.

#include "model/object/ObjectShape.h"

#include <memory>

class CQN_VeskPierceSettings;

class CQN_VeskObjectPierce : public CQN_VeskObjectShape
{
public:
    CQN_VeskObjectPierce() { kind = ObjectKind::Pierce; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectPierce>();
    }

    /// Replaces the pierce object's paths by the marked paths of the source's
    /// own path list, at the settings' spacing (inches) fitted to each path,
    /// and gives it the source's appearance. False when the source or the
    /// settings are null or the spacing is not positive.
    static bool Build(CQN_VeskObjectPierce& pierce, CQN_VeskObject* source, const CQN_VeskPierceSettings* settings);
};

/// A new pierce object built from the object and the settings, with the
/// object as its source; null when the object is null or nothing could be built.
[[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildPierceObject(const CQN_VeskPierceSettings& settings,
                                                               CQN_VeskObject* object);

/// Makes `BuildPierceObject` the model's pierce builder.
void RegisterPierceBuilder();
