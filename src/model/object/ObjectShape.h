#pragma once
/// The plain shape (kind 2): a design object whose outline is its own path
/// list. New shapes are empty, grey (136/255) filled and stroked, stroke
/// width 1, miter limit 10. The dash object, the path-engine result, the
/// nesting part and the path object derive from it.

#include "model/object/Object.h"

class CQN_VeskObjectShape : public CQN_VeskObject
{
public:
    CQN_VeskObjectShape() { kind = ObjectKind::Shape; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectShape>();
    }
};
